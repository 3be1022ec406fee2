#include "host/window/host_layer_dialog.h"

#include <QColorDialog>
#include <QFormLayout>
#include <QListWidget>
#include <QComboBox>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

#include "framework/compositions/layer_gui.h"
#include "framework/compositions/layered_composition.h"
#include "framework/vectors/layer_properties_form.h"
#include "framework/vectors/renderers.h"
#include "framework/vectors/vector_layer_gui.h"
#include "host/model/features.h"
#include "host/window/host_feature_layer.h"
#include "platform/ui/dialogs.h"

namespace tavex::host {

namespace {

// The legend's companion of a host layer: a renderer row goes to that
// renderer, not only to the dialog's first.
class THostFeatureLayerGui : public TVectorLayerGui {
  TAVEX_COMPOSITION_LAYER_GUI_CLASS()
 public:
  using TVectorLayerGui::TVectorLayerGui;
  // NodeTag: the renderer's place in its kind's list; NodeTagEx: the kind.
  void EditRenderer(int32_t NodeTag, int32_t NodeTagEx, int32_t X, int32_t Y) override {
    (void)X, (void)Y;
    auto* layer = dynamic_cast<THostFeatureLayer*>(Layer());
    if (!layer) return;
    TRenderers* list = layer->GetDefIDRenderers(NodeTagEx);
    TRenderer* renderer = list && NodeTag >= 0 && NodeTag < list->Count() ? list->Items(NodeTag) : nullptr;
    if (renderer && renderer->EditProperties(NodeTagEx, nullptr)) {
      if (layer->HostLayer()) layer->HostLayer()->SetUnsaved(true);
      if (layer->Composition()) layer->Composition()->RefreshContainers();
      return;
    }
    EditHostLayerProperties(layer, 1, NodeTagEx, NodeTag);
  }
};
TAVEX_DEFINE_COMPOSITION_LAYER_GUI_CLASS(THostFeatureLayerGui, TVectorLayerGui)

TEditLayerPropertiesHook gFrameworkHook;
bool gInstalled = false;

void ShowSwatch(QPushButton* Button, const QColor& Color) {
  QPixmap swatch(28, 14);
  swatch.fill(Color);
  Button->setIcon(QIcon(swatch));
  Button->setText(Color.name());
}

}  // namespace

bool EditHostLayerProperties(THostFeatureLayer* Layer, int Page, int32_t Kind, int32_t Renderer) {
  if (!Layer) return false;
  TLayerPropertiesForm form(Layer, Renderer < 0 ? 0 : Renderer);
  // The figures' colour, on the general page under the layer's name.
  QColor chosen = Layer->BaseColor();
  auto* colour = new QPushButton(&form);
  colour->setObjectName(QStringLiteral("FigureColorButton"));
  ShowSwatch(colour, chosen);
  if (auto* general = qobject_cast<QFormLayout*>(form.Pages->widget(0)->layout()))
    general->insertRow(1, QStringLiteral("Цвет фигур:"), colour);
  QObject::connect(colour, &QPushButton::clicked, &form, [&form, colour, &chosen] {
    QColorDialog dialog(chosen, &form);
    dialog.setObjectName(QStringLiteral("FigureColorDialog"));
    dialog.setWindowTitle(QStringLiteral("Цвет фигур"));
    if (ui::ShowModal(dialog) != ui::mrOk || !dialog.currentColor().isValid()) return;
    chosen = dialog.currentColor();
    ShowSwatch(colour, chosen);
  });
  if (Kind >= 0) {
    const int at = form.KindCombo->findData(Kind);
    if (at >= 0) form.KindCombo->setCurrentIndex(at);
  }
  if (Renderer >= 0 && Renderer < form.RendererList->count()) form.RendererList->setCurrentRow(Renderer);
  form.Pages->setCurrentIndex(Page == 1 ? 1 : 0);
  if (ui::ShowModal(form) != ui::mrOk) return false;
  if (chosen != Layer->BaseColor()) Layer->SetOwnColor(chosen);
  // The map's layer takes the visibility ticked here: the window shows what
  // the map's layers say, its legend's tick included.
  if (THostLayer* host = Layer->HostLayer(); host && host->Visible() != Layer->Visible())
    host->SetVisible(Layer->Visible());
  // The layer's settings are part of the map: saved with its composition.
  if (Layer->HostLayer()) Layer->HostLayer()->SetUnsaved(true);
  if (Layer->Composition()) Layer->Composition()->RefreshContainers();
  return true;
}

void InstallHostLayerDialogs() {
  if (gInstalled) return;
  // Without the framework's dialog (its units not started) there is
  // nothing to add to.
  if (!EditLayerPropertiesHook()) return;
  gInstalled = true;
  gFrameworkHook = EditLayerPropertiesHook();
  EditLayerPropertiesHook() = [](TCompositionLayer* Layer, int32_t ActiveRenderer) {
    if (auto* host = dynamic_cast<THostFeatureLayer*>(Layer)) {
      // The button opens the general page; the framework's renderer rows ask
      // for the renderers.
      EditHostLayerProperties(host, ActiveRenderer > 0 ? 1 : 0);
      return;
    }
    if (gFrameworkHook) gFrameworkHook(Layer, ActiveRenderer);
  };
  RegisterLayerGui(&THostFeatureLayer::StaticClass(), &THostFeatureLayerGui::ClassInfo);
}

void UninstallHostLayerDialogs() {
  if (!gInstalled) return;
  gInstalled = false;
  UnregisterLayerGui(&THostFeatureLayer::StaticClass(), &THostFeatureLayerGui::ClassInfo);
  EditLayerPropertiesHook() = gFrameworkHook;
  gFrameworkHook = nullptr;
}

}  // namespace tavex::host
