/*
 * Gives scripts automation objects, called twins, for layers, folders, assemblies, their layer
 * states and layered compositions. For layers, states and assemblies, twin and object know each
 * other by plain pointers: the twin's constructor enters itself in the object and its destructor
 * takes itself out, while the unlink functions clear the twin's pointer from the object's side. A
 * twin is made on first request and reused while it lives. Methods test their pointer first, so a
 * script that still holds an unlinked twin gets a neutral value or no effect. The composition's
 * twin reaches layers and assemblies through the active page.
 */
#include "framework/compositions/layer_twins.h"

#include <QPainter>
#include <memory>

#include "framework/compositions/composition.h"
#include "framework/compositions/composition_page.h"
#include "framework/compositions/layer_gui.h"
#include "framework/compositions/layer_registry.h"
#include "framework/compositions/layered_composition.h"
#include "framework/compositions/transformation_steps.h"
#include "framework/coordinates/geometry_values.h"
#include "framework/coordinates/transformator.h"
#include "framework/projections/projection.h"
#include "framework/projections/projection_automation.h"
#include "framework/scripting/collections.h"
#include "framework/shapes/clip_region_automation.h"
#include "framework/shapes/clip_regions.h"
#include "platform/automation/handles.h"

namespace tavex {

namespace {

// The projection behind an automation object; nil for anything else.
TProjection* LayerProjectionOfIntf(IUnknown* Intf) {
  // A dynamic_cast of nil gives nil, so a missing object and an object of another kind end in the
  // same result.
  auto* twin = dynamic_cast<TCProjection*>(Intf);
  return twin ? twin->Projection() : nullptr;
}

// Accepts nil, so the result of a projection getter can be passed on without a test of its own.
ComPtr<IProjection> LayerProjectionCom(TProjection* Projection) {
  return Projection ? Projection->Com() : ComPtr<IProjection>();
}

// Accepts nil, as lookups that find no layer pass their result straight in; otherwise the twin is
// fetched, or made if there is none yet.
ComPtr<ICompositionLayer> LayerTwinOf(TCompositionLayer* Layer) {
  return Layer ? Layer->GetCom() : ComPtr<ICompositionLayer>();
}

// GetCom hands out the general layer interface, so the folder interface has to be queried from it;
// TCFolderLayer::GetInterface answers that query.
ComPtr<IFolderLayer> FolderTwinOf(TFolderLayer* Folder) {
  return Folder ? Folder->GetCom().As<IFolderLayer>() : ComPtr<IFolderLayer>();
}

// A script's painter: one registered in the handle table, or one opened on
// a registered paint device for the call.
class TLayeredPainterOfHandle {
 public:
  // Tries the handle as a painter first and as a paint device second. After a normal return
  // FPainter is an active painter; in every other case the constructor throws.
  explicit TLayeredPainterOfHandle(int32_t DC) {
    // Scripts pass a signed number; the conversion keeps its bits, so -1 becomes 0xFFFFFFFF.
    const uint32_t handle = uint32_t(DC);
    // Here the exception just means that the handle is no painter. The second Find stands outside
    // the try block, so its exception does reach the caller.
    try {
      FPainter = AutomationHandles().Find<QPainter>(handle);
    } catch (const EInvalidHandle&) {
      FPainter = nullptr;
    }
    if (FPainter) {
      // A painter from the table is used as it is and not begun here, so it must already be
      // active.
      if (!FPainter->isActive()) throw EInvalidHandle(QStringLiteral("Устройство не принимает рисование"));
      return;
    }
    QPaintDevice* device = AutomationHandles().Find<QPaintDevice>(handle);
    // Qt allows one active painter on a device at a time, so a device that is being painted on is
    // refused before begin is tried.
    if (!device || device->paintingActive())
      throw EInvalidHandle(QStringLiteral("Устройство не принимает рисование"));
    FOwned = std::make_unique<QPainter>();
    // If this throws, the destructor of this class does not run, but the finished member FOwned is
    // still released.
    if (!FOwned->begin(device)) throw EInvalidHandle(QStringLiteral("Устройство не принимает рисование"));
    FPainter = FOwned.get();
  }
  ~TLayeredPainterOfHandle() {
    // Ends only the painter opened here. One that came from the handle table stays active, so its
    // owner can go on drawing with it.
    if (FOwned) FOwned->end();
  }
  TLayeredPainterOfHandle(const TLayeredPainterOfHandle&) = delete;
  TLayeredPainterOfHandle& operator=(const TLayeredPainterOfHandle&) = delete;
  QPainter* Get() const { return FPainter; }

 private:
  QPainter* FPainter = nullptr;
  std::unique_ptr<QPainter> FOwned;
};

// What the windows of a composition do after a script added a layer.
void RefreshWindowsAfterAdding(TLayeredComposition* Composition, TCompositionLayer* Layer, bool ZoomToAll) {
  // Runs the same steps for each window: legend, update, optional zoom, content.
  for (int32_t i = 0; i < Composition->ContainerCount(); ++i) {
    ICompositionContainer* window = Composition->Containers(i);
    // A place in the list may hold no window.
    if (!window) continue;
    // The legend is rebuilt only in windows that show layers; the other steps apply to any window.
    if (window->IsLayeredContainer()) window->RefreshLegends(rlmFull, Layer, 0);
    window->Update();
    // The zoom comes before the content refresh, so that the refresh works with the final view.
    if (ZoomToAll) window->ZoomToAll(asNormal);
    window->RefreshContent(true, true);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The objects' side

void UnlinkCompositionLayerCom(TCCompositionLayer* Com) {
  // Clears the twin's side only. The twin itself lives on while scripts hold references to it, and
  // its methods then take their branch for a missing layer.
  if (Com) Com->FCompositionLayer = nullptr;
}

// The object's class reaches this function through its UnlinkCom pointer, which the twin's
// constructor sets.
void UnlinkAssemblyLayerStateCom(TCAssemblyLayerState* Com) {
  if (Com) Com->FAssemblyLayerState = nullptr;
}

void UnlinkAssemblyCom(TCAssembly* Com) {
  if (Com) Com->FAssembly = nullptr;
}

// Keeps a folder to one twin at a time, so that repeated requests give scripts the same object.
ComPtr<ICompositionLayer> FolderLayerCom(TFolderLayer* Folder) {
  if (!Folder) return {};
  if (TCCompositionLayer* twin = Folder->Com()) return ComPtr<ICompositionLayer>(static_cast<ICompositionLayer*>(twin));
  // The constructor enters the new twin in the folder, which is how the next call finds it above.
  // The folder keeps a plain pointer only, so the returned reference is what keeps the twin alive.
  ComPtr<TCFolderLayer> twin = MakeComObject<TCFolderLayer>(Folder);
  // The result is built while the local pointer still holds the twin, so the count does not reach
  // zero in between.
  return ComPtr<ICompositionLayer>(static_cast<ICompositionLayer*>(twin.get()));
}

ComPtr<IAssemblyLayerState> TAssemblyLayerState::GetCom() {
  // The pointer is good for as long as it is set: the twin's destructor clears it, and a later
  // call then makes a new twin.
  if (FCom) return ComPtr<IAssemblyLayerState>(static_cast<IAssemblyLayerState*>(FCom));
  ComPtr<TCAssemblyLayerState> twin = MakeComObject<TCAssemblyLayerState>(this);
  return ComPtr<IAssemblyLayerState>(static_cast<IAssemblyLayerState*>(twin.get()));
}

ComPtr<IAssembly> TAssembly::GetCom() {
  if (FCom) return ComPtr<IAssembly>(static_cast<IAssembly*>(FCom));
  ComPtr<TCAssembly> twin = MakeComObject<TCAssembly>(this);
  return ComPtr<IAssembly>(static_cast<IAssembly*>(twin.get()));
}

// Nil covers three cases: no object, an object that is not a layer twin, and a twin whose layer
// has been unlinked. Callers treat them alike.
TCompositionLayer* CompositionLayerOfIntf(IUnknown* Intf) {
  auto* twin = dynamic_cast<TCCompositionLayer*>(Intf);
  return twin ? twin->CompositionLayer() : nullptr;
}

// ---------------------------------------------------------------------------
// TCCompositionLayer

TCCompositionLayer::TCCompositionLayer(TCompositionLayer* ACompositionLayer) : FCompositionLayer(ACompositionLayer) {
  // Set anew by every constructor, to the same value, and before the layer learns of the twin. A
  // layer that has a twin can therefore rely on the function being there.
  TCompositionLayer::UnlinkCom = &UnlinkCompositionLayerCom;
  if (FCompositionLayer) FCompositionLayer->SetCom(this);
}

TCCompositionLayer::~TCCompositionLayer() {
  // Takes out the entry only if it is still this twin, so that another twin entered since would
  // stay. After an unlink the pointer is nil and the layer is not touched.
  if (FCompositionLayer && FCompositionLayer->Com() == this) FCompositionLayer->SetCom(nullptr);
}

int32_t TCCompositionLayer::LayerKind() { return FCompositionLayer ? FCompositionLayer->LayerKind() : 0; }

// A layer without a parent folder gives an empty pointer, the same as a twin without a layer.
ComPtr<IFolderLayer> TCCompositionLayer::Parent() {
  return FCompositionLayer ? FolderTwinOf(FCompositionLayer->Parent()) : ComPtr<IFolderLayer>();
}

QString TCCompositionLayer::Caption() { return FCompositionLayer ? FCompositionLayer->Caption() : QString(); }

void TCCompositionLayer::SetCaption(const QString& Value) {
  if (FCompositionLayer) FCompositionLayer->SetCaption(Value);
}

// The state is an enumeration inside the program and a plain number for scripts.
int32_t TCCompositionLayer::VisibleState() {
  return FCompositionLayer ? int32_t(FCompositionLayer->VisibleState()) : 0;
}

bool TCCompositionLayer::LegendExpanded() { return FCompositionLayer && FCompositionLayer->LegendExpanded(); }

void TCCompositionLayer::SetLegendExpanded(bool Value) {
  if (FCompositionLayer) FCompositionLayer->SetLegendExpanded(Value);
}

bool TCCompositionLayer::Visible() { return FCompositionLayer && FCompositionLayer->Visible(); }

void TCCompositionLayer::SetVisible(bool Value) {
  if (FCompositionLayer) FCompositionLayer->SetVisible(Value);
}

ComPtr<IModelRect> TCCompositionLayer::FullModelExtent() {
  return FCompositionLayer ? ModelRectToIntf(FCompositionLayer->FullModelExtent()) : ComPtr<IModelRect>();
}

int32_t TCCompositionLayer::Tag() { return FCompositionLayer ? FCompositionLayer->Tag() : 0; }

void TCCompositionLayer::SetTag(int32_t Value) {
  if (FCompositionLayer) FCompositionLayer->SetTag(Value);
}

// Without a layer the answer is -1, because 0 is a real position, the first one.
int32_t TCCompositionLayer::Index() { return FCompositionLayer ? FCompositionLayer->Index() : -1; }

bool TCCompositionLayer::Selected() { return FCompositionLayer && FCompositionLayer->Selected(); }

bool TCCompositionLayer::ScaleCheck() { return FCompositionLayer && FCompositionLayer->ScaleCheck(); }

void TCCompositionLayer::SetScaleCheck(bool Value) {
  if (FCompositionLayer) FCompositionLayer->SetScaleCheck(Value);
}

// Without a layer, 1e-33 here and 1e33 for the maximum describe a range that leaves out no
// practical scale.
double TCCompositionLayer::MinDrawScale() { return FCompositionLayer ? FCompositionLayer->MinDrawScale() : 1e-33; }

void TCCompositionLayer::SetMinDrawScale(double Value) {
  if (FCompositionLayer) FCompositionLayer->SetMinDrawScale(Value);
}

double TCCompositionLayer::MaxDrawScale() { return FCompositionLayer ? FCompositionLayer->MaxDrawScale() : 1e33; }

void TCCompositionLayer::SetMaxDrawScale(double Value) {
  if (FCompositionLayer) FCompositionLayer->SetMaxDrawScale(Value);
}

int32_t TCCompositionLayer::Transparency() { return FCompositionLayer ? FCompositionLayer->Transparency() : 0; }

void TCCompositionLayer::SetTransparency(int32_t Value) {
  // Only the low byte is kept, so values outside 0 to 255 wrap around: 300 becomes 44 and -1
  // becomes 255.
  if (FCompositionLayer) FCompositionLayer->SetTransparency(uint8_t(Value & 0xFF));
}

int32_t TCCompositionLayer::UsedTransparency() {
  return FCompositionLayer ? FCompositionLayer->UsedTransparency() : 0;
}

// Gives -1 without a layer, as Index does.
int32_t TCCompositionLayer::SeqID() { return FCompositionLayer ? FCompositionLayer->SeqID() : -1; }

ComPtr<IClipRegion> TCCompositionLayer::ClipRegion() {
  // Two things can be missing here, the layer or its clip region; both give an empty pointer.
  TLayerClipRegion* region = FCompositionLayer ? FCompositionLayer->ClipRegion() : nullptr;
  return region ? region->Com() : ComPtr<IClipRegion>();
}

int32_t TCCompositionLayer::LayerVerbCount() {
  // The verbs belong to the layer's GUI companion, so both the layer and the companion are tested.
  TCompositionLayerGui* gui = FCompositionLayer ? FCompositionLayer->Gui() : nullptr;
  return gui ? gui->GetLayerVerbCount() : 0;
}

ComPtr<IMenuVerb> TCCompositionLayer::LayerVerbs(int32_t Index) {
  TCompositionLayerGui* gui = FCompositionLayer ? FCompositionLayer->Gui() : nullptr;
  // The index is passed on unchecked; the companion decides what an unknown one gives. The base
  // companion answers with an empty verb.
  return gui ? CreateMenuVerbIntf(gui->GetLayerVerb(Index)) : ComPtr<IMenuVerb>();
}

void TCCompositionLayer::ExecuteLayerVerb(int32_t Index) {
  TCompositionLayerGui* gui = FCompositionLayer ? FCompositionLayer->Gui() : nullptr;
  if (!gui) return;
  TLayeredComposition* composition = FCompositionLayer->Composition();
  // A script names no window, so the verb runs in the composition's first one. With no composition
  // or no windows the companion gets nil and has to cope with it.
  ICompositionContainer* window =
      composition && composition->ContainerCount() > 0 ? composition->Containers(0) : nullptr;
  gui->ExecuteLayerVerb(Index, window);
}

void TCCompositionLayer::EditProperties() {
  if (TCompositionLayerGui* gui = FCompositionLayer ? FCompositionLayer->Gui() : nullptr) gui->EditProperties(0);
}

void TCCompositionLayer::EditRenderer() {
  // A script cannot choose a renderer, so the four numbers are fixed at 0.
  if (TCompositionLayerGui* gui = FCompositionLayer ? FCompositionLayer->Gui() : nullptr)
    gui->EditRenderer(0, 0, 0, 0);
}

bool TCCompositionLayer::CanShow(IUnknown* Container) {
  if (!FCompositionLayer) return false;
  ICompositionContainer* window = CompositionContainerOfIntf(Container);
  // The answer depends on the window's current transformation, so an object that is not a
  // composition window gives false.
  return window && FCompositionLayer->CanShow(window->CurrentTransformator(), false);
}

bool TCCompositionLayer::Projected() { return FCompositionLayer && FCompositionLayer->Projected(); }

void TCCompositionLayer::SetProjected(bool Value) {
  if (FCompositionLayer) FCompositionLayer->SetProjected(Value);
}

ComPtr<IProjection> TCCompositionLayer::Projection() {
  return FCompositionLayer ? LayerProjectionCom(FCompositionLayer->Projection()) : ComPtr<IProjection>();
}

void TCCompositionLayer::SetProjection(IUnknown* Value) {
  // A projection cannot be removed this way: anything but a projection
  // leaves the layer's as it is.
  if (!FCompositionLayer) return;
  if (TProjection* projection = LayerProjectionOfIntf(Value)) FCompositionLayer->SetProjection(projection);
}

bool TCCompositionLayer::SupportProjection() { return FCompositionLayer && FCompositionLayer->SupportProjection(); }

// A second name for the same property; it calls the first, so the two cannot disagree.
bool TCCompositionLayer::SupportsProjection() { return SupportProjection(); }

bool TCCompositionLayer::ValidProjected() { return FCompositionLayer && FCompositionLayer->ValidProjected(); }

ComPtr<IProjection> TCCompositionLayer::ValidProjection() {
  return FCompositionLayer ? LayerProjectionCom(FCompositionLayer->ValidProjection()) : ComPtr<IProjection>();
}

bool TCCompositionLayer::IndividualProjection() {
  return FCompositionLayer && FCompositionLayer->IndividualProjection();
}

void TCCompositionLayer::SetIndividualProjection(bool Value) {
  if (FCompositionLayer) FCompositionLayer->SetIndividualProjection(Value);
}

bool TCCompositionLayer::Modified() { return FCompositionLayer && FCompositionLayer->GetModified(); }

void TCCompositionLayer::SetModified(bool Value) {
  if (FCompositionLayer) FCompositionLayer->SetModified(Value);
}

void TCCompositionLayer::Save() {
  if (FCompositionLayer) FCompositionLayer->Save();
}

QString TCCompositionLayer::DescriptionAtPos(IModelPoint* Pos, double Delta) {
  if (!FCompositionLayer) return QString();
  // The point is converted only once the layer is known to exist; for an unlinked twin the
  // argument is not looked at.
  TModelPoint p = IntfToModelPoint(Pos);
  return FCompositionLayer->GetDescriptionAtPos(p, Delta);
}

QString TCCompositionLayer::FileName() { return FCompositionLayer ? FCompositionLayer->FileName() : QString(); }

bool TCCompositionLayer::FileLocked() { return FCompositionLayer && FCompositionLayer->FileLocked(); }

void TCCompositionLayer::SetFileLocked(bool Value) {
  if (FCompositionLayer) FCompositionLayer->SetFileLocked(Value);
}

// Selects the interface whose members are offered through automation. Derived twins override this
// with their own longer list.
const TDispatchTable& TCCompositionLayer::DispatchTable() const {
  return InterfaceDispatchTable<TCCompositionLayer, ICompositionLayer>();
}

// Answers its own identifier and leaves the rest to the base class. The cast matters: with several
// base classes the interface part may lie at another address than the object itself.
bool TCCompositionLayer::GetInterface(const TGUID& iid, void** obj) {
  if (iid == ICompositionLayer::IID) {
    *obj = static_cast<ICompositionLayer*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// TCFolderLayer

TCFolderLayer::TCFolderLayer(TFolderLayer* AFolderLayer) : TCCompositionLayer(AFolderLayer) {}

// The unchecked cast holds because the constructor takes nothing but a TFolderLayer; nil stays nil
// through it.
TFolderLayer* TCFolderLayer::FolderLayer() const { return static_cast<TFolderLayer*>(CompositionLayer()); }

bool TCFolderLayer::HasData() { return FolderLayer() && FolderLayer()->HasData(); }

int32_t TCFolderLayer::LayerCount() { return FolderLayer() ? FolderLayer()->LayerCount() : 0; }

ComPtr<ICompositionLayer> TCFolderLayer::Layers(int32_t Index) {
  TFolderLayer* folder = FolderLayer();
  if (!folder) return {};
  // Unlike a missing folder, which gives an empty pointer, a bad index raises an exception. With
  // three layers 0 to 2 are accepted, while -1 and 3 raise.
  if (Index < 0 || Index >= folder->LayerCount())
    throw EListError(QStringLiteral("Индекс списка вне границ (%1)").arg(Index));
  return LayerTwinOf(folder->Layers(Index));
}

const TDispatchTable& TCFolderLayer::DispatchTable() const {
  // Both interfaces are listed, so a folder offers the members of a plain layer as well as its
  // own.
  return InterfaceDispatchTable<TCFolderLayer, ICompositionLayer, IFolderLayer>();
}

bool TCFolderLayer::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IFolderLayer::IID) {
    *obj = static_cast<IFolderLayer*>(this);
    return true;
  }
  // Goes to the layer twin, not directly to the automation base, so that a folder also answers to
  // ICompositionLayer.
  return TCCompositionLayer::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// TCAssemblyLayerState

TCAssemblyLayerState::TCAssemblyLayerState(TAssemblyLayerState* AAssemblyLayerState)
    : FAssemblyLayerState(AAssemblyLayerState) {
  // The same order as for layers: the unlink function is in place before the state learns of its
  // twin.
  TAssemblyLayerState::UnlinkCom = &UnlinkAssemblyLayerStateCom;
  if (FAssemblyLayerState) FAssemblyLayerState->SetComObject(this);
}

TCAssemblyLayerState::~TCAssemblyLayerState() {
  // The comparison spares a twin that has taken this one's place in the state.
  if (FAssemblyLayerState && FAssemblyLayerState->ComObject() == this) FAssemblyLayerState->SetComObject(nullptr);
}

ComPtr<IAssembly> TCAssemblyLayerState::Assembly() {
  // The state may belong to no assembly, which gives an empty pointer like a missing state.
  TAssembly* assembly = FAssemblyLayerState ? FAssemblyLayerState->Assembly() : nullptr;
  return assembly ? assembly->GetCom() : ComPtr<IAssembly>();
}

int32_t TCAssemblyLayerState::LayerSeqId() { return FAssemblyLayerState ? FAssemblyLayerState->LayerSeqId() : 0; }

bool TCAssemblyLayerState::Visible() { return FAssemblyLayerState && FAssemblyLayerState->Visible(); }

// The opposite of the stored LegendExpanded. A missing state gives false too, so false alone does
// not prove that the legend is expanded.
bool TCAssemblyLayerState::Closed() { return FAssemblyLayerState && !FAssemblyLayerState->LegendExpanded(); }

int32_t TCAssemblyLayerState::Transparency() {
  return FAssemblyLayerState ? FAssemblyLayerState->Transparency() : 0;
}

ComPtr<IClipRegion> TCAssemblyLayerState::ClipRegion() {
  // A state without a clip region gives an empty pointer.
  TClipRegion* region = FAssemblyLayerState ? FAssemblyLayerState->ClipRegion() : nullptr;
  return region ? region->Com() : ComPtr<IClipRegion>();
}

bool TCAssemblyLayerState::Projected() { return FAssemblyLayerState && FAssemblyLayerState->Projected(); }

bool TCAssemblyLayerState::IndividualProjection() {
  return FAssemblyLayerState && FAssemblyLayerState->IndividualProjection();
}

ComPtr<IProjection> TCAssemblyLayerState::Projection() {
  return FAssemblyLayerState ? LayerProjectionCom(FAssemblyLayerState->Projection()) : ComPtr<IProjection>();
}

void TCAssemblyLayerState::Remember(IUnknown* Layer) {
  if (!FAssemblyLayerState) return;
  // An argument that is not a layer twin is passed over silently, without an exception; Apply does
  // the same.
  if (TCompositionLayer* layer = CompositionLayerOfIntf(Layer)) FAssemblyLayerState->Remember(layer);
}

void TCAssemblyLayerState::Apply(IUnknown* Layer) {
  if (!FAssemblyLayerState) return;
  if (TCompositionLayer* layer = CompositionLayerOfIntf(Layer)) FAssemblyLayerState->Apply(layer);
}

bool TCAssemblyLayerState::WillChange(IUnknown* Layer) {
  if (!FAssemblyLayerState) return false;
  // False also stands for an argument that is no layer, so it does not prove that a layer was
  // compared.
  TCompositionLayer* layer = CompositionLayerOfIntf(Layer);
  return layer && FAssemblyLayerState->WillChange(layer);
}

const TDispatchTable& TCAssemblyLayerState::DispatchTable() const {
  return InterfaceDispatchTable<TCAssemblyLayerState, IAssemblyLayerState>();
}

bool TCAssemblyLayerState::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IAssemblyLayerState::IID) {
    *obj = static_cast<IAssemblyLayerState*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// TCAssembly

TCAssembly::TCAssembly(TAssembly* AAssembly) : FAssembly(AAssembly) {
  // Set before the assembly gets its twin, for the same reason as in the layer's constructor.
  TAssembly::UnlinkCom = &UnlinkAssemblyCom;
  if (FAssembly) FAssembly->SetComObject(this);
}

TCAssembly::~TCAssembly() {
  // After an unlink FAssembly is nil, so the destructor does not reach into an assembly that is
  // gone.
  if (FAssembly && FAssembly->ComObject() == this) FAssembly->SetComObject(nullptr);
}

QString TCAssembly::Caption() { return FAssembly ? FAssembly->Caption() : QString(); }

void TCAssembly::SetCaption(const QString& Value) {
  if (FAssembly) FAssembly->SetCaption(Value);
}

QString TCAssembly::Description() { return FAssembly ? FAssembly->Description() : QString(); }

void TCAssembly::SetDescription(const QString& Value) {
  if (FAssembly) FAssembly->SetDescription(Value);
}

int32_t TCAssembly::ImageIndex() { return FAssembly ? FAssembly->ImageIndex() : 0; }

void TCAssembly::SetImageIndex(int32_t Value) {
  if (FAssembly) FAssembly->SetImageIndex(Value);
}

int32_t TCAssembly::LayerStateCount() { return FAssembly ? FAssembly->LayerStateCount() : 0; }

ComPtr<IAssemblyLayerState> TCAssembly::LayerStates(int32_t Index) {
  return FAssembly ? FAssembly->LayerStates(Index)->GetCom() : ComPtr<IAssemblyLayerState>();
}

// The set of options goes to scripts as a bit mask, the same form that Remember takes.
int32_t TCAssembly::Parameters() { return FAssembly ? FAssembly->Parameters().Bits() : 0; }

ComPtr<ILayeredComposition> TCAssembly::Composition() {
  // Goes from the assembly over its page to the composition; any link may be missing and then the
  // result is empty.
  TCompositionPage* page = FAssembly ? FAssembly->Page() : nullptr;
  TLayeredComposition* composition = page ? page->Composition() : nullptr;
  return composition ? composition->Com().As<ILayeredComposition>() : ComPtr<ILayeredComposition>();
}

void TCAssembly::Remember(int32_t Parameters) {
  // Only the low sixteen bits are turned into options: 0x10003 is read as 0x0003.
  if (FAssembly) FAssembly->Remember(TAssemblyParameters::FromBits(uint32_t(Parameters) & 0xFFFFu));
}

void TCAssembly::Apply() {
  if (FAssembly) FAssembly->Apply();
}

bool TCAssembly::WillChange(IUnknown* Composition) {
  if (!FAssembly) return false;
  // The twin must be that of a layered composition; nil, a plain composition or any other object
  // gives false.
  auto* twin = dynamic_cast<TCLayeredComposition*>(Composition);
  TLayeredComposition* composition = twin ? twin->LayeredComposition() : nullptr;
  return composition && FAssembly->WillChange(composition);
}

const TDispatchTable& TCAssembly::DispatchTable() const { return InterfaceDispatchTable<TCAssembly, IAssembly>(); }

bool TCAssembly::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IAssembly::IID) {
    *obj = static_cast<IAssembly*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// TCLayeredComposition

TCLayeredComposition::TCLayeredComposition(TLayeredComposition* ALayeredComposition)
    : TCComposition(ALayeredComposition) {}

// The unchecked cast relies on the constructor, which accepts only a layered composition.
TLayeredComposition* TCLayeredComposition::LayeredComposition() const {
  return static_cast<TLayeredComposition*>(Composition());
}

void TCLayeredComposition::Paint(int32_t DC, IRect* DeviceRect, IFlatPoint* ViewOrigin, double ViewScale,
                                 double ScaleXY, double SizeFactor, bool SelectedOnly, bool PaintDeselected) {
  TLayeredComposition* composition = LayeredComposition();
  if (!composition) return;
  const TRect rect = IntfToRect(DeviceRect);
  const TFlatPoint origin = IntfToFlatPoint(ViewOrigin);
  // Lives until the method returns, so a painter opened on a device is ended right after drawing.
  // An unusable handle raises here, before anything is drawn.
  TLayeredPainterOfHandle painter(DC);
  composition->Paint(painter.Get(), rect, origin, ViewScale, ScaleXY, SizeFactor, SelectedOnly, PaintDeselected,
                     false, 0);
}

ComPtr<IFolderLayer> TCLayeredComposition::Layers() {
  TLayeredComposition* composition = LayeredComposition();
  // The page is fetched anew in each call, so a script sees the page that is active at that
  // moment.
  TCompositionPage* page = composition ? composition->ActivePage() : nullptr;
  return page ? FolderTwinOf(page->Layers()) : ComPtr<IFolderLayer>();
}

ComPtr<ICompositionLayer> TCLayeredComposition::AddLayerFromFile(const QString& FileName) {
  TLayeredComposition* composition = LayeredComposition();
  TCompositionPage* page = composition ? composition->ActivePage() : nullptr;
  if (!page) return {};
  // Has to be read before the file is added; afterwards the new layer's own data would count.
  const bool hadData = page->Layers() && page->Layers()->HasData();
  TCompositionLayer* layer = page->AddFromFile(FileName, nullptr, nullptr);
  // The script's reference is taken before the windows are refreshed, so the twin exists while
  // they redraw.
  ComPtr<ICompositionLayer> result = LayerTwinOf(layer);
  // The windows zoom only when the page held no data before; otherwise the current view is kept.
  RefreshWindowsAfterAdding(composition, layer, !hadData);
  return result;
}

ComPtr<ICompositionLayer> TCLayeredComposition::LayerBySeqID(int32_t SeqID) {
  TLayeredComposition* composition = LayeredComposition();
  TCompositionPage* page = composition ? composition->ActivePage() : nullptr;
  return page ? LayerTwinOf(page->LayerBySeqID(SeqID)) : ComPtr<ICompositionLayer>();
}

// Creates a layer by class name in the given folder. The optional dialog, the variant and the
// parameter text are left to the class's own creation function.
ComPtr<ICompositionLayer> TCLayeredComposition::CreateLayer(const QString& ClassName, IUnknown* Folder,
                                                            int32_t CreateVariant, bool ShowDlg,
                                                            const QString& Params) {
  TLayeredComposition* composition = LayeredComposition();
  TCompositionPage* page = composition ? composition->ActivePage() : nullptr;
  if (!page) return {};
  // Scripts leave out the leading "T": "FolderLayer" is looked up as "TFolderLayer". The mapping
  // of older names applies after that, so "GraphicLayer" finds TGisDrawingLayer if it is
  // registered.
  const QString className = QStringLiteral("T") + ClassName;
  // The null identifier asks for a lookup by name; an unknown name raises here, before anything is
  // created.
  const TCompositionLayerRegistration& entry = GetLayerClassEntry(GUID_NULL, className);
  // A class may be registered without a creation function. It can then not be created by scripts,
  // and the call below would go through a null pointer.
  if (!entry.LayerClass->CreateNew)
    throw ECompositionError(QStringLiteral("Тип слоя %1 не зарегистрирован в системе").arg(className));
  // Nil, a foreign object and a layer that is not a folder all lead to the page's root folder
  // instead of an error.
  TFolderLayer* parent = dynamic_cast<TFolderLayer*>(CompositionLayerOfIntf(Folder));
  if (!parent) parent = page->Layers();
  TCompositionLayer* layer = entry.LayerClass->CreateNew(page, parent, CreateVariant, ShowDlg, Params);
  ComPtr<ICompositionLayer> result = LayerTwinOf(layer);
  // The view is never zoomed here, even for the first layer, unlike in AddLayerFromFile.
  RefreshWindowsAfterAdding(composition, layer, false);
  return result;
}

ComPtr<ICompositionLayer> TCLayeredComposition::LayerByName(const QString& Name) {
  TLayeredComposition* composition = LayeredComposition();
  TCompositionPage* page = composition ? composition->ActivePage() : nullptr;
  return page ? LayerTwinOf(page->LayerByName(Name, nullptr)) : ComPtr<ICompositionLayer>();
}

ComPtr<IProjection> TCLayeredComposition::Projection() {
  TLayeredComposition* composition = LayeredComposition();
  TCompositionPage* page = composition ? composition->ActivePage() : nullptr;
  return page ? LayerProjectionCom(page->Projection()) : ComPtr<IProjection>();
}

ComPtr<IAssembly> TCLayeredComposition::AddAssembly() {
  TLayeredComposition* composition = LayeredComposition();
  TCompositionPage* page = composition ? composition->ActivePage() : nullptr;
  // The new assembly gets its twin at once, as the script needs it to set the caption and to
  // remember the state.
  return page ? page->AddAssembly()->GetCom() : ComPtr<IAssembly>();
}

void TCLayeredComposition::DeleteAssembly(int32_t Index) {
  TLayeredComposition* composition = LayeredComposition();
  // Without an active page the call does nothing; otherwise the index goes to the page as given.
  if (TCompositionPage* page = composition ? composition->ActivePage() : nullptr) page->DeleteAssembly(Index);
}

void TCLayeredComposition::MoveAssembly(int32_t FromIndex, int32_t ToIndex) {
  TLayeredComposition* composition = LayeredComposition();
  if (TCompositionPage* page = composition ? composition->ActivePage() : nullptr)
    page->MoveAssembly(FromIndex, ToIndex);
}

int32_t TCLayeredComposition::AssemblyCount() {
  TLayeredComposition* composition = LayeredComposition();
  TCompositionPage* page = composition ? composition->ActivePage() : nullptr;
  return page ? page->AssemblyCount() : 0;
}

ComPtr<IAssembly> TCLayeredComposition::Assemblies(int32_t Index) {
  TLayeredComposition* composition = LayeredComposition();
  TCompositionPage* page = composition ? composition->ActivePage() : nullptr;
  return page ? page->Assemblies(Index)->GetCom() : ComPtr<IAssembly>();
}

const TDispatchTable& TCLayeredComposition::DispatchTable() const {
  // Lists the general composition interface too, so scripts can use its members on a layered
  // composition.
  return InterfaceDispatchTable<TCLayeredComposition, IComposition, ILayeredComposition>();
}

bool TCLayeredComposition::GetInterface(const TGUID& iid, void** obj) {
  if (iid == ILayeredComposition::IID) {
    *obj = static_cast<ILayeredComposition*>(this);
    return true;
  }
  // Other identifiers go to the plain composition's twin, which this class extends.
  return TCComposition::GetInterface(iid, obj);
}

}  // namespace tavex
