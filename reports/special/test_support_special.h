#pragma once
// Test support of the special reports: the report tests' network loaded
// into the suite's database, the report templates folder, a run of a kind
// and the sheet it left, read back through openpyxl.

#include <QCheckBox>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>

#include "db/module/test_support.h"
#include "db/module/work_module.h"
#include "platform/data/connection.h"
#include "reports/special/special_reports.h"
#include "reports/special/special_services.h"
#include "reports/standard/settings/report_settings.h"
#include "reports/standard/settings/report_settings_401.h"
#include "testing/cpu_time.h"
#include "testing/report_fixture.h"
#include "testing/report_network.h"

namespace tavex::reporttest {

class TSpecialReportTest : public TReportTest {
 protected:
  void SetUp() override {
    TReportTest::SetUp();
    // The special kinds' generators, bound as when the module starts.
    InstallSpecialReportServices();
    FInfo->SetTemplatePath(QStringLiteral(TAVEX_REPORT_TEMPLATES));
    ASSERT_NO_FATAL_FAILURE(testing::LoadReportNetwork(testing::Database(), FReversed));
  }
  void TearDown() override {
    UninstallSpecialReportServices();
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
  QJsonObject Run(TReportKindCode Kind, int ObjectN = 0, const QString& List = QString(), int32_t Sheet = 0) {
    const int32_t before = FApp->Workbooks()->Count();
    ComPtr<IPowerObject> object = ObjectN ? FInfo->ObjectByID(ID(ObjectN)) : nullptr;
    RunSpecialReport(FApp.get(), FInfo.get(), Kind, object.get(), List);
    if (FApp->Workbooks()->Count() == before) return {};
    const QString file = FDir.filePath(QStringLiteral("special%1.xlsx").arg(++FSaves));
    FApp->Workbooks()->Item(FApp->Workbooks()->Count())->SaveCopyAs(file);
    return testing::ReadWorkbook(file)["sheets"].toArray().at(Sheet).toObject();
  }
  // A script beside the network, its @N ids mapped as the network's;
  // each statement must run.
  void ExecScript(const QString& Script) {
    static const QRegularExpression id(QStringLiteral("@(\\d+)"));
    QString sql = Script;
    for (auto m = id.globalMatch(Script); m.hasNext();) {
      const auto match = m.next();
      sql.replace(match.captured(0), QString::number(ID(match.captured(1).toInt())));
    }
    // Keys go unchecked only in a superuser's session.
    QSqlQuery q(testing::AdminDatabase());
    // The scripts name dictionary keys freely: what they write goes in with
    // the keys unchecked and the dictionaries' rows are added after; what
    // they delete goes with the keys' cascades. Keys are checked again on
    // every way out.
    struct TChecked {
      ~TChecked() { QSqlQuery(testing::AdminDatabase()).exec(QStringLiteral("SET session_replication_role = DEFAULT")); }
    } checked;
    for (const QString& statement : sql.split(u';')) {
      if (statement.trimmed().isEmpty()) continue;
      const bool deletes = statement.trimmed().startsWith(QStringLiteral("DELETE"), Qt::CaseInsensitive);
      ASSERT_TRUE(q.exec(deletes ? QStringLiteral("SET session_replication_role = DEFAULT")
                                 : QStringLiteral("SET session_replication_role = replica")))
          << q.lastError().text().toStdString();
      ASSERT_TRUE(q.exec(statement)) << statement.toStdString() << q.lastError().text().toStdString();
    }
    ASSERT_TRUE(q.exec(QStringLiteral("SET session_replication_role = DEFAULT")));
    dbtest::AddMissingDictionaryRows();
  }
  // Runs of the kind on a small and a ten times larger object (after a
  // warm-up run that opens the office): the larger may cost at most about
  // twelve times the statements and twenty times the processor time of this
  // thread (the report's own work, which a busy machine does not inflate as
  // it does the clock; the room above ten is for the noise of the measure).
  // Each run's Cell is checked against its count.
  void ExpectLinearWork(TReportKindCode Kind, int SmallN, int LargeN, const char* Cell, const QString& SmallCount,
                        const QString& LargeCount, const char* What) {
    struct TWork {
      int Statements = 0;
      double Cpu = 0;
      QString Count;
    };
    auto measured = [&](int N) {
      TWork work;
      TADOConnection* connection = DBWorkModule ? DBWorkModule->ADOConnection() : nullptr;
      EXPECT_NE(connection, nullptr);
      if (connection) connection->OnStatement = [&work](const QString&) { ++work.Statements; };
      const double cpuStart = ThreadCpuSeconds();
      const QJsonObject s = Run(Kind, N);
      work.Cpu = ThreadCpuSeconds() - cpuStart;
      if (connection) connection->OnStatement = nullptr;
      EXPECT_FALSE(s.isEmpty());
      work.Count = Value(s, Cell).toVariant().toString();
      return work;
    };
    measured(SmallN);
    const TWork small = measured(SmallN);
    const TWork large = measured(LargeN);
    EXPECT_EQ(small.Count, SmallCount);
    EXPECT_EQ(large.Count, LargeCount);
    std::printf("%s: %s %d statements %.3f s, %s %d statements %.3f s\n", What, SmallCount.toStdString().c_str(),
                small.Statements, small.Cpu, LargeCount.toStdString().c_str(), large.Statements, large.Cpu);
    EXPECT_LE(large.Statements, std::max(small.Statements, 10) * 12);
    EXPECT_LE(large.Cpu, std::max(small.Cpu, 0.05) * 20);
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
  static QJsonObject Cells(const QJsonObject& Sheet) { return Sheet["cells"].toObject(); }
  static QJsonValue Value(const QJsonObject& Sheet, const char* Cell) { return Sheet["cells"][Cell]["value"]; }
  static QJsonValue Cached(const QJsonObject& Sheet, const char* Cell) { return Sheet["cells"][Cell]["cached"]; }

  bool FReversed = false;
};

}  // namespace tavex::reporttest
