#pragma once
// The base class of every layer of a page's layer tree: caption, the
// visibility, editability and printability switches, the scale range in
// which the layer is drawn, transparency, a clip region, the layer's own
// projection and affine adjustment (each also a model-to-flat step), an
// individual snapping grid, the data client through which the layer reaches
// its file, a sequence number unique within the composition and the
// companions. It decides whether a layer is shown, stacks clip regions while
// drawing, draws in time-limited steps and stores the common settings.
//
// Layers are made through their class reference (TCompositionLayerClass) or
// NewLayer<T>(...): the constructor, then AfterConstruction, which needs the
// whole object (the composition's layer-added event). A layer made with a
// parent belongs to that folder; one made without is the caller's.

#include <QString>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/geometry/records.h"
#include "framework/compositions/composition_base.h"
#include "framework/compositions/composition_cache.h"
#include "platform/automation/guid.h"

class QPainter;

namespace tavex {

class IFigureEvents;
class ICompositionLayer;
class TAffineTransformation;
class TCCompositionLayer;
class TCompositionLayer;
class TCompositionLayerAffine;
class TCompositionLayerGui;
class TCompositionPage;
class TCoordinateTransformator;
class TDataClient;
class TFolderLayer;
class TLayerAffineTransformationStep;
class TLayerClipRegion;
class TLayerProjectionTransformationStep;
class TLayeredComposition;
class TProjection;
class TProperties;
class TProperty;
class TPropertyStream;
template <class T>
class ComPtr;

// State of a layer's check box in a legend.
enum TLayerVisibleState : uint8_t { lvsUnchecked, lvsChecked, lvsGrayed, lvsDisabled };

enum TContainerGridType : uint8_t {
  cgtDotsBeneath,
  cgtDotsAbove,
  cgtCrossesBeneath,
  cgtCrossesAbove,
  cgtDashesBeneath,
  cgtDashesAbove,
  cgtLinesBeneath,
  cgtLinesAbove,
  cgtSquaresBeneath,
  cgtSquaresAbove
};

// What a failure while loading a layer does; passed by reference through
// every LoadFrom of the tree, and a layer that asks the user may change it.
enum TCompositionErrorMode : uint8_t { cemInteractive, cemIgnoreLayer, cemAbortPage, cemAbortComposition };

// A layer's drawing state between calls of UpdateContent: where the figure
// loop stopped.
class TCompositionLayerUpdateContentData : public TObject {
 public:
  static constexpr int32_t kNotStarted = 0x7FFFFFFF;
  TCompositionLayerUpdateContentData* it() { return this; }

  int32_t FUpdateItem = kNotStarted;
  int32_t FUpdateDefId = kNotStarted;
  int32_t FUpdateRenderer = kNotStarted;
};

// --- Class references of layers: what the registry, the folder's loading
// and the companion lookup need of a class without an instance.
struct TCompositionLayerClassDesc;
using TCompositionLayerClass = const TCompositionLayerClassDesc*;

struct TCompositionLayerClassDesc {
  QString ClassName;
  TCompositionLayerClass Parent = nullptr;
  // Stored with every child of a folder; null for an abstract class.
  TGUID LayerClassID{};
  // The virtual constructors; nil for an abstract class. Each runs the
  // constructor and AfterConstruction; the result belongs to AParent when
  // one is given.
  TCompositionLayer* (*Create)(TCompositionPage* APage, TFolderLayer* AParent) = nullptr;
  TCompositionLayer* (*CreateNew)(TCompositionPage* APage, TFolderLayer* AParent, int32_t ACreateVariant, bool ShowDlg,
                                  const QString& Params) = nullptr;
  TCompositionLayer* (*CreateFromFile)(TCompositionPage* APage, TFolderLayer* AParent,
                                       const QString& AFileName) = nullptr;

  // The class itself or a descendant of Class.
  bool InheritsFrom(TCompositionLayerClass Class) const;
  bool IsAbstract() const { return Create == nullptr; }
  // CreateFromFile of the class; nil for an abstract class.
  TCompositionLayer* AddFromFile(TCompositionPage* APage, TFolderLayer* AParent, const QString& AFileName) const;
};

class TCompositionLayer : public TCompositionUpdatableObject {
 public:
  TCompositionLayer(TCompositionPage* APage, TFolderLayer* AParent);
  ~TCompositionLayer() override;
  TCompositionLayer(const TCompositionLayer&) = delete;
  TCompositionLayer& operator=(const TCompositionLayer&) = delete;

  static const TCompositionLayerClassDesc& StaticClass();
  virtual TCompositionLayerClass ClassType() const { return &StaticClass(); }
  const QString& ClassName() const { return ClassType()->ClassName; }
  bool InheritsFrom(TCompositionLayerClass Class) const { return ClassType()->InheritsFrom(Class); }

  // Runs once the object is whole: tells a composition that is not loading
  // that the layer was added. NewLayer and the class references call it.
  virtual void AfterConstruction();

  // --- Overrides of the change model
  // The page's journal; nil without a page.
  TUndoManager* GetUndoManager() override;
  // ccObject, and ClipRegionChanged when the report comes from the layer's
  // own clip region.
  void ChildChanged(TObject* Sender, TCompositionChanges Changes) override;

  // --- Virtual operations, in slot order
  virtual ComPtr<ICompositionLayer> GetCom();
  // The identifier of the layer's class (its class reference's).
  TGUID LayerClassID() const { return ClassType()->LayerClassID; }
  virtual TLayerVisibleState GetVisibleState();
  virtual TModelRect GetFullModelExtent();
  // The layer's client when it is of ClientType, else nil.
  virtual TDataClient* GetClientOfType(int32_t ClientType);
  virtual int32_t GetClientCount();
  // The one client, whatever the index.
  virtual TDataClient* GetClient(int32_t Index);
  virtual double GetPrecision();
  virtual void SetPrecision(double Value);
  virtual bool GetModified();
  // True also marks the composition modified.
  virtual void SetModified(bool Value);
  virtual QString GetFileName();
  virtual void ClipRegionChanged() {}
  virtual void EditableChanged() {}
  virtual void GetLegendProperties(TProperties* Properties, bool LayerHidden);
  virtual void SetLegendProperty(TProperty* Prop, bool StateClicked);
  // One step of drawing the layer (the protocol of composition_cache.h).
  virtual void UpdateContent(QPainter* Canvas, TCompositionCache* Cache, TCoordinateTransformator* Transformator,
                             TDrawPhase DrawPhase, uint32_t TimeOverTick, bool SelectedOnly, bool PaintDeselected,
                             std::unique_ptr<TObject>& Data, bool& UpdateFinished);
  // Draws as much as the time allows, resuming at the three positions and
  // leaving them where it stopped.
  virtual void UpdateContentFigures(QPainter* Canvas, TCompositionCache* Cache,
                                    TCoordinateTransformator* Transformator, uint32_t TimeOverTick,
                                    bool SelectedOnly, bool PaintDeselected, int32_t& CurrentUpdateFigure,
                                    int32_t& CurrentDefId, int32_t& CurrentRenderer, bool& UpdateFinished);
  // Called once every layer of the picture is drawn, with the picture's
  // canvas and flat transformator: what the layer keeps for the top of the
  // picture (its figures' labels) is drawn there, over every layer.
  virtual void UpdateContentLabels(QPainter* Canvas, TCoordinateTransformator* FlatTransformator) {
    (void)Canvas;
    (void)FlatTransformator;
  }
  virtual TFlatRect FullFlatExtent();
  // The client's file name, or a note that the data lives in the document.
  virtual QString LayerFileName();

  // --- Further overridable operations
  // A service layer is left out of exported images.
  virtual bool IsServiceLayer() { return false; }
  // The modified state of the layer's data object changed.
  virtual void ClientDataChanged();
  virtual int32_t LayerKind() { return 0; }
  virtual void SaveTo(TPropertyStream* Stream);
  virtual void LoadFrom(TPropertyStream* Stream, TCompositionErrorMode& ErrorMode);
  virtual bool CanDelete() { return true; }
  // Layers with files save them here.
  virtual void Save() {}
  virtual bool CanSave() { return true; }
  virtual void ReloadClient();
  // DatabaseInterfaces: a list the layer appends its database interfaces to.
  virtual void GetAvailableInterfaces(void* DatabaseInterfaces) { (void)DatabaseInterfaces; }
  virtual QString GetDescriptionAtPos(TModelPoint& Pos, double Delta);
  virtual void RememberAssemblyData(QByteArray& Data, bool Renderers);
  virtual void ApplyAssemblyData(const QByteArray& Data, bool Renderers);
  virtual bool SupportProjection() { return false; }
  // From the registry entry of the layer's class; -1 when none.
  virtual int32_t GetLayerImageIndex(bool Expanded);

  // --- Properties
  TCompositionPage* Page() const { return FPage; }
  TLayeredComposition* Composition() const { return FComposition; }
  TFolderLayer* Parent() const { return FParent; }
  // Moves the layer to the end of Value's list; nil changes nothing. No
  // undo, no change report.
  void SetParent(TFolderLayer* Value);
  // Takes the layer out of its folder and, for a given folder, inserts it at
  // DestPos (clamped into the list); nil leaves it detached.
  void SetParent(TFolderLayer* AParent, int32_t DestPos);
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t Value) { FTag = Value; }
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& Value);
  bool LegendExpanded() const { return FLegendExpanded; }
  void SetLegendExpanded(bool Value) { FLegendExpanded = Value; }
  bool Selected() const { return FSelected; }
  void SetSelected(bool Value) { FSelected = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool Editable() const { return FEditable; }
  void SetEditable(bool Value);
  bool Printable() const { return FPrintable; }
  void SetPrintable(bool Value);
  bool ScaleCheck() const { return FScaleCheck; }
  void SetScaleCheck(bool Value) { FScaleCheck = Value; }
  double MinDrawScale() const { return FMinDrawScale; }
  void SetMinDrawScale(double Value) { FMinDrawScale = Value; }
  double MaxDrawScale() const { return FMaxDrawScale; }
  void SetMaxDrawScale(double Value) { FMaxDrawScale = Value; }
  uint8_t Transparency() const { return FTransparency; }
  void SetTransparency(uint8_t Value) { FTransparency = Value; }
  // Made on first use: most layers never get one, and a document of
  // thousands of folders should not build an empty region for each.
  TLayerClipRegion* ClipRegion() const;
  bool ClipRegionDisabled() const { return FClipRegionDisabled; }
  bool Projected() const { return FProjected; }
  void SetProjected(bool Value) { FProjected = Value; }
  bool IndividualProjection() const { return FIndividualProjection; }
  void SetIndividualProjection(bool Value) { FIndividualProjection = Value; }
  TProjection* Projection() const { return FProjection.get(); }
  // The layer keeps a copy (none for nil).
  void SetProjection(TProjection* Value);
  bool ValidProjected();
  TProjection* ValidProjection();
  // Made on first use, identity until changed.
  TCompositionLayerAffine* Affine() const;
  // The same object as its base class.
  TAffineTransformation* AffineTransformation() const;
  // Both made on first use: most layers read and written are never drawn.
  TLayerProjectionTransformationStep* ProjectionStep() const;
  TLayerAffineTransformationStep* AffineStep() const;
  bool IndividualGrid() const { return FIndividualGrid; }
  void SetIndividualGrid(bool Value) { FIndividualGrid = Value; }
  double IndividualGridSizeX() const { return FIndividualGridSizeX; }
  void SetIndividualGridSizeX(double Value) { FIndividualGridSizeX = Value; }
  double IndividualGridSizeY() const { return FIndividualGridSizeY; }
  void SetIndividualGridSizeY(double Value) { FIndividualGridSizeY = Value; }
  TContainerGridType IndividualGridType() const { return FIndividualGridType; }
  void SetIndividualGridType(TContainerGridType Value) { FIndividualGridType = Value; }
  TColor IndividualGridColor() const { return FIndividualGridColor; }
  void SetIndividualGridColor(TColor Value) { FIndividualGridColor = Value; }
  TLayerVisibleState VisibleState() { return GetVisibleState(); }
  TModelRect FullModelExtent() { return GetFullModelExtent(); }
  double Precision() { return GetPrecision(); }
  bool Modified() { return GetModified(); }
  const TGUID& LayerID() const { return FLayerID; }
  QString FileName() { return GetFileName(); }
  bool FileLocked() const;
  void SetFileLocked(bool Value);
  // Position in the parent's list; -1 without a parent.
  int32_t Index() const;
  // Takes the composition's next number on first use.
  int32_t SeqID();
  TDataClient* Client() const { return FClient; }
  // The data object of the layer's client; nil without a client.
  TObject* ClientDataObject() const;
  // The user-interface companion, made on first use for the layer's class.
  TCompositionLayerGui* Gui();
  TCCompositionLayer* Com() const { return FCom; }
  // Set by the twin unit when it makes or drops the layer's twin.
  void SetCom(TCCompositionLayer* Value) { FCom = Value; }
  // Set once by the twin unit: clears a twin's link to its layer when the
  // layer goes before the twin.
  static inline void (*UnlinkCom)(TCCompositionLayer* Com) = nullptr;

  // The sink for the figures the layer owns: the page's journal, and any
  // change report is ccObject.
  IFigureEvents* FigureEvents();

  // --- Other operations
  void SetUniqueCaption(const QString& ACaption);
  // Numbers the caption when another layer of the page carries it.
  void MakeUniqueCaption();
  // A copy in the same folder, captioned as a copy.
  TCompositionLayer* Duplicate();
  // Whether the layer is drawn with Transformator (nil: no scale test):
  // its own switch and state (unless CheckLayerOnly), its transparency and
  // scale range, and those of every folder above it. ScaleRestricted is set
  // when a scale range was the reason.
  bool CanShow(TCoordinateTransformator* Transformator, bool CheckLayerOnly = false,
               bool* ScaleRestricted = nullptr);
  // The transparency in effect through the folder chain.
  uint8_t UsedTransparency();
  TLayerVisibleState GetValidVisibleState();
  bool CanProjected();
  int32_t GetLayerStateIndex();
  void DisableClipRegion(bool Disabled) { FClipRegionDisabled = Disabled; }
  // The saved clip state of IntersectClipRegion: for the layer and each
  // folder above it, the painter's clip that was in force before that
  // layer's region narrowed it.
  class TSavedClip {
   public:
    std::vector<std::pair<int32_t, TCompositionLayer*>> FItems;
  };
  // Narrows the painter's clip by the regions of the layer and of every
  // folder above it; RestoreClipRegion undoes it and frees the state.
  std::unique_ptr<TSavedClip> IntersectClipRegion(QPainter* DC, TCoordinateTransformator* Transformator);
  static void RestoreClipRegion(QPainter* DC, std::unique_ptr<TSavedClip> SavedState);
  bool SupportsAssemblyData(bool Renderers);
  // The whole layer in one go.
  void DrawContent(QPainter* Canvas, TCompositionCache* Cache, TCoordinateTransformator* Transformator,
                   bool SelectedOnly, bool PaintDeselected);
  // Asks the composition's windows to refresh their legends.
  void RefreshLegends(bool Rebuild);
  bool FindFileDialog();
  bool ChangeFileNameDialog();
  bool ChangeFileName(const QString& ANewFileName);
  // Tell the composition that the layer was written or read.
  void LayerSaved(TPropertyStream* Stream);
  void LayerLoaded(TPropertyStream* Stream);

 protected:
  // A layer reports to its folder.
  void NotifyOwner() override;

  // The data client through which the layer's file is shared; descendants
  // set it and the layer closes it when it goes.
  TDataClient* FClient = nullptr;

 private:
  friend class TFolderLayer;
  class TFigureSink;
  // The client's operation of that name gave Result: take it, and report
  // whether the layer now shows another file (another client, or the same
  // client bound to another name).
  bool TakeChangedClient(TDataClient* Result, const QString& OldFileName);

  TCompositionPage* FPage;
  TLayeredComposition* FComposition;
  TFolderLayer* FParent;
  int32_t FTag = 0;
  QString FCaption;
  bool FLegendExpanded = true;
  bool FSelected = false;
  bool FEditable = true;
  bool FVisible = true;
  bool FPrintable = true;
  bool FScaleCheck = false;
  bool FModified = false;
  double FMinDrawScale = 1e-6;
  double FMaxDrawScale = 1e6;
  uint8_t FTransparency = 0;
  mutable std::unique_ptr<TLayerClipRegion> FClipRegion;
  bool FClipRegionDisabled = false;
  bool FProjected = true;
  bool FIndividualProjection = false;
  std::unique_ptr<TProjection> FProjection;
  mutable std::unique_ptr<TLayerProjectionTransformationStep> FProjectionStep;
  mutable std::unique_ptr<TCompositionLayerAffine> FAffine;
  mutable std::unique_ptr<TLayerAffineTransformationStep> FAffineStep;
  bool FIndividualGrid = false;
  double FIndividualGridSizeY = 1.0;
  double FIndividualGridSizeX = 1.0;
  TColor FIndividualGridColor = 0x808080;
  TContainerGridType FIndividualGridType = cgtCrossesBeneath;
  std::unique_ptr<TCompositionLayerGui> FGui;
  TCCompositionLayer* FCom = nullptr;
  int32_t FSeqID = 0;
  TGUID FLayerID;
  std::unique_ptr<TFigureSink> FFigureSink;
};

// Makes a layer of class T: the constructor, then AfterConstruction. A
// failure there frees the half-made layer.
template <class T, class... Args>
T* NewLayer(Args&&... args) {
  T* Layer = new T(std::forward<Args>(args)...);
  try {
    Layer->AfterConstruction();
  } catch (...) {
    delete Layer;
    throw;
  }
  return Layer;
}

// The class reference of a concrete layer class T. A class whose
// constructor also takes (ACreateVariant, ShowDlg, Params) or (AFileName)
// gets those as CreateNew and CreateFromFile; otherwise both make the layer
// with the plain constructor.
template <class T>
TCompositionLayerClassDesc MakeLayerClassDesc(const char* AClassName, TCompositionLayerClass AParent,
                                              const TGUID& ALayerClassID) {
  TCompositionLayerClassDesc D;
  D.ClassName = QString::fromLatin1(AClassName);
  D.Parent = AParent;
  D.LayerClassID = ALayerClassID;
  D.Create = [](TCompositionPage* APage, TFolderLayer* AParentFolder) -> TCompositionLayer* {
    return NewLayer<T>(APage, AParentFolder);
  };
  D.CreateNew = [](TCompositionPage* APage, TFolderLayer* AParentFolder, int32_t ACreateVariant, bool ShowDlg,
                   const QString& Params) -> TCompositionLayer* {
    if constexpr (std::is_constructible_v<T, TCompositionPage*, TFolderLayer*, int32_t, bool, const QString&>) {
      return NewLayer<T>(APage, AParentFolder, ACreateVariant, ShowDlg, Params);
    } else {
      (void)ACreateVariant, (void)ShowDlg, (void)Params;
      return NewLayer<T>(APage, AParentFolder);
    }
  };
  D.CreateFromFile = [](TCompositionPage* APage, TFolderLayer* AParentFolder,
                        const QString& AFileName) -> TCompositionLayer* {
    if constexpr (std::is_constructible_v<T, TCompositionPage*, TFolderLayer*, const QString&>) {
      return NewLayer<T>(APage, AParentFolder, AFileName);
    } else {
      (void)AFileName;
      return NewLayer<T>(APage, AParentFolder);
    }
  };
  return D;
}

// The class reference of an abstract layer class: no constructors.
TCompositionLayerClassDesc MakeAbstractLayerClassDesc(const char* AClassName, TCompositionLayerClass AParent);

// In a layer class's body: its class reference and the class of an
// instance. Define StaticClass with TAVEX_DEFINE_COMPOSITION_LAYER_CLASS
// (the identifier as a braced string literal, checked when compiling).
#define TAVEX_COMPOSITION_LAYER_CLASS()                                \
 public:                                                              \
  static const ::tavex::TCompositionLayerClassDesc& StaticClass();    \
  ::tavex::TCompositionLayerClass ClassType() const override { return &StaticClass(); }

#define TAVEX_DEFINE_COMPOSITION_LAYER_CLASS(Class, ParentClass, ClassIDText)                              \
  const ::tavex::TCompositionLayerClassDesc& Class::StaticClass() {                                       \
    static const ::tavex::TCompositionLayerClassDesc Desc = ::tavex::MakeLayerClassDesc<Class>(           \
        #Class, &ParentClass::StaticClass(), ClassIDText##_guid);                                         \
    return Desc;                                                                                          \
  }

#define TAVEX_DEFINE_ABSTRACT_COMPOSITION_LAYER_CLASS(Class, ParentClass)                                  \
  const ::tavex::TCompositionLayerClassDesc& Class::StaticClass() {                                       \
    static const ::tavex::TCompositionLayerClassDesc Desc =                                               \
        ::tavex::MakeAbstractLayerClassDesc(#Class, &ParentClass::StaticClass());                         \
    return Desc;                                                                                          \
  }

}  // namespace tavex
