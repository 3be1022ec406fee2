// Lookups in a built triangulation (nodes and triangles at a point), its
// verification, the preferred direction and forced flips.

#include <algorithm>
#include <cmath>

#include "core/angles/angles.h"
#include "core/angles/directions.h"
#include "core/geometry/numeric.h"
#include "core/progress/progress.h"
#include "framework/triangulation/triangulation.h"
#include "framework/triangulation/trn_build_internal.h"
#include "framework/triangulation/trn_predicates.h"
#include "platform/ui/dialogs.h"

namespace tavex {

// ---------------------------------------------------------------------------
// Lookup and verification

TTrnNode* TTriangulation::FindNode(int32_t X, int32_t Y, bool FindNearest) {
  // Looks at the three corners of the triangle that holds the point. An exact hit wins; otherwise
  // FindNearest picks the closest of these corners, which need not be the closest node of the
  // whole triangulation.
  if (FTriangles->Count() == 0) return nullptr;
  TTrnTriangle* t = LocateTriangle(X, Y);
  if (!t) return nullptr;
  for (TTrnNode* p : t->P)
    if (p->FX == X && p->FY == Y) return p;
  if (!FindNearest) return nullptr;
  auto d = [&](const TTrnNode* p) {
    // Widened before subtracting, because the difference of two int32 coordinates may not fit 32
    // bits.
    const int64_t dx = int64_t(p->FX) - X, dy = int64_t(p->FY) - Y;
    return dx * dx + dy * dy;
  };
  const int64_t d0 = d(t->P[0]), d1 = d(t->P[1]), d2 = d(t->P[2]);
  // On a tie the corner with the higher index wins: distances 4, 4, 9 give P[1], and three equal
  // ones give P[2].
  if (d0 >= d1) return d1 < d2 ? t->P[1] : t->P[2];
  return d0 >= d2 ? t->P[2] : t->P[0];
}

TTrnNode* TTriangulation::FindNodeModel(const TModelPoint& Pos, bool FindNearest) {
  return FindNode(ModelToIntX(Pos.X), ModelToIntY(Pos.Y), FindNearest);
}

TTrnNode* TTriangulation::GetNodeAtPoint(const TModelPoint& Pos) {
  if (!FBuilt) return nullptr;
  // Integer data is compared with the integer limits directly, other data with the model limits.
  // Positions outside are dropped before the conversion to integer coordinates.
  if (FDataFormat == tfInteger) {
    if (Pos.X < FMinX || Pos.X > FMaxX || Pos.Y < FMinY || Pos.Y > FMaxY) return nullptr;
  } else if (Pos.X < FModelOrgX || Pos.X > FModelMaxX || Pos.Y < FModelOrgY || Pos.Y > FModelMaxY) {
    return nullptr;
  }
  return FindNode(ModelToIntX(Pos.X), ModelToIntY(Pos.Y), false);
}

TTrnTriangle* TTriangulation::FirstLiveTriangle() {
  // Throws instead of returning null, so a caller can use the result unchecked.
  for (int32_t i = 0; i < FTriangles->Count(); ++i)
    if (!FTriangles->GetItem(i)->Deleted()) return FTriangles->GetItem(i);
  throw ETrnNoTriangles(TrnNoTrianglesText());
}

bool TTriangulation::Verify(bool RaiseException) {
  // Verification stops at the first failure, which either throws or shows a message and returns
  // false, depending on RaiseException.
  auto fail = [&]() -> bool {
    if (RaiseException) trn_build_internal::RaiseTrnInternalError();
    ui::ShowError(TrnInternalErrorText());
    return false;
  };
  for (int32_t n = 0; n < FTriangles->Count(); ++n) {
    TTrnTriangle* t = FTriangles->GetItem(n);
    if (t->Deleted()) continue;
    // Σ (x_next − x)(y_next + y) is twice the area, positive clockwise.
    __int128 area = 0;
    // For (0,0), (0,10), (10,0) the terms are 0, 100 and 0, twice the area of 50. A sum and a
    // difference of int32 values can each need 33 bits, so their product may exceed int64.
    for (int32_t i = 0; i < 3; ++i) {
      const TTrnNode* a = t->P[size_t(i)];
      const TTrnNode* b = t->P[trn_build_internal::Mod3(i + 1)];
      area += __int128(int64_t(b->FX) - a->FX) * (int64_t(b->FY) + a->FY);
    }
    if (area <= 0) return fail();
    for (int32_t i = 0; i < 3; ++i) {
      if (t->P[size_t(i)]->FKind == tpkDuplicate) return fail();
      TTrnTriangle* nb = t->T[size_t(i)];
      // T[i] lies across the edge opposite P[i]. A null neighbour means an outer edge, which has
      // no second side to compare.
      if (!nb) continue;
      const int32_t e = trn_build_internal::IndexOfNeighbour(nb, t);
      if (nb->Deleted() || e < 0) return fail();
      TTrnNode* b = t->P[trn_build_internal::Mod3(i + 1)];
      TTrnNode* c = t->P[trn_build_internal::Mod3(i + 2)];
      if (!AreOnOppositeSides(b, c, t->P[size_t(i)], nb->P[size_t(e)])) return fail();
      // Both triangles run clockwise, so they pass the shared edge in opposite directions: what is
      // b then c here must be c then b in the neighbour.
      if (nb->P[trn_build_internal::Mod3(e + 2)] != b || nb->P[trn_build_internal::Mod3(e + 1)] != c) return fail();
      if (TTrnRib* r = t->R[size_t(i)]) {
        // The neighbour must have a rib in the matching slot too, though it is not compared with
        // r. The rib itself may name its two ends in either order.
        if (!nb->R[size_t(e)]) return fail();
        if (!((r->P[0] == b && r->P[1] == c) || (r->P[0] == c && r->P[1] == b))) return fail();
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Preferred direction and forced flips

void TTriangulation::AlignToPreferredDirection() {
  if (FPreferredAnglePrecision < 0) return;
  const double theta = FPreferredRibDirection * M_PI / 180;
  // How much the sum of the smallest angles may drop in favour of direction: a precision of 5
  // gives 1.05, so a current sum up to 5% above the alternative still permits a flip. Zero leaves
  // room for rounding only.
  const double factor = FPreferredAnglePrecision == 0 ? 1.00000000001 : 1 + FPreferredAnglePrecision / 100;
  auto dev = [&](const TModelPoint& X, const TModelPoint& Y) {
    // An edge has no sense of direction, so a deviation of 170 degrees counts as 10.
    double v = std::fabs(NormalizeSignedRadians(theta - SegmentDirection(X, Y, false)));
    return v > M_PI / 2 ? M_PI - v : v;
  };
  // Tag 0 means still to examine, 1 examined. Tags set earlier by a caller are lost.
  for (int32_t i = 0; i < FTriangles->Count(); ++i) FTriangles->GetItem(i)->SetTag(0);
  for (bool flipped = true; flipped;) {
    flipped = false;
    for (int32_t n = 0; n < FTriangles->Count(); ++n) {
      TTrnTriangle* t = FTriangles->GetItem(n);
      if (t->Tag() != 0) continue;
      t->SetTag(1);
      for (int32_t i = 0; i < 3; ++i) {
        TTrnTriangle* nb = t->T[size_t(i)];
        // A tagged neighbour has already examined this shared edge from its own side.
        if (!nb || nb->Tag() != 0 || !CanFlipEdge(t, nb)) continue;
        const int32_t j = trn_build_internal::IndexOfNeighbour(nb, t);
        // b and c end the present edge, a and d face it. The flip would replace edge b–c with a–d.
        const TModelPoint a = t->P[size_t(i)]->Position(), b = t->P[trn_build_internal::Mod3(i + 1)]->Position(),
                          c = t->P[trn_build_internal::Mod3(i + 2)]->Position(), d = nb->P[size_t(j)]->Position();
        const double cur = MinTriangleAngle(a, b, c) + MinTriangleAngle(c, d, b);
        const double alt = MinTriangleAngle(a, b, d) + MinTriangleAngle(a, d, c);
        if (cur > alt * factor) continue;
        // Strictly closer to the wanted direction, otherwise two equally good diagonals could be
        // swapped back and forth without end.
        if (!(dev(a, d) < dev(b, c))) continue;
        if (!FlipEdge(t, nb, false)) continue;
        flipped = true;
        // The flip changed the surroundings of both triangles, so their neighbours are examined
        // again. As the two still share an edge, this resets them as well.
        for (TTrnTriangle* x : {t, nb})
          for (TTrnTriangle* y : x->T)
            if (y) y->SetTag(0);
        // t has new corners and neighbours now, so the remaining indices wait for its next turn.
        break;
      }
    }
  }
}

bool TTriangulation::ApplyFlip(TTrnFlip* Flip) {
  if (!Flip || FTriangles->Count() == 0) return false;
  TTrnNode* nodes[4];
  // In model units: with both scales at 0.01 a corner may be up to 0.4 from the node found for it.
  // Beyond that the flip is refused.
  const double reach = 20 * (FMIScaleX + FMIScaleY);
  for (int32_t k = 0; k < 4; ++k) {
    const TModelPoint corner = Flip->GetCorner(k);
    nodes[k] = FindNodeModel(corner, true);
    if (!nodes[k] || std::hypot(nodes[k]->PositionX() - corner.X, nodes[k]->PositionY() - corner.Y) > reach)
      return false;
  }
  TTrnTriangle* start = LocateTriangle(nodes[0]->FX, nodes[0]->FY);
  if (!start || trn_build_internal::IndexOfNode(start, nodes[0]) < 0) return false;
  // Around corner 0's node in both directions.
  const int64_t guard = int64_t(FTriangles->Count()) + 3;
  // Steps 1 and 2 cross the two edges that meet at the node. If one walk runs off the outer edge,
  // the other covers the triangles on the far side; the guard ends a walk that never returns to
  // start.
  for (int32_t step : {1, 2}) {
    TTrnTriangle* t = start;
    for (int64_t s = 0; t && s < guard; ++s) {
      const int32_t p = trn_build_internal::IndexOfNode(t, nodes[0]);
      if (p < 0) return false;
      // The corners go round the quadrangle in clockwise order, so 0, 1, 2 must form a triangle
      // and 3 lie across edge 0–2. The flip turns that diagonal into 1–3; asking again then finds
      // no such triangle and returns false.
      if (t->P[trn_build_internal::Mod3(p + 1)] == nodes[1] && t->P[trn_build_internal::Mod3(p + 2)] == nodes[2]) {
        TTrnTriangle* nb = t->T[trn_build_internal::Mod3(p + 1)];
        if (!nb) return false;
        const int32_t e = trn_build_internal::IndexOfNeighbour(nb, t);
        if (e < 0 || nb->P[size_t(e)] != nodes[3]) return false;
        return FlipEdge(t, nb, false);
      }
      t = t->T[trn_build_internal::Mod3(p + step)];
      if (t == start) break;
    }
  }
  return false;
}

TTrnTriangle* TTriangulation::LocateTriangleF(bool OrHull, double X, double Y) {
  if (FTriangles->Count() == 0) throw ETrnNoTriangles(TrnNoTrianglesText());
  TTrnTriangle* t = nullptr;
  if (FCacheSize > 0 && FMaxX > FMinX && FMaxY > FMinY) {
    auto cell = [&](double V, int32_t Min, int32_t Max) {
      // With 10 cells over 0 to 100, 47 goes to cell 5 and 100 would go to 10, which the clamp
      // brings back to 9. A non-finite value goes to cell 0.
      const double c = std::nearbyint((V - Min) * FCacheSize / (double(Max) - Min));
      return int32_t(std::clamp(std::isfinite(c) ? c : 0.0, 0.0, double(FCacheSize - 1)));
    };
    t = FCache[size_t(cell(Y, FMinY, FMaxY)) * size_t(FCacheSize) + size_t(cell(X, FMinX, FMaxX))];
  }
  if (!t)
    for (int32_t i = 0; i < FTriangles->Count() && !t; ++i)
      if (!FTriangles->GetItem(i)->MarkedForDeletion()) t = FTriangles->GetItem(i);
  // The cache may still hold a deleted triangle, which cannot serve as the start of a walk.
  if (t && t->Deleted()) t = FirstLiveTriangle();
  // Bounds the walk so that inconsistent links end in an error and not an endless loop: 100
  // triangles allow about 416 steps.
  const int64_t limit = int64_t(FTriangles->Count()) * 4 + 16;
  for (int64_t steps = 0; t && !IsPointInTriangleF(X, Y, t); ++steps) {
    if (steps > limit) trn_build_internal::RaiseTrnInternalError();
    TTrnTriangle* next;
    // Crosses an edge that separates the point from the opposite corner. The point is outside t,
    // so when two edges do not separate it the third must, and needs no test.
    if (AreOnOppositeSidesF(t->P[1], t->P[2], t->P[0], X, Y))
      next = t->T[0];
    else if (AreOnOppositeSidesF(t->P[2], t->P[0], t->P[1], X, Y))
      next = t->T[1];
    else
      next = t->T[2];
    // The walk has left the triangulation. With OrHull the last triangle reached is returned,
    // although it does not contain the point.
    if (!next || next->Deleted()) {
      if (!OrHull) return nullptr;
      break;
    }
    t = next;
  }
  if (OrHull && (!t || t->Deleted())) {
    // Clamped first, because casting a double outside the int32 range is undefined.
    const double rx = std::clamp(std::nearbyint(X), -2147483648.0, 2147483647.0);
    const double ry = std::clamp(std::nearbyint(Y), -2147483648.0, 2147483647.0);
    t = LocateTriangle(int32_t(rx), int32_t(ry));
  }
  return t;
}

TTrnTriangle* TTriangulation::GetTriangleAtPoint(const TModelPoint& Pos) {
  // Checked before LocateTriangleF, which throws on an empty triangle list where this method
  // returns null.
  if (!FBuilt) return nullptr;
  if (FDataFormat == tfInteger) {
    if (Pos.X < FMinX || Pos.X > FMaxX || Pos.Y < FMinY || Pos.Y > FMaxY) return nullptr;
  } else if (Pos.X < FModelOrgX || Pos.X > FModelMaxX || Pos.Y < FModelOrgY || Pos.Y > FModelMaxY) {
    return nullptr;
  }
  // Kept as doubles, so a position between whole integer coordinates is tested where it lies.
  const double x = ModelToIntXD(Pos.X), y = ModelToIntYD(Pos.Y);
  TTrnTriangle* t = LocateTriangleF(false, x, y);
  return t && IsPointInTriangleF(x, y, t) ? t : nullptr;
}

}  // namespace tavex
