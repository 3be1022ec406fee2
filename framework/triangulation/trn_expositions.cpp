// Exposition zones: every triangle classed by the compass direction in
// which it falls (NormalAspect's convention: degrees counter-clockwise from
// +X), the classes outlined as polygons.

#include <algorithm>

#include "core/angles/angles.h"
#include "core/progress/progress.h"
#include "framework/triangulation/trn_isolines.h"

namespace tavex {

// Tags each usable triangle with a class, lets ExtractTriangles outline areas of equal tag, and
// gathers the outlines per class. Tag 1 is flat or too gentle, tags 2 to n + 1 are direction
// sectors; with fewer than two delimiters tag 2 covers every slope direction.
void TTriangulation::BuildIsoexpos(TDoubleDynArray& ExpoDelimiters, TIsolineList& Isoexpos, double MinSlope,
                                   TSlopeMode MinSlopeMode) {
  TProgressScope progress(100, QStringLiteral("Построение экспозиций склонов..."), 150);
  // The caller's array is itself normalized and sorted; the binary search below depends on that
  // order.
  for (double& d : ExpoDelimiters) d = NormalizeDegrees(d);
  std::stable_sort(ExpoDelimiters.begin(), ExpoDelimiters.end());
  const size_t n = ExpoDelimiters.size();
  TTriangleSet* triangles = Triangles();
  BeginProgressRange(0, 80);
  {
    TProgressScope classes(std::max(triangles->Count(), 1), QString(), 150);
    for (int32_t i = 0; i < triangles->Count(); ++i) {
      TTrnTriangle* t = triangles->GetItem(i);
      if (t->Deleted() || (t->Kind() != trkNormal && t->Kind() != trkEqualZ)) continue;
      double e = 0;
      int32_t c = 1;
      if (!t->HasEqualHeights() && t->Exposition(e, MinSlope, MinSlopeMode)) {
        c = 2;
        if (n >= 2) {
          // With delimiters 45, 135, 225, 315, exposition 90 gives 3, and both 10 and 350 give 2,
          // the sector across 0. An exposition equal to a delimiter belongs to the sector after
          // it.
          const auto greater = std::upper_bound(ExpoDelimiters.begin(), ExpoDelimiters.end(), e);
          if (greater != ExpoDelimiters.end()) c = 2 + int32_t(greater - ExpoDelimiters.begin());
        }
      }
      t->SetTag(c);
      if ((i & 1023) == 1023) SetProgressPosition(i);
    }
  }
  EndProgressRange();
  Isoexpos.clear();
  Isoexpos.resize(n >= 2 ? n + 1 : 2);
  TIsolineList outlines;
  std::vector<int32_t> tags;
  BeginProgressRange(80, 90);
  ExtractTriangles(&outlines, &tags, false, false);
  EndProgressRange();
  std::vector<TModelPointDynMatrix> parts(Isoexpos.size());
  for (size_t k = 0; k < outlines.size(); ++k) {
    // Tags start at 1, slots at 0.
    const int32_t slot = tags[k] - 1;
    if (slot < 0 || size_t(slot) >= parts.size()) continue;
    for (int32_t p = 0; p < outlines[k]->PartNumber(); ++p) {
      TModelPointDynArray points;
      outlines[k]->GetPartPoints(p, points);
      parts[size_t(slot)].push_back(std::move(points));
    }
  }
  SetProgressPosition(90);
  for (size_t s = 0; s < parts.size(); ++s) {
    // A class without triangles still gets an empty polygon, so positions in Isoexpos match the
    // classes.
    auto polygon = TShapePolygon::CreateEmpty(0);
    if (!parts[s].empty()) polygon->SetAllPoints(parts[s]);
    Isoexpos[s] = std::move(polygon);
  }
  SetProgressPosition(100);
}

}  // namespace tavex
