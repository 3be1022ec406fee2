#pragma once
// Services every control of the library shares: the two posted
// notifications as typed events, one timer service that tests can drive by
// hand, pop-up menus placed beside the button that opened them, and the
// locale's separators, formats and month and day names.

#include <QEvent>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QObject;
class QMenu;
class QWidget;
class QTimer;

namespace tavex {

// --- Notifications ---------------------------------------------------------

// 1025: a row changed (to a property tree), open the calculator (to a numeric
// edit), re-lay the header (a check panel to itself). 1026: a verb was chosen
// (to a property tree), close the popup (to a compound edit).
constexpr QEvent::Type KitNotify1025 = QEvent::Type(QEvent::User + 25);
constexpr QEvent::Type KitNotify1026 = QEvent::Type(QEvent::User + 26);

// Carries two plain numbers, never the address of an object that may die
// before the event is delivered.
class TKitNotifyEvent : public QEvent {
 public:
  TKitNotifyEvent(QEvent::Type Type, int64_t WParam, int64_t LParam)
      : QEvent(Type), FWParam(WParam), FLParam(LParam) {}
  int64_t WParam() const { return FWParam; }
  int64_t LParam() const { return FLParam; }

 private:
  int64_t FWParam;
  int64_t FLParam;
};

// Posts the notification; it is dropped when Target is destroyed first.
void PostKitNotify(QObject* Target, QEvent::Type Type, int64_t WParam = 0, int64_t LParam = 0);

// --- Timers ----------------------------------------------------------------

// A timer of the controls (modify timer, press-and-hold, clock face,
// animation). It runs on a QTimer, or, while manual timers are on, only when
// a test advances the clock with AdvanceKitTimers, so no test sleeps.
class TKitTimer {
 public:
  TKitTimer();
  ~TKitTimer();
  TKitTimer(const TKitTimer&) = delete;
  TKitTimer& operator=(const TKitTimer&) = delete;

  int32_t Interval() const { return FInterval; }
  void SetInterval(int32_t Milliseconds);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  std::function<void()> OnTimer;

 private:
  friend void AdvanceKitTimers(int64_t Milliseconds);
  friend void SetManualKitTimers(bool Value);
  void Restart();
  int32_t FInterval = 1000;
  bool FEnabled = false;
  int64_t FDue = 0;
  std::unique_ptr<QTimer> FTimer;
};

void SetManualKitTimers(bool Value);
bool ManualKitTimers();
// Moves the manual clock on, firing every due timer in time order.
void AdvanceKitTimers(int64_t Milliseconds);
// Milliseconds on the timers' clock: the manual clock while manual timers
// are on, else a monotonic clock. What paces itself by the kit's timers
// (animations, flashes) reads the time here, so a test drives both.
int64_t KitClockMs();

// --- Pop-up menus ----------------------------------------------------------

// Where a menu of MenuSize opens for a button at Button (screen rectangle):
// below it when it fits on Screen, else above, else on the side with more
// room; never over the button; moved sideways to stay on the screen.
QPoint KitPopupPosition(const QRect& Button, const QSize& MenuSize, const QRect& Screen);
// Opens the menu beside the button (modal, like QMenu::exec).
void PopupMenuBeside(QMenu* Menu, QWidget* Button);

// --- Locale ------------------------------------------------------------------

QChar KitDecimalSeparator();
QChar KitThousandSeparator();
QString KitShortDateFormat();
QString KitLongDateFormat();
QString KitShortTimeFormat();
QString KitLongTimeFormat();
QString KitDateSeparator();
QString KitTimeSeparator();
QString KitLongMonthName(int Month);  // 1..12
QString KitShortMonthName(int Month);
QString KitLongDayName(int Day);  // 1 Monday .. 7 Sunday
QString KitShortDayName(int Day);

}  // namespace tavex
