/*
 * Checks the connection strings on plain text first, then the registry, the password files and TLS
 * against a running PostgreSQL test cluster. The database tests share a fixture that points the
 * registry at a temporary folder, so settings and password files of one test are not seen by the
 * next. Many steps build on what earlier steps left in the registry or in a file, so their order
 * within a test matters. The last test restarts the shared cluster and puts it back through a
 * guard object.
 */
#include "db/connection/connection_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "core/text/scramble.h"
#include "db/module/test_support.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "testing/database_fixture.h"
#include "testing/schema_database.h"
#include "platform/data/connection.h"
#include "platform/registry/registry.h"
#include "testing/pg_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

namespace tavex {
namespace {

// Holds quotes, semicolons and a false "Provider=" part. With faulty quoting the password would
// end early and its rest would be read as parts of the connection string.
const QString kAwkward = "p\"a;s's\"\";Provider=Evil;x=\"";

// Compares whole texts, so the order of the parts and the fixed options are held as well. One
// settings object is changed from step to step.
TEST(ConnectionSettingsTest, LayoutsOfEveryProvider) {
  TDBConnectionSettings s;
  s.ServerName = "srv";
  s.DBName = "base";
  s.UserName = "user";
  s.Password = "pw";
  EXPECT_EQ(DBConnectionString(s),
            "Provider=SQLOLEDB.1;Data Source=srv;Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;"
            "Initial Catalog=base;User ID=user;Persist Security Info=True;Password=\"pw\"");
  // Stays on for the providers below, which shows that their layouts pay no attention to it.
  s.UseNtAuthorization = true;
  EXPECT_EQ(DBConnectionString(s),
            "Provider=SQLOLEDB.1;Data Source=srv;Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;"
            "Initial Catalog=base;Integrated Security=SSPI");
  s.Provider = "PostgreSQL.1";
  EXPECT_EQ(DBConnectionString(s),
            "Provider=PostgreSQL.1;Password=\"pw\";User ID=user;Data Source=srv;Location=base;Extended properties=\"\"");
  s.Provider = "MSDAORA.1";
  EXPECT_EQ(DBConnectionString(s), "Provider=MSDAORA.1;Password=\"pw\";User ID=user;Data Source=srv");
  s.Provider = "MSDASQL.1";
  EXPECT_EQ(DBConnectionString(s), "Provider=MSDASQL.1;Data Source=srv");
  s.Provider = "sqloledb.1";  // provider names compare with regard to case
  EXPECT_EQ(DBConnectionString(s), "Provider=sqloledb.1");
}

// Runs ten cases, five providers with and without Windows authentication, and expects back just
// what the layout of each provider carries.
TEST(ConnectionSettingsTest, RoundTripOfEveryProviderWithAnAwkwardPassword) {
  for (const char* provider : {"SQLOLEDB.1", "PostgreSQL.1", "MSDAORA.1", "OraOLEDB.Oracle.1", "MSDASQL.1"}) {
    for (bool nt : {false, true}) {
      TDBConnectionSettings s;
      s.Provider = provider;
      // The server, database and user names need quoting too, not the password alone.
      s.ServerName = "host;1";
      s.DBName = "база \"1\"";
      s.UserName = "us;er";
      s.Password = kAwkward;
      s.UseNtAuthorization = nt;
      const QString text = DBConnectionString(s);
      // Starts with the user "sa", so an expected empty name also proves that a missing part
      // overwrites the default.
      TDBConnectionSettings back;
      SetDBConnectionString(back, text);
      EXPECT_EQ(back.Provider, provider) << text.toStdString();
      EXPECT_EQ(back.ServerName, s.ServerName) << text.toStdString();
      const bool sqlServer = s.Provider == "SQLOLEDB.1";
      // SQLOLEDB.1 drops the login under Windows authentication, and MSDASQL.1 has none in either
      // case; the other three write it both times.
      const bool hasLogin = !(sqlServer && nt) && s.Provider != "MSDASQL.1";
      EXPECT_EQ(back.UserName, hasLogin ? s.UserName : "") << text.toStdString();
      EXPECT_EQ(back.Password, hasLogin ? s.Password : "") << text.toStdString();
      // The two Oracle layouts and MSDASQL.1 have no database part.
      const bool hasDB = sqlServer || s.Provider == "PostgreSQL.1";
      EXPECT_EQ(back.DBName, hasDB ? s.DBName : "") << text.toStdString();
      // For PostgreSQL.1 with nt on, the string has no "Integrated Security", so the flag comes
      // back false.
      EXPECT_EQ(back.UseNtAuthorization, sqlServer && nt) << text.toStdString();
      // Building again gives the same text: parse reverses build exactly.
      back.UseNtAuthorization = s.UseNtAuthorization;
      back.UserName = s.UserName;
      back.Password = s.Password;
      back.DBName = s.DBName;
      EXPECT_EQ(DBConnectionString(back), text);
    }
  }
}

TEST(ConnectionSettingsTest, ParsingAndComparing) {
  const TConnectionString p = ParseConnectionString(
      "Provider=PostgreSQL.1;Password=\"\";User ID=u;Data Source=h;Location=db;Extended properties=\"\"");
  EXPECT_EQ(p.DBName, "db");
  EXPECT_EQ(p.Password, "");
  EXPECT_FALSE(p.UseNtAuthorization);
  // The value is in lower case here; the comparison with SSPI ignores case.
  EXPECT_TRUE(ParseConnectionString("Provider=SQLOLEDB.1;Integrated Security=sspi").UseNtAuthorization);
  // A text without a single known key gives empty parts and no exception.
  EXPECT_EQ(ParseConnectionString("not a connection string"), TConnectionString());
  // The order differs and one side has a "Packet Size", which is not among the compared parts.
  EXPECT_TRUE(SameConnectionString("Provider=X;Data Source=a;Packet Size=1", "Data Source=a;Provider=X"));
  EXPECT_FALSE(SameConnectionString("Provider=X;User ID=a", "Provider=X;User ID=A"));
  // The key is found whatever its case, the quotes are taken off, and the semicolon inside them
  // does not end the value.
  EXPECT_EQ(GetConnectionStringValue("A=1;Key=\"v;w\";", "key"), "v;w");
  // The braces fill the fields by position: provider, server, database, user, password. A field
  // moved or inserted in TDBConnectionSettings would change what this builds.
  const QString masked = MaskConnectionPassword(DBConnectionString({"PostgreSQL.1", "h", "d", "u", kAwkward}));
  // Part of the password behind its semicolons; masking that stopped at the first one would let it
  // through.
  EXPECT_FALSE(masked.contains("Evil")) << masked.toStdString();
  EXPECT_TRUE(masked.contains("Password=\"***\""));
}

// Gives each test an empty registry of its own and settings that reach the test cluster.
class ConnectionSettingsDbTest : public testing::TDatabaseTest {
 protected:
  // Asks for the schema database once for the suite, before the tests connect to it by name.
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::SchemaDatabase();
  }
  void SetUp() override {
    FOldRoot = qgetenv("TAVEX_REGISTRY_ROOT");
    // The password files lie beside the registry file, so this keeps them in the temporary folder
    // as well, away from those of the account that runs the tests.
    qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(FRoot.path()));
  }
  void TearDown() override {
    qputenv("TAVEX_REGISTRY_ROOT", FOldRoot);
    TDatabaseTest::TearDown();
  }
  // SavePassword and AutoConnect are off in the result; a test that needs them turns them on.
  TDBConnectionSettings Settings() {
    const auto& pg = testing::Postgres();
    TDBConnectionSettings s;
    s.Provider = "PostgreSQL.1";
    // A socket folder followed by ":port", the form in which a PostgreSQL server name carries its
    // port.
    s.ServerName = pg.SocketDir + ":" + QString::number(pg.Port);
    s.DBName = testing::SuiteDatabaseName();
    s.UserName = pg.User;
    // The quote and the semicolon make a missing step of quoting visible.
    s.Password = "se\"cr;et";
    return s;
  }
  // GoogleTest creates a new fixture object for each test, so this is a new folder each time,
  // deleted with the object.
  QTemporaryDir FRoot;
  QByteArray FOldRoot;
};

TEST_F(ConnectionSettingsDbTest, ReconnectsOnlyOnARealChangeAndLogsMasked) {
  TDBWorkModule module;
  TDBConnectionSettings s = Settings();
  s.AutoConnect = true;
  // Set up before the first call, so the log lines of every BuildConnectionString in this test are
  // captured.
  dbtest::TLogCapture log;
  BuildConnectionString(s, module);
  EXPECT_EQ(module.DBName, s.DBName);
  EXPECT_FALSE(module.ADOConnection()->Connected());  // it was closed: it stays closed
  // From here on the connection is open, and later calls have an open state to restore.
  ASSERT_TRUE(TryConnectDatabase());
  // Declared after module and thus destroyed before it, so the handler that counts here has to be
  // removed before the test ends.
  int closes = 0;
  module.ADOConnection()->BeforeDisconnect = [&](TADOConnection&) { ++closes; };
  BuildConnectionString(s, module);  // the same settings: nothing happens
  EXPECT_EQ(closes, 0);
  s.UserName = testing::Postgres().User;  // unchanged value
  BuildConnectionString(s, module);
  EXPECT_EQ(closes, 0);
  s.Password = "другой;\"пароль";  // the server checks the account (peer): any password connects
  BuildConnectionString(s, module);
  // One close for one changed setting: the two calls before it added none.
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(module.ADOConnection()->Connected());  // reopened with the new string
  // The former password could appear through the "Old string" line, the new one through "New
  // string"; both are looked for.
  EXPECT_FALSE(log.Text().contains("se\"cr;et"));
  EXPECT_FALSE(log.Text().contains("другой"));
  EXPECT_TRUE(log.Text().contains("New string = Provider=PostgreSQL.1;Password=\"***\""));

  // A failing reconnection is logged masked and raised; the new string stays.
  s.DBName = "no_such_database";
  // The connection was open and AutoConnect is on, so the call tries to open a database that does
  // not exist.
  EXPECT_THROW(BuildConnectionString(s, module), EOleException);
  EXPECT_TRUE(log.Text().contains("при автоподключении к базе в процедуре BuildConnectionString)"));
  EXPECT_TRUE(log.Text().contains("Сформированная строка подключения: Provider=PostgreSQL.1;Password=\"***\""));
  EXPECT_FALSE(log.Text().contains("другой"));
  EXPECT_FALSE(module.ADOConnection()->Connected());
  // The string is set before the reopening is tried, so the failure does not bring back the old
  // one.
  EXPECT_EQ(ParseConnectionString(module.ADOConnection()->ConnectionString()).DBName, "no_such_database");
  module.ADOConnection()->BeforeDisconnect = nullptr;  // it counts into a local
}

TEST_F(ConnectionSettingsDbTest, AnOutsideDatabasesPasswordIsKeptInItsOwnPrivateFile) {
  QString password;
  // Nothing is stored yet, so reading reports false.
  EXPECT_FALSE(ReadPrivatePassword("sales.pass", password));
  StorePrivatePassword("sales.pass", "plum;tiger");
  EXPECT_NE(PrivatePasswordFileName("sales.pass"), SavedPasswordFileName());
  // In Qt's flags 0x0070 stands for the group's read, write and execute rights and 0x0007 for
  // those of others; the mask has the same bits as kOthers.
  EXPECT_EQ(QFile::permissions(PrivatePasswordFileName("sales.pass")) & 0x0077, 0);
  QFile f(PrivatePasswordFileName("sales.pass"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The file holds the scrambled text, so no piece of the password can be found in it.
  EXPECT_FALSE(f.readAll().contains("tiger"));
  ASSERT_TRUE(ReadPrivatePassword("sales.pass", password));
  EXPECT_EQ(password, "plum;tiger");
  // Storing an empty password deletes the file instead of writing an empty one.
  StorePrivatePassword("sales.pass", "");
  EXPECT_FALSE(QFile::exists(PrivatePasswordFileName("sales.pass")));
}

// Without the user's key a password cannot be stored: the store raises and
// the file keeps the password it held.
TEST_F(ConnectionSettingsDbTest, APasswordThatCannotBeEncryptedIsRefusedAndTheOldFileKept) {
  // Stored while the key can still be had; this is the content that must survive.
  StorePrivatePassword("sales.pass", "plum;tiger");
  QFile f(PrivatePasswordFileName("sales.pass"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray before = f.readAll();
  f.close();
  ASSERT_FALSE(before.isEmpty());

  QTemporaryDir data;
  // A plain file with the folder's name keeps the folder from being created, even when the tests
  // run as root, where missing rights would not stop it.
  QFile blocker(data.filePath("TavexSoft"));  // where the key's folder would go
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QByteArray old = qgetenv("XDG_DATA_HOME");
  // Moves the place where the key is looked for to the folder just prepared.
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  // ScrambleString raises before the file is opened for saving. EXPECT and not ASSERT, so that the
  // variable is put back below even when this check fails.
  EXPECT_THROW(StorePrivatePassword("sales.pass", "other"), EScrambleError);
  // Needed before the read at the end, which must find the key the file was made with. If the
  // variable was not set before, it is now empty, which the XDG rules treat alike.
  qputenv("XDG_DATA_HOME", old);

  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  f.close();
  QString password;
  ASSERT_TRUE(ReadPrivatePassword("sales.pass", password));
  EXPECT_EQ(password, "plum;tiger");
}

TEST_F(ConnectionSettingsDbTest, RegistryKeepsSettingsAndNotThePassword) {
  TDBConnectionSettings fresh;
  // The registry is still empty, so the defaults of the loading code are seen.
  LoadDBConnectionSettings(fresh);
  EXPECT_EQ(fresh.Provider, "SQLOLEDB.1");
  EXPECT_EQ(fresh.UserName, "sa");
  EXPECT_FALSE(fresh.SavePassword);

  TDBConnectionSettings s = Settings();
  s.SavePassword = true;
  s.AutoConnect = true;
  SaveDBConnectionSettings(s);
  QFile registry(RegistryFileName(HKEY_CURRENT_USER));
  ASSERT_TRUE(registry.open(QIODevice::ReadOnly));
  // Searches for the password with its quote escaped by a backslash, the way a quoted text in the
  // registry file would hold it.
  EXPECT_FALSE(registry.readAll().contains("se\\\"cr;et"));
  EXPECT_EQ(QFile::permissions(SavedPasswordFileName()) & 0x0077, 0);  // no group or other bits
  // Opens the file anew at each call, because the steps below replace or rewrite it.
  auto savedFile = [] {
    QFile f(SavedPasswordFileName());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  };
  EXPECT_TRUE(savedFile().startsWith("TXS1:"));
  EXPECT_FALSE(savedFile().contains("cr;et"));
  TDBConnectionSettings back;
  LoadDBConnectionSettings(back);
  EXPECT_EQ(back.Password, s.Password);
  EXPECT_EQ(back.DBName, s.DBName);
  EXPECT_TRUE(back.AutoConnect);
  // Equal strings cover the connection fields together, password included.
  EXPECT_EQ(DBConnectionString(back), DBConnectionString(s));

  s.SavePassword = false;
  SaveDBConnectionSettings(s);
  EXPECT_FALSE(QFile::exists(SavedPasswordFileName()));
  // back still holds the password from the load before, so this also shows that loading clears it.
  LoadDBConnectionSettings(back);
  EXPECT_EQ(back.Password, "");

  // A password an older version stored in the registry moves out of it.
  TRegIniFile ini("Software\\TavexSoft\\TavexPower\\Settings");
  // Imitates the old layout. The password file was removed above, so the registry's value is the
  // one that gets used.
  ini.WriteString("DB", "SavePassword", "1");
  ini.WriteString("DB", "Password", "old");
  ini.WriteString("DB", "AutoConnect", "letters");  // unreadable: the default
  LoadDBConnectionSettings(back);
  EXPECT_EQ(back.Password, "old");
  // It was true after the previous load; the unreadable text gives the default and does not leave
  // the old value standing.
  EXPECT_FALSE(back.AutoConnect);
  EXPECT_TRUE(QFile::exists(SavedPasswordFileName()));
  // The move goes through SaveDBConnectionSettings, which deletes the registry value and writes
  // the file.
  EXPECT_FALSE(ini.ValueExists("DB", "Password"));

  EXPECT_FALSE(savedFile().contains("old"));

  // A file an older version wrote in clear, open to others, is read once
  // and rewritten encrypted for its owner only.
  {
    QFile f(SavedPasswordFileName());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Has no "TXS1:" at its start, so it is read as the password itself.
    f.write("ясный пароль");
    f.close();
    // Rights for group and others are added on purpose: the rewrite has to narrow them, not just
    // change the text.
    ASSERT_TRUE(f.setPermissions(f.permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther));
  }
  LoadDBConnectionSettings(back);
  EXPECT_EQ(back.Password, "ясный пароль");
  EXPECT_TRUE(savedFile().startsWith("TXS1:"));
  EXPECT_FALSE(savedFile().contains("ясный"));
  EXPECT_EQ(QFile::permissions(SavedPasswordFileName()) & 0x0077, 0);
  // The second load takes the other path, unscrambling what the first one wrote.
  LoadDBConnectionSettings(back);
  EXPECT_EQ(back.Password, "ясный пароль");
  // One that another key made, or that was changed, gives no password.
  {
    QFile f(SavedPasswordFileName());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("TXS1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
  }
  // The registry no longer has a "Password" value either, so there is nothing to fall back on and
  // the password stays empty.
  LoadDBConnectionSettings(back);
  EXPECT_EQ(back.Password, "");

  TADOConnection c;
  c.SetLoginPrompt(true);
  SaveAskForLogin(c);
  // Reset between saving and loading, so a true afterwards can come only from the registry.
  c.SetLoginPrompt(false);
  LoadAskForLogin(c);
  EXPECT_TRUE(c.LoginPrompt());
}

// A saved password belongs to its connection: the user's own settings keep
// the one file an older version kept (read as theirs), another connection
// (a project's: other server, port, database or user) its own, and neither
// is given to the other.
TEST_F(ConnectionSettingsDbTest, ASavedPasswordIsGivenOnlyToTheConnectionItWasSavedFor) {
  TDBConnectionSettings own;
  own.Provider = "PostgreSQL.1";
  own.ServerName = "db.example:5432";
  own.DBName = "tavex";
  own.UserName = "power";
  own.Password = "own-secret";
  own.SavePassword = true;
  SaveDBConnectionSettings(own);
  // The registry now names this connection, so its file is the fixed one and not a hashed one.
  EXPECT_EQ(SavedPasswordFileName(own), SavedPasswordFileName());
  QString password;
  ASSERT_TRUE(ReadSavedPassword(own, password));
  EXPECT_EQ(password, "own-secret");
  // The same server written otherwise is the same connection.
  TDBConnectionSettings same = own;
  // Both spellings are reduced to "db.example:5432": the case is lowered and the missing port
  // filled in.
  same.ServerName = "DB.example";
  // The password is not part of the key, so looking it up works without one.
  same.Password.clear();
  ASSERT_TRUE(ReadSavedPassword(same, password));
  EXPECT_EQ(password, "own-secret");

  // Five connections that each differ from the user's own in one respect: host, port, database,
  // user, or a socket in place of the host.
  const auto others = [&] {
    QList<TDBConnectionSettings> list;
    for (int i = 0; i < 5; ++i) {
      TDBConnectionSettings o = own;
      o.Password.clear();
      if (i == 0) o.ServerName = "127.0.0.1:5432";
      if (i == 1) o.ServerName = "db.example:5433";
      if (i == 2) o.DBName = "other";
      if (i == 3) o.UserName = "postgres";
      if (i == 4) o.ServerName = "/tmp:5432";
      list << o;
    }
    return list;
  }();
  for (const TDBConnectionSettings& o : others) {
    SCOPED_TRACE((o.ServerName + " " + o.DBName + " " + o.UserName).toStdString());
    password = "untouched";
    EXPECT_FALSE(ReadSavedPassword(o, password));
    // The name is already different before a password is stored for that connection.
    EXPECT_NE(SavedPasswordFileName(o), SavedPasswordFileName());
  }
  // A project's password is kept in the same private form, beside the
  // user's, and removing it leaves the user's.
  TDBConnectionSettings project = others[0];
  project.Password = "project-secret";
  project.SavePassword = true;
  // StoreSavedPassword alone, without SaveDBConnectionSettings: saving the settings would make the
  // project's connection the user's own in the registry.
  StoreSavedPassword(project);
  QFile file(SavedPasswordFileName(project));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("TXS1:"));
  file.close();
  EXPECT_EQ(QFile::permissions(file.fileName()) & 0x0077, 0);
  ASSERT_TRUE(ReadSavedPassword(project, password));
  EXPECT_EQ(password, "project-secret");
  ASSERT_TRUE(ReadSavedPassword(password));
  EXPECT_EQ(password, "own-secret");
  // Starts at 1, since entry 0 is the project whose password was just stored.
  for (int i = 1; i < others.size(); ++i) EXPECT_FALSE(ReadSavedPassword(others[i], password));
  project.SavePassword = false;
  // Removes the hashed file and leaves the fixed one, as the next lines check.
  StoreSavedPassword(project);
  EXPECT_FALSE(file.exists());
  ASSERT_TRUE(ReadSavedPassword(own, password));
  EXPECT_EQ(password, "own-secret");

  // What differs from the user's own settings is named; the same is not.
  EXPECT_EQ(ForeignServerText(same), QString());
  TDBConnectionSettings weak = own;
  // The mode is part of the server's identity, so the same host, port and user are still reported
  // as foreign.
  weak.SslMode = "disable";
  EXPECT_TRUE(ForeignServerText(weak).contains("disable"));
  TDBConnectionSettings rooted = own;
  rooted.SslMode = "verify-full";  // what the user's own settings are opened with
  EXPECT_EQ(ForeignServerText(rooted), QString());
  // The certificate alone makes the difference here; server, user and mode are as before.
  rooted.SslRootCert = "/tmp/their.crt";
  EXPECT_TRUE(ForeignServerText(rooted).contains("/tmp/their.crt"));
  // The entry with the socket folder: its text names the folder, the user and the fact that it is
  // a socket.
  const QString text = ForeignServerText(others[4]);
  EXPECT_TRUE(text.contains("/tmp:5432")) << text.toStdString();
  EXPECT_TRUE(text.contains("power")) << text.toStdString();
  EXPECT_TRUE(text.contains("сокет")) << text.toStdString();
}

// TLS from the settings, over the loopback with a certificate made here:
// they reach the connection (registry and string), require refuses a server
// without TLS, verify-full refuses a certificate of another root and takes
// the right one, and a link that was encrypted and comes back in clear says
// so. The test cluster is started once with TLS and once without, and then
// as it was.
TEST_F(ConnectionSettingsDbTest, TlsIsRequiredAndVerifiedAndAFallToClearTextIsTold) {
  const auto& pg = testing::Postgres();
  QTemporaryDir dir;
  // Makes a self-signed certificate that serves as its own root. Both certificates are issued for
  // localhost, so when "other" is refused it is because of the root and not the name.
  const auto makeRoot = [&](const QString& name) {
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=localhost",
                              "-addext", "subjectAltName=DNS:localhost", "-keyout", dir.filePath(name + ".key"),
                              "-out", dir.filePath(name + ".crt")});
    EXPECT_TRUE(openssl.waitForFinished(60000) && openssl.exitCode() == 0) << openssl.readAll().toStdString();
  };
  makeRoot("server");
  makeRoot("other");
  // The server reads its key as its own account (postgres, under root).
  const QString keyFolder = pg.Folder + "/tls";
  QDir().mkpath(keyFolder);
  // The owner of the cluster's folder is the account the server runs under, and the key files are
  // given to it below.
  struct stat folder {};
  ASSERT_EQ(::stat(QFile::encodeName(pg.Folder).constData(), &folder), 0);
  for (const char* name : {"server.crt", "server.key"}) {
    const QString to = keyFolder + "/" + name;
    // QFile::copy does not overwrite, so a file left by an earlier run would make it fail.
    QFile::remove(to);
    ASSERT_TRUE(QFile::copy(dir.filePath(name), to));
    // PostgreSQL refuses to start with a private key that its group or others may open.
    ASSERT_EQ(::chmod(QFile::encodeName(to).constData(), 0600), 0);
    ASSERT_EQ(::chown(QFile::encodeName(to).constData(), folder.st_uid, folder.st_gid), 0);
  }
  ASSERT_EQ(::chown(QFile::encodeName(keyFolder).constData(), folder.st_uid, folder.st_gid), 0);
  {
    // Over TCP the server asks for a password, unlike the socket used by the other tests, so the
    // role needs one.
    QSqlQuery q(testing::AdminDatabase());
    ASSERT_TRUE(q.exec("ALTER ROLE " + pg.User + " PASSWORD 'tls-probe'")) << q.lastError().text().toStdString();
  }
  // Both loopback addresses are listed, because localhost may resolve to either.
  const QString hba = "host all " + pg.User + " 127.0.0.1/32 scram-sha-256\nhost all " + pg.User + " ::1/128 scram-sha-256";
  // The TLS switch is a start option of the server here, so changing it means stopping and
  // restarting the cluster.
  const auto start = [&](bool ssl) {
    testing::StopPostgres();
    testing::RestartPostgres("-c listen_addresses=localhost -c ssl=" + QString(ssl ? "on" : "off") + " -c ssl_cert_file=" +
                                 keyFolder + "/server.crt -c ssl_key_file=" + keyFolder + "/server.key",
                             hba);
  };
  // A failed ASSERT leaves the test at once. The destructor still restarts the cluster with its
  // usual options and takes the role's password away, so later tests find it as before.
  struct TRestore {
    QString User;
    ~TRestore() {
      testing::StopPostgres();
      testing::RestartPostgres();
      QSqlQuery q(testing::AdminDatabase());
      q.exec("ALTER ROLE " + User + " PASSWORD NULL");
    }
  } restore{pg.User};
  start(true);

  TDBConnectionSettings s = Settings();
  // verify-full compares this name with the certificate's, so it has to be localhost and not an
  // address.
  s.ServerName = "localhost:" + QString::number(pg.Port);
  s.Password = "tls-probe";
  s.SslMode = "verify-full";
  s.SslRootCert = dir.filePath("server.crt");
  // The registry keeps them, and the string carries them.
  SaveDBConnectionSettings(s);
  TDBConnectionSettings back;
  LoadDBConnectionSettings(back);
  EXPECT_EQ(back.SslMode, "verify-full");
  EXPECT_EQ(back.SslRootCert, s.SslRootCert);
  // Gives an empty text for success and the error message otherwise; "refused" stands in for an
  // empty message, so a failure cannot pass for success. The prompt is off, so no dialog waits for
  // an answer.
  const auto open = [](const TDBConnectionSettings& settings, TADOConnection& c) {
    c.SetLoginPrompt(false);
    c.SetConnectionString(DBConnectionString(settings));
    try {
      c.Open();
      return QString();
    } catch (const EADOException& e) {
      return e.Message().isEmpty() ? QString("refused") : e.Message();
    }
  };
  {
    TADOConnection c;
    EXPECT_EQ(open(s, c), QString());
    EXPECT_TRUE(c.TlsInUse());
  }
  {
    TDBConnectionSettings wrong = s;
    // The server's certificate does not lead to this root, so the opening must fail under
    // verify-full.
    wrong.SslRootCert = dir.filePath("other.crt");
    TADOConnection c;
    EXPECT_NE(open(wrong, c), QString()) << "a certificate of another root was taken";
    EXPECT_FALSE(c.Connected());
    // A mode that does not exist is refused with its own message instead of being replaced by a
    // weaker one.
    wrong.SslMode = "verify-everything";
    EXPECT_TRUE(open(wrong, c).contains("Неизвестный режим шифрования"));
  }
  // Without a mode the link is opened as verify-full: with no root
  // certificate to be had the user is told where to give one.
  {
    TDBConnectionSettings none = s;
    none.SslMode.clear();
    none.SslRootCert.clear();
    const QByteArray oldRoot = qgetenv("PGSSLROOTCERT");
    // Points at a file that does not exist, so a root certificate set in the environment of the
    // test run cannot help the connection.
    qputenv("PGSSLROOTCERT", QFile::encodeName(dir.filePath("missing-root.crt")));
    TADOConnection c;
    const QString error = open(none, c);
    // Put back before the checks, and removed altogether if it was not set.
    if (oldRoot.isEmpty()) qunsetenv("PGSSLROOTCERT");
    else qputenv("PGSSLROOTCERT", oldRoot);
    EXPECT_TRUE(error.contains("Корневой сертификат")) << error.toStdString();
    EXPECT_FALSE(c.Connected());
  }
  // prefer: encrypted while the server offers it.
  TDBConnectionSettings prefer = s;
  prefer.SslMode = "prefer";
  prefer.SslRootCert.clear();
  // The main connection, as the program holds it: its module tells the user.
  TDBWorkModule module;
  TADOConnection& kept = *module.ADOConnection();
  dbtest::TLogCapture log;
  ASSERT_EQ(open(prefer, kept), QString());
  EXPECT_TRUE(kept.TlsInUse());
  EXPECT_FALSE(kept.FellToClearText());
  // The log has to be flushed before its text is examined; the same is done before the check at
  // the end.
  FlushLog();
  EXPECT_FALSE(log.Text().contains(ClearTextLinkText()));

  // The same server now runs without TLS, which is what separates require from prefer in the steps
  // below.
  start(false);
  {
    TDBConnectionSettings require = s;
    require.SslMode = "require";
    require.SslRootCert.clear();
    TADOConnection c;
    EXPECT_NE(open(require, c), QString()) << "connected in clear under require";
    EXPECT_FALSE(c.Connected());
  }
  // The same connection object is used again on purpose: it was encrypted before the restart, and
  // the warning depends on that. A new object would have no encrypted link to fall back from.
  kept.Close();
  ASSERT_EQ(open(prefer, kept), QString());
  EXPECT_FALSE(kept.TlsInUse());
  EXPECT_TRUE(kept.FellToClearText());
  FlushLog();
  EXPECT_TRUE(log.Text().contains(ClearTextLinkText())) << log.Text().toStdString();
  kept.Close();
}

}  // namespace
}  // namespace tavex
