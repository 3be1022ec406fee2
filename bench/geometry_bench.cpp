// Whole-geometry searches on about 100,000 segments or points against GEOS:
// simplicity of rings and line sets (GEOSisSimple), the crossing of two line
// sets (a prepared GEOS geometry, prepared inside the timing as a caller of a
// single test would), and the distance of a point to a line and to a polygon
// (GEOSDistance).
#include <geos_c.h>
#include <malloc.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "bench_pairs.h"
#include "core/geometry/distances.h"
#include "core/geometry/intersections.h"

namespace tavex {
namespace {

using bench::Pair;

int Count() { return bench::Size(100000, 2000); }

// A simple ring: a circle whose radius wanders smoothly, like a digitised
// boundary.
TModelPointDynArray WanderingRing(int N, double Jitter) {
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> noise(-Jitter, Jitter);
  TModelPointDynArray ring(static_cast<size_t>(N));
  for (int i = 0; i < N; ++i) {
    const double a = 2 * M_PI * i / N;
    const double r = 1000 + 100 * std::sin(7 * a) + noise(rng);
    ring[size_t(i)] = {r * std::cos(a), r * std::sin(a)};
  }
  return ring;
}

// A star: every point at a random radius, so that the sides are long spikes
// whose boxes overlap heavily: pairing segments by their boxes is quadratic.
TModelPointDynArray SpikyRing(int N) {
  std::mt19937 rng(2);
  std::uniform_real_distribution<double> radius(50, 100);
  TModelPointDynArray ring(static_cast<size_t>(N));
  for (int i = 0; i < N; ++i) {
    const double a = 2 * M_PI * i / N;
    const double r = radius(rng);
    ring[size_t(i)] = {r * std::cos(a), r * std::sin(a)};
  }
  return ring;
}

// The star with two points exchanged two thirds of the way round: one pair
// of spikes crosses.
TModelPointDynArray CrossedSpikyRing(int N) {
  TModelPointDynArray ring = SpikyRing(N);
  std::swap(ring[size_t(N * 2 / 3)], ring[size_t(N * 2 / 3 + 2)]);
  return ring;
}

// Separate small rings on a grid, like the outlines of buildings.
TModelPointDynMatrix ManySquares(int Squares) {
  TModelPointDynMatrix m;
  const int side = int(std::sqrt(double(Squares)));
  for (int i = 0; i < Squares; ++i) {
    const double x = (i % side) * 3.0, y = (i / side) * 3.0;
    m.push_back({{x, y}, {x, y + 2}, {x + 2, y + 2}, {x + 2, y}});
  }
  return m;
}

// Long parallel polylines, like contour lines.
TModelPointDynMatrix ContourLines(int Lines, int Points) {
  TModelPointDynMatrix m(static_cast<size_t>(Lines));
  for (int l = 0; l < Lines; ++l) {
    for (int i = 0; i < Points; ++i) {
      const double x = i * 0.5;
      m[size_t(l)].push_back({x, l * 2.0 + 0.5 * std::sin(x * 0.3 + l)});
    }
  }
  return m;
}

// One GEOS context for the process.
GEOSContextHandle_t Geos() {
  static GEOSContextHandle_t handle = GEOS_init_r();
  return handle;
}

GEOSGeometry* Line(const TModelPointDynArray& Points, bool Closed) {
  const unsigned n = unsigned(Points.size()) + (Closed ? 1 : 0);
  GEOSCoordSequence* s = GEOSCoordSeq_create_r(Geos(), n, 2);
  for (unsigned i = 0; i < n; ++i) {
    const TModelPoint& p = Points[i % Points.size()];
    GEOSCoordSeq_setXY_r(Geos(), s, i, p.X, p.Y);
  }
  return GEOSGeom_createLineString_r(Geos(), s);
}

GEOSGeometry* Lines(const TModelPointDynMatrix& Rows, bool Closed) {
  std::vector<GEOSGeometry*> lines;
  for (const auto& row : Rows) lines.push_back(Line(row, Closed));
  return GEOSGeom_createCollection_r(Geos(), GEOS_MULTILINESTRING, lines.data(), unsigned(lines.size()));
}

GEOSGeometry* Polygon(const TModelPointDynArray& Ring) {
  const unsigned n = unsigned(Ring.size()) + 1;
  GEOSCoordSequence* s = GEOSCoordSeq_create_r(Geos(), n, 2);
  for (unsigned i = 0; i < n; ++i) GEOSCoordSeq_setXY_r(Geos(), s, i, Ring[i % Ring.size()].X, Ring[i % Ring.size()].Y);
  return GEOSGeom_createPolygon_r(Geos(), GEOSGeom_createLinearRing_r(Geos(), s), nullptr, 0);
}

// Simplicity of rows: SelfIntersects with Touch against GEOSisSimple of the
// same rows as lines (closed rows end where they start). The repeated-call
// rows run on one input over and over, so the allocator hands back the
// memory of the call before; the "_first_call" rows give both sides a fresh
// copy of the input and an allocator that has returned its free memory, as
// a program calling once sees them (not for the spiky rings, where GEOS
// takes tens of seconds a call).
void AddSimplicity(const std::string& Case, std::function<TModelPointDynMatrix()> Make, bool Closed,
                   bool FirstCall = true) {
  auto rows = std::make_shared<TModelPointDynMatrix>();
  auto geometry = std::make_shared<GEOSGeometry*>(nullptr);
  auto prepare = [=] {
    if (rows->empty()) {
      *rows = Make();
      *geometry = rows->size() == 1 ? Line((*rows)[0], Closed) : Lines(*rows, Closed);
    }
  };
  Pair<bool>(
      Case, "geos", [=] { prepare(); return !SelfIntersects(*rows, Closed, true); },
      [=] { prepare(); return GEOSisSimple_r(Geos(), *geometry) == 1; },
      [=](benchmark::State& State) {
        prepare();
        for (auto _ : State) benchmark::DoNotOptimize(SelfIntersects(*rows, Closed, true));
      },
      [=](benchmark::State& State) {
        prepare();
        for (auto _ : State) benchmark::DoNotOptimize(GEOSisSimple_r(Geos(), *geometry));
      });
  if (!FirstCall) return;
  Pair<bool>(
      Case + "_first_call", "geos", [=] { prepare(); return !SelfIntersects(*rows, Closed, true); },
      [=] { prepare(); return GEOSisSimple_r(Geos(), *geometry) == 1; },
      [=](benchmark::State& State) {
        prepare();
        for (auto _ : State) {
          State.PauseTiming();
          auto fresh = std::make_unique<TModelPointDynMatrix>(*rows);
          ::malloc_trim(0);
          State.ResumeTiming();
          benchmark::DoNotOptimize(SelfIntersects(*fresh, Closed, true));
          State.PauseTiming();
          fresh.reset();
          State.ResumeTiming();
        }
      },
      [=](benchmark::State& State) {
        prepare();
        for (auto _ : State) {
          State.PauseTiming();
          GEOSGeometry* fresh = GEOSGeom_clone_r(Geos(), *geometry);
          ::malloc_trim(0);
          State.ResumeTiming();
          benchmark::DoNotOptimize(GEOSisSimple_r(Geos(), fresh));
          State.PauseTiming();
          GEOSGeom_destroy_r(Geos(), fresh);
          State.ResumeTiming();
        }
      });
}

std::string DistanceText(double D) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g", D);
  return buf;
}

double Seconds(const std::function<void()>& F) {
  const auto t0 = std::chrono::steady_clock::now();
  F();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Rows of growing size from 10^5 to 10^6 points (and 10^7 where Huge says,
// or with TAVEX_BENCH_HUGE=1), ours against GEOSisSimple, in nanoseconds per
// point, each a first call on a fresh input: a cliff between two sizes shows
// as a jump in the per-point time.
void PrintSimplicityScaling(const char* Name, const std::function<TModelPointDynMatrix(int)>& Make, bool Closed,
                            bool Huge = false) {
  std::vector<int> sizes = bench::Smoke() ? std::vector<int>{2000, 4000}
                                          : std::vector<int>{100000, 200000, 400000, 500000, 600000, 800000, 1000000};
  if (!bench::Smoke() && (Huge || std::getenv("TAVEX_BENCH_HUGE"))) sizes.push_back(10000000);
  std::printf("scaling %s (ns per point)\n%10s %10s %10s %7s\n", Name, "points", "tavex", "geos", "ratio");
  for (int n : sizes) {
    const TModelPointDynMatrix rows = Make(n);
    GEOSGeometry* g = rows.size() == 1 ? Line(rows[0], Closed) : Lines(rows, Closed);
    bool ours = false, theirs = false;
    ::malloc_trim(0);
    const double a = Seconds([&] { ours = !SelfIntersects(rows, Closed, true); });
    ::malloc_trim(0);
    const double b = Seconds([&] { theirs = GEOSisSimple_r(Geos(), g) == 1; });
    GEOSGeom_destroy_r(Geos(), g);
    if (ours != theirs) {
      std::fprintf(stderr, "%s at %d points: answers differ\n", Name, n);
      std::exit(1);
    }
    std::printf("%10d %10.1f %10.1f %7.2f\n", n, a * 1e9 / n, b * 1e9 / n, a / b);
  }
}

}  // namespace
}  // namespace tavex

int main(int argc, char** argv) {
  using namespace tavex;
  AddSimplicity("simple_wandering_ring", [] { return TModelPointDynMatrix{WanderingRing(Count(), 0.5)}; }, true);
  AddSimplicity("simple_spiky_ring", [] { return TModelPointDynMatrix{SpikyRing(Count())}; }, true, false);
  AddSimplicity("simple_crossed_spiky_ring", [] { return TModelPointDynMatrix{CrossedSpikyRing(Count())}; }, true,
                false);
  AddSimplicity("simple_many_squares", [] { return ManySquares(Count() / 4); }, true);
  AddSimplicity("simple_contour_lines", [] { return ContourLines(300, Count() / 300); }, false);

  // Two rings, the second larger and around the first: no crossing.
  {
    auto a = std::make_shared<TModelPointDynArray>(), b = std::make_shared<TModelPointDynArray>();
    auto ga = std::make_shared<GEOSGeometry*>(nullptr), gb = std::make_shared<GEOSGeometry*>(nullptr);
    auto prepare = [=] {
      if (!a->empty()) return;
      *a = WanderingRing(Count() / 2, 0.5);
      *b = WanderingRing(Count() / 2, 0.5);
      for (auto& p : *b) p = {p.X * 1.5, p.Y * 1.5};
      *ga = Line(*a, true);
      *gb = Line(*b, true);
    };
    auto ours = [=] {
      const int32_t pa = int32_t(a->size()), pb = int32_t(b->size());
      return PartsCrossParts(a->data(), &pa, 1, true, b->data(), &pb, 1, true);
    };
    auto theirs = [=] {
      const GEOSPreparedGeometry* p = GEOSPrepare_r(Geos(), *ga);
      const bool r = GEOSPreparedIntersects_r(Geos(), p, *gb) == 1;
      GEOSPreparedGeom_destroy_r(Geos(), p);
      return r;
    };
    Pair<bool>(
        "parts_cross_parts", "geos_prepared", [=] { prepare(); return ours(); },
        [=] { prepare(); return theirs(); },
        [=](benchmark::State& State) {
          prepare();
          for (auto _ : State) benchmark::DoNotOptimize(ours());
        },
        [=](benchmark::State& State) {
          prepare();
          for (auto _ : State) benchmark::DoNotOptimize(theirs());
        });
  }

  // Distance of a point to a long polyline and to a polygon (from outside).
  for (int polygon = 0; polygon < 2; ++polygon) {
    auto ring = std::make_shared<TModelPointDynArray>();
    auto g = std::make_shared<GEOSGeometry*>(nullptr), point = std::make_shared<GEOSGeometry*>(nullptr);
    const TModelPoint p = polygon ? TModelPoint{2000, 4} : TModelPoint{3, 4};
    auto prepare = [=] {
      if (!ring->empty()) return;
      *ring = WanderingRing(Count(), 0.5);
      *g = polygon ? Polygon(*ring) : Line(*ring, false);
      *point = GEOSGeom_createPointFromXY_r(Geos(), p.X, p.Y);
    };
    auto ours = [=] {
      return polygon ? DistanceToPolygon(p, ring->data(), int32_t(ring->size()), 0)
                     : DistanceToPolyline(p, ring->data(), int32_t(ring->size()), true);
    };
    auto theirs = [=] {
      double d = -1;
      GEOSDistance_r(Geos(), *point, *g, &d);
      return d;
    };
    Pair<std::string>(
        polygon ? "distance_to_polygon" : "distance_to_polyline", "geos",
        [=] { prepare(); return DistanceText(ours()); }, [=] { prepare(); return DistanceText(theirs()); },
        [=](benchmark::State& State) {
          prepare();
          for (auto _ : State) benchmark::DoNotOptimize(ours());
        },
        [=](benchmark::State& State) {
          prepare();
          for (auto _ : State) benchmark::DoNotOptimize(theirs());
        },
        benchmark::kMicrosecond);
  }

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintSimplicityScaling("simple_contour_lines", [](int N) { return ContourLines(300, N / 300); }, false);
  // Many small rings are the case that must stay linear to 10^7 points.
  PrintSimplicityScaling("simple_many_squares", [](int N) { return ManySquares(N / 4); }, true, true);
  PrintSimplicityScaling("simple_wandering_ring", [](int N) { return TModelPointDynMatrix{WanderingRing(N, 0.5)}; },
                         true);
  return 0;
}
