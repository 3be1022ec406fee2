/*
 * Checks the measuring, breaking, cutting, snapping and editing of multipart shapes, partly by
 * small worked examples and partly against GEOS as an independent peer. For the comparisons the
 * same coordinates go to a shape and, through the context wrapper, to GEOS, and areas, lengths or
 * piece counts are matched within a tolerance. Random input comes from fixed seeds, so a failing
 * case can be run again. Edits and undo steps are compared through the bytes a shape saves, and
 * cut results pass through a small holder that frees them only when the cut reports a copy.
 */
#include <geos_c.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTest>
#include <QWindow>
#include <functional>
#include <cmath>
#include <numbers>
#include <random>

#include "core/geometry/points.h"
#include "core/geometry/rects.h"
#include "framework/shapes/shape_collections.h"
#include "framework/shapes/shape_linestrings.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_points.h"
#include "testing/printers.h"

namespace tavex {
namespace multipartgeometrytest {

using TPts = TModelPointDynArray;
using TRings = TModelPointDynMatrix;

QByteArray StreamOf(TShapeFigure& S) {
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  S.SaveToStream(b);
  QByteArray data = b.data();
  // Which values are cached depends on the queries made before. With these bits cleared, two
  // shapes of equal content compare equal even if only one has been asked for its area.
  data[8] = 0;  // the cache bits of the flag word
  return data;
}

// The peer: GEOS geometries built from the same rings and lines.
class TGeos {
 public:
  TGeos() : H(GEOS_init_r()) {}
  ~TGeos() { GEOS_finish_r(H); }
  // The destructor releases the context, so a copied wrapper would release it a second time.
  TGeos(const TGeos&) = delete;
  TGeos& operator=(const TGeos&) = delete;

  // The sequence belongs to the caller until a GEOS geometry takes it over. With Close set, Points
  // must not be empty, because the index is taken modulo its size.
  GEOSCoordSequence* Sequence(const TPts& Points, bool Close) const {
    const size_t n = Points.size() + (Close ? 1 : 0);
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(H, unsigned(n), 2);
    for (size_t i = 0; i < n; ++i) {
      // GEOS wants rings whose last point repeats the first, while the shapes store it once; the
      // modulo supplies the first point again at i = n - 1.
      const TModelPoint& p = Points[i % Points.size()];
      GEOSCoordSeq_setXY_r(H, seq, unsigned(i), p.X, p.Y);
    }
    return seq;
  }
  // The first ring the shell, the others holes.
  GEOSGeometry* Polygon(const TRings& Rings) const {
    // The ring takes over its sequence and the polygon takes over its rings, so the caller
    // destroys the returned polygon and nothing else. Rings needs at least one row.
    GEOSGeometry* shell = GEOSGeom_createLinearRing_r(H, Sequence(Rings[0], true));
    std::vector<GEOSGeometry*> holes;
    for (size_t i = 1; i < Rings.size(); ++i) holes.push_back(GEOSGeom_createLinearRing_r(H, Sequence(Rings[i], true)));
    return GEOSGeom_createPolygon_r(H, shell, holes.data(), unsigned(holes.size()));
  }
  GEOSGeometry* Lines(const TRings& Parts) const {
    std::vector<GEOSGeometry*> lines;
    for (const TPts& part : Parts) lines.push_back(GEOSGeom_createLineString_r(H, Sequence(part, false)));
    // The collection takes over the line strings, but not the vector's array that lists them.
    return GEOSGeom_createCollection_r(H, GEOS_MULTILINESTRING, lines.data(), unsigned(lines.size()));
  }
  double Area(const GEOSGeometry* G) const {
    double a = 0;
    GEOSArea_r(H, G, &a);
    return a;
  }
  double Length(const GEOSGeometry* G) const {
    double l = 0;
    GEOSLength_r(H, G, &l);
    return l;
  }
  // Polygons among the parts of a (possibly mixed) collection.
  int PolygonCount(const GEOSGeometry* G) const {
    // Repairing a polygon may leave lines or points beside the polygons; those count 0. The
    // members visited in the loop still belong to their collection and must not be destroyed.
    const int type = GEOSGeomTypeId_r(H, G);
    if (type == GEOS_POLYGON) return GEOSisEmpty_r(H, G) ? 0 : 1;
    if (type == GEOS_MULTIPOLYGON || type == GEOS_GEOMETRYCOLLECTION) {
      int n = 0;
      for (int i = 0; i < GEOSGetNumGeometries_r(H, G); ++i) n += PolygonCount(GEOSGetGeometryN_r(H, G, i));
      return n;
    }
    return 0;
  }
  // Public because the tests hand it to GEOS functions that have no wrapper here.
  GEOSContextHandle_t H;
};

TRings Square(double X, double Y, double Side, bool Clockwise) {
  // Goes up, right and down, which is clockwise with Y pointing up; reversing gives the other
  // direction. The result is a matrix of one row, hence the [0] wherever rings are combined.
  TPts ring{{X, Y}, {X, Y + Side}, {X + Side, Y + Side}, {X + Side, Y}};
  if (!Clockwise) std::reverse(ring.begin(), ring.end());
  return {ring};
}

// A simple ring: random radii around a centre at increasing angles.
TPts Star(std::mt19937& Random, double Cx, double Cy, int N) {
  std::uniform_real_distribution<double> radius(2, 10);
  TPts ring;
  for (int i = 0; i < N; ++i) {
    // The angles grow strictly and stay below a full turn, so with the five or more points used
    // here the sides cannot cross, however the radii fall.
    const double a = 2 * std::numbers::pi * i / N;
    const double r = radius(Random);
    ring.push_back({Cx + r * std::cos(a), Cy + r * std::sin(a)});
  }
  return ring;
}

// ---------------------------------------------------------------------------

TEST(MultipartGeometry, AreasCountEvenOddWhateverTheOrientation) {
  for (bool clockwise : {true, false}) {
    auto square = TShapePolygon::CreateNew(Square(0, 0, 1, clockwise));
    EXPECT_DOUBLE_EQ(square->Square(false), 1);
    for (bool holeClockwise : {true, false}) {
      TRings rings = Square(0, 0, 2, clockwise);
      rings.push_back(Square(0.5, 0.5, 1, holeClockwise)[0]);
      auto holed = TShapePolygon::CreateNew(rings);
      // 4 - 1 for each of the four combinations of directions, so neither ring's orientation may
      // decide what counts as a hole.
      EXPECT_DOUBLE_EQ(holed->Square(false), 3) << clockwise << holeClockwise;
      EXPECT_EQ(holed->PartNumber(), 2) << "the shape itself is not reordered";
    }
  }
  auto quarter = TShapePolygon::CreateNew(TRings{Square(0, 0, 1, true)[0], Square(0.25, 0.25, 0.5, true)[0]});
  EXPECT_DOUBLE_EQ(quarter->Square(false), 0.75);
  auto line = TShapePolyline::CreateNew(Square(0, 0, 1, true));
  EXPECT_EQ(line->Square(false), 0);
  EXPECT_EQ(line->Perimeter(false), 0);
  // Read as an open line, the four corners have three sides; the fourth is not drawn.
  EXPECT_DOUBLE_EQ(line->Length(false), 3);
  auto square = TShapePolygon::CreateNew(Square(0, 0, 1, true));
  EXPECT_DOUBLE_EQ(square->Length(false), 4) << "a polygon's length includes the closing sides";
  // The cached area follows the points.
  square->SetPoint(0, 2, {2, 1});
  // The corner (1,1) moved to (2,1), making a trapezoid with parallel sides 2 and 1 and height 1.
  // A stale cache would still answer 1.
  EXPECT_DOUBLE_EQ(square->Square(false), 1.5);
}

TEST(MultipartGeometry, AreaAndBreakingAgreeWithGeosMakeValid) {
  TGeos geos;
  std::vector<TRings> table = {
      Square(0, 0, 10, true),
      Square(0, 0, 10, false),
      {Square(0, 0, 10, true)[0], Square(2, 2, 3, true)[0]},
      {Square(0, 0, 10, true)[0], Square(2, 2, 3, false)[0]},
      {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}},                                   // figure of eight
      {{{0, 0}, {0, 0}, {0, 10}, {10, 10}, {10, 10}, {10, 0}}},                 // repeated points
      {{{0, 0}, {0, 10}, {5, 10}, {5, 20}, {5, 10}, {10, 10}, {10, 0}}},        // a spike of no area
      {{{0, 0}, {0, 5}, {0, 10}, {4, 10}, {10, 10}, {10, 0}, {6, 0}}},          // collinear runs
      {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {{5, 5}, {5, 15}, {15, 15}, {15, 5}}},  // a hole across the outline
      {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {{20, 0}, {20, 5}, {25, 5}, {25, 0}}},  // a second outline apart
  };
  std::mt19937 random(4711);
  // Whole numbers on a small grid make repeated points, collinear sides and crossings at vertices
  // far more likely than real-valued coordinates would.
  std::uniform_int_distribution<int> coordinate(0, 40);
  for (int i = 0; i < 24; ++i) {
    // One or two rings in turn, each with 5 to 10 points.
    TRings rings(1 + size_t(i % 2));
    for (TPts& ring : rings) {
      ring.resize(size_t(5 + i % 6));
      for (TModelPoint& p : ring) p = {double(coordinate(random)), double(coordinate(random))};
    }
    table.push_back(rings);
  }
  for (size_t c = 0; c < table.size(); ++c) {
    SCOPED_TRACE(c);
    auto shape = TShapePolygon::CreateNew(table[c]);
    GEOSGeometry* polygon = geos.Polygon(table[c]);
    GEOSGeometry* valid = GEOSMakeValid_r(geos.H, polygon);
    const double expected = geos.Area(valid);
    // The tolerance grows with the area but never drops below 1e-9, so that cases of no area can
    // pass too.
    EXPECT_NEAR(shape->Square(false), expected, 1e-9 * std::max(1.0, expected));
    std::vector<std::unique_ptr<TShapeMultipart>> pieces;
    shape->PolygonBreak(pieces);
    int nonEmpty = 0;
    // Contours without area are left out, as GEOS returns such remains as lines, which
    // PolygonCount ignores as well.
    for (const auto& piece : pieces) nonEmpty += piece->Square(false) > 0 ? 1 : 0;
    EXPECT_EQ(nonEmpty, geos.PolygonCount(valid));
    GEOSGeom_destroy_r(geos.H, valid);
    GEOSGeom_destroy_r(geos.H, polygon);
  }
}

TEST(MultipartGeometry, SimplifyAndBreak) {
  auto square = TShapePolygon::CreateNew(Square(0, 0, 10, true));
  const TRings before = square->Points();
  // One simple contour without ForceOrder needs no change, which the false answer and the kept
  // points show.
  EXPECT_FALSE(square->PolygonSimplify(false, false));
  EXPECT_EQ(square->Points().size(), before.size());
  auto eight = TShapePolygonMZ::CreateNewValues(TRings{{{0, 0}, {10, 10}, {10, 0}, {0, 10}}},
                                                TDoubleDynMatrix{{1, 2, 3, 4}}, TDoubleDynMatrix{{5, 6, 7, 8}});
  EXPECT_TRUE(eight->PolygonSimplify(false, false));
  // The outline crosses itself at (5,5), where it is split into two triangles; the new points need
  // measures and heights as well for the shape to stay consistent.
  EXPECT_EQ(eight->PartNumber(), 2);
  EXPECT_TRUE(eight->IsConsistent());

  TRings rings = Square(0, 0, 10, true);
  rings.push_back(Square(2, 2, 3, false)[0]);
  rings.push_back(Square(20, 0, 5, true)[0]);
  auto three = TShapePolygonM::CreateNew(rings);
  std::vector<std::unique_ptr<TShapeMultipart>> pieces;
  three->PolygonBreak(pieces);
  // The ring at (2,2) lies within the first and joins it, while the one at X = 20 has no container
  // and becomes a piece of its own.
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0]->PartNumber(), 2) << "the outline with its hole";
  EXPECT_EQ(pieces[1]->PartNumber(), 1);
  EXPECT_NE(dynamic_cast<TShapePolygonM*>(pieces[0].get()), nullptr) << "of the source's kind";
  auto one = TShapePolygon::CreateNew(Square(0, 0, 1, true));
  one->PolygonBreak(pieces);
  // The vector still held the two pieces from before, so this also shows that PolygonBreak clears
  // it.
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(StreamOf(*pieces[0]), StreamOf(*one));
}

TEST(MultipartGeometry, PositionsAndRatiosAlongAPolyline) {
  auto line = TShapePolyline::CreateNew(TPts{{0, 0}, {10, 0}, {10, 10}});
  TModelPoint position{0, 0}, lookAt{0, 0};
  ASSERT_TRUE(line->PositionByRatio(0.25, position, lookAt));
  // A quarter of the total length 20 is 5, half of the first segment; the look-at point lies one
  // segment length past (10,0).
  EXPECT_TRUE(SameModelPoints(position, {5, 0}));
  EXPECT_TRUE(SameModelPoints(lookAt, {20, 0}));
  ASSERT_TRUE(line->PositionByRatio(1, position, lookAt));
  EXPECT_TRUE(SameModelPoints(position, {10, 10}));
  // At the very end the direction still comes from the last segment: twice (10,10) minus (10,0).
  EXPECT_TRUE(SameModelPoints(lookAt, {10, 20}));
  EXPECT_FALSE(line->PositionByRatio(1.0000001, position, lookAt));
  EXPECT_FALSE(line->PositionByRatio(-0.1, position, lookAt));
  EXPECT_FALSE(line->PositionByRatio(std::nan(""), position, lookAt));
  double ratio = 0;
  ASSERT_TRUE(line->RatioByPosition({10, 5}, ratio));
  EXPECT_DOUBLE_EQ(ratio, 0.75);
  ASSERT_TRUE(line->RatioByPosition({12, 0}, ratio)) << "nearest to a vertex";
  // The foot is the vertex (10,0), 10 of 20 along the line.
  EXPECT_DOUBLE_EQ(ratio, 0.5);
  auto polygon = TShapePolygon::CreateNew(Square(0, 0, 1, true));
  EXPECT_FALSE(polygon->RatioByPosition({0, 0}, ratio));

  // Segments: the last point's segment closes the part; turns left are positive.
  auto turn = TShapePolygon::CreateNew(TPts{{0, 0}, {10, 0}, {10, 10}});
  // Point 2 is the last one, so its segment runs from (10,10) back to (0,0).
  EXPECT_DOUBLE_EQ(turn->GetSegmentLength(0, 2), std::hypot(10, 10));
  EXPECT_NEAR(turn->GetPointTurnAngle(0, 1), std::numbers::pi / 2, 1e-12);
  auto right = TShapePolyline::CreateNew(TPts{{0, 0}, {10, 0}, {10, -10}});
  EXPECT_NEAR(right->GetPointTurnAngle(0, 1), -std::numbers::pi / 2, 1e-12);
  right->SetSegmentLength(0, 1, 5);
  // The segment keeps pointing down from (10,0) and is cut from 10 to 5.
  EXPECT_TRUE(SameModelPoints(right->GetPoint(0, 2), {10, -5}));
  right->SetPointTurnAngle(0, 1, std::numbers::pi / 2);
  // The incoming direction is 0, so a turn of pi/2 swings the end from below to above at the
  // length of 5 set just before.
  EXPECT_NEAR(right->GetPoint(0, 2).X, 10, 1e-12);
  EXPECT_NEAR(right->GetPoint(0, 2).Y, 5, 1e-12);
  EXPECT_THROW(right->PartPolylineLength(-1, false), EShapeError);

  // Read as Bezier chains: a straight cubic is as long as its chord.
  auto cubic = TShapePolyline::CreateNew(TPts{{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  EXPECT_NEAR(cubic->PolylineLength(true), 3, 1e-9);
  // The Bezier reading goes through a flattened curve, hence a wider tolerance than for the
  // straight one below.
  EXPECT_NEAR(cubic->DistanceToPoly({1.5, 1}, ptPolyline, 0, true, true), 1, 1e-6);
  EXPECT_NEAR(cubic->DistanceToPoly({1.5, 1}, ptPolyline, 0, false, true), 1, 1e-12);
}

// ---------------------------------------------------------------------------
// Cuts

struct TCut {
  // Either the source itself, a new shape or null; Owned holds it as well only when the cut
  // reported a copy, so the source is never freed through this struct.
  TShapeFigure* Result;
  bool Copy;
  std::unique_ptr<TShapeFigure> Owned;
};

// Copy by reference: read after the cut in the same call has run.
TCut Take(TShapeFigure* Source, TShapeFigure* Result, const bool& Copy) {
  TCut c{Result, Copy, nullptr};
  if (Copy) {
    EXPECT_NE(Result, Source);
    c.Owned.reset(Result);
  }
  return c;
}

TEST(MultipartGeometry, CutExamples) {
  auto diagonal = TShapePolyline::CreateNew(TPts{{0, 0}, {10, 10}});
  bool copy = false;
  TCut c = Take(diagonal.get(), diagonal->CutBottom(5, copy, true), copy);
  ASSERT_TRUE(c.Copy);
  auto* cut = static_cast<TShapeMultipart*>(c.Result);
  ASSERT_EQ(cut->PartNumber(), 1);
  // The line meets Y = 5 at (5,5), and the part above the cut remains.
  EXPECT_TRUE(SameModelPoints(cut->GetPoint(0, 0), {5, 5}));
  EXPECT_TRUE(SameModelPoints(cut->GetPoint(0, 1), {10, 10}));

  auto flat = TShapePolyline::CreateNew(TPts{{0, 5}, {10, 5}});
  copy = false;
  // The whole line lies on the cutting height. The last argument decides its fate: with true
  // nothing remains, with false the source itself comes back and no copy is made.
  EXPECT_EQ(flat->CutBottom(5, copy, true), nullptr);
  EXPECT_FALSE(copy);
  EXPECT_EQ(flat->CutBottom(5, copy, false), flat.get());
  EXPECT_FALSE(copy);
  // The flag works both ways: set beforehand it demands a copy, and afterwards it tells whether
  // the caller owns the result.
  copy = true;
  c = Take(flat.get(), flat->CutBottom(5, copy, false), copy);
  EXPECT_TRUE(c.Copy) << "a copy asked for";
  EXPECT_EQ(StreamOf(*c.Result), StreamOf(*flat));

  auto vee = TShapePolyline::CreateNew(TPts{{0, 10}, {5, 0}, {10, 10}});
  copy = false;
  c = Take(vee.get(), vee->CutBottom(5, copy, true), copy);
  cut = static_cast<TShapeMultipart*>(c.Result);
  // The tip below Y = 5 is removed, which separates the two arms at X = 2.5 and 7.5.
  ASSERT_EQ(cut->PartNumber(), 2);
  EXPECT_TRUE(SameModelPoints(cut->GetPoint(0, 1), {2.5, 5}));
  EXPECT_TRUE(SameModelPoints(cut->GetPoint(1, 0), {7.5, 5}));

  auto square = TShapePolygon::CreateNew(TPts{{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  copy = false;
  c = Take(square.get(), square->CutBottom(5, copy, true), copy);
  cut = static_cast<TShapeMultipart*>(c.Result);
  ASSERT_EQ(cut->PartNumber(), 1);
  ASSERT_EQ(cut->GetPartPointNumber(0), 4);
  // The upper half of the square, 10 by 5, closed along the cut by two new corners on Y = 5.
  EXPECT_DOUBLE_EQ(cut->Square(false), 50);
  int onLine = 0;
  for (int i = 0; i < 4; ++i) onLine += cut->GetPoint(0, i).Y == 5 ? 1 : 0;
  EXPECT_EQ(onLine, 2);

  auto u = TShapePolygon::CreateNew(TPts{{0, 0}, {0, 10}, {3, 10}, {3, 3}, {7, 3}, {7, 10}, {10, 10}, {10, 0}});
  copy = false;
  c = Take(u.get(), u->CutBottom(5, copy, true), copy);
  cut = static_cast<TShapeMultipart*>(c.Result);
  EXPECT_EQ(cut->PartNumber(), 2) << "one contour per arm";
  // Each arm is 3 wide and reaches from 5 to 10, so 15 twice. A single contour would have to run
  // along the cut between the arms.
  EXPECT_DOUBLE_EQ(cut->Square(false), 30);

  // Left of the directed line.
  copy = false;
  c = Take(square.get(), square->CutByLine({0, 0}, {0, 10}, copy, true), copy);
  EXPECT_EQ(c.Result, nullptr) << "nothing has X < 0";
  c = Take(square.get(), square->CutByLine({0, 10}, {0, 0}, copy, true), copy);
  EXPECT_EQ(c.Result, square.get()) << "everything has X > 0";
  c = Take(square.get(), square->CutByLine({5, 0}, {5, 10}, copy, true), copy);
  ASSERT_TRUE(c.Copy);
  // Left of a line pointing up means smaller X, so the half up to X = 5 is kept.
  EXPECT_LE(c.Result->GetBounds().Xmax, 5 + 1e-12);
  c = Take(square.get(), square->CutByLine({0, 0}, {10, 10}, copy, true), copy);
  ASSERT_TRUE(c.Copy);
  EXPECT_NEAR(static_cast<TShapeMultipart*>(c.Result)->Square(false), 50, 1e-9);
  EXPECT_GT(c.Result->Centroid().Y, c.Result->Centroid().X) << "the upper left half";

  // A degenerate line keeps the shape: a copy only the caller holds.
  copy = true;
  c = Take(square.get(), square->CutByLine({std::nan(""), 0}, {1, std::nan("")}, copy, true), copy);
  EXPECT_TRUE(c.Copy);
  EXPECT_EQ(c.Result->FigureSet(), nullptr);

  // Measures and heights interpolated at the crossing.
  auto mz = TShapePolylineMZ::CreateNewValues(TPts{{0, 0}, {0, 10}}, {0, 100}, {50, 60});
  copy = false;
  c = Take(mz.get(), mz->CutBottom(2.5, copy, true), copy);
  auto* mzCut = dynamic_cast<TShapePolylineMZ*>(c.Result);
  ASSERT_NE(mzCut, nullptr);
  // The crossing at Y = 2.5 lies a quarter of the way: 0 + 0.25 * 100 = 25, and for the height 50
  // + 0.25 * 10 = 52.5.
  EXPECT_DOUBLE_EQ(mzCut->GetPointM(0, 0), 25);
  EXPECT_DOUBLE_EQ(mzCut->GetPointZ(0, 0), 52.5);

  // A linestring answers a polyline of its kind, also when kept whole.
  auto ls = TShapeLinestringM::CreateNewM(TPts{{0, 1}, {1, 2}}, {3, 4});
  copy = false;
  c = Take(ls.get(), ls->CutBottom(0, copy, true), copy);
  ASSERT_TRUE(c.Copy);
  EXPECT_EQ(c.Result->GetShapeType(), 23);
  EXPECT_EQ(static_cast<TShapeMultipart*>(c.Result)->GetPointM(0, 1), 4);

  // The bottom cut of polylines refuses a polygon; nothing changes.
  const QByteArray bytes = StreamOf(*square);
  EXPECT_THROW(CutPolylineBottom(square.get(), copy, true, 5), EShapeError);
  EXPECT_EQ(StreamOf(*square), bytes);
}

TEST(MultipartGeometry, CutByRectMeasuresAsGeosClips) {
  TGeos geos;
  std::mt19937 random(99);
  std::uniform_real_distribution<double> coordinate(-10, 10);
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE(trial);
    const double cx = coordinate(random) / 2, cy = coordinate(random) / 2;
    // Half the width and height, each at least 1, so the rectangle can never collapse to a line.
    const double w = 1 + std::fabs(coordinate(random)) / 2, h = 1 + std::fabs(coordinate(random)) / 2;
    const TModelRect rect = ModelRect(cx - w, cy - h, cx + w, cy + h);
    GEOSGeometry* box = GEOSGeom_createRectangle_r(geos.H, rect.Xmin, rect.Ymin, rect.Xmax, rect.Ymax);
    // Polylines: the clipped length.
    TRings parts(1 + size_t(trial % 3));
    for (TPts& part : parts) {
      part.resize(size_t(2 + trial % 7));
      for (TModelPoint& p : part) p = {coordinate(random), coordinate(random)};
    }
    auto line = TShapePolyline::CreateNew(parts);
    bool copy = false;
    TShapeFigure* clipped = line->CutByRect(rect, copy, true);
    // A cut may return the source, which line already owns; only a reported copy may be freed
    // here.
    std::unique_ptr<TShapeFigure> owned(copy ? clipped : nullptr);
    // A null result means nothing lay within the rectangle, which corresponds to a length of 0 on
    // the GEOS side.
    const double length = clipped ? static_cast<TShapeMultipart*>(clipped)->PolylineLength(false) : 0;
    GEOSGeometry* lines = geos.Lines(parts);
    GEOSGeometry* inside = GEOSIntersection_r(geos.H, lines, box);
    ASSERT_NE(inside, nullptr);
    EXPECT_NEAR(length, geos.Length(inside), 1e-9 * (1 + length));
    GEOSGeom_destroy_r(geos.H, inside);
    GEOSGeom_destroy_r(geos.H, lines);

    // Polygons: an outline with a hole, both simple, the clipped area.
    TRings rings{Star(random, coordinate(random) / 3, coordinate(random) / 3, 5 + trial % 9)};
    if (trial % 2) {
      TPts hole = rings[0];
      const TModelPoint centre = {(rect.Xmin + rect.Xmax) / 4, (rect.Ymin + rect.Ymax) / 4};
      // The hole is the outline shrunk to a fifth towards a chosen centre. It may still cross or
      // leave the outline, so GEOS receives the rings through MakeValid before clipping.
      for (TModelPoint& p : hole) p = {centre.X + (p.X - centre.X) * 0.2, centre.Y + (p.Y - centre.Y) * 0.2};
      rings.push_back(hole);
    }
    auto polygon = TShapePolygon::CreateNew(rings);
    GEOSGeometry* shape = geos.Polygon(rings);
    GEOSGeometry* valid = GEOSMakeValid_r(geos.H, shape);
    GEOSGeometry* clip = GEOSClipByRect_r(geos.H, valid, rect.Xmin, rect.Ymin, rect.Xmax, rect.Ymax);
    ASSERT_NE(clip, nullptr);
    const double peerArea = geos.Area(clip);
    copy = false;
    clipped = polygon->CutByRect(rect, copy, true);
    // This frees the clipped polyline of the first half, so its length has to be read before this
    // point.
    owned.reset(copy ? clipped : nullptr);
    const double area = clipped ? static_cast<TShapeMultipart*>(clipped)->Square(false) : 0;
    EXPECT_NEAR(area, peerArea, 1e-9 * (1 + area));
    for (GEOSGeometry* g : {clip, valid, shape, box}) GEOSGeom_destroy_r(geos.H, g);
  }
}

// ---------------------------------------------------------------------------
// Queries and edits

TEST(MultipartGeometry, CrossingsDistancesAndTests) {
  auto a = TShapePolygon::CreateNew(Square(0, 0, 10, true));
  auto b = TShapePolygon::CreateNew(Square(5, 5, 10, true));
  std::vector<std::pair<TModelPoint, double>> found;
  a->FindIntersections(b.get(), [&](const TModelPoint& P, double Angle) { found.push_back({P, Angle}); }, false);
  // The squares overlap in one corner region, and their outlines cross at (5,10) and (10,5).
  ASSERT_EQ(found.size(), 2u);
  std::vector<std::pair<TModelPoint, double>> reversed;
  a->FindIntersections(b.get(), [&](const TModelPoint& P, double Angle) { reversed.push_back({P, Angle}); }, true);
  ASSERT_EQ(reversed.size(), 2u);
  for (size_t i = 0; i < 2; ++i) EXPECT_NEAR(reversed[i].second - found[i].second, std::numbers::pi, 1e-12);

  std::vector<TModelPoint> crossings;
  a->FindLineIntersections({-5, -5}, {20, 20}, [&](const TModelPoint& P) { crossings.push_back(P); }, false);
  // Each corner on the diagonal belongs to two sides, and every side reports its own hit.
  ASSERT_EQ(crossings.size(), 4u) << "both corners, each for both of its segments";
  for (const TModelPoint& p : crossings) EXPECT_TRUE(SameModelPoints(p, {0, 0}) || SameModelPoints(p, {10, 10}));
  TModelPoint nearest{7, 7};
  EXPECT_FALSE(a->FindNearestLineIntersection({0, 0}, {20, 0}, {20, 1}, nearest, true));
  EXPECT_TRUE(SameModelPoints(nearest, {7, 7})) << "left as it was";
  EXPECT_TRUE(a->FindNearestLineIntersection({12, 12}, {-5, 5}, {20, 5}, nearest, false));
  // The unlimited line Y = 5 crosses at X = 0 and X = 10, and the second is nearer to (12,12). The
  // segment tried before lies wholly to the right of the square.
  EXPECT_TRUE(SameModelPoints(nearest, {10, 5}));

  EXPECT_EQ(a->CustomDistanceTo({5, 5}, mdmPolygon, nullptr, nullptr, nullptr, -1), -1);
  // In contour mode the inside does not count, so the distance runs to the bottom side at Y = 0.
  EXPECT_DOUBLE_EQ(a->CustomDistanceTo({5, 4}, mdmContour, nullptr, nullptr, nullptr, -1), 4);
  EXPECT_EQ(a->CustomDistanceTo({5, 4}, TMultipartDistanceMode(9), nullptr, nullptr, nullptr, 0), UndefinedValue);

  EXPECT_FALSE(a->HasRibShorter(10));
  EXPECT_TRUE(a->HasRibShorter(10.0001));
  EXPECT_FALSE(a->HasAngleLess(0));
  auto straight = TShapePolyline::CreateNew(TPts{{0, 0}, {1, 0}, {2, 0}});
  // A straight run measures pi, about 3.14, which lies between the two thresholds.
  EXPECT_TRUE(straight->HasAngleLess(3.2));
  EXPECT_FALSE(straight->HasAngleLess(3.1));
  EXPECT_FALSE(a->HasCoincidentPoints(0));
  auto twice = TShapePolyline::CreateNew(TRings{TPts{{0, 0}, {1, 0}}, TPts{{1, 0}, {2, 2}}});
  // The equal points belong to different parts, so the comparison has to reach across contours.
  EXPECT_TRUE(twice->HasCoincidentPoints(0));
  EXPECT_FALSE(a->IsSelfCross(false));
  EXPECT_TRUE(TShapePolygon::CreateNew(TPts{{0, 0}, {10, 10}, {10, 0}, {0, 10}})->IsSelfCross(false));

  int32_t part = -1, point = -1;
  bool back = false;
  a->FindMinAnglePoint({20, 20}, 0, part, point, back, true);
  EXPECT_TRUE(back) << "every corner lies behind";
  EXPECT_TRUE(SameModelPoints(a->GetPoint(part, point), {0, 10})) << "26.6 degrees off the way back";

  double m = -1, z = -1;
  auto mz = TShapePolylineMZ::CreateNewValues(TPts{{0, 0}, {10, 0}}, {0, 10}, {100, 200});
  TModelPoint snapped = mz->SnapPointToPolyline({4, 1}, 2, &m, &z);
  EXPECT_TRUE(SameModelPoints(snapped, {4, 0}));
  EXPECT_DOUBLE_EQ(m, 4);
  // 4 of 10 along the line: 100 + 0.4 * 100.
  EXPECT_DOUBLE_EQ(z, 140);
  EXPECT_TRUE(SameModelPoints(mz->SnapPointToPolyline({4, 1}, 0, &m, &z), UndefinedPoint));
  bool didSnap = true;
  // The line is 5 away with only 2 allowed, so the point comes back as given.
  EXPECT_TRUE(SameModelPoints(mz->SnapPoint({4, 5}, 2, &m, &z, &didSnap), {4, 5}));
  EXPECT_FALSE(didSnap);

  // Containment between shapes.
  auto inner = TShapePolygon::CreateNew(Square(2, 2, 2, true));
  EXPECT_TRUE(inner->IsInside(a.get(), 0));
  EXPECT_FALSE(inner->IsIntersectedWith(a.get(), 0)) << "no edges cross";
  EXPECT_FALSE(a->IsInside(inner.get(), 0));
  EXPECT_TRUE(a->IsIntersectedWith(b.get(), 0));
  auto dot = TShapePoint::CreateNew({3, 3});
  EXPECT_TRUE(dot->IsInside(a.get(), 0));
  EXPECT_TRUE(a->IsIntersectedWith(dot.get(), 0));
  EXPECT_TRUE(a->IsIntersectedWith({-1, 5}, {1, 5}, 0));
  // Lies within the square without reaching a side; the segment tried before it crosses the side
  // at X = 0.
  EXPECT_FALSE(a->IsIntersectedWith({1, 5}, {2, 5}, 0));
  auto onBorder = TShapePolyline::CreateNew(TPts{{0, 0}, {0, 10}});
  auto sameWay = TShapePolyline::CreateNew(TPts{{0, 0}, {0, 5}, {0, 10}});
  auto shorter = TShapePolyline::CreateNew(TPts{{0, 2}, {0, 3}});
  EXPECT_TRUE(sameWay->IsInside(onBorder.get(), 1e-9));
  EXPECT_TRUE(onBorder->IsInside(sameWay.get(), 1e-9));
  EXPECT_FALSE(shorter->IsInside(onBorder.get(), 1e-9)) << "the other line's vertices must lie on it too";
}

// Ctrl pressed and released through the window system, as a user would.
TEST(MultipartGeometry, SnappingToAnglesOnlyWhileCtrlIsDown) {
  QWindow window;
  window.resize(100, 100);
  window.show();
  // Key events go to a window, so the test waits until it is shown before sending any.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.requestActivate();
  QTest::qWaitForWindowActive(&window);
  auto line = TShapePolyline::CreateNew(TPts{{0, 0}, {10, 0}, {13, 9}});
  line->SnapToAngle(0, 2, 45, false);
  EXPECT_TRUE(SameModelPoints(line->GetPoint(0, 2), {13, 9})) << "Ctrl is up";
  QTest::keyPress(&window, Qt::Key_Control, Qt::ControlModifier);
  line->SnapToAngle(0, 2, 45, false);
  // Released straight after the call, so that the pressed key does not outlast the one snap it is
  // meant for.
  QTest::keyRelease(&window, Qt::Key_Control, Qt::NoModifier);
  EXPECT_NEAR(line->GetPoint(0, 2).X, 10, 1e-12);
}

TEST(MultipartGeometry, SnappingToAnglesAndSearches) {
  auto line = TShapePolyline::CreateNew(TPts{{0, 0}, {10, 0}, {13, 9}});
  line->SnapPointToAngle(0, 2, 45, false);
  EXPECT_NEAR(line->GetPoint(0, 2).X, 10, 1e-12) << "turned to 90 degrees from the segment into its neighbour";
  // Turning keeps the distance to the neighbour (10,0), the square root of 90, and changes only
  // the direction.
  EXPECT_NEAR(line->GetPoint(0, 2).Y, std::hypot(3, 9), 1e-12);
  line->SnapPointToAngle(0, 1, 45, false);
  EXPECT_TRUE(SameModelPoints(line->GetPoint(0, 1), {10, 0})) << "already on the +X axis";
  auto back = TShapePolyline::CreateNew(TPts{{0, 0}, {10, 0}, {1, 0.5}});
  back->SnapPointToAngle(0, 2, 90, false);
  // The point lies almost straight back along the first segment. With half turns left out, only 0,
  // 90 and 270 degrees remain, and 90 is the nearest at a height of about 9.01.
  EXPECT_GT(std::fabs(back->GetPoint(0, 2).Y), 5) << "turning back is left out";
  back->SetPoint(0, 2, {1, 0.5});
  back->SnapPointToAngle(0, 2, 90, true);
  EXPECT_NEAR(back->GetPoint(0, 2).Y, 0, 1e-9) << "unless allowed";
  EXPECT_NEAR(back->GetPoint(0, 2).X, 10 - std::hypot(9, 0.5), 1e-9);

  // A hole: inside two rings, no part is found by containment.
  TRings rings = Square(0, 0, 10, true);
  rings.push_back(Square(3, 3, 4, false)[0]);
  auto holed = TShapePolygon::CreateNew(rings);
  int32_t part = -1;
  // The point is 1.5 away from the nearest side, more than the 0.5 allowed, so the part is found
  // because the point lies between outline and hole.
  EXPECT_TRUE(holed->FindNearestPart({1.5, 5}, 0.5, part));
  EXPECT_EQ(part, 0);
  EXPECT_FALSE(holed->FindNearestPart({5, 5}, 0.5, part));
  EXPECT_EQ(part, -1);
  // The hole's sides are 2 away, within the tolerance of 3, while the outline is 5 away.
  EXPECT_TRUE(holed->FindNearestPart({5, 5}, 3, part)) << "near enough to the hole's outline";
  EXPECT_EQ(part, 1);
  int32_t segment = -1;
  EXPECT_TRUE(holed->FindNearestSegment({5, 10.5}, 1, part, segment));
  EXPECT_EQ(part, 0);
  // Segment 1 is the top side from (0,10) to (10,10), half a unit below the point.
  EXPECT_EQ(segment, 1);
  EXPECT_TRUE(holed->DeleteNearestPart({5, 7.2}, 0.5));
  // The point is 0.2 above the hole's top side at Y = 7, so the hole goes and the outline stays.
  EXPECT_EQ(holed->PartNumber(), 1);
  EXPECT_TRUE(holed->DeleteNearestPoint({10.1, 10.1}, 0.5));
  EXPECT_EQ(holed->PointNumber(), 3);

  // Vertex directions of a closed square: every turn a right angle.
  auto square = TShapePolygon::CreateNew(Square(0, 0, 10, false));
  TPointAnglesDynMatrix angles;
  square->GetPointAngles(angles);
  ASSERT_EQ(angles.size(), 1u);
  for (const TPointAngles& a : angles[0]) EXPECT_NEAR(std::fabs(a.Rotation), std::numbers::pi / 2, 1e-12);

  // A collection snaps to the nearest of its members.
  auto collection = std::make_unique<TShapeCollectionM>(nullptr);
  // The collection takes over the released shapes, so the test does not free them.
  collection->AddShape(TShapePolylineM::CreateNewValues(TPts{{0, 0}, {10, 0}}, {0, 10}, {}).release());
  collection->AddShape(TShapePolylineM::CreateNewValues(TPts{{0, 3}, {10, 3}}, {0, 100}, {}).release());
  double m = -1;
  bool snapped = false;
  const TModelPoint r = collection->SnapPoint({5, 2}, 5, &m, nullptr, &snapped);
  EXPECT_TRUE(snapped);
  // The line at Y = 3 is 1 away and the one at Y = 0 is 2; the measure must then come from the
  // chosen member, 50 and not 5.
  EXPECT_TRUE(SameModelPoints(r, {5, 3}));
  EXPECT_DOUBLE_EQ(m, 50);
}

// A sink that gives the shapes a journal.
class TGeometryJournal : public IFigureEvents {
 public:
  HRESULT QueryInterface(const TGUID&, void** obj) override {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  // The count is constant because the journal lives on the test's stack and must not be freed
  // through Release.
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  TUndoManager* GetUndoManager() override { return &Manager; }
  void FigureChanged(TFigure*, TFigureChanges) override {}
  TUndoManager Manager;
};

TEST(MultipartGeometry, RestructuringIsOneUndoStepEach) {
  // Declared before the shapes, so it is destroyed after them and their sink stays valid to the
  // end.
  TGeometryJournal journal;
  TShapePolylineMZ line(&journal);
  line.SetAllPointsMZ(TPts{{0, 0}, {4, 0}, {10, 0}}, {1, 2, 3}, {4, 5, 6});
  TShapePolygonM eight(&journal);
  eight.SetAllPointsM(TPts{{0, 0}, {10, 10}, {10, 0}, {0, 10}}, {1, 2, 3, 4});
  // Drops the steps recorded while the shapes were being filled, so that Undo below meets only the
  // edit under test.
  TUndoManager::Clear(&journal.Manager);
  const QByteArray lineBefore = StreamOf(line), eightBefore = StreamOf(eight);
  struct TStep {
    const char* What;
    std::function<void()> Run;
    TShapeFigure* Shape;
    const QByteArray* Before;
  };
  // Carving and shortening use the same line; each starts from the first state again because the
  // loop ends with an Undo.
  const TStep steps[] = {
      {"carve", [&] { line.PolylineCarve(0, 1, {6, 1}, 2); }, &line, &lineBefore},
      {"shorten", [&] { line.ShortenPart(0, 5); }, &line, &lineBefore},
      {"simplify", [&] { eight.PolygonSimplify(false, false); }, &eight, &eightBefore},
  };
  for (const TStep& step : steps) {
    step.Run();
    EXPECT_NE(StreamOf(*step.Shape), *step.Before) << step.What;
    const QByteArray after = StreamOf(*step.Shape);
    // A single Undo has to restore points, parts and measures together; an edit recorded as
    // several steps would come back only in part.
    TUndoManager::Undo(&journal.Manager);
    EXPECT_EQ(StreamOf(*step.Shape), *step.Before) << step.What;
    TUndoManager::Redo(&journal.Manager);
    EXPECT_EQ(StreamOf(*step.Shape), after) << step.What;
    TUndoManager::Undo(&journal.Manager);
  }
}

TEST(MultipartGeometry, CarvingAndShortening) {
  auto line = TShapePolylineMZ::CreateNewValues(TPts{{0, 0}, {10, 0}}, {0, 10}, {1, 2});
  line->PolylineCarve(0, 0, {5, 3}, 2);
  ASSERT_EQ(line->PartNumber(), 2);
  EXPECT_TRUE(SameModelPoints(line->GetPoint(0, 1), {4, 0}));
  EXPECT_TRUE(SameModelPoints(line->GetPoint(1, 0), {6, 0}));
  EXPECT_TRUE(SameModelPoints(line->GetPoint(1, 1), {10, 0}));
  // The foot is (5,0) and half the gap is 1, so each side loses 1 of its 5 units.
  EXPECT_DOUBLE_EQ(line->PartPolylineLength(0, false), 4);
  EXPECT_DOUBLE_EQ(line->PartPolylineLength(1, false), 4);
  EXPECT_EQ(line->GetPointM(1, 1), 10) << "the far end keeps its measure";
  EXPECT_TRUE(line->IsConsistent());
  // The first part now has two points and hence only segment 0, so index 1 is refused.
  EXPECT_THROW(line->PolylineCarve(0, 1, {0, 0}, 1), EShapeError);

  auto near = TShapePolyline::CreateNew(TPts{{0, 0}, {10, 0}});
  near->PolylineCarve(0, 0, {0.5, 0}, 2);
  ASSERT_EQ(near->PartNumber(), 1) << "the short piece goes";
  // Only 0.5 lies before the cut, less than half the gap, so the first piece is dropped and the
  // rest begins at 0.5 + 1.
  EXPECT_TRUE(SameModelPoints(near->GetPoint(0, 0), {1.5, 0}));
  near->PolylineCarve(0, 0, {5, 0}, 100);
  // Half a gap of 100 is longer than either remaining piece, so the whole part is deleted.
  EXPECT_EQ(near->PartNumber(), 0);

  auto bent = TShapePolyline::CreateNew(TPts{{0, 0}, {10, 0}});
  bent->ShortenPart(0, 100);
  // Longer than the part, so nothing is cut and nothing is extended.
  EXPECT_DOUBLE_EQ(bent->PolylineLength(false), 10);
  bent->ShortenPart(0, 5);
  EXPECT_TRUE(SameModelPoints(bent->GetPoint(0, 1), {5, 0}));
  bent->ShortenPart(0, 0);
  // The emptied part remains in place as part 0, which is why the next call fails only for part 1.
  EXPECT_EQ(bent->GetPartPointNumber(0), 0);
  EXPECT_THROW(bent->ShortenPart(1, 1), EShapeError);
}

}  // namespace multipartgeometrytest
}  // namespace tavex
