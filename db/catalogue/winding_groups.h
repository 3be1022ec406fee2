#pragma once
// Winding connection groups of the four transformer kinds: one group with
// the descriptions of its windings' schemes, read in one statement. The
// empty group has every id and phase shift -1 and every text empty; an id
// of 0 or below and a missing group both give it. Database errors propagate.

#include <cstdint>

#include "db/types/catalogue_records.h"

namespace tavex {

void LoadTrans2WWindingGroupRecord(int32_t ID, Trans2WWindingGroupRecord& Rec);
void LoadTrans3WWindingGroupRecord(int32_t ID, Trans3WWindingGroupRecord& Rec);
void LoadTransSWWindingGroupRecord(int32_t ID, TransSWWindingGroupRecord& Rec);
void LoadTransAutoWindingGroupRecord(int32_t ID, TransAutoWindingGroupRecord& Rec);

void ClearTrans2WWindingGroupRecord(Trans2WWindingGroupRecord& Rec);
void ClearTrans3WWindingGroupRecord(Trans3WWindingGroupRecord& Rec);
void ClearTransSWWindingGroupRecord(TransSWWindingGroupRecord& Rec);
void ClearTransAutoWindingGroupRecord(TransAutoWindingGroupRecord& Rec);

}  // namespace tavex
