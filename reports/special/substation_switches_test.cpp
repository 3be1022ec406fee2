#include <gtest/gtest.h>

#include <QCheckBox>

#include "reports/special/test_support_special.h"
#include "reports/standard/settings/report_settings.h"
#include "testing/printers.h"

namespace tavex::reporttest {
namespace {

using namespace spreadsheet;

class SubstationSwitches : public TSpecialReportTest {};

// The whole network (dialog with nothing chosen): kinds in their order,
// voltage groups inside, models counted without letter case, subtotals and
// the grand total the formulas compute; 220 kV vacuum and 0.4 kV left out.
TEST_F(SubstationSwitches, CountsByKindVoltageAndModel) {
  FAnswers.AnswerDialog([](QDialog& d) {
    auto& c = dynamic_cast<TReportSettings64&>(d).Conditions();
    c.NeedNetBox->setChecked(false);
    c.NeedOwnerBox->setChecked(false);
    c.NeedAttendantBox->setChecked(false);
    d.accept();
    return int(ui::mrOk);
  });
  const QJsonObject s = Run(rkSubstationSwitches);
  ASSERT_FALSE(s.isEmpty());
  EXPECT_EQ(Value(s, "A1"), QStringLiteral("Выключатели"));
  struct TRow {
    int Row;
    const char* Kind;     // column 1 at a kind's first row, else ""
    const char* Voltage;  // column 2 at a group's first row
    const char* Model;
    int Count, Group, KindTotal;  // KindTotal 0: not a kind's first row
  };
  const std::vector<TRow> rows{
      {5, "Вакуумный", "6-10", "", 2, 2, 3}, {6, "", "35", "ВБЧ-35", 1, 1, 0},
      {7, "Маломасляный", "6-10", "ВМП-10", 1, 1, 2}, {8, "", "110", "ВМТ-110", 1, 1, 0},
      {9, "Баковый", "35", "МКП-35", 1, 1, 1}, {10, "Элегазовый", "110", "ВГТ-110", 1, 1, 1},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Row);
    auto cell = [&](char column) { return QStringLiteral("%1%2").arg(QChar(column)).arg(r.Row).toUtf8(); };
    if (*r.Kind) EXPECT_EQ(Value(s, cell('A')).toString(), QString::fromUtf8(r.Kind));
    EXPECT_EQ(Value(s, cell('B')).toString(), QString::fromUtf8(r.Voltage));
    if (*r.Model) EXPECT_EQ(Value(s, cell('C')).toString(), QString::fromUtf8(r.Model));
    EXPECT_EQ(Value(s, cell('D')).toInt(), r.Count);
    EXPECT_EQ(Cached(s, cell('E')).toInt(), r.Group);
    if (r.KindTotal) EXPECT_EQ(Cached(s, cell('F')).toInt(), r.KindTotal);
  }
  EXPECT_EQ(Value(s, "C5").toString().compare(QStringLiteral("ВВ/TEL-10"), Qt::CaseInsensitive), 0)
      << "one model in the form met first";
  EXPECT_EQ(Value(s, "A11"), QStringLiteral("Итого:"));
  EXPECT_EQ(Cached(s, "D11").toInt(), 7);
  EXPECT_FALSE(Cells(s).contains(QStringLiteral("C12")));
  const QJsonArray merges = s["merges"].toArray();
  for (const char* m : {"A5:A6", "F5:F6", "A7:A8", "F7:F8", "A11:C11", "D11:F11"})
    EXPECT_TRUE(merges.contains(QString::fromUtf8(m))) << m;
}

TEST_F(SubstationSwitches, ASubstationANetOrNothingToCount) {
  QJsonObject s = Run(rkSubstationSwitches, 11);
  EXPECT_TRUE(FAnswers.Questions().isEmpty());
  EXPECT_EQ(Value(s, "A1"), QStringLiteral("Выключатели на подстанции \"ПС Северная\""));
  EXPECT_EQ(Value(s, "A5"), QStringLiteral("Вакуумный"));
  EXPECT_EQ(Value(s, "A7"), QStringLiteral("Баковый"));
  EXPECT_EQ(Cached(s, "D8").toInt(), 4);

  s = Run(rkSubstationSwitches, 1);
  EXPECT_EQ(Value(s, "A1"), QStringLiteral("Выключатели в сети \"Сеть Центральная\""));
  EXPECT_EQ(SpecialReportContext().CurrObj->Id(), ID(1)) << "the net stays the current object";
  EXPECT_EQ(Cached(s, "D10").toInt(), 6);

  // The empty substation: the total row alone, with 0.
  s = Run(rkSubstationSwitches, 14);
  EXPECT_EQ(Value(s, "A5"), QStringLiteral("Итого:"));
  EXPECT_EQ(Value(s, "D5").toInt(), 0);

  // The object list: a substation and the net-less one (its 220 kV vacuum
  // and 0.4 kV switches are not counted).
  s = Run(rkSubstationSwitches, 0, QStringLiteral("(%1,%2)").arg(ID(12)).arg(ID(13)));
  EXPECT_EQ(Value(s, "A5"), QStringLiteral("Маломасляный"));
  EXPECT_EQ(Cached(s, "D6").toInt(), 1);
}

}  // namespace
}  // namespace tavex::reporttest
