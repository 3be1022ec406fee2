// Start-up of the program as a user meets it: tavexgis with the plug-in
// opening the demo project on the project's own PostgreSQL server until its
// map is drawn (the screenshot is taken once the plug-in has connected and
// equipped the map), against the same host and project without the plug-in.
// Both answer the exit status and whether the picture was written; the
// plug-in side must also have said that the database is connected.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "bench_database.h"
#include "platform/registry/registry.h"
#include "bench_pairs.h"

namespace tavex {
namespace {

struct TStartup {
  QTemporaryDir Dir;
  QString Project, BareHost;

  TStartup() {
    bench::SchemaDatabase();
    const auto& server = testing::Postgres();
    QFile demo(QStringLiteral(TAVEX_DEMO_PROJECT));
    demo.open(QIODevice::ReadOnly);
    QString text = QString::fromUtf8(demo.readAll());
    text.replace(QStringLiteral("@REPO@/var/pg:5432"), QStringLiteral("%1:%2").arg(server.SocketDir).arg(server.Port));
    text.replace(QStringLiteral("\"value\": \"tavex\""),
                 QStringLiteral("\"value\": \"%1\"").arg(testing::SuiteDatabaseName()));
    Project = Dir.filePath(QStringLiteral("demo.json"));
    QFile out(Project);
    out.open(QIODevice::WriteOnly);
    out.write(text.toUtf8());
    // The project's server is the user's own, as for a user who set it up:
    // a server a project names alone is asked about before the first login.
    qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(Dir.filePath(QStringLiteral("registry"))));
    {
      TRegIniFile own(QStringLiteral("Software\\TavexSoft\\TavexPower\\Settings"));
      own.WriteString(QStringLiteral("DB"), QStringLiteral("Provider"), QStringLiteral("PostgreSQL.1"));
      own.WriteString(QStringLiteral("DB"), QStringLiteral("ServerName"),
                      QStringLiteral("%1:%2").arg(server.SocketDir).arg(server.Port));
      own.WriteString(QStringLiteral("DB"), QStringLiteral("DBName"), testing::SuiteDatabaseName());
      own.WriteString(QStringLiteral("DB"), QStringLiteral("UserName"), QStringLiteral("tavex_owner"));
    }
    // The host finds its plug-in beside itself or in ../module/: a copy in a
    // folder of its own runs without one.
    QDir().mkpath(Dir.filePath(QStringLiteral("bare/bin")));
    BareHost = Dir.filePath(QStringLiteral("bare/bin/tavexgis"));
    QFile::copy(QStringLiteral(TAVEX_TAVEXGIS), BareHost);
  }

  // Exit status, whether the picture exists, and for the plug-in whether
  // the status line said connected.
  std::string Run(bool WithPlugin) {
    const QString shot = Dir.filePath(QStringLiteral("shot.png"));
    QFile::remove(shot);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TAVEX_REGISTRY_ROOT"), Dir.filePath(QStringLiteral("registry")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), Dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), Dir.filePath(QStringLiteral("config")));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(Dir.path());
    QStringList args{QStringLiteral("--project"), Project, QStringLiteral("--screenshot"), shot};
    if (WithPlugin) args = QStringList{QStringLiteral("--plugin"), QStringLiteral(TAVEX_POWER_PLG)} + args;
    p.start(WithPlugin ? QStringLiteral(TAVEX_TAVEXGIS) : BareHost, args);
    if (!p.waitForFinished(120000)) {
      p.kill();
      p.waitForFinished();
      return "did not finish";
    }
    const QString errors = QString::fromUtf8(p.readAllStandardError());
    const bool connected = !WithPlugin || errors.contains(QStringLiteral(", подключена"));
    return std::to_string(p.exitCode()) + (QFileInfo::exists(shot) ? " picture" : " no picture") +
           (connected ? "" : " not connected: " + errors.toStdString());
  }
};

}  // namespace
}  // namespace tavex

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  auto startup = std::make_shared<std::unique_ptr<tavex::TStartup>>();
  auto get = [startup]() -> tavex::TStartup& {
    if (!*startup) *startup = std::make_unique<tavex::TStartup>();
    return **startup;
  };
  tavex::bench::Pair<std::string>(
      "startup_to_drawn_map", "host_without_plugin", [get] { return get().Run(true); },
      [get] { return get().Run(false); },
      [get](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(get().Run(true));
      },
      [get](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(get().Run(false));
      });
  const bool ran = tavex::bench::RunBenchmarks(argc, argv);
  // The cluster and the folder go while the application still exists.
  startup->reset();
  tavex::testing::ShutdownPostgres();
  return ran ? 0 : 1;
}
