/*
 * Tests how grids, point arrays and shapes become parts of a triangulation. TGridFile writes a
 * small grid to a temporary file and loads it, so that BuildFromGrid can be checked against
 * heights known from row and column. The other cases pass arrays or shapes in and read the
 * elements back, including empty, negative and overrunning counts. The last one adds a boundary to
 * a finished network and checks that no reference to it is left.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "framework/triangulation/triangulation.h"
#include "framework/triangulation/trn_grids.h"

namespace tavex {
// Named for this file: the test executable compiles its files in batches.
namespace trn_input_test {

// A 4 × 4 grid of doubles, height 10·row + column, over a temporary file.
struct TGridFile {
  // Declared before Grid and therefore destroyed after it, so the file exists for as long as the
  // grid does.
  QTemporaryDir Dir;
  TCustomGridData Grid;
  TGridFile(int32_t CX, int32_t CY) {
    QByteArray data;
    for (int r = 0; r < CY; ++r)
      for (int c = 0; c < CX; ++c) {
        const double v = 10.0 * r + c;
        // Values go out as raw 8-byte doubles, row by row, to match the gdDouble type set below.
        data.append(reinterpret_cast<const char*>(&v), 8);
      }
    const QString name = Dir.filePath(QStringLiteral("g.ggg"));
    QFile f(name);
    f.open(QIODevice::WriteOnly);
    f.write(data);
    f.close();
    Grid.SetFileName(name);
    Grid.SetDataType(gdDouble);
    Grid.SetCountX(CX);
    Grid.SetCountY(CY);
    Grid.SetStepX(2);
    Grid.SetStepY(2);
    Grid.SetLeft(100);
    Grid.SetTop(500);
    // Loading comes last, once the file name, type, counts and placement are set.
    Grid.LoadData(true);
  }
};

TEST(TrnInput, BuildFromGridNodesAtCellsOrBlockMeans) {
  TGridFile g(4, 4);
  for (int skip : {0, 1}) {
    SCOPED_TRACE(skip);
    TTriangulation t;
    t.SetUseProgress(false);
    t.BuildFromGrid(g.Grid, skip, skip);
    // A skip of 0 gives 16 nodes and 18 triangles; a skip of 1 gives 4 nodes and 2 triangles.
    const int n = 4 / (skip + 1);
    ASSERT_EQ(t.Nodes()->Count(), n * n);
    EXPECT_EQ(t.Triangles()->Count(), 2 * (n - 1) * (n - 1));
    // A network made from a grid passes Verify but does not count as built.
    EXPECT_FALSE(t.Built());
    EXPECT_TRUE(t.Verify(false));
    // Row 1, column 1 of the nodes.
    TTrnNode* node = t.Nodes()->GetItem(n + 1);
    const double expected = skip == 0 ? 11 : (22 + 23 + 32 + 33) / 4.0;
    EXPECT_NEAR(node->PositionZ(), expected, 1e-6);
    // The node stands at the first cell of its block, X = 102 without skipping and 104 with it,
    // even where its height is a mean.
    EXPECT_NEAR(node->PositionX(), 100 + 2 * (skip + 1), 1e-6);
    EXPECT_NEAR(node->PositionY(), 500 - 2 * (skip + 1), 1e-6);
  }
}

TEST(TrnInput, BuildFromGridEdgeCases) {
  TGridFile column(1, 5);
  TTriangulation t;
  t.SetUseProgress(false);
  // Triangles need two rows and two columns of nodes, so a single column gives just its nodes.
  t.BuildFromGrid(column.Grid, 0, 0);
  EXPECT_EQ(t.Nodes()->Count(), 5);
  EXPECT_EQ(t.Triangles()->Count(), 0);
  // A grid without cells fails and leaves the model empty.
  TCustomGridData empty;
  // Puts something into the model first, so that the zero count below shows that the failed call
  // emptied it.
  t.AddSource({1, 1}, 1, 0, false);
  EXPECT_THROW(t.BuildFromGrid(empty, 0, 0), ETrnException);
  EXPECT_EQ(t.Nodes()->Count() + t.Sources()->Count(), 0);
}

TEST(TrnInput, ArraysBecomeElements) {
  TTriangulation t;
  const std::vector<TModelPoint> pts{{0, 0}, {0, 1}, {1, 1}, {5, 5}, {6, 6}};
  const std::vector<int32_t> counts{3, 2};
  TTrnArea* empty = t.AddPolygon(pts, counts, 0, 0, {});
  ASSERT_NE(empty, nullptr);
  // A region keeps at least one contour: here an empty one.
  EXPECT_EQ(empty->PointNumber(), 0);
  EXPECT_EQ(t.AddPolygon(pts, counts, -1, 0, {}), nullptr);
  TTrnArea* a = t.AddPolygon(pts, counts, 2, 7, {});
  EXPECT_EQ(a->PartNumber(), 2);
  // Without heights each point takes EqualZ.
  EXPECT_EQ(a->GetPoint3D(1, 1).Z, 7);
  TTrnBreak* line = t.AddPolyline(pts, counts, 2, true, 4.5, {});
  EXPECT_EQ(t.Breaks()->Count(), 2);
  EXPECT_TRUE(line->Smooth());
  EXPECT_EQ(line->GetPoint3D(0).Z, 4.5);
  // The second part became the second line and holds the last two points, so its point 1 is {6,
  // 6}.
  EXPECT_EQ(line->GetPoint3D(1).X, 6);
  const std::vector<double> zs{1, 2, 3, 4, 5};
  // Given heights win over EqualZ, and one part reads just the first three points.
  EXPECT_EQ(t.AddPolyline(pts, counts, 1, false, 0, zs)->GetPoint3D(2).Z, 3);
  EXPECT_EQ(t.AddModifier(pts, counts, 0, tmkCutter, 1), nullptr);
  TTrnModifier* m = t.AddModifier(pts, counts, 2, tmkCutter, 0xFF);
  EXPECT_EQ(t.Modifiers()->Count(), 2);
  EXPECT_EQ(m->Kind(), tmkCutter);
  EXPECT_EQ(m->PointCount(), 2);
  // Counts that overrun the points are refused.
  const std::vector<int32_t> tooMany{9};
  // Nine points are asked for and five are given.
  EXPECT_THROW(t.AddPolyline(pts, tooMany, 1, false, 0, {}), ETrnException);
}

}  // namespace trn_input_test
}  // namespace tavex

namespace tavex {
namespace trn_input_test {

TEST(TrnInput, ShapesAndIncrementalBoundary) {
  TTriangulation t;
  t.SetUseProgress(false);
  EXPECT_THROW(t.AddPolygonFigure(nullptr, 0, true), ETrnException);
  EXPECT_THROW(t.AddModifierFigure(nullptr, tmkPainter, 0), ETrnException);
  // Makes 36 sources, 2 apart, on the plane z = x + y.
  for (int x = 0; x <= 10; x += 2)
    for (int y = 0; y <= 10; y += 2) t.AddSource({double(x), double(y)}, x + y, 0, false);
  t.Build(false);
  ASSERT_TRUE(t.Built());
  const int32_t triangles = t.Triangles()->Count();
  // Nil and wholly outside: nothing.
  t.IncrementalAddBoundary(nullptr);
  auto outside = TShapePolygon::CreateNew(TModelPointDynArray{{50, 50}, {50, 60}, {60, 60}, {60, 50}});
  // Nothing remains after cutting to the bounds of the network, so the triangles stay untouched.
  t.IncrementalAddBoundary(static_cast<TShapePolygon*>(outside.get()));
  EXPECT_EQ(t.Triangles()->Count(), triangles);
  // Inside: the network stays sound and names no region it does not list.
  auto inside = TShapePolygon::CreateNew(TModelPointDynArray{{3, 3}, {3, 7}, {7, 7}, {7, 3}});
  t.IncrementalAddBoundary(static_cast<TShapePolygon*>(inside.get()));
  EXPECT_TRUE(t.Verify(false));
  EXPECT_EQ(t.Areas()->Count(), 0);
  for (int32_t i = 0; i < t.Ribs()->Count(); ++i) EXPECT_EQ(t.Ribs()->GetItem(i)->StructCount(), 0);
  for (int32_t i = 0; i < t.Triangles()->Count(); ++i) EXPECT_EQ(t.Triangles()->GetItem(i)->AreaCount(), 0);
  // From a shape: the parts and points carried over.
  TTrnArea* a = t.AddPolygonFigure(inside.get(), 2, true);
  EXPECT_EQ(a->PointNumber(), 4);
  // The shape has no heights of its own, so the common height 2 is used.
  EXPECT_EQ(a->GetPoint3D(0, 2).Z, 2);
}

}  // namespace trn_input_test
}  // namespace tavex
