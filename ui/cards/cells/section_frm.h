#pragma once
// TSectionFrm: the card of a busbar section (type codes 53 and 54): its
// name, voltage class and rated bus current, its buses and insulators on
// list pages, and its relay protection list.

#include "ui/cards/base/table_card.h"

class QPushButton;

namespace tavex {

class TBusesPage;
class TInsulatorsPage;

class TSectionFrm : public TTableCard {
 public:
  explicit TSectionFrm(QWidget* Owner);
  void SaveButtonClick(QObject* Sender) override;

  TBusesPage* BusesPage() const { return FBuses; }
  TInsulatorsPage* InsulPage() const { return FInsul; }
  QPushButton* DefencesButton() const { return FDefences; }

 protected:
  void BeforeLoad() override;
  void AfterLoad() override;

 private:
  void UpdateButtons();
  TBusesPage* FBuses;
  TInsulatorsPage* FInsul;
  QPushButton* FDefences;
};

}  // namespace tavex
