// Polygon overlay against GEOS: intersection and union of two star-shaped
// polygons of 1e3 to 1e6 vertices each whose outlines cross many times. Both
// sides must agree on the area of the result (six significant digits). The
// time is given per input vertex (of both polygons), so that a size where
// the work stops growing linearly shows as a step between the rows.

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

TModelPointDynArray OverlayStar(std::mt19937& Random, double Cx, double Cy, int N) {
  std::uniform_real_distribution<double> radius(60, 100);
  TModelPointDynArray ring;
  for (int i = 0; i < N; ++i) {
    const double a = -2 * std::numbers::pi * i / N;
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
  explicit TOverlayInput(int N) {
    std::mt19937 random{uint32_t(N)};
    const TModelPointDynArray a = OverlayStar(random, 0, 0, N), b = OverlayStar(random, 30, 10, N);
    A = TShapePolygon::CreateNew(a);
    B = TShapePolygon::CreateNew(b);
    GA = OverlayToGeos(a);
    GB = OverlayToGeos(b);
  }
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

void RegisterOverlay(const std::string& Name, int N, TOverlayOperation Op) {
  auto input = std::make_shared<std::unique_ptr<TOverlayInput>>();
  auto get = [input, N]() -> const TOverlayInput& {
    if (!*input) *input = std::make_unique<TOverlayInput>(N);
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
    tavex::RegisterOverlay(std::string("overlay_and_") + size.Name, n, tavex::oopAnd);
    tavex::RegisterOverlay(std::string("overlay_or_") + size.Name, n, tavex::oopOr);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
