#pragma once
// The calculation layers of the export window and which kinds a feature
// definition of the map settings serves.

#include <QString>
#include <functional>
#include <vector>

#include "objects/typelib/interfaces.h"
#include "platform/host/interfaces.h"
#include "reports/export/circuit_export.h"

namespace tavex {

struct TCalculationLayer {
  QString Name;
  int32_t SeqID = 0;
  bool Checked = false;  // the layer and every group around it are visible
};

// The map's layers that Configured knows by sequence id, groups walked
// depth first in the map's order.
std::vector<TCalculationLayer> CalculationLayers(host::IMap* Map, const std::function<bool(int32_t)>& Configured);

// Whether the feature definition takes part in the pass of the kind (loads
// and motors each by their own type; sections by bus system or section).
bool ExportKindServes(TExportKind Kind, IFeatureSetting* Setting);

}  // namespace tavex

namespace tavex {

// Exports the ticked kinds into the layers of the map with the given
// sequence ids, each feature definition of the layer's settings in the
// order of the passes.
TExportTotals RunCircuitExport(IPowerInfoSystem* Info, IMapSettings* Settings, host::IMap* Map,
                               const std::vector<int32_t>& SeqIDs, const std::array<bool, ekKindCount>& Ticked,
                               const std::function<bool()>& Connected, const TExportProgress& Progress = {});

}  // namespace tavex
