#pragma once
// The network graph over the map: the host's graph facility joins the
// features of the configured layers into nodes and ribs, and the walks here
// label what is connected, what each source supplies and what each
// substation feeder supplies. Nothing of the graph is stored: it is built
// anew for each request.

#include <QString>
#include <cstdint>
#include <vector>

#include "objects/typelib/interfaces.h"
#include "platform/host/interfaces.h"

namespace tavex {

// One label of a tracing: its display name and, for a feeder, its cell's id.
struct TFeederName {
  QString Name;
  int32_t ObjectID = 0;
};
using TFeederNames = std::vector<TFeederName>;

// Builds the graph of the active map; with no information system or no
// editor Graph is left as it was.
void BuildNetworkGraph(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, bool BreakAtTransformers,
                       bool IgnoreSwitchStates, ComPtr<host::IGraph>& Graph);
// Labels each connected component 1, 2, ... in node order.
void LabelComponents(host::IGraph* Graph);
// Entry k: the voltage class of component k, 0 where none is known.
void GetComponentUnoms(IPowerInfoSystem* InfoSystem, host::IGraph* Graph, std::vector<int32_t>& List);
// Builds the graph (switch states honoured) and labels what each station
// supplies, appending "Источник N" per label.
void TraceSources(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, bool BreakAtTransformers,
                  ComPtr<host::IGraph>& Graph, TFeederNames& Names);
// Builds the graph (transformers conduct, switch states honoured) and labels
// what each substation feeder supplies, appending "Фидер <cell>" per label.
void TraceSubstationFeeders(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, ComPtr<host::IGraph>& Graph,
                            TFeederNames& Names);

// The database object of the first feature near the point (the map
// settings' distance; the active layer first, then the visible configured
// layers) whose object has the type; empty when none.
ComPtr<IPowerObject> FindObjectAtPoint(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor,
                                       PowerObjectTypesConstants ObjectType, double X, double Y);

// The numbers of the object types that take part in electric couplings, as
// the choosers take them: conductors (the connecting lines' pseudo code
// after their kinds) with transformers, bus sections, sources and loads,
// switching apparatus.
void GetCouplingObjectTypes(std::vector<int32_t>& Codes);

// The spreads of the walks, over the graph's compact arrays with an
// explicit stack (a long line would overflow the call stack): every node and
// rib connected to the node gets the mark; the feeder spread enters only
// nodes still marked 0.
void SpreadComponent(host::IGraph* Graph, int32_t Node, int32_t Mark);
void SpreadFeeder(host::IGraph* Graph, int32_t Rib, int32_t Mark);

}  // namespace tavex
