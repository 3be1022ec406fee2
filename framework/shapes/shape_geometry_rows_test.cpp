/*
 * Checks the geometry rows from both sides: the lists built for the shape kinds, and the effect on
 * the shape of applying an edited row. Most tests build a list, find a row by id and indices,
 * change its value and hand it back to the shape, then compare coordinates. No test supplies a
 * coordinate transformator, so added points are spaced 15 model units apart and the expected
 * numbers follow from that. Undo counts come from a journal that owns an undo manager, and
 * flashing is observed through a window that records what it is asked to show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "controls/properties/container.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/point_kinds.h"
#include "framework/shapes/shape_geometry_rows.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_multipoints.h"
#include "framework/shapes/shape_points.h"
#include "framework/undo/undo_manager.h"
#include "platform/automation/unknown.h"

namespace tavex {
namespace geometryrowstest {

using TPts = TModelPointDynArray;

// Gives shapes an undo manager without a document around them. Reference counting is inert because
// the journal lives on the stack; tests declare it before the shapes so that it is destroyed after
// them.
class TJournal : public IFigureEvents {
 public:
  HRESULT QueryInterface(const TGUID&, void** Obj) override {
    *Obj = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  TUndoManager* GetUndoManager() override { return &Manager; }
  void FigureChanged(TFigure*, TFigureChanges) override {}
  TUndoManager Manager;
};

TPts PartPoints(const TShapeMultipart& S, int32_t Part) {
  TPts v;
  S.GetPartPoints(Part, v);
  return v;
}

void ExpectPoints(const TPts& Actual, const TPts& Expected) {
  // ASSERT leaves just this helper, which prevents indexing past the shorter array; the calling
  // test carries on.
  ASSERT_EQ(Actual.size(), Expected.size());
  for (size_t i = 0; i < Actual.size(); ++i) {
    EXPECT_NEAR(Actual[i].X, Expected[i].X, 1e-9) << i;
    EXPECT_NEAR(Actual[i].Y, Expected[i].Y, 1e-9) << i;
  }
}

// Sets an integer row of the shape's own list and applies it.
bool ApplyCount(TFigure& Shape, int32_t Id, int32_t Id2, int32_t Value) {
  TRootProperties list;
  // Multiparts are listed through the plain row function, since their GetProperties may hand over
  // to the pages of an interface object instead.
  if (auto* multipart = dynamic_cast<TShapeMultipart*>(&Shape))
    ShapeMultipartGetPropertyList(*multipart, nullptr, list, PolyLineProp(ppXY));
  else
    Shape.GetProperties(nullptr, &list, 0);
  auto* row = dynamic_cast<TPropertyInteger*>(list.Find(Id, Id2, 0, 0, nullptr, false, true));
  // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
  // first and the return follows separately.
  if (!row) ADD_FAILURE() << "no count row";
  if (!row) return false;
  // The refusal test depends on an out-of-range number passing through the row unchanged, so that
  // the shape's own check is what throws.
  row->SetValue(Value);
  return Shape.SetProperty(nullptr, row);
}

TEST(ShapeGeometryRows, ThreePointPolylineListsCountsAndVerticesWithTheirHandles) {
  auto line = TShapePolyline::CreateNew(TPts{{0, 0}, {10, 0}, {10, 10}});
  TRootProperties list;
  ShapeMultipartGetPropertyList(*line, nullptr, list, PolyLineProp(ppXY));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0]->Name(), QStringLiteral("Геометрия"));
  TProperties* rows = list[0]->SubProperties();
  auto* parts = dynamic_cast<TPropertyInteger*>(rows->Find(ShapePropPartNumber(), 0, 0, 0));
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->Value(), 1);
  EXPECT_EQ(parts->MaxValue, ShapeRowCountLimit);
  auto* points = dynamic_cast<TPropertyInteger*>(rows->Find(ShapePropPartPointNumber(), 0, 0, 0));
  ASSERT_TRUE(points);
  EXPECT_EQ(points->Value(), 3);
  EXPECT_EQ(points->MinValue, 2);
  EXPECT_EQ(points->MaxValue, ShapeRowCountLimit);
  for (int32_t k = 0; k < 3; ++k) {
    auto* p = dynamic_cast<TPropertyPoint*>(rows->Find(ShapePropPartPoint(), k, 0, 0));
    ASSERT_TRUE(p) << k;
    EXPECT_TRUE(p->Name().startsWith(QStringLiteral("Точка %1: ").arg(k + 1))) << p->Name().toStdString();
    // Vertices of the part sit at even handle numbers, here 0, 2 and 4; the odd ones between them
    // belong to no vertex.
    EXPECT_EQ(p->AdjustPoint(), 2 * k);
    EXPECT_EQ(p->Point().X, line->GetPoint(0, k).X);
  }

  TRootProperties none;
  // The new-object option leaves the list empty, and so does an empty set of kinds; both are
  // checked on the same list.
  line->GetProperties(nullptr, &none, gpoNewObject);
  EXPECT_EQ(none.Count(), 0);
  ShapeMultipartGetPropertyList(*line, nullptr, none, 0);
  EXPECT_EQ(none.Count(), 0);
}

TEST(ShapeGeometryRows, TypedCountsAboveTheLimitAreRefusedAndChangeNothing) {
  TJournal journal;
  TShapePolyline line(&journal);
  line.SetAllPoints(TPts{{0, 0}, {10, 0}});
  TShapeMultipoint cloud(&journal);
  cloud.SetAllPoints(TPts{{1, 1}});
  // Drops what setting up the shapes recorded, so that the count at the end shows the refused
  // edits alone.
  TUndoManager::Clear(&journal.Manager);

  struct TCase {
    TFigure* Shape;
    int32_t Id;
    int32_t Value;
  };
  // The values lie just outside the ranges as well as far beyond them: 1001 is one over the limit,
  // 0 is below the minimum for parts and multipoint points, and 1 is below the two points a
  // polyline part needs.
  const TCase cases[] = {
      {&line, ShapePropPartNumber(), 2147483647}, {&line, ShapePropPartNumber(), 1001},
      {&line, ShapePropPartNumber(), 0},          {&line, ShapePropPartPointNumber(), 2147483647},
      {&line, ShapePropPartPointNumber(), 1},     {&cloud, ShapePropPointNumber(), 2147483647},
      {&cloud, ShapePropPointNumber(), 0},
  };
  for (const TCase& c : cases) {
    EXPECT_THROW(ApplyCount(*c.Shape, c.Id, 0, c.Value), EShapeError) << c.Value;
  }
  EXPECT_EQ(line.PartNumber(), 1);
  EXPECT_EQ(line.PointNumber(), 2);
  EXPECT_EQ(cloud.PointNumber(), 1);
  // The range check comes before the update bracket is opened, so a refused count leaves no undo
  // step behind.
  EXPECT_EQ(TUndoManager::UndoCount(&journal.Manager), 0);

  // The limit itself is allowed.
  EXPECT_TRUE(ApplyCount(line, ShapePropPartPointNumber(), 0, ShapeRowCountLimit));
  EXPECT_EQ(line.PointNumber(), ShapeRowCountLimit);
}

TEST(ShapeGeometryRows, NewPartsFromTheCountRowZigzagRightOfTheShapeInOneUndoStep) {
  const double s = 15;  // no map window: 15 model units
  TJournal journal;
  TShapePolyline line(&journal);
  line.SetAllPoints(TPts{{0, 0}, {10, 5}});  // C = (10, 0)
  TUndoManager::Clear(&journal.Manager);
  ASSERT_TRUE(ApplyCount(line, ShapePropPartNumber(), 0, 3));
  ASSERT_EQ(line.PartNumber(), 3);
  // Part 1 has an odd number, so it starts one step up at (25, 15) and rises to (40, 30).
  ExpectPoints(PartPoints(line, 1), {{10 + s, s}, {10 + 2 * s, 2 * s}});
  // Part 2 is even: it starts level with the corner at (55, 0) and falls to (70, -15).
  ExpectPoints(PartPoints(line, 2), {{10 + 3 * s, 0}, {10 + 4 * s, -s}});
  // Resizing and filling two parts counts as one step because a single bracket encloses both.
  EXPECT_EQ(TUndoManager::UndoCount(&journal.Manager), 1);
  TUndoManager::Undo(&journal.Manager);
  EXPECT_EQ(line.PartNumber(), 1);

  TShapePolygon polygon(&journal);
  polygon.SetAllPoints(TPts{{0, 0}, {10, 0}, {10, 10}});
  ASSERT_TRUE(ApplyCount(polygon, ShapePropPartNumber(), 0, 3));
  // The corner is again (10, 0). Squares do not alternate their slope, only their height: part 1
  // starts at Y = 15 and part 2 at Y = 0.
  ExpectPoints(PartPoints(polygon, 1), {{10 + s, s}, {10 + 2 * s, s}, {10 + 2 * s, 2 * s}, {10 + s, 2 * s}});
  ExpectPoints(PartPoints(polygon, 2), {{10 + 3 * s, 0}, {10 + 4 * s, 0}, {10 + 4 * s, s}, {10 + 3 * s, s}});
}

TEST(ShapeGeometryRows, NewPointsFromAPartCountRow) {
  const double s = 15;
  TJournal journal;
  TShapePolyline line(&journal);
  line.SetAllPoints(TPts{{0, 0}, {10, 0}});
  // The corner is (10, 0) and two points exist, so point 2 goes to (25, 0) and point 3, being odd,
  // to (40, 15).
  ASSERT_TRUE(ApplyCount(line, ShapePropPartPointNumber(), 0, 4));
  ExpectPoints(PartPoints(line, 0), {{0, 0}, {10, 0}, {10 + s, 0}, {10 + 2 * s, s}});

  // A polygon spreads them over its closing side, from the last point to the first.
  TShapePolygon polygon(&journal);
  polygon.SetAllPoints(TPts{{0, 0}, {8, 0}, {8, 8}, {0, 8}});
  // Three points are added between (0, 8) and (0, 0), which cuts the closing side into four equal
  // pieces of 2.
  ASSERT_TRUE(ApplyCount(polygon, ShapePropPartPointNumber(), 0, 7));
  ExpectPoints(PartPoints(polygon, 0), {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 6}, {0, 4}, {0, 2}});

  // Shrinking drops the tail.
  ASSERT_TRUE(ApplyCount(polygon, ShapePropPartPointNumber(), 0, 3));
  // Three is also the smallest count a polygon part accepts.
  ExpectPoints(PartPoints(polygon, 0), {{0, 0}, {8, 0}, {8, 8}});
}

TEST(ShapeGeometryRows, RibRowsReadAndSetTheNextVertex) {
  auto line = TShapePolyline::CreateNew(TPts{{0, 0}, {3, -4}, {3, 6}});
  TRootProperties list;
  ShapeMultipartGetPropertyList(*line, nullptr, list,
                                PolyLineProp(ppXY) | PolyLineProp(ppDxDy) | PolyLineProp(ppAngle));
  // For point and rib rows Id2 is the plain vertex index; with a single part it equals the vertex
  // number.
  auto find = [&](int32_t Id, int32_t Id2) { return list.Find(Id, Id2, 0, 0, nullptr, false, true); };
  auto* delta = dynamic_cast<TPropertyPoint*>(find(ShapePropRibDelta(), 0));
  ASSERT_TRUE(delta);
  EXPECT_EQ(delta->Point().X, 3);
  EXPECT_EQ(delta->Point().Y, -4);
  auto* length = dynamic_cast<TPropertyDouble*>(find(ShapePropRibLength(), 0));
  ASSERT_TRUE(length);
  EXPECT_DOUBLE_EQ(length->Value(), 5);
  auto* angle = dynamic_cast<TPropertyAngle*>(find(ShapePropRibAngle(), 1));
  ASSERT_TRUE(angle);
  // Rib 1 runs from (3, -4) to (3, 6), so dx is 0 and dy is 10.
  EXPECT_NEAR(angle->Radians(), std::numbers::pi / 2, 1e-12);  // along +Y
  // The open line's last vertex has no rib.
  EXPECT_EQ(find(ShapePropRibLength(), 2), nullptr);
  // Ribs are labelled when anything beyond X, Y is shown.
  EXPECT_NE(find(ShapePropRib(), 0), nullptr);

  // The shown angle entered again changes nothing; 0 turns the rib to +X keeping its length.
  EXPECT_TRUE(ShapeMultipartSetProperty(*line, nullptr, *angle));
  ExpectPoints(PartPoints(*line, 0), {{0, 0}, {3, -4}, {3, 6}});
  angle->SetRadians(0);
  EXPECT_TRUE(ShapeMultipartSetProperty(*line, nullptr, *angle));
  // The rib of length 10 starts at (3, -4), so its end moves to (13, -4); the vertices before it
  // stay.
  ExpectPoints(PartPoints(*line, 0), {{0, 0}, {3, -4}, {13, -4}});

  // This row was built before the angle edit, yet applying it works on the shape's present
  // vertices: rib 0 still runs from (0, 0) to (3, -4) and doubles from 5 to 10.
  length->SetValue(10);
  EXPECT_TRUE(ShapeMultipartSetProperty(*line, nullptr, *length));
  ExpectPoints(PartPoints(*line, 0), {{0, 0}, {6, -8}, {13, -4}});

  // The deltas are added to the start (0, 0), so vertex 1 becomes (1, 1) whatever its earlier
  // place, and vertex 2 does not follow.
  delta->SetPoint(ViewPoint(1, 1));
  EXPECT_TRUE(ShapeMultipartSetProperty(*line, nullptr, *delta));
  ExpectPoints(PartPoints(*line, 0), {{0, 0}, {1, 1}, {13, -4}});

  // A polygon's last vertex has the closing rib.
  auto polygon = TShapePolygon::CreateNew(TPts{{0, 0}, {4, 0}, {4, 3}});
  TRootProperties plist;
  ShapeMultipartGetPropertyList(*polygon, nullptr, plist, PolyLineProp(ppAngle));
  // The closing rib belongs to vertex 2 and leads from (4, 3) back to (0, 0), hence length 5.
  auto* closing = dynamic_cast<TPropertyDouble*>(plist.Find(ShapePropRibLength(), 2, 0, 0, nullptr, false, true));
  ASSERT_TRUE(closing);
  EXPECT_DOUBLE_EQ(closing->Value(), 5);
  // Without ppXY only the first vertex of a part has its coordinates.
  EXPECT_NE(plist.Find(ShapePropPartPoint(), 0, 0, 0, nullptr, false, true), nullptr);
  EXPECT_EQ(plist.Find(ShapePropPartPoint(), 1, 0, 0, nullptr, false, true), nullptr);

  TRootProperties empty;
  ShapeMultipartGetPropertyList(*polygon, nullptr, empty, 0);
  EXPECT_EQ(empty.Count(), 0);
}

TEST(ShapeGeometryRows, PartsOfAMultipartGetLabelsAndValueRows) {
  // Two parts, of 2 and 3 points, are the least that brings up part labels; the MZ class adds
  // height and measure rows.
  auto shape = TShapePolylineMZ::CreateEmpty(TIntegerDynArray{2, 3});
  TRootProperties list;
  ShapeMultipartGetPropertyList(*shape, nullptr, list, PolyLineProp(ppXY));
  TProperty* part1 = list.Find(ShapePropPart(), 1, 0, 0, nullptr, false, true);
  ASSERT_TRUE(part1);
  EXPECT_EQ(part1->Name(), QStringLiteral("Контур 2"));
  EXPECT_EQ(part1->AdjustPoint(), 5);  // 2 · 2 + 1 handles of part 0
  // Z and M rows are found by part and vertex, here part 1 and vertex 2, not by a plain index.
  auto* z = dynamic_cast<TPropertyDouble*>(part1->SubProperties()->Find(ShapePropPartPointZ(), 1, 2, 0));
  auto* m = dynamic_cast<TPropertyDouble*>(part1->SubProperties()->Find(ShapePropPartPointM(), 1, 2, 0));
  ASSERT_TRUE(z && m);
  z->SetValue(7);
  m->SetValue(9);
  shape->SetProperty(nullptr, z);
  shape->SetProperty(nullptr, m);
  EXPECT_EQ(shape->GetPointZ(1, 2), 7);
  EXPECT_EQ(shape->GetPointM(1, 2), 9);

  // A plain polyline has no heights: the row is not applied.
  auto flat = TShapePolyline::CreateNew(TPts{{0, 0}, {1, 1}});
  // The row comes from the other shape and names part 1, which this line does not have; it is
  // declined for lack of heights before those indices are used.
  EXPECT_FALSE(ShapeMultipartSetProperty(*flat, nullptr, *z));
}

TEST(ShapeGeometryRows, MultipointRowsGrowInAZigzagAndEditPoints) {
  const double s = 15;
  TJournal journal;
  TShapeMultipointMZ cloud(&journal);
  cloud.SetAllPoints(TPts{{0, 0}, {10, 4}});  // C = (10, 0)
  TUndoManager::Clear(&journal.Manager);
  ASSERT_TRUE(ApplyCount(cloud, ShapePropPointNumber(), 0, 4));
  // Points 2 and 3 follow the corner at one and two steps; the odd one is raised by 15.
  ExpectPoints(cloud.Points(), {{0, 0}, {10, 4}, {10 + s, 0}, {10 + 2 * s, s}});
  EXPECT_EQ(TUndoManager::UndoCount(&journal.Manager), 1);

  TRootProperties list;
  cloud.GetProperties(nullptr, &list, 0);
  auto* p = dynamic_cast<TPropertyPoint*>(list.Find(ShapePropPoint(), 1, 0, 0, nullptr, false, true));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->AdjustPoint(), 1);
  p->SetAllowNone(true);
  p->SetPoint(ViewPoint(20, 0));
  p->SetNone2(true);  // Y left empty keeps the old value
  // The undefined Y is filled in from the point's present position, so (10, 4) becomes (20, 4).
  EXPECT_TRUE(cloud.SetProperty(nullptr, p));
  EXPECT_EQ(cloud.GetPoint(1).X, 20);
  EXPECT_EQ(cloud.GetPoint(1).Y, 4);
  // The list was built after the growth, so the added point with index 3 has its height and
  // measure rows too.
  EXPECT_NE(list.Find(ShapePropZ(), 3, 0, 0, nullptr, false, true), nullptr);
  EXPECT_NE(list.Find(ShapePropM(), 3, 0, 0, nullptr, false, true), nullptr);

  // An index from outside the list is refused.
  p->SetNone2(false);
  TRootProperties other;
  // Index 99 lies beyond the four points. The id is a known one, so the shape throws instead of
  // returning false.
  auto* stray = other.AddPoint(QStringLiteral("x"), ViewPoint(0, 0), 1, {ShapePropPoint(), 99});
  EXPECT_THROW(cloud.SetProperty(nullptr, stray), EShapeError);
}

TEST(ShapeGeometryRows, PointRowsByShapeKind) {
  auto point = std::make_unique<TShapePointMZ>(nullptr);
  point->SetPosition({1, 2});
  TRootProperties list;
  point->GetProperties(nullptr, &list, 0);
  TProperties* rows = list[0]->SubProperties();
  // The order is fixed as position, height, measure, and the rows are then taken by their place.
  ASSERT_EQ(rows->Count(), 3);
  EXPECT_EQ(rows->GetItem(0)->Id(), ShapePropPoint());
  EXPECT_EQ(rows->GetItem(1)->Id(), ShapePropZ());
  EXPECT_EQ(rows->GetItem(2)->Id(), ShapePropM());
  auto* z = dynamic_cast<TPropertyDouble*>(rows->GetItem(1));
  z->SetValue(12);
  EXPECT_TRUE(point->SetProperty(nullptr, z));
  EXPECT_EQ(point->GetZ(), 12);
  auto* xy = dynamic_cast<TPropertyPoint*>(rows->GetItem(0));
  xy->SetPoint(ViewPoint(5, 6));
  EXPECT_TRUE(point->SetProperty(nullptr, xy));
  EXPECT_EQ(point->Position().X, 5);
  EXPECT_EQ(point->Position().Y, 6);

  auto plain = std::make_unique<TShapePoint>(nullptr);
  TRootProperties plainList;
  plain->GetProperties(nullptr, &plainList, 0);
  EXPECT_EQ(plainList[0]->SubProperties()->Count(), 1);
  // The id matches a height row, but the shape has no heights, so the setter returns false rather
  // than throwing.
  EXPECT_FALSE(plain->SetProperty(nullptr, z));  // no height to set
}

// Stands in for a map view and records the points and point sequences it is asked to flash, so a
// test can tell a vertex flash from a part flash.
class TMapWindow : public TComObject, public IContainer {
 public:
  // The interface methods are forwarded to TComObject, so both base classes share one reference
  // count.
  HRESULT QueryInterface(const TGUID& iid, void** obj) override { return TComObject::QueryInterface(iid, obj); }
  uint32_t AddRef() override { return TComObject::AddRef(); }
  uint32_t Release() override { return TComObject::Release(); }
  void FlashModelPoint(const TModelPoint& P, void*) override { Points << P; }
  void FlashModelPoints(const QList<TModelPoint>& Ps, TFlashPointsMode, void*, const TFlashDrawProc&, bool,
                        int32_t) override {
    Sequences << Ps;
  }
  // With no transformator the axis names and the point spacing take their fallbacks.
  TCustomCoordinateTransformator* GetTransformator(int32_t) override { return nullptr; }
  QList<TModelPoint> Points;
  QList<QList<TModelPoint>> Sequences;
};

TEST(ShapeGeometryRows, FlashingRowsShowTheirVertexOrPart) {
  auto* window = new TMapWindow;
  // Holds a reference for the length of the test, since window itself is a bare pointer.
  ComPtr<IContainer> hold(window);
  auto line = TShapePolyline::CreateNew(TModelPointDynMatrix{{{0, 0}, {1, 0}}, {{5, 5}, {6, 5}, {7, 7}}});
  TRootProperties list;
  ShapeMultipartGetPropertyList(*line, window, list, PolyLineProp(ppXY));
  // Plain index 3 passes the two vertices of part 0 and lands on vertex 1 of part 1, which is (6,
  // 5).
  line->FlashProperty(window, list.Find(ShapePropPartPoint(), 3, 0, 0, nullptr, false, true));
  ASSERT_EQ(window->Points.size(), 1);
  EXPECT_EQ(window->Points[0].X, 6);
  // The point count row of part 1 stands for the whole part, so its three vertices arrive as one
  // sequence and not as single points.
  line->FlashProperty(window, list.Find(ShapePropPartPointNumber(), 1, 0, 0, nullptr, false, true));
  ASSERT_EQ(window->Sequences.size(), 1);
  EXPECT_EQ(window->Sequences[0].size(), 3);
  line->FlashProperty(window, list.Find(ShapePropPartNumber(), 0, 0, 0, nullptr, false, true));
  // Still one point and one sequence from the two calls before.
  EXPECT_EQ(window->Points.size() + window->Sequences.size(), 2);  // the count of parts flashes nothing

  TShapeMultipoint cloud(nullptr);
  cloud.SetAllPoints(TPts{{1, 1}, {2, 3}});
  TRootProperties points;
  cloud.GetProperties(window, &points, 0);
  // A multipoint's handle number is its point index, so row 1 flashes (2, 3).
  cloud.FlashProperty(window, points.Find(ShapePropPoint(), 1, 0, 0, nullptr, false, true));
  ASSERT_EQ(window->Points.size(), 2);
  EXPECT_EQ(window->Points[1].Y, 3);
}

}  // namespace geometryrowstest
}  // namespace tavex
