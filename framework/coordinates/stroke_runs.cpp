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

// What every way of stroking a line takes from the painter and its pen.
struct TStroke {
  explicit TStroke(QPainter& P)
      : Pen(P.pen()), ToDevice(P.combinedTransform()), Device(DeviceView(P)),
        Reach((Pen.isCosmetic() ? 1 : std::max(Pen.widthF(), 1.0)) *
                  (Pen.joinStyle() == Qt::MiterJoin ? std::max(Pen.miterLimit(), 1.0) : 1) +
              2),
        // The figure's work, when the window counts it: each segment by its
        // pixels on the device, before it is drawn.
        Work(Device.isEmpty() ? nullptr : CurrentFigureWork()),
        Mapped(ToDevice.type() != QTransform::TxNone),
        Heavy(P.testRenderHint(QPainter::Antialiasing) && !Pen.isCosmetic() &&
              Pen.widthF() * std::sqrt(std::abs(ToDevice.determinant())) > 1) {
    // Qt walks a wide solid pen's segment as far as it is cut (StrokeInRuns).
    const bool walked = !Pen.isCosmetic() && Pen.style() == Qt::SolidLine;
    const double margin = walked ? StrokeCutMargin : Reach;
    Near = Device.adjusted(-margin, -margin, margin, margin);
  }
  int64_t SegmentWork(QPointF A, QPointF B) const {
    return Mapped ? StrokeSegmentWork(ToDevice.map(A), ToDevice.map(B), Near, Heavy)
                  : StrokeSegmentWork(A, B, Near, Heavy);
  }

  const QPen Pen;
  const QTransform ToDevice;
  const QRectF Device;
  const double Reach;
  TFigureWork* const Work;
  const bool Mapped, Heavy;
  QRectF Near;  // the device, widened as far as a segment is counted
};

// A line of one run lying on the device whose bound of work fits the
// figure's room is drawn in one call, charged that bound once: no segment
// of it can cost more than its bounding box's diagonal (the usual small
// figure of a map, spared the count of each segment). False when the line
// is not such a one and nothing was drawn.
template <class TPt>
bool StrokeAtOnce(QPainter& P, const TPt* Points, int Count, bool Closed, const TStroke& S) {
  if (S.Device.isEmpty() || Count - 1 + (Closed ? 1 : 0) > StrokeRunSegments) return false;
  double left = Points[0].x(), right = left, top = Points[0].y(), bottom = top;
  for (int k = 1; k < Count; ++k) {
    left = std::min<double>(left, Points[k].x()), right = std::max<double>(right, Points[k].x());
    top = std::min<double>(top, Points[k].y()), bottom = std::max<double>(bottom, Points[k].y());
  }
  const QRectF box = S.ToDevice.mapRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
  if (!std::isfinite(box.width()) || !std::isfinite(box.height()) ||
      !S.Device.adjusted(-S.Reach, -S.Reach, S.Reach, S.Reach).contains(box))
    return false;
  const double diagonal = std::hypot(box.width(), box.height());
  const double each = S.Heavy ? 24 + 2 * diagonal + box.height() : 1 + std::max(diagonal / 8, box.height());
  const int segments = Count - 1 + (Closed ? 1 : 0);
  const double bound = PaintCallWork + segments * std::ceil(each);
  if (S.Work && bound > double(S.Work->Room())) return false;
  if (S.Work) S.Work->Spend(int64_t(bound));
  if (Closed) {
    thread_local std::vector<TPt> ring;
    ring.assign(Points, Points + Count);
    ring.push_back(Points[0]);
    P.drawPolyline(ring.data(), int(ring.size()));
  } else {
    P.drawPolyline(Points, Count);
  }
  return true;
}

// A dashed cosmetic pen Qt draws pixel by pixel within the device, its
// dashes laid by its own steps, which no offset given a run follows: it
// takes the line at once, counted before, or as much of it as the
// figure's work has room for.
template <class TPt>
void StrokeDashedCosmetic(QPainter& P, const TPt* Points, int Count, bool Closed, const TStroke& S) {
  int shown = Count;
  bool closing = Closed;
  if (TFigureWork* const work = S.Work) {
    const int64_t room = work->Room();
    int64_t spent = PaintCallWork;
    for (shown = 1; shown < Count; ++shown) {
      const int64_t more = S.SegmentWork(Points[shown - 1], Points[shown]);
      if (spent + more > room) break;
      spent += more;
    }
    if (shown == Count && Closed) {
      const int64_t more = S.SegmentWork(Points[Count - 1], Points[0]);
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
}

// Whether the run of segments First..Last (the last one closing the line
// where Last is Count) lies wholly off View.
template <class TPt>
bool RunMisses(const TPt* Points, int Count, int First, int Last, const QRectF& View) {
  double left = Points[First].x(), right = left, top = Points[First].y(), bottom = top;
  for (int k = First + 1; k <= Last; ++k) {
    const TPt& at = Points[k < Count ? k : 0];
    left = std::min<double>(left, at.x()), right = std::max<double>(right, at.x());
    top = std::min<double>(top, at.y()), bottom = std::max<double>(bottom, at.y());
  }
  return !QRectF(QPointF(left, top), QPointF(right, bottom)).normalized().adjusted(-1, -1, 1, 1).intersects(View);
}

// Any other line: a run of StrokeRunSegments at a time, a run off the
// device left out, a segment cut where the pen needs it.
template <class TPt>
void StrokeInRuns(QPainter& P, const TPt* Points, int Count, bool Closed, const TStroke& S) {
  const QPen& pen = S.Pen;
  TFigureWork* const work = S.Work;
  // The device in the painter's own coordinates, widened by the pen.
  const QRectF view = DeviceInPainter(P).adjusted(-S.Reach, -S.Reach, S.Reach, S.Reach);
  const bool whole = S.Device.isEmpty() || !view.isValid();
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
    const double scale = std::sqrt(std::abs(S.ToDevice.determinant()));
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
    if (!whole && RunMisses(Points, Count, first, last, view)) {
      // Passing over a run costs a unit.
      if (work && !work->Spend(1)) break;
      if (phased)
        for (int k = first; k < last; ++k) {
          const QPointF a = Points[k], b = Points[k + 1 < Count ? k + 1 : 0];
          along += lengthOf(a, b);
        }
      continue;
    }
    runStart = along;
    for (int k = first; k < last && !stopped; ++k) {
      const QPointF a = Points[k], b = Points[k + 1 < Count ? k + 1 : 0];
      const double length = lengthOf(a, b);
      if (work) runWork += S.SegmentWork(a, b);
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
}

template <class TPt>
void StrokeRuns(QPainter& P, const TPt* Points, int Count, bool Closed) {
  if (Count <= 0 || P.pen().style() == Qt::NoPen) return;
  const QBrush brush = P.brush();
  P.setBrush(Qt::NoBrush);
  if (Count == 1) {
    P.drawPoint(Points[0]);
  } else {
    const TStroke stroke(P);
    if (!StrokeAtOnce(P, Points, Count, Closed, stroke)) {
      if (stroke.Pen.isCosmetic() && stroke.Pen.style() != Qt::SolidLine)
        StrokeDashedCosmetic(P, Points, Count, Closed, stroke);
      else
        StrokeInRuns(P, Points, Count, Closed, stroke);
    }
  }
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
