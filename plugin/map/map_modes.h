#pragma once
// The plug-in's equipment of a host map window: its container modes (the
// map tools), the host actions that carry its commands, the toolbar
// "Orvista/Power", the toolbar of its tools ("Power Режимы") and the menu
// "MenuOrvistaPower". Built for every map that uses the plug-in, removed
// when the plug-in is switched off for it.

#include <QString>
#include <cstdint>
#include <span>

#include "platform/host/interfaces.h"
#include "plugin/core/interfaces.h"

namespace tavex {

// One map tool: the caption the map settings list it by, and the mode made for it.
struct TPowerMapModeRow {
  const char* Tool;
  const char* Caption;
  const char* Hint;
  const char* Name;
  int32_t KeyCode;
  int32_t Image;
  int32_t Cursor;
};

struct TPowerSubModeRow {
  const char* Caption;
  int32_t Image;
  const char* Name;
};

// One entry of the toolbar "Orvista/Power" and of the menu: an action, or a
// separator (no name). SwitchingOnly rows exist only on a switching map.
struct TPowerActionRow {
  const char* Name;  // after "TavexSoft_OrvistaPower_"; null for a separator
  const char* Caption;
  const char* Hint;
  int32_t Image;        // the action's image; -1 for none
  int32_t ButtonImage;  // the toolbar button's image
  int32_t Position;  // -1: in the menu only, no toolbar button
  const char* MenuItem;
  bool SwitchingOnly;
  bool ViewMode;  // one of the three map view modes (radio group 10)
};

std::span<const TPowerMapModeRow> PowerMapModes();
std::span<const TPowerSubModeRow> FlashConnectedSubModes();
std::span<const TPowerActionRow> PowerActions();
// The 22 toolbar names the plug-in has used over its versions.
std::span<const char* const> PowerToolbarNames();

inline constexpr int32_t kPowerToolbarsVersion = 4;
inline constexpr const char* kPowerToolbarsVersionProperty = "PowerToolbarsVersion";
inline constexpr const char* kPowerActionPrefix = "TavexSoft_OrvistaPower_";
inline constexpr int32_t kViewModeGroupIndex = 10;

// Builds the modes, actions, toolbars and menu of the map item for its
// settings; with the plug-in off for it, removes the two toolbars and the
// layout version. Failures of the host are logged, never raised.
void SetupMapModes(IPowerInfoSystem* InfoSystem, const TVariant& ProjectMap);
// Removes the plug-in's modes, its two toolbars, the layout version and
// its menu from the map item.
void UnSetupMapModes(IPowerInfoSystem* InfoSystem, const TVariant& ProjectMap);
// Replaces the current map window's toolbar layout by the plug-in's own.
void SetupPluginToolbars(IPowerInfoSystem* InfoSystem);
// Fills the toolbar with the mode buttons of the active map settings'
// tools; a toolbar left without buttons is deleted.
void CreateContainerModes(IPowerInfoSystem* InfoSystem, host::IUserToolbar* Toolbar);

// Lends the information system this area's map tools and takes them back.
void InstallMapServices();
void UninstallMapServices();

}  // namespace tavex
