#pragma once
// Map services of the information system that the mode set-up runs: the
// database state in the map window's status line, the link and colour
// fields of shape layers, and link GUIDs for the figures of the configured
// layers.

#include <QString>

#include "platform/host/interfaces.h"
#include "plugin/core/interfaces.h"

namespace tavex {

// "База: \\server\database, подключена" (or ", отключена").
QString PowerStatusText(IPowerInfoSystem* InfoSystem);
// Shows the status text in the current map window when its map uses the plug-in.
void UpdateStatusText(IPowerInfoSystem* InfoSystem);
// Adds the fields "_LINK" and "_COLOR" to the shape files and figure
// definitions of the configured layers of kind 2 that are being edited.
void EnsureLinkFields(IPowerInfoSystem* InfoSystem, host::IMap* Map);
// Gives every figure of the configured layers whose link is not a GUID a
// new GUID in braces, saving each layer it changed.
void TrySetGUIDs(IPowerInfoSystem* InfoSystem);

}  // namespace tavex
