#pragma once
// Reads of the parties and of the address classifier: an organisation with
// its two addresses as readable text, an individual, a locality and a street
// with the names of their types, and the searches of a locality by its
// classifier codes and of a street by its code or its name. A key without a
// row leaves the record as it was; the searches answer 0 when nothing
// matches. Database errors propagate.

#include <QString>
#include <cstdint>

#include "db/types/catalogue_records.h"

namespace tavex {

// The organisation with "Код_организации" = ID; one without its row in
// "LegalEntities" is not found.
void LoadOrganizationRecord(int32_t ID, OrganizationRecord& Rec);
// The individual with "IndividualID" = ID; the four address fields are not
// filled here.
void LoadIndividualRecord(int32_t ID, IndividualRecord& Rec);
// A locality whose type has no row is not found; the same for a street whose
// type, locality or locality type has none.
void LoadLocalityRecord(int32_t ID, LocalityRecord& Rec);
void LoadStreetRecord(int32_t ID, StreetRecord& Rec);

int32_t FindLocalityID(int32_t SubjectCode, int32_t RegionCode, int32_t TownCode, int32_t SettlementCode);
int32_t FindStreetIDByCode(int32_t LocalityID, int32_t StreetCode);
// Name is a LIKE pattern ("%" and "_" are wildcards); it travels as a bound
// value, so a quote in it is just a quote. The first street found.
int32_t FindStreetIDByName(int32_t LocalityID, int32_t StreetTypeID, const QString& Name);

}  // namespace tavex
