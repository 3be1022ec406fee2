#pragma once
// Summary reports on what lines are built from: kind 113 wire grades of
// overhead-line segments (length), 114 support kinds (count), 115 cable
// grades (length). One design: one grouped query, a row per group named
// from its dictionary, one total row.

#include <cstdint>

#include "reports/kinds/report_kinds.h"

namespace tavex {

class IPowerInfoSystem;
namespace spreadsheet {
class IApplication;
}

// Kind 113, 114 or 115.
void ReportGrades(spreadsheet::IApplication* Application, IPowerInfoSystem* InfoSystem, TReportKindCode Kind);

}  // namespace tavex
