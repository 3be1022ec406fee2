// The difference of two surfaces: a new model over their common outline
// that holds every rib of both as structure lines and the lines where they
// cross as hard ribs, with each node's height replaced by this surface's
// height less the leveling surface's there. Cut and fill come from it.

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/progress/progress.h"
#include "framework/shapes/shape_overlay.h"
#include "framework/triangulation/triangulation.h"

namespace tavex {

namespace {

// Opens a reserved part of the progress for one stage, when there is one.
class TStage {
 public:
  TStage(bool Active, int From, int To) : FActive(Active) {
    if (FActive) BeginProgressRange(From, To);
  }
  // Closing in the destructor keeps the ranges balanced when a stage is left by an exception. A
  // copy would close the same range twice, so copying is disabled.
  ~TStage() {
    if (FActive) EndProgressRange();
  }
  TStage(const TStage&) = delete;
  TStage& operator=(const TStage&) = delete;

 private:
  bool FActive;
};

// Closed comparison: rectangles that share just an edge or a corner overlap, so a rib running
// along the edge of the bounds is kept.
bool Overlap(const TModelRect& A, const TModelRect& B) {
  return A.Xmin <= B.Xmax && B.Xmin <= A.Xmax && A.Ymin <= B.Ymax && B.Ymin <= A.Ymax;
}

TModelRect MakeRect(double Xmin, double Ymin, double Xmax, double Ymax) {
  TModelRect r;
  r.Xmin = Xmin;
  r.Ymin = Ymin;
  r.Xmax = Xmax;
  r.Ymax = Ymax;
  return r;
}

bool IsNoRect(const TModelRect& R) { return !(R.Xmin <= R.Xmax && R.Ymin <= R.Ymax); }

// Copies all parts into a new polygon, so the result does not depend on the outline it was taken
// from.
std::unique_ptr<TShapeMultipart> AsPolygon(const TShapeMultipart* P) {
  TModelPointDynMatrix points;
  P->GetAllPoints(points);
  auto result = TShapePolygon::CreateEmpty(0);
  result->SetAllPoints(points);
  return result;
}

}  // namespace

// Answers the intersection without an overlay when the outlines coincide or one lies within the
// other. Null means either no outline or no shortcut, and SurfaceDifference then falls back on
// PolygonAnd.
std::unique_ptr<TShapeMultipart> TTriangulation::BorderIntersectionShortcut(TShapeMultipart* O1, TShapeMultipart* O2) {
  if (!O1 || !O2 || O1->PartNumber() == 0 || O2->PartNumber() == 0) return nullptr;
  // Outlines that cross, or run along each other, coincide when every vertex
  // of each lies on the other.
  const double onLine = O2->CustomDistanceTo(O1->GetPoint(0, 0), mdmContour, nullptr, nullptr, nullptr, 0);
  const bool crossing = O1->IntersectsMultipart(O2);
  // The distance of the first vertex catches outlines that touch without being reported as
  // crossing.
  if (crossing || std::fabs(onLine) < 0.001) {
    // Both directions are needed. A triangle made of three corners of a square with side 10 has
    // all its vertices on the square, but the square's fourth corner is about 7.07 from the
    // triangle, so the sum shows that they differ. No further part is measured once the sum
    // reaches 0.001.
    double sum = 0;
    for (auto [a, b] : {std::pair{O1, O2}, std::pair{O2, O1}})
      for (int32_t p = 0; p < a->PartNumber() && sum < 0.001; ++p)
        for (int32_t k = 0; k < a->GetPartPointNumber(p); ++k)
          sum += std::fabs(b->CustomDistanceTo(a->GetPoint(p, k), mdmContour, nullptr, nullptr, nullptr, 0));
    if (sum < 0.001) return AsPolygon(O1);
    if (crossing) return nullptr;
  }
  // Without a crossing the outlines are nested or apart, so the first vertex of each stands for
  // its whole outline.
  if (O2->IsPointInsidePolygon(O1->GetPoint(0, 0), false)) return AsPolygon(O1);
  if (O1->IsPointInsidePolygon(O2->GetPoint(0, 0), false)) return AsPolygon(O2);
  return nullptr;
}

// Adds the ribs of Other's visible surface triangles to this model as lines at height 0, leaving
// out those whose bounds miss Rect. The zero heights are placeholders: SurfaceDifference sets the
// node heights after the network is complete. The tags of Other's triangles are overwritten.
void TTriangulation::AddRibsAsBreaks(TTriangulation& Other, const TModelRect& Rect, bool Progress,
                                     bool CutTriangles) {
  TTriangleSet* triangles = Other.Triangles();
  const int32_t count = triangles->Count();
  std::optional<TProgressScope> progress;
  if (Progress) progress.emplace(2 * count, QStringLiteral("Генерация исходных данных..."), 150);
  // Each rib once: bit k of a triangle's Tag marks its rib k as done, and
  // the neighbour's matching bit is set when the rib is taken.
  for (int pass = 0; pass < 2; ++pass) {
    // Cleared at the start of each pass. The first pass just marks and the second creates the
    // lines; with the marks left standing, the second would find every rib done. Both advance the
    // progress, hence the total of 2 * count.
    for (int32_t i = 0; i < count; ++i) triangles->GetItem(i)->SetTag(0);
    for (int32_t i = 0; i < count; ++i) {
      TTrnTriangle* t = triangles->GetItem(i);
      if (progress) IncProgress(1);
      if (t->Deleted() || !IsVisibleSurfaceTriangle(t)) continue;
      for (int k = 0; k < 3; ++k) {
        // The tag is a bit set: 5 means that ribs 0 and 2 are done.
        if (t->Tag() & (1 << k)) continue;
        t->SetTag(t->Tag() | (1 << k));
        if (TTrnTriangle* n = t->T[size_t(k)])
          for (int b = 0; b < 3; ++b)
            if (n->T[size_t(b)] == t) n->SetTag(n->Tag() | (1 << b));
        if (pass == 0) continue;
        const TTrnNode* a = t->P[size_t((k + 1) % 3)];
        const TTrnNode* c = t->P[size_t((k + 2) % 3)];
        const TModelPoint pa = a->Position(), pc = c->Position();
        const TModelRect ribRect =
            MakeRect(std::min(pa.X, pc.X), std::min(pa.Y, pc.Y), std::max(pa.X, pc.X), std::max(pa.Y, pc.Y));
        // A coarse test on bounding boxes: a slanting rib may pass although it misses Rect itself.
        if (!Overlap(ribRect, Rect)) continue;
        auto* line = static_cast<TTrnBreak*>(Breaks()->Add());
        const TDoublePoint3D ends[2] = {{pa.X, pa.Y, 0}, {pc.X, pc.Y, 0}};
        line->SetAllPoints(std::span<const TDoublePoint3D>(ends, 2));
        line->SetCutTriangles(CutTriangles);
      }
    }
  }
}

// Lays the ribs of both surfaces into one network over their common outline, so that each surface
// is flat within each triangle, then adds the lines where they cross and writes the height
// differences last. Null means no leveling surface or no common ground. Triangles outside the
// outline stay in the result, marked external, so callers have to filter by kind or visibility.
std::unique_ptr<TTriangulation> TTriangulation::SurfaceDifference(TTriangulation* LevelingTriangulation,
                                                                  TShapeMultipart* RegionOfInterest,
                                                                  const TTriangulationClass& ResultClass) {
  if (!LevelingTriangulation) return nullptr;
  std::optional<TProgressScope> progress;
  const bool showProgress = FUseProgress;
  if (showProgress) progress.emplace(80, QStringLiteral("Построение разности поверхностей..."), 150);

  // 2. The common outline.
  std::unique_ptr<TShapeMultipart> o1 = ExtractBorder(true);
  std::unique_ptr<TShapeMultipart> o2 = LevelingTriangulation->ExtractBorder(true);
  std::unique_ptr<TShapeMultipart> q = BorderIntersectionShortcut(o1.get(), o2.get());
  if (!q) q = PolygonAnd(o1.get(), o2.get());
  if (q && RegionOfInterest) q = PolygonAnd(q.get(), RegionOfInterest);
  if (!q || q->PartNumber() == 0) return nullptr;

  // 3.
  std::unique_ptr<TTriangulation> r = ResultClass ? ResultClass() : std::make_unique<TTriangulation>();
  r->SetUseProgress(FUseProgress);
  TUndoManager::Lock(r->UndoManager());
  r->SetDataFormat(tfDouble);
  TTrnArea* boundary = r->AddPolygonFigure(q.get(), 0, true);
  boundary->SetKind(takBoundary);

  // 4.
  const TModelRect qBounds = q->GetBounds();
  {
    TStage stage(showProgress, 0, 5);
    r->AddRibsAsBreaks(*this, qBounds, showProgress, false);
  }
  {
    TStage stage(showProgress, 5, 10);
    r->AddRibsAsBreaks(*LevelingTriangulation, qBounds, showProgress, false);
  }

  // 5. Corner sources well outside both outlines.
  TModelRect u = o1->GetBounds();
  const TModelRect b2 = o2->GetBounds();
  if (IsNoRect(u)) u = b2;
  else if (!IsNoRect(b2))
    u = MakeRect(std::min(u.Xmin, b2.Xmin), std::min(u.Ymin, b2.Ymin), std::max(u.Xmax, b2.Xmax),
                    std::max(u.Ymax, b2.Ymax));
  if (IsNoRect(u)) throw EAbort();
  // A margin of a tenth of the extent on each side keeps both outlines strictly within the corner
  // points: for 0 to 100 they stand at −10 and 110.
  const double dx = (u.Xmax - u.Xmin) / 10, dy = (u.Ymax - u.Ymin) / 10;
  for (TModelPoint p : {TModelPoint{u.Xmin - dx, u.Ymax + dy}, {u.Xmax + dx, u.Ymax + dy}, {u.Xmin - dx, u.Ymin - dy},
                        {u.Xmax + dx, u.Ymin - dy}})
    r->AddSource(p, 0, 0, false);

  // 6., 7.
  r->SetCrossPrecision(1000);
  r->SetSourcePrecision(1000);
  r->SetLinePrecision(1000);
  r->SetAllowNodeDuplicates(false);
  {
    TStage stage(showProgress, 10, 30);
    r->Build(false);
  }
  r->RemoveSources();

  // 8. Zero lines where the two surfaces cross.
  auto difference = [&](const TModelPoint& P, double& D) {
    double h1 = 0, h2 = 0;
    // Both surfaces must have a height at the point. On false, the zero line search skips the
    // triangle, and the height pass leaves the node at 0.
    if (!HeightAtPoint(P, h1, 0) || !LevelingTriangulation->HeightAtPoint(P, h2, 0)) return false;
    D = h1 - h2;
    return true;
  };
  std::vector<std::unique_ptr<TFigure>> workOwner;
  TTrnBreakList workLines;
  {
    TStage stage(showProgress, 30, 50);
    TTriangleSet* triangles = r->Triangles();
    std::optional<TProgressScope> inner;
    if (showProgress) inner.emplace(triangles->Count(), QStringLiteral("Построение разности поверхностей..."), 150);
    for (int32_t i = 0; i < triangles->Count(); ++i) {
      if (inner) IncProgress(1);
      TTrnTriangle* t = triangles->GetItem(i);
      if (t->Deleted() || !IsVisibleSurfaceTriangle(t)) continue;
      double d[3];
      bool ok = true;
      for (int k = 0; k < 3 && ok; ++k) ok = difference(t->P[size_t(k)]->Position(), d[k]);
      if (!ok) continue;
      // Without both signs the surfaces at most touch along a node or a side, which the network
      // already contains, so no line is needed.
      if ((d[0] <= 0 && d[1] <= 0 && d[2] <= 0) || (d[0] >= 0 && d[1] >= 0 && d[2] >= 0)) continue;
      std::vector<TModelPoint> zeros;
      // The node opposite the last side with a change of sign; used when there is just one such
      // side.
      int32_t zeroNode = -1;
      for (int k = 0; k < 3; ++k) {
        const int a = (k + 1) % 3, c = (k + 2) % 3;
        if ((d[a] < 0 && d[c] > 0) || (d[a] > 0 && d[c] < 0)) {
          const TModelPoint pa = t->P[size_t(a)]->Position(), pc = t->P[size_t(c)]->Position();
          // Each end is weighted by the difference at the other end, which pulls the zero towards
          // the smaller one. With −1 at x = 0 and 3 at x = 8, wa is 3 and wc is 1, giving (0 · 3 +
          // 8 · 1) / 4 = 2. The signs differ strictly, so the divisor is never 0.
          const double wa = std::fabs(d[c]), wc = std::fabs(d[a]);
          zeros.push_back({(pa.X * wa + pc.X * wc) / (wa + wc), (pa.Y * wa + pc.Y * wc) / (wa + wc)});
          zeroNode = k;
        }
      }
      TModelPoint ends[2];
      if (zeros.size() == 2) {
        ends[0] = zeros[0];
        ends[1] = zeros[1];
      } else if (zeros.size() == 1) {
        // A single change of sign means the third node is exactly 0. For differences 0, −2, 2 the
        // change is on side 0, and the line runs from there to node 0.
        ends[0] = zeros[0];
        ends[1] = t->P[size_t(zeroNode)]->Position();
      } else {
        continue;
      }
      auto* line = static_cast<TTrnBreak*>(r->Breaks()->CreateFigure());
      // The lines are owned here and not by the result; they must live until CustomBuild has used
      // them through workLines.
      workOwner.emplace_back(line);
      const TDoublePoint3D points[2] = {{ends[0].X, ends[0].Y, 0}, {ends[1].X, ends[1].Y, 0}};
      line->SetAllPoints(std::span<const TDoublePoint3D>(points, 2));
      line->SetWithoutZ(true);
      line->SetCutTriangles(true);
      workLines.push_back(line);
    }
  }

  // 9. The zero lines enter as hard ribs, without Delaunay swaps.
  {
    TStage stage(showProgress, 50, 60);
    if (!workLines.empty())
      r->CustomBuild(false, true, true, true, true, nullptr, &workLines, nullptr, nullptr, nullptr);
  }

  // 10.-12. The network inside the common outline.
  TTrnNodeSet* nodes = r->Nodes();
  // Visibility serves as a mark in this step: all nodes start hidden, each triangle inside the
  // outline shows its three, and those still hidden afterwards become external. A node on the
  // outline thus stays normal as soon as one inner triangle uses it.
  for (int32_t i = 0; i < nodes->Count(); ++i) {
    nodes->GetItem(i)->FKind = tpkNormal;
    nodes->GetItem(i)->SetVisible(false);
  }
  {
    TStage stage(showProgress, 60, 70);
    TTriangleSet* triangles = r->Triangles();
    for (int32_t i = 0; i < triangles->Count(); ++i) {
      TTrnTriangle* t = triangles->GetItem(i);
      // The centroid is enough because the outline went into the network as a boundary, so
      // triangles lie on one side of it.
      if (q->IsPointInsidePolygon(t->ModelCentroid(), false)) {
        t->SetKind(trkNormal);
        for (TTrnNode* n : t->P) n->SetVisible(true);
      } else {
        t->SetKind(trkExternal);
      }
    }
  }
  for (int32_t i = 0; i < nodes->Count(); ++i)
    if (!nodes->GetItem(i)->Visible()) nodes->GetItem(i)->FKind = tpkExternal;

  // 13., 14. Heights: the difference at every node.
  {
    TStage stage(showProgress, 70, 80);
    // The differences are collected as doubles first, because the integer heights depend on a
    // range that is known only after the last node.
    std::vector<double> d(size_t(nodes->Count()), 0.0);
    for (int32_t i = 0; i < nodes->Count(); ++i) {
      double v = 0;
      if (difference(nodes->GetItem(i)->Position(), v)) d[size_t(i)] = v;
    }
    if (!d.empty()) {
      const auto [lo, hi] = std::minmax_element(d.begin(), d.end());
      // The height range has to be set before ModelToIntZ is called, which converts by it. The
      // horizontal bounds are passed back as they are, so the nodes keep their places.
      r->SetModelRange(r->ModelOrgX(), r->ModelOrgY(), *lo, r->ModelMaxX(), r->ModelMaxY(), *hi);
      for (int32_t i = 0; i < nodes->Count(); ++i) nodes->GetItem(i)->FZ = r->ModelToIntZ(d[size_t(i)]);
    }
  }
  TUndoManager::Unlock(r->UndoManager());
  return r;
}

// Sums the prisms between the difference model and height 0. Above means that this surface is
// higher than the leveling one: heights 12 and 10 give a difference of 2, which counts as above.
// The region pointers are optional, and those given are emptied first, so without common ground
// they come back null along with zero volumes.
void TTriangulation::SurfaceEarthVolume(TTriangulation* LevelingTriangulation, double& BelowVolume,
                                        double& BelowSquare, double& AboveVolume, double& AboveSquare,
                                        TShapeMultipart* RegionOfInterest, std::unique_ptr<TShapeMultipart>* RegionTotal,
                                        std::unique_ptr<TShapeMultipart>* RegionBelow,
                                        std::unique_ptr<TShapeMultipart>* RegionAbove) {
  BelowVolume = BelowSquare = AboveVolume = AboveSquare = 0;
  if (RegionTotal) RegionTotal->reset();
  if (RegionBelow) RegionBelow->reset();
  if (RegionAbove) RegionAbove->reset();
  // A failure raises (the twin reports it); only surfaces without common
  // ground give zero volumes.
  std::unique_ptr<TTriangulation> d = SurfaceDifference(LevelingTriangulation, RegionOfInterest, nullptr);
  if (!d) return;
  TTriangleSet* triangles = d->Triangles();
  for (int32_t i = 0; i < triangles->Count(); ++i) triangles->GetItem(i)->SetTag(0);
  if (RegionTotal) {
    for (int32_t i = 0; i < triangles->Count(); ++i) {
      TTrnTriangle* t = triangles->GetItem(i);
      if (IsVisibleSurfaceTriangle(t)) t->SetTag(1);
    }
    *RegionTotal = d->ExtractPolygon(false);
    // The value 1 marks the whole surface here and the below part later. Clearing in between keeps
    // a triangle skipped by the next loop from slipping into the below region.
    for (int32_t i = 0; i < triangles->Count(); ++i) triangles->GetItem(i)->SetTag(0);
  }
  for (int32_t i = 0; i < triangles->Count(); ++i) {
    TTrnTriangle* t = triangles->GetItem(i);
    if (t->Kind() != trkNormal) continue;
    double bv = 0, bs = 0, av = 0, as = 0;
    t->PrismVolume(0, bv, bs, av, as);
    BelowVolume += bv;
    BelowSquare += bs;
    AboveVolume += av;
    AboveSquare += as;
    // The crossing lines are ribs of the network, so a triangle lies on one side and one of the
    // two volumes is practically 0. Equal volumes, as where the surfaces coincide, count as below.
    t->SetTag(av > bv ? 2 : 1);
  }
  if (RegionBelow || RegionAbove) {
    TPolygonList polygons;
    std::vector<int32_t> tags;
    d->ExtractTriangles(&polygons, &tags, true, false);
    for (size_t i = 0; i < polygons.size(); ++i) {
      // The two lists run in parallel, tags[i] telling which side polygons[i] belongs to. Each
      // polygon is moved out, so its list entry must not be used afterwards.
      if (tags[i] == 1 && RegionBelow) *RegionBelow = std::move(polygons[i]);
      if (tags[i] == 2 && RegionAbove) *RegionAbove = std::move(polygons[i]);
    }
  }
}

}  // namespace tavex
