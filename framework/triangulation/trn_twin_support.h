#pragma once
// What the triangulation twins share: calling a script's callback object
// and appending to a script's collection.

#include <functional>

#include "framework/scripting/collections.h"
#include "platform/automation/dispatch.h"

namespace tavex {

// Calls the callback through its typed interface I or, lacking it, through
// its default member with Args. The callee's result code is not looked at.
void TrnInvokeDefault(IUnknown* Callback, const TGUID& TypedIID, const TVariantArgs& Args);
template <class I, class F>
void TrnCallScript(IUnknown* Callback, F&& Typed, const TVariantArgs& Args) {
  if (!Callback) return;
  ComPtr<I> typed;
  if (Callback->QueryInterface(I::IID, typed.ReleaseAndGetAddressOf()) == S_OK && typed) {
    Typed(typed.get());
    return;
  }
  TrnInvokeDefault(Callback, I::IID, Args);
}
// Fails, with a message, for an object that offers neither way of being
// called; nil passes.
void TrnRequireCallback(IUnknown* Callback, const TGUID& TypedIID);
// A new collection in place of nil; the collection.
ComPtr<ICollection> TrnEnsureCollection(ComPtr<ICollection>& Collection);
void TrnAddToCollection(ComPtr<ICollection>& Collection, const ComPtr<IDispatch>& Item);

}  // namespace tavex
