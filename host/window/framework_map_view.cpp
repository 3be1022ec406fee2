#include "host/window/framework_map_view.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <utility>

#include "core/colours/colours.h"
#include "framework/compositions/composition_page.h"
#include "framework/compositions/folder_layers.h"
#include "framework/coordinates/stroke_runs.h"
#include "framework/files/file_lock.h"
#include "framework/mapwindow/standard_modes.h"
#include "framework/mapwindow/track_state.h"
#include "framework/vectors/vector_composition.h"
#include "host/model/application.h"
#include "host/model/map.h"
#include "host/window/feature_style.h"
#include "host/window/host_feature_layer.h"

namespace tavex::host {

namespace {

// A mode the plug-in added to the map, as a mode of the window: its clicks
// go to the plug-in in the window's pixels (the middle button still pans).
class THostPluginMode : public TContainerModeHandler {
  TAVEX_CONTAINER_MODE(THostPluginMode)
 public:
  using TContainerModeHandler::TContainerModeHandler;
  THostMapMode* Mode() const { return static_cast<THostMapMode*>(const_cast<void*>(Data())); }
  // The map's mode lives while the window knows it as its own.
  void Keep(const ComPtr<THostMapMode>& Mode) { FKept = Mode; }
  void GetModeDefinition(TModeDefinition& Definition) override {
    Definition.Caption = Mode()->Caption();
    Definition.Hint = Mode()->Hint();
    Definition.Description = Mode()->LongHint();
    Definition.Enabled = Mode()->Enabled();
    // The mode's key is a virtual-key code without modifiers.
    Definition.ShortCut = TShortCut(Mode()->KeyCode() & 0xFF);
  }
  // The plug-in names a host cursor (the framework's numbers): over the map
  // the mode shows it.
  TCursor GetCursor(TShiftState Shift, int32_t X, int32_t Y) override {
    (void)Shift, (void)X, (void)Y;
    return TCursor(Mode()->Cursor());
  }
  // A mode's sub-modes are one group, offered as the framework's own modes
  // offer theirs.
  int GetSubModeGroupNumber() override { return Mode()->SubModeCount() > 0 ? 1 : 0; }
  void GetSubModeGroupDefinition(int SubModeGroup, TSubModeGroupDefinition& Definition) override {
    if (SubModeGroup != 0 || Mode()->SubModeCount() == 0) return;
    Definition.GroupName = Mode()->Caption();
    Definition.ItemNumber = Mode()->SubModeCount();
    Definition.ImageIndex = Mode()->ImageIndex();
  }
  void GetSubModeDefinition(int SubModeGroup, int SubModeIndex, TSubModeDefinition& Definition) override {
    const auto& subs = Mode()->AllSubModes();
    if (SubModeGroup != 0 || SubModeIndex < 0 || SubModeIndex >= int(subs.size())) return;
    Definition.Caption = subs[size_t(SubModeIndex)]->Caption();
    Definition.ImageIndex = subs[size_t(SubModeIndex)]->ImageIndex();
    Definition.Enabled = Mode()->Enabled();
  }
  // Chosen in the window (its mode bar's entry of a sub-mode): the map's
  // current mode and sub-mode follow, so the plug-in's clicks name them.
  void Activate() override {
    if (auto* view = dynamic_cast<TFrameworkMapView*>(Container())) view->PluginModeChosen(Mode(), SubModeIndex());
  }
  void MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y, bool& Handled) override {
    auto* view = dynamic_cast<TFrameworkMapView*>(Container());
    if (Button == Qt::MiddleButton || !view) return;
    view->PluginMouseDown(Button, Shift, X, Y);
    Handled = true;
  }

 private:
  ComPtr<THostMapMode> FKept;
};
TAVEX_DEFINE_CONTAINER_MODE(THostPluginMode)

}  // namespace

TFrameworkMapView::TFrameworkMapView(THostApplication* app, QWidget* parent) : TVectorContainer(parent), FApp(app) {
  setMinimumSize(200, 150);
  setFocusPolicy(Qt::StrongFocus);
  SetColor(RGB(250, 250, 245));
  // The map's extent is its figures' (flat coordinates are the model's).
  OnGetFullExtent = [this](QObject*, TFlatRect& Extent) {
    bool first = true;
    for (THostFeatureLayer* layer : FLayers) {
      const TModelRect r = layer->GetFullModelExtent();
      if (r.Xmin > r.Xmax || r.Ymin > r.Ymax) continue;
      if (first) {
        Extent = FlatRect(r.Xmin, r.Ymin, r.Xmax, r.Ymax);
        first = false;
      } else {
        Extent = FlatRect(std::min(Extent.Xmin, r.Xmin), std::min(Extent.Ymin, r.Ymin), std::max(Extent.Xmax, r.Xmax),
                          std::max(Extent.Ymax, r.Ymax));
      }
    }
  };
  // Over the window's picture: the figures of the last flash as a wide
  // halo, the last thing a graph did in the corner, then the plug-in's hints.
  OnAfterPaint = [this](TCustomContainer*) {
    auto editor = FApp->HostActiveEditor();
    if (!editor) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    auto container = editor->HostMap()->Container();
    painter.setPen(QPen(QColor(255, 170, 0), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    const TFlatRect v = VisibleFlatExtent();
    const double upp = UnitsPerPixel();
    for (const auto& f : container->Flashed()) {
      if (!f->Valid() || f->Points().isEmpty()) continue;
      QPolygonF poly;
      for (const QPointF& pt : f->Points()) poly << QPointF((pt.x() - v.Xmin) / upp, (v.Ymax - pt.y()) / upp);
      if (f->Geometry() == TGeometryType::Point)
        painter.drawEllipse(poly[0], 9, 9);
      else
        // Outlines of many vertices in runs: no brush, so a polygon is its closed line.
        StrokePolylineInRuns(painter, poly.constData(), int(poly.size()), f->Geometry() == TGeometryType::Polygon);
    }
    // The figure being dragged, where it would go.
    if (FDragged) {
      const QVector<QPointF> dragged = DraggedPoints();
      QPolygonF poly;
      for (const QPointF& pt : dragged) poly << QPointF((pt.x() - v.Xmin) / upp, (v.Ymax - pt.y()) / upp);
      painter.setPen(QPen(QColor(230, 0, 0), 2, Qt::DashLine));
      if (poly.isEmpty()) {
      } else if (FDragged->Geometry() == TGeometryType::Point)
        painter.drawEllipse(poly[0], 7, 7);
      else
        StrokePolylineInRuns(painter, poly.constData(), int(poly.size()), FDragged->Geometry() == TGeometryType::Polygon);
    }
    if (!container->GraphRecord().isEmpty()) {
      painter.setPen(Qt::darkGray);
      painter.drawText(rect().adjusted(6, 0, -6, -4), Qt::AlignLeft | Qt::AlignBottom, container->GraphRecord().last());
    }
    FApp->Paint(&painter);
  };
  // A measured line's length, in metres as the map's units are.
  OnMeasureDistance = [this](TCustomContainer*, double Length, double LastLength, double, double, double, double) {
    if (FApp->OnStatus)
      FApp->OnStatus(QStringLiteral("Длина: %1 м (отрезок %2 м)")
                         .arg(QLocale().toString(Length, 'f', 1), QLocale().toString(LastLength, 'f', 1)));
  };
  // A measured area in square metres, its perimeter in metres.
  OnMeasureSquare = [this](TCustomContainer*, double Square, double Perimeter, double, double, double, double,
                           double) {
    if (FApp->OnStatus)
      FApp->OnStatus(QStringLiteral("Площадь: %1 м² (периметр %2 м)")
                         .arg(QLocale().toString(Square, 'f', 1), QLocale().toString(Perimeter, 'f', 1)));
  };
  MakeTools();
  FollowModel();
}

namespace {
// The window's modes behind the mode bar's tools, in the tools' order
// (none behind "the whole map", a command).
const TContainerModeClassRef* ToolModes() {
  static const TContainerModeClassRef modes[] = {TContainerModeZoomIn::StaticClass(),
                                                 TContainerModeZoomOut::StaticClass(), TContainerModePan::StaticClass(),
                                                 nullptr, TContainerModeMeasureDistance::StaticClass(),
                                                 TContainerModeMeasureSquare::StaticClass()};
  return modes;
}
}  // namespace

void TFrameworkMapView::MakeTools() {
  struct TTool {
    const char* Name;
    QString Caption, Hint;
  } tools[] = {
      {"ZoomInTool", QStringLiteral("Увеличение"), QStringLiteral("Режим увеличения изображения")},
      {"ZoomOutTool", QStringLiteral("Уменьшение"), QStringLiteral("Режим уменьшения изображения")},
      {"PanTool", QStringLiteral("Панорамирование"), QStringLiteral("Режим панорамирования изображения")},
      {"ZoomToExtentTool", QStringLiteral("Вся карта"), QStringLiteral("Показать карту целиком")},
      {"MeasureTool", QStringLiteral("Измерение расстояний"), QStringLiteral("Режим измерения расстояний")},
      {"MeasureSquareTool", QStringLiteral("Измерение площадей"), QStringLiteral("Режим измерения площадей")},
  };
  for (int i = 0; i < int(std::size(tools)); ++i) {
    const TTool& tool = tools[i];
    auto* action = new QAction(tool.Caption, this);
    action->setObjectName(QLatin1String(tool.Name));
    action->setToolTip(tool.Hint);
    const TContainerModeClassRef mode = ToolModes()[i];
    if (!mode) {
      connect(action, &QAction::triggered, this, [this] { ZoomToExtent(); });
    } else {
      action->setCheckable(true);
      connect(action, &QAction::triggered, this, [this, mode] {
        // The host's mode (or edit tool) is left first: one mode at a time.
        if (auto editor = FApp->HostActiveEditor()) editor->HostMap()->Container()->SetCurrentMode(nullptr);
        SelectMode(mode, nullptr, -1, -1);
      });
    }
    FTools << action;
  }
}


bool TFrameworkMapView::ViewToolOn() {
  const TContainerModeClassRef active = ActiveModeClass();
  for (int i = 0; i < FTools.size(); ++i)
    if (active && ToolModes()[i] == active) return true;
  return false;
}

void TFrameworkMapView::LeaveViewTool() {
  if (ViewToolOn()) SelectModeDirect(nullptr, -1, -1);
}

void TFrameworkMapView::DoModeChange() {
  TVectorContainer::DoModeChange();
  const TContainerModeClassRef active = ActiveModeClass();
  for (int i = 0; i < FTools.size(); ++i)
    if (FTools[i]->isCheckable()) FTools[i]->setChecked(ToolModes()[i] && ToolModes()[i] == active);
}

void TFrameworkMapView::FollowModes() {
  auto editor = FApp->HostActiveEditor();
  std::vector<const void*> present;
  ComPtr<THostMapMode> current;
  bool edit = false;
  if (editor) {
    auto map = editor->HostMap();
    for (const auto& mode : map->AllModes()) {
      present.push_back(mode.get());
      if (!ExistsMode(THostPluginMode::StaticClass(), mode.get()))
        if (auto* own = dynamic_cast<THostPluginMode*>(RegisterMode_(THostPluginMode::StaticClass(), mode.get())))
          own->Keep(mode);
    }
    current = map->Container()->CurrentHostMode();
    edit = map->Container()->EditTool();
  }
  // Modes of another map, or ones the plug-in took away, are dropped.
  for (int32_t i = RegisteredModeCount() - 1; i >= 0; --i) {
    auto* mode = dynamic_cast<THostPluginMode*>(RegisteredModes(i));
    if (mode && std::find(present.begin(), present.end(), mode->Data()) == present.end()) UnregisterMode(i);
  }
  if (current) {
    TContainerModeHandler* mode = GetRegisteredMode(THostPluginMode::StaticClass(), current.get(), false);
    if (mode && ActiveMode() != mode) SelectModeDirect(mode, -1, -1);
  } else if (ActiveMode() && (edit || ActiveModeClass() == THostPluginMode::StaticClass())) {
    SelectModeDirect(nullptr, -1, -1);
  }
}

TContainerModeClassRef TFrameworkMapView::PluginModeClass() { return THostPluginMode::StaticClass(); }

void TFrameworkMapView::PluginModeChosen(THostMapMode* Mode, int SubMode) {
  auto editor = FApp->HostActiveEditor();
  if (!editor || !Mode) return;
  if (SubMode >= 0 && SubMode < Mode->SubModeCount()) Mode->SetCurrentSubMode(SubMode);
  auto container = editor->HostMap()->Container();
  if (container->CurrentHostMode().get() != Mode) container->SetCurrentMode(Mode);
}

void TFrameworkMapView::PluginMouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  const int32_t button = Button == Qt::LeftButton ? 0 : Button == Qt::RightButton ? 1 : 2;
  int32_t shift = 0;
  if (Shift.Contains(ssShift)) shift |= 1;
  if (Shift.Contains(ssAlt)) shift |= 2;
  if (Shift.Contains(ssCtrl)) shift |= 4;
  FApp->MouseDown(button, shift, X, Y);
  update();
}

TFrameworkMapView::~TFrameworkMapView() {
  if (OnCompositionLeaving) OnCompositionLeaving();
  SetComposition(nullptr);
  FLayers.clear();
  FComposition.reset();
  FKept.clear();
  FLock.reset();
}

uint64_t TFrameworkMapView::PaintedFigures() const {
  uint64_t drawn = FDrawnBefore;
  for (THostFeatureLayer* layer : FLayers) drawn += layer->DrawnFigures();
  return drawn;
}

void TFrameworkMapView::Rebuild() {
  if (OnCompositionLeaving) OnCompositionLeaving();
  const TSavedMapView shown = CurrentView();
  SetComposition(nullptr);
  for (THostFeatureLayer* layer : FLayers) FDrawnBefore += layer->DrawnFigures();
  // The composition of the map shown so far is kept while its map is open:
  // its bookmarks, assemblies and file stay with the map.
  if (FComposition && FShownMapRef && IsMapOpen(FShownMapRef.get()))
    FKept.push_back({FShownMapRef, std::move(FComposition), std::move(FLock), shown});
  FLayers.clear();
  FComposition.reset();
  FLock.reset();
  std::erase_if(FKept, [this](const TKeptComposition& kept) { return !IsMapOpen(kept.Map.get()); });
  FSeenContainerCentre = false;
  auto editor = FApp->HostActiveEditor();
  FShownMapRef = editor ? editor->HostMap() : nullptr;
  FShownMap = FShownMapRef.get();
  if (!editor) {
    RefreshContent(true, false);
    if (OnCompositionShown) OnCompositionShown();
    return;
  }
  TSavedMapView view;
  auto kept = std::find_if(FKept.begin(), FKept.end(),
                           [this](const TKeptComposition& k) { return k.Map.get() == FShownMap; });
  if (kept != FKept.end()) {
    FComposition = std::move(kept->Composition);
    FLock = std::move(kept->Lock);
    view = kept->View;
    FKept.erase(kept);
    // Its layers' figures were counted when it was put aside.
    if (TCompositionPage* page = FComposition->ActivePage())
      for (TCompositionLayer* layer : page->Layers()->LayerList())
        if (auto* figures = dynamic_cast<THostFeatureLayer*>(layer)) FDrawnBefore -= figures->DrawnFigures();
  } else {
    FComposition = std::make_unique<TVectorComposition>();
  }
  BindLayers(editor->HostMap()->FigureLayers());
  SetComposition(FComposition.get());
  FNavigated = false;
  if (view.Valid && view.Navigated) {
    ZoomToPoint(view.Scale, view.ScaleXY, view.Centre, asNone);
    FNavigated = true;
    TellContainerView();
  } else {
    Fit();
  }
  if (OnCompositionShown) OnCompositionShown();
}

void TFrameworkMapView::BindLayers(const std::vector<ComPtr<THostLayer>>& Layers) {
  TCompositionPage* page = FComposition->ActivePage();
  TFolderLayer* root = page->Layers();
  const size_t n = Layers.size();
  FLayers.assign(n, nullptr);
  // Layers of the composition that show a layer of the map stay (with their
  // settings and place in assemblies); the rest go.
  const QList<TCompositionLayer*> present = root->LayerList();
  for (TCompositionLayer* child : present) {
    auto* figures = dynamic_cast<THostFeatureLayer*>(child);
    size_t found = n;
    for (size_t j = 0; figures && j < n; ++j)
      if (!FLayers[j] && Layers[j].get() == figures->HostLayer()) found = j;
    if (found < n)
      FLayers[found] = figures;
    else
      root->DeleteLayer(child->Index());
  }
  for (size_t j = 0; j < n; ++j) {
    if (!FLayers[j]) FLayers[j] = NewLayer<THostFeatureLayer>(page, root);
    // The colour the user chose in the layer's settings, else its place's.
    const QColor base = FLayers[j]->OwnColor().isValid() ? FLayers[j]->OwnColor() : LayerBaseColor(int(j));
    // A layer read from a file has its map layer but no figures yet.
    if (FLayers[j]->BaseColor() != base || FLayers[j]->GetAllFigures().Count() == 0)
      FLayers[j]->Bind(Layers[j], base);
  }
  // The host draws its layers first to last, the last on top; a page draws
  // its list from the end, the first on top: the page lists them reversed.
  for (size_t pos = 0; pos < n; ++pos) {
    const int32_t current = int32_t(root->LayerList().indexOf(FLayers[n - 1 - pos]));
    if (current >= 0 && current != int32_t(pos)) root->MoveLayer(current, int32_t(pos));
  }
}

bool TFrameworkMapView::IsMapOpen(const THostMap* Map) const {
  for (const auto& project : FApp->AllProjects())
    for (const auto& item : project->MapItems())
      if (item->IsOpen() && item->HostMap().get() == Map) return true;
  return false;
}

ComPtr<THostMap> TFrameworkMapView::MapOfCompositionFile(const QString& FileName) const {
  const QString wanted = QFileInfo(FileName).absoluteFilePath();
  auto same = [&](const TVectorComposition* composition) {
    return composition && !composition->FileName().isEmpty() &&
           QFileInfo(composition->FileName()).absoluteFilePath() == wanted;
  };
  if (same(FComposition.get()) && FShownMapRef && IsMapOpen(FShownMapRef.get())) return FShownMapRef;
  for (const TKeptComposition& kept : FKept)
    if (same(kept.Composition.get()) && IsMapOpen(kept.Map.get())) return kept.Map;
  return nullptr;
}

QString TFrameworkMapView::CompositionFileOf(const THostMap* Map) const {
  if (!Map || !IsMapOpen(Map)) return QString();
  if (FComposition && FShownMapRef.get() == Map) return FComposition->FileName();
  for (const TKeptComposition& kept : FKept)
    if (kept.Map.get() == Map && kept.Composition) return kept.Composition->FileName();
  return QString();
}

TSavedMapView TFrameworkMapView::CurrentView() const {
  TSavedMapView view;
  view.Valid = FComposition != nullptr;
  view.Centre = VisibleFlatCenter();
  view.Scale = ViewScale();
  view.ScaleXY = ScaleXY();
  view.Navigated = FNavigated;
  return view;
}

void TFrameworkMapView::AdoptComposition(const ComPtr<THostMap>& Map, std::unique_ptr<TVectorComposition> Composition,
                                         std::unique_ptr<TFileLock> Lock, const TSavedMapView& View) {
  std::erase_if(FKept, [&](const TKeptComposition& kept) { return kept.Map == Map; });
  if (FShownMapRef == Map) {
    // The composition made for the map when it opened gives way.
    if (OnCompositionLeaving) OnCompositionLeaving();
    SetComposition(nullptr);
    for (THostFeatureLayer* layer : FLayers) FDrawnBefore += layer->DrawnFigures();
    FLayers.clear();
    FComposition.reset();
    FLock.reset();
    FShownMapRef = nullptr;
    FShownMap = nullptr;
  }
  FKept.push_back({Map, std::move(Composition), std::move(Lock), View});
  FollowModel();
}

THostFeatureLayer* TFrameworkMapView::FeatureLayerOf(const THostLayer* layer) const {
  for (THostFeatureLayer* figures : FLayers)
    if (figures->HostLayer() == layer) return figures;
  return nullptr;
}

void TFrameworkMapView::Fit() {
  FFitting = true;
  try {
    ZoomToAll(asNone);
  } catch (...) {
    FFitting = false;
    throw;
  }
  FFitting = false;
  TellContainerView();
}

void TFrameworkMapView::FollowModel() {
  auto editor = FApp->HostActiveEditor();
  const void* map = editor ? editor->HostMap().get() : nullptr;
  // Another map, or layers added or taken away: the composition anew.
  bool same = map == FShownMap && map;
  if (same) {
    const auto layers = editor->HostMap()->FigureLayers();
    same = layers.size() == FLayers.size();
    for (size_t i = 0; same && i < layers.size(); ++i) same = FLayers[i]->HostLayer() == layers[i].get();
  }
  if (!same) {
    Rebuild();
    return;
  }
  std::vector<TModelRect> changed;
  int reach = kHostFigureSlack;
  for (THostFeatureLayer* layer : FLayers) {
    layer->Sync(&changed);
    reach = std::max(reach, layer->LabelReach());
  }
  // Only the places that changed are drawn again, with room for the
  // symbols and marks drawn around a figure and its label to the right.
  for (const TModelRect& r : changed) {
    if (r.Xmin > r.Xmax || r.Ymin > r.Ymax) continue;
    const TPoint a = FlatToDevice(TFlatPoint{r.Xmin, r.Ymax});
    const TPoint b = FlatToDevice(TFlatPoint{r.Xmax, r.Ymin});
    const int slack = kHostFigureSlack;
    RefreshContent(TRect{std::min(a.X, b.X) - slack, std::min(a.Y, b.Y) - slack,
                         std::max(a.X, b.X) + reach, std::max(a.Y, b.Y) + slack},
                   true, false);
  }
  // A centre the plug-in set (CenterAt, ShowFeature) since the last look
  // moves the view there.
  auto container = editor->HostMap()->Container();
  if (container->HasCentre() && (!FSeenContainerCentre || container->Centre() != FContainerCentre)) {
    FSeenContainerCentre = true;
    FContainerCentre = container->Centre();
    TFlatPoint centre{FContainerCentre.x(), FContainerCentre.y()};
    ZoomToPoint(ViewScale(), ScaleXY(), centre, asNone);
  }
  TellContainerView();
  FollowModes();
  update();
}

void TFrameworkMapView::ModelChanged() { FollowModel(); }

void TFrameworkMapView::ShowActiveMap() {
  auto editor = FApp->HostActiveEditor();
  if ((editor ? editor->HostMap().get() : nullptr) != FShownMap) Rebuild();
}

double TFrameworkMapView::UnitsPerPixel() const {
  const TFlatRect v = VisibleFlatExtent();
  return width() > 0 ? (v.Xmax - v.Xmin) / width() : 1;
}

void TFrameworkMapView::TellContainerView() {
  auto editor = FApp->HostActiveEditor();
  if (!editor) return;
  auto container = editor->HostMap()->Container();
  const TFlatRect v = VisibleFlatExtent();
  container->SetView(QRectF(v.Xmin, v.Ymin, v.Xmax - v.Xmin, v.Ymax - v.Ymin), width(), height());
  QPointer<TFrameworkMapView> self(this);
  container->OnStatusMessage = [self](const QString& Text) {
    if (self && self->FApp->OnStatus) self->FApp->OnStatus(Text);
  };
  container->OnFlashPending = [self] {
    if (!self || self->FFlashQueued) return;
    self->FFlashQueued = true;
    QTimer::singleShot(0, self, [self] { self->FlashPending(); });
  };
  // The plug-in's pick of one point is the window's input of a point: a
  // click gives it, Esc cancels.
  container->OnPickPoint = [self](QPointF& Point) {
    if (!self || !self->isVisible() || self->Tracking()) return false;
    // A modal window of the plug-in (its catalogue) would keep the clicks
    // from the map: the main window is modal itself while the user picks.
    QPointer<QWidget> top = self->window();
    QPointer<QWidget> modal = QApplication::activeModalWidget();
    const bool lift = modal && modal != top && top->windowModality() == Qt::NonModal;
    auto setModality = [&](Qt::WindowModality modality) {
      if (!top) return;
      top->hide();
      top->setWindowModality(modality);
      top->show();
    };
    if (lift) setModality(Qt::ApplicationModal);
    bool picked = false;
    try {
      self->setFocus();
      const TModelPoint at = self->TrackModelPoint(nullptr);
      Point = QPointF(at.X, at.Y);
      picked = true;
    } catch (const EAbort&) {
    }
    if (lift) {
      setModality(Qt::NonModal);
      if (modal) modal->activateWindow();
    }
    return picked;
  };
}

void TFrameworkMapView::FlashPending() {
  FFlashQueued = false;
  auto editor = FApp->HostActiveEditor();
  if (!editor) return;
  const std::vector<ComPtr<THostFeature>> features = editor->HostMap()->Container()->TakePendingFlash();
  FollowModel();
  std::vector<TVectorLayer*> layers;
  std::vector<TFigureArray> figures;
  size_t count = 0;
  for (THostFeatureLayer* layer : FLayers) {
    TFigureArray found;
    for (const auto& feature : features)
      if (TShapeFigure* figure = layer->FigureOf(feature.get()))
        if (std::find(found.begin(), found.end(), figure) == found.end()) found.push_back(figure);
    if (found.empty()) continue;
    count += found.size();
    layers.push_back(layer);
    figures.push_back(std::move(found));
  }
  if (layers.empty()) return;
  ++FFlashBatches;
  FLastFlashFigures = count;
  FlashFiguresCustom(layers, figures, false, 2);
}

void TFrameworkMapView::ViewChanged() {
  if (!FFitting) FNavigated = true;
  TVectorContainer::ViewChanged();
  TellContainerView();
}

void TFrameworkMapView::resizeEvent(QResizeEvent* event) {
  TVectorContainer::resizeEvent(event);
  // Until the user or the plug-in moved the view, it shows the whole map;
  // not while a figure is being tracked (the status line that tells a
  // measure may change the window's height), whose points are the view's.
  if (!FNavigated && FComposition && !Tracking())
    Fit();
  else
    TellContainerView();
}

QPointF TFrameworkMapView::ModelToWidget(const QPointF& model) {
  ShowActiveMap();
  const TFlatRect v = VisibleFlatExtent();
  const double upp = UnitsPerPixel();
  return {(model.x() - v.Xmin) / upp, (v.Ymax - model.y()) / upp};
}

QPointF TFrameworkMapView::WidgetToModel(const QPointF& pixel) {
  ShowActiveMap();
  const TFlatRect v = VisibleFlatExtent();
  const double upp = UnitsPerPixel();
  return {v.Xmin + pixel.x() * upp, v.Ymax - pixel.y() * upp};
}

QRectF TFrameworkMapView::VisibleArea() {
  ShowActiveMap();
  const TFlatRect v = VisibleFlatExtent();
  return QRectF(v.Xmin, v.Ymin, v.Xmax - v.Xmin, v.Ymax - v.Ymin);
}

void TFrameworkMapView::ZoomAt(const QPointF& pixel, double factor) {
  if (factor <= 0) return;
  ShowActiveMap();
  const QPointF fixed = WidgetToModel(pixel);
  const double upp = UnitsPerPixel() / factor;
  TFlatPoint centre{fixed.x() + (width() / 2.0 - pixel.x()) * upp, fixed.y() - (height() / 2.0 - pixel.y()) * upp};
  ZoomToPoint(ViewScale() * factor, ScaleXY(), centre, asNone);
}

void TFrameworkMapView::PanBy(const QPointF& pixels) {
  ShowActiveMap();
  const double upp = UnitsPerPixel();
  const TFlatPoint c = VisibleFlatCenter();
  TFlatPoint centre{c.X - pixels.x() * upp, c.Y + pixels.y() * upp};
  ZoomToPoint(ViewScale(), ScaleXY(), centre, asNone);
}

void TFrameworkMapView::ZoomToExtent() {
  ShowActiveMap();
  Fit();
  FNavigated = false;
}

void TFrameworkMapView::MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  auto editor = FApp->HostActiveEditor();
  if (editor) {
    auto container = editor->HostMap()->Container();
    TellContainerView();
    container->SetCurrentPoint(WidgetToModel(QPointF(X, Y)));
    if (container->EditTool() && Button != Qt::MiddleButton) {
      if (Button == Qt::LeftButton && StartDrag(WidgetToModel(QPointF(X, Y)))) update();
      return;
    }
    FollowModes();
    // With no mode or tool on, a click on the map ends a selection (a find's,
    // or one a command left); a mode's own click may read the selection.
    if (Button == Qt::LeftButton && !container->CurrentHostMode() && !ActiveMode()) DropSelection();
  }
  TVectorContainer::MouseDown(Button, Shift, X, Y);
}

void TFrameworkMapView::DropSelection() {
  auto editor = FApp->HostActiveEditor();
  if (!editor) return;
  bool any = false;
  for (const auto& layer : editor->HostMap()->FigureLayers())
    for (const auto& f : layer->AllFeatures()) any = any || f->Selected();
  if (!any) return;
  editor->HostMap()->Container()->ResetSelection();
  FollowModel();
}

bool TFrameworkMapView::StartDrag(const QPointF& At) {
  auto editor = FApp->HostActiveEditor();
  if (!editor) return false;
  auto container = editor->HostMap()->Container();
  // Of the figures within a few pixels of the press, the one drawn last:
  // the one on top, as the user sees it.
  const double tolerance = 5 * UnitsPerPixel();
  ComPtr<THostFeature> best;
  for (const auto& layer : editor->HostMap()->FigureLayers()) {
    if (!layer->Visible() || layer->Locked()) continue;
    for (const auto& f : layer->AllFeatures())
      if (f->DistanceTo(At) <= tolerance) best = f;
  }
  container->ResetSelection();
  if (!best) {
    FollowModel();
    return false;
  }
  best->SetSelected(true);
  FDragged = best;
  FDragVertex = -1;
  double nearest = tolerance;
  for (int i = 0; i < best->Points().size(); ++i)
    if (const double d = QLineF(best->Points()[i], At).length(); d <= nearest) {
      nearest = d;
      FDragVertex = i;
    }
  FDragFrom = FDragTo = At;
  FollowModel();
  return true;
}

QVector<QPointF> TFrameworkMapView::DraggedPoints() const {
  QVector<QPointF> points = FDragged ? FDragged->Points() : QVector<QPointF>();
  const QPointF shift = FDragTo - FDragFrom;
  if (FDragVertex >= 0 && FDragVertex < points.size())
    points[FDragVertex] += shift;
  else
    for (QPointF& p : points) p += shift;
  return points;
}

void TFrameworkMapView::EndDrag(bool Apply) {
  if (!FDragged) return;
  const QVector<QPointF> points = DraggedPoints();
  ComPtr<THostFeature> dragged = std::exchange(FDragged, nullptr);
  auto editor = FApp->HostActiveEditor();
  // A click without a move selects only.
  if (Apply && editor && FDragTo != FDragFrom) {
    try {
      editor->HostMap()->MoveFeature(dragged, points);
      FollowModel();
      if (OnMapEdited) OnMapEdited();
    } catch (const Exception& e) {
      if (FApp->OnStatus) FApp->OnStatus(e.Message());
    }
  }
  update();
}

void TFrameworkMapView::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (FDragged) {
    FDragTo = WidgetToModel(QPointF(X, Y));
    update();
    return;
  }
  TVectorContainer::MouseMove(Shift, X, Y);
}

void TFrameworkMapView::MouseUp(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (FDragged && Button == Qt::LeftButton) {
    FDragTo = WidgetToModel(QPointF(X, Y));
    EndDrag(true);
    return;
  }
  TVectorContainer::MouseUp(Button, Shift, X, Y);
}

void TFrameworkMapView::KeyDown(int& Key, TShiftState Shift) {
  if (FDragged && Key == Qt::Key_Escape) {
    EndDrag(false);
    Key = 0;
    return;
  }
  if (Key == Qt::Key_Escape && !Tracking()) DropSelection();
  // A plug-in's mode key (a letter or digit, whose virtual-key code is its
  // Qt key) chooses that mode, unless a modifier is held or a track is on.
  if (!Tracking() && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt) && !Shift.Contains(ssShift))
    if (auto editor = FApp->HostActiveEditor())
      for (const auto& mode : editor->HostMap()->AllModes())
        if (mode->KeyCode() != 0 && mode->KeyCode() == Key && mode->Enabled()) {
          LeaveViewTool();
          PluginModeChosen(mode.get(), -1);
          FollowModes();
          Key = 0;
          return;
        }
  TVectorContainer::KeyDown(Key, Shift);
}

}  // namespace tavex::host
