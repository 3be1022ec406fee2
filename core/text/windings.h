#pragma once
// Texts of transformer winding groups and the letters of relay-protection
// maintenance works.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace tavex {

// The object kinds these texts key on. core/ lies below the type library
// (db/types), so it restates their codes here; a db test ties each to its
// enumerator there.
namespace core_kinds {
inline constexpr int32_t kAdditionalEquipment = 60;
inline constexpr int32_t kTransformer2W = 61;
inline constexpr int32_t kTransformer3W = 62;
inline constexpr int32_t kTransformerSW = 63;
inline constexpr int32_t kAutoTransformer = 64;
inline constexpr int32_t kLinearControl = 69;
inline constexpr int32_t kDefence = 89;
}  // namespace core_kinds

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
