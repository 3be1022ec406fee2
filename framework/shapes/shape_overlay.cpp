#include "framework/shapes/shape_overlay.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/geometry/polylines.h"
#include "core/geometry/rects.h"
#include "framework/figures/geometric_net.h"
#include "framework/shapes/shape_creation.h"

namespace tavex {

namespace {

std::atomic<TPolygonBooleanRoad> GPolygonBooleanRoad{nullptr};

void OverlayCheckPolygon(const TShapeMultipart* S) {
  if (S && ShapeBaseType(S->GetShapeType()) != 5)
    throw EShapeError(QStringLiteral("Данная операция может быть применена только для полигонов"));
}

std::unique_ptr<TShapeMultipart> OverlayClone(const TShapeMultipart* S) {
  auto* self = const_cast<TShapeMultipart*>(S);
  return std::unique_ptr<TShapeMultipart>(static_cast<TShapeMultipart*>(self->Clone(false)));
}

// Even-odd containment over all contours of a polygon, answered from the
// edges of one horizontal band, so that classifying every rib of a large
// net does not walk every edge each time.
class TBandedPolygon {
 public:
  explicit TBandedPolygon(const TModelPointDynMatrix& Rings) {
    size_t edges = 0;
    for (const auto& ring : Rings)
      for (size_t i = 0; i < ring.size(); ++i) {
        const TModelPoint& a = ring[i];
        const TModelPoint& b = ring[(i + 1) % ring.size()];
        if (a.Y == b.Y) continue;
        FEdges.push_back({a, b});
        FYmin = std::min({FYmin, a.Y, b.Y});
        FYmax = std::max({FYmax, a.Y, b.Y});
        ++edges;
      }
    if (edges == 0) return;
    FBandCount = std::max<size_t>(1, std::min<size_t>(edges / 2 + 1, 1 << 16));
    FBandHeight = (FYmax - FYmin) / double(FBandCount);
    if (!(FBandHeight > 0)) FBandCount = 1;
    FBands.resize(FBandCount);
    for (size_t e = 0; e < FEdges.size(); ++e) {
      const double lo = std::min(FEdges[e].A.Y, FEdges[e].B.Y);
      const double hi = std::max(FEdges[e].A.Y, FEdges[e].B.Y);
      for (size_t k = Band(lo); k <= Band(hi); ++k) FBands[k].push_back(uint32_t(e));
    }
  }

  bool Contains(const TModelPoint& P) const {
    if (FBands.empty() || P.Y < FYmin || P.Y > FYmax) return false;
    bool inside = false;
    for (uint32_t e : FBands[Band(P.Y)]) {
      const TModelPoint& a = FEdges[e].A;
      const TModelPoint& b = FEdges[e].B;
      if ((a.Y > P.Y) != (b.Y > P.Y)) {
        const double x = a.X + (P.Y - a.Y) / (b.Y - a.Y) * (b.X - a.X);
        if (P.X < x) inside = !inside;
      }
    }
    return inside;
  }

 private:
  struct TEdge {
    TModelPoint A, B;
  };
  size_t Band(double Y) const {
    if (FBandCount <= 1) return 0;
    const double k = std::floor((Y - FYmin) / FBandHeight);
    return size_t(std::clamp(k, 0.0, double(FBandCount - 1)));
  }
  std::vector<TEdge> FEdges;
  std::vector<std::vector<uint32_t>> FBands;
  size_t FBandCount = 0;
  double FBandHeight = 0;
  double FYmin = 1.7e308, FYmax = -1.7e308;
};

bool OverlayOdd(int32_t Count) { return Count % 2 != 0; }

std::unique_ptr<TShapeMultipart> OverlayRun(const TShapeMultipart* A, const TShapeMultipart* B,
                                            TOverlayOperation Operation, bool RemoveDoubleRibs) {
  TGeometricNet net(2);
  net.SetPrecisionByBounds(UnionModelRects(PolylinesBounds(A->Points()), PolylinesBounds(B->Points())));
  net.InsertContours(A->Points(), A->PMs(), A->PZs(), 0, true);
  net.InsertContours(B->Points(), B->PMs(), B->PZs(), 1, true);
  net.ProceedStack();

  if (Operation == oopAnd || Operation == oopOr || Operation == oopDif) {
    bool shared = false;
    for (int32_t i = 0; i < net.RibCount() && !shared; ++i)
      shared = net.Ribs(i)->Usages(0) != 0 && net.Ribs(i)->Usages(1) != 0;
    if (shared) {
      // Both counts signed by the direction of their boundary: equal signs
      // where the polygons lie on the same side of a shared piece.
      net.BuildTopology();
      net.NormalizeRibs(0, true);
      net.BuildTopology();
      net.NormalizeRibs(1, true);
    }
    const TBandedPolygon insideA(A->Points());
    const TBandedPolygon insideB(B->Points());
    for (int32_t i = 0; i < net.RibCount(); ++i) {
      TGeomNetRib* rib = net.Ribs(i);
      const int32_t a = rib->Usages(0);
      const int32_t b = rib->Usages(1);
      if (OverlayOdd(a) && OverlayOdd(b)) {
        const bool keep = Operation == oopDif ? a * b < 0 : a * b > 0;
        rib->SetUsages(0, keep ? 1 : 0);
        rib->SetUsages(1, 0);
      } else if (OverlayOdd(a)) {
        const bool inB = insideB.Contains(rib->Center());
        if (Operation == oopAnd ? !inB : inB) rib->SetUsages(0, 0);
      } else if (b != 0) {
        const bool inA = insideA.Contains(rib->Center());
        if (Operation == oopOr ? inA : !inA) rib->SetUsages(1, 0);
      }
    }
  }
  net.BuildTopology();
  net.RemoveSuperfluousNodes();

  const uint8_t codeA = A->GetShapeType();
  const uint8_t code = codeA == B->GetShapeType() ? codeA : uint8_t(5);
  std::unique_ptr<TShapeMultipart> result = CreateShapePolygon(code, nullptr);
  TModelPointDynMatrix points;
  TDoubleDynMatrix ms, zs;
  const bool hasM = result->PMs() != nullptr;
  const bool hasZ = result->PZs() != nullptr;
  net.ExtractPolygon(points, hasM ? &ms : nullptr, hasZ ? &zs : nullptr, -1, RemoveDoubleRibs);
  result->SetAllPointsMZ(points, hasM ? ms : TDoubleDynMatrix(), hasZ ? zs : TDoubleDynMatrix());
  return result;
}

std::unique_ptr<TShapeMultipart> OverlayByRoad(const TShapeMultipart* A, const TShapeMultipart* B,
                                        TOverlayOperation Operation) {
  const TPolygonBooleanRoad road = GPolygonBooleanRoad.load();
  if (!A || !B || !road) return PolygonOverlay(A, B, Operation);
  OverlayCheckPolygon(A);
  OverlayCheckPolygon(B);
  try {
    return road(A, B, Operation);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

std::unique_ptr<TShapeMultipart> PolygonOverlay(const TShapeMultipart* A, const TShapeMultipart* B,
                                                TOverlayOperation Operation) {
  OverlayCheckPolygon(A);
  OverlayCheckPolygon(B);
  if (Operation > oopFragment) return nullptr;
  if (!A || !B) {
    if (Operation == oopAnd) return nullptr;
    if (Operation == oopDif) return A ? OverlayClone(A) : nullptr;
    return A ? OverlayClone(A) : (B ? OverlayClone(B) : nullptr);
  }
  const bool meet = ModelRectsIntersect(PolylinesBounds(A->Points()), PolylinesBounds(B->Points()), true);
  if (!meet) {
    if (Operation == oopDif) return OverlayClone(A);
    if (Operation == oopOr) {
      auto result = std::make_unique<TShapePolygon>(nullptr);
      result->CombineFrom(const_cast<TShapeMultipart*>(A), const_cast<TShapeMultipart*>(B), true);
      return result;
    }
  }
  if (Operation == oopFragment) {
    std::unique_ptr<TShapeMultipart> x = OverlayRun(A, B, oopXor, false);
    std::unique_ptr<TShapeMultipart> y = OverlayRun(A, B, oopAnd, false);
    std::unique_ptr<TShapeMultipart> result = OverlayClone(x.get());
    result->CombineFrom(x.get(), y.get(), true);
    return result;
  }
  return OverlayRun(A, B, Operation, true);
}

void SetPolygonBooleanRoad(TPolygonBooleanRoad Road) { GPolygonBooleanRoad.store(Road); }
TPolygonBooleanRoad PolygonBooleanRoad() { return GPolygonBooleanRoad.load(); }

std::unique_ptr<TShapeMultipart> PolygonAnd(const TShapeMultipart* A, const TShapeMultipart* B) {
  return OverlayByRoad(A, B, oopAnd);
}
std::unique_ptr<TShapeMultipart> PolygonOr(const TShapeMultipart* A, const TShapeMultipart* B) {
  return OverlayByRoad(A, B, oopOr);
}
std::unique_ptr<TShapeMultipart> PolygonDif(const TShapeMultipart* A, const TShapeMultipart* B) {
  return OverlayByRoad(A, B, oopDif);
}
std::unique_ptr<TShapeMultipart> PolygonXor(const TShapeMultipart* A, const TShapeMultipart* B) {
  return PolygonOverlay(A, B, oopXor);
}
std::unique_ptr<TShapeMultipart> PolygonFragment(const TShapeMultipart* A, const TShapeMultipart* B) {
  return PolygonOverlay(A, B, oopFragment);
}

}  // namespace tavex
