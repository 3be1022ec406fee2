/*
 * Turns pointer positions into angles, paints the dial and builds the drop-down panel around it.
 * Neither widget stores an angle: both read it from the TAngleEdit and write it back through
 * SetAngleProperty, which folds it into the range and reports the change. Releasing the dial or
 * clicking a quick button also closes the popup, through a zero timer that fires after the mouse
 * event has been handled. The calculator button leaves the popup open.
 */
#include "controls/edits/angle_dial.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <cmath>

#include "controls/edits/calc_dialog.h"

namespace tavex {

namespace {

struct TDialRow {
  int Quick[4];
  int From, To;
};

// The enum value is the row index, so the rows must keep the order of TAngleRange and match the
// table in AngleRangeBounds. From and To count steps of 15 degrees: -2 to 2 is -30 to 30.
const TDialRow& Row(TAngleRange Range) {
  static const TDialRow Rows[] = {
      {{0, 90, 180, 270}, 0, 23},   {{0, 30, 45, 90}, 0, 6},     {{0, 45, 90, 180}, 0, 12},  {{0, 90, 180, 270}, 0, 23},
      {{-30, 0, 15, 30}, -2, 2},    {{-45, 0, 30, 45}, -3, 3},   {{-60, 0, 30, 60}, -4, 4},  {{-90, 0, 45, 90}, -6, 6},
      {{-45, 0, 45, 90}, -3, 6},    {{-90, 0, 90, 180}, 0, 23},  {{-15, 0, 15, 30}, -6, 6},  {{30, 45, 90, 180}, 0, 18},
      {{30, 45, 90, 120}, 0, 12}};
  return Rows[Range];
}

}  // namespace

void AngleQuickValues(TAngleRange Range, int Values[4]) {
  for (int K = 0; K < 4; ++K) Values[K] = Row(Range).Quick[K];
}

void AngleTickRange(TAngleRange Range, int& From, int& To) {
  From = Row(Range).From;
  To = Row(Range).To;
}

double DialAngleAt(int X, int Y, int Width, int Height, TAngleOrigin Origin, TAngleRange Range) {
  const int Cx = Width / 2, Cy = Height / 2;
  // The swapped arguments put zero at the top and count clockwise: a point straight right of the
  // centre gives 90. The exact centre gives 0.
  double A = std::atan2(double(X - Cx), double(Cy - Y)) * 180 / M_PI;
  // Snaps to a sixth of a degree, that is 10 minutes: 12.34 becomes 74 / 6, or 12°20'.
  A = std::round(6 * A) / 6;
  if (Origin == aoRightCCW) A = 90 - A;
  double Lo, Hi;
  AngleRangeBounds(Range, Lo, Hi);
  // Taking the turn nearest the middle makes the clamp pick the nearer end. For 0 to 90 the middle
  // is 45, so -170 becomes 190 and clamps to 90, while -100 stays and clamps to 0.
  const double M = std::floor((Lo + Hi) / 2);
  while (A > M + 180) A -= 360;
  while (A < M - 180) A += 360;
  return std::clamp(A, Lo, Hi);
}

// --- Dial --------------------------------------------------------------------------

TAngleSelector::TAngleSelector(TAngleEdit* Edit, QWidget* Parent) : QWidget(Parent), FEdit(Edit) {
  setContextMenuPolicy(Qt::NoContextMenu);
  setFocusPolicy(Qt::NoFocus);
}

void TAngleSelector::SetFrom(const QPoint& P) {
  FEdit->SetAngleProperty(DialAngleAt(P.x(), P.y(), width(), height(), FEdit->Origin(), FEdit->Range()));
  // The field is repainted at once so that its digits keep up with the drag; the dial itself can
  // wait for the event loop.
  FEdit->repaint();
  update();
}

void TAngleSelector::mousePressEvent(QMouseEvent* E) {
  if (E->button() != Qt::LeftButton) return;
  FDragging = true;
  SetFrom(E->position().toPoint());
}

void TAngleSelector::mouseMoveEvent(QMouseEvent* E) {
  // Qt keeps sending moves to the pressed widget when the pointer leaves it, and positions outside
  // work because only the direction counts.
  if (FDragging) SetFrom(E->position().toPoint());
}

void TAngleSelector::mouseReleaseEvent(QMouseEvent* E) {
  if (!FDragging || E->button() != Qt::LeftButton) return;
  FDragging = false;
  // The release closes the popup once the mouse handling is over.
  QPointer<TAngleEdit> Edit = FEdit;
  QTimer::singleShot(0, Edit, [Edit] {
    if (Edit) Edit->CloseUp(true);
  });
}

void TAngleSelector::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.fillRect(rect(), palette().color(QPalette::Base));
  P.setRenderHint(QPainter::Antialiasing);
  const QPointF C(width() / 2, height() / 2);
  // Integer halves as in DialAngleAt, so the drawn centre is the one the pointer is measured from.
  // At 114 by 79 the radius is 39 - 13 = 26.
  const double R = std::min(width() / 2, height() / 2) - 13;
  const QColor Shadow = palette().color(QPalette::Dark);
  P.setPen(QPen(Shadow, 2));
  P.drawEllipse(C, R + 0.5, R + 0.5);
  // Clockwise from the top: (sin a, -cos a).
  auto At = [&](double Deg, double Radius) {
    const double A = Deg * M_PI / 180;
    return C + QPointF(std::sin(A) * Radius, -std::cos(A) * Radius);
  };
  int From, To;
  AngleTickRange(FEdit->Range(), From, To);
  if (FEdit->Origin() == aoRightCCW) {
    // Tick k counted counter-clockwise from the right is tick 6 - k clockwise from the top, and
    // adding 24 changes nothing on the circle. The ends swap: 0 to 6 becomes 24 to 30.
    const int F = 30 - To;
    To = 30 - From;
    From = F;
  }
  P.setPen(QPen(Qt::black, 1));
  for (int K = From; K <= To; ++K) {
    // Brings negative and large ticks into 0 to 23; -2 becomes 22, at 330 degrees. Even ticks, 30
    // degrees apart, are drawn longer.
    const int M = ((K % 24) + 24) % 24;
    P.drawLine(At(M * 15, R + 1), At(M * 15, M % 2 == 0 ? R - 3 : R - 1));
  }
  P.setPen(Qt::NoPen);
  P.setBrush(Shadow);
  P.drawEllipse(C, 5, 5);
  if (!FEdit->None()) {
    const double H = FEdit->Origin() == aoRightCCW ? 90 - FEdit->Angle() : FEdit->Angle();
    P.setBrush(Qt::black);
    P.drawEllipse(C, 3, 3);
    P.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(C, At(H, R - 6));
  }
}

// --- Panel -------------------------------------------------------------------------

TAnglePanel::TAnglePanel(TAngleEdit* Edit) : QWidget(Edit) {
  setContextMenuPolicy(Qt::NoContextMenu);
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
  resize(130, 149);
  const int F = 1;
  FSelector = new TAngleSelector(Edit, this);
  FSelector->setGeometry(8, 35, 114, 79);
  int Values[4];
  // The quick values are read once, so the buttons keep the range the panel was built with, while
  // the dial asks the field again on each paint and press.
  AngleQuickValues(Edit->Range(), Values);
  QPointer<TAngleEdit> E = Edit;
  for (int K = 0; K < 4; ++K) {
    auto* B = new QToolButton(this);
    B->setFocusPolicy(Qt::NoFocus);
    B->setText(QString::number(Values[K]) + QStringLiteral("°"));
    B->setGeometry(F + 5 + 30 * K, F + 5, 30 - 2 * F, 25 - 2 * F);
    const int V = Values[K];
    QObject::connect(B, &QToolButton::clicked, this, [E, V] {
      if (!E) return;
      E->SetAngleProperty(V);
      QTimer::singleShot(0, E, [E] {
        if (E) E->CloseUp(true);
      });
    });
    FQuick[K] = B;
  }
  FCalculator = new QToolButton(this);
  FCalculator->setFocusPolicy(Qt::NoFocus);
  FCalculator->setText(QStringLiteral("Калькулятор..."));
  FCalculator->setGeometry(F + 5, F + 119, 120 - 2 * F, 25 - 2 * F);
  QObject::connect(FCalculator, &QToolButton::clicked, this, [E] {
    if (!E) return;
    const std::optional<double> R = VisualCalcFloat(QString(), E->Angle());
    // A calculator that returns no value, or the same one, leaves the field untouched and reports
    // no change.
    if (R && *R != E->Angle()) E->SetAngleProperty(*R);
  });
}

}  // namespace tavex
