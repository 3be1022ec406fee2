/*
 * Keeps an in-memory view of a record source and passes each change on to the controls bound to
 * it. Opening runs InternalOpen to obtain fields and rows, appends the lookup and calculated
 * fields after the data columns, and builds a view of stored record numbers over which the cursor
 * moves. Values come either from rows held here or, in record mode, straight from the source
 * through the Internal hooks. Events travel from dataset to TDataSource to TDataLink, and each
 * source caches the state it last reported so that links can be told what changed. Cursor, view,
 * fields and state depend on one another, so they are replaced together and listeners are told
 * last.
 */
#include "platform/data/dataset.h"

#include <algorithm>

#include "platform/automation/variant.h"
#include "platform/data/connection.h"
#include "platform/data/sql_names.h"
#include "platform/data/sql_scan.h"
#include "platform/system/exception.h"

namespace tavex {

// ---------------------------------------------------------------- notices

void TFreeNotifier::AddFreeNotification(IFreeNotification* Sink) {
  // A sink is held once however often it subscribes, so it is told once and a single removal is
  // enough.
  if (Sink && std::find(FSinks.begin(), FSinks.end(), Sink) == FSinks.end()) FSinks.push_back(Sink);
}

void TFreeNotifier::RemoveFreeNotification(IFreeNotification* Sink) {
  FSinks.erase(std::remove(FSinks.begin(), FSinks.end(), Sink), FSinks.end());
}

void TFreeNotifier::SendFreeNotification() {
  // A subscriber may unsubscribe itself or others while it is told.
  while (!FSinks.empty()) {
    // The sink leaves the list before it is called, so the loop ends even if the sink never
    // unsubscribes, and one that deletes itself leaves no pointer behind.
    IFreeNotification* sink = FSinks.back();
    FSinks.pop_back();
    sink->FreeNotification(this);
  }
}

// ---------------------------------------------------------------- dataset

TDataSet::TDataSet(const QString& Name) : FName(Name) {}

TDataSet::~TDataSet() {
  // Subscribers are told first, while fields and rows still exist.
  SendFreeNotification();
  // The loop runs over a copy because SetDataSet(nullptr) calls back into RemoveDataSource, which
  // erases from FDataSources.
  for (TDataSource* s : std::vector<TDataSource*>(FDataSources)) s->SetDataSet(nullptr);
  // Fields let go of their lookup datasets before those go.
  FFields.clear();
  FVirtualFields.clear();
  FOwnedDataSets.clear();
}

void TDataSet::SetActive(bool Value) {
  if (Value)
    Open();
  else
    Close();
}

void TDataSet::ReadOnlyError() const {
  throw EDatabaseError(QStringLiteral("%1: набор данных только для чтения").arg(FName));
}

// Defaults for a source that cannot write: posting or deleting throws. A writable source overrides
// both.
void TDataSet::InternalPost(bool, const QList<QVariant>&, QList<QVariant>&, const QList<bool>&) { ReadOnlyError(); }
void TDataSet::InternalDelete(const QList<QVariant>&) { ReadOnlyError(); }

// Replaces the data fields and drops all rows, so it has to come before AddRow: rows are sized to
// the fields known at that moment. The position in Defs becomes the field index.
void TDataSet::SetFieldDefs(const std::vector<TFieldDef>& Defs) {
  FFieldDefs = Defs;
  FFields.clear();
  for (size_t i = 0; i < Defs.size(); ++i) {
    auto f = std::make_unique<TField>(*this, int(i), Defs[i].Name, Defs[i].DataType, Defs[i].Size);
    f->FRequired = Defs[i].Attributes & faRequired;
    f->FVisible = !(Defs[i].Attributes & faHiddenCol);
    f->FReadOnly = Defs[i].Attributes & faReadonly;
    f->FOrigin = Defs[i].Name;
    FFields.push_back(std::move(f));
  }
  FRows.clear();
}

void TDataSet::AddRow(QList<QVariant> Values) {
  // Short rows are padded with null values and longer ones are cut, so that a value can be found
  // by field index.
  Values.resize(FieldCount());
  FRows.push_back(TRow{std::move(Values), false, false});
}

void TDataSet::BindVirtualFields() {
  // A virtual field named like a column of this open takes "_" until unique.
  for (size_t i = 0; i < FVirtualFields.size(); ++i) {
    TField& f = *FVirtualFields[i];
    // Virtual fields are numbered after the data fields: with 3 data columns, the second virtual
    // field gets index 4. The same index addresses its slot in TRow::Values.
    f.FIndex = int(FFields.size() + i);
    // The comparison covers data columns and the other virtual fields, ignoring case. If "Total"
    // and "total_" are both taken, a virtual field "Total" ends up as "Total__".
    auto taken = [&](const QString& n) {
      for (const auto& d : FFields)
        if (d->FieldName().compare(n, Qt::CaseInsensitive) == 0) return true;
      for (size_t j = 0; j < FVirtualFields.size(); ++j)
        if (j != i && FVirtualFields[j]->FieldName().compare(n, Qt::CaseInsensitive) == 0) return true;
      return false;
    };
    while (taken(f.FFieldName)) f.FFieldName += QLatin1Char('_');
    f.RefreshLookupList();
  }
}

// Clean-up after a failed Open. The state is set directly, not through SetState, because listeners
// were never told that the dataset had opened.
void TDataSet::ForgetData() {
  FFields.clear();
  FRows.clear();
  FView.clear();
  FCursor = -1;
  FState = dsInactive;
  FBuffer = TRow();
  FModified.clear();
}

// Loads everything anew and puts the cursor on the first row, or on -1 when the view is empty. It
// sends no event itself; Open, Requery and Refresh do that once the data is consistent.
void TDataSet::Reload() {
  if (FRecordMode) {
    FFields.clear();
    FFieldDefs.clear();
    FRows.clear();
  }
  InternalOpen();
  if (FRecordMode) {
    // In record mode the definitions are derived from the fields that InternalOpen left, so
    // FindFieldDef works in both modes.
    FFieldDefs.clear();
    for (const auto& f : FFields)
      FFieldDefs.push_back(TFieldDef{f->FieldName(), f->DataType(), f->Size(), f->Required() ? faRequired : 0});
  }
  BindVirtualFields();
  // Makes room for the virtual fields in rows that were loaded with fewer values.
  for (TRow& r : FRows) r.Values.resize(FieldCount());
  RebuildView();
  FCursor = FView.isEmpty() ? -1 : 0;
  FBofHit = true;
  FEofHit = FView.isEmpty();
}

void TDataSet::Open() {
  if (Active()) return;
  // Runs outside the try block, so a handler that throws stops the opening before anything has
  // been loaded.
  if (BeforeOpen) BeforeOpen(*this);
  try {
    Reload();
  } catch (...) {
    ForgetData();
    throw;
  }
  // The state changes only after the data is in place, because links react to it at once and may
  // read rows.
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  if (AfterOpen) AfterOpen(*this);
}

// Data is dropped before the state changes, so listeners reacting to dsInactive find no rows left.
// Virtual fields survive and are renumbered from 0, since no data fields precede them any more.
void TDataSet::Close() {
  if (!Active()) return;
  if (BeforeClose) BeforeClose(*this);
  InternalClose();
  FFields.clear();
  FRows.clear();
  FView.clear();
  FCursor = -1;
  FBuffer = TRow();
  FModified.clear();
  for (size_t i = 0; i < FVirtualFields.size(); ++i) FVirtualFields[i]->FIndex = int(i);
  SetState(dsInactive);
}

// Loads the data again, discarding a pending edit, and ends on the first row. Refresh instead
// posts the edit and tries to keep the position.
void TDataSet::Requery() {
  CheckActive();
  if (FState != dsBrowse) Cancel();
  Reload();
  DataEvent(deDataSetChange);
}

void TDataSet::Refresh() {
  CheckActive();
  if (FState != dsBrowse) Post();
  if (FRecordMode) {
    InternalRefresh();
    RecordsChanged(-1);
    return;
  }
  // The position is kept by row number, not by record identity. If the cursor was on row 5 and 3
  // rows come back, min(5, 3) - 1 gives cursor 2, the last row.
  const int at = RecNo();
  Reload();
  if (at > 0 && !FView.isEmpty()) {
    FCursor = std::min(at, int(FView.size())) - 1;
    FBofHit = FEofHit = false;
  }
  DataEvent(deDataSetChange);
}

void TDataSet::CheckActive() const {
  if (!Active()) throw EDatabaseError(QStringLiteral("%1: набор данных закрыт").arg(FName));
}

void TDataSet::CheckNotCalculating() const {
  if (FState == dsCalcFields)
    throw EDatabaseError(QStringLiteral("%1: во время вычисления полей набор данных не перемещается").arg(FName));
}

// Sources hear only of real changes; setting the current state again is silent.
void TDataSet::SetState(TDataSetState Value) {
  if (FState == Value) return;
  FState = Value;
  DataEvent(deUpdateState);
}

// Counts the rows in the view, so filtered-out records are not included. StoredCount covers them
// all.
int TDataSet::RecordCount() const { return Active() ? int(FView.size()) : 0; }

TField& TDataSet::AddDataField(std::unique_ptr<TField> Field) {
  Field->FIndex = int(FFields.size());
  FFields.push_back(std::move(Field));
  return *FFields.back();
}

void TDataSet::ClearVirtualFields() {
  if (Active()) throw EDatabaseError(QStringLiteral("%1: поле нельзя удалить из открытого набора данных").arg(FName));
  FVirtualFields.clear();
}

// A bookmark is the stored record number as decimal text. Text that is not a number, or a number
// outside 0 to StoredCount() - 1, gives -1.
int TDataSet::InternalBookmarkRecord(const QString& Bookmark) const {
  bool ok = false;
  const int record = Bookmark.toInt(&ok);
  return ok && record >= 0 && record < StoredCount() ? record : -1;
}

int TDataSet::StoredCount() const { return FRecordMode ? InternalRecordCount() : int(FRows.size()); }

// Reads by stored record number, regardless of filter, sort and cursor. In row mode Record is not
// range-checked here, so the caller must pass an existing one.
QVariant TDataSet::StoredValue(int Record, int Index) const {
  if (FRecordMode) {
    const int outer = FValueRecord;
    FValueRecord = Record;
    // The destructor puts the previous record back even if InternalGetValue throws, and nested
    // reads of other records unwind in the right order.
    struct TRestore {
      const TDataSet* Self;
      int Outer;
      ~TRestore() { Self->FValueRecord = Outer; }
    } restore{this, outer};
    return InternalGetValue(Record, Index);
  }
  TRow& row = FRows[size_t(Record)];
  if (Index >= DataFieldCount()) EnsureCalculated(row);
  return row.Values.value(Index);
}

// Turns a stored record number into a position in the view, or -1 if the record is not shown. With
// a view of {0, 2, 5}, record 2 fails the shortcut because FView[2] is 5, and the search returns
// 1.
int TDataSet::ViewPosition(int Record) const {
  if (Record < 0) return -1;
  // Without a filter or a sort the view is every record in order.
  if (Record < FView.size() && FView[Record] == Record) return Record;
  return int(FView.indexOf(Record));
}

// A row being inserted has no stored record yet, hence -1.
int TDataSet::CurrentRecord() const { return FState == dsInsert ? -1 : CurrentRowIndex(); }

// Rebuilds the view after records changed and places the cursor on stored record Current. If
// Current is negative or no longer shown, the old position is kept within the new bounds: old
// cursor 4 with 3 rows left becomes 2.
void TDataSet::RecordsChanged(int Current) {
  if (!Active()) return;
  const int old = FCursor;
  RebuildView();
  int at = Current >= 0 ? ViewPosition(Current) : -1;
  if (at < 0) at = FView.isEmpty() ? -1 : std::clamp(old, 0, int(FView.size()) - 1);
  FCursor = at;
  FBofHit = FCursor <= 0;
  FEofHit = FView.isEmpty();
  DataEvent(deDataSetChange);
}

// Maps the cursor, a view position, to a stored record number; -1 means there is no current row.
int TDataSet::CurrentRowIndex() const {
  if (FCursor < 0 || FCursor >= FView.size()) return -1;
  return FView[FCursor];
}

void TDataSet::Scrolled(int OldCursor) {
  // The event carries the signed distance moved, so going from 2 to 5 sends 3. AfterScroll below
  // runs even when the cursor did not move.
  if (OldCursor != FCursor) DataEvent(deDataSetScroll, FCursor - OldCursor);
  if (AfterScroll) AfterScroll(*this);
}

bool TDataSet::CanModify() const { return Active() && FLockType != ltReadOnly && InternalCanEdit(); }

TField& TDataSet::Fields(int Index) const {
  if (Index < 0 || Index >= FieldCount())
    throw EDatabaseError(QStringLiteral("Индекс поля вне диапазона: %1").arg(Index));
  const size_t data = FFields.size();
  return size_t(Index) < data ? *FFields[size_t(Index)] : *FVirtualFields[size_t(Index) - data];
}

// Case is ignored and data fields are searched before virtual ones. Returns null if nothing
// matches, where FieldByName throws.
TField* TDataSet::FindField(const QString& Name) const {
  for (const auto& f : FFields)
    if (f->FieldName().compare(Name, Qt::CaseInsensitive) == 0) return f.get();
  for (const auto& f : FVirtualFields)
    if (f->FieldName().compare(Name, Qt::CaseInsensitive) == 0) return f.get();
  return nullptr;
}

TField& TDataSet::FieldByName(const QString& Name) const {
  TField* f = FindField(Name);
  if (!f)
    throw EDatabaseError(FName.isEmpty() ? QStringLiteral("Поле '%1' не найдено").arg(Name)
                                         : QStringLiteral("%1: поле '%2' не найдено").arg(FName, Name));
  return *f;
}

QStringList TDataSet::FieldNames() const {
  QStringList names;
  for (int i = 0; i < FieldCount(); ++i) names << Fields(i).FieldName();
  return names;
}

// The pointer refers into FFieldDefs and is valid only until the definitions are replaced, for
// example by a reload.
const TFieldDef* TDataSet::FindFieldDef(const QString& Name) const {
  for (const TFieldDef& d : FFieldDefs)
    if (d.Name.compare(Name, Qt::CaseInsensitive) == 0) return &d;
  return nullptr;
}

// Adds a lookup or calculated field, which the dataset then owns. While closed there are no data
// columns to compare with, so only clashes between virtual fields are refused here; a clash with a
// column is settled by renaming in BindVirtualFields.
TField& TDataSet::CreateField(const QString& Name, TFieldType Type, int Size, data::TFieldKind Kind) {
  if (Active()) throw EDatabaseError(QStringLiteral("%1: поле нельзя добавить к открытому набору данных").arg(FName));
  if (Kind == fkData)
    throw EDatabaseError(QStringLiteral("%1: поля данных даёт источник строк, добавляются только вычисляемые поля").arg(FName));
  if (Name.trimmed().isEmpty()) throw EDatabaseError(QStringLiteral("%1: не задано имя поля").arg(FName));
  if (!HasDefaultFieldClass(Type))
    throw EDatabaseError(QStringLiteral("%1: поле %2 неподдерживаемого типа").arg(FName, Name));
  if (FindField(Name)) throw EDatabaseError(QStringLiteral("%1: поле '%2' уже есть").arg(FName, Name));
  FVirtualFields.push_back(std::make_unique<TField>(*this, int(FVirtualFields.size()), Name, Type, Size, Kind));
  return *FVirtualFields.back();
}

// Destroys the field, so pointers to it become invalid. A pointer that is not one of the virtual
// fields is ignored.
void TDataSet::RemoveField(TField* Field) {
  if (Active()) throw EDatabaseError(QStringLiteral("%1: поле нельзя удалить из открытого набора данных").arg(FName));
  auto it = std::find_if(FVirtualFields.begin(), FVirtualFields.end(),
                         [&](const std::unique_ptr<TField>& f) { return f.get() == Field; });
  if (it == FVirtualFields.end()) return;
  FVirtualFields.erase(it);
  for (size_t i = 0; i < FVirtualFields.size(); ++i) FVirtualFields[i]->FIndex = int(i);
}

// Takes ownership, so a dataset used for lookups lives until this one is destroyed.
void TDataSet::AdoptDataSet(std::unique_ptr<TDataSet> DataSet) {
  if (DataSet) FOwnedDataSets.push_back(std::move(DataSet));
}

// Fills the virtual fields of one row on first need and marks it valid until an edit clears the
// flag. Lookups run first, so OnCalcFields can use their results.
void TDataSet::EnsureCalculated(TRow& Row) const {
  if (Row.CalcValid || FVirtualFields.empty()) return;
  // Set before the work starts: a handler reading a virtual field of this row would otherwise
  // start the calculation again without end.
  Row.CalcValid = true;
  if (Row.Values.size() < FieldCount()) Row.Values.resize(FieldCount());
  const int data = DataFieldCount();
  // Old results are cleared, so a field that the handler leaves alone reads as null and not as its
  // earlier value.
  for (size_t i = 0; i < FVirtualFields.size(); ++i) Row.Values[data + int(i)] = QVariant();
  TRow* outer = FCalcRow;
  const TDataSetState outerState = FStateBeforeCalc;
  auto* self = const_cast<TDataSet*>(this);
  // While this state lasts, CurrentValue and SetCurrentValue work on FCalcRow instead of the
  // cursor's row, and DataEvent sends nothing.
  FCalcRow = &Row;
  FStateBeforeCalc = FState;
  self->FState = dsCalcFields;
  struct TRestore {
    TDataSet* Self;
    TRow* Outer;
    TDataSetState OuterState;
    ~TRestore() {
      // The state must be restored before FStateBeforeCalc is overwritten, since it is read from
      // there.
      Self->FState = Self->FStateBeforeCalc;
      Self->FCalcRow = Outer;
      Self->FStateBeforeCalc = OuterState;
    }
  } restore{self, outer, outerState};
  for (const auto& f : FVirtualFields) {
    if (!f->Lookup()) continue;
    QVariantList keys;
    for (const QString& k : f->KeyFields().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const TField* key = FindField(k.trimmed());
      // Only data fields serve as keys. An unknown or virtual key contributes null but keeps its
      // place, so the key count still matches KeyFields: "A; B" always gives two values.
      keys << (key && key->Index() < data ? Row.Values[key->Index()] : QVariant());
    }
    if (!keys.isEmpty()) Row.Values[f->Index()] = f->LookupValue(keys);
  }
  if (OnCalcFields) OnCalcFields(*self);
}

// RecNo counts from 1 within the view. A closed dataset or a row outside the view gives an empty
// value, not an exception.
QVariant TDataSet::RowValue(int RecNo, int Index) const {
  if (FState == dsInactive || RecNo < 1 || RecNo > FView.size() || Index < 0) return QVariant();
  if (FRecordMode) {
    // Grids and readers go row by row.
    if (RecNo + 8 <= FView.size()) InternalPrefetch(FView[RecNo + 7]);
    return Index < FieldCount() ? StoredValue(FView[RecNo - 1], Index) : QVariant();
  }
  TRow& row = FRows[size_t(FView[RecNo - 1])];
  // During a calculation other rows return whatever virtual values they already hold, so one
  // calculation does not set off another.
  if (Index >= DataFieldCount() && FState != dsCalcFields) EnsureCalculated(row);
  return row.Values.value(Index);
}

// Chooses the row that "current" means in each state: the row being calculated, the edit buffer
// while editing or inserting, otherwise the row under the cursor. With no current row the value is
// empty.
QVariant TDataSet::CurrentValue(int Index) const {
  TRow* row = nullptr;
  if (FRecordMode) {
    const int r = ValueRecord();
    return r < 0 || Index < 0 || Index >= FieldCount() ? QVariant() : StoredValue(r, Index);
  }
  if (FState == dsCalcFields) return FCalcRow ? FCalcRow->Values.value(Index) : QVariant();
  if (FState == dsEdit || FState == dsInsert) {
    row = &FBuffer;
  } else {
    const int r = CurrentRowIndex();
    if (r < 0) return QVariant();
    row = &FRows[size_t(r)];
  }
  if (Index >= DataFieldCount()) EnsureCalculated(*row);
  return row->Values.value(Index);
}

void TDataSet::SetCurrentValue(int Index, const QVariant& Value) {
  if (FState == dsCalcFields) {
    if (Index < DataFieldCount())
      throw EDatabaseError(QStringLiteral("%1: при вычислении полей изменяются только вычисляемые поля").arg(FName));
    // Results go straight into the row without an event or a modified mark, as they are not an
    // edit.
    if (FCalcRow && Index < FCalcRow->Values.size()) FCalcRow->Values[Index] = Value;
    return;
  }
  if (FState != dsEdit && FState != dsInsert)
    throw EDatabaseError(QStringLiteral("%1: набор данных не в режиме редактирования или вставки").arg(FName));
  if (FRecordMode) {
    const int r = CurrentRowIndex();
    // Record mode has no buffer here: the value goes to the source, and listeners are told only if
    // it reports success.
    if (r >= 0 && Index >= 0 && Index < FieldCount() && InternalSetValue(r, Index, Value))
      DataEvent(deFieldChange, reinterpret_cast<intptr_t>(&Fields(Index)));
    return;
  }
  if (Index < 0 || Index >= FBuffer.Values.size()) return;
  if (Index >= DataFieldCount())
    throw EDatabaseError(QStringLiteral("%1: поле %2 вычисляется и не изменяется").arg(FName, Fields(Index).FieldName()));
  FBuffer.Values[Index] = Value;
  // FModified is indexed like the buffer, so both must have been sized before an edit begins.
  FModified[Index] = true;
  // Calculated values may depend on the changed field, so they are worked out again on the next
  // read.
  FBuffer.CalcValid = false;
  DataEvent(deFieldChange, reinterpret_cast<intptr_t>(&Fields(Index)));
}

// ---------------------------------------------------------------- events

void TDataSet::AddDataSource(TDataSource* Source) {
  if (Source && std::find(FDataSources.begin(), FDataSources.end(), Source) == FDataSources.end())
    FDataSources.push_back(Source);
}

void TDataSet::RemoveDataSource(TDataSource* Source) {
  FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), Source), FDataSources.end());
}

// Passes an event to the sources, or notes it for EnableControls while controls are disabled. Each
// loop uses a copy of the list because a handler may attach or detach sources.
void TDataSet::DataEvent(TDataEvent Event, intptr_t Info) {
  if (FState == dsCalcFields) return;
  if (FDisableCount > 0) {
    // Disabled controls take no focus; a request for it changes nothing.
    if (Event == deFocusControl) return;
    // A request to write pending input into the record cannot wait, so it goes through even while
    // disabled. Other events shrink to one flag.
    if (Event != deUpdateRecord) FChangedWhileDisabled = true;
    else
      for (TDataSource* s : std::vector<TDataSource*>(FDataSources)) s->DataEvent(Event, Info);
    return;
  }
  for (TDataSource* s : std::vector<TDataSource*>(FDataSources)) s->DataEvent(Event, Info);
}

// Calls nest, and only the outermost one records the state to compare with later. Each call needs
// its own EnableControls.
void TDataSet::DisableControls() {
  if (FDisableCount++ == 0) {
    FChangedWhileDisabled = false;
    FStateAtDisable = FState;
  }
}

void TDataSet::EnableControls() {
  // An extra call without a matching DisableControls does nothing.
  if (FDisableCount == 0 || --FDisableCount > 0) return;
  // The state goes first so that links know whether they are active before they reload. An edit
  // begun and posted while disabled ends in the same state and causes just one deDataSetChange.
  if (FState != FStateAtDisable) DataEvent(deUpdateState);
  if (FChangedWhileDisabled) DataEvent(deDataSetChange);
  FChangedWhileDisabled = false;
}

// ---------------------------------------------------------------- sources and links

TDataSource::TDataSource(TDataSet* ADataSet) { SetDataSet(ADataSet); }

TDataSource::~TDataSource() {
  // Detaching a link erases it from FLinks, hence the copy.
  for (TDataLink* l : std::vector<TDataLink*>(FLinks)) l->SetDataSource(nullptr);
  if (FDataSet) FDataSet->RemoveDataSource(this);
}

void TDataSource::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  if (FDataSet) FDataSet->RemoveDataSource(this);
  FDataSet = Value;
  if (FDataSet) FDataSet->AddDataSource(this);
  // Switching between two datasets in the same state makes UpdateState silent, so the
  // deDataSetChange that follows is what makes links show the new data.
  UpdateState();
  DataEvent(deDataSetChange, 0);
}

// A disabled source reports dsInactive whatever its dataset does, so links behave as if it were
// closed.
void TDataSource::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  UpdateState();
}

void TDataSource::Edit() {
  // Only browsing starts an edit; a dataset already editing or inserting is left as it is.
  if (FAutoEdit && FDataSet && FDataSet->State() == dsBrowse) FDataSet->Edit();
}

void TDataSource::UpdateState() {
  const TDataSetState state = FEnabled && FDataSet ? FDataSet->State() : dsInactive;
  if (state == FState) return;
  // The old state is saved as flags because links read the new one through State() and need both
  // to see what changed.
  const bool activeWas = FState != dsInactive;
  const bool editingWas = FState == dsEdit || FState == dsInsert;
  FState = state;
  for (TDataLink* l : std::vector<TDataLink*>(FLinks)) l->DataEvent(deUpdateState, 0, activeWas, editingWas);
  if (OnStateChange) OnStateChange(*this);
}

void TDataSource::DataEvent(TDataEvent Event, intptr_t Info) {
  // Handled before the inactive check, otherwise a source could never learn that its dataset had
  // opened.
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  if (FState == dsInactive) return;
  // Links are told before the source's own handler. The two flags matter only for deUpdateState,
  // which does not reach this line.
  for (TDataLink* l : std::vector<TDataLink*>(FLinks)) l->DataEvent(Event, Info, true, false);
  switch (Event) {
    case deFieldChange:
      if (OnDataChange) OnDataChange(*this, reinterpret_cast<TField*>(Info));
      break;
    case deRecordChange: case deDataSetChange: case deDataSetScroll: case deLayoutChange:
      if (OnDataChange) OnDataChange(*this, nullptr);
      break;
    case deUpdateRecord:
      if (OnUpdateData) OnUpdateData(*this);
      break;
    default:
      break;
  }
}

TDataLink::~TDataLink() { SetDataSource(nullptr); }

// Moving between two active sources counts as new data, not as a change of activity, so exactly
// one of the two callbacks runs.
void TDataLink::SetDataSource(TDataSource* Value) {
  if (Value == FDataSource) return;
  const bool wasActive = Active();
  if (FDataSource) {
    auto& links = FDataSource->FLinks;
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
  }
  FDataSource = Value;
  if (FDataSource) FDataSource->FLinks.push_back(this);
  if (wasActive != Active()) ActiveChanged();
  else if (Active()) DataSetChanged();
}

TDataSet* TDataLink::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }
bool TDataLink::Active() const { return FDataSource && FDataSource->State() != dsInactive; }

bool TDataLink::Editing() const {
  return FDataSource && (FDataSource->State() == dsEdit || FDataSource->State() == dsInsert);
}

// Returns whether editing is in effect afterwards, so a caller can refuse input when the link is
// read-only or the source did not switch.
bool TDataLink::Edit() {
  if (!FReadOnly && FDataSource) FDataSource->Edit();
  return Editing();
}

void TDataLink::DataEvent(TDataEvent Event, intptr_t Info, bool ActiveWas, bool EditingWas) {
  switch (Event) {
    case deUpdateState:
      // Both callbacks can run for one event: closing during an edit ends activity and editing
      // together.
      if (ActiveWas != Active()) ActiveChanged();
      if (EditingWas != Editing()) EditingChanged();
      break;
    case deFieldChange: RecordChanged(reinterpret_cast<TField*>(Info)); break;
    case deRecordChange: RecordChanged(nullptr); break;
    case deDataSetChange: DataSetChanged(); break;
    case deDataSetScroll: DataSetScrolled(int(Info)); break;
    case deLayoutChange: LayoutChanged(); break;
    case deUpdateRecord: UpdateData(); break;
    case deFocusControl:
      // Info points to a field pointer shared by the links in turn. Once it is null, the remaining
      // links skip the request.
      if (auto* field = reinterpret_cast<TField**>(Info); *field) FocusControl(*field);
      break;
    default: break;
  }
}

}  // namespace tavex
