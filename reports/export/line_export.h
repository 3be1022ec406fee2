#pragma once
// The line pass of the parameter export: air line pieces and cable segments
// get their electrical parameters, display names and their one-insertion
// list in the feature's fields.

#include "objects/typelib/interfaces.h"
#include "reports/export/circuit_export.h"

namespace tavex {

// Laying code of a cable for the calculation program: "В земле" 0,
// "По воздуху" 1, "В трубе" 2, "В воде" 3, any other text -1.
int32_t CableLayingCode(const QString& Laying);

// Writes the object of the line pass into the feature. An object of another
// type is counted and gets nothing.
TExportStep WriteLineObject(host::IFeature* Feature, IPowerObject* Object);

}  // namespace tavex
