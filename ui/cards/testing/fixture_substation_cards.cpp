#include "objects/typelib/cells_interfaces.h"
#include "objects/typelib/substations_interfaces.h"
#include "ui/cards/testing/fixture_network.h"

namespace tavex {

void AddSubstationCatalogueRows() {
  FixtureExec(
      {"INSERT INTO Справочник_типов_РУ VALUES (1, 'ЗРУ-10'), (2, 'КРУН-6')",
       "INSERT INTO Справочник_типов_шин VALUES (1, 'Гибкая'), (2, 'Кабельная'), (5, 'Шинопровод'), (6, 'Жёсткая')",
       "INSERT INTO Справочник_кабелей (Код_типа_кабеля, Описание) VALUES (1, 'ААБл-3х120'), (2, 'АСБ-3х95')",
       "INSERT INTO Справочник_проводов (Код_типа_провода, Описание) VALUES (1, 'АС-70/11')",
       "INSERT INTO Справочник_подвесных_изоляторов (Код_подвесного_изолятора, Описание) VALUES (1, 'ПС-70Е'), "
       "(2, 'ПС-120Б')",
       "INSERT INTO Справочник_опорных_изоляторов (Код_опорного_изолятора, Описание) VALUES (1, 'ИО-10-3,75')"});
}

void AddSubstationCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network) {
  AddSubstationCatalogueRows();
  ComPtr<IPowerObject> gear = Info.AddObject(potDispatchDevice);
  gear->SetName(QStringLiteral("ЗРУ-10 кВ"));
  gear->SetOwnerID(Network.value(potSubStation));
  gear->SetUnomID(8);
  dynamic_cast<IPowerDispatchDevice*>(gear.get())->SetDispatchDeviceTypeID(1);
  gear->Post();
  Network.insert(potDispatchDevice, gear->Id());
  for (int32_t kind : {potHangingSection, potSection}) {
    ComPtr<IPowerObject> section = Info.AddObject(kind);
    section->SetName(QStringLiteral("%1 СШ 10 кВ").arg(kind - 52));
    section->SetOwnerID(gear->Id());
    section->SetUnomID(8);
    dynamic_cast<IPowerSection*>(section.get())->SetInom(630);
    section->Post();
    Network.insert(kind, section->Id());
  }
  for (int32_t kind : {potPowerStation, potHydroStation, potNuclearStation, potPumpStation, potWell}) {
    ComPtr<IPowerObject> station = Info.AddObject(kind);
    station->SetName(QStringLiteral("Станция %1").arg(kind));
    station->SetOwnerID(Network.value(potPowerNet));
    station->Post();
    Network.insert(kind, station->Id());
  }
}

}  // namespace tavex
