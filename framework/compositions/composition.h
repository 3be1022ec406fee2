#pragma once
// The map composition document: the document texts, background colour,
// coordinate units, view scale limits, axes orientation, standard scales,
// view bookmarks, the user's depository, extension objects of other modules
// and the list of map windows that show it. The layered composition derives
// from it and adds pages, layer trees and assemblies.
//
// The map windows live above this area; the composition reaches them only
// through ICompositionContainer, which the map window implements.

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/geometry/records.h"
#include "framework/compositions/composition_base.h"
#include "framework/compositions/composition_cache.h"
#include "framework/compositions/composition_lists.h"
#include "framework/coordinates/affines.h"
#include "framework/coordinates/model_units.h"
#include "framework/files/file_manager.h"
#include "platform/automation/unknown.h"

class QIODevice;
class QPainter;


namespace tavex {

class IComposition;
class IContainer;
class IDispatch;
class TCComposition;
class TComposition;
class TCompositionLayer;
class TCompositionTransformationStep;
class TContainerBookmarks;
class TCoordinateTransformator;
class TDepository;
class TDepotDir;
class TPropertyStream;
class TStandardScale;
class TStringPack;
class TTransformationStep;
class TUndoManager;

// How a map window animates a change of its view.
enum TAnimationSpeed : uint8_t { asNone, asQuick, asNormal };

// What a layered map window refreshes of its legends.
enum TRefreshLegendsMode : uint8_t { rlmFull, rlmInvalidate, rlmUpdateHeights, rlmUpdateLayer, rlmUpdateRenderer, rlmNone };

// A map window as the compositions, their layers and pages see it. The
// composition keeps its windows as borrowed pointers: a window adds itself
// when it is bound to a composition and removes itself when it is rebound
// or destroyed. The operations with a body are optional for a window (the
// body is the answer of a window without that feature).
class ICompositionContainer {
 public:
  virtual ~ICompositionContainer() = default;

  virtual TColor Color() const = 0;
  virtual void SetColor(TColor Value) = 0;
  virtual void UpdateBlockExtent() = 0;
  virtual void RefreshContent(bool ClearCache, bool Immediately) = 0;
  virtual void Invalidate() = 0;
  // Paints what is pending now.
  virtual void Update() {}
  // Repaints the window at once, and refreshes it after a smooth redraw.
  virtual void Repaint() {}
  virtual void Refresh() {}

  // --- The view
  virtual TFlatPoint VisibleFlatCenter() const = 0;
  virtual TFlatRect VisibleFlatExtent() const = 0;
  virtual double ViewScale() const = 0;
  virtual double ScaleXY() const = 0;
  virtual double SizeFactor() const { return 1; }
  virtual void ZoomToPoint(double AScale, double AScaleXY, TFlatPoint& AFlatPoint, TAnimationSpeed Animate) = 0;
  virtual void ZoomToAll(TAnimationSpeed Animate) { (void)Animate; }
  // The transformator of a layer in this window; nil gives the current
  // layer's (or the window's own).
  virtual TCoordinateTransformator* CurrentTransformator(TCompositionLayer* Layer = nullptr) {
    (void)Layer;
    return nullptr;
  }

  // --- Smooth drawing of one tile: the window's background and the parts
  // of its grid beneath and above the content.
  virtual void FillBackground(QPainter* Canvas, TCoordinateTransformator* Transformator) {
    (void)Canvas;
    (void)Transformator;
  }
  virtual bool ShowGrid() const { return false; }
  virtual void DrawGrid(QPainter* Canvas, TCoordinateTransformator* Transformator, bool Above) {
    (void)Canvas;
    (void)Transformator;
    (void)Above;
  }

  // --- A layered map window (one with a current layer)
  virtual bool IsLayeredContainer() const { return false; }
  virtual TCompositionLayer* CurrentLayer() const { return nullptr; }
  virtual void SetCurrentLayer(TCompositionLayer* Value) { (void)Value; }
  // The data of the current layer changed its modified state: a content
  // refresh here; windows that keep edited figures also drop them.
  virtual void CurrentLayerDataChanged() { RefreshContent(true, true); }
  virtual void RefreshLegends(TRefreshLegendsMode RefreshMode, TObject* Param, int32_t RendererTagEx) {
    (void)RefreshMode;
    (void)Param;
    (void)RendererTagEx;
  }
  // Whether the active interaction mode answers the interface IID.
  virtual bool ActiveModeSupports(const TGUID& IID) const {
    (void)IID;
    return false;
  }
  // Around each layer while the window updates its content: the window
  // hands them to its active mode (with Canvas) and to its event handlers
  // (with its own canvas).
  virtual void BeforeLayerDraw(TCompositionLayer* Layer, QPainter* Canvas, TCoordinateTransformator* Transformator) {
    (void)Layer;
    (void)Canvas;
    (void)Transformator;
  }
  virtual void AfterLayerDraw(TCompositionLayer* Layer, QPainter* Canvas, TCoordinateTransformator* Transformator) {
    (void)Layer;
    (void)Canvas;
    (void)Transformator;
  }

  // The composition the window shows is being destroyed: the window drops
  // its reference and calls nothing of it any more.
  virtual void CompositionDestroyed(TComposition* Composition) { (void)Composition; }

  // --- Faces of the window for others
  // The property model's view of the window; nil when it offers none.
  virtual IContainer* GetContainer() { return nullptr; }
  // The window's automation object; nil when it has none.
  virtual ComPtr<IDispatch> GetCom();
};

// Implemented by the automation object of a map window, so that a twin
// handed a window's automation object can reach the window behind it.
class ICompositionContainerTwin {
 public:
  virtual ~ICompositionContainerTwin() = default;
  // Nil once the window is gone.
  virtual ICompositionContainer* CompositionContainer() const = 0;
};

// An extension object that another module attaches to every composition of
// a class (CompositionExtenderRegistry); the composition owns it, keeps it
// under its ExtenderName and stores it in its own folder.
class TCompositionExtender : public TObject {
 public:
  explicit TCompositionExtender(TComposition* AComposition) : FComposition(AComposition) {}
  ~TCompositionExtender() override = default;

  TComposition* Composition() const { return FComposition; }

  virtual QString ExtenderName() const = 0;
  virtual void SaveTo(TPropertyStream* Stream) { (void)Stream; }
  virtual void LoadFrom(TPropertyStream* Stream) { (void)Stream; }
  // Run with the stream at the composition's folder before any extender reads.
  virtual void BeforeLoad(TPropertyStream* Stream) { (void)Stream; }

 private:
  TComposition* FComposition;
};

// The class reference of a composition for CompositionExtenderRegistry:
// T and its descendants.
template <class T>
TCompositionClassTest CompositionClassOf() {
  return [](const TComposition* Composition) { return dynamic_cast<const T*>(Composition) != nullptr; };
}

// The class reference of an extender class T (made with T(Composition)).
template <class T>
TCompositionExtenderCreate ExtenderClassOf() {
  return [](TComposition* Composition) -> std::unique_ptr<TCompositionExtender> {
    return std::make_unique<T>(Composition);
  };
}

using TCompositionUpdateContentEvent =
    std::function<void(TComposition* Sender, QPainter* ACanvas, TCoordinateTransformator* FlatTransformator,
                       TDrawPhase DrawPhase, uint32_t TimeOverTick, std::unique_ptr<TObject>& UpdateData,
                       bool& UpdateFinished)>;
using TCompositionDrawEvent =
    std::function<void(TComposition* Sender, QPainter* Canvas, TCoordinateTransformator* FlatTransformator)>;
using TGetFullExtentEvent = std::function<void(QObject* Sender, TFlatRect& FullExtent)>;
using TCompositionSaveEvent = std::function<void(TComposition* Sender, TPropertyStream* Stream)>;
using TCompositionLoadEvent = std::function<void(TComposition* Sender, TPropertyStream* Stream)>;
using TSetupCompositionEvent = std::function<void(TComposition* Sender)>;
using TCompositionNotifyEvent = std::function<void(TComposition* Sender)>;

// Also the file manager's document (IClientData): Save, SaveAsToFile,
// SaveToStream and SetModified serve it as they stand.
class TComposition : public TCompositionComponent, public IClientData {
 public:
  static constexpr double kDefaultMinScale = 1e-10;
  static constexpr double kDefaultMaxScale = 1e10;
  // The file manager's image of composition documents.
  static constexpr int32_t kImageIndex = 45;

  // Sets the defaults and joins CompositionList. The caption comes from
  // this class's GetDefaultCaption (a descendant with its own default sets
  // it in its constructor).
  explicit TComposition(QObject* AOwner = nullptr);
  ~TComposition() override;

  // The other ways to make a composition of class T (this class or a
  // descendant). Each makes it, then runs SetupCompositionEvent on it when
  // given, then: saves it under AFileName (unless empty); reads a copy of
  // AComposition's content (so a layered composition copies its pages and
  // layers, and the source saves no data files); reads a document file; or
  // reads what SaveToStream wrote (or a depot image).
  template <class T = TComposition>
  static std::unique_ptr<T> CreateNewFile(const QString& AFileName,
                                          const TSetupCompositionEvent& SetupCompositionEvent = {});
  template <class T = TComposition>
  static std::unique_ptr<T> CreateCopy(TComposition* AComposition,
                                       const TSetupCompositionEvent& SetupCompositionEvent = {});
  template <class T = TComposition>
  static std::unique_ptr<T> CreateFromFile(const QString& AFileName,
                                           const TSetupCompositionEvent& SetupCompositionEvent = {});
  template <class T = TComposition>
  static std::unique_ptr<T> CreateFromStream(QIODevice& S, const TSetupCompositionEvent& SetupCompositionEvent = {});

  TComposition* it() { return this; }

  // --- Document texts
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& Value);
  QString Description() const { return FDescription; }
  void SetDescription(const QString& Value);
  QString Author() const { return FAuthor; }
  void SetAuthor(const QString& Value);
  QString Company() const { return FCompany; }
  void SetCompany(const QString& Value);
  // Caption, else the file's name without folder and extension, else
  // "Безымянный".
  QString DisplayCaption() const;
  // DisplayCaption, " *" when modified, then the shortened file name in
  // parentheses.
  QString Title() const;
  QString StreamType() const { return FStreamType; }

  // --- Settings
  TColor BackColor() const { return FBackColor; }
  // Also recolours every attached window.
  void SetBackColor(TColor Value);
  bool ShowScrollBars() const { return FShowScrollBars; }
  void SetShowScrollBars(bool Value);
  TModelUnit SourceUnit() const { return FSourceUnit; }
  void SetSourceUnit(TModelUnit Value);
  TModelUnit DistanceUnit() const { return FDistanceUnit; }
  void SetDistanceUnit(TModelUnit Value);
  TModelUnit SquareUnit() const { return FSquareUnit; }
  void SetSquareUnit(TModelUnit Value);
  TSystemAxes SystemAxes() const { return FSystemAxes; }
  void SetSystemAxes(TSystemAxes Value);
  // Radians, counter-clockwise.
  double SystemAxesRotation() const { return FSystemAxesRotation; }
  void SetSystemAxesRotation(double Value);
  TCompositionTransformationStep* SystemAxesTransformationStep() const { return FSystemAxesTransformationStep.get(); }
  // Plain fields: assigning them signals nothing.
  double MinScale() const { return FMinScale; }
  void SetMinScale(double Value) { FMinScale = Value; }
  double MaxScale() const { return FMaxScale; }
  void SetMaxScale(double Value) { FMaxScale = Value; }
  // Whether the stored form keeps the limits and the rotation (they differ
  // from their defaults beyond the rounding tolerance).
  bool IsMinScaleStored() const;
  bool IsMaxScaleStored() const;
  bool IsSystemAxesRotationStored() const;

  // --- Document state
  bool Modified() const { return FModified; }
  // True also signals ccPage and fires OnModified.
  void SetModified(bool Value) override;
  QString FileName() const { return FFileName; }
  QString ExtensionXML() const { return FExtensionXML; }
  void SetExtensionXML(const QString& Value) { FExtensionXML = Value; }
  // The folder of the file being saved or loaded, while that runs.
  QString RootPath() const { return FRootPath; }
  // Set while the composition reads itself from a stream (by the reading
  // code, nested reads counted), so that objects created meanwhile can tell
  // a load from a user's edit.
  bool IsLoading() const { return FLoadingCount > 0; }
  void BeginLoading() { ++FLoadingCount; }
  void EndLoading() {
    if (FLoadingCount > 0) --FLoadingCount;
  }
  // Nil when there is none.
  const QImage* Preview() const { return FPreview.get(); }
  // Copies the picture; nil or a null picture removes the preview.
  void SetPreview(const QImage* Value);

  // --- Journal
  TUndoManager* UndoManager() const { return FUndoManager.get(); }
  bool OwnUndoManager() const { return FOwnUndoManager; }
  // Frees the own journal; True makes a new empty one.
  void SetOwnUndoManager(bool Value);

  // --- Standard scales and bookmarks
  int32_t StandardScaleCount() const { return int32_t(FStandardScales.size()); }
  // Raises EListError for a bad index.
  TStandardScale* StandardScales(int32_t Index) const;
  // Appends an entry; no undo step, no change signalled.
  TStandardScale* AddStandardScale(double Scale, int32_t KeyIndex);
  // Removes and frees an entry; no undo step, no change signalled.
  void DeleteStandardScale(int32_t Index);
  void ClearStandardScales();
  // One line per entry: its description, or its scale as a ratio text.
  void SetStandardScalesStrings(QStringList& Dest, bool WithDescriptions) const;
  TContainerBookmarks* Bookmarks() const { return FBookmarks.get(); }

  // --- Depository and extenders
  // Made on first use.
  TDepository* Depository();
  bool HasDepository() const { return FDepository != nullptr; }
  // In the order of their names (letter case counts). The extenders that
  // CompositionExtenderRegistry names for the composition's class are made
  // on the first use of any of these, when the object is complete, so the
  // registry's class tests see a descendant's own class.
  int32_t ExtenderCount() const;
  TCompositionExtender* Extenders(int32_t Index) const;
  // Nil when none has that exact name.
  TCompositionExtender* ExtenderByName(const QString& ExtenderName) const;

  // --- Map windows
  int32_t ContainerCount() const { return int32_t(FContainers.size()); }
  // Raises EListError for a bad index.
  ICompositionContainer* Containers(int32_t Index) const;
  void AddContainer(ICompositionContainer* View);
  // Removes the first occurrence; nothing when the window is not listed.
  void RemoveContainer(ICompositionContainer* View);
  // The window that is updating the content right now (set by the window).
  ICompositionContainer* UpdateContainer() const { return FUpdateContainer; }
  void SetUpdateContainer(ICompositionContainer* Value) { FUpdateContainer = Value; }
  // The property model's face of the first window; nil without windows.
  IContainer* GetContainer() const;
  // Each window: UpdateBlockExtent, then RefreshContent(True, True).
  void RefreshContainers();
  void InvalidateContainers();

  // --- Automation
  // The twin, made of GetComClass on first use; a failure to make it is a
  // silent abort.
  ComPtr<IComposition> Com();
  // The twin is going: it no longer reaches the composition.
  void ComDestroyed(TCComposition* Twin);

  // --- The file manager's document
  void SaveCopyTo(const QString& AFileName) override { SaveCopyToFile(AFileName); }
  int32_t ImageIndex() override { return kImageIndex; }
  void GetFileName(QString& Name) override { Name = FFileName; }
  bool GetModified() override { return FModified; }

  // Drawing and printing
  // One step of drawing: dpStarting, dpDrawing until UpdateFinished (each
  // call may stop at the tick TimeOverTick and leave its continuation in
  // UpdateData), then dpFinishing, all with the same UpdateData. Here the
  // content draw events and OnUpdateContent; a nested call for the same
  // composition returns at once, finished.
  virtual void UpdateContent(QPainter* ACanvas, TCompositionCache* Cache, TCoordinateTransformator* FlatTransformator,
                             TDrawPhase DrawPhase, uint32_t TimeOverTick, std::unique_ptr<TObject>& UpdateData,
                             bool& UpdateFinished);
  // The whole picture in one pass with a cache of its own, or smoothed.
  void Paint(QPainter* ACanvas, TCoordinateTransformator* Transformator, bool Smooth = false,
             uint8_t SmoothFactor = 0);
  void Paint(QPainter* ACanvas, const TRect& ADeviceRect, const TFlatPoint& AViewOrigin, double AViewScale,
             double AScaleXY, double ASizeFactor, TModelUnit AFlatUnit, bool Smooth = false, uint8_t SmoothFactor = 0);
  void PaintSmooth(QPainter* ACanvas, uint8_t SmoothFactor, TCoordinateTransformator* Transformator);
  void PaintSmooth(QPainter* ACanvas, uint8_t SmoothFactor, const TRect& ADeviceRect, const TFlatPoint& AViewOrigin,
                   double AViewScale, double AScaleXY, double ASizeFactor, TModelUnit AFlatUnit);
  // Anti-aliased drawing, tile by tile from the top left, each tile drawn at
  // SmoothFactor (0: 4; 2, 4, 8 or 16, else nothing) times the resolution
  // and averaged. TileIndex counts the tiles still to draw minus one
  // (MaxInt: start over); a call stops after the tile that passes
  // TimeOverTick, unfinished. Container, when given, draws its background
  // and grid into each tile and repaints.
  void UpdateContentSmooth(QPainter* ACanvas, TCoordinateTransformator* Transformator, uint32_t TimeOverTick,
                           uint8_t SmoothFactor, int32_t& TileIndex, bool& UpdateFinished, bool ShowProgress = false,
                           ICompositionContainer* Container = nullptr);
  // The full extent over the width of ADeviceRect; errors are swallowed.
  void PaintAll(QPainter* ACanvas, const TRect& ADeviceRect, double AScaleXY, double ASizeFactor,
                TModelUnit AFlatUnit, bool Smooth = false, uint8_t SmoothFactor = 0);
  // The full extent fitted and centred in Width x Height, smoothed.
  void PaintAllSmooth(QPainter* ACanvas, int32_t Width, int32_t Height);
  // A picture of the first window's view (or the full extent) for the
  // document; nil when there is nothing to draw or drawing failed.
  std::unique_ptr<QImage> CreatePreviewPicture();
  void MakePreview();
  // Printing on CompositionPrinter(): the full extent, a rectangle fitted
  // on one page, or a rectangle at a fixed scale over as many pages as it
  // takes. Errors abort the job and are swallowed.
  void Print(const QString& ATitle);
  void Print(const QString& ATitle, const TFlatRect& FlatRect, TModelUnit FlatUnit);
  void Print(const QString& ATitle, const TFlatRect& FlatRect, double AViewScale, double AScaleXY,
             TModelUnit FlatUnit);

  // --- Overridable operations
  // Appends the steps from model to flat coordinates of Layer: here the axes
  // step, when the axes are turned or rotated.
  virtual void AddTransformationSteps(TCompositionLayer* Layer, std::vector<TTransformationStep*>& Steps);
  // Makes a new twin of the composition's own twin class.
  virtual ComPtr<TCComposition> GetComClass();
  virtual void DoBeforeContentDraw(QPainter* Canvas, TCoordinateTransformator* FlatTransformator);
  virtual void DoAfterContentDraw(QPainter* Canvas, TCoordinateTransformator* FlatTransformator);
  // After Modified changed its value (the file manager also calls it after
  // a data file's state changed).
  void ModifiedChanged() override {}
  // The caption of a new composition.
  virtual void GetDefaultCaption(QString& ACaption) { (void)ACaption; }
  // The extent of the whole content: empty here, then OnGetFullExtent.
  virtual TFlatRect FullFlatExtent();

  // Marks the document modified on object, layer, page and document changes.
  void ProcessChanges(TCompositionChanges& Changes) override;
  // A component going away is taken out of the windows list.
  virtual void Notification(QObject* AComponent);

  // --- Files and streams
  // Writes the document to a file without taking its name or clearing
  // Modified: a depot file (a database depot for a name beginning with
  // ":"), or the depot's XML form when the extension is ExtensionXML. The
  // document is composed in memory first, so a failure leaves the file as
  // it was.
  void SaveCopyToFile(const QString& AFileName);
  // SaveCopyToFile; then the new name (ccFileName when it differs) and
  // Modified False, both only after the file is written.
  void SaveAsToFile(const QString& AFileName);
  void Save();
  // A depot file, the XML form, or an older document that is a plain
  // property-stream file. A failed load keeps the previous FileName.
  void LoadFromFile(const QString& AFileName);
  // The embedded form: the content items as a plain property stream,
  // written at the stream's position.
  void SaveToStream(QIODevice& Stream);
  // From the stream's position: what SaveToStream writes (a property stream
  // of any format), the binary image of a depot, or its XML form.
  void LoadFromStream(QIODevice& Stream);
  // The content items in the stream's current folder: WriteProperties, then
  // the extenders' folders and "CustomData".
  void SaveTo(TPropertyStream* Stream);
  virtual void LoadFrom(TPropertyStream* Stream);
  // "DocumentInfo", "DocumentPreview" and "Content" in a depot folder.
  virtual void SaveToDepot(TDepotDir* Dir);
  // Reads "Content"; a folder without it leaves the composition as it was,
  // one that no property stream can read raises.
  virtual void LoadFromDepot(TDepotDir* Dir);
  // Run first by SaveCopyToFile and SaveToStream.
  virtual void BeforeSave() {}
  // The document's own content items; a descendant adds its items after them.
  virtual void WriteProperties(TPropertyStream* Stream);
  virtual void ReadProperties(TPropertyStream* Stream);

  // --- Events
  TCompositionNotifyEvent OnModified;
  TCompositionUpdateContentEvent OnUpdateContent;
  TCompositionDrawEvent OnAfterContentDraw;
  TCompositionDrawEvent OnBeforeContentDraw;
  TGetFullExtentEvent OnGetFullExtent;
  TCompositionSaveEvent OnSave;
  TCompositionLoadEvent OnLoad;

 protected:
  // For the stored form: fields set without setters.
  void SetRootPath(const QString& Value) { FRootPath = Value; }
  void SetFileNameField(const QString& Value) { FFileName = Value; }
  void ClearDocumentTexts();
  void SetDocumentTextFields(const QString& ACaption, const QString& AAuthor, const QString& ACompany,
                             const QString& ADescription);
  void SetBackColorField(TColor Value) { FBackColor = Value; }
  // The content items of Source in a property stream of the default form,
  // and reading such bytes (CreateCopy).
  static QByteArray ContentOf(TComposition* Source);
  void LoadContent(const QByteArray& Content);

 private:
  TCComposition* FCom = nullptr;
  bool FModified = false;
  bool FOwnUndoManager = false;
  std::unique_ptr<TUndoManager> FUndoManager;
  QString FStreamType;
  QString FCaption;
  QString FDescription;
  QString FAuthor;
  QString FCompany;
  TColor FBackColor = 0xFFFFFF;
  bool FShowScrollBars = true;
  std::unique_ptr<QImage> FPreview;
  QString FFileName;
  QString FExtensionXML;
  TSystemAxes FSystemAxes = saXright_Yup;
  double FSystemAxesRotation = 0;
  std::unique_ptr<TCompositionTransformationStep> FSystemAxesTransformationStep;
  TModelUnit FSourceUnit = muUnknown;
  TModelUnit FDistanceUnit = muUnknown;
  TModelUnit FSquareUnit = muUnknown;
  std::vector<ICompositionContainer*> FContainers;
  std::vector<std::unique_ptr<TStandardScale>> FStandardScales;
  std::unique_ptr<TContainerBookmarks> FBookmarks;
  double FMinScale = kDefaultMinScale;
  double FMaxScale = kDefaultMaxScale;
  ICompositionContainer* FUpdateContainer = nullptr;
  mutable std::unique_ptr<TStringPack> FExtenders;
  std::unique_ptr<TDepository> FDepository;
  QString FRootPath;
  int32_t FLoadingCount = 0;

  TStringPack& ExtenderPack() const;
};

template <class T>
std::unique_ptr<T> TComposition::CreateNewFile(const QString& AFileName,
                                               const TSetupCompositionEvent& SetupCompositionEvent) {
  auto result = std::make_unique<T>();
  if (SetupCompositionEvent) SetupCompositionEvent(result.get());
  if (!AFileName.isEmpty()) result->SaveAsToFile(AFileName);
  return result;
}

template <class T>
std::unique_ptr<T> TComposition::CreateCopy(TComposition* AComposition,
                                            const TSetupCompositionEvent& SetupCompositionEvent) {
  const QByteArray content = ContentOf(AComposition);
  auto result = std::make_unique<T>();
  if (SetupCompositionEvent) SetupCompositionEvent(result.get());
  result->LoadContent(content);
  return result;
}

template <class T>
std::unique_ptr<T> TComposition::CreateFromFile(const QString& AFileName,
                                                const TSetupCompositionEvent& SetupCompositionEvent) {
  auto result = std::make_unique<T>();
  if (SetupCompositionEvent) SetupCompositionEvent(result.get());
  result->LoadFromFile(AFileName);
  return result;
}

template <class T>
std::unique_ptr<T> TComposition::CreateFromStream(QIODevice& S, const TSetupCompositionEvent& SetupCompositionEvent) {
  auto result = std::make_unique<T>();
  if (SetupCompositionEvent) SetupCompositionEvent(result.get());
  result->LoadFromStream(S);
  return result;
}

// The composition's captions and texts.
namespace composition_texts {
inline const char* const kUntitled = "Безымянный";
inline const char* const kStreamType = "TavexSoft-Composition";
}  // namespace composition_texts

}  // namespace tavex
