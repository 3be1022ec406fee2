/*
 * Previews a map layer file by adding it to a composition the dialog owns, which then supplies the
 * text, the extent and the picture. The base dialog sets the order of calls: unload, load, text,
 * then drawing through the view's callbacks.
 */
#include "framework/previews/layer_dialog.h"

#include <QPainter>

#include "framework/compositions/composition_page.h"
#include "framework/compositions/folder_layers.h"
#include "framework/compositions/layer_registry.h"
#include "framework/compositions/layered_composition.h"
#include "framework/coordinates/transformator.h"
#include "framework/mapwindow/container.h"
#include "platform/system/exception.h"

namespace tavex {

TOpenLayerDialog::TOpenLayerDialog(QWidget* Owner)
    : TCustomPreviewDialog(Owner), FComposition(std::make_unique<TLayeredComposition>()) {
  // Files that do not load are only shown as unavailable, without messages.
  FComposition->SetPreviewLoadMode(true);
  SetFilter(LayerFilesFilter());
}

TOpenLayerDialog::~TOpenLayerDialog() = default;

void TOpenLayerDialog::LoadPreview() {
  TCompositionPage* page = FComposition->ActivePage();
  // Throwing is how a failed load is reported: the base dialog catches it and shows the file as
  // unavailable.
  if (!page || !page->AddLayer(SavedFilename(), nullptr)) throw EAbort();
}

// Runs before each load and again on closing, so the page holds at most the layer of the selected
// file.
void TOpenLayerDialog::UnloadPreview() {
  try {
    if (TCompositionPage* page = FComposition->ActivePage()) page->Layers()->Clear();
  } catch (...) {
  }
}

void TOpenLayerDialog::GetPreviewText(QString& Text) { Text = FComposition->Description(); }

TFlatRect TOpenLayerDialog::GetFullExtent() { return FComposition->FullFlatExtent(); }

void TOpenLayerDialog::DrawPreview(TCustomContainer* View) {
  // A view may ask for drawing before it has an image, and QPainter cannot paint on a null one.
  if (!View || !View->Content() || View->Content()->isNull()) return;
  QImage* content = View->Content();
  QPainter painter(content);
  const TRect device{0, 0, content->width(), content->height()};
  FComposition->Paint(&painter, device, View->ViewOrigin(), View->ViewScale(), View->ScaleXY(),
                      View->SizeFactor() * 0.2, false, false, true, 0);
}

}  // namespace tavex
