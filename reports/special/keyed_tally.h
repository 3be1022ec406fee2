#pragma once
// A keyed tally of the reports: distinct keys in the order they were first
// met, each with its count or sum; keys compared exactly or without letter
// case (the form met first is kept).

#include <QString>
#include <utility>
#include <vector>

namespace tavex {

template <class V = int32_t>
class TKeyedTally {
 public:
  explicit TKeyedTally(Qt::CaseSensitivity Case = Qt::CaseInsensitive) : FCase(Case) {}
  void Add(const QString& Key, V Value = V(1)) {
    for (auto& [key, value] : FItems)
      if (key.compare(Key, FCase) == 0) {
        value += Value;
        return;
      }
    FItems.emplace_back(Key, Value);
  }
  std::vector<std::pair<QString, V>>& Items() { return FItems; }
  const std::vector<std::pair<QString, V>>& Items() const { return FItems; }
  bool IsEmpty() const { return FItems.empty(); }
  void Clear() { FItems.clear(); }

 private:
  Qt::CaseSensitivity FCase;
  std::vector<std::pair<QString, V>> FItems;
};

}  // namespace tavex
