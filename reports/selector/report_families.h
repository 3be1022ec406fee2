#pragma once
// The two windows "Выполнить" and "Новый..." of the report selector open
// rather than run a report: the report wizard and the editor of a new user
// SQL report. The report units fill them when the module starts; an entry
// still empty fails with EPowerServiceMissing naming it. Reports themselves
// run through their kinds' generators (reports/kinds/report_kinds.h).

#include <QString>
#include <functional>

namespace tavex {

class IPowerInfoSystem;

struct TReportFamilies {
  // The report wizard: template name, from a settings file, the settings
  // file name (in and out); true when it made a report before it closed.
  std::function<bool(IPowerInfoSystem*, const QString& TemplateName, bool FromFile, QString& SettingsFileName)>
      ShowReportWizard;
  // The editor of a new user SQL report.
  std::function<bool(IPowerInfoSystem*)> ShowNewUserReport;
};

TReportFamilies& ReportFamilies();

}  // namespace tavex
