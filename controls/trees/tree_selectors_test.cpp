/*
 * Exercises the tree and combo selectors through index changes, key and wheel events, and measures
 * the popup they open. Add creates a selector of fixed width in the window and logs its closings
 * in Events; Show is called before a popup is opened. Steps within a test depend on each other,
 * since the choice, the expanded nodes and the log carry over.
 */
#include "controls/trees/tree_selectors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <vector>

#include "controls/kit/kit.h"

namespace tavex {
namespace {

class TreeSelectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetManualKitTimers(true);
    Layout = new QVBoxLayout(&Window);
  }
  void TearDown() override { SetManualKitTimers(false); }
  template <class T>
  T* Add() {
    auto* S = new T(&Window);
    // The hint and the popup's least width are both worked out from the box's width, so it is
    // pinned and does not follow the layout.
    S->setFixedWidth(120);
    Layout->addWidget(S);
    S->OnCloseUp = [this](TCustomSelector*, bool Selected) { Events.push_back(Selected ? "close+" : "close-"); };
    return S;
  }
  void Show(QWidget* Focus) {
    Window.show();
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    Focus->setFocus();
  }
  // Must outlive Window: the selectors are deleted with it, and their destructor calls CloseUp,
  // which may still report here.
  std::vector<QString> Events;
  QDialog Window;
  QVBoxLayout* Layout = nullptr;
};

TEST_F(TreeSelectorTest, ChoosingLeavesOnlyAndTheIndex) {
  auto* S = Add<TTreeSelector>();
  EXPECT_EQ(S->PopupStyle(), tpsTreeView);
  // Positions count in tree order: Group 0, One 1, Two 2, Three 3.
  auto* Group = new QTreeWidgetItem(S->TreeView(), QStringList{"Group"});
  new QTreeWidgetItem(Group, QStringList{"One"});
  new QTreeWidgetItem(Group, QStringList{"Two"});
  new QTreeWidgetItem(S->TreeView(), QStringList{"Three"});
  std::vector<QString> Chosen;
  S->OnNodeSelected = [&](QObject*, QTreeWidgetItem* N) { Chosen.push_back(N ? N->text(0) : "nil"); };
  S->SetNoneText("(none)");

  EXPECT_EQ(S->ItemIndex(), -1);
  S->SetItemIndex(0);  // a group: refused
  EXPECT_EQ(S->ItemIndex(), -1);
  EXPECT_TRUE(Chosen.empty());
  // Two is reached by its position although Group is still collapsed.
  S->SetItemIndex(2);
  EXPECT_EQ(S->SelectedNode()->text(0), "Two");
  S->SetItemIndex(9);  // out of range: nothing chosen
  EXPECT_EQ(S->ItemIndex(), -1);
  EXPECT_EQ(S->SelectedNode(), nullptr);
  // The refused group left no entry, and clearing the choice was reported with a null node.
  EXPECT_EQ(Chosen, (std::vector<QString>{"Two", "nil"}));

  // Enter on a group toggles it; on a leaf it chooses and closes with a choice.
  Show(S);
  S->DropDown();
  ASSERT_TRUE(S->IsDroppedDown());
  EXPECT_FALSE(S->TreeView()->hasFocus());
  S->TreeView()->setCurrentItem(Group);
  QTest::keyClick(S, Qt::Key_Return);
  EXPECT_TRUE(Group->isExpanded());
  EXPECT_TRUE(S->IsDroppedDown());
  // Down reaches One because Group was just expanded; with Group collapsed the next row would be
  // Three.
  QTest::keyClick(S, Qt::Key_Down);
  EXPECT_EQ(S->TreeView()->currentItem()->text(0), "One");
  QTest::keyClick(S, Qt::Key_Return);
  EXPECT_FALSE(S->IsDroppedDown());
  EXPECT_EQ(S->SelectedNode()->text(0), "One");
  EXPECT_EQ(Events.back(), "close+");
  S->DropDown();
  QTest::keyClick(S, Qt::Key_Escape);
  EXPECT_EQ(Events.back(), "close-");

  // A chosen node deleted from the tree is forgotten.
  delete Group;
  // Deleting a QTreeWidgetItem deletes its children, so the chosen One went with Group.
  // SelectedNode() no longer finds it in the tree and returns nullptr.
  EXPECT_EQ(S->SelectedNode(), nullptr);

  // The wheel over the closed box is left for the parent in both directions.
  for (int Delta : {120, -120}) {
    QWheelEvent W(QPointF(5, 5), S->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, Delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(S, &W);
    EXPECT_FALSE(W.isAccepted()) << Delta;
  }
}

TEST_F(TreeSelectorTest, AutoHint) {
  auto* S = Add<TTreeSelector>();
  new QTreeWidgetItem(S->TreeView(), QStringList{"ab"});
  // Sixty wide letters overflow a box of 120, whereas "ab" fits, so the two rows cover both
  // branches of the hint.
  new QTreeWidgetItem(S->TreeView(), QStringList{QString(60, 'W')});
  S->SetAutoHintSimple("Kind");
  S->SetAutoHint(true);
  EXPECT_EQ(S->toolTip(), "Kind");
  S->SetItemIndex(0);
  EXPECT_EQ(S->toolTip(), "Kind");
  S->SetItemIndex(1);
  EXPECT_EQ(S->toolTip(), "Kind\r(" + QString(60, 'W') + ")");
  S->SetAutoHintFormat("Kind: %1");
  // Setting the format does not refresh the tooltip, so the update is asked for. The format then
  // takes precedence over the simple hint.
  S->UpdateAutoHint();
  EXPECT_EQ(S->toolTip(), "Kind: " + QString(60, 'W'));
  S->SetAutoHint(false);
  EXPECT_EQ(S->toolTip(), "");
}

TEST_F(TreeSelectorTest, ComboSizingRulesAndChoosing) {
  auto* S = Add<TComboSelector>();
  int Changes = 0;
  S->OnChange = [&](TCustomSelector*) {
    ++Changes;
    Events.push_back("change");
  };
  Show(S);
  S->DropDown();  // no items: no popup
  EXPECT_FALSE(S->IsDroppedDown());

  QStringList Ten;
  for (int I = 0; I < 10; ++I) Ten << QStringLiteral("Item %1").arg(I);
  S->SetItems(Ten);
  S->DropDown();
  ASSERT_TRUE(S->IsDroppedDown());
  const int Row = S->TreeView()->visualItemRect(S->TreeView()->topLevelItem(0)).height();
  // Ten is the largest count shown in full, without a scroll bar.
  EXPECT_EQ(S->TreeView()->height(), 10 * Row);
  S->CloseUp(false);

  S->SetItems(Ten + QStringList{"Item 10"});
  S->setFixedWidth(20);  // the box no longer widens the list
  S->DropDown();
  ASSERT_TRUE(S->IsDroppedDown());
  // The eleventh row brings the height down to eight rows.
  EXPECT_EQ(S->TreeView()->height(), 8 * Row);

  // Choosing a row: one change, then the close with a choice.
  Events.clear();
  // No row is current yet, so Down goes to the first one, index 0.
  QTest::keyClick(S, Qt::Key_Down);
  QTest::keyClick(S, Qt::Key_Return);
  // The order follows from PopupTreeChoose, which reports the node before it closes the popup.
  EXPECT_EQ(Events, (std::vector<QString>{"change", "close+"}));
  EXPECT_EQ(S->ItemIndex(), 0);
  EXPECT_EQ(Changes, 1);
  // Opening again rebuilds the rows without a new change.
  S->DropDown();
  // The rebuild restores the row through the base NodeSelected, which does not fire OnChange.
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(S->ItemIndex(), 0);
  S->CloseUp(false);

  // Never wider than half the screen.
  S->SetItems({QString(2000, 'W'), "b"});
  S->DropDown();
  // The box is still 20 wide, so the limit is tested on the list's own width.
  EXPECT_LE(S->TreeView()->width(), S->screen()->geometry().width() / 2);
  S->CloseUp(false);
}

TEST_F(TreeSelectorTest, WidthOfTenAndElevenRows) {
  auto* S = Add<TComboSelector>();
  // Narrower than the texts, so the list's width comes from its rows and not from the box.
  S->setFixedWidth(10);
  Show(S);
  QStringList Items;
  for (int I = 0; I < 10; ++I) Items << QStringLiteral("Row %1").arg(I);
  S->SetItems(Items);
  S->DropDown();
  const int W10 = S->TreeView()->width();
  S->CloseUp(false);
  // The eleventh text repeats an earlier one, so the widest text is the same and the scroll bar
  // alone can account for the difference.
  S->SetItems(Items + QStringList{"Row 1"});
  S->DropDown();
  const int Bar = S->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, S);
  EXPECT_EQ(S->TreeView()->width(), W10 + Bar);
  S->CloseUp(false);
}

TEST_F(TreeSelectorTest, MenuStyle) {
  auto* S = Add<TTreeSelector>();
  auto* Group = new QTreeWidgetItem(S->TreeView(), QStringList{"Group"});
  new QTreeWidgetItem(Group, QStringList{"Leaf"});
  S->SetPopupStyle(tpsPopupMenu);
  // DropDown would otherwise wait in the menu's modal loop and the test could not go on.
  S->SetMenuExec(false);
  Show(S);
  S->DropDown();
  ASSERT_NE(S->DropDownMenu(), nullptr);
  // value(0) gives nullptr for an empty list, which the next line turns into a plain test failure.
  QAction* G = S->DropDownMenu()->actions().value(0);
  ASSERT_NE(G, nullptr);
  ASSERT_NE(G->menu(), nullptr);
  G->menu()->actions().first()->trigger();
  EXPECT_EQ(S->SelectedNode()->text(0), "Leaf");
  // Group is 0 and Leaf 1: a choice from the menu also moves the tree's current item, which
  // ItemIndex reads.
  EXPECT_EQ(S->ItemIndex(), 1);
}

}  // namespace
}  // namespace tavex
