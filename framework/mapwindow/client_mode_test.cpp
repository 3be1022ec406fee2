/*
 * Exercises the client-driven mode from both ends, with a scripted client on one side and a shown
 * container window on the other. Calls enter through the mode, its automation object, the window's
 * own methods or simulated mouse and key events, pass through the mode's conversions and land in
 * the client, which logs names, keeps some arguments and writes answers into the in/out
 * parameters. The checks compare what the client received with what came back to the caller.
 * Reference counts show who owns a mode and how long its client is held.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/mapwindow/client_mode.h"
#include "framework/mapwindow/container.h"
#include "platform/automation/handles.h"

namespace tavex {
namespace client_mode_test {

// A client that writes down its calls and answers as the test tells it.
class TTestClient : public TComObject, public IContainerModeEvents {
 public:
  // Names in order of arrival. Callbacks that return S_OK directly, such as MouseMove and WndProc,
  // leave no entry here, so Called cannot report them.
  std::vector<std::string> Calls;
  // Answers (unset: the client leaves the argument as it came).
  std::function<void(QString& Caption, int32_t& ImageIndex, int16_t& Enabled, int32_t& ShortCut)> Definition;
  std::function<void(int32_t& Cursor)> Cursor;
  // Copied into Handled by BeforeMenuPopup, MouseDown and MouseUp alike: −1 claims the event as a
  // WordBool true, 0 leaves it to the window.
  int16_t HandleMouse = 0;
  bool TakeKeys = false;
  // 99 is not a TClientMouseButton value, so a callback that did not arrive cannot pass for
  // cmbLeft, which is 0.
  uint32_t LastButton = 99, LastShift = 99, LastKey = 0;
  int32_t LastX = 0, LastY = 0;
  int16_t LastDown = 0;

  HRESULT Activate() override { return Log("Activate"); }
  HRESULT Deactivate() override { return Log("Deactivate"); }
  HRESULT BeforeMenuPopup(int32_t, int32_t, QMenu*, int16_t& Handled) override {
    Handled = HandleMouse;
    return Log("BeforeMenuPopup");
  }
  HRESULT AfterMenuPopup() override { return Log("AfterMenuPopup"); }
  HRESULT GetModeDefinition(QString& Caption, QString& Description, QString&, int32_t& ImageIndex, int16_t& Enabled,
                            int32_t& ShortCut) override {
    // The definition test passes in texts reading "old", so this holds only if the mode empties
    // them before asking the client.
    EXPECT_TRUE(Caption.isEmpty() && Description.isEmpty());
    if (Definition) Definition(Caption, ImageIndex, Enabled, ShortCut);
    return Log("GetModeDefinition");
  }
  HRESULT GetSubModeGroupNumber(int32_t& Count) override {
    Count = 2;
    return Log("GetSubModeGroupNumber");
  }
  // ItemNumber is left alone on purpose of the test below, which expects its own 3 back.
  HRESULT GetSubModeGroupDefinition(int32_t SubModeGroup, QString& GroupName, int32_t&) override {
    GroupName = QStringLiteral("Группа %1").arg(SubModeGroup);
    return Log("GetSubModeGroupDefinition");
  }
  HRESULT GetSubModeDefinition(int32_t, int32_t, QString& Caption, int32_t&, int16_t&, int32_t&) override {
    Caption = QStringLiteral("Вариант");
    return Log("GetSubModeDefinition");
  }
  HRESULT IsSubModeOwnerDraw(int16_t& Value) override {
    Value = 1;  // any non-zero value is true
    return Log("IsSubModeOwnerDraw");
  }
  HRESULT DrawSubModeExample(int32_t, int32_t, int32_t DC, int32_t Left, int32_t Top, int32_t Right,
                             int32_t Bottom) override {
    // DC is a key into the automation handle table, not a device context of the system; the lookup
    // gives back the painter the mode was called with.
    QPainter* canvas = AutomationHandles().Find<QPainter>(uint32_t(DC));
    // Right and Bottom are exclusive while a QRect built from two corners includes both, hence the
    // −1: a rectangle 2, 2, 10, 10 fills pixels 2 to 9.
    canvas->fillRect(QRect(QPoint(Left, Top), QPoint(Right - 1, Bottom - 1)), Qt::red);
    // LastX doubles as storage for the handle, so the test can look it up again after the call has
    // ended.
    LastX = int32_t(DC);
    return Log("DrawSubModeExample");
  }
  HRESULT Idle() override { return Log("Idle"); }
  HRESULT WndProc(int32_t, int32_t, int32_t, int32_t&, int16_t&) override { return S_OK; }
  HRESULT RecreateWindow() override { return Log("RecreateWindow"); }
  HRESULT GetCursor(int32_t, int32_t, int32_t& ACursor) override {
    // The cursor arrives as 0, which is therefore also the result when the client gives no answer.
    EXPECT_EQ(ACursor, 0);
    if (Cursor) Cursor(ACursor);
    return E_FAIL;  // the result is not looked at
  }
  HRESULT MouseDown(uint32_t Button, uint32_t Shift, int32_t X, int32_t Y, int16_t& Handled) override {
    LastButton = Button, LastShift = Shift, LastX = X, LastY = Y;
    Handled = HandleMouse;
    return Log("MouseDown");
  }
  HRESULT MouseUp(uint32_t, uint32_t, int32_t, int32_t, int16_t& Handled) override {
    Handled = HandleMouse;
    return Log("MouseUp");
  }
  HRESULT MouseMove(uint32_t, int32_t, int32_t) override { return S_OK; }
  HRESULT MouseWheel(uint32_t, int32_t, int32_t, int16_t Down, int16_t& Handled) override {
    LastDown = Down;
    // Claims the wheel whatever HandleMouse says, so the wheel check does not depend on the mouse
    // steps before it.
    Handled = -1;
    return Log("MouseWheel");
  }
  HRESULT MouseEnter() override { return S_OK; }
  HRESULT MouseLeave() override { return S_OK; }
  HRESULT KeyDown(uint32_t& Key, uint32_t) override {
    // Recorded before the key is cleared, so a test can see what arrived even when the client
    // takes the key.
    LastKey = Key;
    if (TakeKeys) Key = 0;
    return Log("KeyDown");
  }
  HRESULT KeyUp(uint32_t&, uint32_t) override { return S_OK; }
  HRESULT KeyPress(uint32_t& Key) override {
    // 0x10042 goes out and 0x0042, the letter B, is what the mode's caller sees.
    Key = 0x10000u + 'B';  // only the low 16 bits are taken back
    return Log("KeyPress");
  }
  HRESULT DoTracking(double, double, double& CurrentX, double& CurrentY) override {
    CurrentX = 100;
    CurrentY = 200;
    return Log("DoTracking");
  }
  HRESULT DoTrackedPos(double& X, double&, int16_t& Continue) override {
    X = 7;
    Continue = 0;
    return Log("DoTrackedPos");
  }
  HRESULT Navigate() override { return Log("Navigate"); }
  HRESULT BeforeContentDraw() override { return S_OK; }
  HRESULT AfterContentDraw() override { return S_OK; }
  HRESULT AfterPaint() override { return S_OK; }
  HRESULT BeforePaint() override { return S_OK; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    // The cast to the interface matters: the pointer travels as void*, and the interface part of
    // this object need not start at the same address as the object itself. Other identifiers go to
    // the base class.
    if (iid == IContainerModeEvents::IID) {
      *obj = static_cast<IContainerModeEvents*>(this);
      return true;
    }
    return TComObject::GetInterface(iid, obj);
  }

 private:
  HRESULT Log(const char* Name) {
    Calls.emplace_back(Name);
    return S_OK;
  }
};

class ClientMode : public ::testing::Test {
 public:
  // Runs before each test, so every one starts with an empty call log and a window without modes
  // from earlier tests. The 200 by 200 size keeps the clicks at (30, 40) inside the window.
  void SetUp() override {
    Window = std::make_unique<TCustomContainer>();
    Window->resize(200, 200);
    Window->show();
    Client = MakeComObject<TTestClient>();
  }
  // Tells that a call happened at least once, not when or how often; the log is not cleared during
  // a test.
  bool Called(const char* Name) const {
    return std::find(Client->Calls.begin(), Client->Calls.end(), Name) != Client->Calls.end();
  }
  std::unique_ptr<TCustomContainer> Window;
  // Declared after Window and so released first. A client still registered lives on through the
  // mode's counted reference until the window frees that mode.
  ComPtr<TTestClient> Client;
};

TEST_F(ClientMode, RegisteringMakesAWindowOwnedModeHoldingTheClient) {
  EXPECT_EQ(CreateModeCOM(Window.get(), nullptr), nullptr);
  EXPECT_EQ(RegisterModeCOM(Window.get(), nullptr), nullptr);
  EXPECT_EQ(Window->RegisteredModeCount(), 0);

  // The count is compared with this starting value, so the checks depend on the references added
  // by modes and not on how many the fixture holds.
  const uint32_t before = Client->RefCount();
  TContainerModeCOM* first = RegisterModeCOM(Window.get(), Client.get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Window->RegisteredModeCount(), 1);
  EXPECT_EQ(Client->RefCount(), before + 1);  // the mode keeps its client
  EXPECT_EQ(first->GetIdString(), QStringLiteral("ContainerModeCOM"));
  // The mode's automation object hands back the very callbacks registered.
  EXPECT_EQ(first->Com()->Events().get(), static_cast<IUnknown*>(Client.get()));

  // A second client mode shares the identifier: the first one is found,
  // and the automation objects tell them apart.
  ComPtr<TTestClient> other = MakeComObject<TTestClient>();
  TContainerModeCOM* second = RegisterModeCOM(Window.get(), other.get());
  EXPECT_EQ(Window->GetRegisteredModeById(QStringLiteral("ContainerModeCOM")), first);
  EXPECT_NE(first->Com().get(), second->Com().get());
  ASSERT_TRUE(Window->SelectModeDirect(second, -1, -1));
  EXPECT_EQ(second->Com()->IsActive(), true);
  EXPECT_EQ(first->Com()->IsActive(), false);

  // A mode made alone belongs to the caller and is not registered.
  std::unique_ptr<TContainerModeCOM> loose = CreateModeCOM(Window.get(), Client.get());
  // The registered mode and the loose one each hold the client, which gives two references above
  // the start, while the window's mode count stays at the two registered ones.
  ASSERT_TRUE(loose);
  EXPECT_EQ(Window->RegisteredModeCount(), 2);
  EXPECT_EQ(Client->RefCount(), before + 2);
  // The window does not own this mode, so its reference must be dropped separately before the
  // count can return to its starting value.
  loose.reset();
  // The window frees its modes and lets go of their clients.
  Window.reset();
  EXPECT_EQ(Client->RefCount(), before);
  EXPECT_EQ(other->RefCount(), 1u);
}

// Each case starts from image index 7, shortcut 0x1234 and a disabled mode, values that differ
// from a zeroed default, so an argument the client leaves must really survive the round trip.
TEST_F(ClientMode, DefinitionsKeepWhatTheClientLeaves) {
  TContainerModeCOM* mode = RegisterModeCOM(Window.get(), Client.get());
  ComPtr<IContainerModeHandler> com = mode->Com();
  struct TCase {
    const char* Name;
    std::function<void(QString&, int32_t&, int16_t&, int32_t&)> Answer;
    QString Caption;
    int32_t ImageIndex;
    bool Enabled;
    int32_t ShortCut;
  };
  const TCase cases[] = {
      {"caption only", [](QString& C, int32_t&, int16_t&, int32_t&) { C = QStringLiteral("Мой режим"); },
       QStringLiteral("Мой режим"), 7, false, 0x1234},
      {"everything",
       [](QString& C, int32_t& I, int16_t& E, int32_t& S) {
         C = QStringLiteral("Всё");
         I = 12;
         E = 1;
         // 0x18041 loses its top bit and comes back as 0x8041, that is 32833, not sign-extended
         // into a negative number.
         S = 0x18041;  // wider than a shortcut: the low 16 bits count
       },
       QStringLiteral("Всё"), 12, true, 0x8041},
      {"no answer", nullptr, QString(), 7, false, 0x1234},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The nullptr case makes an empty function, which the client tests for and skips, leaving its
    // arguments as they came.
    Client->Definition = c.Answer;
    QString caption = QStringLiteral("old"), description = QStringLiteral("old"), hint = QStringLiteral("old");
    int32_t imageIndex = 7, shortCut = 0x1234;
    bool enabled = false;
    com->GetModeDefinition(caption, description, hint, imageIndex, enabled, shortCut);
    EXPECT_EQ(caption, c.Caption);
    EXPECT_TRUE(description.isEmpty());
    EXPECT_TRUE(hint.isEmpty());
    EXPECT_EQ(imageIndex, c.ImageIndex);
    EXPECT_EQ(enabled, c.Enabled);
    EXPECT_EQ(shortCut, c.ShortCut);
  }
  // Sub-modes come from the client too.
  EXPECT_EQ(com->SubModeGroupNumber(), 2);
  EXPECT_TRUE(com->HasSubModes());
  QString group;
  // Both numbers must come back unchanged: the client ignores the item count, and its callback has
  // no argument for a group image at all.
  int32_t items = 3, groupImage = 5;
  com->GetSubModeGroupDefinition(1, group, items, groupImage);
  EXPECT_EQ(group, QStringLiteral("Группа 1"));
  EXPECT_EQ(items, 3);
  EXPECT_EQ(groupImage, 5);
  EXPECT_TRUE(com->IsSubModeOwnerDraw());

  // Without a client every answer is neutral.
  mode->SetHandler(nullptr);
  EXPECT_EQ(com->Events().get(), nullptr);
  QString caption = QStringLiteral("old"), description, hint;
  // Without a client the texts are still emptied, but the numbers keep the caller's values, just
  // as in the "no answer" case.
  int32_t imageIndex = 7, shortCut = 0x1234;
  bool enabled = false;
  com->GetModeDefinition(caption, description, hint, imageIndex, enabled, shortCut);
  EXPECT_TRUE(caption.isEmpty());
  EXPECT_EQ(imageIndex, 7);
  EXPECT_EQ(shortCut, 0x1234);
  EXPECT_EQ(com->SubModeGroupNumber(), 0);
  EXPECT_FALSE(com->IsSubModeOwnerDraw());
  EXPECT_EQ(mode->GetCursor(TShiftState{}, 1, 1), 0);
}

TEST_F(ClientMode, CursorIsTheLowHalfOfTheAnswer) {
  TContainerModeCOM* mode = RegisterModeCOM(Window.get(), Client.get());
  EXPECT_EQ(mode->GetCursor(TShiftState{ssLeft}, 5, 5), 0);  // unanswered
  Client->Cursor = [](int32_t& C) { C = 0x30065; };
  // 0x30065 keeps its low 16 bits, 0x65, which is 101. The client returns E_FAIL here too, yet its
  // answer counts.
  EXPECT_EQ(mode->GetCursor(TShiftState{}, 5, 5), 101);
  // The window takes its cursor from the active mode, so the mode must be selected before the same
  // answer can be seen through GetCursorAt.
  ASSERT_TRUE(Window->SelectModeDirect(mode, -1, -1));
  EXPECT_EQ(Window->GetCursorAt(TShiftState{}, 5, 5), 101);
}

TEST_F(ClientMode, TheWindowsInputReachesTheClient) {
  TContainerModeCOM* mode = RegisterModeCOM(Window.get(), Client.get());
  ASSERT_TRUE(Window->SelectModeById(QStringLiteral("ContainerModeCOM"), -1, -1));
  EXPECT_TRUE(Called("Activate"));
  int popups = 0;
  Window->OnPopupMenu = [&](TCustomContainer*, QMenu*&, bool& Handled) {
    ++popups;
    Handled = true;
  };

  // A right click the client takes opens no menu; one it leaves does.
  Client->HandleMouse = -1;
  // A click is a press and a release, and the client claims both. The shift state it gets holds
  // the pressed button beside the Shift key.
  QTest::mouseClick(Window.get(), Qt::RightButton, Qt::ShiftModifier, QPoint(30, 40));
  EXPECT_EQ(Client->LastButton, uint32_t(cmbRight));
  EXPECT_EQ(Client->LastShift, uint32_t(TShiftState{ssShift, ssRight}.Bits()));
  EXPECT_EQ(Client->LastX, 30);
  EXPECT_EQ(Client->LastY, 40);
  EXPECT_EQ(popups, 0);
  // Now BeforeMenuPopup answers 0 as well, so the request goes on to OnPopupMenu and is counted
  // once.
  Client->HandleMouse = 0;
  QTest::mouseClick(Window.get(), Qt::RightButton, {}, QPoint(30, 40));
  EXPECT_EQ(popups, 1);

  // Keys cross whole (Esc does not fit in 16 bits); the mode itself does
  // not leave on Esc.
  QTest::keyClick(Window.get(), Qt::Key_Escape);
  // Qt::Key_Escape is 0x01000000; cut to 16 bits it would arrive as 0.
  EXPECT_EQ(Client->LastKey, uint32_t(Qt::Key_Escape));
  EXPECT_EQ(Window->ActiveMode(), mode);
  int windowKeys = 0;
  Window->OnKeyDown = [&](TCustomContainer*, int& Key, TShiftState) { windowKeys += Key != 0; };
  Client->TakeKeys = true;
  QTest::keyClick(Window.get(), Qt::Key_A);
  EXPECT_EQ(Client->LastKey, uint32_t(Qt::Key_A));
  QChar ch('a');
  // Called on the mode directly, with no window in between, to check the character alone: 'a' goes
  // in and the client's 'B' replaces it.
  mode->KeyPress(ch);
  EXPECT_EQ(ch, QChar('B'));

  // The wheel: Down crosses as a WordBool, Handled comes back.
  bool handled = false;
  Window->ActiveModeMouseWheel(Qt::NoModifier, TPoint{1, 1}, true, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(Client->LastDown, -1);

  // Tracking: the client may move the point and stop the input.
  TFlatPoint current{1, 2};
  Window->ActiveModeTracking(TFlatPoint{0, 0}, current);
  EXPECT_EQ(current.X, 100);
  EXPECT_EQ(current.Y, 200);
  TFlatPoint tracked{1, 1};
  // Starts true, so a false afterwards can only stem from the client's Continue of 0.
  bool proceed = true;
  Window->ActiveModeTrackedPos(tracked, proceed);
  EXPECT_EQ(tracked.X, 7);
  EXPECT_FALSE(proceed);

  // Selecting no mode makes the window leave the current one, which is what brings Deactivate to
  // the client.
  Window->SelectModeDirect(nullptr, -1, -1);
  EXPECT_TRUE(Called("Deactivate"));
}

TEST_F(ClientMode, TheClientDrawsSubModeExamplesThroughAHandle) {
  TContainerModeCOM* mode = RegisterModeCOM(Window.get(), Client.get());
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the painter before the pixels are read.
    QPainter painter(&image);
    TRect rect{2, 2, 10, 10};
    mode->DrawSubModeExample(0, 1, &painter, rect);
  }
  // (5, 5) lies inside the rectangle the client filled; (12, 12) lies beyond its exclusive edge at
  // 10 and keeps the white ground.
  EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(12, 12), QColor(Qt::white));
  // The painter's handle lived for the call only.
  EXPECT_THROW(AutomationHandles().Find<QPainter>(uint32_t(Client->LastX)), EInvalidHandle);
}

}  // namespace client_mode_test
}  // namespace tavex
