#pragma once
// The reports' windows lent to the information system, installed when the
// module loads and removed, with the reports' unit state, when it unloads.

namespace tavex {

void InstallReportServices();
void UninstallReportServices();
// Drops what the standard reports keep between runs (the current object,
// its list, the inventory's and relay protection's settings): the objects
// kept hold their information system, which must not outlive its session.
void ReleaseReportState();

}  // namespace tavex
