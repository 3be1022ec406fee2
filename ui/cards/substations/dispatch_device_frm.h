#pragma once
// TDispatchDeviceFrm: the card of a switchgear (type code 50): its name, its
// switchgear type and its voltage class, which a new busbar section under it
// takes.

#include "ui/cards/base/table_card.h"

namespace tavex {

class TDispatchDeviceFrm : public TTableCard {
 public:
  explicit TDispatchDeviceFrm(QWidget* Owner);
};

// The voltage class row shared by the switchgear and the section cards:
// "Справочник_классов_напряжения" in the order of the values.
TCardRow VoltageClassRow(int Page, const char* Caption, const char* Required);

}  // namespace tavex
