#pragma once
// A map saved as a map composition file (".tmap") and opened again: the
// framework's composition document as the map window shows it (its layers,
// bookmarks and assemblies), each layer referring to a layer file beside the
// composition (one file per top-level layer of the map, a group with its
// layers), and in the composition's custom data the map item's settings
// (caption, properties, toolbars) and the window's view. While the map is
// open its composition file and layer files stay locked, so that another
// user is told who holds them.

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/automation/unknown.h"

class QWidget;

namespace tavex::host {

class TFrameworkMapView;
class THostApplication;
class THostProject;
class THostProjectMap;

// Writes the active map of View (shown in View) to FileName. The layer
// files are "<composition name> - <layer name>.tlayer" in its folder.
// Raises EFileLockError when the composition or a layer file is held by
// another user, and Exception for other failures.
void SaveMapComposition(THostApplication& App, TFrameworkMapView& View, const QString& FileName);

// Opens a composition file as a new map of Project, opened and shown in
// View. Raises EFileLockError when another user holds the file. A layer
// whose file is not found (after the framework's search window) or cannot
// be read is left out, and why is added to Problems.
ComPtr<THostProjectMap> OpenMapComposition(THostApplication& App, TFrameworkMapView& View,
                                           const ComPtr<THostProject>& Project, const QString& FileName,
                                           QStringList* Problems);

// The open maps whose figures were edited since their composition was read
// or written, in the order of their projects.
std::vector<ComPtr<THostProjectMap>> MapsWithUnsavedCompositions(THostApplication& App,
                                                                  const TFrameworkMapView& View);
// Writes Item's map to the composition it came from (shown for the save,
// then the active map shown again); the user is told what failed, and
// false returned.
bool SaveMapToItsComposition(THostApplication& App, TFrameworkMapView& View, const ComPtr<THostProjectMap>& Item);

// The commands: the file is asked with the file manager's dialogs, and the
// user is told what failed. False when cancelled or failed.
bool SaveMapCompositionAsked(THostApplication* App, QWidget* ViewWidget);
// Into the active project, or a new one named after the composition.
bool OpenMapCompositionAsked(THostApplication* App, QWidget* ViewWidget);

}  // namespace tavex::host
