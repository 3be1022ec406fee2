/*
 * Exercises the reading and writing of project, layer and map settings files through gtest. Most
 * tests parse JSON text held in the code, look at the resulting objects and write them out again,
 * since comparing two written texts shows at once whether a value was lost on the way. The disk
 * tests work in temporary folders and look at what is left there: file type, permissions, links
 * and stray files. The failure tests catch EProjectFileError and check its message, because the
 * text must name the source and the reason. Two JSON texts serve as shared samples, and a test
 * that changes a project parses its own copy first.
 */
#include "host/model/project_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace tavex::host {
namespace {

// Shared by most tests, so a change here shifts their counts and indexes. The properties take one
// case each of string, boolean, whole number, fraction, no value and null. The first map lies
// inside a folder and the second at the top level, and the second has nothing but a caption. Of
// the two features only the first has a link and values.
const char* kProject = R"({
  "format": "TavexGIS project", "version": 1, "caption": "Проект",
  "properties": [
    {"name": "OVPower_ReadDBSettingsFromRegistry", "value": "No"},
    {"name": "OVPower_SavePassword", "value": false},
    {"name": "OVPower_Port", "value": 5432},
    {"name": "Ratio", "value": 0.5},
    {"name": "Nothing"},
    {"name": "Null", "value": null}
  ],
  "dbInterfaces": [{"caption": "Интерфейс БД для Orvista/Power",
                    "databases": [{"caption": "БД для Orvista/Power", "options": [false, true],
                                   "connectionString": "Provider=PostgreSQL.1;Data Source=/x:5432"}]}],
  "items": [
    {"type": "folder", "caption": "Папка", "items": [
      {"type": "map", "caption": "Карта", "open": true,
       "properties": [{"name": "UseOrvistaPower", "value": true}, {"name": "OVPower_Layers_1", "value": "5[8,];"}],
       "layers": [{"name": "Линии", "kind": 5, "seqId": 1, "active": true, "locked": true,
                   "dbInterface": "Интерфейс БД для Orvista/Power",
                   "fields": [{"name": "_Link", "type": 14, "width": 40}, {"name": "_State", "type": 3}],
                   "defFields": [{"name": "_LINK", "type": 14, "caption": "_link"}],
                   "features": [
                     {"defId": 5, "geometry": "polyline", "points": [[0, 0], [10.5, 2]], "link": "{L}",
                      "values": {"_Link": "{A}", "_State": true}},
                     {"defId": 9, "geometry": "polygon", "points": [[0, 0], [1, 0], [1, 1]]}
                   ]}]}
    ]},
    {"type": "map", "caption": "Пустая"}
  ]
})";

TEST(ProjectFile, ReadsEverythingAndWritesItBackUnchanged) {
  // The literal converts to QByteArray as UTF-8, which the Cyrillic captions rely on.
  auto project = ParseProject(kProject);
  EXPECT_EQ(project->Caption(), "Проект");
  auto props = project->HostProperties();
  // All six entries count, also the one without a value and the one holding null.
  ASSERT_EQ(props->Count(), 6);
  EXPECT_EQ(props->Name(0), "OVPower_ReadDBSettingsFromRegistry");
  EXPECT_EQ(props->Value("OVPower_SavePassword").VarType(), varBoolean);
  // JSON has one number type, so the reader tells whole numbers from fractions by value: 5432
  // becomes an integer variant, while 0.5 stays a double.
  EXPECT_EQ(props->Value("OVPower_Port").VarType(), varInteger);
  EXPECT_EQ(props->Value("Ratio").ToDouble(), 0.5);
  // Empty and Null are two different variant states. A reader that took a missing "value" for null
  // would pass one of these two checks and fail the other.
  EXPECT_TRUE(props->Value("Nothing").IsEmpty());
  EXPECT_TRUE(props->Value("Null").IsNull());

  // The list reaches into folders and follows document order: index 0 is the map inside the
  // folder, index 1 the empty map beside it.
  const auto maps = project->MapItems();
  ASSERT_EQ(maps.size(), 2u);
  EXPECT_TRUE(maps[0]->OpenOnLoad());
  // Layers are asked for by their "seqId", not by their place in the list.
  auto layer = maps[0]->HostMap()->HostLayerBySeqID(1);
  ASSERT_TRUE(layer);
  EXPECT_TRUE(layer->Locked());
  // The layer names its interface by caption only; a non-null answer here means that the name was
  // resolved to a database of the project.
  EXPECT_TRUE(layer->LinkedDatabase());
  EXPECT_EQ(layer->AllFeatures().size(), 2u);
  auto line = layer->AllFeatures()[0];
  EXPECT_EQ(line->Link(), "{L}");
  EXPECT_EQ(line->ValueOf("_Link").ToString(), "{A}");
  EXPECT_DOUBLE_EQ(line->Points()[1].x(), 10.5);
  // The "active" mark stands on the layer in the file, but once read it is the map's container
  // that answers which layer is active.
  EXPECT_EQ(maps[0]->HostMap()->Container()->ActiveLayer()->Name(), "Линии");
  // Options are counted from zero, so [false, true] gives true for option 1.
  EXPECT_EQ(project->HostDBInterfaces()->All()[0]->All()[0]->Option(1), true);

  // Written out and read again, the project is the same document.
  const QByteArray once = SerializeProject(project.get());
  // The first written text is compared with the second, not with the sample: the sample is laid
  // out by hand and leaves out keys, so its bytes need not match what the writer produces.
  const QByteArray twice = SerializeProject(ParseProject(once).get());
  EXPECT_EQ(once, twice);
  // The name must still be written when there is no value, or the property would vanish on the
  // first save.
  EXPECT_TRUE(once.contains("\"Nothing\""));
  EXPECT_FALSE(once.contains("\"value\": \"\""));  // an empty value stays empty, not ""
}

// A layer of many fields whose features set few of them: the fields are
// found by name without letter case, a feature holds only the values set,
// and saving writes just those.
TEST(ProjectFile, FeaturesHoldOnlyTheValuesTheyHave) {
  // The fields are F0 to F999, all of type 3, so a field's index equals the number in its name.
  QJsonArray fields, features;
  for (int i = 0; i < 1000; ++i) fields.append(QJsonObject{{"name", QStringLiteral("F%1").arg(i)}, {"type", 3}});
  for (int i = 0; i < 100; ++i) features.append(QJsonObject{{"geometry", "point"}, {"points", QJsonArray{QJsonArray{i, i}}}});
  // The value is keyed "f999" while the field is declared "F999": reading must match them without
  // regard to case, or the file would be refused for an unknown field.
  features.append(QJsonObject{{"geometry", "point"},
                              {"points", QJsonArray{QJsonArray{0, 0}}},
                              {"values", QJsonObject{{"f999", 7}}}});
  const QJsonObject layer{{"name", "L"}, {"seqId", 1}, {"fields", fields}, {"features", features}};
  const QJsonObject doc{{"format", "TavexGIS project"},
                        {"version", 1},
                        {"items", QJsonArray{QJsonObject{{"type", "map"}, {"caption", "M"}, {"layers", QJsonArray{layer}}}}}};
  // The document is built as a QJsonObject and turned into text, so it goes through the same
  // parser as a file from disk.
  auto project = ParseProject(QJsonDocument(doc).toJson());
  auto l = project->MapItems()[0]->HostMap()->HostLayerBySeqID(1);
  ASSERT_TRUE(l);
  ASSERT_EQ(l->FieldDefs().size(), 1000u);
  EXPECT_EQ(l->FieldIndex("f999"), 999);
  EXPECT_EQ(l->FieldIndex("F999"), 999);
  // The names end at F999. An unknown name gives -1 and does not raise.
  EXPECT_EQ(l->FieldIndex("F1000"), -1);
  // These hundred features were written without "values". Asking for field 999 must give Empty and
  // not run past a shorter store.
  for (size_t i = 0; i < 100; ++i) {
    EXPECT_EQ(l->AllFeatures()[i]->StoredValueCount(), 0) << i;
    EXPECT_TRUE(l->AllFeatures()[i]->FieldValue(999).IsEmpty());
  }
  // Index 100 is the feature appended after the hundred plain ones, the only one with a value.
  const auto& last = l->AllFeatures()[100];
  EXPECT_EQ(last->StoredValueCount(), 1);
  EXPECT_EQ(last->ValueOf("F999").ToInteger(), 7);
  // Field 998 is the neighbour of the one set. It reads as Empty, which shows that a stored value
  // is tied to its field index and not to its position in the store.
  EXPECT_TRUE(last->FieldValue(998).IsEmpty());
  // A field added later costs the features nothing either.
  l->AddFieldDef({"Extra", 3, 0, 0});
  EXPECT_EQ(l->AllFeatures()[0]->StoredValueCount(), 0);
  // "EXTRA" differs from the field just added only in case. Lookup ignores case, so two such names
  // could not be told apart, and the second is refused.
  EXPECT_THROW(l->AddFieldDef({"EXTRA", 3, 0, 0}), EHostError);
  l->AddDefField("D", 3, "d");
  // The layer's second list of fields follows the same rule: "d" clashes with "D".
  EXPECT_THROW(l->AddDefField("d", 3, "d"), EHostError);
  const QByteArray saved = SerializeProject(project.get());
  // Of 101 features one has a value, so the key appears once. An empty "values" object per feature
  // would give 101.
  EXPECT_EQ(saved.count("\"values\""), 1);
  EXPECT_EQ(SerializeProject(ParseProject(saved).get()), saved);
}

// Seven layers numbered 1 to 7, two of them groups, one inside the other. The shape type is met in
// three forms: stored (2), taken from a figure (4) and unknown (7). The structure has one group of
// kinds with entries and one without.
const char* kLayerKinds = R"({
  "format": "TavexGIS project", "version": 1, "caption": "Слои",
  "dbInterfaces": [{"caption": "Сети", "databases": [],
                    "structure": {"name": "Электрические сети", "groups": [
                      {"name": "Линии", "kinds": [{"name": "ВЛ 10 кВ", "id": 101}, {"name": "КЛ 10 кВ", "id": 102}]},
                      {"name": "Пусто", "kinds": []}]}}],
  "items": [{"type": "map", "caption": "Карта", "layers": [
    {"name": "Группа", "seqId": 1, "group": true, "layers": [
      {"name": "Опоры", "seqId": 2, "shapeType": 11},
      {"name": "Вложенная", "seqId": 3, "group": true, "layers": [
        {"name": "Трассы", "seqId": 4, "features": [{"geometry": "polyline", "points": [[0, 0], [1, 1]]}]}]}]},
    {"name": "Схема", "seqId": 5, "dbInterface": "Сети"},
    {"name": "Смешанный", "seqId": 6, "threeGeometry": true},
    {"name": "Пустой", "seqId": 7}]}]
})";

// What the layer set-up reads of a map: groups with their layers at any
// depth, the shape type of each vector layer, the three-geometry kind and
// the structure behind a linked layer; all of it survives a save.
TEST(ProjectFile, LayerGroupsShapeTypesAndLinkedStructure) {
  // The same checks run twice, on the sample itself and on the text a save makes of it, so
  // anything the writer drops fails in the second round.
  for (const QByteArray& json : {QByteArray(kLayerKinds), SerializeProject(ParseProject(kLayerKinds).get())}) {
    auto project = ParseProject(json);
    ComPtr<IMap> map(project->MapItems()[0]->HostMap());
    // Only the top level counts here: the outer group and layers 5, 6 and 7. The other three are
    // reached through the groups.
    ASSERT_EQ(map->LayerCount(), 4);

    auto group = map->Layers(0).As<ILayerGroup>();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->Name(), "Группа");
    ASSERT_EQ(group->LayerCount(), 2);
    EXPECT_EQ(group->Layers(0)->Name(), "Опоры");
    // As gives a null pointer for an interface the object does not have, so a plain layer can be
    // told from a group without an exception.
    EXPECT_FALSE(group->Layers(0).As<ILayerGroup>());
    // This layer has no features, so 11 can come only from the stored "shapeType".
    EXPECT_EQ(group->Layers(0).As<IFeatureLayer>()->ShapeFile()->ShapeType(), 11);
    auto inner = group->Layers(1).As<ILayerGroup>();
    ASSERT_TRUE(inner);
    ASSERT_EQ(inner->LayerCount(), 1);
    // Without a stored type the first figure's geometry gives it.
    EXPECT_EQ(inner->Layers(0).As<IFeatureLayer>()->ShapeFile()->ShapeType(), 3);
    // The inner group has one layer, so index 1 is just past the end. It raises and does not
    // return null.
    EXPECT_THROW(inner->Layers(1), EHostError);
    // Layer 4 lies two groups deep, yet the map finds it by number directly.
    ASSERT_TRUE(map->LayerBySeqID(4));
    EXPECT_EQ(map->LayerBySeqID(4)->Name(), "Трассы");
    // With neither a stored type nor a figure to take it from, the shape type is 0.
    EXPECT_EQ(map->LayerBySeqID(7).As<IFeatureLayer>()->ShapeFile()->ShapeType(), 0);
    // The window draws the layers inside groups, in map order.
    QStringList drawn;
    // Groups are left out of this list and their contents take their place: seven layers less two
    // groups leaves five.
    for (const auto& l : project->MapItems()[0]->HostMap()->FigureLayers()) drawn << l->Name();
    EXPECT_EQ(drawn, QStringList({"Опоры", "Трассы", "Схема", "Смешанный", "Пустой"}));

    // The "threeGeometry" mark shows as an extra interface on the layer; layer 5, without the
    // mark, must not offer it.
    EXPECT_TRUE(map->LayerBySeqID(6).As<IThreeGeometryLayer>());
    EXPECT_FALSE(map->LayerBySeqID(5).As<IThreeGeometryLayer>());

    // Layer 5 names an interface whose "databases" list is empty. It still counts as a linked
    // layer and still leads to the structure.
    auto linked = map->LayerBySeqID(5).As<ILinkedLayer>();
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->SeqID(), 5);
    ComPtr<IDBStructure> structure = linked->DBInterface()->Structure();
    ASSERT_TRUE(structure);
    EXPECT_EQ(structure->Name(), "Электрические сети");
    ASSERT_EQ(structure->GroupCount(), 2);
    EXPECT_EQ(structure->Groups(0)->Name(), "Линии");
    ASSERT_EQ(structure->Groups(0)->KindCount(), 2);
    EXPECT_EQ(structure->Groups(0)->Kinds(1)->Name(), "КЛ 10 кВ");
    // The ID is the number given in the file, not the position: the second kind, at index 1, has
    // 102.
    EXPECT_EQ(structure->Groups(0)->Kinds(1)->ID(), 102);
    // A group without kinds is kept with a count of 0, so the indexes of the groups match the
    // file.
    EXPECT_EQ(structure->Groups(1)->KindCount(), 0);
    EXPECT_THROW(structure->Groups(2), EHostError);
  }
  // An interface without a structure answers an empty one.
  EXPECT_FALSE(ParseProject(kProject)->HostDBInterfaces()->Items(0)->Structure());
}

// A map of thousands of layers, in a group and beside it, is built with
// its layers indexed by number: no search of the layers read before, and
// a repeated number is still refused.
TEST(ProjectFile, ManyLayersAreIndexedNotSearched) {
  QJsonArray layers, children;
  // The numbers include 0, so zero must be taken as an ordinary layer number.
  for (int i = 0; i < 3000; ++i) layers.append(QJsonObject{{"name", "L"}, {"seqId", i}});
  for (int i = 0; i < 3000; ++i) children.append(QJsonObject{{"name", "C"}, {"seqId", 10000 + i}});
  // The group has the number -1, which clashes with neither range: 0 to 2999 beside it, 10000 to
  // 12999 inside it.
  layers.append(QJsonObject{{"name", "G"}, {"seqId", -1}, {"group", true}, {"layers", children}});
  auto text = [&](const QJsonArray& list) {
    return QJsonDocument(QJsonObject{{"format", "TavexGIS project"},
                                     {"version", 1},
                                     {"items", QJsonArray{QJsonObject{{"type", "map"}, {"layers", list}}}}})
        .toJson();
  };
  auto project = ParseProject(text(layers));
  auto map = project->MapItems()[0]->HostMap();
  // 3000 plain layers and one group; the children are not part of this list.
  ASSERT_EQ(map->AllLayers().size(), 3001u);
  // The counter is read before any lookup, so it covers parsing alone. A duplicate check that
  // walked the earlier layers would already have raised it.
  EXPECT_EQ(map->LayerSearchSteps(), 0u);
  ASSERT_TRUE(map->HostLayerBySeqID(2999));
  // 12999 is 10000 + 2999, the last child of the group, so the index has to cover nested layers
  // too.
  EXPECT_EQ(map->HostLayerBySeqID(12999)->Name(), "C");
  EXPECT_EQ(map->LayerSearchSteps(), 0u);
  // Only a number no layer has is searched for, once through the tree.
  EXPECT_FALSE(map->HostLayerBySeqID(5000));
  // One full walk visits 3000 plain layers, the group and its 3000 children, 6001 in all. A larger
  // number would mean that some layers are visited twice.
  EXPECT_EQ(map->LayerSearchSteps(), 6001u);

  // Number 17 already belongs to a layer beside the group. The clash crosses the group's border,
  // so numbers must be unique in the whole map and not just within one list.
  children.append(QJsonObject{{"name", "D"}, {"seqId", 17}});
  // The array put into the group earlier is a value of its own, so appending to children does not
  // change it. The group, at index 3000 after the plain layers, has to be replaced whole.
  layers.replace(3000, QJsonObject{{"name", "G"}, {"seqId", -1}, {"group", true}, {"layers", children}});
  // EXPECT_THROW would check only the type. The catch also reads the message, which has to name
  // the repeated number.
  try {
    ParseProject(text(layers));
    ADD_FAILURE() << "a repeated number was taken";
  } catch (const EProjectFileError& e) {
    EXPECT_TRUE(e.Message().contains("17")) << e.what();
  }
}

// Thousands of properties are read in their order and found by name; a
// property deleted takes its place with it.
TEST(ProjectFile, ManyPropertiesKeepTheirOrderAndAreFoundByName) {
  QJsonArray props;
  for (int i = 0; i < 20000; ++i) props.append(QJsonObject{{"name", QStringLiteral("P%1").arg(i)}, {"value", i}});
  auto project = ParseProject(
      QJsonDocument(QJsonObject{{"format", "TavexGIS project"}, {"version", 1}, {"properties", props}}).toJson());
  auto p = project->HostProperties();
  ASSERT_EQ(p->Count(), 20000);
  EXPECT_EQ(p->Name(19999), "P19999");
  EXPECT_EQ(p->Value("P12345").ToInteger(), 12345);
  // Setting a property that exists changes it in place; P3 keeps index 3.
  p->SetValue("P3", TVariant(-3));
  EXPECT_EQ(p->IndexOf("P3"), 3);
  p->Delete("P1");
  // After P1 is deleted by name the list starts P0, P2, P3, and deleting at 0 removes P0. P3
  // therefore moves from 3 to 1 and the last one from 19999 to 19997. A name index not renumbered
  // on deletion would fail here.
  p->DeleteAt(0);
  EXPECT_EQ(p->IndexOf("P0"), -1);
  EXPECT_EQ(p->IndexOf("P3"), 1);
  // The value must move along with its name: -3 was set before the deletions.
  EXPECT_EQ(p->Value("P3").ToInteger(), -3);
  EXPECT_EQ(p->IndexOf("P19999"), 19997);
  p->SetValue("New", TVariant(1));
  // 20000 less 2 leaves 19998 properties, so the new one goes to the end at index 19998.
  EXPECT_EQ(p->IndexOf("New"), 19998);
}

TEST(ProjectFile, SavesToDiskAndLoadsBack) {
  // The folder and its contents are removed when dir goes out of scope.
  QTemporaryDir dir;
  const QString file = dir.filePath("p.json");
  auto project = ParseProject(kProject);
  // The second map has no properties in the sample, so this one can only have come from the change
  // made here.
  project->MapItems()[1]->HostProperties()->SetValue("PowerToolbarsVersion", TVariant(4));
  SaveProjectFile(project.get(), file);
  auto back = LoadProjectFile(file);
  // The name is not in the JSON text; loading from a path is what gives the project its file name.
  EXPECT_EQ(back->FileName(), file);
  EXPECT_EQ(back->MapItems()[1]->HostProperties()->Value("PowerToolbarsVersion").ToInteger(), 4);
}

// No password reaches the file, in whatever place a plug-in left one, and
// the file is its owner's alone, also when it replaces one open to all.
TEST(ProjectFile, SavesNoPasswordAndOnlyForItsOwner) {
  QTemporaryDir dir;
  const QString file = dir.filePath("p.json");
  {
    // The inner scope closes the file before its permissions are changed and the save replaces it.
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("{}");
  }
  // Group and others may read the old file. A save that took over its permissions would fail the
  // last check of this test.
  ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ReadOther));
  auto project = ParseProject(kProject);
  // The three places differ in kind: a property that is itself the password, a property whose text
  // is a connection string, and the connection string of a database.
  project->HostProperties()->SetValue("OVPower_Password", TVariant(QString("secret1")));
  project->HostProperties()->SetValue("Connection", TVariant(QString("Provider=PostgreSQL.1;Password=secret2;User ID=u")));
  // The first password holds a semicolon inside quotes, which does not end the value. The second
  // sits in a nested string under the short key PWD.
  project->HostDBInterfaces()->All()[0]->All()[0]->SetConnectionString(
      "Provider=MSDASQL.1;Password=\"secret;3\";Extended Properties=\"DSN=x;PWD=secret4\";User ID=power");
  SaveProjectFile(project.get(), file);
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray text = saved.readAll();
  for (const char* secret : {"secret1", "secret2", "secret;3", "secret4"}) EXPECT_FALSE(text.contains(secret)) << secret;
  // Only the password parts may go. The user names stand behind them in the strings, so cutting
  // off everything after a password would fail here.
  EXPECT_TRUE(text.contains("User ID=power"));
  EXPECT_TRUE(text.contains("User ID=u"));
  // Qt reports the rights of the current user in flags of their own, next to those of the owner.
  // They are masked out, so what is compared is the file mode: read and write for the owner,
  // nothing for group and others.
  EXPECT_EQ(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Only the password itself leaves: whether to remember it is a setting of
// the project that a save keeps, whichever way it is set.
TEST(ProjectFile, KeepsTheSettingsAboutAPassword) {
  // Both values are tried because a setting that was dropped could look the same as one that was
  // false; the Exists check below separates the two.
  for (const bool save : {true, false}) {
    auto project = ParseProject(kProject);
    project->HostProperties()->SetValue("OVPower_SavePassword", TVariant(save));
    project->HostProperties()->SetValue("OVPower_Password", TVariant(QString("secret")));
    // A property named just "password", in lower case, must lose its value as well.
    project->HostProperties()->SetValue("password", TVariant(QString("secret")));
    const QByteArray text = SerializeProject(project.get());
    EXPECT_FALSE(text.contains("secret"));
    auto back = ParseProject(text);
    ASSERT_TRUE(back->HostProperties()->Exists("OVPower_SavePassword"));
    EXPECT_EQ(back->HostProperties()->Value("OVPower_SavePassword").ToBoolean(), save);
    // The property is left out altogether, not written with an empty value.
    EXPECT_FALSE(back->HostProperties()->Exists("OVPower_Password"));
  }
}

// A save writes a new file and renames it over the target: a target that
// is not a regular file is refused and stays what it was; a symlink is
// followed, so the link stays and its target gets the project.
TEST(ProjectFile, RefusesATargetThatIsNotARegularFileAndWritesThroughASymlink) {
  QTemporaryDir dir;
  auto project = ParseProject(kProject);

  const QString folder = dir.filePath("folder");
  ASSERT_TRUE(QDir().mkpath(folder));
  // encodeName turns the QString into the byte form of the name that the system calls take.
  const QString fifo = dir.filePath("fifo");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString linkToFifo = dir.filePath("link-to-fifo");
  ASSERT_TRUE(QFile::link(fifo, linkToFifo));
  // Type is what the path must still be after the refused save, and Says a piece of the message
  // expected for it.
  struct Case {
    QString Path;
    mode_t Type;
    const char* Says;
  };
  std::vector<Case> cases = {{folder, S_IFDIR, "это папка"},
                             {fifo, S_IFIFO, "это не обычный файл"},
                             {linkToFifo, S_IFIFO, "это не обычный файл"}};
  // A device like /dev/full (writes fail with "no space left") made here.
  const QString device = dir.filePath("full");
  // Making a device node usually needs root. Without that right the case is left out with a note,
  // and the test still runs the others.
  if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 7)) == 0)
    cases.push_back({device, S_IFCHR, "это не обычный файл"});
  else
    std::printf("[  NOTE    ] the device case is left out: mknod: %s (needs root)\n", std::strerror(errno));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path.toStdString());
    try {
      SaveProjectFile(project.get(), c.Path);
      ADD_FAILURE() << "saved";
    } catch (const EProjectFileError& e) {
      // The message starts with the path the caller gave. For the link that is the link's own
      // name, not the pipe it leads to.
      EXPECT_TRUE(e.Message().startsWith(c.Path)) << e.what();
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Says))) << e.what();
    }
    struct stat st {};
    // stat follows links, so for the link to the pipe this looks at the pipe. A rename over any of
    // these paths would show up as a regular file.
    ASSERT_EQ(::stat(QFile::encodeName(c.Path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, c.Type);
  }
  // No temporary file is left beside them.
  QStringList expected;
  // The expected names come from cases, so the device is expected only when it could be made.
  for (const Case& c : cases) expected << QFileInfo(c.Path).fileName();
  expected.sort();
  // The Hidden and System filters matter: without them a temporary file with a leading dot, or the
  // pipe and the device, would not be listed.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                       QDir::Name),
            expected);

  // An existing empty file stands behind the link; the project must end up in it.
  const QString file = dir.filePath("real.json");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const QString link = dir.filePath("link.json");
  // The link's target is relative, so it has to be resolved against the link's folder and not the
  // working directory.
  ASSERT_TRUE(QFile::link("real.json", link));
  SaveProjectFile(project.get(), link);
  // A rename over the link's own name would have put a regular file in its place.
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(LoadProjectFile(file)->Caption(), "Проект");
  // A link to a file not there yet makes the file.
  const QString dangling = dir.filePath("dangling.json");
  // Here the link has an absolute path, and nothing exists at its end yet.
  ASSERT_TRUE(QFile::link(dir.filePath("new.json"), dangling));
  SaveProjectFile(project.get(), dangling);
  EXPECT_TRUE(QFileInfo(dangling).isSymLink());
  EXPECT_EQ(LoadProjectFile(dir.filePath("new.json"))->Caption(), "Проект");
}

// In a folder other accounts may write, a link another account planted
// under the project's name is not followed: the save fails naming the file
// and the link, and the user's own file (0600) it points to is untouched.
// The tests run as root and give the link to nobody; root is the user, so
// it meets the refusal too. The user's own link there is followed.
TEST(ProjectFile, ALinkOfAnotherAccountInASharedFolderIsNotFollowed) {
  // Two folders, so that the user's file and the shared place have separate permissions.
  QTemporaryDir home, shared;
  const QString mine = home.filePath("private.json");
  {
    QFile f(mine);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"mine\": true}");
  }
  ASSERT_EQ(::chmod(QFile::encodeName(mine).constData(), 0600), 0);
  // chmod is called after creation because QTemporaryDir makes a folder for its owner only, and
  // the rule tested applies to folders that others can write.
  ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0777), 0);
  const QString link = shared.filePath("project.json");
  ASSERT_TRUE(QFile::link(mine, link));
  // lchown changes the owner of the link itself; chown would follow it and give away the private
  // file. Without the right to do so the test is skipped, as the case cannot be set up.
  if (::lchown(QFile::encodeName(link).constData(), 65534, 65534) != 0)
    GTEST_SKIP() << "cannot give a link to another account: " << std::strerror(errno) << " (needs root)";
  auto project = ParseProject(kProject);
  try {
    SaveProjectFile(project.get(), link);
    ADD_FAILURE() << "saved through the planted link";
  } catch (const EProjectFileError& e) {
    EXPECT_TRUE(e.Message().startsWith(link)) << e.what();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("ссылка \"%1\"").arg(link))) << e.what();
  }
  QFile f(mine);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("{\"mine\": true}"));
  // The folder holds the link and nothing else, so the refused save left no temporary file behind.
  EXPECT_EQ(QDir(shared.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{"project.json"});
  // Only the link's owner changes, to the current user; folder and target stay as they were. That
  // the next save succeeds shows that the refusal depended on the owner.
  ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), ::geteuid(), ::getegid()), 0);
  SaveProjectFile(project.get(), link);
  // The project is read from the private file directly, which proves that the save went through
  // the link.
  EXPECT_EQ(LoadProjectFile(mine)->Caption(), "Проект");
}

// The same for a link among the folders of the project's path: another
// account's "<shared>/work" pointing to the user's private folder is not
// followed, right under the shared folder or deeper.
TEST(ProjectFile, ALinkOfAnotherAccountAmongTheFoldersIsNotFollowed) {
  // As in the test before, one folder stands for the user's own and the other for the shared one.
  QTemporaryDir home, shared;
  const QString privateFolder = home.filePath("private");
  ASSERT_TRUE(QDir().mkpath(privateFolder + "/deeper"));
  for (const QString& name : {privateFolder + "/project.json", privateFolder + "/deeper/project.json"}) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"mine\": true}");
  }
  // The leading 1 is the sticky bit, as on /tmp: others may add entries but not remove those of
  // another account. Such a folder still counts as shared.
  ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
  const QString planted = shared.filePath("work");
  ASSERT_TRUE(QFile::link(privateFolder, planted));
  if (::lchown(QFile::encodeName(planted).constData(), 65534, 65534) != 0)
    GTEST_SKIP() << "cannot give a link to another account: " << std::strerror(errno) << " (needs root)";
  auto project = ParseProject(kProject);
  // In the first path the link is the folder holding the file, in the second it is one level
  // further up. A check of the last folder alone would miss the second.
  for (const char* name : {"project.json", "deeper/project.json"}) {
    SCOPED_TRACE(name);
    try {
      SaveProjectFile(project.get(), planted + QLatin1Char('/') + QLatin1String(name));
      ADD_FAILURE() << "saved through the planted folder link";
    } catch (const EProjectFileError& e) {
      // The message has to name the link among the folders, as that is what the user must look at,
      // not the file at the end of the path.
      EXPECT_TRUE(e.Message().contains(QStringLiteral("ссылка \"%1\"").arg(planted))) << e.what();
    }
    QFile f(privateFolder + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("{\"mine\": true}"));
  }
}

TEST(ProjectFile, RejectsBrokenFilesWithTheReason) {
  // The reason is a fragment the message must contain, such as the offending name, number or key.
  // The rows before the comment in the table hold wrong or missing values; those after it hold the
  // wrong JSON type for a key.
  struct Case {
    const char* json;
    const char* reason;
  } cases[] = {
      {"{", "JSON"},
      {R"({"format": "other", "version": 1})", "format"},
      {R"({"format": "TavexGIS project", "version": 2})", "версия"},
      {R"({"format": "TavexGIS project", "version": 1, "items": [{"type": "table"}]})", "table"},
      {R"({"format": "TavexGIS project", "version": 1, "items": [{"type": "map", "layers": [{"name": "L"}]}]})",
       "seqId"},
      {R"({"format": "TavexGIS project", "version": 1, "items": [{"type": "map", "layers": [
          {"name": "L", "seqId": 1}, {"name": "M", "seqId": 1}]}]})",
       "1"},
      {R"({"format": "TavexGIS project", "version": 1, "items": [{"type": "map", "layers": [
          {"name": "L", "seqId": 1, "features": [{"geometry": "polyline", "points": [[0, 0]]}]}]}]})",
       "точек"},
      {R"({"format": "TavexGIS project", "version": 1, "items": [{"type": "map", "layers": [
          {"name": "L", "seqId": 1, "features": [{"points": [[0, 0]], "values": {"_X": 1}}]}]}]})",
       "_X"},
      {R"({"format": "TavexGIS project", "version": 1, "items": [{"type": "map", "layers": [
          {"name": "L", "seqId": 1, "dbInterface": "none"}]}]})",
       "none"},
      {R"({"format": "TavexGIS project", "version": 1, "items": [{"type": "map", "layers": [
          {"name": "G", "seqId": 1, "group": true, "layers": [{"name": "A", "seqId": 2}]},
          {"name": "B", "seqId": 2}]}]})",
       "2"},
      {R"({"format": "TavexGIS project", "version": 1, "items": [{"type": "map", "layers": [
          {"name": "L", "seqId": 1, "shapeType": 7}]}]})",
       "7"},
      {R"({"format": "TavexGIS project", "version": 1, "dbInterfaces": [{"caption": "D",
          "structure": {"name": "S", "groups": [{"name": "G", "kinds": [{"name": "K"}]}]}}]})",
       "K"},
      // The shape of the document: lists must be arrays, their entries objects.
      {R"({"format": "TavexGIS project", "version": 1, "items": "x"})", "\"items\" должно быть массивом"},
      {R"({"format": "TavexGIS project", "version": 1, "items": [5]})", "\"items\" должен быть объектом"},
      {R"({"format": "TavexGIS project", "version": 1, "items": [{"type": "folder", "items": {}}]})",
       "\"items\" должно быть массивом"},
      {R"({"format": "TavexGIS project", "version": 1, "properties": ["p"]})", "\"properties\" должен быть объектом"},
      {R"({"format": "TavexGIS project", "version": 1, "dbInterfaces": {}})", "\"dbInterfaces\" должно быть массивом"},
      {R"({"format": "TavexGIS project", "version": 1, "dbInterfaces": [{"databases": [1]}]})",
       "\"databases\" должен быть объектом"},
      {R"({"format": "TavexGIS project", "version": 1, "items": [{"type": "map", "layers": "L"}]})",
       "\"layers\" должно быть массивом"},
      {R"({"format": "TavexGIS project", "version": 1, "items": [{"type": "map", "layers": [
          {"name": "L", "seqId": 1, "fields": [1]}]}]})",
       "\"fields\" должен быть объектом"},
      {R"({"format": "TavexGIS project", "version": 1, "items": [{"type": "map", "layers": [
          {"name": "L", "seqId": 1, "features": {"points": []}}]}]})",
       "\"features\" должно быть массивом"},
      {R"({"format": "TavexGIS project", "version": 1, "items": [{"type": "map", "layers": [
          {"name": "L", "seqId": 1, "features": [{"points": [[0, 0]], "values": [1]}]}]}]})",
       "\"values\" должно быть объектом"},
      {R"({"format": "TavexGIS project", "version": 1, "items": [{"type": "map", "toolbars": [
          {"caption": "T", "buttons": "b"}]}]})",
       "\"buttons\" должно быть массивом"},
  };
  // A row that is accepted is reported with its JSON text, and the loop goes on, so one run shows
  // all the rows that fail.
  for (const Case& c : cases) {
    try {
      ParseProject(c.json, "f.json");
      ADD_FAILURE() << c.json;
    } catch (const EProjectFileError& e) {
      // The source name passed in comes first, followed by a colon. The check needs no file on
      // disk, since the name serves only for the message.
      EXPECT_TRUE(e.Message().startsWith("f.json: ")) << e.what();
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.reason))) << e.what();
    }
  }
  // A file that cannot be opened raises the same type as a broken one, so callers need a single
  // catch.
  EXPECT_THROW(LoadProjectFile("/nonexistent/p.json"), EProjectFileError);
}

TEST(ProjectFile, MapItemsKeepTheirToolbarsWithButtonsPlacesAndVisibility) {
  // The first toolbar leaves out "visible", and its second button has only a kind, so defaults are
  // tested along with stored values.
  const char* text = R"({"format": "TavexGIS project", "version": 1, "caption": "P", "items": [
    {"type": "map", "caption": "M", "toolbars": [
      {"caption": "Orvista/Power", "x": 570, "y": 0, "buttons": [
        {"kind": 0, "name": "TavexSoft_OrvistaPower_Catalog", "caption": "Каталог сетей...", "hint": "h", "image": 111},
        {"kind": 4},
        {"kind": 0, "name": "TavexSoft_OrvistaPower_MapMode_User", "image": 557, "toggle": true, "grouped": true}]},
      {"caption": "OVPower_Grid", "x": 3, "y": 4, "visible": false, "buttons": [
        {"kind": 5, "name": "ContainerModeActiveX.OVPower_Data"}, {"kind": 1, "name": "FileProjectSave"}]}]}]})";
  auto project = ParseProject(text);
  auto map = project->MapItems().front();
  // This is a reference into the map item's list, so map has to stay alive while bars is used.
  const auto& bars = map->HostToolbars()->All();
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0]->Caption(), "Orvista/Power");
  EXPECT_EQ(bars[0]->Pos(), QPoint(570, 0));
  // The file says nothing about visibility here, so true is the default; only the second toolbar
  // states false.
  EXPECT_TRUE(bars[0]->Visible());
  // The separator is an entry like any other button and counts among the three.
  ASSERT_EQ(bars[0]->AllButtons().size(), 3u);
  const auto& catalog = bars[0]->AllButtons()[0];
  EXPECT_EQ(catalog->Name(), "TavexSoft_OrvistaPower_Catalog");
  EXPECT_EQ(catalog->Caption(), "Каталог сетей...");
  EXPECT_EQ(catalog->HintText(), "h");
  EXPECT_EQ(catalog->Image(), 111);
  // Kind 4 in the file is the separator; the numbers are stored as they stand, so the values of
  // the enumeration are part of the file format.
  EXPECT_EQ(bars[0]->AllButtons()[1]->Kind(), tbkSeparator);
  EXPECT_TRUE(bars[0]->AllButtons()[2]->Toggle() && bars[0]->AllButtons()[2]->Grouped());
  EXPECT_FALSE(bars[1]->Visible());
  EXPECT_EQ(bars[1]->AllButtons()[1]->Kind(), tbkAppCommand);

  // Written back and read again, the same toolbars.
  const QByteArray once = SerializeProject(project.get());
  EXPECT_EQ(SerializeProject(ParseProject(once).get()), once);

  // A button of a kind the host does not have is a broken file.
  QByteArray bad(text);
  // The text replaced occurs once, so only the separator of the first toolbar gets a kind that is
  // not known.
  bad.replace("{\"kind\": 4}", "{\"kind\": 9}");
  try {
    ParseProject(bad, "p.json");
    ADD_FAILURE() << "no error";
  } catch (const EProjectFileError& e) {
    // The whole message is compared: source, caption of the toolbar and the number, which together
    // lead to the one wrong entry.
    EXPECT_EQ(e.Message(), QString::fromUtf8("p.json: панель \"Orvista/Power\": неизвестный вид кнопки 9"));
  }
}

}  // namespace
}  // namespace tavex::host

namespace tavex::host {
namespace {

TEST(ProjectFile, OneLayerAndAMapsSettingsStandAloneAndComeBack) {
  auto project = ParseProject(kProject);
  // The front map is the one inside the folder, and its layer both carries the active mark and
  // names a database interface.
  auto map = project->MapItems().front();
  auto layer = map->HostMap()->AllLayers().front();
  // A layer naming a database interface finds it in the project it is read into.
  const QByteArray file = SerializeLayerFile(layer.get(), map->HostMap().get());
  ComPtr<THostLayer> active;
  auto again = ParseLayerFile(file, project.get(), QStringLiteral("l.tlayer"), &active);
  // The layer returned and the one reported as active are the same object, not two copies of it.
  EXPECT_EQ(active.get(), again.get());
  // Without a map no layer is marked active; all else is as it was.
  EXPECT_TRUE(file.contains("\"active\": true"));
  // The layer read back belongs to no map, so both sides are written without one. The active mark
  // is then absent from both texts and all the rest can be compared byte for byte.
  EXPECT_EQ(SerializeLayerFile(layer.get(), nullptr), SerializeLayerFile(again.get(), nullptr));
  // The pointers are equal: a layer that is read in links to the database object the project
  // already has and does not bring its own.
  EXPECT_EQ(layer->LinkedDatabase().get(), again->LinkedDatabase().get());
  EXPECT_EQ(2u, again->AllFeatures().size());
  // Without the project the interface is unknown, as in a project file.
  try {
    // Without a project there is nowhere to look up the interface the layer names. That is an
    // error, not a layer left unlinked.
    ParseLayerFile(file, nullptr, QStringLiteral("l.tlayer"));
    ADD_FAILURE();
  } catch (const EProjectFileError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Интерфейс БД"))) << e.Message().toStdString();
  }
  // A project file is no layer file.
  EXPECT_THROW(ParseLayerFile(SerializeProject(project.get()), project.get(), QString()), EProjectFileError);

  const QByteArray settings = SerializeMapSettings(map.get());
  // The new item starts with another caption, so the equal captions below can come only from the
  // settings that were read.
  auto other = MakeComObject<THostProjectMap>(project.get(), QStringLiteral("Другая"));
  ParseMapSettings(settings, other.get(), QStringLiteral("m.tmap"));
  EXPECT_EQ(map->Caption(), other->Caption());
  // Equal texts cover caption, properties and toolbars at once.
  EXPECT_EQ(settings, SerializeMapSettings(other.get()));
  // The bytes are a valid layer file. They are refused for their "format", so one kind of file
  // cannot be read as another.
  EXPECT_THROW(ParseMapSettings(file, other.get(), QString()), EProjectFileError);
}

}  // namespace
}  // namespace tavex::host
