/*
 * Posts notification events, runs timers on real or manual time, places pop-up menus and reads
 * separators, formats and names from the default QLocale. All timers register in one list and
 * share the manual clock and the mode flag. In normal mode an enabled timer runs on its own
 * QTimer; in manual mode those are stopped and AdvanceKitTimers walks the list instead. Restart is
 * where both modes meet: it sets the due time and starts or stops the QTimer, so a change of
 * interval, state or mode goes through it.
 */
#include "controls/kit/kit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace tavex {

void PostKitNotify(QObject* Target, QEvent::Type Type, int64_t WParam, int64_t LParam) {
  if (Target) QCoreApplication::postEvent(Target, new TKitNotifyEvent(Type, WParam, LParam));
}

// ---------------------------------------------------------------------------

namespace {
bool gKitManualTimers = false;
int64_t gKitClock = 0;
// Built on first use, so a timer constructed during static initialisation of another source file
// still finds the list.
std::vector<TKitTimer*>& KitTimers() {
  static std::vector<TKitTimer*> Timers;
  return Timers;
}
}  // namespace

TKitTimer::TKitTimer() { KitTimers().push_back(this); }

TKitTimer::~TKitTimer() {
  auto& T = KitTimers();
  T.erase(std::remove(T.begin(), T.end(), this), T.end());
}

void TKitTimer::SetInterval(int32_t Milliseconds) {
  FInterval = std::max(Milliseconds, 1);
  Restart();
}

void TKitTimer::SetEnabled(bool Value) {
  FEnabled = Value;
  Restart();
}

void TKitTimer::Restart() {
  // A restart begins a full interval from now, so SetEnabled(true) on a running timer postpones
  // its next shot.
  FDue = gKitClock + FInterval;
  if (gKitManualTimers || !FEnabled) {
    if (FTimer) FTimer->stop();
    return;
  }
  if (!FTimer) {
    FTimer = std::make_unique<QTimer>();
    QObject::connect(FTimer.get(), &QTimer::timeout, [this] {
      if (FEnabled && OnTimer) OnTimer();
    });
  }
  FTimer->start(FInterval);
}

void SetManualKitTimers(bool Value) {
  gKitManualTimers = Value;
  for (TKitTimer* T : KitTimers()) T->Restart();
}

bool ManualKitTimers() { return gKitManualTimers; }

void AdvanceKitTimers(int64_t Milliseconds) {
  const int64_t End = gKitClock + std::max<int64_t>(Milliseconds, 0);
  for (;;) {
    // The earliest due timer; a handler may create, stop or free timers.
    TKitTimer* Next = nullptr;
    // The strict comparison lets the timer registered first win when two are due at the same time.
    for (TKitTimer* T : KitTimers())
      if (T->FEnabled && T->FDue <= End && (!Next || T->FDue < Next->FDue)) Next = T;
    if (!Next) break;
    gKitClock = Next->FDue;
    // Rescheduled before the handler runs, so a handler that changes the interval has the last
    // word, and Next is not touched after a handler that may have freed it.
    Next->FDue = gKitClock + Next->FInterval;
    if (Next->OnTimer) Next->OnTimer();
  }
  gKitClock = End;
}

int64_t KitClockMs() {
  if (gKitManualTimers) return gKitClock;
  // Starts counting at the first call outside manual mode. Its zero is unrelated to the manual
  // clock's, so times taken on either side of a mode switch can't be subtracted.
  static const QElapsedTimer Since = [] {
    QElapsedTimer T;
    T.start();
    return T;
  }();
  return Since.elapsed();
}

// ---------------------------------------------------------------------------

QPoint KitPopupPosition(const QRect& Button, const QSize& MenuSize, const QRect& Screen) {
  int X = Button.left();
  // QRect::right() is the last column inside, hence the + 1: on columns 0..799 a menu 150 wide for
  // a button at 750 moves to 650. The left edge is applied last, so a menu wider than the screen
  // starts there.
  X = std::min(X, Screen.right() + 1 - MenuSize.width());
  X = std::max(X, Screen.left());
  const int Below = Screen.bottom() - Button.bottom();
  const int Above = Button.top() - Screen.top();
  int Y;
  if (MenuSize.height() <= Below)
    Y = Button.bottom() + 1;
  else if (MenuSize.height() <= Above)
    Y = Button.top() - MenuSize.height();
  else
    Y = Below >= Above ? Button.bottom() + 1 : Screen.top();
  return QPoint(X, Y);
}

void PopupMenuBeside(QMenu* Menu, QWidget* Button) {
  if (!Menu || !Button) return;
  const QRect R(Button->mapToGlobal(QPoint(0, 0)), Button->size());
  QScreen* S = Button->screen() ? Button->screen() : QGuiApplication::primaryScreen();
  const QRect Area = S ? S->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
  Menu->exec(KitPopupPosition(R, Menu->sizeHint(), Area));
}

// ---------------------------------------------------------------------------

QChar KitDecimalSeparator() { return QLocale().decimalPoint().at(0); }
QChar KitThousandSeparator() {
  const QString S = QLocale().groupSeparator();
  return S.isEmpty() ? QChar(' ') : S.at(0);
}
QString KitShortDateFormat() { return QLocale().dateFormat(QLocale::ShortFormat); }
QString KitLongDateFormat() { return QLocale().dateFormat(QLocale::LongFormat); }
QString KitShortTimeFormat() { return QLocale().timeFormat(QLocale::ShortFormat); }
QString KitLongTimeFormat() { return QLocale().timeFormat(QLocale::LongFormat); }

namespace {
// The first character of a format that is not a letter or a quote.
QString KitSeparatorIn(const QString& Format, const QString& Fallback) {
  // A format of dd.MM.yyyy gives a dot, HH:mm a colon.
  for (QChar C : Format)
    if (!C.isLetter() && C != QChar('\'')) return QString(C);
  return Fallback;
}
}  // namespace

QString KitDateSeparator() { return KitSeparatorIn(KitShortDateFormat(), QStringLiteral(".")); }
QString KitTimeSeparator() { return KitSeparatorIn(KitShortTimeFormat(), QStringLiteral(":")); }
QString KitLongMonthName(int Month) { return QLocale().standaloneMonthName(Month, QLocale::LongFormat); }
QString KitShortMonthName(int Month) { return QLocale().standaloneMonthName(Month, QLocale::ShortFormat); }
QString KitLongDayName(int Day) { return QLocale().standaloneDayName(Day, QLocale::LongFormat); }
QString KitShortDayName(int Day) { return QLocale().standaloneDayName(Day, QLocale::ShortFormat); }

}  // namespace tavex
