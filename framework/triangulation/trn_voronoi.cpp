// Voronoi cells of the nodes: the circle centres of the triangles around a
// node, in order; a node on the border closes its cell with rays out of the
// open ribs. Every cell is clipped to the nodes' extent widened on each side.

#include <QStringList>
#include <cmath>
#include <optional>

#include "core/progress/progress.h"
#include "framework/triangulation/triangulation.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

// Gives the corner index of N in T, or -1 if N is no corner of it. The walks call it after a step
// to a neighbour, since the same node can sit at another index there.
int32_t IndexOf(const TTrnTriangle* T, const TTrnNode* N) {
  for (int32_t k = 0; k < 3; ++k)
    if (T->P[size_t(k)] == N) return k;
  return -1;
}

}  // namespace

// Fills APolygons with at most one clipped cell per node, and APolygonIds, if given, with the node
// ids in the same order. The tags of the triangles and nodes are overwritten. The refusal over
// structural ribs comes before the lists are cleared and leaves them as they were; a later
// exception or cancel gives false with the cells built so far still in them.
bool TTriangulation::ExtractVoronoi(TPolygonList* APolygons, std::vector<int32_t>* APolygonIds) {
  if (!APolygons) return false;
  try {
    if (Ribs()->Count() > 0)
      throw ETrnException(QStringList{QStringLiteral("В триангуляции присутствуют структурные ребра"),
                                      QStringLiteral("(из-за наличия структурных линий или регионов)."),
                                      QStringLiteral("Поэтому диаграммы Вороного построить нельзя.")}
                              .join(QLatin1Char('\r')));
    APolygons->clear();
    if (APolygonIds) APolygonIds->clear();
    TTriangleSet* triangles = Triangles();
    TTrnNodeSet* nodes = Nodes();
    TProgressScope progress(triangles->Count(), QStringLiteral("Построение диаграмм Вороного..."), 150);

    // 4. The nodes' extent, widened by its width and height on each side.
    TModelRect r;
    r.Xmin = r.Ymin = 1.7e308;
    r.Xmax = r.Ymax = -1.7e308;
    for (int32_t i = 0; i < nodes->Count(); ++i) {
      const TModelPoint p = nodes->GetItem(i)->Position();
      r.Xmin = std::min(r.Xmin, p.X), r.Xmax = std::max(r.Xmax, p.X);
      r.Ymin = std::min(r.Ymin, p.Y), r.Ymax = std::max(r.Ymax, p.Y);
    }
    const double w = r.Xmax - r.Xmin, h = r.Ymax - r.Ymin;
    r.Xmin -= w, r.Xmax += w, r.Ymin -= h, r.Ymax += h;
    // Long enough for a ray from the border to end well outside the frame: an extent of 100 × 80
    // gives a frame of 300 × 240 with a half diagonal of about 192, and rays of 1000.
    const double rayLength = 10 * std::max(w, h);
    const TModelPoint centre{(r.Xmin + r.Xmax) / 2, (r.Ymin + r.Ymax) / 2};

    // 5. Circle centres by triangle (through the Tag), done marks by node.
    std::vector<TModelPoint> centres(size_t(triangles->Count()));
    for (int32_t i = 0; i < triangles->Count(); ++i) {
      TTrnTriangle* t = triangles->GetItem(i);
      t->SetTag(i);
      double x = 0, y = 0, radius = 0;
      // A triangle without a circle falls back to its centroid, so that each tag has a point in
      // the table.
      if (!t->CircumCircle(x, y, radius)) {
        const TModelPoint c = t->ModelCentroid();
        x = c.X, y = c.Y;
      }
      centres[size_t(i)] = {x, y};
    }
    for (int32_t i = 0; i < nodes->Count(); ++i)
      nodes->GetItem(i)->SetTag(nodes->GetItem(i)->Kind() == tpkExternal ? 1 : 0);

    auto cell = [&](TTrnTriangle* T, int32_t I) {
      TTrnNode* v = T->P[size_t(I)];
      // Marked before any early return, so a node whose walk fails is not tried again from its
      // next triangle.
      v->SetTag(1);
      const int64_t guard = int64_t(triangles->Count()) + 2;
      // Around v across rib i + 1 until back at T or at the border.
      TModelPointDynArray points;
      TTrnTriangle* t = T;
      int32_t i = I;
      bool inner = false;
      for (int64_t s = 0; s < guard; ++s) {
        // Rib k lies opposite corner k, so the ribs that meet at v are i + 1 and i + 2. Crossing i
        // + 1 each time keeps turning the same way round v.
        TTrnTriangle* n = t->T[size_t((i + 1) % 3)];
        if (!n) break;
        if (n == T) {
          inner = true;
          break;
        }
        t = n;
        i = IndexOf(t, v);
        if (i < 0) return;
      }
      if (inner) {
        t = T, i = I;
        for (int64_t s = 0; s < guard; ++s) {
          points.push_back(centres[size_t(t->Tag())]);
          t = t->T[size_t((i + 1) % 3)];
          if (t == T) break;
          // The index needs no check here: the first walk has already found v in these triangles.
          i = IndexOf(t, v);
        }
      } else {
        // From the border the other way round to the border this way.
        t = T, i = I;
        for (int64_t s = 0; s < guard; ++s) {
          TTrnTriangle* n = t->T[size_t((i + 2) % 3)];
          if (!n) break;
          t = n;
          i = IndexOf(t, v);
          if (i < 0) return;
        }
        const int32_t rib1 = (i + 2) % 3;
        const TModelPoint m1 = t->Perpendicular(rib1, 0), a1 = t->Perpendicular(rib1, rayLength);
        for (int64_t s = 0; s < guard; ++s) {
          points.push_back(centres[size_t(t->Tag())]);
          TTrnTriangle* n = t->T[size_t((i + 1) % 3)];
          if (!n) break;
          t = n;
          i = IndexOf(t, v);
          if (i < 0) return;
        }
        const int32_t rib2 = (i + 1) % 3;
        const TModelPoint m2 = t->Perpendicular(rib2, 0), a2 = t->Perpendicular(rib2, rayLength);
        // The sum of the two ray directions points between them. Opposite rays cancel out, and
        // then the first one turned by a quarter is used.
        double ux = (a1.X - m1.X) + (a2.X - m2.X), uy = (a1.Y - m1.Y) + (a2.Y - m2.Y);
        const double len = std::hypot(ux, uy);
        if (len > 0)
          ux /= len, uy /= len;
        else
          ux = -(a1.Y - m1.Y) / rayLength, uy = (a1.X - m1.X) / rayLength;
        // The ring goes from the last centre out along the second ray, over a far corner and back
        // along the first. Without that corner, rays at a wide angle would let the edge from a2 to
        // a1 cut across the frame and lose part of the cell.
        points.push_back(a2);
        points.push_back({centre.X + rayLength * ux, centre.Y + rayLength * uy});
        points.push_back(a1);
      }
      auto polygon = TShapePolygon::CreateNew(points);
      bool copy = false;
      TShapeFigure* clipped = polygon->CutByRect(r, copy, true);
      // With copy set, the result is a separate object, which owned frees if it is not a
      // TShapeMultipart.
      std::unique_ptr<TShapeFigure> owned(copy ? clipped : nullptr);
      auto* shape = dynamic_cast<TShapeMultipart*>(clipped);
      if (!shape) return;
      if (copy) {
        owned.release();
        APolygons->emplace_back(shape);
      } else {
        APolygons->push_back(std::move(polygon));
      }
      if (APolygonIds) APolygonIds->push_back(v->Id());
    };

    for (int32_t i = 0; i < triangles->Count(); ++i) {
      IncProgress(1);
      TTrnTriangle* t = triangles->GetItem(i);
      if (t->Deleted() || (t->Kind() != trkNormal && t->Kind() != trkEqualZ)) continue;
      // The first accepted triangle to touch a node builds its whole cell, and the tag keeps later
      // ones from repeating it.
      for (int32_t k = 0; k < 3; ++k)
        if (t->P[size_t(k)]->Tag() == 0) cell(t, k);
    }
    return true;
  } catch (const EAbort&) {
    return false;
  } catch (const Exception& e) {
    ui::ShowError(e.Message());
    return false;
  }
}

}  // namespace tavex
