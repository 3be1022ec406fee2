// Replacing and deleting dictionary records on the test database.
#include "ui/dictionaries/dict_substitute.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

#include "db/dictionaries/dict_info.h"
#include "db/transactions/transaction_level.h"
#include "objects/rows/rows.h"
#include "objects/rows/test_support.h"
#include "platform/ui/scripted_answers.h"
#include "testing/printers.h"
#include "ui/dictionaries/active_dict.h"
#include "ui/dictionaries/dict_edit_form.h"
#include "ui/dictionaries/items_list_form.h"
#include "ui/dictionaries/select_dict_value.h"

namespace tavex {
namespace {

// Fixture with three street types and two tables referring to them. One takes each replacement;
// the other can refuse it, through its UNIQUE column or through a trigger a test adds.
class DictSubstituteTest : public objtest::TObjectsTest {
 protected:
  static void SetUpTestSuite() {
    TObjectsTest::SetUpTestSuite();
    // Two columns refer to the same dictionary, so a replacement has to rewrite both of them in
    // one table.
    objtest::Exec("CREATE TABLE Дома_проверки (Номер serial PRIMARY KEY, Тип integer REFERENCES StreetTypes, "
                  "Тип_прежний integer REFERENCES StreetTypes)");
    // UNIQUE makes a replacement fail naturally: once types 1 and 2 are both present, moving 2 to
    // 1 would store 1 twice.
    objtest::Exec("CREATE TABLE Уникальные_проверки (Номер serial PRIMARY KEY, Тип integer UNIQUE REFERENCES StreetTypes)");
  }
  void SetUp() override {
    TObjectsTest::SetUp();
    // The referring tables are cleared before StreetTypes, which their foreign keys point to.
    Clear({"Дома_проверки", "Уникальные_проверки", "StreetTypes"});
    Exec("INSERT INTO StreetTypes (TypeID, Name, Abbr) VALUES (1, 'улица', 'ул.'), (2, 'улица дубль', 'ул'), "
         "(3, 'проспект', 'пр-т')");
    Exec("INSERT INTO Дома_проверки (Тип, Тип_прежний) VALUES (2, 2), (2, 1), (3, 2)");
    FDict.Fill(&GetDictInfoByID(pdStreetType));
  }
  void TearDown() override {
    // A test that stops early would otherwise leave the trigger to refuse updates in the next one.
    Exec("DROP TRIGGER IF EXISTS отказ_замены ON Уникальные_проверки");
    TObjectsTest::TearDown();
  }
  // Ordered by the serial key, so the rows come in the order inserted: SetUp leaves "2,2|2,1|3,2".
  static QString Houses() { return objtest::Rows("SELECT Тип, Тип_прежний FROM Дома_проверки ORDER BY Номер"); }
  TActiveDict FDict;
};

TEST_F(DictSubstituteTest, AColumnTheServerRefusesIsUndoneAloneAndTheOthersStay) {
  Exec("INSERT INTO Уникальные_проверки (Тип) VALUES (1), (2)");
  ui::ScriptedAnswers answers;
  {
    // The outer level shows that a refusal inside does not spoil the caller's transaction: its
    // commit still keeps the columns that succeeded.
    TTransactionLevel level(ObjectsTransactions());
    EXPECT_FALSE(SubstituteItem(FDict, 1, false, 1, {2}));
    level.Commit();
  }
  // Each 2 has become 1 in both columns, and the 3 is untouched.
  EXPECT_EQ(Houses(), "1,1|1,1|3,1");
  EXPECT_EQ(Rows("SELECT Тип FROM Уникальные_проверки ORDER BY Номер"), "1|2") << "the refused step alone is undone";
  // Nothing refers to the keys: nothing to do, and success.
  EXPECT_TRUE(SubstituteItem(FDict, 1, false, 1, {99}));
  // With Report false the outcome is told by the return value alone, for the refusal as for the
  // success.
  EXPECT_TRUE(answers.Questions().isEmpty());
}

// Deletes type 2 through the form twice, first with a refused column and then without. Unlike
// SubstituteItem on its own, the form gives up the whole replacement when one column fails.
TEST_F(DictSubstituteTest, DeletingAUsedRecordMovesItsReferencesToTheChosenOneUnlessAColumnFails) {
  TDictEditForm form;
  ASSERT_TRUE(form.ChooseDictionary(form.GetNodeByType(pdStreetType)));
  ASSERT_TRUE(form.SelectRowByKey(2));
  ui::ScriptedAnswers answers;
  // The second column fails: everything stays, and no deletion happens.
  Exec("INSERT INTO Уникальные_проверки (Тип) VALUES (2)");
  Exec("CREATE OR REPLACE FUNCTION отказ_замены() RETURNS trigger LANGUAGE plpgsql AS $$ "
       "BEGIN RAISE EXCEPTION 'замена запрещена'; END $$");
  Exec("CREATE TRIGGER отказ_замены BEFORE UPDATE ON Уникальные_проверки FOR EACH ROW EXECUTE FUNCTION отказ_замены()");
  QStringList offered;
  // Used by both attempts: notes what the picker offers and chooses type 3. The cast to a
  // reference throws if another dialog opens at this point.
  auto pick = [&offered](QDialog& d) {
    auto& picker = dynamic_cast<TSelectDictValueFrm&>(d);
    for (int i = 0; i < picker.TypesList()->count(); ++i) offered << picker.TypesList()->item(i)->text();
    picker.SelectKey(3);
    return ui::mrOk;
  };
  // Answers are taken in this order: the confirmation dialog, the box saying the record is in use,
  // Yes to replacing it, the picker and the outcome box.
  answers.AnswerDialog(ui::mrOk).Answer(ui::mrOk).Answer(ui::mrYes).AnswerDialog(pick).Answer(ui::mrOk);
  form.DeleteButtonClick();
  EXPECT_FALSE(offered.contains("улица дубль")) << "the record itself is left out";
  EXPECT_TRUE(answers.LastText().startsWith("Не удалось произвести замену в 1 из 1 таблиц")) << answers.LastText().toStdString();
  // The server accepted the changes to this table, yet they are undone with the rest, because the
  // record was not going to be deleted.
  EXPECT_EQ(Houses(), "2,2|2,1|3,2");
  EXPECT_EQ(Rows("SELECT Тип FROM Уникальные_проверки"), "2");
  EXPECT_EQ(Text("SELECT count(*) FROM StreetTypes"), "3");
  EXPECT_EQ(form.DictItemsList()->topLevelItemCount(), 3);

  // Without the failure: every reference moves, the record goes, the count shows.
  Exec("DROP TRIGGER отказ_замены ON Уникальные_проверки");
  answers.AnswerDialog(ui::mrOk).Answer(ui::mrOk).Answer(ui::mrYes).AnswerDialog(pick).Answer(ui::mrOk);
  form.DeleteButtonClick();
  EXPECT_EQ(answers.LastText(), "Места вхождения всех выбранных записей (1 таблиц) были успешно заменены.");
  // From "2,2|2,1|3,2", each 2 is now 3, and the 1 in the second row stays.
  EXPECT_EQ(Houses(), "3,3|3,1|3,3");
  EXPECT_EQ(Rows("SELECT Тип FROM Уникальные_проверки"), "3");
  EXPECT_EQ(Text("SELECT count(*) FROM StreetTypes WHERE TypeID = 2"), "0");
  EXPECT_EQ(form.DictItemsList()->topLevelItemCount(), 2);
  EXPECT_EQ(form.DictEditState, TDictEditState::Deleted);
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

TEST_F(DictSubstituteTest, AnUnusedRecordIsDeletedAfterItsConfirmationAndCancelKeepsIt) {
  TDictEditForm form;
  ASSERT_TRUE(form.ChooseDictionary(form.GetNodeByType(pdStreetType)));
  Exec("INSERT INTO StreetTypes (TypeID, Name) VALUES (7, 'тупик')");
  // The row was inserted behind the form's back, so the list has to be read again before key 7 can
  // be selected.
  form.Refresh();
  ASSERT_TRUE(form.SelectRowByKey(7));
  ui::ScriptedAnswers answers;
  // Only the confirmation is answered: nothing refers to type 7, so no in-use box or picker
  // follows.
  answers.AnswerDialog(ui::mrCancel);
  form.DeleteButtonClick();
  EXPECT_EQ(Text("SELECT count(*) FROM StreetTypes WHERE TypeID = 7"), "1");
  answers.AnswerDialog(ui::mrOk);
  form.DeleteButtonClick();
  EXPECT_EQ(Text("SELECT count(*) FROM StreetTypes WHERE TypeID = 7"), "0");
  EXPECT_EQ(form.ItemsCountLabel()->text(), "3");
}

// Merges streets 2 and 3 into street 1 while a trigger keeps street 3 from being deleted. The
// references and synonyms must move all the same, and only the deletion is reported as incomplete.
TEST_F(DictSubstituteTest, UsingAStreetInsteadOfTwoMergesSynonymsAndCountsAStreetThatCannotGo) {
  Exec("CREATE TABLE IF NOT EXISTS Здания_улиц (Номер serial PRIMARY KEY, Улица integer REFERENCES Streets)");
  // Listed from the referring table to the one referred to, so no foreign key stands in the way.
  Clear({"Здания_улиц", "Streets", "Localities", "LocalityTypes"});
  Exec("INSERT INTO LocalityTypes (TypeID, Name, Abbr) VALUES (1, 'поселок', 'пос.')");
  Exec("INSERT INTO Localities (LocalityID, Name, TypeID) VALUES (1, 'Заречный', 1)");
  // Streets 1 and 2 share the synonym "Лесн." and street 3 has none, which tests both duplicates
  // and NULL when the lists are joined.
  Exec("INSERT INTO Streets (StreetID, LocalityID, Name, TypeID, Synonyms) VALUES (1, 1, 'Лесная', 1, 'Лесн.'), "
       "(2, 1, 'Лесная ул', 1, 'Лесн.;Лесной'), (3, 1, 'Лесная-2', 1, NULL)");
  Exec("INSERT INTO Здания_улиц (Улица) VALUES (2), (3), (1)");
  Exec("CREATE OR REPLACE FUNCTION отказ_улицы() RETURNS trigger LANGUAGE plpgsql AS $$ "
       "BEGIN RAISE EXCEPTION 'улица нужна'; END $$");
  // Refuses only the deletion of street 3; updates of rows that refer to it still pass.
  Exec("CREATE TRIGGER отказ_улицы BEFORE DELETE ON Streets FOR EACH ROW WHEN (OLD.StreetID = 3) "
       "EXECUTE FUNCTION отказ_улицы()");
  TDictEditForm form;
  ASSERT_TRUE(form.ChooseDictionary(form.GetNodeByType(pdStreet)));
  ASSERT_TRUE(form.SelectRowByKey(1));
  ui::ScriptedAnswers answers;
  QStringList offered;
  answers.AnswerDialog([&offered](QDialog& d) {
    auto& list = dynamic_cast<TItemsListFrm&>(d);
    for (int i = 0; i < list.ItemsList()->count(); ++i) offered << list.ItemsList()->item(i)->text();
    list.SetAllChecked(true);
    return ui::mrOk;
  });
  // Every question before the writes, the outcomes after them.
  answers.Answer(ui::mrYes).Answer(ui::mrYes).Answer(ui::mrYes).Answer(ui::mrOk).Answer(ui::mrOk);
  form.UseInsteadOfButtonClick();
  // Dropped before the assertions, since a failed ASSERT returns at once and TearDown removes only
  // the other trigger.
  Exec("DROP TRIGGER отказ_улицы ON Streets");
  // Streets 2 and 3: the current street is not offered as its own replacement.
  ASSERT_EQ(offered.size(), 2);
  EXPECT_TRUE(offered[0].startsWith("Лесная ул,   Заречный,   Код в КЛАДР: ")) << offered[0].toStdString();
  const QList<ui::TQuestion>& q = answers.Questions();
  // The list dialog counts as the first question, followed by three that take Yes and two outcome
  // boxes.
  ASSERT_EQ(q.size(), 6);
  EXPECT_EQ(q[1].Text, "Выбранные значения (2 шт.) будут заменены на текущее. Продолжить?");
  // "Лесн." is left out because street 1 has it already. Street 2 adds "Лесной" and its own name,
  // and street 3, without synonyms, adds just its name.
  EXPECT_EQ(q[2].Text, "Создать для улицы Лесная следующие синонимы: Лесной;Лесная ул;Лесная-2?");
  EXPECT_EQ(q[3].Text, "Удалить освобождённые записи?");
  EXPECT_EQ(q[4].Text, "Места вхождения всех выбранных записей (2 таблиц) были успешно заменены.");
  EXPECT_TRUE(q[5].Text.startsWith("Не удалось удалить 1 из 2 объектов.")) << q[5].Text.toStdString();
  EXPECT_EQ(Rows("SELECT Улица FROM Здания_улиц ORDER BY Номер"), "1|1|1");
  EXPECT_EQ(Text("SELECT Synonyms FROM Streets WHERE StreetID = 1"), "Лесн.;Лесной;Лесная ул;Лесная-2");
  // Street 2 is gone, while street 3 stays with nothing referring to it.
  EXPECT_EQ(Rows("SELECT StreetID FROM Streets ORDER BY 1"), "1|3");
}

}  // namespace
}  // namespace tavex
