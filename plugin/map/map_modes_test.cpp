// The plug-in's modes, actions, toolbars and menu on a map window of the
// stand-in host, built through the information system as the host's events
// run it.
#include "plugin/map/map_modes.h"

#include <gtest/gtest.h>

#include "core/log/log.h"
#include "host/model/application.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/gis_adapter.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"
#include "plugin/core/test_support_services.h"
#include "plugin/map/map_tools.h"
#include "testing/plugin_fixture.h"

namespace tavex {
namespace {

// The captions of all seven tools, in the order of the rows of PowerMapModes(), with a ";" after
// each, the last included. "Коммутация" among them makes the map a switching map, so the tests
// that use this list expect the SwitchingOnly rows too.
const QString kAllModes = QStringLiteral(
    "Краткая информация;Ввод данных;Коммутация;Связывание;Отвязывание;Выделение графа;Выделение неописанных;");

// Runs the setup on a project and a map built in memory. A test writes the map's properties with
// Use(), starts the setup with Open() or RunSetup(), and reads the outcome from the host's own
// objects through the helpers below.
class MapModesTest : public testing::TPluginTest {
 protected:
  // No database of the schema: the tests need none, or make their own.
  static void SetUpTestSuite() {}
  // The order matters: the services are lent and the log directed to a file before the information
  // system opens, and the project has its database properties and its map before the application
  // gets it. The server "srv" and the base "tavex" set here come back in the status text that the
  // first test expects.
  void SetUp() override {
    UseServices(InstallMapServices, UninstallMapServices);
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    SetLogPrecision(lpMain);
    OpenInfoSystem();
    FProject = MakeComObject<host::THostProject>(QStringLiteral("Проект"));
    auto p = FProject->HostProperties();
    p->SetValue(QStringLiteral("OVPower_ReadDBSettingsFromRegistry"), TVariant(QStringLiteral("No")));
    p->SetValue(QStringLiteral("OVPower_Provider"), TVariant(QStringLiteral("PostgreSQL.1")));
    p->SetValue(QStringLiteral("OVPower_ServerName"), TVariant(QStringLiteral("srv")));
    p->SetValue(QStringLiteral("OVPower_DBName"), TVariant(QStringLiteral("tavex")));
    FMap = FProject->NewMap(QStringLiteral("Схема"));
    // The project's server as the user's own: opening its maps asks nothing.
    FOwn = std::make_unique<testing::TProjectSettingsAsOwn>(*FProject);
    FApp->AddProject(FProject, false);
  }
  // FOwn is built over *FProject but declared before it, so the members' own destruction would let
  // the project go first; the reset ends FOwn while the project still exists. The global
  // CurrentMapEditor is cleared as well, so that no editor of this test reaches the next one.
  void TearDown() override {
    CurrentMapEditor.reset();
    FOwn.reset();
    TPluginTest::TearDown();
  }
  // Only writes the two map properties. Nothing is built or removed until the next Open() or
  // RunSetup(), which lets a test change the settings of an open map and then run the setup on it.
  void Use(const QString& modes, bool use = true) {
    FMap->HostProperties()->SetValue(QStringLiteral("UseOrvistaPower"), TVariant(use));
    FMap->HostProperties()->SetValue(QStringLiteral("OVPower_MapModes"), TVariant(modes));
  }
  // Opens the map's window, and the setup follows from the host's events; RunSetup() calls the
  // setup directly, whether the window is open or not.
  void Open() { FApp->OpenMap(FMap); }
  void RunSetup() { SetupMapModes(FInfo.get(), MapArg()); }
  TVariant MapArg() const { return TVariant(ComPtr<IDispatch>(static_cast<host::IProjectMap*>(FMap.get()))); }
  QStringList Log() const { return testing::LogLines(FSettings.Path(QStringLiteral("test.log"))); }

  // The first toolbar with exactly this caption, or null. With two toolbars of one caption the
  // later one stays unseen, so a test that makes several has to delete them in between.
  ComPtr<host::THostToolbar> Toolbar(const QString& caption) const {
    for (const auto& t : FMap->HostToolbars()->All())
      if (t->Caption() == caption) return t;
    return {};
  }
  // The button names in toolbar order, with "-" for a separator. A missing toolbar and an empty
  // one both give an empty list; where the difference counts, a test asks Toolbar() as well.
  QStringList Buttons(const QString& caption) const {
    QStringList names;
    if (auto t = Toolbar(caption))
      for (const auto& b : t->AllButtons()) names << (b->Kind() == host::tbkSeparator ? QStringLiteral("-") : b->Name());
    return names;
  }
  QStringList Modes() const {
    QStringList names;
    for (const auto& m : FMap->HostMap()->AllModes()) names << m->Name();
    return names;
  }
  // Menus belong to the map's editor, so the result is null while the map has no window, just as
  // when no menu has the name.
  ComPtr<host::THostMenuItem> Menu(const QString& name) const {
    if (!FMap->HostEditor()) return {};
    for (const auto& m : FMap->HostEditor()->HostMenus()->Menus())
      if (m->Name() == name) return m;
    return {};
  }
  QStringList MenuItems() const {
    QStringList names;
    if (auto menu = Menu(QStringLiteral("MenuOrvistaPower")))
      for (const auto& i : menu->Children()) names << i->Name();
    return names;
  }
  // 0 stands for a property without a value, which is how a removed layout version reads here.
  int Version() const {
    const TVariant v = FMap->HostProperties()->Value(QString::fromLatin1(kPowerToolbarsVersionProperty));
    return v.IsEmpty() ? 0 : v.ToInteger();
  }
  // The expected buttons, worked out from the table: a row for switching maps needs switching, and
  // a named row with Position -1 is left out because it lives in the menu alone. A separator has
  // no name and is kept whatever its Position.
  static QStringList ActionButtons(bool switching) {
    QStringList names;
    for (const TPowerActionRow& row : PowerActions())
      if ((!row.SwitchingOnly || switching) && (!row.Name || row.Position >= 0))
        names << (row.Name ? QStringLiteral("TavexSoft_OrvistaPower_") + QString::fromUtf8(row.Name) : "-");
    return names;
  }

  std::unique_ptr<testing::TProjectSettingsAsOwn> FOwn;
  ComPtr<host::THostProject> FProject;
  ComPtr<host::THostProjectMap> FMap;
};

TEST_F(MapModesTest, OpeningAUsedMapCreatesTheModesActionsToolbarsAndMenuInOrder) {
  Use(kAllModes);
  Open();
  EXPECT_EQ(Modes(), (QStringList{"OVPower_QuickInfo", "OVPower_Data", "OVPower_Commutation", "OVPower_Bind",
                                  "OVPower_UnBind", "OVPower_FlashConnected", "OVPower_SelectUndescribed"}));
  const auto& modes = FMap->HostMap()->AllModes();
  // Row i describes mode i, because the list names every tool in table order, as the check above
  // confirms. The row's single Hint has to arrive as both the short and the long hint.
  for (size_t i = 0; i < modes.size(); ++i) {
    const TPowerMapModeRow& row = PowerMapModes()[i];
    EXPECT_EQ(modes[i]->Caption(), QString::fromUtf8(row.Caption));
    EXPECT_EQ(modes[i]->Hint(), QString::fromUtf8(row.Hint));
    EXPECT_EQ(modes[i]->LongHint(), QString::fromUtf8(row.Hint));
    EXPECT_EQ(modes[i]->KeyCode(), row.KeyCode);
    EXPECT_EQ(modes[i]->ImageIndex(), row.Image);
    EXPECT_EQ(modes[i]->Cursor(), row.Cursor);
  }
  // Index 5 is OVPower_FlashConnected, the mode that carries sub-modes. Its first sub-mode has the
  // same name as the mode itself.
  QStringList subs;
  for (const auto& s : modes[5]->AllSubModes()) subs << s->Name() + u'/' + s->Caption();
  EXPECT_EQ(subs, (QStringList{"OVPower_FlashConnected/Выделение части сети",
                               "OVPower_FlashFeeder/Выделение класса напряжения",
                               "OVPower_FlashConnected.NoCommutator/Проверка связности без коммутаторов"}));

  // The toolbar "Orvista/Power" in the insertion order of its positions.
  const QStringList buttons = Buttons(QStringLiteral("Orvista/Power"));
  // The table has 25 rows and one of them has no toolbar position, which leaves 24 buttons,
  // separators included.
  EXPECT_EQ(buttons.size(), 24);
  EXPECT_EQ(buttons.mid(0, 8), ActionButtons(true).mid(0, 8));
  EXPECT_EQ(Toolbar(QStringLiteral("Orvista/Power"))->Pos(), QPoint(0, 25));
  // The button order is not the order of the modes: OVPower_Commutation is the third mode, yet its
  // button comes after those for binding and unbinding. Seven tools and three separators make the
  // ten entries that later tests count.
  EXPECT_EQ(Buttons(QStringLiteral("Power Режимы")),
            (QStringList{"ContainerModeActiveX.OVPower_QuickInfo", "-", "ContainerModeActiveX.OVPower_Data",
                         "ContainerModeActiveX.OVPower_Bind", "ContainerModeActiveX.OVPower_UnBind", "-",
                         "ContainerModeActiveX.OVPower_Commutation", "ContainerModeActiveX.OVPower_FlashConnected", "-",
                         "ContainerModeActiveX.OVPower_SelectUndescribed"}));
  EXPECT_EQ(Toolbar(QStringLiteral("Power Режимы"))->Pos(), QPoint(150, 20));

  // Unlike the toolbar, the menu takes every row, so the one without a button and the separators
  // are expected too, each under its MenuItem name.
  QStringList menu;
  for (const TPowerActionRow& row : PowerActions()) menu << QString::fromUtf8(row.MenuItem);
  EXPECT_EQ(MenuItems(), menu);
  EXPECT_EQ(Menu(QStringLiteral("MenuOrvistaPower"))->Caption(), QStringLiteral("Orvista/Power"));
  EXPECT_EQ(Version(), 4);

  // Every action answers to the adapter, and the view modes form one group
  // with the current mode checked.
  auto actions = FMap->HostEditor()->HostActions();
  // 20 of the table, the use-map action and the vector editing one.
  EXPECT_EQ(actions->All().size(), size_t(22));
  for (const auto& a : actions->All()) EXPECT_EQ(a->HandlerCount(), 1) << a->Name().toStdString();
  auto user = actions->FindAction(QStringLiteral("TavexSoft_OrvistaPower_MapMode_User"));
  // The pointer is used in the next lines, so a missing action has to end the test here.
  ASSERT_TRUE(user);
  EXPECT_EQ(user->GroupIndex(), 10);
  EXPECT_TRUE(user->Checked());
  EXPECT_EQ(user->ImageIndex(), -1);
  EXPECT_FALSE(actions->FindAction(QStringLiteral("TavexSoft_OrvistaPower_MapMode_Normal"))->Checked());
  EXPECT_EQ(actions->FindAction(QStringLiteral("TavexSoft_OrvistaPower_Search"))->Hint(),
            QStringLiteral("Поиск объекта на карте..."));
  // Compared as an equality, so it holds both ways: a view mode's button is a grouped toggle, and
  // no other button is both.
  for (const auto& b : Toolbar(QStringLiteral("Orvista/Power"))->AllButtons())
    EXPECT_EQ(b->Toggle() && b->Grouped(), b->Name().contains(QStringLiteral("MapMode_"))) << b->Name().toStdString();
  // The demo's PostgreSQL database on a server that is not there, in the
  // user's words (the server's are in the log).
  EXPECT_EQ(FMap->HostEditor()->StatusText(), QStringLiteral("База: tavex на srv, нет связи"));
}

TEST_F(MapModesTest, WithoutSwitchingTheSwitchingCommandsAndTheirSeparatorsAreLeftOut) {
  // "Коммутация" is missing from this list, and that alone makes the map a non-switching one.
  Use(QStringLiteral("Краткая информация;Ввод данных;Выделение графа;"));
  Open();
  const QStringList items = MenuItems();
  for (const char* name : {"PowerExport", "TeleJournal", "PowerSplit10", "PowerRefCommut", "UpdateElectricCoupling",
                           "PowerSplit13", "PowerColorFeed"})
    EXPECT_FALSE(items.contains(QString::fromLatin1(name))) << name;
  // Of the 25 rows the seven named above drop out, five commands and the two separators
  // PowerSplit10 and PowerSplit13, which leaves 18.
  EXPECT_EQ(items.size(), 18);
  EXPECT_EQ(Buttons(QStringLiteral("Orvista/Power")), ActionButtons(false));
  // Leaving out the buttons and menu items is not enough: the actions themselves must not be
  // registered with the host either.
  for (const char* name : {"Export", "TeleJournal", "RefreshCommutators", "ElectricCoupling", "ColorizeFeeders"})
    EXPECT_FALSE(FMap->HostEditor()->HostActions()->FindAction(QStringLiteral("TavexSoft_OrvistaPower_") + name))
        << name;
}

TEST_F(MapModesTest, OnlyTokensEndedBySemicolonsCount) {
  // The last entry lacks its ";": the map is no switching map.
  Use(QStringLiteral("Краткая информация;;Коммутация"));
  Open();
  // Of the three pieces, the first ends in ";" and gives a mode, the empty one between the two
  // semicolons gives none, and the unended "Коммутация" counts neither as a tool nor as the mark
  // of a switching map.
  EXPECT_EQ(Modes(), QStringList{"OVPower_QuickInfo"});
  EXPECT_FALSE(MenuItems().contains(QStringLiteral("PowerExport")));
}

TEST_F(MapModesTest, Version4KeepsTheUsersButtonsWhileMenuAndModeToolbarAreRebuilt) {
  Use(kAllModes);
  Open();
  auto orvista = Toolbar(QStringLiteral("Orvista/Power"));
  // Deleting from the end keeps the remaining indexes valid. Two buttons stay and one is put in
  // front of them, so the user's layout is three buttons, clearly unlike the standard 24.
  for (int i = orvista->ButtonCount() - 1; i >= 2; --i) orvista->DeleteButton(i);
  orvista->InsertButton(0, host::tbkMapCommand, QStringLiteral("TavexSoft_OrvistaPower_Help"), QString(), QString(), 1);
  const QStringList mine = Buttons(QStringLiteral("Orvista/Power"));
  // The two parts that are rebuilt regardless of the version get damaged: the tools' toolbar falls
  // from 10 entries to 9 and the menu from 25 to 24. The full counts after the setup therefore
  // prove a rebuild.
  Toolbar(QStringLiteral("Power Режимы"))->DeleteButton(0);
  Menu(QStringLiteral("MenuOrvistaPower"))->DeleteItem(0);

  // The stored version is still 4 from the opening, so the setup must leave the user's buttons
  // alone.
  RunSetup();
  EXPECT_EQ(Buttons(QStringLiteral("Orvista/Power")), mine);
  EXPECT_EQ(Buttons(QStringLiteral("Power Режимы")).size(), 10);
  EXPECT_EQ(MenuItems().size(), 25);
  EXPECT_EQ(Modes().size(), 7);  // made afresh, not doubled

  // An older layout is replaced.
  FMap->HostProperties()->SetValue(QString::fromLatin1(kPowerToolbarsVersionProperty), TVariant(3));
  // With 3 stored, below kPowerToolbarsVersion, the same call has to discard the three buttons,
  // lay out the standard ones and store 4 again.
  RunSetup();
  EXPECT_EQ(Buttons(QStringLiteral("Orvista/Power")), ActionButtons(true));
  EXPECT_EQ(Version(), 4);
}

TEST_F(MapModesTest, SwitchingThePluginOffRemovesBothToolbarsAndTheVersionSoSwitchingOnRebuildsAll) {
  Use(kAllModes);
  Open();
  // Makes sure the toolbar was there, as its absence further down would otherwise prove nothing.
  ASSERT_TRUE(Toolbar(QStringLiteral("Orvista/Power")));
  // The list of tools stays as it was; only the use flag changes, so whatever disappears is due to
  // the flag.
  Use(kAllModes, false);
  RunSetup();
  EXPECT_FALSE(Toolbar(QStringLiteral("Orvista/Power")));
  EXPECT_FALSE(Toolbar(QStringLiteral("Power Режимы")));
  // The property itself has to be gone. If version 4 stayed behind, the next switching on would
  // take the layout for the user's and not rebuild it.
  EXPECT_FALSE(FMap->HostProperties()->Exists(QString::fromLatin1(kPowerToolbarsVersionProperty)));
  EXPECT_TRUE(Modes().isEmpty());
  EXPECT_TRUE(Log().contains(QStringLiteral("Карта не используется для Orvista/Power, режимы не созданы")));
  // The host's own toolbar stays.
  EXPECT_TRUE(Toolbar(QString::fromUtf8(host::kWorkModesToolbar)));

  Use(kAllModes);
  RunSetup();
  EXPECT_EQ(Buttons(QStringLiteral("Orvista/Power")), ActionButtons(true));
}

TEST_F(MapModesTest, UnSetupRemovesModesToolbarsAndMenu) {
  Use(kAllModes);
  Open();
  // Makes one of the modes due for removal the current one, so the container would be left
  // pointing at it unless the removal clears the current mode too.
  FMap->HostMap()->Container()->SetCurrentMode(FMap->HostMap()->AllModes()[1].get());
  // Two modes the setup did not make here. The one named with "OVPower_" is removed along with the
  // plug-in's own, while "Other_Mode" has to survive.
  FMap->HostMap()->AddMode(QStringLiteral("OVPower_ShortInfo"));
  FMap->HostMap()->AddMode(QStringLiteral("Other_Mode"));
  UnSetupMapModes(FInfo.get(), MapArg());
  EXPECT_EQ(Modes(), QStringList{"Other_Mode"});
  EXPECT_FALSE(FMap->HostMap()->Container()->CurrentHostMode());
  EXPECT_FALSE(Toolbar(QStringLiteral("Orvista/Power")));
  // Its tool buttons would point at modes that are gone.
  EXPECT_FALSE(Toolbar(QStringLiteral("Power Режимы")));
  EXPECT_EQ(Version(), 0);
  EXPECT_FALSE(Menu(QStringLiteral("MenuOrvistaPower")));
  EXPECT_FALSE(Menu(QStringLiteral("MenuTavexVectors")));
  EXPECT_TRUE(Menu(QStringLiteral("MenuMap")));  // the use-map item stays
}

TEST_F(MapModesTest, TheVectorMenuOpensTheShapeEditingWindow) {
  Use(kAllModes);
  Open();
  auto menu = Menu(QStringLiteral("MenuTavexVectors"));
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->Caption(), QStringLiteral("Векторы"));
  // Exactly one item is required before front() is read, since front() of an empty list is
  // undefined.
  ASSERT_EQ(menu->Children().size(), size_t(1));
  const auto& item = menu->Children().front();
  EXPECT_EQ(item->Caption(), QStringLiteral("Редактирование фигур shape-файла..."));
  auto action = FMap->HostEditor()->HostActions()->FindAction(item->ActionName());
  ASSERT_TRUE(action);
  // The menu command reaches the window through the map tools lent to the
  // information system.
  int opened = 0;
  testing::TScopedMapTools tools;
  tools->OnEditShapeFigures = [&] { ++opened; };
  action->Execute();
  // The hook counts its calls, so 1 shows that a single Execute() went through to the map tools
  // and did so once.
  EXPECT_EQ(opened, 1);
}

TEST_F(MapModesTest, CreateContainerModesMakesSeparatorsOnlyBetweenButtons) {
  // No Use() before it: the cases below set their tools straight on the active map settings and
  // need just an open window.
  Open();
  const struct {
    const char* Modes;
    QStringList Buttons;  // empty: the toolbar is deleted
  } cases[] = {
      {"Выделение неописанных;", {"ContainerModeActiveX.OVPower_SelectUndescribed"}},
      {"", {}},
      {"Связывание;Коммутация;", {"ContainerModeActiveX.OVPower_Bind", "-", "ContainerModeActiveX.OVPower_Commutation"}},
      {"Краткая информация;", {"ContainerModeActiveX.OVPower_QuickInfo"}},
  };
  // The separators depend on which groups have buttons: binding and switching belong to different
  // groups and get one between them, while a lone tool gets none before or after it, though the
  // full toolbar has one next to it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Modes);
    FInfo->ActiveMapSettings()->SetMapModes(QString::fromUtf8(c.Modes));
    // The toolbar is handed over without a caption; the lookup by "Power Режимы" below finds it
    // because CreateContainerModes gives it that caption.
    ComPtr<host::IUserToolbar> toolbar = FMap->HostToolbars()->Add();
    CreateContainerModes(FInfo.get(), toolbar.get());
    EXPECT_EQ(Buttons(QStringLiteral("Power Режимы")), c.Buttons);
    // Buttons() cannot tell an empty toolbar from a deleted one, so the case without tools checks
    // here that the toolbar itself is gone.
    EXPECT_EQ(static_cast<bool>(Toolbar(QStringLiteral("Power Режимы"))), !c.Buttons.isEmpty());
    // Toolbar() returns the first match, so a toolbar left over from this case would be found in
    // place of the next one.
    if (auto t = Toolbar(QStringLiteral("Power Режимы"))) t->Delete();
  }
}

TEST_F(MapModesTest, ThePluginsToolbarLayoutReplacesItsOldToolbarsAndHidesOthers) {
  Use(kAllModes);
  Open();
  // Adds a visible toolbar directly through the host, as a user or another plug-in could have left
  // it.
  auto add = [&](const char* caption) {
    ComPtr<host::IUserToolbar> t = FMap->HostToolbars()->Add();
    t->SetCaption(QString::fromUtf8(caption));
    return t;
  };
  add("OVPower_Grid");
  add("Power Слои");
  add("1 Power_Сетка");  // an old caption with a two-character prefix
  add("Korvel");
  add("Чужая");
  SetupPluginToolbars(FInfo.get());

  QStringList shown, hidden;
  for (const auto& t : FMap->HostToolbars()->All()) (t->Visible() ? shown : hidden) << t->Caption();
  // These three are hidden but still exist. "OVPower_Grid" is among them, so that caption is not
  // treated as one of the toolbars to replace.
  EXPECT_EQ(hidden, (QStringList{QString::fromUtf8(host::kWorkModesToolbar), "OVPower_Grid", "Чужая"}));
  // "1 Power_Сетка" is in neither list, so it was deleted. "Power Слои" occurs once and stands
  // among the newly made toolbars, so the old one was replaced; "Korvel" keeps its place and stays
  // visible.
  EXPECT_EQ(shown, (QStringList{"Orvista/Power", "Korvel", "Power Проекты", "Power Слои", "Power Навигация",
                                "Power Правка", "Power Настройка карты", "Power Режимы общие", "Power Режимы"}));
  // This layout puts the toolbar at (570, 0), whereas the setup on opening a map puts it at (0,
  // 25).
  EXPECT_EQ(Toolbar(QStringLiteral("Orvista/Power"))->Pos(), QPoint(570, 0));
  EXPECT_EQ(Toolbar(QStringLiteral("Orvista/Power"))->ButtonCount(), 24);
  EXPECT_EQ(Buttons(QStringLiteral("Power Проекты")), (QStringList{"FileProjectSave", "CommonShowProjectManager"}));
  EXPECT_EQ(Toolbar(QStringLiteral("Power Проекты"))->AllButtons()[0]->Kind(), host::tbkAppCommand);
  EXPECT_EQ(Buttons(QStringLiteral("Power Навигация")),
            (QStringList{"MapActionZoomToAll", "MapActionZoomToLayers", "MapActionZoomToSelected", "-",
                         "MapActionOverview"}));
  EXPECT_EQ(Toolbar(QStringLiteral("Power Режимы общие"))->Pos(), QPoint(0, 20));
  EXPECT_EQ(Toolbar(QStringLiteral("Power Режимы общие"))->AllButtons()[0]->Kind(), host::tbkContainerMode);
  EXPECT_EQ(Buttons(QStringLiteral("Power Режимы")).size(), 10);
}

TEST_F(MapModesTest, AFailedSetupIsLoggedAndGivesTheCursorBack) {
  Use(kAllModes);
  ui::ScriptedAnswers answers;
  RunSetup();  // the map's window is not open
  // The busy cursor was shown once, and a depth of 0 means it was given back although the setup
  // broke off with an exception.
  EXPECT_EQ(answers.BusyCount(), 1);
  EXPECT_EQ(answers.BusyDepth(), 0);
  EXPECT_TRUE(Log().contains(QStringLiteral(
      "Исключение EHostError (Окно карты \"Схема\" не открыто) в процедуре SetupMapModes)")));
  // The closing line of the log block has to follow the error, so that a failed setup still reads
  // as finished.
  EXPECT_EQ(Log().last(), QStringLiteral("<<<Настройка режимов карты"));
}

TEST_F(MapModesTest, ShapeLayersGetLinkFieldsAndTheirFiguresGUIDs) {
  // The 9 is the number by which the settings property "OVPower_Layers_9" below refers to this
  // layer.
  auto shapes = MakeComObject<host::THostLayer>(QStringLiteral("Шейп"), 2, 9);
  // The mixed case is on purpose: the setup looks for "_LINK" exactly, does not find it and tries
  // to add it, which provokes the refusal checked below.
  shapes->AddFieldDef({QStringLiteral("_Link"), 2, 40, 0});
  shapes->AddFieldDef({QStringLiteral("_State"), 3, 1, 0});
  auto stored = shapes->AddFeature(4, host::TGeometryType::Point, {QPointF(1, 1)});
  const QString guid = QStringLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
  stored->SetValueOf(QStringLiteral("_Link"), TVariant(guid));
  // "17" is no GUID in braces, so this link has to be replaced, while the one stored above must
  // come through untouched.
  auto bare = shapes->AddFeature(4, host::TGeometryType::Point, {QPointF(2, 2)});
  bare->SetValueOf(QStringLiteral("_Link"), TVariant(QStringLiteral("17")));
  auto other = shapes->AddFeature(8, host::TGeometryType::Point, {QPointF(3, 3)});
  // EnsureLinkFields passes over a layer that is not being edited, so without this neither field
  // would be tried.
  shapes->SetEditing(true);
  FMap->HostMap()->AddLayer(shapes);
  Use(kAllModes);
  FMap->HostProperties()->SetValue(QStringLiteral("OVPower_Layers_9"), TVariant(QStringLiteral("4[31,];")));
  Open();

  EXPECT_EQ(stored->ValueOf(QStringLiteral("_Link")).ToString(), guid);
  const QString given = bare->ValueOf(QStringLiteral("_Link")).ToString();
  // 38 characters are 32 hexadecimal digits, four hyphens and the two braces.
  EXPECT_TRUE(given.startsWith(u'{') && given.endsWith(u'}') && given.size() == 38) << given.toStdString();
  EXPECT_TRUE(other->ValueOf(QStringLiteral("_Link")).IsEmpty());  // no setting for its figure type
  // "_COLOR" arrives although "_LINK" was refused, as the two fields are added independently of
  // each other.
  EXPECT_GE(shapes->FieldIndex(QStringLiteral("_COLOR")), 0);
  // "_Link" in another letter case: the host refuses "_LINK", which is only logged.
  bool refused = false;
  for (const QString& line : Log())
    refused = refused || (line.startsWith(QStringLiteral("Исключение EHostError")) &&
                          line.endsWith(QStringLiteral("при добавлении поля _Link в шейп-файл в процедуре SetupMapModes)")));
  EXPECT_TRUE(refused);
  // The definition "_LINK" exists despite the refused file field, because definitions are checked
  // apart from the file. "_State" gets one since the file has that field; "_Text" is not in the
  // file and gets none.
  QStringList defs;
  for (const auto& d : shapes->DefFields()) defs << d.Name + u'/' + d.Caption;
  // Titled for the user: the layer table shows these captions.
  EXPECT_EQ(defs, (QStringList{"_LINK/Связь", "_COLOR/Цвет", "_State/Состояние"}));
  EXPECT_TRUE(shapes->Editing());  // as it was
  // The new GUID has been saved, not left as a pending change of the layer.
  EXPECT_FALSE(shapes->Modified());
  EXPECT_EQ(Log().count(QStringLiteral(">>>Проверка GUID для слоёв")), 1);
}

TEST_F(MapModesTest, LayerSetupIsForTheActiveLayerAndThenEnsuresTheLinkFields) {
  QList<int32_t> asked;
  testing::TScopedSetupWindows setup;
  // Plays the part of a user who sets up layer 12 in the window: it stores the setting and has the
  // settings read again, without which the step that adds the link fields would not know the
  // layer. It does so whichever number it is asked for.
  setup->OnShowSetLayersForm = [&](IPowerInfoSystem*, int32_t SeqID) {
    asked << SeqID;
    FMap->HostProperties()->SetValue(QStringLiteral("OVPower_Layers_12"), TVariant(QStringLiteral("1[31,];")));
    FInfo->ActiveMapSettings()->ReadSettingsFromMap();
  };
  auto shapes = MakeComObject<host::THostLayer>(QStringLiteral("Шейп"), 2, 12);
  shapes->SetEditing(true);
  FMap->HostMap()->AddLayer(shapes);
  FInfo->SetupLayer();  // no map window yet: nothing
  EXPECT_TRUE(asked.isEmpty());

  Use(kAllModes);
  Open();
  // The window is open but no layer is active, so the setup window is asked for number 0.
  FInfo->SetupLayer();
  FMap->HostMap()->Container()->SetActiveLayer(shapes);
  FInfo->SetupLayer();
  // Two entries for three calls: the one made before the map was opened asked for nothing.
  EXPECT_EQ(asked, (QList<int32_t>{0, 12}));
  EXPECT_GE(shapes->FieldIndex(QStringLiteral("_LINK")), 0);
  EXPECT_GE(shapes->FieldIndex(QStringLiteral("_COLOR")), 0);
}

}  // namespace
}  // namespace tavex
