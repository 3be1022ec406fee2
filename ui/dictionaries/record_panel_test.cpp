/*
 * Builds a page of typical controls in code and checks what ClearControls and EnableControls leave
 * behind. No window is shown: the tests read the widgets' state directly.
 */
#include "ui/dictionaries/record_panel.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavex {
namespace {

// A page with the controls the special pages hold, one inside a nested panel.
struct TPage {
  // Members are initialised in this order, so Page must come before its children and Inner before
  // the controls created in it. Page owns them all through Qt's parent links, which is why the raw
  // pointers are not deleted.
  QWidget Page;
  QComboBox* Combo = new QComboBox(&Page);
  QWidget* Inner = new QWidget(&Page);
  QLineEdit* Edit = new QLineEdit(Inner);
  QPlainTextEdit* Memo = new QPlainTextEdit(Inner);
  QListWidget* List = new QListWidget(Inner);
  QTreeWidget* Params = new QTreeWidget(Inner);
  QTreeWidget* Relays = new QTreeWidget(Inner);
  QToolButton* Add = new QToolButton(Inner);
  QToolButton* Delete = new QToolButton(Inner);
  QToolButton* AddDefence = new QToolButton(Inner);
  TPage() {
    Relays->setObjectName("RelayList");
    Delete->setObjectName("DeleteButton");
    AddDefence->setObjectName("AddDefenceButton");
    Combo->addItem("нет", 0);
    Combo->addItem("первый", 1);
    // Starts away from the entry of key 0, so that the reset to index 0 is visible.
    Combo->setCurrentIndex(1);
    Edit->setText("текст");
    Memo->setPlainText("заметка");
    List->addItem("строка");
    new QTreeWidgetItem(Params, QStringList{"параметр"});
    new QTreeWidgetItem(Relays, QStringList{"РТ-40"});
  }
};

TEST(RecordPanelTest, ClearingEmptiesAndDisablesEveryControlButTheRelayCatalogue) {
  TPage p;
  ClearControls(&p.Page);
  EXPECT_FALSE(p.Page.isEnabled());
  EXPECT_FALSE(p.Inner->isEnabled());
  EXPECT_FALSE(p.Edit->isEnabled());
  EXPECT_EQ(p.Combo->currentIndex(), 0);  // the entry of key 0
  EXPECT_TRUE(p.Edit->text().isEmpty());
  EXPECT_TRUE(p.Memo->toPlainText().isEmpty());
  EXPECT_EQ(p.List->count(), 0);
  EXPECT_EQ(p.Params->topLevelItemCount(), 0);
  // Params is the same class and was emptied; the object name alone makes the difference.
  EXPECT_EQ(p.Relays->topLevelItemCount(), 1);
  // A combo without an entry of key 0 shows none.
  QWidget other;
  auto* combo = new QComboBox(&other);
  // Adding the first item to an empty combo makes it current, so the -1 below comes from the
  // clearing.
  combo->addItem("первый", 1);
  ClearControls(&other);
  EXPECT_EQ(combo->currentIndex(), -1);
}

TEST(RecordPanelTest, EnablingLeavesTheButtonsOfAChosenEntryDisabled) {
  TPage p;
  // Disables the controls explicitly first; fresh widgets start enabled and would prove nothing.
  ClearControls(&p.Page);
  EnableControls(&p.Page);
  EXPECT_TRUE(p.Page.isEnabled());
  EXPECT_TRUE(p.Inner->isEnabled());
  EXPECT_TRUE(p.Edit->isEnabled());
  // Add has no object name, so it is not taken for a button that needs a chosen entry.
  EXPECT_TRUE(p.Add->isEnabled());
  EXPECT_FALSE(p.Delete->isEnabled());
  EXPECT_FALSE(p.AddDefence->isEnabled());
}

}  // namespace
}  // namespace tavex
