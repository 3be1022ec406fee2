// The tuning dialog of the inventory reports under the offscreen platform.
#include "reports/standard/inventory/inventory_tuning.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include "platform/registry/registry.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/test_support.h"

namespace tavex {
namespace {

// Every test queues its user actions in FAnswers before it calls the dialog, because the modal
// call returns only when the script has answered it. gtest builds a new fixture, and so a new
// FSettings, for each test; the first-use expectations rely on finding no stored choice.
class InventoryTuning : public ::testing::Test {
 protected:
  static QString Read(const QString& Section, const char* Name) {
    return TRegIniFile(InventoryTuningKey()).ReadString(Section, QString::fromUtf8(Name), QStringLiteral("<none>"));
  }
  // The user's doings, then OK; Refused: the error box that refuses it.
  int Run(const std::function<void(TInventoryTuningFrm&)>& User, TInventoryTuning& Result, bool Lines = false,
          bool Refused = false) {
    // User is captured by copy, since the script runs later, inside ExecuteInventoryTuning. The
    // cast holds only while the first dialog to open is the tuning form.
    FAnswers.AnswerDialog([User](QDialog& d) {
      User(static_cast<TInventoryTuningFrm&>(d));
      return ui::mrOk;
    });
    // The answers are used in the order in which they were queued, so this one has to follow the
    // form's own. A refused run ends in mrCancel even though the script answered mrOk.
    if (Refused) FAnswers.Answer(ui::mrOk);
    return ExecuteInventoryTuning(nullptr, FKinds, FFields, QString(), nullptr, Lines, Result);
  }
  // Kinds and field lists are matched by index. A field's number is its place in its kind's list,
  // so "Наименование" is 2 for the first kind and 1 for the second.
  QStringList FKinds{QStringLiteral("Масляные выключатели"), QStringLiteral("Вакуумные выключатели")};
  std::vector<QStringList> FFields{
      {QStringLiteral("№"), QStringLiteral("Размещение"), QStringLiteral("Наименование")},
      {QStringLiteral("№"), QStringLiteral("Наименование"), QStringLiteral("Марка"), QStringLiteral("Uном")}};
  testing::TPrivateSettings FSettings;
  ui::ScriptedAnswers FAnswers;
};

// First use: every kind included with every field in column order, table
// form, no title field; the choice is stored.
TEST_F(InventoryTuning, FirstUseIncludesEverything) {
  TInventoryTuning result;
  // ASSERT rather than EXPECT: the result is filled only on OK, and the lines below index into its
  // vectors.
  ASSERT_EQ(Run([](TInventoryTuningFrm& f) {
              EXPECT_EQ(f.TabControl->count(), 2);
              EXPECT_TRUE(f.IncludeInReportCheck->isChecked());
              EXPECT_EQ(f.IncludeInReportCheck->text(), QStringLiteral("Масляные выключатели включить в отчет"));
              EXPECT_EQ(f.AllFieldsListBox->count(), 0);
              EXPECT_EQ(f.IncludeFieldsListBox->count(), 3);
              EXPECT_TRUE(f.TableOutputBtn->isChecked());
              // The heading chooser serves list form only, so it is disabled in table form.
              EXPECT_FALSE(f.TitleFieldEdit->isEnabled());
              // Neither an object nor an object list was passed, so the report is bound to nothing
              // and its net, owners and organisations may be chosen.
              EXPECT_TRUE(f.BelongingBtn->isVisible());
              EXPECT_FALSE(f.LineClassBtn->isVisible());
            },
            result),
            ui::mrOk);
  EXPECT_EQ(result.Included, std::vector<bool>({true, true}));
  EXPECT_EQ(result.Fields[0], QList<int32_t>({0, 1, 2}));
  EXPECT_EQ(result.Fields[1], QList<int32_t>({0, 1, 2, 3}));
  // One entry per kind, where -1 means that no heading field is chosen.
  EXPECT_EQ(result.TitleFields, std::vector<int32_t>({-1, -1}));
  EXPECT_EQ(result.OutputForm, 0);
  // The stored list ends with a comma after its last number.
  EXPECT_EQ(Read(FKinds[1], "IncludeNumList"), QStringLiteral("0,1,2,3,"));
  EXPECT_EQ(Read(FKinds[1], "IncludeInReport"), QStringLiteral("1"));
  EXPECT_EQ(Read(QString(), "OutputType"), QStringLiteral("0"));
}

// The user moves fields, reorders them, empties a kind and picks list form
// with a title; the next call opens with that choice.
TEST_F(InventoryTuning, ChoicesTravelWithTheirFieldNumbersAndPersist) {
  TInventoryTuning result;
  ASSERT_EQ(Run([](TInventoryTuningFrm& f) {
              f.ExcludeAllBtn->click();  // first kind: nothing chosen
              EXPECT_EQ(f.AllFieldsListBox->count(), 3);
              // The lists are shared by the tabs, so changing the tab must store the first kind's
              // emptied lists before the second kind's are shown.
              f.TabControl->setCurrentIndex(1);
              f.ExcludeAllBtn->click();
              // All four fields are on the left here, so row 2 is field 2. Once it has moved, row
              // 1 is still field 1, and the chosen order becomes 2, 1.
              f.AllFieldsListBox->item(2)->setSelected(true);  // "Марка"
              f.IncludeSelBtn->click();
              f.AllFieldsListBox->item(1)->setSelected(true);  // "Наименование"
              f.IncludeSelBtn->click();
              f.ListOutputBtn->click();
              EXPECT_TRUE(f.TitleFieldEdit->isEnabled());
              // The index counts the chosen fields: position 1 in the order 2, 1 is
              // "Наименование", field number 1.
              f.TitleFieldEdit->setCurrentIndex(1);
            },
            result),
            ui::mrOk);
  // The first kind's check box was never clicked; having no chosen fields is enough to leave the
  // kind out.
  EXPECT_EQ(result.Included, std::vector<bool>({false, true})) << "an emptied kind is not included";
  EXPECT_TRUE(result.Fields[0].isEmpty());
  EXPECT_EQ(result.Fields[1], QList<int32_t>({2, 1}));
  EXPECT_EQ(result.TitleFields[1], 1) << "the field number at the title position";
  EXPECT_EQ(result.OutputForm, 1);
  EXPECT_EQ(Read(FKinds[0], "IncludeCount"), QStringLiteral("0"));
  EXPECT_EQ(Read(FKinds[0], "IncludeInReport"), QStringLiteral("0"));

  // Scripted directly, because Run always answers mrOk and this pass only looks at what was
  // restored before it cancels.
  FAnswers.AnswerDialog([](QDialog& d) {
    auto& f = static_cast<TInventoryTuningFrm&>(d);
    EXPECT_FALSE(f.IncludeInReportCheck->isChecked());
    EXPECT_EQ(f.AllFieldsListBox->count(), 3) << "all fields on the left";
    f.TabControl->setCurrentIndex(1);
    // "Марка" comes first although its field number is the higher one, so the stored order is the
    // user's and not the column order.
    EXPECT_EQ(f.IncludeFieldsListBox->item(0)->text(), QStringLiteral("Марка"));
    EXPECT_TRUE(f.ListOutputBtn->isChecked());
    EXPECT_EQ(f.TitleFieldEdit->currentIndex(), 1);
    return ui::mrCancel;
  });
  EXPECT_EQ(ExecuteInventoryTuning(nullptr, FKinds, FFields, QString(), nullptr, false, result), ui::mrCancel);
}

// OK is refused while nothing is included, and for the lines report
// while no voltage class is chosen; Cancel writes nothing.
TEST_F(InventoryTuning, CloseChecks) {
  TInventoryTuning result;
  EXPECT_EQ(Run(
                [](TInventoryTuningFrm& f) {
                  // One check box serves all tabs, so each kind has to be unchecked on its own
                  // tab.
                  f.IncludeInReportCheck->setChecked(false);
                  f.TabControl->setCurrentIndex(1);
                  f.IncludeInReportCheck->setChecked(false);
                  EXPECT_FALSE(f.IncludeFieldsListBox->isEnabled());
                },
                result, false, true),
            ui::mrCancel);
  EXPECT_EQ(FAnswers.LastText(), QStringLiteral("Не указан ни один тип оборудования!"));
  // The refused run stored nothing, so the next run again starts with every kind included.
  EXPECT_EQ(Read(FKinds[0], "IncludeCount"), QStringLiteral("<none>"));

  // With the kinds included by default, the missing voltage class is the only reason left to
  // refuse.
  EXPECT_EQ(Run([](TInventoryTuningFrm& f) { EXPECT_TRUE(f.LineClassBtn->isVisible()); }, result, true, true),
            ui::mrCancel);
  EXPECT_EQ(FAnswers.LastText(), QStringLiteral("Не указан ни один класс напряжения линий!"));

  // The classes are put straight into the settings, so the class chooser need not be opened. The
  // text comes back unchanged, trailing comma included.
  TRegIniFile(InventoryTuningKey()).WriteString(QString(), QStringLiteral("LineCheckList"), QStringLiteral("6,8,"));
  EXPECT_EQ(Run([](TInventoryTuningFrm&) {}, result, true), ui::mrOk);
  EXPECT_EQ(result.LineClasses, QStringLiteral("6,8,"));
}

// The report wizard's chooser: marks in, positions out, no registry.
TEST_F(InventoryTuning, FieldChoiceReturnsPositions) {
  // The number in each pair is a mark on the way in and a position on the way out. "Имя" and
  // "Uном" start as chosen and take positions 0 and 1; "Марка", the only row on the left, is
  // appended by the click and gets 2.
  std::vector<bool> include{true};
  std::vector<TChoiceFields> fields{{{QStringLiteral("Имя"), 1}, {QStringLiteral("Марка"), 0},
                                     {QStringLiteral("Uном"), 1}}};
  FAnswers.AnswerDialog([](QDialog& d) {
    auto& f = static_cast<TInventoryTuningFrm&>(d);
    EXPECT_TRUE(f.GroupBox->isHidden());
    EXPECT_FALSE(f.BelongingBtn->isVisible());
    EXPECT_EQ(f.IncludeFieldsListBox->count(), 2);
    f.AllFieldsListBox->item(0)->setSelected(true);
    f.IncludeSelBtn->click();
    return ui::mrOk;
  });
  ASSERT_EQ(SelectReportFields({QStringLiteral("Выключатели")}, include, fields), ui::mrOk);
  EXPECT_EQ(fields[0][0].second, 0);
  EXPECT_EQ(fields[0][1].second, 2);
  EXPECT_EQ(fields[0][2].second, 1);
  // No section at all may exist afterwards: the wizard's choice goes back to the caller through
  // the two vectors only.
  EXPECT_EQ(TRegIniFile(InventoryTuningKey()).ReadSections(), QStringList());
}

}  // namespace
}  // namespace tavex
