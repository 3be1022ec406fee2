#pragma once
// A renderer as scripts see it (IRenderer): made on the first request and
// kept in the renderer's slot; once the renderer is gone (also by the
// twin's Delete) it answers neutral values and does nothing.

#include "core/comobjects/com_auto_object.h"
#include "framework/linkeddb/com_slot.h"
#include "framework/linkeddb/browser_items_com.h"
#include "platform/automation/dispatch.h"

namespace tavex {

class TRenderer;

#define TAVEX_IRENDERER_MEMBERS(M)                                           \
  M(METHOD, 0, 1, bool, EditProperties, (const ComPtr<IDispatch>& Container)) \
  M(METHOD, 1, 2, void, InvalidateFigureData, ())                            \
  M(GET, 2, 3, int32_t, SupportedLayers, ())                                 \
  M(GET, 3, 4, int32_t, VisibleState, ())                                    \
  M(GET, 4, 5, ComPtr<IDispatch>, Layer, ())                                 \
  M(GET, 5, 6, QString, Caption, ())                                         \
  M(PUT, 6, 6, void, Caption, (const QString& Value))                        \
  M(GET, 7, 7, bool, Visible, ())                                            \
  M(PUT, 8, 7, void, Visible, (bool Value))                                  \
  M(GET, 9, 8, bool, WithLegend, ())                                         \
  M(PUT, 10, 8, void, WithLegend, (bool Value))                              \
  M(GET, 11, 9, int32_t, Index, ())                                          \
  M(PUT, 12, 9, void, Index, (int32_t Value))                                \
  M(METHOD, 13, 10, void, Delete, ())                                        \
  M(GET, 14, 11, int32_t, KindCode, ())

class IRenderer : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{61070010-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IRenderer, TAVEX_IRENDERER_MEMBERS)
};
inline constexpr TGUID CLASS_Renderer = "{61070011-170B-11D7-A13A-0050BF5A903A}"_guid;

class TCRenderer : public TComAutoObject, public IRenderer, public TComLink {
 public:
  TCRenderer() = default;
  ~TCRenderer() override;
  TRenderer* Renderer() const { return FRenderer; }
  void Attach(TRenderer* Value);
  void TargetDestroyed() override { FRenderer = nullptr; }

  TAVEX_IRENDERER_MEMBERS(TAVEX_LINKEDDB_OVERRIDE_)
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  TRenderer* FRenderer = nullptr;
};

// The renderer's twin, made on first request; nil for nil.
ComPtr<IRenderer> RendererCom(TRenderer* Renderer);

}  // namespace tavex
