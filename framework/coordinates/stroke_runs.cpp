#include "framework/coordinates/stroke_runs.h"

#include "framework/coordinates/figure_work.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <optional>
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

// Whether the painter maps a pen of a pixel to at most a pixel on its
// device: no transform beyond a shift, no scale of the device's pixels.
bool PlainTransform(const QPainter& P) {
  const QPaintDevice* device = P.device();
  return !P.viewTransformEnabled() && (!P.worldMatrixEnabled() || P.worldTransform().type() <= QTransform::TxTranslate) &&
         device && device->devicePixelRatio() == 1;
}

}  // namespace

TStrokeView::TStrokeView(const QPainter& P)
    : Painter(&P), Of(P.device()), World(P.worldTransform()), WorldEnabled(P.worldMatrixEnabled()), ViewEnabled(P.viewTransformEnabled()),
      ToDevice(P.combinedTransform()), Device(DeviceView(P)), Scale(std::sqrt(std::abs(ToDevice.determinant()))),
      Mapped(ToDevice.type() != QTransform::TxNone), Plain(PlainTransform(P)) {
  if (ViewEnabled) Window = P.window(), Viewport = P.viewport();
}

bool TStrokeView::Holds(const QPainter& P) const {
  if (&P != Painter || P.device() != Of || P.viewTransformEnabled() != ViewEnabled ||
      P.worldMatrixEnabled() != WorldEnabled || (ViewEnabled && (P.window() != Window || P.viewport() != Viewport)))
    return false;
  // Compared here, element by element (the usual transform is the identity).
  const QTransform& world = P.worldTransform();
  return world.m11() == World.m11() && world.m12() == World.m12() && world.m13() == World.m13() &&
         world.m21() == World.m21() && world.m22() == World.m22() && world.m23() == World.m23() &&
         world.m31() == World.m31() && world.m32() == World.m32() && world.m33() == World.m33();
}

namespace {
thread_local const TStrokeView* InstalledView = nullptr;
}  // namespace

TStrokeViewScope::TStrokeViewScope(const QPainter& P) : FView(P), FPrevious(InstalledView) { InstalledView = &FView; }
TStrokeViewScope::~TStrokeViewScope() { InstalledView = FPrevious; }

namespace {

// A solid pen Qt draws as a thin line, pixel by pixel within the device
// only, whatever the segments' count and reach (a pen of at most a pixel,
// cosmetic or not transformed beyond a shift, without antialiasing); View,
// P's when known.
bool ThinSolid(const QPainter& P, const QPen& Pen, const TStrokeView* View) {
  if (Pen.style() != Qt::SolidLine || Pen.widthF() > 1 || P.testRenderHint(QPainter::Antialiasing)) return false;
  return Pen.isCosmetic() || (View ? View->Plain : PlainTransform(P));
}

// How far beyond the device a wide pen's segment may reach before it is
// cut there.
constexpr double StrokeCutMargin = 16384;

// How far beyond a segment's box the pen's ink reaches.
double PenReach(const QPen& Pen) {
  return (Pen.isCosmetic() ? 1 : std::max(Pen.widthF(), 1.0)) *
             (Pen.joinStyle() == Qt::MiterJoin ? std::max(Pen.miterLimit(), 1.0) : 1) +
         2;
}

// An antialiased pen wider than a pixel on the device (StrokeSegmentWork).
bool HeavyPen(const QPainter& P, const QPen& Pen, double Scale) {
  return P.testRenderHint(QPainter::Antialiasing) && !Pen.isCosmetic() && Pen.widthF() * Scale > 1;
}

// What every way of stroking a line takes from the painter and its pen.
struct TStroke {
  TStroke(QPainter& P, const TStrokeView& View, TFigureWork* AWork)
      : Pen(P.pen()), ToDevice(View.ToDevice), Device(View.Device), Scale(View.Scale),
        Reach(PenReach(Pen)),
        // The figure's work, when the window counts it: each segment by its
        // pixels on the device, before it is drawn.
        Work(Device.isEmpty() ? nullptr : AWork), Mapped(View.Mapped),
        Heavy(HeavyPen(P, Pen, Scale)),
        Thin(ThinSolid(P, Pen, &View)) {
    // Qt walks a wide solid pen's segment as far as it is cut (StrokeInRuns).
    const bool walked = !Pen.isCosmetic() && Pen.style() == Qt::SolidLine;
    const double margin = walked ? StrokeCutMargin : Reach;
    Near = Device.adjusted(-margin, -margin, margin, margin);
  }
  int64_t SegmentWork(QPointF A, QPointF B) const {
    return Mapped ? StrokeSegmentWork(ToDevice.map(A), ToDevice.map(B), Near, Heavy)
                  : StrokeSegmentWork(A, B, Near, Heavy);
  }
  // The device in the painter's own coordinates; empty when unknown.
  QRectF DeviceInPainter() const {
    if (!Mapped || Device.isEmpty()) return Device;
    return ToDevice.isInvertible() ? ToDevice.inverted().mapRect(Device) : QRectF();
  }

  const QPen Pen;
  const QTransform& ToDevice;
  const QRectF Device;
  const double Scale;
  const double Reach;
  TFigureWork* const Work;
  const bool Mapped, Heavy, Thin;
  QRectF Near;  // the device, widened as far as a segment is counted
};

// The line in one call (a closed one back to its first point).
template <class TPt>
void DrawAtOnce(QPainter& P, const TPt* Points, int Count, bool Closed) {
  if (Closed) {
    thread_local std::vector<TPt> ring;
    ring.assign(Points, Points + Count);
    ring.push_back(Points[0]);
    P.drawPolyline(ring.data(), int(ring.size()));
  } else {
    P.drawPolyline(Points, Count);
  }
}

// A line of one run lying on the device whose bound of work fits the
// figure's room is drawn in one call, charged that bound once: no segment
// of it can cost more than its bounding box's width and height together
// (the usual small figure of a map, spared the count of each segment).
// False when the line is not such a one and nothing was drawn.
template <class TPt>
bool StrokeAtOnce(QPainter& P, const QPen& Pen, const TPt* Points, int Count, bool Closed, const TStrokeView& View,
                  TFigureWork* Work) {
  const int segments = Count - 1 + (Closed ? 1 : 0);
  const QRectF& device = View.Device;
  if (device.isEmpty() || segments > StrokeRunSegments) return false;
  // In the points' own type: a device line's are whole pixels.
  using TCoord = decltype(Points[0].x());
  TCoord left = Points[0].x(), right = left, top = Points[0].y(), bottom = top;
  for (int k = 1; k < Count; ++k) {
    const TCoord x = Points[k].x(), y = Points[k].y();
    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  }
  QRectF box(QPointF(left, top), QPointF(right, bottom));
  if (View.Mapped) box = View.ToDevice.mapRect(box);
  const double width = box.width(), height = box.height(), reach = PenReach(Pen);
  if (!std::isfinite(width) || !std::isfinite(height) || box.left() < device.left() - reach ||
      box.right() > device.right() + reach || box.top() < device.top() - reach || box.bottom() > device.bottom() + reach)
    return false;
  if (Work) {
    const double length = width + height;  // no less than a segment's
    const double each = HeavyPen(P, Pen, View.Scale) ? 24 + 2 * length + height : 1 + std::max(length / 8, height);
    const double bound = PaintCallWork + segments * std::ceil(each);
    if (bound > double(Work->Room())) return false;
    Work->Spend(int64_t(bound));
  }
  DrawAtOnce(P, Points, Count, Closed);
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
  const QRectF view = S.DeviceInPainter().adjusted(-S.Reach, -S.Reach, S.Reach, S.Reach);
  const bool whole = S.Device.isEmpty() || !view.isValid();
  // Dashes are laid along the line in pen widths, each run's from where the
  // last one's ended.
  const bool phased = pen.style() != Qt::SolidLine;
  const bool dashed = phased && !whole;
  // A wide pen's segment reaching far beyond the device is cut at a margin
  // around it: Qt's antialiased outline walks a segment's whole length (two
  // segments a million pixels long took 1.2 s with a pen 3 pixels wide).
  // Segments within the margin are drawn as they are.
  // Qt draws a thin pen's pixels on the device only (ThinSolid).
  const bool cutFar = !phased && !whole && !pen.isCosmetic() && !S.Thin;
  QRectF far = view;
  if (cutFar) {
    const double margin = S.Scale > 0 ? StrokeCutMargin / S.Scale : 0;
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
      // Only the dashes need the line's length.
      const double length = phased ? lengthOf(a, b) : 0;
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
  if (Count <= 0) return;
  const QPen& pen = P.pen();
  if (pen.style() == Qt::NoPen) return;
  if (Count == 1) {
    P.drawPoint(Points[0]);
    return;
  }
  TFigureWork* const work = CurrentFigureWork();
  const TStrokeView* const installed = InstalledView && InstalledView->Holds(P) ? InstalledView : nullptr;
  // A short thin line where nothing is counted: as the window draws it,
  // in one call.
  if (!work && Count - 1 + (Closed ? 1 : 0) <= StrokeRunSegments && ThinSolid(P, pen, installed)) {
    DrawAtOnce(P, Points, Count, Closed);
    return;
  }
  std::optional<TStrokeView> own;
  const TStrokeView& view = installed ? *installed : own.emplace(P);
  if (StrokeAtOnce(P, pen, Points, Count, Closed, view, work)) return;
  const TStroke stroke(P, view, work);
  if (stroke.Pen.isCosmetic() && stroke.Pen.style() != Qt::SolidLine)
    StrokeDashedCosmetic(P, Points, Count, Closed, stroke);
  else
    StrokeInRuns(P, Points, Count, Closed, stroke);
}

}  // namespace

void StrokePolylineInRuns(QPainter& P, const QPoint* Points, int Count, bool Closed) {
  StrokeRuns(P, Points, Count, Closed);
}

void StrokePolylineInRuns(QPainter& P, const QPointF* Points, int Count, bool Closed) {
  StrokeRuns(P, Points, Count, Closed);
}

}  // namespace tavex
