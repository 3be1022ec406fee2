/*
 * Converts projects, single layers and the settings of a map item to JSON text and back. Reading
 * parses the whole text into a tree, checks format and version, and then builds objects from the
 * top down; database interfaces come before items, because layers find them by caption. Whatever
 * breaks the expected shape ends in Fail, which raises EProjectFileError with the source name in
 * front. The writers mirror the readers, put the keys of each object in alphabetical order and
 * mostly leave out values the reader would assume anyway. Saving adds the checks on the target
 * file and its permissions, and clears the edit marks last.
 */
#include "host/model/project_file.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>

#include <sys/stat.h>
#include <cerrno>
#include <cstring>

#include "core/parsing/parser_problems.h"
#include "host/model/json_text.h"
#include "platform/data/connection_string.h"
#include "platform/system/save_file.h"

namespace tavex::host {
namespace {

// These names are both written and compared when reading, so a changed text would make files saved
// earlier unreadable.
const QString kFormat = QStringLiteral("TavexGIS project");
const QString kLayerFormat = QStringLiteral("TavexGIS layer");
const QString kMapFormat = QStringLiteral("TavexGIS map settings");

// Being noreturn, it lets GeometryOf and ReadItem end in a call to it without a return value. With
// an empty source the message stands without a prefix.
[[noreturn]] void Fail(const QString& source, const QString& what) {
  throw EProjectFileError(source.isEmpty() ? what : QStringLiteral("%1: %2").arg(source, what));
}

// The document of a file, or its JSON error and where it is.
TJsonRef ReadDocument(TJsonTree& tree, const QByteArray& json, const QString& source) {
  if (!tree.Read(json))
    Fail(source, QStringLiteral("ошибка JSON в позиции %1: %2")
                     .arg(tree.Error().Offset)
                     .arg(JsonProblemText(QJsonParseError::ParseError(tree.Error().Code))));
  // The caller supplies the tree and has to keep it for as long as it uses references taken from
  // this root.
  return tree.Root();
}

// An explicit null and an absent value stay apart: null becomes the Null variant, while an array
// or object, which has no variant form here, becomes an empty one.
TVariant FromJson(const TJsonRef& v) {
  if (v.isNull()) return TVariant::Null();
  if (v.isBool()) return TVariant(v.toBool());
  if (v.isDouble()) {
    const double d = v.toDouble();
    // A whole number within the 32-bit range becomes an integer: 3.0 gives integer 3, while 2.5
    // and 3000000000 stay doubles. The range is tested before the cast, since casting a double
    // that does not fit is undefined.
    if (std::floor(d) == d && d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max())
      return TVariant(static_cast<int32_t>(d));
    return TVariant(d);
  }
  if (v.isString()) return TVariant(v.toString());
  return TVariant();
}

// Empty is left out by the caller (the key with it). A text that is a
// connection string can be written without its password.
void WriteValue(TJsonText& json, const TVariant& v, bool withoutPassword = false) {
  // The file holds the value but not its variant type. A date goes out as a number and is read
  // back as an integer or a double.
  switch (v.VarType()) {
    case varNull: return json.Null();
    case varBoolean: return json.Bool(v.ToBoolean());
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
      return json.Int(v.ToInteger());
    case varLongWord: case varInt64: case varUInt64: return json.Double(static_cast<double>(v.ToInt64()));
    case varSingle: case varDouble: case varCurrency: case varDate: return json.Double(v.ToDouble());
    // All remaining types, strings among them, are written as text; only here can a connection
    // string occur, so only here is the password taken out.
    default: return json.String(withoutPassword ? RemoveConnectionStringPassword(v.ToString()) : v.ToString());
  }
}

// The shape of the document is checked as it is read: a list that is not an
// array, or an entry of one that is not an object, is a broken file, not an
// empty one.
TJsonRef ArrayOf(const TJsonRef& o, const char* key, const QString& source) {
  const TJsonRef v = o.value(key);
  // A missing or null list counts as empty, which lets callers loop over the result without a
  // test.
  if (v.isUndefined() || v.isNull()) return {};
  if (!v.isArray()) Fail(source, QStringLiteral("\"%1\" должно быть массивом").arg(QLatin1String(key)));
  return v.toArray();
}

// Used for single objects as well as list entries; what is the key shown in the message.
TJsonRef ObjectOf(const TJsonRef& v, const char* what, const QString& source) {
  if (!v.isObject()) Fail(source, QStringLiteral("элемент \"%1\" должен быть объектом JSON").arg(QLatin1String(what)));
  return v.toObject();
}

void ReadProperties(const TJsonRef& value, THostProperties* props, const QString& source) {
  // Only a missing key is accepted as no properties. A null is refused here, unlike in ArrayOf.
  if (value.isUndefined()) return;
  if (!value.isArray()) Fail(source, QStringLiteral("\"properties\" должно быть массивом"));
  for (const TJsonRef item : value.toArray()) {
    const TJsonRef o = ObjectOf(item, "properties", source);
    const QString name = o.value("name").toString();
    if (name.isEmpty()) Fail(source, QStringLiteral("свойство без имени"));
    // Without a "value" key the property still exists and is set to an empty variant;
    // WriteProperties leaves the key out for the same case.
    props->SetValue(name, o.contains("value") ? FromJson(o.value("value")) : TVariant());
  }
}

// A project file is shared with others and kept beside maps: no password
// is ever written to it, neither as a property of its own nor inside a
// connection string. Plug-ins keep passwords in the user's own settings.
// The names are listed: a setting about a password (whether to remember
// it) is no secret and must survive a save.
bool IsPasswordName(const QString& name) {
  static const char* const kNames[] = {"OVPower_Password", "Password", "PWD"};
  for (const char* n : kNames)
    if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
  return false;
}

void WriteProperties(TJsonText& json, THostProperties* props) {
  json.BeginArray();
  for (const auto& [name, value] : props->Items()) {
    // The property is dropped with its name, so after loading the file it is missing and not
    // merely empty.
    if (IsPasswordName(name)) continue;
    json.BeginObject();
    json.Key("name").String(name);
    if (value.VarType() != varEmpty) WriteValue(json.Key("value"), value, true);
    json.EndObject();
  }
  json.EndArray();
}

// The texts are matched exactly, case included, and must stay the same as those of GeometryName.
TGeometryType GeometryOf(const QString& text, const QString& source) {
  if (text == "point") return TGeometryType::Point;
  if (text == "polyline") return TGeometryType::Polyline;
  if (text == "polygon") return TGeometryType::Polygon;
  Fail(source, QStringLiteral("неизвестный тип геометрии \"%1\"").arg(text));
}

QString GeometryName(TGeometryType t) {
  switch (t) {
    case TGeometryType::Point: return QStringLiteral("point");
    case TGeometryType::Polyline: return QStringLiteral("polyline");
    case TGeometryType::Polygon: return QStringLiteral("polygon");
  }
  // Reached only with a value outside the enumeration.
  return {};
}

bool IsShapeType(int32_t code) {
  // Accepts 0 and the codes ending in 1, 3 or 5 below 30, such as 5, 13 and 25. 31 fails the
  // limit, 8 fails the last digit, and a negative code fails because its remainder is negative or
  // zero.
  return code == 0 || ((code % 10 == 1 || code % 10 == 3 || code % 10 == 5) && code < 30);
}

// What reading a file's layers needs of the project: the database
// interfaces by caption (the first of a caption), looked up once each, not
// searched for each layer.
struct TReading {
  // The captions are taken at construction, so the project's interfaces must all be read before.
  // Without a project the table stays empty, and a layer that names an interface is then refused.
  explicit TReading(THostProject* project) : Project(project) {
    if (project)
      for (const auto& d : project->HostDBInterfaces()->All())
        if (!DBInterfaces.contains(d->Caption())) DBInterfaces.insert(d->Caption(), d);
  }
  // Handed to each map item as its project; may be null when a single layer is read.
  THostProject* Project;
  QHash<QString, ComPtr<THostDBInterface>> DBInterfaces;
};

// The layer marked active is made the map's active layer, or, without a
// map, handed back through Active.
ComPtr<THostLayer> BuildLayer(const TJsonRef& o, const TReading& project, THostProjectMap* map, const QString& source,
                              int depth, ComPtr<THostLayer>* Active = nullptr) {
  const QString name = o.value("name").toString();
  // "seqId" has no default: a layer without a numeric one is refused, while most other keys fall
  // back to a value.
  if (!o.value("seqId").isDouble()) Fail(source, QStringLiteral("у слоя \"%1\" нет \"seqId\"").arg(name));
  // A file nesting groups this deep is broken, not a real map.
  if (depth > 64) Fail(source, QStringLiteral("слишком глубокая вложенность групп слоев"));
  auto layer = MakeComObject<THostLayer>(name, o.value("kind").toInt(5), o.value("seqId").toInt());
  layer->SetVisible(o.value("visible").toBool(true));
  layer->SetLocked(o.value("locked").toBool(false));
  layer->SetThreeGeometry(o.value("threeGeometry").toBool(false));
  if (o.contains("shapeType")) {
    // A value that is not an integer turns into -1, which IsShapeType rejects, so it ends in the
    // same error as an unknown code.
    const int32_t shapeType = o.value("shapeType").toInt(-1);
    if (!IsShapeType(shapeType))
      Fail(source, QStringLiteral("слой \"%1\": неизвестный тип фигур shape-файла %2").arg(name).arg(shapeType));
    layer->SetShapeType(shapeType);
  }
  if (o.value("group").toBool(false)) {
    // Child layers are read only for a layer marked as a group; otherwise a "layers" key is
    // ignored.
    layer->SetGroup(true);
    for (const TJsonRef l : ArrayOf(o, "layers", source))
      layer->AddChild(BuildLayer(ObjectOf(l, "layers", source), project, map, source, depth + 1, Active));
  }
  if (o.contains("dbInterface")) {
    // An unknown caption is an error and not an unlinked layer, because the link would otherwise
    // be lost at the next save.
    auto db = project.DBInterfaces.value(o.value("dbInterface").toString());
    if (!db)
      Fail(source, QStringLiteral("слой \"%1\" ссылается на неизвестный интерфейс БД \"%2\"")
                       .arg(name, o.value("dbInterface").toString()));
    layer->SetLinkedDatabase(db);
  }
  const TJsonRef fieldList = ArrayOf(o, "fields", source), defFieldList = ArrayOf(o, "defFields", source);
  // The entries of both lists are checked before anything is reserved or added, so the loops below
  // can call toObject without testing again.
  for (const TJsonRef f : fieldList) ObjectOf(f, "fields", source);
  for (const TJsonRef f : defFieldList) ObjectOf(f, "defFields", source);
  layer->ReserveFields(size_t(fieldList.size()), size_t(defFieldList.size()));
  // Fields are defined before the features, whose values are looked up by field name. Errors the
  // layer raises are rethrown with the layer's name and the source.
  try {
    for (const TJsonRef f : fieldList) {
      const TJsonRef fo = f.toObject();
      layer->AddFieldDef({fo.value("name").toString(), fo.value("type").toInt(2), fo.value("width").toInt(0),
                          fo.value("decimals").toInt(0)});
    }
    for (const TJsonRef f : defFieldList) {
      const TJsonRef fo = f.toObject();
      layer->AddDefField(fo.value("name").toString(), fo.value("type").toInt(0), fo.value("caption").toString());
    }
  } catch (const EHostError& e) {
    Fail(source, QStringLiteral("слой \"%1\": %2").arg(name, e.Message()));
  }
  // Declared outside the loop so that its storage is reused from one feature to the next.
  std::vector<std::pair<QString, TJsonRef>> named;
  for (const TJsonRef fv : ArrayOf(o, "features", source)) {
    const TJsonRef fo = ObjectOf(fv, "features", source);
    QVector<QPointF> points;
    for (const TJsonRef pv : ArrayOf(fo, "points", source)) {
      const TJsonRef pa = pv.toArray();
      // Exactly two numbers are required; an entry that is not an array is expected to fail this
      // same test.
      if (pa.size() != 2 || !pa[0].isDouble() || !pa[1].isDouble())
        Fail(source, QStringLiteral("слой \"%1\": точка должна быть парой чисел").arg(name));
      points.append(QPointF(pa[0].toDouble(), pa[1].toDouble()));
    }
    // A missing geometry means a point; an unknown text is an error.
    const TGeometryType type = GeometryOf(fo.value("geometry").toString("point"), source);
    // Only lower limits are checked: one point for a point, two for a polyline, three for a
    // polygon.
    if (points.isEmpty() || (type == TGeometryType::Polyline && points.size() < 2) ||
        (type == TGeometryType::Polygon && points.size() < 3))
      Fail(source, QStringLiteral("слой \"%1\": мало точек для геометрии").arg(name));
    auto feature = layer->AddFeature(fo.value("defId").toInt(0), type, points);
    // The presence of the key makes the link, so an empty text still gives a feature that has one.
    // WriteLayer follows the same rule through HasLink.
    if (fo.contains("link")) feature->SetLinkObject(true, fo.value("link").toString());
    if (fo.contains("values") && !fo.value("values").isObject())
      Fail(source, QStringLiteral("слой \"%1\": \"values\" должно быть объектом JSON").arg(name));
    // By name, and of a repeated name the last, as JSON objects are read.
    named.clear();
    for (const TJsonRef v : fo.value("values").toObject()) named.emplace_back(v.key(), v);
    // The sort must be stable: equal names keep their file order, so the last of a run is the last
    // in the file. A=1, B=2, A=3 becomes A=1, A=3, B=2, and the loop stores A=3 and B=2.
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < named.size(); ++i) {
      // Skips an entry while the next one has the same name, leaving the last of each run.
      if (i + 1 < named.size() && named[i + 1].first == named[i].first) continue;
      const int index = layer->FieldIndex(named[i].first);
      // A value for a field the layer does not define is refused, not dropped.
      if (index < 0) Fail(source, QStringLiteral("слой \"%1\": нет поля \"%2\"").arg(name, named[i].first));
      feature->SetFieldValue(index, FromJson(named[i].second));
    }
  }
  layer->Save();
  // A group's children have been through this step before the group itself, so of several marked
  // layers the outer group is handled after its children.
  if (o.value("active").toBool(false)) {
    if (map)
      map->HostMap()->Container()->SetActiveLayer(layer);
    else if (Active)
      *Active = layer;
  }
  return layer;
}

// Takes a top-level layer of a map item; map must not be null. Child layers are attached inside
// BuildLayer and do not pass through here.
void ReadLayer(const TJsonRef& o, const TReading& project, THostProjectMap* map, const QString& source) {
  auto layer = BuildLayer(o, project, map, source, 0);
  try {
    map->HostMap()->AddLayer(layer);
  } catch (const EHostError& e) {
    Fail(source, e.Message());
  }
}

// Declared ahead because ReadItems and ReadItem call each other for nested folders.
ComPtr<IDispatch> ReadItem(const TJsonRef& o, const TReading& project, const QString& source);

// A map item's toolbars, so the user's buttons and places stay between sessions.
void ReadToolbars(const TJsonRef& value, THostProjectMap* map, const QString& source) {
  if (value.isUndefined()) return;
  if (!value.isArray()) Fail(source, QStringLiteral("\"toolbars\" должно быть массивом"));
  for (const TJsonRef tv : value.toArray()) {
    const TJsonRef t = ObjectOf(tv, "toolbars", source);
    // Toolbars are added to those the item has; nothing is cleared first.
    ComPtr<IUserToolbar> toolbar = map->HostToolbars()->Add();
    toolbar->SetCaption(t.value("caption").toString());
    toolbar->SetPosition(t.value("x").toInt(0), t.value("y").toInt(0));
    toolbar->SetVisible(t.value("visible").toBool(true));
    for (const TJsonRef bv : ArrayOf(t, "buttons", source)) {
      const TJsonRef b = ObjectOf(bv, "buttons", source);
      const int32_t kind = b.value("kind").toInt(-1);
      // Tested before the button is inserted, so the toolbar gets no button of a kind the host
      // does not know. A missing kind is read as -1.
      if (kind != tbkMapCommand && kind != tbkAppCommand && kind != tbkSeparator && kind != tbkContainerMode)
        Fail(source, QStringLiteral("панель \"%1\": неизвестный вид кнопки %2").arg(toolbar->Caption()).arg(kind));
      ComPtr<IToolbarButton> button =
          toolbar->InsertButton(-1, kind, b.value("name").toString(), b.value("caption").toString(),
                                b.value("hint").toString(), b.value("image").toInt(-1));
      button->SetToggle(b.value("toggle").toBool(false));
      button->SetGrouped(b.value("grouped").toBool(false));
    }
  }
}

// Values equal to the reader's defaults are left out: image -1, toggle and grouped false, visible
// true. A default changed on one side has to change on the other.
void WriteToolbars(TJsonText& json, THostProjectMap* map) {
  json.BeginArray();
  for (const auto& toolbar : map->HostToolbars()->All()) {
    json.BeginObject();
    json.Key("buttons").BeginArray();
    for (const auto& b : toolbar->AllButtons()) {
      json.BeginObject();
      if (!b->Caption().isEmpty()) json.Key("caption").String(b->Caption());
      if (b->Grouped()) json.Key("grouped").Bool(true);
      if (!b->HintText().isEmpty()) json.Key("hint").String(b->HintText());
      if (b->Image() != -1) json.Key("image").Int(b->Image());
      json.Key("kind").Int(b->Kind());
      if (!b->Name().isEmpty()) json.Key("name").String(b->Name());
      if (b->Toggle()) json.Key("toggle").Bool(true);
      json.EndObject();
    }
    json.EndArray();
    json.Key("caption").String(toolbar->Caption());
    if (!toolbar->Visible()) json.Key("visible").Bool(false);
    json.Key("x").Int(toolbar->Pos().x());
    json.Key("y").Int(toolbar->Pos().y());
    json.EndObject();
  }
  json.EndArray();
}

void ReadItems(const TJsonRef& value, const TReading& project, const QString& source,
               const std::function<void(const ComPtr<IDispatch>&)>& add) {
  // A missing or null list is an empty folder or project; any other value that is not an array is
  // an error.
  if (value.isUndefined() || value.isNull()) return;
  if (!value.isArray()) Fail(source, QStringLiteral("\"items\" должно быть массивом"));
  // Each item is complete, with its own contents, before it is passed to add, so items arrive in
  // file order. The callback lets folders and the project share this loop.
  for (const TJsonRef item : value.toArray()) add(ReadItem(ObjectOf(item, "items", source), project, source));
}

ComPtr<IDispatch> ReadItem(const TJsonRef& o, const TReading& project, const QString& source) {
  const QString type = o.value("type").toString();
  if (type == "folder") {
    auto folder = MakeComObject<THostProjectFolder>(o.value("caption").toString());
    // The recursion goes through ReadItems, and the folder takes each nested item through the
    // callback.
    ReadItems(o.value("items"), project, source, [&](const ComPtr<IDispatch>& i) { folder->AddItem(i); });
    return ComPtr<IDispatch>(static_cast<IProjectFolder*>(folder.get()));
  }
  if (type == "map") {
    auto map = MakeComObject<THostProjectMap>(project.Project, o.value("caption").toString());
    ReadProperties(o.value("properties"), map->HostProperties().get(), source);
    // Layers go straight into the new item's map document, which exists although no window is
    // open.
    for (const TJsonRef l : ArrayOf(o, "layers", source)) ReadLayer(ObjectOf(l, "layers", source), project, map.get(), source);
    ReadToolbars(o.value("toolbars"), map.get(), source);
    // Only notes the wish; no window is created while reading.
    map->SetOpenOnLoad(o.value("open").toBool(false));
    return ComPtr<IDispatch>(static_cast<IProjectMap*>(map.get()));
  }
  Fail(source, QStringLiteral("неизвестный тип элемента проекта \"%1\"").arg(type));
}

// A figure's values under their fields' names, in the order of the names.
// Order is kept between figures, so the list is made once per layer.
void WriteValues(TJsonText& json, THostFeature* f, const std::vector<TFieldDef>& fields,
                 std::vector<std::pair<const QString*, const TVariant*>>& order) {
  // Cleared but not freed, so the list's storage serves all figures of the layer. Its pointers
  // refer to this figure's values and are not used after the call.
  order.clear();
  for (const auto& [i, value] : f->StoredValues())
    if (i < static_cast<int>(fields.size()) && value.VarType() != varEmpty)
      order.emplace_back(&fields[size_t(i)].Name, &value);
  // A figure with nothing to store gets no "values" key at all, which the reader takes as no
  // values.
  if (order.empty()) return;
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
  json.Key("values").BeginObject();
  for (const auto& [name, value] : order) WriteValue(json.Key(*name), *value);
  json.EndObject();
}

// Writes a layer with its figures, fields and, for a group, its children by recursion. Keys that
// may be missing are those for which the reader has a default or makes a presence test.
void WriteLayer(TJsonText& json, THostLayer* layer, THostMap* map) {
  json.BeginObject();
  // Both sides are compared as ILayer pointers, hence the two casts. With a null map no layer is
  // marked active.
  if (map && map->Container()->ActiveLayer().get() == static_cast<ILayer*>(static_cast<IFeatureLayer*>(layer)))
    json.Key("active").Bool(true);
  // Only the caption is stored. Reading it back needs an interface of that caption in the project.
  if (layer->LinkedDatabase()) json.Key("dbInterface").String(layer->LinkedDatabase()->Caption());
  if (!layer->DefFields().empty()) {
    json.Key("defFields").BeginArray();
    for (const auto& d : layer->DefFields()) {
      json.BeginObject();
      json.Key("caption").String(d.Caption);
      json.Key("name").String(d.Name);
      json.Key("type").Int(d.Type);
      json.EndObject();
    }
    json.EndArray();
  }
  // Written even when empty, as is "fields" below.
  json.Key("features").BeginArray();
  std::vector<std::pair<const QString*, const TVariant*>> order;
  for (const auto& f : layer->AllFeatures()) {
    json.BeginObject();
    json.Key("defId").Int(f->DefID());
    json.Key("geometry").String(GeometryName(f->Geometry()));
    if (f->HasLink()) json.Key("link").String(f->LinkObjectText());
    // Each point is a pair, x first, the same shape BuildLayer insists on.
    json.Key("points").BeginArray();
    for (const QPointF& p : f->Points()) {
      json.BeginArray();
      json.Double(p.x());
      json.Double(p.y());
      json.EndArray();
    }
    json.EndArray();
    WriteValues(json, f.get(), layer->FieldDefs(), order);
    json.EndObject();
  }
  json.EndArray();
  json.Key("fields").BeginArray();
  for (const auto& f : layer->FieldDefs()) {
    json.BeginObject();
    json.Key("decimals").Int(f.Decimals);
    json.Key("name").String(f.Name);
    json.Key("type").Int(f.Type);
    json.Key("width").Int(f.Width);
    json.EndObject();
  }
  json.EndArray();
  if (layer->IsGroup()) json.Key("group").Bool(true);
  json.Key("kind").Int(layer->Kind());
  if (layer->IsGroup()) {
    json.Key("layers").BeginArray();
    // The map is passed on, so an active layer inside a group gets its mark too.
    for (const auto& c : layer->Children()) WriteLayer(json, c.get(), map);
    json.EndArray();
  }
  if (layer->Locked()) json.Key("locked").Bool(true);
  json.Key("name").String(layer->Name());
  json.Key("seqId").Int(layer->SeqID());
  // Zero is left out, and the reader then does not set a shape type.
  if (layer->StoredShapeType() != 0) json.Key("shapeType").Int(layer->StoredShapeType());
  if (layer->ThreeGeometry()) json.Key("threeGeometry").Bool(true);
  if (!layer->Visible()) json.Key("visible").Bool(false);
  json.EndObject();
}

// Recurses into folders and keeps the order of the items. An object that is neither a folder nor a
// map item produces no output.
void WriteItems(TJsonText& json, const std::vector<ComPtr<IDispatch>>& items) {
  json.BeginArray();
  for (const auto& item : items) {
    if (auto* folder = dynamic_cast<THostProjectFolder*>(item.get())) {
      json.BeginObject();
      json.Key("caption").String(folder->Caption());
      WriteItems(json.Key("items"), folder->AllItems());
      json.Key("type").String(QStringLiteral("folder"));
      json.EndObject();
    } else if (auto* map = dynamic_cast<THostProjectMap*>(item.get())) {
      json.BeginObject();
      json.Key("caption").String(map->Caption());
      json.Key("layers").BeginArray();
      for (const auto& l : map->HostMap()->AllLayers()) WriteLayer(json, l.get(), map->HostMap().get());
      json.EndArray();
      // A map that should open with the project but has not been opened yet keeps its mark through
      // a save.
      if (map->IsOpen() || map->OpenOnLoad()) json.Key("open").Bool(true);
      WriteProperties(json.Key("properties"), map->HostProperties().get());
      if (!map->HostToolbars()->All().empty()) WriteToolbars(json.Key("toolbars"), map);
      json.Key("type").String(QStringLiteral("map"));
      json.EndObject();
    }
  }
  json.EndArray();
}

// The file a save writes: Name itself, or the end of its chain of symlinks.
// Raises when that exists and is not a regular file, and at a link, among
// the folders of the path or at its end, that another account may have
// planted (SaveLinkRefusal).
QString RegularTarget(const QString& name) {
  QString refusal;
  const QString path = SaveTargetPath(name, true, refusal);
  // A non-empty refusal means the path must not be used. The message carries the name the caller
  // gave, not the resolved one.
  if (!refusal.isEmpty()) Fail(name, QStringLiteral("не удалось записать файл проекта: %1").arg(refusal));
  struct stat st {};
  // lstat does not follow links: the path was resolved above, so a link found here now is not a
  // regular file and is refused.
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
    // A missing target is the normal case of a first save; any other error ends the save.
    if (errno == ENOENT) return path;
    Fail(name, QStringLiteral("не удалось записать файл проекта: %1").arg(FileErrorText(errno)));
  }
  if (!S_ISREG(st.st_mode))
    Fail(name, S_ISDIR(st.st_mode) ? QStringLiteral("не удалось записать файл проекта: это папка")
                                   : QStringLiteral("не удалось записать файл проекта: это не обычный файл "
                                                    "(устройство, канал или сокет)"));
  return path;
}

}  // namespace

// Builds a complete project or raises; the caller never sees a half-read one. The source serves
// only for messages, and the project gets no file name here.
ComPtr<THostProject> ParseProject(const QByteArray& json, const QString& source) {
  TJsonTree tree;
  const TJsonRef root = ReadDocument(tree, json, source);
  if (!root.isObject()) Fail(source, QStringLiteral("проект должен быть объектом JSON"));
  if (root.value("format").toString() != kFormat)
    Fail(source, QStringLiteral("это не файл проекта TavexGIS (нет \"format\": \"%1\")").arg(kFormat));
  // Only version 1 is read. A missing or non-numeric version counts as 0 and is refused.
  if (root.value("version").toInt(0) != 1)
    Fail(source, QStringLiteral("неподдерживаемая версия файла проекта %1").arg(root.value("version").toInt(0)));

  auto project = MakeComObject<THostProject>(root.value("caption").toString());
  ReadProperties(root.value("properties"), project->HostProperties().get(), source);
  for (const TJsonRef dv : ArrayOf(root, "dbInterfaces", source)) {
    const TJsonRef d = ObjectOf(dv, "dbInterfaces", source);
    ComPtr<IDBInterface> db = project->HostDBInterfaces()->Add();
    db->SetCaption(d.value("caption").toString());
    for (const TJsonRef lv : ArrayOf(d, "databases", source)) {
      const TJsonRef l = ObjectOf(lv, "databases", source);
      ComPtr<ILinkedDatabase> ldb = db->Add();
      ldb->SetCaption(l.value("caption").toString());
      const TJsonRef options = ArrayOf(l, "options", source);
      // Extra entries are ignored and missing ones leave the switch at false: a list with just
      // true sets option 0 alone.
      for (int i = 0; i < 2 && i < options.size(); ++i) ldb->SetOption(i, options[i].toBool());
      ldb->SetConnectionString(l.value("connectionString").toString());
    }
    if (d.contains("structure")) {
      const TJsonRef so = ObjectOf(d.value("structure"), "structure", source);
      auto structure = MakeComObject<THostDBStructure>(so.value("name").toString());
      for (const TJsonRef gv : ArrayOf(so, "groups", source)) {
        const TJsonRef go = ObjectOf(gv, "groups", source);
        auto group = structure->AddGroup(go.value("name").toString());
        for (const TJsonRef kv : ArrayOf(go, "kinds", source)) {
          const TJsonRef ko = ObjectOf(kv, "kinds", source);
          // The id must be given as a number, since a default would make different kinds look the
          // same.
          if (!ko.value("id").isDouble())
            Fail(source, QStringLiteral("вид элементов \"%1\" без числового \"id\"").arg(ko.value("name").toString()));
          group->AddKind(ko.value("name").toString(), ko.value("id").toInt());
        }
      }
      // The interface pointer db has no SetStructure, so the host object is taken from the end of
      // the list, where Add has just put it.
      project->HostDBInterfaces()->All().back()->SetStructure(structure);
    }
  }
  // The lookup table is built here, after all interfaces and their captions are in place. It is a
  // temporary that lives until the whole call has ended.
  ReadItems(root.value("items"), TReading(project.get()), source,
            [&](const ComPtr<IDispatch>& i) { project->AddItem(i); });
  // The maps were filled with the calls that build layers and figures, so the edit marks are
  // cleared once everything has been read.
  project->MarkSaved();
  return project;
}

ComPtr<THostProject> LoadProjectFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    Fail(fileName, QStringLiteral("не удалось открыть файл проекта: %1").arg(file.errorString()));
  auto project = ParseProject(file.readAll(), fileName);
  // Set after parsing has succeeded, so a project that has a name from here also has its contents.
  project->SetFileName(fileName);
  return project;
}

// Works from the object tree alone and writes no file. The order of the keys is fixed, so
// unchanged data gives the same order of text at each save.
QByteArray SerializeProject(THostProject* project) {
  TJsonText json(true);
  json.BeginObject();
  json.Key("caption").String(project->Caption());
  json.Key("dbInterfaces").BeginArray();
  for (const auto& d : project->HostDBInterfaces()->All()) {
    json.BeginObject();
    json.Key("caption").String(d->Caption());
    json.Key("databases").BeginArray();
    for (const auto& l : d->All()) {
      json.BeginObject();
      json.Key("caption").String(l->Caption());
      // The password is removed from the written text only; the object in memory keeps its
      // connection string.
      json.Key("connectionString").String(RemoveConnectionStringPassword(l->ConnectionString()));
      json.Key("options").BeginArray();
      // Both switches are written by position, which is how ParseProject assigns them.
      json.Bool(l->Option(0));
      json.Bool(l->Option(1));
      json.EndArray();
      json.EndObject();
    }
    json.EndArray();
    // An interface without a structure gets no key, and the reader then leaves its structure
    // empty.
    if (const auto& structure = d->HostStructure()) {
      json.Key("structure").BeginObject();
      json.Key("groups").BeginArray();
      for (const auto& g : structure->AllGroups()) {
        json.BeginObject();
        json.Key("kinds").BeginArray();
        for (const auto& k : g->AllKinds()) {
          json.BeginObject();
          json.Key("id").Int(k->ID());
          json.Key("name").String(k->Name());
          json.EndObject();
        }
        json.EndArray();
        json.Key("name").String(g->Name());
        json.EndObject();
      }
      json.EndArray();
      json.Key("name").String(structure->Name());
      json.EndObject();
    }
    json.EndObject();
  }
  json.EndArray();
  json.Key("format").String(kFormat);
  WriteItems(json.Key("items"), project->AllItems());
  WriteProperties(json.Key("properties"), project->HostProperties().get());
  // Must match the number ParseProject accepts; raising it here alone would make new files
  // unreadable.
  json.Key("version").Int(1);
  json.EndObject();
  return json.Take();
}

void SaveProjectFile(THostProject* project, const QString& fileName) {
  // The file is written beside its target and renamed over it: a device, a
  // fifo or a folder of that name would be replaced by a regular file, so
  // only a missing target or a regular file (also behind a symlink, whose
  // target is written) is taken.
  const QString target = RegularTarget(fileName);
  // Readable by its owner only, from the first byte: the file names the
  // databases and users of the system.
  const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  try {
    // The project is turned into text before SaveFileContents is entered, so an error while
    // serialising leaves the target as it was.
    SaveFileContents(target, SerializeProject(project), 0600);
  } catch (const ESaveFileError& e) {
    Fail(fileName, QStringLiteral("не удалось записать файл проекта: %1").arg(e.Message()));
  }
  const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  // Checks the result on disk: mode 0644 has read bits for group and others, so the mode is set
  // back to owner read and write. If that fails, the save is reported as failed although the
  // contents are written.
  if ((QFile::permissions(target) & others) && !QFile::setPermissions(target, ownerOnly))
    Fail(fileName, QStringLiteral("не удалось закрыть файл проекта для других пользователей"));
  // Reached only when every step has succeeded; after a failure the edits still count as unsaved.
  project->MarkSaved();
}

// Wraps one layer, with its children, in a document of its own format. The map serves to mark the
// active layer and may be null.
QByteArray SerializeLayerFile(THostLayer* layer, THostMap* map) {
  TJsonText json(true);
  json.BeginObject();
  json.Key("format").String(kLayerFormat);
  WriteLayer(json.Key("layer"), layer, map);
  json.Key("version").Int(1);
  json.EndObject();
  return json.Take();
}

namespace {
// Shared entry for layer files and map settings: it reads the text, then checks format and version
// in that order. The root refers to the caller's tree.
TJsonRef ParseRoot(TJsonTree& tree, const QByteArray& json, const QString& format, const QString& what,
                   const QString& source) {
  const TJsonRef root = ReadDocument(tree, json, source);
  if (!root.isObject() || root.value("format").toString() != format)
    Fail(source, QStringLiteral("это не %1 (нет \"format\": \"%2\")").arg(what, format));
  if (root.value("version").toInt(0) != 1)
    Fail(source, QStringLiteral("неподдерживаемая версия файла %1").arg(root.value("version").toInt(0)));
  return root;
}
}  // namespace

ComPtr<THostLayer> ParseLayerFile(const QByteArray& json, THostProject* project, const QString& source,
                                  ComPtr<THostLayer>* active) {
  TJsonTree tree;
  const TJsonRef root = ParseRoot(tree, json, kLayerFormat, QStringLiteral("файл слоя TavexGIS"), source);
  // There is no map here, so a layer marked active, even deep in a group, is handed back through
  // active. A null project is accepted as long as no layer names a database interface.
  return BuildLayer(ObjectOf(root.value("layer"), "layer", source), TReading(project), nullptr, source, 0, active);
}

// Holds caption, properties and toolbars but no layers; passwords are left out as in a project
// file.
QByteArray SerializeMapSettings(THostProjectMap* map) {
  TJsonText json(false);
  json.BeginObject();
  json.Key("caption").String(map->Caption());
  json.Key("format").String(kMapFormat);
  WriteProperties(json.Key("properties"), map->HostProperties().get());
  if (!map->HostToolbars()->All().empty()) WriteToolbars(json.Key("toolbars"), map);
  json.Key("version").Int(1);
  json.EndObject();
  return json.Take();
}

void ParseMapSettings(const QByteArray& json, THostProjectMap* map, const QString& source) {
  TJsonTree tree;
  const TJsonRef root = ParseRoot(tree, json, kMapFormat, QStringLiteral("описание карты TavexGIS"), source);
  // Without the key the item keeps its present caption; an empty caption in the text does replace
  // it.
  if (root.contains("caption")) map->SetCaption(root.value("caption").toString());
  // Properties are set by name on the existing item, and those the text does not mention are not
  // touched here.
  ReadProperties(root.value("properties"), map->HostProperties().get(), source);
  ReadToolbars(root.value("toolbars"), map, source);
}

}  // namespace tavex::host
