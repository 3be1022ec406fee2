// A fuse in the 10 kV section with its fuse types of 10 and 0.4 kV and the
// fuse holders (needs the substation fixture).

#include "objects/typelib/apparatus_interfaces.h"
#include "ui/cards/testing/fixture_network.h"

namespace tavex {

void AddPreventerCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network) {
  FixtureExec({
      "INSERT INTO Спр_патронов_предохранителей (Код_типа_патрона, Описание) VALUES (1, 'ППТ-10'), (2, 'ППН-10')",
      "INSERT INTO Справочник_типов_предохранителей (Код_типа_предохранителя, Описание, Unom, Inom, "
      "Код_типа_патрона) VALUES (1, 'ПКТ-101-10-100', 10, 100, 1), (2, 'ПКТ-101-10-50', 10, 50, 2), "
      "(3, 'ПН-2-250', 0.4, 250, 2)",
  });
  ComPtr<IPowerObject> o = Info.AddObject(ObjectKindNumber(potPreventer));
  o->SetName(QStringLiteral("FU1"));
  o->SetOwnerID(Network.value(potSection));
  auto* p = dynamic_cast<IPowerPreventer*>(o.get());
  p->SetPreventerTypeID(1);
  p->SetInom(80);
  p->SetFuseHolderTypeID(1);
  o->Post();
  Network.insert(potPreventer, o->Id());
}

}  // namespace tavex
