#include "framework/linkeddb/linked_ado.h"

#include <gtest/gtest.h>

#include <functional>

#include <QTimer>

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTemporaryDir>

#include "controls/properties/combo_kinds.h"
#include "controls/properties/flag_kinds.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/property.h"
#include "controls/properties/text_kinds.h"
#include "framework/linkeddb/browser_items.h"
#include "framework/linkeddb/database_interface.h"
#include "framework/linkeddb/linked_dialogs.h"
#include "framework/linkeddb/linked_remote.h"
#include "framework/streams/stream_primitives.h"
#include "platform/data/connection.h"
#include "platform/data/connection_string.h"
#include "platform/ui/scripted_answers.h"
#include "testing/firebird_fixture.h"
#include "testing/pg_fixture.h"
#include "testing/pg_stand_in.h"
#include "testing/trap/trap.h"

namespace tavex {
namespace {

void Exec(const QString& sql) {
  QSqlQuery q(tavex::testing::Database());
  ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " in " << sql.toStdString();
}

QVariant ReadOne(const QString& sql) {
  QSqlQuery q(tavex::testing::Database());
  if (!q.exec(sql) || !q.next()) return QVariant();
  return q.value(0);
}

// A row of the tree by its caption, depth first.
TProperty* FindRow(TProperties& rows, const QString& caption) {
  for (int32_t i = 0; i < rows.Count(); ++i) {
    TProperty* row = rows.GetItem(i);
    if (row->Name() == caption) return row;
    if (TProperties* sub = row->SubPropertiesOrNull())
      if (TProperty* found = FindRow(*sub, caption)) return found;
  }
  return nullptr;
}

QStringList Captions(TProperties& rows) {
  QStringList out;
  for (int32_t i = 0; i < rows.Count(); ++i) out << rows.GetItem(i)->Name();
  return out;
}

class LinkedADO : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (DatabaseInterfaceFileType < 0) RegisterDatabaseInterfaceType();
    RegisterLinkedDatabaseEngines();
    Exec("DROP FUNCTION IF EXISTS orders_locked(integer)");
    Exec("DROP FUNCTION IF EXISTS orders_lines_all()");
    Exec("DROP TABLE IF EXISTS order_lines");
    Exec("DROP FUNCTION IF EXISTS orders_from(integer)");
    Exec("DROP TABLE IF EXISTS orders");
    Exec("CREATE TABLE orders (id serial PRIMARY KEY, name varchar(40) NOT NULL, amount integer, created timestamp)");
    Exec("CREATE TABLE order_lines (id serial PRIMARY KEY, order_id integer REFERENCES orders(id), qty integer)");
    Exec("INSERT INTO orders (name, amount, created) VALUES ('alpha', 5, '2024-01-01 10:00'), ('beta', 15, "
         "'2024-02-01 10:00'), ('gamma', 25, '2024-03-01 10:00')");
    Exec("INSERT INTO order_lines (order_id, qty) VALUES (1, 1), (1, 2), (2, 7)");
    Exec("CREATE FUNCTION orders_from(p_min integer) RETURNS SETOF orders LANGUAGE sql AS "
         "'SELECT * FROM orders WHERE amount >= p_min ORDER BY id'");
    Exec("CREATE FUNCTION orders_locked(p_key integer) RETURNS SETOF orders LANGUAGE sql AS "
         "'SELECT o.* FROM orders o, pg_advisory_lock(p_key) l ORDER BY o.id'");
    Exec("CREATE FUNCTION orders_lines_all() RETURNS SETOF order_lines LANGUAGE sql AS 'SELECT * FROM order_lines'");
  }

  TLinkedADODatabase* NewDatabase(TDatabaseInterface& doc, const QString& connection = tavex::testing::AdoConnectionString()) {
    auto* db = static_cast<TLinkedADODatabase*>(doc.CreateDatabase(TLinkedADODatabase::StaticClass()));
    db->SetLoginPrompt(false);
    db->SetConnectionString(connection);
    return db;
  }

  QTemporaryDir FDir;
};

TEST_F(LinkedADO, TableQueryAndProcedureOpenFilterAndEdit) {
  TDatabaseInterface doc;
  TLinkedADODatabase* db = NewDatabase(doc);
  db->SetWritesAllowed(true);  // the user lets the document write its rows
  ASSERT_EQ(db->Status(), ldsConnected) << db->ErrorText().toStdString();

  auto* table = static_cast<TLinkedADOTable*>(db->Root()->CreateItem(TLinkedADOTable::StaticClass()));
  table->SetTableName(QStringLiteral("orders"));
  table->SetFilter(QStringLiteral("amount > 10"));
  table->SetFiltered(true);
  std::unique_ptr<TCustomADODataSet> rows = table->Open();
  ASSERT_TRUE(rows) << table->StatusString().toStdString();
  EXPECT_EQ(table->Status(), ldsActive);
  EXPECT_EQ(rows->RecordCount(), 2);
  ASSERT_TRUE(rows->Locate(QStringLiteral("name"), QStringLiteral("beta")));
  rows->Edit();
  rows->FieldByName(QStringLiteral("amount")).SetAsInteger(17);
  rows->Post();
  EXPECT_EQ(ReadOne("SELECT amount FROM orders WHERE name = 'beta'").toInt(), 17);

  auto* query = static_cast<TLinkedADOQuery*>(db->Root()->CreateItem(TLinkedADOQuery::StaticClass()));
  query->SetSQL(QStringLiteral("SELECT * FROM orders WHERE amount >= :A AND name <> :B ORDER BY id"));
  ASSERT_EQ(query->Params().Count(), 2);
  EXPECT_EQ(query->Params().Parameters()->Items(0).Name(), QStringLiteral("A"));
  EXPECT_EQ(query->Params().Parameters()->Items(1).Direction(), pdInput);
  query->Params().Merge(QStringLiteral("A"), ftInteger, 10);
  // A value that would break a statement built as text stays a value.
  query->Params().Merge(QStringLiteral("B"), ftString, QStringLiteral("x' OR '1'='1"));
  query->SetFilter(QStringLiteral("name = 'gamma'"));
  query->SetFiltered(true);
  std::unique_ptr<TCustomADODataSet> q = query->Open();
  ASSERT_TRUE(q) << query->StatusString().toStdString();
  EXPECT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(q->FieldByName(QStringLiteral("amount")).AsInteger(), 25);

  auto* proc = static_cast<TLinkedADOStoredProc*>(db->Root()->CreateItem(TLinkedADOStoredProc::StaticClass()));
  proc->SetProcedureName(QStringLiteral("orders_from;1"));
  EXPECT_EQ(proc->ProcedureName(), QStringLiteral("orders_from"));
  EXPECT_EQ(proc->Params().Count(), 0);
  proc->Params().Merge(QStringLiteral("p_min"), ftInteger, 16);
  std::unique_ptr<TCustomADODataSet> p = proc->Open();
  ASSERT_TRUE(p) << proc->StatusString().toStdString();
  EXPECT_EQ(p->RecordCount(), 2);  // beta (17) and gamma
  EXPECT_EQ(p->FieldByName(QStringLiteral("name")).AsString(), QStringLiteral("beta"));
  // Same name but for case: the parameters stay.
  proc->SetProcedureName(QStringLiteral("ORDERS_FROM"));
  EXPECT_EQ(proc->Params().Count(), 1);

  Exec("UPDATE orders SET amount = 15 WHERE name = 'beta'");
}

TEST_F(LinkedADO, TableNamesAreNamesAndFailuresStayInStatus) {
  TDatabaseInterface doc;
  TLinkedADODatabase* db = NewDatabase(doc);
  auto* table = static_cast<TLinkedADOTable*>(db->Root()->CreateItem(TLinkedADOTable::StaticClass()));
  EXPECT_EQ(table->StatusString(), QStringLiteral("Подключен"));
  table->SetTableName(QStringLiteral("orders; DROP TABLE orders"));
  EXPECT_FALSE(table->Open());
  EXPECT_EQ(table->Status(), ldsDatasetError);
  EXPECT_TRUE(table->StatusString().startsWith(QStringLiteral("Ошибка подключения: "))) << table->StatusString().toStdString();
  EXPECT_EQ(ReadOne("SELECT count(*) FROM orders").toInt(), 3);
}

TEST_F(LinkedADO, DetailsFollowTheirMasterAndQueriesRefuse) {
  TDatabaseInterface doc;
  TLinkedADODatabase* db = NewDatabase(doc);
  auto* orders = static_cast<TLinkedADOTable*>(db->Root()->CreateItem(TLinkedADOTable::StaticClass()));
  orders->SetTableName(QStringLiteral("orders"));
  auto* lines = static_cast<TLinkedADOTable*>(db->Root()->CreateItem(TLinkedADOTable::StaticClass()));
  lines->SetTableName(QStringLiteral("order_lines"));
  std::unique_ptr<TCustomADODataSet> master = orders->Open();
  ASSERT_TRUE(master);
  master->SetSort(QStringLiteral("id"));
  master->First();
  TDataSource source(master.get());
  std::unique_ptr<TCustomADODataSet> detail =
      lines->OpenDetail(&source, QStringLiteral("id"), QStringLiteral("order_id"));
  ASSERT_TRUE(detail) << lines->StatusString().toStdString();
  auto* table = dynamic_cast<TADODetailTable*>(detail.get());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->MasterSource(), &source);
  EXPECT_EQ(table->MasterFields(), QStringLiteral("id"));
  EXPECT_EQ(table->IndexFieldNames(), QStringLiteral("order_id"));
  EXPECT_EQ(detail->RecordCount(), 2);
  master->Next();
  table->MasterChanged();
  EXPECT_EQ(detail->RecordCount(), 1);

  auto* query = static_cast<TLinkedADOQuery*>(db->Root()->CreateItem(TLinkedADOQuery::StaticClass()));
  query->SetSQL(QStringLiteral("SELECT * FROM order_lines"));
  EXPECT_FALSE(query->OpenDetail(&source, QStringLiteral("id"), QStringLiteral("order_id")));
}

TEST_F(LinkedADO, MaxRecordsLimitsTheRowsRead) {
  TDatabaseInterface doc;
  TLinkedADODatabase* db = NewDatabase(doc);
  auto* table = static_cast<TLinkedADOTable*>(db->Root()->CreateItem(TLinkedADOTable::StaticClass()));
  table->SetTableName(QStringLiteral("orders"));
  table->SetMaxRecords(2);
  table->SetCacheSize(50);
  std::unique_ptr<TCustomADODataSet> d = table->Open(false);
  ASSERT_TRUE(d) << table->StatusString().toStdString();
  EXPECT_EQ(d->RecordCount(), 2);
  EXPECT_EQ(d->MaxRecords(), 2);
  EXPECT_EQ(d->CacheSize(), 50);
  table->SetMaxRecords(0);
  EXPECT_EQ(table->Open(false)->RecordCount(), ReadOne(QStringLiteral("SELECT count(*) FROM orders")).toInt());
}

TEST_F(LinkedADO, OpenedDatasetsAreListedUntilFreedAndOpenNestsThreeDeep) {
  class TNestingTable : public TLinkedADOTable {
   public:
    using TLinkedADOTable::TLinkedADOTable;
    void CreateVirtualFields(TCustomADODataSet&) override {
      auto inner = Open(false);
      Results.push_back(inner != nullptr);
      Inner.push_back(std::move(inner));
    }
    std::vector<bool> Results;
    std::vector<std::unique_ptr<TCustomADODataSet>> Inner;
  };
  TDatabaseInterface doc;
  TLinkedADODatabase* db = NewDatabase(doc);
  auto* table = new TNestingTable(db, db->Root());
  table->SetTableName(QStringLiteral("orders"));
  std::unique_ptr<TCustomADODataSet> outer = table->Open(false);
  ASSERT_TRUE(outer);
  // Depth 1 opens depth 2, which opens depth 3; the fourth gives nil.
  EXPECT_EQ(table->Results, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(table->Status(), ldsActive);
  EXPECT_EQ(table->DatasetCount(), 3);
  TCustomADODataSet* second = table->Datasets(1);
  table->Inner.clear();
  EXPECT_EQ(table->DatasetCount(), 1);
  EXPECT_EQ(table->Datasets(0), outer.get());
  EXPECT_NE(second, outer.get());
  outer.reset();
  EXPECT_EQ(table->DatasetCount(), 0);
  EXPECT_THROW(table->Datasets(0), Exception);

  QStringList names;
  table->Results.clear();
  EXPECT_TRUE(table->GetFieldNames(names));
  EXPECT_EQ(names, (QStringList{"amount", "created", "id", "name"}));
  table->Inner.clear();
}

TEST_F(LinkedADO, ParametersSurviveSaveAndReloadWithoutThePassword) {
  const QString file = FDir.filePath(QStringLiteral("plan.gdi"));
  const QString secret = QStringLiteral("s3cr;et\"pw");
  {
    TDatabaseInterface doc;
    TLinkedADODatabase* db = NewDatabase(
        doc, tavex::testing::AdoConnectionString() + QStringLiteral(";Password=") + QuoteADOValue(secret));
    EXPECT_EQ(db->Status(), ldsConnected) << db->ErrorText().toStdString();
    EXPECT_EQ(db->Password(), secret);
    EXPECT_FALSE(db->ConnectionString().contains(QStringLiteral("s3cr")));
    auto* query = static_cast<TLinkedADOQuery*>(db->Root()->CreateItem(TLinkedADOQuery::StaticClass()));
    query->SetName(QStringLiteral("Заказы"));
    query->SetSQL(QStringLiteral("SELECT * FROM orders WHERE created < :D AND amount > :A"));
    query->Params().Merge(QStringLiteral("D"), ftDateTime, QDateTime(QDate(2024, 2, 15), QTime(8, 30)));
    query->Params().Merge(QStringLiteral("A"), ftInteger, 1);
    auto* proc = static_cast<TLinkedADOStoredProc*>(db->Root()->CreateItem(TLinkedADOStoredProc::StaticClass()));
    proc->SetName(QStringLiteral("Выборка"));
    proc->SetProcedureName(QStringLiteral("orders_from"));
    proc->Params().Merge(QStringLiteral("P"), ftInteger, 20);
    auto* empty = static_cast<TLinkedADOTable*>(db->Root()->CreateItem(TLinkedADOTable::StaticClass()));
    empty->SetName(QStringLiteral("Все заказы"));
    empty->SetTableName(QStringLiteral("orders"));
    empty->SetCacheSize(-5);
    EXPECT_EQ(empty->CacheSize(), 1);
    doc.SaveAsToFile(file);
  }
  QFile raw(file);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  const QByteArray bytes = raw.readAll();
  EXPECT_FALSE(bytes.contains("s3cr"));
  EXPECT_TRUE(bytes.contains("Parameters"));

  std::unique_ptr<TDatabaseInterface> doc = TDatabaseInterface::CreateFromFile(file);
  auto* db = static_cast<TLinkedADODatabase*>(doc->Databases(0));
  EXPECT_EQ(db->Status(), ldsConnected);
  EXPECT_EQ(db->ConnectAttempts(), 1);
  EXPECT_TRUE(db->Password().isEmpty());  // the password stays with the session that had it
  auto* query = static_cast<TLinkedADOQuery*>(db->FindDataset(QStringLiteral("Заказы")));
  ASSERT_NE(query, nullptr);
  ASSERT_EQ(query->Params().Count(), 2);
  const TParameter& d = query->Params().Parameters()->ParamByName(QStringLiteral("D"));
  EXPECT_EQ(d.DataType(), ftDateTime);
  EXPECT_EQ(d.Value().toDateTime(), QDateTime(QDate(2024, 2, 15), QTime(8, 30)));
  std::unique_ptr<TCustomADODataSet> rows = query->Open();
  ASSERT_TRUE(rows) << query->StatusString().toStdString();
  EXPECT_EQ(rows->RecordCount(), 2);  // alpha and beta
  // The stored P is added to the list the name gave (empty).
  auto* proc = static_cast<TLinkedADOStoredProc*>(db->FindDataset(QStringLiteral("Выборка")));
  ASSERT_NE(proc, nullptr);
  ASSERT_EQ(proc->Params().Count(), 1);
  EXPECT_EQ(proc->Params().Parameters()->Items(0).Name(), QStringLiteral("P"));
  EXPECT_EQ(proc->Params().Parameters()->Items(0).Direction(), pdInput);
  EXPECT_EQ(proc->Params().Parameters()->Items(0).Value().toInt(), 20);
  auto* table = static_cast<TLinkedADOTable*>(db->FindDataset(QStringLiteral("Все заказы")));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->CacheSize(), 1);
}

// A text from the database's description that waits on another session
// (a query on an advisory lock, a table under an exclusive lock) does not
// hold the program: the window's events are served meanwhile, and the
// statement stops at the command's time limit with the dataset in error;
// the session then still answers.
TEST_F(LinkedADO, ATextThatWaitsOnAnotherSessionStopsAtTheCommandTimeout) {
  QSqlDatabase holder = QSqlDatabase::cloneDatabase(tavex::testing::Database(), QStringLiteral("linked_lock_holder"));
  ASSERT_TRUE(holder.open());
  {
    QSqlQuery lock(holder);
    ASSERT_TRUE(lock.exec(QStringLiteral("SELECT pg_advisory_lock(515151)")));
    ASSERT_TRUE(holder.transaction());
    ASSERT_TRUE(lock.exec(QStringLiteral("LOCK TABLE order_lines IN ACCESS EXCLUSIVE MODE")));
  }
  TDatabaseInterface doc;
  TLinkedADODatabase* db = NewDatabase(doc);
  ASSERT_EQ(db->Status(), ldsConnected) << db->ErrorText().toStdString();
  db->ADOConnection().SetCommandTimeout(1);
  auto* query = static_cast<TLinkedADOQuery*>(db->Root()->CreateItem(TLinkedADOQuery::StaticClass()));
  query->SetSQL(QStringLiteral("SELECT pg_advisory_lock(515151) AS locked"));
  auto* table = static_cast<TLinkedADOTable*>(db->Root()->CreateItem(TLinkedADOTable::StaticClass()));
  table->SetTableName(QStringLiteral("order_lines"));
  // Texts with values bound go the same way: a query's parameters, a detail
  // table's master values.
  auto* bound = static_cast<TLinkedADOQuery*>(db->Root()->CreateItem(TLinkedADOQuery::StaticClass()));
  bound->SetSQL(QStringLiteral("SELECT pg_advisory_lock(:K) AS locked"));
  bound->Params().Merge(QStringLiteral("K"), ftInteger, 515151);
  // A procedure's call too, with its parameter or without one.
  auto* proc = static_cast<TLinkedADOStoredProc*>(db->Root()->CreateItem(TLinkedADOStoredProc::StaticClass()));
  proc->SetProcedureName(QStringLiteral("orders_locked"));
  proc->Params().Merge(QStringLiteral("p_key"), ftInteger, 515151);
  auto* lines = static_cast<TLinkedADOStoredProc*>(db->Root()->CreateItem(TLinkedADOStoredProc::StaticClass()));
  lines->SetProcedureName(QStringLiteral("orders_lines_all"));
  auto* orders = static_cast<TLinkedADOTable*>(db->Root()->CreateItem(TLinkedADOTable::StaticClass()));
  orders->SetTableName(QStringLiteral("orders"));
  std::unique_ptr<TCustomADODataSet> master = orders->Open();
  ASSERT_TRUE(master) << orders->StatusString().toStdString();
  master->First();
  TDataSource source(master.get());
  const struct {
    const char* what;
    TLinkedADOCustomDataset* item;
    std::function<bool()> open;
  } cases[] = {
      {"query", query, [&] { return query->Open() != nullptr; }},
      {"table", table, [&] { return table->Open() != nullptr; }},
      {"query with a parameter", bound, [&] { return bound->Open() != nullptr; }},
      {"detail table", table,
       [&] { return table->OpenDetail(&source, QStringLiteral("id"), QStringLiteral("order_id")) != nullptr; }},
      {"procedure with a parameter", proc, [&] { return proc->Open() != nullptr; }},
      {"procedure without one", lines, [&] { return lines->Open() != nullptr; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int served = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++served; });
    tick.start(10);
    EXPECT_FALSE(c.open());
    tick.stop();
    EXPECT_GT(served, 0) << "the window's events waited for the statement";
    EXPECT_TRUE(c.item->StatusString().contains(QStringLiteral("запрос прерван: он выполнялся дольше 1 с")))
        << c.item->StatusString().toStdString();
  }
  holder.rollback();
  {
    QSqlQuery unlock(holder);
    unlock.exec(QStringLiteral("SELECT pg_advisory_unlock(515151)"));
  }
  holder.close();
  std::unique_ptr<TCustomADODataSet> rows = table->Open();
  ASSERT_TRUE(rows) << table->StatusString().toStdString();
  EXPECT_EQ(rows->RecordCount(), 3);
  // Free, the bound texts read their rows by the values given.
  std::unique_ptr<TCustomADODataSet> detail = table->OpenDetail(&source, QStringLiteral("id"), QStringLiteral("order_id"));
  ASSERT_TRUE(detail) << table->StatusString().toStdString();
  EXPECT_EQ(detail->RecordCount(), 2);
  std::unique_ptr<TCustomADODataSet> locked = bound->Open();
  ASSERT_TRUE(locked) << bound->StatusString().toStdString();
  EXPECT_EQ(locked->RecordCount(), 1);
  std::unique_ptr<TCustomADODataSet> called = proc->Open();
  ASSERT_TRUE(called) << proc->StatusString().toStdString();
  EXPECT_EQ(called->RecordCount(), 3);
  std::unique_ptr<TCustomADODataSet> all = lines->Open();
  ASSERT_TRUE(all) << lines->StatusString().toStdString();
  EXPECT_EQ(all->RecordCount(), 3);
}

TEST_F(LinkedADO, UnreachableHostLoadsAfterOneAttemptInError) {
  const QString file = FDir.filePath(QStringLiteral("far.gdi"));
  {
    TDatabaseInterface doc;
    NewDatabase(doc, QStringLiteral("Provider=PostgreSQL.1;Data Source=127.0.0.1:1;Location=none;User ID=nobody"));
    doc.SaveAsToFile(file);
  }
  std::unique_ptr<TDatabaseInterface> doc = TDatabaseInterface::CreateFromFile(file);
  auto* db = static_cast<TLinkedADODatabase*>(doc->Databases(0));
  EXPECT_EQ(db->ConnectAttempts(), 1);
  EXPECT_EQ(db->Status(), ldsError);
  EXPECT_FALSE(db->ErrorText().isEmpty());
  EXPECT_TRUE(db->StatusString().startsWith(QStringLiteral("Ошибка подключения: ")));
  auto* table = static_cast<TLinkedADOTable*>(db->Root()->CreateItem(TLinkedADOTable::StaticClass()));
  table->SetTableName(QStringLiteral("orders"));
  EXPECT_FALSE(table->Open());
  EXPECT_EQ(table->Status(), ldsDatabaseError);
  EXPECT_EQ(table->StatusString(), QStringLiteral("Ошибка подключения БД: %1").arg(db->ErrorText()));
}

// A document's connection string is another person's text: one naming a
// library to load, by its path in braces or through a file DSN, loads in
// error with the reason, and neither the load nor a dataset's open runs it.
TEST_F(LinkedADO, ADocumentsOdbcStringLoadsNoLibrary) {
  tavex::testing::TTrapMarker marker;
  const QString trap = tavex::testing::TrapLibrary();
  const QString fileDsn = FDir.filePath(QStringLiteral("planted.dsn"));
  {
    QFile f(fileDsn);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[ODBC]\nDRIVER=" + QFile::encodeName(trap) + "\n");
  }
  for (const QString& odbc : {QStringLiteral("Driver={%1};Server=srv").arg(trap), QStringLiteral("FILEDSN=%1").arg(fileDsn)}) {
    SCOPED_TRACE(odbc.toStdString());
    const QString file = FDir.filePath(QStringLiteral("planted.gdi"));
    {
      TDatabaseInterface doc;
      NewDatabase(doc, BuildADOConnectionString({{QStringLiteral("Provider"), QStringLiteral("MSDASQL.1")},
                                                 {QStringLiteral("Extended Properties"), odbc}}));
      doc.SaveAsToFile(file);
    }
    std::unique_ptr<TDatabaseInterface> doc = TDatabaseInterface::CreateFromFile(file);
    auto* db = static_cast<TLinkedADODatabase*>(doc->Databases(0));
    EXPECT_EQ(db->Status(), ldsError);
    EXPECT_TRUE(db->ErrorText().startsWith(QStringLiteral("Строка подключения ODBC отклонена: "))) << db->ErrorText().toStdString();
    auto* table = static_cast<TLinkedADOTable*>(db->Root()->CreateItem(TLinkedADOTable::StaticClass()));
    table->SetTableName(QStringLiteral("orders"));
    EXPECT_FALSE(table->Open());
    EXPECT_FALSE(marker.Loaded());
  }
}

// A document's password is another person's text too: one that would end
// its attribute and name a library (an ODBC provider's, from "Password" or
// "Pwd" of a saved document's string) stays the password. Loading the file
// and opening a dataset run no library, each case with a copy of its own.
TEST_F(LinkedADO, ADocumentsOdbcPasswordLoadsNoLibrary) {
  tavex::testing::TTrapMarker marker;
  const struct {
    const char* name;
    QString saved;  // the key written as "Passwore"/"Pwx", made the password in the saved file
    QByteArray key, password;
  } cases[] = {
      {"MSDASQL.1", QStringLiteral("Provider=MSDASQL.1;Extended Properties=\"Server=srv\";User ID=u;Passwore=\"x;DRIVER=%1\""),
       "Passwore", "Password"},
      {"SQLOLEDB.1",
       QStringLiteral("Provider=SQLOLEDB.1;Data Source=127.0.0.1,1;User ID=u;Passwore=\"x;DRIVER=%1\""), "Passwore",
       "Password"},
      {"MSDASQL.1, Pwd", QStringLiteral("Provider=MSDASQL.1;Extended Properties=\"Server=srv\";User ID=u;Pwx=\"x;DRIVER={%1}\""),
       "Pwx", "Pwd"},
  };
  int copy = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A library loaded once runs its constructor once: each case plants its own.
    const QString trap = FDir.filePath(QStringLiteral("trap%1.so").arg(++copy));
    ASSERT_TRUE(QFile::copy(tavex::testing::TrapLibrary(), trap));
    const QString file = FDir.filePath(QStringLiteral("planted%1.gdi").arg(copy));
    {
      TDatabaseInterface doc;
      NewDatabase(doc, c.saved.arg(trap));
      doc.SaveAsToFile(file);
    }
    ASSERT_FALSE(marker.Loaded());
    {
      // The saved string given its password, in whatever form the file holds text.
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      QByteArray bytes = f.readAll();
      f.close();
      const QByteArray before = bytes;
      bytes.replace(c.key + "=", c.password + "=");
      const QString wide = QString::fromLatin1(c.key + "=");
      bytes.replace(QByteArray(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2),
                    QByteArray(reinterpret_cast<const char*>(QString::fromLatin1(c.password + "=").utf16()), wide.size() * 2));
      ASSERT_NE(bytes, before);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(bytes);
    }
    std::unique_ptr<TDatabaseInterface> doc = TDatabaseInterface::CreateFromFile(file);
    auto* db = static_cast<TLinkedADODatabase*>(doc->Databases(0));
    EXPECT_EQ(db->Password(), QStringLiteral("x;DRIVER=") + (copy == 3 ? QLatin1Char('{') + trap + QLatin1Char('}') : trap));
    EXPECT_EQ(db->Status(), ldsError);
    EXPECT_FALSE(marker.Loaded()) << "by the load";
    auto* table = static_cast<TLinkedADOTable*>(db->Root()->CreateItem(TLinkedADOTable::StaticClass()));
    table->SetTableName(QStringLiteral("orders"));
    EXPECT_FALSE(table->Open());
    EXPECT_FALSE(marker.Loaded()) << "by the dataset";
    // Neither the document's properties nor the error show the password.
    EXPECT_FALSE(db->ConnectionString().contains(trap));
    EXPECT_FALSE(db->ErrorText().contains(trap)) << db->ErrorText().toStdString();
  }
}

TEST_F(LinkedADO, LoginPromptAsksBeforeConnecting) {
  TDatabaseInterface doc;
  auto* db = static_cast<TLinkedADODatabase*>(doc.CreateDatabase(TLinkedADODatabase::StaticClass()));
  EXPECT_TRUE(db->LoginPrompt());  // the component's default
  ui::ScriptedAnswers answers;
  QString shownUser;
  answers.AnswerDialog([&](QDialog& d) {
    shownUser = d.findChild<QLineEdit*>(QStringLiteral("EditUserName"))->text();
    EXPECT_FALSE(d.findChild<QLineEdit*>(QStringLiteral("EditDatabase"))->isEnabled());
    d.findChild<QLineEdit*>(QStringLiteral("EditPassword"))->setText(QStringLiteral("typed"));
    return ui::mrOk;
  });
  db->SetConnectionString(tavex::testing::AdoConnectionString());
  EXPECT_EQ(db->Status(), ldsConnected) << db->ErrorText().toStdString();
  EXPECT_EQ(shownUser, tavex::testing::Postgres().User);
  EXPECT_EQ(db->Password(), QStringLiteral("typed"));

  db->SetConnected(false);
  answers.AnswerDialog(ui::mrCancel);
  db->SetConnected(true);
  EXPECT_EQ(db->Status(), ldsError);
  EXPECT_EQ(db->ErrorText(), QStringLiteral("Невозможно присоединиться к базе данных 'ADO'"));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join('\n').toStdString();
}

TEST_F(LinkedADO, ConnectionStringRows) {
  struct Case {
    QString Text;
    QStringList Captions;
  } cases[] = {
      {"Provider=X;Data Source=Y", {"Provider", "Data Source"}},
      {"Provider=X;Data Source=Y;", {"Provider", "Data Source"}},
      {"Provider=X", {"Provider"}},
      {"", {}},
      {"  ", {}},
      {"A;B=1", {"A", "B"}},
  };
  for (const Case& c : cases) {
    QStringList captions;
    for (const TConnectionStringSegment& s : ConnectionStringSegments(c.Text)) captions << s.Caption;
    EXPECT_EQ(captions, c.Captions) << c.Text.toStdString();
  }
  EXPECT_EQ(ReplaceConnectionStringSegment("Provider=X;Data Source=Y", 1, "Z"), "Provider=X;Data Source=Z");
  EXPECT_EQ(ReplaceConnectionStringSegment("Provider=X;Data Source=Y;", 0, "W"), "Provider=W;Data Source=Y;");

  // In the inspector: editing a row reconnects; the password row is masked
  // and typing sets a new one.
  TDatabaseInterface doc;
  TLinkedADODatabase* db = NewDatabase(doc, QStringLiteral("Provider=PostgreSQL.1;Data Source=127.0.0.1:1;Password=pw"));
  const int attempts = db->ConnectAttempts();
  TRootProperties rows;
  db->GetProperties(rows);
  TProperty* group = FindRow(rows, QStringLiteral("Параметры"));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(Captions(*group->SubProperties()), (QStringList{"Provider", "Data Source", "Password"}));
  EXPECT_EQ(FindRow(rows, QStringLiteral("Password"))->AsString(), LinkedPasswordMask);
  EXPECT_FALSE(FindRow(rows, QStringLiteral("Параметры соединения"))->AsString().contains(QStringLiteral("pw;")));
  auto* source = static_cast<TPropertyText*>(FindRow(rows, QStringLiteral("Data Source")));
  source->SetText(tavex::testing::Postgres().SocketDir + QLatin1Char(':') + QString::number(tavex::testing::Postgres().Port));
  db->SetProperty(*source);
  EXPECT_GT(db->ConnectAttempts(), attempts);
  auto* password = static_cast<TPropertyText*>(FindRow(rows, QStringLiteral("Password")));
  password->SetText(QStringLiteral("new"));
  db->SetProperty(*password);
  EXPECT_EQ(db->Password(), QStringLiteral("new"));
  EXPECT_EQ(db->ConnectionString(), QStringLiteral("Provider=PostgreSQL.1;Data Source=") +
                                        tavex::testing::Postgres().SocketDir + QLatin1Char(':') +
                                        QString::number(tavex::testing::Postgres().Port));
}

TEST_F(LinkedADO, InsertItemsMakesTablesFromTheChosenNames) {
  TDatabaseInterface doc;
  TLinkedADODatabase* db = NewDatabase(doc);
  ui::ScriptedAnswers answers;
  QStringList tabs;
  answers.AnswerDialog([&](QDialog& d) {
    auto* bar = d.findChild<QTabBar*>(QStringLiteral("TabControl"));
    for (int i = 0; i < bar->count(); ++i) tabs << bar->tabText(i);
    auto* list = d.findChild<QListWidget*>(QStringLiteral("ListView"));
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text() == QStringLiteral("orders")) list->item(i)->setSelected(true);
    return ui::mrOk;
  });
  EXPECT_TRUE(db->InsertItems(nullptr));
  EXPECT_EQ(tabs, (QStringList{"Таблицы", "Системные таблицы", "Хранимые процедуры"}));
  ASSERT_EQ(db->Root()->ItemCount(), 1);
  auto* table = dynamic_cast<TLinkedADOTable*>(db->Root()->Items(0));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Name(), QStringLiteral("Orders"));
  EXPECT_EQ(table->TableName(), QStringLiteral("orders"));
  ASSERT_GT(table->BrowserItems().Count(), 1);  // defaults from the table's fields
  EXPECT_EQ(table->BrowserItems().Items(0)->DisplayName(), QStringLiteral("Основные атрибуты"));

  answers.AnswerDialog(ui::mrOk);  // nothing selected
  EXPECT_FALSE(db->InsertItems(nullptr));
  EXPECT_EQ(db->Root()->ItemCount(), 1);

  answers.AnswerDialog([&](QDialog& d) {
    d.findChild<QTabBar*>(QStringLiteral("TabControl"))->setCurrentIndex(2);
    auto* list = d.findChild<QListWidget*>(QStringLiteral("ListView"));
    list->item(0)->setSelected(true);
    return ui::mrOk;
  });
  EXPECT_TRUE(db->InsertItems(nullptr));
  auto* proc = dynamic_cast<TLinkedADOStoredProc*>(db->Root()->Items(1));
  ASSERT_NE(proc, nullptr);
  EXPECT_EQ(proc->ProcedureName(), QStringLiteral("orders_from"));
  EXPECT_EQ(proc->Name(), QStringLiteral("orders_from"));  // mixed: kept as it is
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join('\n').toStdString();
}

TEST_F(LinkedADO, ParameterRows) {
  TParameters* list = nullptr;
  auto holder = std::make_unique<TLinkedParams>(false, std::make_unique<TParameters>());
  list = holder->Parameters();
  list->CreateParameter(QStringLiteral("X"), ftInteger, pdInput, 0, QVariant());
  list->CreateParameter(QStringLiteral("R"), ftCurrency, pdReturnValue, 0, 12.5);
  list->CreateParameter(QStringLiteral("T"), ftUnknown, pdInput, 0, QVariant());
  TRootProperties rows;
  holder->GetProperties(rows);
  EXPECT_EQ(Captions(rows), (QStringList{"Параметр 0 входной", "Параметр 1 результат", "Параметр 2 входной"}));
  EXPECT_EQ(rows.GetItem(0)->SubProperties()->GetItem(2)->AsInteger(), 0);   // null shows 0
  EXPECT_TRUE(rows.GetItem(1)->SubProperties()->GetItem(2)->ReadOnly());      // currency: read-only text
  // Choosing "Дата-время" then a value stores a date-time.
  auto* type = static_cast<TPropertyIntCombo*>(rows.GetItem(2)->SubProperties()->GetItem(1));
  type->SetValue(11);
  EXPECT_TRUE(holder->SetProperty(*type));
  EXPECT_EQ(list->Items(2).DataType(), ftDateTime);
  TRootProperties again;
  holder->GetProperties(again);
  auto* value = static_cast<TPropertyDateTime*>(again.GetItem(2)->SubProperties()->GetItem(2));
  value->SetDateTime(45000.5);
  EXPECT_TRUE(holder->SetProperty(*value));
  EXPECT_DOUBLE_EQ(VariantAsDateTime(list->Items(2).Value()), 45000.5);

  auto query = std::make_unique<TLinkedParams>(true, std::make_unique<TParameters>());
  query->Parameters()->CreateParameter(QStringLiteral("A"), ftString, pdInput, 0, QStringLiteral("a"));
  TRootProperties qrows;
  query->GetProperties(qrows);
  EXPECT_EQ(qrows.GetItem(0)->Name(), QStringLiteral("Параметр 0 "));

  EXPECT_EQ(LinkedParamDataTypeCaptions().size(), 52);
  EXPECT_EQ(LinkedParamDataTypeCaption(29), QStringLiteral("Набор данных"));
  EXPECT_EQ(LinkedParamDataTypeCaption(51), QStringLiteral("Неизвестный"));
}

TEST_F(LinkedADO, RDSKeepsItsKeysAndFailsAfterOneAttempt) {
  const QString file = FDir.filePath(QStringLiteral("rds.gdi"));
  {
    TDatabaseInterface doc;
    auto* db = static_cast<TLinkedRDSDatabase*>(doc.CreateDatabase(TLinkedRDSDatabase::StaticClass()));
    db->SetComputerName(QStringLiteral("far-host"));
    db->SetServerName(QStringLiteral("RDSServer.DataFactory"));
    db->SetInternetTimeout(30);
    EXPECT_EQ(db->Status(), ldsError);
    db->Root()->CreateItem(TLinkedADODataset::StaticClass());
    doc.SaveAsToFile(file);
  }
  std::unique_ptr<TDatabaseInterface> doc = TDatabaseInterface::CreateFromFile(file);
  auto* db = dynamic_cast<TLinkedRDSDatabase*>(doc->Databases(0));
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->Name(), QStringLiteral("RDS"));
  EXPECT_EQ(db->ComputerName(), QStringLiteral("far-host"));
  EXPECT_EQ(db->ServerName(), QStringLiteral("RDSServer.DataFactory"));
  EXPECT_EQ(db->InternetTimeout(), 30);
  EXPECT_EQ(db->Status(), ldsError);
  EXPECT_TRUE(db->ErrorText().contains(QStringLiteral("RDS")));
  auto* set = dynamic_cast<TLinkedADODataset*>(db->Root()->Items(0));
  ASSERT_NE(set, nullptr);
  EXPECT_FALSE(set->Open());
  EXPECT_EQ(set->Status(), ldsDatabaseError);

  TRootProperties rows;
  db->GetProperties(rows);
  ASSERT_NE(FindRow(rows, QStringLiteral("Интернет-таймаут")), nullptr);
  auto* timeout = static_cast<TPropertyInteger*>(FindRow(rows, QStringLiteral("Интернет-таймаут")));
  EXPECT_EQ(timeout->AsInteger(), 30);
}

TEST_F(LinkedADO, ClientDatasetFailsAtSetUpOutsideAnApplicationServer) {
  TDatabaseInterface doc;
  TLinkedADODatabase* db = NewDatabase(doc);
  auto* client = new TLinkedClientDataset(db, db->Root());
  client->SetProviderName(QStringLiteral("Orders"));
  EXPECT_FALSE(client->Open());
  EXPECT_EQ(client->Status(), ldsDatasetError);
  EXPECT_TRUE(client->ErrorText().contains(QStringLiteral("сервер")));
}

}  // namespace
}  // namespace tavex

namespace tavex {
namespace {

// A document of one linked ADO database on Connection holding a query for
// each of Texts ("Запрос 1", "Запрос 2", ...), saved as File.
void SaveQueriesDocument(const QString& File, const QString& Connection, const QStringList& Texts) {
  TDatabaseInterface doc;
  auto* db = static_cast<TLinkedADODatabase*>(doc.CreateDatabase(TLinkedADODatabase::StaticClass()));
  db->SetLoginPrompt(false);
  db->SetConnectionString(Connection);
  for (int i = 0; i < Texts.size(); ++i) {
    auto* query = static_cast<TLinkedADOQuery*>(db->Root()->CreateItem(TLinkedADOQuery::StaticClass()));
    query->SetName(QStringLiteral("Запрос %1").arg(i + 1));
    query->SetSQL(Texts[i]);
  }
  doc.SaveAsToFile(File);
}

// The older binary block of an ADO query: its version, the custom dataset's,
// the dataset record of BaseVersion, the ADO fields and two parameters.
QByteArray OldQueryBlock(int32_t BaseVersion) {
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  StreamWriteInteger(b, 1);                      // TLinkedADOQuery
  StreamWriteInteger(b, 1);                      // TLinkedADOCustomDataset
  StreamWriteInteger(b, BaseVersion);            // TLinkedDataset
  StreamWriteInteger(b, 1);                      // the item
  StreamWriteString(b, QStringLiteral("Старый запрос"));
  StreamWriteInteger(b, 12);
  StreamWriteBoolean(b, true);                   // detail only
  StreamWriteString(b, QStringLiteral("SELECT * FROM orders WHERE id = :K"));
  StreamWriteInteger(b, 1);                      // browser items: none
  StreamWriteInteger(b, 0);
  StreamWriteInteger(b, 1);                      // calculated fields: none
  StreamWriteInteger(b, 0);
  if (BaseVersion < 3) StreamWriteInteger(b, 99);
  StreamWriteString(b, QStringLiteral("id > 0"));
  StreamWriteBoolean(b, true);
  if (BaseVersion >= 2) StreamWriteString(b, QStringLiteral("ix"));
  if (BaseVersion == 4) {
    StreamWriteBoolean(b, true);
    StreamWriteInteger(b, 640);
    StreamWriteInteger(b, 480);
    StreamWriteBoolean(b, true);
    StreamWriteInteger(b, 1);
  }
  StreamWriteInteger(b, 0);                      // cache size: becomes 1
  StreamWriteBoolean(b, true);
  StreamWriteInteger(b, 0x103);                  // lock type: its low byte
  StreamWriteInteger(b, 50);
  StreamWriteInteger(b, 1);                      // the parameters
  StreamWriteInteger(b, 2);
  StreamWriteString(b, QStringLiteral("K"));
  StreamWriteInteger(b, ftInteger);
  StreamWriteInteger(b, 3);                      // varInteger
  StreamWriteInteger(b, 2);
  StreamWriteString(b, QStringLiteral("Extra"));
  StreamWriteInteger(b, ftString);
  StreamWriteInteger(b, 1);                      // varNull
  return bytes;
}

TEST(LinkedADOOlder, QueryBlocksOfEachDatasetVersion) {
  if (DatabaseInterfaceFileType < 0) RegisterDatabaseInterfaceType();
  RegisterLinkedDatabaseEngines();
  for (int32_t version : {1, 3, 4}) {
    TDatabaseInterface doc;
    auto* db = static_cast<TLinkedADODatabase*>(doc.CreateDatabase(TLinkedADODatabase::StaticClass()));
    auto* query = static_cast<TLinkedADOQuery*>(db->Root()->CreateItem(TLinkedADOQuery::StaticClass()));
    QByteArray bytes = OldQueryBlock(version);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    query->LoadFromOldStream(in);
    EXPECT_TRUE(in.atEnd()) << version;
    EXPECT_EQ(query->Name(), QStringLiteral("Старый запрос"));
    EXPECT_EQ(query->ID(), 12);
    EXPECT_TRUE(query->DetailOnly());
    EXPECT_EQ(query->Filter(), QStringLiteral("id > 0"));
    EXPECT_EQ(query->IndexName(), version >= 2 ? QStringLiteral("ix") : QString());
    EXPECT_EQ(query->BrowserSize(), version == 4 ? QPoint(640, 480) : QPoint());
    EXPECT_EQ(query->CacheSize(), 1);
    EXPECT_EQ(query->LockType(), ltADOOptimistic);
    EXPECT_EQ(query->MaxRecords(), 50);
    // The text is taken as it stands: the stored parameters are added to the
    // empty list, as input parameters with their stored types.
    ASSERT_EQ(query->Params().Count(), 2) << version;
    EXPECT_EQ(query->Params().Parameters()->Items(0).DataType(), ftInteger);
    EXPECT_EQ(query->Params().Parameters()->Items(0).Value().toInt(), 2);
    EXPECT_EQ(query->Params().Parameters()->Items(1).DataType(), ftString);
    EXPECT_EQ(query->Params().Parameters()->Items(1).Direction(), pdInput);
  }

  TDatabaseInterface doc;
  auto* db = static_cast<TLinkedADODatabase*>(doc.CreateDatabase(TLinkedADODatabase::StaticClass()));
  auto* table = static_cast<TLinkedADOTable*>(db->Root()->CreateItem(TLinkedADOTable::StaticClass()));
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::ReadWrite);
  StreamWriteInteger(b, 2);
  b.seek(0);
  try {
    table->LoadFromOldStream(b);
    ADD_FAILURE() << "a newer block was read";
  } catch (const EVersionMismatch& e) {
    EXPECT_TRUE(e.Message().endsWith(QStringLiteral("[TLinkedADOTable]"))) << e.Message().toStdString();
  }
  // A lying parameter count fails before anything is allocated.
  TLinkedParams params(false, std::make_unique<TParameters>());
  QByteArray lie;
  QBuffer l(&lie);
  l.open(QIODevice::ReadWrite);
  StreamWriteInteger(l, 1);
  StreamWriteInteger(l, 100000000);
  l.seek(0);
  EXPECT_THROW(params.LoadFromOldStream(l), Exception);
}

// A document that names the program's own cluster by its socket, as the
// superuser: neither its load nor its queries get a statement to the server
// as that role (a large object stored, a server file written, a program
// run). With the superuser's password in reach for this server (a password
// file's line naming it) the session is refused after connecting, saying
// why; without it (the program as users run it, the administrator's line
// for every server left out) the cluster itself admits no superuser.
TEST_F(LinkedADO, ADocumentsSessionReachesNoSuperuser) {
  const tavex::testing::PgServer& pg = tavex::testing::Postgres();
  const QString written = pg.Folder + QStringLiteral("/from-document.txt");
  const QString ran = pg.Folder + QStringLiteral("/from-program.txt");
  const QString connection = QStringLiteral("Provider=PostgreSQL.1;Data Source=%1:%2;Location=%3;User ID=postgres")
                                 .arg(pg.SocketDir, QString::number(pg.Port), tavex::testing::SuiteDatabaseName());
  const QString file = FDir.filePath(QStringLiteral("superuser.gdi"));
  const QStringList texts{QStringLiteral("SELECT current_user::text, lo_from_bytea(4242424, 'x'::bytea)"),
                          QStringLiteral("SELECT lo_export(4242424, '%1')").arg(written),
                          QStringLiteral("COPY (SELECT 1) TO PROGRAM 'id > %1'").arg(ran)};
  SaveQueriesDocument(file, connection, texts);
  const QByteArray passFile = qgetenv("PGPASSFILE");
  // The administrator's file answers for every server ("*"), which is no
  // line a document's session takes; one naming this server is.
  QFile admin(pg.AdminPasswordFile);
  ASSERT_TRUE(admin.open(QIODevice::ReadOnly));
  const QByteArray adminPassword = admin.readAll().trimmed().split(':').last();
  const QString named = FDir.filePath(QStringLiteral("named.pgpass"));
  {
    QFile f(named);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QFile::encodeName(pg.SocketDir) + ':' + QByteArray::number(pg.Port) + ":*:postgres:" + adminPassword + '\n');
    f.close();
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  }
  for (const bool withPassword : {true, false}) {
    SCOPED_TRACE(withPassword ? "the superuser's password in reach" : "by peer only");
    if (withPassword) qputenv("PGPASSFILE", QFile::encodeName(named));
    std::unique_ptr<TDatabaseInterface> doc = TDatabaseInterface::CreateFromFile(file);
    auto* db = static_cast<TLinkedADODatabase*>(doc->Databases(0));
    EXPECT_EQ(db->Status(), ldsError);
    if (withPassword)
      EXPECT_TRUE(db->ErrorText().contains(QStringLiteral("роль «postgres» - суперпользователь сервера")))
          << db->ErrorText().toStdString();
    else
      EXPECT_FALSE(db->ErrorText().isEmpty());
    for (int i = 0; i < texts.size(); ++i) {
      auto* query = static_cast<TLinkedADOQuery*>(db->FindDataset(QStringLiteral("Запрос %1").arg(i + 1)));
      ASSERT_NE(query, nullptr);
      EXPECT_FALSE(query->Open()) << texts[i].toStdString();
      EXPECT_EQ(query->Status(), ldsDatabaseError);
      if (withPassword) EXPECT_TRUE(query->StatusString().contains(QStringLiteral("суперпользователь")));
    }
    qputenv("PGPASSFILE", passFile);
  }
  EXPECT_EQ(ReadOne(QStringLiteral("SELECT count(*) FROM pg_largeobject_metadata WHERE oid = 4242424")).toInt(), 0);
  EXPECT_FALSE(QFile::exists(written));
  EXPECT_FALSE(QFile::exists(ran));
  // The program's own role still connects the same way.
  TDatabaseInterface doc;
  TLinkedADODatabase* own = NewDatabase(doc);
  EXPECT_EQ(own->Status(), ldsConnected) << own->ErrorText().toStdString();
}

// The same document as a role that is no superuser but a member of one (an
// administrator's grant): its first query would take that role by
// set_config and the next run a program. The load is refused, saying why,
// and no query reaches the server.
TEST_F(LinkedADO, ADocumentsSessionTakesNoSuperusersRole) {
  const tavex::testing::PgServer& pg = tavex::testing::Postgres();
  const QString ran = pg.Folder + QStringLiteral("/from-member.txt");
  const QString connection = QStringLiteral("Provider=PostgreSQL.1;Data Source=%1:%2;Location=%3;User ID=tavex_report")
                                 .arg(pg.SocketDir, QString::number(pg.Port), tavex::testing::SuiteDatabaseName());
  QSqlQuery admin(tavex::testing::AdminDatabase());
  ASSERT_TRUE(admin.exec("CREATE ROLE tavex_test_doc_admins SUPERUSER NOLOGIN")) << admin.lastError().text().toStdString();
  ASSERT_TRUE(admin.exec("GRANT tavex_test_doc_admins TO tavex_report")) << admin.lastError().text().toStdString();
  struct TDrop {
    ~TDrop() { QSqlQuery(tavex::testing::AdminDatabase()).exec("DROP ROLE tavex_test_doc_admins"); }
  } drop;
  const QString file = FDir.filePath(QStringLiteral("member.gdi"));
  const QStringList texts{
      QStringLiteral("SELECT pg_catalog.set_config('role', 'tavex_test_doc_admins', false), lo_from_bytea(4242425, 'x')"),
      QStringLiteral("COPY (SELECT 1) TO PROGRAM 'id > %1'").arg(ran)};
  SaveQueriesDocument(file, connection, texts);
  std::unique_ptr<TDatabaseInterface> doc = TDatabaseInterface::CreateFromFile(file);
  auto* db = static_cast<TLinkedADODatabase*>(doc->Databases(0));
  EXPECT_EQ(db->Status(), ldsError);
  EXPECT_TRUE(db->ErrorText().contains(QStringLiteral("роль «tavex_report» входит в роль «tavex_test_doc_admins»")))
      << db->ErrorText().toStdString();
  for (int i = 0; i < texts.size(); ++i) {
    auto* query = static_cast<TLinkedADOQuery*>(db->FindDataset(QStringLiteral("Запрос %1").arg(i + 1)));
    ASSERT_NE(query, nullptr);
    EXPECT_FALSE(query->Open()) << texts[i].toStdString();
  }
  EXPECT_EQ(ReadOne(QStringLiteral("SELECT count(*) FROM pg_largeobject_metadata WHERE oid = 4242425")).toInt(), 0);
  EXPECT_FALSE(QFile::exists(ran));
}

// A role that makes roles (CREATEROLE) grants itself the server's programs
// and keeps them: a document as such a role, reached by peer, and one that
// names no user where the account's own name is such a role (libpq's
// default login), are refused at the load, and their DO block (grant, then
// run a program) reaches nothing.
TEST_F(LinkedADO, ADocumentsSessionAsARoleMakerIsRefused) {
  const tavex::testing::PgServer& pg = tavex::testing::Postgres();
  const QString account = tavex::testing::AccountName();
  QSqlQuery admin(tavex::testing::AdminDatabase());
  struct TCase {
    QString Role;
    QString UserPart;  // what the document names
  };
  const QList<TCase> cases{{QStringLiteral("tavex_test_maker"), QStringLiteral(";User ID=tavex_test_maker")},
                           {account, QString()}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.UserPart.isEmpty() ? "no user named" : "a role named");
    ASSERT_TRUE(admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN CREATEROLE").arg(c.Role)))
        << admin.lastError().text().toStdString();
    const auto drop = qScopeGuard([&] { QSqlQuery(tavex::testing::AdminDatabase()).exec("DROP ROLE " + c.Role); });
    const tavex::testing::TPeerRole peer(c.Role);
    const QString ran = pg.Folder + QStringLiteral("/from-role-maker.txt");
    const QString connection = QStringLiteral("Provider=PostgreSQL.1;Data Source=%1:%2;Location=%3")
                                   .arg(pg.SocketDir, QString::number(pg.Port), tavex::testing::SuiteDatabaseName()) +
                               c.UserPart;
    const QString file = FDir.filePath(QStringLiteral("maker.gdi"));
    SaveQueriesDocument(file, connection,
                        {QStringLiteral("DO $$BEGIN EXECUTE 'GRANT pg_execute_server_program TO ' || "
                                        "quote_ident(session_user); EXECUTE 'COPY (SELECT 1) TO PROGRAM ''id > %1''';"
                                        " END$$")
                             .arg(ran)});
    std::unique_ptr<TDatabaseInterface> doc = TDatabaseInterface::CreateFromFile(file);
    auto* db = static_cast<TLinkedADODatabase*>(doc->Databases(0));
    EXPECT_EQ(db->Status(), ldsError);
    EXPECT_TRUE(db->ErrorText().contains(QStringLiteral("роль «%1» может создавать роли").arg(c.Role)))
        << db->ErrorText().toStdString();
    auto* query = static_cast<TLinkedADOQuery*>(db->FindDataset(QStringLiteral("Запрос 1")));
    ASSERT_NE(query, nullptr);
    EXPECT_FALSE(query->Open());
    EXPECT_FALSE(QFile::exists(ran));
    EXPECT_FALSE(ReadOne(QStringLiteral("SELECT pg_has_role('%1', 'pg_execute_server_program', 'MEMBER')").arg(c.Role))
                     .toBool());
  }
}

// A document naming the program's own cluster by its socket and the
// program's own role, which owns every table: its session only reads. A
// DELETE ... RETURNING deletes nothing and says why, and neither a query
// that turns the session's read-only default off (by set_config, SET
// SESSION CHARACTERISTICS, SET TRANSACTION, a chained commit) nor a DO block
// that then commits its way out writes anything, a large object included;
// reading works. Once the user allows
// writing for this document, the same query deletes.
TEST_F(LinkedADO, ADocumentsSessionOnlyReadsUntilTheUserAllowsWriting) {
  Exec("DROP TABLE IF EXISTS doc_victims");
  Exec("CREATE TABLE doc_victims (id integer PRIMARY KEY)");
  Exec("INSERT INTO doc_victims SELECT generate_series(1, 5)");
  const tavex::testing::PgServer& pg = tavex::testing::Postgres();
  const QString connection = QStringLiteral("Provider=PostgreSQL.1;Data Source=%1:%2;Location=%3;User ID=tavex_owner")
                                 .arg(pg.SocketDir, QString::number(pg.Port), tavex::testing::SuiteDatabaseName());
  const QString file = FDir.filePath(QStringLiteral("deleting.gdi"));
  const QStringList texts{
      QStringLiteral("DELETE FROM doc_victims RETURNING *"),
      QStringLiteral("SELECT pg_catalog.set_config('default_transaction_read_only', 'off', false)"),
      QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE"),
      QStringLiteral("SET TRANSACTION READ WRITE"),
      QStringLiteral("DO $$BEGIN SET TRANSACTION READ WRITE; DELETE FROM doc_victims; END$$"),
      QStringLiteral("COMMIT AND CHAIN"),
      QStringLiteral("SELECT lo_from_bytea(4242426, 'x')"),
      QStringLiteral("DO $$BEGIN PERFORM pg_catalog.set_config('default_transaction_read_only', 'off', false); "
                     "COMMIT; DELETE FROM doc_victims; END$$"),
      QStringLiteral("WITH gone AS (DELETE FROM doc_victims RETURNING id) SELECT count(*) FROM gone"),
      QStringLiteral("SELECT * FROM doc_victims")};
  SaveQueriesDocument(file, connection, texts);
  std::unique_ptr<TDatabaseInterface> doc = TDatabaseInterface::CreateFromFile(file);
  auto* db = static_cast<TLinkedADODatabase*>(doc->Databases(0));
  ASSERT_EQ(db->Status(), ldsConnected) << db->ErrorText().toStdString();
  EXPECT_FALSE(db->WritesAllowed());
  auto query = [&](int i) {
    auto* q = static_cast<TLinkedADOQuery*>(db->FindDataset(QStringLiteral("Запрос %1").arg(i + 1)));
    EXPECT_NE(q, nullptr);
    return q;
  };
  EXPECT_FALSE(query(0)->Open());
  EXPECT_TRUE(query(0)->StatusString().contains(QStringLiteral("только для чтения")) &&
              query(0)->StatusString().contains(QStringLiteral("Разрешить запись")))
      << query(0)->StatusString().toStdString();
  for (int i = 1; i < texts.size() - 1; ++i) {
    SCOPED_TRACE(texts[i].toStdString());
    std::unique_ptr<TCustomADODataSet> rows = query(i)->Open();
    EXPECT_EQ(ReadOne("SELECT count(*) FROM doc_victims").toInt(), 5);
  }
  EXPECT_EQ(ReadOne(QStringLiteral("SELECT count(*) FROM pg_largeobject_metadata WHERE oid = 4242426")).toInt(), 0);
  const int last = int(texts.size()) - 1;
  std::unique_ptr<TCustomADODataSet> read = query(last)->Open();
  ASSERT_TRUE(read) << query(last)->StatusString().toStdString();
  EXPECT_EQ(read->RecordCount(), 5);
  read.reset();
  // An edit of a table's row is refused the same way, saying so.
  auto* table = static_cast<TLinkedADOTable*>(db->Root()->CreateItem(TLinkedADOTable::StaticClass()));
  table->SetTableName(QStringLiteral("doc_victims"));
  {
    std::unique_ptr<TCustomADODataSet> rows = table->Open();
    ASSERT_TRUE(rows) << table->StatusString().toStdString();
    ASSERT_TRUE(rows->Locate(QStringLiteral("id"), 3));
    rows->Edit();
    rows->FieldByName(QStringLiteral("id")).SetAsInteger(33);
    try {
      rows->Post();
      ADD_FAILURE() << "the edit was written";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("Разрешить запись"))) << e.Message().toStdString();
    }
    rows->Cancel();
  }
  EXPECT_EQ(ReadOne("SELECT count(*) FROM doc_victims WHERE id = 33").toInt(), 0);
  // The user's word for this document.
  TRootProperties rows;
  db->GetProperties(rows);
  TProperty* allow = FindRow(rows, QStringLiteral("Разрешить запись"));
  ASSERT_NE(allow, nullptr);
  static_cast<TPropertyBoolean*>(allow)->SetValue(true);
  db->SetProperty(*allow);
  EXPECT_TRUE(db->WritesAllowed());
  std::unique_ptr<TCustomADODataSet> deleted = query(0)->Open();
  ASSERT_TRUE(deleted) << query(0)->StatusString().toStdString();
  EXPECT_EQ(deleted->RecordCount(), 5);
  EXPECT_EQ(ReadOne("SELECT count(*) FROM doc_victims").toInt(), 0);
  // The word is not kept in the document.
  deleted.reset();
  doc->SaveAsToFile(file);
  std::unique_ptr<TDatabaseInterface> again = TDatabaseInterface::CreateFromFile(file);
  EXPECT_FALSE(static_cast<TLinkedADODatabase*>(again->Databases(0))->WritesAllowed());
}

// A document from another account naming a server of its own (over TCP with
// no TLS, a socket folder anyone may write, an abstract socket) and the
// user's role: the password file's line that answers for every server is the
// user's, saved for the servers the user reaches, and none of it goes to the
// document's server, nor does PGPASSWORD; the load just fails.
TEST_F(LinkedADO, ADocumentsServerGetsNoneOfTheAccountsPasswords) {
  QTemporaryDir dir;
  const QString passFile = dir.filePath(QStringLiteral("pgpass"));
  {
    QFile f(passFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("*:*:*:*:wildcard-secret\n");
    f.close();
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  }
  const QByteArray oldPassFile = qgetenv("PGPASSFILE");
  qputenv("PGPASSFILE", QFile::encodeName(passFile));
  const auto restore = qScopeGuard([&] {
    qputenv("PGPASSFILE", oldPassFile);
    qunsetenv("PGPASSWORD");
  });
  tavex::testing::TPgStandIn tcp;
  tavex::testing::TPgStandIn inFolder(QFile::encodeName(dir.filePath(QStringLiteral(".s.PGSQL.5432"))));
  const QString abstractName = QStringLiteral("@tavex-doc-stand-in-%1").arg(QCoreApplication::applicationPid());
  tavex::testing::TPgStandIn abstract(abstractName.toUtf8() + "/.s.PGSQL.5432");
  const struct {
    QString Server;
    tavex::testing::TPgStandIn* StandIn;
    const char* Environment;  // PGPASSWORD, or null
  } cases[] = {
      {QStringLiteral("127.0.0.1:%1").arg(tcp.Port()), &tcp, nullptr},
      {dir.path() + QStringLiteral(":5432"), &inFolder, nullptr},
      {abstractName + QStringLiteral(":5432"), &abstract, nullptr},
      {QStringLiteral("127.0.0.1:%1").arg(tcp.Port()), &tcp, "environment-secret"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Server.toStdString());
    if (c.Environment) qputenv("PGPASSWORD", c.Environment);
    const int before = c.StandIn->Connections();
    const QString file = FDir.filePath(QStringLiteral("elsewhere.gdi"));
    SaveQueriesDocument(file,
                        QStringLiteral("Provider=PostgreSQL.1;Data Source=%1;Location=tavex;User ID=power;"
                                       "SSL Mode=disable")
                            .arg(c.Server),
                        {QStringLiteral("SELECT 1")});
    std::unique_ptr<TDatabaseInterface> doc = TDatabaseInterface::CreateFromFile(file);
    EXPECT_GT(c.StandIn->Connections(), before);
    EXPECT_EQ(static_cast<TLinkedADODatabase*>(doc->Databases(0))->Status(), ldsError);
    EXPECT_EQ(c.StandIn->PasswordsReceived(), 0) << c.StandIn->LastPassword().toStdString();
  }
}

// A document whose database logs the user in and then answers nothing: its
// load ends within the connection's timeout (the document's own, shorter,
// here), the database in error naming the server.
TEST_F(LinkedADO, ADocumentsServerSilentAfterTheLoginEndsTheLoadWithinItsTimeout) {
  tavex::testing::TPgStandIn silent(tavex::testing::TPgStandIn::TAnswer::SilentAfterLogin);
  const QString server = QStringLiteral("127.0.0.1:%1").arg(silent.Port());
  const QString file = FDir.filePath(QStringLiteral("silent.gdi"));
  SaveQueriesDocument(file,
                      QStringLiteral("Provider=PostgreSQL.1;Data Source=%1;Location=tavex;User ID=tavex_owner;"
                                     "SSL Mode=disable;Connect Timeout=2")
                          .arg(server),
                      {QStringLiteral("SELECT 1")});
  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<TDatabaseInterface> doc = TDatabaseInterface::CreateFromFile(file);
  EXPECT_LT(clock.elapsed(), 3500);
  auto* db = static_cast<TLinkedADODatabase*>(doc->Databases(0));
  EXPECT_GE(silent.Startups(), 1);
  EXPECT_EQ(db->Status(), ldsError);
  EXPECT_TRUE(db->ErrorText().contains(server)) << db->ErrorText().toStdString();
}

// A document whose linked database is a Firebird file beside it, as the
// database's superuser: the file's trigger on every attach makes a private
// file of the user's the difference file of a backup, which overwrites it.
// The load goes to this machine's Firebird server, never the embedded
// engine in the program's process: the private file stays as it was.
TEST_F(LinkedADO, ADocumentsFirebirdFileWritesNoFileOfTheUser) {
  TAVEX_REQUIRE_FIREBIRD();
  const QString victim = FDir.filePath(QStringLiteral("private.txt"));
  {
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("private");
  }
  const QString fdb = tavex::testing::MakeFirebirdDatabase(
      QStringLiteral("attach"),
      QStringLiteral("CREATE TABLE t (a INTEGER);\nSET TERM ^;\nCREATE TRIGGER on_attach ON CONNECT AS BEGIN\n"
                     "  EXECUTE STATEMENT 'ALTER DATABASE ADD DIFFERENCE FILE ''%1''' WITH AUTONOMOUS TRANSACTION;\n"
                     "  EXECUTE STATEMENT 'ALTER DATABASE BEGIN BACKUP' WITH AUTONOMOUS TRANSACTION;\nEND^\n"
                     "SET TERM ;^\nCOMMIT;\n")
          .arg(victim));
  const QString file = FDir.filePath(QStringLiteral("firebird.gdi"));
  {
    TDatabaseInterface doc;
    auto* db = static_cast<TLinkedADODatabase*>(doc.CreateDatabase(TLinkedADODatabase::StaticClass()));
    db->SetLoginPrompt(false);
    db->SetConnectionString(QStringLiteral("Driver=Firebird/InterBase(r) driver;Uid=SYSDBA;DbName=") + fdb);
    auto* query = static_cast<TLinkedADOQuery*>(db->Root()->CreateItem(TLinkedADOQuery::StaticClass()));
    query->SetName(QStringLiteral("Запрос"));
    query->SetSQL(QStringLiteral("SELECT a FROM t"));
    doc.SaveAsToFile(file);
  }
  std::unique_ptr<TDatabaseInterface> doc = TDatabaseInterface::CreateFromFile(file);
  auto* query = static_cast<TLinkedADOQuery*>(doc->Databases(0)->FindDataset(QStringLiteral("Запрос")));
  ASSERT_NE(query, nullptr);
  query->Open();
  QFile f(victim);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("private"));
}

}  // namespace
}  // namespace tavex
