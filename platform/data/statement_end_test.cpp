// Every statement sent through the waiting path ends, whatever the server
// answers: the state libpq reports, a COPY the server starts, a function
// that never looks for a cancel, notices raised in a loop.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <cstdio>
#include <map>
#include <string>

#include "platform/data/connection.h"
#include "platform/data/pg_rows.h"
#include "testing/pg_fixture.h"

namespace tavex {
namespace {

// Each status libpq names (it says "invalid" past the last one) has its
// way to end: a status a newer libpq adds fails here until it is given one.
TEST(PgResultKindTest, EveryStatusLibpqGivesHasItsWayToEnd) {
  const std::map<std::string, TPgResultKind> expected = {
      {"PGRES_EMPTY_QUERY", TPgResultKind::Done},          {"PGRES_COMMAND_OK", TPgResultKind::Done},
      {"PGRES_TUPLES_OK", TPgResultKind::Rows},            {"PGRES_SINGLE_TUPLE", TPgResultKind::Rows},
      {"PGRES_COPY_OUT", TPgResultKind::CopyOut},          {"PGRES_COPY_IN", TPgResultKind::CopyIn},
      {"PGRES_COPY_BOTH", TPgResultKind::CloseSession},    {"PGRES_BAD_RESPONSE", TPgResultKind::Failed},
      {"PGRES_NONFATAL_ERROR", TPgResultKind::Failed},     {"PGRES_FATAL_ERROR", TPgResultKind::Failed},
      {"PGRES_PIPELINE_SYNC", TPgResultKind::CloseSession}, {"PGRES_PIPELINE_ABORTED", TPgResultKind::CloseSession},
  };
  size_t named = 0;
  for (int status = 0;; ++status) {
    const std::string name = PQresStatus(static_cast<ExecStatusType>(status));
    if (name.find("invalid") != std::string::npos) break;
    ++named;
    const auto it = expected.find(name);
    ASSERT_NE(it, expected.end()) << name << ": a status new to this libpq";
    // A result of that status, as the reader meets it.
    PGresult* r = PQmakeEmptyPGresult(nullptr, static_cast<ExecStatusType>(status));
    EXPECT_EQ(PgResultKind(PQresultStatus(r)), it->second) << name;
    PQclear(r);
  }
  EXPECT_EQ(named, expected.size());
  EXPECT_EQ(PgResultKind(1000), TPgResultKind::CloseSession) << "a status not known: the session goes";
}

class StatementEndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec("CREATE TABLE copied (a int)"));
  }
  void SetUp() override {
    Connection.SetConnectionString(testing::AdoConnectionString(testing::SuiteDatabaseName()));
    Connection.Open();
  }
  // The session still answers, in the same state as before.
  void ExpectUsable() {
    EXPECT_TRUE(Connection.Connected());
    QSqlQuery q(Connection.Database());
    ASSERT_TRUE(q.exec("SELECT count(*) FROM copied") && q.next()) << q.lastError().text().toStdString();
    EXPECT_EQ(q.value(0).toInt(), 0);
  }
  TADOConnection Connection;
};

// A COPY the server starts is ended from this side: its rows are read and
// thrown away, its input ended at once, and the statement fails with a
// word of its own, on the waiting path and on the row reader alike.
TEST_F(StatementEndTest, ACopyTheServerStartsIsEndedAndFails) {
  int waits = 0;
  const auto wait = [&] { ++waits; };
  TPgRowReader reader(Connection);
  const char* copies[] = {"COPY (SELECT 1) TO STDOUT", "COPY (SELECT g FROM generate_series(1, 200000) g) TO STDOUT",
                          "COPY copied FROM STDIN", "COPY copied (a) FROM STDIN WITH (FORMAT csv)"};
  for (const char* sql : copies) {
    SCOPED_TRACE(sql);
    try {
      Connection.ExecuteWaiting(QString::fromUtf8(sql), wait);
      ADD_FAILURE() << "no failure";
    } catch (const EADOException& e) {
      EXPECT_TRUE(e.Error().Description.contains(QStringLiteral("COPY"))) << e.what();
    }
    ExpectUsable();
    int rows = 0;
    EXPECT_THROW(reader.Read(QString::fromUtf8(sql), wait, [&](const TPgRow&) { return ++rows, true; }),
                 EADOException);
    ExpectUsable();
  }
  // The same through a checked statement.
  ASSERT_EQ(Connection.CheckOneStatement(QStringLiteral("COPY (SELECT 1) TO STDOUT"), wait),
            TADOConnection::TStatementShape::NoRows);
  EXPECT_THROW(Connection.ExecuteCheckedStatement(wait), EADOException);
  ExpectUsable();
}

// A function that never looks for a cancel (strpos's loop) runs on after
// it: the wait goes on with the window alive, and a little later the
// session is closed on this side; the next open starts a new one. Planning
// folds the call on constants, so the plain statement and the checked one
// (its planning) both show it.
TEST_F(StatementEndTest, AStatementThatOutlivesItsCancelHasItsSessionClosed) {
  const QString slow = QStringLiteral("SELECT strpos(repeat('a', 10000000), 'b' || repeat('a', 999)) AS p");
  for (const bool checked : {false, true}) {
    SCOPED_TRACE(checked ? "checked" : "plain");
    int waits = 0;
    const auto wait = [&] {
      // A caller's time limit, about a second in (past repeat(), which
      // stops at a cancel, into strpos).
      if (++waits == 20) Connection.CancelStatement();
    };
    try {
      if (checked) {
        Connection.CheckOneStatement(QStringLiteral("DECLARE c NO SCROLL CURSOR WITH HOLD FOR ") + slow, wait);
        Connection.ExecuteCheckedStatement(wait);
      } else {
        Connection.ExecuteWaiting(slow, wait);
      }
      ADD_FAILURE() << "ended";
    } catch (const EADOException& e) {
      EXPECT_EQ(e.Error().Number, kADOErrorSessionAbandoned) << e.what();
    }
    // The window was served all along, a wait about every 50 ms of the grace.
    EXPECT_GE(waits, 20 + TADOConnection::kStatementStopGraceMs / 50 / 2);
    EXPECT_FALSE(Connection.Connected());
    Connection.Open();
    ExpectUsable();
  }
}

// Notices raised in a loop reach neither the standard error (libpq's own
// way) nor the log beyond the first few of the statement; all are counted.
QStringList gNotices;
TEST_F(StatementEndTest, NoticesAreCountedAndOnlyTheFirstFewLogged) {
  const QString flood =
      QStringLiteral("DO $$BEGIN FOR i IN 1..20000 LOOP RAISE NOTICE 'notice %', i; END LOOP; END$$");
  gNotices.clear();
  SetServerNoticeLog([](const QString& Text) { gNotices << Text; });
  QTemporaryFile captured;
  ASSERT_TRUE(captured.open());
  std::fflush(stderr);
  const int saved = ::dup(2);
  ASSERT_GE(saved, 0);
  ::dup2(captured.handle(), 2);
  const qint64 before = Connection.NoticeCount();
  Connection.Execute(flood);
  const qint64 afterExecute = Connection.NoticeCount();
  Connection.ExecuteWaiting(flood, {});
  const qint64 afterWaiting = Connection.NoticeCount();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  SetServerNoticeLog(nullptr);

  EXPECT_EQ(afterExecute - before, 20000);
  EXPECT_EQ(afterWaiting - afterExecute, 20000);
  EXPECT_LT(QFile(captured.fileName()).size(), 1000) << "written to the standard error";
  // Each statement: the first few, then how many more there were.
  ASSERT_EQ(gNotices.size(), 2 * (TADOConnection::kLoggedNotices + 1)) << gNotices.join('\n').toStdString();
  EXPECT_TRUE(gNotices[0].contains(QStringLiteral("notice 1"))) << gNotices[0].toStdString();
  EXPECT_TRUE(gNotices[TADOConnection::kLoggedNotices].contains(
      QString::number(20000 - TADOConnection::kLoggedNotices)))
      << gNotices[TADOConnection::kLoggedNotices].toStdString();
}

}  // namespace
}  // namespace tavex
