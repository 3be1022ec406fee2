#pragma once
// The kinds of circuit breakers: for each object type its kind table (the
// row that ties a breaker to its model), its catalogue of models and the
// data module's component over that catalogue. The thyristor breaker has
// neither table nor catalogue; the breaker without a kind (3000) is no kind
// at all. The map's own sets of switching codes live with the object types
// and stay apart from these lists.

#include <QString>
#include <array>
#include <cstdint>

#include "db/types/object_kinds.h"
#include "db/types/type_library.h"

namespace tavex {

struct TBreakerKind {
  PowerObjectTypesConstants Code;
  const char* KindTable;  // nullptr: no kind row
  const char* Catalogue;  // nullptr: no catalogue
  const char* CatalogueComponent;
};

// The kind table and the catalogue of a breaker type are its object kind's
// table and dictionary.
consteval TBreakerKind BreakerKind(PowerObjectTypesConstants Code, const char* CatalogueComponent) {
  return {Code, KindOf(Code).Table, KindOf(Code).Dictionary, CatalogueComponent};
}

inline constexpr std::array<TBreakerKind, 8> kBreakerKinds{{
    BreakerKind(potOilSwitch, "OilSwitchDictTable"),
    BreakerKind(potVacuumSwitch, "VacuumSwitchDictTable"),
    BreakerKind(potAirSwitch, "AirSwitchDictTable"),
    BreakerKind(potGasSwitch, "GasSwitchDictTable"),
    BreakerKind(potTiristorSwitch, nullptr),
    BreakerKind(potLoadSwitch, "LoadSwitchDictTable"),
    BreakerKind(potElectromagneticSwitch, "ElectromagneticSwitchDictTable"),
    BreakerKind(potAutoSwitch, "AutoSwitchDictTable"),
}};

// The types a breaker may be changed to (the thyristor breaker is not one).
inline constexpr std::array<PowerObjectTypesConstants, 8> kSwitchTypeChangeTargets{
    potOilSwitch, potVacuumSwitch, potAirSwitch,  potGasSwitch,
    potLoadSwitch, potElectromagneticSwitch, potAutoSwitch, potSwitch};

// The kinds whose models come from a catalogue.
inline constexpr std::array<PowerObjectTypesConstants, 7> kSwitchKindsWithCatalogue{
    potOilSwitch, potVacuumSwitch, potAirSwitch, potGasSwitch, potLoadSwitch, potElectromagneticSwitch, potAutoSwitch};

// The entry of a breaker type; nullptr for a type that is no kind (3000 and
// every other code).
const TBreakerKind* FindBreakerKind(PowerObjectTypesConstants ObjectType);
// The kind table of a type; empty for a type without one (75, 3000 ...).
QString GetSwitchKindTable(PowerObjectTypesConstants ObjectType);
// The catalogue of a type; empty for a type without one.
QString GetSwitchCatalogue(PowerObjectTypesConstants ObjectType);
bool IsSwitchTypeChangeTarget(PowerObjectTypesConstants ObjectType);

}  // namespace tavex
