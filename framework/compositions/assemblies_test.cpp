/*
 * Takes a page's assembly through its cycle: Remember copies the chosen parameters of the
 * composition, WillChange compares them with the live state, and Apply puts them back. The fixture
 * builds a small layer tree whose creation order the index checks rely on. A test layer supplies
 * the data blocks an assembly carries, and a test window supplies a view and a current layer.
 * Further tests send an assembly through an in-memory property stream, some with hand-written
 * binary trees, and reopen the root before reading.
 */
#include "framework/compositions/assemblies.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <algorithm>
#include <memory>

#include "framework/compositions/composition_layer.h"
#include "framework/compositions/composition_page.h"
#include "framework/compositions/folder_layers.h"
#include "framework/compositions/layer_registry.h"
#include "framework/compositions/layered_composition.h"
#include "framework/compositions/transformation_steps.h"
#include "framework/shapes/clip_regions.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/streams/property_stream.h"

namespace tavex {
namespace assemblies_test {

// A layer with renderer and data blocks of its own for assemblies.
class TAssemblyTestLayer : public TCompositionLayer {
  TAVEX_COMPOSITION_LAYER_CLASS()

 public:
  TAssemblyTestLayer(TCompositionPage* APage, TFolderLayer* AParent) : TCompositionLayer(APage, AParent) {}

  // Renderers picks the block: true gives the Renderer bytes, false gives Other. ApplyAssemblyData
  // must pick in the same way, or bytes taken from one field would come back in the other.
  void RememberAssemblyData(QByteArray& Data, bool Renderers) override { Data = Renderers ? Renderer : Other; }
  void ApplyAssemblyData(const QByteArray& Data, bool Renderers) override { (Renderers ? Renderer : Other) = Data; }

  QByteArray Renderer;
  QByteArray Other;
};

TAVEX_DEFINE_COMPOSITION_LAYER_CLASS(TAssemblyTestLayer, TCompositionLayer, "{0E5E7B61-2C8E-4D8B-93D4-7F1A6B2C9E02}")

// A layered map window with a view that assemblies read and set.
class TAssemblyTestWindow : public ICompositionContainer {
 public:
  // Registering with the composition is how an assembly finds the window, since no test hands it
  // one. The destructor takes the window out again through FComposition, so the window must go
  // before the composition does.
  explicit TAssemblyTestWindow(TComposition* C) : FComposition(C) { C->AddContainer(this); }
  ~TAssemblyTestWindow() override { FComposition->RemoveContainer(this); }

  TColor Color() const override { return 0; }
  void SetColor(TColor) override {}
  void UpdateBlockExtent() override {}
  void RefreshContent(bool, bool) override { ++Refreshes; }
  void Invalidate() override {}
  TFlatPoint VisibleFlatCenter() const override { return Center; }
  TFlatRect VisibleFlatExtent() const override { return EmptyFlatRect; }
  double ViewScale() const override { return Scale; }
  double ScaleXY() const override { return XY; }
  // Takes the target view at once, whatever the animation speed, so a test can compare the fields
  // right after Apply.
  void ZoomToPoint(double AScale, double AScaleXY, TFlatPoint& P, TAnimationSpeed) override {
    Scale = AScale;
    XY = AScaleXY;
    Center = P;
  }
  bool IsLayeredContainer() const override { return true; }
  TCompositionLayer* CurrentLayer() const override { return Current; }
  void SetCurrentLayer(TCompositionLayer* Value) override { Current = Value; }
  // Counts full legend refreshes and ignores the other modes, which lets a test demand an exact
  // number.
  void RefreshLegends(TRefreshLegendsMode Mode, TObject*, int32_t) override {
    if (Mode == rlmFull) ++LegendRefreshes;
  }

  // These starting values equal the neutral view an assembly takes without a window, so a test
  // must move away from them to show that the view was really read.
  TFlatPoint Center{0, 0};
  double Scale = 1;
  double XY = 1;
  TCompositionLayer* Current = nullptr;
  int Refreshes = 0;
  int LegendRefreshes = 0;

 private:
  TComposition* FComposition;
};

// A page with folder F (layers a, b) and then layer c.
class AssemblyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The class is registered before the first layer of it is made, and TearDown takes the
    // registration back for the next test.
    RegisterLayerClass(&TAssemblyTestLayer::StaticClass(), QString(), QString(), 0);
    Page = Composition.ActivePage();
    // The creation order gives the pre-order F, a, b, c. The tests use it as fixed indexes: state
    // 1 is a, and tree item 2 is b.
    F = NewLayer<TFolderLayer>(Page, Page->Layers());
    A = NewLayer<TAssemblyTestLayer>(Page, F);
    B = NewLayer<TAssemblyTestLayer>(Page, F);
    C = NewLayer<TAssemblyTestLayer>(Page, Page->Layers());
    A->SetCaption(QStringLiteral("a"));
    B->SetCaption(QStringLiteral("b"));
    C->SetCaption(QStringLiteral("c"));
  }
  void TearDown() override { UnregisterLayerClass(&TAssemblyTestLayer::StaticClass()); }

  // Gives the region one square with a corner at the origin: Size 10 yields (0,0), (10,0),
  // (10,10), (0,10). Counts has one entry per part, and its sum must match the number of points.
  static void SetSquareRegion(TClipRegion* Region, double Size) {
    auto Square = TShapeMultipart::CreateEmpty(1);
    TModelPointDynArray Points{{0, 0}, {Size, 0}, {Size, Size}, {0, Size}};
    TIntegerDynArray Counts{4};
    Square->SetAllPoints(Points, Counts);
    Region->SetRegion(Square.get());
  }

  TLayeredComposition Composition;
  // These pointers do not own the layers; the fixture never deletes them.
  TCompositionPage* Page = nullptr;
  TFolderLayer* F = nullptr;
  TAssemblyTestLayer* A = nullptr;
  TAssemblyTestLayer* B = nullptr;
  TAssemblyTestLayer* C = nullptr;
};

TEST_F(AssemblyTest, RememberWithoutParametersCoversEverythingAndWithoutWindowTakesTheNeutralView) {
  TAssembly* Assembly = Page->AddAssembly();
  EXPECT_EQ(Assembly->Caption(), QStringLiteral("Собрание"));
  Assembly->Remember({});
  // An empty set asks for everything: 1023 is 2^10 - 1, so the ten lowest bits are set.
  EXPECT_EQ(Assembly->Parameters().Bits(), 1023);
  EXPECT_EQ(Assembly->ViewCenter().X, 0);
  EXPECT_EQ(Assembly->ViewScale(), 1);
  EXPECT_EQ(Assembly->ScaleXY(), 1);
  EXPECT_EQ(Assembly->CurrentLayerId(), -1);
  // One state per layer in pre-order; the tree records each layer's folder.
  ASSERT_EQ(Assembly->LayerStateCount(), 4);
  EXPECT_EQ(Assembly->LayerStates(1)->LayerSeqId(), A->SeqID());
  ASSERT_EQ(Assembly->LayerTree().size(), 4u);
  // An item is the pair of folder id and layer id. The root folder appears as a parent but has no
  // item of its own, so four layers give four items.
  EXPECT_EQ(Assembly->LayerTree()[0], (TAssemblyTreeItem{Page->Layers()->SeqID(), F->SeqID()}));
  EXPECT_EQ(Assembly->LayerTree()[2], (TAssemblyTreeItem{F->SeqID(), B->SeqID()}));
}

TEST_F(AssemblyTest, WillChangeLooksOnlyAtTheRememberedParameters) {
  TAssembly* Assembly = Page->AddAssembly();
  Assembly->Remember({apVisible});
  EXPECT_FALSE(Assembly->WillChange(&Composition));
  // A real difference, but in a parameter that was not remembered, so the answer stays false.
  A->SetLegendExpanded(false);
  EXPECT_FALSE(Assembly->WillChange(&Composition));
  A->SetVisible(false);
  EXPECT_TRUE(Assembly->WillChange(&Composition));
  Assembly->Apply();
  EXPECT_TRUE(A->Visible());
  EXPECT_FALSE(A->LegendExpanded());  // not covered
  EXPECT_FALSE(Assembly->WillChange(&Composition));
  // Without a composition there is nothing to compare, and the answer is false rather than a
  // failure.
  EXPECT_FALSE(Assembly->WillChange(nullptr));
}

TEST_F(AssemblyTest, ViewAndCurrentLayerComeFromTheFirstWindow) {
  // The window has to exist before Remember, which would otherwise take the neutral view. As a
  // local it is destroyed before the fixture's composition.
  TAssemblyTestWindow Window(&Composition);
  Window.Center = TFlatPoint{100, 200};
  Window.Scale = 0.5;
  Window.XY = 1;
  Window.Current = B;
  TAssembly* Assembly = Page->AddAssembly();
  Assembly->Remember({apView, apCurrentLayer});
  EXPECT_EQ(Assembly->CurrentLayerId(), B->SeqID());
  EXPECT_FALSE(Assembly->WillChange(&Composition));

  // Centre, scale and current layer still match here, so the stretch alone must be enough to
  // report a change.
  Window.XY = 1.5;  // only the vertical stretch
  EXPECT_TRUE(Assembly->WillChange(&Composition));
  // Doubles near 1 are about 2.2e-16 apart, so this value really differs from 1 and an exact
  // comparison would report it.
  Window.XY = 1 + 1e-14;  // rounding noise is no change
  EXPECT_FALSE(Assembly->WillChange(&Composition));

  Window.Center = TFlatPoint{0, 0};
  Window.Scale = 3;
  Window.Current = C;
  EXPECT_TRUE(Assembly->WillChange(&Composition));
  Assembly->Apply();
  EXPECT_EQ(Window.Center.X, 100);
  EXPECT_EQ(Window.Center.Y, 200);
  EXPECT_EQ(Window.Scale, 0.5);
  EXPECT_EQ(Window.Current, B);
  // The number of content refreshes is left open above one, while the full legend refresh must
  // happen exactly once.
  EXPECT_GE(Window.Refreshes, 1);
  EXPECT_EQ(Window.LegendRefreshes, 1);
  EXPECT_FALSE(Assembly->WillChange(&Composition));
}

TEST_F(AssemblyTest, ApplyPutsTheTreeBackAndLeavesUnknownLayersAlone) {
  TAssembly* Assembly = Page->AddAssembly();
  Assembly->Remember({apLayerTree});
  // Rearrange: c into F first, a to the root.
  C->SetParent(F, 0);
  // An index far beyond the root's few layers asks for the last place.
  A->SetParent(Page->Layers(), 1000);
  auto* Newcomer = NewLayer<TAssemblyTestLayer>(Page, F);
  EXPECT_TRUE(Assembly->WillChange(&Composition));

  Assembly->Apply();
  EXPECT_EQ(A->Parent(), F);
  EXPECT_EQ(B->Parent(), F);
  EXPECT_EQ(C->Parent(), Page->Layers());
  EXPECT_EQ(Newcomer->Parent(), F);  // not in the stored tree: stays
  // The newcomer sits in F ahead of a and b, yet this is false: a layer outside the stored tree
  // does not count as a difference.
  EXPECT_FALSE(Assembly->WillChange(&Composition));
  // The stored order: a, b appended after the newcomer; c after F.
  EXPECT_EQ(F->Layers(0), Newcomer);
  EXPECT_EQ(F->Layers(1), A);
  // b never left F, yet it ends behind the newcomer, so Apply places again even a layer whose
  // folder is already right.
  EXPECT_EQ(F->Layers(2), B);
  EXPECT_EQ(Page->Layers()->Layers(1), C);
}

TEST_F(AssemblyTest, ATreeThatWouldPutAFolderInsideItselfKeepsEveryLayerOnThePage) {
  // The live tree is sound, with G inside F; the cycle exists in the stored bytes alone.
  auto* G = NewLayer<TFolderLayer>(Page, F);
  auto Stream = CreatePropertyStreamInMemory(QStringLiteral("AssemblyTest"));
  Stream->OpenRoot();
  // F inside G and G inside F: a damaged document.
  QByteArray Tree(16, '\0');
  qToLittleEndian<int32_t>(G->SeqID(), Tree.data());
  qToLittleEndian<int32_t>(F->SeqID(), Tree.data() + 4);
  qToLittleEndian<int32_t>(F->SeqID(), Tree.data() + 8);
  qToLittleEndian<int32_t>(G->SeqID(), Tree.data() + 12);
  // The parameter's enum value is its bit position, so this mask has the layer tree and nothing
  // else.
  Stream->WriteInteger(QStringLiteral("Parameters"), 1 << apLayerTree, 0);
  Stream->WriteBinary(QStringLiteral("LayerTree"), Tree.constData(), int32_t(Tree.size()));
  TAssembly* Assembly = Page->AddAssembly();
  Stream->OpenRoot();
  Assembly->LoadFrom(Stream.get());
  // Loading takes the cyclic pairs as they are, which leaves it to Apply to cope with them.
  ASSERT_EQ(Assembly->LayerTree().size(), 2u);

  Assembly->Apply();
  // Both folders are still reachable from the root.
  std::vector<TCompositionLayer*> Seen;
  // The walk starts at the page. If both pairs were obeyed, F and G would hold one another, cut
  // off from the root, and a would vanish with them.
  Page->ForEachLayer([&](TCompositionLayer* L) { Seen.push_back(L); });
  EXPECT_NE(std::find(Seen.begin(), Seen.end(), F), Seen.end());
  EXPECT_NE(std::find(Seen.begin(), Seen.end(), G), Seen.end());
  EXPECT_NE(std::find(Seen.begin(), Seen.end(), A), Seen.end());
}

TEST_F(AssemblyTest, StatesKeepClipRegionsTransparencyAndLayerDataThroughSaveAndLoad) {
  SetSquareRegion(A->ClipRegion(), 10);
  A->SetTransparency(77);
  A->Renderer = QByteArray("\x01\x02\x03", 3);
  A->Other = QByteArray("data");
  A->SetVisible(false);

  auto Stream = CreatePropertyStreamInMemory(QStringLiteral("AssemblyTest"));
  {
    // This assembly is never added to the page and dies with the block, so what Loaded knows can
    // come from the stream alone.
    TAssembly Saved(Page);
    Saved.SetCaption(QStringLiteral("Вечер"));
    Saved.SetDescription(QStringLiteral("описание"));
    Saved.Remember({});
    Stream->OpenRoot();
    Saved.SaveTo(Stream.get());
  }
  TAssembly* Loaded = Page->AddAssembly();
  Stream->OpenRoot();
  Loaded->LoadFrom(Stream.get());
  EXPECT_EQ(Loaded->Caption(), QStringLiteral("Вечер"));
  EXPECT_EQ(Loaded->Description(), QStringLiteral("описание"));
  EXPECT_EQ(Loaded->Parameters().Bits(), 1023);
  EXPECT_EQ(Loaded->LayerStateCount(), 4);
  EXPECT_EQ(Loaded->LayerTree().size(), 4u);
  // The layers still hold the saved values, so a true here would mean that the round trip lost or
  // altered something.
  EXPECT_FALSE(Loaded->WillChange(&Composition));

  // Moves the values away from the saved ones, so that the checks after Apply cannot pass on
  // leftovers.
  A->ClipRegion()->Clear();
  A->SetTransparency(0);
  A->Renderer.clear();
  A->Other.clear();
  A->SetVisible(true);
  EXPECT_TRUE(Loaded->WillChange(&Composition));
  Loaded->Apply();
  EXPECT_FALSE(A->ClipRegion()->IsEmpty());
  EXPECT_EQ(A->Transparency(), 77);
  EXPECT_EQ(A->Renderer, QByteArray("\x01\x02\x03", 3));
  EXPECT_EQ(A->Other, QByteArray("data"));
  EXPECT_FALSE(A->Visible());
  EXPECT_FALSE(Loaded->WillChange(&Composition));
}

TEST_F(AssemblyTest, StoredFormReadsOddSizedTreesAndWideParameters) {
  auto Stream = CreatePropertyStreamInMemory(QStringLiteral("AssemblyTest"));
  Stream->OpenRoot();
  QByteArray Tree(20, '\0');  // two pairs and four stray bytes
  qToLittleEndian<int32_t>(5, Tree.data());
  qToLittleEndian<int32_t>(6, Tree.data() + 4);
  // A negative folder id must come back with its sign, as the check of item 1 shows.
  qToLittleEndian<int32_t>(-1, Tree.data() + 8);
  qToLittleEndian<int32_t>(7, Tree.data() + 12);
  Stream->WriteBinary(QStringLiteral("LayerTree"), Tree.constData(), int32_t(Tree.size()));
  // Bit 16 is set on top of 9 (binary 1001); reading drops it and 9 remains.
  Stream->WriteInteger(QStringLiteral("Parameters"), 0x10000 + 9, 0);
  TAssembly Assembly(Page);
  Stream->OpenRoot();
  Assembly.LoadFrom(Stream.get());
  // 20 bytes hold two whole pairs of 8, and the remaining 4 are ignored rather than refused.
  ASSERT_EQ(Assembly.LayerTree().size(), 2u);
  EXPECT_EQ(Assembly.LayerTree()[1], (TAssemblyTreeItem{-1, 7}));
  EXPECT_EQ(Assembly.Parameters().Bits(), 9);
  // Defaults of a bare record.
  EXPECT_EQ(Assembly.Caption(), QString());
  // Nothing was stored for these items, so they show the defaults of reading. The caption is empty
  // too, unlike the one AddAssembly gives.
  EXPECT_EQ(Assembly.ImageIndex(), 2624);
  EXPECT_EQ(Assembly.ViewScale(), 1);
  EXPECT_EQ(Assembly.CurrentLayerId(), -1);
}

}  // namespace assemblies_test
}  // namespace tavex
