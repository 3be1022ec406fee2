// Refilling a property list, as every owner does on each edit: the same rows
// added again by their ids, each found again through the list's index
// ("refill"), against Qt's QStandardItemModel::appendRow of the same rows.
// Both at 10,000 and 100,000 rows, so that the growth shows: the refill must
// stay linear. "fill" is the first filling of an empty list.
#include <QGuiApplication>
#include <QStandardItemModel>

#include "bench_pairs.h"
#include "controls/properties/properties.h"
#include "controls/properties/text_kinds.h"

namespace {

using tavex::bench::Pair;

QStringList Names(int N) {
  QStringList names;
  names.reserve(N);
  for (int i = 0; i < N; ++i) names << QStringLiteral("Свойство %1").arg(i);
  return names;
}

void Fill(tavex::TRootProperties& List, const QStringList& Names) {
  for (int i = 0; i < Names.size(); ++i) List.AddText(Names[i], Names[i], {i + 1, 7});
}

int64_t ModelRows(const QStringList& Names) {
  QStandardItemModel model;
  for (const QString& n : Names) model.appendRow({new QStandardItem(n), new QStandardItem(n)});
  return model.rowCount();
}

void TimedModel(benchmark::State& State, const QStringList& Names) {
  for (auto _ : State) benchmark::DoNotOptimize(ModelRows(Names));
  State.SetItemsProcessed(State.iterations() * Names.size());
}

void AddCases(int Rows) {
  const std::string size = std::to_string(Rows);
  const QStringList names = Names(Rows);
  auto list = std::make_shared<tavex::TRootProperties>();
  Fill(*list, names);
  Pair<int64_t>(
      // The peer has no refill: it builds a new model, where the list reuses its rows.
      "refill_" + size, "new_qstandarditemmodel",
      [=] {
        Fill(*list, names);
        return int64_t(list->Count());  // every row reused: the count stays
      },
      [=] { return ModelRows(names); },
      [=](benchmark::State& State) {
        for (auto _ : State) {
          Fill(*list, names);
          benchmark::DoNotOptimize(list->Count());
        }
        State.SetItemsProcessed(State.iterations() * Rows);
      },
      [=](benchmark::State& State) { TimedModel(State, names); });
  Pair<int64_t>(
      "fill_" + size, "qstandarditemmodel",
      [=] {
        tavex::TRootProperties fresh;
        Fill(fresh, names);
        return int64_t(fresh.Count());
      },
      [=] { return ModelRows(names); },
      [=](benchmark::State& State) {
        for (auto _ : State) {
          tavex::TRootProperties fresh;
          Fill(fresh, names);
          benchmark::DoNotOptimize(fresh.Count());
        }
        State.SetItemsProcessed(State.iterations() * Rows);
      },
      [=](benchmark::State& State) { TimedModel(State, names); });
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  AddCases(tavex::bench::Size(10000, 100));
  AddCases(tavex::bench::Size(100000, 1000));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
