#pragma once
// The change model of map compositions. Every object of a composition
// gathers the kinds of a change in a pending set and reports the set once:
// at once outside an update, or at the end of the outermost
// BeginUpdate/EndUpdate. Objects inside a composition (layers, folders,
// pages) derive from TCompositionUpdatableObject and report up to their
// owner through NotifyOwner; the composition document derives from
// TCompositionComponent, which reports to its observers.

#include <QObject>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "framework/undo/updatable.h"
#include "platform/system/exception.h"

namespace tavex {

enum TCompositionChange : uint8_t {
  ccObject,          // a property of the object or of an owned object
  ccLayerVisible,    // a layer was shown or hidden
  ccSnap,            // snapping settings
  ccSelection,       // the selection of figures
  ccPointSelection,  // the selection of figure points
  ccFileName,        // the document's file name (save as, load)
  ccLayer,           // the layer tree
  ccPage,            // the pages; also when the document becomes modified
  ccDocument         // caption, author, company, description
};

// A set of change kinds in 16 bits, kind k at bit 1 << k.
class TCompositionChanges {
 public:
  constexpr TCompositionChanges() = default;
  constexpr TCompositionChanges(std::initializer_list<TCompositionChange> Kinds) {
    for (TCompositionChange k : Kinds) FBits = uint16_t(FBits | (1u << k));
  }
  static constexpr TCompositionChanges FromBits(uint32_t Bits) {
    TCompositionChanges c;
    c.FBits = uint16_t(Bits);
    return c;
  }
  constexpr uint16_t Bits() const { return FBits; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr bool Contains(TCompositionChange Kind) const { return (FBits >> Kind) & 1u; }
  // Whether any kind of Other is in the set.
  constexpr bool Intersects(TCompositionChanges Other) const { return (FBits & Other.FBits) != 0; }
  constexpr void Include(TCompositionChange Kind) { FBits = uint16_t(FBits | (1u << Kind)); }
  constexpr void Exclude(TCompositionChange Kind) { FBits = uint16_t(FBits & ~(1u << Kind)); }
  constexpr TCompositionChanges& operator|=(TCompositionChanges Other) {
    FBits = uint16_t(FBits | Other.FBits);
    return *this;
  }
  constexpr TCompositionChanges& operator&=(TCompositionChanges Other) {
    FBits = uint16_t(FBits & Other.FBits);
    return *this;
  }
  constexpr TCompositionChanges& operator-=(TCompositionChanges Other) {
    FBits = uint16_t(FBits & ~Other.FBits);
    return *this;
  }
  friend constexpr TCompositionChanges operator|(TCompositionChanges A, TCompositionChanges B) { return A |= B; }
  friend constexpr TCompositionChanges operator&(TCompositionChanges A, TCompositionChanges B) { return A &= B; }
  friend constexpr TCompositionChanges operator-(TCompositionChanges A, TCompositionChanges B) { return A -= B; }
  friend constexpr bool operator==(TCompositionChanges, TCompositionChanges) = default;

 private:
  uint16_t FBits = 0;
};
static_assert(sizeof(TCompositionChanges) == 2);

TAVEX_EXCEPTION(ECompositionError, Exception);
TAVEX_EXCEPTION(ECompositionCacheError, ECompositionError);

class TCompositionComponent;

// An observer of a composition component: a code with its data. Two
// observers are the same when both the code and the data are equal, so a
// receiver registers and unregisters with Of<...>(this).
struct TCompositionComponentChangedEvent {
  using TCode = void (*)(void* Data, TCompositionComponent* Sender, TCompositionChanges Changes);
  TCode Code = nullptr;
  void* Data = nullptr;

  bool Assigned() const { return Code != nullptr; }
  void operator()(TCompositionComponent* Sender, TCompositionChanges Changes) const { Code(Data, Sender, Changes); }
  friend bool operator==(const TCompositionComponentChangedEvent&, const TCompositionComponentChangedEvent&) = default;

  // The event of a member function: one code per (class, member).
  template <class T, void (T::*Method)(TCompositionComponent*, TCompositionChanges)>
  static TCompositionComponentChangedEvent Of(T* Receiver) {
    return {&Thunk<T, Method>, Receiver};
  }

 private:
  template <class T, void (T::*Method)(TCompositionComponent*, TCompositionChanges)>
  static void Thunk(void* Data, TCompositionComponent* Sender, TCompositionChanges Changes) {
    (static_cast<T*>(Data)->*Method)(Sender, Changes);
  }
};

// The sink an owner of a composition component may give it: the journal and
// the change report.
class ICompositionComponentEvents : public virtual IUndoableObject {
 public:
  static constexpr TGUID IID = "{517FDB22-AD5A-48BC-A7AD-9BF4741F2E89}"_guid;
  virtual void ComponentChanged(TCompositionComponent* Sender, TCompositionChanges Changes) = 0;

 protected:
  ~ICompositionComponentEvents() = default;
};

namespace compositions_detail {

// An owner-event sink handed to owned objects: the journal is the owner's
// and each change report goes to one of the owner's report operations.
template <class TOwner>
class TOwnerSink final : public IObjectEvents {
 public:
  using TReport = void (TOwner::*)(TObject* Sender, TCompositionChanges Changes);
  TOwnerSink(TOwner* AOwner, TReport AReport) : FOwner(AOwner), FReport(AReport) {}

  HRESULT QueryInterface(const TGUID& iid, void** obj) override {
    if (!obj) return E_POINTER;
    *obj = nullptr;
    if (iid == IUnknown::IID || iid == IUndoableObject::IID || iid == IObjectEvents::IID) {
      *obj = static_cast<IObjectEvents*>(this);
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return uint32_t(-1); }
  uint32_t Release() override { return uint32_t(-1); }
  TUndoManager* GetUndoManager() override { return FOwner->GetUndoManager(); }
  void ObjectChanged(TObject* Sender, uint32_t Changes) override {
    (FOwner->*FReport)(Sender, TCompositionChanges::FromBits(Changes));
  }

 private:
  TOwner* FOwner;
  TReport FReport;
};

}  // namespace compositions_detail

// The base of the objects inside a composition: layers, folders, pages.
// A descendant supplies GetUndoManager and reports its changes to its owner
// in NotifyOwner (with Changes() as the set); a lock of notifications does
// not hold that report back.
class TCompositionUpdatableObject : public TCustomUpdatableObject {
 public:
  TCompositionUpdatableObject();
  ~TCompositionUpdatableObject() override;
  TCompositionUpdatableObject(const TCompositionUpdatableObject&) = delete;
  TCompositionUpdatableObject& operator=(const TCompositionUpdatableObject&) = delete;

  TCompositionUpdatableObject* it() { return this; }

  // A change report of an owned object: its kinds become this object's.
  virtual void ObjectChanged(TObject* Sender, TCompositionChanges Changes);
  // A change report of an owned object taken as ccObject only.
  virtual void ChildChanged(TObject* Sender, TCompositionChanges Changes);
  // Looks at the pending set before it is reported; may add or remove kinds.
  virtual void ProcessChanges(TCompositionChanges& Changes);

  // Adds the kinds; applies them at once when no update is open, otherwise
  // the outermost EndUpdate does.
  void Changed(TCompositionChanges AChanges);
  TCompositionChanges Changes() const { return FChanges; }
  void ResetChanges() override { FChanges = {}; }

  // The sinks for owned objects: the first reports through ChildChanged
  // (every change is ccObject), the second through ObjectChanged.
  IObjectEvents* ChildEvents() { return &FChildEvents; }
  IObjectEvents* ObjectEvents() { return &FObjectEvents; }

 protected:
  // ProcessChanges, then NotifyOwner when kinds remain; the pending set is
  // cleared whatever happens.
  void DoNotifyChanged() override;

 private:
  TCompositionChanges FChanges;
  compositions_detail::TOwnerSink<TCompositionUpdatableObject> FChildEvents;
  compositions_detail::TOwnerSink<TCompositionUpdatableObject> FObjectEvents;
};

// The base of the composition document: the same change model on a
// component, reported to the owner's sink (when an owner gives one) and to
// the registered observers.
class TCompositionComponent : public TCustomUpdatableComponent {
 public:
  explicit TCompositionComponent(QObject* AOwner = nullptr);
  // Observers still registered are reported as a developer diagnostic.
  ~TCompositionComponent() override;
  TCompositionComponent(const TCompositionComponent&) = delete;
  TCompositionComponent& operator=(const TCompositionComponent&) = delete;

  TCompositionComponent* it() { return this; }

  // The journal of the owner's sink; nil without one, so a composition on
  // its own records no undo steps.
  TUndoManager* GetUndoManager() override;
  void ResetChanges() override { FChanges = {}; }

  // A change report of an owned object, taken as ccObject.
  virtual void ChildChanged(TObject* Sender, TCompositionChanges Changes);
  // Looks at the pending set before it is reported; may add or remove kinds.
  virtual void ProcessChanges(TCompositionChanges& Changes);

  void Changed(TCompositionChanges AChanges);
  TCompositionChanges Changes() const { return FChanges; }

  // An unassigned or already registered observer is ignored.
  void Advise(TCompositionComponentChangedEvent Observer);
  // Keeps the order of the others; an unknown observer is ignored.
  void Unadvise(TCompositionComponentChangedEvent Observer);
  int32_t ObserverCount() const { return int32_t(FObservers.size()); }

  ICompositionComponentEvents* OwnerEvents() const { return FOwnerEvents; }
  void SetOwnerEvents(ICompositionComponentEvents* Value) { FOwnerEvents = Value; }

  // The sink for owned objects (bookmarks): reports through ChildChanged.
  IObjectEvents* ChildEvents() { return &FChildEvents; }

 protected:
  // ProcessChanges, the owner's report, then every observer in order (an
  // observer's exception is dropped); the pending set is cleared whatever
  // happens.
  void DoNotifyChanged() override;

 private:
  TCompositionChanges FChanges;
  ICompositionComponentEvents* FOwnerEvents = nullptr;
  std::vector<TCompositionComponentChangedEvent> FObservers;
  // The class of the whole object, taken when an observer registers: the
  // destructor's diagnostic runs when only the base part is left.
  const char* FClassName = nullptr;
  compositions_detail::TOwnerSink<TCompositionComponent> FChildEvents;
};

}  // namespace tavex
