/*
 * Runs the substation characteristics report against the fixture's network and checks the
 * resulting sheet, which Run hands back as JSON with cells, merges and outline levels. The scope
 * comes from a current object, from an id list or from a dialog answer queued in FAnswers before
 * the run. The expected row numbers follow from the layout: a net's caption, its blocks and
 * sub-nets, then its total, so one more row in the fixture shifts the addresses below it. Value is
 * compared with what was written to a cell, a formula included, and Cached with the formula's
 * result.
 */
#include <gtest/gtest.h>

#include <QCheckBox>

#include "platform/spreadsheet/office_units.h"
#include "reports/special/test_support_special.h"
#include "reports/standard/scope/report_scope.h"
#include "reports/standard/settings/report_settings.h"

namespace tavex::reporttest {
namespace {

using namespace spreadsheet;

class SubstationCharacteristics : public TSpecialReportTest {
 protected:
  // Dialog 64 answered with OK, the owners' box set when Owners is given.
  void AnswerScope(const QString& Owners = QString(), const QString& Names = QString()) {
    // The answer is called later, while the report runs, so the lambda captures the strings by
    // value. Another kind of dialog makes the reference cast throw, which fails the test.
    FAnswers.AnswerDialog([=](QDialog& d) {
      auto& dialog = dynamic_cast<TReportSettings64&>(d);
      TReportConditions& c = dialog.Conditions();
      c.NeedNetBox->setChecked(false);
      c.NeedAttendantBox->setChecked(false);
      c.NeedOwnerBox->setChecked(!Owners.isEmpty());
      c.OwnerIDsList = Owners;
      c.OwnersEdit->setText(Names);
      // The boxes are set by code, so the enabling is applied explicitly before the dialog is
      // accepted.
      c.ApplyEnabling();
      d.accept();
      // The dialog's own result decides the answer, so a dialog that refuses to accept is reported
      // as cancelled.
      return d.result() == QDialog::Accepted ? int(ui::mrOk) : int(ui::mrCancel);
    });
  }
  // Gives the palette colour as six upper-case hex digits with leading zeros, the form in which
  // the sheet's JSON holds a fill.
  static QString Fill(int Index) { return QStringLiteral("%1").arg(PaletteRgb(Index), 6, 16, QChar(u'0')).toUpper(); }
};

// A net as the current object: its substations and sub-nets, blocks as tall
// as their longest list, totals per substation and per net, nested groups.
TEST_F(SubstationCharacteristics, ANetGivesItsSubstationsWithTotals) {
  const QJsonObject s = Run(rkSubstationCharacteristics, 1);
  ASSERT_FALSE(s.isEmpty());
  EXPECT_TRUE(FAnswers.Questions().isEmpty()) << "a net as current object: no dialog";
  EXPECT_EQ(SpecialReportContext().CurrObj, nullptr) << "the net is taken as the scope";
  EXPECT_EQ(Value(s, "A1"), QStringLiteral("Характеристика подстанций в сети \"Сеть Центральная\""));
  EXPECT_EQ(Value(s, "A4"), QStringLiteral("Сеть Центральная"));
  EXPECT_EQ(s["cells"]["A4"]["fill"].toString(), Fill(50));
  EXPECT_TRUE(s["cells"]["A4"]["bold"].toBool());
  EXPECT_EQ(Value(s, "A5"), QStringLiteral("ПС Центральная"));
  // The fixture's substation has no creation date, so the year's label is followed directly by the
  // line break.
  const QString description = Value(s, "B5").toString();
  EXPECT_TRUE(description.startsWith(QStringLiteral("Вид оперативного обслуживания: Постоянный персонал\n"
                                                    "Год ввода в эксплуатацию: \nКласс напряжения подстанции: ")))
      << description.toStdString();
  EXPECT_TRUE(description.endsWith(QStringLiteral("\nУзловая\nподстанция"))) << description.toStdString();
  // Two 16 MVA transformers (one with no own-needs flag), one own-needs
  // transformer, one reactor of 480.
  const std::vector<std::pair<const char*, double>> block{{"C5", 2},   {"D5", 16000}, {"E5", 1},    {"F5", 100},
                                                          {"G5", 1},   {"H5", 480},   {"C6", 2},    {"D6", 32000},
                                                          {"F6", 100}, {"H6", 480},   {"C10", 1},   {"D10", 6300},
                                                          {"C11", 1},  {"D11", 10000}, {"C12", 2},  {"D12", 16300},
                                                          {"C13", 2},  {"D13", 16300}, {"C14", 4},  {"D14", 48300}};
  for (const auto& [cell, value] : block) EXPECT_EQ(Cached(s, cell).toDouble(), value) << cell;
  EXPECT_TRUE(Value(s, "D6").toString().contains(QStringLiteral("SUMPRODUCT"))) << "a formula, not a value";
  EXPECT_EQ(Value(s, "B6"), QStringLiteral("Итого по подстанции:"));
  // The empty substation: one detail row and its total, empty totals.
  EXPECT_EQ(Value(s, "A7"), QStringLiteral("ПС Вторая"));
  // Its sums are zero, so the total formula yields empty text and not 0.
  EXPECT_EQ(Cached(s, "C8").toString(), QString());
  EXPECT_EQ(Value(s, "A9"), QStringLiteral("Сеть Северная"));
  EXPECT_EQ(Value(s, "A13"), QStringLiteral("Итого в сети \"Сеть Северная\":"));
  EXPECT_EQ(s["cells"]["C13"]["fill"].toString(), Fill(35));
  EXPECT_EQ(Value(s, "A14"), QStringLiteral("Итого в сети \"Сеть Центральная\":"));
  EXPECT_FALSE(Cells(s).contains(QStringLiteral("A15"))) << "nothing outside the net";
  const QJsonArray merges = s["merges"].toArray();
  // A10:A12 takes in the total row while B10:B11 and I10:I11 stop above it.
  for (const char* m : {"A4:I4", "A5:A6", "A10:A12", "B10:B11", "I10:I11", "A13:B13", "A14:B14"})
    EXPECT_TRUE(merges.contains(QString::fromUtf8(m))) << m;
  // Outline levels follow the nesting: row 5 is inside one net, row 10 inside two, and row 4 is
  // the outer caption, which stays outside the group.
  EXPECT_EQ(s["outline"]["5"].toInt(), 1);
  EXPECT_EQ(s["outline"]["10"].toInt(), 2);
  EXPECT_FALSE(s["outline"].toObject().contains(QStringLiteral("4")));
  EXPECT_EQ(FAnswers.BusyDepth(), 0);
}

// The dialog with nothing chosen: every net with substations, the empty net
// left out, the net-less substation under "Не в сетях" last.
TEST_F(SubstationCharacteristics, TheWholeNetworkAndItsNetlessSubstations) {
  AnswerScope();
  const QJsonObject s = Run(rkSubstationCharacteristics);
  ASSERT_FALSE(s.isEmpty());
  EXPECT_EQ(Value(s, "A1"), QStringLiteral("Характеристика подстанций"));
  // Rows 4 to 14 are taken by the central net as in the test above, so the next net starts in row
  // 15.
  EXPECT_EQ(Value(s, "A15"), QStringLiteral("Сеть Южная"));
  EXPECT_EQ(Value(s, "A16"), QStringLiteral("Сеть Заречная"));
  EXPECT_EQ(Value(s, "A17"), QStringLiteral("ПС Заречная"));
  EXPECT_EQ(Value(s, "A21"), QStringLiteral("Не в сетях"));
  EXPECT_EQ(Value(s, "A22"), QStringLiteral("ПС Одинокая"));
  EXPECT_EQ(Cached(s, "D22").toDouble(), 40000);
  EXPECT_EQ(Value(s, "A24"), QStringLiteral("Итого не в сетях :"));
  EXPECT_EQ(Cached(s, "C24").toDouble(), 1);
  // This net has no substations of its own, so its total has a single reference, to the sub-net's
  // total row.
  EXPECT_EQ(Cached(s, "C20").toDouble(), 1) << "a net's total over its sub-net";
  for (const QJsonValue& cell : Cells(s))
    EXPECT_NE(cell["value"].toString(), QStringLiteral("Сеть Пустая"));

  // The same network with its ids in the other order: the same sheet.
  Reverse();
  // The second run opens the dialog again and needs an answer of its own.
  AnswerScope();
  const QJsonObject r = Run(rkSubstationCharacteristics);
  EXPECT_EQ(Cells(r), Cells(s));
  EXPECT_EQ(r["merges"], s["merges"]);
  EXPECT_EQ(r["outline"], s["outline"]);
}

TEST_F(SubstationCharacteristics, AnObjectListAnOwnerOrOneSubstation) {
  // The list: a net (its substations) and a substation, no dialog.
  QJsonObject s = Run(rkSubstationCharacteristics, 0, QStringLiteral("(%1,%2)").arg(ID(2)).arg(ID(13)));
  EXPECT_TRUE(FAnswers.Questions().isEmpty());
  EXPECT_EQ(Value(s, "A4"), QStringLiteral("Сеть Центральная"));
  // The listed net appears under its parent's caption, but the parent's own substations are left
  // out.
  EXPECT_EQ(Value(s, "A5"), QStringLiteral("Сеть Северная"));
  EXPECT_EQ(Value(s, "A6"), QStringLiteral("ПС Северная"));
  EXPECT_EQ(Value(s, "A11"), QStringLiteral("Не в сетях"));
  EXPECT_EQ(Value(s, "A12"), QStringLiteral("ПС Одинокая"));
  EXPECT_FALSE(Cells(s).contains(QStringLiteral("A15")));

  AnswerScope(QStringLiteral("502"), QStringLiteral("АО Энерго"));
  s = Run(rkSubstationCharacteristics);
  EXPECT_EQ(Value(s, "A1"), QStringLiteral("Характеристика подстанций, принадлежащиx \"АО Энерго\""));
  EXPECT_EQ(Value(s, "A4"), QStringLiteral("Не в сетях"));
  EXPECT_EQ(Value(s, "A5"), QStringLiteral("ПС Одинокая"));

  s = Run(rkSubstationCharacteristics, 10);
  EXPECT_EQ(Value(s, "A1"), QStringLiteral("Характеристика подстанции \"ПС Центральная\""));
  EXPECT_EQ(Value(s, "A4"), QStringLiteral("ПС Центральная"));
  // A single substation has no net caption or net total, so its block starts in row 4 and its
  // total is in row 5.
  EXPECT_EQ(Value(s, "B5"), QStringLiteral("Итого по подстанции:"));
  EXPECT_EQ(Cached(s, "D5").toDouble(), 32000);

  // A malformed list stops the report before anything opens.
  const int32_t books = FApp->Workbooks()->Count();
  EXPECT_THROW(Run(rkSubstationCharacteristics, 0, QStringLiteral("(1) OR (1=1)")), EReportScopeError);
  EXPECT_EQ(FApp->Workbooks()->Count(), books);

  // Cancel: nothing, silently.
  FAnswers.AnswerDialog(ui::mrCancel);
  EXPECT_TRUE(Run(rkSubstationCharacteristics).isEmpty());
}

}  // namespace
}  // namespace tavex::reporttest
