/*
 * Connects figures, figure sets and figure bases to the objects that scripts hold, creating those
 * twins on demand and forwarding calls to the real objects. A linked twin is recorded in its
 * object's FCom and never frees the object, while an owning twin, told apart by FLink being false,
 * is responsible for a figure or base of its own. Ownership is settled at creation, through Com()
 * or CreateOwning, and acted on in the destructors and in Delete. With no object behind it, a twin
 * answers with neutral values or null and ignores changes.
 */
#include "framework/figures/figure_automation.h"

#include "framework/figures/figure_base.h"
#include "framework/figures/figure_sets.h"
#include "platform/automation/handles.h"

namespace tavex {

namespace {

// Close to the largest double, so a twin without a figure loses a search for the nearest one.
constexpr double kNoDistance = 1.7e308;

// A script's transformer as the figures' convertor: its failure is raised
// with the message it left.
class TTransformerConvertor : public ICoordinateConvertor {
 public:
  explicit TTransformerConvertor(ICoordinateTransformer* ATransformer) : FTransformer(ATransformer) {}
  HRESULT QueryInterface(const TGUID& iid, void** obj) override {
    if (iid == IUnknown::IID || iid == ICoordinateConvertor::IID) {
      *obj = static_cast<ICoordinateConvertor*>(this);
      return S_OK;
    }
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on the caller's stack.
  uint32_t AddRef() override { return 1; }
  // The count is constant and nothing is ever deleted through it. Whoever receives the convertor
  // must not keep the pointer after the call it was passed to.
  uint32_t Release() override { return 1; }
  TModelPoint Convert(const TModelPoint& P) override {
    // Without a transformer the points pass through unchanged.
    if (!FTransformer) return P;
    // Starting from P keeps the old coordinate wherever the transformer writes none.
    TModelPoint r = P;
    SafeCallCheck(FTransformer->Transform(P.X, P.Y, &r.X, &r.Y));
    return r;
  }

 private:
  ComPtr<ICoordinateTransformer> FTransformer;
};

}  // namespace

// ---------------------------------------------------------------------------
// The objects' side

void UnlinkFigureCom(TFigure* Figure) { TCFigure::Unlink(Figure); }
void UnlinkFigureSetCom(TFigureSet* FigureSet) { TCFigureSet::Unlink(FigureSet); }
void UnlinkFigureBaseCom(TFigureBase* FigureBase) { TCFigureBase::Unlink(FigureBase); }

// Must run while the figure still exists. An owning twin is not in FCom, so it is not reached from
// here.
void TCFigure::Unlink(TFigure* Figure) {
  if (Figure && Figure->FCom) {
    Figure->FCom->FFigure = nullptr;
    Figure->FCom = nullptr;
  }
}

void TCFigureSet::Unlink(TFigureSet* FigureSet) {
  if (FigureSet && FigureSet->FCom) {
    FigureSet->FCom->FFigureSet = nullptr;
    FigureSet->FCom = nullptr;
  }
}

void TCFigureBase::Unlink(TFigureBase* FigureBase) {
  if (FigureBase && FigureBase->FCom) {
    FigureBase->FCom->FFigureBase = nullptr;
    FigureBase->FCom = nullptr;
  }
}

// Used by both Com() and CreateOwning. The twin starts out linked, because the figure passed in is
// not null; CreateOwning changes that afterwards.
TCFigure* TFigure::CreateCom() { return new TCFigure(this); }

ComPtr<IFigure> TFigure::Com() {
  if (FCom) return ComPtr<IFigure>(static_cast<IFigure*>(FCom));
  TCFigure* twin = CreateCom();
  // The reference is taken before Initialize, so a failure there destroys the twin, and FCom is
  // still unset at that point.
  ComPtr<IFigure> intf(static_cast<IFigure*>(twin));
  twin->Initialize();
  FCom = twin;
  return intf;
}

ComPtr<IFigure> TFigure::CloneAsCom() { return TCFigure::CreateOwning(std::unique_ptr<TFigure>(Clone(false))); }

// Turns a figure that nobody else holds into one owned by its twin. FCom stays null, so a later
// Com() on the figure makes a separate, linked twin.
ComPtr<IFigure> TCFigure::CreateOwning(std::unique_ptr<TFigure> Figure) {
  if (!Figure) throw Exception(QStringLiteral("Фигура не задана"));
  TCFigure* twin = Figure->CreateCom();
  ComPtr<IFigure> intf(static_cast<IFigure*>(twin));
  // From here on the twin answers for the figure, so the unique_ptr has to let go right after;
  // otherwise both would delete it.
  twin->FLink = false;
  Figure.release();
  twin->Initialize();
  return intf;
}

ComPtr<IFigureSet> TFigureSet::Com() {
  if (FCom) return ComPtr<IFigureSet>(static_cast<IFigureSet*>(FCom));
  auto* twin = new TCFigureSet(this);
  ComPtr<IFigureSet> intf(static_cast<IFigureSet*>(twin));
  twin->Initialize();
  FCom = twin;
  return intf;
}

TCFigureBase* TFigureBase::CreateCom() { return new TCFigureBase(this, true); }

ComPtr<IFigureBase> TFigureBase::Com() {
  if (FCom) return ComPtr<IFigureBase>(static_cast<IFigureBase*>(FCom));
  TCFigureBase* twin = CreateCom();
  ComPtr<IFigureBase> intf(static_cast<IFigureBase*>(twin));
  twin->Initialize();
  FCom = twin;
  return intf;
}

// Gives null for a null pointer, for an object that is not a TCFigure, and for a twin whose figure
// is gone. Callers need one test for all three.
TFigure* FigureOfIntf(IUnknown* Intf) {
  auto* twin = dynamic_cast<TCFigure*>(Intf);
  return twin ? twin->Figure() : nullptr;
}

// ---------------------------------------------------------------------------
// TCFigure

TCFigure::TCFigure(TFigure* AFigure) : FFigure(AFigure), FLink(AFigure != nullptr) {}

TCFigure::~TCFigure() {
  // The handle table holds bare pointers to these states, so the entries have to go before FStates
  // frees what they point at.
  for (const auto& s : FStates) AutomationHandles().Remove(s.first);
  if (!FFigure) return;
  if (FLink) {
    if (FFigure->FCom == this) FFigure->FCom = nullptr;
  } else {
    TFigure* figure = FFigure;
    // Cleared before the figure is freed, so a call that reaches this twin meanwhile finds no
    // figure.
    FFigure = nullptr;
    // An owned figure that a script put into a set belongs to the set now.
    if (!figure->FigureSet()) delete figure;
  }
}

void TCFigure::Initialize() {
  TComAutoObject::Initialize();
  // True only for a twin constructed without a figure: it creates one of its own class and owns
  // it, since FLink is false. If the class has no Create, the twin stays empty.
  if (!FLink && !FFigure) {
    TFigureClass c = GetFigureClass();
    if (c && c->Create) FFigure = c->Create(nullptr);
  }
}

ComPtr<IFigureSet> TCFigure::FigureSet() {
  TFigureSet* set = FFigure ? FFigure->FigureSet() : nullptr;
  return set ? set->Com() : nullptr;
}

// Uses -1 because 0 is a valid position.
int32_t TCFigure::Index() { return FFigure ? FFigure->Index() : -1; }

bool TCFigure::Selected() { return FFigure && FFigure->Selected(); }

void TCFigure::SetSelected(bool Value) {
  if (FFigure) FFigure->SetSelected(Value);
}

bool TCFigure::ReadOnly() { return FFigure && FFigure->ReadOnly(); }

void TCFigure::SetReadOnly(bool Value) {
  if (FFigure) FFigure->SetReadOnly(Value);
}

bool TCFigure::Visible() { return FFigure && FFigure->Visible(); }

void TCFigure::SetVisible(bool Value) {
  if (FFigure) FFigure->SetVisible(Value);
}

int32_t TCFigure::Tag() { return FFigure ? FFigure->Tag() : 0; }

void TCFigure::SetTag(int32_t Value) {
  if (FFigure) FFigure->SetTag(Value);
}

QString TCFigure::Caption() { return FFigure ? FFigure->Caption() : QString(); }

ComPtr<IModelRect> TCFigure::Bounds() { return FFigure ? ModelRectToIntf(FFigure->Bounds()) : nullptr; }

double TCFigure::DistanceTo(double X, double Y, double InsideDistance) {
  if (!FFigure) return kNoDistance;
  TModelPoint p{X, Y};
  return FFigure->DistanceTo(p, InsideDistance);
}

void TCFigure::TransformCoordinatesBy(ICoordinateTransformer* Transformer) {
  if (!FFigure) return;
  // Checked first, so a read-only figure is refused before the script's transformer is called for
  // any point.
  FFigure->CheckNotReadOnly();
  // Lives only until this method returns, which is why its reference count does nothing.
  TTransformerConvertor convertor(Transformer);
  FFigure->TransformCoordinates(&convertor);
}

void TCFigure::TransformCoordinates(double A, double B, double C, double D, double E, double F) {
  if (FFigure) FFigure->TransformCoordinates(A, B, C, D, E, F);
}

void TCFigure::MoveDelta(double Dx, double Dy) {
  if (!FFigure) return;
  FFigure->CheckNotReadOnly();
  FFigure->MoveDelta(Dx, Dy);
}

int32_t TCFigure::AdjustPointCount() { return FFigure ? FFigure->GetAdjustPointCount() : 0; }

int32_t TCFigure::AdjustPointCursor(int32_t Index) {
  return FFigure ? int32_t(FFigure->GetAdjustPointCursor(Index, nullptr)) : 0;
}

int32_t TCFigure::AdjustPointType(int32_t Index) {
  return FFigure ? int32_t(FFigure->GetAdjustPoint(Index, nullptr).PointType) : 0;
}

ComPtr<IModelPoint> TCFigure::AdjustPoint(int32_t Index) {
  return FFigure ? ModelPointToIntf(FFigure->GetAdjustPoint(Index, nullptr).Position) : nullptr;
}

void TCFigure::MoveAdjustPointTo(int32_t Index, double X, double Y) {
  if (!FFigure) return;
  TModelPoint p{X, Y};
  FFigure->MoveAdjustPointTo(Index, p, nullptr);
}

int32_t TCFigure::ContactCount() { return FFigure ? FFigure->GetContactCount() : 0; }

ComPtr<IModelPoint> TCFigure::ContactPos(int32_t Index) {
  return FFigure ? ModelPointToIntf(FFigure->GetContactPos(Index)) : nullptr;
}

void TCFigure::Assign(IFigure* Source) {
  TFigure* source = FigureOfIntf(Source);
  // A source that is not one of these twins, or has lost its figure, is silently ignored.
  if (FFigure && source) FFigure->Assign(source);
}

ComPtr<IFigure> TCFigure::Clone(bool AddToFigures) {
  if (!FFigure) return nullptr;
  // Adding to the set is possible only if this figure is in one. So Clone(true) on a free figure
  // still returns a separate copy owned by its twin, just as Clone(false) does.
  if (!AddToFigures || !FFigure->FigureSet()) return FFigure->CloneAsCom();
  return FFigure->Clone(true)->Com();
}

ComPtr<IFigure> TCFigure::CloneEmpty(IFigureSet* NewOwner) {
  if (!FFigure) return nullptr;
  // An owner that is not a TCFigureSet is treated like none.
  auto* owner = dynamic_cast<TCFigureSet*>(NewOwner);
  // The new figure is in no set: its twin owns it.
  return CreateOwning(std::unique_ptr<TFigure>(FFigure->CloneEmpty(owner ? owner->FigureSetObject() : nullptr)));
}

// For a figure in a set, the removal is left to the figure's own Delete, whether this twin is
// linked or not. A free figure is destroyed here, and only by an owning twin.
void TCFigure::Delete() {
  if (!FFigure) return;
  TFigure* figure = FFigure;
  if (!figure->FigureSet()) {
    // A figure in no set is freed, but only by the twin that owns it: a
    // linked twin never frees what its caller holds.
    if (FLink) return;
    // Has to come before the delete, or the twin's destructor would look at a freed figure.
    FFigure = nullptr;
    delete figure;
    return;
  }
  figure->Delete();
}

int32_t TCFigure::RememberState() {
  if (!FFigure) return 0;
  std::unique_ptr<TFigureState> state = FFigure->RememberState();
  // The table gets only a bare pointer; the state itself belongs to FStates and lives until it is
  // restored or the twin goes.
  const uint32_t handle = AutomationHandles().Add(state.get());
  FStates[handle] = std::move(state);
  // Scripts see a signed number. A handle of 0x80000001 goes out as -2147483647, and RestoreState
  // converts it back to the same unsigned key.
  return int32_t(handle);
}

void TCFigure::RestoreState(int32_t State) {
  if (!FFigure) return;
  // Looks only among this twin's own states, so a handle from another figure's twin, or one
  // already used, raises.
  auto it = FStates.find(uint32_t(State));
  if (it == FStates.end()) throw Exception(QStringLiteral("Вызов RestoreState невозможно выполнить"));
  // The state is moved out before its entry is erased, since erasing would free it. The handle is
  // used up even if the restore below raises.
  std::unique_ptr<TFigureState> state = std::move(it->second);
  FStates.erase(it);
  AutomationHandles().Remove(uint32_t(State));
  FFigure->RestoreState(std::move(state));
}

void TCFigure::BeginUpdate(const QString& UndoCaption) {
  if (FFigure) FFigure->BeginUpdate(UndoCaption);
}

void TCFigure::RollbackAfterUpdated() {
  if (FFigure) FFigure->RollbackAfterUpdated();
}

void TCFigure::EndUpdate() {
  if (FFigure) FFigure->EndUpdate();
}

bool TCFigure::IsUpdating() { return FFigure && FFigure->IsUpdating(); }

const TDispatchTable& TCFigure::DispatchTable() const { return InterfaceDispatchTable<TCFigure, IFigure>(); }

bool TCFigure::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IFigure::IID) {
    *obj = static_cast<IFigure*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// TCFigureSet

TCFigureSet::TCFigureSet(TFigureSet* AFigureSet) : FFigureSet(AFigureSet) {}

TCFigureSet::~TCFigureSet() {
  // A set's twin is always linked and never frees the set; it only withdraws itself from FCom.
  if (FFigureSet && FFigureSet->FCom == this) FFigureSet->FCom = nullptr;
}

ComPtr<IFigureBase> TCFigureSet::FigureBase() {
  TFigureBase* base = FFigureSet ? FFigureSet->FigureBase() : nullptr;
  // A set that belongs to no base gives null, the same answer as a lost set.
  return base ? base->Com() : nullptr;
}

int32_t TCFigureSet::Count() { return FFigureSet ? FFigureSet->Count() : 0; }

ComPtr<IFigure> TCFigureSet::Figure(int32_t Index) {
  return FFigureSet ? FFigureSet->GetFigure(Index)->Com() : nullptr;
}

ComPtr<IModelRect> TCFigureSet::Bounds() {
  if (!FFigureSet) return nullptr;
  TFiguresSpatialIndex* index = FFigureSet->SpatialIndex();
  // Two different empty answers: no set gives null, while a set without a spatial index gives a
  // rectangle object holding EmptyModelRect.
  return ModelRectToIntf(index ? index->Bounds() : EmptyModelRect);
}

bool TCFigureSet::Visible() { return FFigureSet && FFigureSet->Visible(); }

void TCFigureSet::SetVisible(bool Value) {
  if (FFigureSet) FFigureSet->SetVisible(Value);
}

QString TCFigureSet::Caption() { return FFigureSet ? FFigureSet->Caption() : QString(); }

QString TCFigureSet::FigureName() { return FFigureSet ? FFigureSet->FigureName() : QString(); }

const TDispatchTable& TCFigureSet::DispatchTable() const {
  return InterfaceDispatchTable<TCFigureSet, IFigureSet>();
}

bool TCFigureSet::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IFigureSet::IID) {
    *obj = static_cast<IFigureSet*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// TCFigureBase

TCFigureBase::TCFigureBase(TFigureBase* AFigureBase, bool Link) : FFigureBase(AFigureBase), FLink(Link) {}

TCFigureBase::~TCFigureBase() {
  if (!FFigureBase) return;
  // A linked twin only withdraws itself from FCom, whereas one created without a link deletes its
  // base.
  if (FLink) {
    if (FFigureBase->FCom == this) FFigureBase->FCom = nullptr;
  } else {
    TFigureBase* base = FFigureBase;
    FFigureBase = nullptr;
    delete base;
  }
}

void TCFigureBase::Initialize() {
  TComAutoObject::Initialize();
  // For a twin built with no base and no link: it makes a new base and takes it over from the
  // unique_ptr, and the destructor frees it later.
  if (!FLink && !FFigureBase) FFigureBase = CreateFigureBase().release();
}

int32_t TCFigureBase::FigureSetCount() { return FFigureBase ? FFigureBase->FigureSetCount() : 0; }

ComPtr<IFigureSet> TCFigureBase::FigureSet(int32_t Index) {
  TFigureSet* set = FFigureBase ? FFigureBase->GetFigureSet(Index) : nullptr;
  // A null set from the base is passed on as null instead of being asked for its twin.
  return set ? set->Com() : nullptr;
}

ComPtr<IModelRect> TCFigureBase::Bounds() { return FFigureBase ? ModelRectToIntf(FFigureBase->Bounds()) : nullptr; }

bool TCFigureBase::Modified() { return FFigureBase && FFigureBase->Modified(); }

void TCFigureBase::SetModified(bool Value) {
  if (FFigureBase) FFigureBase->SetModified(Value);
}

QString TCFigureBase::Caption() { return FFigureBase ? FFigureBase->Caption() : QString(); }

const TDispatchTable& TCFigureBase::DispatchTable() const {
  return InterfaceDispatchTable<TCFigureBase, IFigureBase>();
}

bool TCFigureBase::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IFigureBase::IID) {
    *obj = static_cast<IFigureBase*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

}  // namespace tavex
