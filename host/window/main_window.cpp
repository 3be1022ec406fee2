/*
 * Runs the main window: the map view in the middle, with menus, toolbars, title and status line
 * made from the application's model. A timer drives the refresh. IdleTick lets the application do
 * its idle work, then compares the model's revision with the one last shown, and the text from
 * CommandsShown decides between a full Rebuild and a light update. Commands change the model and
 * then call Rebuild themselves or leave the change for the next tick to find. Closing goes through
 * ConfirmClose, where a cancelled or failed save keeps the window open.
 */
#include "host/window/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <limits>
#include <cstdio>

#include "host/export/layer_shape_file.h"
#include "host/model/application.h"
#include "host/model/map.h"
#include "host/model/project_file.h"
#include "controls/panels/mode_buttons.h"
#include "framework/compositions/bookmarks.h"
#include "framework/mapwindow/container.h"
#include "framework/vectors/vector_composition.h"
#include "host/window/framework_map_view.h"
#include "host/window/host_map_view.h"
#include "host/window/layer_list.h"
#include "host/window/layer_table.h"
#include "host/window/map_commands.h"
#include "host/window/map_composition.h"
#include "platform/ui/dialogs.h"

namespace tavex::host {

// Rebuild comes last because it uses FView, FUndo and FLayerList. FLayerList is made only when the
// central widget is the framework's map window, so the other methods test it before use.
TMainWindow::TMainWindow(THostApplication* app, QWidget* parent)
    : QMainWindow(parent),
      FApp(app),
      FView(MakeHostMapView(app, this)),
      FStatus(new QLabel(this)),
      FIdle(new QTimer(this)),
      FUndo(new QAction(QStringLiteral("Отменить"), this)) {
  setWindowTitle(QStringLiteral("TavexGIS"));
  setCentralWidget(FView->Widget());
  statusBar()->addWidget(FStatus, 1);
  FApp->SetMainWindow(this);
  // With no timeout given, the message stays until it is cleared or replaced, and meanwhile the
  // status bar hides FStatus, which was added with addWidget.
  FApp->OnStatus = [this](const QString& text) { statusBar()->showMessage(text); };
  connect(FIdle, &QTimer::timeout, this, &TMainWindow::IdleTick);
  FUndo->setObjectName(QStringLiteral("UndoAction"));
  FUndo->setShortcut(QKeySequence::Undo);
  // Added to the window itself as well as to a menu, so the Undo shortcut keeps an owner while
  // BuildMenus clears the menu bar and fills it again.
  addAction(FUndo);
  connect(FUndo, &QAction::triggered, this, &TMainWindow::UndoMapEdit);
  FView->OnMapEdited = [this] { UpdateUndo(); };
  // The layer list of the map, when the map is the framework's window.
  if (auto* view = dynamic_cast<TFrameworkMapView*>(FView->Widget())) {
    auto* dock = new QDockWidget(QStringLiteral("Слои карты"), this);
    dock->setObjectName(QStringLiteral("LayerListDock"));
    FLayerList = new THostLayerList(FApp, view, dock);
    dock->setWidget(FLayerList);
    // The dock owns the list, while the callbacks below live in the map view. The QPointer turns
    // null when the list is deleted, so a late call from the view does nothing.
    QPointer<THostLayerList> list(FLayerList);
    view->OnCompositionLeaving = [list] {
      if (list) list->Leave();
    };
    view->OnCompositionShown = [list] {
      if (list) list->Follow();
    };
    addDockWidget(Qt::LeftDockWidgetArea, dock);
  }
  FIdle->start(250);
  resize(1000, 700);
  Rebuild();
}

// The child widgets still exist here; Qt deletes them after this body, when the members of this
// class are gone. The callbacks are therefore taken off first, and the layer list leaves its
// composition while the view is still there. OnStatus captures this window and must not outlive
// it.
TMainWindow::~TMainWindow() {
  if (auto* view = dynamic_cast<TFrameworkMapView*>(FView->Widget())) {
    view->OnCompositionLeaving = nullptr;
    view->OnCompositionShown = nullptr;
  }
  if (FLayerList) FLayerList->Leave();
  FApp->SetMainWindow(nullptr);
  FApp->OnStatus = nullptr;
}

// Zero or a negative interval stops the ticks, and with them both the application's idle work and
// the refresh of the window, until a positive one is set. Without this test QTimer would take 0 as
// "fire whenever the event loop is free".
void TMainWindow::SetIdleInterval(int ms) {
  if (ms <= 0)
    FIdle->stop();
  else
    FIdle->start(ms);
}

// An ignored event leaves the window open. An accepted one ends the whole application, even if
// other windows are still open.
void TMainWindow::closeEvent(QCloseEvent* event) {
  if (!ConfirmClose()) {
    event->ignore();
    return;
  }
  event->accept();
  QApplication::quit();
}

// Returns true when the window may close: nothing is unsaved, the user answered No, or the saves
// asked for succeeded. Compositions and projects are gathered separately, so one question can
// cover both and an edited map kept in a composition is not by itself a reason to save its
// project.
bool TMainWindow::ConfirmClose() {
  // A map opened from (or saved as) a composition keeps its edits in the
  // composition's files: it is offered there, not in its project's file.
  auto* view = dynamic_cast<TFrameworkMapView*>(FView->Widget());
  // Stays empty when the map window is of another kind. The later uses of view are reached only
  // with an entry in this list, so they need no null test of their own.
  const std::vector<ComPtr<THostProjectMap>> compositions =
      view ? MapsWithUnsavedCompositions(*FApp, *view) : std::vector<ComPtr<THostProjectMap>>();
  auto inComposition = [&](const ComPtr<THostProjectMap>& item) {
    return std::find(compositions.begin(), compositions.end(), item) != compositions.end();
  };
  std::vector<ComPtr<THostProject>> edited;
  QStringList captions;
  for (const auto& project : FApp->AllProjects()) {
    // An added map makes the project unsaved even without edits, and even if that map belongs to a
    // composition, since the check for compositions below applies to edits alone.
    bool unsaved = project->MapsAdded();
    for (const auto& item : project->MapItems())
      if (item->HostMap()->HasUnsavedEdits() && !inComposition(item)) unsaved = true;
    if (unsaved) {
      edited.push_back(project);
      captions << QStringLiteral("\"%1\"").arg(project->Caption());
    }
  }
  if (edited.empty() && compositions.empty()) return true;
  QString text;
  if (compositions.empty()) {
    text = edited.size() == 1
               ? QStringLiteral("Карты проекта %1 изменены. Сохранить изменения?").arg(captions.front())
               : QStringLiteral("Карты проектов %1 изменены. Сохранить изменения?").arg(captions.join(QStringLiteral(", ")));
  } else {
    // The parts are joined by "и". An edited project "A" and a composition file "b" give: Изменены
    // карты проекта "A" и карта композиции "b". Сохранить изменения?
    QStringList parts;
    if (!edited.empty())
      parts << (edited.size() == 1 ? QStringLiteral("карты проекта %1") : QStringLiteral("карты проектов %1"))
                   .arg(captions.join(QStringLiteral(", ")));
    QStringList files;
    for (const auto& item : compositions)
      files << QStringLiteral("\"%1\"").arg(QFileInfo(view->CompositionFileOf(item->HostMap().get())).fileName());
    parts << (compositions.size() == 1 ? QStringLiteral("карта композиции %1") : QStringLiteral("карты композиций %1"))
                 .arg(files.join(QStringLiteral(", ")));
    text = QStringLiteral("Изменены %1. Сохранить изменения?").arg(parts.join(QStringLiteral(" и ")));
  }
  const int answer = ui::MessageDlg(text, ui::mtConfirmation, ui::mbYesNoCancel, QStringLiteral("TavexGIS"));
  // No lets the window close with the edits dropped. An answer that is neither No nor Yes keeps it
  // open with nothing written.
  if (answer == ui::mrNo) return true;
  if (answer != ui::mrYes) return false;
  // A file that could not be written keeps the window open: its edits are
  // still there to save elsewhere.
  for (const auto& item : compositions)
    if (!SaveMapToItsComposition(*FApp, *view, item)) return false;
  // Compositions are written before projects, and a failure part way does not take back the saves
  // before it. A project without a file asks for a name here, and cancelling that dialog stops the
  // close too.
  for (const auto& project : edited)
    if (!SaveProject(project.get())) return false;
  return true;
}

// Writes the project to its own file, or asks for a name when askName is set or the project has no
// file yet. Returns false for a null project, a cancelled dialog or a failed write; the failure
// has then already been reported to the user.
bool TMainWindow::SaveProject(THostProject* project, bool askName) {
  if (!project) return false;
  const QString caption = QStringLiteral("Сохранить проект");
  QString file = project->FileName();
  if (askName || file.isEmpty()) {
    ui::TFileDialogOptions options;
    options.Caption = caption;
    // A project "Roads" without a file is offered as "Roads.json"; one that has a file is offered
    // under its present path.
    options.FileName = file.isEmpty() ? project->Caption() + QStringLiteral(".json") : file;
    options.Filter = QStringLiteral("Проекты TavexGIS (*.json)");
    options.DefaultSuffix = QStringLiteral("json");
    file = ui::SaveFileName(options);
    if (file.isEmpty()) return false;
  }
  try {
    // Written beside the file and renamed over it: a failed save leaves the
    // file as it was.
    tavex::host::SaveProjectFile(project, file);
  } catch (const Exception& e) {
    ui::MessageDlg(e.Message(), ui::mtWarning, ui::mbOKOnly, caption);
    return false;
  }
  // Recorded only after the write succeeded, so a failed save under a new name leaves the project
  // tied to its former file.
  project->SetFileName(file);
  return true;
}

// One pass of idle work and refresh. It may be entered again while an outer pass is still inside
// FApp->Idle(), so what follows that call depends on FIdleDepth.
void TMainWindow::IdleTick() {
  if (FApp->Closed()) return;
  // Idle comes in every message loop, a modal window's too. A window the
  // idle work opens (a card from a click it dispatched, a box) runs its loop
  // inside this tick, and Qt fires no timer again while its own tick runs:
  // the timer is started afresh, so the ticks go on meanwhile.
  if (FIdle->isActive()) FIdle->start();
  ++FIdleDepth;
  // A guard object, so the depth goes down on each return below and also when Idle() throws. A
  // tick that opens a dialog stands at 1, ticks run by the dialog's loop see 2, and the depth is 1
  // again when they end.
  struct TLeave {
    int& Depth;
    ~TLeave() { --Depth; }
  } leave{FIdleDepth};
  FApp->Idle();
  // Read after Idle(), because the idle work may itself change the model. Equal revisions end the
  // tick here, before the longer text of CommandsShown has to be built.
  if (HostModelRevision() == FShownRevision) return;
  // FShownRevision is deliberately not updated on this path: the outer tick, going on after its
  // window closes, still finds the revisions different and does the full refresh.
  if (FIdleDepth > 1) {
    // Under a window of the outer tick only the status line follows; the
    // bars and the map are made again once that window is closed.
    auto editor = FApp->HostActiveEditor();
    FStatus->setText(editor ? editor->StatusText() : QString());
    return;
  }
  if (CommandsShown() != FShownCommands) {
    Rebuild();
    return;
  }
  // The commands are the same, so menus and toolbars stay as they are and only the status, the
  // undo state, the view and the layer list follow the model.
  FShownRevision = HostModelRevision();
  auto editor = FApp->HostActiveEditor();
  FStatus->setText(editor ? editor->StatusText() : QString());
  UpdateUndo();
  FView->ModelChanged();
  if (FLayerList) FLayerList->Follow();
}

// Writes down the state the menus and toolbars are made from as one text, used for comparison
// only. Equal texts mean the bars can stay. When a bar begins to show a further property, that
// property has to be written here too, or a change of it alone will not remake the bars.
QString TMainWindow::CommandsShown() const {
  QString shown = PluginName;
  QTextStream out(&shown);
  auto editor = FApp->HostActiveEditor();
  out << '|' << (FApp->ActiveProject() ? FApp->ActiveProject()->Caption() : QString());
  // The two flags print as 0 or 1. For map "M" of project "P" the line ends in "P:M11" when it is
  // open in the active editor, "P:M10" when open behind another, and "P:M00" when closed.
  for (const auto& project : FApp->AllProjects())
    for (const auto& map : project->MapItems())
      out << "\nmap " << project->Caption() << ':' << map->Caption() << map->IsOpen()
          << (map->IsOpen() && editor == map->HostEditor());
  if (!editor) {
    out.flush();
    return shown;
  }
  if (auto item = editor->HostProjectMap()) out << "\nitem " << item->Caption();
  auto container = editor->HostMap()->Container();
  ComPtr<ILayer> active = container->ActiveLayer();
  // Layer and mode are written as addresses, so replacing one by another of the same name still
  // changes the text. Choosing a layer, mode or the edit tool thus remakes the bars, which is how
  // their check marks follow.
  out << "\nactive " << static_cast<const void*>(active.get()) << container->EditTool()
      << static_cast<const void*>(container->CurrentHostMode().get());
  // A std::function, because a lambda has no name to call itself by. The braces record nesting:
  // group "g" holding "a" gives "g1{", then "a0{}" and "}", which differs from the two standing
  // side by side.
  std::function<void(const std::vector<ComPtr<THostLayer>>&)> layers = [&](const auto& list) {
    for (const auto& layer : list) {
      out << "\nlayer " << layer->Name() << layer->IsGroup() << '{';
      layers(layer->Children());
      out << '}';
    }
  };
  layers(editor->HostMap()->AllLayers());
  std::function<void(THostMenuItem*)> menu = [&](THostMenuItem* item) {
    out << "\nmenu " << item->Name() << '/' << item->Caption() << '/' << item->ActionName() << item->Checked()
        << item->GroupIndex() << '{';
    for (const auto& child : item->Children()) menu(child.get());
    out << '}';
  };
  for (const auto& top : editor->HostMenus()->Menus()) menu(top.get());
  for (const auto& action : editor->HostActions()->All())
    out << "\naction " << action->Name() << '/' << action->Caption() << '/' << action->Hint() << action->Enabled()
        << action->Checked();
  // A mode made anew under the same name is another mode: the bar's buttons
  // hold the mode they were made for, and must be made again for it.
  for (const auto& mode : editor->HostMap()->AllModes()) {
    out << "\nmode " << static_cast<const void*>(mode.get()) << mode->Name() << '/' << mode->Caption() << '/'
        << mode->Hint() << mode->Enabled();
    for (const auto& sub : mode->AllSubModes()) out << '{' << sub->Caption() << '/' << sub->ImageIndex() << '}';
  }
  // Positions are part of the text because BuildToolbars orders the bars and breaks the rows by
  // them; a moved toolbar is therefore laid out again.
  if (auto item = editor->HostProjectMap())
    for (const auto& tb : item->HostToolbars()->All()) {
      out << "\ntoolbar " << tb->Caption() << tb->Visible() << tb->Pos().x() << ',' << tb->Pos().y();
      for (const auto& b : tb->AllButtons())
        out << "\nbutton " << b->Kind() << '/' << b->Name() << '/' << b->Caption() << '/' << b->HintText()
            << b->Toggle();
    }
  out.flush();
  return shown;
}

// Makes menus, toolbars and title anew. Commands call it to show their effect at once instead of
// waiting for a tick.
void TMainWindow::Rebuild() {
  // Revision and text are taken before the work. If something below changes the model, its
  // revision moves past the one stored and the next tick notices it.
  FShownRevision = HostModelRevision();
  FShownCommands = CommandsShown();
  // The view shows the active map first: the menus offer its composition's
  // bookmarks.
  FView->ModelChanged();
  BuildMenus();
  BuildToolbars();
  auto editor = FApp->HostActiveEditor();
  // With project "P" and map "M" active the title becomes "TavexGIS - P [M]"; parts that do not
  // exist are left out.
  QString title = QStringLiteral("TavexGIS");
  if (auto project = FApp->ActiveProject()) title += QStringLiteral(" - ") + project->Caption();
  if (editor)
    if (auto item = editor->HostProjectMap()) title += QStringLiteral(" [") + item->Caption() + QStringLiteral("]");
  setWindowTitle(title);
  FStatus->setText(editor ? editor->StatusText() : QString());
  FView->ModelChanged();
  if (FLayerList) FLayerList->Follow();
}

// Copies the children of a menu item into a Qt menu, calling itself for submenus. A caption of "-"
// makes a separator. A leaf finds its action by name in the active editor; without an editor or
// such an action it is shown disabled and gets no handler.
void TMainWindow::FillMenu(QMenu* menu, THostMenuItem* item) {
  auto editor = FApp->HostActiveEditor();
  for (const auto& child : item->Children()) {
    if (child->Caption() == QLatin1String("-")) {
      menu->addSeparator();
      continue;
    }
    if (!child->Children().empty()) {
      FillMenu(menu->addMenu(child->Caption()), child.get());
      continue;
    }
    ComPtr<THostAction> action =
        editor && !child->ActionName().isEmpty() ? editor->HostActions()->FindAction(child->ActionName()) : nullptr;
    QAction* qa = menu->addAction(child->Caption().isEmpty() && action ? action->Caption() : child->Caption());
    // Checkability is settled here for the life of the entry: an unchecked entry is checkable only
    // if it has a group index. When the checked state changes later, CommandsShown gives another
    // text and the menu is made again.
    qa->setCheckable(child->Checked() || (action && action->Checked()) || child->GroupIndex() != 0);
    qa->setChecked(child->Checked() || (action && action->Checked()));
    qa->setEnabled(action && action->Enabled());
    if (action) {
      SetActionImage(qa, action->ImageIndex());
      qa->setToolTip(action->Hint());
      // The lambda holds its own ComPtr to the action, so the action stays alive as long as the
      // menu entry can be clicked.
      connect(qa, &QAction::triggered, this, [action] { action->Execute(); });
    }
  }
}

// Enabled states are read once, while the menu is built. Commands that need a project or an editor
// therefore rely on Rebuild when one appears or goes away; undo is the exception and is kept
// current by UpdateUndo.
void TMainWindow::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->clear();

  QMenu* file = bar->addMenu(QStringLiteral("Файл"));
  file->addAction(QStringLiteral("Открыть проект..."), this, &TMainWindow::OpenProjectFile);
  QAction* save = file->addAction(QStringLiteral("Сохранить проект"), this, [this] { SaveActiveProject(false); });
  save->setShortcut(QKeySequence::Save);
  save->setEnabled(static_cast<bool>(FApp->ActiveProject()));
  QAction* saveAs = file->addAction(QStringLiteral("Сохранить проект как..."), this, [this] { SaveActiveProject(true); });
  saveAs->setEnabled(static_cast<bool>(FApp->ActiveProject()));
  file->addSeparator();
  // Goes through close() and so through closeEvent, which asks about unsaved maps before quitting.
  file->addAction(QStringLiteral("Выход"), this, &QWidget::close);

  // The undo action is moved into the new menu, out of the one cleared above.
  for (QObject* holder : FUndo->associatedObjects())
    if (auto* menu = qobject_cast<QMenu*>(holder)) menu->removeAction(FUndo);
  bar->addMenu(QStringLiteral("Правка"))->addAction(FUndo);
  UpdateUndo();

  QMenu* maps = bar->addMenu(QStringLiteral("Карты"));
  for (const auto& project : FApp->AllProjects())
    for (const auto& map : project->MapItems()) {
      QAction* a = maps->addAction(project->Caption() + QStringLiteral(": ") + map->Caption());
      a->setCheckable(true);
      a->setChecked(map->IsOpen() && FApp->HostActiveEditor() == map->HostEditor());
      connect(a, &QAction::triggered, this, [this, map] {
        if (map->IsOpen())
          FApp->ActivateMap(map);
        else
          FApp->OpenMap(map);
        Rebuild();
      });
    }
  if (maps->isEmpty()) maps->addAction(QStringLiteral("(нет карт)"))->setEnabled(false);
  maps->addSeparator();
  QAction* newMap = maps->addAction(QStringLiteral("Новая карта"), this, &TMainWindow::AddNewMap);
  newMap->setEnabled(static_cast<bool>(FApp->ActiveProject()));
  QAction* saveLayer =
      maps->addAction(QStringLiteral("Сохранить активный слой как shape-файл..."), this, &TMainWindow::SaveLayerFile);
  saveLayer->setEnabled(static_cast<bool>(FApp->HostActiveEditor()));
  maps->addAction(QStringLiteral("Таблица активного слоя..."), this, [this] {
    OpenActiveLayerTable(FApp, FView->Widget(), this);
  })->setEnabled(static_cast<bool>(FApp->HostActiveEditor()));
  maps->addSeparator();
  // The map as the framework's composition document, with its layer files.
  maps->addAction(QStringLiteral("Открыть композицию карты..."), this, [this] {
    if (OpenMapCompositionAsked(FApp, FView->Widget())) Rebuild();
  });
  QAction* saveComposition = maps->addAction(QStringLiteral("Сохранить карту как композицию..."), this, [this] {
    if (SaveMapCompositionAsked(FApp, FView->Widget())) Rebuild();
  });
  saveComposition->setEnabled(static_cast<bool>(FApp->HostActiveEditor()));
  BuildBookmarksMenu(maps->addMenu(QStringLiteral("Закладки")));
  maps->addSeparator();
  {
    auto editor = FApp->HostActiveEditor();
    auto item = editor ? editor->HostProjectMap() : nullptr;
    // Without an active editor, or when the map window is not a TCustomContainer, the commands get
    // a null container; without a project map they get an empty caption.
    AddMapOutputCommands(maps, editor ? dynamic_cast<TCustomContainer*>(FView->Widget()) : nullptr,
                         item ? item->Caption() : QString(), this);
  }

  BuildLayersMenu(bar->addMenu(QStringLiteral("Слои")));

  // Menus of the active editor stand between the layers and the help, and a top menu without a
  // caption is shown under its name.
  if (auto editor = FApp->HostActiveEditor())
    for (const auto& top : editor->HostMenus()->Menus()) FillMenu(bar->addMenu(top->Caption().isEmpty() ? top->Name() : top->Caption()), top.get());

  QMenu* help = bar->addMenu(QStringLiteral("Справка"));
  const QString name = PluginName.isEmpty() ? QStringLiteral("модуля") : PluginName;
  QAction* h = help->addAction(QStringLiteral("Справка: %1").arg(name), this, [this] {
    // Tested again at the click: the entry was enabled by what the handler was when the menu was
    // built, and calling an empty std::function would throw.
    if (OnPluginHelp) OnPluginHelp();
  });
  h->setEnabled(static_cast<bool>(OnPluginHelp));
  QAction* a = help->addAction(QStringLiteral("О модуле %1...").arg(name), this, [this] {
    if (OnPluginAbout) OnPluginAbout();
  });
  a->setEnabled(static_cast<bool>(OnPluginAbout));
}

// The view bookmarks of the active map's composition: one to add the view
// shown, then one item per bookmark that moves the view there.
void TMainWindow::BuildBookmarksMenu(QMenu* menu) {
  auto* view = dynamic_cast<TFrameworkMapView*>(FView->Widget());
  TVectorComposition* composition = view && FApp->HostActiveEditor() ? view->Composition() : nullptr;
  // The submenu stays in its place but greyed out when there is no editor, no composition, or a
  // map window of another kind.
  menu->setEnabled(composition != nullptr);
  if (!composition) return;
  menu->addAction(QStringLiteral("Добавить закладку"), this, [this, view] {
    // The composition is asked for at the click rather than captured, since the view may show
    // another one by then. Rebuild then adds the new bookmark to this menu.
    if (TVectorComposition* c = view->Composition()) c->Bookmarks()->Add(view);
    Rebuild();
  });
  TContainerBookmarks* bookmarks = composition->Bookmarks();
  if (bookmarks->Count() > 0) menu->addSeparator();
  for (int32_t i = 0; i < bookmarks->Count(); ++i)
    menu->addAction(bookmarks->Items(i)->Description(), this, [view, i] {
      // The index was fixed when the menu was made. If it was built with three bookmarks and two
      // remain, the third entry, index 2, does nothing.
      if (TVectorComposition* c = view->Composition())
        if (i < c->Bookmarks()->Count()) c->Bookmarks()->Go(view, i);
    });
}

// The layers of the active map, groups as submenus: the checked one is the
// active layer, which the map tools and "Сохранить активный слой" work on.
void TMainWindow::BuildLayersMenu(QMenu* menu) {
  auto editor = FApp->HostActiveEditor();
  if (!editor) {
    menu->addAction(QStringLiteral("(нет карты)"))->setEnabled(false);
    return;
  }
  auto container = editor->HostMap()->Container();
  ComPtr<ILayer> current = container->ActiveLayer();
  auto* active = dynamic_cast<THostLayer*>(current.get());
  // One exclusive group spans the menu and its submenus, so checking a layer in one submenu clears
  // the mark in another. As a child of the menu it is deleted with it.
  auto* group = new QActionGroup(menu);
  group->setExclusive(true);
  std::function<void(QMenu*, const std::vector<ComPtr<THostLayer>>&)> fill =
      [&](QMenu* into, const std::vector<ComPtr<THostLayer>>& layers) {
        for (const auto& layer : layers) {
          // A group opens as a submenu and cannot itself be made the active layer from here; only
          // the leaves get a handler.
          if (layer->IsGroup()) {
            fill(into->addMenu(layer->Name()), layer->Children());
            continue;
          }
          QAction* a = into->addAction(layer->Name());
          a->setCheckable(true);
          // With no active layer, or one that is not a THostLayer, the pointer is null and no
          // entry is checked.
          a->setChecked(layer.get() == active);
          group->addAction(a);
          connect(a, &QAction::triggered, this, [this, container, layer] {
            container->SetActiveLayer(layer);
            Rebuild();
          });
        }
      };
  fill(menu, editor->HostMap()->AllLayers());
  if (menu->isEmpty()) menu->addAction(QStringLiteral("(нет слоёв)"))->setEnabled(false);
}

// Hangs a drop-down list of sub-modes on the mode's button. The action must already be on the bar,
// because the button is looked up through it at the end. With another kind of map window, no
// handler or no sub-mode group, the button stays a plain one.
void TMainWindow::AddSubModes(QToolBar* bar, QAction* action, THostMapMode* mode) {
  // The entries are the framework's own sub-mode entries over the window's
  // mode, made from what the window's mode says of its sub-modes.
  auto* shown = dynamic_cast<TFrameworkMapView*>(FView->Widget());
  if (!shown) return;
  const TContainerModeClassRef modeClass = TFrameworkMapView::PluginModeClass();
  IContainerMode* handler = shown->GetRegisteredMode(modeClass, mode, true);
  if (!handler || handler->GetSubModeGroupNumber() == 0) return;
  QPointer<TFrameworkMapView> view(shown);
  // Called by the entries when they need the container. It yields null once the view is gone,
  // instead of a dangling pointer.
  TGetContainerEvent container = [view](QObject*, IModeContainer*& Container) {
    Container = view ? view->ModeButtonsContainer() : nullptr;
  };
  auto* menu = new QMenu(bar);
  menu->setObjectName(QStringLiteral("SubModes_") + mode->Name());
  TSubModeGroupDefinition group;
  // The list covers group 0 alone; the index i names the sub-mode both in the definition read and
  // in the button made for it.
  handler->GetSubModeGroupDefinition(0, group);
  for (int i = 0; i < group.ItemNumber; ++i) {
    TSubModeDefinition sub;
    handler->GetSubModeDefinition(0, i, sub);
    auto* entry = new TSubModeBarButton(menu, modeClass, mode, container, 0, i);
    entry->setText(sub.Caption);
    SetActionImage(entry, sub.ImageIndex);
    entry->SetImageIndex(sub.ImageIndex);
    entry->setEnabled(sub.Enabled);
    menu->addAction(entry);
  }
  // Checked as the window's mode and sub-mode stand when the list opens.
  connect(menu, &QMenu::aboutToShow, menu, [menu] {
    for (QAction* entry : menu->actions())
      if (auto* sub = dynamic_cast<TSubModeBarButton*>(entry)) sub->UpdateSubMode();
  });
  action->setMenu(menu);
  // With this popup mode a click on the button itself still chooses the mode, and only the arrow
  // beside it opens the list.
  if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
    button->setPopupMode(QToolButton::MenuButtonPopup);
}

void TMainWindow::BuildToolbars() {
  // The old bars leave the window at once but are deleted later from the event loop, as this may
  // run inside a handler started by one of their own buttons.
  for (QToolBar* t : FToolbars) {
    removeToolBar(t);
    t->deleteLater();
  }
  FToolbars.clear();
  auto editor = FApp->HostActiveEditor();
  if (!editor) return;
  auto map = editor->HostMap();
  auto container = map->Container();

  // The container modes of the map, whatever toolbars the plug-in made.
  QToolBar* modes = new QToolBar(QStringLiteral("Режимы карты"), this);
  modes->setObjectName(QStringLiteral("HostModes"));
  // An action group is exclusive by default, so "no mode", the view tools, figure editing and the
  // map's modes share a single check mark.
  auto* group = new QActionGroup(modes);
  QAction* none = modes->addAction(QStringLiteral("Без режима"));
  none->setCheckable(true);
  group->addAction(none);
  connect(none, &QAction::triggered, this, [this, container] {
    // The container's mode and the view's own tool are separate states, so both have to be ended
    // to be left without a mode; the check below tests both, and the edit tool, for the same
    // reason.
    container->SetCurrentMode(nullptr);
    FView->LeaveViewTool();
  });
  none->setChecked(!container->CurrentHostMode() && !container->EditTool() && !FView->ViewToolOn());
  // The map window's own tools: zoom, pan, the whole map, measure.
  for (QAction* tool : FView->ViewTools()) {
    // A toolbar does not take ownership of an action passed to it, so these tools survive the
    // deletion of the bar and can be put on the next one. Joining the new group takes them out of
    // the former bar's group.
    modes->addAction(tool);
    if (tool->isCheckable()) group->addAction(tool);
  }
  QAction* edit = modes->addAction(QStringLiteral("Редактирование фигур"));
  edit->setToolTip(QStringLiteral("Перемещение фигуры или её вершины мышью"));
  edit->setCheckable(true);
  edit->setChecked(container->EditTool());
  group->addAction(edit);
  connect(edit, &QAction::triggered, this, [container] { container->SetEditTool(true); });
  for (const auto& mode : map->AllModes()) {
    QAction* a = modes->addAction(mode->Caption());
    SetActionImage(a, mode->ImageIndex());
    // The mode's key (a letter or digit) chooses it in the map window.
    const int key = mode->KeyCode();
    // The key is shown when it lies strictly between space and DEL: 0x4D adds "(M)" to the hint,
    // while 0 or 0x20 leaves the hint alone. Both texts go into one arg() call, so a "%2" inside
    // the hint is not replaced.
    a->setToolTip(key > 0x20 && key < 0x7F ? QStringLiteral("%1 (%2)").arg(mode->Hint(), QChar(key)) : mode->Hint());
    a->setCheckable(true);
    a->setEnabled(mode->Enabled());
    a->setChecked(container->CurrentHostMode() == mode);
    group->addAction(a);
    // A plug-in that made its modes again since the bar was built (its
    // settings applied) has the mode of this name in their place: the bar is
    // rebuilt on the next idle pass, and a click before it takes that one.
    connect(a, &QAction::triggered, this, [container, map, mode] {
      // The mode the button was made for wins wherever it stands in the list. Otherwise the first
      // mode of the same name is taken, and with neither the click does nothing.
      ComPtr<THostMapMode> live;
      for (const auto& m : map->AllModes())
        if (m == mode || (!live && m->Name() == mode->Name())) live = m;
      if (live) container->SetCurrentMode(live.get());
    });
    if (mode->SubModeCount() > 0) AddSubModes(modes, a, mode.get());
  }
  addToolBar(Qt::TopToolBarArea, modes);
  FToolbars.push_back(modes);

  auto item = editor->HostProjectMap();
  if (!item) return;
  std::vector<ComPtr<THostToolbar>> bars = item->HostToolbars()->All();
  // Top to bottom, then left to right; a stable sort keeps bars at equal positions in their given
  // order. Positions (0,30), (50,0), (0,0) as x,y come out as (0,0), (50,0), (0,30).
  std::stable_sort(bars.begin(), bars.end(), [](const auto& a, const auto& b) {
    return std::make_pair(a->Pos().y(), a->Pos().x()) < std::make_pair(b->Pos().y(), b->Pos().x());
  });
  // Toolbars of one row share a y position; a new y starts a new row below
  // the row of the map's modes.
  int rowY = std::numeric_limits<int>::min();
  for (const auto& tb : bars) {
    if (!tb->Visible()) continue;
    QToolBar* qt = new QToolBar(tb->Caption(), this);
    qt->setObjectName(tb->Caption());
    bool dropped = false;
    for (const auto& b : tb->AllButtons()) {
      switch (b->Kind()) {
        case tbkSeparator:
          qt->addSeparator();
          break;
        case tbkMapCommand: {
          auto action = editor->HostActions()->FindAction(b->Name());
          QAction* qa = qt->addAction(action ? action->Caption() : b->Caption());
          // The button's own image goes first, 0 being a valid index; then the action's, and -1
          // when there is neither.
          SetActionImage(qa, b->Image() >= 0 ? b->Image() : action ? action->ImageIndex() : -1);
          qa->setEnabled(action && action->Enabled());
          qa->setCheckable(b->Toggle() || (action && action->Checked()));
          qa->setChecked(action && action->Checked());
          if (action) {
            qa->setToolTip(action->Hint());
            connect(qa, &QAction::triggered, this, [action] { action->Execute(); });
          }
          break;
        }
        case tbkContainerMode: {
          if (b->Name() == QLatin1String("ContainerModeSelect")) {
            // The host's own selection, on its bar of work modes.
            QAction* qa = qt->addAction(b->Caption().isEmpty() ? QStringLiteral("Выбор") : b->Caption());
            qa->setToolTip(b->HintText());
            qa->setCheckable(true);
            qa->setChecked(!container->CurrentHostMode() && !container->EditTool() && !FView->ViewToolOn());
            connect(qa, &QAction::triggered, this, [this, container] {
              container->SetCurrentMode(nullptr);
              FView->LeaveViewTool();
            });
            break;
          }
          // The mode bar offers every mode of the map, with its sub-modes
          // and key: a second entry here would show the same tool twice.
          dropped = true;
          break;
        }
        default:
          // Commands of the full host application are not part of the
          // stand-in: a button for one would do nothing.
          dropped = true;
          break;
      }
    }
    // Where entries were left out, separators that no longer part two
    // entries go, and a bar left with nothing is not shown.
    if (dropped) {
      QAction* previous = nullptr;
      // actions() returns a copy of the list, so removing entries does not upset the loop. A
      // separator goes if it comes first or follows another one, and the line after the loop takes
      // a trailing one: "| A | | B |" becomes "A | B".
      for (QAction* a : qt->actions()) {
        if (a->isSeparator() && (!previous || previous->isSeparator()))
          qt->removeAction(a);
        else
          previous = a;
      }
      if (previous && previous->isSeparator()) qt->removeAction(previous);
    }
    // Deleted directly, as the bar is not yet in the window's toolbar area or in FToolbars. A bar
    // that had no entries to begin with has dropped unset and is still shown.
    if (dropped && qt->actions().isEmpty()) {
      delete qt;
      continue;
    }
    // The first bar shown differs from the starting value and so breaks the row too: bars at y 0,
    // 0 and 30 give breaks before the first and the third. A bar skipped above leaves rowY alone,
    // so the next one of its row still makes the break.
    if (tb->Pos().y() != rowY) {
      addToolBarBreak(Qt::TopToolBarArea);
      rowY = tb->Pos().y();
    }
    addToolBar(Qt::TopToolBarArea, qt);
    FToolbars.push_back(qt);
  }
}

void TMainWindow::UpdateUndo() {
  auto editor = FApp->HostActiveEditor();
  FUndo->setEnabled(editor && editor->HostMap()->CanUndo());
}

// CanUndo is asked again because the enabled state may be older than the model. The view is
// refreshed here at once, without waiting for the next tick.
void TMainWindow::UndoMapEdit() {
  auto editor = FApp->HostActiveEditor();
  if (!editor || !editor->HostMap()->CanUndo()) return;
  editor->HostMap()->Undo();
  UpdateUndo();
  FView->ModelChanged();
}

// The active project comes as an IProject, while adding a map takes the host's own project object,
// so the list is searched for the one with the same interface pointer.
void TMainWindow::AddNewMap() {
  for (const auto& project : FApp->AllProjects())
    if (static_cast<IProject*>(project.get()) == FApp->ActiveProject().get()) {
      int n = 1;
      // Counts the maps the project has, leaving out null entries: with two maps the new one is
      // named "Карта 3".
      for (const auto& m : project->MapItems()) n += m ? 1 : 0;
      FApp->AddNewMap(project, QStringLiteral("Карта %1").arg(n));
      break;
    }
  Rebuild();
}

void TMainWindow::OpenProjectFile() {
  ui::TFileDialogOptions options;
  options.Caption = QStringLiteral("Открыть проект");
  options.Filter = QStringLiteral("Проекты TavexGIS (*.json)");
  const QString file = ui::OpenFileName(options);
  if (file.isEmpty()) return;
  try {
    auto project = LoadProjectFile(file);
    // The project is added before its maps are opened. A file that fails to load throws earlier,
    // on the line above, and adds nothing.
    FApp->AddProject(project, false);
    for (const auto& map : project->MapItems())
      if (map->OpenOnLoad()) FApp->OpenMap(map);
  } catch (const Exception& e) {
    ui::MessageDlg(e.Message(), ui::mtWarning, ui::mbOKOnly, options.Caption);
  }
  // Runs after an error as well: the project may already have been added when opening one of its
  // maps failed, and the menus must then show it.
  Rebuild();
}

// The result of SaveProject is not needed here, since it tells the user of a failure itself.
// Without an active project no entry matches and nothing is saved.
void TMainWindow::SaveActiveProject(bool askName) {
  auto active = FApp->ActiveProject();
  for (const auto& project : FApp->AllProjects())
    if (static_cast<IProject*>(project.get()) == active.get()) SaveProject(project.get(), askName);
}

void TMainWindow::SaveLayerFile() {
  auto editor = FApp->HostActiveEditor();
  if (!editor) return;
  ComPtr<ILayer> active = editor->HostMap()->Container()->ActiveLayer();
  // The plain pointer is valid as long as the ComPtr above it holds the layer, which covers the
  // file dialog and the export below.
  auto* layer = dynamic_cast<THostLayer*>(active.get());
  const QString caption = QStringLiteral("Сохранить слой как shape-файл");
  if (!layer) {
    QMessageBox::warning(this, caption, QStringLiteral("На карте нет активного слоя"));
    return;
  }
  const QString file =
      QFileDialog::getSaveFileName(this, caption, layer->Name() + QStringLiteral(".shp"), QStringLiteral("Shape-файлы (*.shp)"));
  if (file.isEmpty()) return;
  try {
    SaveLayerAsShapeFile(*layer, file);
  } catch (const Exception& e) {
    QMessageBox::warning(this, caption, e.Message());
  }
}

}  // namespace tavex::host
