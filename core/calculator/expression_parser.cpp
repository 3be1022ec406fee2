/*
 * Turns the text of an expression into a tree of nodes kept in one vector, then has it folded and
 * given its flat code. The reader yields one token at a time. The parser has one method per level
 * of precedence, each calling the next tighter one, so a node is appended after its operands. A
 * syntax error is not thrown: the reader enters a lasting error state, the levels see it and
 * return -1, and the end of the run moves message and position into the program. Variable names
 * are gathered on the way, and their order gives the slot numbers evaluation uses.
 */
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

// Code points 192 to 255 only. Cyrillic letters lie above 1000, so a name written with them has to
// stand in double quotes.
bool IsHighLatin(char16_t c) { return c >= 192 && c <= 255; }

// Reads a decimal integer of digits only; false when empty, not digits or
// beyond 32 bits.
bool ReadInt32(const QString& text, int32_t& value) {
  if (text.isEmpty()) return false;
  int64_t v = 0;
  for (QChar ch : text) {
    if (!IsDigit(ch.unicode())) return false;
    v = v * 10 + (ch.unicode() - '0');
    // Tested after each digit, so v stays far below the 64-bit limit however long the text is.
    // 2147483648 is refused at its last digit.
    if (v > std::numeric_limits<int32_t>::max()) return false;
  }
  value = static_cast<int32_t>(v);
  return true;
}

}  // namespace

// The whole text has to be consumed: "1.5E" stops before the E and is refused. from_chars ignores
// the locale, so the caller must have put a point as separator. After a partial read value is
// already overwritten; use it only when the result is true.
bool ReadReal(const QString& text, double& value) {
  const std::string s = text.toStdString();
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, value, std::chars_format::general);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

// Only a to z are changed, so names that differ in the case of a letter from 192 up stay different
// names.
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

// Next returns at once in this state, so the reading position stays where the error was found. A
// second call still replaces the message; LexicalError is the flag that keeps ParenError from
// doing so.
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
  // Tested before numbers: a character that is both argument delimiter and number separator counts
  // as the delimiter when it starts a token, but inside a number ReadNumber takes it.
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
      // Joins "<=", "<>" and ">=" only when the two characters touch. In ">>" the second one is
      // left for the next token.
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
    // There is no escape: the text ends at the next quote of the same kind. The other kind may
    // stand inside, as in 'say "yes"'.
    Ident = FText.mid(FIndex + 1, close - FIndex - 1);
    FIndex = close + 1;
    Lexem = u == '\'' ? lxString : lxVariable;
    return;
  }
  // A separator may open a number, so ".5" is read as 0.5 when the point is the Float delimiter.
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

// Takes the longest run of digits, separators, E and a minus right after E, and decides afterwards
// what it is: digits alone are an integer, two or more Float separators a date, two or more Time
// separators a time, one Float separator a real. An exponent alone makes no real: "1.0E5" is read,
// "1E5" is refused.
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
      // Where both delimiters are the same character it is counted here, so three parts joined by
      // it are a date, not a time.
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
    // A minus is a separate token, so -2147483648 cannot be written as a constant: 2147483648 is
    // refused before the sign is applied.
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
  // With both separators turned into points one split serves dates and times. A fourth part stays
  // inside the last piece, as "30.5" in 10:20:30.5, and ReadInt32 refuses it there.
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
    // Short years fall between 1950 and 2049: 49 becomes 2049, 50 becomes 1950, 99 becomes 1999.
    // From 100 on the year is taken as written.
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
    // A time is a fraction of a day: 18:00:00 is 64800 / 86400 = 0.75.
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
  // A bracketed name needs exactly one "]" with a point right after it: [T].F passes and keeps its
  // brackets in Ident, while [T] alone is refused.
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
  // Ident is upper-case by now, so "and" is an operator too. Only the whole name counts, and a
  // name in double quotes does not come through here, so a variable may be called "AND".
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

void FoldNode(TProgram& program, TNode& node);

namespace {

// On entry to a level the reader holds the first token of its operand, on return the first token
// after it. Levels hand back an index into P.Nodes, not a pointer, because the vector moves as it
// grows; -1 stands for failure.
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
      // A half-built tree is dropped, so a failed program has no root and no nodes. Names already
      // found stay in P.Variables.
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
  // ++Nesting yields the counter itself, so the guard holds a reference to it and lowers it on
  // every return, those after an error included.
  struct TNestingLevel {
    int& Level;
    ~TNestingLevel() { --Level; }
  };
  // Has to be asked before the counter is raised: 256 open levels pass and the next one is
  // refused.
  bool TooDeep() {
    if (Nesting < kMaxNesting) return false;
    L.LexicalError = true;  // the enclosing levels keep this message
    L.Fail(QStringLiteral("Слишком глубокая вложенность скобок"));
    return true;
  }

  // Evaluating and flattening a tree recurse once per level of it, and a
  // chain of operators ("A+A+...") is as many levels as operators: a text
  // whose operations nest deeper than kMaxOperationDepth is refused as it
  // is read, so no text within kMaxExpressionLength can exhaust the stack.
  // Operators on literals are folded as they are read (what folds counts
  // nothing: "1+1+...+1" is a literal), so the depth is the tree's own.
  std::vector<int32_t> Depths;  // of each node, beside P.Nodes

  int32_t Add(TNode node) {
    node.Pos = L.Pos();
    P.Nodes.push_back(std::move(node));
    // The reference holds because FoldNode adds no node. Folding comes before the depth is worked
    // out, so an operator that became a literal counts 0.
    TNode& added = P.Nodes.back();
    FoldNode(P, added);
    // Literals and variables have depth 0, an operator or call one more than its deepest operand.
    // In A+A+A the first plus has 1 and the second 2.
    int32_t depth = 0;
    if (added.Kind != TNodeKind::Literal && added.Kind != TNodeKind::Variable) {
      for (const int32_t i : {added.Left, added.Right})
        if (i >= 0) depth = std::max(depth, Depths[size_t(i)]);
      for (const int32_t i : added.Args) depth = std::max(depth, Depths[size_t(i)]);
      ++depth;
    }
    Depths.push_back(depth);
    // The token after the node is already read and may itself have failed; its message is then
    // kept. The index is returned all the same, and the callers stop on Failed().
    if (depth > kMaxOperationDepth && !Failed()) {
      L.LexicalError = true;  // the enclosing levels keep this message
      L.Fail(OperationsTooDeepMessage());
    }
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

  // The loosest level, looser than AND and OR: A=1 AND B=2 groups as (A=(1 AND B))=2, so
  // comparisons joined by AND need parentheses. Chains go from left to right: 1<2=TRUE compares
  // the outcome of 1<2 with TRUE.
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

  // A sign is accepted only at the head and covers the whole first term: -2^2 is -(2^2) = -4.
  // Further in it needs parentheses, since Factor refuses the sign in 2*-3.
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

  // AND binds as tightly as "*", while OR and XOR belong to the level of "+".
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

  // Groups from the left: 2^3^2 is (2^3)^2 = 64.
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

  // Binds tighter than the binary operators and takes a single factor: NOT A = B compares NOT A
  // with B. A second NOT straight after the first is refused by Factor.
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
          // Parentheses leave no node behind: the index of the inner expression is passed on as it
          // is.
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
      // For a new name the search ends at end(), so Slot becomes the old size, which is the place
      // push_back then gives it. A repeated name shares the slot of its first use.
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
    // A call needs at least one argument: in F() Relation meets ")" at once and fails.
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


// Expects a program without nodes: the parser appends to Nodes, and its Depths run beside them
// from index 0. The last three steps run after a failure too; BuildFastCode then leaves both flat
// codes empty.
void TProgram::Parse(TProgram& program, const QString& text, bool emptyAsTrue) {
  if (text.size() > kMaxExpressionLength) {
    // A form holds a line; a text this long comes from a damaged or hostile
    // file, and its tree would cost gigabytes.
    program.Failed = true;
    program.ErrorMsg = ExpressionTooLongMessage();
    program.ErrorPos = kMaxExpressionLength;
    program.Root = -1;
  } else {
    TParser(program, text).Run(emptyAsTrue);
  }
  FoldConstants(program);
  BuildFastCode(program);
  program.Bound.assign(program.Variables.size(), -1);
}

}  // namespace tavex::calc_detail
