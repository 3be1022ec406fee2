#pragma once
// TOilCleanerFrm: the card of a transformer's oil cleaning unit (type code
// 105): its grade with the grade's catalogue data, placement and factory data.

#include "ui/cards/base/table_card.h"

namespace tavex {

class TOilCleanerFrm : public TTableCard {
 public:
  explicit TOilCleanerFrm(QWidget* Owner);

 protected:
  void FillTypical(TTypicalData& Data) override;
};

}  // namespace tavex
