// Importing a protection device whose parameters carry their descriptions,
// as the export writes them, from 10^3 to 2 10^4 parameters (near as many
// as the file carries in one property, kExchangeMaxTextLength): the whole
// import (the file read, every entry found in the dictionaries, the device
// and its parameters written, then rolled back) against reading the same
// file alone. The import looks each item's description up by name, so its
// time per parameter stays flat as the file grows, as the reading's does
// (the scaling table), where a walk over the object's elements for each item
// made it grow with the size: 30,000 parameters took 54 s before, 4 s now,
// in the fuzz target's replay of the Check build.
#include <QApplication>
#include <QUuid>
#include <cstdio>
#include <stdexcept>

#include "bench_database.h"
#include "bench_pairs.h"
#include "db/module/work_module.h"
#include "db/transactions/transaction_level.h"
#include "db/types/type_library.h"
#include "objects/model/power_object.h"
#include "objects/rows/rows.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"
#include "testing/pg_fixture.h"
#include "ui/inventory/exchange/document/exchange_document.h"
#include "ui/inventory/exchange/progress_form.h"
#include "ui/inventory/exchange/xml_exchange.h"

namespace {

using tavex::bench::Pair;
using tavex::bench::RunSql;

tavex::ComPtr<tavex::TPowerInfoSystem> gInfo;

tavex::TPowerInfoSystem& Info() {
  if (!gInfo) {
    tavex::bench::SchemaDatabase();
    gInfo = tavex::MakeComObject<tavex::TPowerInfoSystem>();
    gInfo->SetDBConnectionString(tavex::testing::AdoConnectionString());
    if (!tavex::TryConnectDatabase()) throw std::runtime_error("no connection");
  }
  return *gInfo;
}

struct TSize {
  int Parameters = 0;
  QByteArray Text;
  QString GUID;  // of the device the import makes
};

// The document of one device of N parameters, each of a type of its own
// with its description, as the export writes it; the device's GUID is a
// new one, so the import makes a device without asking.
TSize Document(int N) {
  Info();
  RunSql("DELETE FROM Объект");
  RunSql("DELETE FROM Спр_параметров_УРЗА");
  RunSql("DELETE FROM Справочник_типов_УРЗА");
  RunSql("INSERT INTO Справочник_типов_УРЗА (Код_типа_УРЗА, Описание) VALUES (1, 'МТЗ')");
  RunSql(QStringLiteral("INSERT INTO Спр_параметров_УРЗА (Код_типа_параметра, Код_типа_УРЗА, Описание, Тип) SELECT k, "
                        "1, 'Параметр ' || k, 0 FROM generate_series(1, %1) AS k")
             .arg(N));
  tavex::ComPtr<tavex::IPowerObject> device = Info().AddObject(tavex::ObjectKindNumber(tavex::potDefence));
  device->SetName(QStringLiteral("МТЗ Ф-1"));
  device->SetOwnerID(-1);
  device->Post();
  const int32_t id = device->Id();
  RunSql(QStringLiteral("UPDATE УРЗА SET Код_типа_УРЗА = 1 WHERE Код_УРЗА = %1").arg(id));
  RunSql(QStringLiteral("INSERT INTO Параметры_УРЗА (Код_УРЗА, Код_типа_параметра, Значение_float, Выведен) SELECT "
                        "%1, k, k * 0.5, false FROM generate_series(1, %2) AS k")
             .arg(id)
             .arg(N));
  device = Info().ObjectByID(id);
  const QString guid = device->GUID();
  QString text = tavex::ExportObjectsToXml(device.get(), nullptr);
  TSize made;
  made.Parameters = N;
  made.GUID = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
  text.replace(guid, made.GUID);
  made.Text = text.toUtf8();
  RunSql("ANALYZE Объект");
  RunSql("ANALYZE Спр_параметров_УРЗА");
  RunSql("ANALYZE Параметры_УРЗА");
  return made;
}

// The document of the size the benchmark runs, made when it first runs.
const TSize& DocumentOf(int N) {
  static TSize current;
  if (current.Parameters != N) current = Document(N);
  return current;
}

// The parameters the import wrote, before its rows are taken back.
int TavexImport(int N, tavex::TProgress* Progress) {
  const TSize& size = DocumentOf(N);
  tavex::ui::ScriptedAnswers answers;
  tavex::TTransactionLevel around(tavex::ObjectsTransactions());
  const int written = tavex::ImportObjectsFromXml(&Info(), size.Text, nullptr, Progress);
  int parameters = 0;
  {
    tavex::TRowsQuery q;
    tavex::TQueryGuard close{q};
    tavex::OpenRows(q,
                    QStringLiteral("SELECT count(*) FROM Параметры_УРЗА p JOIN Объект o ON o.Код_объекта = p.Код_УРЗА "
                                   "WHERE o.GUID = :G"),
                    {{QStringLiteral("G"), size.GUID}});
    parameters = q.Fields(0).AsInteger();
  }
  around.Rollback();
  // A question or a refusal would stop a user's import: not this one's.
  if (written != 1 || !answers.Questions().isEmpty())
    throw std::runtime_error("the import asked or refused: " +
                             (answers.Questions().isEmpty() ? std::string("nothing written")
                                                            : answers.Questions().front().Text.toStdString()));
  return parameters;
}

// The file read alone: its elements, and the parameters its list holds.
int PeerRead(int N) {
  const tavex::TExchangeDocument d = tavex::ReadExchangeDocument(DocumentOf(N).Text);
  for (const tavex::TExchangeEntry& e : d.Objects.front()->Entries)
    if (e.Name == QStringLiteral("Дополнительные_параметры")) return e.Value.section(u'\t', 0, 0).toInt();
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  static tavex::TProgress progress;
  const std::vector<std::pair<const char*, int>> sizes =
      tavex::bench::Smoke() ? std::vector<std::pair<const char*, int>>{{"1e2", 100}, {"2e2", 200}}
                            : std::vector<std::pair<const char*, int>>{
                                  {"1e3", 1000}, {"3e3", 3000}, {"1e4", 10000}, {"2e4", 20000}};
  for (const auto& [label, n] : sizes) {
    const std::string name = std::string("import_described_parameters_") + label;
    const int size = n;
    Pair<int>(
        name, "read", [size] { return TavexImport(size, &progress); }, [size] { return PeerRead(size); },
        [size](benchmark::State& State) {
          for (auto _ : State) benchmark::DoNotOptimize(TavexImport(size, &progress));
          tavex::bench::CountItems(State, size);
        },
        [size](benchmark::State& State) {
          for (auto _ : State) benchmark::DoNotOptimize(PeerRead(size));
          tavex::bench::CountItems(State, size);
        });
  }
  const bool ran = tavex::bench::RunBenchmarks(argc, argv);
  gInfo.reset();
  tavex::TelemetryThread.reset();
  tavex::testing::ShutdownPostgres();
  return ran ? 0 : 1;
}
