#include "db/transactions/nested_transaction_manager.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlQuery>

#include "db/module/test_support.h"
#include "db/transactions/transaction_level.h"
#include "platform/data/connection.h"

namespace tavex {
namespace {

class NestedTransactionsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec("CREATE TABLE Запись (Код serial PRIMARY KEY, Текст varchar(20), "
                       "Ссылка integer UNIQUE DEFERRABLE INITIALLY DEFERRED, Имя varchar(20) UNIQUE)"));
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
  {
    TTransactionLevel outer(*Manager);
    Write("внешняя");
    {
      TTransactionLevel inner(*Manager);
      EXPECT_EQ(inner.Level(), 2);
      Write("внутренняя");
      inner.Commit();
      EXPECT_FALSE(inner.IsOpen());
    }
    EXPECT_TRUE(Connection.InTransaction());  // only the outermost level commits
    EXPECT_TRUE(Committed().isEmpty());
    outer.Commit();
  }
  EXPECT_FALSE(Connection.InTransaction());
  EXPECT_EQ(Committed(), (QStringList{"внешняя", "внутренняя"}));
  EXPECT_EQ(Levels(log.Text()), (QStringList{"BeginTrans 1", "BeginTrans 2", "CommitTrans 2", "CommitTrans 1"}));
}

// A writer inside an outer level whose own inner step is cancelled (rolled
// back, as a failed switch-type change is). The writer either gives up,
// raising, or goes on without the step; either way the outer level stands,
// its later writes join the same transaction, and exactly the rows of the
// levels that succeeded are stored, or none when the outer level is rolled
// back at the end.
TEST_F(NestedTransactionsTest, ACancelledLevelInsideAWriterLeavesTheOuterLevelStanding) {
  struct TCase {
    const char* Name;
    bool WriterGivesUp;
    bool OuterCommits;
    QStringList Stored;
  };
  const TCase cases[] = {
      {"writer raises, outer commits", true, true, {"до", "после"}},
      {"writer goes on, outer commits", false, true, {"до", "писатель", "писатель после шага"}},
      {"writer raises, outer rolls back", true, false, {}},
      {"writer goes on, outer rolls back", false, false, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Connection.Execute("DELETE FROM Запись");
    auto step = [&] {  // the cancelled inner level
      TTransactionLevel level(*Manager);
      Write("шаг");
      level.Rollback();
      return false;
    };
    auto writer = [&] {
      TTransactionLevel level(*Manager);
      Write("писатель");
      if (!step() && c.WriterGivesUp) throw Exception("шаг не выполнен");
      Write("писатель после шага");
      level.Commit();
    };
    {
      TTransactionLevel outer(*Manager);
      Write("до");
      try {
        writer();
      } catch (const Exception&) {
      }
      EXPECT_TRUE(outer.IsOpen());
      EXPECT_EQ(Manager->Count(), 1);
      EXPECT_FALSE(Manager->Failed());
      Write("после");
      EXPECT_TRUE(Connection.InTransaction());
      EXPECT_TRUE(Committed().isEmpty());  // nothing committed on its own
      if (c.OuterCommits) outer.Commit();
    }
    EXPECT_EQ(Manager->Count(), 0);
    EXPECT_FALSE(Connection.InTransaction());
    QStringList stored = c.Stored;
    if (!c.WriterGivesUp && c.OuterCommits) stored << "после";
    EXPECT_EQ(Committed(), stored);
  }
}

// On PostgreSQL one failed statement aborts the whole transaction; the
// savepoint of the level it ran in undoes it, and the outer level goes on.
TEST_F(NestedTransactionsTest, AFailedInnerStatementIsUndoneByItsSavepoint) {
  Connection.Execute("INSERT INTO Запись (Текст, Имя) VALUES ('было', 'дубль')");
  dbtest::TLogCapture log;
  {
    TTransactionLevel outer(*Manager);
    Write("внешняя");
    // The writer lets the failure out: its level goes back at the scope's end.
    try {
      TTransactionLevel inner(*Manager);
      Write("внутренняя");
      Connection.Execute("INSERT INTO Запись (Текст, Имя) VALUES ('второй', 'дубль')");
      inner.Commit();
      ADD_FAILURE() << "no unique-key violation";
    } catch (const EOleException&) {
    }
    EXPECT_EQ(Manager->Count(), 1);
    Write("после первой");
    // A writer that swallows the failure and commits: the release is
    // refused, the level is undone and the commit raises.
    {
      TTransactionLevel inner(*Manager);
      Write("проглоченная");
      EXPECT_THROW(Connection.Execute("INSERT INTO Запись (Текст, Имя) VALUES ('третий', 'дубль')"), EOleException);
      EXPECT_THROW(inner.Commit(), ENestedTransactionCancelled);
      EXPECT_FALSE(inner.IsOpen());
    }
    EXPECT_EQ(Manager->Count(), 1);
    EXPECT_FALSE(Manager->Failed());
    Write("после второй");
    outer.Commit();
  }
  EXPECT_EQ(Committed(), (QStringList{"было", "внешняя", "после первой", "после второй"}));
  EXPECT_EQ(Levels(log.Text()), (QStringList{"BeginTrans 1", "BeginTrans 2", "RollbackTrans 2", "BeginTrans 2",
                                             "CommitTrans 2", "CommitTrans 2", "CommitTrans 1"}));
}

// A level closes itself and nothing else: a failed commit does not let the
// writer's clean-up close the caller's level, a level ended already closes
// nothing, and a level left open inside goes back with the level around it.
TEST_F(NestedTransactionsTest, ALevelClosesOnlyTheLevelItOpened) {
  TTransactionLevel outer(*Manager);
  Write("внешняя");
  {
    TTransactionLevel writer(*Manager);
    {
      TTransactionLevel step(*Manager);
      Write("шаг");
    }  // rolled back by its scope
    Write("писатель");
    writer.Commit();
    EXPECT_THROW(writer.Commit(), ENestedTransactionCancelled);  // closed already
    writer.Rollback();                                           // nothing
  }
  EXPECT_EQ(Manager->Count(), 1);
  EXPECT_TRUE(outer.IsOpen());
  {
    TTransactionLevel writer(*Manager);
    Write("брошенная");
    auto* leaked = new TTransactionLevel(*Manager);  // a level no one closes
    Write("утёкшая");
    EXPECT_EQ(Manager->Count(), 3);
    writer.Rollback();
    EXPECT_EQ(Manager->Count(), 1);
    delete leaked;  // ended with the writer's level: touches nothing
    EXPECT_EQ(Manager->Count(), 1);
  }
  outer.Commit();
  EXPECT_EQ(Committed(), (QStringList{"внешняя", "писатель"}));

  // A level ended under its object (by the level around it) leaves a later
  // level of the same depth alone.
  auto first = std::make_unique<TTransactionLevel>(*Manager);
  auto inner = std::make_unique<TTransactionLevel>(*Manager);
  EXPECT_TRUE(first->TryCommit());  // closes the level left open inside it, then commits
  EXPECT_EQ(Manager->Count(), 0);
  TTransactionLevel next(*Manager);
  TTransactionLevel nextInner(*Manager);
  inner.reset();
  EXPECT_EQ(Manager->Count(), 2);
  nextInner.Commit();
  next.Commit();
}

TEST_F(NestedTransactionsTest, SavepointStatementsOfEachServer) {
  struct TCase {
    TServerKind Kind;
    const char* Set;
    const char* Release;
    const char* RollbackTo;
  };
  const TCase cases[] = {
      {TServerKind::PostgreSQL, "SAVEPOINT tavex_level_2", "RELEASE SAVEPOINT tavex_level_2",
       "ROLLBACK TO SAVEPOINT tavex_level_2"},
      {TServerKind::MSSQLServer, "SAVE TRANSACTION tavex_level_2", "", "ROLLBACK TRANSACTION tavex_level_2"},
      {TServerKind::Oracle, "SAVEPOINT tavex_level_2", "", "ROLLBACK TO SAVEPOINT tavex_level_2"},
      {TServerKind::Unknown, "", "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Kind));
    EXPECT_EQ(SavepointSQL(c.Kind, TSavepointStep::Set, 2), c.Set);
    EXPECT_EQ(SavepointSQL(c.Kind, TSavepointStep::Release, 2), c.Release);
    EXPECT_EQ(SavepointSQL(c.Kind, TSavepointStep::RollbackTo, 2), c.RollbackTo);
    EXPECT_EQ(HasSavepoints(c.Kind), c.Kind != TServerKind::Unknown);
  }
}

TEST_F(NestedTransactionsTest, ARefusedOutermostCommitLeavesTheManagerAtLevelZero) {
  dbtest::TLogCapture log;
  {
    TTransactionLevel outer(*Manager);
    Connection.Execute("INSERT INTO Запись (Текст, Ссылка) VALUES ('a', 1)");
    TTransactionLevel inner(*Manager);
    Connection.Execute("INSERT INTO Запись (Текст, Ссылка) VALUES ('b', 1)");  // checked at commit
    EXPECT_TRUE(inner.TryCommit());
    EXPECT_THROW(outer.Commit(), ENestedTransactionCancelled);
  }
  EXPECT_TRUE(log.Text().contains("TNestedTransactionManager.CommitTrans: ошибка при завершении транзакции(уровень=1)"));
  EXPECT_EQ(Manager->Count(), 0);
  EXPECT_FALSE(Manager->InTransaction());  // in step with the connection, no desynchronisation
  EXPECT_TRUE(Committed().isEmpty());
  // The manager goes on working.
  TTransactionLevel next(*Manager);
  Write("дальше");
  next.Commit();
  EXPECT_EQ(Committed(), QStringList{"дальше"});
}

TEST_F(NestedTransactionsTest, AFailedBeginIsAnErrorForTheWriter) {
  // A transaction opened on the connection by other code while the manager
  // is idle: the begin detects it, rolls the connection back and raises.
  dbtest::TLogCapture log;
  Connection.BeginTrans();
  Write("чужая");
  EXPECT_THROW(TTransactionLevel level(*Manager), ENestedTransactionError);
  EXPECT_TRUE(log.Text().contains("TNestedTransactionManager.GetInTransaction: рассинхронизация с базой данных(уровень=0)"));
  EXPECT_TRUE(log.Text().contains("TNestedTransactionManager.BeginTrans: ошибка при открытии транзакции(уровень=0)"));
  EXPECT_FALSE(Connection.InTransaction());
  EXPECT_EQ(Manager->Count(), 0);
  EXPECT_TRUE(Committed().isEmpty());

  // An inner level refused by the server (the transaction is aborted): the
  // level around is marked failed and stays open for its own writer.
  {
    TTransactionLevel outer(*Manager);
    Write("внешняя");
    EXPECT_THROW(Connection.Execute("INSERT INTO Нет_такой_таблицы VALUES (1)"), EOleException);
    EXPECT_THROW(TTransactionLevel inner(*Manager), ENestedTransactionError);
    EXPECT_EQ(Manager->Count(), 1);
    EXPECT_TRUE(Manager->Failed());
    EXPECT_THROW(outer.Commit(), ENestedTransactionCancelled);
  }
  EXPECT_FALSE(Connection.InTransaction());
  EXPECT_TRUE(Committed().isEmpty());

  // The connection cannot begin at all: no level, no autocommit writing.
  Manager.reset();
  Connection.Close();
  Connection.SetConnectionString(dbtest::ConnectionString("no_such_database"));
  TNestedTransactionManager manager(Connection);
  EXPECT_THROW(TTransactionLevel level(manager), ENestedTransactionError);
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
    // A level whose writer never returns (its object is never destroyed).
    alignas(TTransactionLevel) unsigned char place[sizeof(TTransactionLevel)];
    new (place) TTransactionLevel(m);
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
