/*
 * Turns expression text into values through parsed programs that are kept and reused. A calculator
 * holds the last text it parsed; that text builds one program per separator set when first needed,
 * runs the first, and turns to the second only after an error. If the first program is a single
 * real operation, its operands are copied into a small form that later evaluations run inline. The
 * slots epoch ties such a form to one calculator in its present state, so a new epoch sends
 * evaluation back to the program.
 */
#include "core/calculator/calculator.h"

#include <QDate>
#include <QDateTime>
#include <atomic>
#include <cmath>

#include "core/calculator/expression_program.h"
#include "core/text/number_text.h"

namespace tavex {

const TCalcDelimiters kCalcDelimiters1{QLatin1Char('.'), QLatin1Char(':'), QLatin1Char(',')};
// With the comma as decimal separator, arguments need another one: MAX(1,5;2) holds 1.5 and 2
// here, while the first set reads MAX(1,5) as the arguments 1 and 5.
const TCalcDelimiters kCalcDelimiters2{QLatin1Char(','), QLatin1Char('%'), QLatin1Char(';')};

// ---------------------------------------------------------------------------
// Number, date and time text

QString CalcFloatToStr(double value, int digits) { return FloatToStrInf(digits, value, QLatin1Char('.')); }

namespace {

// The system's short date and long time formats (Russian).
QString DateText(TDateTime value) { return DateTimeToQDate(value).toString(QStringLiteral("dd.MM.yyyy")); }
QString TimeText(TDateTime value) {
  return DateTimeToQDateTime(value).time().toString(QStringLiteral("H:mm:ss"));
}

}  // namespace

QString ExpResultToString(const TExpResult& result) {
  switch (result.Kind) {
    case rkBoolean: return result.ValueBool ? QStringLiteral("True") : QStringLiteral("False");
    case rkString:
    case rkReport: return result.ValueStr;
    case rkInteger: return QString::number(result.ValueInt);
    case rkReal: return CalcFloatToStr(result.ValueReal, 10);
    case rkDate: return DateText(result.ValueDate);
    case rkTime: return TimeText(result.ValueTime);
    case rkError: return QStringLiteral("%1 (позиция %2)").arg(result.ErrorMsg).arg(result.ErrorPos);
    case rkNone: break;
  }
  return QStringLiteral("Выражение не вычислено");
}

QString ExpressionTooLongMessage() {
  return QStringLiteral("Выражение длиннее %1 знаков").arg(kMaxExpressionLength);
}

QString OperationsTooDeepMessage() {
  return QStringLiteral("Выражение слишком сложное: в нём более %1 операций, вложенных одна в другую")
      .arg(kMaxOperationDepth);
}

// ---------------------------------------------------------------------------
// TParsedExpression

TParsedExpression::TParsedExpression(const QString& text, bool emptyAsTrue) : FText(text), FEmptyAsTrue(emptyAsTrue) {}

// Defined here because the unique_ptr members need the complete TProgram to delete it, and the
// header only declares that type.
TParsedExpression::~TParsedExpression() = default;

// Parses on first use and keeps the program even when it failed, so an unreadable text is not
// parsed again for each record.
const calc_detail::TProgram& TParsedExpression::Program(int set) const {
  auto& program = FPrograms[set];
  if (!program) {
    program = std::make_unique<calc_detail::TProgram>();
    program->Delimiters = set == 0 ? kCalcDelimiters1 : kCalcDelimiters2;
    calc_detail::TProgram::Parse(*program, FText, FEmptyAsTrue);
  }
  return *program;
}

QString TParsedExpression::ReadError() const {
  const calc_detail::TProgram& first = Program(0);
  if (!first.Failed || !Program(1).Failed) return QString();
  return QStringLiteral("%1 (позиция %2)").arg(first.ErrorMsg).arg(first.ErrorPos);
}

void TParsedExpression::EvaluateRest(TCalculator& calculator, TExpResult& result, bool singleTried) const {
  // Evaluated once per record: the parsed first form is taken without a call.
  const calc_detail::TProgram& first = FPrograms[0] ? *FPrograms[0] : Program(0);
  if (singleTried) {
    // What the inline form did is the program's own first case: not again.
    calc_detail::TEvaluator::RunAfterSingle(first, calculator, result);
  } else {
    calc_detail::TEvaluator::Run(first, calculator, result);
    if (first.Real.Single) SetUpSingle(first, calculator);
  }
  if (result.Kind != rkError) return;
  const calc_detail::TProgram& second = Program(1);
  if (!first.Failed && second.Failed) {
    // The text reads under the first set and failed only in evaluation: the
    // second set's misreading of it would hide the real error.
    return;
  }
  calc_detail::TEvaluator::Run(second, calculator, result);
}

void TParsedExpression::SetUpSingle(const calc_detail::TProgram& program, const TCalculator& calculator) const {
  const calc_detail::TRealCode& code = program.Real;
  if (!code.Single || program.RealEpoch == 0 || program.RealEpoch != calculator.FSlotsEpoch) {
    // Calculator epochs start at 1, so 0 matches none of them and Evaluate skips the inline form.
    FSingle.Epoch = 0;
    return;
  }
  // Resetting puts both slots back to -1; otherwise a literal operand could keep an earlier slot
  // and be read from the calculator.
  FSingle = TSingleForm();
  auto operand = [&](const calc_detail::TFastOperand& o, int32_t& slot, double& value) {
    if (o.Source == calc_detail::TFastOperand::Literal) value = code.Literals[size_t(o.Index)];
    else slot = program.Bound[size_t(o.Index)];
  };
  if (code.Ops.empty()) {
    operand(code.Result, FSingle.LeftSlot, FSingle.Left);
  } else {
    const calc_detail::TRealOp& op = code.Ops[0];
    // For "A + 1" this gives Op '+', LeftSlot the slot of A, RightSlot -1 and Right 1. A text
    // without an operation keeps Op 0 and uses Left alone.
    FSingle.Op = char(op.Op);
    operand(op.Left, FSingle.LeftSlot, FSingle.Left);
    if (op.Op != 'n') operand(op.Right, FSingle.RightSlot, FSingle.Right);
  }
  FSingle.Epoch = program.RealEpoch;
}

// Call only from inside a catch block: the bare throw needs a current exception, or the program
// terminates. An exception matching neither handler leaves as it came; false makes Evaluate go on
// to EvaluateRest.
bool TParsedExpression::SlotReadFailed() {
  try {
    throw;
  } catch (const EAbort&) {
    throw;
  } catch (const Exception&) {
    return false;
  }
}

// Any set other than 0 means the second. An error stays in the result, with no fallback to the
// other set.
void TParsedExpression::EvaluateWith(int set, TCalculator& calculator, TExpResult& result) const {
  calc_detail::TEvaluator::Run(Program(set == 0 ? 0 : 1), calculator, result);
}

// ---------------------------------------------------------------------------
// TCalculator

namespace {

// Epochs are unique across calculators, so that a parsed text evaluated by
// another calculator (or a new one at the same address) places its names again.
uint64_t NewSlotsEpoch() {
  // The atomic counter gives distinct numbers even to calculators created on different threads.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1);
}

}  // namespace

TCalculator::TCalculator() : FDelimiters(kCalcDelimiters1), FSlotsEpoch(NewSlotsEpoch()) {}

int32_t TCalculator::VariableSlot(const QString&) { return -1; }

void TCalculator::GetSlotValue(int32_t, TExpResult&) {}

// No parsed text has to be found and changed: each compares its stored epoch with this one at its
// next evaluation.
void TCalculator::ResetVariableSlots() { FSlotsEpoch = NewSlotsEpoch(); }

TCalculator::~TCalculator() = default;

void TCalculator::Calculate() { EvaluateExpression(FExpression, FExpResult); }

// Token order is not examined, so true does not promise that the text can be parsed or evaluated.
// A text of exactly 65536 characters is still accepted.
bool TCalculator::SyntaxCheck() const {
  if (FExpression.isEmpty() || FExpression.size() > kMaxExpressionLength) return false;
  calc_detail::TLexer lexer(FExpression, kCalcDelimiters1);
  do {
    lexer.Next();
  } while (lexer.Lexem != lxEnd && lexer.Lexem != lxError);
  return lexer.Lexem == lxEnd;
}

QVariant TCalculator::Value() const {
  switch (FExpResult.Kind) {
    case rkBoolean: return FExpResult.ValueBool;
    case rkString: return FExpResult.ValueStr;
    case rkInteger: return FExpResult.ValueInt;
    case rkReal: return FExpResult.ValueReal;
    case rkDate: return DateTimeToQDateTime(FExpResult.ValueDate);
    case rkTime: return DateTimeToQDateTime(FExpResult.ValueTime);
    // Covers rkNone, rkError and also rkReport, whose text is available through ExpResultToString
    // instead.
    default: return QVariant();
  }
}

QString TCalculator::GetResultAsString() { return ExpResultToString(FExpResult); }

// A cache of one entry: alternating between two texts builds a new object each time. The flag is
// compared as well, since it is fixed when the object is made. A replaced object lives on while a
// caller holds its pointer.
std::shared_ptr<const TParsedExpression> TCalculator::Parse(const QString& Text) {
  if (!FParsed || FParsed->EmptyAsTrue() != FEmptyAsTrue || FParsed->Text() != Text)
    FParsed = std::make_shared<TParsedExpression>(Text, FEmptyAsTrue);
  return FParsed;
}

void TCalculator::EvaluateExpression(const QString& Text, TExpResult& Result) {
  // Keep the parsed text alive even if a handler makes this calculator parse
  // another one meanwhile.
  const std::shared_ptr<const TParsedExpression> parsed = Parse(Text);
  parsed->Evaluate(*this, Result);
}

// Built-in names are matched first, so the owner's handler is not asked about PI or TODAY and
// cannot redefine them. The comparison is case-sensitive and expects an upper-cased name.
void TCalculator::GetVariableValue(const QString& Name, TExpResult& Result) {
  if (Name == QLatin1String("PI")) {
    Result.Kind = rkReal;
    Result.ValueReal = 3.141592653589793;
  } else if (Name == QLatin1String("TODAY")) {
    Result.Kind = rkDate;
    Result.ValueDate = Now();
  } else if (Name == QLatin1String("MAXINT")) {
    Result.Kind = rkInteger;
    Result.ValueInt = 2147483647;
  } else if (Name == QLatin1String("MAXREAL")) {
    Result.Kind = rkReal;
    Result.ValueReal = 1.7e308;
  } else {
    // Stays the outcome when no handler is set or the handler leaves Result alone.
    Result.Kind = rkError;
    if (OnGetVariableValue) OnGetVariableValue(this, Name, Result);
  }
}

}  // namespace tavex
