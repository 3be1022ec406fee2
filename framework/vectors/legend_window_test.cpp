/*
 * Drives a real legend window with mouse events over a composition of test vector layers and
 * checks what reaches the layers. The fixture builds the layers before the legend is filled, and
 * each test finds its rows by position and clicks points located by hit testing or by painted
 * button cells. Hooks and scripted answers stand in for the user wherever a dialog would open. The
 * last test goes further, taking renderer settings through the real dialog and then through saving
 * and loading.
 */
#include "framework/vectors/legend_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "controls/inspector/property_tree.h"
#include "controls/properties/actions.h"
#include "controls/properties/flag_kinds.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/text_kinds.h"
#include "framework/compositions/composition_page.h"
#include "framework/compositions/folder_layers.h"
#include "framework/compositions/layer_gui.h"
#include "framework/compositions/layer_registry.h"
#include "framework/undo/undo_manager.h"
#include "framework/vectors/layer_properties_form.h"
#include "platform/ui/scripted_answers.h"
#include "framework/vectors/vector_layer_gui.h"
#include "framework/vectors/vectors_test_support.h"

namespace tavex::vectortest {
namespace legend_window_test {

// Two layers stand on the active page: Other is row 0, without renderers of its own set up here,
// and Layer is row 1 with one default renderer in kind 0.
class LegendWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    StartRenderers();
    StartVectorLayers();
    Composition = std::make_unique<TVectorComposition>();
    TFolderLayer* Root = Composition->ActivePage()->Layers();
    Other = NewLayer<TTestVectorLayer>(Composition->ActivePage(), Root);
    Other->SetCaption(QStringLiteral("Подстанции"));
    Layer = NewLayer<TTestVectorLayer>(Composition->ActivePage(), Root);
    Layer->SetCaption(QStringLiteral("Опоры"));
    Layer->KindRenderers(0).AddDefault();
    Legend = std::make_unique<TLegendWindow>();
    Legend->resize(300, 300);
    Legend->show();
    // The composition is given after both layers exist, because the legend is filled at this call
    // and does not pick up layers added later by itself.
    Legend->SetComposition(Composition.get());
    QApplication::processEvents();
  }
  void TearDown() override {
    // The tests' hooks capture their local vectors by reference, so the hook must not outlive the
    // test.
    EditLayerPropertiesHook() = nullptr;
    // The legend goes before the composition, to which it keeps a plain pointer.
    Legend.reset();
    Composition.reset();
    StopVectorLayers();
    StopRenderers();
  }
  // The row of the layer's node (top level, in folder order).
  TProperty* LayerRow(int Index) { return Legend->Properties()->GetItem(Index); }
  QRect RowRect(TProperty* Row) { return Legend->visualItemRect(Legend->NodeOf(Row)); }
  // A point of the row where the tree's hit test gives Hit.
  QPoint PointOn(TProperty* Row, TTreeHitTest Hit) {
    // Tries the pixels along the row's middle line from left to right and returns the first that
    // hits, so the tests need no fixed icon or indent widths. When none hits, the test is marked
    // failed and the row's centre is returned.
    const QRect R = RowRect(Row);
    for (int x = R.left(); x < R.right(); ++x)
      if (Legend->HitTest(QPoint(x, R.center().y())) == Hit) return QPoint(x, R.center().y());
    ADD_FAILURE() << "no such place in the row";
    return R.center();
  }

  std::unique_ptr<TVectorComposition> Composition;
  TTestVectorLayer* Other = nullptr;
  TTestVectorLayer* Layer = nullptr;
  std::unique_ptr<TLegendWindow> Legend;
};

TEST_F(LegendWindow, ACheckBoxHidesItsLayer) {
  ASSERT_EQ(Legend->Properties()->Count(), 2);
  TProperty* Row = LayerRow(1);
  EXPECT_EQ(Row->Name(), QStringLiteral("Опоры"));
  EXPECT_EQ(Legend->LayerOf(Row), Layer);
  // Row must not be used after the events below run, as the zero timer then refills the tree; the
  // last check asks for the row again.
  QTest::mouseClick(Legend->viewport(), Qt::LeftButton, Qt::NoModifier, PointOn(Row, thtOnStateIcon));
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_FALSE(Layer->Visible());
  EXPECT_TRUE(Other->Visible());
  // The refilled legend shows it unchecked.
  EXPECT_FALSE(LayerRow(1)->AsBoolean());
}

TEST_F(LegendWindow, TheLayerButtonOpensTheHookedPropertiesDialog) {
  std::vector<std::pair<TCompositionLayer*, int32_t>> Opened;
  EditLayerPropertiesHook() = [&Opened](TCompositionLayer* L, int32_t Renderer) { Opened.emplace_back(L, Renderer); };
  TProperty* Row = LayerRow(1);
  Legend->viewport()->repaint();  // actions are hit-tested by their painted cells
  ASSERT_GE(Row->ActionCount(), 1);
  TPropertyAction* Button = Row->GetAction(0);
  // An action not painted yet has no width, and the midpoint computed from its cell would point
  // nowhere useful.
  ASSERT_GT(Button->LastDrawRight(), Button->LastDrawLeft());
  const QPoint At((Button->LastDrawLeft() + Button->LastDrawRight()) / 2, RowRect(Row).center().y());
  QTest::mouseClick(Legend->viewport(), Qt::LeftButton, Qt::NoModifier, At);
  QApplication::processEvents();
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened[0].first, Layer);
  // The layer button passes renderer 0, while a double click on the first renderer's row passes 1,
  // as the next test shows.
  EXPECT_EQ(Opened[0].second, 0);
}

TEST_F(LegendWindow, DoubleClicksActivateALayerAndEditARenderer) {
  std::vector<int32_t> Opened;
  EditLayerPropertiesHook() = [&Opened](TCompositionLayer*, int32_t Renderer) { Opened.push_back(Renderer); };
  TProperty* Row = LayerRow(0);
  QTest::mouseDClick(Legend->viewport(), Qt::LeftButton, Qt::NoModifier, PointOn(Row, thtOnLabel));
  QApplication::processEvents();
  EXPECT_EQ(Composition->ActivePage()->ActiveLayer(), Other);

  // Layer "Опоры": its kind 0 node, and under it the renderer's node.
  Legend->expandAll();
  QApplication::processEvents();
  // The rows are fetched by position here, after the first double click, since activating a layer
  // may have refilled the tree.
  TProperty* Kind = LayerRow(1)->SubProperties()->GetItem(0);
  TProperty* Renderer = Kind->SubProperties()->GetItem(0);
  EXPECT_EQ(Renderer->Name(), QStringLiteral("Простая ненастраиваемая"));
  // Editing a renderer returns without a refill, so Renderer still points to a live row for the
  // check box click further down.
  QTest::mouseDClick(Legend->viewport(), Qt::LeftButton, Qt::NoModifier, PointOn(Renderer, thtOnLabel));
  QApplication::processEvents();
  EXPECT_EQ(Opened, std::vector<int32_t>{1});

  // Its check box hides the renderer.
  QTest::mouseClick(Legend->viewport(), Qt::LeftButton, Qt::NoModifier, PointOn(Renderer, thtOnStateIcon));
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  // Hiding the renderer must not touch its layer: the change goes to the owning layer as a legend
  // property and not to SetVisible.
  EXPECT_FALSE(Layer->GetRenderer(0, 0)->Visible());
  EXPECT_TRUE(Layer->Visible());
}

// A vector layer that keeps the renderers of its kind 0 with its settings,
// as concrete layers do; registered, so a stored composition loads it.
class TStoredVectorLayer : public TTestVectorLayer {
  TAVEX_COMPOSITION_LAYER_CLASS()

 public:
  TStoredVectorLayer(TCompositionPage* APage, TFolderLayer* AParent) : TTestVectorLayer(APage, AParent) {
    KindRenderers(0);
  }
  void SaveTo(TPropertyStream* S) override {
    // The base part comes first in both directions, and the renderers use the same name for
    // writing and reading, so LoadFrom finds what SaveTo stored.
    TTestVectorLayer::SaveTo(S);
    KindRenderers(0).SaveTo(S, QStringLiteral("Renderers"));
  }
  void LoadFrom(TPropertyStream* S, TCompositionErrorMode& M) override {
    TTestVectorLayer::LoadFrom(S, M);
    KindRenderers(0).LoadFrom(S, QStringLiteral("Renderers"));
  }
};
TAVEX_DEFINE_COMPOSITION_LAYER_CLASS(TStoredVectorLayer, TTestVectorLayer, "{5C2E8A14-6B3F-4D97-A0E1-3F8B2C6D9A47}")

// The real dialog from the legend's layer button: Cancel leaves the layer
// and the undo list as they were; a renderer hidden, moved first and given
// settings in its property tree is kept by the whole composition through
// saving and loading.
TEST_F(LegendWindow, TheLayerDialogsRendererSettingsSurviveTheComposition) {
  // A static initializer registers the classes once per process, even if the test is run
  // repeatedly.
  static const bool Registered = [] {
    // The fixture's own layers are stored with the composition too.
    RegisterLayerClass(&TTestVectorLayer::StaticClass(), QString(), QString(), 0);
    RegisterLayerClass(&TStoredVectorLayer::StaticClass(), QString(), QString(), 0);
    return true;
  }();
  (void)Registered;
  auto* Stored = NewLayer<TStoredVectorLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
  Stored->SetCaption(QStringLiteral("Кабели"));
  TRenderers& List = Stored->KindRenderers(0);
  List.AddDefault()->SetCaption(QStringLiteral("R1"));
  List.AddDefault()->SetCaption(QStringLiteral("R2"));  // a new renderer comes first: R2, R1
  // Setting up the layer may have marked it modified; clearing the flag lets the check after
  // Cancel notice a change made by the dialog.
  Stored->SetModified(false);
  // The new layer was added after the legend was filled. Setting the composition again refills the
  // tree, which then has three rows, the new layer at index 2.
  Legend->SetComposition(nullptr);
  Legend->SetComposition(Composition.get());
  QApplication::processEvents();
  ASSERT_EQ(Legend->Properties()->Count(), 3);
  // The row is looked up on each click because the tree may have been refilled in between. A
  // failed ASSERT leaves just this lambda, which is why the calls are wrapped in
  // ASSERT_NO_FATAL_FAILURE.
  auto ClickLayerButton = [&] {
    TProperty* Row = LayerRow(2);
    Legend->viewport()->repaint();
    ASSERT_GE(Row->ActionCount(), 1);
    TPropertyAction* Button = Row->GetAction(0);
    QTest::mouseClick(Legend->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((Button->LastDrawLeft() + Button->LastDrawRight()) / 2, RowRect(Row).center().y()));
    QApplication::processEvents();
  };
  // Taken before the first dialog, as the count that Cancel must leave unchanged.
  const int32_t Steps = TUndoManager::UndoCount(Composition->UndoManager());

  ui::ScriptedAnswers Answers;
  // The answer is queued before the click, since the dialog runs inside it. It changes the caption
  // and deletes a renderer, so that Cancel has something to discard.
  Answers.AnswerDialog([](QDialog& D) {
    D.findChild<QLineEdit*>("CaptionEdit")->setText(QStringLiteral("Другое"));
    auto* Renderers = D.findChild<QListWidget*>("RendererList");
    Renderers->setCurrentRow(0);
    QTest::mouseClick(D.findChild<QPushButton*>("DeleteButton"), Qt::LeftButton);
    return ui::mrCancel;
  });
  ASSERT_NO_FATAL_FAILURE(ClickLayerButton());
  ASSERT_EQ(Answers.Questions().size(), 1);
  EXPECT_EQ(Stored->Caption(), "Кабели");
  EXPECT_EQ(List.Count(), 2);
  EXPECT_FALSE(Stored->GetModified());
  EXPECT_EQ(TUndoManager::UndoCount(Composition->UndoManager()), Steps);

  QStringList Shown;
  Answers.AnswerDialog([&](QDialog& D) {
    auto* Renderers = D.findChild<QListWidget*>("RendererList");
    auto* Props = D.findChild<TPropertyTree*>("RendererProps");
    // Selecting row 0 and then row 1 must switch the settings tree, so the captions collected are
    // R2 and then R1.
    Renderers->setCurrentRow(0);
    Shown << Props->Properties()->GetItem(0)->AsString();
    Renderers->setCurrentRow(1);
    Shown << Props->Properties()->GetItem(0)->AsString();
    // R1: hidden, renamed, with a scale factor, moved first.
    Renderers->item(1)->setCheckState(Qt::Unchecked);
    // Settings are addressed by position: 0 is the caption, 1 the legend flag and 5 the scale
    // factor. The casts depend on that order, so a setting inserted before them breaks this test.
    static_cast<TPropertyText*>(Props->Properties()->GetItem(0))->SetText(QStringLiteral("Главный"));
    static_cast<TPropertyBoolean*>(Props->Properties()->GetItem(1))->SetValue(false);
    static_cast<TPropertyDouble*>(Props->Properties()->GetItem(5))->SetValue(2.5);
    // Up is pressed with the edits still in the settings tree. They must be stored in R1's row
    // before it moves from 1 to 0, and the tree must then show the same renderer.
    QTest::mouseClick(D.findChild<QPushButton*>("UpButton"), Qt::LeftButton);
    Shown << Renderers->item(0)->text() << Props->Properties()->GetItem(0)->AsString();
    return ui::mrOk;
  });
  ASSERT_NO_FATAL_FAILURE(ClickLayerButton());
  // The first two entries come from selecting the rows, the last two from the list text and the
  // settings tree after the move.
  EXPECT_EQ(Shown, (QStringList{"R2", "R1", "Главный", "Главный"}));
  EXPECT_TRUE(Answers.Problems().isEmpty()) << Answers.Problems().join("; ").toStdString();

  QBuffer Data;
  Data.open(QIODevice::ReadWrite);
  Composition->SaveToStream(Data);
  // Writing leaves the position at the end of the buffer, so it is set back before reading.
  Data.seek(0);
  TVectorComposition Loaded;
  Loaded.LoadFromStream(Data);
  // The layer is found under its old caption because the renaming was cancelled. The cast succeeds
  // only if loading created the registered class.
  auto* Copy = dynamic_cast<TStoredVectorLayer*>(
      Loaded.ActivePage()->Layers()->FindLayerByCaption(QStringLiteral("Кабели"), true));
  ASSERT_NE(Copy, nullptr);
  TRenderers& Kept = Copy->KindRenderers(0);
  ASSERT_EQ(Kept.Count(), 2);
  // Item 0 is the former R1 with its edited values; R2, now second, must still have its defaults,
  // such as scale factor 1.0.
  EXPECT_EQ(Kept.Items(0)->Caption(), "Главный");
  EXPECT_FALSE(Kept.Items(0)->GetVisible());
  EXPECT_FALSE(Kept.Items(0)->WithLegend());
  EXPECT_EQ(Kept.Items(0)->ScaleFactor(), 2.5);
  EXPECT_EQ(Kept.Items(1)->Caption(), "R2");
  EXPECT_TRUE(Kept.Items(1)->GetVisible());
  EXPECT_EQ(Kept.Items(1)->ScaleFactor(), 1.0);
}

}  // namespace legend_window_test
}  // namespace tavex::vectortest
