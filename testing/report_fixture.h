#pragma once
// Test support of the reports: the plug-in fixture with a templates folder
// of the test's own, the test office's application, and the workbook a
// report left open, read back through openpyxl. (Header only; used by tests.)

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "db/types/voltage_classes.h"
#include "platform/automation/factory.h"
#include "platform/spreadsheet/connector.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/ui/scripted_answers.h"
#include "reports/services/report_services.h"
#include "reports/standard/summary/summary_reports.h"
#include "testing/office_fixture.h"
#include "testing/plugin_fixture.h"

namespace tavex::reporttest {

class TReportTest : public testing::TPluginTest {
 protected:
  static void SetUpTestSuite() {
    TPluginTest::SetUpTestSuite();
    testing::Office();
    spreadsheet::RegisterConnectorClasses();
  }
  static void TearDownTestSuite() { spreadsheet::UnregisterConnectorClasses(); }
  void SetUp() override {
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    TPluginTest::SetUp();
    if (HasFatalFailure()) return;
    QDir().mkpath(Templates());
    FInfo->SetTemplatePath(Templates());
    for (const char* t : {"Работа", "Справочник_видов_работ", "Линия", "Подстанция", "Сеть", "Архив_изменений",
                          "Объект"})
      Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
    FApp = CreateComObject(spreadsheet::CLSID_OOApplication).As<spreadsheet::IApplication>();
  }
  void TearDown() override {
    ReleaseReportState();
    FApp.reset();
    TPluginTest::TearDown();
    // An information system still alive here keeps the data module of the
    // process, and the next test's system would run without one.
    EXPECT_EQ(DBWorkModule, nullptr) << "the test's information system outlived it (an object of it still held)";
  }
  QString Templates() const { return FDir.filePath(QStringLiteral("Templates")); }
  static void Exec(const QString& sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
  }
  // An object with its kind's row for nets, substations and lines.
  static void Object(int id, PowerObjectTypesConstants type, int owner, const char* name) {
    Exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) "
                        "VALUES (%1, %2, %3, '%4')")
             .arg(id)
             .arg(ObjectKindNumber(type))
             .arg(owner ? QString::number(owner) : QStringLiteral("NULL"), QString::fromUtf8(name)));
    if (type == potPowerNet) Exec(QStringLiteral("INSERT INTO Сеть (Код_сети) VALUES (%1)").arg(id));
    if (type == potSubStation) Exec(QStringLiteral("INSERT INTO Подстанция (Код_подстанции) VALUES (%1)").arg(id));
    if (IsLineObjectType(type))
      Exec(QStringLiteral("INSERT INTO Линия (Код_линии) VALUES (%1)").arg(id));
  }
  // The first sheet of the application's workbook Index, as openpyxl reads it.
  QJsonObject Saved(int32_t Index = 1) {
    const QString file = FDir.filePath(QStringLiteral("report%1.xlsx").arg(++FSaves));
    FApp->Workbooks()->Item(Index)->SaveCopyAs(file);
    return testing::ReadWorkbook(file)["sheets"].toArray().at(0).toObject();
  }
  // A summary report of the kind on the object, and its sheet.
  QJsonObject RunSummary(TReportKindCode Kind, int ObjectID) {
    ComPtr<IPowerObject> object = FInfo->ObjectByID(ObjectID);
    RunSummaryReport(FApp.get(), FInfo.get(), Kind, object.get(), QString());
    return Saved(FApp->Workbooks()->Count());
  }
  static QString Text(const QJsonObject& Sheet, const QString& Cell) {
    const QJsonValue v = Sheet["cells"][Cell]["value"];
    return v.isDouble() ? QString::number(v.toDouble()) : v.toString();
  }

  QTemporaryDir FDir;
  int FSaves = 0;
  // The reports' tests call the host FHost: FApp is the office's application
  // here (hiding the fixture's name for the host).
  ComPtr<host::THostApplication>& FHost = TPluginTest::FApp;
  ComPtr<spreadsheet::IApplication> FApp;
  ui::ScriptedAnswers FAnswers;
};

}  // namespace tavex::reporttest
