#pragma once
// "Значения для удаления": a list of texts with check marks, from which the
// user checks the ones an operation is to take, with the picker's search.

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>

class QListWidget;
class QPushButton;

namespace tavex {

class TListSearchPanel;

class TItemsListFrm : public QDialog {
 public:
  explicit TItemsListFrm(QWidget* Parent = nullptr);

  QListWidget* ItemsList() const { return FItemsList; }
  TListSearchPanel* SearchPanel() const { return FSearchPanel; }
  QPushButton* SelectAll() const { return FSelectAll; }
  QPushButton* ClearAll() const { return FClearAll; }
  QPushButton* Ok() const { return FOk; }

  void SetAllChecked(bool Checked);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  QListWidget* FItemsList;
  TListSearchPanel* FSearchPanel;
  QPushButton* FSelectAll;
  QPushButton* FClearAll;
  QPushButton* FOk;
  QPushButton* FCancel;
};

// On OK the list keeps its checked items in their displayed order; on any
// other close it stays as it was. A non-empty Caption2 wins over Caption.
bool SelectCheckedItems(int32_t DictType, QList<QPair<QString, int32_t>>& Items, const QString& Caption,
                        const QString& Caption2);

}  // namespace tavex
