/*
 * Edits one angle spread over three text fields: the widget's own text holds the degrees and the
 * sign, two child fields the minutes and seconds. Angle puts the value together from the fields
 * and WriteAngle splits a value back into them after rounding and folding. User actions, steps and
 * the dial go through SetAngleProperty, which reports a change, while SetAngle loads a value
 * quietly. The child fields pass their changes, steps and focus moves to the parent. The null
 * tests on the children cover calls made before the constructor has created both.
 */
#include "controls/edits/angle_edits.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <cmath>

#include "controls/edits/angle_dial.h"
#include "core/angles/angles.h"
#include "core/geometry/numeric.h"

namespace tavex {

namespace {

constexpr double kUndefinedAngleValue = 1.7e308;
constexpr long long kMasPerDegree = 3600000;  // thousandths of an arc-second
// Shared by all angle fields: while one is being laid out, a nested ArrangeControls of any of them
// returns at once.
bool gArranging = false;

}  // namespace

// Indexed by the enum value; the order of the rows must match TAngleRange and the dial's own
// table.
void AngleRangeBounds(TAngleRange Range, double& Lo, double& Hi) {
  static const double Table[][2] = {{0, 360},   {0, 90},  {0, 180},   {0, 360}, {-30, 30}, {-45, 45}, {-60, 60},
                                    {-90, 90},  {-45, 90}, {-180, 180}, {-89, 89}, {1, 270},  {1, 179}};
  Lo = Table[Range][0];
  Hi = Table[Range][1];
}

// The period is the width of the range, not 360: in -45 to 45 a value of 50 becomes -40. Both ends
// are kept, so 360 stays 360 in a range of 0 to 360. Infinite and NaN values come back unchanged.
double FoldAngle(double A, TAngleRange Range) {
  if (Range == arUnlimited || !std::isfinite(A)) return A;
  double Lo, Hi;
  AngleRangeBounds(Range, Lo, Hi);
  const double W = Hi - Lo;
  // Whole turns of the range at once: a huge value folds without a loop.
  if (A < Lo) A += std::ceil((Lo - A) / W) * W;
  if (A > Hi) A -= std::ceil((A - Hi) / W) * W;
  // Catches the rounding error that the multiplication can leave just outside an end.
  return std::clamp(A, Lo, Hi);
}

// --- The minutes and seconds fields ------------------------------------------------

TMinSecEdit::TMinSecEdit(TAngleEdit* AngleEdit, QWidget* Parent, bool Seconds)
    : TFloatEdit(Parent), FAngleEdit(AngleEdit), FSeconds(Seconds) {
  // The sign belongs to the degree text alone, so this field takes no minus.
  SetAllowMinus(false);
  SetAutoSize(false);
  setAlignment(Qt::AlignRight);
  setFrame(false);
  SetArrowsShow(false);
  SetButtonShow(false);
  SetMaxValue(60);
  SetRoundUpDown(true);
  SetValue(0);
}

void TMinSecEdit::DoModify(TModifyReason Reason) {
  // Leaving this field may only mean moving to another part of the same angle, so an exit is not
  // passed on as a change.
  if (FAngleEdit && Reason != mrExit) FAngleEdit->DoModify(Reason);
}

void TMinSecEdit::Change() {
  TFloatEdit::Change();
  if (FAngleEdit) FAngleEdit->Change();
}

void TMinSecEdit::UpDown(TUpDownDirection Direction) {
  // Steps act on the whole angle, one or ten seconds at a time here, so they carry into minutes
  // and degrees.
  if (FSeconds) FAngleEdit->StepAngle(Direction, 1.0 / 3600, 10.0 / 3600, true);
  else FAngleEdit->StepAngle(Direction, 1.0 / 60, 10.0 / 60, true);
}

void TMinSecEdit::JumpToValue(int Kind) { FAngleEdit->JumpToValue(Kind); }

// Tab runs from degrees to minutes, to seconds if they are shown, and on to the next control.
// Returning true tells Qt that the focus has been dealt with.
bool TMinSecEdit::focusNextPrevChild(bool Next) {
  TAngleEdit* A = FAngleEdit;
  const bool ToSeconds = A->AnglePrecision() == apDegreesMinutesSeconds;
  if (!FSeconds) {
    if (!Next) A->setFocus(Qt::BacktabFocusReason);
    else if (ToSeconds) A->FSeconds->setFocus(Qt::TabFocusReason);
    else A->FocusNextControl();
  } else {
    if (!Next) A->FMinutes->setFocus(Qt::BacktabFocusReason);
    else A->FocusNextControl();
  }
  return true;
}

void TMinSecEdit::keyPressEvent(QKeyEvent* E) {
  TAngleEdit* A = FAngleEdit;
  const bool Plain = !(E->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
  const int Key = E->key();
  if (isEnabled() && Plain) {
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && A->EnterAsTab()) {
      if (!FSeconds && A->AnglePrecision() == apDegreesMinutesSeconds) A->FSeconds->setFocus(Qt::TabFocusReason);
      else A->FocusNextControl();
      return;
    }
    if (Key == Qt::Key_Escape && A->DroppedDown()) {
      A->CloseUp(false);
      return;
    }
    // Right leaves the field only from the end of the text and without a selection; otherwise it
    // keeps its normal editing meaning.
    const bool AtEnd = cursorPosition() == Text().size() && !hasSelectedText();
    if (!FSeconds && A->AnglePrecision() == apDegreesMinutesSeconds &&
        (Key == Qt::Key_Space || (Key == Qt::Key_Right && AtEnd))) {
      A->FSeconds->setFocus(Qt::TabFocusReason);
      if (Key == Qt::Key_Right) A->FSeconds->setCursorPosition(0);
      return;
    }
    if (Key == Qt::Key_Left && cursorPosition() == 0 && !hasSelectedText()) {
      // Going back lands behind the last character of the previous part, as if the three fields
      // were one text.
      QLineEdit* To = FSeconds ? static_cast<QLineEdit*>(A->FMinutes) : static_cast<QLineEdit*>(A);
      To->setFocus(Qt::BacktabFocusReason);
      To->setCursorPosition(int(To->text().size()));
      return;
    }
  }
  TFloatEdit::keyPressEvent(E);
}

// --- The angle field --------------------------------------------------------------

TAngleEdit::TAngleEdit(QWidget* Parent) : TCustomFloatEdit(Parent) {
  SetPreserveText(true);
  setAlignment(Qt::AlignRight);
  SetButtonHint(QString());
  SetButtonShow(false);
  SetRoundUpDown(false);
  // The field's own check sees only the degree text, so it is switched off and given huge bounds;
  // FoldAngle keeps the angle in its range instead.
  SetRangeCheck(false);
  SetMinValue(-1e300);
  SetMaxValue(1e300);
  SetPostfixWidth(50);
  QWidget* Area = PostfixWidget();
  FMinutes = new TMinSecEdit(this, Area, false);
  FSeconds = new TMinSecEdit(this, Area, true);
  FSignDegree = new QLabel(QStringLiteral("°"), Area);
  FSignMinutes = new QLabel(QStringLiteral("'"), Area);
  FSignSeconds = new QLabel(QStringLiteral("\""), Area);
  // ArrangeControls computes the layout from the label widths, so the labels need their final size
  // first.
  for (QLabel* L : {FSignDegree, FSignMinutes, FSignSeconds}) L->adjustSize();
  SetLeadingZeros(true);
  SetValue(0);
  WriteAngle(0);
  ArrangeControls();
}

double TAngleEdit::Degrees() const { return TextToValue(); }
double TAngleEdit::Minutes() const { return FMinutes ? FMinutes->Value() : 0; }
double TAngleEdit::Seconds() const { return FSeconds ? FSeconds->Value() : 0; }

double TAngleEdit::Angle() const {
  if (!FMinutes || !FSeconds) return 0;
  const double A = std::fabs(TextToValue()) + FMinutes->Value() / 60 + FSeconds->Value() / 3600;
  // The sign is taken from the text because "-0" has the value zero: with 30 minutes it must still
  // read as -0.5.
  return Text().trimmed().startsWith(QLatin1Char('-')) ? -A : A;
}

void TAngleEdit::WriteAngle(double X) {
  if (!FMinutes || !FSeconds) return;
  if (IsAngleUndefined(X)) {
    if (AllowNone()) {
      SetNone(true);
      return;
    }
    X = 0;
  }
  // Rounding comes before folding. In a range of 0 to 360, -1e-12 would otherwise fold to almost
  // 360 instead of staying at zero.
  double E = std::round(X * kMasPerDegree) / kMasPerDegree;
  E = FoldAngle(E, FRange);
  // Up to 1e12 degrees the count of thousandths is at most 3.6e18 and fits into 64 bits. Larger or
  // non-finite values leave the fields as they are.
  if (!std::isfinite(E) || std::fabs(E) > 1e12) return;
  // Whole thousandths of an arc-second: the seconds never show 60, and a
  // value less than 0.1" below a whole degree is that degree.
  long long Mas = std::llround(std::fabs(E) * kMasPerDegree);
  // For 29.99998 the count is 107999928 and the remainder 3599928, at least 3599900, so the field
  // shows 30 degrees.
  if (Mas % kMasPerDegree >= kMasPerDegree - 100) Mas = (Mas / kMasPerDegree + 1) * kMasPerDegree;
  // 12.5125 degrees is 45045000 thousandths, which gives 12 degrees, 30 minutes and 45 seconds.
  const long long D = Mas / kMasPerDegree, M = Mas % kMasPerDegree / 60000;
  const double S = double(Mas % 60000) / 1000;
  QString T = ValueToText(double(D));
  // The minus is written even before a zero degree part, where Angle looks for it, but not for an
  // angle of zero.
  if (E < 0 && Mas > 0) T.prepend(QLatin1Char('-'));
  if (T != Text()) setText(T);
  FMinutes->SetValue(double(M));
  FSeconds->SetValue(S);
}

void TAngleEdit::SetAngleProperty(double Value) {
  WriteAngle(Value);
  if (!FUpdating) CheckModify(mrManual);
}

// Loads a value without reporting it. The resulting text becomes the baseline for later
// comparisons, and the saved flag lets the call nest inside another update.
void TAngleEdit::SetAngle(double Value) {
  const bool Saved = FUpdating;
  FUpdating = true;
  WriteAngle(Value);
  FModifyLast = GetModifyText();
  FUpdating = Saved;
  update();
}

double TAngleEdit::Radians() const { return Angle() * kPi / 180; }

void TAngleEdit::SetRadians(double Value) {
  // Tested before the conversion, because a marker as large as kUndefinedAngleValue would overflow
  // to infinity when multiplied by 180.
  if (IsAngleUndefined(Value)) SetNone(true);
  else SetAngleProperty(Value * 180 / kPi);
}

double TAngleEdit::ExtendedAngle() const { return None() ? kUndefinedAngleValue : Angle(); }

// Keeps the minutes and seconds and takes the sign from Value: with 12°30' shown, -5 gives -5°30'.
void TAngleEdit::SetDegrees(double Value) {
  const double A = std::fabs(Value) + Minutes() / 60 + Seconds() / 3600;
  SetAngleProperty(Value < 0 ? -A : A);
}

void TAngleEdit::SetMinutes(double Value) {
  FMinutes->SetValue(Value);
  // Reading the angle back normalises the parts: 60 minutes at 12 degrees becomes 13 degrees and 0
  // minutes.
  SetAngleProperty(Angle());
}

void TAngleEdit::SetSeconds(double Value) {
  FSeconds->SetValue(Value);
  SetAngleProperty(Angle());
}

void TAngleEdit::SetRange(TAngleRange Value) {
  if (Value == FRange) return;
  // The old state is read before the range changes. An empty field stays empty; a value is folded
  // and reported.
  const bool WasNone = None();
  const double A = Angle();
  FRange = Value;
  // The degree field's own bounds would clamp its text alone; the angle is
  // folded as a whole instead.
  if (!WasNone) SetAngleProperty(A);
}

// Hidden parts keep their values and still count in Angle; the precision changes only the layout
// and which parts are enabled.
void TAngleEdit::SetAnglePrecision(TAnglePrecision Value) {
  FPrecision = Value;
  ArrangeControls();
}

void TAngleEdit::SetLeadingZeros(bool Value) {
  FLeadingZeros = Value;
  if (FMinutes) FMinutes->SetLeadingDigits(Value ? 2 : 0);
  if (FSeconds) FSeconds->SetLeadingDigits(Value ? 2 : 0);
}

// The field is empty only when all three parts are; a single filled part makes it a value.
bool TAngleEdit::GetNone() const {
  return TCustomFloatEdit::GetNone() && FMinutes && FSeconds && FMinutes->Text().isEmpty() &&
         FSeconds->Text().isEmpty();
}

void TAngleEdit::SetNone(bool Value) {
  if (!AllowNone()) {
    WriteAngle(0);
    return;
  }
  if (Value) {
    setText(QString());
    if (FMinutes) FMinutes->SetNoneState(true);
    if (FSeconds) FSeconds->SetNoneState(true);
    update();
  } else {
    CheckValue();
  }
}

void TAngleEdit::SetAllowNone(bool Value) {
  TCustomFloatEdit::SetAllowNone(Value);
  if (FMinutes) FMinutes->SetAllowNoneState(Value);
  if (FSeconds) FSeconds->SetAllowNoneState(Value);
}

void TAngleEdit::CheckValue() {
  // An entirely empty field is left alone, while one with some part filled has its empty minutes
  // or seconds set to zero.
  if (None()) return;
  TCustomFloatEdit::CheckValue();
  if (FMinutes && FMinutes->Text().isEmpty()) FMinutes->SetValue(0);
  if (FSeconds && FSeconds->Text().isEmpty()) FSeconds->SetValue(0);
}

QString TAngleEdit::GetModifyText() const {
  // The separator keeps different splits apart: "1" and "23" must not compare equal to "12" and
  // "3".
  const QChar Nul(0);
  return Text() + Nul + (FMinutes ? FMinutes->Text() : QString()) + Nul + (FSeconds ? FSeconds->Text() : QString());
}

void TAngleEdit::StepAngle(TUpDownDirection Direction, double Small, double Large, bool BySign) {
  if (!IsEditable()) return;
  const double A = Angle();
  // For a negative angle the step is reversed, so that up increases the minutes or seconds on
  // display: one minute up from -10°20' gives -10°21'.
  if (BySign && A < 0) {
    Small = -Small;
    Large = -Large;
  }
  const bool IsLarge = Direction == uddLargeUp || Direction == uddLargeDown;
  const bool Up = Direction == uddUp || Direction == uddSmallUp || Direction == uddLargeUp;
  const double S = IsLarge ? Large : Small;
  double N;
  // Without rounding, the step is simply added or taken away. With it, the angle goes to the next
  // multiple: for a step of 1, 12.4 goes up to 13 or down to 12, and a whole 12 to 13 or 11.
  if (!RoundUpDown()) N = Up ? A + S : A - S;
  else if (Up) N = S + S * SafeFloor(A / S);
  else N = S * SafeCeil(A / S) - S;
  SetAngleProperty(N);
}

void TAngleEdit::UpDown(TUpDownDirection Direction) {
  if (FMinutes && FMinutes->hasFocus()) StepAngle(Direction, 1.0 / 60, 10.0 / 60, true);
  else if (FSeconds && FSeconds->hasFocus()) StepAngle(Direction, 1.0 / 3600, 10.0 / 3600, true);
  else StepAngle(Direction, 1, 10, false);
}

// The target is folded like any other value: in a range of -45 to 45, 180 becomes 0, and in 0 to
// 90 it becomes 90.
void TAngleEdit::JumpToValue(int Kind) { SetAngleProperty(Kind == 0 ? 180 : 0); }

void TAngleEdit::UpdateEnabled() {
  if (!FMinutes || !FSeconds) return;
  FMinutes->setEnabled(isEnabled() && FPrecision != apDegrees);
  FSeconds->setEnabled(isEnabled() && FPrecision == apDegreesMinutesSeconds);
}

void TAngleEdit::changeEvent(QEvent* E) {
  TCustomFloatEdit::changeEvent(E);
  if (E->type() == QEvent::EnabledChange) UpdateEnabled();
}

void TAngleEdit::ArrangeControls() {
  if (gArranging) return;
  gArranging = true;
  if (FMinutes && FSeconds) {
    int A = width() - (hasFrame() ? 4 : 0);
    if (ArrowsShow()) A -= ArrowsWidth();
    if (ButtonShow()) A -= ButtonWidth();
    const int WD = FSignDegree->width(), WM = FSignMinutes->width(), WS = FSignSeconds->width();
    int W3 = 0, F = 0;
    if (FPrecision == apDegreesMinutesSeconds) {
      // Room for the decimal comma and the digits behind it, given to the seconds on top of their
      // equal share.
      if (FSecondsDigits > 0) W3 = fontMetrics().horizontalAdvance(QLatin1Char(',') + QString(FSecondsDigits, '0'));
      const int B = WD + WM + WS + W3 + 3;
      // Minutes and seconds get two sevenths of the free width each and the degrees the remaining
      // three: of 70 pixels, 20, 20 and 30. Without seconds the split is two fifths to three.
      F = std::max(int((A - B) / 7.0 * 2), 0);
      SetPostfixWidth(2 * F + B);
    } else if (FPrecision == apDegreesMinutes) {
      const int B = WD + WM + 2;
      F = std::max(int((A - B) / 5.0 * 2), 0);
      SetPostfixWidth(B + F);
    } else {
      SetPostfixWidth(WD + 1);
    }
    TCustomFloatEdit::ArrangeControls();
    const int T = 2 - (hasFrame() ? 0 : 1) - (height() < 19 ? 1 : 0);
    const int H = std::max(height() - 2 * T, 1);
    FSignDegree->move(0, T);
    if (FPrecision == apDegrees) {
      // Unused parts are parked outside the visible area with no size; their text stays available
      // to Angle.
      FMinutes->setGeometry(-1000, -1000, 0, 0);
      FSeconds->setGeometry(-1000, -1000, 0, 0);
      FSignMinutes->move(-1000, T);
      FSignSeconds->move(-1000, T);
    } else {
      FMinutes->setGeometry(WD + 1, 0, F, H);
      // The right of a QRect is its last pixel, so adding 1 puts the sign directly behind the
      // field.
      FSignMinutes->move(FMinutes->geometry().right() + 1, T);
      if (FPrecision == apDegreesMinutesSeconds) {
        FSeconds->setGeometry(FSignMinutes->geometry().right() + 2, 0, F + W3, H);
        FSignSeconds->move(FSeconds->geometry().right() + 1, T);
      } else {
        FSeconds->setGeometry(-1000, 0, 0, 0);
        FSignSeconds->move(-1000, T);
      }
    }
    UpdateEnabled();
    SetLeadingZeros(FLeadingZeros);
  } else {
    TCustomFloatEdit::ArrangeControls();
  }
  gArranging = false;
}

void TAngleEdit::keyPressEvent(QKeyEvent* E) {
  const bool Plain = !(E->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
  const int Key = E->key();
  if (isEnabled() && Plain && FPrecision != apDegrees &&
      (Key == Qt::Key_Space || (Key == Qt::Key_Right && cursorPosition() == Text().size() && !hasSelectedText()))) {
    FMinutes->setFocus(Qt::TabFocusReason);
    // Focus gained by Tab selects all the text of a QLineEdit. After Right the cursor goes to the
    // start instead, which drops the selection.
    if (Key == Qt::Key_Right) FMinutes->setCursorPosition(0);
    return;
  }
  TCustomFloatEdit::keyPressEvent(E);
}

QWidget* TAngleEdit::CreatePopupControl() { return new TAnglePanel(this); }

void TAngleEdit::Change() {
  TCustomFloatEdit::Change();
  // The cast gives null when no angle panel is open, and then only the field is redrawn.
  if (auto* Panel = dynamic_cast<TAnglePanel*>(CurrentPopupControl())) Panel->Selector()->update();
  repaint();
}

void TAngleEdit::FocusNextControl() {
  QWidget* Window = window();
  if (!Window || Window == this) return;
  QWidget* Fallback = nullptr;
  for (QWidget* W = nextInFocusChain(); W && W != this; W = W->nextInFocusChain()) {
    // The minutes and seconds are children of this widget and sit in the same focus chain, so they
    // have to be skipped or the focus would stay inside.
    if (isAncestorOf(W) || !W->isVisible() || !W->isEnabled() || W->focusPolicy() == Qt::NoFocus) continue;
    if (W->window() != Window) continue;
    if (W->focusPolicy() & Qt::TabFocus) {
      W->setFocus(Qt::TabFocusReason);
      return;
    }
    // Remembers the first control that takes focus but not by Tab, used only if the whole chain
    // holds none that does.
    if (!Fallback) Fallback = W;
  }
  if (Fallback) Fallback->setFocus(Qt::TabFocusReason);
}

}  // namespace tavex
