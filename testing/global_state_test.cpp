#include "testing/global_state.h"

#include <gtest/gtest.h>

#include <QProcess>

#include "db/dialect/dialect.h"
#include "plugin/core/power_services.h"
#include "plugin/core/telemetry_thread.h"
#include "testing/child_process.h"

namespace tavex::testing {
namespace {

class TStubSetupWindows : public ISetupWindows {
 public:
  bool ShowSetupForm(bool) override { return false; }
  bool ShowUseMapForm(IPowerInfoSystem*) override { return false; }
  void ShowSetLayersForm(IPowerInfoSystem*, int32_t) override {}
};

// Each item left changed is named with what it was and what it is.
TEST(GlobalState, NamesEveryItemATestLeftChanged) {
  const TGlobalState before = CaptureGlobalState();
  ASSERT_EQ(before.value(QStringLiteral("server type")), kMSSQLServer);
  ASSERT_EQ(before.value(QStringLiteral("service SetupWindows")), QStringLiteral("not installed"));
  ASSERT_EQ(before.value(QStringLiteral("telemetry thread")), QStringLiteral("none"));

  SetServerType(kPostgreSQL);
  SetSetupWindows(std::make_unique<TStubSetupWindows>());
  TelemetryThread = CreateTelemetryThread(true);
  const QByteArray registry = qgetenv("TAVEX_REGISTRY_ROOT");
  qputenv("TAVEX_REGISTRY_ROOT", "/elsewhere");
  const QStringList changes = GlobalStateChanges(before, CaptureGlobalState());
  qputenv("TAVEX_REGISTRY_ROOT", registry);
  TelemetryThread.reset();
  SetSetupWindows(nullptr);
  SetServerType(kMSSQLServer);

  EXPECT_EQ(changes, QStringList({QStringLiteral("TAVEX_REGISTRY_ROOT: \"%1\" -> \"/elsewhere\"")
                                      .arg(QString::fromLocal8Bit(registry)),
                                  QStringLiteral("server type: \"MSSQLServer\" -> \"PostgreSQL\""),
                                  QStringLiteral("service SetupWindows: \"not installed\" -> \"installed\""),
                                  QStringLiteral("telemetry thread: \"none\" -> \"running\"")}));
  EXPECT_TRUE(GlobalStateChanges(before, CaptureGlobalState()).isEmpty());
}

// Run only by the child below: it leaves the server type changed.
TEST(GlobalStateLeak, DISABLED_LeavesTheServerType) { SetServerType(kPostgreSQL); }

// The child runs the leaking test under the test main's listener.
TAVEX_TEST_CHILD(LeakingTest) {
  int argc = 3;
  char arg0[] = "child", arg1[] = "--gtest_filter=GlobalStateLeak.*", arg2[] = "--gtest_also_run_disabled_tests";
  char* argv[] = {arg0, arg1, arg2, nullptr};
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(NewGlobalStateListener());
  return RUN_ALL_TESTS();
}

// A test that changes the server type and does not put it back fails, and
// its failure says what it left.
TEST(GlobalState, ATestThatLeavesTheServerTypeChangedFails) {
  QProcess child;
  StartChild(child, QStringLiteral("LeakingTest"));
  ASSERT_TRUE(child.waitForFinished(-1));
  const QString output = QString::fromLocal8Bit(child.readAll());
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_EQ(child.exitCode(), 1) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("[  FAILED  ] GlobalStateLeak.DISABLED_LeavesTheServerType")))
      << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("server type: \"MSSQLServer\" -> \"PostgreSQL\""))) << output.toStdString();
}

}  // namespace
}  // namespace tavex::testing
