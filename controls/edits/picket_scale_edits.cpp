/*
 * Puts a chainage field and a map scale field on top of the general edits. The chainage field
 * turns its value into text and back with its own two digit counts, and picks the step from the
 * caret's place before the base class does the stepping. The scale field keeps the accepted scale
 * apart from the text: ApplyText carries typed text into it, RestoreText writes it back, and
 * SetScaleProperty is where a change raises events. Since Scale() applies the text first, even a
 * read can raise them.
 */
#include "controls/edits/picket_scale_edits.h"

#include <QKeyEvent>
#include <algorithm>
#include <cmath>

#include "core/text/number_text.h"

namespace tavex {

// --- Scale texts ------------------------------------------------------------------

bool StrToScale(const QString& Text, double& Scale) {
  QString S = Text.trimmed();
  S.remove(QLatin1Char(' '));
  // The text is cut at the first character that cannot belong to a scale, so a list item such as
  // "1:500 (Ctrl+3)" reads as 1:500.
  int N = 0;
  while (N < S.size() && QStringLiteral(",-.0123456789:Ee").contains(S[N])) ++N;
  S = S.left(N).replace(QLatin1Char(','), QLatin1Char('.'));
  bool Ok = false;
  const int C = int(S.indexOf(QLatin1Char(':')));
  if (C < 0) {
    const double V = S.toDouble(&Ok);
    if (Ok) Scale = V;
    return Ok;
  }
  const double A = S.left(C).toDouble(&Ok);
  if (!Ok) return false;
  const double B = S.mid(C + 1, 255).toDouble(&Ok);
  // A zero divisor is refused before the division. On this and the other failures Scale keeps the
  // caller's value.
  if (!Ok || B == 0) return false;
  Scale = A / B;
  return true;
}

// The index arithmetic needs the simple rows and then the Ctrl rows to be consecutive enumerators
// in the order of Base. The tenth item gets Ctrl+0, as (9 + 1) % 10 is 0.
QStringList StandardScaleItems(TScaleRow Row) {
  if (Row == srCustom) return {};
  static const double Base[6] = {1, 10, 100, 1000, 10000, 100000};
  static const int K[10] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
  const bool Ctrl = Row >= srCtrl1;
  const double F = Base[Ctrl ? Row - srCtrl1 : Row - srSimple1];
  QStringList Items;
  for (int I = 0; I < 10; ++I) {
    QString S = QStringLiteral("1:") + QString::number(qint64(K[I] * F));
    if (Ctrl) S += QStringLiteral(" (Ctrl+%1)").arg((I + 1) % 10);
    Items << S;
  }
  return Items;
}

// --- Chainage --------------------------------------------------------------------

TPicketEdit::TPicketEdit(QWidget* Parent) : TCustomFloatEdit(Parent) {
  SetMinValue(-1000000);
  SetMaxValue(1000000);
  SetStep(1);
  SetLargeStep(100);
  SetMaxSigns(10);
  SetPrecision(0);
  SetValue(0);
}

void TPicketEdit::SetDecimal(uint8_t Value) {
  if (Value == FDecimal) return;
  FDecimal = Value;
  if (!None()) SetValue(this->Value());
}

void TPicketEdit::SetPlusDigits(uint8_t Value) {
  Value = std::min<uint8_t>(Value, 6);
  if (Value == FPlusDigits) return;
  // Read before FPlusDigits changes, because TextToValue reads the present text with that count.
  const double Current = None() ? 0 : this->Value();
  FPlusDigits = Value;
  if (!None()) SetValue(Current);
}

QString TPicketEdit::ValueToText(double X) const { return PicketToStr(FDecimal, FPlusDigits, X); }

double TPicketEdit::TextToValue() const { return StrToPicket(Text(), FPlusDigits); }

QString TPicketEdit::GetDisplayValue() const { return None() ? QString() : ValueToText(Value()); }

// Writes typed text in the field's own form before the base class reports, so handlers see
// 12+34.50 and not 1234.5.
void TPicketEdit::DoModify(TModifyReason Reason) {
  if (!None()) SetValue(Value());
  TCustomFloatEdit::DoModify(Reason);
}

void TPicketEdit::UpDown(TUpDownDirection Direction) {
  const int P = FPlusDigits > 6 ? 0 : FPlusDigits;
  const double L = std::pow(10.0, P);
  double Step = 1, Large = 10;
  if (P == 1) Large = 5;
  if (P >= 2) {
    Step = L / 100;
    Large = L / 10;
  }
  enum { pPicket, pOffset, pDecimals } Part = pOffset;
  const QString T = Text();
  // After a step the changed part is selected, and its start falls into the same part again, so
  // repeated keys go on stepping it.
  const int SelStart = hasSelectedText() ? selectionStart() : cursorPosition();
  // Searches from the right and stops before index 0, so a leading minus is not taken for the
  // separator: in -12-34.50 it is found at 3.
  int S = -1;  // 0-based place of the separator
  for (int I = int(T.size()) - 1; I > 0 && S < 0; --I)
    if (T[I] == QLatin1Char('+') || T[I] == QLatin1Char('-')) S = I;
  if (S >= 0) {
    if (SelStart <= S) {
      if (P > 0) {
        Step = L;
        Large = 10 * L;
        Part = pPicket;
      }
    } else if (FDecimal > 0) {
      const QString After = T.mid(S + 1);
      int D = int(After.indexOf(LocaleDecimalSeparator()));
      if (D < 0) D = int(After.size());
      if (SelStart > S + 1 + D) {
        Step = FDecimal < 2 ? 0.1 : 0.01;
        Large = FDecimal < 2 ? 0.5 : 0.1;
        Part = pDecimals;
      }
    }
  }
  SetStep(Step);
  SetLargeStep(Large);
  const double Before = Value();
  TCustomFloatEdit::UpDown(Direction);
  if (Value() == Before) return;
  const int N = int(Text().size());
  const int Dec = FDecimal;
  // Counts from the right end, because a step can change the number of picket digits. For 13+00.00
  // the pickets are 8 - 2 - 2 - 2 = 2 characters long.
  switch (Part) {
    case pPicket: setSelection(0, N - Dec - 2 - P + (Dec == 0 ? 1 : 0)); break;
    case pOffset: setSelection(N - Dec - (Dec > 0 ? 1 : 0) - P, P); break;
    case pDecimals: setSelection(N - Dec, Dec); break;
  }
}

// --- Scale -----------------------------------------------------------------------

TScaleEdit::TScaleEdit(QWidget* Parent) : TCustomComplexEdit(Parent) {
  SetText(QStringLiteral("1:1"));
  SetScaleRow(srSimple100);
  SetComboDropDownCount(10);
  SetComboMode(true);
  SetButtonShow(true);
  SetArrowsShow(true);
}

double TScaleEdit::Clamp(double V) const { return V <= FMinScale ? FMinScale : V >= FMaxScale ? FMaxScale : V; }

bool TScaleEdit::RestoreText() {
  const QString S = ScaleToStr(FScale);
  if (S == Text()) return false;
  SetText(S);
  return true;
}

void TScaleEdit::SetScale(double Value) {
  if (!(Value == Value)) return;
  Value = Clamp(Value);
  if (Value == FScale) return;
  FScale = Value;
  RestoreText();
}

void TScaleEdit::SetScaleProperty(double Value) {
  if (!(Value == Value)) return;
  Value = Clamp(Value);
  // Compared after clamping, so a step beyond a bound counts as no change. Scale and text are both
  // set before the events, so a handler that calls Scale() finds them in agreement.
  if (Value != FScale) {
    FScale = Value;
    RestoreText();
    if (isEnabled()) {
      FireChange();
      if (OnEnter) OnEnter(this);
    }
  } else if (isEnabled() && OnEnterNoChange) {
    OnEnterNoChange(this);
  }
}

bool TScaleEdit::ApplyText() {
  double V = 0;
  if (!StrToScale(Text(), V)) return false;
  // Absorbs the rounding of a scale that went through its text, so that merely reading it back is
  // no change. The margin is relative for large scales and at least 1e-12.
  const double Tolerance = std::max(std::min(std::fabs(V), std::fabs(FScale)) * 1e-12, 1e-12);
  if (std::fabs(V - FScale) <= Tolerance) return false;
  SetScaleProperty(V);
  return true;
}

double TScaleEdit::Scale() {
  ApplyText();
  return FScale;
}

void TScaleEdit::SetMinScale(double Value) {
  if (!(Value > 0) || Value == FMinScale) return;
  FMinScale = Value;
  SetScaleProperty(Scale());
}

void TScaleEdit::SetMaxScale(double Value) {
  if (!(Value > 0) || Value == FMaxScale) return;
  FMaxScale = Value;
  SetScaleProperty(Scale());
}

void TScaleEdit::SetScaleRow(TScaleRow Value) {
  FScaleRow = Value;
  if (Value != srCustom) SetComboItems(StandardScaleItems(Value));
}

void TScaleEdit::SetItems(const QStringList& Value) {
  SetComboItems(Value);
  FScaleRow = srCustom;
}

// The factors of each up and down pair multiply to 1 (1.25 * 0.8), so a step down undoes a step
// up. From 1:1000, up gives 1:800 and down 1:1250.
void TScaleEdit::UpDown(TUpDownDirection Direction) {
  double F = 1;
  switch (Direction) {
    case uddUp: F = 1.25; break;
    case uddDown: F = 0.8; break;
    case uddLargeUp: F = 2; break;
    case uddLargeDown: F = 0.5; break;
    case uddSmallUp: F = 1 / 0.95; break;
    case uddSmallDown: F = 0.95; break;
  }
  SetScaleProperty(Scale() * F);
}

bool TScaleEdit::IsValidChar(QChar Key) {
  return QStringLiteral("+,.0123456789:Ee").contains(Key);
}

void TScaleEdit::keyPressEvent(QKeyEvent* E) {
  const int Key = E->key();
  const bool Plain = !(E->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
  const bool Enter = Plain && (Key == Qt::Key_Return || Key == Qt::Key_Enter);
  const bool Escape = Plain && Key == Qt::Key_Escape;
  // While the list is open, Enter and Escape are left to the base class alone. Otherwise it
  // handles the key first, and then the text is applied or put back.
  if ((Enter || Escape) && !DroppedDown()) {
    TCustomComplexEdit::keyPressEvent(E);
    if (Enter) ApplyText();
    else RestoreText();
    return;
  }
  TCustomComplexEdit::keyPressEvent(E);
}

}  // namespace tavex
