#include "framework/vectors/legend_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "controls/properties/actions.h"
#include "controls/properties/properties.h"
#include "framework/compositions/composition_page.h"
#include "framework/compositions/layer_gui.h"
#include "framework/vectors/vector_layer_gui.h"
#include "framework/vectors/vectors_test_support.h"

namespace tavex::vectortest {
namespace legend_window_test {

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
    Legend->SetComposition(Composition.get());
    QApplication::processEvents();
  }
  void TearDown() override {
    EditLayerPropertiesHook() = nullptr;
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
  ASSERT_GT(Button->LastDrawRight(), Button->LastDrawLeft());
  const QPoint At((Button->LastDrawLeft() + Button->LastDrawRight()) / 2, RowRect(Row).center().y());
  QTest::mouseClick(Legend->viewport(), Qt::LeftButton, Qt::NoModifier, At);
  QApplication::processEvents();
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened[0].first, Layer);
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
  TProperty* Kind = LayerRow(1)->SubProperties()->GetItem(0);
  TProperty* Renderer = Kind->SubProperties()->GetItem(0);
  EXPECT_EQ(Renderer->Name(), QStringLiteral("Простая ненастраиваемая"));
  QTest::mouseDClick(Legend->viewport(), Qt::LeftButton, Qt::NoModifier, PointOn(Renderer, thtOnLabel));
  QApplication::processEvents();
  EXPECT_EQ(Opened, std::vector<int32_t>{1});

  // Its check box hides the renderer.
  QTest::mouseClick(Legend->viewport(), Qt::LeftButton, Qt::NoModifier, PointOn(Renderer, thtOnStateIcon));
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_FALSE(Layer->GetRenderer(0, 0)->Visible());
  EXPECT_TRUE(Layer->Visible());
}

}  // namespace legend_window_test
}  // namespace tavex::vectortest
