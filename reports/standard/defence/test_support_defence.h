#pragma once
// Test support of the relay-protection reports: the built templates, device
// types and devices with their "УРЗА" rows, and all sheets of the workbook
// a report left. (Header only; used by tests.)

#include "db/module/test_support.h"
#include "reports/standard/defence/defence_reports.h"
#include "testing/report_fixture.h"

namespace tavex::defencetest {

class TDefenceTest : public reporttest::TReportTest {
 protected:
  void SetUp() override {
    TReportTest::SetUp();
    FInfo->SetTemplatePath(QStringLiteral(TAVEX_REPORT_TEMPLATES));
    for (const char* t : {"Справочник_типов_УРЗА", "Спр_уставок_УРЗА", "Спр_параметров_УРЗА", "Спр_допоборудования",
                          "Справочник_типов_реле", "Справочник_трансформаторов_тока", "Ячейка", "Спр_групп_ТО_УРЗА",
                          "Трансформатор"})
      Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
    // The relay-protection works ("Н", "К1", "К", "В") and a device class.
    dbtest::AddDictionaryRows("Справочник_видов_работ", {1000, 1001, 1002, 1003});
    dbtest::AddDictionaryRows("Справочник_классов_УРЗА", {1});
    Object(1, potPowerNet, 0, "Сеть");
  }
  void TearDown() override {
    ReleaseDefenceReportState();
    TReportTest::TearDown();
  }
  static void DeviceType(int Id, const char* Name, int Subtype) {
    Exec(QStringLiteral("INSERT INTO Справочник_типов_УРЗА (Код_типа_УРЗА, Описание, Подтип) VALUES (%1, '%2', %3)")
             .arg(Id)
             .arg(QString::fromUtf8(Name))
             .arg(Subtype));
  }
  // A device of the type; Columns/Values add to its "УРЗА" row.
  static void Device(int Id, int Owner, const char* Name, int Type, const QString& Columns = {},
                     const QString& Values = {}) {
    Object(Id, potDefence, Owner, Name);
    Exec(QStringLiteral("INSERT INTO УРЗА (Код_УРЗА, Код_типа_УРЗА%1) VALUES (%2, %3%4)")
             .arg(Columns.isEmpty() ? QString() : QStringLiteral(", ") + Columns)
             .arg(Id)
             .arg(Type)
             .arg(Values.isEmpty() ? QString() : QStringLiteral(", ") + Values));
  }
  // The sheets of the application's last workbook.
  QJsonArray Sheets() {
    const QString file = FDir.filePath(QStringLiteral("defence%1.xlsx").arg(++FSaves));
    FApp->Workbooks()->Item(FApp->Workbooks()->Count())->SaveCopyAs(file);
    return testing::ReadWorkbook(file)["sheets"].toArray();
  }
  void Run(TReportKindCode Kind, int ObjectID, const QString& List = QString()) {
    ComPtr<IPowerObject> object = ObjectID ? FInfo->ObjectByID(ObjectID) : nullptr;
    RunDefenceReport(FApp.get(), FInfo.get(), Kind, List, object.get());
  }
};

}  // namespace tavex::defencetest
