#pragma once
// The relay-protection reports (kinds 80 to 86): the dispatcher with the
// unit state every generator reads, the settings step of the kinds 84 to
// 86, and the generators. Each generator fills a template of the templates
// folder and leaves the workbook open and visible; once the workbook is
// open every way out switches screen updating (and alerts) back on.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "reports/standard/defence/defence_scope.h"
#include "reports/kinds/report_kinds.h"

namespace tavex {

class IPowerDefence;
class TVariant;
namespace spreadsheet {
class IApplication;
class IWorkSheet;
}  // namespace spreadsheet

// The grouping key columns of the technical passport, level 0 to 4.
extern const char* const DefenceGroupKeyFields[5];

// Sets the unit state (also for other kinds) and runs the kind's generator.
void RunDefenceReport(spreadsheet::IApplication* App, IPowerInfoSystem* PIS, TReportKindCode Kind, const QString& ObjIDList,
                      IPowerObject* CurrObj);

// The values of the settings step of the kinds 84 to 86.
struct TDefenceReportValues {
  int32_t Year = 0;
  int32_t Month = 0;
  QDate PeriodStart, PeriodEnd;
  bool OnlyOutstanding = false;
};
// Dialog 401 for the kind; on OK the scope (a current net replacing the
// dialog's choice) and the kind's values. False when the user left it.
bool AskDefenceReportSettings(TReportKindCode Kind, DefenceReportScope& Scope, TDefenceReportValues& Values);

// Step 1 of the kinds 80 and 81: the scope, its filter and title suffix
// (without a current object) and the template's path. False (the user left
// the dialog, or the template is missing and the user was told) ends the
// report.
bool PrepareStationReport(const QString& TemplateName, QString& Filter, QString& TitleSuffix, QString& Path);

// Kind 80: one sheet per substation with its devices' settings.
void BuildSettingsMapReport(spreadsheet::IApplication* App);
// Kind 81: the devices per object, voltage class, class and type.
void BuildTechnicalPassportReport(spreadsheet::IApplication* App);

// Kind 82: four sheets counting devices per substation, grouped by net.
void BuildAnnualReport(spreadsheet::IApplication* App);
// Kind 83: the maintenance groups with the plan of their cycles.
void BuildMaintenancePeriodicityReport(spreadsheet::IApplication* App);
// Kinds 84 and 85: the annual and monthly maintenance schedules, and
// their device statements for a substation.
void BuildAnnualMaintenanceSchedule(spreadsheet::IApplication* App);
void BuildMonthlyMaintenanceSchedule(spreadsheet::IApplication* App);
QString AnnualScheduleSql(int32_t Year, int32_t Station, bool OnlyOutstanding);
QString MonthlyScheduleSql(int32_t Year, int32_t Month, int32_t Station);
// Kind 86: accepted works per work letter and substation in a period.
void BuildCompletedWorksVolumeReport(spreadsheet::IApplication* App);

// True when some element of the array (of any depth), as text, is Text; a
// single value is compared itself.
bool VarArrayContainsText(const QString& Text, const TVariant& Array);

// The nesting depth below Key: 0 without children.
int32_t TreeDepth(const QList<int32_t>& IDs, const QList<int32_t>& ParentIDs, int32_t Key);

// "$o" as "Ом", "$_" ... "$~" the subscript run: the text, and the run's
// 1-based start and length (length 0 when there is none).
struct TDecoratedName {
  QString Text;
  int32_t Start = 0;
  int32_t Length = 0;
};
TDecoratedName DecorateName(const QString& Name);

// A sheet name the office takes: \ / ? * [ ] : replaced by "_", at most 31
// characters, made unique among Taken (case-insensitive) with " (2)" ...
QString DefenceSheetName(const QString& Name, const QStringList& Taken);

// The running state of a settings map sheet.
struct TSettingsMapSheet {
  spreadsheet::IWorkSheet* Sheet = nullptr;
  int32_t Row = 0;
  int32_t Depth = 0;
  int32_t TitleRow = 1;
  int32_t ObjectFirstRow = 0;
};
// One device as a block of rows from Sheet.Row on; Row ends on its last row.
void WriteDefenceBlock(TSettingsMapSheet& Sheet, IPowerDefence* Defence, int32_t Level);

}  // namespace tavex
