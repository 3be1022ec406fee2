/*
 * Checks the dictionary metadata on three levels: the list that InitDictInfo builds in memory, its
 * filters in the registry, and its names and tree expressions run as SQL against the schema
 * database. The list, the server type and the SQL dialect are shared by the whole process, so the
 * fixtures and the dialect scope put them back after use. Dialect and registry root must be in
 * place before InitDictInfo runs, because the records take their tree levels and filters from them
 * at that moment. The schema fixture goes further and lets a real connection trigger the rebuild.
 * Many checks loop over the complete list, so a newly added record is covered without a new test,
 * while the fixed counts must be raised by hand.
 */
#include "db/dictionaries/dict_info.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "db/catalogue/column_maps.h"
#include "db/dialect/dialect.h"
#include "db/dictionaries/dict_params.h"
#include "db/module/test_support.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "db/statements/obj_modify_query.h"
#include "platform/data/errors.h"
#include "platform/registry/registry.h"
#include "testing/database_fixture.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace dict_info_test {

// The dialect of one server type for a block; PostgreSQL's afterwards.
struct TDictDialectScope {
  // Server type and dialect are set together, since the tests read both. Scopes do not nest: the
  // end of an inner one leaves PostgreSQL in force, whatever the outer one had chosen.
  explicit TDictDialectScope(const QString& type) {
    SetServerType(type);
    AssignSQLDialect(type);
  }
  ~TDictDialectScope() {
    SetServerType(kPostgreSQL);
    AssignSQLDialect(kPostgreSQL);
  }
};

// A registry of its own for each test.
class DictInfoTest : public testing::TDatabaseTest {
 protected:
  // The old root is saved before the directory is asserted, because TearDown runs even after a
  // fatal failure here and would otherwise write back an empty value.
  void SetUp() override {
    FOld = qgetenv("TAVEX_REGISTRY_ROOT");
    ASSERT_TRUE(FDir.isValid());
    qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(FDir.path()));
  }
  // The list outlives a test, so it is emptied here; the first lookup of RecordsInOrderAndLookups
  // relies on finding it unbuilt. In the schema fixture this also drops the borrowed component
  // pointers while the data module that owns them still exists.
  void TearDown() override {
    qputenv("TAVEX_REGISTRY_ROOT", FOld);
    DictInfoList().clear();
    TDatabaseTest::TearDown();
  }
  QTemporaryDir FDir;
  QByteArray FOld;
};

TEST_F(DictInfoTest, RecordsInOrderAndLookups) {
  // Before any build a lookup still answers record 0.
  EXPECT_EQ(GetDictInfoByID(13).DSName, "Справочник");
  TDictDialectScope scope(kPostgreSQL);
  InitDictInfo();
  const std::vector<TDictInfo>& list = DictInfoList();
  ASSERT_EQ(list.size(), 166u);
  // Position and number are different things: the record at index 10 has number 12. Code that
  // needs a record by number has to go through the lookups.
  EXPECT_EQ(list[0].pdType, pdNone);
  // 12 stands before 11, as the list was always built.
  EXPECT_EQ(list[10].pdType, pdWorkType);
  EXPECT_EQ(list[11].pdType, pdOperationType);
  EXPECT_EQ(list.back().pdType, pdFuseHolderType);

  // 7, 100 and 145 are gaps in the numbering although they lie below the record count of 166, so a
  // lookup that used the number as an index would return a real dictionary here. 9999 and -1 cover
  // both ends outside the range.
  for (const int32_t unknown : {100, 145, 9999, -1, 7}) {
    const TDictInfo& info = GetDictInfoByID(unknown);
    EXPECT_EQ(info.pdType, pdNone) << unknown;
    EXPECT_EQ(info.DSName, "Справочник");
    EXPECT_EQ(info.DescField, "Description");
    EXPECT_TRUE(info.KeyField.isEmpty());
  }
  // The lookups return a reference into the list, so this one is good only until the next
  // InitDictInfo or clear.
  const TDictInfo& cables = GetDictInfoByID(pdCableType);
  EXPECT_EQ(cables.DSName, "Справочник_кабелей");
  EXPECT_EQ(cables.KeyField, "Код_типа_кабеля");
  EXPECT_EQ(cables.DescField, "Описание");
  EXPECT_NE(cables.GetParams, nullptr);
  EXPECT_EQ(GetDictInfoByTableName("Справочник_кабелей").pdType, pdCableType);
  EXPECT_EQ(GetDictInfoByTableName("справочник_кабелей").pdType, pdNone) << "names compare exactly";
  EXPECT_EQ(GetDictInfoByTableName("Нет_такой").pdType, pdNone);

  // A compound key is kept as one string with its columns separated by a comma; users of KeyField
  // have to split it before treating it as a column name.
  const TDictInfo& causes = GetDictInfoByID(pdFailureCause);
  EXPECT_EQ(causes.KeyField, "Код_типа_неисправности, Код_типа_причины");
  EXPECT_EQ(GetDictInfoByID(pdMnfFactory).DescField, "Наименование");
  // The flags and the parameter procedure are independent: a read-only record can still have
  // parameter lists and need not be marked for special processing.
  const TDictInfo& accuracy = GetDictInfoByID(pdAccurCurrentTransClass);
  EXPECT_TRUE(accuracy.ReadOnly);
  EXPECT_FALSE(accuracy.SpecialProcessing);
  EXPECT_NE(accuracy.GetParams, nullptr);
  EXPECT_TRUE(GetDictInfoByID(pdMeterType).SpecialProcessing);
  // A record may have neither lists nor a tree, so callers test GetParams for null and
  // TreeSelectString for emptiness before using them.
  EXPECT_EQ(GetDictInfoByID(pdRoofType).GetParams, nullptr);
  EXPECT_TRUE(GetDictInfoByID(pdRoofType).TreeSelectString.isEmpty());
  EXPECT_EQ(GetDictInfoByID(pdWorkType).TreeSelectString, "Группа_работ;Описание");
  EXPECT_EQ(GetDictInfoByID(pdTariffType).TreeSelectString, "Группа;Наименование");
  // Without a data module no record has a component.
  for (const TDictInfo& info : list) EXPECT_EQ(info.ADOTable, nullptr);
}

TEST_F(DictInfoTest, TreeLevelsFollowTheDialect) {
  // %H, %B: the grade's family by the hyphen or the blank first, as the
  // dialect writes it (SQLGradeFamily); breakers' currents read in amperes.
  const auto levels = [](const QString& Server, const char* Text, const char* Desc = "Описание") {
    // The expected text is made from the dialect of the named server, not from the one in force,
    // so a list built under the wrong dialect cannot match it.
    const TSQLDialect d = DialectFor(Server);
    return QString::fromUtf8(Text)
        .replace("%H", SQLGradeFamily(d, "'-'", QString::fromUtf8(Desc)))
        .replace("%B", SQLGradeFamily(d, "' '", QString::fromUtf8(Desc)));
  };
  {
    TDictDialectScope scope(kMSSQLServer);
    InitDictInfo();
    // FLOOR(x+0.5) rounds to the nearest whole ampere: 0.63 gives 630.5 and then 630. The rounding
    // keeps a product that falls slightly short of a whole number from losing an ampere.
    EXPECT_EQ(GetDictInfoByID(pdLoadSwitchType).TreeSelectString,
              levels(kMSSQLServer, "%H;%H+ LTRIM(Str(Unom))+'/'+ LTRIM(Str(FLOOR(Inom*1000+0.5)));Описание"));
    EXPECT_EQ(GetDictInfoByID(pdSyncCompensatorType).TreeSelectString, levels(kMSSQLServer, "%B;Описание"));
  }
  // The end of the scope changed the dialect but not the strings already built, so the list has to
  // be built again before the PostgreSQL text can appear.
  InitDictInfo();
  EXPECT_EQ(GetDictInfoByID(pdLoadSwitchType).TreeSelectString,
            levels(kPostgreSQL, "%H;%H|| LTRIM(Text(Unom))||'/'|| LTRIM(Text(FLOOR(Inom*1000+0.5)));Описание"));
  // The consuming object types describe their rows in "Description".
  EXPECT_EQ(GetDictInfoByID(pdConsumingObjectType).TreeSelectString,
            levels(kPostgreSQL, "%H;Description", "Description"));
  EXPECT_EQ(GetDictInfoByID(pdTrans2WTappingScheme).TreeSelectString,
            levels(kPostgreSQL, "%H;%H|| LTRIM(Text(Snom*1000));Описание"));
}

TEST_F(DictInfoTest, FiltersInTheRegistry) {
  InitDictInfo();
  // The filter changes in memory only. A rebuild before SaveDictInfoFilters would replace it with
  // whatever the registry holds.
  FindDictInfo(pdSupportType)->DescriptionFilter = "СВ%";
  FindDictInfo(pdCableType)->DescriptionFilter = "ААБ%";
  SaveDictInfoFilters();
  TRegIniFile ini(kDictInfoRegistryKey);
  EXPECT_EQ(ini.ReadString("13", "DescriptionFilter", ""), "СВ%");
  // Sections are named by the dictionary number, and only the two records with a filter have one;
  // the other 164 leave nothing in the registry.
  EXPECT_EQ(ini.ReadSections(), (QStringList{"13", "73"}));

  // A rebuild reads them back; an emptied filter loses its section.
  InitDictInfo();
  EXPECT_EQ(GetDictInfoByID(pdSupportType).DescriptionFilter, "СВ%");
  EXPECT_EQ(GetDictInfoByID(pdCableType).DescriptionFilter, "ААБ%");
  // Clearing in memory leaves section 73 in place until the save. Section 13 must survive that
  // save, which shows that removal concerns just the emptied record.
  FindDictInfo(pdCableType)->DescriptionFilter.clear();
  SaveDictInfoFilters();
  EXPECT_FALSE(ini.SectionExists("73"));
  EXPECT_TRUE(ini.SectionExists("13"));
  InitDictInfo();
  EXPECT_TRUE(GetDictInfoByID(pdCableType).DescriptionFilter.isEmpty());
  EXPECT_EQ(GetDictInfoByID(pdSupportType).DescriptionFilter, "СВ%");
}

// Names keep the order of the list, so comparing two results also compares the order of the
// parameters.
QStringList Names(const ParamArray& list) {
  QStringList names;
  for (const Param& p : list) names << p.ProgName;
  return names;
}

TEST_F(DictInfoTest, ParameterProcedures) {
  InitDictInfo();
  int withLists = 0;
  for (const TDictInfo& info : DictInfoList()) {
    SCOPED_TRACE(info.DSName.toStdString());
    if (!info.GetParams) {
      // The record and the direct lookup by number have to agree that there is no procedure.
      EXPECT_EQ(DictParamsProc(info.pdType), nullptr);
      continue;
    }
    ++withLists;
    // The required list starts with an entry no dictionary has. It must be gone after the call,
    // which proves that the procedure replaces the contents of its arguments instead of appending
    // to them.
    ParamArray required{{"Stale", "Stale", ptInteger}}, optional;
    info.GetParams(required, optional);
    const ParamArray firstRequired = required, firstOptional = optional;
    // The second call gets the filled lists of the first; the names must come out the same,
    // neither repeated nor reordered.
    info.GetParams(required, optional);
    EXPECT_EQ(Names(required), Names(firstRequired)) << "not doubled";
    EXPECT_EQ(Names(optional), Names(firstOptional));
    EXPECT_FALSE((required + optional).isEmpty());
    EXPECT_FALSE(Names(required).contains("Stale"));
    // One set serves both lists, so a program name may occur once in the two together, and a name
    // sent by a client points to a single column.
    QSet<QString> names;
    for (const Param& p : required + optional) {
      EXPECT_FALSE(names.contains(p.ProgName)) << p.ProgName.toStdString();
      names.insert(p.ProgName);
    }
  }
  // 89 of the 166 records have lists. The count keeps the loop from passing quietly if records
  // lose their procedures, and it changes when a dictionary gains one.
  EXPECT_EQ(withLists, 89);
  EXPECT_EQ(DictParamsProc(pdRoofType), nullptr);
  EXPECT_EQ(DictParamsProc(pdNone), nullptr);
  EXPECT_EQ(DictParamsProc(100000), nullptr);

  ParamArray required, optional;
  GetDictInfoByID(pdTrans3WWindingGroups).GetParams(required, optional);
  EXPECT_EQ(Names(required), QStringList{"Description"});
  EXPECT_EQ(Names(optional),
            (QStringList{"HVSchemeID", "MVSchemeID", "LVSchemeID", "PhaseShift_HV_MV", "PhaseShift_HV_LV"}));
  // The scheme identifiers are listed as strings although their columns hold integers;
  // ParamColumnValue bridges that difference, as DictParamValueTest shows.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(optional[i].ParamType, ptString);
  EXPECT_EQ(optional[4].ParamType, ptInteger);

  // The same two variables are used again without clearing, which works because each procedure
  // starts its lists afresh.
  GetDictInfoByID(pdOrganization).GetParams(required, optional);
  bool legalForm = false;
  for (const Param& p : required + optional) legalForm |= p.ColumnName == "Код_организационно_правовой_формы";
  EXPECT_TRUE(legalForm);
  GetDictInfoByID(pdDriveType).GetParams(required, optional);
  EXPECT_TRUE(Names(required + optional).contains("Uоперативное"));
}

// A client's value in the list's type goes to the column in the column's.
TEST(DictParamValueTest, ConvertsToTheColumnsType) {
  // The entry says Boolean but the column is an integer, so true is stored as 1 and the text "0"
  // as 0.
  const Param zones{"TariffZoneCount", "Количество_тарифных_зон", ptBool};
  EXPECT_EQ(ParamColumnValue(pdMeterType, zones, true), QVariant(1));
  EXPECT_EQ(ParamColumnValue(pdMeterType, zones, "0"), QVariant(0));
  const Param scheme{"HVSchemeID", "HVSchemeID", ptString};
  EXPECT_EQ(ParamColumnValue(pdTrans2WWindingGroups, scheme, "12"), QVariant(12));
  // Empty text means no value, not zero. The null still carries the integer type of the column, as
  // the next check requires.
  EXPECT_TRUE(ParamColumnValue(pdTrans2WWindingGroups, scheme, "").isNull());
  EXPECT_EQ(ParamColumnValue(pdTrans2WWindingGroups, scheme, "").metaType().id(), QMetaType::Int);
  EXPECT_THROW(ParamColumnValue(pdTrans2WWindingGroups, scheme, "звезда"), EDatabaseError);
  // A fraction for an integer column is refused, not cut down to 1.
  EXPECT_THROW(ParamColumnValue(pdTrans2WWindingGroups, scheme, 1.5), EDatabaseError);
  const Param description{"Description", "Описание", ptString};
  EXPECT_EQ(ParamColumnValue(pdCableType, description, 42), QVariant("42"));
  const Param unom{"Unom", "Unom", ptFloat};
  // A decimal comma is accepted in text, so "10,5" becomes 10.5.
  EXPECT_EQ(ParamColumnValue(pdLoadSwitchType, unom, "10,5"), QVariant(10.5));
  EXPECT_THROW(ParamColumnValue(pdLoadSwitchType, unom, "много"), EDatabaseError);
}

// The metadata against the schema of the test database.
class DictInfoSchemaTest : public DictInfoTest {
 protected:
  // The returned handle is dropped; the call matters because it comes before any SetUp connects to
  // the suite's database.
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::SchemaDatabase();
  }
  void SetUp() override {
    DictInfoTest::SetUp();
    // As the information system hands it to the data module: the list is
    // rebuilt by the set-up of every completed main connection.
    FModule.SetHost(&DictInfoHost());
    {
      // The set-up, not this, decides the dialect of the levels.
      TDictDialectScope scope(kMSSQLServer);
      // This build leaves SQL Server text in the list on purpose. If the connection did not
      // rebuild it, the last assertion of SetUp would find that text and fail.
      InitDictInfo();
    }
    // The scope has just put PostgreSQL back, so the wrong server type is set again by hand.
    // TryConnectDatabase then has to detect the real one for the next assertions to hold.
    SetServerType(kMSSQLServer);
    AssignSQLDialect(kMSSQLServer);
    FModule.ADOConnection()->SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
    ASSERT_TRUE(TryConnectDatabase());
    ASSERT_EQ(ServerType(), kPostgreSQL);
    ASSERT_EQ(DictInfoList().size(), 166u);
    ASSERT_TRUE(GetDictInfoByID(pdLoadSwitchType).TreeSelectString.contains("Substr(Описание, 1, Position('-' in "));
  }
  // A failed statement is reported without ending the test, so one run names every record whose
  // columns or levels are wrong.
  static void Exec(const QString& sql) {
    QSqlQuery q(testing::Database());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
  }
  TDBWorkModule FModule;
};

TEST_F(DictInfoSchemaTest, TablesKeysDescriptionsAndTreesExist) {
  for (const TDictInfo& info : DictInfoList()) {
    // Record 0 is the fallback of the lookups and has an empty key, which would make the SELECT
    // below invalid.
    if (info.pdType == pdNone) continue;
    SCOPED_TRACE(info.DSName.toStdString());
    // The key of the failure causes becomes two column names here; a simple key stays a list of
    // one.
    QStringList columns = info.KeyField.split(QRegularExpression("[,;]\\s*"));
    columns << info.DescField;
    // WHERE false returns no rows but still makes the server resolve the table and each column
    // name.
    Exec("SELECT " + columns.join(", ") + " FROM " + info.DSName + " WHERE false");
    // Each level of a picking tree is an expression of the table's rows.
    if (!info.TreeSelectString.isEmpty())
      for (const QString& level : info.TreeSelectString.split(';'))
        Exec("SELECT DISTINCT " + level + " FROM " + info.DSName);
  }
  // With a data module the record borrows the module's own component, so the pointers must be
  // identical. A dictionary without a bound component stays null even then.
  EXPECT_EQ(GetDictInfoByID(pdLoadSwitchType).ADOTable, FModule.LoadSwitchDictTable());
  EXPECT_EQ(GetDictInfoByID(pdRoofType).ADOTable, nullptr);
}

// A switch's catalogue keeps its current in kA; the middle level reads it in
// amperes, as the grades name it.
TEST_F(DictInfoSchemaTest, SwitchTreeLevelsGroupRows) {
  // Traced for the first row: the grade is cut after its first hyphen to "ВНА-", then 10 and
  // 0.63*1000 rounded to 630 are added, giving "ВНА-10/630". "ВВ/TEL-10-20/630" is also cut at the
  // first hyphen, so its family is "ВВ/TEL-".
  Exec("INSERT INTO Справочник_выключателей_нагрузки (Описание, Unom, Inom) VALUES ('ВНА-10/630', 10, 0.63), "
       "('ВНА-10/400', 10, 0.4), ('ВН-16', 6, 0.2), ('ВВ/TEL-10-20/630', 10, 0.63), ('ВНР', 10, 0.4)");
  const QStringList levels = GetDictInfoByID(pdLoadSwitchType).TreeSelectString.split(';');
  ASSERT_EQ(levels.size(), 3);
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec("SELECT " + levels[0] + ", " + levels[1] + " FROM Справочник_выключателей_нагрузки ORDER BY 2"));
  QStringList rows;
  while (q.next()) rows << q.value(0).toString() + "|" + q.value(1).toString();
  // Sorting again here makes the order independent of the server's collation.
  rows.sort();
  // A grade without a hyphen is its own family.
  EXPECT_EQ(rows, (QStringList{"ВВ/TEL-|ВВ/TEL-10/630", "ВН-|ВН-6/200", "ВНА-|ВНА-10/400", "ВНА-|ВНА-10/630",
                               "ВНР|ВНР10/400"}));
}

TEST_F(DictInfoSchemaTest, EveryListedColumnIsAColumnOfItsTable) {
  for (const TDictInfo& info : DictInfoList()) {
    if (!info.GetParams) continue;
    SCOPED_TRACE(info.DSName.toStdString());
    ParamArray required, optional;
    info.GetParams(required, optional);
    QStringList columns;
    for (const Param& p : required + optional) columns << p.ColumnName;
    Exec("SELECT " + columns.join(", ") + " FROM " + info.DSName + " WHERE false");
  }
}

// Values of entries whose list type is not their column's are written by
// the column's type, and the server takes them.
TEST_F(DictInfoSchemaTest, ValuesOfMistypedEntriesAreStored) {
  int written = 0;
  // One counter runs through all the tables, so each inserted row gets a key of its own, starting
  // at 101.
  int key = 100;
  for (const TDictInfo& info : DictInfoList()) {
    if (!info.GetParams) continue;
    const TCatalogue* catalogue = FindCatalogue(info.pdType);
    ASSERT_NE(catalogue, nullptr) << info.DSName.toStdString();
    ParamArray required, optional;
    info.GetParams(required, optional);
    for (const Param& p : required + optional) {
      const TColumnMapRow* row = catalogue->FindColumn(p.ColumnName.toUtf8().constData());
      // Columns that the catalogue does not map to a record field have no kind to compare with, so
      // they are passed over.
      if (!row || !row->Field) continue;
      const TFieldKind kind = catalogue->Record().FindField(row->Field)->Kind;
      // An integer entry counts as fitting a Double column, since no digits are lost. Kinds not
      // named here are treated as integers.
      const bool fits = kind == TFieldKind::Text       ? p.ParamType == ptString
                        : kind == TFieldKind::Double   ? p.ParamType == ptFloat || p.ParamType == ptInteger
                        : kind == TFieldKind::WordBool ? p.ParamType == ptBool
                        : kind == TFieldKind::DateTime ? p.ParamType == ptDateTime
                                                       : p.ParamType == ptInteger;
      if (fits) continue;
      SCOPED_TRACE((info.DSName + "." + p.ColumnName).toStdString());
      // The value is sent in the type of the list, as a client would send it. The text is "3" so
      // that it can also be converted for a numeric column.
      const QVariant sent = p.ParamType == ptString ? QVariant("3")
                            : p.ParamType == ptBool ? QVariant(true)
                            : p.ParamType == ptFloat ? QVariant(3.0)
                                                     : QVariant(3);
      // The key is raised in this statement and read again in the next one, so both refer to the
      // same row.
      TObjModifyQuery q(info.DSName, QString::fromUtf8(catalogue->Key), ++key);
      q.AddIntAttribute(QString::fromUtf8(catalogue->Key), key);
      q.AddAttribute(p.ColumnName, ParamColumnValue(info.pdType, p, sent));
      EXPECT_NO_THROW(q.Exec(true, false));
      QSqlQuery check(testing::Database());
      ASSERT_TRUE(check.exec(QString("SELECT %1 FROM %2 WHERE %3 = %4")
                                 .arg(p.ColumnName, info.DSName, QString::fromUtf8(catalogue->Key))
                                 .arg(key)));
      ASSERT_TRUE(check.next());
      EXPECT_FALSE(check.value(0).isNull());
      ++written;
    }
  }
  // Without this count the test would pass even if every entry were skipped. It changes whenever a
  // list type or a column type is corrected or a mistyped entry is added.
  EXPECT_EQ(written, 14);
}

// Every table of the dictionary editor's list keeps its record's version
// under the server's trigger, and every table whose rows are items of a
// record (declared by a cascading key to a dictionary, or known to the
// special pages) raises its record's version: a table added without one is
// named here.
TEST_F(DictInfoTest, EveryDictionaryAndItemTableRaisesTheRecordsVersion) {
  TDictDialectScope scope(kPostgreSQL);
  InitDictInfo();
  QSqlDatabase db = testing::SchemaDatabase();
  QSqlQuery q(db);
  // Gives the first column of the first row as text, or an empty string when the statement fails
  // or finds nothing. It runs on the shared query q, so any result still being read from q is
  // lost.
  auto value = [&](const QString& Sql) {
    EXPECT_TRUE(q.exec(Sql)) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
    return q.next() ? q.value(0).toString() : QString();
  };
  QStringList missing;
  QSet<QString> dictionaries;
  for (const TDictInfo& d : DictInfoList()) {
    if (d.pdType == pdNone) continue;
    // PostgreSQL folds unquoted names to lower case, and the set is compared later with names read
    // from its catalog, so the folded form is stored.
    const QString table = d.DSName.toLower();
    if (dictionaries.contains(table)) continue;
    dictionaries.insert(table);
    // to_regclass answers null for an unknown table, where the ::regclass cast used below would
    // raise an error; hence this check comes first and skips the rest.
    if (value(QStringLiteral("SELECT to_regclass('%1') IS NOT NULL").arg(table)) != "true") {
      missing << table + QStringLiteral(" (нет таблицы)");
      continue;
    }
    // A dropped column stays in pg_attribute with attisdropped set, so without that condition a
    // removed version column could still be counted.
    const QString column = value(QStringLiteral("SELECT count(*) FROM pg_attribute WHERE attrelid = '%1'::regclass AND "
                                                "attname = lower('Версия_записи') AND NOT attisdropped")
                                     .arg(table));
    // The trigger is recognised by the function it calls, so its own name does not matter. Exactly
    // one is required, as a second would raise the version twice.
    const QString trigger = value(QStringLiteral("SELECT count(*) FROM pg_trigger t JOIN pg_proc p ON p.oid = t.tgfoid WHERE "
                                                 "t.tgrelid = '%1'::regclass AND p.proname = 'dictionary_record_version'")
                                      .arg(table));
    if (column != "1" || trigger != "1") missing << table;
  }
  // An empty or badly shortened list would leave nothing missing and pass the next check; this
  // lower bound prevents that.
  EXPECT_GT(dictionaries.size(), 100);
  EXPECT_TRUE(missing.isEmpty()) << "без версии записи: " << missing.join(u',').toStdString();

  // Item tables: those of the special pages, and every table a cascading
  // key ties to a dictionary record.
  QSet<QString> items{QStringLiteral("справочник_подработ"), QStringLiteral("справочник_причин_неисправностей"),
                      QStringLiteral("тип_урза_тип_реле"), QStringLiteral("спр_параметров_урза"),
                      QStringLiteral("спр_уставок_урза"), QStringLiteral("спр_типов_значений_измерений"),
                      QStringLiteral("тип_прибора_изм_характеристика"), QStringLiteral("users"),
                      QStringLiteral("tcworktypeparams"), QStringLiteral("legalentities")};
  // conrelid is the table that holds the foreign key and confrelid the one it points to; contype
  // 'f' with confdeltype 'c' selects keys that delete on cascade.
  ASSERT_TRUE(q.exec("SELECT DISTINCT c.conrelid::regclass::text, c.confrelid::regclass::text FROM pg_constraint c "
                     "WHERE c.contype = 'f' AND c.confdeltype = 'c'"))
      << q.lastError().text().toStdString();
  // The regclass text puts quotes around names with Cyrillic letters, so they are removed before
  // the comparison. All rows are read before the next loop, because value() reuses q.
  while (q.next())
    if (dictionaries.contains(q.value(1).toString().remove(u'"'))) items.insert(q.value(0).toString().remove(u'"'));
  QStringList without;
  for (const QString& table : items)
    if (value(QStringLiteral("SELECT count(*) FROM pg_trigger t JOIN pg_proc p ON p.oid = t.tgfoid WHERE "
                             "t.tgrelid = '%1'::regclass AND p.proname = 'dictionary_item_version'")
                  .arg(table)) == "0")
      without << table;
  // A QSet has no fixed order; sorting keeps the failure message the same from run to run.
  without.sort();
  EXPECT_TRUE(without.isEmpty()) << "строки записей без триггера версии: " << without.join(u',').toStdString();

  // The trigger holds for any writer: the record's own write and each of
  // its items' raise the version by one.
  struct TCase {
    // Write is the statement under test; the other three fields locate the record whose version
    // must rise, which for an item write lies in a different table.
    const char* Write;
    const char* Record;
    const char* Key;
    int32_t Id;
  };
  for (const char* sql : {"INSERT INTO Справочник_видов_работ (Код_вида_работы, Описание) VALUES (901, 'Осмотр')",
                          "INSERT INTO Справочник_типов_неисправностей (Код_типа_неисправности, Описание) VALUES (902, 'Трещина')",
                          "INSERT INTO Справочник_типов_УРЗА (Код_типа_УРЗА, Описание) VALUES (903, 'МТЗ')"})
    ASSERT_TRUE(q.exec(sql)) << sql << ": " << q.lastError().text().toStdString();
  // The order matters: the sub-work inserted by the second case is deleted by the third, and the
  // cause inserted by the fourth is changed by the fifth.
  const TCase cases[] = {
      {"UPDATE Справочник_видов_работ SET Описание = 'Обход' WHERE Код_вида_работы = 901", "Справочник_видов_работ",
       "Код_вида_работы", 901},
      {"INSERT INTO Справочник_подработ (Код_вида_работы, Код_вида_подработы) VALUES (901, 1)", "Справочник_видов_работ",
       "Код_вида_работы", 901},
      {"DELETE FROM Справочник_подработ WHERE Код_вида_работы = 901", "Справочник_видов_работ", "Код_вида_работы", 901},
      {"INSERT INTO Справочник_причин_неисправностей (Код_типа_неисправности, Код_типа_причины, Описание) VALUES (902, 0, "
       "'Мороз')",
       "Справочник_типов_неисправностей", "Код_типа_неисправности", 902},
      {"UPDATE Справочник_причин_неисправностей SET Описание = 'Удар' WHERE Код_типа_неисправности = 902",
       "Справочник_типов_неисправностей", "Код_типа_неисправности", 902},
      {"INSERT INTO Спр_уставок_УРЗА (Код_типа_УРЗА, Описание) VALUES (903, 'Iср')", "Справочник_типов_УРЗА", "Код_типа_УРЗА",
       903},
      // A writer that sets the version itself does not set it back.
      {"UPDATE Справочник_типов_УРЗА SET Версия_записи = 1 WHERE Код_типа_УРЗА = 903", "Справочник_типов_УРЗА",
       "Код_типа_УРЗА", 903},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Write);
    const QString read = QStringLiteral("SELECT Версия_записи FROM %1 WHERE %2 = %3")
                             .arg(QString::fromUtf8(c.Record), QString::fromUtf8(c.Key))
                             .arg(c.Id);
    // The version is read anew for each case, so only the step of one counts, not the starting
    // value. In the last case a version of 2 would have to become 3, although the statement writes
    // 1.
    const qlonglong before = value(read).toLongLong();
    ASSERT_TRUE(q.exec(QString::fromUtf8(c.Write))) << q.lastError().text().toStdString();
    EXPECT_EQ(value(read).toLongLong(), before + 1);
  }
  // Items are deleted before their records, so the clean-up does not depend on cascading keys. The
  // sub-work of 901 is already gone through the third case.
  for (const char* sql : {"DELETE FROM Справочник_причин_неисправностей WHERE Код_типа_неисправности = 902",
                          "DELETE FROM Спр_уставок_УРЗА WHERE Код_типа_УРЗА = 903",
                          "DELETE FROM Справочник_видов_работ WHERE Код_вида_работы = 901",
                          "DELETE FROM Справочник_типов_неисправностей WHERE Код_типа_неисправности = 902",
                          "DELETE FROM Справочник_типов_УРЗА WHERE Код_типа_УРЗА = 903"})
    EXPECT_TRUE(q.exec(sql)) << sql << ": " << q.lastError().text().toStdString();
}

}  // namespace dict_info_test
}  // namespace tavex
