#pragma once
// TItemListPage: the page of a card (or a small window) that lists items an
// object keeps in lists of their own, stored at once when added, edited or
// deleted (insulators, fittings, buses, doors, relay protection devices). A
// tool bar with refresh, add, edit and delete over a list whose rows carry
// the item's key; edit and delete follow the selection, add only while the
// card's object is stored; the list is refilled when the page is shown and
// after each add or edit that stored something.

#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>

class QAction;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavex {

class TItemListPage : public QWidget {
 public:
  TItemListPage(const QStringList& Columns, QWidget* Parent = nullptr);

  QTreeWidget* List() const { return FList; }
  QToolBar* ToolBar() const { return FToolBar; }
  QAction* RefreshAction() const { return FRefresh; }
  QAction* AddAction() const { return FAdd; }
  QAction* EditAction() const { return FEdit; }
  QAction* DeleteAction() const { return FDelete; }

  // Fills the rows (AddRow); the list is empty when it runs.
  std::function<void()> OnFill;
  // Each returns true when it stored something (add, edit: the list is
  // refilled) or deleted the item (delete: its row goes); false leaves the
  // list as it is.
  std::function<bool()> OnAdd;
  std::function<bool(QTreeWidgetItem* Row)> OnEdit;
  std::function<bool(QTreeWidgetItem* Row)> OnDelete;
  // Whether adding is possible now (the object is stored); none: always.
  std::function<bool()> CanAdd;

  void Refill();
  QTreeWidgetItem* AddRow(const QStringList& Texts, int32_t Key, int32_t Image = -1, QTreeWidgetItem* Parent = nullptr);
  static int32_t RowKey(const QTreeWidgetItem* Row);
  QTreeWidgetItem* Selected() const;
  // Enables the actions for the selection and the object's state.
  virtual void UpdateActions();

  void AddClick();
  void EditClick();
  void DeleteClick();

 protected:
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  QTreeWidget* FList;
  QToolBar* FToolBar;
  QAction* FRefresh;
  QAction* FAdd;
  QAction* FEdit;
  QAction* FDelete;
};

}  // namespace tavex
