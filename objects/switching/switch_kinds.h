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

#include "db/types/type_library.h"

namespace tavex {

struct TBreakerKind {
  int32_t Code;
  const char* KindTable;  // nullptr: no kind row
  const char* Catalogue;  // nullptr: no catalogue
  const char* CatalogueComponent;
};

inline constexpr std::array<TBreakerKind, 8> kBreakerKinds{{
    {potOilSwitch, "Масляный_выключатель", "Справочник_масляных_выключателей", "OilSwitchDictTable"},
    {potVacuumSwitch, "Вакуумный_выключатель", "Справочник_вакуумных_выключателей", "VacuumSwitchDictTable"},
    {potAirSwitch, "Воздушный_выключатель", "Справочник_воздушных_выключателей", "AirSwitchDictTable"},
    {potGasSwitch, "Элегазовый_выключатель", "Справочник_элегазовых_выключателей", "GasSwitchDictTable"},
    {potTiristorSwitch, nullptr, nullptr, nullptr},
    {potLoadSwitch, "Выключатель_нагрузки", "Справочник_выключателей_нагрузки", "LoadSwitchDictTable"},
    {potElectromagneticSwitch, "Электромагнитный_выключатель", "Справочник_электромагнитных_выключателей",
     "ElectromagneticSwitchDictTable"},
    {potAutoSwitch, "Автоматический_выключатель", "Спр_автоматических_выкл", "AutoSwitchDictTable"},
}};

// The types a breaker may be changed to (the thyristor breaker is not one).
inline constexpr std::array<int32_t, 8> kSwitchTypeChangeTargets{
    potOilSwitch, potVacuumSwitch, potAirSwitch,  potGasSwitch,
    potLoadSwitch, potElectromagneticSwitch, potAutoSwitch, potSwitch};

// The kinds whose models come from a catalogue.
inline constexpr std::array<int32_t, 7> kSwitchKindsWithCatalogue{
    potOilSwitch, potVacuumSwitch, potAirSwitch, potGasSwitch, potLoadSwitch, potElectromagneticSwitch, potAutoSwitch};

// The entry of a breaker type; nullptr for a type that is no kind (3000 and
// every other code).
const TBreakerKind* FindBreakerKind(int32_t ObjectType);
// The kind table of a type; empty for a type without one (75, 3000 ...).
QString GetSwitchKindTable(int32_t ObjectType);
// The catalogue of a type; empty for a type without one.
QString GetSwitchCatalogue(int32_t ObjectType);
bool IsSwitchTypeChangeTarget(int32_t ObjectType);

}  // namespace tavex
