/*
 * Runs the modal record picker without a user, over a real database table of three rows. Each test
 * queues a handler in ScriptedAnswers before calling SelectLinkedDatasetRecord; the handler
 * receives the dialog, works its controls and returns the modal result, after which the test
 * checks the key left in the variant. The table is created once for the suite, while the linked
 * database and its dataset are built anew per test.
 */
#include "framework/databrowser/record_picker.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>

#include "framework/databrowser/browser.h"
#include "framework/databrowser/dbx_grid.h"
#include "framework/linkeddb/database_interface.h"
#include "framework/linkeddb/linked_ado.h"
#include "framework/linkeddb/linked_remote.h"
#include "platform/data/dataset.h"
#include "platform/ui/scripted_answers.h"
#include "testing/pg_fixture.h"

namespace tavex {
namespace {

class RecordPickerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The registered type is process-wide state, so the guard keeps a second registration out when
    // something else has already made one.
    if (DatabaseInterfaceFileType < 0) RegisterDatabaseInterfaceType();
    RegisterLinkedDatabaseEngines();
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec("CREATE TABLE pick_rows (id int PRIMARY KEY, num int, nu int)"));
    // No value occurs in two columns, so a key taken from the wrong field or row cannot pass for
    // the right one.
    ASSERT_TRUE(q.exec("INSERT INTO pick_rows VALUES (1, 10, 100), (2, 20, 200), (3, 30, 300)"));
  }
  void SetUp() override {
    Db = static_cast<TLinkedADODatabase*>(Doc.CreateDatabase(TLinkedADODatabase::StaticClass()));
    Db->SetLoginPrompt(false);
    Db->SetConnectionString(testing::AdoConnectionString());
    Table = static_cast<TLinkedADOTable*>(Db->Root()->CreateItem(TLinkedADOTable::StaticClass()));
    Table->SetTableName("pick_rows");
    Table->SetName("Rows");
  }
  // Picks the record of row Row (from 0) and confirms.
  static ui::ScriptedAnswers::TDialogHandler Pick(int Row, QString* Caption = nullptr) {
    // The handler runs later, inside the picker call, so Caption must point to a string that
    // outlives that call.
    return [Row, Caption](QDialog& d) {
      auto& form = static_cast<TLinkedDatasetForm&>(d);
      if (Caption) *Caption = form.windowTitle();
      TDBXGrid* grid = form.Browser->DBGrid();
      EXPECT_NE(grid, nullptr);
      if (grid) grid->setCurrentIndex(grid->model()->index(Row, 0));
      EXPECT_FALSE(form.ButtonClose->isVisible());
      return ui::mrOk;
    };
  }

  TDatabaseInterface Doc;
  TLinkedADODatabase* Db = nullptr;
  TLinkedADOTable* Table = nullptr;
};

TEST_F(RecordPickerTest, KeysComeBackAsOneValueOrAListAndCancelGivesNothing) {
  ui::ScriptedAnswers answers;
  QString caption;
  QVariant value;
  answers.AnswerDialog(Pick(1, &caption));
  // Row 1 is the second record, hence 2 and 20. The field names are in upper case while the
  // columns are not, so matching has to ignore case.
  ASSERT_TRUE(SelectLinkedDatasetRecord(Table, "ID;NUM", value, false, bsGrid));
  EXPECT_EQ(caption, "Выбор записи из набора данных \"Rows\"");
  ASSERT_EQ(value.typeId(), QMetaType::QVariantList);
  EXPECT_EQ(value.toList(), (QVariantList{2, 20}));

  answers.AnswerDialog(Pick(2));
  // The start key differs from the picked row, which shows that the result is the picked key and
  // not the value passed in.
  value = 1;
  ASSERT_TRUE(SelectLinkedDatasetRecord(Table, "id", value, false, bsGrid));
  EXPECT_EQ(value, QVariant(3));

  answers.AnswerDialog(ui::mrCancel);
  value = 2;
  EXPECT_FALSE(SelectLinkedDatasetRecord(Table, "id", value, false, bsGrid));
  EXPECT_FALSE(value.isValid());
  EXPECT_FALSE(SelectLinkedDatasetRecord(Table, "", value, false, bsGrid));
  EXPECT_TRUE(answers.Problems().isEmpty());
}

TEST_F(RecordPickerTest, StartsOnTheGivenKeyAndStyleMenuSwitchesViews) {
  ui::ScriptedAnswers answers;
  // 30 is the num of the third row: RecNo counts it as 3 from one, the grid as 2 from zero.
  QVariant value = 30;
  answers.AnswerDialog([](QDialog& d) {
    auto& form = static_cast<TLinkedDatasetForm&>(d);
    EXPECT_EQ(form.Dataset()->RecNo(), 3);
    EXPECT_EQ(form.Browser->DBGrid()->currentIndex().row(), 2);
    EXPECT_EQ(form.StyleMenu->actions().size(), 12);  // ten entries and two separators
    form.StyleMenu->actions().at(1)->trigger();
    EXPECT_EQ(form.Browser->Style(), bsList);
    EXPECT_NE(form.Browser->DBList(), nullptr);
    return ui::mrOk;
  });
  ASSERT_TRUE(SelectLinkedDatasetRecord(Table, "num", value, false, bsGrid));
  // The key must survive the change of view, which replaces the grid with a list.
  EXPECT_EQ(value, QVariant(30));
}

TEST_F(RecordPickerTest, ADatasetThatCannotOpenRaises) {
  Table->SetTableName("no_such_table");
  QVariant value;
  try {
    SelectLinkedDatasetRecord(Table, "id", value, false, bsGrid);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Набор данных \"Rows\" не может быть открыт");
  }
}

TEST_F(RecordPickerTest, TheIndexListSwitchesTheOrder) {
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec("CREATE INDEX IF NOT EXISTS pick_by_nu_desc ON pick_rows (nu DESC, id)"));
  ui::ScriptedAnswers answers;
  QStringList offered;
  answers.AnswerDialog([&](QDialog& d) {
    auto& form = static_cast<TLinkedDatasetForm&>(d);
    EXPECT_TRUE(form.ComboBoxIndex->isEnabled());
    for (int i = 0; i < form.ComboBoxIndex->count(); ++i) offered << form.ComboBoxIndex->itemText(i);
    // The index's columns order the rows, descending where it does.
    form.IndexChosen("pick_by_nu_desc");
    EXPECT_EQ(form.Dataset()->FieldByName("id").AsInteger(), 3);
    EXPECT_EQ(form.TmpIndex, "pick_by_nu_desc");
    // Field names serve as well; a name that is neither leaves the last.
    form.IndexChosen("num");
    // The text is set first, as a typed name would be, so that its return to the last applied
    // index can be seen.
    form.ComboBoxIndex->setCurrentText("no_such");
    form.IndexChosen("no_such");
    EXPECT_EQ(form.ComboBoxIndex->currentText(), "num");
    // Back to descending nu, where id 3 (nu 300) comes first; by num the first would be id 1.
    form.IndexChosen("pick_by_nu_desc");
    return int(ui::mrOk);
  });
  QVariant value;
  ASSERT_TRUE(SelectLinkedDatasetRecord(Table, "id", value, false, bsGrid));
  EXPECT_EQ(offered, (QStringList{"pick_by_nu_desc", "pick_rows_pkey"}));
  EXPECT_EQ(value.toInt(), 3) << "nu descending: the first row";
}

}  // namespace
}  // namespace tavex
