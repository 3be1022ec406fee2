/*
 * Drives the report wizard without showing it, by clicking its buttons and boxes and then reading
 * back the widgets, the parameter list and the settings. A fixture supplies two stored objects and
 * three object types, and each test that needs a wizard on hand builds one with its type list
 * already filled. Page tests must check a type first, since the forward button stays disabled
 * until then. Dialogs are answered from a queue in the fixture, so an answer has to be queued
 * before the call that opens its dialog. Tests that use the global service entries install them
 * first and uninstall them at the end.
 */
#include "reports/wizard/wizard_form.h"

#include <QGroupBox>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "reports/selector/report_families.h"
#include "reports/wizard/wizard_services.h"
#include "reports/wizard/wizard_settings.h"
#include "testing/report_fixture.h"

namespace tavex::wizard {
namespace {

// Seeds the type directory and a small object tree on top of the common report fixture.
class ReportWizard : public reporttest::TReportTest {
 protected:
  void SetUp() override {
    TReportTest::SetUp();
    // Clearing the three codes first leaves one row per code after the insert, whatever the base
    // setup put there.
    Exec(QStringLiteral("DELETE FROM Справочник_типов_объектов WHERE Код_типа_объекта IN (11, 61, 1000)"));
    Exec(QStringLiteral("INSERT INTO Справочник_типов_объектов (Код_типа_объекта, Описание, Имя_папки) VALUES "
                        "(11, 'Подстанция', 'Подстанции'), (61, 'Двухобмоточный трансформатор', 'Трансформаторы'), "
                        "(1000, 'Сеть', 'Сети')"));
    // The net has parent 0 and the substation has parent 1, so expanding the root must list one
    // object, and that object has a child of its own.
    Object(1, potPowerNet, 0, "Сеть 1");
    Object(2, potSubStation, 1, "ПС 1");
  }
  std::unique_ptr<TReportWizardForm> Wizard() {
    auto w = std::make_unique<TReportWizardForm>(nullptr, FInfo.get());
    w->FillObjectTypes();
    return w;
  }
  // Finds a row by the type code kept in its user data, not by its caption. Returns null when the
  // type is not listed.
  static QTreeWidgetItem* TypeItem(TReportWizardForm& W, PowerObjectTypesConstants Type) {
    for (int i = 0; i < W.ObjectTypeList->topLevelItemCount(); ++i)
      if (ObjectKindFromCode(W.ObjectTypeList->topLevelItem(i)->data(0, Qt::UserRole).toInt()) == Type)
        return W.ObjectTypeList->topLevelItem(i);
    return nullptr;
  }
  // The type must be in the list, because the result of TypeItem is used without a test.
  static void Check(TReportWizardForm& W, PowerObjectTypesConstants Type, bool On) {
    TypeItem(W, Type)->setCheckState(0, On ? Qt::Checked : Qt::Unchecked);
  }
};

TEST_F(ReportWizard, PagesFollowTheTypesAndKeepTheConditionsWhileTheTypesStay) {
  auto w = Wizard();
  ASSERT_TRUE(TypeItem(*w, potTransformer2W) && TypeItem(*w, potSubStation));
  EXPECT_FALSE(w->ForwardButton->isEnabled());
  Check(*w, potTransformer2W, true);
  EXPECT_TRUE(w->ForwardButton->isEnabled());
  Check(*w, potTransformer2W, false);
  EXPECT_FALSE(w->ForwardButton->isEnabled()) << "no type checked";
  Check(*w, potTransformer2W, true);
  Check(*w, potSubStation, true);
  w->ForwardButton->click();
  EXPECT_EQ(w->CurrentPage(), 1);
  // The condition on selected objects needs an active map, so without one the box is both disabled
  // and unchecked.
  EXPECT_FALSE(w->NeedSelectedBox->isEnabled()) << "no active map";
  EXPECT_FALSE(w->NeedSelectedBox->isChecked());
  // The root "Все объекты" marks the id 0; expanding it lists the top objects.
  w->NeedParentBox->setChecked(true);
  QTreeWidgetItem* root = w->ParentTreeView->topLevelItem(0);
  ASSERT_NE(root, nullptr);
  root->setCheckState(0, Qt::Checked);
  EXPECT_EQ(w->ParentObjects, QList<int32_t>{0});
  root->setExpanded(true);
  ASSERT_EQ(root->childCount(), 1);
  EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Сеть 1"));
  EXPECT_EQ(root->child(0)->childCount(), 1) << "a net can be opened";

  w->ForwardButton->click();
  EXPECT_EQ(w->CurrentPage(), 2);
  w->NeedParametersBox->setChecked(true);
  // "Марка" of the transformer is a pick list: only "=".
  const int32_t brand = w->ParamList.IndexByName(QStringLiteral("Марка"), 0);
  ASSERT_GE(brand, 0);
  // Row widgets are found by object name, which ends in the parameter's index in ParamList. An
  // index is therefore good only until the list is rebuilt.
  auto* op = w->ParametersPanel->findChild<QComboBox*>(QStringLiteral("ParamFilter%1").arg(brand));
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->count(), 1);
  EXPECT_EQ(op->itemText(0), QStringLiteral("="));
  auto* box = w->ParametersPanel->findChild<QCheckBox*>(QStringLiteral("ParamCheck%1").arg(brand));
  ASSERT_NE(box, nullptr);
  box->setChecked(true);
  // Ticking the row's box writes straight into ParamList, with no page change needed.
  EXPECT_TRUE(w->ParamList.Items(brand).Filtered);

  // Back to the types and forward with the same ones: the conditions stay.
  w->BackwardButton->click();
  // Two steps back lead from page 2 to page 0.
  w->BackwardButton->click();
  EXPECT_EQ(w->CurrentPage(), 0);
  EXPECT_FALSE(w->BackwardButton->isEnabled());
  w->ForwardButton->click();
  w->ForwardButton->click();
  EXPECT_TRUE(w->ParamList.Items(brand).Filtered);
  EXPECT_NE(w->ParametersPanel->findChild<QCheckBox*>(QStringLiteral("ParamCheck%1").arg(brand)), nullptr);
  // Another set of types: both panels are cleared and the list rebuilt.
  w->BackwardButton->click();
  w->BackwardButton->click();
  Check(*w, potSubStation, false);
  w->ForwardButton->click();
  // The panel must be empty as soon as page 1 is reached. A child merely queued with deleteLater
  // would still be found here.
  EXPECT_TRUE(w->ParametersPanel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
  w->ForwardButton->click();
  EXPECT_EQ(w->ParamList.IndexByNameAndType(kCommonTitle, potSubStation), -1);
  // The index is looked up again because the rebuilt list may place the parameter elsewhere. The
  // filter set earlier must be gone.
  EXPECT_FALSE(w->ParamList.Items(w->ParamList.IndexByName(QStringLiteral("Марка"), 0)).Filtered);
}

TEST_F(ReportWizard, TheOutputPageFollowsItsBoxes) {
  auto w = Wizard();
  // The output page can be tested without walking to it, as its boxes exist once the wizard is
  // built.
  w->SelectAll->click();
  EXPECT_TRUE(w->DefectInfoBox->isChecked() && w->MeasureInfoBox->isChecked());
  EXPECT_FALSE(w->DefectInfoBox->isEnabled());
  EXPECT_FALSE(w->MeasureInfoBox->isEnabled());
  EXPECT_TRUE(w->OperationsInfoBox->isEnabled());
  EXPECT_FALSE(w->StyleSelectGroup->isEnabled());
  w->ClearAll->click();
  EXPECT_FALSE(w->DefectInfoBox->isChecked());
  EXPECT_TRUE(w->StyleSelectGroup->isEnabled());
  EXPECT_FALSE(w->RecursiveBox->isEnabled());
}

TEST_F(ReportWizard, ASavedConfigurationComesBackInAFreshWizard) {
  auto w = Wizard();
  Check(*w, potTransformer2W, true);
  w->ForwardButton->click();
  w->NeedOwnerBox->setChecked(true);
  w->NeedParentBox->setChecked(true);
  w->ParentTreeView->topLevelItem(0)->setCheckState(0, Qt::Checked);
  w->ForwardButton->click();
  w->NeedParametersBox->setChecked(true);
  const int32_t snom = w->ParamList.IndexByName(QStringLiteral("Мощность ном., МВА"), 0);
  // The conditions are set in ParamList directly, not through the panel's widgets, and must
  // survive the page changes that follow.
  w->ParamList.Items(snom).Filtered = true;
  w->ParamList.Items(snom).FilterType = ftMore;
  w->ParamList.Items(snom).FilterValue = TVariant(2.5);
  w->ParamList.Items(w->ParamList.IndexByName(QStringLiteral("Размещение"), 0)).Checked = false;
  // Three steps lead from page 2 to the output page, 5.
  w->ForwardButton->click();
  w->ForwardButton->click();
  w->ForwardButton->click();
  EXPECT_EQ(w->CurrentPage(), 5);
  // The wizard is never shown, so isVisible is false for its children; isHidden tells whether the
  // button itself was hidden.
  EXPECT_TRUE(w->SaveButton->isVisible() || !w->SaveButton->isHidden());
  w->SelectAll->click();
  w->StyleButtons->button(1)->setChecked(true);
  const QString file = FDir.filePath(QStringLiteral("мастер.xml"));
  FAnswers.AnswerFile(file);
  w->SaveButtonClick();
  EXPECT_EQ(w->SettingsFileName, file);

  auto fresh = Wizard();
  fresh->SettingsFileName = file;
  fresh->LoadSettings();
  // Both sides are read through Settings, so the comparison covers what the loaded wizard holds
  // and not the text of the file.
  const TWizardSettings a = w->Settings(), b = fresh->Settings();
  EXPECT_EQ(b.ObjectTypes, a.ObjectTypes);
  EXPECT_EQ(b.NeedOwner, true);
  EXPECT_EQ(b.ParentObjects, QList<int32_t>{0});
  EXPECT_EQ(b.NeedParameters, true);
  // Equal sizes are required before the loop and the later use of snom index both lists.
  ASSERT_EQ(b.Params.size(), a.Params.size());
  for (size_t i = 0; i < a.Params.size(); ++i) {
    EXPECT_EQ(b.Params[i].ParamName, a.Params[i].ParamName) << i;
    EXPECT_EQ(b.Params[i].Checked, a.Params[i].Checked) << i;
    EXPECT_EQ(b.Params[i].Filtered, a.Params[i].Filtered) << i;
    EXPECT_EQ(b.Params[i].OrderID, a.Params[i].OrderID) << i;
  }
  EXPECT_DOUBLE_EQ(b.Params[size_t(snom)].FilterValue.ToDouble(), 2.5);
  EXPECT_TRUE(fresh->DefectInfoBox->isChecked() && fresh->MeasureInfoBox->isChecked());
  EXPECT_FALSE(fresh->OperationsInfoBox->isChecked()) << "the operations boxes are not kept";
  EXPECT_FALSE(fresh->PartsOperationsInfoBox->isChecked());
  EXPECT_EQ(fresh->StyleButtons->checkedId(), 1);
  EXPECT_TRUE(TypeItem(*fresh, potTransformer2W)->checkState(0) == Qt::Checked);
  EXPECT_TRUE(fresh->ForwardButton->isEnabled());
}

// "Список полей..." opens the inventory reports' field chooser; its marks come
// back as positions among the chosen fields.
TEST_F(ReportWizard, TheFieldListIsTheInventoryReportsChooser) {
  InstallReportWizardServices();
  ASSERT_TRUE(SelectReportFieldsEntry());
  QStringList tabs{QStringLiteral("Опора"), QStringLiteral("Пролет")};
  QList<bool> include{true, false};
  // The second value is a mark on the way in and a position on the way out. "Высота" comes in as 1
  // and returns as 0, the first chosen field, though it is second in its tab; the two unmarked
  // fields return as -1.
  QList<QList<QPair<QString, int>>> fields{
      {qMakePair(QStringLiteral("Название"), 0), qMakePair(QStringLiteral("Высота"), 1)},
      {qMakePair(QStringLiteral("Длина"), 0)}};
  QString title;
  FAnswers.AnswerDialog([&](QDialog& d) {
    title = d.windowTitle();
    return ui::mrOk;
  });
  EXPECT_EQ(SelectReportFieldsEntry()(tabs, include, fields), ui::mrOk);
  EXPECT_FALSE(title.isEmpty());
  EXPECT_EQ(include, (QList<bool>{true, false}));
  EXPECT_EQ(fields[0][0].second, -1);
  EXPECT_EQ(fields[0][1].second, 0);
  EXPECT_EQ(fields[1][0].second, -1);
  UninstallReportWizardServices();
  EXPECT_FALSE(SelectReportFieldsEntry());
}

TEST_F(ReportWizard, TheSelectorStartsTheWizardAndABadFileKeepsItClosed) {
  InstallReportWizardServices();
  const QString other = FDir.filePath(QStringLiteral("other.xml"));
  const QString broken = FDir.filePath(QStringLiteral("broken.xml"));
  // The first file is well-formed XML with a foreign root; the second breaks off inside a tag and
  // cannot be parsed.
  for (const auto& [name, bytes] : {std::pair{other, QByteArray("<?xml version=\"1.0\"?><Other/>")},
                                    std::pair{broken, QByteArray("<ReportWizardSettings><Owner")}}) {
    // The file object lives for one pass of the loop, so its destructor closes and flushes it
    // before the wizard reads the file.
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // Another root: the message, then the wizard opens.
  QString file = other;
  // Two answers are queued in the order they are needed: one for the message, one to cancel the
  // wizard that opens after it.
  FAnswers.Answer(ui::mrOk);
  FAnswers.AnswerDialog(ui::mrCancel);
  ReportFamilies().ShowReportWizard(FInfo.get(), QStringLiteral("Отчет.xls"), true, file);
  ASSERT_GE(FAnswers.Questions().size(), 2);
  EXPECT_EQ(FAnswers.Questions()[0].Text, QStringLiteral("Неправильный формат файла настроек! "));
  // A malformed file: the parser's message reaches the caller, no window.
  file = broken;
  EXPECT_THROW(ReportFamilies().ShowReportWizard(FInfo.get(), QStringLiteral("Отчет.xls"), true, file),
               EWizardSettingsError);
  // The count is still 2 after the exception, so the malformed file brought up neither a message
  // nor a window.
  EXPECT_EQ(FAnswers.Questions().size(), 2);
  UninstallReportWizardServices();
  EXPECT_FALSE(ReportFamilies().ShowReportWizard);
}

}  // namespace
}  // namespace tavex::wizard
