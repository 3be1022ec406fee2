#pragma once
// TMuffFrm: the card of a cable muff (type code 32): number, owner, type,
// size, casing, filling mass, joint and its dimensions.

#include "ui/cards/lines/line_element_card.h"

namespace tavex {

class TMuffFrm : public TLineElementCard {
 public:
  explicit TMuffFrm(QWidget* Owner);
};

}  // namespace tavex
