// The demo network read back through the reports that list its objects, as
// a new user first meets it: each says what the demo made (types from their
// dictionary rows, ratings in their fields' units, the lines as long as the
// demo map draws them, spans with their supports), and no column of data
// stands without its caption.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>

#include "host/demo/demo_network.h"
#include "objects/typelib/lines_interfaces.h"
#include "objects/typelib/transformers_interfaces.h"
#include "reports/kinds/report_kinds.h"
#include "reports/special/special_reports.h"
#include "reports/special/special_services.h"
#include "reports/standard/inventory/inventory_report.h"
#include "reports/standard/settings/report_settings.h"
#include "testing/report_fixture.h"

namespace tavex {
namespace demo_reports_test {

using namespace spreadsheet;

// A cell's row and column from its name ("C12": 12, 3).
std::pair<int, int> CellPlace(const QString& Name) {
  static const QRegularExpression pattern(QStringLiteral("^([A-Z]+)(\\d+)$"));
  const auto m = pattern.match(Name);
  int column = 0;
  for (QChar c : m.captured(1)) column = column * 26 + (c.unicode() - 'A' + 1);
  return {m.captured(2).toInt(), column};
}

QString CellName(int Row, int Column) {
  QString letters;
  for (int c = Column; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
  return letters + QString::number(Row);
}

// The texts of a sheet's cells by row and column (numbers as openpyxl gives
// them, formulas by the value the office computed).
struct TSheet {
  QHash<int, QHash<int, QString>> Rows;
  QJsonArray Merges;
  QString At(int Row, int Column) const { return Rows.value(Row).value(Column); }
  // The first row holding Text in some column; 0 for none.
  int RowOf(const QString& Text) const {
    int found = 0;
    for (auto r = Rows.begin(); r != Rows.end(); ++r)
      for (const QString& v : r.value())
        if (v == Text && (!found || r.key() < found)) found = r.key();
    return found;
  }
  // Whether the cell is inside a merged range that starts elsewhere in its
  // column above, or it is the top of one whose top cell has the text.
  QString Shown(int Row, int Column) const {
    for (const QJsonValue m : Merges) {
      const QStringList ends = m.toString().split(u':');
      const auto [r1, c1] = CellPlace(ends[0]);
      const auto [r2, c2] = CellPlace(ends[1]);
      if (Row >= r1 && Row <= r2 && Column >= c1 && Column <= c2) return At(r1, c1);
    }
    return At(Row, Column);
  }
};

TSheet ReadSheet(const QJsonObject& Sheet) {
  TSheet s;
  const QJsonObject cells = Sheet["cells"].toObject();
  for (auto c = cells.begin(); c != cells.end(); ++c) {
    const QJsonObject cell = c.value().toObject();
    QJsonValue v = cell["cached"].isNull() || cell["cached"].isUndefined() ? cell["value"] : cell["cached"];
    const QString text = v.isDouble() ? QString::number(v.toDouble()) : v.toString();
    if (text.isEmpty()) continue;
    const auto [row, column] = CellPlace(c.key());
    s.Rows[row][column] = text;
  }
  s.Merges = Sheet["merges"].toArray();
  return s;
}

// The demo map's length of each linked object: the sum of its figures'
// "_Length" values.
QHash<QString, double> DemoMapLengths() {
  QFile file(QStringLiteral(TAVEX_DEMO_PROJECT));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  QHash<QString, double> lengths;
  // Layers hold features, groups of layers their layers.
  std::function<void(const QJsonArray&)> walk = [&](const QJsonArray& Layers) {
    for (const QJsonValue layer : Layers) {
      walk(layer["layers"].toArray());
      for (const QJsonValue feature : layer["features"].toArray()) {
        const QJsonObject values = feature["values"].toObject();
        if (values.contains(QStringLiteral("_Length")))
          lengths[values["_Link"].toString()] += values["_Length"].toDouble();
      }
    }
  };
  for (const QJsonValue item : QJsonDocument::fromJson(file.readAll())["items"].toArray())
    walk(item["layers"].toArray());
  return lengths;
}

const TDemoObject& Demo(const char* Name) {
  for (const TDemoObject& o : DemoNetworkObjects())
    if (qstrcmp(o.Name, Name) == 0) return o;
  throw std::runtime_error(std::string("no demo object ") + Name);
}

class DemoReports : public reporttest::TReportTest {
 protected:
  void SetUp() override {
    TReportTest::SetUp();
    if (HasFatalFailure()) return;
    // The switches' telemetry codes are kept apart from their objects.
    Exec(QStringLiteral("DELETE FROM Коды_телеметрии"));
    InstallSpecialReportServices();
    FInfo->SetTemplatePath(QStringLiteral(TAVEX_REPORT_TEMPLATES));
    ASSERT_EQ(CreateDemoNetwork(FInfo.get()), int(DemoNetworkObjects().size()));
  }
  void TearDown() override {
    UninstallSpecialReportServices();
    TReportTest::TearDown();
  }
  ComPtr<IPowerObject> Object(const char* Name) {
    ComPtr<IPowerObject> object = FInfo->ObjectByGUID(QString::fromLatin1(Demo(Name).Key));
    EXPECT_TRUE(object) << Name;
    return object;
  }
  TSheet Special(TReportKindCode Kind, const char* Name) {
    ComPtr<IPowerObject> object = Name ? Object(Name) : nullptr;
    const int32_t before = FApp->Workbooks()->Count();
    RunSpecialReport(FApp.get(), FInfo.get(), Kind, object.get(), QString());
    EXPECT_EQ(FApp->Workbooks()->Count(), before + 1) << "kind " << ReportKindNumber(Kind);
    return FApp->Workbooks()->Count() > before ? ReadSheet(Saved(FApp->Workbooks()->Count())) : TSheet{};
  }
  TSheet Summary(TReportKindCode Kind) {
    return ReadSheet(RunSummary(Kind, Object("Районные электрические сети")->Id()));
  }
  TSheet Inventory(TReportKindCode Kind) {
    ComPtr<IPowerObject> net = Object("Районные электрические сети");
    RunInventoryReport(FApp.get(), FInfo.get(), Kind, {}, QString(), net.get(), false);
    return ReadSheet(Saved(FApp->Workbooks()->Count()));
  }
};

int LastRow(const TSheet& S) {
  int last = 0;
  for (auto r = S.Rows.begin(); r != S.Rows.end(); ++r) last = std::max(last, r.key());
  return last;
}

bool HoldsNumber(const TSheet& S, int Row, double Value) {
  for (const QString& v : S.Rows.value(Row))
    if (bool ok = false; std::abs(v.toDouble(&ok) - Value) < 1e-6 && ok) return true;
  return false;
}

// A form's values stand in column C, each beside its caption in column B
// (a block's heading spans the row from column A).
void ExpectEveryValueCaptioned(const TSheet& S, int FirstRow) {
  for (auto r = S.Rows.begin(); r != S.Rows.end(); ++r)
    if (r.key() >= FirstRow && !S.At(r.key(), 3).isEmpty() && S.Shown(r.key(), 3) == S.At(r.key(), 3))
      EXPECT_FALSE(S.Shown(r.key(), 2).isEmpty() && S.Shown(r.key(), 1).isEmpty())
          << "the value " << S.At(r.key(), 3).toStdString() << " in " << CellName(r.key(), 3).toStdString()
          << " has no caption";
}

// A table's data columns below its heading rows each have a caption in them.
void ExpectEveryColumnCaptioned(const TSheet& S, int FirstHeading, int LastHeading, int LastRow) {
  QSet<int> columns;
  for (auto r = S.Rows.begin(); r != S.Rows.end(); ++r)
    if (r.key() > LastHeading && r.key() <= LastRow)
      for (auto c = r.value().begin(); c != r.value().end(); ++c) columns.insert(c.key());
  for (int column : columns) {
    bool captioned = false;
    for (int row = FirstHeading; row <= LastHeading && !captioned; ++row) captioned = !S.Shown(row, column).isEmpty();
    EXPECT_TRUE(captioned) << "column " << CellName(LastHeading, column).toStdString() << " has data but no caption";
  }
}

// The substations' passports: their types as the dictionary names them,
// their voltages, the transformer standing under each, in MVA.
TEST_F(DemoReports, TheSubstationPassportsSayWhatTheDemoMade) {
  const struct {
    const char* Substation;
    QString Voltages, Type;
    const char* Transformer;
    double Snom;
  } cases[] = {
      {"ПС 35/10 кВ \"Северная\"", QStringLiteral("35\\10 кВ"), QStringLiteral("ПС с одним трансформатором"),
       "Т-1 ТМН-6300/35", 6.3},
      {"ТП 10/0,4 кВ №15", QStringLiteral("10\\") + GeneralNumber(0.4) + QStringLiteral(" кВ"),
       QStringLiteral("ЗТП с одним трансформатором"), "Т-1 ТМ-400/10", 0.4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Substation);
    const TSheet s = Special(rkSubstationPassport, c.Substation);
    EXPECT_EQ(s.At(5, 3), c.Voltages);
    EXPECT_EQ(s.At(8, 3), c.Type);
    const int row = s.RowOf(QString::fromUtf8(c.Transformer));
    ASSERT_GT(row, 0) << "the transformer's block";
    EXPECT_EQ(s.At(row + 3, 3), QString::fromUtf8(Demo(c.Transformer).Entry).section(u'=', 1));
    EXPECT_EQ(s.At(row + 4, 3), GeneralNumber(c.Snom));
    EXPECT_EQ(s.At(row + 4, 2), QStringLiteral("Номинальная мощность, МВА"));
    ExpectEveryValueCaptioned(s, 3);
  }
}

// Each transformer's passport: its type and its rating in the MVA its
// card's field holds.
TEST_F(DemoReports, TheTransformerPassportsGiveTheRatingInMVA) {
  for (const auto& [name, snom] : {std::pair{"Т-1 ТМН-6300/35", 6.3}, std::pair{"Т-1 ТМ-400/10", 0.4}}) {
    SCOPED_TRACE(name);
    ComPtr<IPowerTransformer> transformer = Object(name).As<IPowerTransformer>();
    ASSERT_TRUE(transformer);
    EXPECT_DOUBLE_EQ(transformer->Snom(), snom) << "the card's field is in MVA";
    const TSheet s = Special(rkTransformerPassport, name);
    EXPECT_EQ(s.At(4, 3), QString::fromUtf8(name));
    EXPECT_EQ(s.At(7, 3), QString::fromUtf8(Demo(name).Entry).section(u'=', 1));
    EXPECT_EQ(s.At(8, 3), GeneralNumber(snom));
    ExpectEveryValueCaptioned(s, 3);
  }
}

// "Все линии": every demo line as long as the demo map draws it (its
// figures' lengths), its supports counted; the grades' reports give the
// wire and the cable the demo's pieces are named by; the span joins its
// two supports.
TEST_F(DemoReports, TheLinesAreAsLongAsTheMapDrawsThemAndOfTheirGrades) {
  const QHash<QString, double> map = DemoMapLengths();
  const TSheet s = Summary(rkSummaryAllLines);
  const int heading = s.RowOf(QStringLiteral("Длина, м"));
  ASSERT_GT(heading, 0);
  for (const auto& [line, supports] : {std::pair{"ВЛ-10 кВ Ф-1", 2}, std::pair{"ВЛ-10 кВ Ф-2", 1}}) {
    SCOPED_TRACE(line);
    const int row = s.RowOf(QString::fromUtf8(line));
    ASSERT_GT(row, heading);
    const double drawn = map.value(QString::fromLatin1(Demo(line).Key));
    EXPECT_GT(drawn, 0);
    EXPECT_NEAR(s.At(row, 3).toDouble(), drawn, 1e-6) << "the map draws it " << drawn << " m long";
    EXPECT_EQ(s.At(row, 7), QString::number(supports));
    EXPECT_EQ(s.At(row, 8), QString()) << "every piece has its R0, X0 and Imax";
  }
  // Ф-2: 240 m of АС-50/8 (0.603, 0.403 Ом/км, 210 А) and 40 m of АСБ-10
  // 3х120 (0.258, 0.081 Ом/км, 240 А): the cable counts in R and X, and the
  // smaller current is the wire's.
  const int f2 = s.RowOf(QStringLiteral("ВЛ-10 кВ Ф-2"));
  EXPECT_NEAR(s.At(f2, 4).toDouble(), 0.240 * 0.603 + 0.040 * 0.258, 1e-6);
  EXPECT_NEAR(s.At(f2, 5).toDouble(), 0.240 * 0.403 + 0.040 * 0.081, 1e-6);
  EXPECT_NEAR(s.At(f2, 6).toDouble(), 210, 1e-6);
  ExpectEveryColumnCaptioned(s, heading, heading, LastRow(s));

  const TSheet wires = Summary(rkSummaryWireModels);
  for (const char* piece : {"Отрезок ВЛЭП АС-70/11", "Отрезок ВЛЭП АС-50/8"}) {
    const int row = wires.RowOf(QString::fromUtf8(Demo(piece).Entry).section(u'=', 1));
    ASSERT_GT(row, 0) << piece;
    EXPECT_TRUE(HoldsNumber(wires, row, Demo(piece).Length)) << piece;
  }
  const TSheet cables = Summary(rkSummaryCableModels);
  const TDemoObject& segment = Demo("Участок кабеля АСБ-10 3х120");
  const int row = cables.RowOf(QStringLiteral("АСБ-10 3х120"));
  ASSERT_GT(row, 0) << "the segment's grade is the one it is named by";
  EXPECT_TRUE(HoldsNumber(cables, row, segment.Length));
  EXPECT_EQ(cables.RowOf(QStringLiteral("АВБбШв 4х95")), 0);

  ComPtr<IPowerAirSpan> span = Object("Пролёт 1-2").As<IPowerAirSpan>();
  ASSERT_TRUE(span);
  EXPECT_EQ(span->Support1ID(), Object("Опора №1")->Id());
  EXPECT_EQ(span->Support2ID(), Object("Опора №2")->Id());
}

// "Выключатели": the demo's vacuum switch counted under captioned
// columns; the inventories list each switch and transformer by name, the
// transformers with their MVA.
TEST_F(DemoReports, TheSwitchesAndInventoriesListEveryDemoApparatusUnderCaptions) {
  FAnswers.AnswerDialog([](QDialog& d) {
    auto& c = dynamic_cast<TReportSettings64&>(d).Conditions();
    c.NeedNetBox->setChecked(false);
    c.NeedOwnerBox->setChecked(false);
    c.NeedAttendantBox->setChecked(false);
    d.accept();
    return int(ui::mrOk);
  });
  const TSheet s = Special(rkSubstationSwitches, nullptr);
  const int total = s.RowOf(QStringLiteral("Итого:"));
  ASSERT_GT(total, 5);
  EXPECT_EQ(s.At(5, 1), QStringLiteral("Вакуумный"));
  EXPECT_EQ(s.RowOf(QStringLiteral("Маломасляный")), 0) << "Р-2 is a disconnector, no breaker";
  EXPECT_EQ(s.RowOf(QStringLiteral("Баковый")), 0);
  EXPECT_EQ(s.At(total, 4), QStringLiteral("1")) << "В-1";
  ExpectEveryColumnCaptioned(s, 3, 4, total - 1);

  const TSheet switches = Inventory(rkInventorySwitches);
  EXPECT_GT(switches.RowOf(QStringLiteral("В-1")), 0);
  EXPECT_EQ(switches.RowOf(QStringLiteral("Р-2")), 0);
  const TSheet others = Inventory(rkInventoryOtherCommutators);
  EXPECT_GT(others.RowOf(QStringLiteral("Р-2")), 0) << "the disconnector is listed with the other apparatus";
  const TSheet transformers = Inventory(rkInventoryPowerTransformers);
  for (const auto& [name, snom] : {std::pair{"Т-1 ТМН-6300/35", 6.3}, std::pair{"Т-1 ТМ-400/10", 0.4}}) {
    const int row = transformers.RowOf(QString::fromUtf8(name));
    ASSERT_GT(row, 0) << name;
    int heading = row;
    while (heading > 1 && transformers.At(heading, 1) != QStringLiteral("№")) --heading;
    int column = 0;
    const QHash<int, QString> captions = transformers.Rows.value(heading);
    for (auto c = captions.begin(); c != captions.end(); ++c)
      if (c.value() == QStringLiteral("Мощность ном., МВА")) column = c.key();
    ASSERT_GT(column, 0) << "the rating's column";
    EXPECT_NEAR(transformers.At(row, column).toDouble(), snom, 1e-9) << name;
  }
}

}  // namespace demo_reports_test
}  // namespace tavex
