/*
 * Builds and removes the plugin's tools on a map window: container modes, actions, two menus and
 * the toolbars. Constant tables describe the tools, and the map's own settings choose among them
 * by a list of tool captions. Set-up binds the settings to the map, replaces the modes, then fills
 * toolbars and menus and stores a layout version in the map's properties; the removal undoes
 * modes, toolbars, menus and that version. A separate routine lays out a fixed set of toolbars for
 * the current window. Other code reaches all this through one service object that forwards to the
 * functions here.
 */
#include "plugin/map/map_modes.h"

#include <QStringList>
#include <array>

#include "core/log/log.h"
#include "framework/vectorwindow/shape_edit_form.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/gis_adapter.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_services.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/map/inactive_hints.h"
#include "plugin/map/map_tools.h"

namespace tavex {
namespace {

// The first text of a row is compared with the entries of the map's tool list, so it has to match
// them exactly. The name must begin with "OVPower_", because set-up finds the modes to replace by
// that prefix. A new row also needs its name in the list inside UnSetupMapModes and a button in
// CreateContainerModes, as neither reads this table.
constexpr TPowerMapModeRow kModes[] = {
    {"Краткая информация", "Краткая информация", "Краткая информация", "OVPower_QuickInfo", 73, 344, 127},
    {"Ввод данных", "Ввод данных", "Ввод данных", "OVPower_Data", 87, 409, 123},
    {"Коммутация", "Коммутация", "Коммутация переключателей с записью в базу данных", "OVPower_Commutation", 75, 676,
     121},
    {"Связывание", "Связывание", "Связывание фигур с объектами в базе данных", "OVPower_Bind", 66, 1024, -12},
    {"Отвязывание", "Удаление связи", "Удаление связей между фигурами и объектами в базе данных", "OVPower_UnBind", 85,
     1025, 129},
    {"Выделение графа", "Выделение части сети", "Выделение электрически связанной части сети",
     "OVPower_FlashConnected", 70, 1289, 132},
    {"Выделение неописанных", "Выделение не связанных фигур",
     "Выделение фигур, не связанных с объектами в базе данных", "OVPower_SelectUndescribed", 0, 2505, 166},
};

// Added in this order to the mode "OVPower_FlashConnected" alone; the first entry carries the name
// of the mode itself.
constexpr TPowerSubModeRow kFlashSubModes[] = {
    {"Выделение части сети", 1289, "OVPower_FlashConnected"},
    {"Выделение класса напряжения", 1382, "OVPower_FlashFeeder"},
    {"Проверка связности без коммутаторов", 1315, "OVPower_FlashConnected.NoCommutator"},
};

// The menu takes the rows in table order, while the toolbar uses the position number of the row. A
// row without a name is a separator in both places. A named row with position -1, such as
// "DanglingRows", appears in the menu only. Separator rows are inserted without a check of the
// position, so they need one of zero or more.
constexpr TPowerActionRow kActions[] = {
    {"Catalog", "Каталог сетей...", "Каталог сетей...", 111, 111, 1, "PowerCatalog", false, false},
    {"Inventory", "Ведомости...", "Ведомости...", 1043, 1043, 2, "PowerInventory", false, false},
    {"WorkList", "Журнал работ...", "Журнал работ...", 2629, 2629, 3, "PowerWorkList", false, false},
    {"Reports", "Отчеты...", "Отчеты...", 437, 437, 4, "PowerReports", false, false},
    {"Search", "Поиск...", "Поиск объекта на карте...", 2884, 2884, 5, "PowerSearch", false, false},
    {"Dictionaries", "Справочники...", "Справочники...", 473, 473, 6, "PowerDictionaries", false, false},
    {"DanglingRows", "Строки без нужных записей...",
     "Строки базы данных, которые прежняя версия программы записала без нужных им записей", -1, -1, -1,
     "PowerDanglingRows", false, false},
    {nullptr, nullptr, nullptr, -1, -1, 7, "PowerSplit7", false, false},
    {"Export", "Экспорт в TavexKorvel...", "Экспорт параметров в TavexKorvel...", 329, 329, 8, "PowerExport", true,
     false},
    {"TeleJournal", "Журнал телеметрии...", "Журнал телеметрии...", 212, 212, 9, "TeleJournal", true, false},
    {nullptr, nullptr, nullptr, -1, -1, 10, "PowerSplit10", true, false},
    {"RefreshCommutators", "Обновить состояние коммутаторов", "Обновить состояние коммутаторов из базы", 671, 671, 11,
     "PowerRefCommut", true, false},
    {"ElectricCoupling", "Обновить электрические связи", "Обновить электрические связи в базе на основании схемы",
     2632, 2632, 13, "UpdateElectricCoupling", true, false},
    {nullptr, nullptr, nullptr, -1, -1, 13, "PowerSplit13", true, false},
    {"ColorizeFeeders", "Раскрасить по источникам", "Раскрасить части схемы, запитанные от разных источников", 2501,
     2501, 14, "PowerColorFeed", true, false},
    {"ColorizeUnom", "Раскрасить по Unom", "Раскрасить схему по классам напряжения", 2496, 2496, 16, "PowerColorUnom",
     false, false},
    {"ColorizeUsers", "Раскрасить по обслуживанию", "Раскрасить схему по обслуживанию", 2504, 2504, 21,
     "PowerColorUsers", false, false},
    {"ColorizeUndescribed", "Выделить несвязанные фигуры", "Выделить фигуры, не связанные с объектами в базе данных",
     2502, 2502, 17, "PowerColorUnd", false, false},
    {nullptr, nullptr, nullptr, -1, -1, 18, "PowerSplit18", false, false},
    {"MapMode_Operative", "Оперативный режим", "Оперативный режим", -1, 2459, 19, "PowerOperativeMode", false, true},
    {"MapMode_Normal", "Нормальный режим", "Нормальный режим", -1, 4038, 20, "PowerNormalMode", false, true},
    {"MapMode_User", "Пользовательский режим", "Пользовательский режим", -1, 557, 21, "PowerUserMode", false, true},
    {nullptr, nullptr, nullptr, -1, -1, 22, "PowerSplit21", false, false},
    {"SetupLayer", "Настройка соответствия слоёв...", "Настройка соответствия слоёв...", 117, 117, 23,
     "SetupPowerMap2", false, false},
    {"Setup", "Настройка Orvista/Power...", "Настройка Orvista/Power...", 2752, 2752, 24, "SetupOrvista", false,
     false},
};

// Captions by which SetupPluginToolbars recognises the toolbars to delete before it makes new
// ones. Each caption it creates has to be listed here; otherwise the next call would only hide the
// old toolbar and add another beside it.
constexpr const char* kToolbarNames[] = {
    "Power Проекты", "Power Слои",     "Power Навигация",  "Power Правка",    "Power Настройка карты",
    "Power Режимы общие", "Power Режимы", "TavexGIS/Power", "Orvista/Power",  "OVPower_Dispatchers",
    "Power_Просмотр", "Power_Проекты", "Power_Слои",       "Power_Правка",    "Power_Сетка",
    "Power_Режимы",   "OVPower_Project", "OVPower_Layers",  "OVPower_View",    "OVPower_Edit",
    "OVPower_Modes",  "OVPower_Grid"};
// Adding or removing a caption means changing this count too.
static_assert(std::size(kToolbarNames) == 22);

// These captions and names are the only keys by which set-up and removal find the same toolbars
// and menus again. After a change here, those already made under the old text would no longer be
// found.
const QString kOrvistaToolbar = QStringLiteral("Orvista/Power");
const QString kModesToolbar = QStringLiteral("Power Режимы");
const QString kPowerMenu = QStringLiteral("MenuOrvistaPower");
// The vector editing commands, beside the system's own menu.
const QString kVectorMenu = QStringLiteral("MenuTavexVectors");
const QString kModePrefix = QStringLiteral("OVPower_");

// The tables hold Russian text as UTF-8, so a Latin-1 conversion would garble it.
QString Text(const char* s) { return QString::fromUtf8(s); }

// Unpacks the project map from a variant and never returns null: an empty or null variant, or an
// object without the interface, ends in an exception. Both callers call it as the first step of
// their try block, so a wrong argument changes nothing on the map.
ComPtr<host::IProjectMap> ProjectMapOf(const TVariant& value) {
  ComPtr<IUnknown> object = value.IsEmpty() || value.IsNull() ? nullptr : value.ToUnknown();
  ComPtr<host::IProjectMap> map = object ? object.As<host::IProjectMap>() : nullptr;
  if (!map) throw EIntfCastError(QStringLiteral("Объект не является элементом карты проекта (IProjectMap)"));
  return map;
}

// Returns the first toolbar whose caption matches exactly, or null; a renamed toolbar counts as
// missing.
ComPtr<host::IUserToolbar> FindToolbar(host::IUserToolbars& toolbars, const QString& caption) {
  for (int32_t i = 0, n = toolbars.Count(); i < n; ++i)
    if (ComPtr<host::IUserToolbar> toolbar = toolbars.Items(i); toolbar && toolbar->Caption() == caption)
      return toolbar;
  return {};
}

// Runs from the last button to the first, since each deletion moves the later buttons down. Going
// upwards with three buttons, deleting index 0 would put the old second one at 0 and the loop
// would step over it.
void ClearButtons(host::IUserToolbar& toolbar) {
  for (int32_t i = toolbar.ButtonCount() - 1; i >= 0; --i) toolbar.DeleteButton(i);
}

void DeleteToolbar(host::IUserToolbar& toolbar) {
  ClearButtons(toolbar);
  toolbar.Delete();
}

// Backwards for the same reason as in ClearButtons.
void ClearMenu(host::IMenuItem& menu) {
  for (int32_t i = menu.Count() - 1; i >= 0; --i) menu.DeleteItem(i);
}

// Only looks and returns null when there is no such menu. The removal uses it instead of
// FindOrAdd, which would create the menu just to delete it.
ComPtr<host::IMenuItem> FindMenu(host::IMenus& menus, const QString& name) {
  for (int32_t i = 0, n = menus.Count(); i < n; ++i)
    if (ComPtr<host::IMenuItem> menu = menus.Items(i); menu && menu->Name() == name) return menu;
  return {};
}

// Ends the toolbars' update on every path, a failed one included.
struct TToolbarUpdate {
  // A null collection is accepted and turns the guard into a no-op.
  explicit TToolbarUpdate(host::IUserToolbars* t) : Toolbars(t) {
    if (Toolbars) Toolbars->BeginUpdate();
  }
  ~TToolbarUpdate() {
    if (!Toolbars) return;
    // Destructors are noexcept by default, so an exception leaving this one would end the program,
    // even when the guard is not already unwinding from another error.
    try {
      Toolbars->EndUpdate();
    } catch (const std::exception&) {
      // Nothing more can be done for a host that fails here.
    }
  }
  // Not owned. The caller's ComPtr has to be declared before the guard, so that the collection
  // still exists when the destructor runs.
  host::IUserToolbars* Toolbars;
};

// Adds one mode from its table row. It does not look for an existing mode of that name;
// SetupMapModes deletes the old ones first.
void CreateContainerMode(host::IMap& map, const TPowerMapModeRow& row) {
  ComPtr<host::ICustomMapMode> mode = map.AddMode(Text(row.Name));
  mode->SetCaption(Text(row.Caption));
  mode->SetHint(Text(row.Hint));
  mode->SetLongHint(Text(row.Hint));
  mode->SetKeyCode(row.KeyCode);
  mode->SetImageIndex(row.Image);
  mode->SetCursor(row.Cursor);
  if (QLatin1String(row.Name) == QLatin1String("OVPower_FlashConnected"))
    for (const TPowerSubModeRow& sub : kFlashSubModes) mode->AddSubMode(Text(sub.Caption), sub.Image, Text(sub.Name));
}

// Sets the current mode to none and deletes the last mode of that name.
void RemoveContainerMode(host::IMapEditor& editor, const QString& name) {
  ComPtr<host::IMap> map = editor.Map();
  if (!map) return;
  // Leaves the current mode before the deletion, so that the window is not left working in a mode
  // that is about to go.
  if (ComPtr<host::IMapContainer> container = map->MapContainer()) container->SetCurrentMode(nullptr);
  for (int32_t i = map->ModeCount() - 1; i >= 0; --i)
    if (ComPtr<host::ICustomMapMode> mode = map->Modes(i); mode && mode->Name() == name) {
      mode->Delete();
      return;
    }
}

// Finds the action by name or creates it. Caption, hint, image and handler are set only on
// creation, so repeating the set-up for an open window does not attach the handler a second time,
// and a changed table text shows only on a newly made action.
ComPtr<host::IAction> CreateHostAction(IPowerInfoSystem* info, host::IActions& actions, const QString& name,
                                       const QString& caption, const QString& hint, int32_t image) {
  ComPtr<host::IAction> action = actions.Find(name);
  if (!action) {
    action = actions.Add(name);
    action->SetImageIndex(image);
    action->SetCaption(caption);
    action->SetHint(hint);
    action->SetCategory(QStringLiteral("Orvista/Power"));
    // The action lives as long as its map window; its handler goes with it.
    ComPtr<IGisAdapter> adapter = info->GisAdapter();
    if (ComPtr<host::IActionEvents> handler = adapter ? adapter.As<host::IActionEvents>() : nullptr)
      action->Advise(handler.get());
  }
  action->Refresh();
  return action;
}

// The tool captions of the map's list: each ends at a ";", and what follows
// the last ";" is no entry.
QStringList ToolTokens(const QString& modes) {
  // "A;B;" splits into "A", "B" and an empty text, and dropping the last leaves the two tools. An
  // empty list splits into one empty text, so there is something to remove and the result is
  // empty.
  QStringList tokens = modes.split(u';');
  tokens.removeLast();
  return tokens;
}

// A missing or empty property counts as version 0, which is how a map that was never set up, or
// whose tools were removed, reads here.
int32_t ToolbarsVersion(host::IPropertyCollection& props) {
  const QString name = QString::fromLatin1(kPowerToolbarsVersionProperty);
  if (!props.Exists(name)) return 0;
  const TVariant value = props.Value(name);
  return value.IsEmpty() || value.IsNull() ? 0 : value.ToInteger();
}

// Any name other than the first two gives the user mode, so call it only for rows marked as view
// modes.
MapModesTypeConstants ViewModeOf(const char* name) {
  const QLatin1String n(name);
  if (n == QLatin1String("MapMode_Operative")) return mmOperative;
  if (n == QLatin1String("MapMode_Normal")) return mmNormal;
  return mmUser;
}

void FillVectorMenu(IPowerInfoSystem* info, host::IMapEditor& editor) {
  ComPtr<host::IMenus> menus = editor.Menus();
  ComPtr<host::IMenuItem> menu = menus->FindOrAdd(kVectorMenu, -1);
  menu->SetCaption(QStringLiteral("Векторы"));
  // Emptied first because FindOrAdd may return the menu of an earlier set-up, whose item would
  // then appear twice.
  ClearMenu(*menu);
  // This command is not in the action table, so its action and menu item are made by hand under
  // the same name prefix.
  const QString name = QString::fromLatin1(kPowerActionPrefix) + QStringLiteral("EditShapeFigures");
  const QString caption = QStringLiteral("Редактирование фигур shape-файла...");
  CreateHostAction(info, *editor.Actions(), name, caption, caption, -1);
  ComPtr<host::IMenuItem> item = menu->Add(QStringLiteral("EditShapeFigures"), -1);
  item->SetActionName(name);
  item->SetCaption(caption);
}

// Creates the actions and rebuilds the menu on each call; the toolbar is touched only when
// fillButtons is set. With switching off, the rows meant for switching are skipped but the others
// keep their numbers, so position 7 is followed by 16.
void FillOrvistaToolbarAndMenu(IPowerInfoSystem* info, host::IMapEditor& editor, host::IUserToolbar& toolbar,
                               bool fillButtons, bool switching) {
  ComPtr<host::IMenus> menus = editor.Menus();
  ComPtr<host::IMenuItem> menu = menus->FindOrAdd(kPowerMenu, -1);
  menu->SetCaption(QStringLiteral("Orvista/Power"));
  ClearMenu(*menu);
  ComPtr<host::IActions> actions = editor.Actions();
  const MapModesTypeConstants viewMode = info->Get_MapViewMode();
  for (const TPowerActionRow& row : kActions) {
    if (row.SwitchingOnly && !switching) continue;
    if (!row.Name) {
      if (fillButtons) toolbar.InsertButton(row.Position, host::tbkSeparator, QString(), QString(), QString(), -1);
      menu->Add(Text(row.MenuItem), -1)->SetCaption(QStringLiteral("-"));
      continue;
    }
    const QString name = QString::fromLatin1(kPowerActionPrefix) + Text(row.Name);
    ComPtr<host::IAction> action =
        CreateHostAction(info, *actions, name, Text(row.Caption), Text(row.Hint), row.Image);
    ComPtr<host::IToolbarButton> button;
    // Stays null when the toolbar is not refilled or the row has no position; the view mode part
    // below checks for that.
    if (fillButtons && row.Position >= 0)
      button = toolbar.InsertButton(row.Position, host::tbkMapCommand, name, Text(row.Caption), Text(row.Hint),
                                    row.ButtonImage);
    ComPtr<host::IMenuItem> item = menu->Add(Text(row.MenuItem), -1);
    item->SetActionName(name);
    item->SetCaption(Text(row.Caption));
    // The view mode rows share one group index in the actions and in the menu, and the one equal
    // to the current view mode is checked. The menu item copies the state from the action, so both
    // start out alike.
    if (row.ViewMode) {
      action->SetGroupIndex(kViewModeGroupIndex);
      action->SetChecked(ViewModeOf(row.Name) == viewMode);
      item->SetGroupIndex(kViewModeGroupIndex);
      item->SetChecked(action->Checked());
      if (button) {
        button->SetToggle(true);
        button->SetGrouped(true);
      }
    }
  }
}

}  // namespace

// The spans point into constant tables that live as long as the program, so callers may keep them.
std::span<const TPowerMapModeRow> PowerMapModes() { return kModes; }
std::span<const TPowerSubModeRow> FlashConnectedSubModes() { return kFlashSubModes; }
std::span<const TPowerActionRow> PowerActions() { return kActions; }
std::span<const char* const> PowerToolbarNames() { return kToolbarNames; }

// Fills the modes toolbar from the map's tool list. The toolbar must come in empty, because the
// button count decides about separators and about deletion. If no tool is listed, or there are no
// settings, the toolbar is deleted, so the caller must not use it afterwards.
void CreateContainerModes(IPowerInfoSystem* InfoSystem, host::IUserToolbar* Toolbar) {
  ComPtr<IMapSettings> settings = InfoSystem->ActiveMapSettings();
  const QString modes = settings ? settings->MapModes() : QString();
  auto has = [&](const char* tool) { return modes.contains(Text(tool)); };
  // The button names its mode by a prefix and the mode's name; caption and hint are left empty.
  auto mode = [&](const char* name, int32_t position) {
    Toolbar->InsertButton(position, host::tbkContainerMode, QStringLiteral("ContainerModeActiveX.") + Text(name),
                          QString(), QString(), -1);
  };
  auto separator = [&](int32_t position) {
    Toolbar->InsertButton(position, host::tbkSeparator, QString(), QString(), QString(), -1);
  };
  Toolbar->SetCaption(kModesToolbar);
  Toolbar->SetPosition(150, 20);
  if (has("Краткая информация")) mode("OVPower_QuickInfo", 0);
  // A separator needs a button before it and a tool after it. With quick info and switching
  // listed, the buttons are quick info, separator, switching; with switching alone there is no
  // separator.
  if (Toolbar->ButtonCount() > 0 && (has("Ввод данных") || has("Связывание") || has("Отвязывание"))) separator(1);
  if (has("Ввод данных")) mode("OVPower_Data", 2);
  if (has("Связывание")) mode("OVPower_Bind", 3);
  if (has("Отвязывание")) mode("OVPower_UnBind", 4);
  if (Toolbar->ButtonCount() > 0 && (has("Коммутация") || has("Выделение графа"))) separator(5);
  if (has("Коммутация")) mode("OVPower_Commutation", 6);
  if (has("Выделение графа")) mode("OVPower_FlashConnected", 7);
  if (has("Выделение неописанных")) {
    if (Toolbar->ButtonCount() > 0) separator(8);
    mode("OVPower_SelectUndescribed", 9);
  }
  if (Toolbar->ButtonCount() == 0) Toolbar->Delete();
}

// Can be repeated for the same map: modes are replaced, menus refilled and existing toolbars
// reused. A plugin exception is logged and not passed on, so the caller cannot tell a failed
// set-up from a complete one, and the steps done before the failure stay.
void SetupMapModes(IPowerInfoSystem* InfoSystem, const TVariant& ProjectMap) {
  LogMessage(QStringLiteral(">>>Настройка режимов карты"));
  try {
    ComPtr<host::IProjectMap> projectMap = ProjectMapOf(ProjectMap);
    LogMessage(QStringLiteral("Карта: %1").arg(projectMap->Caption()));
    // The cursor comes back on every path, a failed set-up included.
    ui::THourglass hourglass;
    ComPtr<IMapSettings> settings = InfoSystem->ActiveMapSettings();
    // The settings have to be bound to this map and read from it before the tool list is taken;
    // otherwise the list would be that of the map they held before.
    settings->SetMap(ProjectMap);
    settings->ReadSettingsFromMap();
    const QString modes = settings->MapModes();
    InfoSystem->LoadSettings();
    if (ComPtr<host::IProject> project = projectMap->Project())
      InfoSystem->SetupProject(TVariant(project.As<IDispatch>()));

    ComPtr<host::IMapEditor> editor = projectMap->Editor();
    // Without an open window the set-up stops here, before any mode, menu or toolbar is touched.
    if (!editor) throw host::EHostError(QStringLiteral("Окно карты \"%1\" не открыто").arg(projectMap->Caption()));
    // Other functions, such as SetupPluginToolbars and ShowInactiveHints, work on this shared
    // editor, so it has to follow the map being set up.
    if (editor.get() != CurrentMapEditor.get()) CurrentMapEditor = editor;
    ComPtr<host::IMap> map = editor->Map();
    EnsureLinkFields(InfoSystem, map.get());

    ComPtr<host::IPropertyCollection> props = projectMap->Properties();
    const int32_t version = ToolbarsVersion(*props);

    if (ComPtr<host::IMapContainer> container = map->MapContainer()) container->SetCurrentMode(nullptr);
    // Removes every mode with the plugin's prefix, also those whose tool is no longer listed, so
    // that the creation below does not produce doubles.
    for (int32_t i = map->ModeCount() - 1; i >= 0; --i)
      if (ComPtr<host::ICustomMapMode> mode = map->Modes(i); mode && mode->Name().startsWith(kModePrefix))
        mode->Delete();

    bool switching = false;
    if (settings->UseMap()) {
      LogMessage(QStringLiteral("Создаём режимы"));
      // An entry that matches no table row creates nothing. The entry for switching also lets in
      // the menu and toolbar rows that are meant only for maps with switching.
      for (const QString& token : ToolTokens(modes)) {
        for (const TPowerMapModeRow& row : kModes)
          if (token == Text(row.Tool)) CreateContainerMode(*map, row);
        if (token == QStringLiteral("Коммутация")) switching = true;
      }
      editor->UpdateModes();
    } else {
      LogMessage(QStringLiteral("Карта не используется для Orvista/Power, режимы не созданы"));
    }

    LogMessage(QStringLiteral("Ищем тулбары \"Orvista/Power\" и \"Режимы\""));
    ComPtr<host::IUserToolbars> toolbars = projectMap->Toolbars();
    {
      // The guard has its own block so that the toolbars' update ends before the telemetry rescan
      // starts.
      TToolbarUpdate update(toolbars.get());
      ComPtr<host::IUserToolbar> orvista = FindToolbar(*toolbars, kOrvistaToolbar);
      ComPtr<host::IUserToolbar> modesBar = FindToolbar(*toolbars, kModesToolbar);
      if (settings->UseMap()) {
        LogMessage(QStringLiteral("Наполняем кнопками тулбар Orvista/Power и пунктами - соответствующее меню..."));
        // A toolbar made now has no buttons to keep, whatever the version says.
        bool fillButtons = version < kPowerToolbarsVersion;
        if (!orvista) {
          orvista = toolbars->Add();
          orvista->SetCaption(kOrvistaToolbar);
          orvista->SetPosition(0, 25);
          fillButtons = true;
        }
        // An existing toolbar with a current layout version is left alone, so its buttons stay as
        // they are and a hidden toolbar stays hidden. An older version empties it, fills it again
        // and shows it.
        if (fillButtons) {
          ClearButtons(*orvista);
          orvista->SetVisible(true);
        }
        FillOrvistaToolbarAndMenu(InfoSystem, *editor, *orvista, fillButtons, switching);
        FillVectorMenu(InfoSystem, *editor);
        // Unlike the toolbar above, this one is rebuilt each time whatever the version, because
        // its buttons follow the tool list of the map.
        if (!modesBar) modesBar = toolbars->Add();
        ClearButtons(*modesBar);
        CreateContainerModes(InfoSystem, modesBar.get());
        LogMessage(QStringLiteral("Версия тулбаров: %1").arg(kPowerToolbarsVersion));
        // Written only after both toolbars are filled: if an exception comes earlier, the old
        // number stays and the next set-up fills them again.
        if (version < kPowerToolbarsVersion)
          props->SetValue(QString::fromLatin1(kPowerToolbarsVersionProperty), TVariant(kPowerToolbarsVersion));
      } else {
        LogMessage(QStringLiteral("Карта не используется для Orvista/Power, удаляем тулбары..."));
        if (orvista) DeleteToolbar(*orvista);
        if (modesBar) DeleteToolbar(*modesBar);
        // Without the property the version reads as 0, so the toolbar is filled from the start if
        // the map is used again.
        props->Delete(QString::fromLatin1(kPowerToolbarsVersionProperty));
      }
    }
    if (ITelemetryWindows* telemetry = TelemetryWindowsOrNull(); TelemetryThread && telemetry)
      telemetry->RescanTelemetryFeatures(0);
    // Set even when no rescan was made, for lack of a telemetry thread or its windows.
    LastTelemetryRescan = AdapterNow();
    TrySetGUIDs(InfoSystem);
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("Исключение %1 (%2) в процедуре SetupMapModes)")
                   .arg(QString::fromLatin1(e.ClassName()), e.Message()));
  }
  // Outside the try block, so the status text is also refreshed after a logged failure.
  UpdateStatusText(InfoSystem);
  LogMessage(QStringLiteral("<<<Настройка режимов карты"));
}

// Takes the tools off a map again. Without an open window the modes and menus are skipped, as they
// are reached through the editor, but the toolbars and the layout version belong to the project
// map and are still removed. Plugin exceptions are logged, not passed on.
void UnSetupMapModes(IPowerInfoSystem* InfoSystem, const TVariant& ProjectMap) {
  try {
    ComPtr<host::IProjectMap> projectMap = ProjectMapOf(ProjectMap);
    ComPtr<IMapSettings> settings = InfoSystem->ActiveMapSettings();
    settings->SetMap(ProjectMap);
    settings->ReadSettingsFromMap();
    ComPtr<host::IMapEditor> editor = projectMap->Editor();
    if (editor)
      for (const char* name : {"OVPower_ShortInfo", "OVPower_QuickInfo", "OVPower_Data", "OVPower_Commutation",
                               "OVPower_Bind", "OVPower_UnBind", "OVPower_FlashConnected", "OVPower_SelectUndescribed"})
        RemoveContainerMode(*editor, QString::fromLatin1(name));
    if (ComPtr<host::IUserToolbars> toolbars = projectMap->Toolbars()) {
      TToolbarUpdate update(toolbars.get());
      // The tool buttons would only point at modes that are gone, and a
      // layout version left behind would keep the next set-up from filling
      // the toolbar "Orvista/Power" again: both go with it.
      if (ComPtr<host::IUserToolbar> orvista = FindToolbar(*toolbars, kOrvistaToolbar)) DeleteToolbar(*orvista);
      if (ComPtr<host::IUserToolbar> modesBar = FindToolbar(*toolbars, kModesToolbar)) DeleteToolbar(*modesBar);
      projectMap->Properties()->Delete(QString::fromLatin1(kPowerToolbarsVersionProperty));
    }
    if (ComPtr<host::IMenus> menus = editor ? editor->Menus() : nullptr)
      for (const QString& name : {kPowerMenu, kVectorMenu})
        if (ComPtr<host::IMenuItem> menu = FindMenu(*menus, name)) {
          ClearMenu(*menu);
          menu->Delete();
        }
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("Исключение %1 (%2) в процедуре UnSetupMapModes)")
                   .arg(QString::fromLatin1(e.ClassName()), e.Message()));
  }
}

// Replaces the toolbars of the current map window by a fixed set. Those with a known caption are
// deleted and made anew, the "Orvista/Power" toolbar is kept and moved, and the rest are hidden,
// apart from two captions that are left as they are. Without a current window or its toolbars
// nothing happens.
void SetupPluginToolbars(IPowerInfoSystem* InfoSystem) {
  if (!CurrentMapEditor) return;
  ComPtr<host::IProjectMap> projectMap = CurrentMapEditor->ProjectMap();
  ComPtr<host::IUserToolbars> toolbars = projectMap ? projectMap->Toolbars() : nullptr;
  if (!toolbars) return;
  TToolbarUpdate update(toolbars.get());
  QStringList known;
  // A toolbar captioned "OVPower_Grid" is left out of the known ones, so the loop below hides it
  // instead of deleting it.
  for (const char* name : kToolbarNames)
    if (QLatin1String(name) != QLatin1String("OVPower_Grid")) known << Text(name);
  known << kOrvistaToolbar;
  ComPtr<host::IUserToolbar> kept;
  // Backwards, because deleting a toolbar moves the later ones down.
  for (int32_t i = toolbars->Count() - 1; i >= 0; --i) {
    ComPtr<host::IUserToolbar> toolbar = toolbars->Items(i);
    if (!toolbar) continue;
    const QString caption = toolbar->Caption();
    // A caption also counts as known when it matches after its first two characters: "1 Power
    // Слои" is treated like "Power Слои".
    if (known.contains(caption) || known.contains(caption.mid(2))) {
      if (caption == kOrvistaToolbar)
        kept = toolbar;
      else
        DeleteToolbar(*toolbar);
    } else if (caption != QStringLiteral("Korvel Режимы") && caption != QStringLiteral("Korvel")) {
      toolbar->SetVisible(false);
    }
  }
  struct TButton {
    const char* Name;  // null: separator
    int32_t Kind;
  };
  // Makes one toolbar with its buttons in list order. Separators take a position too: in "Power
  // Слои" the first three commands get 0 to 2, the separator 3 and "LayerEditMode" 4.
  auto add = [&](const char* caption, int32_t x, int32_t y, std::initializer_list<TButton> buttons) {
    ComPtr<host::IUserToolbar> toolbar = toolbars->Add();
    toolbar->SetCaption(Text(caption));
    toolbar->SetPosition(x, y);
    int32_t position = 0;
    for (const TButton& b : buttons) {
      if (b.Name)
        toolbar->InsertButton(position++, b.Kind, Text(b.Name), QString(), QString(), -1);
      else
        toolbar->InsertButton(position++, host::tbkSeparator, QString(), QString(), QString(), -1);
    }
  };
  constexpr int32_t cmd = host::tbkMapCommand, app = host::tbkAppCommand, mode = host::tbkContainerMode;
  const TButton sep{nullptr, host::tbkSeparator};
  add("Power Проекты", 0, 0, {{"FileProjectSave", app}, {"CommonShowProjectManager", app}});
  add("Power Слои", 50, 0,
      {{"LayerNew", cmd}, {"LayerOpen", cmd}, {"LayerNewFolder", cmd}, sep, {"LayerEditMode", cmd}, {"LayerSave", cmd},
       sep, {"LayerProperties", cmd}});
  add("Power Навигация", 150, 0,
      {{"MapActionZoomToAll", cmd}, {"MapActionZoomToLayers", cmd}, {"MapActionZoomToSelected", cmd}, sep,
       {"MapActionOverview", cmd}});
  add("Power Правка", 250, 0,
      {{"EditCut", cmd}, {"EditCopy", cmd}, {"EditPasteCoordinates", cmd}, {"EditPasteUserMoving", cmd},
       {"EditFormatByExample", cmd}, sep, {"EditRotateLeft", cmd}, {"EditRotateRight", cmd},
       {"EditFlipVertical", cmd}, {"EditFlipHorizontal", cmd}, sep, {"ViewObjectInspector", cmd}});
  add("Power Настройка карты", 450, 0,
      {{"MapProperties", cmd}, sep, {"GridShow", cmd}, {"GridSnapToGrid", cmd},
       {"GridIndividualForLayerProperties", cmd}, sep, {"MapShowScrollBars", cmd}});
  add("Power Режимы общие", 0, 20,
      {{"ContainerModeZoomIn", mode}, {"ContainerModeZoomOut", mode}, {"ContainerModePan", mode}, sep,
       {"ContainerModeMeasureDistance", mode}, sep, {"ContainerModeEdit", mode}, {"ContainerModeEditPoints", mode},
       {"ContainerModeEditRenderer", mode}, sep, {"ContainerModeDraw", mode}});
  // The new toolbar may be gone after this call, since it is deleted when the map lists no tools,
  // so no pointer to it is kept here.
  CreateContainerModes(InfoSystem, toolbars->Add().get());
  if (kept) kept->SetPosition(570, 0);
  CurrentMapEditor->UpdateLayout();
}

namespace {
// Holds no state of its own: the methods pass their arguments on to the functions of this module.
class TMapTools : public IMapTools {
 public:
  // The namespace has to be written out here and in the methods of the same name below. Inside the
  // class the bare name means the method itself, which would call itself without end.
  void SetupMapModes(IPowerInfoSystem* InfoSystem, const TVariant& ProjectMap) override {
    tavex::SetupMapModes(InfoSystem, ProjectMap);
  }
  void UnSetupMapModes(IPowerInfoSystem* InfoSystem, const TVariant& ProjectMap) override {
    tavex::UnSetupMapModes(InfoSystem, ProjectMap);
  }
  void SetupPluginToolbars(IPowerInfoSystem* InfoSystem) override { tavex::SetupPluginToolbars(InfoSystem); }
  void EnsureLinkFields(IPowerInfoSystem* InfoSystem) override {
    // Map() returns a temporary ComPtr that lives until the end of the whole call, so the raw
    // pointer stays valid for it. Without a current window the function gets null.
    tavex::EnsureLinkFields(InfoSystem, CurrentMapEditor ? CurrentMapEditor->Map().get() : nullptr);
  }
  void UpdateStatusText(IPowerInfoSystem* InfoSystem) override { tavex::UpdateStatusText(InfoSystem); }
  void EditShapeFigures() override { ChooseAndOpenShapeEditForm(); }
  void ShowInactiveHints(IPowerInfoSystem* InfoSystem) override { tavex::ShowInactiveHints(InfoSystem); }
  void MapMouseDown(IPowerInfoSystem* InfoSystem, const TVariant& MapEditor, const TVariant& MapMode,
                    const TVariant& SubMode, int32_t X, int32_t Y, double FlatX, double FlatY) override {
    tavex::MapMouseDown(InfoSystem, MapEditor, MapMode, SubMode, X, Y, FlatX, FlatY);
  }
};
}  // namespace

// Hands the ownership of the service object over to the holder of the map tools; until this is
// called, the functions here cannot be reached through IMapTools.
void InstallMapServices() { SetMapTools(std::make_unique<TMapTools>()); }

// Replaces the service object by null, so a user of the map tools has to expect that there are
// none.
void UninstallMapServices() { SetMapTools(nullptr); }

}  // namespace tavex
