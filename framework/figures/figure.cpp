/*
 * Implements the behaviour shared by all figures around one flag word and one set of gathered
 * change kinds. Setters alter a flag and pass a kind to Changed, which outside an update leads to
 * DoNotifyChanged: caches are dropped first, then the sink hears the rest. The set is not stored
 * but asked of the sink each time. Copying and state saving both go through the virtual stream
 * form, and coordinate edits through the convertor overload of TransformCoordinates, so
 * descendants override those few methods. The remaining virtuals here are neutral defaults.
 */
#include "framework/figures/figure.h"

#include <QBuffer>
#include <QPainter>
#include <array>

#include "controls/properties/property_ids.h"
#include "framework/coordinates/affines.h"
#include "framework/coordinates/transformator.h"
#include "framework/figures/figure_base.h"
#include "framework/figures/figure_gui.h"
#include "framework/figures/figure_sets.h"
#include "framework/streams/stream_primitives.h"

namespace tavex {

// The null parent ends every ancestry walk, and the null creator makes CloneEmpty throw for this
// class.
const TFigureClassInfo TFigure::ClassInfo{"TFigure", nullptr, sizeof(TFigure), nullptr};

// Records are compared by address, not by name. A null Class or a null Ancestor gives false, since
// the loop stops before comparing null.
bool FigureClassInheritsFrom(TFigureClass Class, TFigureClass Ancestor) {
  for (TFigureClass c = Class; c; c = c->Parent)
    if (c == Ancestor) return true;
  return false;
}

namespace {

// The start-up of the figure unit: the property id block first, then the
// base class's GUI.
std::array<int32_t, FigurePropertyIdCount>& PropertyIdBlock() {
  // A local static is built on first call, so the array exists whenever another initializer
  // reaches it.
  static std::array<int32_t, FigurePropertyIdCount> ids{};
  return ids;
}

struct TFigureUnit {
  TFigureUnit() {
    for (int32_t& id : PropertyIdBlock()) id = NewPropertyId();
    // Registered for the root record, this is the entry a lookup that climbs the ancestry can end
    // at.
    RegisterFigureGui(&TFigure::ClassInfo, &TFigureGui::ClassInfo);
  }
};
const TFigureUnit FigureUnit;

}  // namespace

int32_t FigurePropertyId(int32_t BlockIndex) {
  if (BlockIndex < 0 || BlockIndex >= FigurePropertyIdCount)
    throw Exception(QStringLiteral("Индекс списка вне границ (%1)").arg(BlockIndex));
  return PropertyIdBlock()[size_t(BlockIndex)];
}

// ---------------------------------------------------------------------------
// TFigure

TFigure::TFigure(IFigureEvents* AEvents) : FEvents(AEvents) {}

// The sink is still called from here, so it must be alive. The virtual calls made here resolve to
// this class, because the descendant part is already gone.
TFigure::~TFigure() {
  BeforeDestruction();
  UnlinkFigureCom(this);
  if (FEvents) {
    try {
      // The set is told only when the slot at FIndex really holds this figure; an index of -1 or
      // one now used by another figure is passed over, as is a set that is itself being destroyed.
      TFigureSet* set = FigureSet();
      if (set && set->State() != fssDestroying && FIndex >= 0 && FIndex < set->GetCount() &&
          set->GetFigure(FIndex) == this)
        set->FigureDestroying(this);
    } catch (...) {
      // A destructor must not throw; the set has already dropped the figure
      // from its storage before any view could fail.
    }
  }
  if (OwnDataObject()) delete FDataObject;
}

bool TFigure::GetInterface(const TGUID& iid, void** obj) {
  // Each interface is a separate base at its own address, so the cast must come before the pointer
  // is stored as void*.
  if (iid == IFigureSetProvider::IID) {
    *obj = static_cast<IFigureSetProvider*>(this);
    return true;
  }
  if (iid == IFigureEvents::IID) {
    *obj = static_cast<IFigureEvents*>(this);
    return true;
  }
  return TCustomUpdatableObject::GetInterface(iid, obj);
}

// A set that is not a TEditableFigureSet refuses modification, whereas having no set allows it.
bool TFigure::CanModify() {
  TFigureSet* set = FigureSet();
  if (!set) return true;
  auto* editable = dynamic_cast<TEditableFigureSet*>(set);
  return editable && !editable->ReadOnly();
}

void TFigure::NotifyOwner() {
  if (FEvents) FEvents->FigureChanged(this, FChanges);
}

// FChanges goes to ApplyChanges by reference, so an override can strip kinds; that is why
// emptiness is tested again before reporting.
void TFigure::DoNotifyChanged() {
  if (FChanges.Empty()) return;
  try {
    ApplyChanges(FChanges);
    if (!FChanges.Empty() && !IsNotificationsLocked()) NotifyOwner();
  } catch (...) {
    // Without this, kinds from a failed report would be sent again with the next change.
    ResetChanges();
    throw;
  }
  ResetChanges();
}

TUndoManager* TFigure::GetUndoManager() { return FEvents ? FEvents->GetUndoManager() : nullptr; }

void TFigure::FigureChanged(TFigure* Figure, TFigureChanges Changes) {
  (void)Figure;
  Changed(Changes);
}

// With cache bits 0x80 >> index, fctXY clears 0x80 and 0x10: flags of 0xF0 become 0x60.
void TFigure::ApplyChanges(TFigureChanges& Changes) {
  if (Changes.Contains(fctXY)) {
    InvalidateCache(kCacheBounds);
    InvalidateCache(kCacheUserData);
  }
  if (Changes.Contains(fctZ)) InvalidateCache(kCacheZRange);
  if (Changes.Contains(fctM)) InvalidateCache(kCacheMRange);
}

QString TFigure::GetCaption() { return QStringLiteral("Фигура"); }

// The whole word is written, selection and cache bits included; the choice of what to apply is
// made on loading.
void TFigure::SaveToStream(QIODevice& S) {
  StreamWriteVersion(S, 1);
  StreamWriteCardinal(S, FFlags);
}

uint32_t TFigure::ReadStreamFlags(QIODevice& S) {
  int32_t version = 0;
  StreamReadVersion(S, version, 1, QStringLiteral("фигура"));
  return StreamReadCardinal(S);
}

// Protection is tested before the first read, so a refused load leaves the stream where it was.
// The flags pass through SetVisible, so fctVisible is reported only if visibility really changes.
void TFigure::LoadFromStream(QIODevice& S) {
  CheckNotReadOnly();
  ApplyStreamFlags(ReadStreamFlags(S));
}

void TFigure::TransformCoordinates(ICoordinateConvertor* Convertor) { (void)Convertor; }

// Uses the six-coefficient overload and so its read-only test. A shift of 3, -2 takes (10, 10) to
// (13, 8).
void TFigure::MoveDelta(double Dx, double Dy) { TransformCoordinates(1, 0, Dx, 0, 1, Dy); }

double TFigure::DistanceTo(TModelPoint& Point, double InsideDistance) {
  (void)Point;
  (void)InsideDistance;
  return UndefinedValue;
}

void TFigure::FillupSnapInfo(TGeometryCollector* Controller, void* UserData) {
  (void)Controller;
  (void)UserData;
}

int32_t TFigure::GetAdjustPointCount() { return 0; }

TAdjustPoint TFigure::GetAdjustPoint(int32_t AdjustPointIndex, TCoordinateTransformator* Transformator) {
  (void)AdjustPointIndex;
  (void)Transformator;
  return TAdjustPoint{{0, 0}, atHidden, false};
}

// Built on the two virtuals, so a descendant that overrides the count and the single point gets
// this list for free. A negative count gives an empty list.
void TFigure::GetAdjustPoints(TAdjustPointDynArray& Points, TCoordinateTransformator* Transformator) {
  const int32_t n = GetAdjustPointCount();
  Points.resize(size_t(std::max(n, 0)));
  for (int32_t i = 0; i < n; ++i) Points[size_t(i)] = GetAdjustPoint(i, Transformator);
}

void TFigure::GetAdjustPoints(TModelPointDynArray& Points, TCoordinateTransformator* Transformator) {
  TAdjustPointDynArray adjust;
  GetAdjustPoints(adjust, Transformator);
  Points.resize(adjust.size());
  for (size_t i = 0; i < adjust.size(); ++i) Points[i] = adjust[i].Position;
}

TCursor TFigure::GetAdjustPointCursor(int32_t AdjustPointIndex, TCoordinateTransformator* Transformator) {
  (void)AdjustPointIndex;
  (void)Transformator;
  return 104;
}

QString TFigure::GetAdjustPointCursorText(int32_t AdjustPointIndex, bool Moving) {
  (void)AdjustPointIndex;
  (void)Moving;
  return QString();
}

void TFigure::MoveAdjustPoint(int32_t AdjustPointIndex, TModelPoint& PrevPos, TModelPoint& CurPos,
                              TMoveAdjustPointPhase Phase, QPainter* Canvas, TCoordinateTransformator* Transformator) {
  (void)AdjustPointIndex;
  (void)PrevPos;
  (void)CurPos;
  (void)Phase;
  (void)Canvas;
  (void)Transformator;
}

bool TFigure::DeleteAdjustPoints(std::span<const int32_t> AdjustPointIndices) {
  (void)AdjustPointIndices;
  return false;
}

void TFigure::DrawAdjustLines(QPainter* Canvas, TCoordinateTransformator* Transformator) {
  (void)Canvas;
  (void)Transformator;
}

int32_t TFigure::GetContactCount() { return 0; }

TModelPoint TFigure::GetContactPos(int32_t ContactIndex) {
  (void)ContactIndex;
  return {0, 0};
}

bool TFigure::SetProperty(IContainer* Container, TProperty* Prop) {
  (void)Container;
  (void)Prop;
  return false;
}

void TFigure::GetProperties(IContainer* Container, TProperties* Properties, TGetPropertiesOptions Options) {
  (void)Container;
  (void)Properties;
  (void)Options;
}

void TFigure::FlashProperty(IContainer* Container, TProperty* Prop) {
  (void)Container;
  (void)Prop;
}

uint32_t TFigure::Memory() {
  size_t bytes = ClassType()->InstanceSize;
  // FGui is read directly because Gui() would create the companion merely to measure it.
  if (FGui) bytes += FGui->ClassType()->InstanceSize;
  if (FDataObject) {
    // Only figures know their size; any other attached object counts as its root.
    if (auto* figure = dynamic_cast<TFigure*>(FDataObject))
      bytes += figure->ClassType()->InstanceSize;
    else
      bytes += sizeof(TObject);
  }
  return uint32_t(bytes);
}

// The figure may be freed on return, so callers must not touch it afterwards. The journal test
// comes first because such a figure already has an owner that will free it.
void TFigure::Delete() {
  if (FHeldByJournal) throw Exception(QStringLiteral("Удаляемая фигура не входит в данный набор фигур"));
  if (TFigureSet* set = FigureSet())
    set->Remove(this);
  else
    delete this;
}

// Within an update kinds only accumulate: SetVisible and SetSelected in one bracket leave bits 0
// and 1, value 3, for a single report.
void TFigure::Changed(TFigureChanges Changes) {
  FChanges |= Changes;
  if (!IsUpdating()) NotifyChanged();
}

void TFigure::CheckNotReadOnly() const {
  if (ReadOnly()) throw Exception(QStringLiteral("Фигура защищена от изменений"));
}

// The bit is stored inverted, so a zero flag word means a visible figure.
void TFigure::SetVisible(bool Value) {
  if (Visible() == Value) return;
  SetFlag(kHidden, !Value);
  Changed({fctVisible});
}

void TFigure::SetSelected(bool Value) {
  if (Selected() == Value) return;
  SetFlag(kSelected, Value);
  Changed({fctSelected});
}

// Makes no read-only test, as otherwise protection could never be lifted.
void TFigure::SetReadOnly(bool Value) {
  if (ReadOnly() == Value) return;
  SetFlag(kReadOnly, Value);
  Changed({fctReadOnly});
}

void TFigure::SetShadowVisible(bool Value) {
  if (ShadowVisible() == Value) return;
  // Recorded before the flag changes, while ShadowVisible() still gives the old value. The step
  // captures this figure by pointer and undoes through the same setter, so fctShadow is reported
  // then too.
  TUndoManager::RememberBoolean(
      GetUndoManager(), ShadowVisible(), [this](bool Old) { SetShadowVisible(Old); },
      "Изменение видимости тени");
  SetFlag(kShadowVisible, Value);
  Changed({fctShadow});
}

void TFigure::SetOwnDataObject(bool Value) { SetFlag(kOwnDataObject, Value); }

// The hook runs after the flag is set, so an override reads the new value; it does not run when
// nothing changes.
void TFigure::SetOwnPointObjects(bool Value) {
  if (OwnPointObjects() == Value) return;
  SetFlag(kOwnPointObjects, Value);
  OwnPointObjectsChanged();
}

void TFigure::SetOwnPartObjects(bool Value) {
  if (OwnPartObjects() == Value) return;
  SetFlag(kOwnPartObjects, Value);
  OwnPartObjectsChanged();
}

void TFigure::SetMarkedForDeletion(bool Value) { SetFlag(kMarkedForDeletion, Value); }

// A figure whose sink is another figure gets null here, as a figure answers GetFigureSet with
// null. CanModify, UserData and the attribute methods then treat it as having no set.
TFigureSet* TFigure::FigureSet() const {
  if (!FEvents) return nullptr;
  void* provider = nullptr;
  if (FEvents->QueryInterface(IFigureSetProvider::IID, &provider) != S_OK || !provider) return nullptr;
  // The sets and figures count no references; the answer is not owned.
  auto* p = static_cast<IFigureSetProvider*>(provider);
  TFigureSet* set = p->GetFigureSet();
  // Balances the reference QueryInterface may have taken, after the last use of p.
  p->Release();
  return set;
}

void* TFigure::UserData() {
  TFigureSet* set = FigureSet();
  return set ? set->UserDatas()->GetUserData(this) : nullptr;
}

// dynamic_cast of null is null, so a figure without a set takes the same path as one in a set that
// cannot be edited.
QString TFigure::GetAttrValues() {
  QString value;
  if (auto* set = dynamic_cast<TEditableFigureSet*>(FigureSet())) set->GetFigureAttrValues(this, value);
  return value;
}

void TFigure::SetAttrValues(const QString& Value) {
  if (auto* set = dynamic_cast<TEditableFigureSet*>(FigureSet())) set->SetFigureAttrValues(this, Value);
}

TFigureGui* TFigure::Gui() {
  if (!FGui) FGui.reset(FindFigureGuiClass(ClassType())->Create(this));
  return FGui.get();
}

// NewOwner becomes only the sink; the new figure's index stays -1 until it is added.
TFigure* TFigure::CloneEmpty(TFigureSet* NewOwner) {
  TFigureClass c = ClassType();
  if (!c->Create) throw Exception(QStringLiteral("Нельзя создать фигуру абстрактного класса %1").arg(c->Name));
  return c->Create(NewOwner ? static_cast<IFigureEvents*>(NewOwner) : nullptr);
}

TFigure* TFigure::Clone(bool AddToFigures) {
  TFigureSet* set = AddToFigures ? FigureSet() : nullptr;
  TUpdateBracket bracket(set, QStringLiteral("Создание копии фигуры"));
  std::unique_ptr<TFigure> copy(CloneEmpty(nullptr));
  if (set) {
    // copy still owns the figure during Add, so an exception here frees it. Assign follows the
    // addition, so its changes are reported to the set inside the bracket.
    set->Add(copy.get());
    TFigure* added = copy.release();  // the set holds it from here on
    added->Assign(this);
    return added;
  }
  // Outside a set the caller owns the result.
  copy->Assign(this);
  return copy.release();
}

void TFigure::Assign(TFigure* Source) {
  if (!Source) return;
  CheckNotReadOnly();
  // The records must be identical: even a descendant is refused, because its stream form may hold
  // fields this class does not read.
  if (Source->ClassType() != ClassType())
    throw Exception(QStringLiteral("Нельзя скопировать параметры из фигуры другого типа"));
  TUpdateBracket bracket(this, QStringLiteral("Копирование параметров фигуры"));
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  Source->SaveToStream(buffer);
  // Writing left the position at the end, where LoadFromStream would find nothing.
  buffer.seek(0);
  LoadFromStream(buffer);
}

std::unique_ptr<TFigureState> TFigure::RememberState() {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  SaveToStream(buffer);
  return std::make_unique<TFigureState>(buffer.data());
}

// Takes the state by value, so it is used up by one restore. Loading makes the read-only test, so
// a protected figure throws here.
void TFigure::RestoreState(std::unique_ptr<TFigureState> State) {
  if (!State) throw Exception(QStringLiteral("Вызов RestoreState невозможно выполнить"));
  // The buffer only points at data, which is declared first so that it outlives the buffer.
  QByteArray data = State->Data();
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  LoadFromStream(buffer);
}

void TFigure::TransformCoordinates(double A, double B, double C, double D, double E, double F) {
  CheckNotReadOnly();
  // Coefficients 2, 0, 1, 0, 2, 0 take (10, 20) to (21, 40). The convertor is released on return,
  // so an override must not keep the bare pointer.
  ComPtr<TAffineConvertor> convertor = MakeComObject<TAffineConvertor>(A, B, C, D, E, F);
  TransformCoordinates(static_cast<ICoordinateConvertor*>(convertor.get()));
}

// Without such steps the figure is left untouched and no change is reported.
void TFigure::ModelToFlat(TCoordinateTransformator* Transformator) {
  if (!Transformator || !Transformator->HasModelFlatSteps()) return;
  ComPtr<TModelToFlatConvertor> convertor = MakeComObject<TModelToFlatConvertor>(Transformator);
  TransformCoordinates(static_cast<ICoordinateConvertor*>(convertor.get()));
}

// Has the same early exit as ModelToFlat, so a figure skipped on the way out is skipped on the way
// back.
void TFigure::FlatToModel(TCoordinateTransformator* Transformator) {
  if (!Transformator || !Transformator->HasModelFlatSteps()) return;
  ComPtr<TFlatToModelConvertor> convertor = MakeComObject<TFlatToModelConvertor>(Transformator);
  TransformCoordinates(static_cast<ICoordinateConvertor*>(convertor.get()));
}

void TFigure::MoveAdjustPointTo(int32_t AdjustPointIndex, TModelPoint& Pos, TCoordinateTransformator* Transformator) {
  CheckNotReadOnly();
  // MoveAdjustPoint takes the previous position by non-const reference, so it needs a named copy.
  TModelPoint current = GetAdjustPoint(AdjustPointIndex, Transformator).Position;
  // The whole move is one mppSimple call with a null canvas, which overrides must accept.
  MoveAdjustPoint(AdjustPointIndex, current, Pos, mppSimple, nullptr, Transformator);
}

bool TFigure::DeleteAdjustPoints(const TIntegerPack* AdjustPointIndices) {
  // Tested before protection, so an empty request on a read-only figure returns false instead of
  // throwing.
  if (!AdjustPointIndices || AdjustPointIndices->Count() == 0) return false;
  CheckNotReadOnly();
  std::vector<int32_t> indices;
  indices.reserve(size_t(AdjustPointIndices->Count()));
  for (int32_t i = 0; i < AdjustPointIndices->Count(); ++i) indices.push_back(AdjustPointIndices->Values(i));
  // Nothing is sorted or checked against the point count here; that is left to the override. The
  // span is valid only during the call.
  return DeleteAdjustPoints(std::span<const int32_t>(indices));
}

}  // namespace tavex
