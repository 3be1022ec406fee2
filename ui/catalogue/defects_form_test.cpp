// Defects of an object on the test database: the unit rule, the save
// checks, the zero date, causes and the list of unrepaired defects.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>

#include "controls/edits/date_time_edits.h"
#include "controls/edits/numeric_edits.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "testing/catalogue_fixture.h"
#include "ui/catalogue/defects_form.h"

namespace tavex {
namespace {

// Starts every test with empty defect tables, two known defect types and a freshly built network,
// so the row counts and codes in the tests can be exact numbers.
class DefectsTest : public catalogue_test::TCatalogueTest {
 protected:
  void SetUp() override {
    TCatalogueTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so it is checked here before
    // any SQL runs on a half-prepared database.
    if (HasFatalFailure()) return;
    // Causes and defects are deleted before the dictionaries whose codes they carry.
    for (const char* t : {"Причина_неисправности", "Неисправность", "Справочник_причин_неисправностей",
                          "Справочник_типов_неисправностей"})
      Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
    // The two types cover both sides of the unit rule: type 1 has a unit and two effects split by
    // a semicolon, type 2 has a NULL unit and no effects.
    Exec(QStringLiteral("INSERT INTO Справочник_типов_неисправностей (Код_типа_неисправности, Описание, "
                        "Код_типа_объекта, Следствия, Единица_измерения) VALUES (1, 'Трещина', 11, 'Утечка;Пожар', "
                        "'мм'), (2, 'Шум', 11, '', NULL)"));
    Exec(QStringLiteral("INSERT INTO Справочник_причин_неисправностей VALUES (1, 1, 'Износ'), (1, 2, 'Удар')"));
    // The network has to exist before the lookup by Station1, and the tests then add their defects
    // to that station.
    BuildNetwork();
    Station = Info->ObjectByID(Station1);
  }
  int Defects() { return Scalar(QStringLiteral("SELECT count(*) FROM Неисправность")); }
  ComPtr<IPowerObject> Station;
};

TEST_F(DefectsTest, TheUnitDecidesTheValueAndTheChecksComeFirst) {
  TDefectDetailsForm card(Station, {});
  // Type 2 comes first to show the value field disabled and zero; going on to type 1 then proves
  // that the same card enables it again.
  SelectComboValue(card.DefectTypeBox(), 2);
  EXPECT_FALSE(card.DefectValueEdit()->isEnabled());
  EXPECT_EQ(card.DefectValueEdit()->Value(), 0);
  EXPECT_TRUE(card.EffectsListView()->topLevelItemCount() == 0);
  SelectComboValue(card.DefectTypeBox(), 1);
  EXPECT_TRUE(card.DefectValueEdit()->isEnabled());
  EXPECT_EQ(card.UnitsLabel()->text(), QStringLiteral("мм"));
  EXPECT_EQ(card.EffectsListView()->topLevelItemCount(), 2);
  // A new defect gets causes only after its first save.
  EXPECT_FALSE(card.AddCauseButton()->isEnabled());

  ui::ScriptedAnswers answers;
  // The answer is queued before the call, because the failed check shows a message that has to be
  // answered during PostButtonClick.
  answers.Answer(ui::mrOk);
  EXPECT_FALSE(card.PostButtonClick());
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать реальную дату обнаружения"));
  EXPECT_EQ(Defects(), 0);

  card.DefectValueEdit()->SetValue(2.5);
  card.DetectionDateEdit()->SetValue(45000);
  ASSERT_TRUE(card.PostButtonClick());
  // Rows joins the columns with commas and writes NULL as N, so the two dates left empty in the
  // card must be NULL in the table, not zero.
  EXPECT_EQ(objtest::Rows(QStringLiteral("SELECT Код_типа_неисправности, Количественная_оценка, Исправить_до, "
                                         "Дата_устранения FROM Неисправность")),
            QStringLiteral("1,2.5,N,N"));
  EXPECT_TRUE(card.AddCauseButton()->isEnabled());
  // The second call repeats the cause on purpose: the table and the list must both still hold one.
  card.AddCause(2);
  card.AddCause(2);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Причина_неисправности")), 1);
  EXPECT_EQ(card.CauseListView()->topLevelItemCount(), 1);
}

TEST_F(DefectsTest, OnlyUnrepairedListsDefectsWithoutRepairDateAfterTheRefill) {
  // A repair date of zero stands for no repair, so the loop makes one unrepaired and one repaired
  // defect.
  for (double repaired : {0.0, 45010.0}) {
    ComPtr<IPowerDefect> d = Station->AddDefect();
    d->SetDefectTypeID(2);
    d->SetDetectionDate(45000);
    d->SetRepairDate(repaired);
    d->Post();
  }
  TDefectsForm list(Station);
  list.RefreshButtonClick();
  EXPECT_EQ(list.DefectsView()->topLevelItemCount(), 2);
  // The click alone must leave both rows in place; the filter is applied by the refill that
  // follows.
  list.StatusCheckBox()->click();
  EXPECT_EQ(list.DefectsView()->topLevelItemCount(), 2);
  list.RefreshButtonClick();
  ASSERT_EQ(list.DefectsView()->topLevelItemCount(), 1);
  EXPECT_EQ(list.DefectsView()->topLevelItem(0)->text(4), QStringLiteral("Неисправлена"));
  // Every caption and value reads whole in its column.
  QTreeWidget* view = list.DefectsView();
  for (int c = 0; c < view->columnCount(); ++c) {
    const QString caption = view->headerItem()->text(c), value = view->topLevelItem(0)->text(c);
    EXPECT_GE(view->columnWidth(c), view->header()->fontMetrics().horizontalAdvance(caption)) << caption.toStdString();
    EXPECT_GE(view->columnWidth(c), view->fontMetrics().horizontalAdvance(value)) << value.toStdString();
  }
  // Deleting asks nothing.
  ui::ScriptedAnswers answers;
  // DeleteButtonClick takes the current item, here the one unrepaired defect, so the repaired one
  // is what remains in the table.
  list.DefectsView()->setCurrentItem(list.DefectsView()->topLevelItem(0));
  list.DeleteButtonClick();
  EXPECT_TRUE(answers.Questions().isEmpty());
  EXPECT_EQ(Defects(), 1);
}

// Dates a defect does not have read empty in its card (never 30-12-1899),
// before and after the save that stores them as NULL.
TEST_F(DefectsTest, ADatesTheDefectDoesNotHaveReadEmptyInItsCard) {
  TDefectDetailsForm card(Station, Station->AddDefect());
  for (TCustomDateTimeEdit* e : {card.DetectionDateEdit(), card.NeedRepairEdit(), card.RepairDateEdit()})
    EXPECT_TRUE(e->Text().isEmpty()) << e->objectName().toStdString() << ": " << e->Text().toStdString();
  SelectComboValue(card.DefectTypeBox(), 2);
  card.DetectionDateEdit()->SetValue(46020);
  ASSERT_TRUE(card.PostButtonClick());
  EXPECT_EQ(objtest::Rows(QStringLiteral("SELECT Исправить_до, Дата_устранения FROM Неисправность")),
            QStringLiteral("N,N"));

  // The refresh comes before the count and the second card, so that both are checked against the
  // saved defect.
  Station->RefreshDefects();
  ASSERT_EQ(Station->DefectCount(false), 1);
  TDefectDetailsForm again(Station, Station->Defects(0, false));
  // Dates are counted in days from 30-12-1899, which makes 46020 the date 29-12-2025.
  EXPECT_EQ(again.DetectionDateEdit()->Text(), QStringLiteral("29-12-2025"));
  EXPECT_TRUE(again.NeedRepairEdit()->Text().isEmpty()) << again.NeedRepairEdit()->Text().toStdString();
  EXPECT_TRUE(again.RepairDateEdit()->Text().isEmpty()) << again.RepairDateEdit()->Text().toStdString();
}

}  // namespace
}  // namespace tavex
