/*
 * Exercises a vector layer inside a real composition: lookup by kind, visibility, selection,
 * figure descriptions and stored settings. The fixture starts the renderer and vector layer
 * registries, builds a composition and puts one test layer on its active page. Tests add figures
 * to that layer, or create further layers when they need the plain base class, an override or a
 * load target. The storage tests write a layer to a property stream and read a stream back into a
 * layer, then compare the settings.
 */
#include "framework/vectors/vector_layer.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include "framework/compositions/composition_page.h"
#include "framework/linkeddb/browser_items.h"
#include "framework/streams/property_stream_binary.h"
#include "framework/streams/property_stream_old.h"
#include "framework/streams/property_stream_xml.h"
#include "framework/vectors/vector_layer_gui.h"
#include "framework/vectors/vectors_test_support.h"

namespace tavex::vectortest {

TAVEX_DEFINE_FIGURE_CLASS(TBoxFigure, TFigure)
TAVEX_DEFINE_COMPOSITION_LAYER_CLASS(TTestVectorLayer, TVectorLayer, "{8E0B3C51-7A2D-4F61-9B4E-2C7D1A5F3E90}")
const TRendererClassDesc TByteRenderer::ClassInfo{
    "TByteRenderer", &TRenderer::ClassInfo, [](TRenderers* O) -> TRenderer* { return new TByteRenderer(O); },
    &TByteRenderer::Description, &TRenderer::NewImageIndex, &TRenderer::SupportedLayers};

namespace vector_layer_test {

// The registries must be running before the composition and its layer are created, and the
// composition must be gone before they stop. TearDown therefore undoes SetUp in reverse order.
class VectorLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    StartRenderers();
    StartVectorLayers();
    Composition = std::make_unique<TVectorComposition>();
    Layer = NewLayer<TTestVectorLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
    Layer->SetCaption(QStringLiteral("Опоры"));
  }
  void TearDown() override {
    Composition.reset();
    StopVectorLayers();
    StopRenderers();
  }
  std::unique_ptr<TVectorComposition> Composition;
  // Not deleted by the fixture, and not to be used once Composition has been reset.
  TTestVectorLayer* Layer = nullptr;
};

TEST_F(VectorLayer, BaseLayerAnswersNeutralValues) {
  // The plain base class, made directly: kind list [-1], no figures.
  TVectorLayer* Base = NewLayer<TVectorLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
  Base->SetCaption(QStringLiteral("База"));
  EXPECT_EQ(Base->DefIDList(), std::vector<int32_t>{-1});
  EXPECT_EQ(Base->FindFigure(nullptr, -1), -1);
  EXPECT_EQ(Base->GetDefIDFigure(-1, 0), nullptr);
  EXPECT_FALSE(Base->GetAllFigures());
  // The base class has no text for a kind and answers with the layer's caption, whatever number is
  // asked.
  EXPECT_EQ(Base->GetDefIDText(3), QStringLiteral("База"));
  EXPECT_EQ(Base->GetAdjustPointCursor(nullptr, 0, true), 105);
  EXPECT_EQ(Base->GetAdjustPointCursor(nullptr, 0, false), 104);
  const TAdjustPoint P = Base->GetAdjustPoint(nullptr, 0, nullptr);
  EXPECT_EQ(P.PointType, atHidden);
  EXPECT_FALSE(P.Selectable);
  EXPECT_EQ(Base->GetRenderersMenuCaption(0), QStringLiteral("Следующего вида"));
  EXPECT_TRUE(Base->DataLoaded());
  // These figures live on the stack and belong to no layer. They serve only to tell two different
  // figures from one and the same.
  TBoxFigure A, B;
  EXPECT_TRUE(Base->CanSnapPointFigureToFigure(&A, &B));
  EXPECT_FALSE(Base->CanSnapPointFigureToFigure(&A, &A));
  // Starts as true, so that the false expected below proves that the call wrote to it.
  bool Need = true;
  Base->SelectFigures({&A}, &Need);
  EXPECT_FALSE(Need);
  // Dereferencing the temporary pointer gives an lvalue that lives to the end of the full
  // expression, which is long enough for the call.
  EXPECT_EQ(Base->GetDescriptionAtPos(*std::make_unique<TModelPoint>(TModelPoint{0, 0}), 1), QString());
  EXPECT_EQ(Base->VectorComposition(), Composition.get());
  // The companion bound at start-up is the vector layer's.
  ASSERT_NE(Base->VectorGui(), nullptr);
  EXPECT_FALSE(Base->VectorGui()->SupportsClipboard());
  EXPECT_EQ(Base->VectorGui()->GetTrackFigureType(7, 9), 14 /* the map window's tfPolyline */);
}

// The composition here is a plain layered one. Asking its layer for a vector composition must
// throw rather than return null.
TEST_F(VectorLayer, VectorCompositionOfAnotherCompositionIsAnInvalidCast) {
  TLayeredComposition Plain;
  TVectorLayer* L = NewLayer<TVectorLayer>(Plain.ActivePage(), Plain.ActivePage()->Layers());
  EXPECT_THROW(L->VectorComposition(), ECompositionError);
}

TEST_F(VectorLayer, ListsOfKindsAreViewsOrOwnedCopies) {
  TBoxFigure* A = Layer->AddFigure(0, {0, 1, 1, 0});
  TBoxFigure* B = Layer->AddFigure(1, {2, 3, 3, 2});
  TBoxFigure* C = Layer->AddFigure(1, {4, 5, 5, 4});
  // The answer is the index within the kind, not within the layer: C is the third figure added but
  // the second of kind 1, hence 1. A figure of another kind gives -1.
  EXPECT_EQ(Layer->FindFigure(C, 1), 1);
  EXPECT_EQ(Layer->FindFigure(A, 1), -1);
  EXPECT_EQ(Layer->GetDefIDFigure(1, 0), B);
  // Kind 1 holds two figures, so index 2 is just past the end and gives null rather than an error.
  EXPECT_EQ(Layer->GetDefIDFigure(1, 2), nullptr);
  EXPECT_FALSE(Layer->GetDefIDFigures(0).IsCopy());
  EXPECT_TRUE(Layer->GetDefIDFigures(1).IsCopy());
}

TEST_F(VectorLayer, BulkVisibilityAndSelection) {
  TBoxFigure* A = Layer->AddFigure(0, {0, 1, 1, 0});
  TBoxFigure* B = Layer->AddFigure(1, {2, 3, 3, 2});
  Layer->SetAllFiguresVisible(false);
  EXPECT_FALSE(A->Visible());
  EXPECT_FALSE(B->Visible());
  // Inverting A alone makes the two figures differ. The inversion of all that follows must then
  // swap them, which setting one common value would not do.
  Layer->InvertFiguresVisible({A});
  EXPECT_TRUE(A->Visible());
  Layer->InvertAllFiguresVisible();
  EXPECT_FALSE(A->Visible());
  EXPECT_TRUE(B->Visible());
  A->SetSelected(true);
  B->SetSelected(true);
  Layer->UnselectAll();
  EXPECT_FALSE(A->Selected());
  EXPECT_FALSE(B->Selected());
}

TEST_F(VectorLayer, InfoFormatExpansion) {
  TBoxFigure* F = Layer->AddFigure(0, {0, 1, 1, 0});
  // The second name has a space on either side, so that a lookup that trimmed names would miss it.
  Layer->Fields[F] = {{QStringLiteral("Name"), QStringLiteral("Оп-1")}, {QStringLiteral(" U "), QStringLiteral("10")}};
  int HookCalls = 0;
  // The hook is global and captures HookCalls by reference. It must be cleared before this test
  // returns, or a later description would call into a dead local.
  InfoExpressionHook() = [&HookCalls](TVectorLayer*, int32_t Kind, const QString& E, TFigure*, QString& R) {
    ++HookCalls;
    EXPECT_EQ(Kind, 0);
    if (E == QStringLiteral("1+1")) {
      R = QStringLiteral("2");
      return true;
    }
    if (E == QStringLiteral("boom")) throw Exception(QStringLiteral("ошибка"));
    // False means that the expression is not known here, and the mark then expands to nothing, as
    // the "[%Nope%]" case shows.
    return false;
  };
  struct TCase {
    const char16_t* Format;
    const char16_t* Expected;
  };
  // Text between two percent marks is looked up as a field first and offered to the hook as an
  // expression otherwise. For "=%1+1%" no field "1+1" exists, the hook answers 2, and the result
  // is "=2". A doubled mark yields one literal percent sign.
  const TCase Cases[] = {
      {u"Опора %Name%", u"Опора Оп-1"},
      {u"a%%b", u"a%b"},
      {u"100%%", u"100%"},
      {u"x%Name", u"x"},           // no closing mark: the rest is dropped
      {u"x%", u"x"},               // a last "%" gives nothing
      {u"[%Nope%]", u"[]"},        // neither a field nor an expression
      {u"[% U %]", u"[10]"},       // names are not trimmed
      {u"=%1+1%", u"=2"},          // the calculator's answer
      {u"<%boom%>", u"<>"},        // a failing expression gives nothing
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(QString::fromUtf16(Case.Format).toStdString());
    EXPECT_EQ(Layer->GetFigureDescription(F, QString::fromUtf16(Case.Format)), QString::fromUtf16(Case.Expected));
  }
  // Guards against the table passing without the hook ever being reached.
  EXPECT_GT(HookCalls, 0);
  InfoExpressionHook() = nullptr;

  // An empty line 0 gives the default format; a set format serves every kind.
  EXPECT_EQ(Layer->GetInfoFormat(0), QStringLiteral("Имя = %Name%"));
  // The format is set under kind 5 and read back under kind 1, which shows that the number does
  // not separate formats on this layer.
  Layer->SetInfoFormat(5, QStringLiteral("%Name%!"));
  EXPECT_EQ(Layer->GetInfoFormat(1), QStringLiteral("%Name%!"));
  EXPECT_EQ(Layer->GetFigureDescription(F), QStringLiteral("Оп-1!"));
  // The middle of the figure's unit box, so the search by position has to hit F.
  TModelPoint At{0.5, 0.5};
  EXPECT_EQ(Layer->GetDescriptionAtPos(At, 0), QStringLiteral("Оп-1!"));
  // A hidden figure is not described.
  F->SetVisible(false);
  EXPECT_EQ(Layer->GetDescriptionAtPos(At, 0), QString());
}

TEST_F(VectorLayer, VisibilityStateAsksTheLayerWhileUnknown) {
  // Counts how often the layer is asked to work out its state, and settles the answer by storing
  // it.
  struct TCounting : TTestVectorLayer {
    using TTestVectorLayer::TTestVectorLayer;
    int Asked = 0;
    void UpdateVisibilityState() override {
      ++Asked;
      SetVisibilityState(vsAllVisible);
    }
  };
  auto* L = NewLayer<TCounting>(Composition->ActivePage(), Composition->ActivePage()->Layers());
  L->SetVisible(false);
  // A hidden layer reports the unknown state without asking. The count of 1 at the end covers this
  // query as well.
  EXPECT_EQ(L->VisibilityState(), vsUnknown);
  L->SetVisible(true);
  // The first query after showing the layer calls the override, and the second is served from the
  // stored state, so Asked stays at 1.
  EXPECT_EQ(L->VisibilityState(), vsAllVisible);
  EXPECT_EQ(L->VisibilityState(), vsAllVisible);
  EXPECT_EQ(L->Asked, 1);
  // Placing a figure on a layer not all visible makes it partly visible.
  L->SetVisibilityState(vsAllUnvisible);
  TFigure* F = L->AddFigure(0, {0, 1, 1, 0});
  // The state is checked after PlaceFigure, with the layer set to all invisible beforehand.
  L->VectorGui()->PlaceFigure(nullptr, 0, 0, F);
  EXPECT_EQ(L->VisibilityState(), vsPartiallyVisible);
}

// The layer settings in each stored format: snapping (an id of -1 skipped),
// info format and browser items.
TEST_F(VectorLayer, SettingsRoundTripInEveryFormat) {
  const TPropertyStreamClass Formats[] = {&TPropertyStreamOld::Format, &TPropertyStreamBinary::Format,
                                          &TPropertyStreamXML::Format};
  for (TPropertyStreamClass Format : Formats) {
    SCOPED_TRACE(Format->ClassName.toStdString());
    TTestVectorLayer* Src = NewLayer<TTestVectorLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
    // The option values are bit positions, so each is shifted into the mask.
    Src->SetFigureSnapOptions(uint8_t((1 << fsoSnapAfterEdit) | (1 << fsoSnapToSelfAfterEdit)));
    // The -1 in the middle shows that skipping it keeps the order of the others: {7, -1, 3} comes
    // back as {7, 3}.
    Src->SnapLayers() = {7, -1, 3};
    Src->SetInfoFormat(0, QStringLiteral("%Name%"));
    Src->EnsureBrowserItemsList().emplace_back();
    Src->EnsureBrowserItemsList().back().FDefId = 1;
    Src->EnsureBrowserItemsList().back().FBrowserItems = std::make_unique<TBrowserItems>();

    QBuffer Data;
    Data.open(QIODevice::ReadWrite);
    {
      // The inner scope destroys the writing stream before the buffer is rewound and read.
      auto Stream = OpenPropertyStreamOnStream(&Data, QString(), false, Format);
      Src->SaveTo(Stream.get());
    }
    Data.seek(0);
    // No format is passed this time, so the reader has to recognise it from the data written.
    auto Stream = OpenPropertyStreamOnStream(&Data, QString(), false);
    ASSERT_TRUE(Stream);
    TTestVectorLayer* Dst = NewLayer<TTestVectorLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
    TCompositionErrorMode Mode = cemIgnoreLayer;
    Dst->LoadFrom(Stream.get(), Mode);
    EXPECT_EQ(Dst->FigureSnapOptions(), Src->FigureSnapOptions());
    EXPECT_EQ(Dst->SnapLayers(), (std::vector<int32_t>{7, 3}));
    EXPECT_EQ(Dst->GetInfoFormat(0), QStringLiteral("%Name%"));
    // Asserted rather than expected, because the lines below dereference the list and its first
    // element.
    ASSERT_NE(Dst->BrowserItemsList(), nullptr);
    ASSERT_EQ(Dst->BrowserItemsList()->size(), 1u);
    EXPECT_EQ(Dst->BrowserItemsList()->front().FDefId, 1);
  }
}

TEST_F(VectorLayer, AbsentDirectoriesKeepStateAndInfoFormatEndsEmpty) {
  // A value set beforehand tells "kept" from "reset": after loading a stream without the snapping
  // directory it must still be 4.
  Layer->SnapLayers() = {4};
  auto Empty = CreatePropertyStreamInMemory(QString());
  TCompositionErrorMode Mode = cemIgnoreLayer;
  Layer->LoadFrom(Empty.get(), Mode);
  EXPECT_EQ(Layer->SnapLayers(), std::vector<int32_t>{4});
  EXPECT_EQ(Layer->BrowserItemsList(), nullptr);
  // Without a line the default serves, and setting changes nothing.
  EXPECT_TRUE(Layer->InfoFormatList().isEmpty());
  // With the list empty there is no line to write to, so the text "x" is lost and the default
  // format is still returned.
  Layer->SetInfoFormat(0, QStringLiteral("x"));
  EXPECT_EQ(Layer->GetInfoFormat(0), QStringLiteral("Имя = %Name%"));
  // A layer that never built browser items writes no such directory.
  auto Out = CreatePropertyStreamInMemory(QString());
  Layer->SaveTo(Out.get());
  // Goes back to the root after saving, since the directories are looked up from there.
  Out->OpenRoot();
  EXPECT_FALSE(Out->OpenDir(QStringLiteral("BrowserItems")));
  ASSERT_TRUE(Out->OpenDir(QStringLiteral("Snapping")));
  // The fallback of -5 cannot be mistaken for a count, so reading 1 proves that the value was
  // written.
  EXPECT_EQ(Out->ReadInteger(QStringLiteral("SnapLayerCount"), -5), 1);
}

}  // namespace vector_layer_test
}  // namespace tavex::vectortest
