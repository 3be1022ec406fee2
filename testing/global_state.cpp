#include "testing/global_state.h"

#include <QByteArray>

#include "db/dialect/dialect.h"
#include "plugin/core/power_services.h"
#include "plugin/core/telemetry_thread.h"

// The state's owners are referred to weakly: the test main is linked into
// every test executable, and a weak reference neither pulls their code into
// one that does not use it nor fails to link there. The address of one not
// linked is null.
namespace tavex {
QString ServerType() __attribute__((weak));
void ForEachPowerService(const std::function<void(const char* Name, TPowerServiceOwner Owner, bool Filled)>& Visit)
    __attribute__((weak));
extern std::unique_ptr<TTelemetryThread> TelemetryThread __attribute__((weak));
}  // namespace tavex

namespace tavex::testing {

TGlobalState CaptureGlobalState() {
  TGlobalState state;
  if (&ServerType != nullptr) state[QStringLiteral("server type")] = ServerType();
  if (&ForEachPowerService != nullptr) {
    ForEachPowerService([&](const char* Name, TPowerServiceOwner, bool Filled) {
      state[QStringLiteral("service %1").arg(QLatin1String(Name))] =
          Filled ? QStringLiteral("installed") : QStringLiteral("not installed");
    });
  }
  if (&TelemetryThread != nullptr)
    state[QStringLiteral("telemetry thread")] = TelemetryThread ? QStringLiteral("running") : QStringLiteral("none");
  // Where the registry and the user's settings and data live (the test
  // main's private folders, which a test may move for its own life only).
  for (const char* name : {"TAVEX_REGISTRY_ROOT", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
    state[QString::fromLatin1(name)] = QString::fromLocal8Bit(qgetenv(name));
  return state;
}

QStringList GlobalStateChanges(const TGlobalState& Before, const TGlobalState& After) {
  QStringList changes;
  auto shown = [](const TGlobalState& State, const QString& Key) {
    return State.contains(Key) ? QStringLiteral("\"%1\"").arg(State[Key]) : QStringLiteral("(none)");
  };
  QStringList keys = Before.keys() + After.keys();
  keys.removeDuplicates();
  keys.sort();
  for (const QString& key : keys) {
    if (Before.value(key) != After.value(key) || Before.contains(key) != After.contains(key))
      changes << QStringLiteral("%1: %2 -> %3").arg(key, shown(Before, key), shown(After, key));
  }
  return changes;
}

namespace {

class TGlobalStateListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { FBefore = CaptureGlobalState(); }
  // Called after the fixture's TearDown and destructor, before the result
  // is printed (a listener added later hears the end of a test earlier), so
  // the failure counts for this test.
  void OnTestEnd(const ::testing::TestInfo&) override {
    const QStringList changes = GlobalStateChanges(FBefore, CaptureGlobalState());
    if (!changes.isEmpty())
      ADD_FAILURE() << "the test left global state changed:\n  " << changes.join(QStringLiteral("\n  ")).toStdString();
  }

 private:
  TGlobalState FBefore;
};

}  // namespace

::testing::TestEventListener* NewGlobalStateListener() { return new TGlobalStateListener; }

}  // namespace tavex::testing
