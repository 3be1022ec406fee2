/*
 * Drives the label edit over a 400 by 300 window and checks its result, where its text stands and
 * how it waits. A test hands its steps to Run, which queues them on a zero timer and then enters
 * RunRotatedEdit, whose event loop plays them. The steps must bring about the end of the edit
 * themselves, by a key, a click, a closed window or a changed extent, or Run would not return. The
 * hooks read Extent and append to Cursors, so a test can imitate scrolling or check the cursor
 * changes.
 */
#include "controls/drawing/rotated_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractEventDispatcher>
#include <QTest>
#include <QTimer>
#include <functional>

namespace tavex {
namespace {

// gtest builds a new fixture for each test, so Extent and Cursors start fresh there, but they
// carry over between several Run calls within one test.
class RotatedEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Map.resize(400, 300);
    QFont F(QStringLiteral("DejaVu Sans"));
    F.setPointSize(12);
    Map.setFont(F);
    Map.show();
    Map.activateWindow();
    // Activation of another window ends an edit, so the map has to be up before Run starts.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Map));
  }

  // Runs the edit with the given steps played inside its loop.
  bool Run(QString& Text, std::function<void(TRotatedEdit*)> Steps, TPointTextPlacement Placement = ptpLeftBottom,
           double Rotation = 0) {
    // Queued before the blocking call below; it fires once the edit's loop runs, when
    // ActiveRotatedEdit is set. The assertion leaves just this lambda, not the test.
    QTimer::singleShot(0, [Steps] {
      TRotatedEdit* E = ActiveRotatedEdit();
      ASSERT_NE(E, nullptr);
      Steps(E);
    });
    const bool Ok = RunRotatedEdit(
        &Map, TSurfacePoint{200, 150}, 110, 1, 0, nullptr,
        [this](QWidget*, int C) {
          Cursors.push_back(C);
          // Plays the previous cursor, which the edit has to hand back when it ends.
          return 7;
        },
        [this](QWidget*, double (&E)[4]) {
          // Read afresh at each call, so a step that changes Extent looks like a scrolled map.
          for (int I = 0; I < 4; ++I) E[I] = Extent[I];
        },
        clWhite, Placement, Rotation, 12, Text);
    EXPECT_EQ(ActiveRotatedEdit(), nullptr);
    return Ok;
  }

  QWidget Map;
  double Extent[4] = {0, 0, 100, 100};
  std::vector<int> Cursors;
};

TEST_F(RotatedEditTest, TypingReplacesTheTextAndEnterConfirms) {
  QString Text = QStringLiteral("old");
  const bool Ok = Run(Text, [](TRotatedEdit* E) {
    // No selecting or deleting first: the old text has to start out selected for the typing to
    // replace it.
    QTest::keyClicks(E, QStringLiteral("new"));
    EXPECT_EQ(E->text(), QStringLiteral("new"));
    QTest::keyClick(E, Qt::Key_Return);
  });
  EXPECT_TRUE(Ok);
  EXPECT_EQ(Text, QStringLiteral("new"));
  EXPECT_EQ(Cursors, (std::vector<int>{110, 7}));  // installed, then the previous one back
}

TEST_F(RotatedEditTest, EscapeCancelsAndKeepsTheText) {
  QString Text = QStringLiteral("old");
  EXPECT_FALSE(Run(Text, [](TRotatedEdit* E) {
    QTest::keyClicks(E, QStringLiteral("xyz"));
    QTest::keyClick(E, Qt::Key_Escape);
  }));
  EXPECT_EQ(Text, QStringLiteral("old"));
}

TEST_F(RotatedEditTest, RightAnchoredLabelGrowsToTheLeft) {
  QString Text = QStringLiteral("ab");
  Run(
      Text,
      [](TRotatedEdit* E) {
        const double Before = E->Pos.X;
        QTest::keyClick(E, Qt::Key_End);
        QTest::keyClicks(E, QStringLiteral("cdef"));
        EXPECT_LT(E->Pos.X, Before - 10);
        // Pos is the left end of the text, so Pos.X plus the width is the right end, which must
        // stay on the anchor at X 200. Size 12 is the font size Run passes.
        EXPECT_NEAR(E->Pos.X + GetTextWidth(E->text(), E->font(), 12), 200, 1);
        QTest::keyClick(E, Qt::Key_Escape);
      },
      ptpRightBottom);
}

TEST_F(RotatedEditTest, ClicksOutsideTheLabel) {
  QString Text = QStringLiteral("label");
  EXPECT_FALSE(Run(Text, [this](TRotatedEdit*) { QTest::mouseClick(&Map, Qt::LeftButton, {}, QPoint(20, 20)); }));
  EXPECT_TRUE(Run(Text, [this](TRotatedEdit* E) {
    QTest::keyClicks(E, QStringLiteral("x"));
    QTest::mouseDClick(&Map, Qt::LeftButton, {}, QPoint(20, 20));
  }));
  EXPECT_EQ(Text, QStringLiteral("x"));
  // The right button cancels as well; Text holds "x" from the run before.
  EXPECT_FALSE(Run(Text, [this](TRotatedEdit*) { QTest::mouseClick(&Map, Qt::RightButton, {}, QPoint(20, 20)); }));
}

TEST_F(RotatedEditTest, ClickOnTheLabelMovesTheCaret) {
  QString Text = QStringLiteral("abcdef");
  EXPECT_TRUE(Run(Text, [this](TRotatedEdit* E) {
    // Just right of the third letter, on the baseline's upper side.
    const double X = E->Pos.X + GetTextWidth(QStringLiteral("abc"), E->font(), 12);
    // Five pixels above the bottom of the text lies inside the letters. The click must also drop
    // the initial selection, or the typed X would replace the whole label.
    QTest::mouseClick(&Map, Qt::LeftButton, {}, QPoint(int(X), int(E->Pos.Y - 5)));
    EXPECT_EQ(E->cursorPosition(), 3);
    EXPECT_FALSE(E->hasSelectedText());
    QTest::keyClicks(E, QStringLiteral("X"));
    QTest::keyClick(E, Qt::Key_Enter);
  }));
  EXPECT_EQ(Text, QStringLiteral("abcXdef"));
}

TEST_F(RotatedEditTest, ScrollingTheMapCancels) {
  QString Text = QStringLiteral("label");
  EXPECT_FALSE(Run(Text, [this](TRotatedEdit* E) {
    Extent[0] += 5;  // the map moved
    // The key gives the edit an event to wake on; the changed extent must win over the typed
    // letter.
    QTest::keyClicks(E, QStringLiteral("z"));
  }));
  EXPECT_EQ(Text, QStringLiteral("label"));
}

TEST_F(RotatedEditTest, ClosingAWindowCancels) {
  QString Text = QStringLiteral("label");
  QWidget Other;
  Other.show();
  EXPECT_FALSE(Run(Text, [&Other](TRotatedEdit*) { Other.close(); }));
}

TEST_F(RotatedEditTest, WaitsWithoutSpinning) {
  QString Text = QStringLiteral("label");
  // The event loop's passes while the edit waits 300 ms for its key: a loop
  // that blocks wakes a few times, one that spins thousands of times, on any
  // machine. The passes are counted, not the time.
  int Passes = 0;
  QAbstractEventDispatcher* Dispatcher = QAbstractEventDispatcher::instance();
  ASSERT_NE(Dispatcher, nullptr);
  QMetaObject::Connection Blocking, Waking;
  bool Escaped = false;
  EXPECT_FALSE(Run(Text, [&](TRotatedEdit* E) {
    Blocking = QObject::connect(Dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&Passes] { ++Passes; });
    Waking = QObject::connect(Dispatcher, &QAbstractEventDispatcher::awake, [&Passes] { ++Passes; });
    // With E as context the timer dies with the edit, so Escaped stays false if the edit ended too
    // early.
    QTimer::singleShot(300, E, [E, &Escaped] {
      Escaped = true;
      QTest::keyClick(E, Qt::Key_Escape);
    });
  }));
  // The dispatcher outlives this test while the lambdas refer to its local Passes, so both
  // connections must go.
  QObject::disconnect(Blocking);
  QObject::disconnect(Waking);
  EXPECT_TRUE(Escaped) << "the edit waited for its key";
  EXPECT_LT(Passes, 100);
}

TEST_F(RotatedEditTest, LabelIsPaintedOnTheMap) {
  QString Text = QStringLiteral("HHHH");
  Run(Text, [this](TRotatedEdit* E) {
    QTest::keyClick(E, Qt::Key_End);
    const QImage Shot = Map.grab().toImage();
    int Dark = 0;
    // The area starts at the anchor (200, 150) and reaches right and up, where a left-bottom label
    // stands.
    for (int Y = 120; Y < 152; ++Y)
      for (int X = 200; X < 260; ++X)
        if (qGray(Shot.pixel(X, Y)) < 100) ++Dark;
    EXPECT_GT(Dark, 40);
    QTest::keyClick(E, Qt::Key_Escape);
  });
}

}  // namespace
}  // namespace tavex
