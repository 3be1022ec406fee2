/*
 * Reshapes multipart polylines and polygons: rounds corners, splits and joins polylines, adds or
 * removes vertices, straightens polygon angles and builds parallel lines. Several operations read
 * a part into a TReshapePart, work on that copy, and then either write it back or build a new
 * shape from a list of such parts. Edits in place check read-only and hold one update bracket over
 * all their steps. Input that does not fit usually gives false or 0, while the uniting functions
 * throw for a shape that is not a polyline. With CheckOnly a function runs the same search and
 * returns before the first change.
 */
#include "framework/shapes/shape_reshaping.h"

#include <cmath>
#include <numbers>

#include "core/geometry/distances.h"
#include "core/geometry/points.h"
#include "core/geometry/rectification.h"
#include "core/geometry/snapping.h"

namespace tavex {

namespace {

// Used by the uniting functions, which treat a wrong shape kind as a caller's error; splitting
// answers false for it instead.
void ReshapeCheckPolyline(const TShapeMultipart& Shape) {
  if (!Shape.IsPolyline())
    throw EShapeError(QStringLiteral("Данная операция может быть применена только для полилиний"));
}

// One part's vertices with their measures and heights. The three arrays run in parallel, index for
// index, so they have to grow together.
struct TReshapePart {
  TModelPointDynArray Points;
  TDoubleDynArray Ms, Zs;
};

TReshapePart ReshapeReadPart(const TShapeMultipart& Shape, int32_t Part) {
  TReshapePart r;
  Shape.GetPartPoints(Part, r.Points);
  Shape.GetPartMs(Part, r.Ms);
  Shape.GetPartZs(Part, r.Zs);
  // Pads with zeros up to the vertex count, so callers can index all three arrays alike even when
  // the shape carries no measures or heights.
  r.Ms.resize(r.Points.size(), 0.0);
  r.Zs.resize(r.Points.size(), 0.0);
  return r;
}

void ReshapeWritePart(TShapeMultipart& Shape, int32_t Part, const TReshapePart& Values) {
  Shape.SetPartPoints(Part, Values.Points);
  // The zeros padded in by ReshapeReadPart must not reach a shape without measures or heights,
  // hence the tests.
  if (Shape.PMs()) Shape.SetPartMs(Part, Values.Ms);
  if (Shape.PZs()) Shape.SetPartZs(Part, Values.Zs);
}

// A new shape of the shape's class holding the parts.
std::unique_ptr<TShapeMultipart> ReshapeShapeOf(TShapeMultipart& Shape, const std::vector<TReshapePart>& Parts) {
  std::unique_ptr<TShapeMultipart> s(static_cast<TShapeMultipart*>(Shape.CloneEmpty(nullptr)));
  TModelPointDynMatrix points;
  TDoubleDynMatrix ms, zs;
  for (const TReshapePart& p : Parts) {
    points.push_back(p.Points);
    ms.push_back(p.Ms);
    zs.push_back(p.Zs);
  }
  // Measures and heights are passed only if the new shape has them; an empty matrix stands for
  // none.
  s->SetAllPointsMZ(points, s->PMs() ? ms : TDoubleDynMatrix(), s->PZs() ? zs : TDoubleDynMatrix());
  // A split at the edge of a part leaves an empty head or tail in the list, which is dropped here.
  s->DeleteEmptyParts();
  return s;
}

// The nearest element of all parts for a split, or false.
bool ReshapeSplitPlace(const TShapeMultipart& Shape, const TModelPoint& Point, double Delta, TNearestElement& Nearest) {
  if (!Shape.IsPolyline() || Shape.PartNumber() == 0) return false;
  const double distance = DistanceToPolylines(Point, Shape.Points(), true, &Nearest);
  // Written as a negated comparison so that a NaN distance is refused as well.
  if (!(distance <= Delta) || Nearest.Part < 0 || Nearest.Index < 0) return false;
  if (Nearest.IsVertex) {
    // The first vertex of the first part and the last vertex of the last part are refused, since
    // one of the two results would be empty. The ends of parts in between are allowed: the split
    // then falls between two parts.
    if (Nearest.Part == 0 && Nearest.Index == 0) return false;
    if (Nearest.Part == Shape.PartNumber() - 1 && Nearest.Index >= Shape.GetPartPointNumber(Nearest.Part) - 1)
      return false;
  }
  return true;
}

}  // namespace

double GetMaxFilletRadius(const TShapeMultipart& Shape, int32_t PartIndex, int32_t PointIndex) {
  if (PartIndex < 0 || PartIndex >= Shape.PartNumber()) return 0;
  const int32_t n = Shape.GetPartPointNumber(PartIndex);
  if (n <= 2 || PointIndex < 0 || PointIndex >= n) return 0;
  // The ends of an open line have only one neighbour, so there is no corner to round. In a polygon
  // the modulo below wraps to the other end of the ring.
  if (Shape.IsPolyline() && (PointIndex == 0 || PointIndex == n - 1)) return 0;
  const TModelPoint a = Shape.GetPoint(PartIndex, (PointIndex + n - 1) % n);
  const TModelPoint b = Shape.GetPoint(PartIndex, PointIndex);
  const TModelPoint c = Shape.GetPoint(PartIndex, (PointIndex + 1) % n);
  const double la = ModelDistance(a, b), lc = ModelDistance(c, b);
  if (!(la > 0 && lc > 0)) return 0;
  const double cosine = ((b.X - a.X) * (b.X - c.X) + (b.Y - a.Y) * (b.Y - c.Y)) / (la * lc);
  // Rounding can push the cosine of a straight or folded corner just past 1 or -1, where acos
  // would give NaN.
  const double theta = std::acos(std::clamp(cosine, -1.0, 1.0));
  // A fillet of radius r touches each side at r / tan(theta / 2) from the corner, and that length
  // may not exceed the shorter side. With sides 3 and 4 at a right angle, tan(45°) = 1 and the
  // limit is 3. A line folded back on itself has theta = 0 and gives 0.
  const double r = std::tan(theta / 2) * std::min(la, lc);
  return std::isfinite(r) && r > 0 ? r : 0;
}

bool MakeFillet(TShapeMultipart& Shape, int32_t PartIndex, int32_t PointIndex, int32_t FilletPointNumber,
                double Radius) {
  Shape.CheckNotReadOnly();
  // GetMaxFilletRadius returns 0 for indices out of range, open ends and zero-length sides, so
  // passing the next test also proves that the indices and divisions below are valid. A negative
  // Radius fails there too.
  const double r = std::min(Radius, GetMaxFilletRadius(Shape, PartIndex, PointIndex));
  if (!(r > 0)) return false;
  try {
    // At least the two tangent points are needed; a count of 1 would also divide by zero in the
    // angle step.
    const int32_t count = std::max(FilletPointNumber, 2);
    const int32_t n = Shape.GetPartPointNumber(PartIndex);
    const TModelPoint a = Shape.GetPoint(PartIndex, (PointIndex + n - 1) % n);
    const TModelPoint b = Shape.GetPoint(PartIndex, PointIndex);
    const TModelPoint c = Shape.GetPoint(PartIndex, (PointIndex + 1) % n);
    const double la = ModelDistance(a, b), lc = ModelDistance(c, b);
    const TModelPoint ua{(a.X - b.X) / la, (a.Y - b.Y) / la}, uc{(c.X - b.X) / lc, (c.Y - b.Y) / lc};
    const double theta = std::acos(std::clamp(ua.X * uc.X + ua.Y * uc.Y, -1.0, 1.0));
    // Tangent points on both sides and the centre on the bisector.
    const double t = r / std::tan(theta / 2);
    const TModelPoint t1{b.X + ua.X * t, b.Y + ua.Y * t}, t2{b.X + uc.X * t, b.Y + uc.Y * t};
    const double bl = std::hypot(ua.X + uc.X, ua.Y + uc.Y);
    // The unit vectors cancel on an exactly straight corner, which leaves no bisector to place the
    // centre on.
    if (!(bl > 0)) return false;
    const double d = r / std::sin(theta / 2);
    const TModelPoint o{b.X + (ua.X + uc.X) / bl * d, b.Y + (ua.Y + uc.Y) / bl * d};
    const double a1 = std::atan2(t1.Y - o.Y, t1.X - o.X), a2 = std::atan2(t2.Y - o.Y, t2.X - o.X);
    // Brings the difference into -180° to 180°, so the arc takes the short way, facing the corner.
    // In the example a1 = -90° and a2 = 180°: the raw difference 270° becomes -90°.
    const double sweep = std::remainder(a2 - a1, 2 * std::numbers::pi);
    TUpdateBracket bracket(&Shape, QStringLiteral("Скругление угла фигуры"));
    // The corner goes first; the arc points then take its index and the following ones, which
    // keeps the order from the previous neighbour to the next.
    Shape.DeletePoint(PartIndex, PointIndex);
    for (int32_t i = 0; i < count; ++i) {
      const double angle = a1 + sweep * i / (count - 1);
      // The ends use the tangent points as computed, not the cosine and sine, so they carry no
      // extra rounding. With count = 3 the middle point of the example is at -135°, about (0.293,
      // 0.293).
      const TModelPoint p = i == 0 ? t1 : i == count - 1 ? t2 : TModelPoint{o.X + r * std::cos(angle), o.Y + r * std::sin(angle)};
      Shape.InsertPoint(PartIndex, PointIndex + i, p);
    }
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// Uses the same search as SplitPolyline, so both agree on where a split is possible.
bool CanSplitPolyline(const TShapeMultipart& Shape, const TModelPoint& Point, double Delta) {
  TNearestElement nearest;
  return ReshapeSplitPlace(Shape, Point, Delta, nearest);
}

bool SplitPolyline(TShapeMultipart& Shape, const TModelPoint& Point, double Delta,
                   std::unique_ptr<TShapeMultipart>& NewLine1, std::unique_ptr<TShapeMultipart>& NewLine2) {
  Shape.CheckNotReadOnly();
  // Both outputs are cleared before the search, so a false result leaves them empty rather than
  // holding earlier lines.
  NewLine1.reset();
  NewLine2.reset();
  TNearestElement nearest;
  if (!ReshapeSplitPlace(Shape, Point, Delta, nearest)) return false;
  const int32_t q = nearest.Part, s = nearest.Index;
  std::vector<TReshapePart> first, second;
  // Parts before the hit go whole to the first line and parts after it to the second; only the hit
  // part is divided.
  for (int32_t p = 0; p < q; ++p) first.push_back(ReshapeReadPart(Shape, p));
  const TReshapePart whole = ReshapeReadPart(Shape, q);
  const int32_t m = int32_t(whole.Points.size());
  TReshapePart head, tail;
  const auto take = [&](TReshapePart& To, int32_t From, int32_t Till) {
    for (int32_t i = From; i <= Till; ++i) {
      To.Points.push_back(whole.Points[size_t(i)]);
      To.Ms.push_back(whole.Ms[size_t(i)]);
      To.Zs.push_back(whole.Zs[size_t(i)]);
    }
  };
  // A hit inside a segment adds a new vertex that ends the head and also starts the tail, so the
  // two lines touch.
  if (!nearest.IsVertex && s + 1 < m) {
    const TModelPoint a = whole.Points[size_t(s)], b = whole.Points[size_t(s) + 1];
    TModelPoint x{0, 0};
    NearestPointOnSegment(Point, a, b, UndefinedValue, nullptr, x);
    const double length = ModelDistance(a, b);
    // Measure and height are interpolated by the share of the segment passed. On a segment of
    // length 10 with measures 100 and 200, a split 3 from its start gives t = 0.3 and the measure
    // 130.
    const double t = length > 0 ? ModelDistance(a, x) / length : 0;
    const double mx = whole.Ms[size_t(s)] + (whole.Ms[size_t(s) + 1] - whole.Ms[size_t(s)]) * t;
    const double zx = whole.Zs[size_t(s)] + (whole.Zs[size_t(s) + 1] - whole.Zs[size_t(s)]) * t;
    take(head, 0, s);
    head.Points.push_back(x);
    head.Ms.push_back(mx);
    head.Zs.push_back(zx);
    tail.Points.push_back(x);
    tail.Ms.push_back(mx);
    tail.Zs.push_back(zx);
    take(tail, s + 1, m - 1);
  } else {
    take(head, 0, s);
    // An inner vertex goes to both halves. At the last vertex of a part the tail stays empty and
    // the part belongs wholly to the first line; at the first vertex the next line empties the
    // head and the part goes wholly to the second.
    if (s < m - 1 || s == 0) take(tail, s, m - 1);
    if (s == 0) head = TReshapePart();
  }
  first.push_back(head);
  second.push_back(tail);
  for (int32_t p = q + 1; p < Shape.PartNumber(); ++p) second.push_back(ReshapeReadPart(Shape, p));
  NewLine1 = ReshapeShapeOf(Shape, first);
  NewLine2 = ReshapeShapeOf(Shape, second);
  return true;
}

// Keeps the first half in Shape and returns the second in NewLine. Shape is assigned only after
// both halves are built, so a refused split leaves it unchanged.
bool SplitPolyline(TShapeMultipart& Shape, const TModelPoint& Point, double Delta,
                   std::unique_ptr<TShapeMultipart>& NewLine) {
  Shape.CheckNotReadOnly();
  std::unique_ptr<TShapeMultipart> first;
  if (!SplitPolyline(Shape, Point, Delta, first, NewLine)) return false;
  TUpdateBracket bracket(&Shape, QStringLiteral("Расщепление полилинии"));
  Shape.Assign(first.get());
  return true;
}

bool UnitePolylineContoursByEnds(TShapeMultipart& Shape, double MaxDistance, bool CheckOnly) {
  ReshapeCheckPolyline(Shape);
  Shape.CheckNotReadOnly();
  if (MaxDistance < 0) return false;
  bool result = false;
  std::unique_ptr<TUpdateBracket> bracket;
  if (!CheckOnly) bracket = std::make_unique<TUpdateBracket>(&Shape, QStringLiteral("Объединение контуров полилинии"));
  const auto near = [&](const TModelPoint& A, const TModelPoint& B) { return ModelDistance(A, B) <= MaxDistance; };
  for (int32_t i = 0; i < Shape.PartNumber() - 1; ++i) {
    // A part with fewer than two points has no pair of ends to join and is passed over, here and
    // for j.
    if (Shape.GetPartPointNumber(i) < 2) continue;
    bool joined = true;
    // Joining gives part i a new end, which may now meet a part that was passed earlier, so the
    // search over j restarts until a full pass joins nothing.
    while (joined) {
      joined = false;
      for (int32_t j = i + 1; j < Shape.PartNumber(); ++j) {
        const int32_t nj = Shape.GetPartPointNumber(j), ni = Shape.GetPartPointNumber(i);
        if (nj < 2) continue;
        const TModelPoint si = Shape.GetPoint(i, 0), ei = Shape.GetPoint(i, ni - 1);
        const TModelPoint sj = Shape.GetPoint(j, 0), ej = Shape.GetPoint(j, nj - 1);
        int kind = 0;
        // The first matching pair of ends wins, in the order start-start, end-start, end-end,
        // start-end (j named first). The distance limit is inclusive, so 0 joins ends that
        // coincide.
        if (near(sj, si)) kind = 1;
        else if (near(ej, si)) kind = 2;
        else if (near(ej, ei)) kind = 3;
        else if (near(sj, ei)) kind = 4;
        if (kind == 0) continue;
        result = true;
        if (CheckOnly) return true;
        // Turns the parts so that the end of i meets the start of j. For two starts that meet,
        // only i is reversed; when the end of j meets the start of i, both are; for two ends, only
        // j.
        if (kind == 1 || kind == 2) Shape.InvertPartPointOrder(i);
        if (kind == 2 || kind == 3) Shape.InvertPartPointOrder(j);
        TReshapePart grown = ReshapeReadPart(Shape, i);
        const TReshapePart added = ReshapeReadPart(Shape, j);
        // The first point of j is left out because the last point of i stands for the junction,
        // even if the two were up to MaxDistance apart.
        grown.Points.insert(grown.Points.end(), added.Points.begin() + 1, added.Points.end());
        grown.Ms.insert(grown.Ms.end(), added.Ms.begin() + 1, added.Ms.end());
        grown.Zs.insert(grown.Zs.end(), added.Zs.begin() + 1, added.Zs.end());
        ReshapeWritePart(Shape, i, grown);
        // Since j > i, the removal does not shift part i. The loop over j is left right after it,
        // because the part count and the ends read above are out of date.
        Shape.DeletePart(j);
        joined = true;
        break;
      }
    }
  }
  return result;
}

bool UnitePolylinesByEnds(TShapeMultipart& Shape, const TShapeMultipart& Figure, double MaxDistance, bool CheckOnly) {
  ReshapeCheckPolyline(Shape);
  ReshapeCheckPolyline(Figure);
  Shape.CheckNotReadOnly();
  if (MaxDistance < 0) return false;
  // Looks for a meeting pair of ends between the two figures first, so that Shape does not take in
  // Figure's parts when nothing would connect.
  bool meet = false;
  for (int32_t i = 0; i < Shape.PartNumber() && !meet; ++i) {
    const int32_t ni = Shape.GetPartPointNumber(i);
    if (ni < 2) continue;
    for (int32_t j = 0; j < Figure.PartNumber() && !meet; ++j) {
      const int32_t nj = Figure.GetPartPointNumber(j);
      if (nj < 2) continue;
      for (const TModelPoint& a : {Shape.GetPoint(i, 0), Shape.GetPoint(i, ni - 1)})
        for (const TModelPoint& b : {Figure.GetPoint(j, 0), Figure.GetPoint(j, nj - 1)})
          if (ModelDistance(a, b) <= MaxDistance) meet = true;
    }
  }
  if (!meet || CheckOnly) return meet;
  TUpdateBracket bracket(&Shape, QStringLiteral("Объединение контуров полилинии"));
  Shape.CombineFrom(const_cast<TShapeMultipart*>(&Figure));
  // This works on all parts Shape now has, so parts of its own whose ends lie within MaxDistance
  // are joined as well.
  UnitePolylineContoursByEnds(Shape, MaxDistance, false);
  return true;
}

bool Intermediate(TShapeMultipart& Shape, double MaxRibLength, int32_t MaxPointNumber) {
  Shape.CheckNotReadOnly();
  const bool polygon = Shape.IsPolygon();
  const double total = polygon ? Shape.PolygonPerimeter(false) : Shape.PolylineLength(false);
  double l = MaxRibLength;
  const int32_t n = MaxPointNumber;
  // Without a rib length, the point number sets it by dividing the total length; without either
  // there is nothing to go by.
  if (l <= 0) {
    if (n < 1) return false;
    l = total / n;
  }
  if (n > 0) {
    if (n < Shape.PointNumber()) return false;
    // A rib length too short for n ribs to cover the total is lengthened. With total 100, n = 10
    // and l = 5, 50 < 100, so l becomes 100 / 11, about 9.09.
    if (n * l < total) l = total / (n + 1);
  }
  if (!(l > 0)) return false;
  bool any = false;
  std::vector<std::pair<int32_t, TReshapePart>> grown;
  for (int32_t p = 0; p < Shape.PartNumber(); ++p) {
    const TReshapePart old = ReshapeReadPart(Shape, p);
    const size_t count = old.Points.size();
    if (count < 2) continue;
    TReshapePart part;
    bool added = false;
    // A polygon also has the edge from its last vertex back to the first; points for it are
    // appended after the last vertex.
    const size_t segments = polygon ? count : count - 1;
    for (size_t k = 0; k < count; ++k) {
      part.Points.push_back(old.Points[k]);
      part.Ms.push_back(old.Ms[k]);
      part.Zs.push_back(old.Zs[k]);
      if (k >= segments) continue;
      const size_t e = (k + 1) % count;
      const double s = ModelDistance(old.Points[k], old.Points[e]);
      if (!(s > l)) continue;
      // t extra points make t + 1 equal pieces, each shorter than l. For s = 10 and l = 4, t = 2
      // and the points stand at 1/3 and 2/3, leaving pieces of 3.33. A segment exactly l long was
      // skipped above.
      const int32_t t = int32_t(std::trunc(s / l));
      for (int32_t i = 1; i <= t; ++i) {
        const double f = double(i) / (t + 1);
        part.Points.push_back({old.Points[k].X + (old.Points[e].X - old.Points[k].X) * f,
                               old.Points[k].Y + (old.Points[e].Y - old.Points[k].Y) * f});
        part.Ms.push_back(old.Ms[k] + (old.Ms[e] - old.Ms[k]) * f);
        part.Zs.push_back(old.Zs[k] + (old.Zs[e] - old.Zs[k]) * f);
      }
      added = true;
    }
    if (added) grown.emplace_back(p, std::move(part));
    any = any || added;
  }
  if (!any) return false;
  // The new parts were only collected so far; opening the bracket here means that a shape with
  // nothing to add is not touched at all.
  TUpdateBracket bracket(&Shape, QStringLiteral("Вставка промежуточных точек"));
  for (const auto& [p, part] : grown) ReshapeWritePart(Shape, p, part);
  return true;
}

bool DeleteClosePoints(TShapeMultipart& Shape, double Precision, bool CheckOnly) {
  std::unique_ptr<TUpdateBracket> bracket;
  if (!CheckOnly) {
    Shape.CheckNotReadOnly();
    bracket = std::make_unique<TUpdateBracket>(&Shape, QStringLiteral("Удаление близких точек"));
  }
  const bool polygon = Shape.IsPolygon();
  const int32_t minimum = polygon ? 3 : 2;
  bool result = false;
  for (int32_t p = 0; p < Shape.PartNumber(); ++p) {
    const int32_t n = Shape.GetPartPointNumber(p);
    // A part is never thinned below 3 points for a polygon or 2 for a line; the loop condition
    // checks this again after each deletion.
    if (n <= minimum) continue;
    TModelPoint reference = Shape.GetPoint(p, polygon ? 0 : n - 1);
    // Goes from the back, so a deletion does not shift the indices still to be visited. A polygon
    // starts by comparing its last vertex with vertex 0, across the closing edge; a line takes its
    // last point as the reference and keeps it.
    for (int32_t k = polygon ? n - 1 : n - 2; k >= 0 && Shape.GetPartPointNumber(p) > minimum; --k) {
      const TModelPoint point = Shape.GetPoint(p, k);
      if (ModelDistance(point, reference) <= Precision) {
        result = true;
        if (CheckOnly) return true;
        Shape.DeletePoint(p, k);
      } else {
        // The reference moves only to points that stay. Spacing is thus measured from the last
        // kept point, and a run of tiny steps cannot vanish as a whole when it covers more than
        // Precision.
        reference = point;
      }
    }
  }
  return result;
}

bool DeleteExcessPoints(TShapeMultipart& Shape, double Precision, bool CheckOnly) {
  std::unique_ptr<TUpdateBracket> bracket;
  if (!CheckOnly) {
    Shape.CheckNotReadOnly();
    bracket = std::make_unique<TUpdateBracket>(&Shape, QStringLiteral("Удаление лишних точек"));
  }
  const bool polygon = Shape.IsPolygon();
  const int32_t minimum = polygon ? 3 : 2;
  bool found = false;
  for (int32_t p = 0; p < Shape.PartNumber(); ++p) {
    bool deleted = true;
    // Removing a vertex changes the segments its neighbours are tested against, so passes repeat
    // until one deletes nothing or the minimum is reached.
    while (deleted && Shape.GetPartPointNumber(p) > minimum) {
      deleted = false;
      const int32_t n = Shape.GetPartPointNumber(p);
      // The right neighbour stays while the points left of it are excess,
      // so a straight run goes whole.
      TModelPoint right = Shape.GetPoint(p, polygon ? 0 : n - 1);
      // Stops at 1, so vertex 0 is never tested and always has a place as the left neighbour.
      for (int32_t r = polygon ? n - 1 : n - 2; r >= 1 && Shape.GetPartPointNumber(p) > minimum; --r) {
        const TModelPoint middle = Shape.GetPoint(p, r);
        const TModelPoint left = Shape.GetPoint(p, r - 1);
        // Example with precision 0.1 on the line (0, 0), (1, 0), (2, 0), (2, 5): (2, 0) lies about
        // 0.98 from the segment (1, 0) to (2, 5) and stays; (1, 0) lies on the segment between its
        // neighbours and goes.
        if (DistanceToSegment(middle, left, right, true) <= Precision) {
          found = true;
          if (CheckOnly) return true;
          Shape.DeletePoint(p, r);
          deleted = true;
        } else {
          right = middle;
        }
      }
    }
  }
  // Close points are looked for only when no excess point was found, so one call does one kind of
  // cleaning. Its bracket nests in the one opened above.
  if (!found) return DeleteClosePoints(Shape, Precision, CheckOnly);
  return true;
}

void PolygonRectifyAlong(TShapeMultipart& Shape, double AlignDirection) {
  Shape.CheckNotReadOnly();
  TModelPointDynMatrix points = Shape.Points();
  TDoubleDynMatrix ms, zs;
  Shape.GetAllMs(ms);
  Shape.GetAllZs(zs);
  ms.resize(points.size());
  zs.resize(points.size());
  for (size_t p = 0; p < points.size(); ++p) {
    // Each ring goes in with value rows of its own length, padded with zeros where the shape has
    // none. All rings are worked out on copies before the bracket opens.
    ms[p].resize(points[p].size(), 0.0);
    zs[p].resize(points[p].size(), 0.0);
    RectifyPolygonRing(points[p], &ms[p], &zs[p], AlignDirection);
  }
  TUpdateBracket bracket(&Shape, QStringLiteral("Выпрямление углов полигона"));
  Shape.SetAllPointsMZ(points, Shape.PMs() ? ms : TDoubleDynMatrix(), Shape.PZs() ? zs : TDoubleDynMatrix());
}

// Uses the shape's own average angle as the direction to align to.
void PolygonRectify(TShapeMultipart& Shape) { PolygonRectifyAlong(Shape, Shape.AverageAngle()); }

void MakeParallelPolylines(const TShapeMultipart& Shape, double Step, int32_t RightLineNumber,
                           int32_t LeftLineNumber, std::vector<std::unique_ptr<TShapeMultipart>>& NewLines) {
  NewLines.clear();
  std::vector<double> offsets;
  // Offsets run along the left-hand normal, so right-hand lines get negative ones. NewLines lists
  // the right lines from the nearest outwards, then the left ones likewise.
  for (int32_t i = 1; i <= RightLineNumber; ++i) offsets.push_back(-Step * i);
  for (int32_t i = 1; i <= LeftLineNumber; ++i) offsets.push_back(Step * i);
  const bool closed = !Shape.IsPolyline();
  // The left-hand normal of A → B.
  const auto normal = [](const TModelPoint& A, const TModelPoint& B) {
    const double length = ModelDistance(A, B);
    return length > 0 ? TModelPoint{-(B.Y - A.Y) / length, (B.X - A.X) / length} : TModelPoint{0, 0};
  };
  for (double o : offsets) {
    std::unique_ptr<TShapeMultipart> copy(
        static_cast<TShapeMultipart*>(const_cast<TShapeMultipart&>(Shape).Clone(false)));
    for (int32_t p = 0; p < copy->PartNumber(); ++p) {
      TModelPointDynArray points;
      Shape.GetPartPoints(p, points);
      const size_t n = points.size();
      if (n < 2) {
        // The part is emptied rather than removed, so that p keeps naming the same part in Shape
        // and in the copy; DeleteEmptyParts clears it after the loop.
        copy->SetPartPointNumber(p, 0);
        continue;
      }
      TModelPointDynArray moved(n);
      for (size_t k = 0; k < n; ++k) {
        TModelPoint a{0, 0}, b{0, 0};
        // The end points of an open line have just one adjoining segment, so the missing normal
        // stays zero and the other one decides alone.
        if (k > 0 || closed) a = normal(points[(k + n - 1) % n], points[k]);
        if (k + 1 < n || closed) b = normal(points[k], points[(k + 1) % n]);
        double x = a.X + b.X, y = a.Y + b.Y;
        const double length = std::hypot(x, y);
        // Both normals are averaged and scaled to length 1, so the vertex moves by exactly |o|. At
        // a corner with normals (0, 1) and (-1, 0) and o = 10 the shift is about (-7.07, 7.07).
        if (length > 1e-12) {
          x /= length;
          y /= length;
        } else {
          // The normals cancel where the line turns straight back; the incoming one is then used.
          // If that is zero, at a start or after a repeated point, the outgoing one is, and a
          // vertex with neither stays in place.
          x = a.X != 0 || a.Y != 0 ? a.X : b.X;
          y = a.X != 0 || a.Y != 0 ? a.Y : b.Y;
        }
        moved[k] = {points[k].X + o * x, points[k].Y + o * y};
      }
      for (size_t k = 0; k < n; ++k) copy->SetPoint(p, int32_t(k), moved[k]);
    }
    copy->DeleteEmptyParts();
    // A copy left without points is dropped, so NewLines can hold fewer lines than were asked for.
    if (copy->PointNumber() > 0) NewLines.push_back(std::move(copy));
  }
}

}  // namespace tavex
