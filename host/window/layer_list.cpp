/*
 * Keeps the legend in step with the view's composition and passes the user's actions on a layer's
 * row to the host layer behind it. Follow compares a text of what the composition holds with the
 * last one and sets the composition again only on a difference; Leave detaches it.
 */
#include "host/window/layer_list.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTextStream>

#include "framework/compositions/composition_page.h"
#include "framework/compositions/folder_layers.h"
#include "framework/vectors/vector_composition.h"
#include "host/model/application.h"
#include "host/model/map.h"
#include "host/window/framework_map_view.h"
#include "host/window/host_feature_layer.h"
#include "host/window/layer_table.h"
#include "platform/ui/ui_service.h"

namespace tavex::host {

THostLayerList::THostLayerList(THostApplication* App, TFrameworkMapView* View, QWidget* Parent)
    : TLegendWindow(Parent), FApp(App), FView(View) {
  setObjectName(QStringLiteral("LayerList"));
  SetMapWindow(View);
}

void THostLayerList::Follow() {
  TVectorComposition* composition = FView->Composition();
  QString shown;
  QTextStream out(&shown);
  // Addresses, visibility and captions go in by order, so a layer added, moved, hidden or renamed
  // on the active page changes the text.
  out << static_cast<const void*>(composition);
  if (composition)
    if (TCompositionPage* page = composition->ActivePage())
      for (TCompositionLayer* layer : page->Layers()->LayerList())
        out << ' ' << static_cast<const void*>(layer) << layer->Visible() << layer->Caption();
  out.flush();
  // The second test catches a legend whose composition was changed without Follow.
  if (shown == FShown && Composition() == composition) return;
  FShown = shown;
  SetComposition(composition);
}

void THostLayerList::Leave() {
  // With the text cleared, the next Follow sets the composition again even if nothing in it
  // changed.
  FShown.clear();
  if (Composition()) SetComposition(nullptr);
}

void THostLayerList::DoPropertyChange(TProperty* Prop, bool StateClicked) {
  // The base class goes first: the comparison below reads the visibility it leaves on the layer.
  TLegendWindow::DoPropertyChange(Prop, StateClicked);
  // The map's layer follows its node's check box: the window shows what the
  // map's layers say.
  if (auto* layer = dynamic_cast<THostFeatureLayer*>(LayerOf(Prop)))
    if (THostLayer* host = layer->HostLayer(); host && host->Visible() != layer->Visible()) {
      host->SetVisible(layer->Visible());
      FView->ModelChanged();
    }
}

bool THostLayerList::ShowLayerMenu(const QPoint& Pos) {
  TProperty* prop = FindPropertyAt(Pos.x(), Pos.y());
  auto* layer = dynamic_cast<THostFeatureLayer*>(LayerOf(prop));
  // False sends contextMenuEvent on to the base class's handling.
  if (!layer || !layer->HostLayer()) return false;
  // The menu's actions capture this reference, which keeps the layer alive while the menu is open.
  ComPtr<THostLayer> host(layer->HostLayer());
  QMenu menu(this);
  menu.addAction(QStringLiteral("Сделать активным"), this, [this, host] {
    if (auto editor = FApp->HostActiveEditor()) editor->HostMap()->Container()->SetActiveLayer(host);
    HostModelChanged();
  });
  menu.addAction(QStringLiteral("Таблица слоя..."), this,
                 [this, host] { OpenLayerTable(FApp, FView, host, window()); });
  ui::UiService().PopupMenu(menu, viewport()->mapToGlobal(Pos));
  return true;
}

void THostLayerList::contextMenuEvent(QContextMenuEvent* Event) {
  // A scroll area hands its viewport's events on in viewport pixels.
  if (ShowLayerMenu(Event->pos()))
    Event->accept();
  else
    TLegendWindow::contextMenuEvent(Event);
}

}  // namespace tavex::host
