/*
 * Two dialogs for the defects of one power object: TDefectsForm shows them in a tree that a check
 * box can narrow, and TDefectDetailsForm edits a single defect. The accessors hand out the child
 * widgets and the click handlers are public, so a caller can fill the fields and drive a dialog
 * without a user. ShowDefects and ShowDefectDetails take the same objects as the two constructors.
 */
#pragma once
// The defects of an object: the list "Неисправности" (all, or only those
// not repaired) and the card "Неисправность" with its type, value, dates,
// note, causes and effects.

#include <QDialog>

#include "platform/automation/unknown.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace tavex {

class IPowerDefect;
class IPowerObject;
class TCustomDateTimeEdit;
class TFloatEdit;

// An empty Defect opens the card for a new defect, which has no row in the database until
// PostButtonClick returns true.
class TDefectDetailsForm : public QDialog {
 public:
  TDefectDetailsForm(const ComPtr<IPowerObject>& Object, const ComPtr<IPowerDefect>& Defect, QWidget* Parent = nullptr);

  // A borrowed pointer: the reference stays with FDefect, so code that needs the defect after the
  // card is gone must hold its own ComPtr.
  IPowerDefect* CurrDefect() const { return FDefect.get(); }
  QComboBox* DefectTypeBox() const { return FTypeBox; }
  TFloatEdit* DefectValueEdit() const { return FValueEdit; }
  QLabel* UnitsLabel() const { return FUnits; }
  TCustomDateTimeEdit* DetectionDateEdit() const { return FDetection; }
  TCustomDateTimeEdit* NeedRepairEdit() const { return FNeedRepair; }
  TCustomDateTimeEdit* RepairDateEdit() const { return FRepair; }
  QPlainTextEdit* DefectMemo() const { return FMemo; }
  QTreeWidget* CauseListView() const { return FCauses; }
  QTreeWidget* EffectsListView() const { return FEffects; }
  QToolButton* AddCauseButton() const { return FAddCause; }
  QMenu* CausesPopupMenu() const { return FCausesMenu; }

  void DefectTypeBoxChange();
  void RefreshCauseButtonClick();
  // Adding a CauseTypeID that the defect already has leaves one stored cause and one row in the
  // list.
  void AddCause(int32_t CauseTypeID);
  void DelCauseButtonClick();
  // The checks, then the write; true when the defect was written.
  bool PostButtonClick();

 private:
  void Defect2Panel();
  void FillEffects();
  void BuildCausesPopup(int32_t DefectTypeID);
  void EnableCauseButtons(bool Enabled);

  ComPtr<IPowerObject> FObject;
  ComPtr<IPowerDefect> FDefect;
  QComboBox* FTypeBox;
  TFloatEdit* FValueEdit;
  QLabel* FUnits;
  TCustomDateTimeEdit* FDetection;
  TCustomDateTimeEdit* FNeedRepair;
  TCustomDateTimeEdit* FRepair;
  QPlainTextEdit* FMemo;
  QTreeWidget* FCauses;
  QTreeWidget* FEffects;
  QToolButton* FRefreshCause;
  QToolButton* FAddCause;
  QToolButton* FDelCause;
  QMenu* FCausesMenu;
  QPushButton* FPostButton;
};

class TDefectsForm : public QDialog {
 public:
  explicit TDefectsForm(const ComPtr<IPowerObject>& Object, QWidget* Parent = nullptr);

  // Clicking the box does not change the rows by itself; the new filter shows after the next
  // RefreshButtonClick.
  QCheckBox* StatusCheckBox() const { return FStatus; }
  QTreeWidget* DefectsView() const { return FView; }

  void RefreshButtonClick();
  void AddButtonClick();
  void EditButtonClick();
  // Works on the current row of the tree, so a caller sets the current item first.
  void DeleteButtonClick();

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  ComPtr<IPowerObject> FObj;
  QCheckBox* FStatus;
  QTreeWidget* FView;
};

void ShowDefects(const ComPtr<IPowerObject>& Object);
void ShowDefectDetails(const ComPtr<IPowerObject>& Object, const ComPtr<IPowerDefect>& Defect);

}  // namespace tavex
