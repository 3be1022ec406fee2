// Polygon overlay against GEOS: intersection and union of two star-shaped
// polygons whose outlines cross many times. Both sides must agree on the
// area of the result (six significant digits). The time is given per input
// vertex (of both polygons), so that a size where the work stops growing
// linearly shows as a step between the rows.
//   overlay_and_1e4    stars about centres apart: every long spike crosses
//                      a share of the other's, so the crossings grow with
//                      the square of the vertices (1e3, 1e4 only)
//   overlay_and_ring_1e5  rings about one centre, the second turned by
//                      half a step, whose radii wander a step either way:
//                      each short edge crosses a neighbour or two of the
//                      other ring, so the crossings and the pairs of edges
//                      near each other grow with the vertices (1e3 to 1e6)

#include <geos_c.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>

#include "bench_pairs.h"
#include "framework/shapes/shape_overlay.h"

namespace tavex {
namespace {

GEOSContextHandle_t OverlayGeos() {
  static GEOSContextHandle_t handle = GEOS_init_r();
  return handle;
}

TModelPointDynArray OverlayStar(std::mt19937& Random, double Cx, double Cy, int N, double Rmin = 60,
                                double Rmax = 100, double Turn = 0) {
  std::uniform_real_distribution<double> radius(Rmin, Rmax);
  TModelPointDynArray ring;
  for (int i = 0; i < N; ++i) {
    const double a = -2 * std::numbers::pi * (i + Turn) / N;
    const double r = radius(Random);
    ring.push_back({Cx + r * std::cos(a), Cy + r * std::sin(a)});
  }
  return ring;
}

GEOSGeometry* OverlayToGeos(const TModelPointDynArray& Ring) {
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(OverlayGeos(), unsigned(Ring.size() + 1), 2);
  for (size_t i = 0; i <= Ring.size(); ++i)
    GEOSCoordSeq_setXY_r(OverlayGeos(), seq, unsigned(i), Ring[i % Ring.size()].X, Ring[i % Ring.size()].Y);
  return GEOSGeom_createPolygon_r(OverlayGeos(), GEOSGeom_createLinearRing_r(OverlayGeos(), seq), nullptr, 0);
}

std::string OverlayAreaText(double Area) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", Area);
  return text;
}

struct TOverlayInput {
  std::unique_ptr<TShapePolygon> A, B;
  GEOSGeometry* GA = nullptr;
  GEOSGeometry* GB = nullptr;
  TOverlayInput(int N, bool OneCentre) {
    std::mt19937 random{uint32_t(N)};
    const double step = 2 * std::numbers::pi * 80 / N;
    const TModelPointDynArray a = OneCentre ? OverlayStar(random, 0, 0, N, 80 - step, 80 + step)
                                            : OverlayStar(random, 0, 0, N);
    const TModelPointDynArray b = OneCentre ? OverlayStar(random, 0, 0, N, 80 - step, 80 + step, 0.5)
                                            : OverlayStar(random, 30, 10, N);
    A = TShapePolygon::CreateNew(a);
    B = TShapePolygon::CreateNew(b);
    GA = OverlayToGeos(a);
    GB = OverlayToGeos(b);
  }
  ~TOverlayInput() {
    GEOSGeom_destroy_r(OverlayGeos(), GA);
    GEOSGeom_destroy_r(OverlayGeos(), GB);
  }
  TOverlayInput(const TOverlayInput&) = delete;
  TOverlayInput& operator=(const TOverlayInput&) = delete;
  std::string Tavex(TOverlayOperation Op) const {
    std::unique_ptr<TShapeMultipart> r = Op == oopAnd ? PolygonAnd(A.get(), B.get()) : PolygonOr(A.get(), B.get());
    return OverlayAreaText(r->PolygonSquare(false));
  }
  std::string Geos(TOverlayOperation Op) const {
    GEOSGeometry* r = Op == oopAnd ? GEOSIntersection_r(OverlayGeos(), GA, GB) : GEOSUnion_r(OverlayGeos(), GA, GB);
    double area = 0;
    GEOSArea_r(OverlayGeos(), r, &area);
    GEOSGeom_destroy_r(OverlayGeos(), r);
    return OverlayAreaText(area);
  }
};

void RegisterOverlay(const std::string& Name, int N, bool OneCentre, TOverlayOperation Op) {
  auto input = std::make_shared<std::unique_ptr<TOverlayInput>>();
  auto get = [input, N, OneCentre]() -> const TOverlayInput& {
    if (!*input) *input = std::make_unique<TOverlayInput>(N, OneCentre);
    return **input;
  };
  bench::Pair<std::string>(
      Name, "geos", [get, Op] { return get().Tavex(Op); }, [get, Op] { return get().Geos(Op); },
      [get, Op, N](benchmark::State& State) {
        for (auto _ : State) {
          const TOverlayInput& in = get();
          auto r = Op == oopAnd ? PolygonAnd(in.A.get(), in.B.get()) : PolygonOr(in.A.get(), in.B.get());
          benchmark::DoNotOptimize(r.get());
        }
        State.SetItemsProcessed(State.iterations() * 2 * int64_t(N));
      },
      [get, Op, N](benchmark::State& State) {
        for (auto _ : State) {
          const TOverlayInput& in = get();
          GEOSGeometry* r = Op == oopAnd ? GEOSIntersection_r(OverlayGeos(), in.GA, in.GB)
                                         : GEOSUnion_r(OverlayGeos(), in.GA, in.GB);
          benchmark::DoNotOptimize(r);
          GEOSGeom_destroy_r(OverlayGeos(), r);
        }
        State.SetItemsProcessed(State.iterations() * 2 * int64_t(N));
      });
}

}  // namespace
}  // namespace tavex

int main(int argc, char** argv) {
  const struct {
    const char* Name;
    int Full, Smoke;
  } sizes[] = {{"1e3", 1000, 100}, {"1e4", 10000, 200}, {"1e5", 100000, 300}, {"1e6", 1000000, 400}};
  for (const auto& size : sizes) {
    const int n = tavex::bench::Size(size.Full, size.Smoke);
    if (size.Full <= 10000) {
      tavex::RegisterOverlay(std::string("overlay_and_") + size.Name, n, false, tavex::oopAnd);
      tavex::RegisterOverlay(std::string("overlay_or_") + size.Name, n, false, tavex::oopOr);
    }
    tavex::RegisterOverlay(std::string("overlay_and_ring_") + size.Name, n, true, tavex::oopAnd);
    tavex::RegisterOverlay(std::string("overlay_or_ring_") + size.Name, n, true, tavex::oopOr);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
