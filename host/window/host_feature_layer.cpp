#include "host/window/host_feature_layer.h"

#include <QFileInfo>
#include <QPainter>
#include <QPolygonF>

#include "framework/compositions/layer_registry.h"
#include "framework/compositions/layered_composition.h"
#include "framework/coordinates/transformator.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_points.h"
#include "framework/vectors/figure_fields.h"
#include "framework/vectors/layer_dataset.h"
#include "host/model/features.h"
#include "framework/streams/property_stream.h"
#include "host/window/feature_style.h"
#include "host/window/host_layer_file.h"

namespace tavex::host {

TAVEX_DEFINE_COMPOSITION_LAYER_CLASS(THostFeatureLayer, TShapeFiguresLayer, "{0F6C3B58-2A94-4D1E-8E77-5C3A9B1D6E20}")

namespace {
TModelPointDynArray ModelPoints(const QVector<QPointF>& Points) {
  TModelPointDynArray Result;
  Result.reserve(size_t(Points.size()));
  for (const QPointF& P : Points) Result.push_back({P.x(), P.y()});
  return Result;
}

std::unique_ptr<TShapeFigure> MakeFigure(THostFeature* Feature) {
  const TModelPointDynArray Points = ModelPoints(Feature->Points());
  switch (Feature->Geometry()) {
    case TGeometryType::Point:
      return TShapePoint::CreateNew(Points.empty() ? TModelPoint{0, 0} : Points.front());
    case TGeometryType::Polygon: {
      auto P = std::make_unique<TShapePolygon>(nullptr);
      P->SetAllPoints(Points);
      return P;
    }
    case TGeometryType::Polyline:
      break;
  }
  auto L = std::make_unique<TShapePolyline>(nullptr);
  L->SetAllPoints(Points);
  return L;
}

// What a figure's drawing depends on besides its vertices, as one text.
QString Look(THostLayer& Layer, THostFeature* Feature, const QColor& Base) {
  const THostFeatureStyle Style = FeatureStyle(Layer, Feature, Base);
  return QStringLiteral("%1 %2 %3 %4 %5")
      .arg(Style.Color.rgba())
      .arg(Style.State)
      .arg(int(Style.Marked))
      .arg(int(Style.Selected))
      .arg(Style.Text);
}

bool SamePoints(TShapeFigure* Figure, const QVector<QPointF>& Points) {
  TModelPointDynArray Shown;
  Figure->GetTotalPoints(Shown, nullptr, nullptr);
  if (Shown.size() != size_t(Points.size())) return false;
  for (size_t i = 0; i < Shown.size(); ++i)
    if (Shown[i].X != Points[int(i)].x() || Shown[i].Y != Points[int(i)].y()) return false;
  return true;
}
}  // namespace

THostFeatureLayer::THostFeatureLayer(TCompositionPage* APage, TFolderLayer* AParent)
    : TShapeFiguresLayer(APage, AParent) {
  RegisterHostFeatureRenderer();
  RegisterHostFeatureLayerClass();
  SetRendererClass(&THostFeatureRenderer::ClassInfo);
}

THostFeatureLayer::~THostFeatureLayer() = default;

void THostFeatureLayer::Bind(const ComPtr<THostLayer>& Layer, const QColor& Base) {
  ClearFigures();
  FFeatures.clear();
  FFigures.clear();
  FLooks.clear();
  FLayer = Layer;
  FBase = Base;
  if (FLayer) SetCaption(FLayer->Name());
  Sync();
}

bool THostFeatureLayer::Sync(std::vector<TModelRect>* Changed) {
  bool Any = false;
  auto Touched = [&](TFigure* F) {
    Any = true;
    if (Changed) Changed->push_back(F->GetBounds());
  };
  const bool Shown = FLayer && FLayer->Visible();
  if (Visible() != Shown) {
    SetVisible(Shown);
    Any = true;
    if (Changed) Changed->push_back(GetFullModelExtent());
  }
  // Features gone from the layer.
  std::unordered_map<THostFeature*, bool> Present;
  if (FLayer)
    for (const auto& F : FLayer->AllFeatures()) Present[F.get()] = true;
  for (auto It = FFigures.begin(); It != FFigures.end();) {
    if (Present.count(It->first)) {
      ++It;
      continue;
    }
    TShapeFigure* Figure = It->second;
    Touched(Figure);
    FFeatures.erase(Figure);
    FLooks.erase(It->first);
    It = FFigures.erase(It);
    RemoveFigure(Figure);
  }
  if (!FLayer) return Any;
  for (const auto& F : FLayer->AllFeatures()) {
    auto Found = FFigures.find(F.get());
    if (Found == FFigures.end()) {
      TShapeFigure* Figure = AddFigure(MakeFigure(F.get()));
      FFeatures[Figure] = F;
      FFigures[F.get()] = Figure;
      Figure->SetSelected(F->Selected());
      FLooks[F.get()] = Look(*FLayer, F.get(), FBase);
      Touched(Figure);
      continue;
    }
    TShapeFigure* Figure = Found->second;
    if (!SamePoints(Figure, F->Points())) {
      Touched(Figure);
      SetFigurePoints(Figure, ModelPoints(F->Points()));
      Touched(Figure);
    }
    if (Figure->Selected() != F->Selected()) Figure->SetSelected(F->Selected());
    QString Now = Look(*FLayer, F.get(), FBase);
    QString& Was = FLooks[F.get()];
    if (Now != Was) {
      Was = std::move(Now);
      Touched(Figure);
    }
  }
  return Any;
}

TFigureListRef THostFeatureLayer::GetDefIDFigures(int32_t DefID) {
  if (DefID == DefIDLayer || DefID == DefIDMainDataset) return GetAllFigures();
  return TShapeFiguresLayer::GetDefIDFigures(DefID);
}

void THostFeatureLayer::CreateDatasetFields(TLayerDataset& Dataset, int32_t DefID) {
  TShapeFiguresLayer::CreateDatasetFields(Dataset, DefID);
  Dataset.Fields(sffFigure).SetVisible(true);
  if (!FLayer) return;
  for (const TFieldDef& def : FLayer->FieldDefs()) {
    auto field = std::make_unique<TField>(Dataset, 0, def.Name, ftString, def.Width > 0 ? def.Width : 64);
    field->SetReadOnly(true);
    Dataset.AddLayerField(std::move(field));
  }
}

bool THostFeatureLayer::GetStandardFieldValue(int32_t Field, TFigure* Figure, QVariant* Value) {
  const int own = Field - StandardFigureFieldCount - (FigureReadOnlySupport() ? 1 : 0);
  if (own < 0 || !FLayer) return TShapeFiguresLayer::GetStandardFieldValue(Field, Figure, Value);
  if (own >= int(FLayer->FieldDefs().size())) return false;
  if (!Value || !Figure) return true;
  THostFeature* feature = FeatureOf(Figure);
  const TVariant v = feature ? feature->FieldValue(own) : TVariant();
  *Value = v.IsEmpty() || v.IsNull() ? QVariant() : QVariant(v.ToString());
  return true;
}

THostFeature* THostFeatureLayer::FeatureOf(TFigure* Figure) const {
  auto It = FFeatures.find(Figure);
  return It == FFeatures.end() ? nullptr : It->second.get();
}

TShapeFigure* THostFeatureLayer::FigureOf(THostFeature* Feature) const {
  auto It = FFigures.find(Feature);
  return It == FFigures.end() ? nullptr : It->second;
}

// --- stored in a map composition

void THostFeatureLayer::SetLayerFile(TDataClient* Client, const QString& Path) {
  FPath = Path;
  if (Client == FClient) return;
  ReleaseDataClient(FClient, true);
  FClient = Client ? Client->Copy() : nullptr;
}

THostLayerData* THostFeatureLayer::LayerFileData() const {
  return FClient ? dynamic_cast<THostLayerData*>(FClient->Data()) : nullptr;
}

void THostFeatureLayer::SaveTo(TPropertyStream* Stream) {
  TShapeFiguresLayer::SaveTo(Stream);
  if (!FClient) return;
  Stream->CreateDir(QStringLiteral("HostLayerFile"));
  FClient->SaveTo(*Stream, Composition() ? Composition()->RootPath() : QString());
  Stream->WriteString(QStringLiteral("Path"), FPath, QString());
  Stream->Close();
}

namespace {
// The layer at Path ("1/0": the second child's first child) under Top.
ComPtr<THostLayer> LayerAtPath(const ComPtr<THostLayer>& Top, const QString& Path) {
  ComPtr<THostLayer> layer = Top;
  if (Path.isEmpty()) return layer;
  for (const QString& step : Path.split(QLatin1Char('/'))) {
    bool ok = false;
    const int index = step.toInt(&ok);
    if (!ok || !layer || index < 0 || index >= int(layer->Children().size())) return nullptr;
    layer = layer->Children()[size_t(index)];
  }
  return layer;
}
}  // namespace

void THostFeatureLayer::LoadFrom(TPropertyStream* Stream, TCompositionErrorMode& ErrorMode) {
  TShapeFiguresLayer::LoadFrom(Stream, ErrorMode);
  TLayerFileScope* scope = TLayerFileScope::Current();
  auto fail = [&](const QString& Problem) {
    if (scope) scope->Problems << QStringLiteral("\"%1\": %2").arg(Caption(), Problem);
    throw ECompositionError(QStringLiteral("Слой \"%1\" не открыт: %2").arg(Caption(), Problem));
  };
  if (!Stream->OpenDir(QStringLiteral("HostLayerFile"))) fail(QStringLiteral("не указан файл слоя"));
  TDataClient* client = nullptr;
  try {
    FPath = Stream->ReadString(QStringLiteral("Path"), QString());
    client = FileManager().LoadClientFrom(*Stream, HostLayerFileType(), nullptr,
                                          Composition() ? Composition()->RootPath() : QString(), true);
  } catch (...) {
    Stream->Close();
    throw;
  }
  Stream->Close();
  FClient = client;
  if (!FClient->Data()) {
    const QString name = FClient->FileName();
    if (!QFileInfo::exists(name)) {
      // The framework's search window: the user finds the file or gives up
      // (once for the layers of one file).
      const QString missing = QStringLiteral("не найден файл \"%1\"").arg(name);
      if (scope && scope->GivenUp.contains(name)) fail(missing);
      try {
        FClient = FClient->FindFileDialog();
      } catch (const EAbort&) {
        if (scope) scope->GivenUp << name;
        fail(missing);
      }
    } else {
      // Read again for the reader's own words about what is wrong.
      FClient->Reload(false, QString());
    }
    if (!FClient->Data())
      fail(QStringLiteral("не прочитан файл \"%1\" (%2)").arg(FClient->FileName(), FClient->ErrorMessage()));
  }
  THostLayerData* data = LayerFileData();
  if (!data) fail(QStringLiteral("файл \"%1\" не является файлом слоя").arg(FClient->FileName()));
  FLayer = LayerAtPath(data->Layer(), FPath);
  if (!FLayer) fail(QStringLiteral("в файле \"%1\" нет слоя %2").arg(FClient->FileName(), FPath));
}

void RegisterHostFeatureLayerClass() {
  static const bool registered = [] {
    if (!FindLayerClassEntry(THostFeatureLayer::StaticClass().LayerClassID, QString()))
      RegisterLayerClass(&THostFeatureLayer::StaticClass(), QString(), QString(), 0);
    return true;
  }();
  (void)registered;
}

// --- renderer

const TRendererClassDesc THostFeatureRenderer::ClassInfo{
    "THostFeatureRenderer", &TRenderer::ClassInfo,
    [](TRenderers* O) -> TRenderer* { return new THostFeatureRenderer(O); }, &THostFeatureRenderer::Description,
    &TRenderer::NewImageIndex, [] { return std::vector<uint8_t>{1, 3, 5}; }};

QString THostFeatureRenderer::Description() { return QStringLiteral("Цвета и состояния объектов"); }

void RegisterHostFeatureRenderer() { RegisterRendererClass(&THostFeatureRenderer::ClassInfo); }

void THostFeatureRenderer::RenderPoint(TFigure* Point) { Render(Point, 1); }
void THostFeatureRenderer::RenderPolyline(TFigure* Polyline) { Render(Polyline, 3); }
void THostFeatureRenderer::RenderPolygon(TFigure* Polygon) { Render(Polygon, 5); }

void THostFeatureRenderer::Render(TFigure* Figure, int Shape) {
  QPainter* p = Canvas();
  auto* layer = dynamic_cast<THostFeatureLayer*>(Layer());
  THostFeature* feature = layer ? layer->FeatureOf(Figure) : nullptr;
  if (!p || !feature || DevicePoints().empty() || !layer->HostLayer()) return;
  QPolygonF poly;
  for (const QPoint& pt : DevicePoints()) poly << QPointF(pt);
  const THostFeatureStyle style = FeatureStyle(*layer->HostLayer(), feature, layer->BaseColor());
  const QColor color = style.Selected ? SelectedFigureColor() : style.Color;
  // Sizes are screen pixels: a printer's page takes them at its resolution.
  const double k = Transformator() && Transformator()->SizeFactor() > 0 ? Transformator()->SizeFactor() : 1;
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(QPen(color, (style.Selected ? 3 : 2) * k));
  if (Shape == 1) {
    // Off is hollow, unknown grey, error crossed.
    p->setBrush(style.State == 0 ? QBrush(Qt::white) : style.State == 2 ? QBrush(Qt::gray) : QBrush(color));
    p->drawEllipse(poly[0], 5 * k, 5 * k);
    if (style.State == 3) {
      p->drawLine(poly[0] + QPointF(-6, -6) * k, poly[0] + QPointF(6, 6) * k);
      p->drawLine(poly[0] + QPointF(-6, 6) * k, poly[0] + QPointF(6, -6) * k);
    }
  } else if (Shape == 5) {
    p->setBrush(QColor(color.red(), color.green(), color.blue(), 50));
    p->drawPolygon(poly);
  } else {
    p->setBrush(Qt::NoBrush);
    int start = 0;
    for (int32_t count : DevicePartCounts()) {
      if (count > 1 && start + count <= poly.size()) p->drawPolyline(poly.constData() + start, count);
      start += count;
    }
  }
  if (!style.Text.isEmpty()) {
    p->setPen(Qt::black);
    p->drawText(poly.boundingRect().topRight() + QPointF(6, -4) * k, style.Text);
  }
  if (style.Marked) {
    p->setPen(QPen(QColor(220, 0, 0), 2 * k, Qt::DashLine));
    p->setBrush(Qt::NoBrush);
    p->drawRect(poly.boundingRect().adjusted(-8 * k, -8 * k, 8 * k, 8 * k));
  }
  p->restore();
}

}  // namespace tavex::host
