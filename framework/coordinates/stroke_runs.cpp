#include "framework/coordinates/stroke_runs.h"

#include "framework/coordinates/figure_work.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <vector>

namespace tavex {

bool SegmentInRect(QPointF A, QPointF B, const QRectF& R, double& T0, double& T1) {
  T0 = 0, T1 = 1;
  const QPointF d = B - A;
  const double p[] = {-d.x(), d.x(), -d.y(), d.y()};
  const double q[] = {A.x() - R.left(), R.right() - A.x(), A.y() - R.top(), R.bottom() - A.y()};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) T0 = std::max(T0, t);
    else T1 = std::min(T1, t);
  }
  return T0 <= T1;
}

namespace {

// How far beyond the device a wide pen's segment may reach before it is
// cut there.
constexpr double StrokeCutMargin = 16384;

template <class TPt>
void StrokeRuns(QPainter& P, const TPt* Points, int Count, bool Closed) {
  if (Count <= 0) return;
  const QPen pen = P.pen();
  if (pen.style() == Qt::NoPen) return;
  const QBrush brush = P.brush();
  P.setBrush(Qt::NoBrush);
  if (Count == 1) {
    P.drawPoint(Points[0]);
    P.setBrush(brush);
    return;
  }
  const QTransform toDevice = P.combinedTransform();
  const QRectF device = DeviceView(P);
  const double width = pen.isCosmetic() ? 1 : std::max(pen.widthF(), 1.0);
  const double reach = width * (pen.joinStyle() == Qt::MiterJoin ? std::max(pen.miterLimit(), 1.0) : 1) + 2;
  // The figure's work, when the window counts it: each segment by its
  // pixels on the device, before it is drawn.
  // Qt walks a wide solid pen's segment as far as it is cut (below).
  TFigureWork* const work = device.isEmpty() ? nullptr : CurrentFigureWork();
  const bool walked = !pen.isCosmetic() && pen.style() == Qt::SolidLine;
  const double margin = walked ? StrokeCutMargin : reach;
  const QRectF near = device.adjusted(-margin, -margin, margin, margin);
  const bool mapped = toDevice.type() != QTransform::TxNone;
  const bool heavy = P.testRenderHint(QPainter::Antialiasing) && !pen.isCosmetic() &&
                     pen.widthF() * std::sqrt(std::abs(toDevice.determinant())) > 1;
  auto segmentWork = [&](QPointF A, QPointF B) {
    return mapped ? StrokeSegmentWork(toDevice.map(A), toDevice.map(B), near, heavy)
                  : StrokeSegmentWork(A, B, near, heavy);
  };
  // A line of one run lying on the device whose bound of work fits the
  // figure's room is drawn in one call, charged that bound once: no segment
  // of it can cost more than its bounding box's diagonal (the usual small
  // figure of a map, spared the count of each segment).
  if (!device.isEmpty() && Count - 1 + (Closed ? 1 : 0) <= StrokeRunSegments) {
    double left = Points[0].x(), right = left, top = Points[0].y(), bottom = top;
    for (int k = 1; k < Count; ++k) {
      left = std::min<double>(left, Points[k].x()), right = std::max<double>(right, Points[k].x());
      top = std::min<double>(top, Points[k].y()), bottom = std::max<double>(bottom, Points[k].y());
    }
    const QRectF box = toDevice.mapRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
    if (std::isfinite(box.width()) && std::isfinite(box.height()) &&
        device.adjusted(-reach, -reach, reach, reach).contains(box)) {
      const double diagonal = std::hypot(box.width(), box.height());
      const double each = heavy ? 24 + 2 * diagonal + box.height() : 1 + std::max(diagonal / 8, box.height());
      const int segments = Count - 1 + (Closed ? 1 : 0);
      const double bound = PaintCallWork + segments * std::ceil(each);
      if (!work || bound <= double(work->Room())) {
        if (work) work->Spend(int64_t(bound));
        if (Closed) {
          thread_local std::vector<TPt> ring;
          ring.assign(Points, Points + Count);
          ring.push_back(Points[0]);
          P.drawPolyline(ring.data(), int(ring.size()));
        } else {
          P.drawPolyline(Points, Count);
        }
        P.setBrush(brush);
        return;
      }
    }
  }
  // A dashed cosmetic pen Qt draws pixel by pixel within the device, its
  // dashes laid by its own steps, which no offset given a run follows: it
  // takes the line at once, counted before, or as much of it as the
  // figure's work has room for.
  if (pen.isCosmetic() && pen.style() != Qt::SolidLine) {
    int shown = Count;
    bool closing = Closed;
    if (work) {
      const int64_t room = work->Room();
      int64_t spent = PaintCallWork;
      for (shown = 1; shown < Count; ++shown) {
        const int64_t more = segmentWork(Points[shown - 1], Points[shown]);
        if (spent + more > room) break;
        spent += more;
      }
      if (shown == Count && Closed) {
        const int64_t more = segmentWork(Points[Count - 1], Points[0]);
        if (spent + more <= room) spent += more;
        else closing = false;
      }
      if (shown == Count && closing == Closed) {
        work->Spend(spent);
      } else {
        // What fits is drawn, and the figure stops there.
        if (shown < 2) shown = 0;
        work->Spend(room + 1);
      }
    }
    if (shown >= 2) P.drawPolyline(Points, shown);
    if (closing) P.drawLine(Points[Count - 1], Points[0]);
    P.setBrush(brush);
    return;
  }
  // The device in the painter's own coordinates, widened by the pen.
  const QRectF view = DeviceInPainter(P).adjusted(-reach, -reach, reach, reach);
  const bool whole = device.isEmpty() || !view.isValid();
  // Dashes are laid along the line in pen widths, each run's from where the
  // last one's ended.
  const bool phased = pen.style() != Qt::SolidLine;
  const bool dashed = phased && !whole;
  // A wide pen's segment reaching far beyond the device is cut at a margin
  // around it: Qt's antialiased outline walks a segment's whole length (two
  // segments a million pixels long took 1.2 s with a pen 3 pixels wide).
  // Segments within the margin are drawn as they are.
  const bool cutFar = !phased && !whole && !pen.isCosmetic();
  QRectF far = view;
  if (cutFar) {
    const double scale = std::sqrt(std::abs(toDevice.determinant()));
    const double margin = scale > 0 ? StrokeCutMargin / scale : 0;
    far = view.adjusted(-margin, -margin, margin, margin);
  }
  const bool cutting = dashed || cutFar;
  const QRectF& cutView = dashed ? view : far;
  const double dashUnit = std::max(pen.widthF(), 1.0);
  auto lengthOf = [](QPointF A, QPointF B) { return std::hypot(B.x() - A.x(), B.y() - A.y()); };
  const int segments = Count - 1 + (Closed ? 1 : 0);
  std::vector<QPointF> run;
  run.reserve(StrokeRunSegments + 1);
  double along = 0;  // the line's length before the run, for the dashes
  QPen runPen = pen;
  int64_t runWork = 0;
  bool stopped = false;
  auto flush = [&](double Start) {
    if (run.size() >= 2 && work && !work->Spend(PaintCallWork + runWork)) stopped = true;
    if (run.size() >= 2 && !stopped) {
      if (phased) {
        runPen.setDashOffset(pen.dashOffset() + Start / dashUnit);
        P.setPen(runPen);
      }
      P.drawPolyline(run.data(), int(run.size()));
    }
    run.clear();
    runWork = 0;
  };
  double runStart = 0;
  for (int first = 0; first < segments && !stopped; first += StrokeRunSegments) {
    const int last = std::min(segments, first + StrokeRunSegments);
    if (!whole) {
      // A run wholly off the device is not stroked.
      double left = Points[first].x(), right = left, top = Points[first].y(), bottom = top;
      for (int k = first + 1; k <= last; ++k) {
        const TPt& at = Points[k < Count ? k : 0];
        left = std::min<double>(left, at.x()), right = std::max<double>(right, at.x());
        top = std::min<double>(top, at.y()), bottom = std::max<double>(bottom, at.y());
      }
      if (!QRectF(QPointF(left, top), QPointF(right, bottom)).normalized().adjusted(-1, -1, 1, 1).intersects(view)) {
        // Passing over a run costs a unit.
        if (work && !work->Spend(1)) break;
        if (phased)
          for (int k = first; k < last; ++k) {
            const QPointF a = Points[k], b = Points[k + 1 < Count ? k + 1 : 0];
            along += lengthOf(a, b);
          }
        continue;
      }
    }
    runStart = along;
    for (int k = first; k < last && !stopped; ++k) {
      const QPointF a = Points[k], b = Points[k + 1 < Count ? k + 1 : 0];
      const double length = lengthOf(a, b);
      if (work) runWork += segmentWork(a, b);
      double t0 = 0, t1 = 1;
      if (cutting && !SegmentInRect(a, b, cutView, t0, t1)) {
        // A segment off the device: the run goes on after it.
        flush(runStart);
        along += length;
        runStart = along;
        continue;
      }
      if (cutting && (t0 > 0 || t1 < 1)) {
        // Cut to the device, its dashes in phase with the whole line's.
        if (t0 > 0) {
          flush(runStart);
          runStart = along + length * t0;
        }
        if (run.empty()) run.push_back(a + (b - a) * t0);
        run.push_back(a + (b - a) * t1);
        if (t1 < 1) {
          flush(runStart);
        }
        along += length;
        if (t1 < 1) runStart = along;
        continue;
      }
      if (run.empty()) run.push_back(a);
      run.push_back(b);
      along += length;
    }
    flush(runStart);
    runStart = along;
  }
  if (phased) P.setPen(pen);
  P.setBrush(brush);
}

}  // namespace

void StrokePolylineInRuns(QPainter& P, const QPoint* Points, int Count, bool Closed) {
  StrokeRuns(P, Points, Count, Closed);
}

void StrokePolylineInRuns(QPainter& P, const QPointF* Points, int Count, bool Closed) {
  StrokeRuns(P, Points, Count, Closed);
}

}  // namespace tavex
