/*
 * Fills the catalogues of switching devices and places one device of each listed kind in the bus
 * section found in Network. Catalogue rows go in first because the objects refer to them by key.
 * Breakers are built in one loop through shared interfaces, while the disconnector, knife switch
 * and contactor have a type setter of their own and are built one by one. The id of each posted
 * object is stored in Network under its kind.
 */
#include "objects/typelib/switching_interfaces.h"
#include "ui/cards/testing/fixture_network.h"

namespace tavex {

// Every breaker table has a row with key 1, which lets the loop in AddSwitchingCardsFixture use
// one model id for different catalogues. In the switching types the last column is true for row 3
// alone, the planned switching on.
void AddSwitchingCatalogueRows() {
  FixtureExec(
      {"INSERT INTO Справочник_масляных_выключателей (Код_типа_выключателя, Описание, Unom, Inom, Время_вкл, "
       "Время_откл) VALUES (1, 'ВМП-10', 10, 0.63, 0.3, 0.12), (2, 'ВМТ-35', 35, 1, 0.4, 0.08), "
       "(3, 'ВМГ-6', 6, 0.4, 0.25, 0.1), (4, 'ВМ-110', 110, 2, 0.5, 0.06)",
       "INSERT INTO Спр_автоматических_выкл (Код_типа_выключателя, Описание, Unom, Inom) VALUES "
       "(1, 'ВА-55', 0.4, 1.6)",
       "INSERT INTO Справочник_вакуумных_выключателей (Код_типа_выключателя, Описание, Unom) VALUES "
       "(1, 'ВВ/TEL-10', 10)",
       "INSERT INTO Справочник_воздушных_выключателей (Код_типа_выключателя, Описание, Unom) VALUES "
       "(1, 'ВВБ-110', 110)",
       "INSERT INTO Справочник_элегазовых_выключателей (Код_типа_выключателя, Описание, Unom) VALUES "
       "(1, 'ВГТ-110', 110)",
       "INSERT INTO Справочник_выключателей_нагрузки (Код_типа_выключателя, Описание, Unom) VALUES "
       "(1, 'ВНР-10', 10)",
       "INSERT INTO Справочник_электромагнитных_выключателей (Код_типа_выключателя, Описание, Unom) VALUES "
       "(1, 'ВЭМ-6', 6)",
       "INSERT INTO Справочник_разъединителей (Код_типа_разъединителя, Описание, Unom, Inom) VALUES "
       "(1, 'РВ-10/400 УХЛ1', 10, 400), (2, 'РНДЗ-35/1000 УХЛ1', 35, 1000), (3, 'РВО-6/400 У3', 6, 400)",
       "INSERT INTO Справочник_рубильников (Код_рубильника, Описание, Inom, Unom) VALUES (1, 'РПС-2', 250, 0.4)",
       "INSERT INTO Справочник_контакторов (Код_контактора, Описание, Unom, Inom) VALUES (1, 'КТ-6023', 0.4, 160)",
       "INSERT INTO Справочник_типов_коммутаций (Код_типа_коммутации, Описание, Для_включения) VALUES "
       "(1, 'Плановое отключение', false), (2, 'Аварийное отключение', false), (3, 'Плановое включение', true)"});
}

// The section must be in Network under potSection before this call, as it owns all the devices
// made here.
void AddSwitchingCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network) {
  AddSwitchingCatalogueRows();
  // Every breaker kind in the 10 kV section, with a type of its catalogue.
  for (PowerObjectTypesConstants kind : {potOilSwitch, potVacuumSwitch, potAirSwitch, potGasSwitch, potLoadSwitch,
                       potElectromagneticSwitch, potAutoSwitch, potSwitch}) {
    ComPtr<IPowerObject> breaker = Info.AddObject(ObjectKindNumber(kind));
    breaker->SetName(QStringLiteral("Q%1").arg(ObjectKindNumber(kind)));
    breaker->SetOwnerID(Network.value(potSection));
    // The cast is tested, so a kind without IPowerSwitch goes on without a model. For the others
    // key 1 means a different device by kind, such as ВМП-10 for oil and ВВ/TEL-10 for vacuum.
    if (auto* typed = dynamic_cast<IPowerSwitch*>(breaker.get())) typed->SetSwitchModelID(1);
    // The potSwitch object alone gets its voltage class set directly.
    if (kind == potSwitch) breaker->SetUnomID(8);
    // A kind added to the list must implement IPowerCommutator, since this result is used without
    // a test.
    dynamic_cast<IPowerCommutator*>(breaker.get())->SetState(true);
    breaker->Post();
    Network.insert(kind, breaker->Id());
  }
  ComPtr<IPowerObject> disconnector = Info.AddObject(ObjectKindNumber(potDisconnector));
  disconnector->SetName(QStringLiteral("QS1"));
  disconnector->SetOwnerID(Network.value(potSection));
  // Key 1 is РВ-10/400 УХЛ1, a 10 kV type like the section.
  dynamic_cast<IPowerDisconnector*>(disconnector.get())->SetDisconnectorTypeID(1);
  dynamic_cast<IPowerCommutator*>(disconnector.get())->SetState(true);
  disconnector->Post();
  Network.insert(potDisconnector, disconnector->Id());
  ComPtr<IPowerObject> knife = Info.AddObject(ObjectKindNumber(potKnifeSwitch));
  knife->SetName(QStringLiteral("Р1"));
  knife->SetOwnerID(Network.value(potSection));
  dynamic_cast<IPowerKnifeSwitch*>(knife.get())->SetKnifeSwitchTypeID(1);
  knife->Post();
  Network.insert(potKnifeSwitch, knife->Id());
  ComPtr<IPowerObject> contactor = Info.AddObject(ObjectKindNumber(potContactor));
  contactor->SetName(QStringLiteral("КМ1"));
  contactor->SetOwnerID(Network.value(potSection));
  dynamic_cast<IPowerContactor*>(contactor.get())->SetContactorTypeID(1);
  contactor->Post();
  Network.insert(potContactor, contactor->Id());
}

}  // namespace tavex
