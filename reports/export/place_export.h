#pragma once
// The passes of the parameter export that name objects after their place:
// switching apparatus (substation, section, cell, relay protection),
// substations, and sections found by the GUID of the feature's link.

#include "reports/export/circuit_export.h"

namespace tavex {

class IPowerCommutator;
class IPowerObject;

// Name, place, voltage and protections of any object on a switch layer;
// the protection fields only for switching apparatus.
TExportStep WriteSwitch(host::IFeature* Feature, IPowerObject* Object);
// "ProtectCount" and, when the layer has that field, "ProtectParams": the
// protections' descriptions, primary currents and times, each group and
// each value ";"-separated.
void WriteProtectionParams(host::IFeature* Feature, IPowerCommutator* Apparatus);

TExportStep WriteSubstation(host::IFeature* Feature, IPowerObject* Object);

// The section of a link: "Name" = substation name, a space, section name.
// A layer without "Name" ends the pass; a link without a section row or
// without a substation above it is counted and gets nothing.
TExportStep WriteSection(host::IFeature* Feature, const QString& Link);

}  // namespace tavex
