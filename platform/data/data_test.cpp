// The connection and its datasets against the test PostgreSQL server.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

#include "platform/data/connection.h"
#include "platform/data/connection_string.h"
#include "platform/data/dataset.h"
#include "platform/data/row_edits.h"
#include "testing/firebird_fixture.h"
#include "testing/pg_fixture.h"
#include "testing/pg_stand_in.h"
#include "testing/loopback_listener.h"

namespace tavex {
namespace {

QString TestConnectionString(const QString& database = QString()) {
  return testing::AdoConnectionString(database.isEmpty() ? testing::SuiteDatabaseName() : database);
}

class DataTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec("CREATE TABLE Прибор (Код_прибора serial PRIMARY KEY, Наименование varchar(50), "
                       "Мощность float, Дата timestamp, Активен boolean, Схема bytea, Код_типа int)"));
    ASSERT_TRUE(q.exec("INSERT INTO Прибор (Наименование, Мощность, Дата, Активен, Код_типа) VALUES "
                       "('Бета', 1.5, '2011-03-05 07:04:09', true, 2), ('альфа', 2.5, NULL, false, 1), "
                       "('Гамма', NULL, '2012-01-01', NULL, 2)"));
    ASSERT_TRUE(q.exec("CREATE TABLE bare (a int, b varchar(10))"));
    ASSERT_TRUE(q.exec("INSERT INTO bare VALUES (1, 'x'), (1, 'y')"));
  }
  void SetUp() override {
    Connection.SetConnectionString(TestConnectionString());
    Connection.Open();
  }
  TADOConnection Connection;
};

TEST_F(DataTest, ConnectFiresTheEventsInOrder) {
  TADOConnection c;
  c.SetConnectionString(TestConnectionString());
  QStringList events;
  c.BeforeConnect = [&](TADOConnection&) { events << "before"; };
  c.OnWillConnect = [&](TADOConnection&, QString& cs, QString& user, QString&, TConnectOption&, TEventStatus&) {
    events << "will:" + user;
    EXPECT_EQ(cs, c.ConnectionString());
  };
  c.OnConnectComplete = [&](TADOConnection& conn, const TADOError* error, TEventStatus&) {
    events << (error ? "error" : "complete");
    EXPECT_TRUE(conn.Connected());
  };
  c.AfterConnect = [&](TADOConnection&) { events << "after"; };
  c.SetConnected(true);
  EXPECT_EQ(events, (QStringList{"before", "will:" + testing::Postgres().User, "complete", "after"}));
  EXPECT_EQ(c.ServerKind(), TServerKind::PostgreSQL);
  c.Close();
  EXPECT_FALSE(c.Connected());
}

TEST_F(DataTest, FailedConnectReportsTheErrorAndRaises) {
  TADOConnection c;
  c.SetConnectionString(TestConnectionString("no_such_database"));
  const TADOError* seen = nullptr;
  TADOError copy;
  c.OnConnectComplete = [&](TADOConnection&, const TADOError* error, TEventStatus& status) {
    seen = error;
    if (error) copy = *error;
    EXPECT_EQ(status, esErrorsOccured);
  };
  EXPECT_THROW(c.Open(), EOleException);
  ASSERT_NE(seen, nullptr);
  EXPECT_TRUE(copy.Description.contains("no_such_database")) << copy.Description.toStdString();
  EXPECT_EQ(copy.Source, "PostgreSQL.1");
  ASSERT_EQ(c.Errors().size(), 1);
  EXPECT_FALSE(c.Connected());
}

// A session whose role is a superuser is closed as soon as it opens, before
// any statement of its user, and the reason is given in the user's words;
// the same string as the program's own role opens.
TEST_F(DataTest, ASuperusersSessionIsRefusedBeforeAnyStatement) {
  const testing::PgServer& pg = testing::Postgres();
  TADOConnection c;
  QString base = TestConnectionString();
  base.replace(QStringLiteral("User ID=") + pg.User, QStringLiteral("User ID=") + pg.Admin);
  c.SetConnectionString(base);
  int statements = 0;
  c.OnStatement = [&](const QString&) { ++statements; };
  TADOError copy;
  c.OnConnectComplete = [&](TADOConnection&, const TADOError* error, TEventStatus&) {
    if (error) copy = *error;
  };
  EXPECT_THROW(c.Open(), EOleException);
  EXPECT_FALSE(c.Connected());
  EXPECT_TRUE(copy.Description.contains(QStringLiteral("роль «postgres» - суперпользователь сервера")))
      << copy.Description.toStdString();
  EXPECT_EQ(statements, 0);
  TADOConnection own;
  own.SetConnectionString(TestConnectionString());
  EXPECT_NO_THROW(own.Open());
  EXPECT_TRUE(own.Connected());
}

// A role that is no superuser but a member of one, or of a role with the
// server's files or programs, takes that role by one statement of a
// document's own (SELECT set_config('role', ...)): its session is refused
// at the open as a superuser's is. Without the membership it opens.
TEST_F(DataTest, ASessionThatMayTakeASuperusersRoleIsRefused) {
  const QString report = QStringLiteral("tavex_report");
  QString base = TestConnectionString();
  base.replace(QStringLiteral("User ID=") + testing::Postgres().User, QStringLiteral("User ID=") + report);
  QSqlQuery admin(testing::AdminDatabase());
  ASSERT_TRUE(admin.exec("CREATE ROLE tavex_test_admins SUPERUSER NOLOGIN")) << admin.lastError().text().toStdString();
  const auto cleanup = qScopeGuard([&] {
    QSqlQuery q(testing::AdminDatabase());
    q.exec("REVOKE tavex_test_admins, pg_execute_server_program, pg_read_server_files, pg_write_server_files "
           "FROM tavex_report");
    q.exec("DROP ROLE tavex_test_admins");
  });
  {
    TADOConnection plain;
    plain.SetConnectionString(base);
    ASSERT_NO_THROW(plain.Open());
  }
  for (const char* group : {"tavex_test_admins", "pg_execute_server_program", "pg_read_server_files",
                            "pg_write_server_files"}) {
    SCOPED_TRACE(group);
    ASSERT_TRUE(admin.exec(QStringLiteral("GRANT %1 TO %2").arg(QLatin1String(group), report)))
        << admin.lastError().text().toStdString();
    TADOConnection c;
    c.SetConnectionString(base);
    TADOError copy;
    c.OnConnectComplete = [&](TADOConnection&, const TADOError* error, TEventStatus&) {
      if (error) copy = *error;
    };
    try {
      c.Open();
      // What a document's query would then do.
      QSqlQuery q(c.Database());
      q.exec(QStringLiteral("SELECT pg_catalog.set_config('role', '%1', false), "
                            "pg_catalog.current_setting('is_superuser')").arg(QLatin1String(group)));
      ADD_FAILURE() << "opened; the session took the role: " << (q.next() ? q.value(0).toString().toStdString() : "no");
    } catch (const EOleException&) {
    }
    EXPECT_FALSE(c.Connected());
    EXPECT_TRUE(copy.Description.contains(QStringLiteral("роль «tavex_report» входит в роль «%1»").arg(QLatin1String(group))))
        << copy.Description.toStdString();
    ASSERT_TRUE(admin.exec(QStringLiteral("REVOKE %1 FROM %2").arg(QLatin1String(group), report)));
  }
}

// A role that makes roles (CREATEROLE) grants itself the server's programs:
// refused as the session's own role, and as a role it reaches through two
// levels of membership; the message names the role found.
TEST_F(DataTest, ASessionThatMayMakeRolesIsRefused) {
  const QString report = QStringLiteral("tavex_report");
  QString base = TestConnectionString();
  base.replace(QStringLiteral("User ID=") + testing::Postgres().User, QStringLiteral("User ID=") + report);
  QSqlQuery admin(testing::AdminDatabase());
  const auto cleanup = qScopeGuard([&] {
    QSqlQuery q(testing::AdminDatabase());
    q.exec("ALTER ROLE tavex_report NOCREATEROLE");
    q.exec("DROP ROLE IF EXISTS tavex_test_between");
    q.exec("DROP ROLE IF EXISTS tavex_test_makers");
  });
  struct TCase {
    const char* Setup;
    const char* Undo;
    QString Said;
  } cases[] = {
      {"ALTER ROLE tavex_report CREATEROLE", "ALTER ROLE tavex_report NOCREATEROLE",
       QStringLiteral("роль «tavex_report» может создавать роли (CREATEROLE)")},
      {"CREATE ROLE tavex_test_makers NOLOGIN CREATEROLE; CREATE ROLE tavex_test_between NOLOGIN; "
       "GRANT tavex_test_makers TO tavex_test_between; GRANT tavex_test_between TO tavex_report",
       "DROP ROLE tavex_test_between; DROP ROLE tavex_test_makers",
       QStringLiteral("роль «tavex_report» входит в роль «tavex_test_makers»")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Setup);
    ASSERT_TRUE(admin.exec(QLatin1String(c.Setup))) << admin.lastError().text().toStdString();
    TADOConnection refused;
    refused.SetConnectionString(base);
    TADOError copy;
    refused.OnConnectComplete = [&](TADOConnection&, const TADOError* error, TEventStatus&) {
      if (error) copy = *error;
    };
    EXPECT_THROW(refused.Open(), EOleException);
    EXPECT_FALSE(refused.Connected());
    EXPECT_TRUE(copy.Description.contains(c.Said)) << copy.Description.toStdString();
    ASSERT_TRUE(admin.exec(QLatin1String(c.Undo))) << admin.lastError().text().toStdString();
    TADOConnection plain;
    plain.SetConnectionString(base);
    EXPECT_NO_THROW(plain.Open());
  }
}

// Hosts that take the link and never answer the login: libpq's
// connect_timeout bounds each in turn, so each is given its share and the
// list as a whole ends within the connection's timeout.
TEST_F(DataTest, AHostListOfSilentHostsEndsWithinTheTimeout) {
  const testing::TSilentListener listener;
  // Four hosts cannot each have libpq's least (2 s) within 4 s: such a list
  // is refused before any of them is tried, naming the bound.
  for (const int hosts : {2, 4, 8}) {
    SCOPED_TRACE(hosts);
    QStringList list;
    for (int i = 0; i < hosts; ++i) list << QStringLiteral("127.0.0.1");
    TADOConnection c;
    c.SetConnectionString(QStringLiteral("Provider=PostgreSQL.1;Data Source=%1:%2;Location=x;"
                                         "User ID=tavex_owner;SSL Mode=disable")
                              .arg(list.join(QLatin1Char(',')))
                              .arg(listener.Port()));
    c.SetConnectionTimeout(4);
    TADOError error;
    c.OnConnectComplete = [&](TADOConnection&, const TADOError* e, TEventStatus&) {
      if (e) error = *e;
    };
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(c.Open(), EOleException);
    EXPECT_LT(clock.elapsed(), 5500);
    if (hosts > 2) {
      EXPECT_TRUE(error.Description.contains(QStringLiteral("4 с"))) << error.Description.toStdString();
    }
  }
}

// An open under way that another thread cancels (the window's stop, a
// signal) ends at once, though its timeout is far off, saying so.
TEST_F(DataTest, AnOpenCancelledFromAnotherThreadEndsAtOnce) {
  testing::TPgStandIn silent(testing::TPgStandIn::TAnswer::SilentAfterLogin);
  TADOConnection c;
  c.SetConnectionString(QStringLiteral("Provider=PostgreSQL.1;Data Source=127.0.0.1:%1;Location=x;"
                                       "User ID=tavex_owner;SSL Mode=disable")
                            .arg(silent.Port()));
  c.SetConnectionTimeout(60);
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    c.CancelOpen();
  });
  QElapsedTimer clock;
  clock.start();
  EXPECT_THROW(c.Open(), EOleException);
  stopper.join();
  EXPECT_LT(clock.elapsed(), 2000);
  ASSERT_FALSE(c.Errors().isEmpty());
  EXPECT_TRUE(c.Errors().front().Description.contains(QStringLiteral("отменено")))
      << c.Errors().front().Description.toStdString();
}

// A Firebird database file of this machine named by a string (a document's,
// the settings'): the embedded engine would open it as the user, as any
// login the string names, and two of its statements would write over a
// file of the user's (the difference file of a backup). It goes to this
// machine's server instead, which checks the login: the file stays as it
// was. The file the user chose in the program's dialog opens embedded.
TEST(FirebirdFileTest, OnlyTheUsersOwnFileIsOpenedByTheEmbeddedEngine) {
  TAVEX_REQUIRE_FIREBIRD();
  const QString file = testing::MakeFirebirdDatabase(QStringLiteral("named"), QStringLiteral("CREATE TABLE t (a INTEGER);"));
  const QString victim = QFileInfo(file).absolutePath() + QStringLiteral("/private.txt");
  {
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("private");
  }
  const QString text = QStringLiteral("Driver=Firebird/InterBase(r) driver;Uid=SYSDBA;DbName=") + file;
  {
    TADOConnection named;
    named.SetConnectionString(text);
    try {
      named.Open();
      named.Execute(QStringLiteral("ALTER DATABASE ADD DIFFERENCE FILE '%1'").arg(victim));
      named.Execute(QStringLiteral("ALTER DATABASE BEGIN BACKUP"));
    } catch (const Exception&) {
      // No server on this machine, or one that refuses the login.
    }
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("private"));
  }
  TADOConnection own;
  own.SetUsersOwnFile(true);
  own.SetConnectionString(text);
  ASSERT_NO_THROW(own.Open());
  EXPECT_TRUE(own.Connected());
}

TEST(UnprotectedLinkTextTest, OnlyANetworkLinkWithoutACertificateCheckIsUnprotected) {
  const struct {
    const char* Text;
    bool Unprotected;
  } cases[] = {
      // No mode over the network: opened as verify-full.
      {"Provider=PostgreSQL.1;Data Source=db.example:5432", false},
      {"Provider=PostgreSQL.1;Data Source=10.0.0.5;SSL Mode=prefer", true},
      {"Provider=PostgreSQL.1;Data Source=db.example:5432;SSL Mode=require", true},
      {"Provider=PostgreSQL.1;Data Source=db.example:5432;SSL Mode=disable", true},
      {"Provider=PostgreSQL.1;Data Source=db.example:5432;SSL Mode=verify-ca;Root Certificate=/etc/ca.crt", false},
      {"Provider=PostgreSQL.1;Data Source=db.example:5432;SSL Mode=Verify-Full", false},
      {"Provider=PostgreSQL.1;Data Source=/run/tavex:5432", false},
      // A list of hosts, tried in turn: the socket folder first, then the network.
      {"Provider=PostgreSQL.1;Data Source=/run/missing,db.example:5432;SSL Mode=prefer", true},
      {"Provider=PostgreSQL.1;Data Source=/run/missing,db.example:5432", false},
      // An abstract socket: libpq never encrypts one, so no mode protects it.
      {"Provider=PostgreSQL.1;Data Source=@tavex:5432;SSL Mode=prefer", false},
      {"Provider=PostgreSQL.1;Data Source=/run/a, /run/b:5432", false},
      {"Provider=PostgreSQL.1;Data Source=:5432", false},
      {"Provider=PostgreSQL.1;Data Source=:5432,db.example;SSL Mode=require", true},
      {"Provider=PostgreSQL.1;Location=tavex", false},
      {"Provider=SQLOLEDB.1;Data Source=db.example,1433", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const QString text = UnprotectedLinkText(QString::fromLatin1(c.Text));
    EXPECT_EQ(!text.isEmpty(), c.Unprotected) << text.toStdString();
  }
}

// The TLS mode a link is opened with: its own, verify-full over the network
// when it names none, none on a socket (a folder or an "@" name), whatever
// the settings claim there.
TEST(OpenedSslModeTest, ANetworkLinkWithoutAModeIsOpenedAsVerifyFullAndASocketWithNone) {
  const struct {
    const char* Source;
    const char* Mode;      // the string's own; "" for none
    const char* Opened;    // OpenedSslMode
    const char* Option;    // libpq's sslmode in the driver's options; "" for none
  } cases[] = {
      {"db.example:5432", "", "verify-full", "verify-full"},
      {"10.0.0.5", "", "verify-full", "verify-full"},
      {"db.example", "require", "require", "require"},
      {"db.example", "Disable", "disable", "disable"},
      {"/run/missing,db.example:5432", "", "verify-full", "verify-full"},
      {"/run/tavex:5432", "", "", ""},
      {"", "", "", ""},
      {"@tavex", "", "", ""},
      {"@tavex:5432", "", "", ""},
      {" @a, /run/b:5432", "", "", ""},
      {"@tavex:5432,db.example", "", "verify-full", "verify-full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source);
    QString text = QStringLiteral("Provider=PostgreSQL.1;Data Source=\"%1\";Location=tavex").arg(QLatin1String(c.Source));
    if (*c.Mode) text += QStringLiteral(";SSL Mode=%1").arg(QLatin1String(c.Mode));
    EXPECT_EQ(IsSocketFolderSource(QLatin1String(c.Source)), !*c.Opened);
    EXPECT_EQ(OpenedSslMode(text), QLatin1String(c.Opened));
    const TDriverSettings s = DriverSettingsFor(text, QStringLiteral("u"), QStringLiteral("pw"), 5, false);
    const QStringList options = s.ConnectOptions.split(u';');
    EXPECT_EQ(options.contains(QStringLiteral("sslmode=%1").arg(QLatin1String(c.Option))), *c.Option != 0)
        << s.ConnectOptions.toStdString();
    if (!*c.Option) EXPECT_FALSE(s.ConnectOptions.contains(QStringLiteral("sslmode"))) << s.ConnectOptions.toStdString();
  }
}

// The program's own connection from settings saved before TLS modes were
// chosen (none given) to a server that declines TLS and asks for the
// password in clear: no password goes, and the error says why and what to do.
TEST(OpenedSslModeTest, ALinkWithoutAModeSendsNoPasswordToAServerThatDeclinesTls) {
  testing::TPgStandIn standIn;
  TADOConnection c;
  c.SetLoginPrompt(false);
  c.SetConnectionString(QStringLiteral("Provider=PostgreSQL.1;Password=own-secret;User ID=power;"
                                       "Data Source=127.0.0.1:%1;Location=tavex")
                            .arg(standIn.Port()));
  try {
    c.Open();
    ADD_FAILURE() << "connected to the stand-in";
  } catch (const EADOException& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("не принимает шифрованных подключений"))) << e.Message().toStdString();
  }
  EXPECT_GE(standIn.TlsRequests(), 1);
  EXPECT_EQ(standIn.Startups(), 0);
  EXPECT_EQ(standIn.PasswordsReceived(), 0);
}

// TLS failures get the user's words on what to do; other failures and
// links that ask for no TLS get none.
TEST(OpenedSslModeTest, ATlsFailureTellsHowToGiveTheRootCertificate) {
  const QString network = QStringLiteral("Provider=PostgreSQL.1;Data Source=db.example:5432");
  const QString missingRoot = QStringLiteral(
      "root certificate file \"/home/u/.postgresql/root.crt\" does not exist\nEither provide the file or change "
      "sslmode to disable server certificate verification.");
  EXPECT_TRUE(TlsFailureAdvice(network, missingRoot).contains(QStringLiteral("Корневой сертификат")));
  EXPECT_TRUE(TlsFailureAdvice(network, missingRoot).contains(QStringLiteral("~/.postgresql/root.crt")));
  EXPECT_TRUE(TlsFailureAdvice(network, QStringLiteral("SSL error: certificate verify failed"))
                  .contains(QStringLiteral("не подписан")));
  EXPECT_TRUE(TlsFailureAdvice(network, QStringLiteral("server does not support SSL, but SSL was required"))
                  .contains(QStringLiteral("не отправлены")));
  EXPECT_EQ(TlsFailureAdvice(network, QStringLiteral("connection refused")), QString());
  EXPECT_EQ(TlsFailureAdvice(network + QStringLiteral(";SSL Mode=prefer"), missingRoot), QString());
  EXPECT_EQ(TlsFailureAdvice(QStringLiteral("Provider=PostgreSQL.1;Data Source=@tavex"), missingRoot), QString());
}

// A session the server ends is noticed by the next statement: the error
// says why, Connected() turns false, and the next open starts a new one. A
// statement the server only rejects leaves the session as it was.
TEST_F(DataTest, ASessionTheServerEndsIsNoticedByTheNextStatement) {
  EXPECT_THROW(Connection.Execute("SELECT * FROM no_such_table"), EOleException);
  EXPECT_TRUE(Connection.Connected());
  QSqlQuery pid(Connection.Database());
  ASSERT_TRUE(pid.exec("SELECT pg_backend_pid()") && pid.next());
  QSqlQuery kill(testing::Database());
  ASSERT_TRUE(kill.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.value(0).toInt())));
  pid.finish();
  EXPECT_THROW(Connection.Execute("SELECT 1"), EOleException);
  EXPECT_FALSE(Connection.Connected());
  ASSERT_EQ(Connection.Errors().size(), 1);
  EXPECT_EQ(Connection.Errors()[0].Number, kADOErrorFail);
  EXPECT_FALSE(Connection.Errors()[0].Description.isEmpty());
  EXPECT_THROW(Connection.Database(), EDatabaseError);
  Connection.Open();
  EXPECT_TRUE(Connection.Connected());
  EXPECT_NO_THROW(Connection.Execute("SELECT 1"));
}

// Qt's warnings while a step runs.
QStringList gWarnings;
void KeepWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtWarningMsg) gWarnings << message;
}

// A server that went away leaves statements prepared on its session: they
// go with it without a word to the dead session (no "Unable to free
// statement" for each), and Ping finds the loss without opening anything.
TEST_F(DataTest, ALostSessionDropsItsPreparedStatementsQuietly) {
  TADOQuery q;
  q.SetConnection(&Connection);
  for (int i = 0; i < 5; ++i) {
    q.SetSQL(QStringLiteral("SELECT Наименование FROM Прибор WHERE Код_прибора = :K AND %1 = %1").arg(i));
    q.Parameters().ParamByName("K").SetValue(1);
    q.Open();
    q.Close();
  }
  ASSERT_GE(Connection.PreparedStatementCount(), 5);
  EXPECT_TRUE(Connection.Ping());

  QSqlQuery pid(Connection.Database());
  ASSERT_TRUE(pid.exec("SELECT pg_backend_pid()") && pid.next());
  QSqlQuery kill(testing::Database());
  ASSERT_TRUE(kill.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.value(0).toInt())));
  pid.finish();

  gWarnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(KeepWarnings);
  const bool answered = Connection.Ping();
  const bool connectedAfterPing = Connection.Connected();
  Connection.Open();
  q.Parameters().ParamByName("K").SetValue(1);
  q.Open();
  const QString name = q.FieldByName("Наименование").AsString();
  q.Close();
  qInstallMessageHandler(previous);

  EXPECT_FALSE(answered);
  EXPECT_FALSE(connectedAfterPing);
  EXPECT_EQ(name, QStringLiteral("Бета"));
  EXPECT_TRUE(gWarnings.filter(QStringLiteral("Unable to free statement")).isEmpty()) << gWarnings.join('\n').toStdString();
  // A closed connection has nothing to ask.
  Connection.Close();
  EXPECT_FALSE(Connection.Ping());
  EXPECT_FALSE(Connection.Connected());
}

TEST_F(DataTest, AHandlerThatReconnectsMakesTheOpenStand) {
  TADOConnection c;
  c.SetConnectionString(TestConnectionString("no_such_database"));
  int calls = 0;
  c.OnConnectComplete = [&](TADOConnection& conn, const TADOError* error, TEventStatus&) {
    ++calls;
    if (error) {
      conn.SetConnectionString(TestConnectionString());
      conn.Open();  // a retry with settings fixed by the user
    }
  };
  EXPECT_NO_THROW(c.Open());
  EXPECT_TRUE(c.Connected());
  EXPECT_EQ(calls, 2);
}

TEST_F(DataTest, ReadOnlyConnectionRefusesWrites) {
  TADOConnection c;
  c.SetConnectionString(TestConnectionString());
  c.SetMode(cmRead);
  c.Open();
  EXPECT_THROW(c.Execute("INSERT INTO bare VALUES (9, 'z')"), EOleException);
  ASSERT_EQ(c.Errors().size(), 1);
  EXPECT_EQ(c.Errors()[0].SQLState, "25006") << c.Errors()[0].Description.toStdString() << c.Errors()[0].NativeError;
  TADOQuery q;
  q.SetConnection(&c);
  q.SetSQL("SELECT count(*) FROM bare");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), 2);
}

TEST_F(DataTest, TransactionsCommitAndRollBack) {
  Connection.BeginTrans();
  EXPECT_TRUE(Connection.InTransaction());
  EXPECT_THROW(Connection.BeginTrans(), EOleException);
  EXPECT_EQ(Connection.Execute("INSERT INTO bare VALUES (5, 'r')"), 1);
  Connection.RollbackTrans();
  EXPECT_FALSE(Connection.InTransaction());
  Connection.BeginTrans();
  Connection.Execute("INSERT INTO bare VALUES (6, 'c')");
  Connection.CommitTrans();
  EXPECT_EQ(Connection.Execute("DELETE FROM bare WHERE a IN (5, 6)"), 1);
  // A failed statement aborts the server's transaction: the commit is refused.
  Connection.BeginTrans();
  EXPECT_THROW(Connection.Execute("SELECT * FROM no_such_table"), EOleException);
  EXPECT_THROW(Connection.CommitTrans(), EOleException);
  EXPECT_FALSE(Connection.InTransaction());
  EXPECT_THROW(Connection.CommitTrans(), EOleException);
}

TEST_F(DataTest, QueryReadsTypedValuesAndNulls) {
  TADOQuery q;
  q.SetConnection(&Connection);
  q.SetSQL("SELECT * FROM Прибор ORDER BY Код_прибора");
  q.Open();
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_EQ(q.FieldByName("НАИМЕНОВАНИЕ").AsString(), "Бета");  // names match without regard to case
  EXPECT_DOUBLE_EQ(q.FieldByName("Мощность").AsFloat(), 1.5);
  EXPECT_EQ(q.FieldByName("Мощность").AsString(), "1.5");
  EXPECT_EQ(q.FieldByName("Дата").AsString(), "05.03.2011 7:04:09");
  EXPECT_EQ(q.FieldByName("Дата").DataType(), ftDateTime);
  EXPECT_TRUE(q.FieldByName("Активен").AsBoolean());
  EXPECT_EQ(q.FieldByName("Код_прибора").DataType(), ftInteger);
  int rows = 0;
  while (!q.Eof()) {
    ++rows;
    q.Next();
  }
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(q.RecNo(), 3);
  // The third row's nulls read as 0, false and the empty text.
  EXPECT_TRUE(q.FieldByName("Мощность").IsNull());
  EXPECT_EQ(q.FieldByName("Мощность").AsFloat(), 0);
  EXPECT_EQ(q.FieldByName("Мощность").AsInteger(), 0);
  EXPECT_FALSE(q.FieldByName("Активен").AsBoolean());
  EXPECT_EQ(q.FieldByName("Схема").AsString(), "");
  EXPECT_THROW(q.FieldByName("нет_такого"), EDatabaseError);
  EXPECT_THROW(q.FieldByName("Наименование").AsInteger(), EDatabaseError);
  EXPECT_THROW(q.Edit(), EDatabaseError);  // query results are read-only here
}

// Rows read in place from the driver's result give what the query's values
// give; a forward-only query (a result per row) is read through the query.
TEST_F(DataTest, ResultRowsReadInPlaceMatchTheQuerysValues) {
  QSqlQuery q(Connection.Database());
  ASSERT_TRUE(q.exec("SELECT Код_прибора, Наименование, Активен, Код_типа - 3 AS Сдвиг FROM Прибор ORDER BY Код_прибора"));
  ASSERT_TRUE(q.next());
  const TPgResultRows rows(q);
  ASSERT_TRUE(rows.Valid());
  int read = 0;
  do {
    const int r = q.at();
    EXPECT_EQ(rows.Integer(r, 0), q.value(0).toInt());
    EXPECT_EQ(rows.String(r, 1), q.value(1).toString());  // UTF-8 Cyrillic
    EXPECT_EQ(rows.IsNull(r, 2), q.value(2).isNull());
    EXPECT_EQ(rows.Boolean(r, 2), q.value(2).toBool());   // NULL reads false
    EXPECT_EQ(rows.Integer(r, 3), q.value(3).toInt());    // negative
    ++read;
  } while (q.next());
  EXPECT_EQ(read, 3);

  QSqlQuery forward(Connection.Database());
  forward.setForwardOnly(true);
  ASSERT_TRUE(forward.exec("SELECT Код_прибора FROM Прибор"));
  ASSERT_TRUE(forward.next());
  EXPECT_FALSE(TPgResultRows(forward).Valid());
}

TEST_F(DataTest, NamedParametersIncludingBlobs) {
  TADOQuery q;
  q.SetConnection(&Connection);
  q.SetSQL("SELECT Наименование, ':skip' AS lit, Код_типа::text AS t FROM Прибор "
           "WHERE Код_типа = :Type AND (Наименование = :Name OR :Type = 1) -- :comment\nORDER BY 1");
  EXPECT_EQ(q.Parameters().Count(), 2);
  q.Parameters().ParamByName("Type").SetValue(2);
  q.Parameters().ParamByName("name").SetValue("Гамма");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.Fields(0).AsString(), "Гамма");
  EXPECT_EQ(q.Fields(1).AsString(), ":skip");
  EXPECT_EQ(q.Fields(2).AsString(), "2");
  q.Close();
  q.Parameters().ParamByName("Type").SetValue(1);
  q.Open();
  EXPECT_EQ(q.Fields(0).AsString(), "альфа");

  // A blob through a parameter, with every byte value and a quote.
  QByteArray blob;
  for (int i = 0; i < 256; ++i) blob.append(char(i));
  blob.append("'\\");
  QBuffer stream(&blob);
  stream.open(QIODevice::ReadOnly);
  TADOQuery u;
  u.SetConnection(&Connection);
  u.SetParamCheck(false);
  u.Parameters().CreateParameter("BlobAttrib0", ftBlob, pdInput, 0, QVariant()).LoadFromStream(stream);
  u.SetSQL("UPDATE Прибор SET Схема = :BlobAttrib0 WHERE Код_типа = 1");
  EXPECT_EQ(u.Parameters().Count(), 1);  // without parameter checking the list stays as made
  EXPECT_EQ(u.ExecSQL(), 1);
  q.SetSQL("SELECT Схема FROM Прибор WHERE Код_типа = 1");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsBytes(), blob);
  QByteArray out;
  QBuffer outStream(&out);
  outStream.open(QIODevice::WriteOnly);
  q.Fields(0).SaveToStream(outStream);
  EXPECT_EQ(out, blob);
}

// A statement opened again with new values reuses the session's prepared
// statement; a table changed under it is prepared again, and the cache goes
// with the session.
TEST_F(DataTest, PreparedStatementsAreKeptPerSession) {
  QSqlQuery admin(testing::Database());
  ASSERT_TRUE(admin.exec("CREATE TABLE Кэш (k int PRIMARY KEY, v text)"));
  ASSERT_TRUE(admin.exec("INSERT INTO Кэш VALUES (1, 'один'), (2, 'два')"));
  TADOQuery q;
  q.SetConnection(&Connection);
  q.SetSQL("SELECT * FROM Кэш WHERE k = :K");
  const int before = Connection.PreparedStatementCount();
  for (int k : {1, 2, 1}) {
    q.Parameters().ParamByName("K").SetValue(k);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("v").AsString(), k == 1 ? "один" : "два");
    q.Close();
  }
  EXPECT_EQ(Connection.PreparedStatementCount(), before + 1);

  // A new column changes what the kept statement returns.
  ASSERT_TRUE(admin.exec("ALTER TABLE Кэш ADD COLUMN w int DEFAULT 7"));
  q.Parameters().ParamByName("K").SetValue(2);
  q.Open();
  ASSERT_NE(q.FindField("w"), nullptr);
  EXPECT_EQ(q.FieldByName("w").AsInteger(), 7);
  q.Close();

  // Two datasets open on one text at once each get a statement.
  TADOQuery other;
  other.SetConnection(&Connection);
  other.SetSQL("SELECT * FROM Кэш WHERE k = :K");
  other.Parameters().ParamByName("K").SetValue(1);
  q.Open();
  other.Open();
  EXPECT_EQ(other.FieldByName("v").AsString(), "один");
  EXPECT_EQ(q.FieldByName("v").AsString(), "два");
  q.Close();
  other.Close();

  // A failing statement is not kept; the cache is bounded.
  TADOQuery bad;
  bad.SetConnection(&Connection);
  bad.SetSQL("INSERT INTO Кэш (k) VALUES (:K)");
  bad.Parameters().ParamByName("K").SetValue(1);
  const int kept = Connection.PreparedStatementCount();
  EXPECT_THROW(bad.ExecSQL(), EOleException);
  EXPECT_EQ(Connection.PreparedStatementCount(), kept);
  for (int i = 0; i < TADOConnection::kPreparedStatementCacheSize + 5; ++i) {
    bad.SetSQL(QString("SELECT v FROM Кэш WHERE k = :K AND %1 = %1").arg(i));
    bad.Parameters().ParamByName("K").SetValue(1);
    bad.Open();
    bad.Close();
  }
  EXPECT_EQ(Connection.PreparedStatementCount(), TADOConnection::kPreparedStatementCacheSize);
  Connection.Close();
  EXPECT_EQ(Connection.PreparedStatementCount(), 0);
  Connection.Open();
  q.Open();
  EXPECT_EQ(q.FieldByName("v").AsString(), "два");
}

// A list read once row by row: its integer values go written into the
// statement, which is not kept, so the server streams the rows; a negative
// value stays one value after a minus sign; any other value keeps the kept
// statement and its binding.
class TReadOnceQuery : public TADOQuery {
 public:
  QStringList Read(const QString& Sql, const QString& Name, const QVariant& Value) {
    SetSQL(Sql);
    Parameters().ParamByName(Name).SetValue(Value);
    QSqlQuery q(RequireConnection().Database());
    RunReadOnce(q, SQLText(), &Parameters());
    QStringList names;
    while (q.next()) names << q.value(0).toString();
    RequireConnection().ReturnPrepared(q);
    return names;
  }
};

TEST_F(DataTest, AListReadOnceGoesWithItsIntegersWrittenIn) {
  TReadOnceQuery q;
  q.SetConnection(&Connection);
  QStringList sent;
  Connection.OnStatement = [&](const QString& s) { sent << s; };
  struct TCase {
    QString Sql;
    QVariant Value;
    QStringList Names;
    bool Kept;
  };
  const TCase cases[] = {
      {"SELECT Наименование FROM Прибор WHERE Код_типа = :P ORDER BY Код_прибора", 2, {"Бета", "Гамма"}, false},
      {"SELECT Наименование FROM Прибор WHERE Код_типа > 0 -:P ORDER BY Код_прибора", -1, {"Бета", "Гамма"}, false},
      {"SELECT Наименование FROM Прибор WHERE Код_прибора = :P", qlonglong(2), {"альфа"}, false},
      {"SELECT Наименование FROM Прибор WHERE Наименование = :P", "альфа' OR 'a' = 'a", {}, true},
      {"SELECT Наименование FROM Прибор WHERE Наименование = :P", "альфа", {"альфа"}, true},
  };
  for (const TCase& c : cases) {
    const int kept = Connection.PreparedStatementCount();
    sent.clear();
    EXPECT_EQ(q.Read(c.Sql, "P", c.Value), c.Names) << c.Sql.toStdString();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].contains(":P") || sent[0].contains('?'), c.Kept) << sent[0].toStdString();
    EXPECT_LE(Connection.PreparedStatementCount(), kept + (c.Kept ? 1 : 0)) << c.Sql.toStdString();
    if (!c.Kept) {
      EXPECT_EQ(Connection.PreparedStatementCount(), kept) << c.Sql.toStdString();
    }
  }
  Connection.OnStatement = nullptr;
}

TEST_F(DataTest, StatementErrorsGoToTheErrorList) {
  TADOQuery q;
  q.SetConnection(&Connection);
  q.SetSQL("SELECT * FROM no_such_table");
  try {
    q.Open();
    FAIL() << "opened";
  } catch (const EOleException& e) {
    EXPECT_TRUE(e.Message().contains("no_such_table")) << e.what();
  }
  ASSERT_EQ(Connection.Errors().size(), 1);
  EXPECT_EQ(Connection.Errors()[0].SQLState, "42P01");
  EXPECT_EQ(Connection.Errors()[0].Number, kADOErrorInCommand);
  q.SetSQL("UPDATE bare SET b = b WHERE a = 1");
  EXPECT_THROW(q.Open(), EDatabaseError);  // no rows to open
  EXPECT_EQ(q.ExecSQL(), 2);
}

TEST_F(DataTest, TableLocateFilterAndSort) {
  TADOTable t;
  t.SetConnection(&Connection);
  t.SetTableName("Прибор");
  t.Open();
  EXPECT_TRUE(t.Locate("Наименование", "АЛЬФА", loCaseInsensitive));
  EXPECT_EQ(t.FieldByName("Код_типа").AsInteger(), 1);
  EXPECT_FALSE(t.Locate("Наименование", "АЛЬФА"));
  EXPECT_TRUE(t.Locate("Код_типа;Наименование", {2, "Гамма"}));
  EXPECT_EQ(t.FieldByName("Наименование").AsString(), "Гамма");
  EXPECT_TRUE(t.Locate("Наименование", "Бе", loPartialKey));
  EXPECT_TRUE(t.Locate("Мощность", QVariant()));  // NULL finds NULL
  EXPECT_EQ(t.FieldByName("Наименование").AsString(), "Гамма");

  t.SetFilter("Код_типа = 2 AND (Наименование LIKE 'г%' OR Мощность >= 1.5)");
  t.SetFiltered(true);
  EXPECT_EQ(t.RecordCount(), 2);
  t.SetFilter("Мощность = NULL");
  EXPECT_EQ(t.RecordCount(), 1);
  t.SetFilter("Наименование <> 'Бета'");
  EXPECT_EQ(t.RecordCount(), 2);
  EXPECT_THROW(t.SetFilter("Наименование = "), EDatabaseError);
  t.SetFiltered(false);
  EXPECT_EQ(t.RecordCount(), 3);

  t.SetSort("Наименование DESC");
  QStringList names;
  for (t.First(); !t.Eof(); t.Next()) names << t.FieldByName("Наименование").AsString();
  EXPECT_EQ(names, (QStringList{"Гамма", "Бета", "альфа"}));
  EXPECT_THROW(t.SetSort("нет_такого"), EDatabaseError);
}

TEST_F(DataTest, TableEditsAppendsAndDeletes) {
  TADOTable t;
  t.SetConnection(&Connection);
  t.SetTableName("Прибор");
  t.Open();
  ASSERT_TRUE(t.Locate("Наименование", "Бета"));
  t.Edit();
  t.FieldByName("Мощность").SetAsFloat(7.25);
  t.FieldByName("Дата").Clear();  // NULL
  t.Post();
  EXPECT_EQ(t.State(), dsBrowse);
  EXPECT_TRUE(t.FieldByName("Дата").IsNull());

  // A new row gets its key from the server and is the current row.
  t.Append();
  t.FieldByName("Наименование").SetAsString("Дельта");
  t.FieldByName("Код_типа").SetAsInteger(3);
  t.Post();
  const int key = t.FieldByName("Код_прибора").AsInteger();
  EXPECT_GT(key, 3);
  EXPECT_EQ(t.RecordCount(), 4);

  // Cancel drops pending changes.
  t.Edit();
  t.FieldByName("Наименование").SetAsString("не сохранять");
  t.Cancel();
  EXPECT_EQ(t.FieldByName("Наименование").AsString(), "Дельта");

  t.Requery();
  EXPECT_EQ(t.RecordCount(), 4);
  ASSERT_TRUE(t.Locate("Наименование", "Бета"));
  EXPECT_DOUBLE_EQ(t.FieldByName("Мощность").AsFloat(), 7.25);
  EXPECT_TRUE(t.FieldByName("Дата").IsNull());

  ASSERT_TRUE(t.Locate("Код_прибора", key));
  t.Delete();
  EXPECT_EQ(t.RecordCount(), 3);
  t.SetSort("Код_прибора");  // a new order does not bring the deleted row back
  EXPECT_EQ(t.RecordCount(), 3);
  EXPECT_FALSE(t.Locate("Код_прибора", key));
  t.SetSort("");
  t.Requery();
  EXPECT_FALSE(t.Locate("Код_прибора", key));

  // A refusing BeforePost leaves the row unposted.
  t.BeforePost = [](TCustomADODataSet&) { throw EAbort(); };
  t.Append();
  t.FieldByName("Наименование").SetAsString("Эпсилон");
  EXPECT_THROW(t.Post(), EAbort);
  EXPECT_EQ(t.State(), dsInsert);
  t.Cancel();
  EXPECT_EQ(t.RecordCount(), 3);
}

TEST_F(DataTest, BlobFieldFromAndToStreams) {
  TADOTable t;
  t.SetConnection(&Connection);
  t.SetTableName("Прибор");
  t.Open();
  ASSERT_TRUE(t.Locate("Наименование", "Гамма"));
  QByteArray data("\x00\x01\xff picture", 12);
  QBuffer in(&data);
  in.open(QIODevice::ReadOnly);
  t.Edit();
  t.FieldByName("Схема").LoadFromStream(in);
  t.Post();
  t.Requery();
  ASSERT_TRUE(t.Locate("Наименование", "Гамма"));
  EXPECT_EQ(t.FieldByName("Схема").AsBytes(), data);
}

TEST_F(DataTest, TableWithoutKeyFindsRowsByTheirValues) {
  TADOTable t;
  t.SetConnection(&Connection);
  t.SetTableName("bare");
  t.Open();
  ASSERT_TRUE(t.Locate("b", "y"));
  t.Edit();
  t.FieldByName("b").SetAsString("w");
  t.Post();
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec("SELECT b FROM bare ORDER BY b"));
  QStringList values;
  while (q.next()) values << q.value(0).toString();
  EXPECT_EQ(values, (QStringList{"w", "x"}));
  t.Close();
  for (const char* bad : {"bare; DROP TABLE bare", "bare'", "ba re", "[bare]"}) {
    t.SetTableName(bad);
    EXPECT_THROW(t.Open(), EDatabaseError) << bad;
  }
  // A name changed while open is checked before a write uses it.
  t.SetTableName("bare");
  t.Open();
  t.Edit();
  t.FieldByName("b").SetAsString("v");
  t.SetTableName("bare; DROP TABLE bare");
  EXPECT_THROW(t.Post(), EDatabaseError);
  EXPECT_THROW(t.Delete(), EDatabaseError);
}

QStringList Column(const QString& Sql) {
  QSqlQuery q(testing::Database());
  EXPECT_TRUE(q.exec(Sql)) << Sql.toStdString();
  QStringList values;
  while (q.next()) values << q.value(0).toString();
  return values;
}

// The key of a table with a Cyrillic name comes from the catalogue, so an
// edit matches the row by its key only: a row changed by someone else in
// other columns is still the row.
TEST_F(DataTest, CyrillicTableIsEditedByItsKeyOnly) {
  QSqlQuery admin(testing::Database());
  ASSERT_TRUE(admin.exec("CREATE TABLE Опора (Номер int, Участок int, Высота int, Метка text, "
                         "PRIMARY KEY (Участок, Номер))"));
  ASSERT_TRUE(admin.exec("INSERT INTO Опора VALUES (1, 7, 10, 'а'), (2, 7, 10, 'а')"));
  EXPECT_EQ(ReadKeyColumns(Connection, "Опора"), (QStringList{"участок", "номер"}));
  EXPECT_EQ(ReadKeyColumns(Connection, "bare"), QStringList());
  TADOTable t;
  t.SetConnection(&Connection);
  t.SetTableName("Опора");
  t.Open();
  ASSERT_TRUE(t.Locate("Номер", 2));
  ASSERT_TRUE(admin.exec("UPDATE Опора SET Высота = 12 WHERE Номер = 2"));
  t.Edit();
  t.FieldByName("Метка").SetAsString("б");
  t.Post();
  EXPECT_EQ(Column("SELECT Метка || Высота FROM Опора ORDER BY Номер"), (QStringList{"а10", "б12"}));
  ASSERT_TRUE(t.Locate("Номер", 1));
  t.Delete();
  EXPECT_EQ(Column("SELECT Номер FROM Опора"), QStringList{"2"});
}

// Without a key a row is matched by its plain values; where another row has
// the same values, the edit or delete would touch both, and is refused with
// nothing changed, also inside an open transaction, which stays usable.
TEST_F(DataTest, EditThatWouldTouchTwinRowsIsRefused) {
  QSqlQuery admin(testing::Database());
  ASSERT_TRUE(admin.exec("CREATE TABLE Двойники (a int, b text)"));
  ASSERT_TRUE(admin.exec("INSERT INTO Двойники VALUES (1, 'x'), (1, 'x'), (2, 'y')"));
  TADOTable t;
  t.SetConnection(&Connection);
  t.SetTableName("Двойники");
  t.Open();
  ASSERT_TRUE(t.Locate("a", 1));
  t.Edit();
  t.FieldByName("b").SetAsString("z");
  try {
    t.Post();
    ADD_FAILURE() << "the post went through";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains("Двойники")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("2 строк")) << e.Message().toStdString();
  }
  EXPECT_EQ(t.State(), dsEdit);
  t.Cancel();
  EXPECT_THROW(t.Delete(), EDatabaseError);
  EXPECT_EQ(Column("SELECT a || b FROM Двойники ORDER BY a, b"), (QStringList{"1x", "1x", "2y"}));
  EXPECT_FALSE(Connection.InTransaction());

  Connection.BeginTrans();
  ASSERT_TRUE(t.Locate("a", 1));
  EXPECT_THROW(t.Delete(), EDatabaseError);
  ASSERT_TRUE(t.Locate("a", 2));
  t.Delete();  // a single row goes
  EXPECT_TRUE(Connection.InTransaction());
  Connection.CommitTrans();
  EXPECT_EQ(Column("SELECT a || b FROM Двойники ORDER BY a, b"), (QStringList{"1x", "1x"}));
}

TEST(KeyColumnsStatementTest, TextsPerServer) {
  const TKeyColumnsStatement pg = KeyColumnsStatement(TServerKind::PostgreSQL, "Опора");
  EXPECT_TRUE(pg.Text.contains("?::regclass"));
  EXPECT_EQ(pg.Values, QVariantList{"Опора"});
  struct Case {
    const char* Table;
    const char* Text;
    QVariantList Values;
  };
  for (const Case& c : {Case{"Опора", "EXEC sp_pkeys @table_name = ?", {"Опора"}},
                        Case{"[Опора]", "EXEC sp_pkeys @table_name = ?", {"Опора"}},
                        Case{"dbo.[Опора]", "EXEC sp_pkeys @table_name = ?, @table_owner = ?", {"Опора", "dbo"}},
                        Case{"base.[dbo].Опора", "EXEC sp_pkeys @table_name = ?, @table_owner = ?", {"Опора", "dbo"}}}) {
    const TKeyColumnsStatement ms = KeyColumnsStatement(TServerKind::MSSQLServer, c.Table);
    EXPECT_EQ(ms.Text, c.Text) << c.Table;
    EXPECT_EQ(ms.Values, c.Values) << c.Table;
    EXPECT_EQ(ms.ColumnField, "COLUMN_NAME");
  }
  EXPECT_TRUE(KeyColumnsStatement(TServerKind::Oracle, "T").Text.isEmpty());
}

TEST_F(DataTest, ClosingTheConnectionClosesItsDataSets) {
  TADOQuery q;
  q.SetConnection(&Connection);
  q.SetSQL("SELECT 1");
  q.Open();
  Connection.Close();
  EXPECT_FALSE(q.Active());
  q.Open();  // opens the connection again
  EXPECT_TRUE(Connection.Connected());
  EXPECT_EQ(q.Fields(0).AsInteger(), 1);
}

TEST_F(DataTest, FieldsAndDataSetsTellTheirWatchersWhenTheyGo) {
  struct TWatcher : IFreeNotification {
    QList<TFreeNotifier*> Gone;
    void FreeNotification(TFreeNotifier* Component) override { Gone << Component; }
  } watcher, quitter;
  auto q = std::make_unique<TADOQuery>("q");
  q->SetConnection(&Connection);
  q->SetSQL("SELECT Наименование, Код_типа FROM Прибор");
  q->Open();
  TField* name = &q->Fields(0);
  name->AddFreeNotification(&watcher);
  name->AddFreeNotification(&watcher);  // once is enough
  name->AddFreeNotification(&quitter);
  name->RemoveFreeNotification(&quitter);
  q->AddFreeNotification(&watcher);
  q->Requery();  // new fields in place of the old
  ASSERT_EQ(watcher.Gone.size(), 1);
  EXPECT_EQ(watcher.Gone[0], name);
  q->Fields(1).AddFreeNotification(&watcher);
  TFreeNotifier* field = &q->Fields(1);
  TFreeNotifier* dataset = q.get();
  q.reset();
  // The dataset is told first, before its fields go.
  EXPECT_EQ(watcher.Gone, (QList<TFreeNotifier*>{name, dataset, field}));
  EXPECT_TRUE(quitter.Gone.isEmpty());
}

TEST_F(DataTest, BookmarkFindsItsRowWhateverTheFilter) {
  TADOTable t;
  t.SetConnection(&Connection);
  t.SetTableName("Прибор");
  t.Open();
  EXPECT_TRUE(t.CanModify());
  ASSERT_TRUE(t.Locate("Наименование", QVariant("Гамма")));
  const QString mark = t.Bookmark();
  t.SetFilter("Код_типа = 2");
  t.SetFiltered(true);
  t.First();
  t.SetBookmark(mark);
  EXPECT_EQ(t.FieldByName("Наименование").AsString(), "Гамма");
  t.SetFilter("Код_типа = 1");
  EXPECT_THROW(t.SetBookmark(mark), EDatabaseError);  // not in view
  EXPECT_THROW(t.SetBookmark("x"), EDatabaseError);
  t.Close();
  EXPECT_TRUE(t.Bookmark().isEmpty());
  EXPECT_FALSE(t.CanModify());
}

TEST(SQLParametersTest, NamesOutsideLiteralsAndComments) {
  EXPECT_EQ(ParseSQLParameterNames("select :a, ':b', \":c\", x::int, :a, :Д_1 /* :e */ -- :f\n, $$ :g $$, :h"),
            (QStringList{"a", "Д_1", "h"}));
  EXPECT_EQ(ParseSQLParameterNames("x := 1"), QStringList{});
}

}  // namespace
}  // namespace tavex
