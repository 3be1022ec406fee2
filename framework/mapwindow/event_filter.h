#pragma once
// An event filter that hands every event it sees to a function: the map
// window's modal loops (tracking, dragging, the layered window's drag)
// install one on the application while they run.

#include <QObject>
#include <functional>
#include <utility>

namespace tavex {

class TFunctionEventFilter : public QObject {
 public:
  explicit TFunctionEventFilter(std::function<bool(QObject*, QEvent*)> AHandler) : FHandler(std::move(AHandler)) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override { return FHandler(Watched, Event); }

 private:
  std::function<bool(QObject*, QEvent*)> FHandler;
};

}  // namespace tavex
