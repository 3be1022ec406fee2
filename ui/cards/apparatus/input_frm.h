#pragma once
// TInputFrm: the card of a bushing, oil-filled (type code 106) or solid
// (107): the kind decides the type catalogue, the type member written and
// whether the oil brand can be chosen.

#include "ui/cards/base/table_card.h"

namespace tavex {

class TInputFrm : public TTableCard {
 public:
  explicit TInputFrm(QWidget* Owner);

 protected:
  void BeforeLoad() override;
  void FillTypical(TTypicalData& Data) override;

 private:
  bool Oil() const;
};

}  // namespace tavex
