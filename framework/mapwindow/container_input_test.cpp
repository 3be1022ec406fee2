/*
 * Drives a shown map window with synthetic mouse, wheel and key events and checks which modes and
 * event handlers react, and in what order. Recording modes and the handlers set by the tests
 * append to one shared log, so a test clears the log, acts, and compares the whole sequence. The
 * fixture builds a fresh window for a test and destroys it before the last clearing, because modes
 * write to the log while they are being freed. An open popup menu or a running drag holds the
 * press call until it ends, so those tests queue a zero-delay timer before the press and finish
 * the menu or the drag from inside it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/mapwindow/container.h"
#include "framework/mapwindow/container_surfaces.h"
#include "framework/mapwindow/mode_handlers.h"
#include "framework/mapwindow/timing.h"

namespace tavex {
namespace container_input_test {

// What the recording modes and the window's events saw, in order.
std::vector<std::string>& Log() {
  // Built on the first call and kept for the whole run, so entries outlive a test until SetUp or
  // TearDown clears them.
  static std::vector<std::string> log;
  return log;
}

// A mode that writes every call it gets into the log, under its data's
// name when it has one.
class TTestModeRecord : public TContainerModeHandler {
  TAVEX_CONTAINER_MODE(TTestModeRecord)
 public:
  using TContainerModeHandler::TContainerModeHandler;
  // The base part still exists while this body runs, so Data() can still supply the name for the
  // last entry.
  ~TTestModeRecord() override { Write("destroyed"); }
  void Activate() override {
    // Logged before the throw, here and in Deactivate(), so a failing call still shows in the
    // sequence.
    Write("activate");
    if (ThrowOnActivate) throw Exception(QStringLiteral("activate"));
  }
  void Reactivate() override { Write("reactivate"); }
  void Deactivate() override {
    Write("deactivate");
    if (ThrowOnDeactivate) throw Exception(QStringLiteral("deactivate"));
  }
  void GetModeDefinition(TModeDefinition& Definition) override {
    // The base fills the definition first; the next line then replaces the description. In the
    // other order the base could overwrite the text that the registry test reads back.
    TContainerModeHandler::GetModeDefinition(Definition);
    Definition.Description = QStringLiteral("Режим записи");
  }
  // Two different answers let a test tell from the window's cursor whether the held left button
  // reached the mode.
  TCursor GetCursor(TShiftState Shift, int32_t, int32_t) override { return Shift.Contains(ssLeft) ? 101 : 100; }
  void MouseDown(Qt::MouseButton Button, TShiftState, int32_t, int32_t, bool& Handled) override {
    Write("down");
    // Assigned on each call, so a false flag also overwrites whatever the window passed in. The
    // same flag answers for the release.
    Handled = HandleButtons;
    (void)Button;
  }
  void MouseUp(Qt::MouseButton, TShiftState, int32_t, int32_t, bool& Handled) override {
    Write("up");
    Handled = HandleButtons;
  }
  void MouseMove(TShiftState, int32_t, int32_t) override {
    if (LogMoves) Write("move");
  }
  void KeyDown(int& Key, TShiftState Shift) override {
    Write("key");
    // The key is zeroed before the base handler runs, so with both flags set the base gets 0 and
    // not Esc.
    if (TakeKey) Key = 0;
    if (EscDefault) TContainerModeHandler::KeyDown(Key, Shift);
  }
  void WndProc(QEvent* Message, bool& Handled) override {
    // With the flag set, other event types still get false, so a release after a swallowed press
    // goes through the window as usual.
    Handled = SwallowPresses && Message->type() == QEvent::MouseButtonPress;
  }
  void BeforeMenuPopup(int32_t, int32_t, QMenu* PopupMenu, QList<QAction*>& LocalItems, bool& Handled) override {
    Write("before menu");
    // The new entry goes into LocalItems and not into the menu; the bar menu test expects the
    // window to show it and take it off again. The menu is the action's parent, so the action is
    // freed with the menu at the latest.
    LocalItems.append(new QAction(QStringLiteral("Своё"), PopupMenu));
    Handled = HandleMenu;
  }
  void AfterMenuPopup() override { Write("after menu"); }
  void MouseWheel(TShiftState, const TPoint& MousePos, bool Down, bool& Handled) override {
    Write(Down ? "wheel down" : "wheel up");
    // Kept as received, without conversion, so the wheel test can check which coordinate system
    // the mode is given.
    WheelPos = MousePos;
    Handled = HandleWheel;
  }
  // Counted and not logged: idle calls come with the passing of time, and entries for them would
  // upset the exact log comparisons.
  void Idle() override { ++Idles; }
  bool HandleWheel = false;
  TPoint WheelPos{0, 0};
  int Idles = 0;

  bool ThrowOnActivate = false;
  bool ThrowOnDeactivate = false;
  bool HandleButtons = false;
  bool HandleMenu = false;
  bool SwallowPresses = false;
  // On by default, so Esc goes on to the base handler, which returns the window to its default
  // mode.
  bool EscDefault = true;
  bool TakeKey = false;
  // Switched off where a closing menu brings pointer moves that a test cannot place in the
  // sequence.
  bool LogMoves = true;

 private:
  void Write(const char* What) {
    // Data is read as a C string, so a mode of this class must be registered with such a string or
    // with null. With kFirst an activation logs "first activate", with null "record activate".
    const char* name = Data() ? static_cast<const char*>(Data()) : "record";
    Log().push_back(std::string(name) + " " + What);
  }
};
TAVEX_DEFINE_CONTAINER_MODE(TTestModeRecord)

class TTestModeOther : public TContainerModeHandler {
  TAVEX_CONTAINER_MODE(TTestModeOther)
 public:
  using TContainerModeHandler::TContainerModeHandler;
};
TAVEX_DEFINE_CONTAINER_MODE(TTestModeOther)

const char* const kFirst = "first";
// The same constants serve as mode data and as log names, so a lookup passes the very pointer that
// the registration passed.
const char* const kSecond = "second";

// Owns the window under test. Mode pointers from Record() belong to the window and become invalid
// when the mode is unregistered or the window is reset.
class ContainerInput : public ::testing::Test {
 public:
  void SetUp() override {
    Log().clear();
    Window = std::make_unique<TCustomContainer>();
    // The tests' numbers rest on this size: x = 150 is inside the window and right of the middle,
    // and a drag from 100 to 60 stays inside it.
    Window->resize(200, 200);
    Window->show();
    // Read before the next line moves the real pointer, otherwise TearDown would put back the
    // wrong place.
    FPointer = QCursor::pos();
    QCursor::setPos(Window->mapToGlobal(QPoint(100, 100)));
  }
  void TearDown() override {
    // The window goes first: its modes log their destruction, and the clearing that follows
    // removes those entries too.
    Window.reset();
    Log().clear();
    // Later tests must not find the pointer resting over their windows.
    QCursor::setPos(FPointer);
  }
  TTestModeRecord* Record(const char* Name) {
    // The last argument makes the mode when it is not there yet, so repeated calls with one name
    // give the same object. The cast holds because the lookup asks for this very class.
    return static_cast<TTestModeRecord*>(Window->GetRegisteredMode(TTestModeRecord::StaticClass(), Name, true));
  }
  void Move(int X, int Y, Qt::KeyboardModifiers Mods = {}, Qt::MouseButtons Buttons = {}) {
    // A move has no button of its own, so NoButton is passed and the held buttons go in Buttons.
    // notify() delivers at once, so the result can be checked on the next line.
    QMouseEvent move(QEvent::MouseMove, QPointF(X, Y), QPointF(Window->mapToGlobal(QPoint(X, Y))), Qt::NoButton,
                     Buttons, Mods);
    qApp->notify(Window.get(), &move);
  }
  void ListenToWindow() {
    Window->OnMouseDown = [](TCustomContainer*, Qt::MouseButton, TShiftState, int32_t, int32_t) {
      Log().push_back("OnMouseDown");
    };
    Window->OnMouseUp = [](TCustomContainer*, Qt::MouseButton, TShiftState, int32_t, int32_t) {
      Log().push_back("OnMouseUp");
    };
    Window->OnMouseMove = [](TCustomContainer*, TShiftState, int32_t, int32_t) { Log().push_back("OnMouseMove"); };
    // Key comes by reference; leaving it alone lets the window go on with its own handling of Esc
    // afterwards.
    Window->OnKeyDown = [](TCustomContainer*, int&, TShiftState) { Log().push_back("OnKeyDown"); };
    Window->OnModeChange = [](TCustomContainer*) { Log().push_back("OnModeChange"); };
  }

  std::unique_ptr<TCustomContainer> Window;
  QPoint FPointer;
};

TEST_F(ContainerInput, RegistryFindsModesByClassDataIdAndName) {
  TContainerModeHandler* explicitMode = Window->RegisterMode_(TTestModeRecord::StaticClass(), kFirst);
  ASSERT_NE(explicitMode, nullptr);
  EXPECT_FALSE(explicitMode->Internal());
  EXPECT_EQ(explicitMode->Container(), Window.get());
  EXPECT_TRUE(Window->ExistsMode(TTestModeRecord::StaticClass(), kFirst));
  EXPECT_FALSE(Window->ExistsMode(TTestModeRecord::StaticClass(), kSecond)) << "same class, other data";
  EXPECT_EQ(Window->GetRegisteredMode(TTestModeRecord::StaticClass(), kSecond, false), nullptr);
  // Same class with other data must give a new mode, marked internal because the lookup made it. A
  // second lookup finds that one again, so the count below stays at 2.
  TContainerModeHandler* made = Window->GetRegisteredMode(TTestModeRecord::StaticClass(), kSecond, true);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, explicitMode);
  EXPECT_TRUE(made->Internal());
  EXPECT_EQ(Window->GetRegisteredMode(TTestModeRecord::StaticClass(), kSecond, true), made) << "made once";
  EXPECT_EQ(Window->RegisteredModeCount(), 2);
  // Without a class there is nothing to make, even with the create flag set.
  EXPECT_EQ(Window->GetRegisteredMode(nullptr, nullptr, true), nullptr);

  // Becomes the third mode, at index 2, after the two recording ones.
  Window->RegisterMode(new TTestModeOther(Window.get(), nullptr));
  EXPECT_EQ(Window->GetRegisteredModeById(QStringLiteral("TestModeOther")), Window->RegisteredModes(2));
  EXPECT_EQ(Window->GetRegisteredModeById(QStringLiteral("testmodeother")), nullptr) << "ids are case-sensitive";
  EXPECT_FALSE(Window->SelectModeById(QStringLiteral("testmodeother"), -1, -1));
  EXPECT_TRUE(Window->SelectModeByName(QStringLiteral("testmodeother"), -1, -1)) << "names ignore case";
  EXPECT_EQ(Window->ActiveModeClass(), TTestModeOther::StaticClass());
  // Two recording modes match this id; the one registered earlier is chosen.
  EXPECT_TRUE(Window->SelectModeById(QStringLiteral("TestModeRecord"), -1, -1));
  EXPECT_EQ(Window->ActiveMode(), explicitMode) << "the first of the class";
  EXPECT_EQ(Window->ModeDescription(), QStringLiteral("Режим записи"));
  EXPECT_FALSE(Window->SelectModeByName(QStringLiteral("Nothing"), -1, -1));
  // Three modes are registered, so 3 is the first index out of range.
  EXPECT_THROW(Window->RegisteredModes(3), EListError);
}

TEST_F(ContainerInput, SwitchingModesDeactivatesTheOldOneFirst) {
  ListenToWindow();
  TTestModeRecord* first = Record(kFirst);
  TTestModeRecord* second = Record(kSecond);
  // Nothing is active yet, so selecting null changes nothing and returns false.
  EXPECT_FALSE(Window->SelectModeDirect(nullptr, -1, -1)) << "no mode to leave";

  // One step of a sequence: the steps run in order on the same window, so each starts from the
  // mode and sub-mode that the one before left. Select is a function so that the call is made
  // inside the loop and not while the table is built.
  struct TStep {
    const char* Name;
    std::function<bool()> Select;
    bool Result;
    std::vector<std::string> Calls;
  };
  // The first step stores sub-mode 2, 3. Passing -1, -1 or 2, 3 again asks for no change, so the
  // mode is merely reactivated and the result is false. Passing -1, 4 keeps group 2 but changes
  // the index, which counts as a real switch: the mode is left, entered again, and the change is
  // reported.
  const std::vector<TStep> steps = {
      {"first", [&] { return Window->SelectModeDirect(first, 2, 3); }, true, {"first activate", "OnModeChange"}},
      {"again", [&] { return Window->SelectModeDirect(first, -1, -1); }, false, {"first reactivate"}},
      {"same sub-mode", [&] { return Window->SelectModeDirect(first, 2, 3); }, false, {"first reactivate"}},
      {"other sub-mode",
       [&] { return Window->SelectModeDirect(first, -1, 4); },
       true,
       {"first deactivate", "first activate", "OnModeChange"}},
      {"other mode",
       [&] { return Window->SelectMode(TTestModeRecord::StaticClass(), kSecond, -1, -1); },
       true,
       {"first deactivate", "second activate", "OnModeChange"}},
      {"none", [&] { return Window->SelectMode(nullptr, nullptr, 5, 5); }, true, {"second deactivate", "OnModeChange"}},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    Log().clear();
    EXPECT_EQ(step.Select(), step.Result);
    EXPECT_EQ(Log(), step.Calls);
  }
  // The last step passed 5, 5 without a mode, and the sub-mode stored in the first mode is still
  // 2, 4.
  EXPECT_EQ(first->SubModeGroup(), 2);
  EXPECT_EQ(first->SubModeIndex(), 4) << "-1 keeps the stored group";
  EXPECT_EQ(Window->ActiveMode(), nullptr);
  EXPECT_FALSE(second->IsActive());
}

TEST_F(ContainerInput, FaultyModesDoNotBlockSwitchingButSubModeErrorsReachTheCaller) {
  TTestModeRecord* first = Record(kFirst);
  TTestModeRecord* second = Record(kSecond);
  first->ThrowOnActivate = true;
  first->ThrowOnDeactivate = true;
  // Activate() throws here, yet the call returns true and the mode counts as active.
  EXPECT_TRUE(Window->SelectModeDirect(first, -1, -1));
  EXPECT_EQ(Window->ActiveMode(), first);
  // Leaving the first mode throws too, and the second one must still take its place.
  EXPECT_TRUE(Window->SelectModeDirect(second, -1, -1));
  EXPECT_EQ(Window->ActiveMode(), second);
  second->ThrowOnDeactivate = true;
  // The mode stays the same and just the sub-mode changes; on this path the exception from
  // Deactivate() comes out of the call.
  EXPECT_THROW(Window->SelectModeDirect(second, 1, 1), Exception);
}

TEST_F(ContainerInput, UnregisteringTheActiveModeLeavesItThenFreesIt) {
  TTestModeRecord* first = Record(kFirst);
  // Stays registered through the first half and moves up to index 0 once the first mode is gone.
  Record(kSecond);
  Window->SelectModeDirect(first, -1, -1);
  Log().clear();
  // Frees the object behind the local pointer, which must not be used after this line.
  EXPECT_TRUE(Window->UnregisterMode(TTestModeRecord::StaticClass(), kFirst));
  EXPECT_EQ(Log(), (std::vector<std::string>{"first deactivate", "first destroyed"}));
  EXPECT_EQ(Window->ActiveMode(), nullptr);
  EXPECT_FALSE(Window->UnregisterMode(TTestModeRecord::StaticClass(), kFirst));

  // By index too: the window never keeps a freed mode active.
  Window->SelectModeDirect(Window->RegisteredModes(0), -1, -1);
  Log().clear();
  Window->UnregisterMode(0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"second deactivate", "second destroyed"}));
  EXPECT_EQ(Window->ActiveMode(), nullptr);
  EXPECT_EQ(Window->RegisteredModeCount(), 0);
}

TEST_F(ContainerInput, DestroyingTheWindowLeavesTheActiveModeBeforeFreeingIt) {
  ListenToWindow();
  Window->SelectModeDirect(Record(kFirst), -1, -1);
  Record(kSecond);
  Log().clear();
  // The handlers are still attached, so a reported mode change would add a fourth entry. TearDown
  // later resets an empty pointer, which does nothing.
  Window.reset();
  ASSERT_EQ(Log().size(), 3u);
  EXPECT_EQ(Log()[0], "first deactivate") << "no mode change is reported by a window that goes";
  // Searched for and not compared by position: the order in which the modes are freed is left
  // open.
  EXPECT_NE(std::find(Log().begin(), Log().end(), "first destroyed"), Log().end());
  EXPECT_NE(std::find(Log().begin(), Log().end(), "second destroyed"), Log().end());
}

TEST_F(ContainerInput, EscReturnsToTheDefaultModeAfterTheModeAndTheEventHadTheirTurn) {
  // ModeKeepsDefaultEsc lets the mode's base handler see the key; the two "takes" flags zero it in
  // the mode or in the window's event.
  struct TCase {
    const char* Name;
    bool ModeKeepsDefaultEsc;
    bool ModeTakesKey;
    bool EventTakesKey;
    bool Switched;
    std::vector<std::string> Calls;
  };
  // With the base handler on, the switch comes before OnKeyDown. With it off, the window switches
  // after the event, provided the key is still there. A key zeroed by the mode still reaches
  // OnKeyDown but no longer switches.
  const TCase cases[] = {
      {"the mode's own Esc", true, false, false, true,
       {"first key", "first deactivate", "OnModeChange", "OnKeyDown"}},
      {"the window's Esc after the event", false, false, false, true,
       {"first key", "OnKeyDown", "first deactivate", "OnModeChange"}},
      {"the event takes the key", false, false, true, false, {"first key", "OnKeyDown"}},
      {"the mode takes the key", false, true, false, false, {"first key", "OnKeyDown"}},
  };
  ListenToWindow();
  // This mode writes nothing to the log, so entering it leaves no entry between "first deactivate"
  // and "OnModeChange".
  Window->SetDefaultMode(TTestModeOther::StaticClass());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Gives the same mode on each pass, so both flags are set anew from the case.
    TTestModeRecord* mode = Record(kFirst);
    mode->EscDefault = c.ModeKeepsDefaultEsc;
    mode->TakeKey = c.ModeTakesKey;
    Window->SelectModeDirect(mode, -1, -1);
    Window->OnKeyDown = [&](TCustomContainer*, int& Key, TShiftState) {
      Log().push_back("OnKeyDown");
      if (c.EventTakesKey) Key = 0;
    };
    // Cleared after the selection, whose own entries differ depending on whether the case before
    // left the mode active.
    Log().clear();
    QTest::keyClick(Window.get(), Qt::Key_Escape);
    EXPECT_EQ(Window->ActiveModeClass() == TTestModeOther::StaticClass(), c.Switched);
    EXPECT_EQ(Log(), c.Calls);
  }
  // Already in the default mode: Esc changes nothing.
  Window->SelectMode(TTestModeOther::StaticClass(), nullptr, -1, -1);
  Log().clear();
  QTest::keyClick(Window.get(), Qt::Key_Escape);
  EXPECT_EQ(Log(), (std::vector<std::string>{"OnKeyDown"}));
}

TEST_F(ContainerInput, MouseReachesTheModeFirstAndTheEventsAfter) {
  ListenToWindow();
  TTestModeRecord* mode = Record(kFirst);
  Window->SelectModeDirect(mode, -1, -1);
  // A press reaches OnMouseDown before the mode, while a release or a move reaches the mode first.
  Log().clear();
  QTest::mousePress(Window.get(), Qt::LeftButton, {}, QPoint(30, 40));
  QTest::mouseRelease(Window.get(), Qt::LeftButton, {}, QPoint(30, 40));
  Move(50, 60);
  EXPECT_EQ(Log(), (std::vector<std::string>{"OnMouseDown", "first down", "first up", "OnMouseUp", "first move",
                                             "OnMouseMove"}));
  EXPECT_EQ(Window->LastMouseDownPos().X, 30);
  EXPECT_EQ(Window->LastMouseDownPos().Y, 40);

  // A mode that handles the release keeps it from the event.
  mode->HandleButtons = true;
  // OnMouseDown still appears, since it runs before the mode is asked; just OnMouseUp is withheld.
  Log().clear();
  QTest::mouseClick(Window.get(), Qt::LeftButton, {}, QPoint(30, 40));
  EXPECT_EQ(Log(), (std::vector<std::string>{"OnMouseDown", "first down", "first up"}));

  // A mode that takes the press event itself ends the window's processing.
  mode->SwallowPresses = true;
  // The press is taken in WndProc(), ahead of both the mode's MouseDown() and the window's
  // OnMouseDown, so nothing is logged.
  Log().clear();
  QTest::mousePress(Window.get(), Qt::LeftButton, {}, QPoint(30, 40));
  EXPECT_TRUE(Log().empty());
  // Lets go of the button so that the next part does not begin with it held; its entries are
  // cleared below.
  QTest::mouseRelease(Window.get(), Qt::LeftButton, {}, QPoint(30, 40));

  // While mouse events are disabled, moves reach nobody.
  mode->SwallowPresses = false;
  Window->DisableMouseEvents();
  Log().clear();
  Move(10, 10);
  EXPECT_TRUE(Log().empty());
  Window->EnableMouseEvents();
}

TEST_F(ContainerInput, MoveReportsTheFlatPositionTheCursorAndTheHint) {
  // The origin is the flat point at the window's top-left corner, and flat Y grows upwards. At a
  // scale of 1 a pointer 50 pixels down is therefore at 200 - 50 = 150.
  Window->SetViewOrigin(TFlatPoint{0, 200});
  TFlatPoint reported{-1, -1};
  Window->OnCursorPosChange = [&](TCustomContainer*, const TFlatPoint& P) { reported = P; };
  Window->OnGetHint = [](TCustomContainer*, int32_t X, int32_t Y, QString& Hint) {
    Hint = X < 100 ? QStringLiteral("слева %1").arg(Y) : QString();
  };
  Move(30, 50);
  EXPECT_DOUBLE_EQ(reported.X, 30);
  EXPECT_DOUBLE_EQ(reported.Y, 150);
  EXPECT_EQ(Window->CurrentHint(), QStringLiteral("слева 50"));
  EXPECT_EQ(Window->toolTip(), QStringLiteral("слева 50"));
  EXPECT_EQ(Window->Cursor(), crArrow) << "no mode: the arrow";
  // The handler gives an empty text from x = 100 on, so the old tool tip must disappear.
  Move(150, 50);
  EXPECT_TRUE(Window->toolTip().isEmpty());

  Window->SelectModeDirect(Record(kFirst), -1, -1);
  Move(150, 50);
  EXPECT_EQ(Window->Cursor(), 100);
  // Same place as the move before, so the held button alone accounts for the other cursor.
  Move(150, 50, {}, Qt::LeftButton);
  EXPECT_EQ(Window->Cursor(), 101) << "the mode sees the held button";
}

TEST_F(ContainerInput, TheCrossCursorFollowsThePointerWhileShown) {
  Move(30, 40);
  EXPECT_EQ(Window->CrossCursorPos().X, -1) << "hidden: not drawn";
  Window->SetCrossCursorVisible(true);
  Move(30, 40);
  EXPECT_EQ(Window->CrossCursorPos().X, 30);
  EXPECT_EQ(Window->CrossCursorPos().Y, 40);
  // A second place shows that the cross moves along and does not stay where it first appeared.
  Move(70, 20);
  EXPECT_EQ(Window->CrossCursorPos().X, 70);
  EXPECT_EQ(Window->CrossCursorPos().Y, 20);
}

TEST_F(ContainerInput, TheWheelAsksTheModeBeforeZooming) {
  TTestModeRecord* mode = Record(kFirst);
  Window->SelectModeDirect(mode, -1, -1);
  // Sends one wheel turn at (50, 60) as a vertical angle; a negative Delta counts as down.
  auto turn = [&](int Delta) {
    const QPoint at(50, 60);
    QWheelEvent wheel(QPointF(at), QPointF(Window->mapToGlobal(at)), QPoint(), QPoint(0, Delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    qApp->notify(Window.get(), &wheel);
  };
  const double scale = Window->ViewScale();
  mode->HandleWheel = true;
  Log().clear();
  turn(-120);
  EXPECT_EQ(Log(), (std::vector<std::string>{"first wheel down"}));
  // Compared exactly, because a wheel taken by the mode must not touch the scale at all.
  EXPECT_EQ(Window->ViewScale(), scale) << "the mode took the wheel";
  EXPECT_EQ(mode->WheelPos.X, Window->mapToGlobal(QPoint(50, 60)).x()) << "screen coordinates";
  mode->HandleWheel = false;
  turn(120);
  // Checks that the scale changed but not which way, since the direction depends on a container
  // setting.
  EXPECT_NE(Window->ViewScale(), scale);
}

TEST_F(ContainerInput, ForcedCursorOverridesTheModeAndTheFormatCursorTurnsMultiWithShiftOrCtrl) {
  Window->SelectModeDirect(Record(kFirst), -1, -1);
  struct TCase {
    TCursor Forced;
    Qt::KeyboardModifiers Mods;
    TCursor Expected;
  };
  // Cursor 119 becomes 124 with Shift or Ctrl, while 130 has no such partner and stays. A forced
  // cursor of 0 means none is forced, so the mode's own 100 shows.
  const TCase cases[] = {
      {119, {}, 119}, {119, Qt::ShiftModifier, 124}, {119, Qt::ControlModifier, 124}, {130, Qt::ShiftModifier, 130},
      {0, Qt::ShiftModifier, 100},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Forced);
    Window->SetForceCursor(c.Forced);
    Move(60, 60, c.Mods);
    EXPECT_EQ(Window->Cursor(), c.Expected);
  }
}

TEST_F(ContainerInput, RightPressOpensThePopupMenuAndTheReleaseNeverReachesTheEvent) {
  ListenToWindow();
  // Closing a menu moves the pointer back over the window.
  Window->OnMouseMove = nullptr;
  QMenu menu;
  menu.addAction(QStringLiteral("Команда"));
  Window->SetPopupMenu(&menu);
  QPoint shownAt;
  bool insideWhileShown = false;
  Window->OnBeforePopupMenu = [&](TCustomContainer*) { Log().push_back("before popup"); };
  Window->OnAfterPopupMenu = [&](TCustomContainer*) { Log().push_back("after popup"); };
  // Queued before the press, because the press does not return until the menu is closed. Position
  // and state are read here, while the menu is still open.
  QTimer::singleShot(0, [&] {
    if (QMenu* shown = TCustomContainer::ShownPopupMenu()) {
      shownAt = shown->pos();
      insideWhileShown = Window->InsidePopupMenu();
      shown->close();
    }
  });
  QTest::mousePress(Window.get(), Qt::RightButton, {}, QPoint(40, 50));
  QTest::mouseRelease(Window.get(), Qt::RightButton, {}, QPoint(40, 50));
  // No OnMouseUp: the right release sent after the menu has closed is not reported.
  EXPECT_EQ(Log(), (std::vector<std::string>{"OnMouseDown", "before popup", "after popup"}));
  EXPECT_TRUE(insideWhileShown);
  EXPECT_FALSE(Window->InsidePopupMenu());
  EXPECT_EQ(Window->CurrentPopupPoint().X, 40);
  EXPECT_EQ(Window->CurrentPopupPoint().Y, 50);
  // The menu opens 15 pixels to the right of and below the click at (40, 50).
  EXPECT_EQ(shownAt, Window->mapToGlobal(QPoint(55, 65))) << "beside the clicked point";

  // The event may take the press or withhold the menu.
  Window->OnPopupMenu = [](TCustomContainer*, QMenu*& Menu, bool&) { Menu = nullptr; };
  Log().clear();
  // With the menu set to null, neither popup event fires, and the release is still not reported.
  QTest::mouseClick(Window.get(), Qt::RightButton, {}, QPoint(40, 50));
  EXPECT_EQ(Log(), (std::vector<std::string>{"OnMouseDown"}));

  // A mode that handles the right button keeps the menu closed.
  Window->OnPopupMenu = nullptr;
  TTestModeRecord* mode = Record(kFirst);
  Window->SelectModeDirect(mode, -1, -1);
  mode->HandleButtons = true;
  Log().clear();
  QTest::mouseClick(Window.get(), Qt::RightButton, {}, QPoint(40, 50));
  EXPECT_EQ(Log(), (std::vector<std::string>{"OnMouseDown", "first down", "first up"}));
}

TEST_F(ContainerInput, BarPopupMenuCarriesTheModesOwnEntriesForThisPopupOnly) {
  TTestModeRecord* mode = Record(kFirst);
  // Closing a menu moves the pointer back over the window.
  mode->LogMoves = false;
  Window->SelectModeDirect(mode, -1, -1);
  QMenu bar;
  bar.addAction(QStringLiteral("Общая"));
  // Menu comes by reference, so the handler supplies the menu for this popup.
  Window->OnBarPopupMenu = [&](TCustomContainer*, QMenu*& Menu, QList<QAction*>&) { Menu = &bar; };
  QStringList shownEntries;
  QTimer::singleShot(0, [&] {
    if (QMenu* shown = TCustomContainer::ShownPopupMenu()) {
      // Collected while the menu is open, since the mode's own entry is taken out again
      // afterwards.
      for (QAction* a : shown->actions()) shownEntries << a->text();
      shown->close();
    }
  });
  Log().clear();
  QTest::mouseClick(Window.get(), Qt::RightButton, {}, QPoint(40, 50));
  EXPECT_EQ(shownEntries, (QStringList{QStringLiteral("Общая"), QStringLiteral("Своё")}));
  EXPECT_EQ(bar.actions().size(), 1) << "the mode's entry is gone after the popup";
  EXPECT_EQ(Log(), (std::vector<std::string>{"first down", "first before menu", "first after menu", "first up"}));

  // The mode may take the popup over.
  mode->HandleMenu = true;
  // Now the mode is asked but no menu opens, so there is no "after menu", and its entry never gets
  // into the bar menu.
  Log().clear();
  QTest::mouseClick(Window.get(), Qt::RightButton, {}, QPoint(40, 50));
  EXPECT_EQ(Log(), (std::vector<std::string>{"first down", "first before menu", "first up"}));
  EXPECT_EQ(bar.actions().size(), 1);
  EXPECT_FALSE(Window->InsidePopupMenu());
}

TEST_F(ContainerInput, MiddlePressAndARightPressWithoutABarMenuDragTheView) {
  struct TCase {
    const char* Name;
    Qt::MouseButton Button;
  };
  const TCase cases[] = {{"middle", Qt::MiddleButton}, {"right, the bar event gives no menu", Qt::RightButton}};
  // The handler leaves the menu null. That is what makes the right press start a drag in the
  // second case.
  Window->OnBarPopupMenu = [](TCustomContainer*, QMenu*&, QList<QAction*>&) {};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Put back for each case, since the case before moved the origin.
    Window->SetViewOrigin(TFlatPoint{0, 200});
    // Runs inside the drag loop that the press below starts. The move is sent first and the
    // release from a second timer, so the loop sees them in separate turns.
    QTimer::singleShot(0, [&] {
      QMouseEvent move(QEvent::MouseMove, QPointF(60, 50), QPointF(Window->mapToGlobal(QPoint(60, 50))),
                       Qt::NoButton, c.Button, Qt::NoModifier);
      qApp->notify(Window.get(), &move);
      QTimer::singleShot(0, [&] { QTest::mouseRelease(Window.get(), c.Button, {}, QPoint(60, 50)); });
    });
    // Returns after the release. The pointer went from x = 100 to x = 60, so the origin moves 100
    // - 60 = 40 to the right at a scale of 1.
    QTest::mousePress(Window.get(), c.Button, {}, QPoint(100, 50));
    EXPECT_DOUBLE_EQ(Window->ViewOrigin().X, 40) << "dragged 40 pixels left";
    EXPECT_DOUBLE_EQ(Window->ViewOrigin().Y, 200);
  }
}

TEST_F(ContainerInput, EveryRegisteredModeIdlesWhileTheWindowIsShown) {
  TTestModeRecord* active = Record(kFirst);
  TTestModeRecord* waiting = Record(kSecond);
  Window->SelectModeDirect(active, -1, -1);
  // Three intervals leave room for a late timer; the test asks for at least one idle call, not for
  // a number of them.
  QTest::qWait(3 * TCustomContainer::kModeIdleInterval);
  EXPECT_GT(active->Idles, 0);
  EXPECT_GT(waiting->Idles, 0) << "active or not";
  Window->hide();
  // Read after hiding, so the wait that follows shows whether idling has really stopped.
  const int before = waiting->Idles;
  QTest::qWait(2 * TCustomContainer::kModeIdleInterval);
  EXPECT_EQ(waiting->Idles, before);
}

TEST_F(ContainerInput, MouseMovesAreTimedInThreeSections) {
  // The measures are shared by the whole process. They are put aside here and moved back at the
  // end, so the count below covers this test's single move.
  std::unique_ptr<TTimeMeasureContext> saved = std::move(ContainerMeasures());
  ContainerMeasures() = std::make_unique<TTimeMeasureContext>(QStringLiteral("ContainerMeasures"), 30);
  Window->SelectModeDirect(Record(kFirst), -1, -1);
  Move(20, 20);
  for (const char* name : {"TCustomContainer.MouseMove", "TCustomContainer.MouseMove:ActiveMode.MouseMove",
                           "TCustomContainer.MouseMove:UpdateCursor", "TCustomContainer.UpdateCursor:WindowFromPoint"}) {
    SCOPED_TRACE(name);
    EXPECT_GT(ContainerMeasures()->Add(QString::fromLatin1(name))->RawResult(), 0);
  }
  // The whole move and the three sections within it make four names; a further section would fail
  // here.
  EXPECT_EQ(ContainerMeasures()->Count(), 4);
  ContainerMeasures() = std::move(saved);
}

TEST_F(ContainerInput, StatusDistancesGiveLengthDeltasAndAngle) {
  struct TCase {
    TModelPoint To;
    const char* Angle;
  };
  // The expected angles do not share one range: (0, -2) is listed as 270.0 but (-1, -1) as -135.0.
  // Equal points have no direction and give 0.0.
  const TCase cases[] = {
      {{1, 1}, "45.0"}, {{0, 2}, "90.0"}, {{0, -2}, "270.0"}, {{0, 0}, "0.0"}, {{-1, -1}, "-135.0"},
  };
  QString message;
  Window->OnStatusMessage = [&](TCustomContainer*, const QString& M) { message = M; };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Angle);
    TModelPoint from{0, 0};
    TModelPoint to = c.To;
    Window->StatusDistances(from, to);
    // Just the start and the end of the message are compared; the deltas between them are not
    // checked.
    EXPECT_TRUE(message.startsWith(QStringLiteral("Длина = $i1"))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("угол = $i1") + QString::fromLatin1(c.Angle) + QStringLiteral("$iw°")))
        << message.toStdString();
  }
  Window->StatusMessageClear();
  EXPECT_TRUE(message.isEmpty());
}

}  // namespace container_input_test
}  // namespace tavex
