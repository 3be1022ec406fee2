// The map window's side of its interaction modes: the registry of modes
// and the switching between them, the order in which mouse, keys and
// window events reach the active mode, the context menus, the cursor, the
// hint and the status texts.

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "framework/mapwindow/container.h"
#include "framework/mapwindow/container_surfaces.h"
#include "framework/mapwindow/timing.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace container_input_impl {

// One popup menu of any map window at a time.
bool& PopupMenuRunning() {
  // One flag for the whole process, shared by every map window; DoPopupMenu returns at once while
  // it is set, so a right click arriving in the menu's own event loop opens no second menu.
  static bool running = false;
  return running;
}

// The menu now inside exec, or null when none is. DoPopupMenu sets it and clears it on every way
// out; ShownPopupMenu hands it to callers.
QMenu*& ShownMenu() {
  static QMenu* menu = nullptr;
  return menu;
}

// The ms tick the hint's expiry is measured with.
uint32_t HintTick() {
  // The clock starts on the first call, which returns about 1000; a call 250 ms later returns
  // about 1250.
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  return uint32_t(clock.elapsed()) + 1000u;
}

// How long a hint stays before the same text is shown again (ms).
constexpr uint32_t kHintPause = 500;

// Passed as the sub-mode group to mark the window's own last deselection, the one call
// SelectModeDirect accepts while FModesDestroying is set. As an int32_t it is negative, so the ">=
// 0" tests there never take it for a real group.
constexpr int32_t kDestroyingGroup = int32_t(0x80000001u);
// UpdateCursorAt replaces this forced cursor by the next one while Ctrl or Shift is held.
constexpr TCursor kFormatCursor = 119;
constexpr TCursor kFormatMultiCursor = 124;

// The way back from ShiftStateOf for the keyboard part; mouse buttons and the double-click mark
// are dropped.
Qt::KeyboardModifiers ModifiersOf(TShiftState Shift) {
  Qt::KeyboardModifiers result;
  if (Shift.Contains(ssShift)) result |= Qt::ShiftModifier;
  if (Shift.Contains(ssCtrl)) result |= Qt::ControlModifier;
  if (Shift.Contains(ssAlt)) result |= Qt::AltModifier;
  return result;
}

// Qt does not let exceptions through its event loop: an input handler's
// silent abort ends quietly, any other error is shown as the application
// shows errors.
template <class F>
void RunInput(F&& Action) {
  try {
    // EAbort is caught ahead of the other clauses, so an abort shows no message. What is caught
    // here ends this one action; the caller goes on with its next statement.
    Action();
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    ui::ShowError(e.Message());
  } catch (const std::exception& e) {
    ui::ShowError(QString::fromUtf8(e.what()));
  }
}

// Resets a flag on every way out.
struct TFlagScope {
  bool& Flag;
  // The destructor writes false, not the former value, so two scopes on the same flag must not
  // nest. DoPopupMenu tests PopupMenuRunning before it opens its scopes.
  explicit TFlagScope(bool& AFlag) : Flag(AFlag) { Flag = true; }
  ~TFlagScope() { Flag = false; }
};

// Times a section of the window's hot path under Name.
struct TMeasureScope {
  QString Name;
  explicit TMeasureScope(const QString& AName) : Name(AName) {
    TTimeMeasureContext::Start(ContainerMeasures().get(), Name, false);
  }
  // Stop has to get the same name as Start, hence the kept copy. Being in the destructor, it also
  // covers early returns, such as the one in UpdateCursorAt when the pointer is elsewhere.
  ~TMeasureScope() { TTimeMeasureContext::Stop(ContainerMeasures().get(), Name); }
};

}  // namespace container_input_impl

// --- The mode registry

TContainerModeHandler* TCustomContainer::RegisteredModes(int32_t Index) const {
  // With 3 modes the indexes 0 to 2 pass; -1 and 3 raise EListError. UnregisterMode(Index) relies
  // on this check and has none of its own.
  if (Index < 0 || Index >= int32_t(FRegisteredModes.size()))
    throw EListError(QStringLiteral("Индекс списка вне границ (%1)").arg(Index));
  return FRegisteredModes[size_t(Index)].get();
}

IModeContainer* TCustomContainer::ModeButtonsContainer() {
  // Made on first use and then kept, so all modes created by RegisterMode_ get the same container.
  if (!FModeButtonsContainer) FModeButtonsContainer = std::make_unique<TContainerModeButtons>(this);
  return FModeButtonsContainer.get();
}

// Makes a handler of the class and gives it to the registry. Returns null, with nothing
// registered, when the class is null, has no Create, or creates something that is not a
// TContainerModeHandler.
TContainerModeHandler* TCustomContainer::RegisterMode_(TContainerModeClassRef AHandlerClass, const void* AHandlerData) {
  if (!AHandlerClass || !AHandlerClass->Create) return nullptr;
  std::unique_ptr<IContainerMode> made = AHandlerClass->Create(ModeButtonsContainer(), AHandlerData);
  auto* handler = dynamic_cast<TContainerModeHandler*>(made.get());
  // A class that makes no mode of the map window cannot serve one.
  if (!handler) return nullptr;
  // RegisterMode puts the raw pointer into its own unique_ptr; without the release two owners
  // would delete the handler. Up to here an unsuitable object is freed by made.
  made.release();
  RegisterMode(handler);
  return handler;
}

// Takes ownership of the handler. The same pointer given twice is ignored, since a second
// unique_ptr to it would free it twice.
void TCustomContainer::RegisterMode(TContainerModeHandler* AHandler) {
  if (!AHandler) return;
  for (const auto& registered : FRegisteredModes)
    if (registered.get() == AHandler) return;
  FRegisteredModes.emplace_back(AHandler);
  if (!FModeIdleTimer) {
    // One timer serves all modes and starts with the first registration. The window is its parent
    // and deletes it; it keeps ticking while the window is hidden, but the modes then get no Idle.
    FModeIdleTimer = new QTimer(this);
    FModeIdleTimer->setInterval(kModeIdleInterval);
    QObject::connect(FModeIdleTimer, &QTimer::timeout, this, [this] {
      if (isVisible() && !FModesDestroying) container_input_impl::RunInput([this] { IdleModes(); });
    });
    FModeIdleTimer->start();
  }
}

bool TCustomContainer::UnregisterMode(TContainerModeClassRef AHandlerClass, const void* AHandlerData) {
  // The lookup passes false for ForceCreate, so a mode that was not registered is not created just
  // to be removed.
  TContainerModeHandler* handler = GetRegisteredMode(AHandlerClass, AHandlerData, false);
  if (!handler) return false;
  // The active mode is left while its handler is still alive, because SelectModeDirect calls
  // Deactivate on it; erasing first would leave FActiveMode dangling.
  if (handler == FActiveMode) SelectModeDirect(nullptr, -1, -1);
  const auto found = std::find_if(FRegisteredModes.begin(), FRegisteredModes.end(),
                                  [handler](const auto& m) { return m.get() == handler; });
  if (found != FRegisteredModes.end()) FRegisteredModes.erase(found);
  return true;
}

void TCustomContainer::UnregisterMode(int32_t Index) {
  TContainerModeHandler* handler = RegisteredModes(Index);
  // The window never keeps an active mode it has freed.
  if (handler == FActiveMode) SelectModeDirect(nullptr, -1, -1);
  // The handler is searched for again by pointer: leaving the mode runs Deactivate and
  // DoModeChange, and if either changed the list, Index could now name another entry.
  const auto found = std::find_if(FRegisteredModes.begin(), FRegisteredModes.end(),
                                  [handler](const auto& m) { return m.get() == handler; });
  if (found != FRegisteredModes.end()) FRegisteredModes.erase(found);
}

// A mode is identified by its class together with its data pointer, so one class can be registered
// several times with different data. With ForceCreate a missing mode is made and marked internal;
// the result is still null if the class cannot make one.
TContainerModeHandler* TCustomContainer::GetRegisteredMode(TContainerModeClassRef AHandlerClass,
                                                           const void* AHandlerData, bool ForceCreate) {
  if (!AHandlerClass) return nullptr;
  for (const auto& handler : FRegisteredModes)
    if (handler->ClassType() == AHandlerClass && handler->Data() == AHandlerData) return handler.get();
  if (!ForceCreate) return nullptr;
  TContainerModeHandler* handler = RegisterMode_(AHandlerClass, AHandlerData);
  if (handler) handler->SetInternal(true);
  return handler;
}

TContainerModeHandler* TCustomContainer::GetRegisteredModeById(const QString& AModeIdString) {
  for (const auto& handler : FRegisteredModes)
    if (handler->GetIdString() == AModeIdString) return handler.get();
  return nullptr;
}

bool TCustomContainer::ExistsMode(TContainerModeClassRef AHandlerClass, const void* AHandlerData) {
  return GetRegisteredMode(AHandlerClass, AHandlerData, false) != nullptr;
}

TContainerModeClassRef TCustomContainer::ActiveModeClass() const {
  return FActiveMode ? FActiveMode->ClassType() : nullptr;
}

QString TCustomContainer::ModeDescription() { return FActiveMode ? FActiveMode->GetModeDescription() : QString(); }

bool TCustomContainer::ActiveModeSupports(const TGUID& IID) const {
  if (!FActiveMode) return false;
  // Modes answer without counting references: nothing to release.
  void* found = nullptr;
  return FActiveMode->QueryInterface(IID, &found) == S_OK && found;
}

void TCustomContainer::IdleModes() {
  // A mode's Idle may register or unregister modes.
  std::vector<TContainerModeHandler*> modes;
  // Iterates over a copy of raw pointers, since a change to FRegisteredModes would invalidate its
  // iterators. Each pointer is looked up in the live list before it is used, so a mode removed by
  // an earlier Idle is skipped; one added during the pass waits for the next tick.
  for (const auto& handler : FRegisteredModes) modes.push_back(handler.get());
  for (TContainerModeHandler* handler : modes) {
    const bool stillThere = std::any_of(FRegisteredModes.begin(), FRegisteredModes.end(),
                                        [handler](const auto& m) { return m.get() == handler; });
    if (stillThere) handler->Idle();
  }
}

// --- Selecting the active mode

bool TCustomContainer::SelectMode(TContainerModeClassRef AHandlerClass, const void* AHandlerData,
                                  int32_t ASubModeGroup, int32_t ASubModeIndex) {
  // A null class means "no mode". Any other class is registered on demand; if it cannot make a
  // handler, null goes on to SelectModeDirect and the window ends up without an active mode.
  if (!AHandlerClass) return SelectModeDirect(nullptr, -1, -1);
  return SelectModeDirect(GetRegisteredMode(AHandlerClass, AHandlerData, true), ASubModeGroup, ASubModeIndex);
}

void TCustomContainer::SelectDefaultMode(bool ForceDefaultSubMode) {
  if (!FDefaultMode) return;
  // Nothing happens if the default mode is already active, so Escape, which comes here through
  // KeyDown, does not disturb its sub-mode.
  if (FActiveMode && FActiveMode->ClassType() == FDefaultMode) return;
  SelectMode(FDefaultMode, nullptr, -1, -1);
  // The class is tested again because the selection may not have taken effect: the class may make
  // no handler, or the window may be going.
  if (ForceDefaultSubMode && FActiveMode && FActiveMode->ClassType() == FDefaultMode)
    FActiveMode->SelectDefaultSubMode();
}

bool TCustomContainer::SelectModeByName(const QString& AModeName, int32_t ASubModeGroup, int32_t ASubModeIndex) {
  // The first letter of the class name is left out of the comparison and case is ignored: a
  // handler named "TAbc" is found as "abc". Only registered modes are searched; none is created.
  for (const auto& handler : FRegisteredModes)
    if (handler->ClassName().mid(1).compare(AModeName, Qt::CaseInsensitive) == 0)
      return SelectModeDirect(handler.get(), ASubModeGroup, ASubModeIndex);
  return false;
}

bool TCustomContainer::SelectModeById(const QString& AModeIdString, int32_t ASubModeGroup, int32_t ASubModeIndex) {
  TContainerModeHandler* handler = GetRegisteredModeById(AModeIdString);
  if (!handler) return false;
  return SelectModeDirect(handler, ASubModeGroup, ASubModeIndex);
}

// All selections end here. A negative group or index means "leave as it is". The result is true
// when the mode or sub-mode was switched, and false when nothing changed or the call was refused.
bool TCustomContainer::SelectModeDirect(TContainerModeHandler* AHandler, int32_t ASubModeGroup,
                                        int32_t ASubModeIndex) {
  // While the window goes, only its own leaving of the active mode runs.
  if (FModesDestroying && ASubModeGroup != container_input_impl::kDestroyingGroup) return false;
  if (!FActiveMode && !AHandler) return false;
  if (AHandler && AHandler == FActiveMode) {
    // Say group 2 is active: a call with (2, -1) finds no difference, calls Reactivate and returns
    // false, while (3, -1) runs Deactivate, SetSubModeGroup(3) and Activate and returns true.
    const bool groupDiffers = ASubModeGroup >= 0 && ASubModeGroup != AHandler->SubModeGroup();
    const bool indexDiffers = ASubModeIndex >= 0 && ASubModeIndex != AHandler->SubModeIndex();
    if (!groupDiffers && !indexDiffers) {
      AHandler->Reactivate();
      return false;
    }
    // The same mode with another sub-mode: its errors reach the caller.
    AHandler->Deactivate();
    // The sub-mode is changed between Deactivate and Activate, so the mode leaves with the old
    // values and starts with the new ones.
    if (ASubModeGroup >= 0) AHandler->SetSubModeGroup(ASubModeGroup);
    if (ASubModeIndex >= 0) AHandler->SetSubModeIndex(ASubModeIndex);
    AHandler->Activate();
  } else {
    // A faulty mode must not block switching.
    if (FActiveMode) {
      try {
        FActiveMode->Deactivate();
      } catch (...) {
      }
    }
    // Set before the sub-mode and Activate, so code they call back already finds the new mode
    // active. If Activate throws, the handler stays the active mode and the result is still true.
    FActiveMode = AHandler;
    if (AHandler) {
      if (ASubModeGroup >= 0) AHandler->SetSubModeGroup(ASubModeGroup);
      if (ASubModeIndex >= 0) AHandler->SetSubModeIndex(ASubModeIndex);
      try {
        AHandler->Activate();
      } catch (...) {
      }
    }
  }
  // A window being destroyed is not repainted and reports no mode change.
  if (!FModesDestroying) {
    Repaint();
    UpdateCursor();
    DoModeChange();
  }
  return true;
}

TCustomContainer::TModesEnder::~TModesEnder() {
  // The flag goes up first: from here event() passes nothing to the mode, and a selection
  // attempted from within Deactivate is refused. The marked call then deactivates the mode, and
  // SelectModeDirect swallows what Deactivate throws, which must not escape a destructor.
  Owner->FModesDestroying = true;
  if (Owner->FActiveMode) Owner->SelectModeDirect(nullptr, container_input_impl::kDestroyingGroup, -1);
  Owner->FActiveMode = nullptr;
}

// --- What other concerns ask the active mode

void TCustomContainer::ActiveModeTrackedPos(TFlatPoint& Pos, bool& Continue) {
  if (FActiveMode) FActiveMode->DoTrackedPos(Pos, Continue);
}

void TCustomContainer::ActiveModeTracking(const TFlatPoint& PreviousPos, TFlatPoint& CurrentPos) {
  if (!FActiveMode) return;
  // The mode works on a copy of the previous position; the caller gets back changes to CurrentPos
  // alone.
  TFlatPoint previous = PreviousPos;
  FActiveMode->DoTracking(previous, CurrentPos);
}

void TCustomContainer::ActiveModeMouseWheel(Qt::KeyboardModifiers Shift, const TPoint& MousePos, bool Down,
                                            bool& Handled) {
  // Cleared first, so without an active mode the wheel counts as not handled.
  Handled = false;
  if (FActiveMode)
    FActiveMode->MouseWheel(ShiftStateOf(Shift, QGuiApplication::mouseButtons()), MousePos, Down, Handled);
}

TCursor TCustomContainer::GetCursorAt(TShiftState Shift, int32_t X, int32_t Y) {
  if (!FActiveMode) return crArrow;
  return FActiveMode->GetCursor(Shift, X, Y);
}

// --- Input

TShiftState TCustomContainer::ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons, bool Double) {
  TShiftState result;
  if (Modifiers & Qt::ShiftModifier) result.Include(ssShift);
  if (Modifiers & Qt::AltModifier) result.Include(ssAlt);
  if (Modifiers & Qt::ControlModifier) result.Include(ssCtrl);
  if (Buttons & Qt::LeftButton) result.Include(ssLeft);
  if (Buttons & Qt::RightButton) result.Include(ssRight);
  if (Buttons & Qt::MiddleButton) result.Include(ssMiddle);
  if (Double) result.Include(ssDouble);
  return result;
}

void TCustomContainer::MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  FTrackDownUsed = false;
  // The event fires before AllowMouseEvents is asked, so it also hears presses that the rest of
  // the method ignores.
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
  FLastMouseDownPos = TPoint{X, Y};
  if (!AllowMouseEvents()) return;
  if (QWidget* form = window(); form && form != this) form->activateWindow();
  // The input loop takes the left button while tracking.
  if (FTracking && Button == Qt::LeftButton) return;
  // While tracking runs, the active mode gets no presses. Otherwise it comes first, and a press it
  // handles opens no menu and starts no pan.
  if (!FTracking && FActiveMode) {
    bool handled = false;
    FActiveMode->MouseDown(Button, Shift, X, Y, handled);
    if (handled) return;
  }
  if (Button == Qt::RightButton) {
    if (FTracking) return;
    // DoPopupMenu reads the clicked point from this field, for the menu's place and for the mode's
    // BeforeMenuPopup, so it must be set before the call.
    FCurrentPopupPoint = TPoint{X, Y};
    DoPopupMenu();
  } else if (Button == Qt::MiddleButton) {
    TrackPan(true, Qt::MiddleButton);
  }
}

void TCustomContainer::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (!AllowMouseEvents()) return;
  const container_input_impl::TMeasureScope whole(QStringLiteral("TCustomContainer.MouseMove"));
  // Snapping overwrites X and Y below. The true pointer position is kept for UpdateCursorAt, which
  // tests whether it lies in the window; tracking, the mode, the cross cursor, OnMouseMove and the
  // hint get the snapped point.
  const int32_t pointerX = X;
  const int32_t pointerY = Y;
  if (FSnapToPoints) {
    TFlatPoint flat = DeviceToFlat(TPoint{X, Y});
    TFlatPoint snapped = SnapToNearestPoint(flat, nullptr);
    TFlatPoint previous = snapped;
    DoTrackHandlerTracking(previous, snapped);
    const TPoint device = FlatToDevice(snapped);
    X = device.X;
    Y = device.Y;
  }
  // The reported position is computed back from whole device pixels, so even after snapping it is
  // the flat point of a pixel, not the exact snapped point.
  DoCursorPosChange(DeviceToFlat(TPoint{X, Y}));
  if (FTracking) TrackMouseMove(container_input_impl::ModifiersOf(Shift), X, Y);
  if (FActiveMode) {
    const container_input_impl::TMeasureScope mode(QStringLiteral("TCustomContainer.MouseMove:ActiveMode.MouseMove"));
    FActiveMode->MouseMove(Shift, X, Y);
  }
  if (FCrossCursorVisible && (FCrossCursorPos.X != X || FCrossCursorPos.Y != Y)) MoveCrossCursor(X, Y);
  {
    const container_input_impl::TMeasureScope cursor(QStringLiteral("TCustomContainer.MouseMove:UpdateCursor"));
    UpdateCursorAt(Shift, pointerX, pointerY);
  }
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
  QString hint;
  GetHint(X, Y, hint);
  SetCurrentHint(hint);
}

void TCustomContainer::MouseUp(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  bool handled = false;
  if (FActiveMode) FActiveMode->MouseUp(Button, Shift, X, Y, handled);
  // A right-button release never reaches the event: the press opened a menu.
  if (handled || Button == Qt::RightButton) return;
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// The mode comes first, then the event, then the Escape test. All three use the same Key
// reference, so a change made on the way decides whether Escape selects the default mode.
void TCustomContainer::KeyDown(int& Key, TShiftState Shift) {
  if (FActiveMode) FActiveMode->KeyDown(Key, Shift);
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
  if (Key == Qt::Key_Escape) SelectDefaultMode(false);
}

void TCustomContainer::KeyUp(int& Key, TShiftState Shift) {
  if (FActiveMode) FActiveMode->KeyUp(Key, Shift);
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TCustomContainer::KeyPress(QChar& Key) {
  if (FActiveMode) FActiveMode->KeyPress(Key);
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TCustomContainer::MouseEnter() {
  // On entering and leaving, the event precedes the mode, the reverse of the order for keys.
  if (OnMouseEnter) OnMouseEnter(this);
  if (FActiveMode) FActiveMode->MouseEnter();
}

void TCustomContainer::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
  if (FActiveMode) FActiveMode->MouseLeave();
}

// --- Qt's events

bool TCustomContainer::event(QEvent* Event) {
  if (FActiveMode && !FModesDestroying) {
    bool handled = false;
    // The mode sees each event before Qt dispatches it. Once it sets handled, QWidget::event is
    // skipped, and with it the mouse, key, enter and leave methods below.
    container_input_impl::RunInput([&] { FActiveMode->WndProc(Event, handled); });
    if (handled) return true;
  }
  const bool result = QWidget::event(Event);
  // The window's native handle was made again.
  if (Event->type() == QEvent::WinIdChange && FActiveMode && !FModesDestroying)
    container_input_impl::RunInput([&] { FActiveMode->RecreateWindow(); });
  return result;
}

void TCustomContainer::mousePressEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  // The pointer is recorded before MouseDown, which may open a menu and stay in its event loop for
  // long.
  FHasPointer = true;
  FLastPointer = p;
  container_input_impl::RunInput(
      [&] { MouseDown(Event->button(), ShiftStateOf(Event->modifiers(), Event->buttons()), p.x(), p.y()); });
  Event->accept();
}

void TCustomContainer::mouseDoubleClickEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  FHasPointer = true;
  FLastPointer = p;
  // Qt sends a double click in place of the second press, so a mode sees MouseDown twice, the
  // second time with ssDouble in the shift state.
  container_input_impl::RunInput(
      [&] { MouseDown(Event->button(), ShiftStateOf(Event->modifiers(), Event->buttons(), true), p.x(), p.y()); });
  Event->accept();
}

void TCustomContainer::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  FHasPointer = true;
  FLastPointer = p;
  container_input_impl::RunInput([&] { MouseMove(ShiftStateOf(Event->modifiers(), Event->buttons()), p.x(), p.y()); });
  Event->accept();
}

void TCustomContainer::mouseReleaseEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  FHasPointer = true;
  FLastPointer = p;
  container_input_impl::RunInput(
      [&] { MouseUp(Event->button(), ShiftStateOf(Event->modifiers(), Event->buttons()), p.x(), p.y()); });
  Event->accept();
}

void TCustomContainer::keyPressEvent(QKeyEvent* Event) {
  container_input_impl::RunInput([&] {
    int key = Event->key();
    KeyDown(key, ShiftStateOf(Event->modifiers(), QGuiApplication::mouseButtons()));
    const QString text = Event->text();
    // Keys without text, such as the arrows, end with KeyDown. Of a longer text only the first
    // QChar is passed on, and changes to key or ch do not flow back into the Qt event.
    if (!text.isEmpty()) {
      QChar ch = text.at(0);
      KeyPress(ch);
    }
  });
  Event->accept();
}

void TCustomContainer::keyReleaseEvent(QKeyEvent* Event) {
  container_input_impl::RunInput([&] {
    int key = Event->key();
    KeyUp(key, ShiftStateOf(Event->modifiers(), QGuiApplication::mouseButtons()));
  });
  Event->accept();
}

void TCustomContainer::enterEvent(QEnterEvent* Event) {
  QWidget::enterEvent(Event);
  FHasPointer = true;
  FLastPointer = Event->position().toPoint();
  container_input_impl::RunInput([&] { MouseEnter(); });
}

void TCustomContainer::leaveEvent(QEvent* Event) {
  QWidget::leaveEvent(Event);
  FHasPointer = false;
  container_input_impl::RunInput([&] { MouseLeave(); });
}

// --- Popup menus

QMenu* TCustomContainer::ShownPopupMenu() { return container_input_impl::ShownMenu(); }

void TCustomContainer::DoBeforePopupMenu() {
  if (OnBeforePopupMenu) OnBeforePopupMenu(this);
}

void TCustomContainer::DoAfterPopupMenu() {
  if (OnAfterPopupMenu) OnAfterPopupMenu(this);
}

// There are two sources of a menu. If OnPopupMenu or FPopupMenu is set, that path is final, even
// when it yields no menu. Otherwise OnBarPopupMenu supplies a shared menu plus local entries,
// which are taken out again on the way out.
void TCustomContainer::DoPopupMenu() {
  if (container_input_impl::PopupMenuRunning()) return;
  const container_input_impl::TFlagScope running(container_input_impl::PopupMenuRunning());
  // The menu opens beside the clicked point, so it does not cover it.
  auto popupAt = [this](QMenu* Menu) {
    // A click at (100, 50) in the window opens the menu at (115, 65), converted to screen
    // coordinates.
    const QPoint screen = mapToGlobal(QPoint(FCurrentPopupPoint.X, FCurrentPopupPoint.Y)) + QPoint(15, 15);
    container_input_impl::ShownMenu() = Menu;
    struct TForget {
      ~TForget() { container_input_impl::ShownMenu() = nullptr; }
    } forget;
    Menu->exec(screen);
  };
  if (OnPopupMenu || FPopupMenu) {
    // OnPopupMenu works on this local pointer, so a menu it chooses holds for this click and
    // FPopupMenu stays as it is.
    QMenu* menu = FPopupMenu;
    bool handled = false;
    if (OnPopupMenu) OnPopupMenu(this, menu, handled);
    if (handled || !menu) return;
    const container_input_impl::TFlagScope inside(FInsidePopupMenu);
    DoBeforePopupMenu();
    popupAt(menu);
    // The chosen command runs before the window goes on.
    QCoreApplication::processEvents();
    DoAfterPopupMenu();
    return;
  }
  if (!OnBarPopupMenu) return;
  QMenu* barMenu = nullptr;
  QList<QAction*> localItems;
  OnBarPopupMenu(this, barMenu, localItems);
  if (!barMenu) {
    // With a handler but no menu, the right button pans the map instead.
    TrackPan(true, Qt::RightButton);
    return;
  }
  const container_input_impl::TFlagScope inside(FInsidePopupMenu);
  // The local entries belong to this popup only.
  auto clearLocal = [&] {
    for (QAction* action : localItems) {
      barMenu->removeAction(action);
      // Actions owned by the bar menu or by nobody are deleted; those with another parent are just
      // taken off the menu. Clearing the list afterwards lets this run twice without a double
      // delete.
      if (action->parent() == barMenu || !action->parent()) delete action;
    }
    localItems.clear();
  };
  // Runs clearLocal on every exit, including the handled return and an exception. It is declared
  // after barMenu and localItems, which clearLocal holds by reference, so it is destroyed before
  // them.
  struct TClear {
    std::function<void()> Run;
    ~TClear() { Run(); }
  } clearOnExit{clearLocal};
  if (FActiveMode) {
    // With an active mode the entries from OnBarPopupMenu are dropped and the mode fills the
    // emptied list with its own.
    clearLocal();
    bool handled = false;
    FActiveMode->BeforeMenuPopup(FCurrentPopupPoint.X, FCurrentPopupPoint.Y, barMenu, localItems, handled);
    if (handled) return;
    // Entries the mode has already placed in the menu keep their position; adding an action again
    // would move it to the end.
    for (QAction* action : localItems)
      if (!barMenu->actions().contains(action)) barMenu->addAction(action);
  }
  DoBeforePopupMenu();
  popupAt(barMenu);
  // Events queued by the chosen command are delivered while the local actions still exist;
  // clearOnExit removes them after this.
  QCoreApplication::processEvents();
  DoAfterPopupMenu();
  if (FActiveMode) FActiveMode->AfterMenuPopup();
}

// --- Cursor and hints

void TCustomContainer::SetForceCursor(TCursor Value) {
  FForceCursor = Value;
  UpdateCursor();
}

void TCustomContainer::UpdateCursor() {
  // For changes without a mouse event, such as a new mode or forced cursor: position, keys and
  // buttons are asked from Qt at this moment.
  const QPoint pointer = mapFromGlobal(QCursor::pos());
  UpdateCursorAt(ShiftStateOf(QGuiApplication::keyboardModifiers(), QGuiApplication::mouseButtons()), pointer.x(),
                 pointer.y());
}

void TCustomContainer::UpdateCursorAt(TShiftState Shift, int32_t X, int32_t Y) {
  // Before Qt has created the native window there is nothing to set a cursor on.
  if (!testAttribute(Qt::WA_WState_Created)) return;
  {
    const container_input_impl::TMeasureScope under(QStringLiteral("TCustomContainer.UpdateCursor:WindowFromPoint"));
    const bool captured = QWidget::mouseGrabber() == this;
    // The cursor is left alone unless the window has grabbed the mouse, is the widget under the
    // pointer, or contains the given point.
    if (!captured && QApplication::widgetAt(QCursor::pos()) != this && !rect().contains(X, Y)) return;
  }
  TCursor cursor;
  // A forced cursor other than 0 outranks the mode, which is then not asked at all; 0 gives the
  // choice back to it.
  if (FForceCursor != 0) {
    cursor = FForceCursor;
    if (cursor == container_input_impl::kFormatCursor && (Shift.Contains(ssCtrl) || Shift.Contains(ssShift)))
      cursor = container_input_impl::kFormatMultiCursor;
  } else {
    cursor = GetCursorAt(Shift, X, Y);
  }
  FCursor = cursor;
  setCursor(ScreenCursor(cursor));
}

void TCustomContainer::SetCurrentHint(const QString& Text) {
  const uint32_t now = container_input_impl::HintTick();
  // MouseMove comes here on every move, so an unchanged text is ignored for 500 ms: set at tick
  // 2000, it is skipped at 2300 and shown anew from 2500 on. A different text passes at once.
  if (Text == FCurrentHint && now < FHintExpireTime) return;
  FCurrentHint = Text;
  FHintExpireTime = now + container_input_impl::kHintPause;
  // Qt leaves a visible tip where it is when the text is the same; hiding it first makes it
  // reappear at the pointer.
  QToolTip::hideText();
  setToolTip(Text);
  // A new hint shows at once, not after the usual pause.
  if (!Text.isEmpty() && isVisible() && underMouse()) QToolTip::showText(QCursor::pos(), Text, this);
}

// --- Status texts

void TCustomContainer::StatusDistances(TModelPoint& Pos1, TModelPoint& Pos2) {
  const double dX = Pos2.X - Pos1.X;
  const double dY = Pos2.Y - Pos1.Y;
  const double length = std::sqrt(dX * dX + dY * dY);
  double angle;
  // A vertical line is handled apart: straight up gives 90, and two equal points give 0. For dX =
  // 3 and dY = 4 the length is 5 and the angle is shown as 53.1.
  if (dX == 0)
    angle = dY > 0 ? 90 : (dY == 0 ? 0 : 270);
  else
    angle = std::atan2(dY, dX) * 180 / M_PI;
  const TModelUnit from = FlatUnit();
  const TModelUnit to = DistanceUnit();
  // All values go into one arg call, which fills the places in a single pass, so a percent sign
  // inside a formatted value is not taken for a place marker.
  StatusMessage(QStringLiteral("Длина = $i1%1$iw, $dX = $i1%2$iw, $dY = $i1%3$iw, угол = $i1%4$iw°")
                    .arg(FormatModelUnitValue(from, to, length), FormatModelUnitValue(from, to, dX),
                         FormatModelUnitValue(from, to, dY), QString::asprintf("%3.1f", angle)));
}

}  // namespace tavex
