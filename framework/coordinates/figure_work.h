#pragma once
// The work drawing one figure may do in the map window. The window's
// refresher looks at the clock only between figures, so a figure of a
// million crossing segments (an antialiased zigzag took 29 s) held the
// window for as long as Qt took. The drawing helpers that draw in parts
// (stroke_runs.h, fill_bands.h, path_parts.h) count each part here before
// they draw it; past the limit the rest of the figure is left out, and the
// window says that a figure was drawn in part. Where no work is installed
// (a drawing's own walk) nothing is counted or cut; an export or a print
// installs a work of its own, whose progress its owner may watch.
//
// Units are those of a drawing's walk (dwg_work.h): a unit per vertex or
// segment, per eight device pixels of a stroke, per scanline an edge of a
// fill crosses, sixteen per call of the painter.

#include "framework/coordinates/device_view.h"

#include <QPointF>
#include <QRectF>
#include <cstdint>
#include <functional>
#include <limits>

class QPainter;
class QPolygonF;

namespace tavex {

// About half a second of one figure's drawing.
inline constexpr int64_t FigureWorkLimit = 2000000;
// The work after which a loop over figures asks the clock again, however
// few figures it drew since it last asked (a few milliseconds).
inline constexpr int64_t ClockWork = FigureWorkLimit / 64;
// The whole of one repaint of the map window, of every figure together
// (24,000,000 units, under a second: Qt spends up to 35 ns a unit on long
// lines across the view): past it the figures left are not drawn, and the
// window says so.
inline constexpr int64_t RepaintWorkLimit = 12 * FigureWorkLimit;
// An export or a print draws the view in one go, with no Esc between
// figures: each figure may do more than in the window, the whole as much
// as a repaint: about a second into a picture, but a unit costs the PDF and
// SVG writers about 260 ns against the window's 40 (six seconds at the
// limit, with progress and "Отмена" between parts all the while).
inline constexpr int64_t ExportFigureWorkLimit = 4 * FigureWorkLimit;
inline constexpr int64_t ExportWorkLimit = RepaintWorkLimit;
// What a call of the painter counts besides its pixels.
inline constexpr int64_t PaintCallWork = 16;

class TFigureWork {
 public:
  // Whole: the limit of all figures together; 0, none.
  explicit TFigureWork(int64_t Limit = FigureWorkLimit, int64_t Whole = 0) : FLimit(Limit), FWhole(Whole) {}

  // Counts Units more for the figure being drawn; false (and nothing
  // counted) when they would pass its limit: the caller leaves the part
  // out, and the rest of the figure is left out too.
  bool Spend(int64_t Units);
  // The units the figure may still spend; 0 once it stopped.
  int64_t Room() const { return FStopped ? 0 : FLimit - FDone; }
  // Whether the figure being drawn was stopped at the limit.
  bool Stopped() const { return FStopped; }
  // The next figure starts with the whole limit (none once the limit of
  // all figures was reached).
  void NextFigure() {
    FDone = 0;
    FStopped = FWholeStopped;
  }
  // Figures drawn in part since the work was made.
  int64_t Cut() const { return FCut; }
  int64_t Limit() const { return FLimit; }
  int64_t WholeLimit() const { return FWhole; }
  // The units all figures spent since the work was made.
  int64_t Total() const { return FTotal; }
  // Whether the limit of all figures was reached: the rest is left out.
  bool WholeStopped() const { return FWholeStopped; }

  // Asked with the units all figures spent each time they pass another
  // ClockWork; false cancels the job: the part being counted and the rest
  // are left out as past the limit of all figures. An empty hook, none.
  void SetProgress(std::function<bool(int64_t Total)> Progress);
  // Whether the progress hook cancelled the job.
  bool Cancelled() const { return FCancelled; }

 private:
  // A mark passed: asks the progress hook, then counts Units or cancels.
  bool SpendAtMark(int64_t Units);


  int64_t FLimit;
  int64_t FWhole;
  int64_t FDone = 0;
  int64_t FTotal = 0;
  int64_t FCut = 0;
  // Where the progress hook is asked next; never without one, so that
  // counting stays one compare more.
  int64_t FNextMark = std::numeric_limits<int64_t>::max();
  std::function<bool(int64_t)> FProgress;
  bool FStopped = false;
  bool FWholeStopped = false;
  bool FCancelled = false;
};

// Installs Work for the drawing on this thread while the scope lives; the
// work installed before is back after it.
class TFigureWorkScope {
 public:
  explicit TFigureWorkScope(TFigureWork* Work);
  ~TFigureWorkScope();
  TFigureWorkScope(const TFigureWorkScope&) = delete;
  TFigureWorkScope& operator=(const TFigureWorkScope&) = delete;

 private:
  TFigureWork* FPrevious;
};

// The work installed on this thread, or null.
TFigureWork* CurrentFigureWork();
// A figure's drawing begins: the installed work, if any, starts afresh.
void NextFigureWork();

// The work of stroking device segment A-B: a unit, and its pixels within
// View or, when more, the scanlines it crosses there (a wide or antialiased
// pen is outlined and filled, the outlines of a run's segments all taking
// part on each scanline). Heavy, for an antialiased pen wider than a pixel,
// whose every segment Qt outlines with its joins and fills antialiased (a
// segment 15 pixels long took 7 us, a pixel of a long one 0.4 us).
int64_t StrokeSegmentWork(QPointF A, QPointF B, const QRectF& View, bool Heavy = false);
// The work of filling a device ring within View: four a vertex and the
// scanlines its edges cross there; antialiased, also four for each pixel
// its edges pass (Qt's antialiased fill visits each, and sorts them: 40,000
// short edges crossing one another took 0.9 s).
int64_t RingFillWork(const QPolygonF& Ring, const QRectF& View, bool Antialiased = false);

}  // namespace tavex
