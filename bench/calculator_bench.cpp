// One parsed expression evaluated per record over 1,000,000 records, against
// muparser on the same expressions with the same variable values; `A + 1`
// also over 10^4 and 10^5 records. Every row shows its time per record.
#include <muParser.h>

#include <cstdio>
#include <map>
#include <vector>

#include "bench_pairs.h"
#include "core/calculator/calculator.h"

namespace {

using tavex::bench::Pair;

// Both columns have Count entries, so the size of A stands for the number of records. B starts
// again every 1000 records and is never zero: record 1001 holds A = 250.25 and B = 2.5.
struct TRecords {
  std::vector<double> A, B;
  explicit TRecords(int Count) {
    A.reserve(size_t(Count));
    B.reserve(size_t(Count));
    for (int i = 0; i < Count; ++i) {
      A.push_back(i * 0.25);
      B.push_back((i % 1000) + 1.5);
    }
  }
};

int FullSize() { return tavex::bench::Size(1000000, 10000); }

// The records of a size, made once.
const TRecords& Records(int Count) {
  // The map's nodes stay where they are when another size is added, so a reference returned
  // earlier remains valid for the calculators and timed bodies that hold it.
  static std::map<int, TRecords> records;
  auto found = records.find(Count);
  if (found == records.end()) found = records.emplace(Count, TRecords(Count)).first;
  return found->second;
}

// The columns of the current record as the calculator's variables, placed
// once by slot (as muparser binds a variable to its address).
class TRecordCalculator : public tavex::TCalculator {
 public:
  explicit TRecordCalculator(const TRecords& Records) : FRecords(Records) {}
  // The record that GetSlotValue reads. TavexSum moves it forward before each evaluation; there is
  // no bounds check, so it must stay below the size of the columns.
  size_t Row = 0;

 protected:
  // Slot 0 is A and slot 1 is B, and -1 reports an unknown name. GetSlotValue takes each slot
  // other than 0 for B, so a new variable needs a branch in both methods.
  int32_t VariableSlot(const QString& Name) override {
    if (Name == QLatin1String("A")) return 0;
    if (Name == QLatin1String("B")) return 1;
    return -1;
  }
  void GetSlotValue(int32_t Slot, tavex::TExpResult& Result) override {
    Result.Kind = tavex::rkReal;
    Result.ValueReal = (Slot == 0 ? FRecords.A : FRecords.B)[Row];
  }

 private:
  // Held by reference, so the records must outlive the calculator.
  const TRecords& FRecords;
};

// Sums agree to 12 digits: the two evaluators may round differently.
std::string SumText(double Sum) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.12g", Sum);
  return buf;
}

// The expression is parsed once per call and evaluated once per record, so a timed iteration
// includes one parse, as it does in MuParserSum.
double TavexSum(const char* Expression, const TRecords& Records) {
  TRecordCalculator calc(Records);
  const tavex::TParsedExpression parsed(QString::fromLatin1(Expression), false);
  tavex::TExpResult r;
  double sum = 0;
  const size_t n = Records.A.size();
  for (calc.Row = 0; calc.Row < n; ++calc.Row) {
    parsed.Evaluate(calc, r);
    // Kind tells which field holds the value; a result of another kind than rkInteger is read as a
    // real.
    sum += r.Kind == tavex::rkInteger ? r.ValueInt : r.ValueReal;
  }
  return sum;
}

double MuParserSum(const char* Expression, const TRecords& records) {
  // The parser keeps the addresses of these two variables, so they must live as long as it does.
  // Assigning them before Eval is what passes in the next record.
  double a = 0, b = 0;
  mu::Parser parser;
  parser.DefineVar("A", &a);
  parser.DefineVar("B", &b);
  parser.SetExpr(Expression);
  double sum = 0;
  for (size_t i = 0; i < records.A.size(); ++i) {
    a = records.A[i];
    b = records.B[i];
    sum += parser.Eval();
  }
  return sum;
}

// The lambdas keep only the pointer to Expression and run long after this call returns, so it must
// point to text that lasts, such as a string literal.
void AddCase(const std::string& Case, const char* Expression, int Count = FullSize()) {
  Pair<std::string>(
      Case, "muparser", [=] { return SumText(TavexSum(Expression, Records(Count))); },
      [=] { return SumText(MuParserSum(Expression, Records(Count))); },
      [=](benchmark::State& State) {
        // Fetched ahead of the loop, so that building the columns is never timed.
        const TRecords& records = Records(Count);
        for (auto _ : State) benchmark::DoNotOptimize(TavexSum(Expression, records));
        State.SetItemsProcessed(State.iterations() * int64_t(records.A.size()));
        tavex::bench::CountItems(State, int64_t(records.A.size()));
      },
      [=](benchmark::State& State) {
        const TRecords& records = Records(Count);
        for (auto _ : State) benchmark::DoNotOptimize(MuParserSum(Expression, records));
        State.SetItemsProcessed(State.iterations() * int64_t(records.A.size()));
        tavex::bench::CountItems(State, int64_t(records.A.size()));
      });
}

}  // namespace

int main(int argc, char** argv) {
  AddCase("calculator_arithmetic", "A * 2 + B / 3 - (A - B) * 0.5");
  // Three parts have constant operands only: 2 * 3 + 1 is 7, 10 - 4 is 6 and 1.5 * 2 is 3. An
  // evaluator that folds them computes A * 7 + B / 6 - 3 for each record.
  AddCase("calculator_constants", "A * (2 * 3 + 1) + B / (10 - 4) - 1.5 * 2");
  AddCase("calculator_one_variable", "A + 1");
  // The suffix names the full size. A smoke run has 10,000 records in the main cases, so these two
  // shrink to 100 and 1,000 under the same names.
  AddCase("calculator_one_variable_1e4", "A + 1", FullSize() / 100);
  AddCase("calculator_one_variable_1e5", "A + 1", FullSize() / 10);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
