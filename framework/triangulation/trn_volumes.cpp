// Earth volumes: each triangle with its three heights is a prism over its
// plan area, cut exactly by the level; the band volumes are differences of
// such cuts at consecutive levels.

#include <algorithm>
#include <cmath>

#include "framework/triangulation/triangulation.h"

namespace tavex {

namespace {

int Sign(double Z, double Level) { return Z < Level ? -1 : Z > Level ? 1 : 0; }

// Half the plan cross product: the same area as Heron's formula, without its
// loss on needle-thin triangles.
double PlanSquare(const TDoublePoint3D& A, const TDoublePoint3D& B, const TDoublePoint3D& C) {
  return std::fabs((B.X - A.X) * (C.Y - A.Y) - (B.Y - A.Y) * (C.X - A.X)) / 2;
}

}  // namespace

void SplitPrismAtLevel(const TDoublePoint3D& A, const TDoublePoint3D& B, const TDoublePoint3D& C, double Level,
                       double& BelowVolume, double& BelowSquare, double& AboveVolume, double& AboveSquare) {
  const TDoublePoint3D v[3] = {A, B, C};
  const int s[3] = {Sign(A.Z, Level), Sign(B.Z, Level), Sign(C.Z, Level)};
  const bool above = s[0] > 0 || s[1] > 0 || s[2] > 0;
  const bool below = s[0] < 0 || s[1] < 0 || s[2] < 0;
  BelowVolume = BelowSquare = AboveVolume = AboveSquare = 0;
  if (!above || !below) {
    const double square = PlanSquare(A, B, C);
    const double mean = (A.Z + B.Z + C.Z) / 3;
    if (!above) {
      BelowSquare = square;
      BelowVolume = (Level - mean) * square;
    } else {
      AboveSquare = square;
      AboveVolume = (mean - Level) * square;
    }
    return;
  }
  // The lone vertex lies strictly on one side and the far ends of its two
  // edges on the other side or at the level, so no edge is level.
  const int c = s[0] + s[1] != 0 ? 2 : s[0] + s[2] != 0 ? 1 : 0;
  const TDoublePoint3D& vc = v[c];
  auto levelPoint = [&](const TDoublePoint3D& Other) {
    const double t = (Level - vc.Z) / (Other.Z - vc.Z);
    return TDoublePoint3D{vc.X + t * (Other.X - vc.X), vc.Y + t * (Other.Y - vc.Y), Level};
  };
  const TDoublePoint3D p1 = levelPoint(v[(c + 1) % 3]);
  const TDoublePoint3D p2 = levelPoint(v[(c + 2) % 3]);
  const TDoublePoint3D pieces[3][3] = {
      {vc, p1, p2}, {v[(c + 1) % 3], v[(c + 2) % 3], p2}, {v[(c + 1) % 3], p1, p2}};
  for (const auto& piece : pieces) {
    double bv = 0, bs = 0, av = 0, as = 0;
    SplitPrismAtLevel(piece[0], piece[1], piece[2], Level, bv, bs, av, as);
    BelowVolume += bv;
    BelowSquare += bs;
    AboveVolume += av;
    AboveSquare += as;
  }
}

void TTrnTriangle::PrismVolume(double Level, double& BelowVolume, double& BelowSquare, double& AboveVolume,
                               double& AboveSquare) const {
  SplitPrismAtLevel(P[0]->Position3D(), P[1]->Position3D(), P[2]->Position3D(), Level, BelowVolume, BelowSquare,
                    AboveVolume, AboveSquare);
}

void TTriangulation::EarthVolume(double Level, double& BelowVolume, double& BelowSquare, double& AboveVolume,
                                 double& AboveSquare) {
  BelowVolume = BelowSquare = AboveVolume = AboveSquare = 0;
  TTriangleSet* triangles = Triangles();
  for (int32_t i = 0; i < triangles->Count(); ++i) {
    TTrnTriangle* t = triangles->GetItem(i);
    if (t->Deleted() || !IsVisibleSurfaceTriangle(t)) continue;
    double bv = 0, bs = 0, av = 0, as = 0;
    t->PrismVolume(Level, bv, bs, av, as);
    BelowVolume += bv;
    BelowSquare += bs;
    AboveVolume += av;
    AboveSquare += as;
  }
}

void TTriangulation::ZeroEarthVolumes(double ZeroLevel, TDoubleDynArray& Levels, TDoubleDynArray& Volumes,
                                      TDoubleDynArray& Squares, TVolumeType CoveringVolumeType,
                                      TVolumeType ClippingVolumeType) {
  Levels.push_back(ZeroLevel);
  ValidateLevels(Levels, false);
  const int32_t n = int32_t(Levels.size());
  Volumes.assign(size_t(n + 1), 0.0);
  Squares.assign(size_t(n + 1), 0.0);
  double bv = 0, bs = 0, av = 0, as = 0;

  // Bands above the zero level, from the top down.
  double prevV = 0, prevS = 0;
  for (int32_t i = n - 1; i >= 0 && Levels[size_t(i)] >= ZeroLevel; --i) {
    EarthVolume(Levels[size_t(i)], bv, bs, av, as);
    double correction = 0;
    if (ClippingVolumeType == vtSolid) {
      if (i + 1 < n) correction = (Levels[size_t(i)] - Levels[size_t(i + 1)]) * prevS;
      correction += (as - prevS) * (Levels[size_t(i)] - ZeroLevel);
    }
    Volumes[size_t(i + 1)] = av - prevV + correction;
    Squares[size_t(i + 1)] = as - prevS;
    prevV = av;
    prevS = as;
  }
  // Bands below the zero level, from the bottom up.
  prevV = prevS = 0;
  for (int32_t i = 0; i < n && Levels[size_t(i)] <= ZeroLevel; ++i) {
    EarthVolume(Levels[size_t(i)], bv, bs, av, as);
    double correction = 0;
    if (CoveringVolumeType == vtSolid) {
      if (i > 0) correction = (Levels[size_t(i - 1)] - Levels[size_t(i)]) * prevS;
      correction += (bs - prevS) * (ZeroLevel - Levels[size_t(i)]);
    }
    Volumes[size_t(i)] = bv - prevV + correction;
    Squares[size_t(i)] = bs - prevS;
    prevV = bv;
    prevS = bs;
  }
}

}  // namespace tavex
