#pragma once
// TGroundingMatFrm: the card of a grounding mat (type code 110): grounding
// method, kind of connection, electrode and grounding conductor.

#include "ui/cards/base/table_card.h"

namespace tavex {

class TGroundingMatFrm : public TTableCard {
 public:
  explicit TGroundingMatFrm(QWidget* Owner);
};

}  // namespace tavex
