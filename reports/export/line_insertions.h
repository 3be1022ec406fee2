#pragma once
// The insertion list of a whole line for the calculation program: its air
// line pieces with their wire and its cables, read from the line's object
// tree, as the four texts of the line's feature.

#include <QString>
#include <vector>

#include "reports/export/circuit_export.h"

namespace tavex {

class IPowerLine;
class TCableImaxCalculator;

// One insertion: a piece with its wire or a cable, lengths in km.
struct TInsertion {
  int32_t ObjectID = 0;
  QString Description;
  double LengthKm = 0;
  double Imax = 0;
  double R0 = 0, X0 = 0, B0 = 0, G0 = 0;
  int32_t LayingCode = -1;  // 0 ground, 1 air, 2 pipe, 3 water, -1 other
  int32_t WireFlag = 0;     // 1 for a wire
  double ImaxW = 0;
  int32_t ParallelCount = 0;
};

// The pieces (in the order the server gives them), then the cables, up to
// eight levels below the line. A cable without currents of its own takes
// the computed ones, else its type's.
std::vector<TInsertion> ReadLineInsertions(int32_t LineID, int32_t UnomID, TCableImaxCalculator& Imax);

// Column by column, every value followed by ";".
QString InsertionParameterText(const std::vector<TInsertion>& List);
// One line per insertion: model " - " length in metres " м".
QString InsertionListingText(const std::vector<TInsertion>& List);
// One line per model with its summed length in metres.
QString GroupedModelsText(int32_t LineID);

// Adds "InsCount", "InsParameters", "Type" and, when the feature has the
// field, "GroupedModels".
void AddLineInsertions(host::IFeature* Feature, IPowerLine* Line, TCableImaxCalculator& Imax, TExportFields& Fields);

}  // namespace tavex
