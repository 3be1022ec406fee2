#pragma once
// TWorkDetailsForm: the work card. One work with the tree of its subworks;
// the panel edits the selected work (type, status flags with their dates,
// note), and the card adds subworks for the same or another object and
// deletes works.

#include <QDialog>
#include <cstdint>

#include "platform/automation/unknown.h"

class QAction;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavex {

class IPowerInfoSystem;
class IPowerObject;
class IPowerWork;
class TCustomDateTimeEdit;
class TTreeEdit;

class TWorkDetailsForm : public QDialog {
 public:
  explicit TWorkDetailsForm(const ComPtr<IPowerWork>& Work, QWidget* Parent = nullptr);

  void RefreshButtonClick();
  void Work2Tree(QTreeWidgetItem* Item, IPowerWork* Work);
  void Work2Panel(IPowerWork* Work);
  void ExpandItem(QTreeWidgetItem* Item);
  // The checks, then the write; true when the work was stored.
  bool SaveButtonClick();
  void DeleteButtonClick();
  // "Записать изменения?" for pending changes: true when none are left.
  bool SettleChanges();
  void AddSameObjectClick();
  void AddChooseObjectClick();
  void AddTemplateClick();
  QAction* AddTemplateAction() const { return FAddTemplate; }

  bool IsNew() const { return FIsNew; }
  bool IsModified() const { return FIsModified; }
  IPowerWork* CurrWork() const { return FCurrWork.get(); }
  QTreeWidget* WorksTreeView() const { return FTree; }
  QTabWidget* PageControl() const { return FPages; }
  TTreeEdit* WorkTypeEdit() const { return FWorkTypeEdit; }
  QCheckBox* IsPlannedBox() const { return FIsPlanned; }
  QCheckBox* IsApprovedBox() const { return FIsApproved; }
  QCheckBox* IsStartedBox() const { return FIsStarted; }
  QCheckBox* IsEndedBox() const { return FIsEnded; }
  QCheckBox* IsAcceptedBox() const { return FIsAccepted; }
  TCustomDateTimeEdit* PlanDateEdit() const { return FPlanDate; }
  TCustomDateTimeEdit* ApprovDateEdit() const { return FApprovDate; }
  TCustomDateTimeEdit* StartPlanEdit() const { return FStartPlan; }
  TCustomDateTimeEdit* EndPlanEdit() const { return FEndPlan; }
  TCustomDateTimeEdit* StartRealEdit() const { return FStartReal; }
  TCustomDateTimeEdit* EndRealEdit() const { return FEndReal; }
  QPlainTextEdit* NotesMemo() const { return FNotes; }
  QToolButton* AddSubworkButton() const { return FAddSubwork; }
  QToolButton* DeleteButton() const { return FDelete; }

 protected:
  void done(int Result) override;

 private:
  void BoxRules();
  void SetModified() { if (!FFilling) FIsModified = true; }
  void ItemChanged(QTreeWidgetItem* Current, QTreeWidgetItem* Previous);
  void MarkForNewSubwork(QTreeWidgetItem* Item);
  bool Fail(const QString& Message, QWidget* Focus);

  ComPtr<IPowerInfoSystem> FPIS;
  ComPtr<IPowerWork> FTopWork;
  ComPtr<IPowerWork> FCurrWork;
  ComPtr<IPowerObject> FCurrObj;
  bool FIsNew = false;
  bool FIsModified = false;
  bool FFilling = false;
  bool FReverting = false;

  QTreeWidget* FTree;
  QToolButton* FAddSubwork;
  QToolButton* FDelete;
  QAction* FAddSameObject;
  QAction* FAddTemplate;
  QTabWidget* FPages;
  TTreeEdit* FWorkTypeEdit;
  QCheckBox* FIsPlanned;
  QCheckBox* FIsApproved;
  QCheckBox* FIsStarted;
  QCheckBox* FIsEnded;
  QCheckBox* FIsAccepted;
  TCustomDateTimeEdit* FPlanDate;
  TCustomDateTimeEdit* FApprovDate;
  TCustomDateTimeEdit* FStartPlan;
  TCustomDateTimeEdit* FEndPlan;
  TCustomDateTimeEdit* FStartReal;
  TCustomDateTimeEdit* FEndReal;
  QPlainTextEdit* FNotes;
};

// The text of a work's item: its date, object and type and its state. The
// plans list shows the real start of a work without status and of a started
// one, and formats dates that are not set like any other; the card leaves
// them empty.
QString WorkItemText(IPowerWork* Work, bool PlansList);

// The work card, modal. A new work: true when it was stored and the card
// kept it; an existing one: true unless it was deleted.
bool ShowWorkDetails(const ComPtr<IPowerWork>& Work);

}  // namespace tavex
