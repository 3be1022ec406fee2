// The legend of the host's map window with the framework's units started as
// tavexgis starts them: each layer once with its figure kinds by shape, the
// per-layer button and a renderer row opening the layer's settings, whose
// OK changes the map and whose Cancel leaves it.
#include "host/window/host_layer_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include "controls/inspector/property_tree.h"
#include "controls/properties/actions.h"
#include "framework/compositions/folder_layers.h"
#include "framework/compositions/layer_gui.h"
#include "framework/vectors/layer_properties_form.h"
#include "framework/vectors/renderers.h"
#include "host/model/application.h"
#include "host/model/map.h"
#include "host/model/project_file.h"
#include "host/window/framework_map_view.h"
#include "host/window/host_feature_layer.h"
#include "host/window/host_units.h"
#include "host/window/layer_list.h"
#include "host/window/main_window.h"
#include "platform/ui/scripted_answers.h"

namespace tavex::host {
namespace {

// One layer with lines and points: two kinds of figures under one name.
const char* kLegendProject = R"({"format": "TavexGIS project", "version": 1, "caption": "P", "items": [
  {"type": "map", "caption": "M", "open": true, "layers": [
    {"name": "Линии", "kind": 5, "seqId": 1, "fields": [{"name": "_Text", "type": 2}], "features": [
      {"defId": 5, "geometry": "polyline", "points": [[0, 0], [100, 50]], "values": {"_Text": "ВЛ-10"}},
      {"defId": 1, "geometry": "point", "points": [[50, 25]]}]}]}]})";

class LayerSettings : public ::testing::Test {
 protected:
  // As tavexgis does before it makes a window.
  static void SetUpTestSuite() { StartHostUnits(); }

  void SetUp() override {
    Window.SetIdleInterval(0);
    App->AddProject(Project, false);
    App->OpenMap(Map);
    Window.resize(1200, 800);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    Window.Rebuild();
    Window.IdleTick();
    List = Window.LayerList();
    ASSERT_TRUE(List);
    // Every row open, as a user opens the layer's nodes.
    List->expandAll();
    List->viewport()->repaint();
    View = dynamic_cast<TFrameworkMapView*>(Window.MapView()->Widget());
    ASSERT_TRUE(View);
    Layer = View->FeatureLayerOf(Map->HostMap()->FigureLayers().front().get());
    ASSERT_TRUE(Layer);
  }

  // The legend's rows, top to bottom, with their nodes' places.
  std::vector<std::pair<TProperty*, QRect>> Rows() const {
    std::vector<std::pair<TProperty*, QRect>> rows;
    for (QTreeWidgetItemIterator it(List); *it; ++it)
      if (auto* node = dynamic_cast<TPropertyNode*>(*it))
        if (node->Row()) rows.emplace_back(node->Row(), List->visualItemRect(node));
    return rows;
  }

  // Presses the layer's "Настройка слоя" as a user does.
  void PressLayerButton() {
    List->viewport()->repaint();
    for (const auto& [row, rect] : Rows())
      if (row->Id() == LayerLegendPropertyId())
        for (int32_t i = 0; i < row->ActionCount(); ++i)
          if (auto* button = dynamic_cast<TPropertyButton*>(row->GetAction(i));
              button && button->Hint == QStringLiteral("Настройка слоя")) {
            ASSERT_GE(button->LastDrawLeft(), 0) << "the button is not shown";
            QTest::mouseClick(List->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint((button->LastDrawLeft() + button->LastDrawRight()) / 2, rect.center().y()));
            return;
          }
    FAIL() << "no layer button";
  }

  ComPtr<THostApplication> App = MakeComObject<THostApplication>();
  TMainWindow Window{App.get()};
  ComPtr<THostProject> Project = ParseProject(kLegendProject);
  ComPtr<THostProjectMap> Map = Project->MapItems().front();
  THostLayerList* List = nullptr;
  TFrameworkMapView* View = nullptr;
  THostFeatureLayer* Layer = nullptr;
};

TEST_F(LayerSettings, TheLegendNamesALayerOnceAndItsKindsByTheirShape) {
  ASSERT_TRUE(EditLayerPropertiesHook()) << "the framework's units are not started";
  QStringList captions;
  for (const auto& [row, rect] : Rows()) captions << row->Name();
  EXPECT_EQ(captions.count(QStringLiteral("Линии")), 1) << captions.join(u'|').toStdString();
  EXPECT_TRUE(captions.contains(QStringLiteral("Линейные фигуры"))) << captions.join(u'|').toStdString();
  EXPECT_TRUE(captions.contains(QStringLiteral("Точечные фигуры"))) << captions.join(u'|').toStdString();
}

TEST_F(LayerSettings, TheLayerButtonOpensItsSettingsWhoseOkChangesTheMapAndCancelNothing) {
  ASSERT_FALSE(Map->HostMap()->HasUnsavedEdits());
  const QColor was = Layer->BaseColor();
  const QColor chosen(0, 128, 255);
  ASSERT_NE(was, chosen);
  {
  ui::ScriptedAnswers answers;
  int pages = 0, shownPage = -1;
  QString caption;
  answers.AnswerDialog([&](QDialog& d) {
    auto* form = dynamic_cast<TLayerPropertiesForm*>(&d);
    if (!form) return int(ui::mrCancel);
    pages = form->Pages->count();
    shownPage = form->Pages->currentIndex();
    caption = form->CaptionEdit->text();
    auto* colour = form->findChild<QPushButton*>(QStringLiteral("FigureColorButton"));
    if (!colour) return int(ui::mrCancel);
    colour->click();
    return int(ui::mrOk);
  });
  answers.AnswerDialog([&](QDialog& d) {
    auto* dialog = dynamic_cast<QColorDialog*>(&d);
    if (dialog) dialog->setCurrentColor(chosen);
    return int(ui::mrOk);
  });
  PressLayerButton();
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
  EXPECT_EQ(answers.PendingAnswers(), 0) << "the button opened no dialog";
  EXPECT_EQ(pages, 5);
  EXPECT_EQ(shownPage, 0);
  EXPECT_EQ(caption, QStringLiteral("Линии"));
  // Applied at once: the figures take the colour, and the map is changed.
  EXPECT_EQ(Layer->OwnColor(), chosen);
  EXPECT_EQ(Layer->BaseColor(), chosen);
  EXPECT_TRUE(Map->HostMap()->HasUnsavedEdits());
  // The view following the model keeps the chosen colour.
  View->ModelChanged();
  EXPECT_EQ(View->FeatureLayerOf(Map->HostMap()->FigureLayers().front().get())->BaseColor(), chosen);
  }

  // Cancel after changing the colour and the name: nothing changes.
  Map->HostMap()->MarkSaved();
  ui::ScriptedAnswers again;
  again.AnswerDialog([&](QDialog& d) {
    auto* form = dynamic_cast<TLayerPropertiesForm*>(&d);
    if (!form) return int(ui::mrOk);
    form->CaptionEdit->setText(QStringLiteral("Другое"));
    if (auto* colour = form->findChild<QPushButton*>(QStringLiteral("FigureColorButton"))) colour->click();
    return int(ui::mrCancel);
  });
  again.AnswerDialog([&](QDialog& d) {
    if (auto* dialog = dynamic_cast<QColorDialog*>(&d)) dialog->setCurrentColor(Qt::darkGreen);
    return int(ui::mrOk);
  });
  PressLayerButton();
  EXPECT_EQ(again.PendingAnswers(), 0);
  EXPECT_EQ(Layer->BaseColor(), chosen);
  EXPECT_EQ(Layer->Caption(), QStringLiteral("Линии"));
  EXPECT_FALSE(Map->HostMap()->HasUnsavedEdits());
}

TEST_F(LayerSettings, ARendererRowsDoubleClickOpensTheSettingsAtThatRenderer) {
  QRect at;
  int32_t kind = -1, index = -1;
  for (const auto& [row, rect] : Rows())
    if (row->Id() == RendererLegendPropertyId() && row->Id2() == 0 && at.isNull()) {
      at = rect;
      kind = row->Id4();
      index = row->Id3();
    }
  ASSERT_FALSE(at.isNull()) << "no renderer row";
  ui::ScriptedAnswers answers;
  int page = -1;
  int32_t shownKind = -2;
  int shownRow = -2;
  answers.AnswerDialog([&](QDialog& d) {
    if (auto* form = dynamic_cast<TLayerPropertiesForm*>(&d)) {
      page = form->Pages->currentIndex();
      shownKind = form->KindCombo->currentData().toInt();
      shownRow = form->RendererList->currentRow();
    }
    return int(ui::mrCancel);
  });
  // On the row's name, where the user double-clicks.
  int x = at.left();
  for (TPropertyMouseHitTest hit = phtOnRight; x < at.right(); x += 2)
    if (TPropertyTree::MapHitTest(List->HitTest(QPoint(x, at.center().y())), hit) && hit == phtOnLabel) break;
  ASSERT_LT(x, at.right()) << "the row has no name to click";
  QTest::mouseDClick(List->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x + 4, at.center().y()));
  EXPECT_EQ(answers.PendingAnswers(), 0) << "the double click opened no dialog";
  EXPECT_EQ(page, 1);
  EXPECT_EQ(shownKind, kind);
  EXPECT_EQ(shownRow, index);
  EXPECT_FALSE(Map->HostMap()->HasUnsavedEdits());
}

// "Видимый" unticked in the layer's settings hides the layer on the map and
// in the legend, and keeps it hidden; ticked there again, both show it. The
// legend's tick shows what the map's layer says however that changed.
TEST_F(LayerSettings, TheLegendsTickFollowsTheVisibilityChosenInTheSettings) {
  auto host = Map->HostMap()->FigureLayers().front();
  auto tick = [&]() -> int {
    for (const auto& [row, rect] : Rows())
      if (row->Id() == LayerLegendPropertyId()) return row->AsBoolean() ? 1 : 0;
    return -1;
  };
  ASSERT_EQ(tick(), 1);
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "ticked again" : "unticked");
    {
      ui::ScriptedAnswers answers;
      answers.AnswerDialog([&](QDialog& d) {
        auto* form = dynamic_cast<TLayerPropertiesForm*>(&d);
        if (!form) return int(ui::mrCancel);
        form->VisibleCheck->setChecked(shown);
        return int(ui::mrOk);
      });
      PressLayerButton();
      EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
    }
    // The window's next idle pass, and one after some other change of the map.
    Window.IdleTick();
    QCoreApplication::processEvents();
    EXPECT_EQ(Layer->Visible(), shown);
    EXPECT_EQ(host->Visible(), shown) << "the map's layer did not take the visibility";
    EXPECT_EQ(tick(), shown ? 1 : 0) << "the legend's tick does not follow";
    HostModelChanged();
    Window.IdleTick();
    QCoreApplication::processEvents();
    EXPECT_EQ(Layer->Visible(), shown) << "the layer came back as it was";
    EXPECT_EQ(tick(), shown ? 1 : 0);
  }
  // The map's layer hidden another way (the project, a script): the tick follows too.
  host->SetVisible(false);
  Window.IdleTick();
  QCoreApplication::processEvents();
  EXPECT_FALSE(Layer->Visible());
  EXPECT_EQ(tick(), 0);
}

}  // namespace
}  // namespace tavex::host
