/*
 * Checks the chainage routines on small routes whose measures, offsets and heights can be worked
 * out by hand. Tests build their own shapes, mostly through Route or the MZ factory, call a
 * routine and compare its out-parameters, so no state passes from one test to another. Within a
 * test, order matters: several checks reuse a shape whose measures or points an earlier call has
 * rewritten. Exact comparison is used where the arithmetic comes out even, and a tolerance where
 * roots or trigonometry enter.
 */
#include "framework/shapes/shape_chainage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "testing/printers.h"

namespace tavex {
namespace chainagetest {

using TPts = TModelPointDynArray;
constexpr double Pi = std::numbers::pi;

// Exact equality without tolerance, so it suits just those expected points whose coordinates come
// out without rounding.
bool ChainageSame(const TModelPoint& A, const TModelPoint& B) { return A.X == B.X && A.Y == B.Y; }

// Takes one measure per point, in the same order; the caller owns the returned one-part line.
std::unique_ptr<TShapePolylineM> Route(const TPts& Points, const TDoubleDynArray& Ms) {
  return TShapePolylineM::CreateNewM(Points, Ms);
}

TEST(Chainage, PicketsOfModelPointsAndBack) {
  auto route = Route({{0, 0}, {10, 0}, {20, 0}}, {0, 10, 20});
  TPicketPoint picket{0, 0};
  // Right of an eastward line is south.
  ASSERT_TRUE(PointModelToPicket(*route, {5, -3}, picket));
  // The foot of (5, -3) is (5, 0), halfway along the segment measured 0 to 10, hence picket 5.
  EXPECT_DOUBLE_EQ(picket.Picket, 5);
  EXPECT_DOUBLE_EQ(picket.Offset, 3);
  ASSERT_TRUE(PointModelToPicket(*route, {5, 2}, picket));
  EXPECT_DOUBLE_EQ(picket.Offset, -2);
  EXPECT_EQ(GetStartPicket(*route), 0);
  EXPECT_EQ(GetObjectLength(*route), 20);

  // A bent route with measures by the distance walked: a point taken to its picket and
  // back lands on itself on either side.
  auto bent = Route({{0, 0}, {10, 0}, {10, 10}, {3, 17}}, {0, 0, 0, 0});
  // Replaces the zeros with 0, 10, 20 and about 29.9 (the last leg is 7√2 long). With equal
  // measures everywhere a picket could not tell positions apart on the way back.
  PolylineCalculateMsByPicket(*bent);
  // Two points per leg, one on either side, and all with a foot inside a leg; a point in a bend's
  // wedge would come back through the vertex instead.
  for (const TModelPoint p : {TModelPoint{4, 1.5}, TModelPoint{4, -1.5}, TModelPoint{12, 5}, TModelPoint{8, 5},
                              TModelPoint{7, 14.5}, TModelPoint{5, 11}}) {
    ASSERT_TRUE(PointModelToPicket(*bent, p, picket)) << p.X << " " << p.Y;
    TModelPoint back{0, 0};
    ASSERT_TRUE(PointPicketToModel(*bent, picket, back));
    EXPECT_NEAR(back.X, p.X, 1e-9) << p.X << " " << p.Y;
    EXPECT_NEAR(back.Y, p.Y, 1e-9) << p.X << " " << p.Y;
  }
  // In the wedge outside the bend at (10, 0): the vertex's measure and distance.
  ASSERT_TRUE(PointModelToPicket(*bent, {13, -4}, picket));
  // From the vertex (10, 0) the point is 3 across and 4 down, so its distance is 5. Neither
  // adjoining leg has a foot for it: x = 13 is past the first and y = -4 is before the second.
  EXPECT_DOUBLE_EQ(picket.Picket, 10);
  EXPECT_DOUBLE_EQ(picket.Offset, 5) << "outside a left turn is on the right";
  auto empty = TShapePolylineM::CreateEmpty(0);
  EXPECT_FALSE(PointModelToPicket(*empty, {0, 0}, picket));
  EXPECT_EQ(picket.Offset, 1.7e308);
  // With no point 0 there is no measure to return, so this one throws where PointModelToPicket
  // answers False.
  EXPECT_THROW(GetStartPicket(*empty), EShapeError);
}

TEST(Chainage, DirectionsAtPickets) {
  auto corner = Route({{0, 0}, {10, 0}, {10, 10}}, {0, 10, 20});
  double direction = 0;
  // Measure 10 sits on the corner: the incoming leg heads 0, the outgoing one π/2, and the
  // bisector is π/4.
  ASSERT_TRUE(GetDirectionByPicket(*corner, 10, direction));
  EXPECT_NEAR(direction, Pi / 4, 1e-12);
  ASSERT_TRUE(GetDirectionByPicket(*corner, 15, direction));
  EXPECT_NEAR(direction, Pi / 2, 1e-12);
  // An end of the route has one segment, whose own direction is the answer.
  ASSERT_TRUE(GetDirectionByPicket(*corner, 0, direction));
  EXPECT_NEAR(direction, 0, 1e-12);
  EXPECT_FALSE(GetDirectionByPicket(*corner, 21, direction));
  EXPECT_FALSE(GetDirectionByPicket(*corner, -1, direction));
  // Directions of 170° and −170° meet at a vertex: the bisector is 180°.
  const double a = 170 * Pi / 180;
  // The first point lies opposite to heading a, so the leg into (0, 0) runs at 170° and the leg
  // out at −170°. A plain mean of the two angles would give 0°, pointing backwards.
  auto west = Route({{10 * std::cos(a + Pi), 10 * std::sin(a + Pi)}, {0, 0}, {10 * std::cos(-a), 10 * std::sin(-a)}},
                    {0, 10, 20});
  ASSERT_TRUE(GetDirectionByPicket(*west, 10, direction));
  // Cosine and sine are compared because π and −π are equally right answers for 180°.
  EXPECT_NEAR(std::cos(direction), -1, 1e-12);
  EXPECT_NEAR(std::sin(direction), 0, 1e-12);
}

TEST(Chainage, InsertingAndLocatingMeasures) {
  auto route = Route({{0, 0}, {10, 0}, {20, 0}}, {0, 10, 20});
  int32_t part = -1, point = -1;
  EXPECT_FALSE(InsertPointInsideByM(*route, 10, false, &part, &point)) << "a vertex carries it";
  EXPECT_EQ(route->PointNumber(), 3);
  EXPECT_FALSE(InsertPointInsideByM(*route, 25, false, &part, &point));
  // 15 falls between point 1 (measure 10) and point 2 (measure 20), so the new point takes index 2
  // and the old end moves to 3.
  ASSERT_TRUE(InsertPointInsideByM(*route, 15, false, &part, &point));
  EXPECT_EQ(part, 0);
  EXPECT_EQ(point, 2);
  ASSERT_EQ(route->PointNumber(), 4);
  EXPECT_TRUE(ChainageSame(route->GetPoint(0, 2), TModelPoint{0, 0}));
  EXPECT_EQ(route->GetPointM(0, 2), 15);

  auto line = Route({{0, 0}, {10, 0}, {10, 10}}, {0, 10, 20});
  TModelPoint at{0, 0}, lookAt{0, 0};
  // 15 is halfway up the second leg, giving (10, 5); LookAt adds that leg's whole vector (0, 10)
  // to its end (10, 10).
  ASSERT_TRUE(PositionByM(*line, 15, at, &lookAt));
  EXPECT_TRUE(ChainageSame(at, TModelPoint{10, 5}));
  EXPECT_TRUE(ChainageSame(lookAt, TModelPoint{10, 20}));
  EXPECT_FALSE(PositionByM(*line, 30, at));
  double m = 0;
  // The nearest point to (12, 4) is (10, 4), 4 into the leg that starts at measure 10.
  ASSERT_TRUE(MByPosition(*line, {12, 4}, m));
  EXPECT_DOUBLE_EQ(m, 14);
  // Falling measures within a segment are found too.
  auto falling = Route({{0, 0}, {10, 0}}, {10, 0});
  // Measure 2 is 8 of the 10 units down from the start, hence x = 8.
  ASSERT_TRUE(PositionByM(*falling, 2, at));
  EXPECT_TRUE(ChainageSame(at, TModelPoint{8, 0}));
  auto profile = TShapePolylineMZ::CreateNewMZ(TPts{{0, 0}, {10, 0}}, {0, 10}, {100, 110});
  double z = 0, lookZ = 0;
  // The height rises 10 over 10 measures: 100 + 4 at M = 4, and 110 + 10 one segment beyond the
  // end.
  ASSERT_TRUE(ZByM(*profile, 4, z, &lookZ));
  EXPECT_DOUBLE_EQ(z, 104);
  EXPECT_DOUBLE_EQ(lookZ, 120);
}

TEST(Chainage, MeasuredShapesOfferTheChainageInterface) {
  // Measures start at 100 so that a picket (105) cannot be mistaken for a distance walked (5),
  // while the length stays 20.
  auto route = Route({{0, 0}, {10, 0}, {20, 0}}, {100, 110, 120});
  void* found = nullptr;
  ASSERT_EQ(route->QueryInterface(IPicketObject::IID, &found), S_OK);
  auto* picket = static_cast<IPicketObject*>(found);
  EXPECT_EQ(picket->GetStartPicket(), 100);
  EXPECT_EQ(picket->GetObjectLength(), 20);
  TModelPoint at{5, -3}, back{0, 0};
  TPicketPoint pp{0, 0};
  ASSERT_TRUE(picket->PointModelToPicket(at, pp));
  EXPECT_DOUBLE_EQ(pp.Picket, 105);
  ASSERT_TRUE(picket->PointPicketToModel(pp, back));
  EXPECT_NEAR(back.X, 5, 1e-12);
  EXPECT_NEAR(back.Y, -3, 1e-12);
  double direction = 0;
  ASSERT_TRUE(picket->GetDirectionByPicket(115, direction));
  EXPECT_DOUBLE_EQ(direction, 0);
  // Heights and measures together are a measured shape too; plain lines are not.
  auto profile = TShapePolylineMZ::CreateNewMZ(TPts{{0, 0}, {10, 0}}, {0, 10}, {1, 2});
  EXPECT_EQ(profile->QueryInterface(IPicketObject::IID, &found), S_OK);
  auto plain = TShapePolyline::CreateNew(TPts{{0, 0}, {10, 0}});
  EXPECT_EQ(plain->QueryInterface(IPicketObject::IID, &found), E_NOINTERFACE);
}

TEST(Chainage, MeasureCalculations) {
  auto route = Route({{0, 0}, {3, 4}, {3, 10}}, {7, 7, 7});
  // The old sevens are ignored: the legs are 5 (3 across, 4 up) and 6 long.
  PolylineCalculateMsByPicket(*route);
  TDoubleDynArray ms;
  route->GetPartMs(0, ms);
  EXPECT_EQ(ms, (TDoubleDynArray{0, 5, 11}));
  route->SetPointM(0, 0, 100);
  route->SetPointM(0, 2, 111);
  // The span of 11 between the ends matches the length 5 + 6, so the middle point gets 100 + 5.
  PolylineInterpolateMsByEnds(*route);
  route->GetPartMs(0, ms);
  EXPECT_EQ(ms, (TDoubleDynArray{100, 105, 111}));

  auto equal = Route({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {0, 5, 0, 0, 20});
  // Between 5 and 20 lie three equal steps of 5, giving 10 and 15. The leading zero has no
  // non-zero measure before it and stays.
  PolylineInterpolateMsByNonzeros(*equal);
  equal->GetPartMs(0, ms);
  EXPECT_EQ(ms, (TDoubleDynArray{0, 5, 10, 15, 20}));
  auto zeros = Route({{0, 0}, {1, 0}, {2, 0}}, {0, 0, 0});
  PolylineInterpolateMsByNonzeros(*zeros);
  zeros->GetPartMs(0, ms);
  EXPECT_EQ(ms, (TDoubleDynArray{0, 0, 0}));
  PolylineClearMs(*equal);
  equal->GetPartMs(0, ms);
  EXPECT_EQ(ms, (TDoubleDynArray{0, 0, 0, 0, 0}));

  TPts still{{1, 1}, {1, 1}, {1, 1}};
  double values[3] = {9, 9, 9};
  // The total length is 0, so sharing out the span by length would divide by zero.
  InterpolateMsAlongPart(3, still.data(), values, 30, 10);
  EXPECT_EQ(values[1], 10) << "no length: the start value everywhere";
  EXPECT_EQ(values[2], 10);
}

TEST(Chainage, SpatialMeasuresAndCrossings) {
  auto route = TShapePolylineMZ::CreateNewMZ(TPts{{0, 0}, {3, 0}, {3, 5}}, {0, 0, 0}, {0, 4, 4});
  // The first leg is 3 in plan and 4 in height, so 5 in space; the second is level and adds 5.
  PolylineCalculateMsByPicket3D(*route);
  TDoubleDynArray ms;
  route->GetPartMs(0, ms);
  EXPECT_EQ(ms, (TDoubleDynArray{0, 5, 10}));

  // Run 0-3 flat in plan, 3-6 a climb of 4 across 3: the 3D forms weight
  // the climb by its slope length (5), the plan forms by 3.
  auto climb = TShapePolylineMZ::CreateNewMZ(TPts{{0, 0}, {3, 0}, {6, 0}}, {0, 0, 80}, {0, 0, 4});
  // The legs weigh 3 and 5, so the middle is 80 · 3/8 = 30; in plan they weigh 3 and 3, which
  // gives 40.
  PolylineInterpolateMsByEnds3D(*climb);
  climb->GetPartMs(0, ms);
  EXPECT_EQ(ms, (TDoubleDynArray{0, 30, 80}));
  PolylineInterpolateMsByEnds(*climb);
  climb->GetPartMs(0, ms);
  EXPECT_EQ(ms, (TDoubleDynArray{0, 40, 80}));
  climb->SetPartMs(0, {8, 0, 0});
  climb->SetPointM(0, 2, 16);
  // Runs from 8 to 16 across the zero: 8 + 8 · 3/8 = 11.
  PolylineInterpolateMsByNonzeros3D(*climb);
  climb->GetPartMs(0, ms);
  EXPECT_EQ(ms, (TDoubleDynArray{8, 11, 16}));

  TDoublePoint3D at{0, 0, 0}, ahead{0, 0, 0};
  // 2.5 is half of the first leg: X 1.5 and Z 2. Ahead, Z is the leg's end 4 plus its rise 4.
  ASSERT_TRUE(Position3DByM(*route, 2.5, at, &ahead));
  EXPECT_DOUBLE_EQ(at.X, 1.5);
  EXPECT_DOUBLE_EQ(at.Z, 2);
  EXPECT_DOUBLE_EQ(ahead.Z, 8);
  std::vector<double> pickets;
  auto cutter = TShapePolyline::CreateNew(TPts{{1, -1}, {1, 1}, {2, 1}, {2, -1}});
  auto flat = Route({{0, 0}, {10, 0}}, {100, 110});
  ASSERT_TRUE(FindIntersectionMs(*flat, *cutter, pickets));
  // Sorted so that the check does not depend on the order in which crossings are found.
  std::sort(pickets.begin(), pickets.end());
  EXPECT_EQ(pickets, (std::vector<double>{101, 102}));
  pickets.clear();
  ASSERT_TRUE(FindLineIntersectionMs(*flat, {4, -1}, {4, 1}, pickets, true));
  EXPECT_EQ(pickets, (std::vector<double>{104}));
  pickets.clear();
  EXPECT_FALSE(FindLineIntersectionMs(*flat, {40, -1}, {40, 1}, pickets, true));
}

TEST(Chainage, ProfileRadiusAndSlope) {
  double radius = 0, tangent = 0;
  auto two = TShapePolylineMZ::CreateNewMZ(TPts{{0, 0}, {10, 0}}, {0, 10}, {0, 5});
  // The slope is reported as 0 although the heights rise 5 over 10.
  GetProfileRadiusAndTangent(*two, 0, 0, radius, tangent);
  EXPECT_EQ(radius, 1.7e308);
  EXPECT_EQ(tangent, 0);
  auto straight = TShapePolylineMZ::CreateNewMZ(TPts{{0, 0}, {10, 0}, {20, 0}}, {0, 10, 20}, {0, 1, 2});
  GetProfileRadiusAndTangent(*straight, 0, 1, radius, tangent);
  EXPECT_TRUE(std::isnan(radius));
  EXPECT_DOUBLE_EQ(tangent, 0.1);
  // A crest on a circle of radius 100 centred at (0, -100): negative radius,
  // slope 0 at its top; a sag the other way round.
  const double x = 30, h = std::sqrt(100 * 100 - x * x) - 100;
  // The circle is drawn over measure and height, so the plan points 0, 1, 2 do not affect the
  // radius. With x = 30, h is about −4.6.
  auto crest = TShapePolylineMZ::CreateNewMZ(TPts{{0, 0}, {1, 0}, {2, 0}}, {-x, 0, x}, {h, 0, h});
  GetProfileRadiusAndTangent(*crest, 0, 1, radius, tangent);
  EXPECT_NEAR(radius, -100, 1e-9);
  EXPECT_NEAR(tangent, 0, 1e-12);
  auto sag = TShapePolylineMZ::CreateNewMZ(TPts{{0, 0}, {1, 0}, {2, 0}}, {-x, 0, x}, {-h, 0, -h});
  GetProfileRadiusAndTangent(*sag, 0, 1, radius, tangent);
  EXPECT_NEAR(radius, 100, 1e-9);
  // A missing height beside the point: the slope on the known side.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto gap = TShapePolylineMZ::CreateNewMZ(TPts{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {0, 10, 20, 30}, {nan, 1, 3, 4});
  // The slope comes from (10, 1) to (20, 3), 2 over 10. The three known points 1 to 3 are not in
  // line, so a finite radius exists.
  GetProfileRadiusAndTangent(*gap, 0, 1, radius, tangent);
  EXPECT_DOUBLE_EQ(tangent, 0.2);
  EXPECT_TRUE(std::isfinite(radius)) << "the window moved away from the gap";
}

}  // namespace chainagetest
}  // namespace tavex
