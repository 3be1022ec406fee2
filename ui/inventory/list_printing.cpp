/*
 * Copies a tree widget's top-level items into the first sheet of a new workbook and leaves the
 * spreadsheet application to the user. PrintListToSpreadsheet obtains the application, a workbook
 * and a sheet in turn, and WriteListToSheet fills the cells. Sheet row 1 holds the captions, so
 * list row r lands on sheet row r + 2. The formats are applied also when writing breaks off, and
 * the exception then goes on to the caller.
 */
#include "ui/inventory/list_printing.h"

#include <QTreeWidget>

#include "core/log/log.h"
#include "platform/spreadsheet/interfaces.h"
#include "plugin/spreadsheet/application.h"
#include "plugin/spreadsheet/formatting.h"

namespace tavex {

using namespace spreadsheet;

namespace {
// The header row: bold, centred, wrapped and bordered, rows 1 to 3 made
// half as high again.
void FormatHeader(IWorkSheet* Sheet, int Columns) {
  FormatRange(Sheet, 1, 1, Columns, 1, 11, fsBold, -4108, -4108);
  SetRangeWrapText(Sheet, 1, 1, Columns, 1, true);
  ScaleRowHeights(Sheet, 1, 3, 1.5);
  SetRangeOuterBorders(Sheet, 1, 1, Columns, 1, -4138);
  SetRangeInnerBorders(Sheet, 1, 1, Columns, 1, 2);
}
}  // namespace

void WriteListToSheet(IWorkSheet* Sheet, QTreeWidget* List) {
  const int columns = List->columnCount();
  const int rows = List->topLevelItemCount();
  try {
    const QTreeWidgetItem* header = List->headerItem();
    for (int i = 0; i < columns; ++i) {
      const ComPtr<IRange> cell = SheetCell(Sheet, 1, i + 1);
      cell->SetValue(TVariant(header->text(i)));
      // Doubles the width the column has now; a second run over the same sheet would double it
      // again.
      cell->SetColumnWidth(cell->ColumnWidth() * 2);
    }
  } catch (...) {
    FormatHeader(Sheet, columns);
    throw;
  }
  FormatHeader(Sheet, columns);
  try {
    const ComPtr<IRange> all = Sheet->Range()->Item(TVariant::Dispatch(SheetCell(Sheet, 1, 1).get()),
                                                    TVariant::Dispatch(SheetCell(Sheet, rows + 1, columns).get()));
    // The text format is set before the row texts go in. The range takes in the header: 3 list
    // rows and 2 columns give A1:B4.
    all->SetNumberFormat(QStringLiteral("@"));
    for (int r = 0; r < rows; ++r) {
      const QTreeWidgetItem* item = List->topLevelItem(r);
      // Entered as text, as a typed leading apostrophe does: "007" stays
      // "007" and "=1" is no formula.
      SheetCell(Sheet, r + 2, 1)->SetText(u'\'' + item->text(0));
      // An item may hold fewer columns than the list, so its own count bounds the loop. Empty
      // texts are skipped, otherwise the cell would receive a lone apostrophe.
      for (int j = 1; j < item->columnCount(); ++j)
        if (!item->text(j).isEmpty()) SheetCell(Sheet, r + 2, j + 1)->SetText(u'\'' + item->text(j));
      Sheet->Rows()->Item(r + 2)->AutoFit();
    }
  } catch (...) {
    if (rows > 0) FormatTableRange(Sheet, 1, 2, columns, rows);
    throw;
  }
  if (rows > 0) FormatTableRange(Sheet, 1, 2, columns, rows);
}

void PrintListToSpreadsheet(IPowerInfoSystem* PIS, QTreeWidget* List) {
  if (!List) return;
  ComPtr<spreadsheet::IApplication> app;
  GetSpreadsheetApplication(PIS, app);
  const QString failed = QStringLiteral("Ошибка при генерации ведомости: ");
  if (!app) {
    LogMessage(failed + QStringLiteral("Не удалось создать экземпляр электронной таблицы!"), lpMain);
    return;
  }
  app->SetScreenUpdating(false);
  // Every way out gives the application back to the user.
  struct TRelease {
    // A bare pointer is enough: app is declared before release and so is destroyed after it.
    spreadsheet::IApplication* App;
    ~TRelease() {
      // This also runs while an exception from the writing passes through, when a second one
      // leaving the destructor would end the program.
      try {
        App->SetScreenUpdating(true);
        App->SetVisible(true);
        App->Detach();
      } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Ошибка при выводе ведомости: ") + QString::fromUtf8(e.what()), lpMain);
      }
    }
  } release{app.get()};
  const ComPtr<IWorkBooks> books = app->Workbooks();
  const ComPtr<IWorkBook> book = books ? books->Add() : ComPtr<IWorkBook>();
  if (!book) {
    LogMessage(failed + QStringLiteral("Не удалось создать книгу электронной таблицы!"), lpMain);
    return;
  }
  const ComPtr<IWorkSheets> sheets = book->Worksheets();
  const ComPtr<IWorkSheet> sheet = sheets ? sheets->Item(1) : ComPtr<IWorkSheet>();
  if (!sheet) {
    LogMessage(failed + QStringLiteral("Не удалось создать лист электронной таблицы!"), lpMain);
    return;
  }
  try {
    WriteListToSheet(sheet.get(), List);
  } catch (const std::exception& e) {
    LogMessage(QStringLiteral("Ошибка при выводе ведомости: ") + QString::fromUtf8(e.what()), lpMain);
    throw;
  }
}

}  // namespace tavex
