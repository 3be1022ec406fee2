#pragma once
// The background refresher: one timer for all map windows that gives each
// window with pending content a slice of drawing time, so a large
// composition is drawn while the user keeps working and several windows
// share the time. Everything runs on the user-interface thread.

#include <cstdint>
#include <memory>

#include "core/containers/object.h"

class QTimer;

namespace tavex {

class TRefresher : public TObject {
 public:
  // Between two ticks while running, in ms.
  static constexpr int kInterval = 10;

  TRefresher();
  ~TRefresher() override;
  TRefresher(const TRefresher&) = delete;
  TRefresher& operator=(const TRefresher&) = delete;

  // The drawing time of one tick across all windows, in ms (the window
  // settings' budget; tests shorten it).
  static uint32_t& TimeBudget();

  // The process's refresher, made on first request.
  static TRefresher* Instance();
  // The process's refresher, nil when none was made.
  static TRefresher* Existing();
  // Frees the process's refresher (the unit's shutdown).
  static void Free();

  TRefresher* it() { return this; }

  // The timer is running.
  bool Refreshing() const;
  void StartRefresh();
  void StopRefresh();

  QTimer* RefreshTimer() const { return FRefreshTimer.get(); }
  // No tick is being handled (a tick may pump messages; a nested one
  // returns at once).
  bool NotInUse() const { return FNotInUse; }

  // One tick: a slice for every window that shows pending content, within
  // the tick's time budget; the timer stops once the last window drawn
  // finished in time.
  void RefreshTimerTimer();

 private:
  // The drawing pass and the smooth pass of one tick.
  void RunTick();

  std::unique_ptr<QTimer> FRefreshTimer;
  bool FNotInUse = true;
  bool FFreeAfterTick = false;
};

}  // namespace tavex
