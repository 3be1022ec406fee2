/*
 * Answers which layers, compositions and windows show a data client, and passes on news that a
 * data object's modified state changed. The searches share one walk over the live layered
 * compositions, their pages and their folder trees, and differ in what they collect from a
 * matching layer. Installing the hooks connects this code to the file manager, which then gets
 * layer captions and reports changed data here. The installed flag and listener cookie live in one
 * static record, so installing and uninstalling must come in pairs. The two corner getters stand
 * apart from all this and choose between stored and default sheet corners.
 */
#include "framework/compositions/geo_composition.h"

#include <algorithm>

#include "core/startup/startup.h"
#include "framework/compositions/composition_cache.h"
#include "framework/compositions/composition_layer.h"
#include "framework/compositions/composition_lists.h"
#include "framework/compositions/composition_page.h"
#include "framework/compositions/folder_layers.h"
#include "framework/files/file_manager.h"

namespace tavex {

TModelPoint TGeoComposition::UsedLocalPlanetableTopLeft() const {
  // The flag alone decides: a corner stored while it is off is kept but not returned until the
  // flag is turned on.
  return FOtherPlanetableSystem ? FLocalPlanetableTopLeft : kDefaultLocalPlanetableTopLeft;
}

TModelPoint TGeoComposition::UsedStatePlanetableTopLeft() const {
  return FOtherPlanetableSystem ? FStatePlanetableTopLeft : kDefaultStatePlanetableTopLeft;
}

// Named: the area's sources are compiled in batches, where file-local
// helpers of other files are visible.
namespace geo_impl {

// Visits a layer before its sublayers. The layer is cast after Visit returns, so a visitor must
// leave it alive; the count is read again on each step.
template <class F>
void ForEachLayerBelow(TFolderLayer* Folder, F&& Visit) {
  if (!Folder) return;
  for (int32_t i = 0; i < Folder->LayerCount(); ++i) {
    TCompositionLayer* Layer = Folder->Layers(i);
    Visit(Layer);
    if (auto* Sub = dynamic_cast<TFolderLayer*>(Layer)) ForEachLayerBelow(Sub, Visit);
  }
}

// Every layer of every page of every live layered composition. The list of
// compositions is copied first: a visitor may make or free compositions.
template <class F>
void ForEachLayerOfAllCompositions(F&& Visit) {
  for (TComposition* Composition : CompositionList().ToVector()) {
    // The list may also hold compositions without pages of layers; the cast skips those.
    auto* Layered = dynamic_cast<TLayeredComposition*>(Composition);
    if (!Layered) continue;
    for (int32_t p = 0; p < Layered->PageCount(); ++p) {
      TCompositionPage* Page = Layered->GetPage(p);
      ForEachLayerBelow(Page->Layers(), [&](TCompositionLayer* Layer) { Visit(Layered, Layer); });
    }
  }
}

// Asks the layer for its client of the same type and compares pointers, so an equal but separate
// client object does not match.
bool ShowsClient(TCompositionLayer* Layer, TDataClient* Client) {
  return Client && Layer && Layer->GetClientOfType(Client->ClientType()) == Client;
}

// Matches on the data object rather than the client, so a layer is found through whichever of its
// clients holds Data.
bool HoldsData(TCompositionLayer* Layer, TObject* Data) {
  if (!Layer || !Data) return false;
  const int32_t Count = Layer->GetClientCount();
  for (int32_t i = 0; i < Count; ++i) {
    TDataClient* Client = Layer->GetClient(i);
    if (Client && Client->Data() == Data) return true;
  }
  return false;
}

// Drops null and repeated items and keeps the order of first appearance. The linear search suits
// short lists.
template <class T>
void AppendOnce(std::vector<T*>& List, T* Item) {
  if (Item && std::find(List.begin(), List.end(), Item) == List.end()) List.push_back(Item);
}

QStringList DataClientLayerCaptions(TDataClient* Client) {
  QStringList Captions;
  for (TCompositionLayer* Layer : FindDataClientLayers(Client)) Captions << Layer->Caption();
  return Captions;
}

// ListenerCookie has a meaning only while Installed is true.
struct THooks {
  bool Installed = false;
  int32_t ListenerCookie = 0;
};

THooks& Hooks() {
  static THooks hooks;
  return hooks;
}

}  // namespace geo_impl

std::vector<TCompositionLayer*> FindDataClientLayers(TDataClient* Client) {
  std::vector<TCompositionLayer*> Result;
  if (!Client) return Result;
  geo_impl::ForEachLayerOfAllCompositions([&](TLayeredComposition*, TCompositionLayer* Layer) {
    if (geo_impl::ShowsClient(Layer, Client)) Result.push_back(Layer);
  });
  return Result;
}

std::vector<TLayeredComposition*> FindDataClientCompositions(TDataClient* Client) {
  std::vector<TLayeredComposition*> Result;
  if (!Client) return Result;
  // A composition with two matching layers is reached twice here, hence AppendOnce.
  geo_impl::ForEachLayerOfAllCompositions([&](TLayeredComposition* Composition, TCompositionLayer* Layer) {
    if (geo_impl::ShowsClient(Layer, Client)) geo_impl::AppendOnce(Result, Composition);
  });
  return Result;
}

// A null client needs no check of its own: the composition search returns an empty list for it.
std::vector<ICompositionContainer*> FindDataClientContainers(TDataClient* Client) {
  std::vector<ICompositionContainer*> Result;
  for (TLayeredComposition* Composition : FindDataClientCompositions(Client)) {
    for (int32_t i = 0; i < Composition->ContainerCount(); ++i)
      geo_impl::AppendOnce(Result, Composition->Containers(i));
  }
  return Result;
}

void NotifyLayersDataModifiedChanged(TObject* Data) {
  if (!Data) return;
  // Gathered first: the handlers below may change the trees.
  std::vector<TCompositionLayer*> Layers;
  std::vector<ICompositionContainer*> Windows;
  geo_impl::ForEachLayerOfAllCompositions([&](TLayeredComposition* Composition, TCompositionLayer* Layer) {
    if (!geo_impl::HoldsData(Layer, Data)) return;
    Layers.push_back(Layer);
    for (int32_t i = 0; i < Composition->ContainerCount(); ++i) {
      ICompositionContainer* Window = Composition->Containers(i);
      // Showing a matching layer somewhere is not enough: the window's current layer must hold
      // Data too. With layers a and c on the data and b current, the window is left out.
      if (Window->IsLayeredContainer() && geo_impl::HoldsData(Window->CurrentLayer(), Data))
        geo_impl::AppendOnce(Windows, Window);
    }
  });
  // The window's reaction to a change of its current layer's data.
  for (ICompositionContainer* Window : Windows) Window->CurrentLayerDataChanged();
  // Layers come after the windows, so a window refreshes before ClientDataChanged has run on the
  // layers.
  for (TCompositionLayer* Layer : Layers) Layer->ClientDataChanged();
}

void InstallCompositionDataHooks() {
  geo_impl::THooks& H = geo_impl::Hooks();
  // A second listener would overwrite the cookie of the first, which could then no longer be
  // removed.
  if (H.Installed) return;
  SetDataClientLayersHook(&geo_impl::DataClientLayerCaptions);
  H.ListenerCookie = AddDataModifiedListener(&NotifyLayersDataModifiedChanged);
  H.Installed = true;
}

void UninstallCompositionDataHooks() {
  geo_impl::THooks& H = geo_impl::Hooks();
  if (!H.Installed) return;
  SetDataClientLayersHook(nullptr);
  RemoveDataModifiedListener(H.ListenerCookie);
  // Clearing the flag lets a later install register both hooks again.
  H.Installed = false;
}

void RegisterGeoCompositionProcedures() {
  RegisterInitProcedure(&InstallCompositionDataHooks, 0);
  RegisterDoneProcedure(&UninstallCompositionDataHooks, 0);
  RegisterDoneProcedure(&FreeCompositionPrinter, 0);
}

}  // namespace tavex
