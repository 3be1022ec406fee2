#pragma once
// TCellGroupFrm: the card of a group of cells (type code 111): its name,
// number and address.

#include "ui/cards/base/table_card.h"

namespace tavex {

class TCellGroupFrm : public TTableCard {
 public:
  explicit TCellGroupFrm(QWidget* Owner);
};

}  // namespace tavex
