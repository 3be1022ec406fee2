/*
 * Runs the database services against a PostgreSQL schema database, and checks statement texts and
 * type mappings with no connection at all. Tests of the fixture prepare rows with plain SQL
 * through testing::Database(), call a service that works on the module's connection, then read the
 * result back or look at the module's queries. Results are passed in pre-filled variables, so that
 * "left untouched" can be told from "set to nothing". Statements for other servers are compared as
 * text, since only PostgreSQL is connected here.
 */
#include "db/services/database_services.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QSqlError>
#include <QSqlQuery>

#include "core/images/theme_pictures.h"
#include "db/dialect/dialect.h"
#include "db/dictionaries/dict_info.h"
#include "db/module/test_support.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "db/types/object_kinds.h"
#include "db/types/object_type_settings.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/errors.h"
#include "platform/ui/scripted_answers.h"
#include "testing/database_fixture.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace database_services_test {

// Gives each test a connected module and a filled dictionary list. Both are needed before the
// first service call, because the services take neither as a parameter.
class DatabaseServicesTest : public testing::TDatabaseTest {
 protected:
  // Runs once, before the first test of the suite, so the tests share this table and must not
  // count on its ids. The svc_ prefix matters: the dictionary key check at the end of the suite
  // leaves out tables whose names begin with it.
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::SchemaDatabase();
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("CREATE TABLE svc_blobs (id serial PRIMARY KEY, picture bytea)"));
  }
  // The connection string comes before TryConnectDatabase, which takes no argument and connects
  // with what the module holds. The server type is asserted because the tests' own SQL (RETURNING,
  // bytea casts, pg_class) runs on PostgreSQL alone.
  void SetUp() override {
    FModule.ADOConnection()->SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
    ASSERT_TRUE(TryConnectDatabase());
    ASSERT_EQ(ServerType(), kPostgreSQL);
    InitDictInfo();
  }
  // The dictionary list is reached through a function and not held by the fixture, so it would
  // outlive the test. It is emptied here and filled again by the next SetUp.
  void TearDown() override {
    DictInfoList().clear();
    TDatabaseTest::TearDown();
  }
  // Gives the first column of the first row, or an invalid QVariant when the statement returns no
  // row. A failed statement is recorded as a test failure but does not stop the test: next() is
  // then false, and toInt() on the result gives 0.
  static QVariant Exec(const QString& sql) {
    QSqlQuery q(testing::Database());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return q.next() ? q.value(0) : QVariant();
  }
  // Returns the new object's key. An owner of 0 or less is stored as NULL, that is, an object with
  // no owner. The name goes into the SQL literal as it is, so it must hold no apostrophe.
  static int NewObject(PowerObjectTypesConstants type, int owner, const QString& name) {
    return Exec(QString("INSERT INTO Объект (Код_типа_объекта, Код_объекта_владельца, Наименование) VALUES (%1, %2, "
                        "'%3') RETURNING Код_объекта")
                    .arg(ObjectKindNumber(type))
                    .arg(owner > 0 ? QString::number(owner) : QString("NULL"), name))
        .toInt();
  }
  // Made anew with the fixture for each test. The services reach the module on their own, which is
  // why tests can check through this member that a service has closed its query again.
  TDBWorkModule FModule;
};

TEST_F(DatabaseServicesTest, FieldValuesByKey) {
  const int id = NewObject(potSupport, 0, "Опора 1");
  // Set to NULL explicitly, so the null check below does not depend on the column's default.
  Exec(QString("UPDATE Объект SET Примечание = NULL WHERE Код_объекта = %1").arg(id));
  TVariant value(QStringLiteral("прежнее"));
  // Read by the English table name here and by the Russian one below: both must reach the same
  // row, which was inserted into Объект.
  GetFieldValueByID("Objects", "Код_объекта", "Наименование", id, value);
  EXPECT_EQ(value.ToString(), "Опора 1");
  GetFieldValueByID("Объект", "Код_объекта", "Примечание", id, value);
  EXPECT_TRUE(value.IsNull());
  value = TVariant(QStringLiteral("прежнее"));
  GetFieldValueByID("Объект", "Код_объекта", "Наименование", id + 1000, value);
  EXPECT_EQ(value.ToString(), "прежнее") << "a missing key keeps the caller's value";

  // Names from clients: only plain identifiers reach the statement.
  for (const auto& [table, key, field] :
       {std::tuple{"Объект", "Код_объекта", "Наименование FROM Объект; DROP TABLE Объект; --"},
        std::tuple{"Объект x", "Код_объекта", "Наименование"}, std::tuple{"Объект", "\"Код_объекта\"", "GUID"},
        std::tuple{"Объект", "Код_объекта", ""}, std::tuple{"Объект", "1a", "GUID"}}) {
    // Each triple breaks the rule in one place: a statement in the field name, a space in the
    // table name, quotes round the key, an empty field name, and a name that begins with a digit.
    // The last shows that "1a" is refused although it consists of letters and digits alone.
    EXPECT_THROW(GetFieldValueByID(table, key, field, id, value), EDatabaseError) << table << " " << key << " " << field;
  }
  EXPECT_EQ(value.ToString(), "прежнее");
  // Нет_поля is a well-formed identifier, so it passes the name check and the error comes from the
  // server. Hence the wider exception type than in the loop above.
  EXPECT_THROW(GetFieldValueByID("Объект", "Код_объекта", "Нет_поля", id, value), Exception)
      << "database errors propagate";
}

TEST_F(DatabaseServicesTest, DictionaryValues) {
  const int id = Exec("INSERT INTO Справочник_типов_подстанций (Описание) VALUES ('КТП') RETURNING "
                      "Код_типа_подстанции")
                     .toInt();
  // The 7 is a marker: it must give way to the description in the first call and survive the call
  // for the dictionary that is not known.
  TVariant value(7);
  GetDictFieldValue(pdSubstationType, id, "", value);
  EXPECT_EQ(value.ToString(), "КТП");
  value = TVariant(7);
  GetDictFieldValue(pdRemovalRecomendation, id, "", value);
  EXPECT_EQ(value.ToInteger(), 7) << "an unknown dictionary reads nothing";
  // With a field name given, that column is read in place of the description. Reading the key
  // column by its own value must return the same id.
  GetDictFieldValue(pdSubstationType, id, "Код_типа_подстанции", value);
  EXPECT_EQ(value.ToInteger(), id);
}

TEST_F(DatabaseServicesTest, DictionaryBlobs) {
  // The byte ff cannot occur in UTF-8 text, so a blob that passed through a text conversion on its
  // way would not compare equal.
  const int id = Exec("INSERT INTO svc_blobs (picture) VALUES ('\\x0102ff'::bytea) RETURNING id").toInt();
  QBuffer found;
  found.open(QIODevice::ReadWrite);
  EXPECT_TRUE(LoadDictBlob("svc_blobs", "id", "picture", found, id));
  EXPECT_EQ(found.data(), QByteArray("\x01\x02\xff", 3));
  QBuffer missing;
  missing.open(QIODevice::ReadWrite);
  // A missing row and a failure are told apart by the result: both leave the stream empty, but the
  // missing row answers true and the wrong column or table below answers false.
  EXPECT_TRUE(LoadDictBlob("svc_blobs", "id", "picture", missing, id + 1));
  EXPECT_TRUE(missing.data().isEmpty());
  EXPECT_FALSE(LoadDictBlob("svc_blobs", "id", "no_such_column", missing, id));
  EXPECT_FALSE(LoadDictBlob("no_such_table", "id", "picture", missing, id));
  // Checked after the failing calls, so the table must be closed on the error path as well as
  // after a successful read.
  EXPECT_FALSE(FModule.DictTable()->Active());
}

TEST_F(DatabaseServicesTest, GuidIsBoundAsAValue) {
  const int id = NewObject(potSupport, 0, "Опора");
  const int other = NewObject(potSupport, 0, "Другая");
  // Pasted into the statement between quotes, this text would end the literal after x and assign
  // the name column too. Bound as a value it is stored whole, the name stays "Опора", and the
  // other object's GUID stays NULL.
  const QString guid = "x', Наименование='взлом";
  UpdateObjectGUID(id, guid);
  EXPECT_EQ(Exec(QString("SELECT GUID FROM Объект WHERE Код_объекта = %1").arg(id)).toString(), guid);
  EXPECT_EQ(Exec(QString("SELECT Наименование FROM Объект WHERE Код_объекта = %1").arg(id)).toString(), "Опора");
  EXPECT_TRUE(Exec(QString("SELECT GUID FROM Объект WHERE Код_объекта = %1").arg(other)).isNull());
  UpdateObjectGUID(id, "{6B29FC40-CA47-1067-B31D-00DD010662DA}");
  EXPECT_EQ(Exec(QString("SELECT GUID FROM Объект WHERE Код_объекта = %1").arg(id)).toString(),
            "{6B29FC40-CA47-1067-B31D-00DD010662DA}");
  EXPECT_FALSE(FModule.ObjectModifyQuery()->ParamCheck()) << "the module's query is given back as it was";
  EXPECT_EQ(FModule.ObjectModifyQuery()->Parameters().Count(), 0);
}

TEST_F(DatabaseServicesTest, VersionCheck) {
  ui::ScriptedAnswers answers;
  dbtest::TLogCapture log;
  int check = 0;
  // The last function captures check by reference, so changing the variable between calls makes
  // the same source answer 0, then -1, then 1.
  const TModuleVersionSource source{[] { return QStringLiteral("2.3.1"); }, [] { return QStringLiteral("2.4"); },
                                    [&] { return check; }};
  CheckModuleVersions(true, source);
  EXPECT_TRUE(answers.Questions().isEmpty());
  EXPECT_TRUE(log.Text().contains("Версия модуля 2.3.1"));
  EXPECT_TRUE(log.Text().contains("Версия БД модуля 2.4"));
  check = -1;
  // The answer is queued before the call, because the message box is opened and answered inside
  // CheckModuleVersions.
  answers.Answer(ui::mrOk);
  CheckModuleVersions(true, source);
  ASSERT_EQ(answers.Questions().size(), 1);
  EXPECT_EQ(answers.LastText(),
            "Клиентская программа устарела, работоспособность системы не гарантируется!\nВерсия модуля 2.3.1\nВерсия "
            "БД для модуля 2.4");
  check = 1;
  // The warning goes to the log and the count of questions stays at 1, since ShowMessage is false.
  CheckModuleVersions(false, source);
  EXPECT_EQ(answers.Questions().size(), 1) << "no box unless asked";
  EXPECT_TRUE(log.Text().contains("База данных устарела, работоспособность"));
  FModule.ADOConnection()->Close();
  check = -1;
  CheckModuleVersions(true, source);
  EXPECT_EQ(answers.Questions().size(), 1) << "nothing while not connected";
}

TEST_F(DatabaseServicesTest, OverdueWorks) {
  // Clears rows that may already be there. The three states are then no work, one due in ten days,
  // and one ten days late. The wide margin keeps the time of day and the time zone from deciding
  // the result.
  Exec("DELETE FROM Работа");
  EXPECT_FALSE(HasRetardedWorks());
  Exec("INSERT INTO Работа (Дата_окончания_по_графику) VALUES (now() + interval '10 days')");
  EXPECT_FALSE(HasRetardedWorks());
  Exec("INSERT INTO Работа (Дата_окончания_по_графику) VALUES (now() - interval '10 days')");
  FModule.ADOConnection()->Close();
  EXPECT_TRUE(HasRetardedWorks()) << "opens the connection itself";
  EXPECT_FALSE(FModule.WorksQuery()->Active());
  // Capture starts only now, so the text found below comes from the failing call. The connection
  // is closed before its string changes, which forces the service to connect anew and fail.
  dbtest::TLogCapture log;
  FModule.ADOConnection()->Close();
  FModule.ADOConnection()->SetConnectionString(dbtest::ConnectionString("no_such_database"));
  EXPECT_FALSE(HasRetardedWorks());
  EXPECT_TRUE(log.Text().contains("HasRetardedWorks, ошибка: "));
}

TEST_F(DatabaseServicesTest, EnclosingLine) {
  const int line = NewObject(potLine10, 0, "ВЛ-10 Ф1");  // a 10 kV line
  const int support = NewObject(potSupport, line, "Опора 1");
  const int loose = NewObject(potSupport, 0, "Опора вне линий");
  // The first argument is a voltage class and not a type code: 8 stands for 10 kV and 7 for 35 kV.
  // The three calls cover a line found through the owner, an object with no owner, and an owner
  // line of another class. The last two both give -1.
  EXPECT_EQ(QueryParentObjectID(8, support), line);
  EXPECT_EQ(QueryParentObjectID(8, loose), -1);
  EXPECT_EQ(QueryParentObjectID(7, support), -1) << "no 35 kV line above it";
  EXPECT_FALSE(FModule.ObjectsQuery()->Active());
}

TEST_F(DatabaseServicesTest, TelemetryCodes) {
  Exec("DELETE FROM Коды_телеметрии");
  // The telemetered switches, each a row of its own.
  int s[7];
  for (int i = 0; i < 7; ++i) s[i] = NewObject(potOilSwitch, 0, QStringLiteral("Выключатель %1").arg(i + 1));
  EXPECT_FALSE(IsTelemetryCodeFree(s[0], 0)) << "code 0 is never free";
  EXPECT_TRUE(IsTelemetryCodeFree(s[0], 7));
  // With no codes stored the proposal is 1, which also keeps it clear of code 0.
  EXPECT_EQ(GetNextTelemetryCode(s[0]), 1);
  // Gives the first switch 7, the second 3, and two more no code. The two NULLs must be accepted
  // together, as uniqueness does not apply to a missing code.
  Exec(QStringLiteral("INSERT INTO Коды_телеметрии (Код_телеобъекта, Код_ММО) VALUES (%1, 7), (%2, 3), (%3, NULL), "
                      "(%4, NULL)")
           .arg(s[0])
           .arg(s[1])
           .arg(s[2])
           .arg(s[3]));
  EXPECT_TRUE(IsTelemetryCodeFree(s[0], 7)) << "its own code";
  EXPECT_FALSE(IsTelemetryCodeFree(s[1], 7));
  // The highest code among the others is the first switch's 7, so the proposal is 8. For the first
  // switch the highest other code is 3, which gives 4 even though 4 is below its own 7.
  EXPECT_EQ(GetNextTelemetryCode(s[1]), 8);
  EXPECT_EQ(GetNextTelemetryCode(s[0]), 4) << "its own code does not count";
  // Two clients that took the same proposal: the second store fails.
  QSqlQuery q(testing::Database());
  // Uses the query directly, because Exec would record the expected refusal as a test failure.
  EXPECT_FALSE(q.exec(QStringLiteral("INSERT INTO Коды_телеметрии (Код_телеобъекта, Код_ММО) VALUES (%1, 7)").arg(s[4])));
  // Two rows with code 0 are accepted: the schema's uniqueness covers codes above 0, so 0 can be
  // shared by objects that have no code of their own.
  Exec(QStringLiteral("INSERT INTO Коды_телеметрии (Код_телеобъекта, Код_ММО) VALUES (%1, 0), (%2, 0)")
           .arg(s[5])
           .arg(s[6]));
  // A deleted switch's code goes with it, free for another.
  Exec(QStringLiteral("DELETE FROM Объект WHERE Код_объекта = %1").arg(s[0]));
  // The fifth switch asks, whose own insert with 7 was refused above. The code can therefore be
  // free only because the deleted object's telemetry row is gone.
  EXPECT_TRUE(IsTelemetryCodeFree(s[4], 7));
}

TEST_F(DatabaseServicesTest, ParentTypesUnderContainment) {
  // Each pair is a containing type and a contained one. From 9003 the containers are 9002 and
  // 9010; 9002 lies in 9001, and 9001 lies in 9003, which is already listed, so the search stops.
  // Type 9004 must not appear: it is inside 9002 and contains nothing.
  Exec("INSERT INTO Характеристики_типов_объектов (Код_типа_объекта, Код_типа_подобъекта) VALUES "
       "(9001, 9002), (9002, 9003), (9003, 9001), (9010, 9003), (9002, 9004)");
  const auto kind = [](int32_t Code) { return ObjectKindFromCode(Code); };
  QList<PowerObjectTypesConstants> list{kind(9003)};
  AddParentObjectTypes(list);
  EXPECT_EQ(list, (QList<PowerObjectTypesConstants>{kind(9003), kind(9002), kind(9010), kind(9001)}))
      << "ends on the cycle";
  QList<PowerObjectTypesConstants> top{kind(9010)};
  // Nothing contains 9010, so the list keeps its one type. The types it contains are not followed.
  AddParentObjectTypes(top);
  EXPECT_EQ(top, QList<PowerObjectTypesConstants>{kind(9010)});
  EXPECT_FALSE(FModule.ObjectsQuery()->Active());
  FModule.ADOConnection()->Close();
  FModule.ADOConnection()->SetConnectionString(dbtest::ConnectionString("no_such_database"));
  // The list still holds four types from the first call. It must come back empty, so that a caller
  // cannot take a partial closure for a full one.
  AddParentObjectTypes(list);
  EXPECT_TRUE(list.isEmpty());
}

TEST_F(DatabaseServicesTest, ObjectTypeNames) {
  Exec("INSERT INTO Справочник_типов_объектов (Код_типа_объекта, Описание, Имя_папки) VALUES (9050, 'Шкаф учёта', "
       "'Шкафы учёта')");
  // Must follow the insert, since the names are then answered from the loaded settings and not
  // from the table. They are not tied to the fixture, so the test clears them at its end.
  LoadObjectTypeSettings();
  EXPECT_EQ(GetObjectTypeName(ObjectKindFromCode(9050), true), "Шкаф учёта");
  EXPECT_EQ(GetObjectTypeName(ObjectKindFromCode(9050), false), "Шкафы учёта");
  EXPECT_EQ(GetObjectTypeName(ObjectKindFromCode(9051), true), "Неизвестный тип");
  ClearObjectTypeSettings();
}

TEST(DatabaseServicesPureTest, TypesPicturesAndDictionaries) {
  // The rows fit two opposite ranges. Up to 999 the picture is 2369 plus the type (999 gives
  // 3368); from 1000 to 1999 it is 3369 minus the type (1999 gives 1370). From 2000 on there is
  // none, except for the switch, 3000, with its own number 2751.
  struct {
    int32_t Type, Image;
  } const pictures[] = {{0, 2369},    {1, 2370},    {999, 3368}, {1000, 2369},
                        {1001, 2368}, {1999, 1370}, {2000, -1},  {3000, 2751}};
  // A row of 2000 (any line, the code no kind has) has no picture.
  for (const auto& p : pictures) EXPECT_EQ(GetObjectTypeImageIndex(ObjectKindFromCode(p.Type)), p.Image) << p.Type;
  // By the first range 2751 would also be the picture of type 382 (2369 + 382). The way back must
  // therefore try the switch before the range.
  EXPECT_EQ(GetObjectTypeByImageIndex(2751), potSwitch);
  EXPECT_EQ(GetObjectTypeByImageIndex(2370), potLine1150);
  EXPECT_EQ(GetObjectTypeByImageIndex(3368), ObjectKindFromCode(999));
  EXPECT_EQ(GetObjectTypeByImageIndex(2369), potPowerNet) << "types 0 and 1000 share a picture";
  EXPECT_EQ(GetObjectTypeByImageIndex(1370), ObjectKindFromCode(1999));
  EXPECT_EQ(SwitchTypeDictionary(potOilSwitch), pdOilSwitchType);
  EXPECT_EQ(SwitchTypeDictionary(potLoadSwitch), pdLoadSwitchType);
  EXPECT_EQ(SwitchTypeDictionary(potElectromagneticSwitch), pdElectromagneticSwitchType);
  EXPECT_EQ(SwitchTypeDictionary(potAutoSwitch), pdAutoSwitchType);
  EXPECT_EQ(SwitchTypeDictionary(potTiristorSwitch), 0);
  EXPECT_FALSE(GetConstructionFlag());
}

// The theme's pictures of kinds are keyed by bare codes (the images lie below
// the type library): a kind added without its picture shows a made-up tile.
TEST(DatabaseServicesPureTest, EveryKindHasItsThemePicture) {
  ForEveryKind([](const TObjectKind& kind) {
    // EXPECT and not ASSERT, so one run names all the kinds that lack a picture.
    EXPECT_FALSE(ThemePictureName(GetObjectTypeImageIndex(kind.Code)).isEmpty())
        << "kind " << ObjectKindNumber(kind.Code) << " (" << (kind.Table ? kind.Table : "general tables only")
        << ") has no picture in kTypePictures of core/images/theme_pictures.cpp";
  });
}

TEST(DatabaseServicesPureTest, RowReferenceStatementsOfMSSQLServer) {
  // Organisations have a second select, joined by union all, for LegalEntities. A reference to a
  // legal entity is thus listed as a reference to the organisation.
  const QString text = RowReferencesSQL(kMSSQLServer, "Организация");
  EXPECT_TRUE(text.startsWith(
      "select distinct ccu.TABLE_NAME as TableName, Descr.Value as TableInfo, ccu.COLUMN_NAME as ColumnName\rfrom "
      "INFORMATION_SCHEMA.TABLE_CONSTRAINTS tc\rinner join"));
  EXPECT_TRUE(text.contains("where tc.CONSTRAINT_TYPE = 'PRIMARY KEY' AND tc.TABLE_NAME LIKE 'Организация'\runion "
                            "all\rselect distinct"));
  EXPECT_TRUE(text.endsWith("tc.TABLE_NAME LIKE 'LegalEntities'"));
  // The apostrophe is doubled, which keeps the whole text inside the literal. This name also gets
  // a single select, without the legal entities part.
  const QString plain = RowReferencesSQL(kMSSQLServer, "Опора'; DROP TABLE x; --");
  EXPECT_TRUE(plain.endsWith("LIKE 'Опора''; DROP TABLE x; --'"));
  EXPECT_FALSE(plain.contains("union all"));
  // The same column name is written in two ways in one statement: unchanged inside the string
  // literal, and with its closing bracket doubled inside the square brackets.
  EXPECT_EQ(RowReferenceCountSQL(kMSSQLServer, "Договор", "Код]x"),
            "select count(*),(select top 1 Value from fn_listextendedproperty ('MS_Description', 'schema', 'dbo', "
            "'table', 'Договор', 'column', 'Код]x')) from [Договор] where [Код]]x] = :ID");
  EXPECT_THROW(RowReferencesSQL(kOracle, "Организация"), EDatabaseError);
}

// The columns a table refers through, each paired with its own referred
// column also in a key of two columns.
TEST_F(DatabaseServicesTest, ForeignKeysOfATable) {
  Exec("CREATE TABLE svc_pairs (a integer, b integer, PRIMARY KEY (a, b))");
  // The foreign key lists its columns as (y, x) against (b, a), while the primary key is (a, b).
  // Pairing y with the first primary key column would give y to a, and joining without the
  // position would give four pairs in place of two.
  Exec("CREATE TABLE svc_refs (id integer PRIMARY KEY, x integer, y integer, obj integer REFERENCES Объект "
       "(Код_объекта), FOREIGN KEY (y, x) REFERENCES svc_pairs (b, a))");
  QStringList keys;
  // The name is given in mixed case while PostgreSQL has folded the unquoted table name to lower
  // case, so the search must ignore case. The result is sorted because the order of the keys is
  // not part of the check.
  for (const TForeignKeyColumn& k : GetTableForeignKeys("SVC_Refs")) keys << k.Column + "->" + k.RefTable + "." + k.RefColumn;
  keys.sort();
  EXPECT_EQ(keys, (QStringList{"obj->объект.код_объекта", "x->svc_pairs.a", "y->svc_pairs.b"}));
  EXPECT_TRUE(GetTableForeignKeys("нет такой'; drop table svc_refs; --").isEmpty());
  // The count is 0 either way; what is tested is that the statement still succeeds. Had the table
  // been dropped, Exec would record the failure.
  EXPECT_EQ(Exec("SELECT count(*) FROM svc_refs").toInt(), 0);
  // CONSTRAINT_COLUMN_USAGE has no position of a column in its key, so it cannot pair the columns
  // of a composite key. The statement has to join on ORDINAL_POSITION.
  const QString ms = TableForeignKeysSQL(kMSSQLServer);
  EXPECT_TRUE(ms.contains("ref.ORDINAL_POSITION = kcu.ORDINAL_POSITION"));
  EXPECT_FALSE(ms.contains("CONSTRAINT_COLUMN_USAGE"));
  EXPECT_TRUE(ms.contains(":TableName"));
  EXPECT_THROW(TableForeignKeysSQL(kOracle), EDatabaseError);
}

TEST_F(DatabaseServicesTest, RowReferencesOnPostgreSQL) {
  Exec("CREATE TABLE svc_contracts (id serial PRIMARY KEY, supplier integer REFERENCES Организация)");
  Exec("CREATE TABLE svc_payments (id serial PRIMARY KEY, payer integer REFERENCES Организация, "
       "receiver integer REFERENCES Организация)");
  // The descriptions cover three cases: table and column both described, the column alone, and
  // neither. They show as "[Договоры.Поставщик]", "[Плательщик]" and no brackets.
  Exec("COMMENT ON TABLE svc_contracts IS 'Договоры'");
  Exec("COMMENT ON COLUMN svc_contracts.supplier IS 'Поставщик'");
  Exec("COMMENT ON COLUMN svc_payments.payer IS 'Плательщик'");
  const int org = Exec("INSERT INTO Организация (Наименование) VALUES ('ООО \"Свет\"') RETURNING Код_организации").toInt();
  const int idle = Exec("INSERT INTO Организация (Наименование) VALUES ('АО') RETURNING Код_организации").toInt();
  // Both placeholders take the same organisation, so one column refers to it twice and the line
  // must read 2 шт.
  Exec(QString("INSERT INTO svc_contracts (supplier) VALUES (%1), (%1)").arg(org));
  Exec(QString("INSERT INTO svc_payments (payer, receiver) VALUES (%1, %2)").arg(org).arg(idle));
  // The old entry must be gone afterwards: the list is replaced, not added to.
  QStringList list{"старое"};
  GetRowReferences("Организация", org, list);
  list.sort();
  EXPECT_EQ(list, (QStringList{"svc_contracts.supplier [Договоры.Поставщик] (2 шт.)",
                               "svc_payments.payer [Плательщик] (1 шт.)"}));
  // The second organisation is used as a receiver alone, so payer and supplier, which have no rows
  // for it, must not be listed with a count of 0.
  GetRowReferences("Организация", idle, list);
  EXPECT_EQ(list, QStringList{"svc_payments.receiver (1 шт.)"});
  GetRowReferences("Организация", idle + 100, list);
  EXPECT_TRUE(list.isEmpty());
  // The name is a literal: a quote in it finds nothing and changes nothing.
  GetRowReferences("Организация') or ('1'='1", org, list);
  EXPECT_TRUE(list.isEmpty());
}

// Object, party and address rows hold only keys their dictionaries have, a
// record in use cannot be deleted, and the usage list names the referring
// object table.
TEST_F(DatabaseServicesTest, ObjectRowsReferToTheirDictionaries) {
  const int object = NewObject(potOilSwitch, 0, "В-1");
  // The equipment and switch rows are created first, so that the refusal of the oil switch row
  // below can be put down to the missing dictionary row. The same insert succeeds once type 7
  // exists.
  Exec(QString("INSERT INTO Оборудование (Код_оборудования) VALUES (%1)").arg(object));
  Exec(QString("INSERT INTO Коммутатор (Код_коммутатора) VALUES (%1)").arg(object));
  QSqlQuery q(testing::Database());
  EXPECT_FALSE(q.exec(QString("INSERT INTO Масляный_выключатель (Код_коммутатора, Код_типа_выключателя) VALUES (%1, 7)")
                          .arg(object)));
  Exec("INSERT INTO Справочник_масляных_выключателей (Код_типа_выключателя, Описание) VALUES (7, 'ВМП-10')");
  Exec(QString("INSERT INTO Масляный_выключатель (Код_коммутатора, Код_типа_выключателя) VALUES (%1, 7)").arg(object));
  EXPECT_FALSE(q.exec("DELETE FROM Справочник_масляных_выключателей WHERE Код_типа_выключателя = 7"));
  QStringList list;
  GetRowReferences("Справочник_масляных_выключателей", 7, list);
  EXPECT_EQ(list, QStringList{"масляный_выключатель.код_типа_выключателя (1 шт.)"});
  // No key is no reference.
  Exec(QString("UPDATE Масляный_выключатель SET Код_типа_выключателя = NULL WHERE Код_коммутатора = %1").arg(object));
  // The same delete was refused above while the switch still held 7. It passes now that the column
  // is NULL.
  Exec("DELETE FROM Справочник_масляных_выключателей WHERE Код_типа_выключателя = 7");
  Exec(QString("DELETE FROM Объект WHERE Код_объекта = %1").arg(object));
}

// Every column of a table outside the dictionaries that carries a
// dictionary's key name refers to a dictionary of that key (the object type
// code excepted: the types are the program's own list).
TEST_F(DatabaseServicesTest, EveryDictionaryKeyColumnOfAnObjectTableHasItsReference) {
  // A temporary table is visible only to the session that made it, so it is filled and queried
  // through the same query object.
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec("CREATE TEMP TABLE svc_dict_keys (t text, k text)"));
  QStringList dictTables;
  for (const TDictInfo& info : DictInfoList()) {
    // Entries without a table and keys made of several columns are passed over, as they cannot be
    // matched by one column name.
    if (info.DSName.isEmpty() || info.KeyField.contains(',') || info.KeyField.contains(';')) continue;
    // Added before the shared key names are skipped below. A dictionary keyed by ID still counts
    // as a dictionary table when the result is filtered, although its key name is not searched
    // for.
    dictTables << info.DSName.toLower();
    // Names shared by many tables say nothing of what they refer to.
    if (info.KeyField == "ID" || info.KeyField == "TypeID") continue;
    // Both names are stored in lower case, because they are compared with catalogue names that
    // PostgreSQL has folded.
    q.prepare("INSERT INTO svc_dict_keys VALUES (lower(?), lower(?))");
    q.addBindValue(info.DSName);
    q.addBindValue(info.KeyField);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
  }
  // With few or no dictionaries loaded the search would find nothing and the test would pass
  // without checking.
  ASSERT_GT(dictTables.size(), 100);
  // Lists columns named like the key of a dictionary in another table, and drops those that are
  // well accounted for. A column passes if it belongs to its table's primary key, or if a foreign
  // key on it leads to a dictionary whose key has the same name. AND binds tighter than OR, so the
  // dictionary condition applies to foreign keys alone. A foreign key to some other table does not
  // excuse the column.
  ASSERT_TRUE(q.exec(
      "SELECT c.relname || '.' || a.attname FROM pg_class c "
      "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
      "WHERE c.relkind = 'r' AND c.relnamespace = to_regnamespace(current_schema()) "
      "AND c.relname !~ '^(справочник|спр_|dict|svc_)' AND c.relname <> 'объект' "
      "AND EXISTS (SELECT 1 FROM svc_dict_keys d WHERE d.k = a.attname AND d.t <> c.relname) "
      "AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conrelid = c.oid AND a.attnum = ANY (k.conkey) "
      "AND (k.contype = 'p' OR k.contype = 'f' AND EXISTS (SELECT 1 FROM svc_dict_keys d "
      "WHERE d.t = (SELECT r.relname FROM pg_class r WHERE r.oid = k.confrelid) AND d.k = a.attname))) "
      "ORDER BY 1"));
  // The name patterns in the statement do not catch dictionaries with other names. Their tables
  // are removed here by the part before the dot, and what remains is reported in one message.
  QStringList missing;
  while (q.next())
    if (!dictTables.contains(q.value(0).toString().section('.', 0, 0))) missing << q.value(0).toString();
  EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
}

}  // namespace database_services_test
}  // namespace tavex
