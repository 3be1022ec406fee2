/*
 * Keeps the list of open projects, the active project and the active map editor, and tells
 * subscribers about each change through three separate sink lists: the application's, the
 * project's and the map's. Opening, activating and closing a map all switch the editor through
 * SetActiveEditor, while the callers fire the events around it. Closing works downwards: the
 * application closes its projects, and a project closes its open maps before it is forgotten. User
 * input, painting and idle time are passed on to the active window and do nothing, or less,
 * without one.
 */
#include "host/model/application.h"

#include <QMessageBox>
#include <algorithm>
#include <cstdio>

namespace tavex::host {

THostApplication::THostApplication() : FProperties(MakeComObject<THostProperties>()) {}

THostApplication::~THostApplication() = default;

ComPtr<IProject> THostApplication::Projects(int32_t index) {
  // Has to come first, because the vector access below does not check its index.
  CheckIndex(index, FProjects.size(), "Application.Projects");
  return FProjects[index];
}

// With no active window this and the two methods below return an empty pointer, so callers must
// test the result.
ComPtr<IMap> THostApplication::ActiveMap() {
  return FActiveEditor ? ComPtr<IMap>(FActiveEditor->HostMap()) : ComPtr<IMap>();
}

ComPtr<IMapContainer> THostApplication::ActiveMapContainer() {
  return FActiveEditor ? ComPtr<IMapContainer>(FActiveEditor->HostMap()->Container()) : ComPtr<IMapContainer>();
}

ComPtr<ILayer> THostApplication::ActiveLayer() {
  return FActiveEditor ? FActiveEditor->HostMap()->Container()->ActiveLayer() : ComPtr<ILayer>();
}

// OnMessageBox replaces everything below it, and flags reach nothing else. Without it the text
// goes to stderr even when a box follows, and the result is 1 for OK or 2 for another answer. With
// no visible window nobody can answer, so 1 is returned at once.
int32_t THostApplication::MessageBox(const QString& text, const QString& caption, int32_t flags) {
  if (OnMessageBox) return OnMessageBox(text, caption, flags);
  std::fprintf(stderr, "tavexgis: message: %s%s%s\n", caption.toUtf8().constData(), caption.isEmpty() ? "" : ": ",
               text.toUtf8().constData());
  if (FMainWindow && FMainWindow->isVisible())
    return QMessageBox::information(FMainWindow, caption, text) == QMessageBox::Ok ? 1 : 2;
  return 1;  // OK
}

void THostApplication::ProgressStart(const QString& caption, int32_t total) {
  FProgressCaption = caption;
  FProgressTotal = total;
  FProgressDone = 0;
  ++FProgressStarts;
  if (OnStatus) OnStatus(caption);
}

void THostApplication::ProgressPosition(int32_t position) {
  FProgressDone = position;
  // Shown in steps of a hundredth, so a walk over a million parts does not
  // spend its time on the status line.
  if (OnStatus && FProgressTotal > 0 && (position == FProgressTotal || position % std::max(1, FProgressTotal / 100) == 0))
    OnStatus(QStringLiteral("%1: %2 из %3").arg(FProgressCaption).arg(position).arg(FProgressTotal));
}

// Counts on from the last position, whichever method set it, and reports each step without
// thinning.
void THostApplication::ProgressStep() {
  ++FProgressDone;
  if (OnStatus && FProgressTotal > 0)
    OnStatus(QStringLiteral("%1: %2 из %3").arg(FProgressCaption).arg(FProgressDone).arg(FProgressTotal));
}

void THostApplication::ProgressEnd() {
  ++FProgressEnds;
  // A zero total also silences later steps until the next ProgressStart. The caption is kept.
  FProgressTotal = FProgressDone = 0;
  if (OnStatus) OnStatus(QString());
}

void THostApplication::AddProject(const ComPtr<THostProject>& project, bool created) {
  if (!project) return;
  project->SetApplication(this);
  FProjects.push_back(project);
  // The project is listed and active before any event goes out, so a subscriber that asks the
  // application for its active project gets this one.
  FActiveProject = project;
  IProject* p = project.get();
  if (created)
    FSinks.Fire("ProjectNew", [p](IApplicationEvents* s) { s->ProjectNew(p); });
  else
    FSinks.Fire("ProjectOpen", [p](IApplicationEvents* s) { s->ProjectOpen(p); });
  // Goes to the project's own subscribers, so a sink that subscribes while handling ProjectNew or
  // ProjectOpen is already there to hear it.
  project->Sinks().Fire("ProjectActivate", [](IProjectEvents* s) { s->ProjectActivate(); });
  HostModelChanged();
}

void THostApplication::CloseProject(const ComPtr<THostProject>& project) {
  auto it = std::find(FProjects.begin(), FProjects.end(), project);
  if (it == FProjects.end()) return;
  // Holds the project through the events and the removal from the list, since the list may have
  // the last other reference.
  ComPtr<THostProject> keep = project;
  for (const auto& map : project->MapItems())
    if (map->IsOpen()) CloseMap(map);
  IProject* p = project.get();
  FSinks.Fire("ProjectClose", [p](IApplicationEvents* s) { s->ProjectClose(p); });
  // Searched again because subscribers have run since the first search, and a change to the list
  // would make that iterator invalid.
  FProjects.erase(std::find(FProjects.begin(), FProjects.end(), project));
  if (FActiveProject == project) {
    FActiveProject = FProjects.empty() ? ComPtr<THostProject>() : FProjects.back();
    if (FActiveProject)
      FActiveProject->Sinks().Fire("ProjectActivate", [](IProjectEvents* s) { s->ProjectActivate(); });
  }
  HostModelChanged();
}

// Fires no events itself. An empty editor is allowed and means that no map window is active.
void THostApplication::SetActiveEditor(const ComPtr<THostMapEditor>& editor) {
  FActiveEditor = editor;
  HostModelChanged();
}

void THostApplication::OpenMap(const ComPtr<THostProjectMap>& map) {
  if (!map || map->IsOpen()) return;
  auto project = map->HostProject();
  // The old map hears MapDeactivate while its editor is still the active one. The newly opened map
  // gets MapEvents_Open and no MapActivate.
  if (FActiveEditor && FActiveEditor->HostProjectMap() != map) {
    auto old = FActiveEditor->HostProjectMap();
    if (old) old->Sinks().Fire("MapDeactivate", [](IProjectMapEvents* s) { s->MapDeactivate(); });
  }
  map->OpenWindow();
  SetActiveEditor(map->HostEditor());
  IDispatch* item = static_cast<IProjectMap*>(map.get());
  if (project) project->Sinks().Fire("OpenItem", [item](IProjectEvents* s) { s->OpenItem(item); });
  map->Sinks().Fire("MapEvents_Open", [](IProjectMapEvents* s) { s->MapEvents_Open(); });
  for (const auto& layer : map->HostMap()->FigureLayers()) {
    ILayer* l = static_cast<IFeatureLayer*>(layer.get());
    map->Sinks().Fire("LayerLoaded", [l](IProjectMapEvents* s) { s->LayerLoaded(l); });
  }
}

ComPtr<THostProjectMap> THostApplication::AddNewMap(const ComPtr<THostProject>& project, const QString& caption,
                                                    THostProjectFolder* folder) {
  if (!project) return {};
  ComPtr<THostProjectMap> map;
  if (folder) {
    // NewMap would put the map at the end of the project, so a map for a folder is made here and
    // handed to the folder instead.
    map = MakeComObject<THostProjectMap>(project.get(), caption);
    folder->AddItem(ComPtr<IDispatch>(static_cast<IProjectMap*>(map.get())));
  } else {
    map = project->NewMap(caption);
  }
  IDispatch* item = static_cast<IProjectMap*>(map.get());
  // Comes before OpenMap so that a subscriber can subscribe to the new map here and still receive
  // its open events.
  project->Sinks().Fire("NewItem", [item](IProjectEvents* s) { s->NewItem(item); });
  OpenMap(map);
  HostModelChanged();
  return map;
}

void THostApplication::CloseMap(const ComPtr<THostProjectMap>& map) {
  if (!map || !map->IsOpen()) return;
  ComPtr<THostProjectMap> keep = map;
  // Worked out before CloseWindow, because the map has no editor to compare with once its window
  // is closed.
  const bool active = FActiveEditor && FActiveEditor == map->HostEditor();
  if (active) map->Sinks().Fire("MapDeactivate", [](IProjectMapEvents* s) { s->MapDeactivate(); });
  IDispatch* item = static_cast<IProjectMap*>(map.get());
  if (auto project = map->HostProject())
    project->Sinks().Fire("CloseItem", [item](IProjectEvents* s) { s->CloseItem(item); });
  map->Sinks().Fire("MapClose", [](IProjectMapEvents* s) { s->MapClose(); });
  map->CloseWindow();
  if (active) {
    // Another open window of the active project takes over, if any.
    ComPtr<THostMapEditor> next;
    for (const auto& p : FProjects)
      for (const auto& m : p->MapItems())
        if (m->IsOpen() && !next) next = m->HostEditor();
    // Also runs when no other window was found, so the closed window's editor does not stay
    // active.
    SetActiveEditor(next);
    if (next)
      if (auto item2 = next->HostProjectMap())
        item2->Sinks().Fire("MapActivate", [](IProjectMapEvents* s) { s->MapActivate(); });
  }
}

void THostApplication::ActivateMap(const ComPtr<THostProjectMap>& map) {
  if (!map || !map->IsOpen() || (FActiveEditor && FActiveEditor == map->HostEditor())) return;
  if (FActiveEditor)
    if (auto old = FActiveEditor->HostProjectMap())
      old->Sinks().Fire("MapDeactivate", [](IProjectMapEvents* s) { s->MapDeactivate(); });
  SetActiveEditor(map->HostEditor());
  // Activating a map makes its project the active one too; OpenMap leaves the active project as it
  // is.
  if (auto project = map->HostProject()) FActiveProject = project;
  map->Sinks().Fire("MapActivate", [](IProjectMapEvents* s) { s->MapActivate(); });
}

void THostApplication::Idle() {
  const TVariant done(true);
  FSinks.Fire("Idle", [&done](IApplicationEvents* s) { s->Idle(done); });
  // Runs after the Idle event, so the actions' handlers see whatever the subscribers changed in
  // it.
  if (FActiveEditor)
    for (const auto& action : FActiveEditor->HostActions()->All()) action->UpdateState();
}

void THostApplication::MouseDown(int32_t button, int32_t shift, int32_t x, int32_t y) {
  if (!FActiveEditor) return;
  auto item = FActiveEditor->HostProjectMap();
  if (!item) return;
  auto container = FActiveEditor->HostMap()->Container();
  // The mode and sub-mode may both be missing; subscribers then get null pointers and must allow
  // for that. The local references keep both objects alive during the event.
  auto mode = container->CurrentHostMode();
  ComPtr<THostSubMode> sub = mode ? mode->CurrentSubMode() : ComPtr<THostSubMode>();
  const QPointF p = container->PixelToModel(x, y);
  ICustomMapMode* m = mode.get();
  ICustomSubMode* sm = sub.get();
  item->Sinks().Fire("MouseDown", [&](IProjectMapEvents* s) { s->MouseDown(m, sm, button, shift, x, y, p.x(), p.y()); });
}

void THostApplication::Paint(QPainter* painter) {
  if (!FActiveEditor) return;
  auto item = FActiveEditor->HostProjectMap();
  auto container = FActiveEditor->HostMap()->Container();
  container->SetPainter(painter);
  if (item) item->Sinks().Fire("MapPaint", [](IProjectMapEvents* s) { s->MapPaint(); });
  // The painter belongs to the caller and is lent for the MapPaint event, so the container must
  // not keep it afterwards.
  container->SetPainter(nullptr);
}

void THostApplication::Close() {
  if (FClosed) return;
  // Set before the first event, so a subscriber that calls Close again returns at once. The
  // reference below keeps the application alive if subscribers let go of theirs.
  FClosed = true;
  ComPtr<THostApplication> keep(this);
  FSinks.Fire("ApplicationClosing", [](IApplicationEvents* s) { s->ApplicationClosing(); });
  while (!FProjects.empty()) CloseProject(FProjects.back());
}

void THostApplication::DropSubscribers() {
  FSinks.Clear();
  for (const auto& project : FProjects) {
    project->Sinks().Clear();
    for (const auto& map : project->MapItems()) {
      map->Sinks().Clear();
      // A map without an open window has no editor, and so no actions to clear.
      if (auto editor = map->HostEditor())
        for (const auto& action : editor->HostActions()->All()) action->ClearHandlers();
    }
  }
}

}  // namespace tavex::host
