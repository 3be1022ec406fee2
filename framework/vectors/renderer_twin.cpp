/*
 * Lets scripts drive a renderer through an automation object whose members forward to the
 * TRenderer held in FRenderer. Attach ties the two together by setting FRenderer and the
 * renderer's slot, and TargetDestroyed clears FRenderer again. Since FRenderer may become null at
 * any time between calls, the members test it first and fall back to values such as 0, false or an
 * empty string.
 */
#include "framework/vectors/renderer_twin.h"

#include "framework/compositions/composition_layer.h"
#include "framework/compositions/layer_twins.h"
#include "framework/linkeddb/browser_items_com.h"
#include "framework/vectors/renderers.h"
#include "framework/vectors/vector_layer.h"

namespace tavex {

ComPtr<IRenderer> RendererCom(TRenderer* Renderer) {
  return linkeddb_com_detail::CompanionOf<TCRenderer>(Renderer, CLASS_Renderer, QStringLiteral("Renderer"),
                                                      IRenderer::IID);
}

TCRenderer::~TCRenderer() {
  // The slot is emptied only while it still holds this twin, so a twin attached later is not
  // knocked out by the end of an earlier one.
  if (FRenderer && FRenderer->ComSlot().Get() == this) FRenderer->ComSlot().Set(nullptr);
}

void TCRenderer::Attach(TRenderer* Value) {
  FRenderer = Value;
  if (Value) Value->ComSlot().Set(this);
}

const TDispatchTable& TCRenderer::DispatchTable() const { return InterfaceDispatchTable<TCRenderer, IRenderer>(); }

bool TCRenderer::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IRenderer::IID) {
    *obj = static_cast<IRenderer*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

int32_t TCRenderer::SupportedLayers() {
  if (!FRenderer) return 0;
  uint32_t Mask = 0;
  // Each shape code becomes the bit of that number: codes 1, 3, 5 and 8 give 2 + 8 + 32 + 256 =
  // 298. Codes from 32 up have no bit in the result and are left out.
  for (uint8_t Code : FRenderer->ClassType()->SupportedLayers())
    if (Code < 32) Mask |= uint32_t(1) << Code;
  return int32_t(Mask);
}

void TCRenderer::InvalidateFigureData() {
  if (FRenderer) FRenderer->InvalidateFigureData();
}
int32_t TCRenderer::VisibleState() { return FRenderer ? int32_t(FRenderer->GetVisibleState()) : 0; }
ComPtr<IDispatch> TCRenderer::Layer() {
  if (!FRenderer || !FRenderer->Layer()) return nullptr;
  ComPtr<ICompositionLayer> Twin = FRenderer->Layer()->GetCom();
  return ComPtr<IDispatch>(static_cast<IDispatch*>(Twin.get()));
}
QString TCRenderer::Caption() { return FRenderer ? FRenderer->Caption() : QString(); }
void TCRenderer::SetCaption(const QString& Value) {
  if (FRenderer) FRenderer->SetCaption(Value);
}
bool TCRenderer::Visible() { return FRenderer && FRenderer->GetVisible(); }
void TCRenderer::SetVisible(bool Value) {
  if (FRenderer) FRenderer->SetVisible(Value);
}
bool TCRenderer::WithLegend() { return FRenderer && FRenderer->WithLegend(); }
void TCRenderer::SetWithLegend(bool Value) {
  if (FRenderer) FRenderer->SetWithLegend(Value);
}
int32_t TCRenderer::Index() { return FRenderer ? FRenderer->Index() : -1; }
void TCRenderer::SetIndex(int32_t Value) {
  if (FRenderer) FRenderer->SetIndex(Value);
}
int32_t TCRenderer::KindCode() { return FRenderer ? FRenderer->GetKindCode() : 0; }

void TCRenderer::Delete() {
  if (!FRenderer) return;
  // Kept in a local because removal destroys the renderer and so resets FRenderer.
  TRenderer* R = FRenderer;
  TVectorLayer* L = R->Layer();
  TRenderers* List = L ? L->GetDefIDRenderers(R->DefId()) : R->Owner();
  if (!List) List = R->Owner();
  // Freeing the renderer detaches this twin through its slot.
  if (List) List->Remove(R);
}

bool TCRenderer::EditProperties(const ComPtr<IDispatch>& Container) {
  if (!FRenderer) return false;
  // A null container, or one that is no composition twin, casts to null, and the editor then runs
  // without a container.
  auto* Window = dynamic_cast<ICompositionContainerTwin*>(Container.get());
  return FRenderer->EditProperties(0, Window ? Window->CompositionContainer() : nullptr);
}

}  // namespace tavex
