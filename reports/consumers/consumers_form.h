#pragma once
// The window "Потребители": the user ticks nets and consumers in the tree of
// the electric networks, enters the calculation period and computes the
// cost of the electricity they took (one row per consumer, tariff and
// meter), sorts the rows by any column and exports them to the workbook
// made from the template "Стоимость электроэнергии".

#include <QDialog>
#include <QList>
#include <cstdint>

#include "objects/typelib/interfaces.h"
#include "platform/system/datetime.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavex {

class TTimeEdit;
namespace spreadsheet {
class IWorkSheet;
}

// Tree states as the node's check state shows them.
enum TConsumerNodeState { cnsUnticked = 2, cnsTicked = 3, cnsPartly = 6 };

class TConsumersForm : public QDialog {
 public:
  explicit TConsumersForm(IPowerInfoSystem* InfoSystem, QWidget* Parent = nullptr);

  QTreeWidget* ObjTreeView;
  TTimeEdit* BegDateEdit;
  TTimeEdit* EndDateEdit;
  QPushButton* CalcBtn;
  QTreeWidget* ReportView;
  QLabel* CountLabel;
  QPushButton* CloseButton;
  QPushButton* ToExcelBtn;
  QProgressBar* ProgressBar;

  IPowerInfoSystem* PIS;
  ComPtr<IPowerObject> SelectedObject;
  QList<int32_t> SelectedIDs;
  TDateTime CalcBeginDate = 0;
  TDateTime CalcEndDate = 0;

  void FillNetTree();
  static TConsumerNodeState NodeState(const QTreeWidgetItem* Node);
  // A press at Pos (viewport coordinates): ticks or unticks the node when
  // it lands on the node's state image.
  void ObjTreeViewMouseDown(const QPoint& Pos);
  void ObjTreeViewExpanding(QTreeWidgetItem* Node);
  void ObjTreeViewDblClick();
  void CalcBtnClick();
  void ReportViewColumnClick(int Column);
  int SortState(int Column) const { return FSortTags.value(Column); }
  void ToExcelBtnClick();
  // The dates into F2 and F3, the rows from row 5 on, framed.
  void WriteSheet(spreadsheet::IWorkSheet* Sheet);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void SetNodeState(QTreeWidgetItem* Node, TConsumerNodeState State);
  QTreeWidgetItem* AddNode(QTreeWidgetItem* Parent, IPowerObject* Object, int Image, bool Placeholder);
  void CheckNetBranch(int32_t ID, QTreeWidgetItem* Node, bool Check);
  void PropagateUp(QTreeWidgetItem* Node, bool Check);
  void Select(int32_t ID);
  void Unselect(int32_t ID);
  // -1, 0 or 1: the order of two result rows under the sorted column.
  int CompareRows(const QTreeWidgetItem* A, const QTreeWidgetItem* B) const;
  void SortRows();

  QList<int> FSortTags;
};

// Opens the window modally on the information system; false, as always.
bool ShowConsumersForm(IPowerInfoSystem* InfoSystem);

}  // namespace tavex
