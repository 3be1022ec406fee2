/*
 * Declares rows that each hold an edited value and give it out as text, integer, double and
 * boolean. A value comes in by two ways: the setters, called by code, and EditorChange, called
 * with what the user entered. When several objects are selected, Compound merges the same row of
 * another object into this one; numbers and dates that differ then become None, and a colour
 * becomes -1. Assign takes the contents over from another row. The public fields are plain data,
 * so writing one notifies nobody.
 */
#pragma once
// Rows edited with the compound edits: integers, real numbers (plain,
// paired or chainage), map scales and dates; and the selector rows (colour,
// text location, pattern) that share the limited editor width.

#include <QStringList>

#include "controls/properties/properties.h"
#include "platform/system/datetime.h"

namespace tavex {

// Floating comparisons of the numeric rows.
bool SameCoarse(double A, double B);  // |a - b| <= max(1e-12 min(|a|, |b|), 1e-12)
// Close to exact equality: doubles near 1 are about 2.2e-16 apart, so 1 and its next neighbour
// already differ, while 0 and 1e-17 are still the same.
bool SameFine(double A, double B);    // the same with 1e-16
// The limit is absolute, so a real but tiny value such as 1e-13 counts as zero and makes AsBoolean
// of its row false.
bool IsZeroCoarse(double X);          // |x| <= 1e-12

// An editor of limited width with an extra text (EditExtra) right of it.
class TPropertyControl : public TProperty {
  TAVEX_PROPERTY_ABSTRACT_CLASS(TPropertyControl, TProperty)
 public:
  using TProperty::TProperty;
  bool DrawsSelectedValue() override { return !EditExtra().isEmpty(); }
  void DrawValueCell(QPainter* Canvas, const QRect& Rect, int32_t MouseX, int32_t MouseDownX,
                     TCustomDrawState State) override;
  void Assign(const TProperty* Source) override;
  // The editor while shown (made by the inspector), else nil.
  virtual QWidget* GetEditControl() const { return nullptr; }
  // MergeControlWidth keeps the larger of two widths but lets 0 win over any other, so 0 is a
  // special value there and not a very narrow editor.
  int32_t ControlWidth = 100;
};

class TPropertyInteractive : public TPropertyControl {
  TAVEX_PROPERTY_ABSTRACT_CLASS(TPropertyInteractive, TPropertyControl)
 public:
  using TPropertyControl::TPropertyControl;
  bool Interactive = false;
};

// Adds the None state to the numeric rows. FNone says that there is no value, FAllowNone that the
// row may have none. The two act differently by kind: an integer row with None but without
// AllowNone still shows its number, a real-number row goes empty on None alone.
class TPropertyNumber : public TPropertyInteractive {
  TAVEX_PROPERTY_ABSTRACT_CLASS(TPropertyNumber, TPropertyInteractive)
 public:
  using TPropertyInteractive::TPropertyInteractive;
  void Assign(const TProperty* Source) override;
  bool None() const { return FNone; }
  virtual void SetNone(bool Value) = 0;
  bool AllowNone() const { return FAllowNone; }
  virtual void SetAllowNone(bool Value) = 0;
  QStringList ComboItems;

 protected:
  bool FAllowNone = false;
  bool FNone = false;
};

class TPropertyInteger : public TPropertyNumber {
  TAVEX_PROPERTY_CLASS(TPropertyInteger, TPropertyNumber)
 public:
  using TPropertyNumber::TPropertyNumber;
  // Different values turn on None and AllowNone. The limits keep the wider side and the step the
  // smaller one: a default row merged with one of range -5 to 50 and step 2 keeps the maximum
  // 2147483647 and step 1.
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;
  QString AsString() const override;
  // The three conversions read the stored number whatever None says, so a caller that cares has to
  // ask None() first.
  int32_t AsInteger() const override { return FValue; }
  double AsDouble() const override { return FValue; }
  bool AsBoolean() const override { return FValue != 0; }
  void SetNone(bool Value) override;
  void SetAllowNone(bool Value) override;
  // The editor's value: stored, with its None, and reported.
  void EditorChange(int32_t Value, bool None);

  int32_t Value() const { return FValue; }
  void SetValue(int32_t Value);
  // The default range is symmetric about zero and leaves out -2147483648, the lowest int32_t.
  int32_t MinValue = -2147483647;
  int32_t MaxValue = 2147483647;
  int32_t Step = 1;
  // Factor of a second number in the text: 12 with Paired 2.5 gives "12;30". At 0 there is no
  // second number.
  double Paired = 0;

 private:
  int32_t FValue = 0;
};

class TPropertyDouble : public TPropertyNumber {
  TAVEX_PROPERTY_CLASS(TPropertyDouble, TPropertyNumber)
 public:
  using TPropertyNumber::TPropertyNumber;
  // A NaN on one side does not count as a difference and leaves None as it was. Digits that differ
  // become -1, which hands the choice to the list.
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;
  // Infinities give INF and -INF, and a number too long for the fixed form, such as
  // 12345678901234.5, goes to exponent form whatever Digits says. The decimal separator is that of
  // the default QLocale.
  QString AsString() const override;
  int32_t AsInteger() const override;
  // None reads as 0 here, while AsBoolean and Value() still look at the stored number.
  double AsDouble() const override { return FNone ? 0 : FValue; }
  bool AsBoolean() const override { return !IsZeroCoarse(FValue); }
  void SetNone(bool Value) override;
  void SetAllowNone(bool Value) override;
  void EditorChange(double Value, bool None);
  // An edit of the paired value: Value becomes PairedValue / Paired.
  void PairedEditorChange(double PairedValue, bool None);
  // The decimals shown: Digits, or the list's FloatDigits for -1.
  int32_t EffectiveDigits() const;

  double Value() const { return FValue; }
  void SetValue(double Value);
  double MinValue = -1.7e308;
  double MaxValue = 1.7e308;
  double Step = 1.0;
  // Nonzero switches to chainage text: with 2 here and 2 in PicketDecimal, 1234.5 becomes
  // "12+34,50" in a Russian locale, the last two whole digits standing after the plus.
  uint8_t PicketPlusDigits = 0;
  uint8_t PicketDecimal = 0;
  int32_t Digits = -1;
  // At 0 the text has no second number, and PairedEditorChange leaves the value alone instead of
  // dividing by it.
  double Paired = 0;
  int16_t PairedDeltaDigits = 0;

 private:
  double FValue = 0;
};

class TPropertyScale : public TPropertyInteractive {
  TAVEX_PROPERTY_CLASS(TPropertyScale, TPropertyInteractive)
 public:
  using TPropertyInteractive::TPropertyInteractive;
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;
  // Writes a reduction as 1:n and an enlargement as n:1. 0.002 gives "1:500", since 1 / 0.002 =
  // 500, and 3 gives "3:1"; 0 has no such ratio and gives an empty text.
  QString AsString() const override;
  int32_t AsInteger() const override;
  double AsDouble() const override { return FScale; }
  bool AsBoolean() const override { return !IsZeroCoarse(FScale); }
  void EditorChange(double Scale);

  double Scale() const { return FScale; }
  void SetScale(double Value);
  double MinScale = 1e-33;
  double MaxScale = 1e33;
  TScaleRow ScaleRow = srSimple100;
  QStringList Scales;

 private:
  double FScale = 1.0;
};

// Not a TPropertyNumber, so it carries a None and AllowNone of its own.
class TPropertyDateTime : public TPropertyInteractive {
  TAVEX_PROPERTY_CLASS(TPropertyDateTime, TPropertyInteractive)
 public:
  explicit TPropertyDateTime(TProperties* AParent);
  // A date row merged with a time row takes the style dtDateTime, which covers both.
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;
  QString AsString() const override;
  // The day number counted from 30 December 1899: 5 March 2021 is 44260.
  int32_t AsInteger() const override;
  double AsDouble() const override { return FDateTime; }
  bool AsBoolean() const override { return !IsZeroCoarse(FDateTime); }
  void EditorChange(TDateTime Value);
  // The editor's value with its None: a cleared editor leaves no date.
  void EditorChange(TDateTime Value, bool None);

  TDateTime DateTime() const { return FDateTime; }
  void SetDateTime(TDateTime Value);
  TDateTimeStyle Style() const { return FStyle; }
  void SetStyle(TDateTimeStyle Value);
  bool AllowNone() const { return FAllowNone; }
  void SetAllowNone(bool Value);
  bool None() const { return FNone; }
  void SetNone(bool Value);
  TTimeViewStyle TimeView = dtHourMinSec;

 private:
  TDateTime FDateTime;
  bool FAllowNone = false;
  bool FNone = false;
  TDateTimeStyle FStyle = dtDate;
};

// The text of a date-time in the user's locale (QLocale()) as the date-time
// row shows it.
QString FormatDateTimeValue(TDateTime Value, TDateTimeStyle Style, TTimeViewStyle TimeView);

class TPropertyColor : public TPropertyControl {
  TAVEX_PROPERTY_CLASS(TPropertyColor, TPropertyControl)
 public:
  using TPropertyControl::TPropertyControl;
  void DrawValue(QPainter* Canvas, const QRect& Rect, TCustomDrawState State) override;
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;
  QString AsString() const override;
  int32_t AsInteger() const override { return FColor; }
  double AsDouble() const override { return FColor; }
  // Black is 0 and reads as false; the mark -1 for differing objects reads as true.
  bool AsBoolean() const override { return FColor != 0; }
  void EditorChange(TColor Color);

  // clNone: no colour; -1: the selected objects differ.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool AllowNone() const { return FAllowNone; }
  // With it on, clNone gives an empty text; with it off, the text is the name "clNone".
  void SetAllowNone(bool Value);

 private:
  TColor FColor = 0;
  bool FAllowNone = false;
};

class TPropertyTextLocation : public TPropertyControl {
  TAVEX_PROPERTY_CLASS(TPropertyTextLocation, TPropertyControl)
 public:
  using TPropertyControl::TPropertyControl;
  void DrawValue(QPainter* Canvas, const QRect& Rect, TCustomDrawState State) override;
  // Leaves no mark of a difference: after a merge this row still has its own location.
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;
  QString AsString() const override;
  int32_t AsInteger() const override { return FTextLocation; }
  double AsDouble() const override { return FTextLocation; }
  bool AsBoolean() const override { return FTextLocation != 0; }
  void EditorChange(TTextLocation Value);

  TTextLocation TextLocation() const { return FTextLocation; }
  void SetTextLocation(TTextLocation Value);

 private:
  TTextLocation FTextLocation = tlAuto;
};

// AsString is empty, so the value can be seen only through DrawValue. The numeric conversions give
// the pattern style alone, without the two colours.
class TPropertyPatternStyle : public TPropertyControl {
  TAVEX_PROPERTY_CLASS(TPropertyPatternStyle, TPropertyControl)
 public:
  using TPropertyControl::TPropertyControl;
  void DrawValue(QPainter* Canvas, const QRect& Rect, TCustomDrawState State) override;
  bool Compound(TProperty* Source) override;
  void Assign(const TProperty* Source) override;
  QString AsString() const override { return QString(); }
  int32_t AsInteger() const override { return FPatternStyle; }
  double AsDouble() const override { return FPatternStyle; }
  bool AsBoolean() const override { return FPatternStyle != 0; }
  void EditorChange(TPatternStyle Value);

  TPatternStyle PatternStyle() const { return FPatternStyle; }
  void SetPatternStyle(TPatternStyle Value);
  TColor FillColor() const { return FFillColor; }
  void SetFillColor(TColor Value);
  TColor FillBackColor() const { return FFillBackColor; }
  void SetFillBackColor(TColor Value);

 private:
  TPatternStyle FPatternStyle = 0;
  TColor FFillColor = 0;
  TColor FFillBackColor = 0xFFFFFF;
};

}  // namespace tavex
