#include <functional>

#include "db/dialect/dialect.h"
#include "objects/rows/rows.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/substations_interfaces.h"
#include "objects/typelib/switching_interfaces.h"
#include "ui/cards/testing/fixture_network.h"

namespace tavex {

void FixtureExec(std::initializer_list<const char*> Statements) {
  for (const char* sql : Statements) {
    TRowsQuery q;
    SetStatement(q, TSQLStatement{QString::fromUtf8(sql) + QStringLiteral(" ON CONFLICT DO NOTHING"), {}});
    q.ExecSQL();
  }
}

void AddEquipmentCatalogueRows() {
  // Fixed keys, so that a second network in the same database finds them.
  FixtureExec({
      "INSERT INTO Справочник_способов_заземления VALUES (1, 'Глухое'), (2, 'Через реактор')",
      "INSERT INTO Справочник_типов_присоединений VALUES (1, 'Сварка'), (2, 'Болтовое')",
      "INSERT INTO Справочник_типов_заземлителей VALUES (1, 'Вертикальный'), (2, 'Горизонтальный')",
      "INSERT INTO Справочник_заводов_изготовителей (Код_завода, Наименование) VALUES (1, 'Запорожтрансформатор'), "
      "(2, 'Электрозавод')",
      "INSERT INTO Справочник_маслонаполненных_вводов VALUES (1, 'ГБМТ-110/630', 6), (2, 'БМТ-35/400', 7)",
      "INSERT INTO Справочник_монолитных_вводов VALUES (1, 'ИПУ-10/630'), (2, 'ИПТ-10/1000')",
      "INSERT INTO Справочник_марок_масла (Код_марки_масла, Описание, Unom_min, Unom_max, Uпробивное_сух) VALUES "
      "(1, 'ТКп', 0, 220, 60), (2, 'ГК', 0, 500, 70)",
      "INSERT INTO Справочник_типов_устройств_охлаждения (Код_типа_устройства_охлаждения, Описание) VALUES "
      "(1, 'Д'), (2, 'ДЦ')",
      "INSERT INTO Справочник_типов_маслонасосов (Код_типа_маслонасоса, Описание, Напор, Масса) VALUES "
      "(1, 'ЭЦТ-63', 100, 150)",
      "INSERT INTO Справочник_типов_вентиляторов (Код_типа_вентилятора, Описание, Напор) VALUES (1, 'МЦ-6', 0.4)",
      "INSERT INTO Справочник_типов_маслоочистителей (Код_типа_маслоочистителя, Описание, Производительность) "
      "VALUES (1, 'ПСМ-1', 3000), (2, 'ПСМ-2', 4500)",
      "INSERT INTO Справочник_токоограничивающих_реакторов (Код_типа_реактора, Описание, Unom, Inom) VALUES "
      "(1, 'РБ-10-1000', 10, 1000), (2, 'РБ-10-630', 10, 630), (3, 'РТОС', 10, 2500)",
      "INSERT INTO Справочник_шунтирующих_реакторов (Код_типа_реактора, Описание, Unom, Snom, Потери, Масса) "
      "VALUES (1, 'РОМ-3300/35', 35, 3300, 30, 12000), (2, 'РОДЦ-60000/500', 500, 60000, 300, 100000)",
      "INSERT INTO Справочник_заземляющих_дугогосящих_реакторов (Код_типа_реактора, Описание, Snom) VALUES "
      "(1, 'РЗДСОМ-190/10', 190), (2, 'РЗДПОМ-300/6', 300)",
      "INSERT INTO Справочник_конденсаторов (Код_конденсатора, Описание, Unom) VALUES (1, 'КС2-1,05-60', 1.05), "
      "(2, 'КС2-0,66-40', 0.66), (3, 'КЭП', 10)",
      "INSERT INTO Справочник_высокочастотных_заградителей (Код_типа_заградителя, Описание, Umin, Umax, Inom, "
      "Частоты_заграждения) VALUES (1, 'ВЗ-630-0,5', 35, 220, 630, '50-1000 кГц'), (2, 'ВЗ-1000-1,0', 110, 500, "
      "1000, '36-1000 кГц')",
      "INSERT INTO Спр_классов_допоборудования VALUES (1, 'Связь'), (2, 'Освещение')",
      "INSERT INTO Спр_допоборудования (Код_типа_допоборудования, Описание, Код_класса_допоборудования) VALUES "
      "(1, 'Аппаратура ВЧ-связи', 1), (2, 'Прожектор', 2), (3, 'Светильник', 2)",
      "INSERT INTO DictDisconnectorDrives VALUES (1, 'ПР-10'), (2, 'ПРН-220')",
  });
}

void AddEquipmentCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network) {
  AddEquipmentCatalogueRows();
  ComPtr<IPowerObject> substation = Info.AddObject(ObjectKindNumber(potSubStation));
  substation->SetName(QStringLiteral("ПС Северная"));
  substation->SetOwnerID(Network.value(potPowerNet));
  substation->Post();
  Network.insert(potSubStation, substation->Id());
  auto add = [&](PowerObjectTypesConstants Type, const QString& Name, const std::function<void(IPowerObject*)>& Fill) {
    ComPtr<IPowerObject> o = Info.AddObject(ObjectKindNumber(Type));
    o->SetName(Name);
    o->SetOwnerID(substation->Id());
    Fill(o.get());
    o->Post();
    Network.insert(Type, o->Id());
  };
  add(potGroundingMat, QStringLiteral("Контур 1"), [](IPowerObject* o) {
    auto* m = dynamic_cast<IPowerGroundingMat*>(o);
    m->SetGroundMethodID(1);
    m->SetGroundTypeID(2);
    m->SetJoiningTypeID(1);
    m->SetDesignResist(0.5);
  });
  add(potOilInput, QStringLiteral("1"), [](IPowerObject* o) {
    auto* i = dynamic_cast<IPowerInput*>(o);
    i->SetOilInputTypeID(1);
    i->SetOilModelID(2);
    i->SetPhase(QStringLiteral("A"));
  });
  add(potSolidInput, QStringLiteral("2"), [](IPowerObject* o) {
    auto* i = dynamic_cast<IPowerInput*>(o);
    i->SetSolidInputTypeID(2);
    i->SetPhase(QStringLiteral("B"));
  });
  add(potOilCooler, QStringLiteral("Охладитель"), [](IPowerObject* o) {
    auto* c = dynamic_cast<IPowerOilCooler*>(o);
    c->SetCoolerTypeID(2);
    c->SetOilPumpTypeID(1);
    c->SetOilPumpCount(2);
    c->SetFactoryID(1);
  });
  add(potOilCleaner, QStringLiteral("Маслоочиститель"),
      [](IPowerObject* o) { dynamic_cast<IPowerOilCleaner*>(o)->SetCleanerTypeID(1); });
  for (PowerObjectTypesConstants kind : {potCurrentLimitReactor, potShuntReactor, potEarthingReactor})
    add(kind, QStringLiteral("Реактор %1").arg(ObjectKindNumber(kind)),
        [](IPowerObject* o) { dynamic_cast<IPowerReactor*>(o)->SetReactorTypeID(1); });
  add(potCapacitorBank, QStringLiteral("БК-1"), [](IPowerObject* o) {
    auto* b = dynamic_cast<IPowerCapacitorBank*>(o);
    b->SetCapacitorTypeID(1);
    b->SetCapacitorCount(12);
  });
  add(potRFFilterGroup, QStringLiteral("ВЧЗ Л-1"), [](IPowerObject*) {});
  add(potRFFilter, QStringLiteral("ВЧЗ фазы A"), [](IPowerObject* o) {
    auto* f = dynamic_cast<IPowerRFFilter*>(o);
    f->SetRFTypeID(1);
    f->SetPhase(QStringLiteral("A"));
  });
  add(potAdditionalEquipment, QStringLiteral("Прожектор"), [](IPowerObject* o) {
    dynamic_cast<IPowerAdditionalEquipment*>(o)->SetEqTypeID(2);
  });
  add(potDisconnectorDrive, QStringLiteral("Привод"),
      [](IPowerObject* o) { dynamic_cast<IPowerEquipment*>(o)->SetModelID(1); });
}

}  // namespace tavex
