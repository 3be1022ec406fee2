/*
 * Puts an automation object in front of a TLayerDataset so that scripts and the host can drive it.
 * Calls arrive through the dispatch table or the interface, fetch the dataset afresh with
 * LayerDataset(), and are forwarded to it, with figures, layers and browser items converted
 * between their interfaces and the inner objects on the way. LayerDatasetCom finds or makes the
 * wrapper of an existing dataset, while RegisterLayerDatasetClass lets scripts create one by class
 * id, in which case Initialize supplies the dataset.
 */
#include "framework/vectors/layer_dataset_twin.h"

#include <mutex>

#include "framework/compositions/layer_twins.h"
#include "framework/figures/figure.h"
#include "framework/figures/figure_automation.h"
#include "framework/linkeddb/browser_items_com.h"
#include "framework/vectors/layer_dataset.h"
#include "framework/vectors/vector_layer.h"
#include "platform/automation/factory.h"

namespace tavex {

// Looks for a wrapper already tied to the dataset before making one, so repeated calls for a live
// twin return the same object. A null dataset gives an empty pointer.
ComPtr<ILayerDataset> LayerDatasetCom(TLayerDataset* Dataset, bool OwnComponent) {
  if (!Dataset) return {};
  TDataSet* Component = Dataset;
  if (TCCustomComponent* Found = FindComComponent(Component)) {
    auto* Twin = dynamic_cast<TCLayerDataset*>(Found);
    if (!Twin) throw EInvalidCast(QStringLiteral("Недопустимое приведение типа"));
    return ComPtr<ILayerDataset>(static_cast<ILayerDataset*>(Twin));
  }
  ComPtr<TCLayerDataset> Twin = MakeComObject<TCLayerDataset>(Dataset);
  // Ownership is set on a new twin alone: when an existing one was found above, OwnComponent is
  // ignored and that twin keeps the ownership it had.
  Twin->SetOwnComponent(OwnComponent);
  return ComPtr<ILayerDataset>(static_cast<ILayerDataset*>(Twin.get()));
}

void RegisterLayerDatasetClass() {
  // The once flag covers calls from several threads, and the factory lookup leaves a class id that
  // is already registered untouched. If registration throws, the flag stays unset and the next
  // call tries again.
  static std::once_flag Once;
  std::call_once(Once, [] {
    if (!ComClassManager().GetFactoryFromClassID(CLASS_LayerDataset))
      RegisterAutoObjectFactory<TCLayerDataset>(CLASS_LayerDataset, QStringLiteral("LayerDataset"),
                                                QStringLiteral("Набор данных слоя"), ILayerDataset::IID, GUID_NULL,
                                                ciMultiInstance);
  });
}

TCLayerDataset::TCLayerDataset(TLayerDataset* ADataset) : TCDataset(ADataset) {}

void TCLayerDataset::Initialize() {
  TCDataset::Initialize();
  // A twin a script makes gets a closed dataset of its own.
  if (!Component()) {
    // Nothing else holds the new dataset, so the twin must own it.
    SetComponent(static_cast<TDataSet*>(new TLayerDataset()));
    SetOwnComponent(true);
  }
}

// The cast gives null both for a missing dataset and for one of another class, so callers need a
// single null test for the two cases.
TLayerDataset* TCLayerDataset::LayerDataset() const { return dynamic_cast<TLayerDataset*>(Dataset()); }

const TDispatchTable& TCLayerDataset::DispatchTable() const {
  return InterfaceDispatchTable<TCLayerDataset, IDataset, ILayerDataset>();
}

bool TCLayerDataset::GetInterface(const TGUID& iid, void** obj) {
  // The cast matters because the interface is a virtual base and its address may differ from that
  // of the whole object. Other ids are left to the base class.
  if (iid == ILayerDataset::IID) {
    *obj = static_cast<ILayerDataset*>(this);
    return true;
  }
  return TCDataset::GetInterface(iid, obj);
}

ComPtr<IFigure> TCLayerDataset::AloneFigure() {
  TLayerDataset* D = LayerDataset();
  return D && D->Layer() && D->AloneFigure() ? D->AloneFigure()->Com() : nullptr;
}

void TCLayerDataset::SetAloneFigure(IUnknown* Value) {
  TLayerDataset* D = LayerDataset();
  if (!D) return;
  TFigure* F = FigureOfIntf(Value);
  // Assigning the figure that is already set stops here, so activation runs on a real change, and
  // after the new figure is in place.
  if (F == D->AloneFigure()) return;
  D->SetAloneFigure(F);
  D->ActivateAloneFigure();
}

// Unlike AloneFigure, this also needs the dataset to be active; GetFigure is not called on a
// closed one.
ComPtr<IFigure> TCLayerDataset::Figure() {
  TLayerDataset* D = LayerDataset();
  TFigure* F = D && D->Layer() && D->Active() ? D->GetFigure() : nullptr;
  return F ? F->Com() : nullptr;
}

void TCLayerDataset::SetFigure(IUnknown* Value) {
  if (TLayerDataset* D = LayerDataset()) D->SetFigure(FigureOfIntf(Value));
}

int32_t TCLayerDataset::MainFieldCount() { return LayerDataset() ? LayerDataset()->MainFieldCount() : 0; }
int32_t TCLayerDataset::VirtualFieldOffset() { return LayerDataset() ? LayerDataset()->VirtualFieldOffset() : 0; }
bool TCLayerDataset::FieldLinked(int32_t Index) { return LayerDataset() && LayerDataset()->FieldLinked(Index); }
int32_t TCLayerDataset::FieldLinkStatus(int32_t Index) {
  return LayerDataset() ? int32_t(LayerDataset()->FieldLinkStatus(Index)) : 0;
}
bool TCLayerDataset::SelectNone() { return LayerDataset() && LayerDataset()->SelectNone(); }
bool TCLayerDataset::SelectAll() { return LayerDataset() && LayerDataset()->SelectAll(); }
bool TCLayerDataset::SelectInvert() { return LayerDataset() && LayerDataset()->SelectInvert(); }

void TCLayerDataset::SortRecords(const QString& Field1, const QString& Field2, const QString& Field3, bool Ascending1,
                                 bool Ascending2, bool Ascending3) {
  if (TLayerDataset* D = LayerDataset()) D->SortRecords(Field1, Field2, Field3, Ascending1, Ascending2, Ascending3);
}

void TCLayerDataset::ExcludeSelected() {
  if (TLayerDataset* D = LayerDataset()) D->ExcludeSelected(false);
}
void TCLayerDataset::ExcludeNonSelected() {
  if (TLayerDataset* D = LayerDataset()) D->ExcludeNonSelected();
}

ComPtr<IDispatch> TCLayerDataset::Layer() {
  TLayerDataset* D = LayerDataset();
  if (!D || !D->Layer()) return nullptr;
  ComPtr<ICompositionLayer> Twin = D->Layer()->GetCom();
  return ComPtr<IDispatch>(static_cast<IDispatch*>(Twin.get()));
}

void TCLayerDataset::SetLayer(IUnknown* Value) {
  // A layer that is not a TVectorLayer becomes null in the cast, so the dataset receives
  // SetLayer(nullptr) and no exception is raised here.
  if (TLayerDataset* D = LayerDataset()) D->SetLayer(dynamic_cast<TVectorLayer*>(CompositionLayerOfIntf(Value)));
}

// The neutral answer is -1 here, not the 0 used by the other integer members.
int32_t TCLayerDataset::DefId() { return LayerDataset() ? LayerDataset()->DefId() : -1; }
void TCLayerDataset::SetDefId(int32_t Value) {
  if (TLayerDataset* D = LayerDataset()) D->SetDefId(Value);
}
// Answers true without a dataset, whereas the other flags answer false.
bool TCLayerDataset::NoLinks() { return !LayerDataset() || LayerDataset()->NoLinks(); }
void TCLayerDataset::SetNoLinks(bool Value) {
  if (TLayerDataset* D = LayerDataset()) D->SetNoLinks(Value);
}
int32_t TCLayerDataset::Mode() { return LayerDataset() ? int32_t(LayerDataset()->Mode()) : 0; }
void TCLayerDataset::SetMode(int32_t Value) {
  TLayerDataset* D = LayerDataset();
  if (!D) return;
  // The check precedes the enum cast and relies on ldmLayerFigures and ldmStructure being the
  // lowest and highest modes; a mode added outside them would be refused until the bounds change.
  if (Value < ldmLayerFigures || Value > ldmStructure)
    throw Exception(QStringLiteral("Недопустимый режим набора данных слоя: %1").arg(Value));
  D->SetMode(TLayerDatasetMode(Value));
}

ComPtr<IBrowserItems> TCLayerDataset::BrowserItems() {
  return LayerDataset() ? Com(LayerDataset()->BrowserItems()) : nullptr;
}
ComPtr<IBrowserItems> TCLayerDataset::MainBrowserItems() {
  return LayerDataset() ? Com(LayerDataset()->MainBrowserItems()) : nullptr;
}
void TCLayerDataset::SetBrowserItems(IUnknown* Value) {
  if (TLayerDataset* D = LayerDataset()) D->AssignBrowserItems(BrowserItemsOf(Value));
}

}  // namespace tavex
