#pragma once
// "Выберите тип подработы": the work types by object type, with their
// subworks loaded on expansion; only a work type unrelated to the given one
// in the subwork hierarchy can be chosen. The path to the chosen node can be
// remembered ("WorkTypeSelectorTree") and is reopened next time.

#include <QDialog>
#include <cstdint>

class QCheckBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavex {

class TSelectWorkTypeForm : public QDialog {
 public:
  explicit TSelectWorkTypeForm(QWidget* Parent = nullptr);

  int32_t WorkTypeID = 0;
  QTreeWidget* TreeView() const { return FTree; }
  QCheckBox* StoreTreePosBox() const { return FStore; }
  QPushButton* OkButton() const { return FOk; }

  void LoadTopLevel();
  // Loads the children of a node that still has its placeholder.
  void Expand(QTreeWidgetItem* Node);
  void UpdateOk();
  // Walks the remembered path, expanding and selecting; a stored value that
  // is no list of integers leaves the tree as loaded.
  void ReopenPath();
  // The path of the selected node, top first, each key followed by ",".
  QString SelectedPath() const;

 private:
  QTreeWidget* FTree;
  QCheckBox* FStore;
  QPushButton* FOk;
};

// The chosen work type's key, 0 when cancelled.
int32_t SelectSubworkType(int32_t WorkTypeID);

}  // namespace tavex
