#pragma once

// Another user's session of the suite's database, for a test that plays a
// second desktop against its own connection: the session is opened and
// closed on the calling thread, so Work may run on a thread of its own.
//
//   testing::AsOtherSession([&](QSqlDatabase& Db) { EXPECT_TRUE(testing::RunAs(Db, sql)); });
//
// (Header only; tests.)

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "testing/pg_fixture.h"

namespace tavex::testing {

inline void AsOtherSession(const std::function<void(QSqlDatabase&)>& Work) {
  static std::atomic<int> counter{0};
  const QString name = QStringLiteral("other_session_%1").arg(++counter);
  {
    const PgServer& pg = Postgres();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(pg.SocketDir);
    db.setPort(pg.Port);
    db.setUserName(pg.User);
    db.setDatabaseName(SuiteDatabaseName());
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    Work(db);
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

// Runs Sql in the session Db; on failure, the server's words in *Error.
inline bool RunAs(QSqlDatabase& Db, const QString& Sql, QString* Error = nullptr) {
  QSqlQuery q(Db);
  const bool done = q.exec(Sql);
  if (!done && Error) *Error = q.lastError().text();
  return done;
}

// Until a session of Db's database other than Db's own waits for a lock (at
// most 5 s); true when one does. The lock table is read live; the activity
// view, which keeps one snapshot a transaction, only names the sessions.
inline bool UntilAnotherWaits(QSqlDatabase& Db) {
  for (int i = 0; i < 500; ++i) {
    QSqlQuery q(Db);
    if (q.exec(QStringLiteral("SELECT count(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                              "WHERE NOT l.granted AND a.datname = current_database() AND l.pid <> pg_backend_pid()")) &&
        q.next() && q.value(0).toInt() > 0)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Another user's save held across the test's own work, as psql would hold
// it: on a thread of its own, an other session begins and runs Hold; once
// the test's work waits for it (UntilAnotherWaits), it runs Then and
// commits.
//
//   testing::THoldingSession card({"UPDATE Объект ... = 5"}, {"UPDATE Пролет ... = 5"});
//   const QString held = card.Held();     // Hold has run
//   ... the test's work, which waits for the card ...
//   const QString error = card.Finish();  // Then and the commit have run
class THoldingSession {
 public:
  THoldingSession(QStringList Hold, QStringList Then)
      : FThread([this, Hold = std::move(Hold), Then = std::move(Then)] {
          AsOtherSession([&](QSqlDatabase& Db) {
            QString error = Db.isOpen() ? QString() : Db.lastError().text();
            for (const QString& sql : QStringList(QStringLiteral("BEGIN")) + Hold)
              if (error.isEmpty() && !RunAs(Db, sql, &error) && error.isEmpty()) error = sql;
            FHeld.set_value(error);
            if (!error.isEmpty()) return;
            FWaited = UntilAnotherWaits(Db);
            for (const QString& sql : Then + QStringList(QStringLiteral("COMMIT")))
              if (FError.isEmpty() && !RunAs(Db, sql, &FError) && FError.isEmpty()) FError = sql;
          });
        }) {}
  ~THoldingSession() {
    if (FThread.joinable()) FThread.join();
  }
  // Once Hold has run: empty, or what failed.
  QString Held() { return FHeldNow.get(); }
  // Once Then and the commit have run: empty, or what failed after the hold.
  QString Finish() {
    if (FThread.joinable()) FThread.join();
    return FError;
  }
  // Whether the test's work was seen waiting for the session (after Finish).
  bool Waited() const { return FWaited; }

 private:
  std::promise<QString> FHeld;
  std::future<QString> FHeldNow = FHeld.get_future();
  QString FError;
  std::atomic<bool> FWaited{false};
  std::thread FThread;
};

}  // namespace tavex::testing
