// The map window's view navigation: zooming and panning by calls, the view
// history, the stored view record, the scroll bars, the mouse wheel and the
// interactive zoom rectangle and drag-panning.

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QIODevice>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRubberBand>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/panels/animated_zoom.h"
#include "core/colours/colours.h"
#include "core/geometry/rects.h"
#include "framework/mapwindow/container.h"
#include "framework/mapwindow/event_filter.h"
#include "framework/mapwindow/refresher.h"
#include "framework/mapwindow/standard_modes.h"
#include "framework/coordinates/paint_transformators.h"
#include "framework/streams/stream_primitives.h"
#include "platform/automation/stream.h"
#include "platform/system/exception.h"

namespace tavex {
namespace container_navigation_impl {

// Factor of a full zoom step: from a scale of 2 it leads to 2.5 inwards and to 1.6 outwards. The
// wheel uses the small step below.
constexpr double kZoomStep = 1.25;
constexpr double kSmallZoomStep = 1.1;
// Four doubles of eight bytes each.
constexpr int32_t kViewRecordSize = 32;
// The tools show the cursors of the matching modes, with the button held
// while dragging; the master panning cursor has no mode.
constexpr TCursor kMasterPanningCursor = 108;
// Passed to the modes' cursor functions to ask for the cursor shown while the left button is down.
constexpr TShiftState kHeld{ssLeft};
constexpr TColor kMasterFrameColor = 0x000080;  // clMaroon

// Steps in flat coordinates, where Y grows upwards, so up is {0, 1}. A diagonal takes the full
// step on both axes. pdNone gives no movement.
TFlatPoint PanVector(TPanDirection Direction) {
  switch (Direction) {
    case TPanDirection::pdUp: return {0, 1};
    case TPanDirection::pdUpRight: return {1, 1};
    case TPanDirection::pdRight: return {1, 0};
    case TPanDirection::pdDownRight: return {1, -1};
    case TPanDirection::pdDown: return {0, -1};
    case TPanDirection::pdDownLeft: return {-1, -1};
    case TPanDirection::pdLeft: return {-1, 0};
    case TPanDirection::pdUpLeft: return {-1, 1};
    case TPanDirection::pdNone: break;
  }
  return {0, 0};
}

// False for NaN and for both infinities.
bool Finite(double V) { return std::isfinite(V); }

bool FiniteRect(const TFlatRect& R) { return Finite(R.Xmin) && Finite(R.Ymin) && Finite(R.Xmax) && Finite(R.Ymax); }

// TRect excludes its right and bottom edge, while this QRect constructor takes the last pixel
// inside, hence the -1. An extent of 0 to 200 becomes 0 to 199, which QRect reports as 200 wide.
QRect ToQRect(const TRect& R) { return QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1)); }

// The device rectangle of a flat one in a view.
TRect FlatRectToDevice(const TFlatRect& R, const TFlatPoint& Origin, double Scale, double ScaleXY) {
  // Two opposite corners are converted. The minimum and maximum below put them in order whichever
  // way the conversion turns the axes.
  TPaintFlatTransformator t(Origin, Scale, ScaleXY, 1, muUnknown);
  const TPoint a = t.PointFlatToDevice(TFlatPoint{R.Xmin, R.Ymax});
  const TPoint b = t.PointFlatToDevice(TFlatPoint{R.Xmax, R.Ymin});
  return TRect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// Shows a cursor on the window for the lifetime of the object.
class TWindowCursor {
 public:
  TWindowCursor(QWidget* Window, TCursor Cursor) : FWindow(Window) {
    // cursor() also answers with a cursor inherited from the parent. Remembering whether the
    // window had its own lets the destructor unset ours, where setting the old one would pin the
    // inherited cursor to the window.
    FHad = Window->testAttribute(Qt::WA_SetCursor);
    FPrevious = Window->cursor();
    Window->setCursor(ScreenCursor(Cursor));
  }
  ~TWindowCursor() {
    // The tools pump events while this object lives, so the window may be gone by now.
    if (!FWindow) return;
    if (FHad)
      FWindow->setCursor(FPrevious);
    else
      FWindow->unsetCursor();
  }
  // A copy would restore the cursor a second time, and too early.
  TWindowCursor(const TWindowCursor&) = delete;
  TWindowCursor& operator=(const TWindowCursor&) = delete;

 private:
  QPointer<QWidget> FWindow;
  QCursor FPrevious;
  bool FHad = false;
};

}  // namespace container_navigation_impl

namespace nav_impl = container_navigation_impl;

// --- The view

void TCustomContainer::ZoomToView(double AScale, double AScaleXY, TFlatPoint AViewOrigin, TAnimationSpeed Animate) {
  // The zoom and pan calls below end up here, except TrackPan(), which moves the origin itself. A
  // zero scale or stretch is ignored without an error.
  if (AScale == 0 || AScaleXY == 0) return;
  // A view that is not a number would poison every later conversion.
  if (!nav_impl::Finite(AScale) || !nav_impl::Finite(AScaleXY) || !nav_impl::Finite(AViewOrigin.X) ||
      !nav_impl::Finite(AViewOrigin.Y))
    return;
  // Limited before the comparison, so asking for more than the limit while already at it counts as
  // no change and adds nothing to the history.
  const double scale = ValidScale(AScale);
  const double scaleXY = ValidScaleXY(AScaleXY);
  if (SameValue(scale, FViewScale) && SameValue(scaleXY, UsedScaleXY()) && SameValue(AViewOrigin.X, FViewOrigin.X) &&
      SameValue(AViewOrigin.Y, FViewOrigin.Y))
    return;

  // There may be no refresher yet; that counts as not refreshing.
  TRefresher* refresher = TRefresher::Existing();
  const bool refreshing = refresher && refresher->Refreshing();
  // While a drawing is running, the animation needs the setting that allows it; a window without
  // any extent is not animated either.
  const bool animate = Animate != asNone && (container_settings::ZoomAnimationWhileDrawing() || !refreshing) &&
                       !IsEmptyModelRect(GetFullExtent());
  const bool zoomIn = scale > FViewScale;
  // Must be taken before the members change below, as it describes the view being left.
  const TFlatRect oldExtent = VisibleFlatExtent();
  // Drawn into the picture before the animation copies it, so the frame moves along with the rest.
  if (animate && FMasterContainer) DrawMasterFrame();

  // Stores the members as they are now, so it has to come before the new view is assigned.
  SaveCurrentView();
  const TFlatPoint oldOrigin = FViewOrigin;
  const double oldScale = FViewScale;
  const double oldScaleXY = UsedScaleXY();
  FViewScale = scale;
  FScaleXY = scaleXY;
  FViewOrigin = AViewOrigin;

  if (animate && isVisible() && FLockRefreshCount == 0 && GetContent()) {
    // Zooming in: the part of the picture that becomes the whole window
    // grows to the client rectangle; zooming out: the whole picture shrinks
    // to where it lies in the new view.
    QRect from, to;
    if (zoomIn) {
      // VisibleFlatExtent() already speaks of the new view here; it is measured in the old one. In
      // a 200 by 200 window going from scale 1 to 2 about the centre, the middle pixels 50 to 149
      // grow to the whole window.
      from = nav_impl::ToQRect(nav_impl::FlatRectToDevice(VisibleFlatExtent(), oldOrigin, oldScale, oldScaleXY));
      to = rect();
    } else {
      // A plain pan also comes this way, because its scale does not grow.
      from = rect();
      to = nav_impl::ToQRect(nav_impl::FlatRectToDevice(oldExtent, FViewOrigin, FViewScale, UsedScaleXY()));
    }
    QPointer<QWidget> alive(this);
    // A copy of its own, because the events pumped by the animation may replace the window's
    // picture. QImage shares its pixels until one side is written to, so the copy itself is cheap.
    const QImage picture = *GetContent();
    if (AnimateZoom(this, from, to, picture, from, FColor, Animate == asQuick)) ++FZoomAnimationCount;
    // The animation pumps events: the window may have gone meanwhile.
    if (!alive) return;
  }
  // Follows the animation, so the redraw with the new view does not disturb the moving picture.
  ViewChanged();
  RefreshContent(true, true);
}

void TCustomContainer::ZoomToScale(double AScale, double AScaleXY, TAnimationSpeed Animate) {
  if (AScale == 0 || AScaleXY == 0 || !nav_impl::Finite(AScale) || !nav_impl::Finite(AScaleXY)) return;
  const double scale = ValidScale(AScale);
  const double scaleXY = ValidScaleXY(AScaleXY);
  const double oldScaleXY = UsedScaleXY();
  if (SameValue(scale, FViewScale) && SameValue(scaleXY, oldScaleXY)) return;
  // The origin moves by half the difference in visible size on each axis. With a width of 200,
  // going from scale 1 to 2 shows 100 units less 0 to 200, so the left edge moves right by (200 -
  // 100) / 2 = 50.
  const double w = width();
  const double h = height();
  // The old half-height is measured with the old stretch, so the centre
  // stays put also when the stretch changes.
  const TFlatPoint origin{FViewOrigin.X + (w / FViewScale - w / scale) / 2,
                          FViewOrigin.Y - (h / (FViewScale * oldScaleXY) - h / (scale * scaleXY)) / 2};
  ZoomToView(scale, scaleXY, origin, Animate);
}

void TCustomContainer::ZoomToPoint(double AScale, double AScaleXY, TFlatPoint& AFlatPoint, TAnimationSpeed Animate) {
  if (AScale == 0 || AScaleXY == 0 || !nav_impl::Finite(AScale) || !nav_impl::Finite(AScaleXY)) return;
  // The origin is worked out from the limited scale, so the point still lands in the centre when
  // the wanted scale is out of range. With a width of 200 and scale 2 the left edge lies 50 units
  // left of it.
  const double scale = ValidScale(AScale);
  const double scaleXY = ValidScaleXY(AScaleXY);
  const TFlatPoint origin{AFlatPoint.X - width() / 2.0 / scale, AFlatPoint.Y + height() / 2.0 / (scale * scaleXY)};
  ZoomToView(scale, scaleXY, origin, Animate);
}

void TCustomContainer::ZoomToRect(TFlatRect& AFlatRect, double AScaleXY, TAnimationSpeed Animate) {
  if (IsEmptyModelRect(AFlatRect) || !nav_impl::FiniteRect(AFlatRect) || AScaleXY == 0 || !nav_impl::Finite(AScaleXY))
    return;
  // A copy, so widening a degenerate rectangle does not alter the caller's.
  TFlatRect r = AFlatRect;
  double w = r.Xmax - r.Xmin;
  double h = r.Ymax - r.Ymin;
  if (w == 0 && h > 0) {
    r.Xmin -= 0.001 * h;
    r.Xmax += 0.001 * h;
    w = r.Xmax - r.Xmin;
  } else if (h == 0 && w > 0) {
    r.Ymin -= 0.001 * w;
    r.Ymax += 0.001 * w;
    h = r.Ymax - r.Ymin;
  }
  // Also leaves when the window has no size yet, which would give a scale of zero.
  if (w <= 0 || h <= 0 || width() <= 0 || height() <= 0) return;
  // The stretch the view will really have (1 when none is allowed).
  const double scaleXY = ValidScaleXY(AScaleXY);
  // The smaller of the two fits keeps the whole rectangle visible. In a 200 by 200 window a 100 by
  // 50 rectangle with stretch 1 gives min(2, 4) = 2.
  const double scale = std::min(width() / w, height() / h / scaleXY);
  TFlatPoint center = FlatRectCenter(r);
  ZoomToPoint(scale, scaleXY, center, Animate);
}

void TCustomContainer::ZoomToScaledRect(TFlatRect& AFlatRect, TAnimationSpeed Animate) {
  // A rectangle without height is refused because the stretch below divides by it.
  if (IsEmptyModelRect(AFlatRect) || SameValue(AFlatRect.Ymin, AFlatRect.Ymax) || !nav_impl::FiniteRect(AFlatRect))
    return;
  // The stretch is chosen so that the rectangle fills the window both ways. In a 200 by 100 window
  // a 100 by 100 rectangle gets stretch 100 * 100 / 200 / 100 = 0.5, and both fits in ZoomToRect()
  // then give scale 2.
  if (FAllowScaleXY && width() > 0) {
    const double w = AFlatRect.Xmax - AFlatRect.Xmin;
    const double h = AFlatRect.Ymax - AFlatRect.Ymin;
    ZoomToRect(AFlatRect, height() * w / width() / h, Animate);
  } else {
    ZoomToRect(AFlatRect, 1, Animate);
  }
}

void TCustomContainer::ZoomToAll(TAnimationSpeed Animate) {
  const TFlatRect full = GetFullExtent();
  if (IsEmptyModelRect(full)) return;
  // Leaves a margin of a twentieth of the extent on each side, so the outermost objects do not
  // touch the window's edge.
  TFlatRect r = InflateFlatRectXY(full, 0.05 * (full.Xmax - full.Xmin), 0.05 * (full.Ymax - full.Ymin));
  ZoomToRect(r, FScaleXY, Animate);
}

void TCustomContainer::ZoomInCenter(const TPoint* Center, TAnimationSpeed Animate, bool SmallStep) {
  const double k = SmallStep ? nav_impl::kSmallZoomStep : nav_impl::kZoomStep;
  const double s = ValidScale(FViewScale * k);
  // At the limit the view stays exactly as it is.
  if (SameValue(s, FViewScale)) return;
  if (!Center) {
    ZoomToScale(s, FScaleXY, Animate);
    return;
  }
  // The factor really reached, which is smaller than the step when the limit cuts it.
  const double kk = s / FViewScale;
  const TFlatPoint c = DeviceToFlat(*Center);
  const TFlatRect e = VisibleFlatExtent();
  // Each edge moves towards the point by the same factor, so the point keeps its place in the
  // window. With a visible range of 0 to 200, the point at 50 and a factor of 1.25, the new range
  // is 10 to 170: the point is still a quarter of the way in.
  TFlatRect r = FlatRect(c.X - (c.X - e.Xmin) / kk, c.Y - (c.Y - e.Ymin) / kk, c.X + (e.Xmax - c.X) / kk,
                         c.Y + (e.Ymax - c.Y) / kk);
  ZoomToRect(r, FScaleXY, Animate);
}

void TCustomContainer::ZoomOutCenter(const TPoint* Center, TAnimationSpeed Animate, bool SmallStep) {
  const double k = SmallStep ? nav_impl::kSmallZoomStep : nav_impl::kZoomStep;
  const double s = ValidScale(FViewScale / k);
  // As in ZoomInCenter(), the limit leaves the view untouched.
  if (SameValue(s, FViewScale)) return;
  if (!Center) {
    ZoomToScale(s, FScaleXY, Animate);
    return;
  }
  const double kk = FViewScale / s;
  const TFlatPoint c = DeviceToFlat(*Center);
  const TFlatRect e = VisibleFlatExtent();
  // The reverse of zooming in: 0 to 200 about 50 with a factor of 1.25 becomes -12.5 to 237.5, and
  // 62.5 of 250 is again a quarter.
  TFlatRect r = FlatRect(c.X - (c.X - e.Xmin) * kk, c.Y - (c.Y - e.Ymin) * kk, c.X + (e.Xmax - c.X) * kk,
                         c.Y + (e.Ymax - c.Y) * kk);
  ZoomToRect(r, FScaleXY, Animate);
}

void TCustomContainer::ZoomXYCenter(bool DecreaseXY, bool VerticalRescale, const TPoint* Center,
                                    TAnimationSpeed Animate, bool SmallStep) {
  if (!FAllowScaleXY) return;
  const double a = SmallStep ? nav_impl::kSmallZoomStep : nav_impl::kZoomStep;
  if (VerticalRescale) {
    // Just the stretch changes here; the horizontal scale stays as it is.
    const double b = DecreaseXY ? 1 / a : a;
    const double s = ValidScaleXY(FScaleXY * b);
    // The line at cy keeps its flat Y.
    const double cy = Center ? Center->Y : height() / 2.0;
    // With scale 1, a stretch going from 1 to 1.25 and cy = 100, the origin drops by 20. The line
    // was 100 below the old origin and is now 100 / 1.25 = 80 below the new one, which is the same
    // flat Y.
    const TFlatPoint origin{FViewOrigin.X, FViewOrigin.Y + cy * (FScaleXY - s) / (FViewScale * FScaleXY * s)};
    ZoomToView(FViewScale, s, origin, Animate);
  } else {
    // Here b divides the view scale, so the choice is the reverse of the vertical one: DecreaseXY
    // gives 1.25, which narrows the picture to 0.8 of its width while the stretch grows to make up
    // for it.
    const double b = DecreaseXY ? a : 1 / a;
    const double s = ValidScaleXY(FScaleXY * b);
    // The vertical scale ViewScale × ScaleXY stays; the column at cx keeps
    // its flat X.
    const double cx = Center ? Center->X : width() / 2.0;
    // Column cx lies cx / ViewScale right of the origin before and cx * b / ViewScale after; the
    // origin takes up the difference.
    const TFlatPoint origin{FViewOrigin.X + cx * (1 - b) / FViewScale, FViewOrigin.Y};
    ZoomToView(FViewScale / b, s, origin, Animate);
  }
}

void TCustomContainer::PanTo(TPanDirection PanDirection, bool LargeStep, TPoint* RealOffset, TAnimationSpeed Animate) {
  const double k = LargeStep ? 2 : 1;
  const TFlatPoint v = nav_impl::PanVector(PanDirection);
  const TFlatRect e = VisibleFlatExtent();
  // A step is a fifth of the visible extent, or two fifths for a large one: 40 or 80 units when
  // 200 are visible.
  PanToDistance((e.Xmax - e.Xmin) * k * v.X / 5, (e.Ymax - e.Ymin) * k * v.Y / 5, RealOffset, Animate);
}

void TCustomContainer::PanToDistance(double DistanceX, double DistanceY, TPoint* RealOffset, TAnimationSpeed Animate) {
  const TFlatRect e = VisibleFlatExtent();
  if (IsEmptyModelRect(e)) return;
  // The rectangle keeps its size, so the fit in ZoomToRect() gives back the present scale, up to
  // rounding, and the origin alone moves.
  TFlatRect moved = FlatRect(e.Xmin + DistanceX, e.Ymin + DistanceY, e.Xmax + DistanceX, e.Ymax + DistanceY);
  if (RealOffset)
    *RealOffset = TPoint{int32_t(std::lround(DistanceX * FViewScale)), int32_t(std::lround(DistanceY * FViewScale))};
  ZoomToRect(moved, FScaleXY, Animate);
}

TPanDirection TCustomContainer::PanDirectionOf(const TPoint& Point) const {
  // The window covers 0 to width() - 1, so a point at width() already counts as outside; the rows
  // work the same way.
  const int column = Point.X < 0 ? 0 : (Point.X >= width() ? 2 : 1);
  const int row = Point.Y < 0 ? 0 : (Point.Y >= height() ? 2 : 1);
  // Indexed by row first, with row 0 above the window. The middle cell stands for a point inside,
  // which asks for no pan.
  static constexpr TPanDirection table[3][3] = {
      {TPanDirection::pdUpLeft, TPanDirection::pdUp, TPanDirection::pdUpRight},
      {TPanDirection::pdLeft, TPanDirection::pdNone, TPanDirection::pdRight},
      {TPanDirection::pdDownLeft, TPanDirection::pdDown, TPanDirection::pdDownRight},
  };
  return table[row][column];
}

bool TCustomContainer::PanToPoint(TPoint& Point, TPoint* RealOffset, TAnimationSpeed Animate) {
  const TPanDirection direction = PanDirectionOf(Point);
  if (direction == TPanDirection::pdNone) return false;
  // How far the point lies outside on each axis. At exactly width() this is 0, which still pans by
  // a small step because the direction is set.
  const int32_t dx = Point.X < 0 ? -Point.X : std::max(0, Point.X - width());
  const int32_t dy = Point.Y < 0 ? -Point.Y : std::max(0, Point.Y - height());
  // More than 24 pixels outside on either axis doubles the step.
  PanTo(direction, std::max(dx, dy) > 24, RealOffset, Animate);
  return true;
}

bool TCustomContainer::CheckPointInView(TFlatPoint& Point, TAnimationSpeed Animate) {
  const TFlatRect area = VisibleFlatExtent();
  // False means that the point was already visible and the view was left alone. Otherwise the
  // point is centred at the present scale.
  if (PointInFlatRect(Point, area)) return false;
  ZoomToPoint(FViewScale, FScaleXY, Point, Animate);
  return true;
}

bool TCustomContainer::CheckPointInView(TPoint& Point, TAnimationSpeed Animate) {
  // The conversion uses the present view, so a pixel outside the window gives a flat point outside
  // the visible extent.
  TFlatPoint flat = DeviceToFlat(Point);
  return CheckPointInView(flat, Animate);
}

bool TCustomContainer::CheckBoundsInView(TFlatRect& Rect, TAnimationSpeed Animate) {
  if (IsEmptyModelRect(Rect) || !nav_impl::FiniteRect(Rect)) return false;
  const TFlatRect area = VisibleFlatExtent();
  const double w = Rect.Xmax - Rect.Xmin;
  const double h = Rect.Ymax - Rect.Ymin;
  // Either side being too large is enough; merely moving the view could not show the whole
  // rectangle then.
  if (w > area.Xmax - area.Xmin || h > area.Ymax - area.Ymin) {
    // Too large for the view: three times its size, so it shows with room.
    TFlatRect r = InflateFlatRectXY(Rect, w, h);
    ZoomToRect(r, FScaleXY, Animate);
    return true;
  }
  if (FlatRectInRect(Rect, area)) return false;
  // It fits but lies partly or wholly outside: a rectangle the size of the present view is centred
  // on it, so the scale is kept.
  const TFlatPoint c = FlatRectCenter(Rect);
  const double aw = (area.Xmax - area.Xmin) / 2;
  const double ah = (area.Ymax - area.Ymin) / 2;
  TFlatRect r = FlatRect(c.X - aw, c.Y - ah, c.X + aw, c.Y + ah);
  ZoomToRect(r, FScaleXY, Animate);
  return true;
}

bool TCustomContainer::CheckBoundsInView(TRect& Rect, TAnimationSpeed Animate) {
  const TFlatPoint a = DeviceToFlat(TPoint{Rect.Left, Rect.Top});
  const TFlatPoint b = DeviceToFlat(TPoint{Rect.Right, Rect.Bottom});
  // Device Y grows downwards and flat Y upwards, so the corners have to be put in order again.
  TFlatRect r = FlatRect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
  return CheckBoundsInView(r, Animate);
}

void TCustomContainer::SetVisibleFlatExtent(const TFlatRect& Value) {
  // Zooming takes its rectangle by non-const reference, hence the copy. The change is animated at
  // normal speed.
  TFlatRect r = Value;
  ZoomToRect(r, FScaleXY, asNormal);
}

void TCustomContainer::SetVisibleFlatCenter(const TFlatPoint& Value) {
  TFlatPoint p = Value;
  ZoomToPoint(FViewScale, FScaleXY, p, asNormal);
}

// --- View history

std::function<uint32_t()>& TCustomContainer::ViewTickSource() {
  // Returned by reference, so a caller can put another clock in its place. The default counts
  // milliseconds from its first call.
  static std::function<uint32_t()> source = [] {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return uint32_t(clock.elapsed());
  };
  return source;
}

void TCustomContainer::SaveCurrentView() {
  // Set while RestoreLastView() goes back, so that going back does not itself add to the history.
  if (FDontSaveScale) return;
  const double scaleXY = UsedScaleXY();
  // Repeated saves of an unchanged view would make going back appear to do nothing.
  if (const TContainerView* last = LastView()) {
    if (SameValue(last->ViewScale(), FViewScale) && SameValue(last->ScaleXY(), scaleXY) &&
        SameValue(last->ViewOrigin().X, FViewOrigin.X) && SameValue(last->ViewOrigin().Y, FViewOrigin.Y))
      return;
  }
  // An empty tick source counts as time 0.
  const uint32_t now = ViewTickSource() ? ViewTickSource()() : 0;
  // Views following one another quickly, as from a turning wheel, are not stored one by one. The
  // time is not renewed for a skipped view, so a long series is still sampled once per gap. The
  // unsigned subtraction stays right when the counter wraps round.
  if (!FLastViews.empty() && now - FLastViewTime < container_settings::kMinStoredViewGap) return;
  // The newest view is at the back. The oldest ones are dropped from the front once there are more
  // than kMaxLastViews.
  FLastViews.push_back(std::make_unique<TContainerView>(FViewScale, FViewOrigin, scaleXY));
  FLastViewTime = now;
  while (FLastViews.size() > kMaxLastViews) FLastViews.erase(FLastViews.begin());
}

void TCustomContainer::RestoreLastView() {
  if (FLastViews.empty()) return;
  // Taken out of the history before the zoom, so a view that cannot be shown is not tried again.
  std::unique_ptr<TContainerView> view = std::move(FLastViews.back());
  FLastViews.pop_back();
  const bool saved = FDontSaveScale;
  // Without this, ZoomToView() would store the view being left, and repeated calls would swing
  // between two views. The earlier value is put back below, also after a failure.
  FDontSaveScale = true;
  try {
    ZoomToView(view->ViewScale(), view->ScaleXY(), view->ViewOrigin(), asNormal);
  } catch (...) {
    // Going back is a convenience: a failure leaves the view as it is.
  }
  FDontSaveScale = saved;
}

// --- The view record

void TCustomContainer::StoreView(QIODevice& Stream) {
  // Only the visible extent is written. RestoreView() works out scale and stretch again for the
  // size its window has then.
  const TFlatRect v = VisibleFlatExtent();
  StreamWriteDouble(Stream, v.Xmin);
  StreamWriteDouble(Stream, v.Ymax);
  StreamWriteDouble(Stream, v.Xmax);
  StreamWriteDouble(Stream, v.Ymin);
}

void TCustomContainer::RestoreView(QIODevice& Stream, bool SkipInfoOnly) {
  // Read whole before anything is used: a short record changes nothing.
  const QByteArray record = Stream.read(nav_impl::kViewRecordSize);
  if (record.size() != nav_impl::kViewRecordSize)
    throw EReadError(QStringLiteral("Запись вида короче %1 байт").arg(nav_impl::kViewRecordSize));
  double values[4];
  for (int i = 0; i < 4; ++i) {
    uint64_t bits = 0;
    // Puts the value together from its highest byte, the last of the eight, down to the first, so
    // the result does not depend on the byte order of the machine.
    for (int b = 7; b >= 0; --b) bits = (bits << 8) | uint8_t(record[i * 8 + b]);
    std::memcpy(&values[i], &bits, sizeof bits);
  }
  // Tested after reading, so the stream stands behind the record even when the view is not wanted.
  if (SkipInfoOnly) return;
  // A record of four zeros describes no area and leaves the view as it is.
  if (values[0] == 0 && values[1] == 0 && values[2] == 0 && values[3] == 0) return;
  // Xmin, Ymax, Xmax, Ymin.
  TFlatRect r = FlatRect(values[0], values[3], values[2], values[1]);
  // Fits the stored extent to the window, stretching it if that is allowed, because the window may
  // have other proportions than when the record was written.
  ZoomToScaledRect(r, asNormal);
  UpdateContentAll();
}

// --- Scroll bars

TFlatRect TCustomContainer::ScrollExtent() {
  const TFlatRect full = GetFullExtent();
  if (IsEmptyModelRect(full)) return full;
  // The view is included because it may lie outside the drawing; the thumb then still has a place
  // on the bar.
  return UnionFlatRects(full, VisibleFlatExtent());
}

void TCustomContainer::UpdateScrollBars() {
  if (FScrollBars == ssNone) {
    FHorzScrollBar = TScrollBarInfo{};
    FVertScrollBar = TScrollBarInfo{};
    return;
  }
  // A page of -1 marks an axis that does not scroll; it is raised to 1 below, so the steps have a
  // page to work with.
  FScrollPage = TPoint{-1, -1};
  FScrollPos = TPoint{0, 0};
  const TFlatRect f = ScrollExtent();
  const TFlatRect v = VisibleFlatExtent();
  bool scrollsX = false;
  bool scrollsY = false;
  if (!IsEmptyModelRect(f) && nav_impl::FiniteRect(f) && nav_impl::FiniteRect(v)) {
    const double fw = f.Xmax - f.Xmin;
    const double fh = f.Ymax - f.Ymin;
    const double vw = v.Xmax - v.Xmin;
    const double vh = v.Ymax - v.Ymin;
    auto units = [](double Part, double Whole) {
      // Positions are parts of kScrollRange: a view from 100 to 200 in an extent of 0 to 400 gives
      // a quarter of the range as both position and page. The value is clamped before the cast
      // because converting a double beyond the integer's range is undefined.
      const double u = std::round(Part / Whole * kScrollRange);
      return int32_t(std::clamp(u, -1.0e9, 1.0e9));
    };
    if (fw > vw && fw > 0) {
      FScrollPos.X = units(v.Xmin - f.Xmin, fw);
      FScrollPage.X = units(vw, fw);
      scrollsX = true;
    }
    if (fh > vh && fh > 0) {
      // Measured from the top edge, since the bar counts downwards while flat Y grows upwards.
      FScrollPos.Y = units(f.Ymax - v.Ymax, fh);
      FScrollPage.Y = units(vh, fh);
      scrollsY = true;
    }
  }
  if (FScrollPage.X < 0) FScrollPage.X = 0;
  if (FScrollPage.X == 0) FScrollPage.X = 1;
  if (FScrollPage.Y < 0) FScrollPage.Y = 0;
  if (FScrollPage.Y == 0) FScrollPage.Y = 1;

  // An axis that shows all there is gets a thumb over the whole bar, not
  // the one-unit page kept for the scroll steps.
  auto fill = [this](bool Shown, bool Scrolls, int32_t Page, int32_t Pos) {
    TScrollBarInfo bar;
    bar.Visible = Shown;
    if (!Shown) return bar;
    if (!isEnabled()) return bar;  // kept visible, nothing to move
    bar.Max = kScrollRange;
    // A full page, or one that leaves no room to move, is turned into a thumb over the whole bar;
    // SyncScrollBarWidgets() then hides the widget.
    if (!Scrolls || Page < 1 || Page > kScrollRange - 1) {
      Page = kScrollRange;
      Pos = 0;
    }
    bar.Page = Page;
    bar.Pos = Pos;
    bar.TrackPos = Pos;
    return bar;
  };
  FHorzScrollBar = fill(FScrollBars == ssHorizontal || FScrollBars == ssBoth, scrollsX, FScrollPage.X, FScrollPos.X);
  FVertScrollBar = fill(FScrollBars == ssVertical || FScrollBars == ssBoth, scrollsY, FScrollPage.Y, FScrollPos.Y);
  SyncScrollBarWidgets();
}

void TCustomContainer::SyncScrollBarWidgets() {
  auto sync = [this](bool Horizontal, const TScrollBarInfo& Info, QScrollBar*& Bar) {
    // A bar whose thumb fills it has nothing to offer: it stays hidden.
    const bool shown = Info.Visible && Info.Max > 0 && Info.Page > 0 && Info.Page < Info.Max;
    if (!shown) {
      if (Bar) Bar->hide();
      return;
    }
    // Made the first time it is needed and owned by the window as its child. Bar refers to the
    // member, so the new widget is kept there.
    if (!Bar) {
      Bar = new QScrollBar(Horizontal ? Qt::Horizontal : Qt::Vertical, this);
      Bar->setObjectName(Horizontal ? QStringLiteral("HorzScrollBar") : QStringLiteral("VertScrollBar"));
      Bar->setCursor(Qt::ArrowCursor);
      connect(Bar, &QAbstractSlider::actionTriggered, this, [this, Horizontal](int Action) {
        ScrollBarAction(Horizontal, Action);
      });
      connect(Bar, &QAbstractSlider::sliderReleased, this, [this, Horizontal] {
        // The member is read again, because Bar refers to a parameter that no longer exists when
        // the signal comes.
        QScrollBar* b = Horizontal ? FHorzScrollBarWidget : FVertScrollBarWidget;
        ScrollMessage(4, Horizontal, int16_t(b->sliderPosition()));
      });
    }
    // Setting range and value below must not come back as a scroll request from the user.
    const QSignalBlocker block(Bar);
    // Qt's range ends where the thumb's start can go.
    Bar->setRange(Info.Min, Info.Max - Info.Page);
    Bar->setPageStep(Info.Page);
    // The same fifth of a page that ScrollMessage() uses for a single step, and at least 1 for a
    // tiny page.
    Bar->setSingleStep(std::max(1, Info.Page / 5));
    Bar->setValue(Info.Pos);
    Bar->show();
  };
  sync(true, FHorzScrollBar, FHorzScrollBarWidget);
  sync(false, FVertScrollBar, FVertScrollBarWidget);
  PlaceScrollBarWidgets();
}

void TCustomContainer::PlaceScrollBarWidgets() {
  // isVisible() would be false for a bar whose window is not shown yet, and the bar would not get
  // its place.
  const bool h = FHorzScrollBarWidget && !FHorzScrollBarWidget->isHidden();
  const bool v = FVertScrollBarWidget && !FVertScrollBarWidget->isHidden();
  const int hh = h ? FHorzScrollBarWidget->sizeHint().height() : 0;
  const int vw = v ? FVertScrollBarWidget->sizeHint().width() : 0;
  // When both bars show, each one stops short of the other and leaves the corner free.
  if (h) FHorzScrollBarWidget->setGeometry(0, height() - hh, std::max(0, width() - vw), hh);
  if (v) FVertScrollBarWidget->setGeometry(width() - vw, 0, vw, std::max(0, height() - hh));
}

void TCustomContainer::ScrollBarAction(bool Horizontal, int Action) {
  QScrollBar* bar = Horizontal ? FHorzScrollBarWidget : FVertScrollBarWidget;
  if (!bar) return;
  switch (Action) {
    // The numbers are the codes ScrollMessage() expects: 0 and 1 for single steps, 2 and 3 for
    // pages, 6 and 7 for the ends. 4 sets a position for good and 5 previews it. Positions pass
    // through int16_t, so kScrollRange has to fit in it.
    case QAbstractSlider::SliderSingleStepSub: ScrollMessage(0, Horizontal, 0); break;
    case QAbstractSlider::SliderSingleStepAdd: ScrollMessage(1, Horizontal, 0); break;
    case QAbstractSlider::SliderPageStepSub: ScrollMessage(2, Horizontal, 0); break;
    case QAbstractSlider::SliderPageStepAdd: ScrollMessage(3, Horizontal, 0); break;
    case QAbstractSlider::SliderToMinimum: ScrollMessage(6, Horizontal, 0); break;
    case QAbstractSlider::SliderToMaximum: ScrollMessage(7, Horizontal, 0); break;
    case QAbstractSlider::SliderMove:
      // Dragging the thumb previews; the release moves the view.
      if (bar->isSliderDown())
        ScrollMessage(5, Horizontal, int16_t(bar->sliderPosition()));
      else
        ScrollMessage(4, Horizontal, int16_t(bar->sliderPosition()));
      break;
    default: break;
  }
  // The view moved: the bars show where it is now (not under a held thumb).
  if (!bar->isSliderDown()) UpdateScrollBars();
}

void TCustomContainer::ApplyScrollPosition(bool Horizontal, int32_t Position, bool Animated) {
  // Turns a bar position back into a view, the reverse of UpdateScrollBars(). In an extent of 0 to
  // 400, a quarter of the range puts the left edge at 100. The position is not clamped: a negative
  // one takes the view past the edge, and ScrollExtent() then grows to include it.
  const TFlatRect f = ScrollExtent();
  const TFlatRect v = VisibleFlatExtent();
  if (IsEmptyModelRect(f)) return;
  TFlatRect r = v;
  if (Horizontal) {
    r.Xmin = f.Xmin + (f.Xmax - f.Xmin) * Position / kScrollRange;
    r.Xmax = r.Xmin + (v.Xmax - v.Xmin);
  } else {
    r.Ymax = f.Ymax - (f.Ymax - f.Ymin) * Position / kScrollRange;
    r.Ymin = r.Ymax - (v.Ymax - v.Ymin);
  }
  ZoomToRect(r, FScaleXY, Animated ? asNormal : asNone);
}

void TCustomContainer::PreviewScrollPosition(bool Horizontal, int32_t Position) {
  const TFlatRect f = ScrollExtent();
  const TFlatRect v = VisibleFlatExtent();
  if (IsEmptyModelRect(f) || IsEmptyModelRect(v)) return;
  const double vw = v.Xmax - v.Xmin;
  const double vh = v.Ymax - v.Ymin;
  if (vw <= 0 || vh <= 0) return;
  // A positive offset means that the view would move right or down, the same sense as in
  // TrackPan().
  TPoint offset{0, 0};
  // With a 200 pixel wide window showing 0 to 100 of 0 to 400, the middle of the range is 200
  // units away and gives an offset of 400 pixels. Just the picture is shifted; the view itself
  // does not change.
  const double p = double(Position) / kScrollRange;
  if (Horizontal)
    offset.X = int32_t(std::lround(width() * (f.Xmin - v.Xmin + p * (f.Xmax - f.Xmin)) / vw));
  else
    offset.Y = int32_t(std::lround(height() * (v.Ymax - f.Ymax + p * (f.Ymax - f.Ymin)) / vh));
  DrawContentShifted(GetContent(), offset, nullptr);
}

void TCustomContainer::ScrollMessage(int16_t ScrollCode, bool Horizontal, int16_t Pos) {
  // Page and position are those of the last UpdateScrollBars(), so steps are counted from where
  // the bars stood then.
  const int32_t page = Horizontal ? FScrollPage.X : FScrollPage.Y;
  const int32_t position = Horizontal ? FScrollPos.X : FScrollPos.Y;
  int32_t target = 0;
  bool animated = true;
  switch (ScrollCode) {
    case 0: target = position - page / 5; break;
    case 1: target = position + page / 5; break;
    case 2: target = position - page; break;
    case 3: target = position + page; break;
    case 4:
      target = Pos;
      // With tracking on, the preview has already brought the picture to its place, and an
      // animation would play the movement again.
      animated = !FScrollTracking;
      break;
    case 5:
      if (FScrollTracking) PreviewScrollPosition(Horizontal, Pos);
      // Leaves before ApplyScrollPosition(): dragging changes no view until the thumb is let go.
      return;
    case 6: target = 0; break;
    // The furthest position at which the thumb still lies wholly on the bar.
    case 7: target = kScrollRange - page; break;
    // Finer steps of a fiftieth of a page. The integer division gives 0 for a page below 50, so
    // the target is then the present position.
    case 126: target = position + page / 50; break;
    case 127: target = position - page / 50; break;
    default: return;
  }
  ApplyScrollPosition(Horizontal, target, animated);
}

// --- Mouse wheel

int32_t& TCustomContainer::WheelScrollLines() {
  // Returned by reference, so the number of lines can be changed from outside.
  static int32_t lines = 3;
  return lines;
}

bool TCustomContainer::MouseWheel(bool Down, Qt::KeyboardModifiers Shift, const TPoint& MousePos) {
  // Modes hear the pointer in screen coordinates, as all their callers give it.
  bool handled = false;
  const QPoint screen = mapToGlobal(QPoint(MousePos.X, MousePos.Y));
  ActiveModeMouseWheel(Shift, TPoint{screen.x(), screen.y()}, Down, handled);
  if (handled) return true;
  const bool shift = Shift.testFlag(Qt::ShiftModifier);
  const bool ctrl = Shift.testFlag(Qt::ControlModifier);
  const bool alt = Shift.testFlag(Qt::AltModifier);
  TPoint pos = MousePos;
  // At least 1, because the pan distance below divides by it.
  const int32_t lines = std::max(1, WheelScrollLines());
  if (!shift && !ctrl && !alt) {
    // Wheel down zooms out unless the setting swaps the direction. The zoom takes the small step
    // about the pointer.
    const bool zoomOut = Down != container_settings::kWheelDirectionSwap;
    if (zoomOut)
      ZoomOutCenter(&pos, asQuick, true);
    else
      ZoomInCenter(&pos, asQuick, true);
  } else if (shift && !ctrl && !alt) {
    const TFlatRect v = VisibleFlatExtent();
    // With 3 lines this is 40 / 3000, or 1/75, of the visible height: 4 units of 300. More lines
    // give a shorter distance.
    const double d = 120.0 / lines * (v.Ymax - v.Ymin) / 3000;
    PanToDistance(0, Down ? -d : d, nullptr, asQuick);
  } else if (shift && alt && !ctrl) {
    const TFlatRect v = VisibleFlatExtent();
    const double d = 120.0 / lines * (v.Xmax - v.Xmin) / 3000;
    // Wheel down moves the view to the right, as it moves down in the vertical case.
    PanToDistance(Down ? d : -d, 0, nullptr, asQuick);
  } else if (ctrl && !shift) {
    // Ctrl alone stretches vertically, Ctrl with Alt horizontally.
    ZoomXYCenter(Down, !alt, &pos, asQuick, true);
  }
  // Alt alone and Ctrl with Shift match no branch above; they change nothing but still count as
  // handled.
  return true;
}

bool TCustomContainer::DoMouseWheelDown(Qt::KeyboardModifiers Shift, const TPoint& MousePos) {
  return MouseWheel(true, Shift, MousePos);
}

bool TCustomContainer::DoMouseWheelUp(Qt::KeyboardModifiers Shift, const TPoint& MousePos) {
  return MouseWheel(false, Shift, MousePos);
}

bool TCustomContainer::MouseWheelUnderCursor(Qt::KeyboardModifiers Shift, int32_t WheelDelta, const TPoint& MousePos) {
  // Mouse events stay disabled during the zoom or pan; both ways out, normal and by exception,
  // must enable them again.
  DisableMouseEvents();
  bool result = false;
  try {
    // A delta of 0 counts as up here, unlike in wheelEvent(), which drops it beforehand.
    result = WheelDelta < 0 ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos);
  } catch (...) {
    EnableMouseEvents();
    throw;
  }
  EnableMouseEvents();
  return result;
}

void TCustomContainer::wheelEvent(QWheelEvent* Event) {
  // Some platforms turn the wheel with Alt into a horizontal one.
  const QPoint delta = Event->angleDelta();
  const int32_t d = delta.y() != 0 ? delta.y() : delta.x();
  if (d == 0) {
    // An ignored event goes on to the parent widget.
    Event->ignore();
    return;
  }
  const QPoint p = Event->position().toPoint();
  const TPoint pos{p.x(), p.y()};
  try {
    // Exceptions other than EAbort leave this handler; an aborted action just ends, and the event
    // still counts as accepted.
    if (d < 0)
      DoMouseWheelDown(Event->modifiers(), pos);
    else
      DoMouseWheelUp(Event->modifiers(), pos);
  } catch (const EAbort&) {
  }
  Event->accept();
}

// --- Interactive tools

// The state of one running drag loop; it lives on RunDragLoop's stack.
struct TCustomContainer::TDragLoop {
  QEventLoop Loop;
  // How the loop ended: the window was destroyed, the drag was cancelled by Esc or by a failing
  // callback, or the drag button was released. Once one of them is set, the event filter lets
  // later events pass.
  bool Destroyed = false;
  bool Cancelled = false;
  bool Released = false;
};

TCustomContainer::TDragLoopEnder::~TDragLoopEnder() {
  // Empty unless a drag is running. Being a member of the window, this object is destroyed with it
  // and so tells a running loop that the window is gone.
  if (!Loop) return;
  Loop->Destroyed = true;
  Loop->Loop.exit();
}

// Blocks until the drag ends and returns true only when DragButton was released. False with
// Destroyed set means that the window no longer exists, and the caller must not touch its members.
// An exception from OnMove ends the drag and is thrown again from here.
bool TCustomContainer::RunDragLoop(Qt::MouseButton DragButton, const std::function<void(const TPoint&)>& OnMove,
                                   bool& Destroyed) {
  Destroyed = false;
  // A drag inside a drag would share the window's picture.
  if (FDragLoopEnder.Loop) return false;
  TDragLoop loop;
  FDragLoopEnder.Loop = &loop;
  std::exception_ptr error;
  TFunctionEventFilter filter([&](QObject* Receiver, QEvent* Event) -> bool {
    // exit() takes effect once control is back in the loop, so events may still arrive here after
    // the end.
    if (loop.Destroyed || loop.Cancelled || loop.Released) return false;
    switch (Event->type()) {
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(Event);
        auto* widget = qobject_cast<QWidget*>(Receiver);
        // Keys are taken from the whole top-level window, since the focus may be on another of its
        // widgets. Keys for other windows pass.
        if (!widget || (widget != this && widget->window() != window())) return false;
        if (key->key() == Qt::Key_Escape) {
          loop.Cancelled = true;
          loop.Loop.exit();
        }
        // Other keys are swallowed too, so no shortcut can change the view in the middle of a
        // drag.
        return true;
      }
      case QEvent::MouseMove: {
        if (Receiver != this) return false;
        const QPoint p = static_cast<QMouseEvent*>(Event)->position().toPoint();
        try {
          OnMove(TPoint{p.x(), p.y()});
        } catch (...) {
          // Kept for later and not thrown through Qt's event delivery, which is not made for
          // exceptions.
          error = std::current_exception();
          loop.Cancelled = true;
          loop.Loop.exit();
        }
        return true;
      }
      case QEvent::MouseButtonRelease: {
        if (Receiver != this) return false;
        auto* mouse = static_cast<QMouseEvent*>(Event);
        if (mouse->button() == DragButton) {
          const QPoint p = mouse->position().toPoint();
          try {
            // The release is reported as one last move, so the caller's offset matches the place
            // where the button went up.
            OnMove(TPoint{p.x(), p.y()});
          } catch (...) {
            error = std::current_exception();
            loop.Cancelled = true;
          }
          if (!loop.Cancelled) loop.Released = true;
          loop.Loop.exit();
        }
        // Releases of other buttons are swallowed without ending the drag.
        return true;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
        // Further presses and wheel turns on the window are held back, as they could start another
        // tool or zoom.
        return Receiver == this;
      default:
        return false;
    }
  });
  qApp->installEventFilter(&filter);
  loop.Loop.exec();
  // The filter lives on this stack and refers to its locals, so it has to come off on each way
  // out, also when the window is gone.
  qApp->removeEventFilter(&filter);
  if (loop.Destroyed) {
    Destroyed = true;
    return false;
  }
  // Reached while the window still exists, since the pointer is one of its members. Left set, it
  // would refuse the next drag and point to a dead stack object.
  FDragLoopEnder.Loop = nullptr;
  if (error) std::rethrow_exception(error);
  return loop.Released;
}

void TCustomContainer::DrawMasterFrame() {
  if (!FMasterContainer || !GetContent()) return;
  const TFlatRect extent = FMasterContainer->VisibleFlatExtent();
  if (IsEmptyModelRect(extent)) return;
  // The master's visible area in this window's pixels. It is painted into the picture itself and
  // stays until the picture is drawn anew.
  const TRect r = nav_impl::FlatRectToDevice(extent, FViewOrigin, FViewScale, UsedScaleXY());
  // Comes before a painter is opened on the picture, as at the other places here that paint on it.
  ReleaseSurfaces(GetContent());
  QPainter painter(GetContent());
  QPen pen(ToQColor(nav_impl::kMasterFrameColor));
  pen.setWidth(2);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(nav_impl::ToQRect(r));
}

void TCustomContainer::TrackPan(bool ForceDragging, Qt::MouseButton DragButton) {
  // The button may have gone up before the tool started; a loop waiting for its release would then
  // hang on. A forced drag or one with another button starts regardless.
  if (!(QGuiApplication::mouseButtons() & Qt::LeftButton) && !ForceDragging && DragButton == Qt::LeftButton) return;
  nav_impl::TWindowCursor cursor(this, TContainerModePan::GetCursorStatic(nav_impl::kHeld, 0, 0));
  // A grab held by another widget is left alone, and just our own is released below.
  const bool grabbed = isVisible() && !QWidget::mouseGrabber();
  if (grabbed) grabMouse();
  if (FMasterContainer) DrawMasterFrame();
  if (GetContent()) {
    ReleaseSurfaces(GetContent());
    QPainter painter(GetContent());
    // Painted into the picture so that the track states move along with it during the drag.
    DrawTrackStates(&painter);
  }
  const TPoint start = FLastMouseDownPos;
  TPoint offset{0, 0};
  bool destroyed = false;
  bool released = false;
  try {
    released = RunDragLoop(
        DragButton,
        [&](const TPoint& Pointer) {
          // Start minus pointer: dragging to the left gives a positive X, because the view moves
          // right.
          offset = TPoint{start.X - Pointer.X, start.Y - Pointer.Y};
          DrawContentShifted(GetContent(), offset, nullptr);
        },
        destroyed);
  } catch (...) {
    if (!destroyed) {
      if (grabbed) releaseMouse();
      Invalidate();
    }
    throw;
  }
  // The window is gone, so the exception leaves before a member is touched.
  if (destroyed) throw EAbort();
  if (grabbed) releaseMouse();
  Invalidate();
  if (!released) {
    // Esc: the picture and the view stay as they were.
    RefreshContent(true, true);
    throw EAbort();
  }
  if (QImage* content = GetContent()) {
    // The picture moves with the view at once; the redraw fills the strip.
    QImage picture = *content;
    ReleaseSurfaces(content);
    QPainter painter(content);
    DrawContentShifted(&picture, offset, &painter);
  }
  // Has to run before the origin changes, so the history gets the view from before the drag.
  SaveCurrentView();
  const double scaleXY = UsedScaleXY();
  // Pixels become flat units: at scale 2 a drag of 40 pixels to the left moves the origin 20 to
  // the right. Y is subtracted because flat Y grows upwards, and its scale includes the stretch.
  FViewOrigin = TFlatPoint{FViewOrigin.X + offset.X / FViewScale, FViewOrigin.Y - offset.Y / (FViewScale * scaleXY)};
  if (!FTracking) ViewChanged();
  RefreshContent(true, true);
}

void TCustomContainer::TrackZoomIn() {
  // Tries a scale a thousandth larger. If the limit cuts it, the window cannot zoom in further and
  // the tool does not start.
  const double wanted = FViewScale * 1.001;
  if (std::abs(ValidScale(wanted) - wanted) > FViewScale * 1e-10) return;
  TFlatRect r;
  try {
    // Lives inside the try block, so the old cursor is back before the zoom runs.
    nav_impl::TWindowCursor cursor(this, TContainerModeZoomIn::GetCursorStatic(nav_impl::kHeld, 0, 0));
    r = TrackZoomRectangle(nullptr);
  } catch (const EPointTracked&) {
    // The tracking ended without a rectangle; a full step about the pressed point is taken in its
    // place.
    TPoint pointer = FLastMouseDownPos;
    try {
      ZoomInCenter(&pointer, asNormal, false);
    } catch (...) {
      Invalidate();
      throw;
    }
    return;
  }
  SetVisibleFlatExtent(r);
}

void TCustomContainer::TrackZoomOut() {
  // The same trial as in TrackZoomIn(), towards the smaller limit.
  const double wanted = FViewScale * 0.999;
  if (std::abs(ValidScale(wanted) - wanted) > FViewScale * 1e-10) return;
  TFlatRect r;
  try {
    nav_impl::TWindowCursor cursor(this, TContainerModeZoomOut::GetCursorStatic(nav_impl::kHeld, 0, 0));
    r = TrackZoomRectangle(nullptr);
  } catch (const EPointTracked&) {
    TPoint pointer = FLastMouseDownPos;
    try {
      ZoomOutCenter(&pointer, asNormal, false);
    } catch (...) {
      Invalidate();
      throw;
    }
    return;
  }
  if (FMasterContainer) DrawMasterFrame();
  const TFlatRect v = VisibleFlatExtent();
  // Both widths are divided by below, the second one through b.
  if (v.Xmax - v.Xmin <= 0 || r.Xmax - r.Xmin <= 0) return;
  // The whole view shrinks into the rectangle.
  const double b = (r.Xmax - r.Xmin) / (v.Xmax - v.Xmin);
  const double s = ValidScale(FViewScale * b);
  // The limit left the scale as wanted, so the origin can be worked out to match. With the view at
  // 0 to 200 and a rectangle from 100 to 150, b is 0.25 and the left edge goes to -400. The view
  // is then 800 wide, and the old left edge lies in its middle, where the rectangle began.
  if (std::abs(s - FViewScale * b) <= FViewScale * 1e-10) {
    const TFlatPoint origin{FViewOrigin.X - (r.Xmin - FViewOrigin.X) / b, FViewOrigin.Y - (r.Ymax - FViewOrigin.Y) / b};
    ZoomToView(s, UsedScaleXY(), origin, asNormal);
  } else {
    // The limit changed the scale, so the rectangle's place cannot be kept and the zoom is about
    // the centre.
    ZoomToScale(s, FScaleXY, asNormal);
  }
}

void TCustomContainer::Pan() {
  // The pan tool's cursor while the window waits for the press, even when
  // the pan mode is not the active one.
  const TCursor previous = FForceCursor;
  SetForceCursor(TContainerModePan::GetCursorStatic(TShiftState{}, 0, 0));
  try {
    TrackFlatPoint(nullptr);
    // Put back before the drag, which shows its own cursor with the button held.
    SetForceCursor(previous);
    // Forced, so the drag starts whatever the application reports about the left button at this
    // moment.
    TrackPan(true, Qt::LeftButton);
  } catch (...) {
    SetForceCursor(previous);
    throw;
  }
}

void TCustomContainer::MasterSelect() {
  if (!FMasterContainer) return;
  // The rectangle is drawn in this window and becomes the master's visible extent unchanged, so
  // both windows must use the same flat coordinates.
  const TFlatRect r = TrackZoomRect(FMasterContainer->width(), FMasterContainer->height(), nullptr);
  FMasterContainer->SetVisibleFlatExtent(r);
  Invalidate();
}

void TCustomContainer::MasterPan() {
  if (!FMasterContainer || !(QGuiApplication::mouseButtons() & Qt::LeftButton)) return;
  TCustomContainer* master = FMasterContainer;
  const TFlatRect extent = master->VisibleFlatExtent();
  if (IsEmptyModelRect(extent)) return;
  const TRect r = nav_impl::FlatRectToDevice(extent, FViewOrigin, FViewScale, UsedScaleXY());
  const int32_t rw = r.Right - r.Left;
  const int32_t rh = r.Bottom - r.Top;
  // The preview below divides by both sides of the frame, and a frame of no size could not be
  // dragged.
  if (rw <= 0 || rh <= 0) return;
  nav_impl::TWindowCursor cursor(this, nav_impl::kMasterPanningCursor);
  const bool grabbed = isVisible() && !QWidget::mouseGrabber();
  if (grabbed) grabMouse();
  // The drag pumps events, so the master may be closed meanwhile; each use below checks this
  // first.
  QPointer<TCustomContainer> masterAlive(master);
  // The dragged frame floats above the picture, which stays untouched.
  QPointer<QRubberBand> frame = new QRubberBand(QRubberBand::Rectangle, this);
  frame->setGeometry(nav_impl::ToQRect(r));
  frame->show();
  const TPoint start = FLastMouseDownPos;
  TPoint delta{0, 0};
  bool destroyed = false;
  bool released = false;
  try {
    released = RunDragLoop(
        Qt::LeftButton,
        [&](const TPoint& Pointer) {
          delta = TPoint{Pointer.X - start.X, Pointer.Y - start.Y};
          if (frame) frame->move(r.Left + delta.X, r.Top + delta.Y);
          // The master's picture moves against the frame, as it will.
          if (masterAlive) {
            // The frame stands for the master's whole window, so its movement is scaled up: with a
            // frame 100 wide and a master 800 wide, 10 pixels become 80. Rounding is downwards for
            // both directions of the drag.
            const TPoint shift{int32_t(std::floor(double(masterAlive->width()) * delta.X / rw)),
                               int32_t(std::floor(double(masterAlive->height()) * delta.Y / rh))};
            masterAlive->DrawContentShifted(masterAlive->GetContent(), shift, nullptr);
          }
        },
        destroyed);
  } catch (...) {
    // The pointer is empty when the window has already freed the frame as its child, and deleting
    // null does nothing.
    delete frame.data();
    if (!destroyed && grabbed) releaseMouse();
    throw;
  }
  delete frame.data();
  if (destroyed) throw EAbort();
  if (grabbed) releaseMouse();
  Invalidate();
  // Checked after this window has released the mouse and repainted, which it needs whether or not
  // the master still exists.
  if (!masterAlive) return;
  if (!released) {
    // Esc: the shifted preview in the master is dropped by painting it again from its unchanged
    // view.
    masterAlive->Invalidate();
    throw EAbort();
  }
  // The frame's top-left corner becomes the master's origin.
  const TFlatPoint corner = DeviceToFlat(TPoint{r.Left + delta.X, r.Top + delta.Y});
  // Without animation, because the preview already showed the movement.
  masterAlive->ZoomToView(masterAlive->ViewScale(), masterAlive->UsedScaleXY(), corner, asNone);
  masterAlive->Refresh();
}

// Gives the distance for a move by hand in model units: 10 pixels normally, 100 with Shift, 1 with
// Alt. Shift wins when both are held.
double TCustomContainer::ManualMoveOffset(Qt::KeyboardModifiers Shift) {
  double pixels = 10;
  if (Shift.testFlag(Qt::ShiftModifier))
    pixels = 100;
  else if (Shift.testFlag(Qt::AltModifier))
    pixels = 1;
  TCoordinateTransformator* t = CurrentTransformator(nullptr);
  // Without a transformator the pixels are divided by the view scale: 10 pixels at scale 2 give 5
  // units.
  if (t) return t->DistanceDeviceToModel(pixels);
  return pixels / FViewScale;
}

}  // namespace tavex
