#include "ui/cards/testing/fixture_network.h"

namespace tavex {

TFixtureNetwork BuildFixtureNetwork(IPowerInfoSystem& Info) {
  TFixtureNetwork network;
  AddNetCardsFixture(Info, network);
  AddEquipmentCardsFixture(Info, network);
  AddSubstationCardsFixture(Info, network);
  AddLineCardsFixture(Info, network);
  AddBuildingCardsFixture(Info, network);
  AddSwitchingCardsFixture(Info, network);
  AddTransformerCardsFixture(Info, network);
  AddTrashCanFixture(Info, network);
  AddDefenceCardsFixture(Info, network);
  AddDischargerCardsFixture(Info, network);
  AddPreventerCardsFixture(Info, network);
  AddMachineCardsFixture(Info, network);
  AddRegulatorCardsFixture(Info, network);
  AddMeterCardsFixture(Info, network);
  return network;
}

}  // namespace tavex
