#pragma once
// Test support: a vector layer companion that answers figure verbs and a
// clipboard and keeps what it was asked.

#include <optional>

#include "framework/vectors/vector_layer_gui.h"

namespace tavex::vectortest {

// A companion with two verbs and a clipboard that fills on a copy; it keeps
// the window it was handed, the verb run and the point it was run at.
class TAskedGui : public TVectorLayerGui, public IVectorLayerClipboard {
  TAVEX_COMPOSITION_LAYER_GUI_CLASS()

 public:
  using TVectorLayerGui::TVectorLayerGui;
  HRESULT QueryInterface(const TGUID& iid, void** obj) override { return TVectorLayerGui::QueryInterface(iid, obj); }
  uint32_t AddRef() override { return uint32_t(-1); }
  uint32_t Release() override { return uint32_t(-1); }

  static inline std::optional<IVectorEditWindow*> Window;
  static inline int Executed = -1;
  static inline TModelPoint At{};
  static inline bool Full = false;

  int32_t GetFigureVerbCount(TFigure*) override { return 2; }
  TMenuVerb GetFigureVerb(IVectorEditWindow* Container, TFigure*, int32_t Index, TModelPoint&) override {
    Window = Container;
    TMenuVerb V;
    V.Caption = Index == 0 ? QStringLiteral("Свойства") : QStringLiteral("Удалить");
    return V;
  }
  void ExecuteFigureVerb(IVectorEditWindow* Container, TFigure*, int32_t Index, TModelPoint& Pos) override {
    Window = Container;
    Executed = Index;
    At = Pos;
  }
  bool CanPaste() override { return Full; }
  bool CopyToClipboard() override { return Full = true; }
  bool PasteFromClipboard(IVectorEditWindow* Container) override {
    Window = Container;
    return Full;
  }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == IVectorLayerClipboard::IID) {
      *obj = static_cast<IVectorLayerClipboard*>(this);
      return true;
    }
    return TVectorLayerGui::GetInterface(iid, obj);
  }
};
// Inline: the vector tests and the vector window tests share it.
inline TAVEX_DEFINE_COMPOSITION_LAYER_GUI_CLASS(TAskedGui, TVectorLayerGui)

}  // namespace tavex::vectortest
