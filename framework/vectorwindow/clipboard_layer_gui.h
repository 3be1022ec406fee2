#pragma once
// A vector layer companion that answers IVectorLayerClipboard: descendants
// give its three operations (and their own class information).

#include "framework/vectors/vector_layer_gui.h"

namespace tavex {

class TClipboardLayerGui : public TVectorLayerGui, public IVectorLayerClipboard {
 public:
  using TVectorLayerGui::TVectorLayerGui;
  HRESULT QueryInterface(const TGUID& iid, void** obj) override { return TVectorLayerGui::QueryInterface(iid, obj); }
  uint32_t AddRef() override { return uint32_t(-1); }
  uint32_t Release() override { return uint32_t(-1); }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == IVectorLayerClipboard::IID) {
      *obj = static_cast<IVectorLayerClipboard*>(this);
      return true;
    }
    return TVectorLayerGui::GetInterface(iid, obj);
  }
};

}  // namespace tavex
