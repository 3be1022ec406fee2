#pragma once
// Records of the archives: one reading of a meter with its measurand and its
// meter type, and one switching event of a switching device with the name
// of its kind. Both only read; database errors propagate.

#include <cstdint>

#include "db/types/catalogue_records.h"

namespace tavex {

// The reading with "Код_показания_прибора" = ID; without a row the record is
// unchanged, IndicationID included. The value is read as text with "." or
// "," as the decimal separator (EConvertError when it is neither).
void LoadIndicationRecord(int32_t ID, IndicationRecord& Rec);

// The switching event with "Код_коммутации" = ID. swID is ID when found and
// -1 when not (the other fields then stay as they were); an event without a
// kind of switching gives ReasonID 0 and an empty Reason.
void LoadSwitchingRecord(int32_t ID, SwitchingRecord& Rec);

}  // namespace tavex
