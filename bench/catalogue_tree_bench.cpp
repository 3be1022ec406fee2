// Expanding a catalogue node of 5,000 children: the window reads the
// children and which of them have children of their own in a fixed number
// of statements, against Qt's PostgreSQL driver reading the same rows with
// one SELECT. A read per child would fall far behind.
#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidgetItem>
#include <cstdio>
#include <stdexcept>

#include "bench_database.h"
#include "bench_pairs.h"
#include "controls/trees/ex_tree_view.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "db/types/object_type_settings.h"
#include "objects/model/simple_power_object.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"
#include "testing/pg_fixture.h"
#include "ui/catalogue/object_data_form.h"

namespace {

using tavex::bench::Pair;

using tavex::bench::RunSql;

// The number is also part of the case name, so smoke and full runs report under different names.
int Children() { return tavex::bench::Size(5000, 50); }

// A substation holding its sections directly; every tenth section has a cell.
void Fill() {
  tavex::bench::UseBenchObjectTypes();
  // With the folder flag false the sections hang directly under the station. Type folders in
  // between would change childCount, which has to equal the peer's number of rows.
  RunSql("INSERT INTO Характеристики_типов_объектов (Код_типа_объекта, Код_типа_подобъекта, Представлять_папкой) "
      "VALUES (1000, 11, false), (11, 54, false), (54, 55, false)");
  RunSql("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) VALUES (1, 11, 'ПС'), (2, 13, 'Корзина')");
  RunSql("INSERT INTO Подстанция (Код_подстанции) VALUES (1)");
  RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование, "
              "Порядковый_номер) SELECT 10 + k, 54, 1, 'Секция ' || k, k FROM generate_series(1, %1) AS k")
          .arg(Children()));
  // The series steps by 10 (k = 1, 11, 21 and so on), so 5,000 sections get 500 cells and the
  // first cell belongs to section 11. Cell ids start at 100001, well above the last section's
  // 5010.
  RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) "
              "SELECT 100000 + k, 55, 10 + k, 'Ячейка' FROM generate_series(1, %1, 10) AS k")
          .arg(Children()));
  RunSql("ANALYZE Объект");
}

// Members are destroyed in reverse order, so the form goes before the station it was given by raw
// pointer, and the station before the information system.
struct TWindow {
  tavex::ComPtr<tavex::TPowerInfoSystem> Info;
  std::unique_ptr<tavex::TSimplePowerObject> Station;
  std::unique_ptr<tavex::TObjectDataForm> Form;
};

TWindow& Window() {
  // The order matters: the rows must exist before the settings and the station's node are read,
  // the connection must be open before LoadObjectTypeSettings, and the catalogue gets its
  // information system before the form is made.
  static TWindow w = [] {
    Fill();
    TWindow w;
    w.Info = tavex::MakeComObject<tavex::TPowerInfoSystem>();
    w.Info->SetDBConnectionString(tavex::testing::AdoConnectionString());
    if (!tavex::TryConnectDatabase()) throw std::runtime_error("no connection");
    tavex::LoadObjectTypeSettings();
    tavex::SetCatalogueInfoSystem(tavex::ComPtr<tavex::IPowerInfoSystem>(w.Info.get()));
    w.Station = std::make_unique<tavex::TSimplePowerObject>(1);
    w.Form = std::make_unique<tavex::TObjectDataForm>();
    w.Form->Prepare({w.Station.get()}, false, -1);
    return w;
  }();
  return w;
}

// Counted by the handler that TavexExpand installs; at namespace scope, so the handler needs no
// capture.
int Statements = 0;

// The station's node collapsed and expanded again: its children rebuilt.
int TavexExpand() {
  QTreeWidgetItem* station = Window().Form->ObjTreeView()->topLevelItem(0);
  // Expanding a node that is already expanded does nothing in Qt, so it is collapsed first. The
  // counter is reset after that, which leaves only the expansion's statements in it.
  station->setExpanded(false);
  Statements = 0;
  tavex::DBWorkModule->ADOConnection()->OnStatement = [](const QString&) { ++Statements; };
  station->setExpanded(true);
  // Removed straight after the expansion, so that statements run elsewhere are not counted.
  tavex::DBWorkModule->ADOConnection()->OnStatement = nullptr;
  // A fixed number of statements whatever the number of children.
  if (Statements > 10) throw std::runtime_error("expansion ran " + std::to_string(Statements) + " statements");
  return station->childCount();
}

int PeerSelect() {
  // Called for its side effect: the first call fills the tables this query reads.
  Window();
  QSqlQuery q(tavex::testing::Database());
  q.setForwardOnly(true);
  if (!q.exec("SELECT * FROM Объект WHERE Код_объекта_владельца = 1"))
    throw std::runtime_error(q.lastError().text().toStdString());
  int rows = 0;
  const int columns = q.record().count();
  while (q.next()) {
    // Reads each column, so that the peer also pays for converting the values and not just for
    // stepping through the rows.
    for (int c = 0; c < columns; ++c) q.value(c);
    ++rows;
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to be set before QApplication is constructed, since that is when Qt picks its platform
  // plug-in. The offscreen one needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The name must match the one given to Pair exactly, because the goal is looked up by it when
  // the tavex row runs. 2.0 allows that side twice the peer's time.
  tavex::bench::Goal("catalogue_expand_" + std::to_string(Children()), 2.0);
  Pair<int>(
      "catalogue_expand_" + std::to_string(Children()), "qsql", [] { return TavexExpand(); },
      [] { return PeerSelect(); },
      [](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(TavexExpand());
      },
      [](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(PeerSelect());
      });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The window is a static and would outlive the QApplication, but widgets must be destroyed
  // before it. The form therefore goes first, then both references to the information system, then
  // the telemetry thread, and the server stops last. If a filter ran no benchmark, Window() builds
  // everything here first.
  Window().Form.reset();
  tavex::SetCatalogueInfoSystem({});
  Window().Info.reset();
  tavex::TelemetryThread.reset();
  tavex::testing::ShutdownPostgres();
  return 0;
}
