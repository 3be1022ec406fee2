/*
 * Counts drawing work against a limit per figure and a limit for all figures, and estimates the
 * cost of strokes and fills in the same units. A scope installs a counter for the current thread;
 * drawing code fetches it, starts a figure, and asks Spend before drawing a part. The first
 * refusal stops the figure, and reaching the whole limit or cancelling also stops those after it.
 */
#include "framework/coordinates/figure_work.h"

#include "framework/coordinates/stroke_runs.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <utility>

namespace tavex {

namespace {
thread_local TFigureWork* CurrentWork = nullptr;

// A work figure kept finite and far from overflow.
int64_t Units(double Value) { return std::isfinite(Value) ? int64_t(std::clamp(Value, 0.0, 1e15)) : int64_t(1e15); }
}  // namespace

// The limits are compared by subtraction, so a huge Units cannot overflow a sum. With limit 100
// and 90 done, 10 passes and 11 stops the figure; later parts fail at the first test, so FCut
// rises once per figure.
bool TFigureWork::Spend(int64_t Units) {
  if (FStopped) return false;
  const bool whole = FWhole > 0 && Units > FWhole - FTotal;
  if (whole || Units > FLimit - FDone) {
    FStopped = true;
    FWholeStopped = FWholeStopped || whole;
    ++FCut;
    return false;
  }
  if (Units >= FNextMark - FTotal) return SpendAtMark(Units);
  FDone += std::max<int64_t>(Units, 0);
  FTotal += std::max<int64_t>(Units, 0);
  return true;
}

// The hook sees the total including this part, though nothing is counted until it agrees. The next
// mark starts from the new total, so a part spanning several marks asks once.
bool TFigureWork::SpendAtMark(int64_t Units) {
  const int64_t total = FTotal + std::max<int64_t>(Units, 0);
  if (!FProgress(total)) {
    FCancelled = true;
    FStopped = true;
    FWholeStopped = true;
    ++FCut;
    FNextMark = std::numeric_limits<int64_t>::max();
    return false;
  }
  FDone += std::max<int64_t>(Units, 0);
  FTotal = total;
  FNextMark = FTotal + ClockWork;
  return true;
}

void TFigureWork::SetProgress(std::function<bool(int64_t Total)> Progress) {
  FProgress = std::move(Progress);
  FNextMark = FProgress && !FCancelled ? FTotal + ClockWork : std::numeric_limits<int64_t>::max();
}

// Work is not owned and must outlive the scope. Nested scopes must end in reverse order on the
// thread that made them.
TFigureWorkScope::TFigureWorkScope(TFigureWork* Work) : FPrevious(CurrentWork) { CurrentWork = Work; }
TFigureWorkScope::~TFigureWorkScope() { CurrentWork = FPrevious; }

TFigureWork* CurrentFigureWork() { return CurrentWork; }

void NextFigureWork() {
  if (CurrentWork) CurrentWork->NextFigure();
}

int64_t StrokeSegmentWork(QPointF A, QPointF B, const QRectF& View, bool Heavy) {
  // Counted for every segment of a long line: a segment within View (the
  // usual one) or wholly off it is told by its box, only one crossing
  // View's edge is cut to it; its length is bounded by |dx| + |dy| (at
  // most 1.42 times it).
  if (!std::isfinite(A.x() + A.y() + B.x() + B.y())) {
    double t0 = 0, t1 = 1;
    if (!SegmentInRect(A, B, View, t0, t1)) return 1;
    const QPointF a = A + (B - A) * t0, b = A + (B - A) * t1;
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
    return Heavy ? 24 + Units(2 * length + std::abs(b.y() - a.y())) : 1 + Units(std::max(length / 8, std::abs(b.y() - a.y())));
  }
  const double left = std::min(A.x(), B.x()), right = std::max(A.x(), B.x());
  const double top = std::min(A.y(), B.y()), bottom = std::max(A.y(), B.y());
  if (right < View.left() || left > View.right() || bottom < View.top() || top > View.bottom()) return 1;
  // A light segment spanning 300 by 40 inside View costs 1 + max(340 / 8, 40) = 43 after
  // truncation; a heavy one costs 24 + 680 + 40 = 744.
  double dx = right - left, dy = bottom - top;
  if (left < View.left() || right > View.right() || top < View.top() || bottom > View.bottom()) {
    double t0 = 0, t1 = 1;
    if (!SegmentInRect(A, B, View, t0, t1)) return 1;
    dx *= t1 - t0, dy *= t1 - t0;
  }
  const double length = dx + dy;
  if (Heavy) return 24 + Units(2 * length + dy);
  return 1 + Units(std::max(length / 8, dy));
}

int64_t RingFillWork(const QPolygonF& Ring, const QRectF& View, bool Antialiased) {
  double scanlines = 0, cells = 0;
  const qsizetype n = Ring.size();
  for (qsizetype i = 0; i < n; ++i) {
    // The last vertex joins the first, so the ring need not repeat it.
    const QPointF p = Ring[i], q = Ring[i + 1 < n ? i + 1 : 0];
    const double from = std::max(std::min(p.y(), q.y()), View.top()), to = std::min(std::max(p.y(), q.y()), View.bottom());
    if (to > from) scanlines += to - from;
    // A horizontal edge crosses no scanline but still passes pixels, hence >= here. A 10 by 10
    // square of four vertices inside View costs 16 + 20 = 36, or 196 antialiased.
    if (Antialiased && to >= from) {
      const double left = std::max(std::min(p.x(), q.x()), View.left()), right = std::min(std::max(p.x(), q.x()), View.right());
      cells += std::max(0.0, right - left) + (to - from);
    }
  }
  return 4 * int64_t(n) + Units(scanlines + 4 * cells);
}

}  // namespace tavex
