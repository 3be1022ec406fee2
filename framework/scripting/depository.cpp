/*
 * Keeps an ordered list of named values, saves and restores it through a property stream, and
 * offers it to scripts through a twin COM object. The list is created on the first write; until
 * then a lookup by name finds nothing. Depository and twin hold plain pointers to each other and
 * each destructor clears the other's, so either may go first, after which the twin answers neutral
 * values. Storage calls and Assign all pass through SaveTo and LoadFrom, so they share one layout
 * and the same loading rules.
 */
#include "framework/scripting/depository.h"

#include <algorithm>

#include "framework/depots/depot.h"
#include "framework/streams/property_stream.h"

namespace tavex {

namespace {
const QString kDepositoryStream = QStringLiteral("Depository");
const QString kCount = QStringLiteral("Count");
const QString kName = QStringLiteral("Name_");
const QString kValue = QStringLiteral("Value_");

// Decides whether Delete takes its argument as a position: the integer 3 deletes the fourth entry,
// while the string "3" deletes the entry of that name.
bool IsOrdinal(const TVariant& V) {
  switch (V.VarType()) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64: case varUInt64: case varBoolean:
      return true;
    default:
      return false;
  }
}
}  // namespace

// ---------------------------------------------------------------------------
// The depository

TDepository::~TDepository() {
  if (FCom) FCom->FDepository = nullptr;
}

// FCom holds no reference, so the twin lives only as long as its callers keep it, and a later call
// then makes a new one. The returned pointer takes its reference before the local twin releases
// its own.
ComPtr<IDepository> TDepository::Com() {
  if (FCom) return ComPtr<IDepository>(static_cast<IDepository*>(FCom));
  ComPtr<TCDepository> twin = MakeComObject<TCDepository>(this);
  FCom = twin.get();
  return ComPtr<IDepository>(static_cast<IDepository*>(twin.get()));
}

void TDepository::DoChanged() {
  if (!FLoading) Changed();
}

std::vector<TDepositRec>& TDepository::List() {
  if (!FValues) FValues = std::make_unique<std::vector<TDepositRec>>();
  return *FValues;
}

const TDepositRec& TDepository::At(int32_t Index) const {
  if (!FValues || Index < 0 || size_t(Index) >= FValues->size()) ThrowListIndexError(Index);
  return (*FValues)[size_t(Index)];
}

// A linear, case-sensitive search. SetValues and LoadFrom both check here before adding, which
// keeps names unique.
int32_t TDepository::IndexOf(const QString& AName) const {
  if (!FValues) return -1;
  for (size_t i = 0; i < FValues->size(); ++i)
    if ((*FValues)[i].Name == AName) return int32_t(i);
  return -1;
}

TVariant TDepository::Values(const QString& Name) const {
  const int32_t i = IndexOf(Name);
  return i < 0 ? TVariant() : (*FValues)[size_t(i)].Value;
}

void TDepository::SetValues(const QString& Name, const TVariant& Value) {
  const int32_t i = IndexOf(Name);
  if (i >= 0)
    (*FValues)[size_t(i)].Value = Value;
  else
    List().push_back({Name, Value});
  DoChanged();
}

TVariant TDepository::ValueByIndex(int32_t Index) const { return At(Index).Value; }

// Replaces a value but never adds one: an index outside the list raises, also when the list has
// just been created.
void TDepository::SetValueByIndex(int32_t Index, const TVariant& Value) {
  List();
  const_cast<TDepositRec&>(At(Index)).Value = Value;
  DoChanged();
}

QString TDepository::Names(int32_t Index) const { return At(Index).Name; }

void TDepository::Delete(int32_t Index) {
  if (!FValues) return;
  // Called only for its range check, which must come before the erase.
  At(Index);
  FValues->erase(FValues->begin() + Index);
  DoChanged();
}

void TDepository::Clear() {
  if (!FValues) return;
  FValues->clear();
  DoChanged();
}

// Two entries are stored as Count = 2, Name_0, Value_0, Name_1 and Value_1. LoadFrom builds the
// same names, so the two must change together.
void TDepository::SaveTo(TPropertyStream* Stream) const {
  const int32_t n = Count();
  Stream->WriteInteger(kCount, n, 0);
  for (int32_t i = 0; i < n; ++i) {
    const TDepositRec& r = (*FValues)[size_t(i)];
    Stream->WriteString(kName + QString::number(i), r.Name, QString());
    Stream->WriteVariant(kValue + QString::number(i), r.Value);
  }
}

void TDepository::LoadFrom(TPropertyStream* Stream) {
  Clear();
  // Each stored entry is two items of this folder, so a count beyond the
  // folder's items is damage: walking it could take billions of steps.
  const int32_t n = std::min(Stream->ReadInteger(kCount, 0), Stream->GetCount());
  FLoading = true;
  try {
    for (int32_t i = 0; i < n; ++i) {
      try {
        const QString name = Stream->ReadString(kName + QString::number(i), QString());
        // Skips entries without a name, and of repeated names the first one stays.
        if (name.isEmpty() || IndexOf(name) >= 0) continue;
        TVariant value = Stream->ReadVariant(kValue + QString::number(i));
        if (!value.IsEmpty()) List().push_back({name, std::move(value)});
      } catch (const Exception&) {
        // one damaged entry does not cost the others
      }
    }
  } catch (...) {
    // Errors of other types pass the inner handler, so the flag is lowered here too; left raised,
    // it would silence DoChanged from then on.
    FLoading = false;
    throw;
  }
  FLoading = false;
}

void TDepository::Assign(const TDepository* Source) {
  if (!Source) {
    Clear();
    return;
  }
  if (Source == this) return;
  // Copies by saving to memory and loading back, so the load rules apply: entries with an empty
  // name, or a value read back as empty, are not copied.
  std::unique_ptr<TPropertyStream> s = CreatePropertyStreamInMemory(QString());
  Source->SaveTo(s.get());
  s->OpenRoot();
  LoadFrom(s.get());
}

void TDepository::SaveToStorage(TDepotDir* Storage) const {
  if (!Storage) throw EStorageResultError(STG_E_INVALIDPARAMETER, StorageResultMessage(STG_E_INVALIDPARAMETER));
  // A new stream in place of the old one is the old one cut to nothing;
  // a storage that refuses raises with its code.
  std::unique_ptr<TPropertyStream> s = Storage->CreatePropertyStream(kDepositoryStream, QString());
  if (!s)
    throw EStorageResultError(STG_E_INVALIDPARAMETER,
                              QStringLiteral("Невозможно записать поток \"%1\"").arg(kDepositoryStream));
  SaveTo(s.get());
}

// Without a storage or a stream the current entries stay as they are, because only LoadFrom clears
// them.
void TDepository::LoadFromStorage(TDepotDir* Storage) {
  if (!Storage) return;
  std::unique_ptr<TPropertyStream> s;
  try {
    if (!Storage->OpenPropertyStream(kDepositoryStream, s, false)) return;
  } catch (const EPropertyStream&) {
    return;  // no property stream in it: nothing to load
  }
  LoadFrom(s.get());
}

// ---------------------------------------------------------------------------
// The twin

TCDepository::~TCDepository() {
  if (FDepository) FDepository->FCom = nullptr;
}

int32_t TCDepository::Count() { return FDepository ? FDepository->Count() : 0; }

void TCDepository::Clear() {
  if (FDepository) FDepository->Clear();
}

// Only a string is taken as a name; anything else is converted to an index. An unknown name gives
// an empty value, whereas an index out of range raises.
TVariant TCDepository::Value(const TVariant& IndexOrName) {
  if (!FDepository) return TVariant();
  if (IndexOrName.IsString()) return FDepository->Values(IndexOrName.ToString());
  return FDepository->ValueByIndex(IndexOrName.ToInteger());
}

void TCDepository::SetValue(const TVariant& IndexOrName, const TVariant& Value) {
  if (!FDepository) return;
  if (IndexOrName.IsString())
    FDepository->SetValues(IndexOrName.ToString(), Value);
  else
    FDepository->SetValueByIndex(IndexOrName.ToInteger(), Value);
}

QString TCDepository::Name(int32_t Index) { return FDepository ? FDepository->Names(Index) : QString(); }

void TCDepository::Delete(const TVariant& IndexOrName) {
  if (!FDepository) return;
  // Anything not ordinal is looked up by its text. An unknown name gives -1 and is ignored; an
  // ordinal index past the end still raises.
  const int32_t index = IsOrdinal(IndexOrName) ? IndexOrName.ToInteger() : FDepository->IndexOf(IndexOrName.ToString());
  if (index >= 0) FDepository->Delete(index);
}

int32_t TCDepository::IndexOf(const QString& Name) { return FDepository ? FDepository->IndexOf(Name) : -1; }

bool TCDepository::Exists(const QString& Name) { return FDepository && FDepository->IndexOf(Name) >= 0; }

const TDispatchTable& TCDepository::DispatchTable() const {
  return InterfaceDispatchTable<TCDepository, IDepository>();
}

bool TCDepository::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IDepository::IID) {
    *obj = static_cast<IDepository*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

}  // namespace tavex
