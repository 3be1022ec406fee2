// The per-map settings against a stand-in host map: the property texts, the
// round trip through the map item and through layer setting files.
#include "plugin/core/map_settings.h"

#include <gtest/gtest.h>

#include <QFile>

#include "core/log/log.h"
#include "db/types/stored_kinds.h"
#include "host/model/features.h"
#include "host/model/map.h"
#include "host/model/project.h"
#include "objects/typelib/feature_setting_kinds.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/module_state.h"
#include "plugin/core/test_support.h"
#include "platform/ui/scripted_answers.h"
#include "platform/ui/dialogs.h"

namespace tavex {
namespace {

// Hands the map item over the way a script would, as an IDispatch value, which is what SetMap and
// the dispatch property "Map" take. The cast first settles on one interface, so the step to
// IUnknown has a single path.
TVariant MapItemVariant(host::THostProjectMap* item) {
  return TVariant(ComPtr<IUnknown>(static_cast<host::IProjectMap*>(item)).As<IDispatch>());
}

// Every test starts with one open host map of three layers and a settings object attached to it.
// Attaching reads nothing: the settings stay empty until a test fills them or calls
// ReadSettingsFromMap.
class MapSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log goes to a private file because some tests read it back to check the messages.
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    SetLogPrecision(lpMain);
    FProject = MakeComObject<host::THostProject>(QStringLiteral("Проект"));
    FItem = FProject->NewMap(QStringLiteral("Карта"));
    // The numbers are the SeqIDs that FillThreeLayers uses. They have to exist on the host map,
    // since reading drops a layer property whose layer is not there.
    for (int32_t seq : {3, 12, 20}) FItem->HostMap()->AddLayer(MakeComObject<host::THostLayer>(QStringLiteral("L"), 5, seq));
    // Reading needs the map document, which is there only while the window is open; with it closed
    // ReadSettingsFromMap changes nothing.
    FItem->OpenWindow();
    FInfo = MakeComObject<TPowerInfoSystem>();
    FSettingsObj = MakeComObject<TMapSettings>();
    FSettingsObj->SetInfoSystem(FInfo.get());
    FSettingsObj->SetMap(MapItemVariant(FItem.get()));
  }
  void TearDown() override {
    // The settings hold only a plain pointer to the information system, so they are released
    // first.
    FSettingsObj.reset();
    FInfo.reset();
  }
  host::THostProperties& Props() { return *FItem->HostProperties(); }
  // Property names in the order the map item stores them; the tests rely on that order as well as
  // on the names.
  QStringList Names() {
    QStringList names;
    for (const auto& item : Props().Items()) names << item.first;
    return names;
  }
  // Three layers: 3 (figure type 5 for 10 kV and 0.4 kV lines, type 7 for
  // supports), 12 (designed, points for a transformer point), 20 (designed).
  void FillThreeLayers(TMapSettings& s) {
    ComPtr<ILayerSetting> a = s.AddLayerSetting(3);
    ComPtr<IFeatureSetting> f = a->AddFeatureSetting(5);
    f->AddObjectType(8);
    f->AddObjectType(10);
    a->AddFeatureSetting(7)->AddObjectType(31);
    ComPtr<ILayerSetting> b = s.AddLayerSetting(12);
    b->AddFeatureSetting(1)->AddObjectType(40);
    b->SetIsDesignedLayer(true);
    ComPtr<ILayerSetting> c = s.AddLayerSetting(20);
    c->AddFeatureSetting(2)->AddObjectType(50);
    c->SetIsDesignedLayer(true);
  }
  // The state of one layer setting as plain values, so that two separate settings objects can be
  // compared by content and not by pointer.
  struct LayerDump {
    int32_t SeqID;
    bool Designed;
    QString Text;
    bool operator==(const LayerDump&) const = default;
  };
  std::vector<LayerDump> Dump(TMapSettings& s) {
    std::vector<LayerDump> out;
    for (int32_t i = 0; i < s.LayerCount(); ++i) {
      // LayerText belongs to the class and not to the interface, hence the cast. The raw pointer
      // outlives the temporary reference because the settings' own list still holds the layer.
      auto* layer = dynamic_cast<TLayerSetting*>(s.LayerSettings(i).get());
      out.push_back({layer->SeqID(), layer->IsDesignedLayer(), layer->LayerText()});
    }
    // Sorting makes the comparison independent of the order in which the layers were added or
    // read.
    std::sort(out.begin(), out.end(), [](const LayerDump& x, const LayerDump& y) { return x.SeqID < y.SeqID; });
    return out;
  }

  testing::TPrivateSettings FSettings;
  ComPtr<host::THostProject> FProject;
  ComPtr<host::THostProjectMap> FItem;
  ComPtr<TPowerInfoSystem> FInfo;
  ComPtr<TMapSettings> FSettingsObj;
};

TEST_F(MapSettingsTest, TextsComeOutExactly) {
  FillThreeLayers(*FSettingsObj);
  auto* first = dynamic_cast<TLayerSetting*>(FSettingsObj->LayerSettings(0).get());
  // A comma follows every code, the last one included, and a semicolon closes every entry: figure
  // type 5 with codes 8 and 10 gives "5[8,10,];".
  EXPECT_EQ(first->LayerText(), QStringLiteral("5[8,10,];7[31,];"));
  FSettingsObj->SettingBySeqID(20)->SetIsDesignedLayer(false);
  // One place per layer setting in list order: layer 3 was never designed and gives 0, layer 12
  // gives its SeqID, layer 20 was just switched off and gives 0. Unlike the code lists, this text
  // has no trailing comma.
  EXPECT_EQ(FSettingsObj->DesignedLayersText(), QStringLiteral("0,12,0"));

  const QString path = FSettings.Path(QStringLiteral("layer.cfg"));
  first->SaveToFile(path);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The saved line is the SeqID, a colon, the layer text in parentheses and a line feed.
  EXPECT_EQ(file.readAll(), QByteArray("3:(5[8,10,];7[31,];)\n"));

  FSettingsObj->ClearLayerSettings();
  EXPECT_EQ(FSettingsObj->DesignedLayersText(), QString());
}

TEST_F(MapSettingsTest, WriteThenReadGivesBackEverySettingInEitherPropertyOrder) {
  FillThreeLayers(*FSettingsObj);
  FSettingsObj->SetUseMap(true);
  FSettingsObj->SetMapModes(QStringLiteral("Коммутация;Связывание;"));
  FSettingsObj->SetMapViewMode(mmOperative);
  FSettingsObj->SetFlashTeleobjectOnMap(true);
  FSettingsObj->SetAutoResanTelemetryFeatures(true);
  FSettingsObj->SetAutoResanPeriod(17);
  // These three switches belong to the information system, and the panel position below to two
  // globals, yet all of them travel in the same map properties.
  FInfo->SetAutoRefreshCommutators(true);
  FInfo->SetAutoRefreshMeasurers(true);
  FInfo->SetUpdateFeedersAfterCommutation(false);
  WorkModesPanelPosX = 40;
  WorkModesPanelPosY = 50;
  FSettingsObj->WriteSettingsToMap();
  // The order is checked too: the designed-layers text comes after the layer properties, so a
  // reader going through them in this order already knows the layers when it meets the flags.
  EXPECT_EQ(Names(), (QStringList{"UseOrvistaPower", "WorkModesPanelPosX", "WorkModesPanelPosY",
                                  "OVPower_MapOperativeMode", "OVPower_MapModes", "OVPower_AutoUpdateCommutators",
                                  "OVPower_UpdateFeeders", "OVPower_AutoUpdateFeeders",
                                  "OVPower_AutoUpdateMeasurers", "OVPower_FlashTeleObject",
                                  "OVPower_AutoUpdateFeatures", "OVPower_AuroRescanPeriod", "OVPower_Layers_3",
                                  "OVPower_Layers_12", "OVPower_Layers_20", "OVPower_DesignedLayers"}));
  EXPECT_EQ(Props().Value(QStringLiteral("OVPower_DesignedLayers")).ToString(), QStringLiteral("0,12,20"));
  const auto expected = Dump(*FSettingsObj);

  // The first pass reads the properties as written, the second with the layer properties moved
  // behind the designed-layers text. The designed flags must reach layers 12 and 20 both ways.
  for (bool designedFirst : {false, true}) {
    SCOPED_TRACE(designedFirst);
    if (designedFirst) {
      // Layer properties after the designed-layers text: read first now.
      for (int32_t seq : {3, 12, 20}) {
        const QString name = QStringLiteral("OVPower_Layers_%1").arg(seq);
        const TVariant value = Props().Value(name);
        // Deleting and setting again moves the property to the end of the list.
        Props().Delete(name);
        Props().SetValue(name, value);
      }
      // Confirms the move; without it the second pass would only repeat the first.
      ASSERT_EQ(Names().last(), QStringLiteral("OVPower_Layers_20"));
    }
    // A fresh object, so whatever it holds after the read came from the map properties.
    auto other = MakeComObject<TMapSettings>();
    other->SetInfoSystem(FInfo.get());
    other->SetMap(MapItemVariant(FItem.get()));
    // The shared values are set to the opposite of what was written, or to 0, so that a read which
    // skipped one of them would show.
    FInfo->SetAutoRefreshCommutators(false);
    FInfo->SetAutoRefreshMeasurers(false);
    FInfo->SetUpdateFeedersAfterCommutation(true);
    WorkModesPanelPosX = WorkModesPanelPosY = 0;
    other->ReadSettingsFromMap();
    EXPECT_EQ(Dump(*other), expected);
    EXPECT_TRUE(other->UseMap());
    EXPECT_EQ(other->MapModes(), QStringLiteral("Коммутация;Связывание;"));
    EXPECT_EQ(other->MapViewMode(), mmOperative);
    EXPECT_TRUE(other->FlashTeleobjectOnMap());
    EXPECT_TRUE(other->AutoResanTelemetryFeatures());
    EXPECT_EQ(other->AutoResanPeriod(), 17);
    EXPECT_TRUE(FInfo->AutoRefreshCommutators());
    EXPECT_TRUE(FInfo->AutoRefreshMeasurers());
    EXPECT_FALSE(FInfo->UpdateFeedersAfterCommutation());
    EXPECT_EQ(WorkModesPanelPosX, 40);
    EXPECT_EQ(WorkModesPanelPosY, 50);
  }
}

TEST_F(MapSettingsTest, ReadingDropsLayersThatAreGoneAndLayersWithoutTypes) {
  Props().SetValue(QStringLiteral("UseOrvistaPower"), TVariant(true));
  // The host map has no layer 99, so the read also deletes this property from the map item.
  Props().SetValue(QStringLiteral("OVPower_Layers_99"), TVariant(QStringLiteral("5[8,];")));
  // Layer 3 exists, but both entries have empty lists: it gets no layer setting, while its
  // property stays on the map.
  Props().SetValue(QStringLiteral("OVPower_Layers_3"), TVariant(QStringLiteral("5[];7[];")));
  // Entry 5 falls away for want of codes and the repeated 31 is held once, which leaves "7[31,];".
  Props().SetValue(QStringLiteral("OVPower_Layers_12"), TVariant(QStringLiteral("5[];7[31,31,];")));
  // A value unlike the default: the map has no period property, so the read must put 5 here and
  // not keep the 60.
  FSettingsObj->SetAutoResanPeriod(60);
  FSettingsObj->ReadSettingsFromMap();
  EXPECT_FALSE(Props().Exists(QStringLiteral("OVPower_Layers_99")));
  EXPECT_TRUE(Props().Exists(QStringLiteral("OVPower_Layers_3")));
  EXPECT_FALSE(FSettingsObj->SupportsSeqID(3));
  ASSERT_EQ(FSettingsObj->LayerCount(), 1);
  auto* layer = dynamic_cast<TLayerSetting*>(FSettingsObj->LayerSettings(0).get());
  EXPECT_EQ(layer->LayerText(), QStringLiteral("7[31,];"));
  EXPECT_EQ(FSettingsObj->AutoResanPeriod(), 5);
  EXPECT_EQ(FSettingsObj->MapViewMode(), mmUser);
  EXPECT_EQ(WorkModesPanelPosX, -1);

  // Writing after the layer left the settings leaves no property for it.
  FSettingsObj->DeleteLayerSetting(12);
  FSettingsObj->WriteSettingsToMap();
  // The write also clears the property of layer 3, which the read had left in place without a
  // setting.
  EXPECT_FALSE(Names().filter(QStringLiteral("OVPower_Layers_")).size());
  EXPECT_EQ(Props().Value(QStringLiteral("OVPower_DesignedLayers")).ToString(), QString());
}

// A map's stored 2000 is any line: read and written back as it stands, held
// as that code and no kind; asked for, it answers by the line kinds held.
TEST_F(MapSettingsTest, TheAnyLineCodeIsKeptAsStoredAndIsNoKind) {
  Props().SetValue(QStringLiteral("UseOrvistaPower"), TVariant(true));
  Props().SetValue(QStringLiteral("OVPower_Layers_3"), TVariant(QStringLiteral("5[2000,8,];7[2000,];")));
  FSettingsObj->ReadSettingsFromMap();
  ASSERT_EQ(FSettingsObj->LayerCount(), 1);
  auto* layer = dynamic_cast<TLayerSetting*>(FSettingsObj->LayerSettings(0).get());
  EXPECT_EQ(layer->LayerText(), QStringLiteral("5[2000,8,];7[2000,];"));
  ComPtr<IFeatureSetting> lines = layer->SettingByDefID(5), any = layer->SettingByDefID(7);
  // Index 0 of figure type 7 is the stored 2000 itself, while index 1 of figure type 5 is 8, an
  // ordinary kind.
  EXPECT_TRUE(FeatureSettingHolds(*any, 0, kAnyLineObjectType));
  EXPECT_FALSE(FeatureSettingHolds(*lines, 1, kAnyLineObjectType));
  EXPECT_EQ(StoredObjectKind(any->ObjectTypeIDs(0)), std::nullopt);
  // True because of the 8 held beside the 2000. Figure type 7 holds the 2000 alone, and that does
  // not answer for itself.
  EXPECT_TRUE(lines->SupportsObjectType(2000));
  EXPECT_FALSE(any->SupportsObjectType(2000)) << "only a line kind or segment held answers for any line";
  FSettingsObj->WriteSettingsToMap();
  EXPECT_EQ(Props().Value(QStringLiteral("OVPower_Layers_3")).ToString(), QStringLiteral("5[2000,8,];7[2000,];"));
}

TEST_F(MapSettingsTest, MalformedLayerTextsKeepWhatWasReadBeforeTheFault) {
  // A bad figure type costs only its own entry, but a bad code ends the reading: in the second
  // case 31 is kept, while 32 and the whole entry 9 are lost. An entry lacking its closing ";" is
  // dropped with its codes, whereas one lacking only "]" keeps them.
  struct Case {
    const char* Text;
    const char* Expected;
  } cases[] = {
      {"x[8,];5[8,10,];", "5[8,10,];"},          // bad figure type: the entry is skipped
      {"5[8,10,];7[31,q,32,];9[1,];", "5[8,10,];7[31,];"},  // bad code: reading ends
      {"5[8,];7[31,]", "5[8,];"},                 // last entry without ";"
      {"5[8,];7[31,;9[1,];", "5[8,];7[31,];"},    // list without "]"
      {"5[8,];7;", "5[8,];"},                     // entry without "["
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    // UseOrvistaPower is not set here, and the layer texts are read all the same. Each read
    // replaces the layers of the case before, so the count stays 1.
    Props().SetValue(QStringLiteral("OVPower_Layers_3"), TVariant(QString::fromUtf8(c.Text)));
    FSettingsObj->ReadSettingsFromMap();
    ASSERT_EQ(FSettingsObj->LayerCount(), 1);
    EXPECT_EQ(dynamic_cast<TLayerSetting*>(FSettingsObj->LayerSettings(0).get())->LayerText(),
              QString::fromUtf8(c.Expected));
  }
  // Looked at after the loop, so the log holds the messages of all the cases; the messages name
  // the figure type as it stood in the text, "x" or 7.
  const QStringList log = testing::LogLines(FSettings.Path(QStringLiteral("test.log")));
  EXPECT_TRUE(log.contains(QStringLiteral("MapSettings: ошибка добавления FeatureSetting с кодом x")));
  EXPECT_TRUE(log.contains(QStringLiteral("MapSettings: чтения объектов для FeatureSetting с кодом 7")));
}

// A value that cannot be read keeps its default; the others are read, the
// map keeps its tools, and the user is told once which properties were bad.
TEST_F(MapSettingsTest, UnreadableValuesGetTheirDefaultsAndAreNamedToTheUser) {
  FillThreeLayers(*FSettingsObj);
  FSettingsObj->SetUseMap(true);
  FSettingsObj->SetMapModes(QStringLiteral("Коммутация;"));
  // Writes a complete, readable set first, so that the three values spoiled next are the only bad
  // ones.
  FSettingsObj->WriteSettingsToMap();
  Props().SetValue(QStringLiteral("OVPower_MapOperativeMode"), TVariant(QStringLiteral("abc")));
  Props().SetValue(QStringLiteral("OVPower_AuroRescanPeriod"), TVariant(QStringLiteral("x")));
  Props().SetValue(QStringLiteral("OVPower_DesignedLayers"), TVariant(QStringLiteral("0,z,20")));
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  // As the host starts the plug-in: warnings are shown.
  ShowWarnMessages = true;
  FSettingsObj->ReadSettingsFromMap();
  EXPECT_TRUE(FSettingsObj->UseMap());
  EXPECT_EQ(FSettingsObj->MapViewMode(), mmUser);
  EXPECT_EQ(FSettingsObj->AutoResanPeriod(), 5);
  EXPECT_EQ(FSettingsObj->MapModes(), QStringLiteral("Коммутация;"));
  EXPECT_EQ(FSettingsObj->LayerCount(), 3);
  // "z" is left out; the numbers around it are applied.
  EXPECT_TRUE(FSettingsObj->SettingBySeqID(20)->IsDesignedLayer());
  // Layer 12 was designed when written; its place in the list now holds "z", so after the read it
  // is not.
  EXPECT_FALSE(FSettingsObj->SettingBySeqID(12)->IsDesignedLayer());
  ASSERT_EQ(answers.Questions().size(), 1);
  const QString text = answers.Questions()[0].Text;
  for (const char* name : {"OVPower_MapOperativeMode", "OVPower_AuroRescanPeriod", "OVPower_DesignedLayers", "Карта"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << text.toStdString();
  EXPECT_EQ(answers.Questions()[0].Type, ui::mtWarning);
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
  // Read again (each map activation reads), the user is not asked again.
  FSettingsObj->ReadSettingsFromMap();
  // The bad values are unchanged since the first read, and the settings object remembers what it
  // has warned about.
  EXPECT_EQ(answers.Questions().size(), 1);
  // An operative mode out of range is as bad as one that is no number.
  Props().SetValue(QStringLiteral("OVPower_MapOperativeMode"), TVariant(7));
  // The period and the designed layers are readable again, so the next warning must leave them
  // out. The mode went from "abc" to 7, and a new bad value is reported even though that property
  // was named before.
  Props().SetValue(QStringLiteral("OVPower_AuroRescanPeriod"), TVariant(9));
  Props().SetValue(QStringLiteral("OVPower_DesignedLayers"), TVariant(QStringLiteral("0,12,20")));
  answers.Answer(ui::mrOk);
  FSettingsObj->ReadSettingsFromMap();
  EXPECT_EQ(FSettingsObj->MapViewMode(), mmUser);
  EXPECT_EQ(FSettingsObj->AutoResanPeriod(), 9);
  ASSERT_EQ(answers.Questions().size(), 2);
  // The full stop directly after the name shows that no other property is listed.
  EXPECT_TRUE(answers.Questions()[1].Text.contains(QStringLiteral("свойств OVPower_MapOperativeMode.")))
      << answers.Questions()[1].Text.toStdString();
  const QString log = testing::LogLines(FSettings.Path(QStringLiteral("test.log"))).join(u'\n');
  EXPECT_TRUE(log.contains(QStringLiteral("MapSettings: неверное значение свойства карты OVPower_MapOperativeMode")))
      << log.toStdString();
  // Without warnings shown (a script, a test) it is only logged.
  ShowWarnMessages = false;
  Props().SetValue(QStringLiteral("OVPower_AuroRescanPeriod"), TVariant(QStringLiteral("y")));
  // The "y" is a new bad value that would bring a warning, so only the switched-off flag keeps the
  // count at 2.
  FSettingsObj->ReadSettingsFromMap();
  EXPECT_EQ(answers.Questions().size(), 2);
}

TEST_F(MapSettingsTest, UnusedMapWritesOnlyItsFlagAndNoMapReadsNothing) {
  FillThreeLayers(*FSettingsObj);
  FSettingsObj->SetUseMap(true);
  // The map has no properties yet, and the read still counts: it turns UseMap off and discards the
  // three layers held in memory.
  FSettingsObj->ReadSettingsFromMap();
  EXPECT_FALSE(FSettingsObj->UseMap());
  EXPECT_EQ(FSettingsObj->LayerCount(), 0);
  FSettingsObj->WriteSettingsToMap();
  EXPECT_EQ(Names(), QStringList{QStringLiteral("UseOrvistaPower")});
  EXPECT_FALSE(Props().Value(QStringLiteral("UseOrvistaPower")).ToBoolean());
  // With UseMap off this writes nothing, so the flag remains the only property. Once UseMap is on,
  // the same call stores the mode.
  FSettingsObj->WriteMapViewModeToMap();
  EXPECT_EQ(Names().size(), 1);
  FSettingsObj->SetUseMap(true);
  FSettingsObj->WriteMapViewModeToMap();
  EXPECT_EQ(Props().Value(QStringLiteral("OVPower_MapOperativeMode")).ToInteger(), mmUser);

  // A closed map window: no map document, reading changes nothing.
  FillThreeLayers(*FSettingsObj);
  FItem->CloseWindow();
  // The read stops before it clears anything, unlike the read of an open map without properties,
  // which emptied the list.
  FSettingsObj->ReadSettingsFromMap();
  EXPECT_EQ(FSettingsObj->LayerCount(), 3);
  EXPECT_EQ(FSettingsObj->MapDelta(), 0);
  FItem->OpenWindow();
  EXPECT_GT(FSettingsObj->MapDelta(), 0);
}

TEST_F(MapSettingsTest, SavedFileLoadsIntoAnotherLayerAndBadFilesLeaveTheSetting) {
  FillThreeLayers(*FSettingsObj);
  auto* source = dynamic_cast<TLayerSetting*>(FSettingsObj->SettingBySeqID(3).get());
  const QString path = FSettings.Path(QStringLiteral("layer.cfg"));
  source->SaveToFile(path);
  auto* target = dynamic_cast<TLayerSetting*>(FSettingsObj->SettingBySeqID(12).get());
  target->LoadFromFile(path);
  EXPECT_EQ(target->LayerText(), source->LayerText());
  // The file was saved from layer 3, but its number is not taken over; the layer keeps its own
  // SeqID, so one file can serve several layers.
  EXPECT_EQ(target->SeqID(), 12);

  auto writeFile = [&](const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  };
  // In turn: no entry at all, a figure type that is no number, no layer text, and an entry with an
  // empty code list. None yields a valid entry, so each raises the error.
  for (const char* bad : {"12:()\n", "12:(x[1,];)\n", "no setting here\n", "12:(5[];)\n"}) {
    SCOPED_TRACE(bad);
    writeFile(bad);
    EXPECT_THROW(target->LoadFromFile(path), ELayerSettingFileError);
    // The text from the good load is still there, so the feature settings may be replaced only
    // after the file has given a valid entry.
    EXPECT_EQ(target->LayerText(), QStringLiteral("5[8,10,];7[31,];"));
  }
  EXPECT_THROW(target->LoadFromFile(FSettings.Path(QStringLiteral("missing.cfg"))), ELayerSettingFileError);
  EXPECT_EQ(target->LayerText(), QStringLiteral("5[8,10,];7[31,];"));

  // A file cut short keeps its complete entries; the broken one is dropped.
  writeFile("4:(2[9,];3[7,");
  target->LoadFromFile(path);
  // Entry 2 is complete and is enough for the load to succeed, even without the closing
  // parenthesis; entry 3 breaks off inside its list.
  EXPECT_EQ(target->LayerText(), QStringLiteral("2[9,];"));
}

TEST_F(MapSettingsTest, ListsFollowTheirRules) {
  // This reference keeps the layer setting alive after it is deleted from the map settings below,
  // and the feature checks go on using it.
  ComPtr<ILayerSetting> layer = FSettingsObj->AddLayerSetting(3);
  FSettingsObj->AddLayerSetting(4);
  FSettingsObj->AddLayerSetting(3);
  FSettingsObj->DeleteLayerSetting(3);
  ASSERT_EQ(FSettingsObj->LayerCount(), 1);
  // Layer 3 was added twice, yet one delete leaves nothing of it. Layer 4 moves up to index 0 and
  // index 1 is out of range.
  EXPECT_EQ(FSettingsObj->LayerSettings(0)->SeqID(), 4);
  EXPECT_THROW(FSettingsObj->LayerSettings(1), EObjectListIndexError);

  ComPtr<IFeatureSetting> feature = layer->AddFeatureSetting(5);
  // A second setting for the same figure type is refused with a null pointer, so callers must
  // check the result. The first one stays in the list.
  EXPECT_FALSE(layer->AddFeatureSetting(5));
  feature->AddObjectType(30);
  feature->AddObjectType(30);
  EXPECT_EQ(feature->ObjectTypeCount(), 1);
  EXPECT_THROW(feature->ObjectTypeIDs(1), EObjectListIndexError);
  // Any line, asked by its stored code 2000: a line segment counts, a
  // non-line code does not.
  EXPECT_EQ(PseudoTypeNumber(kAnyLineObjectType), 2000);
  EXPECT_TRUE(feature->SupportsObjectType(2000));
  EXPECT_TRUE(dynamic_cast<TFeatureSetting*>(feature.get())->SupportsAnyLine());
  EXPECT_TRUE(layer->SupportsObjectType(2000));
  // Replaces the code in place: 30, the segment that answered for any line, becomes 11, which does
  // not.
  feature->SetObjectTypeIDs(0, 11);
  EXPECT_FALSE(feature->SupportsObjectType(2000));
  EXPECT_FALSE(dynamic_cast<TFeatureSetting*>(feature.get())->SupportsAnyLine());
  EXPECT_TRUE(layer->SupportsObjectType(11));
  // The connecting line's code is kept as it is and answers for itself only.
  feature->AddObjectType(PseudoTypeNumber(kConnectingLineObjectType));
  EXPECT_EQ(feature->ObjectTypeIDs(1), 10001);
  EXPECT_TRUE(layer->SupportsObjectType(10001));
  EXPECT_FALSE(feature->SupportsObjectType(2000));
  feature->DeleteObjectType(10001);
  EXPECT_FALSE(layer->SupportsObjectType(10001));
  // The lookup returns the very object that was added, not a copy.
  EXPECT_EQ(layer->SettingByDefID(5).get(), feature.get());
  layer->DeleteFeatureSetting(5);
  EXPECT_FALSE(layer->SupportsDefID(5));
}

TEST_F(MapSettingsTest, MembersCrossTheDispatchInterface) {
  // From here on the members are called by name, as a script does, which also exercises the
  // dispatch tables.
  ComPtr<IDispatch> disp = ComPtr<IUnknown>(static_cast<IMapSettings*>(FSettingsObj.get())).As<IDispatch>();
  ASSERT_TRUE(disp);
  const TVariant layerVar = OleCallMethod(disp.get(), QStringLiteral("AddLayerSetting"), {TVariant(int32_t(12))});
  ComPtr<IDispatch> layer = layerVar.ToDispatch();
  ASSERT_TRUE(layer);
  EXPECT_EQ(OleGetProperty(layer.get(), QStringLiteral("SeqID")).ToInteger(), 12);
  OleSetProperty(layer.get(), QStringLiteral("IsDesignedLayer"), TVariant(true));
  // True crosses the interface as an OLE boolean, whose value is -1 and not 1.
  EXPECT_EQ(OleGetProperty(layer.get(), QStringLiteral("IsDesignedLayer")).ToWordBool(), -1);
  EXPECT_EQ(OleGetProperty(disp.get(), QStringLiteral("LayerCount")).ToInteger(), 1);
  // Only one layer is held, so index 5 is out of range, and the error must reach the caller
  // through the dispatch call as an exception.
  EXPECT_THROW(OleGetProperty(disp.get(), QStringLiteral("LayerSettings"), {TVariant(int32_t(5))}), Exception);

  // The map item round-trips; an empty value changes nothing; another
  // object fails.
  EXPECT_EQ(OleGetProperty(disp.get(), QStringLiteral("Map")).ToUnknown().As<host::IProjectMap>().get(),
            static_cast<host::IProjectMap*>(FItem.get()));
  OleSetProperty(disp.get(), QStringLiteral("Map"), TVariant());
  EXPECT_TRUE(FSettingsObj->ProjectMap());
  // A layer setting is a dispatch object but no map item. The assignment fails before the old map
  // is let go, as the next check shows.
  EXPECT_THROW(OleSetProperty(disp.get(), QStringLiteral("Map"), TVariant(layer)), Exception);
  EXPECT_EQ(FSettingsObj->ProjectMap().get(), static_cast<host::IProjectMap*>(FItem.get()));
}

}  // namespace
}  // namespace tavex
