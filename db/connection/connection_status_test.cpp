/*
 * Checks the displayed database names on fixed strings and the failure texts against a real
 * PostgreSQL server from the test fixture. Failed opens cover a missing database, an unknown user
 * and a missing socket folder; a session ended from outside covers the lost link.
 */
#include "db/connection/connection_status.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "platform/data/connection.h"
#include "platform/data/errors.h"
#include "testing/pg_fixture.h"

namespace tavex {
namespace {

TEST(ConnectionStatusTest, TheDatabaseIsNamedAsItsUsersWriteIt) {
  EXPECT_EQ(DatabaseDisplayName("PostgreSQL.1", "/srv/var/pg:5432", "tavex"), "tavex на /srv/var/pg:5432");
  EXPECT_EQ(DatabaseDisplayName("PostgreSQL.1", "db.local", "tavex"), "tavex на db.local");
  EXPECT_EQ(DatabaseDisplayName("PostgreSQL.1", "", "tavex"), "tavex");
  EXPECT_EQ(DatabaseDisplayName("SQLOLEDB.1", "srv", "tavex"), "\\\\srv\\tavex");
  EXPECT_EQ(DatabaseDisplayName("MSDAORA.1", "orcl", ""), "\\\\orcl\\");
}

// The reasons the test server gives, each told in the system's language
// with the server's own words after it on one line.
TEST(ConnectionStatusTest, FailuresSayWhyInTheSystemsLanguage) {
  const auto& server = testing::Postgres();
  testing::Database();
  // The exception is dropped on purpose: the text under test comes from the connection's error
  // list. An empty list gives an empty string, which then fails the startsWith check below.
  auto failure = [](const QString& connectionString) {
    TADOConnection c;
    c.SetConnectionString(connectionString);
    try {
      c.Open();
    } catch (const std::exception&) {
    }
    EXPECT_FALSE(c.Connected());
    return c.Errors().isEmpty() ? QString() : ConnectionFailureText(c.Errors().last());
  };
  // Each arg call fills the lowest placeholders left: the folder takes %1, the port %2, and the
  // last call with two values takes %3 and %4.
  const QString base = QStringLiteral("Provider=PostgreSQL.1;Data Source=%1:%2;User ID=%3;Location=%4");
  const struct {
    QString ConnectionString;
    const char* Says;
    const char* Server;
  } cases[] = {
      {base.arg(server.SocketDir).arg(server.Port).arg(server.User, "no_such_db"), "на сервере нет такой базы данных",
       "no_such_db"},
      {base.arg(server.SocketDir).arg(server.Port).arg("no_such_user", testing::SuiteDatabaseName()),
       "сервер не принял пользователя или пароль", "no_such_user"},
      {base.arg(server.SocketDir + "/missing").arg(server.Port).arg(server.User, testing::SuiteDatabaseName()),
       "сервер базы данных не запущен или недоступен", "missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ConnectionString.toStdString());
    const QString text = failure(c.ConnectionString);
    // The " (" after the phrase proves that the server's words follow it, since
    // ConnectionFailureText leaves the brackets out when there are none.
    EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.Says) + " (")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.Server))) << text.toStdString();
    EXPECT_FALSE(text.contains(u'\n') || text.contains(u'\t')) << text.toStdString();
  }

  // A session the server ends, noticed by the next statement.
  TADOConnection c;
  c.SetConnectionString(testing::AdoConnectionString());
  c.Open();
  // The backend's process id is read on the session that is to die; the fixture's own connection
  // then ends it, so the client side of c is not told directly.
  QSqlQuery pid(c.Database());
  ASSERT_TRUE(pid.exec("SELECT pg_backend_pid()") && pid.next());
  QSqlQuery kill(testing::Database());
  ASSERT_TRUE(kill.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.value(0).toInt())));
  pid.finish();
  // The client learns of the loss only by using the session, so this statement has to throw before
  // Connected() and the error list are checked.
  EXPECT_ANY_THROW(c.Execute("SELECT 1"));
  ASSERT_FALSE(c.Connected());
  const QString lost = ConnectionFailureText(c.Errors().last());
  EXPECT_TRUE(lost.startsWith("соединение с сервером потеряно")) << lost.toStdString();
}

}  // namespace
}  // namespace tavex
