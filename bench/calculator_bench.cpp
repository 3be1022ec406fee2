// One parsed expression evaluated over 1,000,000 records, against muparser
// on the same arithmetic expression with the same variable values.
#include <benchmark/benchmark.h>

#include <muParser.h>

#include <vector>

#include "core/calculator/calculator.h"

namespace {

constexpr int kRecords = 1000000;
const char* const kExpression = "A * 2 + B / 3 - (A - B) * 0.5";

struct TRecords {
  std::vector<double> A, B;
  TRecords() {
    A.reserve(kRecords);
    B.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) {
      A.push_back(i * 0.25);
      B.push_back((i % 1000) + 1.5);
    }
  }
};

const TRecords& Records() {
  static const TRecords records;
  return records;
}

// The fields of the current record as the calculator's variables.
class TRecordCalculator : public tavex::TCalculator {
 public:
  int Row = 0;

 protected:
  void GetVariableValue(const QString& Name, tavex::TExpResult& Result) override {
    if (Name.size() == 1 && Name[0] == QLatin1Char('A')) {
      Result.Kind = tavex::rkReal;
      Result.ValueReal = Records().A[size_t(Row)];
    } else if (Name.size() == 1 && Name[0] == QLatin1Char('B')) {
      Result.Kind = tavex::rkReal;
      Result.ValueReal = Records().B[size_t(Row)];
    } else {
      TCalculator::GetVariableValue(Name, Result);
    }
  }
};

void BM_TavexCalculator(benchmark::State& state) {
  TRecordCalculator calc;
  const tavex::TParsedExpression parsed(QString::fromLatin1(kExpression), false);
  tavex::TExpResult r;
  for (auto _ : state) {
    double sum = 0;
    for (calc.Row = 0; calc.Row < kRecords; ++calc.Row) {
      parsed.Evaluate(calc, r);
      sum += r.ValueReal;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_TavexCalculator)->Unit(benchmark::kMillisecond);

void BM_MuParser(benchmark::State& state) {
  double a = 0, b = 0;
  mu::Parser parser;
  parser.DefineVar("A", &a);
  parser.DefineVar("B", &b);
  parser.SetExpr(kExpression);
  const auto& records = Records();
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kRecords; ++i) {
      a = records.A[size_t(i)];
      b = records.B[size_t(i)];
      sum += parser.Eval();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_MuParser)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
