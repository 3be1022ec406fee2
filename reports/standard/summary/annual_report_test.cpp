// The annual network report (kind 14) on the test database and the
// system's template.
#include "reports/standard/summary/annual_report.h"
#include "db/module/test_support.h"

#include <QDate>

#include "platform/registry/registry.h"
#include "reports/standard/settings/report_settings.h"
#include "testing/report_fixture.h"

namespace tavex {
namespace {

// Each test starts from the base fixture's database and then clears the transformer tables, so the
// cells of block F depend only on the rows a test inserts itself.
class AnnualReport : public reporttest::TReportTest {
 protected:
  void SetUp() override {
    TReportTest::SetUp();
    // Set after the base SetUp so that it is the path in force; the missing template test replaces
    // it again.
    FInfo->SetTemplatePath(QStringLiteral(TAVEX_REPORT_TEMPLATES));
    // The first table carries the keys of both others, so its rows go first and no row is left
    // pointing at a deleted one.
    for (const char* t : {"Двухобмоточный_трансформатор", "Трансформатор", "Справочник_двухобм_тр"})
      Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
  }
};

// Follows one 110 kV transformer from the object tree through its equipment rows into the cells of
// the form.
TEST_F(AnnualReport, FromANetWithARepairedTransformer) {
  // The report covers the year before the current one, so the test derives it from today's date
  // and stays valid when the year turns.
  const int year = QDate::currentDate().year() - 1;
  Object(1, potPowerNet, 0, "Сеть Центральная");
  Object(2, potSubStation, 1, "ПС 110");
  Object(3, potTransformer2W, 2, "Т-1");
  // Block F picks its row by the voltage in the model dictionary: 110 falls into the 35-110 kV row
  // 140.
  Exec(QStringLiteral("INSERT INTO Справочник_двухобм_тр (Код_типа_трансформатора, Описание, Unom_ВН) "
                      "VALUES (1, 'ТДН-16000/110', 110)"));
  // One transformer is spread over three tables under the same key 3. The last one links it to
  // dictionary row 1, and Snom in the middle one supplies the power.
  Exec(QStringLiteral("INSERT INTO Оборудование (Код_оборудования) VALUES (3)"));
  Exec(QStringLiteral("INSERT INTO Трансформатор (Код_трансформатора, Snom, Собственных_нужд) VALUES (3, 16000, false)"));
  Exec(QStringLiteral("INSERT INTO Двухобмоточный_трансформатор (Код_трансформатора, Код_типа_трансформатора) VALUES (3, 1)"));
  // A finished work on object 3, dated 1 June of the reported year, so the transformer counts as
  // repaired within that year.
  Exec(QStringLiteral("INSERT INTO Справочник_видов_работ (Код_вида_работы, Описание, Класс_работы) VALUES (5, 'Ремонт', 6)"));
  Exec(QStringLiteral("INSERT INTO Работа (Код_работы, Код_объекта, Код_вида_работы, Дата_окончания_по_факту) "
                      "VALUES (1, 3, 5, '%1-06-01')")
           .arg(year));
  // Object 1 is passed as the current object. Being a net, it supplies the scope by itself.
  RunSummary(rkAnnualNets, 1);
  EXPECT_TRUE(FAnswers.Questions().isEmpty()) << "no dialog from a net";
  const QJsonObject s = Saved();
  EXPECT_EQ(Text(s, "C3"), QStringLiteral("12/%1").arg(year));
  EXPECT_EQ(Text(s, "A4"), QStringLiteral("Сеть:"));
  EXPECT_EQ(Text(s, "C4"), QStringLiteral("Сеть Центральная"));
  EXPECT_EQ(Text(s, "H6"), QStringLiteral("По сети \"Сеть Центральная\""));
  // T = 1: block F rows 140 (35-110 kV), 141 (220 kV), 142 (330 kV and above).
  EXPECT_EQ(Text(s, "H140"), QStringLiteral("1"));
  // With one transformer in the row the power is its own Snom, 16000, beside the count of 1 in
  // column H.
  EXPECT_EQ(Text(s, "I140"), QStringLiteral("16000"));
  EXPECT_TRUE(Text(s, "H142").isEmpty()) << "the 110 kV transformer is not in the 330 kV and above row";
  EXPECT_TRUE(Text(s, "H17").isEmpty()) << "an empty block leaves the template's cells";
  EXPECT_TRUE(Text(s, "K140").isEmpty()) << "no served part from a net";
}

// The dialog's owners with the served part: both passes run.
TEST_F(AnnualReport, OwnersWithTheServedPart) {
  // The type row has to exist before the substation is given type 1 below.
  dbtest::AddDictionaryRows("Справочник_типов_подстанций", {1});
  Object(1, potPowerNet, 0, "Сеть");
  Object(2, potSubStation, 1, "ПС");
  Exec(QStringLiteral("UPDATE Подстанция SET Код_типа_подстанции = 1 WHERE Код_подстанции = 2"));
  // Both link tables are emptied so that entities 5 and 9 are the only owner and user in play.
  Exec(QStringLiteral("DELETE FROM PowerObjectOwners"));
  Exec(QStringLiteral("DELETE FROM PowerObjectUsers"));
  // The entities may already be in the database, so a conflict is ignored; only their codes matter
  // here.
  Exec(QStringLiteral("INSERT INTO LegalEntities (LegalEntityID, IsIndividual) VALUES (5, false), (9, false) "
                      "ON CONFLICT DO NOTHING"));
  // Entity 5 owns net 1 and entity 9 uses it, which gives both the main and the served part
  // something to select.
  Exec(QStringLiteral("INSERT INTO PowerObjectOwners (PowerObjectID, LegalEntityID) VALUES (1, 5)"));
  Exec(QStringLiteral("INSERT INTO PowerObjectUsers (PowerObjectID, LegalEntityID) VALUES (1, 9)"));
  // The answer below changes nothing in the dialog, so the choices have to be stored in the
  // settings before the report runs.
  TRegIniFile ini(ReportSettingsKey());
  ini.WriteBool(QString(), QStringLiteral("Использовать сеть"), false);
  ini.WriteString(QString(), QStringLiteral("Коды_владельцев"), QStringLiteral("9"));
  ini.WriteString(QString(), QStringLiteral("Коды_владельцев2"), QStringLiteral("5"));
  ini.WriteBool(QString(), QStringLiteral("Включать обслуживаемые"), true);
  // Registered before the run, because the dialog opens inside RunSummaryReport.
  FAnswers.AnswerDialog([](QDialog& d) {
    d.accept();
    return int(ui::mrOk);
  });
  // No current object is passed, so the scope has to come from the dialog.
  RunSummaryReport(FApp.get(), FInfo.get(), rkAnnualNets, nullptr, QString());
  // Stops here on a reported problem, so its text is shown instead of a string of cell mismatches.
  ASSERT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
  const QJsonObject s = Saved();
  // The first code list heads the main scope in C4, and the second one, 5, appears in the served
  // part's heading in K6.
  EXPECT_EQ(Text(s, "C4"), QStringLiteral("9"));
  EXPECT_TRUE(Text(s, "K6").startsWith(QStringLiteral("По сетям, состоящим на балансе 5")));
  // Every statement of both passes ran on the server; the substation has no
  // voltage class, so no block counts it.
  EXPECT_TRUE(Text(s, "K17").isEmpty());
}

TEST_F(AnnualReport, AMissingTemplateIsTold) {
  // Replaces the path from SetUp with one where this report's template is not found.
  FInfo->SetTemplatePath(Templates());
  Object(1, potPowerNet, 0, "Сеть");
  FAnswers.Answer(ui::mrOk);
  ComPtr<IPowerObject> net = FInfo->ObjectByID(1);
  RunSummaryReport(FApp.get(), FInfo.get(), rkAnnualNets, net.get(), QString());
  // Only the start of the message is compared, as the quoted path after it depends on the machine.
  EXPECT_TRUE(FAnswers.LastText().startsWith(QStringLiteral("Не удается найти шаблон \n\"")));
  // The failed run must not leave a workbook open.
  EXPECT_EQ(FApp->Workbooks()->Count(), 0);
}

}  // namespace
}  // namespace tavex
