#pragma once
// Summary reports counting the apparatus of a scope by model: 131 power
// transformers, 132 circuit breakers, 133 other switching devices, 134
// current and voltage transformers, 135 other equipment. One design over a
// table of equipment kinds: a caption per kind, a row per model with its
// count, a total per kind and a grand total.

#include <cstdint>

#include "reports/kinds/report_kinds.h"

namespace tavex {

class IPowerInfoSystem;
namespace spreadsheet {
class IApplication;
}

// Kind 131 to 135.
void ReportEquipmentModels(spreadsheet::IApplication* Application, IPowerInfoSystem* InfoSystem, TReportKindCode Kind);

}  // namespace tavex
