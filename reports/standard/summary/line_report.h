#pragma once
// Summary report kind 111, "Все линии": the lines of the scope by kind, one
// row per line with length, R, X, current limit and supports, a length
// total per kind and over all lines.

namespace tavex {

class IPowerInfoSystem;
namespace spreadsheet {
class IApplication;
}

// The dispatcher's application when it has one, else the user's choice.
void ReportLines(spreadsheet::IApplication* Application, IPowerInfoSystem* InfoSystem);

}  // namespace tavex
