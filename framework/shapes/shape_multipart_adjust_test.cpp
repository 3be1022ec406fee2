/*
 * Checks the adjust handles of polylines and polygons: their numbering and cursor texts, dragging
 * and inserting, deleting by index or by selection, and the rubber band. Shapes that need undo are
 * tied to a TJournal, whose manager counts the steps; the others come from the creators and are
 * inspected directly. The band is checked by its pixels in a small image.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "framework/coordinates/transformator.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/undo/undo_manager.h"

namespace tavex {
namespace multipartadjusttest {

using TPts = TModelPointDynArray;

// An events receiver that lives on the stack: the reference counts are constants, so releasing it
// never destroys it. Its use here is to give the shape an undo manager.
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

// The vertices of one part as pairs, which the tests can compare and print.
std::vector<std::pair<double, double>> Xy(const TShapeMultipart& S, int32_t Part = 0) {
  std::vector<std::pair<double, double>> v;
  for (int32_t i = 0; i < S.GetPartPointNumber(Part); ++i) v.emplace_back(S.GetPoint(Part, i).X, S.GetPoint(Part, i).Y);
  return v;
}

TEST(MultipartAdjustPoints, ThreePointPolylineHandles) {
  auto line = TShapePolyline::CreateNew(TPts{{0, 0}, {10, 0}, {10, 10}});
  // Three vertices give 2 * 3 + 1 handles.
  ASSERT_EQ(line->GetAdjustPointCount(), 7);
  TCoordinateTransformator t;  // one model unit a pixel
  const TAdjustPoint first = line->GetAdjustPoint(0, &t);
  EXPECT_EQ(first.PointType, atContact);
  EXPECT_EQ(line->GetAdjustPoint(2, &t).PointType, atMain);
  const TAdjustPoint middle = line->GetAdjustPoint(1, &t);
  EXPECT_EQ(middle.PointType, atNew);
  EXPECT_FALSE(middle.Selectable);
  EXPECT_EQ(middle.Position.X, 5);
  // Beyond the ends: 11 pixels out along the end segments.
  EXPECT_EQ(line->GetAdjustPoint(5, &t).Position.Y, 21);
  // Index 6 is 2n, the handle before the first vertex: from (0,0) away from (10,0) by 11.
  EXPECT_EQ(line->GetAdjustPoint(6, &t).Position.X, -11);
  EXPECT_EQ(line->GetAdjustPointCursorText(2, false), QStringLiteral("Перемещение точки $ic2$i0"));
  EXPECT_EQ(line->GetAdjustPointCursorText(3, false),
            QStringLiteral("Добавление новой точки\r\nмежду точками $ic2$i0 и $ic3$i0"));
  EXPECT_EQ(line->GetAdjustPointCursorText(6, false), QStringLiteral("Добавление новой точки\r\nперед первой точкой"));
  // The last index is 6, so 7 is out of range and has no text.
  EXPECT_EQ(line->GetAdjustPointCursorText(7, false), QString());

  auto polygon = TShapePolygon::CreateNew(TModelPointDynMatrix{{{0, 0}, {4, 0}, {4, 4}}, {{1, 1}, {2, 1}, {2, 2}}});
  ASSERT_EQ(polygon->GetAdjustPointCount(), 14);
  // Index 6 is again 2n, but a closed part has nothing before its first vertex.
  EXPECT_EQ(polygon->GetAdjustPoint(6, &t).PointType, atHidden);
  EXPECT_EQ(polygon->GetAdjustPoint(5, &t).Position.X, 2);  // between the last and the first vertex
  // The first triangle owns indices 0 to 6, so 7 is vertex 0 of the second part; with more than
  // one part the text names the part too.
  EXPECT_EQ(polygon->GetAdjustPointCursorText(7, false),
            QStringLiteral("Перемещение точки $ic1$i0 в контуре $ic2$i0"));
}

TEST(MultipartAdjustPoints, DragInsertAndDeleteAreOneUndoStepEach) {
  // Declared before the line so that it outlives the shape that points to it.
  TJournal journal;
  TShapePolyline line(&journal);
  line.SetAllPoints(TPts{{0, 0}, {10, 0}, {10, 10}});
  // Filling the line is setup; clearing makes the counts below start from zero.
  TUndoManager::Clear(&journal.Manager);

  TModelPoint prev{10, 0}, cur{12, 3};
  // A null canvas and transformator skip the band, and the move is still stored.
  line.MoveAdjustPoint(2, prev, cur, mppMoved, nullptr, nullptr);
  EXPECT_EQ(Xy(line)[1], (std::pair<double, double>{12, 3}));
  EXPECT_EQ(TUndoManager::UndoCount(&journal.Manager), 1);

  TModelPoint inserted{5, -5};
  // Handle 1 lies after vertex 0, so the point becomes vertex 1 and the old one moves up to 2.
  line.MoveAdjustPoint(1, prev, inserted, mppSimple, nullptr, nullptr);
  ASSERT_EQ(line.PointNumber(), 4);
  EXPECT_EQ(Xy(line)[1], (std::pair<double, double>{5, -5}));
  EXPECT_EQ(TUndoManager::UndoCount(&journal.Manager), 2);
  TModelPoint before{-3, 0};
  // The line has four points by now, so the handle before the first vertex is 2 * 4 = 8.
  line.MoveAdjustPoint(8, prev, before, mppSimple, nullptr, nullptr);  // before the first vertex
  EXPECT_EQ(Xy(line)[0], (std::pair<double, double>{-3, 0}));
  EXPECT_EQ(TUndoManager::UndoCount(&journal.Manager), 3);

  // Vertex 0 and a new-point handle (ignored) in one step.
  const int32_t handles[] = {0, 1, -4};
  // Of the three indices only 0 names a vertex; 1 is a new-point handle and -4 is skipped, so five
  // points become four.
  EXPECT_TRUE(line.DeleteAdjustPoints(handles));
  EXPECT_EQ(line.PointNumber(), 4);
  EXPECT_EQ(TUndoManager::UndoCount(&journal.Manager), 4);
  const int32_t none[] = {1, 3};
  EXPECT_FALSE(line.DeleteAdjustPoints(none));

  // Four undos reach the starting points: move, two inserts and one delete, with nothing recorded
  // for the refused delete.
  for (int i = 0; i < 4; ++i) TUndoManager::Undo(&journal.Manager);
  EXPECT_EQ(Xy(line), (std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {10, 10}}));

  // The phases in between change nothing.
  line.MoveAdjustPoint(2, prev, cur, mppMoving, nullptr, nullptr);
  line.MoveAdjustPoint(2, prev, cur, mppCancel, nullptr, nullptr);
  EXPECT_EQ(Xy(line)[1], (std::pair<double, double>{10, 0}));
}

// The band is inverted pixels: drawn once it shows, drawn again it is gone.
TEST(MultipartAdjustPoints, RubberBandIsDrawnAndErased) {
  auto line = TShapePolyline::CreateNew(TPts{{0, -10}, {20, -10}, {20, -30}});
  TCoordinateTransformator t;  // model (x, -y) is device (x, y)
  QImage img(40, 40, QImage::Format_RGB32);
  img.fill(Qt::white);
  TModelPoint prev{20, -10}, cur{30, -20};
  {
    // Each painter is closed by its block before the image is read.
    QPainter p(&img);
    line->MoveAdjustPoint(2, prev, cur, mppStart, &p, &t);  // nothing drawn yet
  }
  EXPECT_EQ(img, [] {
    QImage w(40, 40, QImage::Format_RGB32);
    w.fill(Qt::white);
    return w;
  }());
  {
    QPainter p(&img);
    // The neighbours of vertex 1 are at device (0,10) and (20,30); the bands meet at (20,10) for
    // prev and at (30,20) for cur.
    line->MoveAdjustPoint(2, prev, cur, mppMoving, &p, &t);
  }
  EXPECT_NE(img.pixelColor(15, 15), QColor(Qt::white));  // from (0, 10) to (30, 20)
  EXPECT_NE(img.pixelColor(10, 10), QColor(Qt::white));  // the band at the old place
  // This pixel is on none of the four segments.
  EXPECT_EQ(img.pixelColor(5, 30), QColor(Qt::white));
  {
    QPainter p(&img);
    // The same two positions again: every pixel is inverted a second time and returns to white.
    line->MoveAdjustPoint(2, prev, cur, mppMoving, &p, &t);
  }
  EXPECT_EQ(img.pixelColor(15, 15), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(10, 10), QColor(Qt::white));
  // mppMoving only draws; the vertex keeps its place.
  EXPECT_EQ(line->GetPoint(0, 1).X, 20);
}

TEST(MultipartAdjustPoints, SelectedVertices) {
  auto polygon = TShapePolygon::CreateNew(TModelPointDynMatrix{{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {2, 1}, {2, 2}}});
  // Starts as true to show that the call itself writes false when nothing is selected.
  bool deleteFigure = true;
  EXPECT_FALSE(polygon->DeleteSelectedAdjustPoints(deleteFigure));
  EXPECT_FALSE(deleteFigure);
  polygon->SetAdjustPointSelected(2, true);   // vertex 1 of part 0
  polygon->SetAdjustPointSelected(3, true);   // a new-point handle: ignored
  // Part 0 has four vertices and owns 9 indices, so 11 is offset 2 of part 1.
  polygon->SetAdjustPointSelected(11, true);  // vertex 1 of part 1
  EXPECT_TRUE(polygon->GetAdjustPointSelected(2));
  EXPECT_FALSE(polygon->GetAdjustPointSelected(3));
  EXPECT_EQ(polygon->GetSelectedAdjustPointCount(), 2);
  // Part 0 goes from four vertices to three and stays; part 1 goes from three to two and is
  // dropped whole.
  EXPECT_TRUE(polygon->DeleteSelectedAdjustPoints(deleteFigure));
  EXPECT_FALSE(deleteFigure);
  ASSERT_EQ(polygon->PartNumber(), 1);  // the triangle kept too few points
  EXPECT_EQ(polygon->PointNumber(), 3);
}

}  // namespace multipartadjusttest
}  // namespace tavex
