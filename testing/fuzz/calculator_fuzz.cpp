// Expressions are written by users (labels, filters, report fields).

#include "core/calculator/calculator.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

namespace {

// An owner that knows a few names, so that names and calls are evaluated.
class TFuzzCalculator : public TCalculator {
 public:
  TFuzzCalculator() {
    OnGetVariableValue = [](TCalculator*, const QString& name, TExpResult& r) {
      if (name == "A") r.Kind = rkInteger, r.ValueInt = 2;
      else if (name == "R") r.Kind = rkReal, r.ValueReal = 2.5;
      else if (name == "S") r.Kind = rkString, r.ValueStr = QStringLiteral("text");
      else if (name == "N") r.Kind = rkNone;
    };
    OnGetFunctionValue = [](TCalculator*, const QString& name, const TArgumentDynArray& arguments, TExpResult& r) {
      if (name == "COUNT") r.Kind = rkInteger, r.ValueInt = static_cast<int32_t>(arguments.size());
    };
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Expressions are one line of a form or a field: bounded, as their editors
  // bound them.
  if (size > 4096) return 0;
  TFuzzCalculator calc;
  calc.SetExpression(fuzz::Text(data, size));
  calc.SyntaxCheck();
  calc.Calculate();
  calc.Value();
  calc.ResultAsString();
  if (calc.ResultKind() == rkError) TAVEX_FUZZ_CHECK(calc.ErrorPosition() >= 0);
  // Empty-as-true takes another path for an empty text only; once is enough.
  calc.SetEmptyAsTrue(true);
  calc.Calculate();
  return 0;
}
