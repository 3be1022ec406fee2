#pragma once
// TDisconnectorDriveFrm: the card of a disconnector drive (type code 113):
// its name and drive type, and the cadastre page.

#include "ui/cards/base/table_card.h"

namespace tavex {

class TDisconnectorDriveFrm : public TTableCard {
 public:
  explicit TDisconnectorDriveFrm(QWidget* Owner);
};

}  // namespace tavex
