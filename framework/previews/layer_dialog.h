#pragma once
// The open dialog of map layer files, previewing the selected file as a
// layer of a composition of its own.

#include <memory>

#include "framework/previews/preview_dialog.h"

namespace tavex {

class TLayeredComposition;

class TOpenLayerDialog : public TCustomPreviewDialog {
 public:
  explicit TOpenLayerDialog(QWidget* Owner = nullptr);
  ~TOpenLayerDialog() override;
  TLayeredComposition& Composition() const { return *FComposition; }

 protected:
  void DrawPreview(TCustomContainer* View) override;
  TFlatRect GetFullExtent() override;
  void GetPreviewText(QString& Text) override;
  void UnloadPreview() override;
  void LoadPreview() override;

 private:
  std::unique_ptr<TLayeredComposition> FComposition;
};

}  // namespace tavex
