#include "objects/typelib/lines_interfaces.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "ui/cards/testing/fixture_network.h"

namespace tavex {

void AddLineCatalogueRows() {
  FixtureExec(
      {"INSERT INTO Справочник_видов_опор (Код_вида_опоры, Описание, Назначение, Количество_цепей, Высота, "
       "Код_класса_напряжения, Количество_оттяжек) VALUES (1, 'П35-1', 'промежуточная', 1, 12.5, 7, 0), "
       "(2, 'П35-2', 'промежуточная', 2, 15, 7, 0), (3, 'П110-1', 'промежуточная', 1, 22, 6, 2), "
       "(4, 'П10-1', 'промежуточная', 1, 10, 8, 0), (5, 'У35-3', 'угловая', 3, 18, 7, 0)",
       "INSERT INTO Справочник_видов_стоек VALUES (1, 'СВ-105', 'железобетон', 10.5, 'вибрированная')",
       "INSERT INTO Справочник_марок_тросов (Код_марки_троса, Описание, Сечение) VALUES (1, 'ТК-50', 50)",
       "INSERT INTO Справочник_анкерных_плит (Код_вида_плиты, Наименование) VALUES (1, 'П-3и')",
       "INSERT INTO Справочник_ригелей (Код_вида_ригеля, Условное_обозначение) VALUES (1, 'Р-1')",
       "INSERT INTO Справочник_назначений_арматуры VALUES (1, 'Натяжная'), (2, 'Поддерживающая'), (3, 'Сцепная'), "
       "(4, 'Соединительная'), (5, 'Контактная'), (6, 'Защитная'), (7, 'Другая'), (8, 'Распорка'), (9, 'Гаситель'), "
       "(10, 'Прочая')",
       "INSERT INTO Справочник_типов_арматуры (Код_типа_арматуры, Описание, Назначение) VALUES "
       "(1, 'НБ-2-6', 'Натяжная'), (2, 'ПГН-3-5', 'Поддерживающая'), (3, 'СР-7-16', 'Сцепная')",
       "INSERT INTO Справочник_проводов (Код_типа_провода, Описание) VALUES (2, 'АС 95/16'), (3, 'АС 120/19'), "
       "(4, 'СИП-3')",
       "INSERT INTO Справочник_типов_местности (Код_типа_местности, Наименование) VALUES (1, 'Населенная'), "
       "(2, 'Ненаселенная')",
       "INSERT INTO Справочник_крепления_тросов VALUES (1, 'Натяжное'), (2, 'Поддерживающее')",
       "INSERT INTO Справочник_фундаментов_опор (Код_типа_фундамента, Описание) VALUES (1, 'ФП-1'), (2, 'ФС-2')",
       "INSERT INTO Спр_парам_проводов (Код_параметра_провода, Код_типа_провода, Количество_проводов, Код_Unom_исп, "
       "R0, Imax) VALUES (1, 3, 1, NULL, 0.25, 390), (2, 3, 2, 8, 0.12, 780), (3, 2, 1, NULL, 0.3, 330)",
       "INSERT INTO Справочник_типов_муфт VALUES (1, 'Соединительная'), (2, 'Концевая')",
       "INSERT INTO Справочник_типоразмеров_муфт VALUES (1, 'СС-10'), (2, 'КВТп-10')",
       "INSERT INTO Спр_условий_прокладки VALUES (2, 'В земле'), (1, 'В канале')",
       "INSERT INTO Справочник_кабелей (Код_типа_кабеля, Описание, Imax, ImaxW) VALUES (3, 'ААШв-10-3х120', 240, "
       "270), (4, 'ААШв-10-3х185', 310, 345)"});
}

void AddLineCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network) {
  AddLineCatalogueRows();
  ComPtr<IPowerObject> line = Info.AddObject(ObjectKindNumber(potLine35));
  line->SetName(QStringLiteral("ВЛ-35 Северная"));
  line->SetOwnerID(Network.value(potPowerNet));
  line->SetUnomID(7);
  line->Post();
  Network.insert(potLine35, line->Id());
  ComPtr<IPowerObject> portal = Info.AddObject(ObjectKindNumber(potPortal));
  portal->SetName(QStringLiteral("П-1"));
  portal->SetOwnerID(Network.value(potSubStation));
  dynamic_cast<IPowerPortal*>(portal.get())->SetBasisesCount(2);
  dynamic_cast<IPowerPortal*>(portal.get())->SetBasisTypeID(1);
  portal->Post();
  Network.insert(potPortal, portal->Id());
  // One line of every other line type, and a segment of the 35 kV line.
  for (PowerObjectTypesConstants type : kLineKindsAndSegment) {
    if (type == potLine35) continue;
    ComPtr<IPowerObject> other = Info.AddObject(ObjectKindNumber(type));
    other->SetName(QStringLiteral("Линия %1").arg(ObjectKindNumber(type)));
    other->SetOwnerID(type == potLineSegment ? line->Id() : Network.value(potPowerNet));
    other->Post();
    Network.insert(type, other->Id());
  }
  ComPtr<IPowerObject> support = Info.AddObject(ObjectKindNumber(potSupport));
  support->SetName(QStringLiteral("12"));
  support->SetOwnerID(line->Id());
  auto* s = dynamic_cast<IPowerSupport*>(support.get());
  s->SetLineID1(line->Id());
  s->SetSupportTypeID(1);
  s->SetVerticalGabarit(13.2);
  support->Post();
  Network.insert(potSupport, support->Id());
  ComPtr<IPowerObject> second = Info.AddObject(ObjectKindNumber(potSupport));
  second->SetName(QStringLiteral("13"));
  second->SetOwnerID(line->Id());
  dynamic_cast<IPowerSupport*>(second.get())->SetLineID1(line->Id());
  dynamic_cast<IPowerSupport*>(second.get())->SetSupportTypeID(1);
  second->Post();
  Network.SecondSupport = second->Id();
  ComPtr<IPowerObject> span = Info.AddObject(ObjectKindNumber(potAirSpan));
  span->SetName(QStringLiteral("12-13"));
  span->SetOwnerID(line->Id());
  auto* a = dynamic_cast<IPowerAirSpan*>(span.get());
  a->SetSupport1ID(support->Id());
  a->SetSupport2ID(second->Id());
  a->SetLength(120);
  a->SetWireTypeID(2);
  span->Post();
  Network.insert(potAirSpan, span->Id());
  ComPtr<IPowerObject> rope = Info.AddObject(ObjectKindNumber(potRopeSegment));
  rope->SetName(QStringLiteral("Трос 1"));
  rope->SetOwnerID(line->Id());
  dynamic_cast<IPowerRope*>(rope.get())->SetRopeTypeID(1);
  dynamic_cast<IPowerRope*>(rope.get())->SetRopeFasteningID(1);
  rope->Post();
  Network.insert(potRopeSegment, rope->Id());
  // A cable line with a cable of muffs and segments M1, S1, M2, S2, M3.
  ComPtr<IPowerObject> cableLine = Info.AddObject(ObjectKindNumber(potCableLine));
  cableLine->SetName(QStringLiteral("КЛ-10 1"));
  cableLine->SetOwnerID(line->Id());
  cableLine->Post();
  Network.insert(potCableLine, cableLine->Id());
  ComPtr<IPowerObject> cable = Info.AddObject(ObjectKindNumber(potCable));
  cable->SetName(QStringLiteral("Кабель 1"));
  cable->SetOwnerID(cableLine->Id());
  cable->Post();
  Network.insert(potCable, cable->Id());
  for (int k = 0; k < 5; ++k) {
    const bool muff = k % 2 == 0;
    ComPtr<IPowerObject> part = Info.AddObject(ObjectKindNumber(muff ? potCableMuff : potCableSegment));
    part->SetName(muff ? QStringLiteral("М%1").arg(k / 2 + 1) : QStringLiteral("С%1").arg(k / 2 + 1));
    part->SetOwnerID(cable->Id());
    if (muff) {
      dynamic_cast<IPowerMuff*>(part.get())->SetMuffTypeID(1);
      dynamic_cast<IPowerMuff*>(part.get())->SetDimentionTypeID(k == 0 ? 0 : 1);
    } else {
      dynamic_cast<IPowerCableSegment*>(part.get())->SetCableTypeID(3);
      dynamic_cast<IPowerCableSegment*>(part.get())->SetLength(100 + k);
    }
    part->Post();
    Network.CableParts << part->Id();
  }
  Network.insert(potCableMuff, Network.CableParts[2]);
  Network.insert(potCableSegment, Network.CableParts[1]);
  // A line piece of its own grade and a span under it without one.
  ComPtr<IPowerObject> piece = Info.AddObject(ObjectKindNumber(potAirLinePiece));
  piece->SetName(QStringLiteral("Участок 1"));
  piece->SetOwnerID(line->Id());
  dynamic_cast<IPowerAirLinePiece*>(piece.get())->SetWireTypeID(3);
  dynamic_cast<IPowerAirLinePiece*>(piece.get())->SetWireParamID(1);
  piece->Post();
  Network.insert(potAirLinePiece, piece->Id());
  ComPtr<IPowerObject> inner = Info.AddObject(ObjectKindNumber(potAirSpan));
  inner->SetName(QStringLiteral("13-14"));
  inner->SetOwnerID(piece->Id());
  dynamic_cast<IPowerAirSpan*>(inner.get())->SetWireTypeID(-1);
  inner->Post();
  Network.SpanUnderPiece = inner->Id();
}

}  // namespace tavex
