#pragma once
// The map window: a widget that shows one composition through coordinate
// transformators and drawing surfaces, keeps the drawn picture in an
// off-screen content image, and lets the user navigate, pick points and
// shapes and work in interaction modes. This header holds the window class
// (its vocabulary is in container_types.h); each concern of the window (navigation, painting,
// flashing, input and modes, tracking, surfaces) adds its members in a
// block of its own below and implements them in its own source file.

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "controls/cursors/cursors.h"
#include "controls/properties/container.h"
#include "controls/properties/property_types.h"
#include "core/containers/object.h"
#include "core/geometry/records.h"
#include "framework/compositions/composition.h"
#include "framework/compositions/composition_cache.h"
#include "framework/compositions/composition_layer.h"
#include "framework/mapwindow/container_types.h"
#include "framework/mapwindow/mode_handlers.h"
#include "framework/mapwindow/track_state.h"
#include "framework/coordinates/figure_work.h"
#include "framework/coordinates/model_units.h"
#include "framework/shapes/tracking_container.h"
#include "platform/automation/unknown.h"

class QMenu;
class QScrollBar;
class QAction;
class QTimer;
class QPainter;
class QIODevice;

namespace tavex {

class TCustomContainer;
class TCCustomContainer;
class TContainerEventHandler;
class TContainerLayerTransformator;
class TContainerOutputTransformator;
class TContainerContentModelSurface;
class TContainerMemoryModelSurface;
class TContainerScreenModelSurface;
class TContainerContentDeviceSurface;
class TContainerMemoryDeviceSurface;
class TContainerScreenDeviceSurface;
class TCoordinateTransformator;
class TUndoManager;

// The windows alive in the process, in the order they were made.
std::vector<TCustomContainer*>& ContainerList();

// Settings shared by the map windows.
namespace container_settings {
inline constexpr uint32_t kRefreshTimeBudget = 1000;  // ms per refresher tick
inline constexpr bool kSmoothRefresh = false;
inline constexpr uint8_t kDefaultSmoothFactor = ::tavex::kDefaultSmoothFactor;
inline constexpr TColor kFlashColor = 0x00FF0000;
inline constexpr uint32_t kFlashPauses[3] = {50, 100, 50};  // ms
inline constexpr uint32_t kHighlightTime = 500;              // ms
inline constexpr bool kWheelDirectionSwap = false;
inline constexpr bool kTrackMenuOnRightButton = false;
inline constexpr int32_t kPreviewWidth = kCompositionPreviewWidth;
inline constexpr int32_t kPreviewHeight = kCompositionPreviewHeight;
inline constexpr uint32_t kMinStoredViewGap = 200;  // ms between two stored views
// Switched on by pasting in the vector window for its duration.
bool& ZoomAnimationWhileDrawing();
// Figures tracked by dragging, and those finished on button release (the
// vector window's region selection adds to the latter for its duration).
bool IsDragFigure(TTrackFigure Figure);
std::vector<TTrackFigure>& FinishOnReleaseFigures();
}  // namespace container_settings

class TCustomContainer : public QWidget,
                         public ICompositionContainer,
                         public IContainer,
                         public IMouseWheelUnderCursor,
                         public ITrackingContainer {
 public:
  enum TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
  enum TBorderStyle : uint8_t { bsNone, bsSingle };

  static constexpr double kDefaultMinScale = 1e-10;
  static constexpr double kDefaultMaxScale = 1e10;
  static constexpr double kDefaultMinScaleXY = 0.1;
  static constexpr double kDefaultMaxScaleXY = 10;
  static constexpr TColor kDefaultGridColor = 0x808080;

  explicit TCustomContainer(QWidget* AParent = nullptr);
  ~TCustomContainer() override;

  // --- IUnknown: the widget's life is Qt's, nothing is counted.
  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  uint32_t AddRef() override { return uint32_t(-1); }
  uint32_t Release() override { return uint32_t(-1); }

  // --- IContainer
  void FlashModelPoint(const TModelPoint& Point, void* Reserved) override;
  void FlashModelPoints(const QList<TModelPoint>& Points, TFlashPointsMode Mode, void* DrawData,
                        const TFlashDrawProc& DrawProc, bool Option, int32_t Reserved) override;
  TCustomCoordinateTransformator* GetTransformator(int32_t Reserved) override;
  // --- IMouseWheelUnderCursor
  bool MouseWheelUnderCursor(Qt::KeyboardModifiers Shift, int32_t WheelDelta, const TPoint& MousePos) override;

  // --- ICompositionContainer
  TColor Color() const override { return FColor; }
  void SetColor(TColor Value) override;
  void UpdateBlockExtent() override {}
  void RefreshContent(bool ClearCache, bool Immediately) override;
  void Invalidate() override;
  void Update() override;
  void Repaint() override;
  void Refresh() override;
  TFlatPoint VisibleFlatCenter() const override;
  TFlatRect VisibleFlatExtent() const override;
  double ViewScale() const override { return FViewScale; }
  double ScaleXY() const override { return FScaleXY; }
  double SizeFactor() const override { return FSizeFactor; }
  TCoordinateTransformator* CurrentTransformator(TCompositionLayer* Layer = nullptr) override;
  bool ShowGrid() const override { return FShowGrid; }
  // Hands the layer to the active mode, then to the attached event handlers.
  void BeforeLayerDraw(TCompositionLayer* Layer, QPainter* Canvas, TCoordinateTransformator* Transformator) override;
  void AfterLayerDraw(TCompositionLayer* Layer, QPainter* Canvas, TCoordinateTransformator* Transformator) override;
  void CompositionDestroyed(TComposition* Composition) override;
  IContainer* GetContainer() override { return this; }

  // --- The composition
  TComposition* Composition() const { return FComposition; }
  void SetComposition(TComposition* Value);

  // --- The view
  // Clamped to the scale limits (and the validation event); a change
  // refreshes the content and runs ViewChanged.
  void SetViewScale(double Value);
  TFlatPoint ViewOrigin() const { return FViewOrigin; }
  void SetViewOrigin(const TFlatPoint& Value);
  bool AllowScaleXY() const { return FAllowScaleXY; }
  void SetAllowScaleXY(bool Value);
  void SetScaleXY(double Value);
  // ScaleXY when AllowScaleXY, else 1.
  double UsedScaleXY() const { return FAllowScaleXY ? FScaleXY : 1.0; }
  double MinScale() const { return FMinScale; }
  void SetMinScale(double Value);
  double MaxScale() const { return FMaxScale; }
  void SetMaxScale(double Value);
  double MinScaleXY() const { return FMinScaleXY; }
  void SetMinScaleXY(double Value);
  double MaxScaleXY() const { return FMaxScaleXY; }
  void SetMaxScaleXY(double Value);
  void SetSizeFactor(double Value) { FSizeFactor = Value; }
  TFlatRect FullExtent() { return GetFullExtent(); }
  // The content image's rectangle in flat coordinates.
  TFlatRect ImageFlatExtent() const;
  // The conversions of the current view (no layer steps).
  TPoint FlatToDevice(const TFlatPoint& P) const;
  TFlatPoint DeviceToFlat(const TPoint& P) const;
  TModelUnit FlatUnit() { return GetFlatUnit(); }
  TModelUnit DistanceUnit() { return GetDistanceUnit(); }
  TModelUnit SquareUnit() { return GetSquareUnit(); }

  // --- Settings
  TCustomContainer* MasterContainer() const { return FMasterContainer; }
  void SetMasterContainer(TCustomContainer* Value) { FMasterContainer = Value; }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  bool ScrollTracking() const { return FScrollTracking; }
  void SetScrollTracking(bool Value) { FScrollTracking = Value; }
  TMultipointTracker MultipointTracker() const { return FMultipointTracker; }
  void SetMultipointTracker(TMultipointTracker Value) { FMultipointTracker = Value; }
  TTrackStopMode TrackStopMode() const { return FTrackStopMode; }
  void SetTrackStopMode(TTrackStopMode Value) { FTrackStopMode = Value; }
  void SetShowGrid(bool Value);
  double GridSizeX() const { return FGridSizeX; }
  void SetGridSizeX(double Value);
  double GridSizeY() const { return FGridSizeY; }
  void SetGridSizeY(double Value);
  TContainerGridType GridType() const { return FGridType; }
  void SetGridType(TContainerGridType Value);
  TColor GridColor() const { return FGridColor; }
  void SetGridColor(TColor Value);
  bool CrossCursorVisible() const { return FCrossCursorVisible; }
  void SetCrossCursorVisible(bool Value) { FCrossCursorVisible = Value; }
  double CrossCursorAngle() const { return FCrossCursorAngle; }
  void SetCrossCursorAngle(double Value) { FCrossCursorAngle = Value; }
  bool SnapToGrid() { return GetSnapToGrid(); }
  bool SnapToPoints() const { return FSnapToPoints; }
  void SetSnapToPoints(bool Value) { FSnapToPoints = Value; }
  bool SnapTracking() const { return FSnapTracking; }
  double TrackAspectWidth() const { return FTrackAspectWidth; }
  void SetTrackAspectWidth(double Value) { FTrackAspectWidth = Value; }
  double TrackAspectHeight() const { return FTrackAspectHeight; }
  void SetTrackAspectHeight(double Value) { FTrackAspectHeight = Value; }
  bool TrackFixedRectShap() const { return FTrackFixedRectShap; }
  void SetTrackFixedRectShap(bool Value) { FTrackFixedRectShap = Value; }
  bool Tracking() const { return FTracking; }
  int32_t TrackPointsPopupMenuVariant() const { return FTrackPointsPopupMenuVariant; }
  void SetTrackPointsPopupMenuVariant(int32_t Value) { FTrackPointsPopupMenuVariant = Value; }
  bool LockTracking() const { return FLockTracking; }
  void SetLockTracking(bool Value) { FLockTracking = Value; }

  // --- State
  bool ContentUpdated() const { return FFinishedDrawing; }
  // The work of each figure of the drawing in progress (or the last one):
  // its figures that passed the limit were drawn in part.
  const TFigureWork& FigureWork() const { return FFigureWork; }
  // The status text a drawing that cut figures ends with, and the one of a
  // repaint that passed the limit of the whole.
  static QString PartlyDrawnMessage(int64_t Figures);
  static QString RepaintCutMessage();
  QImage* Content() { return GetContent(); }
  TCoordinateTransformator* OutputTransformator() const;
  TCompositionCache* DrawCache() const { return FDrawCache.get(); }
  // Takes ownership; the previous one is freed.
  void SetTaskResult(TContainerTaskResult* Value);
  TContainerTaskResult* TaskResult() const { return FTaskResult.get(); }
  const std::vector<std::unique_ptr<TContainerView>>& LastViews() const { return FLastViews; }
  TContainerView* LastView() const { return FLastViews.empty() ? nullptr : FLastViews.back().get(); }
  TPoint CurrentPopupPoint() const { return FCurrentPopupPoint; }
  bool InsidePopupMenu() const { return FInsidePopupMenu; }
  TCursor ForceCursor() const { return FForceCursor; }
  // Edits Text where it stands on the map, rotated by Angle (the in-place
  // rotated editor over this window); true when the edit was confirmed.
  // The editor redraws the content, forces its cursor and watches the
  // visible extent through the window.
  bool EditRotatedText(TSurfacePoint& Position, QString& Text, double FontSize, double Angle,
                       TPointTextPlacement TextPlacement, TColor BackgroundColor, TCursor EditCursor);
  TPoint LastMouseDownPos() const { return FLastMouseDownPos; }
  // A press the window did not receive (a drag started by a command).
  void SetLastMouseDownPos(const TPoint& Pos) { FLastMouseDownPos = Pos; }
  // The pointer position of the last mouse event the window received;
  // false before any.
  bool LastPointerPos(TPoint& Pos) const {
    Pos = TPoint{FLastPointer.x(), FLastPointer.y()};
    return FHasPointer;
  }
  int32_t DrawCount() const { return FDrawCount; }
  int32_t ContentCount() const { return FContentCount; }

  // --- Event handlers (not owned while attached; freed with the window)
  void AddEventHandler(TContainerEventHandler* Handler);
  void RemoveEventHandler(TContainerEventHandler* Handler);
  int32_t EventHandlerCount() const { return FEventHandlers ? int32_t(FEventHandlers->size()) : 0; }
  bool HasEventHandlerList() const { return FEventHandlers != nullptr; }

  // --- Mouse events lock
  void DisableMouseEvents() { ++FMouseEventsLock; }
  void EnableMouseEvents() {
    if (FMouseEventsLock > 0) --FMouseEventsLock;
  }
  bool AllowMouseEvents() const { return FMouseEventsLock == 0; }

  // --- Drawing surfaces (made on first use, attached on every read)
  TContainerContentModelSurface* ContentModelSurface();
  TContainerMemoryModelSurface* MemoryModelSurface();
  TContainerScreenModelSurface* ScreenModelSurface();
  TContainerContentDeviceSurface* ContentDeviceSurface();
  TContainerMemoryDeviceSurface* MemoryDeviceSurface();
  TContainerScreenDeviceSurface* ScreenDeviceSurface();

  // --- New virtual operations, in slot order
  virtual void AcceptTrackedPoint(TFlatPoint& Point, bool& Continue);
  virtual void DrawContentShifted(QImage* AContent, const TPoint& Offset, QPainter* Canvas);
  virtual TCursor GetCursorAt(TShiftState Shift, int32_t X, int32_t Y);
  virtual void GetHint(int32_t X, int32_t Y, QString& Hint);
  virtual void PaintOverlay() {}
  virtual bool CanPaintContent() { return true; }
  virtual bool GetSnapToGrid() { return false; }
  virtual void SetSnapToGrid(bool Value) { (void)Value; }
  virtual TObject* GetActiveLayer() { return nullptr; }
  virtual TFlatRect GetFullExtent();
  virtual void EraseContent(QPainter* Canvas, TCoordinateTransformator* Transformator);
  virtual void DrawContentPhase(QPainter* Canvas, TCoordinateTransformator* FlatTransformator, bool& UpdateFinished,
                                uint32_t TimeOverTick, TDrawPhase Phase);
  virtual QImage* GetContent() { return FContent.get(); }
  virtual TModelUnit GetFlatUnit();
  virtual TModelUnit GetDistanceUnit();
  virtual TModelUnit GetSquareUnit();
  virtual TFlatPoint SnapToNearestPoint(TFlatPoint& Point, void* DiscardFigure);

  // --- Published events
  TContainerPopupMenuEvent OnPopupMenu;
  TContainerBarPopupMenuEvent OnBarPopupMenu;
  TContainerUpdateContentEvent OnUpdateContent;
  TContainerNotifyEvent OnAfterContentDraw;
  TContainerNotifyEvent OnBeforeContentDraw;
  TContainerGetHintEvent OnGetHint;
  TGetFullExtentEvent OnGetFullExtent;
  TContainerNotifyEvent OnAfterPaint;
  TContainerNotifyEvent OnBeforePaint;
  TContainerNotifyEvent OnModeChange;
  TTrackingPosEvent OnTracking;
  TTrackedPosEvent OnTracked;
  TTrackedObjectEvent OnTrackedObject;
  TCursorPosChangeEvent OnCursorPosChange;
  TMeasureDistanceEvent OnMeasureDistance;
  TMeasureSquareEvent OnMeasureSquare;
  TGetQuickInfoEvent OnGetQuickInfo;
  TContainerNotifyEvent OnScaleChange;
  TValidateScaleEvent OnValidateScale;
  TValidateScaleXYEvent OnValidateScaleXY;
  TStatusMessageEvent OnStatusMessage;
  TContainerNotifyEvent OnBeforePopupMenu;
  TContainerNotifyEvent OnAfterPopupMenu;

  // --- Protected overridable operations that fire events (public here so
  // the window's modes and handlers, which live in other classes, reach them)
  virtual void ViewChanged();
  virtual void CompositionChanged() {}
  virtual TFlatRect GetGridExtent() { return EmptyFlatRect; }
  virtual void DoAfterContentDraw();
  virtual void DoBeforeContentDraw();
  virtual void DoBeforePaint();
  virtual void DoAfterPaint();
  virtual void DoModeChange();
  virtual void DoTracking(const TFlatPoint& PreviousPos, TFlatPoint& CurrentPos);
  virtual void DoTracked(TFlatPoint& Pos, bool& Continue);
  virtual void DoTrackedObject(const TFlatPoint& Pos);
  virtual void DoCursorPosChange(const TFlatPoint& FlatPos);
  virtual void DoMeasureDistance(double Length, double LastLength, double DeltaX, double DeltaY, double Azimuth,
                                 double Angle);
  virtual void DoMeasureSquare(double Square, double Perimeter, double LastLength, double DeltaX, double DeltaY,
                               double Azimuth, double Angle);
  virtual void DoGetQuickInfo(const TFlatPoint& FlatPos, QString& QuickInfo);
  virtual void DoScaleChange();
  virtual void DoValidateScale(double& Scale);
  virtual void DoValidateScaleXY(double& AScaleXY);
  virtual TUndoManager* GetCurrentUndoManager() { return nullptr; }
  virtual TFlatPoint PointSnapToGrid(TFlatPoint& Point, bool ForceSnap);
  virtual bool AddTrackPoint(TFlatPoint& Point);
  virtual void StatusMessage(const QString& Message);
  virtual double UsedGridSizeX() { return FGridSizeX; }
  virtual double UsedGridSizeY() { return FGridSizeY; }
  virtual TContainerGridType UsedGridType() { return FGridType; }
  virtual TColor UsedGridColor() { return FGridColor; }

 protected:
  // Qt's side of the control's life.
  void changeEvent(QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;

  // The style of scroll bars and border changed: the widget's frame follows.
  void UpdateWindowStyle();

 private:
  // Clamps a scale to [MinScale, MaxScale] and lets OnValidateScale adjust it.
  double ValidScale(double Value);
  double ValidScaleXY(double Value);
  // Each attached handler, skipping those that left meanwhile.
  void ForEachEventHandler(const std::function<void(TContainerEventHandler*)>& Action);

  TComposition* FComposition = nullptr;
  TCCustomContainer* FCom = nullptr;
  TCustomContainer* FMasterContainer = nullptr;
  int32_t FUpdateSmooth = -1;
  TRect FUpdateRect = EmptyRect;
  bool FUpdateEraseBackground = false;
  std::unique_ptr<TObject> FUpdateData;
  bool FStartedDrawing = false;
  bool FFinishedDrawing = false;
  int32_t FLockRefreshCount = 0;
  TPoint FCrossCursorPos{-1, -1};
  std::vector<std::unique_ptr<TContainerView>> FLastViews;
  uint32_t FLastViewTime = 0;
  std::unique_ptr<QImage> FContent;
  std::unique_ptr<QImage> FMemory;
  bool FUseMemory = false;
  double FSizeFactor = 1;
  TLatePtr<TContainerLayerTransformator> FTransformator;
  TLatePtr<TContainerOutputTransformator> FOutputTransformator;
  std::unique_ptr<TCompositionCache> FDrawCache;
  TLatePtr<TContainerContentModelSurface> FContentModelSurface;
  TLatePtr<TContainerMemoryModelSurface> FMemoryModelSurface;
  TLatePtr<TContainerScreenModelSurface> FScreenModelSurface;
  TLatePtr<TContainerContentDeviceSurface> FContentDeviceSurface;
  TLatePtr<TContainerMemoryDeviceSurface> FMemoryDeviceSurface;
  TLatePtr<TContainerScreenDeviceSurface> FScreenDeviceSurface;
  bool FContentModelSurfaceGdiPlus = true;
  bool FMemoryModelSurfaceGdiPlus = false;
  bool FScreenModelSurfaceGdiPlus = true;
  bool FContentDeviceSurfaceGdiPlus = true;
  bool FMemoryDeviceSurfaceGdiPlus = false;
  bool FScreenDeviceSurfaceGdiPlus = true;
  TPoint FCurrentPopupPoint{0, 0};
  bool FInsidePopupMenu = false;
  bool FShowGrid = false;
  TContainerGridType FGridType = cgtCrossesBeneath;
  double FGridSizeX = 1;
  double FGridSizeY = 1;
  TColor FGridColor = kDefaultGridColor;
  bool FCrossCursorVisible = false;
  double FCrossCursorAngle = 0;
  bool FSnapToPoints = false;
  double FTrackAspectWidth = 0;
  double FTrackAspectHeight = 0;
  bool FTrackFixedRectShap = false;
  TTrackStopMode FTrackStopMode = tsRightClick;
  bool FTracking = false;
  TFlatPoint FTrackFlatOrg{0, 0};
  double FTrackScale = 1;
  bool FSnapTracking = true;
  TMultipointTracker FMultipointTracker = mtSquare1;
  std::unique_ptr<std::vector<TContainerEventHandler*>> FEventHandlers;
  std::unique_ptr<TContainerTaskResult> FTaskResult;
  bool FDontSaveScale = false;
  double FMinScale = kDefaultMinScale;
  double FMaxScale = kDefaultMaxScale;
  double FMinScaleXY = kDefaultMinScaleXY;
  double FMaxScaleXY = kDefaultMaxScaleXY;
  int32_t FRefreshLock = 0;
  TScrollStyle FScrollBars = ssBoth;
  TBorderStyle FBorderStyle = bsSingle;
  TPoint FScrollPage{0, 0};
  TPoint FScrollPos{0, 0};
  bool FScrollTracking = true;
  int32_t FTrackPointsPopupMenuVariant = -1;
  QMenu* FTrackPointsPopupMenu = nullptr;  // a child of the window
  int32_t FMouseEventsLock = 0;
  TCursor FForceCursor = 0;
  // The pointer position of the last mouse event the window received, while
  // the pointer is over it: moves the window makes up start from here, never
  // from the system pointer, which may rest anywhere.
  bool FHasPointer = false;
  QPoint FLastPointer;
  int32_t FDrawCount = 0;
  int32_t FContentCount = 0;
  QString FCurrentHint;
  uint32_t FHintExpireTime = 0;
  double FViewScale = 1;
  TFlatPoint FViewOrigin{0, 0};
  bool FLockTracking = false;
  bool FAllowScaleXY = false;
  double FScaleXY = 1;
  bool FLastSnapped = false;
  TPoint FLastSnappedTrackedPoint{0, 0};
  TPoint FLastSnappedTrackedPointToX{0, 0};
  TPoint FLastSnappedTrackedPointToY{0, 0};
  TDrawSnapFigures FLastSnappedTrackedPointEllipse = 0;
  // A new window has had no press an input could take as its first point.
  bool FTrackDownUsed = true;
  TPoint FLastMouseDownPos{0, 0};
  TColor FColor;

  // The blocks of the window's other concerns follow, one per concern, each
  // with its members and the fields they need (the modes keep the mode
  // fields and application adapters, tracking the track state, its stack and
  // the track handler).

  // Tracking
 public:
  // --- The current input, its stack and the outside constructor of points
  TTrackState* TrackState() const { return FTrackState.get(); }
  int32_t TrackedCount() const override { return FTrackState->Count(); }
  const std::vector<std::unique_ptr<TFlatPointHolder>>& TrackedList() const { return FTrackState->PointList(); }
  // An index outside the tracked points raises the list's index error.
  void GetTrackedPoint(int32_t Index, TFlatPoint& P) const override { P = FTrackState->GetPoint(Index); }
  TTrackFigure TrackFigure() const { return FTrackState->Figure(); }
  void SetTrackFigure(TTrackFigure Value) { FTrackState->SetFigure(Value); }
  TFlatPoint TrackPrevPos() const { return FTrackState->TrackPrevPos(); }
  void SetTrackPrevPos(const TFlatPoint& Value) { FTrackState->SetTrackPrevPos(Value); }
  TFlatPoint TrackFixedRectSize() const { return FTrackState->TrackFixedRectSize(); }
  void SetTrackFixedRectSize(const TFlatPoint& Value) { FTrackState->SetTrackFixedRectSize(Value); }
  int32_t TrackStackCount() const { return int32_t(FTrackStack.size()); }
  ITrackHandler* TrackHandler() const { return FTrackHandler.get(); }
  void SetTrackHandler(ITrackHandler* Value) { FTrackHandler = Value; }
  // A running input's loop ends (cancelled) when it has waited this long
  // for the user, in ms; 0 waits for ever. Tests set it so no input hangs.
  static uint32_t& TrackingTimeLimit();

  // --- The input loop: returns when the user has finished (the points are
  // in the track state); Esc or "Отменить ввод" raise EEscapeAbort. ALayer
  // is a TCompositionLayer* (nil: the current layer).
  void TrackPoints(TTrackFigure ATrackFigure, void* ALayer);
  // Suspends the running input onto the stack / resumes the newest one.
  void TrackPush();
  void TrackPop();
  void ClearTracked();

  // --- Inputs with flat results. Too few points end in the silent abort,
  // too small a dragged figure in EPointTracked.
  TFlatPoint TrackFlatPoint(void* ALayer);
  std::unique_ptr<TShapeMultipoint> TrackFlatMultipoint(uint8_t ShapeType, void* ALayer);
  TFlatRect TrackFlatRectangle(int32_t InternalLineCountX, int32_t InternalLineCountY, void* ALayer);
  // Inverted (when given): the rectangle was dragged leftwards.
  TFlatRect TrackFlatSelectRectangle(void* ALayer, bool* Inverted,
                                     const TSelectRectangleModeCallback& SelectRectangleModeCallback);
  TFlatRect TrackFlatFillRectangle(void* ALayer);
  TFlatRect TrackFlatFixedRect(TFlatPoint& Size, bool Snap, void* ALayer);
  TFlatRect TrackZoomRect(double WidthAspect, double HeightAspect, void* ALayer);
  TFlatRect TrackZoomRectangle(void* ALayer);
  TFlatCircle TrackFlatCircle(void* ALayer);
  TFlatCircle TrackFlatSelectCircle(void* ALayer, bool* Inverted,
                                    const TSelectRectangleModeCallback& SelectRectangleModeCallback);
  TFlatCircle TrackFlatFillCircle(void* ALayer);
  TFlatRect TrackFlatEllipse(void* ALayer);
  TFlatRect TrackFlatFillEllipse(void* ALayer);
  std::unique_ptr<TShapeMultipart> TrackFlatSegment(uint8_t ShapeType, void* ALayer);
  double TrackFlatSegmentLength(void* ALayer);
  std::unique_ptr<TShapeMultipart> TrackFlatPolyline(uint8_t ShapeType, void* ALayer);
  double TrackFlatPolylineLength(void* ALayer);
  std::unique_ptr<TShapeMultipart> TrackFlatPolygon(uint8_t ShapeType, void* ALayer);
  std::unique_ptr<TShapeMultipart> TrackFlatFillPolygon(uint8_t ShapeType, void* ALayer);

  // --- Inputs with results in the layer's model coordinates (new shapes
  // owned by the caller).
  TModelPoint TrackModelPoint(void* ALayer);
  std::unique_ptr<TShapeMultipoint> TrackModelMultipoint(uint8_t ShapeType, void* ALayer);
  std::unique_ptr<TShapeMultipart> TrackModelRectangle(uint8_t ShapeType, int32_t InternalLineCountX,
                                                       int32_t InternalLineCountY, void* ALayer);
  std::unique_ptr<TShapeMultipart> TrackModelSelectRectangle(uint8_t ShapeType, void* ALayer, bool* Inverted);
  std::unique_ptr<TShapeMultipart> TrackModelFillRectangle(uint8_t ShapeType, void* ALayer);
  std::unique_ptr<TShapeMultipart> TrackModelCircle(uint8_t ShapeType, void* ALayer);
  std::unique_ptr<TShapeMultipart> TrackModelSelectCircle(uint8_t ShapeType, void* ALayer, bool* Inverted);
  std::unique_ptr<TShapeMultipart> TrackModelFillCircle(uint8_t ShapeType, void* ALayer);
  std::unique_ptr<TShapeMultipart> TrackModelEllipse(uint8_t ShapeType, void* ALayer);
  std::unique_ptr<TShapeMultipart> TrackModelFillEllipse(uint8_t ShapeType, void* ALayer);
  std::unique_ptr<TShapeMultipart> TrackModelSegment(uint8_t ShapeType, void* ALayer);
  double TrackModelSegmentLength(void* ALayer);
  // Polylines and polygons answer nil when the user cancels or gives too
  // few points (the shape pages rely on it).
  std::unique_ptr<TShapeMultipart> TrackModelPolyline(uint8_t ShapeType, void* ALayer) override;
  double TrackModelPolylineLength(void* ALayer);
  std::unique_ptr<TShapeMultipart> TrackModelPolygon(uint8_t ShapeType, void* ALayer) override;
  std::unique_ptr<TShapeMultipart> TrackModelFillPolygon(uint8_t ShapeType, void* ALayer);

  // --- Editing helpers
  // New points at the polyline end nearest to Pos (nil: after the last
  // point), entered by the user, as one undoable change.
  void ContinueInputPolyline(TShapeMultipart* Polyline, const TModelPoint* Pos);
  // The index of the nearest visible (and, with OnlySelectable, selectable)
  // adjust point within the pick tolerance of ModelPos, else −1.
  int32_t FindNearestAdjustPoint(void* Layer, const TAdjustPointDynArray& AdjustPoints, bool OnlySelectable,
                                 const TModelPoint& ModelPos);

  // --- The rubber band: the stacked inputs, then the running one. Painting
  // calls it on the overlay.
  void DrawTrackStates(QPainter* Canvas);

  // --- The track handler's notifications (nothing without a handler)
  void DoTrackCommand(TFlatPoint& CurrentPos, void* Layer);
  void DoTrackHandlerTracking(TFlatPoint& PreviousPos, TFlatPoint& CurrentPos);
  void DoTrackHandlerNotify(int32_t A, int32_t B);
  void DoTrackHandlerPainted();

  // --- Mouse input while tracking (the loop routes the window's own
  // events here)
  void TrackMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int32_t X, int32_t Y, bool DoubleClick);
  void TrackMouseMove(Qt::KeyboardModifiers Shift, int32_t X, int32_t Y);
  void TrackMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int32_t X, int32_t Y);

  // --- ITrackingContainer (the shapes' property verbs)
  TTrackingPosHandler GetOnTracking() override;
  void SetOnTracking(const TTrackingPosHandler& Handler) override;
  // Starts with the cursor on Point; Point receives the result.
  TModelPoint TrackModelPoint(void* Layer, TModelPoint& Point) override;
  TCoordinateTransformator* CurrentLayerTransformator(void* Layer) override;

 private:
  struct TTrackLoop;
  // Ends a running loop when the window goes.
  struct TTrackLoopEnder {
    TTrackLoop* Loop = nullptr;
    ~TTrackLoopEnder();
  };
  // Every movement of the tracked position.
  void TrackMoving(const TFlatPoint& PreviousPos, TFlatPoint& CurrentPos);
  void SnapTrackAngle(TFlatPoint& CurrentPos);
  void DrawTrackState(TTrackState* State, QPainter* Canvas);
  void DrawMultipointMarker(QPainter* Canvas, int32_t X, int32_t Y);
  void ShowTrackPointsMenu();
  void FinishTracking();
  // The loop's filter: true when the event was taken.
  bool TrackEvent(QObject* Receiver, QEvent* Event);
  void TrackKeyDown(int Key);
  // The press point offered as a tracked point.
  void TrackAcceptDevicePoint(const TPoint& DevicePos);
  TFlatPoint TrackZoomFitted(const TFlatPoint& Pos) const;
  TCoordinateTransformator* TrackTransformator(void* ALayer);
  TFlatRect TrackTwoPointRect(TTrackFigure Figure, void* ALayer);
  TFlatCircle TrackTwoPointCircle(TTrackFigure Figure, void* ALayer, bool* Inverted);
  std::unique_ptr<TShapeMultipart> TrackFlatPoly(TTrackFigure Figure, int32_t MinCount, uint8_t ShapeType,
                                                 void* ALayer);
  std::unique_ptr<TShapeMultipart> TrackModelDensified(std::unique_ptr<TShapeMultipart> Shape, int32_t Divisor,
                                                       int32_t MaxPoints, void* ALayer);

  std::unique_ptr<TTrackState> FTrackState = std::make_unique<TTrackState>(this);
  std::vector<std::unique_ptr<TTrackState>> FTrackStack;
  ComPtr<ITrackHandler> FTrackHandler;
  Qt::KeyboardModifiers FTrackModifiers;
  TTrackLoopEnder FTrackLoopEnder;

  // Navigation
 public:
  // Every view change ends here: scale and stretch are validated, the old
  // view goes into the history, the picture may animate, then ViewChanged
  // and a content refresh. Zero scales and an unchanged view do nothing.
  void ZoomToView(double AScale, double AScaleXY, TFlatPoint AViewOrigin, TAnimationSpeed Animate);
  // Keeps the window centre.
  void ZoomToScale(double AScale, double AScaleXY, TAnimationSpeed Animate);
  // Puts AFlatPoint at the window centre.
  void ZoomToPoint(double AScale, double AScaleXY, TFlatPoint& AFlatPoint, TAnimationSpeed Animate) override;
  // Fits the rectangle into the window; a segment is widened a little, a
  // point or an empty rectangle does nothing.
  void ZoomToRect(TFlatRect& AFlatRect, double AScaleXY, TAnimationSpeed Animate);
  // The rectangle fills the window, stretched vertically when allowed.
  void ZoomToScaledRect(TFlatRect& AFlatRect, TAnimationSpeed Animate);
  void ZoomToAll(TAnimationSpeed Animate) override;
  // Center (device, nil: the window centre) stays under the pointer.
  void ZoomInCenter(const TPoint* Center, TAnimationSpeed Animate, bool SmallStep);
  void ZoomOutCenter(const TPoint* Center, TAnimationSpeed Animate, bool SmallStep);
  void ZoomXYCenter(bool DecreaseXY, bool VerticalRescale, const TPoint* Center, TAnimationSpeed Animate,
                    bool SmallStep);
  // RealOffset (when given) receives the move in device pixels.
  void PanTo(TPanDirection PanDirection, bool LargeStep, TPoint* RealOffset, TAnimationSpeed Animate);
  void PanToDistance(double DistanceX, double DistanceY, TPoint* RealOffset, TAnimationSpeed Animate);
  // Pans towards a device point outside the window; false when it is inside.
  bool PanToPoint(TPoint& Point, TPoint* RealOffset, TAnimationSpeed Animate);
  // True when the view had to move to show the point or the bounds.
  bool CheckPointInView(TFlatPoint& Point, TAnimationSpeed Animate);
  bool CheckPointInView(TPoint& Point, TAnimationSpeed Animate);
  bool CheckBoundsInView(TFlatRect& Rect, TAnimationSpeed Animate);
  bool CheckBoundsInView(TRect& Rect, TAnimationSpeed Animate);
  void SetVisibleFlatExtent(const TFlatRect& Value);
  void SetVisibleFlatCenter(const TFlatPoint& Value);
  // The device direction of a point against the client rectangle.
  TPanDirection PanDirectionOf(const TPoint& Point) const;

  // --- View history (newest last, at most kMaxLastViews, one per
  // kMinStoredViewGap ms)
  static constexpr size_t kMaxLastViews = 128;
  void SaveCurrentView();
  void RestoreLastView();
  // The millisecond tick the history measures its gap with; tests replace it.
  static std::function<uint32_t()>& ViewTickSource();

  // --- The 32-byte view record: Xmin, Ymax, Xmax, Ymin as little-endian
  // doubles. A short record raises EReadError and leaves the view alone.
  void StoreView(QIODevice& Stream);
  void RestoreView(QIODevice& Stream, bool SkipInfoOnly);

  // --- Scroll bars: 0 .. kScrollRange units over the union of the full and
  // the visible extent.
  static constexpr int32_t kScrollRange = 16000;
  struct TScrollBarInfo {
    bool Visible = false;
    int32_t Min = 0;
    int32_t Max = 0;
    int32_t Page = 0;
    int32_t Pos = 0;
    int32_t TrackPos = 0;
  };
  TScrollBarInfo ScrollBarInfo(bool Horizontal) const { return Horizontal ? FHorzScrollBar : FVertScrollBar; }
  TPoint ScrollPage() const { return FScrollPage; }
  TPoint ScrollPos() const { return FScrollPos; }
  // The scroll bar the user sees for the axis; nil until first needed.
  QScrollBar* ScrollBarWidget(bool Horizontal) const {
    return Horizontal ? FHorzScrollBarWidget : FVertScrollBarWidget;
  }
  void UpdateScrollBars();
  // The scroll bar codes: 0/1 line, 2/3 page, 4 thumb position, 5 thumb
  // track, 6 top, 7 bottom, 126/127 fine steps; others are ignored.
  void ScrollMessage(int16_t ScrollCode, bool Horizontal, int16_t Pos);

  // --- Mouse wheel (true: handled, always)
  bool DoMouseWheelDown(Qt::KeyboardModifiers Shift, const TPoint& MousePos);
  bool DoMouseWheelUp(Qt::KeyboardModifiers Shift, const TPoint& MousePos);
  // The wheel's step in lines (the system setting); tests may change it.
  static int32_t& WheelScrollLines();

  // --- Interactive tools. The drag loops end on the button's release, on
  // Esc (silent abort, view unchanged) and on the window's destruction.
  void TrackZoomIn();
  void TrackZoomOut();
  void TrackPan(bool ForceDragging, Qt::MouseButton DragButton);
  void Pan();
  void MasterSelect();
  void MasterPan();
  // A keyboard nudge in model units: 100 pixels with Shift, 1 with Alt, else 10.
  double ManualMoveOffset(Qt::KeyboardModifiers Shift);
  // How many zoom animations ran (tests).
  int32_t ZoomAnimationCount() const { return FZoomAnimationCount; }

 protected:
  void wheelEvent(QWheelEvent* Event) override;

 private:
  struct TDragLoop;
  // Ends a running drag loop when the window goes.
  struct TDragLoopEnder {
    TDragLoop* Loop = nullptr;
    ~TDragLoopEnder();
  };
  bool MouseWheel(bool Down, Qt::KeyboardModifiers Shift, const TPoint& MousePos);
  // The full extent joined with the visible one; empty without a full extent.
  TFlatRect ScrollExtent();
  void ApplyScrollPosition(bool Horizontal, int32_t Position, bool Animated);
  void PreviewScrollPosition(bool Horizontal, int32_t Position);
  // Frames the master's visible extent on the content image.
  void DrawMasterFrame();
  // Runs a drag loop over the window's mouse events until DragButton is
  // released; OnMove gets each pointer position. False: Esc or the window
  // went (the window must not be touched then when Destroyed is set).
  bool RunDragLoop(Qt::MouseButton DragButton, const std::function<void(const TPoint&)>& OnMove, bool& Destroyed);

  // The bars the user sees, children of the window laid over its right and
  // bottom edges; shown while their axis has something to scroll.
  void SyncScrollBarWidgets();
  void PlaceScrollBarWidgets();
  void ScrollBarAction(bool Horizontal, int Action);

  TScrollBarInfo FHorzScrollBar;
  TScrollBarInfo FVertScrollBar;
  QScrollBar* FHorzScrollBarWidget = nullptr;
  QScrollBar* FVertScrollBarWidget = nullptr;
  int32_t FZoomAnimationCount = 0;
  TDragLoopEnder FDragLoopEnder;
  // Input and modes
 public:
  // --- The mode registry. The window owns its registered modes; a mode is
  // known by its class together with its data.
  // Makes a mode of the class for this window and registers it.
  TContainerModeHandler* RegisterMode_(TContainerModeClassRef AHandlerClass, const void* AHandlerData);
  // Takes ownership of AHandler.
  void RegisterMode(TContainerModeHandler* AHandler);
  // The active mode is left first; the mode is freed. False when none.
  bool UnregisterMode(TContainerModeClassRef AHandlerClass, const void* AHandlerData);
  void UnregisterMode(int32_t Index);
  // The first mode of exactly that class and data; with ForceCreate one is
  // made (Internal) when none is registered.
  TContainerModeHandler* GetRegisteredMode(TContainerModeClassRef AHandlerClass, const void* AHandlerData,
                                           bool ForceCreate);
  // By GetIdString, case-sensitive.
  TContainerModeHandler* GetRegisteredModeById(const QString& AModeIdString);
  bool ExistsMode(TContainerModeClassRef AHandlerClass, const void* AHandlerData);
  int32_t RegisteredModeCount() const { return int32_t(FRegisteredModes.size()); }
  TContainerModeHandler* RegisteredModes(int32_t Index) const;
  // --- Selecting the active mode. A group or index below 0 keeps the
  // mode's own. Without a class the window is left without a mode.
  virtual bool SelectMode(TContainerModeClassRef AHandlerClass, const void* AHandlerData, int32_t ASubModeGroup,
                          int32_t ASubModeIndex);
  void SelectDefaultMode(bool ForceDefaultSubMode);
  // By the class name without its first letter, case ignored.
  bool SelectModeByName(const QString& AModeName, int32_t ASubModeGroup, int32_t ASubModeIndex);
  bool SelectModeById(const QString& AModeIdString, int32_t ASubModeGroup, int32_t ASubModeIndex);
  bool SelectModeDirect(TContainerModeHandler* AHandler, int32_t ASubModeGroup, int32_t ASubModeIndex);
  TContainerModeHandler* ActiveMode() const { return FActiveMode; }
  TContainerModeClassRef ActiveModeClass() const;
  // The active mode's description; empty without one.
  QString ModeDescription();
  TContainerModeClassRef DefaultMode() const { return FDefaultMode; }
  void SetDefaultMode(TContainerModeClassRef Value) { FDefaultMode = Value; }
  IContainerModeApplicationAdapter* ModeApplicationAdapter() const { return FModeApplicationAdapter.get(); }
  void SetModeApplicationAdapter(IContainerModeApplicationAdapter* Value) { FModeApplicationAdapter = Value; }
  IContainerPlaceModeApplicationAdapter* PlaceModeApplicationAdapter() const {
    return FPlaceModeApplicationAdapter.get();
  }
  void SetPlaceModeApplicationAdapter(IContainerPlaceModeApplicationAdapter* Value) {
    FPlaceModeApplicationAdapter = Value;
  }
  // The window as the mode buttons of the controls see it.
  IModeContainer* ModeButtonsContainer();
  // Whether the active mode answers the interface IID.
  bool ActiveModeSupports(const TGUID& IID) const override;
  // Every registered mode's Idle: the window's action-update cycle, run
  // every kModeIdleInterval ms while the window is shown and has modes.
  void IdleModes();
  static constexpr int32_t kModeIdleInterval = 200;

  // --- What other concerns of the window ask the active mode first
  // (nothing, or no change, without an active mode).
  void ActiveModeTrackedPos(TFlatPoint& Pos, bool& Continue);
  void ActiveModeTracking(const TFlatPoint& PreviousPos, TFlatPoint& CurrentPos);
  void ActiveModeMouseWheel(Qt::KeyboardModifiers Shift, const TPoint& MousePos, bool Down, bool& Handled);

  // --- Input. The active mode comes first, then the window's published
  // event, then the window's own handling.
  virtual void MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseUp(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  // Key: a Qt key code; 0 when taken.
  virtual void KeyDown(int& Key, TShiftState Shift);
  virtual void KeyUp(int& Key, TShiftState Shift);
  virtual void KeyPress(QChar& Key);
  virtual void MouseEnter();
  virtual void MouseLeave();
  // The shift state of a Qt event: keys, held buttons, a double click.
  static TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons, bool Double = false);

  // --- Popup menus (one of any window at a time in the process)
  virtual void DoPopupMenu();
  virtual void DoBeforePopupMenu();
  virtual void DoAfterPopupMenu();
  // The menu shown last (tests close it); nil when none.
  static QMenu* ShownPopupMenu();

  // --- Cursor and hints
  void UpdateCursor();
  void SetForceCursor(TCursor Value);
  // The cursor the window shows now (its number in the cursor table).
  TCursor Cursor() const { return FCursor; }
  QString CurrentHint() const { return FCurrentHint; }

  // --- Status texts
  void StatusMessageClear() { StatusMessage(QString()); }
  // Length, dX, dY and angle between two model points in the distance unit.
  void StatusDistances(TModelPoint& Pos1, TModelPoint& Pos2);

  // --- The control's own events (fired after the active mode had its turn)
  using TContainerMouseEvent =
      std::function<void(TCustomContainer* Sender, Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y)>;
  using TContainerMouseMoveEvent =
      std::function<void(TCustomContainer* Sender, TShiftState Shift, int32_t X, int32_t Y)>;
  using TContainerKeyEvent = std::function<void(TCustomContainer* Sender, int& Key, TShiftState Shift)>;
  using TContainerKeyPressEvent = std::function<void(TCustomContainer* Sender, QChar& Key)>;
  TContainerMouseEvent OnMouseDown;
  TContainerMouseMoveEvent OnMouseMove;
  TContainerMouseEvent OnMouseUp;
  TContainerKeyEvent OnKeyDown;
  TContainerKeyEvent OnKeyUp;
  TContainerKeyPressEvent OnKeyPress;
  TContainerNotifyEvent OnMouseEnter;
  TContainerNotifyEvent OnMouseLeave;
  // The control's popup menu (not owned).
  QMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(QMenu* Value) { FPopupMenu = Value; }

 protected:
  bool event(QEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;

 private:
  void SetCurrentHint(const QString& Text);
  // The cursor for the pointer at (X, Y) of the client area.
  void UpdateCursorAt(TShiftState Shift, int32_t X, int32_t Y);
  // Leaves the active mode before the registered modes go with the window.
  struct TModesEnder {
    TCustomContainer* Owner;
    ~TModesEnder();
  };
  TContainerModeClassRef FDefaultMode = nullptr;
  std::vector<std::unique_ptr<TContainerModeHandler>> FRegisteredModes;
  TContainerModeHandler* FActiveMode = nullptr;
  ComPtr<IContainerModeApplicationAdapter> FModeApplicationAdapter;
  ComPtr<IContainerPlaceModeApplicationAdapter> FPlaceModeApplicationAdapter;
  std::unique_ptr<IModeContainer> FModeButtonsContainer;
  QMenu* FPopupMenu = nullptr;
  QTimer* FModeIdleTimer = nullptr;  // a child of the window
  TCursor FCursor = crDefault;
  bool FModesDestroying = false;
  TModesEnder FModesEnder{this};

  // Surfaces
 public:
  // The device rectangle of the content still to be drawn (empty: MaxInt,
  // MaxInt, -MaxInt, -MaxInt).
  TRect PendingUpdateRect() const { return FUpdateRect; }
  // Ends the painting of the surfaces that draw on Device (all of them for
  // nil), but Except. A device takes one painter at a time: code that paints
  // the content, the overlay or the window with a painter of its own
  // releases them there first. A released surface stays attached and
  // begins painting again when next drawn on (with its default tools).
  void ReleaseSurfaces(const QPaintDevice* Device = nullptr, const class TModelSurface* Except = nullptr);
  // The content image was replaced: its two surfaces go, and the next read
  // makes them anew on the new image.
  void FreeContentSurfaces();
  // The window's own device went away.
  void FreeScreenSurfaces();

 private:
  // The surfaces keep their GDI+ flags in the window.
  friend class TContainerScreenDeviceSurface;
  friend class TContainerScreenModelSurface;
  friend class TContainerContentDeviceSurface;
  friend class TContainerContentModelSurface;
  friend class TContainerMemoryDeviceSurface;
  friend class TContainerMemoryModelSurface;

  // Background refresh
 public:
  // Whether the background refresher (made if needed) is running.
  bool NeedUpdateContent();
  // Draws the pending content to the end at once.
  void UpdateContentAll();
  // One supersampled slice onto the content image, up to TimeOverTick.
  void UpdateContentSmooth(int32_t SmoothFactor, uint32_t TimeOverTick, bool ShowProgress, bool& UpdateFinished);
  // The whole content supersampled, then one repaint.
  void DrawContentSmooth(int32_t SmoothFactor);
  // The tile counter of the smooth drawing: MaxInt starts over, -1 none.
  int32_t UpdateSmooth() const { return FUpdateSmooth; }
  void SetUpdateSmooth(int32_t Value) { FUpdateSmooth = Value; }

  // Content painting
 public:
  // A part of the content image is to be drawn again (clipped to the
  // image). The request joins the pending rectangle; unless the refresh is
  // locked, the redraw starts over (EraseBackground: from a cleared image)
  // and the background refresher is started. RefreshContent(bool, bool)
  // above asks for the whole image.
  void RefreshContent(const TRect& RefreshRect, bool EraseBackground, bool RefreshScrollBars);
  // While locked, refresh requests only gather; the last unlock redraws
  // what they asked for.
  void LockRefresh();
  void UnlockRefresh();
  bool IsLockedRefresh() const { return FLockRefreshCount > 0; }
  // Declares the content complete without drawing it.
  void ValidateContent();
  // While disabled, the content image keeps its size; the last enable fits
  // it to the window again.
  void DisableRefresh();
  void EnableRefresh();
  // One slice of the pending redraw onto ACanvas, up to the tick
  // TimeOverTick (kDrawNoTimeLimit: to the end); UpdateFinished is False
  // when the slice stopped early. AUpdateRect clips it unless empty.
  void UpdateContentTo(QPainter* ACanvas, TRect& AUpdateRect, uint32_t TimeOverTick, bool& UpdateFinished,
                       bool ADrawGrid, bool Smoothing);
  // One slice onto the content image; the window shows what it drew.
  void UpdateContent(uint32_t TimeOverTick, bool& UpdateFinished);
  // The overlay image: a fresh copy of the content on its first use in
  // each paint; what is drawn on it shows in that paint only.
  QImage* Memory();
  // The window's picture: the content or the overlay, then the master
  // window's frame and the cross cursor. Run by the paint event.
  virtual void Paint();
  // The grid beneath (even types) or above (odd types) the content, over
  // UpdateRect (empty: the grid extent or the whole image), the view moved
  // by (OffsetX, OffsetY) pixels. Never raises.
  void DrawGrid(QPainter* Canvas, const TRect& UpdateRect, int32_t OffsetX, int32_t OffsetY, bool Beneath);
  // The cross cursor is part of every paint while shown: drawing and
  // hiding it repaint the window. Hiding forgets its position.
  void DrawCrossCursor();
  void HideCrossCursor();
  // Erases the cross cursor and draws it at (X, Y) when that differs.
  void MoveCrossCursor(int32_t X, int32_t Y);
  TPoint CrossCursorPos() const { return FCrossCursorPos; }
  // The mark of the last snap result on the overlay (while snapping).
  void DrawSnapMarker();
  // Set by the windows that snap: the snapped point and the figures that
  // mark it; Snapped False removes the mark.
  void SetLastSnapped(bool Snapped, const TPoint& Point, const TPoint& ToX, const TPoint& ToY,
                      TDrawSnapFigures Figures);
  bool LastSnapped() const { return FLastSnapped; }
  // The task result draws itself on the overlay (the last step before the
  // paint's track figures).
  void DrawTaskResult();
  // A tile of the smooth drawing: the background, and the grid beneath or
  // above the content.
  void FillBackground(QPainter* Canvas, TCoordinateTransformator* Transformator) override;
  void DrawGrid(QPainter* Canvas, TCoordinateTransformator* Transformator, bool Above) override;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  // Fits the content image to the client area in steps of 64 pixels; a
  // grown image is redrawn.
  void UpdateContentSize();
  // The grid as the transformator sees the view, over an image whose
  // device rectangle is Bounds.
  void DrawGridWith(QPainter* Canvas, TCoordinateTransformator* Transformator, const TRect& UpdateRect,
                    int32_t OffsetX, int32_t OffsetY, bool Beneath, const TRect& Bounds);
  void PaintCrossCursor(QPainter* Canvas);
  void PaintMasterFrame(QPainter* Canvas);
  // The design-time picture: the background and the class name.
  void PaintDesignTime(QPainter* Canvas);
  // The drawings that are inverted on the screen now (flashing): each paint
  // inverts them again over the picture.
  void PaintScreenInversions(QPainter* Canvas);

  // The painter of the slice in progress on the content image; it lets go
  // of the image while the window's drawing events run.
  QPainter* FContentCanvas = nullptr;
  // Counts each figure's drawing; the helpers that draw in parts ask it.
  TFigureWork FFigureWork;
  // What the slice in progress asks to show once its painter has ended.
  bool FShowAfterSlice = false;
  bool FShowWholeAfterSlice = false;
  QRect FShownSlice;
  // The paint in progress shows the shifted picture of a pan (the overlay).
  bool FShiftedPreview = false;
  struct TScreenInversion {
    uint64_t Id;
    std::function<void(QPainter* Canvas)> Drawing;
  };
  std::vector<TScreenInversion> FScreenInversions;

  // Flashing
 public:
  // Draws on the window in the inverting mode of a flash; Data is the
  // flash caller's.
  using TFlashCallback = std::function<void(QPainter* Canvas, void* Data)>;
  // Flashes rings around the points four times, joined as ConnectMode says
  // (0 points only, 1 in pairs, 2 a polyline, 3 a closed polygon), with
  // Callback drawing more in each pass. SkipDuplicates shows a repeated
  // point once (else equal points cancel out). A key, the wheel or a mouse
  // button cuts the flash short, always leaving the picture as it was; so
  // does the window's destruction.
  void FlashDevicePoints(const std::vector<TPoint>& Points, uint8_t ConnectMode, void* Data,
                         const TFlashCallback& Callback, bool SkipDuplicates);
  void FlashFlatPoints(const std::vector<TFlatPoint>& Points, uint8_t ConnectMode, void* Data,
                       const TFlashCallback& Callback, bool SkipDuplicates);
  // Layer: the composition layer of the points (nil: the current one).
  void FlashModelPoints(const std::vector<TModelPoint>& Points, uint8_t ConnectMode, void* Data,
                        const TFlashCallback& Callback, bool SkipDuplicates, void* Layer);
  // Brings the point into view, completes the content, shrinks a circle
  // onto the point and flashes it. Nothing in a window of a pixel or less.
  void HighlightDevicePoint(TPoint& Point);
  void HighlightFlatPoint(TFlatPoint& Point);
  void HighlightModelPoint(TModelPoint& Point, void* Layer) override;
  // Waits SleepTime ms while the application goes on; False (early) when
  // a key, the wheel or a mouse button was pressed meanwhile. The input is
  // handled afterwards, in order, as if it had waited in the queue.
  static bool SleepWhileFlash(uint32_t SleepTime);

 protected:
  // One inverting drawing on the screen, toggled: drawn again, it is gone.
  void ToggleScreenInversion(uint64_t Id, const std::function<void(QPainter* Canvas)>& Drawing);
  // A fresh id for ToggleScreenInversion.
  uint64_t NewScreenInversionId() { return FNextInversionId++; }

 private:
  uint64_t FNextInversionId = 1;

  // Automation face
 public:
  // The automation object (TCCustomContainer, container_twin.h), made on the
  // first read; its clients keep it alive, the window keeps a plain link.
  ComPtr<IDispatch> GetCom() override;
  ComPtr<TCCustomContainer> ComObject();

 protected:
  // Makes the automation object; a window with more automation members
  // makes a descendant of TCCustomContainer.
  virtual ComPtr<TCCustomContainer> NewComObject();

 private:
  friend class TCCustomContainer;
  // Screenshots and printing
 public:
  // The content image at the client size, redrawn smoothly to completion
  // first for a non-zero factor; overlays (tracks, marks) are not part of it.
  QImage ScreenshotToBitmap(uint8_t SmoothFactor);
  // The screenshot saved as a raster; FileFormat is a raster TFileFormat
  // (an integer here: the raster header's names clash with the window's).
  // An empty file name is refused: there is no save dialog at this level.
  void ScreenshotToFile(const QString& AFileName, int32_t FileFormat, uint8_t SmoothFactor);
  // The visible extent drawn anew as an enhanced metafile of the window's
  // pixel size, described "Screenshot".
  QByteArray ScreenshotToMetafile();
  // Puts a picture of the view on the clipboard, as a bitmap and as an
  // enhanced metafile, each drawn only when a reader asks for it, so the
  // view at paste time is what is pasted.
  void ScreenshotToClipboard();
  // The composition prints the visible flat extent on its printer.
  void PrintView(const QString& ATitle);
  // A block of GetCurrentUndoManager; nothing for a window without one.
  void UndoManagerStart(const QString& Caption);
  void UndoManagerFinish();
};

}  // namespace tavex
