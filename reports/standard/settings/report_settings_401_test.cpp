/*
 * Drives the dialog without showing it: sets fields, calls accept directly and reads the registry
 * back. The tests cover the period with its linked ends, the number field with its default for
 * several kinds, and a scope given by an object list, which must leave the stored conditions
 * alone.
 */
#include "reports/standard/settings/report_settings_401.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QSpinBox>

#include "platform/registry/registry.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/test_support.h"
#include "reports/standard/settings/report_settings.h"

namespace tavex {
namespace {

class ReportSettings401Test : public ::testing::Test {
 protected:
  static QString Read(const char* Name) {
    // The key is opened anew for each read, so the answer is what was stored and not what a dialog
    // holds. The fallback text tells a missing value from an empty one.
    return TRegIniFile(ReportSettingsKey()).ReadString(QString(), QString::fromUtf8(Name), QStringLiteral("<none>"));
  }
  testing::TPrivateSettings FSettings;
  ui::ScriptedAnswers FAnswers;
};

// Never chosen, the period is this year so far (not a day of 2000 that
// lists nothing).
TEST_F(ReportSettings401Test, PeriodOfTheWorksStatementDefaultsToThisYearSoFar) {
  // Null pointers are enough here: with no current object and an empty list the conditions load,
  // and the net lookup is skipped without an info system.
  TReportSettings401Form dialog(nullptr, nullptr, rkOverheadLineWorks, nullptr, QString());
  EXPECT_EQ(dialog.Label1->text(), QStringLiteral("Работы в период с:"));
  // isHidden is asked because the dialog is never shown: its children are not visible in any case,
  // but they count as hidden only after an explicit hide.
  EXPECT_FALSE(dialog.StartDateEdit->isHidden());
  EXPECT_FALSE(dialog.Label2->isHidden());
  EXPECT_TRUE(dialog.IntegerEdit->isHidden());
  const QDate today = QDate::currentDate();
  EXPECT_EQ(dialog.StartDateEdit->date(), QDate(today.year(), 1, 1));
  EXPECT_EQ(dialog.EndDateEdit->date(), today);
  // The period cannot turn round.
  dialog.EndDateEdit->setDate(QDate(2001, 3, 1));
  EXPECT_EQ(dialog.StartDateEdit->date(), QDate(2001, 3, 1));
  dialog.StartDateEdit->setDate(QDate(2001, 5, 1));
  EXPECT_EQ(dialog.EndDateEdit->date(), QDate(2001, 5, 1));
  dialog.EndDateEdit->setDate(QDate(2001, 3, 1));
  EXPECT_EQ(dialog.StartDateEdit->date(), QDate(2001, 3, 1));
  // This end lies after the start of 1 March, so the start stays and the pair to be stored is
  // settled.
  dialog.EndDateEdit->setDate(QDate(2001, 12, 31));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Compared as dates, since the stored text depends on the locale. The fallback is an invalid
  // date, so a missing value would fail.
  EXPECT_EQ(SettingsDate(Read("Дата начала"), {}), QDate(2001, 3, 1));
  EXPECT_EQ(SettingsDate(Read("Дата окончания"), {}), QDate(2001, 12, 31));
  // A second dialog shows that a stored period wins over the default of this year so far.
  TReportSettings401Form again(nullptr, nullptr, rkOverheadLineWorks, nullptr, QString());
  EXPECT_EQ(again.StartDateEdit->date(), QDate(2001, 3, 1));
}

TEST_F(ReportSettings401Test, ValueFieldsPerKind) {
  const struct {
    TReportKindCode Kind;
    const char* Caption;
    int Default;
  } cases[] = {{rkEquipmentCondition, "Минимальный срок службы:", 25},
               {rkAnnualRelayMaintenance, "График на год:", QDate::currentDate().year()},
               {rkRepairSchedule, "График на год:", QDate::currentDate().year()},
               {rkSwitchWear, "Износ более или равен, %:", 100}};
  // These dialogs are never accepted, so no value is stored and each case sees its own default,
  // even the two that share the schedule year.
  for (const auto& c : cases) {
    TReportSettings401Form dialog(nullptr, nullptr, c.Kind, nullptr, QString());
    EXPECT_EQ(dialog.Label1->text(), QString::fromUtf8(c.Caption)) << ReportKindNumber(c.Kind);
    EXPECT_FALSE(dialog.IntegerEdit->isHidden());
    EXPECT_TRUE(dialog.StartDateEdit->isHidden());
    EXPECT_EQ(dialog.IntegerEdit->value(), c.Default) << ReportKindNumber(c.Kind);
    EXPECT_EQ(dialog.CheckBox->isHidden(), c.Kind != rkAnnualRelayMaintenance);
  }
  TReportSettings401Form wear(nullptr, nullptr, rkSwitchWear, nullptr, QString());
  EXPECT_EQ(wear.IntegerEdit->maximum(), 100);
  wear.IntegerEdit->setValue(80);
  wear.accept();
  EXPECT_EQ(Read("Износ"), QStringLiteral("80"));
}

TEST_F(ReportSettings401Test, AnObjectListDisablesTheConditionsAndKeepsTheRegistry) {
  // The net condition is switched on with no net stored. Had the dialog loaded it, Validate would
  // have refused on Tag 0, and a save of the unticked box would have replaced the 1 read at the
  // end.
  TRegIniFile(ReportSettingsKey()).WriteBool(QString(), QStringLiteral("Использовать сеть"), true);
  TReportSettings401Form dialog(nullptr, nullptr, rkOverheadLineWorks, nullptr, QStringLiteral("(4,5)"));
  EXPECT_FALSE(dialog.Conditions().NeedNetBox->isEnabled());
  EXPECT_FALSE(dialog.Conditions().NeedNetBox->isChecked());
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted) << "no refusal: the list is the scope";
  EXPECT_TRUE(FAnswers.Questions().isEmpty());
  EXPECT_EQ(Read("Использовать сеть"), QStringLiteral("1"));
}

}  // namespace
}  // namespace tavex
