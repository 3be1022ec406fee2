/*
 * Takes, reapplies, compares and stores snapshots of a composition page. A TAssembly holds the
 * window view, current layer and tree arrangement, and owns a list of TAssemblyLayerState objects,
 * which read the parameter set through their back pointer; the set must therefore be in place
 * before a state is filled, applied or compared. Layers are looked up by sequence number at the
 * moment of use, and an entry whose layer is gone is passed over. View and current layer go
 * through the composition's first window, while the refresh after Apply reaches its other windows
 * too. SaveTo and LoadFrom must agree on item names and default values.
 */
#include "framework/compositions/assemblies.h"

#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cmath>

#include "framework/compositions/composition.h"
#include "framework/compositions/composition_layer.h"
#include "framework/compositions/composition_page.h"
#include "framework/compositions/folder_layers.h"
#include "framework/compositions/layered_composition.h"
#include "framework/compositions/transformation_steps.h"
#include "framework/projections/projection.h"
#include "framework/shapes/clip_regions.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/streams/property_stream.h"
#include "platform/system/exception.h"

namespace tavex {

namespace assembly_impl {

// The composition's first map window; nil without one.
ICompositionContainer* FirstWindow(TComposition* Composition) {
  if (!Composition || Composition->ContainerCount() == 0) return nullptr;
  return Composition->Containers(0);
}

// The cast is unchecked: the page's composition has to be a TComposition. A null page gives null,
// which FirstWindow accepts.
TComposition* CompositionOf(TCompositionPage* Page) {
  return Page ? static_cast<TComposition*>(Page->Composition()) : nullptr;
}

// Doubles that differ only by rounding count as equal.
bool SameDouble(double A, double B) {
  // The tolerance is relative to the smaller magnitude, with an absolute floor of 1e-12 for values
  // below 1. Around 5,000,000 it is 5e-6, so a difference of 1e-6 counts as equal; comparing 0
  // with 1e-13 falls under the floor and is equal too. A NaN on either side compares as different.
  const double Tolerance = std::max(1e-12 * std::min(std::fabs(A), std::fabs(B)), 1e-12);
  return std::fabs(A - B) <= Tolerance;
}

// Returns an empty array when the item has no usable bytes or the read fails, so callers can't
// tell these cases apart. The size is rounded down to whole granules: 20 bytes with a granule of 8
// give 16, and 5 bytes give none. Granule must be positive, since it is a divisor.
QByteArray ReadBinaryItem(TPropertyStream* Stream, const QString& Name, int32_t Granule = 1) {
  const int32_t Size = Stream->GetItemSize(Name);
  const int32_t Used = Size > 0 ? Size / Granule * Granule : 0;
  if (Used <= 0) return {};
  QByteArray Bytes(Used, '\0');
  if (!Stream->ReadBinary(Name, Bytes.data(), Used)) return {};
  return Bytes;
}

// An empty block is left out of the stream; on reading, a size of zero or less turns back into an
// empty array.
void WriteBinaryItem(TPropertyStream* Stream, const QString& Name, const QByteArray& Bytes) {
  if (!Bytes.isEmpty()) Stream->WriteBinary(Name, Bytes.constData(), int32_t(Bytes.size()));
}

// Runs Body with the directory Name open (created when Create), closing it
// whatever happens; nothing when it cannot be opened.
template <class F>
void InDir(TPropertyStream* Stream, const QString& Name, bool Create, F&& Body) {
  if (Create) {
    Stream->CreateDir(Name);
  } else if (!Stream->OpenDir(Name)) {
    return;
  }
  // Item names used by Body are relative to this directory, which is why each LayerState_N can use
  // the same names.
  InPropertyDir(*Stream, Body);
}

// Climbs the parent chain from Layer, so a null Layer or a null Candidate gives false. It keeps
// Apply from closing a loop: with stored pairs "B in A" and "A in B", B goes into A first, then
// the climb from B meets A, and A is sent to the root.
bool IsAncestorOrSelf(const TCompositionLayer* Candidate, const TCompositionLayer* Layer) {
  for (const TCompositionLayer* L = Layer; L; L = L->Parent()) {
    if (L == Candidate) return true;
  }
  return false;
}

}  // namespace assembly_impl


// ---------------------------------------------------------------------------
// TAssemblyLayerState

TAssemblyLayerState::TAssemblyLayerState(TAssembly* AAssembly) : FAssembly(AAssembly) {}

// The hook is a static pointer that starts as null, hence the second test. The destructor has to
// be defined where TClipRegion and TProjection are complete types, because the header only
// forward-declares them and the unique_ptr members delete them here.
TAssemblyLayerState::~TAssemblyLayerState() {
  if (FCom && UnlinkCom) UnlinkCom(FCom);
  FCom = nullptr;
}

// The sequence number and the four plain values are taken whatever the parameters say; the
// costlier parts are taken only on request. A state without an assembly behaves as if all
// parameters were set.
void TAssemblyLayerState::Remember(TCompositionLayer* Layer) {
  if (!Layer) return;
  const TAssemblyParameters Parameters = FAssembly ? FAssembly->Parameters() : TAssemblyParameters::All();
  FLayerSeqId = Layer->SeqID();
  FVisible = Layer->Visible();
  FLegendExpanded = Layer->LegendExpanded();
  FTransparency = Layer->Transparency();

  // Reset first, so that a state used again doesn't keep an earlier region. A region without
  // points is stored as null, which Apply turns into Clear and WillChange treats as empty.
  FClipRegion.reset();
  TClipRegion* Region = Layer->ClipRegion();
  if (Parameters.Contains(apClipRegion) && Region && Region->Region() && Region->Region()->PointNumber() > 0)
    FClipRegion = TClipRegion::CreateCopy(Region);

  FProjection.reset();
  if (Parameters.Contains(apProjection)) {
    FProjected = Layer->Projected();
    FIndividualProjection = Layer->IndividualProjection();
    FProjection = CopyProjection(Layer->Projection());
  }
  // The flag picks the block: true for renderers, false for data. Apply and WillChange must pass
  // the same flag with the same field.
  if (Parameters.Contains(apRenderers)) Layer->RememberAssemblyData(FRenderers, true);
  if (Parameters.Contains(apData)) Layer->RememberAssemblyData(FData, false);
}

void TAssemblyLayerState::Apply(TCompositionLayer* Layer) {
  if (!Layer) return;
  const TAssemblyParameters Parameters = FAssembly ? FAssembly->Parameters() : TAssemblyParameters::All();
  if (Parameters.Contains(apVisible)) Layer->SetVisible(FVisible);
  if (Parameters.Contains(apClosed)) Layer->SetLegendExpanded(FLegendExpanded);
  if (Parameters.Contains(apTransparency)) Layer->SetTransparency(FTransparency);
  // A null stored region means the layer had nothing to clip by, so the layer's region is emptied
  // and not left as it is.
  if (Parameters.Contains(apClipRegion) && Layer->ClipRegion()) {
    if (FClipRegion)
      Layer->ClipRegion()->Assign(FClipRegion.get());
    else
      Layer->ClipRegion()->Clear();
  }
  if (Parameters.Contains(apProjection)) {
    Layer->SetProjected(FProjected);
    Layer->SetIndividualProjection(FIndividualProjection);
    // Passing get() leaves the state owning its projection, so the assembly can be applied again.
    Layer->SetProjection(FProjection.get());
  }
  if (Parameters.Contains(apRenderers)) Layer->ApplyAssemblyData(FRenderers, true);
  if (Parameters.Contains(apData)) Layer->ApplyAssemblyData(FData, false);
}

// Stops at the first difference. The plain values come first and the opaque blocks last, because
// the layer has to build those anew for the comparison.
bool TAssemblyLayerState::WillChange(TCompositionLayer* Layer) {
  if (!Layer) return false;
  const TAssemblyParameters Parameters = FAssembly ? FAssembly->Parameters() : TAssemblyParameters::All();
  if (Parameters.Contains(apVisible) && Layer->Visible() != FVisible) return true;
  if (Parameters.Contains(apClosed) && Layer->LegendExpanded() != FLegendExpanded) return true;
  if (Parameters.Contains(apTransparency) && Layer->Transparency() != FTransparency) return true;
  if (Parameters.Contains(apClipRegion)) {
    // A missing region on either side counts as an empty one.
    TClipRegion Empty(nullptr);
    TClipRegion* Mine = FClipRegion ? FClipRegion.get() : &Empty;
    TClipRegion* Theirs = Layer->ClipRegion() ? static_cast<TClipRegion*>(Layer->ClipRegion()) : &Empty;
    if (!Mine->IsEqualTo(Theirs)) return true;
  }
  if (Parameters.Contains(apProjection)) {
    TProjection* Theirs = Layer->Projection();
    // With no stored projection, only a layer without one counts as the same.
    const bool Same = FProjection ? FProjection->IsEqualTo(Theirs) : Theirs == nullptr;
    if (!Same) return true;
  }
  // The blocks are compared byte for byte, so a layer kind has to write identical bytes for an
  // identical look, or a change is reported.
  if (Parameters.Contains(apRenderers)) {
    QByteArray Current;
    Layer->RememberAssemblyData(Current, true);
    if (Current != FRenderers) return true;
  }
  if (Parameters.Contains(apData)) {
    QByteArray Current;
    Layer->RememberAssemblyData(Current, false);
    if (Current != FData) return true;
  }
  return false;
}

void TAssemblyLayerState::SaveTo(TPropertyStream* Stream) {
  Stream->WriteInteger(QStringLiteral("LayerSeqId"), FLayerSeqId, 0);
  Stream->WriteBoolean(QStringLiteral("Visible"), FVisible, true);
  // Stored inverted: an expanded legend is written as Closed = false, which is also the default.
  // LoadFrom inverts it back.
  Stream->WriteBoolean(QStringLiteral("Closed"), !FLegendExpanded, false);
  Stream->WriteByte(QStringLiteral("Transparency"), FTransparency, 0);
  assembly_impl::WriteBinaryItem(Stream, QStringLiteral("Data"), FData);
  assembly_impl::WriteBinaryItem(Stream, QStringLiteral("Renderers"), FRenderers);
  // An empty region gets no directory, and LoadFrom then leaves the field null, which has the same
  // meaning.
  if (FClipRegion && !FClipRegion->IsEmpty())
    assembly_impl::InDir(Stream, QStringLiteral("ClipRegion"), true, [&]() { FClipRegion->SaveTo(*Stream, true); });
  Stream->WriteBoolean(QStringLiteral("Projected"), FProjected, false);
  Stream->WriteBoolean(QStringLiteral("IndividualProjection"), FIndividualProjection, false);
  // The class name lies beside the directory, not in it, because LoadFrom needs it to create the
  // right object before reading the settings.
  if (FProjection) {
    Stream->WriteString(QStringLiteral("Projection_ClassName"), FProjection->ClassName(), QString());
    assembly_impl::InDir(Stream, QStringLiteral("Projection"), true, [&]() { FProjection->SaveTo(Stream); });
  }
}

void TAssemblyLayerState::LoadFrom(TPropertyStream* Stream) {
  FLayerSeqId = Stream->ReadInteger(QStringLiteral("LayerSeqId"), 0);
  FVisible = Stream->ReadBoolean(QStringLiteral("Visible"), true);
  FLegendExpanded = !Stream->ReadBoolean(QStringLiteral("Closed"), false);
  FTransparency = Stream->ReadByte(QStringLiteral("Transparency"), 0);
  FData = assembly_impl::ReadBinaryItem(Stream, QStringLiteral("Data"));
  FRenderers = assembly_impl::ReadBinaryItem(Stream, QStringLiteral("Renderers"));
  // The body below is skipped when the directory is missing, so the old region has to be dropped
  // here. The new one is handed over only after it has loaded, and a load that throws leaves the
  // field null.
  FClipRegion.reset();
  assembly_impl::InDir(Stream, QStringLiteral("ClipRegion"), false, [&]() {
    auto Region = std::make_unique<TClipRegion>(nullptr);
    Region->LoadFrom(*Stream, true);
    FClipRegion = std::move(Region);
  });
  FProjected = Stream->ReadBoolean(QStringLiteral("Projected"), false);
  FIndividualProjection = Stream->ReadBoolean(QStringLiteral("IndividualProjection"), false);
  FProjection.reset();
  const QString ClassName = Stream->ReadString(QStringLiteral("Projection_ClassName"), QString());
  // An empty or unknown class name, or a class without a Create function, leaves the projection
  // null while the other values stay loaded.
  if (TProjectionClass Class = ClassName.isEmpty() ? nullptr : FindProjectionClass(ClassName);
      Class && Class->Create) {
    std::unique_ptr<TProjection> Projection = Class->Create();
    assembly_impl::InDir(Stream, QStringLiteral("Projection"), false, [&]() { Projection->LoadFrom(Stream); });
    FProjection = std::move(Projection);
  }
}

// ---------------------------------------------------------------------------
// TAssembly

QString TAssembly::DefaultCaption() { return QStringLiteral("Собрание"); }

// The page is a plain back pointer and isn't owned. The parameter set starts empty, so until
// Remember, LoadFrom or SetParameters fills it, Apply restores nothing and only refreshes the
// windows.
TAssembly::TAssembly(TCompositionPage* APage) : FPage(APage), FCaption(DefaultCaption()) {}

// The states go first, so their own unlinking runs while the assembly they point back to still
// exists.
TAssembly::~TAssembly() {
  FLayerStates.clear();
  if (FCom && UnlinkCom) UnlinkCom(FCom);
  FCom = nullptr;
}

// Searched by address on each call and not cached, so the answer follows any reordering of the
// page's list.
int32_t TAssembly::Index() const {
  if (!FPage) return -1;
  for (int32_t i = 0; i < FPage->AssemblyCount(); ++i) {
    if (FPage->Assemblies(i) == this) return i;
  }
  return -1;
}

// Valid indexes run from 0 to LayerStateCount() - 1. The assembly keeps ownership, and the pointer
// dies with the next Remember, which rebuilds the list.
TAssemblyLayerState* TAssembly::LayerStates(int32_t Index) const {
  if (Index < 0 || Index >= LayerStateCount())
    throw EListError(QStringLiteral("Индекс списка вне допустимого диапазона (%1)").arg(Index));
  return FLayerStates[size_t(Index)].get();
}

// The root is tested by itself first, so a stored pair that names the root as its folder resolves
// without relying on the page's lookup.
TCompositionLayer* TAssembly::FindLayer(int32_t SeqID) {
  if (!FPage) return nullptr;
  TFolderLayer* Root = FPage->Layers();
  if (Root && Root->SeqID() == SeqID) return Root;
  return FPage->LayerBySeqID(SeqID);
}

void TAssembly::Remember(TAssemblyParameters AParameters) {
  // Must be set before the states are built below, because each one asks the assembly for its
  // parameters.
  FParameters = AParameters.Empty() ? TAssemblyParameters::All() : AParameters;
  FLayerStates.clear();
  ICompositionContainer* Window = assembly_impl::FirstWindow(assembly_impl::CompositionOf(FPage));

  // -1 stands for "no current layer remembered"; Apply acts only on numbers from 0 up.
  FCurrentLayerId = -1;
  if (FParameters.Contains(apCurrentLayer) && Window && Window->IsLayeredContainer()) {
    if (TCompositionLayer* Current = Window->CurrentLayer()) FCurrentLayerId = Current->SeqID();
  }

  if (FParameters.Contains(apView) && Window) {
    FViewCenter = Window->VisibleFlatCenter();
    FViewScale = Window->ViewScale();
    FScaleXY = Window->ScaleXY();
  } else {
    // Neutral values, the same ones LoadFrom falls back to for the scales.
    FViewCenter = TFlatPoint{0, 0};
    FViewScale = 1;
    FScaleXY = 1;
  }

  if (!FPage) return;
  if (FParameters.Contains(apLayerTree)) {
    FLayerTree.clear();
    // The visiting order matters: Apply adds layers to their folders in the order of this list, so
    // pairs (1, 5) and (1, 6) put layer 5 before layer 6. A layer without a folder is recorded
    // with parent 0.
    FPage->ForEachLayer([this](TCompositionLayer* Layer) {
      TFolderLayer* Parent = Layer->Parent();
      FLayerTree.push_back({Parent ? Parent->SeqID() : 0, Layer->SeqID()});
    });
  }
  FPage->ForEachLayer([this](TCompositionLayer* Layer) {
    auto State = std::make_unique<TAssemblyLayerState>(this);
    State->Remember(Layer);
    FLayerStates.push_back(std::move(State));
  });
}

void TAssembly::Apply() {
  TComposition* Composition = assembly_impl::CompositionOf(FPage);
  ICompositionContainer* Window = assembly_impl::FirstWindow(Composition);

  if (FParameters.Contains(apView) && Window) {
    TFlatPoint Center = FViewCenter;
    Window->ZoomToPoint(FViewScale, FScaleXY, Center, asNormal);
  }
  if (!FPage) return;

  // Layers deleted since are skipped, and layers added since have no state and keep their look.
  for (const auto& State : FLayerStates) {
    if (TCompositionLayer* Layer = FPage->LayerBySeqID(State->LayerSeqId())) State->Apply(Layer);
  }

  if (FParameters.Contains(apCurrentLayer) && FCurrentLayerId >= 0 && Window && Window->IsLayeredContainer()) {
    if (TCompositionLayer* Layer = FPage->LayerBySeqID(FCurrentLayerId)) Window->SetCurrentLayer(Layer);
  }

  if (FParameters.Contains(apLayerTree)) {
    struct TMove {
      TCompositionLayer* Layer;
      TFolderLayer* Folder;
    };
    // All pairs are resolved to pointers before anything moves, because the lookups go through the
    // page and the next step takes layers off it.
    std::vector<TMove> Moves;
    try {
      for (const TAssemblyTreeItem& Item : FLayerTree) {
        // The cast gives null for a missing layer as well as for one that isn't a folder; such a
        // pair is dropped and its layer isn't moved.
        auto* Folder = dynamic_cast<TFolderLayer*>(FindLayer(Item.ParentSeqID));
        TCompositionLayer* Layer = FPage->LayerBySeqID(Item.LayerSeqID);
        if (Folder && Layer) Moves.push_back({Layer, Folder});
      }
    } catch (...) {
      // A failure only ends the collection; what was collected is moved.
    }
    // Everything is detached before anything is attached, so old parent links can't disturb the
    // new tree. If B now lies in A and the first pair puts A into B, the ancestor test would still
    // find A above B and send A to the root; once detached, A goes into B as stored.
    for (const TMove& Move : Moves) Move.Layer->SetParent(nullptr, 0);
    TFolderLayer* Root = FPage->Layers();
    for (const TMove& Move : Moves) {
      // A stored tree that would put a folder inside itself (a damaged
      // document) must not cut a branch off the page: the layer goes to the
      // root instead.
      TFolderLayer* Target = assembly_impl::IsAncestorOrSelf(Move.Layer, Move.Folder) ? Root : Move.Folder;
      // INT_MAX is a position past any sibling, so each layer lands behind those already placed.
      Move.Layer->SetParent(Target, INT_MAX);
    }
  }

  // Comes last, so windows and legends are redrawn from the final tree and layer settings.
  if (Composition) {
    Composition->RefreshContainers();
    for (int32_t i = 0; i < Composition->ContainerCount(); ++i) {
      ICompositionContainer* W = Composition->Containers(i);
      if (W->IsLayeredContainer()) W->RefreshLegends(rlmFull, nullptr, 0);
    }
  }
}

// The window comes from the argument but the layers come from the assembly's own page, so the
// caller should pass the composition that page belongs to.
bool TAssembly::WillChange(TLayeredComposition* Composition) {
  if (!Composition) return false;
  ICompositionContainer* Window = assembly_impl::FirstWindow(static_cast<TComposition*>(Composition));

  if (FParameters.Contains(apCurrentLayer) && Window && Window->IsLayeredContainer()) {
    TCompositionLayer* Layer = FPage ? FPage->LayerBySeqID(FCurrentLayerId) : nullptr;
    if (Layer != Window->CurrentLayer()) return true;
  }
  if (FParameters.Contains(apView) && Window) {
    const TFlatPoint Center = Window->VisibleFlatCenter();
    // View numbers are compared with a tolerance, as rounding alone shouldn't count as a change.
    if (!assembly_impl::SameDouble(Center.X, FViewCenter.X) || !assembly_impl::SameDouble(Center.Y, FViewCenter.Y) ||
        !assembly_impl::SameDouble(Window->ViewScale(), FViewScale) || !assembly_impl::SameDouble(Window->ScaleXY(), FScaleXY))
      return true;
  }
  if (!FPage) return false;
  if (FParameters.Contains(apLayerTree)) {
    // Pairs whose folder or layer can't be resolved are passed over, just as Apply drops them.
    for (const TAssemblyTreeItem& Item : FLayerTree) {
      auto* Folder = dynamic_cast<TFolderLayer*>(FindLayer(Item.ParentSeqID));
      TCompositionLayer* Layer = Folder ? FPage->LayerBySeqID(Item.LayerSeqID) : nullptr;
      if (Layer && Layer->Parent() != Folder) return true;
    }
  }
  for (const auto& State : FLayerStates) {
    TCompositionLayer* Layer = FPage->LayerBySeqID(State->LayerSeqId());
    if (Layer && State->WillChange(Layer)) return true;
  }
  return false;
}

void TAssembly::SaveTo(TPropertyStream* Stream) {
  // The default is an empty string, not DefaultCaption(), so an assembly stored without a caption
  // loads with an empty one.
  Stream->WriteString(QStringLiteral("Caption"), FCaption, QString());
  Stream->WriteString(QStringLiteral("Description"), FDescription, QString());
  Stream->WriteInteger(QStringLiteral("ImageIndex"), FImageIndex, kDefaultImageIndex);
  Stream->WriteInteger(QStringLiteral("Parameters"), FParameters.Bits(), 0);
  if (!FLayerStates.empty()) {
    assembly_impl::InDir(Stream, QStringLiteral("LayerStates"), true, [&]() {
      // The count is stored because LoadFrom finds the states by number, from LayerState_0 up to
      // LayerState_(Count - 1).
      Stream->WriteInteger(QStringLiteral("Count"), LayerStateCount(), 0);
      for (int32_t i = 0; i < LayerStateCount(); ++i)
        assembly_impl::InDir(Stream, QStringLiteral("LayerState_%1").arg(i), true,
              [&]() { FLayerStates[size_t(i)]->SaveTo(Stream); });
    });
  }
  Stream->WriteFlatPoint(QStringLiteral("ViewCenter"), FViewCenter);
  Stream->WriteDouble(QStringLiteral("ViewScale"), FViewScale, 1.0);
  Stream->WriteDouble(QStringLiteral("ScaleXY"), FScaleXY, 1.0);
  Stream->WriteInteger(QStringLiteral("CurrentLayerId"), FCurrentLayerId, -1);
  // Each pair takes 8 bytes: the parent's number at offset 0, the layer's at offset 4, both
  // little-endian on any machine. The pair (1, 5) becomes 01 00 00 00 05 00 00 00.
  QByteArray Tree(qsizetype(FLayerTree.size() * 8), '\0');
  for (size_t i = 0; i < FLayerTree.size(); ++i) {
    qToLittleEndian<int32_t>(FLayerTree[i].ParentSeqID, Tree.data() + i * 8);
    qToLittleEndian<int32_t>(FLayerTree[i].LayerSeqID, Tree.data() + i * 8 + 4);
  }
  assembly_impl::WriteBinaryItem(Stream, QStringLiteral("LayerTree"), Tree);
}

void TAssembly::LoadFrom(TPropertyStream* Stream) {
  FCaption = Stream->ReadString(QStringLiteral("Caption"), QString());
  FDescription = Stream->ReadString(QStringLiteral("Description"), QString());
  FImageIndex = Stream->ReadInteger(QStringLiteral("ImageIndex"), kDefaultImageIndex);
  // Only the low 16 bits are kept, the width of the set. A stored 0 stays an empty set here; only
  // Remember reads empty as "all".
  FParameters = TAssemblyParameters::FromBits(uint32_t(Stream->ReadInteger(QStringLiteral("Parameters"), 0)) & 0xFFFFu);
  assembly_impl::InDir(Stream, QStringLiteral("LayerStates"), false, [&]() {
    const int32_t Count = Stream->ReadInteger(QStringLiteral("Count"), 0);
    // A missing LayerState directory is skipped without ending the loop, so fewer states than
    // Count may result. A zero or negative count loads none.
    for (int32_t i = 0; i < Count; ++i) {
      assembly_impl::InDir(Stream, QStringLiteral("LayerState_%1").arg(i), false, [&]() {
        auto State = std::make_unique<TAssemblyLayerState>(this);
        State->LoadFrom(Stream);
        FLayerStates.push_back(std::move(State));
      });
    }
  });
  FViewCenter = Stream->ReadFlatPoint(QStringLiteral("ViewCenter"));
  FViewScale = Stream->ReadDouble(QStringLiteral("ViewScale"), 1.0);
  FScaleXY = Stream->ReadDouble(QStringLiteral("ScaleXY"), 1.0);
  FCurrentLayerId = Stream->ReadInteger(QStringLiteral("CurrentLayerId"), -1);
  // The granule of 8 cuts off a trailing incomplete pair, so a block of 20 bytes yields two pairs.
  const QByteArray Tree = assembly_impl::ReadBinaryItem(Stream, QStringLiteral("LayerTree"), 8);
  FLayerTree.clear();
  FLayerTree.reserve(size_t(Tree.size() / 8));
  for (qsizetype i = 0; i + 8 <= Tree.size(); i += 8) {
    FLayerTree.push_back({qFromLittleEndian<int32_t>(Tree.constData() + i),
                          qFromLittleEndian<int32_t>(Tree.constData() + i + 4)});
  }
}

}  // namespace tavex
