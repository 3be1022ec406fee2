/*
 * Declares edits whose text is the meeting point of typing, stepping, the calculator and code.
 * TNumericEdit holds the options and the calculator state, and its subclasses supply parsing,
 * formatting and limits by overriding CheckValue, UpDown and ShowCalculator. Each subclass has two
 * ways to write a value, one that reports the change and one that takes it as committed. In the
 * step fields a stored 0 means that the step is derived from FStep.
 */
#pragma once
// Numeric fields: the shared numeric base with its pocket calculator panel,
// and the integer and float fields (range, steps by value or percent, text
// formats, the exact value of the float field behind its rounded text).

#include <QWidget>
#include <cstdint>
#include <memory>

#include "controls/edits/text_edits.h"

class QToolButton;

namespace tavex {

class TKitTimer;

// A panel of 23 buttons that works on its edit's text.
class TCalculatorPanel : public QWidget {
 public:
  explicit TCalculatorPanel(QWidget* Parent = nullptr);
  ~TCalculatorPanel() override;
  // The new button belongs to the panel, which deletes it as its Qt parent; callers only connect
  // to it.
  QToolButton* AddCalculatorButton(const QString& Caption, int Left, int Top, int Width, int Height,
                                   const QColor& FontColor, bool Bold, int FontPixelHeight = 0);
  // Shows every button with this caption pressed for 50 ms.
  void FlashCalculatorButton(const QString& Caption);
  QToolButton* Button(const QString& Caption) const;

 protected:
  void paintEvent(QPaintEvent* E) override;

 private:
  std::unique_ptr<TKitTimer> FFlashTimer;
};

class TNumericEdit : public TCustomUpDownEdit {
 public:
  explicit TNumericEdit(QWidget* Parent = nullptr);

  bool RangeCheck() const { return FRangeCheck; }
  void SetRangeCheck(bool Value);
  bool RoundUpDown() const { return FRoundUpDown; }
  void SetRoundUpDown(bool Value) { FRoundUpDown = Value; }
  TStepStyle StepStyle() const { return FStepStyle; }
  void SetStepStyle(TStepStyle Value) { FStepStyle = Value; }
  int LeadingDigits() const { return FLeadingDigits; }
  void SetLeadingDigits(int Value);
  bool PreserveText() const { return FPreserveText; }
  // Takes effect at the next check of the text; nothing is rewritten here.
  void SetPreserveText(bool Value) { FPreserveText = Value; }
  QString SpecialText() const { return FSpecialText; }
  void SetSpecialText(const QString& Value) { FSpecialText = Value; }
  bool SpecialValue() const;
  // Only true has an effect, and only with a non-empty SpecialText.
  void SetSpecialValue(bool Value);

  void DropDown() override;

  // Calculator actions (the panel's buttons and keys).
  void CalculatorInput(QChar Ch);
  void CalculatorBackspaceClick();
  void CalculatorClearClick();
  void CalculatorNegate();
  void CalculatorPoint();
  void CalculatorSqrt();
  void CalculatorReciprocal();
  // Operation is 1 for +, 2 for -, 3 for *, 4 for / and 5 for power. The calculation waits until
  // the next operation or CalculatorEquals.
  void CalculatorOperation(uint8_t Operation);
  void CalculatorEquals();
  void CalculatorMoreClick();
  double CalculatorOperand() const { return FCalculatorOperand; }
  // 0 while no operation is waiting for its second number.
  uint8_t CalculatorPendingOperation() const { return FCalculatorOperation; }

 protected:
  // Does nothing at this level; the integer and float fields open their own dialog.
  virtual void ShowCalculator() {}
  QWidget* CreatePopupControl() override;
  bool KeyPress(QKeyEvent* E) override;
  bool event(QEvent* E) override;
  bool CalculatorOpen() const;
  double GetCalculatorValue() const;
  void SetCalculatorText(const QString& S);

  bool FRangeCheck = true;
  bool FRangeFromField = true;
  TStepStyle FStepStyle = ssByValue;
  bool FRoundUpDown = true;
  // The left-hand number of the pending operation; the right-hand one is read from the text.
  double FCalculatorOperand = 0;
  uint8_t FCalculatorOperation = 0;
  // Set after an operation or a result; the next digit, sign or point then starts again from "0".
  bool FCalculatorNewNumber = false;
  int FLeadingDigits = 0;
  bool FPreserveText = false;
  // Empty means that the field has no special state.
  QString FSpecialText;
};

// Keeps no number of its own: the value is parsed from the text and clamped at each read, so it
// cannot drift from what is shown.
class TCustomIntegerEdit : public TNumericEdit {
 public:
  explicit TCustomIntegerEdit(QWidget* Parent = nullptr);

  int32_t Value() const;
  void SetValueProperty(int32_t Value);  // the property write: reports mrManual
  void SetValue(int32_t Value);          // silent: taken as committed
  int32_t MinValue() const { return FMinValue; }
  void SetMinValue(int32_t Value);
  int32_t MaxValue() const { return FMaxValue; }
  void SetMaxValue(int32_t Value);
  int32_t Step() const { return FStep; }
  void SetStep(int32_t Value);
  // Without an explicit large step this follows FStep: a step of 3 gives 30.
  int32_t LargeStep() const { return FLargeStep ? FLargeStep : FStep * 10; }
  void SetLargeStep(int32_t Value);
  int32_t SmallStep() const { return FSmallStep ? FSmallStep : std::max((FStep + 5) / 10, 1); }
  void SetSmallStep(int32_t Value);
  int32_t Precision() const { return FPrecision; }
  void SetPrecision(int32_t Value);

  int32_t ClampValue(int32_t V) const;
  // Clamps and rounds to the precision before formatting, so the result can stand for a different
  // number than V.
  QString ValueToText(int32_t V) const;
  int32_t TextToValue() const;

 protected:
  void ApplyValue(int32_t V);
  void CheckValue() override;
  bool IsValidChar(QChar Key) override;
  void UpDown(TUpDownDirection Direction) override;
  void JumpToValue(int Kind) override;
  void ShowCalculator() override;
  QString NormalizeComboItem(const QString& Item) const override;

 private:
  void Rewrite();
  int32_t FMinValue = 0;
  // The range from 0 to 100 applies from the start, because FRangeCheck begins as true.
  int32_t FMaxValue = 100;
  int32_t FStep = 1;
  int32_t FLargeStep = 0;
  int32_t FSmallStep = 0;
  // 0 switches rounding off; otherwise values are shown as multiples of it.
  int32_t FPrecision = 0;
};

class TIntegerEdit : public TCustomIntegerEdit {
 public:
  using TCustomIntegerEdit::TCustomIntegerEdit;
};

// Shows a rounded text but answers with the exact number behind it, for as long as the text is the
// one that number was shown with.
class TCustomFloatEdit : public TNumericEdit {
 public:
  explicit TCustomFloatEdit(QWidget* Parent = nullptr);

  double Value() const;
  void SetValueProperty(double Value);  // the property write: reports mrManual
  void SetValue(double Value);          // silent: no OnChange, no OnModify
  // NaN while None, else Value.
  double ExtendedValue() const;
  double MinValue() const { return FMinValue; }
  void SetMinValue(double Value);
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double Value);
  double Step() const { return FStep; }
  void SetStep(double Value);
  double LargeStep() const;
  void SetLargeStep(double Value);
  double SmallStep() const;
  void SetSmallStep(double Value);
  double Precision() const { return FPrecision; }
  // Does not rewrite the text, so the new precision shows at the next write. Negative values
  // become 0, which switches rounding off.
  void SetPrecision(double Value) { FPrecision = std::max(Value, 0.0); }
  int Digits() const { return FDigits; }
  void SetDigits(int Value);
  int MaxSigns() const { return FMaxSigns; }
  void SetMaxSigns(int Value);
  bool Currency() const { return FCurrency; }
  void SetCurrency(bool Value);
  bool AllowMinus() const { return FAllowMinus; }
  // Limits typing only, through IsValidChar; the value range is still set by the limits.
  void SetAllowMinus(bool Value) { FAllowMinus = Value; }

  double ClampValue(double V) const;
  // TextToValue is virtual like this method; an override of one should still match the other,
  // because CheckValue compares the text with the formatted value.
  virtual QString ValueToText(double X) const;
  virtual double TextToValue() const;

 protected:
  virtual void ApplyValue(double X);
  void TextChangedMessage() override;
  void CheckValue() override;
  QString GetDisplayValue() const override;
  bool IsValidChar(QChar Key) override;
  void UpDown(TUpDownDirection Direction) override;
  void JumpToValue(int Kind) override;
  void ShowCalculator() override;
  QString NormalizeComboItem(const QString& Item) const override;

 private:
  void Rewrite();
  bool FAllowMinus = true;
  double FMinValue = 0;
  double FMaxValue = 100;
  double FStep = 1;
  double FLargeStep = 0;
  double FSmallStep = 0;
  // Used by ValueToText only when currency, fixed decimals and leading digits are all off.
  int FMaxSigns = 10;
  bool FCurrency = false;
  double FPrecision = 0;
  int FDigits = -1;
  // Already clamped but not rounded to FPrecision; meaningful only while FOrgValid is true.
  double FOrgValue = 0;
  bool FOrgValid = false;
  QString FOrgText;  // the text the kept value was shown with
  // True while ApplyValue writes the text, so that TextChangedMessage does not take the write for
  // an edit and drop the value just stored.
  bool FApplying = false;
};

class TFloatEdit : public TCustomFloatEdit {
 public:
  using TCustomFloatEdit::TCustomFloatEdit;
};

// Equal within the float fields' tolerance.
bool EditFloatSame(double A, double B);

}  // namespace tavex
