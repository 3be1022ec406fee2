#pragma once
// The user-interface side of a layer, kept apart from the layer: a
// companion supplies the layer's menu verbs (layer, export, import and
// select verbs) and opens its property dialogs. A registry filled on first
// use binds layer classes to companion classes; a layer gets the companion
// registered for its own class or its nearest registered ancestor,
// TCompositionLayerGui at the latest.

#include <QString>
#include <cstdint>
#include <functional>

#include "core/containers/object.h"
#include "core/text/text_helpers.h"
#include "framework/compositions/composition_layer.h"
#include "platform/automation/unknown.h"

namespace tavex {

class ICompositionContainer;
class TCompositionLayerGui;

// The class reference of a companion: its name, base and virtual
// constructor.
struct TCompositionLayerGuiClassDesc {
  const char* Name;
  const TCompositionLayerGuiClassDesc* Parent;
  TCompositionLayerGui* (*Create)(TCompositionLayer* ALayer);
};
using TCompositionLayerGuiClass = const TCompositionLayerGuiClassDesc*;

#define TAVEX_COMPOSITION_LAYER_GUI_CLASS()                            \
 public:                                                              \
  static const ::tavex::TCompositionLayerGuiClassDesc ClassInfo;      \
  ::tavex::TCompositionLayerGuiClass ClassType() const override { return &ClassInfo; }

#define TAVEX_DEFINE_COMPOSITION_LAYER_GUI_CLASS(Class, ParentClass)                                 \
  const ::tavex::TCompositionLayerGuiClassDesc Class::ClassInfo{                                     \
      #Class, &ParentClass::ClassInfo,                                                               \
      [](::tavex::TCompositionLayer* ALayer) -> ::tavex::TCompositionLayerGui* { return new Class(ALayer); }};

// Answers interface queries (a descendant may offer more, such as a
// clipboard interface) without reference counting: the layer owns it.
class TCompositionLayerGui : public TObject, public virtual IUnknown {
 public:
  static const TCompositionLayerGuiClassDesc ClassInfo;
  virtual TCompositionLayerGuiClass ClassType() const { return &ClassInfo; }

  explicit TCompositionLayerGui(TCompositionLayer* ALayer) : FLayer(ALayer) {}
  ~TCompositionLayerGui() override = default;

  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  uint32_t AddRef() override { return uint32_t(-1); }
  uint32_t Release() override { return uint32_t(-1); }

  TCompositionLayer* Layer() const { return FLayer; }
  // The kind of layer in the user's words: "слой".
  virtual QString LayerType();

  // The renderer of a legend node: here the properties dialog.
  virtual void EditRenderer(int32_t NodeTag, int32_t NodeTagEx, int32_t X, int32_t Y);
  // Verbs of the layer's menu; Container is the map window the command
  // comes from (nil when none).
  virtual int32_t GetLayerVerbCount();
  virtual TMenuVerb GetLayerVerb(int32_t Index);
  virtual void ExecuteLayerVerb(int32_t Index, ICompositionContainer* Container);
  virtual int32_t GetExportVerbCount();
  virtual TMenuVerb GetExportVerb(int32_t Index);
  virtual void ExecuteExportVerb(int32_t Index, ICompositionContainer* Container);
  virtual int32_t GetImportVerbCount();
  virtual TMenuVerb GetImportVerb(int32_t Index);
  virtual void ExecuteImportVerb(int32_t Index, ICompositionContainer* Container);
  virtual int32_t GetSelectVerbCount();
  virtual TMenuVerb GetSelectVerb(int32_t Index);
  virtual void ExecuteSelectVerb(int32_t Index, ICompositionContainer* Container);

  // Opens the layer's properties dialog through EditLayerPropertiesHook;
  // nothing when no dialog is plugged in.
  void EditProperties(int32_t ActiveRenderer);

 protected:
  // The interfaces the companion answers (without adding a reference).
  virtual bool GetInterface(const TGUID& iid, void** obj);

 private:
  TCompositionLayer* FLayer;
};

class TFolderLayerGui : public TCompositionLayerGui {
  TAVEX_COMPOSITION_LAYER_GUI_CLASS()

 public:
  using TCompositionLayerGui::TCompositionLayerGui;
  // "папка слоёв".
  QString LayerType() override;
};

// Where a layer-properties dialog is plugged in: called with the layer and
// the renderer to show first. Empty at start.
using TEditLayerPropertiesHook = std::function<void(TCompositionLayer* Layer, int32_t ActiveRenderer)>;
TEditLayerPropertiesHook& EditLayerPropertiesHook();

// Appends a binding; ignored when either class is nil. The bindings of the
// base layer and of folders are there from the first use.
void RegisterLayerGui(TCompositionLayerClass LayerClass, TCompositionLayerGuiClass LayerGuiClass);
// Removes the first binding of LayerClass to LayerGuiClass (a unit that
// bound them shuts down).
void UnregisterLayerGui(TCompositionLayerClass LayerClass, TCompositionLayerGuiClass LayerGuiClass);
// The companion class of LayerClass or of its nearest ancestor with a
// binding; TCompositionLayerGui when none.
TCompositionLayerGuiClass LayerGuiClassFor(TCompositionLayerClass LayerClass);

}  // namespace tavex
