#pragma once
// The stand-in host's own project file: one JSON document with the
// project's properties, database interfaces and items (folders and maps;
// maps with their properties and layers; layers with their fields and
// features; features with geometry and field values).
//
//   { "format": "TavexGIS project", "version": 1, "caption": "...",
//     "properties": [ {"name": "...", "value": ...}, ... ],
//     "dbInterfaces": [ {"caption": "...", "databases": [
//         {"caption": "...", "options": [false, true], "connectionString": "..."} ],
//         "structure": {"name": "...", "groups": [ {"name": "...", "kinds": [ {"name": "...", "id": 7} ]} ]} } ],
//     "items": [ {"type": "folder", "caption": "...", "items": [...]},
//                {"type": "map", "caption": "...", "open": true, "properties": [...],
//                 "layers": [ {"name": "...", "kind": 5, "seqId": 1, "visible": true,
//                              "locked": false, "active": false, "dbInterface": "...",
//                              "shapeType": 3, "threeGeometry": false,
//                              "group": false, "layers": [ ...layers of a group... ],
//                              "fields": [ {"name": "_Link", "type": 14, "width": 40, "decimals": 0} ],
//                              "defFields": [ {"name": "...", "type": 14, "caption": "..."} ],
//                              "features": [ {"defId": 5, "geometry": "polyline",
//                                             "points": [[x, y], ...], "link": "...",
//                                             "values": {"_Link": "..."}} ]} ],
//                 "toolbars": [ {"caption": "...", "x": 0, "y": 25, "visible": true,
//                                "buttons": [ {"kind": 0, "name": "...", "caption": "...", "hint": "...",
//                                              "image": 111, "toggle": false, "grouped": false} ]} ]} ] }
//
// Properties keep their order (an array, not an object). A value without
// "value" is empty; JSON null is the variant Null. Without "shapeType" a
// layer's shape type comes from its first figure.

#include "host/model/project.h"

namespace tavex::host {

TAVEX_EXCEPTION(EProjectFileError, EHostError);

// Raises EProjectFileError naming the file and what is wrong with it.
ComPtr<THostProject> LoadProjectFile(const QString& fileName);
ComPtr<THostProject> ParseProject(const QByteArray& json, const QString& sourceName = QString());
QByteArray SerializeProject(THostProject* project);
void SaveProjectFile(THostProject* project, const QString& fileName);

// One layer (a group with its layers) as a file of its own, in the form the
// project file gives it inside "layers", under {"format": "TavexGIS layer",
// "version": 1, "layer": {...}}. Map, when given, decides the "active" mark.
QByteArray SerializeLayerFile(THostLayer* layer, THostMap* map);
// The layer of such a file; its database interface is looked up in Project
// (none: the layer names none it may use). The layer marked active, when
// one is, comes back in Active.
ComPtr<THostLayer> ParseLayerFile(const QByteArray& json, THostProject* project, const QString& source,
                                  ComPtr<THostLayer>* active = nullptr);
// A map item's caption, properties and toolbars, as one small JSON text
// ({"format": "TavexGIS map settings", ...}), and reading it into a map item.
QByteArray SerializeMapSettings(THostProjectMap* map);
void ParseMapSettings(const QByteArray& json, THostProjectMap* map, const QString& source);

}  // namespace tavex::host
