#include "platform/data/dataset.h"

#include <QDateTime>
#include <QIODevice>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "platform/automation/variant.h"
#include "platform/data/connection.h"
#include "platform/data/sql_names.h"
#include "platform/data/sql_scan.h"
#include "platform/system/exception.h"

namespace tavex {
namespace {

bool IsIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool IsIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

TFieldType FieldTypeOf(const QSqlField& f) {
  switch (f.metaType().id()) {
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar:
      return ftSmallint;
    case QMetaType::Int: case QMetaType::UInt:
      return ftInteger;
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::ULong:
      return ftLargeint;
    case QMetaType::Bool:
      return ftBoolean;
    case QMetaType::Double: case QMetaType::Float:
      return ftFloat;
    case QMetaType::QDate:
      return ftDate;
    case QMetaType::QTime:
      return ftTime;
    case QMetaType::QDateTime:
      return ftDateTime;
    case QMetaType::QByteArray:
      return ftBlob;
    case QMetaType::QUuid:
      return ftGuid;
    case QMetaType::QString:
      return f.length() > 0 && f.length() < 8000 ? ftWideString : ftWideMemo;
    default:
      return ftUnknown;
  }
}

QMetaType MetaTypeOf(TFieldType t) {
  switch (t) {
    case ftSmallint: case ftWord: case ftInteger: case ftAutoInc: return QMetaType(QMetaType::Int);
    case ftLargeint: return QMetaType(QMetaType::LongLong);
    case ftBoolean: return QMetaType(QMetaType::Bool);
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: return QMetaType(QMetaType::Double);
    case ftDate: return QMetaType(QMetaType::QDate);
    case ftTime: return QMetaType(QMetaType::QTime);
    case ftDateTime: case ftTimeStamp: return QMetaType(QMetaType::QDateTime);
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftTypedBinary: case ftOraBlob:
      return QMetaType(QMetaType::QByteArray);
    default: return QMetaType(QMetaType::QString);
  }
}

bool IsNumericVariant(const QVariant& v) {
  switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Bool: case QMetaType::Long: case QMetaType::ULong:
      return true;
    default:
      return false;
  }
}

bool IsDateVariant(const QVariant& v) {
  const int id = v.metaType().id();
  return id == QMetaType::QDateTime || id == QMetaType::QDate;
}

// Orders two non-null values: numbers as numbers, dates as dates, else texts.
int CompareValues(const QVariant& a, const QVariant& b, bool caseInsensitive) {
  if (IsNumericVariant(a) && IsNumericVariant(b)) {
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  if (IsDateVariant(a) || IsDateVariant(b)) {
    try {
      const double x = VariantAsDateTime(a), y = VariantAsDateTime(b);
      return x < y ? -1 : x > y ? 1 : 0;
    } catch (const EDatabaseError&) {
    }
  }
  if (IsNumericVariant(a) != IsNumericVariant(b)) {
    bool okA = false, okB = false;
    const double x = VariantAsString(a).toDouble(&okA), y = VariantAsString(b).toDouble(&okB);
    if (okA && okB) return x < y ? -1 : x > y ? 1 : 0;
  }
  return QString::compare(VariantAsString(a), VariantAsString(b),
                          caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

QRegularExpression LikePattern(const QString& pattern) {
  QString rx = QStringLiteral("^");
  for (QChar c : pattern) {
    if (c == QLatin1Char('%') || c == QLatin1Char('*'))
      rx += QLatin1String(".*");
    else if (c == QLatin1Char('_') || c == QLatin1Char('?'))
      rx += QLatin1Char('.');
    else
      rx += QRegularExpression::escape(QString(c));
  }
  rx += QLatin1Char('$');
  return QRegularExpression(rx, QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

}  // namespace

// ---------------------------------------------------------------- filter

struct TDataSetFilterNode {
  enum TKind { And, Or, Compare } Kind = Compare;
  std::shared_ptr<TDataSetFilterNode> Left, Right;
  QString FieldName;
  mutable int FieldIndex = -1;
  QString Op;
  QVariant Value;  // null for NULL
};

namespace {

class TFilterParser {
 public:
  using TNode = std::shared_ptr<TDataSetFilterNode>;
  explicit TFilterParser(const QString& text) : FText(text) {}

  TNode Parse() {
    TNode node = ParseOr();
    SkipBlanks();
    if (FPos < FText.size()) Fail();
    return node;
  }

 private:
  [[noreturn]] void Fail() const {
    throw EDatabaseError(QStringLiteral("Неверное условие фильтра: %1").arg(FText));
  }
  void SkipBlanks() {
    while (FPos < FText.size() && FText[FPos].isSpace()) ++FPos;
  }
  bool Keyword(const char* word) {
    SkipBlanks();
    const QLatin1String w(word);
    if (FText.mid(FPos, w.size()).compare(w, Qt::CaseInsensitive) != 0) return false;
    const qsizetype after = FPos + w.size();
    if (after < FText.size() && IsIdentChar(FText[after])) return false;
    FPos = after;
    return true;
  }
  TNode Join(TDataSetFilterNode::TKind kind, TNode l, TNode r) {
    auto n = std::make_shared<TDataSetFilterNode>();
    n->Kind = kind;
    n->Left = std::move(l);
    n->Right = std::move(r);
    return n;
  }
  TNode ParseOr() {
    TNode n = ParseAnd();
    while (Keyword("OR")) n = Join(TDataSetFilterNode::Or, n, ParseAnd());
    return n;
  }
  TNode ParseAnd() {
    TNode n = ParseTerm();
    while (Keyword("AND")) n = Join(TDataSetFilterNode::And, n, ParseTerm());
    return n;
  }
  TNode ParseTerm() {
    SkipBlanks();
    if (FPos < FText.size() && FText[FPos] == QLatin1Char('(')) {
      // Parsing, evaluating and freeing the tree all recurse: its depth is
      // bounded so that no filter text can exhaust the stack.
      if (++FDepth > kMaxFilterDepth)
        throw EDatabaseError(QStringLiteral("Условие фильтра вложено глубже %1 уровней скобок").arg(kMaxFilterDepth));
      ++FPos;
      TNode n = ParseOr();
      SkipBlanks();
      if (FPos >= FText.size() || FText[FPos] != QLatin1Char(')')) Fail();
      ++FPos;
      --FDepth;
      return n;
    }
    if (++FConditions > kMaxFilterConditions)
      throw EDatabaseError(QStringLiteral("Условие фильтра содержит больше %1 сравнений").arg(kMaxFilterConditions));
    auto n = std::make_shared<TDataSetFilterNode>();
    n->FieldName = ParseName();
    SkipBlanks();
    if (Keyword("LIKE")) {
      n->Op = QStringLiteral("LIKE");
    } else {
      for (const char* op : {"<>", "<=", ">=", "=", "<", ">"}) {
        const QLatin1String o(op);
        if (FText.mid(FPos, o.size()) == o) {
          n->Op = o;
          FPos += o.size();
          break;
        }
      }
      if (n->Op.isEmpty()) Fail();
    }
    n->Value = ParseValue();
    return n;
  }
  QString ParseName() {
    SkipBlanks();
    if (FPos < FText.size() && FText[FPos] == QLatin1Char('[')) {
      const qsizetype end = FText.indexOf(QLatin1Char(']'), FPos);
      if (end < 0) Fail();
      const QString name = FText.mid(FPos + 1, end - FPos - 1);
      FPos = end + 1;
      return name;
    }
    const qsizetype start = FPos;
    while (FPos < FText.size() && IsIdentChar(FText[FPos])) ++FPos;
    if (FPos == start) Fail();
    return FText.mid(start, FPos - start);
  }
  QVariant ParseValue() {
    SkipBlanks();
    if (FPos >= FText.size()) Fail();
    const QChar c = FText[FPos];
    if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
      QString value;
      ++FPos;
      while (true) {
        if (FPos >= FText.size()) Fail();
        if (FText[FPos] == c) {
          if (c == QLatin1Char('\'') && FPos + 1 < FText.size() && FText[FPos + 1] == c) {
            value += c;
            FPos += 2;
            continue;
          }
          ++FPos;
          break;
        }
        value += FText[FPos++];
      }
      return value;
    }
    if (Keyword("NULL")) return QVariant();
    if (Keyword("TRUE")) return true;
    if (Keyword("FALSE")) return false;
    const qsizetype start = FPos;
    while (FPos < FText.size() && (FText[FPos].isDigit() || FText[FPos] == QLatin1Char('.') ||
                                   FText[FPos] == QLatin1Char('-') || FText[FPos] == QLatin1Char('+') ||
                                   FText[FPos] == QLatin1Char('e') || FText[FPos] == QLatin1Char('E')))
      ++FPos;
    bool ok = false;
    const double v = FText.mid(start, FPos - start).toDouble(&ok);
    if (!ok) Fail();
    return v;
  }

  static constexpr int kMaxFilterDepth = 64;
  // AND and OR chains grow the tree as deep as they are long.
  static constexpr int kMaxFilterConditions = 1000;
  QString FText;
  qsizetype FPos = 0;
  int FDepth = 0;
  int FConditions = 0;
};

}  // namespace

// ---------------------------------------------------------------- notices

void TFreeNotifier::AddFreeNotification(IFreeNotification* Sink) {
  if (Sink && std::find(FSinks.begin(), FSinks.end(), Sink) == FSinks.end()) FSinks.push_back(Sink);
}

void TFreeNotifier::RemoveFreeNotification(IFreeNotification* Sink) {
  FSinks.erase(std::remove(FSinks.begin(), FSinks.end(), Sink), FSinks.end());
}

void TFreeNotifier::SendFreeNotification() {
  // A subscriber may unsubscribe itself or others while it is told.
  while (!FSinks.empty()) {
    IFreeNotification* sink = FSinks.back();
    FSinks.pop_back();
    sink->FreeNotification(this);
  }
}

// ---------------------------------------------------------------- fields

TField::TField(TCustomADODataSet& DataSet, int Index, const QString& Name, TFieldType Type, int Size)
    : FDataSet(DataSet), FIndex(Index), FFieldName(Name), FDataType(Type), FSize(Size) {}

bool TField::IsBlob() const {
  return FDataType == ftBlob || FDataType == ftMemo || FDataType == ftGraphic || FDataType == ftWideMemo ||
         FDataType == ftBytes || FDataType == ftVarBytes;
}

QVariant TField::Value() const { return FDataSet.CurrentValue(FIndex); }
bool TField::IsNull() const { return Value().isNull(); }

QByteArray TField::AsBytes() const {
  const QVariant v = Value();
  if (v.isNull()) return QByteArray();
  if (v.metaType().id() == QMetaType::QByteArray) return v.toByteArray();
  return VariantAsString(v).toUtf8();
}

TVariant TField::AsVariant() const { return VariantFromQVariant(Value()); }
void TField::SetAsVariant(const TVariant& Value) { SetValue(VariantToQVariant(Value)); }

void TField::SetValue(const QVariant& Value) { FDataSet.SetCurrentValue(FIndex, Value); }
void TField::Clear() { FDataSet.SetCurrentValue(FIndex, QVariant(MetaTypeOf(FDataType))); }

void TField::SetAsDateTime(TDateTime Value) {
  if (FDataType == ftDate)
    SetValue(DateTimeToQDate(Value));
  else
    SetValue(DateTimeToQDateTime(Value));
}

void TField::LoadFromStream(QIODevice& Stream) {
  const QByteArray bytes = Stream.readAll();
  if (FDataType == ftMemo || FDataType == ftWideMemo || FDataType == ftWideString || FDataType == ftString)
    SetValue(QString::fromUtf8(bytes));
  else
    SetValue(bytes);
}

void TField::SaveToStream(QIODevice& Stream) const {
  const QByteArray bytes = AsBytes();
  if (Stream.write(bytes) != bytes.size())
    throw EDatabaseError(QStringLiteral("Не удалось записать значение поля %1 в поток").arg(FFieldName));
}

// ---------------------------------------------------------------- parameters

void TParameter::SetAsDateTime(TDateTime Value) {
  FDataType = ftDateTime;
  FValue = DateTimeToQDateTime(Value);
}

void TParameter::LoadFromStream(QIODevice& Stream, TFieldType Type) {
  FDataType = Type;
  FValue = Stream.readAll();
  FSize = int(FValue.toByteArray().size());
}

TParameter& TParameters::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EDatabaseError(QStringLiteral("Индекс параметра вне диапазона: %1").arg(Index));
  return *FItems[size_t(Index)];
}

TParameter* TParameters::FindParam(const QString& Name) const {
  for (const auto& p : FItems)
    if (p->Name().compare(Name, Qt::CaseInsensitive) == 0) return p.get();
  return nullptr;
}

TParameter& TParameters::ParamByName(const QString& Name) const {
  TParameter* p = FindParam(Name);
  if (!p) throw EDatabaseError(QStringLiteral("Параметр '%1' не найден").arg(Name));
  return *p;
}

TParameter& TParameters::CreateParameter(const QString& Name, TFieldType Type, TParameterDirection Direction,
                                         int Size, const QVariant& Value) {
  FItems.push_back(std::make_unique<TParameter>(Name, Type, Direction, Size, Value));
  return *FItems.back();
}

void TParameters::Rebuild(const QStringList& Names) {
  std::vector<std::unique_ptr<TParameter>> items;
  for (const QString& name : Names) {
    auto it = std::find_if(FItems.begin(), FItems.end(), [&](const std::unique_ptr<TParameter>& p) {
      return p && p->Name().compare(name, Qt::CaseInsensitive) == 0;
    });
    if (it != FItems.end())
      items.push_back(std::move(*it));
    else
      items.push_back(std::make_unique<TParameter>(name, ftUnknown, pdInput, 0, QVariant()));
  }
  FItems = std::move(items);
}

namespace {

// Replaces each ":Name" whose name Wanted accepts by "?" and lists the names
// in the order of their places.
QString PositionalParameters(const QString& sql, const std::function<bool(const QString&)>& wanted,
                             QStringList& order) {
  QString out;
  out.reserve(sql.size());
  qsizetype copied = 0;
  ScanSQLCode(sql, [&](qsizetype i) -> qsizetype {
    if (sql[i] != QLatin1Char(':')) return 0;
    if (i + 1 < sql.size() && (sql[i + 1] == QLatin1Char(':') || sql[i + 1] == QLatin1Char('='))) return 2;
    if (i > 0 && sql[i - 1] == QLatin1Char(':')) return 0;
    if (i + 1 >= sql.size() || !IsIdentStart(sql[i + 1])) return 0;
    qsizetype j = i + 1;
    while (j < sql.size() && IsIdentChar(sql[j])) ++j;
    const QString name = sql.mid(i + 1, j - i - 1);
    if (wanted(name)) {
      out += QStringView(sql).mid(copied, i - copied);
      out += QLatin1Char('?');
      copied = j;
      order << name;
    }
    return j - i;
  });
  out += QStringView(sql).mid(copied);
  return out;
}

}  // namespace

QStringList ParseSQLParameterNames(const QString& SQL) {
  QStringList order;
  PositionalParameters(SQL, [](const QString&) { return true; }, order);
  QStringList unique;
  for (const QString& n : order)
    if (!unique.contains(n, Qt::CaseInsensitive)) unique << n;
  return unique;
}

// ---------------------------------------------------------------- dataset

TCustomADODataSet::TCustomADODataSet(const QString& Name) : FName(Name) {}

TCustomADODataSet::~TCustomADODataSet() {
  SendFreeNotification();
  if (FConnection) FConnection->Detach(this);
}

void TCustomADODataSet::SetConnection(TADOConnection* Value) {
  if (Value == FConnection) return;
  Close();
  if (FConnection) FConnection->Detach(this);
  FConnection = Value;
  if (FConnection) FConnection->Attach(this);
}

void TCustomADODataSet::ConnectionDestroyed() {
  FFields.clear();
  FRows.clear();
  FView.clear();
  FState = dsInactive;
  FConnection = nullptr;
}

TADOConnection& TCustomADODataSet::RequireConnection() {
  if (!FConnection) throw EDatabaseError(QStringLiteral("%1: не задано соединение с базой данных").arg(FName));
  if (!FConnection->Connected()) FConnection->Open();
  return *FConnection;
}

void TCustomADODataSet::SetActive(bool Value) {
  if (Value)
    Open();
  else
    Close();
}

void TCustomADODataSet::BindParameters(QSqlQuery&, const QString& SQL, QString& Prepared) { Prepared = SQL; }

void TCustomADODataSet::RunStatement(QSqlQuery& Query, const QString& SQL, const TParameters* Parameters) {
  TADOConnection& connection = RequireConnection();
  QStringList order;
  const QString text = Parameters ? PositionalParameters(SQL, [&](const QString& n) { return Parameters->FindParam(n) != nullptr; }, order)
                                  : SQL;
  bool ok;
  if (order.isEmpty()) {
    ok = Query.exec(text);
  } else {
    ok = Query.prepare(text);
    if (ok) {
      for (const QString& name : order) {
        const TParameter& p = Parameters->ParamByName(name);
        Query.addBindValue(p.Value().isNull() && p.DataType() != ftUnknown ? QVariant(MetaTypeOf(p.DataType()))
                                                                            : p.Value());
      }
      ok = Query.exec();
    }
  }
  if (!ok) throw connection.StatementError(Query.lastError());
}

void TCustomADODataSet::Open() {
  if (Active()) return;
  if (BeforeOpen) BeforeOpen(*this);
  TADOConnection& connection = RequireConnection();
  QSqlQuery q(connection.Database());
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  const QString sql = SelectText();
  QString prepared;
  BindParameters(q, sql, prepared);
  if (!q.isActive()) RunStatement(q, sql, nullptr);
  if (!q.isSelect())
    throw EDatabaseError(QStringLiteral("%1: команда не возвращает набор данных").arg(FName));
  Fetch(q);
  FState = dsBrowse;
  RebuildView();
  First();
  if (AfterOpen) AfterOpen(*this);
}

void TCustomADODataSet::Fetch(QSqlQuery& Query) {
  const QSqlRecord record = Query.record();
  FFields.clear();
  for (int i = 0; i < record.count(); ++i) {
    const QSqlField f = record.field(i);
    FFields.push_back(std::make_unique<TField>(*this, i, f.name(), FieldTypeOf(f), int(f.length())));
  }
  FRows.clear();
  while (Query.next()) {
    TRow row;
    row.Values.reserve(record.count());
    for (int i = 0; i < record.count(); ++i) row.Values << Query.value(i);
    FRows.push_back(std::move(row));
  }
}

void TCustomADODataSet::Close() {
  if (!Active()) return;
  if (BeforeClose) BeforeClose(*this);
  FFields.clear();
  FRows.clear();
  FView.clear();
  FCursor = -1;
  FState = dsInactive;
}

void TCustomADODataSet::Requery() {
  CheckActive();
  if (FState != dsBrowse) Cancel();
  // Reopen without the open events: the text stays as it was opened.
  TADOConnection& connection = RequireConnection();
  QSqlQuery q(connection.Database());
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  const QString sql = SelectText();
  QString prepared;
  BindParameters(q, sql, prepared);
  if (!q.isActive()) RunStatement(q, sql, nullptr);
  Fetch(q);
  RebuildView();
  First();
}

void TCustomADODataSet::CheckActive() const {
  if (!Active()) throw EDatabaseError(QStringLiteral("%1: набор данных закрыт").arg(FName));
}

int TCustomADODataSet::RecordCount() const { return Active() ? int(FView.size()) : 0; }

int TCustomADODataSet::CurrentRowIndex() const {
  if (FCursor < 0 || FCursor >= FView.size()) return -1;
  return FView[FCursor];
}

void TCustomADODataSet::First() {
  CheckActive();
  if (FState != dsBrowse) Post();
  FCursor = FView.isEmpty() ? -1 : 0;
  FBofHit = true;
  FEofHit = FView.isEmpty();
}

void TCustomADODataSet::Last() {
  CheckActive();
  if (FState != dsBrowse) Post();
  FCursor = int(FView.size()) - 1;
  FBofHit = FView.isEmpty();
  FEofHit = true;
}

void TCustomADODataSet::MoveBy(int Distance) {
  CheckActive();
  if (FState != dsBrowse) Post();
  if (FView.isEmpty()) {
    FBofHit = FEofHit = true;
    return;
  }
  FBofHit = FEofHit = false;
  qsizetype target = qsizetype(FCursor) + Distance;
  if (target >= FView.size()) {
    target = FView.size() - 1;
    FEofHit = true;
  } else if (target < 0) {
    target = 0;
    FBofHit = true;
  }
  FCursor = int(target);
}

void TCustomADODataSet::Next() { MoveBy(1); }
void TCustomADODataSet::Prior() { MoveBy(-1); }
bool TCustomADODataSet::Eof() const { return !Active() || FEofHit || FView.isEmpty(); }
bool TCustomADODataSet::Bof() const { return !Active() || FBofHit || FView.isEmpty(); }

int TCustomADODataSet::RecNo() const {
  if (FState == dsInsert) return 0;
  return FCursor < 0 ? 0 : FCursor + 1;
}

void TCustomADODataSet::SetRecNo(int Value) {
  CheckActive();
  if (Value < 1 || Value > FView.size()) return;
  if (FState != dsBrowse) Post();
  FCursor = Value - 1;
  FBofHit = FEofHit = false;
}

QString TCustomADODataSet::Bookmark() const {
  const int row = FState == dsInsert ? -1 : CurrentRowIndex();
  return row < 0 ? QString() : QString::number(row);
}

void TCustomADODataSet::SetBookmark(const QString& Value) {
  CheckActive();
  bool ok = false;
  const int row = Value.toInt(&ok);
  const int at = ok ? int(FView.indexOf(row)) : -1;
  if (at < 0) throw EDatabaseError(QStringLiteral("%1: запись не найдена").arg(FName));
  if (FState != dsBrowse) Post();
  FCursor = at;
  FBofHit = FEofHit = false;
}

bool TCustomADODataSet::CanModify() const {
  return Active() && FLockType != ltReadOnly && !UpdateTableName().isEmpty();
}

TField& TCustomADODataSet::Fields(int Index) const {
  if (Index < 0 || Index >= FieldCount()) throw EDatabaseError(QStringLiteral("Индекс поля вне диапазона: %1").arg(Index));
  return *FFields[size_t(Index)];
}

TField* TCustomADODataSet::FindField(const QString& Name) const {
  for (const auto& f : FFields)
    if (f->FieldName().compare(Name, Qt::CaseInsensitive) == 0) return f.get();
  return nullptr;
}

TField& TCustomADODataSet::FieldByName(const QString& Name) const {
  TField* f = FindField(Name);
  if (!f) throw EDatabaseError(QStringLiteral("%1: поле '%2' не найдено").arg(FName, Name));
  return *f;
}

QStringList TCustomADODataSet::FieldNames() const {
  QStringList names;
  for (const auto& f : FFields) names << f->FieldName();
  return names;
}

QVariant TCustomADODataSet::RowValue(int RecNo, int Index) const {
  if (FState == dsInactive || RecNo < 1 || RecNo > FView.size()) return QVariant();
  return FRows[size_t(FView[RecNo - 1])].Values.value(Index);
}

QVariant TCustomADODataSet::CurrentValue(int Index) const {
  if (FState == dsEdit || FState == dsInsert) return FBuffer.Values.value(Index);
  const int row = CurrentRowIndex();
  if (row < 0) return QVariant();
  return FRows[size_t(row)].Values.value(Index);
}

void TCustomADODataSet::SetCurrentValue(int Index, const QVariant& Value) {
  if (FState != dsEdit && FState != dsInsert)
    throw EDatabaseError(QStringLiteral("%1: набор данных не в режиме редактирования или вставки").arg(FName));
  if (Index < 0 || Index >= FBuffer.Values.size()) return;
  FBuffer.Values[Index] = Value;
  FModified[Index] = true;
}

bool TCustomADODataSet::Locate(const QString& KeyField, const QVariant& Value, TLocateOptions Options) {
  return Locate(KeyField, QVariantList{Value}, Options);
}

bool TCustomADODataSet::Locate(const QString& KeyFields, const QVariantList& Values, TLocateOptions Options) {
  CheckActive();
  if (FState != dsBrowse) Post();
  const QStringList names = KeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  if (names.size() != Values.size())
    throw EDatabaseError(QStringLiteral("%1: число значений не равно числу ключевых полей").arg(FName));
  QList<int> columns;
  for (const QString& n : names) columns << FieldByName(n.trimmed()).Index();
  const bool noCase = Options & loCaseInsensitive;
  const bool partial = Options & loPartialKey;
  for (int v = 0; v < FView.size(); ++v) {
    const TRow& row = FRows[size_t(FView[v])];
    bool match = true;
    for (int k = 0; k < columns.size() && match; ++k) {
      const QVariant& have = row.Values[columns[k]];
      const QVariant& want = Values[k];
      if (have.isNull() || want.isNull()) {
        match = have.isNull() && want.isNull();
      } else if (partial && !IsNumericVariant(want)) {
        match = VariantAsString(have).startsWith(VariantAsString(want), noCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
      } else if (IsDateVariant(have) && IsNumericVariant(want)) {
        match = qFuzzyCompare(1 + VariantAsDateTime(have), 1 + want.toDouble());
      } else {
        match = CompareValues(have, want, noCase) == 0;
      }
    }
    if (match) {
      FCursor = v;
      FBofHit = FEofHit = false;
      return true;
    }
  }
  return false;
}

void TCustomADODataSet::SetFilter(const QString& Value) {
  FFilterTree = Value.trimmed().isEmpty() ? nullptr : TFilterParser(Value).Parse();
  FFilter = Value;
  if (Active() && FFiltered) {
    RebuildView();
    First();
  }
}

void TCustomADODataSet::SetFiltered(bool Value) {
  if (FFiltered == Value) return;
  FFiltered = Value;
  if (Active()) {
    if (FState != dsBrowse) Post();
    RebuildView();
    First();
  }
}

void TCustomADODataSet::SetSort(const QString& Value) {
  FSort = Value;
  if (Active()) {
    if (FState != dsBrowse) Post();
    RebuildView();
    First();
  }
}

bool TCustomADODataSet::RowPasses(const TRow& Row) const {
  if (!FFiltered || !FFilterTree) return true;
  std::function<bool(const TDataSetFilterNode&)> eval = [&](const TDataSetFilterNode& n) -> bool {
    if (n.Kind == TDataSetFilterNode::And) return eval(*n.Left) && eval(*n.Right);
    if (n.Kind == TDataSetFilterNode::Or) return eval(*n.Left) || eval(*n.Right);
    if (n.FieldIndex < 0) n.FieldIndex = FieldByName(n.FieldName).Index();
    const QVariant& have = Row.Values[n.FieldIndex];
    if (n.Value.isNull()) {
      if (n.Op == QLatin1String("=")) return have.isNull();
      if (n.Op == QLatin1String("<>")) return !have.isNull();
      return false;
    }
    if (have.isNull()) return false;
    if (n.Op == QLatin1String("LIKE")) return LikePattern(VariantAsString(n.Value)).match(VariantAsString(have)).hasMatch();
    const int c = CompareValues(have, n.Value, true);
    if (n.Op == QLatin1String("=")) return c == 0;
    if (n.Op == QLatin1String("<>")) return c != 0;
    if (n.Op == QLatin1String("<")) return c < 0;
    if (n.Op == QLatin1String(">")) return c > 0;
    if (n.Op == QLatin1String("<=")) return c <= 0;
    return c >= 0;
  };
  return eval(*FFilterTree);
}

void TCustomADODataSet::RebuildView() {
  if (FFilterTree) {
    // Field positions may differ from the last open.
    std::function<void(const TDataSetFilterNode&)> reset = [&](const TDataSetFilterNode& n) {
      n.FieldIndex = -1;
      if (n.Left) reset(*n.Left);
      if (n.Right) reset(*n.Right);
    };
    reset(*FFilterTree);
  }
  FView.clear();
  for (int i = 0; i < int(FRows.size()); ++i)
    if (!FRows[size_t(i)].Deleted && RowPasses(FRows[size_t(i)])) FView << i;
  if (!FSort.trimmed().isEmpty()) {
    QList<QPair<int, bool>> keys;  // column, descending
    for (QString part : FSort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      part = part.trimmed();
      bool desc = false;
      if (part.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
        desc = true;
        part.chop(5);
      } else if (part.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) {
        part.chop(4);
      }
      part = part.trimmed();
      if (part.startsWith(QLatin1Char('[')) && part.endsWith(QLatin1Char(']'))) part = part.mid(1, part.size() - 2);
      keys << qMakePair(FieldByName(part).Index(), desc);
    }
    std::stable_sort(FView.begin(), FView.end(), [&](int a, int b) {
      for (const auto& k : keys) {
        const QVariant& x = FRows[size_t(a)].Values[k.first];
        const QVariant& y = FRows[size_t(b)].Values[k.first];
        int c = x.isNull() ? (y.isNull() ? 0 : -1) : y.isNull() ? 1 : CompareValues(x, y, true);
        if (k.second) c = -c;
        if (c != 0) return c < 0;
      }
      return false;
    });
  }
}

// ---------------------------------------------------------------- editing

void TCustomADODataSet::Edit() {
  CheckActive();
  if (FState == dsEdit || FState == dsInsert) return;
  if (UpdateTableName().isEmpty())
    throw EDatabaseError(QStringLiteral("%1: набор данных только для чтения").arg(FName));
  if (FView.isEmpty()) {
    Append();
    return;
  }
  FBuffer = FRows[size_t(CurrentRowIndex())];
  FModified = QList<bool>(FFields.size(), false);
  FState = dsEdit;
}

void TCustomADODataSet::Append() {
  CheckActive();
  if (FState != dsBrowse) Post();
  if (UpdateTableName().isEmpty())
    throw EDatabaseError(QStringLiteral("%1: набор данных только для чтения").arg(FName));
  FBuffer.Values.clear();
  for (const auto& f : FFields) FBuffer.Values << QVariant(MetaTypeOf(f->DataType()));
  FModified = QList<bool>(FFields.size(), false);
  FCursorBeforeInsert = FCursor;
  FState = dsInsert;
}

void TCustomADODataSet::Cancel() {
  if (FState == dsInsert) FCursor = FCursorBeforeInsert;
  if (FState == dsEdit || FState == dsInsert) FState = dsBrowse;
  FBuffer = TRow();
  FModified.clear();
}

QString TCustomADODataSet::QuotedName(const QString& Name) const {
  return FConnection->Database().driver()->escapeIdentifier(Name, QSqlDriver::FieldName);
}

QList<int> TCustomADODataSet::KeyColumns() {
  const QString table = UpdateTableName();
  if (table != FKeyTable) {
    FKeyTable = table;
    FKeyCache.clear();
    const QSqlIndex index = FConnection->Database().primaryIndex(table);
    for (int i = 0; i < index.count(); ++i)
      if (TField* f = FindField(index.fieldName(i))) FKeyCache << f->Index();
    if (FKeyCache.size() != index.count()) FKeyCache.clear();
  }
  if (!FKeyCache.isEmpty()) return FKeyCache;
  // Without a primary key the row is found by all its plain values.
  QList<int> all;
  for (const auto& f : FFields)
    if (!f->IsBlob() && f->DataType() != ftFloat) all << f->Index();
  return all;
}

QString TCustomADODataSet::WhereForRow(const TRow& Row, const QList<int>& Keys, QList<QVariant>& Binds) const {
  QStringList parts;
  for (int k : Keys) {
    const QString name = QuotedName(FFields[size_t(k)]->FieldName());
    if (Row.Values[k].isNull()) {
      parts << name + QStringLiteral(" IS NULL");
    } else {
      parts << name + QStringLiteral(" = ?");
      Binds << Row.Values[k];
    }
  }
  return parts.join(QStringLiteral(" AND "));
}

void TCustomADODataSet::RefreshRowFrom(QSqlQuery& Query, TRow& Row) {
  if (!Query.isSelect() || !Query.next()) return;
  const QSqlRecord record = Query.record();
  for (int i = 0; i < record.count(); ++i)
    if (TField* f = FindField(record.fieldName(i))) Row.Values[f->Index()] = Query.value(i);
}

void TCustomADODataSet::PostInsert(const QString& Table) {
  TADOConnection& connection = RequireConnection();
  QStringList columns, marks;
  QList<QVariant> binds;
  for (int i = 0; i < FBuffer.Values.size(); ++i) {
    if (!FModified[i]) continue;
    columns << QuotedName(FFields[size_t(i)]->FieldName());
    marks << QStringLiteral("?");
    binds << FBuffer.Values[i];
  }
  // The row comes back as the server stored it (keys, defaults).
  const TServerKind kind = connection.ServerKind();
  QString sql = QStringLiteral("INSERT INTO ") + Table;
  const QString output = kind == TServerKind::MSSQLServer ? QStringLiteral(" OUTPUT INSERTED.*") : QString();
  if (columns.isEmpty())
    sql += output + QStringLiteral(" DEFAULT VALUES");
  else
    sql += QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')') + output +
           QStringLiteral(" VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
  if (kind == TServerKind::PostgreSQL) sql += QStringLiteral(" RETURNING *");
  QSqlQuery q(connection.Database());
  q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  if (!q.prepare(sql)) throw connection.StatementError(q.lastError());
  for (const QVariant& b : binds) q.addBindValue(b);
  if (!q.exec()) throw connection.StatementError(q.lastError());
  TRow row = FBuffer;
  RefreshRowFrom(q, row);
  FRows.push_back(std::move(row));
  FView << int(FRows.size() - 1);
  FCursor = int(FView.size() - 1);
}

void TCustomADODataSet::PostEdit(const QString& Table) {
  TADOConnection& connection = RequireConnection();
  QStringList sets;
  QList<QVariant> binds;
  for (int i = 0; i < FBuffer.Values.size(); ++i) {
    if (!FModified[i]) continue;
    sets << QuotedName(FFields[size_t(i)]->FieldName()) + QStringLiteral(" = ?");
    binds << FBuffer.Values[i];
  }
  TRow& original = FRows[size_t(CurrentRowIndex())];
  if (sets.isEmpty()) return;
  const QString where = WhereForRow(original, KeyColumns(), binds);
  QString sql = QStringLiteral("UPDATE ") + Table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
                QStringLiteral(" WHERE ") + where;
  if (connection.ServerKind() == TServerKind::PostgreSQL) sql += QStringLiteral(" RETURNING *");
  QSqlQuery q(connection.Database());
  q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  if (!q.prepare(sql)) throw connection.StatementError(q.lastError());
  for (const QVariant& b : binds) q.addBindValue(b);
  if (!q.exec()) throw connection.StatementError(q.lastError());
  if (q.numRowsAffected() == 0)
    throw EDatabaseError(QStringLiteral("%1: строка для изменения не найдена; возможно, её изменили после чтения").arg(FName));
  TRow row = FBuffer;
  RefreshRowFrom(q, row);
  original = std::move(row);
}

void TCustomADODataSet::Post() {
  CheckActive();
  if (FState != dsEdit && FState != dsInsert)
    throw EDatabaseError(QStringLiteral("%1: набор данных не в режиме редактирования или вставки").arg(FName));
  if (BeforePost) BeforePost(*this);
  const QString table = CheckSQLName(UpdateTableName(), RequireConnection().ServerKind(), QStringLiteral("таблицы"));
  if (FState == dsInsert)
    PostInsert(table);
  else
    PostEdit(table);
  FState = dsBrowse;
  FBofHit = FEofHit = false;
  FBuffer = TRow();
  FModified.clear();
  if (AfterPost) AfterPost(*this);
}

void TCustomADODataSet::Delete() {
  CheckActive();
  if (FState == dsInsert) {
    Cancel();
    return;
  }
  if (FState == dsEdit) Cancel();
  if (UpdateTableName().isEmpty()) throw EDatabaseError(QStringLiteral("%1: набор данных только для чтения").arg(FName));
  const int row = CurrentRowIndex();
  if (row < 0) throw EDatabaseError(QStringLiteral("%1: нет текущей строки").arg(FName));
  TADOConnection& connection = RequireConnection();
  const QString table = CheckSQLName(UpdateTableName(), connection.ServerKind(), QStringLiteral("таблицы"));
  QList<QVariant> binds;
  const QString sql = QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") +
                      WhereForRow(FRows[size_t(row)], KeyColumns(), binds);
  QSqlQuery q(connection.Database());
  if (!q.prepare(sql)) throw connection.StatementError(q.lastError());
  for (const QVariant& b : binds) q.addBindValue(b);
  if (!q.exec()) throw connection.StatementError(q.lastError());
  if (q.numRowsAffected() == 0)
    throw EDatabaseError(QStringLiteral("%1: строка для удаления не найдена; возможно, её изменили после чтения").arg(FName));
  FRows[size_t(row)].Deleted = true;
  FView.removeAt(FCursor);
  if (FCursor >= FView.size()) FCursor = int(FView.size()) - 1;
  FBofHit = FEofHit = FView.isEmpty();
}

// ---------------------------------------------------------------- query and table

void TADOQuery::SQLChanged() {
  Close();
  if (FParamCheck) FParameters.Rebuild(ParseSQLParameterNames(SQLText()));
}

void TADOQuery::SetSQL(const QString& Text) {
  FSQL = Text.isEmpty() ? QStringList() : QStringList{Text};
  SQLChanged();
}

void TADOQuery::AddSQL(const QString& Line) {
  FSQL << Line;
  SQLChanged();
}

void TADOQuery::ClearSQL() {
  FSQL.clear();
  SQLChanged();
}

void TADOQuery::BindParameters(QSqlQuery& Query, const QString& SQL, QString& Prepared) {
  Prepared = SQL;
  RunStatement(Query, SQL, &FParameters);
}

int TADOQuery::ExecSQL() {
  TADOConnection& connection = RequireConnection();
  QSqlQuery q(connection.Database());
  RunStatement(q, SQLText(), &FParameters);
  FRowsAffected = q.numRowsAffected();
  return FRowsAffected;
}

QString TADOTable::SelectText() {
  // The name is code's, not the user's, but it is still only ever a name.
  const TServerKind kind = Connection() ? Connection()->ServerKind() : TServerKind::Unknown;
  return QStringLiteral("SELECT * FROM ") + CheckSQLName(FTableName, kind, QStringLiteral("таблицы"));
}

}  // namespace tavex
