#include "ui/cards/testing/fixture_network.h"

namespace tavex {

TFixtureNetwork BuildFixtureNetwork(IPowerInfoSystem& Info) {
  TFixtureNetwork network;
  AddNetCardsFixture(Info, network);
  return network;
}

}  // namespace tavex
