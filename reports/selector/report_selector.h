#pragma once
// The report selector "Выберите вид отчета": the tree of report kinds
// filtered for the objects it was opened for, the description and template
// of the chosen kind, and "Выполнить", which hands the kind to its family.
// It keeps four of the user's choices under Software\TavexSoft\TavexPower\Reports.

#include <QDialog>
#include <QList>
#include <QString>
#include <cstdint>

#include "platform/automation/unknown.h"
#include "reports/kinds/report_kinds.h"

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavex {

class IPowerInfoSystem;
class IPowerObject;
class TStorage;
namespace spreadsheet {
class IApplication;
}

// Tree items carry the kind code and their image in these roles.
inline constexpr int kReportCodeRole = Qt::UserRole;
inline constexpr int kReportImageRole = Qt::UserRole + 1;

class TReportSelectorForm : public QDialog {
 public:
  TReportSelectorForm(QWidget* Owner, IPowerInfoSystem* InfoSystem);
  ~TReportSelectorForm() override;

  ComPtr<IPowerObject> CurrObj;
  // The folder icons change only once FilterReports has run.
  bool ReportsTreeReady = false;
  IPowerInfoSystem* PIS;
  QList<PowerObjectTypesConstants> CurrObjTypes;
  QString ObjIDList;
  QString WizardTemplateName;
  QString WizardSettingsFileName;

  QWidget* AnchorPanel;
  QWidget* Panel1;
  QTreeWidget* ReportsTree;
  QSplitter* Splitter1;
  QWidget* RightPanel;
  QPlainTextEdit* DescMemo;
  QLabel* TemplateLabel;
  QLineEdit* TemplateEdit;
  QCheckBox* InventoryTuningCheck;
  QPushButton* NewReportButton;
  QPushButton* RunButton;
  QPushButton* CancelButton;
  TStorage* Storage;

  // Removes every kind not allowed for all of CurrObjTypes, keeping the
  // groups above the allowed ones.
  void FilterReports();
  // Runs the selected kind (also the double click and the wizard's call).
  void RunButtonClick();
  void NewReportButtonClick();
  // The selected node's kind; rkNoKind when none is selected.
  TReportKindCode SelectedCode() const;
  // The first node in tree order that carries the kind.
  QTreeWidgetItem* FindNode(TReportKindCode Code) const;
  int32_t NodeCount() const;

 protected:
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void FillTree();
  void ReportsTreeChange();
  // False when nothing ran (a folder, the settings file not chosen).
  // WizardMade: the wizard made a report before it was closed.
  bool RunKind(spreadsheet::IApplication* Application, TReportKindCode Code, bool& WizardMade);
};

// The unit's flags, shared with the wizard's embedded selector.
bool& ReportUseTuning();
bool& ReportFromFile();
// The four registry values of the selector, read into and written from a form.
void LoadReportSelectorSettings(TReportSelectorForm& Form);
void SaveReportSelectorSettings(const TReportSelectorForm& Form);

// The selector for the object (may be null), modal.
void ShowReportSelector(IPowerInfoSystem* InfoSystem, IPowerObject* CurrentObject);

}  // namespace tavex
