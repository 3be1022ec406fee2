/*
 * Checks how a built triangulation turns groups of its triangles into polygons, by tag, by
 * visibility and by hard ribs. Most tests take the small model from Grid, whose areas can be
 * worked out by hand, mark triangles through TagBy or directly, extract, and compare part counts,
 * ring directions and areas. Extraction uses the tags up, so a test that extracts twice tags the
 * model again in between. The last test has no hand-made answer: it hides random triangles and
 * takes GEOS's union of the remaining ones as the reference.
 */
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "framework/triangulation/triangulation.h"

namespace tavex {
namespace trn_outlines_test {

// An integer model over the nodes of a square grid (Count × Count nodes,
// Step apart), heights x + 2y.
std::unique_ptr<TTriangulation> Grid(int Count, int Step) {
  // Nodes go in column by column and Build runs after the last one. With Step 10 the node i = 2, j
  // = 3 lies at (20, 30) and gets the height 20 + 60 = 80; Grid(5, 10) covers 40 × 40 units, an
  // area of 1600.
  auto t = std::make_unique<TTriangulation>();
  t->SetDataFormat(tfInteger);
  t->SetUseProgress(false);
  TUndoManager::Lock(t->UndoManager());
  for (int i = 0; i < Count; ++i)
    for (int j = 0; j < Count; ++j) t->AddSource({double(i * Step), double(j * Step)}, i * Step + 2 * j * Step, 0, false);
  TUndoManager::Unlock(t->UndoManager());
  t->Build(false);
  return t;
}

// Tag of every triangle from its centroid.
void TagBy(TTriangulation& T, const std::function<int32_t(double X, double Y)>& Tag) {
  // A centroid lies strictly inside its grid cell, so a Tag function that splits the model along
  // grid lines never meets a centroid on its limit, whichever diagonal cuts the cell.
  for (int32_t i = 0; i < T.Triangles()->Count(); ++i) {
    TTrnTriangle* t = T.Triangles()->GetItem(i);
    const TModelPoint c = t->ModelCentroid();
    t->SetTag(Tag(c.X, c.Y));
  }
}

bool In(double V, double Lo, double Hi) { return V > Lo && V < Hi; }

TEST(TrnOutlines, HoleGivesClockwiseOuterAndCounterClockwiseInnerRing) {
  auto t = Grid(5, 10);
  ASSERT_TRUE(t->Built());
  // Tag 0 leaves the triangles of the middle 20 × 20 square out of the region; the ring of cells
  // around it gets tag 1.
  TagBy(*t, [](double x, double y) { return In(x, 10, 30) && In(y, 10, 30) ? 0 : 1; });
  TTriangulation::TPolygonList polygons;
  t->ExtractPolygons(polygons, false);
  ASSERT_EQ(polygons.size(), 1u);
  TShapeMultipart* p = polygons[0].get();
  ASSERT_EQ(p->PartNumber(), 2);
  EXPECT_EQ(p->GetShapeType(), 5);
  // The order of the two parts is not assumed: the outer ring is the one with more points, 4 · 4 =
  // 16 border nodes against 4 · 2 = 8 around the hole.
  int outer = p->GetPartPointNumber(0) > p->GetPartPointNumber(1) ? 0 : 1;
  EXPECT_EQ(p->GetPartPointNumber(outer), 16);  // every border node once
  EXPECT_EQ(p->GetPartPointNumber(1 - outer), 8);
  EXPECT_TRUE(p->IsClockwisePartPointOrder(outer));
  EXPECT_FALSE(p->IsClockwisePartPointOrder(1 - outer));
  EXPECT_NEAR(p->PolygonSquare(false), 1600 - 400, 1e-9);
  // The tags are used up: a second call finds nothing.
  EXPECT_EQ(t->ExtractPolygon(false), nullptr);
}

TEST(TrnOutlines, GroupsTouchingAtANodeAreTwoPolygons) {
  auto t = Grid(5, 10);
  // Two 20 × 20 squares, lower left and upper right, that share just the node (20, 20). Having no
  // common edge, they must come out as separate polygons of 400 each.
  TagBy(*t, [](double x, double y) { return (x < 20 && y < 20) || (x > 20 && y > 20) ? 1 : 0; });
  TTriangulation::TPolygonList polygons;
  t->ExtractPolygons(polygons, true);
  ASSERT_EQ(polygons.size(), 2u);
  for (auto& p : polygons) {
    EXPECT_EQ(p->PartNumber(), 1);
    EXPECT_NEAR(p->PolygonSquare(false), 400, 1e-9);
    EXPECT_EQ(p->GetShapeType(), 15);  // with heights
    for (int32_t k = 0; k < p->GetPartPointNumber(0); ++k) {
      const TModelPoint q = p->GetPoint(0, k);
      // The heights must be those of the nodes themselves: the shared node (20, 20), for example,
      // carries 20 + 40 = 60 in both polygons.
      EXPECT_DOUBLE_EQ(p->GetPointZ(0, k), q.X + 2 * q.Y);
    }
  }
  // Merged into one polygon of two parts.
  TagBy(*t, [](double x, double y) { return (x < 20 && y < 20) || (x > 20 && y > 20) ? 1 : 0; });
  auto one = t->ExtractPolygon(false);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->PartNumber(), 2);
  EXPECT_NEAR(one->PolygonSquare(false), 800, 1e-9);
}

TEST(TrnOutlines, TagsOneTwoOneWithAndWithoutMultipolygons) {
  auto t = Grid(5, 10);
  // Vertical stripes 10, 20 and 10 wide over a height of 40. The two outer ones share tag 1 and
  // add up to 400 + 400 = 800, the same area as the middle one, so the part counts are what tells
  // the two polygons apart.
  auto stripes = [](double x, double) { return x < 10 ? 1 : x < 30 ? 2 : 1; };
  TagBy(*t, stripes);
  TTriangulation::TPolygonList polygons;
  std::vector<int32_t> tags;
  t->ExtractTriangles(&polygons, &tags, true, false);
  // One polygon per tag, in the order the tags first appear in the set.
  ASSERT_EQ(polygons.size(), 2u);
  ASSERT_EQ(tags.size(), 2u);
  const TModelPoint c = t->Triangles()->GetItem(0)->ModelCentroid();
  const int32_t firstTag = stripes(c.X, c.Y);
  EXPECT_EQ(tags[0], firstTag);
  // 3 − firstTag swaps 1 and 2, so the check holds whichever stripe the first triangle of the set
  // lies in.
  EXPECT_EQ(tags[1], 3 - firstTag);
  const size_t one = tags[0] == 1 ? 0 : 1;
  EXPECT_EQ(polygons[one]->PartNumber(), 2);
  EXPECT_NEAR(polygons[one]->PolygonSquare(false), 800, 1e-9);
  EXPECT_EQ(polygons[1 - one]->PartNumber(), 1);
  EXPECT_NEAR(polygons[1 - one]->PolygonSquare(false), 800, 1e-9);

  // Fresh tags for the second extraction. Without multipolygons the outer stripes are no longer
  // joined, which gives three polygons, and the tag list runs parallel to them with three entries.
  TagBy(*t, stripes);
  polygons.clear();
  tags.clear();
  t->ExtractTriangles(&polygons, &tags, false, false);
  ASSERT_EQ(polygons.size(), 3u);
  EXPECT_EQ(tags.size(), 3u);
  // Nil list: nothing happens.
  t->ExtractTriangles(nullptr, &tags, true, false);
  EXPECT_EQ(tags.size(), 3u);
}

TEST(TrnOutlines, HiddenAndExternalTrianglesAreNeverPartOfARegion) {
  auto t = Grid(5, 10);
  for (int32_t i = 0; i < t->Triangles()->Count(); ++i) {
    TTrnTriangle* tr = t->Triangles()->GetItem(i);
    const TModelPoint c = tr->ModelCentroid();
    // Hiding the left column and making the right one external leaves the strip from x = 10 to x =
    // 30: 20 · 40 = 800 in one part.
    if (c.X < 10) tr->SetVisible(false);
    if (c.X > 30) tr->SetKind(trkExternal);
  }
  auto border = t->ExtractBorder(false);
  ASSERT_TRUE(border);
  EXPECT_EQ(border->PartNumber(), 1);
  EXPECT_NEAR(border->PolygonSquare(false), 800, 1e-9);
  // A model without suitable triangles: a polygon without parts.
  for (int32_t i = 0; i < t->Triangles()->Count(); ++i) t->Triangles()->GetItem(i)->SetVisible(false);
  auto none = t->ExtractBorderZ(true);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->PartNumber(), 0);
}

TEST(TrnOutlines, PieceAroundAPointStopsAtHardRibs) {
  auto t = std::make_unique<TTriangulation>();
  t->SetDataFormat(tfInteger);
  t->SetUseProgress(false);
  TUndoManager::Lock(t->UndoManager());
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) t->AddSource({i * 10.0 + (j % 2), j * 10.0}, 0, 0, false);
  // The line is closed by repeating its first point, hence five points for four corners. It
  // encloses 40 · 40 = 1600 around (50, 50). Since odd rows of nodes are shifted by 1, nodes such
  // as (31, 50) and (71, 50) lie exactly on its sides.
  std::vector<TModelPoint> square{{31, 31}, {31, 71}, {71, 71}, {71, 31}, {31, 31}};
  std::vector<int32_t> counts{5};
  t->AddPolyline(square, counts, 1, false, 0, {});
  TUndoManager::Unlock(t->UndoManager());
  t->Build(false);
  ASSERT_TRUE(t->Built());
  auto inside = t->ExtractPolygonFrom(TModelPoint{50, 50}, false);
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside->PartNumber(), 1);
  EXPECT_NEAR(inside->PolygonSquare(false), 1600, 1e-9);
  // Outside the closed line the piece reaches the model's open border.
  EXPECT_EQ(t->ExtractPolygonFrom(TModelPoint{5, 5}, false), nullptr);
  // This start point lies left of the model, so there is no triangle to grow a piece from.
  EXPECT_EQ(t->ExtractPolygonFrom(TModelPoint{-5, 5}, false), nullptr);
}

// The border of a random cloud with a fifth of its triangles hidden equals
// GEOS's union of the visible triangles: in area and at probe points.
TEST(TrnOutlines, BorderEqualsGeosUnionOfTheTriangles) {
  for (TTriangulationFormat format : {tfInteger, tfDouble}) {
    SCOPED_TRACE(int(format));
    TTriangulation t;
    t.SetDataFormat(format);
    t.SetUseProgress(false);
    // Seeded inside the loop, so both formats start from the same random sequence and a failure
    // can be repeated.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coord(0, 1000);
    TUndoManager::Lock(t.UndoManager());
    for (int i = 0; i < 300; ++i) t.AddSource({double(coord(random)), double(coord(random))}, 0, 0, false);
    TUndoManager::Unlock(t.UndoManager());
    t.Build(false);
    ASSERT_TRUE(t.Built());
    std::bernoulli_distribution hide(0.2);
    GEOSContextHandle_t h = GEOS_init_r();
    std::vector<GEOSGeometry*> pieces;
    for (int32_t i = 0; i < t.Triangles()->Count(); ++i) {
      TTrnTriangle* tr = t.Triangles()->GetItem(i);
      // The draw comes before the filter, so each triangle uses up one random number whether or
      // not it is part of the surface.
      if (hide(random)) tr->SetVisible(false);
      if (!TTriangulation::IsVisibleSurfaceTriangle(tr)) continue;
      // GEOS wants closed rings: four points for three corners, k % 3 bringing the first corner
      // back at the end.
      GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, 4, 2);
      for (unsigned k = 0; k < 4; ++k)
        GEOSCoordSeq_setXY_r(h, seq, k, tr->P[k % 3]->PositionX(), tr->P[k % 3]->PositionY());
      // Ownership moves along the chain: the ring takes the sequence, the polygon the ring, and
      // the collection below takes the polygons. That is why the pieces are not destroyed one by
      // one.
      pieces.push_back(GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0));
    }
    GEOSGeometry* all =
        GEOSGeom_createCollection_r(h, GEOS_GEOMETRYCOLLECTION, pieces.data(), unsigned(pieces.size()));
    GEOSGeometry* unionGeom = GEOSUnaryUnion_r(h, all);
    double area = 0;
    GEOSArea_r(h, unionGeom, &area);

    auto border = t.ExtractBorder(true);
    ASSERT_TRUE(border);
    EXPECT_GT(border->PartNumber(), 1);
    EXPECT_NEAR(border->PolygonSquare(false), area, area * 1e-9);
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(h, unionGeom);
    // The probes reach 10 units beyond the cloud, so points outside the model are compared too.
    std::uniform_real_distribution<double> probe(-10, 1010);
    for (int i = 0; i < 2000; ++i) {
      const TModelPoint p{probe(random), probe(random)};
      GEOSGeometry* g = GEOSGeom_createPointFromXY_r(h, p.X, p.Y);
      EXPECT_EQ(border->IsPointInsidePolygon(p, false), GEOSPreparedContains_r(h, prepared, g) == 1)
          << p.X << ", " << p.Y;
      GEOSGeom_destroy_r(h, g);
    }
    // The prepared geometry refers to unionGeom and must go before it; the context goes last
    // because the other calls need it.
    GEOSPreparedGeom_destroy_r(h, prepared);
    GEOSGeom_destroy_r(h, unionGeom);
    GEOSGeom_destroy_r(h, all);
    GEOS_finish_r(h);
  }
}

}  // namespace trn_outlines_test
}  // namespace tavex
