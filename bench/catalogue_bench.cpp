// Catalogue rows by key: 10,000 disconnector types loaded by
// LoadDisconnectorTypeRecord against Qt's PostgreSQL driver reading the same
// row with one prepared statement, from a catalogue of 5,000 rows and of
// 50,000 rows. A loader that reads one row keeps its time per load as the
// catalogue grows; the run ends with that ratio (a whole-table read would
// show it tenfold).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "bench_database.h"
#include "bench_pairs.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "testing/pg_fixture.h"

namespace {

using tavex::bench::Pair;

QSqlDatabase Db() { return tavex::bench::SchemaDatabase(); }
void Run(const QString& Sql) { tavex::bench::RunSql(Sql); }

// The catalogue holds exactly the rows 1..Rows.
void EnsureRows(int Rows) {
  // The highest key now in the table, which has to start empty. Going from 5,000 to 50,000 rows
  // deletes nothing and inserts 5,001 to 50,000; going back deletes the keys above 5,000, and the
  // INSERT adds nothing because generate_series(50001, 5000) is empty.
  static int current = 0;
  if (current == Rows) return;
  Run(QString("DELETE FROM Справочник_разъединителей WHERE Код_типа_разъединителя > %1").arg(Rows));
  Run(QString("INSERT INTO Справочник_разъединителей (Код_типа_разъединителя, Описание, Unom, Inom, "
              "Тип_привода_гл_нож, Масса_аппарата, Период_капремонта) SELECT k, 'РЛНД-' || k, 10, k, 'ПР-' || k, k * "
              "0.5, 6 FROM generate_series(%1, %2) AS k")
          .arg(current + 1)
          .arg(Rows));
  // Refreshes the planner's statistics, which would otherwise describe the table at its former
  // size.
  Run("ANALYZE Справочник_разъединителей");
  current = Rows;
}

tavex::TDBWorkModule& Module() {
  // Built on the first call. If connecting throws, the static stays uninitialized and the next
  // call tries again.
  static std::unique_ptr<tavex::TDBWorkModule> module = [] {
    auto m = std::make_unique<tavex::TDBWorkModule>();
    // TryConnectDatabase takes no arguments, so the connection string has to be in place before it
    // is called.
    m->ADOConnection()->SetConnectionString(tavex::testing::AdoConnectionString(tavex::testing::SuiteDatabaseName()));
    if (!tavex::TryConnectDatabase()) throw std::runtime_error("no connection");
    return m;
  }();
  return *module;
}

int Loads() { return tavex::bench::Size(10000, 50); }
// Spreads the loads over the table instead of reading neighbouring keys in turn. The result lies
// in 1..Rows, so the row exists: with 5,000 rows, i = 1 gives 7919 % 5000 + 1 = 2920. As 7919
// shares no factor with the table sizes used, no key repeats before every row has been read.
int32_t KeyOf(int i, int Rows) { return int32_t((int64_t(i) * 7919) % Rows + 1); }

// The sum makes the answer depend on three fields of each loaded row. Row 2 adds 2 for Inom, 1 for
// the weight and 6 for the length of its description, 9 in all. Such whole and half numbers add up
// exactly in a double, so Pair can compare the two sides with ==.
double TavexLoads(int Rows) {
  Module();
  double sum = 0;
  tavex::DisconnectorTypeRecord record;
  for (int i = 0; i < Loads(); ++i) {
    tavex::LoadDisconnectorTypeRecord(KeyOf(i, Rows), record);
    sum += record.Inom + record.Weight + record.Description.size();
  }
  return sum;
}

// The peer reads the same row into the same record by column positions.
double PeerLoads(int Rows) {
  QSqlQuery q(Db());
  q.setForwardOnly(true);
  q.prepare("SELECT * FROM Справочник_разъединителей WHERE Код_типа_разъединителя = ?");
  double sum = 0;
  tavex::DisconnectorTypeRecord record;
  // Column positions, looked up after the first exec, when the result's columns are known, and
  // reused for the later loads; -1 means not looked up yet.
  int description = -1, inom = -1, weight = -1;
  for (int i = 0; i < Loads(); ++i) {
    q.bindValue(0, KeyOf(i, Rows));
    if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
    if (description < 0) {
      const QSqlRecord r = q.record();
      description = r.indexOf("описание");
      inom = r.indexOf("inom");
      weight = r.indexOf("масса_аппарата");
    }
    if (q.next()) {
      record.Description = q.value(description).toString();
      record.Inom = q.value(inom).toDouble();
      record.Weight = q.value(weight).toDouble();
    }
    sum += record.Inom + record.Weight + record.Description.size();
  }
  return sum;
}

// The two sizes share one table, and a benchmark filter can run any subset of the cases. Each
// check and each timed body therefore sets the row count itself, the timed ones before their loop
// so that it is not measured.
void Register(int Rows) {
  const std::string name = "disconnector_by_key_" + std::to_string(Rows);
  Pair<double>(
      name, "qsql",
      [Rows] {
        EnsureRows(Rows);
        return TavexLoads(Rows);
      },
      [Rows] {
        EnsureRows(Rows);
        return PeerLoads(Rows);
      },
      [Rows](benchmark::State& State) {
        EnsureRows(Rows);
        for (auto _ : State) benchmark::DoNotOptimize(TavexLoads(Rows));
      },
      [Rows](benchmark::State& State) {
        EnsureRows(Rows);
        for (auto _ : State) benchmark::DoNotOptimize(PeerLoads(Rows));
      });
}

// The first pass warms the caches and opens the connection if need be; only the second is timed. A
// pass of 10,000 loads that takes 2 seconds gives 2e9 / 1e6 / 10,000 = 0.2 ms per load.
double MillisecondsPerLoad(int Rows) {
  EnsureRows(Rows);
  TavexLoads(Rows);  // warm
  QElapsedTimer timer;
  timer.start();
  TavexLoads(Rows);
  return double(timer.nsecsElapsed()) / 1e6 / Loads();
}

}  // namespace

int main(int argc, char** argv) {
  // Qt needs the application object before it loads its SQL driver plug-ins.
  QCoreApplication app(argc, argv);
  const int small = tavex::bench::Size(5000, 50);
  const int large = tavex::bench::Size(50000, 500);
  Register(small);
  Register(large);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Measured apart from the benchmarks, so the ratio is printed even when a filter left both cases
  // out. The small table comes first, and the second call then grows it.
  const double a = MillisecondsPerLoad(small), b = MillisecondsPerLoad(large);
  std::printf("disconnector load by key: %.4f ms at %d rows, %.4f ms at %d rows, ratio %.2f\n", a, small, b, large,
              b / a);
  // The measurement above has called Module(), so there is a connection to close here, and it is
  // closed before the server stops.
  tavex::DBWorkModule->ADOConnection()->Close();
  tavex::testing::ShutdownPostgres();
  return 0;
}
