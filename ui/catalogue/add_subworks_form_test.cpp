// Subworks from a work type's template on the test database with a fixed
// clock: the template levels, choosing, creating all at once or nothing.

#include <gtest/gtest.h>

#include <QTreeWidget>

#include "controls/trees/ex_tree_view.h"
#include "platform/system/clock.h"
#include "platform/ui/scripted_answers.h"
#include "testing/catalogue_fixture.h"
#include "ui/catalogue/add_subworks_form.h"
#include "ui/catalogue/catalogue_nodes.h"

namespace tavex {
namespace {

using namespace catalogue;

// Seeds a template chain four types deep and one work, Top, on the Net object for the dialog to
// fill.
class AddSubworksTest : public catalogue_test::TWorksTest {
 protected:
  void SetUp() override {
    TWorksTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be tested
    // before its rows are used.
    if (HasFatalFailure()) return;
    // Work type 1 (substations) has the subwork type 3 (substations), which
    // has the subwork type 4 (sections), which has 5 (sections).
    Exec(QStringLiteral("INSERT INTO Справочник_видов_работ (Код_вида_работы, Код_типа_объекта, Описание, "
                        "Класс_работы) VALUES (3, 11, 'Осмотр ПС', 3), (4, 54, 'Осмотр секции', 3), "
                        "(5, 54, 'Замер', 3)"));
    // Emptied first so that the chain inserted next is the whole template.
    Exec(QStringLiteral("DELETE FROM Справочник_подработ"));
    Exec(QStringLiteral("INSERT INTO Справочник_подработ VALUES (1, 3), (3, 4), (4, 5)"));
    // Gives the second station a section too, so that each station yields one section subwork.
    Section2 = Row(54, Station2, QStringLiteral("Секция 2"), 1);
    Top = Scalar(QStringLiteral("INSERT INTO Работа (Код_объекта, Код_вида_работы, Является_запланированной) "
                                "VALUES (%1, 1, true) RETURNING Код_работы")
                     .arg(Net));
  }
  // The trigger is made by one test only, hence IF EXISTS. It goes before the base teardown, so it
  // cannot disturb later inserts.
  void TearDown() override {
    Exec(QStringLiteral("DROP TRIGGER IF EXISTS сбой_работы ON Работа"));
    TWorksTest::TearDown();
  }
  // Counts every work other than Top, so a leftover at any level shows up.
  int Subworks() { return Scalar(QStringLiteral("SELECT count(*) FROM Работа WHERE Код_работы <> %1").arg(Top)); }
  int Section2 = 0, Top = 0;
  // NewSubwork takes the planning date from Now(); a fixed clock lets the test compare it with a
  // literal day.
  TFixedNow Clock{QDateTimeToDateTime(QDateTime(QDate(2025, 6, 1), QTime(12, 0)))};
};

TEST_F(AddSubworksTest, ListedObjectsGetTheirSubworkAndOnePerChildOfTheChosenType) {
  ui::ScriptedAnswers answers;
  // The script runs in place of the user while AddSubworksFromTemplate shows the form, and its
  // return value is the dialog's result.
  answers.AnswerDialog([&](QDialog& d) {
    auto& form = dynamic_cast<TAddSubworksForm&>(d);
    QTreeWidget* tree = form.TreeView();
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* top = tree->topLevelItem(0);
    tree->setCurrentItem(top);
    form.AddObject(Station1);
    form.AddObject(Station2);
    // The repeated station is refused by id, so the list stays at two.
    form.AddObject(Station1);
    EXPECT_EQ(form.ObjectsList()->topLevelItemCount(), 2);
    EXPECT_TRUE(TAddSubworksForm::IsChosen(top));
    // Expanding reads the level. Before that, child(0) would be the placeholder and not the
    // section type.
    top->setExpanded(true);
    QTreeWidgetItem* sections = top->child(0);
    form.ToggleChosen(sections);
    sections->setExpanded(true);
    QTreeWidgetItem* deeper = sections->child(0);
    form.ToggleChosen(deeper);
    EXPECT_TRUE(TAddSubworksForm::IsChosen(deeper));
    // Unchecking a level-1 item unchecks what is below it; below an unchecked
    // item nothing can be checked.
    form.ToggleChosen(sections);
    EXPECT_FALSE(TAddSubworksForm::IsChosen(deeper));
    form.ToggleChosen(deeper);
    EXPECT_FALSE(TAddSubworksForm::IsChosen(deeper));
    // Checking does not spread down, so the type below stays unchecked and no work of type 5 is
    // expected.
    form.ToggleChosen(sections);
    return ui::mrOk;
  });
  EXPECT_TRUE(AddSubworksFromTemplate(Top));
  // One "Осмотр ПС" per station under the top work, one "Осмотр секции" per section under it.
  EXPECT_EQ(objtest::Rows(QStringLiteral("SELECT Код_объекта, Код_вида_работы FROM Работа WHERE Код_работы_владельца = "
                                         "%1 ORDER BY Код_объекта").arg(Top)),
            QStringLiteral("%1,3|%2,3").arg(Station1).arg(Station2));
  EXPECT_EQ(objtest::Rows(QStringLiteral("SELECT w.Код_объекта, w.Код_вида_работы FROM Работа w JOIN Работа p ON "
                                         "p.Код_работы = w.Код_работы_владельца WHERE p.Код_работы_владельца = %1 "
                                         "ORDER BY w.Код_объекта").arg(Top)),
            QStringLiteral("%1,4|%2,4").arg(Section).arg(Section2));
  // Two station works and two section works make 4. They are unapproved because the defaults were
  // left untouched.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Работа WHERE Код_работы <> %1 AND Является_запланированной "
                                  "AND NOT Является_утвержденной AND Дата_планирования::date = '2025-06-01'")
                       .arg(Top)),
            4);
}

TEST_F(AddSubworksTest, ATypeWithoutTemplateIsEmptyAndAFailedPostLeavesNoSubwork) {
  // Type 2 has no template rows after SetUp, so the tree is empty. Accepting is still a success,
  // just with nothing to create.
  Exec(QStringLiteral("UPDATE Работа SET Код_вида_работы = 2 WHERE Код_работы = %1").arg(Top));
  ui::ScriptedAnswers answers;
  int items = -1;
  answers.AnswerDialog([&](QDialog& d) {
    items = dynamic_cast<TAddSubworksForm&>(d).TreeView()->topLevelItemCount();
    return ui::mrOk;
  });
  EXPECT_TRUE(AddSubworksFromTemplate(Top));
  EXPECT_EQ(items, 0);
  EXPECT_EQ(Subworks(), 0);

  Exec(QStringLiteral("UPDATE Работа SET Код_вида_работы = 1 WHERE Код_работы = %1").arg(Top));
  // The trigger refuses Station2 only. Station1 is listed first, so its work is inserted before
  // the failure and has to be rolled back.
  Exec(QStringLiteral("CREATE OR REPLACE FUNCTION сбой_работы() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                      "IF NEW.Код_объекта = %1 THEN RAISE EXCEPTION 'сбой записи работы'; END IF; RETURN NEW; END $$")
           .arg(Station2));
  Exec(QStringLiteral("CREATE TRIGGER сбой_работы BEFORE INSERT ON Работа FOR EACH ROW EXECUTE FUNCTION сбой_работы()"));
  answers.AnswerDialog([&](QDialog& d) {
    auto& form = dynamic_cast<TAddSubworksForm&>(d);
    form.TreeView()->setCurrentItem(form.TreeView()->topLevelItem(0));
    form.AddObject(Station1);
    form.AddObject(Station2);
    return ui::mrOk;
  });
  // Answers the error message that AddSubworksFromTemplate shows after catching the failure.
  answers.Answer(ui::mrOk);
  EXPECT_FALSE(AddSubworksFromTemplate(Top));
  EXPECT_EQ(Subworks(), 0);
}

}  // namespace
}  // namespace tavex
