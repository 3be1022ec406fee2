#pragma once
// TVoltageTransFrm: the card of a voltage transformer (type code 103): its
// type among those of the owner's class and of the right single-phase
// design (single-phase only inside a voltage transformer group, where a
// phase is required), placement, oil grade, winding schemes with the phase
// shifts and the connection group they make, loads, and the date of the
// last verification.

#include "ui/cards/apparatus/transformer_frm.h"

namespace tavex {

class TVoltageTransFrm : public TTransformerCard {
 public:
  explicit TVoltageTransFrm(QWidget* Owner);
  bool PostFrame() override;

 protected:
  void BeforeLoad() override;
  void AfterLoad() override;
  void FillTypical(TTypicalData& Data) override;

 private:
  bool InGroup() const;
  bool TypeIsSinglePhase() const;
  void TypePicked();
  void FillSchemes(bool SinglePhase);
  void UpdateWindingGroup();
};

}  // namespace tavex
