/*
 * Keeps one process-wide record of the running operation and passes its changes to hooks.
 * BeginProgress and EndProgress count nesting levels; only the outermost level drives the begin
 * and end hooks and the busy cursor. A position goes through SetProgressPosition, which clamps it
 * and maps it into a reserved range, to UpdateProgressPosition, which throttles it, calls the hook
 * and polls for Escape. An abort travels as an exception out of that update into the reporting
 * code, so functions that move the position may throw. The record has no lock.
 */
#include "core/progress/progress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <exception>

#include "core/progress/progress_abort_form.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui_service.h"

namespace tavex {
namespace {

// Position, Max and the Range fields are in the outermost operation's units, SubPosition and
// SubMax in those of the operation nested in the range.
struct TState {
  int Level = 0;
  QString Text;
  TDateTime StartTime = 0;
  uint32_t LastTick = 0;
  int Max = 0;
  int Position = 0;
  int LastShown = 0;
  int Step = 1;
  bool AbortRequested = false;
  bool Busy = false;
  bool RangeActive = false;
  int RangeFrom = 0;
  int RangeTo = 0;
  int SubPosition = 0;
  int SubMax = 0;
  // This setting and ShowAbortAll are not touched by BeginProgress or EndProgress, so they carry
  // over from one operation to the next.
  bool CanAbort = false;
  bool ShowAbortAll = false;
};

TState& State() {
  static TState state;
  return state;
}

// The other hooks stay empty, and calling an empty std::function throws, hence the test before
// each call.
TProgressHooks DefaultHooks() {
  TProgressHooks hooks;
  hooks.OnAbortQuery = ProgressAbortQuery;
  return hooks;
}

// Watches the keyboard while the operation runs: Escape is remembered, and
// other input to the windows is dropped, as the busy application would not
// take it anyway (and must not start another action inside this one).
class TEscapeWatch : public QObject {
 public:
  bool Active = false;
  bool Pressed = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The filter sits on the application and sees the events of its objects, so it must let them
    // through except while DefaultEscapePressed is polling.
    if (!Active) return QObject::eventFilter(watched, event);
    switch (event->type()) {
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) Pressed = true;
        return true;
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
        return true;
      default:
        return QObject::eventFilter(watched, event);
    }
  }
};

// The QPointer turns null when the application deletes the watch as its child, so a later
// application gets a new one.
QPointer<TEscapeWatch>& EscapeWatch() {
  static QPointer<TEscapeWatch> watch;
  return watch;
}

bool DefaultEscapePressed() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  QPointer<TEscapeWatch>& watch = EscapeWatch();
  if (!watch) {
    watch = new TEscapeWatch;
    watch->setParent(app);
    app->installEventFilter(watch);
  }
  watch->Active = true;
  // Cleared before the queue is processed, so the answer covers just the key presses delivered by
  // this poll, including those queued since the last one.
  watch->Pressed = false;
  // Window-system input only; timers and sockets wait for the operation.
  QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
  // Switched off before the caller can open the abort dialog, whose keys and clicks would
  // otherwise be swallowed.
  watch->Active = false;
  return watch->Pressed;
}

uint32_t DefaultTickCount() {
  static QElapsedTimer timer = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  // The cast wraps after about 49.7 days. Unsigned subtraction of two ticks still gives the right
  // interval across the wrap.
  return static_cast<uint32_t>(timer.elapsed());
}

TProgressSystem DefaultSystem() {
  TProgressSystem system;
  system.TickCount = DefaultTickCount;
  system.Now = [] { return tavex::Now(); };
  system.EscapePressed = DefaultEscapePressed;
  return system;
}

TProgressHooks& Hooks() {
  static TProgressHooks hooks = DefaultHooks();
  return hooks;
}

TProgressSystem& System() {
  static TProgressSystem system = DefaultSystem();
  return system;
}

uint32_t Tick() { return System().TickCount ? System().TickCount() : 0; }

// Paints what the open windows have pending, without handling their input.
void RepaintForms() {
  if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void SetBusy(bool busy) {
  TState& s = State();
  // Acting only on a change keeps the calls that set and release the busy cursor paired.
  if (s.Busy == busy) return;
  s.Busy = busy;
  ui::UiService().SetBusyCursor(busy);
}

// Passes an overall position on.
void UpdateProgressPosition(int p) {
  TState& s = State();
  // Stored before the throttle, so IncProgress adds to the true position even when the last one
  // was not shown.
  s.Position = p;
  // With LastShown 20 and Step 10, position 30 passes whatever the clock says, while 25 is held
  // back if less than 100 ms have passed since LastTick. Step 0 turns the throttle off.
  if (s.Step > 0 && p < s.LastShown + s.Step && static_cast<uint32_t>(Tick() - s.LastTick) < 100) return;
  s.LastShown = p;
  if (Hooks().OnPosition) Hooks().OnPosition(p);
  RepaintForms();
  if (!s.CanAbort) return;
  if (System().EscapePressed && System().EscapePressed()) s.AbortRequested = true;
  if (!s.AbortRequested || !Hooks().OnAbortQuery) return;
  // Cleared before the hook runs, because the hook may throw; a request left set would bring the
  // question up again at the next update.
  s.AbortRequested = false;
  Hooks().OnAbortQuery();
}

}  // namespace

void RemoveEscapeWatch() {
  // Deleting the object nulls the QPointer, so a second call does nothing and a later poll would
  // install a new watch.
  if (QPointer<TEscapeWatch>& watch = EscapeWatch()) {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(watch);
    delete watch.data();
  }
}

TProgressHooks& ProgressHooks() { return Hooks(); }
TProgressSystem& ProgressSystem() { return System(); }

bool ProgressCanAbort() { return State().CanAbort; }
void SetProgressCanAbort(bool value) { State().CanAbort = value; }
bool ProgressShowAbortAll() { return State().ShowAbortAll; }
void SetProgressShowAbortAll(bool value) { State().ShowAbortAll = value; }

void BeginProgress(int Max, const QString& Text, int Steps) {
  TState& s = State();
  if (Max < 0) Max = 0;
  s.Text = Text;
  // Counted before the early returns, so each call that returns needs its own EndProgress, even
  // when the nested operation is not shown.
  ++s.Level;
  if (s.RangeActive && s.Level == 2) {
    s.SubPosition = 0;
    s.SubMax = Max;
    return;
  }
  if (s.Level != 1) return;
  s.StartTime = System().Now ? System().Now() : tavex::Now();
  s.LastTick = Tick();
  s.Max = Max;
  // Runs before SetBusy, so a hook that throws leaves no busy cursor to undo.
  if (Hooks().OnBegin) {
    try {
      Hooks().OnBegin(Max, Text, s.CanAbort);
    } catch (...) {
      // The caller's EndProgress will not run: leave no level open.
      s.Level = 0;
      throw;
    }
  }
  s.AbortRequested = false;
  s.Position = 0;
  s.LastShown = 0;
  // Max 1000 with Steps 100 shows every 10th position. Max 50 with Steps 100 divides to 0, which
  // lets each position through, as Steps 0 does.
  s.Step = Steps == 0 ? 0 : (Steps <= 1 ? 1 : Max / Steps);
  SetBusy(true);
}

void EndProgress() {
  TState& s = State();
  if (s.Level == 0) return;
  // Lowered before the update below, which may throw an abort; the level is then already closed.
  --s.Level;
  if (s.RangeActive && s.Level == 1) {
    // Moves to the range's end even if the nested operation stopped early. The range stays
    // reserved until EndProgressRange.
    UpdateProgressPosition(s.RangeTo);
    return;
  }
  if (s.Level != 0) return;
  // A range the outermost operation left reserved (an exception between
  // BeginProgressRange and EndProgressRange) must not outlive it.
  s.RangeActive = false;
  // The cursor is released first, so an OnEnd that throws cannot leave it busy.
  SetBusy(false);
  if (Hooks().OnEnd) Hooks().OnEnd();
}

void SetProgressPosition(int Position) {
  TState& s = State();
  const uint32_t tick = Tick();
  if (static_cast<uint32_t>(tick - s.LastTick) > 100) {
    s.LastTick = tick;
    if (Hooks().OnIdle) Hooks().OnIdle();
  }
  // For a range of 10 to 20 and SubMax 99, position 40 gives 10 + 40/100 * 11 = 14.4, shown as 14.
  // The + 1 on SubMax also avoids a division by zero when the nested Max is 0. Deeper levels, and
  // level 2 without a range, are dropped.
  if (s.RangeActive && s.Level == 2) {
    const int p = std::clamp(Position, 0, s.SubMax);
    s.SubPosition = p;
    const double overall =
        s.RangeFrom + double(p) / double(s.SubMax + 1) * double(s.RangeTo - s.RangeFrom + 1);
    UpdateProgressPosition(static_cast<int>(std::nearbyint(overall)));
  } else if (s.Level == 1) {
    UpdateProgressPosition(std::clamp(Position, 0, s.Max));
  }
}

void IncProgress(int Delta) {
  TState& s = State();
  if (s.RangeActive && s.Level == 2) SetProgressPosition(s.SubPosition + Delta);
  else if (s.Level == 1) SetProgressPosition(s.Position + Delta);
}

int GetProgressPosition() {
  const TState& s = State();
  // While a range is reserved, the answer is in the nested operation's units.
  return s.RangeActive ? s.SubPosition : s.Position;
}

bool IsProgressActive() {
  const TState& s = State();
  return s.Level > 0 && !s.RangeActive;
}

void SetProgressText(const QString& Text) {
  TState& s = State();
  if (s.Level != 1) return;
  s.Text = Text;
  if (Hooks().OnText) Hooks().OnText(Text);
}

void BeginProgressRange(int From, int To) {
  TState& s = State();
  if (s.Level != 1 || s.RangeActive) return;
  s.RangeFrom = From;
  s.RangeTo = std::max(From, To);
  // Done before the range is marked active: if the user aborts in this update, no range is left
  // reserved.
  SetProgressPosition(From);
  s.RangeActive = true;
}

void EndProgressRange() {
  TState& s = State();
  if (!s.RangeActive) return;
  // Cleared before the final update, so an abort raised there finds the range already closed.
  s.RangeActive = false;
  if (s.Level == 1) SetProgressPosition(s.RangeTo);
}

void ProgressAbortQuery() {
  const TState& s = State();
  // Position is the overall one, so inside a range the percentage still describes the outermost
  // operation. Max 0 is shown as 0 percent.
  const double percent = s.Max == 0 ? 0.0 : double(s.Position) / double(s.Max) * 100.0;
  const TDateTime now = System().Now ? System().Now() : tavex::Now();
  TProgressAbortForm form(s.Text, s.ShowAbortAll, percent, now - s.StartTime, ui::MainForm());
  const int result = ui::ShowModal(form);
  const QString message = QStringLiteral("Операция прервана");
  if (result == ui::mrYes) throw EProgressAbortCur(message);
  if (result == ui::mrAll) throw EProgressAbortAll(message);
}

// Remembers how many exceptions were in flight at the start. If BeginProgress throws, the
// destructor does not run.
TProgressScope::TProgressScope(int Max, const QString& Text, int Steps) : FUncaught(std::uncaught_exceptions()) {
  BeginProgress(Max, Text, Steps);
}

TProgressScope::~TProgressScope() noexcept(false) {
  // A higher count means that this scope is being left by an exception. A scope opened during
  // another unwinding starts with count 1 and still sees 1 on a normal exit, so its errors are
  // passed on.
  if (std::uncaught_exceptions() > FUncaught) {
    // Already unwinding: a second exception would end the program.
    try {
      EndProgress();
    } catch (...) {
    }
  } else {
    EndProgress();
  }
}

void ResetProgress() {
  TState& s = State();
  // Must come before the record is replaced, which would lose the flag and leave the cursor busy.
  if (s.Busy) SetBusy(false);
  s = TState();
  Hooks() = DefaultHooks();
  System() = DefaultSystem();
}

TProgressState ProgressState() {
  const TState& s = State();
  // The values are matched by position, so their order must follow the fields of TProgressState.
  return TProgressState{s.Level,    s.Text,        s.StartTime, s.Max,      s.Position, s.LastShown,
                        s.Step,     s.RangeActive, s.RangeFrom, s.RangeTo, s.SubPosition, s.SubMax};
}

}  // namespace tavex
