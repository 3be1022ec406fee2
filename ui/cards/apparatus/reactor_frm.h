#pragma once
// TReactorFrm: the one card of the three reactor kinds (current-limiting 65,
// shunt 66, earthing arc-suppression 67): the object's type code picks the
// type catalogue, the dictionary and the rows of the typical data.

#include "db/types/type_library.h"
#include "ui/cards/base/table_card.h"

namespace tavex {

struct TReactorKind {
  PowerObjectTypesConstants TypeCode;
  const char* Table;
  int32_t Dictionary;
  const char* ButtonHint;
  const char* Heading;
};
// The kind of a type code; null for a code of no reactor.
const TReactorKind* ReactorKindOf(PowerObjectTypesConstants TypeCode);

class TReactorFrm : public TTableCard {
 public:
  explicit TReactorFrm(QWidget* Owner);

 protected:
  void BeforeLoad() override;
  void FillTypical(TTypicalData& Data) override;
};

}  // namespace tavex
