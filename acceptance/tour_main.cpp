// The acceptance tour's program: tavexgis's own run with the plug-in and the
// demo project on the tour's database, on the offscreen platform; once the
// project is open, the tour's steps (GoogleTest, in their order) run inside
// the host's event loop, and then the host is closed as a user closes it.
// What the host leaves behind (its exit status, the saved project, the
// plug-in's log, processes) is checked after it ended.
//
//   acceptance_tests --plugin TavexPower.plg --demo-project demo.json
//                    --database DIR:PORT/NAME --out FOLDER --fdst-server PROGRAM
//                    [--platform xcb] [--office user]
//
// --platform xcb runs on the X server of $DISPLAY (scripts/tour-x11 starts
// one) in place of the offscreen platform; --office user leaves the office
// to the connector as a user's run has it (its own pipe, its profile in the
// cache folder, started visible where there is a display) in place of the
// tour's private pipe and profile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QAbstractButton>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <csignal>
#include <unistd.h>

#include "acceptance/tour.h"
#include "testing/leak_check.h"
#include "host/model/application.h"
#include "host/model/project_file.h"
#include "host/tavexgis/tavexgis.h"
#include "platform/registry/registry.h"
#include "platform/spreadsheet/calc_office.h"
#include "host/window/main_window.h"

using namespace tavex;

namespace {

int Fail(const QString& what) {
  std::fprintf(stderr, "tour: %s\n", qUtf8Printable(what));
  return 1;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Processes whose parent is this one: the host must leave none running.
QStringList Children() {
  QStringList found;
  const QString self = QString::number(::getpid());
  QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    const QString dir = it.next();
    const QByteArray stat = ReadAll(dir + QStringLiteral("/stat"));
    // pid (comm) state ppid ...: the command may hold spaces and brackets.
    const int close = stat.lastIndexOf(')');
    if (close < 0) continue;
    const QList<QByteArray> rest = stat.mid(close + 2).split(' ');
    if (rest.size() > 1 && rest[1] == self.toLatin1() && rest[0] != "Z")
      found << QString::fromLatin1(stat.left(close + 1));
  }
  return found;
}

}  // namespace

// LibreOffice's UNO runtime, which the reports reach the office through,
// keeps its type descriptions for the process's life, and on a real display
// Qt's X11 platform keeps its D-Bus connection so: not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libuno_cppu.so\nleak:libuno_sal.so\nleak:libuno_cppuhelpergcc3.so\nleak:libbinaryurplo.so\n"
         "leak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QString plugin, demo, database, platform = QStringLiteral("offscreen"), office = QStringLiteral("private");
  tour::TTour& t = tour::Tour();
  for (int i = 1; i + 1 < argc; i += 2) {
    const QByteArray name(argv[i]);
    const QString value = QString::fromLocal8Bit(argv[i + 1]);
    if (name == "--plugin") plugin = t.Plugin = value;
    else if (name == "--demo-project") demo = value;
    else if (name == "--database") database = value;
    else if (name == "--out") t.Out = value;
    else if (name == "--fdst-server") t.FdstServer = value;
    else if (name == "--create-database") t.CreateDatabase = value;
    else if (name == "--platform") platform = value;
    else if (name == "--office") office = value;
    else return Fail(QStringLiteral("unknown option %1").arg(QString::fromLocal8Bit(name)));
  }
  const QRegularExpressionMatch db = QRegularExpression(QStringLiteral("^(.+):(\\d+)/(\\w+)$")).match(database);
  if (plugin.isEmpty() || demo.isEmpty() || !db.hasMatch() || t.Out.isEmpty())
    return Fail(QStringLiteral("usage: acceptance_tests --plugin PLG --demo-project JSON --database DIR:PORT/NAME "
                               "--out FOLDER [--fdst-server PROGRAM] [--platform offscreen|xcb] [--office private|user]"));
  if (platform != QStringLiteral("offscreen") && platform != QStringLiteral("xcb"))
    return Fail(QStringLiteral("--platform is offscreen or xcb, not ") + platform);
  if (office != QStringLiteral("private") && office != QStringLiteral("user"))
    return Fail(QStringLiteral("--office is private or user, not ") + office);
  t.RealDisplay = platform == QStringLiteral("xcb");
  if (t.RealDisplay && qEnvironmentVariableIsEmpty("DISPLAY"))
    return Fail(QStringLiteral("--platform xcb needs an X server in DISPLAY (scripts/tour-x11 starts one)"));
  t.DatabaseDir = db.captured(1);
  // The tour's own checks and copies are the administrator's: the cluster's
  // superuser takes the password scripts/pg-cluster keeps beside its socket.
  if (qEnvironmentVariableIsEmpty("PGPASSFILE"))
    qputenv("PGPASSFILE", QFile::encodeName(t.DatabaseDir + QStringLiteral("/admin.pgpass")));
  t.Port = db.captured(2).toInt();
  // The tour works on a fresh copy of the database scripts/local-db made, so
  // a second run starts from the same rows as the first (the copy of an
  // earlier run, and the empty database its XML went into, are dropped).
  t.DatabaseName = db.captured(3) + QStringLiteral("_run");
  {
    QProcess psql;
    psql.start(QStringLiteral("psql"),
               {QStringLiteral("-h"), t.DatabaseDir, QStringLiteral("-p"), QString::number(t.Port), QStringLiteral("-U"),
                QStringLiteral("postgres"), QStringLiteral("-d"), QStringLiteral("postgres"), QStringLiteral("-qX"),
                QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"),
                QStringLiteral("DROP DATABASE IF EXISTS %1").arg(t.DatabaseName), QStringLiteral("-c"),
                QStringLiteral("DROP DATABASE IF EXISTS %1_copy").arg(t.DatabaseName), QStringLiteral("-c"),
                QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 OWNER tavex_owner").arg(t.DatabaseName, db.captured(3))});
    if (!psql.waitForFinished(-1) || psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0)
      return Fail(QStringLiteral("the tour's copy of the database was not made: ") +
                  QString::fromLocal8Bit(psql.readAllStandardError()));
  }

  // A fresh output folder; the host's registry, settings and log in it.
  QDir(t.Out).removeRecursively();
  QDir().mkpath(t.Out);
  const QDir out(t.Out);
  qputenv("QT_QPA_PLATFORM", platform.toLatin1());
  if (!t.RealDisplay) qunsetenv("DISPLAY");
  qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(out.filePath(QStringLiteral("registry"))));
  qputenv("XDG_DATA_HOME", QFile::encodeName(out.filePath(QStringLiteral("data"))));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(out.filePath(QStringLiteral("config"))));

  // The telemetry server the user's settings name: a free port of the
  // loopback address, where the tour starts its test server later.
  {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost)) return Fail(QStringLiteral("no free port for the telemetry server"));
    t.FdstPort = probe.serverPort();
  }
  {
    TRegIniFile settings(QStringLiteral("Software\\TavexSoft\\TavexPower\\Settings"));
    settings.WriteString(QStringLiteral("Telemetry"), QStringLiteral("FDSTSourceAddress"), QStringLiteral("127.0.0.1"));
    settings.WriteInteger(QStringLiteral("Telemetry"), QStringLiteral("FDSTSourcePort"), t.FdstPort);
  }

  // The office the reports run into: a pipe and a profile of the tour's own;
  // or the user's, as the connector finds or starts it for scripts/run (its
  // profile in the cache folder, here the tour's).
  if (office == QStringLiteral("private")) {
    qputenv("TAVEX_OFFICE_PIPE", QStringLiteral("tavex_tour_%1").arg(::getpid()).toLatin1());
    qputenv("TAVEX_OFFICE_PROFILE", QFile::encodeName(out.filePath(QStringLiteral("office"))));
  } else {
    for (const char* name : {"TAVEX_OFFICE_PIPE", "TAVEX_OFFICE_PROFILE", "TAVEX_OFFICE_PROGRAM"}) qunsetenv(name);
    qputenv("XDG_CACHE_HOME", QFile::encodeName(out.filePath(QStringLiteral("cache"))));
  }

  // The demo project with the tour's database filled in, as scripts/run fills it.
  QString text = QString::fromUtf8(ReadAll(demo));
  text.replace(QStringLiteral("@REPO@/var/pg:5432"), QStringLiteral("%1:%2").arg(t.DatabaseDir).arg(t.Port));
  text.replace(QStringLiteral("\"value\": \"tavex\""), QStringLiteral("\"value\": \"%1\"").arg(t.DatabaseName));
  text.replace(QStringLiteral("Location=tavex;"), QStringLiteral("Location=%1;").arg(t.DatabaseName));
  const QString project = out.filePath(QStringLiteral("demo.json"));
  const QString saved = out.filePath(QStringLiteral("saved.json"));
  {
    QFile f(project);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0) return Fail(QStringLiteral("cannot write ") + project);
  }
  // The tour's database is in the user's own settings too, so the project
  // naming it is not asked about.
  {
    TRegIniFile own(QStringLiteral("Software\\TavexSoft\\TavexPower\\Settings"));
    own.WriteString(QStringLiteral("DB"), QStringLiteral("Provider"), QStringLiteral("PostgreSQL.1"));
    own.WriteString(QStringLiteral("DB"), QStringLiteral("ServerName"), QStringLiteral("%1:%2").arg(t.DatabaseDir).arg(t.Port));
    own.WriteString(QStringLiteral("DB"), QStringLiteral("DBName"), t.DatabaseName);
    own.WriteString(QStringLiteral("DB"), QStringLiteral("UserName"), QStringLiteral("tavex_owner"));
  }

  QElapsedTimer clock;
  clock.start();
  int steps = -1;
  QString saveQuestion;
  host::TTavexgisHooks hooks;
  hooks.OnProjectOpened = [&](host::THostApplication& app, host::TMainWindow* window) {
    t.App = &app;
    t.Window = window;
    tour::StartWatchdog();
    steps = RUN_ALL_TESTS();
    // The user closes the main window. Where the steps left map edits (a
    // switch drawn off), the host asks whether to save them: "Да", and they
    // go into the project file.
    bool edited = false;
    for (const auto& p : app.AllProjects()) edited = edited || p->HasUnsavedEdits();
    if (window && edited)
      tour::WhenModal([&](QWidget& box) {
        if (auto* message = qobject_cast<QMessageBox*>(&box)) saveQuestion = message->text();
        for (QAbstractButton* b : box.findChildren<QAbstractButton*>())
          if (QString(b->text()).remove(u'&') == QStringLiteral("Да")) {
            b->click();
            return;
          }
        box.close();
      });
    if (window) window->close();
  };
  QByteArray a0("tavexgis"), a1("--plugin"), a2 = QFile::encodeName(plugin), a3("--project"),
      a4 = QFile::encodeName(project), a5("--save-project"), a6 = QFile::encodeName(saved);
  char* args[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), a6.data(), nullptr};
  const int rc = host::RunTavexgis(7, args, hooks);
  // Before the office is stopped, while its bridge's threads still wait.
  tavex::testing::LeakCheckNow();

  // The office outlives the host by design (the user's workbooks stay
  // open); the tour ends the one it made.
  {
    bool ok = false;
    const pid_t office = ReadAll(spreadsheet::OfficePidFile(spreadsheet::OfficeSettings())).trimmed().toInt(&ok);
    if (ok && office > 0) {
      ::kill(office, SIGTERM);
      for (int i = 0; i < 50 && ::kill(office, 0) == 0; ++i) QThread::msleep(100);
      if (::kill(office, 0) == 0) ::kill(office, SIGKILL);
    }
  }

  // The host's end: exit 0, the project saved with the plug-in's toolbars,
  // nothing left running, no exception in the plug-in's log.
  int failures = steps == 0 ? 0 : 1;
  if (steps != 0) failures += Fail(steps < 0 ? QStringLiteral("the tour never started") : QStringLiteral("a step failed"));
  if (t.Unexpected) failures += Fail(QStringLiteral("%1 unexpected windows").arg(t.Unexpected));
  if (rc != 0) failures += Fail(QStringLiteral("tavexgis ended with %1").arg(rc));
  const QJsonObject map =
      QJsonDocument::fromJson(ReadAll(saved)).object().value(QStringLiteral("items")).toArray().at(0).toObject();
  bool toolbars = false;
  for (const QJsonValue& tb : map.value(QStringLiteral("toolbars")).toArray())
    toolbars |= tb.toObject().value(QStringLiteral("caption")).toString() == QStringLiteral("Orvista/Power");
  if (!toolbars) failures += Fail(QStringLiteral("the saved project %1 has not the plug-in's toolbars").arg(saved));
  // Asked on closing, the edits were saved into the project it was opened
  // from, a whole project file again.
  if (!saveQuestion.isEmpty()) {
    try {
      if (host::LoadProjectFile(project)->MapItems().empty())
        failures += Fail(QStringLiteral("the project saved on closing has no map"));
    } catch (const Exception& e) {
      failures += Fail(QStringLiteral("the project saved on closing cannot be read: ") + e.Message());
    }
  }
  if (const QStringList left = Children(); !left.isEmpty())
    failures += Fail(QStringLiteral("still running: ") + left.join(QStringLiteral(", ")));
  const QString log = QString::fromUtf8(
      ReadAll(out.filePath(QStringLiteral("data/TavexSoft/Logs/OrvistaPower_execution.log"))));
  if (log.isEmpty()) failures += Fail(QStringLiteral("the plug-in wrote no execution log"));
  for (const QString& line : log.split(QLatin1Char('\n')))
    if (line.contains(QStringLiteral("сключение")))
      failures += Fail(QStringLiteral("the execution log has an exception: ") + line);
  std::fprintf(stderr, "tour: %s in %.1f s\n", failures ? "failed" : "passed", clock.elapsed() / 1000.0);
  return failures ? 1 : 0;
}
