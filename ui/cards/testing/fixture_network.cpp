#include "ui/cards/testing/fixture_network.h"

namespace tavex {

TFixtureNetwork BuildFixtureNetwork(IPowerInfoSystem& Info) {
  TFixtureNetwork network;
  AddNetCardsFixture(Info, network);
  AddEquipmentCardsFixture(Info, network);
  return network;
}

}  // namespace tavex
