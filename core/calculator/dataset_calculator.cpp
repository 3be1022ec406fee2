/*
 * Evaluates expressions against the current record of a dataset and, for text starting with "#",
 * folds a value over the accepted records. Calculate chooses between the two: plain text goes to
 * the base calculator, which reads fields back through GetVariableValue, while aggregates switch
 * on field caching and go to Aggregate. Aggregate walks the dataset with its controls disabled,
 * then restores the record and passes the total through FormatOneArgument. The field cache, the
 * slot list and the variable slots belong together and are emptied together, because they hold
 * borrowed field pointers of one dataset.
 */
#include "core/calculator/dataset_calculator.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <optional>

#include "core/calculator/expression_program.h"
#include "core/progress/progress.h"
#include "core/text/number_text.h"
#include "platform/data/dataset.h"

namespace tavex {
namespace {

// Longest format tail taken after the closing bracket of an aggregate, in characters; the rest is
// cut off.
constexpr int kMaxFormatLength = 1024;

// Inserts the locale's group separator into the integer digits of a number.
QString Grouped(const QString& number, QChar decimal) {
  // Walks from the decimal separator, or from the end when there is none, towards the front, so an
  // insertion never shifts a position still to be visited. "1234567" gets its separators at 4 and
  // then 1, giving "1,234,567". With a minus sign the loop stops above index 1, so "-123" stays as
  // it is instead of becoming "-,123".
  int end = number.indexOf(decimal);
  if (end < 0) end = number.size();
  int start = number.startsWith(QLatin1Char('-')) ? 1 : 0;
  QString result = number;
  const QString group = QLocale().groupSeparator();
  for (int i = end - 3; i > start; i -= 3) result.insert(i, group);
  return result;
}

// Here digits counts all significant digits, so one fewer follows the point. The exponent is
// rebuilt with an explicit sign and at least three digits: 1234.5 with 3 digits is first
// "1.23e+03" and then "1.23E+003".
QString ExponentForm(double value, int digits, QChar decimal) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, std::max(digits - 1, 0));
  QString text = QString::fromLatin1(buf, int(r.ptr - buf));
  const int e = text.indexOf(QLatin1Char('e'));
  const int exponent = text.mid(e + 1).toInt();
  text = text.left(e);
  text.replace(QLatin1Char('.'), decimal);
  return text + QStringLiteral("E%1%2").arg(exponent < 0 ? '-' : '+').arg(std::abs(exponent), 3, 10, QLatin1Char('0'));
}

// A negative precision means none was given: 'f' and 'n' then use 2 decimals, the other types 15
// significant digits. For 'e' and 'g' the precision is clamped to 1..18, which also keeps the text
// of ExponentForm within its buffer.
QString FloatPiece(char16_t type, double value, int precision, QChar decimal) {
  switch (type) {
    case 'f': return FormatFixed(value, precision < 0 ? 2 : precision, decimal);
    case 'n': return Grouped(FormatFixed(value, precision < 0 ? 2 : precision, decimal), decimal);
    case 'e': return ExponentForm(value, precision < 0 ? 15 : std::clamp(precision, 1, 18), decimal);
    default: {  // 'g'
      QString text = QString::number(value, 'g', precision < 0 ? 15 : std::clamp(precision, 1, 18)).toUpper();
      text.replace(QLatin1Char('.'), decimal);
      return text;
    }
  }
}

// Parses the format in a single pass and fails on the first thing that doesn't fit. An empty
// number marks a text argument. On false, result may already hold the part built so far, so
// callers must look at the return value first. A format with no specifier at all is accepted and
// yields just its literal text.
bool FormatOne(const QString& format, std::optional<double> number, const QString& text, QString& result) {
  const QChar decimal = LocaleDecimalSeparator();
  result.clear();
  bool used = false;
  const int n = format.size();
  for (int i = 0; i < n;) {
    if (format[i] != QLatin1Char('%')) {
      result += format[i++];
      continue;
    }
    if (++i >= n) return false;
    if (format[i] == QLatin1Char('%')) {
      result += QLatin1Char('%');
      ++i;
      continue;
    }
    // Leaves value at -1 when no digit follows, which keeps "absent" distinct from 0. Stopping
    // above 1000 bounds the padding and keeps the multiplication from overflowing.
    auto readNumber = [&](int& value) {
      value = -1;
      while (i < n && format[i].isDigit()) {
        value = std::max(value, 0) * 10 + format[i++].digitValue();
        if (value > 1000) return false;
      }
      return true;
    };
    // The first number may be an argument index or a width; only a following ':' tells which. In
    // "%0:.1f" the 0 is an index and is dropped, in "%5.2f" the 5 stays as the width. As there is
    // a single argument, 0 is the only index accepted.
    int first = -1;
    if (!readNumber(first)) return false;
    if (i < n && format[i] == QLatin1Char(':')) {  // argument index
      if (first != 0) return false;
      ++i;
      first = -1;
    }
    bool left = false;
    if (first < 0 && i < n && format[i] == QLatin1Char('-')) {
      left = true;
      ++i;
    }
    // A width read before any ':' or '-' is reused here; otherwise it is read now. It remains -1
    // when missing, and the padding test below is then never true.
    int width = first;
    if (width < 0 && !readNumber(width)) return false;
    int precision = -1;
    if (i < n && format[i] == QLatin1Char('.')) {
      ++i;
      if (!readNumber(precision)) return false;
      // A point without digits means precision 0, not the default for the type.
      if (precision < 0) precision = 0;
    }
    if (i >= n || used) return false;  // one argument only
    used = true;
    const char16_t type = format[i++].toLower().unicode();
    QString piece;
    if (type == 'f' || type == 'n' || type == 'e' || type == 'g') {
      // The type must match the argument: numbers take f, n, e and g, texts take only s. Aggregate
      // relies on this refusal to try the text form after the numeric one.
      if (!number) return false;
      piece = FloatPiece(type, *number, precision, decimal);
    } else if (type == 's') {
      if (number) return false;
      piece = precision >= 0 ? text.left(precision) : text;
    } else {
      return false;
    }
    // Pads but never cuts. "%-6.1f|" with 2.0 makes the piece "2.0", adds three spaces on the
    // right and ends as "2.0   |".
    if (width > piece.size()) {
      const QString pad(width - piece.size(), QLatin1Char(' '));
      piece = left ? piece + pad : pad + piece;
    }
    result += piece;
  }
  return true;
}

// A text of the locale's number form.
bool LocaleTextToFloat(const QString& text, double& value) {
  // Turns the locale's form into one with a point before parsing: with a decimal comma "+1,5"
  // becomes "1.5". A point is refused in such a locale, since after the replacement it could no
  // longer be told from the decimal separator.
  QString t = text.trimmed();
  const QChar decimal = LocaleDecimalSeparator();
  if (decimal != QLatin1Char('.')) {
    if (t.contains(QLatin1Char('.'))) return false;
    t.replace(decimal, QLatin1Char('.'));
  }
  if (t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
  if (t.isEmpty()) return false;
  return calc_detail::ReadReal(t, value);
}

enum TAggregate { agSum, agMin, agMax, agAvg };

}  // namespace

bool FormatOneArgument(const QString& Format, double Number, QString& Result) {
  return FormatOne(Format, Number, QString(), Result);
}

bool FormatOneArgument(const QString& Format, const QString& Text, QString& Result) {
  return FormatOne(Format, std::nullopt, Text, Result);
}

TCustomDatasetCalculator::TCustomDatasetCalculator() = default;
TCustomDatasetCalculator::~TCustomDatasetCalculator() = default;

// Cached fields and slots point into the old dataset, so they are dropped as soon as another one
// is set. Setting the same dataset again keeps them.
void TCustomDatasetCalculator::SetDatasetPointer(TDataSet* value) {
  if (value == FDataset) return;
  FDataset = value;
  FFieldCache.clear();
  FSlotFields.clear();
  ResetVariableSlots();
}

// Hands out slots only while Calculate has caching on, since the stored pointers are valid just
// for that walk. It returns -1 for names that aren't fields. The slot is an index into
// FSlotFields, which GetSlotValue reads.
int32_t TCustomDatasetCalculator::VariableSlot(const QString& Name) {
  if (!FCacheFields || !FDataset || !FDataset->Active()) return -1;
  TField* field = FindField(Name);
  if (!field) return -1;
  FSlotFields.push_back(field);
  return int32_t(FSlotFields.size() - 1);
}

// A slot outside the list leaves Result untouched.
void TCustomDatasetCalculator::GetSlotValue(int32_t Slot, TExpResult& Result) {
  if (Slot >= 0 && size_t(Slot) < FSlotFields.size()) ReadField(*FSlotFields[size_t(Slot)], Result);
}

bool TCustomDatasetCalculator::IsCalculatedField(const TField& Field) const { return Field.FieldKind() != fkData; }

// During an aggregate a failed lookup is cached too, as a null pointer, so an unknown name is
// searched for in the dataset only once.
TField* TCustomDatasetCalculator::FindField(const QString& Name) {
  if (!FCacheFields) return FDataset->FindField(Name);
  const auto it = FFieldCache.constFind(Name);
  if (it != FFieldCache.constEnd()) return *it;
  TField* field = FDataset->FindField(Name);
  FFieldCache.insert(Name, field);
  return field;
}

// Fields take precedence: the base calculator sees a name only when the dataset is absent, closed
// or has no such field.
void TCustomDatasetCalculator::GetVariableValue(const QString& Name, TExpResult& Result) {
  TField* field = FDataset && FDataset->Active() ? FindField(Name) : nullptr;
  if (!field) {
    TCalculator::GetVariableValue(Name, Result);
    return;
  }
  ReadField(*field, Result);
}

void TCustomDatasetCalculator::ReadField(TField& Field, TExpResult& Result) {
  TField* field = &Field;
  // Checked before the value is touched, so a calculated field isn't read at all when such fields
  // are switched off.
  if (FNoCalcFields && IsCalculatedField(*field)) {
    Result.Kind = rkString;
    Result.ValueStr.clear();
    return;
  }
  try {
    switch (field->DataType()) {
      case ftSmallint:
      case ftInteger:
      case ftWord:
      case ftAutoInc:
        Result.ValueInt = field->AsInteger();
        Result.Kind = rkInteger;
        break;
      case ftString:
      case ftFixedChar:
      case ftWideString:
      case ftFixedWideChar:
      case ftGuid:
        Result.ValueStr = field->AsString();
        Result.Kind = rkString;
        break;
      case ftLargeint:
        // Large integers become reals because they may not fit the integer result; a double holds
        // them exactly up to 2^53.
        Result.ValueReal = double(field->AsLargeInt());
        Result.Kind = rkReal;
        break;
      case ftFloat:
      case ftCurrency:
      case ftBCD:
        Result.ValueReal = field->AsFloat();
        Result.Kind = rkReal;
        break;
      case ftBoolean:
        Result.ValueBool = field->AsBoolean();
        Result.Kind = rkBoolean;
        break;
      case ftDate:
      case ftDateTime:
      case ftTimeStamp:
        Result.ValueDate = field->AsDateTime();
        Result.Kind = rkDate;
        break;
      case ftTime:
        Result.ValueTime = field->AsDateTime();
        Result.Kind = rkTime;
        break;
      default:
        Result.ValueStr = field->AsString();
        Result.Kind = rkString;
        break;
    }
  } catch (const Exception&) {
    // A field that cannot be read is an empty text, never an exception.
    Result.Kind = rkString;
    Result.ValueStr.clear();
  }
}

void TCustomDatasetCalculator::Calculate() {
  const QString text = Expression().trimmed();
  if (!text.startsWith(QLatin1Char('#')) || !FDataset || !FDataset->Active()) {
    TCalculator::Calculate();
    return;
  }
  // Fields stay where they are while the records are walked: the text's
  // names are placed once, and the places are dropped afterwards.
  FCacheFields = true;
  FFieldCache.clear();
  FSlotFields.clear();
  ResetVariableSlots();
  // Ends caching in a destructor, so the pointers are also dropped when a field's conversion error
  // leaves Aggregate as an exception.
  struct TCacheOff {
    TCustomDatasetCalculator& C;
    ~TCacheOff() {
      C.FCacheFields = false;
      C.FFieldCache.clear();
      C.FSlotFields.clear();
      C.ResetVariableSlots();
    }
  } cacheOff{*this};
  Aggregate(text);
}

void TCustomDatasetCalculator::Aggregate(const QString& text) {
  // The result starts as an error, so each early return only has to fill in the message. The
  // position is one past the last non-space character of the untrimmed expression: "#SUM(Length"
  // has 11 characters and reports 12.
  TExpResult& r = FExpResult;
  r = TExpResult();
  r.Kind = rkError;
  int end = Expression().size();
  while (end > 0 && Expression()[end - 1].isSpace()) --end;
  r.ErrorPos = end + 1;

  const QString body = text.mid(1);
  const int open = body.indexOf(QLatin1Char('('));
  if (open < 0) {
    r.ErrorMsg = QStringLiteral("Ожидалось выражение агрегации атрибута");
    return;
  }
  const QString name = body.left(open).toUpper();
  TAggregate kind;
  if (name == QLatin1String("SUM")) kind = agSum;
  else if (name == QLatin1String("MIN")) kind = agMin;
  else if (name == QLatin1String("MAX")) kind = agMax;
  else if (name == QLatin1String("AVG")) kind = agAvg;
  else {
    r.ErrorMsg = QStringLiteral("Функция агрегации \"%1\"не поддерживается").arg(name);
    return;
  }
  const QString rest = body.mid(open + 1);
  // The last bracket closes the aggregate, so calls inside it keep their own: "LENGTH(Name))"
  // gives the inner text "LENGTH(Name)".
  const int close = rest.lastIndexOf(QLatin1Char(')'));
  if (close < 0) {
    r.ErrorMsg = QStringLiteral("Не хватает закрывающей скобки");
    return;
  }
  const QString inner = rest.left(close);
  const QString format = rest.mid(close + 1).left(kMaxFormatLength);
  r.ValueStr = format;

  // A named field is read directly; anything else is an expression, parsed
  // here once for all the records.
  TField* field = FDataset->FindField(inner);
  const std::shared_ptr<const TParsedExpression> parsed = field ? nullptr : Parse(inner);

  double accumulator = 0;
  int count = 0;
  {
    // The walk is not the user's: controls are told nothing and the
    // record stays where it was.
    FDataset->DisableControls();
    const QString bookmark = FDataset->Bookmark();
    // Runs on every way out of the walk, including the return for incompatible types and
    // exceptions. It swallows errors of its own because a throw from a destructor during unwinding
    // would end the program, and controls must be enabled again in any case.
    struct TRestore {
      TDataSet* D;
      const QString& B;
      ~TRestore() {
        try {
          if (!B.isEmpty()) D->SetBookmark(B);
        } catch (const Exception&) {
        }
        D->EnableControls();
      }
    } restore{FDataset, bookmark};
    TProgressScope progress(FDataset->RecordCount(), QStringLiteral("Выполнение запроса..."), 150);
    FDataset->First();
    for (int index = 0; !FDataset->Eof(); ++index, FDataset->Next()) {
      // Counts visited records, not accepted ones, to stay in step with the maximum taken from
      // RecordCount.
      SetProgressPosition(index);
      if (!AcceptRecord()) continue;
      double value;
      if (field) {
        // Read without ReadField, so a conversion error here isn't turned into an empty text but
        // reaches the caller of Calculate.
        value = field->AsFloat();
      } else {
        TExpResult v;
        parsed->Evaluate(*this, v);
        // Integers and reals are taken as they are and texts must parse in the locale's form;
        // other kinds, errors included, stop the whole aggregate.
        if (v.Kind == rkInteger) value = v.ValueInt;
        else if (v.Kind == rkReal) value = v.ValueReal;
        else if (v.Kind != rkString || !LocaleTextToFloat(v.ValueStr, value)) {
          r.ErrorMsg = QStringLiteral("Несовместимые типы");
          return;
        }
      }
      // The first accepted value seeds MIN and MAX, so the initial 0 never competes with real
      // data. With no accepted records the accumulator stays 0, and that is the result shown.
      if (kind == agSum || kind == agAvg) accumulator += value;
      else if (count == 0 || (kind == agMin ? value < accumulator : value > accumulator)) accumulator = value;
      ++count;
    }
  }
  // The count is tested so that an empty selection gives 0 and not 0/0.
  if (kind == agAvg && count > 0) accumulator /= count;

  const QString number = FloatToStrInf(10, accumulator);
  QString shown = number;
  if (!format.isEmpty()) {
    QString formatted;
    // The format is tried on the number first and then on its text, which lets "%s" work. If
    // neither fits, as with "%d", the plain number is shown.
    if (FormatOneArgument(format, accumulator, formatted) || FormatOneArgument(format, number, formatted))
      shown = formatted;
  }
  r = TExpResult();
  r.Kind = rkReport;
  r.ValueStr = shown;
}

}  // namespace tavex
