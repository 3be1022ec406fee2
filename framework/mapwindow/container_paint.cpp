// The map window's picture: the composition is drawn in slices into the
// content image, a paint copies it into the overlay image when overlays are
// drawn, and puts the result on the screen with the master window's frame
// and the cross cursor. Also the bookkeeping of what is still to be drawn,
// the drawing grid and the snap marker.

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <cxxabi.h>
#include <limits>
#include <typeinfo>

#include "core/colours/colours.h"
#include "core/geometry/rects.h"
#include "framework/compositions/composition.h"
#include "controls/drawing/rotated_edit.h"
#include "framework/mapwindow/container.h"
#include "framework/mapwindow/container_surfaces.h"
#include "framework/mapwindow/refresher.h"
#include "framework/coordinates/paint_transformators.h"
#include "platform/system/exception.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace container_paint_impl {

// The content image grows and shrinks in steps of this many pixels.
constexpr int32_t kContentStep = 64;
// Grid steps below this many pixels would only grey the picture.
constexpr double kMinGridStep = 5;

// Rounds up to a multiple of 64 and never below 64, so the image always covers the client side: 60
// gives 64, 65 gives 128 and 128 stays 128. Zero gives 64 too, which keeps the image from being
// empty.
int32_t ContentSide(int32_t ClientSide) {
  if (ClientSide <= kContentStep) return kContentStep;
  return (ClientSide + kContentStep - 1) / kContentStep * kContentStep;
}

// TRect's right and bottom are exclusive, so the size is passed and not the corner: {0, 0, 64, 64}
// becomes a QRect whose last pixel is 63.
QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top); }

// Both rectangles non-empty; an overlap without area is empty.
TRect Intersection(const TRect& A, const TRect& B) {
  // Rectangles that do not meet give an inverted result: {0, 0, 10, 10} and {20, 0, 30, 10} give
  // left 20 and right 10. Test the result with HasArea before using it.
  return TRect{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
               std::min(A.Bottom, B.Bottom)};
}

bool HasArea(const TRect& R) { return R.Right > R.Left && R.Bottom > R.Top; }

// Remainder with the sign of the divisor (positions modulo a pattern).
int32_t Modulo(int64_t Value, int32_t Divisor) {
  // The % operator keeps the sign of the value, so -3 % 4 is -3 and is moved up to 1. Divisor has
  // to be positive; the callers here pass 2 and 4.
  const int64_t r = Value % Divisor;
  return int32_t(r < 0 ? r + Divisor : r);
}

// The clip of a painter, kept while the painter is ended and begun again.
struct TCanvasState {
  bool Clipping = false;
  QRegion Clip;
  QPointF BrushOrigin;

  // Ending a painter loses its settings, so these three are copied out first. Pen, brush, font and
  // composition mode are not kept, and whoever draws after Apply must set them.
  explicit TCanvasState(const QPainter& Canvas)
      : Clipping(Canvas.hasClipping()), Clip(Canvas.clipRegion()), BrushOrigin(Canvas.brushOrigin()) {}
  void Apply(QPainter& Canvas) const {
    if (Clipping)
      Canvas.setClipRegion(Clip);
    else
      Canvas.setClipping(false);
    Canvas.setBrushOrigin(BrushOrigin);
  }
};

// The window's view over the device rectangle R, with no layer steps.
TPaintFlatTransformator ViewOf(TCustomContainer& Window, const TRect& R) {
  // Reads the view at the moment of the call; a transformator made earlier does not follow a later
  // pan or zoom.
  return TPaintFlatTransformator(R, Window.ViewOrigin(), Window.ViewScale(), Window.UsedScaleXY(), Window.SizeFactor(),
                                 Window.FlatUnit());
}

// Falls back to the raw type name if demangling fails. The demangled text is allocated for the
// caller and must be freed, which is harmless for null. "tavex::TCustomContainer" becomes
// "TCustomContainer".
QString ShortClassName(const std::type_info& Type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(Type.name(), nullptr, nullptr, &status);
  QString name = QString::fromLatin1(status == 0 && demangled ? demangled : Type.name());
  std::free(demangled);
  const int colons = name.lastIndexOf(QLatin1String("::"));
  return colons >= 0 ? name.mid(colons + 2) : name;
}

}  // namespace container_paint_impl

namespace paint_impl = container_paint_impl;


// --- Refresh requests

void TCustomContainer::RefreshContent(bool ClearCache, bool Immediately) {
  const QImage* content = GetContent();
  const TRect whole{0, 0, content ? content->width() : 0, content ? content->height() : 0};
  // The two flags arrive in the rectangle version as the wish to erase and the wish to update the
  // scroll bars; neither makes the drawing happen inside this call.
  RefreshContent(whole, ClearCache, Immediately);
}

// Adds a rectangle to the pending one and starts the drawing over. Pending areas are kept as one
// bounding rectangle: {0, 0, 10, 10} and {20, 20, 30, 30} become {0, 0, 30, 30}. An empty request
// adds nothing, but still restarts the drawing of what was pending.
void TCustomContainer::RefreshContent(const TRect& RefreshRect, bool EraseBackground, bool RefreshScrollBars) {
  if (!CanPaintContent()) return;
  if (!IsEmptyRect(RefreshRect)) {
    if (IsEmptyRect(FUpdateRect))
      FUpdateRect = RefreshRect;
    else
      FUpdateRect = UnionIntRects(FUpdateRect, RefreshRect);
  }
  if (!IsEmptyRect(FUpdateRect)) {
    const QImage* content = GetContent();
    // Callers may ask for more than the image holds, and the image may have shrunk since the last
    // request, so the sum is clipped each time. On an image 128 wide, -5 to 200 becomes 0 to 128.
    FUpdateRect.Left = std::max(FUpdateRect.Left, 0);
    FUpdateRect.Top = std::max(FUpdateRect.Top, 0);
    FUpdateRect.Right = std::min(FUpdateRect.Right, content ? content->width() : 0);
    FUpdateRect.Bottom = std::min(FUpdateRect.Bottom, content ? content->height() : 0);
    // Wholly outside the image: nothing is pending after all.
    if (IsEmptyRect(FUpdateRect)) FUpdateRect = EmptyRect;
  }
  if (IsEmptyRect(FUpdateRect)) return;
  if (IsLockedRefresh()) {
    // The unlock redraws with the erase wish of the last request.
    FUpdateEraseBackground = EraseBackground;
    // Under a lock only the rectangle and the erase wish are recorded; the drawing flags stay as
    // they are and the refresher is not started.
    return;
  }
  if (RefreshScrollBars) UpdateScrollBars();
  FUpdateSmooth = std::numeric_limits<int32_t>::max();
  FUpdateEraseBackground = EraseBackground;
  // With both flags cleared, the next slice runs the whole opening again: background, lower grid
  // and starting phase. Slices already drawn count for nothing.
  FStartedDrawing = false;
  FFinishedDrawing = false;
  FShiftedPreview = false;
  TRefresher::Instance()->StartRefresh();
  if (RefreshScrollBars && isVisible() && FHasPointer && rect().contains(FLastPointer)) {
    // Cursor and status follow the new view under a resting pointer.
    const QPoint pos = FLastPointer;
    // The event is sent, not posted, so the mouse handlers run before this function returns. They
    // must find the view and the flags already set, which is why this comes last.
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), QPointF(mapToGlobal(pos)), Qt::NoButton,
                     QGuiApplication::mouseButtons(), QGuiApplication::queryKeyboardModifiers());
    QCoreApplication::sendEvent(this, &move);
  }
}

// Locks nest. The outermost one forgets a rectangle whose drawing has not begun, so that the
// unlock redraws only what was asked for under the lock; a drawing under way keeps its rectangle,
// which its next slices still clip to.
void TCustomContainer::LockRefresh() {
  if (FLockRefreshCount == 0 && !FStartedDrawing) {
    FUpdateRect = EmptyRect;
    FUpdateEraseBackground = false;
  }
  ++FLockRefreshCount;
}

void TCustomContainer::UnlockRefresh() {
  // An unlock without a lock is ignored, so the count cannot go below zero.
  if (FLockRefreshCount <= 0) return;
  --FLockRefreshCount;
  if (FLockRefreshCount == 0 && !IsEmptyRect(FUpdateRect)) {
    // RefreshContent takes its rectangle by reference and changes FUpdateRect while working, so it
    // is given a copy.
    const TRect pending = FUpdateRect;
    RefreshContent(pending, FUpdateEraseBackground, true);
  }
}

// Declares the picture up to date without drawing: UpdateContent then returns at once and reports
// the end.
void TCustomContainer::ValidateContent() {
  FUpdateRect = EmptyRect;
  FFinishedDrawing = true;
}

// A count apart from that of LockRefresh. While it is above zero UpdateContentSize leaves the
// image alone, and the last EnableRefresh catches up with the size the window has by then.
void TCustomContainer::DisableRefresh() { ++FRefreshLock; }

void TCustomContainer::EnableRefresh() {
  if (FRefreshLock <= 0) return;
  if (--FRefreshLock > 0) return;
  try {
    UpdateContentSize();
  } catch (...) {
    // The image keeps its size; the next resize tries again.
  }
}

// --- The content image

void TCustomContainer::UpdateContentSize() {
  // Done before the early returns, because the scroll bars depend on the client size even when the
  // image keeps its own.
  UpdateScrollBars();
  if (FRefreshLock > 0 || !FContent || !CanPaintContent()) return;
  const int32_t w = paint_impl::ContentSide(width());
  const int32_t h = paint_impl::ContentSide(height());
  const int32_t oldW = FContent->width();
  const int32_t oldH = FContent->height();
  // Thanks to the steps most small resizes end here: going from 100 to 120 pixels stays at 128.
  if (w == oldW && h == oldH) return;

  QImage image(w, h, QImage::Format_RGB32);
  if (!image.isNull()) {
    // The plain colour covers whatever EraseContent leaves untouched; the old picture is then
    // copied over the top left corner. The window so shows something sensible until the redraw
    // arrives.
    image.fill(ToQColor(Color()));
    QPainter canvas(&image);
    TPaintFlatTransformator transformator(TRect{0, 0, w, h}, FViewOrigin, FViewScale, UsedScaleXY(), 1, muUnknown);
    EraseContent(&canvas, &transformator);
    canvas.setCompositionMode(QPainter::CompositionMode_Source);
    canvas.drawImage(QPoint(0, 0), *FContent);
  }
  // The surfaces hold painters on the old image.
  ReleaseSurfaces(FContent.get());
  FreeContentSurfaces();
  if (image.isNull())
    // No memory for a new image: the old one is cut or padded in place.
    *FContent = FContent->copy(0, 0, w, h);
  else
    *FContent = std::move(image);
  // Growth uncovers strips that hold background only, so the content is asked for again. The
  // background is erased once more only if the last drawing was unfinished, since the new strips
  // were erased above. An image that only shrank needs no redraw.
  if (w > oldW || h > oldH) RefreshContent(!FFinishedDrawing, true);
}

// Gives the overlay image, copying the content into it on the first call after FUseMemory was
// cleared. Later calls in the same paint return the same image, so overlays add up while the
// content stays untouched. A caller must release the surfaces on it before opening a painter of
// its own.
QImage* TCustomContainer::Memory() {
  if (!FMemory) FMemory = std::make_unique<QImage>();
  if (!FUseMemory) {
    ReleaseSurfaces(FMemory.get());
    const QImage* content = GetContent();
    *FMemory = content ? content->copy() : QImage();
    FUseMemory = true;
  }
  return FMemory.get();
}

// --- Drawing the content

void TCustomContainer::UpdateContent(uint32_t TimeOverTick, bool& UpdateFinished) {
  // Reports the end also when there is nothing to draw or no image, so a caller looping until the
  // end does not spin.
  UpdateFinished = true;
  if (FFinishedDrawing) return;
  QImage* content = GetContent();
  if (!content || content->isNull()) return;
  FShowAfterSlice = false;
  FShowWholeAfterSlice = false;
  {
    // A paint device takes one painter at a time, so the surfaces' painters have to end before
    // this one begins.
    ReleaseSurfaces(content);
    QPainter canvas(content);
    // The earlier value is put back on both ways out. UpdateContentTo recognises its own painter
    // by this member, and a stale pointer would make it end the wrong one.
    QPainter* previous = FContentCanvas;
    FContentCanvas = &canvas;
    try {
      // The member itself is passed, so AUpdateRect and FUpdateRect are the same variable inside
      // the call.
      UpdateContentTo(&canvas, FUpdateRect, TimeOverTick, UpdateFinished, true, false);
    } catch (...) {
      FContentCanvas = previous;
      throw;
    }
    FContentCanvas = previous;
  }
  // Shown once the painter has let go of the image.
  if (FShowWholeAfterSlice)
    Repaint();
  else if (FShowAfterSlice && !FShownSlice.isEmpty())
    QWidget::repaint(FShownSlice);
  FShowAfterSlice = false;
  FShowWholeAfterSlice = false;
}

// Draws one slice of the content. The first slice does the background, the lower grid and the
// starting phase, each slice goes on with the drawing phase until TimeOverTick, and the last adds
// the upper grid and the finishing phase. FStartedDrawing and FFinishedDrawing carry the progress
// between calls. An empty AUpdateRect means the client area, unclipped.
void TCustomContainer::UpdateContentTo(QPainter* ACanvas, TRect& AUpdateRect, uint32_t TimeOverTick,
                                       bool& UpdateFinished, bool ADrawGrid, bool Smoothing) {
  UpdateFinished = true;
  if (FFinishedDrawing || !ACanvas) return;

  // Handlers of the window's drawing events may draw on the content through
  // its surfaces: a painter of ours on the content image lets go meanwhile.
  QPaintDevice* const device = ACanvas->device();
  const bool ownCanvas = ACanvas == FContentCanvas && device;
  // Runs a handler with the painter ended, then begins it again with its clip and brush origin.
  // The same is done before an exception is passed on, so the code that catches it finds a working
  // painter. A canvas that is not the window's own stays active throughout.
  auto lendDevice = [&](auto&& Call) {
    if (!ownCanvas) {
      Call();
      return;
    }
    const paint_impl::TCanvasState state(*ACanvas);
    ACanvas->end();
    try {
      Call();
    } catch (...) {
      ReleaseSurfaces(device);
      ACanvas->begin(device);
      state.Apply(*ACanvas);
      throw;
    }
    ReleaseSurfaces(device);
    ACanvas->begin(device);
    state.Apply(*ACanvas);
  };

  TComposition* composition = FComposition;
  // The destructor clears the composition's update container on each way out, including the return
  // after an error.
  struct TUpdateWindowScope {
    TComposition* Composition;
    ~TUpdateWindowScope() {
      if (Composition) Composition->SetUpdateContainer(nullptr);
    }
  } updateWindow{composition};
  if (composition) composition->SetUpdateContainer(this);

  const bool clipped = !IsEmptyRect(AUpdateRect);
  // AUpdateRect can be an alias of FUpdateRect, which is emptied when the drawing finishes; the
  // upper grid and the repaint still need the original area.
  const TRect clipRect = AUpdateRect;
  bool started = false;
  bool finished = false;
  // Kept by hand: the painter may be ended and begun again on the way.
  const paint_impl::TCanvasState before(*ACanvas);
  // A figure past its limit of work is left in part, not the whole map.
  // Drawing outside the layers' figures (the window's events, scripts'
  // surfaces) has a figure's limit in each slice.
  if (!FStartedDrawing) FFigureWork = TFigureWork(FigureWorkLimit, RepaintWorkLimit);
  FFigureWork.NextFigure();
  const TFigureWorkScope figureWork(&FFigureWork);
  try {
    // The state to restore was taken above, ahead of the changes to brush and clip from here on.
    AlignHatchBrush(ACanvas, FViewOrigin, FViewScale, UsedScaleXY());
    if (clipped) ACanvas->setClipRect(paint_impl::ToQRect(AUpdateRect), Qt::IntersectClip);
    const TRect deviceRect = clipped ? AUpdateRect : TRect{0, 0, width(), height()};
    TPaintFlatTransformator transformator = paint_impl::ViewOf(*this, deviceRect);

    if (!FStartedDrawing) {
      started = true;
      ++FContentCount;
      // The order is the stacking order: background, grid beneath, then whatever the event
      // handlers and the starting phase put on top.
      if (FUpdateEraseBackground) EraseContent(ACanvas, &transformator);
      if (ADrawGrid && ShowGrid()) DrawGrid(ACanvas, AUpdateRect, 0, 0, true);
      lendDevice([&] { DoBeforeContentDraw(); });
      DrawContentPhase(ACanvas, &transformator, FStartedDrawing, kDrawNoTimeLimit, dpStarting);
      // Set whatever the starting phase reported, so that this opening runs once per drawing.
      FStartedDrawing = true;
    }
    // The phase sets FFinishedDrawing itself when the composition is through; if time runs out
    // first the flag stays false and the next call goes on.
    DrawContentPhase(ACanvas, &transformator, FFinishedDrawing, TimeOverTick, dpDrawing);
    if (FFinishedDrawing) {
      finished = true;
      FUpdateRect = EmptyRect;
      if (ADrawGrid && ShowGrid()) DrawGrid(ACanvas, clipped ? clipRect : AUpdateRect, 0, 0, false);
      // A separate flag, so that the finishing phase cannot report its own state into
      // FFinishedDrawing.
      bool finishing = true;
      DrawContentPhase(ACanvas, &transformator, finishing, kDrawNoTimeLimit, dpFinishing);
      FFinishedDrawing = true;
      lendDevice([&] { DoAfterContentDraw(); });
      // One message at most: a stop of the whole repaint takes precedence over the count of
      // figures that were cut.
      if (FFigureWork.WholeStopped())
        StatusMessage(RepaintCutMessage());
      else if (FFigureWork.Cut() > 0)
        StatusMessage(PartlyDrawnMessage(FFigureWork.Cut()));
    } else {
      UpdateFinished = false;
    }
  } catch (const EAbort&) {
    // A silent abort ends the slice; what was drawn stays.
  } catch (const std::exception& E) {
    // A painter that could not be begun again is inactive and cannot take its state back. After an
    // error no repaint is asked for.
    if (ACanvas->isActive()) before.Apply(*ACanvas);
    ui::ShowError(QString::fromUtf8(E.what()));
    return;
  }
  if (ACanvas->isActive()) before.Apply(*ACanvas);

  // Only drawing into the content image concerns the screen; a print, an export or a smoothing
  // pass ends here.
  if (!Smoothing && device && device == static_cast<QPaintDevice*>(GetContent())) {
    // A long drawing shows slice by slice.
    const bool whole = started || finished;
    const QRect slice = clipped ? paint_impl::ToQRect(clipRect) : rect();
    // The window's own painter is still open on the image, so the wish is only noted and
    // UpdateContent repaints after closing it. For another painter on the image a queued update is
    // enough. The first and the last slice show the whole window, those between only their
    // rectangle.
    if (ownCanvas) {
      FShowWholeAfterSlice = FShowWholeAfterSlice || whole;
      FShowAfterSlice = true;
      FShownSlice = slice;
    } else if (whole) {
      update();
    } else {
      update(slice);
    }
  }
}

QString TCustomContainer::RepaintCutMessage() {
  // The L in %L1 writes the number in the locale's form, with its digit grouping.
  return QStringLiteral("Карта показана не полностью: её рисование требует больше %L1 операций").arg(RepaintWorkLimit);
}

QString TCustomContainer::PartlyDrawnMessage(int64_t Figures) {
  // One figure gets its own wording, which needs only the limit; the plural form names the count
  // first and the limit second.
  if (Figures == 1)
    return QStringLiteral("Карта показана не полностью: фигура требует больше %L1 операций рисования")
        .arg(FigureWorkLimit);
  return QStringLiteral("Карта показана не полностью: фигуры (%L1) требуют больше %L2 операций рисования каждая")
      .arg(Figures)
      .arg(FigureWorkLimit);
}

// --- The paint

void TCustomContainer::paintEvent(QPaintEvent* Event) {
  (void)Event;
  if (FShiftedPreview && FMemory && !FMemory->isNull()) {
    // The shifted picture of a pan, shown by its own repaint only: any
    // other paint shows the content, so a preview is never left behind.
    ReleaseSurfaces(this);
    QPainter canvas(this);
    canvas.setCompositionMode(QPainter::CompositionMode_Source);
    canvas.drawImage(QPoint(0, 0), *FMemory);
    canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    PaintMasterFrame(&canvas);
    PaintCrossCursor(&canvas);
    PaintScreenInversions(&canvas);
  } else {
    Paint();
  }
  // Drawing may have opened surfaces on the widget, and Qt wants no painter left on it when the
  // paint event returns.
  ReleaseSurfaces(this);
}

// Builds the screen in layers: tracking states and overlays go into the overlay image, the picture
// is copied to the widget, the after-paint handlers draw on it, and master frame, cross cursor and
// inversions come last. The last two change pixels already there, so they need the finished
// picture beneath them.
void TCustomContainer::Paint() {
  // Drops the overlays of the previous paint: the first call of Memory from here on takes a fresh
  // copy of the content.
  FUseMemory = false;
  ++FDrawCount;
  if (CanPaintContent()) {
    DoBeforePaint();
    if (Tracking() || TrackStackCount() > 0) {
      QImage* memory = Memory();
      ReleaseSurfaces(memory);
      QPainter canvas(memory);
      DrawTrackStates(&canvas);
    }
    PaintOverlay();
    {
      // The block closes this painter before DoAfterPaint, so that handlers can open their own on
      // the widget.
      ReleaseSurfaces(this);
      QPainter canvas(this);
      // If nothing asked for the overlay image during this paint, the content is shown directly
      // and the copy is saved.
      const QImage* picture = FUseMemory ? FMemory.get() : GetContent();
      canvas.setCompositionMode(QPainter::CompositionMode_Source);
      if (picture) canvas.drawImage(QPoint(0, 0), *picture);
    }
    DoAfterPaint();
  } else {
    ReleaseSurfaces(this);
    QPainter canvas(this);
    PaintDesignTime(&canvas);
  }
  ReleaseSurfaces(this);
  QPainter canvas(this);
  PaintMasterFrame(&canvas);
  PaintCrossCursor(&canvas);
  PaintScreenInversions(&canvas);
}

// Stands in for the map when the content cannot be painted: the background with the class name of
// the actual window, a derived class included.
void TCustomContainer::PaintDesignTime(QPainter* Canvas) {
  TPaintFlatTransformator transformator(TRect{0, 0, width(), height()}, FViewOrigin, FViewScale, UsedScaleXY(), 1,
                                        muUnknown);
  EraseContent(Canvas, &transformator);
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(10);
  font.setBold(true);
  Canvas->setFont(font);
  Canvas->setPen(Qt::black);
  // The sizes are held at zero or more for windows smaller than the 7 pixel inset.
  Canvas->drawText(QRect(7, 7, std::max(width() - 7, 0), std::max(height() - 7, 0)), Qt::AlignLeft | Qt::AlignTop,
                   paint_impl::ShortClassName(typeid(*this)));
}

// Outlines in this window the area that the master window shows, converted through this window's
// own view.
void TCustomContainer::PaintMasterFrame(QPainter* Canvas) {
  if (!FMasterContainer) return;
  // The master window may have gone without telling this one.
  const auto& windows = ContainerList();
  // Only the addresses are compared; the master is not touched until it is found in the list,
  // because the pointer may refer to a destroyed window.
  if (std::find(windows.begin(), windows.end(), FMasterContainer) == windows.end()) {
    FMasterContainer = nullptr;
    return;
  }
  const TFlatRect extent = FMasterContainer->VisibleFlatExtent();
  if (IsEmptyModelRect(extent)) return;
  TRect frame = paint_impl::ViewOf(*this, TRect{0, 0, width(), height()}).RectFlatToDevice(extent);
  // Flat Y points up and device Y down, so the converted corners can come out in swapped order.
  NormalizeRect(frame);
  Canvas->save();
  Canvas->setCompositionMode(QPainter::CompositionMode_SourceOver);
  Canvas->setPen(QPen(ToQColor(clMaroon), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  Canvas->setBrush(Qt::NoBrush);
  Canvas->drawRect(paint_impl::ToQRect(frame));
  Canvas->restore();
}

// Previews a pan without drawing the map again: the existing content is moved over a freshly
// erased background and grid. With a Canvas the result goes there only; without one it is shown on
// the window at once.
void TCustomContainer::DrawContentShifted(QImage* AContent, const TPoint& Offset, QPainter* Canvas) {
  const double scale = FViewScale;
  const double scaleY = scale * UsedScaleXY();
  // Both scales are divisors below. The negated comparison also turns away a NaN, which scale <= 0
  // would let through.
  if (!(scale > 0) || !(scaleY > 0)) return;
  FUseMemory = false;
  QImage* memory = Memory();
  if (memory->isNull()) return;
  {
    ReleaseSurfaces(memory);
    QPainter canvas(memory);
    canvas.setBrush(ToQColor(Color()));
    // Pixels become flat units by dividing by the scale: an offset of 10 at scale 2 moves the
    // origin by 5. Y is subtracted because flat Y points up.
    const TFlatPoint origin = FViewOrigin;
    // The vertical shift in flat units follows the stretched view too.
    TPaintFlatTransformator shifted(TRect{0, 0, memory->width(), memory->height()},
                                    TFlatPoint{origin.X + Offset.X / scale, origin.Y - Offset.Y / scaleY}, scale,
                                    UsedScaleXY(), FSizeFactor, muUnknown);
    EraseContent(&canvas, &shifted);
    if (ShowGrid()) {
      canvas.setClipping(false);
      // The current view's device rectangle: what is pending, else the client area.
      const TRect area = IsEmptyRect(FUpdateRect) ? TRect{0, 0, width(), height()} : FUpdateRect;
      // Both passes are called, and the grid type lets just one of them draw. The grid goes under
      // the moved content, so it shows where the content leaves the image uncovered.
      DrawGrid(&canvas, area, Offset.X, Offset.Y, true);
      DrawGrid(&canvas, area, Offset.X, Offset.Y, false);
    }
    canvas.setClipping(false);
    canvas.setCompositionMode(QPainter::CompositionMode_Source);
    // A positive offset moves the picture left and up: with 10 in X, content column 10 lands in
    // column 0.
    if (AContent) canvas.drawImage(QPoint(-Offset.X, -Offset.Y), *AContent);
  }
  if (Canvas) {
    Canvas->drawImage(QPoint(0, 0), *memory);
    return;
  }
  // repaint runs the paint event before it returns, so the flag is set for that one paint; it is
  // what makes paintEvent show the shifted image.
  FShiftedPreview = true;
  QWidget::repaint();
  FShiftedPreview = false;
}

// --- Grid

void TCustomContainer::DrawGrid(QPainter* Canvas, const TRect& UpdateRect, int32_t OffsetX, int32_t OffsetY,
                                bool Beneath) {
  const QImage* content = GetContent();
  // The bounds are those of the content image, which can be larger than the client area, so the
  // pattern also reaches the part a small resize would uncover.
  const TRect bounds{0, 0, content ? content->width() : width(), content ? content->height() : height()};
  TPaintFlatTransformator view = paint_impl::ViewOf(*this, bounds);
  DrawGridWith(Canvas, &view, UpdateRect, OffsetX, OffsetY, Beneath, bounds);
}

void TCustomContainer::DrawGrid(QPainter* Canvas, TCoordinateTransformator* Transformator, bool Above) {
  if (!Transformator) return;
  const TRect bounds = Transformator->DeviceRect();
  // Callers say above, the worker asks beneath, hence the negation. With no separate update area
  // the device rectangle serves as both area and bounds.
  DrawGridWith(Canvas, Transformator, bounds, 0, 0, !Above, bounds);
}

void TCustomContainer::FillBackground(QPainter* Canvas, TCoordinateTransformator* Transformator) {
  EraseContent(Canvas, Transformator);
}

// Draws the grid if its type belongs to this pass. OffsetX and OffsetY are the pan shift in
// pixels: each computed position is reduced by them, so the grid moves together with the shifted
// content.
void TCustomContainer::DrawGridWith(QPainter* Canvas, TCoordinateTransformator* T, const TRect& UpdateRect,
                                    int32_t OffsetX, int32_t OffsetY, bool Beneath, const TRect& Bounds) {
  if (!Canvas || !T || !Canvas->isActive()) return;
  const TContainerGridType type = UsedGridType();
  // The drawing code calls once for beneath and once for above; a type that belongs above returns
  // here when Beneath is true, and the other way round, so the grid is drawn once.
  if (GridTypeIsAbove(type) == Beneath) return;
  bool saved = false;
  try {
    AlignHatchBrush(Canvas, T->ViewOrigin(), T->ViewScale(), T->ScaleXY());

    TRect area;
    const TFlatRect extent = GetGridExtent();
    if (!IsEmptyModelRect(extent)) {
      area = T->RectFlatToDevice(extent);
      NormalizeRect(area);
      area = TRect{area.Left - OffsetX, area.Top - OffsetY, area.Right - OffsetX, area.Bottom - OffsetY};
    } else {
      area = IsEmptyRect(UpdateRect) ? Bounds : UpdateRect;
    }
    // The grid is confined to its own extent, if it has one, and to the area being redrawn; with
    // neither, it fills the bounds.
    if (!IsEmptyRect(UpdateRect)) area = paint_impl::Intersection(area, UpdateRect);
    if (!paint_impl::HasArea(area)) return;

    const double sizeX = UsedGridSizeX();
    const double sizeY = UsedGridSizeY();
    const double stepX = T->DistanceFlatToDevice(sizeX);
    const double stepY = T->DistanceFlatToDevice(sizeY);
    // Zero sizes would divide by zero below, and the negated tests also catch NaN. A grid size of
    // 10 at scale 0.4 gives a step of 4 pixels, under the minimum of 5, so nothing is drawn. This
    // also bounds the length of the loops.
    if (!(sizeX > 0) || !(sizeY > 0) || !(stepX >= paint_impl::kMinGridStep) || !(stepY >= paint_impl::kMinGridStep)) return;

    Canvas->save();
    // Tells the handler below whether there is a save to undo; a restore without one would upset
    // the caller's painter.
    saved = true;
    Canvas->setClipRect(paint_impl::ToQRect(area), Qt::IntersectClip);
    Canvas->setRenderHint(QPainter::Antialiasing, false);

    // What appears at x belongs to position x + OffsetX of the unshifted view, so the flat range
    // is taken from there: bounds 0 to 128 with an offset of 10 look up 10 to 138.
    const TRect cover{Bounds.Left + OffsetX, Bounds.Top + OffsetY, Bounds.Right + OffsetX, Bounds.Bottom + OffsetY};
    TFlatRect flat = T->RectDeviceToFlat(cover);
    NormalizeModelRect(flat);
    // Index numbers of the grid values inside the view: from 25 to 62 with size 10 they run from 3
    // to 6, which is 30, 40, 50 and 60.
    const int64_t firstI = int64_t(std::ceil(flat.Xmin / sizeX));
    const int64_t lastI = int64_t(std::floor(flat.Xmax / sizeX));
    const int64_t firstJ = int64_t(std::ceil(flat.Ymin / sizeY));
    const int64_t lastJ = int64_t(std::floor(flat.Ymax / sizeY));
    // Device positions of the grid values: X depends on i only, Y on j only.
    auto deviceX = [&](int64_t i) { return T->PointFlatToDevice(TFlatPoint{double(i) * sizeX, 0}).X - OffsetX; };
    auto deviceY = [&](int64_t j) { return T->PointFlatToDevice(TFlatPoint{0, double(j) * sizeY}).Y - OffsetY; };
    const int32_t left = Bounds.Left;
    const int32_t top = Bounds.Top;
    const int32_t boundsW = Bounds.Right - Bounds.Left;
    const int32_t boundsH = Bounds.Bottom - Bounds.Top;
    const QColor color = ToQColor(UsedGridColor());

    switch (type) {
      case cgtDotsBeneath:
      case cgtDotsAbove: {
        const QColor dot = ToQColor(FGridColor);
        for (int64_t j = firstJ; j <= lastJ; ++j) {
          const int32_t y = deviceY(j);
          for (int64_t i = firstI; i <= lastI; ++i) Canvas->fillRect(QRect(deviceX(i), y, 1, 1), dot);
        }
        break;
      }
      case cgtCrossesBeneath:
      case cgtCrossesAbove: {
        // Arms shrink with the step so that neighbouring crosses do not merge: 5 pixels above 18,
        // 2 at a step of 12, and 0 from 8 or 9 downwards, where the cross becomes a single pixel.
        const int32_t arm = stepY > 18 ? 5 : std::max(0, int32_t(std::lround(stepY)) / 2 - 4);
        for (int64_t j = firstJ; j <= lastJ; ++j) {
          const int32_t y = deviceY(j);
          for (int64_t i = firstI; i <= lastI; ++i) {
            const int32_t x = deviceX(i);
            Canvas->fillRect(QRect(x - arm, y, 2 * arm + 1, 1), color);
            Canvas->fillRect(QRect(x, y - arm, 1, 2 * arm + 1), color);
          }
        }
        break;
      }
      case cgtDashesBeneath:
      case cgtDashesAbove:
      case cgtLinesBeneath:
      case cgtLinesAbove: {
        const bool dashed = type == cgtDashesBeneath || type == cgtDashesAbove;
        // Dashes keep their phase to the flat origin, so they stay put while panning.
        const TPoint zero = T->PointFlatToDevice(TFlatPoint{0, 0});
        // The position of the flat origin within the four pixel dash pattern, two drawn and two
        // left open: an origin at pixel 130 gives phase 2.
        const int32_t phaseX = paint_impl::Modulo(int64_t(zero.X) - OffsetX, 4);
        const int32_t phaseY = paint_impl::Modulo(int64_t(zero.Y) - OffsetY, 4);
        auto vertical = [&](int32_t x) {
          if (!dashed) {
            Canvas->fillRect(QRect(x, top, 1, boundsH), color);
            return;
          }
          // Starts at the first dash position at or after top - 4, so a dash cut by the upper edge
          // is still drawn. With top 0 and phase 2 the dashes begin at -2, 2, 6 and so on.
          for (int32_t y = top - 4 + paint_impl::Modulo(int64_t(phaseY) - (top - 4), 4); y < top + boundsH; y += 4)
            Canvas->fillRect(QRect(x, y, 1, 2), color);
        };
        auto horizontal = [&](int32_t y) {
          if (!dashed) {
            Canvas->fillRect(QRect(left, y, boundsW, 1), color);
            return;
          }
          for (int32_t x = left - 4 + paint_impl::Modulo(int64_t(phaseX) - (left - 4), 4); x < left + boundsW; x += 4)
            Canvas->fillRect(QRect(x, y, 2, 1), color);
        };
        // Starts one value before the range; what falls outside the area is cut by the clip.
        for (int64_t i = firstI - 1; i <= lastI; ++i) vertical(deviceX(i));
        for (int64_t j = firstJ - 1; j <= lastJ; ++j) horizontal(deviceY(j));
        break;
      }
      case cgtSquaresBeneath:
      case cgtSquaresAbove: {
        const TPoint origin = T->PointFlatToDevice(T->ViewOrigin());
        const int64_t originParity = paint_impl::Modulo(int64_t(origin.X) - OffsetX + int64_t(origin.Y) - OffsetY, 2);
        // The colour is combined with the picture by exclusive or, so a pixel filled twice would
        // return to its old value. The cells must not overlap, which is why each ends one pixel
        // before the next begins.
        Canvas->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        // Cells are counted outwards, unlike lines, so that those cut by the edge are filled too:
        // with size 10, an Xmin of 25 starts at cell 2, from 20 to 30.
        const int64_t fromI = int64_t(std::floor(flat.Xmin / sizeX));
        const int64_t toI = int64_t(std::ceil(flat.Xmax / sizeX));
        const int64_t fromJ = int64_t(std::floor(flat.Ymin / sizeY));
        const int64_t toJ = int64_t(std::ceil(flat.Ymax / sizeY));
        for (int64_t j = fromJ; j <= toJ; ++j) {
          const int32_t y1 = deviceY(j);
          const int32_t y2 = deviceY(j + 1);
          for (int64_t i = fromI; i <= toI; ++i) {
            // Skips every other cell in both directions, which gives the chessboard. Modulo keeps
            // this right for negative indices, where % would give -1.
            if (paint_impl::Modulo(i + j, 2) == originParity) continue;
            const int32_t x1 = deviceX(i);
            const int32_t x2 = deviceX(i + 1);
            Canvas->fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                                   QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1)),
                             color);
          }
        }
        break;
      }
    }
    Canvas->restore();
  } catch (...) {
    // A grid that cannot be drawn is left out; the content is what matters.
    if (saved && Canvas->isActive()) Canvas->restore();
  }
}

// --- Cross cursor and snap marker

void TCustomContainer::DrawCrossCursor() {
  // Only asks for a paint; the cross itself is drawn by PaintCrossCursor. A negative X means there
  // is no position.
  if (isEnabled() && FCrossCursorVisible && FCrossCursorPos.X >= 0) update();
}

void TCustomContainer::HideCrossCursor() {
  if (isEnabled() && FCrossCursorVisible && FCrossCursorPos.X >= 0) update();
  // The update above is queued, so the paint finds the position already gone and draws no cross.
  // The position is reset even when the cursor is not being shown.
  FCrossCursorPos = TPoint{-1, -1};
}

void TCustomContainer::MoveCrossCursor(int32_t X, int32_t Y) {
  // A pointer that has not moved causes no repaint.
  if (!FCrossCursorVisible || (FCrossCursorPos.X == X && FCrossCursorPos.Y == Y)) return;
  HideCrossCursor();
  FCrossCursorPos = TPoint{X, Y};
  DrawCrossCursor();
}

void TCustomContainer::PaintCrossCursor(QPainter* Canvas) {
  if (!isEnabled() || !FCrossCursorVisible || FCrossCursorPos.X < 0) return;
  // Twice the sum of the sides, 200 pixels for a 60 by 40 window, reaches past the edges from any
  // point inside at any angle.
  const double length = 2.0 * (width() + height());
  const double angle = FCrossCursorAngle * M_PI / 180;
  // At angle 0 dx is 0 and dy the full length, so the first line is vertical; the second uses the
  // same pair swapped, with one sign changed, and is perpendicular to it.
  const int32_t dx = int32_t(std::lround(std::sin(angle) * length));
  const int32_t dy = int32_t(std::lround(std::cos(angle) * length));
  const int32_t x = FCrossCursorPos.X;
  const int32_t y = FCrossCursorPos.Y;
  Canvas->save();
  Canvas->setRenderHint(QPainter::Antialiasing, false);
  // Inverts what lies beneath, so the cross shows on light and dark maps alike; the colour of the
  // pen plays no part.
  Canvas->setCompositionMode(QPainter::RasterOp_NotDestination);
  Canvas->setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap));
  Canvas->drawLine(QPoint(x + dx, y + dy), QPoint(x - dx, y - dy));
  Canvas->drawLine(QPoint(x + dy, y - dx), QPoint(x - dy, y + dx));
  Canvas->restore();
}

// Only records the result of snapping; DrawSnapMarker uses it when it next runs, and the caller
// has to see to the repaint.
void TCustomContainer::SetLastSnapped(bool Snapped, const TPoint& Point, const TPoint& ToX, const TPoint& ToY,
                                      TDrawSnapFigures Figures) {
  FLastSnapped = Snapped;
  FLastSnappedTrackedPoint = Point;
  FLastSnappedTrackedPointToX = ToX;
  FLastSnappedTrackedPointToY = ToY;
  FLastSnappedTrackedPointEllipse = Figures;
}

// Marks the snapped point in the overlay image, so the marker disappears with the next fresh copy
// and the content is never changed.
void TCustomContainer::DrawSnapMarker() {
  if (!SnapTracking() || !FLastSnapped) return;
  QImage* memory = Memory();
  if (memory->isNull()) return;
  ReleaseSurfaces(memory);
  QPainter canvas(memory);
  canvas.setRenderHint(QPainter::Antialiasing, false);
  // With a black pen this mode inverts the pixels beneath, so where the outlines and lines cross
  // twice the picture shows through again.
  canvas.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  canvas.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap));
  canvas.setBrush(Qt::NoBrush);
  const TPoint p = FLastSnappedTrackedPoint;
  const TDrawSnapFigures figures = FLastSnappedTrackedPointEllipse;
  // The outlines cover the pixels from (l, t) to (r - 1, b - 1).
  if (figures & DrawSnapFigureBit(dsCircle)) canvas.drawEllipse(QRect(p.X - 5, p.Y - 5, 10, 10));
  if (figures & DrawSnapFigureBit(dsCross)) canvas.drawRect(QRect(p.X - 3, p.Y - 3, 6, 6));
  canvas.setPen(QPen(Qt::black, 1, Qt::DotLine, Qt::FlatCap));
  if (figures & DrawSnapFigureBit(dsLineX))
    canvas.drawLine(QPoint(p.X, p.Y), QPoint(FLastSnappedTrackedPointToX.X, FLastSnappedTrackedPointToX.Y));
  if (figures & DrawSnapFigureBit(dsLineY))
    canvas.drawLine(QPoint(p.X, p.Y), QPoint(FLastSnappedTrackedPointToY.X, FLastSnappedTrackedPointToY.Y));
}

// Lets the stored result draw itself over the map in the overlay image, with the window's font and
// current view.
void TCustomContainer::DrawTaskResult() {
  if (!FTaskResult) return;
  QImage* memory = Memory();
  if (memory->isNull()) return;
  ReleaseSurfaces(memory);
  QPainter canvas(memory);
  canvas.setFont(font());
  struct TContainerScope {
    TContainerTaskResult* Result;
    // The result knows its window only while it draws, and the link is cut even if Draw throws.
    // FTaskResult must not be replaced during Draw, since this scope holds a plain pointer to it.
    ~TContainerScope() { Result->FContainer = nullptr; }
  } scope{FTaskResult.get()};
  FTaskResult->FContainer = this;
  FTaskResult->Draw(&canvas, CurrentTransformator(nullptr));
}

// Runs last in a paint, over everything else. Each drawing gets its own save and restore, so a
// failing one neither disturbs the painter's state nor keeps the next from running.
void TCustomContainer::PaintScreenInversions(QPainter* Canvas) {
  for (const TScreenInversion& inversion : FScreenInversions) {
    Canvas->save();
    try {
      inversion.Drawing(Canvas);
    } catch (...) {
      // A flash's drawing that fails leaves the picture as it is.
    }
    Canvas->restore();
  }
}

// --- Text edited in place

bool TCustomContainer::EditRotatedText(TSurfacePoint& Position, QString& Text, double FontSize, double Angle,
                                       TPointTextPlacement TextPlacement, TColor BackgroundColor,
                                       TCursor EditCursor) {
  // Runs the editor with three callbacks into this window: one redraws the content, one exchanges
  // the forced cursor, one tells the visible area. They capture this, so the window has to live
  // until the edit ends.
  return RunRotatedEdit(
      this, Position, EditCursor, 1, 0, [this](QWidget*) { RefreshContent(true, true); },
      [this](QWidget*, int Cursor) {
        // Returns the cursor that was in force, so the editor can put it back through the same
        // callback.
        const TCursor Previous = ForceCursor();
        SetForceCursor(TCursor(Cursor));
        return int(Previous);
      },
      [this](QWidget*, double (&Extent)[4]) {
        const TFlatRect V = VisibleFlatExtent();
        // The order is left, top, right, bottom; the top is Ymax because flat Y points up.
        Extent[0] = V.Xmin, Extent[1] = V.Ymax, Extent[2] = V.Xmax, Extent[3] = V.Ymin;
      },
      BackgroundColor, TextPlacement, Angle, FontSize, Text);
}

// --- Qt's side

void TCustomContainer::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  // The image and the scroll bar values follow the new size first, and only then are the scroll
  // bar widgets placed.
  UpdateContentSize();
  PlaceScrollBarWidgets();
}

}  // namespace tavex
