/*
 * Keeps the item codes in one sorted vector: insertion and removal find their place by lower bound
 * and leave the order intact, which the binary search of a membership test and the index access
 * both rely on.
 */
#include "framework/fonts/exfont_selection.h"

#include <algorithm>

namespace tavex {

void TEFSelectedItems::Add(int ItemCode) {
  const auto At = std::lower_bound(FItems.begin(), FItems.end(), ItemCode);
  if (At == FItems.end() || *At != ItemCode) FItems.insert(At, ItemCode);
}

void TEFSelectedItems::Remove(int ItemCode) {
  const auto At = std::lower_bound(FItems.begin(), FItems.end(), ItemCode);
  if (At != FItems.end() && *At == ItemCode) FItems.erase(At);
}

bool TEFSelectedItems::Exists(int ItemCode) const {
  return std::binary_search(FItems.begin(), FItems.end(), ItemCode);
}

int TEFSelectedItems::operator[](int Index) const {
  return Index < 0 || Index >= Count() ? -1 : FItems[static_cast<size_t>(Index)];
}

}  // namespace tavex
