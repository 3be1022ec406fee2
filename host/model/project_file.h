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

}  // namespace tavex::host
