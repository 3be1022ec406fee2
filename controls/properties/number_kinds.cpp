/*
 * Implements the value rows for integers, doubles, scales, dates, colours, text locations and fill
 * patterns. The value setters skip an equal value and otherwise call ValueChanged; the
 * EditorChange methods take a user's edit, store it through those setters and then call
 * Changed(false). Compound folds a second row into this one, so that one row can stand for several
 * objects: limits widen to cover both, and numbers or dates that differ turn into none. Assign
 * copies a row, base class part first, and AsString gives the text to show.
 */
#include "controls/properties/number_kinds.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "controls/properties/point_kinds.h"
#include "controls/properties/value_text.h"
#include "core/text/number_text.h"

namespace tavex {

// Infinite values are equal only to themselves (the relative tolerance of an
// infinity would swallow any difference).
bool SameCoarse(double A, double B) {
  if (!std::isfinite(A) || !std::isfinite(B)) return A == B;
  // The smaller magnitude sets the relative tolerance and 1e-12 is its floor: near 1000 values may
  // differ by 1e-9, near 0.5 by 1e-12.
  return std::fabs(A - B) <= std::max(1e-12 * std::min(std::fabs(A), std::fabs(B)), 1e-12);
}
// A relative 1e-16 is finer than the spacing of doubles, so for magnitudes from 1 up this amounts
// to exact equality.
bool SameFine(double A, double B) {
  if (!std::isfinite(A) || !std::isfinite(B)) return A == B;
  return std::fabs(A - B) <= std::max(1e-16 * std::min(std::fabs(A), std::fabs(B)), 1e-16);
}
bool IsZeroCoarse(double X) { return std::fabs(X) <= 1e-12; }

namespace {
// Round half to even, clamped to the integer range (NaN gives 0).
int32_t RoundEven(double V) {
  if (std::isnan(V)) return 0;
  // Rounds by the current floating-point mode, which by default takes halves to the even
  // neighbour: 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(V);
  // The range is tested before the cast, because converting a double that does not fit into
  // int32_t is undefined. Infinities are caught here as well.
  if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return int32_t(r);
}
// A value differs when one is smaller than the other: NaNs never differ.
bool Differ(double A, double B) { return A < B || B < A; }
}  // namespace

void TPropertyControl::Assign(const TProperty* Source) {
  TProperty::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyControl*>(Source)) ControlWidth = s->ControlWidth;
}

void TPropertyNumber::Assign(const TProperty* Source) {
  TPropertyInteractive::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyNumber*>(Source)) {
    ControlWidth = s->ControlWidth;
    FAllowNone = s->FAllowNone;
    FNone = s->FNone;
    Interactive = s->Interactive;
  }
}

// --- integer ---

void TPropertyInteger::SetValue(int32_t Value) {
  if (FValue == Value) return;
  FValue = Value;
  ValueChanged();
}

void TPropertyInteger::SetNone(bool Value) {
  if (FNone == Value) return;
  FNone = Value;
  // The none flag shows in the text only while none is allowed, so without that permission there
  // is no visible change to report.
  if (FAllowNone) ValueChanged();
}

void TPropertyInteger::SetAllowNone(bool Value) {
  if (FAllowNone == Value) return;
  FAllowNone = Value;
  // Withdrawing the permission can turn an empty text back into the number, so the row has to be
  // told.
  if (!Value) ValueChanged();
}

void TPropertyInteger::EditorChange(int32_t Value, bool None) {
  if (Value == FValue) return;
  SetValue(Value);
  SetNone(None);
  // Comes last, so that whoever reacts to the edit finds both the value and the none flag already
  // set.
  Changed(false);
}

QString TPropertyInteger::AsString() const {
  if (FNone && FAllowNone) return QString();
  QString s = QString::number(FValue);
  // Paired is a factor for a second number, with 0 meaning there is none: value 10 and factor 2.5
  // give "10;25".
  if (!IsZeroCoarse(Paired)) s += QLatin1Char(';') + QString::number(RoundEven(FValue * Paired));
  return s;
}

bool TPropertyInteger::Compound(TProperty* Source) {
  // The cast below makes no check of its own, so it relies on the base class having refused a row
  // of another type.
  if (!TPropertyNumber::Compound(Source)) return false;
  auto* s = static_cast<TPropertyInteger*>(Source);
  // The row keeps its own number and only the flags say that the values differ. Both are needed,
  // because none without the permission would still show the number.
  if (FValue != s->FValue) FNone = FAllowNone = true;
  // The merged limits cover both rows and the finer step wins: 0..10 by 5 with 5..20 by 1 gives
  // 0..20 by 1.
  MinValue = std::min(MinValue, s->MinValue);
  MaxValue = std::max(MaxValue, s->MaxValue);
  Step = std::min(Step, s->Step);
  ControlWidth = MergeControlWidth(ControlWidth, s->ControlWidth);
  FAllowNone = FAllowNone || s->FAllowNone;
  // Joined with "or", so a none from an earlier merge survives a later row that has an equal
  // value.
  FNone = FNone || s->FNone;
  Interactive = Interactive && s->Interactive;
  // No single factor fits both rows, and 0 removes the second number from the text.
  if (!SameCoarse(Paired, s->Paired)) Paired = 0;
  return true;
}

void TPropertyInteger::Assign(const TProperty* Source) {
  TPropertyNumber::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyInteger*>(Source)) {
    // The fields are written directly; going through the setters would call ValueChanged in the
    // middle of the copy.
    FValue = s->FValue;
    MinValue = s->MinValue;
    MaxValue = s->MaxValue;
    Step = s->Step;
    Paired = s->Paired;
  }
}

// --- double ---

void TPropertyDouble::SetValue(double Value) {
  // Differences within the coarse tolerance are not stored: with 5 in the row, 5 + 1e-13 leaves it
  // untouched and reports nothing.
  if (SameCoarse(FValue, Value)) return;
  FValue = Value;
  ValueChanged();
}

void TPropertyDouble::SetNone(bool Value) {
  if (FNone == Value) return;
  FNone = Value;
  // Reported whatever the permission says, because AsString of this class looks at the none flag
  // alone.
  ValueChanged();
}

void TPropertyDouble::SetAllowNone(bool Value) {
  if (FAllowNone == Value) return;
  FAllowNone = Value;
  if (!Value) ValueChanged();
}

void TPropertyDouble::EditorChange(double Value, bool None) {
  if (SameFine(Value, FValue)) return;
  SetValue(Value);
  SetNone(None);
  Changed(false);
}

void TPropertyDouble::PairedEditorChange(double PairedValue, bool None) {
  // A zero factor cannot be inverted: the edit is ignored.
  if (IsZeroCoarse(Paired) || SameFine(PairedValue, FValue * Paired)) return;
  // The user edits the second number and the first is worked back from it: with factor 2, entering
  // 30 stores 15.
  SetValue(PairedValue / Paired);
  SetNone(None);
  Changed(false);
}

// A negative Digits leaves the precision to the owner; a row without an owner uses 2.
int32_t TPropertyDouble::EffectiveDigits() const {
  if (Digits >= 0) return Digits;
  return Owner() ? Owner()->FloatDigits() : 2;
}

QString TPropertyDouble::AsString() const {
  if (FNone) return QString();
  // The picket form replaces the plain number altogether, so no paired value is added to it.
  if (PicketPlusDigits != 0) return PicketToStr(PicketDecimal, PicketPlusDigits, FValue);
  const int32_t d = EffectiveDigits();
  QString s = FloatToStrFixed(FValue, d);
  if (!IsZeroCoarse(Paired)) {
    // The second number has its own precision: 2 digits with a delta of -1 give 1. If the first
    // number is shown whole, so is the second, and a negative result is raised to 0 below.
    const int32_t d2 = d != 0 ? d + PairedDeltaDigits : 0;
    s += QStringLiteral("; ") + FloatToStrFixed(FValue * Paired, std::max(d2, 0));
  }
  return s;
}

int32_t TPropertyDouble::AsInteger() const { return RoundEven(FValue); }

bool TPropertyDouble::Compound(TProperty* Source) {
  if (!TPropertyNumber::Compound(Source)) return false;
  auto* s = static_cast<TPropertyDouble*>(Source);
  // Compared without a tolerance, so even the smallest difference turns the merged row into none.
  if (Differ(FValue, s->FValue)) FNone = FAllowNone = true;
  MinValue = std::min(MinValue, s->MinValue);
  MaxValue = std::max(MaxValue, s->MaxValue);
  Step = std::min(Step, s->Step);
  ControlWidth = MergeControlWidth(ControlWidth, s->ControlWidth);
  FAllowNone = FAllowNone || s->FAllowNone;
  FNone = FNone || s->FNone;
  Interactive = Interactive && s->Interactive;
  if (!SameCoarse(Paired, s->Paired)) Paired = 0;
  if (PairedDeltaDigits != s->PairedDeltaDigits) PairedDeltaDigits = 0;
  // Rows that ask for different precisions go back to the owner's setting, which is what -1
  // selects in EffectiveDigits.
  if (Digits != s->Digits) Digits = -1;
  return true;
}

void TPropertyDouble::Assign(const TProperty* Source) {
  TPropertyNumber::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyDouble*>(Source)) {
    FValue = s->FValue;
    MinValue = s->MinValue;
    MaxValue = s->MaxValue;
    Step = s->Step;
    Paired = s->Paired;
    PairedDeltaDigits = s->PairedDeltaDigits;
    Digits = s->Digits;
  }
}

// --- scale ---

void TPropertyScale::SetScale(double Value) {
  if (FScale == Value) return;
  FScale = Value;
  ValueChanged();
}

void TPropertyScale::EditorChange(double Scale) {
  // Compared with a tolerance, unlike the setter, so rounding noise from the editor does not count
  // as an edit.
  if (SameCoarse(Scale, FScale)) return;
  SetScale(Scale);
  Changed(false);
}

QString TPropertyScale::AsString() const { return ScaleToStr(FScale); }
int32_t TPropertyScale::AsInteger() const { return RoundEven(FScale); }

bool TPropertyScale::Compound(TProperty* Source) {
  if (!TPropertyInteractive::Compound(Source)) return false;
  auto* s = static_cast<TPropertyScale*>(Source);
  MinScale = std::min(MinScale, s->MinScale);
  MaxScale = std::max(MaxScale, s->MaxScale);
  ControlWidth = MergeControlWidth(ControlWidth, s->ControlWidth);
  Interactive = Interactive && s->Interactive;
  // Settings that differ have no common value: the kind of scale row falls back to srCustom and
  // the list of scales is emptied.
  if (ScaleRow != s->ScaleRow) ScaleRow = srCustom;
  if (Scales != s->Scales) Scales.clear();
  return true;
}

void TPropertyScale::Assign(const TProperty* Source) {
  TPropertyInteractive::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyScale*>(Source)) {
    FScale = s->FScale;
    MinScale = s->MinScale;
    MaxScale = s->MaxScale;
    ScaleRow = s->ScaleRow;
    Scales = s->Scales;
  }
}

// --- date and time ---

TPropertyDateTime::TPropertyDateTime(TProperties* AParent) : TPropertyInteractive(AParent), FDateTime(Now()) {}

void TPropertyDateTime::SetDateTime(TDateTime Value) {
  if (SameCoarse(FDateTime, Value)) return;
  FDateTime = Value;
  ValueChanged();
}

void TPropertyDateTime::SetStyle(TDateTimeStyle Value) { FStyle = Value; }

void TPropertyDateTime::SetAllowNone(bool Value) {
  if (FAllowNone == Value) return;
  FAllowNone = Value;
  if (!Value) ValueChanged();
}

void TPropertyDateTime::SetNone(bool Value) {
  if (FNone == Value) return;
  FNone = Value;
  if (FAllowNone) ValueChanged();
}

void TPropertyDateTime::EditorChange(TDateTime Value) {
  if (SameCoarse(Value, FDateTime)) return;
  SetDateTime(Value);
  Changed(false);
}

// Takes the date and the none state in one edit. None wins, and Value is then ignored.
void TPropertyDateTime::EditorChange(TDateTime Value, bool None) {
  if (None) {
    // Cleared: the owner gets an empty date, not the zero date 30.12.1899.
    if (FNone) return;
    // Only the flag changes; the previous date stays in FDateTime.
    FNone = true;
    ValueChanged();
    Changed(false);
    return;
  }
  // While the row is none, even the date it still holds counts as an edit, because picking it
  // fills the empty row again.
  if (!FNone && SameCoarse(Value, FDateTime)) return;
  const bool wasNone = FNone;
  FNone = false;
  SetDateTime(Value);
  // SetDateTime is silent when the picked date equals the stored one, yet the text goes from empty
  // to a date. This call makes sure that change is reported.
  if (wasNone) ValueChanged();
  Changed(false);
}

namespace {
// The locale's time format without a time zone.
QString TimeFormatWithoutZone(const QLocale& Locale, QLocale::FormatType Type) {
  QString f = Locale.timeFormat(Type);
  // Qt writes the time zone as "t", which a locale may put at either end: "h:mm:ss AP t" becomes
  // "h:mm:ss AP". The next line does the same for the front.
  f.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*$")));
  f.remove(QRegularExpression(QStringLiteral("^\\s*t+\\s*")));
  return f.trimmed();
}

// Hours with milliseconds, built from the locale's short time format: its
// leading zero, separator and 12-hour designator.
QString MillisecondTimeFormat(const QLocale& Locale) {
  const QString shortFormat = Locale.timeFormat(QLocale::ShortFormat);
  const int h = int(shortFormat.indexOf(QRegularExpression(QStringLiteral("[hH]"))));
  // Without a designator Qt reads h as 0..23, with one as 1..12.
  QString hour = QStringLiteral("h");
  QChar separator = QLatin1Char(':');
  if (h >= 0) {
    // A doubled letter asks for a leading zero, and the character after the hours is the
    // separator. "H.mm" therefore leads to "h.mm.ss.zzz", and "HH:mm" to "hh:mm:ss.zzz". The size
    // checks cover a format that ends with the hours.
    if (h + 1 < shortFormat.size() && shortFormat[h + 1] == shortFormat[h]) hour = QStringLiteral("hh");
    const int after = h + int(hour.size());
    if (after < shortFormat.size()) separator = shortFormat[after];
  }
  const QString time = hour + separator + QStringLiteral("mm") + separator + QStringLiteral("ss.zzz");
  const int ap = int(shortFormat.indexOf(QRegularExpression(QStringLiteral("[aA][pP]?"))));
  if (ap < 0) return time;
  // The designator stays on the side where the locale has it: "h:mm AP" gives "h:mm:ss.zzz AP",
  // and "AP h:mm" gives "AP h:mm:ss.zzz".
  return ap < h ? QStringLiteral("AP ") + time : time + QStringLiteral(" AP");
}
}  // namespace

// Prepares both parts in the default locale and lets Style choose between them, so TimeView has no
// effect on a row that shows the date alone.
QString FormatDateTimeValue(TDateTime Value, TDateTimeStyle Style, TTimeViewStyle TimeView) {
  const QLocale locale;
  const QDateTime dt = DateTimeToQDateTime(Value);
  QString timeFormat;
  switch (TimeView) {
    case dtHourMin:
      timeFormat = TimeFormatWithoutZone(locale, QLocale::ShortFormat);
      break;
    case dtHourMinSec:
      timeFormat = TimeFormatWithoutZone(locale, QLocale::LongFormat);
      break;
    case dtHourMinSecMil:
      timeFormat = MillisecondTimeFormat(locale);
      break;
  }
  const QString date = locale.toString(dt.date(), QLocale::ShortFormat);
  const QString time = locale.toString(dt.time(), timeFormat);
  switch (Style) {
    case dtDate:
      return date;
    case dtTime:
      return time;
    default:
      return date + QLatin1Char(' ') + time;
  }
}

QString TPropertyDateTime::AsString() const {
  if (FNone && FAllowNone) return QString();
  return FormatDateTimeValue(FDateTime, FStyle, TimeView);
}

int32_t TPropertyDateTime::AsInteger() const { return RoundEven(FDateTime); }

bool TPropertyDateTime::Compound(TProperty* Source) {
  if (!TPropertyInteractive::Compound(Source)) return false;
  auto* s = static_cast<TPropertyDateTime*>(Source);
  // Rows with different styles show date and time together, so neither loses the part it
  // displayed.
  if (FStyle != s->FStyle) SetStyle(dtDateTime);
  if (Differ(FDateTime, s->FDateTime)) FNone = FAllowNone = true;
  ControlWidth = MergeControlWidth(ControlWidth, s->ControlWidth);
  Interactive = Interactive && s->Interactive;
  return true;
}

void TPropertyDateTime::Assign(const TProperty* Source) {
  TPropertyInteractive::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyDateTime*>(Source)) {
    FStyle = s->FStyle;
    FDateTime = s->FDateTime;
  }
}

// --- colour, text location, pattern ---

void TPropertyColor::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  ValueChanged();
}

void TPropertyColor::SetAllowNone(bool Value) {
  if (FAllowNone == Value) return;
  FAllowNone = Value;
  if (!Value) ValueChanged();
}

void TPropertyColor::EditorChange(TColor Color) {
  if (Color == FColor) return;
  SetColor(Color);
  Changed(false);
}

QString TPropertyColor::AsString() const {
  // Only a row that allows none shows clNone as empty text; elsewhere it goes through
  // ColorToString like other colours.
  if (FAllowNone && FColor == clNone) return QString();
  return ColorToString(FColor);
}

bool TPropertyColor::Compound(TProperty* Source) {
  if (!TPropertyControl::Compound(Source)) return false;
  auto* s = static_cast<TPropertyColor*>(Source);
  ControlWidth = MergeControlWidth(ControlWidth, s->ControlWidth);
  // This row has no separate none flag, so differing colours are marked by storing -1 in the
  // colour itself.
  if (FColor != s->FColor) FColor = -1;
  // Joined with "and", unlike in the number rows: the merged row offers none only if both rows
  // accept it.
  FAllowNone = FAllowNone && s->FAllowNone;
  return true;
}

void TPropertyColor::Assign(const TProperty* Source) {
  TPropertyControl::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyColor*>(Source)) {
    FColor = s->FColor;
    FAllowNone = s->FAllowNone;
    ControlWidth = s->ControlWidth;
  }
}

void TPropertyTextLocation::SetTextLocation(TTextLocation Value) {
  if (FTextLocation == Value) return;
  FTextLocation = Value;
  ValueChanged();
}

void TPropertyTextLocation::EditorChange(TTextLocation Value) {
  if (Value == FTextLocation) return;
  SetTextLocation(Value);
  Changed(false);
}

QString TPropertyTextLocation::AsString() const {
  switch (FTextLocation) {
    case tlLeftUp: return QStringLiteral("Слева вверху");
    case tlRightUp: return QStringLiteral("Справа вверху");
    case tlCenterUp: return QStringLiteral("По центру вверху");
    case tlLeftDown: return QStringLiteral("Слева внизу");
    case tlRightDown: return QStringLiteral("Справа внизу");
    case tlCenterDown: return QStringLiteral("По центру внизу");
    // Whatever is not one of the six placements above reads as automatic choice.
    default: return QStringLiteral("Автовыбор");
  }
}

bool TPropertyTextLocation::Compound(TProperty* Source) {
  if (!TPropertyControl::Compound(Source)) return false;
  ControlWidth = MergeControlWidth(ControlWidth, static_cast<TPropertyTextLocation*>(Source)->ControlWidth);
  return true;
}

void TPropertyTextLocation::Assign(const TProperty* Source) {
  TPropertyControl::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyTextLocation*>(Source)) {
    FTextLocation = s->FTextLocation;
    ControlWidth = s->ControlWidth;
  }
}

void TPropertyPatternStyle::SetPatternStyle(TPatternStyle Value) {
  if (FPatternStyle == Value) return;
  FPatternStyle = Value;
  ValueChanged();
}

// The two fill colours have setters of their own, which call ValueChanged but not Changed;
// EditorChange below deals with the pattern alone.
void TPropertyPatternStyle::SetFillColor(TColor Value) {
  if (FFillColor == Value) return;
  FFillColor = Value;
  ValueChanged();
}

void TPropertyPatternStyle::SetFillBackColor(TColor Value) {
  if (FFillBackColor == Value) return;
  FFillBackColor = Value;
  ValueChanged();
}

void TPropertyPatternStyle::EditorChange(TPatternStyle Value) {
  if (Value == FPatternStyle) return;
  SetPatternStyle(Value);
  // Reached only for a different pattern, so picking the current one again sends no notice.
  Changed(false);
}

bool TPropertyPatternStyle::Compound(TProperty* Source) {
  if (!TPropertyControl::Compound(Source)) return false;
  ControlWidth = MergeControlWidth(ControlWidth, static_cast<TPropertyPatternStyle*>(Source)->ControlWidth);
  return true;
}

void TPropertyPatternStyle::Assign(const TProperty* Source) {
  TPropertyControl::Assign(Source);
  if (auto* s = dynamic_cast<const TPropertyPatternStyle*>(Source)) {
    FPatternStyle = s->FPatternStyle;
    ControlWidth = s->ControlWidth;
  }
}

}  // namespace tavex
