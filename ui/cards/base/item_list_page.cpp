/*
 * Shows a list over a tool bar and leaves the work on the items to callbacks its owner assigns.
 * Tool bar actions, a double click and Enter lead to the same click methods, which call a callback
 * and, when it reports success, refill the list or drop the row. Refill empties the list before
 * OnFill adds rows again, so row pointers and the selection do not outlive it.
 */
#include "ui/cards/base/item_list_page.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/widgets/header_widths.h"
#include "controls/trees/ex_tree_view.h"

namespace tavex {

namespace {
// AddRow writes the key under this role in column 0 and RowKey reads it there; other data put in
// that place would replace the key.
constexpr int kKeyRole = Qt::UserRole;
}

TItemListPage::TItemListPage(const QStringList& Columns, QWidget* Parent) : QWidget(Parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FList = new QTreeWidget(this);
  FList->setObjectName(QStringLiteral("ItemsView"));
  FList->setHeaderLabels(Columns);
  FList->setRootIsDecorated(false);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->header()->setSectionsClickable(false);
  FList->header()->setStretchLastSection(true);
  WidenSectionsToCaptions(FList->header());
  FList->installEventFilter(this);
  layout->addWidget(FList, 1);
  FToolBar = new QToolBar(this);
  FToolBar->setObjectName(QStringLiteral("ItemsToolBar"));
  FRefresh = FToolBar->addAction(QStringLiteral("Обновить"));
  FRefresh->setToolTip(QStringLiteral("Обновить список"));
  FAdd = FToolBar->addAction(QStringLiteral("Добавить"));
  FToolBar->addSeparator();
  FEdit = FToolBar->addAction(QStringLiteral("Изменить"));
  FDelete = FToolBar->addAction(QStringLiteral("Удалить"));
  layout->addWidget(FToolBar);
  QObject::connect(FRefresh, &QAction::triggered, this, [this] { Refill(); });
  QObject::connect(FAdd, &QAction::triggered, this, [this] { AddClick(); });
  QObject::connect(FEdit, &QAction::triggered, this, [this] { EditClick(); });
  QObject::connect(FDelete, &QAction::triggered, this, [this] { DeleteClick(); });
  QObject::connect(FList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
  QObject::connect(FList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { EditClick(); });
  // No callback is assigned yet, so add, edit and delete start disabled. An override of
  // UpdateActions does not run from this constructor.
  UpdateActions();
}

void TItemListPage::Refill() {
  FList->setUpdatesEnabled(false);
  FList->clear();
  if (OnFill) OnFill();
  FList->setUpdatesEnabled(true);
  UpdateActions();
}

// Without a Parent the row is added at the top level. Image 0 is a real index; a negative one sets
// no image.
QTreeWidgetItem* TItemListPage::AddRow(const QStringList& Texts, int32_t Key, int32_t Image, QTreeWidgetItem* Parent) {
  auto* row = Parent ? new QTreeWidgetItem(Parent, Texts) : new QTreeWidgetItem(FList, Texts);
  row->setData(0, kKeyRole, Key);
  if (Image >= 0) SetNodeImageIndex(row, Image);
  return row;
}

// Gives 0 for no row and for a row without a key, so an item whose key is 0 cannot be told from
// either.
int32_t TItemListPage::RowKey(const QTreeWidgetItem* Row) { return Row ? Row->data(0, kKeyRole).toInt() : 0; }

QTreeWidgetItem* TItemListPage::Selected() const {
  const QList<QTreeWidgetItem*> rows = FList->selectedItems();
  return rows.isEmpty() ? nullptr : rows.first();
}

void TItemListPage::UpdateActions() {
  const bool selected = Selected() != nullptr;
  FEdit->setEnabled(selected && OnEdit);
  FDelete->setEnabled(selected && OnDelete);
  FAdd->setEnabled(OnAdd && (!CanAdd || CanAdd()));
}

// CanAdd may change its answer without any signal reaching the page, so it is asked again before
// OnAdd runs.
void TItemListPage::AddClick() {
  UpdateActions();
  if (!FAdd->isEnabled()) return;
  if (OnAdd()) Refill();
}

// Double click and Enter arrive here even while the action is disabled, hence the checks. After a
// successful edit Refill destroys the row.
void TItemListPage::EditClick() {
  QTreeWidgetItem* row = Selected();
  if (!row || !OnEdit) return;
  if (OnEdit(row)) Refill();
}

// OnDelete must leave the row itself alone, since it is deleted here, along with its child rows.
void TItemListPage::DeleteClick() {
  QTreeWidgetItem* row = Selected();
  if (!row || !OnDelete) return;
  // A refused delete keeps its row, so rows and items stay in step.
  if (OnDelete(row)) delete row;
  UpdateActions();
}

void TItemListPage::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  Refill();
}

// Enter is consumed even with no row selected, so it goes no further than the list, for instance
// to a dialog's default button.
bool TItemListPage::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FList && Event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      EditClick();
      return true;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

}  // namespace tavex
