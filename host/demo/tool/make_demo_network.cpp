// tavex-demo-network SOCKET_DIR PORT DATABASE: fills the demo database with
// the demo network (scripts/local-db runs it when it makes the database).
// Objects already there are kept; exit 1 with the reason on failure.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "db/module/work_module.h"
#include "host/demo/demo_network.h"
#include "host/model/application.h"
#include "platform/system/exception.h"
#include "plugin/core/power_info_system.h"

using namespace tavex;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: tavex-demo-network SOCKET_DIR PORT DATABASE\n");
    return 2;
  }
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
    info->SetDBConnectionString(QStringLiteral("Provider=PostgreSQL.1;Data Source=%1:%2;Location=%3;User ID=postgres")
                                    .arg(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                                         QString::fromLocal8Bit(argv[3])));
    if (!TryConnectDatabase()) throw Exception(QStringLiteral("нет подключения к базе данных"));
    const int made = CreateDemoNetwork(info.get());
    std::printf("demo network: %d objects made (%d in all) in %lld ms\n", made,
                int(DemoNetworkObjects().size()), static_cast<long long>(clock.elapsed()));
    host->DropSubscribers();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tavex-demo-network: %s\n", e.what());
    return 1;
  }
}
