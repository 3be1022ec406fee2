/*
 * Exercises a composition page through its public calls: back-page links, the active layer, tree
 * searches, sliced drawing, adding files, undo, and saving and loading. Test layers write their
 * captions into the fixture's Log as they are drawn, so the order and number of drawing steps can
 * be compared as a list of strings. A recording window does the same for the refresh and zoom
 * requests it receives. A drawing pass must go through the starting, drawing and finishing phases
 * in that order, with one cache and one data holder shared by them. Compositions are locals of
 * each test body, while Log and the layer class registration belong to the fixture and outlive
 * them.
 */
#include "framework/compositions/composition_page.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>
#include <vector>

#include "core/geometry/rects.h"
#include "framework/compositions/assemblies.h"
#include "framework/compositions/composition_layer.h"
#include "framework/compositions/folder_layers.h"
#include "framework/compositions/layer_registry.h"
#include "framework/compositions/layered_composition.h"
#include "framework/coordinates/paint_transformators.h"
#include "framework/streams/property_stream.h"
#include "framework/undo/undo_manager.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace composition_page_test {

// The drawing clock of the tests that slice a pass: it moves only when a
// layer says its step took time.
uint32_t FakeDrawTicks = 1000;
// Reading this clock does not advance it. Two readings with no layer step between them are equal,
// which makes the slice arithmetic exact.
uint32_t FakeDrawClock() { return FakeDrawTicks; }

// A layer that fills its model extent with a colour, one step per drawing
// call until it has taken StepsNeeded steps, and writes what it did into a
// shared log. Opened from "*.pgt" files; a file name containing "bad"
// fails to open.
class TPageTestLayer : public TCompositionLayer {
  TAVEX_COMPOSITION_LAYER_CLASS()

 public:
  TPageTestLayer(TCompositionPage* APage, TFolderLayer* AParent) : TCompositionLayer(APage, AParent) {}
  // Runs when a layer is made from a file. Log stays null on this path because only the fixture's
  // AddLayer sets it, so such layers draw without logging.
  TPageTestLayer(TCompositionPage* APage, TFolderLayer* AParent, const QString& AFileName)
      : TCompositionLayer(APage, AParent) {
    // The exception text matters: the file-adding test expects it in brackets after the file name
    // in the warning box.
    if (AFileName.contains(QStringLiteral("bad"))) throw ECompositionError(QStringLiteral("файл повреждён"));
    SetCaption(AFileName);
  }

  TModelRect GetFullModelExtent() override { return Extent; }

  // Each call counts as one step. The order inside is deliberate: log first, then the possible
  // throw, then the clock, the fill and the step count.
  void UpdateContentFigures(QPainter* Canvas, TCompositionCache*, TCoordinateTransformator* Transformator,
                            uint32_t, bool SelectedOnly, bool, int32_t&, int32_t&, int32_t&,
                            bool& UpdateFinished) override {
    // Logged before the throw below, so a failing layer still leaves one entry that shows it was
    // tried.
    if (Log) Log->push_back(Caption());
    LastSelectedOnly = SelectedOnly;
    if (Throws) throw ECompositionError(QStringLiteral("сбой рисования"));
    // Only a layer with a non-zero StepMs moves the clock. With the default 0 a step costs no time
    // and cannot exhaust a slice.
    if (StepMs) FakeDrawTicks += StepMs;
    if (!IsEmptyModelRect(Extent)) {
      // Flat Y grows upwards and device Y downwards, so the Ymin corner lands below the Ymax
      // corner. The min and max calls below put the device corners back in order.
      const TPoint A = Transformator->PointModelToDevice(TModelPoint{Extent.Xmin, Extent.Ymin});
      const TPoint B = Transformator->PointModelToDevice(TModelPoint{Extent.Xmax, Extent.Ymax});
      // QRect built from two points includes both of them, hence the -1. Device x from 15 to 35
      // fills pixels 15 to 34, which is 20 pixels for 20 flat units.
      Canvas->fillRect(QRect(QPoint(std::min(A.X, B.X), std::min(A.Y, B.Y)),
                             QPoint(std::max(A.X, B.X) - 1, std::max(A.Y, B.Y) - 1)),
                       Colour);
    }
    ++Steps;
    // With StepsNeeded 3 the answers are false, false, true. Steps is not reset between passes, so
    // in a second pass the same layer would report finished at its first step.
    UpdateFinished = Steps >= StepsNeeded;
  }

  // Empty by default, so a layer paints nothing unless a test gives it an extent. Tests that
  // compare only Log rely on that.
  TModelRect Extent = EmptyModelRect;
  QColor Colour = Qt::red;
  // Not owned; points to the fixture's Log, or is null when nothing is to be recorded.
  std::vector<QString>* Log = nullptr;
  int StepsNeeded = 1;
  int Steps = 0;
  bool Throws = false;
  unsigned StepMs = 0;
  // Keeps the flag of the latest drawing call only, so a test can see what the caller passed down.
  bool LastSelectedOnly = false;
};

TAVEX_DEFINE_COMPOSITION_LAYER_CLASS(TPageTestLayer, TCompositionLayer, "{6C0A2F55-5A1E-4C44-9B55-2F7F0C1D4E01}")

// A layered composition that allows several pages, as descendants may.
class TPageMultiPageComposition : public TLayeredComposition {
 public:
  bool SupportsPages() const override { return true; }
};

// A map window that records what the page asks of it.
class TPageRecordingWindow : public ICompositionContainer {
 public:
  TColor Color() const override { return 0xFFFFFF; }
  void SetColor(TColor) override {}
  void UpdateBlockExtent() override {}
  void RefreshContent(bool ClearCache, bool Immediately) override {
    // The flags are written as 1 or 0, so a call with both set is recorded as
    // "RefreshContent(1,1)".
    Calls.push_back(QStringLiteral("RefreshContent(%1,%2)").arg(ClearCache).arg(Immediately));
  }
  void Invalidate() override {}
  TFlatPoint VisibleFlatCenter() const override { return Center; }
  TFlatRect VisibleFlatExtent() const override { return EmptyFlatRect; }
  double ViewScale() const override { return Scale; }
  double ScaleXY() const override { return XY; }
  // The requested view is stored as well as recorded, so later reads of the centre and scales
  // return what was asked for.
  void ZoomToPoint(double AScale, double AScaleXY, TFlatPoint& P, TAnimationSpeed) override {
    Scale = AScale;
    XY = AScaleXY;
    Center = P;
    Calls.push_back(QStringLiteral("ZoomToPoint"));
  }
  void ZoomToAll(TAnimationSpeed) override { Calls.push_back(QStringLiteral("ZoomToAll")); }
  bool IsLayeredContainer() const override { return Layered; }
  TCompositionLayer* CurrentLayer() const override { return Current; }
  void SetCurrentLayer(TCompositionLayer* Value) override { Current = Value; }
  void RefreshLegends(TRefreshLegendsMode Mode, TObject* Param, int32_t) override {
    // Only whether a parameter was given is recorded, not which layer it was, so expected strings
    // need no pointer values.
    Calls.push_back(QStringLiteral("RefreshLegends(%1,%2)").arg(int(Mode)).arg(Param ? QStringLiteral("layer") : QStringLiteral("nil")));
  }
  // Says yes to a single interface id, and only when the test switches EditsUnclipped on. Any
  // other id gets false.
  bool ActiveModeSupports(const TGUID& IID) const override { return EditsUnclipped && IID == "{AA5BC21E-DFD7-4A9C-A7A2-48BBFF1C957A}"_guid; }

  QStringList Calls;
  TFlatPoint Center{0, 0};
  double Scale = 1;
  double XY = 1;
  bool Layered = true;
  bool EditsUnclipped = false;
  // Not owned. Tests may set it directly, without going through the page.
  TCompositionLayer* Current = nullptr;
};

class CompositionPageTest : public ::testing::Test {
 protected:
  // Ties "*.pgt" to the test layer class, without which the file-adding tests would find no class
  // for their names. Google Test builds a new fixture for each test, so this is paired with
  // TearDown every time.
  void SetUp() override {
    RegisterLayerClass(&TPageTestLayer::StaticClass(), QStringLiteral("Тестовые слои|*.pgt"), QStringLiteral("1%"),
                       lrfFileLayer);
  }
  void TearDown() override { UnregisterLayerClass(&TPageTestLayer::StaticClass()); }

  // Adds the layer at the end of the folder and connects it to Log. The stored pointer stays valid
  // because the compositions are destroyed when the test body returns, before the fixture is.
  TPageTestLayer* AddLayer(TFolderLayer* Folder, const QString& Caption) {
    auto* L = NewLayer<TPageTestLayer>(Folder->Page(), Folder);
    L->SetCaption(Caption);
    L->Log = &Log;
    return L;
  }
  TFolderLayer* AddFolder(TFolderLayer* Folder, const QString& Caption) {
    auto* F = NewLayer<TFolderLayer>(Folder->Page(), Folder);
    F->SetCaption(Caption);
    return F;
  }

  // One whole drawing pass of a page in slices ending at Deadline() each.
  int DrawPage(TCompositionPage* Page, QPainter* Canvas, TCoordinateTransformator* T,
               const std::function<uint32_t()>& Deadline = [] { return kDrawNoTimeLimit; }) {
    // Cache and Data must live across all phases: Data carries the state of the pass from one call
    // to the next.
    TCompositionCache Cache;
    std::unique_ptr<TObject> Data;
    bool Finished = true;
    Page->UpdateFullContent(Canvas, &Cache, T, dpStarting, Deadline(), Data, Finished);
    int Calls = 0;
    // Calls at least once, even for an empty page, and counts only the drawing phase. The limit of
    // 1000 ends the loop if a layer never reports that it has finished.
    do {
      // Deadline() is evaluated anew for every call, so each slice gets its own time limit instead
      // of sharing the first one.
      Page->UpdateFullContent(Canvas, &Cache, T, dpDrawing, Deadline(), Data, Finished);
      ++Calls;
    } while (!Finished && Calls < 1000);
    Page->UpdateFullContent(Canvas, &Cache, T, dpFinishing, Deadline(), Data, Finished);
    // The finishing phase has to release the state of the pass; anything left in Data would mean
    // that the pass was not closed.
    EXPECT_EQ(Data, nullptr);
    return Calls;
  }

  std::vector<QString> Log;
};

// --- Back pages

TEST_F(CompositionPageTest, BackPageRefusesItselfUnknownPagesAndCycles) {
  TPageMultiPageComposition C;
  TCompositionPage* A = C.GetPage(0);
  TCompositionPage* B = C.AddPage();
  TCompositionPage* D = C.AddPage();

  // A refused link raises no error. The page just keeps the value it had, here a null id.
  A->SetBackPage(A);
  EXPECT_TRUE(A->BackPageID().IsNull());
  // A newly created id belongs to no page of this composition, so it is refused in the same way.
  A->SetBackPageID(CreateGUID());
  EXPECT_TRUE(A->BackPageID().IsNull());

  A->SetBackPage(B);
  EXPECT_EQ(A->BackPage(), B);
  B->SetBackPage(D);
  EXPECT_EQ(B->BackPage(), D);
  // D -> A -> B -> D would be a cycle.
  D->SetBackPage(A);
  EXPECT_TRUE(D->BackPageID().IsNull());
  EXPECT_FALSE(D->AllowSetBackPage(A));
  // A false answer for null does not mean that a link cannot be cleared: SetBackPage(nullptr)
  // below does clear it.
  EXPECT_TRUE(D->AllowSetBackPage(nullptr) == false);

  A->SetBackPage(nullptr);
  EXPECT_EQ(A->BackPage(), nullptr);
}

TEST_F(CompositionPageTest, BackPageChangeIsOneUndoStep) {
  TPageMultiPageComposition C;
  C.SetOwnUndoManager(true);
  TCompositionPage* A = C.GetPage(0);
  TCompositionPage* B = C.AddPage();
  // Drops whatever adding the page may have recorded, so the count of 1 below belongs to
  // SetBackPage alone.
  TUndoManager::Clear(C.UndoManager());
  A->SetBackPage(B);
  ASSERT_EQ(TUndoManager::UndoCount(C.UndoManager()), 1);
  EXPECT_EQ(TUndoManager::GetUndoCaption(C.UndoManager(), 0), QStringLiteral("Изменение фонового листа"));
  TUndoManager::Undo(C.UndoManager());
  EXPECT_EQ(A->BackPage(), nullptr);
}

TEST_F(CompositionPageTest, BackPageChainThatComesBackDrawsEachPageOnce) {
  TPageMultiPageComposition C;
  TCompositionPage* A = C.GetPage(0);
  TCompositionPage* B = C.AddPage();
  TCompositionPage* D = C.AddPage();
  B->SetBackPage(D);
  A->SetBackPage(B);
  // A page that takes D's identity closes the chain A -> B -> A, which the
  // setters never allow but a damaged document could hold.
  A->SetId(D->Id());
  // B still holds the id it was given for D. That id now leads to A, which shows that the link is
  // resolved by id at the time of asking and not kept as a pointer.
  ASSERT_EQ(B->BackPage(), A);
  AddLayer(A->Layers(), QStringLiteral("a"));
  AddLayer(B->Layers(), QStringLiteral("b"));

  QImage Image(40, 40, QImage::Format_ARGB32_Premultiplied);
  Image.fill(Qt::white);
  QPainter P(&Image);
  // The flat point is the one shown at device (0, 0). With Y growing upwards and a scale of 1,
  // this 40 by 40 rectangle covers flat 0..40 on both axes.
  TPaintFlatTransformator T(TRect{0, 0, 40, 40}, TFlatPoint{0, 40}, 1, 1, 1, muUnknown);
  DrawPage(A, &P, &T);
  // The back page B comes first, so it lies under A. The chain then leads back to A, which must
  // not be drawn again as a background.
  EXPECT_EQ(Log, (std::vector<QString>{QStringLiteral("b"), QStringLiteral("a")}));
}

// --- The active layer

TEST_F(CompositionPageTest, DeletingTheActiveLayerPicksANeighbourOrTheFolder) {
  TLayeredComposition C;
  TCompositionPage* Page = C.ActivePage();
  TFolderLayer* Root = Page->Layers();
  TFolderLayer* F = AddFolder(Root, QStringLiteral("F"));
  auto* A = AddLayer(Root, QStringLiteral("a"));
  auto* B = AddLayer(Root, QStringLiteral("b"));
  auto* Last = AddLayer(Root, QStringLiteral("c"));
  auto* Only = AddLayer(F, QStringLiteral("only"));
  (void)A;

  Page->SetActiveLayer(Last);
  // The deleted layer is the last child of the root, so nothing follows it and the choice falls on
  // the sibling before it.
  Root->DeleteLayer(Last->Index());
  EXPECT_EQ(Page->ActiveLayer(), B);

  Page->SetActiveLayer(Only);
  F->DeleteLayer(0);
  // With no sibling left inside F, the folder itself becomes active.
  EXPECT_EQ(Page->ActiveLayer(), F);

  // A deleted folder takes the active layer inside it along, also when the
  // journal keeps the folder for undo.
  C.SetOwnUndoManager(true);
  auto* G = AddFolder(Root, QStringLiteral("G"));
  auto* After = AddLayer(Root, QStringLiteral("after"));
  // The active layer sits two folders below the root, so deleting G has to notice an active layer
  // deep inside it and not just a direct child.
  auto* Deep = AddLayer(AddFolder(G, QStringLiteral("G2")), QStringLiteral("deep"));
  Page->SetActiveLayer(Deep);
  Root->DeleteLayer(G->Index());
  // G has neighbours on both sides, b before it and "after" behind it. The one behind wins; the
  // one before is taken only when the deleted item was last.
  EXPECT_EQ(Page->ActiveLayer(), After);

  // The only child of the root leaves no active layer.
  TLayeredComposition C2;
  auto* Single = AddLayer(C2.ActivePage()->Layers(), QStringLiteral("s"));
  C2.ActivePage()->SetActiveLayer(Single);
  C2.ActivePage()->Layers()->DeleteLayer(0);
  // Unlike F above, the root folder does not step in as the active layer, so the result is null.
  EXPECT_EQ(C2.ActivePage()->ActiveLayer(), nullptr);
}

TEST_F(CompositionPageTest, ActiveLayerTakesOnlyLayersOfItsOwnTree) {
  TLayeredComposition C, Other;
  TCompositionPage* Page = C.ActivePage();
  auto* Mine = AddLayer(Page->Layers(), QStringLiteral("mine"));
  auto* Foreign = AddLayer(Other.ActivePage()->Layers(), QStringLiteral("foreign"));
  Page->SetActiveLayer(Mine);
  Page->SetActiveLayer(Foreign);
  // A refused layer leaves the former choice in place instead of clearing it. The root folder is
  // refused in the same way below, and only null clears the choice.
  EXPECT_EQ(Page->ActiveLayer(), Mine);
  Page->SetActiveLayer(Page->Layers());
  EXPECT_EQ(Page->ActiveLayer(), Mine);
  Page->SetActiveLayer(nullptr);
  EXPECT_EQ(Page->ActiveLayer(), nullptr);
}

// --- Searches and walks

TEST_F(CompositionPageTest, SearchesWalkThePageInPreOrder) {
  TLayeredComposition C;
  TCompositionPage* Page = C.ActivePage();
  TFolderLayer* Root = Page->Layers();
  TFolderLayer* F = AddFolder(Root, QStringLiteral("Roads"));
  auto* Inner = AddLayer(F, QStringLiteral("Streets"));
  auto* Outer = AddLayer(Root, QStringLiteral("streets"));

  std::vector<TCompositionLayer*> Seen;
  // The walk takes a plain function and an untyped pointer, so the lambda captures nothing and
  // reaches the vector through its second argument.
  Page->ForEachLayer([](TCompositionLayer* L, void* D) { static_cast<std::vector<TCompositionLayer*>*>(D)->push_back(L); },
                     &Seen);
  // A folder comes before its contents, and the root itself is not visited.
  EXPECT_EQ(Seen, (std::vector<TCompositionLayer*>{F, Inner, Outer}));

  // Names are compared without regard to case. Both "Streets" and "streets" match, and pre-order
  // reaches the one inside the folder first.
  EXPECT_EQ(Page->LayerByName(QStringLiteral("STREETS")), Inner);
  // Excluding the folder skips everything inside it.
  EXPECT_EQ(Page->LayerByName(QStringLiteral("streets"), F), Outer);
  EXPECT_EQ(Page->LayerByName(QStringLiteral("streets"), Outer), Inner);
  EXPECT_EQ(Page->LayerByName(QStringLiteral("none")), nullptr);

  EXPECT_EQ(Page->LayerBySeqID(Outer->SeqID()), Outer);
  EXPECT_EQ(Page->LayerBySeqID(Root->SeqID()), nullptr);  // the root is not searched
  // F also has a parent, so only the LayerKind test can turn it down. The search then goes on into
  // the folder and stops at Inner.
  EXPECT_EQ(Page->FirstLayerThat([](TCompositionLayer* L, void*) { return L->Parent() != nullptr && L->LayerKind() == 0; },
                                 nullptr),
            Inner);
}

TEST_F(CompositionPageTest, SelectedLayersExtentTakesASelectedFolderWhole) {
  TLayeredComposition C;
  TCompositionPage* Page = C.ActivePage();
  TFolderLayer* Root = Page->Layers();
  TFolderLayer* F = AddFolder(Root, QStringLiteral("F"));
  auto* InF1 = AddLayer(F, QStringLiteral("f1"));
  auto* InF2 = AddLayer(F, QStringLiteral("f2"));
  auto* Loose = AddLayer(Root, QStringLiteral("loose"));
  InF1->Extent = ModelRect(0, 0, 10, 10);
  InF2->Extent = ModelRect(100, 100, 110, 110);
  Loose->Extent = ModelRect(-50, -50, -40, -40);

  // With nothing selected the result is the empty rectangle, not the extent of the whole page.
  EXPECT_TRUE(IsEmptyModelRect(Page->SelectedLayersExtent()));

  InF1->SetSelected(true);
  TFlatRect R = Page->SelectedLayersExtent();
  EXPECT_DOUBLE_EQ(R.Xmin, 0);
  EXPECT_DOUBLE_EQ(R.Xmax, 10);

  // InF2 is not selected itself, yet it raises Xmax from 10 to 110. Loose then lowers Xmin from 0
  // to -50.
  F->SetSelected(true);  // the whole folder, InF2 included
  Loose->SetSelected(true);
  R = Page->SelectedLayersExtent();
  EXPECT_DOUBLE_EQ(R.Xmin, -50);
  EXPECT_DOUBLE_EQ(R.Xmax, 110);
}

// --- Drawing

TEST_F(CompositionPageTest, LayersAreListedInTreeOrderAndDrawnFromTheEnd) {
  TLayeredComposition C;
  TCompositionPage* Page = C.ActivePage();
  TFolderLayer* F = AddFolder(Page->Layers(), QStringLiteral("F"));
  auto* A = AddLayer(F, QStringLiteral("a"));
  auto* B = AddLayer(F, QStringLiteral("b"));
  auto* Cl = AddLayer(Page->Layers(), QStringLiteral("c"));

  std::vector<TCompositionLayer*> List;
  Page->GetLayersForDrawing(List, nullptr, false);
  // The folder is replaced by its contents and does not appear in the list itself.
  EXPECT_EQ(List, (std::vector<TCompositionLayer*>{A, B, Cl}));

  QImage Image(20, 20, QImage::Format_ARGB32_Premultiplied);
  QPainter P(&Image);
  TPaintFlatTransformator T(TRect{0, 0, 20, 20}, TFlatPoint{0, 20}, 1, 1, 1, muUnknown);
  DrawPage(Page, &P, &T);
  // Drawing starts with the last layer in the list, so the first one in the tree is painted last
  // and ends up on top.
  EXPECT_EQ(Log, (std::vector<QString>{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));

  C.SetReverseLayerOrder(true);
  List.clear();
  Page->GetLayersForDrawing(List, nullptr, false);
  // The setting reverses the contents of the folder as well as the top level: a, b, c becomes c,
  // b, a.
  EXPECT_EQ(List, (std::vector<TCompositionLayer*>{Cl, B, A}));
}

// The colour of a pixel of the target after one pass over a white image,
// with the output's device rectangle starting at (10, 10).
struct TTransparencyCase {
  // 0 is opaque and 255 is fully transparent, the opposite of an alpha value.
  uint8_t Transparency;
  bool Unclipped;
  // Red adds nothing to green, so only the white showing through counts: 255 * 192 / 255 = 192.
  // The expected value therefore equals the transparency.
  int ExpectedGreen;  // red over white: the green and blue channels show the opacity
};

class CompositionPageTransparencyTest : public CompositionPageTest,
                                        public ::testing::WithParamInterface<TTransparencyCase> {};

TEST_P(CompositionPageTransparencyTest, TransparentLayersAreBlendedOntoTheTarget) {
  const TTransparencyCase Case = GetParam();
  TLayeredComposition C;
  TPageRecordingWindow Window;
  Window.EditsUnclipped = Case.Unclipped;
  C.AddContainer(&Window);
  TCompositionPage* Page = C.ActivePage();
  auto* L = AddLayer(Page->Layers(), QStringLiteral("red"));
  Window.Current = L;
  // Through the transformator below, x becomes flat x + 10 and y becomes 60 - flat y.
  L->Extent = ModelRect(5, 5, 25, 25);  // flat (5..25, 5..25)
  L->SetTransparency(Case.Transparency);

  QImage Image(60, 60, QImage::Format_ARGB32_Premultiplied);
  Image.fill(Qt::white);
  {
    // The inner block ends the painter before the pixels are read from the image.
    QPainter P(&Image);
    // Device (10, 10) shows flat (0, 50); one pixel per flat unit.
    TPaintFlatTransformator T(TRect{10, 10, 50, 50}, TFlatPoint{-10, 60}, 1, 1, 1, muUnknown);
    DrawPage(Page, &P, &T);
  }
  // Flat (5..25, 5..25) is device x 15..35, y 35..55.
  const QColor Inside = Image.pixelColor(20, 45);
  // Red is 255 in the layer and in the white target alike, so this channel cannot show the
  // blending. It only rules out darkening, such as blending with black.
  EXPECT_EQ(Inside.red(), 255);
  // The tolerance of 2 allows for rounding when premultiplied colours are blended.
  EXPECT_NEAR(Inside.green(), Case.ExpectedGreen, 2);
  EXPECT_NEAR(Inside.blue(), Case.ExpectedGreen, 2);
  // Pixels the layer did not touch keep the target's colour.
  EXPECT_EQ(Image.pixelColor(12, 12), QColor(Qt::white));
  // On the same rows as the layer but to the right of its edge at x 35, so blending must not spill
  // sideways.
  EXPECT_EQ(Image.pixelColor(40, 45), QColor(Qt::white));
  // Window is declared after C and so is destroyed first. It has to be taken out here, or C would
  // be left holding a pointer to a dead window.
  C.RemoveContainer(&Window);
}

INSTANTIATE_TEST_SUITE_P(Cases, CompositionPageTransparencyTest,
                         ::testing::Values(TTransparencyCase{0, false, 0},      // drawn directly
                                           TTransparencyCase{0, true, 0},       // through the image, opaque
                                           TTransparencyCase{128, false, 128},  // half: 255 * 128 / 255
                                           TTransparencyCase{192, false, 192}));

TEST_F(CompositionPageTest, ADrawingPassResumesAtTheSameLayerAfterTheTimeRunsOut) {
  TLayeredComposition C;
  TCompositionPage* Page = C.ActivePage();
  auto* A = AddLayer(Page->Layers(), QStringLiteral("a"));
  auto* B = AddLayer(Page->Layers(), QStringLiteral("b"));
  // Three steps make the pass stop inside a layer as well as between two layers.
  B->StepsNeeded = 3;
  A->StepMs = B->StepMs = 30;
  std::vector<TDrawPhase> Phases;

  QImage Image(20, 20, QImage::Format_ARGB32_Premultiplied);
  QPainter P(&Image);
  TPaintFlatTransformator T(TRect{0, 0, 20, 20}, TFlatPoint{0, 20}, 1, 1, 1, muUnknown);
  // Each slice ends 10 ms from its start and each step takes 30 ms of the
  // tests' own clock, so each call draws one step.
  const TDrawClock Previous = SetDrawClock(FakeDrawClock);
  // The first drawing slice starts at 1000 with a deadline of 1010, and one step moves the clock
  // to 1030, past it. Three steps of b and one of a therefore need four calls.
  const int Calls = DrawPage(Page, &P, &T, [] { return DrawTickCount() + 10; });
  // The drawing clock is shared by the whole program, so the former one is put back before any
  // check.
  SetDrawClock(Previous);
  // The three entries for b in a row show that a slice goes on with the layer it stopped in, and
  // that a is not started until b is finished.
  EXPECT_EQ(Log, (std::vector<QString>{QStringLiteral("b"), QStringLiteral("b"), QStringLiteral("b"), QStringLiteral("a")}));
  EXPECT_EQ(Calls, 4);
  EXPECT_EQ(B->Steps, 3);
  EXPECT_EQ(A->Steps, 1);
}

TEST_F(CompositionPageTest, AFailingLayerIsSkippedAndTheRestIsDrawn) {
  TLayeredComposition C;
  TCompositionPage* Page = C.ActivePage();
  AddLayer(Page->Layers(), QStringLiteral("a"));
  auto* Bad = AddLayer(Page->Layers(), QStringLiteral("bad"));
  Bad->Throws = true;
  Bad->StepsNeeded = 1000000;  // would never report finished

  QImage Image(20, 20, QImage::Format_ARGB32_Premultiplied);
  QPainter P(&Image);
  TPaintFlatTransformator T(TRect{0, 0, 20, 20}, TFlatPoint{0, 20}, 1, 1, 1, muUnknown);
  // One call is enough because the layer that threw counts as done. If it were tried again, the
  // loop would run up to its limit of 1000 calls.
  EXPECT_EQ(DrawPage(Page, &P, &T), 1);
  EXPECT_EQ(Log, (std::vector<QString>{QStringLiteral("bad"), QStringLiteral("a")}));
}

TEST_F(CompositionPageTest, HiddenLayersAreNotDrawn) {
  TLayeredComposition C;
  TCompositionPage* Page = C.ActivePage();
  AddLayer(Page->Layers(), QStringLiteral("shown"));
  AddLayer(Page->Layers(), QStringLiteral("hidden"))->SetVisible(false);
  // A transparency of 255 would leave no trace on the target, so the layer is not even asked to
  // draw.
  AddLayer(Page->Layers(), QStringLiteral("clear"))->SetTransparency(255);
  auto* Filtered = AddLayer(Page->Layers(), QStringLiteral("filtered"));
  // Draw is passed by reference, and the filter changes it only to drop a layer. The sender is the
  // page, although the handler is set on the composition.
  C.OnLayerDrawFilter = [&](TObject* Sender, TCompositionLayer* L, bool& Draw) {
    EXPECT_EQ(Sender, Page);
    if (L == Filtered) Draw = false;
  };

  QImage Image(20, 20, QImage::Format_ARGB32_Premultiplied);
  QPainter P(&Image);
  TPaintFlatTransformator T(TRect{0, 0, 20, 20}, TFlatPoint{0, 20}, 1, 1, 1, muUnknown);
  DrawPage(Page, &P, &T);
  EXPECT_EQ(Log, (std::vector<QString>{QStringLiteral("shown")}));
}

TEST_F(CompositionPageTest, TheCompositionPaintsItsActivePageThroughTheFilter) {
  TLayeredComposition C;
  TCompositionPage* Page = C.ActivePage();
  auto* Kept = AddLayer(Page->Layers(), QStringLiteral("kept"));
  auto* Dropped = AddLayer(Page->Layers(), QStringLiteral("dropped"));
  Kept->Extent = ModelRect(0, 0, 10, 10);
  Kept->SetTransparency(128);
  Dropped->Extent = ModelRect(0, 0, 20, 20);
  Dropped->Colour = Qt::blue;

  QImage Image(20, 20, QImage::Format_ARGB32_Premultiplied);
  Image.fill(Qt::white);
  {
    QPainter P(&Image);
    TPaintFlatTransformator T(TRect{0, 0, 20, 20}, TFlatPoint{0, 20}, 1, 1, 1, muUnknown);
    // Dropped travels as the filter's untyped parameter, and the filter returns true for layers to
    // keep. The first flag after it reaches the layer as SelectedOnly, which LastSelectedOnly
    // confirms below.
    C.PaintWithFilter(
        &P, &T, [](TCompositionLayer* L, void* Param) { return L != Param; }, Dropped, true, false, false, 0);
  }
  EXPECT_EQ(Log, (std::vector<QString>{QStringLiteral("kept")}));
  EXPECT_TRUE(Kept->LastSelectedOnly);
  // The device row is 20 - 5 = 15.
  const QColor Blended = Image.pixelColor(5, 15);  // flat (5, 5)
  EXPECT_EQ(Blended.red(), 255);
  EXPECT_NEAR(Blended.green(), 128, 2);
  // Device (15, 5) is flat (15, 15), outside Kept's 0..10 but inside Dropped's 0..20. Blue here
  // would mean that the filter was ignored.
  EXPECT_EQ(Image.pixelColor(15, 5), QColor(Qt::white));  // only the dropped layer was there
}

// --- Adding layers from files

TEST_F(CompositionPageTest, AddingFilesReportsEveryFailureInOneBox) {
  struct TCase {
    QStringList Files;
    // In preview mode failures stay silent: the last case has two bad files and expects no box.
    bool Preview;
    // True as soon as one file is loaded, even when others in the same call fail.
    bool Added;
    QString Box;  // empty: no box
  };
  const std::vector<TCase> Cases = {
      {{QStringLiteral("one.pgt")}, false, true, QString()},
      {{QStringLiteral("bad.pgt")},
       false,
       false,
       QStringLiteral("Файл \"bad.pgt\" не загружен\r\r(файл повреждён)")},
      {{QStringLiteral("bad1.pgt"), QStringLiteral("good.pgt"), QStringLiteral("x.unknown")},
       false,
       true,
       QStringLiteral("Следующие файлы не загружены:\r\rbad1.pgt (файл повреждён)\r"
                      "x.unknown (Неподдерживаемый тип файла слоя \"x.unknown\")")},
      {{QStringLiteral("bad1.pgt"), QStringLiteral("bad2.pgt")}, true, false, QString()},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Files.join(QLatin1Char(',')).toStdString());
    TLayeredComposition C;
    C.SetPreviewLoadMode(Case.Preview);
    ui::ScriptedAnswers Answers;
    // An answer is queued only where a box is expected.
    if (!Case.Box.isEmpty()) Answers.Answer(ui::mrOk);
    EXPECT_EQ(C.ActivePage()->AddLayers(Case.Files, nullptr), Case.Added);
    if (Case.Box.isEmpty()) {
      EXPECT_TRUE(Answers.Questions().isEmpty());
    } else {
      // Two failures in one call must still produce a single box that names both files.
      ASSERT_EQ(Answers.Questions().size(), 1);
      EXPECT_EQ(Answers.Questions()[0].Text, Case.Box);
      EXPECT_EQ(Answers.Questions()[0].Type, ui::mtWarning);
    }
    // A call that loads nothing must leave the composition unmodified.
    EXPECT_EQ(C.Modified(), Case.Added);
  }
}

TEST_F(CompositionPageTest, AddingFilesGoesIntoTheCurrentFolderAndRefreshesTheWindow) {
  TLayeredComposition C;
  TPageRecordingWindow Window;
  C.AddContainer(&Window);
  TCompositionPage* Page = C.ActivePage();
  TFolderLayer* F = AddFolder(Page->Layers(), QStringLiteral("F"));
  auto* InF = AddLayer(F, QStringLiteral("x"));
  int Changes = 0;
  // Attached after the setup, so the folder and the layer made above are not counted.
  C.OnChange = [&](TComposition*) { ++Changes; };

  // The second argument is an ordinary layer, not a folder. The new layer goes into the folder
  // that holds it, behind it at index 1.
  ASSERT_TRUE(Page->AddLayer(QStringLiteral("next.pgt"), InF));
  ASSERT_EQ(F->LayerCount(), 2);
  EXPECT_EQ(F->Layers(1)->Caption(), QStringLiteral("next.pgt"));
  EXPECT_EQ(Changes, 1);
  // The page had data already: no zoom to everything.
  EXPECT_EQ(Window.Calls, (QStringList{QStringLiteral("RefreshLegends(0,layer)"), QStringLiteral("RefreshContent(1,1)")}));

  TLayeredComposition Empty;
  TPageRecordingWindow W2;
  Empty.AddContainer(&W2);
  // With no current layer given, the new one goes straight under the root. This page was empty
  // before, which is why the zoom to everything is expected here.
  ASSERT_TRUE(Empty.ActivePage()->AddLayer(QStringLiteral("first.pgt"), nullptr));
  EXPECT_EQ(Empty.ActivePage()->Layers()->LayerCount(), 1);
  EXPECT_TRUE(W2.Calls.contains(QStringLiteral("ZoomToAll")));
  Empty.RemoveContainer(&W2);
  C.RemoveContainer(&Window);
}

TEST_F(CompositionPageTest, AddFromFileRefusesAnUnknownType) {
  TLayeredComposition C;
  try {
    // Unlike AddLayers, which gathers failures into a box, this call passes the failure to its
    // caller as an exception.
    C.ActivePage()->AddFromFile(QStringLiteral("/tmp/map.zzz"));
    FAIL() << "no exception";
  } catch (const ECompositionError& E) {
    EXPECT_EQ(E.Message(), QStringLiteral("Неподдерживаемый тип файла слоя \"/tmp/map.zzz\""));
  }
  EXPECT_EQ(C.ActivePage()->Layers()->LayerCount(), 0);
}

// --- Changes, caption and storage

TEST_F(CompositionPageTest, TreeChangesMarkThePageAndTheCompositionModified) {
  TLayeredComposition C;
  TCompositionPage* Page = C.ActivePage();
  auto* L = AddLayer(Page->Layers(), QStringLiteral("a"));
  // Adding the layer may have set these flags already. Both are cleared so that only the
  // visibility change can set them again.
  Page->SetModified(false);
  C.SetModified(false);
  L->SetVisible(false);
  EXPECT_TRUE(Page->Modified());
  EXPECT_TRUE(C.Modified());
}

TEST_F(CompositionPageTest, CaptionChangeIsUndoable) {
  TLayeredComposition C;
  C.SetOwnUndoManager(true);
  TCompositionPage* Page = C.ActivePage();
  EXPECT_EQ(Page->Caption(), QStringLiteral("Лист"));
  TUndoManager::Clear(C.UndoManager());
  Page->SetCaption(QStringLiteral("План"));
  ASSERT_EQ(TUndoManager::UndoCount(C.UndoManager()), 1);
  EXPECT_EQ(TUndoManager::GetUndoCaption(C.UndoManager(), 0), QStringLiteral("Изменение имени листа"));
  TUndoManager::Undo(C.UndoManager());
  EXPECT_EQ(Page->Caption(), QStringLiteral("Лист"));
}

TEST_F(CompositionPageTest, SavedPageLoadsBackWithItsLayersAndAssemblies) {
  auto Stream = CreatePropertyStreamInMemory(QStringLiteral("PageTest"));
  {
    // This composition is destroyed at the end of the block, so whatever is found after loading
    // can only have come from the stream.
    TLayeredComposition C;
    TCompositionPage* Page = C.ActivePage();
    Page->SetCaption(QStringLiteral("Схема"));
    TFolderLayer* F = AddFolder(Page->Layers(), QStringLiteral("F"));
    AddLayer(F, QStringLiteral("a"));
    AddLayer(Page->Layers(), QStringLiteral("b"));
    Page->AddAssembly()->SetCaption(QStringLiteral("first"));
    Page->AddAssembly()->SetCaption(QStringLiteral("second"));
    Stream->OpenRoot();
    Page->SaveTo(Stream.get());
  }
  TLayeredComposition C;
  TCompositionPage* Page = C.ActivePage();
  AddLayer(Page->Layers(), QStringLiteral("old"));
  Page->AddAssembly()->SetCaption(QStringLiteral("kept"));
  // The same stream is used for writing and reading, so it has to be put back at its root before
  // the load.
  Stream->OpenRoot();
  TCompositionErrorMode Mode = cemInteractive;
  Page->LoadFrom(Stream.get(), Mode);

  EXPECT_EQ(Page->Caption(), QStringLiteral("Схема"));
  // The layer "old" is gone: loading replaces the layer tree, whereas the assemblies below are
  // added to those already there.
  ASSERT_EQ(Page->Layers()->LayerCount(), 2);
  // The cast checks that the folder comes back as a folder and not as some other kind of layer.
  auto* F = dynamic_cast<TFolderLayer*>(Page->Layers()->Layers(0));
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(F->Layers(0)->Caption(), QStringLiteral("a"));
  EXPECT_EQ(Page->Layers()->Layers(1)->Caption(), QStringLiteral("b"));
  ASSERT_EQ(Page->AssemblyCount(), 3);  // loaded assemblies are appended
  EXPECT_EQ(Page->Assemblies(0)->Caption(), QStringLiteral("kept"));
  EXPECT_EQ(Page->Assemblies(2)->Caption(), QStringLiteral("second"));
}

TEST_F(CompositionPageTest, LoadingWithoutLayersLeavesAnEmptyTree) {
  auto Stream = CreatePropertyStreamInMemory(QStringLiteral("PageTest"));
  Stream->OpenRoot();
  // Only a caption is stored and nothing about layers, so the load has to cope without a layer
  // section.
  Stream->WriteString(QStringLiteral("Caption"), QStringLiteral("Пустой"), QString());
  TLayeredComposition C;
  TCompositionPage* Page = C.ActivePage();
  AddLayer(Page->Layers(), QStringLiteral("old"));
  Stream->OpenRoot();
  TCompositionErrorMode Mode = cemInteractive;
  Page->LoadFrom(Stream.get(), Mode);
  EXPECT_EQ(Page->Caption(), QStringLiteral("Пустой"));
  // The old layer must not survive just because the stream names no layers to replace it.
  EXPECT_EQ(Page->Layers()->LayerCount(), 0);
  EXPECT_EQ(Page->ActiveLayer(), nullptr);
}

TEST_F(CompositionPageTest, AssembliesAreAddedMovedAndDeleted) {
  TLayeredComposition C;
  TCompositionPage* Page = C.ActivePage();
  TAssembly* A = Page->AddAssembly();
  TAssembly* B = Page->AddAssembly();
  TAssembly* D = Page->AddAssembly();
  // The order A, B, D becomes B, D, A: the second number is the final index of the moved item.
  Page->MoveAssembly(0, 2);
  EXPECT_EQ(Page->Assemblies(0), B);
  EXPECT_EQ(Page->Assemblies(2), A);
  // An assembly's own index follows its new position.
  EXPECT_EQ(A->Index(), 2);
  // Removes D, which the move brought to index 1, and leaves B, A.
  Page->DeleteAssembly(1);
  EXPECT_EQ(Page->AssemblyCount(), 2);
  EXPECT_EQ(Page->Assemblies(1), A);
  (void)D;
  // Two assemblies are left, so index 5 is out of range and raises an error instead of being
  // ignored.
  EXPECT_THROW(Page->DeleteAssembly(5), EListError);
}

}  // namespace composition_page_test
}  // namespace tavex
