#pragma once
// TOilCoolerFrm: the card of a transformer's oil cooling device (type code
// 104): its type, oil pumps, fans and radiator, placement and factory data.

#include "ui/cards/base/table_card.h"

namespace tavex {

class TOilCoolerFrm : public TTableCard {
 public:
  explicit TOilCoolerFrm(QWidget* Owner);
  void ReloadExtraData() override;

 protected:
  void FillTypical(TTypicalData& Data) override;
};

}  // namespace tavex
