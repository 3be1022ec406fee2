#pragma once
// "Выбор значения": one record of a dictionary picked from a flat list with
// a text search, or from the tree of its groups for dictionaries that define
// one. The key of the record, 0 for "<не задано>", -1 when cancelled.

#include <QDialog>
#include <QList>
#include <QString>
#include <cstdint>

class QListWidget;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace tavex {

class TListSearchPanel;

class TSelectDictValueFrm : public QDialog {
 public:
  explicit TSelectDictValueFrm(QWidget* Parent = nullptr);

  bool UseTreeSelector = false;
  int32_t DictType = 0;

  QListWidget* TypesList() const { return FTypesList; }
  QTreeWidget* TreeView() const { return FTreeView; }
  TListSearchPanel* SearchPanel() const { return FSearchPanel; }
  QToolButton* SpeedButtonDict() const { return FSpeedButtonDict; }
  QPushButton* OkButton() const { return FOkButton; }

  // The key of the selected record (tree node or list item); 0 for none.
  int32_t SelectedKey() const;
  // Selects the node or item carrying the key; false when none does.
  bool SelectKey(int32_t Key);
  void SpeedButtonDictClick();

 private:
  void UpdateTreeOk();
  QListWidget* FTypesList;
  QTreeWidget* FTreeView;
  TListSearchPanel* FSearchPanel;
  QToolButton* FSpeedButtonDict;
  QPushButton* FOkButton;
  QPushButton* FCancelButton;
};

// Leaves out the records whose keys are in Exclude (list mode only).
int32_t SelectDictValue(int32_t DictType, const QString& Caption, const QList<int32_t>& Exclude = {});

}  // namespace tavex
