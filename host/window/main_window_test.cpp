#include "host/window/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTemporaryDir>
#include <QToolBar>

#include "host/model/application.h"
#include "host/model/project_file.h"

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

TEST(MainWindow, ShowsWhatThePluginRegistersAndGrabsANonBlankPicture) {
  auto app = MakeComObject<THostApplication>();
  TMainWindow window(app.get());
  window.SetIdleInterval(0);
  auto project = ParseProject(kWindowProject);
  app->AddProject(project, false);
  auto map = project->MapItems().front();
  app->OpenMap(map);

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
  auto app = MakeComObject<THostApplication>();
  TMainWindow window(app.get());
  window.SetIdleInterval(0);
  auto project = ParseProject(kWindowProject);
  app->AddProject(project, false);
  auto map = project->MapItems().front();
  app->OpenMap(map);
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
  QAction* newMap = nullptr;
  for (QAction* menu : window.menuBar()->actions())
    if (menu->text() == "Карты")
      for (QAction* a : menu->menu()->actions())
        if (a->text() == "Новая карта") newMap = a;
  ASSERT_TRUE(newMap);
  newMap->trigger();
  EXPECT_EQ(project->MapItems().size(), 2u);
  EXPECT_EQ(app->HostActiveEditor(), project->MapItems().back()->HostEditor());
}

}  // namespace
}  // namespace tavex::host
