/*
 * Implements map layers and their figures, together with field access, drawing attributes,
 * renderers and a record cursor over a layer. A layer owns its figures in the order added and also
 * indexes them by kind, and the cursor uses both orders to move without rescanning. Field values
 * live in the figure under the number the layer gave the field, so a name is first resolved by the
 * layer. Fields and cursors hold references that are checked on use and raise an error once their
 * target is gone. Geometry answers come from the figure's points, and the layer builds its
 * searches on them.
 */
#include "host/model/features.h"

#include <QLineF>
#include <algorithm>
#include <QPolygonF>
#include <cmath>
#include <limits>

#include "host/model/project.h"
#include "platform/host/model_point.h"

namespace tavex::host {

// --- feature ---

THostFeature::THostFeature(THostLayer* layer, int32_t defID, TGeometryType type, QVector<QPointF> points)
    : FLayer(layer), FLayerRaw(layer), FDefID(defID), FType(type), FPoints(std::move(points)) {}

ComPtr<ILayer> THostFeature::Layer() { return FLayer.Get(); }

// The item is made on first request and then kept, so colours set on it survive between calls.
// Figures of layers of another kind, or without a layer, have none.
ComPtr<THostDrawingItem> THostFeature::HostDrawingItem() {
  auto layer = FLayer.Get();
  if (!layer || layer->Kind() != 5) return {};
  if (!FItem) {
    // The mask decides which interfaces the item will admit to; this default remains for figures
    // that are neither points nor polygons.
    uint32_t mask = THostDrawingItem::kColor;
    if (FType == TGeometryType::Point)
      mask = THostDrawingItem::kDisplay | THostDrawingItem::kFillColor | THostDrawingItem::kText;
    else if (FType == TGeometryType::Polygon)
      mask = THostDrawingItem::kColorList;
    FItem = MakeComObject<THostDrawingItem>(mask, this);
  }
  return FItem;
}

ComPtr<IDispatch> THostFeature::DrawingItem() {
  ComPtr<THostDrawingItem> item = HostDrawingItem();
  // The cast selects one base as the way to IDispatch. It does not mean that the mask allows
  // IItemColor.
  return item ? ComPtr<IDispatch>(static_cast<IItemColor*>(item.get())) : ComPtr<IDispatch>();
}

// --- drawing items and renderers ---

bool THostDrawingItem::GetInterface(const TGUID& iid, void** obj) {
  // The order is significant: entry i is governed by bit i of FMask, so IItemFillColor at index 1
  // needs the bit of value 2. A new interface has to take the position that matches its constant.
  const TGUID* iids[] = {&IItemColor::IID,     &IItemFillColor::IID,  &IItemLineColor::IID, &IItemSymbolColor::IID,
                         &IItemTextColor::IID, &IItemFrameColor::IID, &IItemColorList::IID, &IItemPartColors::IID,
                         &IItemDisplay::IID,   &IItemText::IID};
  for (size_t i = 0; i < std::size(iids); ++i)
    if (iid == *iids[i] && !(FMask & (1u << i))) return false;
  return THostObject::GetInterface(iid, obj);
}

double THostDrawingItem::Distance(IModelPoint* point) {
  if (!FFeature || !point) throw EHostError(QStringLiteral("DrawingItem.Distance: фигура или точка не задана"));
  return FFeature->DistanceTo(QPointF(point->X(), point->Y()));
}

void THostDrawingItem::SetColor(int32_t value) {
  CheckHostThread("DrawingItem");
  FColor = value;
  FHasColor = true;
  // A colour for the whole figure replaces the partial ones, which would otherwise still win in
  // THostDrawingPiece::Color.
  FParts.clear();
}

void THostDrawingItem::SetPartColor(double from, double to, int32_t color) {
  CheckHostThread("DrawingItem");
  // Positions are fractions of the figure, from 0 to 1.
  from = std::clamp(from, 0.0, 1.0);
  to = std::clamp(to, 0.0, 1.0);
  // Clamping can leave nothing: 1.2 to 1.5 becomes 1 to 1 and is ignored, as is a reversed range.
  if (!(from < to)) return;
  if (from <= 0 && to >= 1) {
    SetColor(color);
    return;
  }
  // The new piece over what was there: older pieces keep what lies outside it.
  std::vector<TPartColor> parts;
  // At most one old piece can be split in two, and the new one is added, so two extra places are
  // enough.
  parts.reserve(FParts.size() + 2);
  for (const TPartColor& p : FParts) {
    if (p.To <= from || p.From >= to) {
      parts.push_back(p);
      continue;
    }
    // Both lines apply when the new piece lies inside an old one: 0.2–0.8 cut by 0.4–0.5 leaves
    // 0.2–0.4 and 0.5–0.8, each in the old colour.
    if (p.From < from) parts.push_back({p.From, from, p.Color});
    if (p.To > to) parts.push_back({to, p.To, p.Color});
  }
  parts.push_back({from, to, color});
  // The pieces do not overlap, so ordering by start puts them in sequence along the figure.
  std::sort(parts.begin(), parts.end(), [](const TPartColor& a, const TPartColor& b) { return a.From < b.From; });
  FParts = std::move(parts);
}

// A stored piece counts only if it covers the whole requested range. With a piece at 0–0.5, asking
// for 0.25–0.75 gives the item's overall colour.
int32_t THostDrawingPiece::Color() {
  for (const THostDrawingItem::TPartColor& p : FItem->PartColors())
    if (p.From <= FFrom && p.To >= FTo) return p.Color;
  return FItem->Color();
}

int32_t THostDrawingItem::ColorList(int32_t index) {
  CheckIndex(index, 4, "DrawingItem.ColorList");
  return FList[index];
}

void THostDrawingItem::SetColorList(int32_t index, int32_t value) {
  CheckHostThread("DrawingItem");
  CheckIndex(index, 4, "DrawingItem.ColorList");
  FList[index] = value;
  // Records that a list was set, since the values alone cannot tell that from the initial state.
  FHasList = true;
}

void THostDrawingItem::SetState(int32_t value) {
  CheckHostThread("DrawingItem");
  FState = value;
  FHasState = true;
}

void THostDrawingItem::SetText(const QString& value) {
  CheckHostThread("DrawingItem");
  FText = value;
}

void THostRenderer::SetActive(bool value) { FActive = value; }

void THostRenderer::SetClassCount(int32_t count) {
  if (count < 0) throw EHostError(QStringLiteral("Число классов не может быть отрицательным: %1").arg(count));
  // Shrinking drops classes from the end; growing keeps the existing ones and adds default ones.
  FClasses.resize(size_t(count));
}

// The reference points into the vector, so do not keep it across SetClassCount.
THostRenderer::TClass& THostRenderer::At(int32_t index) {
  CheckIndex(index, FClasses.size(), "Renderer.Classes");
  return FClasses[size_t(index)];
}

// Switching a renderer or resizing its classes is silent; this call is what tells the host to look
// again.
void THostRenderer::Apply() {
  ++FApplied;
  HostModelChanged();
}

// The first class with an equal value wins. Without a match the caller's colour is left untouched.
bool THostRenderer::ColorOf(const QString& value, int32_t& color) const {
  for (const TClass& c : FClasses)
    if (c.Value == value) {
      color = c.Color;
      return true;
    }
  return false;
}

QRectF THostFeature::BoundsRect() const {
  if (FPoints.isEmpty()) return {};
  double l = FPoints[0].x(), r = l, b = FPoints[0].y(), t = b;
  for (const QPointF& p : FPoints) {
    l = std::min(l, p.x());
    r = std::max(r, p.x());
    b = std::min(b, p.y());
    t = std::max(t, p.y());
  }
  // The smaller y becomes top() and the larger bottom(), because QRectF expects y to grow
  // downwards while map y grows upwards. Points (0,0) and (10,5) give top 0 and bottom 5.
  return QRectF(QPointF(l, b), QPointF(r, t));
}

ComPtr<IModelRect> THostFeature::Bounds() {
  const QRectF r = BoundsRect();
  // Turns the rectangle back to map orientation: bottom() holds the larger y and is therefore
  // passed second.
  return CoModelRect::Create(r.left(), r.bottom(), r.right(), r.top());
}

double THostFeature::DistanceTo(const QPointF& p) const {
  // Infinity keeps a figure without points out of searches with a finite tolerance.
  if (FPoints.isEmpty()) return std::numeric_limits<double>::infinity();
  if (FType == TGeometryType::Polygon && QPolygonF(FPoints).containsPoint(p, Qt::OddEvenFill)) return 0;
  auto segment = [&](QPointF a, QPointF b) {
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    // The parameter t places the nearest point along the segment. From (0,0) to (10,0), the point
    // (3,4) gives t 0.3 and distance 4; (13,4) gives 1.3, clamped to 1, and distance 5. Two equal
    // ends use t 0 to avoid dividing by zero.
    double t = len2 > 0 ? ((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return QLineF(p, a + d * t).length();
  };
  // Starting from the first vertex also covers figures of a single point.
  double best = QLineF(p, FPoints[0]).length();
  for (int i = 1; i < FPoints.size(); ++i) best = std::min(best, segment(FPoints[i - 1], FPoints[i]));
  // The closing edge is not in the point list. With two points it would only repeat the edge
  // already measured.
  if (FType == TGeometryType::Polygon && FPoints.size() > 2) best = std::min(best, segment(FPoints.back(), FPoints[0]));
  return best;
}

void THostFeature::SetPoints(const QVector<QPointF>& points) {
  CheckHostThread("Feature.Points");
  // Vertices can be moved but not added or removed this way; a different count raises and leaves
  // the figure unchanged.
  if (points.size() != FPoints.size())
    throw EHostError(QStringLiteral("Фигура имеет %1 вершин, а задано %2").arg(FPoints.size()).arg(points.size()));
  FPoints = points;
  HostModelChanged();
}

ComPtr<IModelPoint> THostFeature::Vertices(int32_t index) {
  CheckIndex(index, static_cast<size_t>(FPoints.size()), "Feature.Vertices");
  return CoModelPoint::Create(FPoints[index].x(), FPoints[index].y());
}

ComPtr<IField> THostFeature::FieldByName(const QString& name) {
  // The layer reference is checked before the raw pointer is used. A missing layer and an unknown
  // name both give an empty result.
  const int i = FLayerRaw && FLayer.Get() ? FLayerRaw->FieldIndex(name) : -1;
  if (i < 0) return {};
  return MakeComObject<THostField>(this, i);
}

// Values are already in the figure when SetFieldValue returns; posting ends the edit state, marks
// the layer modified and notifies the host.
void THostFeature::Post() {
  CheckHostThread("Feature.Post");
  FEditing = false;
  if (auto layer = FLayer.Get()) layer->MarkModified();
  HostModelChanged();
}

void THostFeature::SetSelected(bool value) {
  CheckHostThread("Feature.Selected");
  if (FSelected == value) return;
  FSelected = value;
  HostModelChanged();
}

QString THostFeature::Link() {
  if (!FHasLink) throw EHostError(QStringLiteral("У фигуры нет объекта связи"));
  return FLinkText;
}

// Only values that were set are stored, so a field added later reads as an empty variant in older
// figures.
TVariant THostFeature::FieldValue(int index) const {
  const auto it = FValues.find(index);
  return it == FValues.end() ? TVariant() : it->second;
}

void THostFeature::SetMarked(bool value) {
  CheckHostThread("Feature.Marked");
  if (FMarked == value) return;
  FMarked = value;
  HostModelChanged();
}

void THostFeature::SetFieldValue(int index, const TVariant& value) {
  CheckHostThread("Feature.Field");
  // A name the layer does not know arrives here as -1, so SetValueOf ignores it instead of storing
  // a stray value.
  if (index < 0) return;
  FValues[index] = value;
}

TVariant THostFeature::ValueOf(const QString& fieldName) const {
  return FieldValue(FLayerRaw ? FLayerRaw->FieldIndex(fieldName) : -1);
}

void THostFeature::SetValueOf(const QString& fieldName, const TVariant& value) {
  if (FLayerRaw) SetFieldValue(FLayerRaw->FieldIndex(fieldName), value);
}

// --- field ---

ComPtr<THostFeature> THostField::Feature() const {
  // Name, type and value all pass through here, so a field kept after its figure or layer has gone
  // raises an error.
  auto f = FFeature.Get();
  if (!f || !f->OwnerLayer()) throw EHostError(QStringLiteral("Фигура поля удалена"));
  return f;
}

QString THostField::Name() {
  auto f = Feature();
  return f->OwnerLayer()->FieldDefs().at(FIndex).Name;
}

int32_t THostField::FieldType() {
  auto f = Feature();
  return f->OwnerLayer()->FieldDefs().at(FIndex).Type;
}

TVariant THostField::Value() { return Feature()->FieldValue(FIndex); }

void THostField::SetValue(const TVariant& value) {
  Feature()->SetFieldValue(FIndex, value);
  // SetFieldValue itself is silent, so the notification is sent here.
  HostModelChanged();
}

QString THostField::Text() {
  const TVariant v = Value();
  return v.IsEmpty() || v.IsNull() ? QString() : v.ToString();
}

// --- shape file ---

THostShapeFile::THostShapeFile(THostLayer* layer) : FLayer(layer) {}

// Raises instead of returning an empty pointer, which lets the other methods use the result
// directly.
ComPtr<THostLayer> THostShapeFile::Layer() const {
  auto l = FLayer.Get();
  if (!l) throw EHostError(QStringLiteral("Слой шейп-файла удалён"));
  return l;
}

// A layer's features are only ever added, so the records of the open kind
// grow by the features added since the last look: a walk with Next and Eof
// over a large layer stays linear.
const std::vector<ComPtr<THostFeature>>& THostShapeFile::Records() const {
  const auto& all = Layer()->AllFeatures();
  // All records are the layer's figures: a new cursor copies nothing.
  if (FDefID < 0) return all;
  // Continues where the last look stopped. If five figures were scanned and two were added, only
  // indexes 5 and 6 are examined.
  for (; FScanned < all.size(); ++FScanned)
    if (FDefID < 0 || all[FScanned]->DefID() == FDefID) FRecords.push_back(all[FScanned]);
  return FRecords;
}

int32_t THostShapeFile::FieldCount() { return static_cast<int32_t>(Layer()->FieldDefs().size()); }

QString THostShapeFile::FieldName(int32_t index) {
  auto l = Layer();
  CheckIndex(index, l->FieldDefs().size(), "ShapeFile.Fields");
  return l->FieldDefs()[index].Name;
}

ComPtr<IField> THostShapeFile::FieldByName(const QString& name) {
  auto f = Feature();
  if (!f) {
    // No current record: the field exists but has no value to show.
    if (Layer()->FieldIndex(name) < 0) return {};
    throw EHostError(QStringLiteral("Нет текущей записи"));
  }
  return f->FieldByName(name);
}

void THostShapeFile::AddField(const QString& name, int32_t fieldType, int32_t width, int32_t decimals) {
  Layer()->AddFieldDef({name, fieldType, width, decimals});
}

// A negative kind selects all figures. The record list and scan position must be reset together:
// otherwise records of the previous kind would stay, or earlier figures would be skipped.
void THostShapeFile::Open(int32_t defID) {
  FDefID = defID;
  FPos = 0;
  FRecords.clear();
  FScanned = 0;
}

void THostShapeFile::Next() {
  // The cursor stops one place past the last record, where Eof is true and Feature returns
  // nothing.
  if (!Eof()) ++FPos;
}

// The records are brought up to date first, so adding a matching figure can make a finished walk
// continue.
bool THostShapeFile::Eof() { return FPos >= static_cast<int>(Records().size()); }

// Searches from the first record, not from the current one, and leaves the position alone when
// nothing matches.
bool THostShapeFile::Locate(const QString& fieldName, const TVariant& value, bool caseInsensitive, bool partialKey) {
  auto l = Layer();
  const int index = l->FieldIndex(fieldName);
  if (index < 0) return false;
  const QString wanted = value.IsEmpty() || value.IsNull() ? QString() : value.ToString();
  const auto cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  const auto& records = Records();
  for (size_t i = 0; i < records.size(); ++i) {
    const TVariant v = records[i]->FieldValue(index);
    const QString text = v.IsEmpty() || v.IsNull() ? QString() : v.ToString();
    // Values are compared as text, with empty and null both treated as an empty string. With
    // partialKey, "Riv" finds "River"; without it the whole text must match.
    if (partialKey ? text.startsWith(wanted, cs) : text.compare(wanted, cs) == 0) {
      FPos = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

bool THostShapeFile::GoToFeature(IFeature* feature) {
  const auto& records = Records();
  // A figure of this layer knows its place: no scan per look-up.
  if (auto* f = dynamic_cast<THostFeature*>(feature); f && f->OwnerLayer() == FLayer.Get().get()) {
    // The two indexes belong to different lists: the place in the layer when all figures are open,
    // the place within the kind otherwise.
    const size_t pos = FDefID < 0 ? f->LayerIndex() : f->DefIndex();
    // The stored index is confirmed against the record itself before the cursor moves; if it does
    // not fit, the scan below decides.
    if ((FDefID < 0 || f->DefID() == FDefID) && pos < records.size() && records[pos].get() == f) {
      FPos = static_cast<int>(pos);
      return true;
    }
  }
  for (size_t i = 0; i < records.size(); ++i)
    if (static_cast<IFeature*>(records[i].get()) == feature) {
      FPos = static_cast<int>(i);
      return true;
    }
  return false;
}

ComPtr<IFeature> THostShapeFile::Feature() {
  const auto& records = Records();
  // Past the end, or on an empty layer, there is no current record, and Edit and Post then do
  // nothing.
  if (FPos < 0 || FPos >= static_cast<int>(records.size())) return {};
  return records[FPos];
}

void THostShapeFile::Edit() {
  if (auto f = Feature()) f->Edit();
}

void THostShapeFile::Post() {
  if (auto f = Feature()) f->Post();
}

int32_t THostShapeFile::ShapeType() {
  auto layer = Layer();
  return layer ? layer->EffectiveShapeType() : 0;
}

// --- layer ---

THostLayer::THostLayer(const QString& name, int32_t kind, int32_t seqID) : FName(name), FKind(kind), FSeqID(seqID) {}

bool THostLayer::GetInterface(const TGUID& iid, void** obj) {
  // The base has to be named here: the ILayer pointer is taken through IFeatureLayer.
  if (iid == ILayer::IID) {
    *obj = static_cast<ILayer*>(static_cast<IFeatureLayer*>(this));
    return true;
  }
  // Only a layer over a linked database is a linked layer.
  if (iid == ILinkedLayer::IID && !FDBInterface) return false;
  // These answers depend on the layer's state, not just its class, so callers can use an interface
  // query to learn what the layer is.
  if (iid == ILayerGroup::IID && !FGroup) return false;
  if (iid == IThreeGeometryLayer::IID && !FThreeGeometry) return false;
  return THostObject::GetInterface(iid, obj);
}

void THostLayer::Refresh(int32_t) {
  ++FRefreshes;
  HostModelChanged();
}

ComPtr<IRenderer> THostLayer::Renderers(int32_t index) {
  CheckIndex(index, FRenderers.size(), "Layer.Renderers");
  return FRenderers[size_t(index)];
}

ComPtr<IRenderer> THostLayer::AddRenderer(int32_t kind) {
  FRenderers.push_back(MakeComObject<THostRenderer>(kind));
  return FRenderers.back();
}

// If several renderers are active, the first added wins. The list still owns the returned object,
// so the caller must not release it.
THostRenderer* THostLayer::ActiveRenderer() const {
  for (const auto& r : FRenderers)
    if (r->Active()) return r.get();
  return nullptr;
}

void THostLayer::SetVisible(bool value) {
  if (FVisible == value) return;
  FVisible = value;
  HostModelChanged();
}

void THostLayer::SetEditing(bool value) {
  // A locked layer quietly refuses to start editing, so read the state back if it matters. Ending
  // an edit is still possible.
  if (value && FLocked) return;
  FEditing = value;
}

int32_t THostLayer::FeatureCount(int32_t defID) {
  auto it = FByDef.find(defID);
  return it == FByDef.end() ? 0 : static_cast<int32_t>(it->second.size());
}

// Walks over a whole layer ask for each figure by its index: no scan per call.
ComPtr<IFeature> THostLayer::Features(int32_t defID, int32_t index) {
  auto it = FByDef.find(defID);
  // An unknown kind is checked as an empty list, so the index is rejected before the end iterator
  // could be dereferenced below.
  CheckIndex(index, it == FByDef.end() ? 0 : it->second.size(), "Layer.Features");
  return ComPtr<IFeature>(it->second[size_t(index)]);
}

// Measures the true distance to each figure, with the tolerance itself included. A polygon
// containing the point has distance 0, and results keep the order of adding.
std::vector<ComPtr<IFeature>> THostLayer::FeaturesNear(IModelPoint* point, double tolerance) {
  std::vector<ComPtr<IFeature>> r;
  if (!point) return r;
  const QPointF p(point->X(), point->Y());
  for (const auto& f : FFeatures)
    if (f->DistanceTo(p) <= tolerance) r.push_back(f);
  return r;
}

double THostLayer::Distance(IFeature* feature, IModelPoint* point) {
  if (!feature || !point) throw EHostError(QStringLiteral("Layer.Distance: фигура или точка не задана"));
  // Membership is checked by scanning the layer's own figures, so a foreign one raises instead of
  // giving a number.
  for (const auto& f : FFeatures)
    if (static_cast<IFeature*>(f.get()) == feature) return f->DistanceTo(QPointF(point->X(), point->Y()));
  throw EHostError(QStringLiteral("Layer.Distance: фигура не из этого слоя"));
}

std::vector<ComPtr<IFeature>> THostLayer::FeaturesIn(IModelRect* rect) {
  std::vector<ComPtr<IFeature>> r;
  if (!rect) return r;
  // Built with the smaller y on top, the same way as BoundsRect, so that the two can be compared
  // directly.
  const QRectF area(QPointF(rect->Left(), rect->Bottom()), QPointF(rect->Right(), rect->Top()));
  for (const auto& f : FFeatures) {
    const QRectF b = f->BoundsRect();
    // Only bounding boxes are compared, and touching counts: an area ending at x 10 takes a figure
    // starting at 10. A diagonal line may be returned although it misses the area itself.
    if (b.left() <= area.right() && b.right() >= area.left() && b.top() <= area.bottom() &&
        b.bottom() >= area.top())
      r.push_back(f);
  }
  return r;
}

// Each call makes a new cursor with its own position and kind, so walks do not disturb one
// another.
ComPtr<IShapeFile> THostLayer::ShapeFile() { return MakeComObject<THostShapeFile>(this); }

QString THostLayer::DefFieldName(int32_t index) {
  CheckIndex(index, FDefFields.size(), "Layer.DefFields");
  return FDefFields[index].Name;
}

void THostLayer::AddDefField(const QString& name, int32_t fieldType, const QString& caption) {
  // The emplace both detects a duplicate and registers the number of the slot filled next, so it
  // must come before push_back. Names are case-folded, and figure description fields are numbered
  // apart from record fields.
  if (!FDefFieldIndex.emplace(name.toCaseFolded(), static_cast<int>(FDefFields.size())).second)
    throw EHostError(QStringLiteral("Поле \"%1\" уже есть в описании фигур").arg(name));
  FDefFields.push_back({name, fieldType, caption});
  FModified = true;
}

ComPtr<IDBInterface> THostLayer::DBInterface() { return FDBInterface; }

// Setting a database also makes the layer answer to ILinkedLayer; an empty pointer withdraws that.
void THostLayer::SetLinkedDatabase(const ComPtr<THostDBInterface>& db) { FDBInterface = db; }

ComPtr<ILayer> THostLayer::Layers(int32_t index) {
  CheckIndex(index, FChildren.size(), "LayerGroup.Layers");
  return ComPtr<IFeatureLayer>(FChildren[index]);
}

int32_t THostLayer::EffectiveShapeType() const {
  // An explicitly set type takes precedence. Otherwise the first figure speaks for the whole
  // layer, and an empty layer reports 0.
  if (FShapeType != 0 || FFeatures.empty()) return FShapeType;
  switch (FFeatures.front()->Geometry()) {
    case TGeometryType::Point: return 1;
    case TGeometryType::Polyline: return 3;
    case TGeometryType::Polygon: return 5;
  }
  return 0;
}

void THostLayer::AddFieldDef(const TFieldDef& def) {
  if (def.Name.isEmpty()) throw EHostError(QStringLiteral("Пустое имя поля"));
  // Names differing only in case clash, because the key is case-folded. FieldIndex folds its
  // argument in the same way and would miss fields otherwise.
  if (!FFieldIndex.emplace(def.Name.toCaseFolded(), static_cast<int>(FFields.size())).second)
    throw EHostError(QStringLiteral("Поле \"%1\" уже существует").arg(def.Name));
  // Records grow when a value is set, so a new field costs no memory in them.
  FFields.push_back(def);
  FModified = true;
}

// The arguments are numbers of fields still to come, not totals: with 10 present, passing 5 makes
// room for 15.
void THostLayer::ReserveFields(size_t fields, size_t defFields) {
  FFields.reserve(FFields.size() + fields);
  FFieldIndex.reserve(FFieldIndex.size() + fields);
  FDefFields.reserve(FDefFields.size() + defFields);
  FDefFieldIndex.reserve(FDefFieldIndex.size() + defFields);
}

int THostLayer::FieldIndex(const QString& name) const {
  const auto it = FFieldIndex.find(name.toCaseFolded());
  return it == FFieldIndex.end() ? -1 : it->second;
}

// Adding kinds 7, 9 and 7 gives the third figure layer index 2 and kind index 1. GoToFeature
// relies on both numbers, so they must stay in step with the lists.
ComPtr<THostFeature> THostLayer::AddFeature(int32_t defID, TGeometryType type, const QVector<QPointF>& points) {
  FFeatures.push_back(MakeComObject<THostFeature>(this, defID, type, points));
  FFeatures.back()->FLayerIndex = FFeatures.size() - 1;
  // The first figure of a kind creates its list here. It holds plain pointers, which stay valid
  // because FFeatures keeps the figures alive.
  std::vector<THostFeature*>& same = FByDef[defID];
  FFeatures.back()->FDefIndex = same.size();
  same.push_back(FFeatures.back().get());
  return FFeatures.back();
}

}  // namespace tavex::host
