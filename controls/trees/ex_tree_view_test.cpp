// The extended tree view driven by mouse and keys under the offscreen platform.
#include "controls/trees/ex_tree_view.h"

#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "controls/drawing/drawing.h"
#include "controls/kit/themes.h"
#include "core/formatted/formatted_text.h"

namespace tavex {
namespace {

// Drives live trees with simulated mouse, key and drag events and checks the getters, callbacks
// and grabbed pixels that result. The base fixture shows a small expanded tree and records
// finished drops. The painting fixture builds on it, switches to the classic look and fixes the
// indentation so that pixel positions are known. The remaining tests build trees of their own, two
// of them from subclasses that intercept on-demand expansion and the platform drag. Mouse
// positions are taken from laid-out rows, so a tree has to be shown, and laid out again after a
// height change, before it is clicked. The pressed button and the theme switch outlive a test and
// have to be put back.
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
    // Row rectangles are used as mouse targets, so the window has to be up first.
    QTest::qWaitForWindowExposed(Tree.get());
    // The two callbacks are recorded apart, so a test can tell a completed node drop from the
    // general drop notice.
    Tree->OnDragNodeComplete = [this](TCustomExTreeView*, int32_t, int32_t, QTreeWidgetItem* Dest,
                                      TNodeDragDestination Where) { Drops.push_back({Dest, Where}); };
    Tree->OnDragDrop = [this](TCustomExTreeView*, QObject*, int32_t, int32_t) { ++DragDrops; };
  }
  // A drag left pressed would hold the button down for the next test.
  void TearDown() override {
    if (QApplication::mouseButtons() & Qt::LeftButton)
      QTest::mouseRelease(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
  }
  // In a 16 pixel row the centre is 7, so this is pixel 3, well inside the upper half, which asks
  // for a place before the node.
  QPoint Upper(QTreeWidgetItem* N) { return Tree->visualItemRect(N).center() - QPoint(0, 4); }
  // Two pixels above the last one lies in the lower half, which asks for a place after the node.
  QPoint Lower(QTreeWidgetItem* N) {
    const QRect r = Tree->visualItemRect(N);
    return QPoint(r.center().x(), r.bottom() - 2);
  }
  // The first move goes just past the platform's start distance to begin the drag, and the second
  // goes to the target. The button stays down: the caller ends the drag with a release or Esc, or
  // leaves the release to TearDown.
  void Drag(QTreeWidgetItem* From, const QPoint& To) {
    QWidget* v = Tree->viewport();
    const QPoint start = Tree->visualItemRect(From).center();
    QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(v, start + QPoint(0, QApplication::startDragDistance() + 2));
    QTest::mouseMove(v, To);
  }
  // The tree owns the items below, so these raw pointers are valid only while it lives and until a
  // test deletes an item itself.
  std::unique_ptr<TExTreeView> Tree;
  QTreeWidgetItem *A, *A1, *A2, *B, *B1, *C;
  std::vector<std::pair<QTreeWidgetItem*, TNodeDragDestination>> Drops;
  int DragDrops = 0;
};

// A node keeping its roles in members gives them back as the item would,
// leaves other values to the item, and tells the tree of each change.
TEST_F(ExTreeViewTest, AMemberNodeKeepsItsRolesAsTheItemWould) {
  constexpr int kOwnRole = Qt::UserRole + 5;
  // The node starts outside any tree, so the first half of the test sees its own storage with no
  // model involved. C takes ownership further down.
  auto* node = new TExTreeNode(kOwnRole);
  EXPECT_EQ(NodeImageIndex(node), -1);  // nothing set: no value
  EXPECT_FALSE(node->data(0, kOwnRole).isValid());
  // A height of 2 units is read back as a size hint of 2 * RowUnit pixels with a width of 1.
  PresetNodeHeight(node, 2);
  SetNodeImageIndex(node, 7);
  SetNodeStateIndex(node, 3);
  node->setData(0, kOwnRole, 42);
  node->setText(0, "n");
  EXPECT_EQ(NodeImageIndex(node), 7);
  EXPECT_EQ(NodeSelectedIndex(node), 7);  // no selected picture of its own
  EXPECT_EQ(NodeStateIndex(node), 3);
  EXPECT_EQ(node->sizeHint(0), QSize(1, 2 * TCustomExTreeView::RowUnit));
  EXPECT_EQ(node->data(0, kOwnRole), QVariant(42));
  // A value of another type, or another column, stays with the item.
  int32_t held = 0;
  EXPECT_TRUE(TExTreeNode::HeldInteger(node, kOwnRole, held));
  EXPECT_EQ(held, 42);
  // The role now holds a string in place of a number. data() must return it, while the quick
  // integer read has to refuse instead of giving the old 42.
  node->setData(0, kOwnRole, QStringLiteral("текст"));
  EXPECT_EQ(node->data(0, kOwnRole), QVariant(QStringLiteral("текст")));
  // The quick read declines what the node does not hold, and other items.
  EXPECT_FALSE(TExTreeNode::HeldInteger(node, kOwnRole, held));
  EXPECT_FALSE(TExTreeNode::HeldInteger(node, Qt::SizeHintRole, held));
  EXPECT_FALSE(TExTreeNode::HeldInteger(A, Qt::UserRole, held));
  // An explicit size hint replaces the one that came from the preset height.
  node->setSizeHint(0, QSize(30, 20));
  EXPECT_EQ(node->sizeHint(0), QSize(30, 20));
  node->setData(1, kOwnRole, 5);
  EXPECT_EQ(node->data(1, kOwnRole), QVariant(5));
  node->setData(0, kOwnRole, 43);
  EXPECT_EQ(node->data(0, kOwnRole), QVariant(43));

  // From here on the node has a model to notify, so changes can be counted.
  C->addChild(node);
  int changes = 0;
  QObject::connect(Tree->model(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
  SetNodeImageIndex(node, 8);
  SetNodeImageIndex(node, 8);  // the same value again changes nothing
  EXPECT_EQ(changes, 1);
  // Row 2 of the top level is C, and its row 0 is the node. The model must read the same value as
  // the item does.
  EXPECT_EQ(Tree->model()->data(Tree->model()->index(0, 0, Tree->model()->index(2, 0)), kOwnRole), QVariant(43));
}

// Its text too: read as the item's would be, told to the tree once per
// change, and a value of another type left to the item. A copy is a node of
// the same kind holding all of it, children included.
TEST_F(ExTreeViewTest, AMemberNodeKeepsItsTextAndItsCopyKeepsEverything) {
  constexpr int kOwnRole = Qt::UserRole + 5;
  auto* node = new TExTreeNode(kOwnRole);
  // An unset text must be an invalid value and not an empty string, as with a plain item.
  EXPECT_FALSE(node->data(0, Qt::DisplayRole).isValid());
  node->setText(0, QStringLiteral("Подстанция"));
  SetNodeImageIndex(node, 4);
  node->setData(0, kOwnRole, 12);
  node->setData(0, Qt::ToolTipRole, QStringLiteral("подсказка"));
  auto* child = new TExTreeNode(kOwnRole);
  child->setText(0, QStringLiteral("Ячейка"));
  child->setData(0, kOwnRole, 13);
  node->addChild(child);
  EXPECT_EQ(node->text(0), QStringLiteral("Подстанция"));
  // Display and edit role share one value in a QTreeWidgetItem, and the member text has to follow
  // that.
  EXPECT_EQ(node->data(0, Qt::EditRole), QVariant(QStringLiteral("Подстанция")));

  C->addChild(node);
  const QModelIndex index = Tree->model()->index(0, 0, Tree->model()->index(2, 0));
  EXPECT_EQ(Tree->model()->data(index, Qt::DisplayRole), QVariant(QStringLiteral("Подстанция")));
  int changes = 0;
  QObject::connect(Tree->model(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
  node->setText(0, QStringLiteral("ПС 1"));
  node->setText(0, QStringLiteral("ПС 1"));  // the same text again changes nothing
  EXPECT_EQ(changes, 1);
  // This is the way an editor commits its text. The value has to end up in the same member that
  // setText fills.
  Tree->model()->setData(index, QStringLiteral("ПС 2"), Qt::EditRole);
  EXPECT_EQ(node->text(0), QStringLiteral("ПС 2"));

  // The copy belongs to no tree, so the pointer here owns it, and its child goes with it.
  std::unique_ptr<QTreeWidgetItem> copy(node->clone());
  EXPECT_EQ(copy->type(), TExTreeNode::NodeType);
  EXPECT_EQ(copy->text(0), QStringLiteral("ПС 2"));
  EXPECT_EQ(NodeImageIndex(copy.get()), 4);
  EXPECT_EQ(copy->data(0, kOwnRole), QVariant(12));
  EXPECT_EQ(copy->data(0, Qt::ToolTipRole), QVariant(QStringLiteral("подсказка")));
  // This stops the test if the child is missing, because child(0) is dereferenced next.
  ASSERT_EQ(copy->childCount(), 1);
  EXPECT_EQ(copy->child(0)->text(0), QStringLiteral("Ячейка"));
  EXPECT_EQ(copy->child(0)->data(0, kOwnRole), QVariant(13));
  EXPECT_EQ(copy->treeWidget(), nullptr);

  // A number under the display role comes back from data() as a number, while text() converts it
  // to a string.
  node->setData(0, Qt::DisplayRole, 7);
  EXPECT_EQ(node->data(0, Qt::DisplayRole), QVariant(7));
  EXPECT_EQ(node->text(0), QStringLiteral("7"));
}

TEST_F(ExTreeViewTest, LineGoesAboveARowOrBelowTheLastVisibleChildOfAnExpandedNode) {
  Drag(C, Upper(B));
  ASSERT_TRUE(Tree->Dragging());
  ASSERT_TRUE(Tree->DragDestWindow());
  // The upper half of B means a place before B, although the dragged node comes from further down.
  EXPECT_EQ(Tree->DragInsertLineNode(), B);
  EXPECT_EQ(Tree->DragInsertLineDestination(), nddBefore);
  // The window is 14 pixels high and its middle, 7 pixels down, sits on the boundary between the
  // rows.
  EXPECT_EQ(Tree->DragDestWindow()->geometry().top() + 7, Tree->visualItemRect(B).top());
  EXPECT_EQ(Tree->DragDestWindow()->height(), 14);
  EXPECT_TRUE(Tree->DragDestWindow()->testAttribute(Qt::WA_TransparentForMouseEvents));

  // A is expanded, so a place after A comes below its whole open branch. The target is still A,
  // but the line is drawn under A2.
  QTest::mouseMove(Tree->viewport(), Lower(A));
  EXPECT_EQ(Tree->DragInsertLineDestination(), nddAfter);
  // bottom() is the last pixel inside the row, so the boundary is one further down.
  EXPECT_EQ(Tree->DragDestWindow()->geometry().top() + 7, Tree->visualItemRect(A2).bottom() + 1);
  EXPECT_EQ(Tree->DragCursorShape(), Qt::DragMoveCursor);

  QTest::mouseRelease(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, Lower(A));
  ASSERT_EQ(Drops.size(), 1u);
  EXPECT_EQ(Drops[0].first, A);
  EXPECT_EQ(Drops[0].second, nddAfter);
  // One release gives exactly one node completion and one general drop notice.
  EXPECT_EQ(DragDrops, 1);
  EXPECT_FALSE(Tree->Dragging());
  EXPECT_FALSE(Tree->DragDestWindow());
}

TEST_F(ExTreeViewTest, SameLevelRefusesAnotherParentAndTheDraggedNodeShowsAnArrow) {
  Tree->DragSameLevel = true;
  // A1 and B1 have different parents, so there is no target, no line and a forbidden cursor.
  Drag(A1, Upper(B1));
  EXPECT_EQ(Tree->DragDestNode(), nullptr);
  EXPECT_FALSE(Tree->DragDestWindow());
  EXPECT_EQ(Tree->DragCursorShape(), Qt::ForbiddenCursor);
  // A2 shares the parent A with the dragged node, so the same drag becomes valid again.
  QTest::mouseMove(Tree->viewport(), Upper(A2));
  EXPECT_EQ(Tree->DragDestNode(), A2);
  QTest::mouseMove(Tree->viewport(), Upper(A1));
  EXPECT_EQ(Tree->DragCursorShape(), Qt::ArrowCursor);
  // The drag returns to a refused place before the release, so that a drop there would show up in
  // Drops.
  QTest::mouseMove(Tree->viewport(), Upper(B1));
  QTest::mouseRelease(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, Upper(B1));
  EXPECT_TRUE(Drops.empty());
}

TEST_F(ExTreeViewTest, EscEndsTheDragWithoutADrop) {
  Drag(C, Upper(A1));
  ASSERT_TRUE(Tree->Dragging());
  // The button is still down when Esc arrives. The release that follows must not be taken for a
  // drop.
  QTest::keyClick(Tree.get(), Qt::Key_Escape);
  EXPECT_FALSE(Tree->Dragging());
  EXPECT_FALSE(Tree->DragDestWindow());
  QTest::mouseRelease(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, Upper(A1));
  EXPECT_TRUE(Drops.empty());
  EXPECT_EQ(DragDrops, 0);
  // The dragged node has kept its place as the third top-level item.
  EXPECT_EQ(Tree->topLevelItem(2), C);
}

TEST_F(ExTreeViewTest, InsideFromAHandlerAndNoLineInACollapsedBranch) {
  // Target and place are passed by reference, so the handler can rewrite both: B becomes a drop
  // inside, and C is redirected to A1.
  Tree->OnDragNodeValidate = [this](TCustomExTreeView*, int32_t, int32_t, QTreeWidgetItem*& Dest,
                                    TNodeDragDestination& Where) {
    if (Dest == B) Where = nddInside;
    if (Dest == C) Dest = A1;  // a row inside a branch collapsed below
  };
  Drag(A2, Upper(B));
  EXPECT_EQ(Tree->DragInsertLineDestination(), nddInside);
  // Collapsing A in mid-drag hides the row of A1. The redirected target stays valid, but there is
  // no visible row to put a line at. Upper(C) is computed after the collapse, because the rows
  // below have moved up.
  A->setExpanded(false);
  QTest::mouseMove(Tree->viewport(), Upper(C));
  EXPECT_EQ(Tree->DragDestNode(), A1);
  EXPECT_FALSE(Tree->DragDestWindow());
  QTest::keyClick(Tree.get(), Qt::Key_Escape);
}

TEST_F(ExTreeViewTest, DeletingTheDraggedNodeForgetsIt) {
  // The drag is left open on purpose: C is the dragged node and B the target of the line, and both
  // are deleted while the tree refers to them.
  Drag(C, Upper(B));
  delete C;
  EXPECT_EQ(Tree->DragNode(), nullptr);
  // This deletes B1 as well. The line must go together with its target.
  delete B;
  EXPECT_EQ(Tree->DragInsertLineNode(), nullptr);
  EXPECT_FALSE(Tree->DragDestWindow());
}

TEST_F(ExTreeViewTest, RowHeightDragStaysInItsRange) {
  std::vector<int32_t> resized;
  Tree->OnMeasureNode = [&](TCustomExTreeView*, QTreeWidgetItem* Node, int32_t&, int32_t& Factor, int32_t& Lo,
                            int32_t& Hi, bool& Resizable) {
    // Only C can be resized, from its 2 units to anything between 1 and 3. The other rows keep the
    // values they were passed with.
    if (Node->text(0) == "c") Factor = 2, Lo = 1, Hi = 3, Resizable = true;
  };
  Tree->OnNodeResize = [&](TCustomExTreeView*, QTreeWidgetItem*, int32_t Factor) { resized.push_back(Factor); };
  // The handler was set after the rows had been measured, so the heights are asked for again. The
  // explicit layout makes the rectangles below current at once.
  Tree->RefreshNodeHeight(C);
  Tree->RefreshNodeHeight(B);
  Tree->doItemsLayout();
  EXPECT_EQ(Tree->visualItemRect(C).height(), 2 * TCustomExTreeView::RowUnit);
  EXPECT_EQ(Tree->visualItemRect(B).height(), TCustomExTreeView::RowUnit);
  const QRect r = Tree->visualItemRect(C);
  const QPoint grip(r.center().x(), r.bottom() - 3);
  QTest::mousePress(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, grip);
  // The pointer ends about 128 pixels below the row's top, which would be some 8 units. The result
  // is held at the maximum of 3.
  QTest::mouseMove(Tree->viewport(), grip + QPoint(0, 100));
  QTest::mouseRelease(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, grip + QPoint(0, 100));
  Tree->doItemsLayout();
  EXPECT_EQ(Tree->NodeHeightFactor(C), 3);
  EXPECT_EQ(Tree->visualItemRect(C).height(), 3 * TCustomExTreeView::RowUnit);
  // A single entry shows that the release reported the new height once.
  EXPECT_EQ(resized, std::vector<int32_t>{3});
  // The same press and move on another part of the row would have begun a node drag.
  EXPECT_FALSE(Tree->Dragging());
  // 8 pixels above the bottom is no grip: a press there starts no resize.
  const QRect r2 = Tree->visualItemRect(C);
  const QPoint inner(r2.center().x(), r2.bottom() - 7);
  // If this press counted as a grip, the release could report or change a height.
  QTest::mousePress(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, inner);
  QTest::mouseRelease(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, inner);
  EXPECT_EQ(Tree->NodeHeightFactor(C), 3);
}

TEST_F(ExTreeViewTest, TheInsertionLineShowsTheMarkThenTheLineToTheEnd) {
  Drag(C, Upper(B));
  TDragDestWindow* line = Tree->DragDestWindow();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->height(), 14);
  EXPECT_TRUE(line->testAttribute(Qt::WA_TransparentForMouseEvents));
  // The line window is grabbed by itself, so the coordinates below are relative to it and not to
  // the tree.
  const QImage shot = line->grab().toImage();
  const int32_t x = Tree->indentation();  // a top-level row of a tree with root lines
  auto black = [&](int X, int Y) { return QColor(shot.pixel(X, Y)) == QColor(Qt::black); };
  EXPECT_TRUE(black(x + 5, 5));
  // A black pixel two from the right edge shows that the line runs the whole width.
  EXPECT_TRUE(black(line->width() - 2, 8));
  int mark = 0;
  for (int y = 0; y < 14; ++y)
    for (int xx = std::max(0, x - 15); xx < x; ++xx) mark += black(xx, y);
  EXPECT_GT(mark, 10);  // picture 482 of the small images
  // Esc ends the drag first, so the release has nothing left to drop.
  QTest::keyClick(Tree->viewport(), Qt::Key_Escape);
  QTest::mouseRelease(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, Upper(B));
}

TEST_F(ExTreeViewTest, AResizeShowsABandAndResizesOnceAtTheRelease) {
  std::vector<int32_t> resized;
  Tree->OnMeasureNode = [this](TCustomExTreeView*, QTreeWidgetItem* Node, int32_t&, int32_t& Factor, int32_t& Lo,
                               int32_t& Hi, bool& Resizable) {
    // B1 has 2 units, which is also its minimum, so dragging upwards cannot shrink it.
    if (Node == B1) Factor = 2, Lo = 2, Hi = 4, Resizable = true;
  };
  Tree->OnNodeResize = [&](TCustomExTreeView*, QTreeWidgetItem*, int32_t Factor) { resized.push_back(Factor); };
  Tree->RefreshNodeHeight(B1);
  Tree->doItemsLayout();
  const QRect r = Tree->visualItemRect(B1);
  QWidget* v = Tree->viewport();
  QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, QPoint(60, r.bottom() - 2));
  // This point is 50 pixels below the row's top, which gives 3 units of 16. The band then ends on
  // pixel 47, the last one of a row of that height.
  QTest::mouseMove(v, QPoint(60, r.top() + 3 * 16 + 2));
  ASSERT_NE(Tree->ResizeBand(), nullptr);
  EXPECT_EQ(Tree->ResizeBand()->geometry().bottom(), r.top() + 3 * 16 - 1);
  EXPECT_EQ(Tree->ResizeBand()->geometry().height(), 4);
  // Above the row's top: held at the minimum of 2.
  QTest::mouseMove(v, QPoint(60, r.top() - 40));
  EXPECT_EQ(Tree->ResizeBand()->geometry().bottom(), r.top() + 2 * 16 - 1);
  // 59 pixels give 4 units where 50 gave 3, so the height goes to the nearer unit and is not cut
  // down to whole units.
  QTest::mouseMove(v, QPoint(60, r.top() + 4 * 16 - 5));
  // While the button is down only the band moves. The node keeps its height and nothing is
  // reported before the release.
  EXPECT_TRUE(resized.empty());
  EXPECT_EQ(Tree->NodeHeightFactor(B1), 2);
  QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, QPoint(60, r.top() + 4 * 16 - 5));
  EXPECT_EQ(Tree->ResizeBand(), nullptr);
  EXPECT_EQ(resized, std::vector<int32_t>{4});
  EXPECT_EQ(Tree->NodeHeightFactor(B1), 4);
}

// --- the row painter -------------------------------------------------------------

// The classic look, pixel by pixel.
class ExTreePaintTest : public ExTreeViewTest {
 protected:
  void SetUp() override {
    ExTreeViewTest::SetUp();
    // The theme switch is global, so its value is kept and restored in TearDown for the tests that
    // follow.
    FThemed = UseVisualStyles();
    SetUseVisualStyles(false);
    // With 19 pixels a level, the top-level line stands at x = 11, top-level content starts at 22
    // and a child's content at 41. The fixed coordinates in these tests depend on it.
    Tree->setIndentation(19);
  }
  void TearDown() override {
    SetUseVisualStyles(FThemed);
    ExTreeViewTest::TearDown();
  }
  // grab() paints the viewport anew, so a handler or field changed just before needs no update
  // call. RGB32 makes the shots comparable with each other and with plain RGB values.
  QImage Shot() { return Tree->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  int32_t Top(QTreeWidgetItem* N) { return Tree->visualItemRect(N).top(); }
  // The limit of 90 per channel lets softened glyph edges count as dark along with pure black.
  static bool Dark(QRgb c) { return qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) < 90; }
  int CountDark(const QImage& Img, const QRect& Area) {
    int n = 0;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
      for (int x = Area.left(); x <= Area.right(); ++x) n += Dark(Img.pixel(x, y));
    return n;
  }
  bool FThemed = true;
};

TEST_F(ExTreePaintTest, LinesButtonsAndTheGreyedCheckPictureOfADisabledState) {
  // B is collapsed so that the plus can be compared with the minus of A.
  B->setExpanded(false);
  SetNodeStateIndex(C, 1583);
  // Only the question about the layer icon is answered with no. The caption of C stays enabled.
  Tree->OnGetNodeStatus = [this](TCustomExTreeView*, QTreeWidgetItem* Node, bool ForLayerIcon, bool& Enabled, bool&) {
    if (Node == C && ForLayerIcon) Enabled = false;
  };
  const QImage shot = Shot();
  const QRgb line = ToQColor(TreeLineColor).rgb();
  const QRgb base = Tree->palette().color(QPalette::Base).rgb();
  // Top-level lines sit at x = 11; "a" has a sibling below, so its line runs
  // down from the middle (7, under the button) in every other pixel.
  EXPECT_EQ(shot.pixel(11, Top(A) + 13), line);
  EXPECT_EQ(shot.pixel(11, Top(A) + 14), base);
  EXPECT_EQ(shot.pixel(11, Top(A) + 15), line);
  // Buttons: a frame in the line colour around a minus, a plus when collapsed.
  EXPECT_EQ(shot.pixel(7, Top(A) + 7), line);
  EXPECT_TRUE(Dark(shot.pixel(9, Top(A) + 7)));
  // This pixel lies two above the button's centre. The upright stroke of the plus passes through
  // it, while the minus leaves it empty.
  EXPECT_FALSE(Dark(shot.pixel(11, Top(A) + 5)));
  EXPECT_TRUE(Dark(shot.pixel(11, Top(B) + 5)));
  // A child's horizontal line reaches its content at x = 41, every other pixel.
  EXPECT_EQ(shot.pixel(31, Top(A1) + 7), line);
  EXPECT_EQ(shot.pixel(32, Top(A1) + 7), base);
  EXPECT_EQ(shot.pixel(41, Top(A1) + 7), line);
  // StateIndex 1583 is unchecked; disabled for the layer icon it shows the
  // greyed twin (picture 7) at half strength.
  EXPECT_EQ(Tree->GetNodeState(C), tnsCheckUncheckedNormal);
  // The expected picture is drawn by the same routine with its enabled argument at 0, over the
  // tree's background, so the two 16 by 16 blocks must match exactly.
  QImage expected(16, 16, QImage::Format_RGB32);
  expected.fill(base);
  {
    QPainter p(&expected);
    DrawImageForState(&p, 0, 0, 0, TreeStatePicture(tnsCheckUncheckedGrayed), GetTreeImageList());
  }
  EXPECT_EQ(shot.copy(22, Top(C), 16, 16), expected);
  // Both nodes are on the top level, so the 16 pixels between their labels are the room of the
  // state picture.
  EXPECT_EQ(Tree->NodeLabelRect(C).left(), Tree->NodeLabelRect(B).left() + 16);
  EXPECT_EQ(TreeStatePicture(tnsCheckUncheckedGrayed), 7);
  EXPECT_EQ(TreeStateFromIndex(1600), tnsRadioUncheckedGrayedSmall);
  // 1580 lies just below the 1581 used for a check box in these tests and stands for no state of
  // its own.
  EXPECT_EQ(TreeStateFromIndex(1580), tnsStandard);
}

// The classic check box under the mouse is tinted; moving onto it and off it
// within the row repaints the row.
TEST_F(ExTreePaintTest, TheClassicCheckBoxUnderTheMouseIsHot) {
  // Two nodes get the same check box, so the test can see that only the one under the mouse
  // changes.
  SetNodeStateIndex(C, 1581);
  SetNodeStateIndex(B, 1581);
  Tree->viewport()->setMouseTracking(true);
  const QRect box(22, Top(C), 16, 16);
  const QImage plain = Shot().copy(box);
  // A move to where the last test left the mouse would be no move at all.
  QTest::mouseMove(Tree->viewport(), QPoint(0, 0));
  QTest::mouseMove(Tree->viewport(), box.center());
  EXPECT_EQ(Tree->HotStateNode(), C);
  const QImage hot = Shot().copy(box);
  EXPECT_NE(hot, plain);
  // Only the opaque pixels of the picture change, towards the highlight.
  const QRgb base = Tree->palette().color(QPalette::Base).rgb();
  // The corner of the picture is transparent. It shows the tree's background and must not take the
  // tint.
  EXPECT_EQ(hot.pixel(0, 0), plain.pixel(0, 0));
  EXPECT_EQ(plain.pixel(0, 0), base);
  // The other check box stays plain.
  EXPECT_EQ(Shot().copy(22, Top(B), 16, 16), plain);
  // Onto the caption of the same row: the box is plain again.
  QTest::mouseMove(Tree->viewport(), Tree->NodeLabelRect(C).center());
  EXPECT_EQ(Tree->HotStateNode(), nullptr);
  EXPECT_EQ(Shot().copy(box), plain);
  // A disabled (greyed) box is never hot.
  Tree->OnGetNodeStatus = [this](TCustomExTreeView*, QTreeWidgetItem* Node, bool, bool& Enabled, bool&) {
    if (Node == C) Enabled = false;
  };
  // This shot is taken with the mouse on the caption. Moving onto the box afterwards must change
  // nothing.
  const QImage greyed = Shot().copy(box);
  QTest::mouseMove(Tree->viewport(), box.center());
  EXPECT_EQ(Shot().copy(box), greyed);
}

TEST_F(ExTreePaintTest, TallRowsCentreOnlyWithoutTopAlignment) {
  Tree->OnMeasureNode = [this](TCustomExTreeView*, QTreeWidgetItem* Node, int32_t&, int32_t& Factor, int32_t&,
                               int32_t&, bool&) {
    if (Node == A1) Factor = 2;
  };
  Tree->RefreshNodeHeight(A1);
  Tree->doItemsLayout();
  const QRgb line = ToQColor(TreeLineColor).rgb();
  // The pixel checks below assume two units of 16, so a different height ends the test here.
  ASSERT_EQ(Tree->visualItemRect(A1).height(), 32);
  QImage shot = Shot();
  EXPECT_EQ(shot.pixel(31, Top(A1) + 7), line);  // the top
  // With the alignment off, the child's horizontal line leaves pixel 7 and moves to the middle of
  // the row.
  Tree->NodeTopAlign = false;
  shot = Shot();
  EXPECT_EQ(shot.pixel(31, Top(A1) + 15), line);  // the middle, (32 - 1) / 2
  EXPECT_NE(shot.pixel(31, Top(A1) + 7), line);
  const QRect text = Tree->NodeLabelRect(A1);
  // A tolerance of one pixel allows for the rounding when heights are halved.
  EXPECT_NEAR(text.center().y(), Tree->visualItemRect(A1).center().y(), 1);
}

TEST_F(ExTreePaintTest, ImagesTextShiftLockAndSelection) {
  // A list of 478 pictures: 477 green, the others red.
  QImage strip(478 * 16, 16, QImage::Format_RGB32);
  strip.fill(Qt::red);
  // The temporary painter ends with the statement, so the strip is free again before it is added
  // to the list.
  QPainter(&strip).fillRect(477 * 16, 0, 16, 16, Qt::green);
  ui::TImageList images(16, 16);
  images.Add(strip);
  ASSERT_EQ(images.Count(), 478);
  // The tree keeps a pointer to this local list, so it has to be cleared before the test returns.
  Tree->Images = &images;
  SetNodeImageIndex(A, 476);
  // An expanded index of 0 must count as not set. Otherwise the open node would show picture 0,
  // which is red, and not the green 477.
  SetNodeExpandedImageIndex(A, 0);
  SetNodeImageIndex(B, 3);
  // Without a picture the text moves 16 pixels left.
  EXPECT_EQ(Tree->NodeLabelRect(B).left(), Tree->NodeLabelRect(C).left() + 16);
  QImage shot = Shot();
  // Top-level pictures cover x = 22 to 37, so x = 30 is near their middle.
  EXPECT_EQ(QColor(shot.pixel(30, Top(A) + 8)), QColor(Qt::green));  // expanded 476 shows 477
  EXPECT_EQ(QColor(shot.pixel(30, Top(B) + 8)), QColor(Qt::red));
  // Once closed, the node shows its own picture 476, which is red.
  A->setExpanded(false);
  shot = Shot();
  EXPECT_EQ(QColor(shot.pixel(30, Top(A) + 8)), QColor(Qt::red));
  Tree->Images = nullptr;

  // A locked tree paints no rows; the last unlock paints them all.
  const QRect textC = Tree->NodeLabelRect(C);
  EXPECT_GT(CountDark(Shot(), textC), 5);
  // An unlock too many must not push the count below zero, or the two locks that follow would not
  // hold.
  Tree->UnlockDraw();  // not locked: nothing happens
  EXPECT_FALSE(Tree->IsLockedDraw());
  Tree->LockDraw();
  Tree->LockDraw();
  // Locks are counted: after two of them, the first unlock still leaves the rows unpainted.
  EXPECT_EQ(CountDark(Shot(), textC), 0);
  Tree->UnlockDraw();
  EXPECT_EQ(CountDark(Shot(), textC), 0);
  Tree->UnlockDraw();
  EXPECT_GT(CountDark(Shot(), textC), 5);

  // Selected without the focus: hidden, unless the selection is permanent.
  Tree->setCurrentItem(C);
  // Setting the current item selects it. The focus is then taken away, so only the permanent
  // selection can make it visible.
  Tree->clearFocus();
  const QRgb highlight = ToQColor(clHighlight).rgb();
  auto highlighted = [&](const QImage& Img) {
    int n = 0;
    // The scan follows a single pixel row just below the label's top, where the highlight fills
    // the line but little of the glyph can interrupt it.
    for (int x = textC.left(); x <= textC.right(); ++x) n += Img.pixel(x, textC.top() + 1) == highlight;
    return n;
  };
  EXPECT_EQ(highlighted(Shot()), 0);
  Tree->SetPermanentSelection(true);
  EXPECT_GT(highlighted(Shot()), 5);
}

TEST_F(ExTreePaintTest, HooksShapeTheRow) {
  std::vector<QRect> textRects;
  // The text is replaced for drawing only. The item itself keeps "b".
  Tree->OnPrepareDrawNodeText = [this](TCustomExTreeView*, QTreeWidgetItem* Node, TCustomDrawState, QString& Text) {
    if (Node == B) Text = "renamed b";
  };
  Tree->OnGetNodeDrawOptions = [this](TCustomExTreeView*, QTreeWidgetItem* Node, TTreeDrawOptions& Options) {
    // Without tdoDrawText the label area of C must hold no dark pixel at all.
    if (Node == C) Options &= ~tdoDrawText;
  };
  Tree->OnDrawNode = [&](TCustomExTreeView*, QPainter*, const QRect&, const QRect& TextRect, QTreeWidgetItem* Node,
                         TCustomDrawState) {
    if (Node == B) textRects.push_back(TextRect);
  };
  // The text hook always gets a canvas, also when it shapes the focus rectangle.
  bool canvasMissing = false;
  Tree->OnBeforeDrawNodeText = [&](TCustomExTreeView*, QTreeWidgetItem*, QPainter* Canvas, QRect&) {
    canvasMissing = canvasMissing || !Canvas;
  };
  // A permanent selection makes A look focused whether or not the window has the focus, so the
  // focus rectangle is drawn and its hooks run.
  Tree->SetPermanentSelection(true);
  Tree->setCurrentItem(A);
  EXPECT_EQ(Tree->GetNodeDrawedText(B, 0), "renamed b");
  const QImage shot = Shot();
  EXPECT_EQ(CountDark(shot, Tree->NodeLabelRect(C)), 0);
  // The last entry is read below, so at least one painting of B has to be recorded.
  ASSERT_FALSE(textRects.empty());
  const int32_t width = QFontMetrics(Tree->font()).horizontalAdvance("renamed b");
  // The text rectangle follows the replaced text, with the painter's 7 extra pixels.
  EXPECT_EQ(textRects.back().width(), width + 7);
  // Grid lines under the rows when asked for.
  Tree->SetGridLines(true);
  const QImage grid = Shot();
  // Pixel 15 is the last row of a 16 pixel row, the one kept for the grid line. x = 200 lies well
  // to the right of the caption.
  EXPECT_EQ(grid.pixel(200, Top(A) + 15), ToQColor(clSilver).rgb());
  // The flag is never reset once a canvas was missing, so this covers both shots.
  EXPECT_FALSE(canvasMissing);
}

TEST_F(ExTreePaintTest, FormattedCaptionsAreMeasuredAndDrawnWithTheirMarkUp) {
  // As plain text the mark-up characters are drawn and measured too, which makes the plain label
  // the wider one.
  B->setText(0, "U$_2$~ $+bbold$*b");
  const int32_t plain = Tree->NodeLabelRect(B).width();
  Tree->SetFormatted(true);
  // The arguments 2, 2 are the offsets the tree is expected to use, and 7 is the same addition as
  // for plain text.
  const QSize formatted = TextExtentFormatted(Tree->font(), B->text(0), false, 2, 2);
  EXPECT_EQ(Tree->NodeLabelRect(B).width(), formatted.width() + 7);
  EXPECT_LT(formatted.width() + 7, plain);
  // No dollar sign reaches the screen: fewer dark pixels than the plain text.
  const int dark = CountDark(Shot(), Tree->NodeLabelRect(B));
  Tree->SetFormatted(false);
  EXPECT_LT(dark, CountDark(Shot(), Tree->NodeLabelRect(B)));
  // A lower limit is needed as well, because a caption that was not drawn at all would also pass
  // the comparison above.
  EXPECT_GT(dark, 10);
}

TEST(ExTreeViewThemed, SmallStatePicturesAreInsetInTheirRow) {
  const QRect normal = ThemedStatePictureRect(22, 32, QSize(16, 16), tnsCheckCheckedNormal);
  const QRect small = ThemedStatePictureRect(22, 32, QSize(16, 16), tnsCheckCheckedNormalSmall);
  // A 16 pixel picture centred in a 32 pixel row starts at 8. The box is one pixel further in, at
  // 22 + 1 = 23 and 8 + 1 = 9.
  EXPECT_EQ(normal, QRect(23, 9, 15, 14));
  EXPECT_EQ(small.left() - normal.left(), 1);
  EXPECT_EQ(small.top() - normal.top(), 2);
  EXPECT_EQ(normal.width() - small.width(), 3);
  EXPECT_EQ(normal.height() - small.height(), 4);
  // The themed look draws the box through the style there: something is painted.
  const bool themed = UseVisualStyles();
  // The switch is global. The checks after it are EXPECTs, which do not leave the test, so the
  // restoring line at the end is reached.
  SetUseVisualStyles(true);
  TExTreeView tree;
  tree.resize(200, 100);
  auto* node = new QTreeWidgetItem(&tree, QStringList{"x"});
  SetNodeStateIndex(node, 1581);
  tree.show();
  QTest::qWaitForWindowExposed(&tree);
  const QImage shot = tree.viewport()->grab().toImage();
  // The rectangle is computed for a 16 pixel row that starts at 0 and then moved down to the
  // node's row.
  const QRect box = ThemedStatePictureRect(tree.IndentWidth(node) + 3, 16, QSize(16, 16), tnsCheckCheckedNormal)
                        .translated(0, tree.visualItemRect(node).top());
  const QRgb base = tree.palette().color(QPalette::Base).rgb();
  int painted = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) painted += shot.pixel(x, y) != base;
  // What the box looks like depends on the style in use, so only the number of changed pixels is
  // checked.
  EXPECT_GT(painted, 20);
  SetUseVisualStyles(themed);
}

TEST_F(ExTreePaintTest, KeyedNodesAreBlueDisabledGreyAndAltF11GoesToTheWindow) {
  Tree->OnGetNodeStatus = [this](TCustomExTreeView*, QTreeWidgetItem* Node, bool, bool& Enabled, bool& Keyed) {
    if (Node == B) Keyed = true;
    // C is disabled for caption and icon alike, since the handler does not look at which one is
    // asked for.
    if (Node == C) Enabled = false;
  };
  EXPECT_TRUE(Tree->IsNodeKeyed(B));
  EXPECT_FALSE(Tree->IsNodeEnabled(C, false));
  const QImage shot = Shot();
  // The lambda counts within the one shot taken above, so all three nodes are judged from the same
  // painting.
  auto count = [&](QTreeWidgetItem* N, auto Test) {
    const QRect r = Tree->NodeLabelRect(N);
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += Test(QColor(shot.pixel(x, y)));
    return n;
  };
  auto blue = [](const QColor& c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; };
  EXPECT_GT(count(B, blue), 5);
  // A has neither status and serves as the control: blue must come from the keyed flag.
  EXPECT_EQ(count(A, blue), 0);
  // Grey text must have no nearly black pixel, which a normal caption would have.
  EXPECT_EQ(count(C, [](const QColor& c) { return c.red() < 60 && c.green() < 60 && c.blue() < 60; }), 0);

  // Alt+F11 belongs to the window that holds the tree.
  QWidget window;
  int seen = 0;
  struct Filter : QObject {
    int* Seen;
    bool eventFilter(QObject*, QEvent* E) override {
      if (E->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(E)->key() == Qt::Key_F11) ++*Seen;
      // Returning false lets the event go on to the window. The filter only counts.
      return false;
    }
  } filter;
  filter.Seen = &seen;
  window.installEventFilter(&filter);
  Tree->setParent(&window);
  QTest::keyClick(Tree.get(), Qt::Key_F11, Qt::AltModifier);
  EXPECT_EQ(seen, 1);
  // The window would delete its child when it goes out of scope, and the fixture deletes the tree
  // too. Taking the tree out again leaves it with one owner.
  Tree->setParent(nullptr);
  Tree->SetShowScrollers(false);
  EXPECT_EQ(Tree->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(Tree->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(ExTreePaintTest, BackgroundsFullShortDelimitedAndGradient) {
  Tree->OnGetNodeBackground = [this](TCustomExTreeView*, QTreeWidgetItem* Node, TColor& Back) {
    if (Node == B || Node == C) Back = RGB(255, 0, 0);
  };
  Tree->OnGetNodeDrawOptions = [this](TCustomExTreeView*, QTreeWidgetItem* Node, TTreeDrawOptions& Options) {
    // Only the short flag is added. The silver delimiter checked below comes from the options the
    // node already has.
    if (Node == C) Options |= tdoShortBackground;
  };
  QImage shot = Shot();
  const QRgb base = Tree->palette().color(QPalette::Base).rgb();
  const QRgb red = qRgb(255, 0, 0);
  // A full background runs from the left edge, the bottom line stays the tree's colour.
  EXPECT_EQ(shot.pixel(2, Top(B) + 2), red);
  EXPECT_EQ(shot.pixel(250, Top(B) + 2), red);
  // Pixel 15 is the row's last, which the painter keeps out of the background.
  EXPECT_EQ(shot.pixel(250, Top(B) + 15), base);
  // A short one starts at the text, after a silver line.
  const int32_t text = Tree->NodeLabelRect(C).left();
  EXPECT_EQ(shot.pixel(2, Top(C) + 2), base);
  EXPECT_EQ(shot.pixel(text - 1, Top(C) + 2), ToQColor(clSilver).rgb());
  // 40 pixels past the start of the label is beyond the caption "c", so the plain background
  // shows.
  EXPECT_EQ(shot.pixel(text + 40, Top(C) + 2), red);
  // The gradient: the tree's colour mixed in at the top, the background at the bottom.
  Tree->SetOffice11(true);
  shot = Shot();
  // Pixel 14 is the last one of the gradient. With a white base the top is about half white and
  // half red, which puts green near 127, and green falls towards the bottom.
  const QColor top(shot.pixel(250, Top(B))), bottom(shot.pixel(250, Top(B) + 14));
  EXPECT_GT(top.green(), 100);
  EXPECT_LT(bottom.green(), top.green());
  EXPECT_EQ(bottom.red(), 255);
}

// --- clicks, keys, sizes ---------------------------------------------------------------

class TOnDemandTree : public TExTreeView {
 public:
  using TExTreeView::TExTreeView;
  std::vector<QTreeWidgetItem*> Asked;

 protected:
  // The request is recorded and no child is added, so the node stays childless and can be asked
  // again by the next click.
  void ExpandOnDemand(QTreeWidgetItem* Node) override { Asked.push_back(Node); }
};

TEST(ExTreeViewClicks, AChildlessOnDemandNodeIsAskedFromItsButtonOnly) {
  TOnDemandTree tree;
  tree.resize(300, 200);
  tree.setIndentation(19);
  auto* a = new QTreeWidgetItem(&tree, QStringList{"a"});
  auto* b = new QTreeWidgetItem(&tree, QStringList{"b"});
  tree.OnGetNodeDrawOptions = [b](TCustomExTreeView*, QTreeWidgetItem* Node, TTreeDrawOptions& Options) {
    // This gives the childless b a button to click on.
    if (Node == b) Options |= tdoForceExpand;
  };
  tree.show();
  QTest::qWaitForWindowExposed(&tree);
  // With a as the current item, a click on b's button that also selected b would show up.
  tree.setCurrentItem(a);
  const int32_t y = tree.visualItemRect(b).center().y();
  // With an indentation of 19 these are the first and last columns of the button. Both clicks must
  // ask, and neither may move the current item.
  for (int32_t x : {4, 18}) {
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    EXPECT_EQ(tree.currentItem(), a) << x;
  }
  EXPECT_EQ(tree.Asked.size(), 2u);
  // One pixel outside on either side asks nothing, so the count stays at 2.
  for (int32_t x : {3, 19}) QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
  EXPECT_EQ(tree.Asked.size(), 2u);
  // The right arrow on it asks too.
  tree.setCurrentItem(b);
  QTest::keyClick(tree.viewport(), Qt::Key_Right);
  EXPECT_EQ(tree.Asked.size(), 3u);
}

TEST_F(ExTreeViewTest, TheGripCursorShowsInTheBottomSevenPixels) {
  Tree->OnMeasureNode = [this](TCustomExTreeView*, QTreeWidgetItem* Node, int32_t&, int32_t& Factor, int32_t& Lo,
                               int32_t& Hi, bool& Resizable) {
    if (Node == C) Factor = 2, Lo = 1, Hi = 3, Resizable = true;
  };
  Tree->RefreshNodeHeight(C);
  Tree->doItemsLayout();
  const QRect r = Tree->visualItemRect(C);
  // Counting the last pixel as the first, bottom() - 6 is the seventh and still grip, while
  // bottom() - 7 is the eighth and no longer is. No button is pressed, so this is the hover cursor
  // alone.
  QTest::mouseMove(Tree->viewport(), QPoint(30, r.bottom() - 6));
  EXPECT_EQ(Tree->viewport()->cursor().shape(), Qt::SizeVerCursor);
  QTest::mouseMove(Tree->viewport(), QPoint(30, r.bottom() - 7));
  EXPECT_NE(Tree->viewport()->cursor().shape(), Qt::SizeVerCursor);
}

TEST_F(ExTreeViewTest, LeftArrowOnANodeThatStaysOpenSelectsItsParent) {
  // A1 needs a child of its own, or there would be nothing to collapse.
  auto* a11 = new QTreeWidgetItem(A1, QStringList{"a11"});
  (void)a11;
  A1->setExpanded(true);
  // The handler opens the node again at once, so the collapse does not hold. The key must then
  // move on to the parent and not appear to do nothing.
  QObject::connect(Tree.get(), &QTreeWidget::itemCollapsed, Tree.get(),
                   [](QTreeWidgetItem* Node) { Node->setExpanded(true); });
  Tree->setFocus();
  Tree->setCurrentItem(A1);
  QTest::keyClick(Tree->viewport(), Qt::Key_Left);
  EXPECT_TRUE(A1->isExpanded());
  EXPECT_EQ(Tree->currentItem(), A);
}

TEST_F(ExTreeViewTest, DoubleClicksToggleOnTheCaptionOnlyWhenAsked) {
  // The rectangle is computed anew for each click, because the rows below A move when it opens or
  // closes.
  auto label = [&](QTreeWidgetItem* N) { return Tree->NodeLabelRect(N).center(); };
  QTest::mouseDClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, label(A));
  EXPECT_FALSE(A->isExpanded());
  QTest::mouseDClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, label(A));
  EXPECT_TRUE(A->isExpanded());
  // Right of the caption is no toggle.
  QTest::mouseDClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(280, label(B).y()));
  EXPECT_TRUE(B->isExpanded());
  Tree->ExpandByDblClick = false;
  QTest::mouseDClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, label(B));
  EXPECT_TRUE(B->isExpanded());
}

TEST(ExTreeViewSizes, AutoSizeCountsSixteenPixelsAHeightUnit) {
  TExTreeView tree;
  QFont big = tree.font();
  // A 30 point font needs far more than 16 pixels. The expected 32 for two rows shows that the
  // height comes from the units and not from the font.
  big.setPointSize(30);
  tree.setFont(big);
  new QTreeWidgetItem(&tree, QStringList{"one"});
  new QTreeWidgetItem(&tree, QStringList{"two"});
  QSize asked;
  tree.OnSetAutoSize = [&](TCustomExTreeView*, int32_t W, int32_t H, bool& Handled) {
    asked = QSize(W, H);
    // The handler takes over the resizing here and only records the size it was offered.
    Handled = true;
  };
  tree.SetAutoSize(true);
  EXPECT_EQ(asked.height(), 32);
  EXPECT_GT(asked.width(), QFontMetrics(big).horizontalAdvance("two"));
  // Without a handler the tree sizes itself: adding the third node gives 3 * 16 = 48.
  tree.OnSetAutoSize = nullptr;
  new QTreeWidgetItem(&tree, QStringList{"three"});
  EXPECT_EQ(tree.height(), 48);
}

TEST(ExTreeViewSizes, TheSelectedRowIsScrolledIntoTheParentArea) {
  QScrollArea area;
  area.resize(200, 100);
  auto* tree = new TExTreeView();
  std::vector<QTreeWidgetItem*> nodes;
  for (int i = 0; i < 40; ++i) nodes.push_back(new QTreeWidgetItem(tree, QStringList{QString::number(i)}));
  // The tree grows to the height of its 40 rows, so the scrolling is left to the area around it.
  tree->SetAutoSize(true);
  tree->AutoTrackInParent = true;
  // The area takes ownership of the tree.
  area.setWidget(tree);
  area.show();
  QTest::qWaitForWindowExposed(&area);
  QScrollBar* bar = area.verticalScrollBar();
  EXPECT_EQ(bar->value(), 0);
  tree->setCurrentItem(nodes[30]);
  const QRect row = tree->visualItemRect(nodes[30]);
  // The row's rectangle is relative to the tree's viewport, so it is mapped to the tree to include
  // any frame around the viewport.
  const int32_t top = tree->viewport()->mapTo(tree, row.topLeft()).y();
  // Row 30 lies below the visible part, so the area scrolls just far enough for the row's bottom
  // to meet the lower edge.
  EXPECT_EQ(bar->value(), top + row.height() - area.viewport()->height());
  tree->setCurrentItem(nodes[2]);
  // Row 2 is now above the visible part, so this time the row's top meets the upper edge.
  EXPECT_EQ(bar->value(), tree->viewport()->mapTo(tree, tree->visualItemRect(nodes[2]).topLeft()).y());
}

TEST_F(ExTreeViewTest, ADropFromAnotherControlReportsItsTargetAndSource) {
  QWidget source;
  QObject* dropped = nullptr;
  // This replaces the fixture's handler, so it has to keep the count of drops itself.
  Tree->OnDragDrop = [&](TCustomExTreeView*, QObject* Source, int32_t, int32_t) {
    ++DragDrops;
    dropped = Source;
  };
  QMimeData data;
  data.setText("outside");
  QWidget* v = Tree->viewport();
  const QPoint over = Upper(B);
  // The events are sent straight to the viewport, so no platform drag runs and each step can be
  // checked by itself.
  QDragEnterEvent enter(over, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(v, &enter);
  QDragMoveEvent move(over, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(v, &move);
  EXPECT_TRUE(move.isAccepted());
  EXPECT_EQ(Tree->DragInsertLineNode(), B);
  EXPECT_EQ(Tree->DragInsertLineDestination(), nddBefore);
  // The owner may refuse.
  Tree->OnDragOver = [](TCustomExTreeView*, QObject*, int32_t, int32_t, bool& Accept) { Accept = false; };
  QDragMoveEvent refused(over, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(v, &refused);
  EXPECT_FALSE(refused.isAccepted());
  Tree->OnDragOver = nullptr;
  // The drop lands on another row than the last move, so the target has to be worked out from the
  // drop's own position: after C and not before B.
  QDropEvent drop(QPointF(Lower(C)), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(v, &drop);
  ASSERT_EQ(Drops.size(), 1u);
  EXPECT_EQ(Drops[0].first, C);
  EXPECT_EQ(Drops[0].second, nddAfter);
  EXPECT_EQ(DragDrops, 1);
  // After the drop neither the line's node nor a dragged node is left. A drag from outside has no
  // node of this tree to begin with.
  EXPECT_EQ(Tree->DragInsertLineNode(), nullptr);
  EXPECT_EQ(Tree->DragNode(), nullptr);
}

// A tree whose platform drag is answered in place: it records what travels
// and drops it where the test says.
class TDragOutTree : public TExTreeView {
 public:
  using TExTreeView::TExTreeView;
  std::function<void(QDrag*)> OnExec;

 protected:
  // The call returns at once, where a real platform drag would wait for the user. The QDrag can be
  // examined while OnExec runs.
  Qt::DropAction ExecNodeDrag(QDrag* Drag) override {
    if (OnExec) OnExec(Drag);
    return Qt::MoveAction;
  }
};

TEST(ExTreeViewDragOut, ANodeLeavingTheTreeTravelsOnWithItsPathAndPicture) {
  TDragOutTree tree;
  tree.resize(200, 200);
  // The list is static and is filled only if empty, so running the test again in the same process
  // does not add a second picture.
  static ui::TImageList images(16, 16);
  if (images.Count() == 0) {
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    images.Add(red);
  }
  tree.Images = &images;
  auto* a = new QTreeWidgetItem(&tree, QStringList{"a"});
  auto* a1 = new QTreeWidgetItem(a, QStringList{"a1"});
  auto* b = new QTreeWidgetItem(&tree, QStringList{"b"});
  SetNodeImageIndex(a1, 0);
  tree.expandAll();
  tree.show();
  QTest::qWaitForWindowExposed(&tree);
  std::vector<QTreeWidgetItem*> completed;
  tree.OnDragNodeComplete = [&](TCustomExTreeView*, int32_t, int32_t, QTreeWidgetItem* Dest,
                                TNodeDragDestination) { completed.push_back(Dest); };

  QString path, text;
  QImage picture;
  QObject* source = nullptr;
  QTreeWidgetItem* draggedDuring = nullptr;
  // This runs inside the mouse move that leaves the tree. What it sees is copied into locals,
  // since the drag object is not at hand after that.
  tree.OnExec = [&](QDrag* Drag) {
    path = QString::fromUtf8(Drag->mimeData()->data(TCustomExTreeView::NodeMimeType()));
    text = Drag->mimeData()->text();
    picture = Drag->pixmap().toImage();
    source = Drag->source();
    draggedDuring = tree.DragNode();
    // No line is left behind while the node is outside.
    EXPECT_FALSE(tree.DragDestWindow());
    // Dropped back on the tree: a drop like any other, for the dragged node.
    const QPoint over = tree.visualItemRect(b).center();
    // Enter, move and drop carry the drag's own mime data back to the tree, as a platform drag
    // returning to it would.
    QDragEnterEvent enter(over, Qt::MoveAction, Drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &enter);
    QDragMoveEvent move(over, Qt::MoveAction, Drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(over), Qt::MoveAction, Drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &drop);
  };
  QWidget* v = tree.viewport();
  const QPoint start = tree.visualItemRect(a1).center();
  QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, start);
  QTest::mouseMove(v, start + QPoint(0, QApplication::startDragDistance() + 2));
  ASSERT_TRUE(tree.Dragging());
  // 20 pixels past the right edge is outside the viewport. Until this move the drag is the tree's
  // own.
  QTest::mouseMove(v, QPoint(v->width() + 20, start.y()));
  // The path lists row numbers from the top level down: a is row 0, and a1 is row 0 within it.
  EXPECT_EQ(path, "0/0");
  EXPECT_EQ(tree.NodeFromPath(path), a1);
  EXPECT_EQ(text, "a1");
  EXPECT_EQ(source, &tree);
  EXPECT_EQ(draggedDuring, a1);
  ASSERT_FALSE(picture.isNull());
  // Column 8 is the middle of the 16 pixel picture at the left of the drag image.
  EXPECT_EQ(QColor(picture.pixel(8, picture.height() / 2)), QColor(Qt::red));
  EXPECT_GT(picture.width(), 20);  // the caption follows the picture
  // The drop inside the handler completed once, with b as the target.
  EXPECT_EQ(completed, (std::vector<QTreeWidgetItem*>{b}));
  // Once the platform drag is over, so is the tree's.
  EXPECT_FALSE(tree.Dragging());
  EXPECT_EQ(tree.DragNode(), nullptr);
  // The button comes up after the drag has ended and must not count as a second drop.
  QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, QPoint(v->width() + 20, start.y()));
  EXPECT_EQ(completed.size(), 1u);
  // A row out of range, a part that is not a number and an empty path all give no node.
  EXPECT_EQ(tree.NodeFromPath("5"), nullptr);
  EXPECT_EQ(tree.NodeFromPath("x/1"), nullptr);
  EXPECT_EQ(tree.NodeFromPath(""), nullptr);
  tree.Images = nullptr;
}

}  // namespace
}  // namespace tavex
