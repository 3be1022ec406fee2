#pragma once
// Summary report kind 10, "Отчет по сетям": per net of the scope its
// substations with their transformers, breakers and other equipment, then
// its lines by kind with length, R, X, current limit and supports, with
// length totals per kind and for the net.

#include <QString>
#include <cstdint>

namespace tavex {

class IPowerInfoSystem;
namespace spreadsheet {
class IApplication;
}

void ReportNets(spreadsheet::IApplication* Application, IPowerInfoSystem* InfoSystem);

}  // namespace tavex
