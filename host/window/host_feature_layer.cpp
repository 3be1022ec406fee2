/*
 * Turns the features of a host layer into shape figures and keeps the two matched. Bind clears
 * everything and calls Sync, which compares each feature with what its entry last recorded,
 * updates or removes figures, and hands the new features to AddFigures. Two maps serve the
 * lookups: FEntries goes from feature to entry and owns it, and FByFigure points from figure back
 * into that entry, so both must change together. The data grid reads and writes feature fields
 * through the same maps. SaveTo stores the chosen colour and a reference to the layer file, and
 * LoadFrom reopens that file and finds the layer in its tree, leaving the figures to a later Bind.
 */
#include "host/window/host_feature_layer.h"

#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineF>
#include <QImage>
#include <QLocale>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>
#include <QScrollBar>
#include <QWidget>
#include <limits>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <unordered_map>

#include "framework/compositions/layer_registry.h"
#include "framework/compositions/layered_composition.h"
#include "framework/coordinates/device_view.h"
#include "framework/coordinates/figure_work.h"
#include "framework/coordinates/fill_bands.h"
#include "framework/coordinates/stroke_runs.h"
#include "framework/coordinates/transformator.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_points.h"
#include "framework/vectors/figure_fields.h"
#include "framework/vectors/layer_dataset.h"
#include "host/model/features.h"
#include "host/model/host_object.h"
#include "platform/data/errors.h"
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

// A point feature without vertices still gets a figure, at 0,0, and further points of a point
// feature are ignored. Polylines leave the switch by break and are built below it.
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

}  // namespace

namespace {
// Every host layer alive: the labels of a page's host layers are placed as
// one picture's (a map has a few such layers).
std::vector<THostFeatureLayer*>& LiveHostLayers() {
  // The constructor adds each layer and the destructor erases it, so PageHostLayers can use these
  // raw pointers without checking them.
  static std::vector<THostFeatureLayer*> layers;
  return layers;
}
}  // namespace

THostFeatureLayer::THostFeatureLayer(TCompositionPage* APage, TFolderLayer* AParent)
    : TShapeFiguresLayer(APage, AParent) {
  RegisterHostFeatureRenderer();
  RegisterHostFeatureLayerClass();
  SetRendererClass(&THostFeatureRenderer::ClassInfo);
  LiveHostLayers().push_back(this);
}

THostFeatureLayer::~THostFeatureLayer() { std::erase(LiveHostLayers(), this); }

// The maps are keyed by figures and features of the old layer, so they are emptied along with the
// figures. Sync then finds no entry and makes every figure anew in Base. A null Layer leaves the
// caption alone, and Sync hides the layer.
void THostFeatureLayer::Bind(const ComPtr<THostLayer>& Layer, const QColor& Base) {
  ClearFigures();
  FEntries.clear();
  FByFigure.clear();
  FLabelRects.clear();
  FLayer = Layer;
  FBase = Base;
  if (FLayer) SetCaption(FLayer->Name());
  Sync();
}

// An invalid colour, or the one already in use as the base, is stored without remaking the
// figures. A layer that is not bound yet also only remembers the colour.
void THostFeatureLayer::SetOwnColor(const QColor& Color) {
  FOwnColor = Color;
  if (Color.isValid() && Color != FBase && FLayer) {
    // The figures are made again in the colour; the name the user gave the
    // layer stays.
    const QString caption = Caption();
    // Bind sets the caption to the host layer's name, which is why the caption is taken before it
    // and put back after.
    Bind(FLayer, Color);
    SetCaption(caption);
  }
  SetModified(true);
}

// Needs FLayer set, since every style is worked out from it. Sync meets this by collecting new
// features only when there is a layer.
void THostFeatureLayer::AddFigures(const std::vector<ComPtr<THostFeature>>& Features,
                                   std::vector<TModelRect>* Changed) {
  std::vector<std::unique_ptr<TShapeFigure>> made;
  made.reserve(Features.size());
  for (const auto& F : Features) made.push_back(MakeFigure(F.get()));
  // The raw pointers are taken before the figures are moved into the base class, since made holds
  // nothing usable afterwards. Index i stands for the same feature in both lists.
  std::vector<TShapeFigure*> figures;
  figures.reserve(made.size());
  for (const auto& figure : made) figures.push_back(figure.get());
  TShapeFiguresLayer::AddFigures(std::move(made));
  FEntries.reserve(FEntries.size() + Features.size());
  FByFigure.reserve(FByFigure.size() + Features.size());
  for (size_t i = 0; i < Features.size(); ++i) {
    THostFeature* feature = Features[i].get();
    TShapeFigure* figure = figures[i];
    TEntry& entry = FEntries[feature];
    entry.Feature = Features[i];
    entry.Figure = figure;
    entry.Points = feature->Points();
    entry.Style = FeatureStyle(*FLayer, feature, FBase);
    ReachLabel(entry.Style.Text);
    // A pointer into FEntries may be kept because an unordered_map does not move its elements when
    // it grows; it stays good until that entry is erased.
    FByFigure[figure] = &entry;
    figure->SetSelected(feature->Selected());
    if (Changed) Changed->push_back(figure->GetBounds());
  }
}

// Works in three steps: update the figures of known features, remove figures whose feature has
// gone, then add figures for new ones. Adding comes last so that the count of kept entries can be
// compared with the size of FEntries.
bool THostFeatureLayer::Sync(std::vector<TModelRect>* Changed) {
  bool Any = false;
  auto Touched = [&](TFigure* F) {
    Any = true;
    if (Changed) Changed->push_back(F->GetBounds());
  };
  // Having no layer counts as hidden. A switch of visibility reports the whole extent, because
  // every figure appears or disappears at once.
  const bool Shown = FLayer && FLayer->Visible();
  if (Visible() != Shown) {
    SetVisible(Shown);
    Any = true;
    if (Changed) Changed->push_back(GetFullModelExtent());
  }
  // Features the figures were made for that are still in the layer: when
  // all are, none is gone and no set of them is needed.
  size_t kept = 0;
  std::vector<ComPtr<THostFeature>> added;
  if (FLayer)
    for (const auto& F : FLayer->AllFeatures()) {
      auto Found = FEntries.find(F.get());
      if (Found == FEntries.end()) {
        added.push_back(F);
        continue;
      }
      ++kept;
      TEntry& entry = Found->second;
      TShapeFigure* Figure = entry.Figure;
      // The feature's vertices are shared with the entry until changed.
      const QVector<QPointF>& points = F->Points();
      // An equal data pointer means the vertices are still shared and unchanged, so the comparison
      // point by point is skipped. A different pointer may still hold equal points, and then
      // nothing is reported.
      if (points.constData() != entry.Points.constData() && points != entry.Points) {
        // Touched reads the figure's current bounds, so it is called on both sides of the change:
        // first for the place to wipe, then for the place to draw. A line moved from y 0 to y 200
        // gives two rectangles.
        Touched(Figure);
        SetFigurePoints(Figure, ModelPoints(points));
        Touched(Figure);
      }
      // Assigned even when the points were equal, so that the entry shares the feature's vertices
      // again and the next Sync can stop at the pointer test.
      entry.Points = points;
      // Sets no change flag itself; a redraw is reported by the comparison of vertices above or of
      // looks below.
      if (Figure->Selected() != F->Selected()) Figure->SetSelected(F->Selected());
      THostFeatureStyle now = FeatureStyle(*FLayer, F.get(), FBase);
      if (!(now == entry.Style)) {
        // Must come before the move, which empties now.
        if (now.Text != entry.Style.Text) ReachLabel(now.Text);
        entry.Style = std::move(now);
        Touched(Figure);
      }
    }
  // With 5 entries of which the layer still has 4, plus 2 new features, kept is 4 and differs from
  // 5, so the search for gone features runs. New features alone leave kept equal to the size and
  // skip it.
  if (kept != FEntries.size()) {
    std::unordered_map<THostFeature*, bool> present;
    // Without a layer the set stays empty, so every entry is removed.
    if (FLayer)
      for (const auto& F : FLayer->AllFeatures()) present[F.get()] = true;
    for (auto It = FEntries.begin(); It != FEntries.end();) {
      if (present.count(It->first)) {
        ++It;
        continue;
      }
      // The pointer is copied out because erasing the entry destroys it. The bounds are read and
      // each map forgets the figure before RemoveFigure is called, so no map or queued label is
      // left pointing at a removed figure.
      TShapeFigure* Figure = It->second.Figure;
      Touched(Figure);
      FByFigure.erase(Figure);
      FLabelRects.erase(Figure);
      std::erase_if(FQueuedLabels, [Figure](const TQueuedLabel& L) { return L.Figure == Figure; });
      It = FEntries.erase(It);
      RemoveFigure(Figure);
    }
  }
  if (!added.empty()) {
    AddFigures(added, Changed);
    Any = true;
  }
  return Any;
}

QString THostFeatureLayer::GetDefIDText(int32_t DefID) {
  switch (GetDefIDShapeType(DefID)) {
    case 1:
      return QStringLiteral("Точечные фигуры");
    case 3:
      return QStringLiteral("Линейные фигуры");
    case 5:
      return QStringLiteral("Площадные фигуры");
    default:
      return TShapeFiguresLayer::GetDefIDText(DefID);
  }
}

TFigureListRef THostFeatureLayer::GetDefIDFigures(int32_t DefID) {
  // Both ids stand for the whole layer here, so the grid gets points, lines and areas in one list;
  // other ids go to the base class.
  if (DefID == DefIDLayer || DefID == DefIDMainDataset) return GetAllFigures();
  return TShapeFiguresLayer::GetDefIDFigures(DefID);
}

namespace {
// A layer of the plug-in's objects links its figures to them ("_Link"):
// there the fields named with "_" (the link, the object's label, length and
// colour) are the object's, written from its card, not in the table.
bool CardOwnsField(const THostLayer& Layer, const TFieldDef& Def) {
  if (!Def.Name.startsWith(QLatin1Char('_'))) return false;
  for (const TFieldDef& d : Layer.FieldDefs())
    if (d.Name.compare(QLatin1String("_Link"), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// The caption the layer gives a field (its definitions of fields), else none.
QString FieldCaption(const THostLayer& Layer, const QString& Name) {
  // A caption that equals the field's name apart from case is passed over and the search goes on,
  // so the grid keeps the name as the heading.
  for (const TDefFieldDef& d : Layer.DefFields())
    if (d.Name.compare(Name, Qt::CaseInsensitive) == 0 && !d.Caption.isEmpty() &&
        d.Caption.compare(Name, Qt::CaseInsensitive) != 0)
      return d.Caption;
  return QString();
}

// A Boolean field (type 3) reads "Да"/"Нет" in the table and takes them back.
constexpr int32_t kBooleanField = 3;
const QString& YesText() {
  static const QString text = QStringLiteral("Да");
  return text;
}
const QString& NoText() {
  static const QString text = QStringLiteral("Нет");
  return text;
}
QString BooleanText(const TVariant& Value) {
  try {
    return Value.ToBoolean() ? YesText() : NoText();
  } catch (const std::exception&) {
    return Value.ToString();  // a value that is no Boolean is shown as it is
  }
}
}  // namespace

void THostFeatureLayer::CreateDatasetFields(TLayerDataset& Dataset, int32_t DefID) {
  TShapeFiguresLayer::CreateDatasetFields(Dataset, DefID);
  Dataset.Fields(sffFigure).SetVisible(true);
  if (!FLayer) return;
  // Each definition adds one field, in order, after the base class's fields. GetStandardFieldValue
  // and SetStandardFieldValue find the definition by position, so skipping or reordering one here
  // would shift the values of those after it.
  for (const TFieldDef& def : FLayer->FieldDefs()) {
    // Every field is a text field whatever its type, and a width of zero or less becomes 64. Typed
    // texts are turned back into numbers or Booleans in SetStandardFieldValue.
    auto field = std::make_unique<TField>(Dataset, 0, def.Name, ftString, def.Width > 0 ? def.Width : 64);
    field->SetReadOnly(CardOwnsField(*FLayer, def));
    const QString caption = FieldCaption(*FLayer, def.Name);
    if (!caption.isEmpty()) field->SetDisplayLabel(caption);
    Dataset.AddLayerField(std::move(field));
  }
}

bool THostFeatureLayer::GetStandardFieldValue(int32_t Field, TFigure* Figure, QVariant* Value) {
  // Index of the feature's own field, counted after the standard ones and after one more when the
  // layer supports read-only figures. With that support, the field numbered
  // StandardFigureFieldCount + 1 gives 0, and lower numbers give a negative index that the base
  // class handles.
  const int own = Field - StandardFigureFieldCount - (FigureReadOnlySupport() ? 1 : 0);
  if (own < 0 || !FLayer) return TShapeFiguresLayer::GetStandardFieldValue(Field, Figure, Value);
  if (own >= int(FLayer->FieldDefs().size())) return false;
  // Without a place for the value or without a figure, the answer only says that the field exists.
  if (!Value || !Figure) return true;
  THostFeature* feature = FeatureOf(Figure);
  const TVariant v = feature ? feature->FieldValue(own) : TVariant();
  if (v.IsEmpty() || v.IsNull())
    *Value = QVariant();
  else if (FLayer->FieldDefs()[size_t(own)].Type == kBooleanField)
    *Value = BooleanText(v);
  else
    *Value = v.ToString();
  return true;
}

// Returns false when the field cannot be written, and throws when the text does not fit the
// field's type. The throw comes before the feature is touched, so a rejected entry leaves the old
// value.
bool THostFeatureLayer::SetStandardFieldValue(int32_t Field, TFigure* Figure, const QVariant& Value) {
  const int own = Field - StandardFigureFieldCount - (FigureReadOnlySupport() ? 1 : 0);
  if (own < 0 || !FLayer) return TShapeFiguresLayer::SetStandardFieldValue(Field, Figure, Value);
  if (own >= int(FLayer->FieldDefs().size()) || !Figure) return false;
  const TFieldDef& def = FLayer->FieldDefs()[size_t(own)];
  THostFeature* feature = FeatureOf(Figure);
  if (!feature || CardOwnsField(*FLayer, def)) return false;
  const QString text = Value.toString().trimmed();
  // A number field keeps a number (the table edits texts); an empty cell is no value.
  TVariant stored;
  // The empty branch is deliberate: stored stays an empty variant and clears the field. Text made
  // of spaces alone also ends here, whatever the field's type.
  if (text.isEmpty() || Value.isNull()) {
  } else if (def.Type == 2) {
    // Takes the value as typed, with its outer spaces; the trimmed text serves only the emptiness
    // test and the other types.
    stored = TVariant(Value.toString());
  } else if (def.Type == kBooleanField) {
    if (text.compare(YesText(), Qt::CaseInsensitive) == 0 || text == QLatin1String("1") ||
        text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
      stored = TVariant(true);
    else if (text.compare(NoText(), Qt::CaseInsensitive) == 0 || text == QLatin1String("0") ||
             text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
      stored = TVariant(false);
    else
      throw EDatabaseError(QStringLiteral("\"%1\" не является значением \"Да\" или \"Нет\" (поле %2)").arg(text, def.Name));
  } else {
    bool ok = false;
    // The user's locale is tried first, then the plain form with a point. Where the decimal sign
    // is a comma, "1,5" is read by the first and "1.5" by the second, and both store 1.5.
    const double number = QLocale().toDouble(text, &ok);
    const double plain = ok ? number : text.toDouble(&ok);
    if (!ok) throw EDatabaseError(QStringLiteral("\"%1\" не является числом (поле %2)").arg(text, def.Name));
    stored = TVariant(plain);
  }
  feature->SetFieldValue(own, stored);
  // The layer's file is to be saved, and the map drawn with the new value.
  FLayer->SetUnsaved(true);
  HostModelChanged();
  return true;
}

void THostFeatureLayer::ReachLabel(const QString& Text) {
  if (Text.isEmpty()) return;
  // Measured from an empty rectangle at the origin, the label's right edge is itself the reach. An
  // edge at 83.2 gives 84 + 2 = 86, while one at 30 gives 32 and leaves the starting 40. The reach
  // only grows, even after the long label is gone.
  const QRectF label = HostLabelRect(QRectF(0, 0, 0, 0), Text);
  FLabelReach = std::max(FLabelReach, int(std::ceil(label.right())) + 2);
}

std::vector<THostFeatureLayer*> THostFeatureLayer::PageHostLayers() const {
  std::vector<THostFeatureLayer*> layers;
  // The result includes this layer itself and keeps the order in which the layers were created.
  for (THostFeatureLayer* layer : LiveHostLayers())
    if (layer->Page() == Page()) layers.push_back(layer);
  return layers;
}

THostFeature* THostFeatureLayer::FeatureOf(TFigure* Figure) const {
  auto It = FByFigure.find(Figure);
  // The entry holds the reference, so a caller that keeps the feature past the next Sync or Bind
  // needs a reference of its own.
  return It == FByFigure.end() ? nullptr : It->second->Feature.get();
}

const THostFeatureStyle* THostFeatureLayer::StyleOf(TFigure* Figure) const {
  auto It = FByFigure.find(Figure);
  return It == FByFigure.end() ? nullptr : &It->second->Style;
}

TShapeFigure* THostFeatureLayer::FigureOf(THostFeature* Feature) const {
  auto It = FEntries.find(Feature);
  return It == FEntries.end() ? nullptr : It->second.Figure;
}

// --- stored in a map composition

void THostFeatureLayer::SetLayerFile(TDataClient* Client, const QString& Path) {
  // Stored before the early return, since another layer of the same file has the same client but a
  // different path. The return also keeps the client from being released just before it would be
  // copied.
  FPath = Path;
  if (Client == FClient) return;
  ReleaseDataClient(FClient, true);
  FClient = Client ? Client->Copy() : nullptr;
}

THostLayerData* THostFeatureLayer::LayerFileData() const {
  // Null covers both a missing client and data of another type; LoadFrom tells the two apart by
  // testing Data() first.
  return FClient ? dynamic_cast<THostLayerData*>(FClient->Data()) : nullptr;
}

void THostFeatureLayer::SaveTo(TPropertyStream* Stream) {
  TShapeFiguresLayer::SaveTo(Stream);
  // Alpha is dropped and -1 stands for no colour, because black is 0. Red 30, green 90, blue 200
  // is written as 0x1E5AC8, or 1989320, and LoadFrom puts full opacity back.
  Stream->WriteInteger(QStringLiteral("FigureColor"), FOwnColor.isValid() ? int32_t(FOwnColor.rgb() & 0xFFFFFF) : -1,
                       -1);
  // A layer without a file writes no HostLayerFile directory, and LoadFrom refuses such a stream.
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
  // Must be tested before the split: splitting an empty string yields one empty step, which is no
  // number and would give null instead of the top layer.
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
  const int32_t colour = Stream->ReadInteger(QStringLiteral("FigureColor"), -1);
  FOwnColor = colour >= 0 ? QColor::fromRgb(QRgb(colour) | 0xFF000000u) : QColor();
  TLayerFileScope* scope = TLayerFileScope::Current();
  // Ends in a throw each time, so the code after a call can rely on the condition it tested. The
  // problem is also noted in the current scope, if there is one.
  auto fail = [&](const QString& Problem) {
    if (scope) scope->Problems << QStringLiteral("\"%1\": %2").arg(Caption(), Problem);
    throw ECompositionError(QStringLiteral("Слой \"%1\" не открыт: %2").arg(Caption(), Problem));
  };
  if (!Stream->OpenDir(QStringLiteral("HostLayerFile"))) fail(QStringLiteral("не указан файл слоя"));
  TDataClient* client = nullptr;
  // The directory is closed on both ways out, so a failed load does not leave the stream inside it
  // for whoever reads next.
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
  // No data means either that the file is missing, and the user is asked for it, or that it is
  // there but could not be read. The check after both branches catches whichever attempt still
  // brought nothing.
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
  // Only the layer is taken here and no figure is made. An index in the path that no longer fits
  // the file's tree gives null and fails the load.
  FLayer = LayerAtPath(data->Layer(), FPath);
  if (!FLayer) fail(QStringLiteral("в файле \"%1\" нет слоя %2").arg(FClient->FileName(), FPath));
}

void RegisterHostFeatureLayerClass() {
  // The static runs its initialiser once, so the constructor can call this for every layer. An
  // entry already registered under the class id is kept.
  static const bool registered = [] {
    if (!FindLayerClassEntry(THostFeatureLayer::StaticClass().LayerClassID, QString()))
      RegisterLayerClass(&THostFeatureLayer::StaticClass(), QString(), QString(), 0);
    return true;
  }();
  (void)registered;
}

}  // namespace tavex::host
