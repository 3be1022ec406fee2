// A telemetry server to watch the demo map by: on the loopback address it
// sends the receipt, then every period a message that turns the given
// switches on and off in turn, for a limited time and a few connections.
//
//   fdst-demo-server [--port 5005] [--seconds 600] [--period 1000] [--ids 1,2,3]

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>
#include <QThread>
#include <cstdio>

#include "testing/fdst_server.h"
#include "ui/telemetry/protocol/fdst_protocol.h"

using namespace tavex;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int port = 5005, seconds = 600, period = 1000;
  QList<int> ids = {1, 2, 3, 4, 5};
  const QStringList args = app.arguments();
  const char* usage = "usage: fdst-demo-server [--port N] [--seconds N] [--period MS] [--ids A,B,...]\n";
  for (int i = 1; i < args.size(); i += 2) {
    const QString& name = args[i];
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
      std::printf("%s", usage);
      return 0;
    }
    // An option without its value serves nothing on a guess.
    if (i + 1 >= args.size()) {
      std::fprintf(stderr, "%s", usage);
      return 2;
    }
    const QString& value = args[i + 1];
    if (name == QLatin1String("--port")) port = value.toInt();
    else if (name == QLatin1String("--seconds")) seconds = value.toInt();
    else if (name == QLatin1String("--period")) period = value.toInt();
    else if (name == QLatin1String("--ids")) {
      ids.clear();
      for (const QString& id : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) ids << id.toInt();
    } else {
      std::fprintf(stderr, "%s", usage);
      return 2;
    }
  }
  // Bounded: at most an hour, at least a tenth of a second between messages.
  seconds = qBound(1, seconds, 3600);
  period = qBound(100, period, 60000);
  if (port <= 0 || port > 65535 || ids.isEmpty()) {
    std::fprintf(stderr, "fdst-demo-server: a port 1..65535 and at least one id\n");
    return 2;
  }
  const int ticks = seconds * 1000 / period;
  tavex::testing::TFDSTScript script{tavex::testing::SendReceipt()};
  for (int t = 0; t < ticks; ++t) {
    TFDSTMessage m;
    m.Head().Ident = 2;
    m.SetOwnTime(QDateTimeToDateTime(QDateTime::currentDateTime().addMSecs(qint64(t) * period)));
    for (int k = 0; k < ids.size(); ++k) m.AddParam(static_cast<uint16_t>(ids[k]), 6)->SetAsBoolean((t + k) % 2 == 0);
    script.push_back(tavex::testing::SendMessage(m));
    script.push_back(tavex::testing::PauseFor(period));
  }
  // A client that reconnects is served again, a few times.
  tavex::testing::TFDSTTestServer server(std::vector<tavex::testing::TFDSTScript>(4, script),
                                         static_cast<uint16_t>(port));
  std::printf("FDST demo server on 127.0.0.1:%d for %d s, ids", int(server.Port()), seconds);
  for (int id : ids) std::printf(" %d", id);
  std::printf("\n");
  std::fflush(stdout);
  for (int waited = 0; waited < seconds * 1000 && !server.Done(); waited += 100) QThread::msleep(100);
  return 0;
}
