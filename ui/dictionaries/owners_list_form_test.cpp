// The owners list, offscreen, on the test database, answered by script.
#include "ui/dictionaries/owners_list_form.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "objects/rows/test_support.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/power_services.h"
#include "plugin/grid/rich_grid.h"
#include "testing/printers.h"
#include "plugin/core/test_support_services.h"

namespace tavex {
namespace {

TOwnersListFrm& Owners(QDialog& D) { return dynamic_cast<TOwnersListFrm&>(D); }

// Organisations and individuals are numbered in separate tables, so the id alone does not identify
// a row; the kind has to match too.
int RowOf(TOwnersListFrm& F, int32_t ID, bool Individual) {
  for (size_t i = 0; i < F.Rows().size(); ++i)
    if (F.Rows()[i].ID == ID && F.Rows()[i].IsIndividual == Individual) return int(i);
  return -1;
}

class OwnersListTest : public objtest::TObjectsTest {
 protected:
  void SetUp() override {
    TObjectsTest::SetUp();
    Clear({"Организация", "Individuals", "Справочник_организационно_правовых_форм"});
    Exec("INSERT INTO Справочник_организационно_правовых_форм (Код_организационно_правовой_формы, Описание) "
         "VALUES (3, 'ООО')");
    // By name id 15 comes before id 12, the reverse of their numeric order, so the expected
    // results can tell sorting by name from sorting by id. With the individual last, the rows are
    // 15, 12, 20. Organisation 15 has no legal form, to cover the empty cell.
    Exec("INSERT INTO Организация (Код_организации, Наименование, Код_организационно_правовой_формы) VALUES "
         "(12, 'Свет', 3), (15, 'Горсеть', null)");
    Exec("INSERT INTO Individuals (IndividualID, Name) VALUES (20, 'Иванов И. И.')");
  }

 protected:
  // The dictionaries' windows, answered by the tests.
  testing::TScopedDictionaryWindows Dictionaries;
};

TEST_F(OwnersListTest, TwoCheckedRowsReplaceBothTextsAndCancelKeepsThem) {
  QString ids = QStringLiteral("20"), names = QStringLiteral("Иванов И. И.");
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& d) {
    TOwnersListFrm& f = Owners(d);
    // One row is already checked at this point, which shows that checks from the caller's list do
    // not enable OK.
    EXPECT_FALSE(f.OKButton()->isEnabled());
    const int person = RowOf(f, 20, true);
    const int light = RowOf(f, 12, false);
    const int city = RowOf(f, 15, false);
    EXPECT_TRUE(f.Rows()[size_t(person)].Checked) << "the current ids are checked";
    EXPECT_EQ(f.ItemsGrid()->Cells(1, person), "да");
    EXPECT_EQ(f.ItemsGrid()->Cells(2, light), "ООО");
    EXPECT_EQ(f.ItemsGrid()->Cells(2, city), "");
    // A click on the check picture and the space bar check; the first
    // change enables OK.
    d.show();
    const QRect cell = f.ItemsGrid()->CellRect(0, city);
    // 10 pixels from the cell's left edge lies well within the 22 pixels that count as the check
    // picture.
    QTest::mouseClick(f.ItemsGrid()->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
    EXPECT_TRUE(f.Rows()[size_t(city)].Checked);
    EXPECT_TRUE(f.OKButton()->isEnabled());
    // The space bar acts on the grid's current row, so that is set first. The key is sent to the
    // grid, where the form's key filter is installed, while the click above went to the viewport.
    f.ItemsGrid()->SetRow(light);
    QTest::keyClick(f.ItemsGrid(), Qt::Key_Space);
    // This row came in checked, so the toggle clears it and 20 disappears from the result.
    f.ToggleRow(person);
    return ui::mrOk;
  });
  ASSERT_TRUE(SelectOwners(ids, names));
  // Organisations first, by name.
  EXPECT_EQ(ids, "15,12");
  EXPECT_EQ(names, "Горсеть, Свет");

  // Cancel after a change asks; Yes leaves both texts as they were.
  answers.AnswerDialog([](QDialog& d) {
    // Row 0 is organisation 15. One toggle is enough to make the cancel ask for confirmation.
    Owners(d).ToggleRow(0);
    return ui::mrCancel;
  });
  // Consumed by the question that done() raises after the dialog's lambda has returned mrCancel;
  // with any answer but Yes the form would not close.
  answers.Answer(ui::mrYes);
  EXPECT_FALSE(SelectOwners(ids, names));
  EXPECT_EQ(ids, "15,12");
  EXPECT_EQ(names, "Горсеть, Свет");
  EXPECT_EQ(answers.Questions().last().Text, "Сделанные изменения будут потеряны. \nВыйти без сохранения изменений?");
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

TEST_F(OwnersListTest, TheDictionaryButtonOpensTheRowsDictionaryAndKeepsTheChecks) {
  // Holds a valid id, a part that is not a number and an empty part; the last two must be skipped
  // without disturbing the first.
  QString ids = QStringLiteral("12, x,"), names;
  int32_t askedDict = 0, askedKey = 0;
  // Plays the user renaming the individual in the dictionary window. The returned -1 has no
  // effect, since DictBtnClick ignores the result and reads everything again.
  Dictionaries->OnEditDictionary = [&](int32_t Dict, int32_t Key) {
    askedDict = Dict;
    askedKey = Key;
    objtest::Exec("UPDATE Individuals SET Name = 'Петров П. П.' WHERE IndividualID = 20");
    return -1;
  };
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& d) {
    TOwnersListFrm& f = Owners(d);
    EXPECT_FALSE(f.DictBtn()->isEnabled());
    // Making a row current is what enables the button, through the grid's currentItemChanged
    // signal.
    f.ItemsGrid()->SetRow(RowOf(f, 20, true));
    EXPECT_TRUE(f.DictBtn()->isEnabled());
    f.DictBtn()->click();
    // The row is looked up anew because the reload rebuilds and sorts the rows, and a changed name
    // may have moved it.
    EXPECT_EQ(f.ItemsGrid()->Cells(0, RowOf(f, 20, true)), "Петров П. П.");
    EXPECT_TRUE(f.Rows()[size_t(RowOf(f, 12, false))].Checked);
    // Without a change OK stays disabled and Cancel asks nothing.
    EXPECT_FALSE(f.OKButton()->isEnabled());
    return ui::mrCancel;
  });
  EXPECT_FALSE(SelectOwners(ids, names));
  EXPECT_EQ(askedDict, pdIndividual);
  EXPECT_EQ(askedKey, 20);
  // The one question is the dialog itself: the reload did not mark the form as modified, so no
  // confirmation followed the cancel.
  EXPECT_EQ(answers.Questions().size(), 1);
}

}  // namespace
}  // namespace tavex
