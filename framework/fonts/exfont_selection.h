#pragma once
// The item codes a user has selected in an ex-font, ascending and without
// repeats; the clipboard and deletion operations read and fill it.

#include <vector>

namespace tavex {

class TEFSelectedItems {
 public:
  void Assign(const TEFSelectedItems& Source) { FItems = Source.FItems; }
  void Add(int ItemCode);
  void Remove(int ItemCode);
  bool Exists(int ItemCode) const;
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  // The code at Index, or -1 outside the set.
  int operator[](int Index) const;
  TEFSelectedItems& it() { return *this; }

 private:
  std::vector<int> FItems;
};

}  // namespace tavex
