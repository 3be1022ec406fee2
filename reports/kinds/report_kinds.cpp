/*
 * Keeps the fixed catalogue of reports and the table of generators that make them. The node table
 * is the base: a code is looked up there for its caption, template and family, and the family
 * decides whether it can be run at all. Further tables give each code its description and tell
 * which codes suit an object type or a kind of line. Generators are bound at run time into one
 * shared map, and binding has to come before running, since a run only looks its kind up in that
 * map and throws when nothing is there. A report added here needs a node, a description, a place
 * in the tables of allowed kinds and a registered generator.
 */
#include "reports/kinds/report_kinds.h"

#include <QHash>
#include <algorithm>
#include <iterator>
#include <map>
#include <ostream>

#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "plugin/core/power_services.h"

namespace tavex {

namespace {

using F = TReportFamily;

// Image of the wizard, the summary, the inventory and the other reports.
constexpr int32_t W = 2689, S = 2688, I = 2691, O = 49, G = kReportClosedFolderImage;

// Each entry gives the code, the caption, the code of the parent folder (rkNoKind at the top
// level), the image, the template and the family. A folder stands before its children, and this
// order is also the one in which missing generators are listed. Captions repeat: "Выключатели"
// occurs under the summary, inventory and substation folders, so a node is identified by its code,
// never by its caption. Folders have a null template, and so does rkCompletedWorks, whose family
// None keeps it from being run; the kinds that can be run all name a template.
const std::vector<TReportNode> kNodes = {
    {rkWizard, "Мастер отчетов", rkNoKind, W, "", F::Wizard},
    {rkSummaryGroup, "Сводные отчеты", rkNoKind, G, nullptr, F::Group},
    {rkNets, "Отчет по сетям", rkSummaryGroup, S, "Отчет.xls", F::Summary},
    {rkAnnualNets, "Годовой отчет по сетям", rkSummaryGroup, S, "Сводные отчеты - годовой отчет по сетям.xls",
     F::Summary},
    {rkSummaryLinesGroup, "Линии", rkSummaryGroup, G, nullptr, F::Group},
    {rkSummaryAllLines, "Все линии", rkSummaryLinesGroup, S, "Отчет.xls", F::Summary},
    {rkSummaryWireModels, "Марки провода ВЛЭП", rkSummaryLinesGroup, S, "Отчет.xls", F::Summary},
    {rkSummarySupports, "Опоры", rkSummaryLinesGroup, S, "Отчет.xls", F::Summary},
    {rkSummaryCableModels, "Марки кабеля ЛЭП", rkSummaryLinesGroup, S, "Отчет.xls", F::Summary},
    {rkSummarySubstationsGroup, "Подстанции", rkSummaryGroup, G, nullptr, F::Group},
    {rkSummarySubstationsByType, "Подстанции по типам", rkSummarySubstationsGroup, S, "Отчет.xls", F::Summary},
    {rkSummarySubstationEquipment, "Подстанции и оборудование", rkSummarySubstationsGroup, S, "Отчет.xls", F::Summary},
    {rkSummaryEquipmentGroup, "Оборудование", rkSummaryGroup, G, nullptr, F::Group},
    {rkSummaryPowerTransformers, "Силовые трансформаторы", rkSummaryEquipmentGroup, S, "Отчет.xls", F::Summary},
    {rkSummarySwitches, "Выключатели", rkSummaryEquipmentGroup, S, "Отчет.xls", F::Summary},
    {rkSummaryOtherCommutators, "Прочие коммутаторы", rkSummaryEquipmentGroup, S, "Отчет.xls", F::Summary},
    {rkSummaryInstrumentTransformers, "Трансформаторы тока и напряжения", rkSummaryEquipmentGroup, S, "Отчет.xls",
     F::Summary},
    {rkSummaryOtherEquipment, "Прочее оборудование", rkSummaryEquipmentGroup, S, "Отчет.xls", F::Summary},
    {rkInventoryGroup, "Инвентарные отчеты", rkNoKind, G, nullptr, F::Group},
    {rkInventoryPowerTransformers, "Силовые трансформаторы", rkInventoryGroup, I, "Отчет.xls", F::Inventory},
    {rkInventorySwitches, "Выключатели", rkInventoryGroup, I, "Отчет.xls", F::Inventory},
    {rkInventoryOtherCommutators, "Прочие коммутаторы", rkInventoryGroup, I, "Отчет.xls", F::Inventory},
    {rkInventoryInstrumentTransformers, "Трансформаторы тока и напряжения", rkInventoryGroup, I, "Отчет.xls",
     F::Inventory},
    {rkInventoryOtherEquipment, "Прочее оборудование", rkInventoryGroup, I, "Отчет.xls", F::Inventory},
    {rkInventoryLines, "Линии", rkInventoryGroup, I, "Отчет.xls", F::Inventory},
    {rkInventoryMeters, "Измерительные приборы", rkInventoryGroup, I, "Отчет.xls", F::Inventory},
    {rkOperationGroup, "Отчеты по эксплуатации", rkNoKind, G, nullptr, F::Group},
    {rkCompletedWorks, "Ведомость выполненных работ", rkOperationGroup, O, nullptr, F::None},
    {rkOverheadLineWorks, "Ведомость работ на ВЛЭП", rkOperationGroup, O, "Ведомость работ на ВЛ.xls", F::Works},
    {rkDispatchGroup, "Диспетчерские отчеты", rkNoKind, G, nullptr, F::Group},
    {rkSubstationGroup, "Подстанции", rkNoKind, G, nullptr, F::Group},
    {rkSubstationTransformers, "Трансформаторы", rkSubstationGroup, O, "Подстанции - трансформаторы.xls", F::Special},
    {rkSubstationSwitches, "Выключатели", rkSubstationGroup, O, "Подстанции - выключатели.xls", F::Special},
    {rkSubstationVolume, "Объем подстанций 35-220 кВ в у.е.", rkSubstationGroup, O, "Подстанции - объем подстанций.xls",
     F::Special},
    {rkSubstationCharacteristics, "Характеристика подстанций", rkSubstationGroup, O,
     "Подстанции - характеристика подстанций.xls", F::Special},
    {rkEquipmentCondition, "Техническое состояние оборудования подстанций", rkSubstationGroup, O,
     "Подстанции - ТС оборудования подстанций.xls", F::Special},
    {rkAnnualPowerTransformers, "Годовой отчет по силовым трансформаторам", rkSubstationGroup, O,
     "Подстанции - годовой по силовым трансформаторам.xls", F::Special},
    {rkAnnualSwitchingDevices, "Годовой отчет по коммутационным аппаратам", rkSubstationGroup, O,
     "Подстанции - годовой по коммутационным аппаратам.xls", F::Special},
    {rkAnnualInstrumentTransformers, "Годовой отчет по измерительным трансформаторам", rkSubstationGroup, O,
     "Подстанции - годовой по измерит. трансформаторам.xls", F::Special},
    {rkRepairSchedule, "Годовой график ремонта оборудования", rkSubstationGroup, O,
     "Подстанции - график ремонта оборудования.xls", F::Special},
    {rkSwitchWear, "Степень износа выключателей", rkSubstationGroup, O, "Подстанции - степень износа выключателей.xls",
     F::Special},
    {rkInsulation, "Опорно-стержневая и подставная изоляция", rkSubstationGroup, O, "Подстанции - изоляция.xls",
     F::Special},
    {rkSubstationPassport, "Паспорт подстанции", rkSubstationGroup, O, "Подстанции - паспорт.xls", F::Special},
    {rkTransformerPassport, "Паспорт трансформатора", rkSubstationGroup, O, "Трансформатор - паспорт.xls", F::Special},
    {rkSubstationPassportCard, "Паспортная карта ТП 10(6) / 0,4 кВ", rkSubstationGroup, O,
     "Подстанции - паспортная карта.xls", F::Special},
    {rkLineGroup, "Линии", rkNoKind, G, nullptr, F::Group},
    {rkLineCharacteristics, "Технические характеристики линии", rkLineGroup, O, "Линии - сводные характеристики.xls",
     F::Special},
    {rkAgedOverheadLines, "ВЛ со сроком службы 25 лет и более", rkLineGroup, O, "Линии - ВЛ 25 лет и более.xls",
     F::Special},
    {rkOverheadLinePassport, "Паспорт воздушной линии", rkLineGroup, O, "Линии - паспорт воздушной линии.xls",
     F::Special},
    {rkLine04Passport, "Паспорт линии 0,4 кВ", rkLineGroup, O, "Линии - паспорт ЛЭП 0,4.xls", F::Special},
    {rkLine6To10Passport, "Паспорт линии 6-10кВ", rkLineGroup, O, "Линии - паспорт ЛЭП 6-10.xls", F::Special},
    {rkCableLinePassport, "Паспорт кабельной линии", rkLineGroup, O, "Линии - паспорт КЛ.xls", F::Special},
    {rkCableLinePassportCard, "Паспортная карта кабельной линии", rkLineGroup, O,
     "Линии - паспортная карта кабельной линии.xls", F::Special},
    {rkOverheadLinePassportCard, "Паспортная карта воздушной линии", rkLineGroup, O,
     "Линии - паспортная карта воздушной линии.xls", F::Special},
    {rkRelayProtectionGroup, "УРЗА", rkNoKind, G, nullptr, F::Group},
    {rkRelaySettingsMaps, "Карты уставок", rkRelayProtectionGroup, O, "УРЗА - карта уставок.xls", F::RelayProtection},
    {rkRelayPassport, "Технический паспорт УРЗА", rkRelayProtectionGroup, O, "УРЗА - технический паспорт УРЗА.xls",
     F::RelayProtection},
    {rkAnnualRelayReport, "Годовой отчет по УРЗА", rkRelayProtectionGroup, O, "УРЗА - годовой отчет по УРЗА.xls",
     F::RelayProtection},
    {rkRelayMaintenancePeriods, "Периодичность ТО", rkRelayProtectionGroup, O, "УРЗА - периодичность ТО.xls",
     F::RelayProtection},
    {rkAnnualRelayMaintenance, "Годовой график ТО УРЗА ", rkRelayProtectionGroup, O, "УРЗА - годовой график ТО.xls",
     F::RelayProtection},
    {rkMonthlyRelayMaintenance, "Месячный график ТО УРЗА", rkRelayProtectionGroup, O, "УРЗА - месячный график ТО.xls",
     F::RelayProtection},
    {rkRelayWorkVolumes, "Объемы выполненных работ", rkRelayProtectionGroup, O, "УРЗА - объемы выполненных работ.xls",
     F::RelayProtection},
};

// Ties a description to a code apart from the node table, so long texts do not clutter the tree
// and several codes can share one text.
struct TDescription {
  TReportKindCode Code;
  // Points to a string literal and owns nothing. The bytes are read as UTF-8 when the description
  // is asked for.
  const char* Text;
};

// Shared by the passport and the passport card of the overhead line, so an edit changes both
// descriptions.
const char* const kPassportAir =
    "Паспортная информация для воздушной линии электропередач. Отчет содержит базовые характеристики линии и её "
    "элементов, а также эксплуатационную информацию.";
// Shared in the same way by the two cable line passports.
const char* const kPassportCable =
    "Паспортная информация для кабельной линий 0,4/6/10 кВ. Отчет содержит базовые характеристики линии и её "
    "элементов, а также эксплуатационную информацию.";

// The order is free and differs from that of the tree, because the search goes by code. The first
// entry of a code wins, so a second one for the same code would never be shown. A code may be left
// out, as rkRelayProtectionGroup is; its description is then empty.
const TDescription kDescriptions[] = {
    {rkWizard,
     "Мастер отчетов позволяет создать произвольный отчет, в котором будут присутствовать условия выборки, "
     "группировки. Также здесь можно указать, какую именно информацию следует выводить или выполнить на "
     "построенной выборке объектов стандартный отчет."},
    {rkSummaryGroup,
     "Сводные отчеты дают общую информацию о количестве тех или иных видов линий, марок оборудования и типов "
     "объектов."},
    {rkInventoryGroup,
     "Инвентарные отчеты дают подробную информацию по паспортным данным и составу тех или иных объектов и "
     "оборудования."},
    {rkOperationGroup,
     "Отчеты по эксплуатации дают подробную информацию о том, где, кем и когда были проведены работы, какие были "
     "обнаружены и устранены неисправности, какие материалы и средства были затрачены, а также какие работы "
     "следует запланировать на будущее."},
    {rkDispatchGroup,
     // The system has no switching report yet: the folder promises none.
     "Диспетчерские отчеты: место для отчетов о структуре сети на тот или иной момент времени. В этой версии "
     "системы отчетов в группе нет."},
    {rkSubstationGroup,
     "Отчеты по подстанциям включают в себя различные виды отчетов, как непосредственно по имеющимся в системе "
     "подстанциям, так и по входящему в их состав оборудованию."},
    {rkLineGroup, "Отчеты по линиям включают в себя различные виды отчетов по имеющимся в системе линиям."},
    {rkNets,
     "Сводный отчет по сетям дает структурированную информацию по протяженности видов ЛЭП, количеству и типу "
     "подстанций, а также основному силовому оборудованию."},
    {rkSummaryLinesGroup, "Сводные отчеты по линиям дают сводную информацию по количеству и протяженности ЛЭП."},
    {rkSummarySubstationsGroup,
     "Сводные отчеты по подстанциям дают структурированную сводную информацию по количеству подстанций и их "
     "основному оборудованию."},
    {rkSummaryEquipmentGroup,
     "Сводные отчеты по оборудованию дают информацию количеству разных видов и марок оборудования."},
    {rkAnnualNets,
     "Отчет содержит информацию о значениях различных показателей для электрических сетей, находящихся на "
     "балансе энергосистемы или обслуживаемых ею."},
    {rkInventoryPowerTransformers,
     "Инвентарный отчет по силовым трансформаторам дает информацию о характеристиках имеющихся силовых "
     "трансформаторов."},
    {rkInventorySwitches,
     "Инвентарный отчет по выключателям дает информацию о характеристиках имеющихся выключателей."},
    {rkInventoryOtherCommutators,
     "Инвентарный отчет по коммутаторам дает информацию о характеристиках имеющихся коммутаторов."},
    {rkInventoryInstrumentTransformers,
     "Инвентарный отчет по трансформаторам тока и напряжения дает информацию о характеристиках имеющихся "
     "трансформаторов тока и напряжения."},
    {rkInventoryOtherEquipment,
     "Инвентарный отчет по прочему оборудованию дает информацию о характеристиках имеющегося оборудования, не "
     "включенного в специализированные отчеты."},
    {rkInventoryLines,
     "Инвентарный отчет по линиям дает информацию о протяженности и характеристиках различных видов линий."},
    {rkInventoryMeters,
     "Инвентарный отчет по измерительным приборам дает информацию о характеристиках имеющихся измерительных "
     "приборов."},
    {rkCompletedWorks,
     "Ведомость выполненных работ представляет сведения о составе проведенных за определенный период работ."},
    {rkSubstationCharacteristics,
     "Отчет содержит такие характеристики подстанции, как наименование, описание и количество условных единиц. "
     "Также в отчет включается информацию о различных видах трансформаторов, принадлежащих подстанции, и их "
     "суммарной мощности."},
    {rkSubstationTransformers,
     "Отчет содержит суммарные показатели по количеству, высшему напряжению и мощности имеющихся в системе "
     "трансформаторов. Данные сгруппированы по диапазонам мощности трансформаторов."},
    {rkAnnualPowerTransformers,
     "Отчет содержит информацию об установленных трансформаторах, находящихся на балансе энергосистемы либо "
     "обслуживаемых энергосистемой."},
    {rkSubstationSwitches,
     "Отчет содержит информацию об общем количестве выключателей, а также количеству и маркам выключателей по "
     "группам. Группы формируются в соответствии с типом выключателя и его номинальным напряжением."},
    {rkSubstationVolume,
     "Отчет содержит информацию о количестве оборудования и количестве условных единиц, приходящихся на него."},
    {rkAnnualSwitchingDevices,
     "Отчет содержит информацию о коммутационных аппаратах, находящихся на балансе энергосистемы либо "
     "обслуживаемых энергосистемой."},
    {rkAnnualInstrumentTransformers,
     "Отчет содержит информацию об измерительных трансформаторах, находящихся на балансе энергосистемы либо "
     "обслуживаемых энергосистемой."},
    {rkEquipmentCondition, "Отчет содержит информацию о техническом состоянии оборудования подстанций."},
    {rkLineCharacteristics,
     "Сводная таблица технических характеристик линии содержит базовые характеристики линий выбранных классов "
     "напряжения и их элементов."},
    {rkAgedOverheadLines,
     "Отчет содержит характеристики ВЛ выбранных классов напряжения со сроком службы 25 лет и более."},
    {rkOverheadLinePassport, kPassportAir},
    {rkOverheadLinePassportCard, kPassportAir},
    {rkLine04Passport,
     "Паспортная информация для воздушной линии 0,4 кВ. Отчет содержит базовые характеристики линии и её "
     "элементов, а также эксплуатационную информацию."},
    {rkLine6To10Passport,
     "Паспортная информация для воздушной линий 6-10 кВ. Отчет содержит базовые характеристики линии и её "
     "элементов, а также эксплуатационную информацию."},
    {rkCableLinePassport, kPassportCable},
    {rkCableLinePassportCard, kPassportCable},
    {rkRelaySettingsMaps, "Карта уставок для подстанций."},
    {rkRelayPassport, "Технический паспорт УРЗА."},
    {rkAnnualRelayReport, "Годовой отчет по УРЗА (для отдела РР)."},
    {rkRelayMaintenancePeriods, "Периодичность ТО."},
    {rkAnnualRelayMaintenance, "Годовой график ТО УРЗА."},
    {rkMonthlyRelayMaintenance, "Месячный график ТО УРЗА"},
    {rkRelayWorkVolumes, "Отчет по объемам выполненных работ"},
    {rkRepairSchedule,
     "Отчет содержит перечень оборудования подстанций с указанием дат последнего капитального и текущего "
     "ремонтов."},
    {rkSwitchWear, "Отчет содержит информацию по выключателям, исчерпавшим резерв допустимых КЗ."},
    {rkInsulation,
     "Отчет содержит информацию по опорно-стержневой и подставной изоляции, включая дату ее установки или "
     "замены."},
    {rkSubstationPassport, "Отчет содержит информацию о подстанции."},
    {rkTransformerPassport, "Отчет содержит информацию о трансформаторе."},
    {rkSubstationPassportCard,
     "Отчет содержит информацию о различных характеристиках подстанции: общих, строительных и "
     "эксплуатационных."},
    {rkSummaryAllLines,
     "Сводный отчет по всем линиям дает информацию по их наименованиям, протяженности, количеству опор и "
     "электрическим параметрам, а также суммарную протяженность по классам напряжений и общую суммарную "
     "протяженность."},
    {rkSummaryWireModels,
     "Сводный отчет по воздушным линиям (по маркам проводов) дает информацию по суммарной протяженности "
     "отдельных марок проводов и общую суммарную протяженность."},
    {rkSummarySupports,
     "Сводный отчет по опорам воздушных линий дает информацию по количеству опор по их типам и суммарное "
     "количество опор. Учитывается прохождение нескольких линий по одной опоре."},
    {rkSummaryCableModels,
     "Сводный отчет по кабельным линиям (по маркам кабелей) дает информацию по суммарной протяженности "
     "отдельных марок проводов и общую суммарную протяженность."},
    {rkSummarySubstationsByType,
     "Сводный отчет по подстанциям дает информацию по их наименованиям и количеству, сгруппированному по типам "
     "подстанций."},
    {rkSummarySubstationEquipment,
     "Сводный отчет по оборудованию подстанций дает информацию по количеству и маркам основного оборудования."},
    {rkSummaryPowerTransformers, "Сводный отчет по силовым трансформаторам дает информацию по их типам и количеству."},
    {rkSummarySwitches, "Сводный отчет по выключателям дает информацию по их типам и количеству."},
    {rkSummaryOtherCommutators, "Сводный отчет по коммутаторам дает информацию по их типам и количеству."},
    {rkSummaryInstrumentTransformers,
     "Сводный отчет по трансформаторам тока и напряжения дает информацию по их типам и количеству."},
    {rkSummaryOtherEquipment,
     "Сводный отчет по прочему оборудованию дает информацию по типам и количеству оборудования, не включенному "
     "в специализированные отчеты."},
    {rkOverheadLineWorks,
     "Ведомость работ на ВЛЭП предоставляет сведения о работах за выбранный период времени для линий, входящих "
     "в определенную в параметрах отчета сеть или находящихся во владение определенной в параметрах отчета "
     "организации."},
};

// The kinds allowed per object type: the types and their kinds.
struct TAllowedKinds {
  // A type should stand in one row only: the search stops at the first row that holds it, and
  // kinds from a later row would not be added.
  std::vector<PowerObjectTypesConstants> Types;
  // The kinds are handed out in this order. Folder codes do not belong here, since the list is
  // matched against kinds that can be run.
  std::vector<TReportKindCode> Kinds;
};

// Line types are missing on purpose from these rows: AllowedReportKinds answers for them before it
// gets here, so a row for a line type would have no effect. Types in one row share all its kinds;
// a disconnector, for example, has a row apart from the knife switch and contactor because it also
// gets rkInsulation. The substation and the net have long lists of their own that differ:
// rkSubstationPassport is offered for a substation but not for a net, and the line summaries for a
// net but not for a substation.
const std::vector<TAllowedKinds> kAllowed = {
    {{potSubStation},
     {rkSummarySubstationEquipment,
      rkSummaryPowerTransformers,
      rkSummarySwitches,
      rkSummaryOtherCommutators,
      rkSummaryInstrumentTransformers,
      rkSummaryOtherEquipment,
      rkInventoryPowerTransformers,
      rkInventorySwitches,
      rkInventoryOtherCommutators,
      rkInventoryInstrumentTransformers,
      rkInventoryOtherEquipment,
      rkInventoryMeters,
      rkSubstationTransformers,
      rkSubstationSwitches,
      rkSubstationVolume,
      rkSubstationCharacteristics,
      rkEquipmentCondition,
      rkAnnualPowerTransformers,
      rkAnnualSwitchingDevices,
      rkAnnualInstrumentTransformers,
      rkRelaySettingsMaps,
      rkRelayPassport,
      rkAnnualRelayReport,
      rkAnnualRelayMaintenance,
      rkMonthlyRelayMaintenance,
      rkRelayWorkVolumes,
      rkRepairSchedule,
      rkSwitchWear,
      rkInsulation,
      rkSubstationPassport,
      rkSubstationPassportCard}},
    {{potPowerConstruction}, {rkInsulation}},
    {{potHangingSection, potSection, potCell}, {rkInsulation}},
    {{potTransformer2W, potTransformer3W, potTransformerSW, potAutoTransformer},
     {rkInventoryPowerTransformers, rkTransformerPassport}},
    {{potCurrentLimitReactor, potShuntReactor, potEarthingReactor, potCapacitorBank}, {rkInventoryOtherEquipment}},
    {{potLinearControl}, {rkInventoryPowerTransformers}},
    {{potOilSwitch, potVacuumSwitch, potAirSwitch, potGasSwitch}, {rkInventorySwitches, rkSwitchWear}},
    {{potElectromagneticSwitch}, {rkInventorySwitches, rkSwitchWear}},
    {{potLoadSwitch}, {rkInventorySwitches}},
    {{potDisconnector}, {rkInventoryOtherCommutators, rkInsulation}},
    {{potKnifeSwitch, potContactor}, {rkInventoryOtherCommutators}},
    {{potMeter}, {rkInventoryMeters}},
    {{potCurrentTransformer, potVoltageTransformer}, {rkInventoryInstrumentTransformers}},
    {{potPowerNet},
     {rkNets,
      rkAnnualNets,
      rkSummaryAllLines,
      rkSummaryWireModels,
      rkSummarySupports,
      rkSummaryCableModels,
      rkSummarySubstationsByType,
      rkSummarySubstationEquipment,
      rkSummaryPowerTransformers,
      rkSummarySwitches,
      rkSummaryOtherCommutators,
      rkSummaryInstrumentTransformers,
      rkSummaryOtherEquipment,
      rkInventoryPowerTransformers,
      rkInventorySwitches,
      rkInventoryOtherCommutators,
      rkInventoryInstrumentTransformers,
      rkInventoryOtherEquipment,
      rkInventoryLines,
      rkInventoryMeters,
      rkOverheadLineWorks,
      rkSubstationCharacteristics,
      rkSubstationTransformers,
      rkSubstationSwitches,
      rkSubstationVolume,
      rkEquipmentCondition,
      rkAnnualPowerTransformers,
      rkAnnualSwitchingDevices,
      rkAnnualInstrumentTransformers,
      rkLineCharacteristics,
      rkAgedOverheadLines,
      rkRelaySettingsMaps,
      rkRelayPassport,
      rkAnnualRelayReport,
      rkAnnualRelayMaintenance,
      rkMonthlyRelayMaintenance,
      rkRelayWorkVolumes,
      rkRepairSchedule,
      rkSwitchWear,
      rkInsulation,
      rkSubstationPassportCard}},
};

// The report kinds per kind of line; any other kind of line (unknown) allows
// none of its own.
struct TLineReportKinds {
  // Compared with what the line itself reports as its LineType, not with the object type, which is
  // a different set of constants.
  int32_t LineType;
  // The passports for 0.4 kV and 6-10 kV lines are not listed here, because they depend on the
  // object type; AllowedReportKinds adds them afterwards.
  std::vector<TReportKindCode> Kinds;
};
// rkInventoryLines stands in all four rows. The two Major rows combine wire, support and cable
// summaries with the cable passports, and plAirMajor also gets the overhead works, characteristics
// and passport. rkOverheadLinePassportCard is offered for plAirLine alone. A kind added for
// overhead lines has to be weighed for each row, as no row inherits from another.
const TLineReportKinds kLineReportKinds[] = {
    {plAirLine,
     {rkSummaryWireModels, rkSummarySupports, rkOverheadLineWorks, rkLineCharacteristics, rkOverheadLinePassport,
      rkOverheadLinePassportCard, rkInventoryLines}},
    {plCableLine, {rkSummaryCableModels, rkInventoryLines, rkCableLinePassport, rkCableLinePassportCard}},
    {plAirMajor,
     {rkSummaryWireModels, rkSummarySupports, rkSummaryCableModels, rkOverheadLineWorks, rkLineCharacteristics,
      rkOverheadLinePassport, rkInventoryLines, rkCableLinePassport, rkCableLinePassportCard}},
    {plCableMajor,
     {rkSummaryWireModels, rkSummarySupports, rkSummaryCableModels, rkInventoryLines, rkCableLinePassport,
      rkCableLinePassportCard}},
};

}  // namespace

// Hands out the table itself, not a copy. It never changes after start-up, so references and
// pointers into it stay valid while the program runs. It is filled during static initialization,
// so a static initializer in another unit must not count on it.
const std::vector<TReportNode>& ReportNodes() { return kNodes; }

// Finds folders and the wizard as well as reports, so a found node is not yet one that can be run;
// IsReportKind tells that. The result is null for a code outside the tree, rkNoKind included, as
// that appears only as a parent. The pointer belongs to the table and must not be freed.
const TReportNode* FindReportNode(TReportKindCode Code) {
  for (const TReportNode& n : kNodes)
    if (n.Code == Code) return &n;
  return nullptr;
}

// Prints the number and not the caption, which matches the number in the error texts and in the
// names of the tests.
std::ostream& operator<<(std::ostream& Out, TReportKindCode Kind) { return Out << ReportKindNumber(Kind); }

// Searches the table instead of casting the number, so a number that no node carries comes back as
// nullopt and not as an enum value without a meaning. Folder numbers are found too; a caller that
// wants to run the result has to check IsReportKind or HasReportGenerator.
std::optional<TReportKindCode> ReportKindFromCode(int32_t Code) {
  for (const TReportNode& n : kNodes)
    if (ReportKindNumber(n.Code) == Code) return n.Code;
  return std::nullopt;
}

// The texts are stored as UTF-8 bytes and must be converted with fromUtf8; a conversion for
// another encoding would garble the Cyrillic.
QString ReportDescription(TReportKindCode Code) {
  for (const TDescription& d : kDescriptions)
    if (d.Code == Code) return QString::fromUtf8(d.Text);
  // A code without an entry is no error; the caller gets an empty text and can show it as it is.
  return QString();
}

// Takes one of two ways. For a line the kinds depend on the line's makeup, which has to be read
// from the object, plus its voltage, which the object type gives. For all other types the type
// alone decides, the object is not touched and may be null.
QList<TReportKindCode> AllowedReportKinds(PowerObjectTypesConstants ObjectType, IPowerObject* Object) {
  QList<TReportKindCode> kinds;
  if (IsLineObjectType(ObjectType)) {
    // Without the object its kind of line is unknown, so the answer is the one report that every
    // row of kLineReportKinds contains. The voltage passports are left out here even though the
    // type would allow them.
    if (!Object) return {rkInventoryLines};
    // Stays 0 when the object does not offer IPowerLine; the voltage passports below can still be
    // added.
    int32_t lineType = 0;
    // The temporary ComPtr is there to ask the raw pointer for another interface; the line found
    // is held until the end of the block.
    if (ComPtr<IPowerLine> line = ComPtr<IPowerObject>(Object).As<IPowerLine>()) {
      // Must come before LineType is read, so that the kind of line reflects the recomputed
      // parameters and not an earlier state. It also means that asking for the allowed kinds does
      // work on the caller's object and is not a plain table lookup.
      line->RecomputeParams();
      lineType = line->LineType();
    }
    // Runs through all rows without stopping, so two rows with the same LineType would add up and
    // could put a kind in the list twice. Keep one row per kind of line.
    for (const TLineReportKinds& l : kLineReportKinds)
      if (l.LineType == lineType)
        for (TReportKindCode k : l.Kinds) kinds.append(k);
    // Appended after the row's kinds and whatever the kind of line is. A potLine10 object of kind
    // plAirLine gets the seven kinds of its row and then rkLine6To10Passport, eight in all. A
    // potLine0_4 object whose kind matches no row still gets rkLine04Passport.
    if (ObjectType == potLine10 || ObjectType == potLine6) kinds.append(rkLine6To10Passport);
    if (ObjectType == potLine0_4) kinds.append(rkLine04Passport);
    return kinds;
  }
  // Looks for the first row holding the type and returns at once with its kinds. For potLoadSwitch
  // that is the single kind rkInventorySwitches; rkSwitchWear belongs to the rows of the other
  // switches.
  for (const TAllowedKinds& a : kAllowed)
    if (std::find(a.Types.begin(), a.Types.end(), ObjectType) != a.Types.end()) {
      for (TReportKindCode k : a.Kinds) kinds.append(k);
      return kinds;
    }
  // A type in no row gives an empty list, which means that no report is meant for it and is not an
  // error.
  return kinds;
}

// Names the families that cannot be run, so a newly added family counts as runnable by default and
// its kinds then need generators. rkOverheadLineWorks, of family Works, passes; rkCompletedWorks
// stands beside it in the same folder but has family None and does not.
bool IsReportKind(const TReportNode& Node) {
  return Node.Family != TReportFamily::Group && Node.Family != TReportFamily::Wizard &&
         Node.Family != TReportFamily::None;
}

namespace {

// The one place where the bindings live. The map is a static inside the function, so it is built
// on first use and is ready whichever unit calls first. Callers get a reference and change the map
// itself.
std::map<TReportKindCode, TReportGenerator>& Generators() {
  static std::map<TReportKindCode, TReportGenerator> generators;
  return generators;
}

// Used in error texts and in the list of missing generators. The number is needed because captions
// repeat. The caption is filled in last, so a percent sign in it cannot be taken for a marker.
QString KindName(const TReportNode& Node) {
  return QStringLiteral("%1 \"%2\"").arg(ReportKindNumber(Node.Code)).arg(QString::fromUtf8(Node.Caption));
}

}  // namespace

// Refuses a wrong binding when it is made, not when a user runs the report. Registering a kind
// again replaces its generator without complaint, which lets a test put in its own. Call it from
// start-up code and not from a static initializer, as it reads the node table.
void RegisterReportGenerator(TReportKindCode Kind, TReportGenerator Generator) {
  const TReportNode* node = FindReportNode(Kind);
  // Folders, the wizard and kinds of family None are refused as well as unknown codes. The null
  // test has to stand first because IsReportKind takes a reference.
  if (!node || !IsReportKind(*node))
    throw Exception(QStringLiteral("Генератор отчета для кода %1, которого нет среди видов отчетов").arg(ReportKindNumber(Kind)));
  // An empty generator would make HasReportGenerator answer true and the kind would vanish from
  // the list of missing ones, only to fail when run.
  if (!Generator) throw Exception(QStringLiteral("Пустой генератор отчета %1").arg(KindName(*node)));
  Generators()[Kind] = std::move(Generator);
}

// Erasing a kind that has no generator does nothing, so it may be called twice or without an
// earlier registration.
void UnregisterReportGenerator(TReportKindCode Kind) { Generators().erase(Kind); }

// Tells whether a generator is bound, not whether the kind is allowed for some object;
// AllowedReportKinds answers that.
bool HasReportGenerator(TReportKindCode Kind) { return Generators().count(Kind) != 0; }

// Looks up the generator by Run.Kind and passes the whole request on to it. Whether the kind suits
// the chosen objects is not checked here, so the caller has to offer suitable kinds only.
void RunReportKind(const TReportRun& Run) {
  // Uses find and not the index operator, which would insert an empty generator for an unknown
  // kind and so make it look registered.
  const auto it = Generators().find(Run.Kind);
  if (it == Generators().end()) {
    // The code may be outside the tree altogether, in which case there is no caption and the
    // message carries the bare number.
    const TReportNode* node = FindReportNode(Run.Kind);
    throw EPowerServiceMissing(QStringLiteral("Отчет %1 не подключен: у него нет генератора")
                                   .arg(node ? KindName(*node) : QString::number(ReportKindNumber(Run.Kind))));
  }
  // A copy: a generator may re-register kinds while it runs (a test's stand-in).
  const TReportGenerator generator = it->second;
  // Exceptions from the generator are not caught here and reach the caller.
  generator(Run);
}

// Checks the bindings against the tree: an empty list means that each kind that can be run has a
// generator. Folders, the wizard and family None are skipped because they can have none. The names
// come in tree order.
QStringList ReportKindsWithoutGenerator() {
  QStringList missing;
  for (const TReportNode& n : kNodes)
    if (IsReportKind(n) && !HasReportGenerator(n.Code)) missing << KindName(n);
  return missing;
}

// Returns the kinds common to all lists, each once and in the order of the first list. For {A, B}
// and {B, C}, A is dropped because the second list lacks it, B is taken, and C fails against the
// first list, leaving {B}. No lists at all give an empty result, and so does a single empty list
// among others.
QList<TReportKindCode> IntersectReportKinds(const QList<QList<TReportKindCode>>& Lists) {
  QList<TReportKindCode> result;
  for (const QList<TReportKindCode>& list : Lists)
    for (TReportKindCode code : list) {
      // Skips a code already taken, whether it is repeated within a list or met again in a later
      // one. Without this, a kind common to three lists would appear three times.
      if (result.contains(code)) continue;
      bool everywhere = true;
      // Compares with every list, its own included, which is always a match. A common code is
      // already taken while the first list is walked, so the later lists add nothing new.
      for (const QList<TReportKindCode>& other : Lists) everywhere = everywhere && other.contains(code);
      if (everywhere) result.append(code);
    }
  return result;
}

}  // namespace tavex
