// Every line kind through each report that lists lines class by class: the
// inventory by lines (with its totals), the line characteristics and the
// aged lines, by a net, by a list and by the classes chosen in dialog 70.
#include <gtest/gtest.h>

#include <QDate>
#include <QPushButton>

#include "platform/system/clock.h"
#include "platform/system/datetime.h"
#include "reports/kinds/report_kinds.h"
#include "reports/special/line_reports.h"
#include "reports/special/test_support_special.h"
#include "reports/standard/inventory/inventory_report.h"
#include "reports/standard/settings/report_settings_more.h"
#include "testing/printers.h"

namespace tavex::reporttest {
namespace line_kinds_reports_test {

using namespace spreadsheet;

// Ids of the test's own net, beyond the report network's.
constexpr int kNet = 70000;
constexpr int kGrade = 70001;
int LineId(PowerObjectTypesConstants Kind) { return kNet + 10 * ObjectKindNumber(Kind); }
QString LineName(PowerObjectTypesConstants Kind) { return QStringLiteral("Линия вида %1").arg(ObjectKindNumber(Kind)); }
// Each line's length in metres, distinct, so a total shows which lines it took.
int Metres(PowerObjectTypesConstants Kind) { return 100 * ObjectKindNumber(Kind); }

class LineKindsInReports : public TSpecialReportTest {
 protected:
  void SetUp() override {
    TSpecialReportTest::SetUp();
    if (HasFatalFailure()) return;
    Object(kNet, potPowerNet, 0, "Сеть всех классов");
    // Every class bit from 1 to 15.
    Exec(QStringLiteral("UPDATE Сеть SET Классы_напряжения = %1 WHERE Код_сети = %2").arg(0xFFFE).arg(kNet));
    Exec(QStringLiteral("INSERT INTO Справочник_проводов (Код_типа_провода, Описание) VALUES (%1, 'АС-50')").arg(kGrade));
    int work = 70000;
    for (PowerObjectTypesConstants kind : kLineKinds) {
      const int id = LineId(kind);
      Object(id, kind, kNet, LineName(kind).toUtf8().constData());
      Object(id + 1, potAirLinePiece, id, "Отрезок");
      Exec(QStringLiteral("INSERT INTO Отрезок_ВЛЭП (Код_отрезка, Код_типа_провода, Длина) VALUES (%1, %2, %3)")
               .arg(id + 1)
               .arg(kGrade)
               .arg(Metres(kind)));
      // Put into service in 1990 (a work of class 2).
      Exec(QStringLiteral("INSERT INTO Работа (Код_работы, Код_объекта, Код_вида_работы, Дата_начала_по_факту, "
                          "Дата_окончания_по_факту, Является_принятой) VALUES (%1, %2, 3, '1990-01-01', '1990-01-02', "
                          "true)")
               .arg(++work)
               .arg(id));
    }
  }
  QString AllLines() const {
    QStringList ids;
    for (PowerObjectTypesConstants kind : kLineKinds) ids << QString::number(LineId(kind));
    return u'(' + ids.join(u',') + u')';
  }
  // Column A from the top down, empty cells left out.
  static QStringList ColumnA(const QJsonObject& Sheet) {
    QStringList texts;
    for (int row = 1; row < 2000; ++row) {
      const QJsonValue v = Sheet["cells"][QStringLiteral("A%1").arg(row)]["value"];
      if (v.isString() && !v.toString().isEmpty()) texts << v.toString();
      if (v.isDouble()) texts << QString::number(v.toDouble());
    }
    return texts;
  }
  // The class row and the line of every kind, from the highest voltage down.
  static QStringList ClassesAndLines() {
    QStringList texts;
    for (PowerObjectTypesConstants kind : kLineKindsByVoltage) texts << LineClassText(kind) << LineName(kind);
    return texts;
  }
  // What of Texts column A holds, in its order.
  static QStringList Only(const QStringList& Column, const QStringList& Texts) {
    QStringList kept;
    for (const QString& t : Column)
      if (Texts.contains(t)) kept << t;
    return kept;
  }
  QJsonObject RunOn(TReportKindCode Kind, int ObjectID, const QString& List = QString()) {
    const int32_t before = FApp->Workbooks()->Count();
    ComPtr<IPowerObject> object = ObjectID ? FInfo->ObjectByID(ObjectID) : nullptr;
    RunSpecialReport(FApp.get(), FInfo.get(), Kind, object.get(), List);
    if (FApp->Workbooks()->Count() == before) return {};
    return Saved(FApp->Workbooks()->Count());
  }
};

// The inventory by lines of the net: every kind's sub-heading in the block
// of overhead lines, from the highest voltage down, each with its line; the
// block's total and the grand total take every line.
TEST_F(LineKindsInReports, InventoryByLinesListsEveryKindAndCountsItInTheTotals) {
  ComPtr<IPowerObject> net = FInfo->ObjectByID(kNet);
  RunInventoryReport(FApp.get(), FInfo.get(), rkInventoryLines, {}, QString(), net.get(), false);
  ASSERT_EQ(FApp->Workbooks()->Count(), 1);
  const QJsonObject s = Saved(1);
  const QStringList column = ColumnA(s);
  QStringList headings, expected;
  int total = 0;
  for (PowerObjectTypesConstants kind : kLineKindsByVoltage) {
    expected << FInfo->ObjectByID(LineId(kind))->ObjectTypeString();
    total += Metres(kind);
  }
  EXPECT_EQ(Only(column, expected), expected);
  // Each line's row: its number in column A, its name in column C.
  QStringList names;
  for (int row = 1; row < 2000; ++row) {
    const QString name = s["cells"][QStringLiteral("C%1").arg(row)]["value"].toString();
    if (name.startsWith(QStringLiteral("Линия вида"))) names << name;
  }
  QStringList expectedNames;
  for (PowerObjectTypesConstants kind : kLineKindsByVoltage) expectedNames << LineName(kind);
  EXPECT_EQ(names, expectedNames);
  EXPECT_TRUE(column.contains(QStringLiteral("Итого: %1 м").arg(total))) << column.join(u'|').toStdString();
  EXPECT_TRUE(column.contains(QStringLiteral("Всего: %1 м").arg(total))) << column.join(u'|').toStdString();
}

// The line characteristics and the aged lines: a class row and the line of
// every kind, by voltage, whether the lines come from the net, a list or
// the classes chosen in dialog 70.
TEST_F(LineKindsInReports, LineReportsGiveEveryKindItsClassRow) {
  TFixedNow now(QDateToDateTime(QDate(2020, 6, 15)));
  const QStringList expected = ClassesAndLines();
  const QJsonObject byNet = RunOn(rkLineCharacteristics, kNet);
  ASSERT_FALSE(byNet.isEmpty());
  EXPECT_EQ(Only(ColumnA(byNet), expected), expected) << "line characteristics of the net";
  const QJsonObject byList = RunOn(rkLineCharacteristics, 0, AllLines());
  EXPECT_EQ(Only(ColumnA(byList), expected), expected) << "line characteristics of a list";
  const QJsonObject aged = RunOn(rkAgedOverheadLines, 0, AllLines());
  EXPECT_EQ(Only(ColumnA(aged), expected), expected) << "aged lines of a list";

  // Dialog 70 offers every kind; all chosen, every kind is listed.
  FAnswers.AnswerDialog([](QDialog& d) {
    auto* dialog = dynamic_cast<TReportSettings70Frm*>(&d);
    EXPECT_NE(dialog, nullptr);
    if (dialog) dialog->Classes->SelectAll->click();
    return int(ui::mrOk);
  });
  const QJsonObject chosen = RunOn(rkLineCharacteristics, 0);
  ASSERT_FALSE(chosen.isEmpty());
  // The report network's lines join their classes' blocks; each class row stays one.
  EXPECT_EQ(Only(ColumnA(chosen), expected), expected) << "line characteristics of the chosen classes";
}

}  // namespace line_kinds_reports_test
}  // namespace tavex::reporttest
