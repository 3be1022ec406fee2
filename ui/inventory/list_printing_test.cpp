// A list printed into a workbook of the test office and read back with
// openpyxl: the bold header, the text format keeping leading zeros, the rows
// in the list's sorted order, an empty sub-item left empty.
#include "ui/inventory/list_printing.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "host/model/application.h"
#include "platform/automation/factory.h"
#include "platform/spreadsheet/connector.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"
#include "testing/office_fixture.h"
#include "testing/pg_fixture.h"
#include "testing/plugin_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace {

// Gives each test an office application made through the connector class. The office and the class
// registration are set up once for the suite, ahead of the CreateComObject call that relies on
// them; FApp is made afresh for each test.
class ListPrintingTest : public testing::TPluginTest {
 protected:
  static void SetUpTestSuite() {
    TPluginTest::SetUpTestSuite();
    testing::Office();
    spreadsheet::RegisterConnectorClasses();
  }
  static void TearDownTestSuite() { spreadsheet::UnregisterConnectorClasses(); }
  void SetUp() override {
    TPluginTest::SetUp();
    // An ASSERT failing in the base set-up only returns from that function, so this check keeps
    // the rest from running on a half-built fixture.
    if (HasFatalFailure()) return;
    FInfo->SetUseOpenOffice(true);
    FApp = CreateComObject(spreadsheet::CLSID_OOApplication).As<spreadsheet::IApplication>();
  }
  void TearDown() override {
    // The office object is released while the base fixture is still up.
    FApp.reset();
    TPluginTest::TearDown();
  }

  ui::ScriptedAnswers FAnswers;
  QTemporaryDir FDir;
  // The office's application (hiding the fixture's name for the host).
  ComPtr<spreadsheet::IApplication> FApp;
};

TEST_F(ListPrintingTest, TheListsHeaderAndRowsInItsOrderAsText) {
  QTreeWidget list;
  list.setHeaderLabels({QStringLiteral("Наименование"), QStringLiteral("Номер"), QStringLiteral("Адрес")});
  // The rows go in against their sorted order, so the checks of row 2 would fail if the sheet
  // followed the order of insertion.
  const char* const rows[][3] = {{"Б-линия", "0042", "ул. Мира"}, {"А-линия", "007", ""}};
  for (const auto& row : rows) {
    auto* item = new QTreeWidgetItem(&list);
    for (int c = 0; c < 3; ++c) item->setText(c, QString::fromUtf8(row[c]));
  }
  list.sortItems(0, Qt::AscendingOrder);  // the sheet follows the list as shown
  const ComPtr<spreadsheet::IWorkBook> book = FApp->Workbooks()->Add();
  // Called directly, because PrintListToSpreadsheet does not hand out its workbook, and the test
  // needs the book to save and close it.
  WriteListToSheet(book->Worksheets()->Item(1).get(), &list);
  const QString file = FDir.filePath(QStringLiteral("list.xlsx"));
  book->SaveCopyAs(file);
  const QJsonObject cells = testing::ReadWorkbook(file)["sheets"].toArray().at(0).toObject()["cells"].toObject();
  for (const char* header : {"A1", "B1", "C1"}) {
    const QJsonObject c = cells[header].toObject();
    EXPECT_TRUE(c["bold"].toBool()) << header;
    EXPECT_EQ(c["size"].toDouble(), 11) << header;
    // The text format reaches the header because its range begins at row 1. It is applied after
    // the bold type and the size, which must survive it.
    EXPECT_EQ(c["format"].toString(), "@") << header;
  }
  EXPECT_EQ(cells["B1"]["value"].toString(), "Номер");
  EXPECT_EQ(cells["A2"]["value"].toString(), "А-линия");
  EXPECT_EQ(cells["B2"]["value"].toString(), "007") << QJsonDocument(cells["B2"].toObject()).toJson().toStdString();  // the zeros kept
  EXPECT_EQ(cells["B2"]["format"].toString(), "@");
  // Two outcomes pass: no entry for C2 at all, or one with a null value.
  EXPECT_FALSE(cells.contains("C2") && !cells["C2"]["value"].isNull());
  EXPECT_EQ(cells["A3"]["value"].toString(), "Б-линия");
  EXPECT_EQ(cells["B3"]["value"].toString(), "0042");
  EXPECT_EQ(cells["C3"]["value"].toString(), "ул. Мира");
  book->Close();
  EXPECT_TRUE(FAnswers.Questions().isEmpty());
}

}  // namespace
}  // namespace tavex
