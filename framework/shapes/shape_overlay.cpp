#include "framework/shapes/shape_overlay.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <vector>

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
    for (const auto& ring : Rings)
      for (size_t i = 0; i < ring.size(); ++i) FBands.Add(ring[i], ring[(i + 1) % ring.size()]);
    FBands.Build();
  }

  bool Contains(const TModelPoint& P) const {
    bool inside = false;
    FBands.ForEachAt(P.Y, [&](const TEdgeBands::TEdge& e) {
      const TModelPoint& a = e.A;
      const TModelPoint& b = e.B;
      if ((a.Y > P.Y) != (b.Y > P.Y)) {
        const double x = a.X + (P.Y - a.Y) / (b.Y - a.Y) * (b.X - a.X);
        if (P.X < x) inside = !inside;
      }
    });
    return inside;
  }

 private:
  TEdgeBands FBands;
};

bool OverlayOdd(int32_t Count) { return Count % 2 != 0; }

// Which side of the other polygon each rib of one polygon's boundary lies
// on (Inside: 1 in, 0 out, -1 not decided here). Along a run of such ribs
// the side changes only where the other boundary crosses the run, so one
// containment test serves the whole run: a node passed with none of the
// other boundary keeps the side, one where the other boundary passes
// across flips it, and any other meeting (shared pieces, more branches,
// directions too close to order) ends the run and a new test starts.
// Needs the net's topology.
void OverlaySides(TGeometricNet& Net, int32_t Own, const TBandedPolygon& Other, std::vector<int8_t>& Inside) {
  const int32_t other = 1 - Own;
  const auto member = [&](const TGeomNetRib* r) { return OverlayOdd(r->Usages(Own)) && !OverlayOdd(r->Usages(other)); };
  const auto direction = [](const TGeomNetRib* r, const TGeomNetNode* n) {
    const TModelPoint& p = r->OtherNode(n)->P();
    return std::atan2(p.Y - n->P().Y, p.X - n->P().X);
  };
  // The rib that continues Rib's run at N and whether the side flips there;
  // nil where the run ends.
  const auto next = [&](const TGeomNetRib* Rib, const TGeomNetNode* N, bool& Flip) -> TGeomNetRib* {
    TGeomNetRib* onward = nullptr;
    const TGeomNetRib* across[2] = {};
    int32_t own = 0, crossing = 0;
    for (TGeomNetRib* r : N->Ribs) {
      if (OverlayOdd(r->Usages(Own)) && ++own <= 2 && r != Rib) onward = r;
      if (OverlayOdd(r->Usages(other)) && crossing < 2) across[crossing] = r;
      if (OverlayOdd(r->Usages(other))) ++crossing;
    }
    if (own != 2 || !onward || !member(onward) || (crossing != 0 && crossing != 2)) return nullptr;
    Flip = false;
    if (crossing == 0) return onward;
    constexpr double TwoPi = 2 * std::numbers::pi, Close = 1e-12;
    const double from = direction(Rib, N);
    const auto turn = [&](const TGeomNetRib* r) { return std::fmod(direction(r, N) - from + 2 * TwoPi, TwoPi); };
    const double to = turn(onward), u1 = turn(across[0]), u2 = turn(across[1]);
    for (double u : {to, u1, u2})
      if (u < Close || u > TwoPi - Close) return nullptr;
    if (std::fabs(u1 - to) < Close || std::fabs(u2 - to) < Close) return nullptr;
    Flip = (u1 < to) != (u2 < to);
    return onward;
  };
  for (int32_t i = 0; i < Net.RibCount(); ++i) {
    TGeomNetRib* start = Net.Ribs(i);
    if (Inside[size_t(i)] >= 0 || !member(start)) continue;
    Inside[size_t(i)] = Other.Contains(start->Center()) ? 1 : 0;
    for (TGeomNetNode* end : {start->FromNode(), start->ToNode()}) {
      const TGeomNetRib* rib = start;
      const TGeomNetNode* n = end;
      bool flip = false;
      while (TGeomNetRib* onward = next(rib, n, flip)) {
        int8_t& side = Inside[size_t(onward->ListIndex())];
        if (side >= 0) break;
        side = int8_t(Inside[size_t(rib->ListIndex())] ^ (flip ? 1 : 0));
        n = onward->OtherNode(n);
        rib = onward;
      }
    }
  }
}

std::unique_ptr<TShapeMultipart> OverlayRun(const TShapeMultipart* A, const TShapeMultipart* B,
                                            TOverlayOperation Operation, bool RemoveDoubleRibs) {
  TGeometricNet net(2);
  net.SetPrecisionByBounds(UnionModelRects(PolylinesBounds(A->Points()), PolylinesBounds(B->Points())));
  net.InsertContours(A->Points(), A->PMs(), A->PZs(), 0, true);
  net.InsertContours(B->Points(), B->PMs(), B->PZs(), 1, true);
  net.NodeStackCrossings();
  net.ProceedStack();

  bool topology = false;  // the nodes' rib lists are up to date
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
    net.BuildTopology();
    topology = true;  // deciding which ribs stay changes only their counts
    std::vector<int8_t> inOther(size_t(net.RibCount()), -1);
    OverlaySides(net, 0, insideB, inOther);
    OverlaySides(net, 1, insideA, inOther);
    for (int32_t i = 0; i < net.RibCount(); ++i) {
      TGeomNetRib* rib = net.Ribs(i);
      const int32_t a = rib->Usages(0);
      const int32_t b = rib->Usages(1);
      const int8_t side = inOther[size_t(i)];
      if (OverlayOdd(a) && OverlayOdd(b)) {
        const bool keep = Operation == oopDif ? a * b < 0 : a * b > 0;
        rib->SetUsages(0, keep ? 1 : 0);
        rib->SetUsages(1, 0);
      } else if (OverlayOdd(a)) {
        const bool inB = side >= 0 ? side == 1 : insideB.Contains(rib->Center());
        if (Operation == oopAnd ? !inB : inB) rib->SetUsages(0, 0);
      } else if (b != 0) {
        const bool inA = side >= 0 ? side == 1 : insideA.Contains(rib->Center());
        if (Operation == oopOr ? inA : !inA) rib->SetUsages(1, 0);
      }
    }
  }
  if (!topology) net.BuildTopology();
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
