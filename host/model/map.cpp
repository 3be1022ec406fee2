/*
 * Keeps an open map in memory: its layers and modes, the container that converts between pixels
 * and model coordinates, the user's undoable edits, and the editor around them. Layers enter
 * through AddLayer, which fills the index by number that lookups, edits and switching start from.
 * Parts refer back to their owners through TOwnerRef, and the code tests what Get gives before
 * calling through it. Changes are announced with HostModelChanged, and edits of figures also fire
 * MapModified on the project's map item. Flashing, picking, panning and status texts reach the
 * window through callbacks, which may be unset.
 */
#include "host/model/map.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "host/model/graph.h"
#include "host/model/project.h"
#include "platform/host/model_point.h"

namespace tavex::host {

// --- modes ---

void THostSubMode::Delete() {
  // RemoveSubMode erases the mode's reference to this object, which may be the last one, so one is
  // held here until the call has returned.
  ComPtr<THostSubMode> keep(this);
  if (auto mode = FMode.Get()) mode->RemoveSubMode(this);
}

void THostMapMode::SetCaption(const QString& value) {
  FCaption = value;
  HostModelChanged();
}

void THostMapMode::SetEnabled(bool value) {
  // Setting the value it already has announces nothing, unlike SetCaption, which announces each
  // call.
  if (FEnabled == value) return;
  FEnabled = value;
  HostModelChanged();
}

ComPtr<ICustomSubMode> THostMapMode::SubModes(int32_t index) {
  CheckIndex(index, FSubModes.size(), "Mode.SubModes");
  return FSubModes[index];
}

ComPtr<ICustomSubMode> THostMapMode::AddSubMode(const QString& caption, int32_t imageIndex, const QString& name) {
  FSubModes.push_back(MakeComObject<THostSubMode>(this, caption, imageIndex, name));
  HostModelChanged();
  return FSubModes.back();
}

void THostMapMode::RemoveSubMode(THostSubMode* sub) {
  auto it = std::find_if(FSubModes.begin(), FSubModes.end(), [&](const auto& p) { return p.get() == sub; });
  // A sub-mode that is not in the list changes nothing in it, but the model change is announced
  // all the same.
  if (it != FSubModes.end()) FSubModes.erase(it);
  HostModelChanged();
}

ComPtr<THostSubMode> THostMapMode::CurrentSubMode() const {
  // FCurrentSub is a position that SetCurrentSubMode stores unchecked, so the range is tested at
  // each reading: 2 with two sub-modes gives an empty pointer, and the initial 0 gives the first
  // sub-mode if there is one.
  if (FCurrentSub >= 0 && FCurrentSub < static_cast<int>(FSubModes.size())) return FSubModes[FCurrentSub];
  return {};
}

void THostMapMode::Delete() {
  // RemoveMode may drop the last reference to this mode while the call is still running.
  ComPtr<THostMapMode> keep(this);
  if (auto map = FMap.Get()) map->RemoveMode(this);
}

// --- transformator ---

ComPtr<IModelPoint> THostTransformator::ModelToFlat(IModelPoint* point) {
  if (!point) throw EHostError(QStringLiteral("Пустая точка"));
  // Hands back a point made from the coordinates, not the argument itself.
  return CoModelPoint::Create(point->X(), point->Y());
}

ComPtr<IModelPoint> THostTransformator::FlatToModel(IModelPoint* point) { return ModelToFlat(point); }

// --- container ---

THostMapContainer::THostMapContainer(THostMap* map) : FMap(map) {}

ComPtr<ICoordinateTransformator> THostMapContainer::Transformator() {
  return MakeComObject<THostTransformator>();
}

// Looks the interface pointer up among the map's own modes to get the host object behind it. Null
// clears the current mode.
void THostMapContainer::SetCurrentMode(ICustomMapMode* mode) {
  ComPtr<THostMapMode> found;
  if (mode)
    if (auto map = FMap.Get())
      for (const auto& m : map->AllModes())
        if (static_cast<ICustomMapMode*>(m.get()) == mode) found = m;
  // Thrown before anything is assigned, so a refused mode leaves both the current mode and the
  // editing tool as they were. With the map gone, any mode but null ends here.
  if (mode && !found) throw EHostError(QStringLiteral("Режим не принадлежит этой карте"));
  FCurrentMode = found;
  FEditTool = false;
  HostModelChanged();
}

void THostMapContainer::SetEditTool(bool value) {
  // Turning the tool off does not bring back the mode that was dropped when it was turned on.
  if (value) FCurrentMode = nullptr;
  FEditTool = value;
  HostModelChanged();
}

void THostMapContainer::Redraw() {
  // Nothing is painted here: the request is counted and announced.
  ++FRedraws;
  HostModelChanged();
}

int32_t THostMapContainer::DisplayOption(int32_t index) {
  // The bound is the length of FOptions, here and in the setter, and has to change with it.
  CheckIndex(index, 3, "MapContainer.DisplayOptions");
  return FOptions[index];
}

void THostMapContainer::SetDisplayOption(int32_t index, int32_t value) {
  CheckIndex(index, 3, "MapContainer.DisplayOptions");
  FOptions[index] = value;
}

void THostMapContainer::SetView(const QRectF& modelArea, int widthPx, int heightPx) {
  FView = modelArea;
  FWidthPx = std::max(1, widthPx);
  FHeightPx = std::max(1, heightPx);
  // One scale serves both axes, the larger of the two, so the whole area fits. An area of 1000 by
  // 300 in 500 by 300 pixels gives max(2, 1) = 2 units per pixel, and its height takes 150 pixels.
  FUnitsPerPixel = std::max(modelArea.width() / FWidthPx, modelArea.height() / FHeightPx);
  // An area without size would give a scale of 0, by which ModelToPixel divides.
  if (FUnitsPerPixel <= 0) FUnitsPerPixel = 1;
}

QPointF THostMapContainer::PixelToModel(int x, int y) const {
  // Model y grows up and pixel y down, and QRectF's bottom is its larger y, so pixel row 0 lies at
  // FView.bottom(). With left 100, bottom 400 and 2 units per pixel, pixel (10, 20) is model point
  // (120, 360).
  return {FView.left() + x * FUnitsPerPixel, FView.bottom() - y * FUnitsPerPixel};
}

QPointF THostMapContainer::ModelToPixel(const QPointF& p) const {
  // The inverse of PixelToModel, left unrounded: the result may fall between pixels or outside the
  // window.
  return {(p.x() - FView.left()) / FUnitsPerPixel, (FView.bottom() - p.y()) / FUnitsPerPixel};
}

ComPtr<IModelRect> THostMapContainer::Area(int32_t code) {
  // Only code 3 has an answer, and only once a view with some area is set; otherwise the result is
  // empty.
  if (code != 3 || FView.isEmpty()) return {};
  return CoModelRect::Create(FView.left(), FView.bottom(), FView.right(), FView.top());
}

void THostMapContainer::FlashFeature(ILayer*, IFeature* feature) {
  if (!feature) return;
  // The figures a call flashes one by one are gathered: the window flashes
  // them together once the call is over.
  if (auto* host = dynamic_cast<THostFeature*>(feature); host && OnFlashPending) {
    // Read before the push, so the window is told once per batch, and told after the push, so a
    // handler that takes the list at once finds the figure in it.
    const bool first = FPendingFlash.empty();
    FPendingFlash.push_back(ComPtr<THostFeature>(host));
    if (first) OnFlashPending();
  }
  // Reached when the figure is not one of the host's own class or no window listens: there is no
  // flash, only a redraw.
  Redraw();
}

// Leaves the list empty, which is what makes the next FlashFeature signal the window again.
std::vector<ComPtr<THostFeature>> THostMapContainer::TakePendingFlash() { return std::exchange(FPendingFlash, {}); }

ComPtr<IModelPoint> THostMapContainer::CurrentPoint() {
  // An empty pointer and not (0, 0), which is a point like any other in the model.
  if (!FHasCurrentPoint) return {};
  return CoModelPoint::Create(FCurrentPoint.x(), FCurrentPoint.y());
}

void THostMapContainer::PanAndZoom() {
  ++FPans;
  if (OnPanAndZoom) OnPanAndZoom();
}

void THostMapContainer::StatusMessage(const QString& text) {
  FStatusMessage = text;
  if (OnStatusMessage) OnStatusMessage(text);
}

ComPtr<IModelPoint> THostMapContainer::PickPoint() {
  QPointF point;
  // A cancelled pick leaves the current point as it was; a completed one becomes the current point
  // too.
  if (!OnPickPoint || !OnPickPoint(point)) return {};
  SetCurrentPoint(point);
  return CoModelPoint::Create(point.x(), point.y());
}

void THostMapContainer::ShowFeature(ILayer*, IFeature* feature) {
  if (!feature) return;
  FShown.push_back(ComPtr<IFeature>(feature));
  feature->SetSelected(true);
  // Either branch redraws once, after the figure is selected: CenterAt ends in Redraw itself. A
  // figure without bounds leaves the view where it is.
  if (ComPtr<IModelRect> b = feature->Bounds())
    CenterAt((b->Left() + b->Right()) / 2, (b->Top() + b->Bottom()) / 2);
  else
    Redraw();
}

ComPtr<IGraph> THostMapContainer::NewGraph() {
  auto map = FMap.Get();
  if (!map) throw EHostError(QStringLiteral("Карта окна закрыта"));
  return MakeComObject<THostGraph>(map.get());
}

ComPtr<IDispatch> THostMapContainer::RenderersObject() {
  // The container serves as its own renderers object; the cast names the base through which
  // IDispatch is reached.
  return ComPtr<IDispatch>(static_cast<IMapContainer*>(this));
}

void THostMapContainer::UpdateRenderers(int32_t, IDispatch*) {
  ++FRendererUpdates;
  Redraw();
}

void THostMapContainer::ResetSelection() {
  // Counted even when the map is gone and there is nothing to deselect.
  ++FSelectionResets;
  auto map = FMap.Get();
  if (!map) return;
  for (const auto& layer : map->FigureLayers())
    for (const auto& f : layer->AllFeatures()) f->SetSelected(false);
}

// Clears only the marks; the selection is a separate flag, cleared by ResetSelection.
void THostMapContainer::DropMarks() {
  auto map = FMap.Get();
  if (!map) return;
  for (const auto& layer : map->FigureLayers())
    for (const auto& f : layer->AllFeatures()) f->SetMarked(false);
}

std::vector<ComPtr<THostFeature>> THostMapContainer::TakeFlashed() { return std::exchange(FFlashed, {}); }

void THostMapContainer::CenterAt(double x, double y) {
  FCentre = QPointF(x, y);
  FHasCentre = true;
  // moveCenter keeps the size, so FUnitsPerPixel still holds: a view of 0 to 100 by 0 to 50
  // centred on (200, 100) becomes 150 to 250 by 75 to 125. With no view set the point is only
  // remembered.
  if (!FView.isEmpty()) FView.moveCenter(FCentre);
  Redraw();
}

bool THostMapContainer::SwitchFeatureAt(ILayer* layer, int32_t x, int32_t y, int32_t state, int32_t) {
  auto map = FMap.Get();
  if (!map || !layer) return false;
  auto hostLayer = map->HostLayerBySeqID(layer->SeqID());
  if (!hostLayer) return false;
  const QPointF p = PixelToModel(x, y);
  ComPtr<THostFeature> best;
  // The reach of a click is 5 pixels in model units, so 10 units at a scale of 2, and grows as the
  // view zooms out.
  double bestDistance = 5 * FUnitsPerPixel;
  for (const auto& f : hostLayer->AllFeatures()) {
    const double d = f->DistanceTo(p);
    // Equality counts, so a figure exactly at the limit is hit, and of equally near figures the
    // later one in the layer wins.
    if (d <= bestDistance) {
      bestDistance = d;
      best = f;
    }
  }
  if (!best || state == 0 || hostLayer->FieldIndex(QStringLiteral("_State")) < 0) return false;
  const TVariant old = best->ValueOf(QStringLiteral("_State"));
  // State 2 means on and any other value but 0, refused above, means off.
  const bool on = state == 2;
  // A figure already in the wanted state gives false and is not written. An empty or null value
  // counts as neither state, so switching such a figure off still writes false and returns true.
  if (!old.IsEmpty() && !old.IsNull() && old.ToBoolean() == on) return false;
  best->SetValueOf(QStringLiteral("_State"), TVariant(on));
  // The state shown comes from the database (switching, telemetry), which
  // keeps it: no edit of the project file for the user to save.
  hostLayer->SetModified(true);
  Redraw();
  return true;
}

// --- map ---

THostMap::THostMap() : FContainer(MakeComObject<THostMapContainer>(this)) {}

ComPtr<ILayer> THostMap::Layers(int32_t index) {
  CheckIndex(index, FLayers.size(), "Map.Layers");
  return ComPtr<IFeatureLayer>(FLayers[index]);
}

namespace {

// Layers inside groups count as layers of the map, at any depth.
ComPtr<THostLayer> FindHostLayerBySeqID(const std::vector<ComPtr<THostLayer>>& layers, int32_t seqID, size_t& steps) {
  for (const auto& l : layers) {
    // Counts groups as well as figure layers. A layer is tested before its children, so the first
    // match in map order is returned.
    ++steps;
    if (l->SeqID() == seqID) return l;
    if (auto inner = FindHostLayerBySeqID(l->Children(), seqID, steps)) return inner;
  }
  return {};
}

void CollectLayers(THostLayer* layer, std::vector<THostLayer*>& out) {
  // Lists the group itself too, since it has a number of its own; CollectFigureLayers leaves
  // groups out, and an empty group adds nothing there.
  out.push_back(layer);
  for (const auto& c : layer->Children()) CollectLayers(c.get(), out);
}

void CollectFigureLayers(const std::vector<ComPtr<THostLayer>>& layers, std::vector<ComPtr<THostLayer>>& out) {
  for (const auto& l : layers)
    if (l->IsGroup())
      CollectFigureLayers(l->Children(), out);
    else
      out.push_back(l);
}

}  // namespace

std::vector<ComPtr<THostLayer>> THostMap::FigureLayers() const {
  std::vector<ComPtr<THostLayer>> out;
  CollectFigureLayers(FLayers, out);
  return out;
}

ComPtr<THostLayer> THostMap::HostLayerBySeqID(int32_t seqID) const {
  const auto it = FBySeqID.find(seqID);
  if (it != FBySeqID.end()) return ComPtr<THostLayer>(it->second);
  // A layer given to a group after the group came to the map is not indexed.
  return FindHostLayerBySeqID(FLayers, seqID, FSearchSteps);
}

ComPtr<ILayer> THostMap::LayerBySeqID(int32_t seqID) {
  auto l = HostLayerBySeqID(seqID);
  return l ? ComPtr<ILayer>(static_cast<IFeatureLayer*>(l.get())) : ComPtr<ILayer>();
}

ComPtr<ICustomMapMode> THostMap::Modes(int32_t index) {
  CheckIndex(index, FModes.size(), "Map.Modes");
  return FModes[index];
}

ComPtr<ICustomMapMode> THostMap::AddMode(const QString& name) {
  if (name.isEmpty()) throw EHostError(QStringLiteral("Пустое имя режима"));
  // Only an empty name is refused: two modes may share one.
  FModes.push_back(MakeComObject<THostMapMode>(this, name));
  HostModelChanged();
  return FModes.back();
}

void THostMap::RemoveMode(THostMapMode* mode) {
  auto it = std::find_if(FModes.begin(), FModes.end(), [&](const auto& p) { return p.get() == mode; });
  if (it == FModes.end()) return;
  // The container has its own reference to the current mode, so without this a removed mode would
  // stay current.
  if (FContainer->CurrentHostMode().get() == mode) FContainer->SetCurrentMode(nullptr);
  FModes.erase(it);
  HostModelChanged();
}

ComPtr<ICoordinateTransformator> THostMap::Transformator() { return FContainer->Transformator(); }

int32_t THostMap::DisplayOption(int32_t index) {
  CheckIndex(index, 3, "Map.DisplayOptions");
  return FOptions[index];
}

void THostMap::SetDisplayOption(int32_t index, int32_t value) {
  CheckIndex(index, 3, "Map.DisplayOptions");
  FOptions[index] = value;
}

void THostMap::AddLayer(const ComPtr<THostLayer>& layer) {
  auto taken = [](int32_t seqID) {
    return EHostError(QStringLiteral("Слой с порядковым номером %1 уже есть на карте").arg(seqID));
  };
  if (layer->Children().empty()) {
    // emplace tests and inserts in one step, and inserts nothing when the number is taken. An
    // empty group also takes this path.
    if (!FBySeqID.emplace(layer->SeqID(), layer.get()).second) throw taken(layer->SeqID());
  } else {
    // A group: no number of its layers may repeat, on the map or among them.
    std::vector<THostLayer*> tree;
    CollectLayers(layer.get(), tree);
    std::vector<int32_t> ids;
    ids.reserve(tree.size());
    for (THostLayer* l : tree) {
      if (FBySeqID.count(l->SeqID())) throw taken(l->SeqID());
      ids.push_back(l->SeqID());
    }
    // Sorting brings equal numbers together: 5, 3, 5 becomes 3, 5, 5, and 5 is reported. The index
    // is filled only after both checks, so a refused group leaves no numbers behind.
    std::sort(ids.begin(), ids.end());
    const auto repeated = std::adjacent_find(ids.begin(), ids.end());
    if (repeated != ids.end()) throw taken(*repeated);
    for (THostLayer* l : tree) FBySeqID.emplace(l->SeqID(), l);
  }
  FLayers.push_back(layer);
}

QRectF THostMap::Extent() const {
  QRectF r;
  for (const auto& l : FigureLayers())
    for (const auto& f : l->AllFeatures()) {
      const QRectF b = f->BoundsRect();
      r = r.isNull() ? b : r.united(b);
    }
  // Only an extent with neither width nor height is replaced, by a unit square around its point:
  // an empty map gives -0.5 to 0.5 both ways. A level or upright line keeps its zero side.
  if (r.width() <= 0 && r.height() <= 0) return QRectF(r.topLeft() - QPointF(0.5, 0.5), QSizeF(1, 1));
  return r;
}

void THostMap::MoveFeature(const ComPtr<THostFeature>& feature, const QVector<QPointF>& points) {
  CheckHostThread("Map.MoveFeature");
  THostLayer* owner = feature ? feature->OwnerLayer() : nullptr;
  // The layer itself is compared and not just its number, since a layer of another map may carry
  // the same number.
  if (!feature || !feature->Valid() || !owner || HostLayerBySeqID(owner->SeqID()).get() != owner)
    throw EHostError(QStringLiteral("Фигура не принадлежит этой карте"));
  if (owner->Locked())
    throw EHostError(QStringLiteral("Слой \"%1\" редактируется другим пользователем").arg(owner->Name()));
  // Taken before SetPoints and MarkModified, which overwrite what Undo has to restore.
  TEdit edit{feature, feature->Points(), owner->Modified(), owner->Unsaved()};
  feature->SetPoints(points);
  owner->MarkModified();
  FEdits.push_back(std::move(edit));
  TellModified();
}

void THostMap::Undo() {
  CheckHostThread("Map.Undo");
  // An edit of a figure whose layer is gone has nothing left to undo.
  while (!FEdits.empty() && !FEdits.back().Feature->Valid()) FEdits.pop_back();
  // With no step left nothing is announced, though steps of vanished figures may have been
  // dropped.
  if (FEdits.empty()) return;
  TEdit edit = std::move(FEdits.back());
  FEdits.pop_back();
  edit.Feature->SetPoints(edit.Points);
  // Both flags go back to their values before the edit, so undoing the only edit of an untouched
  // layer leaves it unmodified again.
  edit.Feature->OwnerLayer()->SetModified(edit.LayerModified);
  edit.Feature->OwnerLayer()->SetUnsaved(edit.LayerUnsaved);
  TellModified();
}

bool THostMap::HasUnsavedEdits() const {
  for (const auto& layer : FigureLayers())
    if (layer->Unsaved()) return true;
  return false;
}

// The undo steps outlive a save. Move a figure, save, then undo: the file holds the moved figure,
// so the layer has to count as unsaved although it did not before the move.
void THostMap::MarkSaved() {
  for (const auto& layer : FigureLayers()) layer->SetUnsaved(false);
  // What the undo steps would restore is no longer what the file holds.
  for (TEdit& edit : FEdits) edit.LayerUnsaved = true;
}

void THostMap::TellModified() {
  HostModelChanged();
  // A map made alone has no item, and then only the general announcement is made.
  if (auto item = HostProjectMap()) item->Sinks().Fire("MapModified", [](IProjectMapEvents* s) { s->MapModified(); });
}

// --- editor ---

THostMapEditor::THostMapEditor(THostProjectMap* item, const ComPtr<THostMap>& map)
    : FItem(item),
      FMap(map),
      FActions(MakeComObject<THostActions>()),
      FMenus(MakeComObject<THostMenus>()) {
  // The map window's own menu, where plug-ins add their map commands.
  FMenus->FindOrAdd(QStringLiteral("MenuMap"), 0)->SetCaption(QStringLiteral("Карта"));
}

ComPtr<IProjectMap> THostMapEditor::ProjectMap() { return FItem.Get(); }
// Asked of the map, so the answer depends on the item given to SetProjectMap, not on the editor's
// own FItem.
ComPtr<IApplication> THostMapEditor::Application() { return FMap->Application(); }

void THostMap::SetProjectMap(THostProjectMap* item) { FItem = TOwnerRef<THostProjectMap>(item); }
ComPtr<THostProjectMap> THostMap::HostProjectMap() const { return FItem.Get(); }

ComPtr<IApplication> THostMap::Application() const {
  auto item = HostProjectMap();
  // The item may be missing, and so may its project; either gives an empty result.
  auto project = item ? item->HostProject() : ComPtr<THostProject>();
  return project ? project->Application() : ComPtr<IApplication>();
}
ComPtr<THostProjectMap> THostMapEditor::HostProjectMap() const { return FItem.Get(); }

void THostMapEditor::SetStatusText(const QString& value) {
  if (FStatusText == value) return;
  FStatusText = value;
  HostModelChanged();
}

}  // namespace tavex::host
