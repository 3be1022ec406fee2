/*
 * Fills the transformer catalogues and tapping schemes, then adds power transformers, instrument
 * transformers, their groups and a linear regulator. The power transformers hang on a 110 kV
 * switchgear made here, and the rest on the cell, section and 10 kV switchgear taken from Network.
 * Those three must therefore be stored before the call, as AddSubstationCardsFixture does. Type
 * and scheme ids are keys of the catalogue rows, so the rows are inserted before any object. New
 * ids go into Network under their kinds, except for the 110 kV switchgear and the group members.
 */
#include "objects/typelib/substations_interfaces.h"
#include "objects/typelib/transformers_interfaces.h"
#include "ui/cards/testing/fixture_network.h"

namespace tavex {

// A scheme with NULL as its transformer type suits any type, and one with a key suits that type
// alone. For two-winding type 1 this leaves schemes 1 and 2, while scheme 3 belongs to ТМ-630/10.
// The voltage transformers cover false, true and NULL in the single-phase column.
void AddTransformerCatalogueRows() {
  FixtureExec({"INSERT INTO Справочник_двухобм_тр (Код_типа_трансформатора, Описание, Snom, Код_класса_напряжения, Uk, "
               "Iхх, Потери_ХХ, Потери_КЗ) VALUES (1, 'ТДН-10000/110', 10, 6, 10.5, 0.9, 14, 58), "
               "(2, 'ТДН-16000/110', 16, 6, 10.5, 0.7, 18, 85), (3, 'ТМ-630/10', 0.63, 8, 5.5, 2, 1.3, 7.6)",
               "INSERT INTO Спр_отпаек_двухобм_тр (Код_схемы_отпаек, Описание, Код_типа_трансформатора, "
               "ВН_число_переключ_плюс, ВН_число_переключ_минус, ВН_процент_отпайки_плюс, ВН_процент_отпайки_минус) "
               "VALUES (1, '±9x1,78%', 1, 9, 9, 1.78, 1.78), (2, '±8x1,5%', NULL, 8, 8, 1.5, 1.5), "
               "(3, '±2x2,5%', 3, 2, 2, 2.5, 2.5)",
               "INSERT INTO Справочник_линейных_регуляторов (Код_типа_трансформатора, Описание, Snom, "
               "Код_класса_напряжения, Потери_ХХ_min, Потери_ХХ_max) VALUES (1, 'ЛТДН-40000/10', 40, 8, 20, 30), "
               "(2, 'ЛТМН-16000/10', 16, 8, 11, 16)",
               "INSERT INTO Справочник_трехобм_тр (Код_типа_трансформатора, Описание, Snom, Код_класса_напряжения) "
               "VALUES (1, 'ТДТН-25000/110', 25, 6)",
               "INSERT INTO Справочник_тр_расщ_обм (Код_типа_трансформатора, Описание, Snom, Код_класса_напряжения) "
               "VALUES (1, 'ТРДН-25000/110', 25, 6)",
               "INSERT INTO Справочник_автотрансформаторов (Код_типа_трансформатора, Описание, Snom, "
               "Код_класса_напряжения) VALUES (1, 'АТДЦТН-63000/110', 63, 6), (2, 'АТДЦТН-125000/110', 125, 6)",
               "INSERT INTO Спр_отпаек_трехобм_тр (Код_схемы_отпаек, Описание, Код_типа_трансформатора, "
               "ВН_число_переключ_плюс, ВН_число_переключ_минус, ВН_процент_отпайки_плюс, ВН_процент_отпайки_минус, "
               "СН_число_переключ_плюс, СН_число_переключ_минус, СН_процент_отпайки_плюс, СН_процент_отпайки_минус) "
               "VALUES (1, 'ВН ±9, СН ±2', NULL, 9, 9, 1.78, 1.78, 2, 2, 2.5, 2.5)",
               "INSERT INTO Спр_отпаек_тр_расщ_обм (Код_схемы_отпаек, Описание, Код_типа_трансформатора, "
               "ВН_число_переключ_плюс, ВН_число_переключ_минус, ВН_процент_отпайки_плюс, ВН_процент_отпайки_минус) "
               "VALUES (1, 'ВН ±9', NULL, 9, 9, 1.78, 1.78)",
               "INSERT INTO Спр_отпаек_автотранс (Код_схемы_отпаек, Описание, Код_типа_трансформатора, "
               "ВН_число_переключ_плюс, ВН_число_переключ_минус, ВН_процент_отпайки_плюс, ВН_процент_отпайки_минус) "
               "VALUES (1, 'ВН ±6', NULL, 6, 6, 2, 2)",
               "INSERT INTO Справочник_классов_точности_тр_тока (Код_класса_точности_тр_тока, Описание) VALUES "
               "(1, '0,5'), (2, '10Р'), (3, '0,2S')",
               "INSERT INTO Справочник_трансформаторов_тока (Код_типа_трансформатора, Описание, Unom, Inom_первич, "
               "Inom_вторич, Колич_втор_обм, Код_класса_точности_1_обм, Код_класса_точности_2_обм, "
               "Код_класса_точности_3_обм, Период_поверки) VALUES (1, 'ТЛК-10-5', 10, 300, 5, 2, 1, 2, 3, 4), "
               "(2, 'ТОЛ-10-1', 10, 600, 1, 3, 2, 2, 1, 8)",
               "INSERT INTO Справочник_трансформаторов_напряжения (Код_типа_трансформатора, Описание, Unom, "
               "Является_однофазным) VALUES (1, 'НАМИ-10', 10, false), (2, 'НОЛ-10', 10, true), (3, 'НКФ-110', 110, "
               "NULL), (4, 'ЗНОЛ-10', 10, NULL)"});
}

// Expects potSubStation, potDispatchDevice, potSection and potCell in Network.
void AddTransformerCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network) {
  AddTransformerCatalogueRows();
  // A 110 kV switchgear of the substation holds the transformer.
  ComPtr<IPowerObject> gear = Info.AddObject(ObjectKindNumber(potDispatchDevice));
  gear->SetName(QStringLiteral("ОРУ-110 кВ"));
  gear->SetOwnerID(Network.value(potSubStation));
  // The same class key as in rows 1 and 2 of the two-winding catalogue; ТМ-630/10 has 8 and so
  // falls outside a filter on this class.
  gear->SetUnomID(6);
  // The Id is used as owner below but not stored in Network, so potDispatchDevice still means the
  // 10 kV switchgear when the linear regulator asks for it.
  gear->Post();
  ComPtr<IPowerObject> transformer = Info.AddObject(ObjectKindNumber(potTransformer2W));
  transformer->SetName(QStringLiteral("Т1"));
  transformer->SetOwnerID(gear->Id());
  auto* t = dynamic_cast<IPowerTransformer2W*>(transformer.get());
  // The figures that follow repeat catalogue row 1: 10 MVA, Uk 10.5, idle current 0.9 and losses
  // of 14 and 58.
  t->SetTransformerTypeID(1);
  t->SetSnom(10);
  t->SetUk(10.5);
  t->SetIdleCurrent(0.9);
  t->SetIdleLeakage(14);
  t->SetShortCircuitLeakage(58);
  // Scheme 1 is ±9x1,78%, and the four ranges below repeat its row. The two-winding card writes
  // ranges into the object where they differ from the scheme, so changing one here would make
  // loading the card alter the object.
  t->SetTappingSchemeID(1);
  t->SetHVPositiveSwCount(9);
  t->SetHVNegativeSwCount(9);
  t->SetHVPositiveSwScale(1.78);
  t->SetHVNegativeSwScale(1.78);
  transformer->Post();
  Network.insert(potTransformer2W, transformer->Id());
  // One of each three-winding kind with its type, no scheme chosen.
  for (PowerObjectTypesConstants kind : {potTransformer3W, potTransformerSW, potAutoTransformer}) {
    ComPtr<IPowerObject> t3 = Info.AddObject(ObjectKindNumber(kind));
    t3->SetName(QStringLiteral("Т%1").arg(ObjectKindNumber(kind)));
    t3->SetOwnerID(gear->Id());
    // Key 1 exists in all three catalogues: ТДТН-25000/110, ТРДН-25000/110 and АТДЦТН-63000/110.
    // The type id goes through IPowerTransformer3W and the rated power through IPowerTransformer,
    // so every kind in the list must implement both.
    dynamic_cast<IPowerTransformer3W*>(t3.get())->SetTransformerTypeID(1);
    dynamic_cast<IPowerTransformer*>(t3.get())->SetSnom(25);
    t3->Post();
    Network.insert(kind, t3->Id());
  }
  // A current transformer in the 10 kV cell with a third class stored.
  ComPtr<IPowerObject> ct = Info.AddObject(ObjectKindNumber(potCurrentTransformer));
  ct->SetName(QStringLiteral("ТТ1"));
  ct->SetOwnerID(Network.value(potCell));
  auto* c = dynamic_cast<IPowerCurrentTransformer*>(ct.get());
  // Type 1 is ТЛК-10-5, and the currents and the three classes below repeat its row. That row
  // counts two secondary windings yet names a third class, which is stored as well.
  c->SetCurrentTransTypeID(1);
  c->SetInomPrim(300);
  c->SetInomSec(5);
  c->SetAccurID1(1);
  c->SetAccurID2(2);
  c->SetAccurID3(3);
  ct->Post();
  Network.insert(potCurrentTransformer, ct->Id());
  // A three-phase voltage transformer of the 10 kV section.
  ComPtr<IPowerObject> vt = Info.AddObject(ObjectKindNumber(potVoltageTransformer));
  vt->SetName(QStringLiteral("ТН1"));
  vt->SetOwnerID(Network.value(potSection));
  // Type 1, НАМИ-10, is marked as not single-phase.
  dynamic_cast<IPowerVoltageTransformer*>(vt.get())->SetVoltageTransTypeID(1);
  vt->Post();
  Network.insert(potVoltageTransformer, vt->Id());
  // Groups of the cell and the section, one member each, without dates.
  for (auto [groupType, memberType] : {std::pair{potCurrentTransGroup, potCurrentTransformer},
                                       std::pair{potVoltageTransGroup, potVoltageTransformer}}) {
    ComPtr<IPowerObject> group = Info.AddObject(ObjectKindNumber(groupType));
    group->SetName(QStringLiteral("Группа %1").arg(ObjectKindNumber(groupType)));
    // The current transformer group goes into the cell and the voltage transformer group into the
    // section, like the single objects above.
    group->SetOwnerID(Network.value(groupType == potCurrentTransGroup ? potCell : potSection));
    group->Post();
    // Just the group is stored. Its member stays out of Network, so potCurrentTransformer and
    // potVoltageTransformer keep meaning ТТ1 and ТН1.
    Network.insert(groupType, group->Id());
    ComPtr<IPowerObject> member = Info.AddObject(ObjectKindNumber(memberType));
    member->SetName(QStringLiteral("Фаза A"));
    member->SetOwnerID(group->Id());
    // The tested casts let one loop body serve both member kinds.
    if (auto* c = dynamic_cast<IPowerCurrentTransformer*>(member.get())) {
      c->SetCurrentTransTypeID(1);
      c->SetPhase(QStringLiteral("A"));
    }
    if (auto* v = dynamic_cast<IPowerVoltageTransformer*>(member.get())) {
      // Type 2, НОЛ-10, is single-phase, which fits a member that stands for phase A.
      v->SetVoltageTransTypeID(2);
      v->SetPhase(QStringLiteral("A"));
    }
    // Both member kinds have to implement IPowerEquipment; they share the factory number.
    dynamic_cast<IPowerEquipment*>(member.get())->SetFactoryNumber(QStringLiteral("777"));
    member->Post();
  }
  // A linear regulator of the 10 kV switchgear.
  ComPtr<IPowerObject> regulator = Info.AddObject(ObjectKindNumber(potLinearControl));
  regulator->SetName(QStringLiteral("ЛР1"));
  regulator->SetOwnerID(Network.value(potDispatchDevice));
  auto* l = dynamic_cast<IPowerLinearControl*>(regulator.get());
  l->SetTransformerTypeID(1);
  // The stored 2 MVA differs from the 40 MVA of catalogue type 1, so the object's own value can be
  // told from one brought in by picking the type.
  l->SetSnom(2);
  l->SetTurnRatio(5);
  regulator->Post();
  Network.insert(potLinearControl, regulator->Id());
}

}  // namespace tavex
