/*
 * Drives the report wizard's form without a user and checks the workbook it writes, cell by cell.
 * Each test puts rows in the test database, brings the form to its output page, sets the options
 * under test and calls WriteWizardWorkbook with the fixture's application. Where a report is
 * expected, the application's last workbook is saved to a file and read back as JSON, so the
 * checks see stored cells and not the writer's own state. The failure test looks instead at the
 * state that the application and the shared query are left in.
 */
#include "reports/wizard/wizard_workbook.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

#include "host/model/features.h"
#include "host/model/map.h"
#include "host/model/project.h"
#include "plugin/core/module_state.h"
#include "reports/wizard/param_list.h"
#include "reports/wizard/wizard_form.h"
#include "testing/report_fixture.h"

namespace tavex::wizard {
namespace {

// Gives each test one net (object 1) that owns two substations (2 and 3). No transformer exists
// unless a test adds it, which is what makes an empty sheet possible.
class WizardWorkbook : public reporttest::TReportTest {
 protected:
  void SetUp() override {
    TReportTest::SetUp();
    // The three type rows are deleted first, so that inserting the same codes again cannot meet
    // rows already there.
    Exec(QStringLiteral("DELETE FROM Справочник_типов_объектов WHERE Код_типа_объекта IN (11, 1000, 61)"));
    Exec(QStringLiteral("INSERT INTO Справочник_типов_объектов (Код_типа_объекта, Описание, Имя_папки) VALUES "
                        "(11, 'Подстанция', 'Подстанции'), (1000, 'Сеть', 'Сети'), (61, 'Тр', 'Трансформаторы')"));
    Object(1, potPowerNet, 0, "Сеть 1");
    Object(2, potSubStation, 1, "ПС 1");
    Object(3, potSubStation, 1, "ПС 2");
  }
  // The address of the first cell whose text is Value (or ends with it when Tail).
  static QString Find(const QJsonObject& Sheet, const QString& Value, bool Tail = false) {
    // QJsonObject keeps its keys sorted as text, so A10 is visited before A2. With several matches
    // the result need not be the topmost cell, so callers look for text that occurs once. No match
    // gives an empty string.
    const QJsonObject cells = Sheet["cells"].toObject();
    for (auto it = cells.begin(); it != cells.end(); ++it) {
      const QString text = Text(Sheet, it.key());
      if (Tail ? text.endsWith(Value) : text == Value) return it.key();
    }
    return QString();
  }
  // The wizard with the types checked, on its output page.
  std::unique_ptr<TReportWizardForm> OnOutputPage(std::initializer_list<PowerObjectTypesConstants> Types) {
    // Types are ticked before the form moves on. The list items carry numeric type codes, which
    // are turned into kinds before the comparison.
    auto w = std::make_unique<TReportWizardForm>(nullptr, FInfo.get());
    w->FillObjectTypes();
    for (int i = 0; i < w->ObjectTypeList->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = w->ObjectTypeList->topLevelItem(i);
      for (const PowerObjectTypesConstants t : Types)
        if (ObjectKindFromCode(item->data(0, Qt::UserRole).toInt()) == t) item->setCheckState(0, Qt::Checked);
    }
    // The number of clicks is tied to the number of pages: a page added before the output page
    // changes both this count and the check below. That check is an EXPECT because gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    for (int i = 0; i < 5; ++i) w->ForwardButton->click();
    EXPECT_EQ(w->CurrentPage(), 5);
    w->CommonInfoBox->setChecked(true);
    return w;
  }
  // The sheets of the test application's last workbook, as openpyxl reads them.
  QJsonArray Sheets() {
    // The counter rises with each save, so a test that writes two reports reads the second from a
    // file of its own. Workbooks are counted from 1, hence Item(Count()) is the newest.
    const QString file = FDir.filePath(QStringLiteral("wizard%1.xlsx").arg(++FSaves));
    FApp->Workbooks()->Item(FApp->Workbooks()->Count())->SaveCopyAs(file);
    return testing::ReadWorkbook(file)["sheets"].toArray();
  }
};

// Covers three outcomes at once: a type with objects, a type without any, and a type whose entry
// is unticked in the parameter list after it was chosen on the form.
TEST_F(WizardWorkbook, ListStyleWritesASheetPerCheckedTypeAndTellsAnEmptyOne) {
  auto w = OnOutputPage({potSubStation, potTransformer2W, potPowerNet});
  // Sheets take the type entries' names (the type settings' folder names).
  for (int32_t i = 0; i < w->ParamList.Count(); ++i)
    if (w->ParamList.Items(i).ParamType == ptObjectType)
      w->ParamList.Items(i).ParamName = w->ParamList.Items(i).ObjType == potSubStation      ? QStringLiteral("Подстанции")
                                        : w->ParamList.Items(i).ObjType == potTransformer2W ? QStringLiteral("Трансформаторы")
                                                                                            : QStringLiteral("Сети");
  // The net is left out of the report.
  w->ParamList.Items(w->ParamList.IndexByNameAndType(kCommonTitle, potPowerNet) - 1).Checked = false;
  // The entry unticked above is reached with "- 1" because IndexByNameAndType counts from 1 while
  // Items counts from 0.
  WriteWizardWorkbook(*w, FApp.get());
  const QJsonArray sheets = Sheets();
  ASSERT_EQ(sheets.size(), 2) << "three types on one sheet: two copies, the unchecked one deleted";
  const QJsonObject stations = sheets[0].toObject(), transformers = sheets[1].toObject();
  EXPECT_EQ(stations["name"].toString(), QStringLiteral("Подстанции"));
  // Only the end of the title is compared, since text precedes the quoted name. The first block
  // has its title in row 2, its section heading in row 3 and its parameters from row 4; the next
  // object's title comes in row 7.
  EXPECT_TRUE(Text(stations, "A2").endsWith(QStringLiteral("\"ПС 1\""))) << Text(stations, "A2").toStdString();
  EXPECT_EQ(Text(stations, "A3"), QStringLiteral("Общая информация:"));
  EXPECT_EQ(Text(stations, "B4"), QStringLiteral("Наименование"));
  EXPECT_EQ(Text(stations, "C4"), QStringLiteral("ПС 1"));
  EXPECT_TRUE(Text(stations, "A7").endsWith(QStringLiteral("\"ПС 2\""))) << Text(stations, "A7").toStdString();
  // A checked type without objects keeps its sheet, with the message in A1 in place of any block.
  EXPECT_EQ(transformers["name"].toString(), QStringLiteral("Трансформаторы"));
  EXPECT_EQ(Text(transformers, "A1"), QStringLiteral("Не существует элементов, удовлетворяющих запросу"));
  EXPECT_TRUE(FApp->ScreenUpdating());
  EXPECT_TRUE(FApp->Visible());
}

TEST_F(WizardWorkbook, TableStylePutsTheParametersInColumns) {
  auto w = OnOutputPage({potSubStation});
  // Button 1 of the group selects the table; the list tests leave the group as the form sets it.
  w->StyleButtons->button(1)->setChecked(true);
  WriteWizardWorkbook(*w, FApp.get());
  const QJsonObject sheet = Sheets()[0].toObject();
  EXPECT_EQ(Text(sheet, "A2"), QStringLiteral("Наименование"));
  EXPECT_EQ(Text(sheet, "B2"), QStringLiteral("Размещение"));
  // Sorting the two names makes the check independent of the order of the rows.
  QStringList names{Text(sheet, "A3"), Text(sheet, "A4")};
  names.sort();
  EXPECT_EQ(names, (QStringList{"ПС 1", "ПС 2"}));
}

// Fixes the layout of one object with all its sections. Offsets are counted from the works heading
// in row r: were it in row 6, the parts heading would be A15 and the first part's title B16.
TEST_F(WizardWorkbook, ListStyleWritesWorksDefectsMeasuresAndPartsRecursively) {
  // Defects and measurements are emptied before the type lists they refer to, an order that also
  // holds under foreign keys.
  for (const char* t : {"Неисправность", "Измерение", "Справочник_типов_неисправностей", "Справочник_типов_измерений"})
    Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
  Exec(QStringLiteral("INSERT INTO Справочник_видов_работ (Код_вида_работы, Описание, Класс_работы, Код_типа_объекта) "
                      "VALUES (1, 'Осмотр', 3, 11)"));
  Exec(QStringLiteral("INSERT INTO Справочник_типов_неисправностей (Код_типа_неисправности, Описание, Единица_измерения) "
                      "VALUES (1, 'Трещина', 'мм')"));
  Exec(QStringLiteral("INSERT INTO Справочник_типов_измерений (Код_типа_измерения, Описание) VALUES (5, 'Сопротивление')"));
  // An accepted work without a start date, a planned one that stays out.
  Exec(QStringLiteral("INSERT INTO Работа (Код_объекта, Код_вида_работы, Является_принятой, Дата_окончания_по_факту) "
                      "VALUES (2, 1, true, '2020-05-01')"));
  Exec(QStringLiteral("INSERT INTO Работа (Код_объекта, Код_вида_работы, Является_запланированной) VALUES (2, 1, true)"));
  // The amount 2.5 and the unit of defect type 1 are joined in the report as "2.5 мм".
  Exec(QStringLiteral("INSERT INTO Неисправность (Код_объекта, Код_типа_неисправности, Количественная_оценка) "
                      "VALUES (2, 1, 2.5)"));
  Exec(QStringLiteral("INSERT INTO Измерение (Код_объекта, Код_типа_измерения, Дата_измерения) VALUES (2, 5, '2021-01-01')"));
  // Transformer 21 belongs to transformer 20, which belongs to substation 2. This gives two levels
  // of parts, so the recursive option has something to descend into.
  Object(20, potTransformer2W, 2, "Т1");
  Object(21, potTransformer2W, 20, "Т1-1");
  Exec(QStringLiteral("INSERT INTO Оборудование (Код_оборудования) VALUES (20), (21)"));
  for (const char* t : {"Трансформатор", "Двухобмоточный_трансформатор"})
    Exec(QStringLiteral("INSERT INTO %1 (Код_трансформатора) VALUES (20), (21)").arg(QString::fromUtf8(t)));

  auto w = OnOutputPage({potSubStation});
  for (QCheckBox* box : {w->WorksInfoBox, w->DefectInfoBox, w->MeasureInfoBox, w->PartsInfoBox, w->RecursiveBox,
                         w->PartsCommonInfoBox})
    box->setChecked(true);
  WriteWizardWorkbook(*w, FApp.get());
  const QJsonObject sheet = Sheets()[0].toObject();
  // Drops the column letters, so "B12" gives 12. An empty address gives 0, which makes the row
  // comparisons at the end fail if the later title is missing.
  auto row = [](const QString& Cell) { return QString(Cell).remove(QRegularExpression("[A-Z]")).toInt(); };

  const QString works = Find(sheet, QStringLiteral("Выполненные работы:"));
  ASSERT_EQ(works.left(1), "A") << works.toStdString();
  const int r = row(works);
  EXPECT_EQ(Text(sheet, QStringLiteral("B%1").arg(r)), QStringLiteral("1 шт.")) << "the planned work stays out";
  EXPECT_EQ(Text(sheet, QStringLiteral("B%1").arg(r + 1)), QStringLiteral("Осмотр"));
  // The work's row is coloured from its column to the widest one.
  const auto fill = [&sheet](const QString& Cell) { return sheet["cells"][Cell]["fill"].toString(); };
  // The colour must be shown to be non-empty first, or two cells without any fill would pass as
  // equal.
  const QString work = fill(QStringLiteral("B%1").arg(r + 1));
  EXPECT_FALSE(work.isEmpty());
  EXPECT_EQ(fill(QStringLiteral("D%1").arg(r + 1)), work);
  EXPECT_NE(fill(QStringLiteral("B%1").arg(r + 2)), work) << "labels keep their own colour";
  EXPECT_EQ(Text(sheet, QStringLiteral("B%1").arg(r + 2)), QStringLiteral("Дата начала"));
  EXPECT_EQ(Text(sheet, QStringLiteral("C%1").arg(r + 2)), QString()) << "no start date, an empty cell";
  EXPECT_EQ(Text(sheet, QStringLiteral("B%1").arg(r + 3)), QStringLiteral("Дата окончания"));
  // Only the year is looked for, so the check does not depend on the date format.
  EXPECT_TRUE(Text(sheet, QStringLiteral("C%1").arg(r + 3)).contains(QStringLiteral("2020")));
  EXPECT_EQ(Text(sheet, QStringLiteral("B%1").arg(r + 4)), QStringLiteral("Исполнитель"));
  EXPECT_EQ(Text(sheet, QStringLiteral("C%1").arg(r + 5)), QStringLiteral("Неисправности:"));
  EXPECT_EQ(Text(sheet, QStringLiteral("C%1").arg(r + 6)), QStringLiteral("Трещина"));
  EXPECT_EQ(Text(sheet, QStringLiteral("D%1").arg(r + 6)), QStringLiteral("2.5 мм"));
  EXPECT_EQ(Text(sheet, QStringLiteral("C%1").arg(r + 7)), QStringLiteral("Измерения и оценки:"));
  EXPECT_EQ(Text(sheet, QStringLiteral("C%1").arg(r + 8)), QStringLiteral("Сопротивление"));
  EXPECT_EQ(Text(sheet, QStringLiteral("A%1").arg(r + 9)), QStringLiteral("Состав:"));
  EXPECT_EQ(Text(sheet, QStringLiteral("B%1").arg(r + 9)), QStringLiteral("1 шт."));

  // The part at depth 2 with its own title and common section, its part at depth 3.
  const QString part = Find(sheet, QStringLiteral("\"Т1\""), true), inner = Find(sheet, QStringLiteral("\"Т1-1\""), true);
  // The closing quote in the searched text matters: "Т1" in quotes does not match the end of the
  // title of "Т1-1".
  EXPECT_EQ(part, QStringLiteral("B%1").arg(r + 10));
  EXPECT_EQ(Text(sheet, QStringLiteral("B%1").arg(r + 11)), QStringLiteral("Общая информация:"));
  ASSERT_EQ(inner.left(1), "C") << inner.toStdString();
  // Only the order is checked, because the inner part's row depends on how many common parameters
  // the outer part lists.
  EXPECT_GT(row(inner), r + 11);
  // The second substation follows its predecessor's last part.
  EXPECT_GT(row(Find(sheet, QStringLiteral("\"ПС 2\""), true)), row(inner));
}

// Provokes an error in the middle of the report. The checks after the throw hold only if the
// writer also cleans up on its way out by exception.
TEST_F(WizardWorkbook, ADatabaseErrorLeavesTheApplicationShownAndTheQueryClosed) {
  // The owner condition's server function is missing for the run.
  Exec(QStringLiteral("ALTER FUNCTION GetOwnerOrgID(integer) RENAME TO GetOwnerOrgID_away"));
  // The destructor gives the function its name back however the test is left. It is declared
  // before the form, so it runs after the form is destroyed.
  struct TRestore {
    ~TRestore() { Exec(QStringLiteral("ALTER FUNCTION GetOwnerOrgID_away(integer) RENAME TO GetOwnerOrgID")); }
  } restore;
  auto w = OnOutputPage({potSubStation});
  w->NeedOwnerBox->setChecked(true);
  EXPECT_THROW(WriteWizardWorkbook(*w, FApp.get()), Exception);
  EXPECT_TRUE(FApp->ScreenUpdating());
  EXPECT_TRUE(FApp->DisplayAlerts());
  EXPECT_TRUE(FApp->Visible());
  EXPECT_FALSE(DBWorkModule->ReportsQuery()->Active());
}

// Builds a map whose figures point to objects by GUID, and checks that the selection filters the
// query's result without deciding its order.
TEST_F(WizardWorkbook, MapSelectionKeepsTheSelectedFiguresObjectsInTheQueryOrder) {
  Object(4, potSubStation, 1, "ПС 3");
  // Both %1 markers are replaced by the id, so object 2 gets the GUID ending in 2. Ids must have
  // one digit to keep the GUID's length.
  for (int id : {2, 3, 4})
    Exec(QStringLiteral("UPDATE Объект SET GUID = '{00000000-0000-0000-0000-00000000000%1}' WHERE Код_объекта = %1").arg(id));
  auto project = MakeComObject<host::THostProject>(QStringLiteral("Проект"));
  auto map = project->NewMap(QStringLiteral("Карта"));
  auto layer = MakeComObject<host::THostLayer>(QStringLiteral("Подстанции"), 5, 1);
  layer->AddFieldDef({QStringLiteral("_Link"), 2, 38, 0});
  map->HostMap()->AddLayer(layer);
  FHost->AddProject(project, false);
  FHost->OpenMap(map);
  // Ties feature type 1, used for the figures below, to object type 11, the substations.
  FInfo->ActiveMapSettings()->AddLayerSetting(1)->AddFeatureSetting(1)->AddObjectType(11);
  CurrentMapEditor = map->Editor();
  // Connected again after the project opened: its settings name another server.
  FInfo->SetDBConnectionString(testing::AdoConnectionString());
  ASSERT_TRUE(TryConnectDatabase());
  // CurrentMapEditor is global, so it is cleared on leaving the test to keep this map out of later
  // ones.
  struct TResetEditor {
    ~TResetEditor() { CurrentMapEditor.reset(); }
  } reset;
  // Selected in another order than the query's; ПС 2 not selected; a selected figure of no object.
  for (auto [link, selected] : {std::pair{"{00000000-0000-0000-0000-000000000004}", true},
                                std::pair{"{00000000-0000-0000-0000-000000000003}", false},
                                std::pair{"{00000000-0000-0000-0000-000000000002}", true},
                                std::pair{"{00000000-0000-0000-0000-000000000009}", true}}) {
    ComPtr<host::THostFeature> figure = layer->AddFeature(1, host::TGeometryType::Point, {QPointF(1, 2)});
    figure->SetValueOf(QStringLiteral("_Link"), TVariant(QString::fromLatin1(link)));
    figure->SetSelected(selected);
  }

  auto w = OnOutputPage({potSubStation});
  w->NeedSelectedBox->setChecked(true);
  WriteWizardWorkbook(*w, FApp.get());
  const QJsonObject sheet = Sheets()[0].toObject();
  // The figure of object 4 was added first, yet object 2 (ПС 1) heads the sheet and object 4 (ПС
  // 3) follows. The link ending in 9 matches no object and adds no block.
  EXPECT_TRUE(Text(sheet, "A2").endsWith(QStringLiteral("\"ПС 1\""))) << Text(sheet, "A2").toStdString();
  EXPECT_TRUE(Text(sheet, "A7").endsWith(QStringLiteral("\"ПС 3\""))) << Text(sheet, "A7").toStdString();
  EXPECT_EQ(Find(sheet, QStringLiteral("\"ПС 2\""), true), QString());

  // Nothing selected: the sheet tells so.
  for (int32_t k = 0; k < layer->FeatureCount(1); ++k) layer->Features(1, k)->SetSelected(false);
  // The same form writes again without being rebuilt, so this also shows that the selection is
  // read at each call.
  WriteWizardWorkbook(*w, FApp.get());
  EXPECT_EQ(Text(Sheets()[0].toObject(), "A1"), QStringLiteral("Не существует элементов, удовлетворяющих запросу"));
}

}  // namespace
}  // namespace tavex::wizard
