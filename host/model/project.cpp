/*
 * Implements the project tree that scripts and plug-ins reach through COM interfaces: a project
 * holds folders and map items, and each map item joins a map document with an optional window.
 * Items are stored as plain IDispatch references, and the code that needs the concrete class gets
 * it back with dynamic_cast. Indexed getters pass the index and the size to CheckIndex before
 * touching a vector. Opening and closing a window changes the map item's editor reference, while
 * the unsaved state combines a flag in the project with a flag asked of each map.
 */
#include "host/model/project.h"

#include "host/model/application.h"

namespace tavex::host {

bool THostLinkedDatabase::Option(int32_t index) {
  // The limit 2 is the length of FOptions, so it must change together with that array.
  CheckIndex(index, 2, "LinkedDatabase.Options");
  return FOptions[index];
}

void THostLinkedDatabase::SetOption(int32_t index, bool value) {
  CheckIndex(index, 2, "LinkedDatabase.Options");
  FOptions[index] = value;
}

ComPtr<ILinkedDatabase> THostDBInterface::Items(int32_t index) {
  CheckIndex(index, FItems.size(), "DBInterface.Items");
  return FItems[index];
}

ComPtr<ILinkedDatabase> THostDBInterface::Add() {
  // The new database is appended, so its index is the old count and earlier indexes stay valid.
  FItems.push_back(MakeComObject<THostLinkedDatabase>());
  return FItems.back();
}

ComPtr<IDBElementKind> THostDBGroup::Kinds(int32_t index) {
  CheckIndex(index, FKinds.size(), "DBGroup.Kinds");
  return FKinds[index];
}

ComPtr<IDBGroup> THostDBStructure::Groups(int32_t index) {
  CheckIndex(index, FGroups.size(), "DBStructure.Groups");
  return FGroups[index];
}

ComPtr<IDBInterface> THostDBInterfaces::Items(int32_t index) {
  CheckIndex(index, FItems.size(), "DBInterfaces.Items");
  return FItems[index];
}

ComPtr<IDBInterface> THostDBInterfaces::Add() {
  FItems.push_back(MakeComObject<THostDBInterface>());
  return FItems.back();
}

ComPtr<THostDBInterface> THostDBInterfaces::FindByCaption(const QString& caption) const {
  // Captions need not be unique: the first match in insertion order wins, and case matters. No
  // match gives an empty pointer, which the caller has to test.
  for (const auto& d : FItems)
    if (d->Caption() == caption) return d;
  return {};
}

namespace {
// "Caption", late-bound, for every project item.
template <class T>
const TDispatchTable& CaptionTable() {
  // Each T has its own static table, built on the first call and shared by all objects of that
  // class.
  static const auto table = TDispatchTableOf<T>().Property("Caption", 1, &T::Caption);
  return table;
}
}  // namespace

// --- map item ---

THostProjectMap::THostProjectMap(THostProject* project, const QString& caption)
    : FProject(project),
      FCaption(caption),
      FProperties(MakeComObject<THostProperties>()),
      FToolbars(MakeComObject<THostToolbars>()),
      FMap(MakeComObject<THostMap>()) {
  // Done in the constructor body, when the properties, toolbars and map of the initialiser list
  // already exist.
  FMap->SetProjectMap(this);
}

ComPtr<IProject> THostProjectMap::Project() { return FProject.Get(); }
ComPtr<THostProject> THostProjectMap::HostProject() const { return FProject.Get(); }

// Late-bound "Open" opens the map window when it is closed, else makes it the
// host's active window, as a user's double click on the map item does; it
// gives the window (empty when the map has no application to open it in).
const TDispatchTable& THostProjectMap::DispatchTable() const {
  static const auto table =
      TDispatchTableOf<THostProjectMap>()
          .Property("Caption", 1, &THostProjectMap::Caption)
          .Method("Open", 2, 0, 0, [](THostProjectMap& self, const TVariantArgs&) {
            const ComPtr<THostProject> project = self.HostProject();
            // Both steps up the tree can come back empty, for a map without a project or a project
            // without an application; then nothing is opened.
            const ComPtr<IApplication> application = project ? project->Application() : ComPtr<IApplication>();
            if (auto* host = dynamic_cast<THostApplication*>(application.get())) {
              // Holds a reference of its own, so the item outlives the host call even if that call
              // drops others.
              const ComPtr<THostProjectMap> item(&self);
              if (self.IsOpen())
                host->ActivateMap(item);
              else
                host->OpenMap(item);
            }
            // Read after the host call, so a window just opened is the one returned; an item still
            // closed gives an empty variant.
            const ComPtr<IMapEditor> editor = self.Editor();
            return editor ? TVariant(ComPtr<IDispatch>(static_cast<IMapEditor*>(editor.get()))) : TVariant();
          });
  return table;
}

void THostProjectMap::OpenWindow() {
  // A second call changes nothing and sends no notification.
  if (FEditor) return;
  FEditor = MakeComObject<THostMapEditor>(this, FMap);
  // Every map window has the host's own toolbar of work modes; the user's
  // position of it is kept with the other toolbars.
  const QString workModes = QString::fromUtf8(kWorkModesToolbar);
  bool found = false;
  // The caption identifies the toolbar. If the project file already brought one, it is kept with
  // its stored position, and reopening the window does not add a second.
  for (const auto& toolbar : FToolbars->All()) found = found || toolbar->Caption() == workModes;
  if (!found) {
    ComPtr<IUserToolbar> toolbar = FToolbars->Add();
    toolbar->SetCaption(workModes);
    toolbar->SetPosition(0, 50);
    toolbar->InsertButton(0, tbkContainerMode, QStringLiteral("ContainerModeSelect"), QStringLiteral("Выбор"),
                          QStringLiteral("Выбор фигур без режима карты"), -1);
  }
  HostModelChanged();
}

void THostProjectMap::CloseWindow() {
  if (!FEditor) return;
  // The current mode is cleared while the window still exists; after the reset below IsOpen is
  // false.
  FMap->Container()->SetCurrentMode(nullptr);
  FEditor.reset();
  HostModelChanged();
}

// --- folder ---

ComPtr<IDispatch> THostProjectFolder::Items(int32_t index) {
  CheckIndex(index, FItems.size(), "Folder.Items");
  return FItems[index];
}

const TDispatchTable& THostProjectFolder::DispatchTable() const { return CaptionTable<THostProjectFolder>(); }

// --- project ---

THostProject::THostProject(const QString& caption)
    : FCaption(caption),
      FProperties(MakeComObject<THostProperties>()),
      FDBInterfaces(MakeComObject<THostDBInterfaces>()) {}

ComPtr<IDispatch> THostProject::Items(int32_t index) {
  CheckIndex(index, FItems.size(), "Project.Items");
  return FItems[index];
}

ComPtr<IApplication> THostProject::Application() { return FApplication.Get(); }

void THostProject::SetApplication(THostApplication* app) { FApplication = TOwnerRef<THostApplication>(app); }

const TDispatchTable& THostProject::DispatchTable() const { return CaptionTable<THostProject>(); }

namespace {
// A folder is replaced by its contents where it stands: map A, a folder with map B, then map C
// gives A, B, C. Items of other classes are passed over.
void CollectMaps(const std::vector<ComPtr<IDispatch>>& items, std::vector<ComPtr<THostProjectMap>>& out) {
  for (const auto& item : items) {
    if (auto* m = dynamic_cast<THostProjectMap*>(item.get()))
      out.emplace_back(m);
    else if (auto* f = dynamic_cast<THostProjectFolder*>(item.get()))
      CollectMaps(f->AllItems(), out);
  }
}
}  // namespace

// The list is collected anew on each call and holds references, so it is a snapshot that later
// additions do not reach.
std::vector<ComPtr<THostProjectMap>> THostProject::MapItems() const {
  std::vector<ComPtr<THostProjectMap>> out;
  CollectMaps(FItems, out);
  return out;
}

ComPtr<THostProjectMap> THostProject::NewMap(const QString& caption) {
  auto map = MakeComObject<THostProjectMap>(this, caption);
  FItems.push_back(ComPtr<IDispatch>(static_cast<IProjectMap*>(map.get())));
  // AddItem does not set this flag; a map made here counts as an edit even while it has no
  // figures.
  FMapsAdded = true;
  return map;
}

bool THostProject::HasUnsavedEdits() const {
  // The flag is tested first, which spares the walk over the tree.
  if (FMapsAdded) return true;
  for (const auto& item : MapItems())
    if (item->HostMap()->HasUnsavedEdits()) return true;
  return false;
}

void THostProject::MarkSaved() {
  // Clears both sources that HasUnsavedEdits asks, the project's flag and each map's own state.
  FMapsAdded = false;
  for (const auto& item : MapItems()) item->HostMap()->MarkSaved();
}

}  // namespace tavex::host
