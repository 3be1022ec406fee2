/*
 * Ties figures on the map to power objects through a text field of the figure's record that holds
 * the object's GUID. One direction reads the field and asks the information system for the object;
 * the other searches the layers that accept the object's type, and for lines also tries their
 * segments. SetFeatureObject writes the link after settling any conflict between designed and
 * existing status. The searches and the count depend on the global CurrentMapEditor and the active
 * map settings, and give an empty result without them. The lookup and link functions log an
 * exception with the GUID at hand and pass it on.
 */
#include "plugin/map/feature_links.h"

#include <vector>

#include "core/log/log.h"
#include "db/types/type_codes.h"
#include "db/types/voltage_classes.h"
#include "objects/model/simple_power_object.h"
#include "objects/typelib/lines_interfaces.h"
#include "platform/automation/guid.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/module_state.h"

namespace tavex {

namespace {

const QString kLinkField = QStringLiteral("_Link");
const QString kSearchField = QStringLiteral("_LINK");

void LogFailure(const char* Procedure, const std::exception& e, const QString& Argument) {
  // Only the program's own Exception carries a class name and a QString message; any other
  // exception is logged under the general name with its what() text.
  const auto* ex = dynamic_cast<const Exception*>(&e);
  // All four values go into one arg() call, which fills the places in a single pass. With chained
  // calls, a "%3" inside an exception's message would be taken for a place to fill.
  LogMessage(QStringLiteral("Исключение %1 (%2) в процедуре %3(%4)")
                 .arg(ex ? QString::fromLatin1(ex->ClassName()) : QStringLiteral("Exception"),
                      ex ? ex->Message() : QString::fromUtf8(e.what()), QString::fromLatin1(Procedure), Argument),
             lpMain);
}

// Both keys of a line segment, collected before the search so that the layers can be scanned
// without loading the segments again.
struct TSegment {
  int32_t ID;
  QString GUID;
};

// A hit also moves the shape file to the found record, which is why callers take Shapes.Feature()
// straight afterwards, before any other search.
bool Locate(host::IShapeFile& Shapes, const TVariant& Value) { return Shapes.Locate(kSearchField, Value, true, false); }

// The search on one layer: the object by GUID (and by decimal id on layers
// of kind 5), else each segment, selecting every segment figure found. The
// first found segment's figure is the one reported.
ComPtr<host::IFeature> SearchLayer(host::IShapeFile& Shapes, int32_t Kind, const QString& GUID, int32_t ID,
                                   const std::vector<TSegment>& Segments) {
  // Layers of other kinds are not searched at all. A figure of the object itself ends the search
  // at once and is returned without being selected; the segments are tried only when there is
  // none.
  if (Kind != 5 && Kind != 2) return {};
  if (Locate(Shapes, TVariant(GUID))) return Shapes.Feature();
  if (Kind == 5 && Locate(Shapes, TVariant(QString::number(ID)))) return Shapes.Feature();
  ComPtr<host::IFeature> first;
  // The loop does not stop at the first hit, because each segment's figure has to be selected. If
  // segments 2 and 3 of three have figures, both get selected and the figure of segment 2 is
  // returned.
  for (const TSegment& segment : Segments) {
    bool found = Locate(Shapes, TVariant(segment.GUID));
    if (!found && Kind == 5) found = Locate(Shapes, TVariant(segment.ID));
    if (!found) continue;
    ComPtr<host::IFeature> figure = Shapes.Feature();
    if (!figure) continue;
    figure->SetSelected(true);
    if (!first) first = figure;
  }
  return first;
}

// Goes through the layers in the order of the map settings and stops at the first one that yields
// a figure. Segments drawn on later layers are therefore not selected.
ComPtr<host::IFeature> SearchMap(IPowerInfoSystem* InfoSystem, PowerObjectTypesConstants Type, const QString& GUID,
                                 int32_t ID, const std::vector<TSegment>& Segments) {
  ComPtr<host::IMap> map = CurrentMapEditor ? CurrentMapEditor->Map() : nullptr;
  ComPtr<IMapSettings> settings = InfoSystem ? InfoSystem->ActiveMapSettings() : nullptr;
  if (!map || !settings) return {};
  for (int32_t i = 0, n = settings->LayerCount(); i < n; ++i) {
    ComPtr<ILayerSetting> layerSetting = settings->LayerSettings(i);
    // The cheap check by object type comes first, so layers that cannot hold the object are never
    // looked up on the map.
    if (!layerSetting || !layerSetting->SupportsObjectType(ObjectKindNumber(Type))) continue;
    ComPtr<host::ILayer> found = map->LayerBySeqID(layerSetting->SeqID());
    // Settings may name a layer that is absent from the map or is not a feature layer; both cases
    // end in a null pointer and the layer is skipped.
    ComPtr<host::IFeatureLayer> layer = found ? found.As<host::IFeatureLayer>() : nullptr;
    if (!layer) continue;
    ComPtr<host::IShapeFile> shapes = layer->ShapeFile();
    if (!shapes) continue;
    if (ComPtr<host::IFeature> figure = SearchLayer(*shapes, layer->Kind(), GUID, ID, Segments)) return figure;
  }
  return {};
}

// Reads the record the shape file currently stands on, so the caller must position it first. A
// null shape file or a missing field gives an empty string.
QString FieldText(host::IShapeFile* Shapes) {
  if (!Shapes) return {};
  ComPtr<host::IField> field = Shapes->FieldByName(kLinkField);
  return field ? field->Text() : QString();
}

}  // namespace

ComPtr<host::IShapeFile> GetFeatureShapeFile(host::IFeature* Feature) {
  if (!Feature) return {};
  ComPtr<host::ILayer> layer = Feature->Layer();
  ComPtr<host::IFeatureLayer> featureLayer = layer ? layer.As<host::IFeatureLayer>() : nullptr;
  ComPtr<host::IShapeFile> shapes = featureLayer ? featureLayer->ShapeFile() : nullptr;
  // Field reads and writes through the shape file act on its current record, so it is moved to
  // this figure before it is handed out. Callers should expect that earlier position to be lost.
  if (shapes) shapes->GoToFeature(Feature);
  return shapes;
}

QString GetFeatureLink(host::IFeature* Feature) {
  if (!Feature) return {};
  // The figure's own link takes precedence, and the record's field is read only when there is
  // none. GetFeatureObject, by contrast, looks at the field alone.
  if (Feature->HasLink()) return Feature->Link();
  ComPtr<host::IShapeFile> shapes = GetFeatureShapeFile(Feature);
  return FieldText(shapes.get());
}

// Object is assigned only when the field holds a link; for an unlinked figure it keeps the value
// it came in with, so the caller should clear it beforehand. InfoSystem must not be null once a
// link is found.
void GetFeatureObject(IPowerInfoSystem* InfoSystem, host::IFeature* Feature, ComPtr<IPowerObject>& Object) {
  // Declared outside the try block so that the handler can log the link that was being resolved;
  // it is still empty if the failure came earlier.
  QString link;
  try {
    ComPtr<host::IShapeFile> shapes = GetFeatureShapeFile(Feature);
    link = FieldText(shapes.get());
    if (!link.isEmpty()) Object = InfoSystem->ObjectByGUID(link);
  } catch (const std::exception& e) {
    LogFailure("GetFeatureObject", e, link);
    throw;
  }
}

void GetObjectFeature(IPowerInfoSystem* InfoSystem, IPowerObject* Object, ComPtr<host::IFeature>& Feature) {
  // Cleared first, so that every early return and every failure leaves the caller with an empty
  // figure and not an old one.
  Feature.reset();
  if (!Object) return;
  const QString guid = Object->GUID();
  try {
    // Without an open map there is nothing to search, so the children are not loaded either.
    if (!CurrentMapEditor) return;
    std::vector<TSegment> segments;
    const PowerObjectTypesConstants type = Object->ObjectTypeID();
    if (IsLineObjectType(type)) {
      // The refresh has to come before the count, which is read once and then bounds the loop.
      Object->RefreshChildren();
      for (int32_t i = 0, n = Object->ChildrenCount(potLineSegment); i < n; ++i) {
        const int32_t id = Object->ChildrenIDs(potLineSegment, i);
        ComPtr<IPowerObject> segment = InfoSystem->ObjectByID(id);
        segments.push_back({id, segment ? segment->GUID() : QString()});
      }
    }
    Feature = SearchMap(InfoSystem, type, guid, Object->Id(), segments);
  } catch (const std::exception& e) {
    LogFailure("GetObjectFeature", e, guid);
    throw;
  }
}

// Same search for an object held in memory. Its children already carry their ids and GUIDs, so no
// segment has to be fetched through InfoSystem.
void GetObjectFeature(IPowerInfoSystem* InfoSystem, TSimplePowerObject& Object, ComPtr<host::IFeature>& Feature) {
  Feature.reset();
  const QString guid = GUIDToString(Object.GUID());
  try {
    if (!CurrentMapEditor) return;
    std::vector<TSegment> segments;
    if (IsLineObjectType(Object.ObjectTypeID())) {
      // The loop below takes every child without checking its type, so it relies on this call to
      // fill the list with line segments.
      Object.RefreshChildrenByType(potLineSegment);
      for (int i = 0; i < Object.ChildrenCount(); ++i) {
        const TSimplePowerObject* segment = Object.Child(i);
        segments.push_back({segment->ID(), GUIDToString(segment->GUID())});
      }
    }
    Feature = SearchMap(InfoSystem, Object.ObjectTypeID(), guid, Object.ID(), segments);
  } catch (const std::exception& e) {
    LogFailure("GetObjectFeature", e, guid);
    throw;
  }
}

// Everything that can refuse or cancel the link comes before the record is opened for editing, so
// a cancelled call leaves the figure untouched.
void SetFeatureObject(IPowerInfoSystem* InfoSystem, host::IFeature* Feature, IPowerObject* Object) {
  if (!Feature || !Object) return;
  const QString guid = Object->GUID();
  try {
    ComPtr<host::IShapeFile> shapes = GetFeatureShapeFile(Feature);
    ComPtr<host::IField> field = shapes ? shapes->FieldByName(kLinkField) : nullptr;
    // A figure already linked to this object needs no write, and the user is not asked about its
    // status again.
    if (!field || field->Text() == guid) return;
    ComPtr<host::ILayer> layer = Feature->Layer();
    ComPtr<IMapSettings> settings = InfoSystem ? InfoSystem->ActiveMapSettings() : nullptr;
    ComPtr<ILayerSetting> layerSetting = settings && layer ? settings->SettingBySeqID(layer->SeqID()) : nullptr;
    // Without settings for the layer this is false, and the second question below also requires
    // them, so the link is then written with no question. The short circuit also keeps a null
    // InfoSystem from being used in the next check.
    const bool designedLayer = layerSetting && layerSetting->IsDesignedLayer();
    if (designedLayer && InfoSystem->UseExistingObjectsOnly()) {
      ui::MessageDlg(QStringLiteral("Невозможно связать объект с фигурой из слоя проектируемых объектов,\n"
                                    "система работает в режиме \"только существующие объекты\""),
                     ui::mtError, ui::Btn(ui::mbOK));
      return;
    }
    // A question appears only when layer and object disagree. For a designed layer and an existing
    // object, Yes marks the object as designed and links it, No links it as it is, and any other
    // result, such as closing the box, leaves both unchanged. The next branch mirrors this for an
    // existing layer and a designed object.
    if (designedLayer && !Object->IsDesigned()) {
      const int answer = ui::MessageDlg(
          QStringLiteral("Фигура из слоя проектируемых объектов будет связана с существующим объектом. \n"
                         "Нажмите \"Да\" чтобы перевести объект в категорию проектируемых, \n"
                         "\"Нет\" чтобы оставить статус объекта без изменений и \n"
                         "\"Отмена\" чтобы отменить процедуру связывания фигуры с объектом"),
          ui::mtConfirmation, ui::mbYesNoCancel);
      if (answer != ui::mrYes && answer != ui::mrNo) return;
      if (answer == ui::mrYes) Object->SetIsDesigned(true);
    } else if (layerSetting && !designedLayer && Object->IsDesigned()) {
      const int answer = ui::MessageDlg(
          QStringLiteral("Фигура из слоя существующих объектов будет связана с проектируемым объектом. \n"
                         "Нажмите \"Да\" чтобы перевести объект в категорию существующих, \n"
                         "\"Нет\" чтобы оставить статус объекта без изменений и \n"
                         "\"Отмена\" чтобы отменить процедуру связывания фигуры с объектом"),
          ui::mtConfirmation, ui::mbYesNoCancel);
      if (answer != ui::mrYes && answer != ui::mrNo) return;
      if (answer == ui::mrYes) Object->SetIsDesigned(false);
    }
    Feature->Edit();
    // The figure's own field is preferred. The fallback is the shape file's field, which
    // GetFeatureShapeFile has already placed on this figure's record.
    ComPtr<host::IField> target = Feature->FieldByName(kLinkField);
    if (target) target->SetText(guid);
    else field->SetText(guid);
    Feature->Post();
  } catch (const std::exception& e) {
    LogFailure("SetFeatureObject", e, guid);
    throw;
  }
}

// Finds out by trying: it switches editing on and sees whether the layer accepts it. A refusal and
// an exception both count as locked.
bool IsLayerEditLocked(host::IFeatureLayer* Layer) {
  try {
    const bool before = Layer->Editing();
    Layer->SetEditing(true);
    if (!Layer->Editing()) return true;
    // Editing is switched off again only if this probe switched it on; a layer that was already
    // being edited stays so, and the work in progress is not ended.
    if (!before) Layer->SetEditing(false);
    return false;
  } catch (...) {
    return true;
  }
}

// Unlike IsLayerEditLocked, this leaves editing on when it succeeds. The state is read back
// because a layer may ignore the request without throwing.
bool StartLayerEditing(host::IFeatureLayer* Layer) {
  try {
    Layer->SetEditing(true);
    return Layer->Editing();
  } catch (...) {
    return false;
  }
}

// Adds up the figures for each feature setting of each layer, or gives 0 without a map or
// settings. With the filter on, settings of 10 and 4 figures of which only the first supports a
// listed code give 10.
int32_t CountMappedFeatures(IPowerInfoSystem* InfoSystem, bool SwitchesAndMetersOnly) {
  ComPtr<host::IMap> map = CurrentMapEditor ? CurrentMapEditor->Map() : nullptr;
  ComPtr<IMapSettings> settings = InfoSystem ? InfoSystem->ActiveMapSettings() : nullptr;
  if (!map || !settings) return 0;
  int32_t sum = 0;
  for (int32_t i = 0, n = settings->LayerCount(); i < n; ++i) {
    ComPtr<ILayerSetting> layerSetting = settings->LayerSettings(i);
    if (!layerSetting) continue;
    for (int32_t f = 0, m = layerSetting->FeaturesCount(); f < m; ++f) {
      ComPtr<IFeatureSetting> feature = layerSetting->FeatureSettings(f);
      if (!feature) continue;
      if (SwitchesAndMetersOnly) {
        // One flag for all codes, so a setting that supports several of them is still counted
        // once.
        bool any = false;
        for (PowerObjectTypesConstants code : kSwitchAndMeterCodes)
          any = any || feature->SupportsObjectType(ObjectKindNumber(code));
        if (!any) continue;
      }
      ComPtr<host::ILayer> found = map->LayerBySeqID(layerSetting->SeqID());
      ComPtr<host::IFeatureLayer> layer = found ? found.As<host::IFeatureLayer>() : nullptr;
      // A layer missing from the map adds nothing to the sum.
      if (layer) sum += layer->FeatureCount(feature->DefID());
    }
  }
  return sum;
}

// The object's type decides which interface receives the length: a whole line stores it as its
// project length, a piece or a cable segment as its own length. Other types, and objects that lack
// the expected interface, are silently left alone.
void SetObjectLength(IPowerObject* Object, double Length) {
  if (!Object) return;
  const PowerObjectTypesConstants type = Object->ObjectTypeID();
  if (IsLineObjectType(type)) {
    if (ComPtr<IPowerLine> line = ComPtr<IPowerObject>(Object).As<IPowerLine>()) line->SetProjectLength(Length);
  } else if (type == potAirLinePiece) {
    if (ComPtr<IPowerAirLinePiece> piece = ComPtr<IPowerObject>(Object).As<IPowerAirLinePiece>())
      piece->SetLength(Length);
  } else if (type == potCableSegment) {
    if (ComPtr<IPowerCableSegment> segment = ComPtr<IPowerObject>(Object).As<IPowerCableSegment>())
      segment->SetLength(Length);
  }
}

// Uses the same text form as the GUIDs of in-memory objects in the search above, so the two can be
// compared as strings.
QString NewGUIDString() { return GUIDToString(CreateGUID()); }

}  // namespace tavex
