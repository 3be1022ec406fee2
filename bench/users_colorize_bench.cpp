// Colouring by service organisation on a map of 20,000 linked figures:
// PaintByOrganisations, which reads the organisation texts with one
// statement per batch of bound GUIDs, against one SELECT of the same rows'
// texts (every object of the table) painting the same figures. Both give
// every figure the same colour; the colouring's statements are counted and
// must stay a bounded number (a query per figure fails the case).
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

#include "bench_database.h"
#include "bench_pairs.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "host/model/application.h"
#include "host/model/features.h"
#include "host/model/map.h"
#include "host/model/project.h"
#include "objects/rows/rows.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"
#include "testing/pg_fixture.h"
#include "ui/switching/users_colorize.h"

namespace {

using tavex::bench::Pair;
using tavex::ComPtr;

constexpr int kOrganisations = 20;
// Both paintings use this colour for a figure whose organisation text matches none of the names,
// so the figures without an organisation also agree.
constexpr tavex::TColor kUnknown = 0xFFFFFF;

using tavex::bench::RunSql;

int Figures() { return tavex::bench::Size(20000, 200); }

// The key is written in decimal, padded to twelve digits, and must match the lpad expression in
// World character for character: key 7 gives {00000000-0000-4000-8000-000000000007}.
// OneSelectPaint looks the links up by this exact text.
QString GuidOf(int Key) { return QStringLiteral("{00000000-0000-4000-8000-%1}").arg(Key, 12, 10, QLatin1Char('0')); }
// Spells the name as the INSERT into Организация does, so organisation 7 is "Организация 07". Two
// digits cover keys up to 99; at 100 lpad would cut the number to "10" while arg would keep all
// three digits.
QString OrganisationName(int K) { return QStringLiteral("Организация %1").arg(K, 2, 10, QLatin1Char('0')); }

// Names and Colours are parallel lists: the colour at an index belongs to the name at the same
// index.
struct TWorld {
  ComPtr<tavex::host::THostApplication> App;
  ComPtr<tavex::host::THostProject> Project;
  ComPtr<tavex::host::THostProjectMap> Item;
  ComPtr<tavex::host::THostLayer> Layer;
  ComPtr<tavex::TPowerInfoSystem> Info;
  QStringList Names;
  QList<tavex::TColor> Colours;
};

// One object per figure; two of three objects served by one of twenty
// organisations, the third by none.
TWorld& World() {
  // The first call fills the tables and builds the map, later calls return the same world. It is
  // never deleted, so its references last until the process ends.
  static TWorld* world = [] {
    const int n = Figures();
    RunSql(QString("INSERT INTO Организация (Код_организации, Наименование) SELECT k, 'Организация ' || "
                "lpad(k::text, 2, '0') FROM generate_series(1, %1) AS k")
            .arg(kOrganisations));
    RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование, GUID) SELECT k, 8, 'Линия', "
                "'{00000000-0000-4000-8000-' || lpad(k::text, 12, '0') || '}' FROM generate_series(1, %1) AS k")
            .arg(n));
    // Ids that already have a row are skipped, so the user links inserted next find their entity
    // in either case.
    RunSql(QString("INSERT INTO LegalEntities (LegalEntityID, IsIndividual) SELECT k, false FROM generate_series(1, %1) "
                "AS k ON CONFLICT DO NOTHING")
            .arg(kOrganisations));
    // Object 1 goes to organisation 2, object 19 to 20 and object 20 back to 1; objects 3, 6, 9
    // and so on get no row and so have no organisation.
    RunSql(QString("INSERT INTO PowerObjectUsers (PowerObjectID, LegalEntityID) SELECT k, mod(k, %1) + 1 "
                "FROM generate_series(1, %2) AS k WHERE mod(k, 3) <> 0")
            .arg(kOrganisations)
            .arg(n));
    // The planner gets statistics for the freshly filled tables before any timing, rather than
    // whenever autovacuum reaches them.
    RunSql("ANALYZE Объект");
    RunSql("ANALYZE PowerObjectUsers");
    auto* w = new TWorld;
    w->App = tavex::MakeComObject<tavex::host::THostApplication>();
    w->Project = tavex::MakeComObject<tavex::host::THostProject>(QStringLiteral("Проект"));
    w->Item = w->Project->NewMap(QStringLiteral("Карта"));
    w->Layer = tavex::MakeComObject<tavex::host::THostLayer>(QStringLiteral("Линии"), 5, 1);
    w->Layer->AddFieldDef({QStringLiteral("_Link"), 14, 40, 0});
    // Figure i links to object i + 1, since the keys start at 1. The integer division puts 200
    // lines in a row: figure 450 runs from (50, 2) to (51, 2).
    for (int i = 0; i < n; ++i)
      w->Layer->AddFeature(1, tavex::host::TGeometryType::Polyline, {QPointF(i % 200, i / 200), QPointF(i % 200 + 1, i / 200)})
          ->SetValueOf(QStringLiteral("_Link"), tavex::TVariant(GuidOf(1 + i)));
    w->Item->HostMap()->AddLayer(w->Layer);
    w->Item->HostProperties()->SetValue(QStringLiteral("UseOrvistaPower"), tavex::TVariant(true));
    w->Item->HostProperties()->SetValue(QStringLiteral("OVPower_Layers_1"), tavex::TVariant(QStringLiteral("1[8,];")));
    w->App->AddProject(w->Project, false);
    w->App->OpenMap(w->Item);
    w->Info = tavex::MakeComObject<tavex::TPowerInfoSystem>();
    // The order matters from here on: the connection string is set before connecting, and the map,
    // with its properties already filled in above, is handed to the settings before they are read
    // from it.
    w->Info->SetDBConnectionString(tavex::testing::AdoConnectionString());
    if (!tavex::TryConnectDatabase()) throw std::runtime_error("no connection");
    ComPtr<tavex::IMapSettings> settings = w->Info->ActiveMapSettings();
    settings->SetMap(tavex::TVariant(ComPtr<tavex::host::IProjectMap>(w->Item).As<tavex::IDispatch>()));
    settings->ReadSettingsFromMap();
    tavex::CurrentMapEditor = w->Item->Editor();
    for (int k = 1; k <= kOrganisations; ++k) {
      w->Names << OrganisationName(k);
      // Each organisation gets its own colour, from 0x010203 for the first to 0x14283C for the
      // twentieth. No byte overflows into the next, and none of them equals kUnknown.
      w->Colours << tavex::TColor(k * 0x010203);
    }
    return w;
  }();
  return *world;
}

// The figures' colours as a digest.
std::string Colours() {
  // Figures are taken in layer order, so the digest depends on which figure has which colour. A
  // figure without a drawing item or a colour of its own adds -1, which keeps it apart from one
  // painted kUnknown. The comma stops neighbouring numbers from running together.
  QCryptographicHash hash(QCryptographicHash::Sha1);
  for (const auto& figure : World().Layer->AllFeatures()) {
    ComPtr<tavex::host::THostDrawingItem> item = figure->HostDrawingItem();
    hash.addData(QByteArray::number(item && item->HasColor() ? item->Color() : -1) + ',');
  }
  return hash.result().toHex().left(16).toStdString();
}

// Context is the counter passed to SetRowsTrace; the statement's text is ignored.
void CountStatement(void* Context, const QString&) { ++*static_cast<int*>(Context); }

// The statement limit is checked on every call, timed ones included: 42 statements for 20,000
// figures, 2 for 200.
std::string TavexPaint() {
  TWorld& w = World();
  int statements = 0;
  tavex::SetRowsTrace(&CountStatement, &statements);
  tavex::PaintByOrganisations(w.Info.get(), w.Item->Editor().get(), w.Names, w.Colours, kUnknown, true);
  // The trace holds a pointer to the local counter, so it is taken off before the function
  // returns.
  tavex::SetRowsTrace(nullptr, nullptr);
  // Batches of 500 GUIDs: a statement per figure would be 40 times as many.
  if (statements > Figures() / 500 + 2)
    throw std::runtime_error("the colouring ran " + std::to_string(statements) + " statements");
  return Colours();
}

// One SELECT of every object's organisation text, then the same painting.
std::string OneSelectPaint() {
  TWorld& w = World();
  QHash<QString, tavex::TColor> colourOf;
  for (qsizetype i = 0; i < w.Names.size(); ++i) colourOf.insert(w.Names[i], w.Colours[i]);
  // Filled from the whole table before any figure is painted, so the painting itself runs no
  // queries.
  QHash<QString, tavex::TColor> byGuid;
  QSqlQuery q(tavex::testing::Database());
  if (!q.exec(QStringLiteral("SELECT GUID, GetUsersList(Код_объекта) FROM Объект")))
    throw std::runtime_error(q.lastError().text().toStdString());
  while (q.next()) {
    QString text = q.value(1).toString();
    // A single organisation's text may end in a separator, while the keys of colourOf have none.
    // Just one is removed; an empty text or one joining several names is not found and gives
    // kUnknown.
    if (text.endsWith(u';')) text.chop(1);
    byGuid.insert(q.value(0).toString(), colourOf.value(text, kUnknown));
  }
  // Every figure is painted, also one whose link is not in the table, so nothing is left over from
  // an earlier painting.
  for (const auto& figure : w.Layer->AllFeatures())
    figure->HostDrawingItem()->SetColor(byGuid.value(figure->ValueOf(QStringLiteral("_Link")).ToString(), kUnknown));
  return Colours();
}

}  // namespace

int main(int argc, char** argv) {
  // Qt's SQL classes need an application object, so it exists before anything calls World.
  QCoreApplication app(argc, argv);
  Pair<std::string>(
      "colorize_users_" + std::to_string(Figures()), "one_select", [] { return TavexPaint(); },
      [] { return OneSelectPaint(); },
      [](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(TavexPaint());
      },
      [](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(OneSelectPaint());
      });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The editor and the telemetry thread are released while the database server is still up; the
  // server is stopped last.
  tavex::CurrentMapEditor.reset();
  tavex::TelemetryThread.reset();
  tavex::testing::ShutdownPostgres();
  return 0;
}
