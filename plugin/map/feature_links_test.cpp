// Links between figures of a stand-in host map and network objects.
#include "plugin/map/feature_links.h"

#include <gtest/gtest.h>

#include "db/types/voltage_classes.h"
#include "host/model/application.h"
#include "host/model/features.h"
#include "host/model/map.h"
#include "host/model/project.h"
#include "objects/model/power_object.h"
#include "platform/automation/guid.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/module_state.h"
#include "objects/typelib/lines_interfaces.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_object_factory.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"
#include "testing/plugin_fixture.h"

namespace tavex {
namespace {

const QString kGuid = QStringLiteral("{0A1B2C3D-0000-1111-2222-333344445555}");

// A map window with a layer of designed objects (seq 1) and one of existing
// objects (seq 2), each with a "_Link" field, and one layer without it (3).
class FeatureLinksTest : public testing::TPluginTest {
 protected:
  // No database of the schema: the tests need none, or make their own.
  static void SetUpTestSuite() {}
  void SetUp() override {
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    OpenInfoSystem();
    FProject = MakeComObject<host::THostProject>(QStringLiteral("Проект"));
    FMap = FProject->NewMap(QStringLiteral("Карта"));
    for (int seq : {1, 2, 3}) {
      auto layer = MakeComObject<host::THostLayer>(QStringLiteral("Слой %1").arg(seq), 5, seq);
      if (seq != 3) layer->AddFieldDef({QStringLiteral("_Link"), 2, 38, 0});
      FMap->HostMap()->AddLayer(layer);
      FLayers.push_back(layer);
    }
    FApp->AddProject(FProject, false);
    FApp->OpenMap(FMap);
    // The settings are those of the open map.
    for (int seq : {1, 2, 3}) {
      ComPtr<ILayerSetting> setting = FInfo->ActiveMapSettings()->AddLayerSetting(seq);
      setting->SetIsDesignedLayer(seq == 1);
      setting->AddFeatureSetting(1)->AddObjectType(31);
      setting->AddFeatureSetting(2)->AddObjectType(seq == 2 ? 71 : 51);
    }
    CurrentMapEditor = FMap->Editor();
    FObject = FInfo->AddObject(ObjectKindNumber(potSupport));
    dynamic_cast<TPowerObject*>(FObject.get())->SetObjectGUID(StringToGUID(kGuid));
  }
  void TearDown() override {
    CurrentMapEditor.reset();
    TPluginTest::TearDown();
  }
  ComPtr<host::THostFeature> Figure(int layer, int defID = 1) {
    return FLayers[size_t(layer - 1)]->AddFeature(defID, host::TGeometryType::Point, {QPointF(1, 2)});
  }
  static QString LinkOf(const ComPtr<host::THostFeature>& f) {
    const TVariant v = f->ValueOf(QStringLiteral("_Link"));
    return v.IsEmpty() ? QString() : v.ToString();
  }

  ComPtr<host::THostProject> FProject;
  ComPtr<host::THostProjectMap> FMap;
  std::vector<ComPtr<host::THostLayer>> FLayers;
  ComPtr<IPowerObject> FObject;
};

TEST_F(FeatureLinksTest, AFigureWithoutLinkFieldHasNoLinkNoObjectAndIsNotWritten) {
  auto figure = Figure(3);
  EXPECT_EQ(GetFeatureLink(figure.get()), QString());
  ComPtr<IPowerObject> object = FObject;
  GetFeatureObject(FInfo.get(), figure.get(), object);
  EXPECT_EQ(object.get(), FObject.get());  // left as it was
  ui::ScriptedAnswers answers;
  SetFeatureObject(FInfo.get(), figure.get(), FObject.get());
  EXPECT_TRUE(answers.Questions().isEmpty());
  // The figure's own link object wins over the field.
  figure->SetLinkObject(true, QStringLiteral("ссылка"));
  EXPECT_EQ(GetFeatureLink(figure.get()), QStringLiteral("ссылка"));
}

TEST_F(FeatureLinksTest, LinkingTwiceWritesOnceAndAsksNothing) {
  auto figure = Figure(2);
  ui::ScriptedAnswers answers;
  SetFeatureObject(FInfo.get(), figure.get(), FObject.get());
  EXPECT_EQ(LinkOf(figure), kGuid);
  EXPECT_EQ(GetFeatureLink(figure.get()), kGuid);
  figure->SetValueOf(QStringLiteral("_Link"), TVariant(kGuid));
  SetFeatureObject(FInfo.get(), figure.get(), FObject.get());
  EXPECT_TRUE(answers.Questions().isEmpty());
}

TEST_F(FeatureLinksTest, DesignedAndExistingLayersAsk) {
  ui::ScriptedAnswers answers;
  // Existing-only mode: a designed layer refuses, whatever the status.
  FInfo->SetUseExistingObjectsOnly(true);
  auto designed = Figure(1);
  answers.Answer(ui::mrOk);
  SetFeatureObject(FInfo.get(), designed.get(), FObject.get());
  EXPECT_TRUE(answers.LastText().startsWith(QStringLiteral("Невозможно связать объект")));
  EXPECT_EQ(LinkOf(designed), QString());
  FInfo->SetUseExistingObjectsOnly(false);

  // No: linked, the status stays; Cancel: nothing; Yes: the object becomes designed.
  answers.Answer(ui::mrNo);
  SetFeatureObject(FInfo.get(), designed.get(), FObject.get());
  EXPECT_EQ(LinkOf(designed), kGuid);
  EXPECT_FALSE(FObject->IsDesigned());
  auto second = Figure(1);
  answers.Answer(ui::mrCancel);
  SetFeatureObject(FInfo.get(), second.get(), FObject.get());
  EXPECT_EQ(LinkOf(second), QString());
  answers.Answer(ui::mrYes);
  SetFeatureObject(FInfo.get(), second.get(), FObject.get());
  EXPECT_TRUE(FObject->IsDesigned());
  EXPECT_EQ(LinkOf(second), kGuid);

  // A designed object on a layer of existing objects: Yes makes it existing.
  auto existing = Figure(2);
  answers.Answer(ui::mrYes);
  SetFeatureObject(FInfo.get(), existing.get(), FObject.get());
  EXPECT_FALSE(FObject->IsDesigned());
  EXPECT_TRUE(answers.LastText().startsWith(QStringLiteral("Фигура из слоя существующих объектов")));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

TEST_F(FeatureLinksTest, FindsTheFigureOfAnObjectByGuidOrOldId) {
  ComPtr<host::IFeature> found;
  GetObjectFeature(FInfo.get(), FObject.get(), found);
  EXPECT_FALSE(found);
  Figure(1);
  auto byId = Figure(1);
  byId->SetValueOf(QStringLiteral("_Link"), TVariant(QStringLiteral("0")));  // an unstored object's id
  GetObjectFeature(FInfo.get(), FObject.get(), found);
  EXPECT_EQ(found.get(), static_cast<host::IFeature*>(byId.get()));
  // The first layer with a find ends the walk; without it the next layer's GUID link is found.
  auto byGuid = Figure(2);
  byGuid->SetValueOf(QStringLiteral("_Link"), TVariant(kGuid));
  GetObjectFeature(FInfo.get(), FObject.get(), found);
  EXPECT_EQ(found.get(), static_cast<host::IFeature*>(byId.get()));
  byId->SetValueOf(QStringLiteral("_Link"), TVariant(QString()));
  GetObjectFeature(FInfo.get(), FObject.get(), found);
  EXPECT_EQ(found.get(), static_cast<host::IFeature*>(byGuid.get()));
  CurrentMapEditor.reset();
  GetObjectFeature(FInfo.get(), FObject.get(), found);
  EXPECT_FALSE(found);
}

TEST_F(FeatureLinksTest, EditProbesAndCounts) {
  host::THostLayer& layer = *FLayers[0];
  EXPECT_FALSE(IsLayerEditLocked(&layer));
  EXPECT_FALSE(layer.Editing());
  layer.SetEditing(true);
  EXPECT_FALSE(IsLayerEditLocked(&layer));
  EXPECT_TRUE(layer.Editing());
  layer.SetEditing(false);
  layer.SetLocked(true);
  EXPECT_TRUE(IsLayerEditLocked(&layer));
  EXPECT_FALSE(StartLayerEditing(&layer));
  layer.SetLocked(false);
  EXPECT_TRUE(StartLayerEditing(&layer));
  EXPECT_TRUE(layer.Editing());

  Figure(1, 1);
  Figure(1, 2);
  Figure(2, 2);
  Figure(2, 2);
  Figure(3, 1);
  EXPECT_EQ(CountMappedFeatures(FInfo.get(), false), 5);
  EXPECT_EQ(CountMappedFeatures(FInfo.get(), true), 2);  // only the switches' figure type of layer 2
  CurrentMapEditor.reset();
  EXPECT_EQ(CountMappedFeatures(FInfo.get(), false), 0);
}

TEST_F(FeatureLinksTest, MeasuredLengthsGoToLinesPiecesAndSegments) {
  // Lines of every kind, pieces and cable segments take it; a support does not.
  std::vector<PowerObjectTypesConstants> kinds(kLineKinds.begin(), kLineKinds.end());
  kinds.insert(kinds.end(), {potAirLinePiece, potCableSegment, potSupport});
  for (PowerObjectTypesConstants kind : kinds) {
    const int32_t code = ObjectKindNumber(kind);
    ComPtr<IPowerObject> object = FInfo->AddObject(code);
    ASSERT_TRUE(object) << code;
    SetObjectLength(object.get(), 123.5);
    double length = 0;
    if (auto line = object.As<IPowerLine>()) length = line->ProjectLength();
    if (auto piece = object.As<IPowerAirLinePiece>()) length = piece->Length();
    if (auto segment = object.As<IPowerCableSegment>()) length = segment->Length();
    EXPECT_EQ(length, kind == potSupport ? 0.0 : 123.5) << code;
  }
  EXPECT_TRUE(IsGUIDString(NewGUIDString()));
  EXPECT_NE(NewGUIDString(), NewGUIDString());
}

}  // namespace
}  // namespace tavex
