/*
 * Checks the property pages of polylines and polygons from outside: a shape fills a root list, a
 * row is found by id, its value is changed and handed back to the shape or a verb of its menu is
 * executed, and the shape is read again. Tests that count undo steps attach a journal to the
 * polygon and clear it once the starting points are set. Without a container the pages offer no
 * flashing verbs, so the last test supplies a window that records what it is asked to flash.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "controls/properties/actions.h"
#include "controls/properties/container.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/point_kinds.h"
#include "framework/shapes/shape_geometry_rows.h"
#include "framework/shapes/shape_multipart_pages.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/undo/undo_manager.h"
#include "platform/automation/unknown.h"

namespace tavex {
namespace multipartpagestest {

using TPts = TModelPointDynArray;

// Lends the polygon an undo manager the tests can query. The reference counts are constant, so
// releasing never deletes the journal: it lives on the stack and is declared before the polygon,
// to be destroyed after it.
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

// Id2 is the part and Id3 the vertex, both from zero. The search goes below the single main row
// and gives null when nothing matches, which the tests use to show that a row is absent.
TProperty* Row(const TProperties& List, int32_t Id, int32_t Id2 = 0, int32_t Id3 = 0) {
  return List.Find(Id, Id2, Id3, 0, nullptr, false, true);
}

TEST(ShapeMultipartPages, PolygonOfOneContour) {
  auto polygon = TShapePolygon::CreateNew(TPts{{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  EXPECT_NE(dynamic_cast<TShapeMultipartGui*>(polygon->Gui()), nullptr);
  TRootProperties list;
  polygon->GetProperties(nullptr, &list, 0);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0]->Id(), ShapePagesGeometry());
  ASSERT_TRUE(Row(list, ShapePagesLength()));
  // Four sides of 4 make both the perimeter and the area 16; the caption text after the number is
  // not compared.
  EXPECT_TRUE(Row(list, ShapePagesLength())->Name().startsWith(QStringLiteral("Периметр = 16")))
      << Row(list, ShapePagesLength())->Name().toStdString();
  ASSERT_TRUE(Row(list, ShapePagesSquare()));
  EXPECT_TRUE(Row(list, ShapePagesSquare())->Name().startsWith(QStringLiteral("Площадь = 16")));

  // "Контуры" stands for the only contour and holds its rows.
  TProperty* parts = Row(list, ShapePagesParts());
  ASSERT_TRUE(parts);
  EXPECT_EQ(Row(list, ShapePagesPart()), nullptr);
  auto* count = dynamic_cast<TPropertyInteger*>(parts->SubProperties()->Find(ShapePagesPointNumber(), 0, 0, 0));
  ASSERT_TRUE(count);
  EXPECT_EQ(count->Value(), 4);
  EXPECT_EQ(count->MinValue, 3);
  EXPECT_EQ(count->MaxValue, 1000);
  auto* partCount = dynamic_cast<TPropertyInteger*>(Row(list, ShapePagesPartNumber()));
  ASSERT_TRUE(partCount);
  EXPECT_EQ(partCount->MaxValue, 1000);

  // Every vertex of a polygon has its segment; vertex 0 turns from the last one.
  for (int32_t k = 0; k < 4; ++k) {
    TProperty* v = Row(list, ShapePagesPoint(), 0, k);
    ASSERT_TRUE(v) << k;
    // Vertices take the even handle numbers, so vertex 3 of this contour sits at handle 6.
    EXPECT_EQ(v->AdjustPoint(), 2 * k);
    EXPECT_NE(Row(list, ShapePagesSegmentLength(), 0, k), nullptr) << k;
  }
  ASSERT_TRUE(Row(list, ShapePagesTurn(), 0, 0));
  // Captions number vertices from 1: index 0 is shown as 1 and its predecessor, index 3, as 4.
  EXPECT_EQ(Row(list, ShapePagesTurn(), 0, 0)->Name(), QStringLiteral("Поворот (угол 4-1-2), °"));
  // Segment 3 is the closing one, from (0, 4) back to (0, 0).
  auto* length = dynamic_cast<TPropertyDouble*>(Row(list, ShapePagesSegmentLength(), 0, 3));
  ASSERT_TRUE(length);
  EXPECT_DOUBLE_EQ(length->Value(), 4);
}

TEST(ShapeMultipartPages, OpenPolylineAndReadOnlyPages) {
  auto line = TShapePolyline::CreateNew(TModelPointDynMatrix{{{0, 0}, {10, 0}, {10, 10}}, {{20, 0}, {30, 0}}});
  auto* gui = dynamic_cast<TShapeMultipartGui*>(line->Gui());
  ASSERT_TRUE(gui);
  TRootProperties list;
  AddShapeMultipartProperties(*gui, list, true, 0, 0);
  // 10 + 10 in part 0 and 10 in part 1; the gap between the parts does not count.
  EXPECT_TRUE(Row(list, ShapePagesLength())->Name().startsWith(QStringLiteral("Общая длина = 30")));
  EXPECT_EQ(Row(list, ShapePagesSquare()), nullptr);
  ASSERT_TRUE(Row(list, ShapePagesPart(), 1));
  EXPECT_EQ(Row(list, ShapePagesPart(), 1)->Name(), QStringLiteral("Контур №2"));
  // Part 1 starts after the 2 · 3 + 1 handles of part 0.
  EXPECT_EQ(Row(list, ShapePagesPoint(), 1, 0)->AdjustPoint(), 7);
  // No segment leaves the last vertex of an open part, and its first vertex has no turn.
  EXPECT_EQ(Row(list, ShapePagesSegmentLength(), 0, 2), nullptr);
  EXPECT_EQ(Row(list, ShapePagesTurn(), 0, 0), nullptr);
  EXPECT_NE(Row(list, ShapePagesTurn(), 0, 1), nullptr);
  bool anyEnabled = false;
  list.ForEach([&](TProperty* P, void*) { anyEnabled |= P->State() != psDisabled; }, nullptr, true);
  EXPECT_FALSE(anyEnabled);
}

TEST(ShapeMultipartPages, CountRowsAddDefaultContoursWithinTheLimit) {
  TJournal journal;
  TShapePolygon polygon(&journal);
  polygon.SetAllPoints(TPts{{0, 0}, {4, 0}, {4, 4}});
  // Empties the journal after the points are set, so the undo counts below cover just the edits
  // made through rows.
  TUndoManager::Clear(&journal.Manager);
  TRootProperties list;
  polygon.GetProperties(nullptr, &list, 0);
  auto* parts = dynamic_cast<TPropertyInteger*>(Row(list, ShapePagesPartNumber()));
  ASSERT_TRUE(parts);

  // One above the limit, then the largest int32_t: both must be refused up front, leaving one
  // contour and no undo step behind.
  parts->SetValue(1001);
  EXPECT_THROW(polygon.SetProperty(nullptr, parts), EShapeError);
  parts->SetValue(2147483647);
  EXPECT_THROW(polygon.SetProperty(nullptr, parts), EShapeError);
  EXPECT_EQ(polygon.PartNumber(), 1);
  EXPECT_EQ(TUndoManager::UndoCount(&journal.Manager), 0);

  parts->SetValue(3);
  EXPECT_TRUE(polygon.SetProperty(nullptr, parts));
  ASSERT_EQ(polygon.PartNumber(), 3);
  // Each new contour lies beyond the bounds it found.
  for (int32_t p = 1; p < 3; ++p) {
    TModelPointDynArray pts;
    polygon.GetPartPoints(p, pts);
    EXPECT_GE(pts.size(), 3u);
    // The first contour spans 0 to 4 on both axes, so a point with either coordinate above 4 is
    // outside its bounds.
    for (const TModelPoint& pt : pts) EXPECT_GT(std::max(pt.X, pt.Y), 4) << p;
  }
  // One edit added two contours as a single undo step, so one Undo goes from 3 back to 1.
  EXPECT_EQ(TUndoManager::UndoCount(&journal.Manager), 1);
  TUndoManager::Undo(&journal.Manager);
  EXPECT_EQ(polygon.PartNumber(), 1);

  // The list is not rebuilt after the undo; this row still addresses part 0, which has its three
  // points again.
  auto* points = dynamic_cast<TPropertyInteger*>(Row(list, ShapePagesPointNumber(), 0));
  ASSERT_TRUE(points);
  points->SetValue(2);
  EXPECT_THROW(polygon.SetProperty(nullptr, points), EShapeError);
  points->SetValue(1000000);
  EXPECT_THROW(polygon.SetProperty(nullptr, points), EShapeError);
  EXPECT_EQ(polygon.PointNumber(), 3);
  points->SetValue(5);
  EXPECT_TRUE(polygon.SetProperty(nullptr, points));
  EXPECT_EQ(polygon.PointNumber(), 5);
}

TEST(ShapeMultipartPages, SegmentRowsSetTheSegment) {
  auto line = TShapePolyline::CreateNew(TPts{{0, 0}, {0, 5}, {5, 5}});
  TRootProperties list;
  line->GetProperties(nullptr, &list, 0);
  auto* dir = dynamic_cast<TPropertyAngle*>(Row(list, ShapePagesDirAngle(), 0, 0));
  ASSERT_TRUE(dir);
  EXPECT_NEAR(dir->Radians(), 0, 1e-12);  // along +Y: directional angle 0
  // The segment turns about its start and keeps its length of 5, so vertex 1 moves from (0, 5) to
  // (5, 0).
  dir->SetRadians(std::numbers::pi / 2);  // 90°: along +X
  EXPECT_TRUE(line->SetProperty(nullptr, dir));
  const TModelPoint p1 = line->GetPoint(0, 1);
  EXPECT_NEAR(p1.X, 5, 1e-9);
  EXPECT_NEAR(p1.Y, 0, 1e-9);

  auto* length = dynamic_cast<TPropertyDouble*>(Row(list, ShapePagesSegmentLength(), 0, 0));
  ASSERT_TRUE(length);
  length->SetValue(10);
  EXPECT_TRUE(line->SetProperty(nullptr, length));
  EXPECT_NEAR(line->GetSegmentLength(0, 0), 10, 1e-9);

  auto* vertex = dynamic_cast<TPropertyPoint*>(Row(list, ShapePagesPoint(), 0, 2));
  ASSERT_TRUE(vertex);
  vertex->SetPoint(ViewPoint(7, 8));
  EXPECT_TRUE(line->SetProperty(nullptr, vertex));
  EXPECT_EQ(line->GetPoint(0, 2).X, 7);
  EXPECT_EQ(line->GetPoint(0, 2).Y, 8);
}

// Null covers a missing row, a row without actions and a first action that is not a menu, so the
// result can be asserted without checking the row before.
TPropertyMenu* MenuOf(TProperty* Row) {
  return Row && Row->ActionCount() > 0 ? dynamic_cast<TPropertyMenu*>(Row->GetAction(0)) : nullptr;
}

TEST(ShapeMultipartPages, DeletionVerbsAreEnabledOnlyWhereTheShapeStaysValid) {
  TJournal journal;
  TShapePolygon polygon(&journal);
  // Part 0 is already at the minimum of three points and part 1 has one to spare, so the same verb
  // is disabled in one and enabled in the other.
  polygon.SetAllPoints(TModelPointDynMatrix{{{0, 0}, {4, 0}, {4, 4}}, {{10, 0}, {14, 0}, {14, 4}, {10, 4}}});
  TUndoManager::Clear(&journal.Manager);
  TRootProperties list;
  polygon.GetProperties(nullptr, &list, 0);

  TPropertyMenu* triangleVertex = MenuOf(Row(list, ShapePagesPoint(), 0, 1));
  ASSERT_TRUE(triangleVertex);
  // Deletion is the only verb and has index 0, because the rows were built with a null container.
  ASSERT_EQ(triangleVertex->VerbCount(), 1);
  EXPECT_EQ(triangleVertex->GetVerb(0)->Caption(), QStringLiteral("Удалить узел"));
  EXPECT_FALSE(triangleVertex->GetVerb(0)->Enabled());  // three points of a polygon

  TPropertyMenu* squareVertex = MenuOf(Row(list, ShapePagesPoint(), 1, 2));
  ASSERT_TRUE(squareVertex);
  EXPECT_TRUE(squareVertex->GetVerb(0)->Enabled());
  squareVertex->ExecuteVerb(0);
  EXPECT_EQ(polygon.GetPartPointNumber(1), 3);
  EXPECT_EQ(TUndoManager::UndoCount(&journal.Manager), 1);

  TPropertyMenu* part = MenuOf(Row(list, ShapePagesPart(), 0));
  ASSERT_TRUE(part);
  EXPECT_EQ(part->GetVerb(0)->Caption(), QStringLiteral("Удалить контур"));
  EXPECT_TRUE(part->GetVerb(0)->Enabled());
  part->ExecuteVerb(0);
  EXPECT_EQ(polygon.PartNumber(), 1);

  // One contour left: its deletion is offered disabled; read-only pages offer nothing.
  TRootProperties again;
  // Rebuilt because a lone contour has its menu on the ShapePagesParts row rather than on a row of
  // its own.
  polygon.GetProperties(nullptr, &again, 0);
  TPropertyMenu* only = MenuOf(Row(again, ShapePagesParts()));
  ASSERT_TRUE(only);
  EXPECT_FALSE(only->GetVerb(0)->Enabled());
  TRootProperties readOnly;
  AddShapeMultipartProperties(*dynamic_cast<TShapeMultipartGui*>(polygon.Gui()), readOnly, true, 0, 0);
  EXPECT_EQ(MenuOf(Row(readOnly, ShapePagesParts())), nullptr);
  EXPECT_EQ(MenuOf(Row(readOnly, ShapePagesPoint(), 0, 0)), nullptr);
}

// Takes the place of the map and records flash calls in order instead of drawing. It does not
// implement ITrackingContainer, so the menus lack the tracking verbs. The three reference methods
// forward to TComObject, which gives both bases one implementation and one count.
class TMapWindow : public TComObject, public IContainer {
 public:
  HRESULT QueryInterface(const TGUID& iid, void** obj) override { return TComObject::QueryInterface(iid, obj); }
  uint32_t AddRef() override { return TComObject::AddRef(); }
  uint32_t Release() override { return TComObject::Release(); }
  void FlashModelPoint(const TModelPoint& P, void*) override { Points << P; }
  void FlashModelPoints(const QList<TModelPoint>& Ps, TFlashPointsMode Mode, void*, const TFlashDrawProc&, bool,
                        int32_t) override {
    Sequences << Ps;
    Modes << Mode;
  }
  TCustomCoordinateTransformator* GetTransformator(int32_t) override { return nullptr; }
  QList<TModelPoint> Points;
  QList<QList<TModelPoint>> Sequences;
  QList<TFlashPointsMode> Modes;
};

TEST(ShapeMultipartPages, WithAMapWindowRowsFlashWhatTheyShow) {
  auto* window = new TMapWindow;
  // Keeps the window alive through the test, since the shape's gui only borrows its container.
  // Declared before the polygon and the list, it is released after them.
  ComPtr<IContainer> hold(window);
  auto polygon = TShapePolygon::CreateNew(TPts{{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  TRootProperties list;
  polygon->GetProperties(window, &list, 0);

  TPropertyMenu* vertex = MenuOf(Row(list, ShapePagesPoint(), 0, 2));
  ASSERT_TRUE(vertex);
  ASSERT_EQ(vertex->VerbCount(), 3);  // flash, separator, delete
  EXPECT_EQ(vertex->GetVerb(0)->Caption(), QStringLiteral("Подсветить точку"));
  EXPECT_EQ(vertex->GetVerb(2)->Caption(), QStringLiteral("Удалить узел"));
  vertex->ExecuteVerb(0);
  ASSERT_EQ(window->Points.size(), 1);
  EXPECT_EQ(window->Points[0].X, 4);
  EXPECT_EQ(window->Points[0].Y, 4);

  TPropertyMenu* part = MenuOf(Row(list, ShapePagesParts()));
  ASSERT_TRUE(part);
  EXPECT_EQ(part->GetVerb(0)->Caption(), QStringLiteral("Подсветить контур"));
  part->ExecuteVerb(0);
  ASSERT_EQ(window->Sequences.size(), 1);
  EXPECT_EQ(window->Sequences[0].size(), 4);
  EXPECT_EQ(window->Modes[0], fpmPolygon);

  TPropertyMenu* turn = MenuOf(Row(list, ShapePagesTurn(), 0, 0));
  ASSERT_TRUE(turn);
  EXPECT_TRUE(turn->Narrow());
  turn->ExecuteVerb(0);
  ASSERT_EQ(window->Sequences.size(), 2);
  // A turn is shown by the previous vertex, the vertex itself and the next one: for vertex 0 that
  // is (0, 4), (0, 0), (4, 0).
  EXPECT_EQ(window->Sequences[1].size(), 3);
  EXPECT_EQ(window->Sequences[1][0].Y, 4);  // from the last vertex (0, 4)
  EXPECT_NE(MenuOf(Row(list, ShapePagesDirection(), 0, 0)), nullptr);
}

}  // namespace multipartpagestest
}  // namespace tavex
