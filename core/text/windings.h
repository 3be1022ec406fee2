#pragma once
// Texts of transformer winding groups and the letters of relay-protection
// maintenance works.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace tavex {

// The letters of a winding scheme code ("У", "Ун", "Д", ...); "?" for others.
QString WindingSchemeLetters(int32_t Scheme);

// The winding group text of a transformer of ObjectType (61, 69: two
// windings; 62, 64: three; 63: split winding); empty for other types.
QString FormatWindingGroup(int32_t ObjectType, bool SinglePhase, int32_t HighScheme,
                           int32_t MediumScheme, int32_t LowScheme, int32_t MediumGroup,
                           int32_t LowGroup);

// The work type id of a maintenance letter for additional equipment (type
// 60) or relay protection (type 89); 0 for any other type or letter.
int32_t GetServiceWorkTypeID(int32_t ObjectType, const QString& Letter);
// The letter of a maintenance work type id of either kind; empty otherwise.
QString GetServiceWorkTypeAbbr(int32_t WorkTypeID);
// The maintenance letters in their order: "Н", "К1", "К", "В", "Т", "О", "М".
QStringList ServiceWorkLetters();

}  // namespace tavex
