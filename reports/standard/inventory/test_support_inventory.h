#pragma once
// Test support of the inventory reports: apparatus of every kind with the
// rows their loaders read, air line pieces and cable segments with their
// grades, and the sheet a report left. (Header only; used by tests.)

#include <QSqlQuery>
#include <vector>

#include "db/types/object_kinds.h"
#include "objects/switching/switch_kinds.h"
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
  // The kind tables of an apparatus kind, each with its key column: its
  // chain's tables below "Оборудование" (which Apparatus writes itself), a
  // breaker's "Выключатель", then its own; none for a kind without a table.
  static std::vector<std::pair<const char*, const char*>> KindTables(PowerObjectTypesConstants Code) {
    const TObjectKind* kind = FindObjectKind(Code);
    if (!kind || !kind->Table) return {};
    std::vector<std::pair<const char*, const char*>> tables;
    for (const TChainTable* t = ChainTable(kind->Chain); t && t->Chain != TKindChain::Equipment &&
                                                         t->Chain != TKindChain::Object;
         t = ChainTable(t->Next))
      tables.emplace_back(t->Table, t->Key);
    if (FindBreakerKind(Code)) tables.emplace_back(KindOf(potSwitch).Table, KindOf(potSwitch).Key);
    tables.emplace_back(kind->Table, kind->Key);
    return tables;
  }
  static void Apparatus(int Id, PowerObjectTypesConstants Code, int Owner, const char* Name) {
    Object(Id, Code, Owner, Name);
    Exec(QStringLiteral("INSERT INTO Оборудование (Код_оборудования) VALUES (%1)").arg(Id));
    for (const auto& [table, key] : KindTables(Code))
      Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
               .arg(QString::fromUtf8(table), QString::fromUtf8(key))
               .arg(Id));
  }
  // Pieces of a line: the wire or cable grade and the length in metres.
  static void AirPiece(int Id, int Line, const char* Grade, double Metres) {
    Object(Id, potAirLinePiece, Line, "Отрезок");
    Exec(QStringLiteral("INSERT INTO Справочник_проводов (Код_типа_провода, Описание) VALUES (%1, '%2')")
             .arg(Id)
             .arg(QString::fromUtf8(Grade)));
    Exec(QStringLiteral("INSERT INTO Отрезок_ВЛЭП (Код_отрезка, Код_типа_провода, Длина) VALUES (%1, %1, %2)")
             .arg(Id)
             .arg(Metres));
  }
  static void CablePiece(int Id, int Line, const char* Grade, double Metres) {
    Object(Id, potCableSegment, Line, "Отрезок кабеля");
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
