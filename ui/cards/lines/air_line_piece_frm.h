#pragma once
// TAirLinePieceFrm: the card of a piece of an overhead line (type code 45):
// name, owner, wire grade (two levels up to the first blank), length and the
// wire execution; a 0.4 kV piece has its phase set with an execution per
// phase and the neutral on the page "Исполнение линии".

#include "ui/cards/lines/line_element_card.h"

namespace tavex {

// The executions of a grade, read by a keyed query: (id, "2 в фазе
// (Uгабарит. 10 кВ)") in the order of the wire count, then the class.
QList<QPair<int32_t, QString>> WireExecutions(int32_t WireTypeID);

class TAirLinePieceFrm : public TLineElementCard {
 public:
  explicit TAirLinePieceFrm(QWidget* Owner);
  bool PostFrame() override;

 protected:
  void BeforeLoad() override;
  void AfterLoad() override;
  void FillTypical(TTypicalData& Data) override;

 private:
  bool LowVoltage() const;
  void FillExecutions(int32_t WireTypeID);
  void UpdatePhases();
};

}  // namespace tavex
