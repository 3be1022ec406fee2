#pragma once
// The bases of the framework's editable document objects: nested
// BeginUpdate/EndUpdate brackets that form one undo block of the document's
// journal and one change notification at their end, rollback and abort of a
// bracket, a lock on notifications, and for owned objects the reporting of
// changes up to the owner, whose journal the whole tree shares.
//
// An edit of a property: return when the value is unchanged; remember the
// old value in GetUndoManager() with the setter as the restore callback;
// store the new value; report it with Changed.

#include <QObject>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <exception>
#include <initializer_list>

#include "core/containers/object.h"
#include "framework/undo/undo_manager.h"

namespace tavex {

class IUndoableObject : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{A9752174-7C1B-4AB1-B32F-8795641BFADD}"_guid;
  // The journal of the object; nil when it is not journalled.
  virtual TUndoManager* GetUndoManager() = 0;

 protected:
  ~IUndoableObject() = default;
};

// An owner's sink for the changes of its owned objects; it also gives them
// the journal.
class IObjectEvents : public virtual IUndoableObject {
 public:
  static constexpr TGUID IID = "{7501AF1D-DDB3-482B-8A40-5A662AC3E651}"_guid;
  virtual void ObjectChanged(TObject* Sender, uint32_t Changes) = 0;

 protected:
  ~IObjectEvents() = default;
};

// Implements its interfaces without reference counting: the owner frees the
// object explicitly.
class TCustomUpdatableObject : public TObject, public virtual IUndoableObject {
 public:
  TCustomUpdatableObject() = default;
  ~TCustomUpdatableObject() override;

  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  uint32_t AddRef() override { return uint32_t(-1); }
  uint32_t Release() override { return uint32_t(-1); }

  // Whether the object may be changed.
  virtual bool CanModify() { return true; }
  virtual void NotifyOwner() {}
  // Run by the outermost BeginUpdate: CheckModify, then ResetChanges.
  virtual void BeginChanges();
  // Run by the outermost EndUpdate after the undo block is finished.
  virtual void EndChanges() {}
  virtual void DoNotifyChanged() {}
  TUndoManager* GetUndoManager() override = 0;
  virtual void DoBeginUpdate(const QString& UndoCaption, PResStringRec UndoCaptionResource);
  virtual void EndUpdate();
  virtual void ResetChanges() = 0;

  void BeginUpdate(const QString& UndoCaption) { DoBeginUpdate(UndoCaption, nullptr); }
  void BeginUpdate(const char* UndoCaption) { DoBeginUpdate(QString::fromUtf8(UndoCaption), nullptr); }
  void BeginUpdate(PResStringRec UndoCaptionResource) { DoBeginUpdate(QString(), UndoCaptionResource); }
  // The caption is Fmt with %1, %2 ... filled in with Args.
  void BeginUpdate(const QString& Fmt, std::initializer_list<QVariant> Args);

  // Marks the current update: its outermost EndUpdate undoes every change of
  // it at once (rollback) or keeps the changes out of the journal (abort).
  void RollbackAfterUpdated() { FUpdateFlags |= kRollbackMark; }
  void AbortAfterUpdated() { FUpdateFlags |= kAbortMark; }
  // The lock count stays in 0..255; a lock beyond or an unlock below is
  // reported with the developer diagnostic and changes nothing.
  void LockNotifications();
  void UnlockNotifications();

  bool IsUpdating() const { return GetUpdateCount() > 0; }
  bool IsNotificationsLocked() const { return GetLockNotificationsCount() > 0; }
  bool IsDestroying() const { return (FUpdateFlags & kDestroying) != 0; }
  // From here on no notification is sent; owners call it before they free
  // the object (the destructor sets it too).
  void BeforeDestruction() { FUpdateFlags |= kDestroying; }

  int32_t GetUpdateCount() const { return int32_t(FUpdateFlags & 0xFFFF); }
  int32_t GetLockNotificationsCount() const { return int32_t((FUpdateFlags >> 16) & 0xFF); }
  uint32_t UpdateFlags() const { return FUpdateFlags; }
  void NotifyChanged();
  // Raises Exception "Объект не может быть модифицирован" when CanModify is False.
  void CheckModify();

 protected:
  static constexpr uint32_t kDestroying = 1u << 29;
  static constexpr uint32_t kRollbackMark = 1u << 30;
  static constexpr uint32_t kAbortMark = 1u << 31;

  // The interfaces the object answers (without adding a reference).
  virtual bool GetInterface(const TGUID& iid, void** obj);

 private:
  uint32_t FUpdateFlags = 0;
};

// One BeginUpdate/EndUpdate bracket of an object (nil: none), closed also
// when an exception passes; a failure of the closing itself then gives way
// to the exception already on its way.
class TUpdateBracket {
 public:
  TUpdateBracket(TCustomUpdatableObject* AObject, const QString& Caption)
      : FObject(AObject), FExceptions(std::uncaught_exceptions()) {
    if (FObject) FObject->BeginUpdate(Caption);
  }
  ~TUpdateBracket() noexcept(false) {
    if (!FObject) return;
    if (std::uncaught_exceptions() == FExceptions) {
      FObject->EndUpdate();
      return;
    }
    try {
      FObject->EndUpdate();
    } catch (...) {
    }
  }
  TUpdateBracket(const TUpdateBracket&) = delete;
  TUpdateBracket& operator=(const TUpdateBracket&) = delete;

 private:
  TCustomUpdatableObject* FObject;
  int FExceptions;
};

class TUpdatableObject : public TCustomUpdatableObject, public virtual IObjectEvents {
 public:
  TUpdatableObject() = default;

  void DoNotifyChanged() override;
  // Clears the low 16 bits of the change flags.
  void ResetChanges() override { FChanges &= 0xFFFF0000u; }
  // An owned object's change: Changed(Changes).
  void ObjectChanged(TObject* Sender, uint32_t Changes) override;
  // Lets a descendant act on, remove or add flags before they are reported.
  virtual void ApplyChanges(uint32_t& Changes) { (void)Changes; }

  // Adds the flags; notifies at once when no update is open, otherwise the
  // outermost EndUpdate does.
  void Changed(uint32_t Flags);
  uint32_t Changes() const { return FChanges; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  uint32_t FChanges = 0;
};

// An object of a tree whose changes travel up to the owner and which shares
// the owner's journal. Without an owner it is not journalled and reports
// nothing, but edits still apply.
class TOwnedObject : public TUpdatableObject {
 public:
  explicit TOwnedObject(IObjectEvents* AOwnerEvents) : FOwnerEvents(AOwnerEvents) {}

  void NotifyOwner() override;
  TUndoManager* GetUndoManager() override;
  IObjectEvents* OwnerEvents() const { return FOwnerEvents; }

 protected:
  // For objects that must not report to their owner for a while (their
  // construction).
  void SetOwnerEvents(IObjectEvents* Value) { FOwnerEvents = Value; }

 private:
  IObjectEvents* FOwnerEvents;
};

// The component twin (map compositions): the same brackets on a QObject,
// without the modifiability check and the notification lock.
class TCustomUpdatableComponent : public QObject, public virtual IUndoableObject {
 public:
  explicit TCustomUpdatableComponent(QObject* AOwner = nullptr) : QObject(AOwner) {}
  ~TCustomUpdatableComponent() override;

  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  uint32_t AddRef() override { return uint32_t(-1); }
  uint32_t Release() override { return uint32_t(-1); }

  virtual void EndChanges() {}
  virtual void DoNotifyChanged() {}
  TUndoManager* GetUndoManager() override = 0;
  virtual void ResetChanges() {}

  void BeginUpdate(const QString& UndoCaption);
  void EndUpdate();
  void RollbackAfterUpdated() { FUpdateFlags |= 1u << 30; }
  void AbortAfterUpdated() { FUpdateFlags |= 1u << 31; }
  bool IsUpdating() const { return GetUpdateCount() > 0; }
  int32_t GetUpdateCount() const { return int32_t(FUpdateFlags & 0xFFFF); }
  // Runs DoNotifyChanged unless the component is being destroyed.
  void NotifyChanged();
  void BeforeDestruction() { FDestroying = true; }
  bool ComponentDestroying() const { return FDestroying; }

 private:
  uint32_t FUpdateFlags = 0;
  bool FDestroying = false;
};

}  // namespace tavex
