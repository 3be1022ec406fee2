// Painting the data grid page by page through 10,000 rows of a table of the
// project's PostgreSQL cluster: with a lookup column (its texts located in a
// second dataset of 100 rows) against the same grid showing the key itself.
// The lookup texts are cached per key, so the lookup side stays within a
// small factor of the plain one instead of a locate per painted cell.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>
#include <stdexcept>

#include "bench_pairs.h"
#include "framework/databrowser/dbx_grid.h"
#include "platform/data/ado_components.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "testing/pg_fixture.h"

namespace {

using tavex::bench::Pair;

void Run(const QString& Sql) {
  QSqlQuery q(tavex::testing::Database());
  if (!q.exec(Sql)) throw std::runtime_error((Sql + ": " + q.lastError().text()).toStdString());
}

int Rows() { return tavex::bench::Size(10000, 200); }

struct TSetup {
  tavex::TADOConnection Connection;
  tavex::TADOTable Rows;
  tavex::TADOTable Owners;
  tavex::TDataSource Source{&Rows};
  tavex::TDataSource OwnerSource{&Owners};
  std::unique_ptr<tavex::TDBXGrid> Lookup;
  std::unique_ptr<tavex::TDBXGrid> Plain;
};

std::unique_ptr<tavex::TDBXGrid> MakeGrid(TSetup& s, bool WithLookup) {
  auto grid = std::make_unique<tavex::TDBXGrid>();
  grid->resize(400, 400);
  grid->AddColumn().SetFieldName("name");
  tavex::TColumn& owner = grid->AddColumn();
  owner.SetFieldName("owner_id");
  owner.SetWidth(120);
  if (WithLookup) {
    owner.SetLookupDataSource(&s.OwnerSource);
    owner.SetKeyField("oid");
    owner.SetListField("title");
  }
  grid->SetDataSource(&s.Source);
  return grid;
}

TSetup& Setup() {
  static TSetup setup;
  static bool done = false;
  if (!done) {
    done = true;
    Run("CREATE TABLE bench_owners (oid int PRIMARY KEY, title varchar(40))");
    Run("INSERT INTO bench_owners SELECT k, 'Owner ' || k FROM generate_series(1, 100) AS k");
    Run(QString("CREATE TABLE bench_rows (id int PRIMARY KEY, name varchar(40), owner_id int)"));
    Run(QString("INSERT INTO bench_rows SELECT k, 'Row ' || k, 1 + k % 100 FROM generate_series(1, %1) AS k")
            .arg(Rows()));
    setup.Connection.SetConnectionString(tavex::testing::AdoConnectionString());
    setup.Connection.Open();
    setup.Rows.SetConnection(&setup.Connection);
    setup.Rows.SetTableName("bench_rows");
    setup.Rows.Open();
    setup.Owners.SetConnection(&setup.Connection);
    setup.Owners.SetTableName("bench_owners");
    setup.Owners.Open();
    setup.Lookup = MakeGrid(setup, true);
    setup.Plain = MakeGrid(setup, false);
  }
  return setup;
}

// Paints every page of the grid from top to bottom; the rows scrolled past.
int ScrollThrough(tavex::TDBXGrid& Grid) {
  static QImage canvas(400, 400, QImage::Format_ARGB32_Premultiplied);
  QScrollBar* bar = Grid.verticalScrollBar();
  int rows = 0;
  bar->setValue(0);
  for (;;) {
    QPainter p(&canvas);
    Grid.viewport()->render(&p);
    p.end();
    rows = bar->value() + 1;
    if (bar->value() >= bar->maximum()) break;
    bar->setValue(bar->value() + bar->pageStep());
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Pair<int>(
      "grid_scroll_" + std::to_string(Rows()), "no_lookup", [] { return ScrollThrough(*Setup().Lookup); },
      [] { return ScrollThrough(*Setup().Plain); },
      [](benchmark::State& State) {
        TSetup& s = Setup();
        for (auto _ : State) benchmark::DoNotOptimize(ScrollThrough(*s.Lookup));
      },
      [](benchmark::State& State) {
        TSetup& s = Setup();
        for (auto _ : State) benchmark::DoNotOptimize(ScrollThrough(*s.Plain));
      });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  {
    TSetup& s = Setup();
    s.Lookup.reset();
    s.Plain.reset();
    s.Rows.Close();
    s.Owners.Close();
    s.Connection.Close();
  }
  tavex::testing::ShutdownPostgres();
  return 0;
}
