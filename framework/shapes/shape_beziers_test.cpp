/*
 * Checks point counts, chosen coordinates and carried Z or M values for the three ways of making
 * Bezier chains. Straight sides are compared point by point, splines by the number of points each
 * end rule yields, and the tangent kinds by what they share: vertices kept on the curve and an
 * overshoot above zero. Expected values follow from small figures with round coordinates.
 */
#include "framework/shapes/shape_beziers.h"

#include <gtest/gtest.h>

namespace tavex {
namespace shapebezierstest {

using TPts = TModelPointDynArray;

// Turns points into pairs, whose built-in equality lets EXPECT_EQ compare whole lists exactly.
std::vector<std::pair<double, double>> Xy(const TModelPointDynArray& P) {
  std::vector<std::pair<double, double>> v;
  for (const auto& p : P) v.emplace_back(p.X, p.Y);
  return v;
}

TEST(ShapeBeziers, SquareGivesTwelvePointsAtThirds) {
  auto square = TShapePolygon::CreateNew(TPts{{0, 0}, {0, 3}, {3, 3}, {3, 0}});
  auto b = PolygonToBezierShape(square.get());
  TModelPointDynArray pts;
  b->GetPartPoints(0, pts);
  EXPECT_EQ(Xy(pts), (std::vector<std::pair<double, double>>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3},
                                                             {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}}));
  // Measures are interpolated along with the coordinates: a third and two thirds of 30 are 10 and
  // 20.
  auto line = TShapePolylineM::CreateNewM(TPts{{0, 0}, {3, 0}}, {0, 30});
  auto bl = PolygonToBezierShape(line.get());
  ASSERT_EQ(bl->PointNumber(), 4);
  EXPECT_DOUBLE_EQ(bl->GetPointM(0, 1), 10);
  EXPECT_DOUBLE_EQ(bl->GetPointM(0, 2), 20);
}

// Three vertices plus the repeats give 0, 2 and 4 pieces for end types 0, 1 and 2, and 3 pieces
// when closed. Each count is 3 x pieces + 1, or nothing where there is no piece.
TEST(ShapeBeziers, BSplineCountsByEndType) {
  const TPts three{{0, 0}, {1, 1}, {2, 0}};
  TModelPointDynArray b;
  struct {
    uint8_t EndType;
    bool Closed;
    size_t Count;
  } cases[] = {{0, false, 0}, {1, false, 7}, {2, false, 13}, {0, true, 10}};
  for (const auto& c : cases) {
    PointsToBSplineBeziers(three, c.EndType, nullptr, b, c.Closed, false);
    EXPECT_EQ(b.size(), c.Count) << int(c.EndType) << c.Closed;
  }
  PointsToBSplineBeziers({{5, 5}}, 1, nullptr, b, false, false);
  EXPECT_EQ(b.size(), 1u);
  // Catmull-Rom passes through the inner vertices.
  PointsToBSplineBeziers({{0, 0}, {1, 2}, {3, 2}, {4, 0}}, 0, nullptr, b, false, true);
  // Four vertices without repeats form one window, so the single piece runs from (1, 2) to (3, 2).
  ASSERT_EQ(b.size(), 4u);
  EXPECT_DOUBLE_EQ(b[0].Y, 2);
  EXPECT_DOUBLE_EQ(b[3].X, 3);
  // The vertex (1, 5) stands 5 above the flat rectangle of its neighbours (0, 0) and (2, 0).
  // Starting from -1 shows that the value is really written.
  double deviation = -1;
  PointsToBSplineBeziers({{0, 0}, {1, 5}, {2, 0}, {3, 0}}, 0, &deviation, b, false, false);
  EXPECT_DOUBLE_EQ(deviation, 5);
}

TEST(ShapeBeziers, TangentKinds) {
  auto open = TShapePolyline::CreateNew(TPts{{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  double deviation = -1;
  auto straight = ShapeToBeziers(open.get(), skLine, false, 1, 0, &deviation, false);
  TModelPointDynArray pts;
  straight->GetPartPoints(0, pts);
  ASSERT_EQ(pts.size(), 10u);
  // For straight segments the control points coincide with the ends, which is also why the
  // deviation is 0.
  EXPECT_EQ(Xy({pts[1], pts[2]}), Xy({{0, 0}, {10, 0}}));
  EXPECT_EQ(deviation, 0);

  // skHordaB runs with mirrored end tangents, the others with the computed ones, so both end rules
  // are exercised.
  for (TCurveKind kind : {skSimple, skHordaA, skHordaB, skHordaV, skNormalA, skNormalB, skNormalV}) {
    auto curve = ShapeToBeziers(open.get(), kind, kind == skHordaB, 1, 0, &deviation, false);
    curve->GetPartPoints(0, pts);
    ASSERT_EQ(pts.size(), 10u) << CurveKindCaption(kind).toStdString();
    // The vertices stay on the curve.
    EXPECT_EQ(Xy({pts[0], pts[3], pts[6], pts[9]}), Xy(TPts{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    // The first side is horizontal and its rectangle has no height, so a tangent that leaves the
    // chord already gives an overshoot.
    EXPECT_GT(deviation, 0) << CurveKindCaption(kind).toStdString();
  }
  auto polygon = TShapePolygon_Z::CreateNewZ(TPts{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {1, 2, 3, 4});
  auto closed = ShapeToBeziers(polygon.get(), skSimple, false, 1, 0, nullptr, false);
  ASSERT_EQ(closed->GetPartPointNumber(0), 13);
  EXPECT_EQ(closed->GetShapeType(), 35);
  EXPECT_EQ(closed->GetPointZ(0, 11), 1);  // the closing segment ends on P0
  // Point 10 is the first control point of the closing segment and carries the Z of the vertex
  // that segment starts from.
  EXPECT_EQ(closed->GetPointZ(0, 10), 4);
  auto spline = ShapeToBeziers(polygon.get(), skBSpline, false, 1, 0, nullptr, false);
  // The closed spline has one piece per vertex: 3 x 4 + 1 points.
  EXPECT_EQ(spline->GetPartPointNumber(0), 13);
}

}  // namespace shapebezierstest
}  // namespace tavex
