/*
 * Drives dialogs 62 and 70 and the voltage-class chooser without a user: the tests set widgets
 * directly, call accept() and look at the result, the last message shown and the stored values.
 * Replies are queued in FAnswers before the call that shows a message or dialog. Dialogs of one
 * test share the settings key, so a value saved by one accept() is what the next dialog starts
 * from.
 */
#include "reports/standard/settings/report_settings_more.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "platform/registry/registry.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/test_support.h"
#include "reports/standard/settings/report_settings.h"

namespace tavex {
namespace {

class MoreReportSettings : public ::testing::Test {
 protected:
  static QString Read(const char* Name) {
    return TRegIniFile(ReportSettingsKey()).ReadString(QString(), QString::fromUtf8(Name), QStringLiteral("<none>"));
  }
  static void Write(const char* Name, const QString& Value) {
    TRegIniFile(ReportSettingsKey()).WriteString(QString(), QString::fromUtf8(Name), Value);
  }
  testing::TPrivateSettings FSettings;
  ui::ScriptedAnswers FAnswers;
};

TEST_F(MoreReportSettings, Dialog62ModesAndRefusals) {
  TReportSettings62 dialog(nullptr, nullptr);
  const int lastYear = QDate::currentDate().year() - 1;
  EXPECT_EQ(dialog.YearEdit->value(), lastYear);
  EXPECT_EQ(dialog.YearEdit->maximum(), lastYear);
  EXPECT_TRUE(dialog.SystemRadioBtn->isChecked());
  EXPECT_FALSE(dialog.NetEdit->isEnabled());
  EXPECT_FALSE(dialog.OwnersEdit2->isEnabled());
  dialog.IncludeServedPanel->setChecked(true);
  EXPECT_TRUE(dialog.OwnersEdit2->isEnabled());
  EXPECT_TRUE(dialog.Label3->isEnabled());

  // Three replies for the three refusals below; the fourth accept() succeeds and shows no message.
  FAnswers.Answer(ui::mrOk).Answer(ui::mrOk).Answer(ui::mrOk);
  dialog.accept();
  EXPECT_EQ(FAnswers.LastText(), QStringLiteral("Список владельцев пуст! "));
  dialog.OwnerIDsList = QStringLiteral("2");
  dialog.accept();
  EXPECT_EQ(FAnswers.LastText(), QStringLiteral("Список \"Состоящим на балансе\" пуст! "));
  // Net mode disables the second owners' list although its panel stays ticked, and accept() then
  // asks for a net instead of owners.
  dialog.NetRadioBtn->setChecked(true);
  EXPECT_TRUE(dialog.NetEdit->isEnabled());
  EXPECT_FALSE(dialog.OwnersEdit2->isEnabled());
  dialog.accept();
  EXPECT_EQ(FAnswers.LastText(), QStringLiteral("Необходимо указать сеть "));
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  // The net's id lives in Tag, so a nonzero Tag is enough to pass the check, even with no name in
  // the edit.
  dialog.NetEdit->Tag = 9;
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.UseNetFrm);
  EXPECT_EQ(dialog.NetIDFrm, 9);
  EXPECT_EQ(Read("Использовать сеть"), QStringLiteral("1"));
  EXPECT_EQ(Read("Сеть"), QStringLiteral("9"));
  // A new dialog reads the stored choices back; the served-elements tick survives although it was
  // saved in net mode.
  TReportSettings62 again(nullptr, nullptr);
  EXPECT_TRUE(again.NetRadioBtn->isChecked());
  EXPECT_TRUE(again.IncludeServedPanel->isChecked());
}

TEST_F(MoreReportSettings, Dialog70KeepsItsClasses) {
  Write("Линии", QStringLiteral("1,5,7,"));
  {
    TReportSettings70Frm dialog(nullptr, nullptr);
    EXPECT_EQ(dialog.LineCheckList, (QList<PowerObjectTypesConstants>{potLine1150, potLine220, potLine35}));
    EXPECT_TRUE(dialog.Classes->Box(potLine220)->isChecked());
    EXPECT_FALSE(dialog.Classes->Box(potLine750)->isChecked());
    dialog.Classes->Box(potLine0_4)->setChecked(true);
    dialog.Classes->Box(potLine150)->setChecked(true);
    dialog.accept();
    // The field has no comma at the end, while the stored value checked below has one. The codes
    // ascend, so 150 kV (16) comes after 0.4 kV (10) despite its higher voltage.
    EXPECT_EQ(dialog.LineCheckString, QStringLiteral("1,5,7,10,16"));
  }
  EXPECT_EQ(Read("Линии"), QStringLiteral("1,5,7,10,16,"));
  TReportSettings70Frm dialog(nullptr, nullptr);
  dialog.Classes->ClearAll->click();
  dialog.accept();
  EXPECT_TRUE(dialog.LineCheckList.isEmpty());
  EXPECT_EQ(Read("Линии"), QString()) << "no class: an empty value";
  dialog.Classes->SelectAll->click();
  EXPECT_EQ(dialog.Classes->Checked(), QList<PowerObjectTypesConstants>(kLineKinds.begin(), kLineKinds.end()));
  // A value the original could not read: pieces that are no line kind are skipped.
  EXPECT_EQ(ParseLineClasses(QStringLiteral("3,x,12,2,18,15")),
            (QList<PowerObjectTypesConstants>{potLine750, potLine500, potLine3, potLine1_2}));
}

TEST_F(MoreReportSettings, TheClassChooserWorksOnTheCallersList) {
  QList<PowerObjectTypesConstants> classes{potLine10, potLine750};
  FAnswers.AnswerDialog([](QDialog& d) {
    auto boxes = d.findChildren<QCheckBox*>();
    // A box per line kind, from the highest voltage down.
    QStringList captions;
    for (QCheckBox* b : boxes) captions << b->text();
    EXPECT_EQ(captions, (QStringList{"ЛЭП 1150 кВ", "ЛЭП 750 кВ", "ЛЭП 500 кВ", "ЛЭП 330 кВ", "ЛЭП 220 кВ",
                                     "ЛЭП 150 кВ", "ЛЭП 110 кВ", "ЛЭП 35 кВ", "ЛЭП 10 кВ", "ЛЭП 6 кВ", "ЛЭП 3 кВ",
                                     "ЛЭП 1,2 кВ", "ЛЭП 0,7 кВ", "ЛЭП 0,4 кВ"}));
    // A box's object name carries the code of its line kind, not its position: Check3 is the 500
    // kV box, third from the top, but Check17 is the 0.7 kV box, thirteenth of fourteen.
    for (QCheckBox* b : boxes)
      if (b->objectName() == QStringLiteral("Check3") || b->objectName() == QStringLiteral("Check17"))
        b->setChecked(true);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Выбор классов напряжений"));
    return int(ui::mrOk);
  });
  EXPECT_TRUE(ChooseLineClasses(classes));
  EXPECT_EQ(classes, (QList<PowerObjectTypesConstants>{potLine750, potLine500, potLine10, potLine0_7}));
  // Cancel must leave the list as the previous OK made it.
  FAnswers.AnswerDialog(ui::mrCancel);
  EXPECT_FALSE(ChooseLineClasses(classes));
  EXPECT_EQ(classes, (QList<PowerObjectTypesConstants>{potLine750, potLine500, potLine10, potLine0_7}));
}

}  // namespace
}  // namespace tavex
