#pragma once
// The type library's records that carry one catalogue row (and the rows of
// the party, address, meter-reading, switching and winding-group lookups),
// with the enumerations their fields use and the entries of the dictionary
// parameter lists.
//
// Fields keep their declared order and their given names, misspellings
// included (Weigh, LowerContorlLimit, TranspWeight): automation clients see
// them by these names. Text is QString, double is double, integer int32_t,
// WordBool int16_t (-1 true, 0 false), date-time TDateTime, and a type-library
// enumeration is stored as its int32_t value. The type library declares the
// records with 4-byte alignment; here they have the compiler's natural
// alignment, which matters only to code that copies a record as bytes, and
// nothing does: records are filled and read field by field (record_fields.h).

#include <QList>
#include <QString>
#include <cstdint>

#include "platform/system/datetime.h"

namespace tavex {

// Value types of the dictionary parameter lists.
enum ParamTypeConstants : int32_t {
  ptString = 0,
  ptInteger = 1,
  ptFloat = 2,
  ptBool = 3,
  ptDateTime = 4,
};

// One entry of a dictionary's parameter list: the name automation clients
// use, the column of the dictionary table it stands for, and its type.
struct Param {
  QString ProgName;
  QString ColumnName;
  ParamTypeConstants ParamType = ptString;
};
// The entries in the order they were appended.
using ParamArray = QList<Param>;
// Fills the required and the optional entries of one dictionary.
using GetParamsProc = void (*)(ParamArray& RequiredList, ParamArray& OptionalList);

// Classes of work kinds ("Класс_работы" of "Справочник_видов_работ").
enum WorkClassesConstants : int32_t {
  wcCreate = 1,
  wcStartOperation = 2,
  wcExamination = 3,
  wcTesting = 4,
  wcMaintainance = 5,
  wcMajorRepair = 6,
  wcReconstruction = 7,
  wcMothballing = 8,
  wcDeconstruction = 9,
  wcCheck = 10,
};

// Subtypes of relay protection and automation devices ("Подтип").
enum DefenceTypeConstants : int32_t {
  dtDefence = 0,
  dtAutomation = 1,
  dtOthers = 2,
};

// "Параметры масла"
struct OilTypeRecord {
  QString Description;
  double UnomMin = 0;
  double UnomMax = 0;
  double U_Destruct_Dry = 0;
  double U_Destruct_Start = 0;
  double U_Destruct_Work = 0;
  double P_Dash_Dry = 0;
  double P_Dash_Start = 0;
  double P_Dash_Work = 0;
  double Acid_Dry = 0;
  double Acid_Start = 0;
  double Acid_Work = 0;
  double WaterAcid_Dry = 0;
  double WaterAcid_Start = 0;
  double WaterAcid_Work = 0;
  double Tg_Leakage_Dry = 0;
  double Tg_Leakage_Start = 0;
  double Tg_Leakage_Work = 0;
  double SodiumProbe_Dry = 0;
  double SodiumProbe_Start = 0;
  double SodiumProbe_Work = 0;
  double Ox_Sediment_Dry = 0;
  double Ox_Sediment_Start = 0;
  double Ox_Sediment_Work = 0;
  double Water_Dry = 0;
  double Water_Start = 0;
  double Water_Work = 0;
  double Gas_Dry = 0;
  double Gas_Start = 0;
  double Gas_Work = 0;
  double T_Flare_Dry = 0;
  double T_Flare_Start = 0;
  double T_Flare_Work = 0;
  double T_Freezing_Dry = 0;
  double T_Freezing_Start = 0;
  double T_Freezing_Work = 0;
};

// "Параметры устройства охлаждения"
struct OilCoolerTypeRecord {
  QString Description;
  double HeatFlow = 0;
  double OilConsumption = 0;
  double WaterConsumption = 0;
  double AirConsumption = 0;
  double Width = 0;
  double Height = 0;
  double Length = 0;
  double Weight = 0;
};

// "Параметры насосов и вентиляторов"
struct OilPumpTypeRecord {
  QString Description;
  double HeadPressure = 0;
  double Discharge = 0;
  double Snom = 0;
  double RotarySpeed = 0;
  double Width = 0;
  double Height = 0;
  double Depth = 0;
  double Weight = 0;
  double WeightWithOil = 0;
};

// "Параметры радиаторов"
struct RadiatorTypeRecord {
  QString Form;
  QString Performance;
  int32_t PipeCount = 0;
  double Height = 0;
  double MO = 0;
  double Square = 0;
};

// "Параметры масляных вводов"
struct OilInputTypeRecord {
  QString Description;
  int32_t UnomID = 0;
  QString Performance;
  double Height = 0;
  double BottomLength = 0;
  QString InsulationCategory;
  double NippleDiameter = 0;
  QString InputType;
  int32_t FlangApertureInterval = 0;
  double FlangApertureDiametr = 0;
  int32_t FlangApertureCount = 0;
  double LeakageDistance = 0;
  double Capacity = 0;
  double TotalWeight = 0;
  double OilWeight = 0;
};

// "Параметры монолитных вводов"
struct SolidInputTypeRecord {
  QString Description;
  int32_t UnomID = 0;
};

// "Параметры двухобмоточных трансформаторов"
struct Transformer2WTypeRecord {
  QString Description;
  double Snom = 0;
  double Unom_Hi = 0;
  double Unom_Lo = 0;
  int32_t UnomID = 0;
  double Uk = 0;
  double IdleCurrent = 0;
  double IdleLeakage = 0;
  double ShortCircuitLeakage = 0;
  double Length = 0;
  double Height = 0;
  double Width = 0;
  double Weight = 0;
  double ExtrWeight = 0;
  double OilWeight = 0;
  double TransportWeight = 0;
  int32_t ClimaticAllocationID = 0;
  int16_t IsMonophase = 0;
  int32_t MajorRepairFreq = 0;
  int32_t MinorRepairFreq = 0;
};

// "Параметры трехобмоточных трансформатов"
struct Transformer3WTypeRecord {
  QString Description;
  double Snom = 0;
  double Unom_Hi = 0;
  double Unom_Me = 0;
  double Unom_Lo = 0;
  int32_t UnomID = 0;
  double Uk_Hi_Me = 0;
  double Uk_Hi_Lo = 0;
  double Uk_Me_Lo = 0;
  double IdleCurrent = 0;
  double IdleLeakage = 0;
  double Length = 0;
  double Height = 0;
  double Width = 0;
  double Weight = 0;
  double OilWeight = 0;
  double ExtrWeight = 0;
  double ShortCircuitLeakage_Hi_Me = 0;
  double ShortCircuitLeakage_Hi_Lo = 0;
  double ShortCircuitLeakage_Me_Lo = 0;
  double TranspWeight = 0;
  int32_t ClimaticAllocationID = 0;
  int16_t IsMonophase = 0;
  int32_t MajorRepairFreq = 0;
  int32_t MinorRepairFreq = 0;
};

// "Параметры линейных регуляторов"
struct LinearControlTypeRecord {
  QString Description;
  double Snom = 0;
  int16_t IsBooster = 0;
  double Unom_Hi = 0;
  double Unom_Lo = 0;
  double Unom_regul_plus = 0;
  double Unom_regul_minus = 0;
  double Inom_regul = 0;
  double IdleLeakage_min = 0;
  double IdleLeakage_max = 0;
  double ShortCircuitLeakage = 0;
  double Uk_min = 0;
  double Uk_max = 0;
  double Iidle_min = 0;
  double Iidle_max = 0;
  double Length = 0;
  double Width = 0;
  double Height = 0;
  double Weight = 0;
  double WeightExtr = 0;
  double OilWeight = 0;
  int16_t IsMonophase = 0;
  int32_t UnomID = 0;
  int32_t MajorRepairFreq = 0;
  int32_t MinorRepairFreq = 0;
};

// "Параметры заземляющих дугогосящих реакторов"
struct EarthingReactorTypeRecord {
  QString Description;
  double Snom = 0;
  double Unet = 0;
  double Ureact = 0;
  double LowerContorlLimit = 0;
  double UpperControlLimit = 0;
  double Height = 0;
  double Length = 0;
  double Width = 0;
  double Weight = 0;
  int32_t MajorRepairFreq = 0;
  int32_t MinorRepairFreq = 0;
};

// "Параметры токоограничивающих реакторов"
struct CurrentLimitReactorTypeRecord {
  QString Description;
  double Unom = 0;
  double Inom = 0;
  double Xnom = 0;
  double Xnom_series = 0;
  double Xnom_back_current = 0;
  double CouplingCoeff = 0;
  double Leakage = 0;
  double Ielectrodynamic = 0;
  double Ielectrodynamic_back_current = 0;
  double I_Term = 0;
  double t_Term = 0;
  double Diameter = 0;
  double Height = 0;
  double Weight = 0;
  int32_t MajorRepairFreq = 0;
  int32_t MinorRepairFreq = 0;
};

// "Параметры шунтирующих реакторов"
struct ShuntReactorTypeRecord {
  QString Description;
  double Unom = 0;
  double Snom = 0;
  double Leakage = 0;
  double Weight = 0;
  int32_t MajorRepairFreq = 0;
  int32_t MinorRepairFreq = 0;
};

// "Параметры опор"
struct SupportTypeRecord {
  QString Description;
  QString Purpose;
  int32_t CircuitCount = 0;
  int32_t PhaseCount = 0;
  int32_t PostTypeID = 0;
  double Height = 0;
  int32_t BasePostCount = 0;
  int32_t BaseTypeID = 0;
  int32_t WireLocationID = 0;
  int32_t StayCount = 0;
  int32_t UnomID = 0;
  int32_t InstallMethodID = 0;
  double MaxTurningAngle = 0;
  QString ImageFileType;
  int32_t AnchorPlateTypeID = 0;
  int32_t RigelTypeID = 0;
  int32_t StayRopeTypeID = 0;
};

// "Параметры ячеек"
struct CellTypeRecord {
  QString Description;
  QString CellType;
  double UnomMax = 0;
  int32_t ConnectionCount = 0;
  double I_MainCircuit = 0;
  double I_Electrodynamic = 0;
  double I_Term = 0;
  double t_Term = 0;
  double Inom_Tripping = 0;
  double Inom_Connection_Min = 0;
  double Inom_Connection_Max = 0;
  double Height = 0;
  double Width = 0;
  double Depth = 0;
  double Weight = 0;
};

// "Марка провода"
struct WireTypeRecord {
  QString Description;
  QString Material;
  double Pbreak = 0;
  double Weight = 0;
  double Section = 0;
};

// "Параметры проводов"
struct WireParamRecord {
  int32_t WireCount = 0;
  int32_t PerformanceUnomID = 0;
  double R0 = 0;
  double X0 = 0;
  double b0 = 0;
  double g0 = 0;
  double Imax = 0;
  double ImaxW = 0;
};

// "Параметры кабелей"
struct CableTypeRecord {
  QString Description;
  QString Material;
  double R0 = 0;
  double X0 = 0;
  double b0 = 0;
  double g0 = 0;
  int32_t ConductorCount = 0;
  double Section = 0;
  double Imax = 0;
  double ImaxW = 0;
  double Umax = 0;
};

// "Параметры тросов"
struct RopeTypeRecord {
  QString Description;
  double Section = 0;
  int32_t WireCount = 0;
  double Pbreak = 0;
  double Weight = 0;
};

// "Параметры фундаментов опор"
struct SupportBaseTypeRecord {
  QString Description;
  int32_t ConcreteModel = 0;
  double ConcreteConsumpt = 0;
  double IronConsumpt = 0;
  double Weight = 0;
};

// "Параметры переключателей"
struct SwitchTypeRecord {
  QString Description;
  QString Performance;
  double Inom = 0;
  double Unom = 0;
};

// "Параметры трансформаторов тока"
struct CurrentTransTypeRecord {
  QString Description;
  double Unom = 0;
  double U_max_work = 0;
  double Inom_primary = 0;
  double Inom_secondary = 0;
  QString ExternIsolationCat;
  double I_Electrodynamic = 0;
  double UnomID = 0;
  double I_Term = 0;
  double t_Term = 0;
  double Weight = 0;
  int32_t SecondaryCount = 0;
  int32_t ClimaticAllocationID = 0;
  int32_t Accur_1_secondaryID = 0;
  int32_t Accur_2_secondaryID = 0;
  int32_t Accur_3_secondaryID = 0;
  int32_t Accur_4_secondaryID = 0;
  int32_t Accur_5_secondaryID = 0;
  double LoadNom_1_secondary = 0;
  double LoadNom_2_secondary = 0;
  double LoadNom_3_secondary = 0;
  double LoadNom_4_secondary = 0;
  double LoadNom_5_secondary = 0;
  int32_t LimitMultiplicity_1_secondary = 0;
  int32_t LimitMultiplicity_2_secondary = 0;
  int32_t LimitMultiplicity_3_secondary = 0;
  int32_t LimitMultiplicity_4_secondary = 0;
  int32_t LimitMultiplicity_5_secondary = 0;
  double Length = 0;
  double Width = 0;
  double Height = 0;
  int32_t MajorRepairFreq = 0;
  int32_t MinorRepairFreq = 0;
  int32_t CheckPeriod = 0;
};

// "Классы точности трансформаторов тока"
struct AccurCurrentTransRecord {
  QString Description;
  double RelativePrecision_1 = 0;
  double RelativePrecision_5 = 0;
  double RelativePrecision_20 = 0;
  double RelativePrecision_50 = 0;
  double RelativePrecision_100 = 0;
  double RelativePrecision_120 = 0;
};

// "Параметры трансформаторов напряжения"
struct VoltageTransTypeRecord {
  QString Description;
  double Unom = 0;
  double U_max_work = 0;
  double Unom_main_secondary = 0;
  double Unom_extra_secondary = 0;
  int32_t UnomID = 0;
  double Snom = 0;
  double Snom_extra = 0;
  double S_limit = 0;
  double I_Term = 0;
  double t_Term = 0;
  double Weight = 0;
  double OilWeight = 0;
  int32_t ClimaticAllocationID = 0;
  int32_t AccurGradeID = 0;
  double Length = 0;
  double Width = 0;
  double Height = 0;
  double Unom_primary = 0;
  int16_t IsMonophase = 0;
  int16_t IsCapacitive = 0;
  int32_t MajorRepairFreq = 0;
  int32_t MinorRepairFreq = 0;
  int32_t CheckPeriod = 0;
};

// "Параметры арматуры"
struct ArmatureTypeRecord {
  QString Description;
  QString ArmatureType;
  QString Purpose;
  double BreakingForce = 0;
  double Weight = 0;
};

// "Параметры выключателей (воздушные, масляные, элегазовые, вакуумные, автоматические)"
struct PowerSwitchTypeRecord {
  QString Description;
  double Unom = 0;
  double Inom = 0;
  double Umax_work = 0;
  double Ilimit_amplitude = 0;
  double Ilimit_actual = 0;
  double IturnOn_amplitude = 0;
  double IturnOn_actual = 0;
  double IturnOff = 0;
  double I_Term = 0;
  double t_Term = 0;
  double I_Electrodynamic = 0;
  double TurnOffDelay = 0;
  double TurnOnDelay = 0;
  int32_t Durability = 0;
  int32_t LifeTime = 0;
  double Height = 0;
  double Width = 0;
  double Depth = 0;
  int32_t DriveTypeID = 0;
  QString DriveTypeString;
  double TotalWeight = 0;
  double AirConsumption = 0;
  double NominalPressure = 0;
  double OilWeight = 0;
  int32_t ActiveInterruptCount = 0;
  int32_t IdleInterruptCount = 0;
  int16_t IsLowOil = 0;
  double GasWeight = 0;
  int32_t MajorRepairFreq = 0;
  int32_t MinorRepairFreq = 0;
  int32_t PoleCount = 0;
  QString ReleaseTypeOverload;
  QString ReleaseTypeShortCircuit;
  double ReleaseInom = 0;
  double T105Inom = 0;
  double T6Inom = 0;
  double TShortCircuit = 0;
  double IlimitturnOff = 0;
  int32_t Cyclelimit = 0;
  int32_t CyclelimitLoad = 0;
};

// "Параметры разъединителя"
struct DisconnectorTypeRecord {
  QString Description;
  double Unom = 0;
  double Inom = 0;
  double Ilim_ampl_MainKnife = 0;
  double Ilim_ampl_GroundKnife = 0;
  double Iterm_MainKnife = 0;
  double Iterm_GroundKnife = 0;
  double t_term_MainKnife = 0;
  double t_term_GroundKnife = 0;
  double TurnOnDelay = 0;
  double TurnOffDelay = 0;
  double TurnOffDelay_ice = 0;
  QString DriveType_MainKnife;
  QString DriveType_GroundKnife;
  double Weight = 0;
  double DriveWeight = 0;
  int32_t MajorRepairFreq = 0;
  int32_t MinorRepairFreq = 0;
};

// "Параметры рубильников"
struct KnifeSwitchTypeRecord {
  QString Description;
  double Inom = 0;
  double Ielectrodynamic = 0;
  double TermStability_1sec = 0;
  double TermStability_2sec = 0;
  double Weight = 0;
  double Unom = 0;
};

// "Параметры контакторов"
struct ContactorTypeRecord {
  QString Description;
  double Unom = 0;
  double Inom = 0;
  double Mechan_WearResist = 0;
  double Commutat_WearResist = 0;
  double Weight = 0;
  double TurnOnDelay = 0;
  double TurnOffDelay = 0;
  int32_t OperationFreq = 0;
};

// "Параметры конденсатора"
struct CapacitorTypeRecord {
  QString Description;
  double Unom = 0;
  double Snom = 0;
  double Capacity = 0;
  double UoverloadFactor = 0;
  double Height = 0;
  double Weight = 0;
  int32_t MajorRepairFreq = 0;
  int32_t MinorRepairFreq = 0;
};

// "Параметры магнитных пускателей"
struct SolenoidStarterTypeRecord {
  QString Description;
  double Unom = 0;
  double Weight = 0;
  double Mechan_WearResist = 0;
  double Commutat_WearResist = 0;
  double Inom = 0;
};

// "Параметры ограничителей перенапряжения"
struct DischargerTypeRecord {
  QString Description;
  double Unom = 0;
  double Umax = 0;
  double Udistr_min = 0;
  double Udistr_max = 0;
  double Udistr_impact = 0;
  double SpecificPower = 0;
  double Height = 0;
  double LeakLength = 0;
  double MaxAmpl = 0;
  double Ipr = 0;
  double Ucl = 0;
  double Uresid_125 = 0;
  double Uresid_250 = 0;
  double Uresid_500 = 0;
  double Uresid_2500 = 0;
  double Uresid_3000 = 0;
  double Uresid_5000 = 0;
  double Uresid_10000 = 0;
  double Weight = 0;
  double Inom = 0;
  int16_t OnePhased = 0;
};

// "Параметры предохранителей"
struct PreventerTypeRecord {
  QString Description;
  double Unom = 0;
  double Uwork_max = 0;
  double Inom = 0;
  double Inom_ins = 0;
  double Inom_socket = 0;
  double Ioff_nom = 0;
  double Ioff_min = 0;
  double Ioff_max = 0;
  double Weight = 0;
  double Weight_ground = 0;
  int32_t FuseClipsTypeID = 0;
  int32_t FuseHolderTypeID = 0;
  int32_t StandoffInsulatorTypeID = 0;
};

// "Параметры измерительного прибора"
struct MeterTypeRecord {
  QString Description;
  QString Performance;
  double Svoltage = 0;
  double Scurrent = 0;
  double Weight = 0;
  double t_min = 0;
  double t_max = 0;
  QString Group;
  double AccurClass = 0;
  int32_t MeterType = 0;
  QString EnergyType;
  double VoltageNom = 0;
  double CurrentNom = 0;
  double CurrentMax = 0;
  int32_t CheckPeriod = 0;
  int32_t Precision = 0;
  int32_t Scale = 0;
  int32_t PhaseCount = 0;
  double CurrentSensitivity = 0;
  int32_t MeterLife = 0;
  QString InterfaceType;
  int32_t ImpulseCount = 0;
  int16_t JournalEvent = 0;
  int32_t TariffCount = 0;
  int32_t TariffZoneCount = 0;
  int16_t ExceptDays = 0;
  int16_t ReservePower = 0;
  int16_t ProfileLoad = 0;
  int16_t MeasuringTwoWays = 0;
};

// "Параметры измеряемой характеристики"
struct MeasurandTypeRecord {
  QString MeasureUnit;
  QString MeterName;
  QString Name;
};

// "Предел измеряемых величин"
struct MeasurandLimitRecord {
  int32_t LimitID = 0;
  double MinValue = 0;
  int32_t MinMeasurandID = 0;
  QString MinMeasurandStr;
  double MaxValue = 0;
  int32_t MaxMeasurandID = 0;
  QString MaxMeasurandStr;
  QString Comment;
  double MinFreq = 0;
  double MaxFreq = 0;
};

// "Параметры высокочастотного заградителя"
struct RFFilterTypeRecord {
  QString Description;
  double Umin = 0;
  double Umax = 0;
  double Inom = 0;
  double Induction = 0;
  QString FilterFrequencies;
  double Weight = 0;
};

// "Таблица связи: Тип прибора - измерительная характеристика"
struct DevTypeMeasurandTypeRecord {
  int32_t DevTypeID = 0;
  int32_t MeasurandTypeID = 0;
};

// "Параметры диспетчерского управления"
struct DispatchOfficeRecord {
  int32_t MainDispatchOfficeID = 0;
  QString Name;
};

// "Параметры работы"
struct WorkTypeRecord {
  int32_t ObjectTypeID = 0;
  QString Description;
  double StandartInterval = 0;
  double Tolerance = 0;
  QString WorkGroup;
  int32_t WorkClass = 0;  // WorkClassesConstants
  int32_t SubworkCount = 0;
};

// "Параметры измерения"
struct MeasurintTypeRecord {
  int32_t ObjectTypeID = 0;
  QString MeasureUnit;
  QString Description;
  QString ParamDescription;
  QString ParamUnit;
  int32_t ValueType = 0;
  int32_t ParamValueType = 0;
};

// "Параметры неисправности"
struct DefectTypeRecord {
  QString Description;
  int32_t ObjectTypeID = 0;
  QString Consequences;
  QString MeasureUnit;
};

// "Параметры подвесного изолятора"
struct HangingInsulatorTypeRecord {
  QString Description;
  QString Material;
  double BreakingForce = 0;
  double Height = 0;
  double InsulatingPartLength = 0;
  double Diameter = 0;
  double ShankDiameter = 0;
  double RibDiameter = 0;
  double ApertureDiameter = 0;
  double U_Destruct = 0;
  double U_Dry = 0;
  double U_Wet = 0;
  double LeakageDistance = 0;
  double Weight = 0;
};

// "Параметры опорного изолятора"
struct StandoffInsulatorTypeRecord {
  QString Description;
  double Unom = 0;
  double Utest = 0;
  double Ubend = 0;
  double LeakageDistanceClass1 = 0;
  double LeakageDistanceClass2 = 0;
  double Height = 0;
  double Diameter = 0;
  double Weight = 0;
};

// "Параметры проходного изолятора"
struct BushingInsulatorTypeRecord {
  QString Description;
  double Unom = 0;
  double Utest = 0;
  double Inom = 0;
  double BreakingForce = 0;
  double Length = 0;
  double Diameter = 0;
  double ConductorDiameter = 0;
};

// "Параметры подставного изолятора"
struct SupportInsulatorTypeRecord {
  QString Description;
  double Unom = 0;
  double Height = 0;
  double Diameter = 0;
};

// "Параметры дэмпфера"
struct DamperTypeRecord {
  QString Description;
  double LoadWeight = 0;
  double LoadDiameter = 0;
  double LoadLength = 0;
  double RopeDiameter = 0;
  double RopeLength = 0;
  double GripDiameter = 0;
  double Length = 0;
  double Weight = 0;
  double Sag = 0;
  double FrequencyMin = 0;
  double FrequencyMax = 0;
  double MinSection_AS = 0;
  double MaxSection_AS = 0;
  double MinSection_A_AN = 0;
  double MaxSection_A_AN = 0;
  double MinSection_M = 0;
  double MaxSection_M = 0;
  double MinSection_S_PS_PMS = 0;
  double MaxSection_S_PS_PMS = 0;
  double MinSection_AJ = 0;
  double MaxSection_AJ = 0;
};

// "Параметры защитных колец"
struct GuardRingTypeRecord {
  QString Description;
  double Diameter = 0;
};

// "Параметры синхронных генераторов"
struct SyncGeneratorTypeRecord {
  QString Description;
  double Snom = 0;
  double Pnom = 0;
  int32_t Nnom = 0;
  double Efficiency = 0;
  double StatorInom = 0;
  double StatorUnom = 0;
  double RotorInom = 0;
  double RotorUnom = 0;
  double RotorIdleCurrent = 0;
  double PowerFactor = 0;
  double ShortCircuitRation = 0;
  double Weigh = 0;
};

// "Параметры синхронных компенсаторов"
struct SyncCompensatorTypeRecord {
  QString Description;
  double Snom = 0;
  double Pnom = 0;
  int32_t Nnom = 0;
  double StatorInom = 0;
  double StatorUnom = 0;
  double RotorInom = 0;
  double RotorUnom = 0;
  double RotorIdleCurrent = 0;
  double PowerFactor = 0;
  double ShortCircuitRation = 0;
  double Weigh = 0;
};

// "Параметры синхронных двигателей"
struct SyncMotorTypeRecord {
  QString Description;
  double Snom = 0;
  double Pnom = 0;
  int32_t Nnom = 0;
  double Efficiency = 0;
  double StatorInom = 0;
  double StatorUnom = 0;
  double PowerFactor = 0;
  double ShortCircuitRation = 0;
  double Weigh = 0;
};

// "Параметры асинхронных двигателей"
struct AsyncMotorTypeRecord {
  QString Description;
  double Unom = 0;
  double Efficiency = 0;
  double Slip = 0;
  double Pnom = 0;
  int32_t Nnom = 0;
  double PowerFactor = 0;
  double StartTorqueRatio = 0;
  double MaxTorqueRatio = 0;
  double MinTorqueRatio = 0;
  double StartCurrentRatio = 0;
  double Weigh = 0;
};

// "Типы участков линий"
struct LineSegmentTypeRecord {
  QString Description;
  int16_t UsedInTotalLineLength = 0;
};

// "Параметры соединителя"
struct ConnectorTypeRecord {
  QString Description;
  double Section = 0;
  double Length = 0;
  double WallThickness = 0;
};

// "Параметры способа монтажа"
struct MountingMethodRecord {
  int32_t PressingCount = 0;
  QString Description;
};

// "Параметры класса точности трансформатора напряжения"
struct AccurVoltageTransClassRecord {
  double RelativePrecision = 0;
  QString Description;
};

// "Параметры контакта"
struct ContactTypeRecord {
  QString Description;
  int16_t ForInput = 0;
};

// "Параметры коммутации"
struct CommutationTypeRecord {
  QString Description;
  int16_t ForTurningOn = 0;
};

// "Параметры завода-изготовителя"
struct MnfFactoryRecord {
  QString Address;
  QString Name;
};

// "Параметры климатического исполнения"
struct ClimaticImplementationRecord {
  QString Notation;
  QString Description;
};

// "Параметры объекта"
struct ObjectTypeRecord {
  QString Description;
  QString FolderName;
  QString ObjectClass;
};

// "Параметры энергопринимающего устройства (ЭПУ)"
struct ConsumingObjectTypeRecord {
  QString Description;
  int32_t Category = 0;
};

// "Персонал"
struct PersonnelRecord {
  QString Surname;
  QString Name;
  QString Patronymic;
  int32_t OrganizationID = 0;
};

// "Параметры устройства релейной защиты и автоматики"
struct DefenceTypeRecord {
  QString Description;
  QString Comment;
  int32_t Subtype = 0;  // DefenceTypeConstants
};

// "Тариф"
struct TariffRecord {
  QString Name;
  QString Group;
  QString Description;
  QString Condition;
  TDateTime BeginDate = 0;
  TDateTime EndDate = 0;
  double Cost = 0;
  int32_t Prior = 0;
};

// "Параметры схем отпаек трансформатора"
struct TransTappingSchemeRecord {
  QString Description;
  int32_t TransTypeID = 0;
  int32_t HVPositiveSwCount = 0;
  int32_t HVNegativeSwCount = 0;
  double HVPositiveSwScale = 0;
  double HVNegativeSwScale = 0;
  int32_t MVPositiveSwCount = 0;
  int32_t MVNegativeSwCount = 0;
  double MVPositiveSwScale = 0;
  double MVNegativeSwScale = 0;
};

// "Группы периодичности ТО УРЗА"
struct DefenceServiceGroupRecord {
  int32_t GroupID = 0;
  QString GroupName;
  QString Description;
  int32_t CycleDuration = 0;
  QString FirstCycle;
  QString CommonCycle;
};

// "Схемы соединения нагрузки трансформатора тока"
struct LoadSchemeRecord {
  QString Description;
  QString ShortCircuitType;
  QString Formula;
};

// "Параметры приводов"
struct DriveTypeRecord {
  QString Description;
  double Unom = 0;
  double Inom = 0;
  double Uoperative = 0;
};

// "Тип анкерной плиты"
struct AnchorPlateTypeRecord {
  QString Name;
  double Weight = 0;
  double Height = 0;
  double Length = 0;
  double Width = 0;
};

// "Тип ригеля"
struct RigelTypeRecord {
  QString Name;
  double Weight = 0;
  double Height = 0;
  double Length = 0;
  double Width = 0;
};

// "Тип стойки опоры"
struct PostTypeRecord {
  QString Name;
  QString Material;
  double Height = 0;
  QString Description;
};

// "Параметры контактов предохранителей"
struct FuseClipsTypeRecord {
  QString Description;
  double UnomID = 0;
  double Weight = 0;
  double Height = 0;
  double Width = 0;
  int32_t ClimaticAllocationID = 0;
};

// "Параметры патронов предохранителей"
struct FuseHolderTypeRecord {
  QString Description;
  double UnomID = 0;
  double Inom = 0;
  double Ioff_nom = 0;
  double Length = 0;
  double Diameter = 0;
  double Weight = 0;
  int32_t ClimaticAllocationID = 0;
};

// "Параметры организации"
struct OrganizationRecord {
  QString Name;
  QString LongName;
  int32_t ActualAddressID = 0;
  QString ActualAddressString;
  int32_t LegalAddressID = 0;
  QString LegalAddressString;
  QString Properties;
  int16_t IsSubscriber = 0;
  int16_t PossesNet = 0;
  int16_t IsLandUser = 0;
  int16_t IsGovernmentBody = 0;
  int16_t IsBuilding = 0;
  int32_t LegalFormID = 0;
  QString INN;
  QString KPP;
  QString OKPO;
  QString OKVED;
  QString OGRN;
  QString BIK;
  QString SettlementAccount;
  QString LoroAccount;
  QString ContactInfo;
};

// "Параметры физического лица"
struct IndividualRecord {
  QString Name;
  QString PassportNumber;
  QString PassportIssuer;
  TDateTime PassportDate = 0;
  int32_t RegistrationAddressID = 0;
  QString RegistrationAddressString;
  int32_t AddressID = 0;
  QString AddressString;
  QString ContactInfo;
  QString INN;
  QString IERegCertificateNumber;
  TDateTime IERegCertificateDate = 0;
  int16_t IsNoneDomestic = 0;
};

// "Административно-территориальное объединение"
struct LocalityRecord {
  int32_t SubjectCode = 0;
  int32_t RegionCode = 0;
  int32_t TownCode = 0;
  int32_t SettlementCode = 0;
  QString Name;
  int32_t TypeID = 0;
  QString TypeName;
  QString TypeAbbr;
  int32_t ParentLocalityID = 0;
};

// "Улица"
struct StreetRecord {
  int32_t LocalityID = 0;
  QString LocalityName;
  QString LocalityAbbr;
  int32_t StreetCode = 0;
  QString Name;
  int32_t TypeID = 0;
  QString TypeName;
  QString TypeAbbr;
};

// A switching event of a switching device; swID -1 marks an event not found.
struct SwitchingRecord {
  int32_t swID = 0;
  TDateTime DateTime = 0;
  int16_t OldState = 0;
  int16_t NewState = 0;
  int32_t ReasonID = 0;
  QString Reason;
  QString User;
};

// Winding connection groups by transformer kind; Id -1 marks the empty group.
struct Trans2WWindingGroupRecord {
  int32_t Id = 0;
  QString Description;
  int32_t HVSchemeID = 0;
  QString HVSchemeDescription;
  int32_t LVSchemeID = 0;
  QString LVSchemeDescription;
  int32_t PhaseShift_HV_LV = 0;
};

struct Trans3WWindingGroupRecord {
  int32_t Id = 0;
  QString Description;
  int32_t HVSchemeID = 0;
  QString HVSchemeDescription;
  int32_t MVSchemeID = 0;
  QString MVSchemeDescription;
  int32_t LVSchemeID = 0;
  QString LVSchemeDescription;
  int32_t PhaseShift_HV_MV = 0;
  int32_t PhaseShift_HV_LV = 0;
};

struct TransSWWindingGroupRecord {
  int32_t Id = 0;
  QString Description;
  int32_t HVSchemeID = 0;
  QString HVSchemeDescription;
  int32_t LV1SchemeID = 0;
  QString LV1SchemeDescription;
  int32_t LV2SchemeID = 0;
  QString LV2SchemeDescription;
  int32_t PhaseShift_HV_LV1 = 0;
  int32_t PhaseShift_HV_LV2 = 0;
};

struct TransAutoWindingGroupRecord {
  int32_t Id = 0;
  QString Description;
  int32_t HVMVSchemeID = 0;
  QString HVMVSchemeDescription;
  int32_t LVSchemeID = 0;
  QString LVSchemeDescription;
  int32_t PhaseShift_HV_MV = 0;
  int32_t PhaseShift_HV_LV = 0;
};

// A reading of a meter, with its measurand and its meter type.
struct IndicationRecord {
  int32_t IndicationID = 0;
  TDateTime DateTime = 0;
  double Value = 0;
  int32_t MeasurandTypeID = 0;
  MeasurandTypeRecord Measurand;
  int32_t MeterTypeID = 0;
  MeterTypeRecord MeterType;
};

}  // namespace tavex
