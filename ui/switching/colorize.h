#pragma once
// The map colourings: by voltage class, by the regions that each power
// station or each substation feeder supplies, and the selection of figures
// not linked to a live object. Colours come from the working colour table
// of the colouring dialog; drawing items take colours, attribute records
// take label numbers that the layers' renderers turn into colours.

#include <cstdint>

#include "core/colours/colours.h"
#include "objects/typelib/interfaces.h"
#include "platform/host/interfaces.h"
#include "plugin/core/power_services.h"

namespace tavex {

// Puts the colour into a drawing item by the first item interface it has.
void PaintDrawingItem(IDispatch* Item, TColor Colour);
// Paints a graph item's figure: its drawing item in a layer of drawing
// items, its "_COLOR" field (the label) in an attribute layer.
void PaintGraphItem(host::ISourceItem* Item, TColor Colour, int32_t Label);

void ColorizeUnom(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor);
void ColorizeFeeders(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, bool ShowDialog);
void ColorizeSubstationFeeders(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, bool ShowDialog);
void ColorizeUndescribed(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor);
// Gives each listed consumer its feeder cell's GUID as SourceGUID, saved.
void StoreConsumerSources(IPowerInfoSystem* InfoSystem, const QList<TConsumerFeeder>& Consumers);

}  // namespace tavex
