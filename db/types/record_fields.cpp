#include "db/types/record_fields.h"

#include <array>

namespace tavex {
namespace record_fields {

// Descriptor tables, one per record, in declared order.

constexpr auto kOilTypeRecordFields = std::to_array<TRecordField<OilTypeRecord>>({
    Field("Description", &OilTypeRecord::Description),
    Field("UnomMin", &OilTypeRecord::UnomMin),
    Field("UnomMax", &OilTypeRecord::UnomMax),
    Field("U_Destruct_Dry", &OilTypeRecord::U_Destruct_Dry),
    Field("U_Destruct_Start", &OilTypeRecord::U_Destruct_Start),
    Field("U_Destruct_Work", &OilTypeRecord::U_Destruct_Work),
    Field("P_Dash_Dry", &OilTypeRecord::P_Dash_Dry),
    Field("P_Dash_Start", &OilTypeRecord::P_Dash_Start),
    Field("P_Dash_Work", &OilTypeRecord::P_Dash_Work),
    Field("Acid_Dry", &OilTypeRecord::Acid_Dry),
    Field("Acid_Start", &OilTypeRecord::Acid_Start),
    Field("Acid_Work", &OilTypeRecord::Acid_Work),
    Field("WaterAcid_Dry", &OilTypeRecord::WaterAcid_Dry),
    Field("WaterAcid_Start", &OilTypeRecord::WaterAcid_Start),
    Field("WaterAcid_Work", &OilTypeRecord::WaterAcid_Work),
    Field("Tg_Leakage_Dry", &OilTypeRecord::Tg_Leakage_Dry),
    Field("Tg_Leakage_Start", &OilTypeRecord::Tg_Leakage_Start),
    Field("Tg_Leakage_Work", &OilTypeRecord::Tg_Leakage_Work),
    Field("SodiumProbe_Dry", &OilTypeRecord::SodiumProbe_Dry),
    Field("SodiumProbe_Start", &OilTypeRecord::SodiumProbe_Start),
    Field("SodiumProbe_Work", &OilTypeRecord::SodiumProbe_Work),
    Field("Ox_Sediment_Dry", &OilTypeRecord::Ox_Sediment_Dry),
    Field("Ox_Sediment_Start", &OilTypeRecord::Ox_Sediment_Start),
    Field("Ox_Sediment_Work", &OilTypeRecord::Ox_Sediment_Work),
    Field("Water_Dry", &OilTypeRecord::Water_Dry),
    Field("Water_Start", &OilTypeRecord::Water_Start),
    Field("Water_Work", &OilTypeRecord::Water_Work),
    Field("Gas_Dry", &OilTypeRecord::Gas_Dry),
    Field("Gas_Start", &OilTypeRecord::Gas_Start),
    Field("Gas_Work", &OilTypeRecord::Gas_Work),
    Field("T_Flare_Dry", &OilTypeRecord::T_Flare_Dry),
    Field("T_Flare_Start", &OilTypeRecord::T_Flare_Start),
    Field("T_Flare_Work", &OilTypeRecord::T_Flare_Work),
    Field("T_Freezing_Dry", &OilTypeRecord::T_Freezing_Dry),
    Field("T_Freezing_Start", &OilTypeRecord::T_Freezing_Start),
    Field("T_Freezing_Work", &OilTypeRecord::T_Freezing_Work),
});
constexpr auto kOilTypeRecordInfos = FieldInfos(kOilTypeRecordFields);
constexpr TRecordType kOilTypeRecordType{"OilTypeRecord", "Параметры масла", kOilTypeRecordInfos};

constexpr auto kOilCoolerTypeRecordFields = std::to_array<TRecordField<OilCoolerTypeRecord>>({
    Field("Description", &OilCoolerTypeRecord::Description),
    Field("HeatFlow", &OilCoolerTypeRecord::HeatFlow),
    Field("OilConsumption", &OilCoolerTypeRecord::OilConsumption),
    Field("WaterConsumption", &OilCoolerTypeRecord::WaterConsumption),
    Field("AirConsumption", &OilCoolerTypeRecord::AirConsumption),
    Field("Width", &OilCoolerTypeRecord::Width),
    Field("Height", &OilCoolerTypeRecord::Height),
    Field("Length", &OilCoolerTypeRecord::Length),
    Field("Weight", &OilCoolerTypeRecord::Weight),
});
constexpr auto kOilCoolerTypeRecordInfos = FieldInfos(kOilCoolerTypeRecordFields);
constexpr TRecordType kOilCoolerTypeRecordType{"OilCoolerTypeRecord", "Параметры устройства охлаждения",
                                               kOilCoolerTypeRecordInfos};

constexpr auto kOilPumpTypeRecordFields = std::to_array<TRecordField<OilPumpTypeRecord>>({
    Field("Description", &OilPumpTypeRecord::Description),
    Field("HeadPressure", &OilPumpTypeRecord::HeadPressure),
    Field("Discharge", &OilPumpTypeRecord::Discharge),
    Field("Snom", &OilPumpTypeRecord::Snom),
    Field("RotarySpeed", &OilPumpTypeRecord::RotarySpeed),
    Field("Width", &OilPumpTypeRecord::Width),
    Field("Height", &OilPumpTypeRecord::Height),
    Field("Depth", &OilPumpTypeRecord::Depth),
    Field("Weight", &OilPumpTypeRecord::Weight),
    Field("WeightWithOil", &OilPumpTypeRecord::WeightWithOil),
});
constexpr auto kOilPumpTypeRecordInfos = FieldInfos(kOilPumpTypeRecordFields);
constexpr TRecordType kOilPumpTypeRecordType{"OilPumpTypeRecord", "Параметры насосов и вентиляторов",
                                             kOilPumpTypeRecordInfos};

constexpr auto kRadiatorTypeRecordFields = std::to_array<TRecordField<RadiatorTypeRecord>>({
    Field("Form", &RadiatorTypeRecord::Form),
    Field("Performance", &RadiatorTypeRecord::Performance),
    Field("PipeCount", &RadiatorTypeRecord::PipeCount),
    Field("Height", &RadiatorTypeRecord::Height),
    Field("MO", &RadiatorTypeRecord::MO),
    Field("Square", &RadiatorTypeRecord::Square),
});
constexpr auto kRadiatorTypeRecordInfos = FieldInfos(kRadiatorTypeRecordFields);
constexpr TRecordType kRadiatorTypeRecordType{"RadiatorTypeRecord", "Параметры радиаторов", kRadiatorTypeRecordInfos};

constexpr auto kOilInputTypeRecordFields = std::to_array<TRecordField<OilInputTypeRecord>>({
    Field("Description", &OilInputTypeRecord::Description),
    Field("UnomID", &OilInputTypeRecord::UnomID),
    Field("Performance", &OilInputTypeRecord::Performance),
    Field("Height", &OilInputTypeRecord::Height),
    Field("BottomLength", &OilInputTypeRecord::BottomLength),
    Field("InsulationCategory", &OilInputTypeRecord::InsulationCategory),
    Field("NippleDiameter", &OilInputTypeRecord::NippleDiameter),
    Field("InputType", &OilInputTypeRecord::InputType),
    Field("FlangApertureInterval", &OilInputTypeRecord::FlangApertureInterval),
    Field("FlangApertureDiametr", &OilInputTypeRecord::FlangApertureDiametr),
    Field("FlangApertureCount", &OilInputTypeRecord::FlangApertureCount),
    Field("LeakageDistance", &OilInputTypeRecord::LeakageDistance),
    Field("Capacity", &OilInputTypeRecord::Capacity),
    Field("TotalWeight", &OilInputTypeRecord::TotalWeight),
    Field("OilWeight", &OilInputTypeRecord::OilWeight),
});
constexpr auto kOilInputTypeRecordInfos = FieldInfos(kOilInputTypeRecordFields);
constexpr TRecordType kOilInputTypeRecordType{"OilInputTypeRecord", "Параметры масляных вводов",
                                              kOilInputTypeRecordInfos};

constexpr auto kSolidInputTypeRecordFields = std::to_array<TRecordField<SolidInputTypeRecord>>({
    Field("Description", &SolidInputTypeRecord::Description),
    Field("UnomID", &SolidInputTypeRecord::UnomID),
});
constexpr auto kSolidInputTypeRecordInfos = FieldInfos(kSolidInputTypeRecordFields);
constexpr TRecordType kSolidInputTypeRecordType{"SolidInputTypeRecord", "Параметры монолитных вводов",
                                                kSolidInputTypeRecordInfos};

constexpr auto kTransformer2WTypeRecordFields = std::to_array<TRecordField<Transformer2WTypeRecord>>({
    Field("Description", &Transformer2WTypeRecord::Description),
    Field("Snom", &Transformer2WTypeRecord::Snom),
    Field("Unom_Hi", &Transformer2WTypeRecord::Unom_Hi),
    Field("Unom_Lo", &Transformer2WTypeRecord::Unom_Lo),
    Field("UnomID", &Transformer2WTypeRecord::UnomID),
    Field("Uk", &Transformer2WTypeRecord::Uk),
    Field("IdleCurrent", &Transformer2WTypeRecord::IdleCurrent),
    Field("IdleLeakage", &Transformer2WTypeRecord::IdleLeakage),
    Field("ShortCircuitLeakage", &Transformer2WTypeRecord::ShortCircuitLeakage),
    Field("Length", &Transformer2WTypeRecord::Length),
    Field("Height", &Transformer2WTypeRecord::Height),
    Field("Width", &Transformer2WTypeRecord::Width),
    Field("Weight", &Transformer2WTypeRecord::Weight),
    Field("ExtrWeight", &Transformer2WTypeRecord::ExtrWeight),
    Field("OilWeight", &Transformer2WTypeRecord::OilWeight),
    Field("TransportWeight", &Transformer2WTypeRecord::TransportWeight),
    Field("ClimaticAllocationID", &Transformer2WTypeRecord::ClimaticAllocationID),
    Field("IsMonophase", &Transformer2WTypeRecord::IsMonophase),
    Field("MajorRepairFreq", &Transformer2WTypeRecord::MajorRepairFreq),
    Field("MinorRepairFreq", &Transformer2WTypeRecord::MinorRepairFreq),
});
constexpr auto kTransformer2WTypeRecordInfos = FieldInfos(kTransformer2WTypeRecordFields);
constexpr TRecordType kTransformer2WTypeRecordType{
    "Transformer2WTypeRecord", "Параметры двухобмоточных трансформаторов", kTransformer2WTypeRecordInfos};

constexpr auto kTransformer3WTypeRecordFields = std::to_array<TRecordField<Transformer3WTypeRecord>>({
    Field("Description", &Transformer3WTypeRecord::Description),
    Field("Snom", &Transformer3WTypeRecord::Snom),
    Field("Unom_Hi", &Transformer3WTypeRecord::Unom_Hi),
    Field("Unom_Me", &Transformer3WTypeRecord::Unom_Me),
    Field("Unom_Lo", &Transformer3WTypeRecord::Unom_Lo),
    Field("UnomID", &Transformer3WTypeRecord::UnomID),
    Field("Uk_Hi_Me", &Transformer3WTypeRecord::Uk_Hi_Me),
    Field("Uk_Hi_Lo", &Transformer3WTypeRecord::Uk_Hi_Lo),
    Field("Uk_Me_Lo", &Transformer3WTypeRecord::Uk_Me_Lo),
    Field("IdleCurrent", &Transformer3WTypeRecord::IdleCurrent),
    Field("IdleLeakage", &Transformer3WTypeRecord::IdleLeakage),
    Field("Length", &Transformer3WTypeRecord::Length),
    Field("Height", &Transformer3WTypeRecord::Height),
    Field("Width", &Transformer3WTypeRecord::Width),
    Field("Weight", &Transformer3WTypeRecord::Weight),
    Field("OilWeight", &Transformer3WTypeRecord::OilWeight),
    Field("ExtrWeight", &Transformer3WTypeRecord::ExtrWeight),
    Field("ShortCircuitLeakage_Hi_Me", &Transformer3WTypeRecord::ShortCircuitLeakage_Hi_Me),
    Field("ShortCircuitLeakage_Hi_Lo", &Transformer3WTypeRecord::ShortCircuitLeakage_Hi_Lo),
    Field("ShortCircuitLeakage_Me_Lo", &Transformer3WTypeRecord::ShortCircuitLeakage_Me_Lo),
    Field("TranspWeight", &Transformer3WTypeRecord::TranspWeight),
    Field("ClimaticAllocationID", &Transformer3WTypeRecord::ClimaticAllocationID),
    Field("IsMonophase", &Transformer3WTypeRecord::IsMonophase),
    Field("MajorRepairFreq", &Transformer3WTypeRecord::MajorRepairFreq),
    Field("MinorRepairFreq", &Transformer3WTypeRecord::MinorRepairFreq),
});
constexpr auto kTransformer3WTypeRecordInfos = FieldInfos(kTransformer3WTypeRecordFields);
constexpr TRecordType kTransformer3WTypeRecordType{"Transformer3WTypeRecord", "Параметры трехобмоточных трансформатов",
                                                   kTransformer3WTypeRecordInfos};

constexpr auto kLinearControlTypeRecordFields = std::to_array<TRecordField<LinearControlTypeRecord>>({
    Field("Description", &LinearControlTypeRecord::Description),
    Field("Snom", &LinearControlTypeRecord::Snom),
    Field("IsBooster", &LinearControlTypeRecord::IsBooster),
    Field("Unom_Hi", &LinearControlTypeRecord::Unom_Hi),
    Field("Unom_Lo", &LinearControlTypeRecord::Unom_Lo),
    Field("Unom_regul_plus", &LinearControlTypeRecord::Unom_regul_plus),
    Field("Unom_regul_minus", &LinearControlTypeRecord::Unom_regul_minus),
    Field("Inom_regul", &LinearControlTypeRecord::Inom_regul),
    Field("IdleLeakage_min", &LinearControlTypeRecord::IdleLeakage_min),
    Field("IdleLeakage_max", &LinearControlTypeRecord::IdleLeakage_max),
    Field("ShortCircuitLeakage", &LinearControlTypeRecord::ShortCircuitLeakage),
    Field("Uk_min", &LinearControlTypeRecord::Uk_min),
    Field("Uk_max", &LinearControlTypeRecord::Uk_max),
    Field("Iidle_min", &LinearControlTypeRecord::Iidle_min),
    Field("Iidle_max", &LinearControlTypeRecord::Iidle_max),
    Field("Length", &LinearControlTypeRecord::Length),
    Field("Width", &LinearControlTypeRecord::Width),
    Field("Height", &LinearControlTypeRecord::Height),
    Field("Weight", &LinearControlTypeRecord::Weight),
    Field("WeightExtr", &LinearControlTypeRecord::WeightExtr),
    Field("OilWeight", &LinearControlTypeRecord::OilWeight),
    Field("IsMonophase", &LinearControlTypeRecord::IsMonophase),
    Field("UnomID", &LinearControlTypeRecord::UnomID),
    Field("MajorRepairFreq", &LinearControlTypeRecord::MajorRepairFreq),
    Field("MinorRepairFreq", &LinearControlTypeRecord::MinorRepairFreq),
});
constexpr auto kLinearControlTypeRecordInfos = FieldInfos(kLinearControlTypeRecordFields);
constexpr TRecordType kLinearControlTypeRecordType{"LinearControlTypeRecord", "Параметры линейных регуляторов",
                                                   kLinearControlTypeRecordInfos};

constexpr auto kEarthingReactorTypeRecordFields = std::to_array<TRecordField<EarthingReactorTypeRecord>>({
    Field("Description", &EarthingReactorTypeRecord::Description),
    Field("Snom", &EarthingReactorTypeRecord::Snom),
    Field("Unet", &EarthingReactorTypeRecord::Unet),
    Field("Ureact", &EarthingReactorTypeRecord::Ureact),
    Field("LowerContorlLimit", &EarthingReactorTypeRecord::LowerContorlLimit),
    Field("UpperControlLimit", &EarthingReactorTypeRecord::UpperControlLimit),
    Field("Height", &EarthingReactorTypeRecord::Height),
    Field("Length", &EarthingReactorTypeRecord::Length),
    Field("Width", &EarthingReactorTypeRecord::Width),
    Field("Weight", &EarthingReactorTypeRecord::Weight),
    Field("MajorRepairFreq", &EarthingReactorTypeRecord::MajorRepairFreq),
    Field("MinorRepairFreq", &EarthingReactorTypeRecord::MinorRepairFreq),
});
constexpr auto kEarthingReactorTypeRecordInfos = FieldInfos(kEarthingReactorTypeRecordFields);
constexpr TRecordType kEarthingReactorTypeRecordType{
    "EarthingReactorTypeRecord", "Параметры заземляющих дугогосящих реакторов", kEarthingReactorTypeRecordInfos};

constexpr auto kCurrentLimitReactorTypeRecordFields = std::to_array<TRecordField<CurrentLimitReactorTypeRecord>>({
    Field("Description", &CurrentLimitReactorTypeRecord::Description),
    Field("Unom", &CurrentLimitReactorTypeRecord::Unom),
    Field("Inom", &CurrentLimitReactorTypeRecord::Inom),
    Field("Xnom", &CurrentLimitReactorTypeRecord::Xnom),
    Field("Xnom_series", &CurrentLimitReactorTypeRecord::Xnom_series),
    Field("Xnom_back_current", &CurrentLimitReactorTypeRecord::Xnom_back_current),
    Field("CouplingCoeff", &CurrentLimitReactorTypeRecord::CouplingCoeff),
    Field("Leakage", &CurrentLimitReactorTypeRecord::Leakage),
    Field("Ielectrodynamic", &CurrentLimitReactorTypeRecord::Ielectrodynamic),
    Field("Ielectrodynamic_back_current", &CurrentLimitReactorTypeRecord::Ielectrodynamic_back_current),
    Field("I_Term", &CurrentLimitReactorTypeRecord::I_Term),
    Field("t_Term", &CurrentLimitReactorTypeRecord::t_Term),
    Field("Diameter", &CurrentLimitReactorTypeRecord::Diameter),
    Field("Height", &CurrentLimitReactorTypeRecord::Height),
    Field("Weight", &CurrentLimitReactorTypeRecord::Weight),
    Field("MajorRepairFreq", &CurrentLimitReactorTypeRecord::MajorRepairFreq),
    Field("MinorRepairFreq", &CurrentLimitReactorTypeRecord::MinorRepairFreq),
});
constexpr auto kCurrentLimitReactorTypeRecordInfos = FieldInfos(kCurrentLimitReactorTypeRecordFields);
constexpr TRecordType kCurrentLimitReactorTypeRecordType{
    "CurrentLimitReactorTypeRecord", "Параметры токоограничивающих реакторов", kCurrentLimitReactorTypeRecordInfos};

constexpr auto kShuntReactorTypeRecordFields = std::to_array<TRecordField<ShuntReactorTypeRecord>>({
    Field("Description", &ShuntReactorTypeRecord::Description),
    Field("Unom", &ShuntReactorTypeRecord::Unom),
    Field("Snom", &ShuntReactorTypeRecord::Snom),
    Field("Leakage", &ShuntReactorTypeRecord::Leakage),
    Field("Weight", &ShuntReactorTypeRecord::Weight),
    Field("MajorRepairFreq", &ShuntReactorTypeRecord::MajorRepairFreq),
    Field("MinorRepairFreq", &ShuntReactorTypeRecord::MinorRepairFreq),
});
constexpr auto kShuntReactorTypeRecordInfos = FieldInfos(kShuntReactorTypeRecordFields);
constexpr TRecordType kShuntReactorTypeRecordType{"ShuntReactorTypeRecord", "Параметры шунтирующих реакторов",
                                                  kShuntReactorTypeRecordInfos};

constexpr auto kSupportTypeRecordFields = std::to_array<TRecordField<SupportTypeRecord>>({
    Field("Description", &SupportTypeRecord::Description),
    Field("Purpose", &SupportTypeRecord::Purpose),
    Field("CircuitCount", &SupportTypeRecord::CircuitCount),
    Field("PhaseCount", &SupportTypeRecord::PhaseCount),
    Field("PostTypeID", &SupportTypeRecord::PostTypeID),
    Field("Height", &SupportTypeRecord::Height),
    Field("BasePostCount", &SupportTypeRecord::BasePostCount),
    Field("BaseTypeID", &SupportTypeRecord::BaseTypeID),
    Field("WireLocationID", &SupportTypeRecord::WireLocationID),
    Field("StayCount", &SupportTypeRecord::StayCount),
    Field("UnomID", &SupportTypeRecord::UnomID),
    Field("InstallMethodID", &SupportTypeRecord::InstallMethodID),
    Field("MaxTurningAngle", &SupportTypeRecord::MaxTurningAngle),
    Field("ImageFileType", &SupportTypeRecord::ImageFileType),
    Field("AnchorPlateTypeID", &SupportTypeRecord::AnchorPlateTypeID),
    Field("RigelTypeID", &SupportTypeRecord::RigelTypeID),
    Field("StayRopeTypeID", &SupportTypeRecord::StayRopeTypeID),
});
constexpr auto kSupportTypeRecordInfos = FieldInfos(kSupportTypeRecordFields);
constexpr TRecordType kSupportTypeRecordType{"SupportTypeRecord", "Параметры опор", kSupportTypeRecordInfos};

constexpr auto kCellTypeRecordFields = std::to_array<TRecordField<CellTypeRecord>>({
    Field("Description", &CellTypeRecord::Description),
    Field("CellType", &CellTypeRecord::CellType),
    Field("UnomMax", &CellTypeRecord::UnomMax),
    Field("ConnectionCount", &CellTypeRecord::ConnectionCount),
    Field("I_MainCircuit", &CellTypeRecord::I_MainCircuit),
    Field("I_Electrodynamic", &CellTypeRecord::I_Electrodynamic),
    Field("I_Term", &CellTypeRecord::I_Term),
    Field("t_Term", &CellTypeRecord::t_Term),
    Field("Inom_Tripping", &CellTypeRecord::Inom_Tripping),
    Field("Inom_Connection_Min", &CellTypeRecord::Inom_Connection_Min),
    Field("Inom_Connection_Max", &CellTypeRecord::Inom_Connection_Max),
    Field("Height", &CellTypeRecord::Height),
    Field("Width", &CellTypeRecord::Width),
    Field("Depth", &CellTypeRecord::Depth),
    Field("Weight", &CellTypeRecord::Weight),
});
constexpr auto kCellTypeRecordInfos = FieldInfos(kCellTypeRecordFields);
constexpr TRecordType kCellTypeRecordType{"CellTypeRecord", "Параметры ячеек", kCellTypeRecordInfos};

constexpr auto kWireTypeRecordFields = std::to_array<TRecordField<WireTypeRecord>>({
    Field("Description", &WireTypeRecord::Description),
    Field("Material", &WireTypeRecord::Material),
    Field("Pbreak", &WireTypeRecord::Pbreak),
    Field("Weight", &WireTypeRecord::Weight),
    Field("Section", &WireTypeRecord::Section),
});
constexpr auto kWireTypeRecordInfos = FieldInfos(kWireTypeRecordFields);
constexpr TRecordType kWireTypeRecordType{"WireTypeRecord", "Марка провода", kWireTypeRecordInfos};

constexpr auto kWireParamRecordFields = std::to_array<TRecordField<WireParamRecord>>({
    Field("WireCount", &WireParamRecord::WireCount),
    Field("PerformanceUnomID", &WireParamRecord::PerformanceUnomID),
    Field("R0", &WireParamRecord::R0),
    Field("X0", &WireParamRecord::X0),
    Field("b0", &WireParamRecord::b0),
    Field("g0", &WireParamRecord::g0),
    Field("Imax", &WireParamRecord::Imax),
    Field("ImaxW", &WireParamRecord::ImaxW),
});
constexpr auto kWireParamRecordInfos = FieldInfos(kWireParamRecordFields);
constexpr TRecordType kWireParamRecordType{"WireParamRecord", "Параметры проводов", kWireParamRecordInfos};

constexpr auto kCableTypeRecordFields = std::to_array<TRecordField<CableTypeRecord>>({
    Field("Description", &CableTypeRecord::Description),
    Field("Material", &CableTypeRecord::Material),
    Field("R0", &CableTypeRecord::R0),
    Field("X0", &CableTypeRecord::X0),
    Field("b0", &CableTypeRecord::b0),
    Field("g0", &CableTypeRecord::g0),
    Field("ConductorCount", &CableTypeRecord::ConductorCount),
    Field("Section", &CableTypeRecord::Section),
    Field("Imax", &CableTypeRecord::Imax),
    Field("ImaxW", &CableTypeRecord::ImaxW),
    Field("Umax", &CableTypeRecord::Umax),
});
constexpr auto kCableTypeRecordInfos = FieldInfos(kCableTypeRecordFields);
constexpr TRecordType kCableTypeRecordType{"CableTypeRecord", "Параметры кабелей", kCableTypeRecordInfos};

constexpr auto kRopeTypeRecordFields = std::to_array<TRecordField<RopeTypeRecord>>({
    Field("Description", &RopeTypeRecord::Description),
    Field("Section", &RopeTypeRecord::Section),
    Field("WireCount", &RopeTypeRecord::WireCount),
    Field("Pbreak", &RopeTypeRecord::Pbreak),
    Field("Weight", &RopeTypeRecord::Weight),
});
constexpr auto kRopeTypeRecordInfos = FieldInfos(kRopeTypeRecordFields);
constexpr TRecordType kRopeTypeRecordType{"RopeTypeRecord", "Параметры тросов", kRopeTypeRecordInfos};

constexpr auto kSupportBaseTypeRecordFields = std::to_array<TRecordField<SupportBaseTypeRecord>>({
    Field("Description", &SupportBaseTypeRecord::Description),
    Field("ConcreteModel", &SupportBaseTypeRecord::ConcreteModel),
    Field("ConcreteConsumpt", &SupportBaseTypeRecord::ConcreteConsumpt),
    Field("IronConsumpt", &SupportBaseTypeRecord::IronConsumpt),
    Field("Weight", &SupportBaseTypeRecord::Weight),
});
constexpr auto kSupportBaseTypeRecordInfos = FieldInfos(kSupportBaseTypeRecordFields);
constexpr TRecordType kSupportBaseTypeRecordType{"SupportBaseTypeRecord", "Параметры фундаментов опор",
                                                 kSupportBaseTypeRecordInfos};

constexpr auto kSwitchTypeRecordFields = std::to_array<TRecordField<SwitchTypeRecord>>({
    Field("Description", &SwitchTypeRecord::Description),
    Field("Performance", &SwitchTypeRecord::Performance),
    Field("Inom", &SwitchTypeRecord::Inom),
    Field("Unom", &SwitchTypeRecord::Unom),
});
constexpr auto kSwitchTypeRecordInfos = FieldInfos(kSwitchTypeRecordFields);
constexpr TRecordType kSwitchTypeRecordType{"SwitchTypeRecord", "Параметры переключателей", kSwitchTypeRecordInfos};

constexpr auto kCurrentTransTypeRecordFields = std::to_array<TRecordField<CurrentTransTypeRecord>>({
    Field("Description", &CurrentTransTypeRecord::Description),
    Field("Unom", &CurrentTransTypeRecord::Unom),
    Field("U_max_work", &CurrentTransTypeRecord::U_max_work),
    Field("Inom_primary", &CurrentTransTypeRecord::Inom_primary),
    Field("Inom_secondary", &CurrentTransTypeRecord::Inom_secondary),
    Field("ExternIsolationCat", &CurrentTransTypeRecord::ExternIsolationCat),
    Field("I_Electrodynamic", &CurrentTransTypeRecord::I_Electrodynamic),
    Field("UnomID", &CurrentTransTypeRecord::UnomID),
    Field("I_Term", &CurrentTransTypeRecord::I_Term),
    Field("t_Term", &CurrentTransTypeRecord::t_Term),
    Field("Weight", &CurrentTransTypeRecord::Weight),
    Field("SecondaryCount", &CurrentTransTypeRecord::SecondaryCount),
    Field("ClimaticAllocationID", &CurrentTransTypeRecord::ClimaticAllocationID),
    Field("Accur_1_secondaryID", &CurrentTransTypeRecord::Accur_1_secondaryID),
    Field("Accur_2_secondaryID", &CurrentTransTypeRecord::Accur_2_secondaryID),
    Field("Accur_3_secondaryID", &CurrentTransTypeRecord::Accur_3_secondaryID),
    Field("Accur_4_secondaryID", &CurrentTransTypeRecord::Accur_4_secondaryID),
    Field("Accur_5_secondaryID", &CurrentTransTypeRecord::Accur_5_secondaryID),
    Field("LoadNom_1_secondary", &CurrentTransTypeRecord::LoadNom_1_secondary),
    Field("LoadNom_2_secondary", &CurrentTransTypeRecord::LoadNom_2_secondary),
    Field("LoadNom_3_secondary", &CurrentTransTypeRecord::LoadNom_3_secondary),
    Field("LoadNom_4_secondary", &CurrentTransTypeRecord::LoadNom_4_secondary),
    Field("LoadNom_5_secondary", &CurrentTransTypeRecord::LoadNom_5_secondary),
    Field("LimitMultiplicity_1_secondary", &CurrentTransTypeRecord::LimitMultiplicity_1_secondary),
    Field("LimitMultiplicity_2_secondary", &CurrentTransTypeRecord::LimitMultiplicity_2_secondary),
    Field("LimitMultiplicity_3_secondary", &CurrentTransTypeRecord::LimitMultiplicity_3_secondary),
    Field("LimitMultiplicity_4_secondary", &CurrentTransTypeRecord::LimitMultiplicity_4_secondary),
    Field("LimitMultiplicity_5_secondary", &CurrentTransTypeRecord::LimitMultiplicity_5_secondary),
    Field("Length", &CurrentTransTypeRecord::Length),
    Field("Width", &CurrentTransTypeRecord::Width),
    Field("Height", &CurrentTransTypeRecord::Height),
    Field("MajorRepairFreq", &CurrentTransTypeRecord::MajorRepairFreq),
    Field("MinorRepairFreq", &CurrentTransTypeRecord::MinorRepairFreq),
    Field("CheckPeriod", &CurrentTransTypeRecord::CheckPeriod),
});
constexpr auto kCurrentTransTypeRecordInfos = FieldInfos(kCurrentTransTypeRecordFields);
constexpr TRecordType kCurrentTransTypeRecordType{"CurrentTransTypeRecord", "Параметры трансформаторов тока",
                                                  kCurrentTransTypeRecordInfos};

constexpr auto kAccurCurrentTransRecordFields = std::to_array<TRecordField<AccurCurrentTransRecord>>({
    Field("Description", &AccurCurrentTransRecord::Description),
    Field("RelativePrecision_1", &AccurCurrentTransRecord::RelativePrecision_1),
    Field("RelativePrecision_5", &AccurCurrentTransRecord::RelativePrecision_5),
    Field("RelativePrecision_20", &AccurCurrentTransRecord::RelativePrecision_20),
    Field("RelativePrecision_50", &AccurCurrentTransRecord::RelativePrecision_50),
    Field("RelativePrecision_100", &AccurCurrentTransRecord::RelativePrecision_100),
    Field("RelativePrecision_120", &AccurCurrentTransRecord::RelativePrecision_120),
});
constexpr auto kAccurCurrentTransRecordInfos = FieldInfos(kAccurCurrentTransRecordFields);
constexpr TRecordType kAccurCurrentTransRecordType{"AccurCurrentTransRecord", "Классы точности трансформаторов тока",
                                                   kAccurCurrentTransRecordInfos};

constexpr auto kVoltageTransTypeRecordFields = std::to_array<TRecordField<VoltageTransTypeRecord>>({
    Field("Description", &VoltageTransTypeRecord::Description),
    Field("Unom", &VoltageTransTypeRecord::Unom),
    Field("U_max_work", &VoltageTransTypeRecord::U_max_work),
    Field("Unom_main_secondary", &VoltageTransTypeRecord::Unom_main_secondary),
    Field("Unom_extra_secondary", &VoltageTransTypeRecord::Unom_extra_secondary),
    Field("UnomID", &VoltageTransTypeRecord::UnomID),
    Field("Snom", &VoltageTransTypeRecord::Snom),
    Field("Snom_extra", &VoltageTransTypeRecord::Snom_extra),
    Field("S_limit", &VoltageTransTypeRecord::S_limit),
    Field("I_Term", &VoltageTransTypeRecord::I_Term),
    Field("t_Term", &VoltageTransTypeRecord::t_Term),
    Field("Weight", &VoltageTransTypeRecord::Weight),
    Field("OilWeight", &VoltageTransTypeRecord::OilWeight),
    Field("ClimaticAllocationID", &VoltageTransTypeRecord::ClimaticAllocationID),
    Field("AccurGradeID", &VoltageTransTypeRecord::AccurGradeID),
    Field("Length", &VoltageTransTypeRecord::Length),
    Field("Width", &VoltageTransTypeRecord::Width),
    Field("Height", &VoltageTransTypeRecord::Height),
    Field("Unom_primary", &VoltageTransTypeRecord::Unom_primary),
    Field("IsMonophase", &VoltageTransTypeRecord::IsMonophase),
    Field("IsCapacitive", &VoltageTransTypeRecord::IsCapacitive),
    Field("MajorRepairFreq", &VoltageTransTypeRecord::MajorRepairFreq),
    Field("MinorRepairFreq", &VoltageTransTypeRecord::MinorRepairFreq),
    Field("CheckPeriod", &VoltageTransTypeRecord::CheckPeriod),
});
constexpr auto kVoltageTransTypeRecordInfos = FieldInfos(kVoltageTransTypeRecordFields);
constexpr TRecordType kVoltageTransTypeRecordType{"VoltageTransTypeRecord", "Параметры трансформаторов напряжения",
                                                  kVoltageTransTypeRecordInfos};

constexpr auto kArmatureTypeRecordFields = std::to_array<TRecordField<ArmatureTypeRecord>>({
    Field("Description", &ArmatureTypeRecord::Description),
    Field("ArmatureType", &ArmatureTypeRecord::ArmatureType),
    Field("Purpose", &ArmatureTypeRecord::Purpose),
    Field("BreakingForce", &ArmatureTypeRecord::BreakingForce),
    Field("Weight", &ArmatureTypeRecord::Weight),
});
constexpr auto kArmatureTypeRecordInfos = FieldInfos(kArmatureTypeRecordFields);
constexpr TRecordType kArmatureTypeRecordType{"ArmatureTypeRecord", "Параметры арматуры", kArmatureTypeRecordInfos};

constexpr auto kPowerSwitchTypeRecordFields = std::to_array<TRecordField<PowerSwitchTypeRecord>>({
    Field("Description", &PowerSwitchTypeRecord::Description),
    Field("Unom", &PowerSwitchTypeRecord::Unom),
    Field("Inom", &PowerSwitchTypeRecord::Inom),
    Field("Umax_work", &PowerSwitchTypeRecord::Umax_work),
    Field("Ilimit_amplitude", &PowerSwitchTypeRecord::Ilimit_amplitude),
    Field("Ilimit_actual", &PowerSwitchTypeRecord::Ilimit_actual),
    Field("IturnOn_amplitude", &PowerSwitchTypeRecord::IturnOn_amplitude),
    Field("IturnOn_actual", &PowerSwitchTypeRecord::IturnOn_actual),
    Field("IturnOff", &PowerSwitchTypeRecord::IturnOff),
    Field("I_Term", &PowerSwitchTypeRecord::I_Term),
    Field("t_Term", &PowerSwitchTypeRecord::t_Term),
    Field("I_Electrodynamic", &PowerSwitchTypeRecord::I_Electrodynamic),
    Field("TurnOffDelay", &PowerSwitchTypeRecord::TurnOffDelay),
    Field("TurnOnDelay", &PowerSwitchTypeRecord::TurnOnDelay),
    Field("Durability", &PowerSwitchTypeRecord::Durability),
    Field("LifeTime", &PowerSwitchTypeRecord::LifeTime),
    Field("Height", &PowerSwitchTypeRecord::Height),
    Field("Width", &PowerSwitchTypeRecord::Width),
    Field("Depth", &PowerSwitchTypeRecord::Depth),
    Field("DriveTypeID", &PowerSwitchTypeRecord::DriveTypeID),
    Field("DriveTypeString", &PowerSwitchTypeRecord::DriveTypeString),
    Field("TotalWeight", &PowerSwitchTypeRecord::TotalWeight),
    Field("AirConsumption", &PowerSwitchTypeRecord::AirConsumption),
    Field("NominalPressure", &PowerSwitchTypeRecord::NominalPressure),
    Field("OilWeight", &PowerSwitchTypeRecord::OilWeight),
    Field("ActiveInterruptCount", &PowerSwitchTypeRecord::ActiveInterruptCount),
    Field("IdleInterruptCount", &PowerSwitchTypeRecord::IdleInterruptCount),
    Field("IsLowOil", &PowerSwitchTypeRecord::IsLowOil),
    Field("GasWeight", &PowerSwitchTypeRecord::GasWeight),
    Field("MajorRepairFreq", &PowerSwitchTypeRecord::MajorRepairFreq),
    Field("MinorRepairFreq", &PowerSwitchTypeRecord::MinorRepairFreq),
    Field("PoleCount", &PowerSwitchTypeRecord::PoleCount),
    Field("ReleaseTypeOverload", &PowerSwitchTypeRecord::ReleaseTypeOverload),
    Field("ReleaseTypeShortCircuit", &PowerSwitchTypeRecord::ReleaseTypeShortCircuit),
    Field("ReleaseInom", &PowerSwitchTypeRecord::ReleaseInom),
    Field("T105Inom", &PowerSwitchTypeRecord::T105Inom),
    Field("T6Inom", &PowerSwitchTypeRecord::T6Inom),
    Field("TShortCircuit", &PowerSwitchTypeRecord::TShortCircuit),
    Field("IlimitturnOff", &PowerSwitchTypeRecord::IlimitturnOff),
    Field("Cyclelimit", &PowerSwitchTypeRecord::Cyclelimit),
    Field("CyclelimitLoad", &PowerSwitchTypeRecord::CyclelimitLoad),
});
constexpr auto kPowerSwitchTypeRecordInfos = FieldInfos(kPowerSwitchTypeRecordFields);
constexpr TRecordType kPowerSwitchTypeRecordType{
    "PowerSwitchTypeRecord", "Параметры выключателей (воздушные, масляные, элегазовые, вакуумные, автоматические)",
    kPowerSwitchTypeRecordInfos};

constexpr auto kDisconnectorTypeRecordFields = std::to_array<TRecordField<DisconnectorTypeRecord>>({
    Field("Description", &DisconnectorTypeRecord::Description),
    Field("Unom", &DisconnectorTypeRecord::Unom),
    Field("Inom", &DisconnectorTypeRecord::Inom),
    Field("Ilim_ampl_MainKnife", &DisconnectorTypeRecord::Ilim_ampl_MainKnife),
    Field("Ilim_ampl_GroundKnife", &DisconnectorTypeRecord::Ilim_ampl_GroundKnife),
    Field("Iterm_MainKnife", &DisconnectorTypeRecord::Iterm_MainKnife),
    Field("Iterm_GroundKnife", &DisconnectorTypeRecord::Iterm_GroundKnife),
    Field("t_term_MainKnife", &DisconnectorTypeRecord::t_term_MainKnife),
    Field("t_term_GroundKnife", &DisconnectorTypeRecord::t_term_GroundKnife),
    Field("TurnOnDelay", &DisconnectorTypeRecord::TurnOnDelay),
    Field("TurnOffDelay", &DisconnectorTypeRecord::TurnOffDelay),
    Field("TurnOffDelay_ice", &DisconnectorTypeRecord::TurnOffDelay_ice),
    Field("DriveType_MainKnife", &DisconnectorTypeRecord::DriveType_MainKnife),
    Field("DriveType_GroundKnife", &DisconnectorTypeRecord::DriveType_GroundKnife),
    Field("Weight", &DisconnectorTypeRecord::Weight),
    Field("DriveWeight", &DisconnectorTypeRecord::DriveWeight),
    Field("MajorRepairFreq", &DisconnectorTypeRecord::MajorRepairFreq),
    Field("MinorRepairFreq", &DisconnectorTypeRecord::MinorRepairFreq),
});
constexpr auto kDisconnectorTypeRecordInfos = FieldInfos(kDisconnectorTypeRecordFields);
constexpr TRecordType kDisconnectorTypeRecordType{"DisconnectorTypeRecord", "Параметры разъединителя",
                                                  kDisconnectorTypeRecordInfos};

constexpr auto kKnifeSwitchTypeRecordFields = std::to_array<TRecordField<KnifeSwitchTypeRecord>>({
    Field("Description", &KnifeSwitchTypeRecord::Description),
    Field("Inom", &KnifeSwitchTypeRecord::Inom),
    Field("Ielectrodynamic", &KnifeSwitchTypeRecord::Ielectrodynamic),
    Field("TermStability_1sec", &KnifeSwitchTypeRecord::TermStability_1sec),
    Field("TermStability_2sec", &KnifeSwitchTypeRecord::TermStability_2sec),
    Field("Weight", &KnifeSwitchTypeRecord::Weight),
    Field("Unom", &KnifeSwitchTypeRecord::Unom),
});
constexpr auto kKnifeSwitchTypeRecordInfos = FieldInfos(kKnifeSwitchTypeRecordFields);
constexpr TRecordType kKnifeSwitchTypeRecordType{"KnifeSwitchTypeRecord", "Параметры рубильников",
                                                 kKnifeSwitchTypeRecordInfos};

constexpr auto kContactorTypeRecordFields = std::to_array<TRecordField<ContactorTypeRecord>>({
    Field("Description", &ContactorTypeRecord::Description),
    Field("Unom", &ContactorTypeRecord::Unom),
    Field("Inom", &ContactorTypeRecord::Inom),
    Field("Mechan_WearResist", &ContactorTypeRecord::Mechan_WearResist),
    Field("Commutat_WearResist", &ContactorTypeRecord::Commutat_WearResist),
    Field("Weight", &ContactorTypeRecord::Weight),
    Field("TurnOnDelay", &ContactorTypeRecord::TurnOnDelay),
    Field("TurnOffDelay", &ContactorTypeRecord::TurnOffDelay),
    Field("OperationFreq", &ContactorTypeRecord::OperationFreq),
});
constexpr auto kContactorTypeRecordInfos = FieldInfos(kContactorTypeRecordFields);
constexpr TRecordType kContactorTypeRecordType{"ContactorTypeRecord", "Параметры контакторов",
                                               kContactorTypeRecordInfos};

constexpr auto kCapacitorTypeRecordFields = std::to_array<TRecordField<CapacitorTypeRecord>>({
    Field("Description", &CapacitorTypeRecord::Description),
    Field("Unom", &CapacitorTypeRecord::Unom),
    Field("Snom", &CapacitorTypeRecord::Snom),
    Field("Capacity", &CapacitorTypeRecord::Capacity),
    Field("UoverloadFactor", &CapacitorTypeRecord::UoverloadFactor),
    Field("Height", &CapacitorTypeRecord::Height),
    Field("Weight", &CapacitorTypeRecord::Weight),
    Field("MajorRepairFreq", &CapacitorTypeRecord::MajorRepairFreq),
    Field("MinorRepairFreq", &CapacitorTypeRecord::MinorRepairFreq),
});
constexpr auto kCapacitorTypeRecordInfos = FieldInfos(kCapacitorTypeRecordFields);
constexpr TRecordType kCapacitorTypeRecordType{"CapacitorTypeRecord", "Параметры конденсатора",
                                               kCapacitorTypeRecordInfos};

constexpr auto kSolenoidStarterTypeRecordFields = std::to_array<TRecordField<SolenoidStarterTypeRecord>>({
    Field("Description", &SolenoidStarterTypeRecord::Description),
    Field("Unom", &SolenoidStarterTypeRecord::Unom),
    Field("Weight", &SolenoidStarterTypeRecord::Weight),
    Field("Mechan_WearResist", &SolenoidStarterTypeRecord::Mechan_WearResist),
    Field("Commutat_WearResist", &SolenoidStarterTypeRecord::Commutat_WearResist),
    Field("Inom", &SolenoidStarterTypeRecord::Inom),
});
constexpr auto kSolenoidStarterTypeRecordInfos = FieldInfos(kSolenoidStarterTypeRecordFields);
constexpr TRecordType kSolenoidStarterTypeRecordType{"SolenoidStarterTypeRecord", "Параметры магнитных пускателей",
                                                     kSolenoidStarterTypeRecordInfos};

constexpr auto kDischargerTypeRecordFields = std::to_array<TRecordField<DischargerTypeRecord>>({
    Field("Description", &DischargerTypeRecord::Description),
    Field("Unom", &DischargerTypeRecord::Unom),
    Field("Umax", &DischargerTypeRecord::Umax),
    Field("Udistr_min", &DischargerTypeRecord::Udistr_min),
    Field("Udistr_max", &DischargerTypeRecord::Udistr_max),
    Field("Udistr_impact", &DischargerTypeRecord::Udistr_impact),
    Field("SpecificPower", &DischargerTypeRecord::SpecificPower),
    Field("Height", &DischargerTypeRecord::Height),
    Field("LeakLength", &DischargerTypeRecord::LeakLength),
    Field("MaxAmpl", &DischargerTypeRecord::MaxAmpl),
    Field("Ipr", &DischargerTypeRecord::Ipr),
    Field("Ucl", &DischargerTypeRecord::Ucl),
    Field("Uresid_125", &DischargerTypeRecord::Uresid_125),
    Field("Uresid_250", &DischargerTypeRecord::Uresid_250),
    Field("Uresid_500", &DischargerTypeRecord::Uresid_500),
    Field("Uresid_2500", &DischargerTypeRecord::Uresid_2500),
    Field("Uresid_3000", &DischargerTypeRecord::Uresid_3000),
    Field("Uresid_5000", &DischargerTypeRecord::Uresid_5000),
    Field("Uresid_10000", &DischargerTypeRecord::Uresid_10000),
    Field("Weight", &DischargerTypeRecord::Weight),
    Field("Inom", &DischargerTypeRecord::Inom),
    Field("OnePhased", &DischargerTypeRecord::OnePhased),
});
constexpr auto kDischargerTypeRecordInfos = FieldInfos(kDischargerTypeRecordFields);
constexpr TRecordType kDischargerTypeRecordType{"DischargerTypeRecord", "Параметры ограничителей перенапряжения",
                                                kDischargerTypeRecordInfos};

constexpr auto kPreventerTypeRecordFields = std::to_array<TRecordField<PreventerTypeRecord>>({
    Field("Description", &PreventerTypeRecord::Description),
    Field("Unom", &PreventerTypeRecord::Unom),
    Field("Uwork_max", &PreventerTypeRecord::Uwork_max),
    Field("Inom", &PreventerTypeRecord::Inom),
    Field("Inom_ins", &PreventerTypeRecord::Inom_ins),
    Field("Inom_socket", &PreventerTypeRecord::Inom_socket),
    Field("Ioff_nom", &PreventerTypeRecord::Ioff_nom),
    Field("Ioff_min", &PreventerTypeRecord::Ioff_min),
    Field("Ioff_max", &PreventerTypeRecord::Ioff_max),
    Field("Weight", &PreventerTypeRecord::Weight),
    Field("Weight_ground", &PreventerTypeRecord::Weight_ground),
    Field("FuseClipsTypeID", &PreventerTypeRecord::FuseClipsTypeID),
    Field("FuseHolderTypeID", &PreventerTypeRecord::FuseHolderTypeID),
    Field("StandoffInsulatorTypeID", &PreventerTypeRecord::StandoffInsulatorTypeID),
});
constexpr auto kPreventerTypeRecordInfos = FieldInfos(kPreventerTypeRecordFields);
constexpr TRecordType kPreventerTypeRecordType{"PreventerTypeRecord", "Параметры предохранителей",
                                               kPreventerTypeRecordInfos};

constexpr auto kMeterTypeRecordFields = std::to_array<TRecordField<MeterTypeRecord>>({
    Field("Description", &MeterTypeRecord::Description),
    Field("Performance", &MeterTypeRecord::Performance),
    Field("Svoltage", &MeterTypeRecord::Svoltage),
    Field("Scurrent", &MeterTypeRecord::Scurrent),
    Field("Weight", &MeterTypeRecord::Weight),
    Field("t_min", &MeterTypeRecord::t_min),
    Field("t_max", &MeterTypeRecord::t_max),
    Field("Group", &MeterTypeRecord::Group),
    Field("AccurClass", &MeterTypeRecord::AccurClass),
    Field("MeterType", &MeterTypeRecord::MeterType),
    Field("EnergyType", &MeterTypeRecord::EnergyType),
    Field("VoltageNom", &MeterTypeRecord::VoltageNom),
    Field("CurrentNom", &MeterTypeRecord::CurrentNom),
    Field("CurrentMax", &MeterTypeRecord::CurrentMax),
    Field("CheckPeriod", &MeterTypeRecord::CheckPeriod),
    Field("Precision", &MeterTypeRecord::Precision),
    Field("Scale", &MeterTypeRecord::Scale),
    Field("PhaseCount", &MeterTypeRecord::PhaseCount),
    Field("CurrentSensitivity", &MeterTypeRecord::CurrentSensitivity),
    Field("MeterLife", &MeterTypeRecord::MeterLife),
    Field("InterfaceType", &MeterTypeRecord::InterfaceType),
    Field("ImpulseCount", &MeterTypeRecord::ImpulseCount),
    Field("JournalEvent", &MeterTypeRecord::JournalEvent),
    Field("TariffCount", &MeterTypeRecord::TariffCount),
    Field("TariffZoneCount", &MeterTypeRecord::TariffZoneCount),
    Field("ExceptDays", &MeterTypeRecord::ExceptDays),
    Field("ReservePower", &MeterTypeRecord::ReservePower),
    Field("ProfileLoad", &MeterTypeRecord::ProfileLoad),
    Field("MeasuringTwoWays", &MeterTypeRecord::MeasuringTwoWays),
});
constexpr auto kMeterTypeRecordInfos = FieldInfos(kMeterTypeRecordFields);
constexpr TRecordType kMeterTypeRecordType{"MeterTypeRecord", "Параметры измерительного прибора",
                                           kMeterTypeRecordInfos};

constexpr auto kMeasurandTypeRecordFields = std::to_array<TRecordField<MeasurandTypeRecord>>({
    Field("MeasureUnit", &MeasurandTypeRecord::MeasureUnit),
    Field("MeterName", &MeasurandTypeRecord::MeterName),
    Field("Name", &MeasurandTypeRecord::Name),
});
constexpr auto kMeasurandTypeRecordInfos = FieldInfos(kMeasurandTypeRecordFields);
constexpr TRecordType kMeasurandTypeRecordType{"MeasurandTypeRecord", "Параметры измеряемой характеристики",
                                               kMeasurandTypeRecordInfos};

constexpr auto kMeasurandLimitRecordFields = std::to_array<TRecordField<MeasurandLimitRecord>>({
    Field("LimitID", &MeasurandLimitRecord::LimitID),
    Field("MinValue", &MeasurandLimitRecord::MinValue),
    Field("MinMeasurandID", &MeasurandLimitRecord::MinMeasurandID),
    Field("MinMeasurandStr", &MeasurandLimitRecord::MinMeasurandStr),
    Field("MaxValue", &MeasurandLimitRecord::MaxValue),
    Field("MaxMeasurandID", &MeasurandLimitRecord::MaxMeasurandID),
    Field("MaxMeasurandStr", &MeasurandLimitRecord::MaxMeasurandStr),
    Field("Comment", &MeasurandLimitRecord::Comment),
    Field("MinFreq", &MeasurandLimitRecord::MinFreq),
    Field("MaxFreq", &MeasurandLimitRecord::MaxFreq),
});
constexpr auto kMeasurandLimitRecordInfos = FieldInfos(kMeasurandLimitRecordFields);
constexpr TRecordType kMeasurandLimitRecordType{"MeasurandLimitRecord", "Предел измеряемых величин",
                                                kMeasurandLimitRecordInfos};

constexpr auto kRFFilterTypeRecordFields = std::to_array<TRecordField<RFFilterTypeRecord>>({
    Field("Description", &RFFilterTypeRecord::Description),
    Field("Umin", &RFFilterTypeRecord::Umin),
    Field("Umax", &RFFilterTypeRecord::Umax),
    Field("Inom", &RFFilterTypeRecord::Inom),
    Field("Induction", &RFFilterTypeRecord::Induction),
    Field("FilterFrequencies", &RFFilterTypeRecord::FilterFrequencies),
    Field("Weight", &RFFilterTypeRecord::Weight),
});
constexpr auto kRFFilterTypeRecordInfos = FieldInfos(kRFFilterTypeRecordFields);
constexpr TRecordType kRFFilterTypeRecordType{"RFFilterTypeRecord", "Параметры высокочастотного заградителя",
                                              kRFFilterTypeRecordInfos};

constexpr auto kDevTypeMeasurandTypeRecordFields = std::to_array<TRecordField<DevTypeMeasurandTypeRecord>>({
    Field("DevTypeID", &DevTypeMeasurandTypeRecord::DevTypeID),
    Field("MeasurandTypeID", &DevTypeMeasurandTypeRecord::MeasurandTypeID),
});
constexpr auto kDevTypeMeasurandTypeRecordInfos = FieldInfos(kDevTypeMeasurandTypeRecordFields);
constexpr TRecordType kDevTypeMeasurandTypeRecordType{"DevTypeMeasurandTypeRecord",
                                                      "Таблица связи: Тип прибора - измерительная характеристика",
                                                      kDevTypeMeasurandTypeRecordInfos};

constexpr auto kDispatchOfficeRecordFields = std::to_array<TRecordField<DispatchOfficeRecord>>({
    Field("MainDispatchOfficeID", &DispatchOfficeRecord::MainDispatchOfficeID),
    Field("Name", &DispatchOfficeRecord::Name),
});
constexpr auto kDispatchOfficeRecordInfos = FieldInfos(kDispatchOfficeRecordFields);
constexpr TRecordType kDispatchOfficeRecordType{"DispatchOfficeRecord", "Параметры диспетчерского управления",
                                                kDispatchOfficeRecordInfos};

constexpr auto kWorkTypeRecordFields = std::to_array<TRecordField<WorkTypeRecord>>({
    Field("ObjectTypeID", &WorkTypeRecord::ObjectTypeID),
    Field("Description", &WorkTypeRecord::Description),
    Field("StandartInterval", &WorkTypeRecord::StandartInterval),
    Field("Tolerance", &WorkTypeRecord::Tolerance),
    Field("WorkGroup", &WorkTypeRecord::WorkGroup),
    EnumerationField("WorkClass", &WorkTypeRecord::WorkClass, "WorkClassesConstants"),
    Field("SubworkCount", &WorkTypeRecord::SubworkCount),
});
constexpr auto kWorkTypeRecordInfos = FieldInfos(kWorkTypeRecordFields);
constexpr TRecordType kWorkTypeRecordType{"WorkTypeRecord", "Параметры работы", kWorkTypeRecordInfos};

constexpr auto kMeasurintTypeRecordFields = std::to_array<TRecordField<MeasurintTypeRecord>>({
    Field("ObjectTypeID", &MeasurintTypeRecord::ObjectTypeID),
    Field("MeasureUnit", &MeasurintTypeRecord::MeasureUnit),
    Field("Description", &MeasurintTypeRecord::Description),
    Field("ParamDescription", &MeasurintTypeRecord::ParamDescription),
    Field("ParamUnit", &MeasurintTypeRecord::ParamUnit),
    Field("ValueType", &MeasurintTypeRecord::ValueType),
    Field("ParamValueType", &MeasurintTypeRecord::ParamValueType),
});
constexpr auto kMeasurintTypeRecordInfos = FieldInfos(kMeasurintTypeRecordFields);
constexpr TRecordType kMeasurintTypeRecordType{"MeasurintTypeRecord", "Параметры измерения", kMeasurintTypeRecordInfos};

constexpr auto kDefectTypeRecordFields = std::to_array<TRecordField<DefectTypeRecord>>({
    Field("Description", &DefectTypeRecord::Description),
    Field("ObjectTypeID", &DefectTypeRecord::ObjectTypeID),
    Field("Consequences", &DefectTypeRecord::Consequences),
    Field("MeasureUnit", &DefectTypeRecord::MeasureUnit),
});
constexpr auto kDefectTypeRecordInfos = FieldInfos(kDefectTypeRecordFields);
constexpr TRecordType kDefectTypeRecordType{"DefectTypeRecord", "Параметры неисправности", kDefectTypeRecordInfos};

constexpr auto kHangingInsulatorTypeRecordFields = std::to_array<TRecordField<HangingInsulatorTypeRecord>>({
    Field("Description", &HangingInsulatorTypeRecord::Description),
    Field("Material", &HangingInsulatorTypeRecord::Material),
    Field("BreakingForce", &HangingInsulatorTypeRecord::BreakingForce),
    Field("Height", &HangingInsulatorTypeRecord::Height),
    Field("InsulatingPartLength", &HangingInsulatorTypeRecord::InsulatingPartLength),
    Field("Diameter", &HangingInsulatorTypeRecord::Diameter),
    Field("ShankDiameter", &HangingInsulatorTypeRecord::ShankDiameter),
    Field("RibDiameter", &HangingInsulatorTypeRecord::RibDiameter),
    Field("ApertureDiameter", &HangingInsulatorTypeRecord::ApertureDiameter),
    Field("U_Destruct", &HangingInsulatorTypeRecord::U_Destruct),
    Field("U_Dry", &HangingInsulatorTypeRecord::U_Dry),
    Field("U_Wet", &HangingInsulatorTypeRecord::U_Wet),
    Field("LeakageDistance", &HangingInsulatorTypeRecord::LeakageDistance),
    Field("Weight", &HangingInsulatorTypeRecord::Weight),
});
constexpr auto kHangingInsulatorTypeRecordInfos = FieldInfos(kHangingInsulatorTypeRecordFields);
constexpr TRecordType kHangingInsulatorTypeRecordType{"HangingInsulatorTypeRecord", "Параметры подвесного изолятора",
                                                      kHangingInsulatorTypeRecordInfos};

constexpr auto kStandoffInsulatorTypeRecordFields = std::to_array<TRecordField<StandoffInsulatorTypeRecord>>({
    Field("Description", &StandoffInsulatorTypeRecord::Description),
    Field("Unom", &StandoffInsulatorTypeRecord::Unom),
    Field("Utest", &StandoffInsulatorTypeRecord::Utest),
    Field("Ubend", &StandoffInsulatorTypeRecord::Ubend),
    Field("LeakageDistanceClass1", &StandoffInsulatorTypeRecord::LeakageDistanceClass1),
    Field("LeakageDistanceClass2", &StandoffInsulatorTypeRecord::LeakageDistanceClass2),
    Field("Height", &StandoffInsulatorTypeRecord::Height),
    Field("Diameter", &StandoffInsulatorTypeRecord::Diameter),
    Field("Weight", &StandoffInsulatorTypeRecord::Weight),
});
constexpr auto kStandoffInsulatorTypeRecordInfos = FieldInfos(kStandoffInsulatorTypeRecordFields);
constexpr TRecordType kStandoffInsulatorTypeRecordType{"StandoffInsulatorTypeRecord", "Параметры опорного изолятора",
                                                       kStandoffInsulatorTypeRecordInfos};

constexpr auto kBushingInsulatorTypeRecordFields = std::to_array<TRecordField<BushingInsulatorTypeRecord>>({
    Field("Description", &BushingInsulatorTypeRecord::Description),
    Field("Unom", &BushingInsulatorTypeRecord::Unom),
    Field("Utest", &BushingInsulatorTypeRecord::Utest),
    Field("Inom", &BushingInsulatorTypeRecord::Inom),
    Field("BreakingForce", &BushingInsulatorTypeRecord::BreakingForce),
    Field("Length", &BushingInsulatorTypeRecord::Length),
    Field("Diameter", &BushingInsulatorTypeRecord::Diameter),
    Field("ConductorDiameter", &BushingInsulatorTypeRecord::ConductorDiameter),
});
constexpr auto kBushingInsulatorTypeRecordInfos = FieldInfos(kBushingInsulatorTypeRecordFields);
constexpr TRecordType kBushingInsulatorTypeRecordType{"BushingInsulatorTypeRecord", "Параметры проходного изолятора",
                                                      kBushingInsulatorTypeRecordInfos};

constexpr auto kSupportInsulatorTypeRecordFields = std::to_array<TRecordField<SupportInsulatorTypeRecord>>({
    Field("Description", &SupportInsulatorTypeRecord::Description),
    Field("Unom", &SupportInsulatorTypeRecord::Unom),
    Field("Height", &SupportInsulatorTypeRecord::Height),
    Field("Diameter", &SupportInsulatorTypeRecord::Diameter),
});
constexpr auto kSupportInsulatorTypeRecordInfos = FieldInfos(kSupportInsulatorTypeRecordFields);
constexpr TRecordType kSupportInsulatorTypeRecordType{"SupportInsulatorTypeRecord", "Параметры подставного изолятора",
                                                      kSupportInsulatorTypeRecordInfos};

constexpr auto kDamperTypeRecordFields = std::to_array<TRecordField<DamperTypeRecord>>({
    Field("Description", &DamperTypeRecord::Description),
    Field("LoadWeight", &DamperTypeRecord::LoadWeight),
    Field("LoadDiameter", &DamperTypeRecord::LoadDiameter),
    Field("LoadLength", &DamperTypeRecord::LoadLength),
    Field("RopeDiameter", &DamperTypeRecord::RopeDiameter),
    Field("RopeLength", &DamperTypeRecord::RopeLength),
    Field("GripDiameter", &DamperTypeRecord::GripDiameter),
    Field("Length", &DamperTypeRecord::Length),
    Field("Weight", &DamperTypeRecord::Weight),
    Field("Sag", &DamperTypeRecord::Sag),
    Field("FrequencyMin", &DamperTypeRecord::FrequencyMin),
    Field("FrequencyMax", &DamperTypeRecord::FrequencyMax),
    Field("MinSection_AS", &DamperTypeRecord::MinSection_AS),
    Field("MaxSection_AS", &DamperTypeRecord::MaxSection_AS),
    Field("MinSection_A_AN", &DamperTypeRecord::MinSection_A_AN),
    Field("MaxSection_A_AN", &DamperTypeRecord::MaxSection_A_AN),
    Field("MinSection_M", &DamperTypeRecord::MinSection_M),
    Field("MaxSection_M", &DamperTypeRecord::MaxSection_M),
    Field("MinSection_S_PS_PMS", &DamperTypeRecord::MinSection_S_PS_PMS),
    Field("MaxSection_S_PS_PMS", &DamperTypeRecord::MaxSection_S_PS_PMS),
    Field("MinSection_AJ", &DamperTypeRecord::MinSection_AJ),
    Field("MaxSection_AJ", &DamperTypeRecord::MaxSection_AJ),
});
constexpr auto kDamperTypeRecordInfos = FieldInfos(kDamperTypeRecordFields);
constexpr TRecordType kDamperTypeRecordType{"DamperTypeRecord", "Параметры дэмпфера", kDamperTypeRecordInfos};

constexpr auto kGuardRingTypeRecordFields = std::to_array<TRecordField<GuardRingTypeRecord>>({
    Field("Description", &GuardRingTypeRecord::Description),
    Field("Diameter", &GuardRingTypeRecord::Diameter),
});
constexpr auto kGuardRingTypeRecordInfos = FieldInfos(kGuardRingTypeRecordFields);
constexpr TRecordType kGuardRingTypeRecordType{"GuardRingTypeRecord", "Параметры защитных колец",
                                               kGuardRingTypeRecordInfos};

constexpr auto kSyncGeneratorTypeRecordFields = std::to_array<TRecordField<SyncGeneratorTypeRecord>>({
    Field("Description", &SyncGeneratorTypeRecord::Description),
    Field("Snom", &SyncGeneratorTypeRecord::Snom),
    Field("Pnom", &SyncGeneratorTypeRecord::Pnom),
    Field("Nnom", &SyncGeneratorTypeRecord::Nnom),
    Field("Efficiency", &SyncGeneratorTypeRecord::Efficiency),
    Field("StatorInom", &SyncGeneratorTypeRecord::StatorInom),
    Field("StatorUnom", &SyncGeneratorTypeRecord::StatorUnom),
    Field("RotorInom", &SyncGeneratorTypeRecord::RotorInom),
    Field("RotorUnom", &SyncGeneratorTypeRecord::RotorUnom),
    Field("RotorIdleCurrent", &SyncGeneratorTypeRecord::RotorIdleCurrent),
    Field("PowerFactor", &SyncGeneratorTypeRecord::PowerFactor),
    Field("ShortCircuitRation", &SyncGeneratorTypeRecord::ShortCircuitRation),
    Field("Weigh", &SyncGeneratorTypeRecord::Weigh),
});
constexpr auto kSyncGeneratorTypeRecordInfos = FieldInfos(kSyncGeneratorTypeRecordFields);
constexpr TRecordType kSyncGeneratorTypeRecordType{"SyncGeneratorTypeRecord", "Параметры синхронных генераторов",
                                                   kSyncGeneratorTypeRecordInfos};

constexpr auto kSyncCompensatorTypeRecordFields = std::to_array<TRecordField<SyncCompensatorTypeRecord>>({
    Field("Description", &SyncCompensatorTypeRecord::Description),
    Field("Snom", &SyncCompensatorTypeRecord::Snom),
    Field("Pnom", &SyncCompensatorTypeRecord::Pnom),
    Field("Nnom", &SyncCompensatorTypeRecord::Nnom),
    Field("StatorInom", &SyncCompensatorTypeRecord::StatorInom),
    Field("StatorUnom", &SyncCompensatorTypeRecord::StatorUnom),
    Field("RotorInom", &SyncCompensatorTypeRecord::RotorInom),
    Field("RotorUnom", &SyncCompensatorTypeRecord::RotorUnom),
    Field("RotorIdleCurrent", &SyncCompensatorTypeRecord::RotorIdleCurrent),
    Field("PowerFactor", &SyncCompensatorTypeRecord::PowerFactor),
    Field("ShortCircuitRation", &SyncCompensatorTypeRecord::ShortCircuitRation),
    Field("Weigh", &SyncCompensatorTypeRecord::Weigh),
});
constexpr auto kSyncCompensatorTypeRecordInfos = FieldInfos(kSyncCompensatorTypeRecordFields);
constexpr TRecordType kSyncCompensatorTypeRecordType{"SyncCompensatorTypeRecord", "Параметры синхронных компенсаторов",
                                                     kSyncCompensatorTypeRecordInfos};

constexpr auto kSyncMotorTypeRecordFields = std::to_array<TRecordField<SyncMotorTypeRecord>>({
    Field("Description", &SyncMotorTypeRecord::Description),
    Field("Snom", &SyncMotorTypeRecord::Snom),
    Field("Pnom", &SyncMotorTypeRecord::Pnom),
    Field("Nnom", &SyncMotorTypeRecord::Nnom),
    Field("Efficiency", &SyncMotorTypeRecord::Efficiency),
    Field("StatorInom", &SyncMotorTypeRecord::StatorInom),
    Field("StatorUnom", &SyncMotorTypeRecord::StatorUnom),
    Field("PowerFactor", &SyncMotorTypeRecord::PowerFactor),
    Field("ShortCircuitRation", &SyncMotorTypeRecord::ShortCircuitRation),
    Field("Weigh", &SyncMotorTypeRecord::Weigh),
});
constexpr auto kSyncMotorTypeRecordInfos = FieldInfos(kSyncMotorTypeRecordFields);
constexpr TRecordType kSyncMotorTypeRecordType{"SyncMotorTypeRecord", "Параметры синхронных двигателей",
                                               kSyncMotorTypeRecordInfos};

constexpr auto kAsyncMotorTypeRecordFields = std::to_array<TRecordField<AsyncMotorTypeRecord>>({
    Field("Description", &AsyncMotorTypeRecord::Description),
    Field("Unom", &AsyncMotorTypeRecord::Unom),
    Field("Efficiency", &AsyncMotorTypeRecord::Efficiency),
    Field("Slip", &AsyncMotorTypeRecord::Slip),
    Field("Pnom", &AsyncMotorTypeRecord::Pnom),
    Field("Nnom", &AsyncMotorTypeRecord::Nnom),
    Field("PowerFactor", &AsyncMotorTypeRecord::PowerFactor),
    Field("StartTorqueRatio", &AsyncMotorTypeRecord::StartTorqueRatio),
    Field("MaxTorqueRatio", &AsyncMotorTypeRecord::MaxTorqueRatio),
    Field("MinTorqueRatio", &AsyncMotorTypeRecord::MinTorqueRatio),
    Field("StartCurrentRatio", &AsyncMotorTypeRecord::StartCurrentRatio),
    Field("Weigh", &AsyncMotorTypeRecord::Weigh),
});
constexpr auto kAsyncMotorTypeRecordInfos = FieldInfos(kAsyncMotorTypeRecordFields);
constexpr TRecordType kAsyncMotorTypeRecordType{"AsyncMotorTypeRecord", "Параметры асинхронных двигателей",
                                                kAsyncMotorTypeRecordInfos};

constexpr auto kLineSegmentTypeRecordFields = std::to_array<TRecordField<LineSegmentTypeRecord>>({
    Field("Description", &LineSegmentTypeRecord::Description),
    Field("UsedInTotalLineLength", &LineSegmentTypeRecord::UsedInTotalLineLength),
});
constexpr auto kLineSegmentTypeRecordInfos = FieldInfos(kLineSegmentTypeRecordFields);
constexpr TRecordType kLineSegmentTypeRecordType{"LineSegmentTypeRecord", "Типы участков линий",
                                                 kLineSegmentTypeRecordInfos};

constexpr auto kConnectorTypeRecordFields = std::to_array<TRecordField<ConnectorTypeRecord>>({
    Field("Description", &ConnectorTypeRecord::Description),
    Field("Section", &ConnectorTypeRecord::Section),
    Field("Length", &ConnectorTypeRecord::Length),
    Field("WallThickness", &ConnectorTypeRecord::WallThickness),
});
constexpr auto kConnectorTypeRecordInfos = FieldInfos(kConnectorTypeRecordFields);
constexpr TRecordType kConnectorTypeRecordType{"ConnectorTypeRecord", "Параметры соединителя",
                                               kConnectorTypeRecordInfos};

constexpr auto kMountingMethodRecordFields = std::to_array<TRecordField<MountingMethodRecord>>({
    Field("PressingCount", &MountingMethodRecord::PressingCount),
    Field("Description", &MountingMethodRecord::Description),
});
constexpr auto kMountingMethodRecordInfos = FieldInfos(kMountingMethodRecordFields);
constexpr TRecordType kMountingMethodRecordType{"MountingMethodRecord", "Параметры способа монтажа",
                                                kMountingMethodRecordInfos};

constexpr auto kAccurVoltageTransClassRecordFields = std::to_array<TRecordField<AccurVoltageTransClassRecord>>({
    Field("RelativePrecision", &AccurVoltageTransClassRecord::RelativePrecision),
    Field("Description", &AccurVoltageTransClassRecord::Description),
});
constexpr auto kAccurVoltageTransClassRecordInfos = FieldInfos(kAccurVoltageTransClassRecordFields);
constexpr TRecordType kAccurVoltageTransClassRecordType{"AccurVoltageTransClassRecord",
                                                        "Параметры класса точности трансформатора напряжения",
                                                        kAccurVoltageTransClassRecordInfos};

constexpr auto kContactTypeRecordFields = std::to_array<TRecordField<ContactTypeRecord>>({
    Field("Description", &ContactTypeRecord::Description),
    Field("ForInput", &ContactTypeRecord::ForInput),
});
constexpr auto kContactTypeRecordInfos = FieldInfos(kContactTypeRecordFields);
constexpr TRecordType kContactTypeRecordType{"ContactTypeRecord", "Параметры контакта", kContactTypeRecordInfos};

constexpr auto kCommutationTypeRecordFields = std::to_array<TRecordField<CommutationTypeRecord>>({
    Field("Description", &CommutationTypeRecord::Description),
    Field("ForTurningOn", &CommutationTypeRecord::ForTurningOn),
});
constexpr auto kCommutationTypeRecordInfos = FieldInfos(kCommutationTypeRecordFields);
constexpr TRecordType kCommutationTypeRecordType{"CommutationTypeRecord", "Параметры коммутации",
                                                 kCommutationTypeRecordInfos};

constexpr auto kMnfFactoryRecordFields = std::to_array<TRecordField<MnfFactoryRecord>>({
    Field("Address", &MnfFactoryRecord::Address),
    Field("Name", &MnfFactoryRecord::Name),
});
constexpr auto kMnfFactoryRecordInfos = FieldInfos(kMnfFactoryRecordFields);
constexpr TRecordType kMnfFactoryRecordType{"MnfFactoryRecord", "Параметры завода-изготовителя",
                                            kMnfFactoryRecordInfos};

constexpr auto kClimaticImplementationRecordFields = std::to_array<TRecordField<ClimaticImplementationRecord>>({
    Field("Notation", &ClimaticImplementationRecord::Notation),
    Field("Description", &ClimaticImplementationRecord::Description),
});
constexpr auto kClimaticImplementationRecordInfos = FieldInfos(kClimaticImplementationRecordFields);
constexpr TRecordType kClimaticImplementationRecordType{
    "ClimaticImplementationRecord", "Параметры климатического исполнения", kClimaticImplementationRecordInfos};

constexpr auto kObjectTypeRecordFields = std::to_array<TRecordField<ObjectTypeRecord>>({
    Field("Description", &ObjectTypeRecord::Description),
    Field("FolderName", &ObjectTypeRecord::FolderName),
    Field("ObjectClass", &ObjectTypeRecord::ObjectClass),
});
constexpr auto kObjectTypeRecordInfos = FieldInfos(kObjectTypeRecordFields);
constexpr TRecordType kObjectTypeRecordType{"ObjectTypeRecord", "Параметры объекта", kObjectTypeRecordInfos};

constexpr auto kConsumingObjectTypeRecordFields = std::to_array<TRecordField<ConsumingObjectTypeRecord>>({
    Field("Description", &ConsumingObjectTypeRecord::Description),
    Field("Category", &ConsumingObjectTypeRecord::Category),
});
constexpr auto kConsumingObjectTypeRecordInfos = FieldInfos(kConsumingObjectTypeRecordFields);
constexpr TRecordType kConsumingObjectTypeRecordType{
    "ConsumingObjectTypeRecord", "Параметры энергопринимающего устройства (ЭПУ)", kConsumingObjectTypeRecordInfos};

constexpr auto kPersonnelRecordFields = std::to_array<TRecordField<PersonnelRecord>>({
    Field("Surname", &PersonnelRecord::Surname),
    Field("Name", &PersonnelRecord::Name),
    Field("Patronymic", &PersonnelRecord::Patronymic),
    Field("OrganizationID", &PersonnelRecord::OrganizationID),
});
constexpr auto kPersonnelRecordInfos = FieldInfos(kPersonnelRecordFields);
constexpr TRecordType kPersonnelRecordType{"PersonnelRecord", "Персонал", kPersonnelRecordInfos};

constexpr auto kDefenceTypeRecordFields = std::to_array<TRecordField<DefenceTypeRecord>>({
    Field("Description", &DefenceTypeRecord::Description),
    Field("Comment", &DefenceTypeRecord::Comment),
    EnumerationField("Subtype", &DefenceTypeRecord::Subtype, "DefenceTypeConstants"),
});
constexpr auto kDefenceTypeRecordInfos = FieldInfos(kDefenceTypeRecordFields);
constexpr TRecordType kDefenceTypeRecordType{"DefenceTypeRecord", "Параметры устройства релейной защиты и автоматики",
                                             kDefenceTypeRecordInfos};

constexpr auto kTariffRecordFields = std::to_array<TRecordField<TariffRecord>>({
    Field("Name", &TariffRecord::Name),
    Field("Group", &TariffRecord::Group),
    Field("Description", &TariffRecord::Description),
    Field("Condition", &TariffRecord::Condition),
    DateTimeField("BeginDate", &TariffRecord::BeginDate),
    DateTimeField("EndDate", &TariffRecord::EndDate),
    Field("Cost", &TariffRecord::Cost),
    Field("Prior", &TariffRecord::Prior),
});
constexpr auto kTariffRecordInfos = FieldInfos(kTariffRecordFields);
constexpr TRecordType kTariffRecordType{"TariffRecord", "Тариф", kTariffRecordInfos};

constexpr auto kTransTappingSchemeRecordFields = std::to_array<TRecordField<TransTappingSchemeRecord>>({
    Field("Description", &TransTappingSchemeRecord::Description),
    Field("TransTypeID", &TransTappingSchemeRecord::TransTypeID),
    Field("HVPositiveSwCount", &TransTappingSchemeRecord::HVPositiveSwCount),
    Field("HVNegativeSwCount", &TransTappingSchemeRecord::HVNegativeSwCount),
    Field("HVPositiveSwScale", &TransTappingSchemeRecord::HVPositiveSwScale),
    Field("HVNegativeSwScale", &TransTappingSchemeRecord::HVNegativeSwScale),
    Field("MVPositiveSwCount", &TransTappingSchemeRecord::MVPositiveSwCount),
    Field("MVNegativeSwCount", &TransTappingSchemeRecord::MVNegativeSwCount),
    Field("MVPositiveSwScale", &TransTappingSchemeRecord::MVPositiveSwScale),
    Field("MVNegativeSwScale", &TransTappingSchemeRecord::MVNegativeSwScale),
});
constexpr auto kTransTappingSchemeRecordInfos = FieldInfos(kTransTappingSchemeRecordFields);
constexpr TRecordType kTransTappingSchemeRecordType{"TransTappingSchemeRecord", "Параметры схем отпаек трансформатора",
                                                    kTransTappingSchemeRecordInfos};

constexpr auto kDefenceServiceGroupRecordFields = std::to_array<TRecordField<DefenceServiceGroupRecord>>({
    Field("GroupID", &DefenceServiceGroupRecord::GroupID),
    Field("GroupName", &DefenceServiceGroupRecord::GroupName),
    Field("Description", &DefenceServiceGroupRecord::Description),
    Field("CycleDuration", &DefenceServiceGroupRecord::CycleDuration),
    Field("FirstCycle", &DefenceServiceGroupRecord::FirstCycle),
    Field("CommonCycle", &DefenceServiceGroupRecord::CommonCycle),
});
constexpr auto kDefenceServiceGroupRecordInfos = FieldInfos(kDefenceServiceGroupRecordFields);
constexpr TRecordType kDefenceServiceGroupRecordType{"DefenceServiceGroupRecord", "Группы периодичности ТО УРЗА",
                                                     kDefenceServiceGroupRecordInfos};

constexpr auto kLoadSchemeRecordFields = std::to_array<TRecordField<LoadSchemeRecord>>({
    Field("Description", &LoadSchemeRecord::Description),
    Field("ShortCircuitType", &LoadSchemeRecord::ShortCircuitType),
    Field("Formula", &LoadSchemeRecord::Formula),
});
constexpr auto kLoadSchemeRecordInfos = FieldInfos(kLoadSchemeRecordFields);
constexpr TRecordType kLoadSchemeRecordType{"LoadSchemeRecord", "Схемы соединения нагрузки трансформатора тока",
                                            kLoadSchemeRecordInfos};

constexpr auto kDriveTypeRecordFields = std::to_array<TRecordField<DriveTypeRecord>>({
    Field("Description", &DriveTypeRecord::Description),
    Field("Unom", &DriveTypeRecord::Unom),
    Field("Inom", &DriveTypeRecord::Inom),
    Field("Uoperative", &DriveTypeRecord::Uoperative),
});
constexpr auto kDriveTypeRecordInfos = FieldInfos(kDriveTypeRecordFields);
constexpr TRecordType kDriveTypeRecordType{"DriveTypeRecord", "Параметры приводов", kDriveTypeRecordInfos};

constexpr auto kAnchorPlateTypeRecordFields = std::to_array<TRecordField<AnchorPlateTypeRecord>>({
    Field("Name", &AnchorPlateTypeRecord::Name),
    Field("Weight", &AnchorPlateTypeRecord::Weight),
    Field("Height", &AnchorPlateTypeRecord::Height),
    Field("Length", &AnchorPlateTypeRecord::Length),
    Field("Width", &AnchorPlateTypeRecord::Width),
});
constexpr auto kAnchorPlateTypeRecordInfos = FieldInfos(kAnchorPlateTypeRecordFields);
constexpr TRecordType kAnchorPlateTypeRecordType{"AnchorPlateTypeRecord", "Тип анкерной плиты",
                                                 kAnchorPlateTypeRecordInfos};

constexpr auto kRigelTypeRecordFields = std::to_array<TRecordField<RigelTypeRecord>>({
    Field("Name", &RigelTypeRecord::Name),
    Field("Weight", &RigelTypeRecord::Weight),
    Field("Height", &RigelTypeRecord::Height),
    Field("Length", &RigelTypeRecord::Length),
    Field("Width", &RigelTypeRecord::Width),
});
constexpr auto kRigelTypeRecordInfos = FieldInfos(kRigelTypeRecordFields);
constexpr TRecordType kRigelTypeRecordType{"RigelTypeRecord", "Тип ригеля", kRigelTypeRecordInfos};

constexpr auto kPostTypeRecordFields = std::to_array<TRecordField<PostTypeRecord>>({
    Field("Name", &PostTypeRecord::Name),
    Field("Material", &PostTypeRecord::Material),
    Field("Height", &PostTypeRecord::Height),
    Field("Description", &PostTypeRecord::Description),
});
constexpr auto kPostTypeRecordInfos = FieldInfos(kPostTypeRecordFields);
constexpr TRecordType kPostTypeRecordType{"PostTypeRecord", "Тип стойки опоры", kPostTypeRecordInfos};

constexpr auto kFuseClipsTypeRecordFields = std::to_array<TRecordField<FuseClipsTypeRecord>>({
    Field("Description", &FuseClipsTypeRecord::Description),
    Field("UnomID", &FuseClipsTypeRecord::UnomID),
    Field("Weight", &FuseClipsTypeRecord::Weight),
    Field("Height", &FuseClipsTypeRecord::Height),
    Field("Width", &FuseClipsTypeRecord::Width),
    Field("ClimaticAllocationID", &FuseClipsTypeRecord::ClimaticAllocationID),
});
constexpr auto kFuseClipsTypeRecordInfos = FieldInfos(kFuseClipsTypeRecordFields);
constexpr TRecordType kFuseClipsTypeRecordType{"FuseClipsTypeRecord", "Параметры контактов предохранителей",
                                               kFuseClipsTypeRecordInfos};

constexpr auto kFuseHolderTypeRecordFields = std::to_array<TRecordField<FuseHolderTypeRecord>>({
    Field("Description", &FuseHolderTypeRecord::Description),
    Field("UnomID", &FuseHolderTypeRecord::UnomID),
    Field("Inom", &FuseHolderTypeRecord::Inom),
    Field("Ioff_nom", &FuseHolderTypeRecord::Ioff_nom),
    Field("Length", &FuseHolderTypeRecord::Length),
    Field("Diameter", &FuseHolderTypeRecord::Diameter),
    Field("Weight", &FuseHolderTypeRecord::Weight),
    Field("ClimaticAllocationID", &FuseHolderTypeRecord::ClimaticAllocationID),
});
constexpr auto kFuseHolderTypeRecordInfos = FieldInfos(kFuseHolderTypeRecordFields);
constexpr TRecordType kFuseHolderTypeRecordType{"FuseHolderTypeRecord", "Параметры патронов предохранителей",
                                                kFuseHolderTypeRecordInfos};

constexpr auto kOrganizationRecordFields = std::to_array<TRecordField<OrganizationRecord>>({
    Field("Name", &OrganizationRecord::Name),
    Field("LongName", &OrganizationRecord::LongName),
    Field("ActualAddressID", &OrganizationRecord::ActualAddressID),
    Field("ActualAddressString", &OrganizationRecord::ActualAddressString),
    Field("LegalAddressID", &OrganizationRecord::LegalAddressID),
    Field("LegalAddressString", &OrganizationRecord::LegalAddressString),
    Field("Properties", &OrganizationRecord::Properties),
    Field("IsSubscriber", &OrganizationRecord::IsSubscriber),
    Field("PossesNet", &OrganizationRecord::PossesNet),
    Field("IsLandUser", &OrganizationRecord::IsLandUser),
    Field("IsGovernmentBody", &OrganizationRecord::IsGovernmentBody),
    Field("IsBuilding", &OrganizationRecord::IsBuilding),
    Field("LegalFormID", &OrganizationRecord::LegalFormID),
    Field("INN", &OrganizationRecord::INN),
    Field("KPP", &OrganizationRecord::KPP),
    Field("OKPO", &OrganizationRecord::OKPO),
    Field("OKVED", &OrganizationRecord::OKVED),
    Field("OGRN", &OrganizationRecord::OGRN),
    Field("BIK", &OrganizationRecord::BIK),
    Field("SettlementAccount", &OrganizationRecord::SettlementAccount),
    Field("LoroAccount", &OrganizationRecord::LoroAccount),
    Field("ContactInfo", &OrganizationRecord::ContactInfo),
});
constexpr auto kOrganizationRecordInfos = FieldInfos(kOrganizationRecordFields);
constexpr TRecordType kOrganizationRecordType{"OrganizationRecord", "Параметры организации", kOrganizationRecordInfos};

constexpr auto kIndividualRecordFields = std::to_array<TRecordField<IndividualRecord>>({
    Field("Name", &IndividualRecord::Name),
    Field("PassportNumber", &IndividualRecord::PassportNumber),
    Field("PassportIssuer", &IndividualRecord::PassportIssuer),
    DateTimeField("PassportDate", &IndividualRecord::PassportDate),
    Field("RegistrationAddressID", &IndividualRecord::RegistrationAddressID),
    Field("RegistrationAddressString", &IndividualRecord::RegistrationAddressString),
    Field("AddressID", &IndividualRecord::AddressID),
    Field("AddressString", &IndividualRecord::AddressString),
    Field("ContactInfo", &IndividualRecord::ContactInfo),
    Field("INN", &IndividualRecord::INN),
    Field("IERegCertificateNumber", &IndividualRecord::IERegCertificateNumber),
    DateTimeField("IERegCertificateDate", &IndividualRecord::IERegCertificateDate),
    Field("IsNoneDomestic", &IndividualRecord::IsNoneDomestic),
});
constexpr auto kIndividualRecordInfos = FieldInfos(kIndividualRecordFields);
constexpr TRecordType kIndividualRecordType{"IndividualRecord", "Параметры физического лица", kIndividualRecordInfos};

constexpr auto kLocalityRecordFields = std::to_array<TRecordField<LocalityRecord>>({
    Field("SubjectCode", &LocalityRecord::SubjectCode),
    Field("RegionCode", &LocalityRecord::RegionCode),
    Field("TownCode", &LocalityRecord::TownCode),
    Field("SettlementCode", &LocalityRecord::SettlementCode),
    Field("Name", &LocalityRecord::Name),
    Field("TypeID", &LocalityRecord::TypeID),
    Field("TypeName", &LocalityRecord::TypeName),
    Field("TypeAbbr", &LocalityRecord::TypeAbbr),
    Field("ParentLocalityID", &LocalityRecord::ParentLocalityID),
});
constexpr auto kLocalityRecordInfos = FieldInfos(kLocalityRecordFields);
constexpr TRecordType kLocalityRecordType{"LocalityRecord", "Административно-территориальное объединение",
                                          kLocalityRecordInfos};

constexpr auto kStreetRecordFields = std::to_array<TRecordField<StreetRecord>>({
    Field("LocalityID", &StreetRecord::LocalityID),
    Field("LocalityName", &StreetRecord::LocalityName),
    Field("LocalityAbbr", &StreetRecord::LocalityAbbr),
    Field("StreetCode", &StreetRecord::StreetCode),
    Field("Name", &StreetRecord::Name),
    Field("TypeID", &StreetRecord::TypeID),
    Field("TypeName", &StreetRecord::TypeName),
    Field("TypeAbbr", &StreetRecord::TypeAbbr),
});
constexpr auto kStreetRecordInfos = FieldInfos(kStreetRecordFields);
constexpr TRecordType kStreetRecordType{"StreetRecord", "Улица", kStreetRecordInfos};

constexpr auto kSwitchingRecordFields = std::to_array<TRecordField<SwitchingRecord>>({
    Field("swID", &SwitchingRecord::swID),
    DateTimeField("DateTime", &SwitchingRecord::DateTime),
    Field("OldState", &SwitchingRecord::OldState),
    Field("NewState", &SwitchingRecord::NewState),
    Field("ReasonID", &SwitchingRecord::ReasonID),
    Field("Reason", &SwitchingRecord::Reason),
    Field("User", &SwitchingRecord::User),
});
constexpr auto kSwitchingRecordInfos = FieldInfos(kSwitchingRecordFields);
constexpr TRecordType kSwitchingRecordType{"SwitchingRecord", "", kSwitchingRecordInfos};

constexpr auto kTrans2WWindingGroupRecordFields = std::to_array<TRecordField<Trans2WWindingGroupRecord>>({
    Field("Id", &Trans2WWindingGroupRecord::Id),
    Field("Description", &Trans2WWindingGroupRecord::Description),
    Field("HVSchemeID", &Trans2WWindingGroupRecord::HVSchemeID),
    Field("HVSchemeDescription", &Trans2WWindingGroupRecord::HVSchemeDescription),
    Field("LVSchemeID", &Trans2WWindingGroupRecord::LVSchemeID),
    Field("LVSchemeDescription", &Trans2WWindingGroupRecord::LVSchemeDescription),
    Field("PhaseShift_HV_LV", &Trans2WWindingGroupRecord::PhaseShift_HV_LV),
});
constexpr auto kTrans2WWindingGroupRecordInfos = FieldInfos(kTrans2WWindingGroupRecordFields);
constexpr TRecordType kTrans2WWindingGroupRecordType{"Trans2WWindingGroupRecord", "", kTrans2WWindingGroupRecordInfos};

constexpr auto kTrans3WWindingGroupRecordFields = std::to_array<TRecordField<Trans3WWindingGroupRecord>>({
    Field("Id", &Trans3WWindingGroupRecord::Id),
    Field("Description", &Trans3WWindingGroupRecord::Description),
    Field("HVSchemeID", &Trans3WWindingGroupRecord::HVSchemeID),
    Field("HVSchemeDescription", &Trans3WWindingGroupRecord::HVSchemeDescription),
    Field("MVSchemeID", &Trans3WWindingGroupRecord::MVSchemeID),
    Field("MVSchemeDescription", &Trans3WWindingGroupRecord::MVSchemeDescription),
    Field("LVSchemeID", &Trans3WWindingGroupRecord::LVSchemeID),
    Field("LVSchemeDescription", &Trans3WWindingGroupRecord::LVSchemeDescription),
    Field("PhaseShift_HV_MV", &Trans3WWindingGroupRecord::PhaseShift_HV_MV),
    Field("PhaseShift_HV_LV", &Trans3WWindingGroupRecord::PhaseShift_HV_LV),
});
constexpr auto kTrans3WWindingGroupRecordInfos = FieldInfos(kTrans3WWindingGroupRecordFields);
constexpr TRecordType kTrans3WWindingGroupRecordType{"Trans3WWindingGroupRecord", "", kTrans3WWindingGroupRecordInfos};

constexpr auto kTransSWWindingGroupRecordFields = std::to_array<TRecordField<TransSWWindingGroupRecord>>({
    Field("Id", &TransSWWindingGroupRecord::Id),
    Field("Description", &TransSWWindingGroupRecord::Description),
    Field("HVSchemeID", &TransSWWindingGroupRecord::HVSchemeID),
    Field("HVSchemeDescription", &TransSWWindingGroupRecord::HVSchemeDescription),
    Field("LV1SchemeID", &TransSWWindingGroupRecord::LV1SchemeID),
    Field("LV1SchemeDescription", &TransSWWindingGroupRecord::LV1SchemeDescription),
    Field("LV2SchemeID", &TransSWWindingGroupRecord::LV2SchemeID),
    Field("LV2SchemeDescription", &TransSWWindingGroupRecord::LV2SchemeDescription),
    Field("PhaseShift_HV_LV1", &TransSWWindingGroupRecord::PhaseShift_HV_LV1),
    Field("PhaseShift_HV_LV2", &TransSWWindingGroupRecord::PhaseShift_HV_LV2),
});
constexpr auto kTransSWWindingGroupRecordInfos = FieldInfos(kTransSWWindingGroupRecordFields);
constexpr TRecordType kTransSWWindingGroupRecordType{"TransSWWindingGroupRecord", "", kTransSWWindingGroupRecordInfos};

constexpr auto kTransAutoWindingGroupRecordFields = std::to_array<TRecordField<TransAutoWindingGroupRecord>>({
    Field("Id", &TransAutoWindingGroupRecord::Id),
    Field("Description", &TransAutoWindingGroupRecord::Description),
    Field("HVMVSchemeID", &TransAutoWindingGroupRecord::HVMVSchemeID),
    Field("HVMVSchemeDescription", &TransAutoWindingGroupRecord::HVMVSchemeDescription),
    Field("LVSchemeID", &TransAutoWindingGroupRecord::LVSchemeID),
    Field("LVSchemeDescription", &TransAutoWindingGroupRecord::LVSchemeDescription),
    Field("PhaseShift_HV_MV", &TransAutoWindingGroupRecord::PhaseShift_HV_MV),
    Field("PhaseShift_HV_LV", &TransAutoWindingGroupRecord::PhaseShift_HV_LV),
});
constexpr auto kTransAutoWindingGroupRecordInfos = FieldInfos(kTransAutoWindingGroupRecordFields);
constexpr TRecordType kTransAutoWindingGroupRecordType{"TransAutoWindingGroupRecord", "",
                                                       kTransAutoWindingGroupRecordInfos};

constexpr auto kIndicationRecordFields = std::to_array<TRecordField<IndicationRecord>>({
    Field("IndicationID", &IndicationRecord::IndicationID),
    DateTimeField("DateTime", &IndicationRecord::DateTime),
    Field("Value", &IndicationRecord::Value),
    Field("MeasurandTypeID", &IndicationRecord::MeasurandTypeID),
    NestedField<IndicationRecord, MeasurandTypeRecord, &IndicationRecord::Measurand>("Measurand",
                                                                                     "MeasurandTypeRecord"),
    Field("MeterTypeID", &IndicationRecord::MeterTypeID),
    NestedField<IndicationRecord, MeterTypeRecord, &IndicationRecord::MeterType>("MeterType", "MeterTypeRecord"),
});
constexpr auto kIndicationRecordInfos = FieldInfos(kIndicationRecordFields);
constexpr TRecordType kIndicationRecordType{"IndicationRecord", "", kIndicationRecordInfos};

}  // namespace record_fields

template <>
std::span<const TRecordField<OilTypeRecord>> RecordFields<OilTypeRecord>() {
  return record_fields::kOilTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<OilTypeRecord>() {
  return record_fields::kOilTypeRecordType;
}
template <>
std::span<const TRecordField<OilCoolerTypeRecord>> RecordFields<OilCoolerTypeRecord>() {
  return record_fields::kOilCoolerTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<OilCoolerTypeRecord>() {
  return record_fields::kOilCoolerTypeRecordType;
}
template <>
std::span<const TRecordField<OilPumpTypeRecord>> RecordFields<OilPumpTypeRecord>() {
  return record_fields::kOilPumpTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<OilPumpTypeRecord>() {
  return record_fields::kOilPumpTypeRecordType;
}
template <>
std::span<const TRecordField<RadiatorTypeRecord>> RecordFields<RadiatorTypeRecord>() {
  return record_fields::kRadiatorTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<RadiatorTypeRecord>() {
  return record_fields::kRadiatorTypeRecordType;
}
template <>
std::span<const TRecordField<OilInputTypeRecord>> RecordFields<OilInputTypeRecord>() {
  return record_fields::kOilInputTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<OilInputTypeRecord>() {
  return record_fields::kOilInputTypeRecordType;
}
template <>
std::span<const TRecordField<SolidInputTypeRecord>> RecordFields<SolidInputTypeRecord>() {
  return record_fields::kSolidInputTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<SolidInputTypeRecord>() {
  return record_fields::kSolidInputTypeRecordType;
}
template <>
std::span<const TRecordField<Transformer2WTypeRecord>> RecordFields<Transformer2WTypeRecord>() {
  return record_fields::kTransformer2WTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<Transformer2WTypeRecord>() {
  return record_fields::kTransformer2WTypeRecordType;
}
template <>
std::span<const TRecordField<Transformer3WTypeRecord>> RecordFields<Transformer3WTypeRecord>() {
  return record_fields::kTransformer3WTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<Transformer3WTypeRecord>() {
  return record_fields::kTransformer3WTypeRecordType;
}
template <>
std::span<const TRecordField<LinearControlTypeRecord>> RecordFields<LinearControlTypeRecord>() {
  return record_fields::kLinearControlTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<LinearControlTypeRecord>() {
  return record_fields::kLinearControlTypeRecordType;
}
template <>
std::span<const TRecordField<EarthingReactorTypeRecord>> RecordFields<EarthingReactorTypeRecord>() {
  return record_fields::kEarthingReactorTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<EarthingReactorTypeRecord>() {
  return record_fields::kEarthingReactorTypeRecordType;
}
template <>
std::span<const TRecordField<CurrentLimitReactorTypeRecord>> RecordFields<CurrentLimitReactorTypeRecord>() {
  return record_fields::kCurrentLimitReactorTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<CurrentLimitReactorTypeRecord>() {
  return record_fields::kCurrentLimitReactorTypeRecordType;
}
template <>
std::span<const TRecordField<ShuntReactorTypeRecord>> RecordFields<ShuntReactorTypeRecord>() {
  return record_fields::kShuntReactorTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<ShuntReactorTypeRecord>() {
  return record_fields::kShuntReactorTypeRecordType;
}
template <>
std::span<const TRecordField<SupportTypeRecord>> RecordFields<SupportTypeRecord>() {
  return record_fields::kSupportTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<SupportTypeRecord>() {
  return record_fields::kSupportTypeRecordType;
}
template <>
std::span<const TRecordField<CellTypeRecord>> RecordFields<CellTypeRecord>() {
  return record_fields::kCellTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<CellTypeRecord>() {
  return record_fields::kCellTypeRecordType;
}
template <>
std::span<const TRecordField<WireTypeRecord>> RecordFields<WireTypeRecord>() {
  return record_fields::kWireTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<WireTypeRecord>() {
  return record_fields::kWireTypeRecordType;
}
template <>
std::span<const TRecordField<WireParamRecord>> RecordFields<WireParamRecord>() {
  return record_fields::kWireParamRecordFields;
}
template <>
const TRecordType& RecordTypeOf<WireParamRecord>() {
  return record_fields::kWireParamRecordType;
}
template <>
std::span<const TRecordField<CableTypeRecord>> RecordFields<CableTypeRecord>() {
  return record_fields::kCableTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<CableTypeRecord>() {
  return record_fields::kCableTypeRecordType;
}
template <>
std::span<const TRecordField<RopeTypeRecord>> RecordFields<RopeTypeRecord>() {
  return record_fields::kRopeTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<RopeTypeRecord>() {
  return record_fields::kRopeTypeRecordType;
}
template <>
std::span<const TRecordField<SupportBaseTypeRecord>> RecordFields<SupportBaseTypeRecord>() {
  return record_fields::kSupportBaseTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<SupportBaseTypeRecord>() {
  return record_fields::kSupportBaseTypeRecordType;
}
template <>
std::span<const TRecordField<SwitchTypeRecord>> RecordFields<SwitchTypeRecord>() {
  return record_fields::kSwitchTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<SwitchTypeRecord>() {
  return record_fields::kSwitchTypeRecordType;
}
template <>
std::span<const TRecordField<CurrentTransTypeRecord>> RecordFields<CurrentTransTypeRecord>() {
  return record_fields::kCurrentTransTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<CurrentTransTypeRecord>() {
  return record_fields::kCurrentTransTypeRecordType;
}
template <>
std::span<const TRecordField<AccurCurrentTransRecord>> RecordFields<AccurCurrentTransRecord>() {
  return record_fields::kAccurCurrentTransRecordFields;
}
template <>
const TRecordType& RecordTypeOf<AccurCurrentTransRecord>() {
  return record_fields::kAccurCurrentTransRecordType;
}
template <>
std::span<const TRecordField<VoltageTransTypeRecord>> RecordFields<VoltageTransTypeRecord>() {
  return record_fields::kVoltageTransTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<VoltageTransTypeRecord>() {
  return record_fields::kVoltageTransTypeRecordType;
}
template <>
std::span<const TRecordField<ArmatureTypeRecord>> RecordFields<ArmatureTypeRecord>() {
  return record_fields::kArmatureTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<ArmatureTypeRecord>() {
  return record_fields::kArmatureTypeRecordType;
}
template <>
std::span<const TRecordField<PowerSwitchTypeRecord>> RecordFields<PowerSwitchTypeRecord>() {
  return record_fields::kPowerSwitchTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<PowerSwitchTypeRecord>() {
  return record_fields::kPowerSwitchTypeRecordType;
}
template <>
std::span<const TRecordField<DisconnectorTypeRecord>> RecordFields<DisconnectorTypeRecord>() {
  return record_fields::kDisconnectorTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<DisconnectorTypeRecord>() {
  return record_fields::kDisconnectorTypeRecordType;
}
template <>
std::span<const TRecordField<KnifeSwitchTypeRecord>> RecordFields<KnifeSwitchTypeRecord>() {
  return record_fields::kKnifeSwitchTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<KnifeSwitchTypeRecord>() {
  return record_fields::kKnifeSwitchTypeRecordType;
}
template <>
std::span<const TRecordField<ContactorTypeRecord>> RecordFields<ContactorTypeRecord>() {
  return record_fields::kContactorTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<ContactorTypeRecord>() {
  return record_fields::kContactorTypeRecordType;
}
template <>
std::span<const TRecordField<CapacitorTypeRecord>> RecordFields<CapacitorTypeRecord>() {
  return record_fields::kCapacitorTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<CapacitorTypeRecord>() {
  return record_fields::kCapacitorTypeRecordType;
}
template <>
std::span<const TRecordField<SolenoidStarterTypeRecord>> RecordFields<SolenoidStarterTypeRecord>() {
  return record_fields::kSolenoidStarterTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<SolenoidStarterTypeRecord>() {
  return record_fields::kSolenoidStarterTypeRecordType;
}
template <>
std::span<const TRecordField<DischargerTypeRecord>> RecordFields<DischargerTypeRecord>() {
  return record_fields::kDischargerTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<DischargerTypeRecord>() {
  return record_fields::kDischargerTypeRecordType;
}
template <>
std::span<const TRecordField<PreventerTypeRecord>> RecordFields<PreventerTypeRecord>() {
  return record_fields::kPreventerTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<PreventerTypeRecord>() {
  return record_fields::kPreventerTypeRecordType;
}
template <>
std::span<const TRecordField<MeterTypeRecord>> RecordFields<MeterTypeRecord>() {
  return record_fields::kMeterTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<MeterTypeRecord>() {
  return record_fields::kMeterTypeRecordType;
}
template <>
std::span<const TRecordField<MeasurandTypeRecord>> RecordFields<MeasurandTypeRecord>() {
  return record_fields::kMeasurandTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<MeasurandTypeRecord>() {
  return record_fields::kMeasurandTypeRecordType;
}
template <>
std::span<const TRecordField<MeasurandLimitRecord>> RecordFields<MeasurandLimitRecord>() {
  return record_fields::kMeasurandLimitRecordFields;
}
template <>
const TRecordType& RecordTypeOf<MeasurandLimitRecord>() {
  return record_fields::kMeasurandLimitRecordType;
}
template <>
std::span<const TRecordField<RFFilterTypeRecord>> RecordFields<RFFilterTypeRecord>() {
  return record_fields::kRFFilterTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<RFFilterTypeRecord>() {
  return record_fields::kRFFilterTypeRecordType;
}
template <>
std::span<const TRecordField<DevTypeMeasurandTypeRecord>> RecordFields<DevTypeMeasurandTypeRecord>() {
  return record_fields::kDevTypeMeasurandTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<DevTypeMeasurandTypeRecord>() {
  return record_fields::kDevTypeMeasurandTypeRecordType;
}
template <>
std::span<const TRecordField<DispatchOfficeRecord>> RecordFields<DispatchOfficeRecord>() {
  return record_fields::kDispatchOfficeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<DispatchOfficeRecord>() {
  return record_fields::kDispatchOfficeRecordType;
}
template <>
std::span<const TRecordField<WorkTypeRecord>> RecordFields<WorkTypeRecord>() {
  return record_fields::kWorkTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<WorkTypeRecord>() {
  return record_fields::kWorkTypeRecordType;
}
template <>
std::span<const TRecordField<MeasurintTypeRecord>> RecordFields<MeasurintTypeRecord>() {
  return record_fields::kMeasurintTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<MeasurintTypeRecord>() {
  return record_fields::kMeasurintTypeRecordType;
}
template <>
std::span<const TRecordField<DefectTypeRecord>> RecordFields<DefectTypeRecord>() {
  return record_fields::kDefectTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<DefectTypeRecord>() {
  return record_fields::kDefectTypeRecordType;
}
template <>
std::span<const TRecordField<HangingInsulatorTypeRecord>> RecordFields<HangingInsulatorTypeRecord>() {
  return record_fields::kHangingInsulatorTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<HangingInsulatorTypeRecord>() {
  return record_fields::kHangingInsulatorTypeRecordType;
}
template <>
std::span<const TRecordField<StandoffInsulatorTypeRecord>> RecordFields<StandoffInsulatorTypeRecord>() {
  return record_fields::kStandoffInsulatorTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<StandoffInsulatorTypeRecord>() {
  return record_fields::kStandoffInsulatorTypeRecordType;
}
template <>
std::span<const TRecordField<BushingInsulatorTypeRecord>> RecordFields<BushingInsulatorTypeRecord>() {
  return record_fields::kBushingInsulatorTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<BushingInsulatorTypeRecord>() {
  return record_fields::kBushingInsulatorTypeRecordType;
}
template <>
std::span<const TRecordField<SupportInsulatorTypeRecord>> RecordFields<SupportInsulatorTypeRecord>() {
  return record_fields::kSupportInsulatorTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<SupportInsulatorTypeRecord>() {
  return record_fields::kSupportInsulatorTypeRecordType;
}
template <>
std::span<const TRecordField<DamperTypeRecord>> RecordFields<DamperTypeRecord>() {
  return record_fields::kDamperTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<DamperTypeRecord>() {
  return record_fields::kDamperTypeRecordType;
}
template <>
std::span<const TRecordField<GuardRingTypeRecord>> RecordFields<GuardRingTypeRecord>() {
  return record_fields::kGuardRingTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<GuardRingTypeRecord>() {
  return record_fields::kGuardRingTypeRecordType;
}
template <>
std::span<const TRecordField<SyncGeneratorTypeRecord>> RecordFields<SyncGeneratorTypeRecord>() {
  return record_fields::kSyncGeneratorTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<SyncGeneratorTypeRecord>() {
  return record_fields::kSyncGeneratorTypeRecordType;
}
template <>
std::span<const TRecordField<SyncCompensatorTypeRecord>> RecordFields<SyncCompensatorTypeRecord>() {
  return record_fields::kSyncCompensatorTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<SyncCompensatorTypeRecord>() {
  return record_fields::kSyncCompensatorTypeRecordType;
}
template <>
std::span<const TRecordField<SyncMotorTypeRecord>> RecordFields<SyncMotorTypeRecord>() {
  return record_fields::kSyncMotorTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<SyncMotorTypeRecord>() {
  return record_fields::kSyncMotorTypeRecordType;
}
template <>
std::span<const TRecordField<AsyncMotorTypeRecord>> RecordFields<AsyncMotorTypeRecord>() {
  return record_fields::kAsyncMotorTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<AsyncMotorTypeRecord>() {
  return record_fields::kAsyncMotorTypeRecordType;
}
template <>
std::span<const TRecordField<LineSegmentTypeRecord>> RecordFields<LineSegmentTypeRecord>() {
  return record_fields::kLineSegmentTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<LineSegmentTypeRecord>() {
  return record_fields::kLineSegmentTypeRecordType;
}
template <>
std::span<const TRecordField<ConnectorTypeRecord>> RecordFields<ConnectorTypeRecord>() {
  return record_fields::kConnectorTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<ConnectorTypeRecord>() {
  return record_fields::kConnectorTypeRecordType;
}
template <>
std::span<const TRecordField<MountingMethodRecord>> RecordFields<MountingMethodRecord>() {
  return record_fields::kMountingMethodRecordFields;
}
template <>
const TRecordType& RecordTypeOf<MountingMethodRecord>() {
  return record_fields::kMountingMethodRecordType;
}
template <>
std::span<const TRecordField<AccurVoltageTransClassRecord>> RecordFields<AccurVoltageTransClassRecord>() {
  return record_fields::kAccurVoltageTransClassRecordFields;
}
template <>
const TRecordType& RecordTypeOf<AccurVoltageTransClassRecord>() {
  return record_fields::kAccurVoltageTransClassRecordType;
}
template <>
std::span<const TRecordField<ContactTypeRecord>> RecordFields<ContactTypeRecord>() {
  return record_fields::kContactTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<ContactTypeRecord>() {
  return record_fields::kContactTypeRecordType;
}
template <>
std::span<const TRecordField<CommutationTypeRecord>> RecordFields<CommutationTypeRecord>() {
  return record_fields::kCommutationTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<CommutationTypeRecord>() {
  return record_fields::kCommutationTypeRecordType;
}
template <>
std::span<const TRecordField<MnfFactoryRecord>> RecordFields<MnfFactoryRecord>() {
  return record_fields::kMnfFactoryRecordFields;
}
template <>
const TRecordType& RecordTypeOf<MnfFactoryRecord>() {
  return record_fields::kMnfFactoryRecordType;
}
template <>
std::span<const TRecordField<ClimaticImplementationRecord>> RecordFields<ClimaticImplementationRecord>() {
  return record_fields::kClimaticImplementationRecordFields;
}
template <>
const TRecordType& RecordTypeOf<ClimaticImplementationRecord>() {
  return record_fields::kClimaticImplementationRecordType;
}
template <>
std::span<const TRecordField<ObjectTypeRecord>> RecordFields<ObjectTypeRecord>() {
  return record_fields::kObjectTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<ObjectTypeRecord>() {
  return record_fields::kObjectTypeRecordType;
}
template <>
std::span<const TRecordField<ConsumingObjectTypeRecord>> RecordFields<ConsumingObjectTypeRecord>() {
  return record_fields::kConsumingObjectTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<ConsumingObjectTypeRecord>() {
  return record_fields::kConsumingObjectTypeRecordType;
}
template <>
std::span<const TRecordField<PersonnelRecord>> RecordFields<PersonnelRecord>() {
  return record_fields::kPersonnelRecordFields;
}
template <>
const TRecordType& RecordTypeOf<PersonnelRecord>() {
  return record_fields::kPersonnelRecordType;
}
template <>
std::span<const TRecordField<DefenceTypeRecord>> RecordFields<DefenceTypeRecord>() {
  return record_fields::kDefenceTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<DefenceTypeRecord>() {
  return record_fields::kDefenceTypeRecordType;
}
template <>
std::span<const TRecordField<TariffRecord>> RecordFields<TariffRecord>() {
  return record_fields::kTariffRecordFields;
}
template <>
const TRecordType& RecordTypeOf<TariffRecord>() {
  return record_fields::kTariffRecordType;
}
template <>
std::span<const TRecordField<TransTappingSchemeRecord>> RecordFields<TransTappingSchemeRecord>() {
  return record_fields::kTransTappingSchemeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<TransTappingSchemeRecord>() {
  return record_fields::kTransTappingSchemeRecordType;
}
template <>
std::span<const TRecordField<DefenceServiceGroupRecord>> RecordFields<DefenceServiceGroupRecord>() {
  return record_fields::kDefenceServiceGroupRecordFields;
}
template <>
const TRecordType& RecordTypeOf<DefenceServiceGroupRecord>() {
  return record_fields::kDefenceServiceGroupRecordType;
}
template <>
std::span<const TRecordField<LoadSchemeRecord>> RecordFields<LoadSchemeRecord>() {
  return record_fields::kLoadSchemeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<LoadSchemeRecord>() {
  return record_fields::kLoadSchemeRecordType;
}
template <>
std::span<const TRecordField<DriveTypeRecord>> RecordFields<DriveTypeRecord>() {
  return record_fields::kDriveTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<DriveTypeRecord>() {
  return record_fields::kDriveTypeRecordType;
}
template <>
std::span<const TRecordField<AnchorPlateTypeRecord>> RecordFields<AnchorPlateTypeRecord>() {
  return record_fields::kAnchorPlateTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<AnchorPlateTypeRecord>() {
  return record_fields::kAnchorPlateTypeRecordType;
}
template <>
std::span<const TRecordField<RigelTypeRecord>> RecordFields<RigelTypeRecord>() {
  return record_fields::kRigelTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<RigelTypeRecord>() {
  return record_fields::kRigelTypeRecordType;
}
template <>
std::span<const TRecordField<PostTypeRecord>> RecordFields<PostTypeRecord>() {
  return record_fields::kPostTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<PostTypeRecord>() {
  return record_fields::kPostTypeRecordType;
}
template <>
std::span<const TRecordField<FuseClipsTypeRecord>> RecordFields<FuseClipsTypeRecord>() {
  return record_fields::kFuseClipsTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<FuseClipsTypeRecord>() {
  return record_fields::kFuseClipsTypeRecordType;
}
template <>
std::span<const TRecordField<FuseHolderTypeRecord>> RecordFields<FuseHolderTypeRecord>() {
  return record_fields::kFuseHolderTypeRecordFields;
}
template <>
const TRecordType& RecordTypeOf<FuseHolderTypeRecord>() {
  return record_fields::kFuseHolderTypeRecordType;
}
template <>
std::span<const TRecordField<OrganizationRecord>> RecordFields<OrganizationRecord>() {
  return record_fields::kOrganizationRecordFields;
}
template <>
const TRecordType& RecordTypeOf<OrganizationRecord>() {
  return record_fields::kOrganizationRecordType;
}
template <>
std::span<const TRecordField<IndividualRecord>> RecordFields<IndividualRecord>() {
  return record_fields::kIndividualRecordFields;
}
template <>
const TRecordType& RecordTypeOf<IndividualRecord>() {
  return record_fields::kIndividualRecordType;
}
template <>
std::span<const TRecordField<LocalityRecord>> RecordFields<LocalityRecord>() {
  return record_fields::kLocalityRecordFields;
}
template <>
const TRecordType& RecordTypeOf<LocalityRecord>() {
  return record_fields::kLocalityRecordType;
}
template <>
std::span<const TRecordField<StreetRecord>> RecordFields<StreetRecord>() {
  return record_fields::kStreetRecordFields;
}
template <>
const TRecordType& RecordTypeOf<StreetRecord>() {
  return record_fields::kStreetRecordType;
}
template <>
std::span<const TRecordField<SwitchingRecord>> RecordFields<SwitchingRecord>() {
  return record_fields::kSwitchingRecordFields;
}
template <>
const TRecordType& RecordTypeOf<SwitchingRecord>() {
  return record_fields::kSwitchingRecordType;
}
template <>
std::span<const TRecordField<Trans2WWindingGroupRecord>> RecordFields<Trans2WWindingGroupRecord>() {
  return record_fields::kTrans2WWindingGroupRecordFields;
}
template <>
const TRecordType& RecordTypeOf<Trans2WWindingGroupRecord>() {
  return record_fields::kTrans2WWindingGroupRecordType;
}
template <>
std::span<const TRecordField<Trans3WWindingGroupRecord>> RecordFields<Trans3WWindingGroupRecord>() {
  return record_fields::kTrans3WWindingGroupRecordFields;
}
template <>
const TRecordType& RecordTypeOf<Trans3WWindingGroupRecord>() {
  return record_fields::kTrans3WWindingGroupRecordType;
}
template <>
std::span<const TRecordField<TransSWWindingGroupRecord>> RecordFields<TransSWWindingGroupRecord>() {
  return record_fields::kTransSWWindingGroupRecordFields;
}
template <>
const TRecordType& RecordTypeOf<TransSWWindingGroupRecord>() {
  return record_fields::kTransSWWindingGroupRecordType;
}
template <>
std::span<const TRecordField<TransAutoWindingGroupRecord>> RecordFields<TransAutoWindingGroupRecord>() {
  return record_fields::kTransAutoWindingGroupRecordFields;
}
template <>
const TRecordType& RecordTypeOf<TransAutoWindingGroupRecord>() {
  return record_fields::kTransAutoWindingGroupRecordType;
}
template <>
std::span<const TRecordField<IndicationRecord>> RecordFields<IndicationRecord>() {
  return record_fields::kIndicationRecordFields;
}
template <>
const TRecordType& RecordTypeOf<IndicationRecord>() {
  return record_fields::kIndicationRecordType;
}

std::span<const TRecordType* const> RecordTypes() {
  static constexpr std::array kTypes{
      &record_fields::kOilTypeRecordType,
      &record_fields::kOilCoolerTypeRecordType,
      &record_fields::kOilPumpTypeRecordType,
      &record_fields::kRadiatorTypeRecordType,
      &record_fields::kOilInputTypeRecordType,
      &record_fields::kSolidInputTypeRecordType,
      &record_fields::kTransformer2WTypeRecordType,
      &record_fields::kTransformer3WTypeRecordType,
      &record_fields::kLinearControlTypeRecordType,
      &record_fields::kEarthingReactorTypeRecordType,
      &record_fields::kCurrentLimitReactorTypeRecordType,
      &record_fields::kShuntReactorTypeRecordType,
      &record_fields::kSupportTypeRecordType,
      &record_fields::kCellTypeRecordType,
      &record_fields::kWireTypeRecordType,
      &record_fields::kWireParamRecordType,
      &record_fields::kCableTypeRecordType,
      &record_fields::kRopeTypeRecordType,
      &record_fields::kSupportBaseTypeRecordType,
      &record_fields::kSwitchTypeRecordType,
      &record_fields::kCurrentTransTypeRecordType,
      &record_fields::kAccurCurrentTransRecordType,
      &record_fields::kVoltageTransTypeRecordType,
      &record_fields::kArmatureTypeRecordType,
      &record_fields::kPowerSwitchTypeRecordType,
      &record_fields::kDisconnectorTypeRecordType,
      &record_fields::kKnifeSwitchTypeRecordType,
      &record_fields::kContactorTypeRecordType,
      &record_fields::kCapacitorTypeRecordType,
      &record_fields::kSolenoidStarterTypeRecordType,
      &record_fields::kDischargerTypeRecordType,
      &record_fields::kPreventerTypeRecordType,
      &record_fields::kMeterTypeRecordType,
      &record_fields::kMeasurandTypeRecordType,
      &record_fields::kMeasurandLimitRecordType,
      &record_fields::kRFFilterTypeRecordType,
      &record_fields::kDevTypeMeasurandTypeRecordType,
      &record_fields::kDispatchOfficeRecordType,
      &record_fields::kWorkTypeRecordType,
      &record_fields::kMeasurintTypeRecordType,
      &record_fields::kDefectTypeRecordType,
      &record_fields::kHangingInsulatorTypeRecordType,
      &record_fields::kStandoffInsulatorTypeRecordType,
      &record_fields::kBushingInsulatorTypeRecordType,
      &record_fields::kSupportInsulatorTypeRecordType,
      &record_fields::kDamperTypeRecordType,
      &record_fields::kGuardRingTypeRecordType,
      &record_fields::kSyncGeneratorTypeRecordType,
      &record_fields::kSyncCompensatorTypeRecordType,
      &record_fields::kSyncMotorTypeRecordType,
      &record_fields::kAsyncMotorTypeRecordType,
      &record_fields::kLineSegmentTypeRecordType,
      &record_fields::kConnectorTypeRecordType,
      &record_fields::kMountingMethodRecordType,
      &record_fields::kAccurVoltageTransClassRecordType,
      &record_fields::kContactTypeRecordType,
      &record_fields::kCommutationTypeRecordType,
      &record_fields::kMnfFactoryRecordType,
      &record_fields::kClimaticImplementationRecordType,
      &record_fields::kObjectTypeRecordType,
      &record_fields::kConsumingObjectTypeRecordType,
      &record_fields::kPersonnelRecordType,
      &record_fields::kDefenceTypeRecordType,
      &record_fields::kTariffRecordType,
      &record_fields::kTransTappingSchemeRecordType,
      &record_fields::kDefenceServiceGroupRecordType,
      &record_fields::kLoadSchemeRecordType,
      &record_fields::kDriveTypeRecordType,
      &record_fields::kAnchorPlateTypeRecordType,
      &record_fields::kRigelTypeRecordType,
      &record_fields::kPostTypeRecordType,
      &record_fields::kFuseClipsTypeRecordType,
      &record_fields::kFuseHolderTypeRecordType,
      &record_fields::kOrganizationRecordType,
      &record_fields::kIndividualRecordType,
      &record_fields::kLocalityRecordType,
      &record_fields::kStreetRecordType,
      &record_fields::kSwitchingRecordType,
      &record_fields::kTrans2WWindingGroupRecordType,
      &record_fields::kTrans3WWindingGroupRecordType,
      &record_fields::kTransSWWindingGroupRecordType,
      &record_fields::kTransAutoWindingGroupRecordType,
      &record_fields::kIndicationRecordType,
  };
  return kTypes;
}

}  // namespace tavex
