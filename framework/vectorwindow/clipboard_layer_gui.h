#pragma once
// The optional interfaces of a vector layer's companion that the vector
// editing window asks for: blocks of figures in files, and a companion base
// that answers IVectorLayerClipboard (descendants give its three operations
// and their own class information).

#include "framework/vectors/vector_layer_gui.h"

namespace tavex {

// Saves the layer's selected figures to a file the companion chooses.
class IVectorLayerBlockSave : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{4D2DED34-F3F9-447D-BAA2-2F9AD063728C}"_guid;
  virtual void SaveBlock() = 0;
};

// Loads figures from a file into the layer and leaves them selected.
class IVectorLayerBlockLoad : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{BF7BB955-6BC0-4F63-96CF-35E7D0ED34C4}"_guid;
  virtual void LoadBlock() = 0;
};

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
