/*
 * Decides which stored records a data set shows and in what order. SetFilter parses the condition
 * into a tree; RebuildView drops what the tree remembers of the last view, tests the records and
 * sorts the numbers of those that pass into FView. The first record tested compiles the tree into
 * a flat program, which answers plain comparisons itself and leaves the rest to TFilterEvaluator.
 * A condition is true, false or unknown, and a record passes only on true.
 */
#include "platform/data/dataset.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/automation/variant.h"
#include "platform/data/connection.h"
#include "platform/data/dataset_internal.h"
#include "platform/data/sql_names.h"
#include "platform/data/sql_scan.h"
#include "platform/system/exception.h"

namespace tavex {

namespace {

// Turns a LIKE pattern into an anchored expression: % and * match any run of characters, _ and ?
// exactly one, and everything else is escaped. The pattern a%.b becomes ^a.*\.b$. Case is ignored
// here; CompareNode takes that option away when case counts.
QRegularExpression LikePattern(const QString& pattern) {
  QString rx = QStringLiteral("^");
  for (QChar c : pattern) {
    if (c == QLatin1Char('%') || c == QLatin1Char('*'))
      rx += QLatin1String(".*");
    else if (c == QLatin1Char('_') || c == QLatin1Char('?'))
      rx += QLatin1Char('.');
    else
      rx += QRegularExpression::escape(QString(c));
  }
  rx += QLatin1Char('$');
  return QRegularExpression(rx, QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

}  // namespace

// ---------------------------------------------------------------- filter

class TDataSetFilterProgram;

// One node of the parsed condition. Kind tells which members count: a Field uses FieldName, a
// Constant uses Value, a Unary has only Left, and the other two have both sides. The mutable
// members are caches written while a const tree is evaluated, so two threads must not evaluate one
// tree at the same time.
struct TDataSetFilterNode {
  enum TKind { Constant, Field, Unary, Binary, Compare } Kind = Constant;
  enum TOp { None, Not, Negate, IsNull, IsNotNull, And, Or, Add, Subtract, Multiply, Divide, Modulus,
             Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Like } Op = None;
  std::shared_ptr<TDataSetFilterNode> Left, Right;
  QString FieldName;
  // Looked up at the first evaluation; -1 means not yet. ResetFieldIndexes sets it back for each
  // new view.
  mutable int FieldIndex = -1;
  QVariant Value;  // a constant; null for NULL
  bool ConstantNull = true;
  bool ConstantPrefix = false;  // a text ending in "*"
  // A LIKE pattern, compiled on first use.
  mutable std::shared_ptr<QRegularExpression> Pattern;
  mutable bool PatternNoCase = false;
  // The root's compiled form for the view being built.
  mutable std::shared_ptr<TDataSetFilterProgram> Program;
};

namespace {

using TNode = std::shared_ptr<TDataSetFilterNode>;
using N = TDataSetFilterNode;

// Recursive descent with one method per level of precedence, loosest first: OR, AND, NOT,
// comparison, sum, product, sign, primary. Each method reads on from FPos. So a + b * 2 > 3 AND
// NOT c is read as ((a + (b * 2)) > 3) AND (NOT c).
class TFilterParser {
 public:
  explicit TFilterParser(const QString& text) : FText(text) {}

  TNode Parse() {
    TNode node = ParseOr();
    SkipBlanks();
    // Text left over means that the condition was not understood as a whole: a = 1 b stops at b
    // and is refused.
    if (FPos < FText.size()) Fail();
    return node;
  }

 private:
  [[noreturn]] void Fail() const {
    throw EDatabaseError(QStringLiteral("Неверное условие фильтра: %1").arg(FText));
  }
  void SkipBlanks() {
    while (FPos < FText.size() && FText[FPos].isSpace()) ++FPos;
  }
  bool Keyword(const char* word) {
    SkipBlanks();
    const QLatin1String w(word);
    if (FText.mid(FPos, w.size()).compare(w, Qt::CaseInsensitive) != 0) return false;
    const qsizetype after = FPos + w.size();
    // The keyword must end where the word ends, or a field called NOTE would be read as NOT
    // followed by E. After a failed match FPos has moved past blanks only, so the next alternative
    // can be tried from the same place.
    if (after < FText.size() && dataset_internal::IsIdentChar(FText[after])) return false;
    FPos = after;
    return true;
  }
  bool Symbol(const char* symbol) {
    SkipBlanks();
    const QLatin1String s(symbol);
    if (FText.mid(FPos, s.size()) != s) return false;
    FPos += s.size();
    return true;
  }
  // Parsing, evaluating and freeing the tree all recurse: its depth is
  // bounded (brackets, NOT and unary minus nest; chains of operators count
  // against the comparisons' limit), so that no text can exhaust the stack.
  void Enter() {
    // Counts the levels open at this moment, since each caller lowers it after its operand: ((a =
    // 1)) AND ((b = 2)) reaches 2, not 4. After a throw the parser is discarded, so the count need
    // not be restored.
    if (++FDepth > kMaxFilterDepth)
      throw EDatabaseError(QStringLiteral("Условие фильтра вложено глубже %1 уровней скобок").arg(kMaxFilterDepth));
  }
  void CountOperator() {
    if (++FOperators > kMaxFilterOperators)
      throw EDatabaseError(QStringLiteral("Условие фильтра содержит больше %1 сравнений").arg(kMaxFilterConditions));
  }
  TNode Make(N::TKind kind, N::TOp op, TNode l, TNode r = nullptr) {
    CountOperator();
    auto n = std::make_shared<N>();
    n->Kind = kind;
    n->Op = op;
    n->Left = std::move(l);
    n->Right = std::move(r);
    return n;
  }
  TNode ParseOr() {
    // The chain leans to the left: a OR b OR c becomes (a OR b) OR c. Compile relies on this when
    // it follows Left to collect the operands.
    TNode n = ParseAnd();
    while (Keyword("OR")) n = Make(N::Binary, N::Or, n, ParseAnd());
    return n;
  }
  TNode ParseAnd() {
    TNode n = ParseNot();
    while (Keyword("AND")) n = Make(N::Binary, N::And, n, ParseNot());
    return n;
  }
  TNode ParseNot() {
    if (Keyword("NOT")) {
      Enter();
      // The operand is read by ParseNot again, so NOT covers the whole comparison after it: NOT a
      // = 1 means NOT (a = 1).
      TNode n = Make(N::Unary, N::Not, ParseNot());
      --FDepth;
      return n;
    }
    return ParseComparison();
  }
  TNode ParseComparison() {
    TNode left = ParseSum();
    if (Keyword("IS")) {
      const bool negated = Keyword("NOT");
      if (!Keyword("NULL")) Fail();
      CountComparison();
      return Make(N::Unary, negated ? N::IsNotNull : N::IsNull, left);
    }
    N::TOp op = N::None;
    // Operators of two characters are tried before those of one. If < came first, a <= 5 would
    // leave = 5 behind and be refused.
    if (Keyword("LIKE")) op = N::Like;
    else if (Symbol("<>")) op = N::NotEqual;
    else if (Symbol("<=")) op = N::LessEqual;
    else if (Symbol(">=")) op = N::GreaterEqual;
    else if (Symbol("=")) op = N::Equal;
    else if (Symbol("<")) op = N::Less;
    else if (Symbol(">")) op = N::Greater;
    // A value without an operator is a condition by itself, such as a boolean field or a bracketed
    // condition. At most one operator is read here, so a = b = c leaves text over and Parse
    // refuses it.
    if (op == N::None) return left;
    CountComparison();
    return Make(N::Compare, op, left, ParseSum());
  }
  void CountComparison() {
    if (++FConditions > kMaxFilterConditions)
      throw EDatabaseError(QStringLiteral("Условие фильтра содержит больше %1 сравнений").arg(kMaxFilterConditions));
  }
  TNode ParseSum() {
    TNode n = ParseProduct();
    while (true) {
      if (Symbol("+")) n = Make(N::Binary, N::Add, n, ParseProduct());
      else if (Symbol("-")) n = Make(N::Binary, N::Subtract, n, ParseProduct());
      else return n;
    }
  }
  TNode ParseProduct() {
    TNode n = ParseUnary();
    while (true) {
      if (Symbol("*")) n = Make(N::Binary, N::Multiply, n, ParseUnary());
      else if (Symbol("/")) n = Make(N::Binary, N::Divide, n, ParseUnary());
      else if (Symbol("%") || Keyword("MOD")) n = Make(N::Binary, N::Modulus, n, ParseUnary());
      else return n;
    }
  }
  TNode ParseUnary() {
    if (Symbol("-")) {
      Enter();
      TNode n = Make(N::Unary, N::Negate, ParseUnary());
      --FDepth;
      return n;
    }
    // A plus sign makes no node but still recurses, so it counts as a level; otherwise a long run
    // of plus signs would escape the limit.
    if (Symbol("+")) {
      Enter();
      TNode n = ParseUnary();
      --FDepth;
      return n;
    }
    return ParsePrimary();
  }
  TNode ParsePrimary() {
    SkipBlanks();
    if (FPos >= FText.size()) Fail();
    const QChar c = FText[FPos];
    if (c == QLatin1Char('(')) {
      Enter();
      ++FPos;
      TNode n = ParseOr();
      if (!Symbol(")")) Fail();
      --FDepth;
      return n;
    }
    // Whether a constant is null or ends in * is worked out once here, because the comparisons
    // would otherwise ask it for each record.
    auto constant = [](QVariant v) {
      auto n = std::make_shared<N>();
      n->Kind = N::Constant;
      n->Value = std::move(v);
      n->ConstantNull = n->Value.isNull();
      n->ConstantPrefix = n->Value.metaType().id() == QMetaType::QString && n->Value.toString().endsWith(QLatin1Char('*'));
      return n;
    };
    if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
      QString value;
      ++FPos;
      while (true) {
        if (FPos >= FText.size()) Fail();
        if (FText[FPos] == c) {
          // Inside single quotes a doubled quote stands for one, so 'it''s' gives it's. Between #
          // marks there is no such rule, and the next # ends the literal. Both kinds give a text
          // constant.
          if (c == QLatin1Char('\'') && FPos + 1 < FText.size() && FText[FPos + 1] == c) {
            value += c;
            FPos += 2;
            continue;
          }
          ++FPos;
          break;
        }
        value += FText[FPos++];
      }
      return constant(value);
    }
    if (c.isDigit() || c == QLatin1Char('.')) return constant(ParseNumber());
    // These words are tried before a name, so a field called NULL or TRUE has to be written in
    // square brackets.
    if (Keyword("NULL")) return constant(QVariant());
    if (Keyword("TRUE")) return constant(true);
    if (Keyword("FALSE")) return constant(false);
    auto n = std::make_shared<N>();
    n->Kind = N::Field;
    n->FieldName = ParseName();
    return n;
  }
  QVariant ParseNumber() {
    const qsizetype start = FPos;
    bool real = false;
    auto digits = [&] {
      while (FPos < FText.size() && FText[FPos].isDigit()) ++FPos;
    };
    digits();
    // A point or an exponent makes the number real even when its value is whole: 2 is a 64-bit
    // integer, while 2.0 and 2e0 are doubles.
    if (FPos < FText.size() && FText[FPos] == QLatin1Char('.')) {
      real = true;
      ++FPos;
      digits();
    }
    if (FPos < FText.size() && (FText[FPos] == QLatin1Char('e') || FText[FPos] == QLatin1Char('E'))) {
      real = true;
      ++FPos;
      if (FPos < FText.size() && (FText[FPos] == QLatin1Char('+') || FText[FPos] == QLatin1Char('-'))) ++FPos;
      digits();
    }
    // Refuses 12abc at once instead of reading 12 and stumbling over the rest.
    if (FPos < FText.size() && dataset_internal::IsIdentChar(FText[FPos])) Fail();
    const QString text = FText.mid(start, FPos - start);
    bool ok = false;
    if (!real) {
      // Whole numbers keep every digit of a 64-bit value.
      const qlonglong v = text.toLongLong(&ok);
      // A whole number that does not fit goes on as a double: 9223372036854775808 is one more than
      // the largest 64-bit value.
      if (ok) return v;
    }
    const double v = text.toDouble(&ok);
    if (!ok) Fail();
    return v;
  }
  QString ParseName() {
    SkipBlanks();
    if (FPos < FText.size() && FText[FPos] == QLatin1Char('[')) {
      // The name runs to the first closing bracket, so it may hold blanks and keywords but no
      // closing bracket.
      const qsizetype end = FText.indexOf(QLatin1Char(']'), FPos);
      if (end < 0) Fail();
      const QString name = FText.mid(FPos + 1, end - FPos - 1);
      FPos = end + 1;
      return name;
    }
    const qsizetype start = FPos;
    while (FPos < FText.size() && dataset_internal::IsIdentChar(FText[FPos])) ++FPos;
    if (FPos == start) Fail();
    return FText.mid(start, FPos - start);
  }

  static constexpr int kMaxFilterDepth = 64;
  // AND and OR chains grow the tree as deep as they are long.
  static constexpr int kMaxFilterConditions = 1000;
  // Make counts each node that has operands, arithmetic included. A sum without any comparison is
  // thus stopped as well, after 4000 operators.
  static constexpr int kMaxFilterOperators = 4 * kMaxFilterConditions;
  QString FText;
  qsizetype FPos = 0;
  int FDepth = 0;
  int FConditions = 0;
  int FOperators = 0;
};

// A number for arithmetic: integral values stay 64-bit; a text that reads
// as a number counts as one; anything else is no number (null).
QVariant AsNumber(const QVariant& v) {
  if (v.isNull()) return QVariant();
  if (dataset_internal::IsIntegralVariant(v)) return QVariant(qlonglong(v.toLongLong()));
  if (v.metaType().id() == QMetaType::ULongLong) {
    const qulonglong u = v.toULongLong();
    // Above the signed range only a double is left, which keeps the size of the number but not all
    // of its digits.
    return u <= qulonglong(std::numeric_limits<qlonglong>::max()) ? QVariant(qlonglong(u)) : QVariant(double(u));
  }
  if (dataset_internal::IsNumericVariant(v)) return QVariant(v.toDouble());
  if (dataset_internal::IsDateVariant(v)) {
    try {
      return QVariant(double(VariantAsDateTime(v)));
    } catch (const EDatabaseError&) {
      return QVariant();
    }
  }
  bool ok = false;
  const QString text = VariantAsString(v).trimmed();
  // Whole numbers are tried first: the text 12 gives a 64-bit number, 1.5 gives a double and abc
  // gives null.
  const qlonglong i = text.toLongLong(&ok);
  if (ok) return QVariant(i);
  const double d = text.toDouble(&ok);
  return ok ? QVariant(d) : QVariant();
}

bool IsWhole(const QVariant& v) { return v.metaType().id() == QMetaType::LongLong; }

QVariant Arithmetic(N::TOp op, const QVariant& a, const QVariant& b) {
  const QVariant x = AsNumber(a), y = AsNumber(b);
  if (x.isNull() || y.isNull()) return QVariant();
  // Two whole numbers are computed exactly, except in a division, which is done in doubles so that
  // 7 / 2 is 3.5. When the exact result overflows, the code below repeats the operation in
  // doubles, so the result loses digits but does not wrap around.
  if (IsWhole(x) && IsWhole(y) && op != N::Divide) {
    const qlonglong p = x.toLongLong(), q = y.toLongLong();
    qlonglong r = 0;
    bool overflow = false;
    switch (op) {
      case N::Add: overflow = __builtin_add_overflow(p, q, &r); break;
      case N::Subtract: overflow = __builtin_sub_overflow(p, q, &r); break;
      case N::Multiply: overflow = __builtin_mul_overflow(p, q, &r); break;
      default:  // modulus
        if (q == 0) return QVariant();
        // The remainder by -1 is 0 for every number. It is not computed because for the smallest
        // 64-bit value the operation overflows, which C++ leaves undefined.
        if (q == -1) return QVariant(qlonglong(0));
        return QVariant(qlonglong(p % q));
    }
    if (!overflow) return QVariant(r);
  }
  const double p = x.toDouble(), q = y.toDouble();
  switch (op) {
    case N::Add: return p + q;
    case N::Subtract: return p - q;
    case N::Multiply: return p * q;
    // A zero divisor gives null and no error, so a / b > 1 is unknown for a record where b is 0.
    case N::Divide: return q == 0 ? QVariant() : QVariant(p / q);
    default: return q == 0 ? QVariant() : QVariant(std::fmod(p, q));
  }
}

// -1 false, 0 unknown, 1 true.
int Truth(const QVariant& v) {
  // The evaluator's own answers are untyped (unknown) or plain truths.
  if (!v.isValid()) return 0;
  if (v.metaType().id() == QMetaType::Bool) return v.isNull() ? 0 : v.toBool() ? 1 : -1;
  if (v.isNull()) return 0;
  // Other values are judged as numbers first, where anything but zero is true, and then by the
  // words true and false. The text 0 is false and the text yes is unknown.
  const QVariant n = AsNumber(v);
  if (!n.isNull()) return n.toDouble() != 0 ? 1 : -1;
  const QString text = VariantAsString(v).trimmed();
  if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return 1;
  if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return -1;
  return 0;
}

QVariant FromTruth(int t) { return t == 0 ? QVariant() : QVariant(t > 0); }

// A condition names a field by its name or by the caption a table shows it
// under (a caption two fields share names neither).
const TField* FindFilterField(const TDataSet& DataSet, const QString& Name) {
  if (const TField* field = DataSet.FindField(Name)) return field;
  // The field's own name has been tried by now and wins over captions. The loop goes on after a
  // first match, since only the rest of the fields can show whether the caption is shared.
  const TField* found = nullptr;
  for (int i = 0; i < DataSet.FieldCount(); ++i) {
    const TField& field = DataSet.Fields(i);
    if (field.DisplayLabel().isEmpty() || field.DisplayLabel().compare(Name, Qt::CaseInsensitive) != 0) continue;
    if (found) return nullptr;
    found = &field;
  }
  return found;
}

// An unknown name is refused with the names a condition may use.
const TField& FilterFieldByName(const TDataSet& DataSet, const QString& Name) {
  if (const TField* field = FindFilterField(DataSet, Name)) return *field;
  // The names a table shows come first; hidden fields after them.
  QStringList names, hidden;
  for (int i = 0; i < DataSet.FieldCount(); ++i)
    (DataSet.Fields(i).Visible() ? names : hidden) << DataSet.Fields(i).DisplayName();
  names << hidden;
  throw EDatabaseError(
      QStringLiteral("поле \"%1\" не найдено; условие называет поля: %2").arg(Name, names.join(QStringLiteral(", "))));
}

// Value gives a field's value (by index) in the record under test.
template <class TValue>
class TFilterEvaluator {
 public:
  // Holds references only, so the data set and the value function must outlive the evaluator. It
  // is cheap enough to be made for a single step of a record.
  TFilterEvaluator(const TDataSet& DataSet, TFilterOptions Options, const TValue& Value)
      : FDataSet(DataSet), FNoCase(Options & foCaseInsensitive), FPartial(!(Options & foNoPartialCompare)),
        FValue(Value) {}

  // Evaluate and Truth call each other. Logical nodes are answered by Truth and wrapped into a
  // value here; arithmetic, fields and constants are computed here and judged by Truth. A new
  // operator must be answered in one of the two, or they would hand it to each other without end.
  QVariant Evaluate(const N& n) const {
    switch (n.Kind) {
      case N::Constant:
        return n.Value;
      case N::Field:
        if (n.FieldIndex < 0) n.FieldIndex = FilterFieldByName(FDataSet, n.FieldName).Index();
        return FValue(n.FieldIndex);
      case N::Unary:
        if (n.Op == N::Negate) {
          const QVariant x = AsNumber(Evaluate(*n.Left));
          if (!x.isValid()) return QVariant();
          // The smallest 64-bit value has no positive counterpart in 64 bits, so its negation is
          // done in doubles.
          if (IsWhole(x) && x.toLongLong() != std::numeric_limits<qlonglong>::min()) return -x.toLongLong();
          return -x.toDouble();
        }
        return FromTruth(Truth(n));
      case N::Binary:
        if (n.Op == N::And || n.Op == N::Or) return FromTruth(Truth(n));
        return Arithmetic(n.Op, Evaluate(*n.Left), Evaluate(*n.Right));
      case N::Compare:
        return FromTruth(Truth(n));
    }
    return true;
  }

  // A condition as true (1), false (-1) or unknown (0), without making
  // values of the truths in between.
  int Truth(const N& n) const {
    switch (n.Kind) {
      case N::Unary:
        switch (n.Op) {
          case N::IsNull: return Evaluate(*n.Left).isNull() ? 1 : -1;
          case N::IsNotNull: return Evaluate(*n.Left).isNull() ? -1 : 1;
          // The sign change swaps true and false and leaves 0, so the negation of an unknown
          // condition is unknown and the record still does not pass.
          case N::Not: return -Truth(*n.Left);
          default: break;
        }
        break;
      case N::Binary:
        if (n.Op == N::And) {
          // With the answers ordered -1, 0, 1, AND is the smaller of its sides and OR the larger:
          // true AND unknown is min(1, 0) = 0. A false left side decides at once, and the right
          // side is not evaluated.
          const int l = Truth(*n.Left);
          if (l < 0) return -1;
          return std::min(l, Truth(*n.Right));
        }
        if (n.Op == N::Or) {
          const int l = Truth(*n.Left);
          if (l > 0) return 1;
          return std::max(l, Truth(*n.Right));
        }
        break;
      case N::Compare:
        return CompareNode(n);
      default:
        break;
    }
    return tavex::Truth(Evaluate(n));
  }

 private:
  int CompareNode(const N& n) const {
    const QVariant have = Evaluate(*n.Left);
    const bool haveNull = have.isNull();
    const bool constant = n.Right->Kind == N::Constant;
    // "= NULL" and "<> NULL" against the constant test for null, as
    // dataset filters always did.
    if (constant && n.Right->ConstantNull) {
      if (n.Op == N::Equal) return haveNull ? 1 : -1;
      if (n.Op == N::NotEqual) return haveNull ? -1 : 1;
      // Ordering or LIKE against NULL is unknown, so a > NULL as the whole filter lets no record
      // through.
      return 0;
    }
    // Holds for <> too: a <> 5 leaves out the records where a is null.
    if (haveNull) return 0;
    QVariant evaluated;
    if (!constant) {
      evaluated = Evaluate(*n.Right);
      if (evaluated.isNull()) return 0;
    }
    const QVariant& want = constant ? n.Right->Value : evaluated;
    if (n.Op == N::Like) {
      // A constant pattern is compiled once per filter and letter case.
      const QString pattern = VariantAsString(want);
      // The tree is kept when the filter options change, so the stored pattern remembers the case
      // setting it was made for and is compiled again when that differs. A pattern that comes from
      // a field is compiled for each record and not stored.
      if (!constant || !n.Pattern || n.PatternNoCase != FNoCase) {
        QRegularExpression rx = LikePattern(pattern);
        if (!FNoCase) rx.setPatternOptions(rx.patternOptions() & ~QRegularExpression::CaseInsensitiveOption);
        if (!constant) return rx.match(VariantAsString(have)).hasMatch() ? 1 : -1;
        n.Pattern = std::make_shared<QRegularExpression>(rx);
        n.PatternNoCase = FNoCase;
      }
      return n.Pattern->match(VariantAsString(have)).hasMatch() ? 1 : -1;
    }
    // With = 'ab*' the text must begin with ab, and with <> it must not. This applies to constants
    // only; a field value that ends in * is compared as it stands.
    if (FPartial && constant && (n.Op == N::Equal || n.Op == N::NotEqual) && n.Right->ConstantPrefix) {
      const QString text = want.toString();
      const bool starts =
          VariantAsString(have).startsWith(text.chopped(1), FNoCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
      // For 'ab*' and the value abc, starts is true, so = answers 1 and <> answers -1.
      return (n.Op == N::Equal) == starts ? 1 : -1;
    }
    const int c = dataset_internal::CompareValues(have, want, FNoCase);
    bool r;
    switch (n.Op) {
      case N::Equal: r = c == 0; break;
      case N::NotEqual: r = c != 0; break;
      case N::Less: r = c < 0; break;
      case N::Greater: r = c > 0; break;
      case N::LessEqual: r = c <= 0; break;
      default: r = c >= 0; break;
    }
    return r ? 1 : -1;
  }

  const TDataSet& FDataSet;
  bool FNoCase;
  bool FPartial;
  const TValue& FValue;
};

}  // namespace

// The filter compiled once per view. AND and OR chains become steps over
// all their operands that stop at the first deciding one; a comparison of a
// field with a constant reads the field's value once and compares it in
// place when the value has the constant's type. Everything else a filter
// may hold is evaluated on its tree, so the answers stay the tree's.
class TDataSetFilterProgram {
 public:
  TDataSetFilterProgram(const TDataSet& DataSet, const N& Root, TFilterOptions Options)
      : FDataSet(DataSet), FOptions(Options) {
    Compile(Root);
  }

  // Value gives a field's value (by index) in the record under test.
  template <class TValue>
  bool Passes(const TValue& Value) const {
    // Unknown counts as not passing, just like false.
    return Truth(0, Value) > 0;
  }

 private:
  enum TKind : uint8_t { All, Any, Not, FieldCompare, Tree };
  enum TType : uint8_t { Other, Whole, Real, Text };
  // Steps stand in one vector, each before its operands. For a = 1 AND (b = 2 OR c = 3) they are:
  // 0 All with End 5, 1 the test of a with End 2, 2 Any with End 5, 3 the test of b with End 4, 4
  // the test of c with End 5.
  struct TStep {
    TKind Kind = Tree;
    TType Type = Other;
    N::TOp Op = N::None;
    int Field = -1;
    int End = 0;  // the step after this one and its operands
    // Points into the filter tree without owning it. The tree's root holds the program, and a new
    // tree gets a program of its own.
    const N* Node = nullptr;
    qlonglong WholeValue = 0;
    double RealValue = 0;
    QString TextValue;
  };

  // Parsing bounds the nesting of brackets and NOT, so the recursion here is
  // bounded too; chains of one operator are walked without it.
  void Compile(const N& n) {
    const size_t at = FSteps.size();
    // The place is taken before the operands are compiled, so that the parent precedes them. The
    // step is built aside and moved in by index at the end, because the vector may move its
    // elements as it grows.
    FSteps.emplace_back();
    TStep step;
    step.Node = &n;
    if (n.Kind == N::Binary && (n.Op == N::And || n.Op == N::Or)) {
      step.Kind = n.Op == N::And ? All : Any;
      std::vector<const N*> operands;
      const N* p = &n;
      // For a AND b AND c the loop collects c, b and then a; going through them backwards restores
      // the written order. That order matters because evaluation stops at the first deciding
      // operand.
      for (; p->Kind == N::Binary && p->Op == n.Op; p = p->Left.get()) operands.push_back(p->Right.get());
      operands.push_back(p);
      for (auto it = operands.rbegin(); it != operands.rend(); ++it) Compile(**it);
    } else if (n.Kind == N::Unary && n.Op == N::Not) {
      step.Kind = Not;
      Compile(*n.Left);
    } else if (const TField* field = ComparedField(n)) {
      step.Kind = FieldCompare;
      step.Op = n.Op;
      step.Field = field->Index();
      const QVariant& want = n.Right->Value;
      // The constant alone decides the type. A boolean constant keeps Other and is compared by
      // CompareValues.
      if (want.typeId() == QMetaType::LongLong) {
        step.Type = Whole;
        step.WholeValue = want.toLongLong();
      } else if (want.typeId() == QMetaType::Double) {
        step.Type = Real;
        step.RealValue = want.toDouble();
      } else if (want.typeId() == QMetaType::QString) {
        step.Type = Text;
        step.TextValue = want.toString();
      }
    }
    step.End = int(FSteps.size());
    FSteps[at] = std::move(step);
  }

  // The field of "field op constant" when the comparison is a plain order of
  // two values (no NULL constant, LIKE or prefix text); else null.
  const TField* ComparedField(const N& n) const {
    if (n.Kind != N::Compare || n.Op == N::Like || n.Left->Kind != N::Field || n.Right->Kind != N::Constant ||
        n.Right->ConstantNull)
      return nullptr;
    // Must match the prefix test in CompareNode. If it let such a constant through, a = 'ab*'
    // would be compared with the star as an ordinary character.
    if (n.Right->ConstantPrefix && !(FOptions & foNoPartialCompare) && (n.Op == N::Equal || n.Op == N::NotEqual))
      return nullptr;
    // An unknown name raises when the tree reaches it, as it always did.
    return FindFilterField(FDataSet, n.Left->FieldName);
  }

  template <class TValue>
  int Truth(int At, const TValue& Value) const {
    const TStep& s = FSteps[size_t(At)];
    switch (s.Kind) {
      case All: {
        int r = 1;
        // End leads past all steps below an operand, so in a = 1 AND (b = 2 OR c = 3) the loop
        // visits steps 1 and 2 and stops at 5.
        for (int c = At + 1; c < s.End; c = FSteps[size_t(c)].End) {
          const int t = Truth(c, Value);
          if (t < 0) return -1;
          r = std::min(r, t);
        }
        return r;
      }
      case Any: {
        int r = -1;
        for (int c = At + 1; c < s.End; c = FSteps[size_t(c)].End) {
          const int t = Truth(c, Value);
          if (t > 0) return 1;
          r = std::max(r, t);
        }
        return r;
      }
      case Not:
        // The single operand of NOT is compiled right after it, hence At + 1.
        return -Truth(At + 1, Value);
      case FieldCompare:
        return Compare(s, Value(s.Field));
      case Tree:
        break;
    }
    return TFilterEvaluator<TValue>(FDataSet, FOptions, Value).Truth(*s.Node);
  }

  int Compare(const TStep& s, const QVariant& have) const {
    // The value's type and null mark are read in place: these run once per
    // value, and QVariant's own accessors are calls into the library.
    const QVariant::Private& d = have.data_ptr();
    if (d.is_null) return 0;
    const int type = d.typeId();
    int c;
    // Only equal types, or an int against a whole constant, are compared in place. A double field
    // against the constant 5 is not such a pair, as 5 is a 64-bit integer, and takes the general
    // way at the end.
    if (s.Type == Whole && type == QMetaType::LongLong) {
      c = Order(d.get<qlonglong>(), s.WholeValue);
    } else if (s.Type == Whole && type == QMetaType::Int) {
      c = Order(qlonglong(d.get<int>()), s.WholeValue);
    } else if (s.Type == Real && type == QMetaType::Double) {
      c = Order(d.get<double>(), s.RealValue);
    } else if (s.Type == Text && type == QMetaType::QString) {
      c = Order(QString::compare(d.get<QString>(), s.TextValue,
                                 FOptions & foCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive),
                0);
    } else {
      if (have.isNull()) return 0;
      c = dataset_internal::CompareValues(have, s.Node->Right->Value, FOptions & foCaseInsensitive);
    }
    switch (s.Op) {
      case N::Equal: return c == 0 ? 1 : -1;
      case N::NotEqual: return c != 0 ? 1 : -1;
      case N::Less: return c < 0 ? 1 : -1;
      case N::Greater: return c > 0 ? 1 : -1;
      case N::LessEqual: return c <= 0 ? 1 : -1;
      default: return c >= 0 ? 1 : -1;
    }
  }

  template <class T>
  static int Order(T x, T y) {
    return x < y ? -1 : x > y ? 1 : 0;
  }

  const TDataSet& FDataSet;
  TFilterOptions FOptions;
  std::vector<TStep> FSteps;
};

namespace {

void ResetFieldIndexes(const N& n) {
  // Forgets the positions in the whole tree, because fields may have moved. The LIKE patterns are
  // kept, as they depend only on the constant and on letter case. The recursion is as deep as the
  // tree, which the parser's limits bound.
  n.FieldIndex = -1;
  if (n.Left) ResetFieldIndexes(*n.Left);
  if (n.Right) ResetFieldIndexes(*n.Right);
}

}  // namespace

int CompareFieldValues(const QVariant& A, const QVariant& B, bool CaseInsensitive) {
  return dataset_internal::CompareValues(A, B, CaseInsensitive);
}

void TDataSet::SetFilter(const QString& Value) {
  // Parsing comes first, so a faulty text raises while the old filter, its text and the view are
  // untouched. A blank text gives no tree, and then every record passes.
  FFilterTree = Value.trimmed().isEmpty() ? nullptr : TFilterParser(Value).Parse();
  FFilter = Value;
  if (Active() && FFiltered) {
    // Post finds the row to write through the cursor, so it must run before the rebuild and First
    // move the cursor. The other setters keep the same order.
    if (FState != dsBrowse) Post();
    RebuildView();
    First();
    DataEvent(deDataSetChange);
  }
}

void TDataSet::SetFiltered(bool Value) {
  if (FFiltered == Value) return;
  FFiltered = Value;
  if (Active()) {
    if (FState != dsBrowse) Post();
    RebuildView();
    First();
    DataEvent(deDataSetChange);
  }
}

void TDataSet::SetFilterOptions(TFilterOptions Value) {
  if (FFilterOptions == Value) return;
  FFilterOptions = Value;
  // Without a filter in force the options cannot change the view, so they are only stored for
  // later.
  if (Active() && FFiltered && FFilterTree) {
    if (FState != dsBrowse) Post();
    RebuildView();
    First();
    DataEvent(deDataSetChange);
  }
}

void TDataSet::SetSort(const QString& Value) {
  // The text is only stored here; RebuildView splits it and looks up its fields.
  FSort = Value;
  if (Active()) {
    if (FState != dsBrowse) Post();
    RebuildView();
    First();
    DataEvent(deDataSetChange);
  }
}

bool TDataSet::RecordPasses(int Record) const {
  if (!FFiltered || !FFilterTree) return true;
  // Compiled once per view, with the fields and options it has.
  if (!FFilterTree->Program)
    FFilterTree->Program = std::make_shared<TDataSetFilterProgram>(*this, *FFilterTree, FFilterOptions);
  // Values are fetched by field index when a step asks for them, so fields behind the deciding
  // operand are not read.
  return FFilterTree->Program->Passes([&](int Index) { return StoredValue(Record, Index); });
}

// How far ahead of the record under test the next is prefetched.
constexpr int kPrefetchDistance = 32;

void TDataSet::RebuildView() {
  // Field positions and the options may differ from the last view.
  if (FFilterTree) {
    ResetFieldIndexes(*FFilterTree);
    FFilterTree->Program.reset();
  }
  // From here on FCursor may point at another record or past the end, so a caller has to place it
  // again, as the setters do with First.
  FView.clear();
  const int count = StoredCount();
  FView.reserve(count);
  const bool filtering = FFiltered && FFilterTree;
  for (int i = 0; i < count; ++i) {
    // Asks for a record 32 places ahead while this one is tested. With 100 records the last
    // request is made at 67, for record 99.
    if (FRecordMode && filtering && i + kPrefetchDistance < count) InternalPrefetch(i + kPrefetchDistance);
    // FRows is consulted only outside record mode, so the mode has to be tested first.
    if ((FRecordMode || !FRows[size_t(i)].Deleted) && RecordPasses(i)) FView << i;
  }
  if (!FSort.trimmed().isEmpty()) {
    QList<QPair<int, bool>> keys;  // column, descending
    for (QString part : FSort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      part = part.trimmed();
      bool desc = false;
      // The blank belongs to the suffix, so a field whose name merely ends in DESC stays whole.
      // The text Name DESC, [Order Date] sorts by Name descending and then by Order Date
      // ascending.
      if (part.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
        desc = true;
        part.chop(5);
      } else if (part.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) {
        part.chop(4);
      }
      part = part.trimmed();
      if (part.startsWith(QLatin1Char('[')) && part.endsWith(QLatin1Char(']'))) part = part.mid(1, part.size() - 2);
      keys << qMakePair(FieldByName(part).Index(), desc);
    }
    // Each key is read once per record, then the records are ordered.
    struct TSortValue {
      QVariant Value;
      bool Null;
    };
    const size_t width = size_t(keys.size());
    // Indexed by record number and not by position in FView, because the sort moves the positions.
    // With 2 keys, the second key of record 3 is at 3 * 2 + 1 = 7. The slots of records that were
    // filtered out stay empty.
    std::vector<TSortValue> values(static_cast<size_t>(count) * width);
    for (int i : FView)
      for (size_t k = 0; k < width; ++k) {
        TSortValue& v = values[size_t(i) * width + k];
        v.Value = StoredValue(i, keys[k].first);
        v.Null = v.Value.isNull();
      }
    // The stable sort leaves records with equal keys in stored order.
    std::stable_sort(FView.begin(), FView.end(), [&](int a, int b) {
      for (qsizetype k = 0; k < keys.size(); ++k) {
        const TSortValue& x = values[size_t(a) * width + size_t(k)];
        const TSortValue& y = values[size_t(b) * width + size_t(k)];
        // Nulls come before all values and equal each other; a descending key turns the sign,
        // which puts them last. Case is ignored here whatever the filter options say.
        int c = x.Null ? (y.Null ? 0 : -1) : y.Null ? 1 : dataset_internal::CompareValues(x.Value, y.Value, true);
        if (keys[k].second) c = -c;
        if (c != 0) return c < 0;
      }
      return false;
    });
  }
}

}  // namespace tavex
