/*
 * Builds the display text of a transformer's winding group from numeric codes, and maps
 * maintenance letters to work type ids and back. The two jobs are independent. The letter
 * functions all read the one table kServiceWorks, so a new row there reaches both lookups and the
 * letter list.
 */
#include "core/text/windings.h"

#include <array>

namespace tavex {
namespace {

// One maintenance letter, in UTF-8, with its work type id for each of the two object kinds.
struct TServiceWork {
  const char* Letter;
  int32_t AdditionalEquipment;  // type 60
  int32_t RelayProtection;      // type 89
};

// The row order is the order ServiceWorkLetters returns. Lookups compare whole letters, so "К1"
// and "К" do not collide.
const std::array<TServiceWork, 7> kServiceWorks{{
    {"Н", 1010, 1000},
    {"К1", 1011, 1001},
    {"К", 1012, 1002},
    {"В", 1013, 1003},
    {"Т", 1014, 1004},
    {"О", 1015, 1005},
    {"М", 1016, 1006},
}};

}  // namespace

QString WindingSchemeLetters(int32_t Scheme) {
  switch (Scheme) {
    case 2: return QStringLiteral("У");
    case 3: return QStringLiteral("Ун");
    case 5: return QStringLiteral("Д");
    case 7: return QStringLiteral("Ун_авто");
    case 8: return QStringLiteral("Z");
    case 9: return QStringLiteral("Zн");
    case 10: return QStringLiteral("Уавто");
    default: return QStringLiteral("?");
  }
}

QString FormatWindingGroup(int32_t ObjectType, bool SinglePhase, int32_t HighScheme,
                           int32_t MediumScheme, int32_t LowScheme, int32_t MediumGroup,
                           int32_t LowGroup) {
  const QString mg = QString::number(MediumGroup);
  const QString lg = QString::number(LowGroup);
  const QString h = WindingSchemeLetters(HighScheme);
  const QString m = WindingSchemeLetters(MediumScheme);
  const QString l = WindingSchemeLetters(LowScheme);
  switch (ObjectType) {
    case core_kinds::kTransformer2W:
    case core_kinds::kLinearControl:
      // Two windings: the medium scheme and group are ignored. A single-phase unit shows 1 in
      // place of each scheme letter.
      return SinglePhase ? QStringLiteral("1/1-") + lg : h + "/" + l + "-" + lg;
    case core_kinds::kTransformer3W:
    case core_kinds::kAutoTransformer:
      // Schemes 3, 2 and 5 with groups 0 and 11 give "Ун/У/Д-0-11", or "1/1/1-0-11" for a
      // single-phase unit.
      return SinglePhase ? QStringLiteral("1/1/1-") + mg + "-" + lg : h + "/" + m + "/" + l + "-" + mg + "-" + lg;
    case core_kinds::kTransformerSW:
      // The split winding puts a dash, not a slash, between the medium and low schemes.
      return SinglePhase ? QStringLiteral("1/1-1-") + mg + "-" + lg : h + "/" + m + "-" + l + "-" + mg + "-" + lg;
    default:
      return QString();
  }
}

int32_t GetServiceWorkTypeID(int32_t ObjectType, const QString& Letter) {
  if (ObjectType != core_kinds::kAdditionalEquipment && ObjectType != core_kinds::kDefence) return 0;
  for (const TServiceWork& w : kServiceWorks)
    if (Letter == QString::fromUtf8(w.Letter))
      return ObjectType == core_kinds::kAdditionalEquipment ? w.AdditionalEquipment : w.RelayProtection;
  return 0;
}

QString GetServiceWorkTypeAbbr(int32_t WorkTypeID) {
  // The two id columns share no value, so an id matches at most one row and the object kind is not
  // needed.
  for (const TServiceWork& w : kServiceWorks)
    if (WorkTypeID == w.AdditionalEquipment || WorkTypeID == w.RelayProtection) return QString::fromUtf8(w.Letter);
  return QString();
}

QStringList ServiceWorkLetters() {
  QStringList letters;
  for (const TServiceWork& w : kServiceWorks) letters << QString::fromUtf8(w.Letter);
  return letters;
}

}  // namespace tavex
