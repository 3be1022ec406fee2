#pragma once
// Feature layers: figures with a geometry and a record of attribute fields,
// the layer's shape-file cursor over those records, and the fields of its
// figure definitions.

#include <QPointF>
#include <QRectF>
#include <QVector>
#include <unordered_map>

#include "host/model/host_object.h"

namespace tavex::host {

class THostLayer;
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

  TGeometryType Geometry() const { return FType; }
  const QVector<QPointF>& Points() const { return FPoints; }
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
  QVector<TVariant> FValues;
  bool FSelected = false;
  bool FEditing = false;
  bool FHasLink = false;
  QString FLinkText;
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
  std::vector<ComPtr<IFeature>> FeaturesIn(IModelRect* rect) override;
  ComPtr<IShapeFile> ShapeFile() override;
  int32_t DefFieldCount() override { return static_cast<int32_t>(FDefFields.size()); }
  QString DefFieldName(int32_t index) override;
  void AddDefField(const QString& name, int32_t fieldType, const QString& caption) override;
  ComPtr<IDBInterface> DBInterface() override;
  int32_t LayerCount() override { return static_cast<int32_t>(FChildren.size()); }
  ComPtr<ILayer> Layers(int32_t index) override;

  // Building and reading the layer (project files, the window, tests).
  void SetVisible(bool value) { FVisible = value; }
  // A layer that another user edits: switching edit mode on does not take.
  void SetLocked(bool value) { FLocked = value; }
  bool Locked() const { return FLocked; }
  void SetLinkedDatabase(const ComPtr<THostDBInterface>& db) { FDBInterface = db; }
  const ComPtr<THostDBInterface>& LinkedDatabase() const { return FDBInterface; }
  void AddFieldDef(const TFieldDef& def);
  int FieldIndex(const QString& name) const;
  const std::vector<TFieldDef>& FieldDefs() const { return FFields; }
  const std::vector<TDefFieldDef>& DefFields() const { return FDefFields; }
  ComPtr<THostFeature> AddFeature(int32_t defID, TGeometryType type, const QVector<QPointF>& points);
  const std::vector<ComPtr<THostFeature>>& AllFeatures() const { return FFeatures; }
  void MarkModified() { FModified = true; }
  // Groups: a group holds child layers and no figures of its own.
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
  bool FGroup = false, FThreeGeometry = false;
  int32_t FShapeType = 0;
  std::vector<ComPtr<THostLayer>> FChildren;
  std::vector<TFieldDef> FFields;
  std::vector<TDefFieldDef> FDefFields;
  std::vector<ComPtr<THostFeature>> FFeatures;
  std::unordered_map<int32_t, size_t> FDefCounts;  // figures of each DefID
  ComPtr<THostDBInterface> FDBInterface;
};

}  // namespace tavex::host
