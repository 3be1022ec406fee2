/*
 * Saves the active map as a composition document with one layer file per top-level layer, and
 * opens such a document as a new map item in a project. Saving settles names and checks holders
 * first, then writes the layer files, points the figure layers at them, and writes the composition
 * last. Opening takes the file's lock, loads the composition, rebuilds the map from the layers its
 * figure layers refer to, and hands composition, lock and view to the map view. The functions
 * ending in Asked wrap both directions in dialogs and turn exceptions into messages and a false
 * result.
 */
#include "host/window/map_composition.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "framework/compositions/composition_page.h"
#include "framework/compositions/folder_layers.h"
#include "framework/files/file_lock.h"
#include "framework/files/file_manager.h"
#include "framework/streams/property_stream.h"
#include "framework/vectors/vector_composition.h"
#include "host/model/application.h"
#include "host/model/map.h"
#include "host/model/project_file.h"
#include "host/window/framework_map_view.h"
#include "host/window/host_feature_layer.h"
#include "host/window/host_layer_file.h"
#include "platform/ui/dialogs.h"

namespace tavex::host {

namespace {

// A layer's name as part of a file name: no folder separators, no
// characters other systems refuse.
QString FilePart(const QString& Name) {
  // Each refused character becomes one underscore, so "a/b:c" gives "a_b_c". Leading dots go after
  // the trim, and a name with nothing left, such as "...", gets the fallback so that a file name
  // never lacks this part.
  QString part;
  for (const QChar c : Name) part += (c < QChar(0x20) || QStringLiteral("/\\:*?\"<>|").contains(c)) ? QChar('_') : c;
  part = part.trimmed();
  while (part.startsWith(QLatin1Char('.'))) part.remove(0, 1);
  return part.isEmpty() ? QStringLiteral("Слой") : part;
}

// Fails when another holder has the file; a missing file is free.
void CheckNotHeld(const QString& FileName) {
  // The lock is taken only to find out whether it can be; a refusal leaves as LockFile's
  // exception. It is given back at once, since the save that follows has to write the file.
  std::unique_ptr<TFileLock> probe = TFileManager::LockFile(FileName);
  TFileManager::UnlockFile(probe);
}

// Where each layer of the map is: its top-level layer and the path of child
// indexes below it.
void PlaceLayers(const ComPtr<THostLayer>& Top, const ComPtr<THostLayer>& Layer, const QString& Path,
                 std::map<const THostLayer*, std::pair<THostLayer*, QString>>& Places) {
  // The top-level layer gets an empty path. Below it, indexes are joined by slashes: the first
  // child of the third child is "2/0". Paths depend on child order, so they are worked out anew at
  // each save.
  Places[Layer.get()] = {Top.get(), Path};
  const auto& children = Layer->Children();
  for (size_t i = 0; i < children.size(); ++i)
    PlaceLayers(Top, children[i], Path.isEmpty() ? QString::number(i) : Path + QLatin1Char('/') + QString::number(i),
                Places);
}

// Gives the figure layers in the order the active page lists them, leaving out layers of other
// kinds. Without an active page the result is empty. The pointers are not owned and last only as
// long as the composition's layers.
std::vector<THostFeatureLayer*> CompositionLayers(TVectorComposition& Composition) {
  std::vector<THostFeatureLayer*> layers;
  if (TCompositionPage* page = Composition.ActivePage())
    for (TCompositionLayer* layer : page->Layers()->LayerList())
      if (auto* figures = dynamic_cast<THostFeatureLayer*>(layer)) layers.push_back(figures);
  return layers;
}

bool LayerInSomeMap(THostApplication& App, const THostLayer* Layer) {
  // A std::function is used because the lambda calls itself for child layers, so a layer nested at
  // any depth is found, not just a top-level one.
  std::function<bool(const std::vector<ComPtr<THostLayer>>&)> holds = [&](const auto& layers) {
    for (const auto& l : layers)
      if (l.get() == Layer || holds(l->Children())) return true;
    return false;
  };
  for (const auto& project : App.AllProjects())
    for (const auto& item : project->MapItems())
      if (holds(item->HostMap()->AllLayers())) return true;
  return false;
}

// These keys are shared by the OnSave and OnLoad handlers below. Renaming one makes the stored
// settings or view of existing files go unread.
const QString kMapItem = QStringLiteral("HostMap");
const QString kView = QStringLiteral("View");

}  // namespace

void SaveMapComposition(THostApplication& App, TFrameworkMapView& View, const QString& FileName) {
  auto editor = App.HostActiveEditor();
  TVectorComposition* composition = View.Composition();
  // What is saved is always the active editor's map together with the view's current composition.
  // A caller that wants another map must activate it first, as SaveMapToItsComposition does.
  ComPtr<THostProjectMap> item = editor ? editor->HostProjectMap() : nullptr;
  if (!composition || !item) throw Exception(QStringLiteral("Нет открытой карты"));
  if (FileName.isEmpty()) throw Exception(QStringLiteral("Не задано имя файла"));
  RegisterHostFeatureLayerClass();
  const QFileInfo info(FileName);
  const QString file = info.absoluteFilePath();
  const QString folder = info.absolutePath();
  ComPtr<THostMap> map = item->HostMap();

  // One layer file per top-level layer; a file this map's layer already
  // has is written again through its client.
  TLayerFileScope scope(item->HostProject().get());
  scope.PendingMap = map.get();
  // Keyed by top-level layer, because all figure layers below one top-level layer share its file.
  // Every client put here is closed by release, on success and on failure alike.
  std::map<const THostLayer*, TDataClient*> clients;
  std::map<const THostLayer*, std::pair<THostLayer*, QString>> places;
  std::set<QString> names;
  auto release = [&] {
    for (auto& [layer, client] : clients) TDataClient::Close(client, true);
    clients.clear();
  };
  // The names first, and every file another holder has refused before any
  // is written.
  std::vector<std::pair<ComPtr<THostLayer>, QString>> files;
  for (const auto& top : map->AllLayers()) {
    PlaceLayers(top, top, QString(), places);
    const QString stem = QStringLiteral("%1 - %2").arg(info.completeBaseName(), FilePart(top->Name()));
    QString name = QDir(folder).filePath(stem + QStringLiteral(".tlayer"));
    // Layers may share a name, or differ only in characters FilePart replaces. The second "Roads"
    // in "plan" becomes "plan - Roads (2).tlayer", the third "(3)". Names are compared in lower
    // case, so two that differ only in case do not end up as one file where case is ignored.
    for (int n = 2; names.count(name.toLower()); ++n)
      name = QDir(folder).filePath(QStringLiteral("%1 (%2).tlayer").arg(stem).arg(n));
    names.insert(name.toLower());
    // A file that already has a client in this program is judged by the layer it carries, not by a
    // lock probe: this same layer may be written again, while another layer's file or other data
    // is refused.
    if (TDataClient* client = FileManager().GetClient(name)) {
      auto* data = dynamic_cast<THostLayerData*>(client->Data());
      if (!data || data->Layer() != top)
        throw EFileManagerError(QStringLiteral("Файл \"%1\" в настоящее время используется").arg(name));
    } else {
      CheckNotHeld(name);
    }
    files.emplace_back(top, name);
  }
  // The composition's own file is let go while it is written; any other
  // holder refuses the save before anything is written.
  std::unique_ptr<TFileLock>& ownLock = View.CompositionLock();
  const bool ownFile = ownLock && QFileInfo(ownLock->FileName()).absoluteFilePath() == file;
  // This must come before the CheckNotHeld call below, which would otherwise take the window's own
  // lock for another holder and refuse to save a composition over itself.
  if (ownFile) ownLock.reset();
  // Held again when the save ends (a failed one leaves its own file as it
  // was, and held as before); a file another program takes meanwhile is
  // left unlocked.
  bool relock = ownFile;
  // Active is a reference, so the value at scope exit decides. Saving under a new name starts with
  // false: a failure leaves the lock on the former file alone, and success replaces it with one on
  // the new file. The destructor may run while an exception is unwinding, so it must not let one
  // out.
  struct TRelock {
    std::unique_ptr<TFileLock>& Lock;
    const QString& File;
    const bool& Active;
    ~TRelock() {
      if (!Active) return;
      try {
        Lock = TFileManager::LockFile(File);
      } catch (const Exception&) {
      }
    }
  } relocking{ownLock, file, relock};
  CheckNotHeld(file);

  try {
    for (const auto& [top, name] : files) {
      TDataClient* client = FileManager().GetClient(name);
      if (client) {
        static_cast<THostLayerData*>(client->Data())->SetMap(map.get());
        // The map entry is a copy of the existing client, so that release closes the copy and not
        // the client that was already in use. A client created in the other branch is stored
        // itself.
        clients[top.get()] = client->Copy();
      } else {
        // The scope carries the layer to the client about to be created, so Pending has to be set
        // before each CreateClient call.
        scope.Pending = top;
        client = FileManager().CreateClient(name, HostLayerFileType(), nullptr, QVariant(), folder);
        clients[top.get()] = client;
      }
      client->Save();
    }
    for (THostFeatureLayer* layer : CompositionLayers(*composition)) {
      auto place = places.find(layer->HostLayer());
      // A figure layer whose host layer is not in this map keeps whatever file reference it has.
      if (place == places.end()) continue;
      // For a figure layer two levels down this passes the client of its top-level layer and a
      // path such as "2/0".
      layer->SetLayerFile(clients[place->second.first], place->second.second);
    }
  } catch (...) {
    release();
    throw;
  }
  release();

  // The map item's settings and the window's view go with the document.
  const TSavedMapView view = View.CurrentView();
  const QByteArray settings = SerializeMapSettings(item.get());
  composition->SetCaption(item->Caption());
  // The handler refers to local variables, while the composition outlives this function. It is
  // therefore cleared on both ways out of the save below. The defaults written here match those
  // OnLoad reads with.
  composition->OnSave = [&](TComposition*, TPropertyStream* Stream) {
    Stream->WriteString(kMapItem, QString::fromUtf8(settings), QString());
    Stream->CreateDir(kView);
    Stream->WriteFlatPoint(QStringLiteral("ViewCenter"), view.Centre);
    Stream->WriteDouble(QStringLiteral("ViewScale"), view.Scale, 1.0);
    Stream->WriteDouble(QStringLiteral("ScaleXY"), view.ScaleXY, 1.0);
    Stream->WriteBoolean(QStringLiteral("Navigated"), view.Navigated, true);
    Stream->Close();
  };
  try {
    composition->SaveAsToFile(file);
  } catch (...) {
    composition->OnSave = nullptr;
    throw;
  }
  composition->OnSave = nullptr;
  // The edits are in the layer files now.
  map->MarkSaved();
  // Held from now on, as an opened composition is.
  relock = true;
}

ComPtr<THostProjectMap> OpenMapComposition(THostApplication& App, TFrameworkMapView& View,
                                           const ComPtr<THostProject>& Project, const QString& FileName,
                                           QStringList* Problems) {
  RegisterHostFeatureLayerClass();
  HostLayerFileType();
  const QString file = QFileInfo(FileName).absoluteFilePath();
  // Locked before reading and kept in a local variable, so any exception up to AdoptComposition
  // lets the file go again.
  std::unique_ptr<TFileLock> lock = TFileManager::LockFile(file);
  // No lock comes back for a missing file, which CheckNotHeld accepts but which is an error here.
  if (!lock) throw EInOutError(QStringLiteral("Файл \"%1\" не найден").arg(file));

  auto composition = std::make_unique<TVectorComposition>();
  QByteArray settings;
  TSavedMapView view;
  composition->OnLoad = [&](TComposition*, TPropertyStream* Stream) {
    settings = Stream->ReadString(kMapItem, QString()).toUtf8();
    // Without a stored view the handler stops here, and view keeps its initial values, Valid
    // included.
    if (!Stream->OpenDir(kView)) return;
    view.Centre = Stream->ReadFlatPoint(QStringLiteral("ViewCenter"));
    view.Scale = Stream->ReadDouble(QStringLiteral("ViewScale"), 1.0);
    view.ScaleXY = Stream->ReadDouble(QStringLiteral("ScaleXY"), 1.0);
    view.Navigated = Stream->ReadBoolean(QStringLiteral("Navigated"), true);
    Stream->Close();
    // A view the file cannot have come from is not taken.
    view.Valid = std::isfinite(view.Centre.X) && std::isfinite(view.Centre.Y) && std::isfinite(view.Scale) &&
                 view.Scale > 0 && std::isfinite(view.ScaleXY) && view.ScaleXY > 0;
  };
  // The scope has to exist before loading starts, as the problems met with layer files are
  // collected in it during the load.
  TLayerFileScope scope(Project.get());
  try {
    composition->LoadFromFile(file);
  } catch (...) {
    composition->OnLoad = nullptr;
    throw;
  }
  composition->OnLoad = nullptr;
  if (Problems) *Problems << scope.Problems;

  // The map's top-level layers in the map's order (the page lists the
  // layer drawn last first), each once.
  std::vector<ComPtr<THostLayer>> tops;
  ComPtr<THostLayer> active;
  const std::vector<THostFeatureLayer*> layers = CompositionLayers(*composition);
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    THostLayerData* data = (*it)->LayerFileData();
    if (!data || !data->Layer()) continue;
    // Several figure layers can come from one layer file. If the page lists C, B2, B1, A, with
    // both B layers from one file, the reversed walk gives A, B, C.
    if (std::find(tops.begin(), tops.end(), data->Layer()) != tops.end()) continue;
    // One layer object must not belong to two maps. The check comes before the item is created or
    // added, so a refusal leaves the project as it was.
    if (LayerInSomeMap(App, data->Layer().get()))
      throw EFileManagerError(QStringLiteral("Слой \"%1\" уже открыт на другой карте").arg(data->Layer()->Name()));
    tops.push_back(data->Layer());
    if (data->ActiveLayer()) active = data->ActiveLayer();
  }

  const QString caption =
      composition->Caption().isEmpty() ? QFileInfo(file).completeBaseName() : composition->Caption();
  auto item = MakeComObject<THostProjectMap>(Project.get(), caption);
  // Settings are parsed while the item is still outside the project; if parsing throws, nothing
  // has been added yet.
  if (!settings.isEmpty()) ParseMapSettings(settings, item.get(), file);
  for (const auto& top : tops) item->HostMap()->AddLayer(top);
  // Set after the layers are added, since the active layer is one of theirs. If several layer
  // files name one, the last in map order wins.
  if (active) item->HostMap()->Container()->SetActiveLayer(active);
  Project->AddItem(ComPtr<IDispatch>(static_cast<IProjectMap*>(item.get())));
  App.OpenMap(item);
  // Comes last because it gives away the composition and the lock; neither may be used here
  // afterwards.
  View.AdoptComposition(item->HostMap(), std::move(composition), std::move(lock), view);
  return item;
}

// Lists open maps that have unsaved edits and also a composition file in this view; an edited map
// without such a file is left out.
std::vector<ComPtr<THostProjectMap>> MapsWithUnsavedCompositions(THostApplication& App,
                                                                  const TFrameworkMapView& View) {
  std::vector<ComPtr<THostProjectMap>> edited;
  for (const auto& project : App.AllProjects())
    for (const auto& item : project->MapItems())
      if (item->IsOpen() && item->HostMap()->HasUnsavedEdits() &&
          !View.CompositionFileOf(item->HostMap().get()).isEmpty())
        edited.push_back(item);
  return edited;
}

bool SaveMapToItsComposition(THostApplication& App, TFrameworkMapView& View, const ComPtr<THostProjectMap>& Item) {
  const QString caption = QStringLiteral("Сохранить композицию карты");
  const QString file = View.CompositionFileOf(Item->HostMap().get());
  if (file.isEmpty()) return false;
  auto editor = App.HostActiveEditor();
  const ComPtr<THostProjectMap> was = editor ? editor->HostProjectMap() : nullptr;
  // SaveMapComposition works on the active map, so this one is activated and the view brought up
  // to date first. The map active before is restored below, whether or not the save succeeded.
  App.ActivateMap(Item);
  View.ModelChanged();
  bool saved = true;
  try {
    SaveMapComposition(App, View, file);
  } catch (const Exception& e) {
    ui::MessageDlg(e.Message(), ui::mtWarning, ui::mbOKOnly, caption);
    saved = false;
  }
  if (was && was != Item) {
    App.ActivateMap(was);
    View.ModelChanged();
  }
  return saved;
}

bool SaveMapCompositionAsked(THostApplication* App, QWidget* ViewWidget) {
  const QString caption = QStringLiteral("Сохранить карту как композицию");
  auto* view = dynamic_cast<TFrameworkMapView*>(ViewWidget);
  auto editor = App->HostActiveEditor();
  ComPtr<THostProjectMap> item = editor ? editor->HostProjectMap() : nullptr;
  if (!view || !view->Composition() || !item) {
    ui::MessageDlg(QStringLiteral("Нет открытой карты"), ui::mtWarning, ui::mbOKOnly, caption);
    return false;
  }
  const QString current = view->Composition()->FileName();
  try {
    // The dialog proposes the present file, or the map's caption made fit for a file name when the
    // composition has none yet. EAbort is caught separately below, so backing out returns false
    // without a message.
    const QString file =
        FileManager().SaveAsDialog(current.isEmpty() ? FilePart(item->Caption()) : current,
                                   MapCompositionFileType(), caption);
    SaveMapComposition(*App, *view, file);
  } catch (const EAbort&) {
    return false;
  } catch (const Exception& e) {
    ui::MessageDlg(e.Message(), ui::mtWarning, ui::mbOKOnly, caption);
    return false;
  }
  return true;
}

bool OpenMapCompositionAsked(THostApplication* App, QWidget* ViewWidget) {
  const QString caption = QStringLiteral("Открыть композицию карты");
  auto* view = dynamic_cast<TFrameworkMapView*>(ViewWidget);
  if (!view) return false;
  QString file;
  try {
    file = FileManager().OpenDialog(QString(), MapCompositionFileType(), caption);
  } catch (const EAbort&) {
    return false;
  }
  // A composition open here already: its map is shown.
  if (ComPtr<THostMap> open = view->MapOfCompositionFile(file))
    for (const auto& p : App->AllProjects())
      for (const auto& item : p->MapItems())
        if (item->IsOpen() && item->HostMap() == open) {
          App->ActivateMap(item);
          return true;
        }
  ComPtr<THostProject> project;
  for (const auto& p : App->AllProjects())
    if (static_cast<IProject*>(p.get()) == App->ActiveProject().get()) project = p;
  // Remembers whether the project was made just for this file: on failure such a project is closed
  // again, while one that was already active stays open.
  const bool created = !project;
  if (created) project = MakeComObject<THostProject>(QFileInfo(file).completeBaseName());
  QStringList problems;
  try {
    if (created) App->AddProject(project, true);
    OpenMapComposition(*App, *view, project, file, &problems);
  } catch (const EAbort&) {
    if (created) App->CloseProject(project);
    return false;
  } catch (const Exception& e) {
    if (created) App->CloseProject(project);
    ui::MessageDlg(e.Message(), ui::mtWarning, ui::mbOKOnly, caption);
    return false;
  }
  // Layers that could not be opened do not fail the whole: the map is open by now, so they are
  // listed in a warning and the result is still true.
  if (!problems.isEmpty())
    ui::MessageDlg(QStringLiteral("Не все слои карты открыты:\n%1").arg(problems.join(QLatin1Char('\n'))),
                   ui::mtWarning, ui::mbOKOnly, caption);
  return true;
}

}  // namespace tavex::host
