/*
 * Implements nested updates that group edits into one journal entry and one notification. The
 * outermost BeginUpdate resets the collected changes and starts a group in the undo manager, inner
 * calls only count, and the EndUpdate that brings the count back to zero finishes the group and
 * then notifies. Between them Changed merely gathers flags; outside an update it notifies at once.
 * An owned object passes its flags to its owner and also gets the undo manager from it, so both
 * follow the ownership chain. The component class repeats the scheme on its own base, with a
 * separate destroying flag.
 */
#include "framework/undo/updatable.h"

#include "core/text/text_helpers.h"

namespace tavex {

namespace {

// Bit 30 alone means rollback and bit 31 alone means abort; with neither or both set the group is
// committed.
TUndoFinishMode FinishModeOf(uint32_t Flags) {
  const bool rollback = (Flags & (1u << 30)) != 0;
  const bool abort = (Flags & (1u << 31)) != 0;
  if (abort && !rollback) return ufmAbort;
  if (rollback && !abort) return ufmRollback;
  return ufmCommit;
}

const QString& TooManyBeginUpdates() {
  static const QString text = QStringLiteral("Слишком много вложенных вызовов BeginUpdate");
  return text;
}

const QString& EndUpdateWithoutBegin() {
  static const QString text =
      QStringLiteral("Невозможно вызвать метод EndUpdate без предшествующего вызова BeginUpdate");
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// TCustomUpdatableObject

TCustomUpdatableObject::~TCustomUpdatableObject() { FUpdateFlags |= kDestroying; }

HRESULT TCustomUpdatableObject::QueryInterface(const TGUID& iid, void** obj) {
  if (!obj) return E_POINTER;
  *obj = nullptr;
  // The output is already null at this point, so a failed request leaves no stale pointer with the
  // caller.
  return GetInterface(iid, obj) ? S_OK : E_NOINTERFACE;
}

bool TCustomUpdatableObject::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IUnknown::IID) {
    *obj = static_cast<IUnknown*>(this);
    return true;
  }
  if (iid == IUndoableObject::IID) {
    *obj = static_cast<IUndoableObject*>(this);
    return true;
  }
  if (iid == IUndoMemoryUsage::IID) {
    // Memory usage is optional: only a derived class that also implements the interface answers to
    // it, found at run time by the cast.
    if (auto* usage = dynamic_cast<IUndoMemoryUsage*>(this)) {
      *obj = usage;
      return true;
    }
  }
  return false;
}

void TCustomUpdatableObject::BeginChanges() {
  CheckModify();
  ResetChanges();
}

void TCustomUpdatableObject::CheckModify() {
  if (!CanModify()) throw Exception(QStringLiteral("Объект не может быть модифицирован"));
}

void TCustomUpdatableObject::DoBeginUpdate(const QString& UndoCaption, PResStringRec UndoCaptionResource) {
  const int32_t count = GetUpdateCount();
  // The nesting count lives in the low 16 bits, right below the notification lock count, so one
  // more increment would carry into that field.
  if (count == 0xFFFF) throw EUndoException(TooManyBeginUpdates());
  if (count == 0) {
    // EndUpdate reads these marks but leaves them set, so they are cleared here lest one group's
    // rollback or abort decide how the next one finishes.
    FUpdateFlags &= ~(kRollbackMark | kAbortMark);
    // Throws for an object that cannot be modified. Neither the journal nor the count has been
    // touched by then, so no EndUpdate is owed.
    BeginChanges();
    if (TUndoManager* manager = GetUndoManager()) {
      const TUndoCaption caption =
          UndoCaptionResource ? TUndoCaption(UndoCaptionResource) : TUndoCaption(UndoCaption);
      // Only the outermost caption reaches the journal; captions of nested calls are ignored. The
      // closure is the opposite operation, EndUpdate, and Finish receives BeginUpdate, so a group
      // replayed backwards is still opened first and closed last.
      TUndoManager::Start(manager, caption, [this] { EndUpdate(); });
    }
  }
  ++FUpdateFlags;
}

void TCustomUpdatableObject::BeginUpdate(const QString& Fmt, std::initializer_list<QVariant> Args) {
  QString caption = Fmt;
  // Each pass fills the lowest numbered place marker left, so "%1: %2" with A and B becomes "A:
  // B".
  for (const QVariant& arg : Args) caption = caption.arg(arg.toString());
  BeginUpdate(caption);
}

void TCustomUpdatableObject::EndUpdate() {
  if (GetUpdateCount() == 0) throw EUndoException(EndUpdateWithoutBegin());
  --FUpdateFlags;
  if (GetUpdateCount() > 0) return;
  // The group is closed before EndChanges and NotifyChanged, so whatever these trigger falls
  // outside it.
  if (TUndoManager* manager = GetUndoManager())
    TUndoManager::Finish(manager, FinishModeOf(FUpdateFlags), [this] { BeginUpdate(QString()); });
  EndChanges();
  NotifyChanged();
}

void TCustomUpdatableObject::LockNotifications() {
  const int32_t count = GetLockNotificationsCount();
  if (count == 255) {
    DebugMessage(QStringLiteral("Слишком много вложенных вызовов LockNotifications"), true);
    return;
  }
  // The lock count occupies bits 16 to 23, hence the limit of 255. Masking replaces that byte
  // alone and keeps the update count and the finish marks: going from 2 to 3 locks writes
  // 0x00030000 there.
  FUpdateFlags = (FUpdateFlags & ~0x00FF0000u) | (uint32_t(count + 1) << 16);
}

void TCustomUpdatableObject::UnlockNotifications() {
  const int32_t count = GetLockNotificationsCount();
  if (count == 0) {
    DebugMessage(QStringLiteral("Невозможно вызвать метод UblockNotifications без предшествующего вызова "
                                "LockNotifications"),
                 true);
    return;
  }
  FUpdateFlags = (FUpdateFlags & ~0x00FF0000u) | (uint32_t(count - 1) << 16);
}

void TCustomUpdatableObject::NotifyChanged() {
  if (!IsDestroying()) DoNotifyChanged();
}

// ---------------------------------------------------------------------------
// TUpdatableObject

bool TUpdatableObject::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IObjectEvents::IID) {
    *obj = static_cast<IObjectEvents*>(this);
    return true;
  }
  return TCustomUpdatableObject::GetInterface(iid, obj);
}

void TUpdatableObject::DoNotifyChanged() {
  // An update in which nothing changed ends here, without a notification.
  if (FChanges == 0) return;
  try {
    ApplyChanges(FChanges);
    // FChanges is tested again because ApplyChanges may have cleared it. A lock suppresses only
    // the owner's call: the changes are still applied and then reset, so they are not delivered
    // after unlocking.
    if (FChanges != 0 && !IsNotificationsLocked()) NotifyOwner();
  } catch (...) {
    // Without this the flags of a failed notification would be mixed into the next one.
    ResetChanges();
    throw;
  }
  ResetChanges();
}

void TUpdatableObject::ObjectChanged(TObject* Sender, uint32_t Changes) {
  (void)Sender;
  // Flags of a child merge into this object's own, so if it is inside an update, changes from
  // several children reach its owner as one notification.
  Changed(Changes);
}

void TUpdatableObject::Changed(uint32_t Flags) {
  FChanges |= Flags;
  if (!IsUpdating()) NotifyChanged();
}

// ---------------------------------------------------------------------------
// TOwnedObject

void TOwnedObject::NotifyOwner() {
  // Without an owner the notification simply ends here.
  if (FOwnerEvents) FOwnerEvents->ObjectChanged(this, FChanges);
}

// Asks up the chain until some owner supplies a manager. A detached object gets null, and its
// updates then run without a journal group.
TUndoManager* TOwnedObject::GetUndoManager() { return FOwnerEvents ? FOwnerEvents->GetUndoManager() : nullptr; }

// ---------------------------------------------------------------------------
// TCustomUpdatableComponent

TCustomUpdatableComponent::~TCustomUpdatableComponent() { FDestroying = true; }

HRESULT TCustomUpdatableComponent::QueryInterface(const TGUID& iid, void** obj) {
  if (!obj) return E_POINTER;
  *obj = nullptr;
  if (iid == IUnknown::IID) {
    *obj = static_cast<IUnknown*>(this);
    return S_OK;
  }
  if (iid == IUndoableObject::IID) {
    *obj = static_cast<IUndoableObject*>(this);
    return S_OK;
  }
  return E_NOINTERFACE;
}

void TCustomUpdatableComponent::BeginUpdate(const QString& UndoCaption) {
  const int32_t count = GetUpdateCount();
  if (count == 0xFFFF) throw EUndoException(TooManyBeginUpdates());
  if (count == 0) {
    FUpdateFlags &= ~((1u << 30) | (1u << 31));
    // Unlike DoBeginUpdate, this resets the changes directly, with no CheckModify call beforehand.
    ResetChanges();
    if (TUndoManager* manager = GetUndoManager())
      TUndoManager::Start(manager, UndoCaption, [this] { EndUpdate(); });
  }
  ++FUpdateFlags;
}

void TCustomUpdatableComponent::EndUpdate() {
  if (GetUpdateCount() == 0) throw EUndoException(EndUpdateWithoutBegin());
  // The count drops before the test, so only the call matching the outermost BeginUpdate goes on
  // to finish the group and notify.
  --FUpdateFlags;
  if (GetUpdateCount() > 0) return;
  if (TUndoManager* manager = GetUndoManager())
    TUndoManager::Finish(manager, FinishModeOf(FUpdateFlags), [this] { BeginUpdate(QString()); });
  EndChanges();
  NotifyChanged();
}

void TCustomUpdatableComponent::NotifyChanged() {
  if (!FDestroying) DoNotifyChanged();
}

}  // namespace tavex
