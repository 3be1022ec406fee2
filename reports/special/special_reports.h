#pragma once
// The special reports: their generators bound to their kinds, the request
// context every generator reads, and the sheet finder. The context is
// replaced at every dispatch and released when the module unloads; a
// generator may clear the current object when it turns it into its scope.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/automation/unknown.h"
#include "reports/kinds/report_kinds.h"

namespace tavex {

class IPowerInfoSystem;
class IPowerObject;
class TVariant;
namespace spreadsheet {
class IApplication;
class IWorkBook;
class IWorkSheet;
}  // namespace spreadsheet

struct TSpecialReportContext {
  ComPtr<IPowerObject> CurrObj;
  QString ObjIDList;
  ComPtr<IPowerInfoSystem> PIS;
};
TSpecialReportContext& SpecialReportContext();
void ReleaseSpecialReportContext();

// "<dictionary> Dict, <kind table> Q": the FROM list of a statement member
// that reads one object kind's rows with their models.
QString KindWithDictionary(PowerObjectTypesConstants TypeCode);

// A generator: the spreadsheet application its only argument.
using TSpecialReportGenerator = void (*)(spreadsheet::IApplication* Application);

// Binds a special kind's generator (a kind of the special family of the
// report kinds, else it raises): the run stores the context, then calls it.
// The special reports bind theirs when the module starts
// (InstallSpecialReportServices), an area above this one its own.
void RegisterSpecialReport(TReportKindCode Kind, TSpecialReportGenerator Generator);

// Runs the kind as the selector does: the context stored, then its
// generator; a kind without one raises naming it. A generator's failure
// reaches the caller unchanged.
void RunSpecialReport(spreadsheet::IApplication* Application, IPowerInfoSystem* InfoSystem, TReportKindCode Kind,
                      IPowerObject* CurrentObject, const QString& ObjectIDs);

// The workbook's sheet of exactly that name (case included), the first of
// several; nil when there is none.
ComPtr<spreadsheet::IWorkSheet> FindSheetByName(spreadsheet::IWorkBook* Book, const QString& Name);
void FindWorksheet(spreadsheet::IWorkBook* Book, const QString& Name, ComPtr<spreadsheet::IWorkSheet>& Sheet);

void GenerateSubstationCharacteristicsReport(spreadsheet::IApplication* Application);
void GenerateSubstationTransformersReport(spreadsheet::IApplication* Application);
void GenerateAnnualPowerTransformersReport(spreadsheet::IApplication* Application);
void GenerateAnnualSwitchingDevicesReport(spreadsheet::IApplication* Application);
void GenerateAnnualInstrumentTransformersReport(spreadsheet::IApplication* Application);
void GenerateSubstationSwitchesReport(spreadsheet::IApplication* Application);
void GenerateSubstationVolumeReport(spreadsheet::IApplication* Application);
void GenerateEquipmentConditionReport(spreadsheet::IApplication* Application);
// "год", "года" or "лет" after a number of years.
QString AgeWord(int32_t Years);
void GenerateLineCharacteristicsReport(spreadsheet::IApplication* Application);
void GenerateAgedOverheadLinesReport(spreadsheet::IApplication* Application);
void GenerateRepairScheduleReport(spreadsheet::IApplication* Application);
void GenerateSwitchWearReport(spreadsheet::IApplication* Application);
void GenerateInsulationReport(spreadsheet::IApplication* Application);
void GenerateTransformerPassport(spreadsheet::IApplication* Application);
void GenerateSubstationPassport(spreadsheet::IApplication* Application);
void OverheadLinePassportReport(spreadsheet::IApplication* Application);
void GenerateOverheadLinePassportCard(spreadsheet::IApplication* Application);
void Line04PassportReport(spreadsheet::IApplication* Application);
void GenerateLine610Passport(spreadsheet::IApplication* Application);
void GenerateCableLinePassport(spreadsheet::IApplication* Application);
namespace passport {
// The substation's type word (up to its first blank) and the phrase for the
// number of its power transformers.
QString SubstationTypeText(const QString& Description, size_t Transformers);
// The kV of a voltage class (empty without a dictionary row).
TVariant VoltageOfClass(int32_t Class);
// "Наименование" of the row of Table whose Key is the server function's
// value for the object; empty without one.
QString NameByFunction(const QString& Table, const QString& Key, const char* Function, int32_t ObjectID);
// One dictionary text by key; empty without a row.
QString Lookup(const char* Table, const char* Key, const char* Column, int32_t ID);
// The name of the organisation that owns the object (not of the owning
// object); empty without one.
QString OwnerOrganisation(int32_t ObjectID);
// The object's children of a type as its last RefreshChildren listed them,
// in their stored order, each reloaded (and its own children listed when
// Deep).
std::vector<ComPtr<IPowerObject>> Children(IPowerObject* Object, PowerObjectTypesConstants Type, bool Deep = true);
}  // namespace passport
// The wear of a breaker in percent: switchings of the permitted, rounded
// half to even; 100 without a permitted count.
int32_t SwitchWear(int32_t Switchings, int32_t Permitted);
// The wear statement over the condition (its date literal from the dialect).
QString SwitchWearStatement(const QString& Condition);

}  // namespace tavex
