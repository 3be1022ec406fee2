// The layer table of the framework's map window: the active layer's
// records in the data grid, and a row clicked selects its figure.
#include "host/window/layer_table.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QMenu>
#include <QMenuBar>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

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
  ComPtr<THostProject> Project;
  ComPtr<THostProjectMap> Item;
  explicit TTableMap(const char* Text = kTableProject) : Project(ParseProject(Text)), Item(Project->MapItems().front()) {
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

// The table opened on the layer, its column of a field by name.
TLayerTableForm* OpenTable(TTableMap& Map) {
  Map.Item->HostMap()->Container()->SetActiveLayer(Map.Layer());
  Map.Window.IdleTick();
  Map.TableItem()->trigger();
  return Map.Window.findChild<TLayerTableForm*>(QStringLiteral("LayerTable"));
}
int ColumnOf(TDBXGrid* Grid, const QString& Field) {
  for (int c = 0; c < Grid->ColumnCount(); ++c)
    if (Grid->Columns(c).FieldName() == Field) return c;
  return -1;
}
QStringList Column(TDBXGrid* Grid, int C) {
  QStringList values;
  for (int row = 1; row <= Grid->model()->rowCount(); ++row) values << Grid->CellText(row, C);
  return values;
}

// The layer's fields with the captions its table shows them by.
const char* kCaptionedProject = R"({"format": "TavexGIS project", "version": 1, "caption": "P", "items": [
  {"type": "map", "caption": "M", "open": true, "layers": [
    {"name": "Линии", "kind": 5, "seqId": 1, "fields": [{"name": "_Text", "type": 2}, {"name": "Код", "type": 2}],
     "defFields": [{"name": "_Text", "type": 2, "caption": "Подпись"}, {"name": "Код", "type": 2, "caption": "Номер"}],
     "features": [
      {"defId": 5, "geometry": "polyline", "points": [[0, 0], [100, 50]], "values": {"_Text": "ВЛ-10 Ф-1", "Код": "11"}},
      {"defId": 5, "geometry": "polyline", "points": [[0, 50], [100, 0]], "values": {"_Text": "ВЛ-10 Ф-2", "Код": "12"}},
      {"defId": 1, "geometry": "point", "points": [[50, 25]], "values": {"_Text": "Опора 1"}}]}]}]})";

// The filter takes the column titles the table shows, bare or in brackets,
// as well as the fields' own names; a name it does not know is told once,
// with the names it takes.
TEST(LayerTable, TheFilterTakesTheColumnTitlesItShows) {
  TTableMap map(kCaptionedProject);
  TLayerTableForm* form = OpenTable(map);
  ASSERT_TRUE(form);
  TDBXGrid* grid = form->Grid();
  const int text = ColumnOf(grid, QStringLiteral("_Text"));
  ASSERT_GE(text, 0);
  ASSERT_EQ(grid->Columns(text).TitleCaption(), QStringLiteral("Подпись"));
  struct TCase {
    const char* Condition;
    QStringList Texts;
  } cases[] = {
      {"Подпись LIKE 'ВЛ%'", {"ВЛ-10 Ф-1", "ВЛ-10 Ф-2"}},
      {"[Подпись] LIKE '%Ф-2'", {"ВЛ-10 Ф-2"}},
      {"подпись = 'Опора 1'", {"Опора 1"}},
      {"Номер = '12'", {"ВЛ-10 Ф-2"}},
      {"Номер > '10' AND _Text LIKE '%1'", {"ВЛ-10 Ф-1"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Condition);
    ASSERT_TRUE(form->ApplyFilter(QString::fromUtf8(c.Condition))) << form->StatusText().toStdString();
    EXPECT_EQ(Column(grid, text), c.Texts);
  }
  const int width = form->width();
  EXPECT_FALSE(form->ApplyFilter(QStringLiteral("Длина > 100")));
  const QString status = form->StatusText();
  // The message lists the names the table shows before the hidden fields,
  // and wraps within the window instead of widening it past the screen.
  const QString names = status.section(QStringLiteral("условие называет поля: "), 1);
  const qsizetype shown = names.indexOf(QStringLiteral("Подпись")), hidden = names.indexOf(QStringLiteral("Изображение"));
  EXPECT_TRUE(hidden < 0 || shown < hidden) << names.toStdString();
  QCoreApplication::processEvents();
  EXPECT_LE(form->width(), width);
  EXPECT_LE(form->minimumSizeHint().width(), width);
  EXPECT_TRUE(status.startsWith(QStringLiteral("Фильтр не применён: поле \"Длина\" не найдено; условие называет поля: ")))
      << status.toStdString();
  EXPECT_EQ(status.count(u':'), 2) << status.toStdString();
  EXPECT_TRUE(status.contains(QStringLiteral("Подпись"))) << status.toStdString();
  EXPECT_TRUE(status.contains(QStringLiteral("Номер"))) << status.toStdString();
  EXPECT_EQ(grid->model()->rowCount(), 3);
  form->close();
}

// A column's title sorts the rows by it, a second click the other way; the
// filter keeps what its condition passes (a condition it cannot read is
// told, and every row stays); the search finds by the current column; the
// row chosen then selects its own figure, whatever the order.
TEST(LayerTable, SortsByATitleFiltersAndSearchesAndTheRowStillSelectsItsFigure) {
  TTableMap map;
  TLayerTableForm* form = OpenTable(map);
  ASSERT_TRUE(form);
  TDBXGrid* grid = form->Grid();
  const int text = ColumnOf(grid, QStringLiteral("_Text"));
  const int code = ColumnOf(grid, QStringLiteral("Код"));
  ASSERT_GE(text, 0);
  ASSERT_GE(code, 0);
  auto clickTitle = [&](int c) {
    QHeaderView* header = grid->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  };
  clickTitle(text);
  const QStringList ascending = Column(grid, text);
  QStringList sorted = ascending;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(ascending, sorted);
  clickTitle(text);
  QStringList descending = ascending;
  std::reverse(descending.begin(), descending.end());
  EXPECT_EQ(Column(grid, text), descending);

  // The last row now is the first line: choosing it selects that line.
  const auto& features = map.Layer()->AllFeatures();
  form->ChooseRow(2);
  EXPECT_TRUE(features[0]->Selected());
  EXPECT_FALSE(features[1]->Selected());

  form->FilterEdit()->setText(QStringLiteral("Код = '12'"));
  QTest::keyClick(form->FilterEdit(), Qt::Key_Return);
  EXPECT_EQ(Column(grid, code), QStringList({"12"}));
  EXPECT_EQ(form->StatusText(), QStringLiteral("Записей: 1 из 3"));
  form->ChooseRow(0);
  EXPECT_TRUE(features[1]->Selected());
  EXPECT_FALSE(form->ApplyFilter(QStringLiteral("Код = = 1")));
  EXPECT_TRUE(form->StatusText().startsWith(QStringLiteral("Фильтр не применён"))) << form->StatusText().toStdString();
  EXPECT_EQ(grid->model()->rowCount(), 3);
  form->FilterEdit()->clear();
  EXPECT_EQ(grid->model()->rowCount(), 3);

  // From the last row (the first line, descending still), by the text column.
  grid->setCurrentIndex(grid->model()->index(2, text));
  ASSERT_TRUE(features[0]->Selected());
  // Typed as a keyboard types it (QTest's typing knows ASCII only).
  for (const QChar c : QStringLiteral("опо")) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(form->SearchEdit(), &press);
  }
  EXPECT_EQ(grid->currentIndex().row(), 0);
  EXPECT_EQ(grid->CellText(grid->currentIndex().row() + 1, text), QStringLiteral("Опора 1"));
  EXPECT_TRUE(features[2]->Selected()) << "the found row's figure is not selected";
  EXPECT_FALSE(form->Search(QStringLiteral("нет такого")));
  form->close();
}

// A cell of a writable field is written into the feature (and the map is
// to be saved); a layer of the plug-in's objects keeps the fields the
// object's card owns read-only. Titles are the layer's captions, and each
// column is as wide as its widest value.
TEST(LayerTable, EditsWritableCellsInPlaceAndTitlesColumnsByTheLayersCaptions) {
  TTableMap map;
  TLayerTableForm* form = OpenTable(map);
  ASSERT_TRUE(form);
  TDBXGrid* grid = form->Grid();
  const int code = ColumnOf(grid, QStringLiteral("Код"));
  ASSERT_GE(code, 0);
  ASSERT_FALSE(map.Item->HostMap()->HasUnsavedEdits());
  grid->setCurrentIndex(grid->model()->index(1, code));
  EXPECT_TRUE(grid->WriteFieldValue(grid->Columns(code), QStringLiteral("21")));
  EXPECT_EQ(map.Layer()->AllFeatures()[1]->FieldValue(1).ToString(), QStringLiteral("21"));
  EXPECT_EQ(grid->CellText(2, code), QStringLiteral("21"));
  EXPECT_TRUE(map.Item->HostMap()->HasUnsavedEdits());
  const QFontMetrics metrics(grid->font());
  const int text = ColumnOf(grid, QStringLiteral("_Text"));
  // The value and the cell's margins (3 pixels on either side).
  EXPECT_GE(grid->columnWidth(text), metrics.horizontalAdvance(QStringLiteral("ВЛ-10 Ф-1")) + 8);
  form->close();

  // The plug-in's objects: linked figures, captions for the fields.
  const char* objects = R"({"format": "TavexGIS project", "version": 1, "caption": "P", "items": [
    {"type": "map", "caption": "M", "open": true, "layers": [
      {"name": "Линии", "kind": 5, "seqId": 1,
       "fields": [{"name": "_Link", "type": 2, "width": 40}, {"name": "_Text", "type": 2}, {"name": "Код", "type": 2}],
       "defFields": [{"name": "_Text", "type": 2, "caption": "Подпись"}, {"name": "Код", "type": 2, "caption": "Код линии"}],
       "features": [
        {"defId": 5, "geometry": "polyline", "points": [[0, 0], [100, 50]],
         "values": {"_Link": "{D3E40000-0000-4000-8000-00000000000E}", "_Text": "ВЛ-10 Ф-1", "Код": "11"}}]}]}]})";
  ComPtr<THostApplication> app = MakeComObject<THostApplication>();
  TMainWindow window{app.get()};
  ComPtr<THostProject> project = ParseProject(objects);
  ComPtr<THostProjectMap> item = project->MapItems().front();
  window.SetIdleInterval(0);
  app->AddProject(project, false);
  app->OpenMap(item);
  window.show();
  window.IdleTick();
  ComPtr<THostLayer> layer = item->HostMap()->HostLayerBySeqID(1);
  auto* view = dynamic_cast<TFrameworkMapView*>(window.MapView());
  ASSERT_TRUE(view);
  auto* linked = OpenLayerTable(app.get(), view, layer, &window);
  ASSERT_TRUE(linked);
  grid = linked->Grid();
  const int link = ColumnOf(grid, QStringLiteral("_Link"));
  const int label = ColumnOf(grid, QStringLiteral("_Text"));
  const int own = ColumnOf(grid, QStringLiteral("Код"));
  ASSERT_TRUE(link >= 0 && label >= 0 && own >= 0);
  EXPECT_EQ(grid->Columns(label).TitleCaption(), QStringLiteral("Подпись"));
  EXPECT_EQ(grid->Columns(own).TitleCaption(), QStringLiteral("Код линии"));
  grid->setCurrentIndex(grid->model()->index(0, label));
  EXPECT_FALSE(grid->WriteFieldValue(grid->Columns(label), QStringLiteral("другая")));
  EXPECT_FALSE(grid->WriteFieldValue(grid->Columns(link), QStringLiteral("{}")));
  EXPECT_EQ(layer->AllFeatures()[0]->FieldValue(1).ToString(), QStringLiteral("ВЛ-10 Ф-1"));
  grid->setCurrentIndex(grid->model()->index(0, own));
  EXPECT_TRUE(grid->WriteFieldValue(grid->Columns(own), QStringLiteral("15")));
  EXPECT_EQ(layer->AllFeatures()[0]->FieldValue(2).ToString(), QStringLiteral("15"));
  linked->close();
}

// A layer of the plug-in's objects as the plug-in leaves it: the fields it
// keeps have captions, a switch's state is a Boolean, the link a GUID.
const char* kObjectsProject = R"({"format": "TavexGIS project", "version": 1, "caption": "P", "items": [
  {"type": "map", "caption": "M", "open": true, "layers": [
    {"name": "Коммутационные аппараты", "kind": 5, "seqId": 1,
     "fields": [{"name": "_Link", "type": 14, "width": 40}, {"name": "_COLOR", "type": 1, "width": 10},
                {"name": "_State", "type": 3, "width": 1}, {"name": "_Text", "type": 2, "width": 60}],
     "defFields": [{"name": "_LINK", "type": 14, "caption": "Связь"}, {"name": "_COLOR", "type": 1, "caption": "Цвет"},
                   {"name": "_State", "type": 3, "caption": "Состояние"}, {"name": "_Text", "type": 2, "caption": "Подпись"}],
     "features": [
      {"defId": 1, "geometry": "point", "points": [[0, 0]],
       "values": {"_Link": "{D3E40000-0000-4000-8000-000000000006}", "_State": true, "_Text": "В-1"}},
      {"defId": 1, "geometry": "point", "points": [[50, 50]],
       "values": {"_Link": "{D3E40000-0000-4000-8000-000000000007}", "_State": false, "_Text": "Р-2"}}]},
    {"name": "Опоры", "kind": 5, "seqId": 2,
     "fields": [{"name": "Осмотрена", "type": 3, "width": 1}],
     "features": [{"defId": 1, "geometry": "point", "points": [[10, 10]], "values": {"Осмотрена": false}}]}]}]})";

// The titles are the layer's captions, a Boolean reads "Да"/"Нет" and a
// writable one takes them back, and a GUID's column does not take the
// window: it is capped, the whole value in the cell's tooltip.
TEST(LayerTable, TitlesAreCaptionsBooleansReadYesOrNoAndLongValuesAreCapped) {
  ComPtr<THostApplication> app = MakeComObject<THostApplication>();
  TMainWindow window{app.get()};
  ComPtr<THostProject> project = ParseProject(kObjectsProject);
  ComPtr<THostProjectMap> item = project->MapItems().front();
  window.SetIdleInterval(0);
  app->AddProject(project, false);
  app->OpenMap(item);
  window.resize(900, 600);
  window.show();
  window.IdleTick();
  auto* view = dynamic_cast<TFrameworkMapView*>(window.MapView());
  ASSERT_TRUE(view);
  ComPtr<THostLayer> switches = item->HostMap()->HostLayerBySeqID(1);
  auto* form = OpenLayerTable(app.get(), view, switches, &window);
  ASSERT_TRUE(form);
  TDBXGrid* grid = form->Grid();
  QStringList titles;
  for (int c = 0; c < grid->model()->columnCount(); ++c)
    titles << grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  for (const char* caption : {"Связь", "Цвет", "Состояние", "Подпись"})
    EXPECT_TRUE(titles.contains(QString::fromUtf8(caption))) << caption << " in " << titles.join(u',').toStdString();
  for (const char* name : {"_Link", "_LINK", "_COLOR", "_color", "_State", "_Text"})
    EXPECT_FALSE(titles.contains(QString::fromUtf8(name))) << name;
  const int state = ColumnOf(grid, QStringLiteral("_State"));
  const int link = ColumnOf(grid, QStringLiteral("_Link"));
  ASSERT_TRUE(state >= 0 && link >= 0);
  EXPECT_EQ(Column(grid, state), QStringList({"Да", "Нет"}));
  const QString guid = QStringLiteral("{D3E40000-0000-4000-8000-000000000006}");
  EXPECT_LT(grid->columnWidth(link), grid->fontMetrics().horizontalAdvance(guid));
  EXPECT_LT(grid->columnWidth(link), form->width() / 3);
  EXPECT_EQ(grid->model()->index(0, link).data(Qt::ToolTipRole).toString(), guid);
  // A value that fits needs no tooltip.
  EXPECT_TRUE(grid->model()->index(0, state).data(Qt::ToolTipRole).isNull());
  form->close();

  ComPtr<THostLayer> supports = item->HostMap()->HostLayerBySeqID(2);
  auto* own = OpenLayerTable(app.get(), view, supports, &window);
  ASSERT_TRUE(own);
  grid = own->Grid();
  const int checked = ColumnOf(grid, QStringLiteral("Осмотрена"));
  ASSERT_GE(checked, 0);
  EXPECT_EQ(grid->CellText(1, checked), QStringLiteral("Нет"));
  grid->setCurrentIndex(grid->model()->index(0, checked));
  EXPECT_TRUE(grid->WriteFieldValue(grid->Columns(checked), QStringLiteral("Да")));
  EXPECT_EQ(supports->AllFeatures()[0]->FieldValue(0).ToBoolean(), true);
  EXPECT_EQ(grid->CellText(1, checked), QStringLiteral("Да"));
  EXPECT_TRUE(grid->WriteFieldValue(grid->Columns(checked), QStringLiteral("нет")));
  EXPECT_EQ(supports->AllFeatures()[0]->FieldValue(0).ToBoolean(), false);
  // Anything else is refused, and the feature keeps its value.
  EXPECT_FALSE(grid->WriteFieldValue(grid->Columns(checked), QStringLiteral("может быть")));
  EXPECT_TRUE(own->StatusText().contains(QStringLiteral("\"Да\" или \"Нет\""))) << own->StatusText().toStdString();
  EXPECT_EQ(supports->AllFeatures()[0]->FieldValue(0).ToBoolean(), false);
  own->close();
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

// The table opens over the main window and whole inside the screen, also
// when the main window reaches its bottom or the screen is smaller than
// the table.
TEST(LayerTable, OpensWholeInsideTheScreen) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget owner;
  QWidget form(&owner, Qt::Window);
  const struct {
    QRect Owner;
    QSize Form;
  } cases[] = {{QRect(area.left(), area.top(), area.width(), area.height()), QSize(760, 360)},
               {QRect(area.right() - 300, area.bottom() - 100, 300, 100), QSize(760, 360)},
               {QRect(area.left(), area.top(), 200, 200), area.size() + QSize(200, 200)}};
  for (const auto& c : cases) {
    owner.setGeometry(c.Owner);
    form.resize(c.Form);
    PlaceInsideScreen(&form, &owner);
    EXPECT_TRUE(area.contains(form.geometry())) << form.geometry().x() << "," << form.geometry().y() << " "
                                                << form.width() << "x" << form.height();
    if (c.Form.width() < area.width() - 16) {
      EXPECT_EQ(form.size(), c.Form);
      // Over the main window as far as the screen lets it.
      EXPECT_TRUE(form.geometry().intersects(c.Owner));
    }
  }
}

}  // namespace
}  // namespace tavex::host
