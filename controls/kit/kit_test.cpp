/*
 * Checks the notifications, the manual timers, menu placement, the locale helpers and the style
 * switch. The receiver records the two notification types, which shows when and in what order
 * posted events arrive. The tests that change the timer mode or the default locale put it back
 * before they end, because later tests in the same program share that state.
 */
#include "controls/kit/kit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QObject>
#include <vector>

#include "controls/kit/themes.h"

namespace tavex {
namespace {

class KitTestReceiver : public QObject {
 public:
  bool event(QEvent* E) override {
    if (E->type() == KitNotify1025 || E->type() == KitNotify1026) {
      // The type test above is what justifies the cast: these two numbers are posted as
      // TKitNotifyEvent.
      auto* N = static_cast<TKitNotifyEvent*>(E);
      Seen.push_back({int(E->type()), N->WParam(), N->LParam()});
      return true;
    }
    return QObject::event(E);
  }
  struct Note {
    int Type;
    int64_t W, L;
  };
  std::vector<Note> Seen;
};

TEST(KitNotify, PostedInOrderAndDroppedForDeadTargets) {
  KitTestReceiver R;
  PostKitNotify(&R, KitNotify1025, 7, 8);
  PostKitNotify(&R, KitNotify1026, 1, 2);
  EXPECT_TRUE(R.Seen.empty());  // posted, not sent
  auto* Dead = new KitTestReceiver;
  PostKitNotify(Dead, KitNotify1025);
  // Deleting a QObject removes its pending events, so the flush below must not reach it.
  delete Dead;
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(R.Seen.size(), 2u);
  EXPECT_EQ(R.Seen[0].Type, 1000 + 25);
  EXPECT_EQ(R.Seen[0].W, 7);
  EXPECT_EQ(R.Seen[1].Type, 1000 + 26);
  EXPECT_EQ(R.Seen[1].L, 2);
}

TEST(KitTimers, ManualClockFiresDueTimersInOrder) {
  SetManualKitTimers(true);
  std::vector<int> Fired;
  TKitTimer A, B;
  A.SetInterval(100);
  B.SetInterval(250);
  A.OnTimer = [&] { Fired.push_back(1); };
  B.OnTimer = [&] {
    Fired.push_back(2);
    B.SetEnabled(false);  // a one-shot
  };
  A.SetEnabled(true);
  B.SetEnabled(true);
  AdvanceKitTimers(99);
  EXPECT_TRUE(Fired.empty());
  AdvanceKitTimers(301);  // clock at 400
  // Counted from the start, A fires at 100, 200, 300 and 400 and B once at 250; a timer due
  // exactly at the end still fires.
  EXPECT_EQ(Fired, (std::vector<int>{1, 1, 2, 1, 1}));
  A.SetEnabled(false);
  AdvanceKitTimers(1000);
  EXPECT_EQ(Fired.size(), 5u);
  SetManualKitTimers(false);
}

TEST(KitPopup, MenuBesideItsButton) {
  const QRect Screen(0, 0, 800, 600);
  struct Case {
    QRect Button;
    QSize Menu;
    QPoint At;
  };
  // The first menu needs 200 rows and has 480 below; the second has only 80 below but 500 above.
  // The last, 500 tall, fits neither way and takes the side with 330 rows below over the 250
  // above.
  for (const Case& C : {Case{QRect(100, 100, 20, 20), QSize(150, 200), QPoint(100, 120)},
                        Case{QRect(100, 500, 20, 20), QSize(150, 200), QPoint(100, 300)},  // above
                        Case{QRect(750, 100, 20, 20), QSize(150, 200), QPoint(650, 120)},  // kept on screen
                        Case{QRect(0, 250, 20, 20), QSize(100, 500), QPoint(0, 270)}}) {
    const QPoint P = KitPopupPosition(C.Button, C.Menu, Screen);
    EXPECT_EQ(P, C.At) << C.Button.y();
    EXPECT_FALSE(QRect(P, C.Menu).intersects(C.Button));
  }
}

TEST(KitLocale, FollowsQLocale) {
  const QLocale Old;
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  EXPECT_EQ(KitDecimalSeparator(), QChar(','));
  EXPECT_EQ(KitDateSeparator(), QStringLiteral("."));
  EXPECT_EQ(KitTimeSeparator(), QStringLiteral(":"));
  EXPECT_EQ(KitLongMonthName(1), QStringLiteral("январь"));
  EXPECT_EQ(KitLongDayName(1), QStringLiteral("понедельник"));
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(KitDecimalSeparator(), QChar('.'));
  EXPECT_EQ(KitLongMonthName(12), QStringLiteral("December"));
  QLocale::setDefault(Old);
}

TEST(KitThemes, SwitchFlips) {
  SetUseVisualStyles(false);
  EXPECT_FALSE(UseVisualStyles());
  SetUseVisualStyles(true);
  EXPECT_TRUE(UseVisualStyles());
}

}  // namespace
}  // namespace tavex
