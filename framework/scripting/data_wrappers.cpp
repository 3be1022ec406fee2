/*
 * Gives scripts COM wrappers around live datasets and fields, which the program may destroy while
 * a script still holds the wrapper. One registry, reached through ComponentOwner(), lists the
 * wrappers without owning them and asks each wrapped component to report its destruction; the
 * report empties the pointer in the wrappers concerned. Wrapper methods therefore test the pointer
 * first and answer with a neutral value or do nothing once it is null. GetComComponent reuses the
 * newest wrapper of a component and makes one only when there is none. At process exit the
 * OwnerGone flag keeps late wrappers away from the destroyed registry.
 */
#include "framework/scripting/data_wrappers.h"

#include <QSqlDatabase>
#include <QSqlIndex>
#include <algorithm>

#include "platform/data/connection.h"

namespace tavex {

namespace {

const QString kNoInterface = QStringLiteral("Интерфейс к объекту не может быть получен");

[[noreturn]] void ThrowInvalidCast() { throw EInvalidCast(QStringLiteral("Недопустимое приведение типа")); }

}  // namespace

// ---------------------------------------------------------------------------
// The registry

namespace {
// Wrappers a script keeps until the process ends may go after the registry.
bool OwnerGone = false;
}  // namespace

TComponentOwner& ComponentOwner() {
  static TComponentOwner owner;
  return owner;
}

// Wrappers are not owned here, so they are only cut loose. Components still alive must drop their
// notice, or they would later report to an owner that no longer exists.
TComponentOwner::~TComponentOwner() {
  OwnerGone = true;
  for (TCCustomComponent* w : FItems) {
    if (w->FComponent) w->FComponent->RemoveFreeNotification(this);
    w->FComponent = nullptr;
  }
  FItems.clear();
}

void TComponentOwner::FreeNotification(TFreeNotifier* Component) {
  // Several wrappers may hold the same component, so the search goes on after a match. They stay
  // listed with a null pointer until they are unbound.
  for (TCCustomComponent* w : FItems)
    if (w->FComponent == Component) w->FComponent = nullptr;
}

// The wrapper must already be unbound, as SetComponent sees to; otherwise its earlier component
// would keep a notice nobody needs. New entries go to the end, which FindComComponent takes as the
// newest.
void TComponentOwner::Bind(TCCustomComponent* Wrapper, TFreeNotifier* Component) {
  Wrapper->FComponent = Component;
  Component->AddFreeNotification(this);
  if (std::find(FItems.begin(), FItems.end(), Wrapper) == FItems.end()) FItems.push_back(Wrapper);
}

// With wrappers A and B on one dataset, unbinding A keeps the notice for B, and unbinding B then
// removes it. A wrapper that is not listed and holds nothing is left as it is.
void TComponentOwner::Unbind(TCCustomComponent* Wrapper) {
  TFreeNotifier* old = std::exchange(Wrapper->FComponent, nullptr);
  FItems.erase(std::remove(FItems.begin(), FItems.end(), Wrapper), FItems.end());
  // The notice stays while another wrapper still holds the component.
  if (old && std::none_of(FItems.begin(), FItems.end(), [old](TCCustomComponent* w) { return w->FComponent == old; }))
    old->RemoveFreeNotification(this);
}

// ---------------------------------------------------------------------------
// Wrappers

TCCustomComponent::TCCustomComponent(TFreeNotifier* AComponent) : FCreatedForComponent(true) {
  SetComponent(AComponent);
}

TCCustomComponent::~TCCustomComponent() {
  // The registry keeps bare pointers, so a wrapper has to leave the list before its memory goes.
  if (!OwnerGone) ComponentOwner().Unbind(this);
}

void TCCustomComponent::Initialize() {
  TDocObject::Initialize();
  // A wrapper a class factory makes owns the component it will be given.
  if (!FCreatedForComponent) FOwnComponent = true;
}

// Null only detaches. The former component is not deleted here, even when it is owned. Binding the
// same component again moves the wrapper to the end of the list.
void TCCustomComponent::SetComponent(TFreeNotifier* Value) {
  if (OwnerGone) return;
  TComponentOwner& owner = ComponentOwner();
  owner.Unbind(this);
  if (Value) owner.Bind(this, Value);
}

// The null check matters: wrappers that lost their component are still listed with a null pointer
// and would match a null argument.
TCCustomComponent* FindComComponent(TFreeNotifier* Component) {
  if (!Component || OwnerGone) return nullptr;
  const auto& items = ComponentOwner().Items();
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if ((*it)->Component() == Component) return *it;
  return nullptr;
}

template <class W>
ComPtr<W> GetComComponent(TFreeNotifier* Component, bool OwnComponent) {
  if (!Component || OwnerGone) throw Exception(kNoInterface);
  // An existing wrapper is returned as it is, and OwnComponent is then ignored. Only the newest
  // one counts: if it is not a W, the call throws, even when an older wrapper would fit.
  if (TCCustomComponent* found = FindComComponent(Component)) {
    W* w = dynamic_cast<W*>(found);
    if (!w) ThrowInvalidCast();
    return ComPtr<W>(w);
  }
  ComPtr<W> w = MakeComObject<W>();
  w->SetComponent(Component);
  // Comes after creation because Initialize turns ownership on for a wrapper built without a
  // component. Passing false keeps the wrapper from deleting a dataset that belongs to the
  // program.
  w->SetOwnComponent(OwnComponent);
  return w;
}

template ComPtr<TCDataset> GetComComponent<TCDataset>(TFreeNotifier*, bool);
template ComPtr<TCField> GetComComponent<TCField>(TFreeNotifier*, bool);

ComPtr<IDataset> GetComDataset(TDataSet* Dataset) {
  ComPtr<TCDataset> w = GetComComponent<TCDataset>(Dataset, false);
  return ComPtr<IDataset>(static_cast<IDataset*>(w.get()));
}

ComPtr<IDataField> GetComField(TField* Field) {
  ComPtr<TCField> w = GetComComponent<TCField>(Field, false);
  return ComPtr<IDataField>(static_cast<IDataField*>(w.get()));
}

// ---------------------------------------------------------------------------
// Datasets

TCDataset::TCDataset(TDataSet* ADataset) : TCComponent(ADataset) {}

// The cast is unchecked and SetComponent takes any TFreeNotifier, so only datasets may be bound to
// this class. Null stays null.
TDataSet* TCDataset::Dataset() const { return static_cast<TDataSet*>(Component()); }

TCDataset::~TCDataset() {
  TDataSet* d = Dataset();
  if (!OwnComponent() || !d) return;
  // Detaching first means that deleting the dataset finds no link back to this half-destroyed
  // wrapper. The pointer was read into d beforehand because Dataset() gives null from here on.
  SetComponent(nullptr);
  try {
    delete d;
  } catch (...) {
  }
}

int32_t TCDataset::FieldCount() { return Dataset() ? Dataset()->FieldCount() : 0; }

ComPtr<IDataField> TCDataset::Fields(int32_t Index) {
  if (!Dataset()) return {};
  return GetComField(&Dataset()->Fields(Index));
}

void TCDataset::Append() {
  if (Dataset()) Dataset()->Append();
}
void TCDataset::Cancel() {
  if (Dataset()) Dataset()->Cancel();
}
void TCDataset::CheckBrowseMode() {
  if (TDataSet* d = Dataset(); d && (d->State() == dsEdit || d->State() == dsInsert)) d->Post();
}
// A lost dataset is passed over in silence, but a wrong state throws before the first field is
// touched. The cleared values are not posted here.
void TCDataset::ClearFields() {
  TDataSet* d = Dataset();
  if (!d) return;
  if (d->State() != dsEdit && d->State() != dsInsert)
    throw EDatabaseError(QStringLiteral("%1: набор данных не в режиме редактирования или вставки").arg(d->Name()));
  for (int i = 0; i < d->FieldCount(); ++i) d->Fields(i).Clear();
}
void TCDataset::Close() {
  if (Dataset()) Dataset()->Close();
}
void TCDataset::Delete() {
  if (Dataset()) Dataset()->Delete();
}
void TCDataset::DisableControls() {
  if (Dataset()) Dataset()->DisableControls();
}
void TCDataset::EnableControls() {
  if (Dataset()) Dataset()->EnableControls();
}
void TCDataset::Edit() {
  if (Dataset()) Dataset()->Edit();
}

ComPtr<IDataField> TCDataset::FindField(const QString& FieldName) {
  TField* f = Dataset() ? Dataset()->FindField(FieldName) : nullptr;
  return f ? GetComField(f) : ComPtr<IDataField>();
}

void TCDataset::First() {
  if (Dataset()) Dataset()->First();
}
void TCDataset::Insert() {
  if (Dataset()) Dataset()->Insert();
}
// Without a dataset this is true, as are Bof and Eof, so a script that loops until Eof stops at
// once.
bool TCDataset::IsEmpty() { return !Dataset() || Dataset()->IsEmpty(); }
// The client cursor numbers its records.
bool TCDataset::IsSequenced() { return Dataset() && Dataset()->Active(); }
void TCDataset::Last() {
  if (Dataset()) Dataset()->Last();
}

// Works in two steps: the dataset's own Locate searches with the options, then each key field of
// the record found is compared with its value. The options steer only the first step.
bool TCDataset::Locate(const QString& KeyFields, const TVariant& KeyValues, bool CaseInsensitive, bool PartialKey) {
  TDataSet* d = Dataset();
  if (!d) return false;
  TLocateOptions options = 0;
  if (CaseInsensitive) options |= loCaseInsensitive;
  if (PartialKey) options |= loPartialKey;
  QVariantList values;
  std::vector<TVariant> keys;
  if (KeyValues.IsArray()) {
    for (int i = KeyValues.ArrayLowBound(), high = KeyValues.ArrayHighBound(); i <= high; ++i)
      keys.push_back(ArgValue(KeyValues.GetElement(i)));
  } else {
    keys.push_back(KeyValues);
  }
  for (const TVariant& k : keys) values << VariantToQVariant(k);
  if (!d->Locate(KeyFields, values, options)) return false;
  // The record found must hold the key values exactly.
  const QStringList names =
      KeyValues.IsArray() ? KeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts) : QStringList{KeyFields};
  // An array pairs by position with the names split at semicolons: "A; B" gives two names, the
  // second trimmed below, and needs two values. A plain value pairs with KeyFields taken whole as
  // one name. Without this check the index into keys could run past its end.
  if (names.size() != qsizetype(keys.size())) return false;
  for (qsizetype i = 0; i < names.size(); ++i)
    if (d->FieldByName(names[i].trimmed()).AsVariant() != keys[size_t(i)]) return false;
  return true;
}

void TCDataset::MoveBy(int32_t Distance) {
  if (Dataset()) Dataset()->MoveBy(Distance);
}
void TCDataset::Next() {
  if (Dataset()) Dataset()->Next();
}
void TCDataset::Open() {
  if (Dataset()) Dataset()->Open();
}
void TCDataset::Post() {
  if (Dataset()) Dataset()->Post();
}
void TCDataset::Prior() {
  if (Dataset()) Dataset()->Prior();
}
void TCDataset::Refresh() {
  TDataSet* d = Dataset();
  if (!d) return;
  // The place is kept by record number, not by key, so another record may stand there after the
  // requery. From record 8 with only 5 left, the cursor goes to 5. A number of 0 or less is not
  // restored.
  const int recNo = d->RecNo();
  d->Requery();
  if (recNo > 0) d->SetRecNo(std::min(recNo, d->RecordCount()));
}
bool TCDataset::Bof() { return !Dataset() || Dataset()->Bof(); }
QString TCDataset::Bookmark() { return Dataset() ? Dataset()->Bookmark() : QString(); }
void TCDataset::SetBookmark(const QString& Value) {
  if (Dataset()) Dataset()->SetBookmark(Value);
}
bool TCDataset::CanModify() { return Dataset() && Dataset()->CanModify(); }
bool TCDataset::Eof() { return !Dataset() || Dataset()->Eof(); }
int32_t TCDataset::RecordCount() { return Dataset() ? Dataset()->RecordCount() : 0; }
int32_t TCDataset::RecNo() { return Dataset() ? Dataset()->RecNo() : 0; }
void TCDataset::SetRecNo(int32_t Value) {
  if (Dataset()) Dataset()->SetRecNo(Value);
}
QString TCDataset::Filter() { return Dataset() ? Dataset()->Filter() : QString(); }
void TCDataset::SetFilter(const QString& Value) {
  if (Dataset()) Dataset()->SetFilter(Value);
}
bool TCDataset::Filtered() { return Dataset() && Dataset()->Filtered(); }
void TCDataset::SetFiltered(bool Value) {
  if (Dataset()) Dataset()->SetFiltered(Value);
}
bool TCDataset::Active() { return Dataset() && Dataset()->Active(); }
void TCDataset::SetActive(bool Value) {
  if (Dataset()) Dataset()->SetActive(Value);
}

ComPtr<IDataField> TCDataset::FindFieldByDisplayName(const QString& Name) {
  TDataSet* d = Dataset();
  if (!d) return {};
  for (int i = 0; i < d->FieldCount(); ++i)
    if (d->Fields(i).DisplayName().compare(Name, Qt::CaseInsensitive) == 0) return GetComField(&d->Fields(i));
  return {};
}

QString TCDataset::IndexNames() {
  TDataSet* d = Dataset();
  if (!d) return QString();
  // A dataset that is not a table throws, while a missing dataset or a closed connection gives an
  // empty string.
  auto* table = dynamic_cast<TADOTable*>(d);
  if (!table) ThrowInvalidCast();
  if (!table->Connection() || !table->Connection()->Connected()) return QString();
  // PostgreSQL folds an unquoted name to lower case, Cyrillic letters
  // included, which the driver's own lookup does only for Latin ones.
  QString name = table->TableName();
  // Orders becomes orders, while a quoted "Orders" keeps its case.
  if (table->Connection()->ServerKind() == TServerKind::PostgreSQL && !name.startsWith(QLatin1Char('"')))
    name = name.toLower();
  return table->Connection()->Database().primaryIndex(name).name();
}

// Gives back the text SetIndexName last accepted, not a name read from the database.
QString TCDataset::IndexName() {
  if (!dynamic_cast<TADOTable*>(Dataset())) return QString();
  return FIndexFields;
}

// Takes Value as field names parted by semicolons and sorts by them: "A; B" becomes the sort "A,
// B". An unknown field or a sort that throws an Exception is not reported and leaves the stored
// text alone, since FIndexFields is set last. An empty Value sets an empty sort.
void TCDataset::SetIndexName(const QString& Value) {
  auto* table = dynamic_cast<TADOTable*>(Dataset());
  if (!table) return;
  try {
    QStringList fields = Value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& f : fields) {
      f = f.trimmed();
      if (!table->FindField(f)) return;  // no index of that name is known either
    }
    table->SetSort(fields.join(QStringLiteral(", ")));
    FIndexFields = Value;
  } catch (const Exception&) {
  }
}

const TDispatchTable& TCDataset::DispatchTable() const { return InterfaceDispatchTable<TCDataset, IDataset>(); }

// The cast has to pick the IDataset part of the object, because a caller who gets a void* cannot
// adjust the address.
bool TCDataset::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IDataset::IID) {
    *obj = static_cast<IDataset*>(this);
    return true;
  }
  return TCComponent::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// Fields

TCField::TCField(TField* AField) : TCComponent(AField) {}

TField* TCField::Field() const { return static_cast<TField*>(Component()); }

QString TCField::FieldName() { return Field() ? Field()->FieldName() : QString(); }
QString TCField::DisplayName() { return Field() ? Field()->DisplayName() : QString(); }
int32_t TCField::DataType() { return Field() ? int32_t(Field()->DataType()) : 0; }
int32_t TCField::Alignment() { return Field() ? Field()->Alignment() : 0; }
QString TCField::DefaultExpression() { return Field() ? Field()->DefaultExpression() : QString(); }
int32_t TCField::DisplayWidth() { return Field() ? Field()->DisplayWidth() : 0; }
ComPtr<IDataset> TCField::LookupDataset() {
  // Tested here because GetComDataset throws on null, while a field without a lookup dataset
  // should just give an empty pointer.
  TDataSet* lookup = Field() ? Field()->LookupDataSet() : nullptr;
  return lookup ? GetComDataset(lookup) : ComPtr<IDataset>();
}
QString TCField::LookupKeyFields() { return Field() ? Field()->LookupKeyFields() : QString(); }
QString TCField::LookupResultField() { return Field() ? Field()->LookupResultField() : QString(); }
QString TCField::KeyFields() { return Field() ? Field()->KeyFields() : QString(); }
bool TCField::LookupCache() { return Field() && Field()->LookupCache(); }
QString TCField::Origin() { return Field() ? Field()->Origin() : QString(); }
// A missing field reports itself read-only and CanModify then says false, so both tell a script
// not to write.
bool TCField::ReadOnly() { return !Field() || Field()->ReadOnly(); }
bool TCField::Required() { return !Field() || Field()->Required(); }
bool TCField::Visible() { return !Field() || Field()->Visible(); }
TVariant TCField::Value() { return Field() ? Field()->AsVariant() : TVariant::Null(); }
void TCField::SetValue(const TVariant& Value) {
  if (Field()) Field()->SetAsVariant(Value);
}
QString TCField::AsString() { return Field() ? Field()->AsString() : QString(); }
void TCField::SetAsString(const QString& Value) {
  if (Field()) Field()->SetAsString(Value);
}
int32_t TCField::AsInteger() { return Field() ? Field()->AsInteger() : 0; }
void TCField::SetAsInteger(int32_t Value) {
  if (Field()) Field()->SetAsInteger(Value);
}
double TCField::AsFloat() { return Field() ? Field()->AsFloat() : 0; }
void TCField::SetAsFloat(double Value) {
  if (Field()) Field()->SetAsFloat(Value);
}
bool TCField::AsBoolean() { return Field() && Field()->AsBoolean(); }
void TCField::SetAsBoolean(bool Value) {
  if (Field()) Field()->SetAsBoolean(Value);
}
TOleDate TCField::AsDateTime() { return Field() ? TOleDate(Field()->AsDateTime()) : TOleDate(); }
void TCField::SetAsDateTime(TOleDate Value) {
  if (Field()) Field()->SetAsDateTime(Value);
}
bool TCField::IsNull() { return !Field() || Field()->IsNull(); }
bool TCField::Lookup() { return Field() && Field()->Lookup(); }
bool TCField::Calculated() { return Field() && Field()->Calculated(); }
QString TCField::DisplayText() { return Field() ? Field()->AsString() : QString(); }
// The field's own flag is not enough: a writable field in a dataset that cannot be modified still
// gives false.
bool TCField::CanModify() { return Field() && !Field()->ReadOnly() && Field()->DataSet().CanModify(); }
int32_t TCField::Size() { return Field() ? Field()->Size() : 0; }
bool TCField::IsBlob() { return Field() && Field()->IsBlob(); }
void TCField::Clear() {
  if (Field()) Field()->Clear();
}
void TCField::RefreshLookupList() {
  if (Field()) Field()->RefreshLookupList();
}
void TCField::FocusControl() {
  if (Field()) Field()->FocusControl();
}

const TDispatchTable& TCField::DispatchTable() const { return InterfaceDispatchTable<TCField, IDataField>(); }

bool TCField::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IDataField::IID) {
    *obj = static_cast<IDataField*>(this);
    return true;
  }
  return TCComponent::GetInterface(iid, obj);
}

}  // namespace tavex
