/*
 * Holds a layer's settings, keeps the layer in its folder's list, stores and reloads it, and works
 * out whether and how strongly it shows. The clip region, affine adjustment, transformation steps,
 * figure sink and GUI companion are made on first request and owned by the layer. The caption,
 * visibility, editing and printing setters record the old value for undo, assign, then call
 * Changed; NotifyOwner passes the changes to the parent folder. DrawContent takes UpdateContent
 * through its start, drawing and finish phases under the clip regions of the whole parent chain.
 * SaveTo and LoadFrom must agree on entry names and defaults, and Duplicate copies a layer through
 * that pair.
 */
#include "framework/compositions/composition_layer.h"

#include <QPainter>
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <utility>
#include <vector>

#include "core/geometry/rects.h"
#include "framework/compositions/composition_page.h"
#include "framework/compositions/folder_layers.h"
#include "framework/compositions/layer_gui.h"
#include "framework/compositions/layer_registry.h"
#include "framework/compositions/layer_twins.h"
#include "framework/compositions/layered_composition.h"
#include "framework/compositions/transformation_steps.h"
#include "framework/coordinates/transformator.h"
#include "framework/figures/figure.h"
#include "framework/files/file_manager.h"
#include "framework/projections/projection.h"
#include "framework/streams/property_stream.h"
#include "framework/undo/undo_manager.h"

namespace tavex {

// Named, so the helpers do not meet same-named ones of the area's other
// files in a unity batch.
namespace layer_impl {

const QString kInternalDataText = QStringLiteral("(данные сохраняются в файле документа)");
// Duplicate looks for this exact ending to recognise a first copy; CopySuffix gives the numbered
// form that later copies get.
const QString kCopySuffix = QStringLiteral("(копия)");
const QString kDefaultLayerCaption = QStringLiteral("Слой");

QString CopySuffix(int32_t N) { return QStringLiteral("(копия %1)").arg(N); }

// Leaves the directory it opened however the reading or writing inside ends.
class TDirScope {
 public:
  explicit TDirScope(TPropertyStream* Stream) : FStream(Stream) {}
  ~TDirScope() {
    if (FStream) FStream->Close();
  }
  // A copy would close the directory a second time, leaving the stream one level too high.
  TDirScope(const TDirScope&) = delete;
  TDirScope& operator=(const TDirScope&) = delete;

 private:
  TPropertyStream* FStream;
};

// Keeps the journal out of a stretch that is no user edit: making the
// layer's parts, reading its stored state.
class TJournalLock {
 public:
  explicit TJournalLock(TUndoManager* M) : FManager(M) { TUndoManager::Lock(FManager); }
  ~TJournalLock() { TUndoManager::Unlock(FManager); }
  TJournalLock(const TJournalLock&) = delete;
  TJournalLock& operator=(const TJournalLock&) = delete;

 private:
  TUndoManager* FManager;
};

// The check of one layer of the chain that CanShow walks: the switch, full
// transparency, and the scale range when the view's unit is known. The
// scale test runs even for a layer that is switched off.
bool CheckOneLayer(TCompositionLayer* Layer, TCoordinateTransformator* T, bool* ScaleRestricted) {
  bool Shown = Layer->Visible() && Layer->Transparency() < 255;
  if (T && T->FlatUnit() != muUnknown && Layer->ScaleCheck()) {
    const double S = T->ViewScale();
    const double F = T->SizeFactor();
    // Both limits are multiplied by the size factor before the comparison, and a scale equal to a
    // limit still shows. With a minimum of 0.5, a factor of 2 and a view scale of 0.8, 1.0 > 0.8
    // hides the layer.
    if (Layer->MinDrawScale() * F > S || Layer->MaxDrawScale() * F < S) {
      Shown = false;
      // The flag is only ever set here; CanShow clears it before the walk, so one restricted layer
      // in the chain is enough to report it.
      if (ScaleRestricted) *ScaleRestricted = true;
    }
  }
  return Shown;
}

// Rounds to the nearest integer, halves to even, whatever the thread's
// rounding mode.
double RoundHalfEven(double Value) {
  // nearbyint follows the thread's current rounding mode, so the mode is switched for this one
  // call and then put back. 126.5 gives 126 and 127.5 gives 128.
  const int Saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double R = std::nearbyint(Value);
  std::fesetround(Saved);
  return R;
}

}  // namespace layer_impl

// ---------------------------------------------------------------------------
// Class references

bool TCompositionLayerClassDesc::InheritsFrom(TCompositionLayerClass Class) const {
  for (TCompositionLayerClass C = this; C; C = C->Parent)
    if (C == Class) return true;
  return false;
}

// Null means that the class has no way to build a layer from a file.
TCompositionLayer* TCompositionLayerClassDesc::AddFromFile(TCompositionPage* APage, TFolderLayer* AParent,
                                                           const QString& AFileName) const {
  return CreateFromFile ? CreateFromFile(APage, AParent, AFileName) : nullptr;
}

// Fills in only the name and the parent link; the other members keep the descriptor's own
// defaults, and no factory is set here.
TCompositionLayerClassDesc MakeAbstractLayerClassDesc(const char* AClassName, TCompositionLayerClass AParent) {
  TCompositionLayerClassDesc D;
  D.ClassName = QString::fromLatin1(AClassName);
  D.Parent = AParent;
  return D;
}

const TCompositionLayerClassDesc& TCompositionLayer::StaticClass() {
  // The function-local static gives the class one descriptor with a fixed address, which the
  // pointer comparison in InheritsFrom depends on.
  static const TCompositionLayerClassDesc Desc = MakeAbstractLayerClassDesc("TCompositionLayer", nullptr);
  return Desc;
}

// ---------------------------------------------------------------------------
// The figure sink

class TCompositionLayer::TFigureSink final : public IFigureEvents {
 public:
  explicit TFigureSink(TCompositionLayer* ALayer) : FLayer(ALayer) {}

  HRESULT QueryInterface(const TGUID& iid, void** obj) override {
    if (!obj) return E_POINTER;
    *obj = nullptr;
    // IUndoableObject is answered with the same pointer as IFigureEvents, so one object serves
    // both change notices and undo lookup.
    if (iid == IUnknown::IID || iid == IUndoableObject::IID || iid == IFigureEvents::IID) {
      *obj = static_cast<IFigureEvents*>(this);
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  // The sink is not reference counted: the layer holds it in a unique_ptr and it goes with the
  // layer. Holding a reference does not prolong its life.
  uint32_t AddRef() override { return uint32_t(-1); }
  uint32_t Release() override { return uint32_t(-1); }
  TUndoManager* GetUndoManager() override { return FLayer->GetUndoManager(); }
  void FigureChanged(TFigure* Figure, TFigureChanges Changes) override {
    (void)Figure, (void)Changes;
    FLayer->Changed({ccObject});
  }

 private:
  // Not owned. The layer owns the sink, so this pointer stays valid for as long as the sink
  // exists.
  TCompositionLayer* FLayer;
};

// ---------------------------------------------------------------------------
// Lifecycle

TCompositionLayer::TCompositionLayer(TCompositionPage* APage, TFolderLayer* AParent)
    : FPage(APage),
      FComposition(APage ? APage->Composition() : nullptr),
      FParent(nullptr),
      FCaption(QStringLiteral("Слой")),
      FLayerID(CreateGUID()) {
  // Last, so a failure above leaves no dangling entry in the folder.
  if (AParent) {
    AParent->FLayers.append(this);
    FParent = AParent;
  }
}

// Creates the region on first request even though the method is const, so merely asking for it
// allocates one. Code that only wants to know whether a region exists tests FClipRegion directly,
// as SaveTo and ChildChanged do.
TLayerClipRegion* TCompositionLayer::ClipRegion() const {
  if (!FClipRegion) {
    auto* Self = const_cast<TCompositionLayer*>(this);
    // The empty region sets itself up through the layer's sink.
    layer_impl::TJournalLock Lock(Self->GetUndoManager());
    FClipRegion = std::make_unique<TLayerClipRegion>(Self);
  }
  return FClipRegion.get();
}

void TCompositionLayer::AfterConstruction() {
  // The companion is made by Gui() when first asked for: thousands of
  // layers are read and written without one.
  if (FComposition && !FComposition->IsLoading()) FComposition->DoLayerAdded(this);
}

// The order of the steps matters. The composition and the page are told first, while the layer
// still has its client, its parts and its place in the folder; only then are these released.
TCompositionLayer::~TCompositionLayer() {
  BeforeDestruction();
  // A composition that is itself being destroyed is not called back.
  if (FComposition && !FComposition->ComponentDestroying()) {
    // A handler's failure must not stop the layer from going.
    try {
      FComposition->DoLayerRemoved(this);
    } catch (...) {
    }
  }
  // A layer freed without its folder's DeleteLayer (directly, or inside a
  // deleted folder) must not stay the page's active layer.
  if (FPage && FPage->ActiveLayer() == this) {
    // Exceptions are swallowed because one that escaped a destructor would end the program.
    try {
      FPage->ActiveLayerRemoving(this);
    } catch (...) {
    }
  }
  try {
    ReleaseDataClient(FClient, true);
  } catch (...) {
  }
  FGui.reset();
  FAffine.reset();
  FAffineStep.reset();
  FProjection.reset();
  FProjectionStep.reset();
  // The folder's list holds plain pointers, so the entry must be taken out here or the folder
  // would keep the address of a freed layer.
  if (FParent) {
    FParent->FLayers.removeOne(this);
    FParent = nullptr;
  }
  FClipRegion.reset();
  // The COM side holds a link back to this layer; it is cut through the UnlinkCom hook, when one
  // is installed, before the layer's memory goes.
  if (FCom) {
    if (UnlinkCom) UnlinkCom(FCom);
    FCom = nullptr;
  }
}

// ---------------------------------------------------------------------------
// Change model

TUndoManager* TCompositionLayer::GetUndoManager() { return FPage ? FPage->GetUndoManager() : nullptr; }

void TCompositionLayer::ChildChanged(TObject* Sender, TCompositionChanges Changes) {
  TCompositionUpdatableObject::ChildChanged(Sender, Changes);
  // Compares with the stored pointer and not with ClipRegion(), which would create a region just
  // for the test. The null check on Sender keeps a null sender from matching a region that was
  // never made.
  if (Sender && Sender == static_cast<TObject*>(FClipRegion.get())) ClipRegionChanged();
}

// Hands the whole set of collected changes to the folder, whose own notification can carry it
// further up. A layer without a parent stops the chain.
void TCompositionLayer::NotifyOwner() {
  if (FParent) FParent->Changed(Changes());
}

IFigureEvents* TCompositionLayer::FigureEvents() {
  // Made on first use, as the clip region that asks for it.
  if (!FFigureSink) FFigureSink = std::make_unique<TFigureSink>(this);
  return FFigureSink.get();
}

// Made once and then reused, so callers get the same step object for the life of the layer. The
// const_cast is needed because the step takes a non-const layer.
TLayerProjectionTransformationStep* TCompositionLayer::ProjectionStep() const {
  if (!FProjectionStep)
    FProjectionStep = std::make_unique<TLayerProjectionTransformationStep>(const_cast<TCompositionLayer*>(this));
  return FProjectionStep.get();
}

TLayerAffineTransformationStep* TCompositionLayer::AffineStep() const {
  if (!FAffineStep) FAffineStep = std::make_unique<TLayerAffineTransformationStep>(const_cast<TCompositionLayer*>(this));
  return FAffineStep.get();
}

// ---------------------------------------------------------------------------
// Virtual operations

ComPtr<ICompositionLayer> TCompositionLayer::GetCom() { return {}; }

// This version knows just two states, taken from the layer's own switch; the parents are taken
// into account by GetValidVisibleState.
TLayerVisibleState TCompositionLayer::GetVisibleState() { return FVisible ? lvsChecked : lvsUnchecked; }

TModelRect TCompositionLayer::GetFullModelExtent() { return EmptyModelRect; }

// Gives the client only when its type matches exactly; a different type and a missing client both
// give null.
TDataClient* TCompositionLayer::GetClientOfType(int32_t ClientType) {
  return FClient && FClient->ClientType() == ClientType ? FClient : nullptr;
}

int32_t TCompositionLayer::GetClientCount() { return FClient ? 1 : 0; }

// The base layer has at most one client, so the index plays no part, and the result is null when
// GetClientCount is 0.
TDataClient* TCompositionLayer::GetClient(int32_t Index) {
  (void)Index;
  return FClient;
}

double TCompositionLayer::GetPrecision() { return 0; }

void TCompositionLayer::SetPrecision(double Value) { (void)Value; }

bool TCompositionLayer::GetModified() { return FModified; }

void TCompositionLayer::SetModified(bool Value) {
  if (Value == FModified) return;
  FModified = Value;
  // The mark travels upwards in one direction only: a modified layer marks the composition, but
  // clearing the layer's mark leaves the composition's as it is, since other parts may still be
  // unsaved.
  if (Value && FComposition) FComposition->SetModified(true);
  Changed({ccLayer});
}

QString TCompositionLayer::GetFileName() { return FClient ? FClient->FileName() : QString(); }

void TCompositionLayer::GetLegendProperties(TProperties* Properties, bool LayerHidden) {
  (void)Properties, (void)LayerHidden;
}

void TCompositionLayer::SetLegendProperty(TProperty* Prop, bool StateClicked) { (void)Prop, (void)StateClicked; }

// Runs one step of drawing. The caller owns Data and passes the same pointer to each step; it
// carries the figure, definition and renderer positions from one drawing step to the next.
void TCompositionLayer::UpdateContent(QPainter* Canvas, TCompositionCache* Cache,
                                      TCoordinateTransformator* Transformator, TDrawPhase DrawPhase,
                                      uint32_t TimeOverTick, bool SelectedOnly, bool PaintDeselected,
                                      std::unique_ptr<TObject>& Data, bool& UpdateFinished) {
  // Starting and finishing are complete after one call. In the drawing phase UpdateContentFigures
  // may set this to false to ask for another step.
  UpdateFinished = true;
  switch (DrawPhase) {
    case dpStarting:
      Data.reset();
      Data = std::make_unique<TCompositionLayerUpdateContentData>();
      break;
    case dpDrawing: {
      // A drawing step without a start begins at the first figure.
      if (!dynamic_cast<TCompositionLayerUpdateContentData*>(Data.get()))
        Data = std::make_unique<TCompositionLayerUpdateContentData>();
      auto* D = static_cast<TCompositionLayerUpdateContentData*>(Data.get());
      // The position counters are passed by reference, so whatever the figure drawing leaves in
      // them is where the next dpDrawing step resumes.
      UpdateContentFigures(Canvas, Cache, Transformator, TimeOverTick, SelectedOnly, PaintDeselected, D->FUpdateItem,
                           D->FUpdateDefId, D->FUpdateRenderer, UpdateFinished);
      break;
    }
    case dpFinishing:
      Data.reset();
      break;
  }
}

void TCompositionLayer::UpdateContentFigures(QPainter* Canvas, TCompositionCache* Cache,
                                             TCoordinateTransformator* Transformator, uint32_t TimeOverTick,
                                             bool SelectedOnly, bool PaintDeselected, int32_t& CurrentUpdateFigure,
                                             int32_t& CurrentDefId, int32_t& CurrentRenderer, bool& UpdateFinished) {
  (void)Canvas, (void)Cache, (void)Transformator, (void)TimeOverTick, (void)SelectedOnly, (void)PaintDeselected;
  (void)CurrentUpdateFigure, (void)CurrentDefId, (void)CurrentRenderer;
  // The base layer has no figures, so its drawing is done at once and the loop in DrawContent ends
  // after one pass.
  UpdateFinished = true;
}

TFlatRect TCompositionLayer::FullFlatExtent() {
  const TModelRect E = GetFullModelExtent();
  // An empty extent is returned as empty without going through the transformation.
  if (IsEmptyModelRect(E)) return EmptyFlatRect;
  // A layer outside a composition has no steps: its model is the plane.
  if (!FComposition) return E;
  return FComposition->ModelFlat(this)->SimpleRectModelToFlat(E);
}

// Made for display: a layer without a client or with an internal one gives a fixed text.
// GetFileName, by contrast, gives the client's own name or an empty string.
QString TCompositionLayer::LayerFileName() {
  if (!FClient || FClient->IsInternal()) return layer_impl::kInternalDataText;
  return FClient->FileName();
}

// Once the client's data has been replaced, the layer no longer counts as modified.
void TCompositionLayer::ClientDataChanged() { SetModified(false); }

void TCompositionLayer::ReloadClient() {
  if (FClient) FClient->Reload(true, QString());
}

QString TCompositionLayer::GetDescriptionAtPos(TModelPoint& Pos, double Delta) {
  (void)Pos, (void)Delta;
  return QString();
}

// Empty data is how a layer says it has nothing to remember; SupportsAssemblyData relies on this.
void TCompositionLayer::RememberAssemblyData(QByteArray& Data, bool Renderers) {
  (void)Renderers;
  Data.clear();
}

void TCompositionLayer::ApplyAssemblyData(const QByteArray& Data, bool Renderers) { (void)Data, (void)Renderers; }

int32_t TCompositionLayer::GetLayerImageIndex(bool Expanded) {
  (void)Expanded;
  // The lookup gets both the class ID and the class name. A class that is not registered gives -1.
  const TCompositionLayerRegistration* Entry = FindLayerClassEntry(LayerClassID(), ClassName());
  return Entry ? LayerImageSpecIndex(Entry->ImageSpec) : -1;
}

// ---------------------------------------------------------------------------
// Storage

void TCompositionLayer::SaveTo(TPropertyStream* Stream) {
  // A missing caption reads as the default one, so an empty one is written
  // as it is.
  Stream->WriteString(QStringLiteral("Caption"), FCaption,
                      FCaption.isEmpty() ? layer_impl::kDefaultLayerCaption : QString());
  // The last argument of each write is the value LoadFrom assumes when the entry is missing, so a
  // default has to be changed in both places. The legend switch is stored inverted: an expanded
  // legend is written as Closed = false.
  Stream->WriteBoolean(QStringLiteral("Closed"), !FLegendExpanded, false);
  Stream->WriteBoolean(QStringLiteral("Visible"), FVisible, true);
  Stream->WriteBoolean(QStringLiteral("Editable"), FEditable, true);
  Stream->WriteBoolean(QStringLiteral("Printable"), FPrintable, true);
  Stream->WriteBoolean(QStringLiteral("ScaleCheck"), FScaleCheck, false);
  Stream->WriteDouble(QStringLiteral("MinDrawScale"), FMinDrawScale, 1e-6);
  Stream->WriteDouble(QStringLiteral("MaxDrawScale"), FMaxDrawScale, 1e6);
  // A region never asked for or left empty writes no directory. The block also closes the
  // directory before SeqID is written, so that entry lands beside Caption and not inside
  // ClipRegion.
  if (FClipRegion && !FClipRegion->IsEmpty()) {
    Stream->CreateDir(QStringLiteral("ClipRegion"));
    layer_impl::TDirScope Dir(Stream);
    FClipRegion->SaveTo(*Stream, true);
  }
  // Goes through SeqID() and not the field, so a layer that has no number yet receives one during
  // saving, which also marks the composition as modified.
  Stream->WriteInteger(QStringLiteral("SeqID"), SeqID(), 0);
  Stream->WriteByte(QStringLiteral("Transparency"), FTransparency, 0);
  Stream->WriteBoolean(QStringLiteral("Projected"), FProjected, false);
  Stream->WriteBoolean(QStringLiteral("IndividualProjection"), FIndividualProjection, false);
  if (FProjection) {
    // The class name is stored outside the directory because LoadFrom must know which class to
    // create before it can read the projection's own settings.
    Stream->WriteString(QStringLiteral("ProjectionClassName"), FProjection->ClassName(), QString());
    Stream->CreateDir(QStringLiteral("Projection"));
    layer_impl::TDirScope Dir(Stream);
    FProjection->SaveTo(Stream);
  }
  Stream->WriteBoolean(QStringLiteral("IndividualGrid"), FIndividualGrid, false);
  Stream->WriteDouble(QStringLiteral("IndividualGridSizeX"), FIndividualGridSizeX, 1.0);
  Stream->WriteDouble(QStringLiteral("IndividualGridSizeY"), FIndividualGridSizeY, 1.0);
  Stream->WriteByte(QStringLiteral("IndividualGridType"), FIndividualGridType, cgtCrossesBeneath);
  Stream->WriteInteger(QStringLiteral("IndividualGridColor"), FIndividualGridColor, 0x808080);
  // Affine() creates an identity adjustment on request, so having the object is no sign of a real
  // adjustment; only one that changes something is written.
  if (FAffine && !FAffine->IsIdentity()) {
    Stream->CreateDir(QStringLiteral("Affine"));
    layer_impl::TDirScope Dir(Stream);
    FAffine->SaveTo(Stream);
  }
}

// Plain settings go straight into the fields and not through the setters, so for them neither undo
// entries nor change notices arise.
void TCompositionLayer::LoadFrom(TPropertyStream* Stream, TCompositionErrorMode& ErrorMode) {
  (void)ErrorMode;
  // Reading stored settings is no edit: the fields are taken as they are,
  // and the clip region and affine adjustment record nothing either.
  layer_impl::TJournalLock Lock(GetUndoManager());
  FCaption = Stream->ReadString(QStringLiteral("Caption"), layer_impl::kDefaultLayerCaption);
  FLegendExpanded = !Stream->ReadBoolean(QStringLiteral("Closed"), false);
  FVisible = Stream->ReadBoolean(QStringLiteral("Visible"), true);
  FEditable = Stream->ReadBoolean(QStringLiteral("Editable"), true);
  FPrintable = Stream->ReadBoolean(QStringLiteral("Printable"), true);
  FScaleCheck = Stream->ReadBoolean(QStringLiteral("ScaleCheck"), false);
  FMinDrawScale = Stream->ReadDouble(QStringLiteral("MinDrawScale"), 1e-6);
  FMaxDrawScale = Stream->ReadDouble(QStringLiteral("MaxDrawScale"), 1e6);
  if (Stream->OpenDir(QStringLiteral("ClipRegion"))) {
    layer_impl::TDirScope Dir(Stream);
    ClipRegion()->LoadFrom(*Stream, true);
  }
  // A stored 0 means that no number was given; SeqID() then takes one from the composition when it
  // is next asked for.
  FSeqID = Stream->ReadInteger(QStringLiteral("SeqID"), 0);
  FTransparency = Stream->ReadByte(QStringLiteral("Transparency"), 0);
  FProjected = Stream->ReadBoolean(QStringLiteral("Projected"), false);
  FIndividualProjection = Stream->ReadBoolean(QStringLiteral("IndividualProjection"), false);
  // Dropped first, so a stream without a projection, or one naming an unknown class, leaves the
  // layer with none instead of the previous one.
  FProjection.reset();
  const QString ProjectionClassName = Stream->ReadString(QStringLiteral("ProjectionClassName"), QString());
  if (!ProjectionClassName.isEmpty()) {
    const TProjectionClass Class = FindProjectionClass(ProjectionClassName);
    if (Class && Class->Create) {
      std::unique_ptr<TProjection> P = Class->Create();
      if (Stream->OpenDir(QStringLiteral("Projection"))) {
        layer_impl::TDirScope Dir(Stream);
        P->LoadFrom(Stream);
      }
      // Assigned only after reading has succeeded; an exception in LoadFrom frees the half-read
      // object and the layer never holds it.
      FProjection = std::move(P);
    }
  }
  FIndividualGrid = Stream->ReadBoolean(QStringLiteral("IndividualGrid"), false);
  FIndividualGridSizeX = Stream->ReadDouble(QStringLiteral("IndividualGridSizeX"), 1.0);
  FIndividualGridSizeY = Stream->ReadDouble(QStringLiteral("IndividualGridSizeY"), 1.0);
  // A stored style this system does not know falls back to the default one.
  const uint8_t GridType = Stream->ReadByte(QStringLiteral("IndividualGridType"), cgtCrossesBeneath);
  // The comparison works because cgtSquaresAbove is treated as the highest valid style; a style
  // added after it must also raise this limit.
  FIndividualGridType = GridType <= cgtSquaresAbove ? TContainerGridType(GridType) : cgtCrossesBeneath;
  FIndividualGridColor = Stream->ReadInteger(QStringLiteral("IndividualGridColor"), 0x808080);
  if (Stream->OpenDir(QStringLiteral("Affine"))) {
    layer_impl::TDirScope Dir(Stream);
    Affine()->LoadFrom(Stream);
  }
}

void TCompositionLayer::LayerSaved(TPropertyStream* Stream) {
  if (FComposition) FComposition->DoLayerSaved(this, Stream);
}

void TCompositionLayer::LayerLoaded(TPropertyStream* Stream) {
  if (FComposition) FComposition->DoLayerLoaded(this, Stream);
}

// ---------------------------------------------------------------------------
// Properties

void TCompositionLayer::SetParent(TFolderLayer* Value) {
  // Null is ignored here and does not detach the layer; the overload with a position does that.
  // The layer goes to the end of the new folder's list.
  if (!Value || Value == FParent) return;
  if (FParent) FParent->FLayers.removeOne(this);
  Value->FLayers.append(this);
  FParent = Value;
}

// Moves the layer to a given place, or takes it out of its folder when AParent is null. No undo
// entry or change notice is made here.
void TCompositionLayer::SetParent(TFolderLayer* AParent, int32_t DestPos) {
  if (FParent) FParent->FLayers.removeOne(this);
  FParent = nullptr;
  if (!AParent) return;
  // The position is clamped after the layer has left its old place, so within one folder it counts
  // the list without this layer. Moving A to 2 in A, B, C leaves B, C, and inserting at 2 gives B,
  // C, A.
  const int32_t Pos = std::clamp<int32_t>(DestPos, 0, int32_t(AParent->FLayers.size()));
  AParent->FLayers.insert(Pos, this);
  FParent = AParent;
}

void TCompositionLayer::SetCaption(const QString& Value) {
  if (Value == FCaption) return;
  // Recorded before the assignment, while FCaption still holds the old text. Undo calls this same
  // setter, so listeners are told about the restored caption too.
  TUndoManager::RememberString(
      GetUndoManager(), FCaption, [this](const QString& Old) { SetCaption(Old); },
      "Изменение имени слоя");
  FCaption = Value;
  Changed({ccLayer});
}

void TCompositionLayer::SetVisible(bool Value) {
  if (Value == FVisible) return;
  TUndoManager::RememberBoolean(
      GetUndoManager(), FVisible, [this](bool Old) { SetVisible(Old); }, "Изменение видимости слоя");
  FVisible = Value;
  // Visibility alters the drawn picture as well as the layer list, hence ccObject and
  // ccLayerVisible beside ccLayer.
  Changed({ccObject, ccLayerVisible, ccLayer});
}

void TCompositionLayer::SetEditable(bool Value) {
  if (Value == FEditable) return;
  TUndoManager::RememberBoolean(
      GetUndoManager(), FEditable, [this](bool Old) { SetEditable(Old); }, "Изменение редактируемости слоя");
  FEditable = Value;
  // The layer's own reaction runs before Changed, so listeners see the layer after it has adapted
  // to the new state.
  EditableChanged();
  Changed({ccLayer});
}

void TCompositionLayer::SetPrintable(bool Value) {
  if (Value == FPrintable) return;
  TUndoManager::RememberBoolean(
      GetUndoManager(), FPrintable, [this](bool Old) { SetPrintable(Old); }, "Изменение печатаемости слоя");
  FPrintable = Value;
  Changed({ccObject, ccLayer});
}

// The layer keeps its own copy. The comparison is by address, so passing in the projection the
// layer already holds changes nothing.
void TCompositionLayer::SetProjection(TProjection* Value) {
  if (Value == FProjection.get()) return;
  FProjection = CopyProjection(Value);
}

// The layer kind must support projecting, and any parent folder must itself be validly projected.
bool TCompositionLayer::CanProjected() {
  return SupportProjection() && (!FParent || FParent->ValidProjected());
}

// Calls itself up the chain through the parent, so one folder with projecting switched off turns
// it off for everything below it.
bool TCompositionLayer::ValidProjected() {
  return FProjected && CanProjected() && (!FParent || FParent->ValidProjected());
}

// The projection in force. A top layer or one with an individual projection uses its own; any
// other asks its folder, up to the first ancestor that decides. Null means either that projecting
// is off or that the deciding layer has no projection set.
TProjection* TCompositionLayer::ValidProjection() {
  if (!CanProjected() || !ValidProjected()) return nullptr;
  if (!FParent || FIndividualProjection) return FProjection.get();
  return FParent->ValidProjection();
}

// Never null, since the adjustment is created on demand. Code that must not create one reads
// FAffine directly.
TCompositionLayerAffine* TCompositionLayer::Affine() const {
  if (!FAffine) FAffine = std::make_unique<TCompositionLayerAffine>(const_cast<TCompositionLayer*>(this));
  return FAffine.get();
}

TAffineTransformation* TCompositionLayer::AffineTransformation() const { return Affine(); }

TObject* TCompositionLayer::ClientDataObject() const { return FClient ? FClient->Data() : nullptr; }

bool TCompositionLayer::FileLocked() const { return FClient && FClient->Locked(); }

void TCompositionLayer::SetFileLocked(bool Value) {
  // Without a client there is nothing to lock, and asking for the present state makes no call to
  // the client.
  if (!FClient || Value == FClient->Locked()) return;
  if (Value)
    FClient->Lock();
  else
    FClient->Unlock(false);
}

// Position in the parent's list, or -1 for a layer without a parent.
int32_t TCompositionLayer::Index() const {
  return FParent ? int32_t(FParent->FLayers.indexOf(const_cast<TCompositionLayer*>(this))) : -1;
}

int32_t TCompositionLayer::SeqID() {
  // Zero means not numbered yet. Taking a number changes what will be stored, so the composition
  // is marked as modified. Without a composition the result stays 0.
  if (FSeqID == 0 && FComposition) {
    FSeqID = FComposition->TakeSeqID();
    FComposition->SetModified(true);
  }
  return FSeqID;
}

TCompositionLayerGui* TCompositionLayer::Gui() {
  // The companion's class is looked up by the layer's class on the first call; the layer owns the
  // result.
  if (!FGui) FGui.reset(LayerGuiClassFor(ClassType())->Create(this));
  return FGui.get();
}

// ---------------------------------------------------------------------------
// Other operations

void TCompositionLayer::SetUniqueCaption(const QString& ACaption) {
  SetCaption(ACaption);
  MakeUniqueCaption();
}

void TCompositionLayer::MakeUniqueCaption() {
  // A caption that no other layer of the page uses stays untouched, as does one on a layer without
  // a page.
  if (!FPage || !FPage->LayerByName(FCaption, this)) return;
  QString Base = FCaption.trimmed();
  // Only trailing ASCII digits are cut, so the number is replaced and not extended: for "Roads 12"
  // the base becomes "Roads " and the search starts over at "Roads 1", then "Roads 2", until a
  // name is free.
  qsizetype End = Base.size();
  while (End > 0 && Base.at(End - 1).isDigit() && Base.at(End - 1).unicode() < 128) --End;
  Base = Base.left(End).trimmed() + QLatin1Char(' ');
  for (int32_t N = 1;; ++N) {
    const QString Candidate = Base + QString::number(N);
    if (!FPage->LayerByName(Candidate, this)) {
      SetCaption(Candidate);
      return;
    }
  }
}

TCompositionLayer* TCompositionLayer::Duplicate() {
  const TCompositionLayerClassDesc* Class = ClassType();
  // Checked before anything is written or created, since an abstract class has no layer to make.
  if (Class->IsAbstract())
    throw ECompositionError(QStringLiteral("Слой класса %1 не может быть скопирован").arg(Class->ClassName));
  std::unique_ptr<TPropertyStream> Stream = CreatePropertyStreamInMemory(QString());
  SaveTo(Stream.get());
  // Returns the stream to its root after writing, so that LoadFrom finds the entries by name from
  // the top.
  Stream->OpenRoot();
  // Creating the copy already places it in the same folder, at the end of the list.
  TCompositionLayer* Copy = Class->Create(FPage, FParent);
  try {
    TCompositionErrorMode ErrorMode = cemAbortComposition;
    Copy->LoadFrom(Stream.get(), ErrorMode);
    // The stream carried over the original's number. Resetting it to 0 makes SeqID() take a new
    // one, so the two layers do not share it.
    Copy->FSeqID = 0;
    Copy->SeqID();
    QString Caption = Copy->Caption();
    // A copy of "X" becomes "X (копия)", a copy of that "X (копия 1)", and the next "X (копия 2)":
    // the suffix is replaced and does not pile up.
    if (Caption.endsWith(layer_impl::kCopySuffix)) {
      Caption = Caption.left(Caption.size() - layer_impl::kCopySuffix.size()) + layer_impl::CopySuffix(1);
    } else {
      bool Matched = false;
      for (int32_t N = 1; N <= 99 && !Matched; ++N) {
        const QString Suffix = layer_impl::CopySuffix(N);
        if (Caption.endsWith(Suffix)) {
          Caption = Caption.left(Caption.size() - Suffix.size()) + layer_impl::CopySuffix(N + 1);
          Matched = true;
        }
      }
      if (!Matched) Caption += QLatin1Char(' ') + layer_impl::kCopySuffix;
    }
    Copy->SetCaption(Caption);
  } catch (...) {
    // The destructor also takes the half-made copy out of the folder, so a failed duplication
    // leaves no entry behind.
    delete Copy;
    throw;
  }
  return Copy;
}

// With CheckLayerOnly the layer's own visible state is not asked for; the switch, transparency and
// scale tests still run for it and for its parents.
bool TCompositionLayer::CanShow(TCoordinateTransformator* Transformator, bool CheckLayerOnly, bool* ScaleRestricted) {
  if (ScaleRestricted) *ScaleRestricted = false;
  bool Result = CheckLayerOnly;
  if (!Result) {
    const TLayerVisibleState State = VisibleState();
    Result = State == lvsChecked || State == lvsGrayed;
  }
  // Stops at the first layer that fails, so a scale restriction further up is not reported once a
  // lower layer has already been ruled out.
  for (TCompositionLayer* L = this; Result && L; L = L->FParent)
    Result = layer_impl::CheckOneLayer(L, Transformator, ScaleRestricted);
  return Result;
}

// Combines the layer's transparency with that of its folders, 255 meaning invisible. Opacities are
// multiplied: with 128 on both layer and folder, 127 * 127 / 255 = 63.25 stays opaque, and 255 -
// 63.25 = 191.75 rounds to 192.
uint8_t TCompositionLayer::UsedTransparency() {
  if (!FVisible) return 255;
  double X = 255 - FTransparency;
  for (TCompositionLayer* P = FParent; P && X > 0; P = P->FParent) {
    // A folder switched off hides everything inside it, whatever the transparencies are.
    if (!P->Visible()) return 255;
    X = X * (255 - P->Transparency()) / 255.0;
  }
  return uint8_t(layer_impl::RoundHalfEven(std::clamp(255.0 - X, 0.0, 255.0)));
}

// A switched-off ancestor at any level overrides the layer's own state; otherwise that state is
// returned, grayed included.
TLayerVisibleState TCompositionLayer::GetValidVisibleState() {
  if (FParent && FParent->GetValidVisibleState() == lvsUnchecked) return lvsUnchecked;
  return VisibleState();
}

int32_t TCompositionLayer::GetLayerStateIndex() {
  switch (VisibleState()) {
    case lvsChecked:
      return 1;
    case lvsUnchecked:
    case lvsGrayed:
      return 3;
    default:
      return 1588;
  }
}

std::unique_ptr<TCompositionLayer::TSavedClip> TCompositionLayer::IntersectClipRegion(
    QPainter* DC, TCoordinateTransformator* Transformator) {
  // A null result means that no clipping was applied; RestoreClipRegion accepts it, so callers
  // need no test of their own.
  if (FClipRegionDisabled || !DC || !Transformator) return nullptr;
  auto Saved = std::make_unique<TSavedClip>();
  try {
    // Each region narrows the painter's clip further, from this layer up to the top folder. What
    // each step returns is kept in that order for the way back.
    for (TCompositionLayer* L = this; L; L = L->FParent)
      Saved->FItems.emplace_back(L->ClipRegion()->IntersectClipRgn(*DC, *Transformator), L);
  } catch (...) {
    // Undoes the steps already made before the error goes on, so the painter does not keep a
    // partial clip.
    RestoreClipRegion(DC, std::move(Saved));
    throw;
  }
  return Saved;
}

void TCompositionLayer::RestoreClipRegion(QPainter* DC, std::unique_ptr<TSavedClip> SavedState) {
  if (!SavedState || !DC) return;
  // Runs in reverse, because each saved state describes the clip as it was just before its own
  // step; the first one saved must be put back last.
  for (auto It = SavedState->FItems.rbegin(); It != SavedState->FItems.rend(); ++It)
    TClipRegion::RestoreClipRgn(*DC, It->first);
}

bool TCompositionLayer::SupportsAssemblyData(bool Renderers) {
  QByteArray Data;
  // Finds out by trying: support means that the layer actually yields some data, so the answer can
  // depend on its current content.
  RememberAssemblyData(Data, Renderers);
  return !Data.isEmpty();
}

// Draws the whole layer in one call, for callers that do not spread the work over several steps.
// The clip is restored on success and on failure alike.
void TCompositionLayer::DrawContent(QPainter* Canvas, TCompositionCache* Cache, TCoordinateTransformator* Transformator,
                                    bool SelectedOnly, bool PaintDeselected) {
  constexpr uint32_t kNoLimit = 0x7FFFFFFF;
  std::unique_ptr<TSavedClip> Saved = IntersectClipRegion(Canvas, Transformator);
  std::unique_ptr<TObject> Data;
  try {
    bool Finished = true;
    UpdateContent(Canvas, Cache, Transformator, dpStarting, kNoLimit, SelectedOnly, PaintDeselected, Data, Finished);
    // Drawing runs at least once and repeats until a step reports that it is finished, even if it
    // pauses despite the practically unlimited time.
    do {
      UpdateContent(Canvas, Cache, Transformator, dpDrawing, kNoLimit, SelectedOnly, PaintDeselected, Data,
                    Finished);
    } while (!Finished);
    UpdateContent(Canvas, Cache, Transformator, dpFinishing, kNoLimit, SelectedOnly, PaintDeselected, Data,
                  Finished);
  } catch (...) {
    RestoreClipRegion(Canvas, std::move(Saved));
    throw;
  }
  RestoreClipRegion(Canvas, std::move(Saved));
}

void TCompositionLayer::RefreshLegends(bool Rebuild) {
  // A rebuild updates this layer's part of the legends, while the other mode only invalidates it.
  if (FComposition) FComposition->RefreshLegends(Rebuild ? rlmUpdateLayer : rlmInvalidate, this, 0);
}

// Shared end of the three file-changing methods. A null result keeps the present client and
// reports no change.
bool TCompositionLayer::TakeChangedClient(TDataClient* Result, const QString& OldFileName) {
  TDataClient* Old = FClient;
  if (!Result) return false;
  FClient = Result;
  // The client may come back as the same object under a new name, so the pointer alone does not
  // tell; both pointer and name must be unchanged for the result to count as no change.
  if (Result == Old && Result->FileName() == OldFileName) return false;
  if (FComposition) FComposition->SetModified(true);
  NotifyDataModifiedChanged(Result->Data());
  RefreshLegends(true);
  return true;
}

bool TCompositionLayer::FindFileDialog() {
  if (!FClient) return false;
  // Taken before the call, because the client can change its name in place and the old one could
  // not be read afterwards.
  const QString OldFileName = FClient->FileName();
  return TakeChangedClient(FClient->FindFileDialog(), OldFileName);
}

bool TCompositionLayer::ChangeFileNameDialog() {
  if (!FClient) return false;
  const QString OldFileName = FClient->FileName();
  return TakeChangedClient(FClient->ChangeFileNameDialog(), OldFileName);
}

bool TCompositionLayer::ChangeFileName(const QString& ANewFileName) {
  if (!FClient) return false;
  const QString OldFileName = FClient->FileName();
  return TakeChangedClient(FClient->ChangeFileName(ANewFileName), OldFileName);
}

}  // namespace tavex
