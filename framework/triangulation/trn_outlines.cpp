// Outlines of groups of triangles: the border ribs of a group, walked into
// rings, become the parts of one polygon. The group is read from the
// triangles' Tag (0 excluded, equal values together), so the callers choose
// the triangles and these functions only trace.

#include <QHash>
#include <optional>

#include "core/progress/progress.h"
#include "framework/triangulation/triangulation.h"

namespace tavex {

namespace {

QString PolygonInternalErrorText() { return QStringLiteral("Внутренняя ошибка извлечения полигона"); }

bool Suitable(TTrnTriangle* T) { return !T->Deleted() && TTriangulation::IsVisibleSurfaceTriangle(T); }

// A directed border rib: the group lies on its right.
struct TRib {
  // A clockwise triangle has its inside on the right of each edge, so ribs taken in the triangle's
  // own corner order have this property.
  TTrnNode* Node1;
  TTrnNode* Node2;
};

std::unique_ptr<TShapeMultipart> NewPolygon(bool WithZ) {
  if (WithZ) return TShapePolygonMZ::CreateEmpty(0);
  return TShapePolygon::CreateEmpty(0);
}

// Every part of every polygon of the list, in order, into one new polygon.
std::unique_ptr<TShapeMultipart> CombinePolygons(const std::vector<TShapeMultipart*>& Polygons, bool WithZ) {
  // One entry per part; zs runs parallel to points and stays empty without Z. The parts are
  // copied, so the source polygons remain with their owner.
  TModelPointDynMatrix points;
  TDoubleDynMatrix zs;
  for (TShapeMultipart* p : Polygons)
    for (int32_t i = 0; i < p->PartNumber(); ++i) {
      TModelPointDynArray part;
      p->GetPartPoints(i, part);
      points.push_back(std::move(part));
      if (WithZ) {
        TDoubleDynArray z;
        p->GetPartZs(i, z);
        zs.push_back(std::move(z));
      }
    }
  auto result = NewPolygon(WithZ);
  if (WithZ)
    result->SetAllPointsZ(points, zs);
  else
    result->SetAllPoints(points);
  return result;
}

std::unique_ptr<TShapeMultipart> ClonePolygon(TShapeMultipart* P, bool WithZ) { return CombinePolygons({P}, WithZ); }

}  // namespace

std::unique_ptr<TShapeMultipart> TTriangulation::TraceRegionOutline(TTrnTriangle* Triangle, bool WithZ,
                                                                    int32_t* RegionTag,
                                                                    std::vector<TTrnTriangle*>* CollectedTriangles,
                                                                    bool BreakAtRibs) {
  if (!Triangle) return nullptr;
  // Collects the triangles connected to this one that share its tag, then chains their border ribs
  // into rings. Tags must not be negative on entry, because -1 marks the triangles already reached
  // during the walk.
  const int32_t g = Triangle->Tag();
  if (CollectedTriangles) CollectedTriangles->clear();
  std::vector<TTrnTriangle*> collected;
  std::vector<TRib> ribs;
  std::vector<TTrnTriangle*> stack{Triangle};
  Triangle->SetTag(-1);
  while (!stack.empty()) {
    TTrnTriangle* t = stack.back();
    stack.pop_back();
    collected.push_back(t);
    for (int i = 0; i < 3; ++i) {
      TTrnTriangle* n = t->T[i];
      TTrnRib* r = t->R[i];
      if (BreakAtRibs && !n && !r) {
        // Open to the outside: not a region closed by ribs.
        if (CollectedTriangles) *CollectedTriangles = std::move(collected);
        // On this exit the triangles reached so far keep tag -1, and the collected list covers
        // only part of the region.
        return nullptr;
      }
      // Marked when pushed, not when popped, so a triangle reachable from two sides enters the
      // stack once.
      if (n && n->Tag() == g && (!BreakAtRibs || !r)) {
        n->SetTag(-1);
        stack.push_back(n);
      } else if (!n || n->Tag() >= 0 || (BreakAtRibs && r)) {
        // The edge facing corner i. It is skipped when the other side is already in the region and
        // no rib breaks it there. With BreakAtRibs a rib inside the region is recorded from both
        // sides, so the outline runs along it and back.
        ribs.push_back({t->P[(i + 1) % 3], t->P[(i + 2) % 3]});
      }
    }
  }
  // Zero takes the region out of a caller's scan for positive tags.
  for (TTrnTriangle* t : collected) t->SetTag(0);
  if (CollectedTriangles) *CollectedTriangles = collected;

  // Rings: the remaining rib that starts where the current one ends, the
  // earliest recorded first (an index by start node keeps this linear).
  QHash<TTrnNode*, std::vector<int32_t>> byStart;
  // A node can start several ribs where the region touches itself at a corner, hence a list for
  // each node. Indices go in ascending, which gives the earliest-first choice.
  for (int32_t i = 0; i < int32_t(ribs.size()); ++i) byStart[ribs[size_t(i)].Node1].push_back(i);
  QHash<TTrnNode*, size_t> nextAt;  // the first index of each start list not yet taken
  std::vector<bool> taken(ribs.size(), false);
  TModelPointDynMatrix points;
  TDoubleDynMatrix zs;
  // Rings start from the last recorded rib that is still free. It only moves down, since a taken
  // rib is never released.
  int32_t last = int32_t(ribs.size()) - 1;
  for (;;) {
    while (last >= 0 && taken[size_t(last)]) --last;
    if (last < 0) break;
    int32_t cur = last;
    taken[size_t(cur)] = true;
    TTrnNode* first = ribs[size_t(cur)].Node1;
    TModelPointDynArray ring;
    TDoubleDynArray ringZ;
    for (;;) {
      TTrnNode* n = ribs[size_t(cur)].Node1;
      // Only start nodes are stored, so a ring does not repeat its first point: A–B, B–C, C–A
      // recorded in that order give C, A, B.
      ring.push_back(n->Position());
      if (WithZ) ringZ.push_back(n->PositionZ());
      TTrnNode* end = ribs[size_t(cur)].Node2;
      int32_t next = -1;
      auto it = byStart.find(end);
      if (it != byStart.end()) {
        size_t& k = nextAt[end];
        while (k < it->size() && taken[size_t((*it)[k])]) ++k;
        if (k < it->size()) next = (*it)[k];
      }
      // The ring ends when no free rib leaves the end node, not on the first return to its start.
      // Two loops that meet at the start node may therefore join into one ring. Stopping elsewhere
      // means the ribs do not close.
      if (next < 0) {
        if (end != first) throw Exception(PolygonInternalErrorText());
        break;
      }
      taken[size_t(next)] = true;
      cur = next;
    }
    points.push_back(std::move(ring));
    if (WithZ) zs.push_back(std::move(ringZ));
  }
  auto result = NewPolygon(WithZ);
  if (WithZ)
    result->SetAllPointsZ(points, zs);
  else
    result->SetAllPoints(points);
  // The tag from before the walk, as the triangles themselves now hold 0.
  if (RegionTag) *RegionTag = g;
  return result;
}

void TTriangulation::ExtractTaggedRegions(TPolygonList& DestPolygonList, bool UseTags, bool WithZ,
                                          std::vector<int32_t>* DestPolygonTags) {
  TTriangleSet* triangles = Triangles();
  const int32_t count = triangles->Count();
  // Held in an optional so that the progress display exists only when enabled and closes on any
  // exit, including an exception.
  std::optional<TProgressScope> progress;
  if (FUseProgress) progress.emplace(count, QStringLiteral("Генерация полигонов..."), 150);
  for (int32_t i = 0; i < count; ++i) {
    TTrnTriangle* t = triangles->GetItem(i);
    // Taken out whatever the caller set, so tagging a deleted or hidden triangle has no effect.
    if (!Suitable(t)) t->SetTag(0);
  }
  if (!UseTags) {
    for (int32_t i = 0; i < count; ++i) {
      TTrnTriangle* t = triangles->GetItem(i);
      // Without UseTags the positive values only say that a triangle takes part; -1 means waiting
      // for a number. Neighbours tagged 3 and 7 thus end up in one region.
      if (t->Tag() > 0) t->SetTag(-1);
    }
    int32_t number = 0;
    std::vector<TTrnTriangle*> stack;
    for (int32_t i = 0; i < count; ++i) {
      TTrnTriangle* t = triangles->GetItem(i);
      if (t->Tag() != -1) continue;
      ++number;
      // Numbered before it is pushed, so no triangle is put on the stack twice.
      t->SetTag(number);
      stack.push_back(t);
      while (!stack.empty()) {
        TTrnTriangle* c = stack.back();
        stack.pop_back();
        for (TTrnTriangle* n : c->T)
          if (n && n->Tag() == -1) {
            n->SetTag(number);
            stack.push_back(n);
          }
      }
    }
  }
  for (int32_t i = 0; i < count; ++i) {
    TTrnTriangle* t = triangles->GetItem(i);
    // TraceRegionOutline would take a negative tag for a triangle it has already reached.
    if (t->Tag() < 0) t->SetTag(0);
  }
  std::vector<TTrnTriangle*> collected;
  for (int32_t i = 0; i < count; ++i) {
    TTrnTriangle* t = triangles->GetItem(i);
    if (t->Tag() <= 0) continue;
    if (progress) SetProgressPosition(i);
    int32_t tag = 0;
    // Each trace clears the tags of its region, so a later triangle with a positive tag belongs to
    // a region not yet traced. Two separate areas with the same tag give two polygons.
    auto polygon = TraceRegionOutline(t, WithZ, &tag, &collected, false);
    for (TTrnTriangle* c : collected) c->SetTag(0);
    if (!polygon) continue;
    // Appended to whatever the caller's list already holds; the tag list grows in step with it.
    DestPolygonList.push_back(std::move(polygon));
    if (DestPolygonTags) DestPolygonTags->push_back(tag);
  }
}

void TTriangulation::ExtractTriangles(TPolygonList* DestPolygonList, std::vector<int32_t>* DestPolygonTags,
                                      bool MakePolyPolygons, bool WithZ) {
  if (!DestPolygonList) return;
  if (!MakePolyPolygons) {
    ExtractTaggedRegions(*DestPolygonList, true, WithZ, DestPolygonTags);
    return;
  }
  // Owns the single polygons while the groups below refer to them by plain pointers.
  TPolygonList polygons;
  std::vector<int32_t> tags;
  ExtractTaggedRegions(polygons, true, WithZ, &tags);
  std::vector<bool> consumed(polygons.size(), false);
  // Joins polygons of equal tag in the order of first appearance: tags 5, 2, 5 give one polygon
  // for 5 with the parts of both, then one for 2.
  for (size_t i = 0; i < polygons.size(); ++i) {
    if (consumed[i]) continue;
    std::vector<TShapeMultipart*> group{polygons[i].get()};
    for (size_t j = i + 1; j < polygons.size(); ++j)
      if (!consumed[j] && tags[j] == tags[i]) {
        consumed[j] = true;
        group.push_back(polygons[j].get());
      }
    DestPolygonList->push_back(CombinePolygons(group, WithZ));
    if (DestPolygonTags) DestPolygonTags->push_back(tags[i]);
  }
}

void TTriangulation::ExtractPolygons(TPolygonList& DestPolygonList, bool WithZ) {
  ExtractTaggedRegions(DestPolygonList, false, WithZ, nullptr);
}

std::unique_ptr<TShapeMultipart> TTriangulation::ExtractPolygon(bool WithZ) {
  TPolygonList polygons;
  ExtractPolygons(polygons, WithZ);
  // Null when no triangle took part. Otherwise all regions become the parts of a single polygon.
  if (polygons.empty()) return nullptr;
  if (polygons.size() == 1) return ClonePolygon(polygons[0].get(), WithZ);
  std::vector<TShapeMultipart*> all;
  for (auto& p : polygons) all.push_back(p.get());
  return CombinePolygons(all, WithZ);
}

namespace {

// TResult must fit WithZ, TShapePolygon without and TShapePolygonMZ with Z, because the cast at
// the end is not checked at run time.
template <class TResult>
std::unique_ptr<TResult> Border(TTriangulation& Model, bool VisibleOnly, bool WithZ) {
  TTriangleSet* triangles = Model.Triangles();
  for (int32_t i = 0; i < triangles->Count(); ++i) {
    TTrnTriangle* t = triangles->GetItem(i);
    // Replaces the tags of all triangles. One common value makes edges between chosen triangles
    // internal, so only the outer and hole borders are traced.
    t->SetTag(!VisibleOnly || TTriangulation::IsVisibleSurfaceTriangle(t) ? 1 : 0);
  }
  TTriangulation::TPolygonList polygons;
  Model.ExtractTriangles(&polygons, nullptr, false, WithZ);
  std::vector<TShapeMultipart*> all;
  for (auto& p : polygons) all.push_back(p.get());
  // With no polygons this still returns an object, one without parts, unlike ExtractPolygon, which
  // returns null.
  std::unique_ptr<TShapeMultipart> combined = CombinePolygons(all, WithZ);
  return std::unique_ptr<TResult>(static_cast<TResult*>(combined.release()));
}

}  // namespace

std::unique_ptr<TShapePolygon> TTriangulation::ExtractBorder(bool VisibleOnly) {
  return Border<TShapePolygon>(*this, VisibleOnly, false);
}

std::unique_ptr<TShapePolygonMZ> TTriangulation::ExtractBorderZ(bool VisibleOnly) {
  return Border<TShapePolygonMZ>(*this, VisibleOnly, true);
}

std::unique_ptr<TShapeMultipart> TTriangulation::ExtractPolygonFrom(const TModelPoint& Pos, bool WithZ) {
  // Null when the point lies in no triangle or the triangulation is not built.
  TTrnTriangle* t = GetTriangleAtPoint(Pos);
  if (!t) return nullptr;
  return ExtractPolygonFrom(t, WithZ);
}

std::unique_ptr<TShapeMultipart> TTriangulation::ExtractPolygonFrom(TTrnTriangle* T, bool WithZ) {
  if (!T) return nullptr;
  // The piece is bounded by triangles that are no part of the surface too,
  // so only the suitable ones join it.
  TTriangleSet* triangles = Triangles();
  for (int32_t i = 0; i < triangles->Count(); ++i) {
    TTrnTriangle* t = triangles->GetItem(i);
    t->SetTag(Suitable(t) ? 1 : 0);
  }
  // Tested after the loop, which has just given T its tag: an unsuitable starting triangle yields
  // null.
  if (T->Tag() != 1) return nullptr;
  // Ribs bound the piece here even where suitable triangles lie on both sides. The result is null
  // if the piece reaches an outer edge that has no rib.
  return TraceRegionOutline(T, WithZ, nullptr, nullptr, true);
}

}  // namespace tavex
