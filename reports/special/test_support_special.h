#pragma once
// Test support of the special reports: the report tests' network loaded
// into the suite's database, the report templates folder, a run of a kind
// and the sheet it left, read back through openpyxl.

#include <QCheckBox>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>

#include "db/module/test_support.h"
#include "reports/special/special_reports.h"
#include "reports/standard/settings/report_settings.h"
#include "reports/standard/settings/report_settings_401.h"
#include "testing/report_fixture.h"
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
  // A script beside the network, its @N ids mapped as the network's;
  // each statement must run.
  void ExecScript(const QString& Script) {
    static const QRegularExpression id(QStringLiteral("@(\\d+)"));
    QString sql = Script;
    for (auto m = id.globalMatch(Script); m.hasNext();) {
      const auto match = m.next();
      sql.replace(match.captured(0), QString::number(ID(match.captured(1).toInt())));
    }
    QSqlQuery q(testing::Database());
    // The scripts name dictionary keys freely: what they write goes in with
    // the keys unchecked and the dictionaries' rows are added after; what
    // they delete goes with the keys' cascades. Keys are checked again on
    // every way out.
    struct TChecked {
      ~TChecked() { QSqlQuery(testing::Database()).exec(QStringLiteral("SET session_replication_role = DEFAULT")); }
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
  // warm-up run that opens the office): the larger may take at most about
  // twelve times as long. Each run's Cell is checked against its count.
  void ExpectLinearTime(int Kind, int SmallN, int LargeN, const char* Cell, const QString& SmallCount,
                        const QString& LargeCount, const char* What) {
    auto timed = [&](int N) {
      QElapsedTimer timer;
      timer.start();
      const QJsonObject s = Run(Kind, N);
      const qint64 ms = timer.elapsed();
      EXPECT_FALSE(s.isEmpty());
      return std::make_pair(ms, Value(s, Cell).toVariant().toString());
    };
    timed(SmallN);
    const auto [small, smallCount] = timed(SmallN);
    const auto [large, largeCount] = timed(LargeN);
    EXPECT_EQ(smallCount, SmallCount);
    EXPECT_EQ(largeCount, LargeCount);
    std::printf("%s: %s %lld ms, %s %lld ms\n", What, SmallCount.toStdString().c_str(), static_cast<long long>(small),
                LargeCount.toStdString().c_str(), static_cast<long long>(large));
    EXPECT_LE(large, std::max<qint64>(small, 50) * 12);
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
