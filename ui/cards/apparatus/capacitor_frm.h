#pragma once
// TCapacitorFrm: the card of a capacitor bank (potCapacitorBank): the capacitor
// type from a two-level tree, their number, series compensation, factory
// data and placement, on one face.

#include "ui/cards/base/table_card.h"

namespace tavex {

class TCapacitorFrm : public TTableCard {
 public:
  explicit TCapacitorFrm(QWidget* Owner);

 protected:
  void BeforeLoad() override;
};

}  // namespace tavex
