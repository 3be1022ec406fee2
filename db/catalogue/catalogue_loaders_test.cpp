/*
 * Runs the catalogue loaders against a PostgreSQL database. The main test walks Catalogues(), and
 * for each entry with a loader it inserts a row of generated values and compares the loaded record
 * with the same values generated again. LoaderChecks() supplies the check for a loader's name and
 * hides the different signatures of the loaders. The other tests cover what the column maps cannot
 * show: missing keys, object types without a catalogue, dropped columns, counted and joined
 * values. Some of them alter tables and must put them back, because the database is shared by the
 * suite.
 */
#include "db/catalogue/catalogue_loaders.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <array>
#include <functional>

#include "db/catalogue/column_maps.h"
#include "db/catalogue/winding_groups.h"
#include "db/dialect/dialect.h"
#include "db/module/test_support.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "db/types/record_fields.h"
#include "platform/data/dataset.h"
#include "platform/data/errors.h"
#include "testing/database_fixture.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace catalogue_loaders_test {

// Returns the first column of the first row, which for the inserts here is the key from RETURNING,
// and an invalid QVariant when there is no row. A failing statement is recorded without ending the
// test, and its key then reads as 0, so a caller that needs the row has to check for that.
QVariant Exec(const QString& sql, const QVariantList& binds = {}) {
  QSqlQuery q(testing::Database());
  if (binds.isEmpty()) {
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
  } else {
    EXPECT_TRUE(q.prepare(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    for (const QVariant& v : binds) q.addBindValue(v);
    EXPECT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
  }
  return q.next() ? q.value(0) : QVariant();
}

// The fixture row gives the n-th mapped column a value of its field's kind
// that no other column of the row has and that is not the kind's zero.
// Voltage class ids are whole numbers, also where the record holds them as
// doubles.
QVariant FixtureValue(TFieldKind Kind, int n, const char* Column = "") {
  // Without this case the column would get a fraction, such as 7.25, which is no valid id and
  // would not survive being read as an integer.
  if (Kind == TFieldKind::Double && QString::fromUtf8(Column) == "Код_класса_напряжения") return double(n);
  switch (Kind) {
    case TFieldKind::Text:
      return QStringLiteral("значение %1").arg(n);
    case TFieldKind::Double:
      // A quarter has an exact binary form, so the value comes back from a floating-point column
      // unchanged, and a reader that cuts it to an integer is noticed.
      return n + 0.25;
    case TFieldKind::Integer:
    case TFieldKind::Enumeration:
      return n;
    case TFieldKind::WordBool:
      return true;
    case TFieldKind::DateTime:
      // The remainders keep the parts in range for any n, and day 28 exists in every month. For n
      // = 13 this is 14 February 2020, 13:13.
      return QDateTime(QDate(2020, 1 + n % 12, 1 + n % 28), QTime(n % 24, n % 60));
    case TFieldKind::Record:
      break;
  }
  return {};
}

// Kind tells which member pointer of the field description is used: dates share Double with plain
// numbers, and enumerations share Integer.
template <class R>
void ExpectFieldValue(const TRecordField<R>& F, const R& Record, const QVariant& Expected) {
  switch (F.Kind) {
    case TFieldKind::Text:
      EXPECT_EQ(Record.*F.Text, Expected.toString()) << F.Name;
      break;
    case TFieldKind::Double:
      EXPECT_DOUBLE_EQ(Record.*F.Double, Expected.toDouble()) << F.Name;
      break;
    case TFieldKind::DateTime:
      // The date has gone through the database and a conversion to double, so it is compared with
      // a tolerance and not exactly.
      EXPECT_NEAR(Record.*F.Double, QDateTimeToDateTime(Expected.toDateTime()), 1e-6) << F.Name;
      break;
    case TFieldKind::Integer:
    case TFieldKind::Enumeration:
      EXPECT_EQ(Record.*F.Integer, Expected.toInt()) << F.Name;
      break;
    case TFieldKind::WordBool:
      // The record holds true as -1, not 1, so a loader that stored a plain bool would fail here.
      EXPECT_EQ(Record.*F.WordBool, Expected.toBool() ? -1 : 0) << F.Name;
      break;
    case TFieldKind::Record:
      break;
  }
}

// Every plain field of two records alike.
template <class R>
void ExpectSameRecords(const R& A, const R& B) {
  // Doubles are compared exactly because both records come from the same stored values or from a
  // copy, so no rounding can tell them apart.
  for (const TRecordField<R>& f : RecordFields<R>()) {
    switch (f.Kind) {
      case TFieldKind::Text:
        EXPECT_EQ(A.*f.Text, B.*f.Text) << f.Name;
        break;
      case TFieldKind::Double:
      case TFieldKind::DateTime:
        EXPECT_EQ(A.*f.Double, B.*f.Double) << f.Name;
        break;
      case TFieldKind::Integer:
      case TFieldKind::Enumeration:
        EXPECT_EQ(A.*f.Integer, B.*f.Integer) << f.Name;
        break;
      case TFieldKind::WordBool:
        EXPECT_EQ(A.*f.WordBool, B.*f.WordBool) << f.Name;
        break;
      case TFieldKind::Record:
        break;
    }
  }
}

// Inserts the fixture row of a catalogue; its key.
template <class R>
int InsertFixtureRow(const TCatalogue& Catalogue, int Base) {
  // The statement names only mapped columns, so the table must accept a row in which the others
  // are left out. Columns, marks and values grow together, which keeps the positional marks in
  // step with the bound values.
  QStringList columns, marks;
  QVariantList values;
  int n = Base;
  for (const TColumnMapRow& row : Catalogue.Rows) {
    // The number goes up before the skip, so it follows the position in the map: with Base 100 the
    // third map row gets 103 even if the second has no field. Check counts in the same way, and
    // the two loops must stay alike or the expected values shift.
    ++n;
    if (!row.Field) continue;
    columns << QString::fromUtf8(row.Column);
    marks << "?";
    // The result is used without a null test, so a map row must name a field that exists in the
    // record type.
    values << FixtureValue(FindRecordField<R>(row.Field)->Kind, n, row.Column);
  }
  return Exec("INSERT INTO " + QString::fromUtf8(Catalogue.Table) + " (" + columns.join(", ") + ") VALUES (" +
                  marks.join(", ") + ") RETURNING " + QString::fromUtf8(Catalogue.Key),
              values)
      .toInt();
}

// One loader's case: loads the catalogue's fixture row and checks every
// mapped field, then that a key without a row leaves the record alone (or,
// for the winding groups, clears it).
using TLoaderCheck = std::function<void(const TCatalogue&, int Base)>;

// Builds a check that hides the record type R, so that loaders of different records fit into one
// table. Load gets the catalogue as well, because the loaders of a family need it to work out the
// object type to pass.
template <class R>
TLoaderCheck Check(std::function<void(const TCatalogue&, int32_t, R&)> Load, bool MissingClears = false) {
  return [Load, MissingClears](const TCatalogue& Catalogue, int Base) {
    const int id = InsertFixtureRow<R>(Catalogue, Base);
    ASSERT_GT(id, 0);
    R record;
    Load(Catalogue, id, record);
    int n = Base;
    for (const TColumnMapRow& row : Catalogue.Rows) {
      ++n;
      if (!row.Field) continue;
      const TRecordField<R>& f = *FindRecordField<R>(row.Field);
      ExpectFieldValue(f, record, FixtureValue(f.Kind, n, row.Column));
    }
    // The copy is taken before the second load, whose key lies far above the row just inserted.
    // With MissingClears that load still runs, but its result is not compared.
    const R loaded = record;
    Load(Catalogue, id + 100000, record);
    if (!MissingClears) ExpectSameRecords(record, loaded);
  };
}

// Adapts a loader that takes just a key and a record. The catalogue is ignored because such a
// loader finds its own by name.
template <class R>
TLoaderCheck Plain(void (*Load)(int32_t, R&)) {
  return Check<R>([Load](const TCatalogue&, int32_t ID, R& Record) { Load(ID, Record); });
}

// The object type whose catalogue this is in a family.
template <size_t N>
PowerObjectTypesConstants KindOf(const TCatalogue& Catalogue, const std::array<PowerObjectTypesConstants, N>& Kinds,
                                 const TCatalogue* (*Family)(PowerObjectTypesConstants)) {
  // Entries are compared by address, so the family function must return a pointer into
  // Catalogues() itself; a copy with equal contents would not be recognised.
  for (const PowerObjectTypesConstants kind : Kinds)
    if (Family(kind) == &Catalogue) return kind;
  ADD_FAILURE() << "no kind for " << Catalogue.Table;
  return potUnknown;
}

// The keys must be spelled as in the Loader entries of Catalogues(), which is how the main test
// finds a check. Loaders in the shared macro list get theirs without further work; one written by
// hand has to be added here.
QHash<QString, TLoaderCheck> LoaderChecks() {
  QHash<QString, TLoaderCheck> checks;
#define TAVEX_CHECK(Loader, Record) checks.insert(#Loader, Plain<Record>(&Loader));
  TAVEX_CATALOGUE_LOADERS(TAVEX_CHECK)
  TAVEX_CHECK(LoadFuseHolderTypeRecord, FuseHolderTypeRecord)
  TAVEX_CHECK(LoadWorkTypeRecord, WorkTypeRecord)
  TAVEX_CHECK(LoadMeasurandLimitRecord, MeasurandLimitRecord)
  TAVEX_CHECK(LoadMeterTypeRecord, MeterTypeRecord)
#undef TAVEX_CHECK
  checks.insert("LoadPowerSwitchTypeRecord",
                Check<PowerSwitchTypeRecord>([](const TCatalogue& c, int32_t ID, PowerSwitchTypeRecord& r) {
                  // The kind is worked out from the catalogue under test, so one entry in this
                  // table serves all the switch tables that name this loader.
                  LoadPowerSwitchTypeRecord(ID, KindOf(c, kSwitchKinds, &PowerSwitchCatalogue), r);
                }));
  checks.insert("LoadTransformer3WTypeRecord",
                Check<Transformer3WTypeRecord>([](const TCatalogue& c, int32_t ID, Transformer3WTypeRecord& r) {
                  LoadTransformer3WTypeRecord(KindOf(c, kTransformer3WKinds, &Transformer3WCatalogue), ID, r);
                }));
  checks.insert("LoadTransTappingSchemeRecord",
                Check<TransTappingSchemeRecord>([](const TCatalogue& c, int32_t ID, TransTappingSchemeRecord& r) {
                  LoadTransTappingSchemeRecord(KindOf(c, kTappingSchemeKinds, &TappingSchemeCatalogue), ID, r);
                }));
// The winding-group loaders do not keep the old record when the key is missing, hence the true for
// MissingClears.
#define TAVEX_GROUP_CHECK(Loader, Record) \
  checks.insert(#Loader, Check<Record>([](const TCatalogue&, int32_t ID, Record& r) { Loader(ID, r); }, true));
  TAVEX_GROUP_CHECK(LoadTrans2WWindingGroupRecord, Trans2WWindingGroupRecord)
  TAVEX_GROUP_CHECK(LoadTrans3WWindingGroupRecord, Trans3WWindingGroupRecord)
  TAVEX_GROUP_CHECK(LoadTransSWWindingGroupRecord, TransSWWindingGroupRecord)
  TAVEX_GROUP_CHECK(LoadTransAutoWindingGroupRecord, TransAutoWindingGroupRecord)
#undef TAVEX_GROUP_CHECK
  return checks;
}

// Gives each test its own data module, connected to the database of the suite. The loaders take no
// connection argument, so the module's connection must be open before a test calls one.
class CatalogueLoadersTest : public testing::TDatabaseTest {
 protected:
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::SchemaDatabase();
  }
  void SetUp() override {
    // The connection string has to be set before TryConnectDatabase(). Both that call and the
    // server type are asserted, since the SQL of these tests relies on PostgreSQL features such as
    // RETURNING.
    FModule.ADOConnection()->SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
    ASSERT_TRUE(TryConnectDatabase());
    ASSERT_EQ(ServerType(), kPostgreSQL);
  }
  TDBWorkModule FModule;
};

TEST_F(CatalogueLoadersTest, EveryLoaderFillsEveryMappedField) {
  const QHash<QString, TLoaderCheck> checks = LoaderChecks();
  QSet<QString> loaders;
  int base = 0;
  for (const TCatalogue& c : Catalogues()) {
    if (!c.Loader) continue;
    SCOPED_TRACE(c.Table);
    loaders.insert(c.Loader);
    // This has to stop the test: a missing entry would give an empty std::function, and calling
    // that throws an exception that does not name the loader.
    ASSERT_TRUE(checks.contains(c.Loader)) << "no check for " << c.Loader;
    checks.value(c.Loader)(c, base);
    // The step gives the next catalogue other numbers, so a loader that read a row of the wrong
    // table would not find the values expected of its own.
    base += 100;
  }
  // The set holds names, so a loader shared by several catalogues counts once. The 52 are 45 from
  // the macro list, 4 more with the same signature and 3 that take an object type. Adding a loader
  // to the catalogue list means raising this number.
  EXPECT_EQ(loaders.size(), 56) << "the 52 catalogue loaders and the 4 winding-group loaders";
}

TEST_F(CatalogueLoadersTest, SameRecordTwiceAndMissingKeysKeepTheRecord) {
  const int id = Exec(
                     "INSERT INTO Справочник_разъединителей (Описание, Unom, Inom, Тип_привода_гл_нож, "
                     "Период_капремонта) VALUES ('РЛНД-10/400', 10, 400, 'ПР-01', 6) RETURNING "
                     "Код_типа_разъединителя")
                     .toInt();
  DisconnectorTypeRecord first, second;
  LoadDisconnectorTypeRecord(id, first);
  LoadDisconnectorTypeRecord(id, second);
  ExpectSameRecords(first, second);
  EXPECT_EQ(first.Description, "РЛНД-10/400");
  EXPECT_EQ(first.Inom, 400);
  EXPECT_EQ(first.Weight, 0) << "NULL reads as zero";
  // Zero, a negative key and one just past the inserted row take the same path: no row, and
  // nothing written.
  for (const int missing : {0, -1, id + 1}) LoadDisconnectorTypeRecord(missing, second);
  ExpectSameRecords(first, second);
}

TEST_F(CatalogueLoadersTest, SwitchKindsPickTheirTable) {
  const int oil = Exec(
                      "INSERT INTO Справочник_масляных_выключателей (Описание, Unom, Масса_масла, "
                      "Является_маломасляным) VALUES ('ВМП-10', 10, 12.5, true) RETURNING Код_типа_выключателя")
                      .toInt();
  PowerSwitchTypeRecord record;
  // Marker texts: the first must outlast the loads that read nothing, the second must outlast the
  // successful one too.
  record.Description = "прежнее";
  record.DriveTypeString = "привод";
  // A key without a row is tried with a type that has no catalogue, one that is no switch and a
  // real switch kind. The load after the loop uses an existing key, so there only the object type
  // can prevent the reading.
  for (const PowerObjectTypesConstants kind : {potTiristorSwitch, potSupport, potVacuumSwitch})
    LoadPowerSwitchTypeRecord(oil + 1000, kind, record);
  LoadPowerSwitchTypeRecord(oil, potTiristorSwitch, record);
  EXPECT_EQ(record.Description, "прежнее") << "a thyristor switch has no catalogue";
  LoadPowerSwitchTypeRecord(oil, potOilSwitch, record);
  EXPECT_EQ(record.Description, "ВМП-10");
  EXPECT_EQ(record.OilWeight, 12.5);
  EXPECT_EQ(record.IsLowOil, -1);
  EXPECT_EQ(record.DriveTypeString, "привод") << "the drive is not read here";
}

TEST_F(CatalogueLoadersTest, SplitWindingTransformersReadTheirLowWindings) {
  const int id = Exec(
                     "INSERT INTO Справочник_тр_расщ_обм (Описание, Unom_ВН, Unom_НН1, Unom_НН2, Uк_ВН_НН1, "
                     "Uк_ВН_НН2, Uк_НН1_НН2, Потери_КЗ_НН1_НН2) VALUES ('ТРДН-25000/110', 115, 6.3, 10.5, 10.5, "
                     "10.6, 30, 120) RETURNING Код_типа_трансформатора")
                     .toInt();
  Transformer3WTypeRecord record;
  // The record has no fields of its own for two low windings: НН1 goes into the Me fields and НН2
  // into the Lo fields, so 6.3 is expected in Unom_Me and 10.5 in Unom_Lo.
  LoadTransformer3WTypeRecord(potTransformerSW, id, record);
  EXPECT_EQ(record.Unom_Hi, 115);
  EXPECT_EQ(record.Unom_Me, 6.3);
  EXPECT_EQ(record.Unom_Lo, 10.5);
  EXPECT_EQ(record.Uk_Me_Lo, 30);
  EXPECT_EQ(record.ShortCircuitLeakage_Me_Lo, 120);
  Transformer3WTypeRecord other = record;
  // A two-winding type has no catalogue in this family, so the copy must stay equal even though
  // the key exists.
  LoadTransformer3WTypeRecord(potTransformer2W, id, other);
  ExpectSameRecords(other, record);
}

TEST_F(CatalogueLoadersTest, OptionalRepairColumnsOfSwitchesOnly) {
  const int automatic = Exec(
                            "INSERT INTO Спр_автоматических_выкл (Описание, Unom, Число_полюсов) VALUES ('ВА57-35', "
                            "0.4, 3) RETURNING Код_типа_выключателя")
                            .toInt();
  const int disconnector =
      Exec("INSERT INTO Справочник_разъединителей (Описание) VALUES ('РВ-10') RETURNING Код_типа_разъединителя")
          .toInt();
  const int knife =
      Exec("INSERT INTO Справочник_рубильников (Описание, Inom) VALUES ('РПС-2', 250) RETURNING Код_рубильника")
          .toInt();
  // The same column is dropped from two tables, but it is optional only in the switch's map, so
  // one load must pass over it and the other must raise. The rows go in first, while both tables
  // are still complete.
  Exec("ALTER TABLE Спр_автоматических_выкл DROP COLUMN Период_капремонта");
  Exec("ALTER TABLE Справочник_разъединителей DROP COLUMN Период_капремонта");

  PowerSwitchTypeRecord automaticRecord;
  // A value no load would give, since it tells a skipped column, which leaves 7, from one read as
  // NULL, which would give 0.
  automaticRecord.MajorRepairFreq = 7;
  EXPECT_NO_THROW(LoadPowerSwitchTypeRecord(automatic, potAutoSwitch, automaticRecord));
  EXPECT_EQ(automaticRecord.PoleCount, 3);
  EXPECT_EQ(automaticRecord.MajorRepairFreq, 7) << "a column the table lacks is skipped";

  DisconnectorTypeRecord disconnectorRecord;
  // Caught by hand because the message is examined as well: it has to name the column. If nothing
  // is thrown, ADD_FAILURE records it and the test goes on to restore the tables.
  try {
    LoadDisconnectorTypeRecord(disconnector, disconnectorRecord);
    ADD_FAILURE() << "a mapped column the table lacks";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains("Период_капремонта")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("не найдено")) << e.Message().toStdString();
  }
  EXPECT_EQ(disconnectorRecord.Description, "РВ-10") << "what was read before the error stays";

  // The next loader reads its own table.
  KnifeSwitchTypeRecord knifeRecord;
  LoadKnifeSwitchTypeRecord(knife, knifeRecord);
  EXPECT_EQ(knifeRecord.Description, "РПС-2");
  EXPECT_EQ(knifeRecord.Inom, 250);

  // Later tests use the same tables. The checks above do not end the test when they fail, so these
  // lines are still reached; the columns return at the end of the table, which does no harm to
  // reading by name.
  Exec("ALTER TABLE Спр_автоматических_выкл ADD COLUMN Период_капремонта integer");
  Exec("ALTER TABLE Справочник_разъединителей ADD COLUMN Период_капремонта integer");
}

TEST_F(CatalogueLoadersTest, ParticularsOfSingleLoaders) {
  // A current transformer's voltage class id lands in a double field.
  const int ct = Exec(
                     "INSERT INTO Справочник_трансформаторов_тока (Описание, Код_класса_напряжения) VALUES "
                     "('ТПЛ-10', 5) RETURNING Код_типа_трансформатора")
                     .toInt();
  CurrentTransTypeRecord ctRecord;
  LoadCurrentTransTypeRecord(ct, ctRecord);
  EXPECT_EQ(ctRecord.UnomID, 5.0);

  // The sub-works of a work kind are counted.
  const int work = Exec(
                       "INSERT INTO Справочник_видов_работ (Описание, Код_типа_объекта) VALUES ('Осмотр', 1) "
                       "RETURNING Код_вида_работы")
                       .toInt();
  WorkTypeRecord workRecord;
  // A stale count, to show that a work kind without sub-works writes 0 and does not leave the
  // field alone.
  workRecord.SubworkCount = 9;
  LoadWorkTypeRecord(work, workRecord);
  EXPECT_EQ(workRecord.SubworkCount, 0);
  // Two sub-works of the same work kind: with work = 4 the rows are (4, 5) and (4, 6), so the
  // count becomes 2.
  Exec(QString("INSERT INTO Справочник_подработ VALUES (%1, %2), (%1, %3)").arg(work).arg(work + 1).arg(work + 2));
  LoadWorkTypeRecord(work, workRecord);
  EXPECT_EQ(workRecord.SubworkCount, 2);
  EXPECT_EQ(workRecord.Description, "Осмотр");

  // A measurand limit gives the units of its two measurands.
  const int volt = Exec(
                       "INSERT INTO Справочник_измеряемых_характеристик (Единица_измерения, Величина) VALUES ('кВ', "
                       "'Напряжение') RETURNING Код_измеряемой_характеристики")
                       .toInt();
  // The lower limit points to the measurand just inserted, the upper one to a key that does not
  // exist, so a single row shows both a unit found and a unit missing.
  const int limit = Exec(QString("INSERT INTO Пределы_измеряемых_величин (Значение_min, Код_величины_min, "
                                 "Значение_max, Код_величины_max) VALUES (0, %1, 10, %2) RETURNING Код_предела")
                             .arg(volt)
                             .arg(volt + 1000))
                        .toInt();
  MeasurandLimitRecord limitRecord;
  // The old text must give way to an empty one: the limit's row exists, so its missing unit is
  // read as NULL and not skipped.
  limitRecord.MaxMeasurandStr = "прежнее";
  LoadMeasurandLimitRecord(limit, limitRecord);
  EXPECT_EQ(limitRecord.LimitID, limit);
  EXPECT_EQ(limitRecord.MinMeasurandStr, "кВ");
  EXPECT_EQ(limitRecord.MaxMeasurandStr, "") << "a measurand without a row has no unit";
  EXPECT_EQ(limitRecord.MaxValue, 10);

  // A meter catalogue that cannot be read fails after the one retry.
  Exec("ALTER TABLE Справочник_измерительных_приборов RENAME TO Справочник_приборов_прежний");
  MeterTypeRecord meter;
  // With the table renamed both openings fail, and the error of the second one must come out. The
  // name is put back afterwards for the other tests.
  EXPECT_THROW(LoadMeterTypeRecord(1, meter), Exception);
  Exec("ALTER TABLE Справочник_приборов_прежний RENAME TO Справочник_измерительных_приборов");
}

TEST_F(CatalogueLoadersTest, MuffDescriptionsAndFieldLookups) {
  const int type =
      Exec("INSERT INTO Справочник_типов_муфт (Описание) VALUES ('СТп-10') RETURNING Код_типа_муфты").toInt();
  const int size =
      Exec("INSERT INTO Справочник_типоразмеров_муфт (Описание) VALUES ('3x95') RETURNING Код_типоразмера_муфты")
          .toInt();
  // A row whose description is NULL, needed below to tell a NULL value from a row that is not
  // there.
  const int empty = Exec("INSERT INTO Справочник_типов_муфт (Описание) VALUES (NULL) RETURNING Код_типа_муфты").toInt();
  QString text = "прежнее";
  LoadMuffTypeDescription(type + 100, text);
  LoadMuffDimensionDescription(size + 100, text);
  EXPECT_EQ(text, "прежнее");
  LoadMuffTypeDescription(type, text);
  EXPECT_EQ(text, "СТп-10");
  LoadMuffDimensionDescription(size, text);
  EXPECT_EQ(text, "3x95");

  // The table is not opened here, because the first lookup has to do that itself.
  TADOTable table;
  table.SetConnection(FModule.ADOConnection());
  table.SetTableName("Справочник_типов_муфт");
  EXPECT_EQ(LookupFieldValue(table, "Код_типа_муфты", "Описание", type).ToString(), "СТп-10");
  EXPECT_TRUE(table.Active()) << "the data set stays open";
  EXPECT_EQ(table.FieldByName("Код_типа_муфты").AsInteger(), type) << "on the row found";
  EXPECT_TRUE(LookupFieldValue(table, "Код_типа_муфты", "Описание", empty).IsNull());
  // IsEmpty means that no row matched, IsNull in the line above that the row was found with a NULL
  // value; callers can tell the two apart.
  EXPECT_TRUE(LookupFieldValue(table, "Код_типа_муфты", "Описание", empty + 100).IsEmpty());
  // The key used here exists, since the value field is looked up only once a row is found; with an
  // unknown key the wrong name would go unnoticed.
  EXPECT_THROW(LookupFieldValue(table, "Код_типа_муфты", "Нет_поля", type), EDatabaseError);
}

}  // namespace catalogue_loaders_test
}  // namespace tavex
