/*
 * Supplies the default companion of a layer and the registry that picks a companion class for a
 * layer class. The base companion offers no menu verbs and forwards property editing to a
 * replaceable hook; descendants override what they need. Lookup climbs from the layer's class
 * through its parents until a binding fits, so a new layer class works without registering
 * anything. The registry and the hook are function-local statics, created on first use.
 */
#include "framework/compositions/layer_gui.h"

#include <vector>

#include "framework/compositions/folder_layers.h"

namespace tavex {

// Written out by hand because the macro needs a parent class; the null Parent marks the root of
// the companion classes.
const TCompositionLayerGuiClassDesc TCompositionLayerGui::ClassInfo{
    "TCompositionLayerGui", nullptr,
    [](TCompositionLayer* ALayer) -> TCompositionLayerGui* { return new TCompositionLayerGui(ALayer); }};

TAVEX_DEFINE_COMPOSITION_LAYER_GUI_CLASS(TFolderLayerGui, TCompositionLayerGui)

namespace {

struct TCompositionLayerGuiRegistration {
  TCompositionLayerClass LayerClass;
  TCompositionLayerGuiClass LayerGuiClass;
};

// Holds the bindings of the base layer and of folders from the first use,
// whichever unit asks first.
std::vector<TCompositionLayerGuiRegistration>& LayerGuiRegistry() {
  // A local static exists before its first caller continues, so units may register during their
  // own static initialisation in whatever order.
  static std::vector<TCompositionLayerGuiRegistration> registry{
      {&TCompositionLayer::StaticClass(), &TCompositionLayerGui::ClassInfo},
      {&TFolderLayer::StaticClass(), &TFolderLayerGui::ClassInfo}};
  return registry;
}

}  // namespace

// Clears the result before the lookup, so a failed query leaves null behind. No reference is added
// on success: the pointer is valid only as long as the companion.
HRESULT TCompositionLayerGui::QueryInterface(const TGUID& iid, void** obj) {
  if (!obj) return E_POINTER;
  *obj = nullptr;
  return GetInterface(iid, obj) ? S_OK : E_NOINTERFACE;
}

// A descendant with more interfaces should answer its own and pass the rest on here, or IUnknown
// is lost.
bool TCompositionLayerGui::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IUnknown::IID) {
    *obj = static_cast<IUnknown*>(this);
    return true;
  }
  return false;
}

QString TCompositionLayerGui::LayerType() { return QStringLiteral("слой"); }

void TCompositionLayerGui::EditRenderer(int32_t NodeTag, int32_t NodeTagEx, int32_t X, int32_t Y) {
  (void)NodeTag, (void)NodeTagEx, (void)X, (void)Y;
  // The legend node and the position are ignored; the dialog is asked to show renderer 1.
  EditProperties(1);
}

// With a count of 0 no index is valid, so the getter returns the empty verb for whatever it is
// given. An override of the count needs matching overrides of the getter and the executor; the
// other three verb groups follow the same pattern.
int32_t TCompositionLayerGui::GetLayerVerbCount() { return 0; }
TMenuVerb TCompositionLayerGui::GetLayerVerb(int32_t Index) {
  (void)Index;
  return EmptyMenuVerb;
}
void TCompositionLayerGui::ExecuteLayerVerb(int32_t Index, ICompositionContainer* Container) {
  (void)Index, (void)Container;
}

int32_t TCompositionLayerGui::GetExportVerbCount() { return 0; }
TMenuVerb TCompositionLayerGui::GetExportVerb(int32_t Index) {
  (void)Index;
  return EmptyMenuVerb;
}
void TCompositionLayerGui::ExecuteExportVerb(int32_t Index, ICompositionContainer* Container) {
  (void)Index, (void)Container;
}

int32_t TCompositionLayerGui::GetImportVerbCount() { return 0; }
TMenuVerb TCompositionLayerGui::GetImportVerb(int32_t Index) {
  (void)Index;
  return EmptyMenuVerb;
}
void TCompositionLayerGui::ExecuteImportVerb(int32_t Index, ICompositionContainer* Container) {
  (void)Index, (void)Container;
}

int32_t TCompositionLayerGui::GetSelectVerbCount() { return 0; }
TMenuVerb TCompositionLayerGui::GetSelectVerb(int32_t Index) {
  (void)Index;
  return EmptyMenuVerb;
}
void TCompositionLayerGui::ExecuteSelectVerb(int32_t Index, ICompositionContainer* Container) {
  (void)Index, (void)Container;
}

void TCompositionLayerGui::EditProperties(int32_t ActiveRenderer) {
  // Calling an empty std::function throws, so an unset hook is tested first.
  if (const TEditLayerPropertiesHook& hook = EditLayerPropertiesHook()) hook(FLayer, ActiveRenderer);
}

QString TFolderLayerGui::LayerType() { return QStringLiteral("папка слоёв"); }

// Returned by reference so that a dialog unit can assign to it.
TEditLayerPropertiesHook& EditLayerPropertiesHook() {
  static TEditLayerPropertiesHook hook;
  return hook;
}

void RegisterLayerGui(TCompositionLayerClass LayerClass, TCompositionLayerGuiClass LayerGuiClass) {
  if (!LayerClass || !LayerGuiClass) return;
  // Duplicates are not checked. Lookup takes the first match, so a second binding for the same
  // layer class has no effect until the earlier one is removed.
  LayerGuiRegistry().push_back({LayerClass, LayerGuiClass});
}

void UnregisterLayerGui(TCompositionLayerClass LayerClass, TCompositionLayerGuiClass LayerGuiClass) {
  auto& r = LayerGuiRegistry();
  for (auto it = r.begin(); it != r.end(); ++it)
    if (it->LayerClass == LayerClass && it->LayerGuiClass == LayerGuiClass) {
      r.erase(it);
      // Erasing invalidates the iterator, so the loop must end here; a pair bound twice needs two
      // calls.
      return;
    }
}

TCompositionLayerGuiClass LayerGuiClassFor(TCompositionLayerClass LayerClass) {
  const TCompositionLayerClass base = &TCompositionLayer::StaticClass();
  // For an unbound class derived from TFolderLayer, the first round finds nothing and the second
  // finds the folder binding. The walk ends above the base layer class.
  for (TCompositionLayerClass c = LayerClass; c && c->InheritsFrom(base); c = c->Parent) {
    for (const TCompositionLayerGuiRegistration& r : LayerGuiRegistry())
      if (r.LayerClass == c) return r.LayerGuiClass;
  }
  // Reached for a null class, a class outside the layer hierarchy, or when the base binding was
  // removed.
  return &TCompositionLayerGui::ClassInfo;
}

}  // namespace tavex
