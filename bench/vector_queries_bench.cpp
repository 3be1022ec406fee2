// A vector layer of 1e5 short polylines: GetFiguresInPolygon with a
// 50-vertex polygon (figures inside or touching) against GEOS's STRtree query
// over the same lines plus a prepared GEOSPreparedIntersects (both answer the
// count and the sum of the figure numbers found).
#include <geos_c.h>

#include <QGuiApplication>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_gui_main.h"
#include "bench_pairs.h"
#include "framework/compositions/composition_page.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/vectors/shape_file_layer.h"
#include "framework/vectors/vector_composition.h"

namespace tavex {
namespace {

using bench::Pair;

// Each query figure and line exists twice, as the library's own shape and as a GEOS geometry made
// from the same coordinates. The tree's entries are indexes into Lines, so the order of Lines must
// not change once the tree is filled.
struct TData {
  std::unique_ptr<TVectorComposition> Composition;
  TShapeFileLayer* Layer = nullptr;
  std::unique_ptr<TShapePolygon> Query;
  GEOSContextHandle_t Geos = nullptr;
  std::vector<GEOSGeometry*> Lines;
  GEOSSTRtree* Tree = nullptr;
  GEOSGeometry* QueryGeos = nullptr;
  // Frees the GEOS side once, whichever copy of the data goes last (the
  // sanitized smoke run reports what is left at exit).
  std::shared_ptr<void> GeosCleanup;
};

TData& Data() {
  static TData D = [] {
    TData D;
    StartRenderers();
    const int Count = bench::Size(100000, 2000);
    // The seed is fixed, so repeated runs of one build query the same lines.
    std::mt19937 Random(180);
    std::uniform_real_distribution<double> Pos(0, 1000), Step(-4, 4);
    D.Composition = std::make_unique<TVectorComposition>();
    D.Layer = NewLayer<TShapeFileLayer>(D.Composition->ActivePage(),
                                                      D.Composition->ActivePage()->Layers());
    D.Geos = GEOS_init_r();
    D.Tree = GEOSSTRtree_create_r(D.Geos, 10);
    auto File = TShapeFile::CreateInMemory(3, false);
    for (int i = 0; i < Count; ++i) {
      TModelPointDynArray P{{Pos(Random), Pos(Random)}};
      // Each line has three points, each at most 4 away from the previous one on either axis, so a
      // line spans at most 8 units of a field about 1000 wide.
      for (int k = 0; k < 2; ++k) P.push_back({P.back().X + Step(Random), P.back().Y + Step(Random)});
      // Shapes are appended in the order of i. The answers can match only if a figure's Index() is
      // this same number, because both sides sum it.
      static_cast<TShapeMultipart*>(File->Shapes()->Append(nullptr))->SetAllPoints(P);
      GEOSCoordSequence* Seq = GEOSCoordSeq_create_r(D.Geos, 3, 2);
      for (unsigned k = 0; k < 3; ++k) GEOSCoordSeq_setXY_r(D.Geos, Seq, k, P[k].X, P[k].Y);
      // The line string takes over the coordinate sequence, so Seq is not freed separately.
      GEOSGeometry* Line = GEOSGeom_createLineString_r(D.Geos, Seq);
      D.Lines.push_back(Line);
      GEOSSTRtree_insert_r(D.Geos, D.Tree, Line, reinterpret_cast<void*>(intptr_t(i)));
    }
    D.Layer->SetShapeFile(std::move(File));
    // The tree builds itself on its first query (the answer check), before any timing.
    // A star of 50 vertices around the middle.
    TModelPointDynArray Ring;
    for (int i = 0; i < 50; ++i) {
      // Even vertices lie 320 from the centre and odd ones 150, 7.2 degrees apart, which makes 25
      // spikes. Much of the star's bounding box lies outside the star, so a box test alone would
      // find too many lines.
      const double R = i % 2 ? 150 : 320, A = 2 * M_PI * i / 50;
      Ring.push_back({500 + R * std::cos(A), 500 + R * std::sin(A)});
    }
    // GEOS requires a linear ring to end on its first point, so the ring holds 51 points.
    Ring.push_back(Ring.front());
    D.Query = TShapePolygon::CreateNew(Ring);
    GEOSCoordSequence* Seq = GEOSCoordSeq_create_r(D.Geos, unsigned(Ring.size()), 2);
    for (unsigned k = 0; k < Ring.size(); ++k) GEOSCoordSeq_setXY_r(D.Geos, Seq, k, Ring[k].X, Ring[k].Y);
    D.QueryGeos = GEOSGeom_createPolygon_r(D.Geos, GEOSGeom_createLinearRing_r(D.Geos, Seq), nullptr, 0);
    // A shared_ptr runs its deleter even when the pointer it holds is null. The handles are
    // captured by value, so the deleter doesn't depend on D, and the context goes last because
    // every other call needs it.
    D.GeosCleanup = std::shared_ptr<void>(nullptr, [Geos = D.Geos, Tree = D.Tree, Lines = D.Lines,
                                                     Query = D.QueryGeos](void*) {
      GEOSSTRtree_destroy_r(Geos, Tree);
      for (GEOSGeometry* Line : Lines) GEOSGeom_destroy_r(Geos, Line);
      GEOSGeom_destroy_r(Geos, Query);
      GEOS_finish_r(Geos);
    });
    return D;
  }();
  return D;
}

std::string TavexQuery() {
  TFigureArray Found;
  Data().Layer->GetFiguresInPolygon(Data().Query.get(), Found, false);
  // The sum doesn't depend on the order of the figures found. It needs 64 bits: the numbers of
  // 100,000 lines can add up to 4,999,950,000.
  int64_t Sum = 0;
  for (TFigure* F : Found) Sum += F->Index();
  return std::to_string(Found.size()) + ":" + std::to_string(Sum);
}

std::string GeosQuery() {
  TData& D = Data();
  // The polygon is prepared anew on each call, so the timing includes that cost.
  const GEOSPreparedGeometry* Prepared = GEOSPrepare_r(D.Geos, D.QueryGeos);
  struct TState {
    TData* D;
    const GEOSPreparedGeometry* Prepared;
    int64_t Count = 0, Sum = 0;
  } State{&D, Prepared};
  // The tree reports the lines whose bounding boxes meet the star's box, and the callback makes
  // the exact test. It is a plain C callback that can capture nothing, so the counters travel
  // through the last argument.
  GEOSSTRtree_query_r(
      D.Geos, D.Tree, D.QueryGeos,
      [](void* Item, void* Data) {
        auto* S = static_cast<TState*>(Data);
        const int i = int(reinterpret_cast<intptr_t>(Item));
        // GEOS answers 1 for true, 0 for false and 2 for an error, so a plain truth test would
        // count errors as hits.
        if (GEOSPreparedIntersects_r(S->D->Geos, S->Prepared, S->D->Lines[size_t(i)]) == 1) {
          ++S->Count;
          S->Sum += i;
        }
      },
      &State);
  GEOSPreparedGeom_destroy_r(D.Geos, Prepared);
  return std::to_string(State.Count) + ":" + std::to_string(State.Sum);
}

void Register() {
  Pair<std::string>(
      "figures_in_polygon_50_vertices", "geos_strtree_prepared", [] { return TavexQuery(); },
      [] { return GeosQuery(); },
      [](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(TavexQuery());
      },
      [](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(GeosQuery());
      });
}

}  // namespace
}  // namespace tavex

int main(int argc, char** argv) { return tavex::bench::RunGuiBenchmarks(argc, argv, tavex::Register); }
