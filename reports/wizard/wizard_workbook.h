#pragma once
// The report wizard's own workbook: one sheet per chosen object type with
// the accepted objects' chosen common and technical parameters, as a list
// (a block of rows per object) or a table (a row per object).

namespace tavex {
namespace spreadsheet {
class IApplication;
}
namespace wizard {

class TReportWizardForm;

// Into the given application, else into the one the user's settings choose.
void WriteWizardWorkbook(TReportWizardForm& Wizard, spreadsheet::IApplication* Application = nullptr);

}  // namespace wizard
}  // namespace tavex
