// A reading pass of the switch states: ReadCommutatorStates over 5,000
// switch figures of a map (nine in ten linked by key, one in ten by GUID,
// the switches one object in twenty)
// against Qt's PostgreSQL driver reading the same rows with one SELECT, the
// lower bound. The pass reads in batches of keys and of GUIDs, so it stays
// within a small factor of the bare read instead of a statement per figure.
#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <stdexcept>

#include "bench_database.h"
#include "bench_pairs.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "host/model/features.h"
#include "host/model/map.h"
#include "host/model/project.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/map/switch_states.h"
#include "testing/pg_fixture.h"

namespace {

using tavex::bench::Pair;

using tavex::bench::RunSql;

int Figures() { return tavex::bench::Size(5000, 40); }

QString GuidOf(int Id) { return QString("{00000000-0000-4000-8000-%1}").arg(Id, 12, 10, QChar('0')); }

// Switches 1..n, every third one on, among the other objects of a network
// (supports, 19 for each switch), which the object table holds as well.
void Fill() {
  const int n = Figures();
  RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование, GUID) "
              "SELECT k, CASE WHEN k <= %1 THEN 71 ELSE 31 END, 'В-' || k, "
              "'{00000000-0000-4000-8000-' || lpad(k::text, 12, '0') || '}' "
              "FROM generate_series(1, %1 * 20) AS k")
          .arg(n));
  RunSql(QString("INSERT INTO Оборудование (Код_оборудования) SELECT k FROM generate_series(1, %1) AS k").arg(n));
  RunSql(QString("INSERT INTO Коммутатор (Код_коммутатора, Состояние) SELECT k, k % 3 = 0 FROM generate_series(1, %1) AS k")
          .arg(n));
  RunSql("ANALYZE Объект");
  RunSql("ANALYZE Коммутатор");
}

struct TSetup {
  tavex::ComPtr<tavex::host::THostProject> Project;
  tavex::ComPtr<tavex::host::THostProjectMap> Item;
  tavex::ComPtr<tavex::TPowerInfoSystem> Info;
};

TSetup& Setup() {
  static TSetup setup = [] {
    Fill();
    TSetup s;
    s.Info = tavex::MakeComObject<tavex::TPowerInfoSystem>();
    s.Info->SetDBConnectionString(tavex::testing::AdoConnectionString());
    if (!tavex::TryConnectDatabase()) throw std::runtime_error("no connection");
    s.Project = tavex::MakeComObject<tavex::host::THostProject>(QString("Проект"));
    s.Item = s.Project->NewMap(QString("Схема"));
    s.Item->OpenWindow();
    auto layer = tavex::MakeComObject<tavex::host::THostLayer>(QString("Коммутаторы"), 5, 1);
    layer->AddFieldDef({QString("_State"), 3, 1, 0});
    for (int k = 1; k <= Figures(); ++k) {
      auto f = layer->AddFeature(1, tavex::host::TGeometryType::Point, {QPointF(k, k)});
      f->SetLinkObject(true, k % 10 == 0 ? GuidOf(k) : QString::number(k));
    }
    s.Item->HostMap()->AddLayer(layer);
    tavex::ComPtr<tavex::IMapSettings> settings = s.Info->ActiveMapSettings();
    settings->SetMap(tavex::TVariant(
        tavex::ComPtr<tavex::IUnknown>(static_cast<tavex::host::IProjectMap*>(s.Item.get())).As<tavex::IDispatch>()));
    settings->AddLayerSetting(1)->AddFeatureSetting(1)->AddObjectType(71);
    tavex::CurrentMapEditor = s.Item->HostEditor();
    tavex::FillCommutatorList(s.Info.get());
    if (static_cast<int>(tavex::CommutatorRecords(s.Info.get()).size()) != Figures())
      throw std::runtime_error("the switch list misses figures");
    return s;
  }();
  return setup;
}

int TavexPass() {
  TSetup& s = Setup();
  tavex::ReadCommutatorStates(s.Info.get());
  int on = 0;
  for (const auto& r : tavex::CommutatorRecords(s.Info.get())) on += r.State == tavex::StateOn;
  return on;
}

int PeerSelect() {
  Setup();
  QSqlQuery q(tavex::testing::Database());
  q.setForwardOnly(true);
  if (!q.exec("SELECT Код_коммутатора, Состояние FROM Коммутатор"))
    throw std::runtime_error(q.lastError().text().toStdString());
  int on = 0;
  while (q.next()) {
    q.value(0);
    on += q.value(1).toBool();
  }
  return on;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The refresh thread's pass within twice the bare read of the same rows.
  tavex::bench::Goal("switch_states_" + std::to_string(Figures()), 2.0);
  // The pass runs every second: it should leave the thread most of it.
  tavex::bench::TimeGoal("switch_states_" + std::to_string(Figures()), 4);
  Pair<int>(
      "switch_states_" + std::to_string(Figures()), "qsql", [] { return TavexPass(); }, [] { return PeerSelect(); },
      [](benchmark::State& State) {
        TSetup& s = Setup();
        for (auto _ : State) tavex::ReadCommutatorStates(s.Info.get());
      },
      [](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(PeerSelect());
      });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  {
    TSetup& s = Setup();
    std::lock_guard<std::recursive_mutex> lock(s.Info->CommutatorsCS);
    tavex::FreeCommutatorList();
  }
  tavex::CurrentMapEditor.reset();
  tavex::TelemetryThread.reset();
  tavex::testing::ShutdownPostgres();
  return 0;
}
