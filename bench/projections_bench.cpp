// Map projections against PROJ's proj_trans_generic on the same 1,000,000
// points: forward Gauss-Krüger (PROJ tmerc), Mercator (merc), Mollweide
// (moll), Lambert's conformal conic (lcc) and the Albers-type equal-area conic
// of two parallels (aea), and the inverses of Mercator, Mollweide (closed
// forms) and Gauss-Krüger (a series start, checked) against PROJ's own. Each side answers
// how many of its points agree with the other side within 1 mm (flat) or
// 1e-8° (geographic), so the two are checked to agree point by point.
// Gauss-Krüger and Mollweide also run on 10^4 and 10^5 points: every row
// shows its time per point, so a cliff between the sizes shows.
#include <proj.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench_pairs.h"
#include "framework/projections/conformal_conic_projections.h"
#include "framework/projections/conic_projections.h"
#include "framework/projections/cylindrical_projections.h"
#include "framework/projections/pseudocylindrical_projections.h"

namespace tavex {
namespace {

using bench::Pair;

constexpr double kBenchDegree = M_PI / 180;

PJ_CONTEXT* ProjContext() {
  static PJ_CONTEXT* Context = proj_context_create();
  return Context;
}

// Longitudes and latitudes in degrees within the given box.
std::vector<TModelPoint> RandomGeographic(int N, double Lon0, double Lon1, double Lat0, double Lat1) {
  std::mt19937 Rng(20261214);
  std::uniform_real_distribution<double> Lon(Lon0, Lon1), Lat(Lat0, Lat1);
  std::vector<TModelPoint> Points(static_cast<size_t>(N));
  for (auto& P : Points) P = {Lon(Rng), Lat(Rng)};
  return Points;
}

// PROJ works in radians on the geographic side.
void ProjForward(PJ* P, std::vector<TDoublePoint>& Points) {
  for (auto& Q : Points) Q = {Q.X * kBenchDegree, Q.Y * kBenchDegree};
  proj_trans_generic(P, PJ_FWD, &Points[0].X, sizeof(TDoublePoint), Points.size(), &Points[0].Y,
                     sizeof(TDoublePoint), Points.size(), nullptr, 0, 0, nullptr, 0, 0);
}

void ProjInverse(PJ* P, std::vector<TDoublePoint>& Points) {
  proj_trans_generic(P, PJ_INV, &Points[0].X, sizeof(TDoublePoint), Points.size(), &Points[0].Y,
                     sizeof(TDoublePoint), Points.size(), nullptr, 0, 0, nullptr, 0, 0);
  for (auto& Q : Points) Q = {Q.X / kBenchDegree, Q.Y / kBenchDegree};
}

int Agreeing(const std::vector<TDoublePoint>& A, const std::vector<TDoublePoint>& B, double Tolerance) {
  int N = 0;
  for (size_t I = 0; I < A.size(); ++I)
    if (std::fabs(A[I].X - B[I].X) <= Tolerance && std::fabs(A[I].Y - B[I].Y) <= Tolerance) ++N;
  return N;
}

// One projection against its PROJ counterpart, forward and inverse.
void RegisterProjection(const std::string& Name, std::shared_ptr<TProjection> Ours, const std::string& Definition,
                        std::vector<TModelPoint> Model, bool WithInverse) {
  PJ* Peer = proj_create(ProjContext(), Definition.c_str());
  auto Input = std::make_shared<std::vector<TModelPoint>>(std::move(Model));
  auto Flat = std::make_shared<std::vector<TFlatPoint>>(Input->size());
  Ours->Project(int32_t(Input->size()), Input->data(), Flat->data());
  const int Count = int(Input->size());

  Pair<int>(
      Name + "/forward", "proj",
      [=] {
        std::vector<TFlatPoint> Mine(Input->size()), Theirs = *Input;
        Ours->Project(Count, Input->data(), Mine.data());
        ProjForward(Peer, Theirs);
        return Agreeing(Mine, Theirs, 1e-3);
      },
      [=] { return Count; },
      [=](benchmark::State& State) {
        std::vector<TFlatPoint> Out(Input->size());
        for (auto _ : State) {
          Ours->Project(Count, Input->data(), Out.data());
          benchmark::DoNotOptimize(Out.data());
        }
        bench::CountItems(State, Count);
      },
      [=](benchmark::State& State) {
        std::vector<TDoublePoint> Buffer;
        for (auto _ : State) {
          Buffer = *Input;
          ProjForward(Peer, Buffer);
          benchmark::DoNotOptimize(Buffer.data());
        }
        bench::CountItems(State, Count);
      });
  if (!WithInverse) return;
  Pair<int>(
      Name + "/inverse", "proj",
      [=] {
        std::vector<TModelPoint> Mine(Flat->size());
        std::vector<TDoublePoint> Theirs = *Flat;
        Ours->Unproject(Count, Flat->data(), Mine.data());
        ProjInverse(Peer, Theirs);
        return Agreeing(Mine, Theirs, 1e-8);
      },
      [=] { return Count; },
      [=](benchmark::State& State) {
        std::vector<TModelPoint> Out(Flat->size());
        for (auto _ : State) {
          Ours->Unproject(Count, Flat->data(), Out.data());
          benchmark::DoNotOptimize(Out.data());
        }
        bench::CountItems(State, Count);
      },
      [=](benchmark::State& State) {
        std::vector<TDoublePoint> Buffer;
        for (auto _ : State) {
          Buffer = *Flat;
          ProjInverse(Peer, Buffer);
          benchmark::DoNotOptimize(Buffer.data());
        }
        bench::CountItems(State, Count);
      });
}

// The sizes below the full one a row also runs at, named by their suffix.
std::vector<std::pair<std::string, int>> SmallerSizes(int Full) {
  return {{"_1e4", std::max(Full / 100, 10)}, {"_1e5", std::max(Full / 10, 100)}};
}

const bool Registered = [] {
  const int N = bench::Size(1000000, 1000);
  {
    auto P = std::make_shared<TGaussKrugerProjection>();
    P->SetEllipsoidA(6378137);
    P->SetEllipsoidB(6356752.314245);
    P->SetCentralMeridian(27);
    RegisterProjection("tmerc", P, "+proj=tmerc +lon_0=27 +k_0=1 +ellps=WGS84", RandomGeographic(N, 24, 30, -80, 80),
                       true);
    for (const auto& [Suffix, Smaller] : SmallerSizes(N))
      RegisterProjection("tmerc" + Suffix, P, "+proj=tmerc +lon_0=27 +k_0=1 +ellps=WGS84",
                         RandomGeographic(Smaller, 24, 30, -80, 80), true);
  }
  {
    auto P = std::make_shared<TConformalCylinderProjection>();
    P->SetEllipsoidA(6378137);
    P->SetEllipsoidB(6356752.314245);
    P->SetStandardParallel(0);
    RegisterProjection("merc", P, "+proj=merc +ellps=WGS84", RandomGeographic(N, -180, 180, -85, 85), true);
  }
  {
    auto P = std::make_shared<TPointEllipticIsometricPseudocylinderProjection>();
    P->SetSphere(6370997);
    RegisterProjection("moll", P, "+proj=moll +R=6370997", RandomGeographic(N, -180, 180, -89, 89), true);
    for (const auto& [Suffix, Smaller] : SmallerSizes(N))
      RegisterProjection("moll" + Suffix, P, "+proj=moll +R=6370997", RandomGeographic(Smaller, -180, 180, -89, 89),
                         true);
  }
  {
    auto P = std::make_shared<TLambertConformalConicProjection>();
    P->SetEllipsoidA(6378137);
    P->SetEllipsoidB(6356752.314245);
    P->SetCentralMeridian(10);
    P->SetStandardParallel(52);
    RegisterProjection("lcc", P, "+proj=lcc +lat_1=52 +lat_0=0 +lon_0=10 +ellps=WGS84",
                       RandomGeographic(N, -50, 70, -60, 85), false);
  }
  {
    // The apex at the polar radius here, at PROJ's ρ(lat_0) there: PROJ's
    // y_0 takes the difference up, so both answer the same northings.
    auto P = std::make_shared<TAuthalic2ConicProjection>();
    P->SetEllipsoidA(6378137);
    P->SetEllipsoidB(6356752.314245);
    P->SetCentralMeridian(-96);
    P->SetStandardParallel1(29.5);
    P->SetStandardParallel2(45.5);
    const TFlatPoint Apex = P->PointProject({-96, 90});
    PJ* Probe = proj_create(ProjContext(), "+proj=aea +lat_1=29.5 +lat_2=45.5 +lon_0=-96 +ellps=WGS84");
    std::vector<TDoublePoint> Pole{{-96, 90}};
    ProjForward(Probe, Pole);
    proj_destroy(Probe);
    const std::string YOffset = std::to_string(Apex.Y - Pole[0].Y);
    RegisterProjection("aea", P, "+proj=aea +lat_1=29.5 +lat_2=45.5 +lon_0=-96 +ellps=WGS84 +y_0=" + YOffset,
                       RandomGeographic(N, -170, -20, -60, 85), false);
  }
  return true;
}();

}  // namespace
}  // namespace tavex

BENCHMARK_MAIN();
