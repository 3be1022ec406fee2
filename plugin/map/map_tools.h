#pragma once
// Map services of the information system: the database state in the map
// window's status line, the link and colour fields of shape layers, link
// GUIDs for the figures of the configured layers, and the plug-in's map
// tools (a click in one of its modes, the picking of the clicked figure and
// the search of objects at a point).

#include <QSet>
#include <QString>
#include <QStringList>

#include "platform/host/interfaces.h"
#include "plugin/core/interfaces.h"

namespace tavex {

// "База: \\server\database, подключена" (PostgreSQL: "База: tavex на
// /srv/pg:5432, подключена"), ", нет связи" while the server cannot be
// reached, or ", отключена: " with the reason in the user's words when a
// connection failed otherwise. UpdateStatusText also tells each loss once
// in a message box, and once that the link is back.
QString PowerStatusText(IPowerInfoSystem* InfoSystem);
// Shows the status text in the current map window when its map uses the plug-in.
void UpdateStatusText(IPowerInfoSystem* InfoSystem);
// Adds the fields "_LINK" and "_COLOR" to the shape files and figure
// definitions of the configured layers of kind 2 that are being edited.
void EnsureLinkFields(IPowerInfoSystem* InfoSystem, host::IMap* Map);
// Gives every figure of the configured layers whose link is not a GUID a
// new GUID in braces, saving each layer it changed.
void TrySetGUIDs(IPowerInfoSystem* InfoSystem);

// The click of a map tool: the mode's name after "OVPower_" chooses the
// tool ("QuickInfo", "Data", "Commutation", "Bind", "UnBind",
// "FlashConnected", "SelectUndescribed"); a mode of another prefix, or a map
// that does not use the plug-in, does nothing. X and Y are the click's
// pixel, FlatX and FlatY its map position. A failing tool closes the main
// database connection and raises.
void MapMouseDown(IPowerInfoSystem* InfoSystem, const TVariant& MapEditor, const TVariant& MapMode,
                  const TVariant& SubMode, int32_t X, int32_t Y, double FlatX, double FlatY);

// The clicked figure on any visible configured layer: with priority, the
// best class of PickFeatureAt over all of them, the layer drawn on top
// winning within a class; without it, the switching apparatus of the top
// layer that has one. Layer is the figure's layer. ActiveLayerAlways is no
// longer consulted: what is under the cursor counts, not the active layer.
bool FindFeatureAtClick(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, host::IModelPoint* Click,
                        ComPtr<host::IFeatureLayer>& Layer, ComPtr<host::IFeature>& Feature,
                        bool ActiveLayerAlways, bool PriorityPicking);
// A figure of the layer within Tolerance of the point. Figures without a
// feature setting, or configured as standing for no object (10001), are
// passed over. With priority: selected figures (not of types 5 and 6),
// then types 69, 98, the others but 5 and 6, last 5 and 6; without it only
// switching apparatus count. The last figure of the winning class is taken.
ComPtr<host::IFeature> PickFeatureAt(IPowerInfoSystem* InfoSystem, host::IFeatureLayer* Layer,
                                     host::IModelPoint* Point, double Tolerance, bool PriorityPicking);
// The id of an object of the type whose figure lies within 10 screen pixels
// of the point; 0 when none.
int32_t FindObjectIdAtPoint(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor,
                            PowerObjectTypesConstants ObjectType, host::IModelPoint* Point);
// An object of the type whose figure lies within the map settings' pick
// distance of (X, Y) on the current map window; null when none.
ComPtr<IPowerObject> FindObjectOfTypeAtPoint(IPowerInfoSystem* InfoSystem, PowerObjectTypesConstants ObjectType,
                                             double X, double Y);

// The figure nearest to the point, within the map settings' pick distance,
// whose figure type the settings give the object type, on the layers set up
// for it whose editing is not locked; null when none.
ComPtr<host::IFeature> NearestFeatureOfType(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor,
                                            PowerObjectTypesConstants ObjectType, host::IModelPoint* Point);

// Selects the figures inside the visible area of the map window whose link
// names no object outside the trash can; a figure configured as standing
// for no object is left alone.
void SelectUndescribed(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor);
// The same over the whole map, after the selection is reset: every figure
// of the configured figure types in the layers whose state is on. A failed
// lookup is logged for each of its figures, which are selected.
void SelectUndescribedOnMap(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor);
// The links that name an object outside the trash can: the trash can's
// subtree read once, then one statement per batch of BatchSize links.
QSet<QString> LinkedObjectGUIDs(IPowerInfoSystem* InfoSystem, const QStringList& Links, int32_t TrashCanID,
                                int BatchSize = 500);

}  // namespace tavex
