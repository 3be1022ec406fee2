// Remembered arrays and matrices, kept in buffer objects owned by the
// journal, and the structural edits of pointer lists, kept as records whose
// restore steps belong to the journal itself.

#include "framework/undo/array_undo.h"

#include <cstring>

#include "core/geometry/point_arrays.h"

namespace tavex {

namespace {

// ---------------------------------------------------------------------------
// Arrays

template <class B>
void ArrayUndoRestoreBuffer(TObject* Value) {
  auto* buffer = static_cast<B*>(Value);
  // When the callback raises, the step keeps the buffer and frees it when
  // it is dropped.
  buffer->Restore();
  delete buffer;
}

// Wraps the value in a new B and hands it to the journal with the restore step for that type. Args
// are only forwarded, so a disabled journal costs no copy; a missing callback then goes unreported
// as well.
template <class B, class F, class... A>
void ArrayUndoKeep(TUndoManager* M, const TUndoCaption& UndoCaption, const F& UndoMethod, A&&... Args) {
  if (!TUndoManager::Enabled(M)) return;  // nothing to copy
  // The journal's own restore step is always assigned, so the caller's
  // callback is checked here.
  if (!UndoMethod) throw EUndoException(QStringLiteral("Метод UndoMethod для отката действий не задана"));
  B* buffer = new B(std::forward<A>(Args)...);
  try {
    TUndoManager::RememberObject(M, buffer, TUndoMethodObject(&ArrayUndoRestoreBuffer<B>), true, UndoCaption);
  } catch (...) {
    // A call that raised is taken not to have kept the buffer, so it is freed here.
    delete buffer;
    throw;
  }
}

// ---------------------------------------------------------------------------
// Lists

template <class R>
R ListUndoRecord(const void* Buffer, int32_t Size) {
  // The bytes are copied into a local record, because the buffer need not be aligned for R. A
  // buffer of another size is refused before any of it is read.
  R rec{};
  if (Size != int32_t(sizeof(R)))
    throw EUndoException(QStringLiteral("Запись журнала отката повреждена"));
  std::memcpy(&rec, Buffer, sizeof(R));
  return rec;
}

// Raises unless Index names an item or, with AllowEnd, the place just past the last one. For a
// list of three that means 0 to 2, or 0 to 3 with AllowEnd.
void ListUndoCheckIndex(const TUndoPointerList& List, int32_t Index, bool AllowEnd) {
  const int32_t limit = int32_t(List.size()) + (AllowEnd ? 1 : 0);
  if (Index < 0 || Index >= limit)
    throw EUndoException(
        QStringLiteral("Индекс списка вне допустимого диапазона (%1, элементов %2)").arg(Index).arg(List.size()));
}

// Stores Rec as raw bytes, so R must be trivially copyable, and relies on the journal copying them
// during the call, as callers pass locals and temporaries. The record holds the list by bare
// pointer, so the list must outlive the step. False means that no step was kept, and what the
// record points to is still the caller's to look after.
template <class R>
bool ListUndoKeep(TUndoManager* M, const R& Rec, TUndoMethodBuffer Restore, TFreeMethod Free,
                  const TUndoCaption& UndoCaption) {
  return TUndoManager::RememberItem(M, udtBuffer, &Rec, int32_t(sizeof(R)), 0, nullptr, UndoCaption,
                                    std::move(Free), TUndoCallback(std::move(Restore))) != nullptr;
}

// The items are deleted as TObject, so each must have been stored as a TObject pointer and may
// occur only once.
void ListUndoFreeObjects(const std::vector<void*>& Items) {
  for (void* item : Items) delete static_cast<TObject*>(item);
}

// Declared ahead because a restore records the opposite step, whose own restore leads back again.
void ListUndoRestoreInserted(TUndoManager* M, void* Buffer, int32_t Size);
void ListUndoRestoreDeleted(TUndoManager* M, void* Buffer, int32_t Size);
void ListUndoRestoreCleared(TUndoManager* M, void* Buffer, int32_t Size);
void ListUndoRestoreReCleared(TUndoManager* M, void* Buffer, int32_t Size);

// A deleted item that never comes back leaves the list for good: with
// AutoFree the journal frees it, unless it is in the list after all.
void ListUndoFreeDeleted(void* Buffer, int32_t Size) {
  const auto rec = ListUndoRecord<TRememberListItemUndoRec>(Buffer, Size);
  void* const item = rec.Item;  // the packed record's field is not aligned for a reference
  if (rec.AutoFreeObject && item && rec.List && !rec.List->contains(item)) delete static_cast<TObject*>(item);
}

// Free step of a clearing. The saved pointer array goes in either case, the objects only with
// AutoFreeObjects.
void ListUndoFreeCleared(void* Buffer, int32_t Size) {
  const auto rec = ListUndoRecord<TRememberListClearUndoRec>(Buffer, Size);
  std::unique_ptr<std::vector<void*>> items(rec.Items);
  if (items && rec.AutoFreeObjects) ListUndoFreeObjects(*items);
}

// There is no free step, because the item is in the list while this step waits and is not the
// journal's to free.
bool ListUndoKeepInserted(TUndoManager* M, const TRememberListItemUndoRec& Rec, const TUndoCaption& UndoCaption) {
  return ListUndoKeep(
      M, Rec, [M](void* Buffer, int32_t Size) { ListUndoRestoreInserted(M, Buffer, Size); }, nullptr, UndoCaption);
}

bool ListUndoKeepDeleted(TUndoManager* M, const TRememberListItemUndoRec& Rec, const TUndoCaption& UndoCaption) {
  return ListUndoKeep(
      M, Rec, [M](void* Buffer, int32_t Size) { ListUndoRestoreDeleted(M, Buffer, Size); }, &ListUndoFreeDeleted,
      UndoCaption);
}

// The steps of a move or an exchange: redo repeats what undo takes back.
void ListUndoRestorePair(TUndoManager* M, void* Buffer, int32_t Size, bool Move) {
  // A move from 1 to 4 is undone by moving 4 to 1, and the opposite record {4, 1} makes the redo
  // move 1 to 4 again. An exchange is its own inverse, so its indices stay in place. Both are
  // checked before anything is recorded, so a bad index leaves journal and list unchanged.
  const auto rec = ListUndoRecord<TRememberListPairUndoRec>(Buffer, Size);
  ListUndoCheckIndex(*rec.List, rec.Index1, false);
  ListUndoCheckIndex(*rec.List, rec.Index2, false);
  const TRememberListPairUndoRec opposite{rec.List, Move ? rec.Index2 : rec.Index1, Move ? rec.Index1 : rec.Index2};
  ListUndoKeep(
      M, opposite, [M, Move](void* B, int32_t S) { ListUndoRestorePair(M, B, S, Move); }, nullptr, TUndoCaption());
  if (Move)
    rec.List->move(rec.Index2, rec.Index1);
  else
    rec.List->swapItemsAt(rec.Index1, rec.Index2);
}

// Must run while the list is still full, since it saves the item pointers (not the objects). The
// array passes to the step only if that is kept; otherwise, or on an exception, the unique_ptr
// frees it.
bool ListUndoKeepCleared(TUndoManager* M, TUndoPointerList* List, bool AutoFreeObjects,
                         const TUndoCaption& UndoCaption) {
  auto items = std::make_unique<std::vector<void*>>(List->begin(), List->end());
  const TRememberListClearUndoRec rec{List, items.get(), AutoFreeObjects};
  const bool kept = ListUndoKeep(
      M, rec, [M](void* Buffer, int32_t Size) { ListUndoRestoreCleared(M, Buffer, Size); }, &ListUndoFreeCleared,
      UndoCaption);
  if (kept) items.release();
  return kept;
}

// Undoes an insertion. The item is read afresh from Index, so the opposite step brings back what
// was really removed. Any delete comes after the removal, so the list never holds a freed pointer.
void ListUndoRestoreInserted(TUndoManager* M, void* Buffer, int32_t Size) {
  auto rec = ListUndoRecord<TRememberListItemUndoRec>(Buffer, Size);
  ListUndoCheckIndex(*rec.List, rec.Index, false);
  rec.Item = rec.List->at(rec.Index);
  const bool kept = ListUndoKeepDeleted(M, rec, TUndoCaption());
  rec.List->removeAt(rec.Index);
  // Taken back without a step to bring it again (a rollback): gone for good.
  if (!kept && rec.AutoFreeObject) delete static_cast<TObject*>(rec.Item);
}

// Undoes a deletion. Index may equal the list's size: deleting item 2 of three leaves two items,
// and it goes back in at 2.
void ListUndoRestoreDeleted(TUndoManager* M, void* Buffer, int32_t Size) {
  const auto rec = ListUndoRecord<TRememberListItemUndoRec>(Buffer, Size);
  ListUndoCheckIndex(*rec.List, rec.Index, true);
  rec.List->insert(rec.Index, rec.Item);
  ListUndoKeepInserted(M, rec, TUndoCaption());
}

// Undoes a clearing. Whatever the list holds by now is dropped without being freed, and the saved
// pointers return in their old order. At the end only the pointer array is deleted, not the
// objects.
void ListUndoRestoreCleared(TUndoManager* M, void* Buffer, int32_t Size) {
  const auto rec = ListUndoRecord<TRememberListClearUndoRec>(Buffer, Size);
  // The items are in the list again: the step that clears it anew frees nothing.
  const TRememberListClearUndoRec again{rec.List, nullptr, rec.AutoFreeObjects};
  ListUndoKeep(
      M, again, [M](void* B, int32_t S) { ListUndoRestoreReCleared(M, B, S); }, nullptr, TUndoCaption());
  rec.List->clear();
  if (rec.Items) {
    rec.List->reserve(qsizetype(rec.Items->size()));
    for (void* item : *rec.Items) rec.List->append(item);
  }
  // The restore took the step's copy over (its free step is cleared now).
  delete rec.Items;
}

// Redoes a clearing with a fresh snapshot of the list. If no step is kept and AutoFreeObjects is
// set, nothing would hold the objects any more, so they are freed here, after the list is emptied
// so that no destructor can find a dangling pointer in it.
void ListUndoRestoreReCleared(TUndoManager* M, void* Buffer, int32_t Size) {
  const auto rec = ListUndoRecord<TRememberListClearUndoRec>(Buffer, Size);
  if (!ListUndoKeepCleared(M, rec.List, rec.AutoFreeObjects, TUndoCaption()) && rec.AutoFreeObjects) {
    const std::vector<void*> items(rec.List->begin(), rec.List->end());
    rec.List->clear();
    ListUndoFreeObjects(items);
    return;
  }
  rec.List->clear();
}

}  // namespace

// Defines three methods for an array type: plain, indexed and matrix. UndoMethod is passed twice,
// once to be checked for being empty and once for the buffer. The matrix buffer also takes the
// address of Copy.
#define TAVEX_UNDO_REMEMBER_ARRAY_IMPL(Name, Array, Matrix, Copy)                                                 \
  void TUndoManager::Remember##Name##DynArray(TUndoManager* M, const Array& Value,                                \
                                              TUndoMethod##Name##DynArray UndoMethod,                             \
                                              const TUndoCaption& UndoCaption) {                                  \
    ArrayUndoKeep<T##Name##DynArrayBuffer>(M, UndoCaption, UndoMethod, Value, UndoMethod);                         \
  }                                                                                                               \
  void TUndoManager::Remember##Name##DynArrayIndexed(TUndoManager* M, int32_t Index, const Array& Value,          \
                                                     TUndoMethod##Name##DynArrayIndexed UndoMethod,               \
                                                     const TUndoCaption& UndoCaption) {                           \
    ArrayUndoKeep<T##Name##DynArrayIndexedBuffer>(M, UndoCaption, UndoMethod, Index, Value, UndoMethod);           \
  }                                                                                                               \
  void TUndoManager::Remember##Name##DynMatrix(TUndoManager* M, const Matrix& Value,                              \
                                               TUndoMethod##Name##DynMatrix UndoMethod,                           \
                                               const TUndoCaption& UndoCaption) {                                 \
    ArrayUndoKeep<T##Name##DynMatrixBuffer>(M, UndoCaption, UndoMethod, Value, &Copy, UndoMethod);                 \
  }
TAVEX_UNDO_ARRAY_TYPES(TAVEX_UNDO_REMEMBER_ARRAY_IMPL)
#undef TAVEX_UNDO_REMEMBER_ARRAY_IMPL

bool TUndoManager::RememberListInserted(TUndoManager* M, TUndoPointerList* List, int32_t Index, bool AutoFreeObject,
                                        const TUndoCaption& UndoCaption) {
  // To be called after the insertion, when Index already holds the new item.
  if (!List || !Enabled(M)) return false;
  ListUndoCheckIndex(*List, Index, false);
  return ListUndoKeepInserted(M, TRememberListItemUndoRec{List, Index, AutoFreeObject, List->at(Index)},
                              UndoCaption);
}

// To be called before the removal, while Index still holds the item. On false no step was kept,
// and freeing the item stays with the caller even with AutoFreeObject.
bool TUndoManager::RememberListDeleting(TUndoManager* M, TUndoPointerList* List, int32_t Index, bool AutoFreeObject,
                                        const TUndoCaption& UndoCaption) {
  if (!List || !Enabled(M)) return false;
  ListUndoCheckIndex(*List, Index, false);
  return ListUndoKeepDeleted(M, TRememberListItemUndoRec{List, Index, AutoFreeObject, List->at(Index)},
                             UndoCaption);
}

bool TUndoManager::RememberListExchanging(TUndoManager* M, TUndoPointerList* List, int32_t Index1, int32_t Index2,
                                          const TUndoCaption& UndoCaption) {
  if (!List || !Enabled(M)) return false;
  ListUndoCheckIndex(*List, Index1, false);
  ListUndoCheckIndex(*List, Index2, false);
  return ListUndoKeep(
      M, TRememberListPairUndoRec{List, Index1, Index2},
      [M](void* Buffer, int32_t Size) { ListUndoRestorePair(M, Buffer, Size, false); }, nullptr, UndoCaption);
}

// ToIndex is the item's place after the move, so it must be an existing index too: in a list of
// five, 4 is the highest.
bool TUndoManager::RememberListMoving(TUndoManager* M, TUndoPointerList* List, int32_t FromIndex, int32_t ToIndex,
                                      const TUndoCaption& UndoCaption) {
  if (!List || !Enabled(M)) return false;
  ListUndoCheckIndex(*List, FromIndex, false);
  ListUndoCheckIndex(*List, ToIndex, false);
  return ListUndoKeep(
      M, TRememberListPairUndoRec{List, FromIndex, ToIndex},
      [M](void* Buffer, int32_t Size) { ListUndoRestorePair(M, Buffer, Size, true); }, nullptr, UndoCaption);
}

// To be called before the list is cleared, which the caller does itself. On false nothing was
// saved, and the objects are still the caller's to free.
bool TUndoManager::RememberListClearing(TUndoManager* M, TUndoPointerList* List, bool AutoFreeObjects,
                                        const TUndoCaption& UndoCaption) {
  if (!List || !Enabled(M)) return false;
  return ListUndoKeepCleared(M, List, AutoFreeObjects, UndoCaption);
}

}  // namespace tavex
