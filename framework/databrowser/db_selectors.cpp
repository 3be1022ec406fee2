/*
 * Fills four chained drop-down lists and passes a choice in one of them on to the next: document,
 * database, dataset, field. The first three keep a raw object pointer in each entry's item data
 * and share one path: a new source calls Rebuild, which refills through FillList, finds the former
 * choice by KeyOf in SelectWhere and ends in HandDown, whose setter on the next list may rebuild
 * that one in turn. Automatic selection comes after the hand-down, so what it shows has not been
 * passed on. The field list stands apart: it is editable, works by text instead of pointers and
 * opens the dataset to learn its fields.
 */
#include "framework/databrowser/db_selectors.h"

#include "framework/linkeddb/database_interface.h"
#include "framework/linkeddb/linked_database.h"
#include "framework/linkeddb/linked_datasets.h"

namespace tavex {

namespace {

// The pointer travels through the item data as a quintptr. The none entry stores 0, so it reads
// back as null just as a negative index does, and callers need one test for both.
void* EntryObject(const QComboBox& Box, int Index) {
  return Index < 0 ? nullptr : reinterpret_cast<void*>(Box.itemData(Index).value<quintptr>());
}

// Field types that hold no text: left out unless non-text fields are allowed
// (a wide memo is a memo too: text columns read as such).
bool IsNonTextType(TFieldType Type) {
  switch (Type) {
    case ftBytes: case ftVarBytes: case ftBlob: case ftMemo: case ftWideMemo: case ftGraphic: case ftFmtMemo:
    case ftParadoxOle: case ftDBaseOle: case ftTypedBinary: case ftCursor: case ftADT: case ftArray:
    case ftReference: case ftDataSet:
      return true;
    default:
      return false;
  }
}

}  // namespace

// --- Common ------------------------------------------------------------------

TCustomDBSelector::TCustomDBSelector(QWidget* Parent) : TLinkedComponentSelector(Parent) {
  // Qt emits activated on a user's choice but not on setCurrentIndex, so choices made by code
  // reach the chain through SelectWhere instead. HandDown runs first so that an OnChange handler
  // finds the later lists already refilled.
  connect(this, &QComboBox::activated, this, [this] {
    HandDown();
    if (OnChange) OnChange(this);
  });
}

void TCustomDBSelector::SetAutoSelect(bool Value) {
  if (Value == FAutoSelect) return;
  FAutoSelect = Value;
  DoAutoSelect();
}

void* TCustomDBSelector::Selected() const { return EntryObject(*this, currentIndex()); }

void TCustomDBSelector::AddEntry(const QString& Text, void* Object) {
  addItem(Text, QVariant::fromValue(reinterpret_cast<quintptr>(Object)));
}

// A selected none entry counts as nothing chosen, because its object is null. With a none text the
// first real entry is index 1, so a list holding just the none entry (count 1) is left as it is.
void TCustomDBSelector::DoAutoSelect() {
  if (!FAutoSelect || Selected()) return;
  const int first = NoneText().isEmpty() ? 0 : 1;
  if (first >= count()) return;
  const QSignalBlocker block(this);
  setCurrentIndex(first);
}

// Matches is never called with null, as the none entry is skipped first, so predicates may
// dereference their argument. The hand-down happens even when the index does not change; that is
// how an automatically selected entry can still be passed on by setting its id.
void TCustomDBSelector::SelectWhere(const std::function<bool(void*)>& Matches) {
  int found = -1;
  for (int i = 0; i < count() && found < 0; ++i)
    if (void* o = EntryObject(*this, i); o && Matches(o)) found = i;
  if (found < 0) found = NoneText().isEmpty() ? -1 : 0;
  {
    const QSignalBlocker block(this);
    setCurrentIndex(found);
  }
  HandDown();
}

void TCustomDBSelector::Rebuild() {
  void* former = Selected();
  // KeyOf reads the id out of the formerly selected object, so that object must still be alive
  // when a rebuild starts.
  const QVariant key = former ? KeyOf(former) : QVariant();
  {
    const QSignalBlocker block(this);
    clear();
    FillList();
    // Inserted after FillList, which therefore need not know about the none entry; the real
    // entries move up by one.
    if (!NoneText().isEmpty()) insertItem(0, NoneText(), QVariant::fromValue(quintptr(0)));
  }
  // With no former choice the key is invalid and nothing matches, so null is handed down before
  // DoAutoSelect picks an entry for display.
  SelectWhere([&](void* o) { return key.isValid() && KeyOf(o) == key; });
  DoAutoSelect();
}

// --- Documents ---------------------------------------------------------------

void TInterfaceSelector::SetInterfaces(TDatabaseInterfaces* Value) {
  if (Value == FInterfaces) return;
  FInterfaces = Value;
  Rebuild();
}

void TInterfaceSelector::SetCurrentInterface(TDatabaseInterface* Value) {
  if (Value == FCurrentInterface) return;
  FCurrentInterface = Value;
  Rebuild();
}

// A link to a widget of another type gives null here, and the chain ends at this list.
TDatabaseSelector* TInterfaceSelector::DatabaseSelector() const {
  return dynamic_cast<TDatabaseSelector*>(LinkComponent());
}
void TInterfaceSelector::SetDatabaseSelector(TDatabaseSelector* Value) { SetLinkComponent(Value); }

TDatabaseInterface* TInterfaceSelector::DBInterface() const { return static_cast<TDatabaseInterface*>(Selected()); }

// Compared by id, not by address, so another object for the same document still finds its entry. A
// null Value matches nothing and selects the none entry, or no entry at all.
void TInterfaceSelector::SetDBInterface(TDatabaseInterface* Value) {
  SelectWhere([&](void* o) { return Value && static_cast<TDatabaseInterface*>(o)->Id() == Value->Id(); });
}

TGUID TInterfaceSelector::InterfaceID() const {
  TDatabaseInterface* doc = DBInterface();
  return doc ? doc->Id() : GUID_NULL;
}

void TInterfaceSelector::SetInterfaceID(const TGUID& Value) {
  SelectWhere([&](void* o) { return static_cast<TDatabaseInterface*>(o)->Id() == Value; });
}

void TInterfaceSelector::FillList() {
  if (!FInterfaces) return;
  std::vector<TDatabaseInterface*> docs;
  FInterfaces->GetAvailableInterfaces(docs);
  for (TDatabaseInterface* doc : docs)
    AddEntry(doc == FCurrentInterface ? doc->Name() + QStringLiteral(" (текущий интерфейс)") : doc->Name(), doc);
}

QVariant TInterfaceSelector::KeyOf(void* Object) const {
  return GUIDToString(static_cast<TDatabaseInterface*>(Object)->Id());
}

// Null is passed on too, which empties the next list. The next list's setter returns at once for
// an unchanged pointer, so a cascade stops at the first list whose source stays the same.
void TInterfaceSelector::HandDown() {
  if (TDatabaseSelector* next = DatabaseSelector()) next->SetDBInterface(DBInterface());
}

// --- Databases ---------------------------------------------------------------

void TDatabaseSelector::SetDBInterface(TDatabaseInterface* Value) {
  if (Value == FDBInterface) return;
  FDBInterface = Value;
  Rebuild();
}

void TDatabaseSelector::SetCurrentDatabase(TLinkedDatabase* Value) {
  if (Value == FCurrentDatabase) return;
  FCurrentDatabase = Value;
  Rebuild();
}

TDataSetSelector* TDatabaseSelector::DatasetSelector() const { return dynamic_cast<TDataSetSelector*>(LinkComponent()); }
void TDatabaseSelector::SetDatasetSelector(TDataSetSelector* Value) { SetLinkComponent(Value); }

TLinkedDatabase* TDatabaseSelector::Database() const { return static_cast<TLinkedDatabase*>(Selected()); }

void TDatabaseSelector::SetDatabase(TLinkedDatabase* Value) {
  SelectWhere([&](void* o) { return Value && static_cast<TLinkedDatabase*>(o)->Id() == Value->Id(); });
}

// Returns 0 when no database is chosen.
int32_t TDatabaseSelector::DatabaseID() const {
  TLinkedDatabase* db = Database();
  return db ? db->Id() : 0;
}

void TDatabaseSelector::SetDatabaseID(int32_t Value) {
  SelectWhere([&](void* o) { return static_cast<TLinkedDatabase*>(o)->Id() == Value; });
}

void TDatabaseSelector::FillList() {
  if (!FDBInterface) return;
  for (int i = 0; i < FDBInterface->DatabaseCount(); ++i) {
    TLinkedDatabase* db = FDBInterface->Databases(i);
    AddEntry(db == FCurrentDatabase ? db->Name() + QStringLiteral(" (текущая база данных)") : db->Name(), db);
  }
}

QVariant TDatabaseSelector::KeyOf(void* Object) const { return static_cast<TLinkedDatabase*>(Object)->Id(); }

void TDatabaseSelector::HandDown() {
  if (TDataSetSelector* next = DatasetSelector()) next->SetDatabase(Database());
}

// --- Datasets ----------------------------------------------------------------

void TDataSetSelector::SetDatabase(TLinkedDatabase* Value) {
  if (Value == FDatabase) return;
  FDatabase = Value;
  Rebuild();
}

TDataFieldSelector* TDataSetSelector::DataFieldSelector() const {
  return dynamic_cast<TDataFieldSelector*>(LinkComponent());
}
void TDataSetSelector::SetDataFieldSelector(TDataFieldSelector* Value) { SetLinkComponent(Value); }

TLinkedDataset* TDataSetSelector::Dataset() const { return static_cast<TLinkedDataset*>(Selected()); }

void TDataSetSelector::SetDataset(TLinkedDataset* Value) {
  SelectWhere([&](void* o) { return Value && static_cast<TLinkedDataset*>(o)->ID() == Value->ID(); });
}

int32_t TDataSetSelector::DatasetID() const {
  TLinkedDataset* set = Dataset();
  return set ? set->ID() : 0;
}

void TDataSetSelector::SetDatasetID(int32_t Value) {
  SelectWhere([&](void* o) { return static_cast<TLinkedDataset*>(o)->ID() == Value; });
}

void TDataSetSelector::FillList() {
  if (!FDatabase) return;
  for (const auto& [name, set] : FDatabase->GetDatasets()) AddEntry(name, set);
}

// Datasets of two databases can share an id, so a change of database keeps the choice on the
// dataset with the same id, although it is a different object.
QVariant TDataSetSelector::KeyOf(void* Object) const { return static_cast<TLinkedDataset*>(Object)->ID(); }

void TDataSetSelector::HandDown() {
  if (TDataFieldSelector* next = DataFieldSelector()) next->SetDataset(Dataset());
}

// --- Fields ------------------------------------------------------------------

std::function<std::unique_ptr<TCustomADODataSet>(TLinkedDataset& Dataset)> TDataFieldSelector::DatasetOpener =
    [](TLinkedDataset& Dataset) -> std::unique_ptr<TCustomADODataSet> {
  // Without owner and without browser items.
  auto* set = dynamic_cast<TLinkedDatasetBase*>(&Dataset);
  // A dataset of another class gives null, which FillList treats as nothing to list.
  return set ? set->Open(false) : nullptr;
};

TDataFieldSelector::TDataFieldSelector(QWidget* Parent) : TAutoSizeComboBox(Parent) { setEditable(true); }

void TDataFieldSelector::SetDataset(TLinkedDataset* Value) {
  if (Value == FDataset) return;
  FDataset = Value;
  Rebuild();
}

void TDataFieldSelector::SetAllowNonText(bool Value) {
  if (Value == FAllowNonText) return;
  FAllowNonText = Value;
  Rebuild();
}

void TDataFieldSelector::SetAutoSelect(bool Value) {
  if (Value == FAutoSelect) return;
  FAutoSelect = Value;
  DoAutoSelect();
}

void TDataFieldSelector::SetFieldName(const QString& Value) {
  const QSignalBlocker block(this);
  int found = findText(Value, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  if (found < 0) found = NoneText().isEmpty() ? -1 : 0;
  // The index is set before the text because setCurrentIndex overwrites the edit text; in the
  // reverse order a name missing from the list would be lost.
  setCurrentIndex(found);
  setEditText(Value);  // a name not in the list shows as it is
}

// Looks up the shown text rather than the current index, since a freely typed name can stand
// beside an unrelated index. The none entry carries no data and so gives ftUnknown, like an
// unlisted name.
TFieldType TDataFieldSelector::FieldType() const {
  const int i = findText(currentText(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
  const QVariant type = i < 0 ? QVariant() : itemData(i);
  return type.isValid() ? TFieldType(type.toInt()) : ftUnknown;
}

// Judged by the text: a typed name, or the none text itself when shown, counts as a choice and is
// kept.
void TDataFieldSelector::DoAutoSelect() {
  if (!FAutoSelect || !currentText().isEmpty()) return;
  const int first = NoneText().isEmpty() ? 0 : 1;
  if (first >= count()) return;
  const QSignalBlocker block(this);
  setCurrentIndex(first);
}

void TDataFieldSelector::FillList() {
  if (!FDataset || !DatasetOpener) return;
  try {
    std::unique_ptr<TCustomADODataSet> data = DatasetOpener(*FDataset);
    if (!data || !data->Active()) return;
    for (int i = 0; i < data->FieldCount(); ++i) {
      TField& field = data->Fields(i);
      // The type test comes before the event, so a handler can reject more fields but cannot bring
      // back a non-text one.
      if (!FAllowNonText && IsNonTextType(field.DataType())) continue;
      bool accept = true;
      if (OnFieldFilterEvent) OnFieldFilterEvent(this, field, accept);
      if (accept) addItem(field.FieldName(), int(field.DataType()));
    }
  } catch (const std::exception&) {
    // A dataset that cannot open lists nothing.
    clear();
  }
}

// The former name is kept even if the new dataset lacks it. After a switch away from a dataset
// with "code", that text stays, DoAutoSelect finds it not empty and does nothing, and FieldType
// gives ftUnknown.
void TDataFieldSelector::Rebuild() {
  const QString former = currentText();
  {
    const QSignalBlocker block(this);
    clear();
    FillList();
    if (!NoneText().isEmpty()) insertItem(0, NoneText());
  }
  SetFieldName(former);
  DoAutoSelect();
}

}  // namespace tavex
