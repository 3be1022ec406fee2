/*
 * Tests the colour selector in a real window by clicking and hovering over cells of its popup and
 * reading back pixels, values and change counts. The fixture hosts one selector and resets the
 * process-wide state it shares with other tests: the custom colour table, the dialog function and
 * the visual style switch. Cell positions come from the selector's own geometry, which the first
 * test pins to fixed numbers. Storage is checked twice, by reloading the table and by reading it
 * in a child process.
 */
#include "controls/colors/color_selector.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "controls/colors/color_dialog.h"
#include "controls/kit/themes.h"
#include "testing/child_process.h"

namespace tavex {
namespace {

// Runs in a process of its own, started by CustomColoursSurviveAFreshProcess, and compares the
// stored colours with what that test saved.
TAVEX_TEST_CHILD(ColorSelectorCustomColors) {
  // Has to come before the first GetCustomColor, which loads the table for the rest of the
  // process.
  qputenv("TAVEX_REGISTRY_ROOT", qgetenv("COLOR_SELECTOR_REGISTRY_ROOT"));
  testing::ChildCheck(GetCustomColor(0) == 0x123456, "custom colour 0");
  testing::ChildCheck(GetCustomColor(15) == 0xABCDEF, "custom colour 15");
  testing::ChildCheck(GetCustomColor(7) == 0xFFFFFF, "custom colour 7");
  return testing::ChildResult();
}

class ColorSelectorHost : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table outlives a single test, so colours left in memory by an earlier one are dropped
    // here.
    ReloadCustomColors();
    Window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    Window.setGeometry(30, 30, 200, 60);
    // The window is the parent and deletes the selector, so the fixture does not.
    S = new TColorSelector(&Window);
    S->move(10, 10);
    S->OnChange = [this](TCustomSelector*) { ++Changes; };
  }
  void TearDown() override {
    // Tests install lambdas that capture their own local variables; restoring the default here
    // keeps them from being called after those variables are gone.
    OtherColorDialog = &OtherColorDialogExecute;
    SetUseVisualStyles(true);
    ReloadCustomColors();
  }
  void Show() {
    Window.show();
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    S->setFocus();
    QCoreApplication::processEvents();
  }
  // The result is in popup coordinates, ready for events sent to PopupControl.
  QPoint CellCenter(int Col, int Row) const {
    QRect R;
    S->GetCellRect(Col, Row, R);
    return R.center();
  }
  void Click(int Col, int Row) {
    // A popup that is already open is used as it is, so a test can grab its picture first and then
    // click in it.
    if (!S->IsDroppedDown()) S->DropDown();
    ASSERT_TRUE(S->IsDroppedDown());
    QTest::mouseClick(S->PopupControl(), Qt::LeftButton, {}, CellCenter(Col, Row));
  }
  void Hover(int Col, int Row) {
    const QPoint P = CellCenter(Col, Row);
    // The event is delivered straight to the popup, so the test does not depend on where the real
    // mouse pointer is.
    QMouseEvent Move(QEvent::MouseMove, QPointF(P), S->PopupControl()->mapToGlobal(QPointF(P)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(S->PopupControl(), &Move);
  }
  // The six code glyphs shown in the popup match the glyphs of the strip.
  bool ShowsCode(const int Glyphs[6]) {
    const QImage Popup = S->PopupControl()->grab().toImage();
    const QImage& Strip = OtherColorBitmap();
    QRect R;
    S->GetCellsRect(8, 16, 14, 18, R);
    for (int I = 0; I < 6; ++I)
      for (int Y = 0; Y < 8; ++Y)
        for (int X = 0; X < 5; ++X) {
          // Ink in the strip is any pixel that is not fully transparent; in the popup it is a dark
          // one. All 40 pixels of each digit must agree, so a leftover pixel from another digit
          // fails as surely as a missing one.
          const bool Ink = qAlpha(Strip.pixel(5 * Glyphs[I] + X, 22 + Y)) > 0;
          // Uses the same offsets as PaintPopupOverlay, with digits at 28, 34, 47, 53, 66 and 72
          // from the left of the field.
          const QColor Shown = Popup.pixelColor(R.left() + 28 + 6 * I + 7 * (I / 2) + X, R.top() + 2 + Y);
          if (Ink != (Shown.lightness() < 60)) return false;
        }
    return true;
  }
  QWidget Window;
  TColorSelector* S = nullptr;
  int Changes = 0;
};

TEST_F(ColorSelectorHost, GridGeometryWithSeparatorRows) {
  // 15 columns of 13 pixels plus 4 give 199; 18 rows of 13 plus 4 give 238, less 10 for each of
  // the two separators, 218.
  EXPECT_EQ(S->PopupImageSize(), QSize(199, 218));
  struct {
    int Row, Top, Bottom;  // bottom exclusive
  } Rows[] = {{0, 4, 13}, {1, 17, 26}, {3, 33, 42}, {14, 176, 185}, {16, 192, 201}, {17, 205, 214}};
  for (const auto& C : Rows) {
    QRect R;
    S->GetCellRect(0, C.Row, R);
    EXPECT_EQ(R.top(), C.Top) << C.Row;
    EXPECT_EQ(R.bottom() + 1, C.Bottom) << C.Row;
  }
  // The points lie on both sides of each separator: 28 and 31 around row 2, 186 and 188 around row
  // 15. A point within a separator gives the row above it.
  struct {
    int Y, Row;
  } Points[] = {{3, 0}, {16, 1}, {28, 1}, {31, 3}, {184, 14}, {186, 14}, {188, 16}, {191, 16}, {212, 17}, {216, 18}};
  for (const auto& C : Points) {
    int Col = 0, Row = 0;
    S->MouseToCell(20, C.Y, Col, Row);
    EXPECT_EQ(Row, C.Row) << C.Y;
    EXPECT_EQ(Col, 1);
  }
  // Row 18 lies below the grid: choosing clamps it to row 17.
  EXPECT_EQ(S->CellColor(7, 4), 0x0080FF);
  // Grid row 14 is the last row of the fixed table, index 13, because one separator lies above it.
  EXPECT_EQ(S->CellColor(14, 14), 0xF0E0FF);
  EXPECT_EQ(S->CellColor(13, 0), 0x808000);
}

TEST_F(ColorSelectorHost, ChoosingColoursNoneAndUndefined) {
  Show();
  Click(7, 4);
  EXPECT_FALSE(S->IsDroppedDown());
  EXPECT_EQ(S->Color(), 0x0080FF);
  EXPECT_EQ(Changes, 1);
  // The box shows the colour.
  const QImage Box = S->grab().toImage();
  EXPECT_EQ(Box.pixelColor(12, 10), ToQColor(0x0080FF));
  // Without AllowNone the top-right cell is grey.
  Click(14, 0);
  EXPECT_EQ(S->Color(), 0x808080);
  // Ignored while AllowNone is off, so the grey stays.
  S->SetNone(true);
  EXPECT_EQ(S->Color(), 0x808080);
  S->SetAllowNone(true);
  S->DropDown();
  const QImage Popup = S->PopupControl()->grab().toImage();
  const QPoint NoneCenter = CellCenter(14, 0);
  // The diagonals cross at the centre, and two pixels to the right is plain white. A black centre
  // also shows that the cell has no marker, as the current colour is still grey.
  EXPECT_EQ(Popup.pixelColor(NoneCenter), QColor(Qt::black));
  EXPECT_EQ(Popup.pixelColor(NoneCenter + QPoint(2, 0)), QColor(Qt::white));
  Changes = 0;
  Click(14, 0);
  EXPECT_TRUE(S->None());
  EXPECT_EQ(S->Color(), clNone);
  EXPECT_EQ(Changes, 1);
  // Switching AllowNone off turns no colour into black with one change.
  S->SetAllowNone(false);
  EXPECT_EQ(S->Color(), clBlack);
  // The second change since the reset: one for choosing no colour, one for its replacement by
  // black.
  EXPECT_EQ(Changes, 2);
  // The same colour again changes nothing.
  S->SetColor(clBlack);
  EXPECT_EQ(Changes, 2);
  // Clearing None or Undefined leaves a system colour as it is.
  S->SetColor(clBtnFace);
  S->SetUndefined(false);
  S->SetNone(false);
  EXPECT_EQ(S->Color(), clBtnFace);
  S->SetUndefined(true);
  EXPECT_TRUE(S->Undefined());
  EXPECT_EQ(S->Color(), -1);
  S->SetUndefined(false);
  EXPECT_EQ(S->Color(), clBlack);
}

TEST_F(ColorSelectorHost, HoverShowsTheHexCodeAndMarksTheCurrentColour) {
  QTemporaryDir Pictures;
  ASSERT_TRUE(Pictures.isValid());
  // The second pass reuses the same selector, so it also checks that reopening the popup clears
  // the code left by the first.
  for (bool Themed : {true, false}) {
    SetUseVisualStyles(Themed);
    S->SetAllowNone(true);
    S->SetColor(0x0080FF);
    Show();
    S->DropDown();
    ASSERT_TRUE(S->IsDroppedDown());
    // The current colour carries a white marker with a black edge.
    const QImage Popup = S->PopupControl()->grab().toImage();
    const QPoint C = CellCenter(7, 4);
    EXPECT_EQ(Popup.pixelColor(C), QColor(Qt::white));
    EXPECT_EQ(Popup.pixelColor(C + QPoint(-2, -2)), QColor(Qt::black));
    // The neighbouring cell shows its plain colour at the centre, so the marker is not drawn
    // there.
    EXPECT_EQ(Popup.pixelColor(CellCenter(6, 4)), ToQColor(0x0070E0));
    const int Zeros[6] = {0, 0, 0, 0, 0, 0};
    // Nothing has been hovered yet, so these are the zeros of the picture itself.
    EXPECT_TRUE(ShowsCode(Zeros));
    // The none cell has no code, and glyph 16 is the dash.
    Hover(14, 0);
    const int Dashes[6] = {16, 16, 16, 16, 16, 16};
    EXPECT_TRUE(ShowsCode(Dashes)) << Themed;
    Hover(7, 4);
    const int Code[6] = {15, 15, 8, 0, 0, 0};  // FF 80 00
    EXPECT_TRUE(ShowsCode(Code)) << Themed;
    // The other-colours field leaves the code alone.
    Hover(10, 16);
    EXPECT_TRUE(ShowsCode(Code));
    const QString Png = Pictures.filePath(Themed ? "color_selector_popup_themed.png"
                                                 : "color_selector_popup_classic.png");
    ASSERT_TRUE(S->PopupControl()->grab().save(Png));
    EXPECT_EQ(QImage(Png).size(), QSize(199, 218));
    S->CloseUp(false);
  }
}

TEST_F(ColorSelectorHost, OtherColoursMoveAConfirmedColourToTheFront) {
  for (int I = 0; I < 16; ++I) SetCustomColor(I, 0x010101 * (I + 1));
  SetCustomColor(-1, 5);
  SetCustomColor(16, 5);
  EXPECT_EQ(GetCustomColor(16), 0);
  // Read before any move, because entry 5 holds another colour afterwards.
  const TColor Five = GetCustomColor(5);
  Show();
  // Cancel changes nothing.
  int Opened = 0;
  OtherColorDialog = [&](TColor Color, TColor& NewColor) {
    ++Opened;
    EXPECT_EQ(Color, clBlack);
    // Written although the dialog reports cancel, to prove that this value reaches neither the
    // selector nor the table.
    NewColor = 0x00FF00;
    return false;
  };
  Click(10, 17);
  EXPECT_EQ(Opened, 1);
  EXPECT_EQ(S->Color(), clBlack);
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(GetCustomColor(0), 0x010101);
  // A confirmed custom colour 5 moves to the front; 0..4 shift back.
  OtherColorDialog = [&](TColor, TColor& NewColor) {
    NewColor = Five;
    return true;
  };
  Click(12, 16);
  EXPECT_EQ(S->Color(), Five);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(GetCustomColor(0), Five);
  for (int I = 1; I <= 5; ++I) EXPECT_EQ(GetCustomColor(I), 0x010101 * I);
  for (int I = 6; I < 16; ++I) EXPECT_EQ(GetCustomColor(I), 0x010101 * (I + 1));
  // A new colour pushes the last one out; the custom cells show the colours.
  OtherColorDialog = [&](TColor, TColor& NewColor) {
    NewColor = 0x7F0000FF;  // the top byte is not kept
    return true;
  };
  Click(8, 16);
  EXPECT_EQ(S->Color(), 0x0000FF);
  EXPECT_EQ(GetCustomColor(0), 0x0000FF);
  EXPECT_EQ(GetCustomColor(1), Five);
  // The former entry 14, 0x0F0F0F, has moved to the end and 0x101010 is gone.
  EXPECT_EQ(GetCustomColor(15), 0x010101 * 15);
  S->DropDown();
  const QImage Popup = S->PopupControl()->grab().toImage();
  // Three pixels off the centre is still inside the 9-pixel cell but outside the marker, which
  // reaches two pixels.
  EXPECT_EQ(Popup.pixelColor(CellCenter(1, 16) + QPoint(3, 3)), ToQColor(Five));
  // Column 0 of row 17 is custom colour 8. The last choice moved entry 7, 0x080808, there.
  EXPECT_EQ(Popup.pixelColor(CellCenter(0, 17) + QPoint(3, 3)), ToQColor(0x010101 * 8));
  // A custom cell chooses its colour.
  QTest::mouseClick(S->PopupControl(), Qt::LeftButton, {}, CellCenter(2, 16));
  EXPECT_EQ(S->Color(), 0x010101);
  // The store keeps them for the next session.
  ReloadCustomColors();
  // PickOtherColor saved the table itself, so the order survives the reload with no explicit save
  // in this test.
  EXPECT_EQ(GetCustomColor(1), Five);
}

TEST_F(ColorSelectorHost, CustomColoursSurviveAFreshProcess) {
  // Other tests may have stored colours under the same root; filling the table first makes the
  // child's check of entry 7 hold.
  for (int I = 0; I < 16; ++I) SetCustomColor(I, 0xFFFFFF);
  SetCustomColor(0, 0x123456);
  SetCustomColor(15, 0xABCDEF);
  SaveCustomColors();
  QProcess P;
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  // Hands this process's storage root to the child, which sets it as its own before it reads a
  // colour.
  Env.insert("COLOR_SELECTOR_REGISTRY_ROOT", qEnvironmentVariable("TAVEX_REGISTRY_ROOT"));
  testing::StartChild(P, "ColorSelectorCustomColors", Env);
  ASSERT_TRUE(P.waitForFinished(-1));
  EXPECT_EQ(P.exitCode(), 0) << P.readAll().toStdString();
}

TEST_F(ColorSelectorHost, TheHookReplacesThePalette) {
  Show();
  int Calls = 0;
  ColorSelectorDropDownHook = [&](TColorSelector* Sender) {
    ++Calls;
    Sender->SetColor(0x00FFFF);
  };
  QTest::keyClick(S, Qt::Key_F4);
  // TearDown does not reset the hook, and the lambda refers to the local Calls, so it is cleared
  // before the test ends.
  ColorSelectorDropDownHook = nullptr;
  EXPECT_EQ(Calls, 1);
  // With a hook assigned ShowPopup returns before the base class opens the palette.
  EXPECT_FALSE(S->IsDroppedDown());
  EXPECT_EQ(S->Color(), 0x00FFFF);
}

}  // namespace
}  // namespace tavex
