#pragma once
// A list as the screen shows it, copied into the first sheet of a new
// spreadsheet workbook: the column captions as a bold header, then one
// sheet row per list row in the list's present order, every cell as text.

class QTreeWidget;

namespace tavex {

class IPowerInfoSystem;
namespace spreadsheet {
class IWorkSheet;
}

// The header and the rows of the list into the sheet, with their formats.
void WriteListToSheet(spreadsheet::IWorkSheet* Sheet, QTreeWidget* List);

// Leaves the spreadsheet application to the user. Without an application,
// workbook or sheet it only logs; a failure while writing is logged and
// raised again, the application shown with what was written.
void PrintListToSpreadsheet(IPowerInfoSystem* PIS, QTreeWidget* List);

}  // namespace tavex
