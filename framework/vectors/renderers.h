#pragma once
// Thematic renderers of vector layers. A layer draws the figures of each
// figure kind through an ordered list of renderers (TRenderers); TRenderer
// is the base of every renderer class and draws plain points, lines and
// areas without settings. A renderer may keep a block of data per figure,
// describe itself in the layer's legend, store its settings in a property
// stream and its per-figure data in the layer's renderer data file, and
// offer the handles of a text box.
//
// Renderer classes are known through class references kept in a
// process-wide registry, whose first entry is the default class; the
// framework's start-up list registers TRenderer itself first.

#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/geometry/records.h"
#include "framework/linkeddb/com_slot.h"

class QIODevice;
class QPainter;

namespace tavex {

class ICompositionContainer;
class TCoordinateTransformator;
class TFigure;
class TProperties;
class TProperty;
class TPropertyStream;
class TRenderer;
class TRenderers;
class TVectorLayer;

using TFigureArray = std::vector<TFigure*>;

// The adjust point kinds a renderer allows (bits of one byte).
enum TRendererAdjustPointType : uint8_t { raMove, raSize, raRotate, raDx, raDy };
using TRendererAdjustPointTypes = uint8_t;
constexpr TRendererAdjustPointTypes RendererAdjustBit(TRendererAdjustPointType T) { return uint8_t(1u << T); }

enum TRendererCheckBoxState : uint8_t { rcbUnchecked, rcbChecked, rcbGrayed };

// The class reference of a renderer: its name, base, virtual constructor and
// class functions.
struct TRendererClassDesc {
  const char* Name;
  const TRendererClassDesc* Parent;
  TRenderer* (*Create)(TRenderers* AOwner);
  // What a new renderer of the class is captioned.
  QString (*Description)();
  // The legend image of a new renderer for figures of ShapeType.
  int32_t (*NewImageIndex)(uint8_t ShapeType);
  // The shape type codes whose layers the class draws.
  std::vector<uint8_t> (*SupportedLayers)();

  bool InheritsFrom(const TRendererClassDesc* Class) const;
};
using TRendererClass = const TRendererClassDesc*;

#define TAVEX_RENDERER_CLASS()                                   \
 public:                                                        \
  static const ::tavex::TRendererClassDesc ClassInfo;           \
  ::tavex::TRendererClass ClassType() const override { return &ClassInfo; }

class TRenderer {
 public:
  static const TRendererClassDesc ClassInfo;
  virtual TRendererClass ClassType() const { return &ClassInfo; }
  QString ClassName() const { return QString::fromLatin1(ClassType()->Name); }

  // Captioned with the class's description, visible, with its legend open,
  // scale range 1e-6 to 1e6, scale factor 1, modified, no per-figure data.
  explicit TRenderer(TRenderers* AOwner);
  virtual ~TRenderer();
  TRenderer(const TRenderer&) = delete;
  TRenderer& operator=(const TRenderer&) = delete;

  // --- Class functions of the base
  static QString Description();
  static int32_t NewImageIndex(uint8_t ShapeType);
  static std::vector<uint8_t> SupportedLayers();

  // --- Virtual operations
  virtual bool GetVisible() { return FVisible; }
  virtual TRendererAdjustPointTypes GetFigureAdjustPointKinds(TFigure* Figure);
  // The figure's data block in the layer at this renderer's offset; a
  // scratch block of DataSize bytes for a figure without one.
  virtual uint8_t* GetFigureData(TFigure* Figure);
  // Works out the data of the figures (of every figure of the kind when
  // InitAllFigures); false when nothing was done.
  virtual bool InitFiguresData(const TFigureArray& Figures, bool InitAllFigures);
  // How far beyond its figure the renderer draws, in device pixels.
  virtual double GetDrawSlack() { return 0; }
  // How far right of its figure the renderer draws (a label), in device
  // pixels; never less than the slack.
  virtual double GetDrawReach() { return GetDrawSlack(); }
  virtual void RenderStart();
  virtual void RenderFinish() {}
  virtual void RenderPoint(TFigure* Point);
  virtual void RenderPolygon(TFigure* Polygon);
  virtual void RenderPolyline(TFigure* Polyline);
  virtual void RenderMultipoint(TFigure* Multipoint, const TRect& Bounds);
  // The renderer's rows under its legend node.
  virtual void LegendBuild(QPainter* Canvas, TProperties* Properties, TVectorLayer* Layer, bool RendererHidden);
  virtual void LegendPaint(QPainter* Canvas, const TRect& Rect, bool Enabled, uint32_t State);
  virtual void LegendSize(QPainter* Canvas, int32_t& Width, int32_t& Height);
  virtual bool SetLegendProperty(TProperty* Prop) {
    (void)Prop;
    return false;
  }
  // Whether the renderer offers handles to edit.
  virtual bool CanEditRenderer() { return FPossibleAdjustPointKinds != 0; }
  virtual int32_t GetAdjustPointCount() { return 0; }
  // The handles of the text box: 0 = V4, 2 = V3, 4 = V2, 6 = V1, the odd ones
  // the midpoints between, 8 the centre; (1.7e308, 1.7e308) for any other
  // number or without a box.
  virtual TModelPoint GetAdjustPointPos(TFigure* Figure, int32_t Number);
  virtual void MoveAdjustPointTo(ICompositionContainer* Container, TFigure* Figure, int32_t Number, double Adx,
                                 double Ady) {
    (void)Container, (void)Figure, (void)Number, (void)Adx, (void)Ady;
  }
  virtual void DblClick(ICompositionContainer* Container, TFigure* Figure, int32_t X, int32_t Y) {
    (void)Container, (void)Figure, (void)X, (void)Y;
  }
  virtual TModelPoint GetCenterPos(TFigure* AFigure, bool Moving);
  virtual void SetPossibleAdjustPointKinds() { FPossibleAdjustPointKinds = 0; }
  // The four model corners of the figure's text box; false without one.
  virtual bool GetTextVertices(TFigure* Figure, TModelPoint (&Points)[4]) {
    (void)Figure, (void)Points;
    return false;
  }
  virtual int32_t GetCenterPointNumder() { return -1; }

  // --- Per-class operations
  virtual int32_t GetKindCode() { return 0; }
  virtual void SaveTo(TPropertyStream* Stream);
  virtual void LoadFrom(TPropertyStream* Stream);
  // Version 1, then DataSize bytes of each figure's block (none when
  // DataSize is 0); the active progress advances by the figure count.
  virtual void SaveDataToStream(QIODevice& S, const TFigureArray& Figures);
  // Reads what SaveDataToStream wrote (a newer version raises
  // EVersionMismatch naming "Данные визуализатора"); the data is then valid.
  virtual void LoadDataFromStream(QIODevice& S, const TFigureArray& Figures);
  virtual TRendererCheckBoxState GetVisibleState() { return GetVisible() ? rcbChecked : rcbUnchecked; }

  // --- Other operations
  // A renderer of the same class for AOwner with the same settings, offset,
  // data validity and modified flag.
  TRenderer* CreateCopy(TRenderers* AOwner);
  // Takes the other renderer's stored settings.
  void Assign(TRenderer* Renderer);
  bool InitFigureData(TFigure* Figure);
  void InvalidateFigureData() { FValidFigureData = false; }
  // Works out the data of every figure of the kind when it is not valid
  // (errors ignored); the canvas keeps its clip.
  void NeedFigureData();
  // The editor registered for the class or its nearest ancestor; false
  // without one.
  bool EditProperties(int32_t NodeTagEx, ICompositionContainer* AContainer);
  // The renderer's check-box node in the layer's legend, with its rows.
  void GetLegendProperties(QPainter* Canvas, TProperties* Properties, TVectorLayer* Layer, bool RendererHidden);
  int32_t GetImageIndex();

  // --- Handles of a text box
  TRendererAdjustPointTypes GetAdjustPointKind(TFigure* Figure, int32_t Number);
  void DrawAdjustPoint(QPainter* Canvas, const QPoint& P, TRendererAdjustPointTypes Kind, bool Centre,
                       Qt::BrushStyle BrushStyle);
  void DrawAdjustPoints(QPainter* Canvas, TFigure* Figure, TCoordinateTransformator* Transformator,
                        Qt::BrushStyle BrushStyle);
  // -2 farther than Delta from the box; else the handle within Delta that
  // the possible kinds allow, or -1 (move the whole box) when moving is
  // possible.
  int32_t HotAdjustPoint(TFigure* Figure, const TModelPoint& Pos, double DeltaModelPixels);
  double GetDistanceToRend(TFigure* Figure, const TModelPoint& Pos);
  // The figure of the layer whose box is nearest Pos, within MaxShift; the
  // layer's figures around Pos within the draw slack are tested. Nil when
  // none.
  TFigure* GetFigureAtRendPos(const TModelPoint& Pos, double MaxShift);
  // The rubber band of a handle being dragged by (dx, dy) model units
  // (Number -1: the whole box), drawn on Canvas inverting what is there, so
  // drawing it again takes it away. Nothing when the handle is the centre.
  void MovingAdjustPointBy(QPainter* Canvas, TCoordinateTransformator* Transformator, TFigure* Figure,
                           int32_t Number, double Dx, double Dy);
  void FindCurrentFigureNumber(TFigure* Figure, const TModelPoint& Pos);

  // --- Properties
  TRenderers* Owner() const { return FOwner; }
  TVectorLayer* Layer() const;
  int32_t DefId() const;
  int32_t Index() const;
  void SetIndex(int32_t Value);
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& Value) { FCaption = Value; }
  bool Visible() { return GetVisible(); }
  virtual void SetVisible(bool Value) { FVisible = Value; }
  bool Selected() const { return FSelected; }
  void SetSelected(bool Value) { FSelected = Value; }
  bool WithLegend() const { return FWithLegend; }
  void SetWithLegend(bool Value) { FWithLegend = Value; }
  // The current figure in device coordinates, set by the drawing layer.
  int32_t DevicePointNumber() const { return FDevicePointNumber; }
  std::vector<QPoint>& DevicePoints() { return FDevicePoints; }
  int32_t DevicePartNumber() const { return FDevicePartNumber; }
  std::vector<int32_t>& DevicePartCounts() { return FDevicePartCounts; }
  // Sets the device geometry in one go: Points split into parts of Counts.
  void SetDeviceGeometry(std::vector<QPoint> Points, std::vector<int32_t> Counts);
  // The same, the caller's vectors swapped in: they come back with the last
  // figure's points, their room kept for the next figure's (no allocation a figure).
  void SwapDeviceGeometry(std::vector<QPoint>& Points, std::vector<int32_t>& Counts);
  QPainter* Canvas() const { return FCanvas; }
  void SetCanvas(QPainter* Value) { FCanvas = Value; }
  int32_t DataOffset() const { return FDataOffset; }
  void SetDataOffset(int32_t Value) { FDataOffset = Value; }
  bool ValidFigureData() const { return FValidFigureData; }
  bool ScaleCheck() const { return FScaleCheck; }
  void SetScaleCheck(bool Value) { FScaleCheck = Value; }
  double MinDrawScale() const { return FMinDrawScale; }
  void SetMinDrawScale(double Value) { FMinDrawScale = Value; }
  double MaxDrawScale() const { return FMaxDrawScale; }
  void SetMaxDrawScale(double Value) { FMaxDrawScale = Value; }
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  TCoordinateTransformator* Transformator() const { return FTransformator; }
  void SetTransformator(TCoordinateTransformator* Value) { FTransformator = Value; }
  double ScaleFactor() const { return FScaleFactor; }
  void SetScaleFactor(double Value) { FScaleFactor = Value; }
  int32_t DataSize() const { return FDataSize; }
  TRendererAdjustPointTypes PossibleAdjustPointKinds() const { return FPossibleAdjustPointKinds; }
  // The stored-record size of the per-figure data for Count figures.
  int64_t DataRecordSize(int64_t Count) const { return 4 + (FDataSize > 0 ? int64_t(FDataSize) * Count : 0); }

 protected:
  // Renderer classes set how many bytes of data they keep per figure.
  void SetDataSize(int32_t Value) { FDataSize = Value < 0 ? 0 : Value; }
  void SetPossibleKinds(TRendererAdjustPointTypes Value) { FPossibleAdjustPointKinds = Value; }
  // The pen or brush colour of the figure being drawn.
  uint32_t FigureColor(uint32_t Plain) const;

 private:
  friend class TRenderers;
  TRenderers* FOwner;
  QString FCaption;
  bool FVisible = true;
  bool FSelected = false;
  bool FWithLegend = true;
  int32_t FDevicePointNumber = 0;
  std::vector<QPoint> FDevicePoints;
  int32_t FDevicePartNumber = 0;
  std::vector<int32_t> FDevicePartCounts;
  QPainter* FCanvas = nullptr;
  int32_t FDataOffset = 0;
  bool FValidFigureData = false;
  bool FScaleCheck = false;
  double FMinDrawScale = 1e-6;
  double FMaxDrawScale = 1e6;
  bool FModified = true;
  TCoordinateTransformator* FTransformator = nullptr;
  double FScaleFactor = 1.0;
  int32_t FCurrentFigureNumber = 0;
  int32_t FDataSize = 0;
  TRendererAdjustPointTypes FPossibleAdjustPointKinds = 0;
  // The block handed out for figures without one of their own.
  std::vector<uint8_t> FScratch;

 public:
  // The automation twin's link (renderer_twin.h); the twin is told when the
  // renderer goes.
  TComSlot& ComSlot() const { return FComSlot; }

 private:
  mutable TComSlot FComSlot;
};

// The renderers of one figure kind of a layer, drawn in list order.
class TRenderers {
 public:
  TRenderers(TVectorLayer* ALayer, int32_t ADefID, uint8_t AShapeType);
  ~TRenderers();
  TRenderers(const TRenderers&) = delete;
  TRenderers& operator=(const TRenderers&) = delete;

  TVectorLayer* Layer() const { return FLayer; }
  int32_t DefID() const { return FDefID; }
  uint8_t ShapeType() const { return FShapeType; }
  int32_t Count() const { return int32_t(FRenderers.size()); }
  TRenderer* Items(int32_t Index) const;
  int32_t IndexOf(const TRenderer* Renderer) const;

  // Takes Renderer (made for this list) at Index (clamped).
  void InsertReady(int32_t Index, std::unique_ptr<TRenderer> Renderer);
  // Takes Renderer out without freeing it; nil when it is not in the list.
  std::unique_ptr<TRenderer> Extract(TRenderer* Renderer);
  TRenderer* Insert(int32_t Index, TRendererClass RendererClass);
  // A new renderer goes to the front.
  TRenderer* Add(TRendererClass RendererClass) { return Insert(0, RendererClass); }
  // Add of the registry's first class; ERendererError when none is
  // registered.
  TRenderer* AddDefault();
  void Delete(int32_t Index);
  void Remove(TRenderer* Renderer);
  void Clear();
  void Move(int32_t FromIndex, int32_t ToIndex);
  // "Count" and one directory "Renderer_<i>" per renderer with "ClassName"
  // and its settings under "Data"; inside DirName when it is not empty.
  void SaveTo(TPropertyStream* Stream, const QString& DirName);
  // Replaces the list by the stored renderers of registered classes (the
  // others are skipped); a list that stays empty gets AddDefault.
  void LoadFrom(TPropertyStream* Stream, const QString& DirName);
  // Unchecked when RenderersVisible is false or the list is empty; grayed
  // when the renderers differ or one is grayed.
  TRendererCheckBoxState GetVisibleState(bool RenderersVisible);

  // The renderer data file of the kind (kept by the layer's settings).
  bool SaveRenderersToFile() const { return FSaveRenderersToFile; }
  void SetSaveRenderersToFile(bool Value) { FSaveRenderersToFile = Value; }
  const QString& RenderersDataFileName() const { return FRenderersDataFileName; }
  void SetRenderersDataFileName(const QString& Value) { FRenderersDataFileName = Value; }

 private:
  TVectorLayer* FLayer;
  uint8_t FShapeType;
  int32_t FDefID;
  std::vector<std::unique_ptr<TRenderer>> FRenderers;
  bool FSaveRenderersToFile = false;
  QString FRenderersDataFileName;
};

// --- Registries

// Appends a class (the first one registered is the default); a class
// registered twice keeps its first place.
void RegisterRendererClass(TRendererClass RendererClass);
void UnregisterRendererClass(TRendererClass RendererClass);
int32_t RendererClassCount();
TRendererClass RendererClasses(int32_t Index);
// The first registered class whose name equals Name, letter case ignored;
// nil when none.
TRendererClass FindRendererClass(const QString& Name);

// An editor of a renderer's settings: true when the user applied changes.
using TRendererEditor = std::function<bool(TRenderer* Renderer, int32_t NodeTagEx, ICompositionContainer* Container)>;
void RegisterRendererEditor(TRendererClass RendererClass, TRendererEditor Editor);
void UnregisterRendererEditor(TRendererClass RendererClass);

// The identifiers of a renderer's node and of its legend row in a layer's
// legend, drawn at start-up.
int32_t RendererLegendPropertyId();
int32_t RendererLegendPicturePropertyId();

// Registers TRenderer as the first renderer class at start-up (so every
// layer can make its default renderer) and takes it out at shutdown.
void RegisterRendererProcedures();
// The two procedures it registers.
void StartRenderers();
void StopRenderers();

}  // namespace tavex
