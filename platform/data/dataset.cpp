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
#include "platform/data/row_edits.h"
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

bool HasDefaultFieldClass(TFieldType Type) { return Type != ftUnknown && Type != ftCursor; }

TField::TField(TDataSet& DataSet, int Index, const QString& Name, TFieldType Type, int Size, data::TFieldKind Kind)
    : FDataSet(DataSet), FIndex(Index), FFieldName(Name), FDataType(Type), FSize(Size), FFieldKind(Kind),
      FBlobType(Type) {
  switch (Type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: case ftFloat:
    case ftCurrency: case ftBCD: case ftFMTBcd:
      FAlignment = 1;  // numbers line up on the right
      break;
    default:
      break;
  }
}

TField::~TField() {
  SendFreeNotification();
  if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
}

void TField::FreeNotification(TFreeNotifier* Component) {
  if (static_cast<TFreeNotifier*>(FLookupDataSet) == Component) {
    FLookupDataSet = nullptr;
    FLookupValues.clear();
  }
}

void TField::SetLookupDataSet(TDataSet* Value) {
  if (Value == FLookupDataSet) return;
  if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
  FLookupDataSet = Value;
  if (FLookupDataSet) FLookupDataSet->AddFreeNotification(this);
  FLookupValues.clear();
}

QVariant TField::LookupValue(const QVariantList& Keys) {
  if (!FLookupDataSet || !FLookupDataSet->Active()) return QVariant();
  QString cacheKey;
  if (FLookupCache) {
    for (const QVariant& k : Keys) cacheKey += (k.isNull() ? QStringLiteral("\x01") : VariantAsString(k)) + QChar(0);
    auto it = FLookupValues.constFind(cacheKey);
    if (it != FLookupValues.constEnd()) return *it;
  }
  QVariant v;
  try {
    v = FLookupDataSet->Lookup(FLookupKeyFields, Keys, FLookupResultField);
  } catch (const EDatabaseError&) {
    v = QVariant();  // a misnamed key or result shows nothing rather than failing every row
  }
  if (FLookupCache) FLookupValues.insert(cacheKey, v);
  return v;
}

bool TField::IsBlob() const {
  return FDataType == ftBlob || FDataType == ftMemo || FDataType == ftGraphic || FDataType == ftWideMemo ||
         FDataType == ftBytes || FDataType == ftVarBytes || FDataType == ftFmtMemo;
}

void TField::SetDisplayLabel(const QString& Value) {
  if (FDisplayLabel == Value) return;
  FDisplayLabel = Value;
  FDataSet.DataEvent(deLayoutChange);
}

void TField::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  FDataSet.DataEvent(deLayoutChange);
}

void TField::SetAlignment(int32_t Value) {
  FAlignment = Value < 0 || Value > 2 ? 0 : Value;
}

int TField::DisplayWidth() const {
  if (FDisplayWidth > 0) return FDisplayWidth;
  switch (FDataType) {
    case ftString: case ftFixedChar: case ftWideString: case ftFixedWideChar:
      return FSize > 0 ? FSize : 20;
    case ftSmallint: return 6;
    case ftInteger: case ftAutoInc: case ftWord: return 10;
    case ftLargeint: return 15;
    case ftBoolean: return 5;
    case ftDate: case ftTime: return 10;
    case ftDateTime: case ftTimeStamp: return 18;
    case ftGuid: return 38;
    default: return 10;
  }
}

void TField::SetDisplayWidth(int Value) {
  if (FDisplayWidth == Value) return;
  FDisplayWidth = Value < 0 ? 0 : Value;
  FDataSet.DataEvent(deLayoutChange);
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

void TField::CheckRange(const QVariant& Value) const {
  if (Value.isNull() || (FMinValue == 0 && FMaxValue == 0)) return;
  switch (FDataType) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: case ftFloat:
    case ftCurrency: case ftBCD: case ftFMTBcd:
      break;
    default:
      return;
  }
  const double v = VariantAsFloat(Value);
  if (v < FMinValue || v > FMaxValue)
    throw EDatabaseError(QStringLiteral("Значение %1 поля %2 вне диапазона от %3 до %4")
                             .arg(VariantAsString(Value), DisplayName(), QString::number(FMinValue),
                                  QString::number(FMaxValue)));
}

void TField::SetValue(const QVariant& Value) {
  CheckRange(Value);
  FDataSet.SetCurrentValue(FIndex, Value);
}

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

TDataSet::TDataSet(const QString& Name) : FName(Name) {}

TDataSet::~TDataSet() {
  SendFreeNotification();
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

void TDataSet::InternalPost(bool, const QList<QVariant>&, QList<QVariant>&, const QList<bool>&) { ReadOnlyError(); }
void TDataSet::InternalDelete(const QList<QVariant>&) { ReadOnlyError(); }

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
  Values.resize(FieldCount());
  FRows.push_back(TRow{std::move(Values), false, false});
}

void TDataSet::BindVirtualFields() {
  // A virtual field named like a column of this open takes "_" until unique.
  for (size_t i = 0; i < FVirtualFields.size(); ++i) {
    TField& f = *FVirtualFields[i];
    f.FIndex = int(FFields.size() + i);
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

void TDataSet::ForgetData() {
  FFields.clear();
  FRows.clear();
  FView.clear();
  FCursor = -1;
  FState = dsInactive;
  FBuffer = TRow();
  FModified.clear();
}

void TDataSet::Reload() {
  InternalOpen();
  BindVirtualFields();
  for (TRow& r : FRows) r.Values.resize(FieldCount());
  RebuildView();
  FCursor = FView.isEmpty() ? -1 : 0;
  FBofHit = true;
  FEofHit = FView.isEmpty();
}

void TDataSet::Open() {
  if (Active()) return;
  if (BeforeOpen) BeforeOpen(*this);
  try {
    Reload();
  } catch (...) {
    ForgetData();
    throw;
  }
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  if (AfterOpen) AfterOpen(*this);
}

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

void TDataSet::Requery() {
  CheckActive();
  if (FState != dsBrowse) Cancel();
  Reload();
  DataEvent(deDataSetChange);
}

void TDataSet::Refresh() {
  CheckActive();
  if (FState != dsBrowse) Post();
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

void TDataSet::SetState(TDataSetState Value) {
  if (FState == Value) return;
  FState = Value;
  DataEvent(deUpdateState);
}

int TDataSet::RecordCount() const { return Active() ? int(FView.size()) : 0; }

int TDataSet::CurrentRowIndex() const {
  if (FCursor < 0 || FCursor >= FView.size()) return -1;
  return FView[FCursor];
}

void TDataSet::Scrolled(int OldCursor) {
  if (OldCursor != FCursor) DataEvent(deDataSetScroll, FCursor - OldCursor);
  if (AfterScroll) AfterScroll(*this);
}

void TDataSet::First() {
  CheckActive();
  CheckNotCalculating();
  if (FState != dsBrowse) Post();
  const int old = FCursor;
  FCursor = FView.isEmpty() ? -1 : 0;
  FBofHit = true;
  FEofHit = FView.isEmpty();
  Scrolled(old);
}

void TDataSet::Last() {
  CheckActive();
  CheckNotCalculating();
  if (FState != dsBrowse) Post();
  const int old = FCursor;
  FCursor = int(FView.size()) - 1;
  FBofHit = FView.isEmpty();
  FEofHit = true;
  Scrolled(old);
}

void TDataSet::MoveBy(int Distance) {
  CheckActive();
  CheckNotCalculating();
  if (FState != dsBrowse) Post();
  if (FView.isEmpty()) {
    FBofHit = FEofHit = true;
    return;
  }
  const int old = FCursor;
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
  Scrolled(old);
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }
bool TDataSet::Eof() const { return !Active() || FEofHit || FView.isEmpty(); }
bool TDataSet::Bof() const { return !Active() || FBofHit || FView.isEmpty(); }

int TDataSet::RecNo() const {
  if (FState == dsInsert) return 0;
  return FCursor < 0 ? 0 : FCursor + 1;
}

void TDataSet::SetRecNo(int Value) {
  CheckActive();
  CheckNotCalculating();
  if (Value < 1 || Value > FView.size()) return;
  if (FState != dsBrowse) Post();
  const int old = FCursor;
  FCursor = Value - 1;
  FBofHit = FEofHit = false;
  Scrolled(old);
}

QString TDataSet::Bookmark() const {
  const int row = FState == dsInsert ? -1 : CurrentRowIndex();
  return row < 0 ? QString() : QString::number(row);
}

void TDataSet::SetBookmark(const QString& Value) {
  CheckActive();
  CheckNotCalculating();
  bool ok = false;
  const int row = Value.toInt(&ok);
  const int at = ok ? int(FView.indexOf(row)) : -1;
  if (at < 0) throw EDatabaseError(QStringLiteral("%1: запись не найдена").arg(FName));
  if (FState != dsBrowse) Post();
  const int old = FCursor;
  FCursor = at;
  FBofHit = FEofHit = false;
  Scrolled(old);
}

bool TDataSet::CanModify() const { return Active() && FLockType != ltReadOnly && InternalCanEdit(); }

TField& TDataSet::Fields(int Index) const {
  if (Index < 0 || Index >= FieldCount())
    throw EDatabaseError(QStringLiteral("Индекс поля вне диапазона: %1").arg(Index));
  const size_t data = FFields.size();
  return size_t(Index) < data ? *FFields[size_t(Index)] : *FVirtualFields[size_t(Index) - data];
}

TField* TDataSet::FindField(const QString& Name) const {
  for (const auto& f : FFields)
    if (f->FieldName().compare(Name, Qt::CaseInsensitive) == 0) return f.get();
  for (const auto& f : FVirtualFields)
    if (f->FieldName().compare(Name, Qt::CaseInsensitive) == 0) return f.get();
  return nullptr;
}

TField& TDataSet::FieldByName(const QString& Name) const {
  TField* f = FindField(Name);
  if (!f) throw EDatabaseError(QStringLiteral("%1: поле '%2' не найдено").arg(FName, Name));
  return *f;
}

QStringList TDataSet::FieldNames() const {
  QStringList names;
  for (int i = 0; i < FieldCount(); ++i) names << Fields(i).FieldName();
  return names;
}

const TFieldDef* TDataSet::FindFieldDef(const QString& Name) const {
  for (const TFieldDef& d : FFieldDefs)
    if (d.Name.compare(Name, Qt::CaseInsensitive) == 0) return &d;
  return nullptr;
}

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

void TDataSet::RemoveField(TField* Field) {
  if (Active()) throw EDatabaseError(QStringLiteral("%1: поле нельзя удалить из открытого набора данных").arg(FName));
  auto it = std::find_if(FVirtualFields.begin(), FVirtualFields.end(),
                         [&](const std::unique_ptr<TField>& f) { return f.get() == Field; });
  if (it == FVirtualFields.end()) return;
  FVirtualFields.erase(it);
  for (size_t i = 0; i < FVirtualFields.size(); ++i) FVirtualFields[i]->FIndex = int(i);
}

void TDataSet::AdoptDataSet(std::unique_ptr<TDataSet> DataSet) {
  if (DataSet) FOwnedDataSets.push_back(std::move(DataSet));
}

void TDataSet::EnsureCalculated(TRow& Row) const {
  if (Row.CalcValid || FVirtualFields.empty()) return;
  Row.CalcValid = true;
  if (Row.Values.size() < FieldCount()) Row.Values.resize(FieldCount());
  const int data = DataFieldCount();
  for (size_t i = 0; i < FVirtualFields.size(); ++i) Row.Values[data + int(i)] = QVariant();
  TRow* outer = FCalcRow;
  const TDataSetState outerState = FStateBeforeCalc;
  auto* self = const_cast<TDataSet*>(this);
  FCalcRow = &Row;
  FStateBeforeCalc = FState;
  self->FState = dsCalcFields;
  struct TRestore {
    TDataSet* Self;
    TRow* Outer;
    TDataSetState OuterState;
    ~TRestore() {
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
      keys << (key && key->Index() < data ? Row.Values[key->Index()] : QVariant());
    }
    if (!keys.isEmpty()) Row.Values[f->Index()] = f->LookupValue(keys);
  }
  if (OnCalcFields) OnCalcFields(*self);
}

QVariant TDataSet::RowValue(int RecNo, int Index) const {
  if (FState == dsInactive || RecNo < 1 || RecNo > FView.size() || Index < 0) return QVariant();
  TRow& row = FRows[size_t(FView[RecNo - 1])];
  if (Index >= DataFieldCount() && FState != dsCalcFields) EnsureCalculated(row);
  return row.Values.value(Index);
}

QVariant TDataSet::CurrentValue(int Index) const {
  TRow* row = nullptr;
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
    if (FCalcRow && Index < FCalcRow->Values.size()) FCalcRow->Values[Index] = Value;
    return;
  }
  if (FState != dsEdit && FState != dsInsert)
    throw EDatabaseError(QStringLiteral("%1: набор данных не в режиме редактирования или вставки").arg(FName));
  if (Index < 0 || Index >= FBuffer.Values.size()) return;
  if (Index >= DataFieldCount())
    throw EDatabaseError(QStringLiteral("%1: поле %2 вычисляется и не изменяется").arg(FName, Fields(Index).FieldName()));
  FBuffer.Values[Index] = Value;
  FModified[Index] = true;
  FBuffer.CalcValid = false;
  DataEvent(deFieldChange, reinterpret_cast<intptr_t>(&Fields(Index)));
}

int TDataSet::FindRow(const QList<int>& Columns, const QVariantList& Values, TLocateOptions Options) const {
  const bool noCase = Options & loCaseInsensitive;
  const bool partial = Options & loPartialKey;
  for (int v = 0; v < FView.size(); ++v) {
    TRow& row = FRows[size_t(FView[v])];
    bool match = true;
    for (int k = 0; k < Columns.size() && match; ++k) {
      if (Columns[k] >= DataFieldCount()) EnsureCalculated(row);
      const QVariant& have = row.Values[Columns[k]];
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
    if (match) return v;
  }
  return -1;
}

bool TDataSet::Locate(const QString& KeyField, const QVariant& Value, TLocateOptions Options) {
  return Locate(KeyField, QVariantList{Value}, Options);
}

bool TDataSet::Locate(const QString& KeyFields, const QVariantList& Values, TLocateOptions Options) {
  CheckActive();
  CheckNotCalculating();
  if (FState != dsBrowse) Post();
  const QStringList names = KeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  if (names.size() != Values.size())
    throw EDatabaseError(QStringLiteral("%1: число значений не равно числу ключевых полей").arg(FName));
  QList<int> columns;
  for (const QString& n : names) columns << FieldByName(n.trimmed()).Index();
  const int v = FindRow(columns, Values, Options);
  if (v < 0) return false;
  const int old = FCursor;
  FCursor = v;
  FBofHit = FEofHit = false;
  Scrolled(old);
  return true;
}

QVariant TDataSet::Lookup(const QString& KeyFields, const QVariantList& Values, const QString& ResultFields) const {
  CheckActive();
  const QStringList names = KeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  if (names.size() != Values.size())
    throw EDatabaseError(QStringLiteral("%1: число значений не равно числу ключевых полей").arg(FName));
  QList<int> columns;
  for (const QString& n : names) columns << FieldByName(n.trimmed()).Index();
  QList<int> results;
  for (const QString& n : ResultFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    results << FieldByName(n.trimmed()).Index();
  if (results.isEmpty()) throw EDatabaseError(QStringLiteral("%1: не задано поле результата").arg(FName));
  const int v = FindRow(columns, Values, 0);
  if (v < 0) return QVariant();
  if (results.size() == 1) return RowValue(v + 1, results[0]);
  QVariantList list;
  for (int r : results) list << RowValue(v + 1, r);
  return list;
}

void TDataSet::SetFilter(const QString& Value) {
  FFilterTree = Value.trimmed().isEmpty() ? nullptr : TFilterParser(Value).Parse();
  FFilter = Value;
  if (Active() && FFiltered) {
    if (FState != dsBrowse) Post();
    RebuildView();
    First();
    DataEvent(deDataSetChange);
  }
}

void TDataSet::SetFiltered(bool Value) {
  if (FFiltered == Value) return;
  FFiltered = Value;
  if (Active()) {
    if (FState != dsBrowse) Post();
    RebuildView();
    First();
    DataEvent(deDataSetChange);
  }
}

void TDataSet::SetFilterOptions(TFilterOptions Value) {
  if (FFilterOptions == Value) return;
  FFilterOptions = Value;
  if (Active() && FFiltered && FFilterTree) {
    if (FState != dsBrowse) Post();
    RebuildView();
    First();
    DataEvent(deDataSetChange);
  }
}

void TDataSet::SetSort(const QString& Value) {
  FSort = Value;
  if (Active()) {
    if (FState != dsBrowse) Post();
    RebuildView();
    First();
    DataEvent(deDataSetChange);
  }
}

bool TDataSet::RowPasses(const TRow& Row) const {
  if (!FFiltered || !FFilterTree) return true;
  const bool noCase = FFilterOptions & foCaseInsensitive;
  const bool partial = !(FFilterOptions & foNoPartialCompare);
  std::function<bool(const TDataSetFilterNode&)> eval = [&](const TDataSetFilterNode& n) -> bool {
    if (n.Kind == TDataSetFilterNode::And) return eval(*n.Left) && eval(*n.Right);
    if (n.Kind == TDataSetFilterNode::Or) return eval(*n.Left) || eval(*n.Right);
    if (n.FieldIndex < 0) n.FieldIndex = FieldByName(n.FieldName).Index();
    if (n.FieldIndex >= DataFieldCount()) EnsureCalculated(const_cast<TRow&>(Row));
    const QVariant& have = Row.Values[n.FieldIndex];
    if (n.Value.isNull()) {
      if (n.Op == QLatin1String("=")) return have.isNull();
      if (n.Op == QLatin1String("<>")) return !have.isNull();
      return false;
    }
    if (have.isNull()) return false;
    if (n.Op == QLatin1String("LIKE")) {
      QRegularExpression rx = LikePattern(VariantAsString(n.Value));
      if (!noCase) rx.setPatternOptions(rx.patternOptions() & ~QRegularExpression::CaseInsensitiveOption);
      return rx.match(VariantAsString(have)).hasMatch();
    }
    const bool text = n.Value.metaType().id() == QMetaType::QString;
    if (text && partial && (n.Op == QLatin1String("=") || n.Op == QLatin1String("<>"))) {
      const QString want = n.Value.toString();
      if (want.endsWith(QLatin1Char('*'))) {
        const bool starts = VariantAsString(have).startsWith(want.chopped(1), noCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return n.Op == QLatin1String("=") ? starts : !starts;
      }
    }
    const int c = CompareValues(have, n.Value, noCase);
    if (n.Op == QLatin1String("=")) return c == 0;
    if (n.Op == QLatin1String("<>")) return c != 0;
    if (n.Op == QLatin1String("<")) return c < 0;
    if (n.Op == QLatin1String(">")) return c > 0;
    if (n.Op == QLatin1String("<=")) return c <= 0;
    return c >= 0;
  };
  return eval(*FFilterTree);
}

void TDataSet::RebuildView() {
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
      const int column = FieldByName(part).Index();
      if (column >= DataFieldCount())
        for (int i : FView) EnsureCalculated(FRows[size_t(i)]);
      keys << qMakePair(column, desc);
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

void TDataSet::Edit() {
  CheckActive();
  CheckNotCalculating();
  if (FState == dsEdit || FState == dsInsert) return;
  if (!InternalCanEdit()) ReadOnlyError();
  if (FView.isEmpty()) {
    Append();
    return;
  }
  FBuffer = FRows[size_t(CurrentRowIndex())];
  FModified = QList<bool>(FieldCount(), false);
  SetState(dsEdit);
}

void TDataSet::Append() {
  CheckActive();
  CheckNotCalculating();
  if (FState != dsBrowse) Post();
  if (!InternalCanEdit()) ReadOnlyError();
  FBuffer = TRow();
  for (int i = 0; i < FieldCount(); ++i)
    FBuffer.Values << (i < DataFieldCount() ? QVariant(MetaTypeOf(Fields(i).DataType())) : QVariant());
  FModified = QList<bool>(FieldCount(), false);
  FCursorBeforeInsert = FCursor;
  SetState(dsInsert);
  DoOnNewRecord();
  if (OnNewRecord) OnNewRecord(*this);
  DataEvent(deDataSetChange);
}

void TDataSet::Cancel() {
  if (FState != dsEdit && FState != dsInsert) return;
  const bool inserting = FState == dsInsert;
  if (inserting) FCursor = FCursorBeforeInsert;
  FBuffer = TRow();
  FModified.clear();
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
}

void TDataSet::Post() {
  CheckActive();
  if (FState != dsEdit && FState != dsInsert)
    throw EDatabaseError(QStringLiteral("%1: набор данных не в режиме редактирования или вставки").arg(FName));
  // Controls write what the user typed first.
  DataEvent(deUpdateRecord);
  if (BeforePost) BeforePost(*this);
  const int data = DataFieldCount();
  QList<QVariant> values = FBuffer.Values.mid(0, data);
  const QList<bool> modified = FModified.mid(0, data);
  if (FState == dsInsert) {
    InternalPost(true, QList<QVariant>(), values, modified);
    values.resize(FieldCount());
    FRows.push_back(TRow{std::move(values), false, false});
    FView << int(FRows.size() - 1);
    FCursor = int(FView.size() - 1);
  } else {
    TRow& original = FRows[size_t(CurrentRowIndex())];
    InternalPost(false, original.Values.mid(0, data), values, modified);
    values.resize(FieldCount());
    original = TRow{std::move(values), false, false};
  }
  FBofHit = FEofHit = false;
  FBuffer = TRow();
  FModified.clear();
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  if (AfterPost) AfterPost(*this);
}

void TDataSet::Delete() {
  CheckActive();
  CheckNotCalculating();
  if (FState == dsInsert) {
    Cancel();
    return;
  }
  if (FState == dsEdit) Cancel();
  if (!InternalCanEdit()) ReadOnlyError();
  const int row = CurrentRowIndex();
  if (row < 0) throw EDatabaseError(QStringLiteral("%1: нет текущей строки").arg(FName));
  InternalDelete(FRows[size_t(row)].Values.mid(0, DataFieldCount()));
  FRows[size_t(row)].Deleted = true;
  FView.removeAt(FCursor);
  if (FCursor >= FView.size()) FCursor = int(FView.size()) - 1;
  FBofHit = FEofHit = FView.isEmpty();
  DataEvent(deDataSetChange);
}

// ---------------------------------------------------------------- events

void TDataSet::AddDataSource(TDataSource* Source) {
  if (Source && std::find(FDataSources.begin(), FDataSources.end(), Source) == FDataSources.end())
    FDataSources.push_back(Source);
}

void TDataSet::RemoveDataSource(TDataSource* Source) {
  FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), Source), FDataSources.end());
}

void TDataSet::DataEvent(TDataEvent Event, intptr_t Info) {
  if (FState == dsCalcFields) return;
  if (FDisableCount > 0) {
    if (Event != deUpdateRecord) FChangedWhileDisabled = true;
    else
      for (TDataSource* s : std::vector<TDataSource*>(FDataSources)) s->DataEvent(Event, Info);
    return;
  }
  for (TDataSource* s : std::vector<TDataSource*>(FDataSources)) s->DataEvent(Event, Info);
}

void TDataSet::DisableControls() {
  if (FDisableCount++ == 0) {
    FChangedWhileDisabled = false;
    FStateAtDisable = FState;
  }
}

void TDataSet::EnableControls() {
  if (FDisableCount == 0 || --FDisableCount > 0) return;
  if (FState != FStateAtDisable) DataEvent(deUpdateState);
  if (FChangedWhileDisabled) DataEvent(deDataSetChange);
  FChangedWhileDisabled = false;
}

// ---------------------------------------------------------------- sources and links

TDataSource::TDataSource(TDataSet* ADataSet) { SetDataSet(ADataSet); }

TDataSource::~TDataSource() {
  for (TDataLink* l : std::vector<TDataLink*>(FLinks)) l->SetDataSource(nullptr);
  if (FDataSet) FDataSet->RemoveDataSource(this);
}

void TDataSource::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  if (FDataSet) FDataSet->RemoveDataSource(this);
  FDataSet = Value;
  if (FDataSet) FDataSet->AddDataSource(this);
  UpdateState();
  DataEvent(deDataSetChange, 0);
}

void TDataSource::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  UpdateState();
}

void TDataSource::Edit() {
  if (FAutoEdit && FDataSet && FDataSet->State() == dsBrowse) FDataSet->Edit();
}

void TDataSource::UpdateState() {
  const TDataSetState state = FEnabled && FDataSet ? FDataSet->State() : dsInactive;
  if (state == FState) return;
  const bool activeWas = FState != dsInactive;
  const bool editingWas = FState == dsEdit || FState == dsInsert;
  FState = state;
  for (TDataLink* l : std::vector<TDataLink*>(FLinks)) l->DataEvent(deUpdateState, 0, activeWas, editingWas);
  if (OnStateChange) OnStateChange(*this);
}

void TDataSource::DataEvent(TDataEvent Event, intptr_t Info) {
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  if (FState == dsInactive) return;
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

bool TDataLink::Edit() {
  if (!FReadOnly && FDataSource) FDataSource->Edit();
  return Editing();
}

void TDataLink::DataEvent(TDataEvent Event, intptr_t Info, bool ActiveWas, bool EditingWas) {
  switch (Event) {
    case deUpdateState:
      if (ActiveWas != Active()) ActiveChanged();
      if (EditingWas != Editing()) EditingChanged();
      break;
    case deFieldChange: RecordChanged(reinterpret_cast<TField*>(Info)); break;
    case deRecordChange: RecordChanged(nullptr); break;
    case deDataSetChange: DataSetChanged(); break;
    case deDataSetScroll: DataSetScrolled(int(Info)); break;
    case deLayoutChange: LayoutChanged(); break;
    case deUpdateRecord: UpdateData(); break;
    default: break;
  }
}

// ---------------------------------------------------------------- ADO datasets

TCustomADODataSet::TCustomADODataSet(const QString& Name) : TDataSet(Name) {
  // A provider's filter compares texts without regard to case and knows no
  // trailing-asterisk prefixes.
  SetFilterOptions(foCaseInsensitive | foNoPartialCompare);
}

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
  ForgetData();
  FConnection = nullptr;
  DataEvent(deUpdateState);
}

TADOConnection& TCustomADODataSet::RequireConnection() {
  if (!FConnection) throw EDatabaseError(QStringLiteral("%1: не задано соединение с базой данных").arg(Name()));
  if (!FConnection->Connected()) FConnection->Open();
  return *FConnection;
}

void TCustomADODataSet::BindParameters(QSqlQuery&, const QString& SQL, QString& Prepared) { Prepared = SQL; }

void TCustomADODataSet::RunStatement(QSqlQuery& Query, const QString& SQL, const TParameters* Parameters) {
  TADOConnection& connection = RequireConnection();
  QStringList order;
  const QString text = Parameters ? PositionalParameters(SQL, [&](const QString& n) { return Parameters->FindParam(n) != nullptr; }, order)
                                  : SQL;
  if (order.isEmpty()) {
    if (!Query.exec(text)) throw connection.StatementError(Query.lastError());
    return;
  }
  // The session keeps the prepared statement: opened again, it is only executed.
  for (int attempt = 0;; ++attempt) {
    connection.TakePrepared(text, Query);
    for (int i = 0; i < order.size(); ++i) {
      const TParameter& p = Parameters->ParamByName(order[i]);
      Query.bindValue(i, p.Value().isNull() && p.DataType() != ftUnknown ? QVariant(MetaTypeOf(p.DataType()))
                                                                         : p.Value());
    }
    if (Query.exec()) return;
    // A kept statement whose tables changed is prepared again once, where
    // no transaction was spoiled by the failure.
    const QSqlError error = Query.lastError();
    if (attempt == 0 && TADOConnection::SchemaChangedError(error) && !connection.InTransaction()) {
      connection.ReturnPrepared(Query);  // not kept: it failed
      connection.DropPreparedStatements();
      continue;
    }
    throw connection.StatementError(error);
  }
}

namespace {
// Hands a statement taken from the session's cache back when the rows are read.
struct TPreparedReturn {
  TADOConnection& Connection;
  QSqlQuery& Query;
  ~TPreparedReturn() { Connection.ReturnPrepared(Query); }
};
}  // namespace

void TCustomADODataSet::InternalOpen() {
  TADOConnection& connection = RequireConnection();
  QSqlQuery q(connection.Database());
  TPreparedReturn giveBack{connection, q};
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  const QString sql = SelectText();
  QString prepared;
  BindParameters(q, sql, prepared);
  if (!q.isActive()) RunStatement(q, sql, nullptr);
  if (!q.isSelect()) throw EDatabaseError(QStringLiteral("%1: команда не возвращает набор данных").arg(Name()));
  const QSqlRecord record = q.record();
  std::vector<TFieldDef> defs;
  for (int i = 0; i < record.count(); ++i) {
    const QSqlField f = record.field(i);
    TFieldDef d{f.name(), FieldTypeOf(f), int(f.length()), 0};
    if (f.requiredStatus() == QSqlField::Required && !f.isAutoValue()) d.Attributes |= faRequired;
    if (f.isReadOnly()) d.Attributes |= faReadonly;
    defs.push_back(d);
  }
  SetFieldDefs(defs);
  int read = 0;
  while ((FMaxRecords == 0 || read < FMaxRecords) && q.next()) {
    QList<QVariant> row;
    row.reserve(record.count());
    for (int i = 0; i < record.count(); ++i) row << q.value(i);
    AddRow(std::move(row));
    ++read;
  }
}

QString TCustomADODataSet::QuotedName(const QString& Name) const {
  return FConnection->Database().driver()->escapeIdentifier(Name, QSqlDriver::FieldName);
}

QList<int> TCustomADODataSet::KeyColumns() {
  const QString table = UpdateTableName();
  if (table != FKeyTable) {
    FKeyTable = table;
    FKeyCache.clear();
    // From the server's catalogue: Qt's own lookup misses unquoted Cyrillic names.
    const QStringList key = ReadKeyColumns(*FConnection, table);
    for (const QString& name : key)
      if (TField* f = FindField(name); f && f->FieldKind() == fkData) FKeyCache << f->Index();
    if (FKeyCache.size() != key.size()) FKeyCache.clear();
  }
  if (!FKeyCache.isEmpty()) return FKeyCache;
  // Without a primary key the row is found by all its plain values.
  QList<int> all;
  for (int i = 0; i < DataFieldCount(); ++i)
    if (!Fields(i).IsBlob() && Fields(i).DataType() != ftFloat) all << i;
  return all;
}

QString TCustomADODataSet::WhereForRow(const QList<QVariant>& Row, const QList<int>& Keys, QList<QVariant>& Binds) const {
  QStringList parts;
  for (int k : Keys) {
    const QString name = QuotedName(Fields(k).FieldName());
    if (Row[k].isNull()) {
      parts << name + QStringLiteral(" IS NULL");
    } else {
      parts << name + QStringLiteral(" = ?");
      Binds << Row[k];
    }
  }
  return parts.join(QStringLiteral(" AND "));
}

void TCustomADODataSet::RefreshRowFrom(QSqlQuery& Query, QList<QVariant>& Row) {
  if (!Query.isSelect() || !Query.next()) return;
  const QSqlRecord record = Query.record();
  for (int i = 0; i < record.count(); ++i)
    if (TField* f = FindField(record.fieldName(i)); f && f->Index() < Row.size() && f->FieldKind() == fkData)
      Row[f->Index()] = Query.value(i);
}

void TCustomADODataSet::InternalPost(bool Inserting, const QList<QVariant>& Original, QList<QVariant>& Values,
                                     const QList<bool>& Modified) {
  TADOConnection& connection = RequireConnection();
  const TServerKind kind = connection.ServerKind();
  const QString table = CheckSQLName(UpdateTableName(), kind, QStringLiteral("таблицы"));
  QList<QVariant> binds;
  QString sql;
  if (Inserting) {
    QStringList columns, marks;
    for (int i = 0; i < Values.size(); ++i) {
      if (!Modified.value(i)) continue;
      columns << QuotedName(Fields(i).FieldName());
      marks << QStringLiteral("?");
      binds << Values[i];
    }
    // The row comes back as the server stored it (keys, defaults).
    sql = QStringLiteral("INSERT INTO ") + table;
    const QString output = kind == TServerKind::MSSQLServer ? QStringLiteral(" OUTPUT INSERTED.*") : QString();
    if (columns.isEmpty())
      sql += output + QStringLiteral(" DEFAULT VALUES");
    else
      sql += QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')') + output +
             QStringLiteral(" VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
  } else {
    QStringList sets;
    for (int i = 0; i < Values.size(); ++i) {
      if (!Modified.value(i)) continue;
      sets << QuotedName(Fields(i).FieldName()) + QStringLiteral(" = ?");
      binds << Values[i];
    }
    if (sets.isEmpty()) return;
    const QString where = WhereForRow(Original, KeyColumns(), binds);
    sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
          QStringLiteral(" WHERE ") + where;
  }
  if (kind == TServerKind::PostgreSQL) sql += QStringLiteral(" RETURNING *");
  QSqlQuery q(connection.Database());
  q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  auto write = [&] {
    if (!q.prepare(sql)) throw connection.StatementError(q.lastError());
    for (const QVariant& b : binds) q.addBindValue(b);
    if (!q.exec()) throw connection.StatementError(q.lastError());
    return q.numRowsAffected();
  };
  if (Inserting)
    write();
  else  // a row matched by plain values may have twins: exactly one row changes, or none
    WriteOneRow(connection, table,
                QStringLiteral("%1: строка для изменения не найдена; возможно, её изменили после чтения").arg(Name()),
                write);
  RefreshRowFrom(q, Values);
}

void TCustomADODataSet::InternalDelete(const QList<QVariant>& Values) {
  TADOConnection& connection = RequireConnection();
  const QString table = CheckSQLName(UpdateTableName(), connection.ServerKind(), QStringLiteral("таблицы"));
  QList<QVariant> binds;
  const QString sql = QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") +
                      WhereForRow(Values, KeyColumns(), binds);
  QSqlQuery q(connection.Database());
  WriteOneRow(connection, table,
              QStringLiteral("%1: строка для удаления не найдена; возможно, её изменили после чтения").arg(Name()), [&] {
                if (!q.prepare(sql)) throw connection.StatementError(q.lastError());
                for (const QVariant& b : binds) q.addBindValue(b);
                if (!q.exec()) throw connection.StatementError(q.lastError());
                return q.numRowsAffected();
              });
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
  TPreparedReturn giveBack{connection, q};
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
