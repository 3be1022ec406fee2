// The map's coordinate conversions against the bare arithmetic they stand
// for: a model-to-flat affine step (what a projection's plane part is) and
// the view mapping, for 10^6 points at once and for 10^4 polylines of 100
// points each. Both sides round alike (inline, no library call per
// coordinate) and answer the sum of the device coordinates.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "bench_pairs.h"
#include "framework/coordinates/transformator.h"

namespace tavex {
namespace {

// x' = a x + b y + c, y' = d x + e y + f: a small rotation and shift.
constexpr double A = 0.9998, B = -0.02, C = 1250.5, D = 0.02, E = 0.9998, F = -730.25;

class TAffineStep : public TTransformationStep {
 public:
  void ModelToFlat(int32_t N, const TDoublePoint* S, TDoublePoint* Dest) override {
    for (int32_t i = 0; i < N; ++i) Dest[i] = {A * S[i].X + B * S[i].Y + C, D * S[i].X + E * S[i].Y + F};
  }
};

constexpr double OriginX = 1000, OriginY = 4000, Scale = 0.35;

class TView : public TCoordinateTransformator {
 public:
  mutable TAffineStep Step;
  void GetModelFlatSteps(TTransformationStepList& List) const override { List.push_back(&Step); }
  TFlatPoint ViewOrigin() const override { return {OriginX, OriginY}; }
  double ViewScale() const override { return Scale; }
  TRect DeviceRect() const override { return {0, 0, 1920, 1080}; }
};

// The rounding the view does inline: the processor's conversion inside the
// 32-bit range, nearbyint with saturation only outside it, so that neither
// side pays a library call per coordinate.
int32_t Round(double V) {
#if defined(__SSE2__)
  if (std::isless(std::fabs(V), 2147483647.0)) return _mm_cvtsd_si32(_mm_set_sd(V));
#endif
  if (std::isnan(V)) return 2147483647;
  const double r = std::nearbyint(V);
  if (r >= 2147483647.0) return 2147483647;
  if (r <= -2147483647.0) return -2147483647;
  return int32_t(r);
}

// What the view does by hand: the step, then origin, scale and the Y flip.
void Bare(int32_t N, const TModelPoint* S, TPoint* Dest) {
  for (int32_t i = 0; i < N; ++i) {
    const double fx = A * S[i].X + B * S[i].Y + C, fy = D * S[i].X + E * S[i].Y + F;
    Dest[i] = {Round((fx - OriginX) * Scale), -Round((fy - OriginY) * Scale)};
  }
}

int64_t Sum(const TPoint* P, int32_t N) {
  int64_t s = 0;
  for (int32_t i = 0; i < N; ++i) s += int64_t(P[i].X) * 3 + P[i].Y;
  return s;
}

std::vector<TModelPoint> Points(int N) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> u(0, 6000);
  std::vector<TModelPoint> p(static_cast<size_t>(N));
  for (auto& each : p) each = {u(random), u(random)};
  return p;
}

void Register() {
  using bench::Pair;
  const int n = bench::Size(1000000, 1000);
  auto points = std::make_shared<std::vector<TModelPoint>>(Points(n));
  auto view = std::make_shared<TView>();
  auto out = std::make_shared<std::vector<TPoint>>(size_t(n));

  auto tavexPoints = [=] {
    view->ModelToDevice(n, points->data(), out->data());
    return Sum(out->data(), n);
  };
  auto barePoints = [=] {
    Bare(n, points->data(), out->data());
    return Sum(out->data(), n);
  };
  Pair<int64_t>(
      "model_to_device_points", "bare", tavexPoints, barePoints,
      [=](benchmark::State& s) { for (auto _ : s) benchmark::DoNotOptimize(tavexPoints()); },
      [=](benchmark::State& s) { for (auto _ : s) benchmark::DoNotOptimize(barePoints()); });

  // Polylines of 100 points: an affine chain converts them one for one.
  const int lines = n / 100;
  auto tavexLines = [=] {
    int64_t s = 0;
    for (int l = 0; l < lines; ++l) {
      TPoint* device = nullptr;
      int32_t count = 0;
      view->PolylineModelToDevice(points->data() + size_t(l) * 100, 100, device, count, 0.5);
      s += Sum(device, count);
    }
    return s;
  };
  auto bareLines = [=] {
    int64_t s = 0;
    for (int l = 0; l < lines; ++l) {
      Bare(100, points->data() + size_t(l) * 100, out->data());
      s += Sum(out->data(), 100);
    }
    return s;
  };
  Pair<int64_t>(
      "polylines_to_device", "bare", tavexLines, bareLines,
      [=](benchmark::State& s) { for (auto _ : s) benchmark::DoNotOptimize(tavexLines()); },
      [=](benchmark::State& s) { for (auto _ : s) benchmark::DoNotOptimize(bareLines()); });
}

}  // namespace
}  // namespace tavex

int main(int argc, char** argv) {
  tavex::Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
