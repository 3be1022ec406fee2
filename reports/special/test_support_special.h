#pragma once
// Test support of the special reports: the report tests' network loaded
// into the suite's database, the report templates folder, a run of a kind
// and the sheet it left, read back through openpyxl.

#include <QCheckBox>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSpinBox>

#include "reports/special/special_reports.h"
#include "reports/standard/settings/report_settings.h"
#include "reports/standard/settings/report_settings_401.h"
#include "reports/testing/test_support.h"
#include "testing/report_network.h"

namespace tavex::reporttest {

class TSpecialReportTest : public TReportTest {
 protected:
  void SetUp() override {
    TReportTest::SetUp();
    FInfo->SetTemplatePath(QStringLiteral(TAVEX_REPORT_TEMPLATES));
    ASSERT_NO_FATAL_FAILURE(testing::LoadReportNetwork(testing::Database(), FReversed));
  }
  void TearDown() override {
    ReleaseSpecialReportContext();
    TReportTest::TearDown();
  }
  int ID(int N) const { return testing::ReportNetworkID(N, FReversed); }
  // Loads the network again with its ids in the other order.
  void Reverse() {
    FReversed = !FReversed;
    ASSERT_NO_FATAL_FAILURE(testing::LoadReportNetwork(testing::Database(), FReversed));
  }
  // The kind run on the object (0: none) and the list; the sheet of the
  // workbook it opened (empty when it opened none).
  QJsonObject Run(int Kind, int ObjectN = 0, const QString& List = QString(), int32_t Sheet = 0) {
    const int32_t before = FApp->Workbooks()->Count();
    ComPtr<IPowerObject> object = ObjectN ? FInfo->ObjectByID(ID(ObjectN)) : nullptr;
    RunSpecialReport(FApp.get(), FInfo.get(), Kind, object.get(), List);
    if (FApp->Workbooks()->Count() == before) return {};
    const QString file = FDir.filePath(QStringLiteral("special%1.xlsx").arg(++FSaves));
    FApp->Workbooks()->Item(FApp->Workbooks()->Count())->SaveCopyAs(file);
    return testing::ReadWorkbook(file)["sheets"].toArray().at(Sheet).toObject();
  }
  // Dialog 401 answered with OK for the value, no conditions.
  void Answer401(int Value) {
    FAnswers.AnswerDialog([=](QDialog& d) {
      auto& dialog = dynamic_cast<TReportSettings401Form&>(d);
      TReportConditions& c = dialog.Conditions();
      c.NeedNetBox->setChecked(false);
      c.NeedOwnerBox->setChecked(false);
      c.NeedAttendantBox->setChecked(false);
      dialog.IntegerEdit->setValue(Value);
      d.accept();
      return d.result() == QDialog::Accepted ? int(ui::mrOk) : int(ui::mrCancel);
    });
  }
  // Runs the statements (separated by ";") with each @N replaced by the id
  // of object N of the loaded network's numbering.
  void ExecWithIds(const QString& Sql) {
    static const QRegularExpression id(QStringLiteral("@(\\d+)"));
    QString sql = Sql;
    for (auto m = id.globalMatch(Sql); m.hasNext();) {
      const auto match = m.next();
      sql.replace(match.captured(0), QString::number(ID(match.captured(1).toInt())));
    }
    QSqlQuery q(testing::Database());
    for (const QString& statement : sql.split(u';'))
      if (!statement.trimmed().isEmpty())
        ASSERT_TRUE(q.exec(statement)) << statement.toStdString() << q.lastError().text().toStdString();
  }
  static QJsonObject Cells(const QJsonObject& Sheet) { return Sheet["cells"].toObject(); }
  static QJsonValue Value(const QJsonObject& Sheet, const char* Cell) { return Sheet["cells"][Cell]["value"]; }
  static QJsonValue Cached(const QJsonObject& Sheet, const char* Cell) { return Sheet["cells"][Cell]["cached"]; }

  bool FReversed = false;
};

}  // namespace tavex::reporttest
