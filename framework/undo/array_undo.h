#pragma once
// The objects in which the journal keeps a remembered array or matrix: one
// template per shape (array, indexed array, matrix), named per element type
// (TModelPointDynArrayBuffer ...). Each holds its own copy of the values and
// the caller's callback that takes them back.

#include "framework/undo/undo_manager.h"

namespace tavex {

template <class TArray>
class TDynArrayBuffer : public TObject {
 public:
  using TMethod = std::function<void(const TArray& Values)>;
  TDynArrayBuffer(const TArray& AValues, TMethod AUndoMethod)
      : Values(AValues), UndoMethod(std::move(AUndoMethod)) {}
  TDynArrayBuffer* it() { return this; }
  void Restore() const { UndoMethod(Values); }

  TArray Values;
  TMethod UndoMethod;
};

template <class TArray>
class TDynArrayIndexedBuffer : public TObject {
 public:
  using TMethod = std::function<void(int32_t Index, const TArray& Values)>;
  TDynArrayIndexedBuffer(int32_t AIndex, const TArray& AValues, TMethod AUndoMethod)
      : Index(AIndex), Values(AValues), UndoMethod(std::move(AUndoMethod)) {}
  TDynArrayIndexedBuffer* it() { return this; }
  void Restore() const { UndoMethod(Index, Values); }

  int32_t Index;
  TArray Values;
  TMethod UndoMethod;
};

template <class TMatrix>
class TDynMatrixBuffer : public TObject {
 public:
  using TMethod = std::function<void(const TMatrix& Values)>;
  using TCopy = void (*)(const TMatrix& Source, TMatrix& Dest);
  // Copied row by row, so no row is shared with the caller.
  TDynMatrixBuffer(const TMatrix& AValues, TCopy Copy, TMethod AUndoMethod) : UndoMethod(std::move(AUndoMethod)) {
    Copy(AValues, Values);
  }
  TDynMatrixBuffer* it() { return this; }
  void Restore() const { UndoMethod(Values); }

  TMatrix Values;
  TMethod UndoMethod;
};

#define TAVEX_UNDO_ARRAY_BUFFERS(Name, Array, Matrix, Copy)            \
  using T##Name##DynArrayBuffer = TDynArrayBuffer<Array>;              \
  using T##Name##DynArrayIndexedBuffer = TDynArrayIndexedBuffer<Array>; \
  using T##Name##DynMatrixBuffer = TDynMatrixBuffer<Matrix>;
TAVEX_UNDO_ARRAY_TYPES(TAVEX_UNDO_ARRAY_BUFFERS)
#undef TAVEX_UNDO_ARRAY_BUFFERS

#pragma pack(push, 1)
// The kept bytes of the list steps.
struct TRememberListItemUndoRec {
  TUndoPointerList* List;
  int32_t Index;
  bool AutoFreeObject;
  void* Item;
};
struct TRememberListPairUndoRec {
  TUndoPointerList* List;
  int32_t Index1;  // FromIndex of a move
  int32_t Index2;  // ToIndex of a move
};
// Items is owned by the step.
struct TRememberListClearUndoRec {
  TUndoPointerList* List;
  std::vector<void*>* Items;
  bool AutoFreeObjects;
};
#pragma pack(pop)

}  // namespace tavex
