#pragma once
// The boundary where a stored number becomes an object kind: a row read from
// the database, a value of the automation interface, a file. A number no kind
// has gives none, and the caller says in the user's words what it does then.

#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "db/types/type_library.h"

namespace tavex {

// The kinds a stored object may have: every enumerator of
// PowerObjectTypesConstants but potUnknown (potSwitch is a kind of its own,
// a switch of no narrower kind). In the order of their numbers;
// scripts/check-kinds fails when an enumerator other than potUnknown is not
// here. Header only, so that the readers of files link nothing more for it.
inline constexpr std::array kStoredObjectKinds{
    potLine1150, potLine750, potLine500, potLine330, potLine220, potLine110, potLine35, potLine10, potLine6,
    potLine0_4, potSubStation, potStorage, potTrashCan, potLine3, potLine150, potLine0_7, potLine1_2,
    potPowerStation, potHydroStation, potNuclearStation, potPumpStation, potWell, potLineSegment, potSupport,
    potCableMuff, potAirSpan, potCableSegment, potRopeSegment, potAirLinePiece, potDispatchDevice,
    potPowerConstruction, potPortal, potHangingSection, potSection, potCell, potRFFilter, potCurrentTransGroup,
    potVoltageTransGroup, potRFFilterGroup, potAdditionalEquipment, potTransformer2W, potTransformer3W,
    potTransformerSW, potAutoTransformer, potCurrentLimitReactor, potShuntReactor, potEarthingReactor,
    potCapacitorBank, potLinearControl, potOilSwitch, potVacuumSwitch, potAirSwitch, potGasSwitch, potTiristorSwitch,
    potLoadSwitch, potDisconnector, potKnifeSwitch, potContactor, potSolenoidStarter, potElectromagneticSwitch,
    potAutoSwitch, potDefence, potMeter, potCable, potCableLine, potPowerFactorRegulator, potCurrentTransformer,
    potVoltageTransformer, potOilCooler, potOilCleaner, potOilInput, potSolidInput, potDischarger, potPreventer,
    potGroundingMat, potCellGroup, potDischargerGroup, potDisconnectorDrive, potPowerNet, potConsumer,
    potSyncGenerator, potSyncCompensator, potSyncMotor, potAsyncMotor, potSwitch,
};
static_assert(std::ranges::is_sorted(kStoredObjectKinds));

// The kind the number names; none for a number no stored kind has (0 and
// below, a chooser group, a pseudo code, a code of another version).
constexpr std::optional<PowerObjectTypesConstants> StoredObjectKind(int32_t Code) {
  const auto found = std::ranges::lower_bound(kStoredObjectKinds, Code, {}, ObjectKindNumber);
  if (found == kStoredObjectKinds.end() || ObjectKindNumber(*found) != Code) return std::nullopt;
  return *found;
}

// The kind a database row holds. The types' table may hold kinds the program
// has no name for (their own settings name them), and an object keeps its
// kind when it is saved again, so the row's number stands as it is; whoever
// shows an object or makes one asks StoredObjectKind and names a number no
// kind has as unknown. Only a row's field is handed here (scripts/check-kinds).
constexpr PowerObjectTypesConstants RowObjectKind(int32_t Code) { return ObjectKindFromCode(Code); }

// The words that name such a number to the user: "неизвестный тип объекта 14".
inline QString UnknownObjectKindText(int32_t Code) { return QStringLiteral("неизвестный тип объекта %1").arg(Code); }

}  // namespace tavex
