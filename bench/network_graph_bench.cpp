// The walks of the network graph on a generated network of a million ribs:
// radial feeders (a trunk with a short branch at every trunk node), each
// tied to the next by an open line switch. LabelComponents against
// Boost.Graph's connected_components, and the feeder spread of the
// substation feeder tracing (every feeder from its head rib) against
// breadth_first_search from the head's two ends, on the same adjacency.
// Both sides number the parts alike, so the answers are the labels of the
// nodes, hashed. The stand-in's build of the graph from the line features
// is timed once and printed.
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/breadth_first_search.hpp>
#include <boost/graph/connected_components.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_pairs.h"
#include "host/model/graph.h"
#include "host/model/map.h"
#include "host/model/project.h"
#include "ui/switching/network_graph.h"

namespace {

using tavex::ComPtr;
using TBoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS>;

int Feeders() { return tavex::bench::Size(1000, 4); }
int TrunkRibs() { return tavex::bench::Size(500, 20); }  // and as many branch ribs

// One network shared by both cases. The walks under test write their marks into Graph, while the
// peers only read rib ends from it and keep their labels in vectors of their own.
struct TSetup {
  ComPtr<tavex::host::THostMap> Map;
  ComPtr<tavex::host::IGraph> Graph;
  std::vector<int32_t> Heads;  // the first trunk rib of each feeder
  TBoostGraph Peer;
};

// Built on the first call and returned by reference afterwards, so a timed body can call it on
// each iteration without building again.
TSetup& Setup() {
  static TSetup setup = [] {
    TSetup s;
    s.Map = tavex::MakeComObject<tavex::host::THostMap>();
    auto lines = tavex::MakeComObject<tavex::host::THostLayer>(QStringLiteral("Линии"), 5, 1);
    auto ties = tavex::MakeComObject<tavex::host::THostLayer>(QStringLiteral("Связи"), 5, 2);
    ties->AddFieldDef({QStringLiteral("_State"), 3, 1, 0});
    s.Map->AddLayer(lines);
    s.Map->AddLayer(ties);
    const int n = TrunkRibs();
    for (int f = 0; f < Feeders(); ++f) {
      const double y = f * 10.0;
      for (int k = 0; k < n; ++k) {
        // Trunk and branch ribs alternate: for k = 0 the trunk runs (0, y) to (1, y) and its
        // branch (1, y) to (1, y + 3). Heads below depends on this order and on 2 * n features a
        // feeder.
        lines->AddFeature(1, tavex::host::TGeometryType::Polyline, {QPointF(k, y), QPointF(k + 1, y)});
        lines->AddFeature(1, tavex::host::TGeometryType::Polyline, {QPointF(k + 1, y), QPointF(k + 1, y + 3)});
      }
      // From the tip of the last branch to the last trunk node of the next feeder: with n = 500
      // and f = 0, (500, 3) to (500, 10). The last feeder has no next one and gets no tie.
      if (f + 1 < Feeders())
        ties->AddFeature(1, tavex::host::TGeometryType::Polyline, {QPointF(n, y + 3), QPointF(n, y + 10)})
            ->SetValueOf(QStringLiteral("_State"), tavex::TVariant(0));
    }
    s.Graph = s.Map->Container()->NewGraph();
    s.Graph->SetParameter(0.5);
    s.Graph->AddSource(1, 1);
    auto switches = s.Graph->AddSource(2, 2);
    // Every tie stores _State 0, so none meets this condition.
    switches->SetCondition(QStringLiteral("_State=1"));
    switches->SetFieldOperation(QStringLiteral("_State"), 0);
    const auto start = std::chrono::steady_clock::now();
    s.Graph->Build(0, -1);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Goes to stderr, apart from the benchmark's report on stdout.
    std::fprintf(stderr, "network_graph: stand-in build of %d line features: %.3f s (%d nodes, %d ribs)\n",
                 int(lines->AllFeatures().size() + ties->AllFeatures().size()), seconds, s.Graph->NodeCount(),
                 s.Graph->RibCount());
    // The index of the feeder's first line feature, used as a rib number: with n = 500, feeder 2
    // starts at 2000. It holds while ribs are numbered in the order the features of the first
    // source were added.
    for (int f = 0; f < Feeders(); ++f) s.Heads.push_back(f * 2 * n);
    // All vertices are made up front, so a vertex number is the graph's node index and both sides
    // hash their labels in the same order.
    s.Peer = TBoostGraph(s.Graph->NodeCount());
    for (int32_t r = 0; r < s.Graph->RibCount(); ++r) add_edge(s.Graph->RibNode(r, 0), s.Graph->RibNode(r, 1), s.Peer);
    return s;
  }();
  return setup;
}

// Order matters: the same labels on other nodes give another hash. The arithmetic is unsigned, so
// overflow just wraps.
uint64_t Hash(uint64_t h, int64_t v) { return (h ^ uint64_t(v)) * 1099511628211ull; }

// Reads the marks the last walk left in the graph, so it must run before another walk overwrites
// them. The starting value has to equal the one in PeerComponents and PeerFeeders.
uint64_t NodeLabels(tavex::host::IGraph* g) {
  uint64_t h = 1469598103934665603ull;
  for (int32_t i = 0; i < g->NodeCount(); ++i) h = Hash(h, g->NodeMark(i));
  return h;
}

uint64_t TavexComponents() {
  TSetup& s = Setup();
  tavex::LabelComponents(s.Graph.get());
  return NodeLabels(s.Graph.get());
}

std::vector<int> PeerComponentsOnce() {
  TSetup& s = Setup();
  std::vector<int> component(num_vertices(s.Peer));
  boost::connected_components(s.Peer, component.data());
  return component;
}

uint64_t PeerComponents() {
  uint64_t h = 1469598103934665603ull;
  // Boost numbers components from 0, so 1 is added: the component of vertex 0 is hashed as 1.
  for (int c : PeerComponentsOnce()) h = Hash(h, c + 1);
  return h;
}

void TavexFeedersOnce() {
  TSetup& s = Setup();
  tavex::host::IGraph* g = s.Graph.get();
  // Cleared as the tracing clears them, over the graph's arrays.
  const tavex::host::TGraphArrays a = g->Arrays();
  // Without this a second pass would find each head still marked by the first and spread nothing.
  std::fill(a.NodeMarks.begin(), a.NodeMarks.end(), 0);
  std::fill(a.RibMarks.begin(), a.RibMarks.end(), 0);
  int32_t count = 0;
  for (int32_t head : s.Heads) {
    // A head that an earlier feeder reached takes no number, so the numbers run 1, 2, 3 without
    // gaps.
    if (g->RibMark(head) != 0) continue;
    g->SetRibMark(head, ++count);
    tavex::SpreadFeeder(g, head, count);
  }
}

uint64_t TavexFeeders() {
  TavexFeedersOnce();
  return NodeLabels(Setup().Graph.get());
}

// Boost passes visitors by value, so the labels are written through a pointer to the caller's
// vector.
struct TLabelVisitor : boost::default_bfs_visitor {
  std::vector<int>* Labels;
  int Label;
  void discover_vertex(TBoostGraph::vertex_descriptor v, const TBoostGraph&) const { (*Labels)[v] = Label; }
};

std::vector<int> PeerFeedersOnce() {
  TSetup& s = Setup();
  const size_t n = num_vertices(s.Peer);
  std::vector<int> labels(n, 0);
  // Kept across all heads: breadth_first_visit, unlike breadth_first_search, does not reset
  // colours, so a vertex reached from one head is not walked again from a later one.
  std::vector<boost::default_color_type> colors(n, boost::white_color);
  auto colorMap = boost::make_iterator_property_map(colors.begin(), get(boost::vertex_index, s.Peer));
  boost::queue<TBoostGraph::vertex_descriptor> queue;
  int count = 0;
  for (int32_t head : s.Heads) {
    const int32_t a = s.Graph->RibNode(head, 0), b = s.Graph->RibNode(head, 1);
    if (colors[a] != boost::white_color && colors[b] != boost::white_color) continue;
    TLabelVisitor visitor;
    visitor.Labels = &labels;
    visitor.Label = ++count;
    std::vector<TBoostGraph::vertex_descriptor> sources;
    // The visit discovers every source without looking at its colour, so an end already reached
    // must be left out or it would be relabelled.
    for (auto v : {a, b})
      if (colors[v] == boost::white_color) sources.push_back(v);
    boost::breadth_first_visit(s.Peer, sources.begin(), sources.end(), queue, visitor, colorMap);
  }
  return labels;
}

uint64_t PeerFeeders() {
  uint64_t h = 1469598103934665603ull;
  // No 1 is added here: feeder labels already start at 1, and 0 is a node no feeder reached.
  for (int l : PeerFeedersOnce()) h = Hash(h, l);
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  // Trunk and branch ribs without the ties: 2 * 1000 * 500 = 1000000, or 2 * 4 * 20 = 160 with the
  // small sizes.
  const std::string size = std::to_string(2 * Feeders() * TrunkRibs());
  tavex::bench::Goal("graph_components_" + size, 1.5);
  tavex::bench::Goal("graph_feeders_" + size, 1.5);
  tavex::bench::Pair<uint64_t>(
      "graph_components_" + size, "boost_graph", [] { return TavexComponents(); }, [] { return PeerComponents(); },
      [](benchmark::State& State) {
        // The result stays in the graph's marks, so there is no value to keep. The timed bodies
        // leave out the hashing that the answers need.
        for (auto _ : State) tavex::LabelComponents(Setup().Graph.get());
      },
      [](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(PeerComponentsOnce());
      });
  tavex::bench::Pair<uint64_t>(
      "graph_feeders_" + size, "boost_graph", [] { return TavexFeeders(); }, [] { return PeerFeeders(); },
      [](benchmark::State& State) {
        for (auto _ : State) TavexFeedersOnce();
      },
      [](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(PeerFeedersOnce());
      });
  benchmark::Initialize(&argc, argv);
  // Initialize removes the flags it knows from argv, so anything left over is unknown and ends the
  // program before the benchmarks run.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
