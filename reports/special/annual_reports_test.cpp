/*
 * Runs the annual reports against the test database and compares single cells with counts worked
 * out from its objects. The scope is chosen by the arguments of Run: a current object, a list of
 * ids, or neither, in which case the prepared answer fills the settings dialog. The title is in
 * sheet row 1, so a row given as T+n in the generator is read here as row n+1. Defects are added
 * before Run, because the report reads them while it fills its table.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>

#include "reports/special/test_support_special.h"
#include "reports/standard/settings/report_settings.h"
#include "reports/standard/settings/report_settings_more.h"
#include "testing/printers.h"

namespace tavex::reporttest {
namespace {

using namespace spreadsheet;

class AnnualReports : public TSpecialReportTest {
 protected:
  // A missing or empty cell reads as 0, so an expected 0 also covers a row the report did not
  // write.
  static double At(const QJsonObject& Sheet, int Row, int Column) {
    const QString cell = QStringLiteral("%1%2").arg(ColumnName(Column)).arg(Row);
    return Value(Sheet, cell.toUtf8()).toDouble();
  }
  // Works for columns 1 to 52: 21 gives U, 26 gives Z and 27 gives AA.
  static QString ColumnName(int Column) {
    return Column <= 26 ? QString(QChar(u'A' + Column - 1)) : QStringLiteral("A") + QChar(u'A' + Column - 27);
  }
};

// A net as the current object: the previous year, no dialog, counts and
// powers per row code; a transformer with two defects in the year is
// damaged once; one commissioned 35 years ago is old; own-needs
// transformers never count.
TEST_F(AnnualReports, PowerTransformersOfANet) {
  // Must match the year the generator takes when no dialog is shown.
  const int year = QDate::currentDate().year() - 1;
  // Object 25 gets two defects in the report year and must count once; object 42 gets one in the
  // year before and must not count at all.
  Exec(QStringLiteral("INSERT INTO Неисправность (Код_объекта, Дата_обнаружения) VALUES (%1, '%2-03-01'), (%1, '%2-06-01'), "
                      "(%3, '%4-01-01')")
           .arg(ID(25))
           .arg(year)
           .arg(ID(42))
           .arg(year - 1));
  const QJsonObject s = Run(rkAnnualPowerTransformers, 1);
  ASSERT_FALSE(s.isEmpty());
  EXPECT_TRUE(FAnswers.Questions().isEmpty());
  // The generator clears the current object once it has taken the net from it.
  EXPECT_EQ(SpecialReportContext().CurrObj, nullptr);
  EXPECT_EQ(Value(s, "C3").toString(), QStringLiteral("12/%1").arg(year));
  EXPECT_EQ(Value(s, "A4"), QStringLiteral("Сеть:"));
  EXPECT_EQ(Value(s, "C4"), QStringLiteral("Сеть Центральная"));
  EXPECT_EQ(Value(s, "G6"), QStringLiteral("Установлено силовых трансформаторов в сети, на конец года"));
  // Code 6 (110 kV, up to 40 MVA) at T+21, code 8 (35 kV, up to 10 MVA) at T+23.
  const std::vector<std::pair<int, double>> row22{{7, 2},  {8, 2},  {9, 1},  {10, 32}, {11, 32},
                                                  {12, 16}, {13, 1}, {14, 1}, {15, 16}, {16, 16}};
  for (const auto& [column, value] : row22) EXPECT_DOUBLE_EQ(At(s, 22, column), value) << column;
  // Code 8 maps to 15 + 8 = 23 rows below the title, so sheet row 24.
  EXPECT_DOUBLE_EQ(At(s, 24, 7), 2);
  EXPECT_DOUBLE_EQ(At(s, 24, 10), 16.3);
  EXPECT_DOUBLE_EQ(At(s, 24, 13), 0) << "a defect of another year";
  EXPECT_FALSE(Value(s, "A32").toString().isEmpty()) << "today's date";
}

// The dialog: owners with the served part; pass 2 writes its own columns.
TEST_F(AnnualReports, OwnersAndTheServedPart) {
  // The handler plays the user: it fills in the dialog and accepts it. The id lists and the
  // visible texts are set separately, because the report takes the condition from the ids and the
  // headings from the edits.
  FAnswers.AnswerDialog([](QDialog& d) {
    auto& dialog = dynamic_cast<TReportSettings62&>(d);
    dialog.SystemRadioBtn->setChecked(true);
    dialog.YearEdit->setValue(2024);
    dialog.OwnerIDsList = QStringLiteral("501");
    dialog.OwnersEdit->setText(QStringLiteral("ООО Сети"));
    dialog.IncludeServedPanel->setChecked(true);
    dialog.OwnerIDsList2 = QStringLiteral("502");
    dialog.OwnersEdit2->setText(QStringLiteral("АО Энерго"));
    d.accept();
    // Passes on how the dialog really ended, so a refused accept reaches the report as a cancel.
    return d.result() == QDialog::Accepted ? int(ui::mrOk) : int(ui::mrCancel);
  });
  const QJsonObject s = Run(rkAnnualPowerTransformers);
  ASSERT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
  EXPECT_EQ(Value(s, "C3").toString(), QStringLiteral("12/2024"));
  EXPECT_EQ(Value(s, "C4"), QStringLiteral("ООО Сети"));
  // U is column 21, the ServedColumn of this kind.
  EXPECT_TRUE(Value(s, "U6").toString().contains(QStringLiteral("состоящих на балансе \"АО Энерго\"")));
  EXPECT_DOUBLE_EQ(At(s, 22, 7), 2) << "pass 1: the owner's transformers";
  EXPECT_DOUBLE_EQ(At(s, 18, 7), 0) << "the other owner's 220 kV transformer is not in pass 1";
  // Row 18 is code 3, as 14 + 3 = 17 rows below the title. Column 21 holds the number in the
  // second pass and column 23 the power.
  EXPECT_DOUBLE_EQ(At(s, 18, 21), 1) << "pass 2: on 502's balance, served by 501";
  EXPECT_DOUBLE_EQ(At(s, 18, 23), 40);
  EXPECT_DOUBLE_EQ(At(s, 22, 21), 0);
}

// Switching apparatus of a substation at T+12+code; instrument
// transformers (none in the network) leave the rows empty.
TEST_F(AnnualReports, SwitchingApparatusAndInstrumentTransformers) {
  QJsonObject s = Run(rkAnnualSwitchingDevices, 11);
  EXPECT_EQ(Value(s, "A4"), QStringLiteral("Подстанция:"));
  EXPECT_EQ(Value(s, "G6"), QStringLiteral("Установлено коммутационных аппаратов на подстанции, на конец года"));
  // Row 29 is code 16 and row 28 code 15; the oil breaker in row 20 has code 7.
  EXPECT_DOUBLE_EQ(At(s, 29, 7), 2) << "vacuum 10 kV";
  EXPECT_DOUBLE_EQ(At(s, 28, 7), 1) << "vacuum 35 kV";
  EXPECT_DOUBLE_EQ(At(s, 20, 7), 1) << "tank oil 35 kV";
  EXPECT_FALSE(Value(s, "A94").toString().isEmpty());

  // An id list without a current object selects the selection mode, again without a dialog.
  s = Run(rkAnnualInstrumentTransformers, 0, QStringLiteral("(%1)").arg(ID(1)));
  EXPECT_EQ(Value(s, "G6"), QStringLiteral("Установлено измерительных трансформаторов, на конец года"));
  EXPECT_TRUE(Value(s, "C4").isUndefined() || Value(s, "C4").isNull()) << "no label for a selection";
  EXPECT_FALSE(Value(s, "A45").toString().isEmpty());
}

}  // namespace
}  // namespace tavex::reporttest
