#pragma once
// The kit's manual clock driven for a test that runs something paced by the
// kit's timers (an animation, a flash) through its own event loop. While a
// TKitClockDriver lives, timers fire only on the manual clock, and the clock
// moves Step ms each time the event loop comes round; the test places its
// own actions (a key, a snapshot) at given times on the same clock. So the
// run takes a fixed number of steps, and what happens at which time is the
// same on a fast machine and on a loaded one.

#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "controls/kit/kit.h"

namespace tavex {

// One at a time: the manual timers are off again once a driver ends.
class TKitClockDriver {
 public:
  explicit TKitClockDriver(int Step = 5) {
    SetManualKitTimers(true);
    // A zero interval: the clock moves once per pass of whichever event
    // loop runs, never while nothing runs one.
    FTick.setInterval(0);
    QObject::connect(&FTick, &QTimer::timeout, [Step] { AdvanceKitTimers(Step); });
    FTick.start();
  }
  ~TKitClockDriver() {
    FTick.stop();
    FActions.clear();
    SetManualKitTimers(false);
  }
  TKitClockDriver(const TKitClockDriver&) = delete;
  TKitClockDriver& operator=(const TKitClockDriver&) = delete;

  // The manual clock now.
  int64_t Now() const { return KitClockMs(); }
  // Runs Action once, After ms from now on the manual clock.
  void At(int After, std::function<void()> Action) {
    auto timer = std::make_unique<TKitTimer>();
    TKitTimer* t = timer.get();
    t->OnTimer = [t, Action = std::move(Action)] {
      t->SetEnabled(false);
      Action();
    };
    t->SetInterval(After);
    t->SetEnabled(true);
    FActions.push_back(std::move(timer));
  }

 private:
  QTimer FTick;
  std::vector<std::unique_ptr<TKitTimer>> FActions;
};

}  // namespace tavex
