#include "framework/mapwindow/refresher.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <memory>

#include "framework/compositions/composition_cache.h"
#include "framework/compositions/compositions_test_support.h"
#include "framework/mapwindow/container.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace refresher_test {

// A window whose content is drawn by a scripted drawer: each drawing-phase
// call counts, takes SliceMs of time and is unfinished while the tick's
// deadline has passed and slices remain.
class TScriptedWindow : public TCustomContainer {
 public:
  int Slices = 0;      // drawing-phase calls so far
  int SlicesNeeded = 1;
  int SliceMs = 0;
  int Finishings = 0;
  bool Throw = false;
  std::function<void()> DuringSlice;

  TScriptedWindow() {
    resize(64, 64);
    OnUpdateContent = [this](TCustomContainer*, QPainter*, TCoordinateTransformator*, TDrawPhase Phase,
                             uint32_t TimeOverTick, std::unique_ptr<TObject>&, bool& UpdateFinished) {
      UpdateFinished = true;
      if (Phase == dpFinishing) ++Finishings;
      if (Phase != dpDrawing) return;
      if (Throw) throw Exception(QStringLiteral("сбой рисования"));
      ++Slices;
      if (DuringSlice) DuringSlice();
      if (SliceMs > 0) QThread::msleep(SliceMs);
      UpdateFinished = Slices >= SlicesNeeded || !DrawTimeIsOver(TimeOverTick);
      if (!UpdateFinished) return;
      // Whatever is left is drawn in the time that remains.
      Slices = std::max(Slices, SlicesNeeded);
    };
  }
};

// Each test starts with a stopped refresher and a short tick budget.
class Refresher : public ::testing::Test {
 protected:
  void SetUp() override {
    FSavedBudget = TRefresher::TimeBudget();
    TRefresher::Instance()->StopRefresh();
  }
  void TearDown() override {
    TRefresher::Instance()->StopRefresh();
    TRefresher::TimeBudget() = FSavedBudget;
  }
  // One tick as the timer would run it.
  static void Tick() {
    TRefresher* refresher = TRefresher::Instance();
    refresher->StartRefresh();
    refresher->RefreshTimerTimer();
  }

 private:
  uint32_t FSavedBudget = 0;
};

TEST_F(Refresher, IsOneNamedQuietTimerOfTenMilliseconds) {
  TRefresher* refresher = TRefresher::Instance();
  EXPECT_EQ(TRefresher::Instance(), refresher);
  EXPECT_EQ(TRefresher::Existing(), refresher);
  EXPECT_EQ(refresher->it(), refresher);
  EXPECT_EQ(refresher->RefreshTimer()->objectName(), QStringLiteral("ContainerRefresherTimer"));
  EXPECT_EQ(refresher->RefreshTimer()->interval(), 10);
  EXPECT_TRUE(refresher->NotInUse());
  EXPECT_FALSE(refresher->Refreshing());
  refresher->StartRefresh();
  EXPECT_TRUE(refresher->Refreshing());
  refresher->StopRefresh();
  EXPECT_FALSE(refresher->Refreshing());
}

TEST_F(Refresher, WithNothingToDrawTheFirstTickStops) {
  Tick();
  EXPECT_FALSE(TRefresher::Instance()->Refreshing());
}

TEST_F(Refresher, AHiddenWindowKeepsItsRedrawUntilShown) {
  TScriptedWindow hidden;
  TScriptedWindow shown;
  shown.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
  // A refresh request starts the refresher.
  hidden.RefreshContent(true, true);
  shown.RefreshContent(true, true);
  EXPECT_TRUE(shown.NeedUpdateContent());

  TRefresher::Instance()->RefreshTimerTimer();
  EXPECT_TRUE(shown.ContentUpdated());
  EXPECT_EQ(hidden.Slices, 0);
  EXPECT_FALSE(hidden.ContentUpdated());
  EXPECT_FALSE(shown.NeedUpdateContent());

  // Showing the window starts it again, and the timer draws it and stops.
  hidden.show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return hidden.ContentUpdated(); }, 2000));
  EXPECT_EQ(hidden.Slices, 1);
  EXPECT_TRUE(QTest::qWaitFor([] { return !TRefresher::Instance()->Refreshing(); }, 2000));
}

TEST_F(Refresher, AFailingWindowLeavesTheOthersDrawing) {
  TScriptedWindow failing;
  TScriptedWindow good;
  failing.Throw = true;
  // The window shows its drawing error and stays usable.
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  failing.show();
  good.show();
  failing.RefreshContent(true, true);
  good.RefreshContent(true, true);
  Tick();
  EXPECT_TRUE(good.ContentUpdated());
  EXPECT_EQ(good.Finishings, 1);
  EXPECT_EQ(answers.LastText(), QStringLiteral("сбой рисования"));
}

TEST_F(Refresher, ALongDrawingIsSlicedAndTheWindowsShareTheTicks) {
  TRefresher::TimeBudget() = 30;
  TScriptedWindow slow;
  TScriptedWindow quick;
  slow.SlicesNeeded = 4;
  slow.SliceMs = 40;
  slow.show();
  quick.show();
  slow.RefreshContent(true, true);
  quick.RefreshContent(true, true);

  // The first tick runs out of time inside the slow window: the quick one
  // waits and the timer keeps running.
  Tick();
  EXPECT_FALSE(slow.ContentUpdated());
  EXPECT_EQ(quick.Slices, 0);
  EXPECT_TRUE(TRefresher::Instance()->Refreshing());

  // The timer finishes both and then stops.
  EXPECT_TRUE(QTest::qWaitFor([] { return !TRefresher::Instance()->Refreshing(); }, 5000));
  EXPECT_TRUE(slow.ContentUpdated());
  EXPECT_TRUE(quick.ContentUpdated());
  EXPECT_EQ(slow.Finishings, 1);
  EXPECT_EQ(quick.Finishings, 1);
}

TEST_F(Refresher, ATickInsideATickReturnsAtOnce) {
  TScriptedWindow window;
  window.show();
  int nestedSlices = -1;
  window.DuringSlice = [&] {
    TRefresher::Instance()->RefreshTimerTimer();
    nestedSlices = window.Slices;
    EXPECT_FALSE(TRefresher::Instance()->NotInUse());
  };
  window.RefreshContent(true, true);
  Tick();
  EXPECT_EQ(nestedSlices, 1);
  EXPECT_EQ(window.Slices, 1);
  EXPECT_TRUE(TRefresher::Instance()->NotInUse());
}

TEST_F(Refresher, FreedDuringItsOwnTickItGoesWhenTheTickEnds) {
  TScriptedWindow window;
  window.show();
  window.DuringSlice = [] { TRefresher::Free(); };
  window.RefreshContent(true, true);
  Tick();
  EXPECT_EQ(TRefresher::Existing(), nullptr);
  EXPECT_TRUE(window.ContentUpdated());
}

TEST_F(Refresher, AWindowFreedDuringATickIsNotDrawn) {
  auto* first = new TScriptedWindow;
  auto* second = new TScriptedWindow;
  first->show();
  second->show();
  first->DuringSlice = [&] { delete second; };
  first->RefreshContent(true, true);
  second->RefreshContent(true, true);
  Tick();
  EXPECT_TRUE(first->ContentUpdated());
  first->DuringSlice = nullptr;
  delete first;
}

TEST_F(Refresher, UpdateContentAllDrawsToTheEndAtOnce) {
  TComposition composition;
  TScriptedWindow window;
  window.SetComposition(&composition);
  window.SlicesNeeded = 3;
  ICompositionContainer* drawing = nullptr;
  window.DuringSlice = [&] { drawing = composition.UpdateContainer(); };
  window.RefreshContent(true, true);
  window.UpdateContentAll();
  EXPECT_TRUE(window.ContentUpdated());
  EXPECT_EQ(window.Finishings, 1);
  EXPECT_EQ(drawing, static_cast<ICompositionContainer*>(&window));
  EXPECT_EQ(composition.UpdateContainer(), nullptr);

  // Complete content: nothing more is drawn.
  const int slices = window.Slices;
  window.UpdateContentAll();
  EXPECT_EQ(window.Slices, slices);
  window.SetComposition(nullptr);
}

TEST_F(Refresher, DrawContentSmoothDrawsTheWholeContentAndRepaints) {
  testing::RegisterTestLayerClass();
  testing::TSampleComposition sample = testing::MakeSampleComposition();
  TCustomContainer window;
  window.resize(64, 64);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.SetComposition(sample.Composition.get());
  // Layer a (0..10 x 0..10, red) fills the top-left 20 x 20 pixels.
  window.SetViewScale(2);
  window.SetViewOrigin(TFlatPoint{0, 10});
  window.ValidateContent();
  QCoreApplication::processEvents();

  const int paints = window.DrawCount();
  window.DrawContentSmooth(2);
  // The tiles show as they come, and the finished picture once more.
  EXPECT_GT(window.DrawCount(), paints);
  const QImage* content = window.GetContent();
  EXPECT_EQ(content->pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(sample.Composition->UpdateContainer(), nullptr);
  // Without a composition there is nothing to draw.
  window.SetComposition(nullptr);
  bool finished = false;
  window.UpdateContentSmooth(2, kDrawNoTimeLimit, false, finished);
  EXPECT_TRUE(finished);
}

}  // namespace refresher_test
}  // namespace tavex
