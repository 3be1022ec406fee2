#include "reports/standard/summary/summary_reports.h"

#include <QFileInfo>

#include "objects/typelib/interfaces.h"
#include "platform/spreadsheet/interfaces.h"
#include "plugin/spreadsheet/formatting.h"
#include "plugin/spreadsheet/report_workbook.h"
#include "plugin/spreadsheet/titles.h"
#include "reports/standard/summary/net_report.h"

namespace tavex {

using namespace spreadsheet;

ComPtr<IPowerObject>& SummaryCurrentObject() {
  static ComPtr<IPowerObject> object;
  return object;
}

QString& SummaryObjectList() {
  static QString list;
  return list;
}

void ReleaseSummaryState() {
  SummaryCurrentObject() = nullptr;
  SummaryObjectList().clear();
}

void RunSummaryReport(IApplication* Application, IPowerInfoSystem* InfoSystem, int32_t Kind,
                      IPowerObject* CurrentObject, const QString& ObjectList) {
  SummaryCurrentObject() = ComPtr<IPowerObject>(CurrentObject);
  SummaryObjectList() = ObjectList;
  switch (Kind) {
    case 10:
      ReportNets(Application, InfoSystem);
      break;
    default:
      // Kinds whose generators are not here yet, and the gaps of the tree
      // (112, 116 to 120, 123 to 130), do nothing.
      break;
  }
}

TSummarySheet::TSummarySheet() = default;
TSummarySheet::~TSummarySheet() = default;

bool TSummarySheet::Open(IApplication* App, IPowerInfoSystem* InfoSystem) {
  if (!App) return false;
  Application = App;
  FGuard = std::make_unique<TReportWorkbookGuard>(App);
  Application->SetScreenUpdating(false);
  const QString file = ReportTemplateFile(InfoSystem, QStringLiteral("Отчет"));
  ComPtr<IWorkBook> book =
      QFileInfo(file).isFile() ? Application->Workbooks()->Open(file) : Application->Workbooks()->Add();
  if (!book) return false;
  Sheet = book->Worksheets()->Item(1);
  if (!Sheet) return false;
  int32_t column = 1;
  TitleRow = 1;
  GetRangePosition(FindNamedRange(Sheet.get(), QStringLiteral("Title")).get(), TitleRow, column);
  SheetCell(Sheet.get(), TitleRow, 1)->Clear();
  FooterRow = TitleRow + 1;
  if (ComPtr<IRange> footer = FindNamedRange(Sheet.get(), QStringLiteral("footer"))) {
    GetRangePosition(footer.get(), FooterRow, column);
    SheetCell(Sheet.get(), FooterRow, 1)->Clear();
  }
  Row = TitleRow;
  return true;
}

void TSummarySheet::WriteHeader(const QStringList& Headers, int32_t LastColumn, int32_t Fill) {
  InsertSheetRows(Sheet.get(), Row, 2);
  for (int32_t c = 0; c < Headers.size(); ++c)
    if (!Headers[c].isEmpty()) SheetCell(Sheet.get(), Row, c + 1)->SetValue(TVariant(Headers[c]));
  ComPtr<IRange> header = Sheet->Range()->Item(TVariant::Dispatch(SheetCell(Sheet.get(), Row, 1).get()),
                                               TVariant::Dispatch(SheetCell(Sheet.get(), Row, LastColumn).get()));
  header->Font()->SetBold(true);
  header->SetHorizontalAlignment(xlCenter);
  header->Interior()->SetColor(Fill);
}

int32_t TSummarySheet::InsertRow() {
  InsertSheetRows(Sheet.get(), Row, 1);
  return Row;
}

void TSummarySheet::Show(const QString& Title, int32_t LastColumn) {
  Sheet->Columns()->AutoFit();
  WriteTitleRow(Sheet.get(), Title, TitleRow, 1, LastColumn);
  Sheet->Activate();
  Application->SetScreenUpdating(true);
  Application->SetVisible(true);
  FGuard->Dismiss();
}

}  // namespace tavex
