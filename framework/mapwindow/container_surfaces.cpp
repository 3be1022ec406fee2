/*
 * Hands out the surfaces that draw on a map window's screen, content image and overlay image, and
 * the objects that convert through its current view. A window getter makes its surface on the
 * first read and attaches it on every read: other surfaces on the same device stop painting first,
 * then the surface re-attaches only if its device or mode differs. The window holds one mode flag
 * per surface, which getters and automation objects share. A surface and its automation object
 * point at each other without owning, so each destructor clears the other's pointer. Unit start-up
 * and shutdown share one flag.
 */
#include "framework/mapwindow/container_surfaces.h"

#include <QPainter>
#include <QPoint>

#include "core/log/log.h"
#include "core/startup/startup.h"
#include "framework/compositions/composition.h"
#include "framework/compositions/composition_layer.h"
#include "framework/compositions/composition_lists.h"
#include "framework/mapwindow/container.h"
#include "framework/mapwindow/refresher.h"
#include "framework/mapwindow/timing.h"
#include "framework/coordinates/paint_transformators.h"

namespace tavex {

namespace container_surfaces_impl {

// Never returns, so a caller may dereference its pointer right after the null check that leads
// here.
[[noreturn]] void ContainerNotAvailable() { throw Exception(QStringLiteral("Контейнер не доступен")); }

// Ends the surface's painter but keeps it attached: a mode switch frees the
// painting tools and leaves the device, and the next drawing begins anew.
void EndSurfacePainting(TModelSurface& Surface) {
  // Remembered before the switch, because after SetMode(smNone) the surface no longer knows which
  // mode to go back to.
  const TSurfaceMode mode = Surface.Mode();
  if (mode == smNone) return;
  Surface.SetMode(smNone);
  Surface.SetMode(mode);
}

// Only the all-zero rectangle counts as empty. A zero-wide one elsewhere, such as {10, 20, 10,
// 40}, passes as a real rectangle because Right is not less than Left.
bool IsEmptyOrInverted(const TRect& R) {
  return (R.Left == 0 && R.Top == 0 && R.Right == 0 && R.Bottom == 0) || R.Right < R.Left || R.Bottom < R.Top;
}

}  // namespace container_surfaces_impl

using namespace container_surfaces_impl;

// ---- TContainerSurface ----

TContainerSurface::~TContainerSurface() {
  // The automation object may outlive the surface through a script's reference. Clearing its
  // pointer makes later calls raise an exception instead of reaching a destroyed surface.
  if (FContainerCom) FContainerCom->SetSurface(nullptr);
  FContainerCom = nullptr;
}

// The surface keeps only a plain pointer, and the returned ComPtr keeps the object alive. While
// someone holds it, each call gives the same object; once the last reference goes, its destructor
// clears FContainerCom and the next call makes a new one.
ComPtr<ICustomSurface> TContainerSurface::Com() {
  if (FContainerCom) return ComPtr<ICustomSurface>(static_cast<ICustomSurface*>(FContainerCom));
  ComPtr<TCContainerSurface> object = MakeComObject<TCContainerSurface>(this);
  FContainerCom = object.get();
  return ComPtr<ICustomSurface>(static_cast<ICustomSurface*>(object.get()));
}

// Each variant goes through this check before it touches the window, since SetContainer may have
// set the pointer to nil.
TCustomContainer& TContainerSurface::RequiredContainer() const {
  if (!FContainer) ContainerNotAvailable();
  return *FContainer;
}

// Uses FContainer without a check, so callers must have gone through RequiredContainer first.
// Window is true for the two screen surfaces, which accept a missing device as still attached.
void TContainerSurface::AttachTo(QPaintDevice* Target, bool& Flag, bool AGdiPlusMode, bool Window) {
  // A window's surface learns its device only when its painter is made
  // (inside the paint event), so an attached one without a device is kept.
  const bool attached = Mode() != smNone && (Window ? (!RawDC() || RawDC() == Target) : RawDC() == Target);
  // The surface read last takes the device from the window's other
  // surfaces on it: a device takes one painter at a time.
  FContainer->ReleaseSurfaces(Target, this);
  // Comes after the release on purpose: even a surface that stays attached must first make the
  // others on its device end their painters.
  if (attached && AGdiPlusMode == Flag) return;
  // Flag refers to the window's own field, so the chosen mode outlasts this surface and is used
  // again when a freed surface is remade.
  Flag = AGdiPlusMode;
  if (Window)
    AttachWindow(static_cast<QWidget*>(FContainer), AGdiPlusMode);
  else
    AttachDC(Target, AGdiPlusMode);
}

// ---- The six variants ----

void TContainerScreenDeviceSurface::AttachToContainer(bool AGdiPlusMode) {
  // Also serves as the null check that AttachTo relies on.
  TCustomContainer& window = RequiredContainer();
  AttachTo(TargetDevice(), window.FScreenDeviceSurfaceGdiPlus, AGdiPlusMode, true);
}

bool TContainerScreenDeviceSurface::GetGdiPlusMode() { return RequiredContainer().FScreenDeviceSurfaceGdiPlus; }

// The same address that ReleaseSurfaces compares with, which is how the screen surfaces are
// recognised as sharing the window.
QPaintDevice* TContainerScreenDeviceSurface::TargetDevice() {
  return static_cast<QWidget*>(&RequiredContainer());
}

// Overridden although the target is inherited: without it this surface would read and change the
// device surface's flag, and the two could not have different modes.
void TContainerScreenModelSurface::AttachToContainer(bool AGdiPlusMode) {
  TCustomContainer& window = RequiredContainer();
  AttachTo(TargetDevice(), window.FScreenModelSurfaceGdiPlus, AGdiPlusMode, true);
}

bool TContainerScreenModelSurface::GetGdiPlusMode() { return RequiredContainer().FScreenModelSurfaceGdiPlus; }

// Only the flat-to-device half is used, so the active layer's steps play no part. The call does
// re-target the window's shared layer transformator to nil, so one obtained earlier for a certain
// layer must be fetched again afterwards.
TPoint TContainerScreenModelSurface::PointToDevice(const TDoublePoint& Point) {
  TCoordinateTransformator* t = RequiredContainer().CurrentTransformator(nullptr);
  if (!t) ContainerNotAvailable();
  return t->PointFlatToDevice(Point);
}

void TContainerScreenModelSurface::PointsToDevice(std::span<const TDoublePoint> Points,
                                                  std::span<TPoint> DevicePoints) {
  TCoordinateTransformator* t = RequiredContainer().CurrentTransformator(nullptr);
  if (!t) ContainerNotAvailable();
  // The shorter span sets the count; output entries beyond it stay as they were, and an empty span
  // converts nothing.
  const size_t n = std::min(Points.size(), DevicePoints.size());
  if (n == 0) return;
  const TPointDynArray device = t->PointsFlatToDevice(Points.first(n));
  std::copy(device.begin(), device.begin() + n, DevicePoints.begin());
}

// Passes false for Window: an image must match the surface's device exactly, so a replaced content
// image leads to a new attachment.
void TContainerContentDeviceSurface::AttachToContainer(bool AGdiPlusMode) {
  TCustomContainer& window = RequiredContainer();
  AttachTo(TargetDevice(), window.FContentDeviceSurfaceGdiPlus, AGdiPlusMode, false);
}

bool TContainerContentDeviceSurface::GetGdiPlusMode() { return RequiredContainer().FContentDeviceSurfaceGdiPlus; }

// Asked from the window at each call and not remembered, because the window may put another image
// in place of the old one.
QPaintDevice* TContainerContentDeviceSurface::TargetDevice() { return RequiredContainer().GetContent(); }

void TContainerContentModelSurface::AttachToContainer(bool AGdiPlusMode) {
  TCustomContainer& window = RequiredContainer();
  AttachTo(TargetDevice(), window.FContentModelSurfaceGdiPlus, AGdiPlusMode, false);
}

bool TContainerContentModelSurface::GetGdiPlusMode() { return RequiredContainer().FContentModelSurfaceGdiPlus; }

// Overrides the inherited target, which is the window itself; the flat-to-device conversion is
// still the inherited one, as the view is the same.
QPaintDevice* TContainerContentModelSurface::TargetDevice() { return RequiredContainer().GetContent(); }

void TContainerMemoryDeviceSurface::AttachToContainer(bool AGdiPlusMode) {
  TCustomContainer& window = RequiredContainer();
  AttachTo(TargetDevice(), window.FMemoryDeviceSurfaceGdiPlus, AGdiPlusMode, false);
}

bool TContainerMemoryDeviceSurface::GetGdiPlusMode() { return RequiredContainer().FMemoryDeviceSurfaceGdiPlus; }

// The overlay belongs to the paint in progress, so the pointer is fetched at every attachment.
QPaintDevice* TContainerMemoryDeviceSurface::TargetDevice() { return RequiredContainer().Memory(); }

void TContainerMemoryModelSurface::AttachToContainer(bool AGdiPlusMode) {
  TCustomContainer& window = RequiredContainer();
  AttachTo(TargetDevice(), window.FMemoryModelSurfaceGdiPlus, AGdiPlusMode, false);
}

bool TContainerMemoryModelSurface::GetGdiPlusMode() { return RequiredContainer().FMemoryModelSurfaceGdiPlus; }

QPaintDevice* TContainerMemoryModelSurface::TargetDevice() { return RequiredContainer().Memory(); }

// ---- TCContainerSurface ----

TCContainerSurface::~TCContainerSurface() {
  // A surface that died first has already set this object's pointer to nil, and then there is
  // nothing to clear.
  if (TContainerSurface* surface = ContainerSurface()) surface->FContainerCom = nullptr;
}

// Raises when the surface is gone. The downcast holds because the constructor takes nothing but a
// TContainerSurface.
TContainerSurface& TCContainerSurface::RequiredContainerSurface() const {
  return static_cast<TContainerSurface&>(Required());
}

bool TCContainerSurface::GdiPlusMode() { return RequiredContainerSurface().GetGdiPlusMode(); }

// With an unchanged value nothing happens at all: the painter, its pen and brush stay, and the
// other surfaces are not interrupted. A change goes through AttachToContainer, which also stores
// the window's flag.
void TCContainerSurface::SetGdiPlusMode(bool Value) {
  TContainerSurface& surface = RequiredContainerSurface();
  if (Value != surface.GetGdiPlusMode()) surface.AttachToContainer(Value);
}

// Joins both interfaces' members in one table, so a script can call drawing methods and
// GdiPlusMode by name on the same object.
const TDispatchTable& TCContainerSurface::DispatchTable() const {
  return InterfaceDispatchTable<TCContainerSurface, ICustomSurface, IContainerSurface>();
}

// Handles just the interface added here and leaves other ids to the base class. The cast matters,
// since with several bases the interface's address can differ from this.
bool TCContainerSurface::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IContainerSurface::IID) {
    *obj = static_cast<IContainerSurface*>(this);
    return true;
  }
  return TCCustomSurface::GetInterface(iid, obj);
}

// ---- Transformators ----

TContainerOutputTransformator::TContainerOutputTransformator(TCustomContainer* AContainer) : FContainer(AContainer) {
  // Checked once here, which is why the reading methods use FContainer without a test.
  if (!AContainer)
    throw Exception(QStringLiteral("Неверные параметры при создании TContainerLayerTransformator"));
}

TFlatPoint TContainerOutputTransformator::ViewOrigin() const { return FContainer->ViewOrigin(); }

double TContainerOutputTransformator::ViewScale() const { return FContainer->ViewScale(); }

// The window's own conversions apply the stretch only while it is allowed;
// the transformator follows them, so content and mouse agree.
double TContainerOutputTransformator::ScaleXY() const { return FContainer->UsedScaleXY(); }

TRect TContainerOutputTransformator::DeviceRect() const {
  // A partial update narrows the rectangle: {10, 20, 30, 40} pending is returned as it is, while
  // with nothing pending a 100 by 80 window gives {0, 0, 100, 80}.
  const TRect pending = FContainer->PendingUpdateRect();
  if (!IsEmptyOrInverted(pending)) return pending;
  return TRect{0, 0, FContainer->width(), FContainer->height()};
}

double TContainerOutputTransformator::SizeFactor() const { return FContainer->SizeFactor(); }

TModelUnit TContainerOutputTransformator::ModelUnit() const {
  // Looked up at each call, so attaching or detaching a composition shows at once. Without one the
  // window's flat unit stands in, here and for distances and areas.
  if (TComposition* composition = FContainer->Composition()) return composition->SourceUnit();
  return FContainer->FlatUnit();
}

TModelUnit TContainerOutputTransformator::FlatUnit() const { return FContainer->FlatUnit(); }

TModelUnit TContainerOutputTransformator::DistanceUnit() const {
  if (TComposition* composition = FContainer->Composition()) return composition->DistanceUnit();
  return FContainer->FlatUnit();
}

TModelUnit TContainerOutputTransformator::SquareUnit() const {
  if (TComposition* composition = FContainer->Composition()) return composition->SquareUnit();
  return FContainer->FlatUnit();
}

TSystemAxes TContainerOutputTransformator::SystemAxes() const {
  if (TComposition* composition = FContainer->Composition()) return composition->SystemAxes();
  return saXright_Yup;
}

// A set layer wins over the active one. The cast gives nil when the active object is not a
// composition layer, and the composition is still asked then, so that it can add steps that depend
// on no layer.
void TContainerLayerTransformator::GetModelFlatSteps(TTransformationStepList& Steps) const {
  TCustomContainer* window = Container();
  if (!window) return;
  TComposition* composition = window->Composition();
  if (!composition) return;
  TCompositionLayer* layer = FLayer ? FLayer : dynamic_cast<TCompositionLayer*>(window->GetActiveLayer());
  composition->AddTransformationSteps(layer, Steps);
}

// ---- TContainerEventHandler ----

TContainerEventHandler::~TContainerEventHandler() {
  // The window frees the handlers it still holds, so one deleted directly must leave the list
  // first or it would be freed twice.
  if (FContainer) FContainer->RemoveEventHandler(this);
  FContainer = nullptr;
}

// ---- Hatch alignment ----

void AlignHatchBrush(QPainter* Canvas, const TFlatPoint& ViewOrigin, double ViewScale, double ScaleXY) {
  if (!Canvas) return;
  try {
    const TPaintFlatTransformator transformator(ViewOrigin, ViewScale, ScaleXY, 1.0, muUnknown);
    // For view origin (-13, -6) and scale 1, flat (0, 0) lies at device (13, -6), and the brush
    // origin becomes (5, -6). The remainder keeps its sign, which does no harm as -6 and 2 are the
    // same place in an 8-pixel pattern.
    const TPoint origin = transformator.PointFlatToDevice(TFlatPoint{0, 0});
    // The pattern's first pixel sits on the flat origin's pixel (modulo the
    // pattern), so panning moves the pattern with the map.
    Canvas->setBrushOrigin(QPoint(origin.X % 8, origin.Y % 8));
  } catch (...) {
    // A view that cannot be mapped leaves the origin as it was.
  }
}

// ---- The map window's surfaces ----

TContainerContentModelSurface* TCustomContainer::ContentModelSurface() {
  // The pattern of all six getters. Passing the window's own flag back means that the mode never
  // differs here, so only a missing or changed device causes a new attachment.
  if (!FContentModelSurface) FContentModelSurface = MakeLatePtr<TContainerContentModelSurface>(this);
  FContentModelSurface->AttachToContainer(FContentModelSurfaceGdiPlus);
  return FContentModelSurface.get();
}

TContainerMemoryModelSurface* TCustomContainer::MemoryModelSurface() {
  if (!FMemoryModelSurface) FMemoryModelSurface = MakeLatePtr<TContainerMemoryModelSurface>(this);
  FMemoryModelSurface->AttachToContainer(FMemoryModelSurfaceGdiPlus);
  return FMemoryModelSurface.get();
}

TContainerScreenModelSurface* TCustomContainer::ScreenModelSurface() {
  if (!FScreenModelSurface) FScreenModelSurface = MakeLatePtr<TContainerScreenModelSurface>(this);
  FScreenModelSurface->AttachToContainer(FScreenModelSurfaceGdiPlus);
  return FScreenModelSurface.get();
}

TContainerContentDeviceSurface* TCustomContainer::ContentDeviceSurface() {
  if (!FContentDeviceSurface) FContentDeviceSurface = MakeLatePtr<TContainerContentDeviceSurface>(this);
  FContentDeviceSurface->AttachToContainer(FContentDeviceSurfaceGdiPlus);
  return FContentDeviceSurface.get();
}

TContainerMemoryDeviceSurface* TCustomContainer::MemoryDeviceSurface() {
  if (!FMemoryDeviceSurface) FMemoryDeviceSurface = MakeLatePtr<TContainerMemoryDeviceSurface>(this);
  FMemoryDeviceSurface->AttachToContainer(FMemoryDeviceSurfaceGdiPlus);
  return FMemoryDeviceSurface.get();
}

TContainerScreenDeviceSurface* TCustomContainer::ScreenDeviceSurface() {
  if (!FScreenDeviceSurface) FScreenDeviceSurface = MakeLatePtr<TContainerScreenDeviceSurface>(this);
  FScreenDeviceSurface->AttachToContainer(FScreenDeviceSurfaceGdiPlus);
  return FScreenDeviceSurface.get();
}

// Ends painting on the surfaces attached to Device, leaving them attached in their mode. A null
// Device matches every surface, and Except, when given, is passed over.
void TCustomContainer::ReleaseSurfaces(const QPaintDevice* Device, const TModelSurface* Except) {
  const QPaintDevice* window = static_cast<const QWidget*>(this);
  auto release = [Device, Except, window](TContainerSurface* Surface, bool Screen) {
    if (!Surface || Surface == Except || Surface->Mode() == smNone) return;
    // A screen surface may not know its device until the paint event, so it is matched by its kind
    // as well as by RawDC.
    if (!Device || Surface->RawDC() == Device || (Screen && Device == window)) EndSurfacePainting(*Surface);
  };
  release(FContentModelSurface.get(), false);
  release(FMemoryModelSurface.get(), false);
  release(FScreenModelSurface.get(), true);
  release(FContentDeviceSurface.get(), false);
  release(FMemoryDeviceSurface.get(), false);
  release(FScreenDeviceSurface.get(), true);
}

// Pointers handed out earlier are invalid after this; the next read makes new surfaces, which
// start from the mode flags kept in the window.
void TCustomContainer::FreeContentSurfaces() {
  FContentModelSurface.reset();
  FContentDeviceSurface.reset();
}

void TCustomContainer::FreeScreenSurfaces() {
  FScreenModelSurface.reset();
  FScreenDeviceSurface.reset();
}

// ---- The unit ----

namespace container_surfaces_impl {

// Starts false, so a shutdown does its work even if no start-up came before it.
bool& UnitFinalized() {
  static bool finalized = false;
  return finalized;
}

}  // namespace container_surfaces_impl

// Returns the pointer itself by reference so that start-up can fill it and shutdown can empty it;
// it is null outside that span.
std::unique_ptr<TTimeMeasureContext>& ContainerMeasures() {
  static std::unique_ptr<TTimeMeasureContext> context;
  return context;
}

void InitializeContainerUnit() {
  // Re-arms the shutdown, which otherwise would return at once after having run before.
  UnitFinalized() = false;
  // These calls drop their results and are made only so that the lists exist from here on.
  ContainerList();
  CompositionList();
  CompositionExtenderRegistry();
  // A repeated start-up keeps the existing context together with the times gathered in it.
  if (!ContainerMeasures())
    ContainerMeasures() = std::make_unique<TTimeMeasureContext>(QStringLiteral("ContainerMeasures"), 30);
}

void FinalizeContainerUnit() {
  if (UnitFinalized()) return;
  // Set before the work begins, so a call arriving during the shutdown also returns early. The
  // swap below then empties the window list and gives back its storage without deleting the
  // windows.
  UnitFinalized() = true;
  TRefresher::Free();
  // The registry, the live compositions and then the guard set.
  std::vector<TCustomContainer*>().swap(ContainerList());
  FinalizeCompositionLists();
  if (auto& measures = ContainerMeasures()) {
    // The report must come before the reset, which destroys the gathered times.
    measures->SaveToLogs(QStringLiteral("ContainerMeasures"), lpDetails, 0);
    measures.reset();
  }
}

// Only registers the two functions; neither runs here.
void RegisterContainerUnitProcedures() {
  RegisterInitProcedure(&InitializeContainerUnit, 0);
  RegisterDoneProcedure(&FinalizeContainerUnit, 0);
}

}  // namespace tavex
