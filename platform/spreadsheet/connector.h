#pragma once
// The connector's two application classes in the class manager:
// "Tavex_ExcelConnector_OO_Application" drives LibreOffice Calc (the office
// starts on the first creation; creation fails with a clear error when it
// cannot), "Tavex_ExcelConnector_MSO_Application" is registered too, and its
// creation fails: Microsoft Excel does not exist on this system. Once the
// office runs, the running-object table holds its application under the
// Calc class: its workbooks are all the office has open.

#include <QString>
#include <functional>

#include "platform/automation/unknown.h"

namespace tavex::spreadsheet {

class IRange;
class IWorkBook;

void RegisterConnectorClasses();
// Removes both factories (at the module's unload).
void UnregisterConnectorClasses();

// Where showing a workbook puts it when the office cannot show windows (no
// display, or an office without a GUI): a file of its own (.xlsx, named for
// its template and the time) in this folder. Empty is the default,
// $XDG_DATA_HOME/TavexSoft/Reports.
void SetWorkbookFolder(const QString& folder);
QString WorkbookFolder();
// Told of each such file once it is written (on the caller's thread); with
// no handler the file is named on the standard error.
using TWorkbookSaved = std::function<void(const QString& file)>;
void SetWorkbookSavedHandler(TWorkbookSaved handler);
// The file the workbook was saved to for the user; empty when none.
QString SavedWorkbookFile(IWorkBook* Book);

// Calls the handler with the range of each selection the user makes in the
// workbook's window, on a thread of the office's bridge (so the handler
// hands it on to its own thread); an empty handler stops listening.
// Raises for a workbook that is not Calc's or has no window.
void ListenToSelection(IWorkBook* Book, std::function<void(const ComPtr<IRange>& Range)> Handler);
// Selects the range in its workbook's window, as the user would.
void SelectRange(IRange* Range);

}  // namespace tavex::spreadsheet
