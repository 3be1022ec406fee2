#pragma once
// TWorkPlansForm, "Работы": the works of one object (with their subworks)
// or of the whole system, one tab per status as a tree, and the overdue
// works; works are added, opened in the work card and deleted from here.

#include <QDialog>
#include <cstdint>

#include "platform/automation/unknown.h"

class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavex {

class IPowerInfoSystem;
class IPowerObject;
class TPowerTree;
class TPowerTreeNode;

class TWorkPlansForm : public QDialog {
 public:
  TWorkPlansForm(const ComPtr<IPowerObject>& TopObj, const ComPtr<IPowerInfoSystem>& Info, QWidget* Parent = nullptr);

  // The status trees (tags 1 to 4) and the overdue list.
  QTreeWidget* StatusTree(int Tag) const { return FTrees[Tag - 1]; }
  QTreeWidget* RetardedList() const { return FRetarded; }
  QTabWidget* Pages() const { return FPages; }
  QToolButton* Button(int Tag, const char* Kind) const;

  void RefreshButtonClick();
  void FillWorkTree(int Tag);
  void ExpandWorkNode(QTreeWidgetItem* Item);
  void AddButtonClick();
  void EditButtonClick();
  void DeleteButtonClick();
  void FillRetardedList();
  void EditRetardedButtonClick();
  static TPowerTreeNode* NodeOf(const QTreeWidgetItem* Item);

 private:
  int ActiveTag() const;
  QTreeWidget* ActiveTree() const;
  bool Belongs(const TPowerTreeNode* Node, int Tag) const;
  QTreeWidgetItem* AddWorkNode(TPowerTreeNode* Node, QTreeWidgetItem* Parent, QTreeWidget* Tree, int Tag);
  void UpdateButtons(int Tag);
  void PruneUp(QTreeWidgetItem* Parent, int Tag);
  void RefillOthers(int Tag);
  void LoadTree();

  ComPtr<IPowerObject> FTopObj;
  ComPtr<IPowerInfoSystem> FPIS;
  TPowerTree* FWT = nullptr;
  QTabWidget* FPages;
  QTreeWidget* FTrees[4];
  QTreeWidget* FRetarded;
  QToolButton* FEditRetarded;
};

// The works window for the object (none: the whole system) on a page
// (0 to 4; anything else gives page 0), modal.
void ShowWorkPlans(const ComPtr<IPowerObject>& TopObj, int PageIndex);

}  // namespace tavex
