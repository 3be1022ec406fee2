// The Delaunay build of the triangulated surfaces against CGAL's
// Delaunay_triangulation_2 (exact predicates): 1e5 and 1e6 random integer
// points. CGAL inserts the whole range at once (its spatial sort), and, as a
// second peer, one point at a time in the order our build inserted them,
// each walk starting at the previous vertex. Every side answers the number
// of triangles and an order-free digest of their vertex triples, so the
// triangulations are checked to be the same. The resident memory the first
// build of each side adds is reported as the counter "memory_MB"; freeing a
// network is not timed.

#include <unistd.h>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_pairs.h"
#include "framework/surfaces/triangulation.h"

namespace tavex {
namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel>;
using CgalPoint = Kernel::Point_2;

struct TIntXY {
  int32_t X, Y;
};

uint64_t MixPoint(int64_t X, int64_t Y) {
  uint64_t h = uint64_t(X) * 0x9E3779B97F4A7C15ull ^ (uint64_t(Y) + 0x632BE59BD9B4E019ull);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

// The same for a triangle whichever vertex it starts with and whichever
// way it turns; summed over the triangles, the same for any order of them.
uint64_t TriangleDigest(TIntXY A, TIntXY B, TIntXY C) {
  const uint64_t a = MixPoint(A.X, A.Y), b = MixPoint(B.X, B.Y), c = MixPoint(C.X, C.Y);
  uint64_t s[3] = {a, b, c};
  std::sort(s, s + 3);
  return MixPoint(int64_t(s[0] ^ (s[1] << 1)), int64_t(s[2] * 3 + s[1]));
}

std::string Answer(int64_t Triangles, uint64_t Digest) {
  return std::to_string(Triangles) + " triangles, digest " + std::to_string(Digest);
}

// The resident memory of the process: what a build touches, whichever
// allocator it comes from.
double ResidentMB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

struct TInput {
  std::vector<TIntXY> Points;
  std::unique_ptr<TTriangulation> Model;
  std::vector<CgalPoint> Cgal;
  // The points in the order our build took them (after one build).
  std::vector<CgalPoint> Ordered;
  // The memory the first build of each side added (later builds reuse what
  // the allocator kept).
  double TavexMB = 0, CgalMB = 0;

  explicit TInput(int N) {
    std::mt19937 random(uint32_t(N) * 7 + 1);
    std::uniform_int_distribution<int32_t> coord(-400000000, 400000000);
    Points.resize(size_t(N));
    for (auto& p : Points) p = {coord(random), coord(random)};
    Model = std::make_unique<TTriangulation>();
    Model->SetDataFormat(tfInteger);
    Model->SetUseProgress(false);
    TUndoManager::Lock(Model->UndoManager());
    for (const auto& p : Points) Model->AddSource({double(p.X), double(p.Y)}, 0, 0, false);
    TUndoManager::Unlock(Model->UndoManager());
    Model->SetRandomSeed(12345);
    for (const auto& p : Points) Cgal.emplace_back(p.X, p.Y);
    const double before = ResidentMB();
    Model->Build(false);
    TavexMB = ResidentMB() - before;
    for (int32_t i = 0; i < Model->Nodes()->Count(); ++i) {
      const TTrnNode* n = Model->Nodes()->GetItem(i);
      Ordered.emplace_back(n->FX, n->FY);
    }
  }

  std::string TavexAnswer() {
    Model->Build(false);
    uint64_t digest = 0;
    TTriangleSet* set = Model->Triangles();
    for (int32_t i = 0; i < set->Count(); ++i) {
      const TTrnTriangle* t = set->GetItem(i);
      digest += TriangleDigest({t->P[0]->FX, t->P[0]->FY}, {t->P[1]->FX, t->P[1]->FY}, {t->P[2]->FX, t->P[2]->FY});
    }
    return Answer(set->Count(), digest);
  }
};

std::string CgalAnswer(const Delaunay& D) {
  uint64_t digest = 0;
  int64_t count = 0;
  for (auto f = D.finite_faces_begin(); f != D.finite_faces_end(); ++f) {
    auto xy = [&](int i) {
      const CgalPoint& p = f->vertex(i)->point();
      return TIntXY{int32_t(p.x()), int32_t(p.y())};
    };
    digest += TriangleDigest(xy(0), xy(1), xy(2));
    ++count;
  }
  return Answer(count, digest);
}

void InsertOneByOne(Delaunay& D, const std::vector<CgalPoint>& Points) {
  Delaunay::Vertex_handle last;
  for (const auto& p : Points) last = last == Delaunay::Vertex_handle() ? D.insert(p) : D.insert(p, last->face());
}

void RegisterBuild(const std::string& Name, int N) {
  auto input = std::make_shared<std::unique_ptr<TInput>>();
  auto get = [input, N]() -> TInput& {
    if (!*input) *input = std::make_unique<TInput>(N);
    return **input;
  };
  auto tavexRun = [get](benchmark::State& State) {
    TInput& in = get();
    for (auto _ : State) {
      State.PauseTiming();
      in.Model->Reset();
      State.ResumeTiming();
      in.Model->Build(false);
    }
    State.counters["memory_MB"] = in.TavexMB;
  };
  bench::Pair<std::string>(
      Name, "cgal_range", [get] { return get().TavexAnswer(); },
      [get] {
        Delaunay d;
        const double before = ResidentMB();
        d.insert(get().Cgal.begin(), get().Cgal.end());
        get().CgalMB = ResidentMB() - before;
        return CgalAnswer(d);
      },
      tavexRun,
      [get](benchmark::State& State) {
        TInput& in = get();
        for (auto _ : State) {
          auto d = std::make_unique<Delaunay>();
          d->insert(in.Cgal.begin(), in.Cgal.end());
          State.PauseTiming();
          d.reset();
          State.ResumeTiming();
        }
        State.counters["memory_MB"] = in.CgalMB;
      });
  bench::Pair<std::string>(
      Name, "cgal_our_order", [get] { return get().TavexAnswer(); },
      [get] {
        Delaunay d;
        InsertOneByOne(d, get().Ordered);
        return CgalAnswer(d);
      },
      tavexRun,
      [get](benchmark::State& State) {
        TInput& in = get();
        for (auto _ : State) {
          auto d = std::make_unique<Delaunay>();
          InsertOneByOne(*d, in.Ordered);
          State.PauseTiming();
          d.reset();
          State.ResumeTiming();
        }
      });
}

}  // namespace
}  // namespace tavex

int main(int argc, char** argv) {
  tavex::RegisterBuild("delaunay_1e5", tavex::bench::Size(100000, 2000));
  tavex::RegisterBuild("delaunay_1e6", tavex::bench::Size(1000000, 5000));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
