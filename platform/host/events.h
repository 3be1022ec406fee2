/*
 * Declares four callback interfaces, one each for the application, a project, a map item and an
 * action. A subscriber passes its object to Advise of the matching host object (IApplication,
 * IProject, IProjectMap or IAction), and gives the cookie it got back to Unadvise to end the
 * calls. Every method is pure virtual, so a subscriber has to define even the events it ignores.
 * The virtual IUnknown base gives a class that implements several of these a single IUnknown.
 */
#pragma once
// The host's event interfaces, implemented by subscribers (the plug-in's
// adapter) and called by the host method by method in this order. Each
// method has a name of its own across the four interfaces, so that one
// class can implement all of them. Arguments the subscribers do not use
// travel as variants.

#include <cstdint>

#include "platform/automation/unknown.h"
#include "platform/automation/variant.h"

namespace tavex::host {

// Pointers to these types are all the signatures need. A subscriber that calls into the objects
// has to include their full definitions itself.
class IAction;
class IProject;
class ILayer;
class ICustomMapMode;
class ICustomSubMode;

class IApplicationEvents : public virtual IUnknown {
 public:
  // The four identifiers differ only in their first group, so take care when copying one: with a
  // duplicate, a query could not tell two interfaces apart.
  static constexpr TGUID IID = "{7771108F-170B-11D7-A13A-0050BF5A903A}"_guid;
  // The number after each method is its place in the order, so a new method belongs at the end. It
  // also needs an unused name: two methods with the same name and signature would share one
  // override in a class that implements both interfaces.
  virtual void AppActivate() = 0;                                                        // 0
  virtual void AppDeactivate() = 0;                                                      // 1
  virtual void AppActionExecute(const TVariant& a, const TVariant& b, const TVariant& c) = 0;  // 2
  virtual void ApplicationClosing() = 0;                                                 // 3
  // The reference is const, so a subscriber can't assign a new value to the argument itself.
  virtual void Idle(const TVariant& done) = 0;                                           // 4
  virtual void AppMessage(const TVariant& a, const TVariant& b, const TVariant& c) = 0;  // 5
  virtual void AppMinimize() = 0;                                                        // 6
  virtual void AppRestore() = 0;                                                         // 7
  virtual void AppShortCut(const TVariant& a, const TVariant& b, const TVariant& c) = 0;  // 8
  virtual void AppShowHint() = 0;                                                        // 9
  virtual void AppException(const TVariant& error) = 0;                                  // 10
  // This and the next two pass a bare pointer. As usual with counted interfaces, a subscriber that
  // keeps it after the call takes a reference of its own.
  virtual void ProjectNew(IProject* project) = 0;                                        // 11
  virtual void ProjectOpen(IProject* project) = 0;                                       // 12
  virtual void ProjectClose(IProject* project) = 0;                                      // 13
};

// Items are project items: IProjectMap, IProjectFolder or other objects.
class IProjectEvents : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{77711015-170B-11D7-A13A-0050BF5A903A}"_guid;
  // The four Project methods don't say which project they concern. A sink advised on several
  // projects can't tell them apart, so use one sink object for each.
  virtual void ProjectLoaded() = 0;                                                      // 0
  virtual void ProjectSaved() = 0;                                                       // 1
  virtual void ProjectActivate() = 0;                                                    // 2
  virtual void ProjectDeactivate() = 0;                                                  // 3
  virtual void ItemRenamed(const TVariant& a, const TVariant& b, const TVariant& c, const TVariant& d) = 0;  // 4
  // The item comes as IDispatch because it need not be a map. A subscriber interested in maps asks
  // it for IProjectMap and has to expect an empty answer.
  virtual void NewItem(IDispatch* item) = 0;                                             // 5
  virtual void OpenItem(IDispatch* item) = 0;                                            // 6
  virtual void CloseItem(IDispatch* item) = 0;                                           // 7
};

// No method names the map item it comes from, so a subscriber that follows several maps needs a
// sink object for each, advised on that map's IProjectMap.
class IProjectMapEvents : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{7771101F-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual void MapEvents_Open() = 0;                                                     // 0
  virtual void MapClose() = 0;                                                           // 1
  virtual void MapModified() = 0;                                                        // 2
  virtual void MapKeyDown(const TVariant& a, const TVariant& b, const TVariant& c, const TVariant& d) = 0;   // 3
  virtual void MapKeyUp(const TVariant& a, const TVariant& b, const TVariant& c, const TVariant& d) = 0;     // 4
  virtual void MapKeyPress(const TVariant& a, const TVariant& b, const TVariant& c, const TVariant& d) = 0;  // 5
  // The layer travels in a variant here, while LayerLoaded passes a typed ILayer pointer, so a
  // subscriber has to unpack it and check the content first.
  virtual void MapLayerAdded(const TVariant& layer) = 0;                                 // 6
  virtual void MapLayerDeleted(const TVariant& layer) = 0;                               // 7
  virtual void MapLayerMoved(const TVariant& a, const TVariant& b, const TVariant& c, const TVariant& d,
                             const TVariant& e) = 0;                                     // 8
  virtual void MapSelectionChanged(const TVariant& a) = 0;                               // 9
  virtual void MapModeChanged(const TVariant& a) = 0;                                    // 10
  virtual void MapBeforePaint() = 0;                                                     // 11
  // No painter is passed. A subscriber that draws gets it from IMapContainer::DC, which is null
  // outside a paint, so it should be fetched anew for each call and not stored.
  virtual void MapPaint() = 0;                                                           // 12
  virtual void MapResize() = 0;                                                          // 13
  // Mode, sub-mode, button, shift, device x, device y, model x, model y, handled.
  virtual void MapMouseMove(const TVariant& a, const TVariant& b, const TVariant& c, const TVariant& d,
                            const TVariant& e, const TVariant& f, const TVariant& g, const TVariant& h,
                            const TVariant& i) = 0;                                      // 14
  // A click in a container mode; mode and sub-mode may be null.
  virtual void MouseDown(ICustomMapMode* mode, ICustomSubMode* subMode, int32_t button, int32_t shift, int32_t x,
                         int32_t y, double modelX, double modelY) = 0;                   // 15
  // This takes ten arguments against the nine of MapMouseMove, so the positions listed there can't
  // simply be carried over.
  virtual void MapMouseUp(const TVariant& a, const TVariant& b, const TVariant& c, const TVariant& d,
                          const TVariant& e, const TVariant& f, const TVariant& g, const TVariant& h,
                          const TVariant& i, const TVariant& j) = 0;                     // 16
  virtual void MapDblClick(const TVariant& a, const TVariant& b) = 0;                    // 17
  virtual void MapLayerUnloaded(const TVariant& layer) = 0;                              // 18
  virtual void LayerLoaded(ILayer* layer) = 0;                                           // 19
  virtual void MapViewChanged(const TVariant& a, const TVariant& b, const TVariant& c) = 0;  // 20
  virtual void MapActivate() = 0;                                                        // 21
  virtual void MapDeactivate() = 0;                                                      // 22
};

// Both methods receive the action, so one handler object can serve many actions and tell them
// apart by Name.
class IActionEvents : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{7770501E-170B-11D7-A13A-0050BF5A903A}"_guid;
  // IAction::Execute leads here as well as the user's own trigger, so a handler that calls it on
  // the same action from here would enter itself again.
  virtual void Execute(IAction* action) = 0;  // 0
  // The handler can set the action's state, such as Enabled or Checked, through the pointer it is
  // given.
  virtual void Update(IAction* action) = 0;   // 1
};

}  // namespace tavex::host
