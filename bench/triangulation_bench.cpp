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

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <list>
#include <cstdint>
#include <memory>
#include <set>
#include <random>
#include <string>
#include <vector>

#include "bench_pairs.h"
#include "framework/triangulation/triangulation.h"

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

// Structure lines and a boundary region: 1e5 random points, 1e3 short
// lines inside and a star-shaped boundary of 1e4 vertices around them.
// CGAL's constrained Delaunay triangulation with the domain marked by the
// usual flood fill across constrained edges is the peer; both sides answer
// the triangles inside the boundary.
using CdtFaceBase = CGAL::Triangulation_face_base_with_info_2<int, Kernel, CGAL::Constrained_triangulation_face_base_2<Kernel>>;
using CdtTds = CGAL::Triangulation_data_structure_2<CGAL::Triangulation_vertex_base_2<Kernel>, CdtFaceBase>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, CdtTds, CGAL::No_constraint_intersection_tag>;

struct TConstrainedInput {
  std::vector<TIntXY> Points;
  std::vector<std::pair<TIntXY, TIntXY>> Lines;
  std::vector<TIntXY> Outline;
  std::unique_ptr<TTriangulation> Model;

  TConstrainedInput(int N, int LineCount, int OutlineCount) {
    std::mt19937 random(uint32_t(N) * 11 + 3);
    std::uniform_int_distribution<int32_t> coord(-400000000, 400000000);
    Points.resize(size_t(N));
    for (auto& p : Points) p = {coord(random), coord(random)};
    // Each line in a cell of its own inside the inner square, so no two cross.
    const int side = int(std::ceil(std::sqrt(double(LineCount))));
    const int32_t cell = 280000000 / side;
    std::uniform_int_distribution<int32_t> inCell(0, cell - 1);
    for (int i = 0; i < LineCount; ++i) {
      const int32_t x0 = -140000000 + (i % side) * cell, y0 = -140000000 + (i / side) * cell;
      Lines.push_back({{x0 + inCell(random), y0 + inCell(random)}, {x0 + inCell(random), y0 + inCell(random)}});
    }
    std::uniform_real_distribution<double> radius(2.0e8, 3.5e8);
    for (int i = 0; i < OutlineCount; ++i) {
      const double a = 2 * M_PI * i / OutlineCount, r = radius(random);
      Outline.push_back({int32_t(std::lround(r * std::cos(a))), int32_t(std::lround(r * std::sin(a)))});
    }
    Model = std::make_unique<TTriangulation>();
    Model->SetDataFormat(tfInteger);
    Model->SetUseProgress(false);
    Model->SetLinePrecision(0);
    TUndoManager::Lock(Model->UndoManager());
    for (const auto& p : Points) Model->AddSource({double(p.X), double(p.Y)}, 0, 0, false);
    for (const auto& [a, b] : Lines) {
      auto* line = static_cast<TTrnBreak*>(Model->Breaks()->Add());
      const TDoublePoint3D ends[2] = {{double(a.X), double(a.Y), 0}, {double(b.X), double(b.Y), 0}};
      line->SetAllPoints(ends);
    }
    auto* area = static_cast<TTrnArea*>(Model->Areas()->Add());
    area->SetKind(takBoundaryZ);
    std::vector<TModelPoint> pts;
    std::vector<double> zs(Outline.size(), 0.0);
    for (const auto& p : Outline) pts.push_back({double(p.X), double(p.Y)});
    const int32_t counts[1] = {int32_t(Outline.size())};
    area->SetPartNumber(1);
    area->SetAllPoints(pts, counts, zs);
    TUndoManager::Unlock(Model->UndoManager());
    Model->SetRandomSeed(12345);
  }

  std::string TavexAnswer() {
    Model->Build(false);
    uint64_t digest = 0;
    int64_t count = 0;
    TTriangleSet* set = Model->Triangles();
    for (int32_t i = 0; i < set->Count(); ++i) {
      const TTrnTriangle* t = set->GetItem(i);
      if (t->Kind() == trkExternal) continue;
      digest += TriangleDigest({t->P[0]->FX, t->P[0]->FY}, {t->P[1]->FX, t->P[1]->FY}, {t->P[2]->FX, t->P[2]->FY});
      ++count;
    }
    return Answer(count, digest);
  }

  std::unique_ptr<Cdt> BuildCgal() const {
    auto cdt = std::make_unique<Cdt>();
    std::vector<CgalPoint> pts;
    pts.reserve(Points.size());
    for (const auto& p : Points) pts.emplace_back(p.X, p.Y);
    cdt->insert(pts.begin(), pts.end());
    for (const auto& [a, b] : Lines) cdt->insert_constraint(CgalPoint(a.X, a.Y), CgalPoint(b.X, b.Y));
    std::vector<CgalPoint> outline;
    for (const auto& p : Outline) outline.emplace_back(p.X, p.Y);
    cdt->insert_constraint(outline.begin(), outline.end(), true);
    // Nesting levels by flood fill: crossing a constrained edge of the
    // outline goes one level deeper (the lines lie inside one level).
    for (auto f = cdt->all_faces_begin(); f != cdt->all_faces_end(); ++f) f->info() = -1;
    std::list<Cdt::Edge> border;
    auto fill = [&](Cdt::Face_handle Start, int Level) {
      std::list<Cdt::Face_handle> queue{Start};
      while (!queue.empty()) {
        Cdt::Face_handle f = queue.front();
        queue.pop_front();
        if (f->info() != -1) continue;
        f->info() = Level;
        for (int i = 0; i < 3; ++i) {
          Cdt::Face_handle n = f->neighbor(i);
          if (n->info() != -1) continue;
          if (cdt->is_constrained({f, i}) && !IsLineEdge(f, i))
            border.push_back({f, i});
          else
            queue.push_back(n);
        }
      }
    };
    fill(cdt->infinite_face(), 0);
    while (!border.empty()) {
      Cdt::Edge e = border.front();
      border.pop_front();
      Cdt::Face_handle n = e.first->neighbor(e.second);
      if (n->info() == -1) fill(n, e.first->info() + 1);
    }
    return cdt;
  }

  // Whether the constrained edge is one of the lines rather than the outline.
  bool IsLineEdge(Cdt::Face_handle F, int I) const {
    if (!FLineEdges) {
      FLineEdges = std::make_unique<std::set<std::pair<uint64_t, uint64_t>>>();
      for (const auto& [a, b] : Lines) FLineEdges->insert(EdgeKey(a, b));
    }
    const CgalPoint& p = F->vertex(Cdt::cw(I))->point();
    const CgalPoint& q = F->vertex(Cdt::ccw(I))->point();
    return FLineEdges->count(EdgeKey({int32_t(p.x()), int32_t(p.y())}, {int32_t(q.x()), int32_t(q.y())})) > 0;
  }
  static std::pair<uint64_t, uint64_t> EdgeKey(TIntXY A, TIntXY B) {
    uint64_t a = (uint64_t(uint32_t(A.X)) << 32) | uint32_t(A.Y), b = (uint64_t(uint32_t(B.X)) << 32) | uint32_t(B.Y);
    return a < b ? std::pair{a, b} : std::pair{b, a};
  }
  mutable std::unique_ptr<std::set<std::pair<uint64_t, uint64_t>>> FLineEdges;
};

std::string CgalDomainAnswer(const Cdt& D) {
  uint64_t digest = 0;
  int64_t count = 0;
  for (auto f = D.finite_faces_begin(); f != D.finite_faces_end(); ++f) {
    if (f->info() % 2 != 1) continue;
    auto xy = [&](int i) {
      const CgalPoint& p = f->vertex(i)->point();
      return TIntXY{int32_t(p.x()), int32_t(p.y())};
    };
    digest += TriangleDigest(xy(0), xy(1), xy(2));
    ++count;
  }
  return Answer(count, digest);
}

void RegisterConstrained(const std::string& Name, int N, int LineCount, int OutlineCount) {
  auto input = std::make_shared<std::unique_ptr<TConstrainedInput>>();
  auto get = [input, N, LineCount, OutlineCount]() -> TConstrainedInput& {
    if (!*input) *input = std::make_unique<TConstrainedInput>(N, LineCount, OutlineCount);
    return **input;
  };
  bench::Pair<std::string>(
      Name, "cgal_cdt_domain", [get] { return get().TavexAnswer(); },
      [get] { return CgalDomainAnswer(*get().BuildCgal()); },
      [get](benchmark::State& State) {
        TConstrainedInput& in = get();
        for (auto _ : State) {
          State.PauseTiming();
          in.Model->Reset();
          State.ResumeTiming();
          in.Model->Build(false);
        }
      },
      [get](benchmark::State& State) {
        TConstrainedInput& in = get();
        for (auto _ : State) {
          auto d = in.BuildCgal();
          State.PauseTiming();
          d.reset();
          State.ResumeTiming();
        }
      });
}

}  // namespace
}  // namespace tavex

int main(int argc, char** argv) {
  tavex::RegisterBuild("delaunay_1e4", tavex::bench::Size(10000, 1000));
  tavex::RegisterBuild("delaunay_1e5", tavex::bench::Size(100000, 2000));
  tavex::RegisterBuild("delaunay_1e6", tavex::bench::Size(1000000, 5000));
  tavex::RegisterConstrained("constrained_1e5", tavex::bench::Size(100000, 2000), tavex::bench::Size(1000, 50),
                             tavex::bench::Size(10000, 200));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
