#pragma once
// Test support of the catalogue: the plug-in fixture with the object types
// of the schema and a small network. (Header only; tests.)

#include <gtest/gtest.h>

#include "db/schema/schema.h"
#include "db/types/object_type_settings.h"
#include "objects/rows/test_support.h"
#include "objects/typelib/interfaces.h"
#include "plugin/core/power_services.h"
#include "testing/object_types_fixture.h"
#include "testing/plugin_fixture.h"
#include "ui/catalogue/object_data_form.h"

namespace tavex::catalogue_test {

class TCatalogueTest : public testing::TPluginTest {
 protected:
  void SetUp() override {
    TPluginTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* t : {"ConsumingObjectConsumers", "ConsumingObjects", "Потребитель", "Связи", "Архив_изменений",
                          "История_изменения_владельца", "Объект"})
      Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
    // The object types every new database has.
    testing::RestoreObjectTypeReference(testing::Database());
    LoadObjectTypeSettings();
    SetCatalogueInfoSystem(ComPtr<IPowerInfoSystem>(Info.get()));
  }
  void TearDown() override {
    SetCatalogueInfoSystem({});
    TPluginTest::TearDown();
  }

  static void Exec(const QString& Sql) { objtest::Exec(Sql); }
  static int Scalar(const QString& Sql) { return objtest::Scalar(Sql); }
  static QString Text(const QString& Sql) { return objtest::Text(Sql); }
  // A row of "Объект" with the kind row its class reads: its id.
  static int Row(int Type, int Owner, const QString& Name, int Number = 0, bool Designed = false) {
    const PowerObjectTypesConstants kind = ObjectKindFromCode(Type);
    const int id = objtest::ObjectRow(kind, Owner, Name, Number);
    if (Designed) Exec(QStringLiteral("UPDATE Объект SET В_проекте = true WHERE Код_объекта = %1").arg(id));
    if (kind == potPowerNet) Exec(QStringLiteral("INSERT INTO Сеть VALUES (%1, 0)").arg(id));
    if (kind == potSupport) Exec(QStringLiteral("INSERT INTO Опора (Код_опоры) VALUES (%1)").arg(id));
    if (kind == potDispatchDevice) Exec(QStringLiteral("INSERT INTO РУ (Код_РУ) VALUES (%1)").arg(id));
    if (kind == potHangingSection || kind == potSection)
      Exec(QStringLiteral("INSERT INTO Секция (Код_секции) VALUES (%1)").arg(id));
    if (kind == potCell) Exec(QStringLiteral("INSERT INTO Ячейка (Код_ячейки) VALUES (%1)").arg(id));
    if (kind == potSubStation) Exec(QStringLiteral("INSERT INTO Подстанция (Код_подстанции) VALUES (%1)").arg(id));
    if (kind == potLine10)
      Exec(QStringLiteral("INSERT INTO Линия (Код_линии, Код_класса_напряжения) VALUES (%1, 7)").arg(id));
    return id;
  }
  // The fixture network: a net with two substations (one with a section),
  // a line, and the trash can holding a third substation.
  void BuildNetwork() {
    Net = Row(1000, 0, QStringLiteral("Сеть"), 1);
    Station1 = Row(11, Net, QStringLiteral("ПС-1"), 1);
    Station2 = Row(11, Net, QStringLiteral("ПС-2"), 2, true);
    Section = Row(54, Station1, QStringLiteral("Секция 1"), 1);
    Line = Row(8, Net, QStringLiteral("ВЛ-1"), 3);
    TrashCan = Row(13, 0, QStringLiteral("Корзина"), 9);
    Trashed = Row(11, TrashCan, QStringLiteral("ПС-удалённая"), 1);
  }

  int Net = 0, Station1 = 0, Station2 = 0, Section = 0, Line = 0, TrashCan = 0, Trashed = 0;
  // The catalogue's tests' names for the fixture's settings and information system.
  testing::TPrivateSettings& Settings = FSettings;
  ComPtr<TPowerInfoSystem>& Info = FInfo;
};

// The catalogue fixture with a work type for substations and lines.
class TWorksTest : public TCatalogueTest {
 protected:
  void SetUp() override {
    TCatalogueTest::SetUp();
    if (HasFatalFailure()) return;
    Exec(QStringLiteral("DELETE FROM Работа"));
    Exec(QStringLiteral("DELETE FROM Справочник_видов_работ"));
    Exec(QStringLiteral("INSERT INTO Справочник_видов_работ (Код_вида_работы, Код_типа_объекта, Описание, Группа_работ, "
                        "Класс_работы) VALUES (1, 11, 'Осмотр', 'Осмотры', 3), (2, 8, 'Обход', 'Осмотры', 3)"));
    BuildNetwork();
  }
};

}  // namespace tavex::catalogue_test
