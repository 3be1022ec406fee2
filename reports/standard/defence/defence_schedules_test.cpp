// The maintenance schedules of relay protection (kinds 84 and 85) on the
// test database, read back through openpyxl.
#include <QCheckBox>
#include <QDialog>
#include <QDateEdit>
#include <QSpinBox>

#include "db/dialect/dialect.h"
#include "reports/standard/defence/test_support_defence.h"

namespace tavex {
namespace {

// Two substations with one breaker each, carrying three devices whose works differ in kind, date
// and acceptance. The tests read these same rows as an annual and as a monthly schedule, so a
// change to the data shifts the expected cells of both.
class DefenceSchedules : public defencetest::TDefenceTest {
 protected:
  void SetUp() override {
    TDefenceTest::SetUp();
    Object(2, potSubStation, 1, "ПС-1");
    Object(3, potSubStation, 1, "ПС-2");
    Object(4, potVacuumSwitch, 2, "В-10");
    Object(5, potVacuumSwitch, 3, "В-20");
    DeviceType(1, "МТЗ", 0);
    Exec(QStringLiteral("INSERT INTO Спр_групп_ТО_УРЗА (Код_группы_ТО, Наименование, Длина_цикла) VALUES (1, 'Г', 6)"));
    Device(10, 4, "МТЗ-1", 1, QStringLiteral("Код_группы_ТО"), QStringLiteral("1"));
    Device(11, 4, "МТЗ-2", 1);
    Device(12, 5, "МТЗ-3", 1);
    // Relay-protection works: 1000 "Н", 1001 "К1", 1003 "В".
    Exec(QStringLiteral("INSERT INTO Работа (Код_объекта, Код_вида_работы, Дата_начала_по_графику, "
                        "Дата_окончания_по_факту, Является_принятой) VALUES "
                        "(10, 1003, NULL, '2020-05-01', true), (10, 1000, NULL, '2022-05-01', true), "
                        "(10, 1001, '2025-03-10', NULL, false), (11, 1000, NULL, '2021-06-01', true), "
                        "(12, 1003, '2025-07-01', '2025-07-02', true)"));
  }
  // Kind 84 for the year on the net.
  QJsonArray Annual(bool OnlyOutstanding) {
    // The handler is registered before the report runs, since the dialog opens inside Run. The
    // check box is found by its label, so other boxes of the dialog keep their state.
    FAnswers.AnswerDialog([OnlyOutstanding](QDialog& d) {
      d.findChild<QSpinBox*>()->setValue(2025);
      for (QCheckBox* box : d.findChildren<QCheckBox*>())
        if (box->text().contains(QStringLiteral("Невыполненные"))) box->setChecked(OnlyOutstanding);
      return ui::mrOk;
    });
    Run(rkAnnualRelayMaintenance, 1);
    return Sheets();
  }
};

TEST_F(DefenceSchedules, AnnualScheduleOnThreeSheets) {
  const QJsonArray sheets = Annual(false);
  ASSERT_EQ(sheets.size(), 3);
  const QJsonObject s1 = sheets[0].toObject(), s2 = sheets[1].toObject(), s3 = sheets[2].toObject();
  EXPECT_EQ(Text(s1, "A1"), QStringLiteral("Годовой график ТО УРЗА подстанций в сети \"Сеть\" на 2025 г. "));
  EXPECT_EQ(Text(s1, "A5"), QStringLiteral("ПС-1"));
  EXPECT_EQ(Text(s1, "B6"), QStringLiteral("В-10"));
  EXPECT_EQ(Text(s1, "A6"), QStringLiteral("1"));
  EXPECT_EQ(Text(s1, "C6"), QStringLiteral("МТЗ-1"));
  EXPECT_EQ(Text(s1, "E6"), QStringLiteral("2022"));
  EXPECT_EQ(Text(s1, "F6"), QStringLiteral("2020"));
  // The К1 of 2025 is not accepted and so does not count as the last work; the Н of 2022 does,
  // being later than the В of 2020.
  EXPECT_EQ(Text(s1, "G6"), QStringLiteral("Н")) << "the last accepted work";
  EXPECT_EQ(Text(s1, "H6"), QStringLiteral("2022"));
  EXPECT_EQ(Text(s1, "I6"), QStringLiteral("6"));
  EXPECT_EQ(Text(s1, "L6"), QStringLiteral("К1")) << "March";
  EXPECT_EQ(Text(s1, "C7"), QStringLiteral("МТЗ-2"));
  EXPECT_TRUE(s1["merges"].toArray().contains(QStringLiteral("B6:B7")));
  EXPECT_EQ(Text(s1, "A8"), QStringLiteral("ПС-2"));
  // A substation's title row takes no number: МТЗ-1 is 1, МТЗ-2 is 2, and the first device of ПС-2
  // goes on with 3.
  EXPECT_EQ(Text(s1, "A9"), QStringLiteral("3")) << "numbering runs on across substations";
  EXPECT_EQ(Text(s1, "V9"), QStringLiteral("принята"));
  // Sheet 2 lies one row lower.
  EXPECT_EQ(Text(s2, "C7"), QStringLiteral("МТЗ-1"));
  // The second sheet prefers the В even if it is older: device 10 shows 2020 and not 2022. Device
  // 11 never had one and falls back to its Н of 2021.
  EXPECT_EQ(Text(s2, "D7"), QStringLiteral("2020")) << "the last В before a newer Н";
  EXPECT_EQ(Text(s2, "D8"), QStringLiteral("2021")) << "no В: the last Н";
  EXPECT_EQ(Text(s2, "F7"), QStringLiteral("К1"));
  EXPECT_EQ(Text(s2, "I7"), QStringLiteral("К1"));
  EXPECT_TRUE(s2["merges"].toArray().contains(QStringLiteral("B7:B8")));
  EXPECT_EQ(Text(s3, "E6"), QStringLiteral("2022"));
  EXPECT_EQ(Text(s3, "G6"), QStringLiteral("2020"));
  EXPECT_EQ(Text(s3, "J6"), QStringLiteral("К1"));
}

// Device 11 has no work planned in 2025 and the work of device 12 is accepted, so only device 10
// remains. The title row of ПС-2 is still written, with nothing below it.
TEST_F(DefenceSchedules, OnlyOutstandingWorks) {
  const QJsonObject s1 = Annual(true)[0].toObject();
  EXPECT_TRUE(Text(s1, "A1").endsWith(QStringLiteral(" на 2025 г. (только невыполненные работы)")));
  EXPECT_EQ(Text(s1, "C6"), QStringLiteral("МТЗ-1"));
  EXPECT_EQ(Text(s1, "A7"), QStringLiteral("ПС-2")) << "devices without an outstanding work of the year are left out";
  EXPECT_TRUE(Text(s1, "A8").isEmpty());
}

TEST_F(DefenceSchedules, MonthlySchedule) {
  FAnswers.AnswerDialog([](QDialog& d) {
    // The first date field is the start date. The report takes only its year and month, so the day
    // set here has no effect.
    d.findChildren<QDateEdit*>()[0]->setDate(QDate(2025, 3, 1));
    return ui::mrOk;
  });
  Run(rkMonthlyRelayMaintenance, 2);
  const QJsonObject s = Sheets()[0].toObject();
  EXPECT_EQ(Text(s, "A1"), QStringLiteral("График ТО УРЗА подстанции \"ПС-1\" на март месяц 2025 г."));
  EXPECT_EQ(Text(s, "D3"), QStringLiteral("3"));
  EXPECT_EQ(Text(s, "A5"), QStringLiteral("ПС-1"));
  EXPECT_EQ(Text(s, "A6"), QStringLiteral("В-10"));
  EXPECT_EQ(Text(s, "B6"), QStringLiteral("МТЗ-1"));
  EXPECT_EQ(Text(s, "D6"), QStringLiteral("К1"));
  // МТЗ-2 hangs on the same breaker but has no work in March, so the row after МТЗ-1 stays empty.
  EXPECT_TRUE(Text(s, "B7").isEmpty()) << "only devices with a work planned in the month";
}

// The first-row prefix is followed by a blank on MS SQL Server.
TEST_F(DefenceSchedules, StatementsOnMsSqlServer) {
  AssignSQLDialect(kMSSQLServer);
  const QString monthly = MonthlyScheduleSql(2025, 3, 2);
  const QString annual = AnnualScheduleSql(2025, 2, true);
  // The dialect is global, so it is set back as soon as both statements are built; later tests run
  // against PostgreSQL again.
  AssignSQLDialect(kPostgreSQL);
  EXPECT_TRUE(monthly.contains(QStringLiteral("(SELECT Top 1 Дата_начала_по_графику FROM Работа")));
  EXPECT_TRUE(monthly.contains(QStringLiteral("Year(Дата_начала_по_графику) = 2025 AND Month(Дата_начала_по_графику) = 3")));
  // Without the blank the prefix and the column name would merge into one word, which the server
  // could not read as a row limit.
  EXPECT_FALSE(monthly.contains(QStringLiteral("Top 1Дата")));
  EXPECT_TRUE(annual.contains(QStringLiteral("dbo.GetObjectSubstationID(Объект_проверки.Код_объекта) = 2")));
  EXPECT_TRUE(annual.contains(QStringLiteral("(SELECT Top 1 Year(Дата_начала_по_графику) FROM Работа")));
}

}  // namespace
}  // namespace tavex
