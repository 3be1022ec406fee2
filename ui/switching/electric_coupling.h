#pragma once
// Electric couplings from the map: every two objects whose figures meet in
// the network graph, directly or through figures without an object
// (connecting lines, bare junctions), are recorded as coupled.

#include <cstdint>
#include <functional>

#include "objects/typelib/interfaces.h"
#include "platform/host/interfaces.h"

namespace tavex {

// The coupling walk over a built graph. ObjectOf gives the object id of an
// item's figure (0: none); Couple(Reached, Origin) is called once per pair
// of different ids, whichever way the walks met it. Each walk visits every
// part once per origin object, so a mesh of object-less parts costs its
// size, not its number of paths. The marks are 0 before and after.
void WalkElectricCouplings(host::IGraph* Graph, const std::function<int32_t(host::ISourceItem*)>& ObjectOf,
                           const std::function<void(int32_t Reached, int32_t Origin)>& Couple);

// Converts the editor's map: the graph with transformers conducting and the
// switch states ignored, couplings written through AddElectricCoupl. Without
// a graph (no information system or editor) only the log line is written.
void ConvertElectricCouplings(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor);
// The host action: the module's information system and current map editor.
void ElectricCoupling();

}  // namespace tavex
