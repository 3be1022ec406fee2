/*
 * Checks contour reshaping on small shapes whose results can be worked out by hand, comparing
 * whole point lists through one tolerance helper. Shapes are mostly built without an event sink;
 * the last test gives its shape a journal on the stack, so undo steps can be counted. Several
 * tests pass one shape through successive calls, so a later expectation depends on the changes
 * made before it. Refused and check-only calls are often followed by a look at the shape, to show
 * that it stayed as it was.
 */
#include "framework/shapes/shape_reshaping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "testing/printers.h"

namespace tavex {
namespace reshapingtest {

using TPts = TModelPointDynArray;

bool Near(const TPts& A, const TPts& B) {
  // Sizes are compared first, as the loop indexes B by A's length; a missing or extra point is a
  // mismatch.
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (std::fabs(A[i].X - B[i].X) > 1e-12 || std::fabs(A[i].Y - B[i].Y) > 1e-12) return false;
  return true;
}

TEST(Reshaping, FilletRadiiAndArcs) {
  auto corner = TShapePolyline::CreateNew(TPts{{-10, 0}, {0, 0}, {0, 4}});
  // At a right angle the tangent points lie one radius from the vertex, so the shorter side, 4,
  // sets the limit.
  EXPECT_NEAR(GetMaxFilletRadius(*corner, 0, 1), 4, 1e-12);
  EXPECT_EQ(GetMaxFilletRadius(*corner, 0, 0), 0) << "the first vertex of a polyline";
  EXPECT_EQ(GetMaxFilletRadius(*corner, 3, 1), 0) << "a bad index";
  auto square = TShapePolygon::CreateNew(TPts{{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  EXPECT_NEAR(GetMaxFilletRadius(*square, 0, 0), 10, 1e-12) << "vertex 0 takes the last vertex as neighbour";

  auto right = TShapePolyline::CreateNew(TPts{{-1, 0}, {0, 0}, {0, 1}});
  ASSERT_TRUE(MakeFillet(*right, 0, 1, 3, 0.5));
  // The arc's centre is (-0.5, 0.5). Its middle point lies 0.5 away at 45 degrees towards the
  // corner, so each axis shifts by h, about 0.354, giving roughly (-0.146, 0.146).
  const double h = 0.5 * std::cos(std::numbers::pi / 4);
  EXPECT_TRUE(Near(right->Points()[0], TPts{{-1, 0}, {-0.5, 0}, {-0.5 + h, 0.5 - h}, {0, 0.5}, {0, 1}}));
  auto two = TShapePolyline::CreateNew(TPts{{-1, 0}, {0, 0}, {0, 1}});
  // One point is raised to the minimum of two, and radius 100 drops to 1. The tangent points then
  // fall on the neighbours, which are kept, so both ends appear twice.
  ASSERT_TRUE(MakeFillet(*two, 0, 1, 1, 100)) << "the largest radius instead";
  EXPECT_TRUE(Near(two->Points()[0], TPts{{-1, 0}, {-1, 0}, {0, 1}, {0, 1}}));
  auto straight = TShapePolyline::CreateNew(TPts{{0, 0}, {1, 0}, {2, 0}});
  EXPECT_FALSE(MakeFillet(*straight, 0, 1, 3, 1)) << "a straight run has no fillet";
  EXPECT_EQ(straight->PointNumber(), 3);
}

TEST(Reshaping, SplittingPolylines) {
  auto line = TShapePolylineMZ::CreateNewMZ(TPts{{0, 0}, {10, 0}, {20, 0}}, {0, 10, 20}, {5, 6, 7});
  std::unique_ptr<TShapeMultipart> a, b;
  // The point is off the line but within Delta, and its nearest position is the very start, which
  // would leave an empty first piece.
  EXPECT_FALSE(SplitPolyline(*line, {0, 0.1}, 1, a, b)) << "the first point";
  EXPECT_FALSE(a || b);
  EXPECT_FALSE(SplitPolyline(*line, {20, 0}, 1, a, b)) << "the last point";
  EXPECT_FALSE(CanSplitPolyline(*line, {5, 3}, 1)) << "too far";
  ASSERT_TRUE(SplitPolyline(*line, {10, 0.2}, 1, a, b));
  EXPECT_TRUE(Near(a->Points()[0], TPts{{0, 0}, {10, 0}}));
  EXPECT_TRUE(Near(b->Points()[0], TPts{{10, 0}, {20, 0}}));
  // Projects to (4, 0), 0.4 of the way along the first segment: measure 0 + 0.4 * 10 = 4, height 5
  // + 0.4 * 1 = 5.4. The pieces from the previous split are replaced.
  ASSERT_TRUE(SplitPolyline(*line, {4, -0.5}, 1, a, b));
  EXPECT_EQ(a->GetShapeType(), 13);
  EXPECT_TRUE(Near(a->Points()[0], TPts{{0, 0}, {4, 0}}));
  EXPECT_TRUE(Near(b->Points()[0], TPts{{4, 0}, {10, 0}, {20, 0}}));
  EXPECT_DOUBLE_EQ(a->GetPointM(0, 1), 4);
  EXPECT_DOUBLE_EQ(b->GetPointZ(0, 0), 5.4);
  EXPECT_EQ(line->PointNumber(), 3) << "the shape itself stays";

  std::unique_ptr<TShapeMultipart> rest;
  EXPECT_FALSE(SplitPolyline(*line, {0, 0}, 1, rest));
  EXPECT_FALSE(rest);
  EXPECT_EQ(line->PointNumber(), 3);
  // This overload shortens the line itself, so it comes after the checks that need all three
  // original points.
  ASSERT_TRUE(SplitPolyline(*line, {15, 0}, 1, rest));
  EXPECT_TRUE(Near(line->Points()[0], TPts{{0, 0}, {10, 0}, {15, 0}}));
  EXPECT_TRUE(Near(rest->Points()[0], TPts{{15, 0}, {20, 0}}));
}

TEST(Reshaping, JoiningByEnds) {
  // The parts meet end to end at (1, 0), so the second has to be reversed; the shared point is
  // kept once.
  auto line = TShapePolyline::CreateNew(TModelPointDynMatrix{{{0, 0}, {1, 0}}, {{2, 0}, {1, 0}}});
  EXPECT_TRUE(UnitePolylineContoursByEnds(*line, 0.1, true));
  EXPECT_EQ(line->PartNumber(), 2) << "a check changes nothing";
  ASSERT_TRUE(UnitePolylineContoursByEnds(*line, 0.1, false));
  ASSERT_EQ(line->PartNumber(), 1);
  EXPECT_TRUE(Near(line->Points()[0], TPts{{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_FALSE(UnitePolylineContoursByEnds(*line, -1, false));

  auto first = TShapePolyline::CreateNew(TPts{{0, 0}, {5, 0}});
  // The gap is 0.05, between the two distances tried below. The joined line keeps the first
  // shape's end (5, 0) and drops (5.05, 0).
  auto second = TShapePolyline::CreateNew(TPts{{5, 5}, {5.05, 0}});
  EXPECT_FALSE(UnitePolylinesByEnds(*first, *second, 0.01, false));
  ASSERT_TRUE(UnitePolylinesByEnds(*first, *second, 0.1, false));
  EXPECT_TRUE(Near(first->Points()[0], TPts{{0, 0}, {5, 0}, {5, 5}}));
  EXPECT_EQ(second->PointNumber(), 2);
  auto polygon = TShapePolygon::CreateNew(TPts{{0, 0}, {0, 1}, {1, 1}});
  // The polygon is refused by an exception, even when only checking.
  EXPECT_THROW(UnitePolylineContoursByEnds(*polygon, 1, true), EShapeError);
}

TEST(Reshaping, DensifyingAndThinning) {
  auto line = TShapePolyline::CreateNew(TPts{{0, 0}, {100, 0}});
  // With no rib length given, it becomes 100 / 10 = 10. The segment is cut into 11 equal pieces,
  // so 10 new points join the 2 ends.
  ASSERT_TRUE(Intermediate(*line, 0, 10));
  ASSERT_EQ(line->PointNumber(), 12);
  EXPECT_NEAR(line->GetPoint(0, 1).X, 100.0 / 11, 1e-12);
  auto square = TShapePolygon::CreateNew(TPts{{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  ASSERT_TRUE(Intermediate(*square, 5, 0));
  EXPECT_EQ(square->PointNumber(), 12) << "two points on every side, the closing one too";
  EXPECT_FALSE(Intermediate(*square, 50, 0));
  EXPECT_FALSE(Intermediate(*square, 1, 5)) << "fewer points than the shape has";

  // Two points can go: one of the pair 0.01 apart, and one of the pair 0.005 apart across the
  // closing segment.
  auto close = TShapePolygon::CreateNew(TPts{{0, 0}, {0, 0.01}, {0, 10}, {10, 10}, {10, 0}, {0.005, 0}});
  EXPECT_TRUE(DeleteClosePoints(*close, 0.1, true));
  EXPECT_EQ(close->PointNumber(), 6);
  ASSERT_TRUE(DeleteClosePoints(*close, 0.1, false));
  EXPECT_EQ(close->PointNumber(), 4);
  auto tiny = TShapePolygon::CreateNew(TPts{{0, 0}, {0, 0.01}, {0.01, 0.01}, {0.01, 0}});
  DeleteClosePoints(*tiny, 1, false);
  EXPECT_EQ(tiny->PointNumber(), 3) << "a polygon part keeps three points";
  auto short_line = TShapePolyline::CreateNew(TPts{{0, 0}, {0, 0.01}, {0, 0.02}});
  DeleteClosePoints(*short_line, 1, false);
  EXPECT_TRUE(Near(short_line->Points()[0], TPts{{0, 0}, {0, 0.02}})) << "the last point stays";
}

TEST(Reshaping, ExcessPointsAndParallels) {
  auto line = TShapePolyline::CreateNew(TPts{{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  // Precision 0 still removes points lying exactly on the line. Each pass needs a fresh copy
  // because the call edits its shape.
  for (double e : {0.0, 0.5}) {
    auto copy = TShapePolyline::CreateNew(line->Points()[0]);
    ASSERT_TRUE(DeleteExcessPoints(*copy, e, false));
    EXPECT_TRUE(Near(copy->Points()[0], TPts{{0, 0}, {3, 0}})) << e;
  }
  // Point 0 of a polygon stays even on a straight side.
  auto polygon = TShapePolygon::CreateNew(TPts{{0, 5}, {0, 10}, {10, 10}, {10, 0}, {0, 0}});
  // Finding no excess point leads to the close-point pass, which also finds nothing, as the
  // nearest points are 5 apart.
  EXPECT_FALSE(DeleteExcessPoints(*polygon, 0.01, false));
  EXPECT_EQ(polygon->PointNumber(), 5);
  auto side = TShapePolygon::CreateNew(TPts{{0, 0}, {0, 10}, {5, 10}, {10, 10}, {10, 0}});
  ASSERT_TRUE(DeleteExcessPoints(*side, 0.01, false));
  EXPECT_TRUE(Near(side->Points()[0], TPts{{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
  auto bent = TShapePolyline::CreateNew(TPts{{0, 0}, {1, 1}, {2, 0}});
  // The middle point is 1 away from the segment between its neighbours, far beyond 0.1.
  EXPECT_FALSE(DeleteExcessPoints(*bent, 0.1, true));

  std::vector<std::unique_ptr<TShapeMultipart>> lines;
  // Travel is along +X, so right means negative Y; right-hand copies come first in the list.
  MakeParallelPolylines(*TShapePolyline::CreateNew(TPts{{0, 0}, {10, 0}}), 1, 1, 1, lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(Near(lines[0]->Points()[0], TPts{{0, -1}, {10, -1}}));
  EXPECT_TRUE(Near(lines[1]->Points()[0], TPts{{0, 1}, {10, 1}}));
  auto square = TShapePolygon::CreateNew(TPts{{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  // The list still holds two lines from the call above; a size of 1 shows that old results are not
  // kept.
  MakeParallelPolylines(*square, 1, 0, 1, lines);
  ASSERT_EQ(lines.size(), 1u);
  // A vertex moves 1 along the diagonal, about 0.707 on each axis, so the sides end up nearer than
  // the step.
  const double d = std::sqrt(0.5);
  EXPECT_TRUE(Near(lines[0]->Points()[0], TPts{{-d, -d}, {-d, 10 + d}, {10 + d, 10 + d}, {10 + d, -d}}))
      << "left of a clockwise ring is outside";
}

TEST(Reshaping, RectifyingCorners) {
  auto skewed = TShapePolygonM::CreateNewM(TPts{{0, 0}, {0.1, 10}, {10, 10.2}, {9.9, -0.1}}, {1, 2, 3, 4});
  PolygonRectifyAlong(*skewed, 0);
  ASSERT_EQ(skewed->PointNumber(), 4);
  for (int32_t k = 0; k < 4; ++k) {
    // The modulo brings in the closing side. With direction 0 each side must be level or upright,
    // within rounding.
    const TModelPoint a = skewed->GetPoint(0, k), b = skewed->GetPoint(0, (k + 1) % 4);
    EXPECT_TRUE(std::fabs(a.X - b.X) < 1e-9 || std::fabs(a.Y - b.Y) < 1e-9) << k;
  }
  EXPECT_EQ(skewed->GetShapeType(), 25);
  // A second ring that turns back on itself: nothing changes, not even the first.
  const TModelPointDynMatrix rings{{{0, 0}, {0.1, 10}, {10, 10.2}, {9.9, -0.1}}, {{20, 0}, {30, 0}, {20, 0.5}}};
  // The valid ring comes first, so changing parts one by one would already have altered it when
  // the second ring raises.
  auto bad = TShapePolygon::CreateNew(rings);
  EXPECT_THROW(PolygonRectifyAlong(*bad, 0), Exception);
  EXPECT_TRUE(Near(bad->Points()[0], rings[0]));
  EXPECT_TRUE(Near(bad->Points()[1], rings[1]));
}

// A sink that gives the shapes a journal.
class TReshapeJournal : public IFigureEvents {
 public:
  HRESULT QueryInterface(const TGUID&, void** obj) override {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  // References are not counted: the journal is a local variable, and its scope alone decides its
  // lifetime.
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  TUndoManager* GetUndoManager() override { return &Manager; }
  void FigureChanged(TFigure*, TFigureChanges) override {}
  TUndoManager Manager;
};

TEST(Reshaping, EachReshapingUndoesInOneStep) {
  // Declared before the shape, so it is destroyed after the shape that points to it.
  TReshapeJournal journal;
  const TPts points{{0, 0}, {0, 0.01}, {0, 2}, {3, 2}, {3, 2.01}};
  TShapePolyline shape(&journal);
  shape.SetAllPoints(points);
  // Drops anything recorded while the points were set, so the CanUndo checks see only the
  // reshapings.
  TUndoManager::Clear(&journal.Manager);
  ASSERT_TRUE(DeleteClosePoints(shape, 0.1, false));
  EXPECT_EQ(shape.PointNumber(), 3);
  TUndoManager::Undo(&journal.Manager);
  EXPECT_TRUE(Near(shape.Points()[0], points));
  EXPECT_FALSE(TUndoManager::CanUndo(&journal.Manager));
  // Point 2 is the right angle at (0, 2), with sides of 1.99 and 3, so radius 0.5 fits.
  ASSERT_TRUE(MakeFillet(shape, 0, 2, 4, 0.5));
  ASSERT_TRUE(Intermediate(shape, 0.2, 0));
  // Two changes take exactly two undos, the densifying first and then the fillet.
  TUndoManager::Undo(&journal.Manager);
  TUndoManager::Undo(&journal.Manager);
  EXPECT_TRUE(Near(shape.Points()[0], points));
  EXPECT_FALSE(TUndoManager::CanUndo(&journal.Manager));
}

}  // namespace reshapingtest
}  // namespace tavex
