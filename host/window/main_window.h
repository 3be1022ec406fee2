#pragma once
// The main window of the stand-in host: the menus, toolbars and container
// modes of the active map window (including what the plug-in registers),
// the map view, and the status line. It follows the model: on each idle
// tick it tells the subscribers the host is idle and rebuilds what changed.

#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;

namespace tavex::host {

class THostApplication;
class THostLayerList;
class THostMapMode;
class THostMenuItem;
class THostProject;
class IHostMapView;

class TMainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit TMainWindow(THostApplication* app, QWidget* parent = nullptr);
  ~TMainWindow() override;

  // Commands of the plug-in module; menu items are disabled while empty.
  std::function<void()> OnPluginHelp;
  std::function<void()> OnPluginAbout;
  QString PluginName;

  // Builds menus and toolbars from the model now.
  void Rebuild();
  // The host's idle work: Idle to the subscribers, then show changes.
  void IdleTick();
  // The view of the active map: the widget, and where a model point is
  // shown on it (what tests and the acceptance tour click through).
  IHostMapView* MapView() const { return FView; }
  // The list of the map's layers beside it; null when the map is not shown
  // in the framework's window.
  THostLayerList* LayerList() const { return FLayerList; }
  // Idle ticks every `ms` milliseconds (0 stops them).
  void SetIdleInterval(int ms);
  // Writes the project to its file (a name is asked when it has none, or
  // always with askName); false when cancelled or failed, the user told why.
  bool SaveProject(THostProject* project, bool askName = false);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolbars();
  // A drop-down of the sub-modes of a plug-in's mode on its mode bar entry.
  void AddSubModes(QToolBar* bar, QAction* action, THostMapMode* mode);
  // What the menus, toolbars and title show, as text: the idle tick builds
  // them again only when it differs from what they were built from, so a
  // change of figures or selection leaves the toolbars alone.
  QString CommandsShown() const;
  void FillMenu(QMenu* menu, THostMenuItem* item);
  // "Слои": the active map's layers, the active one checked; choosing one
  // makes it active.
  void BuildLayersMenu(QMenu* menu);
  void BuildBookmarksMenu(QMenu* menu);
  void OpenProjectFile();
  void AddNewMap();
  // The active project: to its own file, or to one the user names.
  void SaveActiveProject(bool askName);
  // Closing with map edits the project files do not hold asks whether to
  // save them; false when the user keeps the window open.
  bool ConfirmClose();
  // The active layer of the active map as a shape file, its name asked.
  void SaveLayerFile();
  // Undoes the last figure edit of the active map.
  void UndoMapEdit();
  void UpdateUndo();

  THostApplication* FApp;
  IHostMapView* FView;  // its widget is the central widget, a child of this window
  THostLayerList* FLayerList = nullptr;
  QLabel* FStatus;
  QTimer* FIdle;
  // How deep IdleTick runs (a window the idle work opened ticks inside it).
  int FIdleDepth = 0;
  QAction* FUndo;  // lives with the window: its shortcut works whatever menus are rebuilt
  uint64_t FShownRevision = ~0ull;
  QString FShownCommands;
  std::vector<QToolBar*> FToolbars;
};

}  // namespace tavex::host
