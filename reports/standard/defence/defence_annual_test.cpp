// The relay-protection annual report, the maintenance periodicity and the
// volumes of works on the test database, read back through openpyxl (with
// the cached values of the subtotal formulas).
#include <QDateEdit>

#include "objects/typelib/interfaces.h"
#include "reports/standard/defence/defence_reports.h"
#include "reports/standard/defence/test_support_defence.h"

namespace tavex {
namespace {

class DefenceAnnual : public defencetest::TDefenceTest {
 protected:
  static void Device(int Id, int Owner, int Type, const QString& Columns = {}, const QString& Values = {}) {
    TDefenceTest::Device(Id, Owner, "УРЗА", Type, Columns, Values);
  }
  static QJsonValue Cached(const QJsonObject& Sheet, const char* Cell) {
    return Sheet["cells"][QString::fromUtf8(Cell)]["cached"];
  }
};

// A net whose substation lies in a sub-net: the net's heading, the
// sub-net's block and two equal totals; the counting rules of sheets 1 to 3.
TEST_F(DefenceAnnual, NetWithASubNet) {
  Object(20, potPowerNet, 1, "Подсеть");
  Object(21, potSubStation, 20, "ПС-А");
  Object(22, potTransformer2W, 21, "Т-1");
  Exec(QStringLiteral("INSERT INTO Справочник_типов_реле (Код_типа_реле, Описание) VALUES (1, 'РТ-40'), "
                      "(2, 'РГТ-80')"));
  DeviceType(1, "МТЗ", 0);
  DeviceType(2, "ГАЗОВАЯ защита трансформатора", 0);
  DeviceType(3, "КСЗ", 0);
  DeviceType(4, "АПВ", 1);
  // 110 kV: block 1's first column whatever its relay.
  Device(30, 21, 1, QStringLiteral("Код_класса_напряжения, Код_типа_основного_реле"), QStringLiteral("6, 1"));
  // A gas protection of a transformer: by relay in block 2.
  Device(31, 21, 2, QStringLiteral("Код_защищаемого_объекта, Код_типа_основного_реле"), QStringLiteral("22, 2"));
  Device(32, 21, 3, QStringLiteral("Является_сложным"), QStringLiteral("true"));
  // АПВ of class 1 on 35 kV with one set time: column 11.
  Device(33, 21, 4, QStringLiteral("Код_класса_УРЗА, Код_класса_напряжения, Время"), QStringLiteral("1, 7, '0.5;NULL'"));
  Run(rkAnnualRelayReport, 1);
  const QJsonArray sheets = Sheets();
  ASSERT_EQ(sheets.size(), 4);
  const QJsonObject s1 = sheets[0].toObject();
  EXPECT_EQ(Text(s1, "A1"), QStringLiteral("Годовой отчет по УРЗА подстанций в сети \"Сеть\""));
  EXPECT_EQ(Text(s1, "B6"), QStringLiteral("Сеть"));
  EXPECT_EQ(Text(s1, "B7"), QStringLiteral("Подсеть"));
  EXPECT_EQ(Text(s1, "B8"), QStringLiteral("ПС-А"));
  EXPECT_EQ(Text(s1, "C8"), QStringLiteral("1")) << "the compound device by its type";
  EXPECT_EQ(Text(s1, "B9"), QStringLiteral("Итого в сети \"Подсеть\":"));
  EXPECT_EQ(Text(s1, "B10"), QStringLiteral("Итого в сети \"Сеть\":"));
  EXPECT_EQ(Cached(s1, "C9").toDouble(), 1);
  EXPECT_EQ(Cached(s1, "C10").toDouble(), 1) << "nested subtotals are skipped";
  EXPECT_EQ(Cached(s1, "D10").toString(), QString()) << "an empty sum shows nothing";

  const QJsonObject s2 = sheets[1].toObject();
  EXPECT_EQ(Text(s2, "B9"), QStringLiteral("ПС-А"));
  EXPECT_EQ(Text(s2, "C9"), QStringLiteral("1"));
  EXPECT_EQ(Text(s2, "H9"), QStringLiteral("1")) << "gas protection by its relay";
  for (const char* empty : {"D9", "E9", "F9", "G9", "I9", "J9"}) EXPECT_TRUE(Text(s2, empty).isEmpty()) << empty;
  EXPECT_EQ(Cached(s2, "C11").toDouble(), 1);

  const QJsonObject s3 = sheets[2].toObject();
  EXPECT_EQ(Text(s3, "B11"), QStringLiteral("ПС-А"));
  EXPECT_EQ(Text(s3, "K11"), QStringLiteral("1"));
  EXPECT_TRUE(FApp->ScreenUpdating());
}

// Substations without owner come under "Не в сетях"; without a current
// object the dialog gives the scope, and without conditions the title is
// the plain one.
TEST_F(DefenceAnnual, SubstationsWithoutANet) {
  Object(21, potSubStation, 1, "ПС-А");
  Object(22, potSubStation, 0, "ПС-Б");
  FAnswers.AnswerDialog(ui::mrOk);
  Run(rkAnnualRelayReport, 0);
  const QJsonObject s1 = Sheets()[0].toObject();
  EXPECT_EQ(Text(s1, "A1"), QStringLiteral("Годовой отчет по УРЗА"));
  QStringList labels;
  for (int row = 6; row <= 12; ++row) labels << Text(s1, QStringLiteral("B%1").arg(row));
  EXPECT_TRUE(labels.contains(QStringLiteral("Не в сетях")));
  EXPECT_TRUE(labels.contains(QStringLiteral("Итого не в сетях :")));
  EXPECT_EQ(labels.indexOf(QStringLiteral("ПС-Б")), labels.indexOf(QStringLiteral("Не в сетях")) + 1);
}

// A template with fewer than four sheets: the sheets there are filled and
// the workbook is shown with screen updating on.
TEST_F(DefenceAnnual, ATemplateWithFewerSheetsIsStillShown) {
  Object(21, potSubStation, 1, "ПС-А");
  {
    ComPtr<spreadsheet::IWorkBook> book = FApp->Workbooks()->Open(
        QStringLiteral(TAVEX_REPORT_TEMPLATES) + QStringLiteral("/УРЗА - годовой отчет по УРЗА.xls"));
    book->Worksheets()->Item(4)->Delete();
    book->Worksheets()->Item(3)->Delete();
    book->SaveCopyAs(Templates() + QStringLiteral("/УРЗА - годовой отчет по УРЗА.xls"));
    book->Close();
  }
  FInfo->SetTemplatePath(Templates());
  FApp->SetScreenUpdating(true);
  Run(rkAnnualRelayReport, 21);
  EXPECT_TRUE(FApp->ScreenUpdating());
  EXPECT_TRUE(FApp->Visible());
  const QJsonArray sheets = Sheets();
  ASSERT_EQ(sheets.size(), 2);
  EXPECT_EQ(Text(sheets[1].toObject(), "A1"), QStringLiteral("Годовой отчет по УРЗА подстанции \"ПС-А\""));
  EXPECT_EQ(Text(sheets[1].toObject(), "B7"), QStringLiteral("ПС-А"));
}

TEST(DefenceArrays, VarArrayContainsTextAtAnyDepth) {
  const TVariant rows = TVariant::ArrayOf({TVariant::ArrayOf({TVariant(QStringLiteral("ДЗШ")), TVariant()}),
                                           TVariant::ArrayOf({TVariant(7), TVariant(QStringLiteral("УРОВ"))})});
  EXPECT_TRUE(VarArrayContainsText(QStringLiteral("УРОВ"), rows));
  EXPECT_TRUE(VarArrayContainsText(QStringLiteral("7"), rows));
  EXPECT_FALSE(VarArrayContainsText(QStringLiteral("дзш"), rows)) << "exact text";
  EXPECT_TRUE(VarArrayContainsText(QStringLiteral("ДЗШ"), TVariant(QStringLiteral("ДЗШ"))));
  EXPECT_FALSE(VarArrayContainsText(QString(), TVariant()));
}

TEST_F(DefenceAnnual, MaintenancePeriodicity) {
  Exec(QStringLiteral("INSERT INTO Спр_групп_ТО_УРЗА (Код_группы_ТО, Наименование, Описание, Длина_цикла, "
                      "Первый_цикл, Обычный_цикл) VALUES (1, 'Группа 1', ' \r\n ', 3, 'К1,NULL,К', 'NULL,В,NULL'), "
                      "(2, 'Группа 2', 'Шесть лет', 6, 'К1,null', 'В')"));
  Run(rkRelayMaintenancePeriods, 0);
  const QJsonObject s = Sheets()[0].toObject();
  EXPECT_EQ(Text(s, "A6"), QStringLiteral("1"));
  EXPECT_EQ(Text(s, "B6"), QStringLiteral("Группа 1")) << "a blank description shows the name";
  QStringList plan;
  for (const char* c : {"D6", "E6", "F6", "G6", "H6", "I6", "J6"}) plan << Text(s, QString::fromUtf8(c));
  EXPECT_EQ(plan, QStringList({"Н", "К1", "-", "К", "-", "В", "-"}));
  EXPECT_EQ(Text(s, "F7"), QStringLiteral("null")) << "only NULL in capitals is a year without work";
  EXPECT_EQ(Text(s, "K7"), QStringLiteral("В")) << "the next cycle starts at column 5 + L";
  EXPECT_EQ(Text(s, "D5"), QStringLiteral("0"));
  EXPECT_EQ(Text(s, "P5"), QStringLiteral("12"));
  EXPECT_TRUE(Text(s, "Q5").isEmpty());
}

// An accepted work ended at 15:00 on the last day counts, an unaccepted one
// never, one ended the next day not; a header letter in another case
// matches its column.
TEST_F(DefenceAnnual, VolumesOfCompletedWorks) {
  Object(2, potSubStation, 1, "ПС-1");
  DeviceType(1, "МТЗ", 0);
  Device(30, 2, 1);
  // A template copy whose "К1" header is written in lower case.
  {
    ComPtr<spreadsheet::IWorkBook> book = FApp->Workbooks()->Open(
        QStringLiteral(TAVEX_REPORT_TEMPLATES) + QStringLiteral("/УРЗА - объемы выполненных работ.xls"));
    book->Worksheets()->Item(1)->Cells()->Item(TVariant(4), TVariant(3))->SetValue(TVariant(QStringLiteral("к1")));
    book->SaveCopyAs(Templates() + QStringLiteral("/УРЗА - объемы выполненных работ.xls"));
    book->Close();
  }
  FInfo->SetTemplatePath(Templates());
  Exec(QStringLiteral("INSERT INTO Работа (Код_объекта, Код_вида_работы, Дата_окончания_по_факту, Является_принятой) "
                      "VALUES (30, 1001, '2024-03-31 15:00', true), (30, 1001, '2024-03-31 10:00', false), "
                      "(30, 1001, '2024-04-01 00:00', true), (30, 1003, '2024-03-01', true), "
                      "(30, 1001, '2024-02-29 23:00', true)"));
  FAnswers.AnswerDialog([](QDialog& d) {
    const QList<QDateEdit*> dates = d.findChildren<QDateEdit*>();
    dates[0]->setDate(QDate(2024, 3, 1));
    dates[1]->setDate(QDate(2024, 3, 31));
    return ui::mrOk;
  });
  Run(rkRelayWorkVolumes, 2);
  const QJsonObject s = Sheets()[0].toObject();
  EXPECT_TRUE(Text(s, "A1").startsWith(QStringLiteral("Объемы работ по УРЗА подстанции \"ПС-1\"\n[c ")));
  EXPECT_EQ(Text(s, "A6"), QStringLiteral("ПС-1"));
  EXPECT_EQ(Text(s, "C6"), QStringLiteral("1")) << "К1: only the accepted work of the period";
  EXPECT_EQ(Text(s, "E6"), QStringLiteral("1")) << "В";
  EXPECT_TRUE(Text(s, "A7").isEmpty()) << "one substation: no net rows";
}

}  // namespace
}  // namespace tavex
