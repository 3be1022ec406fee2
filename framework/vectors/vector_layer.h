#pragma once
// The layer of a map composition that shows figures. The class stores no
// figures itself: the figure store, the figure kinds (DefID), the adjust and
// snap points of a figure and its renderers come from descendant layer
// classes through the virtual operations below, whose base versions answer
// neutral values. What it implements for every vector layer: bulk
// visibility and selection, the info format and the description of a
// figure, the stored settings and the renderer data file.
//
// Figure kinds: 0 and above are the kinds of a concrete layer; -1 is the
// layer as a whole (the base layer's only kind); -2 is the kind of the
// layer's main dataset.

#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/geometry/records.h"
#include "framework/compositions/folder_layers.h"
#include "framework/vectors/renderers.h"

namespace tavex {

class ICoordinateConvertor;
class TBrowserItems;
class TDatasetLinks;
class TLayerDataset;
class THotLink;
class TCustomContainer;
class TShapeFigure;
class TShapePolygon;
class TShapePolyline;
class TProjection;
class TVectorComposition;
class TVectorLayerGui;

inline constexpr int32_t DefIDLayer = -1;
inline constexpr int32_t DefIDMainDataset = -2;

enum TFigureSnapOption : uint8_t {
  fsoSnapAfterDraw,
  fsoSnapAfterEdit,
  fsoSnapToSelfAfterDraw,
  fsoSnapToSelfAfterEdit
};
// Bits 0..3 as the options above.
using TFigureSnapOptions = uint8_t;

enum TVisibilityState : uint8_t { vsUnknown, vsAllUnvisible, vsPartiallyVisible, vsAllVisible };

// How an adjust point snaps: alone, by moving its whole figure, or not.
enum TAdjustPointSnapType : uint8_t { asMovePoint, asMoveFigure, asNoSnap };

// A list of figures handed out by a layer: either a view of the layer's own
// list or a list made for the caller, which the handle frees.
class TFigureListRef {
 public:
  TFigureListRef() = default;
  static TFigureListRef View(const TFigureArray* List) {
    TFigureListRef R;
    R.FView = List;
    return R;
  }
  static TFigureListRef Own(std::unique_ptr<TFigureArray> List) {
    TFigureListRef R;
    R.FOwned = std::move(List);
    R.FView = R.FOwned.get();
    return R;
  }
  const TFigureArray* get() const { return FView; }
  explicit operator bool() const { return FView != nullptr; }
  int32_t Count() const { return FView ? int32_t(FView->size()) : 0; }
  bool IsCopy() const { return FOwned != nullptr; }

 private:
  std::unique_ptr<TFigureArray> FOwned;
  const TFigureArray* FView = nullptr;
};

// Which figures a point search accepts.
using TFigureFilter = std::function<bool(TFigure* Figure, void* Data)>;
// The point-search filters of the editing modes; Data is ignored.
bool IsVisibleFigure(TFigure* Figure, void* Data);
bool IsSelectedVisibleFigure(TFigure* Figure, void* Data);

// How a marked name of an info format that is not a figure field is turned
// into text (the layer calculator plugs in here): true with Result when the
// expression could be evaluated.
using TInfoExpressionHook = std::function<bool(TVectorLayer* Layer, int32_t DefID, const QString& Expression,
                                               TFigure* Figure, QString& Result)>;
TInfoExpressionHook& InfoExpressionHook();

class TVectorLayer : public TFeatureLayer {
  TAVEX_COMPOSITION_LAYER_CLASS()

 public:
  TVectorLayer(TCompositionPage* APage, TFolderLayer* AParent);
  ~TVectorLayer() override;

  // The layer's twin, TCVectorLayer (vector_layer_twin.h), made on the first
  // request and kept while a client holds it.
  ComPtr<ICompositionLayer> GetCom() override;

  // --- Figure kinds and figures
  const std::vector<int32_t>& DefIDList() { return GetDefIDList(); }
  virtual const std::vector<int32_t>& GetDefIDList();
  virtual void FillDefIDList(std::vector<int32_t>& List) { List.push_back(DefIDLayer); }
  virtual int32_t GetDefIDFigureCount(int32_t DefID) { return (void)DefID, 0; }
  virtual uint8_t GetDefIDShapeType(int32_t DefID) { return (void)DefID, 0; }
  virtual bool DataLoaded() { return true; }
  virtual bool SwitchItemState(TFigure* Figure, int32_t State) { return (void)Figure, (void)State, false; }
  // The hot link of a kind; none here.
  virtual THotLink* GetHotLink(int32_t DefID) { return (void)DefID, nullptr; }
  virtual int32_t GetRendererCount(int32_t DefID) { return (void)DefID, 0; }
  virtual TRenderer* GetRenderer(int32_t DefID, int32_t Index) { return (void)DefID, (void)Index, nullptr; }
  virtual TRenderers* GetDefIDRenderers(int32_t DefID) { return (void)DefID, nullptr; }
  // The dataset links of the whole layer and of one kind; none here.
  TDatasetLinks* DatasetLinks() { return GetDatasetLinks(); }
  virtual TDatasetLinks* GetDatasetLinks() { return nullptr; }
  virtual TDatasetLinks* GetDefIDDatasetLinks(int32_t DefID) { return (void)DefID, nullptr; }
  // Item Index of the kind's list; nil without a list or out of range.
  virtual TFigure* GetDefIDFigure(int32_t DefID, int32_t Index);
  virtual bool CanSnapPointFigureToFigure(TFigure* DiscardFigure, TFigure* SnapToFigure) {
    return DiscardFigure != SnapToFigure;
  }
  // The figure's block of renderer data; nil here.
  virtual uint8_t* GetUserData(TFigure* Figure) { return (void)Figure, nullptr; }
  virtual double DistanceToFigure(TFigure* Figure, TModelPoint& APos);
  virtual int32_t GetContactCount(TFigure* Figure) { return (void)Figure, 0; }
  virtual TModelPoint GetContactPos(TFigure* Figure, int32_t Number) { return (void)Figure, (void)Number, TModelPoint{0, 0}; }
  virtual int32_t GetFigureDefId(TFigure* Figure) { return (void)Figure, DefIDLayer; }
  // The layer's caption.
  virtual QString GetDefIDText(int32_t DefID);
  // The layer's own legend image.
  virtual int32_t GetDefIDImageIndex(int32_t DefID);
  virtual TFigure* GetFigureAtPoint(TModelPoint& P, double Delta, const TFigureFilter& FilterProc, void* Data);
  virtual void GetFiguresAtPoint(TModelPoint& P, double Delta, TFigureArray& Figures, const TFigureFilter& FilterProc,
                                 void* Data);
  virtual void GetFiguresAtRect(const TModelRect& R, TFigureArray& Figures);

  // --- Queries over the figure store (candidates from GetFiguresAtRect)
  // The figures whose bounds lie inside R (borders count as inside).
  virtual void GetFiguresInsideRect(const TModelRect& R, TFigureArray& Figures);
  // The figures inside the polygon (OnlyInside), or inside or touching it.
  // Figures without a shape, or of another base kind, stay.
  void GetFiguresInPolygon(TShapePolygon* S, TFigureArray& Figures, bool OnlyInside);
  // The figures the polyline touches; a point or a multipoint vertex must lie
  // nearer than the layer's Precision.
  void GetFiguresAtPolyline(TShapePolyline* S, TFigureArray& Figures);

  // --- Snapping onto the figures of the snap layers (tolerance: Precision)
  // Every adjust point alone, or with WholeFigure the figure moved by its
  // best point; the plain form takes WholeFigure from the Alt key.
  bool SnapFigure(TFigure* Figure);
  virtual bool SnapFigure(TFigure* Figure, bool WholeFigure);
  bool SnapFigures(const TFigureArray& Figures, bool WholeFigure);
  virtual bool SnapFigureAdjustPoint(TFigure* Figure, int32_t AdjustPointIndex);
  virtual bool SnapFigureToNearestAdjustPoint(TVectorLayer* FigureLayer, TFigure* Figure);
  // Pulls the figures of the layers that snap to this one onto Figure.
  bool SnapToFigure(TFigure* Figure);
  virtual bool SnapToFigures(const TFigureArray& Figures);
  // On a target layer: the best place among its figures for one adjust point
  // of Figure (of FigureLayer); 1.7e308 when there is none. Snap points come
  // first; segments and circles only when no snap point lies within MaxShift.
  double CanSnapFigureAdjustPoint(TFigure* Figure, int32_t AdjustPointIndex, double MaxShift,
                                  TVectorLayer* FigureLayer, TFigure*& SnapToFigure, TModelPoint& SnappedPoint);
  // Moves this layer's figures onto ToFigure of ToLayer; read-only figures stay.
  bool CanSnapToFigureAdjustPoint(TFigure* ToFigure, TVectorLayer* ToLayer);
  // Pulls the adjust points of Figure (of FigureLayer) onto this layer's figures.
  bool SnapVectorFigure(TVectorLayer* FigureLayer, TFigure* Figure, double MaxShift);
  // Moves the adjust points onto the grid of the composition's first window,
  // which works in flat coordinates: points go to flat and back with this
  // layer's transformator.
  bool SnapFigureToGrid(TFigure* Figure, bool ForceSnap, bool Interactive);
  bool SnapFiguresToGrid(const TFigureArray& Figures, bool ForceSnap, bool Interactive);
  // The composition's first map window; nil without one.
  TCustomContainer* FirstWindow();

  // --- Coordinate transforms of figures, with progress
  // Raises "Редактирование невозможно, т.к. фигура защищена от изменений"
  // for the first read-only figure, before anything changes.
  void CheckFiguresNotReadOnly(const TFigureArray& Figures);
  virtual void TransformFiguresCoordinates(const TFigureArray& Figures, ICoordinateConvertor* Convertor);
  void TransformCoordinatesAffine(TFigure* Figure, double A, double B, double C, double D, double E, double F);
  void TransformFiguresCoordinatesAffine(const TFigureArray& Figures, double A, double B, double C, double D,
                                         double E, double F);
  void MoveFigureModel(TFigure* Figure, const TModelPoint& Delta);
  void MoveFiguresModel(const TFigureArray& Figures, const TModelPoint& Delta);
  // Convertors that work in the flat coordinates of a map window: model to
  // flat, the convertor, flat to model, with the window's transformator for
  // this layer.
  void TransformCoordinatesFlat(TFigure* Figure, ICoordinateConvertor* Convertor, TCustomContainer* Container);
  void TransformFiguresCoordinatesFlat(const TFigureArray& Figures, ICoordinateConvertor* Convertor,
                                       TCustomContainer* Container);
  void TransformCoordinatesAffineFlat(TFigure* Figure, double A, double B, double C, double D, double E, double F,
                                      TCustomContainer* Container);
  void TransformFiguresCoordinatesAffineFlat(const TFigureArray& Figures, double A, double B, double C, double D,
                                             double E, double F, TCustomContainer* Container);
  void MoveFigureFlat(TFigure* Figure, const TModelPoint& Delta, TCustomContainer* Container);
  void MoveFiguresFlat(const TFigureArray& Figures, const TModelPoint& Delta, TCustomContainer* Container);
  // Nothing without a projection.
  void TransformFiguresCoordinatesProject(const TFigureArray& Figures, TProjection* Projection);
  void TransformFiguresCoordinatesUnproject(const TFigureArray& Figures, TProjection* Projection);

  // The distinct texts of attribute AttrName over the figures of DefID,
  // numbers first by value, then texts; false when there were too many
  // (asking to go on at WarningCount, stopping at ErrorCount).
  virtual bool FindUniqueValues(int32_t DefID, const QString& AttrName, QStringList& Values, bool ShowWarning,
                                bool ShowError, int32_t WarningCount, int32_t ErrorCount, bool ShowProgress);
  // GetAdjustPointCount entries of GetAdjustPoint.
  virtual void GetAdjustPoints(TFigure* Figure, std::vector<TAdjustPoint>& Points,
                               TCoordinateTransformator* Transformator);
  virtual int32_t GetAdjustPointCount(TFigure* Figure) { return (void)Figure, 0; }
  // The named cursors "MOVING" (105) and "ADJUST" (104).
  virtual int16_t GetAdjustPointCursor(TFigure* Figure, int32_t Number, bool Moving);
  virtual TAdjustPoint GetAdjustPoint(TFigure* Figure, int32_t Number, TCoordinateTransformator* Transformator);
  virtual TAdjustPointSnapType GetAdjustPointSnapType(TFigure* Figure, int32_t Number) {
    return (void)Figure, (void)Number, asMovePoint;
  }
  virtual bool GetAdjustPointSnapped(TFigure* Figure, int32_t Number, TCoordinateTransformator* Transformator) {
    return (void)Figure, (void)Number, (void)Transformator, false;
  }
  virtual void MoveAdjustPoint(TFigure* Figure, int32_t AdjustPointIndex, TModelPoint& PrevPos, TModelPoint& CurPos,
                               uint8_t Phase, QPainter* Canvas, TCoordinateTransformator* Transformator);
  virtual void DeleteAdjustPoints(TFigure* Figure, const std::vector<int32_t>& PointsList) {
    (void)Figure, (void)PointsList;
  }
  virtual void DeleteFigure(TFigure* Figure, bool NeedUpdateBlockExtent) { (void)Figure, (void)NeedUpdateBlockExtent; }
  virtual void TransformCoordinates(TFigure* Figure, ICoordinateConvertor* Convertor) { (void)Figure, (void)Convertor; }
  // Expands Format for the figure (below).
  virtual QString GetFigureDescription(TFigure* Figure, const QString& Format);
  // Line 0 of the info format when it is there and not empty; else the
  // default format of the kind.
  virtual QString GetInfoFormat(int32_t DefID);
  // Writes line 0 when the list has a line (every kind shares it).
  virtual void SetInfoFormat(int32_t DefID, const QString& Value);
  // The format listing the kind's fields: "label = %name%" for the visible
  // text fields (or, with All or without any, every visible field that is
  // not a blob), joined by ", ".
  virtual QString GetDefaultInfoFormat(int32_t DefID, bool All);
  // Need, when given, tells whether the selection changed.
  virtual void SelectFigures(const TFigureArray& Figures, bool* Need) {
    (void)Figures;
    if (Need) *Need = false;
  }
  virtual void GetSelectedFigures(TFigureArray& Figures) { Figures.clear(); }
  // Every figure of the layer; an empty handle here.
  virtual TFigureListRef GetAllFigures() { return {}; }
  virtual TFigureListRef GetDefIDFigures(int32_t DefID) { return (void)DefID, TFigureListRef{}; }
  // Index of Figure in the kind's list; -1 when absent or without a list.
  virtual int32_t FindFigure(TFigure* Figure, int32_t DefID);
  virtual bool SnapAllFigures() { return false; }
  virtual int32_t GetSnapPointCount(TFigure* Figure) { return (void)Figure, 0; }
  virtual TModelPoint GetSnapPoint(TFigure* Figure, int32_t PointIndex) { return (void)Figure, (void)PointIndex, TModelPoint{0, 0}; }
  virtual int32_t GetSnapSegmentCount(TFigure* Figure) { return (void)Figure, 0; }
  virtual TModelSegment GetSnapSegment(TFigure* Figure, int32_t SegmentIndex);
  virtual int32_t GetSnapCircleCount(TFigure* Figure) { return (void)Figure, 0; }
  virtual TModelCircle GetSnapCircle(TFigure* Figure, int32_t CircleIndex);
  virtual bool SupportsSnapping() { return false; }
  // The figure as a shape; an owned copy when the layer made one.
  virtual TShapeFigure* GetFigureShape(TFigure* Figure, std::unique_ptr<TShapeFigure>& Copy) {
    (void)Figure, (void)Copy;
    return nullptr;
  }
  virtual bool FigureReadOnlySupport() { return false; }
  // A figure field's value as text for the info format: the field of that
  // name of the layer's dataset positioned on the figure; false when there
  // is none.
  virtual bool GetFigureFieldText(TFigure* Figure, const QString& Name, QString& Text);

  // --- Hot links
  // Some kind has a hot link that is possible.
  bool HotLinkSupported();
  // The first visible figure within 5 pixels of Pos has a possible link whose
  // attribute holds a text (or the link a default value), the attribute
  // being of a type that may carry one.
  bool HotLinkExists(ICompositionContainer* Container, TModelPoint& Pos);
  // Runs the link of the figure's kind on the text.
  void HotLinkAction(TCustomContainer* Container, TFigure* Figure, const QString& AttrValue);

  // --- Datasets
  // The layer's fields of a kind in a dataset that opens: the standard
  // figure fields here (with "_ReadOnly" when FigureReadOnlySupport).
  virtual void CreateDatasetFields(TLayerDataset& Dataset, int32_t DefID);
  // The standard fields' values by field index (0 "_Figure" .. 11
  // "_ReadOnly"): true for an index the layer serves, with Value (when
  // given) set; the centre and bounds only while a map window shows the
  // composition.
  virtual bool GetStandardFieldValue(int32_t Field, TFigure* Figure, QVariant* Value);
  // Writes "_Visible", "_Selected" and "_ReadOnly" to the figure at once,
  // marks the layer modified and refreshes the windows; the other indexes
  // served are accepted and ignored.
  virtual bool SetStandardFieldValue(int32_t Field, TFigure* Figure, const QVariant& Value);
  // The layer's shared dataset bound to the kind, open; with RaiseException
  // false an opening failure leaves it closed.
  TLayerDataset* Dataset(int32_t ADefID, bool RaiseException);
  // The dataset of the figure's kind positioned on the figure.
  TLayerDataset* Dataset(TFigure* Figure, bool RaiseException);
  TLayerDataset* MainDataset(bool RaiseException) { return Dataset(DefIDMainDataset, RaiseException); }
  int32_t UserDatasetCount() const { return int32_t(FUserDatasets.size()); }
  TLayerDataset* GetUserDataset(int32_t Index) const { return FUserDatasets.at(size_t(Index)); }
  // Datasets join and leave as their Layer is set.
  void AttachUserDataset(TLayerDataset* Dataset);
  void DetachUserDataset(TLayerDataset* Dataset);
  // Every user dataset reads its figures again (ReloadFigures) or follows
  // the figures it has; one dataset's failure leaves the others done.
  void RefreshDatasets(bool ReloadFigures);
  // Every user dataset is closed and opened again when it was open.
  void ReactivateDatasets();
  // New figures join the datasets of all figures (of their kind).
  void AddFigureToDatasets(TFigure* Figure);
  void AddFiguresToDatasets(const TFigureArray& Figures);
  // Figures the layer frees leave every dataset.
  void RemoveFigureFromDatasets(TFigure* Figure);
  void RemoveFiguresFromDatasets(const TFigureArray& Figures);
  // After the map window removed figures; nothing here.
  virtual void RemoveFigureFinished() {}
  // The browser items of a kind, made from its fields on first request; nil
  // for a kind the layer does not have or when they cannot be made.
  TBrowserItems* GetDefIDBrowserItems(int32_t DefID);
  // After the layer's fields changed: items of gone fields leave, new fields
  // get items.
  void UpdateBrowserItems();
  void ClientDataChanged() override;

  // --- Dynamic operations
  virtual void RefreshRenderers(bool Flag1, bool Flag2, bool Flag3) { (void)Flag1, (void)Flag2, (void)Flag3; }
  virtual std::vector<int32_t> GetSupportedRendererDefs() { return {}; }
  virtual QString GetRenderersMenuCaption(int32_t DefId);
  // The description of the first visible figure within Delta of Pos.
  QString GetDescriptionAtPos(TModelPoint& Pos, double Delta) override;
  virtual void UpdateVisibilityState() {}
  // A figure's own rows for the property inspector (its pen, brush, symbol
  // ...), and applying one such row to a figure; NeedRefresh asks for a
  // redraw. None here: the concrete layers know their figures' looks.
  virtual void GetProperties(TFigure* Figure, TProperties* Properties, bool NewFigure) {
    (void)Figure, (void)Properties, (void)NewFigure;
  }
  virtual void SetProperty(TFigure* Figure, TProperty* Prop, bool& NeedRefresh, bool IsBeforeInput) {
    (void)Figure, (void)Prop, (void)NeedRefresh, (void)IsBeforeInput;
  }
  // The renderers of every kind under the layer's legend node (a node per
  // kind when the layer has more than one).
  void GetLegendProperties(TProperties* Properties, bool LayerHidden) override;
  // A renderer's check box shows or hides it; its legend rows go to the
  // renderer.
  void SetLegendProperty(TProperty* Prop, bool StateClicked) override;

  // --- Figures
  void SetFiguresVisible(const TFigureArray& Figures, bool Value);
  void InvertFiguresVisible(const TFigureArray& Figures);
  void SetAllFiguresVisible(bool Value);
  void InvertAllFiguresVisible();
  void UnselectAll();
  void GetSelectedFigureList(TFigureArray* Figures);
  // Reads the current adjust point with Transformator and moves it to Pos.
  void MoveAdjustPoint(TFigure* Figure, int32_t AdjustPointIndex, TModelPoint& Pos,
                       TCoordinateTransformator* Transformator);
  // Every renderer of the figure's kind works out its data for the figure.
  void RefreshFigureRendering(TFigure* Figure);
  // Asks the composition's first window to redraw the figure's bounds.
  void RefreshImageForFigure(TFigure* Figure);
  QString GetFigureDescription(TFigure* Figure);
  QString GetFigureName(TFigure* Figure);

  // --- Properties
  TFigureSnapOptions FigureSnapOptions() const { return FFigureSnapOptions; }
  void SetFigureSnapOptions(TFigureSnapOptions Value) { FFigureSnapOptions = Value & 0x0F; }
  // The SeqIDs of the layers whose figures this layer's figures snap to.
  std::vector<int32_t>& SnapLayers() { return FSnapLayers; }
  bool RenderersDataModified() const { return FRenderersDataModified; }
  void SetRenderersDataModified(bool Value) { FRenderersDataModified = Value; }
  // Asks UpdateVisibilityState first while unknown on a visible layer.
  TVisibilityState VisibilityState();
  void SetVisibilityState(TVisibilityState Value) { FVisibilityState = Value; }
  // The composition as a vector composition; EInvalidCast for another.
  TVectorComposition* VectorComposition() const;
  // The companion when it is a vector layer's; nil otherwise.
  TVectorLayerGui* VectorGui();
  const QStringList& InfoFormatList() const { return FInfoFormat; }

  // --- Browser items per kind, as stored
  struct TBrowserItemsRec {
    int32_t FDefId = DefIDLayer;
    std::unique_ptr<TBrowserItems> FBrowserItems;
    TBrowserItemsRec();
    ~TBrowserItemsRec();
    TBrowserItemsRec(TBrowserItemsRec&&) noexcept;
    TBrowserItemsRec& operator=(TBrowserItemsRec&&) noexcept;
  };
  std::vector<TBrowserItemsRec>* BrowserItemsList() { return FBrowserItemsList.get(); }
  // Creates the list when missing.
  std::vector<TBrowserItemsRec>& EnsureBrowserItemsList();

  // --- Storage
  // The layer's settings: "Snapping", "InfoFormat" and "BrowserItems".
  void SaveTo(TPropertyStream* Stream) override;
  void LoadFrom(TPropertyStream* Stream, TCompositionErrorMode& ErrorMode) override;

  // Writes the renderer data of DefIds beside LayerFileName (a temporary
  // file renamed over the target). DataFileName names the file (its
  // file-name part, in the layer file's folder), or a free "R<n>" name is
  // made when it is empty; on return it holds the name written. The result
  // tells whether that name differs from the one given. A failure leaves
  // any older file as it was, answers false and is reported in
  // ErrorMessage (when given) and in the log.
  bool SaveRenderersDataToFile(const QString& LayerFileName, QString& DataFileName, const TGUID& ID,
                               const std::vector<int32_t>& DefIds, QString* ErrorMessage = nullptr);
  // Reads the file into the renderers of DefIds; true when it matched the
  // layer file and the identifier and every kind was read. On false every
  // renderer of DefIds has its data invalidated, so it is worked out anew.
  bool LoadRenderersDataFromFile(const QString& LayerFileName, const QString& DataFileName, const TGUID& ID,
                                 const std::vector<int32_t>& DefIds);

 private:
  TFigureSnapOptions FFigureSnapOptions = 0;
  std::vector<int32_t> FSnapLayers;
  std::unique_ptr<std::vector<int32_t>> FDefIDList;
  bool FRenderersDataModified = false;
  TVisibilityState FVisibilityState = vsUnknown;
  std::unique_ptr<std::vector<TBrowserItemsRec>> FBrowserItemsList;
  QStringList FInfoFormat;
  std::unique_ptr<TLayerDataset> FDataset;
  std::vector<TLayerDataset*> FUserDatasets;
};

}  // namespace tavex
