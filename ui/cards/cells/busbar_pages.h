#pragma once
// The pages of the busbar section and cell cards that list the object's
// buses and insulators (stored at once through the bus and insulator
// dialogs). Buses are addressed by their row, which stays the bus's position
// in the busbar; insulators by their id.

#include <QString>
#include <functional>

#include "platform/automation/unknown.h"
#include "ui/cards/base/item_list_page.h"

namespace tavex {

class IPowerBus;
class IPowerBuses;
class IPowerInsulationPack;
class IPowerInsulator;

// "подвесная, " + brand + ", 12,5 м" and the like, by the bus type.
QString BusDescription(IPowerBus* Bus);
// "3x12": strings x disks.
QString InsulatorCountText(IPowerInsulator* Insulator);

class TBusesPage : public TItemListPage {
 public:
  // The busbar of the card's object now (null without one), and whether the
  // object is stored.
  TBusesPage(std::function<ComPtr<IPowerBuses>()> Buses, std::function<bool()> Stored, QWidget* Parent = nullptr);
};

class TInsulatorsPage : public TItemListPage {
 public:
  TInsulatorsPage(std::function<ComPtr<IPowerInsulationPack>()> Insulators, std::function<bool()> Stored,
                  QWidget* Parent = nullptr);
};

}  // namespace tavex
