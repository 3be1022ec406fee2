/*
 * Runs one relay-protection report per call: the dispatcher stores the current object, info system
 * and parsed id list in the shared state from DefenceReportState(), then starts the generator of
 * the kind. That state has to be filled first, because the generators receive only the application
 * and the helpers here read the rest from it. AskDefenceReportSettings and PrepareStationReport
 * turn the state and the user's answers into a scope, a filter and values. The remaining functions
 * work on their arguments alone: they measure tree depth, extract subscript markers and form sheet
 * names.
 */
#include "reports/standard/defence/defence_reports.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QSpinBox>
#include <algorithm>

#include "objects/typelib/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/power_info_system.h"
#include "plugin/spreadsheet/report_workbook.h"
#include "reports/kinds/report_kinds.h"
#include "reports/standard/settings/report_settings.h"
#include "reports/standard/settings/report_settings_401.h"

namespace tavex {

const char* const DefenceGroupKeyFields[5] = {"ObjectID", "UnomID", "ClassID", "DefenceTypeID", "SubDefenceTypeID"};

void RunDefenceReport(spreadsheet::IApplication* App, IPowerInfoSystem* PIS, TReportKindCode Kind, const QString& ObjIDList,
                      IPowerObject* CurrObj) {
  TDefenceReportState& state = DefenceReportState();
  state.CurrentObject = ComPtr<IPowerObject>(CurrObj);
  state.InfoSystem = ComPtr<IPowerInfoSystem>(PIS);
  // The list reaches SQL as numbers only; anything else stops the report.
  state.ObjectIDList.clear();
  // ParseIdList throws on text such as "(1) OR (1=1)". As the list was cleared before, a refused
  // list leaves it empty instead of holding the ids of the previous report.
  state.ObjectIDList = ParseIdList(ObjIDList);
  switch (Kind) {
    case rkRelaySettingsMaps:
      BuildSettingsMapReport(App);
      break;
    case rkRelayPassport:
      BuildTechnicalPassportReport(App);
      break;
    case rkAnnualRelayReport:
      BuildAnnualReport(App);
      break;
    case rkRelayMaintenancePeriods:
      BuildMaintenancePeriodicityReport(App);
      break;
    case rkAnnualRelayMaintenance:
      BuildAnnualMaintenanceSchedule(App);
      break;
    case rkMonthlyRelayMaintenance:
      BuildMonthlyMaintenanceSchedule(App);
      break;
    case rkRelayWorkVolumes:
      BuildCompletedWorksVolumeReport(App);
      break;
    default:
      // Other codes only set the state.
      break;
  }
}

bool AskDefenceReportSettings(TReportKindCode Kind, DefenceReportScope& Scope, TDefenceReportValues& Values) {
  TDefenceReportState& state = DefenceReportState();
  TReportSettings401Form dialog(ui::MainForm(), state.InfoSystem.get(), Kind, state.CurrentObject.get(),
                                ObjectListText(state.ObjectIDList));
  // Leaving the dialog returns before Scope or Values is written, so the caller's values stay as
  // they were.
  if (ui::ShowModal(dialog) != ui::mrOk) return false;
  TReportConditions& c = dialog.Conditions();
  Scope.OwnerIDs = ParseIdList(c.OwnerIDsList);
  Scope.UserIDs = ParseIdList(c.UserIDsList);
  Scope.OwnersText = c.OwnersEdit->text();
  Scope.UsersText = c.UsersEdit->text();
  Scope.NetID = c.NetEdit->Tag;
  Scope.NetName = c.NetEdit->text();
  Scope.UseNet = c.NeedNetBox->isChecked();
  Scope.UseOwners = c.NeedOwnerBox->isChecked();
  Scope.UseUsers = c.NeedAttendantBox->isChecked();
  // Only the fields of the given kind are written; the others keep what the caller passed in. The
  // monthly kind takes year and month from the start date and drops its day.
  if (Kind == rkAnnualRelayMaintenance) {
    Values.Year = dialog.IntegerEdit->value();
    Values.OnlyOutstanding = dialog.CheckBox->isChecked();
  } else if (Kind == rkMonthlyRelayMaintenance) {
    Values.Year = dialog.StartDateEdit->date().year();
    Values.Month = dialog.StartDateEdit->date().month();
  } else if (Kind == rkRelayWorkVolumes) {
    Values.PeriodStart = dialog.StartDateEdit->date();
    Values.PeriodEnd = dialog.EndDateEdit->date();
  }
  // Has to follow the copying above: a current net replaces the dialog's choice, which would
  // otherwise overwrite it.
  TakeCurrentNetAsScope(Scope);
  return true;
}

bool PrepareStationReport(const QString& TemplateName, QString& Filter, QString& TitleSuffix, QString& Path) {
  TDefenceReportState& state = DefenceReportState();
  DefenceReportScope scope;
  if (!ResolveDefenceReportScope(scope)) return false;
  Filter.clear();
  TitleSuffix.clear();
  // Tested only after the scope is resolved, since resolving clears CurrentObject when it is a
  // net. Such a report then gets the net's filter and suffix, while a current substation leaves
  // both empty.
  if (!state.CurrentObject) BuildSubstationScopeFilter(scope, Filter, TitleSuffix);
  return CheckReportTemplate(state.InfoSystem.get(), TemplateName, Path);
}

int32_t TreeDepth(const QList<int32_t>& IDs, const QList<int32_t>& ParentIDs, int32_t Key) {
  int32_t depth = 0;
  // The lists are parallel: IDs[i] lies under ParentIDs[i]. An entry that is its own parent is
  // skipped, or the recursion would not end; longer cycles must not occur in the input.
  for (qsizetype i = 0; i < IDs.size() && i < ParentIDs.size(); ++i)
    if (ParentIDs[i] == Key && IDs[i] != Key) depth = std::max(depth, 1 + TreeDepth(IDs, ParentIDs, IDs[i]));
  return depth;
}

TDecoratedName DecorateName(const QString& Name) {
  TDecoratedName d;
  d.Text = Name;
  d.Text.replace(QStringLiteral("$o"), QStringLiteral("Ом"));
  const qsizetype open = d.Text.indexOf(QStringLiteral("$_"));
  if (open < 0) return d;
  // The opening marker goes first, so the closing one is found at its position in the final text.
  // "I$_ср$~, А" has open = 1, then close = 3, which gives "Iср, А" with start 2 and length 2.
  d.Text.remove(open, 2);
  const qsizetype close = d.Text.indexOf(QStringLiteral("$~"), open);
  // Without its closing marker the run is empty: nothing is subscripted.
  if (close < 0) return d;
  d.Text.remove(close, 2);
  d.Start = static_cast<int32_t>(open) + 1;
  d.Length = static_cast<int32_t>(close - open);
  return d;
}

QString DefenceSheetName(const QString& Name, const QStringList& Taken) {
  QString base = Name;
  for (QChar c : {u'\\', u'/', u'?', u'*', u'[', u']', u':'}) base.replace(c, u'_');
  if (base.trimmed().isEmpty()) base = QStringLiteral("_");
  auto taken = [&Taken](const QString& Candidate) {
    return std::any_of(Taken.begin(), Taken.end(),
                       [&](const QString& t) { return t.compare(Candidate, Qt::CaseInsensitive) == 0; });
  };
  QString name = base.left(31);
  for (int n = 2; taken(name); ++n) {
    const QString suffix = QStringLiteral(" (%1)").arg(n);
    // The base is cut by the length of the suffix, so the result stays within 31 characters: "
    // (2)" leaves 27. Each try starts from the base again, so suffixes don't pile up.
    name = base.left(31 - suffix.size()) + suffix;
  }
  return name;
}

}  // namespace tavex
