#pragma once
// The report wizard "Мастер отчетов": six pages (object types, general
// conditions, conditions on parameters, conditions on works, a standard
// report, output), the parameter list behind them, the embedded report
// selector, and the settings file.

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "reports/wizard/param_list.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace tavex {

class IPowerInfoSystem;
class TReportSelectorForm;

namespace wizard {

struct TWizardSettings;

class TReportWizardForm : public QDialog {
 public:
  TReportWizardForm(QWidget* Owner, IPowerInfoSystem* InfoSystem);
  ~TReportWizardForm() override;

  TParamList ParamList;
  std::vector<PowerObjectTypesConstants> ObjectTypes;
  std::unique_ptr<TReportSelectorForm> RepSelFrm;
  IPowerInfoSystem* PIS;
  QString WizardTemplateName;
  QString SettingsFileName;
  QList<int32_t> ParentObjects;
  // Set by a run of "Готово" that made its report: one that ended without
  // the user being told anything or cancelling a dialog of it.
  bool ReportMade = false;

  QTabWidget* PageControl;
  QTreeWidget* ObjectTypeList;
  QCheckBox* NeedSelectedBox;
  QCheckBox* NeedOwnerBox;
  QComboBox* OwnerEdit;
  QCheckBox* NeedAttendantBox;
  QComboBox* AttendantEdit;
  QCheckBox* NeedParentBox;
  QTreeWidget* ParentTreeView;
  QCheckBox* NeedParametersBox;
  QWidget* ParametersPanel;
  QCheckBox* NeedEventsBox;
  QWidget* EventsPanel;
  QCheckBox* StandartReportCheckBox;
  QWidget* RepSelFrmPanel;
  QCheckBox *CommonInfoBox, *TechInfoBox, *PartsInfoBox, *WorksInfoBox, *OperationsInfoBox, *RecursiveBox,
      *DefectInfoBox, *MeasureInfoBox, *PartsCommonInfoBox, *PartsTechInfoBox, *PartsWorksInfoBox,
      *PartsOperationsInfoBox, *PartsDefectInfoBox, *PartsMeasureInfoBox;
  QGroupBox* StyleSelectGroup;
  QButtonGroup* StyleButtons;
  QPushButton *CommonInfoBtn, *TechInfoBtn, *SelectAll, *ClearAll;
  QPushButton *SaveButton, *BackwardButton, *ForwardButton, *ExitButton;

  void FillObjectTypes();
  void ObjectTypeListClick();
  void ForwardButtonClick();
  void BackwardButtonClick();
  void NeedParentBoxClick();
  void ParentTreeViewExpanding(QTreeWidgetItem* Node);
  void NeedParametersBoxClick();
  void NeedEventsBoxClick();
  void StandartReportCheckBoxClick();
  void FollowOutputBoxes();
  void OnCheckBoxes(bool Mark);
  void OnListBtnClick(bool Common);
  void ClearPanel(QWidget* Panel);
  void EnablePanel(QWidget* Panel);
  void DisablePanel(QWidget* Panel);
  bool ParamListMatches() const;
  int CurrentPage() const;

  // The settings file.
  TWizardSettings Settings() const;
  QByteArray SaveWizardSettings() const;
  void SaveButtonClick();
  void LoadSettings();

 private:
  void ShowPage(int Page);
  void BuildParametersPanel();
  void BuildEventsPanel();
  void GiveBackSelector();
  void Run();
};

// The finishing step (the query and the output); empty until it is built,
// and then the wizard's "Готово" fails naming it.
std::function<void(TReportWizardForm& Wizard)>& BuildWizardQueryEntry();
// The field-list dialog of the standard reports (tab names, flags in and
// out, the names per tab with their marks in and positions out, -1 for not
// chosen): its modal result.
std::function<int(const QStringList& Tabs, QList<bool>& Include, QList<QList<QPair<QString, int>>>& Fields)>&
SelectReportFieldsEntry();

// True when the wizard made a report before it was closed.
bool ShowReportWizard(IPowerInfoSystem* PIS, const QString& TemplateName, bool UseSettingsFile,
                      QString& SettingsFileName);

}  // namespace wizard
}  // namespace tavex
