// The search for figures without objects on a map of 20,000 linked figures:
// SelectUndescribed, which looks the links up in batches of bound values,
// against the per-figure form, one statement per figure with the link
// quoted into its text, on the same figures and the same database. Both
// select exactly the same figures: empty links, links of no object and
// links of objects in the trash can.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <stdexcept>

#include "bench_pairs.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "host/model/application.h"
#include "host/model/features.h"
#include "host/model/map.h"
#include "host/model/project.h"
#include "objects/model/object_rows.h"
#include "platform/data/dataset.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/map/map_tools.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"

namespace {

using tavex::bench::Pair;
using tavex::ComPtr;

void Run(const QString& Sql) {
  QSqlQuery q(tavex::testing::Database());
  if (!q.exec(Sql)) throw std::runtime_error((Sql + ": " + q.lastError().text()).toStdString());
}

int Figures() { return tavex::bench::Size(20000, 200); }

QString GuidOf(int Key) { return QStringLiteral("{00000000-0000-4000-8000-%1}").arg(Key, 12, 10, QLatin1Char('0')); }

struct TWorld {
  ComPtr<tavex::host::THostApplication> App;
  ComPtr<tavex::host::THostProject> Project;
  ComPtr<tavex::host::THostProjectMap> Item;
  ComPtr<tavex::host::THostLayer> Layer;
  ComPtr<tavex::TPowerInfoSystem> Info;
};

// Objects 1..n/2 alive, every tenth of them in the trash can; figures
// linking to them, to GUIDs of no object, and with empty links.
TWorld& World() {
  static TWorld* world = [] {
    QSqlDatabase db = tavex::testing::SchemaDatabase();
    const int n = Figures();
    Run("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) VALUES (1, 13, 'Корзина')");
    Run(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование, GUID) "
                "SELECT k, 31, CASE WHEN k % 10 = 0 THEN 1 END, 'Опора', "
                "'{00000000-0000-4000-8000-' || lpad(k::text, 12, '0') || '}' FROM generate_series(2, %1) AS k")
            .arg(n / 2));
    Run("ANALYZE Объект");
    auto* w = new TWorld;
    w->App = tavex::MakeComObject<tavex::host::THostApplication>();
    w->Project = tavex::MakeComObject<tavex::host::THostProject>(QStringLiteral("Проект"));
    w->Item = w->Project->NewMap(QStringLiteral("Карта"));
    w->Layer = tavex::MakeComObject<tavex::host::THostLayer>(QStringLiteral("Опоры"), 5, 1);
    w->Layer->AddFieldDef({QStringLiteral("_Link"), 14, 40, 0});
    for (int i = 0; i < n; ++i) {
      auto figure = w->Layer->AddFeature(1, tavex::host::TGeometryType::Point, {QPointF(i % 200, i / 200)});
      // Three of four figures name an object key (half of them beyond the
      // stored objects), the fourth has no link.
      if (i % 4 != 3) figure->SetValueOf(QStringLiteral("_Link"), tavex::TVariant(GuidOf(2 + (i * 7919) % n)));
    }
    w->Item->HostMap()->AddLayer(w->Layer);
    w->Item->HostProperties()->SetValue(QStringLiteral("UseOrvistaPower"), tavex::TVariant(true));
    w->Item->HostProperties()->SetValue(QStringLiteral("OVPower_Layers_1"), tavex::TVariant(QStringLiteral("1[31,];")));
    w->App->AddProject(w->Project, false);
    w->App->OpenMap(w->Item);
    w->Item->HostMap()->Container()->SetView(QRectF(-1, -1, 202, n / 200 + 2), 800, 800);
    w->Info = tavex::MakeComObject<tavex::TPowerInfoSystem>();
    w->Info->SetDBConnectionString(tavex::testing::AdoConnectionString());
    if (!tavex::TryConnectDatabase()) throw std::runtime_error("no connection");
    ComPtr<tavex::IMapSettings> settings = w->Info->ActiveMapSettings();
    settings->SetMap(tavex::TVariant(ComPtr<tavex::host::IProjectMap>(w->Item).As<tavex::IDispatch>()));
    settings->ReadSettingsFromMap();
    tavex::CurrentMapEditor = w->Item->Editor();
    return w;
  }();
  return *world;
}

// The selected figures, as a count and a digest of their positions.
std::string Selection() {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  int count = 0;
  const auto& figures = World().Layer->AllFeatures();
  for (size_t i = 0; i < figures.size(); ++i)
    if (figures[i]->Selected()) {
      ++count;
      hash.addData(QByteArray::number(qulonglong(i)) + ',');
    }
  return std::to_string(count) + ":" + hash.result().toHex().left(12).toStdString();
}

void ClearSelection() {
  for (const auto& figure : World().Layer->AllFeatures()) figure->SetSelected(false);
}

std::string TavexSelect() {
  ClearSelection();
  tavex::SelectUndescribed(World().Info.get(), World().Item->Editor().get());
  return Selection();
}

// One statement per figure, the link quoted into the text with every "'"
// doubled, on the same data module query.
std::string PerFigureSelect() {
  TWorld& w = World();
  ClearSelection();
  const int32_t trash = w.Info->GetTrashCanID();
  const auto dialect = tavex::SQLDialect();
  tavex::TADOQuery& q = *w.Info->DBWorkModule()->ComputeQuery();
  for (const auto& figure : w.Layer->AllFeatures()) {
    const tavex::TVariant value = figure->ValueOf(QStringLiteral("_Link"));
    QString link = value.IsEmpty() || value.IsNull() ? QString() : value.ToString();
    if (link.isEmpty() || link == QStringLiteral("0") || link == QStringLiteral("-1")) {
      figure->SetSelected(true);
      continue;
    }
    link.replace(QLatin1Char('\''), QStringLiteral("''"));
    tavex::OpenRows(q, QStringLiteral("SELECT Код_объекта FROM Объект WHERE (GUID = '") + link +
                                  QStringLiteral("')\rAND (") + dialect->SQLFuncSchema +
                                  QStringLiteral("BelongsToObj(Код_объекта,") + QString::number(trash) +
                                  QStringLiteral(") = ") + dialect->SQLFalse + QStringLiteral(")"));
    if (q.IsEmpty()) figure->SetSelected(true);
    q.Close();
  }
  return Selection();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Pair<std::string>(
      "select_undescribed_" + std::to_string(Figures()), "per_figure", [] { return TavexSelect(); },
      [] { return PerFigureSelect(); },
      [](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(TavexSelect());
      },
      [](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(PerFigureSelect());
      });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavex::CurrentMapEditor.reset();
  tavex::TelemetryThread.reset();
  tavex::testing::ShutdownPostgres();
  return 0;
}
