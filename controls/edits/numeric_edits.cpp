/*
 * Turns the text of a line edit into an integer or float value and back, and lets a popup keypad
 * do sums directly in that text. Values set by code, by stepping or from the calculator dialog
 * pass through ApplyValue, which limits and rounds them and writes the text. The integer field
 * parses its text at every read, while the float field also keeps the unrounded number until the
 * text changes. Changing a limit reads the value and writes it again unless None() holds. The
 * keypad remembers one operand, one pending operation and a flag saying that the next digit begins
 * a new number.
 */
#include "controls/edits/numeric_edits.h"

#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QToolButton>
#include <cmath>
#include <limits>
#include <qdrawutil.h>

#include "controls/edits/calc_dialog.h"
#include "controls/kit/kit.h"
#include "controls/kit/themes.h"
#include "core/geometry/numeric.h"
#include "core/text/number_text.h"

namespace tavex {

// The absolute floor of 1e-16 matters only near zero. From 0.5 upwards neighbouring doubles lie
// further apart than the tolerance, so there the test amounts to exact equality. NaN equals
// nothing here, not even another NaN.
bool EditFloatSame(double A, double B) {
  return std::fabs(A - B) <= std::max(std::min(std::fabs(A), std::fabs(B)) * 1e-16, 1e-16);
}

namespace {

bool EditFloatZero(double X) { return std::fabs(X) <= 1e-16; }

// Halves to the even neighbour, as the platform's rounding does.
double RoundEven(double X) { return std::nearbyint(X); }

}  // namespace

// --- Calculator panel ----------------------------------------------------------

TCalculatorPanel::TCalculatorPanel(QWidget* Parent) : QWidget(Parent), FFlashTimer(std::make_unique<TKitTimer>()) {
  setObjectName(QStringLiteral("CalculatorPanel"));
  resize(163, 138);
  FFlashTimer->SetInterval(50);
  // The timer switches itself off on its first tick, so a flash ends once. It lifts every button
  // because the flashed ones are not recorded.
  FFlashTimer->OnTimer = [this] {
    FFlashTimer->SetEnabled(false);
    for (QToolButton* B : findChildren<QToolButton*>()) B->setDown(false);
  };
}

// Defined here and not in the header, where TKitTimer is only forward-declared: unique_ptr needs
// the complete type to delete it.
TCalculatorPanel::~TCalculatorPanel() = default;

QToolButton* TCalculatorPanel::AddCalculatorButton(const QString& Caption, int Left, int Top, int Width, int Height,
                                                   const QColor& FontColor, bool Bold, int FontPixelHeight) {
  auto* B = new QToolButton(this);
  B->setText(Caption);
  // A click must leave the keyboard focus where it is, so that typing can go on in the edit.
  B->setFocusPolicy(Qt::NoFocus);
  // Without visual styles each button shrinks by one pixel per side to leave a gap: 30 by 25 at
  // (5, 108) becomes 28 by 23 at (6, 109).
  if (!UseVisualStyles()) {
    Left += 1;
    Top += 1;
    Width -= 2;
    Height -= 2;
  } else {
    B->setAutoRaise(false);
  }
  B->setGeometry(Left, Top, Width, Height);
  QPalette P = B->palette();
  P.setColor(QPalette::ButtonText, FontColor);
  B->setPalette(P);
  QFont F = B->font();
  F.setBold(Bold);
  // A height of 0 keeps the font size the button already has.
  if (FontPixelHeight > 0) F.setPixelSize(FontPixelHeight);
  B->setFont(F);
  return B;
}

// Returns the first button with this caption, or nullptr if there is none.
QToolButton* TCalculatorPanel::Button(const QString& Caption) const {
  for (QToolButton* B : findChildren<QToolButton*>())
    if (B->text() == Caption) return B;
  return nullptr;
}

void TCalculatorPanel::FlashCalculatorButton(const QString& Caption) {
  bool Any = false;
  for (QToolButton* B : findChildren<QToolButton*>())
    if (B->text() == Caption) {
      B->setDown(true);
      // Paints at once, so the pressed look is on screen before the calculation that follows the
      // flash.
      B->repaint();
      Any = true;
    }
  // The timer starts only if some button matched; an unknown caption does nothing.
  if (Any) FFlashTimer->SetEnabled(true);
}

void TCalculatorPanel::paintEvent(QPaintEvent*) {
  QPainter P(this);
  if (UseVisualStyles()) {
    // A small window: a caption strip over a framed body.
    P.fillRect(rect(), palette().color(QPalette::Window));
    QLinearGradient G(0, 0, 0, 32);
    G.setColorAt(0, palette().color(QPalette::Highlight).lighter(160));
    G.setColorAt(1, palette().color(QPalette::Highlight).lighter(120));
    P.fillRect(QRect(0, 0, width(), 32), G);
    P.setPen(palette().color(QPalette::Mid));
    // The outline of drawRect reaches one pixel beyond the given width and height, so the
    // rectangle is cut by one to keep the right and bottom edges visible.
    P.drawRect(rect().adjusted(0, 0, -1, -1));
  } else {
    qDrawWinPanel(&P, rect(), palette(), false);
    P.fillRect(rect().adjusted(2, 2, -2, -2), palette().color(QPalette::Button));
  }
}

// --- Numeric edit ----------------------------------------------------------------

TNumericEdit::TNumericEdit(QWidget* Parent) : TCustomUpDownEdit(Parent) {
  SetText(QStringLiteral("0"));
  // Taken after the starting text is set, so that the initial "0" is the text later changes are
  // measured against.
  FModifyLast = GetModifyText();
  SetButtonShow(false);
  SetButtonHint(QStringLiteral("Калькулятор"));
}

void TNumericEdit::SetRangeCheck(bool Value) {
  if (FRangeCheck == Value) return;
  FRangeCheck = Value;
  // CheckValue is virtual, so the integer or float field applies its own limits to the text
  // already shown.
  CheckValue();
}

void TNumericEdit::SetLeadingDigits(int Value) {
  Value = std::max(Value, 0);
  if (FLeadingDigits == Value) return;
  FLeadingDigits = Value;
  CheckValue();
  update();
}

// The state is not stored: the field counts as special while its text equals a non-empty
// SpecialText, so typing that same text has the same effect.
bool TNumericEdit::SpecialValue() const { return !FSpecialText.isEmpty() && FSpecialText == QLineEdit::text(); }

// Passing false leaves the text as it is; the field stops being special when another text is
// written.
void TNumericEdit::SetSpecialValue(bool Value) {
  if (Value && !FSpecialText.isEmpty()) setText(FSpecialText);
}

void TNumericEdit::DropDown() {
  // An operation left over from the last opening must not act on the new input. The old operand
  // can stay, since CalculatorEquals reads it only while an operation is pending.
  FCalculatorOperation = 0;
  TCustomUpDownEdit::DropDown();
}

bool TNumericEdit::CalculatorOpen() const {
  // The dynamic_cast makes sure that the popup really is the calculator panel; KeyPress relies on
  // this for its static_cast.
  return DroppedDown() && PopupTemporal() && dynamic_cast<TCalculatorPanel*>(CurrentPopupControl());
}

QWidget* TNumericEdit::CreatePopupControl() {
  // Created without a parent, so the caller receives a panel that nothing else owns yet.
  auto* Panel = new TCalculatorPanel;
  const QColor Maroon(128, 0, 0), Navy(0, 0, 128);
  auto Add = [&](const QString& Caption, int Left, int Top, int Width, const QColor& Colour, bool Bold,
                 std::function<void()> Action, int FontHeight = 0) {
    QToolButton* B = Panel->AddCalculatorButton(Caption, Left, Top, Width, 25, Colour, Bold, FontHeight);
    // The edit is the context object of the connection, so Qt drops the connection when the edit
    // is destroyed and the captured pointer is not used afterwards.
    QObject::connect(B, &QToolButton::clicked, this, [Action] { Action(); });
  };
  // The captions are also the keys by which KeyPress finds a button to flash, so a changed caption
  // must be changed there too.
  Add(QStringLiteral("Забой"), 5, 5, 46, Maroon, false, [this] { CalculatorBackspaceClick(); });
  Add(QStringLiteral("Очистить"), 51, 5, 61, Maroon, false, [this] { CalculatorClearClick(); });
  Add(QStringLiteral("Ещё..."), 112, 5, 46, Maroon, false, [this] { CalculatorMoreClick(); });
  Add(QStringLiteral("0"), 5, 108, 30, Navy, true, [this] { CalculatorInput(QLatin1Char('0')); });
  // Digits run upwards from the bottom row as on a numeric keypad. For 5 the column is 4 % 3 = 1
  // and the row 4 / 3 = 1, which gives left 35 and top 58; 7 lands at left 5 and top 33.
  const int Tops[3] = {83, 58, 33};
  for (int D = 1; D <= 9; ++D) {
    const QChar Ch = QChar('0' + D);
    Add(QString(Ch), 5 + 30 * ((D - 1) % 3), Tops[(D - 1) / 3], 30, Navy, true, [this, Ch] { CalculatorInput(Ch); });
  }
  Add(QStringLiteral("."), 35, 108, 30, Navy, true, [this] { CalculatorPoint(); });
  Add(QStringLiteral("±"), 65, 108, 30, Navy, false, [this] { CalculatorNegate(); });
  Add(QStringLiteral("/"), 98, 33, 30, Maroon, false, [this] { CalculatorOperation(4); });
  Add(QStringLiteral("*"), 98, 58, 30, Maroon, false, [this] { CalculatorOperation(3); }, 17);
  Add(QStringLiteral("-"), 98, 83, 30, Maroon, false, [this] { CalculatorOperation(2); }, 16);
  Add(QStringLiteral("+"), 98, 108, 30, Maroon, false, [this] { CalculatorOperation(1); });
  Add(QStringLiteral("sqrt"), 128, 33, 30, Navy, false, [this] { CalculatorSqrt(); });
  Add(QStringLiteral("^"), 128, 58, 30, Navy, false, [this] { CalculatorOperation(5); });
  Add(QStringLiteral("1/x"), 128, 83, 30, Navy, false, [this] { CalculatorReciprocal(); });
  Add(QStringLiteral("="), 128, 108, 30, Maroon, false, [this] { CalculatorEquals(); }, 16);
  return Panel;
}

// Text that does not parse counts as 0, so a half-typed entry cannot stop a calculation.
double TNumericEdit::GetCalculatorValue() const {
  bool Error = false;
  const double V = StrToFloatInf(QLineEdit::text(), &Error, 0);
  return Error ? 0 : V;
}

void TNumericEdit::SetCalculatorText(const QString& S) {
  setText(S);
  // Moves the cursor behind the last character without selecting, so further input is appended.
  end(false);
}

// After an operation or a result the first digit replaces the old text. With "12" shown, pressing
// +, 3, 4 gives "0", then "3", then "34". A lone "0" is replaced and not extended, which avoids
// leading zeros.
void TNumericEdit::CalculatorInput(QChar Ch) {
  if (FCalculatorNewNumber) {
    setText(QStringLiteral("0"));
    FCalculatorNewNumber = false;
  }
  const QString T = QLineEdit::text();
  SetCalculatorText(T == QLatin1String("0") ? QString(Ch) : T + Ch);
}

void TNumericEdit::CalculatorBackspaceClick() {
  const QString T = QLineEdit::text();
  // The last remaining character becomes "0", so the text is never left empty.
  SetCalculatorText(T.size() > 1 ? T.left(T.size() - 1) : QStringLiteral("0"));
}

// The new-number flag needs no reset: with "0" in the field, the next digit, point or sign gives
// the same text whether it is set or not.
void TNumericEdit::CalculatorClearClick() {
  FCalculatorOperand = 0;
  FCalculatorOperation = 0;
  SetCalculatorText(QStringLiteral("0"));
}

void TNumericEdit::CalculatorNegate() {
  if (FCalculatorNewNumber) {
    setText(QStringLiteral("0"));
    FCalculatorNewNumber = false;
  }
  const QString T = QLineEdit::text();
  // The sign is toggled in the text and not in the number, so an unfinished entry keeps its form:
  // "1." becomes "-1." and then "1." again.
  SetCalculatorText(T.startsWith(QLatin1Char('-')) ? T.mid(1) : QLatin1Char('-') + T);
}

void TNumericEdit::CalculatorPoint() {
  if (FCalculatorNewNumber) {
    setText(QStringLiteral("0"));
    FCalculatorNewNumber = false;
  }
  // The locale's separator is inserted whatever the button shows, and a second one is ignored. At
  // the start of a new number the result is "0" followed by the separator.
  const QChar Sep = LocaleDecimalSeparator();
  if (QLineEdit::text().contains(Sep)) return;
  SetCalculatorText(QLineEdit::text() + Sep);
}

void TNumericEdit::CalculatorSqrt() {
  // The root is taken of the absolute value, so a negative entry does not give NaN: -9 gives 3.
  const double R = std::sqrt(std::fabs(GetCalculatorValue()));
  SetCalculatorText(std::isfinite(R) ? FloatToStrInf(10, R) : QStringLiteral("0"));
}

void TNumericEdit::CalculatorReciprocal() {
  const double V = GetCalculatorValue();
  // Zero is turned into NaN on purpose, so that it takes the same path as other non-finite results
  // and shows "0".
  const double R = V == 0 ? std::numeric_limits<double>::quiet_NaN() : 1 / V;
  SetCalculatorText(std::isfinite(R) ? FloatToStrInf(10, R) : QStringLiteral("0"));
}

// Pending work is finished first, so chains run from left to right without precedence: 2 + 3 * 4
// becomes 5 at the * and 20 at the =. The order matters, because CalculatorEquals needs the old
// operand and leaves its result in the text, which is then read as the new operand.
void TNumericEdit::CalculatorOperation(uint8_t Operation) {
  CalculatorEquals();
  FCalculatorOperand = GetCalculatorValue();
  FCalculatorOperation = Operation;
  FCalculatorNewNumber = true;
  end(false);
}

void TNumericEdit::CalculatorEquals() {
  // With nothing pending the text stays untouched, so a repeated = has no effect.
  if (FCalculatorOperation == 0) return;
  const double X = FCalculatorOperand, Y = GetCalculatorValue();
  double R = 0;
  switch (FCalculatorOperation) {
    case 1: R = X + Y; break;
    case 2: R = X - Y; break;
    case 3: R = X * Y; break;
    case 4: R = Y == 0 ? std::numeric_limits<double>::quiet_NaN() : X / Y; break;
    case 5: R = std::pow(X, Y); break;
    default: break;
  }
  // Division by zero and an overflowing power both end as "0", which keeps "inf" and "nan" out of
  // the text.
  SetCalculatorText(std::isfinite(R) ? FloatToStrInf(10, R) : QStringLiteral("0"));
  // Cleared only after the switch has used it. The flag below makes the next digit replace the
  // result instead of extending it.
  FCalculatorOperation = 0;
  FCalculatorNewNumber = true;
}

// Does not open the calculator itself: the notification comes back through event(), which calls
// the ShowCalculator of the actual field type.
void TNumericEdit::CalculatorMoreClick() { PostKitNotify(this, KitNotify1025); }

bool TNumericEdit::event(QEvent* E) {
  if (E->type() == KitNotify1025) {
    ShowCalculator();
    return true;
  }
  return TCustomUpDownEdit::event(E);
}

// While the panel is open, calculator keys are taken from normal editing and handled by the same
// methods as the buttons. Keys with no meaning here go to the base class, as do keys that give no
// single character, such as the arrows.
bool TNumericEdit::KeyPress(QKeyEvent* E) {
  if (!CalculatorOpen()) return TCustomUpDownEdit::KeyPress(E);
  auto* Panel = static_cast<TCalculatorPanel*>(CurrentPopupControl());
  if (E->key() == Qt::Key_Return || E->key() == Qt::Key_Enter) {
    Panel->FlashCalculatorButton(QStringLiteral("="));
    CalculatorEquals();
    return true;
  }
  const QString T = E->text();
  if (T.size() != 1) return TCustomUpDownEdit::KeyPress(E);
  const QChar C = T[0];
  const QString Typed(C);
  // isDigit also accepts digits of other scripts; the limit of 128 leaves only 0 to 9.
  if (C.isDigit() && C.unicode() < 128) {
    Panel->FlashCalculatorButton(Typed);
    CalculatorInput(C);
  } else if (C == 'N' || C == 'n') {
    Panel->FlashCalculatorButton(QStringLiteral("±"));
    CalculatorNegate();
  } else if (C == ',' || C == '.') {
    // The button always carries ".", so a typed comma flashes it as well.
    Panel->FlashCalculatorButton(QStringLiteral("."));
    CalculatorPoint();
  } else if (C == '*') {
    Panel->FlashCalculatorButton(Typed);
    CalculatorOperation(3);
  } else if (C == '+' || C == '=') {
    Panel->FlashCalculatorButton(Typed);
    CalculatorOperation(1);
  } else if (C == '-' || C == '_') {
    Panel->FlashCalculatorButton(Typed);
    CalculatorOperation(2);
  } else if (C == '/' || C == '?') {
    Panel->FlashCalculatorButton(Typed);
    CalculatorOperation(4);
  } else if (C == 'P' || C == '^' || C == 'p') {
    Panel->FlashCalculatorButton(Typed);
    CalculatorOperation(5);
  } else if (C == '@' || C == 'Q' || C == 'S' || C == 'q' || C == 's') {
    Panel->FlashCalculatorButton(QStringLiteral("sqrt"));
    CalculatorSqrt();
  } else if (C == 'R' || C == 'X' || C == 'r' || C == 'x') {
    Panel->FlashCalculatorButton(QStringLiteral("1/x"));
    CalculatorReciprocal();
  } else {
    return TCustomUpDownEdit::KeyPress(E);
  }
  return true;
}

// --- Integer edit --------------------------------------------------------------

TCustomIntegerEdit::TCustomIntegerEdit(QWidget* Parent) : TNumericEdit(Parent) {}

// Two limits of 0 mean no range, and a maximum below the minimum also switches clamping off, since
// std::clamp requires ordered bounds. With 0 to 100, 150 becomes 100; with 0 and 0 it stays 150.
int32_t TCustomIntegerEdit::ClampValue(int32_t V) const {
  if (FRangeCheck && FMaxValue >= FMinValue && !(FMinValue == 0 && FMaxValue == 0))
    return std::clamp(V, FMinValue, FMaxValue);
  return V;
}

// The fraction is cut off, not rounded: "12.7" gives 12 and ".5" gives 0. Empty text, other
// characters or a number beyond 32 bits give FMinValue.
int32_t TCustomIntegerEdit::TextToValue() const {
  QString T = QLineEdit::text();
  int Cut = int(T.indexOf(QLatin1Char('.')));
  if (Cut < 0) Cut = int(T.indexOf(QLatin1Char(',')));
  if (Cut >= 0) {
    T = T.left(Cut);
    if (T.isEmpty()) return 0;
  }
  bool Ok = false;
  const int32_t V = T.toInt(&Ok, 10);
  return Ok ? V : FMinValue;
}

int32_t TCustomIntegerEdit::Value() const { return ClampValue(TextToValue()); }

QString TCustomIntegerEdit::ValueToText(int32_t V) const {
  V = ClampValue(V);
  // Rounds to a multiple of the precision: with 5, 12 becomes 10 (2.4 rounds to 2) and 13 becomes
  // 15 (2.6 rounds to 3).
  if (FPrecision > 0) V = int32_t(RoundEven(double(V) / FPrecision) * FPrecision);
  // Widened to 64 bits first, because the absolute value of the smallest int32_t does not fit in
  // 32. Zeros are then added behind the sign, so -7 with three leading digits gives "-007".
  QString Digits = QString::number(std::abs(int64_t(V)));
  if (Digits.size() < FLeadingDigits) Digits = QString(FLeadingDigits - Digits.size(), QLatin1Char('0')) + Digits;
  return V < 0 ? QLatin1Char('-') + Digits : Digits;
}

void TCustomIntegerEdit::ApplyValue(int32_t V) { setText(ValueToText(V)); }

void TCustomIntegerEdit::SetValueProperty(int32_t V) {
  ApplyValue(V);
  CheckModify(mrManual);
}

void TCustomIntegerEdit::SetValue(int32_t V) {
  // The old flag is restored rather than cleared, so a call made during another update does not
  // end that update early.
  const bool Saved = FUpdating;
  FUpdating = true;
  SetValueProperty(V);
  // Must follow the write, so that the new text itself becomes the committed state.
  FModifyLast = GetModifyText();
  FUpdating = Saved;
  update();
}

void TCustomIntegerEdit::Rewrite() {
  if (!None()) SetValueProperty(Value());
}

void TCustomIntegerEdit::SetMinValue(int32_t V) {
  if (FMinValue == V) return;
  FMinValue = V;
  Rewrite();
}

void TCustomIntegerEdit::SetMaxValue(int32_t V) {
  if (FMaxValue == V) return;
  FMaxValue = V;
  Rewrite();
}

void TCustomIntegerEdit::SetPrecision(int32_t V) {
  V = std::max(V, 0);
  if (FPrecision == V) return;
  FPrecision = V;
  Rewrite();
}

void TCustomIntegerEdit::SetStep(int32_t V) {
  FStep = V > 0 ? V : 1;
  // Both getters already see the new FStep, so a derived step stays derived. An explicit one that
  // now equals the default becomes derived: with a large step of 50, a change of the step to 5
  // stores 0.
  SetLargeStep(LargeStep());
  SetSmallStep(SmallStep());
}

void TCustomIntegerEdit::SetLargeStep(int32_t V) {
  if (V <= 0) V = 1;
  FLargeStep = V == FStep * 10 ? 0 : V;
}

void TCustomIntegerEdit::SetSmallStep(int32_t V) {
  if (V <= 0) V = 1;
  // The default is a tenth of the step, rounded half up and at least 1: a step of 14 gives 1 and
  // 15 gives 2.
  FSmallStep = V == std::max((FStep + 5) / 10, 1) ? 0 : V;
}

// Brings the text into line with the value. Text out of range is rewritten even when PreserveText
// is set; text in range is then kept as typed, and otherwise replaced if its form differs, such as
// "007" by "7" without leading digits.
void TCustomIntegerEdit::CheckValue() {
  if (None()) return;
  const int32_t V = Value();
  const QString T = QLineEdit::text();
  if (TextToValue() == V) {
    if (!T.isEmpty() && FPreserveText) return;
    if (T == ValueToText(V)) return;
  }
  SetValueProperty(V);
}

bool TCustomIntegerEdit::IsValidChar(QChar Key) {
  if (Key.isDigit() && Key.unicode() < 128) return true;
  if (Key == '-') {
    QString Rest = QLineEdit::text();
    // Typing replaces the selection, so a minus inside it does not count as already present.
    if (hasSelectedText()) Rest.remove(selectionStart(), selectedText().size());
    if (!(FRangeCheck && FMinValue >= 0) && !Rest.contains(QLatin1Char('-'))) return true;
  }
  if (DroppedDown() && PopupTemporal() && (Key == ',' || Key == '-' || Key == '.')) return true;
  return false;
}

void TCustomIntegerEdit::UpDown(TUpDownDirection Direction) {
  if (!IsEditable()) return;
  const int32_t V = Value();
  int64_t Amounts[3] = {SmallStep(), FStep, LargeStep()};
  const bool Up = Direction == uddUp || Direction == uddLargeUp || Direction == uddSmallUp;
  if (FStepStyle == ssByPercent) {
    const int64_t Minimum = FPrecision > 0 ? FPrecision : 1;
    for (int64_t& A : Amounts) {
      const double P = double(A);
      // The downward formula undoes an upward step: 10 percent takes 200 up by 20 to 220, and 220
      // * 10 / 110 = 20 leads back to 200.
      A = int64_t(RoundEven(Up ? V * P / 100 : V * P / (P + 100)));
      // A percentage of zero or of a negative value gives no usable amount, so the smallest step
      // takes its place and the field still moves.
      if (A < Minimum) A = Minimum;
    }
  }
  const int64_t D = (Direction == uddSmallUp || Direction == uddSmallDown) ? Amounts[0]
                    : (Direction == uddLargeUp || Direction == uddLargeDown) ? Amounts[2]
                                                                               : Amounts[1];
  double N;
  if (!FRoundUpDown) N = Up ? double(V) + D : double(V) - D;
  else if (Up) N = RoundEven(D * SafeFloor(double(V) / D)) + D;
  else N = RoundEven(D * SafeCeil(double(V) / D)) - D;
  // Calculated in double and limited before the cast, because converting a double outside the
  // int32_t range is undefined. ApplyValue then applies the field's own range.
  N = std::clamp(N, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max()));
  ApplyValue(int32_t(N));
}

// Kind 0 goes to the maximum, 1 to the minimum and any other value to zero, which is still subject
// to the range.
void TCustomIntegerEdit::JumpToValue(int Kind) {
  SetValueProperty(Kind == 0 ? FMaxValue : Kind == 1 ? FMinValue : 0);
}

void TCustomIntegerEdit::ShowCalculator() {
  DropDown();
  const std::optional<int32_t> R = VisualCalcInteger(Value(), QString());
  // An empty result or an unchanged number writes nothing, so no modification is reported.
  if (R && *R != Value()) SetValueProperty(*R);
}

// Gives the plain form of a list entry, " 007 " as "7"; an entry that is not an integer gives an
// empty string.
QString TCustomIntegerEdit::NormalizeComboItem(const QString& Item) const {
  bool Ok = false;
  const int32_t V = Item.trimmed().toInt(&Ok, 10);
  return Ok ? QString::number(V) : QString();
}

// --- Float edit ------------------------------------------------------------------

TCustomFloatEdit::TCustomFloatEdit(QWidget* Parent) : TNumericEdit(Parent) {}

double TCustomFloatEdit::ClampValue(double V) const {
  if (FRangeCheck && FMaxValue >= FMinValue && !(FMinValue == 0 && FMaxValue == 0))
    return std::clamp(V, FMinValue, FMaxValue);
  return V;
}

double TCustomFloatEdit::TextToValue() const {
  // The kept exact value goes before the text. With 1.23456 shown as "1.23", this returns 1.23456;
  // the text is parsed only after it has been changed.
  if (FOrgValid) return FOrgValue;
  bool Error = false;
  const double V = StrToFloatInf(QLineEdit::text(), &Error, FMinValue);
  return Error ? FMinValue : V;
}

double TCustomFloatEdit::Value() const { return FOrgValid ? FOrgValue : ClampValue(TextToValue()); }

double TCustomFloatEdit::ExtendedValue() const {
  return None() ? std::numeric_limits<double>::quiet_NaN() : Value();
}

QString TCustomFloatEdit::ValueToText(double X) const {
  if (FCurrency) return QLocale().toCurrencyString(X, QLocale().currencySymbol(), 2);
  if (FDigits >= 0 || FLeadingDigits != 0) {
    // Sign and magnitude are handled apart so that zeros go between them: -3.5 with two digits and
    // three leading digits gives "-003.50".
    const bool Negative = !(X >= 0);
    const double M = std::fabs(X);
    const QChar Sep = LocaleDecimalSeparator();
    QString S = FDigits == -1 ? FloatToStrInf(15, M) : FormatFixed(M, FDigits, Sep);
    if (FLeadingDigits > 0) {
      const int Point = int(S.indexOf(Sep));
      // Only digits before the separator count towards LeadingDigits; text without a separator is
      // all integer part.
      const int IntegerPart = Point < 0 ? int(S.size()) : Point;
      if (IntegerPart < FLeadingDigits) S = QString(FLeadingDigits - IntegerPart, QLatin1Char('0')) + S;
    }
    return Negative ? QLatin1Char('-') + S : S;
  }
  return FloatToStrInf(FMaxSigns, X);
}

void TCustomFloatEdit::ApplyValue(double X) {
  if (std::isnan(X)) {
    SetNone(true);
    return;
  }
  double A = ClampValue(X);
  // Precision affects only what is shown. With 0.25, the value 1.3 is displayed as 1.25 (5.2
  // rounds to 5) while 1.3 is kept.
  double Shown = FPrecision > 0 ? RoundEven(A / FPrecision) * FPrecision : A;
  const QString T = QLineEdit::text();
  if (EditFloatSame(A, Value()) && !T.isEmpty() && T != QLatin1String("0") && FOrgValid && T == ValueToText(Shown))
    return;
  // Set before the text, so that code reacting to the text change already reads the new value.
  FOrgValue = A;
  FOrgValid = true;
  // The exact value is kept across this write; a later change of the text by
  // the user or by code forgets it.
  FApplying = true;
  setText(ValueToText(Shown));
  FApplying = false;
  // Read back from the edit rather than taken from ValueToText, so the later comparison uses the
  // text the edit really holds.
  FOrgText = QLineEdit::text();
  if (QLineEdit::text() != T && FUpdating) FModifyLast = GetModifyText();
}

void TCustomFloatEdit::TextChangedMessage() {
  TNumericEdit::TextChangedMessage();
  // A text edited back to the exact value's own text (an undo) shows that
  // value again: it is kept, so nothing reads as changed or is rounded.
  if (!FApplying) FOrgValid = !FOrgText.isEmpty() && QLineEdit::text() == FOrgText;
}

void TCustomFloatEdit::SetValueProperty(double X) {
  ApplyValue(X);
  // Reporting is skipped during SetValue, which records the new text as committed itself.
  if (!FUpdating) CheckModify(mrManual);
}

void TCustomFloatEdit::SetValue(double X) {
  const bool Saved = FUpdating;
  FUpdating = true;
  SetValueProperty(X);
  FModifyLast = GetModifyText();
  FUpdating = Saved;
  update();
}

void TCustomFloatEdit::Rewrite() {
  if (None()) return;
  // Must be read before FOrgValid is cleared; afterwards Value() would parse the displayed text
  // and lose the digits it does not show.
  const double V = Value();
  FOrgValid = false;  // the text must take the new format
  SetValueProperty(V);
}

void TCustomFloatEdit::SetMinValue(double V) {
  if (FMinValue == V) return;
  FMinValue = V;
  Rewrite();
}

void TCustomFloatEdit::SetMaxValue(double V) {
  if (FMaxValue == V) return;
  FMaxValue = V;
  Rewrite();
}

void TCustomFloatEdit::SetMaxSigns(int V) {
  V = std::max(V, 1);
  if (FMaxSigns == V) return;
  FMaxSigns = V;
  Rewrite();
}

void TCustomFloatEdit::SetCurrency(bool V) {
  if (FCurrency == V) return;
  FCurrency = V;
  Rewrite();
}

void TCustomFloatEdit::SetDigits(int V) {
  // -1 means no fixed number of decimals; ValueToText then formats by significant content instead
  // of FormatFixed.
  V = std::clamp(V, -1, 18);
  if (FDigits == V) return;
  FDigits = V;
  if (None()) return;
  const double Current = Value();
  FOrgValid = false;
  // Uses the silent write, unlike Rewrite, so a change of the decimals alone is not reported as a
  // modification.
  SetValue(Current);
}

double TCustomFloatEdit::LargeStep() const { return EditFloatZero(FLargeStep) ? FStep * 10 : FLargeStep; }
double TCustomFloatEdit::SmallStep() const { return EditFloatZero(FSmallStep) ? FStep / 10 : FSmallStep; }

void TCustomFloatEdit::SetStep(double V) {
  FStep = V > 0 ? V : 1;
  SetLargeStep(LargeStep());
  SetSmallStep(SmallStep());
}

void TCustomFloatEdit::SetLargeStep(double V) {
  // Written as a negated test so that NaN is caught too. Zero selects the default of ten times the
  // step.
  if (!(V > 0)) V = 0;
  FLargeStep = EditFloatSame(V, FStep * 10) ? 0 : V;
}

void TCustomFloatEdit::SetSmallStep(double V) {
  if (V < 0) V = 0;
  FSmallStep = EditFloatSame(V, FStep / 10) ? 0 : V;
}

// While an exact value is kept, TextToValue and Value agree, so only the form of the text is in
// question. They differ for typed text outside the range, which is rewritten even with
// PreserveText.
void TCustomFloatEdit::CheckValue() {
  if (None()) return;
  const double V = Value();
  const QString T = QLineEdit::text();
  if (EditFloatSame(TextToValue(), V)) {
    if (!T.isEmpty() && FPreserveText) return;
    if (T == ValueToText(V)) return;
    // The text is the exact value's form rounded to Precision.
    if (FOrgValid && FPrecision > 0 && T == ValueToText(RoundEven(V / FPrecision) * FPrecision)) return;
  }
  SetValueProperty(V);
}

QString TCustomFloatEdit::GetDisplayValue() const {
  if (FPreserveText) return QLineEdit::text();
  if (None()) return QString();
  return ValueToText(Value());
}

// Judges one character at a time, not the whole entry. Text that does not parse in the end is
// handled by TextToValue, which falls back to FMinValue.
bool TCustomFloatEdit::IsValidChar(QChar Key) {
  if (Key.isDigit() && Key.unicode() < 128) return true;
  if (Key == '+' || Key == ',' || Key == '.' || Key == 'E' || Key == 'e') return true;
  return Key == '-' && FAllowMinus;
}

void TCustomFloatEdit::UpDown(TUpDownDirection Direction) {
  if (!IsEditable()) return;
  if (None()) {
    // A field without a value starts from zero, moved into the range by ApplyValue, and takes no
    // step yet.
    ApplyValue(0);
    return;
  }
  const double V = Value();
  double Amounts[3] = {SmallStep(), FStep, LargeStep()};
  const bool Up = Direction == uddUp || Direction == uddLargeUp || Direction == uddSmallUp;
  if (FStepStyle == ssByPercent) {
    for (double& A : Amounts) {
      const double P = A;
      A = Up ? V * P / 100 : V * P / (P + 100);
      if (A < FPrecision) A = FPrecision;
    }
  }
  // Used when an amount is not positive, for example a percentage of 0 with no precision set. This
  // also keeps the divisions by D below away from zero.
  const double Fallback[3] = {0.001, 0.01, 0.1};
  for (int I = 0; I < 3; ++I)
    if (!(Amounts[I] > 0)) Amounts[I] = Fallback[I];
  const double D = (Direction == uddSmallUp || Direction == uddSmallDown) ? Amounts[0]
                   : (Direction == uddLargeUp || Direction == uddLargeDown) ? Amounts[2]
                                                                              : Amounts[1];
  double N;
  if (!FRoundUpDown) N = Up ? V + D : V - D;
  else if (Up) N = D * SafeFloor(V / D) + D;
  else N = D * SafeCeil(V / D) - D;
  ApplyValue(N);
}

void TCustomFloatEdit::JumpToValue(int Kind) {
  SetValueProperty(Kind == 0 ? FMaxValue : Kind == 1 ? FMinValue : 0);
}

void TCustomFloatEdit::ShowCalculator() {
  const std::optional<double> R = VisualCalcFloat(QString(), Value());
  if (R && !EditFloatSame(*R, Value())) SetValueProperty(*R);
}

QString TCustomFloatEdit::NormalizeComboItem(const QString& Item) const {
  bool Error = false;
  // Called only to test the entry. The text is kept as written apart from its separators, so
  // trailing zeros survive: "1.50" becomes "1,50" where the locale uses a comma.
  StrToFloatInf(Item, &Error);
  if (Error) return QString();
  QString S = Item;
  const QChar Sep = LocaleDecimalSeparator();
  S.replace(QLatin1Char('.'), Sep);
  S.replace(QLatin1Char(','), Sep);
  return S;
}

}  // namespace tavex
