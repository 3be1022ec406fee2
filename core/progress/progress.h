#pragma once
// One progress for the whole module. Long operations report through it
// without knowing who shows it; operations nest (an inner one is ignored, or
// mapped into a range the outer one reserved for it); every passed-on change
// goes to replaceable hooks. With ProgressCanAbort the user may press Escape,
// which asks whether to abort this operation or all of them and turns the
// answer into EProgressAbortCur or EProgressAbortAll.
//
// Calling order: BeginProgress(Max, Text, Steps), positions in 0..Max, and
// EndProgress in a scope guard (TProgressScope) so an exception still closes
// the level. UI thread only.

#include <QString>
#include <cstdint>
#include <functional>

#include "platform/system/datetime.h"
#include "platform/system/exception.h"

namespace tavex {

TAVEX_EXCEPTION(EProgressAbort, Exception);
// Aborts the operation in whose update it was raised.
TAVEX_EXCEPTION(EProgressAbortCur, EProgressAbort);
// Aborts this and every enclosing operation: handlers that report and skip
// other errors must let it pass.
TAVEX_EXCEPTION(EProgressAbortAll, EProgressAbort);

struct TProgressHooks {
  std::function<void(int Max, const QString& Text, bool CanAbort)> OnBegin;  // outermost begins
  std::function<void()> OnEnd;                                               // outermost ends
  std::function<void(int Position)> OnPosition;                              // every passed-on update
  std::function<void(const QString& Text)> OnText;                           // SetProgressText
  std::function<void()> OnAbortQuery;  // the user asked to abort; may throw
  std::function<void()> OnIdle;        // at most once per 100 ms
};

// The hooks in force; OnAbortQuery is ProgressAbortQuery at start.
TProgressHooks& ProgressHooks();

bool ProgressCanAbort();
void SetProgressCanAbort(bool value);
bool ProgressShowAbortAll();
void SetProgressShowAbortAll(bool value);

void BeginProgress(int Max, const QString& Text, int Steps);
void EndProgress();
void SetProgressPosition(int Position);
void IncProgress(int Delta);
int GetProgressPosition();
bool IsProgressActive();
void SetProgressText(const QString& Text);
void BeginProgressRange(int From, int To);
void EndProgressRange();

// The default OnAbortQuery: shows TProgressAbortForm; Yes raises
// EProgressAbortCur, All raises EProgressAbortAll, anything else returns.
void ProgressAbortQuery();

// Opens a level and closes it when the scope ends, also by an exception.
class TProgressScope {
 public:
  TProgressScope(int Max, const QString& Text, int Steps);
  ~TProgressScope() noexcept(false);
  TProgressScope(const TProgressScope&) = delete;
  TProgressScope& operator=(const TProgressScope&) = delete;

 private:
  int FUncaught;
};

// What the service reads from the system: the millisecond tick count, the
// current moment and whether Escape is down. Tests replace them.
struct TProgressSystem {
  std::function<uint32_t()> TickCount;
  std::function<TDateTime()> Now;
  std::function<bool()> EscapePressed;
};
TProgressSystem& ProgressSystem();
// Takes the Escape watch out of the application (it is installed there at
// the first question); the core's shutdown runs it.
void RemoveEscapeWatch();
// Back to the real clock and keyboard, the default hooks and settings, and an
// idle service (for tests).
void ResetProgress();

// Read-only view of the state, for windows that draw the progress and tests.
struct TProgressState {
  int Level;
  QString Text;
  TDateTime StartTime;
  int Max;
  int Position;
  int LastShown;
  int Step;
  bool RangeActive;
  int RangeFrom;
  int RangeTo;
  int SubPosition;
  int SubMax;
};
TProgressState ProgressState();

}  // namespace tavex
