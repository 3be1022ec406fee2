// Slope ticks where given lines cross given isolines (with gaps carved into
// a copy of the isoline around each), and iso-slope lines: the isoline
// machinery run over node slopes put in place of the node heights for the
// length of the call.

#include <cmath>
#include <numbers>

#include "core/angles/directions.h"
#include "core/containers/model_point_pack.h"
#include "core/geometry/intersections.h"
#include "core/geometry/planes.h"
#include "core/geometry/rects.h"
#include "framework/shapes/shape_bezier_carving.h"
#include "framework/shapes/shape_creation.h"
#include "framework/triangulation/trn_isolines.h"

namespace tavex {

// ---------------------------------------------------------------------------
// Slope ticks

void TTriangulation::BuildIsolineBergstrichs(const std::vector<TShapeMultipart*>& Isolines,
                                             const std::vector<TShapeMultipart*>& Lines, TBergstrichList* Bergstrichs,
                                             bool AsBeziers) {
  if (!Bergstrichs) return;
  // The isoline's index becomes the level of its ticks, so those on Isolines[2] get level 2. Null
  // entries still take up an index, though the per-pair overload skips them.
  for (size_t i = 0; i < Isolines.size(); ++i)
    for (TShapeMultipart* line : Lines)
      BuildIsolineBergstrichs(Isolines[i], line, Bergstrichs, int32_t(i), AsBeziers, 0, nullptr);
}

void TTriangulation::BuildIsolineBergstrichs(const std::vector<TShapeMultipart*>& Isolines, TShapeMultipart* Line,
                                             TBergstrichList* Bergstrichs, int32_t IsolineLevel, bool AsBeziers) {
  if (!Line || !Bergstrichs) return;
  // Here all isolines share the level passed in, and none is carved.
  for (TShapeMultipart* isoline : Isolines)
    BuildIsolineBergstrichs(isoline, Line, Bergstrichs, IsolineLevel, AsBeziers, 0, nullptr);
}

// Gaps build up in one copy over all lines. CarvedIsoline must be empty on entry, or already
// belong to this isoline, because the loop goes on with whatever it holds after the first line.
void TTriangulation::BuildIsolineBergstrichs(TShapeMultipart* Isoline, const std::vector<TShapeMultipart*>& Lines,
                                             TBergstrichList* Bergstrichs, int32_t IsolineLevel, bool AsBeziers,
                                             double CarveGap, std::unique_ptr<TShapeMultipart>* CarvedIsoline) {
  if (!Isoline || !Bergstrichs) return;
  TShapeMultipart* current = Isoline;
  for (TShapeMultipart* line : Lines) {
    BuildIsolineBergstrichs(current, line, Bergstrichs, IsolineLevel, AsBeziers, CarveGap, CarvedIsoline);
    // The next line works on the gaps cut so far.
    if (CarvedIsoline && *CarvedIsoline) current = CarvedIsoline->get();
  }
}

void TTriangulation::BuildIsolineBergstrichs(TShapeMultipart* Isoline, TShapeMultipart* Line,
                                             TBergstrichList* Bergstrichs, int32_t IsolineLevel, bool AsBeziers,
                                             double CarveGap, std::unique_ptr<TShapeMultipart>* CarvedIsoline) {
  if (!Isoline || !Line || !Bergstrichs) return;
  // Shapes whose bounds do not meet cannot cross. Returning here adds no ticks and creates no
  // carved copy, so callers must be ready for CarvedIsoline to stay empty.
  if (!ModelRectsIntersect(Isoline->Bounds(), Line->Bounds(), true)) return;
  // Makes an empty shape of the isoline's own type to receive the carved result.
  auto newCarved = [&] {
    std::unique_ptr<TShapeMultipart> s = CreateShapeMultipart(Isoline->GetShapeType(), nullptr);
    s->Clear();
    return s;
  };
  if (AsBeziers) {
    if (CarvedIsoline && !*CarvedIsoline) *CarvedIsoline = newCarved();
    TDoubleDynArray angles;
    TModelPointDynArray points;
    // Fills angles and points in parallel: entry k of each describes the same tick.
    CarveBezierPolyline(Line, Isoline, CarvedIsoline ? CarvedIsoline->get() : nullptr, angles, points, CarveGap);
    for (size_t k = 0; k < points.size(); ++k)
      Bergstrichs->push_back(std::make_unique<TBergstrich>(points[k], angles[k], IsolineLevel));
    return;
  }
  // Remembers the crossings of this call. A crossing at a vertex is met by both adjoining
  // segments, and a rescan after carving can meet old ones again; neither may add a second tick.
  TModelPointPack found(false);
  // Points to the input until the first cut and to the carved copy from then on.
  TShapeMultipart* current = Isoline;
  // The part count is read on every pass, so parts added by carving are scanned as well.
  for (int32_t p = 0; p < current->PartNumber(); ++p) {
    bool restart = true;
    // Ends because a restart happens only after a new point has entered found, and a point found
    // once never triggers another.
    while (restart) {
      restart = false;
      const int32_t n = current->GetPartPointNumber(p);
      for (int32_t j = 0; j + 1 < n && !restart; ++j) {
        const TModelPoint a = current->GetPoint(p, j), b = current->GetPoint(p, j + 1);
        for (int32_t lp = 0; lp < Line->PartNumber() && !restart; ++lp) {
          const int32_t m = Line->GetPartPointNumber(lp);
          for (int32_t k = 0; k + 1 < m; ++k) {
            TModelPoint x;
            if (!SegmentsIntersection(a, b, Line->GetPoint(lp, k), Line->GetPoint(lp, k + 1), x)) continue;
            if (found.Exists(x)) continue;
            found.Add(x, false);
            // A quarter turn from the segment's direction sets the tick across the isoline.
            Bergstrichs->push_back(
                std::make_unique<TBergstrich>(x, SegmentDirection(a, b, true) + std::numbers::pi / 2, IsolineLevel));
            // Without carving the geometry stays as it is, so the scan simply goes on to the next
            // segment.
            if (!CarvedIsoline) continue;
            if (!*CarvedIsoline) *CarvedIsoline = newCarved();
            // The whole isoline is copied before the first cut, leaving the caller's shape
            // untouched. The indices p and j remain valid, as the copy has the same points. With
            // several lines, current may already be the copy and is then cut in place.
            if (current != CarvedIsoline->get()) {
              (*CarvedIsoline)->Assign(current);
              current = CarvedIsoline->get();
            }
            current->PolylineCarve(p, j, x, CarveGap);
            // The part changed: scan it again from its start.
            restart = true;
            // Leaves only the innermost loop; the restart flag stops the two around it, so the
            // outdated a, b and n are not used again.
            break;
          }
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Iso-slope lines

// A node whose slope is not computed yet.
constexpr int32_t kIsoslopeNoSlope = -2147483647;

// Slopes are gathered in the node tags first, because normals depend on the real heights: no FZ
// may change until every slope is known. Tags are overwritten and not put back, so callers cannot
// keep their own values in them across this call.
void TTriangulation::BuildIsoslopes(TDoubleDynArray& ASlopes, TIsolineList& Isoslopes, TSlopeMode SlopeMode,
                                    bool BuildBands, TCurveKind CurveKind, TEdgeCurvature Curvature, double Tension,
                                    TBSplineEdge BSplineEdge) {
  TTrnNodeSet* nodes = Nodes();
  TTriangleSet* triangles = Triangles();
  const double cap = SlopeCap(SlopeMode);
  const bool integer = FDataFormat == tfInteger;
  for (int32_t i = 0; i < nodes->Count(); ++i) nodes->GetItem(i)->SetTag(kIsoslopeNoSlope);
  bool any = false;
  int32_t lowest = 0;
  for (int32_t i = 0; i < triangles->Count(); ++i) {
    TTrnTriangle* t = triangles->GetItem(i);
    if (t->Deleted()) continue;
    for (int32_t k = 0; k < 3; ++k) {
      TTrnNode* n = t->P[size_t(k)];
      // A node shared by several triangles is computed once, from the first one that is not
      // deleted.
      if (n->Tag() != kIsoslopeNoSlope) continue;
      double s = NormalSlope(NodeNormal(t, k, nwmSquare, 1, false), SlopeMode);
      // Written as a negation so that NaN becomes 0 too; s < 0 would let it through.
      if (!(s >= 0)) s = 0;
      if (s > cap) s = cap;
      // Integer data keeps the slope rounded to whole units. Otherwise 0..cap is spread over
      // -500000000..500000000: with a cap of 90, slope 45 becomes 0 and slope 9 becomes
      // -400000000. Neither form can equal the no-slope marker.
      const int32_t v = integer ? TrnRound(s) : TrnRound(s * 1e9 / cap) - 500000000;
      n->SetTag(v);
      lowest = any ? std::min(lowest, v) : v;
      any = true;
    }
  }
  // A node of no triangle has no slope: it takes the lowest one found, so
  // it widens neither the range the levels are checked against nor the bands.
  for (int32_t i = 0; i < nodes->Count(); ++i)
    if (TTrnNode* n = nodes->GetItem(i); n->Tag() == kIsoslopeNoSlope) n->SetTag(lowest);

  struct TFrame {
    int32_t MinZ, MaxZ, IntOrgZ;
    double MIScaleZ, IMScaleZ, ModelOrgZ, ModelMaxZ;
  };
  // Filled by position, so the order here must match the fields of TFrame.
  const TFrame saved{FMinZ, FMaxZ, FIntOrgZ, FMIScaleZ, FIMScaleZ, FModelOrgZ, FModelMaxZ};
  // Heights are saved by node index, so nodes must keep their order until restore runs.
  std::vector<int32_t> heights(size_t(nodes->Count()));
  for (int32_t i = 0; i < nodes->Count(); ++i) {
    TTrnNode* n = nodes->GetItem(i);
    heights[size_t(i)] = n->FZ;
    n->FZ = n->Tag();
  }
  auto restore = [&] {
    for (int32_t i = 0; i < nodes->Count() && size_t(i) < heights.size(); ++i)
      nodes->GetItem(i)->FZ = heights[size_t(i)];
    FMinZ = saved.MinZ;
    FMaxZ = saved.MaxZ;
    FIntOrgZ = saved.IntOrgZ;
    FMIScaleZ = saved.MIScaleZ;
    FIMScaleZ = saved.IMScaleZ;
    FModelOrgZ = saved.ModelOrgZ;
    FModelMaxZ = saved.ModelMaxZ;
  };
  // Sets the height frame to match the slope values, so that slope 0 sits at the internal origin
  // and the levels in ASlopes are read as slopes. The two scales are inverses: with a cap of 90,
  // one internal unit is 9e-8 of slope.
  FMinZ = FIntOrgZ = kIntOrg;
  FMaxZ = kIntOrg + kIntRange;
  FMIScaleZ = cap / 1e9;
  FIMScaleZ = 1e9 / cap;
  FModelOrgZ = 0;
  FModelMaxZ = cap;
  // Heights and frame must come back on both exits. If an exception skipped restore, the
  // triangulation would be left with slopes as its heights.
  try {
    BuildIsolines(ASlopes, Isoslopes, BuildBands, CurveKind, Curvature, Tension, BSplineEdge, nullptr, nullptr, 0,
                  -1);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

}  // namespace tavex
