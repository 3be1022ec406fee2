/*
 * Checks the automation object of a real, shown map window from the client's side, by interface
 * and by member name. The fixture makes the window and holds two references to its one object;
 * each test then acts on one side and looks at the other. Tests that enter a blocking tool queue
 * their user input first, because the tool's own event loop has to deliver it. The tests need a
 * running QApplication and the main thread.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QThread>
#include <atomic>
#include <memory>
#include <thread>

#include "framework/mapwindow/client_mode.h"
#include "framework/mapwindow/container.h"
#include "framework/mapwindow/container_twin.h"
#include "framework/mapwindow/standard_modes.h"
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include "framework/mapwindow/container_test_support.h"
#include <QTimer>
#include "platform/automation/handles.h"

namespace tavex {
namespace container_twin_test {

// A client mode that answers every call and does nothing.
class TQuietClient : public TComObject, public IContainerModeEvents {
 public:
  HRESULT Activate() override { return S_OK; }
  HRESULT Deactivate() override { return S_OK; }
  HRESULT BeforeMenuPopup(int32_t, int32_t, QMenu*, int16_t&) override { return S_OK; }
  HRESULT AfterMenuPopup() override { return S_OK; }
  // Leaves the name and the other answers as the caller set them. The mode can still be selected
  // as ContainerModeCOM further down, so that name does not come from the client.
  HRESULT GetModeDefinition(QString&, QString&, QString&, int32_t&, int16_t&, int32_t&) override { return S_OK; }
  HRESULT GetSubModeGroupNumber(int32_t& Count) override {
    // With zero groups there is no group or sub-mode for a caller to ask about, so the empty
    // answers of the calls below do no harm.
    Count = 0;
    return S_OK;
  }
  HRESULT GetSubModeGroupDefinition(int32_t, QString&, int32_t&) override { return S_OK; }
  HRESULT GetSubModeDefinition(int32_t, int32_t, QString&, int32_t&, int16_t&, int32_t&) override { return S_OK; }
  HRESULT IsSubModeOwnerDraw(int16_t&) override { return S_OK; }
  HRESULT DrawSubModeExample(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override { return S_OK; }
  HRESULT Idle() override { return S_OK; }
  HRESULT WndProc(int32_t, int32_t, int32_t, int32_t&, int16_t&) override { return S_OK; }
  HRESULT RecreateWindow() override { return S_OK; }
  HRESULT GetCursor(int32_t, int32_t, int32_t&) override { return S_OK; }
  HRESULT MouseDown(uint32_t, uint32_t, int32_t, int32_t, int16_t&) override { return S_OK; }
  HRESULT MouseUp(uint32_t, uint32_t, int32_t, int32_t, int16_t&) override { return S_OK; }
  HRESULT MouseMove(uint32_t, int32_t, int32_t) override { return S_OK; }
  HRESULT MouseWheel(uint32_t, int32_t, int32_t, int16_t, int16_t&) override { return S_OK; }
  HRESULT MouseEnter() override { return S_OK; }
  HRESULT MouseLeave() override { return S_OK; }
  HRESULT KeyDown(uint32_t&, uint32_t) override { return S_OK; }
  HRESULT KeyUp(uint32_t&, uint32_t) override { return S_OK; }
  HRESULT KeyPress(uint32_t&) override { return S_OK; }
  HRESULT DoTracking(double, double, double&, double&) override { return S_OK; }
  HRESULT DoTrackedPos(double&, double&, int16_t&) override { return S_OK; }
  HRESULT Navigate() override { return S_OK; }
  HRESULT BeforeContentDraw() override { return S_OK; }
  HRESULT AfterContentDraw() override { return S_OK; }
  HRESULT AfterPaint() override { return S_OK; }
  HRESULT BeforePaint() override { return S_OK; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    // The cast comes before the pointer turns into void*, because the interface may lie at another
    // address than the object. Other ids are left to the base class.
    if (iid == IContainerModeEvents::IID) {
      *obj = static_cast<IContainerModeEvents*>(this);
      return true;
    }
    return TComObject::GetInterface(iid, obj);
  }
};

// Client code that notes the thread it ran on.
class TThreadNote : public TComObject, public IExecutable {
 public:
  // Atomic because Execute would write it on the worker thread if the hand-over to the main thread
  // failed, while the test reads it on its own.
  std::atomic<bool> RanOnMain{false};
  // -1 is the automation True; the test sets 0 for False.
  int16_t Answer = -1;
  HRESULT Execute(int16_t& Value) override {
    RanOnMain = QThread::currentThread() == qApp->thread();
    Value = Answer;
    return S_OK;
  }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == IExecutable::IID) {
      *obj = static_cast<IExecutable*>(this);
      return true;
    }
    return TComObject::GetInterface(iid, obj);
  }
};

// A shown window of 200 × 100 pixels at scale 1 with its origin at (0, 100).
class ContainerTwin : public ::testing::Test {
 protected:
  void SetUp() override {
    Window = std::make_unique<TCustomContainer>();
    Window->resize(200, 100);
    Window->show();
    // Flat y runs upwards and pixels run downwards, so the origin is the flat point of the top
    // left pixel. At scale 1 the window shows flat x from 0 to 200 and y from 0 to 100.
    Window->SetViewOrigin(TFlatPoint{0, 100});
    Window->SetViewScale(1);
    Com = Window->GetCom();
    Twin = Com.As<ICustomContainer>();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use Twin without
    // a check.
    ASSERT_TRUE(Twin);
  }

  // Members are destroyed in reverse order, so the references go before the window unless a test
  // resets the window itself.
  std::unique_ptr<TCustomContainer> Window;
  ComPtr<IDispatch> Com;
  ComPtr<ICustomContainer> Twin;
};

TEST_F(ContainerTwin, TheWindowKeepsOneAutomationObjectWhileClientsHoldIt) {
  EXPECT_EQ(Window->GetCom().get(), Com.get());
  auto* behind = dynamic_cast<ICompositionContainerTwin*>(Com.get());
  ASSERT_NE(behind, nullptr);
  // The cast makes both sides pointers to the same base, which need not have the address of the
  // window object.
  EXPECT_EQ(behind->CompositionContainer(), static_cast<ICompositionContainer*>(Window.get()));
  EXPECT_TRUE(Com.As<ISynchronizedExecutor>());
}

TEST_F(ContainerTwin, PropertiesReachTheWindowByInterfaceAndByName) {
  OleSetProperty(Com.get(), QStringLiteral("ViewScale"), TVariant(2.0));
  EXPECT_DOUBLE_EQ(Window->ViewScale(), 2.0);
  // Written in lower case on purpose: member names are found regardless of case.
  EXPECT_DOUBLE_EQ(OleGetProperty(Com.get(), QStringLiteral("viewscale")).ToDouble(), 2.0);

  OleSetProperty(Com.get(), QStringLiteral("ShowGrid"), TVariant(true));
  EXPECT_TRUE(Window->ShowGrid());
  EXPECT_TRUE(OleGetProperty(Com.get(), QStringLiteral("ShowGrid")).ToBoolean());
  Twin->SetGridSizeX(25);
  EXPECT_DOUBLE_EQ(OleGetProperty(Com.get(), QStringLiteral("GridSizeX")).ToDouble(), 25);
  Twin->SetScrollBars(true);
  // The automation property is a plain boolean while the window has several styles: True becomes
  // ssBoth, False ssNone.
  EXPECT_EQ(Window->ScrollBars(), TCustomContainer::ssBoth);
  Twin->SetScrollBars(false);
  EXPECT_EQ(Window->ScrollBars(), TCustomContainer::ssNone);
  Twin->SetForceCursor(102);
  EXPECT_EQ(Window->ForceCursor(), 102);
  EXPECT_EQ(Twin->ClientWidth(), 200);
  EXPECT_EQ(Twin->ClientHeight(), 100);
}

TEST_F(ContainerTwin, LivePointsAndRectanglesWriteBackAndAnsweredCopiesDoNot) {
  ComPtr<IFlatPoint> origin = Twin->ViewOrigin();
  ASSERT_TRUE(origin);
  EXPECT_DOUBLE_EQ(origin->Y(), 100);
  // The answered point is live: setting X moves the window's own origin from 0 to 30.
  origin->SetX(30);
  EXPECT_DOUBLE_EQ(Window->ViewOrigin().X, 30);

  ComPtr<IFlatRect> image = Twin->ImageFlatExtent();
  ASSERT_TRUE(image);
  const double before = Window->ViewOrigin().X;
  // The extent is a copy, so this write stays in the copy and the origin keeps the value noted
  // before.
  image->SetXmin(-500);
  EXPECT_DOUBLE_EQ(Window->ViewOrigin().X, before);

  // A nil point given as an argument fails the call with the usual message.
  try {
    OleSetProperty(Com.get(), QStringLiteral("ViewOrigin"), TVariant());
    ADD_FAILURE() << "a nil point was accepted";
  } catch (const Exception& e) {
    // Ties the test to the Russian wording, which says that the COM object is unavailable; a
    // reworded message has to be changed here too.
    EXPECT_TRUE(e.Message().contains(QStringLiteral("COM-объект недоступен"))) << e.Message().toStdString();
  }
}

TEST_F(ContainerTwin, ViewHistoryAnswersZeroAndNilWithoutSavedViews) {
  EXPECT_DOUBLE_EQ(Twin->LastViewScale(), 0);
  EXPECT_FALSE(Twin->LastViewOrigin());
  // Saved at scale 1 before the change to 4, so an answer of 1 can only be the saved view and not
  // the current one.
  Twin->SaveCurrentView();
  Twin->SetViewScale(4);
  EXPECT_DOUBLE_EQ(Twin->LastViewScale(), 1);
  ComPtr<IModelPoint> last = Twin->LastViewOrigin();
  ASSERT_TRUE(last);
  EXPECT_DOUBLE_EQ(last->Y(), 100);
}

TEST_F(ContainerTwin, MembersWithoutAWindowOperationFailNamingTheMember) {
  for (const char* member : {"DC", "ContentDC"}) {
    try {
      OleGetProperty(Com.get(), QString::fromLatin1(member));
      // Reached only if the call did not throw, so a silent success counts as a failure.
      ADD_FAILURE() << member << " reported success";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1String(member))) << e.Message().toStdString();
    }
  }
}

TEST_F(ContainerTwin, HandlesComeFromTheHandleTableAndGoWithTheObject) {
  const uint32_t window = uint32_t(Twin->Handle());
  ASSERT_NE(window, 0u);
  EXPECT_EQ(AutomationHandles().Find<QWidget>(window), Window.get());
  const uint32_t content = uint32_t(Twin->ContentBitmap());
  ASSERT_NE(content, 0u);
  EXPECT_EQ(AutomationHandles().Find<QImage>(content), Window->Content());
  // A handle is tied to the type it was made for: asking for the window's number as an image
  // throws instead of answering a wrong pointer.
  EXPECT_THROW(AutomationHandles().Find<QImage>(window), EInvalidHandle);
  EXPECT_EQ(Twin->ContentWidth(), Window->Content()->width());
  // Both references have to go before the object ends. The window is still alive here, so the two
  // failures below are due to the object alone.
  Twin = nullptr;
  Com = nullptr;
  EXPECT_THROW(AutomationHandles().Find<QWidget>(window), EInvalidHandle);
  EXPECT_THROW(AutomationHandles().Find<QImage>(content), EInvalidHandle);
}

TEST_F(ContainerTwin, AnObjectWhoseWindowIsGoneAnswersNeutralValues) {
  // Fetched while the window lives, to try further down what a live point does after its window
  // has gone.
  ComPtr<IFlatPoint> origin = Twin->ViewOrigin();
  Window.reset();
  // Neutral does not mean zero throughout: the view scale answers 1, the last view scale 0.
  EXPECT_DOUBLE_EQ(Twin->ViewScale(), 1.0);
  EXPECT_DOUBLE_EQ(Twin->LastViewScale(), 0);
  EXPECT_FALSE(Twin->ViewOrigin());
  EXPECT_EQ(Twin->Handle(), 0);
  EXPECT_EQ(Twin->RegisteredModeCount(), 0);
  EXPECT_FALSE(Twin->ShowGrid());
  Twin->SetViewScale(5);  // nothing to do, and no failure
  Twin->PrintView(QString());
  origin->SetX(7);  // the window behind the point is gone too
  EXPECT_DOUBLE_EQ(OleGetProperty(Com.get(), QStringLiteral("ViewScale")).ToDouble(), 1.0);
  EXPECT_EQ(dynamic_cast<ICompositionContainerTwin*>(Com.get())->CompositionContainer(), nullptr);
}

TEST_F(ContainerTwin, ClientModesRegisterAndSelectThroughTheWindowsObject) {
  // Modes registered earlier take the indexes 0 to before - 1, so the client's mode is expected at
  // index before.
  const int32_t before = Twin->RegisteredModeCount();
  EXPECT_FALSE(Twin->RegisterModeEvents(nullptr));
  EXPECT_EQ(Twin->RegisteredModeCount(), before);

  ComPtr<TQuietClient> client = MakeComObject<TQuietClient>();
  ComPtr<IContainerModeHandler> mode = Twin->RegisterModeEvents(client.get());
  ASSERT_TRUE(mode);
  EXPECT_EQ(Twin->RegisteredModeCount(), before + 1);
  // Events answers an IUnknown, so the client is converted along the same path before the two
  // addresses are compared.
  EXPECT_EQ(mode->Events().get(), static_cast<IUnknown*>(static_cast<IContainerModeEvents*>(client.get())));
  EXPECT_EQ(Twin->RegisteredModes(before).get(), mode.get());

  Twin->SetActiveMode(mode.get());
  EXPECT_EQ(Twin->ActiveMode().get(), mode.get());
  EXPECT_TRUE(mode->IsActive());

  // An empty name and another window's mode change nothing.
  Twin->SelectModeByName(QString(), -1, -1);
  EXPECT_EQ(Twin->ActiveMode().get(), mode.get());
  // The same client is registered with a second window, which gives a handler of that window's
  // own.
  TCustomContainer other;
  ComPtr<ICustomContainer> otherTwin = other.GetCom().As<ICustomContainer>();
  ComPtr<IContainerModeHandler> foreign = otherTwin->RegisterModeEvents(client.get());
  Twin->SelectMode(foreign.get(), -1, -1);
  EXPECT_EQ(Twin->ActiveMode().get(), mode.get());
  EXPECT_FALSE(foreign->IsActive());

  // By name through the dispatch interface.
  Window->SelectMode(TContainerModePan::StaticClass(), nullptr, -1, -1);
  // The pan mode has to be active by now, or the selection by name below would prove nothing.
  ASSERT_NE(Twin->ActiveMode().get(), mode.get());
  OleCallMethod(Com.get(), QStringLiteral("SelectModeByName"),
                {TVariant(QStringLiteral("ContainerModeCOM")), TVariant(-1), TVariant(-1)});
  EXPECT_EQ(Twin->ActiveMode().get(), mode.get());
}

TEST_F(ContainerTwin, TheMasterWindowIsSetOnlyFromThisKindOfObject) {
  TCustomContainer master;
  ComPtr<ICustomContainer> masterTwin = master.GetCom().As<ICustomContainer>();
  Twin->SetMasterContainer(masterTwin.get());
  EXPECT_EQ(Window->MasterContainer(), &master);
  // The same object comes back, not merely an equal one, because masterTwin still holds it.
  EXPECT_EQ(Twin->MasterContainer().get(), masterTwin.get());
  Twin->SetMasterContainer(nullptr);
  EXPECT_EQ(Window->MasterContainer(), nullptr);
  EXPECT_FALSE(Twin->MasterContainer());
}

TEST_F(ContainerTwin, TheZoomToolsForceTheirCursorOnlyForTheirDuration) {
  Window->SetForceCursor(5);
  // The tool's loop ends on Esc; the cursor is the tool's meanwhile.
  TCursor during = 0;
  // Has to be queued before TrackZoomIn, which blocks: the timer fires inside the tool's own event
  // loop. If it never fired, during would stay 0 and the check for 102 would fail.
  QTimer::singleShot(0, Window.get(), [&] {
    during = Window->ForceCursor();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    qApp->notify(Window.get(), &esc);
  });
  // Leaving by EAbort and returning normally are both accepted; what counts is that the cursor is
  // 5 again either way.
  try {
    Twin->TrackZoomIn();
  } catch (const EAbort&) {
  }
  EXPECT_EQ(during, 102);
  EXPECT_EQ(Window->ForceCursor(), 5);
}

TEST_F(ContainerTwin, SynchronisedExecutionRunsTheClientsCodeOnTheMainThread) {
  ComPtr<ISynchronizedExecutor> executor = Com.As<ISynchronizedExecutor>();
  // Starts as true, so that the False for a nil Executable must really have been written.
  bool value = true;
  executor->SynchronizedExecute(nullptr, value);
  EXPECT_FALSE(value);

  ComPtr<TThreadNote> code = MakeComObject<TThreadNote>();
  executor->SynchronizedExecute(code.get(), value);
  EXPECT_TRUE(value && code->RanOnMain);

  // Both are reset before the worker starts, so nothing is left over from the first run, and the
  // opposite answer is tried.
  code->RanOnMain = false;
  code->Answer = 0;
  std::atomic<bool> done{false};
  bool answer = true;
  // The worker captures locals by reference and waits inside the call. The loop below lets the
  // main thread run the code; joining at once would leave both threads waiting for each other.
  std::thread worker([&] {
    executor->SynchronizedExecute(code.get(), answer);
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
  EXPECT_TRUE(code->RanOnMain);
  EXPECT_FALSE(answer);
}

// Device pixel (x, y) of the fixture's window is the flat point (x, 100 − y).
QPoint Dev(double X, double Y) { return QPoint(int(X), int(100 - Y)); }

TEST_F(ContainerTwin, TrackingInputsAnswerNewObjectsAndNilWhenCancelled) {
  // The limit is static and so shared by all windows. It is set back to 0 at the end, or later
  // tests would run with it.
  TCustomContainer::TrackingTimeLimit() = 5000;
  container_test::TUserScript script;
  TCustomContainer* w = Window.get();
  auto move = [w](double X, double Y) {
    const QPoint p = Dev(X, Y);
    // A move during a drag: no button has changed, but the left one is reported as held.
    QMouseEvent event(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    qApp->notify(w, &event);
  };
  // Start only prepares the steps; they run while the tracking call below waits for input. The
  // press at flat (10, 20) is pixel (10, 80), and the release at (40, 60) is pixel (40, 40).
  script.Then([&] { QTest::mousePress(w, Qt::LeftButton, {}, Dev(10, 20)); })
      .Then([&] { move(40, 60); })
      .Then([&] { QTest::mouseRelease(w, Qt::LeftButton, {}, Dev(40, 60)); })
      .Start();
  // The circle's answer is its bounding square, by name as well.
  TVariant answer = OleCallMethod(Com.get(), QStringLiteral("TrackFlatCircle"), {TVariant()});
  ComPtr<IFlatRect> square = answer.ToUnknown().As<IFlatRect>();
  ASSERT_TRUE(square);
  // The press is the centre and the release lies on the circle: 30 across and 40 up give a radius
  // of 50. Hence x runs from 10 - 50 = -40 to 60, and y from 20 - 50 = -30 to 70.
  EXPECT_DOUBLE_EQ(square->Xmin(), -40);
  EXPECT_DOUBLE_EQ(square->Xmax(), 60);
  EXPECT_DOUBLE_EQ(square->Ymin(), -30);
  EXPECT_DOUBLE_EQ(square->Ymax(), 70);

  // Cancelled with Esc: nil, and the call itself succeeds.
  script.Then([&] { QTest::mouseClick(w, Qt::LeftButton, {}, Dev(10, 10)); })
      .Then([&] { QTest::keyClick(w, Qt::Key_Escape); })
      .Start();
  answer = OleCallMethod(Com.get(), QStringLiteral("TrackFlatPolyline"), {TVariant(3), TVariant()});
  // The variable held the square before, so nil here is the answer of the cancelled call.
  EXPECT_FALSE(answer.ToUnknown());
  TCustomContainer::TrackingTimeLimit() = 0;
}

}  // namespace container_twin_test
}  // namespace tavex
