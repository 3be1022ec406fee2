/*
 * Implements an edit field for a date, a time or both, whose text is the store of its value.
 * Values are day counts from 30-12-1899 with the time as a fraction; Encode and Decode convert
 * them to calendar parts. WriteValue formats a value, sets the text and calls Accept, which
 * remembers it in FAccepted. Value parses the text, or gives FAccepted while the text names an
 * impossible moment. Keys replace digits in place, so the separators stay where UpDown and
 * TextValue expect them. Impossible texts are told to the user on leaving the field or through
 * CheckDateFields.
 */
#include "controls/edits/date_time_edits.h"

#include "controls/edits/date_time_popups.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

constexpr qint64 kMsPerDay = 86400000;
// Day 0 of the count. 31-12-1899 is 1 and 01-01-2000 is 36526.
const qint64 kEpochJulian = QDate(1899, 12, 30).toJulianDay();

// The % of C++ keeps the sign of A, so -1 % 12 is -1; adding N and taking % again gives 11. The
// setters rely on this to wrap downwards.
int Mod(int A, int N) { return ((A % N) + N) % N; }
int ClampInt(int V, int Lo, int Hi) { return V < Lo ? Lo : V > Hi ? Hi : V; }
bool IsLeap(int Y) { return (Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0; }

// Before 1899 the whole days are negative and the time of day still counts
// forward, so the fraction is subtracted.
TDateTime Encode(int Year, int Month, int Day, qint64 MSecOfDay) {
  // 29-12-1899 06:00 is day -1 with T 0.25 and becomes -1.25. Adding T instead would give -0.75,
  // which Decode reads as 18:00 on day 0.
  const double Days = double(QDate(Year, Month, Day).toJulianDay() - kEpochJulian);
  const double T = double(MSecOfDay) / kMsPerDay;
  return Days < 0 ? Days - T : Days + T;
}

// The defaults are day 0 at midnight. A caller that does not look at Valid, such as
// DateValueToText, therefore writes 30-12-1899 for a value it cannot decode.
struct TParts {
  int Year = 1899, Month = 12, Day = 30;
  qint64 MSec = 0;
  bool Valid = false;
};

TParts Decode(TDateTime X) {
  TParts P;
  // Refuses infinities, NaN and huge values before the cast to qint64 below. The last day of year
  // 9999 is 2958465, so the limit cuts off no usable date.
  if (!std::isfinite(X) || std::fabs(X) > 3e6) return P;
  const double Days = std::trunc(X);
  qint64 Ms = std::llround(std::fabs(X - Days) * kMsPerDay);
  // A fraction just under 1 can round up to a full day. It is held at 23:59:59.999, so the time
  // cannot reach 24:00 while the date stays behind.
  if (Ms >= kMsPerDay) Ms = kMsPerDay - 1;
  const QDate D = QDate::fromJulianDay(qint64(Days) + kEpochJulian);
  if (!D.isValid() || D.year() < 1 || D.year() > 9999) return P;
  P.Year = D.year();
  P.Month = D.month();
  P.Day = D.day();
  P.MSec = Ms;
  P.Valid = true;
  return P;
}

// A continuous day count (time always adds), for steps across 1899.
double ToLinear(TDateTime X) {
  // -1.25, which is 29-12-1899 06:00, becomes -0.75. Adding a quarter of a day then gives -0.5,
  // noon of the same day, as on the other side of day 0.
  const double Days = std::trunc(X);
  return Days + std::fabs(X - Days);
}

TDateTime FromLinear(double L) {
  // Here floor is needed, not trunc: -0.5 belongs to day -1 with 0.5 left over, which gives back
  // -1.5. Results below day 0 are again in the form Encode writes.
  const double Days = std::floor(L);
  const double T = L - Days;
  return Days < 0 ? Days - T : Days + T;
}

int IntOr(const QString& S, int Default) {
  bool Ok = false;
  // Empty text, letters or a number too large for int all end in Default.
  const int V = S.trimmed().toInt(&Ok);
  return Ok ? V : Default;
}

// Pads to N places, so 7 becomes "07". A longer number keeps only its last N digits.
QString Digits(int V, int N) { return QString::number(V).rightJustified(N, QLatin1Char('0')).right(N); }

// Accepts the digits 0 to 9 alone, not those of other scripts, and fails on empty text so that a
// missing part counts as a fault.
bool AllDigits(const QString& S) {
  for (const QChar C : S)
    if (C < QLatin1Char('0') || C > QLatin1Char('9')) return false;
  return !S.isEmpty();
}

// The date half, dd-mm-yyyy as the field writes it.
QString DatePartFault(const QString& S) {
  static const char* const kMonthsIn[12] = {"январе", "феврале", "марте",    "апреле",  "мае",    "июне",
                                            "июле",   "августе", "сентябре", "октябре", "ноябре", "декабре"};
  // The length is tested first, since S[2] and S[5] are only valid to read once the text is long
  // enough.
  if (S.size() != 10 || S[2] != QLatin1Char('-') || S[5] != QLatin1Char('-') || !AllDigits(S.left(2)) ||
      !AllDigits(S.mid(3, 2)) || !AllDigits(S.mid(6)))
    return QStringLiteral("дата пишется как ДД-ММ-ГГГГ");
  const int Day = S.left(2).toInt(), Month = S.mid(3, 2).toInt(), Year = S.mid(6).toInt();
  // The year and month come before the day because the month's length depends on both, and because
  // the month is the index into kMonthsIn.
  if (Year < 1) return QStringLiteral("года 0 нет");
  if (Month < 1 || Month > 12) return QStringLiteral("месяца %1 нет, их 12").arg(Month);
  if (Day < 1) return QStringLiteral("дня 0 нет");
  const int N = DaysInMonthOf(Month, Year);
  // For 31-02-2023 the answer is "в феврале 2023 года 28 дней". Russian says "31 день" but "дней"
  // after 28, 29 and 30.
  if (Day > N)
    return QStringLiteral("в %1 %2 года %3 %4").arg(QString::fromUtf8(kMonthsIn[Month - 1])).arg(Year).arg(N)
        .arg(N == 31 ? QStringLiteral("день") : QStringLiteral("дней"));
  return QString();
}

// The time half, hh:nn[:ss[.z]] (the field writes the parts its view shows).
QString TimePartFault(const QString& S) {
  const int Size = int(S.size());
  // The lengths stand for hh:nn, hh:nn:ss and hh:nn:ss.z. Any other length fails before a
  // character is read by index.
  const bool Shaped = (Size == 5 || Size == 8 || Size == 10) && S[2] == QLatin1Char(':') && AllDigits(S.left(2)) &&
                      AllDigits(S.mid(3, 2)) && (Size < 8 || (S[5] == QLatin1Char(':') && AllDigits(S.mid(6, 2)))) &&
                      (Size < 10 || (S[8] == QLatin1Char('.') && AllDigits(S.mid(9, 1))));
  if (!Shaped) return QStringLiteral("время пишется как ЧЧ:ММ:СС");
  if (S.left(2).toInt() > 23) return QStringLiteral("часов в сутках от 00 до 23");
  if (S.mid(3, 2).toInt() > 59) return QStringLiteral("минут в часе от 00 до 59");
  if (Size >= 8 && S.mid(6, 2).toInt() > 59) return QStringLiteral("секунд в минуте от 00 до 59");
  return QString();
}

// Searches nested layouts depth first and returns the one that holds Field directly, because the
// neighbour that names it has to be looked up there. An item that is no layout passes null down
// and ends that branch.
QLayout* LayoutHolding(QLayout* Layout, QWidget* Field) {
  if (!Layout || Layout->indexOf(Field) >= 0) return Layout;
  for (int I = 0; I < Layout->count(); ++I)
    if (QLayout* Found = LayoutHolding(Layout->itemAt(I)->layout(), Field)) return Found;
  return nullptr;
}

// The name a field is known by: its accessible name, else the label naming
// it as its buddy, else the label (or check box) right before it in its
// layout, to its left in a grid.
QString LabelCaption(QWidget* Field) {
  // Turns a label such as "&Дата:" into "Дата": the shortcut mark and one closing colon go.
  auto Bare = [](QString C) {
    C = C.remove(QLatin1Char('&')).trimmed();
    if (C.endsWith(QLatin1Char(':'))) C.chop(1);
    return C.trimmed();
  };
  auto Caption = [&](QWidget* W) -> QString {
    if (auto* L = qobject_cast<QLabel*>(W)) return Bare(L->text());
    if (auto* B = qobject_cast<QCheckBox*>(W)) return Bare(B->text());
    return QString();
  };
  if (!Field->accessibleName().isEmpty()) return Field->accessibleName();
  QWidget* Parent = Field->parentWidget();
  if (!Parent) return QString();
  // Only labels with the same parent as the field are considered, and a buddy wins over a label
  // that merely stands nearby.
  for (const QLabel* L : Parent->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
    if (L->buddy() == Field) return Bare(L->text());
  QLayout* Layout = LayoutHolding(Parent->layout(), Field);
  if (!Layout) return QString();
  const int Index = Layout->indexOf(Field);
  if (auto* Grid = qobject_cast<QGridLayout*>(Layout)) {
    int Row = 0, Column = 0, RowSpan = 0, ColumnSpan = 0;
    Grid->getItemPosition(Index, &Row, &Column, &RowSpan, &ColumnSpan);
    // Walks left from the field and takes the nearest cell with a caption, skipping empty cells
    // and other widgets on the way.
    for (int C = Column - 1; C >= 0; --C)
      if (QLayoutItem* Item = Grid->itemAtPosition(Row, C))
        if (const QString Text = Caption(Item->widget()); !Text.isEmpty()) return Text;
    return QString();
  }
  // Outside a grid only the item directly before the field counts. A spacer there has no widget
  // and gives no caption.
  return Index > 0 ? Caption(Layout->itemAt(Index - 1)->widget()) : QString();
}

}  // namespace

// Returns what is wrong with a text, or an empty string if it names a moment. Empty text is no
// fault, since it stands for the empty field. TimePart becomes true only when the time half is to
// blame, and Refusal words its message by it.
QString DateTimeTextFault(const QString& Text, TDateTimeStyle Style, bool* TimePart) {
  if (TimePart) *TimePart = false;
  if (Text.isEmpty()) return QString();
  if (Style != dtTime)
    if (const QString Fault = DatePartFault(Style == dtDate ? Text : Text.left(10)); !Fault.isEmpty()) return Fault;
  if (Style == dtDate) return QString();
  // A text of exactly ten characters can pass the date check, so the length is tested before index
  // 10 is read.
  if (Style == dtDateTime && (Text.size() < 11 || Text[10] != QLatin1Char(' ')))
    return QStringLiteral("дата и время пишутся через пробел");
  const QString Fault = TimePartFault(Style == dtTime ? Text : Text.mid(11));
  if (TimePart) *TimePart = !Fault.isEmpty();
  return Fault;
}

int DaysInMonthOf(int Month, int Year) {
  static const int Table[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month out of range gets the longest length, so ClampDayToMonth never asks for a table entry
  // that does not exist.
  if (Month < 1 || Month > 12) return 31;
  if (Month == 2 && !IsLeap(Year)) return 28;
  return Table[Month - 1];
}

int ClampDayToMonth(int Day, int Month, int Year) { return ClampInt(Day, 1, DaysInMonthOf(Month, Year)); }

// Reads leniently, pulling parts into range instead of refusing them: "31-02-2024" gives
// 29-02-2024. Text without a dash gives 0, and with a single dash the month and year stay December
// 1899. Value asks Fault first, so in the field such repairs do not replace what the user typed.
TDateTime DateTextToValue(const QString& Text) {
  QString S = Text;
  int P = S.indexOf(QLatin1Char('-'));
  if (P < 0) return 0;
  int Day = ClampInt(IntOr(S.left(P), 1), 1, 31);
  S.remove(0, P + 1);
  int Month = 12, Year = 1899;
  P = S.indexOf(QLatin1Char('-'));
  if (P >= 0) {
    Month = ClampInt(IntOr(S.left(P), 1), 1, 12);
    Year = ClampInt(IntOr(S.mid(P + 1), 0), 0, 9999);
  }
  Day = ClampDayToMonth(Day, Month, Year);
  // Year 0 counts as no date and gives 0, the value WriteValue shows as an empty field where that
  // is allowed.
  if (Year < 1) return 0;
  return Encode(Year, Month, Day, 0);
}

// Lenient like DateTextToValue: missing or unreadable parts count as 0, large ones are held at 23
// or 59, and text without a colon gives 0. "01:30:00.5" is 5400500 ms, about 0.0625058 of a day.
TDateTime TimeTextToValue(const QString& Text) {
  int P = Text.indexOf(QLatin1Char(':'));
  if (P < 0) return 0;
  const int Hour = ClampInt(IntOr(Text.left(P), 0), 0, 23);
  const QString Rest = Text.mid(P + 1);
  int Minute = 0, Second = 0, Tenths = 0;
  P = Rest.indexOf(QLatin1Char(':'));
  if (P < 0) {
    Minute = IntOr(Rest, 0);
  } else {
    Minute = IntOr(Rest.left(P), 0);
    const QString Sec = Rest.mid(P + 1);
    const int Dot = Sec.indexOf(QLatin1Char('.'));
    if (Dot < 0) {
      Second = IntOr(Sec, 0);
    } else {
      Second = IntOr(Sec.left(Dot), 0);
      // Only the first digit after the point is read, so the time is known to a tenth of a second.
      // A point at the very end counts as no tenths.
      const QChar C = Dot + 1 < Sec.size() ? Sec[Dot + 1] : QChar();
      if (C.isDigit()) Tenths = C.digitValue();
    }
  }
  Minute = ClampInt(Minute, 0, 59);
  Second = ClampInt(Second, 0, 59);
  return double(((Hour * 60 + Minute) * 60 + Second) * 1000 + Tenths * 100) / kMsPerDay;
}

QString DateValueToText(TDateTime X) {
  const TParts P = Decode(X);
  return Digits(P.Day, 2) + QLatin1Char('-') + Digits(P.Month, 2) + QLatin1Char('-') + Digits(P.Year, 4);
}

QString TimeValueToText(TDateTime X, TTimeViewStyle View) {
  const TParts P = Decode(X);
  // 13:05:09.870 is 47109870 ms: dividing by 3600000 gives 13, the 785 whole minutes leave 5, the
  // 47109 whole seconds leave 9, and 870 / 100 gives 8. Each part is cut, not rounded, so 59.99
  // cannot become 60.
  const qint64 Ms = P.MSec;
  QString S = Digits(int(Ms / 3600000), 2) + QLatin1Char(':') + Digits(int(Ms / 60000 % 60), 2);
  if (View != dtHourMin) S += QLatin1Char(':') + Digits(int(Ms / 1000 % 60), 2);
  if (View == dtHourMinSecMil) S += QLatin1Char('.') + QString::number(Ms % 1000 / 100);
  return S;
}

// --- The field ------------------------------------------------------------------

TCustomDateTimeEdit::TCustomDateTimeEdit(QWidget* Parent) : TCustomUpDownEdit(Parent) {
  SetButtonShow(false);
  setContextMenuPolicy(Qt::NoContextMenu);
  ClearValue();
  Accept();
}

QString TCustomDateTimeEdit::DateTimeMask() const {
  switch (FStyle) {
    case dtDateTime: return QStringLiteral("99\\-99\\-9999\\ 99\\:99\\:99\\.9;0;0");
    case dtTime: return QStringLiteral("99\\:99\\:99\\.9;0;0");
    case dtDate: break;
  }
  return QStringLiteral("99\\-99\\-9999;0;0");
}

// Writes a complete form because KeyPress only replaces digits and inserts nothing: the separators
// and all digit places must be there before the user types.
void TCustomDateTimeEdit::ClearValue() {
  switch (FStyle) {
    case dtDateTime: setText(QStringLiteral("01-01-2000 00:00:00.0")); break;
    case dtTime: setText(QStringLiteral("00:00:00.0")); break;
    case dtDate: setText(QStringLiteral("01-01-2000")); break;
  }
}

QSize TCustomDateTimeEdit::minimumSizeHint() const {
  QSize size = TCustomUpDownEdit::minimumSizeHint();
  // The widest text of the style: every digit as wide as the widest one.
  const TDateTime sample = QDateTimeToDateTime(QDateTime(QDate(2000, 12, 28), QTime(20, 58, 58, 800)));
  QString text;
  switch (FStyle) {
    case dtDate: text = DateValueToText(sample); break;
    case dtTime: text = TimeValueToText(sample - std::floor(sample), FTimeView); break;
    case dtDateTime:
      text = DateValueToText(sample) + QLatin1Char(' ') + TimeValueToText(sample - std::floor(sample), FTimeView);
      break;
  }
  int digit = 0;
  // Digits may differ in width in a proportional font. Taking the widest one keeps the size the
  // same for any date of the style.
  for (QChar c = QLatin1Char('0'); c <= QLatin1Char('9'); c = QChar(c.unicode() + 1))
    digit = std::max(digit, fontMetrics().horizontalAdvance(c));
  int width = 0;
  for (QChar c : text) width += c.isDigit() ? digit : fontMetrics().horizontalAdvance(c);
  const QMargins margins = textMargins();
  // The frame, the line edit's own 2-pixel inner margins, and a little air.
  const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  size.setWidth(std::max(size.width(), width + margins.left() + margins.right() + frame + 12));
  return size;
}

QSize TCustomDateTimeEdit::sizeHint() const {
  QSize size = TCustomUpDownEdit::sizeHint();
  size.setWidth(std::max(size.width(), minimumSizeHint().width()));
  return size;
}

// Makes a field that may be empty. The none state has to be allowed before SetValue(0), since only
// then does 0 clear a date; a time field shows midnight for 0. Parent owns the result.
TCustomDateTimeEdit* NewDateField(QWidget* Parent, const QString& Name, TDateTimeStyle Style) {
  auto* edit = new TCustomDateTimeEdit(Parent);
  edit->setObjectName(Name);
  edit->SetStyle(Style);
  edit->SetAllowNoneState(true);
  edit->SetValue(0);
  return edit;
}

// An impossible text such as 31-02-2026 gives the last accepted value, so callers never get a day
// that nobody typed.
TDateTime TCustomDateTimeEdit::Value() const {
  if (!Fault().isEmpty()) return FAccepted;
  return TextValue();
}

TDateTime TCustomDateTimeEdit::TextValue() const {
  const QString S = Text();
  switch (FStyle) {
    case dtDate: return DateTextToValue(S);
    case dtTime: return TimeTextToValue(S);
    case dtDateTime: break;
  }
  // The date takes the characters 0 to 9 and the time those from 11, the space between them being
  // skipped. Below day 0 the time is subtracted, as Encode does.
  const TDateTime D = DateTextToValue(S.left(10));
  const TDateTime T = TimeTextToValue(S.mid(11, 10));
  return D < 0 ? D - T : D + T;
}

// The one path from a number to the text. Values that are not finite or that no year from 1 to
// 9999 holds leave text and value alone.
void TCustomDateTimeEdit::WriteValue(TDateTime X) {
  if (!std::isfinite(X)) return;
  // Brings a time stepped just below midnight back into the day: -0.25 becomes 0.75, 18:00. What
  // is still negative after this, such as -2, clears a time field that may be empty.
  if (X < 0 && FStyle == dtTime) X += 1;
  QString S;
  // An empty date is the day count 0; dates before 1899 are negative and
  // stay dates.
  if (AllowNone() && ((FStyle != dtTime && X == 0) || (FStyle == dtTime && X < 0))) {
    S.clear();
  } else if (FStyle == dtTime) {
    S = TimeValueToText(X - std::floor(X), FTimeView);
  } else {
    if (!Decode(X).Valid) return;  // beyond the years 1 ... 9999: kept as it is
    S = DateValueToText(X);
    if (FStyle == dtDateTime) S += QLatin1Char(' ') + TimeValueToText(X, FTimeView);
  }
  // An unchanged text is not set again, as setText would move the cursor and drop the selection.
  // Accept is still needed, for the same text may not have been accepted yet.
  if (S != Text()) setText(S);
  Accept();
}

void TCustomDateTimeEdit::SetValueProperty(TDateTime AValue) {
  WriteValue(AValue);
  CheckModify(mrManual);
}

void TCustomDateTimeEdit::SetValue(TDateTime AValue) {
  // The old flag is kept and put back, also when an exception passes, so nested updates do not end
  // the outer one early. While it is set, TextChangedMessage accepts the text at once. It is
  // restored before CheckModify runs.
  const bool Was = FUpdating;
  FUpdating = true;
  try {
    WriteValue(AValue);
  } catch (...) {
    FUpdating = Was;
    throw;
  }
  FUpdating = Was;
  CheckModify(mrManual);
}

// An impossible text is left as typed: rewriting it would show and store
// another day than the one meant.
void TCustomDateTimeEdit::CheckValue() {
  // Writing the value back brings a possible text into the exact form of the current style and
  // view. Accept then does nothing if the text is impossible, so FAccepted survives.
  if (!None() && Fault().isEmpty()) WriteValue(Value());
  Accept();
}

QString TCustomDateTimeEdit::Fault() const { return DateTimeTextFault(Text(), FStyle); }

// Builds the full message for the user, or an empty string if the text is possible or empty.
// Without a Caption the field's name is looked up in the form, and without a name the message
// leaves the place out.
QString TCustomDateTimeEdit::Refusal(const QString& Caption) const {
  bool TimePart = false;
  const QString Why = DateTimeTextFault(Text(), FStyle, &TimePart);
  if (Why.isEmpty()) return QString();
  const QString Field = Caption.isEmpty() ? LabelCaption(const_cast<TCustomDateTimeEdit*>(this)) : Caption;
  const QString Where = Field.isEmpty() ? QString() : QStringLiteral(" в поле \"%1\"").arg(Field);
  // The three texts go into one arg call, which fills all places in a single pass. A percent sign
  // typed in a caption is therefore not taken for another place.
  return TimePart ? QStringLiteral("Неверное время: %1%2 не записано: %3.").arg(Text(), Where, Why)
                  : QStringLiteral("Неверная дата: %1%2 не записана: %3.").arg(Text(), Where, Why);
}

// What code writes is the value; typing is not, until the field is left or
// checked with a text that names a moment.
void TCustomDateTimeEdit::TextChangedMessage() {
  if (FUpdating) Accept();
}

// Moves FAccepted on to the current text if that is possible. Forgetting FToldText means that the
// same wrong text, typed again after a good one, is told again.
void TCustomDateTimeEdit::Accept() {
  if (!Fault().isEmpty()) return;
  FAccepted = TextValue();
  FToldText.clear();
}

// Leaving the field with an impossible text tells the user at once, once
// for that text; a list or another window taking the focus is no leaving.
void TCustomDateTimeEdit::focusOutEvent(QFocusEvent* E) {
  // The base class goes first, so its own handling of the lost focus is finished before a message
  // can open.
  TCustomUpDownEdit::focusOutEvent(E);
  if (E->reason() == Qt::PopupFocusReason || E->reason() == Qt::ActiveWindowFocusReason || DroppedDown()) return;
  TellFault();
}

// Returns whether the text is impossible, also when the user was told before and no message
// appears.
bool TCustomDateTimeEdit::TellFault() {
  const QString Told = Refusal();
  if (Told.isEmpty()) return false;
  if (FToldText == Text()) return true;
  // Stored before the message opens, so a focus change during it finds this text already told and
  // opens no second one.
  FToldText = Text();
  ui::MessageDlg(Told, ui::mtError, ui::mbOKOnly);
  return true;
}

void TCustomDateTimeEdit::SetStyle(TDateTimeStyle AValue) {
  if (AValue == FStyle) return;
  // Has to be read before FStyle changes, because the text is still in the old form and would be
  // parsed by the new one.
  TDateTime X = Value();
  // A time alone has no day, so it is placed on 01-01-2000, the date that DateYear, DateMonth and
  // DateDay give for a time field.
  if (FStyle == dtTime) X += Encode(2000, 1, 1, 0);
  if (AValue == dtTime) X = std::fabs(X - std::trunc(X));  // the time of day alone
  const bool WasNone = None();
  FStyle = AValue;
  // An empty field stays empty. Otherwise the text is rewritten at once, since the old form would
  // be a fault in the new style.
  if (!WasNone) SetValueProperty(X);
}

void TCustomDateTimeEdit::SetTimeView(TTimeViewStyle AValue) {
  FTimeView = AValue;
  // Reading accepts any number of time parts, so the old text is still understood here. Changing
  // to a shorter view drops the hidden parts from the value too, as the text is all that is kept.
  if (!None()) SetValueProperty(Value());
  update();
}

// Stops at the first impossible text, shows the message, puts the focus there and returns false.
// It does not look at FToldText, so the user is told on each call until the text is put right. A
// null Form passes.
bool CheckDateFields(QWidget* Form) {
  if (!Form) return true;
  // The field class has no meta-object of its own: line edits are sorted here.
  for (QLineEdit* Line : Form->findChildren<QLineEdit*>()) {
    auto* Edit = dynamic_cast<TCustomDateTimeEdit*>(Line);
    // isVisibleTo asks whether the field would show if Form did, so the check also works before
    // Form is on screen. Hidden and disabled fields are passed over because the user could not
    // correct them.
    if (!Edit || !Edit->isVisibleTo(Form) || !Edit->isEnabled()) continue;
    const QString Told = Edit->Refusal();
    if (Told.isEmpty()) continue;
    ui::MessageDlg(Told, ui::mtError, ui::mbOKOnly);
    Edit->setFocus();
    return false;
  }
  return true;
}

// --- Components -----------------------------------------------------------------

int TCustomDateTimeEdit::DateYear() const { return FStyle == dtTime ? 2000 : Decode(Value()).Year; }
int TCustomDateTimeEdit::DateMonth() const { return FStyle == dtTime ? 1 : Decode(Value()).Month; }
int TCustomDateTimeEdit::DateDay() const { return FStyle == dtTime ? 1 : Decode(Value()).Day; }
int TCustomDateTimeEdit::TimeHour() const { return int(Decode(Value()).MSec / 3600000); }
int TCustomDateTimeEdit::TimeMinute() const { return int(Decode(Value()).MSec / 60000 % 60); }
int TCustomDateTimeEdit::TimeSecond() const { return int(Decode(Value()).MSec / 1000 % 60); }
int TCustomDateTimeEdit::TimeMSecond() const { return int(Decode(Value()).MSec % 1000); }

// Qt numbers Monday 1 to Sunday 7. The remainder turns Sunday into 0, so adding 1 gives Sunday 1,
// Monday 2 and Saturday 7.
int TCustomDateTimeEdit::DayOfWeek() const {
  const TParts P = Decode(Value());
  return QDate(P.Year, P.Month, P.Day).dayOfWeek() % 7 + 1;
}

QString TCustomDateTimeEdit::DayOfWeekStr() const {
  const int D = DayOfWeek();  // Sunday first; Qt counts from Monday
  return QLocale().dayName(D == 1 ? 7 : D - 1, QLocale::ShortFormat);
}

// The common end of the component setters. The day is pulled into the new month, so going from 31
// January to February gives 28 or 29. A year outside 1 to 9999 changes nothing and returns false.
bool TCustomDateTimeEdit::WriteParts(int Year, int Month, int Day, int MSecOfDay) {
  if (Year < 1 || Year > 9999) return false;
  Day = ClampDayToMonth(Day, Month, Year);
  SetValueProperty(FStyle == dtTime ? double(MSecOfDay) / kMsPerDay : Encode(Year, Month, Day, MSecOfDay));
  return true;
}

void TCustomDateTimeEdit::SetDateYear(int V) {
  if (FStyle == dtTime) return;
  const TParts P = Decode(Value());
  // Wraps within 0 to 9999: -1 becomes 9999, while 10000 becomes 0, which WriteParts refuses.
  WriteParts(Mod(V, 10000), P.Month, P.Day, int(P.MSec));
}

void TCustomDateTimeEdit::SetDateMonth(int V) {
  if (FStyle == dtTime) return;
  const TParts P = Decode(Value());
  // Shifting to a count from 0 makes the wrap work: 0 gives Mod(11, 12) + 1 = 12, and 13 gives
  // Mod(24, 12) + 1 = 1. The year does not follow.
  WriteParts(P.Year, Mod(V + 11, 12) + 1, P.Day, int(P.MSec));
}

void TCustomDateTimeEdit::SetDateDay(int V) {
  if (FStyle == dtTime) return;
  const TParts P = Decode(Value());
  const int N = DaysInMonthOf(P.Month, P.Year);
  // Wraps within the current month. With 30 days, 0 becomes 30 and 31 becomes 1.
  WriteParts(P.Year, P.Month, Mod(V + N - 1, N) + 1, int(P.MSec));
}

void TCustomDateTimeEdit::SetTimeHour(int V) {
  if (FStyle == dtDate) return;
  const TParts P = Decode(Value());
  // Replaces the hours and keeps the rest of the time. This and the setters below wrap without a
  // carry: minute 75 becomes 15 and the hour stays.
  WriteParts(P.Year, P.Month, P.Day, int(Mod(V, 24) * 3600000 + P.MSec % 3600000));
}

void TCustomDateTimeEdit::SetTimeMinute(int V) {
  if (FStyle == dtDate) return;
  const TParts P = Decode(Value());
  // The whole division cuts the time down to its hours and the remainder keeps seconds and below,
  // so only the minutes between them change.
  WriteParts(P.Year, P.Month, P.Day, int(P.MSec / 3600000 * 3600000 + Mod(V, 60) * 60000 + P.MSec % 60000));
}

void TCustomDateTimeEdit::SetTimeSecond(int V) {
  if (FStyle == dtDate) return;
  const TParts P = Decode(Value());
  WriteParts(P.Year, P.Month, P.Day, int(P.MSec / 60000 * 60000 + Mod(V, 60) * 1000 + P.MSec % 1000));
}

void TCustomDateTimeEdit::SetTimeMSecond(int V) {
  if (FStyle == dtDate) return;
  const TParts P = Decode(Value());
  WriteParts(P.Year, P.Month, P.Day, int(P.MSec / 1000 * 1000 + Mod(V, 1000)));
}

// --- Stepping and keys ------------------------------------------------------------

void TCustomDateTimeEdit::Select(int Start, int Length) {
  // Leaves a selection that is already right alone, so repeated steps on one part cause no
  // needless selection change.
  if (selectionStart() != Start || selectedText().size() != Length) setSelection(Start, Length);
}

// Steps the part of the text under the cursor or at the start of the selection and then selects
// it, so the next step hits the same part. Days and times step on the continuous count; months and
// years change the calendar parts, as their length varies.
void TCustomDateTimeEdit::UpDown(TUpDownDirection Direction) {
  if (!IsEditable()) return;
  // A step from an empty date starts at today, never at day 0 (30-12-1899).
  if (FStyle != dtTime && AllowNone() && Value() == 0 && Fault().isEmpty()) {
    const TDateTime now = Now();
    // A date field gets today alone, a field with both gets the current moment cut to whole
    // seconds. This first step ends here and does not move on by a day as well.
    SetValueProperty(FStyle == dtDate ? std::floor(now) : std::floor(now * 86400) / 86400);
    return;
  }
  const int Pos = hasSelectedText() ? selectionStart() : cursorPosition();
  enum { fYear, fMonth, fDay, fHour, fMinute, fSecond, fTenths } Field;
  if (FStyle == dtTime) {
    // A cursor right behind a part still belongs to it: in hh:nn position 2 is the hour and 3 the
    // minute.
    Field = Pos <= 2 ? fHour : Pos <= 5 ? fMinute : Pos <= 8 ? fSecond : fTenths;
  } else if (FStyle == dtDate) {
    Field = Pos <= 2 ? fDay : Pos <= 5 ? fMonth : fYear;
  } else {
    Field = Pos <= 2 ? fDay : Pos <= 5 ? fMonth : Pos <= 10 ? fYear : Pos <= 13 ? fHour : Pos <= 16 ? fMinute
          : Pos <= 19 ? fSecond : fTenths;
  }
  const bool Large = Direction == uddLargeUp || Direction == uddLargeDown;
  const int Sign = (Direction == uddUp || Direction == uddSmallUp || Direction == uddLargeUp) ? 1 : -1;
  // Where the time half starts in the text, after the ten date characters and the space.
  const int T = FStyle == dtDateTime ? 11 : 0;
  // With an impossible text the step starts from the last accepted value. If 10-02-2026 was
  // accepted and 31-02-2026 is typed, one day up gives 11-02-2026.
  const TParts P = Decode(Value());
  auto StepBy = [&](double Days) {
    const double L = ToLinear(Value()) + Sign * Days;
    if (FStyle == dtTime) {
      // A time wraps around midnight: one hour up from 23:30 is about 1.0208, and without the
      // whole day 00:30 remains. Subtracting floor also turns a negative result into the end of
      // the day.
      SetValueProperty(L - std::floor(L));
      return;
    }
    const TDateTime X = FromLinear(L);
    if (Decode(X).Valid) SetValueProperty(X);  // never past the years 1 ... 9999
  };
  switch (Field) {
    case fYear:
      if (FStyle != dtTime) WriteParts(P.Year + Sign * (Large ? 10 : 1), P.Month, P.Day, int(P.MSec));
      Select(6, 4);
      break;
    case fMonth: {
      // Months carry into the year here, unlike in SetDateMonth: three back from January gives 1 -
      // 3 = -2, then 10 in the year before. WriteParts refuses the step if that leaves the allowed
      // years.
      int M = P.Month + Sign * (Large ? 3 : 1), Y = P.Year;
      if (M < 1) { M += 12; --Y; }
      if (M > 12) { M -= 12; ++Y; }
      WriteParts(Y, M, P.Day, int(P.MSec));
      Select(3, 2);
      break;
    }
    case fDay: StepBy(Large ? 10 : 1); Select(0, 2); break;
    // In a field with both halves, steps of the time carry into the date, since StepBy adds
    // fractions of a day to the whole value.
    case fHour: StepBy((Large ? 6.0 : 1.0) / 24); Select(T, 2); break;
    case fMinute: StepBy((Large ? 10.0 : 1.0) / 1440); Select(T + 3, 2); break;
    case fSecond: StepBy((Large ? 10.0 : 1.0) / 86400); Select(T + 6, 2); break;
    case fTenths: StepBy((Large ? 0.5 : 0.1) / 86400); Select(T + 9, 1); break;
  }
}

bool TCustomDateTimeEdit::IsValidChar(QChar Key) { return Key >= QLatin1Char('0') && Key <= QLatin1Char('9'); }

// Allows the separators as well as digits, so a whole written date can pass although a single
// typed key must be a digit. The form itself is not checked here.
bool TCustomDateTimeEdit::TakesForeignText(const QString& Text) {
  for (const QChar c : Text)
    if (!IsValidChar(c) && !QStringLiteral("-.:/ ").contains(c)) return false;
  return true;
}

// A handler replaces the popup entirely instead of being called in addition to it.
void TCustomDateTimeEdit::ButtonClick() {
  if (OnButtonClick) OnButtonClick(this);
  else TCustomUpDownEdit::ButtonClick();
}

QWidget* TCustomDateTimeEdit::CreatePopupControl() {
  // A field with both halves gets the date panel, like a date field.
  if (FStyle == dtTime) return new TTimePanel(this);
  return new TDatePanel(this);
}

void TCustomDateTimeEdit::Change() {
  TCustomUpDownEdit::Change();
  // Keeps an open panel in step with the text. The casts give null when no popup is open or it is
  // of another kind, and then nothing is refreshed.
  if (auto* Calendar = dynamic_cast<TDatePanel*>(CurrentPopupControl())) Calendar->Refresh();
  else if (auto* Clock = dynamic_cast<TTimePanel*>(CurrentPopupControl())) Clock->Selector()->update();
  repaint();
}

void TCustomDateTimeEdit::JumpToValue(int Kind) {
  // The style decides what remains of the current moment: a date field drops the time, a time
  // field the day.
  if (Kind >= 0 && Kind <= 2) SetValueProperty(Now());
}

void TCustomDateTimeEdit::keyPressEvent(QKeyEvent* E) {
  const auto Mods = E->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  // Delete empties the field only when the whole text is selected; otherwise KeyPress turns digits
  // into zeros. Mods leaves the keypad flag out, so the Delete key there works too.
  if (AllowNone() && E->key() == Qt::Key_Delete && Mods == Qt::NoModifier && !Text().isEmpty() &&
      selectionStart() == 0 && selectedText().size() == Text().size()) {
    SetNoneState(true);
    E->accept();
    return;
  }
  if (AllowNone() && None() && E->key() >= Qt::Key_0 && E->key() <= Qt::Key_9 && !(E->modifiers() & Qt::KeypadModifier)) {
    // An empty text has no digit places for KeyPress to fill, so the none state is ended first.
    // The cursor goes to the front so that this digit becomes the first one.
    SetNoneState(false);
    setCursorPosition(0);
  }
  TCustomUpDownEdit::keyPressEvent(E);
}

// The fixed form is kept while typing: a digit overwrites the next digit
// place, Backspace and Delete put '0' back.
bool TCustomDateTimeEdit::KeyPress(QKeyEvent* E) {
  // The base class has the first say; true means that the key is used up.
  if (TCustomUpDownEdit::KeyPress(E)) return true;
  if (!IsEditable() || !EditorEnabled() || Text().isEmpty()) return false;
  QString S = Text();
  const int Key = E->key();
  if (Key == Qt::Key_Backspace || Key == Qt::Key_Delete) {
    int From = hasSelectedText() ? selectionStart() : cursorPosition();
    int To = hasSelectedText() ? From + int(selectedText().size()) : From + 1;
    if (!hasSelectedText() && Key == Qt::Key_Backspace) {
      // Steps back over separators to the digit before them. In "12-05-2026" with the cursor at 3
      // it passes the dash and reaches the 2, giving "10-05-2026" with the cursor at 1. At the
      // front From becomes -1, and the key is swallowed below.
      do --From;
      while (From > 0 && !S[From].isDigit());
      To = From + 1;
    }
    if (From < 0) return true;
    // Separators inside a selection are left standing, so the length and the positions of the
    // parts do not change.
    for (int I = From; I < To && I < S.size(); ++I)
      if (S[I].isDigit()) S[I] = QLatin1Char('0');
    if (S != Text()) setText(S);
    // setText moves the cursor to the end, so it has to be placed afterwards: on the cleared digit
    // for Backspace, behind the cleared range for Delete.
    setCursorPosition(Key == Qt::Key_Backspace ? From : std::min<int>(To, int(S.size())));
    return true;
  }
  const QString Typed = E->text();
  if (Typed.size() != 1 || !IsValidChar(Typed[0])) return false;
  int Pos = hasSelectedText() ? selectionStart() : cursorPosition();
  while (Pos < S.size() && !S[Pos].isDigit()) ++Pos;
  // No digit place is left to the right, so the key is used up without effect and the text cannot
  // grow.
  if (Pos >= S.size()) return true;
  // Only one place is overwritten, even if more is selected; the rest of the selection keeps its
  // digits.
  S[Pos] = Typed[0];
  setText(S);
  ++Pos;
  while (Pos < S.size() && !S[Pos].isDigit()) ++Pos;
  // Past the separator, so the parts can be typed in one go: in "01-01-2000" the keys 1, 2, 0, 5
  // give "12-05-2000" and leave the cursor before the year.
  setCursorPosition(Pos);
  return true;
}

}  // namespace tavex
