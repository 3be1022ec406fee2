#pragma once
// TAdditionalEquipmentFrm: the card of an item of additional equipment (type
// code 60): its kind, chosen within a class that only narrows the list, and
// its maintenance group.

#include "ui/cards/base/table_card.h"

namespace tavex {

class TAdditionalEquipmentFrm : public TTableCard {
 public:
  explicit TAdditionalEquipmentFrm(QWidget* Owner);

  void ClassEditChange();
  void TypeEditChange();

 protected:
  void AfterLoad() override;
};

}  // namespace tavex
