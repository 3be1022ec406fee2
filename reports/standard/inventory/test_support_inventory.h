#pragma once
// Test support of the inventory reports: apparatus of every kind with the
// rows their loaders read, air line pieces and cable segments with their
// grades, and the sheet a report left. (Header only; used by tests.)

#include <QSqlQuery>
#include <map>

#include "objects/typelib/lines_interfaces.h"
#include "reports/standard/inventory/inventory_columns.h"
#include "reports/standard/inventory/inventory_report.h"
#include "testing/report_fixture.h"

namespace tavex::inventorytest {

class TInventoryTest : public reporttest::TReportTest {
 protected:
  void SetUp() override {
    TReportTest::SetUp();
    for (const char* t : {"Отрезок_ВЛЭП", "Справочник_проводов", "Справочник_кабелей", "AddressBaseParts",
                          "Справочник_классов_точности_тр_тока", "Справочник_трансформаторов_тока"})
      Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
  }
  void TearDown() override {
    ReleaseInventoryReportRun();
    TReportTest::TearDown();
  }
  // The kind tables of an apparatus kind, each with its key column.
  static std::vector<std::pair<const char*, const char*>> KindTables(int Code) {
    const std::pair<const char*, const char*> transformer{"Трансформатор", "Код_трансформатора"};
    const std::pair<const char*, const char*> commutator{"Коммутатор", "Код_коммутатора"};
    const std::pair<const char*, const char*> breaker{"Выключатель", "Код_коммутатора"};
    static const std::map<int, const char*> breakers{
        {71, "Масляный_выключатель"},    {72, "Вакуумный_выключатель"},        {73, "Воздушный_выключатель"},
        {74, "Элегазовый_выключатель"},  {76, "Выключатель_нагрузки"},         {81, "Электромагнитный_выключатель"},
        {82, "Автоматический_выключатель"}};
    switch (Code) {
      case 61: return {transformer, {"Двухобмоточный_трансформатор", "Код_трансформатора"}};
      case 62: return {transformer, {"Трехобмоточный_трансформатор", "Код_трансформатора"}};
      case 63: return {transformer, {"Трансформатор_расщ_обм", "Код_трансформатора"}};
      case 64: return {transformer, {"Автотрансформатор", "Код_трансформатора"}};
      case 69: return {transformer, {"Линейный_регулятор", "Код_трансформатора"}};
      case 65: return {{"Реактор_токоограничивающий", "Код_реактора"}};
      case 66: return {{"Реактор_шунтирующий", "Код_реактора"}};
      case 67: return {{"Реактор_заземляющий_дугогосящий", "Код_реактора"}};
      case 68: return {{"Батарея_конденсаторов", "Код_батареи_конденсаторов"}};
      case 77: return {commutator, {"Разъединитель", "Код_коммутатора"}};
      case 78: return {commutator, {"Рубильник", "Код_коммутатора"}};
      case 79: return {commutator, {"Контактор", "Код_коммутатора"}};
      case 80: return {commutator, {"Магнитный_пускатель", "Код_коммутатора"}};
      case 90: return {{"Измерительный_прибор", "Код_прибора"}};
      case 102: return {{"Трансформатор_тока", "Код_трансформатора_тока"}};
      case 103: return {{"Трансформатор_напряжения", "Код_трансформатора_напряжения"}};
      default:
        if (breakers.count(Code)) return {commutator, breaker, {breakers.at(Code), "Код_коммутатора"}};
        return {};
    }
  }
  static void Apparatus(int Id, int Code, int Owner, const char* Name) {
    Object(Id, Code, Owner, Name);
    Exec(QStringLiteral("INSERT INTO Оборудование (Код_оборудования) VALUES (%1)").arg(Id));
    for (const auto& [table, key] : KindTables(Code))
      Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
               .arg(QString::fromUtf8(table), QString::fromUtf8(key))
               .arg(Id));
  }
  // Pieces of a line: the wire or cable grade and the length in metres.
  static void AirPiece(int Id, int Line, const char* Grade, double Metres) {
    Object(Id, 45, Line, "Отрезок");
    Exec(QStringLiteral("INSERT INTO Справочник_проводов (Код_типа_провода, Описание) VALUES (%1, '%2')")
             .arg(Id)
             .arg(QString::fromUtf8(Grade)));
    Exec(QStringLiteral("INSERT INTO Отрезок_ВЛЭП (Код_отрезка, Код_типа_провода, Длина) VALUES (%1, %1, %2)")
             .arg(Id)
             .arg(Metres));
  }
  static void CablePiece(int Id, int Line, const char* Grade, double Metres) {
    Object(Id, 43, Line, "Отрезок кабеля");
    Exec(QStringLiteral("INSERT INTO Справочник_кабелей (Код_типа_кабеля, Описание) VALUES (%1, '%2')")
             .arg(Id)
             .arg(QString::fromUtf8(Grade)));
    Exec(QStringLiteral("INSERT INTO Отрезок_кабеля (Код_отрезка_кабеля, Код_типа_кабеля, Длина) VALUES (%1, %1, %2)")
             .arg(Id)
             .arg(Metres));
  }

  TInventoryColumnContext FContext;
};

}  // namespace tavex::inventorytest
