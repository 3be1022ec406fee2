// A meter in the substation of a type with two quantities and two measuring
// limits, its correction 1.5 switched on, and a type without quantities.

#include "objects/typelib/consumers_interfaces.h"
#include "ui/cards/testing/fixture_network.h"

namespace tavex {

void AddMeterCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network) {
  FixtureExec({
      "INSERT INTO Справочник_измерительных_приборов (Код_типа_прибора, Описание, Класс_точности) VALUES "
      "(1, 'ЦП8506', 0.5), (2, 'Э-365', 1.5)",
      "INSERT INTO Справочник_измеряемых_характеристик (Код_измеряемой_характеристики, Единица_измерения, Величина) "
      "VALUES (1, 'А', 'Ток'), (2, 'В', 'Напряжение')",
      "INSERT INTO Тип_прибора_изм_характеристика (Код_типа_прибора, Код_измеряемой_характеристики) VALUES (1, 1), "
      "(1, 2)",
      "INSERT INTO Пределы_измеряемых_величин (Код_предела, Код_типа_прибора, Значение_min, Код_величины_min, "
      "Значение_max, Код_величины_max, Частота_тока_min, Частота_тока_max) VALUES (1, 1, 100, 1, 100, 1, 45, 55), "
      "(2, 1, 0, 1, 5, 2, 0, 0)",
  });
  ComPtr<IPowerObject> o = Info.AddObject(ObjectKindNumber(potMeter));
  o->SetName(QStringLiteral("Амперметр Т1"));
  o->SetOwnerID(Network.value(potSubStation));
  auto* m = dynamic_cast<IPowerMeter*>(o.get());
  m->SetMeterTypeID(1);
  m->SetMeasurandTypeID(1);
  m->SetUseCoefficientCorrect(true);
  m->SetCoefficientCorrect(1.5);
  o->Post();
  Network.insert(potMeter, o->Id());
}

}  // namespace tavex
