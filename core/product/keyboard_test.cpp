/*
 * Checks the key, modifier and mouse questions against events that QTest sends to a real window,
 * asking after each press and release. The key state belongs to the application and not to the
 * window, so it outlives a single test. That is why the tests release what they press: a key left
 * down could still read as down in the next test.
 */
#include "core/product/keyboard.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

namespace tavex {
namespace {

// Keys pressed and released through the window system, as a user would.
class KeyboardTest : public ::testing::Test {
 protected:
  // Only exposure is required to go on; the wait for activation is not asserted, so a window that
  // stays inactive does not stop the test here.
  void SetUp() override {
    FWindow.resize(100, 100);
    FWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&FWindow));
    FWindow.requestActivate();
    QTest::qWaitForWindowActive(&FWindow);
  }
  QWindow FWindow;
};

TEST_F(KeyboardTest, LettersDigitsAndFunctionKeysAreDownWhilePressed) {
  const struct {
    Qt::Key Key;
    uint16_t VirtualKey;
  } keys[] = {{Qt::Key_A, 0x41}, {Qt::Key_Z, 0x5A}, {Qt::Key_7, 0x37}, {Qt::Key_F5, VK_F1 + 4},
              {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Return, VK_RETURN}, {Qt::Key_Space, VK_SPACE},
              {Qt::Key_Left, VK_LEFT}, {Qt::Key_Delete, VK_DELETE}};
  // Function keys have consecutive codes, so VK_F1 + 4 is 0x74, the code of F5.
  for (const auto& k : keys) {
    SCOPED_TRACE(k.VirtualKey);
    // Asked before the press because, in a program without a start-up list, the first question
    // installs the tracker, and it knows only the events received after that.
    EXPECT_FALSE(IsKeyDown(k.VirtualKey, false));
    QTest::keyPress(&FWindow, k.Key);
    EXPECT_TRUE(IsKeyDown(k.VirtualKey, false));
    EXPECT_TRUE(IsKeyDown(k.VirtualKey, true));
    // Another key down at the same time is told apart.
    QTest::keyPress(&FWindow, Qt::Key_B);
    EXPECT_TRUE(IsKeyDown(0x42, false));
    QTest::keyRelease(&FWindow, Qt::Key_B);
    EXPECT_FALSE(IsKeyDown(0x42, false));
    EXPECT_TRUE(IsKeyDown(k.VirtualKey, false));
    QTest::keyRelease(&FWindow, k.Key);
    EXPECT_FALSE(IsKeyDown(k.VirtualKey, false));
    EXPECT_FALSE(IsKeyDown(k.VirtualKey, true));
  }
  // A key held until auto-repeat sends releases in between stays down.
  QTest::keyPress(&FWindow, Qt::Key_Q);
  // The last argument marks the event as auto-repeat. Such a release must not clear the key; only
  // the real one below does.
  QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier, "q", true);
  QCoreApplication::sendEvent(&FWindow, &repeatRelease);
  EXPECT_TRUE(IsKeyDown(0x51, false));
  QTest::keyRelease(&FWindow, Qt::Key_Q);
  EXPECT_FALSE(IsKeyDown(0x51, false));
}

TEST_F(KeyboardTest, ModifiersComeWithTheKeyEvents) {
  // The modifiers passed with each event are those in force after it, so the press of Shift
  // already carries ShiftModifier and its release carries none.
  QTest::keyPress(&FWindow, Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_TRUE(IsShiftDown(false));
  EXPECT_TRUE(IsKeyDown(VK_LSHIFT, false));
  EXPECT_FALSE(IsCtrlDown(false));
  QTest::keyPress(&FWindow, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
  // Equality compares the whole set, so this also proves that no Alt and no mouse button is
  // reported.
  EXPECT_EQ(CurrentShiftState(), (TShiftState{ssShift, ssCtrl}));
  QTest::keyRelease(&FWindow, Qt::Key_Control, Qt::ShiftModifier);
  QTest::keyRelease(&FWindow, Qt::Key_Shift, Qt::NoModifier);
  EXPECT_TRUE(CurrentShiftState().Empty());
  QTest::keyPress(&FWindow, Qt::Key_Alt, Qt::AltModifier);
  EXPECT_TRUE(IsAltDown(false));
  QTest::keyRelease(&FWindow, Qt::Key_Alt, Qt::NoModifier);
  EXPECT_FALSE(IsAltDown(false));
}

TEST_F(KeyboardTest, MouseButtonsAreDownWhilePressed) {
  QTest::mousePress(&FWindow, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_TRUE(IsKeyDown(VK_RBUTTON, false));
  EXPECT_TRUE(CurrentShiftState().Contains(ssRight));
  EXPECT_FALSE(IsKeyDown(VK_LBUTTON, false));
  QTest::mouseRelease(&FWindow, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_FALSE(IsKeyDown(VK_RBUTTON, false));
}

// The shutdown takes the tracker out of the application; a later question
// starts following keys again.
TEST_F(KeyboardTest, TheTrackerLeavesTheApplicationAndComesBack) {
  InstallKeyTracker();
  const qsizetype children = qApp->children().size();
  RemoveKeyTracker();
  EXPECT_EQ(qApp->children().size(), children - 1);
  RemoveKeyTracker();  // nothing left to remove
  // This question puts the tracker back, so it has to come before the press; the child count at
  // the end shows that exactly one object returned.
  EXPECT_FALSE(IsKeyDown(0x41, false));
  QTest::keyPress(&FWindow, Qt::Key_A);
  EXPECT_TRUE(IsKeyDown(0x41, false));
  QTest::keyRelease(&FWindow, Qt::Key_A);
  EXPECT_EQ(qApp->children().size(), children);
}

TEST(Keyboard, ShiftStateIsASet) {
  TShiftState state{ssShift, ssLeft};
  EXPECT_TRUE(state.Contains(ssShift));
  EXPECT_TRUE(state.Contains(ssLeft));
  EXPECT_FALSE(state.Contains(ssCtrl));
  // In bits: Shift (1) and Left (8) make 9, adding Ctrl (4) gives 13, and removing Shift leaves
  // 12.
  state.Include(ssCtrl).Exclude(ssShift);
  EXPECT_EQ(state, (TShiftState{ssCtrl, ssLeft}));
}

}  // namespace
}  // namespace tavex
