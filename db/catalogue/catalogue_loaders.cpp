/*
 * Turns a catalogue row into a record by following the column maps of Catalogues(), so most
 * loaders need no code of their own. A loader finds its TCatalogue by its own function name, or by
 * object type where one record serves several tables, selects the row by key and copies the mapped
 * columns through ReadColumn. The loaders written out by hand differ mainly in the statement:
 * aliases, a count, joined units or a second try at opening.
 */
#include "db/catalogue/catalogue_loaders.h"

#include <QStringList>
#include <cstring>

#include "db/catalogue/column_maps.h"
#include "db/catalogue/record_reading.h"
#include "platform/data/dataset.h"

namespace tavex {
namespace catalogue_loaders {

using namespace record_reading;

// The loaders keep the returned reference in a static local, so the list behind Catalogues() must
// stay in place while the program runs. If the search throws, that static stays uninitialized and
// the next call searches again.
const TCatalogue& LoaderCatalogue(const char* Loader) {
  for (const TCatalogue& c : Catalogues())
    if (c.Loader && std::strcmp(c.Loader, Loader) == 0) return c;
  throw EDatabaseError(QStringLiteral("Нет справочника для %1").arg(QString::fromUtf8(Loader)));
}

// The one row of the catalogue with the key :ID; Extra adds select items,
// Joins joined tables (the catalogue's own table is t).
QString KeyedSelect(const TCatalogue& Catalogue, const QString& Extra = QString(), const QString& Joins = QString()) {
  // Extra has to begin with a comma and Joins with a space, since both are pasted in as they
  // stand. Without them the text is "SELECT t.* FROM Table t WHERE t.Key = :ID".
  return QStringLiteral("SELECT t.*") + Extra + QStringLiteral(" FROM ") + QString::fromUtf8(Catalogue.Table) +
         QStringLiteral(" t") + Joins + QStringLiteral(" WHERE t.") + QString::fromUtf8(Catalogue.Key) +
         QStringLiteral(" = :ID");
}

// Fields are filled in map order, so when a column raises an error the earlier ones already hold
// their new values. A map row without a Field is skipped, and an optional column the table lacks
// leaves its field as the caller set it.
template <class R>
void ReadMappedColumns(const TCatalogue& Catalogue, const TCustomADODataSet& Row, R& Record) {
  for (const TColumnMapRow& row : Catalogue.Rows) {
    if (!row.Field) continue;
    const QString column = QString::fromUtf8(row.Column);
    if (row.Optional && !Row.FindField(column)) continue;
    ReadColumn(Row, column, row.Field, Record);
  }
}

template <class R>
void LoadRow(const TCatalogue& Catalogue, int32_t ID, R& Record, const QString& Extra = QString(),
             const QString& Joins = QString()) {
  TCallQuery q(QString::fromUtf8(Catalogue.Table));
  if (q.OpenByID(KeyedSelect(Catalogue, Extra, Joins), ID)) ReadMappedColumns(Catalogue, q, Record);
}

// Reads the map backwards, from field to column, for statements that have to name a column
// themselves.
QString MappedColumn(const TCatalogue& Catalogue, const char* Field) {
  for (const TColumnMapRow& row : Catalogue.Rows)
    if (row.Field && std::strcmp(row.Field, Field) == 0) return QString::fromUtf8(row.Column);
  throw EDatabaseError(
      QStringLiteral("%1: нет столбца поля %2").arg(QString::fromUtf8(Catalogue.Table), QString::fromUtf8(Field)));
}

void LoadDescription(const QString& Text, int32_t ID, QString& Description) {
  TCallQuery q;
  if (q.OpenByID(Text, ID)) Description = q.Fields(0).AsString();
}

}  // namespace catalogue_loaders

// #Loader makes the function's own name the search key, so a loader can only be renamed together
// with its entry in the catalogue list. The search is done once per loader, on its first call.
#define TAVEX_DEFINE_LOADER(Loader, Record)                                           \
  void Loader(int32_t ID, Record& Rec) {                                              \
    static const TCatalogue& catalogue = catalogue_loaders::LoaderCatalogue(#Loader); \
    catalogue_loaders::LoadRow(catalogue, ID, Rec);                                   \
  }
TAVEX_CATALOGUE_LOADERS(TAVEX_DEFINE_LOADER)
#undef TAVEX_DEFINE_LOADER

void LoadFuseHolderTypeRecord(int32_t ID, FuseHolderTypeRecord& Rec) {
  static const TCatalogue& catalogue = catalogue_loaders::LoaderCatalogue("LoadFuseHolderTypeRecord");
  QStringList items;
  // The columns are listed by name instead of t.*, so one that the table lacks fails the whole
  // statement at opening, before any field of Rec is written.
  for (const TColumnMapRow& row : catalogue.Rows)
    if (row.Field)
      items << QStringLiteral("t.%1 AS %2").arg(QString::fromUtf8(row.Column), QString::fromUtf8(row.Field));
  catalogue_loaders::TCallQuery q(QString::fromUtf8(catalogue.Table));
  if (!q.OpenByID(QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                      QString::fromUtf8(catalogue.Table) + QStringLiteral(" t WHERE t.") +
                      QString::fromUtf8(catalogue.Key) + QStringLiteral(" = :ID"),
                  ID))
    return;
  for (const TColumnMapRow& row : catalogue.Rows) {
    if (!row.Field) continue;
    const QString alias = QString::fromUtf8(row.Field);
    // The field is a double but holds an id, so the column is read as an integer and widened: 5
    // becomes 5.0.
    if (alias == QLatin1String("UnomID"))
      Rec.UnomID = q.FieldByName(alias).AsInteger();
    else
      catalogue_loaders::ReadColumn(q, alias, row.Field, Rec);
  }
}

void LoadWorkTypeRecord(int32_t ID, WorkTypeRecord& Rec) {
  static const TCatalogue& catalogue = catalogue_loaders::LoaderCatalogue("LoadWorkTypeRecord");
  catalogue_loaders::TCallQuery q(QString::fromUtf8(catalogue.Table));
  // The sub-works are counted in the same statement.
  if (!q.OpenByID(catalogue_loaders::KeyedSelect(
                      catalogue, QStringLiteral(", (SELECT Count(*) FROM Справочник_подработ s WHERE "
                                                "s.Код_вида_работы = t.Код_вида_работы) AS SubworkCount")),
                  ID))
    return;
  catalogue_loaders::ReadMappedColumns(catalogue, q, Rec);
  // The count is no column of the table, so it is read by its alias apart from the map. Count(*)
  // gives 0, not NULL, when there are no sub-works, which overwrites an old count in Rec.
  catalogue_loaders::ReadColumn(q, QStringLiteral("SubworkCount"), "SubworkCount", Rec);
}

void LoadMeasurandLimitRecord(int32_t ID, MeasurandLimitRecord& Rec) {
  static const TCatalogue& catalogue = catalogue_loaders::LoaderCatalogue("LoadMeasurandLimitRecord");
  static const TCatalogue& measurands = catalogue_loaders::LoaderCatalogue("LoadMeasurandTypeRecord");
  // The units of the two measurands come with the row.
  const QString table = QString::fromUtf8(measurands.Table);
  const QString key = QString::fromUtf8(measurands.Key);
  const QString unit = catalogue_loaders::MappedColumn(measurands, "MeasureUnit");
  const QString extra = QStringLiteral(", mn.%1 AS MinMeasurandUnit, mx.%1 AS MaxMeasurandUnit").arg(unit);
  // The measurand table is joined twice, as mn for the lower and mx for the upper limit. LEFT JOIN
  // keeps the limit's row when a measurand is missing; an inner join would lose the whole record.
  const QString joins = QStringLiteral(" LEFT JOIN %1 mn ON mn.%2 = t.%3 LEFT JOIN %1 mx ON mx.%2 = t.%4")
                            .arg(table, key, catalogue_loaders::MappedColumn(catalogue, "MinMeasurandID"),
                                 catalogue_loaders::MappedColumn(catalogue, "MaxMeasurandID"));
  catalogue_loaders::TCallQuery q(QString::fromUtf8(catalogue.Table));
  if (!q.OpenByID(catalogue_loaders::KeyedSelect(catalogue, extra, joins), ID)) return;
  catalogue_loaders::ReadMappedColumns(catalogue, q, Rec);
  catalogue_loaders::ReadColumn(q, QStringLiteral("MinMeasurandUnit"), "MinMeasurandStr", Rec);
  catalogue_loaders::ReadColumn(q, QStringLiteral("MaxMeasurandUnit"), "MaxMeasurandStr", Rec);
}

void LoadMeterTypeRecord(int32_t ID, MeterTypeRecord& Rec) {
  static const TCatalogue& catalogue = catalogue_loaders::LoaderCatalogue("LoadMeterTypeRecord");
  catalogue_loaders::TCallQuery q(QString::fromUtf8(catalogue.Table));
  SetStatement(q, TSQLStatement{catalogue_loaders::KeyedSelect(catalogue), {{QStringLiteral("ID"), QVariant(ID)}}});
  // The first opening runs the statement as it stands; the rewriting handler is attached only
  // after a failure and has to be in place before the second Open. An error of that second opening
  // is not caught and reaches the caller.
  try {
    q.Open();
  } catch (const Exception&) {
    TDBWorkModule& module = catalogue_loaders::Module();
    q.BeforeOpen = [&module](TCustomADODataSet& DataSet) { module.ShortenQueryIdent(DataSet); };
    q.Open();
  }
  for (q.First(); !q.Eof(); q.Next()) catalogue_loaders::ReadMappedColumns(catalogue, q, Rec);
}

// A null catalogue ends the load before any query is made. ID comes before ObjectType here, but
// after it in the two loaders below.
void LoadPowerSwitchTypeRecord(int32_t ID, PowerObjectTypesConstants ObjectType, PowerSwitchTypeRecord& Rec) {
  if (const TCatalogue* catalogue = PowerSwitchCatalogue(ObjectType)) catalogue_loaders::LoadRow(*catalogue, ID, Rec);
}

void LoadTransformer3WTypeRecord(PowerObjectTypesConstants ObjectType, int32_t ID, Transformer3WTypeRecord& Rec) {
  if (const TCatalogue* catalogue = Transformer3WCatalogue(ObjectType)) catalogue_loaders::LoadRow(*catalogue, ID, Rec);
}

void LoadTransTappingSchemeRecord(PowerObjectTypesConstants ObjectType, int32_t ID, TransTappingSchemeRecord& Rec) {
  if (const TCatalogue* catalogue = TappingSchemeCatalogue(ObjectType)) catalogue_loaders::LoadRow(*catalogue, ID, Rec);
}

void LoadMuffTypeDescription(int32_t ID, QString& Description) {
  catalogue_loaders::LoadDescription(
      QStringLiteral("SELECT Описание FROM Справочник_типов_муфт WHERE Код_типа_муфты = :ID"), ID, Description);
}

void LoadMuffDimensionDescription(int32_t ID, QString& Description) {
  catalogue_loaders::LoadDescription(
      QStringLiteral("SELECT Описание FROM Справочник_типоразмеров_муфт WHERE Код_типоразмера_муфты = :ID"), ID,
      Description);
}

TVariant LookupFieldValue(TCustomADODataSet& DataSet, const QString& KeyField, const QString& ValueField, int32_t Key) {
  // The data set stays open on the row found, so repeated lookups open it once, but the caller's
  // own position in it is lost. ValueField is looked up only after a match, so a wrong name shows
  // only when a key is found.
  if (!DataSet.Active()) DataSet.Open();
  if (!DataSet.Locate(KeyField, QVariant(Key))) return TVariant();
  return DataSet.FieldByName(ValueField).AsVariant();
}

}  // namespace tavex
