#pragma once
// Packs keyed by objects (ordered by address), each entry with an auxiliary
// object. TObjectPackBase holds the operations on TObject pointers;
// TObjectPackOf<K, A> types them; TObjectPack is the pack of plain TObjects.

#include <Qt>

#include "core/containers/custom_pack.h"

namespace tavex {

class TObjectPackBase : public TCustomPack {
 public:
  using TDataProc = std::function<void(TObject* Value, void* Data)>;
  using TDataMethod = TDataProc;
  using TMethod = std::function<void(TObject* Value)>;
  using TPointerDataProc = std::function<void(TObject* Value, TObject* AuxObject, void* Data)>;
  using TPointerDataMethod = TPointerDataProc;
  using TPointerMethod = std::function<void(TObject* Value, TObject* AuxObject)>;

  // AStoreAuxObjects is kept for the callers' sake only: every node has the slot.
  explicit TObjectPackBase(bool AOwnsObjects = false, bool AStoreAuxObjects = false, bool AOwnsAuxObjects = false);
  ~TObjectPackBase() override;

  // The pack owns its key objects; such a pack holds each object at most once.
  bool OwnsObjects() const { return FOwnsSelfObjects; }
  void SetOwnsObjects(bool Value) { FOwnsSelfObjects = Value; }
  bool OwnsAuxObjects() const { return FOwnsObjects; }
  void SetOwnsAuxObjects(bool Value) { FOwnsObjects = Value; }

  TPackNode Add(TObject* AObject, bool AllowDuplicates) { return InsertKey(&AObject, nullptr, AllowDuplicates); }
  TPackNode AddAuxObject(TObject* AObject, TObject* AuxObject, bool AllowDuplicates) {
    return InsertKey(&AObject, AuxObject, AllowDuplicates);
  }
  // A pack that owns its key objects removes one entry whatever DeleteAllDuplicates says.
  bool Remove(TObject* AObject, bool DeleteAllDuplicates);
  // Removes every entry of AObject without freeing it; AObject, or nil when absent.
  TObject* Extract(TObject* AObject);
  // Removes every entry without freeing any key object.
  void ExtractAll();

  bool Exists(TObject* AObject) const { return KeyExists(&AObject); }
  TPackNode FindNode(TObject* AObject) const { return FindKey(&AObject, false); }
  int32_t IndexOf(TObject* Value) const { return KeyIndex(&Value); }
  TObject* NodeObject(TPackNode Node) const { return Node ? KeyObject(Node) : nullptr; }
  TObject* NodeAuxObject(TPackNode Node) const { return Node ? Node->Object : nullptr; }
  TObject* FirstObject() const { return NodeObject(FirstNode()); }
  TObject* LastObject() const { return NodeObject(LastNode()); }
  TObject* AuxObjectOf(TObject* Value) const { return NodeAuxObject(FindNode(Value)); }
  TPackNode FindAuxObject(TObject* AuxObject);
  TObject* Objects(int32_t Index) const { return KeyObject(NodeAt(Index)); }
  TObject* AuxObjects(int32_t Index) const { return NodeAt(Index)->Object; }
  // Does not free the replaced object.
  void SetAuxObjects(int32_t Index, TObject* Value) { NodeAt(Index)->Object = Value; }

  void AddFromList(const QList<TObject*>* List, bool AllowDuplicates);
  void ObjectsToList(QList<TObject*>* L) const;
  void AuxObjectsToList(QList<TObject*>* L) const;
  // Adds Pack's entries with their auxiliary objects. When both packs own
  // their key objects the entries move: Pack is emptied without freeing anything.
  void AddFrom(TObjectPackBase* Pack, bool AllowDuplicates);
  bool Equals(const TObjectPackBase* Pack) const;

  void Enumerate(const TDataProc& Proc, void* Data, bool Reverse = false);
  void Enumerate(const TMethod& Method, bool Reverse = false);
  void Enumerate(const TPointerDataProc& Proc, void* Data, bool Reverse = false);
  void Enumerate(const TPointerMethod& Method, bool Reverse = false);

  class TEnumerator : public TCustomEnumerator {
   public:
    using TCustomEnumerator::TCustomEnumerator;
    TObject* Current() const { return static_cast<const TObjectPackBase*>(FPack)->NodeObject(FCurrent); }
  };
  TEnumerator GetEnumerator() const { return TEnumerator(this); }

 protected:
  static TObject* KeyObject(TPackNode Node) { return *static_cast<TObject* const*>(ConstKeyOf(Node)); }
  // Addresses as signed machine words.
  virtual int CompareValues(TObject* A, TObject* B) const;

  int32_t KeySize() const override { return static_cast<int32_t>(sizeof(TObject*)); }
  int CompareKeys(const void* Key1, const void* Key2) const override;
  // Frees the key object it overwrites when the pack owns its key objects.
  void AssignKey(void* Dest, const void* Source) override;
  void FinalizeKey(void* Key) override;

  bool FOwnsSelfObjects;
};

template <class K, class A = TObject>
class TObjectPackOf : public TObjectPackBase {
 public:
  using TObjectPackBase::TObjectPackBase;

  TPackNode Add(K* AObject, bool AllowDuplicates) { return TObjectPackBase::Add(AObject, AllowDuplicates); }
  TPackNode AddAuxObject(K* AObject, A* AuxObject, bool AllowDuplicates) {
    return TObjectPackBase::AddAuxObject(AObject, AuxObject, AllowDuplicates);
  }
  bool Remove(K* AObject, bool DeleteAllDuplicates) { return TObjectPackBase::Remove(AObject, DeleteAllDuplicates); }
  K* Extract(K* AObject) { return static_cast<K*>(TObjectPackBase::Extract(AObject)); }
  bool Exists(K* AObject) const { return TObjectPackBase::Exists(AObject); }
  TPackNode FindNode(K* AObject) const { return TObjectPackBase::FindNode(AObject); }
  int32_t IndexOf(K* Value) const { return TObjectPackBase::IndexOf(Value); }
  K* NodeObject(TPackNode Node) const { return static_cast<K*>(TObjectPackBase::NodeObject(Node)); }
  A* NodeAuxObject(TPackNode Node) const { return static_cast<A*>(TObjectPackBase::NodeAuxObject(Node)); }
  K* FirstObject() const { return static_cast<K*>(TObjectPackBase::FirstObject()); }
  K* LastObject() const { return static_cast<K*>(TObjectPackBase::LastObject()); }
  A* AuxObjectOf(K* Value) const { return static_cast<A*>(TObjectPackBase::AuxObjectOf(Value)); }
  K* Objects(int32_t Index) const { return static_cast<K*>(TObjectPackBase::Objects(Index)); }
  A* AuxObjects(int32_t Index) const { return static_cast<A*>(TObjectPackBase::AuxObjects(Index)); }
  void SetAuxObjects(int32_t Index, A* Value) { TObjectPackBase::SetAuxObjects(Index, Value); }
};

class TObjectPack : public TObjectPackOf<TObject, TObject> {
 public:
  using TObjectPackOf<TObject, TObject>::TObjectPackOf;
};

// Applies Source to the selection Target as the map window's selection modes
// do: Shift adds, Ctrl toggles, Alt subtracts, no modifier replaces.
void CombineSelection(TObjectPack* Target, const TObjectPack* Source, Qt::KeyboardModifiers Shift);

}  // namespace tavex
