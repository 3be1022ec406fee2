/*
 * Checks the layered composition against small in-memory documents: construction, layer numbering,
 * page edits with undo, model-to-flat steps, painting, events, and saving with loading. Most tests
 * build either a sample tree, whose root holds folder F (layers a and b) and layer c, or four
 * pages captioned "0" to "3", and then compare the state after each call. Page edits need the
 * descendant that turns page support on, and undo needs an owner object that supplies the journal.
 * Painting tests render into a 40 x 40 image and read single pixels. Stream tests must return to
 * the root of the stream before reading, because folders are opened relative to the current one.
 */
#include "framework/compositions/layered_composition.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "framework/compositions/assemblies.h"
#include "framework/compositions/composition_page.h"
#include "framework/compositions/compositions_test_support.h"
#include "framework/compositions/folder_layers.h"
#include "framework/compositions/layer_twins.h"
#include "framework/compositions/transformation_steps.h"
#include "framework/coordinates/paint_transformators.h"
#include "framework/projections/projection.h"
#include "framework/projections/world_projection.h"
#include "framework/streams/property_stream.h"
#include "framework/undo/undo_manager.h"

namespace tavex {
// Named, not anonymous: the area's tests are compiled as one unit.
namespace layered_composition_test {

using testing::AddTestFolder;
using testing::AddTestLayer;
using testing::MakeSampleComposition;
using testing::TSampleComposition;
using testing::TTestContainer;
using testing::TTestLayer;

// Decodes a narrow literal as UTF-8, so Russian texts compare correctly with the QString messages
// and captions.
QString U(const char* Text) { return QString::fromUtf8(Text); }

// A descendant that allows several pages.
class TPagedComposition : public TLayeredComposition {
 public:
  using TLayeredComposition::TLayeredComposition;
  // Lifts the refusal in AddPage, InsertPage and DeletePage, and also switches the stored form
  // from a single "Layers" folder to "Pages".
  bool SupportsPages() const override { return true; }
};

// The owner that gives a composition its journal.
class TJournalOwner : public ICompositionComponentEvents {
 public:
  // Clears the out pointer before refusing, so a caller that ignores the result code does not keep
  // a stale pointer.
  HRESULT QueryInterface(const TGUID&, void** obj) override {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  // The count is constant because the tests keep this object on the stack: releasing a reference
  // must not delete it. The declaring test therefore has to keep it alive longer than the
  // composition that uses it.
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  TUndoManager* GetUndoManager() override { return &Manager; }
  void ComponentChanged(TCompositionComponent*, TCompositionChanges) override {}

  // Public, so that a test can inspect, undo and clear the journal directly instead of going
  // through the composition.
  TUndoManager Manager;
};

// Pages by caption, in order.
QStringList PageCaptions(TLayeredComposition& C) {
  QStringList Result;
  for (int32_t i = 0; i < C.PageCount(); ++i) Result << C.GetPage(i)->Caption();
  return Result;
}

// A composition of four pages "0" .. "3" (the first made by the constructor).
void MakeFourPages(TPagedComposition& C) {
  // AddPage appends and makes the new page active, so page "3" is active on return. A test that
  // needs another active page has to set it after this call.
  C.GetPage(0)->SetCaption(QStringLiteral("0"));
  for (int i = 1; i < 4; ++i) C.AddPage()->SetCaption(QString::number(i));
}

// QColor built from a QRgb ignores the alpha, so the result compares equal to the opaque named
// colours.
QColor PixelAt(const QImage& Image, int X, int Y) { return QColor(Image.pixel(X, Y)); }

// Paints the composition into a 40 x 40 image at one pixel per model unit,
// the model's (0, 40) at the top left.
QImage PaintImage(TLayeredComposition& C, TLayerVisibleFilterFunc Filter = nullptr, void* Param = nullptr,
                  bool SelectedOnly = false) {
  // Model Y grows upwards and image rows grow downwards, so the row is 40 - Y: the model point (5,
  // 5) lands on pixel (5, 35), and (5, 25) on (5, 15).
  QImage Image(40, 40, QImage::Format_ARGB32);
  // The white ground is what the tests look for where a layer was left out or nothing lies.
  Image.fill(Qt::white);
  QPainter Painter(&Image);
  TPaintFlatTransformator T(TRect{0, 0, 40, 40}, TFlatPoint{0, 40}, 1, 1, 1, muUnknown);
  C.PaintWithFilter(&Painter, &T, Filter, Param, SelectedOnly, false, false, 0);
  return Image;
}

// ---------------------------------------------------------------------------
// Construction and sequence numbers

TEST(LayeredComposition, NewCompositionHasOneActivePageAndStartsUnmodified) {
  TLayeredComposition C;
  EXPECT_EQ(C.PageCount(), 1);
  EXPECT_EQ(C.ActivePageIndex(), 0);
  EXPECT_EQ(C.ActivePage(), C.GetPage(0));
  EXPECT_EQ(C.Layers(), C.GetPage(0)->Layers());
  EXPECT_EQ(C.CurSeqID(), 1);
  EXPECT_FALSE(C.Modified());
  EXPECT_FALSE(C.SupportsPages());
  // With one page, 0 is the valid index, and 1 is the first one past the end.
  EXPECT_THROW(C.GetPage(1), EListError);
  // Its twin is the layered one.
  ComPtr<IComposition> Twin = C.Com();
  // The composition twin is queried for the layered interface, which shows that GetComClass is
  // overridden and not just inherited from the base.
  ASSERT_TRUE(Twin);
  EXPECT_TRUE(Supports(Twin.get(), ILayeredComposition::IID));
}

// A layer has no number until SeqID is first called; the call then takes the composition's counter
// and moves it on. Order of use decides the number, not the place in the tree: c is asked first
// and gets 1, a is asked next and gets 2.
TEST(LayeredComposition, LayersTakeSequenceNumbersInOrderOfFirstUse) {
  TSampleComposition S = MakeSampleComposition();
  // Building the sample may have marked the document. With the flag cleared here, the later check
  // proves that taking a number is itself a change.
  S.Composition->SetModified(false);
  EXPECT_EQ(S.C->SeqID(), 1);
  EXPECT_EQ(S.Composition->CurSeqID(), 2);
  EXPECT_TRUE(S.Composition->Modified());
  EXPECT_EQ(S.A->SeqID(), 2);
  // A second call returns the stored number and leaves the counter alone.
  EXPECT_EQ(S.C->SeqID(), 1);
  EXPECT_EQ(S.Composition->LayerBySeqID(2), S.A);
  // The counter stood at 3 after a took 2. Looking for number 2 passed one layer without a number,
  // which took 3, so a lookup can change the document too.
  EXPECT_EQ(S.Composition->CurSeqID(), 4) << "the search numbers the layers it passes";
}

// ---------------------------------------------------------------------------
// Pages

TEST(LayeredComposition, PageEditsAreRefusedWithoutPageSupport) {
  // The base class allows one page. The refusals have to come before the list is touched, which
  // the page count at the end confirms.
  TLayeredComposition C;
  try {
    C.AddPage();
    FAIL() << "AddPage must be refused";
  } catch (const ECompositionError& E) {
    // The text matters here: the refusal to delete the only page raises the same exception class,
    // so the class alone would not tell the two reasons apart.
    EXPECT_EQ(E.Message(), U("Добавление страниц в композицию не поддерживается"));
  }
  EXPECT_THROW(C.InsertPage(0), ECompositionError);
  EXPECT_THROW(C.DeletePage(0), ECompositionError);
  EXPECT_EQ(C.PageCount(), 1);
}

// The list grows from [first] to [first, Second] and then to [Front, first, Second], so Second
// ends at index 2 while the active index follows the newest page to 0.
TEST(LayeredComposition, InsertedPageBecomesActiveAndTheOnlyPageCannotBeDeleted) {
  TPagedComposition C;
  try {
    C.DeletePage(0);
    FAIL() << "the only page must stay";
  } catch (const ECompositionError& E) {
    EXPECT_EQ(E.Message(), U("Удалить единственную страницу композиции нельзя"));
  }
  TCompositionPage* Second = C.AddPage();
  EXPECT_EQ(C.ActivePage(), Second);
  TCompositionPage* Front = C.InsertPage(0);
  EXPECT_EQ(C.ActivePageIndex(), 0);
  EXPECT_EQ(C.ActivePage(), Front);
  EXPECT_EQ(Second->Index(), 2);
}

// Deleting has to correct the stored index as well as the list. With 3 active and 1 deleted the
// list becomes "0", "2", "3", and the index must drop from 3 to 2 to stay on page "3"; with 1
// active and 3 deleted it stays at 1.
TEST(LayeredComposition, DeletingPagesKeepsASensibleActivePage) {
  struct TCase {
    int32_t Active;
    int32_t Deleted;
    const char* ActiveAfter;
  };
  const TCase Cases[] = {
      {2, 2, "1"},  // the active page goes: the one before it
      {0, 0, "1"},  // the first goes: the one after it
      {3, 1, "3"},  // a page before the active one goes: the active page stays
      {1, 3, "1"},  // a page after it goes
  };
  for (const TCase& Case : Cases) {
    // A fresh composition for each case, since the deletion changes both the list and the active
    // index.
    TPagedComposition C;
    MakeFourPages(C);
    C.SetActivePageIndex(Case.Active);
    C.DeletePage(Case.Deleted);
    EXPECT_EQ(C.PageCount(), 3);
    EXPECT_EQ(C.ActivePage()->Caption(), QString::fromLatin1(Case.ActiveAfter))
        << "active " << Case.Active << ", deleted " << Case.Deleted;
  }
}

TEST(LayeredComposition, UndoOfAPageDeletionBringsTheSamePageBack) {
  // Declared outside the inner block, so the journal outlives the composition that records into
  // it.
  TJournalOwner Owner;
  {
    TPagedComposition C;
    MakeFourPages(C);
    // The owner is attached after the pages are made, so their creation is not recorded in this
    // journal.
    C.SetOwnerEvents(&Owner);
    TCompositionPage* Deleted = C.GetPage(1);
    AddTestLayer(Deleted->Layers(), QStringLiteral("kept"));
    C.DeletePage(1);
    EXPECT_EQ(PageCaptions(C), QStringList({"0", "2", "3"}));
    ASSERT_TRUE(TUndoManager::CanUndo(&Owner.Manager));
    // The newest record has the highest index, hence the count minus one; this holds whatever was
    // recorded before the deletion.
    EXPECT_EQ(TUndoManager::GetUndoCaption(&Owner.Manager, TUndoManager::UndoCount(&Owner.Manager) - 1),
              U("Удаление листа"));
    TUndoManager::Undo(&Owner.Manager);
    EXPECT_EQ(PageCaptions(C), QStringList({"0", "1", "2", "3"}));
    // The pointer is compared, not the caption: undo puts the same object back with its layer, so
    // pointers taken before the deletion are good again after it.
    EXPECT_EQ(C.GetPage(1), Deleted);
    EXPECT_EQ(Deleted->Layers()->LayerCount(), 1);
    TUndoManager::Redo(&Owner.Manager);
    EXPECT_EQ(PageCaptions(C), QStringList({"0", "2", "3"}));
    // The journal holds the deleted page; it goes before its composition.
    TUndoManager::Clear(&Owner.Manager);
    C.SetOwnerEvents(nullptr);
  }
}

// The active index is a position and does not follow the page. Moving page 0 to the end turns 0,
// 1, 2, 3 into 1, 2, 3, 0, so index 1, which meant page "1", now means page "2".
TEST(LayeredComposition, MovingPagesKeepsTheStoredActiveIndex) {
  TPagedComposition C;
  MakeFourPages(C);
  C.SetActivePageIndex(1);
  C.MovePage(0, 3);
  EXPECT_EQ(PageCaptions(C), QStringList({"1", "2", "3", "0"}));
  EXPECT_EQ(C.ActivePageIndex(), 1);
  EXPECT_EQ(C.ActivePage()->Caption(), QStringLiteral("2"));
  // Moving a page onto its own place leaves the order as it was.
  C.MovePage(2, 2);
  EXPECT_EQ(PageCaptions(C), QStringList({"1", "2", "3", "0"}));
  // The new index must already exist in the list: with four pages, 3 is the last one accepted.
  EXPECT_THROW(C.MovePage(0, 4), EListError);
}

// The value is clamped before it is compared with the current index. With four pages 7 becomes 3,
// a change from 1; then 99 also becomes 3, which is no change and leaves Modified clear; -4
// becomes 0.
TEST(LayeredComposition, ActivePageIndexIsClampedAndSignalledOnlyWhenItChanges) {
  TPagedComposition C;
  MakeFourPages(C);
  C.SetActivePageIndex(1);
  C.SetModified(false);
  C.SetActivePageIndex(7);
  EXPECT_EQ(C.ActivePageIndex(), 3);
  EXPECT_TRUE(C.Modified()) << "a new active page is a change of the document";
  C.SetModified(false);
  C.SetActivePageIndex(99);
  EXPECT_FALSE(C.Modified()) << "clamped to the page already active";
  C.SetActivePageIndex(-4);
  EXPECT_EQ(C.ActivePageIndex(), 0);
  C.SetActivePage(C.GetPage(2));
  EXPECT_EQ(C.ActivePageIndex(), 2);
}

TEST(LayeredComposition, FindsPagesByExactCaptionAndByIdentity) {
  TPagedComposition C;
  MakeFourPages(C);
  C.GetPage(2)->SetCaption(QStringLiteral("Лист Б"));
  EXPECT_EQ(C.FindPageByCaption(QStringLiteral("Лист Б")), C.GetPage(2));
  // The same letters in lower case find nothing, because the comparison is case-sensitive.
  EXPECT_EQ(C.FindPageByCaption(QStringLiteral("лист б")), nullptr);
  EXPECT_EQ(C.FindPageByID(C.GetPage(3)->Id()), C.GetPage(3));
  EXPECT_EQ(C.FindPageByID(TGUID{}), nullptr);
}

// ---------------------------------------------------------------------------
// Transformation steps

TEST(LayeredComposition, StepsOfALayerAreAxesThenItsProjectionThenTheAffinesUpTheChain) {
  TSampleComposition S = MakeSampleComposition();
  // All three settings come before the check of ValidProjection: the layer may be projected, uses
  // a projection of its own, and has one assigned. Without a valid projection the step list below
  // would lack its first entry.
  S.A->Projectable = true;
  S.A->SetIndividualProjection(true);
  TProjection Projection;
  S.A->SetProjection(&Projection);
  ASSERT_NE(S.A->ValidProjection(), nullptr);
  // Only the folder gets an adjustment. The unrotated axes and the untouched adjustments of the
  // layer and the root add no step, so two steps are expected rather than five.
  S.F->AffineTransformation()->SetOffsetX(5);

  std::vector<TTransformationStep*> Steps;
  S.Composition->AddTransformationSteps(S.A, Steps);
  ASSERT_EQ(Steps.size(), 2u);
  // Steps are compared by address: the list refers to the step objects owned by the layers and the
  // composition, and does not hold copies. The cast gives both sides the same pointer type.
  EXPECT_EQ(Steps[0], static_cast<TTransformationStep*>(S.A->ProjectionStep()));
  EXPECT_EQ(Steps[1], static_cast<TTransformationStep*>(S.F->AffineStep()));

  // The axes step comes first once the axes are rotated; the layer's own
  // adjustment comes before its folder's, the root's last.
  S.Composition->SetSystemAxesRotation(0.5);
  S.A->AffineTransformation()->SetOffsetY(1);
  S.Root->AffineTransformation()->SetScale(2);
  // AddTransformationSteps appends to the list it is given, so the earlier steps have to be
  // dropped first.
  Steps.clear();
  S.Composition->AddTransformationSteps(S.A, Steps);
  const std::vector<TTransformationStep*> Expected = {
      S.Composition->SystemAxesTransformationStep(), S.A->ProjectionStep(), S.A->AffineStep(), S.F->AffineStep(),
      S.Root->AffineStep()};
  EXPECT_EQ(Steps, Expected);

  // Nil means the active page's root.
  Steps.clear();
  S.Composition->AddTransformationSteps(nullptr, Steps);
  // The root has an adjustment but no projection step here, so the axes step is followed directly
  // by the root's affine step.
  const std::vector<TTransformationStep*> RootSteps = {S.Composition->SystemAxesTransformationStep(),
                                                       S.Root->AffineStep()};
  EXPECT_EQ(Steps, RootSteps);
}

// The composition keeps one transformator and re-points it at each request. A caller must finish
// with it before asking for another layer: after the call for c, ForA converts for c as well.
TEST(LayeredComposition, ModelFlatIsOneTransformatorPointedAtTheLayerAsked) {
  TSampleComposition S = MakeSampleComposition();
  S.F->AffineTransformation()->SetOffsetX(100);
  TCoordinateTransformator* ForA = S.Composition->ModelFlat(S.A);
  // Layer a lies in the folder shifted by 100, so X goes from 1 to 101.
  EXPECT_EQ(ForA->PointModelToFlat({1, 2}).X, 101);
  TCoordinateTransformator* ForC = S.Composition->ModelFlat(S.C);
  EXPECT_EQ(ForC, ForA);
  EXPECT_EQ(ForC->PointModelToFlat({1, 2}).X, 1) << "c lies outside the shifted folder";
  // Flat extents of layers go through it: a's square is shifted, c's not.
  EXPECT_EQ(S.A->FullFlatExtent().Xmin, 100);
  // Layer b spans 20 to 30 in the model and moves with its folder to 120 to 130, which sets the
  // right edge of the union.
  EXPECT_EQ(S.Composition->FullFlatExtent().Xmax, 130);
  // The model extent ignores the folder's shift: b still ends at X = 30, and c sets Ymax with its
  // 20 to 30.
  EXPECT_EQ(S.Composition->FullModelExtent().Xmax, 30);
  EXPECT_EQ(S.Composition->FullModelExtent().Ymax, 30);
}

TEST(LayeredComposition, PaintTransformatorAppendsTheOutputStepsAndTakesItsView) {
  TSampleComposition S = MakeSampleComposition();
  S.F->AffineTransformation()->SetOffsetX(3);
  // Made without a composition, this one carries a view but no steps, so it can serve purely as
  // the output device.
  TCompositionPaintTransformator Output(TRect{0, 0, 50, 60}, TFlatPoint{7, 8}, 2, 1.5, 0.5);
  Output.SetPrinting(true);
  // Output is kept by pointer and not owned, so it must outlive P. The view values and the
  // printing flag come from it, while the steps come from layer a.
  TCompositionPaintTransformator P(S.Composition.get(), S.A, &Output);
  EXPECT_EQ(P.DeviceRect().Right, 50);
  EXPECT_EQ(P.ViewOrigin().X, 7);
  EXPECT_EQ(P.ViewScale(), 2);
  EXPECT_EQ(P.ScaleXY(), 1.5);
  EXPECT_EQ(P.SizeFactor(), 0.5);
  EXPECT_TRUE(P.Printing());
  // The folder's offset of 3 is applied once: 1 + 3 = 4.
  EXPECT_EQ(P.PointModelToFlat({1, 1}).X, 4);
  // An output with steps of its own: its steps follow the layer's.
  TCompositionPaintTransformator Chained(S.Composition.get(), S.A, &P);
  // P brings the same offset again as output steps, so the point is shifted twice: 1 + 3 + 3 = 7.
  EXPECT_EQ(Chained.PointModelToFlat({1, 1}).X, 7);
  TCompositionPaintTransformator Plain(TRect{0, 0, 1, 1}, TFlatPoint{0, 0}, 1, 1, 1);
  // With neither a composition nor an output there is nothing to collect steps from.
  EXPECT_FALSE(Plain.HasModelFlatSteps());
}

// ---------------------------------------------------------------------------
// Units and extents

TEST(LayeredComposition, FlatUnitFollowsThePageProjection) {
  TLayeredComposition C;
  C.SetSourceUnit(muDegrees);
  EXPECT_EQ(C.FlatUnit(), muDegrees) << "no projection";
  TProjection Plain;
  C.ActivePage()->SetProjection(&Plain);
  EXPECT_EQ(C.FlatUnit(), muDegrees) << "a projection without a flat unit of its own";
  // This projection has a flat unit of its own, which takes precedence over the degrees of the
  // source unit.
  TWorldProjection World;
  C.ActivePage()->SetProjection(&World);
  EXPECT_EQ(C.FlatUnit(), muMeters);
}

// ---------------------------------------------------------------------------
// Painting

bool NotB(TCompositionLayer* Layer, void*) { return Layer->Caption() != QStringLiteral("b"); }

// Carries the test's state through the untyped filter parameter, because the filter is a plain
// function pointer and cannot capture variables.
struct TFilterProbe {
  TLayeredComposition* Composition = nullptr;
  int Calls = 0;
  bool SawSelectedOnly = false;
};

// Runs in the middle of a painting, the one moment when the temporary switches can be observed. It
// accepts each layer, so the drawing itself goes on as usual.
bool ProbeFilter(TCompositionLayer*, void* Param) {
  auto* Probe = static_cast<TFilterProbe*>(Param);
  ++Probe->Calls;
  Probe->SawSelectedOnly = Probe->Composition->UpdateContentSelectedOnly();
  return true;
}

TEST(LayeredComposition, PaintDrawsTheActivePageAndTheFilterLeavesLayersOut) {
  TSampleComposition S = MakeSampleComposition();
  QImage All = PaintImage(*S.Composition);
  EXPECT_EQ(PixelAt(All, 5, 35), QColor(Qt::red)) << "a at (0..10, 0..10)";
  EXPECT_EQ(PixelAt(All, 25, 35), QColor(Qt::green)) << "b at (20..30, 0..10)";
  EXPECT_EQ(PixelAt(All, 5, 15), QColor(Qt::blue)) << "c at (0..10, 20..30)";
  // Pixel (35, 5) is the model point (35, 35), outside the three squares.
  EXPECT_EQ(PixelAt(All, 35, 5), QColor(Qt::white));

  // The same tree is painted again without b: its place stays white while a is still drawn.
  QImage Filtered = PaintImage(*S.Composition, &NotB);
  EXPECT_EQ(PixelAt(Filtered, 5, 35), QColor(Qt::red));
  EXPECT_EQ(PixelAt(Filtered, 25, 35), QColor(Qt::white));
  // The filter set for the painting has been put back to null, so a later ordinary paint is not
  // filtered by it.
  EXPECT_EQ(S.Composition->UpdateLayerVisibleFilter(), nullptr);
}

TEST(LayeredComposition, PaintingSwitchesHoldOnlyDuringThePainting) {
  TSampleComposition S = MakeSampleComposition();
  TFilterProbe Probe{S.Composition.get()};
  // SelectedOnly is true, so the probe can tell the value set for this painting from the default
  // false.
  PaintImage(*S.Composition, &ProbeFilter, &Probe, true);
  EXPECT_EQ(Probe.Calls, 3);
  EXPECT_TRUE(Probe.SawSelectedOnly);
  EXPECT_TRUE(S.A->LastSelectedOnly) << "the layers draw with the switch";
  EXPECT_FALSE(S.Composition->UpdateContentSelectedOnly());
  EXPECT_EQ(S.Composition->UpdateLayerFilterParam(), nullptr);

  // Without a canvas nothing happens at all.
  TPaintFlatTransformator T(TRect{0, 0, 40, 40}, TFlatPoint{0, 40}, 1, 1, 1, muUnknown);
  const int Draws = S.A->DrawCount;
  // The null canvas ends the call before the filter or a layer is reached, so both counters keep
  // their values although the other arguments are usable.
  S.Composition->PaintWithFilter(nullptr, &T, &ProbeFilter, &Probe, true, true, false, 0);
  EXPECT_EQ(Probe.Calls, 3);
  EXPECT_EQ(S.A->DrawCount, Draws);
  EXPECT_FALSE(S.Composition->UpdatePaintDeselected());
}

TEST(LayeredComposition, LayerDrawHooksReachTheEventsAndTheUpdatingWindow) {
  TSampleComposition S = MakeSampleComposition();
  TTestContainer Window(true);
  Window.Attach(S.Composition.get());
  // Being attached is not enough for the per-layer hooks: they go to the window set as the one
  // being updated.
  S.Composition->SetUpdateContainer(&Window);
  std::vector<QString> Before;
  int After = 0;
  // The handler leaves the Handled flag alone, so the layers still draw themselves, and records
  // captions to show the drawing order.
  S.Composition->OnBeforeLayerDraw = [&](TLayeredComposition* Sender, TCompositionLayer* Layer, QPainter* Canvas,
                                         TCoordinateTransformator* T, bool&) {
    EXPECT_EQ(Sender, S.Composition.get());
    EXPECT_NE(Canvas, nullptr);
    EXPECT_NE(T, nullptr);
    Before.push_back(Layer->Caption());
  };
  S.Composition->OnAfterLayerDraw = [&](TLayeredComposition*, TCompositionLayer*, QPainter*,
                                        TCoordinateTransformator*, bool&) { ++After; };
  PaintImage(*S.Composition);
  // Window is declared after the sample and so is destroyed before it; the composition must not go
  // on pointing at it as the updating window.
  S.Composition->SetUpdateContainer(nullptr);
  // The list is drawn from its end: the first child of a folder on top.
  EXPECT_EQ(Before, (std::vector<QString>{"c", "b", "a"}));
  EXPECT_EQ(After, 3);
  EXPECT_EQ(Window.BeforeLayerDrawCount, 3);
  EXPECT_EQ(Window.AfterLayerDrawCount, 3);
}

// ---------------------------------------------------------------------------
// Layer events and legends

TEST(LayeredComposition, LayerAddedAndRemovedEventsFollowTheTree) {
  TLayeredComposition C;
  std::vector<QString> Added, Removed;
  C.OnLayerAdded = [&](TLayeredComposition* Sender, TCompositionLayer* Layer) {
    EXPECT_EQ(Sender, &C);
    Added.push_back(Layer->ClassName());
  };
  C.OnLayerRemoved = [&](TLayeredComposition*, TCompositionLayer* Layer) { Removed.push_back(Layer->Caption()); };
  TFolderLayer* Folder = AddTestFolder(C.Layers(), QStringLiteral("F"));
  AddTestLayer(Folder, QStringLiteral("x"));
  EXPECT_EQ(Added, (std::vector<QString>{"TFolderLayer", "TTestLayer"}));
  // Removing the folder also reports the layer inside it, so a listener that keeps data per layer
  // gets a call for the child as well.
  C.Layers()->DeleteLayer(0);
  // Sorted because the test requires both events but not a particular order of parent and child.
  std::sort(Removed.begin(), Removed.end());
  EXPECT_EQ(Removed, (std::vector<QString>{"F", "x"}));
}

TEST(LayeredComposition, LegendsAreRefreshedInLayeredWindowsOnly) {
  TLayeredComposition C;
  TTestContainer Layered(true), Plain(false);
  Layered.Attach(&C);
  Plain.Attach(&C);
  // This mode reaches no window, so the single call counted further down belongs to the second
  // refresh alone.
  C.RefreshLegends(rlmNone, nullptr, 0);
  EXPECT_TRUE(Layered.LegendCalls.empty());
  TTestLayer* Layer = AddTestLayer(C.Layers(), QStringLiteral("x"));
  C.RefreshLegends(rlmUpdateLayer, Layer, 7);
  ASSERT_EQ(Layered.LegendCalls.size(), 1u);
  EXPECT_EQ(Layered.LegendCalls[0].Mode, rlmUpdateLayer);
  EXPECT_EQ(Layered.LegendCalls[0].Param, Layer);
  EXPECT_EQ(Layered.LegendCalls[0].RendererTagEx, 7);
  // The plain window is attached to the same composition but is passed over, because it is not a
  // layered one.
  EXPECT_TRUE(Plain.LegendCalls.empty());
}

// ---------------------------------------------------------------------------
// Saving and loading

TEST(LayeredComposition, BeforeSaveSavesTheModifiedLayersOnly) {
  TSampleComposition S = MakeSampleComposition();
  S.B->SetModified(true);
  S.C->SetModified(true);
  S.Composition->BeforeSave();
  EXPECT_EQ(S.A->SaveCount, 0);
  EXPECT_EQ(S.B->SaveCount, 1);
  EXPECT_EQ(S.C->SaveCount, 1);
  EXPECT_FALSE(S.B->Modified());
  EXPECT_FALSE(S.Composition->Modified());
  EXPECT_FALSE(S.Page->Modified());
}

TEST(LayeredComposition, StoredFormKeepsLayersSequenceNumbersAndAssemblies) {
  // The test layer class has to be registered before loading, since the loader makes layers from
  // the class stored in the stream.
  testing::RegisterTestLayerClass();
  TSampleComposition S = MakeSampleComposition();
  // Numbering b and c ahead of the others gives them 1 and 2, out of tree order. If loading
  // renumbered the tree instead of restoring it, the lookups below would find other layers.
  S.B->SeqID();
  S.C->SeqID();
  S.Page->AddAssembly()->SetCaption(QStringLiteral("первая"));
  S.Page->AddAssembly()->SetCaption(QStringLiteral("вторая"));
  int Saved = 0;
  S.Composition->OnLayerSaved = [&](TLayeredComposition*, TCompositionLayer*, TPropertyStream*) { ++Saved; };

  // Cleared before saving, because saving numbers the remaining layers and taking a number marks
  // the document; the flag must still be clear at the end.
  S.Composition->SetModified(false);
  auto Stream = CreatePropertyStreamInMemory(QString());
  S.Composition->SaveTo(Stream.get());
  // The root folder is not reported: the events cover the four layers below it.
  EXPECT_EQ(Saved, 4) << "F, a, b and c";
  EXPECT_FALSE(S.Composition->Modified()) << "the numbers taken are in what was written";
  Stream->OpenRoot();
  // Without page support the first page's layers are stored directly under the root, and no
  // "Pages" folder is written.
  EXPECT_FALSE(Stream->OpenDir(QStringLiteral("Pages")));
  ASSERT_TRUE(Stream->OpenDir(QStringLiteral("Layers")));
  Stream->Close();

  TLayeredComposition Loaded;
  int LoadedEvents = 0;
  Loaded.OnLayerLoaded = [&](TLayeredComposition*, TCompositionLayer*, TPropertyStream*) { ++LoadedEvents; };
  // This layer must disappear: loading replaces the content rather than adding to it, so the root
  // ends with two children, not three.
  AddTestLayer(Loaded.Layers(), QStringLiteral("замещается"));
  Stream->OpenRoot();
  Loaded.LoadFrom(Stream.get());
  EXPECT_EQ(LoadedEvents, 4);
  ASSERT_EQ(Loaded.PageCount(), 1);
  // b and c were numbered 1 and 2; saving numbered the root, F and a.
  EXPECT_EQ(Loaded.CurSeqID(), 6);
  TFolderLayer* Root = Loaded.Layers();
  ASSERT_EQ(Root->LayerCount(), 2);
  auto* F = dynamic_cast<TFolderLayer*>(Root->Layers(0));
  ASSERT_NE(F, nullptr);
  ASSERT_EQ(F->LayerCount(), 2);
  auto* B = dynamic_cast<TTestLayer*>(F->Layers(1));
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(B->Caption(), QStringLiteral("b"));
  EXPECT_EQ(B->Extent.Xmin, 20);
  EXPECT_EQ(Loaded.LayerBySeqID(1), B);
  EXPECT_EQ(Loaded.LayerBySeqID(2)->Caption(), QStringLiteral("c"));
  ASSERT_EQ(Loaded.ActivePage()->AssemblyCount(), 2);
  EXPECT_EQ(Loaded.ActivePage()->Assemblies(0)->Caption(), QStringLiteral("первая"));
  EXPECT_EQ(Loaded.ActivePage()->Assemblies(1)->Caption(), QStringLiteral("вторая"));
  EXPECT_EQ(Loaded.LayerBySeqID(5)->Caption(), QStringLiteral("a"));
  // A layer made after loading takes a number no stored layer has.
  EXPECT_EQ(AddTestLayer(Root, QStringLiteral("new"))->SeqID(), 6);
}

TEST(LayeredComposition, DocumentWithoutCounterStartsNumberingAtZero) {
  auto Stream = CreatePropertyStreamInMemory(QString());
  Stream->WriteString(QStringLiteral("Caption"), QStringLiteral("старый"), QString());
  Stream->OpenRoot();
  TLayeredComposition C;
  C.LoadFrom(Stream.get());
  EXPECT_EQ(C.Caption(), QStringLiteral("старый"));
  // A stream without the counter gives 0, not the 1 of a new composition, so loading overwrites
  // the constructor's value.
  EXPECT_EQ(C.CurSeqID(), 0);
  EXPECT_EQ(C.PageCount(), 1);
  EXPECT_EQ(C.Layers()->LayerCount(), 0);
  // Number 0 leaves the first layer unnumbered; it takes 1 at its next use.
  TTestLayer* First = AddTestLayer(C.Layers(), QStringLiteral("x"));
  // Two identical calls with different results: the first hands out 0, which also stands for "no
  // number yet", so the second call takes the next value, 1.
  EXPECT_EQ(First->SeqID(), 0);
  EXPECT_EQ(First->SeqID(), 1);

  // Saving numbers every layer, also the one that would take the 0.
  TLayeredComposition Old;
  // The stream was left where the first load ended, so it is taken back to its root before being
  // read again.
  Stream->OpenRoot();
  Old.LoadFrom(Stream.get());
  auto Saved = CreatePropertyStreamInMemory(QString());
  Old.SaveTo(Saved.get());
  Saved->OpenRoot();
  ASSERT_TRUE(Saved->OpenDir(QStringLiteral("Layers")));
  // The root is the one layer of this document. It is stored with 1 rather than 0, so 0 was
  // skipped during saving and the stored counter stands at 2.
  EXPECT_EQ(Saved->ReadInteger(QStringLiteral("SeqID"), 0), 1);
  Saved->OpenRoot();
  EXPECT_EQ(Saved->ReadInteger(QStringLiteral("FCurSeqID"), 0), 2);
}

// Counts from a stream are checked before they are relied on. The cases are a huge count, a
// negative one, and five pages where one page folder exists; the loader must raise its own error
// instead of trying to make that many objects.
TEST(LayeredComposition, DamagedListCountsAreRefused) {
  struct TCase {
    const char* Folder;
    int32_t Count;
  };
  for (const TCase& Case : {TCase{"Assemblies", 2000000000}, TCase{"Assemblies", -1}, TCase{"Pages", 5}}) {
    auto Stream = CreatePropertyStreamInMemory(QString());
    Stream->CreateDir(QString::fromLatin1(Case.Folder));
    Stream->WriteInteger(QStringLiteral("Count"), Case.Count, 0);
    Stream->CreateDir(QStringLiteral("Page_0"));
    // Creating a folder also enters it, so two closes are needed: one leaves "Page_0", the other
    // the list folder.
    Stream->Close();
    Stream->Close();
    Stream->OpenRoot();
    TPagedComposition C;
    try {
      C.LoadFrom(Stream.get());
      // Records the failure without leaving the test, so the checks on the remaining page and the
      // other cases still run.
      ADD_FAILURE() << Case.Folder << " " << Case.Count;
    } catch (const ECompositionError& E) {
      EXPECT_TRUE(E.Message().startsWith(U("Документ повреждён"))) << E.Message().toStdString();
    }
    // The old pages are dropped before the new ones are read, so a load that fails half-way must
    // still leave a page for callers that use the active one.
    EXPECT_GE(C.PageCount(), 1) << "a refused document leaves a page";
    EXPECT_NE(C.ActivePage(), nullptr);
  }
}

TEST(LayeredComposition, PagedFormStoresEveryPageAndReadsThemBack) {
  testing::RegisterTestLayerClass();
  TPagedComposition C;
  MakeFourPages(C);
  AddTestLayer(C.GetPage(2)->Layers(), QStringLiteral("на листе 2"));
  auto Stream = CreatePropertyStreamInMemory(QString());
  C.SaveTo(Stream.get());
  Stream->OpenRoot();
  // With page support the layers are stored inside their pages, so there is no "Layers" folder at
  // the root.
  EXPECT_FALSE(Stream->OpenDir(QStringLiteral("Layers")));
  ASSERT_TRUE(Stream->OpenDir(QStringLiteral("Pages")));
  EXPECT_EQ(Stream->ReadInteger(QStringLiteral("Count"), 0), 4);
  Stream->OpenRoot();

  TPagedComposition Loaded;
  Loaded.LoadFrom(Stream.get());
  EXPECT_EQ(PageCaptions(Loaded), QStringList({"0", "1", "2", "3"}));
  ASSERT_EQ(Loaded.GetPage(2)->Layers()->LayerCount(), 1);
  EXPECT_EQ(Loaded.GetPage(2)->Layers()->Layers(0)->Caption(), QStringLiteral("на листе 2"));
}

TEST(LayeredComposition, LoadingRecordsNothingInTheJournals) {
  testing::RegisterTestLayerClass();
  TPagedComposition Source;
  MakeFourPages(Source);
  AddTestLayer(Source.GetPage(1)->Layers(), QStringLiteral("x"));
  auto Stream = CreatePropertyStreamInMemory(QString());
  Source.SaveTo(Stream.get());
  Stream->OpenRoot();

  TJournalOwner Owner;
  TPagedComposition C;
  // Two journals are in play, the composition's own and the owner's. Loading adds and removes
  // pages and layers, which would normally be recorded, and neither journal may be left with an
  // undo step.
  C.SetOwnUndoManager(true);
  C.SetOwnerEvents(&Owner);
  C.LoadFrom(Stream.get());
  EXPECT_EQ(C.PageCount(), 4);
  EXPECT_FALSE(TUndoManager::CanUndo(&Owner.Manager));
  EXPECT_FALSE(TUndoManager::CanUndo(C.UndoManager()));
  // The journals work again afterwards.
  C.GetPage(0)->SetCaption(QStringLiteral("новый"));
  EXPECT_TRUE(TUndoManager::CanUndo(C.UndoManager()));
  // The owner's journal is emptied and detached while the composition is still alive, since
  // records can hold pages that belong to it.
  TUndoManager::Clear(&Owner.Manager);
  C.SetOwnerEvents(nullptr);
}

TEST(LayeredComposition, FileRoundTripKeepsTheLayerTree) {
  testing::RegisterTestLayerClass();
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString FileName = QDir(Dir.path()).filePath(QStringLiteral("карта.tmd"));
  TSampleComposition S = MakeSampleComposition();
  S.Composition->SetCaption(QStringLiteral("Схема"));
  // Marks b so that saving to a file has layer data to write; this shows that SaveAsToFile goes
  // through the same step as BeforeSave.
  S.B->SetModified(true);
  S.Composition->SaveAsToFile(FileName);
  EXPECT_EQ(S.B->SaveCount, 1) << "the layer's data is saved with the document";
  EXPECT_FALSE(S.Composition->Modified());

  TLayeredComposition Loaded;
  Loaded.LoadFromFile(FileName);
  EXPECT_EQ(Loaded.Caption(), QStringLiteral("Схема"));
  ASSERT_EQ(Loaded.Layers()->LayerCount(), 2);
  EXPECT_EQ(Loaded.Layers()->Layers(1)->Caption(), QStringLiteral("c"));
  // Painting the loaded document checks more than the captions: b's green square at its old place
  // needs the extent, the colour and the folder chain to have been restored.
  QImage Image = PaintImage(Loaded);
  EXPECT_EQ(PixelAt(Image, 25, 35), QColor(Qt::green));
}

}  // namespace layered_composition_test
}  // namespace tavex
