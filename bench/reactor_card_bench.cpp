// Opening a reactor card over a catalogue of 20,000 current-limiting reactor
// types: the card made and initialised on a reactor (the type tree filled
// from the catalogue, the stored type selected, the typical data built),
// against a plain QTreeWidget filled with the same rows from the same
// two-level query by Qt's PostgreSQL driver. The card should stay within
// twice the plain fill; the run ends with that ratio.
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "bench_database.h"
#include "bench_pairs.h"
#include "controls/inspector/property_tree.h"
#include "controls/trees/tree_edit.h"
#include "db/dialect/dialect.h"
#include "db/dictionaries/dict_info.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "plugin/core/power_object_factory.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "testing/pg_fixture.h"
#include "ui/cards/base/type_tree.h"
#include "ui/cards/apparatus/reactor_frm.h"

namespace {

using tavex::bench::Pair;

QSqlDatabase Db() { return tavex::bench::SchemaDatabase(); }
void Run(const QString& Sql) { tavex::bench::RunSql(Sql); }

int Types() { return tavex::bench::Size(20000, 200); }

void EnsureRows() {
  static bool done = false;
  if (done) return;
  // Series of 40 types each, so that the tree has groups as a real one does.
  Run(QString("INSERT INTO Справочник_токоограничивающих_реакторов (Код_типа_реактора, Описание, Unom, Inom, Xnom) "
              "SELECT k, 'РБ' || (k / 40) || '-10-' || k, 10, k, 0.14 FROM generate_series(1, %1) AS k")
          .arg(Types()));
  Run("ANALYZE Справочник_токоограничивающих_реакторов");
  done = true;
}

tavex::TDBWorkModule& Module() {
  static std::unique_ptr<tavex::TDBWorkModule> module = [] {
    Db();  // the suite's database with the schema first
    auto m = std::make_unique<tavex::TDBWorkModule>();
    m->SetHost(&tavex::DictInfoHost());
    m->ADOConnection()->SetConnectionString(tavex::testing::AdoConnectionString(tavex::testing::SuiteDatabaseName()));
    if (!tavex::TryConnectDatabase()) throw std::runtime_error("no connection");
    return m;
  }();
  return *module;
}

int Leaves(QTreeWidget* Tree) {
  int n = 0;
  for (QTreeWidgetItemIterator it(Tree); *it; ++it) n += (*it)->childCount() == 0 ? 1 : 0;
  return n;
}

// The card opened on a reactor of a type from the middle of the catalogue:
// the leaves of its type tree plus the rows of its typical data.
int OpenCard() {
  EnsureRows();
  Module();
  tavex::ComPtr<tavex::IPowerObject> reactor = tavex::CreatePowerObject(nullptr, tavex::potCurrentLimitReactor);
  dynamic_cast<tavex::IPowerReactor*>(reactor.get())->SetReactorTypeID(Types() / 2);
  QWidget owner;
  tavex::TReactorFrm card(&owner);
  card.InitFrame(nullptr, reactor, true);
  auto* tree = card.findChild<tavex::TTreeEdit*>("TypeEdit");
  if (tavex::GetTreeComboValueID(tree) != Types() / 2) throw std::runtime_error("type not selected");
  return Leaves(tree->TreeView()) + 100000 * (card.PropList()->Properties()->Count() > 1 ? 1 : 0);
}

// The same statement's rows into a plain tree: a group node per series, the
// types under it.
int PlainTree() {
  EnsureRows();
  QTreeWidget tree;
  QSqlQuery q(Db());
  q.setForwardOnly(true);
  const QString sql = tavex::BuildTreeSelect(
      "Справочник_токоограничивающих_реакторов", "Код_типа_реактора", QString(),
      tavex::TypeTreeColumns(tavex::DialectFor(tavex::kPostgreSQL)).split(';'), QString(), QString());
  if (!q.exec(sql)) throw std::runtime_error(q.lastError().text().toStdString());
  QTreeWidgetItem* group = nullptr;
  QString last;
  while (q.next()) {
    const QString series = q.value(1).toString();
    if (!group || series != last) {
      group = new QTreeWidgetItem(&tree, QStringList{series.isEmpty() ? QString("?") : series});
      last = series;
    }
    auto* leaf = new QTreeWidgetItem(group, QStringList{q.value(2).toString()});
    leaf->setData(0, Qt::UserRole, q.value(0).toInt());
  }
  return Leaves(&tree) + 100000;
}

double Milliseconds(int (*Fn)()) {
  Fn();  // warm
  QElapsedTimer timer;
  timer.start();
  const int repeats = tavex::bench::Size(5, 1);
  for (int i = 0; i < repeats; ++i) Fn();
  return double(timer.nsecsElapsed()) / 1e6 / repeats;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Module();
  tavex::bench::Goal("reactor_card_" + std::to_string(Types()), 1.5);
  Pair<int>(
      "reactor_card_" + std::to_string(Types()), "qtreewidget", [] { return OpenCard(); }, [] { return PlainTree(); },
      [](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(OpenCard());
      },
      [](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(PlainTree());
      });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double card = Milliseconds(&OpenCard), plain = Milliseconds(&PlainTree);
  std::printf("reactor card over %d types: %.1f ms, plain tree %.1f ms, ratio %.2f\n", Types(), card, plain,
              card / plain);
  tavex::DBWorkModule->ADOConnection()->Close();
  tavex::testing::ShutdownPostgres();
  return card <= 2 * plain || tavex::bench::Smoke() ? 0 : 1;
}
