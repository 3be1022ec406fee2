#include "framework/compositions/layer_twins.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "framework/compositions/assemblies.h"
#include "framework/compositions/composition_page.h"
#include "framework/compositions/composition_test_window.h"
#include "framework/compositions/compositions_test_support.h"
#include "framework/compositions/layer_gui.h"
#include "framework/compositions/layer_registry.h"
#include "framework/compositions/layered_composition.h"
#include "framework/coordinates/geometry_values.h"
#include "framework/coordinates/paint_transformators.h"
#include "framework/projections/projection.h"
#include "framework/projections/projection_automation.h"
#include "framework/scripting/collections.h"
#include "platform/automation/handles.h"

namespace tavex {
namespace layer_twins_test {

using testing::AddTestFolder;
using testing::AddTestLayer;
using testing::MakeSampleComposition;
using testing::TSampleComposition;
using testing::TTestContainer;
using testing::TTestLayer;

QString U(const char* Text) { return QString::fromUtf8(Text); }

// Asks the folder for its twin and then that twin for IFolderLayer, since GetCom hands out only
// the general layer interface.
ComPtr<IFolderLayer> FolderTwin(TFolderLayer* Folder) { return Folder->GetCom().As<IFolderLayer>(); }

// A layer kind with a twin of its own; its companion offers one verb.
class TTwinnedLayer : public TTestLayer {
  TAVEX_COMPOSITION_LAYER_CLASS()
 public:
  using TTestLayer::TTestLayer;
  // Nothing here stores the new twin: Com is set by linking the twin to the layer and is not an
  // owning reference. The caller's ComPtr keeps the twin alive, and once the last one goes the
  // next request makes a fresh twin.
  ComPtr<ICompositionLayer> GetCom() override {
    if (Com()) return ComPtr<ICompositionLayer>(static_cast<ICompositionLayer*>(Com()));
    ComPtr<TCCompositionLayer> twin = MakeComObject<TCCompositionLayer>(this);
    return ComPtr<ICompositionLayer>(static_cast<ICompositionLayer*>(twin.get()));
  }
  // Puts all three inputs into the text, so a test can see that the point and the delta arrived
  // unchanged: (1.5, 2) with 3 gives "1.5 2 3".
  QString GetDescriptionAtPos(TModelPoint& Pos, double Delta) override {
    return QStringLiteral("%1 %2 %3").arg(Pos.X).arg(Pos.Y).arg(Delta);
  }
};
TAVEX_DEFINE_COMPOSITION_LAYER_CLASS(TTwinnedLayer, TTestLayer, "{9D3E1F20-5B6A-4C7D-8E9F-0A1B2C3D4E52}")

class TVerbGui : public TCompositionLayerGui {
  TAVEX_COMPOSITION_LAYER_GUI_CLASS()
 public:
  using TCompositionLayerGui::TCompositionLayerGui;
  int32_t GetLayerVerbCount() override { return 1; }
  // Echoes whatever index it is given and does not check it against the count of 1, so a request
  // for verb 2 answers "verb 2" and proves that the index was passed through.
  TMenuVerb GetLayerVerb(int32_t Index) override {
    TMenuVerb v;
    v.Caption = QStringLiteral("verb %1").arg(Index);
    v.Checked = true;
    return v;
  }
  void ExecuteLayerVerb(int32_t Index, ICompositionContainer* Container) override {
    Executed.push_back({Index, Container});
  }
  // Static, because tests never hold the gui object that receives the call. It keeps its entries
  // between calls, so a test has to clear it before counting.
  static inline std::vector<std::pair<int32_t, ICompositionContainer*>> Executed;
};
TAVEX_DEFINE_COMPOSITION_LAYER_GUI_CLASS(TVerbGui, TCompositionLayerGui)

// A map window with a current transformator and an automation object that
// leads back to it.
class TViewWindow : public TTestContainer {
 public:
  explicit TViewWindow(double AScale)
      : View(TRect{0, 0, 100, 100}, TFlatPoint{0, 100}, AScale, 1, 1, muMeters) {}
  // References to the twin may be held outside the window, so the twin is detached before the
  // window it was made for goes away.
  ~TViewWindow() override {
    if (FTwin) FTwin->Detach();
  }
  // Every layer gets the same transformator, so the scale given to the constructor is what
  // distinguishes one window from another.
  TCoordinateTransformator* CurrentTransformator(TCompositionLayer*) override { return &View; }
  // Unlike a layer, the window owns its twin through FTwin. A raw pointer taken from the returned
  // temporary therefore stays valid while the window lives.
  ComPtr<IDispatch> GetCom() override {
    if (!FTwin) FTwin = MakeComObject<testing::TTestCompositionWindowTwin>(this);
    return ComPtr<IDispatch>(static_cast<IDispatch*>(FTwin.get()));
  }
  TPaintFlatTransformator View;

 private:
  ComPtr<testing::TTestCompositionWindowTwin> FTwin;
};

// ---------------------------------------------------------------------------
// Layers and folders

TEST(LayerTwins, FolderTwinIsMadeOnceAndForwards) {
  TSampleComposition s = MakeSampleComposition();
  ComPtr<IFolderLayer> root = FolderTwin(s.Root);
  ASSERT_TRUE(root);
  // The same address means the same object: a second request must not make another twin while the
  // first is held.
  EXPECT_EQ(FolderTwin(s.Root).get(), root.get());
  EXPECT_EQ(CompositionLayerOfIntf(root.get()), s.Root);
  EXPECT_EQ(CompositionLayerOfIntf(nullptr), nullptr);

  EXPECT_EQ(root->LayerCount(), 2);
  EXPECT_TRUE(root->HasData());
  EXPECT_EQ(root->LayerKind(), 1);
  ComPtr<ICompositionLayer> f = root->Layers(0);
  ASSERT_TRUE(f);
  EXPECT_EQ(CompositionLayerOfIntf(f.get()), s.F);
  EXPECT_FALSE(root->Layers(1));  // a kind without a twin
  EXPECT_EQ(f->Parent().get(), root.get());
  EXPECT_FALSE(root->Parent());

  f->SetCaption(U("Сети"));
  EXPECT_EQ(s.F->Caption(), U("Сети"));
  // Reading through both sides shows that the twin keeps no caption of its own.
  EXPECT_EQ(f->Caption(), U("Сети"));
  EXPECT_EQ(f->Index(), 0);
  EXPECT_EQ(f->VisibleState(), int32_t(lvsChecked));
  f->SetVisible(false);
  EXPECT_FALSE(s.F->Visible());
  EXPECT_EQ(f->VisibleState(), int32_t(lvsUnchecked));
  f->SetTag(7);
  EXPECT_EQ(s.F->Tag(), 7);

  // The plain fields; Transparency keeps its low 8 bits.
  f->SetTransparency(300);
  // 300 is 256 + 44, so the low 8 bits leave 44.
  EXPECT_EQ(s.F->Transparency(), 44);
  EXPECT_EQ(f->Transparency(), 44);
  f->SetMinDrawScale(0.5);
  f->SetMaxDrawScale(5);
  f->SetScaleCheck(true);
  EXPECT_DOUBLE_EQ(s.F->MinDrawScale(), 0.5);
  EXPECT_DOUBLE_EQ(s.F->MaxDrawScale(), 5);
  EXPECT_TRUE(s.F->ScaleCheck());
  f->SetLegendExpanded(false);
  EXPECT_FALSE(s.F->LegendExpanded());
  EXPECT_TRUE(f->SupportProjection() && f->SupportsProjection());
  EXPECT_GT(f->SeqID(), 0);

  ComPtr<IModelRect> extent = root->FullModelExtent();
  ASSERT_TRUE(extent);
  const TModelRect r = IntfToModelRect(extent.get());
  EXPECT_DOUBLE_EQ(r.Xmax, 10);  // F is hidden now: only c counts
  EXPECT_DOUBLE_EQ(r.Ymax, 30);
}

TEST(LayerTwins, ATwinWithoutItsLayerAnswersNeutralValues) {
  // Declared outside the inner block so that it outlives the composition whose folder it belongs
  // to.
  ComPtr<IFolderLayer> twin;
  {
    TSampleComposition s = MakeSampleComposition();
    twin = FolderTwin(s.F);
  }
  EXPECT_EQ(CompositionLayerOfIntf(twin.get()), nullptr);
  // The neutral scale limits are extremes and not zeros, and the numbers below are -1, because 0
  // would be a valid index.
  EXPECT_DOUBLE_EQ(twin->MinDrawScale(), 1e-33);
  EXPECT_DOUBLE_EQ(twin->MaxDrawScale(), 1e33);
  EXPECT_EQ(twin->SeqID(), -1);
  EXPECT_EQ(twin->Index(), -1);
  EXPECT_EQ(twin->LayerCount(), 0);
  // A linked folder twin fails for an index out of bounds; without its folder it answers nil for
  // any index, as there is no list to check against.
  EXPECT_FALSE(twin->Layers(3));
  EXPECT_TRUE(twin->Caption().isEmpty());
  EXPECT_FALSE(twin->Visible());
  EXPECT_FALSE(twin->FullModelExtent());
  EXPECT_FALSE(twin->CanShow(nullptr));
  twin->SetCaption(U("x"));
  twin->SetTransparency(5);
  twin->ExecuteLayerVerb(0);
  // The put of 5 above was dropped, so the neutral 0 is still read.
  EXPECT_EQ(twin->Transparency(), 0);

  // A released twin unlinks itself from a layer that lives on.
  TSampleComposition s = MakeSampleComposition();
  ComPtr<ICompositionLayer> first = s.F->GetCom();
  TCCompositionLayer* firstTwin = s.F->Com();
  // This was the only reference, so the twin is destroyed here and its destructor clears the
  // layer's Com. From here on firstTwin points to a dead object and must not be dereferenced.
  first.reset();
  EXPECT_EQ(s.F->Com(), nullptr);
  EXPECT_NE(s.F->GetCom().get(), nullptr);
  (void)firstTwin;
}

TEST(LayerTwins, MembersReachedByNameFailWithTheMessage) {
  TSampleComposition s = MakeSampleComposition();
  ComPtr<IFolderLayer> root = FolderTwin(s.Root);
  EXPECT_EQ(OleGetProperty(root.get(), U("LayerCount")).ToInteger(), 2);
  EXPECT_EQ(OleGetProperty(root.get(), U("HasData")).ToInteger(), -1);  // WordBool True
  OleSetProperty(root.get(), U("Caption"), TVariant(U("Корень")));
  EXPECT_EQ(s.Root->Caption(), U("Корень"));
  try {
    // The root has two children, so 9 is out of bounds. The error raised inside the member crosses
    // the dispatch call as a failure and comes back as EOleException with its text and the index
    // intact.
    OleGetProperty(root.get(), U("Layers"), {TVariant(9)});
    FAIL() << "no exception";
  } catch (const EOleException& E) {
    EXPECT_EQ(E.Message(), U("Индекс списка вне границ (9)"));
  }
}

TEST(LayerTwins, CanShowAsksTheWindowBehindTheArgument) {
  TSampleComposition s = MakeSampleComposition();
  ComPtr<ICompositionLayer> f = s.F->GetCom();
  TViewWindow near(10), far(0.001);
  s.F->SetScaleCheck(true);
  // With a minimum of 1, the window at scale 10 shows the folder and the one at 0.001 does not.
  s.F->SetMinDrawScale(1);

  EXPECT_TRUE(f->CanShow(near.GetCom().get()));
  EXPECT_FALSE(f->CanShow(far.GetCom().get()));
  // Anything that is not a map window's automation object.
  EXPECT_FALSE(f->CanShow(nullptr));
  // A layer twin is a valid automation object of the wrong kind, so this checks more than the nil
  // case does.
  EXPECT_FALSE(f->CanShow(f.get()));
}

TEST(LayerTwins, ProjectionsAreCopiedInAndNeverRemoved) {
  TSampleComposition s = MakeSampleComposition();
  ComPtr<ICompositionLayer> f = s.F->GetCom();
  EXPECT_FALSE(f->Projection());
  TProjectionClass cls = FindProjectionClass(QStringLiteral("TAffineProjection"));
  ASSERT_NE(cls, nullptr);
  std::unique_ptr<TProjection> p = cls->Create();
  // An arbitrary mark by which the copy can be recognised.
  p->SetOriginX(123);

  f->SetProjection(p->Com().get());
  ASSERT_NE(s.F->Projection(), nullptr);
  // A different address with the same origin proves a copy. It has to be one: p is destroyed at
  // the end of this test before the composition is, and a layer sharing it would be left with a
  // dangling pointer.
  EXPECT_NE(s.F->Projection(), p.get());
  EXPECT_DOUBLE_EQ(s.F->Projection()->OriginX(), 123);
  EXPECT_TRUE(f->Projection());

  // Neither nil nor an object that is not a projection clears the value, so this put can replace a
  // projection but not remove it.
  f->SetProjection(nullptr);
  f->SetProjection(f.get());
  EXPECT_NE(s.F->Projection(), nullptr);

  f->SetIndividualProjection(true);
  f->SetProjected(true);
  EXPECT_TRUE(s.F->IndividualProjection());
  // Compared with the layer's own answer and not with a constant, since only the forwarding is
  // under test here.
  EXPECT_EQ(f->ValidProjected(), s.F->ValidProjected());
  EXPECT_EQ(bool(f->ValidProjection()), s.F->ValidProjection() != nullptr);
}

TEST(LayerTwins, VerbsDialogsAndDescriptionsGoThroughTheLayer) {
  // Ties the companion to the layer class; the verb members of the twin get their answers from it.
  RegisterLayerGui(&TTwinnedLayer::StaticClass(), &TVerbGui::ClassInfo);
  TLayeredComposition composition;
  TCompositionPage* page = composition.ActivePage();
  auto* layer = NewLayer<TTwinnedLayer>(page, page->Layers());
  ComPtr<ICompositionLayer> twin = layer->GetCom();
  EXPECT_EQ(CompositionLayerOfIntf(twin.get()), layer);

  EXPECT_EQ(twin->LayerVerbCount(), 1);
  ComPtr<IMenuVerb> verb = twin->LayerVerbs(2);
  ASSERT_TRUE(verb);
  EXPECT_EQ(verb->Caption(), U("verb 2"));
  EXPECT_TRUE(verb->Checked());

  // A verb gets the composition's first window, nil without one.
  TVerbGui::Executed.clear();
  // No window is attached yet, so the verb runs with a nil container; the call after Attach gets
  // the window.
  twin->ExecuteLayerVerb(0);
  TTestContainer window;
  window.Attach(&composition);
  twin->ExecuteLayerVerb(1);
  EXPECT_EQ(TVerbGui::Executed, (std::vector<std::pair<int32_t, ICompositionContainer*>>{{0, nullptr}, {1, &window}}));

  // Dialogs go to the hook; the renderer editor opens the renderer page.
  std::vector<int32_t> pages;
  // The hook is global and captures locals by reference, so it has to be emptied before they go
  // out of scope.
  EditLayerPropertiesHook() = [&](TCompositionLayer* L, int32_t R) {
    EXPECT_EQ(L, layer);
    pages.push_back(R);
  };
  twin->EditProperties();
  twin->EditRenderer();
  EditLayerPropertiesHook() = nullptr;
  // EditProperties asks for page 0 and EditRenderer for page 1.
  EXPECT_EQ(pages, (std::vector<int32_t>{0, 1}));

  EXPECT_EQ(twin->DescriptionAtPos(ModelPointToIntf(TModelPoint{1.5, 2}).get(), 3), U("1.5 2 3"));
  // A linked twin raises an error for a missing point and does not answer an empty text.
  EXPECT_THROW(twin->DescriptionAtPos(nullptr, 1), Exception);
  EXPECT_EQ(twin->LayerKind(), 0);
  EXPECT_FALSE(twin->SupportProjection());
  // Cleared first, so that the flags checked below can only come from the put through the twin.
  // Marking the layer must also mark the composition that holds it.
  composition.SetModified(false);
  EXPECT_FALSE(twin->Modified());
  twin->SetModified(true);
  EXPECT_TRUE(layer->Modified());
  EXPECT_TRUE(composition.Modified());
}

// ---------------------------------------------------------------------------
// The layered composition

TEST(LayerTwins, LayeredCompositionTwinServesTheActivePage) {
  TSampleComposition s = MakeSampleComposition();
  ComPtr<ILayeredComposition> c = s.Composition->Com().As<ILayeredComposition>();
  ASSERT_TRUE(c);
  // The composition and the folder have to hand out one and the same twin, so scripts can compare
  // layers by identity.
  EXPECT_EQ(c->Layers().get(), FolderTwin(s.Root).get());
  EXPECT_EQ(CompositionLayerOfIntf(c->LayerByName(U("f")).get()), s.F);  // letter case ignored
  EXPECT_FALSE(c->LayerByName(U("none")));
  EXPECT_EQ(CompositionLayerOfIntf(c->LayerBySeqID(s.F->SeqID()).get()), s.F);
  EXPECT_FALSE(c->Projection());
  // The members of IComposition are there too.
  EXPECT_EQ(OleGetProperty(c.get(), U("AssemblyCount")).ToInteger(), 0);
  OleSetProperty(c.get(), U("Caption"), TVariant(U("Карта")));
  EXPECT_EQ(s.Composition->Caption(), U("Карта"));
}

TEST(LayerTwins, CreateLayerPlacesTheNewLayerAndRefreshesTheWindows) {
  TSampleComposition s = MakeSampleComposition();
  TTestContainer window(true);
  window.Attach(s.Composition.get());
  ComPtr<ILayeredComposition> c = s.Composition->Com().As<ILayeredComposition>();

  // Without a folder: at the end of the root.
  ComPtr<ICompositionLayer> made = c->CreateLayer(U("FolderLayer"), nullptr, 0, false, U("Новая"));
  ASSERT_TRUE(made);
  TCompositionLayer* layer = CompositionLayerOfIntf(made.get());
  ASSERT_EQ(s.Root->LayerCount(), 3);
  EXPECT_EQ(s.Root->Layers(2), layer);
  EXPECT_EQ(layer->Caption(), U("Новая"));
  // One creation causes one full legend update that names the new layer, and one refresh of the
  // content.
  ASSERT_EQ(window.LegendCalls.size(), 1u);
  EXPECT_EQ(window.LegendCalls[0].Mode, rlmFull);
  EXPECT_EQ(window.LegendCalls[0].Param, layer);
  EXPECT_EQ(window.RefreshCount, 1);

  // Into a folder given by its twin.
  ComPtr<ICompositionLayer> inner = c->CreateLayer(U("FolderLayer"), s.F->GetCom().get(), 0, false, QString());
  EXPECT_EQ(CompositionLayerOfIntf(inner.get())->Parent(), s.F);

  // An unknown class is a failed call with the registry's message.
  try {
    // CreateLayer is declared as a property with parameters, so it is reached by a property get;
    // the empty variant stands for no folder.
    OleGetProperty(c.get(), U("CreateLayer"),
                   {TVariant(U("NoSuchLayer")), TVariant(), TVariant(0), TVariant(false), TVariant(QString())});
    FAIL() << "no exception";
  } catch (const EOleException& E) {
    EXPECT_EQ(E.Message(), U("Тип слоя TNoSuchLayer не зарегистрирован в системе"));
  }
  // Still the two sample layers and the first new folder: the second went into F, and the failed
  // call left nothing behind.
  EXPECT_EQ(s.Root->LayerCount(), 3);
}

// A layer opened from files, captioned with the file's name.
class TFileLayer : public TTwinnedLayer {
  TAVEX_COMPOSITION_LAYER_CLASS()
 public:
  using TTwinnedLayer::TTwinnedLayer;
  TFileLayer(TCompositionPage* APage, TFolderLayer* AParent, const QString& AFileName)
      : TTwinnedLayer(APage, AParent) {
    SetCaption(AFileName);
    // Gives the layer an extent, so that the page counts as having data once the first file is
    // open.
    Extent = DoubleRect(0, 0, 1, 1);
  }
};
TAVEX_DEFINE_COMPOSITION_LAYER_CLASS(TFileLayer, TTwinnedLayer, "{9D3E1F20-5B6A-4C7D-8E9F-0A1B2C3D4E51}")

TEST(LayerTwins, AddLayerFromFileZoomsWhenThePageHadNoData) {
  const TCompositionLayerClass desc = &TFileLayer::StaticClass();
  RegisterLayerClass(desc, U("Тестовые|*.tst"), QString(), lrfFileLayer);

  class TZoomWindow : public TTestContainer {
   public:
    using TTestContainer::TTestContainer;
    void ZoomToAll(TAnimationSpeed) override { ++Zooms; }
    int Zooms = 0;
  };
  TLayeredComposition composition;
  TZoomWindow window(true);
  window.Attach(&composition);
  ComPtr<ILayeredComposition> c = composition.Com().As<ILayeredComposition>();
  ComPtr<ICompositionLayer> first = c->AddLayerFromFile(U("/data/one.tst"));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Caption(), U("/data/one.tst"));
  EXPECT_EQ(composition.Layers()->LayerCount(), 1);
  EXPECT_EQ(window.RefreshCount, 1);
  EXPECT_EQ(window.Zooms, 1);
  ASSERT_EQ(window.LegendCalls.size(), 1u);
  EXPECT_EQ(window.LegendCalls[0].Param, CompositionLayerOfIntf(first.get()));

  // The page has data now: no zoom.
  c->AddLayerFromFile(U("/data/two.TST"));
  // The filter is registered as *.tst, and the name in capitals still matches it.
  EXPECT_EQ(composition.Layers()->LayerCount(), 2);
  EXPECT_EQ(window.Zooms, 1);
  // The content is refreshed for each added file, while the zoom happened only for the first.
  EXPECT_EQ(window.RefreshCount, 2);

  // No registered class takes this extension, and the call fails instead of answering nil.
  EXPECT_THROW(OleGetProperty(c.get(), U("AddLayerFromFile"), {TVariant(U("/data/one.unknown"))}), EOleException);
  UnregisterLayerClass(desc);
}

TEST(LayerTwins, PaintDrawsOnAPainterNamedByItsHandle) {
  TSampleComposition s = MakeSampleComposition();
  ComPtr<ILayeredComposition> c = s.Composition->Com().As<ILayeredComposition>();
  QImage image(40, 40, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so the white check below needs this fill.
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    // The DC parameter is a 32-bit number and cannot carry a pointer, so the painter is passed by
    // its handle. The handle is removed while the painter still exists, so the table never names a
    // dead one.
    const uint32_t handle = AutomationHandles().Add<QPainter>(&painter);
    // View origin (0, 40), one pixel per unit: layer a fills (0..10, 0..10).
    c->Paint(int32_t(handle), RectToIntf(TRect{0, 0, 40, 40}).get(), FlatPointToIntf(TFlatPoint{0, 40}).get(), 1, 1,
             1, false, false);
    AutomationHandles().Remove(handle);
  }
  // Model y grows upwards from the bottom edge: pixel (5, 35) is about model (5, 5), inside the
  // layer, and pixel (35, 5) is about (35, 35), outside it.
  EXPECT_EQ(image.pixelColor(5, 35), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(35, 5), QColor(Qt::white));

  // An unknown handle is a failed call.
  EXPECT_THROW(OleCallMethod(c.get(), U("Paint"),
                             {TVariant(0x7FFFFFF0), TVariant::Dispatch(RectToIntf(TRect{0, 0, 4, 4}).get()),
                              TVariant::Dispatch(FlatPointToIntf(TFlatPoint{0, 0}).get()), TVariant(1.0),
                              TVariant(1.0), TVariant(1.0), TVariant(false), TVariant(false)}),
               EOleException);
}

// ---------------------------------------------------------------------------
// Assemblies

TEST(LayerTwins, AssembliesAndTheirStatesForward) {
  TSampleComposition s = MakeSampleComposition();
  ComPtr<ILayeredComposition> c = s.Composition->Com().As<ILayeredComposition>();
  ComPtr<IAssembly> a = c->AddAssembly();
  ASSERT_TRUE(a);
  EXPECT_EQ(c->AssemblyCount(), 1);
  EXPECT_EQ(c->Assemblies(0).get(), a.get());
  a->SetCaption(U("Вид 1"));
  a->SetDescription(U("описание"));
  a->SetImageIndex(5);
  TAssembly* assembly = s.Page->Assemblies(0);
  EXPECT_EQ(assembly->Caption(), U("Вид 1"));
  EXPECT_EQ(assembly->Description(), U("описание"));
  EXPECT_EQ(a->ImageIndex(), 5);
  EXPECT_EQ(a->Composition().get(), c.get());

  // Remember takes the low 16 bits as the parameter set.
  a->Remember(0x10000 | (1 << apVisible));
  // Bit 16 of the argument is cut off and only the visibility bit remains.
  EXPECT_EQ(a->Parameters(), 1 << apVisible);
  ASSERT_GT(a->LayerStateCount(), 0);
  ComPtr<IAssemblyLayerState> state = a->LayerStates(0);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->Assembly().get(), a.get());
  // A state names its layer by sequence number, so the layer has to be looked up in the page.
  TCompositionLayer* layer = s.Page->LayerBySeqID(state->LayerSeqId());
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(state->Visible());

  // Applying through the state's twin needs a layer twin.
  layer->SetVisible(false);
  ComPtr<ICompositionLayer> layerTwin = AddTestFolder(s.Root, U("tmp"))->GetCom();
  EXPECT_FALSE(state->WillChange(nullptr));
  EXPECT_FALSE(a->WillChange(nullptr));
  // A layer twin is not a composition, so the answer is False even though applying would change
  // something.
  EXPECT_FALSE(a->WillChange(layerTwin.get()));
  EXPECT_TRUE(a->WillChange(c.get()));
  a->Apply();
  EXPECT_TRUE(layer->Visible());

  c->MoveAssembly(0, 0);
  c->DeleteAssembly(0);
  EXPECT_EQ(c->AssemblyCount(), 0);
  // The twins outlive the assembly and its states.
  EXPECT_TRUE(a->Caption().isEmpty());
  EXPECT_EQ(a->LayerStateCount(), 0);
  EXPECT_FALSE(a->Composition());
  EXPECT_EQ(state->LayerSeqId(), 0);
  EXPECT_FALSE(state->Assembly());
  // There is nothing to compare here: the calls pass if they return without raising an error,
  // although the assembly and the state are gone.
  a->Apply();
  state->Apply(layerTwin.get());
}

}  // namespace layer_twins_test
}  // namespace tavex
