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

void THostFeatureLayer::SetOwnColor(const QColor& Color) {
  FOwnColor = Color;
  if (Color.isValid() && Color != FBase && FLayer) {
    // The figures are made again in the colour; the name the user gave the
    // layer stays.
    const QString caption = Caption();
    Bind(FLayer, Color);
    SetCaption(caption);
  }
  SetModified(true);
}

void THostFeatureLayer::AddFigures(const std::vector<ComPtr<THostFeature>>& Features,
                                   std::vector<TModelRect>* Changed) {
  std::vector<std::unique_ptr<TShapeFigure>> made;
  made.reserve(Features.size());
  for (const auto& F : Features) made.push_back(MakeFigure(F.get()));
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
    FByFigure[figure] = &entry;
    figure->SetSelected(feature->Selected());
    if (Changed) Changed->push_back(figure->GetBounds());
  }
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
      if (points.constData() != entry.Points.constData() && points != entry.Points) {
        Touched(Figure);
        SetFigurePoints(Figure, ModelPoints(points));
        Touched(Figure);
      }
      entry.Points = points;
      if (Figure->Selected() != F->Selected()) Figure->SetSelected(F->Selected());
      THostFeatureStyle now = FeatureStyle(*FLayer, F.get(), FBase);
      if (!(now == entry.Style)) {
        if (now.Text != entry.Style.Text) ReachLabel(now.Text);
        entry.Style = std::move(now);
        Touched(Figure);
      }
    }
  if (kept != FEntries.size()) {
    std::unordered_map<THostFeature*, bool> present;
    if (FLayer)
      for (const auto& F : FLayer->AllFeatures()) present[F.get()] = true;
    for (auto It = FEntries.begin(); It != FEntries.end();) {
      if (present.count(It->first)) {
        ++It;
        continue;
      }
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
  for (const TFieldDef& def : FLayer->FieldDefs()) {
    auto field = std::make_unique<TField>(Dataset, 0, def.Name, ftString, def.Width > 0 ? def.Width : 64);
    field->SetReadOnly(CardOwnsField(*FLayer, def));
    const QString caption = FieldCaption(*FLayer, def.Name);
    if (!caption.isEmpty()) field->SetDisplayLabel(caption);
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
  if (v.IsEmpty() || v.IsNull())
    *Value = QVariant();
  else if (FLayer->FieldDefs()[size_t(own)].Type == kBooleanField)
    *Value = BooleanText(v);
  else
    *Value = v.ToString();
  return true;
}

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
  if (text.isEmpty() || Value.isNull()) {
  } else if (def.Type == 2) {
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
  const QRectF label = HostLabelRect(QRectF(0, 0, 0, 0), Text);
  FLabelReach = std::max(FLabelReach, int(std::ceil(label.right())) + 2);
}

QFont HostLabelFont(double k) {
  // The application's font at its size in screen pixels, asked once per font.
  thread_local QFont base;
  thread_local int pixels = 0;
  const QFont app = QGuiApplication::font();
  if (pixels <= 0 || !(app == base)) {
    base = app;
    pixels = QFontInfo(app).pixelSize();
  }
  QFont font = app;
  // Sizes are screen pixels: a page of another resolution takes them by k.
  font.setPixelSize(std::max(1, int(std::lround(pixels * k))));
  return font;
}

QPointF HostLabelOrigin(const QRectF& FigureBounds, double k) { return FigureBounds.topRight() + QPointF(6, -4) * k; }

QRectF HostLabelRect(const QRectF& FigureBounds, const QString& Text, double k) {
  // The metrics of the last font asked (a layer measures its labels at one size).
  thread_local QFont font;
  thread_local std::optional<QFontMetricsF> last;
  const QFont wanted = HostLabelFont(k);
  if (!last || !(wanted == font)) {
    font = wanted;
    last.emplace(font);
  }
  const QFontMetricsF& metrics = *last;
  // The ink may reach a little past the advance (italic, antialiasing).
  const QRectF text = metrics.boundingRect(Text) | QRectF(0, -metrics.ascent(), metrics.horizontalAdvance(Text),
                                                           metrics.height());
  return text.translated(HostLabelOrigin(FigureBounds, k)).adjusted(-1, -1, 1, 1);
}

QRectF HostPlaceLabel(const QRectF& FigureBounds, const QString& Text, const QRectF& View, double k) {
  const QRectF r = HostLabelRect(FigureBounds, Text, k);
  // A figure out of sight keeps its label where it is: out of sight too.
  if (View.isEmpty() || View.contains(r) || !View.intersects(FigureBounds.adjusted(-1, -1, 1, 1))) return r;
  double dx = 0, dy = 0;
  if (r.right() > View.right()) {
    // Left of the figure when there is room there, else shifted in.
    const double left = FigureBounds.left() - 6 * k - r.width();
    dx = left >= View.left() ? left - r.left() : View.right() - r.right();
  }
  if (r.left() + dx < View.left()) dx = View.left() - r.left();
  if (r.top() < View.top()) {
    // Under the figure when there is room there, else shifted in.
    const double below = FigureBounds.bottom() + 4 * k;
    dy = below + r.height() <= View.bottom() ? below - r.top() : View.top() - r.top();
  }
  if (r.bottom() + dy > View.bottom()) dy = View.bottom() - r.bottom();
  if (r.top() + dy < View.top()) dy = View.top() - r.top();
  return r.translated(dx, dy);
}

namespace {
constexpr int kLabelCell = 64;
template <typename F>
void ForLabelCells(const QRectF& Rect, F&& Visit) {
  const int x0 = int(std::floor(Rect.left() / kLabelCell)), x1 = int(std::floor(Rect.right() / kLabelCell));
  const int y0 = int(std::floor(Rect.top() / kLabelCell)), y1 = int(std::floor(Rect.bottom() / kLabelCell));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) Visit((int64_t(y) << 32) ^ int64_t(uint32_t(x)));
}
}  // namespace

void THostFeatureLayer::AddLabelCells(const QRectF& Rect) {
  ForLabelCells(Rect, [&](int64_t Cell) { FLabelCells[Cell].push_back(Rect); });
}

bool THostFeatureLayer::LabelCovered(const QRectF& Rect) const {
  bool covered = false;
  ForLabelCells(Rect, [&](int64_t Cell) {
    auto It = FLabelCells.find(Cell);
    if (It == FLabelCells.end() || covered) return;
    for (const QRectF& other : It->second)
      if (other.intersects(Rect)) covered = true;
  });
  return covered;
}

std::vector<THostFeatureLayer*> THostFeatureLayer::PageHostLayers() const {
  std::vector<THostFeatureLayer*> layers;
  for (THostFeatureLayer* layer : LiveHostLayers())
    if (layer->Page() == Page()) layers.push_back(layer);
  return layers;
}

bool THostFeatureLayer::TakeLabelPlace(TFigure* Figure, const QRectF& Rect) {
  // Drawn again where it stands (its figure reaches into a part redrawn).
  if (auto own = FLabelRects.find(Figure); own != FLabelRects.end() && own->second == Rect) return true;
  bool covered = false;
  for (THostFeatureLayer* layer : PageHostLayers()) covered = covered || layer->LabelCovered(Rect);
  if (covered) {
    FLabelRects.erase(Figure);
    return false;
  }
  FLabelRects[Figure] = Rect;
  AddLabelCells(Rect);
  return true;
}

void THostFeatureLayer::UpdateContentFigures(QPainter* Canvas, TCompositionCache* Cache, TCoordinateTransformator* T,
                                             uint32_t TimeOverTick, bool Flag1, bool Flag2,
                                             int32_t& CurrentUpdateFigure, int32_t& CurrentDefId,
                                             int32_t& CurrentRenderer, bool& UpdateFinished) {
  if (Canvas && T && CurrentRenderer == TCompositionLayerUpdateContentData::kNotStarted) {
    // Labels of a picture given up are not drawn into the next one.
    FQueuedLabels.clear();
    FDoneLabels.clear();
    // A new picture: the labels kept are those of the last one outside the
    // part drawn again (all of them go when the whole picture is).
    QRectF part(Canvas->viewport());
    const TRect device = T->DeviceRect();
    if (device.Right > device.Left && device.Bottom > device.Top)
      part &= QRectF(device.Left, device.Top, device.Right - device.Left, device.Bottom - device.Top);
    if (Canvas->hasClipping()) part &= Canvas->clipBoundingRect();
    const bool whole = part.contains(QRectF(Canvas->viewport()));
    FLabelCells.clear();
    for (auto It = FLabelRects.begin(); It != FLabelRects.end();) {
      if (whole || It->second.intersects(part)) {
        It = FLabelRects.erase(It);
      } else {
        AddLabelCells(It->second);
        ++It;
      }
    }
  }
  TShapeFiguresLayer::UpdateContentFigures(Canvas, Cache, T, TimeOverTick, Flag1, Flag2, CurrentUpdateFigure,
                                           CurrentDefId, CurrentRenderer, UpdateFinished);
}

void THostFeatureLayer::QueueLabel(TFigure* Figure, const QRectF& FigureBounds, TCoordinateTransformator* T,
                                   const QString& Text, double k, const QPolygonF& Outline) {
  if (!T) return;
  const QRect device = FigureBounds.toAlignedRect();
  TQueuedLabel queued{Figure, T->PointDeviceToFlat(TPoint{device.left(), device.top()}),
                      T->PointDeviceToFlat(TPoint{device.right() + 1, device.bottom() + 1}), Text, k, {}};
  queued.Outline.reserve(size_t(Outline.size()));
  for (const QPointF& p : Outline) queued.Outline.push_back(T->PointDeviceToFlat(TPoint{qRound(p.x()), qRound(p.y())}));
  FQueuedLabels.push_back(std::move(queued));
}

namespace {
// A segment is measured exactly only when it may be within a label's reach:
// the bounding boxes' gap, taken with this much room for rounding, shows
// the others farther.
constexpr double kSegmentSlack = 1e-3;

// How far a segment is from a rectangle (0 when it touches it), or infinity
// when it is farther than sqrt(Far2). Squared distances pick the nearest of
// the twelve point-to-segment ones; only those as near as the least (ties)
// are measured by hypot, so the figure is the one the twelve hypots give.
double SegmentToRect(const QPointF& A, const QPointF& B, const QRectF& R, double Far2, bool MayCross) {
  auto inside = [&](const QPointF& P) {
    return P.x() >= R.left() && P.x() <= R.right() && P.y() >= R.top() && P.y() <= R.bottom();
  };
  if (inside(A) || inside(B)) return 0;
  double dx[12], dy[12], d2[12];
  int n = 0;
  auto pointToSegment = [&](const QPointF& P, const QPointF& S0, const QPointF& S1) {
    const QPointF d = S1 - S0;
    const double len2 = QPointF::dotProduct(d, d);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(P - S0, d) / len2, 0.0, 1.0) : 0.0;
    const QPointF q = S0 + d * t;
    dx[n] = P.x() - q.x();
    dy[n] = P.y() - q.y();
    d2[n] = dx[n] * dx[n] + dy[n] * dy[n];
    ++n;
  };
  const QPointF corners[4] = {R.topLeft(), R.topRight(), R.bottomRight(), R.bottomLeft()};
  for (int i = 0; i < 4; ++i) {
    const QPointF &c0 = corners[i], &c1 = corners[(i + 1) % 4];
    QPointF cross;
    if (MayCross && QLineF(A, B).intersects(QLineF(c0, c1), &cross) == QLineF::BoundedIntersection) return 0;
    pointToSegment(c0, A, B);
    pointToSegment(A, c0, c1);
    pointToSegment(B, c0, c1);
  }
  const double least = *std::min_element(d2, d2 + n);
  if (least > Far2) return std::numeric_limits<double>::infinity();
  double best = std::numeric_limits<double>::max();
  for (int i = 0; i < n; ++i)
    if (least < 1e-200 || d2[i] <= least * (1 + 1e-9)) best = std::min(best, std::hypot(dx[i], dy[i]));
  return best;
}

// The pieces of a polyline inside View (a segment cut at the view's edge).
std::vector<QLineF> VisiblePieces(const QPolygonF& Line, const QRectF& View) {
  std::vector<QLineF> pieces;
  for (int i = 1; i < Line.size(); ++i) {
    QPointF a = Line[i - 1], b = Line[i];
    // Liang-Barsky: the part of a-b with every coordinate inside View.
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - View.left(), View.right() - a.x(), a.y() - View.top(), View.bottom() - a.y()};
    bool out = false;
    for (int k = 0; k < 4 && !out; ++k) {
      if (p[k] == 0) {
        out = q[k] < 0;
      } else {
        const double t = q[k] / p[k];
        if (p[k] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        out = t0 > t1;
      }
    }
    if (out) continue;
    pieces.emplace_back(a + QPointF(dx, dy) * t0, a + QPointF(dx, dy) * t1);
  }
  return pieces;
}

// The lines of a picture by cells, so that a label is measured against the
// lines about it only.
constexpr int kLineCell = 64;
struct TLineCells {
  struct TSegment {
    QLineF Line;
    double X0, Y0, X1, Y1;  // its bounding box, as it was dealt into the cells
    TFigure* Owner;
  };
  std::unordered_map<int64_t, std::vector<TSegment>> Cells;
  static int CellOf(double V) { return int(std::floor(V / kLineCell)); }
  void Add(const QLineF& L, TFigure* Owner) {
    const QRectF box = QRectF(L.p1(), L.p2()).normalized();
    const TSegment s{L, box.left(), box.top(), box.right(), box.bottom(), Owner};
    ForLabelCells(box, [&](int64_t Cell) { Cells[Cell].push_back(s); });
  }
  // Whether Rect is nearer Own's line than every other line of the picture,
  // that line being at most Reach from it and off it. A line farther than
  // Reach decides nothing, one touching Rect decides at once.
  bool NearestIs(const QRectF& Rect, TFigure* Own, double Reach) const {
    const QRectF around = Rect.adjusted(-Reach, -Reach, Reach, Reach);
    const double al = around.left(), ar = around.right(), at = around.top(), ab = around.bottom();
    const double rl = Rect.left(), rr = Rect.right(), rt = Rect.top(), rb = Rect.bottom();
    const double far = Reach + kSegmentSlack, far2 = far * far;
    const int x0 = CellOf(al), x1 = CellOf(ar), y0 = CellOf(at), y1 = CellOf(ab);
    double own = std::numeric_limits<double>::max(), other = own;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        auto It = Cells.find((int64_t(y) << 32) ^ int64_t(uint32_t(x)));
        if (It == Cells.end()) continue;
        for (const TSegment& s : It->second) {
          const double gx = std::max({s.X0 - rr, rl - s.X1, 0.0}), gy = std::max({s.Y0 - rb, rt - s.Y1, 0.0});
          if (gx * gx + gy * gy > far2) continue;
          // Measured once, in the first cell of those visited that holds it.
          if (CellOf(std::min(std::max(s.X0, al), ar)) != x || CellOf(std::min(std::max(s.Y0, at), ab)) != y)
            continue;
          const double d = SegmentToRect(s.Line.p1(), s.Line.p2(), Rect, far2,
                                         gx <= kSegmentSlack && gy <= kSegmentSlack);
          // It crosses or touches the label: its own line or another's, the place is not the label's.
          if (d == 0) return false;
          if (s.Owner == Own) own = std::min(own, d);
          else other = std::min(other, d);
        }
      }
    return own <= Reach && own < other;
  }
};
static_assert(kLineCell == kLabelCell, "lines and labels share the cells' walk");
}  // namespace

void THostFeatureLayer::UpdateContentLabels(QPainter* Canvas, TCoordinateTransformator* T) {
  if (FQueuedLabels.empty()) return;
  std::vector<TQueuedLabel> queued;
  queued.swap(FQueuedLabels);
  if (!Canvas || !Canvas->isActive() || !T) return;
  // What the picture shows, in the painter's coordinates, inside the
  // painter's own window.
  const QTransform toLogical = Canvas->worldTransform().inverted();
  QRectF view = toLogical.mapRect(QRectF(Canvas->window()));
  const TRect device = T->DeviceRect();
  ICompositionContainer* window = Composition() ? Composition()->UpdateContainer() : nullptr;
  if (const TFlatRect shown = window ? window->VisibleFlatExtent() : TFlatRect{}; window && shown.Xmax > shown.Xmin) {
    const TPoint a = T->PointFlatToDevice(TFlatPoint{shown.Xmin, shown.Ymax});
    const TPoint b = T->PointFlatToDevice(TFlatPoint{shown.Xmax, shown.Ymin});
    QRectF visible = QRectF(QPointF(a.X, a.Y), QPointF(b.X, b.Y)).normalized();
    // The window's scroll bars stand over the map: a label stays clear of them.
    if (auto* widget = dynamic_cast<QWidget*>(window))
      for (QScrollBar* bar : widget->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly)) {
        if (bar->isHidden()) continue;
        if (bar->orientation() == Qt::Vertical) visible.setRight(std::min(visible.right(), visible.left() + bar->x()));
        else visible.setBottom(std::min(visible.bottom(), visible.top() + bar->y()));
      }
    view &= toLogical.mapRect(visible);
  } else if (device.Right > device.Left && device.Bottom > device.Top)
    view &= toLogical.mapRect(QRectF(device.Left, device.Top, device.Right - device.Left, device.Bottom - device.Top));
  auto toDevice = [&](const std::vector<TFlatPoint>& Points) {
    QPolygonF line;
    line.reserve(qsizetype(Points.size()));
    for (const TFlatPoint& f : Points) {
      const TPoint d = T->PointFlatToDevice(f);
      line << QPointF(d.X, d.Y);
    }
    return line;
  };
  // The lines of every host layer of the page in sight (a label is kept off
  // those of the layers drawn before and after this one alike).
  TLineCells lines;
  const QRectF nearView = view.adjusted(-kLineCell, -kLineCell, kLineCell, kLineCell);
  auto addLines = [&](const std::vector<TQueuedLabel>& Labels) {
    for (const TQueuedLabel& L : Labels) {
      if (L.Outline.size() < 2) continue;
      for (const QLineF& piece : VisiblePieces(toDevice(L.Outline), nearView)) lines.Add(piece, L.Figure);
    }
  };
  addLines(queued);
  for (THostFeatureLayer* layer : PageHostLayers()) {
    addLines(layer->FDoneLabels);
    if (layer != this) addLines(layer->FQueuedLabels);
  }
  Canvas->save();
  Canvas->setPen(Qt::black);
  double font = 0;
  for (const TQueuedLabel& L : queued) {
    if (L.Text.isEmpty()) continue;
    const TPoint a = T->PointFlatToDevice(L.TopLeft), b = T->PointFlatToDevice(L.BottomRight);
    const QRectF bounds = QRectF(QPointF(a.X, a.Y), QPointF(b.X, b.Y)).normalized().adjusted(0, 0, -1, -1);
    const QRectF text = HostLabelRect(bounds, L.Text, L.K);
    QRectF placed;
    bool found = false;
    if (L.Outline.size() < 2) {
      placed = HostPlaceLabel(bounds, L.Text, view, L.K);
      // Never cut: a label of a figure in sight that cannot lie whole inside
      // the view is left out.
      found = view.contains(placed) && TakeLabelPlace(L.Figure, placed);
    } else {
      // A line's label by a point of its own line in sight, the middle of
      // what is seen first, on a side of it where no other line is nearer;
      // inside the room its figure's redraw clears (the figure's slack about
      // it, the layer's label reach to its right).
      const double gap = 4 * L.K;
      const QRectF room = bounds.adjusted(-kHostFigureSlack * L.K + 1, -kHostFigureSlack * L.K + 1,
                                          LabelReach() * L.K - 1, kHostFigureSlack * L.K - 1);
      const std::vector<QLineF> seen = VisiblePieces(toDevice(L.Outline), view);
      double length = 0;
      for (const QLineF& piece : seen) length += piece.length();
      // Drawn again where it stood, while that place is still its own.
      if (auto own = FLabelRects.find(L.Figure); own != FLabelRects.end()) {
        const QRectF was = own->second;
        if (view.contains(was) && room.contains(was) && lines.NearestIs(was, L.Figure, 2 * gap + 1) &&
            TakeLabelPlace(L.Figure, was)) {
          placed = was;
          found = true;
        }
      }
      static constexpr double kAlong[] = {0.5, 0.35, 0.65, 0.2, 0.8, 0.1, 0.9, 0.03, 0.97};
      for (size_t i = 0; !found && length > 0 && i < std::size(kAlong); ++i) {
        double at = kAlong[i] * length;
        QPointF p;
        for (const QLineF& piece : seen) {
          if (at <= piece.length()) {
            p = piece.pointAt(piece.length() > 0 ? at / piece.length() : 0);
            break;
          }
          at -= piece.length();
        }
        const QSizeF size = text.size();
        const QRectF sides[] = {QRectF(p + QPointF(-size.width() / 2, -gap - size.height()), size),
                                QRectF(p + QPointF(-size.width() / 2, gap), size),
                                QRectF(p + QPointF(gap, -gap - size.height()), size),
                                QRectF(p + QPointF(gap, gap), size),
                                QRectF(p + QPointF(-gap - size.width(), -gap - size.height()), size),
                                QRectF(p + QPointF(-gap - size.width(), gap), size)};
        for (const QRectF& side : sides) {
          if (!view.contains(side) || !room.contains(side) || !lines.NearestIs(side, L.Figure, 2 * gap + 1)) continue;
          if (!TakeLabelPlace(L.Figure, side)) continue;
          placed = side;
          found = true;
          break;
        }
      }
      if (!found) FLabelRects.erase(L.Figure);
    }
    if (!found) {
      FLabelRects.erase(L.Figure);
      continue;
    }
    if (L.K != font) {
      Canvas->setFont(HostLabelFont(L.K));
      font = L.K;
    }
    Canvas->drawText(HostLabelOrigin(bounds, L.K) + (placed.topLeft() - text.topLeft()), L.Text);
  }
  Canvas->restore();
  // Kept till the next picture: the host layers drawn after this one keep
  // their labels off these lines.
  for (TQueuedLabel& L : queued)
    if (L.Outline.size() >= 2) FDoneLabels.push_back(std::move(L));
}

QRectF THostFeatureLayer::LabelRectOf(TFigure* Figure) const {
  auto It = FLabelRects.find(Figure);
  return It == FLabelRects.end() ? QRectF() : It->second;
}

THostFeature* THostFeatureLayer::FeatureOf(TFigure* Figure) const {
  auto It = FByFigure.find(Figure);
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
  Stream->WriteInteger(QStringLiteral("FigureColor"), FOwnColor.isValid() ? int32_t(FOwnColor.rgb() & 0xFFFFFF) : -1,
                       -1);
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
  const int32_t colour = Stream->ReadInteger(QStringLiteral("FigureColor"), -1);
  FOwnColor = colour >= 0 ? QColor::fromRgb(QRgb(colour) | 0xFF000000u) : QColor();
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

double THostFeatureRenderer::GetDrawReach() {
  auto* layer = dynamic_cast<THostFeatureLayer*>(Layer());
  // Sizes are screen pixels: a page of another resolution takes them by k.
  const double k = Transformator() && Transformator()->SizeFactor() > 0 ? Transformator()->SizeFactor() : 1;
  return (layer ? layer->LabelReach() : kHostFigureSlack) * k;
}

void THostFeatureRenderer::RenderPoint(TFigure* Point) { Render(Point, 1); }
void THostFeatureRenderer::RenderPolyline(TFigure* Polyline) { Render(Polyline, 3); }
void THostFeatureRenderer::RenderPolygon(TFigure* Polygon) { Render(Polygon, 5); }

namespace {
// A switching symbol about Centre: off is hollow, unknown grey, error crossed.
void DrawSymbol(QPainter& p, const QPointF& Centre, const QColor& Color, int32_t State, bool Selected, double k) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Color, (Selected ? 3 : 2) * k));
  p.setBrush(State == 0 ? QBrush(Qt::white) : State == 2 ? QBrush(Qt::gray) : QBrush(Color));
  p.drawEllipse(Centre, 5 * k, 5 * k);
  if (State == 3) {
    p.drawLine(Centre + QPointF(-6, -6) * k, Centre + QPointF(6, 6) * k);
    p.drawLine(Centre + QPointF(-6, 6) * k, Centre + QPointF(6, -6) * k);
  }
}

// The symbol of one look drawn about the centre of a square picture, kept
// for the next figure of that look (a map has few looks).
const QImage& SymbolImage(const QColor& Color, int32_t State, bool Selected, double k) {
  struct TKey {
    QRgb Color;
    int32_t State;
    bool Selected;
    double K;
    bool operator==(const TKey&) const = default;
  };
  struct THash {
    size_t operator()(const TKey& Key) const {
      return std::hash<uint64_t>()((uint64_t(Key.Color) << 32) ^ (uint64_t(uint32_t(Key.State)) << 1) ^
                                   uint64_t(Key.Selected)) ^
             std::hash<double>()(Key.K);
    }
  };
  static std::unordered_map<TKey, QImage, THash> images;
  const TKey key{Color.rgba(), State, Selected, k};
  auto found = images.find(key);
  if (found != images.end()) return found->second;
  if (images.size() > 1024) images.clear();
  // Room for the cross's ends and the pen about them.
  const int half = int(std::ceil(11 * k)) + 2;
  QImage image(2 * half, 2 * half, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  DrawSymbol(painter, QPointF(half, half), Color, State, Selected, k);
  painter.end();
  return images.emplace(key, std::move(image)).first->second;
}
// The piece of a polyline between two fractions of its length.
QPolygonF LinePiece(const QPolygonF& Line, double From, double To) {
  double length = 0;
  for (int i = 1; i < Line.size(); ++i) length += QLineF(Line[i - 1], Line[i]).length();
  QPolygonF piece;
  if (length <= 0) return piece;
  const double from = From * length, to = To * length;
  double at = 0;
  for (int i = 1; i < Line.size(); ++i) {
    const double span = QLineF(Line[i - 1], Line[i]).length();
    const double next = at + span;
    if (next >= from && at <= to && span > 0) {
      const QPointF a = Line[i - 1], d = Line[i] - a;
      if (piece.isEmpty()) piece << a + d * (std::max(from - at, 0.0) / span);
      piece << a + d * (std::min(to - at, span) / span);
    }
    at = next;
  }
  return piece;
}
}  // namespace

int64_t HostLabelCellWork(const QRectF& View, const QPolygonF& Line) {
  if (View.isEmpty()) return 0;
  constexpr double cell = 64;
  const QRectF near = View.adjusted(-cell, -cell, cell, cell);
  int64_t cells = 0;
  for (qsizetype i = 1; i < Line.size(); ++i) {
    const QRectF box = QRectF(Line[i - 1], Line[i]).normalized() & near;
    if (box.isNull() && !near.contains(Line[i])) continue;
    cells += (int64_t(box.width() / cell) + 2) * (int64_t(box.height() / cell) + 2);
  }
  return cells;
}

namespace {
// What placing labels about a line costs once every figure is drawn: its
// vertices mapped twice and cut to the view, and its segments put in the
// cells they cross (a ring running up and down the view a million times
// filled 10^7 cells, gigabytes at a printer's resolution). Counted against
// the figure's work before the line is queued; false: no room, and the
// line is left out.
bool ChargeLabelLine(const QPainter& P, const QPolygonF& Line) {
  TFigureWork* work = CurrentFigureWork();
  if (!work || Line.size() < 2) return true;
  return work->Spend(3 * int64_t(Line.size())) && work->Spend(HostLabelCellWork(DeviceInPainter(P), Line));
}
}  // namespace

void THostFeatureRenderer::Render(TFigure* Figure, int Shape) {
  QPainter* p = Canvas();
  auto* layer = dynamic_cast<THostFeatureLayer*>(Layer());
  // The look the layer's last Sync found: a change of it is drawn again then.
  const THostFeatureStyle* found = layer ? layer->StyleOf(Figure) : nullptr;
  if (!p || !found || DevicePoints().empty()) return;
  const THostFeatureStyle& style = *found;
  // Written in place: an outline may have millions of vertices.
  QPolygonF poly(qsizetype(DevicePoints().size()));
  std::copy(DevicePoints().begin(), DevicePoints().end(), poly.data());
  const QColor color = style.Selected ? SelectedFigureColor() : style.Color;
  // Sizes are screen pixels: a printer's page takes them at its resolution.
  const double k = Transformator() && Transformator()->SizeFactor() > 0 ? Transformator()->SizeFactor() : 1;
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(QPen(color, (style.Selected ? 3 : 2) * k));
  if (Shape == 1) {
    // On a raster (the window, an image) the symbol is a picture drawn once
    // per look and copied: stroking a smooth circle for each of many
    // thousands of points is most of a map's drawing. Device points are
    // whole pixels, so the copy is the same picture.
    const bool raster = p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Raster && p->device() &&
                        p->device()->devicePixelRatio() == 1;
    if (raster) {
      const QImage& symbol = SymbolImage(color, style.State, style.Selected, k);
      const int half = symbol.width() / 2;
      p->drawImage(QPoint(qRound(poly[0].x()) - half, qRound(poly[0].y()) - half), symbol);
    } else {
      DrawSymbol(*p, poly[0], color, style.State, style.Selected, k);
    }
  } else if (Shape == 5) {
    // An object's outline of many vertices goes in counted parts, as every
    // figure of the map window does.
    p->setBrush(QColor(color.red(), color.green(), color.blue(), 50));
    DrawPolygonInParts(*p, poly.constData(), int(poly.size()));
  } else {
    p->setBrush(Qt::NoBrush);
    int start = 0;
    for (int32_t count : DevicePartCounts()) {
      if (count > 1 && start + count <= poly.size()) StrokePolylineInRuns(*p, poly.constData() + start, count, false);
      start += count;
    }
    if (!style.Selected)
      for (const THostPartStyle& part : style.Parts) {
        p->setPen(QPen(part.Color, 2 * k, Qt::SolidLine, Qt::FlatCap));
        const QPolygonF piece = LinePiece(poly, part.From, part.To);
        StrokePolylineInRuns(*p, piece.constData(), int(piece.size()), false);
      }
  }
  if (style.Text.isEmpty() && Shape != 1 && layer) {
    // Unlabelled, a line still keeps the labels of other lines off it.
    if (ChargeLabelLine(*p, poly)) layer->QueueLabel(Figure, poly.boundingRect(), Transformator(), QString(), k, poly);
  } else if (!style.Text.isEmpty()) {
    // The label stays whole inside the picture (the window, a page, an
    // exported image) while its figure is in it, over every layer's figures.
    const QRectF bounds = poly.boundingRect();
    if (layer) {
      // A line of several parts is labelled by its first.
      QPolygonF outline;
      if (Shape != 1)
        outline = Shape == 3 && DevicePartCounts().size() > 1 && DevicePartCounts()[0] <= poly.size()
                      ? poly.first(DevicePartCounts()[0])
                      : poly;
      if (ChargeLabelLine(*p, outline)) layer->QueueLabel(Figure, bounds, Transformator(), style.Text, k, outline);
    } else {
      p->setPen(Qt::black);
      p->setFont(HostLabelFont(k));
      const QRectF view = p->worldTransform().inverted().mapRect(QRectF(p->window()));
      const QRectF placed = HostPlaceLabel(bounds, style.Text, view, k);
      p->drawText(HostLabelOrigin(bounds, k) + (placed.topLeft() - HostLabelRect(bounds, style.Text, k).topLeft()),
                  style.Text);
    }
  }
  if (style.Marked) {
    p->setPen(QPen(QColor(220, 0, 0), 2 * k, Qt::DashLine));
    p->setBrush(Qt::NoBrush);
    p->drawRect(poly.boundingRect().adjusted(-8 * k, -8 * k, 8 * k, 8 * k));
  }
  p->restore();
}

}  // namespace tavex::host
