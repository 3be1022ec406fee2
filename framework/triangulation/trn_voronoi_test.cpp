/*
 * Checks ExtractVoronoi against an independent diagram, against the area of the clipping frame and
 * in the case it refuses. Each test adds its sources with the undo journal locked, builds the
 * triangulation and then asks for the cells. In the comparison, the id given to a node is its
 * index in the point list, which is also Boost's source index, so cells are matched by id whatever
 * order they come in.
 */
#include <gtest/gtest.h>

#include <boost/polygon/voronoi.hpp>
#include <cmath>
#include <map>
#include <random>

#include "framework/triangulation/triangulation.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace trn_voronoi_test {

// What Boost says of one cell. An open cell has Finite false and keeps an area of 0; the box
// covers finite edges' vertices only, and its reversed start values give way to the first vertex.
struct TCell {
  double Area = 0;
  size_t Vertices = 0;
  bool Finite = true;
  double MinX = 1e300, MinY = 1e300, MaxX = -1e300, MaxY = -1e300;
};

// Half the absolute sum of cross products, so the ring may run either way. The square (0,0),
// (2,0), (2,2), (0,2) gives 0 + 4 + 4 + 0 = 8, hence 4.
double ShoelaceArea(const TModelPointDynArray& P) {
  double a = 0;
  for (size_t i = 0; i < P.size(); ++i) {
    const TModelPoint& p = P[i];
    const TModelPoint& q = P[(i + 1) % P.size()];
    a += p.X * q.Y - q.X * p.Y;
  }
  return std::fabs(a) / 2;
}

// Interior cells of the nodes agree with Boost.Polygon's Voronoi diagram of
// the same points: same vertex count and area.
TEST(TrnVoronoi, InteriorCellsEqualBoostPolygons) {
  std::mt19937 random(21);
  std::uniform_int_distribution<int> coord(0, 10000);
  std::vector<boost::polygon::point_data<int>> points;
  TTriangulation t;
  t.SetDataFormat(tfInteger);
  t.SetUseProgress(false);
  TUndoManager::Lock(t.UndoManager());
  std::map<std::pair<int, int>, int> seen;
  while (points.size() < 200) {
    const int x = coord(random), y = coord(random);
    // A repeated point is drawn again rather than added, so ids stay 0 to 199 without gaps and
    // agree with the indices in points.
    if (!seen.emplace(std::pair{x, y}, int(points.size())).second) continue;
    t.AddSource({double(x), double(y)}, 0, int32_t(points.size()), false);
    points.push_back({x, y});
  }
  TUndoManager::Unlock(t.UndoManager());
  t.Build(false);
  ASSERT_TRUE(t.Built());

  boost::polygon::voronoi_diagram<double> vd;
  boost::polygon::construct_voronoi(points.begin(), points.end(), &vd);
  std::map<int32_t, TCell> expected;
  for (const auto& cell : vd.cells()) {
    TCell c;
    TModelPointDynArray ring;
    const auto* edge = cell.incident_edge();
    do {
      // An infinite edge lacks at least one vertex, so its ends must not be read. In a closed cell
      // each edge adds its start point, which makes one ring point per vertex.
      if (!edge->is_finite()) c.Finite = false;
      else {
        ring.push_back({edge->vertex0()->x(), edge->vertex0()->y()});
        c.MinX = std::min(c.MinX, edge->vertex0()->x()), c.MaxX = std::max(c.MaxX, edge->vertex0()->x());
        c.MinY = std::min(c.MinY, edge->vertex0()->y()), c.MaxY = std::max(c.MaxY, edge->vertex0()->y());
      }
      edge = edge->next();
    } while (edge != cell.incident_edge());
    c.Vertices = ring.size();
    if (c.Finite) c.Area = ShoelaceArea(ring);
    expected[int32_t(cell.source_index())] = c;
  }

  TTriangulation::TPolygonList cells;
  std::vector<int32_t> ids;
  ASSERT_TRUE(t.ExtractVoronoi(&cells, &ids));
  ASSERT_EQ(cells.size(), ids.size());
  EXPECT_EQ(cells.size(), points.size());
  int compared = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    const TCell& c = expected.at(ids[i]);
    // Cells open to the outside, or reaching beyond the clipping frame
    // (the extent widened by its size), are clipped and not comparable.
    if (!c.Finite || c.MinX < -10000 || c.MinY < -10000 || c.MaxX > 20000 || c.MaxY > 20000) continue;
    SCOPED_TRACE(ids[i]);
    ASSERT_EQ(cells[i]->PartNumber(), 1);
    EXPECT_EQ(size_t(cells[i]->GetPartPointNumber(0)), c.Vertices);
    EXPECT_NEAR(cells[i]->PolygonSquare(false), c.Area, c.Area * 1e-9);
    ++compared;
  }
  // Keeps the test from passing with nearly all cells skipped by the filter above.
  EXPECT_GT(compared, 150);
}

TEST(TrnVoronoi, ThreeNodesAllBorderCellsClippedToTheFrame) {
  TTriangulation t;
  t.SetUseProgress(false);
  TUndoManager::Lock(t.UndoManager());
  // All three nodes share the id 7, so this also shows that cells are made per node and not per
  // id.
  for (TModelPoint p : {TModelPoint{0, 0}, {100, 0}, {30, 80}}) t.AddSource(p, 0, 7, false);
  TUndoManager::Unlock(t.UndoManager());
  t.Build(false);
  TTriangulation::TPolygonList cells;
  ASSERT_TRUE(t.ExtractVoronoi(&cells, nullptr));
  ASSERT_EQ(cells.size(), 3u);
  // The frame is 300 × 240; the three cells tile it.
  double total = 0;
  for (auto& c : cells) total += c->PolygonSquare(false);
  // A gap or an overlap between cells would move the sum away from 72000.
  EXPECT_NEAR(total, 300.0 * 240.0, 72000 * 1e-9);
  // Without a polygon list the call gives up before doing any work.
  EXPECT_FALSE(t.ExtractVoronoi(nullptr, nullptr));
}

TEST(TrnVoronoi, StructureLinesShowTheMessageAndGiveFalse) {
  TTriangulation t;
  t.SetUseProgress(false);
  TUndoManager::Lock(t.UndoManager());
  for (TModelPoint p : {TModelPoint{0, 0}, {100, 0}, {100, 100}, {0, 100}}) t.AddSource(p, 0, 0, false);
  std::vector<TModelPoint> line{{20, 20}, {80, 70}};
  std::vector<int32_t> counts{2};
  t.AddPolyline(line, counts, 1, false, 0, {});
  TUndoManager::Unlock(t.UndoManager());
  t.Build(false);
  ui::ScriptedAnswers answers;
  // The reply has to be ready before the extraction, which reports its refusal through a message.
  answers.Answer(ui::mrOk);
  TTriangulation::TPolygonList cells;
  EXPECT_FALSE(t.ExtractVoronoi(&cells, nullptr));
  ASSERT_EQ(answers.Questions().size(), 1);
  EXPECT_TRUE(answers.LastText().startsWith(QStringLiteral("В триангуляции присутствуют структурные ребра\r")));
  EXPECT_TRUE(answers.LastText().endsWith(QStringLiteral("Поэтому диаграммы Вороного построить нельзя.")));
}

}  // namespace trn_voronoi_test
}  // namespace tavex
