// Two short animations that show the user where something is on the map:
// flashing points (optionally joined by lines) and highlighting one point
// with a circle that shrinks onto it. Both invert what they draw, so the
// picture comes back as it was, and both give way to the user's input.
// Qt paints a window only in its paint event, so an inverting drawing is
// kept in the window's list of screen inversions while it is "on" and each
// paint inverts it over the picture again.

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>
#include <utility>

#include "controls/kit/kit.h"
#include "core/colours/colours.h"
#include "framework/compositions/composition_layer.h"
#include "framework/coordinates/device_view.h"
#include "framework/coordinates/fill_bands.h"
#include "framework/mapwindow/container.h"
#include "framework/mapwindow/container_surfaces.h"
#include "framework/coordinates/stroke_runs.h"

namespace tavex {

namespace container_flash_impl {

// The user's input that ends a flash: a key, the wheel or a mouse button.
bool IsFlashBreakingInput(const QEvent* Event) {
  switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::Wheel:
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      const Qt::MouseButton button = static_cast<const QMouseEvent*>(Event)->button();
      return button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton;
    }
    default:
      return false;
  }
}

bool IsInput(const QEvent* Event) {
  switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      return true;
    default:
      return false;
  }
}

// Takes the breaking input off the application while a flash waits, and
// hands it back (posted, in order) when the wait is over, so the input is
// handled once the flash has ended, as if it had waited in the queue.
class TInputCatcher : public QObject {
 public:
  explicit TInputCatcher(QEventLoop* ALoop) : FLoop(ALoop) { qApp->installEventFilter(this); }
  ~TInputCatcher() override {
    qApp->removeEventFilter(this);
    for (auto& [receiver, event] : FCaught)
      if (receiver) QCoreApplication::postEvent(receiver, event.release());
  }
  bool Caught() const { return !FCaught.empty(); }

 protected:
  bool eventFilter(QObject* Receiver, QEvent* Event) override {
    // Once the user has cut in, the rest of the input waits too, so a
    // button's release never overtakes its press.
    if (FCaught.empty() ? !IsFlashBreakingInput(Event) : !IsInput(Event)) return false;
    FCaught.emplace_back(QPointer<QObject>(Receiver), std::unique_ptr<QEvent>(Event->clone()));
    if (FLoop) FLoop->quit();
    return true;
  }

 private:
  QEventLoop* FLoop;
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> FCaught;
};

// Waits Milliseconds with the application running. True when the user's
// input ended the wait early. Watched (when given) going away ends the
// wait too and sets WatchedGone. The wait is a kit timer, so tests drive
// the flashes on the kit's manual clock.
bool WaitForInput(uint32_t Milliseconds, QObject* Watched, bool* WatchedGone) {
  if (WatchedGone) *WatchedGone = false;
  if (!qApp) return false;
  QEventLoop loop;
  QPointer<QObject> watched(Watched);
  TKitTimer timer;
  timer.OnTimer = [&timer, &loop] {
    timer.SetEnabled(false);
    loop.quit();
  };
  QMetaObject::Connection gone;
  if (Watched) gone = QObject::connect(Watched, &QObject::destroyed, &loop, &QEventLoop::quit);
  bool interrupted = false;
  {
    TInputCatcher catcher(&loop);
    timer.SetInterval(int32_t(std::min<uint32_t>(Milliseconds, 0x7FFFFFFF)));
    timer.SetEnabled(Milliseconds > 0);
    if (Milliseconds > 0) loop.exec();
    interrupted = catcher.Caught();
  }
  if (Watched && !watched) {
    if (WatchedGone) *WatchedGone = true;
  } else if (gone) {
    QObject::disconnect(gone);
  }
  return interrupted;
}

// The rings of one point: five filled ellipses one inside the other, which
// the inverting mode turns into rings.
void DrawPointRings(QPainter* Canvas, const TPoint& P) {
  static const int32_t kRadii[] = {9, 7, 5, 3, 2};
  for (const int32_t r : kRadii) Canvas->drawEllipse(QRect(P.X - r, P.Y - r, 2 * r + 1, 2 * r + 1));
}

QPoint ToQPoint(const TPoint& P) { return QPoint(P.X, P.Y); }

// Whether a flashed segment touches Near, the view widened by its pen; an
// empty Near (the view unknown) shows everything. A segment off the device
// draws nothing, so a flash of many reaching far beyond the view costs its
// part in view.
bool SegmentShows(const QRectF& Near, const QPoint& A, const QPoint& B) {
  if (Near.isEmpty()) return true;
  if (std::max(A.x(), B.x()) < Near.left() || std::min(A.x(), B.x()) > Near.right() ||
      std::max(A.y(), B.y()) < Near.top() || std::min(A.y(), B.y()) > Near.bottom())
    return false;
  double t0, t1;
  return SegmentInRect(QPointF(A), QPointF(B), Near, t0, t1);
}

QRectF Widened(const QRectF& View, double Reach) {
  return View.isEmpty() ? View : View.adjusted(-Reach, -Reach, Reach, Reach);
}

// Through the layer's steps; a window without a transformator has none.
TPoint ModelToDevice(TCustomContainer* Window, const TModelPoint& P, void* Layer) {
  if (TCoordinateTransformator* t = Window->CurrentTransformator(static_cast<TCompositionLayer*>(Layer)))
    return t->PointModelToDevice(P);
  return Window->FlatToDevice(TFlatPoint{P.X, P.Y});
}

// The surface a flash draw procedure of the property model is handed: it
// draws on the flash's canvas with the flash's pen.
class TFlashCanvasSurface : public IFlashSurface {
 public:
  explicit TFlashCanvasSurface(QPainter* ACanvas) : FCanvas(ACanvas) {}
  void Polyline(const QList<TPoint>& Points) override {
    if (Points.size() < 2) return;
    QPolygon polygon;
    for (const TPoint& p : Points) polygon << ToQPoint(p);
    StrokePolylineInRuns(*FCanvas, polygon.constData(), int(polygon.size()), false);
  }

 private:
  QPainter* FCanvas;
};

}  // namespace container_flash_impl

namespace flash_impl = container_flash_impl;

bool TCustomContainer::SleepWhileFlash(uint32_t SleepTime) { return !flash_impl::WaitForInput(SleepTime, nullptr, nullptr); }

void TCustomContainer::ToggleScreenInversion(uint64_t Id, const std::function<void(QPainter* Canvas)>& Drawing) {
  const auto found = std::find_if(FScreenInversions.begin(), FScreenInversions.end(),
                                  [Id](const TScreenInversion& I) { return I.Id == Id; });
  if (found != FScreenInversions.end())
    FScreenInversions.erase(found);
  else
    FScreenInversions.push_back(TScreenInversion{Id, Drawing});
  if (isVisible()) QWidget::repaint();
}

// --- Flashing

void TCustomContainer::FlashDevicePoints(const std::vector<TPoint>& Points, uint8_t ConnectMode, void* Data,
                                         const TFlashCallback& Callback, bool SkipDuplicates) {
  // A repeated point is shown at its last place in the list, found from the
  // end with a set of those seen, not by a search of the rest for each.
  std::vector<bool> repeated(SkipDuplicates ? Points.size() : 0);
  if (SkipDuplicates) {
    std::unordered_set<uint64_t> seen;
    seen.reserve(Points.size());
    for (size_t i = Points.size(); i-- > 0;)
      repeated[i] = !seen.insert(uint64_t(uint32_t(Points[i].X)) << 32 | uint32_t(Points[i].Y)).second;
  }
  std::vector<TPoint> shown;
  shown.reserve(Points.size());
  for (size_t i = 0; i < Points.size(); ++i)
    if (!SkipDuplicates || !repeated[i]) shown.push_back(Points[i]);
  const QColor colour = ToQColor(container_settings::kFlashColor);
  QPolygon polygon;
  polygon.reserve(qsizetype(Points.size()));
  for (const TPoint& p : Points) polygon << flash_impl::ToQPoint(p);
  // One pass: the rings, the lines of ConnectMode, then the caller's drawing.
  auto drawing = [polygon, shown, ConnectMode, Data, Callback, colour](QPainter* Canvas) {
    Canvas->setRenderHint(QPainter::Antialiasing, false);
    Canvas->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    Canvas->setBrush(colour);
    Canvas->setPen(Qt::NoPen);
    // Rings and segments off the device are left out; those on it are drawn
    // each alone, as the inverting pen must invert twice where two overlap.
    const QRectF device = DeviceInPainter(*Canvas);
    const QRectF ringsNear = flash_impl::Widened(device, 10), linesNear = flash_impl::Widened(device, 3);
    for (const TPoint& p : shown)
      if (flash_impl::SegmentShows(ringsNear, flash_impl::ToQPoint(p), flash_impl::ToQPoint(p)))
        flash_impl::DrawPointRings(Canvas, p);
    Canvas->setBrush(Qt::NoBrush);
    Canvas->setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (ConnectMode) {
      case 1:
        for (qsizetype i = 0; i + 1 < polygon.size(); i += 2)
          if (flash_impl::SegmentShows(linesNear, polygon[i], polygon[i + 1])) Canvas->drawLine(polygon[i], polygon[i + 1]);
        break;
      case 2:
        if (polygon.size() >= 2) StrokePolylineInRuns(*Canvas, polygon.constData(), int(polygon.size()), false);
        break;
      case 3:
        if (polygon.size() >= 2) DrawPolygonInParts(*Canvas, polygon.constData(), int(polygon.size()));
        break;
      default:
        break;
    }
    if (Callback) Callback(Canvas, Data);
  };

  const uint64_t id = FNextInversionId++;
  QPointer<TCustomContainer> self(this);
  bool interrupted = false;
  int32_t passes = 4;
  for (int32_t pass = 0; pass < passes; ++pass) {
    ToggleScreenInversion(id, drawing);
    if (pass >= 3) break;
    if (!interrupted) {
      bool gone = false;
      interrupted = flash_impl::WaitForInput(2 * container_settings::kFlashPauses[pass], this, &gone);
      // The window went while the flash waited: nothing of it is left to touch.
      if (gone || !self) return;
      // Cut short early, the flash ends after its second pass.
      if (interrupted && pass <= 1) passes = 2;
    }
  }
}

void TCustomContainer::FlashFlatPoints(const std::vector<TFlatPoint>& Points, uint8_t ConnectMode, void* Data,
                                       const TFlashCallback& Callback, bool SkipDuplicates) {
  std::vector<TPoint> device;
  device.reserve(Points.size());
  for (const TFlatPoint& p : Points) device.push_back(FlatToDevice(p));
  FlashDevicePoints(device, ConnectMode, Data, Callback, SkipDuplicates);
}

void TCustomContainer::FlashModelPoints(const std::vector<TModelPoint>& Points, uint8_t ConnectMode, void* Data,
                                        const TFlashCallback& Callback, bool SkipDuplicates, void* Layer) {
  std::vector<TPoint> device;
  device.reserve(Points.size());
  for (const TModelPoint& p : Points) device.push_back(flash_impl::ModelToDevice(this, p, Layer));
  FlashDevicePoints(device, ConnectMode, Data, Callback, SkipDuplicates);
}

// --- Highlighting

void TCustomContainer::HighlightDevicePoint(TPoint& Point) {
  QPointer<TCustomContainer> self(this);
  TFlatPoint flat = DeviceToFlat(Point);
  CheckPointInView(flat, asNone);
  Point = FlatToDevice(flat);
  UpdateContentAll();
  if (!self) return;

  const int32_t w = width();
  const int32_t h = height();
  double farthest = 0;
  for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
    farthest = std::max(farthest, std::hypot(double(Point.X - corner.x()), double(Point.Y - corner.y())));
  const int32_t radius = int32_t(std::lround(farthest));
  if (radius <= 1) return;

  const TPoint centre = Point;
  auto circle = [centre](int32_t R) {
    return [centre, R](QPainter* Canvas) {
      Canvas->setRenderHint(QPainter::Antialiasing, false);
      Canvas->setCompositionMode(QPainter::RasterOp_NotDestination);
      Canvas->setPen(QPen(Qt::black, 3, Qt::SolidLine));
      Canvas->setBrush(Qt::NoBrush);
      Canvas->drawEllipse(QPoint(centre.X, centre.Y), R, R);
    };
  };
  const uint64_t id = FNextInversionId++;
  int32_t drawn = 0;  // radius of the circle on the screen, 0 for none
  const int64_t start = KitClockMs();
  bool interrupted = false;
  for (;;) {
    const int64_t elapsed = KitClockMs() - start;
    if (elapsed >= qint64(container_settings::kHighlightTime)) break;
    const double remaining = double(container_settings::kHighlightTime - elapsed) / container_settings::kHighlightTime;
    const int32_t r = int32_t(std::lround(radius * remaining * remaining * remaining));
    if (r != drawn) {
      if (drawn >= 1) ToggleScreenInversion(id, circle(drawn));
      drawn = r;
      if (drawn >= 1) ToggleScreenInversion(id, circle(drawn));
    }
    bool gone = false;
    interrupted = flash_impl::WaitForInput(10, this, &gone);
    if (gone || !self) return;
    if (interrupted) break;
  }
  if (drawn >= 1) ToggleScreenInversion(id, circle(drawn));
  // The user has moved on: the flash would only be cut short at once.
  if (interrupted) return;
  FlashDevicePoints({Point}, 0, nullptr, nullptr, false);
}

void TCustomContainer::HighlightFlatPoint(TFlatPoint& Point) {
  TPoint device = FlatToDevice(Point);
  HighlightDevicePoint(device);
}

void TCustomContainer::HighlightModelPoint(TModelPoint& Point, void* Layer) {
  TPoint device = flash_impl::ModelToDevice(this, Point, Layer);
  HighlightDevicePoint(device);
}

// --- The property model's container

void TCustomContainer::FlashModelPoint(const TModelPoint& Point, void* Reserved) {
  TModelPoint point = Point;
  HighlightModelPoint(point, Reserved);
}

void TCustomContainer::FlashModelPoints(const QList<TModelPoint>& Points, TFlashPointsMode Mode, void* DrawData,
                                        const TFlashDrawProc& DrawProc, bool Option, int32_t Reserved) {
  (void)Reserved;
  TFlashCallback callback;
  if (DrawProc)
    callback = [DrawProc](QPainter* Canvas, void* Data) {
      flash_impl::TFlashCanvasSurface surface(Canvas);
      DrawProc(surface, Data);
    };
  FlashModelPoints(std::vector<TModelPoint>(Points.begin(), Points.end()), uint8_t(Mode), DrawData, callback, Option,
                   nullptr);
}

}  // namespace tavex
