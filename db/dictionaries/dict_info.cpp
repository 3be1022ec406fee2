/*
 * Builds the in-memory list of the program's dictionaries from a constant table and answers
 * look-ups by number or table name. InitDictInfo turns each row into a record: it finds the table
 * component, picks the parameter procedure, renders the picking tree's levels as SQL in the
 * current dialect, and then loads the saved description filters from the registry. The records
 * live in one list that the look-ups return pointers and references into, so a rebuild makes
 * earlier results invalid. The dialect has to be assigned before the list is built, because its
 * texts are copied into the records. DictInfoHost offers the rebuild to other modules through an
 * interface.
 */
#include "db/dictionaries/dict_info.h"

#include <iterator>

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/dictionaries/dict_params.h"
#include "db/module/work_module_host.h"
#include "db/module/identifiers.h"
#include "db/module/work_module.h"
#include "db/types/object_kinds.h"
#include "db/types/type_library.h"
#include "platform/registry/registry.h"

namespace tavex {

// Under this key there is one section per dictionary, named by its number in decimal, with the
// filter as a value inside. Changing the key, or the number of a dictionary, detaches the filters
// users have already saved.
const QString kDictInfoRegistryKey = QStringLiteral("Software\\TavexSoft\\TavexPower\\DictInfo");

namespace dict_info {

// Bit flags that a row combines with |, so a new mark needs the next free power of two. For
// example kSpecial | kParams is 6: the record is editable, specially processed and has a parameter
// procedure.
enum TDictMark : int { kReadOnly = 1, kSpecial = 2, kParams = 4 };

// How the levels of a dictionary's picking tree are made.
enum TTreeKind : int {
  // Gives an empty level string, which is how a record says that it has no picking tree.
  kTreeNone,
  kTreeWorks,     // work group, then the description
  kTreeSupports,  // material, then the description
  kTreeTariffs,   // tariff group, then the name
  kTreeSwitch,    // the description up to the first hyphen, that with the rated voltage and current, the description
  kTreeHyphen,    // the description up to the first hyphen, the description
  kTreeBlank,     // the description up to the first blank, the description
  kTreeTapping,   // the description up to the first hyphen, that with the rated power, the description
};

// One constant row per dictionary. Texts are plain UTF-8 pointers so that the table can be built
// at compile time; InitDictInfo decodes them with fromUtf8. The assertion after the table fixes
// the number of rows, so adding or removing one means changing that number too.
struct TDictRow {
  // The number that look-ups search for. They stop at the first match, so a second row with the
  // same number could not be reached by it.
  PowerDictionaryConstants Type;
  // Written out, or taken from the KindOf entry of an object kind, so that such a table's name is
  // kept in one place. AddDictInfo passes it through RewriteObjectTableIdents before it is stored.
  const char* Table;
  // May list more than one column, as the failure causes do, and is empty for pdNone, so it cannot
  // be taken for a single column name without a check.
  const char* Key;
  // Besides being the record's description field, this column is built into the tree levels by
  // TreeLevels, so for the switch, hyphen, blank and tapping trees it must be a column that can be
  // cut as text.
  const char* Desc;
  const char* Component;  // the data module's table component, nullptr when none
  int Marks;
  // Picks the branch of TreeLevels. Some branches name further columns of the table: kTreeSwitch
  // needs Unom and Inom, kTreeTapping needs Snom. A row given one of these trees must belong to a
  // table that has those columns, or the level expressions will fail on the server.
  TTreeKind Tree;
};

// clang-format off
constexpr TDictRow kDictRows[] = {
    {pdNone, "Справочник", "", "Description", nullptr, 0, kTreeNone},
    {pdBasisType, "Справочник_типов_фундаментов", "Код_типа_фундамента", "Описание", nullptr, 0, kTreeNone},
    {pdRoofType, "Справочник_типов_кровель", "Код_типа_кровли", "Описание", nullptr, 0, kTreeNone},
    {pdWallMaterial, "Справочник_стройматериалов", "Код_стройматериала", "Описание", nullptr, 0, kTreeNone},
    {pdPowerConstructionType, "Справочник_типов_сооружений", "Код_типа_сооружения", "Описание", nullptr, 0, kTreeNone},
    {pdCrossingType, "Справочник_типов_перекрытий", "Код_типа_перекрытия", "Описание", nullptr, 0, kTreeNone},
    {pdWindowType, "Справочник_типов_окон", "Код_типа_окон", "Описание", nullptr, 0, kTreeNone},
    {pdFailureCause, "Справочник_причин_неисправностей", "Код_типа_неисправности, Код_типа_причины", "Описание", "CauseDictTable", 0, kTreeNone},
    {pdMeasuringType, "Справочник_типов_измерений", "Код_типа_измерения", "Описание", "MeasuresDictTable", kSpecial | kParams, kTreeNone},
    {pdDefectType, "Справочник_типов_неисправностей", "Код_типа_неисправности", "Описание", "DefectsDictTable", kSpecial | kParams, kTreeNone},
    {pdWorkType, "Справочник_видов_работ", "Код_вида_работы", "Описание", "WorksDictTable", kSpecial | kParams, kTreeWorks},
    {pdOperationType, "Справочник_операций", "Код_типа_операции", "Описание", nullptr, 0, kTreeNone},
    {pdSupportType, "Справочник_видов_опор", "Код_вида_опоры", "Описание", "SuppDictTable", kParams, kTreeSupports},
    {pdSupportInstallMethod, "Справочник_способов_сборки_опор", "Код_способа_сборки_опоры", "Описание", nullptr, 0, kTreeNone},
    {pdSupportBasis, "Справочник_фундаментов_опор", "Код_типа_фундамента", "Описание", nullptr, kParams, kTreeNone},
    {pdWireLocation, "Справочник_расположения_проводов", "Код_расположения_проводов", "Описание", nullptr, 0, kTreeNone},
    {pdWireFastening, "Справочник_крепления_проводов", "Код_крепления_провода", "Описание", nullptr, 0, kTreeNone},
    {pdRopeFastening, "Справочник_крепления_тросов", "Код_крепления_троса", "Описание", nullptr, 0, kTreeNone},
    {pdRopeModel, "Справочник_марок_тросов", "Код_марки_троса", "Описание", "RopeDictTable", kParams, kTreeNone},
    {pdWireModel, "Справочник_проводов", "Код_типа_провода", "Описание", "WireDictTable", kSpecial | kParams, kTreeNone},
    {pdHangingInsulatorType, "Справочник_подвесных_изоляторов", "Код_подвесного_изолятора", "Описание", nullptr, kParams, kTreeNone},
    {pdBushingInsulatorType, "Справочник_проходных_изоляторов", "Код_проходного_изолятора", "Описание", nullptr, kParams, kTreeNone},
    {pdStandoffInsulatorType, "Справочник_опорных_изоляторов", "Код_опорного_изолятора", "Описание", nullptr, kParams, kTreeNone},
    {pdInsulatorAttachPoint, "Справочник_узлов_крепления_изоляторов", "Код_узла_крепления", "Описание", nullptr, 0, kTreeNone},
    {pdDamperType, "Справочник_демпферов", "Код_типа_демпфера", "Описание", nullptr, kParams, kTreeNone},
    {pdGuardRing, "Справочник_защитных_колец", "Код_защитного_кольца", "Описание", nullptr, kParams, kTreeNone},
    {pdArmatureType, "Справочник_типов_арматуры", "Код_типа_арматуры", "Описание", nullptr, kParams, kTreeNone},
    {pdDischargerType, KindOf(potDischarger).Dictionary, KindOf(potDischarger).DictionaryKey, "Описание", nullptr, kParams, kTreeNone},
    {pdConnectorType, "Справочник_типов_соединителей", "Код_типа_соединителя", "Описание", nullptr, kParams, kTreeNone},
    {pdMountingMethod, "Справочник_способов_монтажа", "Код_способа_монтажа", "Описание", nullptr, kParams, kTreeNone},
    {pdAutoTransType, KindOf(potAutoTransformer).Dictionary, KindOf(potAutoTransformer).DictionaryKey, "Описание", "AutoTransDictTable", kParams, kTreeNone},
    {pdTrans2WType, KindOf(potTransformer2W).Dictionary, KindOf(potTransformer2W).DictionaryKey, "Описание", "Trans2WDictTable", kParams, kTreeNone},
    {pdTrans3WType, KindOf(potTransformer3W).Dictionary, KindOf(potTransformer3W).DictionaryKey, "Описание", "Trans3WDictTable", kParams, kTreeNone},
    {pdTransSWType, KindOf(potTransformerSW).Dictionary, KindOf(potTransformerSW).DictionaryKey, "Описание", "TransSWDictTable", kParams, kTreeNone},
    {pdCurrentTransType, KindOf(potCurrentTransformer).Dictionary, KindOf(potCurrentTransformer).DictionaryKey, "Описание", "CurrentTransDictTable", kParams, kTreeNone},
    {pdVoltageTransType, KindOf(potVoltageTransformer).Dictionary, KindOf(potVoltageTransformer).DictionaryKey, "Описание", "VoltageTransDictTable", kParams, kTreeNone},
    {pdLinearControlType, KindOf(potLinearControl).Dictionary, KindOf(potLinearControl).DictionaryKey, "Описание", "LinearControlDictTable", kParams, kTreeNone},
    {pdWindingScheme, "Справочник_схем_обмоток", "Код_схемы_обмотки", "Описание", nullptr, kReadOnly, kTreeNone},
    {pdControlledWindingType, "Справочник_типов_регулируемых_обмоток", "Код_типа_регулируемой_обмотки", "Описание", nullptr, 0, kTreeNone},
    {pdGasProtectType, "Справочник_типов_газозащиты", "Код_типа_газозащиты", "Описание", nullptr, 0, kTreeNone},
    {pdSwitchType, KindOf(potPowerFactorRegulator).Dictionary, KindOf(potPowerFactorRegulator).DictionaryKey, "Описание", nullptr, kParams, kTreeNone},
    {pdRegulationType, "Справочник_типов_регулирования", "Код_типа_регулирования", "Описание", nullptr, 0, kTreeNone},
    {pdRegulatorPerform, "Справочник_исполнений_регуляторов", "Код_исполнения_регулятора", "Описание", nullptr, 0, kTreeNone},
    {pdRegulationMethod, "Справочник_методов_регулирования", "Код_метода_регулирования", "Описание", nullptr, 0, kTreeNone},
    {pdAccurCurrentTransClass, "Справочник_классов_точности_тр_тока", "Код_класса_точности_тр_тока", "Описание", "AccurCurrentTransDictTable", kReadOnly | kParams, kTreeNone},
    {pdAccurVoltageTransClass, "Справочник_классов_точности_тр_напр", "Код_класса_точности_тр_напр", "Описание", nullptr, kReadOnly | kParams, kTreeNone},
    {pdOilInputType, KindOf(potOilInput).Dictionary, KindOf(potOilInput).DictionaryKey, "Описание", "OilInputDictTable", kParams, kTreeNone},
    {pdSolidInputType, KindOf(potSolidInput).Dictionary, KindOf(potSolidInput).DictionaryKey, "Описание", "SolidInputDictTable", kParams, kTreeNone},
    {pdLoadSwitchType, KindOf(potLoadSwitch).Dictionary, KindOf(potLoadSwitch).DictionaryKey, "Описание", "LoadSwitchDictTable", kParams, kTreeSwitch},
    {pdGasSwitchType, KindOf(potGasSwitch).Dictionary, KindOf(potGasSwitch).DictionaryKey, "Описание", "GasSwitchDictTable", kParams, kTreeSwitch},
    {pdVacuumSwitchType, KindOf(potVacuumSwitch).Dictionary, KindOf(potVacuumSwitch).DictionaryKey, "Описание", "VacuumSwitchDictTable", kParams, kTreeSwitch},
    {pdAirSwitchType, KindOf(potAirSwitch).Dictionary, KindOf(potAirSwitch).DictionaryKey, "Описание", "AirSwitchDictTable", kParams, kTreeSwitch},
    {pdOilSwitchType, KindOf(potOilSwitch).Dictionary, KindOf(potOilSwitch).DictionaryKey, "Описание", "OilSwitchDictTable", kParams, kTreeSwitch},
    {pdKnifeSwitchType, KindOf(potKnifeSwitch).Dictionary, KindOf(potKnifeSwitch).DictionaryKey, "Описание", nullptr, kParams, kTreeNone},
    {pdContactorType, KindOf(potContactor).Dictionary, KindOf(potContactor).DictionaryKey, "Описание", nullptr, kParams, kTreeNone},
    {pdDisconnectorType, KindOf(potDisconnector).Dictionary, KindOf(potDisconnector).DictionaryKey, "Описание", nullptr, kParams, kTreeNone},
    {pdCommutationType, "Справочник_типов_коммутаций", "Код_типа_коммутации", "Описание", "SwitchingDictTable", kParams, kTreeNone},
    {pdGroundReactor, KindOf(potEarthingReactor).Dictionary, KindOf(potEarthingReactor).DictionaryKey, "Описание", nullptr, kParams, kTreeHyphen},
    {pdShuntReactor, KindOf(potShuntReactor).Dictionary, KindOf(potShuntReactor).DictionaryKey, "Описание", nullptr, kParams, kTreeHyphen},
    {pdCurrentReactor, KindOf(potCurrentLimitReactor).Dictionary, KindOf(potCurrentLimitReactor).DictionaryKey, "Описание", nullptr, kParams, kTreeHyphen},
    {pdGroundType, "Справочник_типов_заземлителей", "Код_типа_заземлителя", "Описание", nullptr, 0, kTreeNone},
    {pdGroundMethod, "Справочник_способов_заземления", "Код_способа_заземления", "Описание", nullptr, 0, kTreeNone},
    {pdJoiningType, "Справочник_типов_присоединений", "Код_типа_присоединения", "Описание", nullptr, 0, kTreeNone},
    {pdRadiatorType, "Справочник_типов_радиаторов", "Код_типа_радиатора", "Описание", nullptr, kParams, kTreeNone},
    {pdOilPumpType, "Справочник_типов_маслонасосов", "Код_типа_маслонасоса", "Описание", nullptr, kParams, kTreeNone},
    {pdCoolerType, KindOf(potOilCooler).Dictionary, KindOf(potOilCooler).DictionaryKey, "Описание", nullptr, kParams, kTreeNone},
    {pdMagneticStarterType, KindOf(potSolenoidStarter).Dictionary, KindOf(potSolenoidStarter).DictionaryKey, "Описание", nullptr, kParams, kTreeNone},
    {pdCondensatorType, KindOf(potCapacitorBank).Dictionary, KindOf(potCapacitorBank).DictionaryKey, "Описание", nullptr, kParams, kTreeHyphen},
    {pdOilCleanerType, KindOf(potOilCleaner).Dictionary, KindOf(potOilCleaner).DictionaryKey, "Описание", nullptr, kParams, kTreeNone},
    {pdPreventerType, KindOf(potPreventer).Dictionary, KindOf(potPreventer).DictionaryKey, "Описание", nullptr, kParams, kTreeNone},
    {pdCellType, KindOf(potCell).Dictionary, KindOf(potCell).DictionaryKey, "Описание", "CellDictTable", kParams, kTreeNone},
    {pdCableType, "Справочник_кабелей", "Код_типа_кабеля", "Описание", "CableDictTable", kParams, kTreeHyphen},
    {pdSubstationType, "Справочник_типов_подстанций", "Код_типа_подстанции", "Описание", "StationsDictTable", 0, kTreeNone},
    {pdOilModel, "Справочник_марок_масла", "Код_марки_масла", "Описание", "OilDictTable", kParams, kTreeNone},
    {pdDriveType, "Справочник_типов_приводов", "Код_типа_привода", "Описание", "DriveTypeTable", kParams, kTreeHyphen},
    {pdMnfFactory, "Справочник_заводов_изготовителей", "Код_завода", "Наименование", "FactoriesDictTable", kParams, kTreeNone},
    {pdUnomIDClass, "Справочник_классов_напряжения", "Код_класса_напряжения", "Значение", nullptr, kReadOnly, kTreeNone},
    {pdAllocationCategory, "Справочник_категорий_размещения", "Код_категории_размещения", "Описание", "AllocCatDictTable", 0, kTreeNone},
    {pdClimaticImplementation, "Справочник_климатических_исполнений", "Код_климатического_исполнения", "Описание", "ClimaticImpDictTable", kReadOnly | kParams, kTreeNone},
    {pdObjectType, "Справочник_типов_объектов", "Код_типа_объекта", "Описание", nullptr, kReadOnly | kParams, kTreeNone},
    {pdContactType, "Справочник_типов_контактов", "Код_типа_контакта", "Описание", nullptr, kParams, kTreeNone},
    {pdCoolingDevType, "Справочник_типов_устройств_охлаждения", "Код_типа_устройства_охлаждения", "Описание", nullptr, kParams, kTreeNone},
    {pdDispatchOffice, "Диспетчерское_управление", "Код_диспетчерского_управления", "Наименование", "DispTable", kParams, kTreeNone},
    {pdOrganization, "Организация", "Код_организации", "Наименование", nullptr, kParams, kTreeNone},
    {pdMuffType, "Справочник_типов_муфт", "Код_типа_муфты", "Описание", nullptr, 0, kTreeNone},
    {pdMuffCasing, "Справочник_оболочек_муфт", "Код_типа_оболочки", "Описание", nullptr, 0, kTreeNone},
    {pdMuffDimension, "Справочник_типоразмеров_муфт", "Код_типоразмера_муфты", "Описание", nullptr, 0, kTreeNone},
    {pdMuffMass, "Справочник_кабельных_масс", "Код_типа_массы", "Описание", nullptr, 0, kTreeNone},
    {pdMuffConnectionType, "Справочник_типов_кабельных_соединений", "Код_типа_соединения", "Описание", nullptr, 0, kTreeNone},
    {pdConsumingObjectType, "ConsumingObjectTypes", "TypeID", "Description", "ConsumingObjectDictTable", kParams, kTreeHyphen},
    {pdMeterType, KindOf(potMeter).Dictionary, KindOf(potMeter).DictionaryKey, "Описание", nullptr, kSpecial | kParams, kTreeNone},
    {pdMeasurandType, "Справочник_измеряемых_характеристик", "Код_измеряемой_характеристики", "Единица_измерения", "MeasurandDictTable", kParams, kTreeNone},
    {pdCellPurpose, "Справочник_назначений_ячеек", "Код_назначения_ячейки", "Описание", nullptr, 0, kTreeNone},
    {pdElectromagneticSwitchType, KindOf(potElectromagneticSwitch).Dictionary, KindOf(potElectromagneticSwitch).DictionaryKey, "Описание", "ElectromagneticSwitchDictTable", kParams, kTreeSwitch},
    {pdMeasurandLimit, "Пределы_измеряемых_величин", "Код_предела", "Код_предела", "LimitTable", kParams, kTreeNone},
    {pdRFFilterType, KindOf(potRFFilter).Dictionary, KindOf(potRFFilter).DictionaryKey, "Описание", nullptr, kParams, kTreeNone},
    {pdDevTypeMeasurandType, "Тип_прибора_изм_характеристика", "Код_типа_прибора; Код_измеряемой_характеристики", "Код_типа_прибора", nullptr, kParams, kTreeNone},
    {pdPersonnel, "Персонал", "Код_работника", "Фамилия", nullptr, kSpecial | kParams, kTreeNone},
    {pdArmaturePurpose, "Справочник_назначений_арматуры", "Код_назначения_арматуры", "Описание", nullptr, kReadOnly, kTreeNone},
    {pdDispatchDeviceType, "Справочник_типов_РУ", "Код_типа_РУ", "Описание", nullptr, 0, kTreeNone},
    {pdLegalForm, "Справочник_организационно_правовых_форм", "Код_организационно_правовой_формы", "Описание", nullptr, 0, kTreeNone},
    {pdBusType, "Справочник_типов_шин", "Код_типа_шины", "Описание", nullptr, 0, kTreeNone},
    {pdBusMaterials, "Справочник_материалов_шин", "Код_материала_шин", "Описание", nullptr, 0, kTreeNone},
    {pdBusProfiles, "Справочник_сечений_шин", "Код_сечения_шин", "Описание", nullptr, 0, kTreeNone},
    {pdDefenceClass, "Справочник_классов_УРЗА", "Код_класса_УРЗА", "Описание", nullptr, kReadOnly, kTreeNone},
    {pdDefenceType, KindOf(potDefence).Dictionary, KindOf(potDefence).DictionaryKey, "Описание", nullptr, kSpecial | kParams, kTreeNone},
    {pdDefenceRelayType, "Справочник_типов_реле", "Код_типа_реле", "Описание", nullptr, 0, kTreeNone},
    {pdSettingChangeCause, "Справочник_причин_изменения_уставки", "Код_причины", "Описание", nullptr, 0, kTreeNone},
    {pdSupportInsulatorType, "Справочник_подставных_изоляторов", "Код_подставного_изолятора", "Описание", nullptr, kParams, kTreeNone},
    {pdAutoTransTappingScheme, "Спр_отпаек_автотранс", "Код_схемы_отпаек", "Описание", nullptr, kParams, kTreeTapping},
    {pdTrans2WTappingScheme, "Спр_отпаек_двухобм_тр", "Код_схемы_отпаек", "Описание", nullptr, kParams, kTreeTapping},
    {pdTransSWTappingScheme, "Спр_отпаек_тр_расщ_обм", "Код_схемы_отпаек", "Описание", nullptr, kParams, kTreeTapping},
    {pdTrans3WTappingScheme, "Спр_отпаек_трехобм_тр", "Код_схемы_отпаек", "Описание", nullptr, kParams, kTreeTapping},
    {pdTariffType, "Справочник_тарифов", "Код_тарифа", "Описание", "TariffDictTable", kParams, kTreeTariffs},
    {pdPumpType, "Спр_типов_насосов", "Код_типа_насоса", "Описание", nullptr, 0, kTreeNone},
    {pdAdditionalEquipmentClass, "Спр_классов_допоборудования", "Код_класса_допоборудования", "Описание", nullptr, 0, kTreeNone},
    {pdAdditionalEquipmentType, KindOf(potAdditionalEquipment).Dictionary, KindOf(potAdditionalEquipment).DictionaryKey, "Описание", nullptr, 0, kTreeNone},
    {pdDefenceServiceGroup, "Спр_групп_ТО_УРЗА", "Код_группы_ТО", "Наименование", nullptr, kSpecial | kParams, kTreeNone},
    {pdAutoSwitchType, KindOf(potAutoSwitch).Dictionary, KindOf(potAutoSwitch).DictionaryKey, "Описание", "AutoSwitchDictTable", kParams, kTreeSwitch},
    {pdCurrTransLoadScheme, "Справочник_схем_соединения_нагрузки_ТТ", "Код_схемы_соединения_нагрузки", "Описание", "LoadSchemeDictTable", kParams, kTreeNone},
    {pdMeashuringValueType, "Спр_типов_значений_измерений", "Код_типа_значения", "Наименование", nullptr, 0, kTreeNone},
    {pdWireParams, "Спр_парам_проводов", "Код_параметра_провода", "Код_параметра_провода", "WireParamTable", kSpecial | kParams, kTreeNone},
    {pdSyncGeneratorType, "Спр_синхронных_генераторов", "Код_типа_генератора", "Описание", "SyncGeneratorDictTable", kParams, kTreeHyphen},
    {pdSyncCompensatorType, "Спр_синхронных_компенсаторов", "Код_типа_компенсатора", "Описание", "SyncCompensatorDictTable", kParams, kTreeBlank},
    {pdSyncMotorType, "Спр_синхронных_двигателей", "Код_типа_двигателя", "Описание", "SyncMotorDictTable", kParams, kTreeHyphen},
    {pdAsyncMotorType, "Спр_асинхронных_двигателей", "Код_типа_двигателя", "Описание", "AsyncMotorDictTable", kParams, kTreeHyphen},
    {pdLineSegmentType, "Спр_типов_участков", "Код_типа_участка", "Описание", "LineSegmentDictTable", kParams, kTreeNone},
    {pdTCApplicationCause, "TCApplicationCauses", "TCApplicationCauseID", "Description", nullptr, 0, kTreeNone},
    {pdTCApplicationAttachmentType, "TCApplicationAttachmentTypes", "TCApplicationAttachmentTypeID", "AttachmentTypeName", nullptr, 0, kTreeNone},
    {pdCableLayoutType, "Спр_условий_прокладки", "Код_условий_прокладки", "Описание", nullptr, 0, kTreeNone},
    {pdGrounderMaterial, "Спр_материалов_заземлителей", "Код_материала_заземлителя", "Описание", nullptr, 0, kTreeNone},
    {pdWireMaterial, "Спр_материалов_проводов", "Код_материала_провода", "Описание", nullptr, 0, kTreeNone},
    {pdPipeMaterial, "Спр_материалов_труб", "Код_материала_трубы", "Описание", nullptr, 0, kTreeNone},
    {pdTCWorkTypes, "TCWorkTypes", "WorkTypeID", "Description", nullptr, kSpecial, kTreeNone},
    {pdDicts, "Dicts", "DictID", "Description", nullptr, kReadOnly, kTreeNone},
    {pdIndividual, "Individuals", "IndividualID", "Name", nullptr, 0, kTreeNone},
    {pdTCWorkTypeCosts, "TCWorkTypeCosts", "ID", "Description", nullptr, 0, kTreeNone},
    {pdFloatConsts, "FloatConsts", "ConstID", "Name", nullptr, 0, kTreeNone},
    {pdUserGroups, "UserGroups", "GroupID", "Name", nullptr, 0, kTreeNone},
    {pdTCActProjectRefuzed, "TCActProjectRefuzed", "TCActProjectRefuzedID", "Description", nullptr, 0, kTreeNone},
    {pdOwnershipForm, "OwnershipForms", "ID", "Description", nullptr, 0, kTreeNone},
    {pdUsageForm, "UsageForms", "ID", "Description", nullptr, 0, kTreeNone},
    {pdStreetType, "StreetTypes", "TypeID", "Name", nullptr, 0, kTreeNone},
    {pdLocality, "Localities", "LocalityID", "Name", nullptr, kReadOnly, kTreeNone},
    {pdStreet, "Streets", "StreetID", "Name", nullptr, 0, kTreeNone},
    {pdConstructionType, "ConstructionTypes", "TypeID", "Description", nullptr, 0, kTreeNone},
    {pdTCApplicationRefusalReason, "TCApplicationRefusalReasons", "TCApplicationRefusalReasonID", "Description", nullptr, 0, kTreeNone},
    {pdOrgUnit, "Divisions", "ID", "Description", nullptr, 0, kTreeNone},
    {pdConnectionTariff, "DictConnectionTariffs", "Tariff_ID", "Name", nullptr, 0, kTreeNone},
    {pdTransTempControl, "DictTransTempControllers", "ID", "Description", nullptr, 0, kTreeNone},
    {pdHeatResistanceClasses, "DictTransHeatResistanceClasses", "ID", "Description", nullptr, 0, kTreeNone},
    {pdClimaticAllocations, "DictClimaticAllocations", "ID", "Description", nullptr, 0, kTreeNone},
    {pdTrans2WWindingGroups, "DictTrans2WWindingGroups", "ID", "Description", nullptr, kParams, kTreeNone},
    {pdTrans3WWindingGroups, "DictTrans3WWindingGroups", "ID", "Description", nullptr, kParams, kTreeNone},
    {pdTransSWWindingGroups, "DictTransSWWindingGroups", "ID", "Description", nullptr, kParams, kTreeNone},
    {pdTransAutoWindingGroups, "DictTransAutoWindingGroups", "ID", "Description", nullptr, kParams, kTreeNone},
    {pdAnchorPlates, "Справочник_анкерных_плит", "Код_вида_плиты", "Наименование", "AnchorPlateTable", kParams, kTreeNone},
    {pdPostTypes, "Справочник_видов_стоек", "Код_вида_стойки", "Условное_обозначение", nullptr, 0, kTreeNone},
    {pdRigelTypes, "Справочник_ригелей", "Код_вида_ригеля", "Условное_обозначение", nullptr, 0, kTreeNone},
    {pdConsumingObjectDocumentType, "ConsumingObjectDocumentTypes", "DocumentTypeID", "Description", nullptr, 0, kTreeNone},
    {pdVoltageTransWindingGroup, "DictVoltageTransWindingGroup", "ID", "Description", nullptr, 0, kTreeNone},
    {pdTerritoryTypes, "Справочник_типов_местности", "Код_типа_местности", "Наименование", nullptr, 0, kTreeNone},
    {pdRegistratorTypes, "DictRegistrators", "ID", "Description", nullptr, 0, kTreeNone},
    {pdDisconnectorDriveTypes, "DictDisconnectorDrives", "ID", "Description", nullptr, 0, kTreeNone},
    {pdFuseClipsType, "Спр_контактов_предохранителей", "Код_типа_контакта", "Описание", nullptr, kParams, kTreeNone},
    {pdFuseHolderType, "Спр_патронов_предохранителей", "Код_типа_патрона", "Описание", nullptr, kParams, kTreeNone},
};
// clang-format on

static_assert(std::size(kDictRows) == 166);

// The type library's dictionary numbers that have no row above, each with
// why; scripts/check-kinds fails on a number in neither list.
struct TDictApart {
  // A number of the type library that is deliberately left without a row. Looking it up by number
  // gives nullptr from FindDictInfo and the fallback record from GetDictInfoByID.
  PowerDictionaryConstants Type;
  const char* Why;
};
// Giving one of these numbers a row means deleting its entry here in the same change, because the
// assertion below refuses a number that stands in both lists.
constexpr TDictApart kDictionariesApart[] = {
    {pdRemovalRecomendation, "no table of the schema holds it and nothing reads it: the number stays in the type "
                             "library, which scripts see, and names nothing"},
    {pdConsumingObjects, "ConsumingObjects is the register of consuming objects (type, building, contract, address), "
                         "kept in its own list; as a dictionary its rows would be edited as bare descriptions"},
};

constexpr bool HasRow(PowerDictionaryConstants Type) {
  // A linear scan that the compiler can run, which is what lets the assertion below use it. It
  // needs kDictRows to stay constexpr, and with it the KindOf values that the rows take their
  // names from.
  for (const TDictRow& row : kDictRows)
    if (row.Type == Type) return true;
  return false;
}
// The lambda is called on the spot during compilation, so a number present in both lists stops the
// build instead of showing up as a wrong look-up at run time.
static_assert([] {
  for (const TDictApart& apart : kDictionariesApart)
    if (HasRow(apart.Type)) return false;
  return true;
}(), "a dictionary with a row is not apart");

// The grade's family the description column names, by Sub (a quoted SQL
// literal) first, in the current dialect.
QString DescriptionPrefix(const TSQLDialect& d, const QString& Sub, const QString& Desc) {
  // The prefix keeps its separator: ВВ/TEL-10/630 cut by '-' gives "ВВ/TEL-". The levels that
  // append a rating rely on this and add no hyphen of their own. A text with neither a hyphen nor
  // a blank comes back whole.
  return SQLGradeFamily(d, Sub, Desc);
}

// The levels read the row's description column: "Описание" everywhere but
// in the consuming object types, whose table names it "Description".
QString TreeLevels(TTreeKind Kind, const QString& Desc) {
  // The shared pointer is held in a local for the whole call. A reconnection on another thread may
  // swap in a new set meanwhile; this copy keeps the old one alive, so the reference below stays
  // valid and the slots used all come from one dialect.
  const std::shared_ptr<const TSQLDialect> dialect = SQLDialect();
  const TSQLDialect& d = *dialect;
  // The result is a list of levels separated by semicolons, from the outermost group to the entry
  // itself. No expression placed in it may contain a semicolon, since that would read as one more
  // level.
  switch (Kind) {
    case kTreeNone:
      return {};
    case kTreeWorks:
      // Plain column names with no dialect text, so this string is the same on every server; the
      // next two cases are built alike.
      return QStringLiteral("Группа_работ;Описание");
    case kTreeSupports:
      return QStringLiteral("Материал;Описание");
    case kTreeTariffs:
      return QStringLiteral("Группа;Наименование");
    case kTreeSwitch: {
      // The breakers' catalogues keep their current in kA: the level reads
      // it in amperes, as their grades name it (ВВ/TEL-10/630).
      const QString prefix = DescriptionPrefix(d, QStringLiteral("'-'"), Desc);
      // Three levels. For ВВ/TEL-10/630 the first is "ВВ/TEL-"; the second appends Unom, a slash
      // and the current: with Unom 10 and Inom 0.63 it gives "ВВ/TEL-10/630"; the third is the
      // description. Adding 0.5 before FLOOR rounds to the nearest ampere, so a product stored as
      // 629.9999 still gives 630 and does not split one rating into two groups. LTRIM removes
      // blanks that the number conversion may put in front.
      return prefix + QStringLiteral(";") + prefix + d.SQLConcat + QStringLiteral(" LTRIM(") + d.SQLNumToStr +
             QStringLiteral("(Unom))") + d.SQLConcat + QStringLiteral("'/'") + d.SQLConcat + QStringLiteral(" LTRIM(") +
             d.SQLNumToStr + QStringLiteral("(FLOOR(Inom*1000+0.5)));") + Desc;
    }
    case kTreeHyphen:
      // The separator is passed with its own single quotes because it is pasted into the statement
      // as an SQL literal; a bare hyphen would be read as a minus sign.
      return DescriptionPrefix(d, QStringLiteral("'-'"), Desc) + QStringLiteral(";") + Desc;
    case kTreeBlank:
      // Same two levels as the hyphen tree with the preference turned round: the first blank ends
      // the group, so АС-50/8 with no blank falls back to its hyphen.
      return DescriptionPrefix(d, QStringLiteral("' '"), Desc) + QStringLiteral(";") + Desc;
    case kTreeTapping: {
      const QString prefix = DescriptionPrefix(d, QStringLiteral("'-'"), Desc);
      // The second level is the family followed by Snom times 1000, so a stored 6.3 is shown as
      // 6300. As in the switch tree, the prefix already ends in its separator and the number
      // follows it directly.
      return prefix + QStringLiteral(";") + prefix + d.SQLConcat + QStringLiteral(" LTRIM(") + d.SQLNumToStr +
             QStringLiteral("(Snom*1000));") + Desc;
    }
  }
  // Reached for a value outside the enumeration, which then behaves like kTreeNone. The switch has
  // no default branch, so a compiler that warns about unhandled enumerators can point out a new
  // tree kind that was forgotten here.
  return {};
}

// Record 0 as every lookup answers it while the list is not built.
const TDictInfo& EmptyDictInfo() {
  // Built once on first use and kept until the program ends, so callers may hold the reference.
  // The two names repeat the pdNone row by hand and have to be changed together with it; the other
  // fields keep the defaults of TDictInfo.
  static const TDictInfo info = [] {
    TDictInfo i;
    i.DSName = QStringLiteral("Справочник");
    i.DescField = QStringLiteral("Description");
    return i;
  }();
  return info;
}

}  // namespace dict_info

std::vector<TDictInfo>& DictInfoList() {
  // Created at the first call, so code running during static initialisation in another module can
  // use it without depending on the order of initialisation. The list starts empty and stays so
  // until InitDictInfo or AddDictInfo fills it. There is no lock here: a rebuild must not run
  // while another thread is reading.
  static std::vector<TDictInfo> list;
  return list;
}

// Appends one record without looking for an existing one of the same number, so calling it twice
// leaves two records and the look-ups find the first. Growing the list may move it in memory,
// which invalidates pointers and references taken earlier.
void AddDictInfo(PowerDictionaryConstants pdType, const QString& DSName, TADOTable* ADOTable, const QString& KeyField,
                 const QString& DescField, bool ReadOnly, bool SpecialProcessing, GetParamsProc GetParams,
                 const QString& TreeSelectString) {
  TDictInfo info;
  info.pdType = pdType;
  // Table, key and description names are stored in their rewritten form. GetDictInfoByTableName
  // applies the same rewriting to the name it is asked for; dropping it on one side would make
  // renamed tables impossible to find.
  info.DSName = RewriteObjectTableIdents(DSName);
  // The record just refers to the table component; nothing here creates or deletes it. Null means
  // that the dictionary has no component.
  info.ADOTable = ADOTable;
  info.KeyField = RewriteObjectTableIdents(KeyField);
  info.DescField = RewriteObjectTableIdents(DescField);
  info.ReadOnly = ReadOnly;
  info.SpecialProcessing = SpecialProcessing;
  info.GetParams = GetParams;
  // Stored as passed, since it is a finished list of level expressions and not a single
  // identifier.
  info.TreeSelectString = TreeSelectString;
  // DescriptionFilter is not set here and keeps its default until LoadDictInfoFilters runs, so a
  // record added after that has no saved filter yet.
  DictInfoList().push_back(std::move(info));
}

// Can be run again, for instance after connecting to another server, and then replaces the whole
// list. This is needed whenever the dialect changes, because TreeLevels writes the dialect's texts
// into the records and they do not follow a later AssignSQLDialect.
void InitDictInfo() {
  using namespace dict_info;
  LogMessage(QStringLiteral(">>>InitDictInfo"), lpMain);
  // Without the clear a second run would append a second set behind the first, and look-ups would
  // keep answering with the old records. Pointers and references from earlier look-ups end here,
  // along with filter changes that were not saved.
  DictInfoList().clear();
  // Room for the full table is taken at once, so the list is not moved in memory while the rows
  // are added.
  DictInfoList().reserve(std::size(kDictRows));
  for (const TDictRow& row : kDictRows) {
    // Stays null when the row names no component or when the work module does not exist yet. In
    // the second case the list is still complete in its other fields, but has to be built again
    // after the module is created to get its tables.
    TADOTable* table = nullptr;
    if (row.Component && DBWorkModule) table = DBWorkModule->TableByName(QString::fromUtf8(row.Component));
    // The marks are split into separate fields here. A row marked 6, that is kSpecial | kParams,
    // gives ReadOnly false, SpecialProcessing true and the procedure DictParamsProc returns for
    // its number; without kParams the procedure is null, so a caller has to test it.
    AddDictInfo(row.Type, QString::fromUtf8(row.Table), table, QString::fromUtf8(row.Key), QString::fromUtf8(row.Desc),
                (row.Marks & kReadOnly) != 0, (row.Marks & kSpecial) != 0,
                (row.Marks & kParams) ? DictParamsProc(row.Type) : nullptr, TreeLevels(row.Tree, QString::fromUtf8(row.Desc)));
  }
  // Has to follow the loop, because it fills the filters of records already in the list and would
  // do nothing on an empty one.
  LoadDictInfoFilters();
  LogMessage(QStringLiteral("<<<InitDictInfo"), lpMain);
}

// Takes a plain integer so that numbers from outside the enumeration can be asked about; an
// unknown one gives nullptr. The pointer leads to the live record, so a change made through it is
// seen by later look-ups. It must not be kept across InitDictInfo or AddDictInfo.
TDictInfo* FindDictInfo(int32_t pdType) {
  for (TDictInfo& info : DictInfoList())
    if (info.pdType == pdType) return &info;
  return nullptr;
}

const TDictInfo& GetDictInfoByID(int32_t pdType) {
  // Unlike FindDictInfo this gives a record for an unknown number too. A caller that must tell the
  // cases apart compares pdType with the number it asked for, or uses FindDictInfo.
  if (const TDictInfo* info = FindDictInfo(pdType)) return *info;
  // The front record is pdNone because its row comes first in kDictRows, so that row has to stay
  // at the top. Before the list is built, the constant record with the same names takes its place.
  return DictInfoList().empty() ? dict_info::EmptyDictInfo() : DictInfoList().front();
}

const TDictInfo& GetDictInfoByTableName(const QString& Name) {
  // Rewritten as in AddDictInfo, so either form of a table's name can be asked for. The comparison
  // that follows is exact and case-sensitive, and a name that is not found gives the same fallback
  // record as an unknown number.
  const QString name = RewriteObjectTableIdents(Name);
  for (const TDictInfo& info : DictInfoList())
    if (info.DSName == name) return info;
  return DictInfoList().empty() ? dict_info::EmptyDictInfo() : DictInfoList().front();
}

void LoadDictInfoFilters() {
  // A section or value that is missing reads as an empty text, meaning no filter. The filters in
  // memory are overwritten, so calling this again discards changes that have not been saved.
  const TRegIniFile ini(kDictInfoRegistryKey);
  for (TDictInfo& info : DictInfoList())
    info.DescriptionFilter =
        ini.ReadString(QString::number(info.pdType), QStringLiteral("DescriptionFilter"), QString());
}

void SaveDictInfoFilters() {
  // Writes the filters of the records now in the list; sections of numbers not in the list are
  // left as they are. With an empty list nothing is written or erased.
  TRegIniFile ini(kDictInfoRegistryKey);
  for (const TDictInfo& info : DictInfoList()) {
    const QString section = QString::number(info.pdType);
    if (info.DescriptionFilter.isEmpty()) {
      // An empty filter removes the section instead of storing an empty value. Loading gives the
      // same result either way, and the registry does not fill up with sections that say nothing.
      // Whatever else was stored in that section goes with it.
      if (ini.SectionExists(section)) ini.EraseSection(section);
    } else {
      ini.WriteString(section, QStringLiteral("DescriptionFilter"), info.DescriptionFilter);
    }
  }
}

IDBWorkModuleHost& DictInfoHost() {
  // A small adapter: code that knows just the interface can ask for the list to be rebuilt without
  // depending on this module.
  struct THost : IDBWorkModuleHost {
    // The namespace qualifier is required. Inside the member the bare name means the member
    // itself, so the call would recurse without end.
    void InitDictInfo() override { tavex::InitDictInfo(); }
  };
  // Kept until the program ends, so the returned reference can be stored. The object holds no
  // data, and repeated calls return the same one.
  static THost host;
  return host;
}

}  // namespace tavex
