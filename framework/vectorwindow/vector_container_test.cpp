/*
 * Drives a real vector editing window with simulated presses, moves and keys, through its own
 * methods and through its automation object, and checks figure bounds, undo captions, selection
 * and screen pixels. The fixtures build on one another: a composition with a layer of polygons and
 * a window that records its undo blocks, then the editing modes, then a layer painting known
 * colours, then helpers that read handles off the overlay. Drags, region selections and flashes
 * run their own event loop inside the tested call, so input or a grab has to be queued before that
 * call starts. Flash tests wait on the kit's manual clock, which makes their durations exact
 * counts.
 */
#include "framework/vectorwindow/vector_container.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPainter>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "controls/kit/test_support_kit_clock.h"
#include "controls/properties/properties.h"
#include "core/colours/colours.h"
#include "core/geometry/rects.h"
#include "framework/figures/adjust_points_draw.h"
#include "framework/compositions/composition_page.h"
#include "framework/mapwindow/container_test_support.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/vectors/figure_holders.h"
#include "framework/vectors/vector_composition.h"
#include "framework/vectors/vector_layer_gui.h"
#include "framework/vectorwindow/clipboard_layer_gui.h"
#include "framework/vectorwindow/paste_repeated_form.h"
#include "framework/vectorwindow/vector_container_twin.h"
#include "framework/vectorwindow/vector_modes.h"
#include "framework/figures/figure_automation.h"
#include "controls/edits/numeric_edits.h"
#include <QCheckBox>
#include "platform/system/exception.h"
#include "platform/ui/scripted_answers.h"
#include "testing/dispatch_calls.h"

namespace tavex {
namespace vector_container_test {

// A layer owning polygons: its figures move through their own transform,
// selection is the figures' flag, and freeing a figure tells the windows.
class TPolyLayer : public TVectorLayer {
 public:
  TPolyLayer(TCompositionPage* APage, TFolderLayer* AParent) : TVectorLayer(APage, AParent) {}
  // Owned keeps the polygons alive while All lists the same figures as plain pointers, in order of
  // creation. The two have to change together, as AddBox and FreeFigure do: an entry left in All
  // after its polygon went from Owned would point at freed memory.
  std::vector<std::unique_ptr<TShapePolygon>> Owned;
  TFigureArray All;

  // Makes a closed ring of five points, the last repeating the first, starting at the lower left
  // corner and going up: with 10, 10, 20, 30 the points are (10, 10), (10, 30), (20, 30), (20,
  // 10), (10, 10). Tests rely on this order, for point 1 as the upper left corner and for three
  // handles on the left side. The returned pointer holds until FreeFigure, however much the
  // vectors grow, since each polygon is its own heap object.
  TShapePolygon* AddBox(double X0, double Y0, double X1, double Y1) {
    auto P = std::make_unique<TShapePolygon>(nullptr);
    P->SetAllPoints(TModelPointDynArray{{X0, Y0}, {X0, Y1}, {X1, Y1}, {X1, Y0}, {X0, Y0}});
    All.push_back(P.get());
    Owned.push_back(std::move(P));
    return Owned.back().get();
  }
  // As a script or the undo journal would: the figure goes at once.
  void FreeFigure(TFigure* F) {
    // The windows are told first, while the figure still exists, so they can drop it from their
    // edited figures and popup state. Erasing it from Owned destroys it and therefore comes last.
    TellWindowsFigureFreeing(this, F);
    std::erase(All, F);
    std::erase_if(Owned, [F](const auto& P) { return P.get() == F; });
  }
  void DeleteFigure(TFigure* F, bool) override { FreeFigure(F); }
  std::vector<int> Phases;
  // The handles come straight from the figure here; TPaintedLayer replaces GetAdjustPoints with a
  // fixed set when a test reads pixels.
  int32_t GetAdjustPointCount(TFigure* F) override { return F->GetAdjustPointCount(); }
  TAdjustPoint GetAdjustPoint(TFigure* F, int32_t Number, TCoordinateTransformator* T) override {
    return F->GetAdjustPoint(Number, T);
  }
  void GetAdjustPoints(TFigure* F, std::vector<TAdjustPoint>& Points, TCoordinateTransformator* T) override {
    Points.clear();
    for (int32_t i = 0; i < F->GetAdjustPointCount(); ++i) Points.push_back(F->GetAdjustPoint(i, T));
  }
  // The point follows the cursor; a cancel puts it back.
  void MoveAdjustPoint(TFigure* F, int32_t Index, TModelPoint& Prev, TModelPoint& Cur, uint8_t Phase, QPainter*,
                       TCoordinateTransformator* T) override {
    // The phase is noted before the start is filtered out, so the first entry shows that the drag
    // was announced although nothing moved yet. Later phases, the cancel among them, reach the
    // figure as a simple move; a cancel therefore restores the point through the coordinates
    // passed with it.
    Phases.push_back(Phase);
    if (Phase != mppStart) F->MoveAdjustPoint(Index, Prev, Cur, mppSimple, nullptr, T);
  }
  TFigureListRef GetAllFigures() override { return TFigureListRef::View(&All); }
  int32_t FindFigure(TFigure* F, int32_t) override {
    // Returns the position in All, or -1 for a figure the layer does not hold. The second argument
    // is ignored and the whole list is searched.
    const auto It = std::find(All.begin(), All.end(), F);
    return It == All.end() ? -1 : int32_t(It - All.begin());
  }
  // The topmost figure within Delta that the filter lets through.
  TFigure* GetFigureAtPoint(TModelPoint& P, double Delta, const TFigureFilter& Filter, void* Data) override {
    // Walks from the newest figure to the oldest, so of two overlapping boxes the later one wins.
    // The filter is asked before the distance, and a rejected figure does not cover the one
    // beneath it. A distance equal to Delta still counts as a hit.
    for (auto It = All.rbegin(); It != All.rend(); ++It)
      if ((!Filter || Filter(*It, Data)) && DistanceToFigure(*It, P) <= Delta) return *It;
    return nullptr;
  }
  TShapeFigure* GetFigureShape(TFigure* F, std::unique_ptr<TShapeFigure>&) override {
    // The figure is its own shape, so the holder passed in for a temporary one stays untouched.
    // The cast is valid because AddBox puts nothing but TShapePolygon objects into the layer.
    return static_cast<TShapeFigure*>(F);
  }
  void GetFiguresAtRect(const TModelRect& R, TFigureArray& Figures) override {
    Figures.clear();
    for (TFigure* F : All)
      if (ModelRectsIntersect(F->GetBounds(), R, true)) Figures.push_back(F);
  }
  // The states SwitchItemState was asked for; a figure takes a state above 0.
  std::vector<int32_t> Switched;
  bool SwitchItemState(TFigure*, int32_t State) override {
    // The request is noted before it is answered, so a test can tell a layer that was asked and
    // declined from one that was not asked.
    Switched.push_back(State);
    return State > 0;
  }
  // When set, the next transform throws before it touches the figure. The placing test uses this
  // to make a paste fail at the moment its figures are to be moved.
  bool FailTransform = false;
  bool FigureReadOnlySupport() override { return true; }
  void TransformCoordinates(TFigure* F, ICoordinateConvertor* C) override {
    if (FailTransform) throw Exception(QStringLiteral("Сбой преобразования"));
    F->TransformCoordinates(C);
  }
  void SelectFigures(const TFigureArray& Figures, bool* Need) override {
    // The list replaces the selection: a figure outside it loses its flag, and an empty list
    // clears them all. Code that saves a selection, sets another and puts the first back depends
    // on this. Need may be null, which is how the flashing code calls it.
    for (TFigure* F : All) F->SetSelected(std::find(Figures.begin(), Figures.end(), F) != Figures.end());
    if (Need) *Need = false;
  }
  // The result follows the order of All, not the order in which figures were selected, so tests
  // can compare it with a written list.
  void GetSelectedFigures(TFigureArray& Figures) override {
    Figures.clear();
    for (TFigure* F : All)
      if (F->Selected()) Figures.push_back(F);
  }
};

// A placing companion: the aborted figure goes back to the layer, which
// frees it.
class TPlacingGui : public TVectorLayerGui {
  TAVEX_COMPOSITION_LAYER_GUI_CLASS()

 public:
  using TVectorLayerGui::TVectorLayerGui;
  // Static because the test registers the class and holds no companion object of its own to ask.
  // The test sets it to zero before use, since the value lives on between tests.
  static inline int Aborted = 0;
  // The layer has to be the edited one still when its companion is called, which the check inside
  // verifies. The cast holds because the test that registers this class places its figure in a
  // TPolyLayer.
  void AbortPlacing(IVectorEditWindow* Container, TFigure* Figure) override {
    ++Aborted;
    EXPECT_EQ(Container->EditedLayer(), Layer());
    static_cast<TPolyLayer*>(Layer())->FreeFigure(Figure);
  }
};
TAVEX_DEFINE_COMPOSITION_LAYER_GUI_CLASS(TPlacingGui, TVectorLayerGui)

// The undo blocks the window opens, by caption.
class TRecordingContainer : public TVectorContainer {
 public:
  // The two overrides do not call the base, so a block here is a caption and a depth count. Blocks
  // keeps a caption even when the operation fails afterwards, while Open returns to 0 only if each
  // opened block was closed, on exceptions too.
  QStringList Blocks;
  int Open = 0;
  void BeginUpdate(const QString& Caption, TCompositionLayer*) override {
    Blocks << Caption;
    ++Open;
  }
  void EndUpdate(TCompositionLayer*) override { --Open; }
  // A grid of 10 flat units, on when Snap is set.
  bool Snap = false;
  bool GetSnapToGrid() override { return Snap; }
  void SetSnapToGrid(bool Value) override { Snap = Value; }
  // Returns the snapped point and leaves P as it was. With the grid on, (17, 14) gives (20, 10); a
  // half step goes away from zero, so 85 gives 90 and -15 gives -20. Force snaps even when the
  // grid is off.
  TFlatPoint PointSnapToGrid(TFlatPoint& P, bool Force) override {
    if (!Snap && !Force) return P;
    return TFlatPoint{std::round(P.X / 10) * 10, std::round(P.Y / 10) * 10};
  }
  // The descendant that really removes the edited figures.
  void DeleteEditedFigures() override {
    // A copy is needed: freeing a figure makes the window remove it from its edited figures, which
    // would change the list under the loop.
    const TFigureArray List = EditedFigures();
    for (TFigure* F : List) static_cast<TPolyLayer*>(EditedLayer())->FreeFigure(F);
  }
};

TModelRect BoundsOf(TFigure* F) { return F->GetBounds(); }

// The tolerance of 1e-9 model units absorbs the rounding of turns and scalings, which go through
// floating point, and is far below any step the tests move by.
void ExpectRect(const TModelRect& R, double X0, double Y0, double X1, double Y1) {
  EXPECT_NEAR(R.Xmin, X0, 1e-9);
  EXPECT_NEAR(R.Ymin, Y0, 1e-9);
  EXPECT_NEAR(R.Xmax, X1, 1e-9);
  EXPECT_NEAR(R.Ymax, Y1, 1e-9);
}

// A window of 200 × 200 pixels whose device pixel (x, y) is the flat point
// (x, 200 − y) at scale 1; the layer's model is the flat plane.
class VectorContainer : public ::testing::Test {
 protected:
  // The composition and its layer exist before the window is attached to them. The origin of (0,
  // 200) puts the model's zero at the lower left corner, so a box at model y 10..20 is found at
  // device y 180..190. Making the layer active at the end is what lets the window edit it.
  void SetUp() override {
    StartRenderers();
    Composition = std::make_unique<TVectorComposition>();
    Layer = NewLayer<TPolyLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
    Window = std::make_unique<TRecordingContainer>();
    Window->resize(200, 200);
    Window->SetComposition(Composition.get());
    Window->show();
    Window->SetViewOrigin(TFlatPoint{0, 200});
    Window->SetViewScale(1);
    Composition->ActivePage()->SetActiveLayer(Layer);
  }
  void TearDown() override {
    // The script goes first because its steps reach into the window, and the window goes before
    // the composition it shows. A drag ended with Esc gets no release from the script, so one is
    // sent to a throwaway widget at the end to keep a held button from reaching the next test.
    Script.reset();
    Window.reset();
    Composition.reset();
    StopRenderers();
    QWidget Other;
    QTest::mouseRelease(&Other, Qt::LeftButton);
  }
  void Move(int X, int Y) {
    const QPoint P(X, Y);
    // The event carries the left button among the held ones and no button as its cause, which is
    // how a move during a drag looks. It is delivered at once, not queued.
    QMouseEvent E(QEvent::MouseMove, P, Window->mapToGlobal(P), Qt::NoButton, Qt::LeftButton, {});
    qApp->notify(Window.get(), &E);
  }
  // A press at From, then, one event-loop turn apart, the moves and the
  // release (or Esc), delivered while R runs the window's drag.
  template <typename Run>
  void Around(QPoint From, QPoint To, bool Escape, Run R) {
    // The press comes before the run so that the drag starts with the button down. The script has
    // to be started before R is called, because R does not return until the release or the Esc has
    // arrived. The middle point gives the drag a move before the one to its end: from (20, 180) to
    // (70, 180) it is (45, 180).
    QTest::mousePress(Window.get(), Qt::LeftButton, {}, From);
    const QPoint Mid = (From + To) / 2;
    Script = std::make_unique<container_test::TUserScript>();
    Script->Then([this, Mid] { Move(Mid.x(), Mid.y()); }).Then([this, To] { Move(To.x(), To.y()); });
    Script->Then([this, To, Escape] {
      if (Escape)
        QTest::keyClick(Window.get(), Qt::Key_Escape);
      else
        QTest::mouseRelease(Window.get(), Qt::LeftButton, {}, To);
    });
    Script->Start();
    R();
  }
  bool Drag(QPoint From, QPoint To, bool Escape = false) {
    // Result stays false unless the drag returns. With Escape set MoveEditedFigures throws EAbort
    // instead, which passes through Around to the caller.
    bool Result = false;
    Around(From, To, Escape, [&] { Result = Window->MoveEditedFigures(false, false); });
    return Result;
  }
  std::unique_ptr<TVectorComposition> Composition;
  TPolyLayer* Layer = nullptr;
  std::unique_ptr<TRecordingContainer> Window;
  std::unique_ptr<container_test::TUserScript> Script;
};

TEST_F(VectorContainer, SelectionCommandsAndPhases) {
  // On an empty layer SelectAll leaves the phase at epSelect. With two boxes it goes to epGroup,
  // EditedFigure is null because there is no single one, and the block extent is the union of
  // both: 10..20 and 30..50 across give 10..50.
  ASSERT_EQ(Window->EditedLayer(), Layer);
  Window->SelectAll();
  EXPECT_TRUE(Window->EditedFigures().empty());
  EXPECT_EQ(Window->EditPhase(), epSelect);

  TFigure* A = Layer->AddBox(10, 10, 20, 20);
  TFigure* B = Layer->AddBox(30, 30, 50, 40);
  int Changes = 0;
  // The notice is counted as at least one, not exactly one, so how often the window reports a
  // single change is left open.
  Window->OnSelectionChanged = [&](TVectorContainer*) { ++Changes; };
  Window->SelectAll();
  EXPECT_EQ(Window->EditedFigures(), (TFigureArray{A, B}));
  EXPECT_EQ(Window->EditedFigure(), nullptr);
  EXPECT_EQ(Window->EditPhase(), epGroup);
  EXPECT_TRUE(A->Selected() && B->Selected());
  ExpectRect(Window->LastBlockExtent(), 10, 10, 50, 40);
  EXPECT_GE(Changes, 1);

  Window->SetEditedFigures({A});
  Window->InvertSelected();
  EXPECT_EQ(Window->EditedFigures(), (TFigureArray{B}));
  EXPECT_EQ(Window->EditedFigure(), B);
  EXPECT_FALSE(A->Selected());

  Window->UnselectAll();
  EXPECT_TRUE(Window->EditedFigures().empty());
  EXPECT_EQ(Window->EditPhase(), epSelect);
  // The flag is set on the figure itself, behind the window's back. EditSelected has to take the
  // edited figures from the layer's selection, not from what the window last held.
  A->SetSelected(true);
  Window->EditSelected();
  EXPECT_EQ(Window->EditedFigures(), (TFigureArray{A}));
}

TEST_F(VectorContainer, WithoutAVectorLayerNothingIsEdited) {
  Layer->AddBox(0, 0, 1, 1);
  // With no active layer there is nothing to edit although the page has a figure. Both commands
  // have to return quietly, and the deletion must not open an undo block it would have nothing to
  // fill with.
  Composition->ActivePage()->SetActiveLayer(nullptr);
  EXPECT_EQ(Window->EditedLayer(), nullptr);
  Window->SelectAll();
  Window->DeleteSelection(false, false);
  EXPECT_TRUE(Window->EditedFigures().empty());
  EXPECT_TRUE(Window->Blocks.isEmpty());
}

TEST_F(VectorContainer, DeletionUndoCaptionsAndTheReadOnlyGuard) {
  TFigure* A = Layer->AddBox(10, 10, 20, 20);
  TFigure* B = Layer->AddBox(30, 30, 50, 40);
  TFigure* C = Layer->AddBox(60, 60, 70, 70);
  // Two figures give the plural caption, and the single read-only one further down gives the
  // singular. The figures are really removed by the recording window's override, which is why the
  // layer's list can be compared.
  Window->SetEditedFigures({A, B});
  Window->DeleteSelection(false, false);
  EXPECT_EQ(Window->Blocks, QStringList{QStringLiteral("Удаление фигур")});
  EXPECT_EQ(Layer->All, (TFigureArray{C}));
  EXPECT_TRUE(Window->EditedFigures().empty());
  EXPECT_EQ(Window->Open, 0);

  C->SetReadOnly(true);
  Window->SetEditedFigures({C});
  // The guard speaks after the block is opened: the singular caption is recorded although nothing
  // is deleted. What matters is that the block is closed again and that the figure stays both in
  // the layer and in the edited list.
  try {
    Window->DeleteSelection(false, false);
    FAIL() << "a read-only figure was deleted";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), QStringLiteral("Редактирование невозможно, т.к. фигура защищена от изменений"));
  }
  EXPECT_EQ(Window->Blocks.last(), QStringLiteral("Удаление фигуры"));
  EXPECT_EQ(Window->Open, 0) << "the undo block is closed also on the exception";
  EXPECT_EQ(Layer->All, (TFigureArray{C}));
  EXPECT_EQ(Window->EditedFigures(), (TFigureArray{C}));
}

// The layer frees an edited figure (script, undo, another window): the window
// forgets it before it goes; under AddressSanitizer a kept pointer shows as
// a use after free in the extent below.
TEST_F(VectorContainer, AFigureFreedByTheLayerLeavesTheWindow) {
  TFigure* A = Layer->AddBox(10, 10, 20, 20);
  TFigure* B = Layer->AddBox(30, 30, 50, 40);
  // A is held by the window in two ways, as an edited figure and as the popup's figure, and both
  // have to be dropped. The extent then walks the edited figures, and the half turn works on them
  // once more. A box turned by half about its own centre keeps its bounds, so B must still read
  // 30, 30, 50, 40.
  Window->SetEditedFigures({A, B});
  Window->SetCurrentPopupFigure(Layer, A);
  Layer->FreeFigure(A);
  EXPECT_EQ(Window->EditedFigures(), (TFigureArray{B}));
  EXPECT_EQ(Window->CurrentPopupFigure(), nullptr);
  ExpectRect(Window->GetSelectionExtent(), 30, 30, 50, 40);
  Window->RotateFigures(M_PI);
  ExpectRect(BoundsOf(B), 30, 30, 50, 40);
}

TEST_F(VectorContainer, DragMovesTheEditedFiguresInOneUndoBlock) {
  TFigure* A = Layer->AddBox(10, 10, 20, 20);
  Window->SetEditedFigures({A});
  Window->SetViewScale(2);
  Window->SetViewOrigin(TFlatPoint{0, 100});
  // The mark is cleared so that the check after the drag proves that the drag set it. At scale 2
  // with the origin at (0, 100), the model point (10, 10) is device (20, 180), where the drag
  // begins.
  Layer->SetModified(false);
  EXPECT_TRUE(Drag(QPoint(20, 180), QPoint(70, 180)));
  EXPECT_EQ(Window->Blocks, QStringList{QStringLiteral("Перемещение фигур")});
  // 50 pixels at scale 2 are 25 model units.
  ExpectRect(BoundsOf(A), 35, 10, 45, 20);
  EXPECT_TRUE(Layer->Modified());

  // Esc records nothing and moves nothing.
  EXPECT_THROW(Drag(QPoint(20, 180), QPoint(90, 120), true), EAbort);
  // Still one caption, that of the first drag: a cancelled drag must not leave an undo block that
  // undoes nothing. The later presses no longer lie on the moved box, which does not matter
  // because the drag is called directly on the edited figures.
  EXPECT_EQ(Window->Blocks.size(), 1);
  ExpectRect(BoundsOf(A), 35, 10, 45, 20);

  // Two pixels are a click, not a drag.
  EXPECT_FALSE(Drag(QPoint(20, 180), QPoint(21, 181)));
  EXPECT_EQ(Window->Blocks.size(), 1);
  ExpectRect(BoundsOf(A), 35, 10, 45, 20);
}

TEST_F(VectorContainer, FlipsTurnsAlignmentDistributionAndShifts) {
  TFigure* A = Layer->AddBox(10, 10, 20, 30);
  Window->SetEditedFigures({A});
  // The box is 10 wide and 20 high about (15, 20); a quarter turn swaps the sides, giving 5..25 by
  // 15..25. Turning right and left again must restore it, and a positive angle in RotateFigures
  // must match the right turn.
  Window->FlipFigures(ffmRotateRight);
  const TModelRect Right = BoundsOf(A);
  Window->FlipFigures(ffmRotateLeft);
  ExpectRect(BoundsOf(A), 10, 10, 20, 30);
  Window->RotateFigures(M_PI / 2);
  ExpectRect(BoundsOf(A), Right.Xmin, Right.Ymin, Right.Xmax, Right.Ymax);
  ExpectRect(Right, 5, 15, 25, 25);
  // A clockwise quarter turn sends the top vertex (10, 30) to the right.
  TModelPointDynArray P;
  // Bounds are the same for a turn to either side, so a vertex has to tell the direction. Point 1
  // lies at (-5, 10) from the centre; clockwise that becomes (10, 5), which is (25, 25).
  static_cast<TShapeMultipart*>(A)->GetAllPoints(P);
  EXPECT_NEAR(P[1].X, 25, 1e-9);
  EXPECT_NEAR(P[1].Y, 25, 1e-9);

  Window->FlipFigures(ffmFlipVertical);
  Window->FlipFigures(ffmFlipVertical);
  ExpectRect(BoundsOf(A), 5, 15, 25, 25);

  // Aligning left takes the smallest left edge of the edited figures, here 5 from A. B keeps its
  // width and its height on the page: 40..50 becomes 5..15 and y stays 0..5.
  TFigure* B = Layer->AddBox(40, 0, 50, 5);
  TFigure* C = Layer->AddBox(100, 50, 110, 60);
  Window->SetEditedFigures({A, B});
  Window->AlignFigures(famLeft);
  ExpectRect(BoundsOf(B), 5, 0, 15, 5);
  Window->SetEditedFigures({A});
  Window->AlignFigures(famLeft);  // one figure: nothing
  ExpectRect(BoundsOf(A), 5, 15, 25, 25);

  // Centre distribution of three moves only the middle one: by their
  // centres C (105), A (15), B (10), A goes halfway between C and B.
  Window->SetEditedFigures({A, B, C});
  // The outer centres are 10 and 105, so the middle one belongs at 57.5. A is 20 wide and ends at
  // 47.5..67.5, while its y does not change. The two outer figures fix the span and must not move.
  Window->DistributeFigures(fdmCenterHorizontal);
  ExpectRect(BoundsOf(B), 5, 0, 15, 5);
  ExpectRect(BoundsOf(C), 100, 50, 110, 60);
  ExpectRect(BoundsOf(A), 57.5 - 10, 15, 57.5 + 10, 25);
  Window->SetEditedFigures({A, B});
  Window->DistributeFigures(fdmCenterHorizontal);  // two: nothing
  ExpectRect(BoundsOf(A), 47.5, 15, 67.5, 25);

  // A shift is a tenth of the visible width: at twice the zoom, half as long.
  Window->SetEditedFigures({C});
  // At scale 1 the window shows 200 units, so a shift is 20 and C goes from 100 to 120. At scale 2
  // it shows 100 units, the shift back is 10, and C ends at 110, not at its starting place.
  Window->ShiftFigures(fsdRight);
  ExpectRect(BoundsOf(C), 120, 50, 130, 60);
  Window->SetViewScale(2);
  Window->ShiftFigures(fsdLeft);
  ExpectRect(BoundsOf(C), 110, 50, 120, 60);
}

TEST_F(VectorContainer, TheFrameGripsStretchTheEditedFigures) {
  // Model 50..150 is device 50..150 both ways in this window, so the numbers of the frame and of
  // the pointer agree. The drag takes the right grip 20 pixels outward: the right edge goes from
  // 150 to 170 while the left edge and the height stay.
  TFigure* A = Layer->AddBox(50, 50, 150, 150);
  Window->SetEditedFigures({A});
  Window->SetEditPhase(epGroup);
  ExpectRect(Window->LastBlockExtent(), 50, 50, 150, 150);
  // A press inside the frame is no grip: nothing.
  Around(QPoint(100, 100), QPoint(120, 100), false, [&] { Window->MoveBlockPoint(100, 100, false); });
  EXPECT_TRUE(Window->Blocks.isEmpty());
  // The right side grip 7 pixels outside, dragged 20 pixels right.
  Around(QPoint(157, 100), QPoint(177, 100), false, [&] { Window->MoveBlockPoint(157, 100, false); });
  EXPECT_EQ(Window->Blocks, QStringList{QStringLiteral("Растяжение фигуры")});
  ExpectRect(BoundsOf(A), 50, 50, 170, 150);
  EXPECT_TRUE(Layer->Modified());
}

TEST_F(VectorContainer, AnAdjustPointFollowsTheDragOrComesBackOnEsc) {
  TFigure* A = Layer->AddBox(50, 50, 150, 150);
  Window->SetEditedFigures({A});
  // The point (51, 51) is about 1.4 pixels from the corner and finds it, while (56, 50) is 6
  // pixels away and finds nothing. The index is only required to exist, since the ring's first and
  // closing points share this corner.
  const int32_t Corner = Window->FindHotAdjustPoint(Layer, A, TModelPoint{51, 51}, false);
  ASSERT_GE(Corner, 0);
  EXPECT_EQ(Window->FindHotAdjustPoint(Layer, A, TModelPoint{56, 50}, false), -1) << "beyond 5 pixels";

  Around(QPoint(50, 150), QPoint(30, 170), true, [&] { EXPECT_THROW(Window->MoveAdjustPoint(50, 150), EAbort); });
  ExpectRect(BoundsOf(A), 50, 50, 150, 150);
  EXPECT_EQ(Layer->Phases.front(), mppStart);
  EXPECT_EQ(Layer->Phases.back(), mppCancel);
  EXPECT_TRUE(Window->Blocks.isEmpty());

  // Cleared so that the first phase read below belongs to this drag and not to the cancelled one.
  // The release at device (30, 170) is model (30, 30), so one corner moves there and the bounds
  // grow to 30..150 both ways; the drag ends with mppMoved instead of mppCancel.
  Layer->Phases.clear();
  Around(QPoint(50, 150), QPoint(30, 170), false, [&] { Window->MoveAdjustPoint(50, 150); });
  ExpectRect(BoundsOf(A), 30, 30, 150, 150);
  EXPECT_EQ(Layer->Phases.front(), mppStart);
  EXPECT_EQ(Layer->Phases.back(), mppMoved);
  EXPECT_EQ(Window->Blocks, QStringList{QStringLiteral("Перемещение точки настройки")});

  // A read-only figure shows no handles to drag, and a drag of the figure
  // stops at its end, before any undo block.
  A->SetReadOnly(true);
  // The press lies exactly on the moved corner, where a writable figure would start a drag. For
  // the read-only one the call does nothing, whereas dragging the whole figure raises an
  // exception; the count of undo blocks stays at one in both cases.
  Around(QPoint(30, 170), QPoint(20, 180), false, [&] { Window->MoveAdjustPoint(30, 170); });
  EXPECT_THROW(Drag(QPoint(100, 100), QPoint(120, 120)), Exception);
  ExpectRect(BoundsOf(A), 30, 30, 150, 150);
  EXPECT_EQ(Window->Blocks.size(), 1);
}

TEST_F(VectorContainer, ARegionLeftToRightSelectsInsideRightToLeftCrossing) {
  // In model terms the region is 10..60 both ways. Inside lies wholly in it, Crossing reaches from
  // 50 to 80, and the third box is outside. The hidden box lies wholly inside and must still be
  // left out, whichever way the region is drawn.
  TFigure* Inside = Layer->AddBox(20, 20, 40, 40);
  TFigure* Crossing = Layer->AddBox(50, 50, 80, 80);
  Layer->AddBox(100, 100, 120, 120);
  TFigure* Hidden = Layer->AddBox(25, 25, 30, 30);
  Hidden->SetVisible(false);
  struct TCase {
    const char* Name;
    QPoint From, To;
    TFigureArray Expected;
  };
  const TCase Cases[] = {
      {"left to right", {10, 190}, {60, 140}, {Inside}},
      {"right to left", {60, 140}, {10, 190}, {Inside, Crossing}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFigureArray Found;
    // The tracking takes the press itself.
    Script = std::make_unique<container_test::TUserScript>();
    // Here the press is a step of the script, unlike in Around, because the region tracking waits
    // for the press in its own loop. The steps may capture local variables by reference, as the
    // call below returns only after the tracking has ended.
    Script->Then([&] { QTest::mousePress(Window.get(), Qt::LeftButton, {}, C.From); });
    Script->Then([&] { Move((C.From.x() + C.To.x()) / 2, (C.From.y() + C.To.y()) / 2); });
    Script->Then([&] { Move(C.To.x(), C.To.y()); });
    Script->Then([&] { QTest::mouseRelease(Window.get(), Qt::LeftButton, {}, C.To); }).Start();
    Window->SelectFiguresByRegion(smRectangle, &Found);
    // Sorted by order of creation, the order used in Expected. The test is about which figures are
    // found, not about the order they are reported in.
    std::sort(Found.begin(), Found.end(), [&](TFigure* A, TFigure* B) {
      return std::find(Layer->All.begin(), Layer->All.end(), A) < std::find(Layer->All.begin(), Layer->All.end(), B);
    });
    EXPECT_EQ(Found, C.Expected);
  }
}

TEST_F(VectorContainer, CtrlAltClickWithoutAnAnswerClearsTheEditedFigures) {
  TFigure* A = Layer->AddBox(10, 10, 20, 20);
  Window->SetEditedFigures({A});
  // No mode is active, and the test gives the window no handler for the click. The point (15, 185)
  // is inside A, so the selection goes even though the click falls on the edited figure itself.
  EXPECT_FALSE(Window->IsEditMode());
  QTest::mouseClick(Window.get(), Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, QPoint(15, 185));
  EXPECT_TRUE(Window->EditedFigures().empty());
  EXPECT_FALSE(A->Selected());
}

TEST_F(VectorContainer, SpaceDistributionLeavesEqualGaps) {
  TFigure* Low = Layer->AddBox(0, 0, 10, 10);
  TFigure* Mid = Layer->AddBox(0, 15, 10, 25);
  TFigure* Top = Layer->AddBox(0, 80, 10, 90);
  // The list is given out of order on purpose: the places have to follow from the positions, not
  // from the list. The span is 0..90 and the three boxes fill 30 of it, which leaves two gaps of
  // 30 and puts the middle box at 40..50.
  Window->SetEditedFigures({Mid, Low, Top});
  Window->DistributeFigures(fdmSpaceVertical);
  ExpectRect(BoundsOf(Top), 0, 80, 10, 90);
  ExpectRect(BoundsOf(Mid), 0, 40, 10, 50);
  ExpectRect(BoundsOf(Low), 0, 0, 10, 10);
}

TEST_F(VectorContainer, GridSnappedDragsMoveByWholeStepsAndShiftTurnsItOff) {
  // The box starts off the grid at 13 and ends off it at 53. The distance of the move is what
  // snaps, not the figure's corner, so a drag does not pull a figure onto the grid.
  TFigure* A = Layer->AddBox(13, 13, 23, 23);
  Window->SetEditedFigures({A});
  Window->Snap = true;
  // 38 pixels right, 4 up: two whole steps of 10 one way, none the other,
  // wherever on the figure it was picked up.
  EXPECT_TRUE(Drag(QPoint(17, 183), QPoint(55, 179)));
  ExpectRect(BoundsOf(A), 53, 13, 63, 23);
  EXPECT_TRUE(Window->Snap) << "the grid setting is back after the drag";

  // With Shift held the drag follows the pointer.
  QTest::mousePress(Window.get(), Qt::LeftButton, {}, QPoint(60, 180));
  // The move is built by hand because Move sends no keyboard modifiers. From (60, 180) to (97,
  // 176) is 37 right and 4 up, and with Shift the box follows exactly: 53 becomes 90 and 13
  // becomes 17. The grid setting itself must be unchanged afterwards.
  Script = std::make_unique<container_test::TUserScript>();
  Script->Then([this] {
    const QPoint P(97, 176);
    QMouseEvent E(QEvent::MouseMove, P, Window->mapToGlobal(P), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    qApp->notify(Window.get(), &E);
  });
  Script->Then([this] { QTest::mouseRelease(Window.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(97, 176)); });
  Script->Start();
  EXPECT_TRUE(Window->MoveEditedFigures(false, false));
  ExpectRect(BoundsOf(A), 90, 17, 100, 27);
  EXPECT_TRUE(Window->Snap);
}

TEST_F(VectorContainer, TheDraggedPictureFollowsThePointerAndGoesAfterwards) {
  TFigure* A = Layer->AddBox(10, 10, 20, 20);
  Window->SetEditedFigures({A});
  TPoint Offset{0, 0};
  bool Shown = false;
  QTest::mousePress(Window.get(), Qt::LeftButton, {}, QPoint(15, 185));
  Script = std::make_unique<container_test::TUserScript>();
  Script->Then([this] { Move(45, 175); });
  Script->Then([&] {
    // The offset has to be read from within the drag, as a script step, because it exists just
    // while the drag's loop runs. From the press at (15, 185) to (45, 175) it is (30, -10) in
    // device pixels, where y grows downwards.
    Shown = Window->DragImageOffset(Offset);
    // The picture is painted over the content while the drag runs.
    Window->grab();
    QTest::mouseRelease(Window.get(), Qt::LeftButton, {}, QPoint(45, 175));
  });
  Script->Start();
  EXPECT_TRUE(Window->MoveEditedFigures(false, false));
  EXPECT_TRUE(Shown);
  EXPECT_EQ(Offset.X, 30);
  EXPECT_EQ(Offset.Y, -10);
  EXPECT_FALSE(Window->DragImageOffset(Offset));
}

TEST_F(VectorContainer, PointsByRegionTakeTheSelectableHandlesInside) {
  TFigure* A = Layer->AddBox(50, 50, 150, 150);
  Window->SetEditedFigures({A});
  // Runs one region selection and returns the indices it found. The press is part of the script
  // because the tracking takes it itself. With From equal to To the region has no size and works
  // as a click on that point.
  auto Track = [&](QPoint From, QPoint To) {
    std::vector<int32_t> Points;
    Script = std::make_unique<container_test::TUserScript>();
    Script->Then([&] { QTest::mousePress(Window.get(), Qt::LeftButton, {}, From); });
    Script->Then([&] { Move((From.x() + To.x()) / 2, (From.y() + To.y()) / 2); });
    Script->Then([&] { Move(To.x(), To.y()); });
    Script->Then([&] { QTest::mouseRelease(Window.get(), Qt::LeftButton, {}, To); }).Start();
    Window->SelectPointsByRegion(smRectangle, &Points);
    return Points;
  };
  // A region around the left side holds its two corners (the closing vertex
  // repeats the first).
  std::vector<int32_t> Left = Track(QPoint(40, 40), QPoint(60, 160));
  // The ring has five points, and the first, the second and the closing one lie at x = 50. All
  // three have to be reported, in ascending order, although two of them share a place.
  ASSERT_EQ(Left.size(), 3u);
  for (int32_t Index : Left) EXPECT_NEAR(A->GetAdjustPoint(Index, nullptr).Position.X, 50, 1e-9);
  EXPECT_TRUE(std::is_sorted(Left.begin(), Left.end()));
  // A plain click on a corner takes that one; on empty space none.
  const std::vector<int32_t> Corner = Track(QPoint(150, 50), QPoint(150, 50));
  ASSERT_EQ(Corner.size(), 1u);
  EXPECT_NEAR(A->GetAdjustPoint(Corner[0], nullptr).Position.X, 150, 1e-9);
  EXPECT_NEAR(A->GetAdjustPoint(Corner[0], nullptr).Position.Y, 150, 1e-9);
  EXPECT_TRUE(Track(QPoint(100, 100), QPoint(100, 100)).empty());
}

TEST_F(VectorContainer, DeletionAsksOnlyWhenConfirmationIsOn) {
  TFigure* A = Layer->AddBox(10, 10, 20, 20);
  TFigure* B = Layer->AddBox(30, 30, 40, 40);
  ui::ScriptedAnswers Answers;
  Window->SetEditedFigures({A});
  // Off (as at start): no question even when asked for.
  Window->DeleteSelection(true, false);
  // Two conditions have to hold for a question: the caller asks for it and the global setting is
  // on. Here the setting is off, so the figure is deleted without one.
  EXPECT_TRUE(Answers.Questions().isEmpty());
  EXPECT_EQ(Layer->All, (TFigureArray{B}));

  ConfirmFigureDeletion() = true;
  Window->SetEditedFigures({B});
  Answers.Answer(ui::mrNo);
  Window->DeleteSelection(true, false);
  // The first question was answered with No; this one finds no answer queued and counts as
  // cancelled. Either way the figure stays. The texts tell the two paths apart: deleting the
  // selection speaks of figures, even for one, and deleting a given figure speaks of one.
  EXPECT_FALSE(Window->DeleteLayerFigure(Layer, B, true));  // cancelled: no answer queued
  EXPECT_EQ(Layer->All, (TFigureArray{B}));
  ASSERT_EQ(Answers.Questions().size(), 2);
  EXPECT_EQ(Answers.Questions()[0].Text, QStringLiteral("Удалить фигуры?"));
  EXPECT_EQ(Answers.Questions()[1].Text, QStringLiteral("Удалить фигуру?"));
  Answers.Answer(ui::mrYes);
  EXPECT_TRUE(Window->DeleteLayerFigure(Layer, B, true));
  // The setting is global and would outlast the test, so it is put back before the remaining
  // checks.
  ConfirmFigureDeletion() = false;
  EXPECT_TRUE(Layer->All.empty());
  EXPECT_TRUE(Window->EditedFigures().empty());
}

TEST_F(VectorContainer, PlacingPopupAndBlockState) {
  TFigure* A = Layer->AddBox(10, 10, 20, 20);
  TFigure* B = Layer->AddBox(30, 30, 40, 40);
  // Verbs act on the block only for one of two or more edited figures.
  Window->SetEditedFigures({A});
  EXPECT_FALSE(Window->IsFigureVerbMenuOnBlock(A));
  Window->SetEditedFigures({A, B});
  EXPECT_TRUE(Window->IsFigureVerbMenuOnBlock(B));
  // Added after the block was formed, so it belongs to the layer without being edited. Verbs on it
  // must act on it alone.
  TFigure* Other = Layer->AddBox(0, 0, 1, 1);
  EXPECT_FALSE(Window->IsFigureVerbMenuOnBlock(Other));

  // A placed figure joins the layer's data: the layer is modified.
  Layer->SetModified(false);
  Window->FigureAdded(Layer, Other);
  EXPECT_TRUE(Layer->Modified());

  // Unselecting every layer reaches vector layers that are not edited.
  auto* Second = NewLayer<TPolyLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
  // This box lies on a layer that is not the edited one and is selected by its own flag. Clearing
  // just the window's edited figures would leave it selected.
  TFigure* C = Second->AddBox(5, 5, 6, 6);
  C->SetSelected(true);
  Window->UnselectAllLayers();
  EXPECT_TRUE(Window->EditedFigures().empty());
  EXPECT_FALSE(A->Selected() || C->Selected());
  EXPECT_EQ(Window->EditPhase(), epSelect);

  // The popup forgets the figure under the last popup and takes its point.
  Window->SetCurrentPopupFigure(Layer, A);
  Window->DoPopupMenu();
  EXPECT_EQ(Window->CurrentPopupFigure(), nullptr);
  EXPECT_EQ(Window->CurrentPopupFigureLayer(), nullptr);

  // Drawing needs an editable vector layer; switching tells the owner.
  int Switched = 0;
  Window->OnSwitchToDraw = [&](TVectorContainer*) { ++Switched; };
  Composition->ActivePage()->SetActiveLayer(nullptr);
  // With no active layer the switch stops with EAbort, even though a layer is named in the call,
  // and the owner is not told. With Layer active again, naming Second makes that layer the edited
  // one, and the two numbers become the group and item to draw.
  EXPECT_THROW(Window->SwitchToDraw(Layer, 1, 2), EAbort);
  EXPECT_EQ(Switched, 0);
  Composition->ActivePage()->SetActiveLayer(Layer);
  Window->SwitchToDraw(Second, 1, 2);
  EXPECT_EQ(Switched, 1);
  EXPECT_EQ(Window->EditedLayer(), Second);
  EXPECT_EQ(Window->DrawGroupIndex(), 1);
  EXPECT_EQ(Window->DrawItemIndex(), 2);
}

TEST_F(VectorContainer, StoppingAPlacingHandsTheDrawnFigureBack) {
  // The companion is registered for the base class of vector layers and is found for the
  // TPolyLayer too. The registration does not belong to the fixture, so it is taken back as soon
  // as StopEdit has run.
  RegisterLayerGui(&TVectorLayer::StaticClass(), &TPlacingGui::ClassInfo);
  auto* Drawing = NewLayer<TPolyLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
  Composition->ActivePage()->SetActiveLayer(Drawing);
  TFigure* Kept = Drawing->AddBox(0, 0, 10, 10);
  TFigure* Drawn = Drawing->AddBox(20, 20, 30, 30);
  Window->SetEditedFigures({Kept, Drawn});
  Window->SetEditPhase(epGroup);
  // The figure being placed is also in the edited list. Stopping must hand it to the companion
  // exactly once, and take it out of the window's list as well as the layer's, while Kept stays in
  // both.
  Window->SetDrawedFigure(Drawn);
  TPlacingGui::Aborted = 0;
  Window->StopEdit();
  UnregisterLayerGui(&TVectorLayer::StaticClass(), &TPlacingGui::ClassInfo);
  EXPECT_EQ(TPlacingGui::Aborted, 1);
  EXPECT_EQ(Window->DrawedFigure(), nullptr);
  EXPECT_EQ(Window->EditedFigures(), (TFigureArray{Kept}));
  EXPECT_EQ(Drawing->All, (TFigureArray{Kept}));
  EXPECT_EQ(Window->EditPhase(), epSelect);
  // Nothing is placed: a second stop does nothing.
  Window->StopEdit();
  EXPECT_EQ(TPlacingGui::Aborted, 1);
}

// A companion with the verbs A, _B, _C, a separator and D; the verb run last
// is kept.
class TVerbGui : public TVectorLayerGui {
  TAVEX_COMPOSITION_LAYER_GUI_CLASS()

 public:
  using TVectorLayerGui::TVectorLayerGui;
  static inline int Executed = -1;
  // The index of a caption is the verb's number. A leading underscore puts the verb into the
  // submenu of the one before the run, and a dash makes a separator, which still takes up a
  // number.
  static inline QStringList Captions{"A", "_B", "_C", "-", "D"};
  int32_t GetFigureVerbCount(TFigure*) override { return int32_t(Captions.size()); }
  TMenuVerb GetFigureVerb(IVectorEditWindow*, TFigure*, int32_t Index, TModelPoint&) override {
    TMenuVerb V;
    V.Caption = Captions[Index];
    return V;
  }
  // Keeps the number it is given, so a test can see whether a submenu item still carries its place
  // in the full list.
  void ExecuteFigureVerb(IVectorEditWindow*, TFigure*, int32_t Index, TModelPoint&) override { Executed = Index; }
};
TAVEX_DEFINE_COMPOSITION_LAYER_GUI_CLASS(TVerbGui, TVectorLayerGui)

class VectorModes : public VectorContainer {
 protected:
  void SetUp() override {
    VectorContainer::SetUp();
    StartVectorModes();
  }
  // The assertion ends this helper, not the calling test; a failure is reported all the same.
  void EditMode() { ASSERT_TRUE(Window->SelectMode(VectorEditModeClass(), nullptr, -1, -1)); }
  // A press and its release at the same point, the release delivered while
  // the press's own loop (a drag or a region) runs.
  void Click(QPoint At, Qt::KeyboardModifiers Keys = {}) {
    // The release is queued before the press is sent, because the press may enter a loop that
    // returns only when the release comes. If the press returns at once, the event processing
    // afterwards gives the queued release a chance to run.
    Script = std::make_unique<container_test::TUserScript>();
    Script->Then([this, At, Keys] { QTest::mouseRelease(Window.get(), Qt::LeftButton, Keys, At); }).Start();
    QTest::mousePress(Window.get(), Qt::LeftButton, Keys, At);
    QCoreApplication::processEvents();
  }
};

TEST_F(VectorModes, ModesAreOnlyForTheVectorWindowAndSayWhenTheyApply) {
  // A mode for the vector window must refuse a plain one in its constructor, with a message that
  // names the mode and the window class it needs.
  TCustomContainer Plain;
  try {
    TContainerModeEdit Mode(&Plain, nullptr);
    FAIL() << "made for a plain window";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(),
              QStringLiteral("Режим TContainerModeEdit может быть применен только для TVectorContainer и его потомков"));
  }
  TFigure* A = Layer->AddBox(10, 10, 20, 20);
  TFigure* B = Layer->AddBox(30, 30, 40, 40);
  EditMode();
  EXPECT_TRUE(Window->IsEditMode());
  // Asks the registered mode for its definition afresh, so the answer follows the edited figures
  // and the active mode at the time of the call.
  auto Enabled = [&](TContainerModeClassRef Class) {
    TModeDefinition D;
    static_cast<TContainerModeHandler*>(Window->GetRegisteredMode(Class, nullptr, true))->GetModeDefinition(D);
    return D.Enabled;
  };
  // The points mode needs exactly one edited figure, outside the drawing mode.
  Window->SetEditedFigures({A, B});
  EXPECT_FALSE(Enabled(VectorEditPointsModeClass()));
  Window->SetEditedFigures({A});
  EXPECT_TRUE(Enabled(VectorEditPointsModeClass()));
  ASSERT_TRUE(Window->SelectMode(VectorDrawModeClass(), nullptr, 0, 0));
  EXPECT_TRUE(Window->EditedFigures().empty()) << "drawing starts without a selection";
  // One figure is edited again, the very case that enabled the points mode a moment ago. It is
  // refused now because the drawing mode is active.
  Window->SetEditedFigures({A});
  EXPECT_FALSE(Enabled(VectorEditPointsModeClass()));
  // Without a companion the drawing mode offers one item "Рисование".
  auto* Draw = static_cast<TContainerModeDraw*>(Window->ActiveMode());
  TSubModeDefinition Item;
  Draw->GetSubModeDefinition(0, 0, Item);
  EXPECT_EQ(Draw->GetSubModeGroupNumber(), 1);
  EXPECT_EQ(Item.Caption, QStringLiteral("Рисование"));
  (void)B;
}

TEST_F(VectorModes, FigureVerbsMakeSubMenusAndRunByTheirIndex) {
  RegisterLayerGui(&TVectorLayer::StaticClass(), &TVerbGui::ClassInfo);
  auto* Verbs = NewLayer<TPolyLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
  Composition->ActivePage()->SetActiveLayer(Verbs);
  Verbs->AddBox(10, 10, 50, 50);
  EditMode();
  auto* Mode = static_cast<TContainerModeEdit*>(Window->ActiveMode());
  QMenu Menu;
  QList<QAction*> Local;
  bool Handled = false;
  // On the box's left side (10, 30): device (10, 170).
  Mode->BeforeMenuPopup(10, 170, &Menu, Local, Handled);
  UnregisterLayerGui(&TVectorLayer::StaticClass(), &TVerbGui::ClassInfo);
  EXPECT_FALSE(Handled);
  ASSERT_EQ(Local.size(), 3);
  EXPECT_EQ(Local[0]->text(), QStringLiteral("A"));
  ASSERT_TRUE(Local[0]->menu());
  QStringList Sub;
  for (QAction* A : Local[0]->menu()->actions()) Sub << A->text();
  EXPECT_EQ(Sub, (QStringList{"B", "C"}));
  EXPECT_TRUE(Local[1]->isSeparator()) << "the group line before D";
  EXPECT_EQ(Local[2]->text(), QStringLiteral("D"));
  TVerbGui::Executed = -1;
  // The second item of the submenu is the caption at index 2 of the full list, and that is the
  // number the companion has to receive, not 1. After the verb has run the window no longer holds
  // a popup figure.
  Local[0]->menu()->actions()[1]->trigger();
  EXPECT_EQ(TVerbGui::Executed, 2);
  EXPECT_EQ(Window->CurrentPopupFigure(), nullptr);
  // The mode hands over the entries it made in Local, and the test deletes them.
  qDeleteAll(Local);
}

TEST_F(VectorModes, PressesSwitchPhasesDragAndKeepTheSelectionWithCtrl) {
  TFigure* A = Layer->AddBox(50, 50, 150, 150);
  Window->SetEditedFigures({A});
  EditMode();
  // Two clicks on the same spot take the phase from the frame to the points and back. No undo
  // block may come from either, nor from the clicks that clear and renew the selection, which the
  // empty Blocks list confirms further down.
  Window->SetEditPhase(epGroup);
  // A press on the only edited figure that does not move it shows its points.
  Click(QPoint(100, 100));
  EXPECT_EQ(Window->EditPhase(), epSelect);
  // A click on it without keys shows its frame again.
  Click(QPoint(100, 100));
  EXPECT_EQ(Window->EditPhase(), epGroup);
  EXPECT_EQ(Window->EditedFigures(), (TFigureArray{A}));
  // Ctrl on empty space keeps the selection; no key clears it.
  Click(QPoint(190, 10), Qt::ControlModifier);
  EXPECT_EQ(Window->EditedFigures(), (TFigureArray{A}));
  Click(QPoint(190, 10));
  EXPECT_TRUE(Window->EditedFigures().empty());
  // A click on the figure selects it again.
  Click(QPoint(100, 100));
  EXPECT_EQ(Window->EditedFigures(), (TFigureArray{A}));
  EXPECT_TRUE(Window->Blocks.isEmpty());

  // A press on the framed figure and a drag move it in one undo step.
  Window->SetEditPhase(epGroup);
  // The steps are queued before the press, since the press itself enters the drag. Forty pixels at
  // scale 1 move the box from 50..150 to 90..190 in x and leave y alone.
  Script = std::make_unique<container_test::TUserScript>();
  Script->Then([this] { Move(120, 100); }).Then([this] { Move(140, 100); });
  Script->Then([this] { QTest::mouseRelease(Window.get(), Qt::LeftButton, {}, QPoint(140, 100)); }).Start();
  QTest::mousePress(Window.get(), Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_EQ(Window->Blocks, QStringList{QStringLiteral("Перемещение фигур")});
  ExpectRect(BoundsOf(A), 90, 50, 190, 150);
}

// A companion with a clipboard: a paste adds two boxes, (0, 0)..(10, 10) and
// (20, 0)..(30, 10), and leaves exactly them selected.
class TClipboardGui : public TClipboardLayerGui, public IVectorLayerBlockSave, public IVectorLayerBlockLoad {
  TAVEX_COMPOSITION_LAYER_GUI_CLASS()

 public:
  using TClipboardLayerGui::TClipboardLayerGui;
  HRESULT QueryInterface(const TGUID& iid, void** obj) override { return TClipboardLayerGui::QueryInterface(iid, obj); }
  // The companion is not counted: it reports a fixed value and does not delete itself when a
  // reference is released. Its lifetime is the layer's business.
  uint32_t AddRef() override { return uint32_t(-1); }
  uint32_t Release() override { return uint32_t(-1); }
  static inline int Saved = 0;
  void SaveBlock() override { ++Saved; }
  // Loads one box, then fails.
  void LoadBlock() override {
    // The failure comes after the layer has changed: the old selection is gone and a new box is
    // selected. This is the half-done state from which the window has to take its selection.
    auto* L = static_cast<TPolyLayer*>(Layer());
    for (TFigure* F : L->All) F->SetSelected(false);
    L->AddBox(60, 60, 70, 70)->SetSelected(true);
    throw Exception(QStringLiteral("Файл блока повреждён"));
  }
  bool GetInterface(const TGUID& iid, void** obj) override {
    // The cast to the exact interface is needed because the class has several bases at different
    // addresses. Handing out a plain this as a void pointer would give the caller the wrong part
    // of the object. Other identifiers go on to the base class.
    if (iid == IVectorLayerBlockSave::IID) {
      *obj = static_cast<IVectorLayerBlockSave*>(this);
      return true;
    }
    if (iid == IVectorLayerBlockLoad::IID) {
      *obj = static_cast<IVectorLayerBlockLoad*>(this);
      return true;
    }
    return TClipboardLayerGui::GetInterface(iid, obj);
  }
  bool CanPaste() override { return true; }
  bool CopyToClipboard() override { return true; }
  bool PasteFromClipboard(IVectorEditWindow*) override {
    // Stands in for the system clipboard and ignores the window passed to it. The pair spans 0..30
    // by 0..10, so its centre is (15, 5), the number the placing tests count from.
    auto* L = static_cast<TPolyLayer*>(Layer());
    for (TFigure* F : L->All) F->SetSelected(false);
    L->AddBox(0, 0, 10, 10)->SetSelected(true);
    L->AddBox(20, 0, 30, 10)->SetSelected(true);
    return true;
  }
};
TAVEX_DEFINE_COMPOSITION_LAYER_GUI_CLASS(TClipboardGui, TVectorLayerGui)

class VectorClipboard : public VectorContainer {
 protected:
  void SetUp() override {
    VectorContainer::SetUp();
    // Registered before the layer is made and taken back in TearDown before the composition goes.
    // Kept is the first figure of the layer, so pasted ones begin at index 1 of its list.
    RegisterLayerGui(&TVectorLayer::StaticClass(), &TClipboardGui::ClassInfo);
    Pasting = NewLayer<TPolyLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
    Composition->ActivePage()->SetActiveLayer(Pasting);
    Kept = Pasting->AddBox(150, 150, 160, 160);
  }
  void TearDown() override {
    UnregisterLayerGui(&TVectorLayer::StaticClass(), &TClipboardGui::ClassInfo);
    VectorContainer::TearDown();
  }
  TPolyLayer* Pasting = nullptr;
  TFigure* Kept = nullptr;
};

TEST_F(VectorClipboard, PastedFiguresGoWhereTheModeSays) {
  struct TCase {
    const char* Name;
    TPasteFromClipboardMode Mode;
    bool Grid;
    TModelRect First;
  };
  // The pair's centre (15, 5) goes to the view's centre (100, 100): by
  // (85, 95), or by whole steps of 10 with the grid on.
  const TCase Cases[] = {
      {"coordinates", pcmCoordinates, true, ModelRect(0, 0, 10, 10)},
      {"centre", pcmCenterView, false, ModelRect(85, 95, 95, 105)},
      {"centre on the grid", pcmCenterView, true, ModelRect(90, 100, 100, 110)},
  };
  Window->SetGridSizeX(10);
  Window->SetGridSizeY(10);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Composition->SetSnapToGrid(C.Grid);
    // The cases share one layer, so pairs from earlier cases remain in it. The two edited figures
    // have to be the newest pair alone. With the grid on the shift (85, 95) becomes (90, 100), and
    // pasting by coordinates does not move the pair even then.
    Window->PasteFromClipboard(C.Mode);
    EXPECT_EQ(Composition->SnapToGrid(), C.Grid) << "the setting is back";
    ASSERT_EQ(Window->EditedFigures().size(), 2u);
    const TModelRect B = BoundsOf(Window->EditedFigures()[0]);
    ExpectRect(B, C.First.Xmin, C.First.Ymin, C.First.Xmax, C.First.Ymax);
    EXPECT_EQ(Window->EditPhase(), epGroup);
    EXPECT_FALSE(Kept->Selected());
  }
}

TEST_F(VectorClipboard, APlacingThatEndsBadlyLeavesNothingPasted) {
  // The pasted pair follows the pointer from the window's middle.
  Script = std::make_unique<container_test::TUserScript>();
  Script->Then([this] { Move(110, 100); }).Then([this] { Move(120, 100); });
  Script->Then([this] { QTest::mouseRelease(Window.get(), Qt::LeftButton, {}, QPoint(120, 100)); }).Start();
  Window->PasteFromClipboard(pcmUserMoving);
  // Kept and the pair make three. The pair's centre starts at the window's middle, a shift of (85,
  // 95), and the pointer goes 20 pixels right, so the first box lands at (105, 95).
  ASSERT_EQ(Pasting->All.size(), 3u);
  ExpectRect(BoundsOf(Pasting->All[1]), 105, 95, 115, 105);

  // Esc: the pasted figures go, quietly.
  Script = std::make_unique<container_test::TUserScript>();
  Script->Then([this] { Move(110, 100); }).Then([this] { QTest::keyClick(Window.get(), Qt::Key_Escape); }).Start();
  // Unlike a drag of existing figures, where EAbort reaches the caller, Esc ends this command
  // without an exception. The count stays at three because the second pair is removed again while
  // the first one remains.
  EXPECT_NO_THROW(Window->PasteFromClipboard(pcmUserMoving));
  EXPECT_EQ(Pasting->All.size(), 3u);
  EXPECT_TRUE(Window->EditedFigures().empty());

  // A failure while placing: they go too, and the caller hears of it.
  Script = std::make_unique<container_test::TUserScript>();
  Script->Then([this] { Move(110, 100); }).Then([this] {
    // Set right before the release, so the moves go through and the final transform fails. Then
    // the figures must be removed and the exception must still come out, unlike with Esc.
    Pasting->FailTransform = true;
    QTest::mouseRelease(Window.get(), Qt::LeftButton, {}, QPoint(130, 100));
  });
  Script->Start();
  EXPECT_THROW(Window->PasteFromClipboard(pcmUserMoving), Exception);
  Pasting->FailTransform = false;
  EXPECT_EQ(Pasting->All.size(), 3u);
  EXPECT_TRUE(Window->EditedFigures().empty());
}

TEST_F(VectorClipboard, RepeatedPasteLaysCopiesOnAGridInOneUpdate) {
  ui::ScriptedAnswers Answers;
  // Builds the answer to the dialog: a function that fills in its fields and accepts it. The cast
  // holds because the repeated paste is the one command here that opens a dialog to be filled.
  auto Fill = [](int MX, int MY, bool Skip) {
    return [=](QDialog& D) {
      auto& F = static_cast<TPasteFromClipbrdForm&>(D);
      F.DXEdit->SetValue(0);
      F.DYEdit->SetValue(0);
      F.MXEdit->SetValue(MX);
      F.MYEdit->SetValue(MY);
      F.MXEditChange();
      F.StepXEdit->SetValue(10);
      F.StepYEdit->SetValue(5);
      F.CheckBox->setChecked(Skip);
      return ui::mrOk;
    };
  };
  // The first box of each copy, (0, 0)..(10, 10) shifted by its offset.
  auto FirstCorners = [&](size_t From) {
    QStringList Corners;
    // A copy adds two boxes, so every second figure is the first box of a copy. From has to be the
    // index where the copies begin: 1 after Kept, or the size of the list before a further paste.
    for (size_t i = From; i < Pasting->All.size(); i += 2) {
      const TModelRect B = BoundsOf(Pasting->All[i]);
      Corners << QStringLiteral("%1 %2").arg(B.Xmin).arg(B.Ymin);
    }
    return Corners;
  };
  Answers.AnswerDialog(Fill(3, 2, false));
  EXPECT_TRUE(PasteFromClipboardRepeated(Window.get(), Pasting));
  // Three columns 10 apart and two rows 5 apart make six copies. The order shows that the rows of
  // a column are laid first and then the next column.
  EXPECT_EQ(FirstCorners(1), (QStringList{"0 0", "0 5", "10 0", "10 5", "20 0", "20 5"}));
  EXPECT_FALSE(Kept->Selected());
  for (size_t i = 1; i < Pasting->All.size(); ++i) EXPECT_TRUE(Pasting->All[i]->Selected());

  // With the check box the copy in place is left out.
  const size_t Before = Pasting->All.size();
  Answers.AnswerDialog(Fill(3, 2, true));
  EXPECT_TRUE(PasteFromClipboardRepeated(Window.get(), Pasting));
  EXPECT_EQ(FirstCorners(Before), (QStringList{"0 5", "10 0", "10 5", "20 0", "20 5"}));

  // Cancel pastes nothing; 200 x 200 copies are refused with a message.
  const size_t After = Pasting->All.size();
  Answers.AnswerDialog(ui::mrCancel);
  EXPECT_FALSE(PasteFromClipboardRepeated(Window.get(), Pasting));
  // Two hundred by two hundred would be 40000 copies, above the 10000 the message names. The
  // dialog is accepted, the message after it takes the second answer, and the layer must not have
  // grown.
  Answers.AnswerDialog(Fill(200, 200, false)).Answer(ui::mrOk);
  EXPECT_FALSE(PasteFromClipboardRepeated(Window.get(), Pasting));
  EXPECT_EQ(Pasting->All.size(), After);
  EXPECT_TRUE(Answers.LastText().contains(QStringLiteral("10000")));
  EXPECT_TRUE(Answers.Problems().isEmpty()) << Answers.Problems().join(u'\n').toStdString();
}

TEST_F(VectorClipboard, BlocksGoThroughTheCompanionAndALoadAlwaysTakesTheSelection) {
  StartVectorModes();
  // Blocks are offered in the edit mode with figures edited.
  Window->SetEditedFigures({Kept});
  EXPECT_FALSE(Window->CanSaveBlockToFile());
  ASSERT_TRUE(Window->SelectMode(VectorEditModeClass(), nullptr, -1, -1));
  EXPECT_TRUE(Window->CanSaveBlockToFile());
  EXPECT_TRUE(Window->CanLoadBlockFromFile());
  TClipboardGui::Saved = 0;
  Window->SaveBlockToFile();
  EXPECT_EQ(TClipboardGui::Saved, 1);
  // The load fails after one box: that box is what is edited now.
  Window->LoadBlockFromFile();
  ASSERT_EQ(Window->EditedFigures().size(), 1u);
  ExpectRect(BoundsOf(Window->EditedFigures()[0]), 60, 60, 70, 70);
  EXPECT_EQ(Window->EditPhase(), epGroup);
}

TEST_F(VectorContainer, SwitchItemTriesTheLayersOfThePageUntilOneSwitches) {
  Layer->AddBox(10, 10, 20, 20);
  auto* Upper = NewLayer<TPolyLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
  Upper->AddBox(10, 10, 20, 20);
  Layer->SetModified(false);
  Upper->SetModified(false);
  // Device (15, 185) is the model point (15, 15) on both boxes.
  EXPECT_TRUE(Window->SwitchItem(15, 185, 1, simAll, nullptr, nullptr));
  // The sum is checked because the test does not settle which layer is asked first, only that the
  // second is no longer asked once one has switched.
  EXPECT_EQ(Layer->Switched.size() + Upper->Switched.size(), 1u) << "the first layer that switches ends it";
  EXPECT_TRUE(Layer->Modified() || Upper->Modified());
  // A state no figure takes: every layer is asked, none switches.
  Layer->Switched.clear();
  Upper->Switched.clear();
  EXPECT_FALSE(Window->SwitchItem(15, 185, 0, simAll, nullptr, nullptr));
  EXPECT_EQ(Layer->Switched, std::vector<int32_t>{0});
  EXPECT_EQ(Upper->Switched, std::vector<int32_t>{0});
  // Nothing under the point.
  EXPECT_FALSE(Window->SwitchItem(150, 50, 1, simAll, nullptr, nullptr));
  // One layer only, and only figures of the listed kinds; an empty list takes any.
  const int32_t Kind = Upper->GetFigureDefId(Upper->All[0]);
  // The first list names a kind the box does not have, so the layer must not even be asked. The
  // empty list is no restriction at all, which differs from a list that matches nothing.
  const std::vector<int32_t> Other{Kind + 1}, None;
  Upper->Switched.clear();
  EXPECT_FALSE(Window->SwitchItem(15, 185, 1, simAll, Upper, &Other));
  EXPECT_TRUE(Upper->Switched.empty());
  EXPECT_TRUE(Window->SwitchItem(15, 185, 1, simAll, Upper, &None));
  EXPECT_EQ(Upper->Switched, std::vector<int32_t>{1});
}

TEST_F(VectorContainer, FormatByExampleCopiesAllButTheSkippedFieldsAndNotIntoTheExample) {
  EXPECT_TRUE(FormatSkippedFields().contains(QStringLiteral("_VISIBLE")));
  TFigure* Example = Layer->AddBox(10, 10, 20, 20);
  TFigure* B = Layer->AddBox(30, 30, 40, 40);
  TFigure* C = Layer->AddBox(50, 50, 60, 60);
  // The example is read-only (copied) and hidden (a skipped field, "_Visible"
  // in the dataset).
  Example->SetReadOnly(true);
  Example->SetVisible(false);
  ui::ScriptedAnswers Answers;
  // The example stands in its own list of targets and has to be passed over. Two properties differ
  // from the targets: read-only has to arrive at them, and hidden must not, being one of the
  // skipped fields.
  Window->FormatFigures(Layer, Example, {B, Example, C});
  EXPECT_TRUE(B->ReadOnly() && C->ReadOnly());
  EXPECT_TRUE(B->Visible() && C->Visible());
  EXPECT_FALSE(Example->Visible()) << "the example is left as it was";
  EXPECT_TRUE(Answers.Questions().isEmpty());
}

TEST_F(VectorContainer, CheckInViewBringsEveryFigureIntoView) {
  TFigure* A = Layer->AddBox(300, 300, 310, 310);
  TFigure* B = Layer->AddBox(400, 400, 410, 410);
  Window->CheckInView(Layer, {A, B}, asNone);
  // Taken after the call, since the view has moved. Both boxes start outside the visible 0..200,
  // and both have to fit at the end, so bringing just one of them into view would not pass. The
  // rectangle is normalized because y is turned over between model and device.
  TCoordinateTransformator* T = Window->CurrentTransformator(Layer);
  for (TFigure* F : {A, B}) {
    const TRect R = T->SimpleRectModelToDevice(F->GetBounds());
    EXPECT_TRUE(Window->rect().contains(QRect(QPoint(R.Left, R.Top), QPoint(R.Right, R.Bottom)).normalized()))
        << R.Left << " " << R.Top;
  }
}

// --- What the window shows besides the content

const QRgb kWhite = 0xFFFFFF;
// The alpha byte is cut off so that pixels compare with plain six-digit colour numbers; the grabs
// are converted to one format so that whole images compare too.
QRgb PixelAt(const QImage& Image, int X, int Y) { return Image.pixel(X, Y) & 0xFFFFFF; }
QImage GrabOf(QWidget& Window) { return Window.grab().toImage().convertToFormat(QImage::Format_RGB32); }
QRgb Rgb(TColor Colour) { return ToQColor(Colour).rgb() & 0xFFFFFF; }

// Boxes drawn filled in their fill colour, selected ones in the selected
// figures' colour. Their looks are property rows: the fill (id 1), a symbol
// (id 2; an integer row, a text row for TextSymbol, none below 0) and a
// note whose first id is 0. Every figure has the same four handles, in
// device terms: main (20, 20), hidden (60, 20), new (100, 20) and a main one
// at (140, 20) that cannot be selected.
class TPaintedLayer : public TPolyLayer {
 public:
  using TPolyLayer::TPolyLayer;
  struct TLooks {
    TColor Fill = clBlack;
    int32_t Symbol = -1;
    bool TextSymbol = false;
    int32_t Note = 0;
    bool Fails = false;
  };
  // A figure without an entry gets the default looks on first use: black, no symbol row, note 0.
  // Tests rely on this for the boxes they do not describe.
  std::map<TFigure*, TLooks> Looks;

  void UpdateContent(QPainter* Canvas, TCompositionCache*, TCoordinateTransformator* T, TDrawPhase Phase, uint32_t,
                     bool SelectedOnly, bool, std::unique_ptr<TObject>&, bool& Finished) override {
    // Set before the phase is looked at, so the phases that draw nothing end at once as well;
    // otherwise a loop waiting for finished content would not end.
    Finished = true;
    if (Phase != dpDrawing) return;
    for (TFigure* F : All) {
      // This is how a flash or a popup highlight gets its own figures alone: the caller makes them
      // the selection and asks for selected figures only. They come out in the current selection
      // colour, not in their own fill.
      if (SelectedOnly && !F->Selected()) continue;
      const TRect R = T->SimpleRectModelToDevice(F->GetBounds());
      const QColor Colour = ToQColor(F->Selected() ? SelectedFiguresColor() : Looks[F].Fill);
      Canvas->fillRect(QRect(QPoint(R.Left, R.Top), QPoint(R.Right, R.Bottom)).normalized(), Colour);
    }
  }
  void GetAdjustPoints(TFigure*, std::vector<TAdjustPoint>& Points, TCoordinateTransformator*) override {
    // The figure is not looked at: any figure gives these four points, numbered 0 to 3 in this
    // order. Model y 180 is device y 20, well above the test boxes at device y 160..180, so the
    // handles show over white.
    Points = {{{20, 180}, atMain, true}, {{60, 180}, atHidden, true}, {{100, 180}, atNew, true},
              {{140, 180}, atMain, false}};
  }
  void GetProperties(TFigure* F, TProperties* P, bool) override {
    const TLooks& L = Looks[F];
    P->AddInteger(QStringLiteral("Заливка"), L.Fill, {1});
    if (L.TextSymbol)
      P->AddText(QStringLiteral("Знак"), QString::number(L.Symbol), {2});
    else if (L.Symbol >= 0)
      P->AddInteger(QStringLiteral("Знак"), L.Symbol, {2});
    P->AddInteger(QStringLiteral("Примечание"), L.Note, {0, 3});
  }
  void SetProperty(TFigure* F, TProperty* P, bool& NeedRefresh, bool) override {
    TLooks& L = Looks[F];
    // Throws before anything is changed, so a figure that refuses keeps its fill, its symbol and
    // its note.
    if (L.Fails) throw Exception(QStringLiteral("Фигура заблокирована"));
    if (P->Id() == 1) L.Fill = P->AsInteger();
    if (P->Id() == 2) L.Symbol = P->AsInteger();
    // Would store the note if formatting sent it. The row's first id is 0, and the tests check
    // that such a row is left out by finding the note still 0.
    if (P->Id() == 0) L.Note = P->AsInteger();
    NeedRefresh = true;
  }
};

class VectorDisplay : public VectorModes {
 protected:
  void SetUp() override {
    VectorModes::SetUp();
    // The painted layer becomes the active one, and the background is made white so that expected
    // pixels are known. Two black boxes are added and drawn to the end, since the tests compare
    // the window before and after.
    Painted = NewLayer<TPaintedLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
    Composition->ActivePage()->SetActiveLayer(Painted);
    Window->SetColor(clWhite);
    // Device x 20..40 and 60..80, y 160..180.
    A = Painted->AddBox(20, 20, 40, 40);
    B = Painted->AddBox(60, 20, 80, 40);
    CompleteContent();
  }
  void CompleteContent() {
    // Content may be drawn in parts, so it is asked for until it reports that it is finished. The
    // repaint then brings it to the window at once, before the next grab.
    Window->RefreshContent(true, true);
    bool Finished = false;
    while (!Finished) Window->UpdateContent(kDrawNoTimeLimit, Finished);
    Window->repaint();
  }
  // Grabs the window once, After ms from now (inside a flash).
  // Grabs the window After ms from now on the kit's manual clock, which the
  // flashes wait on: the moment of the flash seen is a count, not a race.
  void GrabIn(int After) {
    // Makes the clock on first use, so the delay counts from there. During stays a null image if
    // the moment is not reached, which is why tests check it before reading pixels.
    if (!Clock) Clock = std::make_unique<TKitClockDriver>();
    Clock->At(After, [this] { During = GrabOf(*Window); });
  }
  std::unique_ptr<TKitClockDriver> Clock;
  TPaintedLayer* Painted = nullptr;
  TFigure* A = nullptr;
  TFigure* B = nullptr;
  QImage During;
};

TEST_F(VectorDisplay, FiguresFlashInvertedWithTheCallersMarksAndAllComesBack) {
  Painted->SelectFigures({A}, nullptr);
  CompleteContent();
  const QImage Before = GrabOf(*Window);
  ASSERT_EQ(PixelAt(Before, 70, 170), 0x000000u);
  ASSERT_EQ(PixelAt(Before, 30, 170), Rgb(SelectedFiguresColor()));
  // The grab at 50 falls into the first showing, which lasts 100. A is selected beforehand because
  // the flash borrows the layer's selection for B: A has to keep its colour on the screen and be
  // the selection again afterwards.
  Clock = std::make_unique<TKitClockDriver>();
  GrabIn(50);
  const int64_t Start = Clock->Now();
  TCoordinateTransformator* Seen = nullptr;
  Window->FlashFigures(Painted, {B}, false, 2, [&](TCoordinateTransformator* T, QPainter* Canvas) {
    Seen = T;
    Canvas->drawRect(QRect(150, 20, 10, 10));
  });
  // 100 ms shown, 200 between, 100 shown.
  EXPECT_GE(Clock->Now() - Start, 400);
  EXPECT_LE(Clock->Now() - Start, 420);
  EXPECT_NE(Seen, nullptr);
  ASSERT_FALSE(During.isNull());
  // The flashed figure is inverted, its neighbour and the background not;
  // the caller's black mark comes out in the inverse of the flash colour.
  EXPECT_EQ(PixelAt(During, 70, 170), kWhite);
  EXPECT_EQ(PixelAt(During, 30, 170), Rgb(SelectedFiguresColor()));
  EXPECT_EQ(PixelAt(During, 110, 170), kWhite);
  EXPECT_EQ(PixelAt(During, 155, 25), 0xFFFF00u);
  // Drawing the same image twice cancels out, so the window has to match pixel for pixel, not just
  // look alike.
  EXPECT_EQ(GrabOf(*Window), Before);
  TFigureArray Selected;
  Painted->GetSelectedFigures(Selected);
  EXPECT_EQ(Selected, TFigureArray{A}) << "the layer's selection comes back";
}

TEST_F(VectorDisplay, AFigureFlashGivesWayToTheUserAndOddListsFlashNothing) {
  const QImage Before = GrabOf(*Window);
  Clock = std::make_unique<TKitClockDriver>();
  int64_t Start = Clock->Now();
  // The key arrives 30 into the first showing of 100. The flash has to stop there, skip the two
  // showings left, and still take back what it had drawn.
  Clock->At(30, [this] { QTest::keyClick(Window.get(), Qt::Key_A); });
  Window->FlashFigure(Painted, B, false, 3);
  EXPECT_LE(Clock->Now() - Start, 40) << "the key ends the flash";
  QCoreApplication::processEvents();
  EXPECT_EQ(GrabOf(*Window), Before);

  struct TCase {
    const char* Name;
    std::function<void()> Flash;
  } Cases[] = {
      {"lists of different length", [&] { Window->FlashLayersFigures({Painted, Painted}, {B}, false, 2); }},
      {"no flashes", [&] { Window->FlashFigures(Painted, {B}, false, 0); }},
      {"no figures", [&] { Window->FlashFigures(Painted, {}, false, 2); }},
  };
  // None of these may wait, which the unmoved clock shows. Lists of unequal length and an empty
  // figure list return early; zero flashes goes through the drawing of the image but does not put
  // it on the screen.
  for (const TCase& C : Cases) {
    During = QImage();
    Start = Clock->Now();
    C.Flash();
    EXPECT_EQ(Clock->Now(), Start) << C.Name << ": no wait";
    QCoreApplication::processEvents();
    EXPECT_EQ(GrabOf(*Window), Before) << C.Name;
  }
}

TEST_F(VectorDisplay, SelectedFiguresOfEveryLayerFlashTogether) {
  Painted->SelectFigures({B}, nullptr);
  auto* Other = NewLayer<TPaintedLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
  TFigure* C = Other->AddBox(120, 20, 140, 40);
  Other->SelectFigures({C}, nullptr);
  CompleteContent();
  const QImage Before = GrabOf(*Window);
  Clock = std::make_unique<TKitClockDriver>();
  GrabIn(50);
  // The two selected figures lie on different layers and have to appear in one flash. Their
  // yellow, taken through the flash colour 0x0000FF, is white in the image, and white inverts the
  // yellow on the screen to 0x0000FF. A is not selected and stays black.
  Window->FlashSelected(false, 1);
  ASSERT_FALSE(During.isNull());
  // Selected figures are drawn yellow; inverted by the flash they are blue.
  EXPECT_EQ(PixelAt(During, 70, 170), 0x0000FFu);
  EXPECT_EQ(PixelAt(During, 130, 170), 0x0000FFu);
  EXPECT_EQ(PixelAt(During, 30, 170), 0x000000u);
  EXPECT_EQ(GrabOf(*Window), Before);
}

TEST_F(VectorDisplay, AdjustPointsFlashAsSquaresInTheirTypesColoursToTheEnd) {
  // The handles lie above the boxes, over white.
  struct TCase {
    const char* Name;
    bool ShowHidden;
    QRgb HiddenBorder;
  } Cases[] = {{"hidden ones left out", false, kWhite}, {"hidden ones too", true, 0x000000}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    During = QImage();
    Clock.reset();  // the last case's driver ends before the next starts
    Clock = std::make_unique<TKitClockDriver>();
    GrabIn(25);
    // A key pressed meanwhile does not cut this flash short.
    Clock->At(10, [this] { QTest::keyClick(Window.get(), Qt::Key_A); });
    const int64_t Start = Clock->Now();
    // 7 is no point of the figure.
    Window->FlashAdjustPointsLayer(Painted, A, {0, 1, 2, 7}, C.ShowHidden);
    EXPECT_GE(Clock->Now() - Start, 200);
    ASSERT_FALSE(During.isNull());
    // The squares combine with the screen so that over white their own colours appear. Around the
    // centre at 20 the fill covers 18 to 22, the border lies at 17 and 23, and 24 is outside.
    EXPECT_EQ(PixelAt(During, 20, 20), 0x80FF80u) << "a main point's colour";
    EXPECT_EQ(PixelAt(During, 23, 20), 0x000000u) << "the border";
    EXPECT_EQ(PixelAt(During, 24, 20), kWhite);
    EXPECT_EQ(PixelAt(During, 63, 20), C.HiddenBorder);
    // A new point's white square carries a black plus.
    EXPECT_EQ(PixelAt(During, 101, 20), 0x000000u);
    EXPECT_EQ(PixelAt(During, 102, 20), kWhite);
    EXPECT_EQ(PixelAt(During, 140, 20), kWhite) << "not listed";
    const QImage After = GrabOf(*Window);
    EXPECT_EQ(PixelAt(After, 20, 20), kWhite);
    EXPECT_EQ(PixelAt(After, 101, 20), kWhite);
  }
}

class VectorHandles : public VectorDisplay {
 protected:
  // The window painted with Draw run on its overlay.
  QImage PaintedWith(const std::function<void()>& Draw) {
    // The drawing runs from the hook before painting, when the overlay it draws on is in use. The
    // grab paints at once, so Draw may capture locals of the caller; the hook is removed so that
    // later grabs show the window as it is.
    Window->OnBeforePaint = [Draw](TCustomContainer*) { Draw(); };
    const QImage Image = GrabOf(*Window);
    Window->OnBeforePaint = nullptr;
    return Image;
  }
  QImage HandlesOf(const std::function<void(QPainter*)>& Draw) {
    return PaintedWith([this, Draw] {
      QPainter Canvas(Window->Memory());
      Draw(&Canvas);
    });
  }
  // The sizing grips of a block frame are green.
  static int GreenPixels(const QImage& Image) {
    // Counts the exact green of the grips. The fill of a main handle, 0x80FF80, is a different
    // value and is not taken for a frame.
    int Count = 0;
    for (int y = 0; y < Image.height(); ++y)
      for (int x = 0; x < Image.width(); ++x) Count += PixelAt(Image, x, y) == 0x00FF00u;
    return Count;
  }
};

TEST_F(VectorHandles, TheEditedFigureShowsItsHandlesABlockItsFrame) {
  Window->SetEditedFigures({A});
  const QImage One = HandlesOf([this](QPainter* C) { Window->DrawAdjustPoints(C, false); });
  EXPECT_EQ(PixelAt(One, 20, 20), 0x80FF80u);
  EXPECT_EQ(PixelAt(One, 60, 20), kWhite) << "hidden";
  EXPECT_NE(PixelAt(One, 140, 20), kWhite) << "shown, though not selectable";
  EXPECT_EQ(GreenPixels(One), 0);

  Window->SetEditedFigures({A, B});
  // With two edited figures there is no single edited figure, so asking for handles draws nothing.
  // The frame comes from the other branch, which uses the extent of the block and needs no single
  // figure.
  const QImage Two = HandlesOf([this](QPainter* C) { Window->DrawAdjustPoints(C, false); });
  EXPECT_EQ(PixelAt(Two, 20, 20), kWhite) << "no handles for a block";
  const QImage Frame = HandlesOf([this](QPainter* C) { Window->DrawAdjustPoints(C, true); });
  EXPECT_GT(GreenPixels(Frame), 0);
  EXPECT_EQ(PixelAt(Frame, 20, 20), kWhite);

  Window->SetEditedFigures({A});
  EditMode();
  EXPECT_EQ(PixelAt(GrabOf(*Window), 20, 20), 0x80FF80u) << "the edit mode paints them";
}

TEST_F(VectorHandles, EditedPointsAreMarkedAndOnlySelectableOnesShown) {
  Window->SetEditedFigures({A});
  Window->SetEditedPoints({0});
  const QRgb Marked = SelectedAdjustPointColor().rgb() & 0xFFFFFF;
  struct TCase {
    const char* Name;
    bool OnlySelected, DrawBounds;
    std::vector<int32_t> Points;
    bool NewShown;
    bool Frame;
  } Cases[] = {
      {"all selectable", false, true, {0}, true, false},
      {"the marked only", true, true, {0}, false, false},
      {"two marked with the frame", false, true, {0, 2}, true, true},
      {"two marked without", false, false, {0, 2}, true, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The frame needs both the flag and more than one marked point, so the first two cases ask for
    // it with one point and must not get it. The pixel at 103 is the ring of the new point, which
    // disappears when only marked points are to be drawn.
    Window->SetEditedPoints(C.Points);
    const QImage Image =
        HandlesOf([&](QPainter* Canvas) { Window->DrawSelectedAdjustPoints(Canvas, C.OnlySelected, C.DrawBounds); });
    EXPECT_EQ(PixelAt(Image, 23, 20), Marked) << "the marked point's ring";
    EXPECT_EQ(PixelAt(Image, 60, 20), kWhite) << "hidden";
    EXPECT_EQ(PixelAt(Image, 140, 20), kWhite) << "not selectable";
    EXPECT_EQ(PixelAt(Image, 103, 20) != kWhite, C.NewShown);
    EXPECT_EQ(GreenPixels(Image) > 0, C.Frame);
  }

  ASSERT_TRUE(Window->SelectMode(VectorEditPointsModeClass(), nullptr, -1, -1));
  Window->SetEditedPoints({0});
  const QImage Mode = GrabOf(*Window);
  EXPECT_EQ(PixelAt(Mode, 23, 20), Marked) << "the points mode paints them";
  EXPECT_EQ(PixelAt(Mode, 140, 20), kWhite);
}

TEST_F(VectorHandles, TheFigureUnderThePopupMenuIsDrawnApartUnlessItIsInTheBlock) {
  // The selection is changed without redrawing the content, so A is still black in the window. If
  // the highlight drew the layer's real selection instead of B alone, A would change its colour
  // and the check on pixel (30, 170) would see it.
  Painted->SelectFigures({A}, nullptr);
  const TColor Colour = SelectedFiguresColor();
  const QImage Shown = PaintedWith([this] { Window->DrawCurrentFigure(150, 100, Painted, B); });
  EXPECT_EQ(PixelAt(Shown, 70, 170), 0xFF00FFu);
  EXPECT_EQ(PixelAt(Shown, 30, 170), 0x000000u) << "only the popup figure";
  EXPECT_EQ(SelectedFiguresColor(), Colour);
  TFigureArray Selected;
  Painted->GetSelectedFigures(Selected);
  EXPECT_EQ(Selected, TFigureArray{A});
  // The menu's mark beside the pointer.
  int Marked = 0;
  // The image is drawn 8 pixels left of and above (150, 100), so the 16 by 16 area beginning at
  // (142, 92) is searched. Any pixel other than white will do.
  for (int y = 92; y < 108; ++y)
    for (int x = 142; x < 158; ++x) Marked += PixelAt(Shown, x, y) != kWhite;
  EXPECT_GT(Marked, 0);

  Window->SetEditedFigures({A, B});
  // B is now one of two edited figures, which the block's frame already shows, so its pixel keeps
  // the black of the content.
  const QImage InBlock = PaintedWith([this] { Window->DrawCurrentFigure(150, 100, Painted, B); });
  EXPECT_EQ(PixelAt(InBlock, 70, 170), 0x000000u);
}

TEST_F(VectorDisplay, FormatByExampleFlashesTheTargetsItFormats) {
  Painted->Looks[A].Fill = RGB(255, 0, 0);
  // Lies outside the rectangle dragged below, at device x 150..170, and must keep its black fill.
  TFigure* Far = Painted->AddBox(150, 100, 170, 120);
  EditMode();
  Window->SetEditedFigures({A});
  Window->repaint();
  const QImage Before = GrabOf(*Window);
  // A rectangle around the example and B.
  Script = std::make_unique<container_test::TUserScript>();
  Script->Then([this] { QTest::mousePress(Window.get(), Qt::LeftButton, {}, QPoint(10, 150)); });
  Script->Then([this] { Move(50, 170); });
  Script->Then([this] { Move(90, 190); });
  Script->Then([this] {
    QTest::mouseRelease(Window.get(), Qt::LeftButton, {}, QPoint(90, 190));
    // The grab is ordered on the release, because the flash follows the region and its time cannot
    // be counted from earlier. The example lies inside the rectangle too, yet it is neither
    // flashed nor changed.
    GrabIn(50);
  });
  Script->Start();
  Window->FormatByExample();
  ASSERT_FALSE(During.isNull());
  // White is the inverse of black, so at this moment the window still shows B in its old colour:
  // the targets are flashed before their new looks reach the screen.
  EXPECT_EQ(PixelAt(During, 70, 170), kWhite) << "the target flashes";
  EXPECT_EQ(PixelAt(During, 30, 170), PixelAt(Before, 30, 170)) << "the example does not";
  EXPECT_EQ(Painted->Looks[B].Fill, RGB(255, 0, 0));
  EXPECT_EQ(Painted->Looks[Far].Fill, clBlack);
  EXPECT_EQ(Painted->Looks[A].Fill, RGB(255, 0, 0));
}

TEST_F(VectorDisplay, FormattingGivesEachTargetTheExamplesRowsItHasToo) {
  TFigure* C = Painted->AddBox(100, 20, 120, 40);
  TFigure* D = Painted->AddBox(140, 20, 160, 40);
  TFigure* E = Painted->AddBox(100, 60, 120, 80);
  const TColor Red = RGB(255, 0, 0);
  // The values are fill, symbol, whether the symbol is text, note and refusal. The example's note
  // of 5 differs from the targets' 0, so a note copied by mistake would show.
  Painted->Looks[A] = {Red, 7, false, 5, false};
  Painted->Looks[B] = {clBlack, 1};
  Painted->Looks[C] = {clBlack, -1};
  Painted->Looks[D] = {clBlack, 1, false, 0, true};
  Painted->Looks[E] = {clBlack, 1, true};
  ui::ScriptedAnswers Answers;
  Answers.Answer(ui::mrOk);
  Window->FormatFigures(Painted, A, {B, C, D, E});
  struct TCase {
    const char* Name;
    TFigure* Target;
    TColor Fill;
    int32_t Symbol;
  } Cases[] = {
      {"every row", B, Red, 7},
      {"no symbol row to take it", C, Red, -1},
      {"a target that refuses", D, clBlack, 1},
      {"a symbol row of another kind", E, Red, 1},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(Painted->Looks[Case.Target].Fill, Case.Fill);
    EXPECT_EQ(Painted->Looks[Case.Target].Symbol, Case.Symbol);
    EXPECT_EQ(Painted->Looks[Case.Target].Note, 0) << "a row without its first id stays";
  }
  // One message sums up the run, and it counts a single failure out of four: the target that
  // threw. A symbol row that is absent or of another kind is passed over without counting, and the
  // refusal does not stop the targets after it.
  ASSERT_EQ(Answers.Questions().size(), 1);
  EXPECT_TRUE(Answers.LastText().contains(QStringLiteral("1 из 4"))) << Answers.LastText().toStdString();
}

using testing::Call;
using testing::CallById;
using testing::TCallResult;

// Wraps the figure's automation object in a variant, the form in which a script would pass a
// figure to the window.
TVariant FigureArg(TFigure* F) { return TVariant::Dispatch(static_cast<IDispatch*>(F->Com().get())); }

TEST_F(VectorContainer, TheAutomationObjectEditsOnlyFiguresOfTheEditedLayer) {
  TFigure* A = Layer->AddBox(10, 10, 30, 30);
  TFigure* B = Layer->AddBox(40, 10, 50, 40);
  auto* Other = NewLayer<TPolyLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
  TFigure* Foreign = Other->AddBox(100, 100, 110, 110);
  ComPtr<IDispatch> Com = Window->GetCom();
  ASSERT_TRUE(Com.As<IVectorEditContainer>());
  EXPECT_EQ(VectorContainerOfCom(Com.get()), Window.get());
  IDispatch* D = Com.get();

  // Nothing edited: the empty rectangle, its numbers as they stand.
  ComPtr<IDispatch> Extent = OleGetProperty(D, QStringLiteral("SelectionExtent")).ToDispatch();
  EXPECT_EQ(OleGetProperty(Extent.get(), QStringLiteral("Xmin")).ToDouble(), EmptyModelRect.Xmin);

  OleCallMethod(D, QStringLiteral("SelectAll"));
  // Asked by number as well as by name, since callers bound early use the number. With two figures
  // the valid indices are 0 and 1, so index 2 has to raise an error instead of returning something
  // empty.
  const TCallResult Count = CallById(D, 219, DISPATCH_PROPERTYGET);  // EditedFigureCount
  ASSERT_EQ(Count.Code, S_OK);
  EXPECT_EQ(Count.Value.ToInteger(), 2);
  EXPECT_EQ(Call(D, QStringLiteral("EditedFigures"), DISPATCH_PROPERTYGET, {TVariant(2)}).Code, DISP_E_EXCEPTION);
  EXPECT_EQ(OleGetProperty(D, QStringLiteral("EditPhase")).ToInteger(), int32_t(epGroup));

  OleSetProperty(D, QStringLiteral("EditedFigure"), FigureArg(B));
  EXPECT_EQ(Window->EditedFigures(), (TFigureArray{B}));
  EXPECT_EQ(FigureOfIntf(OleGetProperty(D, QStringLiteral("EditedFigure")).ToDispatch().get()), B);
  // A figure of another layer is refused, and the edited figures stay.
  TCallResult Refused = Call(D, QStringLiteral("EditedFigure"), DISPATCH_PROPERTYPUT, {FigureArg(Foreign)});
  EXPECT_EQ(Refused.Code, DISP_E_EXCEPTION);
  EXPECT_FALSE(Refused.Message.isEmpty());
  EXPECT_EQ(Window->EditedFigures(), (TFigureArray{B}));
  // Nil clears them.
  OleCallMethod(D, QStringLiteral("_Set_EditedFigure"), {TVariant::Dispatch(nullptr)});
  EXPECT_TRUE(Window->EditedFigures().empty());

  ComPtr<IDispatch> Edited = OleGetProperty(D, QStringLiteral("EditedLayer")).ToDispatch();
  EXPECT_EQ(VectorLayerOfIntf(Edited.get()), Layer);
  // Another current layer through the automation object; then the foreign
  // figure is the one that may be edited.
  OleSetProperty(D, QStringLiteral("CurrentLayer"), TVariant::Dispatch(static_cast<IDispatch*>(Other->GetCom().get())));
  EXPECT_EQ(Window->EditedLayer(), Other);
  OleSetProperty(D, QStringLiteral("EditedFigure"), FigureArg(Foreign));
  EXPECT_EQ(Window->EditedFigures(), (TFigureArray{Foreign}));
  (void)A;
}

TEST_F(VectorContainer, TheAutomationSwitchCountsStatesFromOne) {
  Layer->AddBox(10, 10, 20, 20);
  ComPtr<IDispatch> Com = Window->GetCom();
  // Device (15, 185) is the model point (15, 15).
  TCallResult R = Call(Com.get(), QStringLiteral("SwitchItem"), DISPATCH_METHOD,
                         {TVariant(15), TVariant(185), TVariant(1), TVariant(0)});
  // The caller's state 1 reaches the layer as 0, which no figure here takes, so the answer is
  // false. State 2 on the named layer arrives as 1 and is taken. The empty last argument of that
  // call gives no list of kinds.
  ASSERT_EQ(R.Code, S_OK);
  EXPECT_FALSE(R.Value.ToBoolean());
  EXPECT_EQ(Layer->Switched, std::vector<int32_t>{0});
  Layer->Switched.clear();
  R = Call(Com.get(), QStringLiteral("SwitchLayerItem"), DISPATCH_METHOD,
               {TVariant::Dispatch(static_cast<IDispatch*>(Layer->GetCom().get())), TVariant(15), TVariant(185),
                TVariant(2), TVariant(0), TVariant()});
  ASSERT_EQ(R.Code, S_OK);
  EXPECT_TRUE(R.Value.ToBoolean());
  EXPECT_EQ(Layer->Switched, std::vector<int32_t>{1});
}

TEST_F(VectorContainer, TheAutomationObjectOutlivesItsWindowQuietly) {
  Layer->AddBox(10, 10, 20, 20);
  ComPtr<IDispatch> Com = Window->GetCom();
  // Figures are edited before the window goes, so a deletion that still reached them would show.
  // Afterwards the object has to answer with zero, false or nothing, and the deletion must leave
  // the layer's box alone, as the composition is still there.
  OleCallMethod(Com.get(), QStringLiteral("SelectAll"));
  Window.reset();
  EXPECT_EQ(VectorContainerOfCom(Com.get()), nullptr);
  EXPECT_EQ(OleGetProperty(Com.get(), QStringLiteral("EditedFigureCount")).ToInteger(), 0);
  EXPECT_FALSE(OleGetProperty(Com.get(), QStringLiteral("CanPaste")).ToBoolean());
  EXPECT_FALSE(OleGetProperty(Com.get(), QStringLiteral("EditedLayer")).ToDispatch());
  OleCallMethod(Com.get(), QStringLiteral("DeleteSelection"));
  EXPECT_EQ(Layer->All.size(), 1u);
}

TEST(VectorContainerTwin, APlainMapWindowIsNoVectorWindow) {
  TCustomContainer Plain;
  ComPtr<IDispatch> Com = Plain.GetCom();
  // The plain window does have an automation object, but not the vector editing interface. The
  // lookup then has to return null for it, not treat the plain window as a vector one.
  EXPECT_FALSE(Com.As<IVectorEditContainer>());
  EXPECT_EQ(VectorContainerOfCom(Com.get()), nullptr);
}

}  // namespace vector_container_test
}  // namespace tavex
