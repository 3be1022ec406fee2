#include "objects/typelib/lines_interfaces.h"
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
       "(1, 'НБ-2-6', 'Натяжная'), (2, 'ПГН-3-5', 'Поддерживающая'), (3, 'СР-7-16', 'Сцепная')"});
}

void AddLineCardsFixture(IPowerInfoSystem& Info, TFixtureNetwork& Network) {
  AddLineCatalogueRows();
  ComPtr<IPowerObject> line = Info.AddObject(potLine35);
  line->SetName(QStringLiteral("ВЛ-35 Северная"));
  line->SetOwnerID(Network.value(potPowerNet));
  line->SetUnomID(7);
  line->Post();
  Network.insert(potLine35, line->Id());
  ComPtr<IPowerObject> support = Info.AddObject(potSupport);
  support->SetName(QStringLiteral("12"));
  support->SetOwnerID(line->Id());
  auto* s = dynamic_cast<IPowerSupport*>(support.get());
  s->SetLineID1(line->Id());
  s->SetSupportTypeID(1);
  s->SetVerticalGabarit(13.2);
  support->Post();
  Network.insert(potSupport, support->Id());
}

}  // namespace tavex
