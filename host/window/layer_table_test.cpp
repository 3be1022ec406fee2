// The layer table of the framework's map window: the active layer's
// records in the data grid, and a row clicked selects its figure.
#include "host/window/layer_table.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "framework/databrowser/dbx_grid.h"
#include "framework/mapwindow/container.h"
#include "framework/vectors/layer_dataset.h"
#include "host/model/application.h"
#include "host/model/features.h"
#include "host/model/map.h"
#include "host/model/project_file.h"
#include "host/window/framework_map_view.h"
#include "host/window/host_feature_layer.h"
#include "host/window/host_map_view.h"
#include "host/window/main_window.h"
#include "platform/ui/scripted_answers.h"

namespace tavex::host {
namespace {

const char* kTableProject = R"({"format": "TavexGIS project", "version": 1, "caption": "P", "items": [
  {"type": "map", "caption": "M", "open": true, "layers": [
    {"name": "Линии", "kind": 5, "seqId": 1, "fields": [{"name": "_Text", "type": 2}, {"name": "Код", "type": 2}],
     "features": [
      {"defId": 5, "geometry": "polyline", "points": [[0, 0], [100, 50]], "values": {"_Text": "ВЛ-10 Ф-1", "Код": "11"}},
      {"defId": 5, "geometry": "polyline", "points": [[0, 50], [100, 0]], "values": {"_Text": "ВЛ-10 Ф-2", "Код": "12"}},
      {"defId": 1, "geometry": "point", "points": [[50, 25]], "values": {"_Text": "Опора 1"}}]}]}]})";

struct TTableMap {
  ComPtr<THostApplication> App = MakeComObject<THostApplication>();
  TMainWindow Window{App.get()};
  ComPtr<THostProject> Project = ParseProject(kTableProject);
  ComPtr<THostProjectMap> Item = Project->MapItems().front();
  TTableMap() {
    Window.SetIdleInterval(0);
    App->AddProject(Project, false);
    App->OpenMap(Item);
    Window.resize(900, 600);
    Window.show();
    Window.IdleTick();
  }
  ComPtr<THostLayer> Layer() { return Item->HostMap()->HostLayerBySeqID(1); }
  TFrameworkMapView* View() { return dynamic_cast<TFrameworkMapView*>(Window.MapView()); }
  QAction* TableItem() {
    for (QAction* top : Window.menuBar()->actions())
      if (top->text() == QStringLiteral("Карты"))
        for (QAction* a : top->menu()->actions())
          if (a->text() == QStringLiteral("Таблица активного слоя...")) return a;
    return nullptr;
  }
};

TEST(LayerTable, ListsTheActiveLayersRecordsAndAClickedRowSelectsItsFigure) {
  TTableMap map;
  ASSERT_TRUE(map.View());
  map.Item->HostMap()->Container()->SetActiveLayer(map.Layer());
  map.Window.IdleTick();
  QAction* open = map.TableItem();
  ASSERT_TRUE(open);
  open->trigger();
  auto* form = map.Window.findChild<TLayerTableForm*>(QStringLiteral("LayerTable"));
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("Линии")));
  TDBXGrid* grid = form->Grid();
  ASSERT_EQ(grid->model()->rowCount(), 3);
  // The feature's fields are columns, their values the cells, in the
  // layer's order.
  int text = -1, code = -1;
  for (int c = 0; c < grid->ColumnCount(); ++c) {
    if (grid->Columns(c).FieldName() == QStringLiteral("_Text")) text = c;
    if (grid->Columns(c).FieldName() == QStringLiteral("Код")) code = c;
  }
  ASSERT_GE(text, 0);
  ASSERT_GE(code, 0);
  EXPECT_EQ(grid->CellText(1, text), QStringLiteral("ВЛ-10 Ф-1"));
  EXPECT_EQ(grid->CellText(2, text), QStringLiteral("ВЛ-10 Ф-2"));
  EXPECT_EQ(grid->CellText(3, text), QStringLiteral("Опора 1"));
  EXPECT_EQ(grid->CellText(2, code), QStringLiteral("12"));
  EXPECT_EQ(grid->CellText(3, code), QString());

  // A click on the second row selects that line alone, in the model and
  // on the map; then the support's row moves the selection.
  const auto& features = map.Layer()->AllFeatures();
  features[0]->SetSelected(true);
  QApplication::processEvents();
  for (int row : {1, 2}) {
    SCOPED_TRACE(row);
    const QRect cell = grid->visualRect(grid->model()->index(row, text));
    ASSERT_TRUE(cell.isValid());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(features[size_t(i)]->Selected(), i == row) << i;
    THostFeatureLayer* figures = map.View()->FeatureLayerOf(map.Layer().get());
    ASSERT_TRUE(figures);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(figures->FigureOf(features[size_t(i)].get())->Selected(), i == row) << "figure " << i;
  }
  form->close();
}

TEST(LayerTable, WithoutAnActiveLayerTheUserIsTold) {
  TTableMap map;
  map.Item->HostMap()->Container()->SetActiveLayer(nullptr);
  map.Window.IdleTick();
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  map.TableItem()->trigger();
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
  EXPECT_EQ(answers.LastText(), QStringLiteral("На карте нет активного слоя"));
  EXPECT_FALSE(map.Window.findChild<TLayerTableForm*>(QStringLiteral("LayerTable")));
}

}  // namespace
}  // namespace tavex::host
