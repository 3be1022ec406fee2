#pragma once
// The dataset base (TDataSet) with its fields, data sources and links, and
// the datasets in the ADO form: TADOQuery (SQL text with named parameters)
// and TADOTable (one table, editable). Opening reads the whole result into
// the dataset (a static client cursor), so RecordCount, Locate, Filter and
// Sort work on what was read; edits are written at Post.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/data/errors.h"
#include "platform/system/datetime.h"

class QIODevice;
class QSqlQuery;

namespace tavex {

class TADOConnection;
class TCustomADODataSet;
class TDataSet;
class TVariant;
struct TDataSetFilterNode;  // a parsed filter condition

enum TFieldType {
  ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD, ftDate,
  ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic, ftFmtMemo,
  ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString, ftLargeint, ftADT,
  ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant, ftInterface, ftIDispatch, ftGuid,
  ftTimeStamp, ftFMTBcd, ftFixedWideChar, ftWideMemo
};

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields };
enum TCursorType { ctUnspecified, ctOpenForwardOnly, ctKeyset, ctDynamic, ctStatic };
enum TLockType { ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic };
enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int;
enum TParameterDirection { pdUnknown, pdInput, pdOutput, pdInputOutput, pdReturnValue };

// Conversions shared by fields and parameters. Null reads as 0, false, an
// empty text or date 0; a text that is not a number raises EDatabaseError.
QString VariantAsString(const QVariant& Value);
int32_t VariantAsInteger(const QVariant& Value);
int64_t VariantAsLargeInt(const QVariant& Value);
double VariantAsFloat(const QVariant& Value);
bool VariantAsBoolean(const QVariant& Value);
TDateTime VariantAsDateTime(const QVariant& Value);
// Orders two non-null values as filters and sorts do: whole numbers exactly,
// other numbers as reals, dates as dates, else texts.
int CompareFieldValues(const QVariant& A, const QVariant& B, bool CaseInsensitive);

class TFreeNotifier;

// Told when a dataset or field it watches is destroyed: whoever holds one
// without owning it (automation wrappers) lets go of it here.
class IFreeNotification {
 public:
  virtual void FreeNotification(TFreeNotifier* Component) = 0;

 protected:
  ~IFreeNotification() = default;
};

// Sends the destruction notice: each subscriber is told once, before the
// object's own parts are torn down.
class TFreeNotifier {
 public:
  TFreeNotifier() = default;
  TFreeNotifier(const TFreeNotifier&) = delete;
  TFreeNotifier& operator=(const TFreeNotifier&) = delete;

  void AddFreeNotification(IFreeNotification* Sink);
  void RemoveFreeNotification(IFreeNotification* Sink);

 protected:
  ~TFreeNotifier() { SendFreeNotification(); }
  // Called first thing by the destructors of the classes that send it.
  void SendFreeNotification();

 private:
  std::vector<IFreeNotification*> FSinks;
};

class TDataSet;
class TDataSource;

// Data fields read their values from the rows; calculated and lookup fields
// are computed per row and belong to the dataset across opens.
// (core/text has another TFieldKind, of dBase fields; this one lives in
// tavex::data with its values in tavex.)
namespace data {
enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };
}
using enum data::TFieldKind;

// Whether a field of the type can be made (a virtual field of a type without
// a value form is skipped by whoever makes them).
bool HasDefaultFieldClass(TFieldType Type);

class TField : public TFreeNotifier, private IFreeNotification {
 public:
  TField(TDataSet& DataSet, int Index, const QString& Name, TFieldType Type, int Size, data::TFieldKind Kind = fkData);
  // Datasets that keep their own records may add field classes of their own.
  virtual ~TField();

  const QString& FieldName() const { return FFieldName; }
  TFieldType DataType() const { return FDataType; }
  data::TFieldKind FieldKind() const { return FFieldKind; }
  bool Calculated() const { return FFieldKind == fkCalculated || FFieldKind == fkInternalCalc; }
  bool Lookup() const { return FFieldKind == fkLookup; }
  int Index() const { return FIndex; }
  int Size() const { return FSize; }
  virtual void SetSize(int Value) { FSize = Value; }
  bool IsBlob() const;
  TDataSet& DataSet() const { return FDataSet; }
  // The caption shown for the field: its display label, else its name.
  QString DisplayName() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
  const QString& DisplayLabel() const { return FDisplayLabel; }
  void SetDisplayLabel(const QString& Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool Required() const { return FRequired; }
  void SetRequired(bool Value) { FRequired = Value; }

  // --- Display and editing settings, kept for the controls that show the
  // field. Characters of the column a grid gives it (0: by data type).
  int DisplayWidth() const;
  void SetDisplayWidth(int Value);
  const QString& EditMask() const { return FEditMask; }
  void SetEditMask(const QString& Value) { FEditMask = Value; }
  const QString& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const QString& Value) { FDisplayFormat = Value; }
  const QString& EditFormat() const { return FEditFormat; }
  void SetEditFormat(const QString& Value) { FEditFormat = Value; }
  // The range of a numeric field; both 0 is no range. A value outside it is
  // refused when written.
  double MinValue() const { return FMinValue; }
  void SetMinValue(double Value) { FMinValue = Value; }
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double Value) { FMaxValue = Value; }
  int Precision() const { return FPrecision; }
  void SetPrecision(int Value) { FPrecision = Value < 2 ? 2 : Value; }
  // 0 left, 1 right, 2 centre, as the controls' alignment counts.
  int32_t Alignment() const { return FAlignment; }
  void SetAlignment(int32_t Value);
  const QString& DefaultExpression() const { return FDefaultExpression; }
  void SetDefaultExpression(const QString& Value) { FDefaultExpression = Value; }
  // How a blob is shown: ftMemo, ftFmtMemo, ftGraphic or ftBlob.
  TFieldType BlobType() const { return FBlobType; }
  void SetBlobType(TFieldType Value) { FBlobType = Value; }
  // Where the value comes from: a column name, or for a calculated field the
  // expression that computes it.
  const QString& Origin() const { return FOrigin; }
  void SetOrigin(const QString& Value) { FOrigin = Value; }

  // --- Lookup fields: the value of LookupResultField in the row of
  // LookupDataSet whose LookupKeyFields equal this dataset's KeyFields.
  TDataSet* LookupDataSet() const { return FLookupDataSet; }
  void SetLookupDataSet(TDataSet* Value);  // borrowed; cleared when it goes
  const QString& LookupKeyFields() const { return FLookupKeyFields; }
  void SetLookupKeyFields(const QString& Value) { FLookupKeyFields = Value; RefreshLookupList(); }
  const QString& LookupResultField() const { return FLookupResultField; }
  void SetLookupResultField(const QString& Value) { FLookupResultField = Value; RefreshLookupList(); }
  const QString& KeyFields() const { return FKeyFields; }
  void SetKeyFields(const QString& Value) { FKeyFields = Value; }
  // With the cache on, each key is looked up once until RefreshLookupList.
  bool LookupCache() const { return FLookupCache; }
  void SetLookupCache(bool Value) { FLookupCache = Value; RefreshLookupList(); }
  void RefreshLookupList() { FLookupValues.clear(); }
  // Asks the controls showing the field to take the focus: the first link
  // that shows it does, and the others are not asked.
  void FocusControl();
  // The looked-up value for the given key values (null when none matches).
  QVariant LookupValue(const QVariantList& Keys);

  // The value of the current row (of the edit buffer while editing); a null
  // QVariant for NULL.
  QVariant Value() const;
  virtual bool IsNull() const;
  virtual QString AsString() const { return VariantAsString(Value()); }
  virtual int32_t AsInteger() const { return VariantAsInteger(Value()); }
  virtual int64_t AsLargeInt() const { return VariantAsLargeInt(Value()); }
  virtual double AsFloat() const { return VariantAsFloat(Value()); }
  virtual bool AsBoolean() const { return VariantAsBoolean(Value()); }
  virtual TDateTime AsDateTime() const { return VariantAsDateTime(Value()); }
  QByteArray AsBytes() const;
  TVariant AsVariant() const;

  // Writes need the dataset in edit or insert state (calculated and lookup
  // fields also while the dataset computes them).
  void SetValue(const QVariant& Value);
  void Clear();  // assigns NULL
  void SetAsString(const QString& Value) { SetValue(Value); }
  void SetAsInteger(int32_t Value) { SetValue(Value); }
  void SetAsLargeInt(int64_t Value) { SetValue(qlonglong(Value)); }
  void SetAsFloat(double Value) { SetValue(Value); }
  void SetAsBoolean(bool Value) { SetValue(Value); }
  void SetAsDateTime(TDateTime Value);
  void SetAsBytes(const QByteArray& Value) { SetValue(Value); }
  void SetAsVariant(const TVariant& Value);
  // Blobs from and to streams: the whole of the stream from its position.
  void LoadFromStream(QIODevice& Stream);
  void SaveToStream(QIODevice& Stream) const;

 private:
  friend class TDataSet;
  void FreeNotification(TFreeNotifier* Component) override;
  void CheckRange(const QVariant& Value) const;

  TDataSet& FDataSet;
  int FIndex;
  QString FFieldName;
  TFieldType FDataType;
  int FSize;
  data::TFieldKind FFieldKind;
  QString FDisplayLabel;
  bool FVisible = true;
  bool FReadOnly = false;
  bool FRequired = false;
  int FDisplayWidth = 0;
  QString FEditMask;
  QString FDisplayFormat;
  QString FEditFormat;
  double FMinValue = 0;
  double FMaxValue = 0;
  int FPrecision = 15;
  int32_t FAlignment = 0;
  QString FDefaultExpression;
  TFieldType FBlobType;
  QString FOrigin;
  TDataSet* FLookupDataSet = nullptr;
  QString FLookupKeyFields;
  QString FLookupResultField;
  QString FKeyFields;
  bool FLookupCache = false;
  QHash<QString, QVariant> FLookupValues;
};

// A column as the server describes it.
enum TFieldAttribute { faHiddenCol = 1, faReadonly = 2, faRequired = 4, faLink = 8, faUnNamed = 16, faFixed = 32 };
using TFieldAttributes = int;

struct TFieldDef {
  QString Name;
  TFieldType DataType = ftUnknown;
  int Size = 0;
  TFieldAttributes Attributes = 0;
};

class TParameter {
 public:
  TParameter(const QString& Name, TFieldType Type, TParameterDirection Direction, int Size, const QVariant& Value)
      : FName(Name), FDataType(Type), FDirection(Direction), FSize(Size), FValue(Value) {}
  const QString& Name() const { return FName; }
  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType Value) { FDataType = Value; }
  TParameterDirection Direction() const { return FDirection; }
  void SetDirection(TParameterDirection Value) { FDirection = Value; }
  int Size() const { return FSize; }
  virtual void SetSize(int Value) { FSize = Value; }
  const QVariant& Value() const { return FValue; }
  void SetValue(const QVariant& Value) { FValue = Value; }
  void Clear() { FValue = QVariant(); }
  void SetAsDateTime(TDateTime Value);
  // Reads the whole stream from its position as the parameter's bytes.
  void LoadFromStream(QIODevice& Stream, TFieldType Type = ftBlob);

 private:
  QString FName;
  TFieldType FDataType;
  TParameterDirection FDirection;
  int FSize;
  QVariant FValue;
};

class TParameters {
 public:
  int Count() const { return int(FItems.size()); }
  TParameter& Items(int Index) const;
  TParameter* FindParam(const QString& Name) const;
  TParameter& ParamByName(const QString& Name) const;  // raises when absent
  TParameter& CreateParameter(const QString& Name, TFieldType Type, TParameterDirection Direction, int Size,
                              const QVariant& Value);
  void Clear() { FItems.clear(); }
  // Makes the list the names of Names, in order, keeping the values and types
  // of the parameters that stay.
  void Rebuild(const QStringList& Names);

 private:
  std::vector<std::unique_ptr<TParameter>> FItems;
};

// The names of the ":Name" parameters of SQL text, in order of first use,
// outside quoted literals and identifiers and comments ("::" casts and ":="
// are not parameters).
QStringList ParseSQLParameterNames(const QString& SQL);

// A dataset's notification. It takes a handler of the base or of a
// descendant class (a handler for TCustomADODataSet& is called with the
// dataset as one, so the ADO form's handlers stay as they were written).
class TDataSetNotifyEvent {
 public:
  TDataSetNotifyEvent() = default;
  TDataSetNotifyEvent(std::nullptr_t) {}
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TDataSetNotifyEvent> &&
                                              !std::is_same_v<std::decay_t<F>, std::nullptr_t>>>
  TDataSetNotifyEvent(F Handler) : FHandler(Wrap(std::move(Handler))) {}
  TDataSetNotifyEvent& operator=(std::nullptr_t) {
    FHandler = nullptr;
    return *this;
  }
  explicit operator bool() const { return bool(FHandler); }
  void operator()(TDataSet& DataSet) const { FHandler(DataSet); }

 private:
  template <class D, class F>
  static std::function<void(TDataSet&)> Adapt(F Handler) {
    return [Handler = std::move(Handler)](TDataSet& DataSet) mutable { Handler(dynamic_cast<D&>(DataSet)); };
  }
  template <class F>
  static std::function<void(TDataSet&)> Wrap(F Handler) {
    if constexpr (std::is_invocable_v<F&, TDataSet&>)
      return std::function<void(TDataSet&)>(std::move(Handler));
    else
      return Adapt<TCustomADODataSet>(std::move(Handler));
  }
  std::function<void(TDataSet&)> FHandler;
};

// What happens to a dataset, as data sources and links are told.
enum TDataEvent {
  deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange, deUpdateRecord,
  deUpdateState, deCheckBrowseMode, deFocusControl
};

enum TFilterOption { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using TFilterOptions = int;

// The dataset base: state, fields (data fields from the rows and the
// calculated and lookup fields the dataset keeps), a row store read whole at
// open (so RecordCount, Locate, Lookup, Filter and Sort work on what was
// read), navigation, editing with the writes left to the descendant, and the
// data sources that tell controls what changed.
//
// In record mode (SetRecordMode in the descendant's constructor) there is no
// row store: the descendant keeps its records, tells their count and reads
// and writes each value on demand, so values that change under the dataset
// show at once. The view (filter and sort), navigation, Locate, Lookup and
// the data sources stay the base's.
class TDataSet : public TFreeNotifier {
 public:
  friend class TField;
  explicit TDataSet(const QString& Name = QString());
  virtual ~TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  const QString& Name() const { return FName; }

  TDataSetState State() const { return FState; }
  bool Active() const { return FState != dsInactive; }
  void SetActive(bool Value);
  void Open();
  void Close();

  // Navigation over the rows that pass the filter, in the sort order.
  void First();
  void Last();
  void Next();
  void Prior();
  void MoveBy(int Distance);
  bool Eof() const;
  bool Bof() const;
  bool IsEmpty() const { return RecordCount() == 0; }
  int RecordCount() const;
  int RecNo() const;  // from 1; 0 when there is no current row
  void SetRecNo(int Value);
  // The current row as text that SetBookmark finds again whatever the filter
  // and sort; empty without a current row. A row not in view raises.
  QString Bookmark() const;
  void SetBookmark(const QString& Value);
  // Whether edits can be written: open, not locked read-only, and the
  // descendant can write rows.
  bool CanModify() const;

  // Data fields first, in the order the rows give them, then the calculated
  // and lookup fields. A closed dataset has only the latter.
  int FieldCount() const { return int(FFields.size() + FVirtualFields.size()); }
  int DataFieldCount() const { return int(FFields.size()); }
  TField& Fields(int Index) const;
  TField* FindField(const QString& Name) const;
  TField& FieldByName(const QString& Name) const;  // raises when absent
  QStringList FieldNames() const;
  // The columns of the last open.
  const std::vector<TFieldDef>& FieldDefs() const { return FFieldDefs; }
  const TFieldDef* FindFieldDef(const QString& Name) const;

  // A calculated or lookup field of the dataset, kept across opens; only on a
  // closed dataset, and only under a name no field has.
  TField& CreateField(const QString& Name, TFieldType Type, int Size, data::TFieldKind Kind);
  // Frees a calculated or lookup field (closed dataset only).
  void RemoveField(TField* Field);
  // Datasets whose life ends with this one (lookup datasets of its fields).
  void AdoptDataSet(std::unique_ptr<TDataSet> DataSet);
  int OwnedDataSetCount() const { return int(FOwnedDataSets.size()); }

  // Moves to the first row whose KeyFields (";"-separated) equal Values.
  bool Locate(const QString& KeyFields, const QVariantList& Values, TLocateOptions Options = 0);
  bool Locate(const QString& KeyField, const QVariant& Value, TLocateOptions Options = 0);
  // The value of ResultField (";"-separated: a list) in the first row whose
  // KeyFields equal Values, without moving; null when none matches.
  QVariant Lookup(const QString& KeyFields, const QVariantList& Values, const QString& ResultFields) const;

  // A filter condition: fields, numbers (whole numbers stay 64-bit), quoted
  // texts, NULL, TRUE and FALSE; arithmetic (+ - * / %, unary minus);
  // comparisons (=, <>, <, >, <=, >=, LIKE, IS [NOT] NULL); NOT, AND, OR and
  // parentheses. NULL works as in SQL: a comparison with it is unknown and
  // an unknown condition drops the row. Texts compare with their case unless
  // foCaseInsensitive; a text ending in "*" compared by = or <> is a prefix
  // unless foNoPartialCompare. The text is kept, and compiled, also on a
  // closed dataset.
  const QString& Filter() const { return FFilter; }
  void SetFilter(const QString& Value);
  bool Filtered() const { return FFiltered; }
  void SetFiltered(bool Value);
  TFilterOptions FilterOptions() const { return FFilterOptions; }
  void SetFilterOptions(TFilterOptions Value);
  // "Field [ASC|DESC], ..."; empty for the order the rows came in.
  const QString& Sort() const { return FSort; }
  void SetSort(const QString& Value);

  void Edit();
  void Append();
  void Insert() { Append(); }
  void Post();
  void Cancel();
  void Delete();
  // Reads the rows again; the cursor goes to the first row.
  void Requery();
  // Reads the rows again and stays on the same row number where there is one.
  void Refresh();

  TCursorType CursorType() const { return FCursorType; }
  void SetCursorType(TCursorType Value) { FCursorType = Value; }
  TLockType LockType() const { return FLockType; }
  void SetLockType(TLockType Value) { FLockType = Value; }

  // Controls are told nothing between DisableControls and the matching
  // EnableControls, which then tells them the dataset changed.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount > 0; }

  TDataSetNotifyEvent BeforeOpen;
  TDataSetNotifyEvent AfterOpen;
  TDataSetNotifyEvent BeforeClose;
  // May raise EAbort to refuse the post silently.
  TDataSetNotifyEvent BeforePost;
  TDataSetNotifyEvent AfterPost;
  TDataSetNotifyEvent AfterScroll;
  // A new record's defaults, after Append put the dataset into insert state.
  TDataSetNotifyEvent OnNewRecord;
  // Computes the calculated fields of a row: the fields read that row, and
  // only calculated and lookup fields may be written. Called when a row is
  // first read after open or after a change.
  TDataSetNotifyEvent OnCalcFields;

  // The stored value of field Index in row RecNo of the view (from 1), read
  // without moving the cursor (grids paint every visible row this way); a
  // null QVariant outside the view. The edit buffer is not consulted.
  QVariant RowValue(int RecNo, int Index) const;

  // For fields.
  QVariant CurrentValue(int Index) const;
  void SetCurrentValue(int Index, const QVariant& Value);
  // For data sources.
  void AddDataSource(TDataSource* Source);
  void RemoveDataSource(TDataSource* Source);

 protected:
  // --- What descendants provide. InternalOpen gives the columns through
  // SetFieldDefs and the rows through AddRow.
  virtual void InternalOpen() = 0;
  virtual void InternalClose() {}
  // Whether rows can be written at all.
  virtual bool InternalCanEdit() const { return false; }
  // Writes a row: Values holds the data fields (with Modified marking what
  // changed; Original the row before editing, empty for an insert) and
  // comes back as stored.
  virtual void InternalPost(bool Inserting, const QList<QVariant>& Original, QList<QVariant>& Values,
                            const QList<bool>& Modified);
  virtual void InternalDelete(const QList<QVariant>& Values);
  // A new record's own defaults (a detail's link fields); then OnNewRecord.
  virtual void DoOnNewRecord() {}
  void SetFieldDefs(const std::vector<TFieldDef>& Defs);
  void AddRow(QList<QVariant> Values);
  // Drops fields and rows without events (the store went away).
  void ForgetData();
  void DataEvent(TDataEvent Event, intptr_t Info = 0);
  void CheckActive() const;
  [[noreturn]] void ReadOnlyError() const;

  // --- Record mode. InternalOpen adds the data fields through AddDataField
  // and keeps its records; every value is read and written through the
  // members below by record index (0 .. InternalRecordCount() - 1).
  void SetRecordMode(bool Value) { FRecordMode = Value; }
  bool RecordMode() const { return FRecordMode; }
  // A data field of the descendant's class (record mode, while opening).
  TField& AddDataField(std::unique_ptr<TField> Field);
  virtual int InternalRecordCount() const { return 0; }
  virtual QVariant InternalGetValue(int Record, int Field) const { return (void)Record, (void)Field, QVariant(); }
  // True when the value was written.
  virtual bool InternalSetValue(int Record, int Field, const QVariant& Value) {
    return (void)Record, (void)Field, (void)Value, false;
  }
  // The bookmark of a record, and the record of a bookmark (-1: none).
  virtual QString InternalRecordBookmark(int Record) const { return QString::number(Record); }
  virtual int InternalBookmarkRecord(const QString& Bookmark) const;
  virtual void InternalEditRecord(int Record) { (void)Record; }
  // Refresh: the descendant reads its records again.
  virtual void InternalRefresh() {}
  // A record soon to be read: where its values live in objects of their
  // own, the descendant may bring them into the cache.
  virtual void InternalPrefetch(int Record) const { (void)Record; }
  virtual void InternalPostRecord(int Record) { (void)Record; }
  virtual void InternalCancelRecord(int Record) { (void)Record; }
  // Appending and deleting; read-only here.
  virtual void InternalAppendRecord() { ReadOnlyError(); }
  virtual void InternalDeleteRecord(int Record) { (void)Record, ReadOnlyError(); }
  // The record under the cursor; -1 without one.
  int CurrentRecord() const;
  // A record's stored value, read without moving.
  QVariant RecordValue(int Record, int Index) const { return StoredValue(Record, Index); }
  // The record whose values fields read now: the one being read for the
  // view, a filter or a grid while that happens (its calculated fields see
  // its values), else the current record.
  int ValueRecord() const { return FValueRecord >= 0 ? FValueRecord : CurrentRecord(); }
  // After the descendant changed its records: the view is built again and
  // the cursor goes to Current (a record index after the change; -1 keeps
  // the cursor's position, within the new count).
  void RecordsChanged(int Current);
  // Drops every calculated and lookup field (while opening or closed).
  void ClearVirtualFields();

 private:
  struct TRow {
    QList<QVariant> Values;
    bool Deleted = false;  // kept so that view indexes keep their meaning
    bool CalcValid = false;
  };
  void CheckBrowseRow() const;
  void SetState(TDataSetState Value);
  void Reload();
  void BindVirtualFields();
  void EnsureCalculated(TRow& Row) const;
  void CheckNotCalculating() const;
  void Scrolled(int OldCursor);
  void RebuildView();
  bool RecordPasses(int Record) const;
  // The stored value of a record (a row of the store, or a record of the
  // descendant in record mode).
  QVariant StoredValue(int Record, int Index) const;
  int StoredCount() const;
  int ViewPosition(int Record) const;
  int CurrentRowIndex() const;
  int FindRow(const QList<int>& Columns, const QVariantList& Values, TLocateOptions Options) const;

  QString FName;
  TDataSetState FState = dsInactive;
  std::vector<std::unique_ptr<TField>> FFields;         // data fields of the last open
  std::vector<std::unique_ptr<TField>> FVirtualFields;  // calculated and lookup
  std::vector<TFieldDef> FFieldDefs;
  std::vector<std::unique_ptr<TDataSet>> FOwnedDataSets;
  mutable std::vector<TRow> FRows;  // every row read; calculated values filled on demand
  QList<int> FView;                 // indexes into FRows: filtered and sorted
  int FCursor = -1;                 // index into FView
  bool FEofHit = false;
  bool FBofHit = false;
  mutable TRow FBuffer;             // the row being edited or inserted
  QList<bool> FModified;
  int FCursorBeforeInsert = -1;
  mutable TRow* FCalcRow = nullptr;  // the row whose fields are being computed
  mutable TDataSetState FStateBeforeCalc = dsInactive;
  QString FFilter;
  bool FFiltered = false;
  TFilterOptions FFilterOptions = 0;
  QString FSort;
  TCursorType FCursorType = ctKeyset;
  TLockType FLockType = ltOptimistic;
  std::shared_ptr<TDataSetFilterNode> FFilterTree;
  std::vector<TDataSource*> FDataSources;
  int FDisableCount = 0;
  bool FChangedWhileDisabled = false;
  TDataSetState FStateAtDisable = dsInactive;
  bool FRecordMode = false;
  mutable int FValueRecord = -1;
};

// Tells the controls of one data source what their dataset does.
class TDataLink {
 public:
  TDataLink() = default;
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* Value);
  TDataSet* DataSet() const;
  bool Active() const;
  bool Editing() const;
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  // Puts the dataset into edit state when the link and the source allow it.
  bool Edit();

 protected:
  virtual void ActiveChanged() {}
  virtual void EditingChanged() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int Distance) { (void)Distance; DataSetChanged(); }
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField* Field) { (void)Field; }
  // Before a post: a control writes what the user typed into its field.
  virtual void UpdateData() {}
  // A field wants the focus: a link whose control shows Field focuses it
  // and clears Field, so no later link does the same.
  virtual void FocusControl(TField*& Field) { (void)Field; }

 private:
  friend class TDataSource;
  void DataEvent(TDataEvent Event, intptr_t Info, bool ActiveWas, bool EditingWas);
  TDataSource* FDataSource = nullptr;
  bool FReadOnly = false;
};

// Points controls (through their links) at a dataset and tells them its
// events.
class TDataSource {
 public:
  explicit TDataSource(TDataSet* ADataSet = nullptr);
  ~TDataSource();
  TDataSource(const TDataSource&) = delete;
  TDataSource& operator=(const TDataSource&) = delete;

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* Value);
  // A disabled source tells its links the dataset is inactive.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool AutoEdit() const { return FAutoEdit; }
  void SetAutoEdit(bool Value) { FAutoEdit = Value; }
  TDataSetState State() const { return FState; }
  void Edit();
  int LinkCount() const { return int(FLinks.size()); }

  // Sender, then the field that changed (nil for a whole row or more).
  std::function<void(TDataSource& Sender, TField* Field)> OnDataChange;
  std::function<void(TDataSource& Sender)> OnStateChange;
  std::function<void(TDataSource& Sender)> OnUpdateData;

 private:
  friend class TDataSet;
  friend class TDataLink;
  void DataEvent(TDataEvent Event, intptr_t Info);
  void UpdateState();
  TDataSet* FDataSet = nullptr;
  bool FEnabled = true;
  bool FAutoEdit = true;
  TDataSetState FState = dsInactive;
  std::vector<TDataLink*> FLinks;
};

class TCustomADODataSet : public TDataSet {
 public:
  explicit TCustomADODataSet(const QString& Name = QString());
  ~TCustomADODataSet() override;

  TADOConnection* Connection() const { return FConnection; }
  void SetConnection(TADOConnection* Value);

  // At most this many rows are read (0: all).
  int MaxRecords() const { return FMaxRecords; }
  void SetMaxRecords(int Value) { FMaxRecords = Value < 0 ? 0 : Value; }
  // Kept for the settings that name them. The rows are read whole at open
  // into the dataset (Qt's drivers hand over complete results), so every row
  // is cached on the client whatever these say.
  int CacheSize() const { return FCacheSize; }
  void SetCacheSize(int Value) { FCacheSize = Value < 1 ? 1 : Value; }
  bool ClientCursor() const { return FClientCursor; }
  void SetClientCursor(bool Value) { FClientCursor = Value; }

  // For the connection.
  void ConnectionDestroyed();

  // Set, a PostgreSQL session reads the rows of its text (WaitingText),
  // the parameters sent as values beside it, through the waiting path: OnWait is called
  // about every 50 ms meanwhile (the caller's window handles its events),
  // and the statement is stopped once the connection's CommandTimeout has
  // passed (cancelled; its session closed when it outlives the cancel), so
  // a text from a file or a description neither holds nor hangs the
  // program. Unset, the rows come through Qt's driver as they always did.
  std::function<void()> OnWait;

 protected:
  // The SELECT to open; binds its parameters to Query.
  virtual QString SelectText() = 0;
  // The text OnWait's path may read; empty leaves the rows to Qt's driver.
  virtual QString WaitingText() { return QString(); }
  // The parameters WaitingText's names are bound from (nil: none); they go
  // to the server as values beside the text, never into it.
  virtual const TParameters* WaitingParameters() { return nullptr; }
  virtual void BindParameters(QSqlQuery& Query, const QString& SQL, QString& Prepared);
  // The table edits are written to; empty for a read-only dataset.
  virtual QString UpdateTableName() const { return QString(); }
  TADOConnection& RequireConnection();
  void RunStatement(QSqlQuery& Query, const QString& SQL, const TParameters* Parameters);
  // The same for a list read once, row by row: on PostgreSQL a statement
  // whose parameters are all integers goes with them written in and is not
  // kept. Qt's driver runs a kept statement as an SQL EXECUTE, which the
  // server answers by storing the whole result first (on disk beyond its
  // working memory), where a plain statement streams its rows.
  void RunReadOnce(QSqlQuery& Query, const QString& SQL, const TParameters* Parameters);

  void InternalOpen() override;
  bool InternalCanEdit() const override { return !UpdateTableName().isEmpty(); }
  void InternalPost(bool Inserting, const QList<QVariant>& Original, QList<QVariant>& Values,
                    const QList<bool>& Modified) override;
  void InternalDelete(const QList<QVariant>& Values) override;

 private:
  QList<int> KeyColumns();
  QString WhereForRow(const QList<QVariant>& Row, const QList<int>& Keys, QList<QVariant>& Binds) const;
  QString QuotedName(const QString& Name) const;
  void RefreshRowFrom(QSqlQuery& Query, QList<QVariant>& Row);
  void OpenWaiting(TADOConnection& Connection, const QString& Text, const TParameters* Parameters);

  TADOConnection* FConnection = nullptr;
  QString FKeyTable;  // the table whose key columns are cached
  QList<int> FKeyCache;
  int FMaxRecords = 0;
  int FCacheSize = 1;
  bool FClientCursor = true;
};

class TADOQuery : public TCustomADODataSet {
 public:
  explicit TADOQuery(const QString& Name = QString()) : TCustomADODataSet(Name) {}

  // The SQL text; lines are joined with "\r\n".
  QString SQLText() const { return FSQL.join(QStringLiteral("\r\n")); }
  const QStringList& SQLLines() const { return FSQL; }
  void SetSQL(const QString& Text);
  void AddSQL(const QString& Line);
  void ClearSQL();

  // With parameter checking on, the parameter list follows the ":Name"
  // parameters of the text.
  bool ParamCheck() const { return FParamCheck; }
  void SetParamCheck(bool Value) { FParamCheck = Value; }
  TParameters& Parameters() { return FParameters; }
  bool Prepared() const { return FPrepared; }
  void SetPrepared(bool Value) { FPrepared = Value; }

  // Runs a statement that returns no rows; the rows it touched.
  int ExecSQL();
  int RowsAffected() const { return FRowsAffected; }

 protected:
  QString SelectText() override { return SQLText(); }
  QString WaitingText() override { return SQLText(); }
  const TParameters* WaitingParameters() override { return &FParameters; }
  void BindParameters(QSqlQuery& Query, const QString& SQL, QString& Prepared) override;

 private:
  void SQLChanged();
  QStringList FSQL;
  bool FParamCheck = true;
  bool FPrepared = false;
  TParameters FParameters;
  int FRowsAffected = 0;
};

class TADOTable : public TCustomADODataSet {
 public:
  explicit TADOTable(const QString& Name = QString()) : TCustomADODataSet(Name) {}
  const QString& TableName() const { return FTableName; }
  void SetTableName(const QString& Value) { FTableName = Value; }
  // The command text of a table is its name.
  const QString& CommandText() const { return FTableName; }
  void SetCommandText(const QString& Value) { FTableName = Value; }

 protected:
  QString SelectText() override;
  QString WaitingText() override { return SelectText(); }
  QString UpdateTableName() const override { return FTableName; }

 private:
  QString FTableName;
};

}  // namespace tavex
