/*
 * Builds the dialog that asks whether to abort and estimates the time left. The constructor does
 * all the work: it lays out the labels and buttons, fills in the values once and fixes the size,
 * so the figures do not move while the dialog is open. Each button closes the dialog with its own
 * result code, which ProgressAbortQuery turns into an exception or into going on.
 */
#include "core/progress/progress_abort_form.h"

#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "platform/ui/ui_service.h"

namespace tavex {
namespace {

// Both the label's width and the width the text is shortened to; if they differed, the ellipsis
// would not match the visible edge.
constexpr int kTextWidth = 320;

QLabel* ValueLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setStyleSheet(QStringLiteral("color: navy"));
  return label;
}

}  // namespace

QString TProgressAbortForm::DurationText(TDateTime Duration) {
  // The time of day of the duration, as a date-time format writes it:
  // hours (not padded), minutes, seconds and tenths.
  const double fraction = Duration - std::floor(Duration);
  // Duration is in days, so 0.0625 is 5400000 ms and shows as 1:30:00.0. Whole days are dropped:
  // 1.25 shows as 6:00:00.0. The remainder catches a fraction that rounds up to a full day and
  // makes it 0.
  const qint64 ms = std::llround(fraction * 86400000.0) % 86400000;
  const QString text = QStringLiteral("%1:%2:%3.%4")
                           .arg(ms / 3600000)
                           .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
                           .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
                           .arg(ms % 1000, 3, 10, QLatin1Char('0'));
  // Cuts the last two of the three millisecond digits, so tenths are truncated, not rounded: .987
  // becomes .9.
  return text.left(text.size() - 2) + QStringLiteral(" ") + QStringLiteral(" с");
}

TProgressAbortForm::TProgressAbortForm(const QString& Text, bool ShowAbortAll, double Percent, TDateTime Elapsed,
                                       QWidget* Owner)
    : QDialog(Owner) {
  setObjectName(QStringLiteral("ProgressAbortForm"));
  setWindowTitle(QStringLiteral("Прерывание операции"));
  setFont(QFont(QStringLiteral("Tahoma"), 8));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Операция:"), this));
  LabelProgressText = new QLabel(this);
  LabelProgressText->setObjectName(QStringLiteral("LabelProgressText"));
  // The text comes from the running operation; as plain text, a "<" in it is shown and not read as
  // markup.
  LabelProgressText->setTextFormat(Qt::PlainText);
  LabelProgressText->setFixedWidth(kTextWidth);
  // One line with an ellipsis at the end; "&" is a plain character here.
  LabelProgressText->setText(QFontMetrics(LabelProgressText->font()).elidedText(Text, Qt::ElideRight, kTextWidth));
  // Keeps the full text within reach when the label shows a shortened one.
  LabelProgressText->setToolTip(Text);
  layout->addWidget(LabelProgressText);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Выполнено:"), this), 0, 0);
  grid->addWidget(LabelCompleteValue = ValueLabel(this, "LabelCompleteValue"), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Время выполнения:"), this), 1, 0);
  grid->addWidget(LabelTimeValue = ValueLabel(this, "LabelTimeValue"), 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Времени осталось:"), this), 2, 0);
  grid->addWidget(LabelTimeRestValue = ValueLabel(this, "LabelTimeRestValue"), 2, 1);
  layout->addLayout(grid);

  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
  layout->addWidget(new QLabel(QStringLiteral("Прервать выполнение операции?"), this));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ButtonAbort = new QPushButton(QStringLiteral("&Прервать"), this);
  ButtonAbort->setObjectName(QStringLiteral("ButtonAbort"));
  ButtonAbortAll = new QPushButton(QStringLiteral("&Прервать все"), this);
  ButtonAbortAll->setObjectName(QStringLiteral("ButtonAbortAll"));
  // A hidden button takes no room in the layout, so the size computed at the end fits the buttons
  // that are shown.
  ButtonAbortAll->setVisible(ShowAbortAll);
  ButtonNo = new QPushButton(QStringLiteral("&Нет"), this);
  ButtonNo->setObjectName(QStringLiteral("ButtonNo"));
  for (QPushButton* b : {ButtonAbort, ButtonAbortAll, ButtonNo}) {
    // In a dialog, buttons are auto-default and would take over Enter when focused. With that off,
    // Enter goes to ButtonNo, and a stray key press does not abort the operation.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  ButtonNo->setDefault(true);
  setTabOrder(ButtonAbort, ButtonAbortAll);
  setTabOrder(ButtonAbortAll, ButtonNo);
  connect(ButtonAbort, &QPushButton::clicked, this, [this] { done(ui::mrYes); });
  connect(ButtonAbortAll, &QPushButton::clicked, this, [this] { done(ui::mrAll); });
  connect(ButtonNo, &QPushButton::clicked, this, [this] { done(ui::mrNo); });
  layout->addLayout(buttons);

  QString percent = QString::number(Percent, 'f', 1);
  // QString::number writes a point whatever the locale, so 12.5 becomes 12,5 where a comma is the
  // custom.
  percent.replace(QLatin1Char('.'), QLocale().decimalPoint());
  LabelCompleteValue->setText(percent + QLatin1Char('%'));
  LabelTimeValue->setText(DurationText(Elapsed));
  // Assumes a steady pace: 25 percent after one minute gives (100 / 25 - 1) * 1 = 3 minutes left.
  // At 0 percent there is nothing to divide by, and above 100 the result is negative; the label
  // then stays empty.
  if (Percent != 0 && std::isfinite(Percent)) {
    const double rest = (100.0 / Percent - 1.0) * Elapsed;
    if (std::isfinite(rest) && rest >= 0) LabelTimeRestValue->setText(DurationText(rest));
  }
  // A fixed dialog: the size its contents need.
  setFixedSize(sizeHint());
}

}  // namespace tavex
