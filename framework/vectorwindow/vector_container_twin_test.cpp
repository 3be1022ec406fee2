#include "framework/vectorwindow/vector_container_twin.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "framework/compositions/composition_page.h"
#include "framework/coordinates/geometry_values.h"
#include "framework/figures/figure_automation.h"
#include "framework/vectors/hot_links.h"
#include "framework/vectors/shape_file_layer.h"
#include "framework/vectors/vector_composition.h"
#include "framework/vectors/vector_gui_test_support.h"
#include "framework/vectorwindow/vector_container.h"
#include "testing/dispatch_calls.h"

namespace tavex::vectortest {
namespace vector_container_twin_test {

using tavex::testing::Call;
using tavex::testing::CallById;
using tavex::testing::TCallResult;

QString U(const char* Text) { return QString::fromUtf8(Text); }

// Three polylines at y = 0, 10 and 20 with a hot link on their "_Figure"
// text, switched off until a test turns it on.
class TLinkedLayer : public TShapeFileLayer {
 public:
  using TShapeFileLayer::TShapeFileLayer;
  THotLink Link;
  THotLink* GetHotLink(int32_t DefID) override { return DefID == 0 ? &Link : nullptr; }
};

// A vector window over the linked layer, whose companion keeps what it was
// asked.
class VectorWindowTwin : public ::testing::Test {
 protected:
  void SetUp() override {
    StartRenderers();
    RegisterLayerGui(&TShapeFileLayer::StaticClass(), &TAskedGui::ClassInfo);
    TAskedGui::Window.reset();
    Composition = std::make_unique<TVectorComposition>();
    Layer = NewLayer<TLinkedLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
    auto File = TShapeFile::CreateInMemory(3, false);
    for (int i = 0; i < 3; ++i)
      static_cast<TShapeMultipart*>(File->Shapes()->Append(nullptr))->SetAllPoints({{0, 10.0 * i}, {100, 10.0 * i}});
    Layer->SetShapeFile(std::move(File));
    Window = std::make_unique<TVectorContainer>();
    Window->resize(200, 200);
    Window->SetComposition(Composition.get());
    Composition->ActivePage()->SetActiveLayer(Layer);
    Com = Window->GetCom();
    LayerCom = Layer->GetCom();
  }
  void TearDown() override {
    LayerCom.reset();
    Com.reset();
    Window.reset();
    Composition.reset();
    UnregisterLayerGui(&TShapeFileLayer::StaticClass(), &TAskedGui::ClassInfo);
    StopRenderers();
  }
  TVariant LayerArg() { return TVariant::Dispatch(static_cast<IDispatch*>(LayerCom.get())); }
  TVariant FigureArg(int Index) {
    return TVariant::Dispatch(static_cast<IDispatch*>((*Layer->GetAllFigures().get())[size_t(Index)]->Com().get()));
  }

  std::unique_ptr<TVectorComposition> Composition;
  TLinkedLayer* Layer = nullptr;
  std::unique_ptr<TVectorContainer> Window;
  ComPtr<IDispatch> Com;
  ComPtr<ICompositionLayer> LayerCom;
};

TEST_F(VectorWindowTwin, TheLayerTwinHandsItsCompanionTheVectorWindow) {
  auto* LayerDisp = static_cast<IDispatch*>(LayerCom.get());
  ComPtr<IModelPoint> Pos = ModelPointToIntf(TModelPoint{1, 2});
  ASSERT_EQ(Call(LayerDisp, U("ExecuteFigureVerb"), DISPATCH_METHOD,
                 {FigureArg(0), TVariant::Dispatch(Com.get()), TVariant(0), TVariant::Dispatch(Pos.get())})
                .Code,
            S_OK);
  ASSERT_TRUE(TAskedGui::Window.has_value());
  EXPECT_EQ(*TAskedGui::Window, static_cast<IVectorEditWindow*>(Window.get()));
  // A paste goes through the composition's first window.
  TAskedGui::Window.reset();
  OleCallMethod(LayerDisp, U("PasteFromClipboard"));
  ASSERT_TRUE(TAskedGui::Window.has_value());
  EXPECT_EQ(*TAskedGui::Window, static_cast<IVectorEditWindow*>(Window.get()));
}

TEST_F(VectorWindowTwin, AHotLinkIsLookedForOnlyThroughAVectorWindow) {
  Layer->Link.SetEnabled(true);
  Layer->Link.SetAttr(QStringLiteral("_Figure"));
  Layer->Link.SetDefID(0);
  Window->ZoomToAll(asNone);
  TCustomContainer Plain;
  Plain.resize(200, 200);
  Plain.SetComposition(Composition.get());
  Plain.ZoomToAll(asNone);
  ComPtr<IDispatch> PlainCom = Plain.GetCom();
  auto Exists = [&](IDispatch* Container, TModelPoint At) {
    ComPtr<IModelPoint> Pos = ModelPointToIntf(At);
    TCallResult R = CallById(static_cast<IDispatch*>(LayerCom.get()), 103, DISPATCH_METHOD,  // HotLinkExists
                             {TVariant::Dispatch(Container), TVariant::Dispatch(Pos.get())});
    EXPECT_EQ(R.Code, S_OK);
    return R.Value.ToBoolean();
  };
  EXPECT_TRUE(Exists(Com.get(), TModelPoint{50, 10}));
  EXPECT_FALSE(Exists(Com.get(), TModelPoint{50, 5})) << "between the lines";
  EXPECT_FALSE(Exists(PlainCom.get(), TModelPoint{50, 10})) << "a plain map window is no vector window";
}

TEST_F(VectorWindowTwin, FlashesNeedAVectorLayerTwinAndFigureTwins) {
  ComPtr<IDispatch> All = OleGetProperty(static_cast<IDispatch*>(LayerCom.get()), U("AllFigures")).ToDispatch();
  const TVariant AllArg = TVariant::Dispatch(All.get());
  const TVariant Flash[] = {TVariant(true), TVariant(2)};
  struct TCase {
    const char* Name;
    TDispID Id;
    TVariantArgs Args;
  };
  // Anything but a layer twin, a collection or a figure twin is none, and
  // the call does nothing.
  const TCase Quiet[] = {
      {"figures without a layer", 234, {TVariant(), AllArg, Flash[0], Flash[1]}},
      {"figures of a figure, not a layer", 234, {FigureArg(0), AllArg, Flash[0], Flash[1]}},
      {"figures without a collection", 234, {LayerArg(), FigureArg(0), Flash[0], Flash[1]}},
      {"a figure without a layer", 235, {TVariant(), FigureArg(0), Flash[0], Flash[1]}},
      {"a layer as the figure", 235, {LayerArg(), LayerArg(), Flash[0], Flash[1]}},
  };
  for (const TCase& C : Quiet) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(CallById(Com.get(), C.Id, DISPATCH_METHOD, C.Args).Code, S_OK);
  }
  // The calls that reach the window flash and leave the layer's selection
  // as it was.
  const std::pair<TCase, const char*> Reaching[] = {
      {{"selected", 214, {Flash[0], Flash[1]}}, "FlashSelected"},
      {{"figures", 234, {LayerArg(), AllArg, Flash[0], Flash[1]}}, "FlashFigures"},
      {{"figure", 235, {LayerArg(), FigureArg(1), Flash[0], Flash[1]}}, "FlashFigure"},
  };
  for (const auto& [C, Operation] : Reaching) {
    SCOPED_TRACE(Operation);
    TCallResult R = CallById(Com.get(), C.Id, DISPATCH_METHOD, C.Args);
    EXPECT_EQ(R.Code, S_OK) << R.Message.toStdString();
  }
  TCallResult Layered = Call(static_cast<IDispatch*>(LayerCom.get()), U("FlashSelected"), DISPATCH_METHOD,
                             {Flash[0], Flash[1]});
  EXPECT_EQ(Layered.Code, S_OK) << Layered.Message.toStdString();

  // Once the window is gone every flash is quiet.
  Window.reset();
  for (const auto& [C, Operation] : Reaching) EXPECT_EQ(CallById(Com.get(), C.Id, DISPATCH_METHOD, C.Args).Code, S_OK);
}

}  // namespace vector_container_twin_test
}  // namespace tavex::vectortest
