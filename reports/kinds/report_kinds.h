#pragma once
// The report kinds: the selector's tree, each kind described once (code,
// caption, parent, image, template, family), the descriptions, the kinds
// allowed per object type, and the generator each runnable kind has. The
// selector, the wizard's embedded selector and the special reports' frame
// read the table; each family's area registers its kinds' generators when
// the module starts, one line per kind, and the module's load fails for a
// runnable kind left without one.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <functional>
#include <iosfwd>
#include <vector>

#include "db/types/type_library.h"

namespace tavex {

class IPowerInfoSystem;
class IPowerObject;
namespace spreadsheet {
class IApplication;
}

// The report kinds' codes. They are kept in users' settings and the
// selector's saved state, so names and values never change. A scoped type:
// a bare number is no kind; it becomes one only through ReportKindFromCode.
enum class TReportKindCode : int32_t {
  rkNoKind = 0,  // a top node's parent; no kind chosen
  rkWizard = 1,
  rkSummaryGroup = 2,
  rkInventoryGroup = 3,
  rkOperationGroup = 4,
  rkDispatchGroup = 5,
  rkSubstationGroup = 6,
  rkLineGroup = 7,
  rkRelayProtectionGroup = 8,
  rkNets = 10,
  rkSummaryLinesGroup = 11,
  rkSummarySubstationsGroup = 12,
  rkSummaryEquipmentGroup = 13,
  rkAnnualNets = 14,
  rkInventoryPowerTransformers = 30,
  rkInventorySwitches = 31,
  rkInventoryOtherCommutators = 32,
  rkInventoryInstrumentTransformers = 33,
  rkInventoryOtherEquipment = 34,
  rkInventoryLines = 35,
  rkInventoryMeters = 36,
  rkCompletedWorks = 40,
  rkSubstationCharacteristics = 60,
  rkSubstationTransformers = 61,
  rkAnnualPowerTransformers = 62,
  rkSubstationSwitches = 63,
  rkSubstationVolume = 64,
  rkAnnualSwitchingDevices = 65,
  rkAnnualInstrumentTransformers = 66,
  rkEquipmentCondition = 67,
  rkLineCharacteristics = 70,
  rkAgedOverheadLines = 71,
  rkOverheadLinePassport = 72,
  rkLine04Passport = 73,
  rkLine6To10Passport = 74,
  rkCableLinePassport = 75,
  rkCableLinePassportCard = 76,
  rkOverheadLinePassportCard = 77,
  rkRelaySettingsMaps = 80,
  rkRelayPassport = 81,
  rkAnnualRelayReport = 82,
  rkRelayMaintenancePeriods = 83,
  rkAnnualRelayMaintenance = 84,
  rkMonthlyRelayMaintenance = 85,
  rkRelayWorkVolumes = 86,
  rkRepairSchedule = 90,
  rkSwitchWear = 91,
  rkInsulation = 92,
  rkSubstationPassport = 100,
  rkTransformerPassport = 101,
  rkSubstationPassportCard = 102,
  rkSummaryAllLines = 111,
  rkSummaryWireModels = 113,
  rkSummarySupports = 114,
  rkSummaryCableModels = 115,
  rkSummarySubstationsByType = 121,
  rkSummarySubstationEquipment = 122,
  rkSummaryPowerTransformers = 131,
  rkSummarySwitches = 132,
  rkSummaryOtherCommutators = 133,
  rkSummaryInstrumentTransformers = 134,
  rkSummaryOtherEquipment = 135,
  rkOverheadLineWorks = 401,
};
using enum TReportKindCode;

// The kind's number, as settings, logs and messages show it.
constexpr int32_t ReportKindNumber(TReportKindCode Kind) { return static_cast<int32_t>(Kind); }
// A kind prints as its number (test messages, streams).
std::ostream& operator<<(std::ostream& Out, TReportKindCode Kind);
// The one way a number read from outside (a tree item's data, a stored
// setting) becomes a kind: a number that is no node of the table gives none,
// as an object kind's and a chooser group's do.
std::optional<TReportKindCode> ReportKindFromCode(int32_t Code);

// Who produces a kind when "Выполнить" runs it.
enum class TReportFamily { Group, Wizard, Summary, Inventory, Works, Special, RelayProtection, None };

// Images of the shared small image list.
inline constexpr int32_t kReportClosedFolderImage = 476;
inline constexpr int32_t kReportOpenFolderImage = 477;

struct TReportNode {
  TReportKindCode Code;
  const char* Caption;
  TReportKindCode Parent;  // rkNoKind for a top node
  int32_t Image;
  const char* Template;  // nullptr: the template field is hidden
  TReportFamily Family;
};

// Whether "Выполнить" runs a report of its own for the kind: not a group,
// not the wizard, not a kind without a report (40).
bool IsReportKind(const TReportNode& Node);

// The nodes in tree order.
const std::vector<TReportNode>& ReportNodes();
const TReportNode* FindReportNode(TReportKindCode Code);
// The description of a kind; empty when it has none (the memo keeps its text).
QString ReportDescription(TReportKindCode Code);

// The kinds allowed for an object type, in the table's order. A line's kinds
// depend on its line type, read after its parameters are recomputed; a line
// type without an object allows the inventory of lines only.
QList<TReportKindCode> AllowedReportKinds(PowerObjectTypesConstants ObjectType, IPowerObject* Object);
// The codes in every list, each once, in the order they first appear.
QList<TReportKindCode> IntersectReportKinds(const QList<QList<TReportKindCode>>& Lists);

// One run of a kind: what the selector (or a test) hands its generator.
struct TReportRun {
  spreadsheet::IApplication* Application = nullptr;
  IPowerInfoSystem* InfoSystem = nullptr;
  TReportKindCode Kind = rkNoKind;
  IPowerObject* Object = nullptr;  // the current object, may be null
  QString ObjectIDs;               // "(1,2)" or empty
  bool UseTuning = false;          // the inventory's "Настройки"
  QList<PowerObjectTypesConstants> ObjectTypes;  // the types the selector was opened for
};
using TReportGenerator = std::function<void(const TReportRun& Run)>;

// Binds a kind's generator. A kind that is no report kind of the table
// (a group, the wizard) raises, naming it.
void RegisterReportGenerator(TReportKindCode Kind, TReportGenerator Generator);
void UnregisterReportGenerator(TReportKindCode Kind);
bool HasReportGenerator(TReportKindCode Kind);
// Runs the kind's generator; a kind without one raises EPowerServiceMissing
// naming the kind, never a silent run that makes nothing.
void RunReportKind(const TReportRun& Run);
// The report kinds that have no generator, as 61 "Трансформаторы", in
// the table's order; the module's load fails when any is left.
QStringList ReportKindsWithoutGenerator();

}  // namespace tavex
