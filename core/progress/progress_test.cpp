#include "core/progress/progress.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "core/progress/progress_abort_form.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace {

// A fake clock and keyboard, the hooks recording what was passed on, and
// scripted answers for the abort dialog.
class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgress();
    ProgressSystem().TickCount = [this] { return Tick; };
    ProgressSystem().Now = [this] { return NowValue; };
    ProgressSystem().EscapePressed = [this] {
      const bool pressed = Escape;
      Escape = false;
      return pressed;
    };
    ProgressHooks().OnBegin = [this](int max, const QString& text, bool canAbort) {
      Log << QStringLiteral("begin %1 %2 %3").arg(max).arg(text).arg(canAbort);
    };
    ProgressHooks().OnEnd = [this] { Log << "end"; };
    ProgressHooks().OnPosition = [this](int p) { Shown << p; };
    ProgressHooks().OnText = [this](const QString& t) { Log << "text " + t; };
  }
  void TearDown() override {
    ResetProgress();
    EXPECT_TRUE(Answers.Problems().isEmpty()) << Answers.Problems().join("; ").toStdString();
  }

  ui::ScriptedAnswers Answers;
  uint32_t Tick = 1000;
  TDateTime NowValue = 45000.5;
  bool Escape = false;
  QStringList Log;
  QList<int> Shown;
};

TEST_F(ProgressTest, StepsFromMaxAndSteps) {
  struct TCase {
    int Max, Steps, Step, StoredMax;
  } cases[] = {{1000, 150, 6, 1000}, {1000, 0, 0, 1000}, {1000, 1, 1, 1000},
               {1000, -3, 1, 1000},  {-5, 10, 0, 0},     {100, 150, 0, 100}};
  for (const TCase& c : cases) {
    BeginProgress(c.Max, "x", c.Steps);
    EXPECT_EQ(ProgressState().Step, c.Step) << c.Max << " " << c.Steps;
    EXPECT_EQ(ProgressState().Max, c.StoredMax);
    EndProgress();
  }
  EXPECT_EQ(ProgressState().Level, 0);
}

TEST_F(ProgressTest, OuterLevelBeginsShowsClampsAndEnds) {
  BeginProgress(100, "Загрузка", 0);
  EXPECT_EQ(Answers.BusyDepth(), 1);
  EXPECT_TRUE(IsProgressActive());
  SetProgressPosition(40);
  IncProgress(5);
  SetProgressPosition(110);
  SetProgressPosition(-3);
  EXPECT_EQ(Shown, (QList<int>{40, 45, 100, 0}));
  SetProgressText("Запись");
  EndProgress();
  EndProgress();  // unbalanced: ignored
  EXPECT_EQ(Log, (QStringList{"begin 100 Загрузка 0", "text Запись", "end"}));
  EXPECT_EQ(Answers.BusyDepth(), 0);
  EXPECT_FALSE(IsProgressActive());
}

TEST_F(ProgressTest, UpdatesAreThinnedByStep) {
  BeginProgress(1000, "x", 150);  // Step 6
  for (int p = 1; p <= 20; ++p) SetProgressPosition(p);
  EXPECT_EQ(Shown, (QList<int>{6, 12, 18}));
  EXPECT_EQ(GetProgressPosition(), 20);  // the position moves even when not shown
  EndProgress();
}

TEST_F(ProgressTest, IdleAtMostOncePer100Ms) {
  int idle = 0;
  ProgressHooks().OnIdle = [&] { ++idle; };
  BeginProgress(1000, "x", 150);
  for (int i = 0; i < 10; ++i) {
    Tick += 30;
    SetProgressPosition(1);
  }
  // 300 ms in steps of 30: idle after 120, 240 ms.
  EXPECT_EQ(idle, 2);
  EndProgress();
}

TEST_F(ProgressTest, NestedRangeMapsIntoTheOuterRange) {
  BeginProgress(100, "outer", 0);
  BeginProgressRange(10, 19);
  EXPECT_FALSE(IsProgressActive());
  BeginProgress(9, "inner", 0);
  SetProgressPosition(9);
  SetProgressPosition(5);
  EXPECT_EQ(GetProgressPosition(), 5);
  IncProgress(2);
  SetProgressPosition(50);  // clamped to SubMax
  EndProgress();            // the nested operation ends at RangeTo
  // A second nested operation in the same range starts again.
  BeginProgress(3, "inner 2", 0);
  SetProgressPosition(0);
  EndProgress();
  EndProgressRange();
  EXPECT_EQ(GetProgressPosition(), 19);
  EXPECT_TRUE(IsProgressActive());
  EXPECT_EQ(Shown, (QList<int>{10, 19, 15, 17, 19, 19, 10, 19, 19}));
  EXPECT_EQ(ProgressState().Text, "inner 2");
  EndProgress();
  EXPECT_EQ(Log, (QStringList{"begin 100 outer 0", "end"}));
}

TEST_F(ProgressTest, RangeEdges) {
  BeginProgress(100, "x", 0);
  BeginProgressRange(20, 10);
  EXPECT_EQ(ProgressState().RangeFrom, 20);
  EXPECT_EQ(ProgressState().RangeTo, 20);
  BeginProgressRange(30, 40);  // a range is reserved already: ignored
  EXPECT_EQ(ProgressState().RangeFrom, 20);
  EndProgress();
  // The range does not outlive the operation that reserved it.
  EXPECT_FALSE(ProgressState().RangeActive);
  BeginProgress(10, "y", 0);
  BeginProgress(5, "z", 0);
  SetProgressPosition(3);  // level 2 without a range: ignored
  EndProgress();
  EndProgress();
  EXPECT_EQ(Shown, (QList<int>{20}));
}

TEST_F(ProgressTest, DeeperLevelsOnlyReplaceTheText) {
  BeginProgress(10, "one", 0);
  BeginProgress(10, "two", 0);
  SetProgressText("ignored");
  BeginProgress(10, "three", 0);
  EXPECT_EQ(ProgressState().Level, 3);
  EXPECT_EQ(ProgressState().Text, "three");
  SetProgressPosition(5);
  IncProgress(1);
  EXPECT_TRUE(Shown.isEmpty());
  EndProgress();
  EndProgress();
  EndProgress();
  EXPECT_EQ(Log, (QStringList{"begin 10 one 0", "end"}));
}

TEST_F(ProgressTest, EscapeAsksAndAbortsTheCurrentOperation) {
  SetProgressCanAbort(true);
  QString asked;
  Answers.AnswerDialog([&](QDialog& d) {
    auto& form = dynamic_cast<TProgressAbortForm&>(d);
    asked = form.LabelProgressText->text() + " | " + form.LabelCompleteValue->text();
    EXPECT_FALSE(form.ButtonAbortAll->isVisibleTo(&form));
    return ui::mrYes;
  });
  bool ended = false;
  try {
    TProgressScope scope(10, "Расчёт", 0);
    SetProgressPosition(4);
    Escape = true;
    SetProgressPosition(5);
    FAIL() << "no abort";
  } catch (const EProgressAbortCur& e) {
    ended = ProgressState().Level == 0;
    EXPECT_EQ(e.Message(), "Операция прервана");
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(asked.left(11), "Расчёт | 50");
  EXPECT_EQ(Answers.Questions().size(), 1);
  EXPECT_EQ(Answers.Questions()[0].DialogClass, "TProgressAbortForm");
}

TEST_F(ProgressTest, AnsweringNoGoesOnAndAllAbortsEverything) {
  SetProgressCanAbort(true);
  SetProgressShowAbortAll(true);
  Answers.AnswerDialog(ui::mrNo);
  Answers.AnswerDialog([](QDialog& d) {
    EXPECT_TRUE(d.findChild<QPushButton*>("ButtonAbortAll")->isVisibleTo(&d));
    return ui::mrAll;
  });
  BeginProgress(10, "x", 0);
  Escape = true;
  SetProgressPosition(1);  // No: goes on
  EXPECT_EQ(ProgressState().Level, 1);
  Escape = true;
  EXPECT_THROW(SetProgressPosition(2), EProgressAbortAll);
  EndProgress();
}

TEST_F(ProgressTest, WithoutCanAbortEscapeIsIgnored) {
  int queries = 0;
  ProgressHooks().OnAbortQuery = [&] { ++queries; };
  BeginProgress(10, "x", 0);
  Escape = true;
  SetProgressPosition(1);
  EXPECT_EQ(queries, 0);
  EXPECT_TRUE(Escape);  // not even read
  EndProgress();
}

// An abort raised at the third level passes every enclosing operation (a
// handler that skips other errors lets it through) and closes every level.
TEST_F(ProgressTest, AbortAllAtLevelThreeUnwindsAllLevels) {
  ProgressHooks().OnIdle = [] { throw EProgressAbortAll(QStringLiteral("Операция прервана")); };
  QStringList skipped;
  auto level3 = [&] {
    TProgressScope scope(100, "level 3", 150);
    Tick += 500;  // the idle hook is due
    SetProgressPosition(1);
  };
  auto level2 = [&] {
    TProgressScope scope(10, "level 2", 0);
    for (int layer = 0; layer < 3; ++layer) {
      try {
        level3();
      } catch (const EProgressAbortAll&) {
        throw;
      } catch (const Exception& e) {
        skipped << e.Message();
      }
    }
  };
  EXPECT_THROW(
      {
        TProgressScope scope(100, "level 1", 0);
        BeginProgressRange(0, 50);
        level2();
      },
      EProgressAbortAll);
  EXPECT_TRUE(skipped.isEmpty());
  EXPECT_EQ(ProgressState().Level, 0);
  EXPECT_FALSE(ProgressState().RangeActive);
  EXPECT_EQ(Log, (QStringList{"begin 100 level 1 0", "end"}));
  EXPECT_EQ(Answers.BusyDepth(), 0);
}

// The real keyboard: an Escape press that reaches a window during the
// operation asks; other input meanwhile is dropped.
TEST(ProgressKeyboardTest, EscapeKeyPressReachesTheQuery) {
  ResetProgress();
  ui::ScriptedAnswers answers;
  int queries = 0;
  ProgressHooks().OnAbortQuery = [&] { ++queries; };
  SetProgressCanAbort(true);
  QPushButton button("x");
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
  button.show();
  BeginProgress(10, "x", 0);
  SetProgressPosition(1);
  EXPECT_EQ(queries, 0);
  QCoreApplication::postEvent(&button, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
  QCoreApplication::postEvent(&button, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
  QCoreApplication::postEvent(&button, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  SetProgressPosition(2);
  EXPECT_EQ(queries, 1);
  EXPECT_EQ(clicks, 0);
  SetProgressPosition(3);
  EXPECT_EQ(queries, 1);
  EndProgress();
  ResetProgress();

  // The shutdown takes the watch out of the application; the next operation
  // installs it again.
  const qsizetype children = qApp->children().size();
  RemoveEscapeWatch();
  EXPECT_EQ(qApp->children().size(), children - 1);
  EXPECT_FALSE(ProgressSystem().EscapePressed());
  EXPECT_EQ(qApp->children().size(), children);
}

TEST_F(ProgressTest, AbortFormTexts) {
  // 50 % after 10 s: 10 s to go.
  TProgressAbortForm form("x", false, 50, 10.0 / 86400, nullptr);
  EXPECT_EQ(form.windowTitle(), "Прерывание операции");
  EXPECT_EQ(form.LabelTimeValue->text(), "0:00:10.0  с");
  EXPECT_EQ(form.LabelTimeRestValue->text(), "0:00:10.0  с");
  EXPECT_TRUE(form.LabelCompleteValue->text().endsWith("%"));
  TProgressAbortForm none("x", true, 0, 0.5 / 86400, nullptr);
  EXPECT_EQ(none.LabelTimeValue->text(), "0:00:00.5  с");
  EXPECT_TRUE(none.LabelTimeRestValue->text().isEmpty());
  EXPECT_EQ(TProgressAbortForm::DurationText(1.0 / 24 + 61.25 / 86400), "1:01:01.2  с");
}

}  // namespace
}  // namespace tavex
