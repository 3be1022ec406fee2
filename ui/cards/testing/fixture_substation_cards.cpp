/*
 * Fills the substation dictionaries by SQL and then builds a small tree of objects on top of the
 * existing network: a switchgear, two bus sections, a cell, a cell group and five stations.
 * Network carries the ids: the substation and the net must already be in it, and the new objects
 * are added under their kinds for later lookups. Owners are posted before the objects that hang on
 * them, because the child needs the owner's Id.
 */
#include "objects/typelib/cells_interfaces.h"
#include "objects/typelib/substations_interfaces.h"
#include "ui/cards/testing/fixture_network.h"

namespace tavex {

// Keys are written out so that objects can name them directly. Inserts without a column list
// depend on the column order of their tables.
void AddSubstationCatalogueRows() {
  FixtureExec(
      {"INSERT INTO Справочник_типов_РУ VALUES (1, 'ЗРУ-10'), (2, 'КРУН-6')",
       "INSERT INTO Справочник_типов_шин VALUES (1, 'Гибкая'), (2, 'Кабельная'), (5, 'Шинопровод'), (6, 'Жёсткая')",
       "INSERT INTO Справочник_кабелей (Код_типа_кабеля, Описание) VALUES (1, 'ААБл-3х120'), (2, 'АСБ-3х95')",
       "INSERT INTO Справочник_проводов (Код_типа_провода, Описание) VALUES (1, 'АС-70/11')",
       "INSERT INTO Справочник_подвесных_изоляторов (Код_подвесного_изолятора, Описание) VALUES (1, 'ПС-70Е'), "
       "(2, 'ПС-120Б')",
       "INSERT INTO Справочник_опорных_изоляторов (Код_опорного_изолятора, Описание) VALUES (1, 'ИО-10-3,75')",
       "INSERT INTO Справочник_типов_ячеек (Код_типа_ячейки, Описание, Тип, Unom_max, Количество_присоед) VALUES "
       "(1, 'КРУ-10-1', 'выкатная', 10000, 1), (2, 'Присоединение 10 кВ', 'стационарная', 10000, 1), "
       "(3, 'КРУ-6-1', 'выкатная', 6000, 1), (4, 'Присоединение 6 кВ', 'стационарная', 6000, 1), "
       "(5, 'КРУ-35-2', 'выкатная', 35000, 2), (6, 'КСО', 'стационарная', 10000, 1)",
       "INSERT INTO Справочник_назначений_ячеек VALUES (1, 'Ввод'), (2, 'Отходящая линия')",
       "INSERT INTO Справочник_типов_подстанций (Код_типа_подстанции, Описание) VALUES (1, 'ЗТП'), (2, 'КТП')"});
}

void AddSubstationCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network) {
  AddSubstationCatalogueRows();
  // The substation of the equipment fixture gets its type and rated current.
  ComPtr<IPowerObject> substation = Info.ObjectByID(Network.value(potSubStation));
  // Type 1 is ЗТП from the catalogue rows, which is why those are inserted first.
  dynamic_cast<IPowerSubStation*>(substation.get())->SetStationTypeID(1);
  dynamic_cast<IPowerSubStation*>(substation.get())->SetInom(400);
  substation->Post();
  ComPtr<IPowerObject> gear = Info.AddObject(ObjectKindNumber(potDispatchDevice));
  gear->SetName(QStringLiteral("ЗРУ-10 кВ"));
  gear->SetOwnerID(Network.value(potSubStation));
  // SetUnomID takes the key of a voltage class, not kilovolts; the sections below use the same
  // key.
  gear->SetUnomID(8);
  dynamic_cast<IPowerDispatchDevice*>(gear.get())->SetDispatchDeviceTypeID(1);
  gear->Post();
  Network.insert(potDispatchDevice, gear->Id());
  int sectionNumber = 0;
  for (PowerObjectTypesConstants kind : {potHangingSection, potSection}) {
    ComPtr<IPowerObject> section = Info.AddObject(ObjectKindNumber(kind));
    // The counter rises before use, so the hanging section becomes 1 СШ and the potSection one 2
    // СШ.
    section->SetName(QStringLiteral("%1 СШ 10 кВ").arg(++sectionNumber));
    section->SetOwnerID(gear->Id());
    section->SetUnomID(8);
    dynamic_cast<IPowerSection*>(section.get())->SetInom(630);
    section->Post();
    Network.insert(kind, section->Id());
  }
  ComPtr<IPowerObject> cell = Info.AddObject(ObjectKindNumber(potCell));
  cell->SetName(QStringLiteral("Яч. 5"));
  // The loop above has stored potSection, so the cell belongs to 2 СШ 10 кВ.
  cell->SetOwnerID(Network.value(potSection));
  dynamic_cast<IPowerCell*>(cell.get())->SetCellTypeID(1);
  dynamic_cast<IPowerCell*>(cell.get())->SetCellNumber(5);
  cell->Post();
  Network.insert(potCell, cell->Id());
  ComPtr<IPowerObject> group = Info.AddObject(ObjectKindNumber(potCellGroup));
  group->SetName(QStringLiteral("Группа ячеек"));
  // The group hangs on the substation itself, not on a section.
  group->SetOwnerID(Network.value(potSubStation));
  dynamic_cast<IPowerCellGroup*>(group.get())->SetGroupNumber(2);
  group->Post();
  Network.insert(potCellGroup, group->Id());
  for (PowerObjectTypesConstants kind : {potPowerStation, potHydroStation, potNuclearStation, potPumpStation, potWell}) {
    ComPtr<IPowerObject> station = Info.AddObject(ObjectKindNumber(kind));
    // The kind number keeps the five names apart.
    station->SetName(QStringLiteral("Станция %1").arg(ObjectKindNumber(kind)));
    station->SetOwnerID(Network.value(potPowerNet));
    station->Post();
    Network.insert(kind, station->Id());
  }
}

}  // namespace tavex
