/*
 * Draws and drives the drop-down panels of a date or time field. The field's value is a day count
 * whose fraction is the time of day. The panels hold no copy of it: they read it from the edit
 * when they paint or handle input, and write changes back through the edit. Picking a day, the
 * today or now line, an hour button, or letting go of the clock also schedules the popup to close,
 * while month and year navigation leaves it open. Labels report no clicks themselves, so each
 * panel watches its labels through an event filter.
 */
#include "controls/edits/date_time_popups.h"

#include <QDate>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTime>
#include <cmath>

namespace tavex {

namespace {

// The popups close once their own mouse or click handling is over.
void PostCloseUp(TCustomDateTimeEdit* Edit) {
  // The zero-delay timer fires only once control is back in the event loop, so CloseUp does not
  // run inside the handler that asked for it. The guarded pointer turns null if the edit is
  // destroyed first.
  QPointer<TCustomDateTimeEdit> E = Edit;
  QTimer::singleShot(0, Edit, [E] {
    if (E) E->CloseUp(false);
  });
}

// Day 0 is 30 December 1899. Truncating toward zero drops the time on both sides of it: 2.75 is 1
// January 1900, and -1.25 is 29 December 1899.
QDate DateOf(TDateTime X) { return QDate(1899, 12, 30).addDays(qint64(std::trunc(X))); }
TDateTime DayOf(const QDate& D) { return double(QDate(1899, 12, 30).daysTo(D)); }

QLabel* MakeLabel(QWidget* Parent, const QRect& R, bool Bold) {
  auto* L = new QLabel(Parent);
  L->setGeometry(R);
  L->setAlignment(Qt::AlignCenter);
  L->setCursor(Qt::PointingHandCursor);
  L->setContextMenuPolicy(Qt::NoContextMenu);
  if (Bold) {
    QFont F = L->font();
    F.setBold(true);
    L->setFont(F);
  }
  // The parent must override eventFilter, as both panels do, since that is how a click on the
  // label reaches it.
  L->installEventFilter(Parent);
  return L;
}

QToolButton* MakeButton(QWidget* Parent, const QRect& R, const QString& Caption) {
  auto* B = new QToolButton(Parent);
  B->setGeometry(R);
  B->setText(Caption);
  B->setFocusPolicy(Qt::NoFocus);
  B->setContextMenuPolicy(Qt::NoContextMenu);
  return B;
}

}  // namespace

TDateTime CalendarGridStart(TDateTime Value) {
  const QDate D = DateOf(Value);
  const QDate First(D.year(), D.month(), 1);
  // A month that starts on a Wednesday (3) goes back two days; one that starts on a Monday goes
  // back none, so its first day opens the grid.
  return DayOf(First) - (First.dayOfWeek() - 1);  // Qt counts Monday as 1
}

int MonthMenuOffset(int Month) {
  int H = 12;
  for (int M = 1; M < Month; ++M) {
    H += 22;
    // The same months get a separator in MonthMenu, and the two lists must stay alike. For April
    // the sum is 12 + 3 * 22 + 5 = 83.
    if (M == 2 || M == 5 || M == 8 || M == 11) H += 5;  // the separator after it
  }
  return H;
}

double ClockTimeAt(int X, int Y, int Width, int Height, double Current) {
  const int Cx = Width / 2, Cy = Height / 2;
  // The angle is 0 at six o'clock, grows clockwise and reaches pi at twelve. The next line maps it
  // to half a day, rounded to whole minutes: three o'clock gives -pi/2, so (−0.5 + 1) / 4 = 0.125,
  // which is 3:00.
  const double A = std::atan2(double(Cx - X), double(Y - Cy));
  const double L = std::round((A / M_PI + 1) / 4 * 1440) / 1440;
  // Distance around the day, so that 23:30 and 0:30 are one hour apart and not 23.
  auto Dist = [](double A, double B) {
    const double D = std::fabs(A - B);
    return std::min(D, 1 - D);
  };
  // A dial position fits two times, half a day apart. Pointing at six with Current at 0 is a tie
  // at 0.25, and a tie takes the later one, 18:00.
  const double T = Dist(L, Current) < Dist(L + 0.5, Current) ? L : L + 0.5;
  return T >= 1 ? T - 1 : T;  // midnight is the start of the same day
}

// --- Calendar ----------------------------------------------------------------------

TDateSelector::TDateSelector(TCustomDateTimeEdit* Edit, QWidget* Parent) : QWidget(Parent), FEdit(Edit) {
  setContextMenuPolicy(Qt::NoContextMenu);
}

void TDateSelector::mousePressEvent(QMouseEvent* E) {
  if (E->button() != Qt::LeftButton) return;
  // Must be set before the call below, which ignores moves without a press.
  FPressed = true;
  mouseMoveEvent(E);
}

void TDateSelector::mouseMoveEvent(QMouseEvent* E) {
  if (!FPressed) return;
  const QPoint P = E->position().toPoint();
  // Cells are 27 by 15 pixels from (4, 16), as painted. Clamping keeps a drag outside the grid on
  // its border cells. The point (60, 50) is column 2, row 2, hence day 16 after the grid's start.
  const int Col = std::clamp((P.x() - 4) / 27, 0, 6), Row = std::clamp((P.y() - 16) / 15, 0, 5);
  FCurrent = CalendarGridStart(FEdit->Value()) + Col + Row * 7;
  repaint();
}

void TDateSelector::mouseReleaseEvent(QMouseEvent* E) {
  if (E->button() != Qt::LeftButton || !FPressed) return;
  FPressed = false;
  if (FCurrent == 0) return;
  const TDateTime V = FEdit->Value();
  const double Time = std::fabs(V - std::trunc(V));
  // The time moves away from zero with the day's sign, so truncation still finds the picked day:
  // -2 with a quarter day becomes -2.25.
  FEdit->SetValueProperty(FCurrent < 0 ? FCurrent - Time : FCurrent + Time);
  PostCloseUp(FEdit);
}

void TDateSelector::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.fillRect(rect(), palette().color(QPalette::Base));
  const QColor Caption = palette().color(QPalette::Highlight);
  P.setPen(Caption);
  const QLocale L;
  for (int I = 0; I < 7; ++I) {
    const QString S = L.dayName(I + 1, QLocale::ShortFormat);
    P.drawText(I * 27 + (27 - P.fontMetrics().horizontalAdvance(S)) / 2 + 1, 1 + P.fontMetrics().ascent(), S);
  }
  P.setPen(palette().color(QPalette::WindowText));
  P.drawLine(4, 14, 186, 14);
  const TDateTime V = FEdit->Value();
  const QDate Shown = DateOf(V);
  const TDateTime Start = CalendarGridStart(V), Today = DayOf(QDate::currentDate());
  // Six weeks always suffice: at most 6 leading days plus 31 make 37 of the 42 cells.
  for (int R = 1; R <= 6; ++R)
    for (int C = 0; C < 7; ++C) {
      const TDateTime Day = Start + (R - 1) * 7 + C;
      const QDate D = DateOf(Day);
      const QRect Cell(QPoint(C * 27 + 4, R * 15 + 1), QPoint(C * 27 + 25 - 1, R * 15 + 14 - 1));
      QColor Text = D.month() == Shown.month() ? palette().color(QPalette::WindowText) : QColor(Qt::gray);
      if (D == Shown) {
        P.fillRect(Cell, Caption);
        Text = palette().color(QPalette::HighlightedText);
      }
      if (Day == Today) {
        P.setPen(Qt::red);
        P.drawRect(Cell);
      }
      if (FCurrent != 0 && Day == FCurrent) {
        P.setPen(QPen(Qt::black, 1, Qt::DotLine));
        // Inset by one pixel so the frame of today stays visible around it.
        P.drawRect(Cell.adjusted(1, 1, -1, -1));
      }
      // The frames above may have changed the pen, so it is set again for the number.
      P.setPen(Text);
      P.drawText(Cell, Qt::AlignCenter, QString::number(D.day()));
    }
}

TDatePanel::TDatePanel(TCustomDateTimeEdit* Edit) : QWidget(Edit), FEdit(Edit) {
  const int A = 8;  // the classic look's widths
  const int B = 1;
  resize(206, 153);
  setAutoFillBackground(true);
  setContextMenuPolicy(Qt::NoContextMenu);
  FSelector = new TDateSelector(Edit, this);
  FSelector->setGeometry(8, 30, 190, 106);
  FMonth = MakeLabel(this, QRect(22, 8, A + 63, 15), false);
  FYear = MakeLabel(this, QRect(A + 120, 8, A + 48, 15), false);
  FToday = MakeLabel(this, QRect(32, 138, 158, 15), true);
  FToday->setText(QStringLiteral("Сегодня: %1").arg(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)));
  const QRect Places[4] = {{B + 7, B + 6, 15 - 2 * B, 17 - 2 * B},
                           {B + A + 85, B + 6, 15 - 2 * B, 17 - 2 * B},
                           {B + A + 105, B + 6, 15 - 2 * B, 17 - 2 * B},
                           {B + 2 * A + 168, B + 6, 15 - 2 * B, 17 - 2 * B}};
  // The index doubles as the TDateButtonMode value, so the order of Places must match the enum;
  // even modes step back and get the left arrow.
  for (int M = 0; M < 4; ++M) {
    FButtons[M] = MakeButton(this, Places[M], QString());
    FButtons[M]->setArrowType(M % 2 == 0 ? Qt::LeftArrow : Qt::RightArrow);
    QObject::connect(FButtons[M], &QToolButton::clicked, this, [this, M] {
      switch (TDateButtonMode(M)) {
        case dbmMonthDecrease:
          if (FEdit->DateMonth() == 1) {
            // From January 2024 this passes through January 2023 to December 2023.
            FEdit->SetDateYear(FEdit->DateYear() - 1);
            FEdit->SetDateMonth(12);
          } else {
            FEdit->SetDateMonth(FEdit->DateMonth() - 1);
          }
          break;
        case dbmMonthIncrease:
          if (FEdit->DateMonth() == 12) {
            FEdit->SetDateYear(FEdit->DateYear() + 1);
            FEdit->SetDateMonth(1);
          } else {
            FEdit->SetDateMonth(FEdit->DateMonth() + 1);
          }
          break;
        case dbmYearDecrease: FEdit->SetDateYear(FEdit->DateYear() - 1); break;
        case dbmYearIncrease: FEdit->SetDateYear(FEdit->DateYear() + 1); break;
      }
    });
  }
  Refresh();
}

// The button and menu handlers change the edit's value without calling this, so the captions
// follow only when it is called again. It needs the selector and both labels, hence its place at
// the end of the constructor.
void TDatePanel::Refresh() {
  FSelector->update();
  FMonth->setText(QLocale().standaloneMonthName(FEdit->DateMonth(), QLocale::LongFormat));
  FYear->setText(QStringLiteral("%1 г.").arg(FEdit->DateYear()));
}

void TDatePanel::Today() {
  // A whole day number carries no time, whereas a day picked in the grid keeps the time of the old
  // value.
  FEdit->SetValueProperty(DayOf(QDate::currentDate()));
  PostCloseUp(FEdit);
}

QMenu* TDatePanel::MonthMenu(bool Exec, const QPoint& Cursor) {
  // The last menu stays alive after it closes, so callers can inspect it, and is replaced here on
  // the next call.
  delete FMonthMenu;
  FMonthMenu = new QMenu(this);
  const QLocale L;
  for (int M = 1; M <= 12; ++M) {
    QAction* A = FMonthMenu->addAction(L.standaloneMonthName(M, QLocale::LongFormat));
    A->setCheckable(true);
    A->setChecked(M == FEdit->DateMonth());
    QObject::connect(A, &QAction::triggered, this, [this, M] { FEdit->SetDateMonth(M); });
    if (M == 2 || M == 5 || M == 8 || M == 11) FMonthMenu->addSeparator();
  }
  if (Exec) FMonthMenu->exec(Cursor + QPoint(1, -MonthMenuOffset(FEdit->DateMonth())));
  return FMonthMenu;
}

QMenu* TDatePanel::YearMenu(bool Exec, const QPoint& Cursor) {
  delete FYearMenu;
  FYearMenu = new QMenu(this);
  const int Year = FEdit->DateYear();
  for (int Y = Year - 4; Y <= Year + 4; ++Y) {
    // The ampersand makes the last digit the shortcut key, as in 202&4. Nine consecutive years
    // never share a last digit.
    QAction* A = FYearMenu->addAction(QString::number(Y / 10) + QLatin1Char('&') + QString::number(Y % 10));
    A->setCheckable(true);
    A->setChecked(Y == Year);
    QObject::connect(A, &QAction::triggered, this, [this, Y] { FEdit->SetDateYear(Y); });
  }
  // A fixed offset is enough, as the checked year is always the fifth entry.
  if (Exec) FYearMenu->exec(Cursor + QPoint(1, -102));
  return FYearMenu;
}

bool TDatePanel::eventFilter(QObject* Watched, QEvent* E) {
  if (E->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(E)->button() == Qt::LeftButton) {
    const QPoint Cursor = static_cast<QMouseEvent*>(E)->globalPosition().toPoint();
    if (Watched == FMonth) MonthMenu(true, Cursor);
    else if (Watched == FYear) YearMenu(true, Cursor);
    else if (Watched == FToday) Today();
    return Watched == FMonth || Watched == FYear || Watched == FToday;
  }
  return QWidget::eventFilter(Watched, E);
}

// --- Clock -------------------------------------------------------------------------

TTimeSelector::TTimeSelector(TCustomDateTimeEdit* Edit, QWidget* Parent) : QWidget(Parent), FEdit(Edit) {
  setContextMenuPolicy(Qt::NoContextMenu);
}

void TTimeSelector::SetFrom(const QPoint& P) {
  const TDateTime V = FEdit->Value();
  const double Days = std::floor(V);
  // The whole days are kept and only the fraction is replaced. Each result is the next call's
  // Current, so a drag past twelve runs on from 11:59 to 12:00 instead of jumping half a day.
  FEdit->SetValueProperty(Days + ClockTimeAt(P.x(), P.y(), width(), height(), V - Days));
  FEdit->repaint();
  update();
}

void TTimeSelector::mousePressEvent(QMouseEvent* E) {
  if (E->button() != Qt::LeftButton) return;
  FPressed = true;
  SetFrom(E->position().toPoint());
}

void TTimeSelector::mouseMoveEvent(QMouseEvent* E) {
  if (FPressed) SetFrom(E->position().toPoint());
}

void TTimeSelector::mouseReleaseEvent(QMouseEvent* E) {
  if (E->button() != Qt::LeftButton || !FPressed) return;
  FPressed = false;
  PostCloseUp(FEdit);
}

void TTimeSelector::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.fillRect(rect(), palette().color(QPalette::Base));
  P.setRenderHint(QPainter::Antialiasing);
  // Integer halves, as in ClockTimeAt, so the hands turn around the point from which clicks are
  // measured.
  const QPointF C(width() / 2, height() / 2);
  const double R = std::min(width() / 2, height() / 2) - 13;
  // Turns count clockwise from twelve; the cosine is negated because y grows downwards.
  auto At = [&](double Turns, double Radius) {
    const double A = Turns * 2 * M_PI;
    return C + QPointF(std::sin(A) * Radius, -std::cos(A) * Radius);
  };
  P.setPen(Qt::NoPen);
  P.setBrush(Qt::black);
  for (int K = 0; K < 60; ++K) P.drawEllipse(At(K / 60.0, R - 3), K % 5 == 0 ? 1.5 : 0.8, K % 5 == 0 ? 1.5 : 0.8);
  P.setBrush(palette().color(QPalette::Dark));
  P.drawEllipse(C, 5, 5);
  P.setBrush(Qt::black);
  P.drawEllipse(C, 3, 3);
  const double V = FEdit->Value();
  P.setPen(QPen(QColor(0, 0, 0, 204), 4, Qt::SolidLine, Qt::RoundCap));
  // Whole days add whole turns and need no removal: 45000.75 * 2 ends on half a turn, six o'clock,
  // for 18:00.
  P.drawLine(C, At(V * 2, R - 19));
  QColor Minute = palette().color(QPalette::Highlight);
  Minute.setAlphaF(0.6);
  P.setPen(QPen(Minute, 3, Qt::SolidLine, Qt::RoundCap));
  // One turn an hour: 10:30 is 0.4375, times 24 is 10.5, so the hand points at the half hour.
  P.drawLine(C, At(V * 24, R - 8));
  P.setPen(Qt::red);
  for (int H = 3; H <= 12; H += 3) {
    const QPointF Q = At(H / 12.0, R - 12);
    P.drawText(QRectF(Q.x() - 10, Q.y() - 8, 20, 16), Qt::AlignCenter, QString::number(H));
  }
}

TTimePanel::TTimePanel(TCustomDateTimeEdit* Edit) : QWidget(Edit), FEdit(Edit) {
  const int B = 1;
  resize(150, 170);
  setAutoFillBackground(true);
  setContextMenuPolicy(Qt::NoContextMenu);
  FSelector = new TTimeSelector(Edit, this);
  FSelector->setGeometry(8, 35, 134, 118);
  FNow = MakeLabel(this, QRect(0, 155, 150, 15), true);
  for (int K = 0; K < 4; ++K) {
    const int Hour = 8 + 4 * K;
    FHours[K] = MakeButton(this, QRect(B + 35 * K + 5, B + 5, 35 - 2 * B, 25 - 2 * B),
                           QString::number(Hour) + QStringLiteral(":00"));
    QObject::connect(FHours[K], &QToolButton::clicked, this, [this, Hour] {
      // A bare time without a day part: the 12:00 button passes 0.5.
      FEdit->SetValueProperty(Hour / 24.0);
      PostCloseUp(FEdit);
    });
  }
  // Fills the label at once; the timer's first tick comes a second later.
  RefreshNow();
  QObject::connect(&FTimer, &QTimer::timeout, this, [this] { RefreshNow(); });
  FTimer.start(1000);
}

void TTimePanel::RefreshNow() {
  FNow->setText(QStringLiteral("Сейчас: %1").arg(QLocale().toString(QTime::currentTime(), QLocale::LongFormat)));
  FNow->repaint();
}

bool TTimePanel::eventFilter(QObject* Watched, QEvent* E) {
  if (Watched == FNow && E->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(E)->button() == Qt::LeftButton) {
    FEdit->SetValueProperty(Now());
    PostCloseUp(FEdit);
    return true;
  }
  return QWidget::eventFilter(Watched, E);
}

}  // namespace tavex
