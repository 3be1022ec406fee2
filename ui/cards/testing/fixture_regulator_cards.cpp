// A tap changer on a two-winding transformer of the substation, with the
// dictionaries its card offers.

#include "objects/typelib/transformers_interfaces.h"
#include "ui/cards/testing/fixture_network.h"

namespace tavex {

// Needs the substation under potSubStation in Network. The regulator is stored in Network but its
// transformer is not, so a lookup of potTransformer2W does not lead to Т2.
void AddRegulatorCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network) {
  FixtureExec({
      "INSERT INTO Справочник_типов_переключателей (Код_типа_переключателя, Описание, Исполнение, Inom, Unom) "
      "VALUES (1, 'РНОА-110/1000', 'наружное', 1000, 110), (2, 'РС-4', 'встроенное', 400, 35)",
      "INSERT INTO Справочник_методов_регулирования (Код_метода_регулирования, Описание) VALUES (1, 'РПН'), "
      "(2, 'ПБВ')",
      "INSERT INTO Справочник_типов_регулирования (Код_типа_регулирования, Описание) VALUES (1, 'Продольное')",
      "INSERT INTO Справочник_исполнений_регуляторов (Код_исполнения_регулятора, Описание) VALUES (1, 'Наружное')",
      "INSERT INTO Справочник_типов_регулируемых_обмоток (Код_типа_регулируемой_обмотки, Описание) VALUES "
      "(1, 'ВН'), (2, 'СН'), (3, 'НН'), (4, 'НН расщ.')",
  });
  ComPtr<IPowerObject> transformer = Info.AddObject(ObjectKindNumber(potTransformer2W));
  transformer->SetName(QStringLiteral("Т2"));
  transformer->SetOwnerID(Network.value(potSubStation));
  auto* t = dynamic_cast<IPowerTransformer*>(transformer.get());
  t->SetHVPositiveSwCount(8);
  t->SetHVNegativeSwCount(8);
  // Posted before the regulator is made, since the regulator takes this object's Id as its owner.
  transformer->Post();
  ComPtr<IPowerObject> o = Info.AddObject(ObjectKindNumber(potPowerFactorRegulator));
  o->SetName(QStringLiteral("РПН Т2"));
  o->SetOwnerID(transformer->Id());
  auto* r = dynamic_cast<IPowerFactorRegulator*>(o.get());
  // The ids are keys of the rows inserted above: РНОА-110/1000, РПН, Продольное and ВН.
  r->SetSwitchTypeID(1);
  r->SetMethodTypeID(1);
  r->SetRegulationTypeID(1);
  r->SetWindID(1);
  // The 17 positions agree with the transformer's 8 positive and 8 negative steps plus the middle
  // one, so -2 lies inside the range of -8 to 8.
  r->SetRunPositionCount(17);
  r->SetRunPosition(-2);
  o->Post();
  Network.insert(potPowerFactorRegulator, o->Id());
}

}  // namespace tavex
