#pragma once
// Datasets in the ADO form: TADOQuery (SQL text with named parameters) and
// TADOTable (one table, editable), with their fields. Opening reads the whole
// result into the dataset (a static client cursor), so RecordCount, Locate,
// Filter and Sort work on what was read; edits are written at Post.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/data/errors.h"
#include "platform/system/datetime.h"

class QIODevice;
class QSqlQuery;

namespace tavex {

class TADOConnection;
class TCustomADODataSet;
class TVariant;
struct TDataSetFilterNode;  // a parsed filter condition

enum TFieldType {
  ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD, ftDate,
  ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic, ftFmtMemo,
  ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString, ftLargeint, ftADT,
  ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant, ftInterface, ftIDispatch, ftGuid,
  ftTimeStamp, ftFMTBcd, ftFixedWideChar, ftWideMemo
};

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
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

class TField : public TFreeNotifier {
 public:
  TField(TCustomADODataSet& DataSet, int Index, const QString& Name, TFieldType Type, int Size);
  ~TField() { SendFreeNotification(); }

  const QString& FieldName() const { return FFieldName; }
  TFieldType DataType() const { return FDataType; }
  int Index() const { return FIndex; }
  int Size() const { return FSize; }
  bool IsBlob() const;
  TCustomADODataSet& DataSet() const { return FDataSet; }
  // The caption shown for the field: its display label, else its name.
  QString DisplayName() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
  const QString& DisplayLabel() const { return FDisplayLabel; }
  void SetDisplayLabel(const QString& Value) { FDisplayLabel = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool Required() const { return FRequired; }
  void SetRequired(bool Value) { FRequired = Value; }

  // The value of the current row (of the edit buffer while editing); a null
  // QVariant for NULL.
  QVariant Value() const;
  bool IsNull() const;
  QString AsString() const { return VariantAsString(Value()); }
  int32_t AsInteger() const { return VariantAsInteger(Value()); }
  int64_t AsLargeInt() const { return VariantAsLargeInt(Value()); }
  double AsFloat() const { return VariantAsFloat(Value()); }
  bool AsBoolean() const { return VariantAsBoolean(Value()); }
  TDateTime AsDateTime() const { return VariantAsDateTime(Value()); }
  QByteArray AsBytes() const;
  TVariant AsVariant() const;

  // Writes need the dataset in edit or insert state.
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
  TCustomADODataSet& FDataSet;
  int FIndex;
  QString FFieldName;
  TFieldType FDataType;
  int FSize;
  QString FDisplayLabel;
  bool FVisible = true;
  bool FReadOnly = false;
  bool FRequired = false;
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
  void SetSize(int Value) { FSize = Value; }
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

class TCustomADODataSet : public TFreeNotifier {
 public:
  explicit TCustomADODataSet(const QString& Name = QString());
  virtual ~TCustomADODataSet();
  TCustomADODataSet(const TCustomADODataSet&) = delete;
  TCustomADODataSet& operator=(const TCustomADODataSet&) = delete;

  const QString& Name() const { return FName; }
  TADOConnection* Connection() const { return FConnection; }
  void SetConnection(TADOConnection* Value);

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
  // Whether edits can be written: an open dataset over a table, not read-only.
  bool CanModify() const;

  int FieldCount() const { return int(FFields.size()); }
  TField& Fields(int Index) const;
  TField* FindField(const QString& Name) const;
  TField& FieldByName(const QString& Name) const;  // raises when absent
  QStringList FieldNames() const;

  // Moves to the first row whose KeyFields (";"-separated) equal Values.
  bool Locate(const QString& KeyFields, const QVariantList& Values, TLocateOptions Options = 0);
  bool Locate(const QString& KeyField, const QVariant& Value, TLocateOptions Options = 0);

  // A simple filter: comparisons (=, <>, <, >, <=, >=, LIKE) of a field with a
  // number, a quoted text or NULL, joined by AND and OR, with parentheses.
  const QString& Filter() const { return FFilter; }
  void SetFilter(const QString& Value);
  bool Filtered() const { return FFiltered; }
  void SetFiltered(bool Value);
  // "Field [ASC|DESC], ..."; empty for the order the server gave.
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

  TCursorType CursorType() const { return FCursorType; }
  void SetCursorType(TCursorType Value) { FCursorType = Value; }
  TLockType LockType() const { return FLockType; }
  void SetLockType(TLockType Value) { FLockType = Value; }

  std::function<void(TCustomADODataSet& DataSet)> BeforeOpen;
  std::function<void(TCustomADODataSet& DataSet)> AfterOpen;
  std::function<void(TCustomADODataSet& DataSet)> BeforeClose;
  // May raise EAbort to refuse the post silently.
  std::function<void(TCustomADODataSet& DataSet)> BeforePost;
  std::function<void(TCustomADODataSet& DataSet)> AfterPost;

  // The stored value of field Index in row RecNo of the view (from 1), read
  // without moving the cursor (grids paint every visible row this way); a
  // null QVariant outside the view. The edit buffer is not consulted.
  QVariant RowValue(int RecNo, int Index) const;

  // For fields.
  QVariant CurrentValue(int Index) const;
  void SetCurrentValue(int Index, const QVariant& Value);
  // For the connection.
  void ConnectionDestroyed();

 protected:
  // The SELECT to open; binds its parameters to Query.
  virtual QString SelectText() = 0;
  virtual void BindParameters(QSqlQuery& Query, const QString& SQL, QString& Prepared);
  // The table edits are written to; empty for a read-only dataset.
  virtual QString UpdateTableName() const { return QString(); }
  TADOConnection& RequireConnection();
  void RunStatement(QSqlQuery& Query, const QString& SQL, const TParameters* Parameters);

 private:
  struct TRow {
    QList<QVariant> Values;
    bool Deleted = false;  // kept so that view indexes keep their meaning
  };
  void CheckActive() const;
  void CheckBrowseRow() const;
  void Fetch(QSqlQuery& Query);
  void RebuildView();
  bool RowPasses(const TRow& Row) const;
  QList<int> KeyColumns();
  QString WhereForRow(const TRow& Row, const QList<int>& Keys, QList<QVariant>& Binds) const;
  QString QuotedName(const QString& Name) const;
  void PostInsert(const QString& Table);
  void PostEdit(const QString& Table);
  void RefreshRowFrom(QSqlQuery& Query, TRow& Row);
  int CurrentRowIndex() const;

  QString FName;
  TADOConnection* FConnection = nullptr;
  TDataSetState FState = dsInactive;
  std::vector<std::unique_ptr<TField>> FFields;
  std::vector<TRow> FRows;     // every row read
  QList<int> FView;            // indexes into FRows: filtered and sorted
  int FCursor = -1;            // index into FView
  bool FEofHit = false;
  bool FBofHit = false;
  TRow FBuffer;                // the row being edited or inserted
  QList<bool> FModified;
  int FCursorBeforeInsert = -1;
  QString FFilter;
  bool FFiltered = false;
  QString FSort;
  QString FKeyTable;           // the table whose key columns are cached
  QList<int> FKeyCache;
  TCursorType FCursorType = ctKeyset;
  TLockType FLockType = ltOptimistic;
  std::shared_ptr<TDataSetFilterNode> FFilterTree;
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
  QString UpdateTableName() const override { return FTableName; }

 private:
  QString FTableName;
};

}  // namespace tavex
