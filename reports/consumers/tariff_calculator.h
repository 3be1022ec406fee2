#pragma once
// TTarifCalculator: the expression calculator in which tariff formulas and
// tariff conditions are evaluated. Next to the calculator's own names it
// knows the two ends of the billing period with their parts, the consumed
// energy KVT, and the calendar functions ISWORKDAY and DAYSBETWEEN.

#include "core/calculator/calculator.h"

namespace tavex {

class TTarifCalculator : public TCalculator {
 public:
  TDateTime BeginDate = 0;
  TDateTime EndDate = 0;
  double kVt = 0;

 protected:
  void GetVariableValue(const QString& Name, TExpResult& Result) override;
  void GetFunctionValue(const QString& Name, const TArgumentDynArray& Arguments, TExpResult& Result) override;
};

}  // namespace tavex
