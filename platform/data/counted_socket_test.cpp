// The counted socket between libpq and a session of the test cluster: what
// it passes each way, what it counts, and where it stops handing on.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QByteArray>
#include <memory>

#include "platform/data/counted_socket.h"
#include "testing/pg_fixture.h"

namespace tavex {
namespace {

using TConn = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using TResult = std::unique_ptr<PGresult, decltype(&PQclear)>;

TConn Connect() {
  const testing::PgServer& server = testing::Postgres();
  const QByteArray host = server.SocketDir.toUtf8(), port = QByteArray::number(server.Port),
                   user = server.User.toUtf8(), db = testing::SuiteDatabaseName().toUtf8();
  const char* keys[] = {"host", "port", "user", "dbname", nullptr};
  const char* values[] = {host.constData(), port.constData(), user.constData(), db.constData(), nullptr};
  TConn conn(PQconnectdbParams(keys, values, 0), &PQfinish);
  EXPECT_EQ(PQstatus(conn.get()), CONNECTION_OK) << PQerrorMessage(conn.get());
  return conn;
}

// Pumps until libpq has the statement's whole answer or the socket stops
// handing on; the last result, or none.
TResult Answer(PGconn* conn, TCountedSocket& counted, const std::function<bool(qint64)>& Allow) {
  TResult last(nullptr, &PQclear);
  for (int step = 0; step < 400; ++step) {
    while (PQisBusy(conn)) {
      if (counted.Refused() || step++ >= 400) return last;
      if (counted.Pump(50, Allow) && !PQconsumeInput(conn)) return last;
    }
    PGresult* r = PQgetResult(conn);
    if (!r) break;
    last.reset(r);
  }
  return last;
}

constexpr int kTextLength = 300000;  // several times the 64 KiB the socket holds at once

// The statement goes to the server through the pair and its answer comes
// back whole; every byte handed to libpq is counted, Allow sees the
// totals grow to that count, and libpq's own socket is the server's again
// afterwards.
TEST(CountedSocket, PassesBothWaysAndCountsWhatItHandsOn) {
  TConn conn = Connect();
  ASSERT_EQ(PQstatus(conn.get()), CONNECTION_OK);
  qint64 lastAsked = 0;
  int asked = 0;
  {
    TCountedSocket counted(PQsocket(conn.get()));
    ASSERT_TRUE(counted.Valid());
    ASSERT_TRUE(PQsendQuery(conn.get(), QByteArray("SELECT repeat('x', ") + QByteArray::number(kTextLength) + ")"));
    // libpq writes the statement into the pair: nothing has reached the server
    // till the socket passes it on.
    TResult r = Answer(conn.get(), counted, [&](qint64 Total) {
      EXPECT_GT(Total, lastAsked) << "the total asked about grows";
      lastAsked = Total;
      ++asked;
      return true;
    });
    ASSERT_TRUE(r);
    ASSERT_EQ(PQresultStatus(r.get()), PGRES_TUPLES_OK) << PQresultErrorMessage(r.get());
    EXPECT_EQ(PQgetlength(r.get(), 0, 0), kTextLength);
    EXPECT_FALSE(counted.Refused());
    // The text, its row's and column's descriptions and the command's end.
    EXPECT_GT(counted.Handed(), kTextLength);
    EXPECT_LT(counted.Handed(), kTextLength + 200);
    EXPECT_EQ(counted.Handed(), lastAsked) << "all that was allowed was handed on";
    EXPECT_GT(asked, 1) << "an answer past what the socket holds is asked about in parts";
  }
  TResult again(PQexec(conn.get(), "SELECT 41 + 1"), &PQclear);
  ASSERT_EQ(PQresultStatus(again.get()), PGRES_TUPLES_OK) << PQerrorMessage(conn.get());
  EXPECT_STREQ(PQgetvalue(again.get(), 0, 0), "42");
}

// Past what Allow permits nothing more is handed to libpq, however long
// the socket is pumped: libpq holds at most the bound of the answer.
TEST(CountedSocket, HandsNothingPastWhatAllowRefuses) {
  TConn conn = Connect();
  ASSERT_EQ(PQstatus(conn.get()), CONNECTION_OK);
  constexpr qint64 kBound = 20000;
  TCountedSocket counted(PQsocket(conn.get()));
  ASSERT_TRUE(counted.Valid());
  ASSERT_TRUE(PQsendQuery(conn.get(), QByteArray("SELECT repeat('x', ") + QByteArray::number(kTextLength) + ")"));
  const auto allow = [](qint64 Total) { return Total <= kBound; };
  TResult r = Answer(conn.get(), counted, allow);
  EXPECT_TRUE(counted.Refused());
  EXPECT_FALSE(r) << "libpq never had the row whole";
  EXPECT_TRUE(PQisBusy(conn.get()));
  const qint64 handed = counted.Handed();
  EXPECT_LE(handed, kBound);
  for (int i = 0; i < 5; ++i) counted.Pump(20, allow);
  EXPECT_EQ(counted.Handed(), handed);
  // Shut, libpq reads the end of its link and gives up the statement.
  counted.Shutdown();
  for (int i = 0; i < 5 && PQconsumeInput(conn.get()); ++i) counted.Pump(20, allow);
  EXPECT_FALSE(PQconsumeInput(conn.get()));
}

// A socket that cannot be given a pair is left as it was.
TEST(CountedSocket, IsNotValidWithoutASocketToStandFor) {
  TCountedSocket counted(-1);
  EXPECT_FALSE(counted.Valid());
  EXPECT_EQ(counted.Handed(), 0);
}

}  // namespace
}  // namespace tavex
