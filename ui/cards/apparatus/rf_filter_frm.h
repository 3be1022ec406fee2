#pragma once
// TRFFilterFrm: the card of a high-frequency line trap (type code 56), its
// type with the type's data and the phase it blocks; TRFFilterGroupFrm: the
// card of a group of line traps (59), its name only.

#include "ui/cards/base/table_card.h"

namespace tavex {

class TRFFilterFrm : public TTableCard {
 public:
  explicit TRFFilterFrm(QWidget* Owner);

 protected:
  void FillTypical(TTypicalData& Data) override;
};

class TRFFilterGroupFrm : public TTableCard {
 public:
  explicit TRFFilterGroupFrm(QWidget* Owner);
};

}  // namespace tavex
