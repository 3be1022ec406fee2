// The host executable as a user starts it: its command line, the plug-in it
// is told to load, and paths taken from the caller's folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "db/connection/connection_settings.h"
#include "platform/ui/qt_translations.h"
#include "testing/pg_fixture.h"
#include "testing/pg_stand_in.h"

namespace {

struct TRun {
  int ExitCode = -1;
  QString Errors;
};

class TavexgisTest : public ::testing::Test {
 protected:
  // Runs the built host in Folder (the caller's folder) on the offscreen
  // platform, with a private registry and data folder.
  TRun Run(const QStringList& args, const QString& folder = QString()) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TAVEX_REGISTRY_ROOT"), FDir.filePath(QStringLiteral("registry")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), FDir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), FDir.filePath(QStringLiteral("config")));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder.isEmpty() ? FDir.path() : folder);
    p.start(QStringLiteral(TAVEX_TAVEXGIS), args);
    TRun r;
    if (!p.waitForFinished(-1)) {
      p.kill();
      p.waitForFinished();
      ADD_FAILURE() << "tavexgis did not run: " << args.join(u' ').toStdString();
      return r;
    }
    r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Errors = QString::fromUtf8(p.readAllStandardError());
    return r;
  }
  QString Write(const QString& name, const QByteArray& text) {
    const QString path = FDir.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
  }

  // The user's own database settings in the host's registry, as the set-up
  // dialog saves them: a project naming that server, role and TLS mode is
  // not asked about.
  void SaveOwnSettings(const QString& server, const QString& database, const QString& user,
                       const QString& password = QString()) {
    const QByteArray old = qgetenv("TAVEX_REGISTRY_ROOT");
    qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(FDir.filePath(QStringLiteral("registry"))));
    tavex::TDBConnectionSettings own;
    own.Provider = QStringLiteral("PostgreSQL.1");
    own.ServerName = server;
    own.DBName = database;
    own.UserName = user;
    own.Password = password;
    own.SavePassword = !password.isEmpty();
    tavex::SaveDBConnectionSettings(own);
    qputenv("TAVEX_REGISTRY_ROOT", old);
  }

  QTemporaryDir FDir;
};

TEST_F(TavexgisTest, AWrongCommandLineShowsTheUsageAndEndsWithTwo) {
  const struct {
    QStringList Args;
    const char* Says;
  } cases[] = {
      {{"--projct", "demo.json"}, "unknown option \"--projct\""},
      {{"-plugin", "x.plg"}, "unknown option \"-plugin\""},
      {{"demo.json"}, "unexpected argument \"demo.json\""},
      {{"--project"}, "--project wants a value"},
      {{"--screenshot="}, "--screenshot wants a value"},
      {{"--quit-after", "soon"}, "--quit-after wants a number of milliseconds, not \"soon\""},
      {{"--headless=no"}, "--headless takes no value"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--screenshot", "shot.txt"}, "the picture's format follows its name's ending"},
      {{"--screenshot", "shot"}, "the picture's format follows its name's ending"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args.join(u' ').toStdString());
    const TRun r = Run(c.Args);
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_TRUE(r.Errors.contains(QString::fromUtf8(c.Says))) << r.Errors.toStdString();
    EXPECT_TRUE(r.Errors.contains(QStringLiteral("usage: tavexgis"))) << r.Errors.toStdString();
    // Nothing started.
    EXPECT_FALSE(r.Errors.contains(QStringLiteral("started on the"))) << r.Errors.toStdString();
  }
}

TEST_F(TavexgisTest, HelpGoesToStandardOutputAndEndsWithZero) {
  QProcess p;
  p.start(QStringLiteral(TAVEX_TAVEXGIS), {QStringLiteral("--help")});
  ASSERT_TRUE(p.waitForFinished(-1));
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_TRUE(p.readAllStandardOutput().contains("usage: tavexgis"));
}

// scripts/run --help answers at once: nothing is built, installed or
// started, and it lists every option the host takes.
TEST_F(TavexgisTest, TheRunScriptsHelpNeedsNoBuild) {
  const QString root = QFileInfo(QStringLiteral(TAVEX_DEMO_PROJECT)).absoluteDir().filePath(QStringLiteral("../.."));
  const QString buildDir = FDir.filePath(QStringLiteral("build-run"));
  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TAVEX_RUN_BUILD_DIR"), buildDir);
  env.insert(QStringLiteral("TAVEX_LOCAL_DB_DIR"), FDir.filePath(QStringLiteral("pg")));
  run.setProcessEnvironment(env);
  run.start(QStringLiteral("bash"), {QDir(root).filePath(QStringLiteral("scripts/run")), QStringLiteral("--help")});
  // A liveness guard only; that nothing was built or started is checked on
  // the folders below.
  ASSERT_TRUE(run.waitForFinished(-1));
  EXPECT_EQ(run.exitCode(), 0);
  const QString help = QString::fromUtf8(run.readAllStandardOutput());
  EXPECT_FALSE(QFileInfo::exists(buildDir));
  EXPECT_FALSE(QFileInfo::exists(FDir.filePath(QStringLiteral("pg"))));

  QProcess host;
  host.start(QStringLiteral(TAVEX_TAVEXGIS), {QStringLiteral("--help")});
  ASSERT_TRUE(host.waitForFinished(-1));
  const QString options = QString::fromUtf8(host.readAllStandardOutput());
  QRegularExpression option(QStringLiteral("^  (--[a-z-]+)"), QRegularExpression::MultilineOption);
  int count = 0;
  for (auto it = option.globalMatch(options); it.hasNext(); ++count) {
    const QString name = it.next().captured(1);
    EXPECT_TRUE(help.contains(name)) << name.toStdString() << "\n" << help.toStdString();
  }
  EXPECT_GE(count, 6);
}

// scripts/run's copy of the demo project (scripts/demo-project): made once
// with the database filled in; a copy nobody changed follows other database
// settings (or a newer shipped project); one the user saved edits into is
// kept byte for byte, and only a change it does not get is told.
TEST_F(TavexgisTest, TheRunScriptsDemoProjectIsMadeOnceAndKeepsTheUsersEdits) {
  const QString root = QFileInfo(QStringLiteral(TAVEX_DEMO_PROJECT)).absoluteDir().filePath(QStringLiteral("../.."));
  const QString target = FDir.filePath(QStringLiteral("var/demo/demo.json"));
  auto make = [&](const QString& port, QString* told = nullptr) {
    QProcess script;
    script.start(QStringLiteral("bash"), {QDir(root).filePath(QStringLiteral("scripts/demo-project")), target,
                                         QStringLiteral("/srv/pg"), port, QStringLiteral("tavex")});
    EXPECT_TRUE(script.waitForFinished(-1));
    EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    if (told) *told = QString::fromUtf8(script.readAllStandardError());
  };
  auto read = [&] {
    QFile f(target);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  make(QStringLiteral("5432"));
  const QByteArray made = read();
  EXPECT_TRUE(made.contains("/srv/pg:5432"));
  EXPECT_FALSE(made.contains("@REPO@"));
  // Readable by its owner only, as the host writes project files.
  EXPECT_EQ(QFileInfo(target).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

  make(QStringLiteral("5433"));
  EXPECT_TRUE(read().contains("/srv/pg:5433")) << "an untouched copy follows the settings";

  // The user's edits, saved by the host.
  QByteArray edited = read();
  edited.replace("\"caption\": ", "\"caption\":  ");
  {
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(edited);
  }
  QString told;
  make(QStringLiteral("5433"), &told);
  EXPECT_EQ(read(), edited);
  EXPECT_TRUE(told.isEmpty()) << told.toStdString();
  make(QStringLiteral("5434"), &told);
  EXPECT_EQ(read(), edited);
  EXPECT_TRUE(told.contains(QStringLiteral("is kept"))) << told.toStdString();

  // Removed, it is made afresh.
  ASSERT_TRUE(QFile::remove(target));
  make(QStringLiteral("5434"));
  EXPECT_TRUE(read().contains("/srv/pg:5434"));
}

TEST_F(TavexgisTest, APluginThatIsNamedButCannotBeUsedEndsWithOne) {
  const QString broken = Write(QStringLiteral("Broken.plg"), "not a shared object");
  const struct {
    QString Plugin;
    const char* Says;
  } cases[] = {
      {FDir.filePath(QStringLiteral("Missing.plg")), "is missing"},
      {broken, "cannot load plug-in module"},
      {QStringLiteral(TAVEX_FAKE_PLUGIN_PARTIAL), "lacks the entry points"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Plugin.toStdString());
    const TRun r = Run({QStringLiteral("--plugin"), c.Plugin, QStringLiteral("--headless"),
                        QStringLiteral("--quit-after"), QStringLiteral("0")});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Errors.contains(QString::fromUtf8(c.Says))) << r.Errors.toStdString();
    EXPECT_TRUE(r.Errors.contains(QStringLiteral("the plug-in named by --plugin cannot be loaded; stopping")))
        << r.Errors.toStdString();
    EXPECT_FALSE(r.Errors.contains(QStringLiteral("running without the plug-in"))) << r.Errors.toStdString();
  }
}

// A project that cannot be opened stops the host at once, before the
// plug-in starts and without waiting for a quit: no screenshot, no save.
TEST_F(TavexgisTest, AProjectThatCannotBeOpenedEndsWithOneBeforeAnythingElse) {
  const QString bad = Write(QStringLiteral("bad.json"), R"({"format": "TavexGIS project", "version": 1, "items": "x"})");
  for (const QString& project : {FDir.filePath(QStringLiteral("missing.json")), bad}) {
    SCOPED_TRACE(project.toStdString());
    // No --quit-after and no --headless: a host that waited would never end
    // and Run would fail, so ending at all shows it did not wait.
    const TRun r = Run({QStringLiteral("--plugin"), QStringLiteral(TAVEX_FAKE_PLUGIN_FULL), QStringLiteral("--project"),
                        project, QStringLiteral("--screenshot"), QStringLiteral("shot.png"),
                        QStringLiteral("--save-project"), QStringLiteral("saved.json")});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Errors.contains(QStringLiteral("the project named by --project cannot be opened; stopping")))
        << r.Errors.toStdString();
    EXPECT_TRUE(r.Errors.contains(project)) << r.Errors.toStdString();
    EXPECT_FALSE(r.Errors.contains(QStringLiteral(" loaded"))) << r.Errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(FDir.filePath(QStringLiteral("shot.png"))));
    EXPECT_FALSE(QFileInfo::exists(FDir.filePath(QStringLiteral("saved.json"))));
  }
}

// The picture is written in the format its name says; a failure names the
// reason, ends with 1 and leaves no file. A device stays a device, both as
// the screenshot's and as the saved project's target.
TEST_F(TavexgisTest, ScreenshotsFollowTheirNameAndFailuresSayWhy) {
  const QString project = Write(QStringLiteral("p.json"), R"({"format": "TavexGIS project", "version": 1, "caption": "P",
      "items": [{"type": "map", "caption": "M", "open": true}]})");
  auto shoot = [&](const QString& shot, const QStringList& more = {}) {
    return Run(QStringList{QStringLiteral("--project"), project, QStringLiteral("--screenshot"), shot} + more);
  };
  TRun r = shoot(QStringLiteral("shot.jpg"));
  EXPECT_EQ(r.ExitCode, 0) << r.Errors.toStdString();
  QFile jpeg(FDir.filePath(QStringLiteral("shot.jpg")));
  ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
  EXPECT_TRUE(jpeg.read(3) == QByteArray("\xFF\xD8\xFF", 3));
  // Pillow (the Debian python's python3-pil) reads it as JPEG.
  QProcess pil;
  pil.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import sys; from PIL import Image; "
                                                                             "print(Image.open(sys.argv[1]).format)"),
                                        jpeg.fileName()});
  ASSERT_TRUE(pil.waitForFinished(-1));
  EXPECT_EQ(pil.readAllStandardOutput().trimmed(), "JPEG");

  r = shoot(QStringLiteral("missing/shot.png"));
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(r.Errors.contains(QStringLiteral("cannot write the screenshot"))) << r.Errors.toStdString();
  EXPECT_FALSE(QDir(FDir.filePath(QStringLiteral("missing"))).exists());

  QDir().mkpath(FDir.filePath(QStringLiteral("folder.png")));
  r = shoot(QStringLiteral("folder.png"));
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(r.Errors.contains(QStringLiteral("it is a folder"))) << r.Errors.toStdString();

  // A device like /dev/full, made here: its writes fail with "no space left".
  const QString device = FDir.filePath(QStringLiteral("full.png"));
  if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 7)) != 0)
    GTEST_SKIP() << "cannot make a device node to write to (mknod: " << std::strerror(errno) << "; needs root)";
  r = shoot(device, {QStringLiteral("--save-project"), device});
  EXPECT_EQ(r.ExitCode, 1);
  // The reason is Qt's, in the program's language, as tavexgis loads Qt's
  // catalogues.
  tavex::InstallQtTranslations();
  const QString noSpace = QCoreApplication::translate("QIODevice", "No space left on device");
  EXPECT_TRUE(r.Errors.contains(QStringLiteral("cannot write the screenshot %1: %2").arg(device, noSpace)))
      << r.Errors.toStdString();
  EXPECT_TRUE(r.Errors.contains(QStringLiteral("%1: не удалось записать файл проекта: это не обычный файл").arg(device)))
      << r.Errors.toStdString();
  EXPECT_FALSE(r.Errors.contains(QStringLiteral("project saved"))) << r.Errors.toStdString();
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(device).constData(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// Qt's offscreen platform says for each window that it cannot size it by
// hints; a headless run does not pass that on.
TEST_F(TavexgisTest, TheOffscreenPlatformsSizeHintNoiseIsFilteredOut) {
  const QString project = Write(QStringLiteral("p.json"), R"({"format": "TavexGIS project", "version": 1, "caption": "P",
      "items": [{"type": "map", "caption": "M", "open": true}]})");
  const TRun r = Run({QStringLiteral("--plugin"), QStringLiteral(TAVEX_FAKE_PLUGIN_FULL), QStringLiteral("--project"),
                      project, QStringLiteral("--quit-after"), QStringLiteral("300")});
  EXPECT_EQ(r.ExitCode, 0) << r.Errors.toStdString();
  EXPECT_FALSE(r.Errors.contains(QStringLiteral("propagateSizeHints"))) << r.Errors.toStdString();
}

TEST_F(TavexgisTest, RelativePathsAreTakenFromTheCallersFolder) {
  // The caller stands in "work"; every path is given relative to it.
  QDir().mkpath(FDir.filePath(QStringLiteral("work/out")));
  QDir().mkpath(FDir.filePath(QStringLiteral("work/plugins")));
  ASSERT_TRUE(QFile::copy(QStringLiteral(TAVEX_FAKE_PLUGIN_FULL), FDir.filePath(QStringLiteral("work/plugins/Fake.plg"))));
  Write(QStringLiteral("work/projects/p.json"),
        R"({"format": "TavexGIS project", "version": 1, "caption": "P",
            "items": [{"type": "map", "caption": "M", "open": true}]})");

  const TRun r = Run({QStringLiteral("--plugin"), QStringLiteral("plugins/Fake.plg"), QStringLiteral("--project"),
                      QStringLiteral("projects/p.json"), QStringLiteral("--screenshot=out/shot.png"),
                      QStringLiteral("--quit-after"), QStringLiteral("200")},
                     FDir.filePath(QStringLiteral("work")));
  EXPECT_EQ(r.ExitCode, 0) << r.Errors.toStdString();
  // Logged as absolute paths, so the plug-in changing the current folder later changes nothing.
  EXPECT_TRUE(r.Errors.contains(QStringLiteral("/work/plugins/Fake.plg loaded"))) << r.Errors.toStdString();
  EXPECT_TRUE(r.Errors.contains(QStringLiteral("/work/projects/p.json opened"))) << r.Errors.toStdString();
  EXPECT_TRUE(QFileInfo::exists(FDir.filePath(QStringLiteral("work/out/shot.png")))) << r.Errors.toStdString();
  EXPECT_FALSE(QFileInfo::exists(FDir.filePath(QStringLiteral("out/shot.png"))));
}

// The demo project against a database of the test server, with a password
// the project must not keep: the plug-in equips the map, connects, and the
// saved project has its toolbars and no password.
TEST_F(TavexgisTest, TheDemoProjectShowsThePluginsToolbarsAndKeepsNoPassword) {
  QSqlDatabase db = tavex::testing::Database();
  const auto& server = tavex::testing::Postgres();
  QFile demo(QStringLiteral(TAVEX_DEMO_PROJECT));
  ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
  QString text = QString::fromUtf8(demo.readAll());
  text.replace(QStringLiteral("@REPO@/var/pg:5432"), QStringLiteral("%1:%2").arg(server.SocketDir).arg(server.Port));
  text.replace(QStringLiteral("\"value\": \"tavex\""), QStringLiteral("\"value\": \"%1\"").arg(tavex::testing::SuiteDatabaseName()));
  // The project's own role, which the test cluster has as a user's does.
  EXPECT_TRUE(text.contains(QStringLiteral("\"value\": \"%1\"").arg(server.User)));
  text.replace(QStringLiteral("{\"name\": \"OVPower_SavePassword\", \"value\": false}"),
               QStringLiteral("{\"name\": \"OVPower_SavePassword\", \"value\": true},\n"
                              "    {\"name\": \"OVPower_Password\", \"value\": \"pw-kept-out\"}"));
  ASSERT_TRUE(text.contains(QStringLiteral("pw-kept-out")));
  SaveOwnSettings(QStringLiteral("%1:%2").arg(server.SocketDir).arg(server.Port), tavex::testing::SuiteDatabaseName(),
                  server.User);
  const QString project = Write(QStringLiteral("demo.json"), text.toUtf8());
  const QString shot = FDir.filePath(QStringLiteral("shot.png"));
  const QString saved = FDir.filePath(QStringLiteral("saved.json"));

  const TRun r = Run({QStringLiteral("--plugin"), QStringLiteral(TAVEX_POWER_PLG), QStringLiteral("--project"), project,
                      QStringLiteral("--screenshot"), shot, QStringLiteral("--save-project"), saved,
                      QStringLiteral("--quit-after"), QStringLiteral("2500")});
  EXPECT_EQ(r.ExitCode, 0) << r.Errors.toStdString();
  // The database as a user reads it: no backslashes around a Unix path.
  const QString status = QStringLiteral("status: База: %3 на %1:%2, подключена")
                             .arg(server.SocketDir)
                             .arg(server.Port)
                             .arg(tavex::testing::SuiteDatabaseName());
  EXPECT_TRUE(r.Errors.contains(status)) << r.Errors.toStdString();
  QImage image(shot);
  EXPECT_FALSE(image.isNull());

  QFile file(saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << r.Errors.toStdString();
  const QByteArray json = file.readAll();
  EXPECT_FALSE(json.contains("pw-kept-out"));
  EXPECT_FALSE(json.contains("Password="));
  const QJsonObject map = QJsonDocument::fromJson(json).object().value("items").toArray().at(0).toObject();
  QMap<QString, int> buttons;
  for (const QJsonValue& t : map.value("toolbars").toArray())
    buttons[t.toObject().value("caption").toString()] = t.toObject().value("buttons").toArray().size();
  EXPECT_EQ(buttons.value(QStringLiteral("Orvista/Power")), 24);
  EXPECT_EQ(buttons.value(QStringLiteral("Power Режимы")), 10);
  EXPECT_TRUE(buttons.contains(QStringLiteral("Режимы работы")));
  bool version = false;
  for (const QJsonValue& p : map.value("properties").toArray())
    if (p.toObject().value("name").toString() == QStringLiteral("PowerToolbarsVersion"))
      version = p.toObject().value("value").toInt() == 4;
  EXPECT_TRUE(version);

  // The plug-in's log: the seven modes were made on opening.
  QFile log(FDir.filePath(QStringLiteral("data/TavexSoft/Logs/OrvistaPower_execution.log")));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString lines = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(lines.contains(QStringLiteral("Создаём режимы")));
  EXPECT_FALSE(lines.contains(QStringLiteral("pw-kept-out")));
}

// A database that is not there and a map property that cannot be read: the
// map still gets the plug-in's toolbars with the default for the bad value,
// and the status line and the log say what went wrong and why.
TEST_F(TavexgisTest, AMissingServerAndABadMapPropertyAreToldNotHidden) {
  QFile demo(QStringLiteral(TAVEX_DEMO_PROJECT));
  ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
  QString text = QString::fromUtf8(demo.readAll());
  const QString missing = FDir.filePath(QStringLiteral("no-server"));
  text.replace(QStringLiteral("@REPO@/var/pg:5432"), missing + QStringLiteral(":5432"));
  text.replace(QRegularExpression(QStringLiteral("\\{\"name\": \"OVPower_MapOperativeMode\", \"value\": [0-9]+\\}")),
               QStringLiteral("{\"name\": \"OVPower_MapOperativeMode\", \"value\": \"abc\"}"));
  ASSERT_TRUE(text.contains(QStringLiteral("\"abc\"")));
  SaveOwnSettings(missing + QStringLiteral(":5432"), QStringLiteral("tavex"), QStringLiteral("tavex_owner"));
  const QString project = Write(QStringLiteral("demo.json"), text.toUtf8());
  const QString saved = FDir.filePath(QStringLiteral("saved.json"));
  const TRun r = Run({QStringLiteral("--plugin"), QStringLiteral(TAVEX_POWER_PLG), QStringLiteral("--project"), project,
                      QStringLiteral("--save-project"), saved, QStringLiteral("--quit-after"), QStringLiteral("2500")});
  EXPECT_EQ(r.ExitCode, 0) << r.Errors.toStdString();
  EXPECT_TRUE(r.Errors.contains(QStringLiteral("status: База: tavex на %1:5432, нет связи").arg(missing)))
      << r.Errors.toStdString();

  QFile file(saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << r.Errors.toStdString();
  const QJsonObject map = QJsonDocument::fromJson(file.readAll()).object().value("items").toArray().at(0).toObject();
  QStringList toolbars;
  for (const QJsonValue& t : map.value("toolbars").toArray()) toolbars << t.toObject().value("caption").toString();
  EXPECT_TRUE(toolbars.contains(QStringLiteral("Orvista/Power"))) << toolbars.join(u',').toStdString();

  QFile log(FDir.filePath(QStringLiteral("data/TavexSoft/Logs/OrvistaPower_execution.log")));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString lines = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(lines.contains(QStringLiteral("неверные значения свойств OVPower_MapOperativeMode"))) << lines.toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("Нет подключения к базе данных: сервер базы данных не запущен")))
      << lines.toStdString();
}

// Someone else's project naming a server of its own, over TCP (where it
// also turns TLS off) or in a socket folder, opened headless with nothing
// clicked: the question goes unanswered, which is no, and nothing reaches
// either server, least of all the password the user saved for their own.
TEST_F(TavexgisTest, AProjectsServerGetsNothingWhileTheUserHasNotAgreed) {
  tavex::testing::TPgStandIn tcp;
  const QString folder = FDir.filePath(QStringLiteral("sockets"));
  ASSERT_TRUE(QDir().mkpath(folder));
  tavex::testing::TPgStandIn inFolder(QFile::encodeName(folder + QStringLiteral("/.s.PGSQL.5432")));
  SaveOwnSettings(QStringLiteral("db.example:5432"), QStringLiteral("tavex"), QStringLiteral("tavex_owner"),
                  QStringLiteral("own-secret"));
  QFile demo(QStringLiteral(TAVEX_DEMO_PROJECT));
  ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
  const QString shipped = QString::fromUtf8(demo.readAll());
  const struct {
    QString Server, Mode;
  } cases[] = {{QStringLiteral("127.0.0.1:%1").arg(tcp.Port()), QStringLiteral("disable")},
               {folder + QStringLiteral(":5432"), QString()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Server.toStdString());
    QString text = shipped;
    text.replace(QStringLiteral("@REPO@/var/pg:5432"), c.Server);
    text.replace(QStringLiteral("{\"name\": \"OVPower_SavePassword\", \"value\": false}"),
                 QStringLiteral("{\"name\": \"OVPower_SavePassword\", \"value\": true},\n"
                                "    {\"name\": \"OVPower_SSLMode\", \"value\": \"%1\"}")
                     .arg(c.Mode));
    ASSERT_TRUE(text.contains(QStringLiteral("OVPower_SSLMode")));
    const QString project = Write(QStringLiteral("theirs.json"), text.toUtf8());
    QFile::remove(FDir.filePath(QStringLiteral("data/TavexSoft/Logs/OrvistaPower_execution.log")));
    const TRun r = Run({QStringLiteral("--plugin"), QStringLiteral(TAVEX_POWER_PLG), QStringLiteral("--project"), project,
                        QStringLiteral("--headless"), QStringLiteral("--quit-after"), QStringLiteral("2500")});
    EXPECT_EQ(r.ExitCode, 0) << r.Errors.toStdString();
    QFile log(FDir.filePath(QStringLiteral("data/TavexSoft/Logs/OrvistaPower_execution.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(lines.contains(QStringLiteral("ждёт согласия пользователя"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("пользователь не разрешил подключение"))) << lines.toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("own-secret")));
    // No lost link is told before (or instead of) the question.
    EXPECT_FALSE(lines.contains(QStringLiteral("Нет подключения к базе данных"))) << lines.toStdString();
  }
  EXPECT_EQ(tcp.Connections(), 0);
  EXPECT_EQ(inFolder.Connections(), 0);
}

}  // namespace
