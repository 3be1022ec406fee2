/*
 * Keeps one process-wide map from dictionary kind to page factory; registering a kind again
 * replaces its factory, and an unregistered kind gives a null page.
 */
#include "ui/dictionaries/dict_special_pages.h"

#include <QHash>

namespace tavex {

namespace {
// Built on first use, so start-up registration from other files finds it ready.
QHash<int32_t, TSpecialPageFactory>& SpecialPageFactories() {
  static QHash<int32_t, TSpecialPageFactory> factories;
  return factories;
}
}  // namespace

void RegisterSpecialPage(int32_t DictType, TSpecialPageFactory Factory) {
  SpecialPageFactories().insert(DictType, std::move(Factory));
}

void UnregisterSpecialPage(int32_t DictType) { SpecialPageFactories().remove(DictType); }

std::unique_ptr<TDictSpecialPage> MakeSpecialPage(int32_t DictType, QWidget* Parent) {
  const auto it = SpecialPageFactories().constFind(DictType);
  return it == SpecialPageFactories().cend() ? nullptr : (*it)(Parent);
}

}  // namespace tavex
