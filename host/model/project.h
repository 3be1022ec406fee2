/*
 * Declares the object tree behind a project: interface methods serve outside callers, while the
 * Host and All accessors give the host's own code the concrete classes. References that own go
 * downwards through ComPtr, from project to items and from map item to document and window, and
 * the way back up is a TOwnerRef. Lists grow through Add methods, and no class here offers a way
 * to remove an entry. A map item counts as open exactly while it has an editor, and several
 * getters depend on that.
 */
#pragma once
// A project of the host: its items (folders and map items), its named
// properties and its database interfaces, with the subscribers of its
// events and of each map item's events.

#include "host/model/map.h"
#include "host/model/properties.h"

namespace tavex::host {

class THostApplication;
class THostProject;

// One database connection of an interface: a caption, a connection string and two switches. The
// string is held just as it was set; a password is taken out when the project is written, not
// here.
class THostLinkedDatabase : public THostObject<ILinkedDatabase> {
 public:
  QString Caption() override { return FCaption; }
  void SetCaption(const QString& value) override { FCaption = value; }
  bool Option(int32_t index) override;
  void SetOption(int32_t index, bool value) override;
  QString ConnectionString() override { return FConnectionString; }
  void SetConnectionString(const QString& value) override { FConnectionString = value; }

 private:
  QString FCaption, FConnectionString;
  // Both switches start off, so a file that lists fewer than two leaves the rest false.
  bool FOptions[2] = {false, false};
};

// Name and number are fixed at construction, as there are no setters; a change means building a
// new structure.
class THostDBElementKind : public THostObject<IDBElementKind> {
 public:
  THostDBElementKind(const QString& name, int32_t id) : FName(name), FID(id) {}
  QString Name() override { return FName; }
  int32_t ID() override { return FID; }

 private:
  QString FName;
  int32_t FID;
};

// A named list of element kinds. Kinds are numbered for callers by position, which is separate
// from the ID each kind carries.
class THostDBGroup : public THostObject<IDBGroup> {
 public:
  explicit THostDBGroup(const QString& name) : FName(name) {}
  QString Name() override { return FName; }
  int32_t KindCount() override { return static_cast<int32_t>(FKinds.size()); }
  ComPtr<IDBElementKind> Kinds(int32_t index) override;
  // Neither name nor id is compared with the kinds already present, so duplicates are kept in the
  // order added.
  void AddKind(const QString& name, int32_t id) { FKinds.push_back(MakeComObject<THostDBElementKind>(name, id)); }
  const std::vector<ComPtr<THostDBElementKind>>& AllKinds() const { return FKinds; }

 private:
  QString FName;
  std::vector<ComPtr<THostDBElementKind>> FKinds;
};

// Top of the three-level description: structure, groups, kinds. It is filled through AddGroup and
// AddKind, which are not part of the interfaces.
class THostDBStructure : public THostObject<IDBStructure> {
 public:
  explicit THostDBStructure(const QString& name) : FName(name) {}
  QString Name() override { return FName; }
  int32_t GroupCount() override { return static_cast<int32_t>(FGroups.size()); }
  ComPtr<IDBGroup> Groups(int32_t index) override;
  ComPtr<THostDBGroup> AddGroup(const QString& name) {
    FGroups.push_back(MakeComObject<THostDBGroup>(name));
    // Returned so the caller can go on to fill the group; it is the same object the list holds.
    return FGroups.back();
  }
  const std::vector<ComPtr<THostDBGroup>>& AllGroups() const { return FGroups; }

 private:
  QString FName;
  std::vector<ComPtr<THostDBGroup>> FGroups;
};

// A captioned set of linked databases with an optional structure. Layers refer to it by caption in
// a project file, so a changed caption shows up in the layers at the next save.
class THostDBInterface : public THostObject<IDBInterface> {
 public:
  QString Caption() override { return FCaption; }
  void SetCaption(const QString& value) override { FCaption = value; }
  int32_t Count() override { return static_cast<int32_t>(FItems.size()); }
  ComPtr<ILinkedDatabase> Items(int32_t index) override;
  ComPtr<ILinkedDatabase> Add() override;
  const std::vector<ComPtr<THostLinkedDatabase>>& All() const { return FItems; }
  ComPtr<IDBStructure> Structure() override { return FStructure; }
  // Empty until SetStructure is called; the writer leaves the structure out in that case.
  const ComPtr<THostDBStructure>& HostStructure() const { return FStructure; }
  void SetStructure(const ComPtr<THostDBStructure>& value) { FStructure = value; }

 private:
  QString FCaption;
  std::vector<ComPtr<THostLinkedDatabase>> FItems;
  ComPtr<THostDBStructure> FStructure;
};

// The project's interfaces in the order they were added. That order matters where captions repeat,
// because lookups by caption take the first.
class THostDBInterfaces : public THostObject<IDBInterfaces> {
 public:
  int32_t Count() override { return static_cast<int32_t>(FItems.size()); }
  ComPtr<IDBInterface> Items(int32_t index) override;
  ComPtr<IDBInterface> Add() override;
  const std::vector<ComPtr<THostDBInterface>>& All() const { return FItems; }
  ComPtr<THostDBInterface> FindByCaption(const QString& caption) const;

 private:
  std::vector<ComPtr<THostDBInterface>> FItems;
};

// A map item. Its layers live in its map document from the start; the
// document and the map window are handed out only while the item is open.
class THostProjectMap : public THostObject<IProjectMap> {
 public:
  THostProjectMap(THostProject* project, const QString& caption);
  // The returned cookie is what Unadvise takes to end the subscription; the host reaches the same
  // subscribers through Sinks.
  uint32_t Advise(IProjectMapEvents* sink) override { return FSinks.Advise(sink); }
  void Unadvise(uint32_t cookie) override { FSinks.Unadvise(cookie); }
  QString Caption() override { return FCaption; }
  ComPtr<IPropertyCollection> Properties() override { return FProperties; }
  ComPtr<IProject> Project() override;
  ComPtr<IMapEditor> Editor() override { return FEditor; }
  ComPtr<IUserToolbars> Toolbars() override { return FToolbars; }
  // Outside callers get the document only with the window open. Host code that must work on a
  // closed map, such as saving, uses HostMap instead.
  ComPtr<IMap> MapDocument() override { return FEditor ? ComPtr<IMap>(FMap) : ComPtr<IMap>(); }
  const TDispatchTable& DispatchTable() const override;

  void SetCaption(const QString& value) { FCaption = value; }
  // The project file asks for the map window to be opened with the project.
  bool OpenOnLoad() const { return FOpenOnLoad; }
  // Separate from IsOpen: setting it opens nothing. A save writes the map as open when either of
  // the two is true.
  void SetOpenOnLoad(bool value) { FOpenOnLoad = value; }
  bool IsOpen() const { return static_cast<bool>(FEditor); }
  // Creates the map window; the application tells the subscribers.
  void OpenWindow();
  void CloseWindow();
  const ComPtr<THostMap>& HostMap() const { return FMap; }
  const ComPtr<THostMapEditor>& HostEditor() const { return FEditor; }
  const ComPtr<THostProperties>& HostProperties() const { return FProperties; }
  const ComPtr<THostToolbars>& HostToolbars() const { return FToolbars; }
  ComPtr<THostProject> HostProject() const;
  TSinkList<IProjectMapEvents>& Sinks() { return FSinks; }

 private:
  // The way back to the project; what it gives may be empty, and the late-bound Open tests for
  // that.
  TOwnerRef<THostProject> FProject;
  QString FCaption;
  ComPtr<THostProperties> FProperties;
  ComPtr<THostToolbars> FToolbars;
  ComPtr<THostMap> FMap;
  // Non-empty means open. OpenWindow sets it and CloseWindow clears it, while FMap stays for the
  // item's whole life.
  ComPtr<THostMapEditor> FEditor;
  bool FOpenOnLoad = false;
  TSinkList<IProjectMapEvents> FSinks;
};

// Holds maps and further folders as IDispatch. It has no link to its project, so adding an item
// here does not touch the project's flag for added maps.
class THostProjectFolder : public THostObject<IProjectFolder> {
 public:
  explicit THostProjectFolder(const QString& caption) : FCaption(caption) {}
  QString Caption() override { return FCaption; }
  int32_t Count() override { return static_cast<int32_t>(FItems.size()); }
  ComPtr<IDispatch> Items(int32_t index) override;
  const TDispatchTable& DispatchTable() const override;

  void AddItem(const ComPtr<IDispatch>& item) { FItems.push_back(item); }
  const std::vector<ComPtr<IDispatch>>& AllItems() const { return FItems; }

 private:
  QString FCaption;
  std::vector<ComPtr<IDispatch>> FItems;
};

// Root of the tree. It owns its items, properties and database interfaces, and is tied to an
// application later, through SetApplication.
class THostProject : public THostObject<IProject> {
 public:
  explicit THostProject(const QString& caption = QString());
  uint32_t Advise(IProjectEvents* sink) override { return FSinks.Advise(sink); }
  void Unadvise(uint32_t cookie) override { FSinks.Unadvise(cookie); }
  QString Caption() override { return FCaption; }
  int32_t Count() override { return static_cast<int32_t>(FItems.size()); }
  ComPtr<IDispatch> Items(int32_t index) override;
  ComPtr<IPropertyCollection> Properties() override { return FProperties; }
  ComPtr<IApplication> Application() override;
  ComPtr<IDBInterfaces> DBInterfaces() override { return FDBInterfaces; }
  const TDispatchTable& DispatchTable() const override;

  void SetCaption(const QString& value) { FCaption = value; }
  // Used when a file is read, and so leaves FMapsAdded alone; NewMap is the call that marks the
  // project as edited.
  void AddItem(const ComPtr<IDispatch>& item) { FItems.push_back(item); }
  const std::vector<ComPtr<IDispatch>>& AllItems() const { return FItems; }
  // Every map item, folders walked depth first in order.
  std::vector<ComPtr<THostProjectMap>> MapItems() const;
  ComPtr<THostProjectMap> NewMap(const QString& caption);
  const ComPtr<THostProperties>& HostProperties() const { return FProperties; }
  const ComPtr<THostDBInterfaces>& HostDBInterfaces() const { return FDBInterfaces; }
  void SetApplication(THostApplication* app);
  TSinkList<IProjectEvents>& Sinks() { return FSinks; }
  const QString& FileName() const { return FFileName; }
  void SetFileName(const QString& value) { FFileName = value; }
  // Edits the project file does not hold yet: figures of its maps, or a map
  // added. MarkSaved is told when the file was read or written.
  bool HasUnsavedEdits() const;
  bool MapsAdded() const { return FMapsAdded; }
  void MarkSaved();

 private:
  QString FCaption, FFileName;
  // True from NewMap until MarkSaved; edits of figures are kept by the maps themselves.
  bool FMapsAdded = false;
  std::vector<ComPtr<IDispatch>> FItems;
  ComPtr<THostProperties> FProperties;
  ComPtr<THostDBInterfaces> FDBInterfaces;
  TOwnerRef<THostApplication> FApplication;
  TSinkList<IProjectEvents> FSinks;
};

}  // namespace tavex::host
