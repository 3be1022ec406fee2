// A TPropertyTree refilled by its owner: 10,000 rows through BeginUpdate, Clear,
// the factories and EndUpdate, against filling a fresh QTreeWidget with the
// same 10,000 captions. Both answers are the captions of the top-level nodes.
#include <QApplication>
#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "bench_pairs.h"
#include "controls/inspector/property_tree.h"

namespace {

using tavex::bench::Pair;

// FNV-1a over the UTF-16 units of column 0, in row order, so a changed or swapped caption alters
// the answer. The row count goes in last, so rows with empty captions count too.
uint64_t InspCaptions(QTreeWidget& Tree) {
  uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < Tree.topLevelItemCount(); ++i)
    for (QChar c : Tree.topLevelItem(i)->text(0)) h = (h ^ c.unicode()) * 1099511628211ull;
  return h ^ uint64_t(Tree.topLevelItemCount());
}

void InspRefill(tavex::TPropertyTree& Tree, int Rows) {
  tavex::TTreeProperties* p = Tree.Properties();
  p->BeginUpdate();
  p->Clear();
  for (int i = 0; i < Rows; ++i) p->AddText(QString::number(i), QStringLiteral("value"), {i + 1});
  p->EndUpdate(true);
}

// Items are built without a parent and handed over in one call, so the tree's model announces one
// insertion instead of one per row. The tree then owns them, and the next clear() deletes them.
void InspPeer(QTreeWidget& Tree, int Rows) {
  Tree.clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(Rows);
  for (int i = 0; i < Rows; ++i) {
    auto* item = new QTreeWidgetItem();
    item->setText(0, QString::number(i));
    items << item;
  }
  Tree.addTopLevelItems(items);
}

void AddCases() {
  const int rows = tavex::bench::Size(10000, 200);
  // The closures hold these pointers by value, which keeps both widgets alive after this function
  // returns.
  auto tree = std::make_shared<tavex::TPropertyTree>();
  tree->resize(400, 600);
  auto peer = std::make_shared<QTreeWidget>();
  peer->resize(400, 600);
  Pair<uint64_t>(
      "inspector_refill_" + std::to_string(rows), "qtreewidget_fill",
      [=] {
        InspRefill(*tree, rows);
        return InspCaptions(*tree);
      },
      [=] {
        InspPeer(*peer, rows);
        return InspCaptions(*peer);
      },
      [=](benchmark::State& State) {
        // From the second pass on, the tree still holds the previous rows, so the time covers
        // removing them as well as adding new ones.
        for (auto _ : State) InspRefill(*tree, rows);
      },
      [=](benchmark::State& State) {
        for (auto _ : State) InspPeer(*peer, rows);
      },
      benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  // Must precede the QApplication, which picks its platform plugin when constructed; widgets in
  // turn need that object first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  AddCases();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
