#pragma once
// TDischargerFrm: the card of a surge arrester (type code 108): its type with
// the type's data, placement, operations, measured breakdown voltage and
// leakage current, the operation recorder and, for a single-phase type, the
// phase. TDischargerGroupFrm: the card of a group of arresters (112), its
// name and a read-only grid of the phase A, B and C arresters among its
// children.

#include "ui/cards/base/table_card.h"

class QTableWidget;

namespace tavex {

class TDischargerFrm : public TTableCard {
 public:
  explicit TDischargerFrm(QWidget* Owner);

 protected:
  void BeforeLoad() override;
  void AfterLoad() override;
  void FillTypical(TTypicalData& Data) override;

 private:
  void TypePicked();
  // Enables the phase for a single-phase type; for another type the phase
  // shows none, so it is stored empty.
  void ShowPhase(int32_t TypeID);
};

class TDischargerGroupFrm : public TTableCard {
 public:
  explicit TDischargerGroupFrm(QWidget* Owner);
  QTableWidget* Grid() const { return FGrid; }

 protected:
  void AfterLoad() override;

 private:
  QTableWidget* FGrid;
};

}  // namespace tavex
