/*
 * Evaluates a parsed expression in one of three ways: code for reals alone, code for Boolean,
 * integer and real values, and a walk over the tree, which covers the remaining kinds and words
 * the errors. RunRest places the names, tries the flat codes and falls back to the tree. A flat
 * run that does not fit returns false and the expression starts again from the beginning, so a
 * variable may be asked for more than once. The Apply functions hold the operator rules for
 * folding, tree and flat code alike. Bound, Scratch and Running live in the program and are shared
 * by its evaluations, so nested ones must not disturb the outermost.
 */
#include "core/calculator/expression_program.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "platform/system/exception.h"

namespace tavex::calc_detail {

// ---------------------------------------------------------------------------
// Evaluation

namespace {

// Thrown inside an evaluation and turned into an error result by RunRest. It does not derive from
// Exception, so the handlers for Exception around calculator calls cannot catch it and change its
// position.
struct TEvalError {
  QString Msg;
  int32_t Pos;
};

[[noreturn]] void Raise(const QString& message, int32_t pos) { throw TEvalError{message, pos}; }

// The text charged to the outermost evaluation running on this thread; an
// expression evaluated inside it (a nested calculator) shares its bound.
struct TTextBudget {
  int Depth = 0;
  int64_t Used = 0;
};
// One per thread, so evaluations on different threads neither share a bound nor need a lock.
thread_local TTextBudget tTextBudget;

[[noreturn]] void TooMuchText() {
  throw Exception(QStringLiteral("Выражение обрабатывает слишком много текста (более %1 знаков)").arg(kMaxEvaluationText));
}

// Used is cleared only when the first scope opens. If the outer evaluation has charged 100 and a
// nested one charges 50, 150 stays charged after the nested one ends.
struct TTextBudgetScope {
  TTextBudgetScope() {
    if (tTextBudget.Depth++ == 0) tTextBudget.Used = 0;
  }
  ~TTextBudgetScope() { --tTextBudget.Depth; }
  TTextBudgetScope(const TTextBudgetScope&) = delete;
  TTextBudgetScope& operator=(const TTextBudgetScope&) = delete;
};

// Charges a concatenation before it is made.
void ChargeAt(int64_t Characters, int32_t pos) {
  try {
    ChargeText(Characters);
  } catch (const Exception& e) {
    // ChargeText knows no position, so its exception is raised again here with that of the node.
    Raise(e.Message(), pos);
  }
}

// Memory past what is free, refused in the user's words (the text bound
// admits more than some machines have).
[[noreturn]] void OutOfMemory(int32_t pos) {
  Raise(QStringLiteral("Недостаточно памяти для вычисления выражения"), pos);
}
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
// Meaningful for numbers only: another kind would give whatever ValueReal happens to hold, so
// callers test the kind first. A 32-bit integer converts to double exactly.
double AsDouble(const TExpResult& v) { return v.Kind == rkInteger ? double(v.ValueInt) : v.ValueReal; }

// Real results of the operators go through this test. The value is written only after it, so v is
// unchanged when it raises.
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

// Keeps the low 32 bits, so integer arithmetic goes round instead of failing: 2147483647 + 1 gives
// -2147483648. Callers widen to 64 bits first, because signed overflow in 32 bits is undefined.
int32_t Wrap(int64_t x) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(x))); }

// The default arm serves ">=", so op has to be one of the six relation codes; the parser lets only
// those into a Relation node. Reals are compared exactly, with no tolerance.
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

// The left operand's kind picks the rule. Only integer and real may be mixed; any other pair of
// different kinds is refused. The outcome replaces the left operand.
void ApplyRelation(uint16_t op, TExpResult& l, const TExpResult& r, int32_t pos) {
  bool b;
  switch (l.Kind) {
    case rkBoolean:
      if (r.Kind != rkBoolean) Incompatible(pos);
      // Compared as integers, FALSE is 0 and TRUE is 1, so FALSE < TRUE holds.
      b = Compare<int>(op, l.ValueBool, r.ValueBool);
      break;
    case rkString:
      if (r.Kind != rkString) Incompatible(pos);
      // The sign of the comparison is set against 0, so all six operators work: "a" < "b" gives a
      // negative number, and that is below 0. Upper and lower case differ.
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
      // Both operands were evaluated before this point, so the right side of OR runs even when the
      // left is already TRUE; a failure there is reported.
      if (op == symOr) l.ValueBool = l.ValueBool || r.ValueBool;
      else if (op == symXor) l.ValueBool = l.ValueBool != r.ValueBool;
      else BadBoolOp(pos);
      return;
    case rkString:
      if (r.Kind != rkString) Incompatible(pos);
      if (op != '+') BadStringOp(pos);
      // Charged with the full length of the result. A long chain of additions therefore pays again
      // for the text carried along: joining 10, 10 and 10 characters costs 20 + 30 = 50.
      ChargeAt(int64_t(l.ValueStr.size()) + r.ValueStr.size(), pos);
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
      // An integer on the left with anything but an integer on the right goes on as a real; the
      // next case refuses a right operand that is no number.
      [[fallthrough]];
    case rkReal: {
      if (!IsNumber(r.Kind)) Incompatible(pos);
      if (op != '+' && op != '-') BadRealOp(pos);
      const double a = AsDouble(l), b = AsDouble(r);
      SetReal(l, op == '+' ? a + b : a - b, pos);
      return;
    }
    case rkDate:
      // Dates and times can be compared but not calculated with, so a date plus 1 ends here. The
      // call does not return, hence no break.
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
            // Two integers divided by "/" give a real even when it comes out even: 7/2 is 3.5 and
            // 6/2 is the real 3. DIV and MOD stay with integers and cut toward zero: -7 DIV 2 is
            // -3 and -7 MOD 2 is -1.
            SetReal(l, double(a) / double(b), pos);
            return;
          case symAnd: l.ValueInt = a & b; return;
          case symDiv:
          case symMod:
            if (b == 0) DivByZero(pos);
            // The quotient 2147483648 does not fit in 32 bits, and in C++ both / and % are
            // undefined for this pair, so MOD has to be stopped as well.
            if (a == std::numeric_limits<int32_t>::min() && b == -1) IntOverflow(pos);
            l.ValueInt = op == symDiv ? a / b : a % b;
            return;
          // Shifts the bits as unsigned, filling with zeros: -1 SHR 1 is 2147483647. Only the low
          // five bits of the count are used, so a count of 33 shifts by 1.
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
      // Tested before dividing so that the message names the zero divisor; otherwise SetReal would
      // report an overflow or an invalid operation.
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
  // Two integers give an integer as long as the result fits: 2^10 is 1024, while 2^31 becomes the
  // real 2147483648. A NaN, as from (-8)^0.5, or an infinity goes on to SetReal and raises there.
  if (l.Kind == rkInteger && r.Kind == rkInteger && std::isfinite(x) && std::fabs(x) <= 2147483647.0) {
    l.Kind = rkInteger;
    l.ValueInt = static_cast<int32_t>(std::nearbyint(x));
    return;
  }
  SetReal(l, x, pos);
}

void ApplySign(uint16_t op, TExpResult& v, int32_t pos) {
  if (v.Kind == rkInteger) {
    // Negated in 64 bits and wrapped: minus -2147483648 is -2147483648 again.
    if (op == '-') v.ValueInt = Wrap(-int64_t(v.ValueInt));
  } else if (v.Kind == rkReal) {
    if (op == '-') v.ValueReal = -v.ValueReal;
  } else {
    Raise(QStringLiteral("Унарные плюс/минус допустимы только для целых и вещественных операндов"), pos);
  }
}

void ApplyNot(TExpResult& v, int32_t pos) {
  // Bitwise for an integer, so NOT 5 is -6; logical for a Boolean.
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
  // The other fields keep what they held before, so readers of a value have to go by its Kind.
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
  // A handler that does not know the name and touches nothing leaves this kind behind, and Eval
  // reports it as an error.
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

// State of one walk over the tree. Scratch is null for a nested evaluation, which then uses local
// values; Slots tells whether the numbers in P.Bound belong to this calculator.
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
        // The left value is built in out itself and the right one in the element of its own node.
        // A node has one parent, so no two values in use share an element. The reference stays
        // valid because nested evaluations do not resize Scratch.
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
      // A slot of -1 sends the lookup through the name, as does a program whose slots were placed
      // for another calculator.
      const int32_t slot = Slots && n.Slot >= 0 ? P.Bound[size_t(n.Slot)] : -1;
      try {
        if (slot >= 0) {
          // Only the kind is preset on this path; the other fields may still hold values of an
          // earlier evaluation.
          out.Kind = rkError;
          TEvaluator::SlotValue(C, slot, out);
        } else {
          ResetForHandler(out);
          TEvaluator::Variable(C, n.Name, out);
        }
      } catch (const EAbort&) {
        // EAbort goes through unchanged: neither here nor at the end of RunRest does it become an
        // error result.
        throw;
      } catch (const Exception& e) {
        Raise(e.Message(), n.Pos);
      }
      if (out.Kind == rkError) Raise(QStringLiteral("Ожидалась открывающая скобка"), n.Pos);
      return;
    }
    case TNodeKind::Call: {
      TArgumentDynArray arguments(n.Args.size());
      // Arguments are evaluated from left to right outside the try, so an error in one keeps its
      // own position instead of that of the call.
      for (size_t i = 0; i < n.Args.size(); ++i) Eval(n.Args[i], arguments[i]);
      if (n.Name.isEmpty()) Raise(QString(), n.Pos);
      ResetForHandler(out);
      try {
        // A function reads its text arguments, and its text result is made.
        int64_t read = 0;
        for (const TExpResult& a : arguments)
          if (a.Kind == rkString) read += a.ValueStr.size();
        // Texts are charged before the call and the result after it: arguments of 10 and 20
        // characters with a result of 30 cost 60.
        ChargeText(read);
        TEvaluator::Function(C, n.Name, arguments, out);
        if (out.Kind == rkString) ChargeText(out.ValueStr.size());
      } catch (const EAbort&) {
        throw;
      } catch (const Exception& e) {
        Raise(e.Message(), n.Pos);
      } catch (const std::bad_alloc&) {
        OutOfMemory(n.Pos);
      }
      if (out.Kind == rkError)
        Raise(QStringLiteral("Неизвестный идентификатор или недопустимый тип аргумента при вызове функции"), n.Pos);
      return;
    }
  }
}

// An operator on literals only is computed once: the node becomes a literal.
// One that fails (a zero divisor) is left to fail with its position at each
// evaluation.
void FoldNode(TProgram& program, TNode& n) {
  auto literal = [&](int32_t i) { return i >= 0 && program.Nodes[size_t(i)].Kind == TNodeKind::Literal; };
  // A call stays even when its arguments are literals: the calculator answers it, and there is
  // none here.
  if (n.Kind == TNodeKind::Literal || n.Kind == TNodeKind::Variable || n.Kind == TNodeKind::Call) return;
  const bool unary = n.Kind == TNodeKind::Sign || n.Kind == TNodeKind::Not;
  if (!literal(n.Left) || (!unary && !literal(n.Right))) return;
  TExpResult value;
  // Works on a copy, so an operation that raises halfway leaves the literals and the node as they
  // were.
  CopyValue(value, program.Nodes[size_t(n.Left)].Value);
  try {
    if (n.Kind == TNodeKind::Sign) ApplySign(n.Op, value, n.Pos);
    else if (n.Kind == TNodeKind::Not) ApplyNot(value, n.Pos);
    else ApplyBinary(n, value, program.Nodes[size_t(n.Right)].Value);
  } catch (const TEvalError&) {
    return;
  }
  n.Kind = TNodeKind::Literal;
  n.Value = std::move(value);
  // The former operands stay in Nodes, only no longer reached. Removing them would shift the
  // indexes other nodes hold.
  n.Left = n.Right = -1;
}

void FoldConstants(TProgram& program) {
  // Children come before their parents, so one pass folds whole subtrees.
  for (TNode& n : program.Nodes) FoldNode(program, n);
}

// ---------------------------------------------------------------------------
// The flat form

namespace {

// The kinds TFastValue carries here. A text, date or time among the operands leaves the expression
// to the tree.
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
      // The index was taken from the size just before, so it is the place this value gets.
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
      // One call anywhere in the expression is enough to leave the whole of it to the tree.
      return false;
    default: {
      const bool unary = n.Kind == TNodeKind::Sign || n.Kind == TNodeKind::Not;
      // The node's index goes along so that SlowApply can find its position and operator again.
      TFastOp op{n.Kind, n.Op, index, {}, {}};
      int32_t leftDepth = 0, rightDepth = 0;
      if (!Flatten(program, n.Left, code, op.Left, leftDepth)) return false;
      if (!unary && !Flatten(program, n.Right, code, op.Right, rightDepth)) return false;
      // The left value waits on the stack while the right one is computed.
      const int32_t leftOnStack = op.Left.Source == TFastOperand::Stack ? 1 : 0;
      // Only results of operations take room on the stack; literals and variables are fetched when
      // needed. (A+B)*(C+D) needs max(1, 1+1, 1) = 2, while A+B*C needs max(0, 0+1, 1) = 1.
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
      // Taken to be a real without knowing it; RunReal checks the kind at each run and gives up
      // when it is another.
      real = true;
      return true;
    case TNodeKind::Sign: {
      TRealOp op{'n', {}, {}};
      // Integers are left out because their sign change follows the wrapping rule, not that of
      // reals.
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
      // At least one side has to be real, because two integers follow integer rules. An integer
      // literal beside a real is stored as a double, so A*2 multiplies by 2.0. A pair such as 1/0,
      // which folding left alone, is refused here.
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
    // The final value must be real too: the constant 5 has to come out as an integer, so it gets
    // no real code.
    code.Usable = !program.Failed && program.Root >= 0 &&
                  FlattenReal(program, program.Root, code, code.Result, real, depth) && real &&
                  depth <= TFastCode::kMaxDepth;
    if (!code.Usable) code = TRealCode();
    // Marks code of at most one operation, with no operand from the stack: a lone A or A*2.
    code.Single = code.Usable && code.Ops.size() <= 1 &&
                  std::none_of(code.Ops.begin(), code.Ops.end(), [](const TRealOp& op) {
                    return op.Left.Source == TFastOperand::Stack || op.Right.Source == TFastOperand::Stack;
                  });
  }
  TFastCode& code = program.Fast;
  code = TFastCode();
  if (program.Failed || program.Root < 0) return;
  // The runs use a stack of fixed size without testing it, so deeper code has to be refused here.
  // Such expressions still work through the tree.
  code.Usable = Flatten(program, program.Root, code, code.Result, code.Depth) && code.Depth <= TFastCode::kMaxDepth;
  if (!code.Usable) code = TFastCode();
}

namespace {

// An operation through the tree's own rules; false when it raises.
[[gnu::noinline]] bool SlowApply(const TProgram& program, const TFastOp& op, TFastValue& l, const TFastValue& r) {
  // Copies let l and r be the same object, as RunFast passes them for a sign or NOT. l is written
  // only once the operation has succeeded.
  TExpResult a, b;
  ToResult(l, a);
  ToResult(r, b);
  try {
    const TNode& n = program.Nodes[size_t(op.Node)];
    if (op.Kind == TNodeKind::Sign) ApplySign(op.Op, a, n.Pos);
    else if (op.Kind == TNodeKind::Not) ApplyNot(a, n.Pos);
    else ApplyBinary(n, a, b);
  } catch (const TEvalError&) {
    // Message and position are dropped; the tree meets the same error again and reports it.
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
    // An overflow ends the flat run rather than being stored, so that the tree can report it.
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
    // The left operand may have been an integer, so its kind has to change along with the value.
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
  // Slot values land in this one element, so the caller must be the outermost evaluation and
  // Scratch must not be empty.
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
      // A variable that gives a text or a date, or none at all, ends the run here; the tree then
      // asks for it again.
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
        // The right operand is fetched first because it lies on top: in (A-B)-(C-D) the first pop
        // gives C-D and the second A-B.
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
    // A value of another kind is still calculated with, but the flag stays false and the outcome
    // is thrown away at the end.
    ok = ok && slotValue.Kind == rkReal;
    return slotValue.ValueReal;
  };
  try {
    // Whether every step stayed finite is gathered and asked once at the
    // end (a step out of range makes the tree report it all the same): the
    // steps then wait on no comparison of the one before.
    bool finite = true;
    for (const TRealOp& op : code.Ops) {
      // The declarators are evaluated in order, so the right operand leaves the stack before the
      // left; swapping them would turn a-b into b-a. A sign change has no right operand and must
      // not pop one.
      const double r = op.Op == 'n' ? 0 : fetch(op.Right), l = fetch(op.Left);
      double x;
      if (!RealOperation(op.Op, l, r, x)) return false;
      finite &= op.Op == 'n' || std::isfinite(x);  // a sign change is never out of range
      stack[sp++] = x;
    }
    const double v = fetch(code.Result);
    // The result is written only after both flags are tested, so a run given up leaves it
    // untouched.
    if (!ok || !finite) return false;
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

// With realReady set the real code may run before the epochs are compared here, so the caller must
// know that the slots and Scratch are already in place for this calculator.
void TEvaluator::RunRest(const TProgram& program, TCalculator& calculator, TExpResult& result, bool realReady) {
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
  if (realReady && !program.Real.Single) {
    // Counted while handlers run, so that an evaluation of this program started by one of them is
    // seen as nested and leaves Bound and Scratch alone. The catch below restores the count when
    // EAbort passes through.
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
    // Stored even when some names found no slot, so they are not searched for again until the
    // epoch changes.
    program.BoundEpoch = calculator.FSlotsEpoch;
    // The flat code cannot look up names, so a single slot of -1 rules it out. An expression
    // without variables passes, since all_of holds for an empty range.
    program.FastBound = program.Fast.Usable && std::all_of(program.Bound.begin(), program.Bound.end(),
                                                           [](int32_t slot) { return slot >= 0; });
  }
  const bool useSlots = program.BoundEpoch == calculator.FSlotsEpoch;
  // The scratch values belong to the outermost evaluation of this program.
  TExpResult* scratch = nullptr;
  if (outermost) {
    // One element for each node, because Eval picks its temporary by node index.
    if (program.Scratch.size() != program.Nodes.size()) program.Scratch.resize(program.Nodes.size());
    scratch = program.Scratch.data();
    // Holds the epoch only when the real code could run with no further preparation; 0 says that
    // it could not.
    program.RealEpoch = useSlots && program.FastBound && program.Real.Usable && !program.Scratch.empty()
                            ? program.BoundEpoch
                            : 0;
  }
  struct TRunning {
    const TProgram& P;
    explicit TRunning(const TProgram& p) : P(p) { ++P.Running; }
    ~TRunning() { --P.Running; }
  } running(program);
  // Tries the narrower code first and skips it when realReady is set. When both return false, the
  // tree below evaluates everything again.
  if (outermost && useSlots && program.FastBound && !program.Scratch.empty() &&
      ((program.Real.Usable && !realReady && RunReal(program, calculator, result)) ||
       RunFast(program, calculator, result)))
    return;  // (the real code is tried here when the names were placed just now)
  try {
    // Opened for the tree alone: the flat codes above handle no text and charge nothing.
    TTextBudgetScope budget;
    try {
      // An error raised by the handler below for lack of memory is caught by the outer one, so it
      // too ends as an error result, at position 0.
      TEvalContext(program, calculator, scratch, useSlots).Eval(program.Root, result);
    } catch (const std::bad_alloc&) {
      // A text within the bound, made while the memory free is less.
      OutOfMemory(0);
    }
  } catch (const TEvalError& e) {
    fail(e.Msg, e.Pos);
  }
}

void EnsureText(int64_t Characters) {
  // A function called outside an evaluation has only its own bounds.
  if (tTextBudget.Depth == 0) return;
  // Subtracting on the side of the bound keeps a huge count from overflowing the sum. With a bound
  // of 100 and 70 used, 30 pass and 31 raise.
  if (Characters < 0 || Characters > kMaxEvaluationText - tTextBudget.Used) TooMuchText();
}

void ChargeText(int64_t Characters) {
  if (tTextBudget.Depth == 0) return;
  // Raises before Used grows, so a refused text is not charged.
  EnsureText(Characters);
  tTextBudget.Used += Characters;
}

}  // namespace tavex::calc_detail
