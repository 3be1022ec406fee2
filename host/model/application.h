#pragma once
// The host application object handed to the plug-in: its projects, the
// active map window, its properties, and the delivery of application,
// project and map events to the subscribers. The window and the tests
// drive it through the members below the interface.

#include <functional>

#include "host/model/project.h"

namespace tavex::host {

class THostApplication : public THostObject<IApplication> {
 public:
  THostApplication();
  ~THostApplication() override;

  uint32_t Advise(IApplicationEvents* sink) override { return FSinks.Advise(sink); }
  void Unadvise(uint32_t cookie) override { FSinks.Unadvise(cookie); }
  int32_t ProjectCount() override { return static_cast<int32_t>(FProjects.size()); }
  ComPtr<IProject> Projects(int32_t index) override;
  ComPtr<IProject> ActiveProject() override { return FActiveProject; }
  ComPtr<IMap> ActiveMap() override;
  ComPtr<IMapContainer> ActiveMapContainer() override;
  ComPtr<IMapEditor> ActiveMapEditor() override { return FActiveEditor; }
  ComPtr<ILayer> ActiveLayer() override;
  ComPtr<IPropertyCollection> Properties() override { return FProperties; }
  void RecalcLayout(int32_t) override { HostModelChanged(); }
  int32_t MessageBox(const QString& text, const QString& caption, int32_t flags) override;
  void ProgressStart(const QString& caption, int32_t total) override;
  void ProgressStep() override;
  void ProgressPosition(int32_t position) override;
  void ProgressEnd() override;
  QWidget* MainWindow() override { return FMainWindow; }

  // --- driving the host ---
  // A project created in the host (ProjectNew) or opened from a file
  // (ProjectOpen); it becomes the active project.
  void AddProject(const ComPtr<THostProject>& project, bool created);
  // Closes its open map items, tells the subscribers and forgets it.
  void CloseProject(const ComPtr<THostProject>& project);
  // Opens a map item's window: the project's OpenItem, then the map's
  // Open and LayerLoaded for each layer; the window becomes active.
  void OpenMap(const ComPtr<THostProjectMap>& map);
  // A new map item at the end of the project (or of a folder of it): the
  // project's NewItem, then the map is opened as OpenMap does.
  ComPtr<THostProjectMap> AddNewMap(const ComPtr<THostProject>& project, const QString& caption,
                                    THostProjectFolder* folder = nullptr);
  void CloseMap(const ComPtr<THostProjectMap>& map);
  // Makes an open map window the active one (MapDeactivate of the old one,
  // MapActivate of the new one).
  void ActivateMap(const ComPtr<THostProjectMap>& map);
  void Idle();
  // The user clicked in the active map window with a container mode current.
  void MouseDown(int32_t button, int32_t shift, int32_t x, int32_t y);
  void Paint(QPainter* painter);
  // ApplicationClosing, then every project is closed.
  void Close();
  // Forgets every subscriber the host still holds (application, projects,
  // maps, actions): done after the plug-in's Done and before its module
  // is unloaded, so no reference into the module outlives it.
  void DropSubscribers();

  const std::vector<ComPtr<THostProject>>& AllProjects() const { return FProjects; }
  const ComPtr<THostMapEditor>& HostActiveEditor() const { return FActiveEditor; }
  const ComPtr<THostProperties>& HostProperties() const { return FProperties; }
  int SubscriberCount() const { return FSinks.Count(); }
  bool Closed() const { return FClosed; }

  void SetMainWindow(QWidget* window) { FMainWindow = window; }
  // Answers message boxes (tests, headless runs); by default a box is shown
  // when there is a main window and logged otherwise.
  std::function<int32_t(const QString& text, const QString& caption, int32_t flags)> OnMessageBox;
  // Status line of the window (progress, hints).
  std::function<void(const QString&)> OnStatus;

 private:
  void SetActiveEditor(const ComPtr<THostMapEditor>& editor);
  ComPtr<IProjectMap> ActiveItem() const;

  TSinkList<IApplicationEvents> FSinks;
  std::vector<ComPtr<THostProject>> FProjects;
  ComPtr<THostProject> FActiveProject;
  ComPtr<THostMapEditor> FActiveEditor;
  ComPtr<THostProperties> FProperties;
  QWidget* FMainWindow = nullptr;
  QString FProgressCaption;
 public:
  // The progress as the plug-in left it: caption, range and position.
  QString ProgressCaption() const { return FProgressCaption; }
  int32_t ProgressTotal() const { return FProgressTotal; }
  int32_t ProgressDone() const { return FProgressDone; }
  int ProgressStarts() const { return FProgressStarts; }
  int ProgressEnds() const { return FProgressEnds; }

 private:
  int FProgressStarts = 0, FProgressEnds = 0;
  int32_t FProgressTotal = 0, FProgressDone = 0;
  bool FClosed = false;
};

}  // namespace tavex::host
