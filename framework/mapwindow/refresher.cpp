#include "framework/mapwindow/refresher.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <climits>

#include "core/forms/form_helpers.h"
#include "framework/compositions/composition.h"
#include "framework/compositions/composition_cache.h"
#include "framework/mapwindow/container.h"
#include "framework/mapwindow/container_surfaces.h"

namespace tavex {

namespace refresher_impl {

// A plain pointer: the refresher goes at the unit's shutdown, never in the
// static destructors after the application object is gone.
TRefresher*& Singleton() {
  static TRefresher* refresher = nullptr;
  return refresher;
}

bool IsLiveWindow(const TCustomContainer* Window) {
  const auto& list = ContainerList();
  return std::find(list.begin(), list.end(), Window) != list.end();
}

// A window whose painting is switched off is in the middle of an update of
// its own and is left for a later tick.
bool IsUpdating(const TCustomContainer* Window) { return !Window->updatesEnabled(); }

bool DeadlineReached(uint32_t Deadline) { return DrawTickCount() >= Deadline; }

// Tells the composition which window draws, and forgets it again however
// the drawing ends.
class TUpdateContainerScope {
 public:
  explicit TUpdateContainerScope(TCustomContainer* Window) : FWindow(Window) {
    if (TComposition* composition = FWindow->Composition()) composition->SetUpdateContainer(FWindow);
  }
  ~TUpdateContainerScope() {
    // The window may have let go of its composition while drawing.
    if (TComposition* composition = FWindow->Composition())
      if (composition->UpdateContainer() == FWindow) composition->SetUpdateContainer(nullptr);
  }
  TUpdateContainerScope(const TUpdateContainerScope&) = delete;
  TUpdateContainerScope& operator=(const TUpdateContainerScope&) = delete;

 private:
  TCustomContainer* FWindow;
};

}  // namespace refresher_impl

using namespace refresher_impl;

// ---- TRefresher ----

TRefresher::TRefresher() : FRefreshTimer(std::make_unique<QTimer>()) {
  QuietTimer(FRefreshTimer.get());
  FRefreshTimer->setObjectName(QStringLiteral("ContainerRefresherTimer"));
  FRefreshTimer->setInterval(kInterval);
  QObject::connect(FRefreshTimer.get(), &QTimer::timeout, [this] { RefreshTimerTimer(); });
}

TRefresher::~TRefresher() {
  FRefreshTimer->stop();
  UnquietTimer(FRefreshTimer.get());
  if (Singleton() == this) Singleton() = nullptr;
}

uint32_t& TRefresher::TimeBudget() {
  static uint32_t budget = container_settings::kRefreshTimeBudget;
  return budget;
}

TRefresher* TRefresher::Instance() {
  if (!Singleton()) Singleton() = new TRefresher();
  return Singleton();
}

TRefresher* TRefresher::Existing() { return Singleton(); }

void TRefresher::Free() {
  TRefresher* refresher = Singleton();
  Singleton() = nullptr;
  if (!refresher) return;
  // Freed from inside a tick (a slice stopping the unit): the tick ends
  // first and then frees it.
  if (!refresher->FNotInUse) {
    refresher->StopRefresh();
    refresher->FFreeAfterTick = true;
    return;
  }
  delete refresher;
}

bool TRefresher::Refreshing() const { return FRefreshTimer->isActive(); }

void TRefresher::StartRefresh() { FRefreshTimer->start(); }

void TRefresher::StopRefresh() { FRefreshTimer->stop(); }

void TRefresher::RefreshTimerTimer() {
  if (!Refreshing() || !FNotInUse) return;
  FNotInUse = false;
  try {
    RunTick();
  } catch (...) {
    // Nothing leaves a timer message; the next tick tries again.
  }
  FNotInUse = true;
  if (FFreeAfterTick) delete this;
}

void TRefresher::RunTick() {
  const uint32_t deadline = DrawTickCount() + TimeBudget();
  bool finished = true;
  // A copy: windows may come and go while slices pump messages.
  const std::vector<TCustomContainer*> windows = ContainerList();

  for (TCustomContainer* window : windows) {
    if (DeadlineReached(deadline)) break;
    if (!IsLiveWindow(window)) continue;
    if (!window->isVisible() || IsUpdating(window)) continue;
    try {
      window->UpdateContent(deadline, finished);
    } catch (...) {
      // One window's failure leaves the others drawing.
    }
  }

  for (TCustomContainer* window : windows) {
    if (DeadlineReached(deadline)) break;
    if (!IsLiveWindow(window) || IsUpdating(window)) continue;
    if (container_settings::kSmoothRefresh) {
      try {
        window->UpdateContentSmooth(container_settings::kDefaultSmoothFactor, deadline, false, finished);
      } catch (...) {
        window->SetUpdateSmooth(-1);
      }
    } else {
      window->SetUpdateSmooth(-1);
    }
  }

  if (finished && !DeadlineReached(deadline)) StopRefresh();
}

// ---- The map window's background refresh ----

bool TCustomContainer::NeedUpdateContent() { return TRefresher::Instance()->Refreshing(); }

void TCustomContainer::UpdateContentAll() {
  TUpdateContainerScope scope(this);
  bool finished = true;
  do {
    UpdateContent(kDrawNoTimeLimit, finished);
  } while (!finished);
}

void TCustomContainer::UpdateContentSmooth(int32_t SmoothFactor, uint32_t TimeOverTick, bool ShowProgress,
                                           bool& UpdateFinished) {
  UpdateFinished = true;
  if (!FComposition) return;
  TCoordinateTransformator* transformator = CurrentTransformator(nullptr);
  QImage* content = GetContent();
  if (!transformator || !content || content->isNull()) return;
  LockRefresh();
  struct TUnlock {
    TCustomContainer* Window;
    ~TUnlock() { Window->UnlockRefresh(); }
  } unlock{this};
  TUpdateContainerScope scope(this);
  ReleaseSurfaces(content);
  QPainter canvas(content);
  FComposition->UpdateContentSmooth(&canvas, transformator, TimeOverTick, uint8_t(std::clamp(SmoothFactor, 0, 255)),
                                    FUpdateSmooth, UpdateFinished, ShowProgress, this);
}

void TCustomContainer::DrawContentSmooth(int32_t SmoothFactor) {
  FUpdateSmooth = INT_MAX;
  bool finished = true;
  do {
    UpdateContentSmooth(SmoothFactor, 0x7FFFFFFF, true, finished);
  } while (!finished);
  Repaint();
}

}  // namespace tavex
