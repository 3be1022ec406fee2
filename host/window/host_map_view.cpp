/*
 * Makes the framework's map view the widget behind the IHostMapView interface.
 */
#include "host/window/host_map_view.h"

#include "host/window/framework_map_view.h"

namespace tavex::host {

IHostMapView* MakeHostMapView(THostApplication* app, QWidget* parent) { return new TFrameworkMapView(app, parent); }

}  // namespace tavex::host
