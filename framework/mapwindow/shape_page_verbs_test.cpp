// The shape property pages' verbs that track on the map, run in a real map
// window: a new contour drawn, a vertex pointed at.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

#include "controls/properties/actions.h"
#include "controls/properties/properties.h"
#include "framework/compositions/compositions_test_support.h"
#include "framework/mapwindow/container.h"
#include "framework/mapwindow/layered_container.h"
#include "framework/mapwindow/container_test_support.h"
#include "framework/coordinates/affines.h"
#include "framework/shapes/shape_multipart_pages.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/undo/undo_manager.h"

namespace tavex {
namespace shape_page_verbs_test {

// A journal for a figure, as a layer gives one.
class TJournal : public IFigureEvents {
 public:
  // The out pointer is cleared before the refusal, so a caller that overlooks the result finds
  // null and not a leftover value.
  HRESULT QueryInterface(const TGUID&, void** Obj) override {
    *Obj = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are constant because the journal is a plain member of the fixture: its lifetime is
  // the fixture's, and a figure letting go of it must not delete it.
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  // Hands out the address of the member, so the steps a verb records through the figure are the
  // ones UndoSteps counts and the tests undo.
  TUndoManager* GetUndoManager() override { return &Manager; }
  void FigureChanged(TFigure*, TFigureChanges) override {}
  TUndoManager Manager;
};

using container_test::TUserScript;

// For a point row, Id2 is the part and Id3 the vertex, both from 0: (0, 2) is the row of the
// vertex that GetPoint(0, 2) reads. The contours row needs neither.
TProperty* Row(const TProperties& List, int32_t Id, int32_t Id2 = 0, int32_t Id3 = 0) {
  return List.Find(Id, Id2, Id3, 0, nullptr, false, true);
}

// The menu verb of a row by its caption; -1 when the row offers none.
int32_t VerbIndex(TProperty* Row, const QString& Caption) {
  // A missing row, a row without actions and a menu without the caption all give the same -1, so
  // callers may pass the result of Row unchecked.
  if (!Row || Row->ActionCount() == 0) return -1;
  // Only the first action of a row is looked at; one that is not a menu counts as no verb.
  auto* menu = dynamic_cast<TPropertyMenu*>(Row->GetAction(0));
  if (!menu) return -1;
  for (int32_t i = 0; i < menu->VerbCount(); ++i)
    if (menu->GetVerb(i)->Caption() == Caption) return i;
  return -1;
}

// Runs a verb to its end. A tracking verb returns only after the user's input is over, so the
// script that plays the user must be filled and started before this call.
void RunVerb(TProperty* Row, const QString& Caption) {
  const int32_t index = VerbIndex(Row, Caption);
  // A failed assertion leaves this helper only, not the calling test, which goes on to its own
  // checks.
  ASSERT_GE(index, 0) << Caption.toStdString();
  dynamic_cast<TPropertyMenu*>(Row->GetAction(0))->ExecuteVerb(index);
}

const QString kNewContour = QStringLiteral("Создать новый контур");
const QString kPointOnDrawing = QStringLiteral("Указать на чертеже");

// A window of 200 × 200 pixels whose device pixel (x, y) is the flat (and
// model) point (x, 200 − y), and a square polygon (20, 20)–(60, 60) kept in
// a journal. The window has a tracking handler of its own.
class ShapePageVerbs : public ::testing::Test {
 public:
  void SetUp() override {
    // The limit is static and so shared by all windows; it keeps a script that never ends its
    // input from hanging the run, and TearDown puts it back to 0.
    TCustomContainer::TrackingTimeLimit() = 5000;
    Window = std::make_unique<TCustomContainer>();
    Window->resize(200, 200);
    Window->show();
    Window->SetViewOrigin(TFlatPoint{0, 200});
    Window->SetViewScale(1);
    // The handler only counts its calls. That shows whether it keeps running beside a verb's
    // tracking and whether it is in place again afterwards.
    Window->OnTracking = [this](TCustomContainer*, const TFlatPoint&, TFlatPoint&) { ++OwnHandlerCalls; };
    Polygon = std::make_unique<TShapePolygon>(&Journal);
    Polygon->SetAllPoints(TModelPointDynArray{{20, 20}, {60, 20}, {60, 60}, {20, 60}});
    // Cleared after the points are set, so UndoSteps counts nothing but what a verb records.
    TUndoManager::Clear(&Journal.Manager);
    // The pages are built for this window, which is how their verbs know where to track.
    Polygon->GetProperties(static_cast<IContainer*>(Window.get()), &Pages, 0);
  }
  void TearDown() override {
    TCustomContainer::TrackingTimeLimit() = 0;
    QWidget other;
    QTest::mouseRelease(&other, Qt::LeftButton);
  }

  // Turns y over to get from a flat point to a pixel: (100, 80) becomes (100, 120). The casts cut
  // off fractions, so the tests keep to whole coordinates.
  static QPoint Dev(double X, double Y) { return QPoint(int(X), int(200 - Y)); }
  void Click(double X, double Y) { QTest::mouseClick(Window.get(), Qt::LeftButton, {}, Dev(X, Y)); }
  // The event goes straight to the window and is handled before the call returns, so a script step
  // can move and then read the live preview at once. No button is held: the verbs follow a free
  // cursor between clicks.
  void Move(double X, double Y) {
    const QPoint p = Dev(X, Y);
    QMouseEvent move(QEvent::MouseMove, p, Window->mapToGlobal(p), Qt::NoButton, Qt::NoButton, {});
    qApp->notify(Window.get(), &move);
  }
  void Key(Qt::Key K) { QTest::keyClick(Window.get(), K); }

  // The window's own handler is back: it runs alone, once a call.
  void ExpectOwnHandlerBack() {
    // Calling an empty std::function would throw, so its absence ends the check here.
    ASSERT_TRUE(Window->OnTracking);
    const int before = OwnHandlerCalls;
    const int32_t parts = Polygon->PartNumber();
    const TModelPoint vertex = Polygon->GetPoint(0, 2);
    // The position (5, 5) differs from vertex 2 of the square. A pointing handler left behind
    // would therefore move that vertex, and the comparisons below would show it.
    TFlatPoint pos{5, 5};
    Window->OnTracking(Window.get(), TFlatPoint{0, 0}, pos);
    EXPECT_EQ(OwnHandlerCalls, before + 1);
    EXPECT_EQ(Polygon->PartNumber(), parts);
    EXPECT_EQ(Polygon->GetPoint(0, 2).X, vertex.X);
    EXPECT_EQ(Polygon->GetPoint(0, 2).Y, vertex.Y);
  }
  int32_t UndoSteps() { return TUndoManager::UndoCount(&Journal.Manager); }

  // Declared before Polygon, which holds its address: members are destroyed in reverse order, so
  // the journal outlives the figure.
  TJournal Journal;
  std::unique_ptr<TCustomContainer> Window;
  std::unique_ptr<TShapePolygon> Polygon;
  TRootProperties Pages;
  int OwnHandlerCalls = 0;
  // Window is tested first because the script is constructed with the fixture, before SetUp has
  // made the window.
  TUserScript Script{[this] { return Window && Window->Tracking(); }};
};

TEST_F(ShapePageVerbs, TrackingVerbsAreOfferedByAWindowThatTracks) {
  TProperty* parts = Row(Pages, ShapePagesParts());
  // The only contour's verbs share the "Контуры" row's menu.
  EXPECT_EQ(VerbIndex(parts, kNewContour), 0);
  // The position itself is left open; above 0 means the verb exists and stands after the new
  // contour verb.
  EXPECT_GT(VerbIndex(parts, QStringLiteral("Подсветить контур")), 0);
  EXPECT_GT(VerbIndex(parts, QStringLiteral("Удалить контур")), 0);
  TProperty* vertex = Row(Pages, ShapePagesPoint(), 0, 2);
  EXPECT_EQ(VerbIndex(vertex, QStringLiteral("Подсветить точку")), 0);
  EXPECT_EQ(VerbIndex(vertex, kPointOnDrawing), 2);
  EXPECT_EQ(VerbIndex(vertex, QStringLiteral("Удалить узел")), 4);

  // Read-only pages offer neither.
  TRootProperties readOnly;
  auto* gui = dynamic_cast<TShapeMultipartGui*>(Polygon->Gui());
  ASSERT_TRUE(gui);
  AddShapeMultipartProperties(*gui, readOnly, true, 0, 0);
  EXPECT_EQ(VerbIndex(Row(readOnly, ShapePagesParts()), kNewContour), -1);
  EXPECT_EQ(VerbIndex(Row(readOnly, ShapePagesPoint(), 0, 2), kPointOnDrawing), -1);
}

TEST_F(ShapePageVerbs, CancelledNewContourLeavesNoTrace) {
  int32_t partsWhileDrawing = 0;
  // The steps are only queued here. They run while RunVerb waits for input, so the part count is
  // taken in the middle of the drawing.
  Script.Then([&] { Click(100, 100); }).Then([&] { Move(150, 100); }).Then([&] {
    partsWhileDrawing = Polygon->PartNumber();
  });
  Script.Then([&] { Key(Qt::Key_Escape); }).Start();
  RunVerb(Row(Pages, ShapePagesParts()), kNewContour);
  EXPECT_TRUE(Script.Done());
  // The new contour followed the cursor while drawn, and the window's own
  // handler still ran meanwhile.
  EXPECT_EQ(partsWhileDrawing, 2);
  EXPECT_GT(OwnHandlerCalls, 0);

  // The contour that was part 1 during the drawing is gone, the square keeps its four vertices,
  // and the journal holds not even an empty step.
  EXPECT_EQ(Polygon->PartNumber(), 1);
  EXPECT_EQ(Polygon->GetPartPointNumber(0), 4);
  EXPECT_EQ(UndoSteps(), 0);
  EXPECT_FALSE(Window->Tracking());
  ExpectOwnHandlerBack();
}

TEST_F(ShapePageVerbs, DrawnContourIsOnePartInOneUndoStep) {
  TModelPointDynArray preview;
  Script.Then([&] { Click(100, 100); }).Then([&] { Click(150, 100); }).Then([&] {
    Move(150, 150);
    // The preview is copied while it is live, since part 1 is the finished contour later. If the
    // part is not there, the array stays empty and the size check below fails instead of a read
    // past the parts.
    if (Polygon->PartNumber() == 2) Polygon->GetPartPoints(1, preview);
  });
  // The third click falls where the cursor already was, and Return ends the drawing. The result
  // must have three points: the cursor's point is not added once more.
  Script.Then([&] { Click(150, 150); }).Then([&] { Key(Qt::Key_Return); }).Start();
  RunVerb(Row(Pages, ShapePagesParts()), kNewContour);
  EXPECT_TRUE(Script.Done());
  // The preview: the two points fixed, then the cursor.
  ASSERT_EQ(preview.size(), 3u);
  EXPECT_EQ(preview[2].X, 150);
  EXPECT_EQ(preview[2].Y, 150);

  ASSERT_EQ(Polygon->PartNumber(), 2);
  TModelPointDynArray part;
  Polygon->GetPartPoints(1, part);
  ASSERT_EQ(part.size(), 3u);
  const TModelPoint expected[] = {{100, 100}, {150, 100}, {150, 150}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(part[i].X, expected[i].X, 1e-9) << i;
    EXPECT_NEAR(part[i].Y, expected[i].Y, 1e-9) << i;
  }
  EXPECT_EQ(Polygon->GetPartPointNumber(0), 4);
  EXPECT_EQ(UndoSteps(), 1);
  ExpectOwnHandlerBack();
  // Three clicks made the contour, yet one undo takes it away whole.
  TUndoManager::Undo(&Journal.Manager);
  EXPECT_EQ(Polygon->PartNumber(), 1);
}

TEST_F(ShapePageVerbs, PointingAtTheDrawingMovesTheVertexInOneUndoStep) {
  TModelPoint whileMoving{0, 0};
  // Read at once: the window's own cursor placement may move it again later.
  Script.Then([&] {
    Move(100, 80);
    whileMoving = Polygon->GetPoint(0, 2);
  });
  // One click ends the pointing; unlike a contour, it needs no Return.
  Script.Then([&] { Click(100, 80); }).Start();
  RunVerb(Row(Pages, ShapePagesPoint(), 0, 2), kPointOnDrawing);
  EXPECT_TRUE(Script.Done());
  // The vertex followed the cursor.
  EXPECT_EQ(whileMoving.X, 100);
  EXPECT_EQ(whileMoving.Y, 80);

  EXPECT_EQ(Polygon->GetPoint(0, 2).X, 100);
  EXPECT_EQ(Polygon->GetPoint(0, 2).Y, 80);
  EXPECT_EQ(UndoSteps(), 1);
  ExpectOwnHandlerBack();
  TUndoManager::Undo(&Journal.Manager);
  // Back to the third corner of the square, where the vertex was before the cursor began to drag
  // it.
  EXPECT_EQ(Polygon->GetPoint(0, 2).X, 60);
  EXPECT_EQ(Polygon->GetPoint(0, 2).Y, 60);
}

TEST_F(ShapePageVerbs, CancelledPointingLeavesTheVertex) {
  Script.Then([&] { Move(100, 80); }).Then([&] { Key(Qt::Key_Escape); }).Start();
  RunVerb(Row(Pages, ShapePagesPoint(), 0, 2), kPointOnDrawing);
  EXPECT_TRUE(Script.Done());
  EXPECT_EQ(Polygon->GetPoint(0, 2).X, 60);
  EXPECT_EQ(Polygon->GetPoint(0, 2).Y, 60);
  EXPECT_EQ(UndoSteps(), 0);
  ExpectOwnHandlerBack();
}

// A figure without a journal has no rollback: its live preview still goes.
TEST_F(ShapePageVerbs, WithoutAJournalTheLivePreviewIsTakenBack) {
  // Vertex 1 of this polyline is (60, 20), the place it must return to after the second cancelled
  // verb.
  auto loose = TShapePolyline::CreateNew(TModelPointDynArray{{20, 20}, {60, 20}, {60, 60}});
  TRootProperties pages;
  loose->GetProperties(static_cast<IContainer*>(Window.get()), &pages, 0);
  Script.Then([&] { Click(100, 100); }).Then([&] { Move(150, 100); }).Then([&] { Key(Qt::Key_Escape); }).Start();
  RunVerb(Row(pages, ShapePagesParts()), kNewContour);
  EXPECT_EQ(loose->PartNumber(), 1);

  // The same script object is filled and started anew for the second verb.
  Script.Then([&] { Move(100, 80); }).Then([&] { Key(Qt::Key_Escape); }).Start();
  RunVerb(Row(pages, ShapePagesPoint(), 0, 1), kPointOnDrawing);
  EXPECT_EQ(loose->GetPoint(0, 1).X, 60);
  EXPECT_EQ(loose->GetPoint(0, 1).Y, 20);
  ExpectOwnHandlerBack();
}

// In a layered window the contour is drawn in the current layer's
// coordinates: the layer shifted 100 to the right takes x − 100.
TEST(ShapePageVerbsLayered, ContourIsInTheCurrentLayersCoordinates) {
  // This test has no fixture, so it sets the shared limit itself.
  TCustomContainer::TrackingTimeLimit() = 5000;
  tavex::testing::TSampleComposition sample = tavex::testing::MakeSampleComposition();
  sample.A->AffineTransformation()->SetOffsetX(100);
  auto window = std::make_unique<TLayeredContainer>();
  window->resize(200, 200);
  window->show();
  window->SetComposition(sample.Composition.get());
  window->SetViewOrigin(TFlatPoint{0, 200});
  window->SetViewScale(1);
  // The drawn points are converted for this layer, so it must be current before the verb runs.
  window->SetCurrentLayer(sample.A);
  auto line = TShapePolyline::CreateNew(TModelPointDynArray{{0, 0}, {10, 0}});
  TRootProperties pages;
  line->GetProperties(static_cast<IContainer*>(window.get()), &pages, 0);

  TUserScript script([&] { return window->Tracking(); });
  auto click = [&](int X, int Y) { QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(X, 200 - Y)); };
  script.Then([&] { click(120, 50); }).Then([&] { click(150, 50); });
  script.Then([&] { QTest::keyClick(window.get(), Qt::Key_Return); }).Start();
  RunVerb(Row(pages, ShapePagesParts()), kNewContour);
  // Put back before the assertions: a fatal one returns from the test and would leave the limit
  // set for the tests that follow.
  TCustomContainer::TrackingTimeLimit() = 0;
  ASSERT_EQ(line->PartNumber(), 2);
  TModelPointDynArray part;
  line->GetPartPoints(1, part);
  ASSERT_GE(part.size(), 2u);
  // The first click, at flat (120, 50), is 120 − 100 = 20 in the layer; the last one gives 150 −
  // 100 = 50. The height is not shifted.
  EXPECT_NEAR(part.front().X, 20, 1e-9);
  EXPECT_NEAR(part.front().Y, 50, 1e-9);
  EXPECT_NEAR(part.back().X, 50, 1e-9);
  window->SetComposition(nullptr);
}

}  // namespace shape_page_verbs_test
}  // namespace tavex
