#include "reports/wizard/wizard_workbook.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTreeWidget>

#include "reports/testing/test_support.h"
#include "reports/wizard/param_list.h"
#include "reports/wizard/wizard_form.h"

namespace tavex::wizard {
namespace {

class WizardWorkbook : public reporttest::TReportTest {
 protected:
  void SetUp() override {
    TReportTest::SetUp();
    Exec(QStringLiteral("DELETE FROM Справочник_типов_объектов WHERE Код_типа_объекта IN (11, 1000, 61)"));
    Exec(QStringLiteral("INSERT INTO Справочник_типов_объектов (Код_типа_объекта, Описание, Имя_папки) VALUES "
                        "(11, 'Подстанция', 'Подстанции'), (1000, 'Сеть', 'Сети'), (61, 'Тр', 'Трансформаторы')"));
    Object(1, 1000, 0, "Сеть 1");
    Object(2, 11, 1, "ПС 1");
    Object(3, 11, 1, "ПС 2");
  }
  // The wizard with the types checked, on its output page.
  std::unique_ptr<TReportWizardForm> OnOutputPage(std::initializer_list<int32_t> Types) {
    auto w = std::make_unique<TReportWizardForm>(nullptr, FInfo.get());
    w->FillObjectTypes();
    for (int i = 0; i < w->ObjectTypeList->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = w->ObjectTypeList->topLevelItem(i);
      for (int32_t t : Types)
        if (item->data(0, Qt::UserRole).toInt() == t) item->setCheckState(0, Qt::Checked);
    }
    for (int i = 0; i < 5; ++i) w->ForwardButton->click();
    EXPECT_EQ(w->CurrentPage(), 5);
    w->CommonInfoBox->setChecked(true);
    return w;
  }
  // The sheets of the test application's last workbook, as openpyxl reads them.
  QJsonArray Sheets() {
    const QString file = FDir.filePath(QStringLiteral("wizard%1.xlsx").arg(++FSaves));
    FApp->Workbooks()->Item(FApp->Workbooks()->Count())->SaveCopyAs(file);
    return testing::ReadWorkbook(file)["sheets"].toArray();
  }
};

TEST_F(WizardWorkbook, ListStyleWritesASheetPerCheckedTypeAndTellsAnEmptyOne) {
  auto w = OnOutputPage({11, 61, 1000});
  // Sheets take the type entries' names (the type settings' folder names).
  for (int32_t i = 0; i < w->ParamList.Count(); ++i)
    if (w->ParamList.Items(i).ParamType == ptObjectType)
      w->ParamList.Items(i).ParamName = w->ParamList.Items(i).ObjType == 11   ? QStringLiteral("Подстанции")
                                        : w->ParamList.Items(i).ObjType == 61 ? QStringLiteral("Трансформаторы")
                                                                              : QStringLiteral("Сети");
  // The net is left out of the report.
  w->ParamList.Items(w->ParamList.IndexByNameAndType(kCommonTitle, 1000) - 1).Checked = false;
  WriteWizardWorkbook(*w, FApp.get());
  const QJsonArray sheets = Sheets();
  ASSERT_EQ(sheets.size(), 2) << "three types on one sheet: two copies, the unchecked one deleted";
  const QJsonObject stations = sheets[0].toObject(), transformers = sheets[1].toObject();
  EXPECT_EQ(stations["name"].toString(), QStringLiteral("Подстанции"));
  EXPECT_TRUE(Text(stations, "A2").endsWith(QStringLiteral("\"ПС 1\""))) << Text(stations, "A2").toStdString();
  EXPECT_EQ(Text(stations, "A3"), QStringLiteral("Общая информация:"));
  EXPECT_EQ(Text(stations, "B4"), QStringLiteral("Наименование"));
  EXPECT_EQ(Text(stations, "C4"), QStringLiteral("ПС 1"));
  EXPECT_TRUE(Text(stations, "A7").endsWith(QStringLiteral("\"ПС 2\""))) << Text(stations, "A7").toStdString();
  EXPECT_EQ(transformers["name"].toString(), QStringLiteral("Трансформаторы"));
  EXPECT_EQ(Text(transformers, "A1"), QStringLiteral("Не существует элементов, удовлетворяющих запросу"));
  EXPECT_TRUE(FApp->ScreenUpdating());
  EXPECT_TRUE(FApp->Visible());
}

TEST_F(WizardWorkbook, TableStylePutsTheParametersInColumns) {
  auto w = OnOutputPage({11});
  w->StyleButtons->button(1)->setChecked(true);
  WriteWizardWorkbook(*w, FApp.get());
  const QJsonObject sheet = Sheets()[0].toObject();
  EXPECT_EQ(Text(sheet, "A2"), QStringLiteral("Наименование"));
  EXPECT_EQ(Text(sheet, "B2"), QStringLiteral("Размещение"));
  QStringList names{Text(sheet, "A3"), Text(sheet, "A4")};
  names.sort();
  EXPECT_EQ(names, (QStringList{"ПС 1", "ПС 2"}));
}

}  // namespace
}  // namespace tavex::wizard
