#pragma once
// The three-state column sort of a card's report list: a click on an
// unsorted column sorts by it ascending (the others unsorted), a second
// click descending, a third returns the rows to the order of the ids they
// carry. The first column compares the captions, the others their texts,
// both case-insensitively.

#include <cstdint>

class QTreeWidget;

namespace tavex {

// The header images of an ascending and a descending column.
inline constexpr int32_t kSortAscendingImage = 200;
inline constexpr int32_t kSortDescendingImage = 201;

class TThreeStateSort {
 public:
  // Rows carry their id in IdRole of column 0.
  TThreeStateSort(QTreeWidget* List, int IdRole);
  // A click on the column's header.
  void ColumnClick(int Column);
  // The state of a column: 0 unsorted, 1 ascending, -1 descending.
  int State(int Column) const;
  // Orders the rows by the columns' states.
  void Sort();

 private:
  QTreeWidget* FList;
  int FIdRole;
};

}  // namespace tavex
