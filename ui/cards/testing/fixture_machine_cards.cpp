// One machine of each rotating kind in the substation, each with a type of
// its catalogue, and a second type of each (needs the equipment fixture).

#include "objects/typelib/apparatus_interfaces.h"
#include "ui/cards/testing/fixture_network.h"

namespace tavex {

namespace {
void AddMachineCatalogueRows() {
  FixtureExec({
      "INSERT INTO Спр_синхронных_генераторов (Код_типа_генератора, Описание, Snom, Pnom, Частота_вращения, КПД, "
      "Inom_статора, Коэффициент_мощности, Масса) VALUES (1, 'ТВФ-63-2', 78.75, 63, 3000, 98.3, 5770, 0.8, 99000), "
      "(2, 'ТВФ-120-2', 125, 100, 3000, 98.4, 6875, 0.8, 120000), (3, 'СГ-2,5', 3.1, 2.5, 1000, 95, 0, 0.8, 0)",
      "INSERT INTO Спр_синхронных_компенсаторов (Код_типа_компенсатора, Описание, Snom, Pnom, Частота_вращения, "
      "Коэффициент_мощности) VALUES (1, 'КСВБ 50-11', 50, 1.2, 750, 0), (2, 'КСВБ 100-11', 100, 2, 750, 0), "
      "(3, 'КС 16-10', 16, 0.5, 1000, 0)",
      "INSERT INTO Спр_синхронных_двигателей (Код_типа_двигателя, Описание, Snom, Pnom, Частота_вращения, КПД, "
      "Коэффициент_мощности) VALUES (1, 'СДН-2-16', 2.5, 2, 1000, 96, 0.9), (2, 'СДН-2-17', 3.2, 2.5, 1000, 96.5, 0.9)",
      "INSERT INTO Спр_асинхронных_двигателей (Код_типа_двигателя, Описание, Pnom, КПД, Скольжение, Частота_вращения, "
      "Коэффициент_мощности, Масса) VALUES (1, 'АИР-315', 200, 94.5, 1.8, 1485, 0.87, 1100), "
      "(2, 'АИР-355', 250, 95, 1.5, 1490, 0.88, 1700)",
  });
}

}  // namespace

void AddMachineCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network) {
  AddMachineCatalogueRows();
  auto add = [&](PowerObjectTypesConstants Type, const QString& Name) {
    ComPtr<IPowerObject> o = Info.AddObject(ObjectKindNumber(Type));
    o->SetName(Name);
    o->SetOwnerID(Network.value(potSubStation));
    return o;
  };
  ComPtr<IPowerObject> g = add(potSyncGenerator, QStringLiteral("Г-1"));
  dynamic_cast<IPowerSyncGenerator*>(g.get())->SetGeneratorTypeID(1);
  // Stored powers other than the type's.
  dynamic_cast<IPowerSyncMachine*>(g.get())->SetSnom(70);
  dynamic_cast<IPowerSyncMachine*>(g.get())->SetPnom(60);
  g->Post();
  Network.insert(potSyncGenerator, g->Id());
  ComPtr<IPowerObject> c = add(potSyncCompensator, QStringLiteral("СК-1"));
  dynamic_cast<IPowerSyncCompensator*>(c.get())->SetCompensatorTypeID(1);
  c->Post();
  Network.insert(potSyncCompensator, c->Id());
  ComPtr<IPowerObject> m = add(potSyncMotor, QStringLiteral("СД-1"));
  dynamic_cast<IPowerSyncMotor*>(m.get())->SetMotorTypeID(1);
  m->Post();
  Network.insert(potSyncMotor, m->Id());
  ComPtr<IPowerObject> a = add(potAsyncMotor, QStringLiteral("АД-1"));
  dynamic_cast<IPowerAsyncMotor*>(a.get())->SetMotorTypeID(1);
  a->Post();
  Network.insert(potAsyncMotor, a->Id());
}

}  // namespace tavex
