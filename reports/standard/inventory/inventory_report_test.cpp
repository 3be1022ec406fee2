// The inventory reports on the test database, read back through openpyxl.
#include "reports/standard/inventory/inventory_report.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QComboBox>

#include "reports/standard/inventory/inventory_tuning.h"
#include "reports/standard/inventory/test_support_inventory.h"
#include "testing/report_network.h"

namespace tavex {
namespace {

class InventoryReports : public inventorytest::TInventoryTest {
 protected:
  QJsonObject Report(TReportKindCode Kind, int ObjectID, bool UseTuning = false, const QString& List = QString(),
                     const QList<PowerObjectTypesConstants>& Types = {}) {
    ComPtr<IPowerObject> object = ObjectID ? FInfo->ObjectByID(ObjectID) : nullptr;
    RunInventoryReport(FApp.get(), FInfo.get(), Kind, Types, List, object.get(), UseTuning);
    return Saved(FApp->Workbooks()->Count());
  }
};

TEST_F(InventoryReports, NoMatchGivesTheTitleAndTheMessage) {
  Object(1, potPowerNet, 0, "Сеть");
  const QJsonObject s = Report(rkInventorySwitches, 1);
  EXPECT_EQ(Text(s, "A1"), QStringLiteral("Инвентарный отчет по выключателям в сети \"Сеть\""));
  EXPECT_EQ(Text(s, "A2"), QStringLiteral("Оборудования, соответствующего запросу, не найдено!"));
  EXPECT_TRUE(Text(s, "A3").isEmpty());
  EXPECT_TRUE(FAnswers.Questions().isEmpty());
}

// A net with vacuum breakers only: one block, numbered from 1, its total
// and the grand total alike.
TEST_F(InventoryReports, ANetWithVacuumBreakersOnly) {
  Object(1, potPowerNet, 0, "Сеть");
  Object(2, potSubStation, 1, "ПС-1");
  Apparatus(3, potVacuumSwitch, 2, "В-1");
  Apparatus(4, potVacuumSwitch, 2, "В-2");
  const QJsonObject s = Report(rkInventorySwitches, 1);
  EXPECT_EQ(Text(s, "A1"), QStringLiteral("Инвентарный отчет по выключателям в сети \"Сеть\""));
  EXPECT_EQ(Text(s, "A3"), QStringLiteral("Вакуумные выключатели"));
  EXPECT_TRUE(s["cells"]["A3"]["bold"].toBool());
  EXPECT_EQ(Text(s, "A4"), QStringLiteral("№"));
  EXPECT_EQ(Text(s, "C4"), QStringLiteral("Наименование"));
  EXPECT_EQ(Text(s, "A5"), QStringLiteral("1"));
  EXPECT_EQ(Text(s, "C5"), QStringLiteral("В-1"));
  EXPECT_EQ(Text(s, "K5"), QStringLiteral("ПС-1")) << "the place of installation";
  EXPECT_EQ(Text(s, "A6"), QStringLiteral("2"));
  EXPECT_EQ(Text(s, "A7"), QStringLiteral("Итого: 2 шт."));
  EXPECT_EQ(Text(s, "A8"), QStringLiteral("Всего: 2 шт."));
  EXPECT_TRUE(s["merges"].toArray().contains(QStringLiteral("A3:E3"))) << "the heading spans five columns";
  EXPECT_FALSE(s["cells"]["A4"]["fill"].isNull());
}

// Two kinds: the numbers of the second block go on; "Всего: " sums them.
TEST_F(InventoryReports, NumbersRunOnAcrossBlocks) {
  Object(1, potPowerNet, 0, "Сеть");
  Object(2, potSubStation, 1, "ПС-1");
  Apparatus(3, potOilSwitch, 2, "МВ-1");
  Apparatus(4, potVacuumSwitch, 2, "ВВ-1");
  Apparatus(5, potVacuumSwitch, 2, "ВВ-2");
  const QJsonObject s = Report(rkInventorySwitches, 2);
  EXPECT_EQ(Text(s, "A1"), QStringLiteral("Инвентарный отчет по выключателям на подстанции \"ПС-1\""));
  EXPECT_EQ(Text(s, "A3"), QStringLiteral("Масляные выключатели"));
  EXPECT_EQ(Text(s, "A6"), QStringLiteral("Итого: 1 шт."));
  EXPECT_EQ(Text(s, "A7"), QStringLiteral("Вакуумные выключатели"));
  EXPECT_EQ(Text(s, "A9"), QStringLiteral("2"));
  EXPECT_EQ(Text(s, "A10"), QStringLiteral("3"));
  EXPECT_EQ(Text(s, "A11"), QStringLiteral("Итого: 2 шт."));
  EXPECT_EQ(Text(s, "A12"), QStringLiteral("Всего: 3 шт."));
}

// List form with "Наименование" as title field: each object starts with a
// merged, coloured row holding its name, then one row per chosen field.
TEST_F(InventoryReports, ListFormWithATitleField) {
  Object(1, potPowerNet, 0, "Сеть");
  Object(2, potSubStation, 1, "ПС-1");
  Apparatus(3, potVacuumSwitch, 2, "В-1");
  Apparatus(4, potVacuumSwitch, 2, "В-2");
  FAnswers.AnswerDialog([](QDialog& d) {
    auto& f = static_cast<TInventoryTuningFrm&>(d);
    f.TabControl->setCurrentIndex(1);  // "Вакуумные выключатели"
    f.ExcludeAllBtn->click();
    f.AllFieldsListBox->item(1)->setSelected(true);  // "Размещение"
    f.AllFieldsListBox->item(2)->setSelected(true);  // "Наименование"
    f.IncludeSelBtn->click();
    f.ListOutputBtn->click();
    f.TitleFieldEdit->setCurrentIndex(1);
    return ui::mrOk;
  });
  const QJsonObject s = Report(rkInventorySwitches, 1, true);
  EXPECT_EQ(InventoryReportRun().TitleFields[1], 2);
  EXPECT_EQ(Text(s, "A3"), QStringLiteral("Вакуумные выключатели"));
  EXPECT_EQ(Text(s, "A4"), QStringLiteral("В-1"));
  EXPECT_TRUE(s["merges"].toArray().contains(QStringLiteral("A4:B4")));
  EXPECT_FALSE(s["cells"]["A4"]["fill"].isNull());
  EXPECT_EQ(Text(s, "A5"), QStringLiteral("Размещение"));
  EXPECT_EQ(Text(s, "A6"), QStringLiteral("Наименование"));
  EXPECT_EQ(Text(s, "B6"), QStringLiteral("В-1"));
  EXPECT_EQ(Text(s, "A7"), QStringLiteral("В-2"));
  EXPECT_EQ(Text(s, "B9"), QStringLiteral("В-2"));
  EXPECT_EQ(Text(s, "A10"), QStringLiteral("Итого: 2 шт."));
  EXPECT_EQ(Text(s, "A11"), QStringLiteral("Всего: 2 шт."));
}

TEST_F(InventoryReports, TuningCancelledMakesNoWorkbook) {
  Object(1, potPowerNet, 0, "Сеть");
  FAnswers.AnswerDialog(ui::mrCancel);
  ComPtr<IPowerObject> net = FInfo->ObjectByID(1);
  RunInventoryReport(FApp.get(), FInfo.get(), rkInventorySwitches, {}, QString(), net.get(), true);
  EXPECT_EQ(FApp->Workbooks()->Count(), 0);
}

// The object list reaches SQL as numbers only.
TEST_F(InventoryReports, AnObjectListThatIsNoIdListStopsTheReport) {
  EXPECT_THROW(RunInventoryReport(FApp.get(), FInfo.get(), rkInventorySwitches, {}, QStringLiteral("(1,2) OR (1=1)"), nullptr, false),
               EReportScopeError);
  EXPECT_EQ(FApp->Workbooks()->Count(), 0);
}

// Air lines of classes 6 and 8 get two sub-headings with numbers running
// on; a cable line written after them moves the later blocks down; the
// grand total is the sum of the block totals, in metres.
TEST_F(InventoryReports, LinesByTypeAndVoltageClass) {
  Object(1, potPowerNet, 0, "Сеть");
  Object(2, potLine110, 1, "ВЛ-110");
  AirPiece(3, 2, "АС-120", 1000);
  Object(4, potLine10, 1, "ВЛ-10");
  AirPiece(5, 4, "АС-70", 2000);
  Object(6, potLine6, 1, "КЛ-6");
  CablePiece(7, 6, "ААБл-3х95", 500);
  const QJsonObject s = Report(rkInventoryLines, 1);
  EXPECT_EQ(Text(s, "A1"), QStringLiteral("Инвентарный отчет по линиям в сети \"Сеть\""));
  EXPECT_EQ(Text(s, "A3"), QStringLiteral("Воздушные линии"));
  EXPECT_EQ(Text(s, "A4"), QStringLiteral("№"));
  const QString class6 = FInfo->ObjectByID(2)->ObjectTypeString();
  const QString class8 = FInfo->ObjectByID(4)->ObjectTypeString();
  EXPECT_EQ(Text(s, "A5"), class6);
  EXPECT_EQ(Text(s, "A6"), QStringLiteral("1"));
  EXPECT_EQ(Text(s, "C6"), QStringLiteral("ВЛ-110"));
  EXPECT_EQ(Text(s, "A7"), class8);
  EXPECT_EQ(Text(s, "A8"), QStringLiteral("2"));
  EXPECT_EQ(Text(s, "A9"), QStringLiteral("Итого: 3000 м"));
  EXPECT_EQ(Text(s, "A10"), QStringLiteral("Кабельные линии"));
  EXPECT_EQ(Text(s, "A12"), FInfo->ObjectByID(6)->ObjectTypeString());
  EXPECT_EQ(Text(s, "A13"), QStringLiteral("1"));
  EXPECT_EQ(Text(s, "C13"), QStringLiteral("КЛ-6"));
  EXPECT_EQ(Text(s, "A14"), QStringLiteral("Итого: 500 м"));
  EXPECT_EQ(Text(s, "A15"), QStringLiteral("Преимущественно воздушные линии"));
  EXPECT_EQ(Text(s, "A17"), QStringLiteral("Итого: 0 м")) << "a type without lines keeps its block";
  EXPECT_EQ(Text(s, "A18"), QStringLiteral("Преимущественно кабельные линии"));
  EXPECT_EQ(Text(s, "A20"), QStringLiteral("Итого: 0 м"));
  EXPECT_EQ(Text(s, "A21"), QStringLiteral("Всего: 3500 м"));
}

// A line as current object: its type's block alone, titled by the object.
TEST_F(InventoryReports, ALineAsCurrentObject) {
  Object(1, potPowerNet, 0, "Сеть");
  Object(2, potLine6, 1, "КЛ-6");
  CablePiece(3, 2, "ААБл-3х95", 500);
  Object(4, potLine6, 1, "КЛ-6 другая");
  CablePiece(5, 4, "ААБл-3х95", 700);
  const QJsonObject s = Report(rkInventoryLines, 2);
  const QString type = FInfo->ObjectByID(2)->ObjectTypeString();
  EXPECT_EQ(Text(s, "A1"), QStringLiteral("Инвентарный отчет по объекту ") + type + QStringLiteral(" \"КЛ-6\""));
  EXPECT_EQ(Text(s, "A3"), QStringLiteral("Кабельные линии"));
  EXPECT_EQ(Text(s, "A5"), type);
  EXPECT_EQ(Text(s, "C6"), QStringLiteral("КЛ-6"));
  EXPECT_EQ(Text(s, "A7"), QStringLiteral("Итого: 500 м"));
  EXPECT_EQ(Text(s, "A8"), QStringLiteral("Всего: 500 м"));
}

// A sheet's rows as they are read back: the column letter of each heading
// of a block, and the cells of a row by heading.
struct TSheetRows {
  explicit TSheetRows(const QJsonObject& Sheet) : Cells(Sheet["cells"].toObject()) {}
  static QString Column(int Number) {
    QString letters;
    for (; Number > 0; Number = (Number - 1) / 26) letters.prepend(QChar(u'A' + (Number - 1) % 26));
    return letters;
  }
  QJsonObject Cell(int Column_, int Row) const { return Cells[Column(Column_) + QString::number(Row)].toObject(); }
  QString Text(int Column_, int Row) const {
    const QJsonValue v = Cell(Column_, Row)["value"];
    return v.isDouble() ? QString::number(v.toDouble()) : v.toString();
  }
  // The columns of the heading row, by heading.
  QHash<QString, int> Headings(int Row) const {
    QHash<QString, int> columns;
    for (int c = 1; !Text(c, Row).isEmpty(); ++c) columns.insert(Text(c, Row), c);
    return columns;
  }
  // The first row at or below From whose column 1 holds Text.
  int Find(const QString& Text_, int From = 1) const {
    for (int r = From; r < From + 1000; ++r)
      if (Text(1, r) == Text_) return r;
    return 0;
  }
  QJsonObject Cells;
};

// The breakers of the report network: numbers are number cells, the
// nominal voltage is the breaker's own, the placement reads as words, and
// a factory number stays the text it is.
TEST_F(InventoryReports, BreakersOfTheReportNetworkAsNumbersAndReadablePlacement) {
  ASSERT_NO_FATAL_FAILURE(testing::LoadReportNetwork(testing::Database()));
  const TSheetRows s(Report(rkInventorySwitches, testing::ReportNetworkID(1)));
  const int heading = s.Find(QStringLiteral("№"));
  ASSERT_GT(heading, 0);
  const QHash<QString, int> column = s.Headings(heading);
  for (const char* h : {"Размещение", "Наименование", "Uном", "Заводской номер", "Переключений, раз", "Ток ном., кА"})
    ASSERT_TRUE(column.contains(QString::fromUtf8(h))) << h;
  int row = 0;
  for (int r = heading + 1; r < heading + 10 && !row; ++r)
    if (s.Text(column["Наименование"], r) == QStringLiteral("В-110")) row = r;
  ASSERT_GT(row, 0) << "no row of В-110";
  auto cell = [&](const char* Heading) { return s.Cell(column[QString::fromUtf8(Heading)], row); };
  EXPECT_EQ(cell("№")["type"].toString(), QStringLiteral("n"));
  EXPECT_EQ(cell("№")["value"].toDouble(), 1);
  EXPECT_EQ(cell("Uном")["type"].toString(), QStringLiteral("n"));
  EXPECT_EQ(cell("Uном")["value"].toDouble(), 110) << "ВМТ-110";
  EXPECT_EQ(cell("Переключений, раз")["type"].toString(), QStringLiteral("n"));
  EXPECT_EQ(cell("Ток ном., кА")["type"].toString(), QStringLiteral("n"));
  EXPECT_EQ(cell("Заводской номер")["type"].toString(), QStringLiteral("s"));
  EXPECT_EQ(cell("Заводской номер")["value"].toString(), QStringLiteral("0071"));
  const QString placement = cell("Размещение")["value"].toString();
  EXPECT_FALSE(placement.contains(u'|')) << placement.toStdString();
  EXPECT_TRUE(placement.contains(QStringLiteral("ПС Центральная РУ-110"))) << placement.toStdString();
}

// Every equipment report and the lines report share the row writer: in
// each, the objects' running numbers and nominal voltages are number cells.
TEST_F(InventoryReports, EveryKindWritesItsNumbersAsNumbers) {
  ASSERT_NO_FATAL_FAILURE(testing::LoadReportNetwork(testing::Database()));
  for (TReportKindCode kind : {rkInventoryPowerTransformers, rkInventorySwitches, rkInventoryOtherCommutators,
                               rkInventoryOtherEquipment, rkInventoryLines}) {
    SCOPED_TRACE(kind);
    const TSheetRows s(Report(kind, 0));
    int objects = 0, unoms = 0;
    for (int heading = s.Find(QStringLiteral("№")); heading > 0; heading = s.Find(QStringLiteral("№"), heading + 1)) {
      const int unom = s.Headings(heading).value(QStringLiteral("Uном"));
      ASSERT_GT(unom, 0);
      int r = heading + 1;
      for (; r < heading + 100 && !s.Text(1, r).startsWith(QStringLiteral("Итого")); ++r) {
        // The lines report heads each voltage class with its name.
        if (kind == rkInventoryLines && s.Cell(1, r)["type"].toString() == QStringLiteral("s")) continue;
        ++objects;
        EXPECT_EQ(s.Cell(1, r)["type"].toString(), QStringLiteral("n")) << "A" << r;
        // A voltage known nowhere is an empty cell.
        EXPECT_NE(s.Cell(unom, r)["type"].toString(), QStringLiteral("s")) << "Uном, row " << r;
        unoms += s.Cell(unom, r)["type"].toString() == QStringLiteral("n");
      }
      EXPECT_LT(r, heading + 100) << "no block total";
    }
    EXPECT_GT(objects, 0);
    EXPECT_GT(unoms, 0);
  }
}

// The scope conditions of a tuned run, and the object list's statement.
TEST_F(InventoryReports, StatementsOfTheScopes) {
  TInventoryReportRun& run = InventoryReportRun();
  run.Kinds = InventoryReportKinds(rkInventoryInstrumentTransformers);
  run.Tuned = true;
  run.Included = {true, false};
  run.Scope.UseOwners = true;
  run.Scope.OwnerIDs = {4, 5};
  EXPECT_EQ(EquipmentInventorySql().toStdString(),
            QStringLiteral("SELECT Код_объекта, Код_типа_объекта FROM Объект WHERE Код_типа_объекта in (102) AND "
                           "HasInOwners(Объект.Код_объекта,'4,5') = TRUE ORDER BY Код_типа_объекта").toStdString());
  run.Kinds = InventoryReportKinds(rkInventoryLines);
  run.Included.assign(run.Kinds.size(), true);  // one flag per block, as a tuning gives
  run.LineClasses = {potLine110, potLine10};
  run.Scope = TReportScope();
  EXPECT_EQ(LineInventorySql().toStdString(), QStringLiteral("SELECT Код_объекта, Код_типа_объекта FROM Объект WHERE "
                                               "(Код_типа_объекта = 6 OR Код_типа_объекта = 8) ORDER BY "
                                               "Код_типа_объекта").toStdString());
  run.ObjectList = {3, 4};
  run.ObjectTypes = QStringLiteral("9");
  EXPECT_EQ(LineInventorySql().toStdString(),
            QStringLiteral("SELECT Код_объекта, Код_типа_объекта FROM Объект \rWHERE Код_типа_объекта in (9) AND "
                           "(Код_объекта in (3,4)\rOR (EXISTS(SELECT 1 FROM Объект Объект2 WHERE Объект2.Код_объекта "
                           "in (3,4)\r  AND BelongsToObj(Объект.Код_объекта, Объект2.Код_объекта) = TRUE)))\r"
                           "ORDER BY Код_типа_объекта").toStdString());
  for (const QString& sql : {EquipmentInventorySql(), LineInventorySql()}) {
    QSqlQuery q(testing::Database());
    EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
  }
}

}  // namespace
}  // namespace tavex
