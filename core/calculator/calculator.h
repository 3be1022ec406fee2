#pragma once
// TCalculator: evaluates one expression written by a user or built by the
// program (arithmetic, comparisons, logic, strings, dates, built-in functions
// and names supplied by the owner). An expression never throws to its caller:
// every failure becomes an rkError result with a message and the position in
// the text where reading stopped.
//
// A text is parsed once into a tree (TParsedExpression) and the tree is
// evaluated as often as needed, so a descendant that evaluates one text per
// record does not read the text again per record.

#include <QString>
#include <QVariant>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/system/datetime.h"

namespace tavex {

enum TResultKind { rkNone, rkBoolean, rkString, rkInteger, rkReal, rkDate, rkTime, rkError, rkReport };

// One value; only the field that matches Kind is meaningful.
struct TExpResult {
  TResultKind Kind = rkNone;
  bool ValueBool = false;
  QString ValueStr;
  int32_t ValueInt = 0;
  double ValueReal = 0;
  TDateTime ValueDate = 0;
  TDateTime ValueTime = 0;
  int32_t ErrorPos = 0;  // 1-based position in the text
  QString ErrorMsg;
};

using TArgumentDynArray = std::vector<TExpResult>;

// Kind of the current token of the reader.
enum TLexem { lxError, lxIdent, lxString, lxVariable, lxInteger, lxReal, lxSymbol, lxDate, lxTime, lxBoolean, lxEnd };

// The characters that separate the fraction, the parts of a time and the
// arguments of a call. Each evaluation tries the first set, then the second.
struct TCalcDelimiters {
  QChar Float;
  QChar Time;
  QChar Argument;
};
extern const TCalcDelimiters kCalcDelimiters1;  // "." ":" ","
extern const TCalcDelimiters kCalcDelimiters2;  // "," "%" ";"

// The longest text the calculator reads: far beyond any form's line, so a
// calculated field or tariff condition from a damaged file is refused, not
// parsed into a tree of gigabytes.
constexpr int kMaxExpressionLength = 65536;
QString ExpressionTooLongMessage();
// The most operations nested one in another (a chain "A+A+...+A" of that
// many operators, or parentheses and calls around them) that a text may hold.
constexpr int kMaxOperationDepth = 1024;
QString OperationsTooDeepMessage();

class TCalculator;
namespace calc_detail {
struct TProgram;
struct TEvaluator;

// One operation of the real code ('n' negates L) without the range check;
// false for a zero divisor only.
inline bool RealOperation(uint8_t op, double l, double r, double& x) {
  switch (op) {
    case 'n': x = -l; return true;
    case '+': x = l + r; return true;
    case '-': x = l - r; return true;
    case '*': x = l * r; return true;
    default:
      if (r == 0) return false;
      x = l / r;
      return true;
  }
}

// One operation of the real code; false where the tree reports an error: a
// zero divisor, a result out of range (a sign change never is).
inline bool RealStep(uint8_t op, double l, double r, double& x) {
  return RealOperation(op, l, r, x) && (op == 'n' || std::isfinite(x));
}
}  // namespace calc_detail

// A text parsed under both separator sets (the second only when needed),
// ready to be evaluated any number of times by a calculator.
class TParsedExpression {
 public:
  TParsedExpression(const QString& text, bool emptyAsTrue);
  ~TParsedExpression();
  TParsedExpression(const TParsedExpression&) = delete;
  TParsedExpression& operator=(const TParsedExpression&) = delete;

  const QString& Text() const { return FText; }
  bool EmptyAsTrue() const { return FEmptyAsTrue; }
  // Empty when the text reads under one of the separator sets; else why it
  // reads under neither, as a result shows it ("... (позиция N)", the first
  // set's reason): a text no record can compute.
  QString ReadError() const;

  // Evaluates with the first separator set and, when that gives an error,
  // with the second; the second result is final.
  inline void Evaluate(TCalculator& calculator, TExpResult& result) const;
  // Evaluates with one set only (0: "." ":" ",", 1: "," "%" ";").
  void EvaluateWith(int set, TCalculator& calculator, TExpResult& result) const;

 private:
  // One real operation on placed names and numbers ("A + 1", "-A", "A * B"),
  // the shape most texts evaluated per record have: set up from the first
  // form by an evaluation with a calculator, then run by Evaluate where it
  // is called, with the same results and the same fallbacks as the program.
  struct TSingleForm {
    uint64_t Epoch = 0;  // the slots epoch of the calculator it was set up for
    char Op = 0;         // 0: Left alone; else a RealStep operation
    int32_t LeftSlot = -1, RightSlot = -1;  // -1: the operand is the number below
    double Left = 0, Right = 0;
  };

  const calc_detail::TProgram& Program(int set) const;
  // True with the result set; false where the program has to evaluate.
  inline bool RunSingle(TCalculator& calculator, TExpResult& result) const;
  void EvaluateRest(TCalculator& calculator, TExpResult& result, bool singleTried) const;
  void SetUpSingle(const calc_detail::TProgram& program, const TCalculator& calculator) const;
  // In a handler for an exception a slot read raised: rethrows an abort or a
  // foreign exception, and gives false for an error the program reports.
  static bool SlotReadFailed();

  QString FText;
  bool FEmptyAsTrue;
  mutable std::unique_ptr<calc_detail::TProgram> FPrograms[2];
  mutable TSingleForm FSingle;
};

class TCalculator {
 public:
  using TGetVariableValueEvent =
      std::function<void(TCalculator* Sender, const QString& VariableName, TExpResult& Result)>;
  using TGetFunctionValueEvent = std::function<void(TCalculator* Sender, const QString& FunctionName,
                                                    const TArgumentDynArray& Arguments, TExpResult& Result)>;

  TCalculator();
  virtual ~TCalculator();
  TCalculator(const TCalculator&) = delete;
  TCalculator& operator=(const TCalculator&) = delete;

  const QString& Expression() const { return FExpression; }
  void SetExpression(const QString& value) { FExpression = value; }
  bool EmptyAsTrue() const { return FEmptyAsTrue; }
  void SetEmptyAsTrue(bool value) { FEmptyAsTrue = value; }

  // Called with the name upper-cased (ASCII letters) and Result preset to
  // rkError; a handler that knows the name sets Result's kind and value.
  TGetVariableValueEvent OnGetVariableValue;
  TGetFunctionValueEvent OnGetFunctionValue;

  // FExpResult := evaluation of Expression.
  virtual void Calculate();
  // Only reads the tokens of Expression with the first separator set: true
  // when the text ends without a lexical error (an empty text gives false).
  bool SyntaxCheck() const;

  TResultKind ResultKind() const { return FExpResult.Kind; }
  bool BooleanValue() const { return FExpResult.ValueBool; }
  const QString& StringValue() const { return FExpResult.ValueStr; }
  int32_t IntegerValue() const { return FExpResult.ValueInt; }
  double RealValue() const { return FExpResult.ValueReal; }
  TDateTime DateValue() const { return FExpResult.ValueDate; }
  TDateTime TimeValue() const { return FExpResult.ValueTime; }
  int32_t ErrorPosition() const { return FExpResult.ErrorPos; }
  const QString& ErrorMessage() const { return FExpResult.ErrorMsg; }
  const TExpResult& Result() const { return FExpResult; }
  // bool, QString, int, double, or QDateTime for dates and times; invalid
  // for the other kinds.
  QVariant Value() const;
  QString ResultAsString() { return GetResultAsString(); }

  // The separators of the evaluation in progress (or of the last one).
  QChar FloatDelimiter() const { return FDelimiters.Float; }
  QChar TimeDelimiter() const { return FDelimiters.Time; }
  QChar ArgumentDelimiter() const { return FDelimiters.Argument; }

 protected:
  friend class TParsedExpression;
  friend struct calc_detail::TEvaluator;

  virtual void GetVariableValue(const QString& Name, TExpResult& Result);
  // Variables by slot, for descendants that evaluate one text per record: a
  // name that the descendant can place once (a field, a column) gets a slot
  // number >= 0, asked for once per parsed text, and each evaluation then
  // calls GetSlotValue with that number instead of looking the name up. -1
  // (the default) keeps the name: GetVariableValue is asked each time.
  // GetSlotValue gets Result with the kind rkError and sets kind and value.
  virtual int32_t VariableSlot(const QString& Name);
  virtual void GetSlotValue(int32_t Slot, TExpResult& Result);
  // The slots handed out before are void: names are placed again.
  void ResetVariableSlots();
  virtual void GetFunctionValue(const QString& Name, const TArgumentDynArray& Arguments, TExpResult& Result);
  virtual QString GetResultAsString();

  // Evaluates any text with the two separator sets without touching
  // FExpResult. The last parsed text is kept, so evaluating one text again
  // does not parse it again.
  void EvaluateExpression(const QString& Text, TExpResult& Result);
  // The parsed form of a text (cached for the last text asked for).
  std::shared_ptr<const TParsedExpression> Parse(const QString& Text);

  TExpResult FExpResult;

 private:
  QString FExpression;
  bool FEmptyAsTrue = false;
  TCalcDelimiters FDelimiters;
  std::shared_ptr<const TParsedExpression> FParsed;
  // Tells parsed texts whether their slots came from this calculator as it is.
  uint64_t FSlotsEpoch;
  // The value a slot read of an inline evaluation receives; busy while a
  // handler runs, so that an evaluation nested in it takes the program's way.
  TExpResult FSlotValue;
  bool FSlotBusy = false;
};

inline bool TParsedExpression::RunSingle(TCalculator& calculator, TExpResult& result) const {
  const TSingleForm& s = FSingle;
  calculator.FDelimiters = kCalcDelimiters1;
  double l = s.Left, r = s.Right;
  bool real = true;
  // The right operand is read first, as the program reads it.
  TExpResult& value = calculator.FSlotValue;
  calculator.FSlotBusy = true;
  try {
    if (s.RightSlot >= 0) {
      value.Kind = rkError;
      calculator.GetSlotValue(s.RightSlot, value);
      real = value.Kind == rkReal;
      r = value.ValueReal;
    }
    if (s.LeftSlot >= 0) {
      value.Kind = rkError;
      calculator.GetSlotValue(s.LeftSlot, value);
      real = real && value.Kind == rkReal;
      l = value.ValueReal;
    }
  } catch (...) {
    calculator.FSlotBusy = false;
    return SlotReadFailed();
  }
  calculator.FSlotBusy = false;
  if (!real) return false;
  double x = l;  // a lone value as it was read, not checked
  if (s.Op != 0 && !calc_detail::RealStep(uint8_t(s.Op), l, r, x)) return false;
  result.Kind = rkReal;
  result.ValueReal = x;
  return true;
}

inline void TParsedExpression::Evaluate(TCalculator& calculator, TExpResult& result) const {
  const bool single = FSingle.Epoch == calculator.FSlotsEpoch && !calculator.FSlotBusy;
  if (single && RunSingle(calculator, result)) return;
  EvaluateRest(calculator, result, single);
}

// The text of a result as ResultAsString writes it (without the "not
// calculated" and error cases' dependence on a calculator).
QString ExpResultToString(const TExpResult& result);

// FloatToStrInf with "." as the separator, whatever the locale.
QString CalcFloatToStr(double value, int digits = 10);

}  // namespace tavex
