/*
 * Drives real selectors in a small window with simulated mouse and keyboard input, then checks
 * geometry, grabbed pixels and the order of events. The fixture's Add hooks OnChange and OnCloseUp
 * so both append to one shared list, which tests clear between steps. Cells are filled with
 * colours computed from their column and row, so a single pixel identifies a cell. Show has to run
 * before tests that depend on focus, because a selector closes when it loses it.
 */
#include "controls/colors/selector.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <vector>

#include "controls/edits/complex_edit.h"
#include "controls/kit/themes.h"

namespace tavex {
namespace {

// A grid selector whose cells and value are plain colours, so grabbed pixels
// tell which cell is where.
QColor SelectorCellColor(int Col, int Row) { return QColor(40 * Col + 20, 40 * Row + 20, 200); }

// Sets the two protected paint handlers; both have the same signature, so one function fills grid
// cells and the box's value with the cell's colour.
class TTestSelector : public TCustomSelector {
 public:
  explicit TTestSelector(QWidget* Parent) : TCustomSelector(Parent) {
    FOnPaintCell = [](TCustomSelector*, QPainter& P, const QRect& R, int Col, int Row) {
      P.fillRect(R, SelectorCellColor(Col, Row));
    };
    FOnPaintValue = FOnPaintCell;
  }
};

// Owns a frameless window with an edit field that serves as another place for the focus. Selectors
// made by Add are children of the window and are freed with it.
class SelectorHost : public ::testing::Test {
 protected:
  void SetUp() override {
    Window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    Window.setGeometry(40, 40, 300, 120);
    Edit = new QLineEdit(&Window);
    Edit->setGeometry(200, 80, 80, 21);
  }
  // The visual style setting is shared by the process, so a test that turned it off must not
  // affect the next one.
  void TearDown() override { SetUseVisualStyles(true); }
  TTestSelector* Add(int X, int Y) {
    auto* S = new TTestSelector(&Window);
    S->move(X, Y);
    S->OnChange = [this](TCustomSelector* Sender) { Events.push_back({Sender, "change"}); };
    S->OnCloseUp = [this](TCustomSelector* Sender, bool Selected) {
      Events.push_back({Sender, Selected ? "closeup(true)" : "closeup(false)"});
    };
    return S;
  }
  // Waits for activation because focus is only given in an active window. The fatal assertion
  // leaves this helper, not the calling test.
  void Show(QWidget* Focus) {
    Window.show();
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    Focus->setFocus();
    QCoreApplication::processEvents();
  }
  std::vector<std::string> EventsOf(TCustomSelector* S) const {
    std::vector<std::string> R;
    for (const auto& E : Events)
      if (E.first == S) R.push_back(E.second);
    return R;
  }
  // Before the window: its selectors report their last close-up when it dies.
  std::vector<std::pair<TCustomSelector*, std::string>> Events;
  QWidget Window;
  QLineEdit* Edit = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(SelectorHost, DefaultGridGeometryAndChoosing) {
  auto* S = Add(10, 10);
  Show(S);
  EXPECT_EQ(S->size(), QSize(64, 21));
  // Four cells at a 16-pixel step plus the final margin: 4 * 16 + 4 = 68.
  EXPECT_EQ(S->PopupImageSize(), QSize(68, 68));
  // Cells start at (4, 4), 12 pixels wide and 4 apart; each catches its margin.
  QRect R;
  S->GetCellRect(1, 2, R);
  // Column 1 starts at 16 + 4 = 20 and row 2 at 2 * 16 + 4 = 36.
  EXPECT_EQ(R, QRect(20, 36, 12, 12));
  S->GetCellsRect(0, 0, 3, 3, R);
  EXPECT_EQ(R, QRect(4, 4, 60, 60));

  QTest::mouseClick(S->ButtonWidget(), Qt::LeftButton);
  ASSERT_TRUE(S->IsDroppedDown());
  EXPECT_EQ(TCustomSelector::ActiveSelector(), S);
  EXPECT_EQ(S->PopupWindow()->size(), QSize(68, 68));
  // The popup opened without taking the focus from the selector; losing it would have closed the
  // popup at once.
  EXPECT_EQ(QApplication::focusWidget(), S);
  // A click on the current cell closes with a choice but changes nothing.
  QTest::mouseClick(S->PopupControl(), Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_FALSE(S->IsDroppedDown());
  EXPECT_EQ(TCustomSelector::ActiveSelector(), nullptr);
  EXPECT_EQ(EventsOf(S), Strings({"closeup(true)"}));
  Events.clear();
  QTest::mouseClick(S->ButtonWidget(), Qt::LeftButton);
  // x = 20 gives (20 - 2) / 16 = 1, and y = 3 gives row 0. The close is reported before the
  // change.
  QTest::mouseClick(S->PopupControl(), Qt::LeftButton, {}, QPoint(20, 3));
  EXPECT_EQ(EventsOf(S), Strings({"closeup(true)", "change"}));
  EXPECT_EQ(S->CurCol(), 1);
  EXPECT_EQ(S->CurRow(), 0);
  // A click on the popup's outer margin picks the nearest edge cell.
  Events.clear();
  QTest::mouseClick(S->ButtonWidget(), Qt::LeftButton);
  // (67 - 2) / 16 = 4 is one past the last column, and SelectCell clamps it to 3; the row works
  // the same way.
  QTest::mouseClick(S->PopupControl(), Qt::LeftButton, {}, QPoint(67, 67));
  EXPECT_EQ(S->CurCol(), 3);
  EXPECT_EQ(S->CurRow(), 3);
}

TEST_F(SelectorHost, GridCountsClampTheCurrentCell) {
  auto* S = Add(10, 10);
  S->SetCurCol(3);
  S->SetCurRow(2);
  // Each setter goes through SelectCell and moves the cell, first to (3, 0) and then to (3, 2), so
  // there are two reports.
  EXPECT_EQ(EventsOf(S).size(), 2u);
  Events.clear();
  S->SetGridColCount(0);  // ignored
  EXPECT_EQ(S->GridColCount(), 4);
  S->SetGridColCount(2);
  // Column 3 no longer exists with two columns and is clamped to 1, which counts as one change.
  EXPECT_EQ(S->CurCol(), 1);
  EXPECT_EQ(EventsOf(S), Strings({"change"}));
  S->SetGridRowCount(6);
  // Row 2 still fits into six rows, so it stays. The popup is now 2 * 16 + 4 = 36 wide and 6 * 16
  // + 4 = 100 high.
  EXPECT_EQ(S->CurRow(), 2);
  EXPECT_EQ(S->PopupImageSize(), QSize(36, 100));
  S->SetImageIndex(-7);
  EXPECT_EQ(S->ImageIndex(), -1);
}

TEST_F(SelectorHost, NoneBlanksTheBoxUntilACellIsChosen) {
  SetUseVisualStyles(false);
  auto* S = Add(10, 10);
  S->SelectCell(2, 1);
  // The focus goes to the edit field, so no focus frame is drawn in the box being grabbed.
  Show(Edit);
  const QPoint Inside(10, 10);
  EXPECT_EQ(S->grab().toImage().pixelColor(Inside), SelectorCellColor(2, 1));
  Events.clear();
  S->SetNone(true);
  EXPECT_TRUE(Events.empty());
  EXPECT_EQ(S->grab().toImage().pixelColor(Inside), QApplication::palette().color(QPalette::Active, QPalette::Base));
  // Choosing the same cell again clears None and reports it.
  S->SelectCell(2, 1);
  EXPECT_FALSE(S->None());
  EXPECT_EQ(EventsOf(S), Strings({"change"}));
  EXPECT_EQ(S->grab().toImage().pixelColor(Inside), SelectorCellColor(2, 1));
}

TEST_F(SelectorHost, PopupPaintsTheGridAndTracksTheHotCell) {
  // Both looks frame the cells differently, but the cell rectangles and hot tracking must be the
  // same. The selector is deleted after each pass so the next one starts alone.
  for (bool Themed : {true, false}) {
    SetUseVisualStyles(Themed);
    auto* S = Add(10, 10);
    Show(S);
    S->DropDown();
    ASSERT_TRUE(S->IsDroppedDown());
    const QImage Image = S->PopupControl()->grab().toImage();
    for (int Row = 0; Row < 4; ++Row)
      for (int Col = 0; Col < 4; ++Col) {
        QRect R;
        S->GetCellRect(Col, Row, R);
        EXPECT_EQ(Image.pixelColor(R.center()), SelectorCellColor(Col, Row)) << Themed << Col << Row;
      }
    // The gap between two cells is the popup's own background, not a cell.
    EXPECT_NE(Image.pixelColor(17, 10), SelectorCellColor(0, 0));
    QMouseEvent Move(QEvent::MouseMove, QPointF(40, 22), S->PopupControl()->mapToGlobal(QPointF(40, 22)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Sent directly with no button held, as for a free mouse. (40 - 2) / 16 = 2 and (22 - 2) / 16
    // = 1 give the expected cell.
    QApplication::sendEvent(S->PopupControl(), &Move);
    EXPECT_EQ(S->LastCol(), 2);
    EXPECT_EQ(S->LastRow(), 1);
    QRect Hot;
    S->GetCellRect(2, 1, Hot);
    const QImage Tracked = S->PopupControl()->grab().toImage();
    // The cell's corner is (36, 20); the sum 56 is even, so the frame inverts that pixel. The
    // centre is not on the outline and keeps its colour.
    EXPECT_NE(Tracked.pixelColor(Hot.topLeft()), SelectorCellColor(2, 1));
    EXPECT_EQ(Tracked.pixelColor(Hot.center()), SelectorCellColor(2, 1));
    QTest::keyClick(S, Qt::Key_Escape);
    EXPECT_FALSE(S->IsDroppedDown());
    EXPECT_EQ(EventsOf(S), Strings({"closeup(false)"}));
    Events.clear();
    delete S;
  }
}

TEST_F(SelectorHost, OpensUpwardAtTheBottomAndShiftsLeftAtTheRightEdge) {
  const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The box ends about 9 pixels above the bottom of the screen area and starts 40 pixels from its
  // right edge, so a popup of 68 by 68 fits neither below nor straight above without shifting.
  Window.setGeometry(Screen.right() - 100, Screen.bottom() - 40, 100, 40);
  auto* S = Add(60, 10);
  Show(S);
  QTest::keyClick(S, Qt::Key_F4);
  ASSERT_TRUE(S->IsDroppedDown());
  const QRect Popup = S->PopupWindow()->geometry();
  const QPoint Origin = S->mapToGlobal(QPoint(0, 0));
  // QRect's bottom is inclusive, so bottom + 1 equal to the box's top means the popup touches it
  // without a gap.
  EXPECT_EQ(Popup.bottom() + 1, Origin.y());
  EXPECT_EQ(Popup.right(), Screen.right());
  EXPECT_LT(Popup.left(), Origin.x());
  // F4 again closes; Alt+Down opens.
  QTest::keyClick(S, Qt::Key_F4);
  EXPECT_FALSE(S->IsDroppedDown());
  QTest::keyClick(S, Qt::Key_Down, Qt::AltModifier);
  EXPECT_TRUE(S->IsDroppedDown());
}

TEST_F(SelectorHost, OneOpenSelectorAndTheCloseRules) {
  auto* A = Add(10, 10);
  auto* B = Add(10, 50);
  Show(A);
  QTest::mouseClick(A->SelectorImage(), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(A->IsDroppedDown());
  QTest::mouseClick(B->ButtonWidget(), Qt::LeftButton);
  EXPECT_FALSE(A->IsDroppedDown());
  EXPECT_TRUE(B->IsDroppedDown());
  // The press outside A closes it and the focus then moves to B, yet A reports one close, since
  // CloseUp ignores a popup that is already closed.
  EXPECT_EQ(EventsOf(A), Strings({"closeup(false)"}));
  EXPECT_EQ(TCustomSelector::ActiveSelector(), B);
  // The focus moving away closes it.
  Edit->setFocus();
  QCoreApplication::processEvents();
  EXPECT_FALSE(B->IsDroppedDown());
  // A press elsewhere closes it.
  QTest::mouseClick(B->ButtonWidget(), Qt::LeftButton);
  ASSERT_TRUE(B->IsDroppedDown());
  // Press and release are sent separately to show that the press alone closes the popup.
  QTest::mousePress(&Window, Qt::LeftButton, {}, QPoint(150, 5));
  EXPECT_FALSE(B->IsDroppedDown());
  QTest::mouseRelease(&Window, Qt::LeftButton, {}, QPoint(150, 5));
  // Disabling closes it and the box no longer opens.
  QTest::mouseClick(B->ButtonWidget(), Qt::LeftButton);
  ASSERT_TRUE(B->IsDroppedDown());
  B->setEnabled(false);
  EXPECT_FALSE(B->IsDroppedDown());
  B->DropDown();
  EXPECT_FALSE(B->IsDroppedDown());
  // A drop-down handler can keep the popup closed.
  A->OnDropDown = [](TCustomSelector*, bool& Handled) { Handled = true; };
  Events.clear();
  A->DropDown();
  EXPECT_FALSE(A->IsDroppedDown());
  // A handled drop-down neither opens nor closes anything, so no event is recorded.
  EXPECT_TRUE(Events.empty());
}

TEST_F(SelectorHost, DraggingFromTheBoxIntoThePopupChoosesTheCell) {
  auto* S = Add(10, 10);
  Show(S);
  QTest::mousePress(S->SelectorImage(), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(S->IsDroppedDown());
  QWidget* Image = S->PopupControl();
  // The release must go to the box, which received the press, so the popup point (40, 40) is
  // expressed in the box's coordinates. It falls in column and row (40 - 2) / 16 = 2.
  const QPoint Target = S->SelectorImage()->mapFromGlobal(Image->mapToGlobal(QPoint(40, 40)));
  QTest::mouseMove(S->SelectorImage(), Target);
  EXPECT_EQ(S->LastCol(), 2);
  EXPECT_EQ(S->LastRow(), 2);
  QTest::mouseRelease(S->SelectorImage(), Qt::LeftButton, {}, Target);
  EXPECT_FALSE(S->IsDroppedDown());
  EXPECT_EQ(S->CurCol(), 2);
  EXPECT_EQ(S->CurRow(), 2);
  EXPECT_EQ(EventsOf(S), Strings({"closeup(true)", "change"}));
  // A release back on the box leaves the popup open.
  Events.clear();
  QTest::mousePress(S->SelectorImage(), Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseRelease(S->SelectorImage(), Qt::LeftButton, {}, QPoint(12, 10));
  // The release point is inside the box and outside the popup, so no cell is chosen.
  EXPECT_TRUE(S->IsDroppedDown());
  EXPECT_TRUE(Events.empty());
}

TEST_F(SelectorHost, DropDownStyleBoxIsAPushButton) {
  auto* S = Add(10, 10);
  S->SetStyle(ssDropDown);
  Show(S);
  QTest::mouseClick(S->SelectorImage(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_FALSE(S->IsDroppedDown());
  // In this style a click on the box reports OnChange although the cell stays the same; only the
  // arrow button opens the popup.
  EXPECT_EQ(EventsOf(S), Strings({"change"}));
  QTest::mouseClick(S->ButtonWidget(), Qt::LeftButton);
  EXPECT_TRUE(S->IsDroppedDown());
}

TEST_F(SelectorHost, HeightFollowsTheBorder) {
  auto* S = Add(10, 10);
  S->SetBorderStyle(bsNone);
  // Without a border the automatic height is 21 - 4 = 17 at 96 DPI.
  EXPECT_EQ(S->height(), 17);
  S->SetBorderStyle(bsSingle);
  EXPECT_EQ(S->height(), 21);
  S->SetAutoHeight(false);
  S->resize(64, 30);
  EXPECT_EQ(S->height(), 30);
  // The arrow button sits at the right edge, inside the frame.
  SetUseVisualStyles(false);
  S->resize(64, 21);
  // The window is never shown here, so the resize event is still pending; turning automatic height
  // back on calls AdjustSize, which places the button with the classic offsets.
  S->SetAutoHeight(true);
  const QRect B = S->ButtonContainer()->geometry();
  EXPECT_EQ(B.right(), 64 - 2 - 1);
  EXPECT_EQ(B.top(), 2);
  EXPECT_EQ(B.height(), 17);
}

TEST_F(SelectorHost, DisabledThemedBoxGreysTheValue) {
  SetUseVisualStyles(true);
  auto* S = Add(10, 10);
  S->SelectCell(3, 3);
  Show(Edit);
  const QColor Cell = SelectorCellColor(3, 3);
  // The focus is on the edit field and the box is enabled, so the pixel shows the plain cell
  // colour before the wash is applied.
  EXPECT_EQ(S->grab().toImage().pixelColor(10, 10), Cell);
  S->setEnabled(false);
  const QColor Grey = S->grab().toImage().pixelColor(10, 10);
  const QColor Back = Window.palette().color(QPalette::Window);
  // 192 of 255 of the background over the value.
  EXPECT_NEAR(Grey.red(), (Back.red() * 192 + Cell.red() * 63) / 255, 2);
  EXPECT_NEAR(Grey.blue(), (Back.blue() * 192 + Cell.blue() * 63) / 255, 2);
  // The classic look fills a disabled box with the button face and keeps the value.
  SetUseVisualStyles(false);
  EXPECT_EQ(S->grab().toImage().pixelColor(10, 10), Cell);
}

}  // namespace
}  // namespace tavex
