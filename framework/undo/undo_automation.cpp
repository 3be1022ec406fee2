/*
 * Opens the undo journal to automation clients. The RememberCom functions flatten a value into an
 * item's byte buffer, next to a type tag, a cookie and the client's handler; RestoreComItem later
 * switches on the tag, rebuilds the value and calls the handler's Restore. TCUndoManager is the
 * object clients hold, and it forwards its calls to the static functions of TUndoManager. Manager
 * and wrapper point at each other with raw pointers, so whichever goes first has to clear the
 * other's link: the wrapper in its destructor, the manager through DetachCom.
 */
#include "framework/undo/undo_automation.h"

#include <cstring>
#include <mutex>

#include "platform/automation/factory.h"

namespace tavex {

namespace {

// Reads a value back from the item's buffer. It copies the bytes instead of casting the pointer,
// as the buffer need not be aligned for T. A buffer shorter than T gives a zero value: an array
// item stored with 0 bytes yields a null pointer.
template <class T>
T ComKeptAt(const QByteArray& Bytes) {
  T value{};
  if (int32_t(sizeof(T)) <= Bytes.size()) std::memcpy(&value, Bytes.constData(), sizeof(T));
  return value;
}

// Turns a failure reported by a handler into an error on this side; success codes other than S_OK
// pass as well.
void CheckRestoreResult(HRESULT Result) {
  if (Failed(Result)) SafeCallCheck(Result);
}

// The item keeps its handler as plain IUnknown, so the typed interface has to be asked for again
// at restore time. A handler that does not answer to it ends in E_NOINTERFACE instead of a call
// through null.
template <class I>
ComPtr<I> ComHandler(const TUndoItem& Item) {
  ComPtr<I> handler = Item.UndoHandler.As<I>();
  if (!handler) OleCheck(E_NOINTERFACE);
  return handler;
}

// The factory of the wrapper, registered on first use: scripts receive the
// wrapper from a manager, never create one themselves.
TComObjectFactory* UndoManagerFactory() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The lookup first avoids a second registration when the class already has a factory. Should
    // registration throw, call_once leaves the flag unset and the next call tries again.
    if (!ComClassManager().GetFactoryFromClassType(std::type_index(typeid(TCUndoManager))))
      RegisterAutoObjectFactory<TCUndoManager>(CLASS_UndoManager, QStringLiteral("UndoManager"),
                                               QStringLiteral("Журнал отката действий"), IUndoManager::IID,
                                               GUID_NULL, ciInternal);
  });
  TComObjectFactory* factory = ComClassManager().GetFactoryFromClassType(std::type_index(typeid(TCUndoManager)));
  if (!factory) OleCheck(REGDB_E_CLASSNOTREG);
  return factory;
}

}  // namespace

// ---------------------------------------------------------------------------
// The manager's side

namespace undo_detail {
// Declared ahead because a definition with a qualified name, as used below, needs an earlier
// declaration in its namespace.
void RestoreComItem(TUndoItem& Item);
}  // namespace undo_detail

// Cuts the wrapper off from its manager. Clients may go on holding the wrapper; its methods then
// find a null FUndoManager.
void undo_detail::DetachCom(TCUndoManager* Com) {
  if (Com) Com->FUndoManager = nullptr;
}

// Hands out one wrapper per manager, made on first demand. FCom holds no reference, so the wrapper
// lives only as long as its clients keep it; its destructor clears FCom, and the next call here
// makes a new one.
ComPtr<IUndoManager> TUndoManager::Com(TUndoManager* M) {
  if (!M) return {};
  if (M->FCom) return ComPtr<IUndoManager>(static_cast<IUndoManager*>(M->FCom));
  ComPtr<IUndoManager> intf = UndoManagerFactory()->CreateComObject(nullptr).As<IUndoManager>();
  auto* object = dynamic_cast<TCUndoManager*>(intf.get());
  if (!object) OleCheck(E_NOINTERFACE);
  // Both links are set together, and only after creation and the cast have succeeded, so a failure
  // leaves the manager without a half-connected wrapper.
  object->FUndoManager = M;
  M->FCom = object;
  return intf;
}

void TUndoManager::RememberComMethod(TUndoManager* M, ComPtr<IUndoRestoreMethod> RestoreMethodHandler,
                                     const TUndoCaption& UndoCaption, int32_t Cookie) {
  // A step without a handler could not be restored, so it is silently left out. With no data in
  // the item, the cookie is all that tells the handler which step is meant.
  if (!RestoreMethodHandler) return;
  RememberItem(M, udtComMethod, nullptr, 0, Cookie, ComPtr<IUnknown>(RestoreMethodHandler), UndoCaption, nullptr,
               TUndoCallback());
}

void TUndoManager::RememberComBuffer(TUndoManager* M, ComPtr<IUndoRestoreBuffer> RestoreBufferHandler,
                                     const QByteArray& Data, int32_t Size, const TUndoCaption& UndoCaption,
                                     int32_t Cookie) {
  // Tested before the size, so a disabled journal ignores the call even when Size is wrong.
  if (!RestoreBufferHandler || !Enabled(M)) return;
  // Size may be smaller than the data: with 10 bytes and a Size of 4 the first 4 are kept, while a
  // Size of 12 throws.
  if (Size > Data.size())
    throw EUndoException(QStringLiteral("Размер Size больше длины переданных данных (%1 из %2)")
                             .arg(Size)
                             .arg(Data.size()));
  RememberItem(M, udtComBuffer, Data.constData(), Size, Cookie, ComPtr<IUnknown>(RestoreBufferHandler),
               UndoCaption, nullptr, TUndoCallback());
}

void TUndoManager::RememberComArray(TUndoManager* M, ComPtr<IUndoRestoreArray> RestoreArrayHandler,
                                    const TVariant& Data, const TUndoCaption& UndoCaption, int32_t Cookie) {
  if (!RestoreArrayHandler || !Enabled(M)) return;
  // The item owns a copy of its own, destroyed whenever the item goes.
  std::unique_ptr<TVariant> copy;
  // Data that is not an array is not kept: the item gets no bytes and no free method, and the
  // handler later receives an empty TVariant.
  if (Data.IsArray()) copy = std::make_unique<TVariant>(Data);
  TVariant* raw = copy.get();
  // The buffer holds a pointer to the copy, not the TVariant itself, so the pointer is read out of
  // the bytes before the delete.
  const TFreeMethod destroy = [](void* Buffer, int32_t) {
    TVariant* kept;
    std::memcpy(&kept, Buffer, sizeof(kept));
    delete kept;
  };
  // Passes the address of raw, so that the pointer's own bytes go into the item.
  PUndoItem item = RememberItem(M, udtComArray, raw ? &raw : nullptr, raw ? int32_t(sizeof(raw)) : 0, Cookie,
                                ComPtr<IUnknown>(RestoreArrayHandler), UndoCaption, raw ? destroy : nullptr,
                                TUndoCallback());
  // Ownership moves to the item only once there is one. After a null result or an exception the
  // unique_ptr still deletes the copy.
  if (item) copy.release();
}

// Keeps an interface as pointer bytes plus one reference counted by hand. That reference has one
// owner at a time: the item once it exists, otherwise this function, which gives it back on a null
// result or an exception.
void TUndoManager::RememberComUnknown(TUndoManager* M, ComPtr<IUndoRestoreUnknown> RestoreUnknownHandler,
                                      const ComPtr<IUnknown>& Data, const TUndoCaption& UndoCaption,
                                      int32_t Cookie) {
  if (!Enabled(M)) return;
  IUnknown* reference = Data.get();
  // Bound to the item, it gives the reference back when the step is dropped unrestored. Null is
  // possible here, since a null Data is stored like any other pointer.
  const TFreeMethod release = [](void* Buffer, int32_t) {
    IUnknown* kept;
    std::memcpy(&kept, Buffer, sizeof(kept));
    if (kept) kept->Release();
  };
  // Without a handler RememberItem refuses the step.
  if (reference) reference->AddRef();
  PUndoItem item = nullptr;
  try {
    item = RememberItem(M, udtComUnknown, &reference, int32_t(sizeof(reference)), Cookie,
                        ComPtr<IUnknown>(RestoreUnknownHandler), UndoCaption, release, TUndoCallback());
  } catch (...) {
    if (reference) reference->Release();
    throw;
  }
  if (!item && reference) reference->Release();
}

void TUndoManager::RememberComBoolean(TUndoManager* M, ComPtr<IUndoRestoreBoolean> RestoreBooleanHandler,
                                      WordBool Data, const TUndoCaption& UndoCaption, int32_t Cookie) {
  if (!RestoreBooleanHandler) return;
  // Any nonzero value is reduced to a single byte of 1; RestoreComItem turns it back into -1, so a
  // Data of 5 comes back as -1.
  const uint8_t kept = Data != 0 ? 1 : 0;
  RememberItem(M, udtComBoolean, &kept, 1, Cookie, ComPtr<IUnknown>(RestoreBooleanHandler), UndoCaption, nullptr,
               TUndoCallback());
}

void TUndoManager::RememberComInteger(TUndoManager* M, ComPtr<IUndoRestoreInteger> RestoreIntegerHandler,
                                      int32_t Data, const TUndoCaption& UndoCaption, int32_t Cookie) {
  if (!RestoreIntegerHandler) return;
  RememberItem(M, udtComInteger, &Data, int32_t(sizeof(Data)), Cookie, ComPtr<IUnknown>(RestoreIntegerHandler),
               UndoCaption, nullptr, TUndoCallback());
}

void TUndoManager::RememberComDouble(TUndoManager* M, ComPtr<IUndoRestoreDouble> RestoreDoubleHandler, double Data,
                                     const TUndoCaption& UndoCaption, int32_t Cookie) {
  if (!RestoreDoubleHandler) return;
  RememberItem(M, udtComDouble, &Data, int32_t(sizeof(Data)), Cookie, ComPtr<IUnknown>(RestoreDoubleHandler),
               UndoCaption, nullptr, TUndoCallback());
}

void TUndoManager::RememberComString(TUndoManager* M, ComPtr<IUndoRestoreString> RestoreStringHandler,
                                     const QString& Data, const TUndoCaption& UndoCaption, int32_t Cookie) {
  if (!RestoreStringHandler) return;
  // Stores the UTF-16 units without a terminator, two bytes each: "abc" takes 6 bytes, and
  // restoring divides by 2 to get the length back.
  RememberItem(M, udtComString, Data.utf16(), int32_t(Data.size() * 2), Cookie,
               ComPtr<IUnknown>(RestoreStringHandler), UndoCaption, nullptr, TUndoCallback());
}

// Replays one item through its handler. The value types must match what the RememberCom functions
// stored under the same tag, because the buffer carries no type of its own. A failed Restore
// leaves by exception before the clean-up lines of its case run.
void undo_detail::RestoreComItem(TUndoItem& Item) {
  const QByteArray& bytes = Item.Buffer;
  switch (Item.DataType) {
    case udtComMethod:
      CheckRestoreResult(ComHandler<IUndoRestoreMethod>(Item)->Restore(Item.Cookie));
      return;
    case udtComBuffer:
      CheckRestoreResult(ComHandler<IUndoRestoreBuffer>(Item)->Restore(bytes, int32_t(bytes.size()), Item.Cookie));
      // The handler has the bytes now: nothing to free when the step goes.
      Item.UndoHandler.reset();
      return;
    case udtComArray: {
      // The copy still belongs to the item after the call; the item's free method deletes it.
      const TVariant* kept = ComKeptAt<TVariant*>(bytes);
      CheckRestoreResult(ComHandler<IUndoRestoreArray>(Item)->Restore(kept ? *kept : TVariant(), Item.Cookie));
      return;
    }
    case udtComUnknown: {
      IUnknown* kept = ComKeptAt<IUnknown*>(bytes);
      CheckRestoreResult(ComHandler<IUndoRestoreUnknown>(Item)->Restore(kept, Item.Cookie));
      // The reference is released right here, so the free method is cleared first; otherwise it
      // would be released a second time when the item goes. When Restore fails, neither line runs
      // and the free method stays in charge.
      Item.FreeMethod = nullptr;
      if (kept) kept->Release();
      return;
    }
    case udtComBoolean:
      CheckRestoreResult(
          ComHandler<IUndoRestoreBoolean>(Item)->Restore(ComKeptAt<uint8_t>(bytes) ? WordBool(-1) : 0, Item.Cookie));
      return;
    case udtComInteger:
      CheckRestoreResult(ComHandler<IUndoRestoreInteger>(Item)->Restore(ComKeptAt<int32_t>(bytes), Item.Cookie));
      return;
    case udtComDouble:
      CheckRestoreResult(ComHandler<IUndoRestoreDouble>(Item)->Restore(ComKeptAt<double>(bytes), Item.Cookie));
      return;
    case udtComString: {
      // Left uninitialized because the memcpy fills every unit. The bytes are copied, so the text
      // does not depend on the item's buffer.
      QString text(bytes.size() / 2, Qt::Uninitialized);
      std::memcpy(text.data(), bytes.constData(), size_t(text.size()) * 2);
      CheckRestoreResult(ComHandler<IUndoRestoreString>(Item)->Restore(text, Item.Cookie));
      return;
    }
    // A tag without a case is an error, not a step to skip: skipping it would leave the client's
    // data only partly restored.
    default:
      throw EUndoException(QStringLiteral("Неизвестный вид записи журнала отката (%1)").arg(int(Item.DataType)));
  }
}

// ---------------------------------------------------------------------------
// The wrapper

TCUndoManager::~TCUndoManager() {
  // Lets the manager forget this wrapper, so that Com does not hand out a dead object. After
  // DetachCom the link is null and the manager, which may be gone, is not touched.
  if (FUndoManager) FUndoManager->FCom = nullptr;
}

void TCUndoManager::Start(const QString& Caption, IUndoRestoreAfter* AfterRestoreHandler, int32_t ComCookie) {
  // On a detached wrapper the call does nothing and reports no error; the other guarded methods
  // below behave the same way.
  if (FUndoManager)
    TUndoManager::Start(FUndoManager, TUndoCaption(Caption), ComPtr<IUndoRestoreAfter>(AfterRestoreHandler),
                        ComCookie);
}

void TCUndoManager::Finish(TUndoFinishMode Mode, IUndoRestoreBefore* BeforeRestoreHandler, int32_t ComCookie) {
  if (FUndoManager)
    TUndoManager::Finish(FUndoManager, Mode, ComPtr<IUndoRestoreBefore>(BeforeRestoreHandler), ComCookie);
}

void TCUndoManager::RememberMethod(IUndoRestoreMethod* RestoreMethodHandler, const QString& UndoCaption,
                                   int32_t Cookie) {
  if (FUndoManager)
    TUndoManager::RememberComMethod(FUndoManager, RestoreMethodHandler, TUndoCaption(UndoCaption), Cookie);
}

void TCUndoManager::Clear() {
  if (FUndoManager) TUndoManager::Clear(FUndoManager);
}

void TCUndoManager::RememberBuffer(IUndoRestoreBuffer* RestoreBufferHandler, const QByteArray& Data, int32_t Size,
                                   const QString& UndoCaption, int32_t Cookie) {
  if (FUndoManager)
    TUndoManager::RememberComBuffer(FUndoManager, RestoreBufferHandler, Data, Size, TUndoCaption(UndoCaption),
                                    Cookie);
}

void TCUndoManager::RememberArray(IUndoRestoreArray* RestoreArrayHandler, const TVariant& Data,
                                  const QString& UndoCaption, int32_t Cookie) {
  if (FUndoManager)
    TUndoManager::RememberComArray(FUndoManager, RestoreArrayHandler, Data, TUndoCaption(UndoCaption), Cookie);
}

void TCUndoManager::RememberBoolean(IUndoRestoreBoolean* RestoreBooleanHandler, WordBool Data,
                                    const QString& UndoCaption, int32_t Cookie) {
  if (FUndoManager)
    TUndoManager::RememberComBoolean(FUndoManager, RestoreBooleanHandler, Data, TUndoCaption(UndoCaption), Cookie);
}

void TCUndoManager::RememberInteger(IUndoRestoreInteger* RestoreIntegerHandler, int32_t Data,
                                    const QString& UndoCaption, int32_t Cookie) {
  if (FUndoManager)
    TUndoManager::RememberComInteger(FUndoManager, RestoreIntegerHandler, Data, TUndoCaption(UndoCaption), Cookie);
}

void TCUndoManager::RememberDouble(IUndoRestoreDouble* RestoreDoubleHandler, double Data,
                                   const QString& UndoCaption, int32_t Cookie) {
  if (FUndoManager)
    TUndoManager::RememberComDouble(FUndoManager, RestoreDoubleHandler, Data, TUndoCaption(UndoCaption), Cookie);
}

void TCUndoManager::RememberString(IUndoRestoreString* RestoreStringHandler, const QString& Data,
                                   const QString& UndoCaption, int32_t Cookie) {
  if (FUndoManager)
    TUndoManager::RememberComString(FUndoManager, RestoreStringHandler, Data, TUndoCaption(UndoCaption), Cookie);
}

void TCUndoManager::RememberUnknown(IUndoRestoreUnknown* RestoreUnknownHandler, IUnknown* Data,
                                    const QString& UndoCaption, int32_t Cookie) {
  // The raw interface is wrapped in a ComPtr for the call; the reference that outlasts it is the
  // one RememberComUnknown adds.
  if (FUndoManager)
    TUndoManager::RememberComUnknown(FUndoManager, RestoreUnknownHandler, ComPtr<IUnknown>(Data),
                                     TUndoCaption(UndoCaption), Cookie);
}

// Unlike Undo, this passes the pointer on unchecked, as do the other queries and the property
// setters below. On a detached wrapper the static functions therefore receive a null manager and
// have to accept it.
bool TCUndoManager::CanUndo() { return TUndoManager::CanUndo(FUndoManager); }

void TCUndoManager::Undo(int32_t GroupCount) {
  if (FUndoManager) TUndoManager::Undo(FUndoManager, GroupCount);
}

bool TCUndoManager::CanRedo() { return TUndoManager::CanRedo(FUndoManager); }

void TCUndoManager::Redo(int32_t GroupCount) {
  if (FUndoManager) TUndoManager::Redo(FUndoManager, GroupCount);
}

bool TCUndoManager::IsRestoring() { return TUndoManager::IsRestoring(FUndoManager); }
int32_t TCUndoManager::UndoCount() { return TUndoManager::UndoCount(FUndoManager); }
QString TCUndoManager::UndoCaption(int32_t Index) { return TUndoManager::GetUndoCaption(FUndoManager, Index); }
int32_t TCUndoManager::RedoCount() { return TUndoManager::RedoCount(FUndoManager); }
QString TCUndoManager::RedoCaption(int32_t Index) { return TUndoManager::GetRedoCaption(FUndoManager, Index); }
bool TCUndoManager::Enabled() { return TUndoManager::Enabled(FUndoManager); }
void TCUndoManager::SetEnabled(bool Value) { TUndoManager::SetEnabled(FUndoManager, Value); }
bool TCUndoManager::GroupActions() { return TUndoManager::GroupActions(FUndoManager); }
void TCUndoManager::SetGroupActions(bool Value) { TUndoManager::SetGroupActions(FUndoManager, Value); }

void TCUndoManager::Mark(const QString& Name, int32_t LifeTimeMSec) {
  // The signed argument becomes unsigned, so -1 arrives as 4294967295 milliseconds. The null third
  // argument is the same one IsMarked passes, and the two should stay alike.
  if (FUndoManager) TUndoManager::Mark(FUndoManager, Name, nullptr, uint32_t(LifeTimeMSec));
}

bool TCUndoManager::IsMarked(const QString& Name) { return TUndoManager::IsMarked(FUndoManager, Name, nullptr); }

const TDispatchTable& TCUndoManager::DispatchTable() const {
  return InterfaceDispatchTable<TCUndoManager, IUndoManager>();
}

// Answers for IUndoManager itself and leaves other interfaces to the base class. The static_cast
// matters: a void pointer taken from this directly could miss the IUndoManager part of the object.
bool TCUndoManager::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IUndoManager::IID) {
    *obj = static_cast<IUndoManager*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

}  // namespace tavex
