// Whole-geometry searches on large input: the self-intersection sweep, the
// crossing of two line sets, the nearest element of a polyline and the least
// point distance, each on about 100,000 segments or points.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "core/geometry/distances.h"
#include "core/geometry/intersections.h"
#include "core/geometry/polygons.h"

namespace tavex {
namespace {

constexpr int kCount = 100000;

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
// whose boxes overlap heavily. The worst case of pairing by boxes: most
// pairs of neighbouring spikes have to be compared.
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

void BM_SelfIntersectsWanderingRing(benchmark::State& State) {
  const TModelPointDynMatrix m{WanderingRing(kCount, 0.5)};
  for (auto _ : State) benchmark::DoNotOptimize(SelfIntersects(m, true, State.range(0) != 0));
}
BENCHMARK(BM_SelfIntersectsWanderingRing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SelfIntersectsSpikyRing(benchmark::State& State) {
  const TModelPointDynMatrix m{SpikyRing(kCount)};
  for (auto _ : State) benchmark::DoNotOptimize(SelfIntersects(m, true, true));
}
BENCHMARK(BM_SelfIntersectsSpikyRing)->Unit(benchmark::kMillisecond);

void BM_SelfIntersectsManySquares(benchmark::State& State) {
  const TModelPointDynMatrix m = ManySquares(kCount / 4);
  for (auto _ : State) benchmark::DoNotOptimize(SelfIntersects(m, true, true));
}
BENCHMARK(BM_SelfIntersectsManySquares)->Unit(benchmark::kMillisecond);

void BM_SelfIntersectsContourLines(benchmark::State& State) {
  const TModelPointDynMatrix m = ContourLines(300, kCount / 300);
  for (auto _ : State) benchmark::DoNotOptimize(SelfIntersects(m, false, true));
}
BENCHMARK(BM_SelfIntersectsContourLines)->Unit(benchmark::kMillisecond);

void BM_PartsCrossParts(benchmark::State& State) {
  const TModelPointDynArray a = WanderingRing(kCount / 2, 0.5);
  TModelPointDynArray b = WanderingRing(kCount / 2, 0.5);
  for (auto& p : b) p = {p.X * 1.5, p.Y * 1.5};
  const int32_t pa = int32_t(a.size()), pb = int32_t(b.size());
  for (auto _ : State) {
    benchmark::DoNotOptimize(PartsCrossParts(a.data(), &pa, 1, true, b.data(), &pb, 1, true));
  }
}
BENCHMARK(BM_PartsCrossParts)->Unit(benchmark::kMillisecond);

void BM_DistanceToPolyline(benchmark::State& State) {
  const TModelPointDynArray ring = WanderingRing(kCount, 0.5);
  TNearestElement nearest;
  for (auto _ : State) {
    benchmark::DoNotOptimize(
        DistanceToPolyline({3, 4}, ring.data(), int32_t(ring.size()), false, &nearest));
  }
}
BENCHMARK(BM_DistanceToPolyline)->Unit(benchmark::kMillisecond);

void BM_DistanceToPolygon(benchmark::State& State) {
  const TModelPointDynArray ring = WanderingRing(kCount, 0.5);
  for (auto _ : State) {
    benchmark::DoNotOptimize(DistanceToPolygon({2000, 4}, ring.data(), int32_t(ring.size()), 0));
  }
}
BENCHMARK(BM_DistanceToPolygon)->Unit(benchmark::kMillisecond);

void BM_MinPointDistance(benchmark::State& State) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> coord(0, 10000);
  TModelPointDynArray points(kCount);
  for (auto& p : points) p = {coord(rng), coord(rng)};
  for (auto _ : State) benchmark::DoNotOptimize(MinPointDistanceArray(points));
}
BENCHMARK(BM_MinPointDistance)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavex
