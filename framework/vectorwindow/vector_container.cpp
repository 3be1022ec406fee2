/*
 * Implements the window that edits the figures of the current vector layer: selecting, dragging,
 * transforming, deleting, clipboard work and copying of looks. The window keeps the edited
 * figures, the edited points of a single figure and the edit phase; EditedFiguresChanged passes a
 * new selection on to the layer and refreshes the frame. Changes to figures mostly go through the
 * layer, often inside Updating, followed by a refresh of the content. Drags run a local event
 * loop, so their methods return after the button is released. The lists hold plain pointers, so
 * FigureFreeing must hear of a figure before it is freed.
 */
#include "framework/vectorwindow/vector_container.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <exception>

#include "core/geometry/points.h"
#include "core/geometry/rects.h"
#include "controls/properties/properties.h"
#include "framework/compositions/composition_page.h"
#include "framework/coordinates/transformator.h"
#include "framework/figures/figure.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/vectors/layer_dataset.h"
#include "framework/vectors/vector_composition.h"
#include "core/product/keyboard.h"
#include "framework/mapwindow/track_state.h"
#include "platform/data/dataset.h"
#include "framework/vectors/vector_layer_gui.h"
#include "framework/vectorwindow/clipboard_layer_gui.h"
#include "framework/vectorwindow/paste_repeated_form.h"
#include "platform/system/exception.h"
#include "platform/ui/dialogs.h"

namespace tavex {

const QString& FigureReadOnlyMessage() {
  static const QString M = QStringLiteral("Редактирование невозможно, т.к. фигура защищена от изменений");
  return M;
}

// One setting for the whole process, handed out by reference so that it can be changed. While it
// is false, deletions go ahead without a question even when the caller asks for one.
bool& ConfirmFigureDeletion() {
  static bool Confirm = false;
  return Confirm;
}

// The names are in upper case because FormatFigures compares them with the upper-cased field name.
// They hold a figure's own state and place, which must not be carried over to other figures.
const QStringList& FormatSkippedFields() {
  static const QStringList Fields{QStringLiteral("_SELECTED"), QStringLiteral("_VISIBLE"), QStringLiteral("_POSX"),
                                  QStringLiteral("_POSY"),     QStringLiteral("_ARROWX"),  QStringLiteral("_ARROWY"),
                                  QStringLiteral("_ROTATION")};
  return Fields;
}

// Null until the slot is filled through this reference. The same holds for the two slots below, so
// code that uses the edit mode tests for null first.
TContainerModeClassRef& VectorDrawModeClass() {
  static TContainerModeClassRef Class = nullptr;
  return Class;
}

TContainerModeClassRef& VectorEditModeClass() {
  static TContainerModeClassRef Class = nullptr;
  return Class;
}

TContainerModeClassRef& VectorEditPointsModeClass() {
  static TContainerModeClassRef Class = nullptr;
  return Class;
}

TVectorContainer::TVectorContainer(QWidget* AParent) : TLayeredContainer(AParent) {}

TVectorContainer::~TVectorContainer() {
  // The editing modes leave while the window is still whole: their
  // deactivation ends a placing through it.
  try {
    SelectMode(nullptr, nullptr, -1, -1);
  } catch (...) {
  }
}

// Null when there is no current layer or it is not a vector layer. The result is looked up anew on
// each call, so it follows a change of the current layer.
TVectorLayer* TVectorContainer::EditedLayer() const { return dynamic_cast<TVectorLayer*>(CurrentLayer()); }

// The early return also ends the mutual calls with UpdateBlockExtent. Setting epGroup with nothing
// selected computes an empty extent, which sets epSelect, computes the extent once more and then
// stops here because the phase is already epSelect.
void TVectorContainer::SetEditPhase(TEditPhase Value) {
  if (Value == FEditPhase) return;
  FEditPhase = Value;
  UpdateBlockExtent();
}

// Stores the extent that block drags and the drag picture use. It has to be called after every
// change of the selection or of the figures' geometry, otherwise the frame stays at the old place.
void TVectorContainer::UpdateBlockExtent() {
  FLastBlockExtent = GetSelectionExtent();
  if (IsEmptyModelRect(FLastBlockExtent)) SetEditPhase(epSelect);
}

// The layer's options are a set of bits and each fso name is a bit number, hence the shift.
// Snapping to other figures comes second and works on what the first snap left.
void TVectorContainer::AfterEditFigures() {
  TVectorLayer* L = EditedLayer();
  if (!L) return;
  if (L->FigureSnapOptions() & (1u << fsoSnapAfterEdit)) L->SnapFigures(FEditedFigures, false);
  if (L->FigureSnapOptions() & (1u << fsoSnapToSelfAfterEdit)) L->SnapToFigures(FEditedFigures);
  L->SetModified(true);
}

// To be called after each change of FEditedFigures. It writes the selection into a visible layer,
// redraws the content when the layer asks for it and merely repaints otherwise, then recomputes
// the frame. OnSelectionChanged comes last, so a handler sees the new phase and extent.
void TVectorContainer::EditedFiguresChanged() {
  bool Need = false;
  if (TVectorLayer* L = EditedLayer(); L && L->Visible()) {
    // A layer that fails to mark its selection is drawn as if nothing
    // were selected there.
    try {
      // The drawing mode shows no selection.
      L->SelectFigures(IsDrawMode() ? TFigureArray{} : FEditedFigures, &Need);
    } catch (const std::exception&) {
    }
  }
  if (Need)
    RefreshContent(true, true);
  else
    Invalidate();
  // While drawing, a single figure takes the default phase. UpdateBlockExtent may still set
  // epSelect afterwards if that figure has no extent.
  if (FEditedFigures.size() == 1 && IsDrawMode()) SetEditPhase(FDefaultEditPhase);
  UpdateBlockExtent();
  if (OnSelectionChanged) OnSelectionChanged(this);
}

// After the layer's data changed, the held figure pointers may no longer be valid. They are
// dropped without being touched.
void TVectorContainer::CurrentLayerDataChanged() {
  TLayeredContainer::CurrentLayerDataChanged();
  FEditedFigures.clear();
  FEditedPoints.clear();
  EditedFiguresChanged();
}

// Takes every pointer to the figure out of the window: the popup figure, the one being placed and
// the edited list. It does not look inside the figure, and a figure the window does not hold
// causes no redraw.
void TVectorContainer::FigureFreeing(TVectorLayer* Layer, TFigure* Figure) {
  if (FCurrentPopupFigure == Figure) {
    FCurrentPopupFigure = nullptr;
    FCurrentPopupFigureLayer = nullptr;
  }
  if (FDrawedFigure == Figure) FDrawedFigure = nullptr;
  auto It = std::find(FEditedFigures.begin(), FEditedFigures.end(), Figure);
  if (It == FEditedFigures.end()) return;
  // The edited points belong to the single edited figure.
  if (FEditedFigures.size() == 1) FEditedPoints.clear();
  // Erased before the layer is told, so the layer does not get the dying figure in its new
  // selection.
  FEditedFigures.erase(It);
  // The layer is told the new selection only when it is the edited one.
  if (Layer == EditedLayer())
    EditedFiguresChanged();
  else
    UpdateBlockExtent();
}

// Keeps BeginUpdate and EndUpdate paired: when Body raises, the update is ended and the exception
// goes on. Bodies may therefore throw, as the read-only checks do.
void TVectorContainer::Updating(const QString& Caption, TCompositionLayer* Layer, const std::function<void()>& Body) {
  BeginUpdate(Caption, Layer);
  try {
    Body();
  } catch (...) {
    EndUpdate(Layer);
    throw;
  }
  EndUpdate(Layer);
}

bool TVectorContainer::IsEditableCurrentLayer(bool CheckLayerOnly) {
  TVectorLayer* L = EditedLayer();
  return L && L->CanShow(CurrentTransformator(nullptr), CheckLayerOnly);
}

bool TVectorContainer::IsActiveMode(TContainerModeClassRef Class) {
  return Class && IsEditableCurrentLayer(false) && ActiveMode() && ActiveModeClass() == Class;
}

// Ctrl+Alt with the left button picks a figure in whatever mode is active; every other press goes
// to the base class. With Shift also held, that is passed on to SelectFigureAtPoint. A miss clears
// the selection, while a hit switches to the edit mode when there is one.
void TVectorContainer::MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Tracking() || Button != Qt::LeftButton || !Shift.Contains(ssCtrl) || !Shift.Contains(ssAlt)) {
    TLayeredContainer::MouseDown(Button, Shift, X, Y);
    return;
  }
  TVectorLayer* L = EditedLayer();
  TCoordinateTransformator* T = CurrentTransformator(L ? static_cast<TCompositionLayer*>(L) : CurrentLayer());
  if (!T) return;
  TModelPoint Pos = T->PointDeviceToModel(TPoint{X, Y});
  if (!SelectFigureAtPoint(Pos, Shift.Contains(ssShift))) {
    if (!FEditedFigures.empty()) {
      FEditedFigures.clear();
      FEditedPoints.clear();
      EditedFiguresChanged();
    }
  } else if (L) {
    if (VectorEditModeClass()) SelectMode(VectorEditModeClass(), nullptr, -1, -1);
    SetEditPhase(FDefaultEditPhase);
  }
}

// The popup figure is forgotten and the model point taken before the base class runs the menu, so
// the commands work with this click and not with the previous one.
void TVectorContainer::DoPopupMenu() {
  FCurrentPopupFigure = nullptr;
  FCurrentPopupFigureLayer = nullptr;
  if (TCoordinateTransformator* T = CurrentTransformator(nullptr))
    FCurrentPopupModelPoint = T->PointDeviceToModel(CurrentPopupPoint());
  TLayeredContainer::DoPopupMenu();
}

void TVectorContainer::FigureAdded(TVectorLayer* Layer, TFigure* Figure) {
  if (!Layer) return;
  Layer->AddFigureToDatasets(Figure);
  Layer->SetModified(true);
}

// True when the figure belongs to a selection of at least two, in which case a menu verb concerns
// the block and not the figure alone.
bool TVectorContainer::IsFigureVerbMenuOnBlock(TFigure* Figure) const {
  return FEditedFigures.size() >= 2 && std::find(FEditedFigures.begin(), FEditedFigures.end(), Figure) != FEditedFigures.end();
}

// Gives up a figure that is still being placed: it leaves the edited list, the companion disposes
// of it and the phase returns to epSelect. With no figure being placed, the group frame is just
// recomputed. Every exception is swallowed, and FDrawedFigure is null afterwards in any case.
void TVectorContainer::StopEdit() {
  SetLastSnapped(false, TPoint{0, 0}, TPoint{0, 0}, TPoint{0, 0}, 0);
  // Ending a placing runs from mode changes and teardown: nothing may stop it.
  try {
    TVectorLayer* L = EditedLayer();
    // Noted beforehand, because the steps below empty the list and change the phase.
    const bool Frame = L && !FEditedFigures.empty() && FEditPhase == epGroup;
    TVectorLayerGui* Gui = L ? L->VectorGui() : nullptr;
    if (FDrawedFigure && Gui) {
      TFigure* F = FDrawedFigure;
      std::erase(FEditedFigures, F);
      // Forgotten before the companion disposes of it.
      FDrawedFigure = nullptr;
      Gui->AbortPlacing(this, F);
      StatusMessageClear();
      EditedFiguresChanged();
      SetEditPhase(epSelect);
    }
    if (Frame) UpdateBlockExtent();
  } catch (...) {
  }
  FDrawedFigure = nullptr;
}

// The running edit is stopped while the old layer is still current, since StopEdit reaches the
// companion through the edited layer. When the current layer cannot be edited, EAbort ends the
// command without a message.
void TVectorContainer::SwitchToDraw(TVectorLayer* Layer, int32_t GroupIndex, int32_t ItemIndex) {
  if (!IsEditableCurrentLayer(false)) throw EAbort();
  StopEdit();
  SetCurrentLayer(Layer);
  SetDrawIndexes(GroupIndex, ItemIndex);
  SelectMode(VectorDrawModeClass(), nullptr, GroupIndex, ItemIndex);
  if (OnSwitchToDraw) OnSwitchToDraw(this);
}

bool TVectorContainer::IsLayerEditable(TCompositionLayer* Layer) const {
  auto* L = dynamic_cast<TVectorLayer*>(Layer);
  return L && L->Visible();
}

// Edited points are indexes into one figure's points, so they lose their meaning with every new
// list of figures and are cleared along with it.
void TVectorContainer::SetEditedFigures(const TFigureArray& Figures) {
  FEditedFigures = Figures;
  FEditedPoints.clear();
  EditedFiguresChanged();
}

// Works in the other direction from SetEditedFigures: the layer's own selection becomes the
// window's list. The change is announced unless the list was empty before and is empty now.
void TVectorContainer::EditSelected() {
  TVectorLayer* L = EditedLayer();
  if (!L) return;
  const size_t Old = FEditedFigures.size();
  FEditedFigures.clear();
  FEditedPoints.clear();
  L->GetSelectedFigures(FEditedFigures);
  if (Old > 0 || !FEditedFigures.empty()) EditedFiguresChanged();
}

// The figure list may be absent, which counts as empty. The phase is set after
// EditedFiguresChanged, because that call may change it.
void TVectorContainer::SelectAll() {
  TVectorLayer* L = EditedLayer();
  if (!L) return;
  TFigureListRef All = L->GetAllFigures();
  FEditedFigures = All ? *All.get() : TFigureArray{};
  FEditedPoints.clear();
  EditedFiguresChanged();
  SetEditPhase(FEditedFigures.empty() ? epSelect : epGroup);
}

void TVectorContainer::UnselectAll() {
  if (!EditedLayer()) return;
  FEditedFigures.clear();
  FEditedPoints.clear();
  EditedFiguresChanged();
  SetEditPhase(epSelect);
  RefreshContent(true, true);
}

void TVectorContainer::UnselectAllLayers() {
  TLayeredComposition* C = LayeredComposition();
  TCompositionPage* Page = C ? C->ActivePage() : nullptr;
  if (!Page) return;
  UnselectAll();
  Page->ForEachLayer([](TCompositionLayer* Layer) {
    if (auto* V = dynamic_cast<TVectorLayer*>(Layer)) V->UnselectAll();
  });
  RefreshContent(true, true);
}

// Sorts a copy of the edited list for the binary search; the result keeps the layer's order. With
// figures A, B and C and B selected, A and C are selected afterwards.
void TVectorContainer::InvertSelected() {
  TVectorLayer* L = EditedLayer();
  if (!L) return;
  TFigureListRef All = L->GetAllFigures();
  TFigureArray Edited = FEditedFigures;
  std::sort(Edited.begin(), Edited.end());
  TFigureArray Result;
  if (All)
    for (TFigure* F : *All.get())
      if (!std::binary_search(Edited.begin(), Edited.end(), F)) Result.push_back(F);
  FEditedFigures = std::move(Result);
  FEditedPoints.clear();
  EditedFiguresChanged();
  SetEditPhase(FEditedFigures.empty() ? epSelect : epGroup);
}

// Returns the bounds in flat coordinates. When points are edited, just those points count;
// otherwise it is the union of the figures' bounds. Without a layer, a selection or a
// transformator the result is the empty rectangle, and if a figure raises halfway, what was
// gathered so far is returned.
TFlatRect TVectorContainer::GetSelectionExtent() {
  TFlatRect R = EmptyFlatRect;
  TVectorLayer* L = EditedLayer();
  if (!L || FEditedFigures.empty()) return R;
  try {
    TCoordinateTransformator* T = CurrentTransformator(L);
    if (!T) return R;
    if (!FEditedPoints.empty() && EditedFigure()) {
      TFigure* F = EditedFigure();
      const int32_t N = L->GetAdjustPointCount(F);
      for (int32_t i = 0; i < N; ++i) {
        if (std::find(FEditedPoints.begin(), FEditedPoints.end(), i) == FEditedPoints.end()) continue;
        const TAdjustPoint P = L->GetAdjustPoint(F, i, T);
        if (IsUndefinedPoint(P.Position)) continue;
        R = IncludePointInFlatRect(R, T->PointModelToFlat(P.Position));
      }
      return R;
    }
    for (TFigure* F : FEditedFigures) R = UnionFlatRects(R, FlatBounds(F));
  } catch (const std::exception&) {
  }
  return R;
}

namespace {

// While a region is drawn, a click without dragging ends a rectangle or a
// circle at once (as a point), instead of waiting for a second click.
class TClickEndsRegion {
 public:
  // Remembers which of the two figures it added itself. One that was already in the shared list is
  // neither added twice nor removed at the end, so a nested guard changes nothing.
  TClickEndsRegion() {
    auto& F = container_settings::FinishOnReleaseFigures();
    for (TTrackFigure Figure : {tfRectangle, tfCircle})
      if (std::find(F.begin(), F.end(), Figure) == F.end()) {
        F.push_back(Figure);
        FAdded.push_back(Figure);
      }
  }
  ~TClickEndsRegion() {
    auto& F = container_settings::FinishOnReleaseFigures();
    for (TTrackFigure Figure : FAdded) F.erase(std::find(F.begin(), F.end(), Figure));
  }
  TClickEndsRegion(const TClickEndsRegion&) = delete;
  TClickEndsRegion& operator=(const TClickEndsRegion&) = delete;

 private:
  std::vector<TTrackFigure> FAdded;
};

}  // namespace

// Chooses the tracker for the mode. Only rectangles and circles have a variant that reports
// inversion, and it is used when the caller passes Inverted; for polygons the caller's value stays
// untouched. A value outside the enumeration gives null.
std::unique_ptr<TShapeMultipart> TVectorContainer::TrackRegion(TSelectMode Mode, TVectorLayer* Layer, bool* Inverted) {
  constexpr uint8_t PolygonShape = 5;
  switch (Mode) {
    case smRectangle:
      return Inverted ? TrackModelSelectRectangle(PolygonShape, Layer, Inverted)
                      : TrackModelRectangle(PolygonShape, 0, 0, Layer);
    case smInsidePolygon:
    case smByPolygon:
      return TrackModelPolygon(PolygonShape, Layer);
    case smInsideCircle:
    case smByCircle:
      return Inverted ? TrackModelSelectCircle(PolygonShape, Layer, Inverted) : TrackModelCircle(PolygonShape, Layer);
  }
  return nullptr;
}

// Lets the user draw a region and fills Figures with the visible figures it catches. The window's
// own selection is not changed; callers decide what to do with the list. An aborted drawing raises
// through to the caller with Figures already empty.
void TVectorContainer::SelectFiguresByRegion(TSelectMode Mode, TFigureArray* Figures) {
  if (!Figures) return;
  Figures->clear();
  TVectorLayer* L = EditedLayer();
  if (!L) return;
  bool Inverted = false;
  std::unique_ptr<TShapeMultipart> Region;
  const TClickEndsRegion ClickEnds;
  try {
    Region = TrackRegion(Mode, L, &Inverted);
  } catch (...) {
    Invalidate();
    throw;
  }
  Invalidate();
  auto* Polygon = dynamic_cast<TShapePolygon*>(Region.get());
  if (!Polygon) return;
  const bool Inside = Mode == smRectangle || Mode == smInsidePolygon || Mode == smInsideCircle;
  // Inversion swaps the two meanings: smRectangle passes true, but false when the tracker reported
  // it inverted, and smByCircle passes false, or true when inverted.
  L->GetFiguresInPolygon(Polygon, *Figures, Inside != Inverted);
  std::erase_if(*Figures, [](TFigure* F) { return !F->Visible(); });
}

// Fills Points with indexes into the edited figure's adjust points. Null is passed for the
// inversion, so the plain trackers are used. Unlike the figure selection, an aborted drawing is
// not raised again but treated as a pick at the pointer.
void TVectorContainer::SelectPointsByRegion(TSelectMode Mode, std::vector<int32_t>* Points) {
  if (!Points) return;
  Points->clear();
  TVectorLayer* L = EditedLayer();
  TFigure* F = EditedFigure();
  TCoordinateTransformator* T = L ? CurrentTransformator(L) : nullptr;
  if (!F || !T) return;
  std::unique_ptr<TShapeMultipart> Region;
  const TClickEndsRegion ClickEnds;
  try {
    Region = TrackRegion(Mode, L, nullptr);
  } catch (const std::exception&) {
    // A click or Esc picks the point under the pointer, where the window
    // last saw it.
    Invalidate();
    TPoint P;
    if (LastPointerPos(P)) {
      const int32_t Index = FindHotAdjustPoint(L, F, T->PointDeviceToModel(P), true);
      if (Index >= 0) Points->push_back(Index);
    }
    return;
  }
  Invalidate();
  auto* Polygon = dynamic_cast<TShapePolygon*>(Region.get());
  if (!Polygon) return;
  std::vector<TAdjustPoint> All;
  L->GetAdjustPoints(F, All, T);
  for (size_t i = 0; i < All.size(); ++i) {
    // A copy: the record is packed.
    const TAdjustPoint P = All[i];
    const TModelPoint Q = P.Position;
    // Hidden, unselectable and undefined points are passed over but still counted, so i stays the
    // index that GetAdjustPoint and MoveAdjustPoint take.
    if (P.PointType == atHidden || !P.Selectable || IsUndefinedPoint(Q)) continue;
    if (Polygon->IsPointInsidePolygon(Q, false)) Points->push_back(int32_t(i));
  }
}

// Converts all four corners, because a model rectangle may come out turned on the plane and two
// opposite corners would then give too small a box. One undefined corner makes the whole result
// empty.
TFlatRect TVectorContainer::FlatBounds(TFigure* Figure) {
  const TModelRect B = Figure->GetBounds();
  const TModelPoint Corners[4] = {{B.Xmin, B.Ymin}, {B.Xmin, B.Ymax}, {B.Xmax, B.Ymin}, {B.Xmax, B.Ymax}};
  TFlatRect R = EmptyFlatRect;
  TCoordinateTransformator* T = CurrentTransformator(EditedLayer());
  if (!T) return R;
  for (const TModelPoint& C : Corners)
    if (IsUndefinedPoint(C)) return EmptyFlatRect;
  for (const TModelPoint& C : Corners) R = IncludePointInFlatRect(R, T->PointModelToFlat(C));
  return R;
}

// Returns for a null or writable figure. For a read-only one it makes the layer current, selects
// that figure alone so the user sees which one it is, and raises. It therefore has to run before
// the first change, and the caller's selection is lost when it raises.
void TVectorContainer::CheckFigureReadOnly(TVectorLayer* Layer, TFigure* Figure) {
  if (!Figure || !Figure->ReadOnly()) return;
  if (Layer && Layer != CurrentLayer()) SetCurrentLayer(Layer);
  FEditedFigures = {Figure};
  FEditedPoints.clear();
  Figure->SetSelected(true);
  EditedFiguresChanged();
  Invalidate();
  throw Exception(FigureReadOnlyMessage());
}

void TVectorContainer::CheckFiguresReadOnly(TVectorLayer* Layer, const TFigureArray& Figures) {
  // A copy: the guard replaces the edited figures, which may be the list.
  const TFigureArray List = Figures;
  for (TFigure* F : List) CheckFigureReadOnly(Layer, F);
}

namespace {

// Asks when both the caller and the global setting want it; otherwise it agrees at once.
bool ConfirmDeletion(bool WithConfirmation, const QString& Question) {
  if (!WithConfirmation || !ConfirmFigureDeletion()) return true;
  return ui::MessageDlg(Question, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

}  // namespace

// Works on any layer's figure, selected or not. The question and the read-only check come before
// the first change, and the datasets give the figure up before the layer deletes it. False means
// that a pointer was null or the user declined.
bool TVectorContainer::DeleteLayerFigure(TVectorLayer* Layer, TFigure* Figure, bool WithConfirmation) {
  if (!Layer || !Figure) return false;
  if (!ConfirmDeletion(WithConfirmation, QStringLiteral("Удалить фигуру?"))) return false;
  CheckFigureReadOnly(Layer, Figure);
  // Forgotten first: the layer may free it.
  FigureFreeing(Layer, Figure);
  Layer->RemoveFigureFromDatasets(Figure);
  Layer->DeleteFigure(Figure, true);
  Layer->RemoveFigureFinished();
  Layer->SetModified(true);
  EditedFiguresChanged();
  RefreshContent(true, true);
  return true;
}

// Removes either the edited points of the single figure or all the edited figures, each as one
// update with its own caption. The points are forgotten after their removal because the remaining
// indexes have shifted.
void TVectorContainer::DeleteSelection(bool WithConfirmation, bool DeletePoints) {
  TVectorLayer* L = EditedLayer();
  if (!L) return;
  if (!ConfirmDeletion(WithConfirmation, QStringLiteral("Удалить фигуры?"))) return;
  if (DeletePoints) {
    Updating(QStringLiteral("Удаление точек фигуры"), L, [&] {
      if (TFigure* F = EditedFigure()) {
        CheckFigureReadOnly(L, F);
        L->DeleteAdjustPoints(F, FEditedPoints);
      }
      FEditedPoints.clear();
      UpdateBlockExtent();
      RefreshContent(true, true);
    });
    return;
  }
  Updating(FEditedFigures.size() == 1 ? QStringLiteral("Удаление фигуры") : QStringLiteral("Удаление фигур"), L, [&] {
    // Checks every figure before the first is deleted, so one read-only figure stops the whole
    // deletion and none is lost.
    CheckFiguresReadOnly(L, FEditedFigures);
    DeleteEditedFigures();
    EditedFiguresChanged();
    SetEditPhase(FEditedFigures.empty() ? FDefaultEditPhase : epGroup);
    RefreshContent(true, true);
  });
}

namespace {

// Collects the drag's input while the local loop runs; the window's own
// handling does not see it.
class TDragFilter : public QObject {
 public:
  TDragFilter(QEventLoop& Loop, QWidget* Window) : FLoop(Loop), FWindow(Window) {}
  TPoint Current{0, 0};
  // Shift was held at the last pointer event.
  bool ShiftDown = false;
  bool Moved = false;
  bool Escaped = false;
  std::exception_ptr Failure;
  std::function<void()> OnMove;
  // Runs the loop with the window's input taken by this filter.
  void Run() {
    // The mouse is grabbed only when the window is visible and nobody else holds it, and it is
    // released only when it was taken here.
    const bool Grab = FWindow->isVisible() && !QWidget::mouseGrabber();
    if (Grab) FWindow->grabMouse();
    // The filter sits on the application, so it also sees events meant for other widgets. That is
    // why the positions are mapped from global coordinates into the window.
    qApp->installEventFilter(this);
    FLoop.exec();
    qApp->removeEventFilter(this);
    if (Grab) FWindow->releaseMouse();
  }

 protected:
  // Mouse, wheel and key press events are swallowed, so no mode or shortcut reacts during the
  // drag. Everything else passes through, which lets the window go on painting. Releasing another
  // button is swallowed without ending the loop.
  bool eventFilter(QObject* Watched, QEvent* E) override {
    switch (E->type()) {
      case QEvent::MouseMove: {
        auto* M = static_cast<QMouseEvent*>(E);
        const QPoint P = FWindow->mapFromGlobal(M->globalPosition().toPoint());
        Current = TPoint{P.x(), P.y()};
        ShiftDown = M->modifiers().testFlag(Qt::ShiftModifier);
        // An exception must not cross Qt's event loop: it ends the drag and
        // is raised again when the loop has returned.
        if (OnMove && !Failure) try {
            OnMove();
          } catch (...) {
            Failure = std::current_exception();
            FLoop.quit();
          }
        return true;
      }
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(E)->button() == Qt::LeftButton) {
          auto* M = static_cast<QMouseEvent*>(E);
          const QPoint P = FWindow->mapFromGlobal(M->globalPosition().toPoint());
          Current = TPoint{P.x(), P.y()};
          ShiftDown = M->modifiers().testFlag(Qt::ShiftModifier);
          FLoop.quit();
        }
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
        return true;
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(E)->key() == Qt::Key_Escape) {
          Escaped = true;
          FLoop.quit();
        }
        return true;
      default:
        (void)Watched;
        return false;
    }
  }

 private:
  QEventLoop& FLoop;
  QWidget* FWindow;
};

// Shift held inverts the window's grid snapping for one step of a drag.
class TShiftSnap {
 public:
  // The setting is toggled here and toggled back in the destructor, so two passes restore it. The
  // guard must not outlive the step, or the later code would run with the inverted snapping.
  TShiftSnap(TCustomContainer* Window, bool ShiftDown) : FWindow(Window), FOn(ShiftDown) {
    if (FOn) FWindow->SetSnapToGrid(!FWindow->SnapToGrid());
  }
  ~TShiftSnap() {
    if (FOn) FWindow->SetSnapToGrid(!FWindow->SnapToGrid());
  }
  TShiftSnap(const TShiftSnap&) = delete;
  TShiftSnap& operator=(const TShiftSnap&) = delete;

 private:
  TCustomContainer* FWindow;
  bool FOn;
};

}  // namespace

bool TVectorContainer::DragImageOffset(TPoint& Offset) const {
  Offset = FDragOffset;
  return FDragImage != nullptr;
}

// The picture is painted over the finished overlay at the current offset; the figures themselves
// stay where they are until the drag ends.
void TVectorContainer::PaintOverlay() {
  TLayeredContainer::PaintOverlay();
  if (!FDragImage) return;
  QPainter Canvas(Memory());
  Canvas.drawImage(QPoint(FDragOffset.X, FDragOffset.Y), *FDragImage);
}

// Draws what is being dragged on a transparent picture: the selected content with its frame, or,
// for points, the frame with the points. Without a transformator the picture stays transparent.
std::unique_ptr<QImage> TVectorContainer::MakeDragImage(bool EditPointsMode) {
  const QImage* Content = GetContent();
  const QSize Size = Content && !Content->isNull() ? Content->size() : size();
  auto Image = std::make_unique<QImage>(Size, QImage::Format_ARGB32_Premultiplied);
  Image->fill(Qt::transparent);
  TVectorLayer* L = EditedLayer();
  TCoordinateTransformator* T = L ? CurrentTransformator(L) : nullptr;
  if (!T) return Image;
  QPainter Canvas(Image.get());
  // The picture is only feedback: a layer that cannot draw leaves it empty.
  try {
    if (EditPointsMode) {
      TFigure* F = EditedFigure();
      TAdjustPointDynArray Points;
      std::vector<bool> Selected;
      if (F) {
        L->GetAdjustPoints(F, Points, T);
        Selected.resize(Points.size());
        // Turns the list of indexes into one flag per point; indexes outside the figure's points
        // are ignored.
        for (int32_t Index : FEditedPoints)
          if (Index >= 0 && size_t(Index) < Selected.size()) Selected[size_t(Index)] = true;
      }
      DrawSelectionFrame(&Canvas, true, &FLastBlockExtent, &Selected, &Points);
    } else {
      L->DrawContent(&Canvas, DrawCache(), T, true, false);
      DrawSelectionFrame(&Canvas, true, &FLastBlockExtent, nullptr, nullptr);
    }
  } catch (const std::exception&) {
  }
  return Image;
}

// Drags the selection and applies the move once, at the end. The start is LastMouseDownPos, so a
// caller that begins a drag itself has to set it first. True means moved and false that nothing
// changed; Esc raises EAbort, and an error during the drag is raised after the loop.
bool TVectorContainer::MoveEditedFigures(bool EditPointsMode, bool ImmediatelyStart) {
  TVectorLayer* L = EditedLayer();
  if (!L || FEditedFigures.empty()) return false;
  if (EditPointsMode && (!EditedFigure() || FEditedPoints.empty())) return false;
  TCoordinateTransformator* T = CurrentTransformator(nullptr);
  if (!T) return false;
  const TPoint Start = LastMouseDownPos();
  const TFlatPoint StartFlat = T->PointDeviceToFlat(Start);
  // The press keeps its place against the grid: the figures move by whole
  // grid steps, wherever on them they were picked up.
  TFlatPoint Offset{0, 0};
  {
    const bool Was = SnapToGrid();
    SetSnapToGrid(true);
    TFlatPoint P = StartFlat;
    const TFlatPoint Snapped = PointSnapToGrid(P, true);
    SetSnapToGrid(Was);
    // A press at 13 that snaps to 10 leaves an offset of 3. With the pointer at 31, 28 is put to
    // the grid; if that snaps to 30, the end is 33 and the move is 20, whole steps of 10.
    Offset = TFlatPoint{StartFlat.X - Snapped.X, StartFlat.Y - Snapped.Y};
  }
  QEventLoop Loop;
  TDragFilter Filter(Loop, this);
  Filter.Current = Start;
  TFlatPoint EndFlat = StartFlat;
  // For an immediate start this is a point the pointer cannot have, so the first OnMove is not
  // mistaken for a repeat and shows the picture.
  TPoint LastShown = ImmediatelyStart ? TPoint{2147483647, 2147483647} : Start;
  bool Moved = false;
  // Recomputes EndFlat from the pointer. With snapping on it also replaces Filter.Current by the
  // snapped device point, so the picture jumps with the grid. Shift is applied for this step
  // alone.
  auto Follow = [&] {
    const TShiftSnap Shift(this, Filter.ShiftDown);
    EndFlat = T->PointDeviceToFlat(Filter.Current);
    if (SnapToGrid()) {
      TFlatPoint P{EndFlat.X - Offset.X, EndFlat.Y - Offset.Y};
      P = PointSnapToGrid(P, false);
      EndFlat = TFlatPoint{P.X + Offset.X, P.Y + Offset.Y};
      Filter.Current = T->PointFlatToDevice(EndFlat);
    }
  };
  Filter.OnMove = [&] {
    Follow();
    if (Filter.Current.X == LastShown.X && Filter.Current.Y == LastShown.Y) return;
    MouseMove(TShiftState{}, Filter.Current.X, Filter.Current.Y);
    FDragOffset = TPoint{Filter.Current.X - Start.X, Filter.Current.Y - Start.Y};
    LastShown = Filter.Current;
    // Up to two pixels in all count as a click: (1, 1) does not start a move, (2, 1) does. Once
    // set, the flag stays set, but a drag that ends exactly at its start is still dropped below.
    if (std::abs(Filter.Current.X - Start.X) + std::abs(Filter.Current.Y - Start.Y) > 2) Moved = true;
    update();
  };
  FDragImage = MakeDragImage(EditPointsMode);
  FDragOffset = TPoint{0, 0};
  const TCursor OldCursor = ForceCursor();
  SetForceCursor(101);
  if (!Composition())
    StatusMessageClear();
  else
    StatusMessage(SnapToGrid() ? QStringLiteral("Используйте клавишу $i1Shift$iw для отключения привязки к сетке")
                               : QStringLiteral("Используйте клавишу $i1Shift$iw для включения привязки к сетке"));
  // The picture, the cursor and the status text go whichever way the drag ends.
  struct TRestore {
    TVectorContainer* W;
    TCursor Cursor;
    ~TRestore() {
      W->FDragImage.reset();
      W->SetForceCursor(Cursor);
      W->StatusMessageClear();
      W->update();
    }
  } Restore{this, OldCursor};
  if (ImmediatelyStart) Filter.OnMove();
  // The loop waits for events; it ends on the release or Esc.
  Filter.Run();
  if (Filter.Failure) std::rethrow_exception(Filter.Failure);
  if (Filter.Escaped) {
    RefreshContent(true, true);
    throw EAbort();
  }
  // The release may have come without a move before it, so the end is computed once more from the
  // release position.
  Follow();
  const TPoint End = Filter.Current;
  if (std::abs(End.X - Start.X) + std::abs(End.Y - Start.Y) > 2) Moved = true;
  if (!Moved || (End.X == Start.X && End.Y == Start.Y)) {
    Invalidate();
    return false;
  }
  // Model points of the exact flat ends, so a snapped drag moves by whole
  // grid steps and not by rounded pixels.
  const TModelPoint StartModel = T->PointFlatToModel(StartFlat);
  const TModelPoint EndModel = T->PointFlatToModel(EndFlat);
  // Checked before the update is opened, so a read-only figure among the selected ones cancels the
  // move for all.
  CheckFiguresReadOnly(L, FEditedFigures);
  const TModelPoint Delta{EndModel.X - StartModel.X, EndModel.Y - StartModel.Y};
  const bool Points = EditPointsMode && EditedFigure();
  Updating(Points ? QStringLiteral("Перемещение точек фигур") : QStringLiteral("Перемещение фигур"), nullptr, [&] {
    if (Points) {
      TFigure* F = EditedFigure();
      for (int32_t Index : FEditedPoints) {
        TModelPoint Prev = L->GetAdjustPoint(F, Index, T).Position;
        TModelPoint Cur{Prev.X + Delta.X, Prev.Y + Delta.Y};
        L->MoveAdjustPoint(F, Index, Prev, Cur, mppSimple, nullptr, T);
      }
    } else {
      L->TransformFiguresCoordinatesAffine(FEditedFigures, 1, 0, Delta.X, 0, 1, Delta.Y);
    }
    // Inside the update, so that the snapping after the edit belongs to the same step as the move.
    AfterEditFigures();
  });
  RefreshContent(true, true);
  L->RefreshDatasets(false);
  return true;
}

// Looks for the nearest point first and checks the distance afterwards. Of two equally near points
// the lower index wins. Hidden and undefined points are passed over, and the rest depends on
// SelectableOnly.
int32_t TVectorContainer::FindHotAdjustPoint(TVectorLayer* Layer, TFigure* Figure, const TModelPoint& Pos,
                                             bool SelectableOnly) {
  if (!Layer || !Figure) return -1;
  TCoordinateTransformator* T = CurrentTransformator(Layer);
  if (!T) return -1;
  std::vector<TAdjustPoint> Points;
  Layer->GetAdjustPoints(Figure, Points, T);
  int32_t Best = -1;
  double BestDistance = 0;
  for (size_t i = 0; i < Points.size(); ++i) {
    // A copy: the record is packed.
    const TAdjustPoint P = Points[i];
    const TModelPoint Q = P.Position;
    if (P.PointType == atHidden || (SelectableOnly && !P.Selectable) || IsUndefinedPoint(Q)) continue;
    const double D = std::hypot(Q.X - Pos.X, Q.Y - Pos.Y);
    if (Best < 0 || D < BestDistance) {
      Best = int32_t(i);
      BestDistance = D;
    }
  }
  // The distance is measured in model units, so the pick radius is converted from pixels at this
  // place. A nearest point outside the radius gives -1.
  return Best >= 0 && BestDistance < T->DeltaModelPixels(T->PointModelToDevice(Pos)) ? Best : -1;
}

void TVectorContainer::AdjustPointMoved(TVectorLayer* Layer, TFigure* Figure, int32_t AdjustPointIndex) {
  if (Layer && Figure) {
    if (Layer->FigureSnapOptions() & (1u << fsoSnapAfterEdit)) Layer->SnapFigureAdjustPoint(Figure, AdjustPointIndex);
    if (Layer->FigureSnapOptions() & (1u << fsoSnapToSelfAfterEdit)) Layer->SnapToFigure(Figure);
  }
  if (Layer) Layer->SetModified(true);
}

// Drags one adjust point of the single edited figure, which changes while the pointer moves. The
// layer sees a start phase, then moving phases, then either moved or cancel. Nothing happens
// outside the epSelect phase; when no point lies under the press, only the datasets are refreshed.
void TVectorContainer::MoveAdjustPoint(int32_t X, int32_t Y) {
  TVectorLayer* L = EditedLayer();
  TFigure* Figure = EditedFigure();
  if (!L || !Figure || FEditPhase != epSelect) return;
  TCoordinateTransformator* T = CurrentTransformator(nullptr);
  const int32_t Index = T ? FindHotAdjustPoint(L, Figure, T->PointDeviceToModel(TPoint{X, Y}), false) : -1;
  if (Index >= 0) {
    TModelPoint Orig = L->GetAdjustPoint(Figure, Index, T).Position;
    TModelPoint Last = Orig;
    {
      TModelPoint Cur = Orig;
      L->MoveAdjustPoint(Figure, Index, Last, Cur, mppStart, nullptr, T);
    }
    const TPoint Press{X, Y};
    QEventLoop Loop;
    TDragFilter Filter(Loop, this);
    Filter.Current = Press;
    TPoint LastShown = Press;
    // The pointer's flat point through the grid (Shift inverts it), the
    // nearest point of other figures and the track handler.
    auto Snapped = [&] {
      const TShiftSnap Shift(this, Filter.ShiftDown);
      TFlatPoint F = T->PointDeviceToFlat(Filter.Current);
      if (SnapToGrid()) F = PointSnapToGrid(F, false);
      F = SnapToNearestPoint(F, Figure);
      if (ITrackHandler* H = TrackHandler()) {
        TFlatPoint Previous = F;
        H->AdjustPointMoving(this, Previous, F);
      }
      return F;
    };
    Filter.OnMove = [&] {
      if (Filter.Current.X == LastShown.X && Filter.Current.Y == LastShown.Y) return;
      // Checked at the first real movement, so pressing on a read-only figure's point without
      // moving raises nothing.
      CheckFigureReadOnly(L, Figure);
      MouseMove(TShiftState{}, Filter.Current.X, Filter.Current.Y);
      TFlatPoint F = Snapped();
      TModelPoint M = T->PointFlatToModel(F);
      // Last is the place the layer was last given. Passing it as the previous position makes each
      // move follow on from the one before, and positions that snap to the same point are not sent
      // twice.
      if (M.X != Last.X || M.Y != Last.Y) {
        L->MoveAdjustPoint(Figure, Index, Last, M, mppMoving, nullptr, T);
        Last = M;
      }
      LastShown = T->PointFlatToDevice(T->PointModelToFlat(M));
    };
    SetForceCursor(L->GetAdjustPointCursor(Figure, Index, true));
    if (Composition())
      StatusMessage(QStringLiteral("Используйте клавиши: $i1Alt$iw - для привязки к узлам, $i1Ctrl$iw - для "
                                   "выравнивания углов, $i1Shift$iw - для смены привязки к сетке"));
    else
      StatusMessageClear();
    try {
      Filter.Run();
    } catch (...) {
      SetForceCursor(0);
      StatusMessageClear();
      throw;
    }
    SetForceCursor(0);
    StatusMessageClear();
    if (Filter.Failure) std::rethrow_exception(Filter.Failure);
    if (Filter.Escaped) {
      // The figure has already been changed by the moving phases, so it is taken from Last back to
      // the original place before EAbort is raised.
      L->MoveAdjustPoint(Figure, Index, Last, Orig, mppCancel, nullptr, T);
      RefreshContent(true, true);
      throw EAbort();
    }
    if (Filter.Current.X == Press.X && Filter.Current.Y == Press.Y) {
      Invalidate();
    } else {
      // The end goes through the same snapping, and the track handler may adjust it once more
      // before the final phase.
      Updating(QStringLiteral("Перемещение точки настройки"), nullptr, [&] {
        TFlatPoint F = Snapped();
        if (ITrackHandler* H = TrackHandler()) H->AdjustPointMoved(this, F, false);
        TModelPoint M = T->PointFlatToModel(F);
        L->MoveAdjustPoint(Figure, Index, Last, M, mppMoved, nullptr, T);
        AdjustPointMoved(L, Figure, Index);
      });
      RefreshContent(true, true);
    }
  }
  L->RefreshDatasets(false);
}

// Stretches, turns or slants the block by a handle of its frame. TrackBlockTransform returns the
// chosen kind and the affine map, which then goes to the edited points one by one or to all
// figures at once. Read-only figures are refused before the tracking starts.
void TVectorContainer::MoveBlockPoint(int32_t X, int32_t Y, bool EditPointsMode) {
  TVectorLayer* L = EditedLayer();
  if (!L || FEditedFigures.empty()) return;
  if ((FEditPhase != epGroup && !EditPointsMode) || IsEmptyModelRect(FLastBlockExtent)) return;
  CheckFiguresReadOnly(L, FEditedFigures);
  TFlatRect Rect = FLastBlockExtent;
  uint8_t Kind = 0;
  TFrameTransform M;
  if (TrackBlockTransform(X, Y, Rect, false, nullptr, nullptr, Kind, M)) {
    QString Caption;
    TFigure* Figure = EditedFigure();
    if (EditPointsMode && Figure)
      Caption = Kind == 1   ? QStringLiteral("Растяжение точек фигуры")
                : Kind == 2 ? QStringLiteral("Вращение точек фигуры")
                            : QStringLiteral("Наклон блока точек фигуры");
    else if (FEditedFigures.size() == 1)
      Caption = Kind == 1   ? QStringLiteral("Растяжение фигуры")
                : Kind == 2 ? QStringLiteral("Вращение фигуры")
                            : QStringLiteral("Наклон фигуры");
    else
      Caption = Kind == 1   ? QStringLiteral("Растяжение фигур")
                : Kind == 2 ? QStringLiteral("Вращение фигур")
                            : QStringLiteral("Наклон фигур");
    Updating(Caption, nullptr, [&] {
      if (EditPointsMode && Figure) {
        TCoordinateTransformator* T = CurrentTransformator(nullptr);
        for (auto It = FEditedPoints.rbegin(); It != FEditedPoints.rend(); ++It) {
          TModelPoint Prev = L->GetAdjustPoint(Figure, *It, T).Position;
          // The map works on the plane, so the point is converted from model to flat, transformed
          // and converted back.
          TModelPoint Cur = T->PointFlatToModel(M.Apply(T->PointModelToFlat(Prev)));
          L->MoveAdjustPoint(Figure, *It, Prev, Cur, mppSimple, nullptr, T);
        }
      } else {
        L->TransformFiguresCoordinatesAffineFlat(FEditedFigures, M.A, M.B, M.C, M.D, M.E, M.F, this);
      }
    });
    AfterEditFigures();
    RefreshContent(true, true);
  }
  L->RefreshDatasets(false);
}

// Alignment needs two figures and distribution three; flips, turns and shifts need one.
bool TVectorContainer::CanTransform(size_t MinCount) const {
  return EditedLayer() && FEditedFigures.size() >= MinCount;
}

void TVectorContainer::EditedFiguresTransformed() {
  RefreshContent(true, true);
  UpdateBlockExtent();
}

// --- Clipboard

IVectorLayerClipboard* TVectorContainer::ClipboardOf(TVectorLayer* Layer) {
  TVectorLayerGui* Gui = Layer ? Layer->VectorGui() : nullptr;
  return Gui ? Gui->Clipboard() : nullptr;
}

bool TVectorContainer::CanPaste() {
  IVectorLayerClipboard* C = ClipboardOf(EditedLayer());
  return C && IsEditMode() && C->CanPaste();
}

void TVectorContainer::CopyToClipboard() {
  if (IVectorLayerClipboard* C = ClipboardOf(EditedLayer())) C->CopyToClipboard();
}

// The selection is deleted only after the copy succeeded, so a failed copy loses nothing. No
// question is asked.
void TVectorContainer::CutToClipboard() {
  IVectorLayerClipboard* C = ClipboardOf(EditedLayer());
  if (C && C->CopyToClipboard()) DeleteSelection(false, false);
}

// Pastes through the companion and takes over what the layer then has selected. pcmCoordinates
// leaves the figures at their copied place; the other modes centre them in the view, and
// pcmUserMoving also hangs them on the pointer until the button is released. Every path out ends
// the update and announces the selection.
void TVectorContainer::PasteFromClipboard(TPasteFromClipboardMode Mode) {
  TVectorLayer* L = EditedLayer();
  IVectorLayerClipboard* C = ClipboardOf(L);
  if (!C || !C->CanPaste()) return;
  UnselectAll();
  FEditedFigures.clear();
  // The composition's grid snap is off while the figures arrive and back
  // on however the paste ends.
  auto* Vector = dynamic_cast<TVectorComposition*>(Composition());
  const bool Grid = Vector && Vector->SnapToGrid();
  struct TGridBack {
    TVectorComposition* C;
    bool On;
    ~TGridBack() {
      if (C) C->SetSnapToGrid(On);
    }
  } GridBack{Vector, Grid};
  if (Vector) Vector->SetSnapToGrid(false);
  L->BeginUpdate(QStringLiteral("Вставка из буфера обмена"));
  try {
    C->PasteFromClipboard(this);
    L->GetSelectedFigures(FEditedFigures);
    L->AddFiguresToDatasets(FEditedFigures);
    if (Mode != pcmCoordinates) {
      const TFlatRect V = VisibleFlatExtent();
      const TFlatRect S = GetSelectionExtent();
      if (!IsEmptyModelRect(S)) {
        // Carries the selection's centre to the centre of the view. For a view of 0..100 and a
        // selection of 200..220, X moves by (100 - 420) / 2 = -160, from 210 to 50.
        TModelPoint Delta{(V.Xmin + V.Xmax - S.Xmin - S.Xmax) / 2, (V.Ymin + V.Ymax - S.Ymin - S.Ymax) / 2};
        if (Grid) {
          const double GX = UsedGridSizeX(), GY = UsedGridSizeY();
          // Rounded to whole grid steps, so figures copied from grid positions stay on the grid:
          // -160 with a step of 25 becomes -6 steps, that is -150. An axis without a positive step
          // is not rounded.
          if (GX > 0) Delta.X = std::round(Delta.X / GX) * GX;
          if (GY > 0) Delta.Y = std::round(Delta.Y / GY) * GY;
        }
        L->MoveFiguresFlat(FEditedFigures, Delta, this);
      }
    }
    if (Mode == pcmUserMoving) {
      CheckInView(L, FEditedFigures, asNormal);
      // The drag starts from the middle of the window as if pressed there.
      SetLastMouseDownPos(TPoint{width() / 2, height() / 2});
      UpdateBlockExtent();
      SetEditPhase(epGroup);
      RefreshContent(true, true);
      // The snap is restored for the user's drag alone and switched off again after it, until
      // GridBack restores it at the end.
      if (Vector) Vector->SetSnapToGrid(Grid);
      try {
        MoveEditedFigures(false, true);
      } catch (const EAbort&) {
        if (Vector) Vector->SetSnapToGrid(false);
        // Esc means the user does not want the paste, so the new figures are deleted and the paste
        // ends without an error.
        DeleteSelection(false, false);
        FEditedFigures.clear();
      } catch (...) {
        // What was pasted goes; the failure is the caller's to show.
        if (Vector) Vector->SetSnapToGrid(false);
        DeleteSelection(false, false);
        FEditedFigures.clear();
        throw;
      }
      if (Vector) Vector->SetSnapToGrid(false);
    }
    // The grid snap is off for the moment; it was on before the paste.
    if (Mode != pcmCoordinates && Grid && !FEditedFigures.empty()) L->SnapFiguresToGrid(FEditedFigures, true, true);
  } catch (...) {
    L->EndUpdate();
    EditedFiguresChanged();
    throw;
  }
  L->EndUpdate();
  EditedFiguresChanged();
  SetEditPhase(FEditedFigures.empty() ? epSelect : epGroup);
  RefreshContent(true, true);
}

// Asks the edited layer's companion for an interface and returns null when there is no companion
// or it has none. The caller must cast the result to the type that Iid names.
void* TVectorContainer::CompanionInterface(const TGUID& Iid) {
  TVectorLayer* L = EditedLayer();
  TVectorLayerGui* Gui = L ? L->VectorGui() : nullptr;
  void* Obj = nullptr;
  if (!Gui || Gui->QueryInterface(Iid, &Obj) != S_OK) return nullptr;
  return Obj;
}

bool TVectorContainer::CanSaveBlockToFile() {
  return IsEditMode() && !FEditedFigures.empty() && CompanionInterface(IVectorLayerBlockSave::IID);
}

bool TVectorContainer::CanLoadBlockFromFile() {
  return IsEditMode() && !FEditedFigures.empty() && CompanionInterface(IVectorLayerBlockLoad::IID);
}

void TVectorContainer::SaveBlockToFile() {
  if (void* Obj = CompanionInterface(IVectorLayerBlockSave::IID)) static_cast<IVectorLayerBlockSave*>(Obj)->SaveBlock();
}

// The companion gives its result through the layer's selection. An exception from the load is
// swallowed, and whatever the layer has selected then becomes the window's list.
void TVectorContainer::LoadBlockFromFile() {
  void* Obj = CompanionInterface(IVectorLayerBlockLoad::IID);
  TVectorLayer* L = EditedLayer();
  if (!Obj || !L) return;
  FEditedFigures.clear();
  FEditedPoints.clear();
  try {
    static_cast<IVectorLayerBlockLoad*>(Obj)->LoadBlock();
  } catch (...) {
  }
  L->GetSelectedFigures(FEditedFigures);
  EditedFiguresChanged();
  SetEditPhase(FEditedFigures.empty() ? epSelect : epGroup);
  RefreshContent(true, true);
}

// The selection is read back from the layer whatever the repeated paste returned, so the window
// and the layer agree after a cancelled dialog as well.
void TVectorContainer::PasteFromClipboardWithMove() {
  TVectorLayer* L = EditedLayer();
  IVectorLayerClipboard* C = ClipboardOf(L);
  if (!C || !C->CanPaste()) return;
  PasteFromClipboardRepeated(this, L);
  FEditedFigures.clear();
  L->GetSelectedFigures(FEditedFigures);
  L->AddFiguresToDatasets(FEditedFigures);
  EditedFiguresChanged();
  SetEditPhase(FEditedFigures.empty() ? epSelect : epGroup);
  RefreshContent(true, true);
}

// With G given, that layer alone is tried and DefIds may limit the kinds of figures. Without it
// the layers of the page are tried in turn until one has a figure at the point that accepts the
// state; DefIds is not used then.
bool TVectorContainer::SwitchItem(int32_t X, int32_t Y, int32_t State, TSwitchItemMode Mode, TCompositionLayer* G,
                                  const std::vector<int32_t>* DefIds) {
  (void)Mode;
  TLayeredComposition* C = LayeredComposition();
  TCompositionPage* Page = C ? C->ActivePage() : nullptr;
  if (!Page) return false;
  struct TTry {
    TVectorContainer* Window;
    TPoint At;
    int32_t State;
    const std::vector<int32_t>* Kinds;
    bool operator()(TCompositionLayer* Layer) const {
      auto* V = dynamic_cast<TVectorLayer*>(Layer);
      TCoordinateTransformator* T = V ? Window->CurrentTransformator(V) : nullptr;
      if (!T) return false;
      TModelPoint M = T->PointDeviceToModel(At);
      TFigure* F = V->GetFigureAtPoint(M, T->DeltaModelPixels(At), nullptr, nullptr);
      if (!F) return false;
      if (Kinds && !Kinds->empty() && std::find(Kinds->begin(), Kinds->end(), V->GetFigureDefId(F)) == Kinds->end())
        return false;
      if (!V->SwitchItemState(F, State)) return false;
      V->RefreshImageForFigure(F);
      V->SetModified(true);
      return true;
    }
  };
  if (G) return TTry{this, TPoint{X, Y}, State, DefIds}(G);
  TTry Try{this, TPoint{X, Y}, State, nullptr};
  // The callback is a plain function with a data pointer, so the lambda captures nothing and gets
  // Try through Data. Try lives until the call returns.
  return Page->FirstLayerThat([](TCompositionLayer* Layer, void* Data) { return (*static_cast<TTry*>(Data))(Layer); },
                              &Try) != nullptr;
}

// Copies the example's field values and looks to the targets. Both are read once from the example
// before any target is changed. A target that fails does not stop the others; the failures are
// counted and shown in one message at the end.
void TVectorContainer::FormatFigures(TVectorLayer* Layer, TFigure* Example, TFigureArray Targets) {
  std::erase(Targets, Example);
  if (!Layer || !Example || Targets.empty()) return;
  // Opens a dataset on one figure. Each figure gets a dataset of its own, so the example's values
  // are collected in a list before the targets are opened.
  auto OpenOn = [Layer](TLayerDataset& D, TFigure* Figure) {
    D.SetLayer(Layer);
    D.SetDefId(Layer->GetFigureDefId(Figure));
    D.SetMode(ldmAloneFigure);
    D.SetNoLinks(true);
    D.SetAloneFigure(Figure);
    D.ActivateAloneFigure();
  };
  // Read-only fields cannot be written into the targets: they are not read.
  std::vector<std::pair<QString, QVariant>> Values;
  {
    TLayerDataset D;
    OpenOn(D, Example);
    for (int i = 0; i < D.FieldCount(); ++i) {
      TField& F = D.Fields(i);
      // A field whose value cannot be read raises below and is simply left out of the list.
      if (F.ReadOnly() || FormatSkippedFields().contains(F.FieldName().toUpper())) continue;
      try {
        Values.emplace_back(F.FieldName(), F.Value());
      } catch (const std::exception&) {
      }
    }
  }
  // The example's looks (pen, brush, symbol ...): the rows of its property
  // list that carry an id, applied to each target that has the same row.
  TRootProperties Looks;
  // These pointers refer to rows owned by Looks, which therefore has to live until the last target
  // is done. If the example's properties cannot be read, the list is emptied and just the fields
  // are copied.
  std::vector<TProperty*> LookRows;
  try {
    Layer->GetProperties(Example, &Looks, true);
    Looks.ForEach([&LookRows](TProperty* P, void*) {
      if (P->Id() != 0) LookRows.push_back(P);
    }, nullptr, true);
  } catch (const std::exception&) {
    LookRows.clear();
  }
  bool NeedRefresh = false;
  int Failed = 0;
  for (TFigure* Target : Targets) {
    bool TargetFailed = false;
    try {
      TLayerDataset D;
      OpenOn(D, Target);
      D.Edit();
      for (const auto& [Name, Value] : Values) {
        TField* F = D.FindField(Name);
        // A target of another kind may lack the field or have it read-only; such a field is passed
        // over and does not count as a failure.
        if (!F || F->ReadOnly()) continue;
        F->SetValue(Value);
      }
      D.Post();
    } catch (const std::exception&) {
      TargetFailed = true;
    }
    // The looks are tried even when the fields failed. Both parts share one flag, so a target that
    // fails twice is counted once.
    if (!LookRows.empty()) try {
        TRootProperties Own;
        Layer->GetProperties(Target, &Own, true);
        for (TProperty* P : LookRows)
          if (Own.Find(P->Id(), P->Id2(), P->Id3(), P->Id4(), P->ClassType(), false, true))
            Layer->SetProperty(Target, P, NeedRefresh, false);
      } catch (const std::exception&) {
        TargetFailed = true;
      }
    if (TargetFailed) ++Failed;
  }
  Layer->RefreshDatasets(true);
  try {
    Layer->RefreshRenderers(true, true, true);
  } catch (const std::exception&) {
  }
  RefreshContent(true, true);
  if (Failed > 0)
    ui::ShowError(QStringLiteral("Не удалось сформатировать объектов: %1 из %2").arg(Failed).arg(Targets.size()));
}

// Takes the single edited figure as the example and formats what the user frames or clicks. Esc
// leaves the method, and End puts the cursor and the status text back on that path too. Holding
// Shift or Ctrl after a round asks for another one.
void TVectorContainer::FormatByExample() {
  TVectorLayer* L = EditedLayer();
  TFigure* Example = EditedFigure();
  if (!IsEditMode() || !L || !Example) return;
  SetForceCursor(119);
  StatusMessage(QStringLiteral("Укажите объекты, которые надо сформатировать также, как выделенный объект. "
                               "$i1Shift$iw - многократное форматирование"));
  struct TEnd {
    TVectorContainer* W;
    ~TEnd() {
      W->SetForceCursor(0);
      W->StatusMessageClear();
    }
  } End{this};
  do {
    TFigureArray Targets;
    try {
      SelectFiguresByRegion(smRectangle, &Targets);
    } catch (const EEscapeAbort&) {
      return;
    } catch (const EPointTracked&) {
      // A plain click: the figure under the pointer below.
    }
    // An empty frame is treated like a click: the visible figure under the last pointer position
    // becomes the target, if there is one.
    if (Targets.empty()) {
      TPoint P;
      TCoordinateTransformator* T = CurrentTransformator(L);
      if (T && LastPointerPos(P)) {
        TModelPoint M = T->PointDeviceToModel(P);
        if (TFigure* F = L->GetFigureAtPoint(M, T->DeltaModelPixels(P),
                                             &IsVisibleFigure, nullptr))
          Targets.push_back(F);
      }
    }
    std::erase(Targets, Example);
    if (!Targets.empty()) {
      FlashFigures(L, Targets, true, 2);
      FormatFigures(L, Example, Targets);
    }
  } while (IsShiftDown(true) || IsCtrlDown(true));
}

void TVectorContainer::ZoomToSelection() {
  TFlatRect R = GetSelectionExtent();
  if (IsEmptyModelRect(R)) return;
  // A margin of 5% on each side: a width from 0 to 200 is shown as -10 to 210.
  const double DX = (R.Xmax - R.Xmin) * 0.05, DY = (R.Ymax - R.Ymin) * 0.05;
  R = FlatRect(R.Xmin - DX, R.Ymin - DY, R.Xmax + DX, R.Ymax + DY);
  ZoomToRect(R, ScaleXY(), asNormal);
}

// Ext is taken once before the moves, so every figure is aligned to the original block. For a
// block of 0..100 and a figure of 30..50, left moves it by -30, centre by 10 and right by 50. Y
// grows upwards, so the top is Ymax.
void TVectorContainer::AlignFigures(TFiguresAlignMode Mode) {
  if (!CanTransform(2)) return;
  TVectorLayer* L = EditedLayer();
  const TFlatRect Ext = GetSelectionExtent();
  const TFigureArray List = FEditedFigures;
  for (TFigure* F : List) {
    const TFlatRect R = FlatBounds(F);
    TModelPoint D{0, 0};
    switch (Mode) {
      case famLeft:
        D.X = Ext.Xmin - R.Xmin;
        break;
      case famCenter:
        D.X = (Ext.Xmin + Ext.Xmax - R.Xmin - R.Xmax) / 2;
        break;
      case famRight:
        D.X = Ext.Xmax - R.Xmax;
        break;
      case famTop:
        D.Y = Ext.Ymax - R.Ymax;
        break;
      case famMiddle:
        D.Y = (Ext.Ymin + Ext.Ymax - R.Ymax - R.Ymin) / 2;
        break;
      case famBottom:
        D.Y = Ext.Ymin - R.Ymin;
        break;
    }
    L->MoveFigureFlat(F, D, this);
  }
  EditedFiguresTransformed();
}

// The space modes make the gaps between neighbours equal, the centre modes the distances between
// centres. The outermost figures define the range, and three figures are needed for there to be
// one in between.
void TVectorContainer::DistributeFigures(TFiguresDistributeMode Mode) {
  if (!CanTransform(3)) return;
  TVectorLayer* L = EditedLayer();
  const TFlatRect Ext = GetSelectionExtent();
  const bool Vertical = Mode == fdmSpaceVertical || Mode == fdmCenterVertical;
  TFigureArray List = FEditedFigures;
  auto Key = [Vertical](TFigure* F) {
    const TModelRect B = F->GetBounds();
    return Vertical ? B.Ymin + B.Ymax : B.Xmin + B.Xmax;
  };
  // Greatest first: from the top figure down, from the right one leftwards.
  std::stable_sort(List.begin(), List.end(), [&](TFigure* A, TFigure* B) { return Key(A) > Key(B); });
  const size_t N = List.size();
  const TFlatRect First = FlatBounds(List.front());
  const TFlatRect Last = FlatBounds(List.back());
  // The free room along the axis, shared by the n - 1 gaps.
  auto Gap = [&]() {
    double Sum = 0;
    for (TFigure* F : List) {
      const TFlatRect R = FlatBounds(F);
      Sum += Vertical ? R.Ymax - R.Ymin : R.Xmax - R.Xmin;
    }
    // For a block of 0..100 and widths 10, 20 and 10 the gap is (100 - 40) / 2 = 30. When the
    // figures are wider than the block together, the gap is negative and they overlap evenly.
    return ((Vertical ? Ext.Ymax - Ext.Ymin : Ext.Xmax - Ext.Xmin) - Sum) / double(N - 1);
  };
  switch (Mode) {
    case fdmSpaceVertical: {
      const double G = Gap();
      double Y = Ext.Ymax;
      for (TFigure* F : List) {
        // The bounds are taken before the move; their height stays valid for the next position, as
        // a shift does not change it.
        const TFlatRect R = FlatBounds(F);
        L->MoveFigureFlat(F, TModelPoint{0, Y - R.Ymax}, this);
        Y -= (R.Ymax - R.Ymin) + G;
      }
      break;
    }
    case fdmSpaceHorizontal: {
      const double G = Gap();
      double X = Ext.Xmin;
      // The list is sorted from the right, so walking it backwards starts at the left edge. With
      // the widths above, the figures begin at 0, 40 and 90.
      for (auto It = List.rbegin(); It != List.rend(); ++It) {
        const TFlatRect R = FlatBounds(*It);
        L->MoveFigureFlat(*It, TModelPoint{X - R.Xmin, 0}, this);
        X += (R.Xmax - R.Xmin) + G;
      }
      break;
    }
    case fdmCenterVertical:
    case fdmCenterHorizontal: {
      // The first and last figures stay and the centres between them are spread evenly: with 90
      // and 10 at the ends of three figures, the middle one goes to 50.
      const double C0 = Vertical ? (First.Ymin + First.Ymax) / 2 : (First.Xmin + First.Xmax) / 2;
      const double C1 = Vertical ? (Last.Ymin + Last.Ymax) / 2 : (Last.Xmin + Last.Xmax) / 2;
      for (size_t i = 1; i + 1 < N; ++i) {
        const TFlatRect R = FlatBounds(List[i]);
        const double Target = C0 + (C1 - C0) * double(i) / double(N - 1);
        const double D = Target - (Vertical ? (R.Ymin + R.Ymax) / 2 : (R.Xmin + R.Xmax) / 2);
        L->MoveFigureFlat(List[i], Vertical ? TModelPoint{0, D} : TModelPoint{D, 0}, this);
      }
      break;
    }
  }
  EditedFiguresTransformed();
}

// The new point is (A·x + B·y + C, D·x + E·y + F), with C and F chosen so that the centre maps to
// itself. A right turn about (55, 30) has A = 0, B = 1, D = -1 and E = 0, which gives C = 25 and F
// = 85.
void TVectorContainer::TransformAboutCentre(const TFlatPoint& Ct, double A, double B, double D, double E) {
  // Moved by minus the centre, transformed, moved back: one affine map.
  const double C = Ct.X - A * Ct.X - B * Ct.Y;
  const double F = Ct.Y - D * Ct.X - E * Ct.Y;
  EditedLayer()->TransformFiguresCoordinatesAffineFlat(FEditedFigures, A, B, C, D, E, F, this);
}

// Every mode is a map about the middle of the block, so several figures turn as a whole. A flip
// changes one coordinate, so the other one of its centre has no effect and is passed as 0.
void TVectorContainer::FlipFigures(TFiguresFlipMode Mode) {
  if (!CanTransform(1)) return;
  const TFlatRect Ext = GetSelectionExtent();
  const TFlatPoint Mid{(Ext.Xmin + Ext.Xmax) / 2, (Ext.Ymin + Ext.Ymax) / 2};
  switch (Mode) {
    case ffmFlipVertical:
      TransformAboutCentre(TFlatPoint{0, Mid.Y}, 1, 0, 0, -1);
      break;
    case ffmFlipHorizontal:
      TransformAboutCentre(TFlatPoint{Mid.X, 0}, -1, 0, 0, 1);
      break;
    case ffmRotateLeft:
      TransformAboutCentre(Mid, 0, -1, 1, 0);
      break;
    case ffmRotateRight:
      TransformAboutCentre(Mid, 0, 1, -1, 0);
      break;
    case ffmRotateBack:
      TransformAboutCentre(Mid, -1, 0, 0, -1);
      break;
  }
  EditedFiguresTransformed();
}

// Angle is in radians, and a positive one turns clockwise with Y upwards: a quarter turn gives 0,
// 1, -1, 0, the same map as ffmRotateRight.
void TVectorContainer::RotateFigures(double Angle) {
  if (!CanTransform(1)) return;
  const TFlatRect Ext = GetSelectionExtent();
  const TFlatPoint Mid{(Ext.Xmin + Ext.Xmax) / 2, (Ext.Ymin + Ext.Ymax) / 2};
  TransformAboutCentre(Mid, std::cos(Angle), std::sin(Angle), -std::sin(Angle), std::cos(Angle));
  EditedFiguresTransformed();
}

// Moves by a tenth of the visible extent, so the step follows the zoom: with 500 units of height
// in view, up adds 50 to Y.
void TVectorContainer::ShiftFigures(TFiguresShiftDirection Direction) {
  if (!CanTransform(1)) return;
  const TFlatRect V = VisibleFlatExtent();
  TModelPoint D{0, 0};
  switch (Direction) {
    case fsdUp:
      D.Y = (V.Ymax - V.Ymin) / 10;
      break;
    case fsdDown:
      D.Y = (V.Ymin - V.Ymax) / 10;
      break;
    case fsdLeft:
      D.X = (V.Xmin - V.Xmax) / 10;
      break;
    case fsdRight:
      D.X = (V.Xmax - V.Xmin) / 10;
      break;
  }
  EditedLayer()->MoveFiguresFlat(FEditedFigures, D, this);
  EditedFiguresTransformed();
}

}  // namespace tavex
