#pragma once
// A host layer's file (".tlayer": the layer, or a group with its layers, in
// the project file's form) as a file type of the framework's file manager,
// so that a saved map composition reaches its layers through shared data
// clients: locked while open, searched for when missing.

#include <QString>
#include <QStringList>

#include "core/containers/object.h"
#include "framework/files/file_manager.h"
#include "host/model/project.h"
#include "platform/automation/unknown.h"

namespace tavex::host {

class THostMap;
class THostProject;

// The data object of a layer file's client: the layer as the host model
// keeps it. Writing it writes the layer as it is now.
class THostLayerData : public TObject, public IClientData, public ILayerData {
 public:
  THostLayerData(const ComPtr<THostLayer>& Layer, const QString& FileName);
  ~THostLayerData() override;

  const ComPtr<THostLayer>& Layer() const { return FLayer; }
  // The map whose active layer the file marks when written.
  void SetMap(THostMap* Map) { FMap = Map; }
  // The layer the file marked active when it was read; null for none.
  const ComPtr<THostLayer>& ActiveLayer() const { return FActive; }
  void SetActiveLayer(const ComPtr<THostLayer>& Layer) { FActive = Layer; }

  // IClientData
  void Save() override;
  void SaveAsToFile(const QString& AFileName) override;
  void SaveCopyTo(const QString& AFileName) override;
  void SaveToStream(QIODevice& Stream) override;
  int32_t ImageIndex() override { return 45; }
  void GetFileName(QString& Name) override { Name = FFileName; }
  bool GetModified() override { return FModified; }
  void SetModified(bool Value) override { FModified = Value; }
  void ModifiedChanged() override {}

 private:
  ComPtr<THostLayer> FLayer;
  ComPtr<THostLayer> FActive;
  THostMap* FMap = nullptr;
  QString FFileName;
  bool FModified = false;
};

// The file type's number, registered on first use.
TFileType HostLayerFileType();
// The map composition's file type (".tmap"), for the file dialogs and the
// missing-file search; it has no data clients.
TFileType MapCompositionFileType();

// While it lives, layer files read through the file manager look up their
// database interfaces in Project, a new client's data is Pending (a layer
// saved to a file for the first time), and the layers left out of a
// composition because their file was not had are listed with the reason.
class TLayerFileScope {
 public:
  explicit TLayerFileScope(THostProject* Project);
  ~TLayerFileScope();
  TLayerFileScope(const TLayerFileScope&) = delete;
  TLayerFileScope& operator=(const TLayerFileScope&) = delete;

  static TLayerFileScope* Current();
  THostProject* Project() const { return FProject; }
  ComPtr<THostLayer> Pending;
  THostMap* PendingMap = nullptr;
  // "\"Caption\": reason" of each layer left out.
  QStringList Problems;
  // The layer files the user gave up looking for.
  QStringList GivenUp;

 private:
  THostProject* FProject;
  TLayerFileScope* FOuter;
};

}  // namespace tavex::host
