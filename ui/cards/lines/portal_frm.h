#pragma once
// TPortalForm: the card of a portal (type code 52): number, clearances, the
// number of foundation posts (which enables their type) and the post type,
// and its insulators.

#include "ui/cards/base/table_card.h"

namespace tavex {

class TInsulatorsPage;

class TPortalForm : public TTableCard {
 public:
  explicit TPortalForm(QWidget* Owner);
  void SaveButtonClick(QObject* Sender) override;
  TInsulatorsPage* InsulPage() const { return FInsul; }

 protected:
  void AfterLoad() override;

 private:
  void UpdatePostType();
  TInsulatorsPage* FInsul;
};

}  // namespace tavex
