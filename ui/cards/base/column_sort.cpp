/*
 * Sorts the top-level rows of a tree widget itself, with Qt's own sorting switched off. A header
 * click changes the column's state, which is stored in the header item, and Sort reads the states
 * back and reorders the rows.
 */
#include "ui/cards/base/column_sort.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>

#include "core/images/tavex_images.h"

namespace tavex {

namespace {
constexpr int kStateRole = Qt::UserRole + 40;
}

TThreeStateSort::TThreeStateSort(QTreeWidget* List, int IdRole) : FList(List), FIdRole(IdRole) {
  FList->setSortingEnabled(false);
  FList->header()->setSectionsClickable(true);
  FList->header()->setSortIndicatorShown(false);
  QObject::connect(FList->header(), &QHeaderView::sectionClicked, FList, [this](int Column) { ColumnClick(Column); });
}

int TThreeStateSort::State(int Column) const { return FList->headerItem()->data(Column, kStateRole).toInt(); }

void TThreeStateSort::ColumnClick(int Column) {
  QTreeWidgetItem* header = FList->headerItem();
  auto set = [&](int C, int State) {
    header->setData(C, kStateRole, State);
    header->setIcon(C, State == 0 ? QIcon()
                                  : GetTavexSmallImages().Icon(State > 0 ? kSortAscendingImage : kSortDescendingImage));
  };
  switch (State(Column)) {
    case 0:
      for (int c = 0; c < FList->columnCount(); ++c) set(c, 0);
      set(Column, 1);
      break;
    case 1: set(Column, -1); break;
    default: set(Column, 0); break;
  }
  Sort();
}

void TThreeStateSort::Sort() {
  int column = -1;
  for (int c = 0; c < FList->columnCount() && column < 0; ++c)
    if (State(c) != 0) column = c;
  const int state = column >= 0 ? State(column) : 0;
  // The rows are taken out of the list and belong to no widget until addTopLevelItems returns
  // them.
  QList<QTreeWidgetItem*> rows;
  while (FList->topLevelItemCount() > 0) rows.append(FList->takeTopLevelItem(0));
  // Being stable, the sort leaves rows with equal texts in their previous order.
  std::stable_sort(rows.begin(), rows.end(), [&](const QTreeWidgetItem* A, const QTreeWidgetItem* B) {
    if (column < 0) return A->data(0, FIdRole).toInt() < B->data(0, FIdRole).toInt();
    // The state is 1 or -1 and flips the sign: a comparison of -1 puts A first when ascending, and
    // B first when descending.
    return A->text(column).compare(B->text(column), Qt::CaseInsensitive) * state < 0;
  });
  FList->addTopLevelItems(rows);
}

}  // namespace tavex
