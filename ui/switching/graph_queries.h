#pragma once
// What the map tools ask the network graph about a clicked point or figure:
// which figure settings stand for switching apparatus, the part connected to
// a point (flashed on the map), the feeder at a point, and the cell that
// feeds a figure.

#include <cstdint>

#include "objects/typelib/interfaces.h"
#include "platform/host/interfaces.h"

namespace tavex {

// True when one of the setting's object types is switching apparatus.
bool IsSwitchFeatureSetting(IFeatureSetting* Setting);
// Flashes the part of a built graph connected to the model point; nothing
// when no part lies within the join distance.
void FlashConnectedAt(host::IGraph* Graph, double X, double Y);
// Builds the graph with transformers breaking it and the switch states
// honoured, then flashes what is connected to the point.
void FlashFeederAt(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, double X, double Y);
// The id of the cell connected to the figure through the network; 0 when
// none, or without an information system or an editor.
int32_t FindFeederCellID(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, host::IFeature* Feature);

// Lends the information system the map colouring and the network graph's
// queries of this area, and takes them back.
void InstallSwitchingServices();
void UninstallSwitchingServices();

}  // namespace tavex
