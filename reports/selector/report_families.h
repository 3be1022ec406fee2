#pragma once
// What "Выполнить" of the report selector calls per family of report kinds.
// The families are filled by the report units when the module starts; an
// entry still empty fails with EPowerServiceMissing naming it.

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

namespace tavex {

class IPowerInfoSystem;
class IPowerObject;
namespace spreadsheet {
class IApplication;
}

struct TReportFamilies {
  using TApp = spreadsheet::IApplication;
  // Application, information system, kind, current object, id list.
  using TKindRun = std::function<void(TApp*, IPowerInfoSystem*, int32_t, IPowerObject*, const QString&)>;
  TKindRun RunSummaryReport;
  TKindRun RunSpecialReport;
  TKindRun RunRelayProtectionReport;
  // ... and UseTuning before the object, the object types after the id list.
  std::function<void(TApp*, IPowerInfoSystem*, int32_t, bool UseTuning, IPowerObject*, const QString&,
                     const QList<int32_t>& ObjectTypes)>
      RunInventoryReport;
  // The works statement of lines (kind 401).
  std::function<void(TApp*, IPowerInfoSystem*, IPowerObject*, const QString&)> RunLineWorksReport;
  // The report wizard: template name, from a settings file, the settings
  // file name (in and out).
  std::function<void(IPowerInfoSystem*, const QString& TemplateName, bool FromFile, QString& SettingsFileName)>
      ShowReportWizard;
  // The editor of a new user SQL report.
  std::function<bool(IPowerInfoSystem*)> ShowNewUserReport;
};

TReportFamilies& ReportFamilies();

}  // namespace tavex
