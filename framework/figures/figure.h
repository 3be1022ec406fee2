#pragma once
// The abstract map figure: one drawable, editable object of a layer. A
// figure owns no geometry of its own, only the state every figure shares
// (the flag word with visibility, selection, protection and cache bits, the
// change kinds gathered since the last report, its position in its set, a
// tag and an attached object) and the virtual interface concrete figures
// implement. Edits are bracketed by BeginUpdate/EndUpdate; the figure
// gathers change kinds and reports their union to its events sink (its set,
// or a figure that owns it) once, at the outermost EndUpdate. The journal
// is the one the sink gives.
//
// C++ has no class references: every figure class carries a static class
// record (name, parent record, instance size, creator) declared with
// TAVEX_FIGURE_CLASS and defined with TAVEX_DEFINE_FIGURE_CLASS; it serves
// as the virtual constructor and as the ancestry the GUI registry walks.

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

#include "controls/cursors/cursors.h"
#include "controls/properties/properties.h"
#include "core/containers/packs.h"
#include "core/geometry/interfaces.h"
#include "core/geometry/records.h"
#include "framework/undo/updatable.h"

class QIODevice;
class QPainter;

namespace tavex {

class TFigure;
class IFigureEvents;
class TFigureSet;
class TFigureBase;
class TFigureGui;
class TCFigure;
class IFigure;
class TGeometryCollector;
class TCoordinateTransformator;
class TPropertyStream;
class IContainer;

// The twins (figure_automation.cpp) lose their object when it goes.
void UnlinkFigureCom(TFigure* Figure);
void UnlinkFigureSetCom(TFigureSet* FigureSet);
void UnlinkFigureBaseCom(TFigureBase* FigureBase);

// ---------------------------------------------------------------------------
// Change kinds

enum TFiguresChangeType : uint8_t {
  fctVisible, fctSelected, fctPointSelected, fctReadOnly, fctShadow, fctPartVisible, fctLook, fctXY,
  fctZ, fctM, fctPolyType, fctField, fctAdd, fctDelete, fctExchange, fctMove
};

// A set of change kinds in 16 bits, kind k at bit 1 << k.
class TFiguresChanges {
 public:
  constexpr TFiguresChanges() = default;
  constexpr TFiguresChanges(std::initializer_list<TFiguresChangeType> Kinds) {
    for (TFiguresChangeType k : Kinds) FBits = uint16_t(FBits | (1u << k));
  }
  static constexpr TFiguresChanges FromBits(uint16_t Bits) {
    TFiguresChanges c;
    c.FBits = Bits;
    return c;
  }
  constexpr uint16_t Bits() const { return FBits; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr bool Contains(TFiguresChangeType Kind) const { return (FBits >> Kind) & 1u; }
  constexpr void Include(TFiguresChangeType Kind) { FBits = uint16_t(FBits | (1u << Kind)); }
  constexpr void Exclude(TFiguresChangeType Kind) { FBits = uint16_t(FBits & ~(1u << Kind)); }
  constexpr TFiguresChanges& operator|=(TFiguresChanges Other) {
    FBits = uint16_t(FBits | Other.FBits);
    return *this;
  }
  friend constexpr TFiguresChanges operator|(TFiguresChanges A, TFiguresChanges B) { return A |= B; }
  friend constexpr bool operator==(TFiguresChanges, TFiguresChanges) = default;

 private:
  uint16_t FBits = 0;
};
static_assert(sizeof(TFiguresChanges) == 2);

// A figure reports only the kinds fctVisible..fctField; the same 16-bit form.
using TFigureChanges = TFiguresChanges;

enum TMoveAdjustPointPhase : uint8_t { mppSimple, mppStart, mppMoving, mppMoved, mppCancel };

// ---------------------------------------------------------------------------
// Class records

struct TFigureClassInfo {
  const char* Name;
  const TFigureClassInfo* Parent;
  size_t InstanceSize;
  // Nil for an abstract class.
  TFigure* (*Create)(IFigureEvents* AEvents);
};
using TFigureClass = const TFigureClassInfo*;

// Whether Class is Ancestor or descends from it.
bool FigureClassInheritsFrom(TFigureClass Class, TFigureClass Ancestor);

#define TAVEX_FIGURE_CLASS(Class)                     \
 public:                                              \
  static const ::tavex::TFigureClassInfo ClassInfo;   \
  ::tavex::TFigureClass ClassType() const override { return &ClassInfo; }

#define TAVEX_DEFINE_FIGURE_CLASS(Class, ParentClass)                                                  \
  const ::tavex::TFigureClassInfo Class::ClassInfo{                                                    \
      #Class, &ParentClass::ClassInfo, sizeof(Class),                                                  \
      [](::tavex::IFigureEvents* AEvents) -> ::tavex::TFigure* { return new Class(AEvents); }};

#define TAVEX_DEFINE_ABSTRACT_FIGURE_CLASS(Class, ParentClass) \
  const ::tavex::TFigureClassInfo Class::ClassInfo{#Class, &ParentClass::ClassInfo, sizeof(Class), nullptr};

// ---------------------------------------------------------------------------
// Interfaces

// The sink of a figure's changes: its set, or a figure that owns it.
class IFigureEvents : public virtual IUndoableObject {
 public:
  static constexpr TGUID IID = "{8D4951EA-CF25-4DE0-8E51-4015959B69CA}"_guid;
  virtual void FigureChanged(TFigure* Figure, TFigureChanges Changes) = 0;

 protected:
  ~IFigureEvents() = default;
};

// The sink of a figure base (the document's owner). Its identifier is its
// own, so a figure asked for it answers no.
class IFigureBaseEvents : public virtual IUndoableObject {
 public:
  static constexpr TGUID IID = "{3C6F1B52-8E0D-4A7B-9D21-6B5E0F4C7A13}"_guid;
  virtual void FigureBaseChanged(TFigureBase* FigureBase, TFiguresChanges Changes) = 0;

 protected:
  ~IFigureBaseEvents() = default;
};

// A figure finds its set by asking its sink for this: a set answers itself,
// a figure nil.
class IFigureSetProvider : public virtual IUndoableObject {
 public:
  static constexpr TGUID IID = "{B62A5E6A-BD5F-49F5-83F1-329C1762CD75}"_guid;
  virtual TFigureSet* GetFigureSet() = 0;

 protected:
  ~IFigureSetProvider() = default;
};

// What RememberState hands out and RestoreState takes back: the figure's
// binary form.
class TFigureState {
 public:
  explicit TFigureState(QByteArray AData) : FData(std::move(AData)) {}
  const QByteArray& Data() const { return FData; }

 private:
  QByteArray FData;
};

// ---------------------------------------------------------------------------
// TFigure

class TFigure : public TCustomUpdatableObject, public virtual IFigureSetProvider, public virtual IFigureEvents {
 public:
  static const TFigureClassInfo ClassInfo;
  virtual TFigureClass ClassType() const { return &ClassInfo; }

  // Flag word bits.
  static constexpr uint32_t kSelected = 0x80000000u;
  static constexpr uint32_t kHidden = 0x40000000u;
  static constexpr uint32_t kReadOnly = 0x20000000u;
  static constexpr uint32_t kShadowVisible = 0x10000000u;
  static constexpr uint32_t kOwnDataObject = 0x04000000u;
  static constexpr uint32_t kOwnPointObjects = 0x02000000u;
  static constexpr uint32_t kOwnPartObjects = 0x01000000u;
  static constexpr uint32_t kMarkedForDeletion = 0x00800000u;

  // Cache indexes in use.
  static constexpr int32_t kCacheBounds = 0;
  static constexpr int32_t kCacheZRange = 1;
  static constexpr int32_t kCacheMRange = 2;
  static constexpr int32_t kCacheUserData = 3;
  static constexpr int32_t kCachePointCount = 4;
  static constexpr int32_t kCacheArea = 5;

  // AEvents is not kept alive: sinks outlive their figures.
  explicit TFigure(IFigureEvents* AEvents);
  // Taken out of its set first (without a journal step: the journal never
  // holds a figure that is being freed); the owned data object and the GUI
  // companion go with it.
  ~TFigure() override;
  TFigure(const TFigure&) = delete;
  TFigure& operator=(const TFigure&) = delete;

  // --- Updatable object
  // True without a set, or in an editable set that is not read-only.
  bool CanModify() override;
  // FigureChanged of the sink.
  void NotifyOwner() override;
  // Applies the gathered kinds to the caches and reports what is left,
  // unless notifications are locked; the kinds are dropped in every case.
  void DoNotifyChanged() override;
  TUndoManager* GetUndoManager() override;
  void ResetChanges() override { FChanges = {}; }

  // --- Sink of subordinate figures: their changes become this figure's.
  void FigureChanged(TFigure* Figure, TFigureChanges Changes) override;
  // A figure is no set.
  TFigureSet* GetFigureSet() override { return nullptr; }

  // Drops the caches the kinds invalidate (0 and 3 for fctXY, 1 for fctZ,
  // 2 for fctM); descendants may also remove kinds.
  virtual void ApplyChanges(TFigureChanges& Changes);
  virtual QString GetCaption();
  virtual TModelRect GetBounds() = 0;
  virtual void SaveTo(TPropertyStream& Stream) = 0;
  virtual void LoadFrom(TPropertyStream& Stream) = 0;
  // Version 1 and the flag word; descendants write their version, call the
  // base, then their own fields.
  virtual void SaveToStream(QIODevice& S);
  // Of the flag word only the hidden bit is applied.
  virtual void LoadFromStream(QIODevice& S);
  // Descendants convert every coordinate and report fctXY. No read-only test
  // here: the outer overloads make it.
  virtual void TransformCoordinates(ICoordinateConvertor* Convertor);
  virtual void MoveDelta(double Dx, double Dy);
  // Point may be moved onto the figure by descendants.
  virtual double DistanceTo(TModelPoint& Point, double InsideDistance);
  virtual void FillupSnapInfo(TGeometryCollector* Controller, void* UserData);
  virtual int32_t GetAdjustPointCount();
  virtual TAdjustPoint GetAdjustPoint(int32_t AdjustPointIndex, TCoordinateTransformator* Transformator);
  virtual void GetAdjustPoints(TAdjustPointDynArray& Points, TCoordinateTransformator* Transformator);
  virtual TCursor GetAdjustPointCursor(int32_t AdjustPointIndex, TCoordinateTransformator* Transformator);
  virtual QString GetAdjustPointCursorText(int32_t AdjustPointIndex, bool Moving);
  virtual void MoveAdjustPoint(int32_t AdjustPointIndex, TModelPoint& PrevPos, TModelPoint& CurPos,
                               TMoveAdjustPointPhase Phase, QPainter* Canvas, TCoordinateTransformator* Transformator);
  virtual bool DeleteAdjustPoints(std::span<const int32_t> AdjustPointIndices);
  virtual void DrawAdjustLines(QPainter* Canvas, TCoordinateTransformator* Transformator);
  virtual int32_t GetContactCount();
  virtual TModelPoint GetContactPos(int32_t ContactIndex);
  virtual bool SetProperty(IContainer* Container, TProperty* Prop);
  virtual void GetProperties(IContainer* Container, TProperties* Properties, TGetPropertiesOptions Options);
  virtual void FlashProperty(IContainer* Container, TProperty* Prop);
  // Bytes held: the class's instance size plus those of the companions that exist.
  virtual uint32_t Memory();
  virtual void OwnPartObjectsChanged() {}
  virtual void OwnPointObjectsChanged() {}
  // Out of its set (which frees it when it does), or freed when in none. A
  // figure that a journal keeps after its removal is the journal's to free:
  // "Удаляемая фигура не входит в данный набор фигур".
  virtual void Delete();
  // Delete for a figure that may be nil.
  static void Delete(TFigure* Figure) {
    if (Figure) Figure->Delete();
  }

  // --- Change reporting
  void Changed(TFigureChanges Changes);
  TFigureChanges Changes() const { return FChanges; }
  // Exception "Фигура защищена от изменений" when ReadOnly.
  void CheckNotReadOnly() const;

  // --- Flags
  bool Visible() const { return (FFlags & kHidden) == 0; }
  void SetVisible(bool Value);
  bool Selected() const { return (FFlags & kSelected) != 0; }
  void SetSelected(bool Value);
  bool ReadOnly() const { return (FFlags & kReadOnly) != 0; }
  void SetReadOnly(bool Value);
  bool ShadowVisible() const { return (FFlags & kShadowVisible) != 0; }
  // Journalled as "Изменение видимости тени".
  void SetShadowVisible(bool Value);
  bool OwnDataObject() const { return (FFlags & kOwnDataObject) != 0; }
  void SetOwnDataObject(bool Value);
  bool OwnPointObjects() const { return (FFlags & kOwnPointObjects) != 0; }
  void SetOwnPointObjects(bool Value);
  bool OwnPartObjects() const { return (FFlags & kOwnPartObjects) != 0; }
  void SetOwnPartObjects(bool Value);
  bool MarkedForDeletion() const { return (FFlags & kMarkedForDeletion) != 0; }
  void SetMarkedForDeletion(bool Value);
  uint32_t Flags() const { return FFlags; }

  bool IsCacheValid(int32_t Index) const { return (FFlags & CacheBit(Index)) != 0; }
  void ValidateCache(int32_t Index) { FFlags |= CacheBit(Index); }
  void InvalidateCache(int32_t Index) { FFlags &= ~CacheBit(Index); }

  // --- Properties
  int32_t Index() const { return FIndex; }
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t Value) { FTag = Value; }
  TObject* DataObject() const { return FDataObject; }
  // The previous object is not freed.
  void SetDataObject(TObject* Value) { FDataObject = Value; }
  TModelRect Bounds() { return GetBounds(); }
  QString Caption() { return GetCaption(); }
  IFigureEvents* Events() const { return FEvents; }
  // For a figure that moves into (or out of) a figure owning it, such as a
  // member of a shape collection; a figure in a set keeps the set's.
  void SetEvents(IFigureEvents* AEvents) { FEvents = AEvents; }
  // The set the sink answers for; nil without a sink or when the sink is a figure.
  TFigureSet* FigureSet() const;
  // The figure's block in its set's user data; nil without a set or block.
  void* UserData();
  // The packed attribute values its editable set holds ('' elsewhere).
  QString GetAttrValues();
  void SetAttrValues(const QString& Value);
  // The GUI companion, made on first use from the registry; owned.
  TFigureGui* Gui();

  // A new figure of the same class with NewOwner as sink, not added to it.
  TFigure* CloneEmpty(TFigureSet* NewOwner);
  // A copy; with AddToFigures it is added to this figure's set.
  TFigure* Clone(bool AddToFigures);
  // Copies Source's binary form; Source must be of exactly this class.
  virtual void Assign(TFigure* Source);
  std::unique_ptr<TFigureState> RememberState();
  // Raises "Вызов RestoreState невозможно выполнить" for nil.
  void RestoreState(std::unique_ptr<TFigureState> State);

  // --- Automation (figure_automation.h)
  // The twin, made on first request by CreateCom and kept while it lives.
  ComPtr<IFigure> Com();
  // A new twin that owns an unattached copy of this figure.
  ComPtr<IFigure> CloneAsCom();

  // X' = A·X + B·Y + C, Y' = D·X + E·Y + F.
  void TransformCoordinates(double A, double B, double C, double D, double E, double F);
  void MoveBy(const TModelPoint& Delta) { MoveDelta(Delta.X, Delta.Y); }
  // Only with a transformator that has model-to-flat steps; no read-only test.
  void ModelToFlat(TCoordinateTransformator* Transformator);
  void FlatToModel(TCoordinateTransformator* Transformator);
  void GetAdjustPoints(TModelPointDynArray& Points, TCoordinateTransformator* Transformator);
  void MoveAdjustPointTo(int32_t AdjustPointIndex, TModelPoint& Pos, TCoordinateTransformator* Transformator);
  // False for nil or an empty pack; the values in pack order.
  bool DeleteAdjustPoints(const TIntegerPack* AdjustPointIndices);

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  // The figure's part of a descendant's stream form, read and applied in two
  // steps, so that a descendant reads all of its own fields before it
  // changes anything.
  static uint32_t ReadStreamFlags(QIODevice& S);
  // A new twin linked to this figure; descendants answer their own twin class.
  virtual TCFigure* CreateCom();
  void ApplyStreamFlags(uint32_t Flags) { SetVisible((Flags & kHidden) == 0); }

 private:
  friend class TFigureSet;
  friend class TEditableFigureSet;
  friend class TCFigure;

  static constexpr uint32_t CacheBit(int32_t Index) { return 0x80u >> Index; }
  void SetFlag(uint32_t Mask, bool Value) {
    if (Value)
      FFlags |= Mask;
    else
      FFlags &= ~Mask;
  }

  IFigureEvents* FEvents;
  TFigureChanges FChanges;
  uint32_t FFlags = 0;
  int32_t FIndex = -1;
  int32_t FTag = 0;
  // Removed from its set and kept by the journal for an undo: the journal
  // frees it, so Delete refuses it.
  bool FHeldByJournal = false;
  TObject* FDataObject = nullptr;
  std::unique_ptr<TFigureGui> FGui;
  // The linked twin while it lives; told when the figure goes.
  TCFigure* FCom = nullptr;
};

}  // namespace tavex
