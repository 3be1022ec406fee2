/*
 * Carries automation calls to the vector window and wraps what it answers as automation objects. A
 * call found in the dispatch table lands in a TCVectorContainer method, which asks
 * VectorContainer() for the window and forwards to the window's own method. Arguments that are
 * interfaces are first turned back into layers and figures, and integers meant as enums are cut to
 * their low byte. Figures and layers go back to the client through FigureTwin and VectorLayerTwin.
 * The twin keeps no editing state here, so the answers follow the window as it is at the time of
 * the call.
 */
#include "framework/vectorwindow/vector_container_twin.h"

#include "framework/coordinates/geometry_values.h"
#include "framework/figures/figure_automation.h"
#include "framework/figures/figure_sets.h"
#include "framework/mapwindow/client_mode.h"
#include "framework/projections/projection_automation.h"
#include "framework/shapes/clip_region_automation.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_multipoints.h"
#include "framework/vectors/vector_layer.h"
#include "framework/vectorwindow/vector_container.h"
#include "platform/system/exception.h"

namespace tavex {

namespace {

// A null figure gives an empty pointer, so callers can pass on what the window returns without
// testing it.
ComPtr<IFigure> FigureTwin(TFigure* Figure) { return Figure ? Figure->Com() : ComPtr<IFigure>(); }

// A vector layer's twin as IVectorLayer; a twin without it fails the call.
ComPtr<IVectorLayer> VectorLayerTwin(TVectorLayer* Layer) {
  // Two cases answer nil, no layer and a layer without a twin. Only a twin that exists but lacks
  // IVectorLayer reaches the failing OleCheck.
  if (!Layer) return {};
  ComPtr<ICompositionLayer> twin = Layer->GetCom();
  if (!twin) return {};
  ComPtr<IVectorLayer> vector = twin.As<IVectorLayer>();
  if (!vector) OleCheck(E_NOINTERFACE);
  return vector;
}

}  // namespace

// Makes the window's automation object a TCVectorContainer instead of a plain container twin.
// VectorContainerOfCom recognises vector windows by exactly this class.
ComPtr<TCCustomContainer> TVectorContainer::NewComObject() {
  return ComPtr<TCCustomContainer>(MakeComObject<TCVectorContainer>(this).get());
}

// The dynamic_cast gives null both for a null Intf and for an object of another class. A vector
// window's twin whose window is gone also yields null, so callers cannot tell these cases apart.
TVectorContainer* VectorContainerOfCom(IUnknown* Intf) {
  auto* twin = dynamic_cast<TCVectorContainer*>(Intf);
  return twin ? twin->VectorContainer() : nullptr;
}

TCVectorContainer::TCVectorContainer(TVectorContainer* AVectorContainer) : TCCustomContainer(AVectorContainer) {}

// The cast is unchecked and rests on the constructor, which accepts nothing but a
// TVectorContainer. A null Window() stays null through it, and that is what the methods below test
// for.
TVectorContainer* TCVectorContainer::VectorContainer() const { return static_cast<TVectorContainer*>(Window()); }

bool TCVectorContainer::CanPaste() { return VectorContainer() && VectorContainer()->CanPaste(); }

void TCVectorContainer::SelectAll() {
  if (TVectorContainer* w = VectorContainer()) w->SelectAll();
}

void TCVectorContainer::UnselectAll() {
  if (TVectorContainer* w = VectorContainer()) w->UnselectAll();
}

void TCVectorContainer::InvertSelected() {
  if (TVectorContainer* w = VectorContainer()) w->InvertSelected();
}

void TCVectorContainer::DeleteSelection() {
  // The points mode is read at the moment of the call, so the same client call removes points or
  // whole figures depending on what the window is doing.
  if (TVectorContainer* w = VectorContainer()) w->DeleteSelection(false, w->IsEditPointsMode());
}

void TCVectorContainer::CutToClipboard() {
  if (TVectorContainer* w = VectorContainer()) w->CutToClipboard();
}

void TCVectorContainer::CopyToClipboard() {
  if (TVectorContainer* w = VectorContainer()) w->CopyToClipboard();
}

void TCVectorContainer::PasteFromClipboard(int32_t Mode) {
  // Only the low byte counts: 258 (0x102) becomes 2 and passes, while -1 becomes 255 and is
  // refused. The range check stands before the window test, so a mode of 3 throws even with no
  // window. The cast to the enum below relies on this check.
  const uint8_t mode = uint8_t(Mode & 0xFF);
  if (mode > pcmUserMoving) throw EListError(QStringLiteral("Недопустимый режим вставки (%1)").arg(mode));
  if (TVectorContainer* w = VectorContainer()) w->PasteFromClipboard(TPasteFromClipboardMode(mode));
}

bool TCVectorContainer::CanSaveBlockToFile() { return VectorContainer() && VectorContainer()->CanSaveBlockToFile(); }

bool TCVectorContainer::CanLoadBlockFromFile() {
  return VectorContainer() && VectorContainer()->CanLoadBlockFromFile();
}

void TCVectorContainer::SaveBlockToFile() {
  if (TVectorContainer* w = VectorContainer()) w->SaveBlockToFile();
}

void TCVectorContainer::LoadBlockFromFile() {
  if (TVectorContainer* w = VectorContainer()) w->LoadBlockFromFile();
}

ComPtr<IModelRect> TCVectorContainer::SelectionExtent() {
  TVectorContainer* w = VectorContainer();
  // Without a window the client gets nil, not an empty rectangle.
  if (!w) return {};
  return ModelRectToIntf(w->GetSelectionExtent());
}

void TCVectorContainer::FlashSelected(bool CheckInView, int32_t FlashNumber) {
  if (TVectorContainer* w = VectorContainer()) w->FlashSelected(CheckInView, FlashNumber);
}

void TCVectorContainer::EditSelected() {
  if (TVectorContainer* w = VectorContainer()) w->EditSelected();
}

void TCVectorContainer::StopEdit() {
  if (TVectorContainer* w = VectorContainer()) w->StopEdit();
}

int32_t TCVectorContainer::EditPhase() { return VectorContainer() ? int32_t(VectorContainer()->EditPhase()) : 0; }

void TCVectorContainer::SetEditPhase(int32_t Value) {
  // Cut and checked like the paste mode: 256 becomes phase 0, and a low byte above epGroup throws
  // before the window is touched.
  const uint8_t phase = uint8_t(Value & 0xFF);
  if (phase > epGroup) throw EListError(QStringLiteral("Недопустимая фаза редактирования (%1)").arg(phase));
  if (TVectorContainer* w = VectorContainer()) w->SetEditPhase(TEditPhase(phase));
}

ComPtr<IFigure> TCVectorContainer::EditedFigures(int32_t Index) {
  TVectorContainer* w = VectorContainer();
  if (!w) return {};
  // A reference to the window's own list, used only within this call. The client gets one figure's
  // twin and never the list itself.
  const TFigureArray& figures = w->EditedFigures();
  // The sign is tested first because a negative index cast to size_t would turn into a huge
  // number. With two figures, 0 and 1 pass and 2 throws; with an empty list every index throws.
  // When there is no window the method has already answered nil, whatever the index.
  if (Index < 0 || size_t(Index) >= figures.size())
    throw EListError(QStringLiteral("Индекс списка вне границ (%1)").arg(Index));
  return FigureTwin(figures[size_t(Index)]);
}

int32_t TCVectorContainer::EditedFigureCount() {
  return VectorContainer() ? int32_t(VectorContainer()->EditedFigures().size()) : 0;
}

ComPtr<IFigure> TCVectorContainer::EditedFigure() {
  return VectorContainer() ? FigureTwin(VectorContainer()->EditedFigure()) : ComPtr<IFigure>();
}

void TCVectorContainer::SetEditedFigure(IUnknown* Value) {
  TVectorContainer* w = VectorContainer();
  // One test covers both a missing window and a window without an edited layer; either way the
  // call returns quietly, before Value is looked at.
  TVectorLayer* layer = w ? w->EditedLayer() : nullptr;
  if (!layer) return;
  // Stays empty when Value yields no figure, and handing the empty array to the window is what
  // clears the edited figures.
  TFigureArray figures;
  if (TFigure* figure = FigureOfIntf(Value)) {
    // A figure of another layer would be edited, moved and deleted through
    // this one.
    if (layer->FindFigure(figure, layer->GetFigureDefId(figure)) < 0)
      throw EListError(QStringLiteral("Фигура не принадлежит редактируемому слою"));
    figures.push_back(figure);
  }
  w->SetEditedFigures(figures);
}

// The same assignment offered as a method under its own dispatch id, 221, next to the property put
// under 220. The other _Set_ members pair up in the same way.
void TCVectorContainer::_Set_EditedFigure(IUnknown* Value) { SetEditedFigure(Value); }

ComPtr<IVectorLayer> TCVectorContainer::EditedLayer() {
  return VectorContainer() ? VectorLayerTwin(VectorContainer()->EditedLayer()) : ComPtr<IVectorLayer>();
}

// Writing the edited layer goes through the current layer, whereas reading it asks the window for
// EditedLayer().
void TCVectorContainer::SetEditedLayer(IUnknown* Value) { SetCurrentLayer(Value); }

void TCVectorContainer::_Set_EditedLayer(IUnknown* Value) { SetCurrentLayer(Value); }

// Answers the general ICompositionLayer without asking for IVectorLayer, so a current layer of
// another kind does not fail the call as it would in EditedLayer.
ComPtr<ICompositionLayer> TCVectorContainer::CurrentLayer() {
  TVectorContainer* w = VectorContainer();
  TCompositionLayer* layer = w ? w->CurrentLayer() : nullptr;
  return layer ? layer->GetCom() : ComPtr<ICompositionLayer>();
}

void TCVectorContainer::SetCurrentLayer(IUnknown* Value) {
  if (TVectorContainer* w = VectorContainer()) w->SetCurrentLayer(CompositionLayerOfIntf(Value));
}

void TCVectorContainer::_Set_CurrentLayer(IUnknown* Value) { SetCurrentLayer(Value); }

int32_t TCVectorContainer::DrawGroupIndex() { return VectorContainer() ? VectorContainer()->DrawGroupIndex() : 0; }

int32_t TCVectorContainer::DrawItemIndex() { return VectorContainer() ? VectorContainer()->DrawItemIndex() : 0; }

ComPtr<IFigure> TCVectorContainer::CurrentPopupFigure() {
  return VectorContainer() ? FigureTwin(VectorContainer()->CurrentPopupFigure()) : ComPtr<IFigure>();
}

ComPtr<IVectorLayer> TCVectorContainer::CurrentPopupFigureLayer() {
  return VectorContainer() ? VectorLayerTwin(VectorContainer()->CurrentPopupFigureLayer()) : ComPtr<IVectorLayer>();
}

ComPtr<IPoint> TCVectorContainer::CurrentPopupPoint() {
  return VectorContainer() ? PointToIntf(VectorContainer()->CurrentPopupPoint()) : ComPtr<IPoint>();
}

// The short form of SwitchLayerItem: the null layer and the empty variant stand for no chosen
// layer and no kind filter.
bool TCVectorContainer::SwitchItem(int32_t X, int32_t Y, int32_t State, int32_t Mode) {
  return SwitchLayerItem(nullptr, X, Y, State, Mode, TVariant());
}

bool TCVectorContainer::SwitchLayerItem(IUnknown* Layer, int32_t X, int32_t Y, int32_t State, int32_t Mode,
                                        const TVariant& DefIds) {
  TVectorContainer* w = VectorContainer();
  if (!w) return false;
  TVectorLayer* layer = VectorLayerOfIntf(Layer);
  // A layer that cannot be shown under the current transformation is dropped, not refused. The
  // search then runs as if no layer had been given, so the item found may belong to another layer.
  if (layer && !layer->CanShow(w->CurrentTransformator(nullptr), false)) layer = nullptr;
  TIntegerDynArray ids;
  // The flag, not the contents of ids, decides whether a filter is passed; the window gets a null
  // pointer when DefIds was no integer array.
  const bool haveIds = VariantToIntegerArray(DefIds, ids);
  // State 1 from the client becomes 0 for the window and 2 becomes 1. Mode loses all but its low
  // byte, so 257 acts as 1.
  return w->SwitchItem(X, Y, State - 1, TSwitchItemMode(uint8_t(Mode & 0xFF)), layer, haveIds ? &ids : nullptr);
}

void TCVectorContainer::FormatByExample() {
  if (TVectorContainer* w = VectorContainer()) w->FormatByExample();
}

void TCVectorContainer::FlashFigures(IUnknown* Layer, IUnknown* Figures, bool CheckInView, int32_t FlashNumber) {
  TVectorLayer* layer = VectorLayerOfIntf(Layer);
  TFigureArray figures;
  TVectorContainer* w = VectorContainer();
  // The collection is read last, once the window and the layer are known to exist;
  // FiguresOfCollection fills the array and reports whether Figures was a collection.
  if (!w || !layer || !FiguresOfCollection(Figures, figures)) return;
  w->FlashFigures(layer, figures, CheckInView, FlashNumber);
}

void TCVectorContainer::FlashFigure(IUnknown* Layer, IUnknown* Figure, bool CheckInView, int32_t FlashNumber) {
  TVectorContainer* w = VectorContainer();
  TVectorLayer* layer = VectorLayerOfIntf(Layer);
  TFigure* figure = FigureOfIntf(Figure);
  if (!w || !layer || !figure) return;
  w->FlashFigure(layer, figure, CheckInView, FlashNumber);
}

// Joins the members of both interfaces in one table, so a client can reach, for example,
// ZoomToAll-style container members and the editing ids 201 to 235 through the same object.
const TDispatchTable& TCVectorContainer::DispatchTable() const {
  return InterfaceDispatchTable<TCVectorContainer, ICustomContainer, IVectorEditContainer>();
}

bool TCVectorContainer::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IVectorEditContainer::IID) {
    *obj = static_cast<IVectorEditContainer*>(this);
    return true;
  }
  // Any other interface id is left to the base class, which keeps what a plain container twin
  // answers.
  return TCCustomContainer::GetInterface(iid, obj);
}

}  // namespace tavex
