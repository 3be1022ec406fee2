// The work card on the test database with scripted answers: the ten save
// checks in order, the status boxes, saving, closing a new work, deleting
// the top work and a subwork for another object.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "controls/edits/date_time_edits.h"
#include "controls/trees/tree_edit.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "platform/ui/scripted_answers.h"
#include "ui/catalogue/catalogue_nodes.h"
#include "ui/catalogue/defects_form.h"
#include "testing/catalogue_fixture.h"
#include "testing/readable_widgets.h"
#include "ui/catalogue/work_details_form.h"
#include "plugin/core/test_support_services.h"

namespace tavex {
namespace {

using namespace catalogue;

// Each test starts from an unstored work: NewWork adds it in memory, so Works() stays 0 until a
// card or Post writes the row.
class WorkDetailsTest : public catalogue_test::TWorksTest {
 protected:
  ComPtr<IPowerWork> NewWork(int ObjectId) { return Info->ObjectByID(ObjectId)->AddWork(); }
  int Works() { return Scalar(QStringLiteral("SELECT count(*) FROM Работа")); }
  static void SetDate(TCustomDateTimeEdit* Edit, double Value) { Edit->SetValue(Value); }

 protected:
  // The dictionaries' windows, answered by the tests.
  testing::TScopedDictionaryWindows Dictionaries;
};

// One form goes through the whole table, and each case changes only what is needed to get past the
// previous refusal and into the next. The cases therefore depend on their order; moving or
// dropping one changes which check answers for all that follow.
TEST_F(WorkDetailsTest, TheTenChecksRunInOrderAndAPassingSaveStoresOneRow) {
  ComPtr<IPowerWork> work = NewWork(Station1);
  TWorkDetailsForm form(work);
  form.RefreshButtonClick();
  form.show();
  // The offsets from d decide which check fails: planning stays at d + 2 throughout, and the other
  // dates move around it.
  const double d = 45000;  // a day; later days are larger
  struct Case {
    std::function<void(TWorkDetailsForm&)> Set;
    const char* Message;
    std::function<QWidget*(TWorkDetailsForm&)> Focus;
  } cases[] = {
      {[](TWorkDetailsForm&) {}, "Необходимо указать вид работы", [](TWorkDetailsForm& f) -> QWidget* { return f.WorkTypeEdit(); }},
      {[](TWorkDetailsForm& f) { SelectTreeComboValue(f.WorkTypeEdit(), 1); },
       "Данная работа не имеет ни одной даты, и ей не присвоен никакой статус", nullptr},
      {[d](TWorkDetailsForm& f) {
         // Approval at d + 1 lies one day before planning at d + 2, so the order of these two is
         // refused before the still incomplete schedule dates are looked at.
         f.IsPlannedBox()->click();
         f.IsApprovedBox()->click();
         SetDate(f.PlanDateEdit(), d + 2);
         SetDate(f.ApprovDateEdit(), d + 1);
       },
       "Дата утверждения графика работы не может быть меньше даты планирования ",
       [](TWorkDetailsForm& f) -> QWidget* { return f.ApprovDateEdit(); }},
      {[d](TWorkDetailsForm& f) {
         // Approval equal to planning is accepted, since only an earlier one is refused. The 0
         // clears the scheduled start, as the edits treat 0 as a date that is not set.
         SetDate(f.ApprovDateEdit(), d + 2);
         SetDate(f.StartPlanEdit(), 0);
       },
       "Необходимо указать дату начала работы по графику или снять галочку \"Работа запланирована\" ",
       [](TWorkDetailsForm& f) -> QWidget* { return f.StartPlanEdit(); }},
      {[d](TWorkDetailsForm& f) { SetDate(f.StartPlanEdit(), d + 1); },
       "Необходимо указать дату окончания работы по графику или снять галочку \"Работа запланирована\" ",
       [](TWorkDetailsForm& f) -> QWidget* { return f.EndPlanEdit(); }},
      {[d](TWorkDetailsForm& f) { SetDate(f.EndPlanEdit(), d + 5); },
       "Дата начала работы по графику не может быть меньше даты планирования ",
       [](TWorkDetailsForm& f) -> QWidget* { return f.PlanDateEdit(); }},
      {[d](TWorkDetailsForm& f) {
         // Start d + 6 is now later than planning d + 2, which settles the previous refusal, but
         // it passes the end at d + 5.
         SetDate(f.StartPlanEdit(), d + 6);
       },
       "Дата окончания работы по плану не может быть меньше даты начала работы по плану ",
       [](TWorkDetailsForm& f) -> QWidget* { return f.EndPlanEdit(); }},
      {[d](TWorkDetailsForm& f) {
         // Start d + 2 equals planning and precedes the end d + 5, so the schedule is valid and
         // the checks go on to the real dates. The start is cleared after the click, so whatever
         // the click put there cannot satisfy the check.
         SetDate(f.StartPlanEdit(), d + 2);
         f.IsStartedBox()->click();
         SetDate(f.StartRealEdit(), 0);
       },
       "Необходимо указать дату начала работы по факту или снять галочку \"Работа начата\" ",
       [](TWorkDetailsForm& f) -> QWidget* { return f.StartRealEdit(); }},
      {[d](TWorkDetailsForm& f) {
         // The real start is now given, and Ended can be clicked only because Started is already
         // checked. The next case sets the end to d + 3, a day before this start.
         SetDate(f.StartRealEdit(), d + 4);
         f.IsEndedBox()->click();
         SetDate(f.EndRealEdit(), 0);
       },
       "Необходимо указать дату окончания работы по факту или снять галочку \"Работа окончена\" ",
       [](TWorkDetailsForm& f) -> QWidget* { return f.EndRealEdit(); }},
      {[d](TWorkDetailsForm& f) { SetDate(f.EndRealEdit(), d + 3); },
       "Дата окончания работы по факту не может быть меньше даты начала работы по факту ",
       [](TWorkDetailsForm& f) -> QWidget* { return f.EndRealEdit(); }},
  };
  // The answers have to be queued before each save, because the message is modal and
  // SaveButtonClick does not return until it is answered.
  ui::ScriptedAnswers answers;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    c.Set(form);
    // Moves to another page first, so that the later check of index 0 proves the refusal itself
    // brought the page with the fields back.
    form.PageControl()->setCurrentIndex(1);
    answers.Answer(ui::mrOk);
    EXPECT_FALSE(form.SaveButtonClick());
    // A rule comparing two moments names both as the fields show them.
    EXPECT_TRUE(answers.LastText().startsWith(QString::fromUtf8(c.Message))) << answers.LastText().toStdString();
    EXPECT_EQ(form.PageControl()->currentIndex(), 0);
    // The case about a work with neither date nor status has no single field to blame, so its
    // Focus is null and the focus is not checked.
    if (c.Focus) EXPECT_EQ(form.focusWidget(), c.Focus(form));
    EXPECT_EQ(Works(), 0);
  }
  // An end equal to the real start at d + 4 is enough to pass; this is the only change between the
  // tenth refusal and the successful save.
  SetDate(form.EndRealEdit(), d + 4);
  // Taken after the refusals, so the difference of one belongs to the successful save alone and
  // shows that it writes the work once.
  const int audit = objtest::AuditCount(QStringLiteral("Работа"));
  EXPECT_TRUE(form.SaveButtonClick());
  EXPECT_FALSE(form.IsModified());
  EXPECT_EQ(Works(), 1);
  EXPECT_EQ(objtest::AuditCount(QStringLiteral("Работа")), audit + 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Код_вида_работы FROM Работа")), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Код_объекта FROM Работа")), Station1);
}

// The card as it opens (its own size): a new work's dates read empty, not as
// day 0 (30-12-1899); every date and time shows whole, and a refusal of a
// start that reads like its planning day names both moments to the second.
TEST_F(WorkDetailsTest, EveryDateShowsWholeAtTheCardsSizeAndAnEmptyOneShowsEmpty) {
  ComPtr<IPowerWork> work = NewWork(Station1);
  TWorkDetailsForm form(work);
  form.RefreshButtonClick();
  form.show();
  // Lets the pending layout events run, so that the widths measured below are those of the shown
  // card.
  QApplication::processEvents();
  // The date fields have no meta-object of their own: found by their class.
  QList<TCustomDateTimeEdit*> dates;
  for (QWidget* w : form.findChildren<QWidget*>())
    if (auto* e = dynamic_cast<TCustomDateTimeEdit*>(w)) dates << e;
  // Guards the loop below, which would pass without checking anything if the cast found no fields.
  ASSERT_GE(dates.size(), 6);
  for (TCustomDateTimeEdit* e : dates) {
    EXPECT_TRUE(e->Text().isEmpty()) << e->objectName().toStdString() << ": " << e->Text().toStdString();
    EXPECT_EQ(e->Value(), 0) << e->objectName().toStdString();
  }

  SelectTreeComboValue(form.WorkTypeEdit(), 1);
  form.IsPlannedBox()->click();
  const double day = 46020;  // 29-12-2025
  // The fraction of a day for 18:11:33 is 65493 / 86400, about 0.758, so planning falls in the
  // evening of the same day.
  const double planning = day + (18 * 3600 + 11 * 60 + 33) / 86400.0;
  SetDate(form.PlanDateEdit(), planning);
  // Midnight of the planning day: by date alone the two look equal, yet the start is more than 18
  // hours earlier, which is why the message has to show the time.
  SetDate(form.StartPlanEdit(), day);
  // 0.99 of a day is 23:45:36. The end must be present and not before the start, otherwise another
  // check could be the one to refuse.
  SetDate(form.EndPlanEdit(), day + 0.99);
  QApplication::processEvents();
  const QStringList faults = testing::UnreadableParts(&form);
  EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n  ")).toStdString();
  for (TCustomDateTimeEdit* e : {form.PlanDateEdit(), form.StartPlanEdit()})
    EXPECT_LE(e->fontMetrics().horizontalAdvance(e->Text()), e->contentsRect().width() - 8)
        << e->objectName().toStdString() << ": " << e->Text().toStdString();

  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  EXPECT_FALSE(form.SaveButtonClick());
  EXPECT_EQ(answers.LastText(), QStringLiteral("Дата начала работы по графику не может быть меньше даты планирования "
                                               "(начало 29-12-2025 00:00:00, планирование 29-12-2025 18:11:33)"));
  EXPECT_EQ(Works(), 0);
}

// Follows the chain Started, Ended, Accepted in both directions: each box is enabled by the one
// before it, and clearing the first clears and disables the rest.
TEST_F(WorkDetailsTest, AcceptedNeedsEndedAndUncheckingStartedStoresNoRealDates) {
  ComPtr<IPowerWork> work = NewWork(Station1);
  TWorkDetailsForm form(work);
  form.RefreshButtonClick();
  EXPECT_FALSE(form.IsAcceptedBox()->isEnabled());
  EXPECT_FALSE(form.IsEndedBox()->isEnabled());
  form.IsStartedBox()->click();
  EXPECT_TRUE(form.IsEndedBox()->isEnabled());
  EXPECT_FALSE(form.IsAcceptedBox()->isEnabled());
  form.IsEndedBox()->click();
  EXPECT_TRUE(form.IsAcceptedBox()->isEnabled());
  form.IsAcceptedBox()->click();
  // Real dates are filled in before Started is cleared, so the stored row can show that leftover
  // values in the fields are not written.
  SetDate(form.StartRealEdit(), 45000);
  SetDate(form.EndRealEdit(), 45001);
  form.IsStartedBox()->click();
  EXPECT_FALSE(form.IsEndedBox()->isChecked());
  EXPECT_FALSE(form.IsEndedBox()->isEnabled());
  EXPECT_FALSE(form.IsAcceptedBox()->isChecked());
  EXPECT_FALSE(form.IsAcceptedBox()->isEnabled());
  // Planned only, so the save passes; the real dates go as zero.
  SelectTreeComboValue(form.WorkTypeEdit(), 1);
  form.IsPlannedBox()->click();
  SetDate(form.PlanDateEdit(), 45000);
  SetDate(form.StartPlanEdit(), 45001);
  SetDate(form.EndPlanEdit(), 45002);
  ui::ScriptedAnswers answers;
  ASSERT_TRUE(form.SaveButtonClick()) << answers.LastText().toStdString();
  // A NULL date reads as 0 here, whereas a stored day 0 would give the year 1899 and fail the
  // comparison.
  EXPECT_EQ(Text(QStringLiteral("SELECT coalesce(extract(year from Дата_начала_по_факту), 0) FROM Работа")), "0");
  EXPECT_EQ(Text(QStringLiteral("SELECT Является_принятой FROM Работа")), "false");
}

TEST_F(WorkDetailsTest, ANewWorkClosedUnsavedIsFalseAndDeletingTheTopWorkClosesTheCard) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(ui::mrCancel);
  EXPECT_FALSE(ShowWorkDetails(NewWork(Station1)));
  EXPECT_EQ(Works(), 0);

  // A stored work, deleted from its own card.
  ComPtr<IPowerWork> work = NewWork(Station1);
  // Sets the fields and posts directly, without the card and its checks, so planned dates are not
  // needed here.
  work->SetWorkTypeID(1);
  work->SetIsPlanned(true);
  work->Post();
  ASSERT_EQ(Works(), 1);
  Dictionaries->OnConfirmDeletion = [](IUnknown*) { return true; };
  bool closed = false;
  // Runs while the card is open inside ShowWorkDetails. Visibility is read here because the form
  // can no longer be examined once that call has returned.
  answers.AnswerDialog([&](QDialog& d) {
    auto& form = dynamic_cast<TWorkDetailsForm&>(d);
    form.DeleteButton()->click();
    closed = !form.isVisible();
    return ui::mrCancel;
  });
  // For a stored work the false result comes from the deletion; merely closing its card would give
  // true.
  EXPECT_FALSE(ShowWorkDetails(work));
  Dictionaries->OnConfirmDeletion = nullptr;
  EXPECT_TRUE(closed);
  EXPECT_EQ(Works(), 0);
}

TEST_F(WorkDetailsTest, ASubworkForAnotherObjectIsStoredUnderTheOwnerWork) {
  ComPtr<IPowerWork> top = NewWork(Station1);
  top->SetWorkTypeID(1);
  top->SetIsPlanned(true);
  top->Post();
  TWorkDetailsForm form(top);
  {
    // The scripted selection windows are needed only while the object is being chosen, so they end
    // with this block.
    testing::TScopedCatalogueWindows catalogue;
    catalogue->OnSelectObjectTypeCode = [] { return potLine10; };
    catalogue->OnSelectObjectByTypes = [this](const QList<int32_t>&, const QString&, const QList<int32_t>&,
                                              IPowerObject*) { return Line; };
    form.RefreshButtonClick();
    form.AddChooseObjectClick();
  }
  QTreeWidgetItem* item = form.WorksTreeView()->currentItem();
  ASSERT_TRUE(item);
  // An unstored subwork carries -1 as its item's data. The same item gets the real ID on saving,
  // which the last check of this test relies on.
  EXPECT_EQ(NodeData(item), -1);
  EXPECT_TRUE(form.IsModified());
  EXPECT_TRUE(form.IsPlannedBox()->isChecked());
  SelectTreeComboValue(form.WorkTypeEdit(), 2);
  // The dates are built on the planning date the card filled in, one and two days later, so they
  // meet the order checks whatever the current day is.
  SetDate(form.StartPlanEdit(), form.PlanDateEdit()->Value() + 1);
  SetDate(form.EndPlanEdit(), form.PlanDateEdit()->Value() + 2);
  ui::ScriptedAnswers answers;
  ASSERT_TRUE(form.SaveButtonClick()) << answers.LastText().toStdString();
  // Leaves out the top work, so exactly one row must remain: the chosen line as its object and the
  // top work as its owner.
  EXPECT_EQ(objtest::Rows(QStringLiteral("SELECT Код_объекта, Код_работы_владельца FROM Работа WHERE Код_работы <> %1")
                              .arg(top->WorkID())),
            QStringLiteral("%1,%2").arg(Line).arg(top->WorkID()));
  EXPECT_GT(NodeData(item), 0);
}

// The notes of a work and of a defect take no more than their columns hold
// (read from the server), a long paste included.
TEST_F(WorkDetailsTest, NotesTakeNoMoreThanTheirColumns) {
  auto limit = [](const char* Table) {
    QSqlQuery q(testing::Database());
    q.exec(QStringLiteral("SELECT character_maximum_length FROM information_schema.columns WHERE "
                          "lower(table_name) = lower('%1') AND lower(column_name) = lower('Примечание')")
               .arg(QString::fromUtf8(Table)));
    // Gives 0 when the column is not found; the ASSERT_GT in the loop then stops the test instead
    // of comparing with a meaningless limit.
    return q.next() ? q.value(0).toInt() : 0;
  };
  // The sum of both limits plus 10 exceeds either one: with limits of 255 and 100 it would be 365
  // characters. A Cyrillic letter takes two bytes in UTF-8, so a limit counted in bytes would cut
  // too early and show up here.
  const QString pasted(limit("Работа") + limit("Неисправность") + 10, QChar(0x0416));
  ComPtr<IPowerWork> work = NewWork(Station1);
  TWorkDetailsForm form(work);
  TDefectDetailsForm defect(Info->ObjectByID(Station1), {});
  const struct {
    QWidget* Window;
    const char* Memo;
    const char* Table;
  } cases[] = {{&form, "NotesMemo", "Работа"}, {&defect, "DefectMemo", "Неисправность"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Memo);
    auto* memo = c.Window->findChild<QPlainTextEdit*>(QString::fromUtf8(c.Memo));
    ASSERT_TRUE(memo);
    ASSERT_GT(limit(c.Table), 0);
    QApplication::clipboard()->setText(pasted);
    // The paste replaces the whole text, so the final length depends on the pasted text alone.
    memo->selectAll();
    memo->paste();
    // Equality means that the paste is cut to the limit, neither refused as a whole nor let
    // through.
    EXPECT_EQ(memo->toPlainText().size(), limit(c.Table));
  }
}

}  // namespace
}  // namespace tavex
