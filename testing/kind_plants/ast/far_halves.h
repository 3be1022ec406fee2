// What the two plant files of this folder share: a row that carries a
// kind's number in a field, and helpers declared here and defined in one
// file only, so the check must join what each file's syntax tree shows.
#pragma once

#include <cstdint>

#include "db/types/type_library.h"

namespace tavex {

struct THalfRow {
  int32_t Code = 0;
  int32_t Count = 0;
  int32_t Codes[2] = {0, 0};
};

struct TKindHolder {
  explicit TKindHolder(PowerObjectTypesConstants Kind);
  int32_t Number;
  int32_t Owner;
};

// Defined in far_other.cpp: the first three give a kind's number, the last
// one a count.
int32_t KindCode(PowerObjectTypesConstants Kind);
int32_t CodeOf(PowerObjectTypesConstants Kind, int32_t Shift);
int32_t CodeOfRow(const THalfRow& Row);
int32_t CountOf(const THalfRow& Row);
// Defined in far_other.cpp: each compares one of its parameters with a
// number (Code), the other (Lower) with nothing but zero.
bool IsTransformerNumber(int32_t Code);
bool NumberAbove(int32_t Lower, int32_t Code);
// Fills Row.Code with a kind's number (far_other.cpp) and Row.Count with a count.
void FillRow(THalfRow& Row, PowerObjectTypesConstants Kind);

}  // namespace tavex
