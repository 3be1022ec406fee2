#pragma once
// TPack<T>: a value pack keyed by values of T, the common operations of the
// typed packs (packs.h, string_pack.h). A typed pack overrides CompareValues,
// KeyDistance or EqualValues where its key needs more than the defaults.

#include <QList>
#include <cstring>
#include <functional>
#include <iterator>
#include <new>
#include <type_traits>

#include "core/containers/custom_pack.h"

namespace tavex {

// The default order of numbers and pointers (as TPack::CompareValues has
// it), for SetDirectCompare by packs that keep it with a final CompareValues.
template <class T>
int NaturalKeyCompare(const void* Key1, const void* Key2) {
  static_assert(std::is_arithmetic_v<T> || std::is_pointer_v<T>);
  const T& a = *static_cast<const T*>(Key1);
  const T& b = *static_cast<const T*>(Key2);
  if constexpr (std::is_pointer_v<T>) {
    const auto x = reinterpret_cast<intptr_t>(a), y = reinterpret_cast<intptr_t>(b);
    return x < y ? -1 : (x == y ? 0 : 1);
  } else {
    return a < b ? -1 : (a == b ? 0 : 1);
  }
}

template <class T>
class TPack : public TValuePack {
 public:
  using value_type = T;
  using TDataProc = std::function<void(const T& Value, void* Data)>;
  using TDataMethod = TDataProc;
  using TMethod = std::function<void(const T& Value)>;
  using TObjectDataProc = std::function<void(const T& Value, TObject* AObject, void* Data)>;
  using TObjectDataMethod = TObjectDataProc;
  using TObjectMethod = std::function<void(const T& Value, TObject* AObject)>;

  // Every node has an object slot; AStoreObjects is kept for the callers' sake only.
  explicit TPack(bool AStoreObjects = false, bool AOwnsObjects = false) : TValuePack(AOwnsObjects) {
    (void)AStoreObjects;
  }
  ~TPack() override { ReleaseNodes(); }

  TPackNode Add(const T& Value, bool AllowDuplicates) { return InsertKey(&Value, nullptr, AllowDuplicates); }
  TPackNode AddObject(const T& Value, TObject* AObject, bool AllowDuplicates) {
    return InsertKey(&Value, AObject, AllowDuplicates);
  }
  bool Remove(const T& Value, bool DeleteAllDuplicates) { return RemoveKey(&Value, DeleteAllDuplicates); }
  bool Exists(const T& Value) const { return KeyExists(&Value); }
  TPackNode FindNode(const T& Value, bool FindNearest = false) const { return FindKey(&Value, FindNearest); }
  int32_t IndexOf(const T& Value) const { return KeyIndex(&Value); }
  TObject* ObjectOf(const T& Value) const { return NodeObject(FindKey(&Value, false)); }

  // The key of a node; the zero value of T for nil.
  T NodeValue(TPackNode Node) const { return Node ? *static_cast<const T*>(ConstKeyOf(Node)) : T{}; }
  // The same, leaving Value untouched for nil.
  void NodeValue(TPackNode Node, T& Value) const {
    if (Node) Value = *static_cast<const T*>(ConstKeyOf(Node));
  }
  T MinValue() const { return NodeValue(FirstNode()); }
  T MaxValue() const { return NodeValue(LastNode()); }
  T Values(int32_t Index) const { return NodeValue(NodeAt(Index)); }

  // Adds every entry of Pack with its object, in key order; nothing for nil.
  void AddFrom(const TPack<T>* Pack, bool AllowDuplicates) {
    if (!Pack) return;
    for (TPackNode n = Pack->FirstNode(); n; n = Pack->NextNode(n))
      InsertKey(ConstKeyOf(n), n->Object, AllowDuplicates);
  }
  void ValuesToList(QList<T>* L) const {
    if (!L) return;
    L->clear();
    L->reserve(Count());
    for (TPackNode n = FirstNode(); n; n = NextNode(n)) L->append(NodeValue(n));
  }
  // Same count and, pair by pair in key order, equal keys and the same objects.
  bool Equals(const TPack<T>* Pack) const {
    if (!Pack || Pack->Count() != Count()) return false;
    for (TPackNode a = FirstNode(), b = Pack->FirstNode(); a; a = NextNode(a), b = Pack->NextNode(b))
      if (!EqualValues(*static_cast<const T*>(ConstKeyOf(a)), *static_cast<const T*>(ConstKeyOf(b))) ||
          a->Object != b->Object)
        return false;
    return true;
  }

  // Calls the callback for every entry in key order (or reverse) with deletion
  // refused meanwhile; an empty callback does nothing.
  void Enumerate(const TDataProc& Proc, void* Data, bool Reverse = false) {
    if (Proc) WalkNodes([&](TPackNode n) { Proc(Key(n), Data); }, Reverse);
  }
  void Enumerate(const TMethod& Method, bool Reverse = false) {
    if (Method) WalkNodes([&](TPackNode n) { Method(Key(n)); }, Reverse);
  }
  void Enumerate(const TObjectDataProc& Proc, void* Data, bool Reverse = false) {
    if (Proc) WalkNodes([&](TPackNode n) { Proc(Key(n), n->Object, Data); }, Reverse);
  }
  void Enumerate(const TObjectMethod& Method, bool Reverse = false) {
    if (Method) WalkNodes([&](TPackNode n) { Method(Key(n), n->Object); }, Reverse);
  }

  class TEnumerator : public TCustomEnumerator {
   public:
    using TCustomEnumerator::TCustomEnumerator;
    T Current() const { return static_cast<const TPack<T>*>(FPack)->NodeValue(FCurrent); }
  };
  TEnumerator GetEnumerator() const { return TEnumerator(this); }

  // Range-for over the keys; the pack must not change during the loop.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;
    const_iterator(const TPack<T>* P, TPackNode N) : FP(P), FN(N) {}
    const T& operator*() const { return *static_cast<const T*>(ConstKeyOf(FN)); }
    const_iterator& operator++() {
      FN = FP->NextNode(FN);
      return *this;
    }
    bool operator==(const const_iterator& O) const { return FN == O.FN; }

   private:
    const TPack<T>* FP;
    TPackNode FN;
  };
  const_iterator begin() const { return const_iterator(this, FirstNode()); }
  const_iterator end() const { return const_iterator(this, nullptr); }

 protected:
  static const T& Key(TPackNode Node) { return *static_cast<const T*>(ConstKeyOf(Node)); }

  virtual int CompareValues(const T& A, const T& B) const {
    if constexpr (std::is_arithmetic_v<T>) {
      return A < B ? -1 : (A == B ? 0 : 1);
    } else if constexpr (std::is_pointer_v<T>) {
      const auto a = reinterpret_cast<intptr_t>(A), b = reinterpret_cast<intptr_t>(B);
      return a < b ? -1 : (a == b ? 0 : 1);
    } else if constexpr (std::is_trivially_copyable_v<T>) {
      // Bytes in memory order as unsigned bytes.
      const int c = std::memcmp(&A, &B, sizeof(T));
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else {
      return A < B ? -1 : (B < A ? 1 : 0);
    }
  }
  virtual bool EqualValues(const T& A, const T& B) const { return CompareValues(A, B) == 0; }

  int32_t KeySize() const override { return static_cast<int32_t>(sizeof(T)); }
  int CompareKeys(const void* Key1, const void* Key2) const override {
    return CompareValues(*static_cast<const T*>(Key1), *static_cast<const T*>(Key2));
  }
  void InitKey(void* Key) override {
    if constexpr (!std::is_trivially_default_constructible_v<T>) new (Key) T();
  }
  void AssignKey(void* Dest, const void* Source) override {
    if constexpr (std::is_trivially_copyable_v<T>)
      std::memcpy(Dest, Source, sizeof(T));
    else
      *static_cast<T*>(Dest) = *static_cast<const T*>(Source);
  }
  void FinalizeKey(void* Key) override {
    if constexpr (!std::is_trivially_destructible_v<T>) static_cast<T*>(Key)->~T();
  }
  void FinalizeMovedKey(void* Key) override { FinalizeKey(Key); }
};

}  // namespace tavex
