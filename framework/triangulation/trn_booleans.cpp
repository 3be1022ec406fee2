/*
 * Computes polygon intersection, union and difference by adding both polygons to a temporary
 * model, building it and extracting an outline. Intersection relies on the boundary kinds, while
 * the other two tag the triangles to keep according to the regions each one lists.
 */
#include "framework/triangulation/trn_booleans.h"

#include "framework/triangulation/triangulation.h"

namespace tavex {

std::unique_ptr<TShapeMultipart> TriangulationPolygonBoolean(const TShapeMultipart* A, const TShapeMultipart* B,
                                                             TOverlayOperation Operation) {
  if (Operation != oopAnd && Operation != oopOr && Operation != oopDif) return PolygonOverlay(A, B, Operation);
  try {
    TTriangulation model(nullptr);
    model.SetUseProgress(false);
    TTrnArea* a = model.AddPolygonFigure(A, 0, true);
    TTrnArea* b = model.AddPolygonFigure(B, 0, true);
    if (Operation == oopAnd) {
      // Only the triangles inside both boundaries stay visible.
      a->SetKind(takBoundaryComZ);
      b->SetKind(takBoundaryComZ);
      model.Build(false);
      return model.ExtractBorder(true);
    }
    a->SetKind(takRegionZ);
    b->SetKind(takRegionZ);
    a->SetId(1);
    b->SetId(2);
    model.Build(false);
    TTriangleSet* triangles = model.Triangles();
    triangles->SetAllTags(0);
    for (int32_t i = 0; i < triangles->Count(); ++i) {
      TTrnTriangle* t = triangles->GetItem(i);
      // A triangle in both regions lists two areas: union keeps it, difference drops it. One lying
      // only in B lists a single area with id 2, so difference drops that as well.
      const bool kept = Operation == oopOr ? t->AreaCount() > 0 : t->AreaCount() == 1 && t->GetArea(0)->Id() == 1;
      if (kept) t->SetTag(1);
    }
    return model.ExtractPolygon(false);
  } catch (...) {
    return nullptr;
  }
}

void RegisterTriangulationPolygonBooleans() { SetPolygonBooleanRoad(&TriangulationPolygonBoolean); }

}  // namespace tavex
