/*
 * Merges reported change kinds into a pending set and delivers them in one pass, in parallel form
 * for objects inside a composition and for the component at the top. Changed adds the kinds and
 * starts a notification unless an update is open. DoNotifyChanged lets ProcessChanges edit the
 * set, reports what is left and clears it. Reports from owned objects enter through the sinks and
 * end in Changed again, so a change climbs owner by owner.
 */
#include "framework/compositions/composition_base.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "core/text/text_helpers.h"

namespace tavex {

// ---------------------------------------------------------------------------
// TCompositionUpdatableObject

TCompositionUpdatableObject::TCompositionUpdatableObject()
    : FChildEvents(this, &TCompositionUpdatableObject::ChildChanged),
      FObjectEvents(this, &TCompositionUpdatableObject::ObjectChanged) {}

TCompositionUpdatableObject::~TCompositionUpdatableObject() = default;

void TCompositionUpdatableObject::ObjectChanged(TObject* Sender, TCompositionChanges AChanges) {
  (void)Sender;
  Changed(AChanges);
}

void TCompositionUpdatableObject::ChildChanged(TObject* Sender, TCompositionChanges AChanges) {
  (void)Sender;
  (void)AChanges;
  // The child's own kinds stop here: a child reporting {ccLayer, ccPage} adds just ccObject to
  // this object.
  Changed({ccObject});
}

void TCompositionUpdatableObject::ProcessChanges(TCompositionChanges& AChanges) { (void)AChanges; }

void TCompositionUpdatableObject::Changed(TCompositionChanges AChanges) {
  // Kinds merge by OR, so repeats cost nothing: ccObject (bit 0) and then ccLayer (bit 6) inside
  // one update leave 1 | 64 = 65.
  FChanges |= AChanges;
  if (!IsUpdating()) NotifyChanged();
}

void TCompositionUpdatableObject::DoNotifyChanged() {
  if (FChanges.Empty()) return;
  try {
    ProcessChanges(FChanges);
    // ProcessChanges edits FChanges itself, so emptying it suppresses the report. The set must
    // stay filled during NotifyOwner, which reads it through Changes().
    if (!FChanges.Empty()) NotifyOwner();
  } catch (...) {
    // Without this, the kinds of the failed report would be merged into the next one.
    ResetChanges();
    throw;
  }
  ResetChanges();
}

// ---------------------------------------------------------------------------
// TCompositionComponent

TCompositionComponent::TCompositionComponent(QObject* AOwner)
    : TCustomUpdatableComponent(AOwner), FChildEvents(this, &TCompositionComponent::ChildChanged) {}

TCompositionComponent::~TCompositionComponent() {
  if (!FObservers.empty()) {
    // An observer that outlives its component would be called through a
    // dangling sender later; the developer hears of it, destruction goes on.
    int status = 0;
    const char* mangled = FClassName ? FClassName : typeid(*this).name();
    // With a null buffer the result is allocated by malloc, hence the free below; it is null on
    // failure, and then the mangled name is shown.
    char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString className = QString::fromUtf8(status == 0 && name ? name : mangled);
    std::free(name);
    DebugMessage(QStringLiteral("Internal observable error: ClassName = \"%1\", Length(FObservers) = %2")
                     .arg(className)
                     .arg(FObservers.size()),
                 false);
  }
}

TUndoManager* TCompositionComponent::GetUndoManager() {
  return FOwnerEvents ? FOwnerEvents->GetUndoManager() : nullptr;
}

void TCompositionComponent::ChildChanged(TObject* Sender, TCompositionChanges AChanges) {
  (void)Sender;
  (void)AChanges;
  Changed({ccObject});
}

void TCompositionComponent::ProcessChanges(TCompositionChanges& AChanges) { (void)AChanges; }

void TCompositionComponent::Changed(TCompositionChanges AChanges) {
  FChanges |= AChanges;
  if (!IsUpdating()) NotifyChanged();
}

void TCompositionComponent::Advise(TCompositionComponentChangedEvent Observer) {
  if (!Observer.Assigned()) return;
  if (std::find(FObservers.begin(), FObservers.end(), Observer) != FObservers.end()) return;
  FObservers.push_back(Observer);
  // The name has static storage, so keeping the bare pointer is enough.
  FClassName = typeid(*this).name();
}

void TCompositionComponent::Unadvise(TCompositionComponentChangedEvent Observer) {
  if (!Observer.Assigned()) return;
  auto found = std::find(FObservers.begin(), FObservers.end(), Observer);
  // Advise admits no duplicates, so one erase removes the observer completely.
  if (found != FObservers.end()) FObservers.erase(found);
}

void TCompositionComponent::DoNotifyChanged() {
  if (FChanges.Empty()) return;
  try {
    ProcessChanges(FChanges);
    if (!FChanges.Empty()) {
      // The owner hears first; if it throws, no observer is called and the exception goes on to
      // the caller.
      if (FOwnerEvents) FOwnerEvents->ComponentChanged(this, FChanges);
      // A copy: an observer may unregister itself (or another) while called.
      const std::vector<TCompositionComponentChangedEvent> observers = FObservers;
      for (const TCompositionComponentChangedEvent& observer : observers) {
        // The live list decides: with A and B registered, if A unregisters B, the copy still holds
        // B but B is skipped. An observer added during the loop is not in the copy and misses this
        // pass.
        if (std::find(FObservers.begin(), FObservers.end(), observer) == FObservers.end()) continue;
        try {
          observer(this, FChanges);
        } catch (...) {
          // One failing observer must not keep the change from the others.
        }
      }
    }
  } catch (...) {
    ResetChanges();
    throw;
  }
  ResetChanges();
}

}  // namespace tavex
