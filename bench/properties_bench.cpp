// Refilling a property list, as every owner does on each edit: the same rows
// added again by their ids, each found again through the list's index. The
// peer is Qt's QStandardItemModel::appendRow of the same rows. Both run at
// 10,000 and 100,000 rows: the tavex refill must grow linearly.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QStandardItemModel>

#include "controls/properties/properties.h"
#include "controls/properties/text_kinds.h"

namespace {

QStringList Names(int N) {
  QStringList names;
  names.reserve(N);
  for (int i = 0; i < N; ++i) names << QStringLiteral("Свойство %1").arg(i);
  return names;
}

void Fill(tavex::TRootProperties& List, const QStringList& Names) {
  for (int i = 0; i < Names.size(); ++i) List.AddText(Names[i], Names[i], {i + 1, 7});
}

void RefillTavex(benchmark::State& State) {
  const int n = int(State.range(0));
  const QStringList names = Names(n);
  tavex::TRootProperties list;
  Fill(list, names);
  for (auto _ : State) {
    Fill(list, names);  // every row is found again by its ids and reused
    benchmark::DoNotOptimize(list.Count());
  }
  if (list.Count() != n) State.SkipWithError("rows were not reused");
  State.SetItemsProcessed(State.iterations() * n);
}

void FillTavex(benchmark::State& State) {
  const int n = int(State.range(0));
  const QStringList names = Names(n);
  for (auto _ : State) {
    tavex::TRootProperties list;
    Fill(list, names);
    benchmark::DoNotOptimize(list.Count());
  }
  State.SetItemsProcessed(State.iterations() * n);
}

void FillQStandardItemModel(benchmark::State& State) {
  const int n = int(State.range(0));
  const QStringList names = Names(n);
  for (auto _ : State) {
    QStandardItemModel model;
    for (int i = 0; i < n; ++i) model.appendRow({new QStandardItem(names[i]), new QStandardItem(names[i])});
    benchmark::DoNotOptimize(model.rowCount());
  }
  State.SetItemsProcessed(State.iterations() * n);
}

BENCHMARK(RefillTavex)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(FillTavex)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(FillQStandardItemModel)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
