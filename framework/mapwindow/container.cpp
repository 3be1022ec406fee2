/*
 * Keeps the map window's view, settings and attached objects, and passes its notifications on. A
 * typical setter returns early on an unchanged value, stores the new one and calls RefreshContent
 * for the whole image; changes of scale, origin or stretch then run ViewChanged, which tells the
 * scale event, the pointer logic and the active mode. Drawing and paint notifications go to the
 * active mode first, then to the published event where there is one, then to the attached
 * handlers. The window owns its content image, cache, transformators and attached handlers, but
 * not the composition, with which it keeps a two-way link that either side may end.
 */
#include "framework/mapwindow/container.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QFrame>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "core/colours/colours.h"
#include "core/geometry/rects.h"
#include "framework/mapwindow/container_surfaces.h"
#include "framework/mapwindow/refresher.h"
#include "framework/coordinates/paint_transformators.h"

namespace tavex {

// Made on first use, so it exists whenever the first window is constructed. The constructor and
// destructor edit it through this reference without a lock.
std::vector<TCustomContainer*>& ContainerList() {
  static std::vector<TCustomContainer*> list;
  return list;
}

namespace container_settings {

bool& ZoomAnimationWhileDrawing() {
  static bool value = false;
  return value;
}

// Tests two ranges of TTrackFigure values, so the order of that enumeration matters: a figure
// inserted inside a range becomes a drag figure without any change here.
bool IsDragFigure(TTrackFigure Figure) {
  return (Figure >= tfRectangle && Figure <= tfZoomRectangle) || (Figure >= tfCircle && Figure <= tfLine);
}

std::vector<TTrackFigure>& FinishOnReleaseFigures() {
  static std::vector<TTrackFigure> figures{tfSelectRectangle, tfZoomRectangle, tfSelectCircle};
  return figures;
}

}  // namespace container_settings

TCustomContainer::TCustomContainer(QWidget* AParent) : QWidget(AParent), FColor(clWindow) {
  // Opaque: the window paints every pixel from its content image.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);  // TabStop
  // A new QImage has undefined pixels, so it is filled at once; the window has something to paint
  // before the first redraw.
  FContent = std::make_unique<QImage>(64, 64, QImage::Format_RGB32);
  FContent->fill(ToQColor(FColor));
  FDrawCache = std::make_unique<TCompositionCache>();
  FTransformator = MakeLatePtr<TContainerLayerTransformator>(this);
  FOutputTransformator = MakeLatePtr<TContainerOutputTransformator>(this);
  // Joined last, so a constructor that throws earlier leaves no dangling pointer in the list.
  ContainerList().push_back(this);
}

TCustomContainer::~TCustomContainer() {
  if (FEventHandlers) {
    // Attached handlers are the window's to free; unlinked first, so they do
    // not try to leave the window on their way out.
    std::vector<TContainerEventHandler*> handlers = std::move(*FEventHandlers);
    // With the list gone, a RemoveEventHandler call made from a handler's destructor returns at
    // its null check instead of changing the vector being walked.
    FEventHandlers.reset();
    for (TContainerEventHandler* handler : handlers) {
      handler->SetContainer(nullptr);
      delete handler;
    }
  }
  // The composition must forget this window before the memory goes, or it would go on notifying a
  // dead object.
  if (FComposition) FComposition->RemoveContainer(this);
  FComposition = nullptr;
  auto& list = ContainerList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Each interface is a separate base with its own address inside the object, so the pointer has to
// be cast to the one asked for before it becomes void*. IUnknown gets the IContainer pointer. No
// reference is added, as AddRef and Release count nothing here.
HRESULT TCustomContainer::QueryInterface(const TGUID& iid, void** obj) {
  if (!obj) return E_POINTER;
  if (iid == IUnknown::IID || iid == IContainer::IID) {
    *obj = static_cast<IContainer*>(this);
    return S_OK;
  }
  if (iid == IMouseWheelUnderCursor::IID) {
    *obj = static_cast<IMouseWheelUnderCursor*>(this);
    return S_OK;
  }
  if (iid == ITrackingContainer::IID) {
    *obj = static_cast<ITrackingContainer*>(this);
    return S_OK;
  }
  *obj = nullptr;
  return E_NOINTERFACE;
}

// --- IContainer

TCustomCoordinateTransformator* TCustomContainer::GetTransformator(int32_t Reserved) {
  (void)Reserved;
  return CurrentTransformator(nullptr);
}

// --- ICompositionContainer

void TCustomContainer::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  RefreshContent(true, true);
}

// Invalidate queues a paint, and Qt merges several of them into one; the three calls below paint
// before they return.
void TCustomContainer::Invalidate() { update(); }
void TCustomContainer::Update() { QWidget::repaint(); }
void TCustomContainer::Repaint() { QWidget::repaint(); }
void TCustomContainer::Refresh() { QWidget::repaint(); }

// Converts two opposite client corners and sorts them, because flat Y runs against device Y: the
// top edge gives the larger Y. The corner (width, height) lies just past the last pixel, so the
// extent covers whole pixels.
TFlatRect TCustomContainer::VisibleFlatExtent() const {
  const TFlatPoint topLeft = DeviceToFlat(TPoint{0, 0});
  const TFlatPoint bottomRight = DeviceToFlat(TPoint{width(), height()});
  return FlatRect(std::min(topLeft.X, bottomRight.X), std::min(topLeft.Y, bottomRight.Y),
                  std::max(topLeft.X, bottomRight.X), std::max(topLeft.Y, bottomRight.Y));
}

TFlatPoint TCustomContainer::VisibleFlatCenter() const {
  const TFlatRect r = VisibleFlatExtent();
  return TFlatPoint{(r.Xmin + r.Xmax) / 2, (r.Ymin + r.Ymax) / 2};
}

TCoordinateTransformator* TCustomContainer::CurrentTransformator(TCompositionLayer* Layer) {
  // One shared object, re-pointed at each call: a caller uses it before the next.
  FTransformator->SetLayer(Layer);
  return FTransformator.get();
}

void TCustomContainer::CompositionDestroyed(TComposition* Composition) {
  // The composition is already going, so the link is just dropped, with no RemoveContainer call
  // back into it. A notice from a composition that is not the current one is ignored.
  if (Composition != FComposition || !FComposition) return;
  FComposition = nullptr;
  RefreshContent(true, true);
}

// --- The composition

void TCustomContainer::SetComposition(TComposition* Value) {
  if (Value == FComposition) return;
  // Done while FComposition still points to the old composition, so a mode being left can still
  // reach what it worked on. CompositionChanged comes last, when the new one is linked in both
  // directions.
  SelectDefaultMode(false);
  if (FComposition) FComposition->RemoveContainer(this);
  FComposition = Value;
  RefreshContent(true, true);
  if (FComposition) FComposition->AddContainer(this);
  CompositionChanged();
}

// --- The view

double TCustomContainer::ValidScale(double Value) {
  // Limits apply in turn: window, composition, event, window again. With a composition range of
  // 0.5 to 100, a request for 500 becomes 100; if the event then answers 1e12, the default window
  // limit brings it to 1e10. A composition whose minimum exceeds its maximum is passed over, since
  // std::clamp needs ordered bounds.
  double result = std::clamp(Value, FMinScale, FMaxScale);
  if (FComposition && FComposition->MinScale() <= FComposition->MaxScale())
    result = std::clamp(result, FComposition->MinScale(), FComposition->MaxScale());
  DoValidateScale(result);
  // The event may not leave the window's own range.
  return std::clamp(result, FMinScale, FMaxScale);
}

double TCustomContainer::ValidScaleXY(double Value) {
  if (!FAllowScaleXY) return 1;
  double result = std::clamp(Value, FMinScaleXY, FMaxScaleXY);
  DoValidateScaleXY(result);
  return std::clamp(result, FMinScaleXY, FMaxScaleXY);
}

void TCustomContainer::SetViewScale(double Value) {
  const double scale = ValidScale(Value);
  // Compared after clamping, so asking for more at the limit neither redraws nor fires events.
  if (scale == FViewScale) return;
  FViewScale = scale;
  RefreshContent(true, true);
  ViewChanged();
}

void TCustomContainer::SetViewOrigin(const TFlatPoint& Value) {
  if (Value.X == FViewOrigin.X && Value.Y == FViewOrigin.Y) return;
  FViewOrigin = Value;
  RefreshContent(true, true);
  ViewChanged();
}

void TCustomContainer::SetAllowScaleXY(bool Value) {
  if (Value == FAllowScaleXY) return;
  FAllowScaleXY = Value;
  // A stretch of 1 looks the same whether allowed or not, so nothing is redrawn then.
  if (!SameValue(FScaleXY, 1)) {
    RefreshContent(true, true);
    ViewChanged();
  }
}

// Stores the value as given; the two limit setters below clamp before they call it. While
// stretching is not allowed the value is just kept, as UsedScaleXY answers 1.
void TCustomContainer::SetScaleXY(double Value) {
  if (Value == FScaleXY) return;
  FScaleXY = Value;
  if (FAllowScaleXY) {
    RefreshContent(true, true);
    ViewChanged();
  }
}

void TCustomContainer::SetMinScale(double Value) {
  // The bounds keep the limit positive and finite, as a scale must be.
  Value = std::clamp(Value, 1e-33, 1e33);
  if (SameValue(Value, FMinScale)) return;
  FMinScale = Value;
  // The other limit is pushed along to keep minimum <= maximum, which std::clamp requires. With
  // limits 1 to 10 and scale 5, a new minimum of 20 makes the maximum 20 and the scale 20, unless
  // the composition or the validation event says otherwise.
  if (FMaxScale < FMinScale) FMaxScale = FMinScale;
  SetViewScale(std::clamp(FViewScale, FMinScale, FMaxScale));
}

void TCustomContainer::SetMaxScale(double Value) {
  Value = std::clamp(Value, 1e-33, 1e33);
  if (SameValue(Value, FMaxScale)) return;
  FMaxScale = Value;
  if (FMinScale > FMaxScale) FMinScale = FMaxScale;
  SetViewScale(std::clamp(FViewScale, FMinScale, FMaxScale));
}

void TCustomContainer::SetMinScaleXY(double Value) {
  Value = std::clamp(Value, 0.00001, 100000.0);
  if (SameValue(Value, FMinScaleXY)) return;
  FMinScaleXY = Value;
  if (FMaxScaleXY < FMinScaleXY) FMaxScaleXY = FMinScaleXY;
  SetScaleXY(std::clamp(FScaleXY, FMinScaleXY, FMaxScaleXY));
}

void TCustomContainer::SetMaxScaleXY(double Value) {
  Value = std::clamp(Value, 0.00001, 100000.0);
  if (SameValue(Value, FMaxScaleXY)) return;
  FMaxScaleXY = Value;
  if (FMinScaleXY > FMaxScaleXY) FMinScaleXY = FMaxScaleXY;
  SetScaleXY(std::clamp(FScaleXY, FMinScaleXY, FMaxScaleXY));
}

TPoint TCustomContainer::FlatToDevice(const TFlatPoint& P) const {
  // Uses a transformator of its own for each call rather than the shared FTransformator, so a
  // conversion never re-points the one a caller may be holding.
  TPaintFlatTransformator t(FViewOrigin, FViewScale, UsedScaleXY(), FSizeFactor, muUnknown);
  return t.PointFlatToDevice(P);
}

TFlatPoint TCustomContainer::DeviceToFlat(const TPoint& P) const {
  TPaintFlatTransformator t(FViewOrigin, FViewScale, UsedScaleXY(), FSizeFactor, muUnknown);
  return t.PointDeviceToFlat(P);
}

// Measures the content image, whose size may differ from the client area that VisibleFlatExtent
// uses. Without an image both corners are device (0, 0) and the extent shrinks to a point.
TFlatRect TCustomContainer::ImageFlatExtent() const {
  const QImage* content = FContent.get();
  const int32_t w = content ? content->width() : 0;
  const int32_t h = content ? content->height() : 0;
  const TFlatPoint a = DeviceToFlat(TPoint{0, 0});
  const TFlatPoint b = DeviceToFlat(TPoint{w, h});
  return FlatRect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
}

// --- Settings

void TCustomContainer::UpdateWindowStyle() {}

void TCustomContainer::SetScrollBars(TScrollStyle Value) {
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  UpdateWindowStyle();
}

void TCustomContainer::SetBorderStyle(TBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  UpdateWindowStyle();
}

void TCustomContainer::SetShowGrid(bool Value) {
  if (Value == FShowGrid) return;
  FShowGrid = Value;
  // The grid is drawn into the content image, so showing or hiding it needs a full redraw, not
  // just a repaint. The grid setters below redraw for the same reason, but only while the grid is
  // shown.
  RefreshContent(true, true);
}

void TCustomContainer::SetGridSizeX(double Value) {
  FGridSizeX = Value;
  if (FShowGrid) RefreshContent(true, true);
}

void TCustomContainer::SetGridSizeY(double Value) {
  FGridSizeY = Value;
  if (FShowGrid) RefreshContent(true, true);
}

void TCustomContainer::SetGridType(TContainerGridType Value) {
  if (Value == FGridType) return;
  FGridType = Value;
  if (FShowGrid) RefreshContent(true, true);
}

void TCustomContainer::SetGridColor(TColor Value) {
  FGridColor = Value;
  if (FShowGrid) RefreshContent(true, true);
}

// --- State

TCoordinateTransformator* TCustomContainer::OutputTransformator() const { return FOutputTransformator.get(); }

void TCustomContainer::SetTaskResult(TContainerTaskResult* Value) {
  // Needed for ownership too: resetting a unique_ptr to the pointer it already holds would free
  // the object and keep its address. Null frees the current result. A repaint is enough, as the
  // result is drawn on the overlay.
  if (Value == FTaskResult.get()) return;
  FTaskResult.reset(Value);
  Invalidate();
}

// --- Event handlers

void TCustomContainer::AddEventHandler(TContainerEventHandler* Handler) {
  if (!Handler) return;
  if (!FEventHandlers) FEventHandlers = std::make_unique<std::vector<TContainerEventHandler*>>();
  // A handler attached twice would be notified twice and freed twice by the destructor.
  if (std::find(FEventHandlers->begin(), FEventHandlers->end(), Handler) != FEventHandlers->end()) return;
  Handler->SetContainer(this);
  FEventHandlers->push_back(Handler);
}

void TCustomContainer::RemoveEventHandler(TContainerEventHandler* Handler) {
  if (!Handler || !FEventHandlers) return;
  auto& list = *FEventHandlers;
  const auto found = std::find(list.begin(), list.end(), Handler);
  if (found == list.end()) return;
  list.erase(found);
  Handler->SetContainer(nullptr);
  // The list may vanish in the middle of a notification, which is why ForEachEventHandler tests
  // FEventHandlers again before each handler.
  if (list.empty()) FEventHandlers.reset();
}

void TCustomContainer::ForEachEventHandler(const std::function<void(TContainerEventHandler*)>& Action) {
  if (!FEventHandlers) return;
  // A handler may leave the window from its own notification.
  const std::vector<TContainerEventHandler*> handlers = *FEventHandlers;
  // Walks a copy but asks the live list before each call. If A, B and C are attached and A removes
  // B, B is skipped although the copy still names it; its pointer is compared, not followed. A
  // handler added meanwhile waits for the next notification.
  for (TContainerEventHandler* handler : handlers) {
    if (FEventHandlers && std::find(FEventHandlers->begin(), FEventHandlers->end(), handler) != FEventHandlers->end())
      Action(handler);
  }
}

void TCustomContainer::BeforeLayerDraw(TCompositionLayer* Layer, QPainter* Canvas,
                                       TCoordinateTransformator* Transformator) {
  if (FActiveMode) FActiveMode->BeforeLayerDraw(Layer, Canvas, Transformator);
  ForEachEventHandler([&](TContainerEventHandler* h) { h->BeforeLayerDraw(Layer, Canvas, Transformator); });
}

void TCustomContainer::AfterLayerDraw(TCompositionLayer* Layer, QPainter* Canvas,
                                      TCoordinateTransformator* Transformator) {
  if (FActiveMode) FActiveMode->AfterLayerDraw(Layer, Canvas, Transformator);
  ForEachEventHandler([&](TContainerEventHandler* h) { h->AfterLayerDraw(Layer, Canvas, Transformator); });
}

// --- Virtual operations

void TCustomContainer::GetHint(int32_t X, int32_t Y, QString& Hint) {
  Hint.clear();
  if (OnGetHint) OnGetHint(this, X, Y, Hint);
}

TFlatRect TCustomContainer::GetFullExtent() {
  TFlatRect result = FComposition ? FComposition->FullFlatExtent() : EmptyFlatRect;
  // The event comes second and receives the composition's extent, so it can widen or replace it,
  // or supply one where there is no composition.
  if (OnGetFullExtent) OnGetFullExtent(this, result);
  return result;
}

void TCustomContainer::EraseContent(QPainter* Canvas, TCoordinateTransformator* Transformator) {
  if (!Canvas || !Transformator) return;
  const TRect r = Transformator->DeviceRect();
  // Source mode writes the colour over whatever was there, alpha included, instead of blending.
  // Afterwards the painter is left in SourceOver, whatever mode it came with.
  Canvas->setCompositionMode(QPainter::CompositionMode_Source);
  Canvas->fillRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)), ToQColor(FColor));
  Canvas->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCustomContainer::DrawContentPhase(QPainter* Canvas, TCoordinateTransformator* FlatTransformator,
                                        bool& UpdateFinished, uint32_t TimeOverTick, TDrawPhase Phase) {
  // Preset, so a window with neither an event nor a composition counts as drawn. An assigned
  // OnUpdateContent replaces the composition's drawing entirely.
  UpdateFinished = true;
  if (OnUpdateContent)
    OnUpdateContent(this, Canvas, FlatTransformator, Phase, TimeOverTick, FUpdateData, UpdateFinished);
  else if (FComposition)
    FComposition->UpdateContent(Canvas, FDrawCache.get(), FlatTransformator, Phase, TimeOverTick, FUpdateData,
                                UpdateFinished);
}

TModelUnit TCustomContainer::GetFlatUnit() { return FComposition ? FComposition->SourceUnit() : muUnknown; }
TModelUnit TCustomContainer::GetDistanceUnit() { return FComposition ? FComposition->DistanceUnit() : muUnknown; }
TModelUnit TCustomContainer::GetSquareUnit() { return FComposition ? FComposition->SquareUnit() : muUnknown; }

TFlatPoint TCustomContainer::SnapToNearestPoint(TFlatPoint& Point, void* DiscardFigure) {
  (void)DiscardFigure;
  return Point;
}

// --- Operations that fire events

void TCustomContainer::ViewChanged() {
  UpdateBlockExtent();
  DoScaleChange();
  // What lies under a resting pointer has changed: the modes and the cursor
  // position event hear of it as a move, only when the pointer rests on this
  // window (not on another window over it).
  const QPoint pos = FLastPointer;
  // Without this test a zoom by command would report a cursor position although the pointer is
  // elsewhere.
  if (isVisible() && FHasPointer && rect().contains(pos)) {
    // Carries no buttons, so it reads as hovering and not as a drag. sendEvent delivers it before
    // returning, which is why a local event is enough and why the modes hear the move before
    // Navigate.
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), QPointF(mapToGlobal(pos)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(this, &move);
  }
  if (FActiveMode) FActiveMode->Navigate();
}

void TCustomContainer::DoAfterContentDraw() {
  if (FActiveMode) FActiveMode->AfterContentDraw();
  if (OnAfterContentDraw) OnAfterContentDraw(this);
  ForEachEventHandler([](TContainerEventHandler* h) { h->AfterContentDraw(); });
}

void TCustomContainer::DoBeforeContentDraw() {
  if (FActiveMode) FActiveMode->BeforeContentDraw();
  if (OnBeforeContentDraw) OnBeforeContentDraw(this);
  ForEachEventHandler([](TContainerEventHandler* h) { h->BeforeContentDraw(); });
}

void TCustomContainer::DoBeforePaint() {
  // The order decides what lies on top: the snap mark goes under everything drawn by the mode, the
  // event and the handlers, and the task result over them.
  DrawSnapMarker();
  if (FActiveMode) FActiveMode->BeforePaint();
  if (OnBeforePaint) OnBeforePaint(this);
  ForEachEventHandler([](TContainerEventHandler* h) { h->BeforePaint(); });
  DrawTaskResult();
}

void TCustomContainer::DoAfterPaint() {
  if (FActiveMode) FActiveMode->AfterPaint();
  if (OnAfterPaint) OnAfterPaint(this);
  ForEachEventHandler([](TContainerEventHandler* h) { h->AfterPaint(); });
  DoTrackHandlerPainted();
}

void TCustomContainer::DoModeChange() {
  if (OnModeChange) OnModeChange(this);
}

void TCustomContainer::DoTracking(const TFlatPoint& PreviousPos, TFlatPoint& CurrentPos) {
  // CurrentPos is passed by reference, so the event can move the tracked point; PreviousPos is
  // read-only.
  if (OnTracking) OnTracking(this, PreviousPos, CurrentPos);
}

void TCustomContainer::DoTracked(TFlatPoint& Pos, bool& Continue) {
  if (OnTracked) OnTracked(this, Pos, Continue);
}

void TCustomContainer::DoTrackedObject(const TFlatPoint& Pos) {
  if (OnTrackedObject) OnTrackedObject(this, Pos);
}

void TCustomContainer::DoCursorPosChange(const TFlatPoint& FlatPos) {
  if (OnCursorPosChange) OnCursorPosChange(this, FlatPos);
}

void TCustomContainer::DoMeasureDistance(double Length, double LastLength, double DeltaX, double DeltaY,
                                         double Azimuth, double Angle) {
  if (OnMeasureDistance) OnMeasureDistance(this, Length, LastLength, DeltaX, DeltaY, Azimuth, Angle);
}

void TCustomContainer::DoMeasureSquare(double Square, double Perimeter, double LastLength, double DeltaX,
                                       double DeltaY, double Azimuth, double Angle) {
  if (OnMeasureSquare) OnMeasureSquare(this, Square, Perimeter, LastLength, DeltaX, DeltaY, Azimuth, Angle);
}

void TCustomContainer::DoGetQuickInfo(const TFlatPoint& FlatPos, QString& QuickInfo) {
  if (OnGetQuickInfo) OnGetQuickInfo(this, FlatPos, QuickInfo);
}

void TCustomContainer::DoScaleChange() {
  if (OnScaleChange) OnScaleChange(this);
}

void TCustomContainer::DoValidateScale(double& Scale) {
  // Without a handler the scale stays as ValidScale clamped it; what a handler writes is clamped
  // again there.
  if (OnValidateScale) OnValidateScale(this, Scale);
}

void TCustomContainer::DoValidateScaleXY(double& AScaleXY) {
  if (OnValidateScaleXY) OnValidateScaleXY(this, AScaleXY);
}

TFlatPoint TCustomContainer::PointSnapToGrid(TFlatPoint& Point, bool ForceSnap) {
  (void)ForceSnap;
  return Point;
}

bool TCustomContainer::AddTrackPoint(TFlatPoint& Point) {
  (void)Point;
  return false;
}

void TCustomContainer::StatusMessage(const QString& Message) {
  if (OnStatusMessage) OnStatusMessage(this, Message);
}

// --- Qt's side

void TCustomContainer::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::EnabledChange) UpdateScrollBars();
}

void TCustomContainer::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  // Everything is asked for anew at each showing; a running refresher is then started on it, and
  // none is created here.
  RefreshContent(true, true);
  // A window that becomes shown is drawn by a refresher already running.
  if (TRefresher* refresher = TRefresher::Existing()) refresher->StartRefresh();
}

void TCustomContainer::hideEvent(QHideEvent* Event) {
  // The screen surfaces draw on the window's device, which goes with it.
  FreeScreenSurfaces();
  QWidget::hideEvent(Event);
}

void TCustomContainer::focusOutEvent(QFocusEvent* Event) {
  // The cross cursor is part of every paint while shown, so it has to be hidden explicitly when
  // the focus goes elsewhere.
  HideCrossCursor();
  QWidget::focusOutEvent(Event);
}

// Menus open on the button press; the context-menu request is swallowed.
void TCustomContainer::contextMenuEvent(QContextMenuEvent* Event) { (void)Event; }

}  // namespace tavex
