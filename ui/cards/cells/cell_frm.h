#pragma once
// TCellFrm: the card of a switchgear cell (type code 55): name and number,
// its type from the cell type tree of its voltage class (with the type's
// typical data), purpose, factory data, rated current and dates, and its
// buses and insulators on list pages.

#include "ui/cards/base/table_card.h"

namespace tavex {

class TBusesPage;
class TInsulatorsPage;

class TCellFrm : public TTableCard {
 public:
  explicit TCellFrm(QWidget* Owner);
  void InitFrame(ICardHost* ObjDataForm, const ComPtr<IPowerObject>& Obj, bool Enabled) override;
  void SaveButtonClick(QObject* Sender) override;

  int32_t UnomID() const { return FUnomID; }
  TBusesPage* BusesPage() const { return FBuses; }
  TInsulatorsPage* InsulPage() const { return FInsul; }

 protected:
  void BeforeLoad() override;
  void AfterLoad() override;
  void FillTypical(TTypicalData& Data) override;

 private:
  void UpdateButtons();
  int32_t FUnomID = 0;
  TBusesPage* FBuses;
  TInsulatorsPage* FInsul;
};

// The voltage class of a cell: its owner's, else its owner's owner's; the
// reason is logged and 0 given when neither has one.
int32_t CellVoltageClass(IPowerObject* Cell);

}  // namespace tavex
