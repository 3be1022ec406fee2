#include "db/transactions/nested_transaction_manager.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlQuery>

#include "db/module/test_support.h"
#include "platform/data/connection.h"

namespace tavex {
namespace {

class NestedTransactionsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec("CREATE TABLE Запись (Код serial PRIMARY KEY, Текст varchar(20), "
                       "Ссылка integer UNIQUE DEFERRABLE INITIALLY DEFERRED)"));
  }
  void SetUp() override {
    Connection.SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
    Connection.SetLoginPrompt(false);
    Connection.Open();
    Connection.Execute("DELETE FROM Запись");
    Manager = std::make_unique<TNestedTransactionManager>(Connection);
  }
  void TearDown() override { Manager.reset(); }

  void Write(const QString& text) { Connection.Execute(QString("INSERT INTO Запись (Текст) VALUES ('%1')").arg(text)); }
  // Rows seen from another session: only what was committed.
  static QStringList Committed() {
    QSqlQuery q(testing::Database());
    EXPECT_TRUE(q.exec("SELECT Текст FROM Запись ORDER BY Код"));
    QStringList rows;
    while (q.next()) rows << q.value(0).toString();
    return rows;
  }
  // The level numbers of the manager's log lines, in order.
  static QStringList Levels(const QString& log) {
    QStringList out;
    static const QRegularExpression line("TNestedTransactionManager\\.(\\w+): .*\\(уровень=(\\d+)\\)");
    for (auto it = line.globalMatch(log); it.hasNext();) {
      const auto m = it.next();
      out << m.captured(1) + " " + m.captured(2);
    }
    return out;
  }

  TADOConnection Connection;
  std::unique_ptr<TNestedTransactionManager> Manager;
};

TEST_F(NestedTransactionsTest, InnerCommitsLeaveTheWorkToTheOutermostLevel) {
  dbtest::TLogCapture log;
  Manager->BeginTrans();
  Write("внешняя");
  Manager->BeginTrans();
  Write("внутренняя");
  EXPECT_TRUE(Manager->CommitTrans());
  EXPECT_TRUE(Connection.InTransaction());  // only the outermost level commits
  EXPECT_TRUE(Committed().isEmpty());
  EXPECT_TRUE(Manager->CommitTrans());
  EXPECT_FALSE(Connection.InTransaction());
  EXPECT_EQ(Committed(), (QStringList{"внешняя", "внутренняя"}));
  EXPECT_EQ(Levels(log.Text()), (QStringList{"BeginTrans 1", "BeginTrans 2", "CommitTrans 2", "CommitTrans 1"}));
}

// Which levels close how, and what the closes answer: a cancelled level
// cancels every level around it, and nothing is written.
TEST_F(NestedTransactionsTest, ACancelledLevelCancelsTheLevelsAroundIt) {
  struct TCase {
    const char* Name;
    int Depth;                 // levels opened
    int RolledBack;            // how many innermost levels close with RollbackAll
    QList<bool> CommitResults; // what the commits of the remaining levels answer, innermost first
  };
  const TCase cases[] = {
      {"begin, begin, rollback, commit", 2, 1, {false}},
      {"three levels, innermost rolled back", 3, 1, {false, false}},
      {"three levels, two rolled back", 3, 2, {false}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    dbtest::TLogCapture log;
    for (int i = 0; i < c.Depth; ++i) {
      Manager->BeginTrans();
      Write(QString("уровень %1").arg(i + 1));
    }
    for (int i = 0; i < c.RolledBack; ++i) Manager->RollbackAll();
    QList<bool> results;
    for (int i = c.RolledBack; i < c.Depth; ++i) results << Manager->CommitTrans();
    EXPECT_EQ(results, c.CommitResults);
    EXPECT_EQ(Manager->Count(), 0);
    EXPECT_FALSE(Connection.InTransaction());
    EXPECT_TRUE(Committed().isEmpty());
    EXPECT_TRUE(log.Text().contains(
        "TNestedTransactionManager.CommitTrans: отмена транзакции по причине отмены вложенной транзакции(уровень=1)"));
  }
}

TEST_F(NestedTransactionsTest, CommitTransOrRaiseMakesACancelledNestAnError) {
  Manager->BeginTrans();
  Write("не будет");
  Manager->BeginTrans();
  Manager->RollbackAll();
  try {
    Manager->CommitTransOrRaise();
    ADD_FAILURE() << "no error";
  } catch (const ENestedTransactionCancelled& e) {
    EXPECT_EQ(e.Message(), "Одна из вложенных транзакций была отменена");
  }
  EXPECT_EQ(Manager->Count(), 0);
  EXPECT_TRUE(Committed().isEmpty());
  // A commit without a level answers false and touches nothing.
  EXPECT_FALSE(Manager->CommitTrans());
  EXPECT_THROW(Manager->CommitTransOrRaise(), ENestedTransactionCancelled);
  Manager->RollbackAll();
  EXPECT_EQ(Manager->Count(), 0);
}

// The writer's pattern: a statement fails inside, the writer rolls its level
// back and raises; the outer writer does the same; nothing stands.
TEST_F(NestedTransactionsTest, AFailingStatementInsideRollsBackTheWholeNest) {
  auto inner = [&] {
    Manager->BeginTrans();
    try {
      Write("внутренняя");
      Connection.Execute("INSERT INTO Нет_такой_таблицы VALUES (1)");
      Manager->CommitTransOrRaise();
    } catch (...) {
      Manager->RollbackAll();
      throw;
    }
  };
  Manager->BeginTrans();
  try {
    Write("внешняя");
    inner();
    Manager->CommitTransOrRaise();
    ADD_FAILURE() << "no error";
  } catch (const EOleException&) {
    Manager->RollbackAll();
  }
  EXPECT_EQ(Manager->Count(), 0);
  EXPECT_FALSE(Connection.InTransaction());
  EXPECT_TRUE(Committed().isEmpty());

  // An inner writer that swallows the failure without closing its level as
  // failed: the server has aborted the transaction, and the outermost commit
  // reports it instead of a success.
  Manager->BeginTrans();
  Write("внешняя");
  Manager->BeginTrans();
  EXPECT_THROW(Connection.Execute("INSERT INTO Нет_такой_таблицы VALUES (1)"), EOleException);
  EXPECT_TRUE(Manager->CommitTrans());
  EXPECT_FALSE(Manager->CommitTrans());
  EXPECT_EQ(Manager->Count(), 0);
  EXPECT_TRUE(Committed().isEmpty());
}

TEST_F(NestedTransactionsTest, ARefusedOutermostCommitLeavesTheManagerAtLevelZero) {
  dbtest::TLogCapture log;
  Manager->BeginTrans();
  Connection.Execute("INSERT INTO Запись (Текст, Ссылка) VALUES ('a', 1)");
  Manager->BeginTrans();
  Connection.Execute("INSERT INTO Запись (Текст, Ссылка) VALUES ('b', 1)");  // checked at commit
  EXPECT_TRUE(Manager->CommitTrans());
  EXPECT_FALSE(Manager->CommitTrans());
  EXPECT_TRUE(log.Text().contains("TNestedTransactionManager.CommitTrans: ошибка при завершении транзакции(уровень=1)"));
  EXPECT_EQ(Manager->Count(), 0);
  EXPECT_FALSE(Manager->InTransaction());  // in step with the connection, no desynchronisation
  EXPECT_TRUE(Committed().isEmpty());
  // The manager goes on working.
  Manager->BeginTrans();
  Write("дальше");
  EXPECT_TRUE(Manager->CommitTrans());
  EXPECT_EQ(Committed(), QStringList{"дальше"});
}

TEST_F(NestedTransactionsTest, AFailedBeginIsAnErrorForTheWriter) {
  // A transaction opened on the connection by other code while the manager
  // is idle: the begin detects it, rolls the connection back and raises.
  dbtest::TLogCapture log;
  Connection.BeginTrans();
  Write("чужая");
  EXPECT_THROW(Manager->BeginTrans(), ENestedTransactionError);
  EXPECT_TRUE(log.Text().contains("TNestedTransactionManager.GetInTransaction: рассинхронизация с базой данных(уровень=0)"));
  EXPECT_TRUE(log.Text().contains("TNestedTransactionManager.BeginTrans: ошибка при открытии транзакции(уровень=0)"));
  EXPECT_FALSE(Connection.InTransaction());
  EXPECT_EQ(Manager->Count(), 0);
  EXPECT_TRUE(Committed().isEmpty());

  // The connection cannot begin at all: no level, no autocommit writing.
  Manager.reset();
  Connection.Close();
  Connection.SetConnectionString(dbtest::ConnectionString("no_such_database"));
  TNestedTransactionManager manager(Connection);
  EXPECT_THROW(manager.BeginTrans(), ENestedTransactionError);
  EXPECT_EQ(manager.Count(), 0);
  EXPECT_FALSE(manager.InTransaction());
}

TEST_F(NestedTransactionsTest, CreationAndDestructionInsideATransactionRollBack) {
  Manager.reset();
  Connection.BeginTrans();
  Write("чужая");
  EXPECT_THROW(TNestedTransactionManager m(Connection), Exception);
  EXPECT_FALSE(Connection.InTransaction());
  {
    TNestedTransactionManager m(Connection);
    m.BeginTrans();
    Write("брошенная");
  }
  EXPECT_FALSE(Connection.InTransaction());
  EXPECT_TRUE(Committed().isEmpty());
}

TEST_F(NestedTransactionsTest, ConnectionErrorsAreListedOneALine) {
  EXPECT_EQ(Manager->ADOConnectionErrors(), "");
  EXPECT_THROW(Connection.Execute("SELECT * FROM Нет_такой_таблицы"), EOleException);
  const QString text = Manager->ADOConnectionErrors();
  EXPECT_TRUE(text.startsWith("В данной транзакции произошли следующие ошибки:\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("нет_такой_таблицы")) << text.toStdString();
  EXPECT_TRUE(text.endsWith("\n"));
}

}  // namespace
}  // namespace tavex
