/*
 * Declares the interface and the object through which client code drives a map window, both built
 * from one table of members. ICustomContainer expands the table into its declarations and
 * TCCustomContainer expands it again into overrides, so a changed row changes both. A call arrives
 * through the interface or by name through IDispatch, and Window() supplies the widget or nil.
 * ISynchronizedExecutor is a second interface of the same object, reached by a query from the
 * first. Object and widget have separate lifetimes: clients count references on the one, the
 * program ends the other, and either may go first.
 */
#pragma once
// The map window as automation clients (plug-ins of the host, scripts) see
// it: ICustomContainer, implemented by the window's automation object
// TCCustomContainer, and the way to run a client's code on the main
// thread. The object lives as long as its clients hold it; once its window
// is gone every member does nothing and answers a neutral value. Handles
// (window, content image) come from AutomationHandles, never addresses.

#include <QPointer>
#include <QString>
#include <cstdint>

#include "core/comobjects/com_auto_object.h"
#include "framework/compositions/composition.h"
#include "framework/mapwindow/container_surfaces.h"
#include "framework/mapwindow/mode_handlers.h"
#include "framework/coordinates/geometry_values.h"
#include "framework/shapes/shape_automation.h"
#include "platform/automation/dispatch.h"

namespace tavex {

// Only pointers to these two types appear here, so their names are enough. Code that creates a
// window, or calls one through CustomContainer(), has to include the full declaration itself.
class TCustomContainer;
class IContainerModeEvents;

// A client's piece of code.
class IExecutable : public virtual IUnknown {
 public:
  // The id by which a client's object recognises a query for this interface. It differs from the
  // id of ISynchronizedExecutor in a single digit, so a mix-up of the two is easy to overlook.
  static constexpr TGUID IID = "{600D000E-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Value is a 16-bit automation boolean, while the HRESULT tells separately how the call itself
  // went. A 0 in Value reaches the caller of SynchronizedExecute as False, a -1 as True.
  virtual HRESULT Execute(int16_t& Value) = 0;

 protected:
  // Protected, so that a holder of the interface pointer cannot delete the object behind it and
  // has to give up its reference instead.
  ~IExecutable() = default;
};

// Runs a client's code on the main thread, from any thread.
class ISynchronizedExecutor : public virtual IUnknown {
 public:
  // Clients query the window's automation object for this id. The interface derives from IUnknown
  // alone and has no row in the member table below, so it is used through its pointer and not by
  // member name.
  static constexpr TGUID IID = "{600D000F-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Value: False for a nil Executable, else the code's answer.
  virtual void SynchronizedExecute(IExecutable* Executable, bool& Value) = 0;

 protected:
  ~ISynchronizedExecutor() = default;
};

class ICustomContainer;

// Slots follow the interface's order. The tracking inputs take a layer
// and ignore it; a cancelled or failed input answers nil.
#define TAVEX_ICUSTOMCONTAINER_MEMBERS(M)                                                                   \
  M(GET, 0, 1, int32_t, ContentBitmap, ())                                                                  \
  M(GET, 1, 2, int32_t, ContentDC, ())                                                                      \
  M(GET, 2, 3, int32_t, Handle, ())                                                                         \
  M(GET, 3, 4, int32_t, DC, ())                                                                             \
  M(GET, 4, 5, int32_t, ContentWidth, ())                                                                   \
  M(GET, 5, 6, int32_t, ContentHeight, ())                                                                  \
  M(GET, 6, 7, double, ViewScale, ())                                                                       \
  M(PUT, 7, 7, void, ViewScale, (double Value))                                                             \
  M(GET, 8, 8, ComPtr<IFlatPoint>, ViewOrigin, ())                                                          \
  M(PUT, 9, 8, void, ViewOrigin, (IFlatPoint * Value))                                                      \
  M(METHOD, 10, 9, void, _Set_ViewOrigin, (IFlatPoint * Value))                                             \
  M(METHOD, 11, 12, ComPtr<IFlatPoint>, TrackFlatPoint, (IDispatch * Layer)) \
  M(METHOD, 12, 13, ComPtr<IModelPoint>, TrackModelPoint, (IDispatch * Layer)) \
  M(METHOD, 13, 14, ComPtr<IShapeMultipoint>, TrackFlatMultipoint, (IDispatch * Layer)) \
  M(METHOD, 14, 15, ComPtr<IShapeMultipoint>, TrackModelMultipoint, (IDispatch * Layer)) \
  M(METHOD, 15, 16, ComPtr<IFlatRect>, TrackFlatRectangle, (int32_t LineCountX, int32_t LineCountY, IDispatch * Layer)) \
  M(METHOD, 16, 17, ComPtr<IShapePolyline>, TrackModelRectangle, (int32_t ShapeType, int32_t LineCountX, int32_t LineCountY, IDispatch * Layer)) \
  M(METHOD, 17, 18, ComPtr<IFlatRect>, TrackFlatFillRectangle, (IDispatch * Layer)) \
  M(METHOD, 18, 19, ComPtr<IShapePolygon>, TrackModelFillRectangle, (int32_t ShapeType, IDispatch * Layer)) \
  M(METHOD, 19, 20, ComPtr<IFlatRect>, TrackFlatFixedRect, (IFlatPoint * Size, bool Snap, IDispatch * Layer)) \
  M(METHOD, 20, 21, ComPtr<IFlatRect>, TrackZoomRect, (int32_t WidthAspect, int32_t HeightAspect, IDispatch * Layer)) \
  M(METHOD, 21, 22, ComPtr<IFlatRect>, TrackZoomRectangle, (IDispatch * Layer)) \
  M(METHOD, 22, 23, ComPtr<IFlatRect>, TrackFlatCircle, (IDispatch * Layer)) \
  M(METHOD, 23, 24, ComPtr<IShapePolyline>, TrackModelCircle, (int32_t ShapeType, IDispatch * Layer)) \
  M(METHOD, 24, 25, ComPtr<IFlatRect>, TrackFlatFillCircle, (IDispatch * Layer)) \
  M(METHOD, 25, 26, ComPtr<IShapePolygon>, TrackModelFillCircle, (int32_t ShapeType, IDispatch * Layer)) \
  M(METHOD, 26, 27, ComPtr<IFlatRect>, TrackFlatEllipse, (IDispatch * Layer)) \
  M(METHOD, 27, 28, ComPtr<IShapePolyline>, TrackModelEllipse, (int32_t ShapeType, IDispatch * Layer)) \
  M(METHOD, 28, 29, ComPtr<IFlatRect>, TrackFlatFillEllipse, (IDispatch * Layer)) \
  M(METHOD, 29, 30, ComPtr<IShapePolygon>, TrackModelFillEllipse, (int32_t ShapeType, IDispatch * Layer)) \
  M(METHOD, 30, 31, ComPtr<IShapePolyline>, TrackFlatSegment, (int32_t ShapeType, IDispatch * Layer)) \
  M(METHOD, 31, 32, ComPtr<IShapePolyline>, TrackModelSegment, (int32_t ShapeType, IDispatch * Layer)) \
  M(METHOD, 32, 33, ComPtr<IShapePolyline>, TrackFlatPolyline, (int32_t ShapeType, IDispatch * Layer)) \
  M(METHOD, 33, 34, ComPtr<IShapePolyline>, TrackModelPolyline, (int32_t ShapeType, IDispatch * Layer)) \
  M(METHOD, 34, 35, ComPtr<IShapePolygon>, TrackFlatPolygon, (int32_t ShapeType, IDispatch * Layer)) \
  M(METHOD, 35, 36, ComPtr<IShapePolygon>, TrackModelPolygon, (int32_t ShapeType, IDispatch * Layer)) \
  M(METHOD, 36, 37, ComPtr<IShapePolygon>, TrackFlatFillPolygon, (int32_t ShapeType, IDispatch * Layer)) \
  M(METHOD, 37, 38, ComPtr<IShapePolygon>, TrackModelFillPolygon, (int32_t ShapeType, IDispatch * Layer)) \
  M(METHOD, 38, 39, void, TrackZoomIn, ())                                                                  \
  M(METHOD, 39, 40, void, TrackZoomOut, ())                                                                 \
  M(METHOD, 40, 41, void, MasterSelect, ())                                                                 \
  M(METHOD, 41, 42, void, MasterPan, ())                                                                    \
  M(METHOD, 42, 43, bool, Pan, ())                                                                          \
  M(METHOD, 43, 44, void, ZoomInCenter, ())                                                                 \
  M(METHOD, 44, 45, void, ZoomOutCenter, ())                                                                \
  M(METHOD, 45, 46, void, ZoomToAll, ())                                                                    \
  M(METHOD, 46, 47, void, ZoomToRect, (IFlatRect * Rect))                                                   \
  M(METHOD, 47, 48, void, ZoomToScale, (double Scale, double ScaleXY, bool Animate))                        \
  M(METHOD, 48, 49, void, ZoomToView, (double Scale, double ScaleXY, IFlatPoint* ViewOrigin, bool Animate)) \
  M(METHOD, 49, 50, void, ZoomToRectXY, (IFlatRect * Rect, double ScaleXY, bool Animate))                   \
  M(METHOD, 50, 51, void, ZoomToPoint, (double Scale, double ScaleXY, IFlatPoint* Point, bool Animate))     \
  M(METHOD, 51, 52, void, PanTo, (int32_t PanDirection, bool LargeStep))                                    \
  M(METHOD, 52, 53, bool, PanToPoint, (IPoint * Point))                                                     \
  M(METHOD, 53, 54, void, PrintView, (const QString& Title))                                                \
  M(METHOD, 54, 55, void, DisableRefresh, ())                                                               \
  M(METHOD, 55, 56, void, EnableRefresh, ())                                                                \
  M(METHOD, 56, 57, void, UpdateContentAll, ())                                                             \
  M(METHOD, 57, 58, void, UpdateCursor, ())                                                                 \
  M(METHOD, 58, 59, void, QueryMouseCapture, ())                                                            \
  M(METHOD, 59, 60, void, SaveCurrentView, ())                                                              \
  M(METHOD, 60, 61, void, RestoreLastView, ())                                                              \
  M(GET, 61, 62, double, LastViewScale, ())                                                                 \
  M(GET, 62, 63, ComPtr<IModelPoint>, LastViewOrigin, ())                                                   \
  M(METHOD, 63, 64, void, UpdateScrollBars, ())                                                             \
  M(GET, 64, 65, ComPtr<ICustomContainer>, MasterContainer, ())                                             \
  M(PUT, 65, 65, void, MasterContainer, (ICustomContainer * Value))                                         \
  M(METHOD, 66, 66, void, _Set_MasterContainer, (ICustomContainer * Value))                                 \
  M(GET, 67, 68, int32_t, ClientWidth, ())                                                                  \
  M(GET, 68, 69, int32_t, ClientHeight, ())                                                                 \
  M(GET, 69, 70, ComPtr<IFlatPoint>, VisibleFlatCenter, ())                                                 \
  M(PUT, 70, 70, void, VisibleFlatCenter, (IFlatPoint * Value))                                             \
  M(METHOD, 71, 71, void, _Set_VisibleFlatCenter, (IFlatPoint * Value))                                     \
  M(METHOD, 72, 73, void, CheckBoundsInView, (IFlatRect * Rect, bool Animate))                              \
  M(GET, 73, 74, int32_t, ForceCursor, ())                                                                  \
  M(PUT, 74, 74, void, ForceCursor, (int32_t Value))                                                        \
  M(GET, 75, 76, ComPtr<IContainerSurface>, ContentModelSurface, ())                                        \
  M(GET, 76, 77, ComPtr<IContainerSurface>, ContentDeviceSurface, ())                                       \
  M(GET, 77, 78, ComPtr<IContainerSurface>, ScreenModelSurface, ())                                         \
  M(GET, 78, 79, ComPtr<IContainerSurface>, ScreenDeviceSurface, ())                                        \
  M(GET, 79, 80, ComPtr<IContainerSurface>, MemoryModelSurface, ())                                         \
  M(GET, 80, 81, ComPtr<IContainerSurface>, MemoryDeviceSurface, ())                                        \
  M(METHOD, 81, 82, void, Invalidate, ())                                                                   \
  M(METHOD, 82, 83, void, Repaint, ())                                                                      \
  M(GET, 83, 84, ComPtr<IContainerModeHandler>, ActiveMode, ())                                             \
  M(PUT, 84, 84, void, ActiveMode, (IContainerModeHandler * Value))                                         \
  M(METHOD, 85, 85, void, _Set_ActiveMode, (IContainerModeHandler * Value))                                 \
  M(METHOD, 86, 87, void, SelectMode, (IContainerModeHandler * Value, int32_t SubModeGroup, int32_t SubModeIndex)) \
  M(METHOD, 87, 88, void, SelectModeByName, (const QString& Name, int32_t SubModeGroup, int32_t SubModeIndex)) \
  M(GET, 88, 89, int32_t, RegisteredModeCount, ())                                                          \
  M(GET, 89, 90, ComPtr<IContainerModeHandler>, RegisteredModes, (int32_t Index))                           \
  M(METHOD, 90, 91, ComPtr<IContainerModeHandler>, RegisterModeEvents, (IContainerModeEvents * Events))     \
  M(GET, 91, 92, ComPtr<IFlatRect>, ImageFlatExtent, ())                                                    \
  M(METHOD, 92, 93, void, RefreshContent, (bool EraseBackground))                                           \
  M(GET, 93, 94, ComPtr<IFlatRect>, VisibleFlatExtent, ())                                                  \
  M(PUT, 94, 94, void, VisibleFlatExtent, (IFlatRect * Value))                                              \
  M(METHOD, 95, 95, void, _Set_VisibleFlatExtent, (IFlatRect * Value))                                      \
  M(GET, 96, 97, int32_t, MultipointTracker, ())                                                            \
  M(PUT, 97, 97, void, MultipointTracker, (int32_t Value))                                                  \
  M(GET, 98, 99, int32_t, TrackStopMode, ())                                                                \
  M(PUT, 99, 99, void, TrackStopMode, (int32_t Value))                                                      \
  M(PUT, 100, 101, void, ScrollBars, (bool Value))                                                          \
  M(GET, 101, 101, bool, ScrollBars, ())                                                                    \
  M(PUT, 102, 103, void, BorderStyle, (int32_t Value))                                                      \
  M(GET, 103, 103, int32_t, BorderStyle, ())                                                                \
  M(PUT, 104, 105, void, ScrollTracking, (bool Value))                                                      \
  M(GET, 105, 105, bool, ScrollTracking, ())                                                                \
  M(METHOD, 106, 107, void, FlashDevicePoint, (int32_t X, int32_t Y))                                       \
  M(METHOD, 107, 108, void, FlashFlatPoint, (double X, double Y))                                           \
  M(METHOD, 108, 109, void, FlashModelPoint, (double X, double Y))                                          \
  M(METHOD, 109, 110, void, FlashDevicePoints, (const TVariant& Points))                                    \
  M(METHOD, 110, 111, void, FlashFlatPoints, (const TVariant& Points))                                      \
  M(METHOD, 111, 112, void, FlashModelPoints, (const TVariant& Points))                                     \
  M(METHOD, 112, 113, void, HighlightDevicePoint, (int32_t X, int32_t Y))                                   \
  M(METHOD, 113, 114, void, HighlightFlatPoint, (double X, double Y))                                       \
  M(METHOD, 114, 115, void, HighlightModelPoint, (double X, double Y))                                      \
  M(METHOD, 115, 116, void, LockRefresh, ())                                                                \
  M(METHOD, 116, 117, void, UnlockRefresh, ())                                                              \
  M(PUT, 117, 118, void, ShowGrid, (bool Value))                                                            \
  M(GET, 118, 118, bool, ShowGrid, ())                                                                      \
  M(PUT, 119, 120, void, GridSizeX, (double Value))                                                         \
  M(GET, 120, 120, double, GridSizeX, ())                                                                   \
  M(GET, 121, 122, double, UsedGridSizeX, ())                                                               \
  M(PUT, 122, 123, void, GridSizeY, (double Value))                                                         \
  M(GET, 123, 123, double, GridSizeY, ())                                                                   \
  M(GET, 124, 125, double, UsedGridSizeY, ())                                                               \
  M(PUT, 125, 126, void, GridType, (int32_t Value))                                                         \
  M(GET, 126, 126, int32_t, GridType, ())                                                                   \
  M(GET, 127, 128, int32_t, UsedGridType, ())                                                               \
  M(PUT, 128, 129, void, GridColor, (int32_t Value))                                                        \
  M(GET, 129, 129, int32_t, GridColor, ())                                                                  \
  M(GET, 130, 131, int32_t, UsedGridColor, ())

// A table row reads kind, slot, dispatch id, result, name, parameters. Slots run from 0 to 130
// without a gap, but ids cannot be worked out from them: GET and PUT of a property share one, as
// slots 6 and 7 of ViewScale share id 7, and some numbers are skipped, as slot 10 has id 9 and
// slot 11 has id 12. Writable properties that hold an object have a third row, such as
// _Set_ViewOrigin with an id of its own. A new row needs both numbers chosen by hand.
class ICustomContainer : public virtual IDispatch {
 public:
  // The id stands for exactly this set of slots. Clients built against it call by slot position,
  // so moving or removing a row under the same id would make them reach the wrong member.
  static constexpr TGUID IID = "{6004001C-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Parameter lists stand in brackets in the table, so the commas inside them do not split a row
  // into more macro arguments.
  TAVEX_DISPATCH_MEMBERS(ICustomContainer, TAVEX_ICUSTOMCONTAINER_MEMBERS)
};

TAVEX_EXCEPTION(EContainerAutomationError, Exception);

// The window's automation object. It reaches the window through a guarded
// link that Qt clears when the widget goes.
class TCCustomContainer : public TComAutoObject,
                          public ISynchronizedExecutor,
                          public virtual ICustomContainer,
                          public ICompositionContainerTwin {
 public:
  // The window is borrowed, not owned. Clients get the object from the window's GetCom(), which
  // answers the same one as long as somebody holds it; an object constructed directly would be a
  // second one beside that.
  explicit TCCustomContainer(TCustomContainer* ACustomContainer);
  // Runs when the last client lets go, which may be long before the window ends. The numbers
  // answered by Handle and ContentBitmap stop resolving then, and a later look-up raises
  // EInvalidHandle.
  ~TCCustomContainer() override;

  // The window in its own type, for C++ code of the program. The pointer keeps nothing alive, so
  // fetch it anew for each use instead of storing it.
  TCustomContainer* CustomContainer() const;
  // The same window seen as a composition's container. C++ code that has just an automation
  // pointer gets here with a dynamic_cast to ICompositionContainerTwin. Nil once the window is
  // gone, so callers have to check.
  ICompositionContainer* CompositionContainer() const override;

  // Value is written before the call returns, so a worker thread waits here until the client's
  // code has run. The main thread must go on handling events meanwhile: if it blocked on that
  // worker, for instance by joining it, neither would get any further.
  void SynchronizedExecute(IExecutable* Executable, bool& Value) override;

// Turns a table row into the declaration of an override. The kind is pasted onto the name to pick
// one of the three macros below; slot and id are dropped, since a C++ override needs neither.
#define TAVEX_CCUSTOMCONTAINER_OVERRIDE_(kind, slot, id, R, Name, Params, ...) \
  TAVEX_CCUSTOMCONTAINER_OVERRIDE_##kind(R, Name, Params)
// Methods and getters keep their name and parameters as they stand, so a getter can take an index:
// the row of RegisteredModes becomes ComPtr<IContainerModeHandler> RegisteredModes(int32_t Index)
// override.
#define TAVEX_CCUSTOMCONTAINER_OVERRIDE_METHOD(R, Name, Params) R Name Params override;
#define TAVEX_CCUSTOMCONTAINER_OVERRIDE_GET(R, Name, Params) R Name Params override;
// A setter gets the prefix Set and returns void whatever R says: the PUT row of ViewScale becomes
// void SetViewScale(double Value) override. The rows named _Set_ are of kind METHOD and keep that
// name, so SetViewOrigin and _Set_ViewOrigin are two separate functions.
#define TAVEX_CCUSTOMCONTAINER_OVERRIDE_PUT(R, Name, Params) void Set##Name Params override;
  // A new row is declared here without further work, but its body has to be written by hand, or
  // the program does not link. The override keyword makes the compiler reject a member whose
  // signature differs from the interface's.
  TAVEX_ICUSTOMCONTAINER_MEMBERS(TAVEX_CCUSTOMCONTAINER_OVERRIDE_)

  const TDispatchTable& DispatchTable() const override;

 protected:
  // Answers a query by id and has to know both ICustomContainer and ISynchronizedExecutor. The
  // result leaves as void*, so it must first be cast to the interface asked for: with several
  // bases, the address of the object and that of one of its interfaces can differ.
  bool GetInterface(const TGUID& iid, void** obj) override;
  // The window; raises nothing, answers nil once it is gone.
  TCustomContainer* Window() const;

 private:
  // Tells whether the window still exists. QPointer is cleared by the destructor of QWidget, which
  // runs after that of the derived class, so the link is still set while the window's own
  // destructor is at work.
  QPointer<QWidget> FCustomContainer;
  // The window in its exact type, which the guarded link does not give. Qt does not clear this
  // plain pointer, so it may be used only after FCustomContainer has been found to be set.
  TCustomContainer* FWindow = nullptr;
  // A plain pointer, which by itself keeps the client's code alive no longer than the caller's
  // reference does.
  IExecutable* FSynchronizedExecutable = nullptr;
  bool FSynchronizedResult = false;
  // Numbers from the table of AutomationHandles, 0 while there is none. They belong to this object
  // and not to the window, so they have to be given back when the object ends, even if the window
  // lives on.
  uint32_t FWindowHandle = 0;
  uint32_t FContentHandle = 0;
};

}  // namespace tavex
