#include "platform/data/connection_string.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/data/connection.h"
#include "platform/data/errors.h"
#include "platform/registry/registry.h"
#include "testing/loopback_listener.h"
#include "testing/pg_fixture.h"
#include "testing/trap/trap.h"

namespace tavex {
namespace {

TEST(ConnectionStringTest, AnyValueSurvivesBuildAndParse) {
  const QStringList values{"plain", "", "with;semicolon", "with\"quote", "\"", "\"\";x=y", "'single'",
                           " padded ", "a=b", "Пароль;\"с\"кавычками'", "ends with \\",
                           "tab\t", "\vvertical tab", QString::fromUtf8("no-break space\u00a0")};
  for (const QString& v : values) {
    const QString s = BuildADOConnectionString({{"Provider", "PostgreSQL.1"}, {"Password", v}, {"User ID", "u"}});
    EXPECT_EQ(ADOConnectionStringValue(s, "Password"), v) << s.toStdString();
    EXPECT_EQ(ADOConnectionStringValue(s, "User ID"), "u") << s.toStdString();
    EXPECT_EQ(ParseADOConnectionString(s).size(), 3) << s.toStdString();  // nothing injected
  }
}

TEST(ConnectionStringTest, ReadsTheUsualForms) {
  const QString s = "Provider=SQLOLEDB.1; Data Source = srv ;Password=\"\";user id=sa;"
                    "Extended properties=\"\";;Initial Catalog='db;1';Location=x;Location=y";
  EXPECT_EQ(ADOConnectionStringValue(s, "provider"), "SQLOLEDB.1");
  EXPECT_EQ(ADOConnectionStringValue(s, "Data Source"), "srv");
  EXPECT_EQ(ADOConnectionStringValue(s, "Password"), "");
  EXPECT_EQ(ADOConnectionStringValue(s, "User ID"), "sa");
  EXPECT_EQ(ADOConnectionStringValue(s, "Initial Catalog"), "db;1");
  EXPECT_EQ(ADOConnectionStringValue(s, "Location"), "y");  // the last one wins
  EXPECT_EQ(ADOConnectionStringValue(s, "Source"), "");     // keys are whole keys
  EXPECT_FALSE(ADOConnectionStringHasKey(s, "Missing"));
  // An older string with a raw quote inside its quoted password.
  EXPECT_EQ(ADOConnectionStringValue("Password=\"ab\"c\";User ID=u", "Password"), "ab\"c");
  EXPECT_TRUE(ParseADOConnectionString("not a connection string").isEmpty());
}

TEST(ConnectionStringTest, MaskHidesEveryPassword) {
  const QString s = BuildADOConnectionString(
      {{"Provider", "MSDASQL.1"}, {"Password", "se;cr\"et"}, {"Extended Properties", "DSN=x;PWD=hidden;UID=u"}});
  const QString masked = MaskConnectionStringPassword(s);
  EXPECT_FALSE(masked.contains("se;cr")) << masked.toStdString();
  EXPECT_FALSE(masked.contains("hidden")) << masked.toStdString();
  EXPECT_EQ(ADOConnectionStringValue(masked, "Password"), "***");
  EXPECT_TRUE(masked.contains("UID=u"));
  EXPECT_EQ(MaskConnectionStringPassword("Provider=PostgreSQL.1;Password=\"pw\";User ID=u"),
            "Provider=PostgreSQL.1;Password=\"***\";User ID=u");
  EXPECT_EQ(MaskConnectionStringPassword("Provider=x;pwd=abc"), "Provider=x;pwd=***");
}

// Every level of nesting quotes the one inside again: a deeply nested text
// must neither grow without bound nor keep its password.
TEST(ConnectionStringTest, DeepNestingStaysSmallAndHidesThePassword) {
  const QString s = QString("K=").repeated(40) + "Pwd=hidden";
  for (const QString& out : {MaskConnectionStringPassword(s), RemoveConnectionStringPassword(s)}) {
    EXPECT_FALSE(out.contains("hidden")) << out.toStdString();
    EXPECT_LT(out.size(), 20 * s.size());
  }
}

TEST(DriverSettingsTest, ProvidersMapToQtDrivers) {
  TDriverSettings pg = DriverSettingsFor("Provider=PostgreSQL.1;Data Source=/tmp/s dir:5433;Location=base", "u",
                                         "p", 15, true);
  EXPECT_EQ(pg.Driver, "QPSQL");
  EXPECT_EQ(pg.HostName, "/tmp/s dir");
  EXPECT_EQ(pg.Port, 5433);
  EXPECT_EQ(pg.DatabaseName, "base");
  EXPECT_TRUE(pg.ConnectOptions.contains("default_transaction_read_only=on"));
  pg = DriverSettingsFor("Provider=PostgreSQL.1;Data Source=dbhost;Initial Catalog=c", "", "", 15, false);
  EXPECT_EQ(pg.HostName, "dbhost");
  EXPECT_EQ(pg.Port, -1);
  EXPECT_EQ(pg.DatabaseName, "c");

  // Values go into ODBC braces, and one that could end early there (FreeTDS
  // ends a value at its first "}", doubled or not) is refused: a database
  // name cannot add attributes.
  const TDriverSettings ms =
      DriverSettingsFor("Provider=SQLOLEDB.1;Data Source=srv,1433;Initial Catalog=x", "sa", "pw", 5, false);
  EXPECT_EQ(ms.Driver, "QODBC");
  // The login is in the string, in braces, and Qt is given none to append.
  EXPECT_EQ(ms.DatabaseName, "DRIVER={FreeTDS};SERVER={srv};PORT={1433};DATABASE={x};ClientCharset=UTF-8;UID={sa};PWD={pw};");
  EXPECT_TRUE(ms.UserName.isEmpty() && ms.Password.isEmpty());
  for (const char* catalog : {"x};UID=evil", "{d}};PORT=14330;Y=}", "a;b", "a=b", "a{b"}) {
    SCOPED_TRACE(catalog);
    EXPECT_THROW(DriverSettingsFor(QStringLiteral("Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=\"%1\"")
                                       .arg(QString::fromUtf8(catalog)),
                                   "sa", "pw", 5, false),
                 EADOException);
  }
  const TDriverSettings nt =
      DriverSettingsFor("Provider=SQLOLEDB.1;Data Source=srv;Integrated Security=SSPI", "sa", "pw", 5, false);
  EXPECT_TRUE(nt.DatabaseName.contains("Trusted_Connection=Yes"));
  EXPECT_TRUE(nt.UserName.isEmpty());
  {
    // A data source the user's ODBC lists.
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("odbc.ini"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[MyDsn]\nDriver=FreeTDS\nServer=srv\n");
    f.close();
    const QByteArray before = qgetenv("ODBCINI");
    qputenv("ODBCINI", QFile::encodeName(ini));
    // Handed to Qt without its "DSN=", which Qt's driver puts before it.
    EXPECT_EQ(DriverSettingsFor("Provider=MSDASQL.1;Data Source=MyDsn", "", "", 5, false).DatabaseName, "{MyDsn}");
    before.isNull() ? qunsetenv("ODBCINI") : qputenv("ODBCINI", before);
  }

  try {
    DriverSettingsFor("Provider=OraOLEDB.Oracle.1;Data Source=orcl", "", "", 5, false);
    FAIL() << "Oracle without its client";
  } catch (const EOleException& e) {
    EXPECT_TRUE(e.Message().contains("Oracle")) << e.what();
  }
  EXPECT_THROW(DriverSettingsFor("Provider=Bogus.1", "", "", 5, false), EOleException);
}

// An ODBC string (from a linked database's document, say) names code to
// load only as a driver the system's ODBC lists: a library's file, by any
// path, a file DSN that names one, a data source the system does not list
// and the keys that name a file are refused with the reason, before the
// driver manager sees them, and the planted library never runs.
TEST(DriverSettingsTest, AnOdbcStringNamesNoLibraryToLoad) {
  tavex::testing::TTrapMarker marker;
  const QString trap = tavex::testing::TrapLibrary();
  ASSERT_TRUE(QFile::exists(trap)) << trap.toStdString();
  QTemporaryDir dir;
  const QString fileDsn = dir.filePath(QStringLiteral("planted.dsn"));
  {
    QFile f(fileDsn);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[ODBC]\nDRIVER=" + QFile::encodeName(trap) + "\nSERVER=srv\n");
  }
  const QString relative = QDir::current().relativeFilePath(trap);
  const QString notADriver = QStringLiteral("не найден среди драйверов ODBC");
  const QString aFile = QStringLiteral("называет файл");
  const struct {
    QString odbc;  // the Extended Properties; empty: the data source below
    QString dataSource;
    QString why;
  } cases[] = {
      {QStringLiteral("Driver={%1};Server=srv").arg(trap), {}, notADriver},
      {QStringLiteral("DRIVER=%1;Server=srv").arg(trap), {}, notADriver},
      {QStringLiteral("Driver=%1").arg(relative.startsWith(QLatin1Char('.')) ? relative : QStringLiteral("./") + relative), {}, notADriver},
      {QStringLiteral("Driver={FreeTDS};Server=srv;driver={%1}").arg(trap), {}, notADriver},
      {QStringLiteral("Driver={No such driver}"), {}, notADriver},
      {QStringLiteral("FILEDSN=%1").arg(fileDsn), {}, aFile},
      {QStringLiteral("FileDSN={%1};Driver={FreeTDS}").arg(fileDsn), {}, aFile},
      {QStringLiteral("Driver={FreeTDS};Server=srv;SAVEFILE=%1").arg(dir.filePath(QStringLiteral("saved.dsn"))), {}, aFile},
      {QStringLiteral("Driver={FreeTDS};LoadExt=%1").arg(trap), {}, aFile},
      {QStringLiteral("Driver={FreeTDS};PQopt={sslkey=x}"), {}, aFile},
      {QStringLiteral("Driver={FreeTDS};Server=127.0.0.1;Port=1;DumpFile=%1").arg(dir.filePath(QStringLiteral("dump.log"))), {}, aFile},
      {QStringLiteral("DSN=%1").arg(trap), {}, QStringLiteral("не найден среди источников данных ODBC")},
      {{}, trap, QStringLiteral("не найден среди источников данных ODBC")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.odbc.isEmpty() ? c.dataSource : c.odbc).toStdString());
    const QString text = c.odbc.isEmpty()
                             ? BuildADOConnectionString({{"Provider", "MSDASQL.1"}, {"Data Source", c.dataSource}})
                             : BuildADOConnectionString({{"Provider", "MSDASQL.1"}, {"Extended Properties", c.odbc}});
    TADOConnection connection;
    connection.SetConnectionString(text);
    connection.SetLoginPrompt(false);
    try {
      connection.Open();
      ADD_FAILURE() << "opened";
    } catch (const EADOException& e) {
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Строка подключения ODBC отклонена: ")) &&
                  e.Message().contains(c.why))
          << e.what();
    }
    EXPECT_FALSE(marker.Loaded());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("saved.dsn"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("dump.log"))));
  }
  // Qt's driver appends the login as it stands: a name from the document
  // cannot add a driver there.
  for (const char* provider : {"MSDASQL.1", "SQLOLEDB.1"}) {
    SCOPED_TRACE(provider);
    TADOConnection connection;
    connection.SetLoginPrompt(false);
    connection.SetConnectionString(BuildADOConnectionString({{"Provider", provider},
                                                             {"Extended Properties", "Driver={FreeTDS};Server=srv"},
                                                             {"Data Source", "srv"},
                                                             {"User ID", QStringLiteral("u;DRIVER={%1}").arg(trap)}}));
    EXPECT_THROW(connection.Open(), EADOException);
    EXPECT_FALSE(marker.Loaded());
  }
  // A listed driver goes on, its string rebuilt from what was checked.
  EXPECT_EQ(DriverSettingsFor(QStringLiteral("Provider=MSDASQL.1;Extended Properties=\"driver = {FreeTDS}; Server=srv;Port=1433\""),
                              "", "", 5, false)
                .DatabaseName,
            QStringLiteral("driver={FreeTDS};Server={srv};Port={1433}"));
}

// A stand-in SQL Server on the loopback: it answers the pre-login without
// encryption, keeps the user and the password of each login record FreeTDS
// sends (TDS 7 hides the password by XOR 0xA5 and swapped halves of each
// byte) and closes the session.
class TTdsStandIn {
 public:
  TTdsStandIn() {
    FSocket = testing::ListenOnLoopback(4, FPort);
    if (FSocket < 0) return;
    FThread = std::thread([this] { Serve(); });
  }
  ~TTdsStandIn() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
    if (FSocket >= 0) ::close(FSocket);
  }
  int Port() const { return FPort; }
  // The logins received: user and password.
  QList<QPair<QString, QString>> Logins() {
    std::lock_guard<std::mutex> hold(FLock);
    return FLogins;
  }

 private:
  static bool ReadAll(int Fd, char* Data, size_t Size) {
    while (Size > 0) {
      pollfd p{Fd, POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0) return false;
      const ssize_t n = ::read(Fd, Data, Size);
      if (n <= 0) return false;
      Data += n;
      Size -= size_t(n);
    }
    return true;
  }
  void Serve() {
    while (!FStop) {
      pollfd p{FSocket, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int fd = ::accept4(FSocket, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      for (;;) {
        unsigned char header[8];
        if (!ReadAll(fd, reinterpret_cast<char*>(header), 8)) break;
        const size_t length = size_t(header[2]) << 8 | header[3];
        if (length < 8) break;
        QByteArray body(qsizetype(length - 8), '\0');
        if (!ReadAll(fd, body.data(), body.size())) break;
        if (header[0] == 0x12) {
          // VERSION at 11 (6 bytes), ENCRYPTION at 17 (1 byte: not supported).
          static const unsigned char answer[] = {4,    1,    0,    26,   0,    0, 1, 0, 0x00, 0x00, 0x0b, 0x00, 0x06,
                                                 0x01, 0x00, 0x11, 0x00, 0x01, 0xff, 9, 0, 0, 0, 0, 0, 2};
          if (::write(fd, answer, sizeof answer) != qsizetype(sizeof answer)) break;
          continue;
        }
        if (header[0] == 0x10 && body.size() >= 48) {
          const auto field = [&](int At, bool Hidden) {
            const auto u16 = [&](int i) { return uint16_t(uint8_t(body[i]) | uint8_t(body[i + 1]) << 8); };
            QByteArray bytes = body.mid(u16(At), qsizetype(u16(At + 2)) * 2);
            if (Hidden)
              for (char& c : bytes) {
                const uint8_t b = uint8_t(c) ^ 0xA5;
                c = char(uint8_t(b >> 4 | b << 4));
              }
            return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
          };
          std::lock_guard<std::mutex> hold(FLock);
          FLogins.append({field(40, false), field(44, true)});
        }
        break;
      }
      ::close(fd);
    }
  }

  int FSocket = -1;
  int FPort = 0;
  std::atomic<bool> FStop{false};
  std::thread FThread;
  std::mutex FLock;
  QList<QPair<QString, QString>> FLogins;
};

// A login holding the signs of ODBC strings (";", "{", "=") reaches the
// server whole, as the user and the password, through either provider that
// ends in FreeTDS.
TEST(DriverSettingsTest, ALoginHoldingOdbcSignsReachesTheServerWhole) {
  TTdsStandIn server;
  ASSERT_GT(server.Port(), 0);
  const QString user = QStringLiteral("u;DRIVER=x{y"), password = QStringLiteral("p;w{x=y;SERVER=z");
  const QString port = QString::number(server.Port());
  for (const QString& text :
       {QStringLiteral("Provider=SQLOLEDB.1;Data Source=127.0.0.1,%1").arg(port),
        BuildADOConnectionString({{"Provider", "MSDASQL.1"},
                                  {"Extended Properties", QStringLiteral("Driver={FreeTDS};Server=127.0.0.1;Port=%1").arg(port)}})}) {
    SCOPED_TRACE(text.toStdString());
    const qsizetype before = server.Logins().size();
    TADOConnection connection;
    connection.SetLoginPrompt(false);
    connection.SetConnectionString(text + QStringLiteral(";User ID=\"%1\";Password=\"%2\"").arg(user, password));
    EXPECT_THROW(connection.Open(), EADOException);
    const QList<QPair<QString, QString>> logins = server.Logins();
    ASSERT_GT(logins.size(), before);
    EXPECT_EQ(logins.back().first, user);
    EXPECT_EQ(logins.back().second, password);
  }
}

// The values the program adds to a string it has checked, as
// docs/architecture.md lists them ("Values added after a check"): each lands
// quoted where the driver passes it on as one value, or is refused in words
// that name it (never showing a password); none adds attributes of its own.
TEST(DriverSettingsTest, EveryValueAddedAfterTheCheckIsQuotedOrRefused) {
  tavex::testing::TTrapMarker marker;
  const QString trap = tavex::testing::TrapLibrary();
  const QString hostile = QStringLiteral("x;DRIVER=%1;a={b=c").arg(trap);
  const struct {
    const char* provider;
    QString text;
  } odbc[] = {
      {"MSDASQL.1", QStringLiteral("Provider=MSDASQL.1;Extended Properties=\"Server=127.0.0.1\"")},
      {"MSDASQL.1, a data source", QStringLiteral("Provider=MSDASQL.1")},
      {"SQLOLEDB.1", QStringLiteral("Provider=SQLOLEDB.1;Data Source=127.0.0.1,1")},
  };
  for (const auto& o : odbc) {
    SCOPED_TRACE(o.provider);
    // The user and the password: in braces in the program's string, none for Qt to append.
    const TDriverSettings s = DriverSettingsFor(o.text, hostile, hostile, 7, true);
    EXPECT_TRUE(s.UserName.isEmpty() && s.Password.isEmpty());
    EXPECT_TRUE(s.DatabaseName.endsWith(QStringLiteral(";UID={%1};PWD={%1};").arg(hostile))) << s.DatabaseName.toStdString();
    // The login timeout and the access mode: the program's own number and word.
    EXPECT_EQ(s.ConnectOptions, QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=7;SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY"));
    EXPECT_EQ(DriverSettingsFor(o.text, "u", "p", -3, false).ConnectOptions, QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=0"));
    // What no quoting carries whole is refused, naming the user, never the password.
    for (const QString& bad : {QStringLiteral("a}b"), QStringLiteral("q};DRIVER={%1}").arg(trap), QStringLiteral("s.DSN"),
                               QStringLiteral("t}}"), QStringLiteral("}")}) {
      SCOPED_TRACE(bad.toStdString());
      for (const bool secret : {false, true}) {
        try {
          DriverSettingsFor(o.text, secret ? QStringLiteral("u") : bad, secret ? bad : QStringLiteral("p"), 5, false);
          ADD_FAILURE() << "not refused";
        } catch (const EADOException& e) {
          EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Строка подключения ODBC отклонена: %1")
                                                 .arg(secret ? QStringLiteral("пароль") : QStringLiteral("имя пользователя"))))
              << e.what();
          EXPECT_TRUE(e.Message().contains(QStringLiteral("Задайте"))) << e.what();
          if (bad.size() > 1) EXPECT_EQ(e.Message().contains(bad), !secret) << e.what();
        }
      }
    }
    // Opened for real: the driver manager reads the login as one value.
    TADOConnection connection;
    connection.SetLoginPrompt(false);
    connection.SetConnectionString(o.text + QStringLiteral(";User ID=\"%1\";Password=\"%1\"").arg(hostile));
    EXPECT_THROW(connection.Open(), EADOException);
    EXPECT_FALSE(marker.Loaded());
  }
  // The string itself may not hold ".dsn": Qt would take it for a file DSN's name.
  EXPECT_THROW(DriverSettingsFor("Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=a.dsn", "", "", 5, false), EADOException);
  EXPECT_THROW(DriverSettingsFor("Provider=MSDASQL.1;Extended Properties=\"Driver={FreeTDS};Server=x.Dsn\"", "", "", 5, false),
               EADOException);
  // Qt puts "DSN=" before a string with neither "DRIVER=" nor "SERVER=": the
  // data source's own is handed without it, so the driver manager reads it once.
  {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("odbc.ini"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[MyDsn]\nDriver=FreeTDS\nServer=127.0.0.1\nPort=1\n");
    f.close();
    const QByteArray before = qgetenv("ODBCINI");
    qputenv("ODBCINI", QFile::encodeName(ini));
    EXPECT_EQ(DriverSettingsFor("Provider=MSDASQL.1;Data Source=MyDsn", "u", "p", 5, false).DatabaseName,
              QStringLiteral("{MyDsn};UID={u};PWD={p};"));
    TADOConnection connection;
    connection.SetLoginPrompt(false);
    connection.SetConnectionString(QStringLiteral("Provider=MSDASQL.1;Data Source=MyDsn;User ID=u;Password=p"));
    try {
      connection.Open();
      ADD_FAILURE() << "opened";
    } catch (const EADOException& e) {
      // FreeTDS's own words: the data source was found and its server tried.
      EXPECT_TRUE(e.Message().contains(QStringLiteral("FreeTDS"))) << e.what();
    }
    before.isNull() ? qunsetenv("ODBCINI") : qputenv("ODBCINI", before);
  }

  // PostgreSQL: Qt's driver quotes the host, database, user and password in
  // libpq's words; the connect options are the program's number, a mode of
  // its list and the root certificate's path in libpq's quotes.
  const TDriverSettings pg =
      DriverSettingsFor(QStringLiteral("Provider=PostgreSQL.1;Data Source=h;SSL Mode=Verify-Full;"
                                       "Root Certificate=\"/a b/c'd\\e.crt\""),
                        hostile, hostile, 9, true);
  EXPECT_EQ(pg.UserName, hostile);
  EXPECT_EQ(pg.Password, hostile);
  EXPECT_EQ(pg.ConnectOptions, QStringLiteral("connect_timeout=9;options=-cdefault_transaction_read_only=on;"
                                              "sslmode=verify-full;sslrootcert='/a b/c\\'d\\\\e.crt'"));
  // A network host without a mode is opened as verify-full.
  EXPECT_EQ(DriverSettingsFor("Provider=PostgreSQL.1;Data Source=h", "", "", -1, false).ConnectOptions,
            QStringLiteral("connect_timeout=0;sslmode=verify-full"));
  for (const char* text : {"Provider=PostgreSQL.1;Data Source=h;SSL Mode=\"require host=evil\"",
                           "Provider=PostgreSQL.1;Data Source=h;Root Certificate=\"/x;host=evil\""})
    EXPECT_THROW(DriverSettingsFor(QString::fromUtf8(text), "", "", 5, false), EADOException) << text;
  {
    // A session for real: a password and a database name holding libpq's
    // quotes and keys stay one value each.
    const tavex::testing::PgServer& server = tavex::testing::Postgres();
    const QString suite = tavex::testing::SuiteDatabaseName();
    (void)tavex::testing::Database();
    const auto text = [&](const QString& Database, const QString& Password) {
      return BuildADOConnectionString({{"Provider", "PostgreSQL.1"},
                                       {"Data Source", server.SocketDir + QLatin1Char(':') + QString::number(server.Port)},
                                       {"Location", Database},
                                       {"User ID", server.User},
                                       {"Password", Password}});
    };
    TADOConnection connection;
    connection.SetLoginPrompt(false);
    connection.SetConnectionString(text(suite, QStringLiteral("x' dbname='postgres' options='-cwork_mem=77kB")));
    connection.Open();
    QSqlQuery q(connection.Database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT current_database(), current_setting('work_mem')")) && q.next());
    EXPECT_EQ(q.value(0).toString(), suite);
    EXPECT_NE(q.value(1).toString(), QStringLiteral("77kB"));
    TADOConnection other;
    other.SetLoginPrompt(false);
    const QString database = QStringLiteral("nosuch' dbname='%1").arg(suite);
    other.SetConnectionString(text(database, QString()));
    try {
      other.Open();
      ADD_FAILURE() << "opened";
    } catch (const EADOException& e) {
      EXPECT_TRUE(e.Message().contains(database)) << e.what();
    }
  }
  // Firebird: the login goes into Qt's parameter block by its length; the one option is the program's.
  EXPECT_EQ(DriverSettingsFor("Driver=Firebird/InterBase(r) driver;DbName=/x.fdb", hostile, hostile, 5, true).ConnectOptions,
            QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
}

TEST(DriverSettingsTest, TheFirebirdOdbcStringGoesToQtsFirebirdDriver) {
  struct TCase {
    const char* Text;
    const char* Host;
    int Port;
    const char* Database;
  };
  for (const TCase& c : {TCase{"Driver=Firebird/InterBase(r) driver;Uid=u;Pwd=p; DbName=/data/sales.fdb", "", -1, "/data/sales.fdb"},
                         TCase{"Driver=Firebird/InterBase(r) driver;DbName=srv:/data/s.fdb", "srv", -1, "/data/s.fdb"},
                         TCase{"Driver=Firebird/InterBase(r) driver;DbName=127.0.0.1/3051:/d/s.fdb", "127.0.0.1", 3051, "/d/s.fdb"},
                         TCase{"Driver=Firebird/InterBase(r) driver;DbName=C:\\d\\s.fdb", "", -1, "C:\\d\\s.fdb"}}) {
    // A file of this machine: opened by the embedded engine only when the
    // user chose it, otherwise by this machine's server.
    for (const bool own : {true, false}) {
      const TDriverSettings s = DriverSettingsFor(c.Text, "", "", 5, false, own);
      EXPECT_EQ(s.Driver, "QIBASE") << c.Text;
      EXPECT_EQ(s.HostName, own || *c.Host ? QString::fromLatin1(c.Host) : QStringLiteral("localhost")) << c.Text;
      EXPECT_EQ(s.Port, c.Port) << c.Text;
      EXPECT_EQ(s.DatabaseName, c.Database) << c.Text;
    }
  }
  // The user and password given to the connection win over the string's.
  const TDriverSettings s = DriverSettingsFor("Driver=Firebird/InterBase(r) driver;Uid=u;Pwd=p;DbName=/x.fdb", "", "", 5, false);
  EXPECT_EQ(s.UserName, "u");
  EXPECT_EQ(s.Password, "p");
  EXPECT_EQ(DriverSettingsFor("Driver=Firebird/InterBase(r) driver;Uid=u;Pwd=p;DbName=/x.fdb", "a", "b", 5, false).Password, "b");
  // Another ODBC driver stays with ODBC.
  EXPECT_EQ(DriverSettingsFor("Driver=FreeTDS;Server=s", "", "", 5, false).Driver, "QODBC");
}

}  // namespace
}  // namespace tavex

namespace tavex {
namespace {

TEST(ConnectionStringTest, RemoveDropsEveryPassword) {
  const QString s = BuildADOConnectionString({{"Provider", "MSDASQL.1"},
                                              {"Password", "se;cr\"et"},
                                              {"User ID", "u"},
                                              {"Extended Properties", "DSN=x;PWD=hidden;UID=u"}});
  const QString removed = RemoveConnectionStringPassword(s);
  EXPECT_FALSE(removed.contains("se;cr")) << removed.toStdString();
  EXPECT_FALSE(removed.contains("hidden")) << removed.toStdString();
  EXPECT_FALSE(ADOConnectionStringHasKey(removed, "Password"));
  EXPECT_EQ(ADOConnectionStringValue(removed, "User ID"), "u");
  EXPECT_EQ(ADOConnectionStringValue(ADOConnectionStringValue(removed, "Extended Properties"), "UID"), "u");
  // Without a password the text stays exactly as it was.
  const QString plain = "Provider=PostgreSQL.1;Data Source=h;Location=d;User ID=u";
  EXPECT_EQ(RemoveConnectionStringPassword(plain), plain);
}

// A core dump holds whatever the process keeps, its passwords too: a
// connection opened with one turns dumps off (whether or not the server
// answers), unless the settings ask for them.
TEST(CoreDumps, APasswordTurnsThemOffUnlessTheSettingsAskForThem) {
  QTemporaryDir dir;
  const QByteArray oldRoot = qgetenv("TAVEX_REGISTRY_ROOT");
  qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(dir.path()));
  TRegIniFile ini(QStringLiteral("Software\\TavexSoft\\TavexPower\\Settings"));
  auto open = [&](const QString& password) {
    prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
    TADOConnection c;
    c.SetConnectionTimeout(1);
    c.SetConnectionString(BuildADOConnectionString({{"Provider", "PostgreSQL.1"},
                                                    {"Data Source", dir.path() + "/no-server:1"},
                                                    {"Location", "x"}, {"User ID", "u"}, {"Password", password}}));
    EXPECT_THROW(c.Open(), EADOException);
    return prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
  };
  EXPECT_EQ(open(QString()), 1) << "no password, nothing to keep out";
  EXPECT_EQ(open("secret"), 0);
  ini.WriteBool(QStringLiteral("System"), QStringLiteral("CoreDumps"), true);
  EXPECT_EQ(open("secret"), 1);
  prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
  if (oldRoot.isNull())
    qunsetenv("TAVEX_REGISTRY_ROOT");
  else
    qputenv("TAVEX_REGISTRY_ROOT", oldRoot);
}

}  // namespace
}  // namespace tavex
