#pragma once
// The catalogue record loaders: each reads the catalogue row with the key ID
// and fills the caller's record from the columns its column map names. A key
// without a row leaves the record as it was; a NULL column gives the field's
// zero; a column the table lacks raises the data layer's field-not-found
// error (the optional columns of the switch catalogues excepted). Each reads
// the one row by its key, so the time of a load does not grow with the
// catalogue. The loaders only read, on the data module's main connection.

#include <QString>
#include <cstdint>

#include "db/types/catalogue_records.h"
#include "db/types/type_library.h"
#include "platform/automation/variant.h"

namespace tavex {

class TCustomADODataSet;

#define TAVEX_CATALOGUE_LOADER(Loader, Record) void Loader(int32_t ID, Record& Rec);
#define TAVEX_CATALOGUE_LOADERS(X)                                    \
  X(LoadDisconnectorTypeRecord, DisconnectorTypeRecord)               \
  X(LoadKnifeSwitchTypeRecord, KnifeSwitchTypeRecord)                 \
  X(LoadContactorTypeRecord, ContactorTypeRecord)                     \
  X(LoadSolenoidStarterTypeRecord, SolenoidStarterTypeRecord)         \
  X(LoadCapacitorTypeRecord, CapacitorTypeRecord)                     \
  X(LoadArmatureTypeRecord, ArmatureTypeRecord)                       \
  X(LoadDischargerTypeRecord, DischargerTypeRecord)                   \
  X(LoadPreventerTypeRecord, PreventerTypeRecord)                     \
  X(LoadEarthingReactorTypeRecord, EarthingReactorTypeRecord)         \
  X(LoadCurrentLimitReactorTypeRecord, CurrentLimitReactorTypeRecord) \
  X(LoadShuntReactorTypeRecord, ShuntReactorTypeRecord)               \
  X(LoadRFFilterTypeRecord, RFFilterTypeRecord)                       \
  X(LoadDamperTypeRecord, DamperTypeRecord)                           \
  X(LoadGuardRingTypeRecord, GuardRingTypeRecord)                     \
  X(LoadDefenceTypeRecord, DefenceTypeRecord)                         \
  X(LoadDefenceServiceGroupRecord, DefenceServiceGroupRecord)         \
  X(LoadConsumingObjectTypeRecord, ConsumingObjectTypeRecord)         \
  X(LoadFanTypeRecord, OilPumpTypeRecord)                             \
  X(LoadOilPumpTypeRecord, OilPumpTypeRecord)                         \
  X(LoadOilCleanerTypeRecord, OilPumpTypeRecord)                      \
  X(LoadRadiatorTypeRecord, RadiatorTypeRecord)                       \
  X(LoadSupportBaseTypeRecord, SupportBaseTypeRecord)                 \
  X(LoadSwitchTypeRecord, SwitchTypeRecord)                           \
  X(LoadMeasurandTypeRecord, MeasurandTypeRecord)                     \
  X(LoadSyncGeneratorTypeRecord, SyncGeneratorTypeRecord)             \
  X(LoadSyncCompensatorTypeRecord, SyncCompensatorTypeRecord)         \
  X(LoadSyncMotorTypeRecord, SyncMotorTypeRecord)                     \
  X(LoadAsyncMotorTypeRecord, AsyncMotorTypeRecord)                   \
  X(LoadOilTypeRecord, OilTypeRecord)                                 \
  X(LoadSupportTypeRecord, SupportTypeRecord)                         \
  X(LoadOilInputTypeRecord, OilInputTypeRecord)                       \
  X(LoadCableTypeRecord, CableTypeRecord)                             \
  X(LoadRopeTypeRecord, RopeTypeRecord)                               \
  X(LoadAnchorPlateTypeRecord, AnchorPlateTypeRecord)                 \
  X(LoadRigelTypeRecord, RigelTypeRecord)                             \
  X(LoadPostTypeRecord, PostTypeRecord)                               \
  X(LoadCellTypeRecord, CellTypeRecord)                               \
  X(LoadSolidInputTypeRecord, SolidInputTypeRecord)                   \
  X(LoadTransformer2WTypeRecord, Transformer2WTypeRecord)             \
  X(LoadLinearControlTypeRecord, LinearControlTypeRecord)             \
  X(LoadAccurCurrentTransRecord, AccurCurrentTransRecord)             \
  X(LoadCurrentTransTypeRecord, CurrentTransTypeRecord)               \
  X(LoadVoltageTransTypeRecord, VoltageTransTypeRecord)               \
  X(LoadWireTypeRecord, WireTypeRecord)                               \
  X(LoadWireParamRecord, WireParamRecord)
// The loaders of one catalogue each.
TAVEX_CATALOGUE_LOADERS(TAVEX_CATALOGUE_LOADER)
#undef TAVEX_CATALOGUE_LOADER

// Reads each column under its record field's name (the statement aliases
// them), the voltage class id into the double field UnomID.
void LoadFuseHolderTypeRecord(int32_t ID, FuseHolderTypeRecord& Rec);
// Also counts the work kind's sub-works into SubworkCount.
void LoadWorkTypeRecord(int32_t ID, WorkTypeRecord& Rec);
// Also gives the measure units of the two measurands in MinMeasurandStr and
// MaxMeasurandStr (empty for a measurand without a row).
void LoadMeasurandLimitRecord(int32_t ID, MeasurandLimitRecord& Rec);
// Reads every row the key gives, the last winning; when the first opening
// fails it is tried once more with the object table's name rewritten.
void LoadMeterTypeRecord(int32_t ID, MeterTypeRecord& Rec);

// The catalogue of the switch's kind (ObjectType); nothing is read for a
// thyristor switch or any type that is no switch. DriveTypeID and
// DriveTypeString are not filled here.
void LoadPowerSwitchTypeRecord(int32_t ID, PowerObjectTypesConstants ObjectType, PowerSwitchTypeRecord& Rec);
// Three-winding, split-winding and auto-transformers; nothing for another type.
void LoadTransformer3WTypeRecord(PowerObjectTypesConstants ObjectType, int32_t ID, Transformer3WTypeRecord& Rec);
// The tap-changer scheme of the transformer kind (two-winding, three-winding,
// split-winding, auto); nothing for another type.
void LoadTransTappingSchemeRecord(PowerObjectTypesConstants ObjectType, int32_t ID, TransTappingSchemeRecord& Rec);

// The description of a muff type or a muff size; Description keeps its text
// when there is no such row.
void LoadMuffTypeDescription(int32_t ID, QString& Description);
void LoadMuffDimensionDescription(int32_t ID, QString& Description);

// Opens DataSet when it is closed and moves to the first row whose KeyField
// equals Key: its ValueField (null for NULL). Empty when no row matches.
TVariant LookupFieldValue(TCustomADODataSet& DataSet, const QString& KeyField, const QString& ValueField, int32_t Key);

}  // namespace tavex
