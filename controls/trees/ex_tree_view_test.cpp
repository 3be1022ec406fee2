// The extended tree view driven by mouse and keys under the offscreen platform.
#include "controls/trees/ex_tree_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace tavex {
namespace {

class ExTreeViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tree = std::make_unique<TExTreeView>();
    Tree->resize(300, 400);
    // "a" with children "a1", "a2"; "b" with child "b1"; "c".
    A = new QTreeWidgetItem(Tree.get(), QStringList{"a"});
    A1 = new QTreeWidgetItem(A, QStringList{"a1"});
    A2 = new QTreeWidgetItem(A, QStringList{"a2"});
    B = new QTreeWidgetItem(Tree.get(), QStringList{"b"});
    B1 = new QTreeWidgetItem(B, QStringList{"b1"});
    C = new QTreeWidgetItem(Tree.get(), QStringList{"c"});
    Tree->expandAll();
    Tree->show();
    QTest::qWaitForWindowExposed(Tree.get());
    Tree->OnDragNodeComplete = [this](TCustomExTreeView*, int32_t, int32_t, QTreeWidgetItem* Dest,
                                      TNodeDragDestination Where) { Drops.push_back({Dest, Where}); };
    Tree->OnDragDrop = [this](TCustomExTreeView*, QObject*, int32_t, int32_t) { ++DragDrops; };
  }
  QPoint Upper(QTreeWidgetItem* N) { return Tree->visualItemRect(N).center() - QPoint(0, 4); }
  QPoint Lower(QTreeWidgetItem* N) {
    const QRect r = Tree->visualItemRect(N);
    return QPoint(r.center().x(), r.bottom() - 2);
  }
  void Drag(QTreeWidgetItem* From, const QPoint& To) {
    QWidget* v = Tree->viewport();
    const QPoint start = Tree->visualItemRect(From).center();
    QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(v, start + QPoint(0, QApplication::startDragDistance() + 2));
    QTest::mouseMove(v, To);
  }
  std::unique_ptr<TExTreeView> Tree;
  QTreeWidgetItem *A, *A1, *A2, *B, *B1, *C;
  std::vector<std::pair<QTreeWidgetItem*, TNodeDragDestination>> Drops;
  int DragDrops = 0;
};

TEST_F(ExTreeViewTest, LineGoesAboveARowOrBelowTheLastVisibleChildOfAnExpandedNode) {
  Drag(C, Upper(B));
  ASSERT_TRUE(Tree->Dragging());
  ASSERT_TRUE(Tree->DragDestWindow());
  EXPECT_EQ(Tree->DragInsertLineNode(), B);
  EXPECT_EQ(Tree->DragInsertLineDestination(), nddBefore);
  EXPECT_EQ(Tree->DragDestWindow()->geometry().top() + 7, Tree->visualItemRect(B).top());
  EXPECT_EQ(Tree->DragDestWindow()->height(), 14);
  EXPECT_TRUE(Tree->DragDestWindow()->testAttribute(Qt::WA_TransparentForMouseEvents));

  QTest::mouseMove(Tree->viewport(), Lower(A));
  EXPECT_EQ(Tree->DragInsertLineDestination(), nddAfter);
  EXPECT_EQ(Tree->DragDestWindow()->geometry().top() + 7, Tree->visualItemRect(A2).bottom() + 1);
  EXPECT_EQ(Tree->DragCursorShape(), Qt::DragMoveCursor);

  QTest::mouseRelease(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, Lower(A));
  ASSERT_EQ(Drops.size(), 1u);
  EXPECT_EQ(Drops[0].first, A);
  EXPECT_EQ(Drops[0].second, nddAfter);
  EXPECT_EQ(DragDrops, 1);
  EXPECT_FALSE(Tree->Dragging());
  EXPECT_FALSE(Tree->DragDestWindow());
}

TEST_F(ExTreeViewTest, SameLevelRefusesAnotherParentAndTheDraggedNodeShowsAnArrow) {
  Tree->DragSameLevel = true;
  Drag(A1, Upper(B1));
  EXPECT_EQ(Tree->DragDestNode(), nullptr);
  EXPECT_FALSE(Tree->DragDestWindow());
  EXPECT_EQ(Tree->DragCursorShape(), Qt::ForbiddenCursor);
  QTest::mouseMove(Tree->viewport(), Upper(A2));
  EXPECT_EQ(Tree->DragDestNode(), A2);
  QTest::mouseMove(Tree->viewport(), Upper(A1));
  EXPECT_EQ(Tree->DragCursorShape(), Qt::ArrowCursor);
  QTest::mouseMove(Tree->viewport(), Upper(B1));
  QTest::mouseRelease(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, Upper(B1));
  EXPECT_TRUE(Drops.empty());
}

TEST_F(ExTreeViewTest, EscEndsTheDragWithoutADrop) {
  Drag(C, Upper(A1));
  ASSERT_TRUE(Tree->Dragging());
  QTest::keyClick(Tree.get(), Qt::Key_Escape);
  EXPECT_FALSE(Tree->Dragging());
  EXPECT_FALSE(Tree->DragDestWindow());
  QTest::mouseRelease(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, Upper(A1));
  EXPECT_TRUE(Drops.empty());
  EXPECT_EQ(DragDrops, 0);
  EXPECT_EQ(Tree->topLevelItem(2), C);
}

TEST_F(ExTreeViewTest, InsideFromAHandlerAndNoLineInACollapsedBranch) {
  Tree->OnDragNodeValidate = [this](TCustomExTreeView*, int32_t, int32_t, QTreeWidgetItem*& Dest,
                                    TNodeDragDestination& Where) {
    if (Dest == B) Where = nddInside;
    if (Dest == C) Dest = A1;  // a row inside a branch collapsed below
  };
  Drag(A2, Upper(B));
  EXPECT_EQ(Tree->DragInsertLineDestination(), nddInside);
  A->setExpanded(false);
  QTest::mouseMove(Tree->viewport(), Upper(C));
  EXPECT_EQ(Tree->DragDestNode(), A1);
  EXPECT_FALSE(Tree->DragDestWindow());
  QTest::keyClick(Tree.get(), Qt::Key_Escape);
}

TEST_F(ExTreeViewTest, DeletingTheDraggedNodeForgetsIt) {
  Drag(C, Upper(B));
  delete C;
  EXPECT_EQ(Tree->DragNode(), nullptr);
  delete B;
  EXPECT_EQ(Tree->DragInsertLineNode(), nullptr);
  EXPECT_FALSE(Tree->DragDestWindow());
}

TEST_F(ExTreeViewTest, RowHeightDragStaysInItsRange) {
  std::vector<int32_t> resized;
  Tree->OnMeasureNode = [&](TCustomExTreeView*, QTreeWidgetItem* Node, int32_t&, int32_t& Factor, int32_t& Lo,
                            int32_t& Hi, bool& Resizable) {
    if (Node->text(0) == "c") Factor = 2, Lo = 1, Hi = 3, Resizable = true;
  };
  Tree->OnNodeResize = [&](TCustomExTreeView*, QTreeWidgetItem*, int32_t Factor) { resized.push_back(Factor); };
  Tree->RefreshNodeHeight(C);
  Tree->RefreshNodeHeight(B);
  Tree->doItemsLayout();
  EXPECT_EQ(Tree->visualItemRect(C).height(), 2 * TCustomExTreeView::RowUnit);
  EXPECT_EQ(Tree->visualItemRect(B).height(), TCustomExTreeView::RowUnit);
  const QRect r = Tree->visualItemRect(C);
  const QPoint grip(r.center().x(), r.bottom() - 3);
  QTest::mousePress(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, grip);
  QTest::mouseMove(Tree->viewport(), grip + QPoint(0, 100));
  QTest::mouseRelease(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, grip + QPoint(0, 100));
  Tree->doItemsLayout();
  EXPECT_EQ(Tree->NodeHeightFactor(C), 3);
  EXPECT_EQ(Tree->visualItemRect(C).height(), 3 * TCustomExTreeView::RowUnit);
  EXPECT_EQ(resized, std::vector<int32_t>{3});
  EXPECT_FALSE(Tree->Dragging());
  // 8 pixels above the bottom is no grip: a press there starts no resize.
  const QRect r2 = Tree->visualItemRect(C);
  const QPoint inner(r2.center().x(), r2.bottom() - 7);
  QTest::mousePress(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, inner);
  QTest::mouseRelease(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, inner);
  EXPECT_EQ(Tree->NodeHeightFactor(C), 3);
}

}  // namespace
}  // namespace tavex
