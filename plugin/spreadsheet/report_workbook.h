#pragma once
// A report's workbook made from its template: the file named for the report
// in the templates folder, opened (as a template: nothing is ever written
// back to it) with screen updating off; at the end the sheet is fitted,
// titled, activated and shown, and left open and unsaved for the user.

#include <QString>
#include <cstdint>

#include "platform/automation/unknown.h"

namespace tavex {

class IPowerInfoSystem;
namespace spreadsheet {
class IApplication;
class IWorkBook;
class IWorkSheet;
}  // namespace spreadsheet

// The template file: the info system's TemplatePath, "/" and the name with
// ".xls" (added when the name has none).
QString ReportTemplateFile(IPowerInfoSystem* InfoSystem, const QString& TemplateName);

// The template's full path in FullPath; false, after telling the user (error
// box), when the file is missing.
bool CheckReportTemplate(IPowerInfoSystem* InfoSystem, const QString& TemplateName, QString& FullPath);
// True when the template file is there; else the user is told (error box
// naming the full path) and the result is false.
bool CheckReportTemplate(IPowerInfoSystem* InfoSystem, const QString& TemplateName);

// The template's first sheet, its workbook in Book when asked. A missing
// template ends the report: the user is told (error box) and the result is
// nil, with the application untouched.
ComPtr<spreadsheet::IWorkSheet> OpenReportTemplate(spreadsheet::IApplication* Application,
                                                   IPowerInfoSystem* InfoSystem, const QString& TemplateName,
                                                   ComPtr<spreadsheet::IWorkBook>* Book = nullptr);

// The end of a template report: columns fitted, the title (WriteTitleRow)
// over FirstCol..LastCol of TitleRow, the sheet activated, screen updating
// on, the application visible.
void ShowReportSheet(spreadsheet::IApplication* Application, spreadsheet::IWorkSheet* Sheet, const QString& Title,
                     int32_t TitleRow, int32_t FirstCol, int32_t LastCol);

// Once a report's workbook is open, every way out shows it: screen updating
// on, the application visible, so the user sees what was written and the
// office never stays frozen. Dismiss when the report showed it itself.
class TReportWorkbookGuard {
 public:
  explicit TReportWorkbookGuard(spreadsheet::IApplication* Application) : FApplication(Application) {}
  ~TReportWorkbookGuard();
  TReportWorkbookGuard(const TReportWorkbookGuard&) = delete;
  TReportWorkbookGuard& operator=(const TReportWorkbookGuard&) = delete;
  void Dismiss() { FApplication = nullptr; }

 private:
  spreadsheet::IApplication* FApplication;
};

}  // namespace tavex
