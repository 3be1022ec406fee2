#pragma once
// TPowerConstructionFrm: the card of a building structure of the network
// (type code 51): its kind, its building part (walls, foundation, roof,
// floor slabs, windows, storeys and sizes), its door openings and its
// insulators. Doors and insulators are stored at once by their dialogs, so
// both lists open only for a stored construction.

#include "ui/cards/base/table_card.h"

namespace tavex {

class TDoorsPage;
class TInsulatorsPage;

class TPowerConstructionFrm : public TTableCard {
 public:
  explicit TPowerConstructionFrm(QWidget* Owner);
  void SaveButtonClick(QObject* Sender) override;
  TDoorsPage* DoorsPage() const { return FDoors; }
  TInsulatorsPage* InsulPage() const { return FInsul; }

 protected:
  void AfterLoad() override;

 private:
  void UpdateButtons();
  TDoorsPage* FDoors;
  TInsulatorsPage* FInsul;
};

}  // namespace tavex
