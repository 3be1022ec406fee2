/*
 * Shows a parameter list as inspector rows, applies edited rows back to it and moves it to and
 * from documents. Each row carries two ids, the kind of row and the parameter's index, and
 * SetProperty finds its target from that pair alone. Both loaders pass their records to Merge,
 * which matches by name, so parameters already in the list are updated in place. FList selects the
 * directory names, whether a direction is stored and how an edited BCD value is rounded.
 */
#include "framework/linkeddb/linked_params.h"

#include <QDateTime>
#include <cmath>

#include "controls/properties/properties.h"
#include "controls/properties/property.h"
#include "controls/properties/property_ids.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/combo_kinds.h"
#include "controls/properties/text_kinds.h"
#include "framework/linkeddb/linked_database.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "platform/automation/variant.h"
#include "platform/system/datetime.h"

namespace tavex {
namespace {

// Kinds of row, used as indexes into the id table below. ppidCount has to stay last, since it sets
// how many ids are allocated.
enum { ppidGroup, ppidName, ppidDataType, ppidValue, ppidCount };

// Allocates the ids on the first call and keeps them for the life of the process, so the ids
// GetProperties puts on rows are the ones SetProperty compares with. Index is not checked here and
// must lie below ppidCount.
int32_t ParamPropertyId(int Index) {
  static const std::vector<int32_t> ids = [] {
    std::vector<int32_t> v;
    for (int i = 0; i < ppidCount; ++i) v.push_back(NewPropertyId());
    return v;
  }();
  return ids[size_t(Index)];
}

// Shortest record of the older form: an empty name, a type and an empty
// variant; a count that cannot fit in the bytes left is a damaged block.
constexpr int64_t kMinOldRecord = 4 + 4 + 2;

}  // namespace

// A caption's position is its data-type ordinal: the type combo in GetProperties is given the
// ordinal as its selection. A caption inserted in the middle would mislabel the types after it.
const QStringList& LinkedParamDataTypeCaptions() {
  static const QStringList captions = [] {
    // Thirty captions are spelled out, for ordinals 0 to 29; the loop after them adds 22 more, so
    // that each ordinal SetProperty accepts has a caption.
    QStringList c{QStringLiteral("Неизвестный"), QStringLiteral("Строка"), QStringLiteral("16-битовое целое"),
                  QStringLiteral("32-битовое целое"), QStringLiteral("16-битовое беззнаковое целое"),
                  QStringLiteral("Логическое"), QStringLiteral("Вещественное"), QStringLiteral("Денежное"),
                  QStringLiteral("BCD"), QStringLiteral("Дата"), QStringLiteral("Время"), QStringLiteral("Дата-время"),
                  QStringLiteral("Фиксированное двоичное"), QStringLiteral("Переменное двоичное"),
                  QStringLiteral("Автоинкремент"), QStringLiteral("Двоичное"), QStringLiteral("Текстовое"),
                  QStringLiteral("График"), QStringLiteral("Форматированное текстовое"), QStringLiteral("Paradox Ole"),
                  QStringLiteral("DBase Ole"), QStringLiteral("Типизированное двоичное"), QStringLiteral("Курсор"),
                  QStringLiteral("Фиксированное символьное"), QStringLiteral("Строка в UniCode"),
                  QStringLiteral("64-битовое целое"), QStringLiteral("Абстрактное"), QStringLiteral("Массив"),
                  QStringLiteral("Ссылка"), QStringLiteral("Набор данных")};
    while (c.size() < LinkedParamDataTypeCount) c << QStringLiteral("Неизвестный");
    return c;
  }();
  return captions;
}

// Ordinal 11 gives "Дата-время"; -1 or 52 falls back to the caption of ordinal 0 instead of
// indexing outside the list.
QString LinkedParamDataTypeCaption(int32_t Ordinal) {
  const QStringList& c = LinkedParamDataTypeCaptions();
  return Ordinal >= 0 && Ordinal < c.size() ? c[Ordinal] : c[0];
}

QString LinkedParamDirectionCaption(TParameterDirection Direction) {
  switch (Direction) {
    case pdInput: return QStringLiteral("входной");
    case pdOutput: return QStringLiteral("выходной");
    case pdInputOutput: return QStringLiteral("входной/выходной");
    case pdReturnValue: return QStringLiteral("результат");
    default: return QString();
  }
}

TLinkedParams::TLinkedParams(bool AQueryParams, std::unique_ptr<TParameters> AParameters, TLinkedParamsList AList)
    : FQueryParams(AQueryParams), FList(AList), FParameters(std::move(AParameters)) {}

// The index i goes out as the second id of each row, so the rows fit the list only while its order
// and length stay as they were.
void TLinkedParams::GetProperties(TProperties& Properties) {
  if (!FParameters) return;
  for (int i = 0; i < FParameters->Count(); ++i) {
    const TParameter& p = FParameters->Items(i);
    // For a query the direction is left empty; for a procedure an output parameter at index 0
    // reads "Параметр 0 выходной".
    const QString caption = QStringLiteral("Параметр %1 %2")
                                .arg(i)
                                .arg(FQueryParams ? QString() : LinkedParamDirectionCaption(p.Direction()));
    TProperties* rows = Properties.AddMain(caption, {ParamPropertyId(ppidGroup), i})->SubProperties();
    rows->AddText(QStringLiteral("Имя"), p.Name(), {ParamPropertyId(ppidName), i})->SetReadOnly(true);
    rows->AddIntCombo(QStringLiteral("Тип данных"), int32_t(p.DataType()), LinkedParamDataTypeCaptions(),
                      {ParamPropertyId(ppidDataType), i});
    const int32_t valueId = ParamPropertyId(ppidValue);
    const QString caption2 = QStringLiteral("Значение");
    // A null value shows as 0, false or an empty row, as the typed readers
    // of the other list give it.
    const QVariant& v = p.Value();
    // The data type picks the row's editor, and SetProperty reads the row back by the same type,
    // so an editable type added here needs a case there too.
    switch (p.DataType()) {
      case ftString: rows->AddText(caption2, VariantAsString(v), {valueId, i}); break;
      case ftSmallint:
        rows->AddInteger(caption2, v.isNull() ? 0 : VariantAsInteger(v), IntegerRange(-32768, 32767, 1), {valueId, i});
        break;
      case ftInteger: rows->AddInteger(caption2, v.isNull() ? 0 : VariantAsInteger(v), {valueId, i}); break;
      case ftBoolean: rows->AddBoolean(caption2, v.isNull() ? false : VariantAsBoolean(v), {valueId, i}); break;
      case ftFloat:
      case ftBCD: rows->AddDouble(caption2, v.isNull() ? 0.0 : VariantAsFloat(v), {valueId, i}); break;
      case ftDateTime: rows->AddDateTime(caption2, v.isNull() ? 0.0 : VariantAsDateTime(v), {valueId, i}); break;
      // Other types are shown as read-only text. A value whose conversion raises Exception leaves
      // its row empty, and the remaining parameters are still listed.
      default: {
        QString text;
        try {
          text = VariantAsString(v);
        } catch (const Exception&) {
        }
        rows->AddText(caption2, text, {valueId, i})->SetReadOnly(true);
      }
    }
  }
}

// Returns false, with nothing changed, for the group and name rows and for rows of other owners,
// so the caller can tell that the row was not taken.
bool TLinkedParams::SetProperty(TProperty& Prop) {
  if (!FParameters) return false;
  const bool typeRow = Prop.Id() == ParamPropertyId(ppidDataType);
  const bool valueRow = Prop.Id() == ParamPropertyId(ppidValue);
  if (!typeRow && !valueRow) return false;
  const int index = Prop.Id2();
  // Id2 dates from when the rows were built; the list may be shorter by now, so the index is
  // checked before it is used.
  if (index < 0 || index >= FParameters->Count()) ThrowListIndexError(index);
  TParameter& p = FParameters->Items(index);
  if (typeRow) {
    const int32_t ordinal = Prop.AsInteger();
    // An ordinal outside 0 to 51 leaves the type unchanged, and the row still counts as handled.
    if (ordinal >= 0 && ordinal < LinkedParamDataTypeCount) p.SetDataType(TFieldType(ordinal));
    return true;
  }
  switch (p.DataType()) {
    case ftString: p.SetValue(Prop.AsString()); break;
    case ftSmallint:
    case ftInteger: p.SetValue(Prop.AsInteger()); break;
    case ftBoolean: p.SetValue(Prop.AsBoolean()); break;
    case ftFloat: p.SetValue(Prop.AsDouble()); break;
    // The BDE list keeps BCD as currency: four decimals.
    case ftBCD:
      // 1.23456 is scaled to 12345.6, rounded to 12346 and scaled back to 1.2346. Merge does not
      // round, so this applies to inspector edits and not to loaded values.
      p.SetValue(FList == TLinkedParamsList::BDE ? std::round(Prop.AsDouble() * 10000.0) / 10000.0 : Prop.AsDouble());
      break;
    // Kept as a date-time value, which the server binds as a timestamp
    // (a bare number would not bind to a timestamp column).
    case ftDateTime: p.SetAsDateTime(Prop.AsDouble()); break;
    case ftUnknown: p.SetDataType(ftUnknown); break;
    default: break;
  }
  return true;
}

// An empty list writes no directory, which LoadFrom takes as nothing to merge. Each CreateDir
// needs its Close: without the inner one, the next record would nest inside the previous one.
void TLinkedParams::SaveTo(TPropertyStream& Stream) {
  if (!FParameters || FParameters->Count() == 0) return;
  const bool bde = FList == TLinkedParamsList::BDE;
  Stream.CreateDir(bde ? QStringLiteral("Params") : QStringLiteral("Parameters"));
  Stream.WriteInteger(QStringLiteral("Count"), FParameters->Count(), 0);
  for (int i = 0; i < FParameters->Count(); ++i) {
    const TParameter& p = FParameters->Items(i);
    Stream.CreateDir((bde ? QStringLiteral("Param_%1") : QStringLiteral("Parameter_%1")).arg(i));
    Stream.WriteString(QStringLiteral("Name"), p.Name(), QString());
    Stream.WriteInteger(QStringLiteral("DataType"), int32_t(p.DataType()), 0);
    if (bde) Stream.WriteInteger(QStringLiteral("ParamType"), int32_t(p.Direction()), 0);
    Stream.WriteVariant(QStringLiteral("Value"), VariantFromQVariant(p.Value()));
    Stream.Close();
  }
  Stream.Close();
}

// A data type outside 0 to 51 becomes ftUnknown, so the record's name and value are still kept.
// Parameters that no record names are left alone.
void TLinkedParams::Merge(const QString& Name, int32_t DataType, const QVariant& Value, int32_t ParamType) {
  if (!FParameters) return;
  const TFieldType type = DataType >= 0 && DataType < LinkedParamDataTypeCount ? TFieldType(DataType) : ftUnknown;
  const bool knownKind = ParamType >= pdUnknown && ParamType <= pdReturnValue;
  TParameter* p = FParameters->FindParam(Name);
  if (p) {
    p->SetDataType(type);
    if (knownKind) p->SetDirection(TParameterDirection(ParamType));
  } else {
    p = &FParameters->CreateParameter(Name, type, knownKind ? TParameterDirection(ParamType) : pdInput, 0, QVariant());
  }
  // Shared by both branches: a new parameter is created with an empty value and gets its real one
  // here, after its type is set.
  p->SetValue(Value);
}

void TLinkedParams::LoadFrom(TPropertyStream& Stream) {
  const bool bde = FList == TLinkedParamsList::BDE;
  if (!FParameters || !Stream.OpenDir(bde ? QStringLiteral("Params") : QStringLiteral("Parameters"))) return;
  const int32_t count = Stream.ReadInteger(QStringLiteral("Count"), 0);
  for (int32_t i = 0; i < count; ++i) {
    // A missing record is skipped without a Close, because no directory was opened for it.
    if (!Stream.OpenDir((bde ? QStringLiteral("Param_%1") : QStringLiteral("Parameter_%1")).arg(i))) continue;
    const QString name = Stream.ReadString(QStringLiteral("Name"), QString());
    const int32_t type = Stream.ReadInteger(QStringLiteral("DataType"), 0);
    // The ADO list stores no direction; -1 lies outside the known range, which makes Merge keep an
    // existing direction.
    const int32_t kind = bde ? Stream.ReadInteger(QStringLiteral("ParamType"), 0) : -1;
    const QVariant value = VariantToQVariant(Stream.ReadVariant(QStringLiteral("Value")));
    Stream.Close();
    Merge(name, type, value, kind);
  }
  Stream.Close();
}

// The older form has no keys, so the reading order is the format: version, count, then for each
// record the name, type, direction (BDE only) and value.
void TLinkedParams::LoadFromOldStream(QIODevice& Stream) {
  int32_t version = 0;
  StreamReadVersion(Stream, version, 1, QStringLiteral("TLinkedParams"));
  if (!FParameters) return;
  const int32_t count = StreamReadInteger(Stream);
  if (count <= 0) return;
  // Checked before the first record is read: a count of 1000 needs at least 10000 bytes. The
  // product is 64-bit because a damaged count of 300000000 gives 3000000000, which does not fit in
  // int32_t. BDE records also hold a direction, so for them the bound is only looser.
  if (int64_t(count) * kMinOldRecord > Stream.bytesAvailable())
    throw ELinkedDatabaseError(QStringLiteral("Неверное число параметров: %1").arg(count));
  const bool bde = FList == TLinkedParamsList::BDE;
  for (int32_t i = 0; i < count; ++i) {
    const QString name = StreamReadString(Stream);
    const int32_t type = StreamReadInteger(Stream);
    const int32_t kind = bde ? StreamReadInteger(Stream) : -1;
    const QVariant value = VariantToQVariant(StreamReadVariant(Stream));
    Merge(name, type, value, kind);
  }
}

}  // namespace tavex
