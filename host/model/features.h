#pragma once
// Feature layers: figures with a geometry and a record of attribute fields,
// the layer's shape-file cursor over those records, and the fields of its
// figure definitions.

#include <QPointF>
#include <QRectF>
#include <QVector>
#include <map>
#include <unordered_map>
#include <vector>

#include "host/model/host_object.h"

namespace tavex::host {

class THostLayer;
class THostFeature;
class THostDBInterface;

enum class TGeometryType { Point, Polyline, Polygon };

struct TFieldDef {
  QString Name;
  int32_t Type = 2;
  int32_t Width = 0;
  int32_t Decimals = 0;
};

struct TDefFieldDef {
  QString Name;
  int32_t Type = 0;
  QString Caption;
};

// A figure's drawing item in a layer of drawing items. It answers the item
// interfaces of its mask only (by default: a point the display, colour and
// text interfaces of a switching symbol, a line the plain colour, an area
// the colour list); the colours it was given are what the window draws.
class THostDrawingItem : public THostObject<IItemColor, IItemFillColor, IItemLineColor, IItemSymbolColor,
                                            IItemTextColor, IItemFrameColor, IItemColorList, IItemPartColors,
                                            IItemDisplay, IItemText, IItemDistance> {
 public:
  // The bits of the mask, one per interface.
  enum : uint32_t {
    kColor = 1u << 0, kFillColor = 1u << 1, kLineColor = 1u << 2, kSymbolColor = 1u << 3, kTextColor = 1u << 4,
    kFrameColor = 1u << 5, kColorList = 1u << 6, kPartColors = 1u << 7, kDisplay = 1u << 8, kText = 1u << 9
  };
  explicit THostDrawingItem(uint32_t mask, const THostFeature* feature = nullptr) : FMask(mask), FFeature(feature) {}
  int32_t Color() override { return FColor; }
  void SetColor(int32_t value) override;
  int32_t ColorList(int32_t index) override;
  void SetColorList(int32_t index, int32_t value) override;
  int32_t State() override { return FState; }
  void SetState(int32_t value) override;
  QString Text() override { return FText; }
  void SetText(const QString& value) override;
  // Measured on the figure the item draws (any item answers it).
  double Distance(IModelPoint* point) override;

  uint32_t Mask() const { return FMask; }
  void SetMask(uint32_t mask) { FMask = mask; }
  // Whether a colour was given: the plain one, or entry 0 of the list.
  bool HasColor() const { return FHasColor; }
  bool HasListColor() const { return FHasList; }
  bool HasState() const { return FHasState; }

  // A colour over a piece of a line, From and To fractions of its length:
  // the graph cuts a line at an open switch on it, and a colouring paints
  // each piece in the colour of what feeds it. A colour of the whole item
  // drops the pieces' colours.
  struct TPartColor {
    double From = 0, To = 1;
    int32_t Color = 0;
    bool operator==(const TPartColor&) const = default;
  };
  void SetPartColor(double from, double to, int32_t color);
  const std::vector<TPartColor>& PartColors() const { return FParts; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  uint32_t FMask;
  const THostFeature* FFeature;  // owns the item
  int32_t FColor = 0, FState = 0;
  int32_t FList[4] = {0, 0, 0, 0};
  bool FHasColor = false, FHasList = false, FHasState = false;
  QString FText;
  std::vector<TPartColor> FParts;  // in order along the line, not overlapping
};

// The drawing item of a piece of a line: its colour is the line item's
// colour over that piece only.
class THostDrawingPiece : public THostObject<IItemColor> {
 public:
  THostDrawingPiece(const ComPtr<THostDrawingItem>& item, double from, double to)
      : FItem(item), FFrom(from), FTo(to) {}
  int32_t Color() override;
  void SetColor(int32_t value) override { FItem->SetPartColor(FFrom, FTo, value); }

 private:
  ComPtr<THostDrawingItem> FItem;
  double FFrom, FTo;
};

// A renderer of an attribute layer.
class THostRenderer : public THostObject<IRenderer> {
 public:
  explicit THostRenderer(int32_t kind) : FKind(kind) {}
  QString Name() override { return FName; }
  void SetName(const QString& value) override { FName = value; }
  int32_t Kind() override { return FKind; }
  bool Active() override { return FActive; }
  void SetActive(bool value) override;
  void Clear() override { FClasses.clear(); }
  int32_t ClassCount() override { return static_cast<int32_t>(FClasses.size()); }
  void SetClassCount(int32_t count) override;
  QString ClassValue(int32_t index) override { return At(index).Value; }
  void SetClassValue(int32_t index, const QString& value) override { At(index).Value = value; }
  QString ClassLegend(int32_t index) override { return At(index).Legend; }
  void SetClassLegend(int32_t index, const QString& value) override { At(index).Legend = value; }
  int32_t ClassColor(int32_t index) override { return At(index).Color; }
  void SetClassColor(int32_t index, int32_t value) override { At(index).Color = value; }
  QString FieldName() override { return FField; }
  void SetFieldName(const QString& value) override { FField = value; }
  void Apply() override;

  int ApplyCount() const { return FApplied; }
  // The colour of a figure's field value text; false when no class has it.
  bool ColorOf(const QString& value, int32_t& color) const;

 private:
  struct TClass {
    QString Value, Legend;
    int32_t Color = 0;
  };
  TClass& At(int32_t index);
  QString FName, FField;
  int32_t FKind;
  bool FActive = false;
  int FApplied = 0;
  std::vector<TClass> FClasses;
};

class THostFeature : public THostObject<IFeature> {
 public:
  THostFeature(THostLayer* layer, int32_t defID, TGeometryType type, QVector<QPointF> points);
  int32_t DefID() override { return FDefID; }
  ComPtr<ILayer> Layer() override;
  ComPtr<IModelRect> Bounds() override;
  ComPtr<IField> FieldByName(const QString& name) override;
  void Edit() override { FEditing = true; }
  void Post() override;
  bool Selected() override { return FSelected; }
  void SetSelected(bool value) override;
  bool HasLink() override { return FHasLink; }
  QString Link() override;
  bool Valid() override { return FLayer.Get() != nullptr; }
  int32_t VertexCount() override { return static_cast<int32_t>(FPoints.size()); }
  ComPtr<IModelPoint> Vertices(int32_t index) override;
  ComPtr<IDispatch> DrawingItem() override;
  int32_t RecordState() override { return FEditing ? 2 : 1; }
  bool Marked() override { return FMarked; }
  void SetMarked(bool value) override;
  // The item of a figure of a drawing layer (made on first use); null elsewhere.
  ComPtr<THostDrawingItem> HostDrawingItem();

  TGeometryType Geometry() const { return FType; }
  const QVector<QPointF>& Points() const { return FPoints; }
  // New vertices of the same count (a map edit goes through THostMap::MoveFeature).
  void SetPoints(const QVector<QPointF>& points);
  QRectF BoundsRect() const;
  // Distance from a model point to the figure (0 inside a polygon).
  double DistanceTo(const QPointF& p) const;
  void SetLinkObject(bool has, const QString& text) {
    FHasLink = has;
    FLinkText = text;
  }
  const QString& LinkObjectText() const { return FLinkText; }

  // The record, aligned with the layer's field definitions.
  TVariant FieldValue(int index) const;
  void SetFieldValue(int index, const TVariant& value);
  // The values set, by field index: a record holds nothing for the fields
  // it has no value of (those read as empty), however many the layer has.
  const std::map<int, TVariant>& StoredValues() const { return FValues; }
  int StoredValueCount() const { return static_cast<int>(FValues.size()); }
  // Value by field name (letter case ignored); empty when there is no such field.
  TVariant ValueOf(const QString& fieldName) const;
  void SetValueOf(const QString& fieldName, const TVariant& value);
  THostLayer* OwnerLayer() const { return FLayerRaw; }
  // Its position among the layer's figures and among those of its DefID
  // (figures are only ever added, so these stay).
  size_t LayerIndex() const { return FLayerIndex; }
  size_t DefIndex() const { return FDefIndex; }

 private:
  friend class THostLayer;
  size_t FLayerIndex = 0, FDefIndex = 0;
  TOwnerRef<THostLayer> FLayer;
  THostLayer* FLayerRaw;
  int32_t FDefID;
  TGeometryType FType;
  QVector<QPointF> FPoints;
  std::map<int, TVariant> FValues;
  bool FSelected = false;
  bool FMarked = false;
  bool FEditing = false;
  bool FHasLink = false;
  QString FLinkText;
  ComPtr<THostDrawingItem> FItem;
};

// A field of one feature's record.
class THostField : public THostObject<IField> {
 public:
  THostField(THostFeature* feature, int index) : FFeature(feature), FIndex(index) {}
  QString Name() override;
  int32_t FieldType() override;
  TVariant Value() override;
  void SetValue(const TVariant& value) override;
  QString Text() override;
  void SetText(const QString& text) override { SetValue(TVariant(text)); }

 private:
  ComPtr<THostFeature> Feature() const;
  TOwnerRef<THostFeature> FFeature;
  int FIndex;
};

class THostShapeFile : public THostObject<IShapeFile> {
 public:
  explicit THostShapeFile(THostLayer* layer);
  int32_t FieldCount() override;
  QString FieldName(int32_t index) override;
  ComPtr<IField> FieldByName(const QString& name) override;
  void AddField(const QString& name, int32_t fieldType, int32_t width, int32_t decimals) override;
  void Open(int32_t defID) override;
  void First() override { FPos = 0; }
  void Next() override;
  bool Eof() override;
  bool Locate(const QString& fieldName, const TVariant& value, bool caseInsensitive, bool partialKey) override;
  bool GoToFeature(IFeature* feature) override;
  ComPtr<IFeature> Feature() override;
  void Edit() override;
  void Post() override;
  int32_t ShapeType() override;

 private:
  const std::vector<ComPtr<THostFeature>>& Records() const;
  ComPtr<THostLayer> Layer() const;
  TOwnerRef<THostLayer> FLayer;
  int32_t FDefID = -1;
  int FPos = 0;
  mutable std::vector<ComPtr<THostFeature>> FRecords;  // of the open kind, in layer order
  mutable size_t FScanned = 0;                         // layer features looked at for them
};

// A feature layer; it answers as a linked layer only over a linked database,
// as a group only when made one, as a three-geometry layer only when marked.
class THostLayer : public THostObject<IFeatureLayer, ILinkedLayer, ILayerGroup, IThreeGeometryLayer> {
 public:
  THostLayer(const QString& name, int32_t kind, int32_t seqID);

  QString Name() override { return FName; }
  int32_t Kind() override { return FKind; }
  int32_t SeqID() override { return FSeqID; }
  bool Visible() override { return FVisible; }
  bool Editing() override { return FEditing; }
  void SetEditing(bool value) override;
  bool Modified() override { return FModified; }
  void Save() override { FModified = false; }
  int32_t FeatureCount(int32_t defID) override;
  ComPtr<IFeature> Features(int32_t defID, int32_t index) override;
  std::vector<ComPtr<IFeature>> FeaturesNear(IModelPoint* point, double tolerance) override;
  double Distance(IFeature* feature, IModelPoint* point) override;
  std::vector<ComPtr<IFeature>> FeaturesIn(IModelRect* rect) override;
  ComPtr<IShapeFile> ShapeFile() override;
  int32_t DefFieldCount() override { return static_cast<int32_t>(FDefFields.size()); }
  QString DefFieldName(int32_t index) override;
  void AddDefField(const QString& name, int32_t fieldType, const QString& caption) override;
  bool State() override { return FState; }
  void Refresh(int32_t what) override;
  int32_t RendererCount() override { return static_cast<int32_t>(FRenderers.size()); }
  ComPtr<IRenderer> Renderers(int32_t index) override;
  ComPtr<IRenderer> AddRenderer(int32_t kind) override;
  ComPtr<IDBInterface> DBInterface() override;
  int32_t LayerCount() override { return static_cast<int32_t>(FChildren.size()); }
  ComPtr<ILayer> Layers(int32_t index) override;

  // Building and reading the layer (project files, the window, tests).
  // Shown or hidden: a change of the model, which the window and its legend follow.
  void SetVisible(bool value);
  void SetState(bool value) { FState = value; }
  int RefreshCount() const { return FRefreshes; }
  const std::vector<ComPtr<THostRenderer>>& HostRenderers() const { return FRenderers; }
  // The active renderer the window draws by; null when none.
  THostRenderer* ActiveRenderer() const;
  // A layer that another user edits: switching edit mode on does not take.
  void SetLocked(bool value) { FLocked = value; }
  bool Locked() const { return FLocked; }
  // Out of line: the database interfaces are declared with the project.
  void SetLinkedDatabase(const ComPtr<THostDBInterface>& db);
  const ComPtr<THostDBInterface>& LinkedDatabase() const { return FDBInterface; }
  void AddFieldDef(const TFieldDef& def);
  // Room for so many more fields and figure fields (a reader knows the count).
  void ReserveFields(size_t fields, size_t defFields);
  int FieldIndex(const QString& name) const;
  const std::vector<TFieldDef>& FieldDefs() const { return FFields; }
  const std::vector<TDefFieldDef>& DefFields() const { return FDefFields; }
  ComPtr<THostFeature> AddFeature(int32_t defID, TGeometryType type, const QVector<QPointF>& points);
  const std::vector<ComPtr<THostFeature>>& AllFeatures() const { return FFeatures; }
  // An edit of the layer's figures: modified for the plug-in (until it
  // saves the layer) and unsaved for the project file (until that is read
  // or written).
  void MarkModified() { FModified = FUnsaved = true; }
  void SetModified(bool value) { FModified = value; }
  bool Unsaved() const { return FUnsaved; }
  void SetUnsaved(bool value) { FUnsaved = value; }
  // Groups: a group holds child layers and no figures of its own; they are
  // given before the group goes to a map, which indexes them then.
  void SetGroup(bool value) { FGroup = value; }
  bool IsGroup() const { return FGroup; }
  void AddChild(const ComPtr<THostLayer>& layer) { FChildren.push_back(layer); }
  const std::vector<ComPtr<THostLayer>>& Children() const { return FChildren; }
  void SetThreeGeometry(bool value) { FThreeGeometry = value; }
  bool ThreeGeometry() const { return FThreeGeometry; }
  // 0: taken from the first figure's geometry (1, 3 or 5; 0 without figures).
  void SetShapeType(int32_t value) { FShapeType = value; }
  int32_t StoredShapeType() const { return FShapeType; }
  int32_t EffectiveShapeType() const;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  QString FName;
  int32_t FKind, FSeqID;
  bool FVisible = true, FEditing = false, FModified = false, FLocked = false;
  bool FUnsaved = false;
  bool FGroup = false, FThreeGeometry = false;
  bool FState = true;
  int FRefreshes = 0;
  std::vector<ComPtr<THostRenderer>> FRenderers;
  int32_t FShapeType = 0;
  std::vector<ComPtr<THostLayer>> FChildren;
  std::vector<TFieldDef> FFields;
  std::vector<TDefFieldDef> FDefFields;
  // Field positions by case-folded name: layers of thousands of fields are
  // read and looked up without a scan per name.
  std::unordered_map<QString, int> FFieldIndex, FDefFieldIndex;
  std::vector<ComPtr<THostFeature>> FFeatures;
  std::unordered_map<int32_t, std::vector<THostFeature*>> FByDef;  // the figures of each DefID, in order
  ComPtr<THostDBInterface> FDBInterface;
};

}  // namespace tavex::host
