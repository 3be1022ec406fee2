/*
 * Drives the vector layer twin as a script would, through IDispatch by member name or dispatch id,
 * and compares the answers with the layer itself. The fixture builds a composition with one shape
 * file layer and registers TAskedGui as that layer's companion, which notes in static members what
 * it was asked. Those statics outlive a test, so SetUp resets the window and the clipboard state,
 * and a test resets the window again before a call it wants to observe alone. The last test does
 * without the fixture and checks a plain TVectorLayer.
 */
#include "framework/vectors/vector_layer_twin.h"

#include <gtest/gtest.h>


#include "framework/compositions/composition_page.h"
#include "framework/coordinates/geometry_values.h"
#include "framework/figures/figure_automation.h"
#include "framework/mapwindow/container.h"
#include "framework/vectors/shape_file_layer.h"
#include "framework/vectors/vector_composition.h"
#include "framework/vectors/vector_gui_test_support.h"
#include "testing/dispatch_calls.h"

namespace tavex::vectortest {
namespace vector_layer_twin_test {

// The literals hold Cyrillic text, so they are decoded as UTF-8 to compare equal with the messages
// and captions answered.
QString U(const char* Text) { return QString::fromUtf8(Text); }

using tavex::testing::Call;
using tavex::testing::CallById;
using tavex::testing::TCallResult;

// A layer of three polylines at y = 0, 10 and 20, whose companion answers
// figure verbs and a clipboard.
class VectorLayerTwin : public ::testing::Test {
 protected:
  void SetUp() override {
    StartRenderers();
    // Registered before the layer is made and unregistered after the composition is gone, so the
    // companion class is known for the layer's whole life.
    RegisterLayerGui(&TShapeFileLayer::StaticClass(), &TAskedGui::ClassInfo);
    TAskedGui::Window.reset();
    TAskedGui::Full = false;
    Composition = std::make_unique<TVectorComposition>();
    Layer = NewLayer<TShapeFileLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
    // Three horizontal polylines at y = 0, 10 and 20.
    auto File = TShapeFile::CreateInMemory(3, false);
    // Figure(i) is thus the line at y = 10 * i, which the expected hits below rely on.
    for (int i = 0; i < 3; ++i)
      static_cast<TShapeMultipart*>(File->Shapes()->Append(nullptr))
          ->SetAllPoints({{0, 10.0 * i}, {100, 10.0 * i}});
    Layer->SetShapeFile(std::move(File));
    Twin = Layer->GetCom().As<IVectorLayer>();
    ASSERT_TRUE(Twin);
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the twin and the composition go while the companion class and the
    // renderers are still there.
    Twin.reset();
    Composition.reset();
    UnregisterLayerGui(&TShapeFileLayer::StaticClass(), &TAskedGui::ClassInfo);
    StopRenderers();
  }
  IDispatch* Disp() { return static_cast<IDispatch*>(Twin.get()); }
  TVariant FigureArg(int Index) { return TVariant::Dispatch(static_cast<IDispatch*>(Figure(Index)->Com().get())); }
  // Reads the layer's present list at each call, so an index may mean another figure after a
  // removal, and it must be in range.
  TFigure* Figure(int Index) { return (*Layer->GetAllFigures().get())[size_t(Index)]; }

  std::unique_ptr<TVectorComposition> Composition;
  // Not owned here: the layer goes with the composition, so this pointer must not be used after
  // Composition.reset().
  TShapeFileLayer* Layer = nullptr;
  ComPtr<IVectorLayer> Twin;
};

TEST_F(VectorLayerTwin, TheLayerMakesOneTwinThatAnswersBothInterfaces) {
  // Both sides are compared as ICompositionLayer pointers, because one object can show different
  // addresses through different interfaces.
  EXPECT_EQ(Layer->GetCom().get(), static_cast<ICompositionLayer*>(Twin.get()));
  EXPECT_EQ(VectorLayerOfIntf(Twin.get()), Layer);
  // The inherited members keep working.
  EXPECT_EQ(OleGetProperty(Disp(), U("SeqID")).ToInteger(), Layer->SeqID());
  EXPECT_EQ(OleGetProperty(Disp(), U("DefIDCount")).ToInteger(), 1);
  EXPECT_EQ(OleCallMethod(Disp(), U("DefIDItem"), {TVariant(0)}).ToInteger(), 0);
  EXPECT_EQ(OleCallMethod(Disp(), U("DefIDFigureCount"), {TVariant(0)}).ToInteger(), 3);
  // The layer has the single kind 0, so index 1 is already past the end, and the EListError
  // arrives as a failure code.
  EXPECT_NE(Call(Disp(), U("DefIDItem"), DISPATCH_METHOD, {TVariant(1)}).Code, S_OK);
}

TEST_F(VectorLayerTwin, AFigureCollectionIsReadOnlyAndStableAndItsItemsOutliveTheirFigures) {
  TCallResult all = CallById(Disp(), 142, DISPATCH_PROPERTYGET);  // AllFigures
  ASSERT_EQ(all.Code, S_OK);
  ComPtr<IDispatch> collection = all.Value.ToDispatch();
  ASSERT_TRUE(collection);
  EXPECT_EQ(OleGetProperty(collection.get(), U("Count")).ToInteger(), 3);

  // The argument is a valid object, so the refusal comes from the collection being read-only and
  // not from a bad argument.
  TCallResult add = Call(collection.get(), U("Add"), DISPATCH_METHOD, {TVariant::Dispatch(Disp())});
  EXPECT_EQ(add.Code, DISP_E_EXCEPTION);
  EXPECT_EQ(add.Message, U("В коллекции не разрещено добавление элементов"));
  EXPECT_EQ(Call(collection.get(), U("Delete"), DISPATCH_METHOD, {TVariant(0)}).Code, DISP_E_EXCEPTION);

  OleCallMethod(collection.get(), U("Invert"));
  ComPtr<IDispatch> first = OleGetProperty(collection.get(), U("Items"), {TVariant(0)}).ToDispatch();
  // Invert turned round only the base list. Had it reached the figures, item 0 would now be
  // Figure(2).
  EXPECT_EQ(FigureOfIntf(first.get()), Figure(0));

  // The figure goes while the script still holds the collection: its item
  // is the figure's unlinked twin and answers neutral values.
  ComPtr<IDispatch> last = OleGetProperty(collection.get(), U("Items"), {TVariant(2)}).ToDispatch();
  TFigure* doomed = Figure(2);
  Layer->ShapeFile()->Shapes()->Remove(doomed);
  Layer->Reindex();
  ComPtr<IDispatch> stale = OleGetProperty(collection.get(), U("Items"), {TVariant(2)}).ToDispatch();
  // The same pointer as before the removal shows that the collection kept the twin and did not
  // make a new one.
  ASSERT_EQ(stale.get(), last.get());
  EXPECT_EQ(FigureOfIntf(stale.get()), nullptr);
  EXPECT_FALSE(OleGetProperty(stale.get(), U("Visible")).ToBoolean());
  EXPECT_EQ(OleGetProperty(stale.get(), U("AdjustPointCount")).ToInteger(), 0);
  // The collection still counts 3 although one of the layer's shapes was removed.
  EXPECT_EQ(OleGetProperty(collection.get(), U("Count")).ToInteger(), 3);
}

TEST_F(VectorLayerTwin, SpatialQueriesAcceptOnlyTheirOwnShapeKind) {
  // The rectangle spans y from -1 to 11 and x from -1 to 101, so the lines at y = 0 and 10 lie
  // wholly inside and the one at y = 20 does not: 2 figures.
  ComPtr<IModelRect> rect = ModelRectToIntf(ModelRect(-1, -1, 101, 11));
  ComPtr<IDispatch> inside = OleCallMethod(Disp(), U("FiguresAtRect"), {TVariant::Dispatch(rect.get()), TVariant(true)})
                                 .ToDispatch();
  EXPECT_EQ(OleGetProperty(inside.get(), U("Count")).ToInteger(), 2);

  // The point lies 0.5 from the line at y = 10, within the delta of 1.0, while the other two lines
  // are 10.5 and 9.5 away.
  ComPtr<IModelPoint> pos = ModelPointToIntf(TModelPoint{50, 10.5});
  ComPtr<IDispatch> hit = OleCallMethod(Disp(), U("FigureAtPoint"), {TVariant::Dispatch(pos.get()), TVariant(1.0)})
                              .ToDispatch();
  EXPECT_EQ(FigureOfIntf(hit.get()), Figure(1));

  // A polyline where a polygon is asked for answers nil, not an error.
  ComPtr<IFigure> polyline = Figure(0)->Com();
  TCallResult wrong = Call(Disp(), U("FiguresInPolygon"), DISPATCH_METHOD,
                           {TVariant::Dispatch(static_cast<IDispatch*>(polyline.get())), TVariant(false)});
  ASSERT_EQ(wrong.Code, S_OK);
  EXPECT_FALSE(wrong.Value.ToDispatch());
  // The same interface that failed as a polygon is accepted as a polyline. Only the presence of a
  // collection is checked, not what it holds.
  TCallResult along = Call(Disp(), U("FiguresAtPolyline"), DISPATCH_METHOD,
                           {TVariant::Dispatch(static_cast<IDispatch*>(polyline.get()))});
  ASSERT_EQ(along.Code, S_OK);
  EXPECT_TRUE(along.Value.ToDispatch());
}

TEST_F(VectorLayerTwin, VerbsAndTheClipboardAreTheCompanionsAndAPlainWindowIsNone) {
  TCustomContainer Plain;
  ComPtr<IDispatch> PlainCom = Plain.GetCom();
  const TVariant PlainArg = TVariant::Dispatch(PlainCom.get());
  ComPtr<IModelPoint> Pos = ModelPointToIntf(TModelPoint{5, 7});
  const TVariant PosArg = TVariant::Dispatch(Pos.get());

  EXPECT_EQ(CallById(Disp(), 110, DISPATCH_METHOD, {FigureArg(0)}).Value.ToInteger(), 2);  // FigureVerbCount
  // Anything but a figure twin is no figure.
  EXPECT_EQ(OleCallMethod(Disp(), U("FigureVerbCount"), {TVariant::Dispatch(Disp())}).ToInteger(), 0);
  TCallResult Verb = Call(Disp(), U("FigureVerb"), DISPATCH_METHOD, {FigureArg(0), PlainArg, TVariant(1), PosArg});
  ASSERT_EQ(Verb.Code, S_OK);
  EXPECT_EQ(OleGetProperty(Verb.Value.ToDispatch().get(), U("Caption")).ToString(), U("Удалить"));
  // Window is an optional pointer: a value shows that the companion was asked, and a null in it
  // that no window was passed. A bare pointer could not tell the two apart.
  ASSERT_TRUE(TAskedGui::Window.has_value());
  EXPECT_EQ(*TAskedGui::Window, nullptr) << "a plain map window is no vector window";
  // Running a verb on another figure shows that the verb index and the point (5, 7) reach the
  // companion unchanged.
  ASSERT_EQ(CallById(Disp(), 112, DISPATCH_METHOD, {FigureArg(2), PlainArg, TVariant(1), PosArg}).Code, S_OK);
  EXPECT_EQ(TAskedGui::Executed, 1);
  EXPECT_EQ(TAskedGui::At.X, 5);
  EXPECT_EQ(TAskedGui::At.Y, 7);

  // False first, since SetUp emptied the clipboard, then true after the copy, so the answer
  // follows the companion's state.
  EXPECT_FALSE(CallById(Disp(), 115, DISPATCH_PROPERTYGET).Value.ToBoolean());  // CanPaste
  ASSERT_EQ(CallById(Disp(), 116, DISPATCH_METHOD).Code, S_OK);                  // CopyToClipboard
  EXPECT_TRUE(OleGetProperty(Disp(), U("CanPaste")).ToBoolean());
  // Forgets the window noted by the verb calls, so the value checked next can only come from the
  // paste.
  TAskedGui::Window.reset();
  EXPECT_TRUE(CallById(Disp(), 117, DISPATCH_METHOD).Value.ToBoolean());  // PasteFromClipboard
  ASSERT_TRUE(TAskedGui::Window.has_value());
  EXPECT_EQ(*TAskedGui::Window, nullptr) << "no window shows the composition";
}

TEST_F(VectorLayerTwin, ADatasetMadeByTheTwinIsOpenAndGoesWithTheLastReference) {
  TCallResult Made = CallById(Disp(), 133, DISPATCH_METHOD, {TVariant(0), TVariant(0), TVariant(true)});
  ASSERT_EQ(Made.Code, S_OK);
  ComPtr<IDispatch> Dataset = Made.Value.ToDispatch();
  ASSERT_TRUE(Dataset);
  EXPECT_TRUE(OleGetProperty(Dataset.get(), U("Active")).ToBoolean());
  EXPECT_EQ(OleGetProperty(Dataset.get(), U("RecordCount")).ToInteger(), 3);
  EXPECT_TRUE(OleGetProperty(Dataset.get(), U("NoLinks")).ToBoolean());
  EXPECT_EQ(Layer->UserDatasetCount(), 1);
  // The call result holds a reference of its own, so it must be emptied along with Dataset before
  // the count can fall to 0.
  Made = {};
  Dataset.reset();
  EXPECT_EQ(Layer->UserDatasetCount(), 0) << "the script's last reference frees the dataset";

  // A kind the layer cannot list gives nil; a mode out of range fails.
  TCallResult Unlisted = Call(Disp(), U("CreateDataset"), DISPATCH_METHOD, {TVariant(0), TVariant(99), TVariant(false)});
  ASSERT_EQ(Unlisted.Code, S_OK);
  EXPECT_FALSE(Unlisted.Value.ToDispatch());
  TCallResult BadMode = Call(Disp(), U("CreateDataset"), DISPATCH_METHOD, {TVariant(9), TVariant(0), TVariant(false)});
  EXPECT_EQ(BadMode.Code, DISP_E_EXCEPTION);
  EXPECT_EQ(BadMode.Message, U("Недопустимый режим набора данных слоя: 9"));
  // Neither failed attempt left a dataset registered with the layer.
  EXPECT_EQ(Layer->UserDatasetCount(), 0);

  // Browser items of a kind the layer has; none for another kind, and the
  // test layer links no datasets.
  ComPtr<IDispatch> Items = CallById(Disp(), 132, DISPATCH_METHOD, {TVariant(0)}).Value.ToDispatch();
  ASSERT_TRUE(Items);
  EXPECT_GT(OleGetProperty(Items.get(), U("Count")).ToInteger(), 0);
  EXPECT_FALSE(OleCallMethod(Disp(), U("BrowserItems"), {TVariant(99)}).ToDispatch());
  EXPECT_FALSE(OleGetProperty(Disp(), U("DatasetLinks")).ToDispatch());
  EXPECT_FALSE(OleCallMethod(Disp(), U("DefIDDatasetLinks"), {TVariant(0)}).ToDispatch());
}

TEST_F(VectorLayerTwin, SnapSwitchesTouchTheirOwnBitOnly) {
  // Starts with an unrelated bit set, so a setter that overwrote the whole set would lose it and
  // fail the comparison.
  Layer->SetFigureSnapOptions(TFigureSnapOptions(1u << fsoSnapToSelfAfterEdit));
  OleSetProperty(Disp(), U("SnapAfterDraw"), TVariant(true));
  EXPECT_EQ(Layer->FigureSnapOptions(), (1u << fsoSnapAfterDraw) | (1u << fsoSnapToSelfAfterEdit));
  EXPECT_FALSE(OleGetProperty(Disp(), U("SnapAfterEdit")).ToBoolean());
  OleSetProperty(Disp(), U("SnapAfterDraw"), TVariant(false));
  // Switching off takes away the one bit again and leaves the set exactly as it began.
  EXPECT_EQ(Layer->FigureSnapOptions(), 1u << fsoSnapToSelfAfterEdit);
}

TEST_F(VectorLayerTwin, ATwinThatLostItsLayerAnswersNeutralValues) {
  // Destroys the layer while the script's reference to its twin lives on. From here only Twin may
  // be used, as Layer no longer points to anything.
  Composition.reset();
  EXPECT_EQ(OleCallMethod(Disp(), U("DefIDItem"), {TVariant(0)}).ToInteger(), -1);
  EXPECT_EQ(OleGetProperty(Disp(), U("DefIDCount")).ToInteger(), 0);
  // Nil here, not an empty collection: that answer is kept for a layer that exists but has no
  // figures.
  EXPECT_FALSE(OleGetProperty(Disp(), U("AllFigures")).ToDispatch());
  EXPECT_FALSE(OleGetProperty(Disp(), U("CanPaste")).ToBoolean());
  EXPECT_FALSE(OleCallMethod(Disp(), U("CreateDataset"), {TVariant(0), TVariant(0), TVariant(false)}).ToDispatch());
  EXPECT_FALSE(OleCallMethod(Disp(), U("BrowserItems"), {TVariant(0)}).ToDispatch());
  // The member returns nothing, so success of the call is all there is to check.
  EXPECT_EQ(Call(Disp(), U("FlashSelected"), DISPATCH_METHOD, {TVariant(true), TVariant(2)}).Code, S_OK);
}

TEST(VectorLayerTwinBase, ABaseVectorLayerHasTheWholeLayerAsItsOnlyKind) {
  // Outside the fixture the renderers are started and stopped by hand, and no test companion is
  // registered for the layer.
  StartRenderers();
  {
    // The inner block makes the twin and the composition go before StopRenderers runs.
    TVectorComposition composition;
    auto* layer = NewLayer<TVectorLayer>(composition.ActivePage(), composition.ActivePage()->Layers());
    ComPtr<ICompositionLayer> twin = layer->GetCom();
    auto* disp = static_cast<IDispatch*>(twin.get());
    EXPECT_EQ(OleGetProperty(disp, U("DefIDCount")).ToInteger(), 1);
    // Here -1 is the id of the layer's one kind and not the answer for a lost layer; the count of
    // 1 above shows the difference.
    EXPECT_EQ(OleCallMethod(disp, U("DefIDItem"), {TVariant(0)}).ToInteger(), -1);
    // Its companion has no clipboard and no verbs.
    EXPECT_FALSE(OleGetProperty(disp, U("CanPaste")).ToBoolean());
    EXPECT_FALSE(OleCallMethod(disp, U("PasteFromClipboard")).ToBoolean());
  }
  StopRenderers();
}

}  // namespace vector_layer_twin_test
}  // namespace tavex::vectortest
