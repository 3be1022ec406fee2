/*
 * Drives a TTreeEdit with simulated keys, clicks and wheel events and checks its text, selection
 * data, popup state and notifications. The fixture fills the tree with three top-level leaves and
 * a group holding one leaf, and the edit's callbacks append to one Events log, so the order of
 * change and close can be compared as well. A test picks the popup style and shows the window
 * before it sends input, and its later steps build on the state left by the earlier ones.
 */
#include "controls/trees/tree_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QVBoxLayout>
#include <QScrollBar>
#include <QWheelEvent>
#include <vector>

#include "controls/kit/kit.h"

namespace tavex {
namespace {

// A window that records the wheel events that reach it.
class TWheelWindow : public QDialog {
 public:
  std::vector<int> Deltas;

 protected:
  void wheelEvent(QWheelEvent* E) override {
    Deltas.push_back(E->angleDelta().y());
    E->accept();
  }
};

class TreeEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Manual timers are switched on before the edit exists, so the whole test runs in that mode.
    SetManualKitTimers(true);
    Layout = new QVBoxLayout(&Window);
    E = new TTreeEdit(&Window);
    Layout->addWidget(E);
    E->OnChange = [this](TCustomComplexEdit*) { Events.push_back("change"); };
    E->OnCloseUp = [this](TCustomComplexEdit*, bool Selected) { Events.push_back(Selected ? "close+" : "close-"); };
    auto* T = E->TreeView();
    for (const char* S : {"Abc", "abd", "Xyz"}) {
      // Giving the tree as parent appends the node at the top level, so the order is Abc, abd, Xyz
      // and then Group. The data is the upper-case text, which lets a test tell SelectionData
      // ("ABD") from the node's text ("abd").
      auto* N = new QTreeWidgetItem(T, QStringList{QString::fromLatin1(S)});
      N->setData(0, kNodeDataRole, QString::fromLatin1(S).toUpper());
    }
    Group = new QTreeWidgetItem(T, QStringList{"Group"});
    Leaf = new QTreeWidgetItem(Group, QStringList{"Leaf"});
    Leaf->setData(0, kNodeDataRole, 42);
  }
  void TearDown() override {
    // gtest calls TearDown before it destroys the fixture, so the flush still finds the edit and
    // the Events log alive.
    TCustomComplexEdit::FlushModifyTimer();
    SetManualKitTimers(false);
  }
  // ASSERT_TRUE needs a void function and returns from this one alone, so a test body carries on
  // after a failure here. Focus is set after activation because a widget gets the keyboard focus
  // at once only in an active window.
  void Show() {
    Window.show();
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    E->setFocus();
  }
  // Declared before Window and so destroyed after it: a callback fired while the window deletes
  // the edit can still append here.
  std::vector<QString> Events;
  TWheelWindow Window;
  QVBoxLayout* Layout = nullptr;
  TTreeEdit* E = nullptr;
  QTreeWidgetItem* Group = nullptr;
  QTreeWidgetItem* Leaf = nullptr;
};

TEST_F(TreeEditTest, TypingSelectsTheExactOrLastPrefixMatch) {
  E->SetPopupStyle(tpsTreeView);
  Show();
  // Case is ignored: "ab" begins both "Abc" and "abd" and equals neither, so the later node,
  // "abd", is expected.
  QTest::keyClicks(E, "ab");
  ASSERT_TRUE(E->DroppedDown());  // typing opened the tree
  // The focus stays in the edit, so further typing goes on refining the match.
  EXPECT_FALSE(E->TreeView()->hasFocus());
  EXPECT_EQ(E->TreeView()->currentItem()->text(0), "abd");
  EXPECT_EQ(E->SelectionData(), QVariant("ABD"));
  // The text is now "abc", which equals "Abc" apart from case, so the exact match wins.
  QTest::keyClick(E, Qt::Key_C);
  EXPECT_EQ(E->TreeView()->currentItem()->text(0), "Abc");
  QTest::keyClick(E, Qt::Key_Q);
  EXPECT_EQ(E->TreeView()->currentItem()->text(0), "Abc");  // no match: unchanged

  // Enter on a leaf sets the text once and reports the close as a choice.
  Events.clear();
  QTest::keyClick(E, Qt::Key_Return);
  // The typed "abcq" gives way to the node's own text.
  EXPECT_EQ(E->Text(), "Abc");
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(Events, (std::vector<QString>{"change", "close+"}));

  // Clearing the text selects nothing and notifies nothing.
  Events.clear();
  E->selectAll();
  QTest::keyClick(E, Qt::Key_Delete);
  EXPECT_EQ(E->Text(), "");
  EXPECT_TRUE(Events.empty());
}

TEST_F(TreeEditTest, EnterOnAGroupTogglesAndEscapeClosesWithoutAChoice) {
  E->SetPopupStyle(tpsTreeView);
  Show();
  E->PressButton();
  ASSERT_TRUE(E->DroppedDown());
  E->TreeView()->setCurrentItem(Group);
  // The key goes to the edit, not to the tree. Group has a child, so Enter opens it instead of
  // choosing it, and the popup stays.
  QTest::keyClick(E, Qt::Key_Return);
  EXPECT_TRUE(Group->isExpanded());
  EXPECT_TRUE(E->DroppedDown());
  // A click on a leaf's label chooses it.
  const QRect R = E->TreeView()->visualItemRect(Leaf);
  // visualItemRect is in viewport coordinates, so the click is sent to the viewport. The rectangle
  // is usable because Enter has just expanded Group; a node under a collapsed parent has none.
  QTest::mouseClick(E->TreeView()->viewport(), Qt::LeftButton, {}, R.center());
  EXPECT_EQ(E->Text(), "Leaf");
  EXPECT_EQ(E->SelectionData(), QVariant(42));
  EXPECT_EQ(Events.back(), "close+");
  EXPECT_EQ(E->TreeView()->parentWidget(), E);  // parked inside the edit again
  EXPECT_FALSE(E->TreeView()->isVisible());

  E->PressButton();
  ASSERT_TRUE(E->DroppedDown());
  QTest::keyClick(E, Qt::Key_Escape);
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(Events.back(), "close-");
}

TEST_F(TreeEditTest, TheGripKeepsAMinimumSize) {
  E->SetPopupStyle(tpsTreeView);
  Show();
  E->PressButton();
  ASSERT_TRUE(E->DroppedDown());
  TPopupTreeView* T = E->TreeView();
  // While the popup is open the tree's parent is the popup window; when closed it is the edit, as
  // the previous test checks.
  QWidget* Popup = T->parentWidget();
  // Three pixels in from the lower right corner lies on the grip, while (5, 5) does not.
  const QPoint Corner(T->width() - 3, T->height() - 3);
  ASSERT_TRUE(T->OverGrip(T->mapToGlobal(Corner)));
  EXPECT_FALSE(T->OverGrip(T->mapToGlobal(QPoint(5, 5))));
  QTest::mousePress(T->viewport(), Qt::LeftButton, {}, T->viewport()->mapFrom(T, Corner));
  // Built by hand so that the move carries the left button as held down, as in a real drag. The
  // target (-500, -500) asks for a size far below the limits.
  QMouseEvent Move(QEvent::MouseMove, QPointF(-500, -500), T->mapToGlobal(QPointF(-500, -500)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(T->viewport(), &Move);
  QTest::mouseRelease(T->viewport(), Qt::LeftButton, {}, QPoint(0, 0));
  // The least width is the larger of 100 and the edit's width, and the least height is 30.
  // Releasing the button after a drag must not close the popup.
  EXPECT_GE(Popup->width(), std::max(100, E->width()));
  EXPECT_GE(Popup->height(), 30);
  EXPECT_TRUE(E->DroppedDown());
}

TEST_F(TreeEditTest, TheMenuStyleCascades) {
  Show();
  EXPECT_EQ(E->PopupStyle(), tpsPopupMenu);
  // Without the modal loop PressButton returns at once and the menu can be inspected.
  E->SetMenuExec(false);
  E->PressButton();
  QMenu* M = E->DropDownMenu();
  ASSERT_NE(M, nullptr);
  const auto Items = M->actions();
  // One action for each top-level node, with Group at index 3; Leaf is found in its submenu.
  ASSERT_EQ(Items.size(), 4);
  EXPECT_EQ(Items[3]->text(), "Group");
  ASSERT_NE(Items[3]->menu(), nullptr);  // a group only opens its submenu
  Items[3]->trigger();
  EXPECT_EQ(E->Text(), "");
  Items[3]->menu()->actions().first()->trigger();
  EXPECT_EQ(E->Text(), "Leaf");
  EXPECT_EQ(E->SelectionData(), QVariant(42));
  E->PressButton();  // built again, not added to
  EXPECT_EQ(E->DropDownMenu()->actions().size(), 4);
}

TEST_F(TreeEditTest, TheWheelOverAClosedEditGoesToTheParentBothWays) {
  Show();
  for (int Delta : {120, -120}) {
    QWheelEvent W(QPointF(5, 5), E->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, Delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(E, &W);
    // Left for the parent, whichever the direction.
    EXPECT_FALSE(W.isAccepted()) << Delta;
  }
  // Over the open tree the wheel scrolls it.
  E->SetPopupStyle(tpsTreeView);
  // The tree must be too low for its rows, otherwise the scroll bar has no range to move in.
  E->TreeView()->setFixedHeight(40);
  E->PressButton();
  ASSERT_TRUE(E->DroppedDown());
  QWheelEvent Down(QPointF(5, 5), E->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(E, &Down);
  EXPECT_TRUE(Down.isAccepted());
  // One notch of -120 is one single step, from 0 to 1, although the event was sent to the edit.
  EXPECT_EQ(E->TreeView()->verticalScrollBar()->value(), 1);
}

}  // namespace
}  // namespace tavex
