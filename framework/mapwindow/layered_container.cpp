/*
 * Runs the layer side of the map window and the modal drag of its selection frame. Layer calls go
 * from the layered composition to its active page and that page's active layer, and any missing
 * link ends them quietly. The button watcher keeps the left-button state that a drag needs in
 * order to start. TrackSelectionFrame then puts its loop state on its own stack, publishes it
 * through FFrameLoop and spins a nested event loop while an application-wide filter turns mouse
 * and key events into steps. The destructor marks that state, so a drag whose window has gone
 * unwinds without using it.
 */
#include "framework/mapwindow/layered_container.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QWidget>
#include <array>
#include <exception>

#include "core/geometry/rects.h"
#include "framework/compositions/composition_page.h"
#include "framework/compositions/layered_composition.h"
#include "framework/coordinates/paint_transformators.h"
#include "framework/mapwindow/event_filter.h"
#include "framework/figures/adjust_points_draw.h"
#include "platform/system/exception.h"

namespace tavex {

// Keeps the window's left-button state from the window's own events, which
// reach it before the window's handlers (and before its modes).
class TLayeredContainer::TButtonWatcher : public QObject {
 public:
  explicit TButtonWatcher(TLayeredContainer* AOwner) : QObject(AOwner), FOwner(AOwner) {}
  bool eventFilter(QObject* Receiver, QEvent* Event) override {
    if (Receiver != FOwner) return false;
    switch (Event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease:
        // buttons() holds what is still down after the event, so releasing the right button while
        // the left is held keeps the flag true, and releasing the left clears it.
        FOwner->FLeftButtonDown = (static_cast<QMouseEvent*>(Event)->buttons() & Qt::LeftButton) != 0;
        break;
      // Once the window is hidden or loses focus, the release may never arrive here; a flag left
      // true would let a later call start a drag with no button held.
      case QEvent::Hide:
      case QEvent::FocusOut:
        FOwner->FLeftButtonDown = false;
        break;
      default:
        break;
    }
    // The watcher only observes: a true here would keep the event from the window's own handlers.
    return false;
  }

 private:
  TLayeredContainer* FOwner;
};

// The feedback of a selection-frame drag, a child over the whole window: the
// drag's drawing layer, then the dotted frame inverting what lies beneath
// (the moving frame of the system's XOR drawing; Qt repaints what it leaves).
class TLayeredContainer::TFrameFeedback : public QWidget {
 public:
  // The figure layer takes the parent's size once, at the start of the drag. Being transparent for
  // mouse events, the child leaves them to the window, which the drag's filter expects as
  // receiver; without a system background the map stays visible beneath. A child made after its
  // parent was shown stays hidden until show().
  explicit TFrameFeedback(QWidget* AParent)
      : QWidget(AParent), FFigures(AParent->size(), QImage::Format_ARGB32_Premultiplied) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(AParent->rect());
    FFigures.fill(Qt::transparent);
    show();
  }
  // The layer is cleared only in the constructor, so what a callback paints in one step is still
  // there in the next until a callback paints over it.
  QImage& Figures() { return FFigures; }
  const std::vector<TPoint>& Frame() const { return FFrame; }
  // False when the corners did not move (nothing is redrawn then).
  bool SetFrame(const std::vector<TPoint>& Corners) {
    if (Corners == FFrame) return false;
    FFrame = Corners;
    return true;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), FFigures);
    if (FFrame.size() < 2) return;
    QPolygon polygon;
    for (const TPoint& p : FFrame) polygon << QPoint(p.X, p.Y);
    QPen pen(Qt::black, 1, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // With a black pen this operation inverts the destination: NOT 0 is all ones, and XOR with
    // ones flips each pixel. The dots therefore show on light and dark content alike, and the
    // figures must be drawn first to be inverted too.
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.drawPolygon(polygon);
  }

 private:
  QImage FFigures;
  std::vector<TPoint> FFrame;
};

// The state of one running drag; it lives on TrackSelectionFrame's stack.
struct TLayeredContainer::TFrameLoop {
  QEventLoop Loop;
  // Set by the window's destructor; from then on only this structure may be read, not the window.
  bool Destroyed = false;
  bool Cancelled = false;
  bool Released = false;
  TPoint LastPos{0, 0};
  bool LastCtrl = false;
  // An EAbort thrown in a step, held here until the nested loop has returned. It stays empty when
  // Escape cancels the drag.
  std::exception_ptr Error;
  // A guarded pointer, as the widget is the window's child and can be deleted while the drag still
  // runs.
  QPointer<TFrameFeedback> Feedback;
};

const QString& TLayeredContainer::ProportionalStretchHint() {
  static const QString text = QStringLiteral("Используйте клавишу $i1Ctrl$iw для пропорционального растяжения");
  return text;
}

TLayeredContainer::TLayeredContainer(QWidget* AParent) : TCustomContainer(AParent) {
  FButtonWatcher = new TButtonWatcher(this);
  installEventFilter(FButtonWatcher);
}

TLayeredContainer::~TLayeredContainer() {
  // QWidget's own destructor still sends Hide and FocusOut, when this part of
  // the window is gone: the watcher must not see them.
  removeEventFilter(FButtonWatcher);
  // A drag still running returns without touching the window again.
  if (FFrameLoop) {
    // The order matters: the flag is set before the loop is told to exit, so TrackSelectionFrame
    // finds it as soon as exec() returns.
    FFrameLoop->Destroyed = true;
    FFrameLoop->Loop.exit();
    FFrameLoop = nullptr;
  }
}

// --- The current layer

TLayeredComposition* TLayeredContainer::LayeredComposition() const {
  return dynamic_cast<TLayeredComposition*>(Composition());
}

TCompositionLayer* TLayeredContainer::CurrentLayer() const {
  TLayeredComposition* composition = LayeredComposition();
  if (!composition) return nullptr;
  TCompositionPage* page = composition->ActivePage();
  return page ? page->ActiveLayer() : nullptr;
}

void TLayeredContainer::SetCurrentLayer(TCompositionLayer* Value) {
  TLayeredComposition* composition = LayeredComposition();
  if (!composition) return;
  TCompositionPage* page = composition->ActivePage();
  if (!page) return;
  TCompositionLayer* old = page->ActiveLayer();
  if (old == Value) return;
  page->SetActiveLayer(Value);
  // The page refuses a layer of another page: then nothing changed.
  if (page->ActiveLayer() == old) return;
  // The handler runs after the switch and gets the layer the page really holds, not the requested
  // value.
  if (OnLayerSelected) OnLayerSelected(this, old, page->ActiveLayer());
  UpdateBlockExtent();
  Invalidate();
}

TObject* TLayeredContainer::GetActiveLayer() { return CurrentLayer(); }

// A layer image set through SetLayerContent takes the place of the base window's content; setting
// null brings the base content back.
QImage* TLayeredContainer::GetContent() {
  return FLayerContent ? FLayerContent.get() : TCustomContainer::GetContent();
}

TUndoManager* TLayeredContainer::GetCurrentUndoManager() {
  TCompositionLayer* layer = CurrentLayer();
  return layer ? layer->GetUndoManager() : nullptr;
}

void TLayeredContainer::CurrentLayerDataChanged() { RefreshContent(true, true); }

bool TLayeredContainer::IsVisibleCurrentLayer() {
  TCompositionLayer* layer = CurrentLayer();
  return layer && layer->CanShow(CurrentTransformator(nullptr));
}

void TLayeredContainer::RefreshLegends(TRefreshLegendsMode RefreshMode, TObject* Param, int32_t RendererTagEx) {
  if (OnRefreshLegend) OnRefreshLegend(this, RefreshMode, Param, RendererTagEx);
}

void TLayeredContainer::ZoomToSelectedLayers() {
  TLayeredComposition* composition = LayeredComposition();
  if (!composition) return;
  TCompositionPage* page = composition->ActivePage();
  if (!page) return;
  TFlatRect r = page->SelectedLayersExtent();
  if (IsEmptyModelRect(r)) return;
  // Adds a margin of 5% of the extent on each side: an extent 200 wide from 100 to 300 becomes 90
  // to 310. Both margins are computed before the edges move, so the second edge does not use an
  // already widened size.
  const double dx = (r.Xmax - r.Xmin) * 0.05, dy = (r.Ymax - r.Ymin) * 0.05;
  r.Xmin -= dx;
  r.Xmax += dx;
  r.Ymin -= dy;
  r.Ymax += dy;
  ZoomToRect(r, ScaleXY(), asNormal);
}

void TLayeredContainer::SetLayerContent(std::unique_ptr<QImage> Value) {
  // The previous image is freed here, so a pointer taken earlier from GetContent must not be kept
  // across this call.
  FLayerContent = std::move(Value);
  Invalidate();
}

// --- The selection frame

void TLayeredContainer::DrawSelectionFrame(QPainter* Canvas, bool ShowFrame, const TFlatRect* FlatRect,
                                           const std::vector<bool>* Selected, const TAdjustPointDynArray* Points) {
  if (!Canvas) return;
  TCoordinateTransformator* transformator = CurrentTransformator(nullptr);
  if (!transformator) return;
  DrawAdjustPoints(*Canvas, *transformator, ShowFrame, true, false, FlatRect, Selected, Points);
}

// Returns a copy of the corners now shown, or an empty vector when no drag is running.
std::vector<TPoint> TLayeredContainer::SelectionFeedbackFrame() const {
  if (!FFrameLoop || !FFrameLoop->Feedback) return {};
  return FFrameLoop->Feedback->Frame();
}

namespace layered_container_impl {

// The frame of a drag step: the corners of the device rectangle carried
// through the transformation in flat coordinates, pushed outward by 2 and
// 3 pixels as the frame is drawn around the figures, not on them.
std::vector<TPoint> FeedbackCorners(const TCoordinateTransformator& View, const TRect& DeviceRect,
                                    const TFrameTransform& Transform) {
  const std::array<TPoint, 4> corners{TPoint{DeviceRect.Left, DeviceRect.Top}, TPoint{DeviceRect.Right, DeviceRect.Top},
                                      TPoint{DeviceRect.Right, DeviceRect.Bottom},
                                      TPoint{DeviceRect.Left, DeviceRect.Bottom}};
  // Indexed like the corners above, clockwise from the top left. With an unchanged transformation,
  // a device rectangle 10,10 to 50,30 gives 8,8; 53,8; 53,33; 8,33. The offsets are in screen axes
  // and do not turn with the frame.
  static constexpr int32_t kOutX[4] = {-2, 3, 3, -2};
  static constexpr int32_t kOutY[4] = {-2, -2, 3, 3};
  std::vector<TPoint> result;
  result.reserve(4);
  for (size_t i = 0; i < 4; ++i) {
    const TPoint p = View.PointFlatToDevice(Transform.Apply(View.PointDeviceToFlat(corners[i])));
    result.push_back(TPoint{p.X + kOutX[i], p.Y + kOutY[i]});
  }
  return result;
}

}  // namespace layered_container_impl

bool TLayeredContainer::TrackBlockTransform(int32_t X, int32_t Y, TFlatRect& Rect, bool ProportionalFlag,
                                            const TSelectionFrameTrackEvent& OnTrack, void* TrackData,
                                            uint8_t& Kind, TFrameTransform& Transform) {
  // The outputs are made neutral before any test, so a refused start leaves no values from an
  // earlier drag.
  Kind = 0;
  Transform = TFrameTransform();
  if (IsEmptyModelRect(Rect)) return false;
  const TPaintFlatTransformator view(ViewOrigin(), ViewScale(), UsedScaleXY(), SizeFactor(), muUnknown);
  // A negative result means that no grip lies under the pointer, so a press elsewhere in the frame
  // starts nothing; the call below also passes false for AllowMove.
  if (SelectionFrameGripAt(view.RectFlatToDevice(Rect), TPoint{X, Y}) < 0) return false;
  return TrackSelectionFrame(X, Y, Rect, ProportionalFlag, false, Transform, OnTrack, TrackData, Kind);
}

// Blocks in a nested event loop until the drag ends. True means that Kind and Transform hold the
// result; false means that the drag did not start or its end was not accepted. Escape, an EAbort
// from the callback and the window's destruction all leave by exception, so callers must be ready
// for that.
bool TLayeredContainer::TrackSelectionFrame(int32_t X, int32_t Y, TFlatRect& Rect, bool ProportionalFlag,
                                            bool AllowMove, TFrameTransform& Transform,
                                            const TSelectionFrameTrackEvent& OnTrack, void* TrackData,
                                            uint8_t& Kind) {
  namespace impl = layered_container_impl;
  Kind = 0;
  Transform = TFrameTransform();
  // FFrameLoop also bars a second drag from inside the first, for example from a callback, which
  // would overwrite the pointer to the running state.
  if (!FLeftButtonDown || FFrameLoop || IsEmptyModelRect(Rect)) return false;
  // A view of its own: nothing the callbacks do to the window's shared
  // transformators can move the frame under the drag.
  const TPaintFlatTransformator view(ViewOrigin(), ViewScale(), UsedScaleXY(), SizeFactor(), muUnknown);
  const TPoint start{X, Y};
  TSelectionFrameTrack track(view, Rect, start, ProportionalFlag, AllowMove);
  if (track.Kind() == 0) return false;
  Kind = track.Kind();
  // Taken once: each step transforms this starting rectangle, not the previous frame, so pixel
  // rounding does not add up over the drag.
  const TRect deviceRect = view.RectFlatToDevice(Rect);

  StatusMessage(Kind == 1 ? ProportionalStretchHint() : QString());
  TFrameLoop loop;
  loop.LastPos = start;
  loop.LastCtrl = (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
  loop.Feedback = new TFrameFeedback(this);
  loop.Feedback->SetFrame(impl::FeedbackCorners(view, deviceRect, TFrameTransform()));
  loop.Feedback->update();
  FFrameLoop = &loop;

  // One step: the transformation for the cursor, the callback around the
  // frame's move. A step that fails is skipped.
  auto step = [&](const TPoint& P, bool Ctrl) {
    loop.LastPos = P;
    loop.LastCtrl = Ctrl;
    try {
      const TFrameTransform t = track.Track(P, Ctrl);
      TFrameFeedback* feedback = loop.Feedback;
      if (!feedback) return;
      {
        QPainter canvas(&feedback->Figures());
        // The callback runs twice a step, with 0 before the frame moves and 1 after. Each call has
        // its own painter, closed by its block before the image is used again.
        if (OnTrack) OnTrack(TrackData, 0, &canvas, t);
      }
      // The callback may have closed the window or deleted the feedback, so both are tested before
      // going on.
      if (loop.Destroyed || !loop.Feedback) return;
      feedback->SetFrame(impl::FeedbackCorners(view, deviceRect, t));
      {
        QPainter canvas(&feedback->Figures());
        if (OnTrack) OnTrack(TrackData, 1, &canvas, t);
      }
      if (loop.Feedback) loop.Feedback->update();
    } catch (const EAbort&) {
      // The exception is stored rather than passed through Qt's event dispatch, and is rethrown
      // after exec() has returned. The first one is kept.
      if (!loop.Error) loop.Error = std::current_exception();
      loop.Cancelled = true;
      loop.Loop.exit();
    } catch (...) {
    }
  };

  TFunctionEventFilter filter([&](QObject* Receiver, QEvent* Event) -> bool {
    // Must come first: events can still arrive between the end of the drag and the filter's
    // removal, and after destruction the window must not be used by the tests below.
    if (loop.Destroyed || loop.Cancelled || loop.Released) return false;
    switch (Event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        auto* widget = qobject_cast<QWidget*>(Receiver);
        // The filter sees the whole application: keys for other top-level windows and for objects
        // that are not widgets pass through.
        if (!widget || (widget != this && widget->window() != window())) return false;
        auto* key = static_cast<QKeyEvent*>(Event);
        if (Event->type() == QEvent::KeyPress && key->key() == Qt::Key_Escape) {
          loop.Cancelled = true;
          loop.Loop.exit();
          return true;
        }
        // The modifiers a key event carries are those from before the key:
        // Ctrl itself counts as pressed on its press, released on its release.
        bool ctrl = (key->modifiers() & Qt::ControlModifier) != 0;
        if (key->key() == Qt::Key_Control) ctrl = Event->type() == QEvent::KeyPress;
        // Repeats the last position with the new Ctrl state, so the frame reacts to the key
        // without a mouse move.
        step(loop.LastPos, ctrl);
        return true;
      }
      case QEvent::MouseMove: {
        // Positions are relative to the receiver, so only the window's own moves are in the
        // coordinates the track expects.
        if (Receiver != this) return false;
        auto* mouse = static_cast<QMouseEvent*>(Event);
        const QPoint p = mouse->position().toPoint();
        step(TPoint{p.x(), p.y()}, (mouse->modifiers() & Qt::ControlModifier) != 0);
        return true;
      }
      case QEvent::MouseButtonRelease: {
        if (Receiver != this) return false;
        auto* mouse = static_cast<QMouseEvent*>(Event);
        // Releasing another button is swallowed and the drag goes on.
        if (mouse->button() != Qt::LeftButton) return true;
        const QPoint p = mouse->position().toPoint();
        loop.LastPos = TPoint{p.x(), p.y()};
        loop.LastCtrl = (mouse->modifiers() & Qt::ControlModifier) != 0;
        // The application's filter runs before the window's and consumes this release, so the
        // button watcher never sees it; without this line the flag would stay true.
        FLeftButtonDown = false;
        loop.Released = true;
        loop.Loop.exit();
        return true;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
        // Presses and wheel turns on the window are swallowed, so they cannot start a mode or zoom
        // during the drag.
        return Receiver == this;
      default:
        return false;
    }
  });
  qApp->installEventFilter(&filter);
  loop.Loop.exec();
  qApp->removeEventFilter(&filter);

  // The window went while the drag ran: nothing of it may be touched.
  if (loop.Destroyed) throw EAbort();
  // Cleared before the feedback is deleted and on each path below, since the structure it points
  // to dies with this call.
  FFrameLoop = nullptr;
  delete loop.Feedback.data();
  StatusMessage(QString());

  if (loop.Cancelled) {
    Kind = 0;
    Transform = TFrameTransform();
    RefreshContent(true, true);
    // A callback's own exception goes on to the caller; a cancel by Escape has none stored and
    // ends in a plain EAbort.
    if (loop.Error) std::rethrow_exception(loop.Error);
    throw EAbort();
  }
  bool result = false;
  try {
    // Finish decides on the position and Ctrl state of the release, which were recorded without a
    // step of their own. An exception here counts as a refusal.
    result = track.Finish(loop.LastPos, loop.LastCtrl);
  } catch (...) {
    result = false;
  }
  if (result) {
    Transform = track.Transform();
    RefreshContent(true, true);
  } else {
    Kind = 0;
    Transform = TFrameTransform();
    Invalidate();
  }
  return result;
}

}  // namespace tavex
