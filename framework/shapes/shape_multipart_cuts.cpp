// Cutting multipart shapes by a line. Only the bottom cut (keep what lies
// above a horizontal line) is computed; the other cuts map the points so
// that their line becomes that one, cut, and map the result back. The
// mapping works on copies: the source shape is never touched.

#include <cmath>
#include <functional>

#include "core/geometry/points.h"
#include "framework/shapes/shape_creation.h"
#include "framework/shapes/shape_multiparts.h"

namespace tavex {

namespace {

using TChain = std::vector<TModelPointMZ>;

// The source's points with their values (0 where the class has none).
struct TCutSource {
  // The three matrices share one indexing, [part][point], and PointMZ reads them together without
  // size checks. A change that drops or adds a point must therefore be made in all three.
  TModelPointDynMatrix Points;
  TDoubleDynMatrix Ms;
  TDoubleDynMatrix Zs;
};

TCutSource SourceOf(const TShapeMultipart& Shape) {
  TCutSource s;
  Shape.GetAllPoints(s.Points);
  Shape.GetAllMs(s.Ms);
  Shape.GetAllZs(s.Zs);
  return s;
}

TModelPointMZ PointMZ(const TCutSource& S, size_t Part, size_t Index) {
  const TModelPoint& p = S.Points[Part][Index];
  return {p.X, p.Y, S.Zs[Part][Index], S.Ms[Part][Index]};
}

// The crossing of the segment from B (above) to A (not above) with Y = C.
TModelPointMZ CrossingAt(const TModelPointMZ& B, const TModelPointMZ& A, double C) {
  // The two heights cannot be equal, because B passed the "above" test and A failed it, so the
  // division is by a nonzero number. t runs from 0 at B to 1 at A: with B.Y = 10, A.Y = 0 and C =
  // 6 it is (6 - 10) / (0 - 10) = 0.4. Y is set to C itself rather than interpolated, so that the
  // new point has no rounding error across the line.
  const double t = (C - B.Y) / (A.Y - B.Y);
  return {B.X + (A.X - B.X) * t, C, B.Z + (A.Z - B.Z) * t, B.M + (A.M - B.M) * t};
}

// Whole means that no cutting is needed and the source's own geometry serves as the result; only
// Chains leads to a new shape being built from the collected points.
enum class TCutOutcome { Nothing, Whole, Chains };

// An empty row leaves Min at UndefinedValue and Max at its negative, so Max < Min marks "no
// points". The callers test for that, which relies on UndefinedValue being a large positive
// number.
void YRange(const TModelPointDynArray& Row, double& Min, double& Max) {
  Min = UndefinedValue;
  Max = -UndefinedValue;
  for (const TModelPoint& p : Row) {
    Min = std::min(Min, p.Y);
    Max = std::max(Max, p.Y);
  }
}

void AllYRange(const TModelPointDynMatrix& M, double& Min, double& Max) {
  Min = UndefinedValue;
  Max = -UndefinedValue;
  for (const TModelPointDynArray& row : M) {
    double lo, hi;
    YRange(row, lo, hi);
    Min = std::min(Min, lo);
    Max = std::max(Max, hi);
  }
}

// Splits the parts into runs of points that are above the line, adding a crossing where a run
// enters or leaves. For C = 5 and a part with heights 0, 10, 10, 0, 8 there are two chains:
// crossing, 10, 10, crossing; and crossing, 8. One part can thus give several parts in the result.
// With ExclusiveBorder a point exactly on the line counts as not above.
TCutOutcome PolylineChains(const TCutSource& S, bool ExclusiveBorder, double C, std::vector<TChain>& Chains) {
  auto above = [&](double Y) { return ExclusiveBorder ? Y > C : Y >= C; };
  double ymin, ymax;
  AllYRange(S.Points, ymin, ymax);
  if (ymax < ymin || !above(ymax)) return TCutOutcome::Nothing;
  if (above(ymin)) return TCutOutcome::Whole;
  for (size_t p = 0; p < S.Points.size(); ++p) {
    const TModelPointDynArray& row = S.Points[p];
    if (row.empty()) continue;
    double lo, hi;
    YRange(row, lo, hi);
    // A part that has no point above the line adds nothing, while the test after it copies a part
    // that is above as a whole, with no crossings.
    if (!above(hi)) continue;
    const size_t n = row.size();
    if (above(lo)) {
      TChain chain;
      for (size_t i = 0; i < n; ++i) chain.push_back(PointMZ(S, p, i));
      Chains.push_back(std::move(chain));
      continue;
    }
    size_t i = 0;
    while (i < n) {
      while (i < n && !above(row[i].Y)) ++i;
      if (i >= n) break;
      const size_t s = i;
      while (i < n && above(row[i].Y)) ++i;
      TChain chain;
      // A run that starts at the part's first point has no segment before it, so it gets no
      // crossing there; the same holds below for a run that reaches the last point.
      if (s > 0) chain.push_back(CrossingAt(PointMZ(S, p, s), PointMZ(S, p, s - 1), C));
      for (size_t k = s; k < i; ++k) chain.push_back(PointMZ(S, p, k));
      if (i < n) chain.push_back(CrossingAt(PointMZ(S, p, i - 1), PointMZ(S, p, i), C));
      Chains.push_back(std::move(chain));
    }
  }
  return Chains.empty() ? TCutOutcome::Nothing : TCutOutcome::Chains;
}

// Cuts rings in two stages. First the runs above the line are collected as open chains with a
// crossing at both ends, then the chains are joined along the line into closed contours. Rings
// that lie wholly above go straight to Contours, so they come before the joined ones whatever
// their place in the source.
TCutOutcome PolygonContours(const TCutSource& S, double C, std::vector<TChain>& Contours) {
  auto above = [&](double Y) { return Y > C; };
  double ymin, ymax;
  AllYRange(S.Points, ymin, ymax);
  if (ymax < ymin || ymax <= C) return TCutOutcome::Nothing;
  // A polygon that only touches the line from above stays whole, which is why this test is >=
  // although above() is strict.
  if (ymin >= C) return TCutOutcome::Whole;
  std::vector<TChain> chains;
  for (size_t p = 0; p < S.Points.size(); ++p) {
    const TModelPointDynArray& row = S.Points[p];
    const size_t n = row.size();
    if (n == 0) continue;
    double lo, hi;
    YRange(row, lo, hi);
    if (!above(hi)) continue;
    if (above(lo)) {
      TChain whole;
      for (size_t i = 0; i < n; ++i) whole.push_back(PointMZ(S, p, i));
      Contours.push_back(std::move(whole));
      continue;
    }
    // This stops inside the row, since lo is not above the line. Starting from a point that is not
    // above ensures that no run is split by the end of the array: for heights 10, 0, 0, 10 and C =
    // 5, e is 1 and the single run is points 3 and 0.
    size_t e = 0;
    while (above(row[e].Y)) ++e;
    // Round the ring from the first point below, each point once.
    size_t visited = 0, i = e;
    while (visited < n) {
      while (visited < n && !above(row[i % n].Y)) {
        ++i;
        ++visited;
      }
      if (visited >= n) break;
      const size_t g = i;
      // No count is needed in this condition: the walk comes back to point e at the latest, and
      // that point is not above.
      while (above(row[i % n].Y)) {
        ++i;
        ++visited;
      }
      TChain chain;
      // Point g - 1 is not above the line, because the skipping loop has just passed it; adding n
      // before the modulo keeps the unsigned index from wrapping when g is 0.
      chain.push_back(CrossingAt(PointMZ(S, p, g % n), PointMZ(S, p, (g + n - 1) % n), C));
      for (size_t k = g; k < i; ++k) chain.push_back(PointMZ(S, p, k % n));
      chain.push_back(CrossingAt(PointMZ(S, p, (i + n - 1) % n), PointMZ(S, p, i % n), C));
      chains.push_back(std::move(chain));
    }
  }
  // The chains' ends sorted along the line; between the ends of a pair the
  // outline runs along the line.
  const int32_t k = int32_t(chains.size());
  std::vector<int32_t> codes;  // +(j + 1) the first point of chain j, −(j + 1) its last
  auto xOf = [&](int32_t Code) {
    const TChain& c = chains[size_t(std::abs(Code) - 1)];
    return Code > 0 ? c.front().X : c.back().X;
  };
  for (int32_t j = 0; j < k; ++j) {
    codes.push_back(j + 1);
    codes.push_back(-(j + 1));
  }
  // A stable insertion sort by X: only a strictly greater X is swapped, so ends with equal X keep
  // their order of insertion.
  for (size_t a = 1; a < codes.size(); ++a)
    for (size_t b = a; b > 0 && xOf(codes[b - 1]) > xOf(codes[b]); --b) std::swap(codes[b - 1], codes[b]);
  // The reverse of codes: for a chain, the sorted positions of its first and last point. The
  // joining below uses them to jump from one end of a chain to its other end.
  std::vector<int32_t> firstAt(size_t(k), 0), lastAt(size_t(k), 0);
  for (size_t pos = 0; pos < codes.size(); ++pos) {
    const auto j = size_t(std::abs(codes[pos]) - 1);
    (codes[pos] > 0 ? firstAt : lastAt)[j] = int32_t(pos);
  }
  // Positions pair as 0 with 1, 2 with 3 and so on. There are two codes per chain, so a partner
  // exists for any position.
  auto pairOf = [](int32_t Pos) { return Pos ^ 1; };
  std::vector<bool> used(size_t(k), false);
  // For an outer chain with ends at X = 0 and 10 and a hole's chain with ends at 3 and 6, the
  // order is outer, hole, hole, outer. Position 0 takes the outer chain, its partner 1 enters the
  // hole's chain at 3, which leaves at 6 in position 2, and partner 3 is the outer chain again.
  // The result is one contour that goes round the hole.
  for (size_t pos = 0; pos < codes.size(); ++pos) {
    const auto start = size_t(std::abs(codes[pos]) - 1);
    if (used[start]) continue;
    TChain contour;
    auto append = [&](size_t J, bool Forward) {
      const TChain& c = chains[J];
      if (Forward)
        contour.insert(contour.end(), c.begin(), c.end());
      else
        contour.insert(contour.end(), c.rbegin(), c.rend());
      used[J] = true;
    };
    // The chain is laid so that it finishes at pos: forward if pos holds its last point, reversed
    // if it holds its first. Only then does the step to the partner position continue from the
    // contour's current end.
    append(start, codes[pos] < 0);
    int32_t at = pairOf(int32_t(pos));
    for (int32_t guard = 0; guard <= k; ++guard) {
      const auto j = size_t(std::abs(codes[size_t(at)]) - 1);
      if (j == start || used[j]) break;
      if (codes[size_t(at)] > 0) {
        append(j, true);
        at = pairOf(lastAt[j]);
      } else {
        append(j, false);
        at = pairOf(firstAt[j]);
      }
    }
    Contours.push_back(std::move(contour));
  }
  return Contours.empty() ? TCutOutcome::Nothing : TCutOutcome::Chains;
}

using TMap = std::function<TModelPoint(const TModelPoint&)>;

// S is taken by value, so the mapping changes this copy alone. Zs and Ms pass through as they are,
// since the maps act on X and Y only.
TCutSource Mapped(TCutSource S, const TMap& Map) {
  for (TModelPointDynArray& row : S.Points)
    for (TModelPoint& p : row) p = Map(p);
  return S;
}

// A new shape of the result's kind holding the chains, mapped back.
TShapeFigure* BuildResult(const TShapeMultipart& Source, bool Polygon, const std::vector<TChain>& Chains,
                          const TMap& Back) {
  const uint8_t code = Source.GetShapeType();
  const uint8_t kind = Polygon ? uint8_t(5) : uint8_t(3);
  uint8_t resultCode = kind;
  // The source's type is kept only when it is the base code plus 10, 20 or 30: a polygon of type
  // 25 gives 25, while any other type gives plain 5 or 3.
  if (code == 10 + kind || code == 20 + kind || code == 30 + kind) resultCode = code;
  std::unique_ptr<TShapeFigure> shape = CreateShapeByType(resultCode, nullptr);
  // The cast is unchecked and relies on CreateShapeByType making a TShapeMultipart for the codes
  // chosen above.
  auto* result = static_cast<TShapeMultipart*>(shape.get());
  TModelPointDynMatrix points;
  TDoubleDynMatrix ms, zs;
  for (const TChain& chain : Chains) {
    TModelPointDynArray row;
    TDoubleDynArray mrow, zrow;
    for (const TModelPointMZ& p : chain) {
      row.push_back(Back ? Back({p.X, p.Y}) : TModelPoint{p.X, p.Y});
      mrow.push_back(p.M);
      zrow.push_back(p.Z);
    }
    points.push_back(std::move(row));
    ms.push_back(std::move(mrow));
    zs.push_back(std::move(zrow));
  }
  // The chains carry M and Z for any source, so the values are handed over only if the new shape
  // has a place for them; otherwise an empty matrix is passed.
  result->SetAllPointsMZ(points, result->HasM() ? ms : TDoubleDynMatrix(),
                         result->HasZ() ? zs : TDoubleDynMatrix());
  return shape.release();
}

// Copy is read here, not set: false returns the caller's own shape, true a clone of it. The result
// must be freed separately only in the second case.
TShapeFigure* WholeShape(TShapeMultipart* Shape, bool& Copy) {
  if (!Copy) return Shape;
  return static_cast<TShapeFigure*>(Shape->Clone(false));
}

// The bottom cut of the points mapped by Map (nil: as they are), the
// result mapped back by Back.
TShapeFigure* CutMapped(TShapeMultipart* Shape, bool& Copy, bool ExclusiveBorder, double CutLine, const TMap& Map,
                        const TMap& Back, bool PolylineOnly) {
  if (!Shape) {
    Copy = false;
    return nullptr;
  }
  // The kind of the shape picks the algorithm, so ExclusiveBorder has no effect on polygons, whose
  // border test is fixed.
  const bool polygon = Shape->IsPolygon();
  if (PolylineOnly && polygon)
    throw EShapeError(QStringLiteral("Данная операция может быть применена только для полилиний"));
  const TCutSource source = Map ? Mapped(SourceOf(*Shape), Map) : SourceOf(*Shape);
  std::vector<TChain> chains;
  const TCutOutcome outcome =
      polygon ? PolygonContours(source, CutLine, chains) : PolylineChains(source, ExclusiveBorder, CutLine, chains);
  switch (outcome) {
    case TCutOutcome::Nothing:
      Copy = false;
      return nullptr;
    case TCutOutcome::Whole:
      return WholeShape(Shape, Copy);
    case TCutOutcome::Chains:
      break;
  }
  TShapeFigure* result = BuildResult(*Shape, polygon, chains, Back);
  // A cut shape is a new object even when the caller passed Copy as false, so the flag is raised
  // to say that the result is not the source.
  Copy = true;
  return result;
}

}  // namespace

TShapeFigure* CutPolylineBottom(TShapeMultipart* Shape, bool& Copy, bool ExclusiveBorder, double CutLine) {
  return CutMapped(Shape, Copy, ExclusiveBorder, CutLine, nullptr, nullptr, true);
}

TShapeFigure* CutPolygonBottom(TShapeMultipart* Shape, bool& Copy, double CutLine) {
  return CutMapped(Shape, Copy, true, CutLine, nullptr, nullptr, false);
}

TShapeFigure* CutMultipartBottom(TShapeMultipart* Shape, bool& Copy, bool ExclusiveBorder, double CutLine) {
  return CutMapped(Shape, Copy, ExclusiveBorder, CutLine, nullptr, nullptr, false);
}

TShapeFigure* CutMultipartTop(TShapeMultipart* Shape, bool& Copy, bool ExclusiveBorder, double CutLine) {
  // The mirror about the line is its own inverse, so one map serves both ways. With CutLine = 5 a
  // point at Y = 2 goes to 8, is kept, and returns to 2.
  const TMap flip = [CutLine](const TModelPoint& P) { return TModelPoint{P.X, 2 * CutLine - P.Y}; };
  return CutMapped(Shape, Copy, ExclusiveBorder, CutLine, flip, flip, false);
}

TShapeFigure* CutMultipartLeft(TShapeMultipart* Shape, bool& Copy, bool ExclusiveBorder, double CutLine) {
  // Swapping the axes turns X into the height, so the points with X greater than CutLine are kept.
  const TMap swap = [](const TModelPoint& P) { return TModelPoint{P.Y, P.X}; };
  return CutMapped(Shape, Copy, ExclusiveBorder, CutLine, swap, swap, false);
}

TShapeFigure* CutMultipartRight(TShapeMultipart* Shape, bool& Copy, bool ExclusiveBorder, double CutLine) {
  // X is mirrored into the height: with CutLine = 5, X = 2 becomes 8 and is kept, so this cut
  // keeps the smaller X. Unlike the flip and the swap, this map is not its own inverse and needs a
  // separate one for the way back.
  return CutMapped(
      Shape, Copy, ExclusiveBorder, CutLine,
      [CutLine](const TModelPoint& P) { return TModelPoint{P.Y, 2 * CutLine - P.X}; },
      [CutLine](const TModelPoint& P) { return TModelPoint{2 * CutLine - P.Y, P.X}; }, false);
}

TShapeFigure* CutMultipartByLine(TShapeMultipart* Shape, const TModelPoint& P1, const TModelPoint& P2,
                                 bool ExclusiveBorder, bool& Copy) {
  if (!Shape) {
    Copy = false;
    return nullptr;
  }
  // The side kept is the one to the left of the direction from P1 to P2, with Y pointing up. A
  // line drawn towards greater X keeps what is above it, and one drawn towards smaller Y keeps the
  // greater X. The axis-parallel cases go to the simpler maps, without the rotation's rounding.
  if (SameValue(P1.Y, P2.Y))
    return P1.X < P2.X ? CutMultipartBottom(Shape, Copy, ExclusiveBorder, P1.Y)
                       : CutMultipartTop(Shape, Copy, ExclusiveBorder, P1.Y);
  if (SameValue(P1.X, P2.X))
    return P1.Y > P2.Y ? CutMultipartLeft(Shape, Copy, ExclusiveBorder, P1.X)
                       : CutMultipartRight(Shape, Copy, ExclusiveBorder, P1.X);
  const double d = ModelDistance(P1, P2);
  const double c = (P2.X - P1.X) / d, s = (P2.Y - P1.Y) / d;
  if (!std::isfinite(d) || !std::isfinite(c) || !std::isfinite(s)) {
    // No line to cut by: the shape whole, a copy that the caller owns when
    // asked (never one that a set holds as well).
    return WholeShape(Shape, Copy);
  }
  // P1 moves to the origin and the line's direction onto the X axis, so the cut is made at 0. For
  // P1 = (0, 0) and P2 = (3, 4), c = 0.6 and s = 0.8; the point (0, 5) maps to (4, 3) and is kept.
  // The second map is the inverse rotation followed by the shift back.
  return CutMapped(
      Shape, Copy, ExclusiveBorder, 0,
      [=](const TModelPoint& P) {
        const double x = P.X - P1.X, y = P.Y - P1.Y;
        return TModelPoint{c * x + s * y, -s * x + c * y};
      },
      [=](const TModelPoint& P) { return TModelPoint{P1.X + c * P.X - s * P.Y, P1.Y + s * P.X + c * P.Y}; },
      false);
}

}  // namespace tavex
