#include "objects/typelib/protection_interfaces.h"
#include "ui/cards/testing/fixture_network.h"

namespace tavex {

void AddDefenceCatalogueRows() {
  FixtureExec({"INSERT INTO Справочник_типов_УРЗА (Код_типа_УРЗА, Описание, Подтип) VALUES (1, 'МТЗ', 0), "
               "(2, 'ДЗЛ', 0), (3, 'АПВ', 1)",
               "INSERT INTO Справочник_типов_реле (Код_типа_реле, Описание) VALUES (1, 'РТ-40'), (2, 'РП-23'), "
               "(3, 'РТ-80')",
               "INSERT INTO Тип_УРЗА_тип_реле (Код_типа_УРЗА, Код_типа_реле) VALUES (1, 1), (1, 2), (2, 2), (3, 3)",
               "INSERT INTO Спр_групп_ТО_УРЗА (Код_группы_ТО, Наименование) VALUES (1, 'Группа 1')",
               // A number, a text and a list for the current protection; none for automation.
               "INSERT INTO Спр_параметров_УРЗА (Код_типа_параметра, Код_типа_УРЗА, Описание, Тип, Возможные_значения) "
               "VALUES (1, 1, 'Характеристика', 2, 'Независимая,Зависимая'), (2, 1, 'Коэффициент возврата', 0, NULL), "
               "(3, 1, 'Исполнение', 1, NULL), (4, 2, 'Ток небаланса', 0, NULL)",
               "INSERT INTO Спр_уставок_УРЗА (Код_типа_уставки, Код_типа_УРЗА, Описание) "
               "VALUES (1, 1, 'Ток срабатывания'), (2, 1, 'Время срабатывания'), (3, 2, 'Ток дифференциальный')",
               "INSERT INTO Справочник_классов_УРЗА (Код_класса_УРЗА, Описание) VALUES (1, 'Класс 1'), (2, 'Класс 2'), "
               "(3, 'Класс 3'), (4, 'Класс 4'), (5, 'Класс 5')"});
}

void AddDefenceCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network) {
  AddDefenceCatalogueRows();
  // A current protection of the substation on the 110 kV line.
  ComPtr<IPowerObject> device = Info.AddObject(ObjectKindNumber(potDefence));
  device->SetName(QStringLiteral("МТЗ ВЛ-110"));
  device->SetOwnerID(Network.value(potSubStation));
  auto* d = dynamic_cast<IPowerDefence*>(device.get());
  d->SetDefenceTypeID(1);
  d->SetProtectedObjectID(Network.value(potLine110));
  d->SetDefenceClassID(1);
  d->SetMainRelayTypeID(1);
  d->SetMainRelayCount(2);
  d->SetStepNumber(1);
  d->SetIsEnabled(true);
  d->SetIsSwitchOff(true);
  device->Post();
  Network.insert(potDefence, device->Id());
}

}  // namespace tavex
