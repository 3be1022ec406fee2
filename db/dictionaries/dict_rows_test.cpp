// Reading dictionary rows through the data module's tables, against the
// test database.
#include "db/dictionaries/dict_rows.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "db/dialect/dialect.h"
#include "db/dictionaries/dict_info.h"
#include "db/module/test_support.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "platform/data/dataset.h"
#include "testing/database_fixture.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace {

// Gives each test a fresh data module connected to the suite's database; the rows inserted for the
// suite are shared, so a test that alters a table has to put it back.
class DictRowsTest : public testing::TDatabaseTest {
 protected:
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::SchemaDatabase();
    Exec("ALTER TABLE Справочник_кабелей ADD COLUMN Скрытое boolean");
    // The flag takes all three states: key 2 is hidden, while the NULL of key 3 must read as not
    // hidden.
    Exec("INSERT INTO Справочник_кабелей (Код_типа_кабеля, Описание, Скрытое) VALUES "
         "(1, 'ААБл-10 3x95', false), (2, 'АСБ-10 3x120', true), (3, 'ААШв-1 4x50', NULL), (4, 'АВВГ 4x16', false)");
    Exec("INSERT INTO Справочник_типов_фундаментов (Код_типа_фундамента, Описание) VALUES "
         "(1, 'Ленточный'), (2, 'Свайный'), (3, 'Плитный')");
  }
  void SetUp() override {
    FOldRegistry = qgetenv("TAVEX_REGISTRY_ROOT");
    qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(FDir.path()));
    FModule.SetHost(&DictInfoHost());
    FModule.ADOConnection()->SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
    // A failed connection is fatal here, so the test body does not run against an unconnected
    // module.
    ASSERT_TRUE(TryConnectDatabase());
  }
  void TearDown() override {
    // The dictionary list outlives a test and one test edits an entry in it, so it is emptied to
    // keep that edit from the next test.
    DictInfoList().clear();
    SetServerType(kMSSQLServer);
    qputenv("TAVEX_REGISTRY_ROOT", FOldRegistry);
    TDatabaseTest::TearDown();
  }
  // A failed statement ends only this helper; the caller carries on with the failure recorded.
  static void Exec(const QString& sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
  }
  QTemporaryDir FDir;
  QByteArray FOldRegistry;
  TDBWorkModule FModule;
};

TEST_F(DictRowsTest, StringListLeavesOutHiddenRowsAndRestoresTheComponent) {
  TADOTable* cables = FModule.CableDictTable();
  // Precondition: the dictionary has its own component, so the read takes that path and not the
  // shared table.
  ASSERT_EQ(GetDictInfoByID(pdCableType).ADOTable, cables);
  // The form's own view of the component: filtered and sorted its way.
  cables->SetFilter("Код_типа_кабеля > 1");
  cables->SetFiltered(true);
  cables->Open();
  cables->SetSort("Код_типа_кабеля DESC");

  // Starts with a stale entry to show that the list is emptied first.
  TStringObjects list{{"старое", 9}};
  FillStringList(list, pdCableType, QString(), "Описание");
  EXPECT_EQ(list, (TStringObjects{{"ААБл-10 3x95", 1}, {"ААШв-1 4x50", 3}, {"АВВГ 4x16", 4}}))
      << "no filter: the form's filter is off for the read";
  // Keys 3 and 4 pass the filter, and neither is hidden.
  FillStringList(list, pdCableType, "Код_типа_кабеля >= 3", QString());
  EXPECT_EQ(list.size(), 2);

  EXPECT_TRUE(cables->Active()) << "a dictionary's own component stays open";
  EXPECT_EQ(cables->Filter(), "Код_типа_кабеля > 1");
  EXPECT_TRUE(cables->Filtered());
  EXPECT_EQ(cables->Sort(), "Код_типа_кабеля DESC");
  // Checks the rows as well as the properties: under the restored filter and descending sort, key
  // 4 comes first.
  cables->First();
  EXPECT_EQ(cables->FieldByName("Код_типа_кабеля").AsInteger(), 4);
}

TEST_F(DictRowsTest, SharedTableIsBorrowedAndLeftClosed) {
  TADOTable* shared = FModule.FillTable();
  // Precondition: without a component of its own, the dictionary is read through FillTable.
  ASSERT_EQ(GetDictInfoByID(pdBasisType).ADOTable, nullptr);
  TStringObjects list;
  FillStringList(list, pdBasisType, "Код_типа_фундамента <> 2", "Описание DESC");
  EXPECT_EQ(list, (TStringObjects{{"Плитный", 3}, {"Ленточный", 1}}));
  EXPECT_FALSE(shared->Active());
  EXPECT_FALSE(shared->Filtered());
  EXPECT_TRUE(shared->Filter().isEmpty());

  // A key the filter of a form leaves out is still found.
  QString text;
  // Key 2 is the one the filter above excluded.
  EXPECT_TRUE(LookupDictRow(pdBasisType, 2, text));
  EXPECT_EQ(text, "Свайный");
  EXPECT_FALSE(LookupDictRow(pdBasisType, 20, text));
  EXPECT_FALSE(LookupDictRow(9999, 1, text));
  EXPECT_FALSE(shared->Active());

  // Unknown numbers read nothing.
  list = {{"x", 1}};
  // The list is cleared before the dictionary is looked up, so an unknown number still empties it.
  FillStringList(list, 9999, QString(), QString());
  EXPECT_TRUE(list.isEmpty());
  int rows = 0;
  EXPECT_FALSE(ReadDictRows(pdNone, QString(), QString(), [&](const QString&, int32_t) { ++rows; }));
  EXPECT_EQ(rows, 0);
}

TEST_F(DictRowsTest, TableThatDoesNotOpenIsLoggedAndGivesNoRows) {
  // Must exist before the read, or the message would not be captured.
  dbtest::TLogCapture log;
  Exec("ALTER TABLE Справочник_типов_кровель RENAME TO Справочник_типов_кровель_в");
  TStringObjects list{{"x", 1}};
  FillStringList(list, pdRoofType, QString(), QString());
  // Renamed back before any expectation, since the other tests use the same database.
  Exec("ALTER TABLE Справочник_типов_кровель_в RENAME TO Справочник_типов_кровель");
  EXPECT_TRUE(list.isEmpty());
  EXPECT_TRUE(log.Text().contains("FillCombo: Exception при открытии таблицы Справочник_типов_кровель ["))
      << log.Text().toStdString();
  EXPECT_FALSE(FModule.FillTable()->Active());

  // A description column that is not there is an error of the caller's.
  DictInfoList()[1].DescField = "Нет_колонки";
  // The table opens this time and the missing column is met afterwards, outside the handler that
  // swallows open errors. The exception therefore reaches FillStringList, which logs it and throws
  // it on, while the restorer's destructor puts the table back.
  EXPECT_THROW(FillStringList(list, DictInfoList()[1].pdType, QString(), QString()), Exception);
  EXPECT_TRUE(log.Text().contains(QString("в процедуре FillStringList(Lst, %1)").arg(DictInfoList()[1].pdType)));
  EXPECT_FALSE(FModule.FillTable()->Active());
}

}  // namespace
}  // namespace tavex
