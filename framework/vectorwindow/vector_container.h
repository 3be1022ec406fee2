#pragma once
// The map window made for editing vector figures: the current layer is the
// edited one when it is a vector layer. The window keeps the edited figures
// (not owned: the layer tells it before freeing one), the edit phase and the
// selection frame, and changes the geometry of the edited figures by drags
// and by commands that apply one flat affine transformation per figure.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "framework/mapwindow/layered_container.h"
#include "framework/vectors/figure_holders.h"
#include "framework/vectors/vector_edit_window.h"

namespace tavex {

enum TEditPhase : uint8_t { epSelect, epGroup };
enum TFiguresAlignMode : uint8_t { famLeft, famCenter, famRight, famTop, famMiddle, famBottom };
enum TFiguresDistributeMode : uint8_t { fdmSpaceVertical, fdmSpaceHorizontal, fdmCenterVertical, fdmCenterHorizontal };
enum TFiguresFlipMode : uint8_t { ffmFlipVertical, ffmFlipHorizontal, ffmRotateLeft, ffmRotateRight, ffmRotateBack };
// How a drawn region selects: wholly inside, or inside and crossing.
enum TSelectMode : uint8_t { smRectangle, smInsidePolygon, smByPolygon, smInsideCircle, smByCircle };
enum TFiguresShiftDirection : uint8_t { fsdUp, fsdDown, fsdLeft, fsdRight };
// What a caller of SwitchItem means; the switch itself does not depend on it.
enum TSwitchItemMode : uint8_t { simAll, simExSymbol, simExPolyline, simExPolygon };

// The classes of the three editing modes; nil until the modes' unit starts
// and sets them, so the window does not depend on the modes.
TContainerModeClassRef& VectorDrawModeClass();
TContainerModeClassRef& VectorEditModeClass();
TContainerModeClassRef& VectorEditPointsModeClass();

// The message of the read-only guard.
const QString& FigureReadOnlyMessage();

// When on, deleting figures asks first; off at start.
bool& ConfirmFigureDeletion();
// The dataset fields format by example never copies (upper case).
const QStringList& FormatSkippedFields();

class TRenderer;
class TCoordinateTransformator;
class IVectorLayerClipboard;

class TVectorContainer : public TLayeredContainer, public IFigureHolder, public IVectorEditWindow {
 public:
  explicit TVectorContainer(QWidget* AParent = nullptr);
  ~TVectorContainer() override;

  // --- State
  TEditPhase EditPhase() const { return FEditPhase; }
  void SetEditPhase(TEditPhase Value);
  TEditPhase DefaultEditPhase() const { return FDefaultEditPhase; }
  void SetDefaultEditPhase(TEditPhase Value) { FDefaultEditPhase = Value; }
  const TFigureArray& EditedFigures() const { return FEditedFigures; }
  const std::vector<int32_t>& EditedPoints() const { return FEditedPoints; }
  // The chosen adjust points of the edited figure (the points mode).
  void SetEditedPoints(const std::vector<int32_t>& Points) { FEditedPoints = Points; }
  // The current layer when it is a vector layer, else nil.
  TVectorLayer* EditedLayer() const override;
  // The only edited figure; nil with none or several.
  TFigure* EditedFigure() const { return FEditedFigures.size() == 1 ? FEditedFigures[0] : nullptr; }
  TFigure* CurrentPopupFigure() const { return FCurrentPopupFigure; }
  TVectorLayer* CurrentPopupFigureLayer() const { return FCurrentPopupFigureLayer; }
  void SetCurrentPopupFigure(TVectorLayer* Layer, TFigure* Figure) {
    FCurrentPopupFigureLayer = Layer;
    FCurrentPopupFigure = Figure;
  }
  // The model point of the last popup menu.
  const TModelPoint& CurrentPopupModelPoint() const { return FCurrentPopupModelPoint; }
  void SetCurrentPopupModelPoint(const TModelPoint& Value) { FCurrentPopupModelPoint = Value; }
  TFigure* DrawedFigure() const { return FDrawedFigure; }
  void SetDrawedFigure(TFigure* Figure) { FDrawedFigure = Figure; }
  // The figure group and type the drawing mode places.
  int32_t DrawGroupIndex() const { return FDrawGroupIndex; }
  int32_t DrawItemIndex() const { return FDrawItemIndex; }
  void SetDrawIndexes(int32_t GroupIndex, int32_t ItemIndex) {
    FDrawGroupIndex = GroupIndex;
    FDrawItemIndex = ItemIndex;
  }
  // Set while the drawing mode places a figure.
  bool PlacingFigure() const { return FPlacingFigure; }
  void SetPlacingFigure(bool Value) { FPlacingFigure = Value; }
  // Kept for the window's users; the window does not read it.
  TRenderer* EditedRenderer() const { return FEditedRenderer; }
  void SetEditedRenderer(TRenderer* Value) { FEditedRenderer = Value; }
  const TFlatRect& LastBlockExtent() const { return FLastBlockExtent; }
  std::function<void(TVectorContainer*)> OnSelectionChanged;
  std::function<void(TVectorContainer*)> OnSwitchToDraw;

  // --- Virtual slots
  virtual void AfterEditFigures();
  virtual void EditedFiguresChanged();
  virtual void UpdateBlockExtent();
  // Removes the edited figures from their layer (DeleteSelection); empty here.
  virtual void DeleteEditedFigures() {}
  // After the drawing mode placed a new figure; empty here.
  virtual void FigurePlaced(TFigure* Figure) { (void)Figure; }
  // The popup figure and point are forgotten, the point taken anew.
  void DoPopupMenu() override;
  void CurrentLayerDataChanged() override;
  // IFigureHolder: the figure leaves the edited figures and the popup and
  // placed figure before the layer frees it.
  void FigureFreeing(TVectorLayer* Layer, TFigure* Figure) override;

  // --- Modes
  // EditedLayer is set and shown with the current transformator.
  bool IsEditableCurrentLayer(bool CheckLayerOnly);
  bool IsEditMode() { return IsActiveMode(VectorEditModeClass()); }
  bool IsEditPointsMode() { return IsActiveMode(VectorEditPointsModeClass()); }
  bool IsDrawMode() { return IsActiveMode(VectorDrawModeClass()); }
  // A new figure was placed on Layer: it joins the datasets, the layer is
  // modified.
  void FigureAdded(TVectorLayer* Layer, TFigure* Figure);
  // Whether the figure's verbs act on the block: two or more figures are
  // edited and Figure is one of them.
  bool IsFigureVerbMenuOnBlock(TFigure* Figure) const;
  // Ends the placing of a figure in the drawing mode; never raises.
  void StopEdit();
  // The drawing mode on Layer with the figure group and type; the silent
  // abort when the current layer is no editable vector layer.
  void SwitchToDraw(TVectorLayer* Layer, int32_t GroupIndex, int32_t ItemIndex);
  // Asked on a Ctrl+Alt+left click; false here.
  virtual bool SelectFigureAtPoint(TModelPoint& Pos, bool AddToSelection) {
    (void)Pos, (void)AddToSelection;
    return false;
  }
  // Ctrl+Alt+left click selects through SelectFigureAtPoint; anything else
  // goes to the map window.
  void MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

  // --- Selection
  bool IsLayerEditable(TCompositionLayer* Layer) const;
  void EditSelected();
  void SelectAll();
  void UnselectAll();
  // The window's selection and that of every vector layer of the active page.
  void UnselectAllLayers();
  void InvertSelected();
  // Sets the edited figures (all of EditedLayer) and tells the layer.
  void SetEditedFigures(const TFigureArray& Figures);
  TFlatRect GetSelectionExtent();
  // The user draws a region; Figures receives the visible figures of the
  // edited layer it selects. A rectangle or circle drawn leftwards turns an
  // inside selection into a crossing one and back. Tracking exceptions (a
  // plain click, Esc) reach the caller.
  void SelectFiguresByRegion(TSelectMode Mode, TFigureArray* Figures);
  // The same for the adjust points of the edited figure: Points receives the
  // indexes of the selectable, shown points inside the region. A plain click
  // or Esc instead takes the selectable point under the pointer, if any.
  void SelectPointsByRegion(TSelectMode Mode, std::vector<int32_t>* Points);

  // --- Read-only guard: the read-only figure becomes the only edited one,
  // then the exception.
  void CheckFigureReadOnly(TVectorLayer* Layer, TFigure* Figure);
  void CheckFiguresReadOnly(TVectorLayer* Layer, const TFigureArray& Figures);

  // --- Deletion; WithConfirmation asks first when ConfirmFigureDeletion is
  // on, and any answer but Yes deletes nothing.
  bool DeleteLayerFigure(TVectorLayer* Layer, TFigure* Figure, bool WithConfirmation = false);
  void DeleteSelection(bool WithConfirmation, bool DeletePoints);

  // --- Moves: drag of the edited figures from the last press, run in a
  // local event loop until the left button is released; Esc raises the
  // silent abort and changes nothing. True when something moved.
  virtual bool MoveEditedFigures(bool EditPointsMode, bool ImmediatelyStart);
  // Drags the adjust point of the single edited figure found at the device
  // point (phase epSelect); the layer sees mppStart, mppMoving, then
  // mppMoved or mppCancel (none when released where it was pressed).
  virtual void MoveAdjustPoint(int32_t X, int32_t Y);
  // Stretches or rotates the edited figures (or points) by a grip of the
  // block frame at the device point.
  virtual void MoveBlockPoint(int32_t X, int32_t Y, bool EditPointsMode);
  // After an adjust point was moved: snapping after edit, layer modified.
  virtual void AdjustPointMoved(TVectorLayer* Layer, TFigure* Figure, int32_t AdjustPointIndex);
  // The nearest adjust point of Figure to Pos (not hidden; with
  // SelectableOnly only selectable ones) within the pick tolerance; -1 none.
  int32_t FindHotAdjustPoint(TVectorLayer* Layer, TFigure* Figure, const TModelPoint& Pos, bool SelectableOnly);

  // --- Commands on the edited figures in flat coordinates
  void AlignFigures(TFiguresAlignMode Mode);
  void DistributeFigures(TFiguresDistributeMode Mode);
  void FlipFigures(TFiguresFlipMode Mode);
  // Clockwise in flat coordinates for a positive angle (radians).
  void RotateFigures(double Angle);
  void ShiftFigures(TFiguresShiftDirection Direction);
  virtual void EditedFiguresTransformed();
  // --- Clipboard, through the edited layer's companion; nothing without one
  // that answers IVectorLayerClipboard.
  bool CanPaste();
  void CopyToClipboard();
  // Copies, then deletes the edited figures when the copy succeeded.
  void CutToClipboard();
  // Pastes and places the figures in one update of the layer ("Вставка из
  // буфера обмена"). With the composition's grid snap on, a move to the
  // view's middle goes by whole grid steps and the figures are snapped after.
  // Dragging them: Esc removes them quietly; any other failure removes them
  // and reaches the caller.
  void PasteFromClipboard(TPasteFromClipboardMode Mode);
  // The special paste (copies on a grid) into the edited layer; its
  // figures become the edited ones.
  void PasteFromClipboardWithMove();
  // --- Blocks of figures in files, through the companion's block interfaces.
  bool CanSaveBlockToFile();
  bool CanLoadBlockFromFile();
  void SaveBlockToFile();
  // A failure of the load is dropped: the layer's selection becomes the
  // edited figures whatever was loaded.
  void LoadBlockFromFile();
  // Switches the state of the figure at the device point: of layer G alone
  // (of a kind in DefIds when that is not empty), else of the first layer of
  // the active page whose figure there takes the state. True when one did.
  bool SwitchItem(int32_t X, int32_t Y, int32_t State, TSwitchItemMode Mode, TCompositionLayer* G,
                  const std::vector<int32_t>* DefIds);
  // --- Format by example: the user picks targets (a rectangle or a click;
  // again while Shift or Ctrl is held), which flash and take the attribute
  // values and the looks of the one edited figure.
  void FormatByExample();
  // Writes the example's field values (but the skipped ones) and its
  // property rows that the target has too (pen, brush, symbol ...) into
  // each target of Layer; the example itself is left out. A target that
  // cannot be written does not stop the others; those are named once at
  // the end.
  void FormatFigures(TVectorLayer* Layer, TFigure* Example, TFigureArray Targets);
  // Shows the selection with a margin of 5 % on each side.
  void ZoomToSelection();
  // Brings the figures of Layer into view together.
  void CheckInView(TVectorLayer* Layer, const TFigureArray& Figures, TAnimationSpeed Animate);
  // The same for figures of several layers: each figure with its layer.
  using TLayerFigures = std::vector<std::pair<TVectorLayer*, TFigure*>>;
  void CheckFiguresInView(const TLayerFigures& LayersAndFigures, TAnimationSpeed Animate);

  // --- Flashing. Draws extra marks on a figure flash's image, through the
  // window's transformator; the image is combined with the flash colour.
  using TFiguresFlashCallback = std::function<void(TCoordinateTransformator* Transformator, QPainter* Canvas)>;
  // Inverts the figures on the screen FlashNumber times (100 ms shown, 200
  // ms between), Layers[i] with the figures Figures[i]; with CheckInView
  // they are brought into view first. The user's input ends it early; the
  // screen and the layers' selections are always left as they were.
  void FlashFiguresCustom(const std::vector<TVectorLayer*>& Layers, const std::vector<TFigureArray>& Figures,
                          bool CheckInView, int32_t FlashNumber, const TFiguresFlashCallback& FlashCallback = nullptr);
  void FlashFigures(TVectorLayer* Layer, const TFigureArray& Figures, bool CheckInView, int32_t FlashNumber,
                    const TFiguresFlashCallback& FlashCallback = nullptr);
  void FlashFigure(TVectorLayer* Layer, TFigure* Figure, bool CheckInView, int32_t FlashNumber,
                   const TFiguresFlashCallback& FlashCallback = nullptr);
  // The layer's selected figures, when it has any.
  void FlashLayerSelected(TVectorLayer* Layer, bool CheckInView, int32_t FlashNumber,
                          const TFiguresFlashCallback& FlashCallback = nullptr);
  void FlashSelectedOf(TVectorLayer* Layer, bool CheckInView, int32_t FlashNumber) override {
    FlashLayerSelected(Layer, CheckInView, FlashNumber);
  }
  // The selected figures of every vector layer the active page draws.
  void FlashSelected(bool CheckInView, int32_t FlashNumber, const TFiguresFlashCallback& FlashCallback = nullptr);
  // Figure i lies in layer i; lists of different length flash nothing.
  void FlashLayersFigures(const std::vector<TVectorLayer*>& Layers, const TFigureArray& Figures, bool CheckInView,
                          int32_t FlashNumber, const TFiguresFlashCallback& FlashCallback = nullptr);
  // Shows which handles of Figure are meant: the listed adjust points
  // (hidden ones only with ShowHidden) flash twice as squares in the colour
  // of their type, 200 ms in all, whatever the user does meanwhile.
  void FlashAdjustPoints(TFigure* Figure, const std::vector<int32_t>& Points, bool ShowHidden);
  void FlashAdjustPointsLayer(TVectorLayer* Layer, TFigure* Figure, const std::vector<int32_t>& Points,
                              bool ShowHidden);

  // --- Handles and highlights, drawn on Canvas (the overlay while painting).
  // With DrawBounds the block frame with its grips (nothing when the block
  // is empty); else the handles of the only edited figure.
  void DrawAdjustPoints(QPainter* Canvas, bool DrawBounds);
  // The selectable handles of the only edited figure, the edited points
  // marked (OnlySelected: those alone); with DrawBounds and more than one
  // edited point, the block frame too.
  void DrawSelectedAdjustPoints(QPainter* Canvas, bool OnlySelected, bool DrawBounds);
  // The figure under the popup menu drawn apart on the overlay, and the
  // menu's mark at (AX, AY); nothing for a figure of an edited block.
  void DrawCurrentFigure(int32_t AX, int32_t AY, TVectorLayer* Layer, TFigure* Figure);

  // While a drag of the figures runs: the offset of the dragged picture
  // from where it was picked up; false when no drag runs.
  bool DragImageOffset(TPoint& Offset) const;

 protected:
  // The dragged picture over the content.
  void PaintOverlay() override;

 private:
  bool CanTransform(size_t MinCount) const;
  bool IsActiveMode(TContainerModeClassRef Class);
  // Body between BeginUpdate and EndUpdate, the latter also on an exception.
  void Updating(const QString& Caption, TCompositionLayer* Layer, const std::function<void()>& Body);
  TFlatRect FlatBounds(TFigure* Figure);
  IVectorLayerClipboard* ClipboardOf(TVectorLayer* Layer);
  // The companion's interface Iid of the edited layer; nil when none.
  void* CompanionInterface(const TGUID& Iid);
  // The user draws the region of Mode on Layer; with Inverted the select
  // forms of the rectangle and circle, which tell a leftward drag.
  std::unique_ptr<TShapeMultipart> TrackRegion(TSelectMode Mode, TVectorLayer* Layer, bool* Inverted);
  // The edited figures (or points) with their frame on a transparent image.
  std::unique_ptr<QImage> MakeDragImage(bool EditPointsMode);
  void TransformAboutCentre(const TFlatPoint& Centre, double A, double B, double D, double E);
  // The layer's selected figures on Canvas as the content draws them,
  // between the composition's notifications around a layer.
  void DrawLayerSelection(QPainter* Canvas, TVectorLayer* Layer);

  TEditPhase FEditPhase = epSelect;
  TEditPhase FDefaultEditPhase = epSelect;
  TFigureArray FEditedFigures;
  std::vector<int32_t> FEditedPoints;
  TFlatRect FLastBlockExtent = EmptyFlatRect;
  TFigure* FCurrentPopupFigure = nullptr;
  TVectorLayer* FCurrentPopupFigureLayer = nullptr;
  TFigure* FDrawedFigure = nullptr;
  TModelPoint FCurrentPopupModelPoint{0, 0};
  int32_t FDrawGroupIndex = 0;
  int32_t FDrawItemIndex = 0;
  bool FPlacingFigure = false;
  TRenderer* FEditedRenderer = nullptr;
  std::unique_ptr<QImage> FDragImage;
  TPoint FDragOffset{0, 0};

 protected:
  // The automation object offers IVectorEditContainer (vector_container_twin.h).
  ComPtr<TCCustomContainer> NewComObject() override;
};

}  // namespace tavex
