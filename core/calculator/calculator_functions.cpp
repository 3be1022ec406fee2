// The built-in functions of TCalculator.

#include <QDate>
#include <QHash>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/calculator/calculator.h"
#include "core/calculator/expression_program.h"
#include "platform/system/exception.h"

namespace tavex {
namespace {

enum TFunctionId {
  fnMin, fnMax, fnAbs, fnSqr, fnSign, fnTrunc, fnCeil, fnFloor, fnRound, fnFix,
  fnSqrt, fnArcTan, fnArcSin, fnArcCos, fnCos, fnSin, fnTan, fnLn, fnLog2, fnLog10,
  fnLength, fnTrim, fnTrimLeft, fnTrimRight, fnLeft, fnRight, fnMiddle, fnIf, fnString, fnPos,
  fnUpCase, fnLoCase, fnChr, fnWordCase, fnStr, fnVal, fnIsNull
};

// The text functions of the table below and what each costs the evaluation's
// text bound (kMaxEvaluationText). Every call is charged the text arguments
// it reads and its text result; before its work, each also counts:
//   LENGTH, ISNULL, IF          nothing more (IF's result is one argument)
//   VAL                         kValWorkPerCharacter a character
//   MIN, MAX (texts)            nothing more: one pass over the arguments
//   TRIM, TRIMLEFT, TRIMRIGHT   its result, asked before it is made
//   LEFT, RIGHT, MIDDLE         the part, asked before it is made
//   STRING                      its result, asked; at most kMaxStringLength
//   POS                         a needle past kShortNeedle characters: its
//                               search table (two characters an entry),
//                               the search linear in both lengths; a
//                               shorter one at most that many compares a
//                               character of the text
//   UPCASE, LOCASE, WORDCASE    kCaseWorkPerCharacter a character, and its
//                               result asked as it grows (kCasePiece at a
//                               time), kCaseGrowthWork each character it
//                               grows by
//   CHR                         one character
//   STR                         its result; the digits asked for past 400
//                               are zeros, never made (FloatToStrInf)
// calculator_test.cpp runs each at its bound.
const QHash<QString, int>& FunctionIds() {
  static const QHash<QString, int> ids = [] {
    const char* names[] = {"MIN", "MAX", "ABS", "SQR", "SIGN", "TRUNC", "CEIL", "FLOOR", "ROUND", "FIX",
                           "SQRT", "ARCTAN", "ARCSIN", "ARCCOS", "COS", "SIN", "TAN", "LN", "LOG2", "LOG10",
                           "LENGTH", "TRIM", "TRIMLEFT", "TRIMRIGHT", "LEFT", "RIGHT", "MIDDLE", "IF", "STRING",
                           "POS", "UPCASE", "LOCASE", "CHR", "WORDCASE", "STR", "VAL", "ISNULL"};
    QHash<QString, int> h;
    for (int i = 0; i < int(sizeof names / sizeof names[0]); ++i) h.insert(QLatin1String(names[i]), i);
    return h;
  }();
  return ids;
}

// A text can grow only so far by STRING: a user's expression must not be able
// to exhaust the memory.
constexpr qsizetype kMaxStringLength = 64 * 1024 * 1024;

bool IsNumber(TResultKind k) { return k == rkInteger || k == rkReal; }
double AsDouble(const TExpResult& v) { return v.Kind == rkInteger ? double(v.ValueInt) : v.ValueReal; }

void SetInt(TExpResult& r, int32_t v) {
  r.Kind = rkInteger;
  r.ValueInt = v;
}
void SetStr(TExpResult& r, const QString& v) {
  r.Kind = rkString;
  r.ValueStr = v;
}
void SetBool(TExpResult& r, bool v) {
  r.Kind = rkBoolean;
  r.ValueBool = v;
}
void SetReal(TExpResult& r, double v) {
  if (!std::isfinite(v)) {
    throw Exception(std::isnan(v) ? QStringLiteral("Недопустимая операция с плавающей точкой")
                                  : QStringLiteral("Переполнение при операции с плавающей точкой"));
  }
  r.Kind = rkReal;
  r.ValueReal = v;
}
int32_t ToInt32(double v) {
  if (!(v >= -2147483648.0 && v <= 2147483647.0)) throw Exception(QStringLiteral("Целочисленное переполнение"));
  return static_cast<int32_t>(v);
}
int32_t Wrap(int64_t x) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(x))); }

// Copy(S, Index, Count) with 1-based Index, as the string rows count.
QString Copy(const QString& s, int64_t index, int64_t count) {
  if (index < 1) index = 1;
  if (count <= 0 || index > s.size()) return QString();
  // Asked before the text is made; the evaluation charges it after.
  calc_detail::EnsureText(std::min<int64_t>(count, s.size() - index + 1));
  return s.mid(qsizetype(index - 1), qsizetype(std::min<int64_t>(count, s.size() - index + 1)));
}

bool IsBlank(QChar c) { return c.unicode() <= 32; }

bool Truth(const TExpResult& v) {
  switch (v.Kind) {
    case rkBoolean: return v.ValueBool;
    case rkInteger: return v.ValueInt != 0;
    case rkReal: return v.ValueReal != 0;
    case rkString: return !v.ValueStr.isEmpty();
    default: return false;
  }
}

// The family of MIN and MAX: numbers, strings, dates or times.
int Family(TResultKind k) {
  switch (k) {
    case rkInteger:
    case rkReal: return 1;
    case rkString: return 2;
    case rkDate: return 3;
    case rkTime: return 4;
    default: return 0;
  }
}

bool MinMax(bool max, const TArgumentDynArray& a, TExpResult& r) {
  if (a.empty()) return false;
  const int family = Family(a[0].Kind);
  if (family == 0) return false;
  for (const TExpResult& v : a)
    if (Family(v.Kind) != family) return false;
  size_t best = 0;
  for (size_t i = 1; i < a.size(); ++i) {
    int c;
    switch (family) {
      case 1: {
        const double x = AsDouble(a[i]), y = AsDouble(a[best]);
        c = x < y ? -1 : (x > y ? 1 : 0);
        break;
      }
      case 2: c = QString::compare(a[i].ValueStr, a[best].ValueStr, Qt::CaseSensitive); break;
      case 3: c = a[i].ValueDate < a[best].ValueDate ? -1 : (a[i].ValueDate > a[best].ValueDate ? 1 : 0); break;
      default: c = a[i].ValueTime < a[best].ValueTime ? -1 : (a[i].ValueTime > a[best].ValueTime ? 1 : 0); break;
    }
    if (max ? c > 0 : c < 0) best = i;
  }
  if (family == 1) {
    const double v = AsDouble(a[best]);
    if (v == std::trunc(v) && std::fabs(v) <= 2147483647.0) SetInt(r, static_cast<int32_t>(v));
    else SetReal(r, v);
  } else {
    r = a[best];
  }
  return true;
}

bool NumberFunction(int id, const TExpResult& a, TExpResult& r) {
  const bool isInt = a.Kind == rkInteger;
  const double x = AsDouble(a);
  switch (id) {
    case fnAbs:
      if (isInt) SetInt(r, Wrap(std::abs(int64_t(a.ValueInt))));
      else SetReal(r, std::fabs(x));
      return true;
    case fnSqr:
      if (isInt) SetInt(r, Wrap(int64_t(a.ValueInt) * a.ValueInt));
      else SetReal(r, x * x);
      return true;
    case fnSign: SetInt(r, x > 0 ? 1 : (x < 0 ? -1 : 0)); return true;
    case fnTrunc: SetInt(r, isInt ? a.ValueInt : ToInt32(std::trunc(x))); return true;
    case fnCeil: SetInt(r, isInt ? a.ValueInt : ToInt32(std::ceil(x))); return true;
    case fnFloor: SetInt(r, isInt ? a.ValueInt : ToInt32(std::floor(x))); return true;
    case fnRound: SetInt(r, isInt ? a.ValueInt : ToInt32(std::nearbyint(x))); return true;
    case fnFix: SetReal(r, isInt ? 0.0 : x - std::trunc(x)); return true;
    case fnSqrt: SetReal(r, std::sqrt(x)); return true;
    case fnArcTan: SetReal(r, std::atan(x)); return true;
    case fnArcSin: SetReal(r, std::asin(x)); return true;
    case fnArcCos: SetReal(r, std::acos(x)); return true;
    case fnCos: SetReal(r, std::cos(x)); return true;
    case fnSin: SetReal(r, std::sin(x)); return true;
    case fnTan: SetReal(r, std::tan(x)); return true;
    case fnLn: SetReal(r, std::log(x)); return true;
    case fnLog2: SetReal(r, std::log2(x)); return true;
    case fnLog10: SetReal(r, std::log10(x)); return true;
    default: return false;
  }
}

// Integer text: optional sign and decimal digits, 32 bits.
bool TextToInt(const QString& text, int32_t& value) {
  const QString t = text.trimmed();
  qsizetype i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) negative = t[i++] == QLatin1Char('-');
  if (i >= t.size()) return false;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    const char16_t c = t[i].unicode();
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int32_t>::max()) return false;
  value = static_cast<int32_t>(v);
  return true;
}

// Real text with "." as the separator and an optional exponent.
bool TextToReal(const QString& text, double& value) {
  QString t = text.trimmed();
  if (t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
  if (t.isEmpty()) return false;
  for (QChar c : t) {
    const char16_t u = c.unicode();
    if (!((u >= '0' && u <= '9') || u == '.' || u == 'e' || u == 'E' || u == '-' || u == '+')) return false;
  }
  return calc_detail::ReadReal(t, value);
}

// Three integers separated by sep: the first separator at the second
// character or later, the second at least two characters after it.
bool ThreeParts(const QString& text, QChar sep, int32_t& n1, int32_t& n2, int32_t& n3) {
  const qsizetype p1 = text.indexOf(sep);
  if (p1 < 1) return false;
  const qsizetype p2 = text.indexOf(sep, p1 + 1);
  if (p2 < p1 + 2) return false;
  return TextToInt(text.left(p1), n1) && TextToInt(text.mid(p1 + 1, p2 - p1 - 1), n2) &&
         TextToInt(text.mid(p2 + 1), n3) && n1 >= 0 && n2 >= 0 && n3 >= 0;
}

// VAL tries its text as an integer, a real (copied, checked, made UTF-8 and
// parsed whole), a truth value, a date and a time: a text of 60 million
// zeros before ".5", charged only as read, took four times the time a unit
// of the bound takes a case conversion. Each character counts as much as
// a case conversion's, before the work.
constexpr int64_t kValWorkPerCharacter = 8;

bool Val(const TExpResult& a, TExpResult& r) {
  if (a.Kind != rkString) {
    r = a;
    return true;
  }
  const QString& s = a.ValueStr;
  int32_t i = 0, n1 = 0, n2 = 0, n3 = 0;
  double d = 0;
  if (TextToInt(s, i)) {
    SetInt(r, i);
  } else if (TextToReal(s, d)) {
    SetReal(r, d);
  } else if (s.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
             s.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
    SetBool(r, s.size() == 4);
  } else if (ThreeParts(s, QLatin1Char('.'), n1, n2, n3)) {
    int year = n3 < 50 ? n3 + 2000 : (n3 < 100 ? n3 + 1900 : n3);
    const QDate date(year, n2, n1);
    if (!date.isValid() || year > 9999) return false;
    r.Kind = rkDate;
    r.ValueDate = QDateToDateTime(date);
  } else if (ThreeParts(s, QLatin1Char(':'), n1, n2, n3)) {
    if (n1 >= 24 || n2 >= 60 || n3 >= 60) return false;
    r.Kind = rkTime;
    r.ValueTime = (n1 * 3600.0 + n2 * 60.0 + n3) / 86400.0;
  } else {
    return false;
  }
  return true;
}

// A case conversion walks every character through Unicode's tables: about
// eight times the work of copying it (64 Mi characters took 1.1 s), charged
// before it runs with its result (as long as the text) asked for, so that
// a text too long is refused before the work.
constexpr int64_t kCaseWorkPerCharacter = 8;
void ChargeCaseWork(const QString& s) {
  calc_detail::ChargeText(kCaseWorkPerCharacter * int64_t(s.size()));
  calc_detail::EnsureText(s.size());
}

// Qt makes a character's longer case form ('ß' upper-cased is "SS", 'İ'
// lower-cased two characters) by inserting into the text it converts, each
// insertion moving the rest: a text of such characters costs its length
// squared (a million of them took 16 s). So a long text is converted in
// pieces whose growth is bounded, and its result is asked for as it grows
// (up to three characters each).
constexpr qsizetype kCasePiece = 64;
// Each character a piece grew by was an insertion into it, many times the
// work of a character converted in place ('ﬃ' upper-cased is "FFI": a text
// of them took six times the time of plain letters charged the same); the
// growth is counted as the piece is made.
constexpr int64_t kCaseGrowthWork = 24;
void ChargeCaseGrowth(qsizetype From, qsizetype To) {
  if (To > From) calc_detail::ChargeText(kCaseGrowthWork * int64_t(To - From));
}
QString ConvertCase(const QString& s, bool upper) {
  if (s.size() <= kCasePiece) {
    QString converted = upper ? s.toUpper() : s.toLower();
    ChargeCaseGrowth(s.size(), converted.size());
    return converted;
  }
  QString out;
  out.reserve(s.size());
  for (qsizetype from = 0; from < s.size();) {
    qsizetype length = std::min(kCasePiece, s.size() - from);
    // A surrogate pair stays in one piece.
    if (from + length < s.size() && s[from + length - 1].isHighSurrogate()) ++length;
    const QStringView piece = QStringView(s).mid(from, length);
    const QString converted = upper ? piece.toString().toUpper() : piece.toString().toLower();
    ChargeCaseGrowth(length, converted.size());
    calc_detail::EnsureText(int64_t(out.size()) + converted.size());
    out += converted;
    from += length;
  }
  return out;
}

// The first place of Needle in Text at From or after, or -1. Qt's search
// compares a needle ending in a repeated character at every place of a text
// of it (|Text| x |Needle|: a needle of 300 in 64 Mi characters took 11 s),
// so a needle longer than a few characters is found by Knuth, Morris and
// Pratt's search, linear in both lengths (its table asked for as text).
constexpr qsizetype kShortNeedle = 16;
qsizetype Find(const QString& Text, const QString& Needle, qsizetype From) {
  const qsizetype m = Needle.size();
  if (m <= kShortNeedle) return Text.indexOf(Needle, From);
  if (From < 0 || Text.size() - From < m) return -1;
  calc_detail::ChargeText(2 * int64_t(m));  // the table: two characters' room an entry
  std::vector<int32_t> border(size_t(m) + 1);
  border[0] = -1;
  for (qsizetype i = 0, k = -1; i < m;) {
    while (k >= 0 && Needle[k] != Needle[i]) k = border[size_t(k)];
    border[size_t(++i)] = int32_t(++k);
  }
  const QChar* text = Text.constData();
  const QChar* needle = Needle.constData();
  for (qsizetype i = From, k = 0; i < Text.size(); ++i) {
    while (k >= 0 && needle[k] != text[i]) k = border[size_t(k)];
    if (++k == m) return i - m + 1;
  }
  return -1;
}

QString WordCase(const QString& s) {
  QString r = ConvertCase(s, false);
  bool wordStart = true;
  for (QChar& c : r) {
    if (c.isLetter() && wordStart) c = c.toUpper();
    wordStart = !c.isLetterOrNumber();
  }
  return r;
}

bool OtherFunction(int id, const TArgumentDynArray& a, TExpResult& r) {
  const size_t n = a.size();
  auto str = [&](size_t i) { return i < n && a[i].Kind == rkString; };
  auto integer = [&](size_t i) { return i < n && a[i].Kind == rkInteger; };
  switch (id) {
    case fnLength:
      if (n != 1 || !str(0)) return false;
      SetInt(r, int32_t(a[0].ValueStr.size()));
      return true;
    case fnTrim:
    case fnTrimLeft:
    case fnTrimRight: {
      if (n != 1 || !str(0)) return false;
      const QString& s = a[0].ValueStr;
      qsizetype from = 0, to = s.size();
      if (id != fnTrimRight)
        while (from < to && IsBlank(s[from])) ++from;
      if (id != fnTrimLeft)
        while (to > from && IsBlank(s[to - 1])) --to;
      calc_detail::EnsureText(to - from);
      SetStr(r, s.mid(from, to - from));
      return true;
    }
    case fnLeft:
      if (n != 2 || !str(0) || !integer(1)) return false;
      SetStr(r, Copy(a[0].ValueStr, 1, a[1].ValueInt));
      return true;
    case fnRight:
      if (n != 2 || !str(0) || !integer(1)) return false;
      SetStr(r, Copy(a[0].ValueStr, int64_t(a[0].ValueStr.size()) - a[1].ValueInt + 1,
                     std::numeric_limits<int32_t>::max()));
      return true;
    case fnMiddle:
      if (n != 3 || !str(0) || !integer(1) || !integer(2)) return false;
      SetStr(r, Copy(a[0].ValueStr, a[1].ValueInt, a[2].ValueInt));
      return true;
    case fnIf:
      if (n != 3) return false;
      r = Truth(a[0]) ? a[1] : a[2];
      return true;
    case fnString: {
      if (n != 2 || !str(0) || !integer(1)) return false;
      const QString& s = a[0].ValueStr;
      const int32_t times = a[1].ValueInt;
      if (times < 2) {
        SetStr(r, s);
      } else {
        if (s.size() > 0 && s.size() > kMaxStringLength / times)
          throw Exception(QStringLiteral("Слишком длинная строка"));
        // Asked before the text is made; the evaluation charges it after.
        calc_detail::EnsureText(int64_t(s.size()) * times);
        SetStr(r, s.repeated(times));
      }
      return true;
    }
    case fnPos: {
      if ((n != 2 && n != 3) || !str(0) || !str(1) || (n == 3 && !integer(2))) return false;
      const QString& sub = a[0].ValueStr;
      const QString& s = a[1].ValueStr;
      const int64_t start = n == 3 ? std::max<int64_t>(a[2].ValueInt, 1) : 1;
      SetInt(r, sub.isEmpty() || start > s.size() ? 0 : int32_t(Find(s, sub, qsizetype(start - 1)) + 1));
      return true;
    }
    case fnUpCase:
    case fnLoCase:
      if (n != 1 || !str(0)) return false;
      ChargeCaseWork(a[0].ValueStr);
      SetStr(r, ConvertCase(a[0].ValueStr, id == fnUpCase));
      return true;
    case fnChr:
      if (n != 1 || !integer(0) || a[0].ValueInt < 0 || a[0].ValueInt > 0xFFFF) return false;
      SetStr(r, QString(QChar(char16_t(a[0].ValueInt))));
      return true;
    case fnWordCase:
      if (n != 1 || !str(0)) return false;
      ChargeCaseWork(a[0].ValueStr);
      SetStr(r, WordCase(a[0].ValueStr));
      return true;
    case fnStr: {
      if (n < 1 || n > 2 || (n == 2 && !integer(1))) return false;
      const TResultKind k = a[0].Kind;
      if (k != rkBoolean && k != rkInteger && k != rkReal && k != rkDate && k != rkTime) return false;
      if (k == rkReal) SetStr(r, CalcFloatToStr(a[0].ValueReal, n == 2 ? a[1].ValueInt : 10));
      else SetStr(r, ExpResultToString(a[0]));
      return true;
    }
    case fnVal:
      if (n == 1 && a[0].Kind == rkString) calc_detail::ChargeText(kValWorkPerCharacter * int64_t(a[0].ValueStr.size()));
      return n == 1 && Val(a[0], r);
    case fnIsNull:
      if (n != 1) return false;
      SetBool(r, a[0].Kind == rkNone || (a[0].Kind == rkString && a[0].ValueStr.isEmpty()));
      return true;
    default:
      return false;
  }
}

}  // namespace

void TCalculator::GetFunctionValue(const QString& Name, const TArgumentDynArray& Arguments, TExpResult& Result) {
  Result.Kind = rkError;
  const auto& ids = FunctionIds();
  const auto it = ids.constFind(Name);
  bool done = false;
  if (it != ids.constEnd()) {
    const int id = *it;
    if (id == fnMin || id == fnMax) done = MinMax(id == fnMax, Arguments, Result);
    else if (Arguments.size() == 1 && IsNumber(Arguments[0].Kind) && NumberFunction(id, Arguments[0], Result))
      done = true;
    else done = OtherFunction(id, Arguments, Result);
  }
  if (!done) {
    Result = TExpResult();
    Result.Kind = rkError;
    if (OnGetFunctionValue) OnGetFunctionValue(this, Name, Arguments, Result);
  }
}

}  // namespace tavex
