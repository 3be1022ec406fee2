/*
 * Lets automation clients drive a TCustomContainer window through a COM twin that converts
 * automation values to native ones, forwards the call and converts the answer back. The window
 * holds its twin in FCom without owning it: ComObject creates the twin on first need, and the
 * twin's destructor clears FCom again. Methods reach the window through Window() and answer with a
 * neutral value or do nothing once it is gone. The interactive tracking inputs turn an exception
 * into an empty result, while most other calls let it pass to the caller. Some geometry getters
 * return objects with a callback that writes a changed value back to the window.
 */
#include "framework/mapwindow/container_twin.h"

#include <QCoreApplication>
#include <QThread>
#include <vector>

#include "framework/mapwindow/client_mode.h"
#include "framework/mapwindow/container.h"
#include "framework/figures/figure_automation.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_multipoints.h"
#include "platform/automation/handles.h"

namespace tavex {

namespace container_twin_impl {

TAnimationSpeed AnimationOf(bool Animate) { return Animate ? asNormal : asNone; }

// The noreturn mark matters to ContentDC and DC: both are declared to return a number but end in
// this call without a return statement.
[[noreturn]] void NotAvailable(const char* Member, const QString& What) {
  throw EContainerAutomationError(QStringLiteral("ICustomContainer.%1: %2").arg(QLatin1String(Member), What));
}

// The points of a one-dimensional array of alternating X, Y numbers; an
// odd last number is left over. Empty for anything else.
template <class P, class C>
std::vector<P> PointsOf(const TVariant& Points) {
  std::vector<P> result;
  // A scalar or an empty variant ends here, so callers need only test for an empty vector to cover
  // wrong types as well as short arrays.
  if (!Points.IsArray()) return result;
  // The bounds come from the array itself, since an automation array need not start at 0.
  const int low = Points.ArrayLowBound(), high = Points.ArrayHighBound();
  // Testing i + 1 keeps the second read of a pair inside the array. With bounds 1 to 5 the pairs
  // are (1,2) and (3,4); at i = 5 the test 6 <= 5 fails and the last number is skipped. An empty
  // array with bounds 0 to -1 fails at once.
  for (int i = low; i + 1 <= high; i += 2)
    result.push_back(P{static_cast<C>(Points.GetElement(i).ToDouble()),
                       static_cast<C>(Points.GetElement(i + 1).ToDouble())});
  return result;
}

// A tracking input's answer; a cancelled input (and any failure of it)
// gives nil, as scripts expect from a user who changed their mind.
template <class F>
auto Absorbed(F f) -> decltype(f()) {
  // The callable's own return type is also the type of the fallback, so it must be constructible
  // from empty braces; a ComPtr then comes out null.
  try {
    return f();
  } catch (...) {
    return {};
  }
}

// The new shape handed over to its twin, which owns it from now on.
template <class I, class S>
ComPtr<I> ShapeTwin(std::unique_ptr<S> Shape) {
  // A tracking call that returns no shape gives an empty pointer instead of a twin around nothing.
  if (!Shape) return {};
  // release() gives up the typed pointer and the TFigure unique_ptr takes it over in the same
  // expression, so the shape has one owner throughout. As<I>() then asks the twin for the
  // interface the caller declared.
  return TCFigure::CreateOwning(std::unique_ptr<TFigure>(Shape.release())).template As<I>();
}

// Circles leave the twin as IFlatRect, so they are turned into their bounding square: centre (10,
// 20) with radius 5 gives 5, 15, 15, 25. The client gets the radius back as half the width.
TFlatRect BoundsOf(const TFlatCircle& C) {
  return FlatRect(C.Center.X - C.Radius, C.Center.Y - C.Radius, C.Center.X + C.Radius, C.Center.Y + C.Radius);
}

}  // namespace container_twin_impl

using namespace container_twin_impl;

// --- The window's side

ComPtr<TCCustomContainer> TCustomContainer::ComObject() {
  // While a twin is alive every caller shares it. Only the references given out keep it alive;
  // after the last one goes the destructor resets FCom, and the next call builds a new twin.
  if (FCom) return ComPtr<TCCustomContainer>(FCom);
  ComPtr<TCCustomContainer> object = NewComObject();
  // Stored without taking a reference. An owning pointer here would keep the twin alive from the
  // window's side, and its destructor, which clears this field, would not run.
  FCom = object.get();
  return object;
}

// Only builds a twin; recording it in FCom is left to ComObject. A direct call would therefore
// give the window a second twin that FCom knows nothing about.
ComPtr<TCCustomContainer> TCustomContainer::NewComObject() { return MakeComObject<TCCustomContainer>(this); }

ComPtr<IDispatch> TCustomContainer::GetCom() {
  ComPtr<TCCustomContainer> object = ComObject();
  // The cast names the base from which the IDispatch pointer is taken, as the twin implements
  // ISynchronizedExecutor besides ICustomContainer.
  return ComPtr<IDispatch>(static_cast<ICustomContainer*>(object.get()));
}

// --- TCCustomContainer

TCCustomContainer::TCCustomContainer(TCustomContainer* ACustomContainer)
    : FCustomContainer(ACustomContainer), FWindow(ACustomContainer) {}

TCCustomContainer::~TCCustomContainer() {
  // The comparison with this keeps a twin that is not the recorded one from wiping the entry of
  // the one that is. If the window has gone first, there is no field left to clear.
  if (TCustomContainer* w = Window(); w && w->FCom == this) w->FCom = nullptr;
  // Both handles were registered by this twin, so it must withdraw them; otherwise the table would
  // keep entries nobody removes.
  if (FWindowHandle) AutomationHandles().Remove(FWindowHandle);
  if (FContentHandle) AutomationHandles().Remove(FContentHandle);
}

// Both fields are set from the same pointer in the constructor: FCustomContainer serves as the
// test whether the window still exists, FWindow as the pointer given out. Go through this method
// rather than reading FWindow directly, and ask again after anything that may have destroyed the
// window.
TCustomContainer* TCCustomContainer::Window() const { return FCustomContainer ? FWindow : nullptr; }
TCustomContainer* TCCustomContainer::CustomContainer() const { return Window(); }
ICompositionContainer* TCCustomContainer::CompositionContainer() const { return Window(); }

// Runs the executable on the application's thread and waits for its answer, whichever thread the
// call came from. Without an executable Value is false and nothing runs.
void TCCustomContainer::SynchronizedExecute(IExecutable* Executable, bool& Value) {
  Value = Executable != nullptr;
  if (!Executable) return;
  QCoreApplication* app = QCoreApplication::instance();
  // A blocking queued call to one's own thread would wait for itself forever, so on the
  // application's thread the executable is called directly. The same path serves when no
  // application object exists, as there is then no thread to switch to.
  if (!app || QThread::currentThread() == app->thread()) {
    int16_t answer = 0;
    Executable->Execute(answer);
    // Any nonzero answer counts as true, which covers the -1 that COM uses for it.
    Value = answer != 0;
    return;
  }
  // The lambda captures only this, so the executable goes in and the answer comes back through
  // members. They stay valid because the calling thread is blocked until the lambda has finished.
  FSynchronizedExecutable = Executable;
  // Returns only after the application's thread has processed the call in its event loop; the
  // calling thread must not hold anything that thread is waiting for.
  QMetaObject::invokeMethod(
      app,
      [this] {
        int16_t answer = 0;
        FSynchronizedExecutable->Execute(answer);
        FSynchronizedResult = answer != 0;
      },
      Qt::BlockingQueuedConnection);
  // Cleared once the call is over, so that the twin keeps no pointer to an executable it does not
  // own.
  FSynchronizedExecutable = nullptr;
  Value = FSynchronizedResult;
}

int32_t TCCustomContainer::ContentBitmap() {
  TCustomContainer* w = Window();
  if (!w || !w->Content()) return 0;
  // The image is registered anew on each call, because the window's content may be another image
  // by now. The number from an earlier call is withdrawn here, so clients must use the latest one.
  if (FContentHandle) AutomationHandles().Remove(FContentHandle);
  FContentHandle = AutomationHandles().Add<QImage>(w->Content());
  return int32_t(FContentHandle);
}
int32_t TCCustomContainer::ContentDC() {
  // Without a window the answer is 0, as for the other getters; with one the call raises
  // EContainerAutomationError. DC follows the same order.
  if (!Window()) return 0;
  NotAvailable("Get_ContentDC", QStringLiteral("контекст рисования изображения окна недоступен"));
}
int32_t TCCustomContainer::Handle() {
  TCustomContainer* w = Window();
  if (!w) return 0;
  // Registered on first request and then kept, so the number stays the same for the life of the
  // twin, unlike the one from ContentBitmap.
  if (!FWindowHandle) FWindowHandle = AutomationHandles().Add<QWidget>(w);
  return int32_t(FWindowHandle);
}
int32_t TCCustomContainer::DC() {
  if (!Window()) return 0;
  NotAvailable("Get_DC", QStringLiteral("контекст рисования окна недоступен"));
}
int32_t TCCustomContainer::ContentWidth() {
  TCustomContainer* w = Window();
  return w && w->Content() ? w->Content()->width() : 0;
}
int32_t TCCustomContainer::ContentHeight() {
  TCustomContainer* w = Window();
  return w && w->Content() ? w->Content()->height() : 0;
}
// The fallback is 1.0, where the other numeric getters here fall back to 0.
double TCCustomContainer::ViewScale() { return Window() ? Window()->ViewScale() : 1.0; }
void TCCustomContainer::SetViewScale(double Value) {
  if (TCustomContainer* w = Window()) w->SetViewScale(Value);
}
ComPtr<IFlatPoint> TCCustomContainer::ViewOrigin() {
  TCustomContainer* w = Window();
  if (!w) return {};
  // The reference held by the callback keeps the twin alive as long as the returned point may
  // still call it. The window has no such protection and is therefore looked up again inside the
  // callback.
  ComPtr<TCCustomContainer> self(this);
  return FlatPointToIntf(w->ViewOrigin(), nullptr, [self](const TFlatPoint& Value, void*) {
    if (TCustomContainer* win = self->Window()) win->SetViewOrigin(Value);
  });
}
void TCCustomContainer::SetViewOrigin(IFlatPoint* Value) {
  const TFlatPoint p = IntfToFlatPoint(Value);
  if (TCustomContainer* w = Window()) w->SetViewOrigin(p);
}
// The by-reference form of the property setter; it goes through the ordinary setter so that both
// behave alike.
void TCCustomContainer::_Set_ViewOrigin(IFlatPoint* Value) { SetViewOrigin(Value); }

// --- Tracking inputs (the layer is ignored: they track without one)

#define TAVEX_TWIN_TRACK(R, Name, Params, Call)  \
  R TCCustomContainer::Name Params {             \
    TCustomContainer* w = Window();              \
    if (!w) return {};                           \
    return Absorbed([&]() -> R { Call; });       \
  }
// Each of these methods gives an empty pointer without a window and runs its tracking and the
// conversion of the result inside Absorbed, so an exception from either also yields an empty
// pointer. ShapeType is narrowed to uint8_t, which keeps the low eight bits: 258 arrives as 2.
// Results that are shapes pass to a twin that owns them; the flat rectangles, ellipses and circles
// come back as IFlatRect.
TAVEX_TWIN_TRACK(ComPtr<IFlatPoint>, TrackFlatPoint, (IDispatch*), return FlatPointToIntf(w->TrackFlatPoint(nullptr)))
TAVEX_TWIN_TRACK(ComPtr<IModelPoint>, TrackModelPoint, (IDispatch*), return ModelPointToIntf(w->TrackModelPoint(nullptr)))
TAVEX_TWIN_TRACK(ComPtr<IShapeMultipoint>, TrackFlatMultipoint, (IDispatch*),
                 return ShapeTwin<IShapeMultipoint>(w->TrackFlatMultipoint(8, nullptr)))
TAVEX_TWIN_TRACK(ComPtr<IShapeMultipoint>, TrackModelMultipoint, (IDispatch*),
                 return ShapeTwin<IShapeMultipoint>(w->TrackModelMultipoint(8, nullptr)))
TAVEX_TWIN_TRACK(ComPtr<IFlatRect>, TrackFlatRectangle, (int32_t LineCountX, int32_t LineCountY, IDispatch*),
                 return FlatRectToIntf(w->TrackFlatRectangle(LineCountX, LineCountY, nullptr)))
TAVEX_TWIN_TRACK(ComPtr<IShapePolyline>, TrackModelRectangle,
                 (int32_t ShapeType, int32_t LineCountX, int32_t LineCountY, IDispatch*),
                 return ShapeTwin<IShapePolyline>(w->TrackModelRectangle(uint8_t(ShapeType), LineCountX, LineCountY, nullptr)))
TAVEX_TWIN_TRACK(ComPtr<IFlatRect>, TrackFlatFillRectangle, (IDispatch*),
                 return FlatRectToIntf(w->TrackFlatFillRectangle(nullptr)))
TAVEX_TWIN_TRACK(ComPtr<IShapePolygon>, TrackModelFillRectangle, (int32_t ShapeType, IDispatch*),
                 return ShapeTwin<IShapePolygon>(w->TrackModelFillRectangle(uint8_t(ShapeType), nullptr)))
TAVEX_TWIN_TRACK(ComPtr<IFlatRect>, TrackFlatFixedRect, (IFlatPoint* Size, bool Snap, IDispatch*),
                 TFlatPoint size = IntfToFlatPoint(Size);
                 return FlatRectToIntf(w->TrackFlatFixedRect(size, Snap, nullptr)))
TAVEX_TWIN_TRACK(ComPtr<IFlatRect>, TrackZoomRect, (int32_t WidthAspect, int32_t HeightAspect, IDispatch*),
                 return FlatRectToIntf(w->TrackZoomRect(double(WidthAspect), double(HeightAspect), nullptr)))
TAVEX_TWIN_TRACK(ComPtr<IFlatRect>, TrackZoomRectangle, (IDispatch*), return FlatRectToIntf(w->TrackZoomRectangle(nullptr)))
TAVEX_TWIN_TRACK(ComPtr<IFlatRect>, TrackFlatCircle, (IDispatch*),
                 return FlatRectToIntf(BoundsOf(w->TrackFlatCircle(nullptr))))
TAVEX_TWIN_TRACK(ComPtr<IShapePolyline>, TrackModelCircle, (int32_t ShapeType, IDispatch*),
                 return ShapeTwin<IShapePolyline>(w->TrackModelCircle(uint8_t(ShapeType), nullptr)))
TAVEX_TWIN_TRACK(ComPtr<IFlatRect>, TrackFlatFillCircle, (IDispatch*),
                 return FlatRectToIntf(BoundsOf(w->TrackFlatFillCircle(nullptr))))
TAVEX_TWIN_TRACK(ComPtr<IShapePolygon>, TrackModelFillCircle, (int32_t ShapeType, IDispatch*),
                 return ShapeTwin<IShapePolygon>(w->TrackModelFillCircle(uint8_t(ShapeType), nullptr)))
TAVEX_TWIN_TRACK(ComPtr<IFlatRect>, TrackFlatEllipse, (IDispatch*), return FlatRectToIntf(w->TrackFlatEllipse(nullptr)))
TAVEX_TWIN_TRACK(ComPtr<IShapePolyline>, TrackModelEllipse, (int32_t ShapeType, IDispatch*),
                 return ShapeTwin<IShapePolyline>(w->TrackModelEllipse(uint8_t(ShapeType), nullptr)))
TAVEX_TWIN_TRACK(ComPtr<IFlatRect>, TrackFlatFillEllipse, (IDispatch*),
                 return FlatRectToIntf(w->TrackFlatFillEllipse(nullptr)))
TAVEX_TWIN_TRACK(ComPtr<IShapePolygon>, TrackModelFillEllipse, (int32_t ShapeType, IDispatch*),
                 return ShapeTwin<IShapePolygon>(w->TrackModelFillEllipse(uint8_t(ShapeType), nullptr)))
TAVEX_TWIN_TRACK(ComPtr<IShapePolyline>, TrackFlatSegment, (int32_t ShapeType, IDispatch*),
                 return ShapeTwin<IShapePolyline>(w->TrackFlatSegment(uint8_t(ShapeType), nullptr)))
TAVEX_TWIN_TRACK(ComPtr<IShapePolyline>, TrackModelSegment, (int32_t ShapeType, IDispatch*),
                 return ShapeTwin<IShapePolyline>(w->TrackModelSegment(uint8_t(ShapeType), nullptr)))
TAVEX_TWIN_TRACK(ComPtr<IShapePolyline>, TrackFlatPolyline, (int32_t ShapeType, IDispatch*),
                 return ShapeTwin<IShapePolyline>(w->TrackFlatPolyline(uint8_t(ShapeType), nullptr)))
TAVEX_TWIN_TRACK(ComPtr<IShapePolyline>, TrackModelPolyline, (int32_t ShapeType, IDispatch*),
                 return ShapeTwin<IShapePolyline>(w->TrackModelPolyline(uint8_t(ShapeType), nullptr)))
TAVEX_TWIN_TRACK(ComPtr<IShapePolygon>, TrackFlatPolygon, (int32_t ShapeType, IDispatch*),
                 return ShapeTwin<IShapePolygon>(w->TrackFlatPolygon(uint8_t(ShapeType), nullptr)))
TAVEX_TWIN_TRACK(ComPtr<IShapePolygon>, TrackModelPolygon, (int32_t ShapeType, IDispatch*),
                 return ShapeTwin<IShapePolygon>(w->TrackModelPolygon(uint8_t(ShapeType), nullptr)))
TAVEX_TWIN_TRACK(ComPtr<IShapePolygon>, TrackFlatFillPolygon, (int32_t ShapeType, IDispatch*),
                 return ShapeTwin<IShapePolygon>(w->TrackFlatFillPolygon(uint8_t(ShapeType), nullptr)))
TAVEX_TWIN_TRACK(ComPtr<IShapePolygon>, TrackModelFillPolygon, (int32_t ShapeType, IDispatch*),
                 return ShapeTwin<IShapePolygon>(w->TrackModelFillPolygon(uint8_t(ShapeType), nullptr)))
#undef TAVEX_TWIN_TRACK

namespace container_twin_impl {
// The window's forced cursor for the duration of a tool, put back also
// when the tool raises.
class TForcedCursor {
 public:
  // The old cursor is read in the initializer list, before the body sets the new one; the other
  // way round the destructor would restore the forced cursor itself.
  TForcedCursor(TCustomContainer* W, TCursor C) : FWindow(W), FOld(W->ForceCursor()) { W->SetForceCursor(C); }
  ~TForcedCursor() {
    // The window may be destroyed while the tool runs. QPointer then becomes null and there is
    // nothing to restore.
    if (FWindow) FWindow->SetForceCursor(FOld);
  }

 private:
  QPointer<TCustomContainer> FWindow;
  TCursor FOld;
};
}  // namespace container_twin_impl

void TCCustomContainer::TrackZoomIn() {
  if (TCustomContainer* w = Window()) {
    // The guard needs a name: an unnamed temporary would be destroyed, and the old cursor
    // restored, before the tool starts.
    TForcedCursor forced(w, 102);
    w->TrackZoomIn();
  }
}
void TCCustomContainer::TrackZoomOut() {
  if (TCustomContainer* w = Window()) {
    TForcedCursor forced(w, 103);
    // An exception from the tool is not absorbed as in the tracking inputs: it reaches the caller,
    // after the guard has put the cursor back.
    w->TrackZoomOut();
  }
}
void TCCustomContainer::MasterSelect() {
  if (TCustomContainer* w = Window()) w->MasterSelect();
}
void TCCustomContainer::MasterPan() {
  if (TCustomContainer* w = Window()) w->MasterPan();
}
// Reports whether the pan ran to its end: an exception becomes false, the same answer as for a
// missing window.
bool TCCustomContainer::Pan() {
  TCustomContainer* w = Window();
  if (!w) return false;
  try {
    w->Pan();
    return true;
  } catch (...) {
    return false;
  }
}
// The zooms without an Animate parameter are run with asNormal; the others let the caller choose
// through AnimationOf.
void TCCustomContainer::ZoomInCenter() {
  if (TCustomContainer* w = Window()) w->ZoomInCenter(nullptr, asNormal, false);
}
void TCCustomContainer::ZoomOutCenter() {
  if (TCustomContainer* w = Window()) w->ZoomOutCenter(nullptr, asNormal, false);
}
void TCCustomContainer::ZoomToAll() {
  if (TCustomContainer* w = Window()) w->ZoomToAll(asNormal);
}
void TCCustomContainer::ZoomToRect(IFlatRect* Rect) {
  TFlatRect r = IntfToFlatRect(Rect);
  // Keeps the window's present ScaleXY, whereas ZoomToRectXY takes it from the caller.
  if (TCustomContainer* w = Window()) w->ZoomToRect(r, w->ScaleXY(), asNormal);
}
void TCCustomContainer::ZoomToScale(double Scale, double ScaleXY, bool Animate) {
  if (TCustomContainer* w = Window()) w->ZoomToScale(Scale, ScaleXY, AnimationOf(Animate));
}
void TCCustomContainer::ZoomToView(double Scale, double ScaleXY, IFlatPoint* ViewOrigin, bool Animate) {
  const TFlatPoint p = IntfToFlatPoint(ViewOrigin);
  if (TCustomContainer* w = Window()) w->ZoomToView(Scale, ScaleXY, p, AnimationOf(Animate));
}
void TCCustomContainer::ZoomToRectXY(IFlatRect* Rect, double ScaleXY, bool Animate) {
  TFlatRect r = IntfToFlatRect(Rect);
  if (TCustomContainer* w = Window()) w->ZoomToRect(r, ScaleXY, AnimationOf(Animate));
}
void TCCustomContainer::ZoomToPoint(double Scale, double ScaleXY, IFlatPoint* Point, bool Animate) {
  TFlatPoint p = IntfToFlatPoint(Point);
  if (TCustomContainer* w = Window()) w->ZoomToPoint(Scale, ScaleXY, p, AnimationOf(Animate));
}
void TCCustomContainer::PanTo(int32_t PanDirection, bool LargeStep) {
  // Checked before the cast, so that a number outside the enumeration never becomes a
  // TPanDirection. Values below 0 or above pdNone are ignored without an error; pdNone itself is
  // passed on.
  if (PanDirection < 0 || PanDirection > int32_t(TPanDirection::pdNone)) return;
  if (TCustomContainer* w = Window()) w->PanTo(TPanDirection(PanDirection), LargeStep, nullptr, asNormal);
}
bool TCCustomContainer::PanToPoint(IPoint* Point) {
  TPoint p = IntfToPoint(Point);
  TCustomContainer* w = Window();
  return w && w->PanToPoint(p, nullptr, asNormal);
}
void TCCustomContainer::PrintView(const QString& Title) {
  if (TCustomContainer* w = Window()) w->PrintView(Title);
}
void TCCustomContainer::DisableRefresh() {
  if (TCustomContainer* w = Window()) w->DisableRefresh();
}
// The twin neither counts these calls nor undoes them in its destructor, so a client that called
// DisableRefresh has to call this itself. The same goes for LockRefresh and UnlockRefresh.
void TCCustomContainer::EnableRefresh() {
  if (TCustomContainer* w = Window()) w->EnableRefresh();
}
void TCCustomContainer::UpdateContentAll() {
  if (TCustomContainer* w = Window()) w->UpdateContentAll();
}
void TCCustomContainer::UpdateCursor() {
  if (TCustomContainer* w = Window()) w->UpdateCursor();
}
void TCCustomContainer::QueryMouseCapture() {}
void TCCustomContainer::SaveCurrentView() {
  if (TCustomContainer* w = Window()) w->SaveCurrentView();
}
void TCCustomContainer::RestoreLastView() {
  if (TCustomContainer* w = Window()) w->RestoreLastView();
}
double TCCustomContainer::LastViewScale() {
  TCustomContainer* w = Window();
  // 0.0 stands for no window as well as for no saved view, so test for it before using the result
  // as a scale.
  return w && w->LastView() ? w->LastView()->ViewScale() : 0.0;
}
ComPtr<IModelPoint> TCCustomContainer::LastViewOrigin() {
  TCustomContainer* w = Window();
  if (!w || !w->LastView()) return {};
  const TFlatPoint p = w->LastView()->ViewOrigin();
  // The flat coordinates are taken over number for number; only the type changes, no projection is
  // applied. The point carries no write-back callback either.
  return ModelPointToIntf(TModelPoint{p.X, p.Y});
}
void TCCustomContainer::UpdateScrollBars() {
  if (TCustomContainer* w = Window()) w->UpdateScrollBars();
}
ComPtr<ICustomContainer> TCCustomContainer::MasterContainer() {
  TCustomContainer* w = Window();
  if (!w || !w->MasterContainer()) return {};
  // ComObject creates the master's twin if it has none yet. Its temporary reference lasts to the
  // end of this expression, long enough for the returned pointer to take its own.
  return ComPtr<ICustomContainer>(static_cast<ICustomContainer*>(w->MasterContainer()->ComObject().get()));
}
void TCCustomContainer::SetMasterContainer(ICustomContainer* Value) {
  TCustomContainer* w = Window();
  if (!w) return;
  // The cast is null for a null Value as well as for a foreign object, so assigning nothing also
  // removes the master.
  auto* twin = dynamic_cast<TCCustomContainer*>(Value);
  // A master of another implementation clears the master.
  TCustomContainer* master = twin ? twin->Window() : nullptr;
  // A window named as its own master is left without one, so it cannot end up following itself.
  w->SetMasterContainer(master == w ? nullptr : master);
}
void TCCustomContainer::_Set_MasterContainer(ICustomContainer* Value) { SetMasterContainer(Value); }
// Measures the widget, while ContentWidth and ContentHeight measure the content image; the two
// sizes need not agree.
int32_t TCCustomContainer::ClientWidth() { return Window() ? Window()->width() : 0; }
int32_t TCCustomContainer::ClientHeight() { return Window() ? Window()->height() : 0; }
ComPtr<IFlatPoint> TCCustomContainer::VisibleFlatCenter() {
  TCustomContainer* w = Window();
  if (!w) return {};
  // Same arrangement as in ViewOrigin: the callback holds the twin and looks up the window afresh,
  // then moves the visible centre.
  ComPtr<TCCustomContainer> self(this);
  return FlatPointToIntf(w->VisibleFlatCenter(), nullptr, [self](const TFlatPoint& Value, void*) {
    if (TCustomContainer* win = self->Window()) win->SetVisibleFlatCenter(Value);
  });
}
void TCCustomContainer::SetVisibleFlatCenter(IFlatPoint* Value) {
  const TFlatPoint p = IntfToFlatPoint(Value);
  if (TCustomContainer* w = Window()) w->SetVisibleFlatCenter(p);
}
void TCCustomContainer::_Set_VisibleFlatCenter(IFlatPoint* Value) { SetVisibleFlatCenter(Value); }
void TCCustomContainer::CheckBoundsInView(IFlatRect* Rect, bool Animate) {
  TFlatRect r = IntfToFlatRect(Rect);
  if (TCustomContainer* w = Window()) w->CheckBoundsInView(r, AnimationOf(Animate));
}
int32_t TCCustomContainer::ForceCursor() { return Window() ? Window()->ForceCursor() : 0; }
void TCCustomContainer::SetForceCursor(int32_t Value) {
  // Only the low 16 bits count, with their sign: 65538 is set as 2, and -1 stays -1.
  if (TCustomContainer* w = Window()) w->SetForceCursor(TCursor(int16_t(Value)));
}

#define TAVEX_CONTAINER_TWIN_SURFACE(Name)                                                             \
  ComPtr<IContainerSurface> TCCustomContainer::Name() {                                                \
    TCustomContainer* w = Window();                                                                    \
    if (!w) return {};                                                                                 \
    return ComPtr<ICustomSurface>(static_cast<TContainerSurface*>(w->Name())->Com()).As<IContainerSurface>(); \
  }
// The macro's argument names both the twin's method and the window's accessor. The static_cast is
// unchecked, so each accessor must return a TContainerSurface; its twin is then asked for
// IContainerSurface.
TAVEX_CONTAINER_TWIN_SURFACE(ContentModelSurface)
TAVEX_CONTAINER_TWIN_SURFACE(ContentDeviceSurface)
TAVEX_CONTAINER_TWIN_SURFACE(ScreenModelSurface)
TAVEX_CONTAINER_TWIN_SURFACE(ScreenDeviceSurface)
TAVEX_CONTAINER_TWIN_SURFACE(MemoryModelSurface)
TAVEX_CONTAINER_TWIN_SURFACE(MemoryDeviceSurface)
#undef TAVEX_CONTAINER_TWIN_SURFACE

void TCCustomContainer::Invalidate() {
  // Passed on only while ContentUpdated() holds. The twin does not remember a skipped request, so
  // it is dropped rather than carried out later; Repaint works the same way.
  if (TCustomContainer* w = Window(); w && w->ContentUpdated()) w->Invalidate();
}
void TCCustomContainer::Repaint() {
  if (TCustomContainer* w = Window(); w && w->ContentUpdated()) w->Repaint();
}
ComPtr<IContainerModeHandler> TCCustomContainer::ActiveMode() {
  TCustomContainer* w = Window();
  return w && w->ActiveMode() ? w->ActiveMode()->Com() : ComPtr<IContainerModeHandler>();
}
// Follows the rules of SelectMode, so assigning null leaves the active mode as it is rather than
// switching it off.
void TCCustomContainer::SetActiveMode(IContainerModeHandler* Value) { SelectMode(Value, -1, -1); }
void TCCustomContainer::_Set_ActiveMode(IContainerModeHandler* Value) { SelectMode(Value, -1, -1); }
void TCCustomContainer::SelectMode(IContainerModeHandler* Value, int32_t SubModeGroup, int32_t SubModeIndex) {
  TCustomContainer* w = Window();
  // Null both for a null Value and for a handler that is not a TCContainerModeHandler; the check
  // below then ignores the call.
  auto* twin = dynamic_cast<TCContainerModeHandler*>(Value);
  // Only a mode of this very window: another window's handler is not ours to activate.
  if (!w || !twin || !twin->Handler() || twin->Handler()->Container() != w) return;
  w->SelectModeDirect(twin->Handler(), SubModeGroup, SubModeIndex);
}
void TCCustomContainer::SelectModeByName(const QString& Name, int32_t SubModeGroup, int32_t SubModeIndex) {
  TCustomContainer* w = Window();
  // An empty name is ignored and the active mode stays.
  if (w && !Name.isEmpty()) w->SelectModeByName(Name, SubModeGroup, SubModeIndex);
}
int32_t TCCustomContainer::RegisteredModeCount() { return Window() ? Window()->RegisteredModeCount() : 0; }
ComPtr<IContainerModeHandler> TCCustomContainer::RegisteredModes(int32_t Index) {
  TCustomContainer* w = Window();
  if (!w) return {};
  // The index goes to the window unchecked, and a null answer becomes an empty pointer.
  TContainerModeHandler* h = w->RegisteredModes(Index);
  return h ? h->Com() : ComPtr<IContainerModeHandler>();
}
ComPtr<IContainerModeHandler> TCCustomContainer::RegisterModeEvents(IContainerModeEvents* Events) {
  TCustomContainer* w = Window();
  if (!w || !Events) return {};
  // Wraps the client's event sink in a mode belonging to this window and returns that mode's
  // handler, or an empty pointer if no mode was made.
  TContainerModeCOM* mode = RegisterModeCOM(w, Events);
  return mode ? mode->Com() : ComPtr<IContainerModeHandler>();
}
ComPtr<IFlatRect> TCCustomContainer::ImageFlatExtent() {
  TCustomContainer* w = Window();
  // A plain copy of the extent without a callback, unlike VisibleFlatExtent, whose rectangle can
  // write back.
  return w ? FlatRectToIntf(w->ImageFlatExtent()) : ComPtr<IFlatRect>();
}
void TCCustomContainer::RefreshContent(bool EraseBackground) {
  TCustomContainer* w = Window();
  if (!w || !w->Content()) return;
  // Covers the whole content image: for 800 by 600 the rectangle is 0, 0, 800, 600. That is why
  // the method stops early when there is no content to measure.
  w->RefreshContent(TRect{0, 0, w->Content()->width(), w->Content()->height()}, EraseBackground, true);
}
ComPtr<IFlatRect> TCCustomContainer::VisibleFlatExtent() {
  TCustomContainer* w = Window();
  if (!w) return {};
  // The callback keeps the twin, not the window, alive, so a rectangle that outlives the window
  // changes nothing.
  ComPtr<TCCustomContainer> self(this);
  return FlatRectToIntf(w->VisibleFlatExtent(), nullptr, [self](const TFlatRect& Value, void*) {
    if (TCustomContainer* win = self->Window()) win->SetVisibleFlatExtent(Value);
  });
}
void TCCustomContainer::SetVisibleFlatExtent(IFlatRect* Value) {
  const TFlatRect r = IntfToFlatRect(Value);
  if (TCustomContainer* w = Window()) w->SetVisibleFlatExtent(r);
}
void TCCustomContainer::_Set_VisibleFlatExtent(IFlatRect* Value) { SetVisibleFlatExtent(Value); }
int32_t TCCustomContainer::MultipointTracker() { return Window() ? int32_t(Window()->MultipointTracker()) : 0; }
void TCCustomContainer::SetMultipointTracker(int32_t Value) {
  // The number is cast as it stands, so the caller must pass a valid TMultipointTracker value;
  // only PanTo tests its range. The stop mode, border style and grid type setters work alike.
  if (TCustomContainer* w = Window()) w->SetMultipointTracker(TMultipointTracker(Value));
}
int32_t TCCustomContainer::TrackStopMode() { return Window() ? int32_t(Window()->TrackStopMode()) : 0; }
void TCCustomContainer::SetTrackStopMode(int32_t Value) {
  if (TCustomContainer* w = Window()) w->SetTrackStopMode(TTrackStopMode(Value));
}
void TCCustomContainer::SetScrollBars(bool Value) {
  if (TCustomContainer* w = Window()) w->SetScrollBars(Value ? TCustomContainer::ssBoth : TCustomContainer::ssNone);
}
// Only ssBoth reads as true; any other setting, not just ssNone, reads as false. Writing the value
// back can therefore change the window's setting.
bool TCCustomContainer::ScrollBars() { return Window() && Window()->ScrollBars() == TCustomContainer::ssBoth; }
void TCCustomContainer::SetBorderStyle(int32_t Value) {
  if (TCustomContainer* w = Window()) w->SetBorderStyle(TCustomContainer::TBorderStyle(Value));
}
int32_t TCCustomContainer::BorderStyle() { return Window() ? int32_t(Window()->BorderStyle()) : 0; }
void TCCustomContainer::SetScrollTracking(bool Value) {
  if (TCustomContainer* w = Window()) w->SetScrollTracking(Value);
}
bool TCCustomContainer::ScrollTracking() { return Window() && Window()->ScrollTracking(); }
void TCCustomContainer::FlashDevicePoint(int32_t X, int32_t Y) {
  // A single point is flashed as a list of one, through the same window method as the array form.
  if (TCustomContainer* w = Window()) w->FlashDevicePoints({TPoint{X, Y}}, 0, nullptr, {}, true);
}
void TCCustomContainer::FlashFlatPoint(double X, double Y) {
  if (TCustomContainer* w = Window()) w->FlashFlatPoints({TFlatPoint{X, Y}}, 0, nullptr, {}, true);
}
void TCCustomContainer::FlashModelPoint(double X, double Y) {
  if (TCustomContainer* w = Window()) w->FlashModelPoints({TModelPoint{X, Y}}, 0, nullptr, {}, true, nullptr);
}
void TCCustomContainer::FlashDevicePoints(const TVariant& Points) {
  TCustomContainer* w = Window();
  if (!w) return;
  // Device coordinates are cut to whole numbers towards zero: the array 10.7, 20.2, 30 gives the
  // one point (10, 20).
  const std::vector<TPoint> points = PointsOf<TPoint, int32_t>(Points);
  // No points means the variant was not an array or held fewer than two numbers; the window is
  // then not called.
  if (!points.empty()) w->FlashDevicePoints(points, 0, nullptr, {}, true);
}
void TCCustomContainer::FlashFlatPoints(const TVariant& Points) {
  TCustomContainer* w = Window();
  if (!w) return;
  const std::vector<TFlatPoint> points = PointsOf<TFlatPoint, double>(Points);
  if (!points.empty()) w->FlashFlatPoints(points, 0, nullptr, {}, true);
}
void TCCustomContainer::FlashModelPoints(const TVariant& Points) {
  TCustomContainer* w = Window();
  if (!w) return;
  const std::vector<TModelPoint> points = PointsOf<TModelPoint, double>(Points);
  if (!points.empty()) w->FlashModelPoints(points, 0, nullptr, {}, true, nullptr);
}
void TCCustomContainer::HighlightDevicePoint(int32_t X, int32_t Y) {
  TPoint p{X, Y};
  if (TCustomContainer* w = Window()) w->HighlightDevicePoint(p);
}
void TCCustomContainer::HighlightFlatPoint(double X, double Y) {
  TFlatPoint p{X, Y};
  if (TCustomContainer* w = Window()) w->HighlightFlatPoint(p);
}
void TCCustomContainer::HighlightModelPoint(double X, double Y) {
  TModelPoint p{X, Y};
  if (TCustomContainer* w = Window()) w->HighlightModelPoint(p, nullptr);
}
void TCCustomContainer::LockRefresh() {
  if (TCustomContainer* w = Window()) w->LockRefresh();
}
void TCCustomContainer::UnlockRefresh() {
  if (TCustomContainer* w = Window()) w->UnlockRefresh();
}
void TCCustomContainer::SetShowGrid(bool Value) {
  if (TCustomContainer* w = Window()) w->SetShowGrid(Value);
}
bool TCCustomContainer::ShowGrid() { return Window() && Window()->ShowGrid(); }
void TCCustomContainer::SetGridSizeX(double Value) {
  if (TCustomContainer* w = Window()) w->SetGridSizeX(Value);
}
double TCCustomContainer::GridSizeX() { return Window() ? Window()->GridSizeX() : 0.0; }
double TCCustomContainer::UsedGridSizeX() { return Window() ? Window()->UsedGridSizeX() : 0.0; }
void TCCustomContainer::SetGridSizeY(double Value) {
  if (TCustomContainer* w = Window()) w->SetGridSizeY(Value);
}
double TCCustomContainer::GridSizeY() { return Window() ? Window()->GridSizeY() : 0.0; }
double TCCustomContainer::UsedGridSizeY() { return Window() ? Window()->UsedGridSizeY() : 0.0; }
void TCCustomContainer::SetGridType(int32_t Value) {
  if (TCustomContainer* w = Window()) w->SetGridType(TContainerGridType(Value));
}
int32_t TCCustomContainer::GridType() { return Window() ? int32_t(Window()->GridType()) : 0; }
// Only the low seven bits are given out: 0x82 from the window reads as 2. GridType returns its
// value unmasked.
int32_t TCCustomContainer::UsedGridType() { return Window() ? int32_t(Window()->UsedGridType()) & 0x7F : 0; }
void TCCustomContainer::SetGridColor(int32_t Value) {
  if (TCustomContainer* w = Window()) w->SetGridColor(TColor(Value));
}
int32_t TCCustomContainer::GridColor() { return Window() ? int32_t(Window()->GridColor()) : 0; }
int32_t TCCustomContainer::UsedGridColor() { return Window() ? int32_t(Window()->UsedGridColor()) : 0; }

const TDispatchTable& TCCustomContainer::DispatchTable() const {
  // The table describes ICustomContainer alone; ISynchronizedExecutor is obtained through
  // GetInterface.
  return InterfaceDispatchTable<TCCustomContainer, ICustomContainer>();
}

bool TCCustomContainer::GetInterface(const TGUID& iid, void** obj) {
  // The twin's own two interfaces are matched first and everything else is left to the base class.
  // Each cast selects the matching base, because the pointer goes out as void* and the receiver
  // will use it as exactly that interface. No reference is added here for these two.
  if (iid == ICustomContainer::IID) {
    *obj = static_cast<ICustomContainer*>(this);
    return true;
  }
  if (iid == ISynchronizedExecutor::IID) {
    *obj = static_cast<ISynchronizedExecutor*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

}  // namespace tavex
