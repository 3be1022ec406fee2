// The inspector driven for real under the offscreen platform.
#include "controls/inspector/property_tree.h"

#include <gtest/gtest.h>

#include <ctime>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include "controls/cursors/cursors.h"
#include "controls/inspector/memo_editor.h"
#include "controls/properties/property_ids.h"
#include "controls/properties/property_kinds.h"

namespace tavex {
namespace {

// A row with a line edit as its in-place editor, as the kinds have.
class TInspectorEditRow : public TProperty {
  TAVEX_PROPERTY_CLASS(TInspectorEditRow, TProperty)
 public:
  using TProperty::TProperty;
  // The line edit may be gone already if its parent widget was destroyed first; FEditor is then
  // null and the delete does nothing. Otherwise the row takes its editor along, which the refill
  // test relies on when "beta" gets another Id3 and its old editor must vanish.
  ~TInspectorEditRow() override { delete FEditor; }
  QString AsString() const override { return Value; }
  // Takes the value over only from a row of the same class; from another class only the base part
  // is assigned. FEditor is left out on purpose of the copy: the target keeps its own line edit,
  // with its focus, and just receives a new Value.
  void Assign(const TProperty* Source) override {
    TProperty::Assign(Source);
    if (auto* s = dynamic_cast<const TInspectorEditRow*>(Source)) Value = s->Value;
  }
  // Creates the line edit on the first call and reuses it afterwards, so Editor() stays the same
  // pointer for as long as the widget lives. The text is reset from Value on each call, so a
  // refilled value shows up here, and anything typed but not stored in Value is replaced. Focus is
  // requested only when asked for and is never taken away.
  void ShowEditor(QWidget* Parent, const QRect& Rect, bool Focus) override {
    if (!FEditor) FEditor = new QLineEdit(Parent);
    FEditor->setText(Value);
    FEditor->setGeometry(Rect);
    FEditor->show();
    if (Focus) FEditor->setFocus();
  }
  // Hides the widget instead of freeing it. A null Editor() therefore means that no editor was
  // made for the row, while a hidden one means that it was shown earlier and the row was left.
  void HideEditor() override {
    if (FEditor) FEditor->hide();
  }
  // Counts the call and leaves Key untouched, so the key goes back to the caller as it came; the
  // cast to void merely marks the parameter as used.
  void ValueKeyDown(int32_t& Key, Qt::KeyboardModifiers) override { ++KeysSeen, (void)Key; }
  QLineEdit* Editor() const { return FEditor; }
  QString Value;
  int32_t KeysSeen = 0;

 private:
  // A QPointer, because the widget also belongs to its Qt parent: it turns null by itself when the
  // parent deletes the line edit first, which keeps the destructor from deleting it twice.
  QPointer<QLineEdit> FEditor;
};

// The cast holds because Add is asked for exactly this class. Value is set after Add has returned,
// so whatever Add triggers still sees an empty value. Within a refill, do not keep the result past
// EndUpdate: an old row with the same ids can live on in place of the new one, so the tests fetch
// rows again with GetItem or Find.
TInspectorEditRow* AddEdit(TProperties* List, const QString& Name, const QString& Value, TIdArray Ids) {
  auto* row = static_cast<TInspectorEditRow*>(List->Add(TInspectorEditRow::StaticClass(), Name, Ids));
  row->Value = Value;
  return row;
}

// Each test gets a tree of its own, but expand states and row heights are kept outside the tree,
// by row ids. A test that collapses or resizes a row in the normal mode has to undo that through
// GetPropertyNodeCollapser or GetPropertyNodeRowNumber, or a later test using the same ids starts
// from the changed state.
class InspectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tree = std::make_unique<TPropertyTree>();
    Tree->resize(300, 400);
    Tree->show();
    // Widgets report hasFocus only inside the active window, so the focus checks of the tests
    // depend on this line and on the window being exposed before the test body starts.
    QApplication::setActiveWindow(Tree.get());
    QTest::qWaitForWindowExposed(Tree.get());
  }
  // The owner's refill: the same rows, values from Base.
  void Fill(const QString& Base, int32_t Id3 = 0) {
    TTreeProperties* p = Tree->Properties();
    p->BeginUpdate();
    // Clearing inside the update is what makes this a refill: the old rows are matched by ids
    // against the ones added below when the update ends. The same Clear outside an update frees
    // the rows at once.
    p->Clear();
    AddEdit(p, "alpha", Base + "1", {1});
    // Id3 is part of the row's identity. With 0 in both fills "beta" is recognised and kept; a
    // fill with 7 after one with 0 makes it a different row, although its first id is still 2.
    TInspectorEditRow* group = AddEdit(p, "beta", Base + "2", {2, 0, Id3});
    AddEdit(group->SubProperties(), "beta one", Base + "21", {21});
    AddEdit(group->SubProperties(), "beta two", Base + "22", {22});
    AddEdit(p, "gamma", Base + "3", {3});
    // Passing true asks for the current row, and with it its editor and focus, to be carried over
    // to the refilled list.
    p->EndUpdate(true);
  }
  // The point is in viewport coordinates and holds only for the present layout, so take it again
  // after a refill, a scroll or a resize. The row must have a node.
  QPoint ValuePoint(TProperty* Row) { return Tree->ValueRect(Tree->NodeOf(Row)).center(); }
  QPoint NamePoint(TProperty* Row) {
    QRect r = Tree->visualItemRect(Tree->NodeOf(Row));
    return QPoint(r.left() + 5, r.center().y());
  }
  std::unique_ptr<TPropertyTree> Tree;
};

TEST_F(InspectorTest, TabMovesRowsAndStopsAtTheEndsLettersAreSwallowed) {
  Fill("v");
  TTreeProperties* p = Tree->Properties();
  // Local mode comes first so that the collapse on the next line is not remembered by ids;
  // otherwise later tests would find row 2 collapsed.
  p->Find(2, 0, 0, 0)->SetExpandedLocalMode(false);
  // With "beta" closed the visible rows are just the three top-level ones. Left open, the second
  // Tab would go to "beta one" instead of "gamma".
  Tree->NodeOf(p->Find(2, 0, 0, 0))->setExpanded(false);
  Tree->setFocus();
  Tree->SetCurrent(p->GetItem(0));
  QTest::keyClick(Tree.get(), Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_EQ(Tree->Current(), p->GetItem(1));
  QTest::keyClick(Tree.get(), Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_EQ(Tree->Current(), p->GetItem(2));
  QTest::keyClick(Tree.get(), Qt::Key_Tab);  // last row: stays
  QApplication::processEvents();
  EXPECT_EQ(Tree->Current(), p->GetItem(2));
  QTest::keyClick(Tree.get(), Qt::Key_Tab, Qt::ShiftModifier);
  QApplication::processEvents();
  EXPECT_EQ(Tree->Current(), p->GetItem(1));
  // Qt can deliver Shift+Tab either as Key_Tab with the Shift modifier or as Key_Backtab, so both
  // forms have to move up one row.
  QTest::keyClick(Tree.get(), Qt::Key_Backtab, Qt::ShiftModifier);
  QApplication::processEvents();
  EXPECT_EQ(Tree->Current(), p->GetItem(0));
  QTest::keyClick(Tree.get(), Qt::Key_Tab, Qt::ShiftModifier);  // first row: stays
  QApplication::processEvents();
  EXPECT_EQ(Tree->Current(), p->GetItem(0));
  // "g" would jump to "gamma" by incremental search.
  QTest::keyClicks(Tree.get(), "gg");
  QApplication::processEvents();
  EXPECT_EQ(Tree->Current(), p->GetItem(0));
}

TEST_F(InspectorTest, ClickIntoAnotherValueCellFocusesItsEditorButNotWithCtrl) {
  Fill("v");
  TTreeProperties* p = Tree->Properties();
  auto* a = static_cast<TInspectorEditRow*>(p->GetItem(0));
  auto* c = static_cast<TInspectorEditRow*>(p->GetItem(2));
  // The tree holds the focus before each click, so that a focused editor afterwards can only be
  // the work of the click itself. Without the reset further down, the focus given to the editor of
  // "gamma" would linger and blur the next check.
  Tree->setFocus();
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, ValuePoint(c));
  ASSERT_EQ(Tree->Current(), c);
  ASSERT_TRUE(c->Editor());
  EXPECT_TRUE(c->Editor()->isVisible());
  EXPECT_TRUE(c->Editor()->hasFocus());
  EXPECT_EQ(c->Editor()->text(), "v3");

  Tree->setFocus();
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::ControlModifier, ValuePoint(a));
  ASSERT_EQ(Tree->Current(), a);
  ASSERT_TRUE(a->Editor());
  EXPECT_TRUE(a->Editor()->isVisible());
  EXPECT_FALSE(a->Editor()->hasFocus());
  // The editor of the row that was left is hidden, not deleted, so this pointer can still be
  // asked.
  EXPECT_FALSE(c->Editor()->isVisible());

  // A click on the caption selects without focusing the editor either.
  Tree->setFocus();
  // The editor of "gamma" exists since the first click, which is why it is used below without a
  // check for null.
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, NamePoint(c));
  ASSERT_EQ(Tree->Current(), c);
  EXPECT_FALSE(c->Editor()->hasFocus());
}

TEST_F(InspectorTest, KeyboardPlacesTheEditorUnfocusedAndEnterFocusesIt) {
  Fill("v");
  TTreeProperties* p = Tree->Properties();
  Tree->setFocus();
  Tree->SetCurrent(p->GetItem(0));
  // "alpha" has no children, so one Tab leads to "beta" whether or not "beta" is expanded. Moving
  // there shows the editor but leaves the focus in the tree, so further keys keep moving between
  // rows until Return hands the focus over.
  QTest::keyClick(Tree.get(), Qt::Key_Tab);
  QApplication::processEvents();
  auto* b = static_cast<TInspectorEditRow*>(p->GetItem(1));
  ASSERT_EQ(Tree->Current(), b);
  ASSERT_TRUE(b->Editor());
  EXPECT_TRUE(b->Editor()->isVisible());
  EXPECT_FALSE(b->Editor()->hasFocus());
  QTest::keyClick(Tree.get(), Qt::Key_Return);
  EXPECT_TRUE(b->Editor()->hasFocus());
}

TEST_F(InspectorTest, ExpandStatesAreRememberedUnlessLocalAndDisableCollapseHolds) {
  TTreeProperties* p = Tree->Properties();
  TProperty* kept = AddEdit(p, "kept", "", {80});
  AddEdit(kept->SubProperties(), "child", "", {81});
  TProperty* local = AddEdit(p, "local", "", {82});
  local->SetExpandedLocalMode(true);
  AddEdit(local->SubProperties(), "child", "", {83});
  TProperty* fixed = AddEdit(p, "fixed", "", {84});
  fixed->SetDisableCollapse(true);
  AddEdit(fixed->SubProperties(), "child", "", {85});
  // The local mode and the collapse lock were set after the rows had been added; synchronising
  // brings the nodes in line with them before the nodes are collapsed below.
  p->SyncNodes(p);
  std::vector<std::pair<QString, bool>> seen;
  for (TProperty* r : {kept, local, fixed}) r->OnExpanded = [&](TProperty* Prop, bool E) { seen.push_back({Prop->Name(), E}); };
  Tree->NodeOf(kept)->setExpanded(false);
  Tree->NodeOf(local)->setExpanded(false);
  Tree->NodeOf(fixed)->setExpanded(false);
  // The last argument is the answer for ids without a stored state. Asking with true makes the
  // false for 80 proof that the collapse was recorded, while the true for 82 shows that none was.
  EXPECT_FALSE(GetPropertyNodeCollapser()->GetExpanded(80, 0, 0, 0, true));
  EXPECT_TRUE(GetPropertyNodeCollapser()->GetExpanded(82, 0, 0, 0, true));  // local: not remembered
  EXPECT_EQ(local->Expanding(), peCollapsedLocal);
  EXPECT_TRUE(Tree->NodeOf(fixed)->isExpanded());
  // "fixed" is missing from the list: a collapse that is refused is not reported to OnExpanded
  // either.
  EXPECT_EQ(seen, (std::vector<std::pair<QString, bool>>{{"kept", false}, {"local", false}}));
  // Only "kept" left a state behind in the shared store, so only its ids need to be forgotten.
  GetPropertyNodeCollapser()->Forget(kept->Ids());
}

TEST_F(InspectorTest, ReadOnlyAndDisabledRowsGetNoEditor) {
  Fill("v");
  auto* a = static_cast<TInspectorEditRow*>(Tree->Properties()->GetItem(0));
  auto* c = static_cast<TInspectorEditRow*>(Tree->Properties()->GetItem(2));
  a->SetReadOnly(true);
  c->SetDisabled(true);
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, ValuePoint(a));
  EXPECT_EQ(Tree->Current(), a);
  // The row becomes current all the same; only the editor is withheld. Null here proves that
  // ShowEditor was never called, since hiding would have left the widget in place.
  EXPECT_FALSE(a->Editor());
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, ValuePoint(c));
  EXPECT_FALSE(c->Editor());
}

TEST_F(InspectorTest, ForcedChangeFromAButtonIsReportedOnceAfterTheHandler) {
  Fill("v");
  TTreeProperties* p = Tree->Properties();
  std::vector<QString> log;
  Tree->OnPropertyChange = [&](QObject*, TProperty* Prop, bool StateClicked) {
    log.push_back("change " + Prop->Name() + (StateClicked ? " state" : ""));
  };
  Tree->OnButtonClick = [&](TPropertyButton*) { log.push_back("button"); };
  bool refill = false;
  // Looks the row up at each call instead of holding a pointer, because the list may have been
  // refilled between two calls.
  auto addButton = [&] {
    p->GetItem(2)->AddButton("Go", [&](const TPropertyButtonClickData& Data, bool& Force) {
      log.push_back("handler " + Data.Prop->Name());
      Force = true;
      // Owners typically rebuild the list from inside the handler.
      if (refill) Fill("w");
    });
  };
  addButton();
  Tree->viewport()->repaint();  // actions are hit-tested by their painted cells
  TPropertyAction* action = p->GetItem(2)->GetAction(0);
  const QRect node = Tree->visualItemRect(Tree->NodeOf(p->GetItem(2)));
  const QPoint at((action->LastDrawLeft() + action->LastDrawRight()) / 2, node.center().y());
  // Guards the click below: without a painted width the middle computed above would not lie on the
  // button, and the test would fail for a misleading reason.
  ASSERT_GT(action->LastDrawRight(), action->LastDrawLeft());
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  // Right after the click the log holds the handler and OnButtonClick only. The forced change is
  // posted and arrives on the next turn of the event loop, when the handler has long returned.
  EXPECT_EQ(log, (std::vector<QString>{"handler gamma", "button"}));
  QApplication::processEvents();
  EXPECT_EQ(log, (std::vector<QString>{"handler gamma", "button", "change gamma"}));
  // A further turn of the loop would bring out a second report if the click and the forced change
  // each posted one.
  QApplication::processEvents();
  EXPECT_EQ(log.size(), 3u);

  // The same with a handler that refills the list: still one report, for the new row.
  log.clear();
  refill = true;
  // The refill in Fill rebuilt the rows without the button; put it back.
  addButton();
  Tree->viewport()->repaint();
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QApplication::processEvents();
  QApplication::processEvents();
  // No "button" entry this time: after a handler that has refilled the list, OnButtonClick is not
  // called. The forced change still gets through, once, and names "gamma".
  EXPECT_EQ(log, (std::vector<QString>{"handler gamma", "change gamma"}));
}

TEST_F(InspectorTest, AChosenVerbRunsForTheRowFoundAgainByIds) {
  Fill("v");
  TTreeProperties* p = Tree->Properties();
  std::vector<QString> ran;
  TPropertyMenu* menu = p->GetItem(2)->AddMenu();
  menu->AddVerb("first", 0, [&](TProperty* Prop, TPropertyVerbEvent*) { ran.push_back("first " + Prop->Name()); });
  // Logs the value rather than the name, as the name is the same before and after the refill. "v3"
  // would betray the old content, "w3" proves that the verb was given the row as refilled.
  menu->AddVerb("second", 0, [&](TProperty* Prop, TPropertyVerbEvent*) {
    ran.push_back("second " + static_cast<TInspectorEditRow*>(Prop)->Value);
  });
  Tree->viewport()->repaint();
  const QRect node = Tree->visualItemRect(Tree->NodeOf(p->GetItem(2)));
  const QPoint at((menu->LastDrawLeft() + menu->LastDrawRight()) / 2, node.center().y());
  // While the menu is open the owner refills the list; then the second verb is chosen.
  QTimer::singleShot(0, [&] {
    Fill("w");
    p->GetItem(2)->AddMenu();  // the refilled row has its menu again
    auto* again = p->GetItem(2)->GetAction(0);
    static_cast<TPropertyMenu*>(again)->AddVerb("first", 0, [&](TProperty* Prop, TPropertyVerbEvent*) {
      ran.push_back("first " + Prop->Name());
    });
    static_cast<TPropertyMenu*>(again)->AddVerb("second", 0, [&](TProperty* Prop, TPropertyVerbEvent*) {
      ran.push_back("second " + static_cast<TInspectorEditRow*>(Prop)->Value);
    });
    QWidget* popup = QApplication::activePopupWidget();
    // A failed ASSERT leaves only this lambda, not the test; it keeps the key clicks below from
    // being sent to a null widget.
    ASSERT_TRUE(popup);
    // The first Down selects "first", the next one "second", and Return runs it.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
  });
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(ran, std::vector<QString>{"second w3"});
}

TEST_F(InspectorTest, ReleaseOverAnotherRowRunsNoClick) {
  Fill("v");
  TTreeProperties* p = Tree->Properties();
  int clicks = 0;
  p->GetItem(2)->AddButton("Go", [&](const TPropertyButtonClickData&, bool&) { ++clicks; });
  Tree->viewport()->repaint();
  TPropertyAction* action = p->GetItem(2)->GetAction(0);
  const QRect node = Tree->visualItemRect(Tree->NodeOf(p->GetItem(2)));
  const QPoint at((action->LastDrawLeft() + action->LastDrawRight()) / 2, node.center().y());
  // The press lands on the button of "gamma" and the release on the value of "alpha". A click
  // needs both on the same button, so the handler must stay silent.
  QTest::mousePress(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, ValuePoint(p->GetItem(0)));
  EXPECT_EQ(clicks, 0);
}

TEST_F(InspectorTest, ANoticeOfARowFreedBeforeDeliveryIsDropped) {
  Fill("v");
  TTreeProperties* p = Tree->Properties();
  int changes = 0;
  Tree->OnPropertyChange = [&](QObject*, TProperty*, bool) { ++changes; };
  p->GetItem(0)->Changed(false);
  // There is no update around this Clear, so the row really goes. The row added next has the same
  // id 1, yet the waiting notice must not be passed on to it: here matching ids alone do not keep
  // a notice alive.
  p->Clear();  // the row is freed before the notice arrives
  AddEdit(p, "alpha", "x", {1});
  QApplication::processEvents();
  EXPECT_EQ(changes, 0);
  // The counterpart: a notice whose row is still there on the next turn of the loop does arrive,
  // so the zero above is not due to delivery being broken altogether.
  p->GetItem(0)->Changed(true);
  QApplication::processEvents();
  EXPECT_EQ(changes, 1);
}

TEST_F(InspectorTest, RefillKeepsEditorFocusExpandStateAndTopRow) {
  Fill("v");
  TTreeProperties* p = Tree->Properties();
  auto* beta = p->Find(2, 0, 0, 0);
  Tree->NodeOf(beta)->setExpanded(false);  // the user collapses "beta"
  EXPECT_FALSE(GetPropertyNodeCollapser()->GetExpanded(2, 0, 0, 0, true));
  auto* c = static_cast<TInspectorEditRow*>(p->GetItem(2));
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, ValuePoint(c));
  ASSERT_TRUE(c->Editor() && c->Editor()->hasFocus());
  QLineEdit* editor = c->Editor();
  // Comparing raw pointers cannot tell a kept editor from a new one at the same address; the guard
  // turns null if the widget was deleted in between.
  QPointer<QLineEdit> guard(editor);

  Fill("w");
  auto* c2 = static_cast<TInspectorEditRow*>(p->GetItem(2));
  EXPECT_EQ(c2, c);  // the very same row object lives on
  EXPECT_EQ(c2->Value, "w3");
  EXPECT_EQ(Tree->Current(), c2);
  ASSERT_TRUE(guard);
  EXPECT_EQ(c2->Editor(), editor);
  EXPECT_TRUE(editor->hasFocus());
  // The kept editor shows the new value because the row took over "w3" and its editor was filled
  // from Value again.
  EXPECT_EQ(editor->text(), "w3");
  EXPECT_FALSE(Tree->NodeOf(p->Find(2, 0, 0, 0))->isExpanded());
  EXPECT_EQ(Tree->topLevelItemCount(), 3);
  // A collapsed branch still has its child nodes after the refill; only the expand state differs.
  EXPECT_EQ(Tree->NodeOf(p->Find(2, 0, 0, 0))->childCount(), 2);

  // A second tree built later shows the same branch collapsed.
  TPropertyTree second;
  second.resize(300, 200);
  second.show();
  AddEdit(second.Properties(), "beta", "", {2})->SubProperties();
  AddEdit(second.Properties()->GetItem(0)->SubProperties(), "beta one", "", {21});
  second.Properties()->SyncNodes(second.Properties());
  EXPECT_FALSE(second.NodeOf(second.Properties()->GetItem(0))->isExpanded());
  // Must come before the end of the test, or "beta" would start collapsed in later ones. It also
  // matters below, where the state stored for the old ids should no longer play a part.
  GetPropertyNodeCollapser()->Forget(p->Find(2, 0, 0, 0)->Ids());

  // With another Id3 the current row is rebuilt, and its editor with it.
  auto* b = p->Find(2, 0, 0, 0);
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, ValuePoint(b));
  QPointer<QLineEdit> old(static_cast<TInspectorEditRow*>(b)->Editor());
  ASSERT_TRUE(old);
  Fill("x", 7);
  // The old "beta" found no row with the same ids, so it was destroyed and took its line edit
  // along.
  EXPECT_FALSE(old);
  EXPECT_EQ(p->GetItem(1)->Id3(), 7);
}

TEST_F(InspectorTest, RefillReordersRemovesAndKeepsTheCurrentRowOfAnotherBranch) {
  Fill("v");
  TTreeProperties* p = Tree->Properties();
  auto* a = static_cast<TInspectorEditRow*>(p->GetItem(0));
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, ValuePoint(a));
  ASSERT_TRUE(a->Editor() && a->Editor()->hasFocus());
  // Kept to compare identities later: it shows that a row which changes its place is moved with
  // its node instead of getting a new one.
  QTreeWidgetItem* gammaNode = Tree->NodeOf(p->GetItem(2));
  p->BeginUpdate();
  p->Clear();
  // The order is turned round, "beta" is dropped and "delta" is new, so one refill covers moving,
  // removing and inserting. The current row "alpha" goes from the first place to the last.
  AddEdit(p, "gamma", "3", {3});
  AddEdit(p, "delta", "4", {4});
  AddEdit(p, "alpha", "1", {1});
  p->EndUpdate(true);
  ASSERT_EQ(Tree->topLevelItemCount(), 3);
  EXPECT_EQ(Tree->topLevelItem(0)->text(0), "gamma");
  EXPECT_EQ(Tree->topLevelItem(1)->text(0), "delta");
  EXPECT_EQ(Tree->topLevelItem(2)->text(0), "alpha");
  EXPECT_EQ(Tree->topLevelItem(0), gammaNode);  // reordered rows keep their nodes
  EXPECT_EQ(Tree->Current(), a);
  EXPECT_TRUE(a->Editor()->hasFocus());

  // The current row inside a vanishing branch loses the selection.
  Fill("v");
  Tree->NodeOf(p->Find(2, 0, 0, 0))->setExpanded(true);
  Tree->SetCurrent(p->Find(2, 0, 0, 0)->SubProperties()->GetItem(0));
  p->BeginUpdate();
  p->Clear();
  AddEdit(p, "alpha", "1", {1});
  p->EndUpdate(true);
  // When the current row disappears with its branch, no neighbour or parent takes its place:
  // nothing is current.
  EXPECT_EQ(Tree->Current(), nullptr);
  EXPECT_EQ(Tree->topLevelItemCount(), 1);
}

TEST_F(InspectorTest, RefillKeepsTheTopRowByIdsElseByPosition) {
  TTreeProperties* p = Tree->Properties();
  auto refill = [&](int32_t First, int32_t Last, int32_t Skip) {
    p->BeginUpdate();
    p->Clear();
    // Id 0 is left out in every refill, so passing 0 as Skip drops nothing more. Starting at -9
    // therefore puts the nine rows -9 to -1 in front of row 1.
    for (int32_t id = First; id <= Last; ++id)
      if (id != Skip && id != 0) AddEdit(p, QString::number(id), "", {id});
    p->EndUpdate(true);
  };
  refill(1, 100, 0);
  Tree->scrollToItem(Tree->NodeOf(p->Find(50, 0, 0, 0)), QAbstractItemView::PositionAtTop);
  auto top = [&] { return Tree->itemAt(5, 2)->text(0); };
  ASSERT_EQ(top(), "50");
  // Row 50 moves from index 49 to index 58, and the view has to scroll along to keep it on top.
  refill(-9, 100, 0);  // ten rows more above: the view follows row 50
  EXPECT_EQ(top(), "50");
  // With row 50 gone, index 58 is held by row 51, so keeping the position brings "51" to the top.
  refill(-9, 100, 50);  // row 50 gone: the same absolute position
  EXPECT_EQ(top(), "51");
}

TEST_F(InspectorTest, MemoEditorTakesEveryChangeAndTabMovesOn) {
  TTreeProperties* p = Tree->Properties();
  auto fill = [&](const QString& Text) {
    p->BeginUpdate();
    p->Clear();
    p->AddMemo("memo", Text, 3, {70});
    AddEdit(p, "after", "", {71});
    p->EndUpdate(true);
  };
  fill("one");
  auto* memo = static_cast<TPropertyMemo*>(p->GetItem(0));
  memo->MaxLength = 5;
  int changes = 0;
  // Refilling from within the change notice is the hard case: the memo being typed into is rebuilt
  // while its editor has the focus and another notice is still waiting.
  Tree->OnPropertyChange = [&](QObject*, TProperty* Prop, bool) {
    ++changes;
    fill(static_cast<TPropertyMemo*>(Prop)->Text());  // the owner applies and refills
  };
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, ValuePoint(memo));
  auto* editor = dynamic_cast<TMemoInProperty*>(memo->Editor());
  ASSERT_TRUE(editor);
  QPointer<TMemoInProperty> guard(editor);
  EXPECT_TRUE(editor->hasFocus());
  EXPECT_EQ(editor->toPlainText(), "one");
  editor->moveCursor(QTextCursor::End);
  // "one" has three characters, so "x" and "y" still fit and "z" is refused. That makes two
  // changes, both posted before the loop runs below.
  QTest::keyClicks(editor, "xyz");  // the length is held at 5
  QApplication::processEvents();
  // Fetched again because the refill may have replaced the row object; the text must have survived
  // either way.
  memo = static_cast<TPropertyMemo*>(p->GetItem(0));
  EXPECT_EQ(memo->Text(), "onexy");
  // The first delivery refills the list; the second notice then names a
  // list that changed since and is dropped (the owner already read "onexy").
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(memo->Editor(), editor);  // the refills kept the editor
  EXPECT_TRUE(editor->hasFocus());
  // Tab typed in the memo does not go into the text but moves to the next row, as it does in the
  // tree.
  QTest::keyClick(editor, Qt::Key_Tab);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(Tree->Current(), p->GetItem(1));
  // Leaving the row frees its memo editor.
  EXPECT_FALSE(guard);
  // Read-only memos get no editor.
  memo->SetReadOnly(true);
  Tree->SetCurrent(memo);
  EXPECT_FALSE(memo->Editor());
}

TEST_F(InspectorTest, NestedUpdatesSynchroniseOnceAtTheOutermostEnd) {
  TTreeProperties* p = Tree->Properties();
  p->BeginUpdate();
  p->BeginUpdate();
  AddEdit(p, "alpha", "1", {1});
  p->EndUpdate(true);
  // The inner end only lowers the count from 2 to 1. No node is made as long as an update is open,
  // even though the row is already in the list.
  EXPECT_EQ(Tree->topLevelItemCount(), 0);
  p->EndUpdate(true);
  EXPECT_EQ(Tree->topLevelItemCount(), 1);
  // An extra end must not push the count below zero: the next BeginUpdate would then only bring it
  // back to 0, and the refill would run as if no update were open.
  p->EndUpdate(true);  // unmatched: nothing
  EXPECT_FALSE(p->IsUpdating());
}

TEST_F(InspectorTest, MouseDragsResizeARowWithinItsRangeAndTheNameColumn) {
  TTreeProperties* p = Tree->Properties();
  TPropertyMemo* memo = p->AddMemo("memo", "text", 3, {50});
  memo->SetMinRowNumber(2);
  memo->SetMaxRowNumber(5);
  AddEdit(p, "after", "", {51});
  QTreeWidgetItem* node = Tree->NodeOf(memo);
  QRect r = Tree->visualItemRect(node);
  EXPECT_EQ(r.height(), 3 * TPropertyTree::RowUnit);
  // Two pixels above the lower edge, within the strip where a press takes hold of the row's border
  // instead of the value.
  const QPoint grip(r.center().x(), r.bottom() - 2);
  QTest::mousePress(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, grip);
  QTest::mouseMove(Tree->viewport(), grip + QPoint(0, 16));
  QTest::mouseRelease(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, grip + QPoint(0, 16));
  // Forces the pending layout, as the rectangle read next would otherwise still be that of the old
  // height.
  Tree->doItemsLayout();
  EXPECT_EQ(Tree->visualItemRect(node).height(), 4 * TPropertyTree::RowUnit);
  // The dragged height is stored for the row's ids, outside the tree; the 0 is what comes back
  // when nothing is stored.
  EXPECT_EQ(GetPropertyNodeRowNumber()->GetRowNumber(memo, 0), 4);
  // Far beyond the range: held at the maximum.
  r = Tree->visualItemRect(node);
  const QPoint grip2(r.center().x(), r.bottom() - 1);
  QTest::mousePress(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, grip2);
  // 200 pixels would ask for far more than five rows, so the result shows the limit set by
  // SetMaxRowNumber and not the distance.
  QTest::mouseMove(Tree->viewport(), grip2 + QPoint(0, 200));
  QTest::mouseRelease(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, grip2 + QPoint(0, 200));
  Tree->doItemsLayout();
  EXPECT_EQ(Tree->visualItemRect(node).height(), 5 * TPropertyTree::RowUnit);
  // Puts the stored height back to the memo's own three rows, since the store outlives this tree.
  GetPropertyNodeRowNumber()->SetRowNumber(memo, 3);

  // The splitter is hit within 3 pixels, missed at 4; the width follows
  // the mouse from where it was pressed.
  const int32_t y = Tree->visualItemRect(Tree->NodeOf(p->GetItem(1))).center().y();
  // With an offset of 3 the press is at 123 and the move ends at 183: the width grows by the 60
  // pixels moved, from 120 to 180, and does not jump to 183. With an offset of 4 the splitter is
  // missed and the width stays 120. Each round starts from 120 again.
  for (int32_t off : {-3, 3, 4, -4}) {
    Tree->SetSourceWidth(120);
    QTest::mousePress(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(120 + off, y));
    QTest::mouseMove(Tree->viewport(), QPoint(180 + off, y));
    QTest::mouseRelease(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(180 + off, y));
    EXPECT_EQ(Tree->SourceWidth(), std::abs(off) <= 3 ? 180 : 120) << off;
  }
}

TEST_F(InspectorTest, ColumnWidthsKeepTheirMinimaAndTheExtraAreaHasItsOwnWidth) {
  TTreeProperties* p = Tree->Properties();
  AddEdit(p, "one", "1", {1});
  const int32_t client = Tree->viewport()->width();
  // The default 250 leaves the values their 100 pixels.
  EXPECT_EQ(Tree->SourceWidth(), client - 100);
  EXPECT_EQ(Tree->ParamWidth(), 100);
  int resized = 0;
  Tree->OnSourceResize = [&](TCustomPropTreeView*) { ++resized; };
  Tree->SetSourceWidth(5);
  EXPECT_EQ(Tree->SourceWidth(), 100);
  Tree->SetSourceWidth(5);
  // The first call changes the width to the minimum of 100 and is reported. The second is held at
  // the same 100, changes nothing and must not be reported.
  EXPECT_EQ(resized, 1);
  Tree->SetSourceWidth(100000);
  EXPECT_EQ(Tree->SourceWidth(), client - 100);
  Tree->SetMinSourceWidth(-5);
  EXPECT_EQ(Tree->MinSourceWidth(), 0);

  // With the extra area the value column keeps a width of its own and the
  // area right of it is the owner's to paint.
  Tree->SetSourceWidth(120);
  Tree->SetShowExtraArea(true);
  Tree->SetParamWidth(110);
  EXPECT_EQ(Tree->ParamWidth(), 110);
  // The extra area starts where the value column ends: 120 for the names plus 110 for the values.
  EXPECT_EQ(Tree->GetExtraAreaLeft(), 230);
  QRect extra;
  Tree->OnDrawExtraArea = [&](TPropertyTree*, QTreeWidgetItem*, QPainter* Canvas, const QRect& Rect,
                              TCustomDrawState) {
    extra = Rect;
    Canvas->fillRect(Rect, Qt::green);
  };
  // Grabbing paints the viewport, which calls the handler above, so the rectangle is known only
  // after this line.
  const QImage shot = Tree->viewport()->grab().toImage();
  EXPECT_EQ(extra.left(), 230);
  EXPECT_EQ(extra.right(), client - 1);
  const QRect row = Tree->visualItemRect(Tree->NodeOf(p->GetItem(0)));
  // One pixel on each side of the border at 230: 240 lies in the owner's area and must be green,
  // 225 is still in the value column and must not be.
  EXPECT_EQ(QColor(shot.pixel(240, row.center().y())), QColor(Qt::green));
  EXPECT_NE(QColor(shot.pixel(225, row.center().y())), QColor(Qt::green));
  EXPECT_EQ(Tree->ValueRect(Tree->NodeOf(p->GetItem(0))).right(), 229);
  // The rows offer only the name column's border to the mouse.
  EXPECT_EQ(Tree->GetColumnResizeHit(QPoint(122, row.center().y())), 1);
  EXPECT_EQ(Tree->GetColumnResizeHit(QPoint(231, row.center().y())), -1);
  Tree->SetShowExtraArea(false);
  // Without the extra area the width of 110 no longer counts; the values take all that the names
  // leave.
  EXPECT_EQ(Tree->ParamWidth(), client - 120);
}

TEST_F(InspectorTest, LazyFillerRunsOnceOnFirstExpansion) {
  TTreeProperties* p = Tree->Properties();
  int runs = 0;
  TProperty* row = AddEdit(p, "lazy", "", {60});
  // Starts the row closed, so that the filler waits for the expansion below, and in local mode, so
  // that opening and closing id 60 is not remembered.
  row->SetExpandedLocalMode(false);
  row->OnExpand = [&](TProperty* Prop, const ComPtr<IContainer>&) {
    ++runs;
    AddEdit(Prop->SubProperties(), "child", "", {61});
  };
  p->SyncNodes(p);
  QTreeWidgetItem* node = Tree->NodeOf(row);
  // The row has no children yet, so the indicator must be forced; by Qt's default rule a node
  // without children shows none, and the user could not open it.
  EXPECT_EQ(node->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
  node->setExpanded(true);
  // The filler has finished by the time setExpanded returns; no turn of the event loop is needed.
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(node->childCount(), 1);
  node->setExpanded(false);
  node->setExpanded(true);
  EXPECT_EQ(runs, 1);
}

TEST_F(InspectorTest, PaintedInspectorShowsStylesStatesActionsPictureAndDump) {
  TTreeProperties* p = Tree->Properties();
  Tree->resize(360, 300);
  p->AddLabel("Heading", plsMain, {1});
  TInspectorEditRow* ro = AddEdit(p, "read-only", "MMMMMMMM", {2});
  ro->SetReadOnly(true);
  TInspectorEditRow* off = AddEdit(p, "disabled", "MMMMMMMM", {3});
  off->SetDisabled(true);
  TInspectorEditRow* edit = AddEdit(p, "normal", "MMMMMMMM", {4});
  edit->AddButton("Go", [](const TPropertyButtonClickData&, bool&) {});
  QImage picture(300, 200, QImage::Format_RGB32);
  picture.fill(Qt::red);
  p->AddPicture("picture", &picture, 3, {5});
  p->AddBinary("bytes", QByteArray(20, 'A'), 3, {6});
  Tree->viewport()->repaint();
  // Checked as written to a PNG file and read back.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath("inspector.png");
  ASSERT_TRUE(Tree->viewport()->grab().toImage().save(file, "PNG"));
  const QImage shot(file, "PNG");
  ASSERT_FALSE(shot.isNull());

  // QRect's right and bottom are the last pixels inside, hence the loops that include both ends.
  auto countColour = [&](const QRect& Area, auto Test) {
    int n = 0;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
      for (int x = Area.left(); x <= Area.right(); ++x)
        if (Test(QColor(shot.pixel(x, y)))) ++n;
    return n;
  };
  auto value = [&](TProperty* Row) { return Tree->ValueRect(Tree->NodeOf(Row)); };
  auto black = [](const QColor& c) { return c.red() < 60 && c.green() < 60 && c.blue() < 60; };
  // Silver text, with its anti-aliased edges toward the face colour.
  auto silver = [](const QColor& c) {
    return c.red() == c.green() && c.green() == c.blue() && c.red() >= 150 && c.red() <= 225;
  };
  auto blue = [](const QColor& c) { return c.blue() > 150 && c.red() < 80 && c.green() < 80; };
  auto red = [](const QColor& c) { return c.red() > 200 && c.green() < 50 && c.blue() < 50; };
  // Colours tell the states apart: read-only values are dark, disabled ones silver, editable ones
  // blue. The tests count pixels with some tolerance because anti-aliased glyph edges carry mixed
  // colours.
  EXPECT_GT(countColour(value(ro), black), 20);
  EXPECT_EQ(countColour(value(ro), blue), 0);
  // Shrunk a little so that grey lines at the edge of the cell are not counted as silver text.
  EXPECT_GT(countColour(value(off).adjusted(2, 1, -2, -2), silver), 20);
  EXPECT_EQ(countColour(value(off), black), 0);
  EXPECT_GT(countColour(value(edit), blue), 20);
  // The button sits at the right end of the value cell.
  TPropertyAction* go = edit->GetAction(0);
  EXPECT_EQ(go->LastDrawRight(), value(edit).right());
  // The picture keeps its proportions inside the three-row cell.
  const QRect pic = value(p->Find(5, 0, 0, 0));
  const int redPixels = countColour(pic, red);
  // The height limits the picture, so the width follows from 300:200. A height of 42, for example,
  // gives 63. The tolerance of w + h allows for one row and one column of pixels more or less.
  const int h = pic.height() - 1;
  const int w = int(std::lround(300.0 * h / 200));
  EXPECT_NEAR(redPixels, w * h, w + h);
  // The heading has no value cell: its background runs across the row.
  const QRect heading = Tree->visualItemRect(Tree->NodeOf(p->GetItem(0)));
  const QColor headColour = ToQColor(PropertyLabelStyleColor(plsMain));
  EXPECT_EQ(QColor(shot.pixel(heading.right() - 3, heading.center().y())), headColour);
  // The dump writes dark text in the bytes' cell.
  EXPECT_GT(countColour(value(p->Find(6, 0, 0, 0)), black), 40);
  // Captions: the disabled row's in grey, the others dark; the heading's
  // caption runs past the name column (it has no value cell).
  auto caption = [&](TProperty* Row) { return Tree->NodeLabelRect(Tree->NodeOf(Row)); };
  EXPECT_EQ(countColour(caption(off), black), 0);
  EXPECT_GT(countColour(caption(off), silver), 10);
  EXPECT_GT(countColour(caption(edit), black), 10);
  EXPECT_GT(countColour(caption(ro), black), 10);
}

TEST_F(InspectorTest, IconStateImageAndCaptionHitsReachTheRowAndTheOwner) {
  TTreeProperties* p = Tree->Properties();
  // Static, so that the list outlives the tree that points to it; the count check fills it only
  // once.
  static ui::TImageList images(16, 16);
  if (images.Count() == 0) {
    QImage strip(32, 16, QImage::Format_ARGB32);
    strip.fill(Qt::darkCyan);
    images.Add(strip);
  }
  Tree->Images = &images;
  TInspectorEditRow* row = AddEdit(p, "pictured", "v", {1});
  row->SetImageIndex(0);
  Tree->Properties()->SyncNodes(p);
  SetNodeImageIndex(Tree->NodeOf(row), 0);
  TInspectorEditRow* checked = AddEdit(p, "checked", "v", {2});
  checked->SetStateIndex(1581);
  SetNodeStateIndex(Tree->NodeOf(checked), 1581);
  TPropertyBoolean* flag = p->AddBoolean("flag", false, {3});
  flag->StateOnIcon = true;
  std::vector<TPropertyMouseHitTest> hits;
  row->OnMouse = [&](TProperty*, TPropertyMouseHitTest Hit, bool Down, Qt::MouseButton, Qt::KeyboardModifiers,
                     int32_t, int32_t) {
    // A click brings a press and a release; recording the press alone gives one entry for each
    // click.
    if (Down) hits.push_back(Hit);
  };
  int icons = 0, changes = 0, stateChanges = 0;
  Tree->OnPropertyIconClick = [&](QObject*, TProperty* Prop) { icons += Prop == row; };
  Tree->OnPropertyChange = [&](QObject*, TProperty*, bool StateClicked) { (StateClicked ? stateChanges : changes)++; };

  auto rowY = [&](TProperty* Row) { return Tree->visualItemRect(Tree->NodeOf(Row)).center().y(); };
  // The pictures start after the indentation plus 3 pixels. Adding 8 aims at the middle of a
  // picture 16 pixels wide.
  const int32_t content = Tree->IndentWidth(Tree->NodeOf(row)) + 3;
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(content + 8, rowY(row)));
  const QRect caption = Tree->NodeLabelRect(Tree->NodeOf(row));
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(caption.left() + 3, rowY(row)));
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(caption.right() + 5, rowY(row)));
  EXPECT_EQ(hits, (std::vector<TPropertyMouseHitTest>{phtOnIcon, phtOnLabel, phtOnRight}));
  EXPECT_EQ(icons, 1);
  // The check picture of a row with a built-in state: the owner hears a state click.
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(content + 8, rowY(checked)));
  QCoreApplication::processEvents();
  EXPECT_EQ(stateChanges, 1);
  // A boolean shown on the state picture toggles there and reports a plain change.
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(content + 8, rowY(flag)));
  QCoreApplication::processEvents();
  EXPECT_TRUE(flag->Value());
  // Although the click hit the state picture, the boolean has changed its own value, so it is
  // reported as a plain change. The count of state clicks is for rows such as "checked", whose
  // state the owner handles.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Tree->GetNodeState(Tree->NodeOf(flag)), tnsCheckCheckedNormal);
  Tree->Images = nullptr;
}

TEST_F(InspectorTest, RowCursorsOverTheCaptionButNotOverActionsAndTheSplitter) {
  TTreeProperties* p = Tree->Properties();
  TInspectorEditRow* row = AddEdit(p, "linked", "v", {1});
  QPoint seen;
  row->OnGetCursor = [&](TProperty*, TPropertyMouseHitTest Hit, int32_t X, int32_t Y, int32_t& Cursor) {
    if (Hit == phtOnLabel) Cursor = crHandPoint;
    seen = QPoint(X, Y);
  };
  const QRect caption = Tree->NodeLabelRect(Tree->NodeOf(row));
  QTest::mouseMove(Tree->viewport(), caption.topLeft() + QPoint(4, 3));
  EXPECT_EQ(Tree->viewport()->cursor().shape(), Qt::PointingHandCursor);
  // The handler gets the position relative to the caption's top left corner, not to the viewport.
  EXPECT_EQ(seen, QPoint(4, 3));
  // Two pixels beside the column border is within reach of the splitter, whose cursor takes over
  // from the row's.
  QTest::mouseMove(Tree->viewport(), QPoint(Tree->SourceWidth() + 2, caption.center().y()));
  EXPECT_EQ(Tree->viewport()->cursor().shape(), Qt::SplitHCursor);
}

// The hint follows the row and the action under the mouse; a new text takes
// the shown hint down, an empty one leaves hints off, and ShowHint silences them.
TEST_F(InspectorTest, HintsFollowRowsAndActionsAndSwitchOffAndOn) {
  Fill("v");
  TTreeProperties* p = Tree->Properties();
  p->GetItem(0)->SetHint("the first row");
  p->GetItem(2)->AddButton("Go", [](const TPropertyButtonClickData&, bool&) {})->Hint = "Run it";
  Tree->viewport()->repaint();
  // Sends the help event itself instead of waiting for Qt's tooltip delay, and returns an empty
  // string when no tip is visible.
  auto tipAt = [&](const QPoint& At) {
    QHelpEvent help(QEvent::ToolTip, At, Tree->viewport()->mapToGlobal(At));
    QApplication::sendEvent(Tree->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  const QPoint alpha = NamePoint(p->GetItem(0));
  // A move to where the last test left the mouse would be no move at all.
  QTest::mouseMove(Tree->viewport(), QPoint(0, 0));
  QTest::mouseMove(Tree->viewport(), alpha);
  EXPECT_EQ(Tree->CurrentHint(), "the first row");
  EXPECT_TRUE(Tree->HintsOn());
  EXPECT_EQ(tipAt(alpha), "the first row");

  // Another row: the shown hint goes at once, the caption stands in for a hint.
  const QPoint gamma = NamePoint(p->GetItem(2));
  QTest::mouseMove(Tree->viewport(), gamma);
  EXPECT_EQ(Tree->CurrentHint(), "gamma");
  // QToolTip takes a tip down with a short delay, so this waits up to two seconds instead of
  // checking at once.
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
  EXPECT_EQ(tipAt(gamma), "gamma");
  TPropertyAction* go = p->GetItem(2)->GetAction(0);
  const QPoint button((go->LastDrawLeft() + go->LastDrawRight()) / 2, gamma.y());
  QTest::mouseMove(Tree->viewport(), button);
  EXPECT_EQ(Tree->CurrentHint(), "Run it");

  // Below the last row: no hint, hints off, nothing shown.
  const QPoint empty(20, Tree->viewport()->height() - 5);
  QTest::mouseMove(Tree->viewport(), empty);
  EXPECT_EQ(Tree->CurrentHint(), "");
  EXPECT_FALSE(Tree->HintsOn());
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
  EXPECT_EQ(tipAt(empty), "");

  // Switched off by the owner: rows still track their hint, none is shown.
  Tree->SetShowHint(false);
  QTest::mouseMove(Tree->viewport(), alpha);
  EXPECT_EQ(Tree->CurrentHint(), "the first row");
  EXPECT_EQ(Tree->toolTip(), "");
  EXPECT_EQ(tipAt(alpha), "");
  Tree->SetShowHint(true);
  // Switching hints on again restores the tip from the hint tracked meanwhile; the mouse does not
  // have to move first.
  EXPECT_EQ(Tree->toolTip(), "the first row");
  EXPECT_EQ(tipAt(alpha), "the first row");
  // The tooltip is shared by the whole application, so none is left open for the tests that
  // follow.
  QToolTip::hideText();
}

TEST_F(InspectorTest, CaptionEditingNeedsTheSwitchAndTheRowsHandler) {
  TTreeProperties* p = Tree->Properties();
  TInspectorEditRow* row = AddEdit(p, "old name", "v", {1});
  TInspectorEditRow* fixed = AddEdit(p, "fixed", "v", {2});
  QString named, edited;
  row->OnNameEdited = [&](TProperty* Prop, const QString& Name) {
    named = Name;
    // The tree passes on the new text; it is this handler that renames the row, and the node's
    // caption follows from SetName.
    Prop->SetName(Name);
  };
  Tree->OnEdited = [&](TPropertyTree*, QTreeWidgetItem*, QString& S) { edited = S; };
  EXPECT_FALSE(Tree->EditCaption(row));  // read-only by default
  Tree->SetReadOnly(false);
  EXPECT_FALSE(Tree->EditCaption(fixed));  // no handler
  ASSERT_TRUE(Tree->EditCaption(row));
  // Found through the focus, so the caption editor must be open and focused by the time
  // EditCaption returns.
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "new name");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(named, "new name");
  EXPECT_EQ(edited, "new name");
  EXPECT_EQ(Tree->NodeOf(row)->text(0), "new name");
}

TEST_F(InspectorTest, NodesTakenAwayUnderneathAreMadeAgainFromTheRows) {
  Fill("v");
  TTreeProperties* p = Tree->Properties();
  // Removes the items through QTreeWidget, past the property list. The rows stay, and the nodes
  // are made again on the next turn of the loop, so the event processing below is needed before
  // any node is used.
  Tree->clear();
  // No row points at a freed node.
  EXPECT_EQ(p->GetItem(0)->Node(), nullptr);
  EXPECT_EQ(p->GetItem(1)->SubProperties()->GetItem(0)->Node(), nullptr);
  QCoreApplication::processEvents();
  ASSERT_EQ(Tree->topLevelItemCount(), 3);
  EXPECT_EQ(Tree->NodeOf(p->GetItem(1))->childCount(), 2);
  EXPECT_EQ(Tree->topLevelItem(2)->text(0), "gamma");
  Tree->SetCurrent(p->GetItem(2));
  EXPECT_EQ(Tree->Current(), p->GetItem(2));
}

TEST_F(InspectorTest, AButtonClickOnALazyRowFillsItOnceAndOpensIt) {
  TTreeProperties* p = Tree->Properties();
  TInspectorEditRow* lazy = AddEdit(p, "lazy", "v", {1});
  int runs = 0;
  lazy->OnExpand = [&](TProperty* Prop, const ComPtr<IContainer>&) {
    ++runs;
    AddEdit(Prop->SubProperties(), "child", "c", {11});
  };
  AddEdit(p, "after", "v", {2});
  Tree->Properties()->SyncNodes(p);
  QTreeWidgetItem* node = Tree->NodeOf(lazy);
  // As long as the filler has not run, the row is drawn with an expand button although it has no
  // children. Once filled, the flag goes and the real child takes its place.
  EXPECT_TRUE(Tree->GetNodeDrawOptions(node) & tdoForceExpand);
  const int32_t y = Tree->visualItemRect(node).center().y();
  // Outside the button's 4..18 pixels nothing is filled.
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(19, y));
  EXPECT_EQ(runs, 0);
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, y));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(node->isExpanded());
  ASSERT_EQ(node->childCount(), 1);
  EXPECT_EQ(node->child(0)->text(0), "child");
  EXPECT_FALSE(Tree->GetNodeDrawOptions(node) & tdoForceExpand);
}

TEST_F(InspectorTest, ScrollingTheCurrentRowOutHidesItsEditorAndBackShowsItAgain) {
  TTreeProperties* p = Tree->Properties();
  // Sixty rows are far more than the 400 pixels of the window can show, so scrolling to the end
  // surely moves the first one out of view.
  for (int32_t i = 0; i < 60; ++i) AddEdit(p, QString("row %1").arg(i), "v", {i + 1});
  auto* first = static_cast<TInspectorEditRow*>(p->GetItem(0));
  Tree->SetCurrent(first);
  ASSERT_NE(first->Editor(), nullptr);
  EXPECT_TRUE(first->Editor()->isVisible());
  // The editor begins one pixel above its row and at the left edge of the value column, and it
  // must return to the same place after scrolling.
  EXPECT_EQ(first->Editor()->geometry().top(), Tree->visualItemRect(Tree->NodeOf(first)).top() - 1);
  EXPECT_EQ(first->Editor()->geometry().left(), Tree->GetValueLeft());
  Tree->verticalScrollBar()->setValue(Tree->verticalScrollBar()->maximum());
  QCoreApplication::processEvents();
  EXPECT_FALSE(first->Editor()->isVisible());
  Tree->verticalScrollBar()->setValue(0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(first->Editor()->isVisible());
  EXPECT_EQ(first->Editor()->geometry().top(), Tree->visualItemRect(Tree->NodeOf(first)).top() - 1);
}

TEST(InspectorPainting, PictureFitsTheCellAndTheDumpHasFourLines) {
  // No tree is involved: rows can draw themselves and format their bytes with just a root list to
  // own them.
  TRootProperties root;
  QImage picture(300, 200, QImage::Format_RGB32);
  picture.fill(Qt::red);
  TPropertyPicture* row = root.AddPicture("p", &picture, 3, {1});
  QImage canvas(120, 60, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  {
    QPainter painter(&canvas);
    painter.setBrush(Qt::NoBrush);
    row->DrawValue(&painter, QRect(10, 5, 100, 42), 0);
  }
  int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x)
      if (QColor(canvas.pixel(x, y)).red() > 200 && QColor(canvas.pixel(x, y)).green() < 50) {
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  // The cell is 100 by 42. At full height the picture needs 300 * 42 / 200 = 63 pixels of width,
  // which fits, so it fills the height and starts at the cell's left edge.
  EXPECT_EQ(QRect(QPoint(minX, minY), QPoint(maxX, maxY)), QRect(10, 5, 63, 42));

  TPropertyBinary* bytes = root.AddBinary("b", QByteArray(20, 'A'), 3, {2});
  const QStringList lines = bytes->DumpLines(42);
  // Sixteen of the 20 bytes go on the first line and the remaining four on the second; the rest of
  // the height is filled up with empty lines.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines[0].endsWith("AAAAAAAAAAAAAAAA"));
  EXPECT_TRUE(lines[1].endsWith("  AAAA"));
  EXPECT_TRUE(lines[2].isEmpty());
  EXPECT_TRUE(lines[3].isEmpty());
}

TEST_F(InspectorTest, LargeRefillIsLinear) {
  TTreeProperties* p = Tree->Properties();
  auto refill = [&](int32_t N, bool Reverse) {
    p->BeginUpdate();
    p->Clear();
    for (int32_t i = 0; i < N; ++i) {
      // Forward ids run from 1 to N, reversed ones from N down to 1. Refilling in reverse after a
      // forward fill moves nearly every row, which is hard on matching by ids and on moving nodes.
      const int32_t id = Reverse ? N - i : i + 1;
      p->AddText(QString::number(id), "v", {id});
    }
    p->EndUpdate(true);
  };
  // This thread's CPU time: other processes on a loaded machine do not count.
  auto cpuMs = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
  };
  refill(2000, false);
  qint64 start = cpuMs();
  refill(2000, true);
  // At least 1, so that a run too short to measure does not reduce the limit to the fixed
  // allowance alone.
  const qint64 small = std::max<qint64>(1, cpuMs() - start);
  refill(20000, false);
  start = cpuMs();
  refill(20000, true);
  const qint64 large = cpuMs() - start;
  EXPECT_EQ(Tree->topLevelItemCount(), 20000);
  EXPECT_EQ(Tree->topLevelItem(0)->text(0), "20000");
  // Ten times the rows may take at most some 30 times as long (not 100).
  EXPECT_LT(large, 30 * small + 200);
}

}  // namespace
}  // namespace tavex
