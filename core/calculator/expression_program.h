#pragma once
// Inside of the calculator: the token reader, the parsed tree of one text
// under one separator set, and its evaluation. Not for use outside the area.

#include <QString>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/calculator/calculator.h"
#include "platform/system/exception.h"

namespace tavex::calc_detail {

// Symbol codes of the operators that are not single characters.
enum : uint16_t {
  symAnd = 128,
  symOr = 129,
  symNot = 130,
  symDiv = 131,
  symMod = 132,
  symXor = 133,
  symShr = 134,
  symShl = 135,
  symLike = 136,
  symSoundsLike = 137,
  symNotEqual = 138,
  symLessEqual = 139,
  symGreaterEqual = 140,
};

// Reads the tokens of a text; once a token fails it reads nothing more.
class TLexer {
 public:
  TLexer(const QString& text, const TCalcDelimiters& delimiters);

  void Next();
  // 1-based position of the next character to read.
  int Pos() const { return FIndex + 1; }
  bool IsSymbol(uint16_t code) const { return Lexem == lxSymbol && Symbol == code; }

  TLexem Lexem = lxIdent;
  uint16_t Symbol = 0;
  QString Ident;  // identifiers upper-cased; the text of quoted tokens
  int32_t IntValue = 0;
  double RealValue = 0;
  TDateTime DateValue = 0;
  bool BoolValue = false;
  QString Message;   // the error text once Lexem is lxError
  bool LexicalError = false;

  void Fail(const QString& message);

 private:
  void ReadNumber();
  void ReadIdentifier();

  const QString& FText;
  TCalcDelimiters FDelims;
  int FIndex = 0;
};

enum class TNodeKind : uint8_t { Literal, Variable, Call, Sign, Not, Relation, Simple, Term, Power };

struct TNode {
  TNodeKind Kind = TNodeKind::Literal;
  uint16_t Op = 0;
  int32_t Pos = 0;  // where reading stood when the node was complete
  int32_t Left = -1;
  int32_t Right = -1;
  std::vector<int32_t> Args;
  QString Name;
  int32_t Slot = -1;  // variables: the index of the name in TProgram::Variables
  TExpResult Value;  // literals
};

// A number or a truth value, in the flat form of TFastCode.
struct TFastValue {
  TResultKind Kind;
  bool Bool;
  int32_t Int;
  double Real;
};

// Where an operand of a flat operation comes from.
struct TFastOperand {
  enum : uint8_t { Stack, Literal, Variable } Source = Stack;
  int32_t Index = 0;  // into TFastCode::Literals or TProgram::Variables
};

// An operator with its operands: a literal, a variable or the value an
// earlier operation left on the stack.
struct TFastOp {
  TNodeKind Kind;
  uint16_t Op;
  int32_t Node;  // the tree node, whose evaluation reports this operation's errors
  TFastOperand Left, Right;
};

// A text of numbers, truth values, variables and operators (no calls, no
// texts or dates) in postfix order over a small stack of plain values, for
// texts evaluated once per record. Anything it cannot finish (an error, a
// variable of another kind) is left to the tree, which then evaluates the
// whole text again and reports the error.
struct TFastCode {
  static constexpr int32_t kMaxDepth = 32;
  bool Usable = false;
  std::vector<TFastOp> Ops;
  std::vector<TFastValue> Literals;
  TFastOperand Result;
  int32_t Depth = 0;
};

// The flat form once more, for texts of real arithmetic only (+ - * / and
// signs over variables and numbers, each operation with a real operand):
// plain doubles while every variable gives a real.
struct TRealOp {
  uint8_t Op;  // '+', '-', '*', '/', or 'n' for a sign change
  TFastOperand Left, Right;
};
struct TRealCode {
  bool Usable = false;
  // At most one operation, on variables and numbers only ("A + 1", "-A",
  // "A"): the shape most texts evaluated per record have, run without a loop.
  bool Single = false;
  std::vector<TRealOp> Ops;
  std::vector<double> Literals;
  TFastOperand Result;
};

// One text parsed under one separator set.
struct TProgram {
  TCalcDelimiters Delimiters;
  std::vector<TNode> Nodes;
  int32_t Root = -1;
  bool Failed = false;
  QString ErrorMsg;
  int32_t ErrorPos = 0;
  // The distinct variable names, placed by the calculator of the last
  // evaluation (its slot numbers, -1 for a name looked up each time).
  std::vector<QString> Variables;
  mutable uint64_t BoundEpoch = 0;
  mutable std::vector<int32_t> Bound;
  // Right operands' values, kept between evaluations; not used by an
  // evaluation nested in another of the same program.
  mutable std::vector<TExpResult> Scratch;
  mutable int Running = 0;
  TFastCode Fast;
  TRealCode Real;
  mutable bool FastBound = false;  // Fast is usable and every variable has a slot
  // BoundEpoch while the real code can run on the placed names (else 0): one
  // comparison per record instead of five.
  mutable uint64_t RealEpoch = 0;

  static void Parse(TProgram& program, const QString& text, bool emptyAsTrue);
};

// Evaluates a program with a calculator's names and functions.
struct TEvaluator {
  static void Run(const TProgram& program, TCalculator& calculator, TExpResult& result);
  // Run for a text whose single operation the caller has tried already.
  static void RunAfterSingle(const TProgram& program, TCalculator& calculator, TExpResult& result);
  // Run past its first case; RealReady: the real code could run (and has run
  // already when the text is Single).
  [[gnu::noinline]] static void RunRest(const TProgram& program, TCalculator& calculator, TExpResult& result,
                                        bool realReady);
  static bool RunFast(const TProgram& program, TCalculator& calculator, TExpResult& result);
  static bool RunReal(const TProgram& program, TCalculator& calculator, TExpResult& result);
  static bool RunSingle(const TProgram& program, TCalculator& calculator, TExpResult& result);
  static void Variable(TCalculator& calculator, const QString& name, TExpResult& result);
  static void SlotValue(TCalculator& calculator, int32_t slot, TExpResult& result);
  static void Function(TCalculator& calculator, const QString& name, const TArgumentDynArray& arguments,
                       TExpResult& result);
};

// The real code of a Single text, as RunReal runs it (the same fetch order,
// the same results, false in the same cases) without its loop and stack.
inline bool TEvaluator::RunSingle(const TProgram& program, TCalculator& calculator, TExpResult& result) {
  const TRealCode& code = program.Real;
  TExpResult& slotValue = program.Scratch[0];
  bool ok = true;
  auto fetch = [&](const TFastOperand& o) -> double {
    if (o.Source == TFastOperand::Literal) return code.Literals[size_t(o.Index)];
    slotValue.Kind = rkError;
    calculator.GetSlotValue(program.Bound[size_t(o.Index)], slotValue);
    ok = ok && slotValue.Kind == rkReal;
    return slotValue.ValueReal;
  };
  struct TRunning {
    const TProgram& P;
    explicit TRunning(const TProgram& p) : P(p) { ++P.Running; }
    ~TRunning() { --P.Running; }
  } running(program);
  try {
    double x;
    if (code.Ops.empty()) {
      x = fetch(code.Result);
    } else {
      const TRealOp& op = code.Ops[0];
      const double r = op.Op == 'n' ? 0 : fetch(op.Right), l = fetch(op.Left);
      if (!RealStep(op.Op, l, r, x)) return false;
    }
    if (!ok) return false;
    result.Kind = rkReal;
    result.ValueReal = x;
    return true;
  } catch (const EAbort&) {
    throw;
  } catch (const Exception&) {
    return false;
  }
}

inline void TEvaluator::Run(const TProgram& program, TCalculator& calculator, TExpResult& result) {
  calculator.FDelimiters = program.Delimiters;
  // The common per-record case first: real arithmetic over placed names. The
  // shortest texts are done here, inline where they are evaluated.
  const bool realReady = program.RealEpoch == calculator.FSlotsEpoch && program.Running == 0;
  if (realReady && program.Real.Single && RunSingle(program, calculator, result)) return;
  RunRest(program, calculator, result, realReady);
}

inline void TEvaluator::RunAfterSingle(const TProgram& program, TCalculator& calculator, TExpResult& result) {
  calculator.FDelimiters = program.Delimiters;
  RunRest(program, calculator, result, program.RealEpoch == calculator.FSlotsEpoch && program.Running == 0);
}

// Text one evaluation may make or read by its operators and functions, in
// characters: each concatenation and each function's text arguments and text
// result are charged (a case conversion, by its work, before it runs), so
// neither a long chain of '+' nor many STRING calls in one expression can
// take the memory or minutes of a row.
inline constexpr int64_t kMaxEvaluationText = int64_t(256) << 20;
// Throws Exception when Characters more would pass the running evaluation's
// bound (EnsureText only asks; ChargeText also counts them).
void EnsureText(int64_t Characters);
void ChargeText(int64_t Characters);

// Upper-cases ASCII letters only, as names are compared.
QString UpperAscii(const QString& text);

// A finite real in the C form ("." separator, optional exponent), the whole
// text; no sign handling beyond a leading "-".
bool ReadReal(const QString& text, double& value);

}  // namespace tavex::calc_detail
