// The dictionary value picker and the checked list, offscreen, on the test
// database, answered by script.
#include "ui/dictionaries/select_dict_value.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "controls/trees/tree_edit.h"
#include "db/types/type_library.h"
#include "objects/rows/test_support.h"
#include "platform/ui/scripted_answers.h"
#include "testing/printers.h"
#include "plugin/core/power_services.h"
#include "ui/dictionaries/items_list_form.h"
#include "ui/dictionaries/list_search.h"
#include "plugin/core/test_support_services.h"

namespace tavex {
namespace {

// The texts in row order, so a comparison checks both content and order.
QStringList Captions(QListWidget* List) {
  QStringList r;
  for (int i = 0; i < List->count(); ++i) r << List->item(i)->text();
  return r;
}

// The cast to a reference throws std::bad_cast if some other dialog was opened, so a test cannot
// go on with the wrong form.
TSelectDictValueFrm& Picker(QDialog& D) { return dynamic_cast<TSelectDictValueFrm&>(D); }

// Adds the hidden-row columns once for the suite, because a second ADD COLUMN of the same name
// would fail. The rows are cleared and written anew before each test, so tests may change them
// freely.
class SelectDictValueTest : public objtest::TObjectsTest {
 protected:
  static void SetUpTestSuite() {
    TObjectsTest::SetUpTestSuite();
    objtest::Exec("ALTER TABLE Справочник_типов_кровель ADD COLUMN Скрытое boolean");
    // The two tables get differently named columns, so that both names for a hidden row are
    // covered.
    objtest::Exec("ALTER TABLE Справочник_типов_окон ADD COLUMN Hidden boolean");
  }
  void SetUp() override {
    TObjectsTest::SetUp();
    Clear({"Справочник_типов_кровель", "Справочник_типов_окон", "Справочник_заземляющих_дугогосящих_реакторов"});
    // The spaces around "Шифер" exercise the trimming, and the null of row 2 must count as not
    // hidden.
    Exec("INSERT INTO Справочник_типов_кровель (Код_типа_кровли, Описание, Скрытое) VALUES "
         "(1, ' Шифер ', false), (2, 'Черепица', null), (3, 'Металл', false), (4, 'Шиферная плитка', false)");
  }

 protected:
  // The dictionaries' windows, answered by the tests.
  testing::TScopedDictionaryWindows Dictionaries;
};

TEST_F(SelectDictValueTest, TheListLeavesOutHiddenRowsAndGivenKeysAndCancelGivesMinusOne) {
  ui::ScriptedAnswers answers;
  QStringList shown;
  // Starts as true, so the check below fails if the answer never ran.
  bool okAtStart = true;
  QString title;
  // The answer is queued here and runs when SelectDictValue opens its dialog; the captured
  // variables are filled by the time that call returns.
  answers.AnswerDialog([&](QDialog& d) {
    shown = Captions(Picker(d).TypesList());
    okAtStart = Picker(d).OkButton()->isEnabled();
    title = d.windowTitle();
    return ui::mrCancel;
  });
  EXPECT_EQ(SelectDictValue(pdRoofType, "Кровля", {3}), -1);
  // Key 3, "Металл", is the excluded one; the others follow "<не задано>" in the order of their
  // keys.
  EXPECT_EQ(shown, (QStringList{"<не задано>", "Шифер", "Черепица", "Шиферная плитка"}));
  EXPECT_FALSE(okAtStart);
  EXPECT_EQ(title, "Кровля");

  // A click on an item enables OK, which gives its key.
  answers.AnswerDialog([](QDialog& d) {
    QListWidget* list = Picker(d).TypesList();
    // The real click below needs a shown, laid out list for its item rectangles.
    d.show();
    // Row 0 is "<не задано>" and row 1 "Шифер", so row 2 is "Черепица" with key 2.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    EXPECT_TRUE(Picker(d).OkButton()->isEnabled());
    Picker(d).OkButton()->click();
    return ui::mrOk;
  });
  EXPECT_EQ(SelectDictValue(pdRoofType, QString()), 2);

  // Every row hidden (by either column): only "<не задано>", which is 0.
  Exec("UPDATE Справочник_типов_кровель SET Скрытое = true");
  Exec("INSERT INTO Справочник_типов_окон (Код_типа_окон, Описание, Hidden) VALUES (1, 'Двойные', true)");
  for (int dict : {pdRoofType, pdWindowType}) {
    answers.AnswerDialog([&](QDialog& d) {
      shown = Captions(Picker(d).TypesList());
      // Also selects the row, so the 0 below comes from the item of "<не задано>" and not from an
      // empty selection.
      Picker(d).TypesList()->setCurrentRow(0);
      return ui::mrOk;
    });
    EXPECT_EQ(SelectDictValue(dict, QString()), 0) << dict;
    EXPECT_EQ(shown, QStringList{"<не задано>"}) << dict;
  }
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

TEST_F(SelectDictValueTest, SearchWrapsOnTypingAndStepsWithoutWrapping) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& d) {
    TSelectDictValueFrm& form = Picker(d);
    TListSearchPanel* search = form.SearchPanel();
    // The rows are 0 "<не задано>", 1 "Шифер", 2 "Черепица", 3 "Металл" and 4 "Шиферная плитка";
    // the hits below are these row numbers.
    form.TypesList()->setCurrentRow(2);  // "Черепица"
    search->FindEdit()->setText("шиф");
    EXPECT_EQ(search->Hit(), 4);  // forward from the selected item first
    search->NextButtonClick();
    // Row 1 also matches, but stepping forward from the last match stays there.
    EXPECT_EQ(search->Hit(), 4);  // no wrap
    search->PrevButtonClick();
    EXPECT_EQ(search->Hit(), 1);
    search->PrevButtonClick();
    // The same at the other end: no match lies above row 1, so the hit is kept.
    EXPECT_EQ(search->Hit(), 1);
    form.TypesList()->setCurrentRow(4);
    search->FindEdit()->setText("шифе");
    // The search begins with the selected row itself: row 4 matches and is found before row 1.
    EXPECT_EQ(search->Hit(), 4);
    form.TypesList()->setCurrentRow(3);
    search->FindEdit()->setText("шифер");
    EXPECT_EQ(search->Hit(), 4);
    search->FindEdit()->setText("ЧЕРЕП");
    // Rows 3 and 4 do not match, so the search goes on from the top and reaches row 2. Case is
    // ignored.
    EXPECT_EQ(search->Hit(), 2);  // from the top up to the start
    search->FindEdit()->setText("zzz");
    // No match gives 0, the row of "<не задано>".
    EXPECT_EQ(search->Hit(), 0);
    // Searching selects nothing; sorting orders by caption.
    EXPECT_EQ(form.TypesList()->currentRow(), 3);
    search->SortButtonClick();
    // "<" sorts before the letters, and "Шифер" before the longer text that begins with it.
    EXPECT_EQ(Captions(form.TypesList()), (QStringList{"<не задано>", "Металл", "Черепица", "Шифер", "Шиферная плитка"}));
    // Drawn with the hit marked (smoke: the delegate paints every item).
    d.show();
    // Grabbing the widget renders it into a pixmap, which makes the delegate paint.
    EXPECT_FALSE(form.TypesList()->grab().isNull());
    return ui::mrCancel;
  });
  EXPECT_EQ(SelectDictValue(pdRoofType, QString()), -1);
}

TEST_F(SelectDictValueTest, TheTreeConfirmsOnlyRecordsAndTheEditorButtonSelectsItsResult) {
  // The first two captions share "РДМ-", which the tree shows as a group node; the third does not
  // belong to it.
  Exec("INSERT INTO Справочник_заземляющих_дугогосящих_реакторов (Код_типа_реактора, Описание) VALUES "
       "(1, 'РДМ-300'), (2, 'РДМ-480'), (3, 'ЗРОМ-190')");
  // A value the picker would not pass, so the last check fails if the editor was never asked.
  int32_t asked = -2;
  Dictionaries->OnEditDictionary = [&](int32_t Dict, int32_t Key) {
    asked = Key;
    EXPECT_EQ(Dict, pdGroundReactor);
    // Plays an editor closed on record 2, whichever record it was opened on.
    return 2;
  };
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& d) {
    TSelectDictValueFrm& form = Picker(d);
    QTreeWidget* tree = form.TreeView();
    EXPECT_TRUE(form.UseTreeSelector);
    EXPECT_TRUE(form.SearchPanel()->isHidden());
    QTreeWidgetItem* group = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if ((*it)->text(0) == "РДМ-") group = *it;
    // Collected for the failure message, to show what the tree held if the group is not found.
    QStringList texts;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) texts << (*it)->text(0);
    EXPECT_TRUE(group) << texts.join(u'|').toStdString();
    // EXPECT_TRUE does not stop the test, so this return keeps the null pointer from being used
    // below.
    if (!group) return ui::mrCancel;
    tree->setCurrentItem(group);
    EXPECT_FALSE(form.OkButton()->isEnabled());
    // Emitted by hand, so the test needs no screen position. A result still 0 shows that the
    // dialog was not accepted on a group.
    emit tree->itemDoubleClicked(group, 0);
    EXPECT_EQ(d.result(), 0);
    // The tree sorts ascending, so the first child is "РДМ-300" with key 1, the key the editor is
    // asked for.
    tree->setCurrentItem(group->child(0));
    EXPECT_TRUE(form.OkButton()->isEnabled());
    form.SpeedButtonDict()->click();
    // The editor's answer 2 moved the selection from "РДМ-300" to "РДМ-480".
    EXPECT_EQ(form.SelectedKey(), 2);
    return ui::mrOk;
  });
  EXPECT_EQ(SelectDictValue(pdGroundReactor, QString(), {2}), 2);  // the tree ignores left-out keys
  EXPECT_EQ(asked, 1);
}

TEST_F(SelectDictValueTest, WithoutDictionaryMetadataNothingIsShown) {
  std::vector<TDictInfo> saved;
  // The swap empties the shared list and keeps its content in saved. The swap at the end must run,
  // or later tests would find no metadata; the EXPECT checks between do not return early.
  saved.swap(DictInfoList());
  ui::ScriptedAnswers answers;
  EXPECT_EQ(SelectDictValue(pdRoofType, QString()), -1);
  // No dialog was opened: -1 alone would also fit a cancelled one.
  EXPECT_TRUE(answers.Questions().isEmpty());
  saved.swap(DictInfoList());
}

TEST(SelectCheckedItemsTest, OkKeepsTheCheckedItemsInDisplayOrderAndCancelKeepsTheList) {
  const QList<QPair<QString, int32_t>> original{{"Улица Лесная", 5}, {"Березовая", 7}, {"Абрикосовая", 9}};
  // A working copy, because SelectCheckedItems changes the list it is given; original serves for
  // comparison and for the next round.
  auto items = original;
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& d) {
    auto& form = dynamic_cast<TItemsListFrm&>(d);
    // Of the two captions the second becomes the title; further down an empty second one leaves
    // the first.
    EXPECT_EQ(d.windowTitle(), "Второй");
    d.show();
    QListWidget* list = form.ItemsList();
    // A press on the check picture toggles; one on the text does not.
    const QRect first = list->visualItemRect(list->item(0));
    // Five pixels from the left edge lie on the check picture, eighty on the text.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(first.left() + 5, first.center().y()));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked) << first.x() << "," << first.y() << " " << first.width();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(first.left() + 80, first.center().y()));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    list->item(2)->setCheckState(Qt::Checked);
    // Sorting moves "Абрикосовая" (9) above "Улица Лесная" (5), so the result shows whether
    // display order or the original order is returned.
    form.SearchPanel()->SortButtonClick();
    return ui::mrOk;
  });
  EXPECT_TRUE(SelectCheckedItems(0, items, "Первый", "Второй"));
  EXPECT_EQ(items, (QList<QPair<QString, int32_t>>{{"Абрикосовая", 9}, {"Улица Лесная", 5}}));

  items = original;
  answers.AnswerDialog([](QDialog& d) {
    // Checks everything before cancelling, so an unchanged list proves that the checks were
    // discarded.
    dynamic_cast<TItemsListFrm&>(d).SelectAll()->click();
    return ui::mrCancel;
  });
  EXPECT_FALSE(SelectCheckedItems(0, items, "Первый", QString()));
  EXPECT_EQ(items, original);

  answers.AnswerDialog([](QDialog& d) {
    auto& form = dynamic_cast<TItemsListFrm&>(d);
    EXPECT_EQ(d.windowTitle(), "Первый");
    form.SelectAll()->click();
    // Confirming with nothing checked still counts as OK: the call returns true and the list
    // becomes empty.
    form.ClearAll()->click();
    return ui::mrOk;
  });
  EXPECT_TRUE(SelectCheckedItems(0, items, "Первый", QString()));
  EXPECT_TRUE(items.isEmpty());
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

}  // namespace
}  // namespace tavex
