#include "host/window/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "host/model/application.h"
#include "host/model/project_file.h"
#include "framework/mapwindow/container.h"
#include "host/window/host_map_view.h"
#include "platform/ui/scripted_answers.h"
#include "testing/peer_tools.h"

namespace tavex::host {
namespace {

const char* kWindowProject = R"({"format": "TavexGIS project", "version": 1, "caption": "P", "items": [
  {"type": "map", "caption": "M", "open": true, "layers": [
    {"name": "L", "kind": 5, "seqId": 1, "fields": [{"name": "_Text", "type": 2}], "features": [
      {"defId": 5, "geometry": "polyline", "points": [[0, 0], [100, 50]], "values": {"_Text": "ВЛ-10"}},
      {"defId": 1, "geometry": "point", "points": [[50, 25]]}]}]}]})";

QStringList MenuTitles(QMenuBar* bar) {
  QStringList titles;
  for (QAction* a : bar->actions()) titles << a->text();
  return titles;
}

// An item of a menu of the window's menu bar; null when there is none.
QAction* MenuItem(TMainWindow& window, const QString& menu, const QString& item) {
  for (QAction* top : window.menuBar()->actions())
    if (top->text() == menu && top->menu())
      for (QAction* a : top->menu()->actions())
        if (a->text() == item) return a;
  return nullptr;
}

// The small project's map open in a main window that ticks only when told.
struct TOpenMap {
  ComPtr<THostApplication> App = MakeComObject<THostApplication>();
  TMainWindow Window{App.get()};
  ComPtr<THostProject> Project = ParseProject(kWindowProject);
  ComPtr<THostProjectMap> Map = Project->MapItems().front();
  TOpenMap() {
    Window.SetIdleInterval(0);
    App->AddProject(Project, false);
    App->OpenMap(Map);
  }
};

TEST(MainWindow, ShowsWhatThePluginRegistersAndGrabsANonBlankPicture) {
  TOpenMap open;
  auto& app = open.App;
  auto& window = open.Window;
  auto& map = open.Map;

  // What a plug-in does on OpenItem: an action, a menu bound to it, a toolbar, a mode.
  auto editor = app->ActiveMapEditor();
  ComPtr<IAction> action = editor->Actions()->Add("TavexSoft_OrvistaPower_UseMap");
  action->SetCaption("Настройка Orvista/Power...");
  ComPtr<IMenuItem> menu = editor->Menus()->FindOrAdd("MenuOrvistaPower", -1);
  menu->SetCaption("Orvista/Power");
  menu->Add("SetupPowerMap", -1)->SetActionName("TavexSoft_OrvistaPower_UseMap");
  ComPtr<IUserToolbar> bar = map->Toolbars()->Add();
  bar->SetCaption("Orvista/Power");
  bar->InsertButton(0, tbkMapCommand, "TavexSoft_OrvistaPower_UseMap", "", "", 2752);
  editor->Map()->AddMode("OVPower_Data")->SetCaption("Ввод данных");
  window.IdleTick();

  EXPECT_TRUE(MenuTitles(window.menuBar()).contains("Orvista/Power"));
  QStringList toolbars;
  for (QToolBar* t : window.findChildren<QToolBar*>())
    if (!t->actions().isEmpty()) toolbars << t->windowTitle();
  EXPECT_TRUE(toolbars.contains("Orvista/Power"));
  bool modeShown = false;
  for (QToolBar* t : window.findChildren<QToolBar*>())
    for (QAction* a : t->actions()) modeShown = modeShown || a->text() == "Ввод данных";
  EXPECT_TRUE(modeShown);

  window.show();
  QApplication::processEvents();
  QTemporaryDir dir;
  const QString file = dir.filePath("shot.png");
  ASSERT_TRUE(window.grab().save(file, "PNG"));
  QImage image(file);
  ASSERT_FALSE(image.isNull());
  EXPECT_GE(image.width(), 200);
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  EXPECT_GT(colours.size(), 10);  // figures, text and menus, not a blank picture

  // Closing the map window takes the plug-in's menus and toolbars with it.
  app->CloseMap(map);
  window.IdleTick();
  EXPECT_FALSE(MenuTitles(window.menuBar()).contains("Orvista/Power"));
}

TEST(MainWindow, ToolbarRowsFollowTheirPlacesAndTheStatusLineTheMapWindow) {
  TOpenMap open;
  auto& app = open.App;
  auto& window = open.Window;
  auto& project = open.Project;
  auto& map = open.Map;
  auto add = [&](const char* caption, int x, int y) {
    ComPtr<IUserToolbar> bar = map->Toolbars()->Add();
    bar->SetCaption(caption);
    bar->SetPosition(x, y);
    bar->InsertButton(0, tbkSeparator, "", "", "", -1);
  };
  add("Orvista/Power", 0, 25);
  add("Power Режимы", 150, 20);
  add("Power Проекты", 0, 0);
  add("Power Слои", 50, 0);
  app->ActiveMapEditor()->SetStatusText("База: \\\\srv\\tavex, подключена");
  window.IdleTick();

  auto bar = [&](const char* name) { return window.findChild<QToolBar*>(QString::fromUtf8(name)); };
  for (const char* name : {"Power Проекты", "Power Слои", "Power Режимы", "Orvista/Power", kWorkModesToolbar})
    ASSERT_TRUE(bar(name)) << name;
  // One row per y position, in order: 0, 20, 25, then the host's own at 50.
  EXPECT_TRUE(window.toolBarBreak(bar("Power Проекты")));
  EXPECT_FALSE(window.toolBarBreak(bar("Power Слои")));
  EXPECT_TRUE(window.toolBarBreak(bar("Power Режимы")));
  EXPECT_TRUE(window.toolBarBreak(bar("Orvista/Power")));
  EXPECT_TRUE(window.toolBarBreak(bar(kWorkModesToolbar)));
  bool shown = false;
  for (QLabel* label : window.findChildren<QLabel*>()) shown = shown || label->text() == "База: \\\\srv\\tavex, подключена";
  EXPECT_TRUE(shown);

  // A new map of the active project comes from the map menu.
  QAction* newMap = MenuItem(window, "Карты", "Новая карта");
  ASSERT_TRUE(newMap);
  newMap->trigger();
  EXPECT_EQ(project->MapItems().size(), 2u);
  EXPECT_EQ(app->HostActiveEditor(), project->MapItems().back()->HostEditor());
}

// The idle tick builds the menus and toolbars again only when what they
// show changed: a figure selected or moved leaves them as they are (a
// button the user holds stays), a mode the plug-in chose or an action it
// disabled shows at once.
TEST(MainWindow, TheIdleTickRebuildsTheToolbarsOnlyWhenTheirCommandsChanged) {
  TOpenMap open;
  auto& window = open.Window;
  auto editor = open.App->ActiveMapEditor();
  ComPtr<IAction> action = editor->Actions()->Add("Cmd");
  action->SetCaption("Команда");
  ComPtr<IUserToolbar> toolbar = open.Map->Toolbars()->Add();
  toolbar->SetCaption("Power");
  toolbar->InsertButton(0, tbkMapCommand, "Cmd", "", "", -1);
  ComPtr<ICustomMapMode> mode = editor->Map()->AddMode("Tool");
  mode->SetCaption("Инструмент");
  window.IdleTick();
  QToolBar* modes = window.findChild<QToolBar*>("HostModes");
  QToolBar* power = window.findChild<QToolBar*>("Power");
  ASSERT_TRUE(modes && power);

  auto layer = open.Map->HostMap()->FigureLayers().front();
  auto line = layer->AllFeatures().front();
  line->SetSelected(true);
  open.Map->HostMap()->MoveFeature(line, {QPointF(0, 10), QPointF(100, 60)});
  HostModelChanged();
  window.IdleTick();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window.findChild<QToolBar*>("HostModes"), modes) << "the mode bar was built again";
  EXPECT_EQ(window.findChild<QToolBar*>("Power"), power) << "the plug-in's toolbar was built again";
  EXPECT_TRUE(MenuItem(window, "Правка", "Отменить")->isEnabled()) << "the undo step is not shown";

  open.Map->HostMap()->Container()->SetCurrentMode(mode.get());
  action->SetEnabled(false);
  window.IdleTick();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QAction* tool = nullptr;
  for (QAction* a : window.findChild<QToolBar*>("HostModes")->actions())
    if (a->text() == "Инструмент") tool = a;
  ASSERT_TRUE(tool);
  EXPECT_TRUE(tool->isChecked());
  ASSERT_FALSE(window.findChild<QToolBar*>("Power")->actions().isEmpty());
  EXPECT_FALSE(window.findChild<QToolBar*>("Power")->actions().front()->isEnabled());
}

// A plug-in's mode with sub-modes has them as a drop-down of its mode bar
// entry, as the framework's modes do: choosing one makes the mode and that
// sub-mode current in the window and in the map's container (so the
// plug-in's clicks name it); the mode's own entry keeps the sub-mode, and a
// sub-mode added later is offered too.
TEST(MainWindow, APluginModesSubModesAreChosenFromItsModeBarEntry) {
  TOpenMap open;
  auto& window = open.Window;
  auto editor = open.App->ActiveMapEditor();
  ComPtr<ICustomMapMode> plain = editor->Map()->AddMode("OVPower_Plain");
  plain->SetCaption("Простой");
  ComPtr<ICustomMapMode> mode = editor->Map()->AddMode("OVPower_Data");
  mode->SetCaption("Ввод данных");
  mode->AddSubMode("Опора", 3, "OVPower_Support");
  mode->AddSubMode("Пролёт", 4, "OVPower_Span");
  window.show();
  // A tick, and the bars it replaced gone.
  auto tick = [&] {
    window.IdleTick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  tick();
  auto entry = [&](const QString& caption) -> QAction* {
    for (QAction* a : window.findChild<QToolBar*>("HostModes")->actions())
      if (a->text() == caption) return a;
    return nullptr;
  };
  auto subModes = [&](QAction* a) {
    QStringList captions;
    if (a && a->menu())
      for (QAction* sub : a->menu()->actions()) captions << sub->text();
    return captions;
  };
  QAction* data = entry("Ввод данных");
  ASSERT_TRUE(data);
  EXPECT_EQ(subModes(data), QStringList({"Опора", "Пролёт"}));
  EXPECT_FALSE(entry("Простой")->menu()) << "a mode without sub-modes has no drop-down";
  auto* button = qobject_cast<QToolButton*>(window.findChild<QToolBar*>("HostModes")->widgetForAction(data));
  ASSERT_TRUE(button);
  EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);

  auto container = open.Map->HostMap()->Container();
  auto* view = dynamic_cast<TCustomContainer*>(window.MapView()->Widget());
  ASSERT_TRUE(view);
  data->menu()->actions()[1]->trigger();
  tick();
  EXPECT_EQ(static_cast<ICustomMapMode*>(container->CurrentHostMode().get()), mode.get());
  ASSERT_TRUE(container->CurrentHostMode()->CurrentSubMode());
  EXPECT_EQ(container->CurrentHostMode()->CurrentSubMode()->Name(), "OVPower_Span");
  ASSERT_TRUE(view->ActiveMode());
  EXPECT_EQ(view->ActiveMode()->SubModeIndex(), 1);
  data = entry("Ввод данных");
  ASSERT_TRUE(data);
  EXPECT_TRUE(data->isChecked());
  emit data->menu()->aboutToShow();
  EXPECT_FALSE(data->menu()->actions()[0]->isChecked());
  EXPECT_TRUE(data->menu()->actions()[1]->isChecked());

  // Another mode, then this one from its own entry: the sub-mode stays.
  entry("Простой")->trigger();
  tick();
  EXPECT_EQ(static_cast<ICustomMapMode*>(container->CurrentHostMode().get()), plain.get());
  entry("Ввод данных")->trigger();
  tick();
  EXPECT_EQ(static_cast<ICustomMapMode*>(container->CurrentHostMode().get()), mode.get());
  EXPECT_EQ(container->CurrentHostMode()->CurrentSubMode()->Name(), "OVPower_Span");

  // The first sub-mode, and one the plug-in adds later.
  entry("Ввод данных")->menu()->actions()[0]->trigger();
  tick();
  EXPECT_EQ(container->CurrentHostMode()->CurrentSubMode()->Name(), "OVPower_Support");
  mode->AddSubMode("Подстанция", 5, "OVPower_Substation");
  tick();
  EXPECT_EQ(subModes(entry("Ввод данных")), QStringList({"Опора", "Пролёт", "Подстанция"}));
  entry("Ввод данных")->menu()->actions()[2]->trigger();
  tick();
  EXPECT_EQ(container->CurrentHostMode()->CurrentSubMode()->Name(), "OVPower_Substation");
  EXPECT_EQ(view->ActiveMode()->SubModeIndex(), 2);
}

// The plug-in's settings applied make its modes again under the same names
// (the old ones deleted): the mode bar's button, the mode's key and its
// drop-down's entries then choose the map's new modes, never one it no
// longer holds.
TEST(MainWindow, ModesThePluginMadeAgainAreChosenFromTheBarTheKeyAndTheDropDown) {
  TOpenMap open;
  auto& window = open.Window;
  auto editor = open.App->ActiveMapEditor();
  auto map = open.Map->HostMap();
  auto container = map->Container();
  // As the plug-in makes its tools: a caption, a key and sub-modes.
  auto make = [&] {
    ComPtr<ICustomMapMode> info = editor->Map()->AddMode("OVPower_QuickInfo");
    info->SetCaption("Краткая информация");
    info->SetKeyCode('I');
    ComPtr<ICustomMapMode> data = editor->Map()->AddMode("OVPower_Data");
    data->SetCaption("Ввод данных");
    data->SetKeyCode('W');
    data->AddSubMode("Опора", 3, "OVPower_Support");
    data->AddSubMode("Пролёт", 4, "OVPower_Span");
    editor->UpdateModes();
  };
  make();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto tick = [&] {
    window.IdleTick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  tick();
  auto button = [&](const QString& caption) -> QWidget* {
    QToolBar* bar = window.findChild<QToolBar*>("HostModes");
    for (QAction* a : bar ? bar->actions() : QList<QAction*>())
      if (a->text() == caption) return bar->widgetForAction(a);
    return nullptr;
  };
  // The mode of the map that holds this name now.
  auto named = [&](const char* name) -> THostMapMode* {
    for (const auto& m : map->AllModes())
      if (m->Name() == QLatin1String(name)) return m.get();
    return nullptr;
  };
  // The map window's modes as a user chooses them; a refusal is what the
  // user would be shown.
  auto click = [&](const QString& caption) -> QString {
    QWidget* b = button(caption);
    if (!b) return QStringLiteral("no button ") + caption;
    try {
      QTest::mouseClick(b, Qt::LeftButton);
    } catch (const Exception& e) {
      return e.Message();
    }
    tick();
    return QString();
  };
  EXPECT_EQ(click("Ввод данных"), QString());
  EXPECT_EQ(container->CurrentHostMode().get(), named("OVPower_Data"));

  // The settings' OK: the plug-in leaves its mode, deletes its modes and
  // makes them again.
  container->SetCurrentMode(nullptr);
  for (int32_t i = editor->Map()->ModeCount() - 1; i >= 0; --i) editor->Map()->Modes(i)->Delete();
  make();
  tick();
  for (const char* caption : {"Краткая информация", "Ввод данных"}) {
    SCOPED_TRACE(caption);
    EXPECT_EQ(click(QString::fromUtf8(caption)), QString());
    ASSERT_TRUE(container->CurrentHostMode());
    EXPECT_EQ(container->CurrentHostMode()->Caption(), QString::fromUtf8(caption));
    EXPECT_EQ(container->CurrentHostMode().get(), named(container->CurrentHostMode()->Name().toLatin1().constData()));
  }
  // The key.
  QTest::keyClick(window.MapView()->Widget(), Qt::Key_I);
  tick();
  EXPECT_EQ(container->CurrentHostMode().get(), named("OVPower_QuickInfo"));
  // The drop-down's entry of a sub-mode.
  QToolBar* bar = window.findChild<QToolBar*>("HostModes");
  QAction* data = nullptr;
  for (QAction* a : bar->actions())
    if (a->text() == "Ввод данных") data = a;
  ASSERT_TRUE(data && data->menu());
  try {
    data->menu()->actions()[1]->trigger();
  } catch (const Exception& e) {
    ADD_FAILURE() << e.Message().toStdString();
  }
  tick();
  EXPECT_EQ(container->CurrentHostMode().get(), named("OVPower_Data"));
  ASSERT_TRUE(container->CurrentHostMode() && container->CurrentHostMode()->CurrentSubMode());
  EXPECT_EQ(container->CurrentHostMode()->CurrentSubMode()->Name(), "OVPower_Span");
}

// The demo map's layers are listed under "Слои", groups as submenus, the
// active one checked. Choosing the switches' layer makes it active, and
// "Сохранить активный слой как shape-файл..." writes it: ogrinfo reads its
// points.
TEST(MainWindow, TheLayersMenuChoosesTheActiveLayerThatIsSavedAsAShapeFile) {
  TAVEX_REQUIRE_PEER("ogrinfo", "gdal-bin");
  auto app = MakeComObject<THostApplication>();
  TMainWindow window(app.get());
  window.SetIdleInterval(0);
  auto project = LoadProjectFile(QStringLiteral(TAVEX_DEMO_PROJECT));
  auto item = project->MapItems().front();
  app->AddProject(project, false);
  app->OpenMap(item);
  window.Rebuild();
  QMenu* layers = nullptr;
  for (QAction* top : window.menuBar()->actions())
    if (top->text() == QStringLiteral("Слои")) layers = top->menu();
  ASSERT_TRUE(layers);
  // Every layer once, where the project puts it; the project's active one checked.
  QStringList listed, checked;
  QAction* switches = nullptr;
  std::function<void(QMenu*, const QString&)> walk = [&](QMenu* menu, const QString& path) {
    for (QAction* a : menu->actions()) {
      if (a->menu()) {
        walk(a->menu(), path + a->text() + QStringLiteral("/"));
        continue;
      }
      listed << path + a->text();
      if (a->isChecked()) checked << a->text();
      if (a->text() == QStringLiteral("Коммутационные аппараты")) switches = a;
    }
  };
  walk(layers, QString());
  EXPECT_EQ(listed, (QStringList{QStringLiteral("Подстанции"), QStringLiteral("Сеть 10 кВ/Линии"),
                                 QStringLiteral("Сеть 10 кВ/Коммутационные аппараты"),
                                 QStringLiteral("Сеть 10 кВ/Шины и ячейки"), QStringLiteral("Границы сетей")}));
  EXPECT_EQ(checked, QStringList{QStringLiteral("Линии")});
  ASSERT_TRUE(switches);
  switches->trigger();
  auto container = item->HostMap()->Container();
  ComPtr<ILayer> active = container->ActiveLayer();
  ASSERT_TRUE(active);
  EXPECT_EQ(active->SeqID(), 2);

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("switches.shp"));
  // The file dialog, once it is up, gets the name typed and accepted.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    answer.stop();
    dialog->selectFile(file);
    QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
  });
  answer.start(10);
  QAction* save = MenuItem(window, "Карты", "Сохранить активный слой как shape-файл...");
  ASSERT_TRUE(save);
  save->trigger();
  answer.stop();
  const auto r = testing::RunPeer(QStringLiteral("ogrinfo"), {QStringLiteral("-al"), file});
  ASSERT_TRUE(r.Ok()) << r.Failure();
  const QString out = QString::fromUtf8(r.Out);
  EXPECT_TRUE(out.contains(QStringLiteral("Geometry: Point"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("Feature Count: 3"))) << out.toStdString();
  for (const char* expected : {"_Text (String) = В-1", "_Text (String) = Р-2", "POINT (110 20)"})
    EXPECT_TRUE(out.contains(QString::fromUtf8(expected))) << expected << "\n" << out.toStdString();
}

// A drag with the mouse's left button from one model point by a pixel offset.
void Drag(TMainWindow& window, QPointF from, QPoint by) {
  QWidget* view = window.MapView()->Widget();
  const QPoint start = window.MapView()->ModelToWidget(from).toPoint();
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, start);
  for (int step = 1; step <= 4; ++step) QTest::mouseMove(view, start + by * step / 4);
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, start + by);
}

// The map as the window shows it once its drawing in the background ended.
QImage ShownMap(TMainWindow& window) {
  QWidget* view = window.MapView()->Widget();
  if (auto* drawn = dynamic_cast<TCustomContainer*>(view))
    EXPECT_TRUE(QTest::qWaitFor([&] { return drawn->ContentUpdated(); }, 60000)) << "the drawing did not end";
  view->repaint();
  return view->grab().toImage();
}

// The host's edit tool, chosen on the modes toolbar: a drag from a vertex
// moves that vertex, a drag from elsewhere on a figure moves the figure (of
// figures under the cursor, the one drawn on top), a drag from an empty
// place moves nothing. Ctrl+Z, the "Правка" menu's "Отменить", undoes the
// drags last first and is disabled when nothing is left to undo.
TEST(MainWindow, TheEditToolDragsFiguresAndCtrlZUndoesTheDrags) {
  TOpenMap open;
  auto& window = open.Window;
  auto& item = open.Map;
  window.IdleTick();
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.IdleTick();

  QAction* tool = nullptr;
  for (QAction* a : window.findChild<QToolBar*>("HostModes")->actions())
    if (a->text() == "Редактирование фигур") tool = a;
  ASSERT_TRUE(tool);
  QTest::mouseClick(window.findChild<QToolBar*>("HostModes")->widgetForAction(tool), Qt::LeftButton);
  auto container = item->HostMap()->Container();
  ASSERT_TRUE(container->EditTool());
  window.IdleTick();
  QAction* undo = MenuItem(window, "Правка", "Отменить");
  ASSERT_TRUE(undo);
  EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
  EXPECT_FALSE(undo->isEnabled());

  auto layer = item->HostMap()->AllLayers().front();
  layer->Save();
  auto line = layer->AllFeatures()[0], point = layer->AllFeatures()[1];
  const QVector<QPointF> line0 = line->Points(), point0 = point->Points();
  const double unit = container->ScreenToMapDistance(1);
  // The point lies on the line and is drawn after it: the point moves.
  Drag(window, QPointF(50, 25), QPoint(-15, 0));
  EXPECT_NEAR(point->Points()[0].x(), 50 - 15 * unit, unit);
  EXPECT_EQ(point->Points()[0].y(), point0[0].y());
  EXPECT_EQ(line->Points(), line0);
  EXPECT_TRUE(point->Selected());
  EXPECT_TRUE(undo->isEnabled());
  // The line's end vertex, 20 pixels right and 10 down.
  Drag(window, QPointF(100, 50), QPoint(20, 10));
  ASSERT_EQ(line->Points().size(), 2);
  EXPECT_EQ(line->Points()[0], line0[0]);
  EXPECT_NEAR(line->Points()[1].x(), 100 + 20 * unit, unit);
  EXPECT_NEAR(line->Points()[1].y(), 50 - 10 * unit, unit);
  EXPECT_TRUE(line->Selected());
  EXPECT_FALSE(point->Selected());
  // Nothing under the press: nothing moves, no step to undo.
  const QVector<QPointF> lineMoved = line->Points(), pointMoved = point->Points();
  Drag(window, QPointF(90, 0), QPoint(10, 10));
  EXPECT_EQ(line->Points(), lineMoved);
  EXPECT_EQ(point->Points(), pointMoved);
  // The whole line, grabbed between its vertices, 30 pixels down.
  window.MapView()->Widget()->repaint();
  const double shown = container->ScreenToMapDistance(1);
  Drag(window, lineMoved[0] * 0.7 + lineMoved[1] * 0.3, QPoint(0, 30));
  ASSERT_EQ(line->Points().size(), 2);
  EXPECT_NEAR(line->Points()[0].y(), lineMoved[0].y() - 30 * shown, shown);
  EXPECT_NEAR(line->Points()[1].y(), lineMoved[1].y() - 30 * shown, shown);
  EXPECT_EQ(line->Points()[1].x(), lineMoved[1].x());
  const QImage moved = ShownMap(window);

  // Ctrl+Z on the map: the last drag first.
  QTest::keyClick(window.MapView()->Widget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(line->Points(), lineMoved);
  QTest::keyClick(window.MapView()->Widget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(line->Points(), line0);
  EXPECT_EQ(point->Points(), pointMoved);
  QTest::keyClick(window.MapView()->Widget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(point->Points(), point0);
  EXPECT_FALSE(layer->Modified());
  EXPECT_FALSE(undo->isEnabled());
  QTest::keyClick(window.MapView()->Widget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(line->Points(), line0);
  EXPECT_NE(ShownMap(window), moved) << "the view does not show the undone drags";

  // Another tool turns the edit tool off: a drag is the mode's click then.
  window.IdleTick();
  for (QAction* a : window.findChild<QToolBar*>("HostModes")->actions())
    if (a->text() == "Без режима") a->trigger();
  EXPECT_FALSE(container->EditTool());
  Drag(window, QPointF(100, 50), QPoint(20, 10));
  EXPECT_EQ(line->Points(), line0);
}

// The small project as a file in a folder of its own, opened from there in
// a main window as tavexgis opens it.
struct TProjectOnDisk {
  QTemporaryDir Dir;
  QString File = Dir.filePath("projects/p.json");
  ComPtr<THostApplication> App = MakeComObject<THostApplication>();
  std::unique_ptr<TMainWindow> Window;
  ComPtr<THostProject> Project;
  TProjectOnDisk() {
    QDir().mkpath(QFileInfo(File).path());
    QFile f(File);
    if (!f.open(QIODevice::WriteOnly) || f.write(kWindowProject) < 0) ADD_FAILURE() << "cannot write " << File.toStdString();
    f.close();
    Window = std::make_unique<TMainWindow>(App.get());
    Window->SetIdleInterval(0);
    Project = LoadProjectFile(File);
    App->AddProject(Project, false);
    App->OpenMap(Project->MapItems().front());
    Window->IdleTick();
    Window->show();
  }
  ComPtr<THostMap> Map() const { return Project->MapItems().front()->HostMap(); }
  ComPtr<THostFeature> Point() const { return Map()->AllLayers().front()->AllFeatures()[1]; }
  // The user's drag of the point, as the edit tool makes it.
  void MovePoint(double x, double y) { Map()->MoveFeature(Point(), {QPointF(x, y)}); }
  QByteArray OnDisk() const {
    QFile f(File);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The point as the file holds it now.
  QPointF PointOnDisk() const {
    auto project = LoadProjectFile(File);
    return project->MapItems().front()->HostMap()->AllLayers().front()->AllFeatures()[1]->Points()[0];
  }
};

// Closing with a dragged figure asks once, with Yes, No and Cancel: Yes
// writes the project file it was opened from and closes, No closes and
// leaves the file alone, Cancel (or Escape) keeps the window and the edit.
TEST(MainWindowClose, MapEditsAreSavedDroppedOrKeptAsTheUserAnswers) {
  const struct {
    int Answer;
    bool Closes, Saved;
  } cases[] = {{ui::mrYes, true, true}, {ui::mrNo, true, false}, {ui::mrCancel, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Answer);
    TProjectOnDisk open;
    const QByteArray before = open.OnDisk();
    open.MovePoint(70, 80);
    ui::ScriptedAnswers answers;
    answers.Answer(c.Answer);
    EXPECT_EQ(open.Window->close(), c.Closes);
    ASSERT_EQ(answers.Questions().size(), 1);
    EXPECT_EQ(answers.Questions()[0].Buttons, ui::mbYesNoCancel);
    EXPECT_TRUE(answers.Questions()[0].Text.contains("\"P\"")) << answers.LastText().toStdString();
    EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join('\n').toStdString();
    EXPECT_EQ(open.Window->isVisible(), !c.Closes);
    if (c.Saved) {
      EXPECT_EQ(open.PointOnDisk(), QPointF(70, 80));
      EXPECT_FALSE(open.Project->HasUnsavedEdits());
      // Nothing beside it: the file was written aside and renamed over it.
      EXPECT_EQ(QDir(QFileInfo(open.File).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"p.json"});
    } else {
      EXPECT_EQ(open.OnDisk(), before);
      EXPECT_EQ(open.Point()->Points()[0], QPointF(70, 80)) << "the edit is still on the map";
    }
  }
}

// Nothing to lose, nothing asked: no edit, an edit undone, an edit saved
// with "Сохранить проект" (which writes the file it was opened from).
TEST(MainWindowClose, WithoutUnsavedEditsTheWindowClosesWithoutAsking) {
  enum { kNone, kUndone, kSaved };
  for (int how : {kNone, kUndone, kSaved}) {
    SCOPED_TRACE(how);
    TProjectOnDisk open;
    ui::ScriptedAnswers answers;
    if (how != kNone) open.MovePoint(5, 6);
    if (how == kUndone) open.Map()->Undo();
    if (how == kSaved) {
      QAction* save = MenuItem(*open.Window, "Файл", "Сохранить проект");
      ASSERT_TRUE(save);
      EXPECT_EQ(save->shortcut(), QKeySequence(QKeySequence::Save));
      save->trigger();
      EXPECT_EQ(open.PointOnDisk(), QPointF(5, 6));
    }
    EXPECT_TRUE(open.Window->close());
    EXPECT_TRUE(answers.Questions().isEmpty()) << answers.LastText().toStdString();
  }
}

// An undo after a save takes the map away from the file again: asked.
TEST(MainWindowClose, AnUndoAfterASaveIsAnEditToSave) {
  TProjectOnDisk open;
  open.MovePoint(5, 6);
  ASSERT_TRUE(open.Window->SaveProject(open.Project.get()));
  open.Map()->Undo();
  EXPECT_TRUE(open.Project->HasUnsavedEdits());
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrYes);
  EXPECT_TRUE(open.Window->close());
  EXPECT_EQ(answers.Questions().size(), 1);
  EXPECT_EQ(open.PointOnDisk(), QPointF(50, 25));
}

// A save that fails says why and keeps the window open with the edits; the
// user can then save them elsewhere and close. A project made in memory has
// no file yet: its name is asked, and cancelling that keeps the window.
TEST(MainWindowClose, ASaveThatFailsOrIsCancelledKeepsTheWindowAndTheEdits) {
  TProjectOnDisk open;
  open.MovePoint(1, 2);
  ASSERT_TRUE(QDir(QFileInfo(open.File).path()).removeRecursively());
  {
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrYes).Answer(ui::mrOk);
    EXPECT_FALSE(open.Window->close());
    ASSERT_EQ(answers.Questions().size(), 2);
    EXPECT_EQ(answers.Questions()[1].Type, ui::mtWarning);
    EXPECT_TRUE(answers.Questions()[1].Text.contains(open.File)) << answers.LastText().toStdString();
    EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join('\n').toStdString();
  }
  EXPECT_TRUE(open.Window->isVisible());
  EXPECT_TRUE(open.Project->HasUnsavedEdits());

  const QString elsewhere = open.Dir.filePath("elsewhere.json");
  {
    ui::ScriptedAnswers answers;
    answers.AnswerFile(elsewhere);
    QAction* saveAs = MenuItem(*open.Window, "Файл", "Сохранить проект как...");
    ASSERT_TRUE(saveAs);
    saveAs->trigger();
    EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join('\n').toStdString();
  }
  EXPECT_EQ(open.Project->FileName(), elsewhere);
  EXPECT_EQ(LoadProjectFile(elsewhere)->MapItems().front()->HostMap()->AllLayers().front()->AllFeatures()[1]->Points()[0],
            QPointF(1, 2));
  {
    ui::ScriptedAnswers answers;
    EXPECT_TRUE(open.Window->close());
    EXPECT_TRUE(answers.Questions().isEmpty());
  }

  TOpenMap memory;
  memory.Window.show();
  ASSERT_TRUE(memory.Project->FileName().isEmpty());
  memory.Map->HostMap()->MoveFeature(memory.Map->HostMap()->AllLayers().front()->AllFeatures()[0],
                                     {QPointF(1, 1), QPointF(2, 2)});
  {
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrYes).AnswerFile(QString());
    EXPECT_FALSE(memory.Window.close());
    ASSERT_EQ(answers.Questions().size(), 2);
    EXPECT_EQ(answers.Questions()[1].Kind, ui::TQuestionKind::SaveFile);
  }
  const QString named = open.Dir.filePath("named.json");
  {
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrYes).AnswerFile(named);
    EXPECT_TRUE(memory.Window.close());
    EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join('\n').toStdString();
  }
  EXPECT_EQ(LoadProjectFile(named)->MapItems().front()->HostMap()->AllLayers().front()->AllFeatures()[0]->Points(),
            (QVector<QPointF>{QPointF(1, 1), QPointF(2, 2)}));
}

// Switching and telemetry draw a switch's state from the database, which
// keeps it: the plug-in sees the layer modified, the user is asked nothing.
TEST(MainWindowClose, ASwitchStateDrawnFromTheDatabaseIsNoEditToSave) {
  ComPtr<THostApplication> app = MakeComObject<THostApplication>();
  TMainWindow window(app.get());
  window.SetIdleInterval(0);
  ComPtr<THostProject> project = ParseProject(R"({"format": "TavexGIS project", "version": 1, "caption": "S",
    "items": [{"type": "map", "caption": "M", "open": true, "layers": [
      {"name": "Switches", "kind": 5, "seqId": 1, "fields": [{"name": "_State", "type": 2}], "features": [
        {"defId": 1, "geometry": "point", "points": [[50, 50]], "values": {"_State": false}}]}]}]})");
  app->AddProject(project, false);
  app->OpenMap(project->MapItems().front());
  window.show();
  auto map = project->MapItems().front()->HostMap();
  auto container = map->Container();
  container->SetView(QRectF(0, 0, 100, 100), 100, 100);
  const QPoint at = container->ModelToPixel(QPointF(50, 50)).toPoint();
  ASSERT_TRUE(container->SwitchFeatureAt(map->AllLayers().front().get(), at.x(), at.y(), 2, 0));
  EXPECT_TRUE(map->AllLayers().front()->Modified());
  EXPECT_FALSE(project->HasUnsavedEdits());
  ui::ScriptedAnswers answers;
  EXPECT_TRUE(window.close());
  EXPECT_TRUE(answers.Questions().isEmpty()) << answers.LastText().toStdString();
}

}  // namespace
}  // namespace tavex::host
