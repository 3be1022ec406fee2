/*
 * Checks dialog 64 through its shared conditions object: what accept() stores, what it refuses and
 * how the net picker treats an empty answer. The dictionary and catalogue windows are replaced by
 * callbacks, so a click on a pick button returns at once with the values a test supplies. The
 * conditions hold the live choices, and accept() copies them to the Frm fields and to the
 * settings.
 */
#include "reports/standard/settings/report_settings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

#include "platform/registry/registry.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_services.h"
#include "plugin/core/test_support.h"
#include "plugin/core/test_support_services.h"

namespace tavex {
namespace {

class ReportSettingsTest : public ::testing::Test {
 protected:
  // FInfo belongs to the fixture because the dialogs receive a bare pointer to it; as a member it
  // outlives the dialogs local to a test.
  void SetUp() override {
    FInfo = MakeComObject<TPowerInfoSystem>();
  }
  static QString Read(const char* Name) {
    return TRegIniFile(ReportSettingsKey()).ReadString(QString(), QString::fromUtf8(Name), QStringLiteral("<none>"));
  }

  testing::TPrivateSettings FSettings;
  ComPtr<TPowerInfoSystem> FInfo;
  ui::ScriptedAnswers FAnswers;

 protected:
  // The dictionaries' windows, answered by the tests.
  testing::TScopedDictionaryWindows Dictionaries;
};

TEST_F(ReportSettingsTest, Dialog64StoresAndRestoresItsChoices) {
  Dictionaries->OnSelectOwners = [](QString& IDs, QString& Names) {
    IDs = QStringLiteral("3,4");
    Names = QStringLiteral("РЭС-1, РЭС-2");
    return true;
  };
  {
    TReportSettings64 dialog(nullptr, FInfo.get());
    auto& c = dialog.Conditions();
    EXPECT_FALSE(c.OwnersEdit->isEnabled());
    // click() emits clicked as a user's press does; setChecked() would not.
    c.NeedOwnerBox->click();
    EXPECT_TRUE(c.OwnersEdit->isEnabled());
    c.OwnersEdit->Button()->click();
    EXPECT_EQ(c.OwnersEdit->text(), QStringLiteral("РЭС-1, РЭС-2"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.UseOwnerFrm);
    EXPECT_EQ(dialog.OwnerIDsListFrm, QStringLiteral("3,4"));
  }
  EXPECT_EQ(Read("Коды_владельцев"), QStringLiteral("3,4"));
  EXPECT_EQ(Read("Владельцы"), QStringLiteral("РЭС-1, РЭС-2"));
  // The second dialog gets its owners from the settings, without another call of the dictionary
  // callback.
  TReportSettings64 again(nullptr, FInfo.get());
  EXPECT_TRUE(again.Conditions().NeedOwnerBox->isChecked());
  EXPECT_TRUE(again.Conditions().OwnersEdit->isEnabled());
  EXPECT_EQ(again.Conditions().OwnersEdit->text(), QStringLiteral("РЭС-1, РЭС-2"));
  EXPECT_FALSE(again.Conditions().NeedNetBox->isChecked());
}

TEST_F(ReportSettingsTest, Dialog64RefusesEmptyChoicesInOrder) {
  TReportSettings64 dialog(nullptr, FInfo.get());
  auto& c = dialog.Conditions();
  c.NeedNetBox->click();
  c.NeedOwnerBox->click();
  c.NeedAttendantBox->click();
  // The refusals come in the fixed order owners, net, attendants, whatever the order of the clicks
  // above. Filling in one choice lets the next accept() reach the following check.
  FAnswers.Answer(ui::mrOk).Answer(ui::mrOk).Answer(ui::mrOk);
  dialog.accept();
  EXPECT_EQ(FAnswers.LastText(), QStringLiteral("Список владельцев пуст! "));
  c.OwnerIDsList = QStringLiteral("1");
  dialog.accept();
  EXPECT_EQ(FAnswers.LastText(), QStringLiteral("Необходимо указать сеть "));
  c.NetEdit->Tag = 5;
  dialog.accept();
  EXPECT_EQ(FAnswers.LastText(), QStringLiteral("Список обслуживающих пуст! "));
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Read("Использовать сеть"), QStringLiteral("<none>")) << "nothing stored on a refusal";
}

TEST_F(ReportSettingsTest, TheNetPickerKeepsAChosenNetOnNone) {
  // Captured by reference, so a new value set between two PickNet() calls changes the next reply.
  // It is declared before the catalogue object and so outlives the callback.
  int answer = 0;
  testing::TScopedCatalogueWindows catalogue;
  catalogue->OnSelectObjectByTypes = [&](const QList<int32_t>&, const QString& Caption, const QList<int32_t>&,
                                         IPowerObject*) {
    EXPECT_EQ(Caption, QStringLiteral("Выбор сети"));
    return answer;
  };
  TReportSettings64 dialog(nullptr, FInfo.get());
  auto& c = dialog.Conditions();
  c.NetEdit->Tag = 7;
  c.NetEdit->setText(QStringLiteral("Сеть 7"));
  answer = 0;
  c.PickNet();
  EXPECT_EQ(c.NetEdit->Tag, 7);
  // Both 0 and -1 mean that no net was chosen, and neither may overwrite the id in Tag or the
  // name.
  answer = -1;
  c.PickNet();
  EXPECT_EQ(c.NetEdit->Tag, 7);
  EXPECT_EQ(c.NetEdit->text(), QStringLiteral("Сеть 7"));
}

}  // namespace
}  // namespace tavex
