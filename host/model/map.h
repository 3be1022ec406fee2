#pragma once
// The map document of an open map item (layers, container modes, display
// options), its drawing container, and the map window (editor) with its
// actions, menus and status text.

#include <QRectF>
#include <functional>
#include <unordered_map>
#include <QStringList>

#include "host/model/commands.h"
#include "host/model/features.h"

namespace tavex::host {

class THostMap;
class THostMapMode;
class THostProjectMap;

class THostSubMode : public THostObject<ICustomSubMode> {
 public:
  THostSubMode(THostMapMode* mode, const QString& caption, int32_t image, const QString& name)
      : FMode(mode), FCaption(caption), FImage(image), FName(name) {}
  QString Name() override { return FName; }
  QString Caption() override { return FCaption; }
  int32_t ImageIndex() override { return FImage; }
  void Delete() override;

 private:
  TOwnerRef<THostMapMode> FMode;
  QString FCaption;
  int32_t FImage;
  QString FName;
};

class THostMapMode : public THostObject<ICustomMapMode> {
 public:
  THostMapMode(THostMap* map, const QString& name) : FMap(map), FName(name), FCaption(name) {}
  QString Name() override { return FName; }
  QString Caption() override { return FCaption; }
  void SetCaption(const QString& value) override;
  QString Hint() override { return FHint; }
  void SetHint(const QString& value) override { FHint = value; }
  QString LongHint() override { return FLongHint; }
  void SetLongHint(const QString& value) override { FLongHint = value; }
  int32_t Cursor() override { return FCursor; }
  void SetCursor(int32_t value) override { FCursor = value; }
  int32_t ImageIndex() override { return FImage; }
  void SetImageIndex(int32_t value) override { FImage = value; }
  int32_t KeyCode() override { return FKeyCode; }
  void SetKeyCode(int32_t value) override { FKeyCode = value; }
  bool Enabled() override { return FEnabled; }
  void SetEnabled(bool value) override;
  int32_t SubModeCount() override { return static_cast<int32_t>(FSubModes.size()); }
  ComPtr<ICustomSubMode> SubModes(int32_t index) override;
  ComPtr<ICustomSubMode> AddSubMode(const QString& caption, int32_t imageIndex, const QString& name) override;
  void Delete() override;

  void RemoveSubMode(THostSubMode* sub);
  const std::vector<ComPtr<THostSubMode>>& AllSubModes() const { return FSubModes; }
  // The sub-mode chosen in the window; empty for the first (or none).
  ComPtr<THostSubMode> CurrentSubMode() const;
  void SetCurrentSubMode(int index) { FCurrentSub = index; }

 private:
  TOwnerRef<THostMap> FMap;
  QString FName, FCaption, FHint, FLongHint;
  int32_t FCursor = 0, FImage = -1, FKeyCode = 0;
  bool FEnabled = true;
  int FCurrentSub = 0;
  std::vector<ComPtr<THostSubMode>> FSubModes;
};

// The stand-in has one coordinate system: flat coordinates are model coordinates.
class THostTransformator : public THostObject<ICoordinateTransformator> {
 public:
  ComPtr<IModelPoint> ModelToFlat(IModelPoint* point) override;
  ComPtr<IModelPoint> FlatToModel(IModelPoint* point) override;
};

// The drawing surface: the window sets the view (model area shown and its
// pixel size) and the painter of a paint in progress.
class THostMapContainer : public THostObject<IMapContainer> {
 public:
  explicit THostMapContainer(THostMap* map);
  QPainter* DC() override { return FPainter; }
  ComPtr<ICoordinateTransformator> Transformator() override;
  ComPtr<ICustomMapMode> CurrentMode() override { return FCurrentMode; }
  void SetCurrentMode(ICustomMapMode* mode) override;
  void Redraw() override;
  int32_t DisplayOption(int32_t index) override;
  void SetDisplayOption(int32_t index, int32_t value) override;
  ComPtr<ILayer> ActiveLayer() override { return FActiveLayer; }
  double ScreenToMapDistance(int32_t pixels) override { return pixels * FUnitsPerPixel; }
  void Prepare() override {}
  ComPtr<IModelRect> Area(int32_t code) override;
  void FlashFeature(ILayer* layer, IFeature* feature) override;
  void CenterAt(double x, double y) override;
  bool SwitchFeatureAt(ILayer* layer, int32_t x, int32_t y, int32_t state, int32_t flag) override;
  ComPtr<IGraph> NewGraph() override;
  ComPtr<IDispatch> RenderersObject() override;
  void UpdateRenderers(int32_t what, IDispatch* object) override;
  void ResetSelection() override;
  void DropMarks() override;
  ComPtr<IModelPoint> CurrentPoint() override;
  void PanAndZoom() override;
  void ShowFeature(ILayer* layer, IFeature* feature) override;
  void StatusMessage(const QString& text) override;
  void StatusMessageClear() override { StatusMessage(QString()); }
  ComPtr<IModelPoint> PickPoint() override;
  QString StatusMessageText() const { return FStatusMessage; }
  // The window that shows the map: its status prompt, and its pick of one
  // point (false when cancelled); without a window a pick is cancelled.
  std::function<void(const QString&)> OnStatusMessage;
  std::function<bool(QPointF&)> OnPickPoint;
  // The point of the last click on the map (the window and tests set it).
  void SetCurrentPoint(const QPointF& point) {
    FCurrentPoint = point;
    FHasCurrentPoint = true;
  }
  // The window's interactive pan-and-zoom; without one PanAndZoom ends at once.
  std::function<void()> OnPanAndZoom;
  int PanCount() const { return FPans; }
  // The figures shown by ShowFeature, oldest first.
  const std::vector<ComPtr<IFeature>>& ShownFeatures() const { return FShown; }
  int RendererUpdates() const { return FRendererUpdates; }
  int SelectionResets() const { return FSelectionResets; }
  // The features of the last flash, which the window draws highlighted;
  // TakeFlashed hands them over and clears them.
  std::vector<ComPtr<THostFeature>> TakeFlashed();
  const std::vector<ComPtr<THostFeature>>& Flashed() const { return FFlashed; }
  void SetFlashed(std::vector<ComPtr<THostFeature>> features) { FFlashed = std::move(features); }
  // The features FlashFeature was asked to flash since the window last took
  // them; OnFlashPending tells the window when the first one comes.
  std::vector<ComPtr<THostFeature>> TakePendingFlash();
  std::function<void()> OnFlashPending;
  uint64_t FlashCount() const { return FFlashes; }
  void CountFlash() { ++FFlashes; }
  // What the graphs of this container did to their parts (keep-connected,
  // restore, flash), one line each, oldest first; the window shows the last.
  const QStringList& GraphRecord() const { return FGraphRecord; }
  void AddGraphRecord(const QString& line) { FGraphRecord << line; }

  void SetPainter(QPainter* painter) { FPainter = painter; }
  ComPtr<THostMapMode> CurrentHostMode() const { return FCurrentMode; }
  // The host's own figure editing tool: on, no container mode is current;
  // choosing a mode (none included) turns it off.
  bool EditTool() const { return FEditTool; }
  void SetEditTool(bool value);
  void SetActiveLayer(const ComPtr<THostLayer>& layer) { FActiveLayer = layer; }
  // The model area shown and the widget size in pixels (model y grows up).
  void SetView(const QRectF& modelArea, int widthPx, int heightPx);
  QRectF ViewArea() const { return FView; }
  QPointF PixelToModel(int x, int y) const;
  QPointF ModelToPixel(const QPointF& p) const;
  uint64_t RedrawCount() const { return FRedraws; }
  // The point the view was last centred on; none until CenterAt.
  bool HasCentre() const { return FHasCentre; }
  QPointF Centre() const { return FCentre; }

 private:
  TOwnerRef<THostMap> FMap;
  QPointF FCentre;
  bool FHasCentre = false;
  QPainter* FPainter = nullptr;
  ComPtr<THostMapMode> FCurrentMode;
  bool FEditTool = false;
  ComPtr<THostLayer> FActiveLayer;
  int32_t FOptions[3] = {0, 0, 0};
  QRectF FView;
  int FWidthPx = 800, FHeightPx = 600;
  double FUnitsPerPixel = 1;
  uint64_t FRedraws = 0;
  uint64_t FFlashes = 0;
  std::vector<ComPtr<THostFeature>> FFlashed;
  std::vector<ComPtr<THostFeature>> FPendingFlash;
  QStringList FGraphRecord;
  int FRendererUpdates = 0, FSelectionResets = 0;
  QPointF FCurrentPoint;
  bool FHasCurrentPoint = false;
  int FPans = 0;
  QString FStatusMessage;
  std::vector<ComPtr<IFeature>> FShown;
};

class THostMap : public THostObject<IMap> {
 public:
  THostMap();
  int32_t LayerCount() override { return static_cast<int32_t>(FLayers.size()); }
  ComPtr<ILayer> Layers(int32_t index) override;
  ComPtr<ILayer> LayerBySeqID(int32_t seqID) override;
  int32_t ModeCount() override { return static_cast<int32_t>(FModes.size()); }
  ComPtr<ICustomMapMode> Modes(int32_t index) override;
  ComPtr<ICustomMapMode> AddMode(const QString& name) override;
  ComPtr<ICoordinateTransformator> Transformator() override;
  int32_t DisplayOption(int32_t index) override;
  void SetDisplayOption(int32_t index, int32_t value) override;
  ComPtr<IMapContainer> MapContainer() override { return FContainer; }

  // Layers are added by the map item when it opens, with sequence numbers
  // unique in the map, layers inside groups included (LayerBySeqID finds them).
  // A group comes with its layers: they are indexed by number as it is added,
  // so a map of thousands of layers is built without a search per layer.
  void AddLayer(const ComPtr<THostLayer>& layer);
  const std::vector<ComPtr<THostLayer>>& AllLayers() const { return FLayers; }
  // The layers that hold figures, in map order: each group replaced by its
  // layers, at any depth.
  std::vector<ComPtr<THostLayer>> FigureLayers() const;
  const std::vector<ComPtr<THostMapMode>>& AllModes() const { return FModes; }
  ComPtr<THostLayer> HostLayerBySeqID(int32_t seqID) const;
  // Layers looked at by searches of the layer tree, where the index by
  // number had no answer (tests count them).
  size_t LayerSearchSteps() const { return FSearchSteps; }
  void RemoveMode(THostMapMode* mode);
  const ComPtr<THostMapContainer>& Container() const { return FContainer; }
  // The union of the figures' bounds; a unit square for an empty map.
  QRectF Extent() const;
  // The map item that opened this map (none for a map made alone).
  void SetProjectMap(THostProjectMap* item);
  ComPtr<THostProjectMap> HostProjectMap() const;
  // The host application of the map item's project; empty when none.
  ComPtr<IApplication> Application() const;

  // The user's edits of the map's figures: each replaces a figure's
  // vertices and can be undone, the last first. Both tell the map item's
  // subscribers that the map changed. A locked layer refuses the edit.
  void MoveFeature(const ComPtr<THostFeature>& feature, const QVector<QPointF>& points);
  bool CanUndo() const { return !FEdits.empty(); }
  void Undo();
  // Figures edited since the project file was read or written; MarkSaved
  // is told when it was.
  bool HasUnsavedEdits() const;
  void MarkSaved();

 private:
  struct TEdit {
    ComPtr<THostFeature> Feature;
    QVector<QPointF> Points;  // before the edit
    bool LayerModified;       // the layer's flag before the edit
    bool LayerUnsaved;        // and its project file's
  };
  void TellModified();
  std::vector<TEdit> FEdits;
  std::vector<ComPtr<THostLayer>> FLayers;
  std::unordered_map<int32_t, THostLayer*> FBySeqID;  // every layer of FLayers' trees
  mutable size_t FSearchSteps = 0;
  std::vector<ComPtr<THostMapMode>> FModes;
  ComPtr<THostMapContainer> FContainer;
  int32_t FOptions[3] = {0, 0, 0};
  TOwnerRef<THostProjectMap> FItem;
};

class THostMapEditor : public THostObject<IMapEditor> {
 public:
  THostMapEditor(THostProjectMap* item, const ComPtr<THostMap>& map);
  ComPtr<IMap> Map() override { return FMap; }
  ComPtr<IMapContainer> MapContainer() override { return FMap->Container(); }
  ComPtr<IProjectMap> ProjectMap() override;
  ComPtr<IActions> Actions() override { return FActions; }
  ComPtr<IMenus> Menus() override { return FMenus; }
  QString StatusText() override { return FStatusText; }
  void SetStatusText(const QString& value) override;
  void UpdateModes() override { HostModelChanged(); }
  void UpdateLayout() override { HostModelChanged(); }
  ComPtr<IApplication> Application() override;

  const ComPtr<THostMap>& HostMap() const { return FMap; }
  const ComPtr<THostActions>& HostActions() const { return FActions; }
  const ComPtr<THostMenus>& HostMenus() const { return FMenus; }
  ComPtr<THostProjectMap> HostProjectMap() const;

 private:
  TOwnerRef<THostProjectMap> FItem;
  ComPtr<THostMap> FMap;
  ComPtr<THostActions> FActions;
  ComPtr<THostMenus> FMenus;
  QString FStatusText;
};

}  // namespace tavex::host
