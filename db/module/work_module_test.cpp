#include "db/module/work_module.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <memory>

#include "db/dialect/dialect.h"
#include "db/module/identifiers.h"
#include "db/module/test_support.h"
#include "db/module/work_module_host.h"
#include "db/schema/roles.h"
#include "db/schema/schema.h"
#include "testing/database_fixture.h"
#include "testing/schema_database.h"
#include "db/transactions/nested_transaction_manager.h"
#include "db/transactions/transaction_level.h"
#include "platform/ui/scripted_answers.h"
#include "testing/pg_stand_in.h"

namespace tavex {
namespace {

// Records the connect-time steps; the failure dialog answers through
// Failed and SetUp when they are given.
struct TModuleCalls : IDBWorkModuleHost {
  QStringList Steps;
  QStringList Modules;
  QString Version;
  std::function<int(const TADOError&)> Failed;
  std::function<void()> SetUp;

  void LoadObjectTypeSettings() override { Steps << "types"; }
  void ModulesList(const QStringList& List) override {
    Steps << "modules";
    Modules = List;
  }
  void ModuleDatabaseVersion(const QString& V) override {
    Steps << "version";
    Version = V;
  }
  void InitDictInfo() override { Steps << "dictinfo"; }
  int ShowConnectionFailed(const TADOError& Error) override { return Failed ? Failed(Error) : kDontConnect; }
  void ShowSetupForm() override {
    if (SetUp) SetUp();
  }
};

class WorkModuleTest : public testing::TDatabaseTest {
 protected:
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::SchemaDatabase();
  }
  void SetUp() override {
    SetServerType(kMSSQLServer);
    AssignSQLDialect(kMSSQLServer);
    Module.ADOConnection()->SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
    Module.SetHost(&Calls);
  }
  TDBWorkModule Module;
  TModuleCalls Calls;
};

TEST_F(WorkModuleTest, ConnectsReadsTheServerTypeAndSetsUp) {
  EXPECT_EQ(DBWorkModule, &Module);
  EXPECT_EQ(Module.NestedTransactionManager(), nullptr);
  dbtest::TLogCapture log;
  ASSERT_TRUE(TryConnectDatabase());
  EXPECT_EQ(ServerType(), "PostgreSQL");
  EXPECT_EQ(SQLDialect()->SQLTrue, "TRUE");
  EXPECT_EQ(SQLDialect()->SQLPosition, &PostgreSQLPosition);
  EXPECT_EQ(Calls.Steps, (QStringList{"types", "modules", "version", "dictinfo"}));
  EXPECT_EQ(Calls.Modules, (QStringList{"database", "Power"}));
  EXPECT_EQ(Calls.Version, "3.5.65.6142");
  EXPECT_NE(Module.NestedTransactionManager(), nullptr);
  EXPECT_TRUE(log.Text().contains("DBWorkModule.WillConnect"));
  EXPECT_FALSE(Module.ConnectionQuery()->Active());
}

TEST_F(WorkModuleTest, ASecondConnectionReplacesTheTransactionManager) {
  ASSERT_TRUE(TryConnectDatabase());
  // A level left open on the old manager: the new one starts idle.
  alignas(TTransactionLevel) unsigned char place[sizeof(TTransactionLevel)];
  new (place) TTransactionLevel(*Module.NestedTransactionManager());  // its writer never returns
  EXPECT_EQ(Module.NestedTransactionManager()->Count(), 1);
  Module.ADOConnection()->Close();
  ASSERT_TRUE(TryConnectDatabase());
  ASSERT_NE(Module.NestedTransactionManager(), nullptr);
  EXPECT_EQ(Module.NestedTransactionManager()->Count(), 0);
  EXPECT_FALSE(Module.NestedTransactionManager()->InTransaction());
  EXPECT_EQ(&Module.NestedTransactionManager()->Connection(), Module.ADOConnection());
}

TEST_F(WorkModuleTest, TheReadOnlyConnectionDoesNotSetUp) {
  ASSERT_TRUE(TryConnectDatabase());
  TNestedTransactionManager* manager = Module.NestedTransactionManager();
  Calls.Steps.clear();
  SetServerType("Oracle");  // a marker the set-up would overwrite
  AssignSQLDialect("Oracle");
  TADOConnection& second = *Module.ADOConnection1();
  second.SetConnectionString(Module.ADOConnection()->ConnectionString());
  second.Open();
  EXPECT_TRUE(second.Connected());
  EXPECT_EQ(second.Mode(), cmRead);
  EXPECT_TRUE(Calls.Steps.isEmpty());
  EXPECT_EQ(ServerType(), "Oracle");
  EXPECT_EQ(SQLDialect()->SQLFromDual, " from dual");
  EXPECT_EQ(Module.NestedTransactionManager(), manager);
  EXPECT_THROW(second.Execute("UPDATE Настройки SET Версия_БД = 'x'"), EOleException);
}

TEST_F(WorkModuleTest, ComponentsByNameWithTheirTables) {
  EXPECT_EQ(Module.ComponentNames().size(), 2 + 19 + 109);
  EXPECT_EQ(Module.TableByName("WorksTable"), Module.WorksTable());
  EXPECT_EQ(Module.WorksTable()->TableName(), "Работа");
  EXPECT_EQ(Module.QueryByName("ObjectSelectQuery2"), Module.ObjectSelectQuery2());
  EXPECT_EQ(Module.TableByName("NoSuchTable"), nullptr);
  EXPECT_EQ(Module.CableLayoutTable()->Connection(), nullptr);
  EXPECT_EQ(Module.GrounderMaterialQuery()->Connection(), nullptr);
  EXPECT_EQ(Module.CableLayoutTypeQuery()->Connection(), Module.ADOConnection());
  EXPECT_EQ(Module.CableLayoutTypeQuery()->Parameters().Items(0).Name(), "LayoutTypeID");
  EXPECT_EQ(Module.LimitTable()->CursorType(), ctStatic);
  EXPECT_EQ(Module.DictEditTable()->LockType(), ltPessimistic);
}

TEST_F(WorkModuleTest, QueriesAndTablesRewriteTheObjectTableBeforeOpen) {
  ASSERT_TRUE(TryConnectDatabase());
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec("CREATE TABLE IF NOT EXISTS Объект (Код_объекта serial PRIMARY KEY, Наименование varchar(50), "
                     "В_проекте boolean DEFAULT false)"));
  ASSERT_TRUE(q.exec("CREATE OR REPLACE VIEW ExistingObjects AS SELECT * FROM Объект WHERE NOT В_проекте"));
  ASSERT_TRUE(q.exec("DELETE FROM Объект"));
  ASSERT_TRUE(q.exec("INSERT INTO Объект (Наименование, В_проекте) VALUES ('есть', false), ('проект', true)"));
  Module.SetUseExistingObjectsOnly(false);

  TADOQuery& query = *Module.ObjectsQuery();
  query.SetSQL("SELECT count(*) FROM Объект WHERE Наименование <> 'Объект'");
  query.Open();
  EXPECT_EQ(query.Fields(0).AsInteger(), 2);
  query.Close();
  Module.SetUseExistingObjectsOnly(true);
  query.Open();
  EXPECT_EQ(query.Fields(0).AsInteger(), 1);
  EXPECT_EQ(query.SQLText(), "SELECT count(*) FROM ExistingObjects WHERE Наименование <> 'Объект'");
  query.Close();

  // A table component follows the mode at every open.
  TADOTable& table = *Module.DictTable();
  table.SetTableName("Объект");
  table.Open();
  EXPECT_EQ(table.TableName(), "ExistingObjects");
  EXPECT_EQ(table.RecordCount(), 1);
  table.Close();
  Module.SetUseExistingObjectsOnly(false);
  table.Open();
  EXPECT_EQ(table.TableName(), "Объект");
  EXPECT_EQ(table.RecordCount(), 2);
  table.Close();
  table.SetTableName("Objects");
  table.Open();
  EXPECT_EQ(table.TableName(), "Объект");
}

TEST_F(WorkModuleTest, LimitTableRefusesARowWithoutItsRange) {
  ASSERT_TRUE(TryConnectDatabase());
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec("CREATE TABLE IF NOT EXISTS Пределы_измеряемых_величин (Код_предела serial PRIMARY KEY, "
                     "Код_типа_прибора int, Значение_min float, Код_величины_min int, Значение_max float, "
                     "Код_величины_max int, Частота_тока_min float, Частота_тока_max float, Примечание varchar(50))"));
  TADOTable& t = *Module.LimitTable();
  t.Open();
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk).Answer(ui::mrOk);
  t.Append();
  t.FieldByName("Значение_min").SetAsFloat(1);
  EXPECT_THROW(t.Post(), EAbort);
  EXPECT_EQ(answers.LastText(), "Необходимо указать единицу измерения минимального значения диапазона! ");
  t.FieldByName("Код_величины_min").SetAsInteger(1);
  t.FieldByName("Значение_max").SetAsFloat(2);
  EXPECT_THROW(t.Post(), EAbort);
  EXPECT_EQ(answers.LastText(), "Необходимо указать единицу измерения максимального значения диапазона! ");
  t.FieldByName("Код_величины_max").SetAsInteger(2);
  t.Post();
  EXPECT_EQ(t.RecordCount(), 1);
  EXPECT_TRUE(answers.Problems().isEmpty());
}

TEST_F(WorkModuleTest, InteractiveFailureOffersRetryAndSetUp) {
  SetInteractiveMode(true);
  const QString good = Module.ADOConnection()->ConnectionString();
  Module.ADOConnection()->SetConnectionString(dbtest::ConnectionString("no_such_database"));
  QList<int> answers{4, 4};  // retry twice; the second try uses fixed settings
  int asked = 0;
  Calls.Failed = [&](const TADOError& e) {
    EXPECT_TRUE(e.Description.contains("no_such_database"));
    if (++asked == 2) Module.ADOConnection()->SetConnectionString(good);
    return answers.takeFirst();
  };
  EXPECT_TRUE(TryConnectDatabase());
  EXPECT_TRUE(Module.ADOConnection()->Connected());
  EXPECT_EQ(ServerType(), "PostgreSQL");
  Module.ADOConnection()->Close();

  // "Настроить подключение" opens the set-up dialog once and stops asking.
  Module.ADOConnection()->SetConnectionString(dbtest::ConnectionString("no_such_database"));
  int setups = 0;
  asked = 0;
  Calls.Failed = [&](const TADOError&) { return ++asked, 6; };
  Calls.SetUp = [&] { ++setups; };
  EXPECT_FALSE(TryConnectDatabase());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(setups, 1);

  // Not interactive: no dialog at all.
  SetInteractiveMode(false);
  asked = 0;
  EXPECT_FALSE(TryConnectDatabase());
  EXPECT_EQ(asked, 0);
}

// A server that logs the program in and then answers nothing (Qt's driver
// and the session checks would wait on it for good): the program's own
// connection ends within its timeout, failing with the server's name.
TEST_F(WorkModuleTest, AServerSilentAfterTheLoginEndsTheConnectWithinItsTimeout) {
  testing::TPgStandIn silent(testing::TPgStandIn::TAnswer::SilentAfterLogin);
  SetInteractiveMode(false);
  const QString server = QStringLiteral("127.0.0.1:%1").arg(silent.Port());
  Module.ADOConnection()->SetConnectionString(
      QStringLiteral("Provider=PostgreSQL.1;Data Source=%1;Location=tavex;User ID=tavex_owner;SSL Mode=disable")
          .arg(server));
  Module.ADOConnection()->SetConnectionTimeout(2);
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(TryConnectDatabase());
  EXPECT_LT(clock.elapsed(), 3500);
  EXPECT_GE(silent.Startups(), 1);
  EXPECT_FALSE(Module.ADOConnection()->Connected());
  ASSERT_FALSE(Module.ADOConnection()->Errors().isEmpty());
  EXPECT_TRUE(Module.ADOConnection()->Errors().front().Description.contains(server))
      << Module.ADOConnection()->Errors().front().Description.toStdString();
}

// A database without the settings table.
class WorkModuleBareTest : public testing::TDatabaseTest {};

TEST_F(WorkModuleBareTest, WithoutSettingsFallsBackToMSSQLServer) {
  SetServerType(kMSSQLServer);
  AssignSQLDialect(kPostgreSQL);
  TDBWorkModule module;
  TModuleCalls calls;
  module.SetHost(&calls);
  module.ADOConnection()->SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
  dbtest::TLogCapture log;
  // The MS SQL Server date format statement fails on this server: the
  // connection reports it, and the set-up is still complete.
  EXPECT_FALSE(TryConnectDatabase());
  EXPECT_TRUE(module.ADOConnection()->Connected());
  EXPECT_TRUE(log.Text().contains("Не удалось прочитать настройки БД (ошибка при отрытии таблицы \"Настройки\"). "
                                  "Установлены настройки для MSSQLServer"))
      << log.Text().toStdString();
  EXPECT_EQ(SQLDialect()->SQLTrue, "1");
  EXPECT_EQ(SQLDialect()->SQLFuncSchema, "dbo.");
  EXPECT_EQ(ServerType(), "MSSQLServer");
  EXPECT_TRUE(calls.Modules.isEmpty());
  EXPECT_TRUE(calls.Steps.contains("dictinfo"));
  EXPECT_NE(module.NestedTransactionManager(), nullptr);
}

// An older settings table without the column "Module".
class WorkModuleOldSettingsTest : public testing::TDatabaseTest {};

TEST_F(WorkModuleOldSettingsTest, StatementsWithoutWhereReadTheFirstRow) {
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec("CREATE TABLE Настройки (Тип_сервера varchar(50), Версия_БД varchar(50))"));
  ASSERT_TRUE(q.exec("INSERT INTO Настройки VALUES ('PostgreSQL', '3.4.1')"));
  SetServerType(kMSSQLServer);
  TDBWorkModule module;
  TModuleCalls calls;
  module.SetHost(&calls);
  module.ADOConnection()->SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
  ASSERT_TRUE(TryConnectDatabase());
  EXPECT_EQ(ServerType(), "PostgreSQL");
  EXPECT_EQ(calls.Version, "3.4.1");
  EXPECT_TRUE(calls.Modules.isEmpty());
}

TEST(IdentifierRewriteTest, WholeIdentifiersOutsideLiterals) {
  struct Case {
    const char* In;
    bool ExistingOnly;
    const char* Out;
  };
  const Case cases[] = {
      {"select * from Объект o", true, "select * from ExistingObjects o"},
      {"select * from Объект o", false, "select * from Объект o"},
      {"from Objects(", false, "from Объект("},
      {"from Objects(", true, "from Объект("},  // "Objects" always means the full table
      {"Objects", true, "Объект"},
      {"Объект", true, "ExistingObjects"},
      {"select * from ConsumingObjects", true, "select * from ConsumingObjects"},
      {"select Объект_владелец from ObjectsList", true, "select Объект_владелец from ObjectsList"},
      {"select 'Objects', \"Объект\" from Objects where x = 'Объект'", true,
       "select 'Objects', \"Объект\" from Объект where x = 'Объект'"},
      {"select o.* from dbo.Objects,Objects o -- Objects\n", false, "select o.* from dbo.Объект,Объект o -- Objects\n"},
      {"select * from объект where :Objects = 1", true, "select * from ExistingObjects where :Objects = 1"},
      {"Код_объекта", true, "Код_объекта"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RewriteObjectTableIdents(c.In, c.ExistingOnly), QString::fromUtf8(c.Out)) << c.In;
  // Without a data module the text comes back as it is.
  ASSERT_EQ(DBWorkModule, nullptr);
  EXPECT_EQ(RewriteObjectTableIdents("from Objects"), "from Objects");
}


// The schema version is compared at each connection; the suite's database
// is a copy of the schema's template that the tests change and put back.
class WorkModuleSchemaTest : public testing::TDatabaseTest {
 protected:
  static void SetUpTestSuite() { testing::SchemaDatabase(); }
  static void Exec(const QString& Sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(Sql)) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
  }
  static QString Scalar(const QString& Sql) {
    QSqlQuery q(testing::Database());
    if (!q.exec(Sql) || !q.next()) return QStringLiteral("error: ") + q.lastError().text();
    return q.value(0).toString();
  }
  // A module of its own per connection, as each program run has one.
  static std::unique_ptr<TDBWorkModule> Connected() {
    auto module = std::make_unique<TDBWorkModule>();
    module->ADOConnection()->SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
    module->ADOConnection()->SetConnected(true);
    return module;
  }
};

// A database one version ahead of the program is read but never written:
// the user is told which version is needed, a writer's level is refused
// with that text, and the server refuses a statement sent past the levels.
TEST_F(WorkModuleSchemaTest, ADatabaseOfANewerSchemaIsOnlyRead) {
  const int next = SchemaVersion() + 1;
  Exec(QStringLiteral("INSERT INTO SchemaHistory (Version, FileName, Checksum) VALUES (%1, '%1_later.sql', '')").arg(next));
  {
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrOk);
    std::unique_ptr<TDBWorkModule> module = Connected();
    ASSERT_EQ(answers.Questions().size(), 1);
    const QString needed = QStringLiteral("нужна программа со схемой версии %1 или новее").arg(next);
    EXPECT_TRUE(answers.LastText().contains(needed)) << answers.LastText().toStdString();
    EXPECT_EQ(module->WritesRefused(), answers.LastText());
    try {
      TTransactionLevel level(*module->NestedTransactionManager());
      ADD_FAILURE() << "a level opened";
    } catch (const ENestedTransactionError& e) {
      EXPECT_TRUE(e.Message().contains(needed)) << e.what();
    }
    EXPECT_THROW(module->ADOConnection()->Execute("UPDATE Настройки SET Версия_БД = 'x'"), Exception);
    TADOQuery& query = *module->ConnectionQuery();
    query.SetSQL("SELECT count(*) FROM Настройки");
    query.Open();
    EXPECT_EQ(query.Fields(0).AsInteger(), 2);
    query.Close();
    EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join('\n').toStdString();
  }
  // Back at the program's version, the next connection writes again.
  Exec(QStringLiteral("DELETE FROM SchemaHistory WHERE Version = %1").arg(next));
  ui::ScriptedAnswers answers;
  std::unique_ptr<TDBWorkModule> module = Connected();
  EXPECT_TRUE(answers.Questions().isEmpty());
  EXPECT_TRUE(module->WritesRefused().isEmpty());
  TTransactionLevel level(*module->NestedTransactionManager());
  EXPECT_EQ(module->ADOConnection()->Execute("UPDATE Настройки SET Версия_БД = Версия_БД WHERE Module = 'Power'"), 1);
  level.Commit();
}

// A database without the program's last file is offered the update: a "no"
// leaves it (and is not asked again in that run), a "yes" runs the file, and
// a file that fails leaves the database at the version before and names
// the file and statement.
TEST_F(WorkModuleSchemaTest, ADatabaseOfAnOlderSchemaIsOfferedTheUpdate) {
  const struct {
    const char* Case;
    int Answer;
    bool IndexDropped;  // else the file's index is there and it fails
    bool Recorded;      // 056 is in the history afterwards
    const char* Error;  // a part of the error shown, "" for none
  } cases[] = {
      {"declined", ui::mrNo, true, false, ""},
      {"updated", ui::mrYes, true, true, ""},
      {"failing", ui::mrYes, false, false,
       "Ошибка в файле схемы 056_audit_record_index.sql, строка 5 (CREATE INDEX Архив_изменений_запись"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    Exec("DELETE FROM SchemaHistory WHERE Version = 56");
    if (c.IndexDropped) Exec("DROP INDEX IF EXISTS Архив_изменений_запись");
    ui::ScriptedAnswers answers;
    answers.Answer(c.Answer);
    if (*c.Error) answers.Answer(ui::mrOk);
    std::unique_ptr<TDBWorkModule> module = Connected();
    ASSERT_GE(answers.Questions().size(), 1);
    const QString question = answers.Questions()[0].Text;
    EXPECT_TRUE(question.startsWith(QStringLiteral("Схема базы данных устарела: версия %1, программе нужна версия %2.")
                                        .arg(SchemaVersion() == 56 ? 55 : SchemaVersion())
                                        .arg(SchemaVersion())))
        << question.toStdString();
    EXPECT_TRUE(question.contains("056_audit_record_index.sql")) << question.toStdString();
    EXPECT_EQ(Scalar("SELECT count(*) FROM SchemaHistory WHERE Version = 56"), c.Recorded ? "1" : "0");
    if (*c.Error) {
      ASSERT_EQ(answers.Questions().size(), 2);
      EXPECT_TRUE(answers.LastText().contains(QString::fromUtf8(c.Error))) << answers.LastText().toStdString();
      EXPECT_TRUE(answers.LastText().contains("уже существует")) << answers.LastText().toStdString();
      EXPECT_TRUE(answers.LastText().endsWith(QStringLiteral("База данных осталась в версии %1.")
                                                  .arg(SchemaVersion() == 56 ? 55 : SchemaVersion())))
          << answers.LastText().toStdString();
    } else {
      EXPECT_EQ(answers.Questions().size(), 1);
    }
    EXPECT_TRUE(module->WritesRefused().isEmpty());
    // Asked once per run, whatever the answer.
    module->ADOConnection()->Close();
    module->ADOConnection()->Open();
    EXPECT_EQ(answers.Questions().size(), *c.Error ? 2 : 1);
    EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join('\n').toStdString();
  }
  // The database brought back to the program's version.
  Exec("DROP INDEX IF EXISTS Архив_изменений_запись");
  QSqlDatabase db = testing::Database();
  EXPECT_EQ(UpdateDatabaseSchema(db), 1);
  EXPECT_EQ(Scalar("SELECT count(*) FROM SchemaHistory"), QString::number(SchemaHistoryFiles().size()));
}

// After its update the program names the rows an earlier version left
// dangling and the owners it left in a circle, as the tool does, in a window whose text can be copied; once
// they are mended the next update validates their key and shows nothing.
TEST_F(WorkModuleSchemaTest, TheUpdateNamesTheRowsItKeptAndValidatesTheirKeyOnceMended) {
  const QString key = Scalar(
      "SELECT conname || '|' || pg_get_constraintdef(c.oid) FROM pg_constraint c JOIN pg_attribute a ON a.attrelid = "
      "c.conrelid AND a.attnum = c.conkey[1] WHERE c.contype = 'f' AND c.conrelid = 'объект'::regclass AND "
      "a.attname = 'код_объекта_владельца'");
  ASSERT_TRUE(key.contains(u'|')) << key.toStdString();
  const QString name = key.section(u'|', 0, 0), definition = key.section(u'|', 1);
  // What an earlier version left: a support under an owner deleted since.
  Exec(QStringLiteral("ALTER TABLE Объект DROP CONSTRAINT \"%1\"").arg(name));
  Exec("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) "
       "VALUES (9001, 31, 9999, 'Опора-сирота')");
  Exec("INSERT INTO Опора (Код_опоры) VALUES (9001)");
  Exec(QStringLiteral("ALTER TABLE Объект ADD CONSTRAINT \"%1\" %2 NOT VALID").arg(name, definition));
  // And two nets moved under each other at once: no key broken, no root reaching them.
  Exec("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) "
       "VALUES (9011, 1000, NULL, 'Сеть А'), (9012, 1000, 9011, 'Сеть Б')");
  Exec("INSERT INTO Сеть VALUES (9011, 0), (9012, 0)");
  Exec("UPDATE Объект SET Код_объекта_владельца = 9012 WHERE Код_объекта = 9011");
  const QString validated = QStringLiteral("SELECT convalidated::text FROM pg_constraint WHERE conname = '%1'").arg(name);
  // Dangling, then the same with a window lent by the catalogue (shown in
  // place of the text, after the rows are logged), then mended.
  struct TRound {
    bool Mended, Lent;
  };
  for (const TRound round : {TRound{false, false}, TRound{false, true}, TRound{true, false}}) {
    const bool mended = round.Mended;
    SCOPED_TRACE(mended ? "mended" : round.Lent ? "dangling, window lent" : "dangling");
    if (mended) Exec("UPDATE Объект SET Код_объекта_владельца = NULL WHERE Код_объекта IN (9001, 9011)");
    Exec("DELETE FROM SchemaHistory WHERE Version = 56");
    Exec("DROP INDEX IF EXISTS Архив_изменений_запись");
    ui::ScriptedAnswers answers;
    QString shown;
    int lentShown = 0;
    if (round.Lent) SetRowsLeftByTheUpdateWindow([&lentShown] { ++lentShown; });
    answers.Answer(ui::mrYes);
    if (!mended && !round.Lent)
      answers.AnswerDialog([&shown](QDialog& d) {
        EXPECT_EQ(d.objectName(), "SchemaUpdateRowsForm");
        const auto* text = d.findChild<QPlainTextEdit*>(QStringLiteral("RowsText"));
        EXPECT_TRUE(text && text->isReadOnly());
        if (text) shown = text->toPlainText();
        return ui::mrOk;
      });
    std::unique_ptr<TDBWorkModule> module = Connected();
    SetRowsLeftByTheUpdateWindow(nullptr);
    EXPECT_EQ(Scalar("SELECT count(*) FROM SchemaHistory WHERE Version = 56"), "1");
    EXPECT_EQ(answers.Questions().size(), mended || round.Lent ? 1 : 2);
    EXPECT_EQ(lentShown, round.Lent ? 1 : 0);
    EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join('\n').toStdString();
    if (!mended && !round.Lent) {
      EXPECT_TRUE(shown.contains("  опора «Опора-сирота» (код 9001): его владелец (код 9999) удалён")) << shown.toStdString();
      EXPECT_TRUE(shown.contains("отсутствуют строки с кодами (всего 1): 9999")) << shown.toStdString();
      EXPECT_TRUE(shown.contains("замкнуты в круг (каждый во владении следующего): сеть «Сеть А» (код 9011) → сеть "
                                 "«Сеть Б» (код 9012) → сеть «Сеть А» (код 9011)"))
          << shown.toStdString();
    }
    EXPECT_EQ(Scalar(validated), mended ? "true" : "false");
  }
  Exec("DELETE FROM Объект WHERE Код_объекта IN (9001, 9011, 9012)");
}

// The update runs in the window's wait: with the history's key held by
// another login (the report role needs no right for it) it waits, the
// window goes on handling its events, the wait shows its "Отмена", and
// "Отмена" stops the update, which says so and leaves the version as it was.
TEST_F(WorkModuleSchemaTest, TheUpdateWaitsInTheWindowsWaitAndItsCancelStopsIt) {
  Exec("DELETE FROM SchemaHistory WHERE Version = 56");
  Exec("DROP INDEX IF EXISTS Архив_изменений_запись");
  const testing::PgServer& pg = testing::Postgres();
  {
    QSqlDatabase holder = QSqlDatabase::addDatabase("QPSQL", "work_module_key_holder");
    holder.setHostName(pg.SocketDir);
    holder.setPort(pg.Port);
    holder.setUserName(kReportRoleName);
    holder.setDatabaseName(testing::SuiteDatabaseName());
    ASSERT_TRUE(holder.open()) << holder.lastError().text().toStdString();
    QSqlQuery q(holder);
    ASSERT_TRUE(q.exec("BEGIN"));
    ASSERT_TRUE(q.exec(QString("SELECT pg_advisory_xact_lock(%1)").arg(kSchemaHistoryLock)));
    int ticks = 0;
    bool cancelled = false;
    QTimer window;
    window.setInterval(20);
    QObject::connect(&window, &QTimer::timeout, [&] {
      ++ticks;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* wait = qobject_cast<QProgressDialog*>(w);
            wait && wait->objectName() == "SchemaUpdateWaitForm" && wait->isVisible() && !cancelled) {
          EXPECT_EQ(wait->labelText(), "Обновляется база данных...");
          cancelled = true;
          for (QPushButton* button : wait->findChildren<QPushButton*>())
            if (button->text() == "Отмена") button->click();
        }
    });
    window.start();
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrYes);
    answers.Answer(ui::mrOk);
    std::unique_ptr<TDBWorkModule> module = Connected();
    window.stop();
    EXPECT_TRUE(cancelled);
    EXPECT_GT(ticks, 5);
    ASSERT_EQ(answers.Questions().size(), 2);
    EXPECT_TRUE(answers.LastText().contains("Обновление отменено пользователем")) << answers.LastText().toStdString();
    EXPECT_TRUE(answers.LastText().endsWith(QStringLiteral("База данных осталась в версии %1.")
                                                .arg(SchemaVersion() == 56 ? 55 : SchemaVersion())))
        << answers.LastText().toStdString();
    EXPECT_EQ(Scalar("SELECT count(*) FROM SchemaHistory WHERE Version = 56"), "0");
    // The program's own statements wait no longer than a few seconds.
    QSqlQuery shown(module->ADOConnection()->Database());
    ASSERT_TRUE(shown.exec("SELECT setting FROM pg_settings WHERE name = 'lock_timeout'") && shown.next());
    EXPECT_EQ(shown.value(0).toInt(), kProgramLockTimeoutMs);
    EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join('\n').toStdString();
    q.exec("ROLLBACK");
    holder.close();
  }
  QSqlDatabase::removeDatabase("work_module_key_holder");
  QSqlDatabase db = testing::Database();
  EXPECT_EQ(UpdateDatabaseSchema(db), 1);
}

}  // namespace
}  // namespace tavex
