#pragma once
// What the map window's tests share: the user's actions fed to a window's
// modal loops one per turn of the event loop.

#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>

namespace tavex::container_test {

// Each step runs from a zero timer, so it reaches the window's input, drag
// or tracking loop while that loop waits. With a readiness test, each step
// also waits until the window is ready for it (a verb that highlights
// first takes its time before it waits for input).
class TUserScript : public QObject {
 public:
  TUserScript() = default;
  explicit TUserScript(std::function<bool()> AReady) : FReady(std::move(AReady)) {}
  TUserScript& Then(std::function<void()> Step) {
    FSteps.push_back(std::move(Step));
    return *this;
  }
  void Start() { QTimer::singleShot(0, this, [this] { Next(); }); }
  bool Done() const { return FSteps.empty(); }

 private:
  void Next() {
    if (FSteps.empty()) return;
    if (FReady && !FReady()) {
      QTimer::singleShot(5, this, [this] { Next(); });
      return;
    }
    std::function<void()> step = std::move(FSteps.front());
    FSteps.pop_front();
    if (!FSteps.empty()) QTimer::singleShot(0, this, [this] { Next(); });
    step();
  }
  std::function<bool()> FReady;
  std::deque<std::function<void()>> FSteps;
};

}  // namespace tavex::container_test
