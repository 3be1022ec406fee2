/*
 * Drives the edit controls with simulated keys, clicks, wheel turns and timer steps, and checks
 * what they report, show and hold. EditsHost builds a dialog, adds fields through Add and collects
 * their OnModify calls in Reports and their OnChange calls in Changes; a test then calls Show to
 * give one field the focus before it sends input. Time moves through AdvanceKitTimers, so the
 * exact millisecond of a report can be tested without waiting. The suites cover when a change is
 * reported and with which reason, how popups are placed, filled and closed, and the arrows, masks
 * and lifetimes of the parts.
 */
#include "controls/edits/complex_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <vector>

#include "controls/edits/numeric_edits.h"
#include "controls/edits/text_edits.h"
#include "controls/kit/kit.h"

namespace tavex {
namespace {

// A dialog with two fields and a default button, shown and active, with the
// timer service under the test's hand.
class EditsHost : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before a field starts a timer, or the pause would run on real time and
    // AdvanceKitTimers could not decide when it ends.
    SetManualKitTimers(true);
    Layout = new QVBoxLayout(&Dialog);
    Default = new QPushButton(QStringLiteral("OK"), &Dialog);
    Default->setDefault(true);
    QObject::connect(Default, &QPushButton::clicked, [this] { ++DefaultClicks; });
  }
  // The flush comes first, while the fields and Reports still exist, so a report left waiting by
  // one test cannot arrive in the next.
  void TearDown() override {
    TCustomComplexEdit::FlushModifyTimer();
    SetManualKitTimers(false);
  }
  template <class T>
  T* Add() {
    // The dialog owns the field, so tests delete one by hand only to watch it die.
    auto* E = new T(&Dialog);
    Layout->addWidget(E);
    // Sender is stored beside the reason, which lets ReasonsOf separate the fields of one dialog
    // and lets a test check the order between them.
    E->OnModify = [this, E](TCustomComplexEdit* Sender, TModifyReason R) {
      Reports.push_back({Sender, R});
      (void)E;
    };
    E->OnChange = [this](TCustomComplexEdit*) { ++Changes; };
    return E;
  }
  // Adds the button below the fields added so far and waits for the window to become active,
  // because Qt gives keyboard focus only inside an active window. A failed ASSERT here ends Show,
  // not the test that called it.
  void Show(QWidget* Focus) {
    Layout->addWidget(Default);
    Dialog.show();
    Dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog));
    Focus->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), Focus);
  }
  // Compares addresses only and keeps the order of arrival, so the result can be matched against a
  // whole expected list.
  std::vector<TModifyReason> ReasonsOf(QWidget* E) const {
    std::vector<TModifyReason> R;
    for (const auto& Report : Reports)
      if (Report.first == E) R.push_back(Report.second);
    return R;
  }

  // Declared before the dialog, which reports into them while it dies.
  int DefaultClicks = 0;
  int Changes = 0;
  std::vector<std::pair<TCustomComplexEdit*, TModifyReason>> Reports;
  QDialog Dialog;
  QVBoxLayout* Layout = nullptr;
  QPushButton* Default = nullptr;
};

using EditsModify = EditsHost;

// The second key restarts the 500 ms pause. If the pause still ran from "a", it would end 200 ms
// after "b"; instead 499 ms pass in silence and the next one brings the report. Changes is 2 by
// then, since OnChange does not wait.
TEST_F(EditsModify, TimeoutReportsOnceAfterTheLastKey) {
  auto* A = Add<TTextEdit>();
  auto* B = Add<TTextEdit>();
  A->SetModifyTimeout(500);
  Show(A);
  QTest::keyClicks(A, "a");
  AdvanceKitTimers(300);
  QTest::keyClicks(A, "b");
  AdvanceKitTimers(499);
  EXPECT_TRUE(Reports.empty());
  EXPECT_EQ(Changes, 2);
  AdvanceKitTimers(1);
  EXPECT_EQ(ReasonsOf(A), std::vector<TModifyReason>{mrTimeout});
  AdvanceKitTimers(5000);
  // A finished pause does not start again by itself: 5000 ms more add nothing without a new key.
  EXPECT_EQ(Reports.size(), 1u);

  // Leaving before the pause ends reports mrExit; the timer adds nothing.
  QTest::keyClicks(A, "c");
  B->setFocus();
  EXPECT_EQ(ReasonsOf(A), (std::vector<TModifyReason>{mrTimeout, mrExit}));
  AdvanceKitTimers(5000);
  EXPECT_EQ(Reports.size(), 2u);
  EXPECT_EQ(A->Text(), "abc");
}

// No time is advanced before the first check, so A's report can only come from the key sent to B.
// Its reason is still mrTimeout, as if the pause had run out, and B's own 500 ms then run in full.
TEST_F(EditsModify, TypingInAnotherFieldDeliversThePendingReportFirst) {
  auto* A = Add<TTextEdit>();
  auto* B = Add<TTextEdit>();
  A->SetModifyTimeout(500);
  B->SetModifyTimeout(500);
  Show(A);
  QTest::keyClicks(A, "x");
  // Typed into B through its own events while A keeps the focus, so no exit
  // report of A mixes in.
  QTest::keyClick(B, Qt::Key_Y);
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0].first, A);
  EXPECT_EQ(Reports[0].second, mrTimeout);
  AdvanceKitTimers(500);
  ASSERT_EQ(Reports.size(), 2u);
  EXPECT_EQ(Reports[1].first, B);
  EXPECT_EQ(Reports[1].second, mrTimeout);
}

TEST_F(EditsModify, EnterAgainstTheDefaultButton) {
  struct Case {
    TModifyByReturn Mode;
    std::vector<TModifyReason> Reports;
    int Clicks;
  };
  // Enter has two effects that the mode sets apart: reporting the text and pressing the dialog's
  // default button. mbrNone gives the click alone, mbrDisableDialogEnter the report alone, and
  // mbrEnableDialogEnter both.
  const Case Cases[] = {{mbrNone, {}, 1}, {mbrDisableDialogEnter, {mrEnter}, 0}, {mbrEnableDialogEnter, {mrEnter}, 1}};
  auto* E = Add<TTextEdit>();
  Show(E);
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Mode));
    Reports.clear();
    DefaultClicks = 0;
    E->SetModifyByReturn(C.Mode);
    // Every round needs a real change, since a report is made for a text that differs from the
    // committed one.
    QTest::keyClicks(E, "q");
    QTest::keyClick(E, Qt::Key_Return);
    EXPECT_EQ(ReasonsOf(E), C.Reports);
    EXPECT_EQ(DefaultClicks, C.Clicks);
    // The next case starts from a committed text.
    E->CheckModify(mrManual);
  }
}

TEST_F(EditsModify, CodeAndNoOpStepsAreSilent) {
  auto* T = Add<TTextEdit>();
  auto* C = Add<TComplexEdit>();
  auto* Other = Add<TTextEdit>();
  T->SetModifyTimeout(100);
  Show(T);
  // SetText starts no pause and raises no OnChange, but it does not commit the text either. The
  // difference remains, and leaving the field reports it as mrExit.
  T->SetText("set by code");
  AdvanceKitTimers(1000);
  EXPECT_EQ(Changes, 0);
  EXPECT_TRUE(Reports.empty());
  // The next check finds it.
  Other->setFocus();
  EXPECT_EQ(ReasonsOf(T), std::vector<TModifyReason>{mrExit});

  // A complex edit without OnUpDown ignores the step keys.
  Reports.clear();
  C->SetModifyByUpDownValue(true);
  C->setFocus();
  C->SetText("7");
  QTest::keyClick(C, Qt::Key_Up);
  QTest::keyClick(C, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(C->Text(), "7");
  EXPECT_EQ(Changes, 0);
  EXPECT_TRUE(Reports.empty());

  // With a handler, one step gives one OnChange and one mrUpDown.
  std::vector<TUpDownDirection> Seen;
  C->OnUpDown = [&](TCustomComplexEdit* S, TUpDownDirection D) {
    Seen.push_back(D);
    // setText from inside the handler counts as the step's result and raises OnChange, unlike the
    // SetText calls made above from outside.
    S->setText(S->text() + "+");
  };
  // Three key presses but two steps: one of the two Ctrl+Shift presses gives nothing. Each step
  // appends one "+", which is how "7" ends as "7++".
  QTest::keyClick(C, Qt::Key_Up, Qt::ShiftModifier);
  QTest::keyClick(C, Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(C, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Seen, (std::vector<TUpDownDirection>{uddSmallUp, uddLargeDown}));
  EXPECT_EQ(C->Text(), "7++");
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(ReasonsOf(C), (std::vector<TModifyReason>{mrUpDown, mrUpDown}));
}

TEST_F(EditsModify, TextEditNoneAndCharacterFilter) {
  auto* T = Add<TTextEdit>();
  Show(T);
  T->SetNoneState(true);
  EXPECT_TRUE(T->None());
  EXPECT_EQ(T->DisplayValue(), "(нет)");
  // An empty text does not end the none state; the typed letters further down do.
  T->SetText(QString());
  EXPECT_TRUE(T->None());
  // The filter drops the digits of "a1b2" one by one and lets the letters through. Backspace still
  // works with the filter in place.
  T->OnCharValidate = [](TCustomComplexEdit*, QChar K, bool& Valid) { Valid = !K.isDigit(); };
  QTest::keyClicks(T, "a1b2");
  EXPECT_FALSE(T->None());
  EXPECT_EQ(T->Text(), "ab");
  QTest::keyClick(T, Qt::Key_Backspace);
  EXPECT_EQ(T->Text(), "a");
}

// --- Popup ---------------------------------------------------------------------

using EditsPopup = EditsHost;

// Works on plain numbers, with no window. An edit 21 high at y 100 puts the popup at 121. At y 560
// it would end at 560 + 21 + 140 = 721, past 600, so it goes above, at 560 - 140 = 420. At x 700
// it would end at 850, so it moves left to 800 - 150 = 650.
TEST_F(EditsPopup, PositionBelowAboveAndPushed) {
  const QRect Screen(0, 0, 800, 600);
  struct Case {
    QPoint Origin;
    QSize Size;
    QPoint Expected;
  };
  const Case Cases[] = {
      {{10, 100}, {150, 140}, {10, 121}},   // below
      {{10, 560}, {150, 140}, {10, 420}},   // above
      {{700, 100}, {150, 140}, {650, 121}}, // pulled in from the right
      {{-5, 100}, {150, 140}, {0, 121}},
      // Fits nowhere: less room above than below, so pushed to the bottom edge.
      {{10, 250}, {150, 580}, {10, 20}},
      {{10, 400}, {150, 580}, {10, 0}},  // more room above: the top edge
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(TCustomComplexEdit::PopupPosition(C.Origin, 21, C.Size, Screen, true), C.Expected);
  }
}

TEST_F(EditsPopup, OpensAboveAtTheScreenBottomAndKeepsTheFocus) {
  auto* F = Add<TFloatEdit>();
  F->SetButtonShow(true);
  const QRect Screen = QGuiApplication::primaryScreen()->geometry();
  // Without a frame the geometry set here is the one the field really gets, so the 80 pixels left
  // to the screen bottom are too few for a popup 138 high.
  Dialog.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  Dialog.setGeometry(20, Screen.bottom() - 80, 220, 70);
  Show(F);
  QWidget* Button = F->ButtonWidget();
  ASSERT_NE(Button, nullptr);
  ASSERT_TRUE(Button->isVisible());
  QTest::mouseClick(Button, Qt::LeftButton);
  ASSERT_TRUE(F->DroppedDown());
  const QRect Popup = F->PopupWindow()->geometry();
  EXPECT_LE(Popup.bottom(), F->mapToGlobal(QPoint(0, 0)).y());
  EXPECT_EQ(Popup.size(), QSize(163, 138));
  EXPECT_EQ(QApplication::focusWidget(), F);
  // Keys still reach the field while the popup is open, because opening it did not take the focus.
  QTest::keyClicks(F, "4");
  EXPECT_EQ(F->Text(), "4");
  EXPECT_EQ(QApplication::focusWidget(), F);
  // The button toggles.
  QTest::mouseClick(Button, Qt::LeftButton);
  EXPECT_FALSE(F->DroppedDown());
  EXPECT_DOUBLE_EQ(F->Value(), 4);
  // Escape closes too.
  QTest::mouseClick(Button, Qt::LeftButton);
  ASSERT_TRUE(F->DroppedDown());
  QTest::keyClick(F, Qt::Key_Escape);
  EXPECT_FALSE(F->DroppedDown());
  // 1026 posted to the edit closes it.
  QTest::keyClick(F, Qt::Key_F4);
  ASSERT_TRUE(F->DroppedDown());
  PostKitNotify(F, KitNotify1026);
  // The notification is posted, not sent, so it takes effect only when the queue is emptied here.
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(F->DroppedDown());
}

TEST_F(EditsPopup, ComboRowsAndChoice) {
  auto* T = Add<TTextEdit>();
  T->SetButtonShow(true);
  T->SetComboMode(true);
  Show(T);
  struct Case {
    int Count, Items, Rows;
    bool ScrollBar;
  };
  // A count of 0 lets the list choose: 10 items are shown in full, 11 fall back to 8 rows with a
  // scroll bar. A positive count is an upper limit, so 5 cuts 6 items to 5 rows and leaves 3 items
  // at 3.
  const Case Cases[] = {{0, 11, 8, true}, {0, 10, 10, false}, {5, 6, 5, true}, {5, 3, 3, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Items);
    QStringList Items;
    for (int I = 0; I < C.Items; ++I) Items << QStringLiteral("item %1").arg(I);
    T->SetComboItems(Items);
    T->SetComboDropDownCount(C.Count);
    T->PressButton();
    ASSERT_TRUE(T->DroppedDown());
    auto* L = dynamic_cast<TPopupListBox*>(T->CurrentPopupControl());
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(L->count(), C.Items);
    EXPECT_EQ(L->height(), L->RowHeight * C.Rows + 2);
    EXPECT_EQ(L->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, C.ScrollBar);
    EXPECT_GE(L->width(), T->width());
    // The second press closes the list, so the next round opens one with the new items and count.
    T->PressButton();
    EXPECT_FALSE(T->DroppedDown());
  }

  // A click on a row takes it, closes with a value and reports mrEnter.
  T->SetComboItems({"один", "два", "три"});
  // Starts at -1 to tell a handler that was not called from one called with false.
  int SelectedClose = -1;
  T->OnCloseUp = [&](TCustomComplexEdit*, bool Selected) { SelectedClose = Selected; };
  QTest::mouseClick(T->ButtonWidget(), Qt::LeftButton);
  auto* L = dynamic_cast<TPopupListBox*>(T->CurrentPopupControl());
  ASSERT_NE(L, nullptr);
  const QRect Row = L->visualItemRect(L->item(1));
  // Item views take mouse input on their viewport, and visualItemRect is in the viewport's
  // coordinates.
  QTest::mouseClick(L->viewport(), Qt::LeftButton, {}, Row.center());
  EXPECT_FALSE(T->DroppedDown());
  EXPECT_EQ(T->Text(), "два");
  EXPECT_EQ(SelectedClose, 1);
  EXPECT_EQ(ReasonsOf(T), std::vector<TModifyReason>{mrEnter});
  EXPECT_EQ(QApplication::focusWidget(), T);

  // Keyboard: Down moves in the list, Enter takes the row.
  QTest::keyClick(T, Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(T->DroppedDown());
  L = dynamic_cast<TPopupListBox*>(T->CurrentPopupControl());
  // The list reopens on the row of the current text: "два" is row 1, so one Down and Enter take
  // row 2, "три". The keys go to the edit, which passes them on to the list.
  EXPECT_EQ(L->currentRow(), 1);
  QTest::keyClick(T, Qt::Key_Down);
  QTest::keyClick(T, Qt::Key_Return);
  EXPECT_FALSE(T->DroppedDown());
  EXPECT_EQ(T->Text(), "три");
}

// The Russian locale writes a decimal comma, so "1.5" is listed as "1,5" and "2,25" stays. "abc"
// and the empty item are no numbers and are left out, which makes the list shorter than the items
// given.
TEST_F(EditsPopup, FloatComboItemsTakeTheLocaleSeparator) {
  const QLocale Saved;
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  auto* F = Add<TFloatEdit>();
  F->SetButtonShow(true);
  F->SetComboMode(true);
  F->SetComboItems({"1.5", "2,25", "abc", "", "-3"});
  Show(F);
  F->PressButton();
  auto* L = dynamic_cast<TPopupListBox*>(F->CurrentPopupControl());
  ASSERT_NE(L, nullptr);
  QStringList Listed;
  for (int I = 0; I < L->count(); ++I) Listed << L->item(I)->text();
  EXPECT_EQ(Listed, (QStringList{"1,5", "2,25", "-3"}));
  F->CloseUp(false);
  // The default locale belongs to the whole process, so it is put back for the tests that follow.
  QLocale::setDefault(Saved);
}

}  // namespace
}  // namespace tavex

namespace tavex {
namespace {

using EditsParts = EditsHost;

TEST_F(EditsParts, ArrowsWheelAndOutsideClicks) {
  auto* I = Add<TIntegerEdit>();
  auto* T = Add<TTextEdit>();
  I->SetModifyByUpDownValue(true);
  Show(T);
  // An arrow click focuses the field and steps it.
  QWidget* Arrows = I->ArrowsWidget();
  ASSERT_NE(Arrows, nullptr);
  QTest::mouseClick(Arrows->findChild<QWidget*>("UpArrow"), Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), I);
  EXPECT_EQ(I->Value(), 1);
  EXPECT_EQ(ReasonsOf(I), std::vector<TModifyReason>{mrUpDown});
  // The wheel steps too: Ctrl large, Shift small.
  I->SetStep(5);
  auto Wheel = [&](int Delta, Qt::KeyboardModifiers M) {
    // A delta of 120 is one notch of a common wheel. The event is sent straight to the field, so
    // the real pointer position does not matter.
    QWheelEvent E(QPointF(5, 5), I->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, Delta), Qt::NoButton, M,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(I, &E);
  };
  // From 1 a step of 5 lands on 5, not 6. Ctrl then goes from 5 to 50, and Shift takes off 1
  // whatever the step is.
  Wheel(120, Qt::NoModifier);
  EXPECT_EQ(I->Value(), 5);
  Wheel(120, Qt::ControlModifier);
  EXPECT_EQ(I->Value(), 50);
  Wheel(-120, Qt::ShiftModifier);
  EXPECT_EQ(I->Value(), 49);
  // A read-only field neither steps nor opens, and does not look like an
  // entry: the window's colour behind its text, not the white of one that
  // takes typing (and white again once it does).
  T->setFocus();
  const QPoint inside(I->width() / 2, 3);  // above the text, inside the frame
  const QColor entry = I->grab().toImage().pixelColor(inside);
  I->SetReadOnly(true);
  QTest::keyClick(I, Qt::Key_Up);
  EXPECT_EQ(I->Value(), 49);
  EXPECT_EQ(I->grab().toImage().pixelColor(inside), I->palette().color(QPalette::Window));
  EXPECT_NE(I->grab().toImage().pixelColor(inside), entry);
  I->SetReadOnly(false);
  EXPECT_EQ(I->grab().toImage().pixelColor(inside), entry);
  I->setFocus();

  // The popup closes when the focus moves away or the user clicks elsewhere.
  I->SetButtonShow(true);
  I->PressButton();
  ASSERT_TRUE(I->DroppedDown());
  T->setFocus();
  EXPECT_FALSE(I->DroppedDown());
  I->setFocus();
  I->PressButton();
  ASSERT_TRUE(I->DroppedDown());
  QTest::mouseClick(Default, Qt::LeftButton);
  EXPECT_FALSE(I->DroppedDown());
}

TEST_F(EditsParts, ComplexEditShowsAnOutsideControlWithoutOwningIt) {
  auto* C = Add<TComplexEdit>();
  Show(C);
  // Made without a parent: the test owns the label. While open it sits inside the popup window,
  // yet the test may delete it at any time.
  auto* Outside = new QLabel(QStringLiteral("popup"));
  Outside->resize(120, 40);
  C->SetPopupControl(Outside);
  C->PressButton();
  ASSERT_TRUE(C->DroppedDown());
  EXPECT_TRUE(Outside->isVisible());
  EXPECT_EQ(Outside->window(), C->PopupWindow());
  C->PressButton();
  EXPECT_FALSE(C->DroppedDown());
  C->PressButton();
  ASSERT_TRUE(C->DroppedDown());
  // Freed elsewhere while open: the edit forgets it.
  delete Outside;
  EXPECT_EQ(C->PopupControl(), nullptr);
  C->CloseUp(false);
  // With the control gone the button has nothing to show, so the edit stays closed.
  C->PressButton();
  EXPECT_FALSE(C->DroppedDown());

  // A handler takes the button instead.
  int Clicks = 0;
  C->OnButtonClick = [&](TCustomComplexEdit* S) {
    ++Clicks;
    S->setText("chosen");
  };
  // With this set, a text chosen by the button handler is reported at once, as mrUpDown.
  C->SetModifyByUpDownValue(true);
  QTest::keyClick(C, Qt::Key_F4);
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(ReasonsOf(C), std::vector<TModifyReason>{mrUpDown});
}

TEST_F(EditsParts, HeightMaskAndTheDestroyedFieldsPendingReport) {
  auto* T = Add<TTextEdit>();
  Show(T);
  // The height is 21 pixels at 96 dpi and grows with the density: 144 dpi gives 144 * 21 / 96 =
  // 31. The frame accounts for 4 pixels.
  EXPECT_EQ(T->sizeHint().height(), T->logicalDpiY() * 21 / 96);
  T->setFrame(false);
  EXPECT_EQ(T->sizeHint().height(), T->logicalDpiY() * 21 / 96 - 4);
  T->setFrame(true);
  T->SetEditMask("!90/90/0000;1;_");
  // The leading "!" and the middle part of the mask are dropped and the slashes escaped, so they
  // stand as fixed characters that the typed digits flow around.
  EXPECT_EQ(T->inputMask(), "90\\/90\\/0000;_");
  QTest::keyClicks(T, "12052026");
  EXPECT_EQ(T->Text(), "12/05/2026");

  auto* Dying = Add<TTextEdit>();
  Dying->SetModifyTimeout(500);
  QTest::keyClick(Dying, Qt::Key_Z);
  EXPECT_TRUE(ReasonsOf(Dying).empty());
  delete Dying;
  // The pending report is delivered during the delete, and the timer then holds nothing of the
  // field. The stored sender is stale by now, so only the reason is read.
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0].second, mrTimeout);
  AdvanceKitTimers(1000);
  EXPECT_EQ(Reports.size(), 1u);
}

}  // namespace
}  // namespace tavex

namespace tavex {
namespace {

TEST_F(EditsParts, OwnerDrawnComboAndSelectionHandler) {
  auto* T = Add<TTextEdit>();
  T->SetButtonShow(true);
  T->SetComboMode(true);
  T->SetComboItems({"red", "", "blue"});
  T->SetComboItemHeight(24);
  T->SetComboDropDownWidth(300);
  std::vector<int> Drawn;
  // With a draw handler the list shows whatever it paints, so even the empty item keeps its row.
  // Painting by index lets the test find row 2 by its blue centre.
  T->OnComboDraw = [&](TCustomComplexEdit*, QPainter& P, int Index, const QRect& R, bool) {
    Drawn.push_back(Index);
    P.fillRect(R.adjusted(2, 2, -2, -2), Index == 0 ? Qt::red : Qt::blue);
  };
  // Starts at -2, a value that is no row, so a handler that was not called shows up.
  int Chosen = -2;
  T->OnComboSelected = [&](TCustomComplexEdit*, int Index) { Chosen = Index; };
  // The handler may change the row the list opens on; 2 wins here although the edit's text is
  // empty.
  T->OnComboDropDown = [](TCustomComplexEdit*, int& Index) { Index = 2; };
  Show(T);
  T->PressButton();
  auto* L = dynamic_cast<TPopupListBox*>(T->CurrentPopupControl());
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(L->count(), 3);  // owner-drawn items are kept as they are
  EXPECT_EQ(L->height(), 24 * 3 + 2);
  EXPECT_EQ(L->width(), 300);
  EXPECT_EQ(L->currentRow(), 2);
  // Grabbing paints the viewport at once, which fills Drawn before the next check.
  const QImage Shot = L->viewport()->grab().toImage();
  EXPECT_FALSE(Drawn.empty());
  EXPECT_EQ(QColor(Shot.pixel(L->visualItemRect(L->item(2)).center())), QColor(Qt::blue));
  QTest::keyClick(T, Qt::Key_Return);
  EXPECT_EQ(Chosen, 2);
  EXPECT_EQ(T->Text(), "");  // the handler replaces the default
}

}  // namespace
}  // namespace tavex
