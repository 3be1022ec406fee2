/*
 * Builds a report template's path, checks it, opens the workbook and presents the finished sheet.
 * The check comes before the application is touched. A successful open leaves screen updating off
 * until ShowReportSheet or the guard's destructor turns it on again, so a report that opened a
 * workbook has to reach one of the two.
 */
#include "plugin/spreadsheet/report_workbook.h"

#include <QFileInfo>

#include "objects/typelib/interfaces.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/spreadsheet/titles.h"

namespace tavex {

using namespace spreadsheet;

QString ReportTemplateFile(IPowerInfoSystem* InfoSystem, const QString& TemplateName) {
  QString folder = InfoSystem ? InfoSystem->TemplatePath() : QString();
  // The folder "D:/tpl" and the name "act" give "D:/tpl/act.xls". An empty folder gets no slash,
  // so the name stays relative instead of pointing at the root.
  if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
  const bool hasExtension = TemplateName.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive);
  return folder + TemplateName + (hasExtension ? QString() : QStringLiteral(".xls"));
}

bool CheckReportTemplate(IPowerInfoSystem* InfoSystem, const QString& TemplateName, QString& FullPath) {
  FullPath = ReportTemplateFile(InfoSystem, TemplateName);
  if (QFileInfo(FullPath).isFile()) return true;
  ui::ShowError(QStringLiteral("Не удается найти шаблон \n\"%1\"!\nВозможно указан неверный путь к шаблонам.")
                    .arg(FullPath));
  return false;
}

bool CheckReportTemplate(IPowerInfoSystem* InfoSystem, const QString& TemplateName) {
  QString file;
  return CheckReportTemplate(InfoSystem, TemplateName, file);
}

ComPtr<IWorkSheet> OpenReportTemplate(IApplication* Application, IPowerInfoSystem* InfoSystem,
                                      const QString& TemplateName, ComPtr<IWorkBook>* Book) {
  QString file;
  if (!CheckReportTemplate(InfoSystem, TemplateName, file)) return nullptr;
  Application->SetScreenUpdating(false);
  ComPtr<IWorkBook> book = Application->Workbooks()->Open(file);
  if (Book) *Book = book;
  return book->Worksheets()->Item(1);
}

void ShowReportSheet(IApplication* Application, IWorkSheet* Sheet, const QString& Title, int32_t TitleRow,
                     int32_t FirstCol, int32_t LastCol) {
  // Fitted before the title is written, since a later fit would undo the widths WriteTitleRow
  // sets.
  Sheet->Columns()->AutoFit();
  WriteTitleRow(Sheet, Title, TitleRow, FirstCol, LastCol);
  Sheet->Activate();
  Application->SetScreenUpdating(true);
  Application->SetVisible(true);
}

TReportWorkbookGuard::~TReportWorkbookGuard() {
  if (!FApplication) return;
  // An exception leaving a destructor would end the program, so failures stop here.
  try {
    FApplication->SetScreenUpdating(true);
    FApplication->SetVisible(true);
  } catch (...) {
    // The report's own failure is what its caller reports.
  }
}

}  // namespace tavex
