// tavex-demo-network SOCKET_DIR PORT DATABASE: fills the demo database with
// the demo network (scripts/local-db runs it when it makes the database).
// Objects already there are kept.
//
// tavex-demo-network --update SOCKET_DIR PORT DATABASE: brings the demo
// objects of a database made by an earlier version up to date (the entries
// their cards require, typical entries only into empty dictionaries); makes
// no object (scripts/local-db runs it on a database that exists). What is
// still missing is told on stdout.
//
// tavex-demo-network --size N --project TEMPLATE OUT SOCKET_DIR PORT DATABASE:
// the larger demo network of about N objects (made anew), and OUT, the
// project TEMPLATE with its own map of that network in place of its maps.
//
// Exit 1 with the reason on failure, 2 for a wrong command line.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>

#include "db/module/work_module.h"
#include "db/schema/roles.h"
#include "host/demo/demo_network.h"
#include "host/model/application.h"
#include "platform/system/exception.h"
#include "platform/system/save_file.h"
#include "plugin/core/power_info_system.h"

using namespace tavex;

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: tavex-demo-network [--update] SOCKET_DIR PORT DATABASE\n"
               "       tavex-demo-network --size N --project TEMPLATE OUT SOCKET_DIR PORT DATABASE\n");
  return 2;
}

void WriteProject(const QString& templateName, const QString& out, const QByteArray& mapItem) {
  QFile in(templateName);
  if (!in.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("%1: %2").arg(templateName, in.errorString()));
  QJsonObject project = QJsonDocument::fromJson(in.readAll()).object();
  if (project.isEmpty()) throw Exception(QStringLiteral("%1: не проект").arg(templateName));
  project.insert("caption", QStringLiteral("Большая демонстрационная сеть"));
  project.insert("items", QJsonArray{QJsonDocument::fromJson(mapItem).object()});
  SaveFileContents(out, QJsonDocument(project).toJson(QJsonDocument::Compact));
}

}  // namespace

int main(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  int size = 0;
  QString templateName, out;
  const bool update = !args.isEmpty() && args.front() == QStringLiteral("--update");
  if (update) args.removeFirst();
  if (update && !args.isEmpty() && args.front() == QStringLiteral("--size")) return Usage();
  if (!args.isEmpty() && args.front() == QStringLiteral("--size")) {
    bool ok = false;
    if (args.size() != 8 || args[2] != QStringLiteral("--project")) return Usage();
    size = args[1].toInt(&ok);
    if (!ok || size < 3 || size > 10000000) {
      std::fprintf(stderr, "tavex-demo-network: --size wants a number of objects from 3 to 10000000\n");
      return 2;
    }
    templateName = args[3];
    out = args[4];
    args = args.mid(5);
  }
  if (args.size() != 3) return Usage();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The information system reads and writes its settings: a private folder,
  // so the user's own database settings are left as they are.
  QTemporaryDir settings;
  qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(settings.filePath(QStringLiteral("registry"))));
  QElapsedTimer clock;
  clock.start();
  try {
    ComPtr<host::THostApplication> host = MakeComObject<host::THostApplication>();
    ComPtr<TPowerInfoSystem> info = MakeComObject<TPowerInfoSystem>();
    info->Init(TVariant(ComPtr<IDispatch>(static_cast<host::IApplication*>(host.get()))), false);
    // As the program's own role, as the demo project connects.
    info->SetDBConnectionString(QStringLiteral("Provider=PostgreSQL.1;Data Source=%1:%2;Location=%3;User ID=%4")
                                    .arg(args[0], args[1], args[2], kOwnerRoleName));
    if (!TryConnectDatabase()) throw Exception(QStringLiteral("нет подключения к базе данных"));
    if (update) {
      const TDemoUpdate done = UpdateDemoNetwork(info.get());
      std::printf("demo network: %d objects brought up to date in %lld ms\n", done.Saved,
                  static_cast<long long>(clock.elapsed()));
      for (const QString& line : done.Unmet) std::printf("demo network: %s\n", qPrintable(line));
    } else if (size > 0) {
      // About a hundredth of the objects are lines, the rest their supports.
      const int lines = std::max(1, size / 100);
      const int perLine = std::max(1, (size - 1 - lines + lines - 1) / lines);
      const int made = CreateLargeDemoNetwork(info.get(), lines, perLine);
      WriteProject(templateName, out, LargeDemoMapItem(lines, perLine));
      std::printf("demo network: %d objects (%d lines of %d supports) and the project %s in %lld ms\n", made, lines,
                  perLine, qPrintable(out), static_cast<long long>(clock.elapsed()));
    } else {
      const int made = CreateDemoNetwork(info.get());
      std::printf("demo network: %d objects made (%d in all) in %lld ms\n", made, int(DemoNetworkObjects().size()),
                  static_cast<long long>(clock.elapsed()));
    }
    host->DropSubscribers();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tavex-demo-network: %s\n", e.what());
    return 1;
  }
}
