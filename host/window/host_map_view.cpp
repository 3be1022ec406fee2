#include "host/window/host_map_view.h"

#include "host/window/framework_map_view.h"
#include "host/window/map_view.h"

namespace tavex::host {

bool ParseMapViewKind(const QString& name, THostMapViewKind& kind) {
  if (name.compare(QLatin1String("widget"), Qt::CaseInsensitive) == 0) {
    kind = THostMapViewKind::Widget;
    return true;
  }
  if (name.compare(QLatin1String("framework"), Qt::CaseInsensitive) == 0) {
    kind = THostMapViewKind::Framework;
    return true;
  }
  return false;
}

THostMapViewKind& DefaultMapViewKind() {
  static THostMapViewKind kind = THostMapViewKind::Widget;
  return kind;
}

IHostMapView* MakeHostMapView(THostMapViewKind kind, THostApplication* app, QWidget* parent) {
  if (kind == THostMapViewKind::Framework) return new TFrameworkMapView(app, parent);
  return new TMapView(app, parent);
}

}  // namespace tavex::host
