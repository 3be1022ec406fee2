/*
 * Gives fields and parameters access to their values and finds the parameter markers in SQL text.
 * A TField keeps no record value of its own: reading asks the data set for the value at the
 * field's index, and SetValue checks the range before passing a new one back. A TParameter holds
 * its own value, and TParameters owns the parameters and matches them to the names of a new text.
 * The marker positions of a text are cached and shared between threads.
 */
#include "platform/data/dataset.h"

#include <QHash>
#include <QIODevice>
#include <algorithm>
#include <mutex>

#include "platform/automation/variant.h"
#include "platform/data/connection.h"
#include "platform/data/dataset_internal.h"
#include "platform/data/sql_names.h"
#include "platform/data/sql_scan.h"
#include "platform/system/exception.h"

namespace tavex {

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
  // The lookup data set must forget this field, or it would later notify an object that no longer
  // exists.
  if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
}

void TField::FreeNotification(TFreeNotifier* Component) {
  // The argument has the base type, so the data set is compared as that type too. Cached results
  // go together with the data set they came from.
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
    // A zero character ends each key, so the keys 1, 23 and the keys 12, 3 give different texts. A
    // null key gets a mark of its own and so differs from an empty string.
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
  // An empty result is cached as well, so a key that finds nothing is not looked up again for each
  // row.
  if (FLookupCache) FLookupValues.insert(cacheKey, v);
  return v;
}

void TField::FocusControl() {
  TField* field = this;
  // The event carries the address of a local pointer to the field, so a listener must not keep
  // that address after the call.
  FDataSet.DataEvent(deFocusControl, reinterpret_cast<intptr_t>(&field));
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
  // A width of 0 means that none was set and the type decides. A string field of size 50 is then
  // 50 wide, and one without a size is 20 wide.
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
  // A null gives the same empty array as an empty value; callers that must tell them apart ask
  // IsNull.
  if (v.isNull()) return QByteArray();
  if (v.metaType().id() == QMetaType::QByteArray) return v.toByteArray();
  return VariantAsString(v).toUtf8();
}

TVariant TField::AsVariant() const { return VariantFromQVariant(Value()); }
void TField::SetAsVariant(const TVariant& Value) { SetValue(VariantToQVariant(Value)); }

void TField::CheckRange(const QVariant& Value) const {
  // Both limits at 0 mean that no limit is set. With limits 1 and 10 the value 10 passes and 11 is
  // refused; a null passes, and so does a value of a field that is not numeric.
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

// Writes a null that carries the field's type. The range check is skipped, as a null would pass it
// anyway.
void TField::Clear() { FDataSet.SetCurrentValue(FIndex, QVariant(dataset_internal::MetaTypeOf(FDataType))); }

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
  // A short write and the -1 of a failed one both differ from the size, so both raise.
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
  // Counted in bytes for text types too, since the stream's content is stored without decoding.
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
  // Each parameter is an object of its own on the heap, so the returned reference stays valid when
  // FItems grows. It ends when Rebuild drops the parameter.
  FItems.push_back(std::make_unique<TParameter>(Name, Type, Direction, Size, Value));
  return *FItems.back();
}

void TParameters::Rebuild(const QStringList& Names) {
  // A parameter whose name is still in use keeps its object, type and value. Going from A, B to b,
  // C moves B to the front, creates C as an untyped input and destroys A.
  std::vector<std::unique_ptr<TParameter>> items;
  for (const QString& name : Names) {
    auto it = std::find_if(FItems.begin(), FItems.end(), [&](const std::unique_ptr<TParameter>& p) {
      // Items already moved out are null, hence the test of p. A name listed twice takes the old
      // parameter the first time and gets a new one the second time.
      return p && p->Name().compare(name, Qt::CaseInsensitive) == 0;
    });
    if (it != FItems.end())
      items.push_back(std::move(*it));
    else
      items.push_back(std::make_unique<TParameter>(name, ftUnknown, pdInput, 0, QVariant()));
  }
  FItems = std::move(items);
}

namespace dataset_internal {

std::shared_ptr<const QList<TParameterPlace>> ParameterPlaces(const QString& Sql) {
  // Bounded: texts built with values in them (a rare, older form) only
  // refill it. Shared by the threads under a lock (a thread's own copy would
  // keep a loaded module from unloading).
  constexpr qsizetype kKept = 256;
  static std::mutex lock;
  static QHash<QString, std::shared_ptr<const QList<TParameterPlace>>> kept;
  {
    std::lock_guard<std::mutex> guard(lock);
    if (auto it = kept.constFind(Sql); it != kept.constEnd()) return it.value();
  }
  // The scan runs outside the lock so that long texts do not hold up other threads. Two threads
  // may scan the same text at once; the later insert then replaces an equal list.
  auto places = std::make_shared<QList<TParameterPlace>>();
  ScanSQLCode(Sql, [&](qsizetype i) -> qsizetype {
    if (Sql[i] != QLatin1Char(':')) return 0;
    // Both characters are taken together, so in x::int the second colon does not start a parameter
    // called int.
    if (i + 1 < Sql.size() && (Sql[i + 1] == QLatin1Char(':') || Sql[i + 1] == QLatin1Char('='))) return 2;
    if (i > 0 && Sql[i - 1] == QLatin1Char(':')) return 0;
    if (i + 1 >= Sql.size() || !IsIdentStart(Sql[i + 1])) return 0;
    qsizetype j = i + 1;
    while (j < Sql.size() && IsIdentChar(Sql[j])) ++j;
    // The end is exclusive: in a = :id the place runs from 4 to 7 and the name is id.
    places->append(TParameterPlace{i, j, Sql.mid(i + 1, j - i - 1)});
    return j - i;
  });
  std::lock_guard<std::mutex> guard(lock);
  // Clearing the cache does not harm lists in use, since callers hold them by shared pointer.
  if (kept.size() >= kKept) kept.clear();
  kept.insert(Sql, places);
  return places;
}

}  // namespace dataset_internal

QStringList ParseSQLParameterNames(const QString& SQL) {
  QStringList order;
  dataset_internal::PositionalParameters(SQL, [](const QString&) { return true; }, order);
  QStringList unique;
  // The first occurrence sets the place and the spelling: id, Name, ID gives id, Name.
  for (const QString& n : order)
    if (!unique.contains(n, Qt::CaseInsensitive)) unique << n;
  return unique;
}

}  // namespace tavex
