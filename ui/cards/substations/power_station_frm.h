#pragma once
// TPowerStationFrm: the card of a station (power, hydro, nuclear, pumping
// station or well; type codes 21, 22, 23, 26, 27): its name and the network
// it belongs to.

#include "ui/cards/base/table_card.h"

namespace tavex {

class TPowerStationFrm : public TTableCard {
 public:
  explicit TPowerStationFrm(QWidget* Owner);
};

}  // namespace tavex
