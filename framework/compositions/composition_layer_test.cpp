/*
 * Drives the layer base class through a small probe subclass placed in a real one-page
 * composition. TLayerTree builds the composition, its journal and the root folder, and its Layer
 * and Folder helpers add objects which then belong to their folder. The tests change a layer
 * through its setters and compare what comes out on three sides: the undo journal, the change sets
 * the probe records, and the composition's modified flag. Storage tests write a layer to an
 * in-memory stream and read it into a second layer. Drawing tests run the stepped protocol or
 * paint into an image, and the last test binds a layer to files through a stub data creator.
 */
#include "framework/compositions/composition_layer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "core/geometry/rects.h"
#include "framework/compositions/composition_page.h"
#include "framework/compositions/folder_layers.h"
#include "framework/compositions/layer_registry.h"
#include "framework/compositions/layered_composition.h"
#include "framework/compositions/transformation_steps.h"
#include "framework/coordinates/paint_transformators.h"
#include "framework/files/file_manager.h"
#include "framework/projections/projection.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/streams/property_stream.h"
#include "framework/undo/undo_manager.h"

namespace tavex {
namespace {

// A leaf layer that draws Figures squares, one per drawing step, each in
// its own colour across the whole device rectangle (so the clip decides
// what shows), and records the change sets it reports.
class TProbeLayer : public TCompositionLayer {
  // Gives the probe its own class reference, so ClassType and the registry calls below refer to
  // TProbeLayer rather than to its base. The macro ends in a public section.
  TAVEX_COMPOSITION_LAYER_CLASS()

 public:
  using TCompositionLayer::TCompositionLayer;

  // Returned by SupportProjection. The base class answers false, so a test has to switch this on
  // before the probe takes part in projection at all.
  bool Projectable = false;
  // Upper bound of the drawing loop. With 0 a drawing call finishes at once and paints nothing.
  int32_t Figures = 0;
  // Counts figures over the probe's whole life and is not reset between drawings, so tests compare
  // running totals.
  int32_t Drawn = 0;
  TModelRect Extent = EmptyModelRect;
  // One entry for each ProcessChanges call, in order. Making a layer or an earlier setter may
  // leave entries here, so tests clear it before the action they measure.
  std::vector<TCompositionChanges> Reported;
  int32_t EditableChanges = 0;
  int32_t ClipRegionChanges = 0;

  bool SupportProjection() override { return Projectable; }
  TModelRect GetFullModelExtent() override { return Extent; }
  // Stores a copy of the set and leaves the caller's set as it came, so recording does not alter
  // what travels on up the tree.
  void ProcessChanges(TCompositionChanges& Changes) override { Reported.push_back(Changes); }
  // Opens the protected FClient to the tests. The layer then has charge of the client and closes
  // it when destroyed; a client set earlier is not closed here.
  void SetClient(TDataClient* Client) { FClient = Client; }
  void EditableChanged() override { ++EditableChanges; }
  void ClipRegionChanged() override { ++ClipRegionChanges; }

  // Keeps its place in CurrentUpdateFigure alone; the other two positions stay untouched. The
  // caller passes the same variable again to go on from where the last call stopped.
  void UpdateContentFigures(QPainter* Canvas, TCompositionCache*, TCoordinateTransformator* T, uint32_t TimeOverTick,
                            bool, bool, int32_t& CurrentUpdateFigure, int32_t&, int32_t&,
                            bool& UpdateFinished) override {
    // kNotStarted is the largest int32_t, so without this reset the loop condition would fail at
    // once and the layer would count as finished with nothing drawn.
    if (CurrentUpdateFigure == TCompositionLayerUpdateContentData::kNotStarted) CurrentUpdateFigure = 0;
    while (CurrentUpdateFigure < Figures) {
      // Canvas and transformator may be null: the figure is still counted, which lets the stepping
      // be tested without an image.
      if (Canvas && T) Canvas->fillRect(QRect(0, 0, T->DeviceWidth(), T->DeviceHeight()), Qt::red);
      ++CurrentUpdateFigure;
      ++Drawn;
      // The clock is read after a figure is done, so a call always makes progress even when its
      // deadline has passed. After the last figure it is not read: with 3 figures and an expired
      // deadline, the calls report false, false, true.
      if (CurrentUpdateFigure < Figures && DrawTimeIsOver(TimeOverTick)) {
        UpdateFinished = false;
        return;
      }
    }
    UpdateFinished = true;
  }
};

// The probe has just the (page, parent) constructor, so in its class reference CreateNew and
// CreateFromFile fall back to that one and ignore their extra arguments.
TAVEX_DEFINE_COMPOSITION_LAYER_CLASS(TProbeLayer, TCompositionLayer, "{4B8E2F61-93C0-4D5A-8E7B-1F2A3C4D5E60}")

// A composition of one page with its own journal.
struct TLayerTree {
  // Held by value, while Page and Root are borrowed pointers into it. They and the layers in its
  // folders must not be used after the tree is gone.
  TLayeredComposition Composition;
  TCompositionPage* Page;
  TFolderLayer* Root;

  TLayerTree() {
    Composition.SetOwnUndoManager(true);
    // A new composition is expected to have its first page already; nothing here adds one.
    Page = Composition.GetPage(0);
    Root = Page->Layers();
  }
  TUndoManager* Journal() { return Composition.UndoManager(); }
  // A null Parent means the root folder. The result belongs to that folder, so a test deletes it
  // only when it wants to see the removal.
  TProbeLayer* Layer(TFolderLayer* Parent = nullptr) { return NewLayer<TProbeLayer>(Page, Parent ? Parent : Root); }
  TFolderLayer* Folder(TFolderLayer* Parent = nullptr) { return NewLayer<TFolderLayer>(Page, Parent ? Parent : Root); }
};

// A registered projection class with an origin of its own.
std::unique_ptr<TProjection> LayerTestProjection(double OriginX, double OriginY) {
  // Looked up by class name, the same name the storage test expects to read back. The caller owns
  // the result, and SetProjection takes a copy of it.
  TProjectionClass Class = FindProjectionClass(QStringLiteral("TAffineProjection"));
  std::unique_ptr<TProjection> P = Class->Create();
  P->SetOriginX(OriginX);
  P->SetOriginY(OriginY);
  return P;
}

// A square outline in model coordinates.
std::unique_ptr<TShapePolygon> LayerSquare(double X0, double Y0, double Size) {
  // Corners run from (X0, Y0) along X first, and the first point is not repeated at the end.
  return TShapePolygon::CreateNew(
      TModelPointDynArray{{X0, Y0}, {X0 + Size, Y0}, {X0 + Size, Y0 + Size}, {X0, Y0 + Size}});
}

// A view with a known flat unit (so scale ranges apply).
TPaintFlatTransformator LayerView(double ViewScale, double SizeFactor = 1, TModelUnit Unit = muMeters) {
  // The device is 100 by 100 pixels and flat (0, 100) lies at its top left corner, so at scale 1
  // flat Y 100 is device Y 0. Passing muUnknown as the unit makes CanShow ignore scale ranges.
  return TPaintFlatTransformator(TRect{0, 0, 100, 100}, TFlatPoint{0, 100}, ViewScale, 1, SizeFactor, Unit);
}

// ---------------------------------------------------------------------------

TEST(CompositionLayer, ConstructionJoinsTheFolderAndTheEventsFollowTheLayer) {
  TLayerTree t;
  std::vector<TCompositionLayer*> added, removed;
  // The handlers are set after the tree exists, so the root folder is not among the recorded
  // layers.
  t.Composition.OnLayerAdded = [&](TLayeredComposition*, TCompositionLayer* L) { added.push_back(L); };
  t.Composition.OnLayerRemoved = [&](TLayeredComposition*, TCompositionLayer* L) { removed.push_back(L); };

  const int32_t steps = TUndoManager::UndoCount(t.Journal());
  TProbeLayer* a = t.Layer();
  EXPECT_EQ(TUndoManager::UndoCount(t.Journal()), steps);  // making a layer is no edit
  EXPECT_EQ(a->Caption(), QStringLiteral("Слой"));
  EXPECT_TRUE(a->Visible() && a->Editable() && a->Printable() && a->LegendExpanded() && a->Projected());
  EXPECT_FALSE(a->ScaleCheck() || a->Selected() || a->Modified() || a->IndividualGrid());
  EXPECT_EQ(a->IndividualGridType(), cgtCrossesBeneath);
  EXPECT_EQ(a->IndividualGridColor(), 0x808080);
  // ClipRegion builds the region on first use, so asking a fresh layer yields an empty region and
  // not null.
  EXPECT_TRUE(a->ClipRegion() && static_cast<TClipRegion*>(a->ClipRegion())->IsEmpty());
  EXPECT_FALSE(a->LayerID().IsNull());
  EXPECT_EQ(a->Parent(), t.Root);
  EXPECT_EQ(a->Index(), 0);
  EXPECT_EQ(a->Composition(), &t.Composition);
  // The companion is made by this call; the test has set up none for the probe's class.
  EXPECT_NE(a->Gui(), nullptr);
  EXPECT_EQ(added, std::vector<TCompositionLayer*>{a});

  TProbeLayer* b = t.Layer();
  EXPECT_NE(a->LayerID(), b->LayerID());
  // A layer may be deleted directly: it leaves its folder's list first, so b moves from index 1 to
  // 0. Afterwards the pointer is compared by address and not followed.
  delete a;
  EXPECT_EQ(removed, std::vector<TCompositionLayer*>{a});
  EXPECT_EQ(t.Root->LayerCount(), 1);
  EXPECT_EQ(b->Index(), 0);

  // A layer made while the composition reads itself is no addition.
  added.clear();
  // Loading suppresses the added event but not the insertion: c still joins the root folder, at
  // index 1 after b.
  t.Composition.BeginLoading();
  TProbeLayer* c = t.Layer();
  t.Composition.EndLoading();
  EXPECT_TRUE(added.empty());
  EXPECT_EQ(c->Index(), 1);
}

TEST(CompositionLayer, SetParentPlacesTheLayerWithoutJournal) {
  TLayerTree t;
  TFolderLayer* f = t.Folder();
  TProbeLayer* x = t.Layer(f);
  TProbeLayer* y = t.Layer(f);
  TProbeLayer* a = t.Layer();
  const int32_t steps = TUndoManager::UndoCount(t.Journal());

  // The position is clamped after the layer has left its old place: -5 becomes 0, and 1000 becomes
  // the end of the remaining list {x, y}, index 2.
  a->SetParent(f, -5);
  EXPECT_EQ(f->LayerList(), (QList<TCompositionLayer*>{a, x, y}));
  a->SetParent(f, 1000);
  EXPECT_EQ(f->LayerList(), (QList<TCompositionLayer*>{x, y, a}));
  EXPECT_EQ(a->Index(), 2);

  a->SetParent(t.Root);  // Parent := root: appended
  EXPECT_EQ(t.Root->LayerList().last(), a);
  EXPECT_EQ(f->LayerCount(), 2);
  // The two overloads treat nil differently: with one argument nothing happens, while with a
  // position, as below, the layer is taken out of its folder.
  a->SetParent(nullptr);  // nil changes nothing
  EXPECT_EQ(a->Parent(), t.Root);

  a->SetParent(nullptr, 0);  // detached: the caller owns it
  // Declared after the tree and so destroyed before it, while the composition the layer points to
  // still exists.
  std::unique_ptr<TCompositionLayer> own(a);
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(a->Index(), -1);
  EXPECT_FALSE(t.Root->LayerList().contains(a));
  EXPECT_EQ(TUndoManager::UndoCount(t.Journal()), steps);
}

TEST(CompositionLayer, UndoableSettersRecordTheirCaptionAndSignal) {
  // Caption is the expected undo caption in UTF-8, IsNew tells whether the value given by Set is
  // in force, and Signalled is the exact change set expected, not a subset.
  struct TCase {
    const char* Caption;
    std::function<void(TCompositionLayer*)> Set;
    std::function<bool(TCompositionLayer*)> IsNew;
    TCompositionChanges Signalled;
  };
  // The three switches start as true and the caption as the default one, so each Set makes a real
  // change. Visibility and printability also carry ccObject, and visibility alone ccLayerVisible.
  const std::vector<TCase> cases = {
      {"Изменение имени слоя", [](TCompositionLayer* L) { L->SetCaption(QStringLiteral("Дороги")); },
       [](TCompositionLayer* L) { return L->Caption() == QStringLiteral("Дороги"); }, {ccLayer}},
      {"Изменение редактируемости слоя", [](TCompositionLayer* L) { L->SetEditable(false); },
       [](TCompositionLayer* L) { return !L->Editable(); }, {ccLayer}},
      {"Изменение видимости слоя", [](TCompositionLayer* L) { L->SetVisible(false); },
       [](TCompositionLayer* L) { return !L->Visible(); }, {ccObject, ccLayerVisible, ccLayer}},
      {"Изменение печатаемости слоя", [](TCompositionLayer* L) { L->SetPrintable(false); },
       [](TCompositionLayer* L) { return !L->Printable(); }, {ccObject, ccLayer}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Caption);
    TLayerTree t;
    TProbeLayer* a = t.Layer();
    // The journal and the record are emptied after the layer is made, so the counts of exactly 1
    // below come from the setter alone.
    TUndoManager::Clear(t.Journal());
    a->Reported.clear();

    c.Set(a);
    ASSERT_TRUE(c.IsNew(a));
    ASSERT_EQ(TUndoManager::UndoCount(t.Journal()), 1);
    EXPECT_EQ(TUndoManager::GetUndoCaption(t.Journal(), 0), QString::fromUtf8(c.Caption));
    ASSERT_EQ(a->Reported.size(), 1u);
    EXPECT_EQ(a->Reported[0], c.Signalled);
    // A setter that finds its value already in place must return before it opens an undo step or
    // reports; otherwise repeated clicks would fill the journal with empty steps.
    c.Set(a);  // the same value again: nothing
    EXPECT_EQ(TUndoManager::UndoCount(t.Journal()), 1);
    EXPECT_EQ(a->Reported.size(), 1u);

    TUndoManager::Undo(t.Journal());
    EXPECT_FALSE(c.IsNew(a));
    TUndoManager::Redo(t.Journal());
    EXPECT_TRUE(c.IsNew(a));
  }

  // The plain settings record nothing and signal nothing.
  TLayerTree t;
  TProbeLayer* a = t.Layer();
  TUndoManager::Clear(t.Journal());
  a->Reported.clear();
  a->SetTag(5);
  a->SetSelected(true);
  a->SetScaleCheck(true);
  a->SetMinDrawScale(2);
  a->SetTransparency(7);
  a->SetProjected(false);
  a->SetIndividualGrid(true);
  a->SetIndividualGridType(cgtLinesAbove);
  EXPECT_EQ(TUndoManager::UndoCount(t.Journal()), 0);
  EXPECT_TRUE(a->Reported.empty());
}

TEST(CompositionLayer, HooksFollowTheirSettingAndTheRegistryGivesTheImage) {
  TLayerTree t;
  TProbeLayer* a = t.Layer();
  // The second call changes nothing, so the hook runs once for the two calls.
  a->SetEditable(false);
  a->SetEditable(false);
  EXPECT_EQ(a->EditableChanges, 1);
  // The region reports to the layer through ChildChanged, which passes on ccObject and calls
  // ClipRegionChanged. How many reports one SetRegion makes is left open, hence the lower bound.
  a->ClipRegion()->SetRegion(LayerSquare(0, 0, 5).get());
  EXPECT_GE(a->ClipRegionChanges, 1);
  EXPECT_EQ(a->Reported.back(), TCompositionChanges{ccObject});

  // The legend image comes from the class's registry entry.
  EXPECT_EQ(a->GetLayerImageIndex(false), -1);
  // The image number is the part before the percent sign: "321%ignored" gives 321, whereas "321"
  // without the sign, registered further down, gives -1.
  RegisterLayerClass(&TProbeLayer::StaticClass(), QString(), QStringLiteral("321%ignored"), 0);
  EXPECT_EQ(a->GetLayerImageIndex(true), 321);
  // The registry outlives the test, so each registration is taken back, here also to let the class
  // be registered again.
  UnregisterLayerClass(&TProbeLayer::StaticClass());
  RegisterLayerClass(&TProbeLayer::StaticClass(), QString(), QStringLiteral("321"), 0);
  EXPECT_EQ(a->GetLayerImageIndex(false), -1);
  UnregisterLayerClass(&TProbeLayer::StaticClass());
}

TEST(CompositionLayer, ChangesTravelUpToTheComposition) {
  TLayerTree t;
  TFolderLayer* f = t.Folder();
  TProbeLayer* a = t.Layer(f);
  // Adding the folder and the layer may have marked the composition, so the flag is cleared to
  // make sure the next mark comes from SetVisible, passed up through both folders.
  t.Composition.SetModified(false);
  a->SetVisible(false);
  EXPECT_TRUE(t.Composition.Modified());

  // The layer's own data: True marks the composition, False does not clear it.
  t.Composition.SetModified(false);
  a->SetModified(true);
  EXPECT_TRUE(a->Modified());
  EXPECT_TRUE(t.Composition.Modified());
  // The probe has no data client, so this call drops the flag set by hand just above.
  a->ClientDataChanged();
  EXPECT_FALSE(a->Modified());
}

TEST(CompositionLayer, CanShowChecksTheLayerAndEveryFolderAbove) {
  TLayerTree t;
  TFolderLayer* f = t.Folder();
  TProbeLayer* a = t.Layer(f);
  // Starts as true to prove that CanShow writes false when no scale range is involved, rather than
  // leaving the variable alone.
  bool restricted = true;

  EXPECT_TRUE(a->CanShow(nullptr, false, &restricted));
  EXPECT_FALSE(restricted);

  // Fully transparent is never shown.
  a->SetTransparency(255);
  EXPECT_FALSE(a->CanShow(nullptr, true));
  // 255 is the one cut-off value; 254 is nearly invisible but still drawn.
  a->SetTransparency(254);
  EXPECT_TRUE(a->CanShow(nullptr, true));

  // The scale range includes its bounds, takes the size factor, and is
  // ignored by a view of unknown unit.
  a->SetScaleCheck(true);
  struct TScaleCase {
    double Scale, SizeFactor;
    TModelUnit Unit;
    bool Shown;
  };
  // The range is the default 1e-6 to 1e6, and the scale is divided by the size factor before the
  // test: 2e6 with factor 2 gives 1e6, on the bound and shown, while 3e6 gives 1.5e6 and is
  // hidden.
  const TScaleCase scales[] = {
      {1e-6, 1, muMeters, true},         {1e6, 1, muMeters, true},         {1e-6 * 0.999, 1, muMeters, false},
      {1e6 * 1.001, 1, muMeters, false}, {1e6 * 1.001, 1, muUnknown, true}, {2e6, 2, muMeters, true},
      {3e6, 2, muMeters, false},
  };
  for (const TScaleCase& c : scales) {
    SCOPED_TRACE(c.Scale);
    TPaintFlatTransformator v = LayerView(c.Scale, c.SizeFactor, c.Unit);
    EXPECT_EQ(a->CanShow(&v, false, &restricted), c.Shown);
    // Nothing but the scale can hide the layer in this loop, so the reason flag must be the exact
    // opposite of the result.
    EXPECT_EQ(restricted, !c.Shown);
  }

  // A folder whose range excludes the scale hides the layer, whose own
  // range includes it.
  TPaintFlatTransformator v = LayerView(10);
  // The view's scale is 10: above the folder's limit of 5, inside the layer's own range up to 1e6.
  f->SetScaleCheck(true);
  f->SetMaxDrawScale(5);
  EXPECT_FALSE(a->CanShow(&v, false, &restricted));
  EXPECT_TRUE(restricted);
  // CheckLayerOnly does not skip the scale test, so the folder is refused by its own range.
  EXPECT_FALSE(f->CanShow(&v, true, &restricted));
  f->SetScaleCheck(false);
  EXPECT_TRUE(a->CanShow(&v, false, &restricted));

  // A hidden folder hides the layer without a scale reason; the layer's own
  // switch counts even with CheckLayerOnly.
  f->SetVisible(false);
  // CheckLayerOnly does not skip the switches of the folders above either: the layer itself is
  // visible here and is still refused.
  EXPECT_FALSE(a->CanShow(&v, true, &restricted));
  EXPECT_FALSE(restricted);
  f->SetVisible(true);
  a->SetVisible(false);
  EXPECT_FALSE(a->CanShow(&v, true));
  // The scale test runs for a switched-off layer too.
  a->SetMinDrawScale(100);
  // The view's scale of 10 is now below the minimum of 100, and ScaleCheck is still on from above,
  // so the scale is reported although the switch alone would hide the layer.
  EXPECT_FALSE(a->CanShow(&v, true, &restricted));
  EXPECT_TRUE(restricted);

  // A folder's own state counts unless CheckLayerOnly: an empty folder is
  // unchecked.
  TFolderLayer* empty = t.Folder();
  EXPECT_FALSE(empty->CanShow(nullptr, false));
  EXPECT_TRUE(empty->CanShow(nullptr, true));
}

TEST(CompositionLayer, UsedTransparencyCombinesTheFolderChain) {
  TLayerTree t;
  TFolderLayer* outer = t.Folder();
  TFolderLayer* inner = t.Folder(outer);
  TProbeLayer* a = t.Layer(inner);

  EXPECT_EQ(a->UsedTransparency(), 0);
  a->SetTransparency(128);
  EXPECT_EQ(a->UsedTransparency(), 128);
  inner->SetTransparency(128);
  EXPECT_EQ(a->UsedTransparency(), 192);  // 255 − 127·127/255 = 191.75
  inner->SetTransparency(255);
  // A fully transparent folder wins whatever the layer has: 255 - 127·0/255 = 255.
  EXPECT_EQ(a->UsedTransparency(), 255);
  // Back to opaque, which leaves 128 in effect, so the 255 expected next can come only from the
  // hidden folder.
  inner->SetTransparency(0);

  outer->SetVisible(false);
  EXPECT_EQ(a->UsedTransparency(), 255);
  outer->SetVisible(true);
  a->SetVisible(false);
  EXPECT_EQ(a->UsedTransparency(), 255);

  EXPECT_EQ(a->GetValidVisibleState(), lvsUnchecked);
  a->SetVisible(true);
  EXPECT_EQ(a->GetValidVisibleState(), lvsChecked);
  outer->SetVisible(false);
  // The layer's own switch is on here; the hidden outer folder, two levels up, makes it count as
  // unchecked.
  EXPECT_EQ(a->GetValidVisibleState(), lvsUnchecked);
  EXPECT_EQ(a->GetLayerStateIndex(), 1);
}

TEST(CompositionLayer, ProjectionFollowsTheTreeUnlessIndividual) {
  TLayerTree t;
  std::unique_ptr<TProjection> p = LayerTestProjection(100, 0);
  t.Root->SetProjection(p.get());
  EXPECT_NE(t.Root->Projection(), p.get());  // a copy
  ASSERT_TRUE(t.Root->Projection());
  EXPECT_EQ(t.Root->Projection()->OriginX(), 100);

  TFolderLayer* f = t.Folder();
  TProbeLayer* a = t.Layer(f);
  // A layer class that does not project never has a projection.
  EXPECT_FALSE(a->ValidProjected());
  EXPECT_EQ(a->ValidProjection(), nullptr);

  a->Projectable = true;
  EXPECT_TRUE(a->ValidProjected());
  // The pointers are compared: the layer gets the root's own projection object, found past a
  // folder that has none, and not another copy.
  EXPECT_EQ(a->ValidProjection(), t.Root->Projection());

  // Its own projection only when individual.
  std::unique_ptr<TProjection> own = LayerTestProjection(7, 0);
  a->SetProjection(own.get());
  // A projection has been set but the individual switch is off, so it is kept without taking
  // effect.
  EXPECT_EQ(a->ValidProjection(), t.Root->Projection());
  a->SetIndividualProjection(true);
  EXPECT_EQ(a->ValidProjection(), a->Projection());

  // A folder that is not projected switches the subtree off.
  f->SetProjected(false);
  EXPECT_FALSE(a->CanProjected());
  EXPECT_FALSE(a->ValidProjected());
  EXPECT_EQ(a->ValidProjection(), nullptr);

  a->SetProjection(nullptr);
  EXPECT_EQ(a->Projection(), nullptr);
}

// ---------------------------------------------------------------------------
// Storage

std::unique_ptr<TPropertyStream> SavedLayer(TCompositionLayer* Layer) {
  // SaveTo leaves the stream where writing ended; OpenRoot puts it back at the top so the caller
  // can read.
  auto s = CreatePropertyStreamInMemory(QString());
  Layer->SaveTo(s.get());
  s->OpenRoot();
  return s;
}

TEST(CompositionLayer, StoredSettingsReadBack) {
  TLayerTree t;
  TProbeLayer* a = t.Layer();
  // Each setting is moved away from its default, because defaults are not written and a default
  // value read back would prove nothing.
  a->SetCaption(QStringLiteral("Опоры"));
  a->SetLegendExpanded(false);
  a->SetVisible(false);
  a->SetEditable(false);
  a->SetPrintable(false);
  a->SetScaleCheck(true);
  a->SetMinDrawScale(0.5);
  a->SetMaxDrawScale(40);
  a->SetTransparency(77);
  a->SetIndividualProjection(true);
  std::unique_ptr<TProjection> p = LayerTestProjection(0, -12.5);
  a->SetProjection(p.get());
  a->SetIndividualGrid(true);
  a->SetIndividualGridSizeX(2.5);
  a->SetIndividualGridSizeY(4);
  a->SetIndividualGridType(cgtSquaresAbove);
  a->SetIndividualGridColor(0x123456);
  a->Affine()->SetOffsetX(30);
  a->Affine()->SetRotation(0.25);
  a->ClipRegion()->SetRegion(LayerSquare(0, 0, 10).get());
  // Taken before saving so that the number can be compared later. Reading adopts the stored number
  // even though layer a in the same composition still has it.
  const int32_t seq = a->SeqID();

  auto s = SavedLayer(a);
  TProbeLayer* b = t.Layer();
  TCompositionErrorMode mode = cemIgnoreLayer;
  const int32_t steps = TUndoManager::UndoCount(t.Journal());
  b->LoadFrom(s.get(), mode);
  EXPECT_EQ(TUndoManager::UndoCount(t.Journal()), steps);  // reading is no edit
  EXPECT_EQ(mode, cemIgnoreLayer);
  EXPECT_EQ(b->Caption(), QStringLiteral("Опоры"));
  EXPECT_FALSE(b->LegendExpanded() || b->Visible() || b->Editable() || b->Printable());
  EXPECT_TRUE(b->ScaleCheck());
  EXPECT_EQ(b->MinDrawScale(), 0.5);
  EXPECT_EQ(b->MaxDrawScale(), 40);
  EXPECT_EQ(b->Transparency(), 77);
  EXPECT_TRUE(b->Projected());
  EXPECT_TRUE(b->IndividualProjection());
  ASSERT_TRUE(b->Projection());
  EXPECT_EQ(b->Projection()->ClassName(), QStringLiteral("TAffineProjection"));
  EXPECT_EQ(b->Projection()->OriginY(), -12.5);
  EXPECT_TRUE(b->IndividualGrid());
  EXPECT_EQ(b->IndividualGridSizeX(), 2.5);
  EXPECT_EQ(b->IndividualGridSizeY(), 4);
  EXPECT_EQ(b->IndividualGridType(), cgtSquaresAbove);
  EXPECT_EQ(b->IndividualGridColor(), 0x123456);
  EXPECT_EQ(b->Affine()->OffsetX(), 30);
  EXPECT_EQ(b->Affine()->Rotation(), 0.25);
  EXPECT_TRUE(b->ClipRegion()->IsEqualTo(a->ClipRegion()));
  EXPECT_EQ(b->SeqID(), seq);
}

TEST(CompositionLayer, StoredFormSkipsDefaultsAndReadsOlderForms) {
  TLayerTree t;
  // The object's default for Projected is true but the stored default is false, so switching it
  // off is what keeps the item out of the stream.
  TProbeLayer* a = t.Layer();
  a->SetProjected(false);
  auto s = SavedLayer(a);
  // Only the caption and the number differ from their stored defaults.
  for (const char* name : {"Closed", "Visible", "Editable", "Printable", "ScaleCheck", "MinDrawScale",
                           "MaxDrawScale", "ClipRegion", "Transparency", "Projected", "IndividualProjection",
                           "ProjectionClassName", "Projection", "IndividualGrid", "IndividualGridSizeX",
                           "IndividualGridSizeY", "IndividualGridType", "IndividualGridColor", "Affine"})
    EXPECT_FALSE(s->ItemExists(QString::fromLatin1(name))) << name;
  EXPECT_TRUE(s->ItemExists(QStringLiteral("Caption")));
  // Nothing asked for the number before saving, so SaveTo itself must have taken one from the
  // composition.
  EXPECT_EQ(s->ReadInteger(QStringLiteral("SeqID"), 0), a->SeqID());

  // A projected layer writes the switch; one stored without it reads as not
  // projected; an empty caption reads as the default one.
  TProbeLayer* b = t.Layer();
  EXPECT_TRUE(SavedLayer(b)->ReadBoolean(QStringLiteral("Projected"), false));
  auto old = CreatePropertyStreamInMemory(QString());
  old->WriteString(QStringLiteral("ProjectionClassName"), QStringLiteral("TNoSuchProjection"), QString());
  // An empty Projection directory beside the unknown class name. Close returns to the root level,
  // so the grid type is written next to the directory and not inside it.
  old->CreateDir(QStringLiteral("Projection"));
  old->Close();
  // 200 is outside the ten grid types, 0 to 9, and must read as the default. The last argument is
  // the stored default, 2, the value of cgtCrossesBeneath.
  old->WriteInteger(QStringLiteral("IndividualGridType"), 200, 2);
  old->OpenRoot();
  // The layer is given a projection first, so the null found after loading shows that reading
  // removes an old one.
  std::unique_ptr<TProjection> p = LayerTestProjection(1, 1);
  b->SetProjection(p.get());
  TCompositionErrorMode mode = cemInteractive;
  b->LoadFrom(old.get(), mode);
  EXPECT_FALSE(b->Projected());
  EXPECT_EQ(b->Caption(), QStringLiteral("Слой"));
  EXPECT_EQ(b->Projection(), nullptr);  // an unknown class: no projection, no error
  EXPECT_EQ(b->IndividualGridType(), cgtCrossesBeneath);

  // A caption emptied by the user is written, so that it does not come back
  // as the default one.
  TProbeLayer* e = t.Layer();
  e->SetCaption(QString());
  auto es = SavedLayer(e);
  EXPECT_TRUE(es->ItemExists(QStringLiteral("Caption")));
  TProbeLayer* f = t.Layer();
  f->LoadFrom(es.get(), mode);
  EXPECT_EQ(f->Caption(), QString());
}

TEST(CompositionLayer, SequenceNumbersAreHandedOutOnFirstUse) {
  TLayerTree t;
  TProbeLayer* a = t.Layer();
  TProbeLayer* b = t.Layer();
  t.Composition.SetModified(false);
  // CurSeqID shows the next free number without taking it. Layer b asks first and gets it,
  // although a was made earlier.
  const int32_t first = t.Composition.CurSeqID();
  EXPECT_EQ(b->SeqID(), first);
  // Taking a number advances the composition's counter, which counts as a change to the document.
  // Asking again returns the stored number and marks nothing.
  EXPECT_TRUE(t.Composition.Modified());
  t.Composition.SetModified(false);
  EXPECT_EQ(b->SeqID(), first);
  EXPECT_FALSE(t.Composition.Modified());
  EXPECT_EQ(a->SeqID(), first + 1);
  EXPECT_EQ(t.Composition.CurSeqID(), first + 2);
}

TEST(CompositionLayer, DuplicateCopiesIntoTheSameFolderUnderACopyCaption) {
  struct TCase {
    QString From, To;
  };
  // A copy suffix without a number goes on to 1, and a number of one or two digits is raised by
  // one. With three digits the ending is no longer taken for a suffix, so 100 gets a fresh suffix
  // after it.
  const TCase cases[] = {
      {QStringLiteral("Дороги"), QStringLiteral("Дороги (копия)")},
      {QStringLiteral("Дороги (копия)"), QStringLiteral("Дороги (копия 1)")},
      {QStringLiteral("Дороги (копия 7)"), QStringLiteral("Дороги (копия 8)")},
      {QStringLiteral("Дороги (копия 99)"), QStringLiteral("Дороги (копия 100)")},
      {QStringLiteral("Дороги (копия 100)"), QStringLiteral("Дороги (копия 100) (копия)")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.From.toStdString());
    TLayerTree t;
    TFolderLayer* f = t.Folder();
    TProbeLayer* a = t.Layer(f);
    a->SetCaption(c.From);
    a->SetTransparency(40);
    const int32_t seq = a->SeqID();
    TUndoManager::Clear(t.Journal());

    TCompositionLayer* copy = a->Duplicate();
    // The copy must have the source's actual class, not the base class.
    ASSERT_TRUE(dynamic_cast<TProbeLayer*>(copy));
    EXPECT_EQ(copy->Parent(), f);
    EXPECT_EQ(copy->Index(), 1);
    EXPECT_EQ(copy->Caption(), c.To);
    EXPECT_EQ(copy->Transparency(), 40);
    // The number and the identifier must stay unique, so unlike the transparency they are not
    // carried over to the copy.
    EXPECT_NE(copy->SeqID(), seq);
    EXPECT_NE(copy->LayerID(), a->LayerID());
    EXPECT_GE(TUndoManager::UndoCount(t.Journal()), 1);  // the caption is undoable
  }
}

TEST(CompositionLayer, MakeUniqueCaptionNumbersAfterDroppingTrailingDigits) {
  TLayerTree t;
  TProbeLayer* a = t.Layer();
  a->SetCaption(QStringLiteral("линии 12"));
  TProbeLayer* b = t.Layer();
  // Captions are compared without regard to case, so this clashes with layer a. The trailing 12 is
  // dropped and numbering restarts at 1, which is free.
  b->SetUniqueCaption(QStringLiteral("Линии 12"));
  EXPECT_EQ(b->Caption(), QStringLiteral("Линии 1"));

  TProbeLayer* c = t.Layer();
  // Layer b now has this caption; after the digit is dropped 1 is taken, so 2 is the first free
  // number.
  c->SetUniqueCaption(QStringLiteral("Линии 1"));
  EXPECT_EQ(c->Caption(), QStringLiteral("Линии 2"));

  TProbeLayer* d = t.Layer();
  d->SetUniqueCaption(QStringLiteral("Опоры"));
  EXPECT_EQ(d->Caption(), QStringLiteral("Опоры"));
}

// ---------------------------------------------------------------------------
// Drawing

TEST(CompositionLayer, DrawingStepsResumeWhereTheyStopped) {
  TLayerTree t;
  TProbeLayer* a = t.Layer();
  a->Figures = 3;
  std::unique_ptr<TObject> data;
  bool finished = false;

  // The starting phase fills data with the resume state, the drawing phase reads and updates it,
  // and the finishing phase frees it. The same data must be passed to all three.
  a->UpdateContent(nullptr, nullptr, nullptr, dpStarting, 0, false, false, data, finished);
  EXPECT_TRUE(finished);
  auto* d = dynamic_cast<TCompositionLayerUpdateContentData*>(data.get());
  ASSERT_TRUE(d);
  EXPECT_EQ(d->FUpdateItem, 0x7FFFFFFF);
  EXPECT_EQ(d->FUpdateDefId, 0x7FFFFFFF);
  EXPECT_EQ(d->FUpdateRenderer, 0x7FFFFFFF);

  // A deadline in the past: one figure per step.
  int steps = 0;
  // The limit of 10 steps ends the loop if finished never becomes true, so an error shows as a
  // failed count and not as a hang.
  do {
    a->UpdateContent(nullptr, nullptr, nullptr, dpDrawing, 0, false, false, data, finished);
    ++steps;
  } while (!finished && steps < 10);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(a->Drawn, 3);

  a->UpdateContent(nullptr, nullptr, nullptr, dpFinishing, 0, false, false, data, finished);
  EXPECT_EQ(data, nullptr);

  // The whole layer at once.
  a->DrawContent(nullptr, nullptr, nullptr, false, false);
  EXPECT_EQ(a->Drawn, 6);
}

TEST(CompositionLayer, ClipRegionsOfTheFolderChainStackWhileDrawing) {
  TLayerTree t;
  TFolderLayer* f = t.Folder();
  TProbeLayer* a = t.Layer(f);
  a->Figures = 1;
  // Flat = model here; the view shows (0..100, 0..100) at one pixel a unit.
  TPaintFlatTransformator v(TRect{0, 0, 100, 100}, TFlatPoint{0, 100}, 1, 1, 1, muUnknown);
  f->ClipRegion()->SetRegion(LayerSquare(0, 0, 60).get());
  a->ClipRegion()->SetRegion(LayerSquare(40, 40, 60).get());

  auto Paint = [&](bool Disabled) {
    QImage image(100, 100, QImage::Format_RGB32);
    // Red paint on a white ground: a pixel's colour tells directly whether the clip let it
    // through.
    image.fill(Qt::white);
    QPainter p(&image);
    // The switch stays on the layer after the call, so each run sets it explicitly.
    a->DisableClipRegion(Disabled);
    a->DrawContent(&p, nullptr, &v, false, false);
    // The painter began without a clip, so any clipping left now would come from a region that was
    // not undone.
    EXPECT_FALSE(p.hasClipping());  // restored
    // Painting must end before the image is returned, since a painter may not stay active on an
    // image that is being handed on.
    p.end();
    return image;
  };
  const QImage clipped = Paint(false);
  // Only the overlap (40..60 in both axes; device Y runs down) is painted.
  EXPECT_EQ(clipped.pixelColor(50, 50), QColor(Qt::red));
  // Device Y is 100 minus flat Y, so pixel (20, 80) is flat (20, 20), inside the folder's 0 to 60
  // only. Pixel (80, 20) is flat (80, 80), inside the layer's 40 to 100 only.
  EXPECT_EQ(clipped.pixelColor(20, 80), QColor(Qt::white));  // in the folder's region only
  EXPECT_EQ(clipped.pixelColor(80, 20), QColor(Qt::white));  // in the layer's region only
  EXPECT_EQ(clipped.pixelColor(5, 5), QColor(Qt::white));

  // The drawing layer's own switch suspends every region of the chain.
  const QImage open = Paint(true);
  EXPECT_EQ(open.pixelColor(5, 5), QColor(Qt::red));
  EXPECT_EQ(open.pixelColor(80, 20), QColor(Qt::red));

  // Without a painter there is no clip to save, so there is no state to restore.
  EXPECT_EQ(a->IntersectClipRegion(nullptr, &v), nullptr);
}

TEST(CompositionLayer, FullFlatExtentGoesThroughTheLayerSteps) {
  TLayerTree t;
  TProbeLayer* a = t.Layer();
  EXPECT_TRUE(IsEmptyModelRect(a->FullFlatExtent()));
  a->Extent = ModelRect(0, 0, 10, 20);
  // The affine step moves X by 100, so 0 to 10 becomes 100 to 110, while Y keeps 0 to 20.
  a->Affine()->SetOffsetX(100);
  const TFlatRect r = a->FullFlatExtent();
  EXPECT_DOUBLE_EQ(r.Xmin, 100);
  EXPECT_DOUBLE_EQ(r.Xmax, 110);
  EXPECT_DOUBLE_EQ(r.Ymin, 0);
  EXPECT_DOUBLE_EQ(r.Ymax, 20);
}

// ---------------------------------------------------------------------------
// Data client

// A file read whole: just enough data for a client.
class TLayerTestData : public TObject, public IClientData {
 public:
  QString FileName;
  bool Modified = false;
  void Save() override {}
  // Writes nothing and just takes the new name, which GetFileName then reports.
  void SaveAsToFile(const QString& AFileName) override { FileName = AFileName; }
  void SaveCopyTo(const QString&) override {}
  void SaveToStream(QIODevice&) override {}
  int32_t ImageIndex() override { return 0; }
  void GetFileName(QString& Name) override { Name = FileName; }
  bool GetModified() override { return Modified; }
  void SetModified(bool Value) override { Modified = Value; }
  void ModifiedChanged() override {}
};

class TLayerTestCreator : public TDataClientCreator {
 public:
  // The file is not opened; the data object merely remembers its name.
  std::unique_ptr<TObject> CreateFromFile(const QString& FileName, const QString&) override {
    auto data = std::make_unique<TLayerTestData>();
    data->FileName = FileName;
    return data;
  }
  std::unique_ptr<TObject> CreateFromStream(QIODevice&, const QString&) override {
    return std::make_unique<TLayerTestData>();
  }
  std::unique_ptr<TObject> CreateNewFile(const QString& FileName, const QVariant&) override {
    return CreateFromFile(FileName, QString());
  }
  std::unique_ptr<TObject> CreateInMemory(const QVariant&) override { return std::make_unique<TLayerTestData>(); }
  std::unique_ptr<TObject> CreateCopy(TObject*, const QString&) override {
    return std::make_unique<TLayerTestData>();
  }
};

TFileType LayerTestFileType() {
  // The static local registers the type once per process, so later calls return the same type
  // instead of adding another.
  static const TFileType type = FileManager().RegisterFileType(
      std::make_shared<TLayerTestCreator>(), QStringLiteral("Файл слоя"), QStringLiteral("Файлы слоя"),
      QStringLiteral("Выбор файла слоя"), QStringLiteral("Layer"), QStringLiteral(".lyt"));
  return type;
}

void WriteLayerTestFile(const QString& Name) {
  QFile f(Name);
  // ASSERT_TRUE leaves the function with a plain return, which is why this helper returns void.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
}

TEST(CompositionLayer, DataClientIsSharedClosedAndRebound) {
  QTemporaryDir dir;
  const QString one = dir.filePath(QStringLiteral("one.lyt"));
  const QString two = dir.filePath(QStringLiteral("two.lyt"));
  WriteLayerTestFile(one);
  WriteLayerTestFile(two);
  const TFileType type = LayerTestFileType();
  // The file manager is shared by the whole process, so the test compares with the count found at
  // the start and does not expect zero.
  const int32_t clientsBefore = FileManager().ClientCount();

  TLayerTree t;
  TProbeLayer* a = t.Layer();
  EXPECT_EQ(a->GetClientCount(), 0);
  EXPECT_EQ(a->LayerFileName(), QStringLiteral("(данные сохраняются в файле документа)"));
  EXPECT_FALSE(a->FileLocked());
  // Without a client there is nothing to rebind, so the call reports false.
  EXPECT_FALSE(a->ChangeFileName(two));

  a->SetClient(FileManager().OpenClient(one, type, nullptr, false, QString()));
  ASSERT_TRUE(a->Client());
  EXPECT_EQ(a->GetClientCount(), 1);
  // The index is ignored: any value gives the layer's one client.
  EXPECT_EQ(a->GetClient(5), a->Client());
  EXPECT_EQ(a->GetClientOfType(type), a->Client());
  EXPECT_EQ(a->GetClientOfType(type + 1000), nullptr);
  EXPECT_EQ(a->ClientDataObject(), a->Client()->Data());
  EXPECT_EQ(a->LayerFileName(), a->Client()->FileName());
  EXPECT_EQ(a->FileName(), a->Client()->FileName());

  a->SetFileLocked(true);
  EXPECT_TRUE(a->FileLocked());
  a->SetFileLocked(false);
  EXPECT_FALSE(a->FileLocked());

  // Rebinding to the name it has changes nothing; to another file marks the
  // composition, whose stored reference changes.
  t.Composition.SetModified(false);
  EXPECT_FALSE(a->ChangeFileName(a->Client()->FileName()));
  EXPECT_FALSE(t.Composition.Modified());
  // The layer may end up with another client or with the same one under a new name. Both count as
  // a change, so the test looks at the resulting name and not at the client pointer.
  EXPECT_TRUE(a->ChangeFileName(two));
  EXPECT_TRUE(t.Composition.Modified());
  EXPECT_TRUE(a->FileName().endsWith(QStringLiteral("two.lyt")));

  delete a;  // the layer releases its client
  // Also shows that rebinding left no client for the first file open.
  EXPECT_EQ(FileManager().ClientCount(), clientsBefore);
}

}  // namespace
}  // namespace tavex
