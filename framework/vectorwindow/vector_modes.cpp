/*
 * Turns mouse, cursor, popup menu and paint events of the vector window into selecting, dragging,
 * transforming and placing figures on its edited layer. The handlers hand results to one another
 * through the window: the selection, the chosen points, the edit phase, the popup figure and the
 * preview being drawn are all read from it and written back. A popup finds the figure first,
 * builds actions from its verbs, and later runs the chosen verb on the figure remembered in the
 * window. A press is tested against handles and frame grips before it falls through to selection,
 * and the block frame is then worked out anew because the next grip test depends on it.
 * StartVectorModes has to run before the window's class references lead to these modes.
 */
#include "framework/vectorwindow/vector_modes.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <algorithm>

#include "core/geometry/numeric.h"
#include "core/geometry/rects.h"
#include "core/product/selection_merge.h"
#include "core/startup/startup.h"
#include "framework/coordinates/transformator.h"
#include "framework/mapwindow/standard_modes.h"
#include "framework/vectors/vector_layer_gui.h"
#include "framework/vectorwindow/vector_container.h"
#include "platform/system/exception.h"
#include "platform/ui/dialogs.h"

namespace tavex {

TAVEX_DEFINE_CONTAINER_MODE(TVectorContainerModeHandler)
TAVEX_DEFINE_CONTAINER_MODE(TContainerModeWithItemPopupMenu)
TAVEX_DEFINE_CONTAINER_MODE(TContainerModeEdit)
TAVEX_DEFINE_CONTAINER_MODE(TContainerModeEditPoints)
TAVEX_DEFINE_CONTAINER_MODE(TContainerModeDraw)

namespace {

namespace smi = standard_modes_impl;

constexpr TCursor kAdjustCursor = 104;
constexpr TCursor kArrowCursor = -2;
// Measured in device units, because GripAt compares in device coordinates; the reach on screen is
// therefore the same at every zoom.
constexpr int32_t kGripTolerance = 5;

bool NoKeys(TShiftState Shift) { return !Shift.Contains(ssShift) && !Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl); }

// The window's class name, checked before the mode is made for it.
TCustomContainer* CheckedWindow(TCustomContainer* Window, const char* ModeClass) {
  // A null window passes, so a mode can exist without one, and the handlers test Container() for
  // null before using it. The check runs while the base constructor's argument is being worked
  // out, so a window of the wrong kind never reaches the base class.
  if (Window && !dynamic_cast<TVectorContainer*>(Window))
    throw Exception(QStringLiteral("Режим %1 может быть применен только для TVectorContainer и его потомков")
                        .arg(QString::fromLatin1(ModeClass)));
  return Window;
}

// The grip of the window's block frame within reach of (X, Y); -1 none.
int32_t GripAt(TVectorContainer* W, int32_t X, int32_t Y) {
  // The frame is the one left by the last UpdateBlockExtent, so code that changes the selection or
  // moves figures must refresh it or the grips are looked for in the old place.
  const TFlatRect& R = W->LastBlockExtent();
  TCoordinateTransformator* T = W->CurrentTransformator(nullptr);
  if (!T || IsEmptyModelRect(R)) return -1;
  return GripAtPoint(T->RectFlatToDevice(R), TPoint{X, Y}, kGripTolerance);
}

TCursor CursorForKeys(TShiftState Shift) {
  Qt::KeyboardModifiers M;
  if (Shift.Contains(ssShift)) M |= Qt::ShiftModifier;
  if (Shift.Contains(ssCtrl)) M |= Qt::ControlModifier;
  if (Shift.Contains(ssAlt)) M |= Qt::AltModifier;
  return SelectCursorForShift(M);
}

// Failures of drawing and placing go to the user as the application shows them.
void ShowFailure(const std::exception& E) {
  // EAbort stands for a silent cancel and must be tested before the other kinds, or the user would
  // get a message for it.
  if (dynamic_cast<const EAbort*>(&E)) return;
  if (auto* X = dynamic_cast<const Exception*>(&E))
    ui::ShowError(X->Message());
  else
    ui::ShowError(QString::fromUtf8(E.what()));
}

}  // namespace

// --- The base of the vector modes

TVectorContainerModeHandler::TVectorContainerModeHandler(TCustomContainer* AContainer, const void* AHandlerData,
                                                         const char* ClassName)
    : TContainerModeHandler(CheckedWindow(AContainer, ClassName), AHandlerData) {}

// The static cast holds only because the constructor has refused every window that is not a
// TVectorContainer; null stays null.
TVectorContainer* TVectorContainerModeHandler::Container() const {
  return static_cast<TVectorContainer*>(TContainerModeHandler::Container());
}

bool TVectorContainerModeHandler::FindPopupFigure(int32_t X, int32_t Y) {
  TVectorContainer* W = Container();
  if (!W) return false;
  TVectorLayer* L = W->EditedLayer();
  // Cleared before the first early return that follows, so a failed search cannot leave the figure
  // of the previous popup behind.
  W->SetCurrentPopupFigure(L, nullptr);
  if (!L) return false;
  TCoordinateTransformator* T = W->CurrentTransformator(L);
  TCoordinateTransformator* View = W->CurrentTransformator(nullptr);
  if (!T || !View) return false;
  TModelPoint Pos = T->PointDeviceToModel(TPoint{X, Y});
  // Kept even when no figure is hit. BeforeMenuPopup and ExecuteVerbClick both read it back, so a
  // verb runs at the point where the menu was opened, not where the menu item was clicked.
  W->SetCurrentPopupModelPoint(Pos);
  // The single edited figure wins over figures drawn above it.
  if (!dynamic_cast<TContainerModeDraw*>(W->ActiveMode()) && W->EditedFigure() &&
      L->DistanceToFigure(W->EditedFigure(), Pos) <= View->DeltaModelPixels(TPoint{X, Y})) {
    W->SetCurrentPopupFigure(L, W->EditedFigure());
    return true;
  }
  // Reached when drawing is active, or when the edited figure is missing or too far away; with no
  // filter given, the layer's own hit test decides.
  TFigure* F = L->GetFigureAtPoint(Pos, T->DeltaModelPixels(TPoint{X, Y}), nullptr, nullptr);
  W->SetCurrentPopupFigure(L, F);
  return F != nullptr;
}

// Runs when the action is triggered, after the menu was built, so it takes the figure and layer
// from the window instead of from the action. The action carries only the verb's index.
void TVectorContainerModeHandler::ExecuteVerbClick(QAction* Sender) {
  TVectorContainer* W = Container();
  if (!W || !Sender) return;
  TFigure* F = W->CurrentPopupFigure();
  TVectorLayer* L = W->CurrentPopupFigureLayer();
  TVectorLayerGui* Gui = L ? L->VectorGui() : nullptr;
  if (!F || !Gui) return;
  // The drawing mode inherits this menu too, so the verb may be chosen while another mode is
  // active. Figure, layer and companion are already in locals by now, so the switch cannot change
  // which figure the verb works on.
  W->SelectMode(TContainerModeEdit::StaticClass(), nullptr, -1, -1);
  TModelPoint Pos = W->CurrentPopupModelPoint();
  // Undoes the complement stored by BeforeMenuPopup: data of -3 gives index 2.
  const int32_t Index = ~Sender->data().toInt();
  try {
    Gui->ExecuteFigureVerb(W, F, Index, Pos);
  } catch (...) {
    // The same clean-up as on success, then the exception goes on to the triggered handler, which
    // shows it. Without it the popup figure would stay set after a failed verb.
    W->SetCurrentPopupFigure(L, nullptr);
    W->UpdateBlockExtent();
    throw;
  }
  W->SetCurrentPopupFigure(L, nullptr);
  W->UpdateBlockExtent();
}

// --- Figure verbs in the popup menu

void TContainerModeWithItemPopupMenu::BeforeMenuPopup(int32_t X, int32_t Y, QMenu* PopupMenu,
                                                      QList<QAction*>& LocalItems, bool& Handled) {
  (void)PopupMenu, (void)Handled;
  TVectorContainer* W = Container();
  // A true answer means that both the figure and its layer were set, which is why the layer is
  // used below without a null test.
  if (!W || !FindPopupFigure(X, Y)) return;
  TVectorLayerGui* Gui = W->CurrentPopupFigureLayer()->VectorGui();
  if (!Gui) return;
  TFigure* F = W->CurrentPopupFigure();
  TModelPoint Pos = W->CurrentPopupModelPoint();
  // All verbs are gathered before any action is made, because the loop below looks one verb ahead
  // to learn whether a verb opens a sub-menu.
  std::vector<TMenuVerb> Verbs;
  const int32_t N = Gui->GetFigureVerbCount(F);
  for (int32_t i = 0; i < N; ++i) Verbs.push_back(Gui->GetFigureVerb(W, F, i, Pos));
  bool BeginGroup = false;
  QMenu* Sub = nullptr;
  QAction* Previous = nullptr;
  // Adds the separator only when an action follows it, in the menu that action goes to. Several
  // dashes in a row thus give one separator, and a dash at the end gives none.
  auto place = [&](QAction* A, QMenu* Into) {
    if (BeginGroup) {
      if (Into)
        Into->addSeparator();
      else {
        auto* Separator = new QAction(nullptr);
        Separator->setSeparator(true);
        LocalItems << Separator;
      }
    }
    BeginGroup = false;
    if (Into)
      Into->addAction(A);
    else
      LocalItems << A;
    Previous = A;
  };
  (void)Previous;
  // For example, "Open", "Order", "_Up", "_Down", "-", "Delete" become Open, then Order with a
  // sub-menu of Up and Down, a separator, and Delete. Delete has index 5 and carries -6.
  for (size_t i = 0; i < Verbs.size(); ++i) {
    const TMenuVerb& V = Verbs[i];
    // Tested before the underscore rule, otherwise "_-" would turn into a nested item captioned
    // "-".
    if (V.Caption == QStringLiteral("-") || V.Caption == QStringLiteral("_-")) {
      BeginGroup = true;
      continue;
    }
    const bool Nested = V.Caption.startsWith(u'_');
    // A verb followed by an underscored one becomes only the title of a sub-menu: it gets no index
    // and no click handler, so its own verb cannot be run from the menu.
    if (!Nested && i + 1 < Verbs.size() && Verbs[i + 1].Caption.startsWith(u'_')) {
      auto* Item = new QAction(V.Caption, nullptr);
      auto* Menu = new QMenu();
      Menu->setTitle(V.Caption);
      Item->setMenu(Menu);
      // The sub-menu goes with its item.
      QObject::connect(Item, &QObject::destroyed, Menu, &QObject::deleteLater);
      place(Item, nullptr);
      Sub = Menu;
      continue;
    }
    // Sub stays in force until the next title, so "Order", "_Up", "-", "_Down" keeps Down under
    // Order, after a separator. An underscored verb that comes first finds Sub null and lands at
    // the top level.
    QMenu* Into = Nested ? Sub : nullptr;
    // Nested actions are owned by their sub-menu and go with it; top-level ones have no Qt parent
    // and are handed over through LocalItems.
    auto* Button = new QAction(Nested ? V.Caption.mid(1) : V.Caption, Into);
    // Only a checked verb is made checkable, so the others show no check state at all.
    Button->setCheckable(V.Checked);
    Button->setChecked(V.Checked);
    Button->setEnabled(!V.Disabled);
    Button->setVisible(V.Visible);
    // The index counts every verb, dashes and titles included, so it matches the numbering of
    // GetFigureVerb and ExecuteFigureVerb.
    Button->setData(~int32_t(i));
    // Exceptions are stopped here because they must not travel through Qt's signal delivery. The
    // lambda holds this mode, so the mode has to outlive the action; the connection itself ends
    // with the button.
    QObject::connect(Button, &QAction::triggered, Button, [this, Button] {
      try {
        ExecuteVerbClick(Button);
      } catch (const std::exception& E) {
        ShowFailure(E);
      }
    });
    place(Button, Into);
  }
  // Asks for a repaint so that BeforePaint can highlight the figure just found.
  W->Invalidate();
}

void TContainerModeWithItemPopupMenu::AfterMenuPopup() {
  if (TVectorContainer* W = Container()) W->Invalidate();
}

void TContainerModeWithItemPopupMenu::BeforePaint() {
  TVectorContainer* W = Container();
  // The figure whose verbs the menu shows stands out meanwhile.
  if (W && W->InsidePopupMenu()) {
    // The highlight is optional: if drawing it fails, it is left out and the base class still does
    // its part of the paint.
    try {
      const TPoint At = W->CurrentPopupPoint();
      W->DrawCurrentFigure(At.X, At.Y, W->CurrentPopupFigureLayer(), W->CurrentPopupFigure());
    } catch (const std::exception&) {
    }
  }
  TVectorContainerModeHandler::BeforePaint();
}

// --- Edit mode

void TContainerModeEdit::Activate() {
  TVectorContainer* W = Container();
  if (!W) return;
  W->SetSnapToPoints(true);
  const size_t N = W->EditedFigures().size();
  // The same rule as PhaseByCount in SelectFigures: nothing selected waits for a selection, one
  // figure takes the window's default phase, several are handled as a group. Keep the two in step.
  W->SetEditPhase(N == 0 ? epSelect : N == 1 ? W->DefaultEditPhase() : epGroup);
  W->UpdateBlockExtent();
  W->Invalidate();
}

void TContainerModeEdit::Deactivate() {
  if (TVectorContainer* W = Container()) {
    W->SetSnapToPoints(false);
    W->Invalidate();
  }
}

TCursor TContainerModeEdit::GetCursor(TShiftState Shift, int32_t X, int32_t Y) {
  TVectorContainer* W = Container();
  TVectorLayer* L = W ? W->EditedLayer() : nullptr;
  if (!L) return kAdjustCursor;
  TCoordinateTransformator* T = W->CurrentTransformator(nullptr);
  // Handles are looked for in the select phase and frame grips in the group phase, as in
  // MouseDown, so the cursor announces what a press would do. While tracking, only the held keys
  // decide.
  if (!W->Tracking() && T) {
    if (W->EditPhase() == epSelect && W->EditedFigure()) {
      const int32_t Index = W->FindHotAdjustPoint(L, W->EditedFigure(), T->PointDeviceToModel(TPoint{X, Y}), false);
      if (Index >= 0) return L->GetAdjustPointCursor(W->EditedFigure(), Index, false);
    } else if (W->EditPhase() == epGroup && !W->EditedFigures().empty()) {
      const int32_t Grip = GripAt(W, X, Y);
      if (Grip >= 0) return GripCursor(Grip);
    }
  }
  return CursorForKeys(Shift);
}

void TContainerModeEdit::GetModeDefinition(TModeDefinition& Definition) {
  TVectorContainer* W = Container();
  smi::FillDefinition(Definition, QStringLiteral("Редактирование"), QStringLiteral("Редактирование\r\nфигур"),
                      QStringLiteral("Режим редактирования фигур"), 411, W && W->IsEditableCurrentLayer(false),
                      "Alt+E");
}

void TContainerModeEdit::GetSubModeGroupDefinition(int SubModeGroup, TSubModeGroupDefinition& Definition) {
  (void)SubModeGroup;
  Definition.GroupName.clear();
  Definition.ItemNumber = 1;
  Definition.ImageIndex = -1;
}

void TContainerModeEdit::GetSubModeDefinition(int SubModeGroup, int SubModeIndex, TSubModeDefinition& Definition) {
  (void)SubModeGroup, (void)SubModeIndex;
  TVectorContainer* W = Container();
  Definition.Caption = QStringLiteral("Редактирование");
  Definition.ImageIndex = 411;
  Definition.Enabled = W && W->IsEditableCurrentLayer(false);
}

// Needs an edited layer, which the callers check. Selected figures are tried first, so a press
// where figures overlap stays with the selection instead of jumping to another figure.
TFigure* TContainerModeEdit::FigureAt(const TModelPoint& Pos) {
  TVectorContainer* W = Container();
  TVectorLayer* L = W->EditedLayer();
  TCoordinateTransformator* T = W->CurrentTransformator(L);
  if (!T) return nullptr;
  TModelPoint P = Pos;
  const double Delta = T->DeltaModelPixels(Pos);
  if (TFigure* F = L->GetFigureAtPoint(P, Delta, &IsSelectedVisibleFigure, nullptr)) return F;
  return L->GetFigureAtPoint(P, Delta, &IsVisibleFigure, nullptr);
}

void TContainerModeEdit::MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y, bool& Handled) {
  TVectorContainer* W = Container();
  TVectorLayer* L = W ? W->EditedLayer() : nullptr;
  if (Button != Qt::LeftButton || !L) return;
  TCoordinateTransformator* T = W->CurrentTransformator(nullptr);
  if (!T) return;
  TModelPoint M = T->PointDeviceToModel(TPoint{X, Y});
  // A double click is dealt with before any dragging or selecting and counts as handled even where
  // no figure is hit.
  if (Shift.Contains(ssDouble)) {
    TFigure* F = L->GetFigureAtPoint(M, T->DeltaModelPixels(TPoint{X, Y}), &IsVisibleFigure, nullptr);
    if (F && F->Visible())
      if (TVectorLayerGui* Gui = L->VectorGui()) Gui->DblClickAction(W, F, M);
    Handled = true;
    return;
  }
  bool Swallowed = false;
  // A failed press (a read-only figure met while dragging, an Esc) ends
  // quietly: the frame is worked out anew below.
  try {
    // Ctrl and Alt together switch off handles and grips, so a selection can be started right on
    // top of them.
    const bool CtrlAlt = Shift.Contains(ssCtrl) && Shift.Contains(ssAlt);
    TFigure* Edited = W->EditedFigure();
    if (W->EditPhase() == epSelect && Edited && !CtrlAlt && W->FindHotAdjustPoint(L, Edited, M, false) >= 0) {
      W->MoveAdjustPoint(X, Y);
      Handled = true;
    } else if (W->EditPhase() == epGroup && !W->EditedFigures().empty() && !CtrlAlt && GripAt(W, X, Y) >= 0) {
      W->MoveBlockPoint(X, Y, false);
      Handled = true;
    } else {
      TFigure* F = FigureAt(M);
      const TFigureArray& List = W->EditedFigures();
      // Only a press without keys on a figure already in the group drags it. With a key held the
      // press goes to SelectFigures, which can change the selection.
      if (W->EditPhase() == epGroup && F && std::find(List.begin(), List.end(), F) != List.end() && NoKeys(Shift)) {
        // If nothing was moved and the press was on the window's edited figure, the phase goes to
        // epSelect. SelectFigures makes the opposite switch to epGroup, so repeated plain clicks
        // on one figure alternate between its handles and the frame.
        if (!W->MoveEditedFigures(false, false) && F == W->EditedFigure()) W->SetEditPhase(epSelect);
      } else {
        SelectFigures(smRectangle);
        Handled = true;
      }
    }
  } catch (...) {
    Swallowed = true;
  }
  // Placed after the catch so that it runs for a failed or cancelled press as well, when figures
  // may already have changed.
  W->UpdateBlockExtent();
  if (Swallowed) Handled = true;
}

// Merges what a region or a click finds into the selection. The window reports a click without a
// region by throwing EPointTracked, so the catch block is the normal path for a single click, not
// an error path.
void TContainerModeEdit::SelectFigures(uint8_t ASelectMode) {
  TVectorContainer* W = Container();
  TVectorLayer* L = W ? W->EditedLayer() : nullptr;
  if (!L) return;
  auto PhaseByCount = [W] {
    const size_t N = W->EditedFigures().size();
    W->SetEditPhase(N == 0 ? epSelect : N == 1 ? W->DefaultEditPhase() : epGroup);
  };
  TFigureArray Found;
  try {
    W->SelectFiguresByRegion(TSelectMode(ASelectMode), &Found);
  } catch (const EPointTracked&) {
    // A plain click picks the figure under the pointer.
    const TShiftState S = CurrentShiftState();
    TPoint P;
    // Falls back to the place of the press when the window does not know where the pointer is.
    if (!W->LastPointerPos(P)) P = W->LastMouseDownPos();
    TCoordinateTransformator* T = W->CurrentTransformator(nullptr);
    TFigure* F = T ? FigureAt(T->PointDeviceToModel(P)) : nullptr;
    if (F && F == W->EditedFigure() && NoKeys(S)) {
      W->SetEditPhase(epGroup);
      W->Invalidate();
      // Leaves at once, because PhaseByCount would put the default phase for one figure over the
      // epGroup just set. MouseDown swallows the exception and marks the press handled; any other
      // caller must expect it.
      throw EAbort();
    }
    if (F) {
      // The merge works on a copy, and the window gets the finished list in one call.
      TFigureArray Edited = W->EditedFigures();
      MergeSelectionByShift(Edited, TFigureArray{F}, S);
      W->SetEditedFigures(Edited);
      W->RefreshContent(true, true);
    } else if (NoKeys(S)) {
      W->SetEditedFigures({});
    }
    PhaseByCount();
    return;
  }
  // Read after the region is finished, so the keys held at its end count and not those held at the
  // press.
  const TShiftState S = CurrentShiftState();
  W->SetEditPhase(epSelect);
  TFigure* Old = W->EditedFigure();
  TFigureArray Edited = W->EditedFigures();
  MergeSelectionByShift(Edited, Found, S);
  // The list is written back unless it is exactly the one figure that was edited before, which
  // spares the window a needless change of selection.
  if (Edited.size() != 1 || Edited[0] != Old)
    W->SetEditedFigures(Edited);
  PhaseByCount();
}

void TContainerModeEdit::SnapTracked(TFlatPoint& Point) {
  TVectorContainer* W = Container();
  if (!W || !W->SnapTracking()) return;
  // Grid first, nearest point second: a point within reach has the last word, and otherwise the
  // grid position remains.
  if (W->SnapToGrid()) Point = W->PointSnapToGrid(Point, false);
  Point = W->SnapToNearestPoint(Point, nullptr);
}

void TContainerModeEdit::DoTracking(TFlatPoint& PreviousPos, TFlatPoint& CurrentPos) {
  (void)PreviousPos;
  SnapTracked(CurrentPos);
}

void TContainerModeEdit::DoTrackedPos(TFlatPoint& Pos, bool& Continue) {
  (void)Continue;
  // The final position gets the same snapping as the positions during the drag, so the result
  // lands where the user saw it.
  SnapTracked(Pos);
}

void TContainerModeEdit::BeforePaint() {
  // The base goes first, so the handles are drawn over the highlighted popup figure.
  TContainerModeWithItemPopupMenu::BeforePaint();
  TVectorContainer* W = Container();
  if (!W || W->EditedFigures().empty() || !W->EditedLayer()) return;
  try {
    QPainter Canvas(W->Memory());
    W->DrawAdjustPoints(&Canvas, W->EditPhase() == epGroup);
  } catch (const std::exception& E) {
    // Cleared, so the failure does not come back with every paint.
    W->SetEditedFigures({});
    ShowFailure(E);
  }
}

// --- Points mode

void TContainerModeEditPoints::Activate() {
  TVectorContainer* W = Container();
  if (!W) return;
  W->SetSnapToPoints(true);
  // Chosen points are indexes into the adjust points of one figure, so those left from an earlier
  // figure would mean nothing here.
  W->SetEditedPoints({});
  W->UpdateBlockExtent();
  W->Invalidate();
}

void TContainerModeEditPoints::Deactivate() {
  if (TVectorContainer* W = Container()) {
    W->SetSnapToPoints(false);
    W->Invalidate();
  }
}

// Finds the handle under the pointer, then accepts it only if it is among the chosen ones. With
// points 2 and 5 chosen, a hit on 5 gives 5, while a hit on 3 gives -1, and the press then selects
// instead of dragging.
int32_t TContainerModeEditPoints::EditedPointAt(int32_t X, int32_t Y) {
  TVectorContainer* W = Container();
  TCoordinateTransformator* T = W->CurrentTransformator(nullptr);
  if (!T || !W->EditedFigure()) return -1;
  const int32_t Index =
      W->FindHotAdjustPoint(W->EditedLayer(), W->EditedFigure(), T->PointDeviceToModel(TPoint{X, Y}), true);
  const auto& Points = W->EditedPoints();
  return Index >= 0 && std::find(Points.begin(), Points.end(), Index) != Points.end() ? Index : -1;
}

TCursor TContainerModeEditPoints::GetCursor(TShiftState Shift, int32_t X, int32_t Y) {
  (void)Shift;
  TVectorContainer* W = Container();
  if (!W || !W->EditedLayer()) return kArrowCursor;
  if (W->EditedFigure() && EditedPointAt(X, Y) >= 0) return kAdjustCursor;
  if (!W->EditedFigures().empty() && W->EditedPoints().size() > 1) {
    const int32_t Grip = GripAt(W, X, Y);
    if (Grip >= 0) return GripCursor(Grip);
  }
  return CursorForKeys(CurrentShiftState());
}

void TContainerModeEditPoints::GetModeDefinition(TModeDefinition& Definition) {
  TVectorContainer* W = Container();
  // The drawing mode makes its preview the edited figure, so the test for an edited figure alone
  // would offer this mode for a figure not yet placed.
  bool Enabled = W && W->IsEditableCurrentLayer(false) && W->EditedFigure() &&
                 !dynamic_cast<TContainerModeDraw*>(W->ActiveMode());
  if (Enabled) {
    // Some handle of the figure must be selectable.
    TVectorLayer* L = W->EditedLayer();
    TCoordinateTransformator* T = W->CurrentTransformator(nullptr);
    Enabled = false;
    const int32_t N = L->GetAdjustPointCount(W->EditedFigure());
    // Stops at the first selectable handle; a figure without handles leaves the mode disabled.
    for (int32_t i = 0; i < N && !Enabled; ++i) Enabled = L->GetAdjustPoint(W->EditedFigure(), i, T).Selectable;
  }
  smi::FillDefinition(Definition, QStringLiteral("Редактирование частей"),
                      QStringLiteral("Редактирование\r\nчастей фигур"), QStringLiteral("Режим редактирования частей фигур"),
                      1061, Enabled, "Alt+X");
}

void TContainerModeEditPoints::MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                                         bool& Handled) {
  (void)Handled;
  TVectorContainer* W = Container();
  if (Button != Qt::LeftButton || !W || !W->EditedLayer() || !W->EditedFigure()) return;
  // The frame is worked out anew however the press ends.
  struct TUpdate {
    // A destructor is used because the two move calls below are outside any try block, and the
    // frame must be refreshed even when they throw.
    TVectorContainer* W;
    ~TUpdate() { W->UpdateBlockExtent(); }
  } Update{W};
  // Frame grips count only with two or more chosen points; with a single point the press goes on
  // to the tests for dragging or selecting.
  if (W->EditedPoints().size() > 1 && GripAt(W, X, Y) >= 0) {
    W->MoveBlockPoint(X, Y, true);
  } else if (EditedPointAt(X, Y) >= 0 && NoKeys(Shift)) {
    W->MoveEditedFigures(true, false);
  } else {
    // A cancelled or failed selection ends quietly and keeps the chosen points, since they are
    // written back only after the region and the merge have succeeded.
    try {
      std::vector<int32_t> Found;
      W->SelectPointsByRegion(smRectangle, &Found);
      std::vector<int32_t> Points = W->EditedPoints();
      // Uses the keys held at the press, unlike the edit mode, which reads them after the region
      // is drawn.
      MergeSelectionByShift(Points, Found, Shift);
      W->SetEditedPoints(Points);
      W->UpdateBlockExtent();
      W->Invalidate();
    } catch (const std::exception&) {
    }
  }
}

void TContainerModeEditPoints::BeforeMenuPopup(int32_t X, int32_t Y, QMenu* PopupMenu, QList<QAction*>& LocalItems,
                                               bool& Handled) {
  (void)PopupMenu, (void)Handled;
  TVectorContainer* W = Container();
  // The delete item is offered only over a point that is already chosen.
  if (!W || !W->EditedLayer() || !W->EditedFigure() || EditedPointAt(X, Y) < 0) return;
  auto* Delete = new QAction(QStringLiteral("Удалить"), nullptr);
  Delete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
  Delete->setData(-1);
  QObject::connect(Delete, &QAction::triggered, Delete, [this] {
    try {
      // The window is fetched again at the click, so an action that outlasts the window's link to
      // the mode does nothing.
      if (TVectorContainer* Window = Container()) Window->DeleteSelection(true, true);
    } catch (const std::exception& E) {
      ShowFailure(E);
    }
  });
  LocalItems << Delete;
}

void TContainerModeEditPoints::BeforePaint() {
  TVectorContainerModeHandler::BeforePaint();
  TVectorContainer* W = Container();
  if (!W || !W->EditedLayer() || !W->EditedFigure()) return;
  try {
    QPainter Canvas(W->Memory());
    W->DrawSelectedAdjustPoints(&Canvas, false, true);
  } catch (const std::exception& E) {
    // With the selection gone the next paint returns early, so the same message is not shown again
    // and again.
    W->SetEditedFigures({});
    ShowFailure(E);
  }
}

// --- Drawing mode

void TContainerModeDraw::Idle() {
  // Passes the chosen figure type to the window, where GetCursor reads it back as group and item.
  if (TVectorContainer* W = Container()) W->SetDrawIndexes(SubModeGroup(), SubModeIndex());
}

void TContainerModeDraw::Activate() {
  TVectorContainer* W = Container();
  if (!W) return;
  W->SetSnapToPoints(true);
  // The selection is emptied because from now on it holds the preview that MouseMove creates.
  if (!W->EditedFigures().empty()) W->SetEditedFigures({});
}

void TContainerModeDraw::Deactivate() {
  if (TVectorContainer* W = Container()) {
    W->SetSnapToPoints(false);
    W->StopEdit();
    W->Invalidate();
  }
}

TCursor TContainerModeDraw::GetCursor(TShiftState Shift, int32_t X, int32_t Y) {
  (void)Shift;
  TVectorContainer* W = Container();
  TVectorLayer* L = W ? W->EditedLayer() : nullptr;
  TVectorLayerGui* Gui = L ? L->VectorGui() : nullptr;
  TCoordinateTransformator* T = W ? W->CurrentTransformator(nullptr) : nullptr;
  if (!Gui || !T || W->Tracking()) return kAdjustCursor;
  TModelPoint Pos = T->PointDeviceToModel(TPoint{X, Y});
  const TCursor C = Gui->GetFigurePlacingCursor(W, Pos, W->DrawGroupIndex(), W->DrawItemIndex());
  // An answer of 0 means the companion names no cursor of its own.
  return C == 0 ? kAdjustCursor : C;
}

void TContainerModeDraw::GetModeDefinition(TModeDefinition& Definition) {
  TVectorContainer* W = Container();
  smi::FillDefinition(Definition, QStringLiteral("Рисование"), QStringLiteral("Создание\r\nновых фигур"),
                      QStringLiteral("Режим создания новых фигур"), 360, W && W->IsEditableCurrentLayer(true),
                      "Alt+D");
}

namespace {

// Gives null when the window, its edited layer or the companion is missing, so callers need a
// single test.
TVectorLayerGui* GuiOf(TVectorContainer* W) {
  TVectorLayer* L = W ? W->EditedLayer() : nullptr;
  return L ? L->VectorGui() : nullptr;
}

}  // namespace

int TContainerModeDraw::GetSubModeGroupNumber() {
  TVectorLayerGui* Gui = GuiOf(Container());
  // Without a companion there is one group, matching the single item and the general caption given
  // by the two definition methods below.
  return Gui ? Gui->GetFigureGroupCount() : 1;
}

void TContainerModeDraw::GetSubModeGroupDefinition(int SubModeGroup, TSubModeGroupDefinition& Definition) {
  if (TVectorLayerGui* Gui = GuiOf(Container())) {
    Definition.ItemNumber = Gui->GetFigureTypeCount(SubModeGroup);
    Definition.GroupName = Gui->GetFigureGroupName(SubModeGroup);
    Definition.ImageIndex = Gui->GetFigureGroupImageIndex(SubModeGroup);
  } else {
    Definition.ItemNumber = 1;
    Definition.GroupName.clear();
    Definition.ImageIndex = -1;
  }
}

void TContainerModeDraw::GetSubModeDefinition(int SubModeGroup, int SubModeIndex, TSubModeDefinition& Definition) {
  if (TVectorLayerGui* Gui = GuiOf(Container()))
    Definition.Caption = Gui->GetFigureTypeName(SubModeGroup, SubModeIndex);
  else
    Definition.Caption = QStringLiteral("Рисование");
}

bool TContainerModeDraw::IsSubModeOwnerDraw() {
  TVectorContainer* W = Container();
  return W && W->EditedLayer();
}

void TContainerModeDraw::DrawSubModeExample(int32_t SubModeGroup, int32_t SubModeIndex, QPainter* Canvas, TRect& Rect) {
  if (TVectorLayerGui* Gui = GuiOf(Container())) Gui->DrawFigureTypeExample(Canvas, Rect, SubModeGroup, SubModeIndex);
}

// Without a preview, a move starts one; later moves carry it along. Positions go from device to
// flat coordinates, where snapping is done, and from there to the model coordinates the companion
// takes.
void TContainerModeDraw::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  (void)Shift;
  TVectorContainer* W = Container();
  TCoordinateTransformator* T = W ? W->CurrentTransformator(nullptr) : nullptr;
  if (!T) return;
  TFlatPoint F = T->PointDeviceToFlat(TPoint{X, Y});
  if (!W->Tracking() && W->SnapTracking()) {
    if (W->SnapToGrid()) F = W->PointSnapToGrid(F, false);
    F = W->SnapToNearestPoint(F, nullptr);
  }
  TVectorLayerGui* Gui = GuiOf(W);
  // While a figure is being placed or a drag is tracked, moves leave the preview alone.
  if (!Gui || W->PlacingFigure() || W->Tracking()) return;
  if (W->DrawedFigure()) {
    F = W->PointSnapToGrid(F, false);
    TModelPoint M = T->PointFlatToModel(F);
    Gui->PlacingFigure(W, W->DrawedFigure(), M);
    return;
  }
  TFigure* Preview = nullptr;
  Gui->StartPlacing(W, SubModeGroup(), SubModeIndex(), Preview);
  // Stored even when it is the marker 1: being non-null, it makes the next move go to
  // PlacingFigure instead of starting again. Such a value must never be dereferenced. A null
  // answer means the next move tries once more.
  W->SetDrawedFigure(Preview);
  // A companion may answer 1 for "placing without a figure": nothing to select.
  if (Preview && reinterpret_cast<intptr_t>(Preview) != 1) W->SetEditedFigures({Preview});
}

void TContainerModeDraw::MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y, bool& Handled) {
  TVectorContainer* W = Container();
  TVectorLayerGui* Gui = GuiOf(W);
  if (Button != Qt::LeftButton || !Gui || !W->IsLayerEditable(W->EditedLayer()) || W->PlacingFigure()) return;
  // Blocks a second press and preview changes in case events arrive while the companion is still
  // placing the figure; the destructor below lifts the flag on every way out.
  W->SetPlacingFigure(true);
  struct TPlacing {
    TVectorContainer* W;
    ~TPlacing() { W->SetPlacingFigure(false); }
  } Placing{W};
  W->MouseMove(Shift, X, Y);
  W->HideCrossCursor();
  TFigure* Fig = W->DrawedFigure();
  // The preview is taken out of the window before placing, so that, whether placing succeeds or
  // fails, the next move begins a fresh one.
  W->SetDrawedFigure(nullptr);
  try {
    Gui->PlaceFigure(W, SubModeGroup(), SubModeIndex(), Fig);
    if (Fig) {
      TVectorLayer* L = W->EditedLayer();
      // Snapped before the window is told, so FigurePlaced and FigureAdded see the figure in its
      // final position.
      L->SnapFigureToGrid(Fig, false, true);
      W->FigurePlaced(Fig);
      W->FigureAdded(L, Fig);
    }
  } catch (const std::exception& E) {
    ShowFailure(E);
  }
  // Set after a failure too, since the user has already been shown the message.
  Handled = true;
}

void TContainerModeDraw::DoTracking(TFlatPoint& PreviousPos, TFlatPoint& CurrentPos) {
  TVectorContainer* W = Container();
  if (!W) return;
  // Snapped before the track handlers run, so they work with the corrected position. Only nearby
  // points attract here; the grid is not applied.
  CurrentPos = W->SnapToNearestPoint(CurrentPos, nullptr);
  W->DoTrackHandlerTracking(PreviousPos, CurrentPos);
}

void TContainerModeDraw::DoTrackedPos(TFlatPoint& Pos, bool& Continue) {
  (void)Continue;
  if (TVectorContainer* W = Container()) Pos = W->SnapToNearestPoint(Pos, nullptr);
}

void RegisterVectorModeProcedures() { RegisterInitProcedure(&StartVectorModes, 0); }

void StartVectorModes() {
  // The three functions return references, so these assignments replace the classes the window
  // refers to; running this again sets the same values.
  VectorDrawModeClass() = TContainerModeDraw::StaticClass();
  VectorEditModeClass() = TContainerModeEdit::StaticClass();
  VectorEditPointsModeClass() = TContainerModeEditPoints::StaticClass();
}

}  // namespace tavex
