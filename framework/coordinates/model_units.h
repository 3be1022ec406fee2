#pragma once
// The units in which model coordinates are stored, the conversion of lengths
// between them and their display suffixes.

#include <QString>
#include <cstdint>

namespace tavex {

enum TModelUnit : uint8_t {
  muUnknown,
  muDegrees,  // geographic coordinates: a degree counts as 111111.(1) m
  muMillimeters,
  muCentimeters,
  muMeters,
  muKilometers,
  muInches,
  muFeet,
  muYards,
  muEngMiles,   // 1609 m
  muNautMiles,  // 1853 m
};

// Metres per unit of From times units per metre of To: the product of two
// fixed table entries, so a unit to itself need not give exactly 1.
double ModelUnitFactor(TModelUnit From, TModelUnit To);
double ConvertModelUnits(TModelUnit From, TModelUnit To, double Value);
// Empty for muUnknown and values outside the table.
QString ModelUnitSuffix(TModelUnit Unit);
// The converted value with two decimals (locale separator) and the suffix of To.
QString FormatModelUnitValue(TModelUnit From, TModelUnit To, double Value);

}  // namespace tavex
