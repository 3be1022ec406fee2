#pragma once
// The page "Изоляторы" of the support card: the support's insulators, then
// its line fittings grouped by purpose with the circuit line of each; items
// stored at once through the insulator and fitting dialogs.

#include <functional>

#include "platform/automation/unknown.h"
#include "ui/cards/base/item_list_page.h"

class QAction;

namespace tavex {

class IPowerObject;

class TSupportFittingsPage : public TItemListPage {
 public:
  // The support shown by the card now (null without one), and whether it is stored.
  TSupportFittingsPage(std::function<IPowerObject*()> Support, std::function<bool()> Stored, QWidget* Parent = nullptr);
  QAction* AddArmatureAction() const { return FAddArmature; }
  void UpdateActions() override;

 private:
  QAction* FAddArmature;
  std::function<bool()> FStored;
};

}  // namespace tavex
