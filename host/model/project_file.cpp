#include "host/model/project_file.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>

#include <sys/stat.h>
#include <cerrno>
#include <cstring>

#include "core/parsing/parser_problems.h"
#include "platform/data/connection_string.h"
#include "platform/system/save_file.h"

namespace tavex::host {
namespace {

const QString kFormat = QStringLiteral("TavexGIS project");
const QString kLayerFormat = QStringLiteral("TavexGIS layer");
const QString kMapFormat = QStringLiteral("TavexGIS map settings");

[[noreturn]] void Fail(const QString& source, const QString& what) {
  throw EProjectFileError(source.isEmpty() ? what : QStringLiteral("%1: %2").arg(source, what));
}

TVariant FromJson(const QJsonValue& v) {
  switch (v.type()) {
    case QJsonValue::Null: return TVariant::Null();
    case QJsonValue::Bool: return TVariant(v.toBool());
    case QJsonValue::Double: {
      const double d = v.toDouble();
      if (std::floor(d) == d && d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max())
        return TVariant(static_cast<int32_t>(d));
      return TVariant(d);
    }
    case QJsonValue::String: return TVariant(v.toString());
    default: return TVariant();
  }
}

// Empty comes back as an undefined value: the caller leaves the key out.
QJsonValue ToJson(const TVariant& v) {
  switch (v.VarType()) {
    case varEmpty: return QJsonValue(QJsonValue::Undefined);
    case varNull: return QJsonValue(QJsonValue::Null);
    case varBoolean: return v.ToBoolean();
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
      return v.ToInteger();
    case varLongWord: case varInt64: case varUInt64: return static_cast<double>(v.ToInt64());
    case varSingle: case varDouble: case varCurrency: case varDate: return v.ToDouble();
    default: return v.ToString();
  }
}

// The shape of the document is checked as it is read: a list that is not an
// array, or an entry of one that is not an object, is a broken file, not an
// empty one.
QJsonArray ArrayOf(const QJsonObject& o, const char* key, const QString& source) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isUndefined() || v.isNull()) return {};
  if (!v.isArray()) Fail(source, QStringLiteral("\"%1\" должно быть массивом").arg(QLatin1String(key)));
  return v.toArray();
}

QJsonObject ObjectOf(const QJsonValue& v, const char* what, const QString& source) {
  if (!v.isObject()) Fail(source, QStringLiteral("элемент \"%1\" должен быть объектом JSON").arg(QLatin1String(what)));
  return v.toObject();
}

void ReadProperties(const QJsonValue& value, THostProperties* props, const QString& source) {
  if (value.isUndefined()) return;
  if (!value.isArray()) Fail(source, QStringLiteral("\"properties\" должно быть массивом"));
  for (const QJsonValue& item : value.toArray()) {
    const QJsonObject o = ObjectOf(item, "properties", source);
    const QString name = o.value("name").toString();
    if (name.isEmpty()) Fail(source, QStringLiteral("свойство без имени"));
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

QJsonValue WithoutPassword(const QJsonValue& v) {
  if (!v.isString()) return v;
  return RemoveConnectionStringPassword(v.toString());
}

QJsonArray WriteProperties(THostProperties* props) {
  QJsonArray a;
  for (const auto& [name, value] : props->Items()) {
    if (IsPasswordName(name)) continue;
    QJsonObject o{{"name", name}};
    const QJsonValue v = WithoutPassword(ToJson(value));
    if (!v.isUndefined()) o.insert("value", v);
    a.append(o);
  }
  return a;
}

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
  return {};
}

bool IsShapeType(int32_t code) {
  return code == 0 || ((code % 10 == 1 || code % 10 == 3 || code % 10 == 5) && code < 30);
}

// The layer marked active is made the map's active layer, or, without a
// map, handed back through Active.
ComPtr<THostLayer> BuildLayer(const QJsonObject& o, THostProject* project, THostProjectMap* map, const QString& source,
                              int depth, ComPtr<THostLayer>* Active = nullptr) {
  const QString name = o.value("name").toString();
  if (!o.value("seqId").isDouble()) Fail(source, QStringLiteral("у слоя \"%1\" нет \"seqId\"").arg(name));
  // A file nesting groups this deep is broken, not a real map.
  if (depth > 64) Fail(source, QStringLiteral("слишком глубокая вложенность групп слоев"));
  auto layer = MakeComObject<THostLayer>(name, o.value("kind").toInt(5), o.value("seqId").toInt());
  layer->SetVisible(o.value("visible").toBool(true));
  layer->SetLocked(o.value("locked").toBool(false));
  layer->SetThreeGeometry(o.value("threeGeometry").toBool(false));
  if (o.contains("shapeType")) {
    const int32_t shapeType = o.value("shapeType").toInt(-1);
    if (!IsShapeType(shapeType))
      Fail(source, QStringLiteral("слой \"%1\": неизвестный тип фигур shape-файла %2").arg(name).arg(shapeType));
    layer->SetShapeType(shapeType);
  }
  if (o.value("group").toBool(false)) {
    layer->SetGroup(true);
    for (const QJsonValue& l : ArrayOf(o, "layers", source))
      layer->AddChild(BuildLayer(ObjectOf(l, "layers", source), project, map, source, depth + 1, Active));
  }
  if (o.contains("dbInterface")) {
    auto db = project ? project->HostDBInterfaces()->FindByCaption(o.value("dbInterface").toString()) : nullptr;
    if (!db)
      Fail(source, QStringLiteral("слой \"%1\" ссылается на неизвестный интерфейс БД \"%2\"")
                       .arg(name, o.value("dbInterface").toString()));
    layer->SetLinkedDatabase(db);
  }
  const QJsonArray fieldList = ArrayOf(o, "fields", source), defFieldList = ArrayOf(o, "defFields", source);
  for (const QJsonValue& f : fieldList) ObjectOf(f, "fields", source);
  for (const QJsonValue& f : defFieldList) ObjectOf(f, "defFields", source);
  try {
    for (const QJsonValue& f : fieldList) {
      const QJsonObject fo = f.toObject();
      layer->AddFieldDef({fo.value("name").toString(), fo.value("type").toInt(2), fo.value("width").toInt(0),
                          fo.value("decimals").toInt(0)});
    }
    for (const QJsonValue& f : defFieldList) {
      const QJsonObject fo = f.toObject();
      layer->AddDefField(fo.value("name").toString(), fo.value("type").toInt(0), fo.value("caption").toString());
    }
  } catch (const EHostError& e) {
    Fail(source, QStringLiteral("слой \"%1\": %2").arg(name, e.Message()));
  }
  for (const QJsonValue& fv : ArrayOf(o, "features", source)) {
    const QJsonObject fo = ObjectOf(fv, "features", source);
    QVector<QPointF> points;
    for (const QJsonValue& pv : ArrayOf(fo, "points", source)) {
      const QJsonArray pa = pv.toArray();
      if (pa.size() != 2 || !pa[0].isDouble() || !pa[1].isDouble())
        Fail(source, QStringLiteral("слой \"%1\": точка должна быть парой чисел").arg(name));
      points.append(QPointF(pa[0].toDouble(), pa[1].toDouble()));
    }
    const TGeometryType type = GeometryOf(fo.value("geometry").toString("point"), source);
    if (points.isEmpty() || (type == TGeometryType::Polyline && points.size() < 2) ||
        (type == TGeometryType::Polygon && points.size() < 3))
      Fail(source, QStringLiteral("слой \"%1\": мало точек для геометрии").arg(name));
    auto feature = layer->AddFeature(fo.value("defId").toInt(0), type, points);
    if (fo.contains("link")) feature->SetLinkObject(true, fo.value("link").toString());
    if (fo.contains("values") && !fo.value("values").isObject())
      Fail(source, QStringLiteral("слой \"%1\": \"values\" должно быть объектом JSON").arg(name));
    const QJsonObject values = fo.value("values").toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
      const int index = layer->FieldIndex(it.key());
      if (index < 0) Fail(source, QStringLiteral("слой \"%1\": нет поля \"%2\"").arg(name, it.key()));
      feature->SetFieldValue(index, FromJson(it.value()));
    }
  }
  layer->Save();
  if (o.value("active").toBool(false)) {
    if (map)
      map->HostMap()->Container()->SetActiveLayer(layer);
    else if (Active)
      *Active = layer;
  }
  return layer;
}

void ReadLayer(const QJsonObject& o, THostProject* project, THostProjectMap* map, const QString& source) {
  auto layer = BuildLayer(o, project, map, source, 0);
  try {
    map->HostMap()->AddLayer(layer);
  } catch (const EHostError& e) {
    Fail(source, e.Message());
  }
}

ComPtr<IDispatch> ReadItem(const QJsonObject& o, THostProject* project, const QString& source);

// A map item's toolbars, so the user's buttons and places stay between sessions.
void ReadToolbars(const QJsonValue& value, THostProjectMap* map, const QString& source) {
  if (value.isUndefined()) return;
  if (!value.isArray()) Fail(source, QStringLiteral("\"toolbars\" должно быть массивом"));
  for (const QJsonValue& tv : value.toArray()) {
    const QJsonObject t = ObjectOf(tv, "toolbars", source);
    ComPtr<IUserToolbar> toolbar = map->HostToolbars()->Add();
    toolbar->SetCaption(t.value("caption").toString());
    toolbar->SetPosition(t.value("x").toInt(0), t.value("y").toInt(0));
    toolbar->SetVisible(t.value("visible").toBool(true));
    for (const QJsonValue& bv : ArrayOf(t, "buttons", source)) {
      const QJsonObject b = ObjectOf(bv, "buttons", source);
      const int32_t kind = b.value("kind").toInt(-1);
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

QJsonArray WriteToolbars(THostProjectMap* map) {
  QJsonArray a;
  for (const auto& toolbar : map->HostToolbars()->All()) {
    QJsonArray buttons;
    for (const auto& b : toolbar->AllButtons()) {
      QJsonObject bo{{"kind", b->Kind()}};
      if (!b->Name().isEmpty()) bo.insert("name", b->Name());
      if (!b->Caption().isEmpty()) bo.insert("caption", b->Caption());
      if (!b->HintText().isEmpty()) bo.insert("hint", b->HintText());
      if (b->Image() != -1) bo.insert("image", b->Image());
      if (b->Toggle()) bo.insert("toggle", true);
      if (b->Grouped()) bo.insert("grouped", true);
      buttons.append(bo);
    }
    QJsonObject o{{"caption", toolbar->Caption()}, {"x", toolbar->Pos().x()}, {"y", toolbar->Pos().y()},
                  {"buttons", buttons}};
    if (!toolbar->Visible()) o.insert("visible", false);
    a.append(o);
  }
  return a;
}

void ReadItems(const QJsonValue& value, THostProject* project, const QString& source,
               const std::function<void(const ComPtr<IDispatch>&)>& add) {
  if (value.isUndefined() || value.isNull()) return;
  if (!value.isArray()) Fail(source, QStringLiteral("\"items\" должно быть массивом"));
  for (const QJsonValue& item : value.toArray()) add(ReadItem(ObjectOf(item, "items", source), project, source));
}

ComPtr<IDispatch> ReadItem(const QJsonObject& o, THostProject* project, const QString& source) {
  const QString type = o.value("type").toString();
  if (type == "folder") {
    auto folder = MakeComObject<THostProjectFolder>(o.value("caption").toString());
    ReadItems(o.value("items"), project, source, [&](const ComPtr<IDispatch>& i) { folder->AddItem(i); });
    return ComPtr<IDispatch>(static_cast<IProjectFolder*>(folder.get()));
  }
  if (type == "map") {
    auto map = MakeComObject<THostProjectMap>(project, o.value("caption").toString());
    ReadProperties(o.value("properties"), map->HostProperties().get(), source);
    for (const QJsonValue& l : ArrayOf(o, "layers", source)) ReadLayer(ObjectOf(l, "layers", source), project, map.get(), source);
    ReadToolbars(o.value("toolbars"), map.get(), source);
    map->SetOpenOnLoad(o.value("open").toBool(false));
    return ComPtr<IDispatch>(static_cast<IProjectMap*>(map.get()));
  }
  Fail(source, QStringLiteral("неизвестный тип элемента проекта \"%1\"").arg(type));
}

QJsonObject WriteLayer(THostLayer* layer, THostMap* map) {
  QJsonObject o{{"name", layer->Name()}, {"kind", layer->Kind()}, {"seqId", layer->SeqID()}};
  if (!layer->Visible()) o.insert("visible", false);
  if (layer->Locked()) o.insert("locked", true);
  if (map && map->Container()->ActiveLayer().get() == static_cast<ILayer*>(static_cast<IFeatureLayer*>(layer)))
    o.insert("active", true);
  if (layer->LinkedDatabase()) o.insert("dbInterface", layer->LinkedDatabase()->Caption());
  if (layer->ThreeGeometry()) o.insert("threeGeometry", true);
  if (layer->StoredShapeType() != 0) o.insert("shapeType", layer->StoredShapeType());
  if (layer->IsGroup()) {
    QJsonArray children;
    for (const auto& c : layer->Children()) children.append(WriteLayer(c.get(), map));
    o.insert("group", true);
    o.insert("layers", children);
  }
  QJsonArray fields;
  for (const auto& f : layer->FieldDefs())
    fields.append(QJsonObject{{"name", f.Name}, {"type", f.Type}, {"width", f.Width}, {"decimals", f.Decimals}});
  o.insert("fields", fields);
  if (!layer->DefFields().empty()) {
    QJsonArray defs;
    for (const auto& d : layer->DefFields())
      defs.append(QJsonObject{{"name", d.Name}, {"type", d.Type}, {"caption", d.Caption}});
    o.insert("defFields", defs);
  }
  QJsonArray features;
  for (const auto& f : layer->AllFeatures()) {
    QJsonArray points;
    for (const QPointF& p : f->Points()) points.append(QJsonArray{p.x(), p.y()});
    QJsonObject fo{{"defId", f->DefID()}, {"geometry", GeometryName(f->Geometry())}, {"points", points}};
    if (f->HasLink()) fo.insert("link", f->LinkObjectText());
    QJsonObject values;
    for (const auto& [i, value] : f->StoredValues()) {
      if (i >= static_cast<int>(layer->FieldDefs().size())) continue;
      const QJsonValue v = ToJson(value);
      if (!v.isUndefined()) values.insert(layer->FieldDefs()[size_t(i)].Name, v);
    }
    if (!values.isEmpty()) fo.insert("values", values);
    features.append(fo);
  }
  o.insert("features", features);
  return o;
}

QJsonArray WriteItems(const std::vector<ComPtr<IDispatch>>& items) {
  QJsonArray a;
  for (const auto& item : items) {
    if (auto* folder = dynamic_cast<THostProjectFolder*>(item.get())) {
      a.append(QJsonObject{{"type", "folder"}, {"caption", folder->Caption()}, {"items", WriteItems(folder->AllItems())}});
    } else if (auto* map = dynamic_cast<THostProjectMap*>(item.get())) {
      QJsonArray layers;
      for (const auto& l : map->HostMap()->AllLayers()) layers.append(WriteLayer(l.get(), map->HostMap().get()));
      QJsonObject o{{"type", "map"}, {"caption", map->Caption()}, {"properties", WriteProperties(map->HostProperties().get())},
                    {"layers", layers}};
      if (!map->HostToolbars()->All().empty()) o.insert("toolbars", WriteToolbars(map));
      if (map->IsOpen() || map->OpenOnLoad()) o.insert("open", true);
      a.append(o);
    }
  }
  return a;
}

// The file a save writes: Name itself, or the end of its chain of symlinks.
// Raises when that exists and is not a regular file.
QString RegularTarget(const QString& name) {
  QString path = QFileInfo(name).absoluteFilePath();
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
      if (errno == ENOENT) return path;
      Fail(name, QStringLiteral("не удалось записать файл проекта: %1").arg(QString::fromLocal8Bit(strerror(errno))));
    }
    if (S_ISREG(st.st_mode)) return path;
    if (!S_ISLNK(st.st_mode))
      Fail(name, S_ISDIR(st.st_mode) ? QStringLiteral("не удалось записать файл проекта: это папка")
                                     : QStringLiteral("не удалось записать файл проекта: это не обычный файл "
                                                      "(устройство, канал или сокет)"));
    if (hops >= 40) Fail(name, QStringLiteral("не удалось записать файл проекта: слишком много символических ссылок"));
    const QString link = QFileInfo(path).symLinkTarget();
    if (link.isEmpty()) Fail(name, QStringLiteral("не удалось записать файл проекта: ссылка не читается"));
    path = link;
  }
}

}  // namespace

ComPtr<THostProject> ParseProject(const QByteArray& json, const QString& source) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError)
    Fail(source, QStringLiteral("ошибка JSON в позиции %1: %2").arg(error.offset).arg(JsonProblemText(error.error)));
  if (!doc.isObject()) Fail(source, QStringLiteral("проект должен быть объектом JSON"));
  const QJsonObject root = doc.object();
  if (root.value("format").toString() != kFormat)
    Fail(source, QStringLiteral("это не файл проекта TavexGIS (нет \"format\": \"%1\")").arg(kFormat));
  if (root.value("version").toInt(0) != 1)
    Fail(source, QStringLiteral("неподдерживаемая версия файла проекта %1").arg(root.value("version").toInt(0)));

  auto project = MakeComObject<THostProject>(root.value("caption").toString());
  ReadProperties(root.value("properties"), project->HostProperties().get(), source);
  for (const QJsonValue& dv : ArrayOf(root, "dbInterfaces", source)) {
    const QJsonObject d = ObjectOf(dv, "dbInterfaces", source);
    ComPtr<IDBInterface> db = project->HostDBInterfaces()->Add();
    db->SetCaption(d.value("caption").toString());
    for (const QJsonValue& lv : ArrayOf(d, "databases", source)) {
      const QJsonObject l = ObjectOf(lv, "databases", source);
      ComPtr<ILinkedDatabase> ldb = db->Add();
      ldb->SetCaption(l.value("caption").toString());
      const QJsonArray options = ArrayOf(l, "options", source);
      for (int i = 0; i < 2 && i < options.size(); ++i) ldb->SetOption(i, options[i].toBool());
      ldb->SetConnectionString(l.value("connectionString").toString());
    }
    if (d.contains("structure")) {
      const QJsonObject so = ObjectOf(d.value("structure"), "structure", source);
      auto structure = MakeComObject<THostDBStructure>(so.value("name").toString());
      for (const QJsonValue& gv : ArrayOf(so, "groups", source)) {
        const QJsonObject go = ObjectOf(gv, "groups", source);
        auto group = structure->AddGroup(go.value("name").toString());
        for (const QJsonValue& kv : ArrayOf(go, "kinds", source)) {
          const QJsonObject ko = ObjectOf(kv, "kinds", source);
          if (!ko.value("id").isDouble())
            Fail(source, QStringLiteral("вид элементов \"%1\" без числового \"id\"").arg(ko.value("name").toString()));
          group->AddKind(ko.value("name").toString(), ko.value("id").toInt());
        }
      }
      project->HostDBInterfaces()->All().back()->SetStructure(structure);
    }
  }
  ReadItems(root.value("items"), project.get(), source,
            [&](const ComPtr<IDispatch>& i) { project->AddItem(i); });
  project->MarkSaved();
  return project;
}

ComPtr<THostProject> LoadProjectFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    Fail(fileName, QStringLiteral("не удалось открыть файл проекта: %1").arg(file.errorString()));
  auto project = ParseProject(file.readAll(), fileName);
  project->SetFileName(fileName);
  return project;
}

QByteArray SerializeProject(THostProject* project) {
  QJsonObject root{{"format", kFormat}, {"version", 1}, {"caption", project->Caption()}};
  root.insert("properties", WriteProperties(project->HostProperties().get()));
  QJsonArray dbs;
  for (const auto& d : project->HostDBInterfaces()->All()) {
    QJsonArray list;
    for (const auto& l : d->All())
      list.append(QJsonObject{{"caption", l->Caption()},
                              {"options", QJsonArray{l->Option(0), l->Option(1)}},
                              {"connectionString", RemoveConnectionStringPassword(l->ConnectionString())}});
    QJsonObject dbo{{"caption", d->Caption()}, {"databases", list}};
    if (const auto& structure = d->HostStructure()) {
      QJsonArray groups;
      for (const auto& g : structure->AllGroups()) {
        QJsonArray kinds;
        for (const auto& k : g->AllKinds()) kinds.append(QJsonObject{{"name", k->Name()}, {"id", k->ID()}});
        groups.append(QJsonObject{{"name", g->Name()}, {"kinds", kinds}});
      }
      dbo.insert("structure", QJsonObject{{"name", structure->Name()}, {"groups", groups}});
    }
    dbs.append(dbo);
  }
  root.insert("dbInterfaces", dbs);
  root.insert("items", WriteItems(project->AllItems()));
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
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
    SaveFileContents(target, SerializeProject(project), 0600);
  } catch (const ESaveFileError& e) {
    Fail(fileName, QStringLiteral("не удалось записать файл проекта: %1").arg(e.Message()));
  }
  const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  if ((QFile::permissions(target) & others) && !QFile::setPermissions(target, ownerOnly))
    Fail(fileName, QStringLiteral("не удалось закрыть файл проекта для других пользователей"));
  project->MarkSaved();
}

QByteArray SerializeLayerFile(THostLayer* layer, THostMap* map) {
  const QJsonObject root{{"format", kLayerFormat}, {"version", 1}, {"layer", WriteLayer(layer, map)}};
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

namespace {
QJsonObject ParseRoot(const QByteArray& json, const QString& format, const QString& what, const QString& source) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError)
    Fail(source, QStringLiteral("ошибка JSON в позиции %1: %2").arg(error.offset).arg(JsonProblemText(error.error)));
  if (!doc.isObject() || doc.object().value("format").toString() != format)
    Fail(source, QStringLiteral("это не %1 (нет \"format\": \"%2\")").arg(what, format));
  const QJsonObject root = doc.object();
  if (root.value("version").toInt(0) != 1)
    Fail(source, QStringLiteral("неподдерживаемая версия файла %1").arg(root.value("version").toInt(0)));
  return root;
}
}  // namespace

ComPtr<THostLayer> ParseLayerFile(const QByteArray& json, THostProject* project, const QString& source,
                                  ComPtr<THostLayer>* active) {
  const QJsonObject root = ParseRoot(json, kLayerFormat, QStringLiteral("файл слоя TavexGIS"), source);
  return BuildLayer(ObjectOf(root.value("layer"), "layer", source), project, nullptr, source, 0, active);
}

QByteArray SerializeMapSettings(THostProjectMap* map) {
  QJsonObject root{{"format", kMapFormat}, {"version", 1}, {"caption", map->Caption()},
                   {"properties", WriteProperties(map->HostProperties().get())}};
  if (!map->HostToolbars()->All().empty()) root.insert("toolbars", WriteToolbars(map));
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

void ParseMapSettings(const QByteArray& json, THostProjectMap* map, const QString& source) {
  const QJsonObject root = ParseRoot(json, kMapFormat, QStringLiteral("описание карты TavexGIS"), source);
  if (root.contains("caption")) map->SetCaption(root.value("caption").toString());
  ReadProperties(root.value("properties"), map->HostProperties().get(), source);
  ReadToolbars(root.value("toolbars"), map, source);
}

}  // namespace tavex::host
