#pragma once
// The engine of the packs: an order-statistic red-black tree whose nodes hold
// a key and one object each. Typed packs (packs.h, string_pack.h ...) supply
// the key size, comparison and copying; the engine works on key addresses.

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

#include "core/containers/local_heap.h"
#include "core/containers/object.h"
#include "platform/system/exception.h"

namespace tavex {

// Node header; the key follows it in the same arena allocation. Callers treat
// a TPackNode as an opaque handle and only pass it back to its own pack.
struct TPackNodeRec {
  TPackNodeRec* Parent;
  TPackNodeRec* Left;
  TPackNodeRec* Right;
  int32_t Count;
  uint8_t Color;  // 1 red, 0 black
  TObject* Object;
};
using TPackNode = TPackNodeRec*;

class TCustomPack {
 public:
  explicit TCustomPack(bool AOwnsObjects = false);
  virtual ~TCustomPack();
  TCustomPack(const TCustomPack&) = delete;
  TCustomPack& operator=(const TCustomPack&) = delete;

  void BeginUpdate();
  void EndUpdate();
  void Clear();
  bool IsEmpty() const { return FCount == 0; }
  int32_t Count() const { return FCount; }

  // Removes one entry; nil does nothing. When the node has two children its
  // in-order successor's entry moves into it, so a handle of that successor
  // is no longer valid afterwards: take positions or keys, not handles, across
  // a deletion.
  void DeleteNode(TPackNode Node);
  void Delete(int32_t Index) { DeleteNode(NodeAt(Index)); }

  TPackNode FirstNode() const;
  TPackNode LastNode() const;
  TPackNode NextNode(TPackNode Node) const;
  TPackNode PrevNode(TPackNode Node) const;
  bool HasNode(TPackNode Node) const;
  int32_t NodeIndex(TPackNode Node) const;
  // Raises "Недопустимый номер элемента в дереве" outside 0 .. Count - 1.
  TPackNode NodeAt(int32_t Index) const;

  TObject* Objects(int32_t Index) const;
  // The replaced object is not freed, whatever OwnsObjects says.
  void SetObjects(int32_t Index, TObject* AObject);

  std::function<void(TCustomPack* Sender)> OnChange;

  // The arena of this pack's nodes.
  const TLocalHeap& Heap() const { return FHeap; }

  // Empty when the tree keeps every rule (search order, red-black rules,
  // subtree counts, Count); else what is broken. O(n): for tests and checks.
  QString CheckTree() const;

  class TCustomEnumerator {
   public:
    explicit TCustomEnumerator(const TCustomPack* APack);
    // Moves to the first node, then to each next one; after the end starts
    // again at the first. Stops when the pack has released its nodes meanwhile.
    bool MoveNext();

   protected:
    TPackNode FCurrent = nullptr;
    const TCustomPack* FPack;
    uint32_t FGeneration;
  };

 protected:
  // Key operations of the typed packs, in the engine's terms.
  virtual int32_t KeySize() const = 0;
  virtual int CompareKeys(const void* Key1, const void* Key2) const = 0;
  // Extended precision, so that 64-bit integer distances stay exact.
  virtual long double KeyDistance(const void* Key1, const void* Key2) const;
  virtual void AssignKey(void* Dest, const void* Source) = 0;
  virtual void FinalizeKey(void* Key);
  virtual void FinalizeMovedKey(void* Key);
  virtual void DoChange();
  // Prepares the (zero-filled) key area of a new node before AssignKey; keys
  // with a constructor construct themselves here.
  virtual void InitKey(void* Key);

  TPackNode InsertKey(const void* Key, TObject* AObject, bool AllowDuplicates);
  bool KeyExists(const void* Key) const;
  TPackNode FindKey(const void* Key, bool FindNearest) const;
  bool RemoveKey(const void* Key, bool DeleteAllDuplicates);
  int32_t KeyIndex(const void* Key) const;
  using TEnumNodesProc = std::function<void(void* Data, const void* Key, TObject* AObject)>;
  void EnumerateNodes(const TEnumNodesProc& Callback, void* Data, bool Reverse);
  void Changed();
  // Copies the key of a non-nil node into Value with AssignKey.
  void NodeKey(TPackNode Node, void* Value) {
    if (Node) AssignKey(Value, KeyOf(Node));
  }

  // Walks every node in key order (or reverse) with deletions refused meanwhile.
  void WalkNodes(const std::function<void(TPackNode)>& Visit, bool Reverse);
  // The first node in key order for which Match holds, by a guarded walk.
  TPackNode FindNodeBy(const std::function<bool(TPackNode)>& Match);

  static void* KeyOf(TPackNode Node);
  static const void* ConstKeyOf(TPackNode Node) { return KeyOf(Node); }
  // Releases every entry without notification; destructors of packs whose
  // keys need releasing call it while their FinalizeKey is still theirs.
  void ReleaseNodes();

  bool FOwnsObjects;

  // A typed pack whose order is the plain one of its key type (and final, so
  // that no descendant changes it) gives the engine a comparison to call
  // directly instead of the two virtual calls per step of a search.
  using TCompareFunction = int (*)(const void* Key1, const void* Key2);
  void SetDirectCompare(TCompareFunction Function) { FDirectCompare = Function; }

 private:
  int Compare(const void* Key1, const void* Key2) const {
    return FDirectCompare ? FDirectCompare(Key1, Key2) : CompareKeys(Key1, Key2);
  }
  TPackNode Real(TPackNode Node) const { return Node == &FNil ? nullptr : Node; }
  TPackNode Minimum(TPackNode Node) const;
  TPackNode Maximum(TPackNode Node) const;
  void RotateLeft(TPackNode X);
  void RotateRight(TPackNode X);
  void InsertFixup(TPackNode Z);
  void DeleteFixup(TPackNode X);
  void Walk(TPackNode Node, const std::function<void(TPackNode)>& Visit, bool Reverse);
  TPackNode FindIn(TPackNode Node, const std::function<bool(TPackNode)>& Match);
  void ReleaseArena();
  void CheckNotEnumerating() const;

  TLocalHeap FHeap;
  // Each pack has its own nil node: deletion writes its Parent, so a shared one
  // would make deletions in two packs on two threads interfere.
  TPackNodeRec FNil;
  TPackNode FRoot;
  int32_t FCount = 0;
  int32_t FUpdateCount = 0;
  bool FChanged = false;
  int32_t FEnumerating = 0;
  // Bumped whenever the arena is released, so enumerators notice stale nodes.
  uint32_t FGeneration = 0;
  TCompareFunction FDirectCompare = nullptr;
  // The node of the greatest entry (the last in order); nil when empty.
  TPackNode FLast = nullptr;
};

// The base of the value packs: publishes OwnsObjects and the object operations.
class TValuePack : public TCustomPack {
 public:
  using TCustomPack::TCustomPack;
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

  TObject* NodeObject(TPackNode Node) const { return Node ? Node->Object : nullptr; }
  // Stores ANewObject and returns the previous object without freeing it.
  TObject* ReplaceNodeObject(TPackNode Node, TObject* ANewObject);
  TPackNode FindObject(TObject* AObject);
  void ObjectsToList(QList<TObject*>* L) const;
};

TAVEX_EXCEPTION(EPackError, Exception);

}  // namespace tavex
