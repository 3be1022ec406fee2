/*
 * Plays a zoom by drawing successive frames into an off-screen canvas and showing that canvas in a
 * child widget laid over the window. AnimateZoom grabs the window, hands the canvas to a
 * TZoomAnimator and spins a local event loop; on a tick, elapsed time goes through ZoomEase and
 * RectAt to DrawFrame, and the overlay repaints if something was drawn. The animator clips its
 * rectangles once, on construction, and remembers the last rectangle to know which parts to
 * refill. One process-wide flag admits a single zoom at a time.
 */
#include "controls/panels/animated_zoom.h"

#include <QEventLoop>
#include <QPainter>
#include <QWidget>
#include <cmath>
#include <numbers>

#include "controls/kit/kit.h"

namespace tavex {

namespace {

bool GZoomRunning = false;

// Edges with the right and bottom exclusive.
struct TEdges {
  int Left, Top, Right, Bottom;
  static TEdges Of(const QRect& R) { return {R.left(), R.top(), R.left() + R.width(), R.top() + R.height()}; }
  QRect ToRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
};

// Under the default rounding mode ties go to the even number, so 12.5 becomes 12 and 87.5 becomes
// 88.
int RoundEdge(double V) { return static_cast<int>(std::nearbyint(V)); }

// The picture shown over the window while the zoom runs.
class TZoomOverlay : public QWidget {
 public:
  TZoomOverlay(QWidget* Parent, const QImage& Canvas) : QWidget(Parent), FCanvas(Canvas) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(Parent->rect());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    P.drawImage(0, 0, FCanvas);
  }

 private:
  // A reference, so a repaint shows what the animator has drawn since; the canvas has to outlive
  // the overlay.
  const QImage& FCanvas;
};

}  // namespace

double ZoomEase(double X) { return (std::sin((X - 0.5) * std::numbers::pi) + 1) / 2; }

TZoomAnimator::TZoomAnimator(QImage& Canvas, const QRect& Clip, const QRect& StartRect, const QRect& EndRect,
                             const QImage& Source, const QRect& SourceRect, TColor Color)
    : FCanvas(Canvas), FClip(Clip), FColor(ToQColor(Color)) {
  TEdges S = TEdges::Of(SourceRect), A = TEdges::Of(StartRect), B = TEdges::Of(EndRect);
  const TEdges C = TEdges::Of(Clip);
  // Whatever of the source lies outside the clip is cut off, and the start
  // and end rectangles lose the same share.
  if (S.Right > S.Left && S.Right > C.Right) {
    // F is the share of the source that stays. With a source of 0..200 and a clip ending at 100 it
    // is 0.5, and an end rectangle spanning 0..400 shrinks to 0..200.
    const double F = double(C.Right - S.Left) / (S.Right - S.Left);
    A.Right = A.Left + RoundEdge((A.Right - A.Left) * F);
    B.Right = B.Left + RoundEdge((B.Right - B.Left) * F);
    S.Right = C.Right;
  }
  if (S.Right > S.Left && S.Left < C.Left) {
    // Here F is the share cut off, not kept: a source of 0..100 with the clip starting at 50 moves
    // the left edges halfway in.
    const double F = double(C.Left - S.Left) / (S.Right - S.Left);
    A.Left = A.Left + RoundEdge((A.Right - A.Left) * F);
    B.Left = B.Left + RoundEdge((B.Right - B.Left) * F);
    S.Left = C.Left;
  }
  if (S.Bottom > S.Top && S.Bottom > C.Bottom) {
    const double F = double(C.Bottom - S.Top) / (S.Bottom - S.Top);
    A.Bottom = A.Top + RoundEdge((A.Bottom - A.Top) * F);
    B.Bottom = B.Top + RoundEdge((B.Bottom - B.Top) * F);
    S.Bottom = C.Bottom;
  }
  if (S.Bottom > S.Top && S.Top < C.Top) {
    const double F = double(C.Top - S.Top) / (S.Bottom - S.Top);
    A.Top = A.Top + RoundEdge((A.Bottom - A.Top) * F);
    B.Top = B.Top + RoundEdge((B.Bottom - B.Top) * F);
    S.Top = C.Top;
  }
  FStart = A.ToRect();
  FEnd = B.ToRect();
  FSource = S.ToRect();
  FPrevious = FStart;
  FValid = S.Right > S.Left && S.Bottom > S.Top;
  if (FValid) FPicture = Source.copy(FSource);
}

QRect TZoomAnimator::RectAt(double T) const {
  const TEdges A = TEdges::Of(FStart), B = TEdges::Of(FEnd);
  auto Mix = [T](int X, int Y) { return RoundEdge(X + (Y - X) * T); };
  return TEdges{Mix(A.Left, B.Left), Mix(A.Top, B.Top), Mix(A.Right, B.Right), Mix(A.Bottom, B.Bottom)}.ToRect();
}

bool TZoomAnimator::DrawFrame(const QRect& R) {
  if (!FValid) return false;
  // The first frame is drawn even at the start rectangle, since FPrevious begins there before
  // anything is on the canvas.
  if (FFrames > 0 && R == FPrevious) return false;
  QPainter P(&FCanvas);
  P.setClipRect(FClip);
  // Going from 0..200 by 0..100 to 25..175 by 12..88 fills 25 columns at either side and 12 rows
  // at top and bottom. The picture is drawn after the bands and so covers any overlap.
  const TEdges Now = TEdges::Of(R), Was = TEdges::Of(FPrevious), C = TEdges::Of(FClip);
  // The bands the picture uncovered since the previous frame, across the clip.
  if (Now.Left > Was.Left) P.fillRect(TEdges{Was.Left, C.Top, Now.Left, C.Bottom}.ToRect(), FColor);
  if (Now.Right < Was.Right) P.fillRect(TEdges{Now.Right, C.Top, Was.Right, C.Bottom}.ToRect(), FColor);
  if (Now.Top > Was.Top) P.fillRect(TEdges{C.Left, Was.Top, C.Right, Now.Top}.ToRect(), FColor);
  if (Now.Bottom < Was.Bottom) P.fillRect(TEdges{C.Left, Now.Bottom, C.Right, Was.Bottom}.ToRect(), FColor);
  P.drawImage(R, FPicture);
  FPrevious = R;
  ++FFrames;
  return true;
}

bool AnimateZoom(QWidget* Dest, const QRect& StartRect, const QRect& EndRect, const QImage& Source,
                 const QRect& SourceRect, TColor Color, bool Quick, int* Frames) {
  if (Frames) *Frames = 0;
  if (!Dest || GZoomRunning) return false;
  // A zero divisor has to be caught here, before the division below.
  if (ZoomDuration <= 0 || (Quick && ZoomQuickDivisor == 0)) return false;
  if (SourceRect.width() <= 0 || SourceRect.height() <= 0) return false;
  const int Duration = Quick ? ZoomDuration / ZoomQuickDivisor : ZoomDuration;
  GZoomRunning = true;
  struct TClear {
    ~TClear() { GZoomRunning = false; }
  } Clear;
  try {
    QImage Canvas = Dest->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // On a scaled display the grab has more pixels than the widget has units, while frames are
    // computed in widget coordinates.
    if (Canvas.size() != Dest->size()) Canvas = Canvas.scaled(Dest->size());
    TZoomAnimator Zoom(Canvas, Dest->rect(), StartRect, EndRect, Source, SourceRect, Color);
    if (!Zoom.Valid()) return false;
    auto* Overlay = new TZoomOverlay(Dest, Canvas);
    Overlay->show();
    Overlay->raise();
    // Paced by a kit timer and the kit's clock, so tests drive the frames.
    const int64_t Start = KitClockMs();
    QEventLoop Loop;
    TKitTimer Tick;
    Tick.SetInterval(10);
    Tick.OnTimer = [&] {
      const int64_t Elapsed = KitClockMs() - Start;
      if (Elapsed >= Duration) {
        Tick.SetEnabled(false);
        Loop.quit();
        return;
      }
      if (Zoom.DrawFrame(Zoom.RectAt(ZoomEase(double(Elapsed) / Duration)))) Overlay->repaint();
    };
    Tick.SetEnabled(true);
    Loop.exec();
    Tick.SetEnabled(false);
    // The tick that ends the loop draws nothing, so the exact end rectangle is drawn here, unless
    // the last frame already was it.
    Zoom.DrawFrame(Zoom.EndRect());
    Overlay->repaint();
    if (Frames) *Frames = Zoom.FramesDrawn();
    delete Overlay;
    Dest->update();
    return Zoom.FramesDrawn() > 0;
  } catch (...) {
    // The window repaints itself afterwards anyway.
    Dest->update();
    return false;
  }
}

}  // namespace tavex
