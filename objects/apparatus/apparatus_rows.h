#pragma once
// Reading helpers the apparatus classes share: columns of the current row
// with NULL as 0, empty text or no date, and looked-up values as text.

#include <QString>
#include <cstdint>

#include "platform/automation/variant.h"
#include "platform/system/datetime.h"

namespace tavex {

class TCustomADODataSet;

int32_t ApparatusInt(const TCustomADODataSet& Row, const char* Column);
double ApparatusFloat(const TCustomADODataSet& Row, const char* Column);
QString ApparatusText(const TCustomADODataSet& Row, const char* Column);
TDateTime ApparatusDate(const TCustomADODataSet& Row, const char* Column);

// A looked-up value as text: no row (empty) and NULL give the empty text.
QString ApparatusValueText(const TVariant& Value);
// A looked-up value as an integer: no row and NULL give 0.
int32_t ApparatusValueInt(const TVariant& Value);

// A catalogue record loaded afresh: an id without a row (0 included) gives
// the empty record, never the one held before.
template <class R>
R LoadedRecord(void (*Loader)(int32_t, R&), int32_t ID) {
  R rec;
  Loader(ID, rec);
  return rec;
}

}  // namespace tavex
