// The R-tree of the figure sets against Boost.Geometry's rtree with the
// linear split at 16 entries, both filled one rectangle at a time (the same
// algorithm family) and built by Boost's packing constructor (what our first
// flush into an empty tree does), and GEOS's STRtree (bulk loaded at its
// first query):
// building (insertion plus the first flush, which packs the shapes into the
// empty tree) of 1e4, 1e5 and 1e6 random rectangles, the same rectangles
// inserted one at a time into a tree in use, and 10,000 window queries on the
// built trees of 1e4, 1e5 and 1e6 (the windows stay, so the hits grow with
// the tree). Every side answers the number of hits, so the trees are checked
// to agree; every row shows its time per rectangle or per query.
#include <geos_c.h>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_pairs.h"
#include "framework/figures/rect_tree.h"

namespace tavex {
namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using BoostPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BoostBox = bg::model::box<BoostPoint>;
using BoostValue = std::pair<BoostBox, const TModelRect*>;
using BoostTree = bgi::rtree<BoostValue, bgi::linear<16>>;

using bench::Pair;

class TBenchRectTree : public TRectTree {
 public:
  void GetShapeRect(void* Shape, TModelRect& Rect) override { Rect = *static_cast<TModelRect*>(Shape); }
};

GEOSContextHandle_t RTreeGeos() {
  static GEOSContextHandle_t handle = GEOS_init_r();
  return handle;
}

// Rectangles of a digitised map: small against the extent, some long.
std::vector<TModelRect> RandomRects(int N, uint32_t Seed) {
  std::mt19937 rng(Seed);
  std::uniform_real_distribution<double> pos(0, 100000), size(0, 50);
  std::vector<TModelRect> rects(static_cast<size_t>(N));
  for (auto& r : rects) {
    const double x = pos(rng), y = pos(rng);
    r = ModelRect(x, y, x + size(rng), y + size(rng));
  }
  return rects;
}

BoostBox ToBox(const TModelRect& R) { return {{R.Xmin, R.Ymin}, {R.Xmax, R.Ymax}}; }

GEOSGeometry* ToGeos(const TModelRect& R) {
  return GEOSGeom_createRectangle_r(RTreeGeos(), R.Xmin, R.Ymin, R.Xmax, R.Ymax);
}

struct TGeosInput {
  std::vector<GEOSGeometry*> Geometries;
  ~TGeosInput() {
    for (GEOSGeometry* g : Geometries) GEOSGeom_destroy_r(RTreeGeos(), g);
  }
};

std::shared_ptr<TGeosInput> GeosInput(const std::vector<TModelRect>& Rects) {
  auto input = std::make_shared<TGeosInput>();
  input->Geometries.reserve(Rects.size());
  for (const auto& r : Rects) input->Geometries.push_back(ToGeos(r));
  return input;
}

void CountHit(void*, void* Data) { ++*static_cast<int64_t*>(Data); }

// Built and flushed by one query over everything; answers the hits.
int64_t BuildTavex(const std::vector<TModelRect>& Rects) {
  TBenchRectTree tree;
  for (const auto& r : Rects) tree.Insert(const_cast<TModelRect*>(&r));
  int64_t hits = 0;
  tree.RegionSearchCustom(ModelRect(-1, -1, 1e6, 1e6), &CountHit, &hits, rrmTouch);
  return hits;
}

// The tree holds a shape already, so the flush inserts each of the others
// by the split rule instead of packing them.
int64_t InsertTavexOneByOne(const std::vector<TModelRect>& Rects) {
  TBenchRectTree tree;
  tree.Insert(const_cast<TModelRect*>(&Rects[0]));
  tree.BoundsRect();
  for (size_t i = 1; i < Rects.size(); ++i) tree.Insert(const_cast<TModelRect*>(&Rects[i]));
  int64_t hits = 0;
  tree.RegionSearchCustom(ModelRect(-1, -1, 1e6, 1e6), &CountHit, &hits, rrmTouch);
  return hits;
}

int64_t BuildBoost(const std::vector<TModelRect>& Rects) {
  BoostTree tree;
  for (const auto& r : Rects) tree.insert({ToBox(r), &r});
  int64_t hits = 0;
  tree.query(bgi::intersects(BoostBox{{-1, -1}, {1e6, 1e6}}),
             boost::make_function_output_iterator([&hits](const BoostValue&) { ++hits; }));
  return hits;
}

// Boost's own bulk load: the packing constructor over the whole range.
int64_t BuildBoostPacked(const std::vector<TModelRect>& Rects) {
  std::vector<BoostValue> values;
  values.reserve(Rects.size());
  for (const auto& r : Rects) values.push_back({ToBox(r), &r});
  BoostTree tree(values);
  int64_t hits = 0;
  tree.query(bgi::intersects(BoostBox{{-1, -1}, {1e6, 1e6}}),
             boost::make_function_output_iterator([&hits](const BoostValue&) { ++hits; }));
  return hits;
}

int64_t BuildGeos(const TGeosInput& Input) {
  GEOSSTRtree* tree = GEOSSTRtree_create_r(RTreeGeos(), 16);
  for (GEOSGeometry* g : Input.Geometries) GEOSSTRtree_insert_r(RTreeGeos(), tree, g, g);
  int64_t hits = 0;
  GEOSGeometry* all = GEOSGeom_createRectangle_r(RTreeGeos(), -1, -1, 1e6, 1e6);
  GEOSSTRtree_query_r(RTreeGeos(), tree, all, &CountHit, &hits);
  GEOSGeom_destroy_r(RTreeGeos(), all);
  GEOSSTRtree_destroy_r(RTreeGeos(), tree);
  return hits;
}

void RegisterBuild(const std::string& Name, const std::string& OneByOneName, int N) {
  auto rects = std::make_shared<std::vector<TModelRect>>(RandomRects(N, 1));
  auto boostRun = [rects](benchmark::State& State) {
    for (auto _ : State) benchmark::DoNotOptimize(BuildBoost(*rects));
    bench::CountItems(State, int64_t(rects->size()));
  };
  Pair<int64_t>(
      OneByOneName, "boost_linear16", [rects] { return InsertTavexOneByOne(*rects); },
      [rects] { return BuildBoost(*rects); },
      [rects](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(InsertTavexOneByOne(*rects));
        bench::CountItems(State, int64_t(rects->size()));
      },
      boostRun);
  auto geos = std::make_shared<std::shared_ptr<TGeosInput>>();
  auto geosInput = [rects, geos]() -> const TGeosInput& {
    if (!*geos) *geos = GeosInput(*rects);
    return **geos;
  };
  auto tavexRun = [rects](benchmark::State& State) {
    for (auto _ : State) benchmark::DoNotOptimize(BuildTavex(*rects));
    bench::CountItems(State, int64_t(rects->size()));
  };
  Pair<int64_t>(
      Name, "boost_linear16", [rects] { return BuildTavex(*rects); }, [rects] { return BuildBoost(*rects); },
      tavexRun, boostRun);
  Pair<int64_t>(
      Name, "boost_packing", [rects] { return BuildTavex(*rects); }, [rects] { return BuildBoostPacked(*rects); },
      tavexRun, [rects](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(BuildBoostPacked(*rects));
        bench::CountItems(State, int64_t(rects->size()));
      });
  Pair<int64_t>(
      Name, "geos_strtree", [rects] { return BuildTavex(*rects); }, [geosInput] { return BuildGeos(geosInput()); },
      tavexRun,
      [geosInput, rects](benchmark::State& State) {
        const TGeosInput& input = geosInput();
        for (auto _ : State) benchmark::DoNotOptimize(BuildGeos(input));
        bench::CountItems(State, int64_t(rects->size()));
      });
}

// The built trees of N rectangles and the query windows, made once outside
// the timing; the tree grown one at a time only where its row asks.
struct TQueryFixture {
  std::vector<TModelRect> Rects;
  std::vector<TModelRect> Windows = [] {
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> pos(0, 100000), size(0, 1000);
    std::vector<TModelRect> w(10000);
    for (auto& r : w) {
      const double x = pos(rng), y = pos(rng);
      r = ModelRect(x, y, x + size(rng), y + size(rng));
    }
    return w;
  }();
  TBenchRectTree Tavex;
  TBenchRectTree TavexOneByOne;  // grown by the split rule, not packed
  BoostTree Boost;
  BoostTree BoostPacked;  // by the packing constructor
  GEOSSTRtree* Geos = nullptr;
  std::shared_ptr<TGeosInput> GeosRects, GeosWindows;

  TQueryFixture(int N, bool OneByOne) : Rects(RandomRects(N, 1)) {
    for (auto& r : Rects) {
      Tavex.Insert(&r);
      Boost.insert({ToBox(r), &r});
    }
    Tavex.BoundsRect();
    {
      std::vector<BoostValue> values;
      values.reserve(Rects.size());
      for (auto& r : Rects) values.push_back({ToBox(r), &r});
      BoostPacked = BoostTree(values);
    }
    if (OneByOne) {
      TavexOneByOne.Insert(&Rects[0]);
      TavexOneByOne.BoundsRect();
      for (auto& r : Rects) TavexOneByOne.Insert(&r);
      TavexOneByOne.BoundsRect();
    }
    GeosRects = GeosInput(Rects);
    GeosWindows = GeosInput(Windows);
    Geos = GEOSSTRtree_create_r(RTreeGeos(), 16);
    for (GEOSGeometry* g : GeosRects->Geometries) GEOSSTRtree_insert_r(RTreeGeos(), Geos, g, g);
  }
  ~TQueryFixture() { GEOSSTRtree_destroy_r(RTreeGeos(), Geos); }
  TQueryFixture(const TQueryFixture&) = delete;
  TQueryFixture& operator=(const TQueryFixture&) = delete;

  static int64_t QueryTree(TRectTree& Tree, const std::vector<TModelRect>& Windows) {
    int64_t hits = 0;
    for (const auto& w : Windows) Tree.RegionSearchCustom(w, &CountHit, &hits, rrmTouch);
    return hits;
  }
  int64_t QueryTavex() { return QueryTree(Tavex, Windows); }
  int64_t QueryTavexOneByOne() { return QueryTree(TavexOneByOne, Windows); }
  static int64_t QueryBoostTree(const BoostTree& Tree, const std::vector<TModelRect>& Windows) {
    int64_t hits = 0;
    for (const auto& w : Windows) {
      Tree.query(bgi::intersects(ToBox(w)),
                 boost::make_function_output_iterator([&hits](const BoostValue&) { ++hits; }));
    }
    return hits;
  }
  int64_t QueryBoost() { return QueryBoostTree(Boost, Windows); }
  int64_t QueryBoostPacked() { return QueryBoostTree(BoostPacked, Windows); }
  int64_t QueryGeos() {
    int64_t hits = 0;
    for (GEOSGeometry* w : GeosWindows->Geometries) GEOSSTRtree_query_r(RTreeGeos(), Geos, w, &CountHit, &hits);
    return hits;
  }
};

// The fixture of a tree size, made at its rows' first check.
std::function<TQueryFixture&()> Queries(int N, bool OneByOne) {
  auto fixture = std::make_shared<std::unique_ptr<TQueryFixture>>();
  return [fixture, N, OneByOne]() -> TQueryFixture& {
    if (!*fixture) *fixture = std::make_unique<TQueryFixture>(N, OneByOne);
    return **fixture;
  };
}

void RegisterQueries(const std::string& Name, int N, bool OneByOne) {
  const auto queries = Queries(N, OneByOne);
  auto timed = [queries](int64_t (TQueryFixture::*Query)()) {
    return [queries, Query](benchmark::State& State) {
      TQueryFixture& fixture = queries();
      for (auto _ : State) benchmark::DoNotOptimize((fixture.*Query)());
      bench::CountItems(State, int64_t(fixture.Windows.size()));
    };
  };
  Pair<int64_t>(
      Name, "boost_linear16", [queries] { return queries().QueryTavex(); }, [queries] { return queries().QueryBoost(); },
      timed(&TQueryFixture::QueryTavex), timed(&TQueryFixture::QueryBoost));
  Pair<int64_t>(
      Name, "boost_packing", [queries] { return queries().QueryTavex(); },
      [queries] { return queries().QueryBoostPacked(); }, timed(&TQueryFixture::QueryTavex),
      timed(&TQueryFixture::QueryBoostPacked));
  if (OneByOne)
    Pair<int64_t>(
        Name + "_one_by_one", "boost_linear16", [queries] { return queries().QueryTavexOneByOne(); },
        [queries] { return queries().QueryBoost(); }, timed(&TQueryFixture::QueryTavexOneByOne),
        timed(&TQueryFixture::QueryBoost));
  Pair<int64_t>(
      Name, "geos_strtree", [queries] { return queries().QueryTavex(); }, [queries] { return queries().QueryGeos(); },
      timed(&TQueryFixture::QueryTavex), timed(&TQueryFixture::QueryGeos));
}

}  // namespace
}  // namespace tavex

int main(int argc, char** argv) {
  tavex::RegisterBuild("rtree_build_1e4", "rtree_insert_one_by_one_1e4", tavex::bench::Size(10000, 1000));
  tavex::RegisterBuild("rtree_build_1e5", "rtree_insert_one_by_one_1e5", tavex::bench::Size(100000, 2000));
  tavex::RegisterBuild("rtree_build_1e6", "rtree_insert_one_by_one_1e6", tavex::bench::Size(1000000, 5000));
  tavex::RegisterQueries("rtree_10000_window_queries_1e4", tavex::bench::Size(10000, 1000), false);
  tavex::RegisterQueries("rtree_10000_window_queries_1e5", tavex::bench::Size(100000, 2000), true);
  tavex::RegisterQueries("rtree_10000_window_queries_1e6", tavex::bench::Size(1000000, 5000), false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
