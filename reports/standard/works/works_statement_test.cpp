// The works statement on the test database, into the test office, read back
// through openpyxl.
#include "reports/standard/works/works_statement.h"

#include <QDate>
#include <QDateEdit>
#include <QFile>

#include "reports/standard/settings/report_settings_401.h"
#include "testing/report_fixture.h"

namespace tavex {
namespace {

using namespace spreadsheet;

// Both tests run on this fixture. The base class supplies the database, the test office and the
// scripted dialog answers; the template copied in here lacks both names, so the checks on A1, A2
// and row 4 cover the places the report uses without them.
class WorksStatement : public reporttest::TReportTest {
 protected:
  void SetUp() override {
    TReportTest::SetUp();
    // A template without "TitleFirstCell" and "DateValue".
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAVEX_SPREADSHEET_TEST_TEMPLATE),
                            Templates() + QStringLiteral("/Ведомость работ на ВЛ.xls")));
  }
  void TearDown() override {
    // The report's kept object and list go before the base teardown, so they do not outlive the
    // fixture they came from.
    ReleaseEventReportState();
    TReportTest::TearDown();
  }
};

TEST_F(WorksStatement, WorksOfTheLineInThePeriodOnly) {
  Exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) VALUES "
                      "(1, 1000, NULL, 'Сеть'), (2, 8, 1, 'ВЛ-10 Лесная')"));
  Exec(QStringLiteral("INSERT INTO Сеть (Код_сети) VALUES (1)"));
  Exec(QStringLiteral("INSERT INTO Линия (Код_линии) VALUES (2)"));
  Exec(QStringLiteral("INSERT INTO Справочник_видов_работ (Код_вида_работы, Описание, Класс_работы) VALUES "
                      "(1, 'Осмотр', 3), (2, 'Ремонт', 1)"));
  // Work 3 starts at 18:00 on the closing day: a plain comparison with 2024-06-30 would mean
  // midnight and lose it.
  Exec(QStringLiteral("INSERT INTO Работа (Код_работы, Код_объекта, Код_вида_работы, Дата_начала_по_факту) VALUES "
                      "(1, 2, 1, '2024-05-10'), (2, 2, 2, '2023-01-01'), (3, 2, 2, '2024-06-30 18:00')"));
  ComPtr<IPowerObject> line = FInfo->ObjectByID(2);
  ASSERT_TRUE(line);
  // The answer is registered before the run because the dialog opens inside RunWorksStatement. The
  // reference cast throws if some other form appears.
  FAnswers.AnswerDialog([](QDialog& d) {
    auto& form = dynamic_cast<TReportSettings401Form&>(d);
    form.StartDateEdit->setDate(QDate(2024, 1, 1));
    form.EndDateEdit->setDate(QDate(2024, 6, 30));
    form.accept();
    return int(ui::mrOk);
  });
  RunWorksStatement(FApp.get(), FInfo.get(), line.get(), QString());
  ASSERT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
  ASSERT_EQ(FApp->Workbooks()->Count(), 1);
  EXPECT_TRUE(FApp->ScreenUpdating());
  const QJsonObject s = Saved();
  const QJsonObject cells = s["cells"].toObject();
  EXPECT_EQ(cells["A1"]["value"].toString(), QStringLiteral("Ведомость работ на воздушной линии \"ВЛ-10 Лесная\""));
  EXPECT_EQ(cells["A2"]["value"].toString(), QStringLiteral("за период с 01.01.2024 по 30.06.2024"))
      << "the sheet states the period it lists";
  EXPECT_EQ(cells["B5"]["value"].toString(), QStringLiteral("ВЛ-10 Лесная")) << "the table starts at row 4";
  EXPECT_EQ(cells["C5"]["value"].toString(), QStringLiteral("Осмотр"));
  EXPECT_EQ(cells["C6"]["value"].toString(), QStringLiteral("Ремонт")) << "the last day of the period counts";
  // A third listed work would land in row 7.
  EXPECT_FALSE(cells.contains(QStringLiteral("B7"))) << "a work outside the period is not listed";
  EXPECT_EQ(cells["B5"]["border"]["left"].toString(), QStringLiteral("thin"));
}

// One cancelled statement is followed by eight protocol kinds, so a single question in total also
// shows that the protocols open no dialog.
TEST_F(WorksStatement, CancelAndTestProtocolsMakeNothing) {
  FAnswers.AnswerDialog(ui::mrCancel);
  RunWorksStatement(FApp.get(), FInfo.get(), nullptr, QString());
  for (int kind = 411; kind <= 418; ++kind) RunEventReport(FApp.get(), FInfo.get(), kind, nullptr, QString());
  EXPECT_EQ(FApp->Workbooks()->Count(), 0);
  EXPECT_EQ(FAnswers.Questions().size(), 1) << "only the cancelled dialog";
}

}  // namespace
}  // namespace tavex
