/*
 * Both ways of calling the journal come from one macro table: it gives the C++ members that
 * TCUndoManager overrides, and the names, numbers and default arguments that a call by name goes
 * through. The two paths therefore reach the same overrides, and a change to a member has to be
 * made in the table and in the class together. The link to the manager is set when
 * TUndoManager::Com makes the twin and is dropped through DetachCom in the manager's destructor,
 * so either of the two may go first.
 */
#pragma once
// The undo journal as scripts and automation clients see it: IUndoManager,
// implemented by TCUndoManager, the manager's twin. The twin and its manager
// refer to each other weakly; once the manager is gone every member does
// nothing and answers False, 0 or an empty text. A failure of the manager
// reaches a caller by name as the member's error result with its message.

#include "core/comobjects/com_auto_object.h"
#include "framework/undo/undo_manager.h"

namespace tavex {

// In a row the first number runs in slot order from 0 to 25, and the second is shared by the two
// accessors of a property. Enabled has slots 20 and 21 but the number 21 for both, so from there
// on the two columns drift apart: IsMarked is slot 25 with number 24. Values after the parameter
// list are the defaults of the last parameters, which is why a script may call Undo with no
// argument and undo one group. Rows must stay in the order of the interface.
#define TAVEX_IUNDOMANAGER_MEMBERS(M)                                                                               \
  M(METHOD, 0, 1, void, Start, (const QString& Caption, IUndoRestoreAfter* AfterRestoreHandler, int32_t ComCookie), \
    nullptr, 0)                                                                                                     \
  M(METHOD, 1, 2, void, Finish, (TUndoFinishMode Mode, IUndoRestoreBefore* BeforeRestoreHandler, int32_t ComCookie), \
    ufmCommit, nullptr, 0)                                                                                          \
  M(METHOD, 2, 3, void, RememberMethod,                                                                             \
    (IUndoRestoreMethod * RestoreMethodHandler, const QString& UndoCaption, int32_t Cookie))                        \
  M(METHOD, 3, 4, void, Clear, ())                                                                                  \
  M(METHOD, 4, 5, void, RememberBuffer,                                                                             \
    (IUndoRestoreBuffer * RestoreBufferHandler, const QByteArray& Data, int32_t Size, const QString& UndoCaption,   \
     int32_t Cookie))                                                                                               \
  M(METHOD, 5, 6, void, RememberArray,                                                                              \
    (IUndoRestoreArray * RestoreArrayHandler, const TVariant& Data, const QString& UndoCaption, int32_t Cookie))    \
  M(METHOD, 6, 7, void, RememberBoolean,                                                                            \
    (IUndoRestoreBoolean * RestoreBooleanHandler, WordBool Data, const QString& UndoCaption, int32_t Cookie))       \
  M(METHOD, 7, 8, void, RememberInteger,                                                                            \
    (IUndoRestoreInteger * RestoreIntegerHandler, int32_t Data, const QString& UndoCaption, int32_t Cookie))        \
  M(METHOD, 8, 9, void, RememberDouble,                                                                             \
    (IUndoRestoreDouble * RestoreDoubleHandler, double Data, const QString& UndoCaption, int32_t Cookie))           \
  M(METHOD, 9, 10, void, RememberString,                                                                            \
    (IUndoRestoreString * RestoreStringHandler, const QString& Data, const QString& UndoCaption, int32_t Cookie))   \
  M(METHOD, 10, 11, void, RememberUnknown,                                                                          \
    (IUndoRestoreUnknown * RestoreUnknownHandler, IUnknown* Data, const QString& UndoCaption, int32_t Cookie))      \
  M(METHOD, 11, 12, bool, CanUndo, ())                                                                              \
  M(METHOD, 12, 13, void, Undo, (int32_t GroupCount), 1)                                                            \
  M(METHOD, 13, 14, bool, CanRedo, ())                                                                              \
  M(METHOD, 14, 15, void, Redo, (int32_t GroupCount), 1)                                                            \
  M(METHOD, 15, 16, bool, IsRestoring, ())                                                                          \
  M(GET, 16, 17, int32_t, UndoCount, ())                                                                            \
  M(GET, 17, 18, QString, UndoCaption, (int32_t Index))                                                             \
  M(GET, 18, 19, int32_t, RedoCount, ())                                                                            \
  M(GET, 19, 20, QString, RedoCaption, (int32_t Index))                                                             \
  M(GET, 20, 21, bool, Enabled, ())                                                                                 \
  M(PUT, 21, 21, void, Enabled, (bool Value))                                                                       \
  M(GET, 22, 22, bool, GroupActions, ())                                                                            \
  M(PUT, 23, 22, void, GroupActions, (bool Value))                                                                  \
  M(METHOD, 24, 23, void, Mark, (const QString& Name, int32_t LifeTimeMSec))                                        \
  M(METHOD, 25, 24, bool, IsMarked, (const QString& Name))

namespace undo_detail {
// The manager's destructor calls this before it drops its first block, so whatever the release of
// the blocks sets off already meets a twin without a manager.
void DetachCom(TCUndoManager* Com);
}  // namespace undo_detail

// IDispatch is a virtual base so that a class which also inherits it virtually by another path
// holds one IDispatch and not two.
class IUndoManager : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{60140002-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IUndoManager, TAVEX_IUNDOMANAGER_MEMBERS)
};

// The class "UndoManager"; internal: only a manager's Com makes one.
inline constexpr TGUID CLASS_UndoManager = "{60140003-170B-11D7-A13A-0050BF5A903A}"_guid;

class TCUndoManager : public TComAutoObject, public IUndoManager {
 public:
  // Made by the class factory; TUndoManager::Com links it to its manager.
  TCUndoManager() = default;
  // The manager's pointer back to the twin is not counted, so it must not stay behind here: the
  // next TUndoManager::Com has to make a new twin, not return this one.
  ~TCUndoManager() override;
  // Nil once the manager is destroyed.
  TUndoManager* UndoManager() const { return FUndoManager; }

  // The handler may be null, which leaves the block without a closing step. A given handler is
  // called last when the block is undone, because its step is the first one remembered.
  void Start(const QString& Caption, IUndoRestoreAfter* AfterRestoreHandler, int32_t ComCookie) override;
  // Closes the innermost open Start. From a script the mode arrives as a plain integer. The
  // handler is called first on undo, as its step is added after the others.
  void Finish(TUndoFinishMode Mode, IUndoRestoreBefore* BeforeRestoreHandler, int32_t ComCookie) override;
  void RememberMethod(IUndoRestoreMethod* RestoreMethodHandler, const QString& UndoCaption, int32_t Cookie) override;
  void Clear() override;
  // Size may be smaller than the data, and then just the first Size bytes are kept: 6004 bytes
  // with Size 6000 come back as 6000. A Size above the length of the data, or below zero, raises
  // EUndoException.
  void RememberBuffer(IUndoRestoreBuffer* RestoreBufferHandler, const QByteArray& Data, int32_t Size,
                      const QString& UndoCaption, int32_t Cookie) override;
  void RememberArray(IUndoRestoreArray* RestoreArrayHandler, const TVariant& Data, const QString& UndoCaption,
                     int32_t Cookie) override;
  // A number given by name is reduced to a truth value on the way: 5 is handed back to the handler
  // as -1.
  void RememberBoolean(IUndoRestoreBoolean* RestoreBooleanHandler, WordBool Data, const QString& UndoCaption,
                       int32_t Cookie) override;
  // A null handler is accepted here and nothing is remembered, whereas RememberUnknown fails
  // without one.
  void RememberInteger(IUndoRestoreInteger* RestoreIntegerHandler, int32_t Data, const QString& UndoCaption,
                       int32_t Cookie) override;
  void RememberDouble(IUndoRestoreDouble* RestoreDoubleHandler, double Data, const QString& UndoCaption,
                      int32_t Cookie) override;
  void RememberString(IUndoRestoreString* RestoreStringHandler, const QString& Data, const QString& UndoCaption,
                      int32_t Cookie) override;
  void RememberUnknown(IUndoRestoreUnknown* RestoreUnknownHandler, IUnknown* Data, const QString& UndoCaption,
                       int32_t Cookie) override;
  bool CanUndo() override;
  void Undo(int32_t GroupCount) override;
  bool CanRedo() override;
  void Redo(int32_t GroupCount) override;
  bool IsRestoring() override;
  int32_t UndoCount() override;
  QString UndoCaption(int32_t Index) override;
  int32_t RedoCount() override;
  QString RedoCaption(int32_t Index) override;
  bool Enabled() override;
  void SetEnabled(bool Value) override;
  bool GroupActions() override;
  void SetGroupActions(bool Value) override;
  void Mark(const QString& Name, int32_t LifeTimeMSec) override;
  bool IsMarked(const QString& Name) override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  // Lets a caller that holds the twin by another interface ask for IUndoManager.
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  friend class TUndoManager;
  friend void undo_detail::DetachCom(TCUndoManager*);
  // Not an owning pointer: a script that still holds the twin does not keep the manager alive.
  // Null is a normal state that each member must expect.
  TUndoManager* FUndoManager = nullptr;
};

}  // namespace tavex
