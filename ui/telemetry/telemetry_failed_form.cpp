/*
 * Asks the user what to do after a telemetry connection failure and turns the answer into one
 * number for the caller. The modal form counts down from 60 seconds; a button, closing the window
 * or the countdown running out ends it. ShowTelemetryFailedDialog then maps the dialog result,
 * together with the seconds left, to its return value. Time comes from a replaceable clock, which
 * has to be set before the form is built, because the start time is taken in the constructor.
 */
#include "ui/telemetry/telemetry_failed_form.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <mutex>

#include "core/images/tavex_images.h"
#include "platform/ui/dialogs.h"

namespace tavex {
namespace {

std::mutex gClockLock;
TTelemetryClock gClock;

// The lock is held during the call to gClock, so a clock must not itself call
// SetTelemetryDialogClock: the mutex is not recursive.
std::chrono::steady_clock::time_point ClockNow() {
  std::lock_guard<std::mutex> lock(gClockLock);
  return gClock ? gClock() : std::chrono::steady_clock::now();
}

}  // namespace

// Picks the Russian noun ending by the last digit, except that 11 to 14 are tested first: 112
// gives 12 and takes "секунд", while 22 takes "секунды" and 41 "секунду".
QString SecondsText(int Seconds) {
  const int tens = Seconds % 100, ones = Seconds % 10;
  if (tens >= 11 && tens <= 14) return QStringLiteral("%1 секунд").arg(Seconds);
  if (ones == 1) return QStringLiteral("%1 секунду").arg(Seconds);
  if (ones >= 2 && ones <= 4) return QStringLiteral("%1 секунды").arg(Seconds);
  return QStringLiteral("%1 секунд").arg(Seconds);
}

namespace {

QString CountdownText(int Seconds) { return QStringLiteral("Повторное подключение через ") + SecondsText(Seconds); }

}  // namespace

void SetTelemetryDialogClock(TTelemetryClock Clock) {
  std::lock_guard<std::mutex> lock(gClockLock);
  gClock = std::move(Clock);
}

TTelemetryFailedForm::TTelemetryFailedForm(QWidget* Parent) : QDialog(Parent), FStart(ClockNow()) {
  setObjectName(QStringLiteral("TelemetryFailedForm"));
  setWindowTitle(QStringLiteral("Ошибка клиента телеметрии"));
  setWindowIcon(QIcon(QPixmap::fromImage(TTavexImageLibrary::StandardImage(212))));
  Image1 = new QLabel(this);
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  ErrMemo = new QPlainTextEdit(this);
  ErrMemo->setObjectName(QStringLiteral("ErrMemo"));
  ErrMemo->setReadOnly(true);
  ErrMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Must match the 60 in Timer1Timer, which first rewrites this text a second later.
  TimerLabel = new QLabel(CountdownText(60), this);
  TimerLabel->setObjectName(QStringLiteral("TimerLabel"));
  RetryButton = new QPushButton(QStringLiteral("Подключиться сразу"), this);
  RetryButton->setObjectName(QStringLiteral("RetryButton"));
  RetryButton->setDefault(true);
  SetupButton = new QPushButton(QStringLiteral("Подождать"), this);
  SetupButton->setObjectName(QStringLiteral("SetupButton"));
  CancelButton = new QPushButton(QStringLiteral("Не подключаться"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  connect(RetryButton, &QPushButton::clicked, this, [this] { done(ui::mrRetry); });
  connect(SetupButton, &QPushButton::clicked, this, [this] { done(ui::mrOk); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { done(ui::mrNo); });
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TTelemetryFailedForm::Timer1Timer);
  Timer1->start();

  auto* top = new QHBoxLayout;
  top->addWidget(Image1, 0, Qt::AlignTop);
  top->addWidget(ErrMemo, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(RetryButton);
  buttons->addWidget(SetupButton);
  buttons->addWidget(CancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(TimerLabel);
  layout->addLayout(buttons);
  resize(460, 240);
}

void TTelemetryFailedForm::Timer1Timer() {
  // Counted from the clock, not from the ticks: a busy UI thread that
  // misses ticks still reconnects on time.
  const auto passed = std::chrono::duration_cast<std::chrono::seconds>(ClockNow() - FStart).count();
  // Clamped at zero for late ticks: 61 seconds passed gives 0, not -1.
  FTag = passed >= 60 ? 0 : static_cast<int>(60 - passed);
  TimerLabel->setText(CountdownText(FTag));
  if (FTag == 0) done(ui::mrOk);
}

// Returns 0 to reconnect at once, 1 to give up, or minus the seconds still to wait: answered 20
// seconds in, -40.
int ShowTelemetryFailedDialog(const QString& Text) {
  TTelemetryFailedForm form(ui::MainForm());
  form.ErrMemo->setPlainText(Text);
  const int result = ui::ShowModal(form);
  if (result == ui::mrRetry) return 0;
  if (result == ui::mrNo) return 1;
  // Closing the window lands here too, like "Подождать". The seconds are recounted because the
  // last tick may be old or may never have come; after a full countdown they are 0, the same as an
  // immediate retry.
  form.Timer1Timer();
  return -form.Tag();
}

}  // namespace tavex
