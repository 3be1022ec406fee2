// The other half of far_side.cpp's joined forms: here a kind's number goes
// into a field or out of a helper, there it is compared with a number.
// Nothing in this file is compared, so nothing here is marked.
#include "far_halves.h"

namespace tavex {

TKindHolder::TKindHolder(PowerObjectTypesConstants Kind) : Number(ObjectKindNumber(Kind)), Owner(0) {}

int32_t KindCode(PowerObjectTypesConstants Kind) { return ObjectKindNumber(Kind); }

int32_t CodeOf(PowerObjectTypesConstants Kind, int32_t Shift) {
  static_cast<void>(Shift);
  return ObjectKindNumber(Kind);
}

int32_t CodeOfRow(const THalfRow& Row) { return Row.Code; }

int32_t CountOf(const THalfRow& Row) { return Row.Count; }

bool IsTransformerNumber(int32_t Code) { return Code == 61; }

bool NumberAbove(int32_t Lower, int32_t Code) { return Code > 61 && Lower != 0; }

void FillRow(THalfRow& Row, PowerObjectTypesConstants Kind) {
  Row.Code = ObjectKindNumber(Kind);
  Row.Count = 3;
}

}  // namespace tavex
