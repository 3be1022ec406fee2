#include "objects/typelib/interfaces.h"
#include "ui/cards/testing/fixture_network.h"

namespace tavex {

// An empty trash can under the net.
void AddTrashCanFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network) {
  ComPtr<IPowerObject> can = Info.AddObject(ObjectKindNumber(potTrashCan));
  can->SetName(QStringLiteral("Корзина"));
  can->SetOwnerID(Network.value(potPowerNet));
  can->Post();
  Network.insert(potTrashCan, can->Id());
}

}  // namespace tavex
