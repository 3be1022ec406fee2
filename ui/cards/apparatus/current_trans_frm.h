#pragma once
// TCurrTransFrm: the card of a current transformer (type code 102): its
// type from the catalogue as a tree by series and voltage (a picked type
// brings its rated currents, climatic execution and the accuracy class of
// each of its secondary windings, enabling only those), placement, the
// phase inside a current transformer group, loads and accuracy classes of
// up to five windings, and the type data.

#include "ui/cards/base/table_card.h"

namespace tavex {

class TCurrTransFrm : public TTableCard {
 public:
  explicit TCurrTransFrm(QWidget* Owner);
  void ReloadExtraData() override;

 protected:
  void BeforeLoad() override;
  void AfterLoad() override;
  void FillTypical(TTypicalData& Data) override;

 private:
  void TypePicked();
  // The accuracy lists of the windings the chosen type has are enabled.
  void EnableWindings(int32_t SecondaryCount);
  void ShowPhase();
};

}  // namespace tavex
