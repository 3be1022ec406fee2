#include "objects/model/map_flash.h"

#include <QSet>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "objects/model/object_rows.h"
#include "objects/typelib/interfaces.h"
#include "platform/data/dataset.h"
#include "platform/host/interfaces.h"

namespace tavex {

namespace {

// GUIDs are compared as text, letter case ignored: hosts and other
// programs may write the hex digits in either case.
QString GUIDKey(const QString& Text) { return Text.trimmed().toUpper(); }

using TMarked = std::vector<ComPtr<host::IFeature>>;

void Mark(const ComPtr<host::IFeature>& Feature, TMarked& Marked) {
  if (!Feature) return;
  Feature->SetSelected(true);
  Marked.push_back(Feature);
}

// Figure layers: the figures of each feature setting that shows the type
// (or, with a subtree, one of the subtree's feature types), by link text.
void MarkFigures(host::IFeatureLayer& Layer, ILayerSetting& Setting, const TMapFlashTarget& Target,
                 const QSet<QString>& Wanted, TMarked& Marked) {
  for (int32_t i = 0, n = Setting.FeaturesCount(); i < n; ++i) {
    ComPtr<IFeatureSetting> feature = Setting.FeatureSettings(i);
    if (!feature) continue;
    bool shows = feature->SupportsObjectType(ObjectKindNumber(Target.ObjectTypeID));
    if (!shows && !Target.SubtreeGUIDs.isEmpty())
      for (PowerObjectTypesConstants type : kLineSubtreeFeatureTypes)
        shows = shows || feature->SupportsObjectType(ObjectKindNumber(type));
    if (!shows) continue;
    const int32_t defID = feature->DefID();
    for (int32_t k = 0, count = Layer.FeatureCount(defID); k < count; ++k) {
      ComPtr<host::IFeature> figure = Layer.Features(defID, k);
      if (figure && Wanted.contains(GUIDKey(FigureLinkText(*figure)))) Mark(figure, Marked);
    }
  }
}

// Table layers: the row whose "_Link" is the object's GUID; failing that,
// the rows of the subtree's GUIDs.
void MarkRows(host::IFeatureLayer& Layer, const TMapFlashTarget& Target, TMarked& Marked) {
  ComPtr<host::IShapeFile> table = Layer.ShapeFile();
  if (!table || !table->FieldByName(QStringLiteral("_Link"))) return;
  table->Open(-1);
  auto locate = [&](const QString& GUID) {
    if (table->Locate(QStringLiteral("_Link"), TVariant(GUID), true, false)) Mark(table->Feature(), Marked);
  };
  locate(Target.GUID);
  if (!Marked.empty()) return;
  for (const QString& guid : Target.SubtreeGUIDs) locate(guid);
}

bool FieldNumber(host::IFeature& Feature, const QString& Name, double& Value) {
  ComPtr<host::IField> field = Feature.FieldByName(Name);
  if (!field) return false;
  const TVariant value = field->Value();
  if (value.IsEmpty() || value.IsNull()) return false;
  try {
    Value = value.ToDouble();
  } catch (const Exception&) {
    return false;
  }
  return std::isfinite(Value);
}

// A figure's centre as its record keeps it, else the middle of its bounds
// (a host whose records carry no centre fields still has the figure's shape).
bool CentreOf(host::IFeature& Feature, double& X, double& Y) {
  if (FieldNumber(Feature, QStringLiteral("_CenterX"), X) && FieldNumber(Feature, QStringLiteral("_CenterY"), Y))
    return true;
  const ComPtr<host::IModelRect> bounds = Feature.Bounds();
  if (!bounds) return false;
  X = (bounds->Left() + bounds->Right()) / 2;
  Y = (bounds->Top() + bounds->Bottom()) / 2;
  return std::isfinite(X) && std::isfinite(Y);
}

}  // namespace

ComPtr<host::IProject> HostProject(IPowerInfoSystem& InfoSystem) {
  try {
    const TVariant project = InfoSystem.GisProject();
    if (project.IsEmpty() || project.IsNull()) return {};
    const ComPtr<IUnknown> unknown = project.ToUnknown();
    return unknown ? unknown.As<host::IProject>() : ComPtr<host::IProject>();
  } catch (const Exception&) {
    return {};
  }
}

ComPtr<host::IApplication> HostApplication(IPowerInfoSystem& InfoSystem) {
  const ComPtr<host::IProject> project = HostProject(InfoSystem);
  return project ? project->Application() : ComPtr<host::IApplication>();
}

QString FigureLinkText(host::IFeature& Figure) {
  if (Figure.HasLink()) return Figure.Link();
  ComPtr<host::IField> field = Figure.FieldByName(QStringLiteral("_Link"));
  return field ? field->Text() : QString();
}

bool HostMapWindowAvailable(IPowerInfoSystem& InfoSystem) {
  ComPtr<host::IApplication> application = HostApplication(InfoSystem);
  return application && application->ActiveMapEditor();
}

QStringList GetLineSubtreeGUIDs(int32_t ObjectID, PowerObjectTypesConstants ObjectTypeID) {
  TDBWorkModule& module = ObjectsModule();
  TADOQuery q(QStringLiteral("LineSubtreeGUIDs"));
  q.SetConnection(module.ADOConnection());
  q.BeforeOpen = [&module](TCustomADODataSet& ds) { module.ShortenQueryIdent(ds); };
  OpenRows(q,
                  QStringLiteral("SELECT д.id as ID, о.Код_типа_объекта as TypeID, о.GUID as GUID FROM ") +
                      SQLDialect()->SQLFuncSchema +
                      QStringLiteral("Дерево_объекта(:ObjectID, 100) д INNER JOIN Объект о ON о.Код_объекта=д.id "
                                     "WHERE о.Код_типа_объекта IN (:LineType, :Type1, :Type2, :Type3)"),
                  {{QStringLiteral("ObjectID"), ObjectID},
                   {QStringLiteral("LineType"), ObjectKindNumber(ObjectTypeID)},
                   {QStringLiteral("Type1"), ObjectKindNumber(kLineSubtreeFlashTypes[0])},
                   {QStringLiteral("Type2"), ObjectKindNumber(kLineSubtreeFlashTypes[1])},
                   {QStringLiteral("Type3"), ObjectKindNumber(kLineSubtreeFlashTypes[2])}});
  QStringList guids;
  for (q.First(); !q.Eof(); q.Next()) {
    const TField& guid = q.FieldByName(QStringLiteral("GUID"));
    if (!guid.IsNull() && !guid.AsString().isEmpty()) guids << guid.AsString();
  }
  q.Close();
  return guids;
}

bool FlashObjectOnMap(IPowerInfoSystem& InfoSystem, const TMapFlashTarget& Target, [[maybe_unused]] bool CheckInView) {
  ComPtr<host::IApplication> application = HostApplication(InfoSystem);
  if (!application) return false;
  ComPtr<host::IMapEditor> editor = application->ActiveMapEditor();
  ComPtr<host::IMap> map = editor ? editor->Map() : ComPtr<host::IMap>();
  ComPtr<host::IMapContainer> container = editor ? editor->MapContainer() : ComPtr<host::IMapContainer>();
  if (!map || !container) return false;
  container->Prepare();
  // The found figures are a selection like any other: the next find takes
  // the last one's off, so no earlier find stays drawn over the map.
  container->ResetSelection();

  QSet<QString> wanted{GUIDKey(Target.GUID)};
  for (const QString& guid : Target.SubtreeGUIDs) wanted.insert(GUIDKey(guid));
  ComPtr<IMapSettings> settings = InfoSystem.ActiveMapSettings();
  TMarked marked;
  ComPtr<host::ILayer> markedLayer;
  for (int32_t i = 0, n = settings ? settings->LayerCount() : 0; i < n && marked.empty(); ++i) {
    ComPtr<ILayerSetting> setting = settings->LayerSettings(i);
    if (!setting || !setting->SupportsObjectType(ObjectKindNumber(Target.ObjectTypeID))) continue;
    ComPtr<host::ILayer> layer = map->LayerBySeqID(setting->SeqID());
    if (!layer || !layer->Visible()) continue;
    ComPtr<host::IFeatureLayer> features = layer.As<host::IFeatureLayer>();
    if (!features) continue;
    switch (layer->Kind()) {
      case 5: MarkFigures(*features, *setting, Target, wanted, marked); break;
      case 2: MarkRows(*features, Target, marked); break;
      default: break;
    }
    if (!marked.empty()) markedLayer = layer;
  }
  // The view is centred on the first figure found.
  if (!marked.empty() && InfoSystem.CenterFlashedObject()) {
    double x = 0, y = 0;
    if (CentreOf(*marked.front(), x, y)) container->CenterAt(x, y);
  }
  // The host's flash takes one figure at a time and shows it where the view is.
  for (const ComPtr<host::IFeature>& feature : marked) container->FlashFeature(markedLayer.get(), feature.get());
  container->Redraw();
  return !marked.empty();
}

}  // namespace tavex
