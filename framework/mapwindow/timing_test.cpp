/*
 * Checks the timing contexts against a counter that moves only when a test adds to gTicks, so each
 * expected value is exact. The fixture points the log at a file in a temporary directory, and
 * reports are checked by reading that file back through LogLines. The tick source, log file and
 * log level are shared by the whole process, so TearDown must put them back for whatever runs
 * next.
 */
#include "framework/mapwindow/timing.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "core/log/log.h"

namespace tavex {
namespace timing_test {

// A counter the test moves by hand.
uint64_t gTicks = 0;
uint64_t ManualTicks() { return gTicks; }

class TimeMeasure : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    FFile = FDir.filePath("timing.log");
    SetLogDirectFileName(FFile);
    SetLogPrecision(lpDetails);
    // Starting away from zero matters: a timer that counted from 0 instead of from its Start would
    // come out 1000 too large.
    gTicks = 1000;
    SetTimeStampSource(&ManualTicks);
  }
  void TearDown() override {
    SetTimeStampSource(nullptr);
    SetLogDirectFileName(QString());
    SetLogPrecision(lpNone);
  }
  // The log's lines without their time stamps.
  QStringList LogLines() const {
    // Lines still held by the log must reach the file before it is read.
    FlushLog();
    QFile f(FFile);
    // A missing file counts as no lines, which is the expected outcome when a report is held back
    // by the log level.
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts))
      lines << line.mid(25);
    return lines;
  }
  // Runs the timer of Name for Ticks ticks.
  static void Time(TTimeMeasureContext& Context, const QString& Name, uint64_t Ticks) {
    // Passing false keeps the earlier ticks, so repeated calls with one name add up.
    Context.Start(Name, false);
    gTicks += Ticks;
    Context.Stop(Name);
  }
  QTemporaryDir FDir;
  QString FFile;
};

TEST_F(TimeMeasure, StartStopPairsAddUpAndResetStartsOver) {
  TTimeMeasureContext context("Test", 0);
  Time(context, "a", 5);
  Time(context, "a", 7);
  EXPECT_EQ(context.Add("a")->Value(), 12u);

  // A second Stop adds the time since the previous Stop.
  gTicks += 3;
  // Each Stop also moves the point the next one counts from, so only the 3 new ticks are added: 12
  // + 3 = 15.
  context.Stop("a");
  EXPECT_EQ(context.Add("a")->Value(), 15u);

  // Reset drops the 15 ticks gathered so far, leaving just the 2 that follow.
  TTimeMeasurer* timer = context.Start("a", true);
  gTicks += 2;
  TTimeMeasurer::Stop(timer);
  EXPECT_EQ(timer->Value(), 2u);

  // Index and GUID keys are timers of their own.
  const TGUID id = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"_guid;
  // Both timers run over the same 4 ticks, and each gets all of them: overlapping timers do not
  // share time out.
  context.Start(1, false);
  context.Start(id, false);
  gTicks += 4;
  context.Stop(1);
  context.Stop(id);
  EXPECT_EQ(context.Add(1)->Value(), 4u);
  EXPECT_EQ(context.Add(id)->Value(), 4u);
  EXPECT_EQ(context.Count(), 3);

  // Reset zeroes the timers but keeps them, while Clear frees them, so a pointer obtained from
  // Start or Add must not be used after Clear.
  context.Reset();
  EXPECT_EQ(context.Add("a")->Value(), 0u);
  EXPECT_EQ(context.Count(), 3);
  context.Clear();
  EXPECT_EQ(context.Count(), 0);
}

TEST_F(TimeMeasure, LockedOrMissingContextHandsOutNoTimer) {
  TTimeMeasureContext context("Test", 0);
  context.Lock();
  TTimeMeasurer* timer = context.Start("a", false);
  EXPECT_EQ(timer, nullptr);
  TTimeMeasurer::Stop(timer);  // nothing happens
  context.Stop("a");
  EXPECT_EQ(TTimeMeasurer::Value(timer), 0u);
  // The first call brings the count from 1 to 0 and the second leaves it there. A count of -1
  // would make the next Lock end at 0, which is unlocked.
  context.Unlock();
  context.Unlock();  // never below zero
  EXPECT_EQ(context.LockCount(), 0);
  EXPECT_NE(context.Start("a", false), nullptr);

  EXPECT_EQ(TTimeMeasureContext::Start(nullptr, "a", false), nullptr);
  EXPECT_EQ(TTimeMeasureContext::Add(nullptr, 3), nullptr);
  TTimeMeasureContext::Stop(nullptr, "a");
  TTimeMeasureContext::SaveToLogs(nullptr, "x", lpMain, 0);
}

TEST_F(TimeMeasure, ShiftIsClampedAndAppliedWhenRead) {
  struct Case {
    int32_t Given;
    int32_t Stored;
  } cases[] = {{60, 48}, {-5, 0}, {30, 30}};
  for (const Case& c : cases) {
    EXPECT_EQ(TTimeMeasurer(c.Given).Shift(), c.Stored) << c.Given;
    TTimeMeasureContext context("Test", c.Given);
    EXPECT_EQ(context.Shift(), c.Stored) << c.Given;
    context.SetShift(c.Given);
    EXPECT_EQ(context.Shift(), c.Stored) << c.Given;
  }

  TTimeMeasureContext context("Test", 0);
  Time(context, "a", 1024);
  // The shift is changed after the measurement and still counts: 1024 >> 4 = 64, while the raw
  // ticks stay 1024.
  context.SetShift(4);
  // A context's timer takes the context's current shift.
  EXPECT_EQ(context.Add("a")->Value(), 64u);
  EXPECT_EQ(context.Add("a")->RawResult(), 1024);
}

TEST_F(TimeMeasure, ReportOfAnEmptyContextHasThreeLines) {
  TTimeMeasureContext context("ContainerMeasures", 30);
  context.SaveToLogs("Итог", lpDetails, 0);
  EXPECT_EQ(LogLines(), (QStringList{
                            "TimeMeasureContext: Отчёт измерений времени выполнения кода (ContainerMeasures, "
                            "Shift=30, Итог)",
                            "> В данном контексте не найдено ни одного измерения",
                            "TimeMeasureContext: Конец отчёта (ContainerMeasures, Shift=30)",
                        }));
}

TEST_F(TimeMeasure, ReportListsLargestFirstWithAliases) {
  TTimeMeasureContext context("Test", 0);
  Time(context, "a", 3);
  Time(context, "b", 1);
  context.AddAlias("b", "Второй");

  // The ticks total 4, so with a scale of 100 the shares are 3 / 4 = 75 and 1 / 4 = 25.
  context.SaveToLogs("shares", lpDetails, 100);
  QStringList lines = LogLines();
  ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
  EXPECT_EQ(lines[1], "75.0000 - a");
  EXPECT_EQ(lines[2], "25.0000 - Второй");

  // Removing the file leaves LogLines with only the next report.
  QFile::remove(FFile);
  context.SaveToLogs("raw", lpDetails, 0);
  lines = LogLines();
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[1], "         3 - a");
  EXPECT_EQ(lines[2], "         1 - Второй");

  // Timers that measured nothing share nothing.
  context.Reset();
  // The total is 0 here, so a plain division would have no result. Both timers tie, so the lines
  // are looked up by content, not by position.
  QFile::remove(FFile);
  context.SaveToLogs("zero", lpDetails, 100);
  lines = LogLines();
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines.contains("0.0 - a"));
  EXPECT_TRUE(lines.contains("0.0 - Второй"));
}

TEST_F(TimeMeasure, ReportBelowTheLogLevelWritesNothing) {
  SetLogPrecision(lpMain);
  TTimeMeasureContext context("Test", 0);
  Time(context, "a", 3);
  context.SaveToLogs("details", lpDetails, 0);
  EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(TimeMeasure, ShutdownReportsAndFreesTheProcessContexts) {
  StdMeasures() = std::make_unique<TTimeMeasureContext>("Std", 0);
  Time(*StdMeasures(), "a", 2);
  ActionUpdateMeasures() = std::make_unique<TTimeMeasureContext>("Actions", 0);
  ActionUpdateTimingStartHook() = [](const QString&) {};
  FinalizeTimeMeasures();
  EXPECT_EQ(StdMeasures(), nullptr);
  EXPECT_EQ(ActionUpdateMeasures(), nullptr);
  EXPECT_FALSE(ActionUpdateTimingStartHook());
  const QStringList lines = LogLines();
  // Each context writes a heading, one body line and a closing line, so the second report's
  // heading is lines[3].
  ASSERT_EQ(lines.size(), 6) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines[0].endsWith("(Std, Shift=0, FStdMeasures)"));
  EXPECT_TRUE(lines[3].endsWith("(Actions, Shift=0, Время ActionUpdate по результатам текущей сессии)"));
  FinalizeTimeMeasures();  // a second call does nothing more
  EXPECT_EQ(LogLines().size(), 6);
}

}  // namespace timing_test
}  // namespace tavex
