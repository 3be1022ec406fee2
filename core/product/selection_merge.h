#pragma once
// How a new pick joins a selection by the keys held: Shift adds, Ctrl
// toggles, Alt removes, no key replaces (Shift before Ctrl before Alt).

#include <unordered_set>
#include <vector>

#include "core/product/keyboard.h"

namespace tavex {

// Selection keeps its order; added items go to its end in the order of
// NewItems. Membership is hashed, so large picks cost linear time.
template <class T>
void MergeSelectionByShift(std::vector<T>& Selection, const std::vector<T>& NewItems, TShiftState Shift) {
  if (Shift.Contains(ssShift)) {
    std::unordered_set<T> Present(Selection.begin(), Selection.end());
    for (const T& Item : NewItems)
      if (Present.insert(Item).second) Selection.push_back(Item);
  } else if (Shift.Contains(ssCtrl)) {
    std::unordered_set<T> Present(Selection.begin(), Selection.end());
    std::unordered_set<T> Seen;
    std::unordered_set<T> Dropped;
    for (const T& Item : NewItems) {
      if (!Seen.insert(Item).second) continue;  // each item toggles once
      if (Present.count(Item))
        Dropped.insert(Item);
      else
        Selection.push_back(Item);
    }
    if (!Dropped.empty()) std::erase_if(Selection, [&](const T& Item) { return Dropped.count(Item) != 0; });
  } else if (Shift.Contains(ssAlt)) {
    const std::unordered_set<T> Removed(NewItems.begin(), NewItems.end());
    std::erase_if(Selection, [&](const T& Item) { return Removed.count(Item) != 0; });
  } else {
    Selection = NewItems;
  }
}

}  // namespace tavex
