#pragma once
// The dialog the telemetry client shows after a failure: reconnect now, in
// the seconds left of a one-minute countdown, or not at all.

#include <QDialog>
#include <chrono>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace tavex {

// The clock of the countdown (steady_clock::now unless a test sets one).
using TTelemetryClock = std::function<std::chrono::steady_clock::time_point()>;
void SetTelemetryDialogClock(TTelemetryClock Clock);

class TTelemetryFailedForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTelemetryFailedForm(QWidget* Parent = nullptr);
  // Seconds left of the countdown.
  int Tag() const { return FTag; }
  // One tick of Timer1: the seconds left from the clock; closes with OK at 0.
  void Timer1Timer();

  QLabel* Image1;
  QPlainTextEdit* ErrMemo;
  QLabel* TimerLabel;
  QPushButton* RetryButton;
  QPushButton* SetupButton;
  QPushButton* CancelButton;
  QTimer* Timer1;

 private:
  std::chrono::steady_clock::time_point FStart;
  int FTag = 60;
};

// "N секунду/секунды/секунд", the noun agreeing with the number.
QString SecondsText(int Seconds);

// Shows the dialog with the text (a line per line) and returns 0 to
// reconnect now, 1 not to reconnect, or minus the seconds to wait.
int ShowTelemetryFailedDialog(const QString& Text);

}  // namespace tavex
