// The refresh thread of a running information system: its own read-only
// connection, the force request, the pause after failures and the stop.
// The thread's waits run on its manual clock, which the tests move on only
// while the thread sits in a wait: the number of periods and pauses that
// pass is the same on any machine.
#include "plugin/core/refresh_thread.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "host/model/application.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_services.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"
#include "plugin/core/test_support_services.h"
#include "testing/liveness.h"
#include "testing/pg_fixture.h"
#include "testing/plugin_fixture.h"

namespace tavex {
namespace {

class RefreshThreadTest : public testing::TPluginTest {
 protected:
  // The suite's database stays empty: the tests make the tables they read.
  static void SetUpTestSuite() {}
  void SetUp() override {
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    SetLogPrecision(lpMain);
    testing::Database();
    OpenInfoSystem();
    PointAtDatabase();
    ASSERT_TRUE(RefreshThread);
  }
  void TearDown() override {
    if (RefreshThread) RefreshThread->StopThreadSync(kHang);
    TPluginTest::TearDown();
  }
  // How often messages starting with Prefix were logged, repeats folded
  // into a count included.
  int LogCount(const QString& Prefix) const {
    FlushLog();
    static const QRegularExpression repeat(QStringLiteral("\\(message repeat count = (\\d+)\\)$"));
    int n = 0;
    for (const QString& line : testing::LogLines(FSettings.Path(QStringLiteral("test.log")))) {
      if (!line.startsWith(Prefix)) continue;
      const QRegularExpressionMatch m = repeat.match(line);
      n += m.hasMatch() ? m.captured(1).toInt() : 1;
    }
    return n;
  }

  // Moves the thread's manual clock on by Total ms in steps of Step, each
  // once the thread sits in its wait again. The deadline of each wait for
  // the thread only guards against a hang.
  static void RunClock(TRefreshThread& Thread, uint32_t Total, uint32_t Step) {
    for (uint32_t t = 0; t < Total; t += Step) {
      ASSERT_TRUE(Thread.WaitUntilWaiting(kHang)) << "at " << t << " ms";
      Thread.AdvanceClock(Step);
    }
    ASSERT_TRUE(Thread.WaitUntilWaiting(kHang)) << "at " << Total << " ms";
  }
  static constexpr uint32_t kHang = 120000;

  testing::TScopedSwitchStates FSwitchStates;
};

TEST_F(RefreshThreadTest, ReadsOverItsOwnReadOnlyConnectionOnlyWhenAnOptionIsOn) {
  std::atomic<int> reads{0};
  std::atomic<bool> ownConnection{false}, writeRefused{false}, readWorked{false};
  FSwitchStates->OnReadCommutatorStates = [&](IPowerInfoSystem*) {
    TADOConnection* connection = RefreshThreadConnection();
    ownConnection = connection && connection != FInfo->DBWorkModule()->ADOConnection() && connection->Connected();
    if (connection) {
      try {
        connection->Execute(QStringLiteral("CREATE TABLE Запись_из_потока (i integer)"));
      } catch (const Exception&) {
        writeRefused = true;
      }
      try {
        connection->Execute(QStringLiteral("SELECT 1"));
        readWorked = true;
      } catch (const Exception&) {
      }
    }
    ++reads;
  };
  EXPECT_EQ(RefreshThreadConnection(), nullptr) << "the user-interface thread has none";
  RefreshThread->SetManualClock(true);
  RefreshThread->SetWaitTimeOut(50);
  RefreshThread->Resume();
  // The user mode with its options off: the thread wakes six times and
  // reads nothing.
  ASSERT_NO_FATAL_FAILURE(RunClock(*RefreshThread, 300, 50));
  EXPECT_EQ(reads, 0);

  // One period more with an option on: that wake reads.
  FInfo->Set_MapViewMode(mmOperative, false);
  ASSERT_NO_FATAL_FAILURE(RunClock(*RefreshThread, 50, 50));
  ASSERT_EQ(reads, 1);
  EXPECT_TRUE(ownConnection);
  EXPECT_TRUE(writeRefused);
  EXPECT_TRUE(readWorked);
  EXPECT_EQ(RefreshThread->StopThreadSync(kHang), WAIT_OBJECT_0);
  EXPECT_TRUE(RefreshThread->Finished());
}

TEST_F(RefreshThreadTest, AForceDuringARefreshCausesExactlyOneMore) {
  std::mutex lock;
  std::condition_variable changed;
  int reads = 0;
  bool release = false;
  FSwitchStates->OnReadCommutatorStates = [&](IPowerInfoSystem*) {
    std::unique_lock<std::mutex> l(lock);
    ++reads;
    changed.notify_all();
    changed.wait(l, [&] { return release; });
  };
  FInfo->Set_MapViewMode(mmOperative, false);
  // The period never passes: only the forces wake the thread.
  RefreshThread->SetManualClock(true);
  RefreshThread->SetWaitTimeOut(600000);
  RefreshThread->Resume();
  RefreshThread->ForceRefresh();
  // The waits on the refreshes' reports are liveness guards only.
  {
    std::unique_lock<std::mutex> l(lock);
    ASSERT_TRUE(changed.wait_for(l, std::chrono::milliseconds(kHang), [&] { return reads == 1; }));
  }
  // Two requests while the first refresh runs make one more refresh.
  RefreshThread->ForceRefresh();
  RefreshThread->ForceRefresh();
  {
    std::lock_guard<std::mutex> l(lock);
    release = true;
    changed.notify_all();
  }
  {
    std::unique_lock<std::mutex> l(lock);
    ASSERT_TRUE(changed.wait_for(l, std::chrono::milliseconds(kHang), [&] { return reads == 2; }));
  }
  // Back in its wait with nothing pending: a third refresh would have come
  // before it.
  ASSERT_TRUE(RefreshThread->WaitUntilWaiting(kHang));
  std::lock_guard<std::mutex> l(lock);
  EXPECT_EQ(reads, 2);
}

TEST_F(RefreshThreadTest, ARefreshFailingEveryTimeLogsOncePerPause) {
  FSwitchStates->OnReadCommutatorStates = [](IPowerInfoSystem*) { throw Exception(QStringLiteral("чтение не удалось")); };
  FInfo->Set_MapViewMode(mmOperative, false);
  RefreshThread->SetManualClock(true);
  RefreshThread->SetWaitTimeOut(20);
  RefreshThread->SetFailurePause(400);
  RefreshThread->Resume();
  // A second in all: failures at 20, 440 and 860 ms, each followed by its
  // pause, which the third is in when the stop comes.
  ASSERT_NO_FATAL_FAILURE(RunClock(*RefreshThread, 1000, 10));
  // The pause never ends by itself on the manual clock: only the stop can
  // end the thread.
  EXPECT_EQ(RefreshThread->StopThreadSync(kHang), WAIT_OBJECT_0);
  EXPECT_EQ(LogCount(QStringLiteral("чтение не удалось")), 3);
}

TEST_F(RefreshThreadTest, AnUnreachableDatabaseIsLoggedAndTriedAgainAfterThePause) {
  int reads = 0;
  FSwitchStates->OnReadCommutatorStates = [&](IPowerInfoSystem*) { ++reads; };
  FInfo->SetServerName(QStringLiteral("/nonexistent/socket/folder:5432"));
  FInfo->Set_MapViewMode(mmOperative, false);
  RefreshThread->SetManualClock(true);
  RefreshThread->SetWaitTimeOut(20);
  RefreshThread->SetFailurePause(200);
  RefreshThread->Resume();
  // Tries at 20, 240, 460 and 680 ms.
  ASSERT_NO_FATAL_FAILURE(RunClock(*RefreshThread, 700, 10));
  EXPECT_EQ(RefreshThread->StopThreadSync(kHang), WAIT_OBJECT_0);
  EXPECT_GE(LogCount(QStringLiteral("Не удалось установить подключение к БД: ")), 2) << "the thread keeps trying rather than ending";
  EXPECT_EQ(reads, 0);
}

// The information system freed by its owner while its refresh thread is in
// every phase: never resumed, waiting between refreshes, inside a refresh
// (let go once the owner has begun to free it), refreshing back to back. The
// system always ends on the owner's thread when the owner lets it go (the
// thread holds no reference of its own), the thread is stopped and joined,
// and nothing waits for ever.
TEST_F(RefreshThreadTest, TheInformationSystemEndsOnItsOwnersThreadWhateverItsRefreshThreadDoes) {
  testing::TLivenessWatchdog watchdog("freeing the information system with its refresh thread running");
  std::mutex lock;
  std::condition_variable changed;
  bool holdRefresh = false, inRefresh = false, letGo = false;
  FSwitchStates->OnReadCommutatorStates = [&](IPowerInfoSystem*) {
    std::unique_lock<std::mutex> l(lock);
    inRefresh = true;
    changed.notify_all();
    changed.wait(l, [&] { return !holdRefresh || letGo; });
  };
  enum { kNeverResumed, kWaiting, kInRefresh, kBackToBack, kPhases };
  for (int i = 0; i < 40; ++i) {
    const int phase = i % kPhases;
    SCOPED_TRACE(i);
    if (i > 0) {
      FApp = MakeComObject<host::THostApplication>();
      FInfo = MakeComObject<TPowerInfoSystem>();
      FInfo->Init(TVariant(ComPtr<IDispatch>(static_cast<host::IApplication*>(FApp.get()))), false);
      FInfo->SetDBConnectionString(testing::AdoConnectionString());
    }
    ASSERT_TRUE(RefreshThread);
    {
      std::lock_guard<std::mutex> l(lock);
      holdRefresh = phase == kInRefresh;
      inRefresh = letGo = false;
    }
    FInfo->Set_MapViewMode(mmOperative, false);
    RefreshThread->SetWaitTimeOut(phase == kBackToBack ? 0 : 600000);
    if (phase != kNeverResumed) RefreshThread->Resume();
    if (phase == kInRefresh) {
      RefreshThread->ForceRefresh();
      std::unique_lock<std::mutex> l(lock);
      changed.wait(l, [&] { return inRefresh; });
    }
    // The refresh held inside is let go once the owner is freeing the system.
    std::thread releaser;
    std::atomic<bool> freeing{false};
    if (phase == kInRefresh)
      releaser = std::thread([&] {
        while (!freeing) std::this_thread::yield();
        std::lock_guard<std::mutex> l(lock);
        letGo = true;
        changed.notify_all();
      });
    TWeakComRef weak(FInfo.get());
    freeing = true;
    FInfo.reset();
    EXPECT_TRUE(weak.Expired()) << "the information system outlived its owner's last reference";
    if (releaser.joinable()) releaser.join();
    EXPECT_TRUE(!RefreshThread || RefreshThread->Finished());
    FApp->DropSubscribers();
    EXPECT_FALSE(RefreshThread) << "the adapter's end frees its refresh thread";
  }
}

TEST(RefreshThreadAlone, StoppingBeforeItRanNeverConnects) {
  TRefreshThread thread(1000, nullptr);
  // The period never passes on the manual clock: ending shows the stop
  // ended it. The deadline only guards against a hang.
  thread.SetManualClock(true);
  EXPECT_EQ(thread.StopThreadSync(120000), WAIT_OBJECT_0);
  EXPECT_TRUE(thread.Finished());
}

}  // namespace
}  // namespace tavex
