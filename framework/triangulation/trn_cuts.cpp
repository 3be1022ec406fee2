// Cut-outs of a built surface: the triangles touching a rectangle copied
// into a new model that shares the source's integer space, its concave
// border corners filled with hidden triangles, and the copy cut exactly
// along polygons by folding them in as hard boundaries. The flat and the
// spatial area inside polygons are measured on such a cut.

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/progress/progress.h"
#include "framework/shapes/shape_overlay.h"
#include "framework/triangulation/triangulation.h"
#include "framework/triangulation/trn_predicates.h"

namespace tavex {

namespace {

// The negated form also counts a rectangle with a NaN bound as void. One of zero width or height
// is not void here, so callers that need an area test for that themselves.
bool IsVoidRect(const TModelRect& R) { return !(R.Xmin <= R.Xmax && R.Ymin <= R.Ymax); }

// Whether the segment A–B meets the closed rectangle (Liang–Barsky).
bool SegmentMeetsRect(const TModelPoint& A, const TModelPoint& B, const TModelRect& R) {
  // t0 to t1 is the stretch of A + t·(B − A) left after the edges handled so far. For A = (0, 5),
  // B = (10, 5) and a rectangle from x 2 to 4 and y 0 to 10, the left edge raises t0 to 0.2, the
  // right edge lowers t1 to 0.4, and the segment meets it.
  double t0 = 0, t1 = 1;
  const double dx = B.X - A.X, dy = B.Y - A.Y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {A.X - R.Xmin, R.Xmax - A.X, A.Y - R.Ymin, R.Ymax - A.Y};
  for (int i = 0; i < 4; ++i) {
    // The segment is parallel to this edge, so there is nothing to divide by. A negative q puts
    // all of it on the outer side; otherwise this edge sets no limit.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

bool Inside(const TModelPoint& P, const TModelRect& R) {
  return P.X >= R.Xmin && P.X <= R.Xmax && P.Y >= R.Ymin && P.Y <= R.Ymax;
}

}  // namespace

// Copies in passes driven by tags: touched triangles are marked first, then their nodes and ribs,
// and the marked objects are cloned and linked through maps. An empty model or a rectangle without
// area raises, while a rectangle that touches nothing gives null. The coordinates of the source
// stay as they are, but the tags of its triangles, nodes and ribs are overwritten, so no caller
// may keep its own marks there across this call.
std::unique_ptr<TTriangulation> TTriangulation::ExtractPartInRect(const TModelRect& Rect,
                                                                  const TTriangulationClass& ResultClass,
                                                                  bool MakeConvex) {
  TTriangleSet* triangles = Triangles();
  if (triangles->Count() == 0) throw Exception(QStringLiteral("Вырезать нечего, т.к. триангуляция пуста"));
  if (IsVoidRect(Rect) || Rect.Xmin == Rect.Xmax || Rect.Ymin == Rect.Ymax)
    throw Exception(QStringLiteral("Прямоугольник для вырезания пуст"));
  std::unique_ptr<TTriangulation> r = ResultClass ? ResultClass() : std::make_unique<TTriangulation>();
  TUndoManager::Lock(r->UndoManager());
  r->FDataFormat = FDataFormat;
  r->FSources->UpdateFigureClass();
  // Range, origins and scales are taken over together and unchanged. The integer coordinates
  // copied below therefore mean the same model points in both networks, and no height or position
  // is rounded again.
  r->FMinX = FMinX, r->FMaxX = FMaxX, r->FMinY = FMinY, r->FMaxY = FMaxY, r->FMinZ = FMinZ, r->FMaxZ = FMaxZ;
  r->FIntOrgX = FIntOrgX, r->FIntOrgY = FIntOrgY, r->FIntOrgZ = FIntOrgZ;
  r->FModelOrgX = FModelOrgX, r->FModelOrgY = FModelOrgY, r->FModelOrgZ = FModelOrgZ;
  r->FModelMaxX = FModelMaxX, r->FModelMaxY = FModelMaxY, r->FModelMaxZ = FModelMaxZ;
  r->FMIScaleX = FMIScaleX, r->FMIScaleY = FMIScaleY, r->FMIScaleZ = FMIScaleZ;
  r->FIMScaleX = FIMScaleX, r->FIMScaleY = FIMScaleY, r->FIMScaleZ = FIMScaleZ;
  r->FCrossPrecision = FCrossPrecision, r->FSourcePrecision = FSourcePrecision, r->FLinePrecision = FLinePrecision;
  std::optional<TProgressScope> progress;
  if (FUseProgress)
    progress.emplace(5 * triangles->Count() + Ribs()->Count() + Nodes()->Count(),
                     QStringLiteral("Выделение части триангуляции..."), 150);

  // 3. The triangles with a node in the slightly widened rectangle or a rib
  // across it.
  TModelRect wide = Rect;
  // The widening lets a node that misses the edge by rounding still count as inside. The rib test
  // further down uses the exact rectangle.
  wide.Xmin -= 1e-7, wide.Ymin -= 1e-7, wide.Xmax += 1e-7, wide.Ymax += 1e-7;
  bool any = false;
  for (int32_t i = 0; i < triangles->Count(); ++i) {
    TTrnTriangle* t = triangles->GetItem(i);
    // The tag is cleared before the Deleted test, so a deleted triangle cannot carry an old 1 into
    // the passes below.
    t->SetTag(0);
    if (t->Deleted()) continue;
    const TModelPoint p[3] = {t->P[0]->Position(), t->P[1]->Position(), t->P[2]->Position()};
    bool mark = Inside(p[0], wide) || Inside(p[1], wide) || Inside(p[2], wide);
    // Needed for triangles that reach across the rectangle with all three nodes outside it.
    for (int k = 0; k < 3 && !mark; ++k) mark = SegmentMeetsRect(p[k], p[(k + 1) % 3], Rect);
    if (mark) {
      t->SetTag(1);
      any = true;
    }
  }
  // Also the result for a rectangle lying strictly inside one triangle: it holds no node and no
  // rib meets it.
  if (!any) return nullptr;

  // 4., 5. The marked triangles with their nodes and ribs.
  TTrnNodeSet* nodes = Nodes();
  TTrnRibSet* ribs = Ribs();
  for (int32_t i = 0; i < nodes->Count(); ++i) nodes->GetItem(i)->SetTag(0);
  for (int32_t i = 0; i < ribs->Count(); ++i) ribs->GetItem(i)->SetTag(0);
  for (int32_t i = 0; i < triangles->Count(); ++i) {
    TTrnTriangle* t = triangles->GetItem(i);
    if (t->Tag() != 1) continue;
    for (int k = 0; k < 3; ++k) {
      t->P[size_t(k)]->SetTag(1);
      // A side may have no rib object; such a null is carried over to the copy.
      if (t->R[size_t(k)]) t->R[size_t(k)]->SetTag(1);
    }
  }
  // These lead from each source object to its clone. They have to be filled in the order nodes,
  // ribs, triangles, because a rib looks up its nodes and a triangle looks up both, and a key not
  // yet inserted would come back as null.
  QHash<const TTrnNode*, TTrnNode*> nodeMap;
  QHash<const TTrnRib*, TTrnRib*> ribMap;
  QHash<const TTrnTriangle*, TTrnTriangle*> triangleMap;
  for (int32_t i = 0; i < nodes->Count(); ++i) {
    TTrnNode* n = nodes->GetItem(i);
    if (n->Tag() != 1) continue;
    auto* c = new TTrnNode(r->FNodes.get());
    c->FX = n->FX, c->FY = n->FY, c->FZ = n->FZ, c->FKind = n->FKind, c->FId = n->FId;
    r->FNodes->Append(c);
    nodeMap.insert(n, c);
  }
  for (int32_t i = 0; i < ribs->Count(); ++i) {
    TTrnRib* rb = ribs->GetItem(i);
    if (rb->Tag() != 1) continue;
    auto* c = new TTrnRib(r->FRibs.get());
    c->P = {nodeMap.value(rb->P[0]), nodeMap.value(rb->P[1])};
    c->FOptions = rb->FOptions;
    r->FRibs->Append(c);
    ribMap.insert(rb, c);
  }
  for (int32_t i = 0; i < triangles->Count(); ++i) {
    TTrnTriangle* t = triangles->GetItem(i);
    if (t->Tag() != 1) continue;
    auto* c = new TTrnTriangle(r->FTriangles.get());
    for (int k = 0; k < 3; ++k) {
      c->P[size_t(k)] = nodeMap.value(t->P[size_t(k)]);
      c->R[size_t(k)] = t->R[size_t(k)] ? ribMap.value(t->R[size_t(k)]) : nullptr;
    }
    c->FColor = t->FColor;
    c->FOptions = t->FOptions;
    c->SetVisible(t->Visible());
    r->FTriangles->Append(c);
    triangleMap.insert(t, c);
  }
  // Neighbours are linked in a pass of their own because a neighbour may be cloned later than the
  // triangle that names it. A neighbour left out of the copy turns into null, which makes that
  // side a border of the new model; MakeBorderConvex finds the border by exactly these nulls.
  for (auto it = triangleMap.begin(); it != triangleMap.end(); ++it)
    for (int k = 0; k < 3; ++k)
      if (const TTrnTriangle* n = it.key()->T[size_t(k)]) it.value()->T[size_t(k)] = triangleMap.value(n, nullptr);
  r->FNodes->Flush();
  r->FRibs->Flush();
  r->FTriangles->Flush();
  // The network arrives finished, so the state is set directly instead of through a build.
  r->FBuilt = true;
  r->FDataLoaded = true;
  if (MakeConvex) r->MakeBorderConvex();
  TUndoManager::Unlock(r->UndoManager());
  return r;
}

// Works in rounds: collect the open sides, close concave corners with one triangle each, and
// repeat until a round adds nothing. Within a round the fillers share no node, because the from
// and to tables describe the border as it was when the round began and are out of date around each
// new filler. A new side A–C may itself form a concave corner, which a later round then handles.
void TTriangulation::MakeBorderConvex() {
  // Border ribs run with the network on their right: from node k + 1 to
  // node k + 2 of the triangle without a neighbour across rib k.
  struct TOpen {
    TTrnTriangle* T;
    int32_t K;
  };
  for (;;) {
    QHash<TTrnNode*, TOpen> from, to;  // the open rib starting, ending at a node
    // The border nodes in the triangles' order: the hash's own order follows
    // the addresses, and the fillers chosen would differ from run to run.
    std::vector<TTrnNode*> border;
    for (int32_t i = 0; i < FTriangles->Count(); ++i) {
      TTrnTriangle* t = FTriangles->GetItem(i);
      if (t->Deleted()) continue;
      for (int32_t k = 0; k < 3; ++k)
        if (!t->T[size_t(k)]) {
          TTrnNode* start = t->P[size_t((k + 1) % 3)];
          if (!from.contains(start)) border.push_back(start);
          from.insert(start, {t, k});
          to.insert(t->P[size_t((k + 2) % 3)], {t, k});
        }
    }
    // A network without open sides, an empty one included, has nothing to fill.
    if (from.isEmpty()) return;
    bool added = false;
    QSet<TTrnNode*> changed;
    for (TTrnNode* b : border) {
      if (changed.contains(b)) continue;
      // A → B → C along the border.
      const TOpen in = to.value(b, TOpen{nullptr, -1});
      if (!in.T || !from.contains(b)) continue;
      const TOpen out = from.value(b);
      TTrnNode* a = in.T->P[size_t((in.K + 1) % 3)];
      TTrnNode* c = out.T->P[size_t((out.K + 2) % 3)];
      // With the network on the right, a left turn at B is a concave corner, and then A, C, B run
      // clockwise. For A = (0, 0), B = (1, 0), C = (1, 1) the path turns left, so the corner is
      // filled. The test for a == c drops a border that leads straight back, which would give a
      // triangle without area.
      if (a == c || changed.contains(a) || changed.contains(c) || !IsClockwise(a, c, b)) continue;
      bool blocked = false;
      for (TTrnNode* o : border)
        if (o != a && o != b && o != c && IsNodeInNodeTriangle(o, b, a, c)) {
          // A border node inside the corner means that another stretch of the border reaches into
          // it, and the filler would overlap the network there. The corner is looked at again if
          // this round adds a filler elsewhere.
          blocked = true;
          break;
        }
      if (blocked) continue;
      // The filler (B, A, C): its rib 1 (C–B) closes the rib B → C, its
      // rib 2 (B–A) the rib A → B, and A–C is the new border.
      auto* f = new TTrnTriangle(FTriangles.get());
      f->P = {b, a, c};
      // Side k lies opposite node k, so the null at index 0 belongs to A–C. It is what lets the
      // next round see that side as open.
      f->T = {nullptr, out.T, in.T};
      f->R = {nullptr, out.T->R[size_t(out.K)], in.T->R[size_t(in.K)]};
      // The filler supports the outline and is no part of the surface, hence external and hidden.
      f->SetKind(trkExternal);
      f->SetVisible(false);
      // The links must go both ways. Without these two the next round would find the same sides
      // open and fill the same corner again, without end.
      out.T->T[size_t(out.K)] = f;
      in.T->T[size_t(in.K)] = f;
      FTriangles->Append(f);
      // All three nodes are blocked for the rest of the round, since the border now runs from A to
      // C and the table entries at these nodes no longer fit it.
      changed.insert(a);
      changed.insert(b);
      changed.insert(c);
      added = true;
    }
    FTriangles->Flush();
    if (!added) return;
  }
}

std::unique_ptr<TTriangulation> TTriangulation::CutByRect(const TModelRect& Rect,
                                                          const TTriangulationClass& ResultClass) {
  auto polygon = TShapePolygon::CreateNew(
      TModelPointDynArray{{Rect.Xmin, Rect.Ymax}, {Rect.Xmin, Rect.Ymin}, {Rect.Xmax, Rect.Ymin}, {Rect.Xmax, Rect.Ymax}});
  return CutByPolygon(polygon.get(), ResultClass);
}

std::unique_ptr<TTriangulation> TTriangulation::CutByPolygon(TShapeMultipart* Polygon,
                                                             const TTriangulationClass& ResultClass) {
  return CutByPolygons({Polygon}, ResultClass);
}

// Makes a rough copy around the joint bounds of the polygons, adds their pieces to it as
// boundaries, rebuilds it along them and then drops each triangle that is in no piece. An empty
// list raises; null or empty polygons in the list are passed over. The result is null when there
// are no usable bounds or the rough copy finds no triangle. The heights and kinds are looked up in
// this model, which must therefore stay unchanged until the end.
std::unique_ptr<TTriangulation> TTriangulation::CutByPolygons(const std::vector<TShapeMultipart*>& APolygons,
                                                              const TTriangulationClass& ResultClass) {
  if (APolygons.empty())
    throw ETrnException(QStringLiteral("Множество полигонов для вырезки подтриангуляции не задано"));
  const TModelRect modelBounds = BoundsRect(false, false, false, true, true, true, true);
  TModelRect u;
  bool haveUnion = false;
  for (TShapeMultipart* p : APolygons) {
    if (!p || p->PartNumber() == 0) continue;
    const TModelRect b = p->GetBounds();
    if (IsVoidRect(b)) continue;
    if (!haveUnion) u = b;
    else {
      u.Xmin = std::min(u.Xmin, b.Xmin), u.Ymin = std::min(u.Ymin, b.Ymin);
      u.Xmax = std::max(u.Xmax, b.Xmax), u.Ymax = std::max(u.Ymax, b.Ymax);
    }
    haveUnion = true;
  }
  // Joint bounds without width or height are turned away here because ExtractPartInRect would
  // raise on them.
  if (IsVoidRect(modelBounds) || !haveUnion || u.Xmin == u.Xmax || u.Ymin == u.Ymax) return nullptr;
  std::optional<TProgressScope> progress;
  if (FUseProgress) progress.emplace(300, QStringLiteral("Анализ триангуляции..."), 150);

  std::unique_ptr<TTriangulation> part;
  if (progress) BeginProgressRange(0, 100);
  try {
    // The convex fill gives a polygon edge something to run through where the source has a notch.
    // Those stretches are classified as external later, so they do not become surface.
    part = ExtractPartInRect(u, ResultClass, true);
  } catch (...) {
    // The range is closed on the failing path too; otherwise later progress would still be scaled
    // to this stage.
    if (progress) EndProgressRange();
    throw;
  }
  if (progress) EndProgressRange();
  if (!part) return nullptr;
  part->SetUseProgress(FUseProgress);
  TUndoManager::Lock(part->UndoManager());
  std::unique_ptr<TShapeMultipart> border = part->ExtractBorder(true);
  if (!border || border->PartNumber() == 0) return nullptr;

  // 6. Each polygon's piece inside the border as a cutting boundary.
  std::vector<std::unique_ptr<TShapeMultipart>> pieces;
  std::vector<std::unique_ptr<TTrnArea>> regions;
  TTrnAreaList workAreas;
  for (TShapeMultipart* p : APolygons) {
    if (!p) continue;
    std::unique_ptr<TShapeMultipart> piece = PolygonAnd(p, border.get());
    if (!piece || piece->PartNumber() == 0) continue;
    // The overlay may round a vertex a hair beyond the border, which the
    // model's range would refuse: such vertices go back onto it.
    {
      // Integer models are bounded by the FMin and FMax fields, the other formats by the FModelOrg
      // and FModelMax fields. With an upper bound of 100, a vertex at 100.0000001 goes back to
      // 100.
      const double x0 = FDataFormat == tfInteger ? FMinX : FModelOrgX, x1 = FDataFormat == tfInteger ? FMaxX : FModelMaxX;
      const double y0 = FDataFormat == tfInteger ? FMinY : FModelOrgY, y1 = FDataFormat == tfInteger ? FMaxY : FModelMaxY;
      TModelPointDynMatrix points;
      piece->GetAllPoints(points);
      for (auto& part : points)
        for (TModelPoint& q : part) q = {std::clamp(q.X, x0, x1), std::clamp(q.Y, y0, y1)};
      piece->SetAllPoints(points);
    }
    TTrnArea* area = part->AddPolygonFigure(piece.get(), 0, false);
    // This list deletes the areas, while workAreas merely points to them, so it may be cleared
    // only after the rebuild has finished with them.
    regions.emplace_back(area);
    area->SetKind(takBoundary);
    area->SetCutTriangles(true);
    workAreas.push_back(area);
    pieces.push_back(std::move(piece));
  }
  // 7. Corner sources at the border's bounds.
  const TModelRect bb = border->GetBounds();
  TTrnSourceList corners;
  for (TModelPoint p : {TModelPoint{bb.Xmin, bb.Ymax}, {bb.Xmax, bb.Ymax}, {bb.Xmin, bb.Ymin}, {bb.Xmax, bb.Ymin}}) {
    double z = 0;
    // The height is asked of this model, not of the part. The corners of the bounds need not lie
    // on the part's border, so the part may have no triangle there.
    HeightAtPoint(p, z, 0);
    corners.push_back(part->AddSource(p, z, 0, false));
  }
  // 8. The boundaries folded in as hard ribs, the triangles classified by
  // the pieces they lie in.
  if (!workAreas.empty()) {
    if (progress) BeginProgressRange(100, 200);
    try {
      part->CustomBuild(false, true, false, true, true, &corners, nullptr, &workAreas, nullptr, nullptr);
    } catch (...) {
      if (progress) EndProgressRange();
      throw;
    }
    if (progress) EndProgressRange();
    // The tolerance grows with the model: an extent of 100 by 100 gives 200 · 1e-7 = 2e-5.
    const double tolerance = ((part->ModelMaxX() - part->ModelOrgX()) + (part->ModelMaxY() - part->ModelOrgY())) * 1e-7;
    TTriangleSet* triangles = part->Triangles();
    for (int32_t i = 0; i < triangles->Count(); ++i) {
      TTrnTriangle* t = triangles->GetItem(i);
      TModelPoint c = t->ModelCentroid();
      bool inside = false;
      for (auto& piece : pieces) {
        // The centroid alone would accept a triangle that sticks out of the piece, so each corner
        // must also be within the tolerance of it. A triangle rejected by one piece may still
        // belong to a later one, so the loop goes on until a piece accepts it.
        if (!piece->IsPointInsidePolygon(c, false)) continue;
        inside = true;
        for (TTrnNode* n : t->P) {
          TModelPoint q = n->Position();
          // Negated so that a NaN distance rejects the triangle.
          if (!(std::fabs(piece->DistanceTo(q, 0)) < tolerance)) inside = false;
        }
        if (inside) break;
      }
      if (inside) {
        // The kind comes from the source triangle under the centroid, so ground that is external
        // in the source stays external in the cut. Where the source has no triangle, as in a
        // filled notch, the result is external too.
        TTrnTriangle* source = LocateTriangle(ModelToIntX(c.X), ModelToIntY(c.Y));
        int32_t cx = 0, cy = 0;
        t->CentroidInt(cx, cy);
        // Confirms the located triangle. Testing the part's integer centroid against a triangle of
        // the source is valid because both models share one integer space.
        if (source && IsPointInTriangleF(cx, cy, source))
          t->SetKind(source->Kind());
        else
          t->SetKind(trkExternal);
      } else {
        t->SetKind(trkExternal);
      }
      if (t->Kind() == trkExternal) t->SetVisible(false);
    }
  }
  // 9.
  part->DeleteExternalTriangles();
  // The cutting regions are the operation's own: the lists of the ribs and
  // triangles that name them go before they do, and the network stays built.
  if (!regions.empty()) {
    part->Invalidate();
    part->FBuilt = true;
  }
  regions.clear();
  TUndoManager::Unlock(part->UndoManager());
  return part;
}

// Adds up the triangles of a temporary cut. Ground covered by several of the polygons counts once,
// because each triangle of the cut is added once. The result is false, with both areas 0, when
// there is no cut or it has no visible surface triangle; an empty list raises in CutByPolygons.
bool TTriangulation::PolygonsSquare(const std::vector<TShapeMultipart*>& Polygons, double& ASquare,
                                    double& ASpaceSquare) {
  ASquare = ASpaceSquare = 0;
  std::unique_ptr<TTriangulation> cut = CutByPolygons(Polygons, {});
  if (!cut) return false;
  bool counted = false;
  TTriangleSet* triangles = cut->Triangles();
  for (int32_t i = 0; i < triangles->Count(); ++i) {
    TTrnTriangle* t = triangles->GetItem(i);
    if (t->Deleted() || !IsVisibleSurfaceTriangle(t)) continue;
    ASquare += t->Square();
    ASpaceSquare += t->SpaceSquare(1);
    counted = true;
  }
  return counted;
}

bool TTriangulation::PolygonSquare(TShapeMultipart* Polygon, double& ASquare, double& ASpaceSquare) {
  return PolygonsSquare({Polygon}, ASquare, ASpaceSquare);
}

}  // namespace tavex
