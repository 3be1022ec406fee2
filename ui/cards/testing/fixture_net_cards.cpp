#include "objects/typelib/lines_interfaces.h"
#include "ui/cards/testing/fixture_network.h"

namespace tavex {

void AddNetCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network) {
  // A main net and a district net under it, carrying 35 and 10 kV.
  ComPtr<IPowerObject> main = Info.AddObject(ObjectKindNumber(potPowerNet));
  main->SetName(QStringLiteral("Энергосистема"));
  main->Post();
  ComPtr<IPowerObject> district = Info.AddObject(ObjectKindNumber(potPowerNet));
  district->SetName(QStringLiteral("Районная сеть"));
  district->SetOwnerID(main->Id());
  if (auto* net = dynamic_cast<IPowerNet*>(district.get())) {
    net->SetUnoms(7, true);
    net->SetUnoms(8, true);
  }
  district->Post();
  Network.insert(potPowerNet, district->Id());
}

}  // namespace tavex
