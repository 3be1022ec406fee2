#include "objects/typelib/buildings_interfaces.h"
#include "objects/typelib/consumers_interfaces.h"
#include "ui/cards/testing/fixture_network.h"

namespace tavex {

void AddBuildingCatalogueRows() {
  FixtureExec({"INSERT INTO Справочник_типов_сооружений (Код_типа_сооружения, Описание) VALUES (1, 'Кирпичное'), "
               "(2, 'Блочное')",
               "INSERT INTO ConstructionTypes (TypeID, Description) VALUES (1, 'Здание ТП')",
               "INSERT INTO Справочник_стройматериалов (Код_стройматериала, Описание) VALUES (1, 'Кирпич')",
               "INSERT INTO ConsumingObjectTypes (TypeID, Description, Category) VALUES (1, 'Жилой дом', 3)",
               "INSERT INTO ConsumingObjects (ID, Name, TypeID, Category) VALUES (901, 'Дом 1', 1, 3), "
               "(902, 'Дом 2', 1, 2)"});
}

void AddBuildingCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network) {
  AddBuildingCatalogueRows();
  ComPtr<IPowerObject> construction = Info.AddObject(ObjectKindNumber(potPowerConstruction));
  construction->SetName(QStringLiteral("Здание ТП-1"));
  construction->SetOwnerID(Network.value(potSubStation));
  dynamic_cast<IPowerConstruction*>(construction.get())->SetConstructionTypeID(1);
  if (ComPtr<IConstruction> b = dynamic_cast<IPowerConstruction*>(construction.get())->Construction()) {
    b->SetWallMaterialID(1);
    b->SetHeight(4.5);
  }
  construction->Post();
  Network.insert(potPowerConstruction, construction->Id());

  ComPtr<IPowerObject> consumer = Info.AddObject(ObjectKindNumber(potConsumer));
  consumer->SetName(QStringLiteral("Потребитель 1"));
  consumer->SetOwnerID(Network.value(potPowerNet));
  auto* c = dynamic_cast<IPowerConsumer*>(consumer.get());
  c->SetPnom(100);
  c->SetQnom(50);
  c->SetUnom(10);
  c->SetSourceGUID(Info.ObjectByID(Network.value(potSubStation))->GUID());
  consumer->Post();
  Network.insert(potConsumer, consumer->Id());

  // A storage holding a piece of equipment that came from the substation.
  ComPtr<IPowerObject> storage = Info.AddObject(ObjectKindNumber(potStorage));
  storage->SetName(QStringLiteral("Склад 1"));
  storage->SetOwnerID(Network.value(potPowerNet));
  storage->Post();
  Network.insert(potStorage, storage->Id());
}

}  // namespace tavex
