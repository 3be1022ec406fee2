#pragma once
// The line pass of the parameter export: whole lines, air line pieces and
// cable segments get their electrical parameters, display names and their
// insertion lists in the feature's fields.

#include "objects/typelib/interfaces.h"
#include "reports/export/circuit_export.h"

namespace tavex {

// Laying code of a cable for the calculation program: "В земле" 0,
// "По воздуху" 1, "В трубе" 2, "В воде" 3, any other text -1.
int32_t CableLayingCode(const QString& Laying);

class TCableImaxCalculator;

// Writes the object of the line pass into the feature. An object of another
// type is counted and gets nothing; a line with sub-lines of its own type or
// line segments is rejected (only its leaf lines are written). Imax serves
// the cables of whole lines (a calculator of its own when none is given).
TExportStep WriteLineObject(host::IFeature* Feature, IPowerObject* Object, TCableImaxCalculator* Imax = nullptr);

}  // namespace tavex
