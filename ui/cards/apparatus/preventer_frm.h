#pragma once
// TPreventerFrm: the card of a fuse (type code 109): its number, its type
// from the fuse types of its voltage class (with the type's data), placement,
// rated current and fuse holder; a picked type proposes the current and the
// holder.

#include "ui/cards/base/table_card.h"

namespace tavex {

struct TSQLDialect;

class TPreventerFrm : public TTableCard {
 public:
  explicit TPreventerFrm(QWidget* Owner);
  int32_t UnomID() const { return FUnomID; }

 protected:
  void BeforeLoad() override;
  void FillTypical(TTypicalData& Data) override;

 private:
  void TypePicked();
  // The fuse's voltage class, else its owner's, else the owner's owner's;
  // 0 (logged) when none is known, and the tree then offers every type.
  int32_t FUnomID = 0;
};

// The fuse type tree's levels: the description up to its first hyphen, the
// rated voltage and current ("10кВ / 100А"), the whole description.
QString PreventerTreeColumns(const TSQLDialect& Dialect);

}  // namespace tavex
