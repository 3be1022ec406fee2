#include "core/calculator/expression_program.h"

#include <QDate>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/system/exception.h"

namespace tavex::calc_detail {
namespace {

const QString& MsgClosingQuote() {
  static const QString s = QStringLiteral("Закрывающая кавычка не найдена");
  return s;
}

bool IsDigit(char16_t c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsHighLatin(char16_t c) { return c >= 192 && c <= 255; }

// Reads a decimal integer of digits only; false when empty, not digits or
// beyond 32 bits.
bool ReadInt32(const QString& text, int32_t& value) {
  if (text.isEmpty()) return false;
  int64_t v = 0;
  for (QChar ch : text) {
    if (!IsDigit(ch.unicode())) return false;
    v = v * 10 + (ch.unicode() - '0');
    if (v > std::numeric_limits<int32_t>::max()) return false;
  }
  value = static_cast<int32_t>(v);
  return true;
}

}  // namespace

bool ReadReal(const QString& text, double& value) {
  const std::string s = text.toStdString();
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, value, std::chars_format::general);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

QString UpperAscii(const QString& text) {
  QString result = text;
  for (QChar& ch : result) {
    const char16_t c = ch.unicode();
    if (c >= 'a' && c <= 'z') ch = QChar(char16_t(c - 32));
  }
  return result;
}

// ---------------------------------------------------------------------------
// Token reader

TLexer::TLexer(const QString& text, const TCalcDelimiters& delimiters) : FText(text), FDelims(delimiters) {}

void TLexer::Fail(const QString& message) {
  Lexem = lxError;
  Message = message;
}

void TLexer::Next() {
  if (Lexem == lxError) return;
  const int n = FText.size();
  while (FIndex < n && FText[FIndex].unicode() <= 32) ++FIndex;
  if (FIndex >= n) {
    Lexem = lxEnd;
    return;
  }
  const QChar c = FText[FIndex];
  const char16_t u = c.unicode();
  switch (u) {
    case '(': case ')': case '*': case '+': case '-': case '/': case '=': case '^':
      Lexem = lxSymbol;
      Symbol = u;
      ++FIndex;
      return;
    default:
      break;
  }
  if (c == FDelims.Argument) {
    Lexem = lxSymbol;
    Symbol = u;
    ++FIndex;
    return;
  }
  if (u == '<' || u == '>') {
    Lexem = lxSymbol;
    Symbol = u;
    ++FIndex;
    if (FIndex < n) {
      const char16_t d = FText[FIndex].unicode();
      if ((d == '=' || d == '>') && !(u == '>' && d == '>')) {
        Symbol = u == '<' ? (d == '=' ? symLessEqual : symNotEqual) : symGreaterEqual;
        ++FIndex;
      }
    }
    return;
  }
  if (u == '"' || u == '\'') {
    const int close = FText.indexOf(c, FIndex + 1);
    if (close < 0) {
      FIndex = n;
      LexicalError = true;
      Fail(MsgClosingQuote());
      return;
    }
    Ident = FText.mid(FIndex + 1, close - FIndex - 1);
    FIndex = close + 1;
    Lexem = u == '\'' ? lxString : lxVariable;
    return;
  }
  if (IsDigit(u) || c == FDelims.Float || c == FDelims.Time) {
    ReadNumber();
    return;
  }
  if (IsAsciiLetter(u) || u == '_' || u == '[' || IsHighLatin(u)) {
    ReadIdentifier();
    return;
  }
  ++FIndex;
  LexicalError = true;
  Fail(QStringLiteral("Недопустимый символ \"%1\"").arg(c));
}

void TLexer::ReadNumber() {
  const int n = FText.size();
  const int start = FIndex;
  int floatSeps = 0, timeSeps = 0;
  bool allDigits = true;
  while (FIndex < n) {
    const QChar ch = FText[FIndex];
    const char16_t u = ch.unicode();
    if (IsDigit(u)) {
    } else if (ch == FDelims.Float) {
      ++floatSeps;
      allDigits = false;
    } else if (ch == FDelims.Time) {
      ++timeSeps;
      allDigits = false;
    } else if (u == 'E' || u == 'e') {
      allDigits = false;
    } else if (u == '-' && FIndex > start && (FText[FIndex - 1] == QLatin1Char('E') || FText[FIndex - 1] == QLatin1Char('e'))) {
      allDigits = false;
    } else {
      break;
    }
    ++FIndex;
  }
  const QString text = FText.mid(start, FIndex - start);
  LexicalError = true;  // every failure below is the reader's own

  if (allDigits) {
    if (!ReadInt32(text, IntValue)) {
      Fail(QStringLiteral("Целая константа не должна превышать 2147483647"));
      return;
    }
    Lexem = lxInteger;
    LexicalError = false;
    return;
  }
  const bool isDate = floatSeps >= 2;
  const bool isTime = !isDate && timeSeps >= 2;
  if (!isDate && !isTime && floatSeps == 1) {
    QString real = text;
    real.replace(FDelims.Float, QLatin1Char('.'));
    if (ReadReal(real, RealValue)) {
      Lexem = lxReal;
      LexicalError = false;
      return;
    }
  }
  const QString badNumber = QStringLiteral("Ошибка в вещественном числе");
  if (!isDate && !isTime) {
    Fail(badNumber);
    return;
  }
  // A date d.m.y or a time h:m:s: three integer parts.
  QString parts = text;
  parts.replace(FDelims.Float, QLatin1Char('.'));
  parts.replace(FDelims.Time, QLatin1Char('.'));
  const int p1 = parts.indexOf(QLatin1Char('.'));
  const int p2 = p1 < 0 ? -1 : parts.indexOf(QLatin1Char('.'), p1 + 1);
  int32_t n1 = 0, n2 = 0, n3 = 0;
  if (p2 < 0 || !ReadInt32(parts.left(p1), n1) || !ReadInt32(parts.mid(p1 + 1, p2 - p1 - 1), n2) ||
      !ReadInt32(parts.mid(p2 + 1), n3)) {
    Fail(badNumber);
    return;
  }
  if (isDate) {
    int year = n3;
    if (year < 50) year += 2000;
    else if (year < 100) year += 1900;
    const QDate date(year, n2, n1);
    if (year < 1 || year > 9999 || !date.isValid()) {
      Fail(QStringLiteral("Недопустимая дата"));
      return;
    }
    DateValue = QDateToDateTime(date);
    Lexem = lxDate;
  } else {
    if (n1 >= 24 || n2 >= 60 || n3 >= 60) {
      Fail(QStringLiteral("Недопустимое время"));
      return;
    }
    DateValue = (n1 * 3600.0 + n2 * 60.0 + n3) / 86400.0;
    Lexem = lxTime;
  }
  LexicalError = false;
}

void TLexer::ReadIdentifier() {
  const int n = FText.size();
  const int start = FIndex;
  const bool bracketed = FText[FIndex] == QLatin1Char('[');
  ++FIndex;
  while (FIndex < n) {
    const char16_t u = FText[FIndex].unicode();
    if (u == '.' || IsDigit(u) || IsAsciiLetter(u) || u == ']' || u == '_' || IsHighLatin(u)) ++FIndex;
    else break;
  }
  Ident = UpperAscii(FText.mid(start, FIndex - start));
  if (bracketed) {
    const int close = Ident.indexOf(QLatin1Char(']'));
    if (close < 0) {
      LexicalError = true;
      Fail(QStringLiteral("Ожидается символ \"]\""));
    } else if (Ident.indexOf(QLatin1Char(']'), close + 1) >= 0) {
      LexicalError = true;
      Fail(QStringLiteral("Неожиданный символ \"]\""));
    } else if (close + 1 >= Ident.size() || Ident[close + 1] != QLatin1Char('.')) {
      LexicalError = true;
      Fail(QStringLiteral("Ожидается символ \".\""));
    } else {
      Lexem = lxIdent;
    }
    return;
  }
  static const struct {
    const char* Word;
    uint16_t Code;
  } kWords[] = {{"AND", symAnd}, {"OR", symOr},   {"NOT", symNot}, {"DIV", symDiv},   {"MOD", symMod},
                {"XOR", symXor}, {"SHR", symShr}, {"SHL", symShl}, {"LIKE", symLike}, {"SOUNDSLIKE", symSoundsLike}};
  for (const auto& w : kWords) {
    if (Ident == QLatin1String(w.Word)) {
      Lexem = lxSymbol;
      Symbol = w.Code;
      return;
    }
  }
  if (Ident == QLatin1String("TRUE") || Ident == QLatin1String("FALSE")) {
    Lexem = lxBoolean;
    BoolValue = Ident.size() == 4;
    return;
  }
  Lexem = lxIdent;
}

// ---------------------------------------------------------------------------
// Parser: builds the tree in the order the text is read. Each node keeps the
// position reading had reached when it was complete (the token after it
// already read): that is where an error of its evaluation is reported.

namespace {

class TParser {
 public:
  TParser(TProgram& program, const QString& text) : P(program), L(text, program.Delimiters) {}

  void Run(bool emptyAsTrue) {
    L.Next();
    if (L.Lexem == lxEnd && emptyAsTrue) {
      TExpResult value;
      value.Kind = rkBoolean;
      value.ValueBool = true;
      P.Root = AddLiteral(std::move(value));
    } else {
      P.Root = Relation();
      if (L.Lexem != lxEnd && L.Lexem != lxError) L.Fail(QStringLiteral("Недопустимые знаки после конца выражения"));
    }
    if (L.Lexem == lxError) {
      P.Failed = true;
      P.ErrorMsg = L.Message;
      P.ErrorPos = L.Pos();
      P.Nodes.clear();
      P.Root = -1;
    }
  }

 private:
  bool Failed() const { return L.Lexem == lxError; }

  // A level waiting for ")" reports the missing parenthesis, unless the
  // reader itself failed: its message says more.
  void ParenError() {
    if (!L.LexicalError) L.Fail(QStringLiteral("Закрывающая скобка не найдена"));
  }

  // Parentheses and calls are read by recursion: a limit far beyond any
  // written expression keeps a hostile text from exhausting the stack.
  static constexpr int kMaxNesting = 256;
  int Nesting = 0;
  struct TNestingLevel {
    int& Level;
    ~TNestingLevel() { --Level; }
  };
  bool TooDeep() {
    if (Nesting < kMaxNesting) return false;
    L.LexicalError = true;  // the enclosing levels keep this message
    L.Fail(QStringLiteral("Слишком глубокая вложенность скобок"));
    return true;
  }

  int32_t Add(TNode node) {
    node.Pos = L.Pos();
    P.Nodes.push_back(std::move(node));
    return static_cast<int32_t>(P.Nodes.size() - 1);
  }
  int32_t AddLiteral(TExpResult value) {
    TNode node;
    node.Kind = TNodeKind::Literal;
    node.Value = std::move(value);
    return Add(std::move(node));
  }
  int32_t AddOp(TNodeKind kind, uint16_t op, int32_t left, int32_t right = -1) {
    TNode node;
    node.Kind = kind;
    node.Op = op;
    node.Left = left;
    node.Right = right;
    return Add(std::move(node));
  }

  static bool IsRelOp(uint16_t s) {
    return s == '=' || s == '<' || s == '>' || s == symNotEqual || s == symLessEqual || s == symGreaterEqual;
  }
  static bool IsAddOp(uint16_t s) { return s == '+' || s == '-' || s == symOr || s == symXor; }
  static bool IsMulOp(uint16_t s) {
    return s == '*' || s == '/' || s == symAnd || s == symDiv || s == symMod || s == symShr || s == symShl;
  }

  int32_t Relation() {
    int32_t left = Simple();
    if (Failed()) return -1;
    while (L.Lexem == lxSymbol && IsRelOp(L.Symbol)) {
      const uint16_t op = L.Symbol;
      L.Next();
      const int32_t right = Simple();
      if (Failed()) return -1;
      left = AddOp(TNodeKind::Relation, op, left, right);
    }
    return left;
  }

  int32_t Simple() {
    uint16_t sign = 0;
    if (L.IsSymbol('+') || L.IsSymbol('-')) {
      sign = L.Symbol;
      L.Next();
    }
    int32_t left = Term();
    if (Failed()) return -1;
    if (sign) left = AddOp(TNodeKind::Sign, sign, left);
    while (L.Lexem == lxSymbol && IsAddOp(L.Symbol)) {
      const uint16_t op = L.Symbol;
      L.Next();
      const int32_t right = Term();
      if (Failed()) return -1;
      left = AddOp(TNodeKind::Simple, op, left, right);
    }
    return left;
  }

  int32_t Term() {
    int32_t left = Power();
    if (Failed()) return -1;
    while (L.Lexem == lxSymbol && IsMulOp(L.Symbol)) {
      const uint16_t op = L.Symbol;
      L.Next();
      const int32_t right = Power();
      if (Failed()) return -1;
      left = AddOp(TNodeKind::Term, op, left, right);
    }
    return left;
  }

  int32_t Power() {
    int32_t left = NotFactor();
    if (Failed()) return -1;
    while (L.IsSymbol('^')) {
      L.Next();
      const int32_t right = NotFactor();
      if (Failed()) return -1;
      left = AddOp(TNodeKind::Power, '^', left, right);
    }
    return left;
  }

  int32_t NotFactor() {
    if (!L.IsSymbol(symNot)) return Factor();
    L.Next();
    const int32_t operand = Factor();
    if (Failed()) return -1;
    return AddOp(TNodeKind::Not, symNot, operand);
  }

  int32_t Factor() {
    TExpResult value;
    switch (L.Lexem) {
      case lxString:
        value.Kind = rkString;
        value.ValueStr = L.Ident;
        break;
      case lxInteger:
        value.Kind = rkInteger;
        value.ValueInt = L.IntValue;
        break;
      case lxReal:
        value.Kind = rkReal;
        value.ValueReal = L.RealValue;
        break;
      case lxDate:
        value.Kind = rkDate;
        value.ValueDate = L.DateValue;
        break;
      case lxTime:
        value.Kind = rkTime;
        value.ValueTime = L.DateValue;
        break;
      case lxBoolean:
        value.Kind = rkBoolean;
        value.ValueBool = L.BoolValue;
        break;
      case lxIdent:
      case lxVariable:
        return Name();
      case lxSymbol:
        if (L.Symbol == '(') {
          if (TooDeep()) return -1;
          const TNestingLevel level{++Nesting};
          L.Next();
          const int32_t inner = Relation();
          if (Failed() || !L.IsSymbol(')')) {
            ParenError();
            return -1;
          }
          L.Next();
          return Failed() ? -1 : inner;
        }
        L.Fail(QStringLiteral("Ошибка в выражении"));
        return -1;
      case lxError:
        // The reader's own message stands.
        return -1;
      default:
        L.Fail(QStringLiteral("Ошибка в выражении"));
        return -1;
    }
    L.Next();
    const int32_t node = AddLiteral(std::move(value));
    return Failed() ? -1 : node;
  }

  // A name is a variable, or a function call when "(" follows it.
  int32_t Name() {
    TNode node;
    node.Name = UpperAscii(L.Ident);
    L.Next();
    if (Failed()) return -1;
    if (!L.IsSymbol('(')) {
      node.Kind = TNodeKind::Variable;
      const auto known = std::find(P.Variables.begin(), P.Variables.end(), node.Name);
      node.Slot = int32_t(known - P.Variables.begin());
      if (known == P.Variables.end()) P.Variables.push_back(node.Name);
      return Add(std::move(node));
    }
    node.Kind = TNodeKind::Call;
    if (TooDeep()) return -1;
    const TNestingLevel level{++Nesting};
    const uint16_t delimiter = P.Delimiters.Argument.unicode();
    L.Next();
    for (;;) {
      const int32_t argument = Relation();
      if (Failed()) {
        ParenError();
        return -1;
      }
      node.Args.push_back(argument);
      if (!L.IsSymbol(delimiter)) break;
      L.Next();
    }
    if (!L.IsSymbol(')')) {
      ParenError();
      return -1;
    }
    L.Next();
    if (Failed()) return -1;
    return Add(std::move(node));
  }

  TProgram& P;
  TLexer L;
};

}  // namespace

void FoldConstants(TProgram& program);
void BuildFastCode(TProgram& program);

void TProgram::Parse(TProgram& program, const QString& text, bool emptyAsTrue) {
  TParser(program, text).Run(emptyAsTrue);
  FoldConstants(program);
  BuildFastCode(program);
  program.Bound.assign(program.Variables.size(), -1);
}

// ---------------------------------------------------------------------------
// Evaluation

namespace {

struct TEvalError {
  QString Msg;
  int32_t Pos;
};

[[noreturn]] void Raise(const QString& message, int32_t pos) { throw TEvalError{message, pos}; }

[[noreturn]] void Incompatible(int32_t pos) { Raise(QStringLiteral("Несовместимые типы"), pos); }
[[noreturn]] void BadBoolOp(int32_t pos) {
  Raise(QStringLiteral("Недопустимая операция над логическими операндами"), pos);
}
[[noreturn]] void BadStringOp(int32_t pos) { Raise(QStringLiteral("Недопустимая операция над строками"), pos); }
[[noreturn]] void BadRealOp(int32_t pos) {
  Raise(QStringLiteral("Недопустимая операция над вещественными числами"), pos);
}
[[noreturn]] void BadDateOp(int32_t pos) { Raise(QStringLiteral("Недопустимая операция над датами"), pos); }
[[noreturn]] void BadTimeOp(int32_t pos) { Raise(QStringLiteral("Недопустимая операция над временем"), pos); }
[[noreturn]] void DivByZero(int32_t pos) { Raise(QStringLiteral("Деление на ноль"), pos); }
[[noreturn]] void IntOverflow(int32_t pos) { Raise(QStringLiteral("Целочисленное переполнение"), pos); }

bool IsNumber(TResultKind k) { return k == rkInteger || k == rkReal; }
double AsDouble(const TExpResult& v) { return v.Kind == rkInteger ? double(v.ValueInt) : v.ValueReal; }

void SetReal(TExpResult& v, double x, int32_t pos) {
  if (!std::isfinite(x)) {
    Raise(std::isnan(x) ? QStringLiteral("Недопустимая операция с плавающей точкой")
                        : QStringLiteral("Переполнение при операции с плавающей точкой"),
          pos);
  }
  v.Kind = rkReal;
  v.ValueReal = x;
}

void SetBool(TExpResult& v, bool b) {
  v.Kind = rkBoolean;
  v.ValueBool = b;
}

int32_t Wrap(int64_t x) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(x))); }

template <typename T>
bool Compare(uint16_t op, const T& a, const T& b) {
  switch (op) {
    case '=': return a == b;
    case symNotEqual: return a != b;
    case '<': return a < b;
    case '>': return a > b;
    case symLessEqual: return a <= b;
    default: return a >= b;
  }
}

void ApplyRelation(uint16_t op, TExpResult& l, const TExpResult& r, int32_t pos) {
  bool b;
  switch (l.Kind) {
    case rkBoolean:
      if (r.Kind != rkBoolean) Incompatible(pos);
      b = Compare<int>(op, l.ValueBool, r.ValueBool);
      break;
    case rkString:
      if (r.Kind != rkString) Incompatible(pos);
      b = Compare<int>(op, QString::compare(l.ValueStr, r.ValueStr, Qt::CaseSensitive), 0);
      l.ValueStr.clear();
      break;
    case rkInteger:
      if (r.Kind == rkInteger) b = Compare(op, l.ValueInt, r.ValueInt);
      else if (r.Kind == rkReal) b = Compare(op, double(l.ValueInt), r.ValueReal);
      else Incompatible(pos);
      break;
    case rkReal:
      if (!IsNumber(r.Kind)) Incompatible(pos);
      b = Compare(op, l.ValueReal, AsDouble(r));
      break;
    case rkDate:
      if (r.Kind != rkDate) Incompatible(pos);
      b = Compare(op, l.ValueDate, r.ValueDate);
      break;
    case rkTime:
      if (r.Kind != rkTime) Incompatible(pos);
      b = Compare(op, l.ValueTime, r.ValueTime);
      break;
    default:
      return;  // no operators: the left operand passes through
  }
  SetBool(l, b);
}

void ApplySimple(uint16_t op, TExpResult& l, const TExpResult& r, int32_t pos) {
  switch (l.Kind) {
    case rkBoolean:
      if (r.Kind != rkBoolean) Incompatible(pos);
      if (op == symOr) l.ValueBool = l.ValueBool || r.ValueBool;
      else if (op == symXor) l.ValueBool = l.ValueBool != r.ValueBool;
      else BadBoolOp(pos);
      return;
    case rkString:
      if (r.Kind != rkString) Incompatible(pos);
      if (op != '+') BadStringOp(pos);
      l.ValueStr += r.ValueStr;
      return;
    case rkInteger:
      if (r.Kind == rkInteger) {
        switch (op) {
          case '+': l.ValueInt = Wrap(int64_t(l.ValueInt) + r.ValueInt); break;
          case '-': l.ValueInt = Wrap(int64_t(l.ValueInt) - r.ValueInt); break;
          case symOr: l.ValueInt |= r.ValueInt; break;
          default: l.ValueInt ^= r.ValueInt; break;
        }
        return;
      }
      [[fallthrough]];
    case rkReal: {
      if (!IsNumber(r.Kind)) Incompatible(pos);
      if (op != '+' && op != '-') BadRealOp(pos);
      const double a = AsDouble(l), b = AsDouble(r);
      SetReal(l, op == '+' ? a + b : a - b, pos);
      return;
    }
    case rkDate:
      BadDateOp(pos);
    case rkTime:
      BadTimeOp(pos);
    default:
      return;
  }
}

void ApplyTerm(uint16_t op, TExpResult& l, const TExpResult& r, int32_t pos) {
  switch (l.Kind) {
    case rkBoolean:
      if (op != symAnd) BadBoolOp(pos);
      if (r.Kind != rkBoolean) Incompatible(pos);
      l.ValueBool = l.ValueBool && r.ValueBool;
      return;
    case rkString:
      Incompatible(pos);
    case rkInteger:
      if (r.Kind == rkInteger) {
        const int32_t a = l.ValueInt, b = r.ValueInt;
        switch (op) {
          case '*': l.ValueInt = Wrap(int64_t(a) * b); return;
          case '/':
            if (b == 0) DivByZero(pos);
            SetReal(l, double(a) / double(b), pos);
            return;
          case symAnd: l.ValueInt = a & b; return;
          case symDiv:
          case symMod:
            if (b == 0) DivByZero(pos);
            if (a == std::numeric_limits<int32_t>::min() && b == -1) IntOverflow(pos);
            l.ValueInt = op == symDiv ? a / b : a % b;
            return;
          case symShr: l.ValueInt = static_cast<int32_t>(static_cast<uint32_t>(a) >> (b & 31)); return;
          default: l.ValueInt = static_cast<int32_t>(static_cast<uint32_t>(a) << (b & 31)); return;
        }
      }
      if (r.Kind != rkReal) Incompatible(pos);
      [[fallthrough]];
    case rkReal: {
      if (op != '*' && op != '/') BadRealOp(pos);
      if (!IsNumber(r.Kind)) Incompatible(pos);
      const double a = AsDouble(l), b = AsDouble(r);
      if (op == '/' && b == 0) DivByZero(pos);
      SetReal(l, op == '*' ? a * b : a / b, pos);
      return;
    }
    case rkDate:
      BadDateOp(pos);
    case rkTime:
      BadTimeOp(pos);
    default:
      return;
  }
}

void ApplyPower(TExpResult& l, const TExpResult& r, int32_t pos) {
  if (!IsNumber(l.Kind) || !IsNumber(r.Kind))
    Raise(QStringLiteral("Возведение в степень определено только для чисел"), pos);
  const double x = std::pow(AsDouble(l), AsDouble(r));
  if (l.Kind == rkInteger && r.Kind == rkInteger && std::isfinite(x) && std::fabs(x) <= 2147483647.0) {
    l.Kind = rkInteger;
    l.ValueInt = static_cast<int32_t>(std::nearbyint(x));
    return;
  }
  SetReal(l, x, pos);
}

void ApplySign(uint16_t op, TExpResult& v, int32_t pos) {
  if (v.Kind == rkInteger) {
    if (op == '-') v.ValueInt = Wrap(-int64_t(v.ValueInt));
  } else if (v.Kind == rkReal) {
    if (op == '-') v.ValueReal = -v.ValueReal;
  } else {
    Raise(QStringLiteral("Унарные плюс/минус допустимы только для целых и вещественных операндов"), pos);
  }
}

void ApplyNot(TExpResult& v, int32_t pos) {
  if (v.Kind == rkInteger) v.ValueInt = ~v.ValueInt;
  else if (v.Kind == rkBoolean) v.ValueBool = !v.ValueBool;
  else Raise(QStringLiteral("Неприменимая операция"), pos);
}

void ApplyBinary(const TNode& n, TExpResult& l, const TExpResult& r) {
  // Two reals under + - * /: the common case of per-record arithmetic, done
  // here; anything unusual (a zero divisor, an overflow) goes the full way
  // for its error.
  if (l.Kind == rkReal && r.Kind == rkReal) {
    double x;
    bool done = true;
    if (n.Kind == TNodeKind::Simple && n.Op == '+') x = l.ValueReal + r.ValueReal;
    else if (n.Kind == TNodeKind::Simple && n.Op == '-') x = l.ValueReal - r.ValueReal;
    else if (n.Kind == TNodeKind::Term && n.Op == '*') x = l.ValueReal * r.ValueReal;
    else if (n.Kind == TNodeKind::Term && n.Op == '/' && r.ValueReal != 0) x = l.ValueReal / r.ValueReal;
    else done = false;
    if (done && std::isfinite(x)) {
      l.ValueReal = x;
      return;
    }
  }
  switch (n.Kind) {
    case TNodeKind::Relation: ApplyRelation(n.Op, l, r, n.Pos); break;
    case TNodeKind::Simple: ApplySimple(n.Op, l, r, n.Pos); break;
    case TNodeKind::Term: ApplyTerm(n.Op, l, r, n.Pos); break;
    default: ApplyPower(l, r, n.Pos); break;
  }
}

// Copies a value: only the field its kind uses (and the text, which the
// aggregates' report kind also uses).
void CopyValue(TExpResult& out, const TExpResult& v) {
  out.Kind = v.Kind;
  switch (v.Kind) {
    case rkBoolean: out.ValueBool = v.ValueBool; break;
    case rkInteger: out.ValueInt = v.ValueInt; break;
    case rkReal: out.ValueReal = v.ValueReal; break;
    case rkDate: out.ValueDate = v.ValueDate; break;
    case rkTime: out.ValueTime = v.ValueTime; break;
    default: out.ValueStr = v.ValueStr; break;
  }
}

// Presets a result for a handler: kind rkError, no stale values.
void ResetForHandler(TExpResult& r) {
  r.Kind = rkError;
  r.ValueBool = false;
  r.ValueInt = 0;
  r.ValueReal = 0;
  r.ValueDate = 0;
  r.ValueTime = 0;
  r.ErrorPos = 0;
  if (!r.ValueStr.isNull()) r.ValueStr = QString();
  if (!r.ErrorMsg.isNull()) r.ErrorMsg = QString();
}

}  // namespace

class TEvalContext {
 public:
  TEvalContext(const TProgram& program, TCalculator& calculator, TExpResult* scratch, bool useSlots)
      : P(program), C(calculator), Scratch(scratch), Slots(useSlots) {}
  void Eval(int32_t index, TExpResult& out);

 private:
  const TProgram& P;
  TCalculator& C;
  TExpResult* Scratch;
  bool Slots;
};

void TEvalContext::Eval(int32_t index, TExpResult& out) {
  const TNode& n = P.Nodes[index];
  switch (n.Kind) {
    case TNodeKind::Literal:
      CopyValue(out, n.Value);
      return;
    case TNodeKind::Relation:
    case TNodeKind::Simple:
    case TNodeKind::Term:
    case TNodeKind::Power: {
      Eval(n.Left, out);
      if (Scratch) {
        TExpResult& right = Scratch[n.Right];
        Eval(n.Right, right);
        ApplyBinary(n, out, right);
      } else {
        TExpResult right;
        Eval(n.Right, right);
        ApplyBinary(n, out, right);
      }
      return;
    }
    case TNodeKind::Sign:
      Eval(n.Left, out);
      ApplySign(n.Op, out, n.Pos);
      return;
    case TNodeKind::Not:
      Eval(n.Left, out);
      ApplyNot(out, n.Pos);
      return;
    case TNodeKind::Variable: {
      if (n.Name.isEmpty()) Raise(QString(), n.Pos);
      const int32_t slot = Slots && n.Slot >= 0 ? P.Bound[size_t(n.Slot)] : -1;
      try {
        if (slot >= 0) {
          out.Kind = rkError;
          TEvaluator::SlotValue(C, slot, out);
        } else {
          ResetForHandler(out);
          TEvaluator::Variable(C, n.Name, out);
        }
      } catch (const EAbort&) {
        throw;
      } catch (const Exception& e) {
        Raise(e.Message(), n.Pos);
      }
      if (out.Kind == rkError) Raise(QStringLiteral("Ожидалась открывающая скобка"), n.Pos);
      return;
    }
    case TNodeKind::Call: {
      TArgumentDynArray arguments(n.Args.size());
      for (size_t i = 0; i < n.Args.size(); ++i) Eval(n.Args[i], arguments[i]);
      if (n.Name.isEmpty()) Raise(QString(), n.Pos);
      ResetForHandler(out);
      try {
        TEvaluator::Function(C, n.Name, arguments, out);
      } catch (const EAbort&) {
        throw;
      } catch (const Exception& e) {
        Raise(e.Message(), n.Pos);
      }
      if (out.Kind == rkError)
        Raise(QStringLiteral("Неизвестный идентификатор или недопустимый тип аргумента при вызове функции"), n.Pos);
      return;
    }
  }
}

// Operators on literals only are computed once here; one that fails (a zero
// divisor) is left to fail with its position at each evaluation.
void FoldConstants(TProgram& program) {
  auto literal = [&](int32_t i) { return i >= 0 && program.Nodes[size_t(i)].Kind == TNodeKind::Literal; };
  // Children come before their parents, so one pass folds whole subtrees.
  for (TNode& n : program.Nodes) {
    if (n.Kind == TNodeKind::Literal || n.Kind == TNodeKind::Variable || n.Kind == TNodeKind::Call) continue;
    const bool unary = n.Kind == TNodeKind::Sign || n.Kind == TNodeKind::Not;
    if (!literal(n.Left) || (!unary && !literal(n.Right))) continue;
    TExpResult value;
    CopyValue(value, program.Nodes[size_t(n.Left)].Value);
    try {
      if (n.Kind == TNodeKind::Sign) ApplySign(n.Op, value, n.Pos);
      else if (n.Kind == TNodeKind::Not) ApplyNot(value, n.Pos);
      else ApplyBinary(n, value, program.Nodes[size_t(n.Right)].Value);
    } catch (const TEvalError&) {
      continue;
    }
    n.Kind = TNodeKind::Literal;
    n.Value = std::move(value);
    n.Left = n.Right = -1;
  }
}

// ---------------------------------------------------------------------------
// The flat form

namespace {

bool FastKind(TResultKind k) { return k == rkBoolean || k == rkInteger || k == rkReal; }

void ToResult(const TFastValue& v, TExpResult& r) {
  r.Kind = v.Kind;
  r.ValueBool = v.Bool;
  r.ValueInt = v.Int;
  r.ValueReal = v.Real;
}

void ToFast(const TExpResult& r, TFastValue& v) {
  v.Kind = r.Kind;
  v.Bool = r.ValueBool;
  v.Int = r.ValueInt;
  v.Real = r.ValueReal;
}

// Postfix code for the subtree at Index; false when some node has no flat form.
bool Flatten(const TProgram& program, int32_t index, TFastCode& code, TFastOperand& where, int32_t& depth) {
  const TNode& n = program.Nodes[size_t(index)];
  switch (n.Kind) {
    case TNodeKind::Literal: {
      if (!FastKind(n.Value.Kind)) return false;
      TFastValue v{};
      ToFast(n.Value, v);
      where = {TFastOperand::Literal, int32_t(code.Literals.size())};
      code.Literals.push_back(v);
      depth = 0;
      return true;
    }
    case TNodeKind::Variable:
      if (n.Name.isEmpty() || n.Slot < 0) return false;
      where = {TFastOperand::Variable, n.Slot};
      depth = 0;
      return true;
    case TNodeKind::Call:
      return false;
    default: {
      const bool unary = n.Kind == TNodeKind::Sign || n.Kind == TNodeKind::Not;
      TFastOp op{n.Kind, n.Op, index, {}, {}};
      int32_t leftDepth = 0, rightDepth = 0;
      if (!Flatten(program, n.Left, code, op.Left, leftDepth)) return false;
      if (!unary && !Flatten(program, n.Right, code, op.Right, rightDepth)) return false;
      // The left value waits on the stack while the right one is computed.
      const int32_t leftOnStack = op.Left.Source == TFastOperand::Stack ? 1 : 0;
      depth = std::max({leftDepth, leftOnStack + rightDepth, 1});
      code.Ops.push_back(op);
      where = {TFastOperand::Stack, 0};
      return true;
    }
  }
}

}  // namespace

namespace {

// Real code for the subtree at Index: false when it has no real form; Real
// tells whether its value is a real (else an integer literal).
bool FlattenReal(const TProgram& program, int32_t index, TRealCode& code, TFastOperand& where, bool& real,
                 int32_t& depth) {
  const TNode& n = program.Nodes[size_t(index)];
  depth = 0;
  switch (n.Kind) {
    case TNodeKind::Literal:
      if (n.Value.Kind != rkReal && n.Value.Kind != rkInteger) return false;
      real = n.Value.Kind == rkReal;
      where = {TFastOperand::Literal, int32_t(code.Literals.size())};
      code.Literals.push_back(real ? n.Value.ValueReal : double(n.Value.ValueInt));
      return true;
    case TNodeKind::Variable:
      if (n.Name.isEmpty() || n.Slot < 0) return false;
      where = {TFastOperand::Variable, n.Slot};
      real = true;
      return true;
    case TNodeKind::Sign: {
      TRealOp op{'n', {}, {}};
      if (!FlattenReal(program, n.Left, code, op.Left, real, depth) || !real) return false;
      if (n.Op == '-') {
        code.Ops.push_back(op);
        where = {TFastOperand::Stack, 0};
        depth = std::max(depth, 1);
      } else {
        where = op.Left;  // a plus sign changes nothing
      }
      return true;
    }
    case TNodeKind::Simple:
    case TNodeKind::Term: {
      const bool simple = n.Kind == TNodeKind::Simple;
      if (simple ? (n.Op != '+' && n.Op != '-') : (n.Op != '*' && n.Op != '/')) return false;
      TRealOp op{uint8_t(n.Op), {}, {}};
      bool leftReal = false, rightReal = false;
      int32_t leftDepth = 0, rightDepth = 0;
      if (!FlattenReal(program, n.Left, code, op.Left, leftReal, leftDepth) ||
          !FlattenReal(program, n.Right, code, op.Right, rightReal, rightDepth) || !(leftReal || rightReal))
        return false;
      depth = std::max({leftDepth, (op.Left.Source == TFastOperand::Stack ? 1 : 0) + rightDepth, 1});
      code.Ops.push_back(op);
      where = {TFastOperand::Stack, 0};
      real = true;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

void BuildFastCode(TProgram& program) {
  {
    TRealCode& code = program.Real;
    code = TRealCode();
    bool real = false;
    int32_t depth = 0;
    code.Usable = !program.Failed && program.Root >= 0 &&
                  FlattenReal(program, program.Root, code, code.Result, real, depth) && real &&
                  depth <= TFastCode::kMaxDepth;
    if (!code.Usable) code = TRealCode();
  }
  TFastCode& code = program.Fast;
  code = TFastCode();
  if (program.Failed || program.Root < 0) return;
  code.Usable = Flatten(program, program.Root, code, code.Result, code.Depth) && code.Depth <= TFastCode::kMaxDepth;
  if (!code.Usable) code = TFastCode();
}

namespace {

// An operation through the tree's own rules; false when it raises.
[[gnu::noinline]] bool SlowApply(const TProgram& program, const TFastOp& op, TFastValue& l, const TFastValue& r) {
  TExpResult a, b;
  ToResult(l, a);
  ToResult(r, b);
  try {
    const TNode& n = program.Nodes[size_t(op.Node)];
    if (op.Kind == TNodeKind::Sign) ApplySign(op.Op, a, n.Pos);
    else if (op.Kind == TNodeKind::Not) ApplyNot(a, n.Pos);
    else ApplyBinary(n, a, b);
  } catch (const TEvalError&) {
    return false;
  }
  if (!FastKind(a.Kind)) return false;
  ToFast(a, l);
  return true;
}

// The common numeric cases inline, the rest by SlowApply.
inline bool FastApply(const TProgram& program, const TFastOp& op, TFastValue& l, const TFastValue& r) {
  if (l.Kind == rkReal && r.Kind == rkReal) {
    double x;
    if (op.Kind == TNodeKind::Simple && op.Op == '+') x = l.Real + r.Real;
    else if (op.Kind == TNodeKind::Simple && op.Op == '-') x = l.Real - r.Real;
    else if (op.Kind == TNodeKind::Term && op.Op == '*') x = l.Real * r.Real;
    else if (op.Kind == TNodeKind::Term && op.Op == '/' && r.Real != 0) x = l.Real / r.Real;
    else return SlowApply(program, op, l, r);
    if (!std::isfinite(x)) return false;
    l.Real = x;
    return true;
  }
  if ((l.Kind == rkReal && r.Kind == rkInteger) || (l.Kind == rkInteger && r.Kind == rkReal)) {
    const double a = l.Kind == rkReal ? l.Real : double(l.Int), b = r.Kind == rkReal ? r.Real : double(r.Int);
    double x;
    if (op.Kind == TNodeKind::Simple && op.Op == '+') x = a + b;
    else if (op.Kind == TNodeKind::Simple && op.Op == '-') x = a - b;
    else if (op.Kind == TNodeKind::Term && op.Op == '*') x = a * b;
    else if (op.Kind == TNodeKind::Term && op.Op == '/' && b != 0) x = a / b;
    else return SlowApply(program, op, l, r);
    if (!std::isfinite(x)) return false;
    l.Kind = rkReal;
    l.Real = x;
    return true;
  }
  if (l.Kind == rkInteger && r.Kind == rkInteger) {
    if (op.Kind == TNodeKind::Simple && op.Op == '+') {
      l.Int = Wrap(int64_t(l.Int) + r.Int);
      return true;
    }
    if (op.Kind == TNodeKind::Simple && op.Op == '-') {
      l.Int = Wrap(int64_t(l.Int) - r.Int);
      return true;
    }
    if (op.Kind == TNodeKind::Term && op.Op == '*') {
      l.Int = Wrap(int64_t(l.Int) * r.Int);
      return true;
    }
  }
  return SlowApply(program, op, l, r);
}

}  // namespace

// Evaluates the flat form; false when the tree has to do it (a variable of
// another kind, an error, a nested evaluation).
bool TEvaluator::RunFast(const TProgram& program, TCalculator& calculator, TExpResult& result) {
  const TFastCode& code = program.Fast;
  TExpResult& slotValue = program.Scratch[0];
  const TFastValue* literals = code.Literals.data();
  const int32_t* bound = program.Bound.data();
  TFastValue stack[TFastCode::kMaxDepth];
  int32_t sp = 0;
  auto fetch = [&](const TFastOperand& o, TFastValue& v) {
    if (o.Source == TFastOperand::Stack) {
      v = stack[--sp];
    } else if (o.Source == TFastOperand::Literal) {
      v = literals[o.Index];
    } else {
      slotValue.Kind = rkError;
      calculator.GetSlotValue(bound[o.Index], slotValue);
      if (!FastKind(slotValue.Kind)) return false;
      ToFast(slotValue, v);
    }
    return true;
  };
  try {
    for (const TFastOp& op : code.Ops) {
      TFastValue l, r;
      if (op.Kind == TNodeKind::Sign || op.Kind == TNodeKind::Not) {
        if (!fetch(op.Left, l) || !SlowApply(program, op, l, l)) return false;
      } else {
        if (!fetch(op.Right, r) || !fetch(op.Left, l) || !FastApply(program, op, l, r)) return false;
      }
      stack[sp++] = l;
    }
    TFastValue v;
    if (!fetch(code.Result, v)) return false;
    result.Kind = v.Kind;
    switch (v.Kind) {
      case rkBoolean: result.ValueBool = v.Bool; break;
      case rkInteger: result.ValueInt = v.Int; break;
      default: result.ValueReal = v.Real; break;
    }
    return true;
  } catch (const EAbort&) {
    throw;
  } catch (const Exception&) {
    return false;  // a handler that raises: the tree reports it
  }
}

// The real code; false when a variable gives something else than a real or
// an operation fails (the caller then takes the slower ways).
bool TEvaluator::RunReal(const TProgram& program, TCalculator& calculator, TExpResult& result) {
  const TRealCode& code = program.Real;
  TExpResult& slotValue = program.Scratch[0];
  const double* literals = code.Literals.data();
  const int32_t* bound = program.Bound.data();
  double stack[TFastCode::kMaxDepth];
  int32_t sp = 0;
  bool ok = true;
  auto fetch = [&](const TFastOperand& o) -> double {
    if (o.Source == TFastOperand::Stack) return stack[--sp];
    if (o.Source == TFastOperand::Literal) return literals[o.Index];
    slotValue.Kind = rkError;
    calculator.GetSlotValue(bound[o.Index], slotValue);
    ok = ok && slotValue.Kind == rkReal;
    return slotValue.ValueReal;
  };
  try {
    for (const TRealOp& op : code.Ops) {
      double x;
      if (op.Op == 'n') {
        x = -fetch(op.Left);
      } else {
        const double r = fetch(op.Right), l = fetch(op.Left);
        switch (op.Op) {
          case '+': x = l + r; break;
          case '-': x = l - r; break;
          case '*': x = l * r; break;
          default:
            if (r == 0) return false;
            x = l / r;
            break;
        }
        if (!std::isfinite(x)) return false;
      }
      if (!ok) return false;
      stack[sp++] = x;
    }
    const double v = fetch(code.Result);
    if (!ok) return false;
    result.Kind = rkReal;
    result.ValueReal = v;
    return true;
  } catch (const EAbort&) {
    throw;
  } catch (const Exception&) {
    return false;
  }
}

void TEvaluator::Variable(TCalculator& calculator, const QString& name, TExpResult& result) {
  calculator.GetVariableValue(name, result);
}

void TEvaluator::SlotValue(TCalculator& calculator, int32_t slot, TExpResult& result) {
  calculator.GetSlotValue(slot, result);
}

void TEvaluator::Function(TCalculator& calculator, const QString& name, const TArgumentDynArray& arguments,
                          TExpResult& result) {
  calculator.GetFunctionValue(name, arguments, result);
}

void TEvaluator::Run(const TProgram& program, TCalculator& calculator, TExpResult& result) {
  calculator.FDelimiters = program.Delimiters;
  auto fail = [&result](const QString& message, int32_t pos) {
    result = TExpResult();
    result.Kind = rkError;
    result.ErrorMsg = message;
    result.ErrorPos = pos;
  };
  if (program.Failed) {
    fail(program.ErrorMsg, program.ErrorPos);
    return;
  }
  // The common per-record case first: real arithmetic over placed names.
  if (program.Running == 0 && program.FastBound && program.BoundEpoch == calculator.FSlotsEpoch &&
      !program.Scratch.empty() && program.Real.Usable) {
    ++program.Running;
    bool done;
    try {
      done = RunReal(program, calculator, result);
    } catch (...) {
      --program.Running;
      throw;
    }
    --program.Running;
    if (done) return;
  }
  // Names are placed once per calculator (and again after it resets its
  // slots), by the outermost evaluation: a nested one by another calculator
  // looks its names up.
  const bool outermost = program.Running == 0;
  if (outermost && program.BoundEpoch != calculator.FSlotsEpoch) {
    for (size_t i = 0; i < program.Variables.size(); ++i) {
      int32_t slot = -1;
      try {
        slot = calculator.VariableSlot(program.Variables[i]);
      } catch (const Exception&) {
        slot = -1;  // looked up by name, which reports the error
      }
      program.Bound[i] = slot;
    }
    program.BoundEpoch = calculator.FSlotsEpoch;
    program.FastBound = program.Fast.Usable && std::all_of(program.Bound.begin(), program.Bound.end(),
                                                           [](int32_t slot) { return slot >= 0; });
  }
  const bool useSlots = program.BoundEpoch == calculator.FSlotsEpoch;
  // The scratch values belong to the outermost evaluation of this program.
  TExpResult* scratch = nullptr;
  if (outermost) {
    if (program.Scratch.size() != program.Nodes.size()) program.Scratch.resize(program.Nodes.size());
    scratch = program.Scratch.data();
  }
  struct TRunning {
    const TProgram& P;
    explicit TRunning(const TProgram& p) : P(p) { ++P.Running; }
    ~TRunning() { --P.Running; }
  } running(program);
  if (outermost && useSlots && program.FastBound && !program.Scratch.empty() &&
      ((program.Real.Usable && RunReal(program, calculator, result)) || RunFast(program, calculator, result)))
    return;  // (the real code is tried here too when the names were placed just now)
  try {
    TEvalContext(program, calculator, scratch, useSlots).Eval(program.Root, result);
  } catch (const TEvalError& e) {
    fail(e.Msg, e.Pos);
  }
}

}  // namespace tavex::calc_detail
