/*
 * Turns the parameter entries of a catalogue into procedures that fill a required and an optional
 * list, and converts a client's value to the kind its column stores. Procedures come from a
 * template instantiated once per dictionary number and are kept in a constant table indexed by
 * that number, from which DictParamsProc picks. ParamColumnValue works apart from that table: it
 * asks ColumnKind for the storage kind, then either returns a QVariant of that kind, null for
 * empty input, or throws. Both routes start from FindCatalogue and treat a missing catalogue as a
 * normal case.
 */
#include "db/dictionaries/dict_params.h"

#include <QDateTime>
#include <array>
#include <utility>

#include "db/catalogue/column_maps.h"
#include "db/module/identifiers.h"
#include "platform/data/errors.h"
#include "platform/system/datetime.h"

namespace tavex {
namespace dict_params {

// Columns whose names go through the object-table rewrite before they are
// listed, as every table name of a statement does.
bool RewrittenColumn(const char* Column) {
  // Built on the first call and kept; the names must match exactly, letter case included.
  static const QStringList columns{
      QStringLiteral("Код_организационно_правовой_формы"), QStringLiteral("Относительная_точность_при_1проц"),
      QStringLiteral("Относительная_точность_при_5проц"),  QStringLiteral("Относительная_точность_при_20проц"),
      QStringLiteral("Относительная_точность_при_50проц"), QStringLiteral("Относительная_точность_при_100проц"),
      QStringLiteral("Относительная_точность_при_120проц")};
  return columns.contains(QString::fromUtf8(Column));
}

void FillList(const TCatalogue& Catalogue, TParamList Which, ParamArray& List) {
  for (const Param& p : Catalogue.Params(Which)) {
    const QString column = RewrittenColumn(p.ColumnName.toUtf8().constData()) ? RewriteObjectTableIdents(p.ColumnName)
                                                                                  : p.ColumnName;
    AddParam(List, p.ProgName, column, p.ParamType);
  }
}

// The procedure's signature has room for the two lists alone, so the dictionary number is compiled
// in as D.
template <int32_t D>
void ParamsOfDictionary(ParamArray& RequiredList, ParamArray& OptionalList) {
  // Cleared before the lookup, so a number without a catalogue yields two empty lists instead of
  // the caller's old entries.
  ClearParamArray(RequiredList);
  ClearParamArray(OptionalList);
  const TCatalogue* catalogue = FindCatalogue(static_cast<PowerDictionaryConstants>(D));
  if (!catalogue) return;
  FillList(*catalogue, TParamList::Required, RequiredList);
  FillList(*catalogue, TParamList::Optional, OptionalList);
}

// Sets the size of the procedure table: DictParamsProc refuses a higher number, so a dictionary
// added beyond this one needs the constant raised.
constexpr int32_t kLastDictionary = pdFuseHolderType;

// Expands the sequence in order, which puts the procedure for D at index D.
template <int32_t... D>
constexpr std::array<GetParamsProc, sizeof...(D)> MakeProcs(std::integer_sequence<int32_t, D...>) {
  return {&ParamsOfDictionary<D>...};
}
// The sequence stops one short of its argument, hence the + 1 that gives the last dictionary a
// slot.
constexpr auto kProcs = MakeProcs(std::make_integer_sequence<int32_t, kLastDictionary + 1>());

// The kind of value the column stores: its record field's where the loader
// reads one (the schema gives the column that type), else the list's.
TFieldKind ColumnKind(const TCatalogue& Catalogue, const Param& Entry) {
  const QByteArray column = Entry.ColumnName.toUtf8();
  for (const TColumnMapRow& row : Catalogue.Rows) {
    // Qt folds case in byte arrays for ASCII letters only, so Cyrillic letters have to match as
    // written.
    if (QByteArray(row.Column).compare(column, Qt::CaseInsensitive) != 0) continue;
    if (row.Field)
      if (const TFieldInfo* field = Catalogue.Record().FindField(row.Field)) return field->Kind;
    // The first row naming the column settles the search; if it gives no usable record field, the
    // list's type decides below.
    break;
  }
  switch (Entry.ParamType) {
    case ptInteger:
      return TFieldKind::Integer;
    case ptFloat:
      return TFieldKind::Double;
    case ptBool:
      return TFieldKind::WordBool;
    case ptDateTime:
      return TFieldKind::DateTime;
    case ptString:
      break;
  }
  return TFieldKind::Text;
}

// Ok tells a recognised false from text that is neither: " TRUE " gives true, "0" gives false with
// Ok set, "2" gives false with Ok cleared.
bool IsTrueText(const QString& Text, bool& Ok) {
  const QString t = Text.trimmed().toLower();
  Ok = true;
  if (t == QLatin1String("true") || t == QLatin1String("-1") || t == QLatin1String("1")) return true;
  if (t == QLatin1String("false") || t == QLatin1String("0")) return false;
  Ok = false;
  return false;
}

}  // namespace dict_params

void ClearParamArray(ParamArray& List) { List.clear(); }

void AddParam(ParamArray& List, const QString& ProgName, const QString& ColumnName, ParamTypeConstants ParamType) {
  List.push_back({ProgName, ColumnName, ParamType});
}

GetParamsProc DictParamsProc(int32_t pdType) {
  // The range test must come before the indexing. The table also has slots for numbers without a
  // catalogue, so the lookup below is what turns those into nullptr.
  if (pdType <= pdNone || pdType >= static_cast<int32_t>(dict_params::kProcs.size())) return nullptr;
  const TCatalogue* catalogue = FindCatalogue(static_cast<PowerDictionaryConstants>(pdType));
  if (!catalogue) return nullptr;
  return dict_params::kProcs[static_cast<size_t>(pdType)];
}

QVariant ParamColumnValue(int32_t pdType, const Param& Entry, const QVariant& Value) {
  using namespace dict_params;
  const TCatalogue* catalogue = FindCatalogue(static_cast<PowerDictionaryConstants>(pdType));
  const TFieldKind kind = catalogue ? ColumnKind(*catalogue, Entry) : ColumnKind(TCatalogue{}, Entry);
  // Only builds the exception; the call sites throw it, so each failing path visibly ends there.
  const auto fail = [&] {
    return EDatabaseError(QStringLiteral("Значение \"%1\" параметра %2 не подходит к полю %3")
                              .arg(Value.toString(), Entry.ProgName, Entry.ColumnName));
  };
  // Text of nothing but spaces counts as empty for every kind, text columns included; other text
  // is stored untrimmed.
  const bool empty = Value.isNull() || !Value.isValid() ||
                     (Value.metaType().id() == QMetaType::QString && Value.toString().trimmed().isEmpty());
  switch (kind) {
    case TFieldKind::Text:
    case TFieldKind::Record:
      return empty ? QVariant(QMetaType(QMetaType::QString)) : QVariant(Value.toString());
    case TFieldKind::Integer:
    case TFieldKind::Enumeration: {
      // The null carries the column's type instead of being an untyped QVariant.
      if (empty) return QVariant(QMetaType(QMetaType::Int));
      if (Value.metaType().id() == QMetaType::Bool) return QVariant(Value.toBool() ? 1 : 0);
      if (Value.metaType().id() == QMetaType::QString) {
        bool okBool = false;
        const QString text = Value.toString().trimmed();
        bool ok = false;
        // A number is tried before the boolean words, so "-1" stays -1 while "true" becomes 1;
        // "2.5" is neither and fails.
        const int n = text.toInt(&ok);
        if (ok) return QVariant(n);
        const bool b = IsTrueText(text, okBool);
        if (okBool) return QVariant(b ? 1 : 0);
        throw fail();
      }
      bool ok = false;
      const double d = Value.toDouble(&ok);
      // Accepts whole numbers only: 3.0 survives the round trip through int32_t, while 2.5 comes
      // back as 2 and is refused.
      if (!ok || d != static_cast<double>(static_cast<int32_t>(d))) throw fail();
      return QVariant(static_cast<int32_t>(d));
    }
    case TFieldKind::Double: {
      if (empty) return QVariant(QMetaType(QMetaType::Double));
      bool ok = false;
      // A decimal comma is accepted in text: "0,5" is read as 0.5.
      const double d = Value.metaType().id() == QMetaType::QString
                           ? Value.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok)
                           : Value.toDouble(&ok);
      // Parsing can succeed for "nan" or "inf", so finiteness is checked separately.
      if (!ok || !std::isfinite(d)) throw fail();
      return QVariant(d);
    }
    case TFieldKind::WordBool: {
      if (empty) return QVariant(QMetaType(QMetaType::Bool));
      if (Value.metaType().id() == QMetaType::QString) {
        bool ok = false;
        const bool b = IsTrueText(Value.toString(), ok);
        if (!ok) throw fail();
        return QVariant(b);
      }
      bool ok = false;
      // Numbers are looser than text here: a numeric 2 is true, the text "2" is refused.
      const double d = Value.toDouble(&ok);
      if (!ok) throw fail();
      return QVariant(d != 0);
    }
    case TFieldKind::DateTime: {
      if (empty) return QVariant(QMetaType(QMetaType::QDateTime));
      if (Value.metaType().id() == QMetaType::QDateTime || Value.metaType().id() == QMetaType::QDate) {
        const QDateTime dt = Value.toDateTime();
        if (!dt.isValid()) throw fail();
        return QVariant(dt);
      }
      if (Value.metaType().id() == QMetaType::QString) {
        // Text must be in ISO form; a plain number sent as text fails here and does not reach the
        // numeric conversion below.
        const QDateTime dt = QDateTime::fromString(Value.toString().trimmed(), Qt::ISODate);
        if (!dt.isValid()) throw fail();
        return QVariant(dt);
      }
      bool ok = false;
      const double d = Value.toDouble(&ok);
      if (!ok || !std::isfinite(d)) throw fail();
      return QVariant(DateTimeToQDateTime(d));
    }
  }
  // Reached only by a kind that has no case above.
  throw fail();
}

}  // namespace tavex
