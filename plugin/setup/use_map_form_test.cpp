// The use-map question against a stand-in host map, answered by the test.
#include "plugin/setup/use_map_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>

#include "core/log/log.h"
#include "host/model/map.h"
#include "host/model/project.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/map_settings.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/test_support.h"

namespace tavex {
namespace {

// Joins a real host project and map to a fresh information system, so the tests can look at what
// the dialog leaves in the map's own properties.
class UseMapFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log goes into the private settings folder. FSettings is declared first and therefore
    // destroyed last, after the objects that may still use it.
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    FProject = MakeComObject<host::THostProject>(QStringLiteral("Проект"));
    FItem = FProject->NewMap(QStringLiteral("Карта"));
    FItem->OpenWindow();
    FInfo = MakeComObject<TPowerInfoSystem>();
    // The map is handed over as an IDispatch inside a variant, reached through its IProjectMap
    // interface.
    FInfo->ActiveMapSettings()->SetMap(
        TVariant(ComPtr<IUnknown>(static_cast<host::IProjectMap*>(FItem.get())).As<IDispatch>()));
  }
  // Lets go of the information system while the project and the map are still held by the fixture.
  void TearDown() override { FInfo.reset(); }
  // The measure of a write: a map never written to has no properties, so a count of 0 proves that
  // OK left it alone.
  int PropertyCount() { return FItem->HostProperties()->Count(); }

  testing::TPrivateSettings FSettings;
  ComPtr<host::THostProject> FProject;
  ComPtr<host::THostProjectMap> FItem;
  ComPtr<TPowerInfoSystem> FInfo;
};

TEST_F(UseMapFormTest, OkWithTheBoxUnchangedWritesNothingAndReturnsTheBox) {
  for (bool inUse : {true, false}) {
    SCOPED_TRACE(inUse);
    FInfo->ActiveMapSettings()->SetUseMap(inUse);
    ui::ScriptedAnswers answers;
    // Set only inside the handler, so the later check fails both when the box showed the wrong
    // state and when the dialog never opened.
    bool shown = false;
    answers.AnswerDialog([&](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), QStringLiteral("Настройка Orvista/Power"));
      auto* box = d.findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
      EXPECT_EQ(box->text(), QStringLiteral("  системы электрических сетей"));
      shown = box->isChecked() == inUse;
      return ui::mrOk;
    });
    EXPECT_EQ(ShowUseMapForm(FInfo.get()), inUse);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(answers.Problems().isEmpty());
    EXPECT_EQ(PropertyCount(), 0);
    EXPECT_EQ(FInfo->ActiveMapSettings()->UseMap(), inUse);
  }
}

TEST_F(UseMapFormTest, OkWithAChangedBoxWritesTheMapAndCancelChangesNothing) {
  ui::ScriptedAnswers answers;
  // On a fresh map the flag is off, so ticking the box is a change and OK must reach
  // WriteSettingsToMap. The handler runs while ShowUseMapForm waits in its modal call.
  answers.AnswerDialog([](QDialog& d) {
    d.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(true);
    return ui::mrOk;
  });
  EXPECT_TRUE(ShowUseMapForm(FInfo.get()));
  EXPECT_TRUE(FInfo->ActiveMapSettings()->UseMap());
  EXPECT_TRUE(FItem->HostProperties()->Value(QStringLiteral("UseOrvistaPower")).ToBoolean());
  EXPECT_TRUE(FItem->HostProperties()->Exists(QStringLiteral("OVPower_DesignedLayers")));

  // The baseline is counted after the marker is added, so it covers the properties written by the
  // first OK plus this one.
  FItem->HostProperties()->SetValue(QStringLiteral("Marker"), TVariant(1));
  const int before = PropertyCount();
  answers.AnswerDialog([](QDialog& d) {
    d.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(false);
    return ui::mrCancel;
  });
  // The result is false while the flag stays true: the box cleared before Cancel must be dropped.
  EXPECT_FALSE(ShowUseMapForm(FInfo.get()));
  EXPECT_TRUE(FInfo->ActiveMapSettings()->UseMap());
  EXPECT_EQ(PropertyCount(), before);
  EXPECT_TRUE(answers.Problems().isEmpty());
}

}  // namespace
}  // namespace tavex
