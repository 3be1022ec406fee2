#pragma once
// The connector's two application classes in the class manager:
// "Tavex_ExcelConnector_OO_Application" drives LibreOffice Calc (the office
// starts on the first creation; creation fails with a clear error when it
// cannot), "Tavex_ExcelConnector_MSO_Application" is registered too, and its
// creation fails: Microsoft Excel does not exist on this system.

namespace tavex::spreadsheet {

void RegisterConnectorClasses();
// Removes both factories (at the module's unload).
void UnregisterConnectorClasses();

}  // namespace tavex::spreadsheet
