#pragma once
// The settings of a host layer as the legend opens them: the framework's
// layer properties dialog, with the colour of the layer's figures on its
// first page. OK applies at once, marks the map changed (the settings are
// saved with its composition) and redraws it; Cancel changes nothing. A
// renderer row of the legend opens the renderer's own editor where one is
// registered, else the dialog at that renderer.

#include <cstdint>

namespace tavex {
class TCompositionLayer;
}

namespace tavex::host {

class THostFeatureLayer;

// Page: 0 the general page, 1 the renderers; Kind and Renderer select a
// renderer of that figure kind (-1: the first kind, the first renderer).
// True when the user pressed OK.
bool EditHostLayerProperties(THostFeatureLayer* Layer, int Page, int32_t Kind = -1, int32_t Renderer = -1);

// The host layers' legend companion and settings dialog, put in after the
// framework's units started and taken out before they finish.
void InstallHostLayerDialogs();
void UninstallHostLayerDialogs();

}  // namespace tavex::host
