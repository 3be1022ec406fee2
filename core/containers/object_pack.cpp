#include "core/containers/object_pack.h"

namespace tavex {

namespace {

// Sets a flag for a scope and restores it, also when the scope raises.
struct TFlagOverride {
  bool& Flag;
  bool Saved;
  TFlagOverride(bool& F, bool Value) : Flag(F), Saved(F) { Flag = Value; }
  ~TFlagOverride() { Flag = Saved; }
};

}  // namespace

TObjectPackBase::TObjectPackBase(bool AOwnsObjects, bool AStoreAuxObjects, bool AOwnsAuxObjects)
    : TCustomPack(AOwnsAuxObjects), FOwnsSelfObjects(AOwnsObjects) {
  (void)AStoreAuxObjects;
}

TObjectPackBase::~TObjectPackBase() { ReleaseNodes(); }

int TObjectPackBase::CompareValues(TObject* A, TObject* B) const {
  const auto a = reinterpret_cast<intptr_t>(A), b = reinterpret_cast<intptr_t>(B);
  return a < b ? -1 : (a == b ? 0 : 1);
}

int TObjectPackBase::CompareKeys(const void* Key1, const void* Key2) const {
  return CompareValues(*static_cast<TObject* const*>(Key1), *static_cast<TObject* const*>(Key2));
}

void TObjectPackBase::AssignKey(void* Dest, const void* Source) {
  TObject*& dest = *static_cast<TObject**>(Dest);
  TObject* source = *static_cast<TObject* const*>(Source);
  if (FOwnsSelfObjects && dest != source) delete dest;
  dest = source;
}

void TObjectPackBase::FinalizeKey(void* Key) {
  TObject*& key = *static_cast<TObject**>(Key);
  if (FOwnsSelfObjects) delete key;
  key = nullptr;
}

bool TObjectPackBase::Remove(TObject* AObject, bool DeleteAllDuplicates) {
  return RemoveKey(&AObject, DeleteAllDuplicates && !FOwnsSelfObjects);
}

TObject* TObjectPackBase::Extract(TObject* AObject) {
  TFlagOverride keep(FOwnsSelfObjects, false);
  return RemoveKey(&AObject, true) ? AObject : nullptr;
}

void TObjectPackBase::ExtractAll() {
  TFlagOverride keep(FOwnsSelfObjects, false);
  Clear();
}

TPackNode TObjectPackBase::FindAuxObject(TObject* AuxObject) {
  return FindNodeBy([AuxObject](TPackNode Node) { return Node->Object == AuxObject; });
}

void TObjectPackBase::AddFromList(const QList<TObject*>* List, bool AllowDuplicates) {
  if (!List) return;
  for (TObject* o : *List) Add(o, AllowDuplicates);
}

void TObjectPackBase::ObjectsToList(QList<TObject*>* L) const {
  if (!L) return;
  L->clear();
  for (TPackNode n = FirstNode(); n; n = NextNode(n)) L->append(KeyObject(n));
}

void TObjectPackBase::AuxObjectsToList(QList<TObject*>* L) const {
  if (!L) return;
  L->clear();
  for (TPackNode n = FirstNode(); n; n = NextNode(n)) L->append(n->Object);
}

void TObjectPackBase::AddFrom(TObjectPackBase* Pack, bool AllowDuplicates) {
  if (!Pack || Pack == this) return;
  const bool allow = AllowDuplicates && !FOwnsSelfObjects;
  BeginUpdate();
  try {
    for (TPackNode n = Pack->FirstNode(); n; n = Pack->NextNode(n)) AddAuxObject(KeyObject(n), n->Object, allow);
    if (FOwnsSelfObjects && Pack->FOwnsSelfObjects) {
      // The objects now belong to this pack.
      TFlagOverride keys(Pack->FOwnsSelfObjects, false);
      TFlagOverride aux(Pack->FOwnsObjects, false);
      Pack->Clear();
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

bool TObjectPackBase::Equals(const TObjectPackBase* Pack) const {
  if (!Pack || Pack->Count() != Count()) return false;
  for (TPackNode a = FirstNode(), b = Pack->FirstNode(); a; a = NextNode(a), b = Pack->NextNode(b))
    if (KeyObject(a) != KeyObject(b) || a->Object != b->Object) return false;
  return true;
}

void TObjectPackBase::Enumerate(const TDataProc& Proc, void* Data, bool Reverse) {
  if (Proc) WalkNodes([&](TPackNode n) { Proc(KeyObject(n), Data); }, Reverse);
}

void TObjectPackBase::Enumerate(const TMethod& Method, bool Reverse) {
  if (Method) WalkNodes([&](TPackNode n) { Method(KeyObject(n)); }, Reverse);
}

void TObjectPackBase::Enumerate(const TPointerDataProc& Proc, void* Data, bool Reverse) {
  if (Proc) WalkNodes([&](TPackNode n) { Proc(KeyObject(n), n->Object, Data); }, Reverse);
}

void TObjectPackBase::Enumerate(const TPointerMethod& Method, bool Reverse) {
  if (Method) WalkNodes([&](TPackNode n) { Method(KeyObject(n), n->Object); }, Reverse);
}

void CombineSelection(TObjectPack* Target, const TObjectPack* Source, Qt::KeyboardModifiers Shift) {
  if (!Target || !Source) return;
  // A copy of the source keys, so that Target and Source may be one pack.
  QList<TObject*> objects;
  Source->ObjectsToList(&objects);
  Target->BeginUpdate();
  try {
    if (Shift & Qt::ShiftModifier) {
      for (TObject* o : objects)
        if (Target->IndexOf(o) < 0) Target->Add(o, false);
    } else if (Shift & Qt::ControlModifier) {
      for (TObject* o : objects) {
        const int32_t i = Target->IndexOf(o);
        if (i < 0)
          Target->Add(o, false);
        else
          Target->Delete(i);
      }
    } else if (Shift & Qt::AltModifier) {
      for (int32_t i = Target->Count() - 1; i >= 0; --i)
        if (Source->IndexOf(Target->Objects(i)) >= 0) Target->Delete(i);
    } else {
      Target->Clear();
      for (TObject* o : objects) Target->Add(o, false);
    }
  } catch (...) {
    Target->EndUpdate();
    throw;
  }
  Target->EndUpdate();
}

}  // namespace tavex
