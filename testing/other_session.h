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
#include <functional>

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

}  // namespace tavex::testing
