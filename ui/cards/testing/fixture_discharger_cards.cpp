// An arrester group in the substation holding a single-phase arrester of
// phase A, with the arrester types and recorders (needs the equipment fixture).

#include "objects/typelib/apparatus_interfaces.h"
#include "ui/cards/testing/fixture_network.h"

namespace tavex {

namespace {
void AddDischargerCatalogueRows() {
  FixtureExec({
      "INSERT INTO Справочник_типов_разрядников (Код_типа_разрядника, Описание, Unom, Umax, Inom, "
      "Является_однофазным) VALUES (1, 'ОПН-П-10', 10, 12, 400, true), (2, 'РВО-10', 10, 12.7, 0, false), "
      "(3, 'ОПН-П-35', 35, 40.5, 500, true)",
      "INSERT INTO DictRegistrators VALUES (1, 'РВР'), (2, 'ЕРИ')",
  });
}
}  // namespace

void AddDischargerCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network) {
  AddDischargerCatalogueRows();
  ComPtr<IPowerObject> group = Info.AddObject(ObjectKindNumber(potDischargerGroup));
  group->SetName(QStringLiteral("ОПН Т-1"));
  group->SetOwnerID(Network.value(potSubStation));
  group->Post();
  Network.insert(potDischargerGroup, group->Id());
  ComPtr<IPowerObject> o = Info.AddObject(ObjectKindNumber(potDischarger));
  o->SetName(QStringLiteral("ОПН фазы A"));
  o->SetOwnerID(group->Id());
  auto* d = dynamic_cast<IPowerDischarger*>(o.get());
  d->SetDischargerTypeID(1);
  d->SetPhase(QStringLiteral("A"));
  d->SetRegistratorTypeID(1);
  d->SetDischargeVoltage(27.5);
  o->Post();
  Network.insert(potDischarger, o->Id());
}

}  // namespace tavex
