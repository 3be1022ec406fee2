// Visibility zones: each triangle judged by one line of sight from the
// observer to its centroid against the surface profile beneath that line,
// then the seen and unseen triangles outlined as polygons.

#include <cmath>

#include "core/progress/progress.h"
#include "framework/triangulation/trn_isolines.h"

namespace tavex {

// Ends the profile walk at the first point above the line of sight.
struct TVisibilityHidden {};

void TTriangulation::BuildVisibilities(TDoublePoint3D& APos, bool ZOverSurface, TIsolineList* VisibleAreas,
                                       TIsolineList* UnvisibleAreas, TIsolineList* VisibleLines,
                                       TIsolineList* UnvisibleLines) {
  if (!VisibleAreas && !UnvisibleAreas && !VisibleLines && !UnvisibleLines) return;
  for (TIsolineList* list : {VisibleAreas, UnvisibleAreas, VisibleLines, UnvisibleLines})
    if (list) list->clear();
  TTriangleSet* triangles = Triangles();
  for (int32_t i = 0; i < triangles->Count(); ++i) triangles->GetItem(i)->SetTag(1);
  const bool areas = VisibleAreas && UnvisibleAreas;
  double ground = 0;
  HeightAtPoint({APos.X, APos.Y}, ground, 0, nullptr, true);
  // An observer below the surface sees nothing. Over the surface that is a
  // negative offset; the ground's own height (below sea level or not) is no
  // reason to skip the judgement.
  bool judge = true;
  double zo = APos.Z;
  if (ZOverSurface) {
    judge = APos.Z >= 0;
    zo = APos.Z + ground;
  } else {
    judge = zo >= ground;
  }
  // The profile walk puts its points on the integer grid, so its last point
  // may stand up to a grid step beside the target: points that near the
  // target are the target itself and judge nothing.
  const double snap = FDataFormat == tfInteger ? 1.0 : std::hypot(FMIScaleX, FMIScaleY);
  TProgressScope progress(triangles->Count(), QStringLiteral("Расчет зон видимости..."), 150);
  if (judge && areas)
    for (int32_t i = 0; i < triangles->Count(); ++i) {
      TTrnTriangle* t = triangles->GetItem(i);
      if (t->Deleted()) continue;
      const TModelPoint target = t->ModelCentroid();
      const double tz = (t->P[0]->PositionZ() + t->P[1]->PositionZ() + t->P[2]->PositionZ()) / 3;
      const double d = std::hypot(target.X - APos.X, target.Y - APos.Y);
      bool visible = true;
      if (d > 0) {
        auto test = [&](double X, double Y, double Z) {
          const double dp = std::hypot(X - APos.X, Y - APos.Y);
          if (dp >= d - snap) return;
          const double s = zo + dp / d * (tz - zo);
          // The sight line ends on the surface: rounding must not hide it.
          if (s < Z - 1e-9 * std::max(1.0, std::abs(Z))) {
            visible = false;
            throw TVisibilityHidden{};
          }
        };
        try {
          MakeProfile(
              {APos.X, APos.Y}, target,
              [&](double X1, double Y1, double Z1, double X2, double Y2, double Z2) {
                test(X1, Y1, Z1);
                test(X2, Y2, Z2);
              },
              true);
        } catch (...) {
          // The walk ends with the verdict reached so far.
        }
      }
      t->SetTag(visible ? 2 : 1);
      IncProgress(1);
    }
  if (!areas) return;
  TIsolineList outlines;
  std::vector<int32_t> tags;
  ExtractTriangles(&outlines, &tags, false, false);
  for (size_t k = 0; k < outlines.size(); ++k)
    (tags[k] == 1 ? UnvisibleAreas : VisibleAreas)->push_back(std::move(outlines[k]));
}

}  // namespace tavex
