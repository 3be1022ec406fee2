// Drawing of a composition: the step protocol's base step, painting in one
// pass, smooth (supersampled) painting tile by tile, the preview picture and
// printing.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <cmath>
#include <optional>

#include "core/colours/colours.h"
#include "core/geometry/rects.h"
#include "core/progress/progress.h"
#include "framework/compositions/composition.h"
#include "framework/compositions/composition_lists.h"
#include "framework/coordinates/paint_transformators.h"

namespace tavex {

namespace {

// Symbols and lines of the preview and of the whole-extent picture are drawn
// at this share of their screen size, as befits a small picture.
constexpr double kOverviewSizeFactor = 0.2;
// Printed line and symbol sizes when the printer's resolution is unknown.
constexpr double kUnknownPrinterSizeFactor = 10;

// Sizes on paper follow the screen: the printer's horizontal resolution
// against the screen's (the classic 96 dpi without a screen).
double PrinterSizeFactor(QPrinter& Printer) {
  // Example: a printer at 600 dpi and a screen at 96 give 6.25, so a line one screen pixel wide
  // becomes 6.25 printer pixels and keeps its width on paper.
  const int PrinterDpi = Printer.logicalDpiX();
  if (PrinterDpi <= 0) return kUnknownPrinterSizeFactor;
  double ScreenDpi = 96;
  // QScreen objects exist only under a QGuiApplication. With a plain QCoreApplication, or none at
  // all, the cast gives null and 96 stays.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
      if (Screen->logicalDotsPerInchX() > 0) ScreenDpi = Screen->logicalDotsPerInchX();
  return PrinterDpi / ScreenDpi;
}

// The view that shows the flat rectangle E whole and centred in a Width x
// Height area (ScaleXY 1). False when E is empty. A rectangle of no size
// at all is shown at scale 1 around its point.
bool FitFlatRect(const TFlatRect& E, int32_t Width, int32_t Height, TFlatPoint& Origin, double& ViewScale) {
  // On false, Origin and ViewScale are left as they were, and callers declare them uninitialised,
  // so the result must be tested before either is read.
  if (IsEmptyModelRect(E) || Width <= 0 || Height <= 0) return false;
  const double EW = E.Xmax - E.Xmin;
  const double EH = E.Ymax - E.Ymin;
  // The products compare the two aspect ratios without dividing, so a rectangle flat in one
  // direction is fitted by its other side and never divides by zero. Example: 100 x 50 in a 100 x
  // 100 area gives 10000 > 5000, so the width decides and the scale is 1.
  if (EW <= 0 && EH <= 0) ViewScale = 1;
  else if (EW * Height > EH * Width) ViewScale = Width / EW;
  else ViewScale = Height / EH;
  const TFlatPoint Center = FlatRectCenter(E);
  // Origin is the top-left corner of the view, and flat Y grows upwards while device Y grows
  // downwards, hence minus for X and plus for Y. The 100 x 50 rectangle from (0, 0) has its centre
  // at (50, 25) and gets Origin (0, 75), which leaves 25 pixels free above and below.
  Origin = {Center.X - Width / (2 * ViewScale), Center.Y + Height / (2 * ViewScale)};
  return true;
}

// Each pixel of Small becomes the mean (truncated per channel) of its
// Factor x Factor block of Large.
void BoxFilter(const QImage& Large, QImage& Small, int32_t Factor) {
  // The sums fit in 32 bits for each factor a uint8_t can hold: 255 x 255 samples of at most 255
  // make about 16.6 million.
  const int32_t Area = Factor * Factor;
  for (int32_t y = 0; y < Small.height(); ++y) {
    auto* Out = reinterpret_cast<QRgb*>(Small.scanLine(y));
    for (int32_t x = 0; x < Small.width(); ++x) {
      uint32_t R = 0, G = 0, B = 0;
      for (int32_t dy = 0; dy < Factor; ++dy) {
        // Both images are read as 32-bit pixels, and Large must measure at least Factor times
        // Small in both directions, or the reads run past its rows.
        const auto* In = reinterpret_cast<const QRgb*>(Large.constScanLine(y * Factor + dy)) + x * Factor;
        for (int32_t dx = 0; dx < Factor; ++dx) {
          R += qRed(In[dx]);
          G += qGreen(In[dx]);
          B += qBlue(In[dx]);
        }
      }
      // Truncation example: 8 white and 8 black samples in a 4 x 4 block sum to 2040, and 2040 /
      // 16 gives 127.
      Out[x] = qRgb(int(R / Area), int(G / Area), int(B / Area));
    }
  }
}

// Runs a print job: the document is titled, Body draws its pages, and any
// failure aborts the job without a word (printing is a user's request that
// has no caller to report to).
template <class F>
void RunPrintJob(const QString& ATitle, F&& Body) {
  // Printer and Painter live outside the try block so that the handler can still reach them. A
  // null Printer there means the failure came before the printer was obtained.
  QPrinter* Printer = nullptr;
  QPainter Painter;
  try {
    Printer = &CompositionPrinter();
    Printer->setDocName(ATitle);
    // When the printer can't be opened, Body is not called and there is no job to abort.
    if (!Painter.begin(Printer)) return;
    Body(*Printer, Painter);
    Painter.end();
  } catch (...) {
    if (Printer && Painter.isActive()) {
      // The abort has to come before end(), which would otherwise complete the document with the
      // pages drawn so far.
      Printer->abort();
      Painter.end();
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Steps

void TComposition::UpdateContent(QPainter* ACanvas, TCompositionCache* Cache,
                                 TCoordinateTransformator* FlatTransformator, TDrawPhase DrawPhase,
                                 uint32_t TimeOverTick, std::unique_ptr<TObject>& UpdateData, bool& UpdateFinished) {
  (void)Cache;
  // Finished is the default answer, and a handler that needs another step sets it to false. It is
  // set before the guard, so a nested call that is turned away also reports finished and a caller
  // looping on the flag stops.
  UpdateFinished = true;
  // Guards against re-entry: while a step of this composition runs, a step started from one of its
  // handlers doesn't enter and returns without drawing. Leaving the scope, also by an exception,
  // lets the next step in.
  TContentUpdateScope Scope(static_cast<TComposition*>(this));
  if (!Scope.Entered()) return;
  // The before and after events both fire ahead of OnUpdateContent in their phase, so a listener
  // sees "before, starting" at the start and "after, finishing" at the end.
  if (DrawPhase == dpStarting) DoBeforeContentDraw(ACanvas, FlatTransformator);
  else if (DrawPhase == dpFinishing) DoAfterContentDraw(ACanvas, FlatTransformator);
  if (OnUpdateContent)
    OnUpdateContent(this, ACanvas, FlatTransformator, DrawPhase, TimeOverTick, UpdateData, UpdateFinished);
}

// ---------------------------------------------------------------------------
// Whole pictures

void TComposition::Paint(QPainter* ACanvas, TCoordinateTransformator* Transformator, bool Smooth,
                         uint8_t SmoothFactor) {
  if (Smooth) {
    PaintSmooth(ACanvas, SmoothFactor, Transformator);
    return;
  }
  TCompositionCache Cache;
  // Carries a handler's continuation from one step to the next. It belongs to this call and is
  // freed on return or when a step throws.
  std::unique_ptr<TObject> UpdateData;
  bool UpdateFinished = true;
  UpdateContent(ACanvas, &Cache, Transformator, dpStarting, kDrawNoTimeLimit, UpdateData, UpdateFinished);
  // The drawing phase runs at least once, whatever the starting step reported, because
  // UpdateContent sets the flag anew in each call. There is no deadline here, so the loop ends
  // only when a step leaves the flag true.
  do {
    UpdateContent(ACanvas, &Cache, Transformator, dpDrawing, kDrawNoTimeLimit, UpdateData, UpdateFinished);
  } while (!UpdateFinished);
  UpdateContent(ACanvas, &Cache, Transformator, dpFinishing, kDrawNoTimeLimit, UpdateData, UpdateFinished);
}

void TComposition::Paint(QPainter* ACanvas, const TRect& ADeviceRect, const TFlatPoint& AViewOrigin,
                         double AViewScale, double AScaleXY, double ASizeFactor, TModelUnit AFlatUnit, bool Smooth,
                         uint8_t SmoothFactor) {
  // The transformator lives on the stack for the length of this call, so handlers must not keep
  // the pointer they are given.
  TPaintFlatTransformator Transformator(ADeviceRect, AViewOrigin, AViewScale, AScaleXY, ASizeFactor, AFlatUnit);
  Paint(ACanvas, &Transformator, Smooth, SmoothFactor);
}

void TComposition::PaintSmooth(QPainter* ACanvas, uint8_t SmoothFactor, TCoordinateTransformator* Transformator) {
  // The largest int32_t stands for "from the first tile": UpdateContentSmooth cuts it down to the
  // real last index. Without a time limit one call draws the whole picture, so neither variable is
  // looked at afterwards.
  int32_t TileIndex = 2147483647;
  bool UpdateFinished = true;
  UpdateContentSmooth(ACanvas, Transformator, kDrawNoTimeLimit, SmoothFactor, TileIndex, UpdateFinished, false,
                      nullptr);
}

void TComposition::PaintSmooth(QPainter* ACanvas, uint8_t SmoothFactor, const TRect& ADeviceRect,
                               const TFlatPoint& AViewOrigin, double AViewScale, double AScaleXY, double ASizeFactor,
                               TModelUnit AFlatUnit) {
  TPaintFlatTransformator Transformator(ADeviceRect, AViewOrigin, AViewScale, AScaleXY, ASizeFactor, AFlatUnit);
  PaintSmooth(ACanvas, SmoothFactor, &Transformator);
}

// Resumable smooth drawing. TileIndex belongs to the caller, counts down by one per finished tile
// and ends at -1. When time runs out the call returns with UpdateFinished false, and calling again
// with the same TileIndex goes on with the next tile. The view should stay the same between calls,
// as the tile grid is worked out afresh from it each time.
void TComposition::UpdateContentSmooth(QPainter* ACanvas, TCoordinateTransformator* Transformator,
                                       uint32_t TimeOverTick, uint8_t SmoothFactor, int32_t& TileIndex,
                                       bool& UpdateFinished, bool ShowProgress, ICompositionContainer* Container) {
  // The early returns below all report finished, so a caller that loops until then doesn't spin on
  // a view that can't be drawn.
  UpdateFinished = true;
  if (!ACanvas || !Transformator || TileIndex < 0) return;
  if (IsEmptyModelRect(FullFlatExtent())) return;
  if (SmoothFactor == 0) SmoothFactor = kDefaultSmoothFactor;
  // A tile size of 0 marks a factor that can't be used; the canvas then stays untouched.
  const int32_t T = SmoothTileSize(SmoothFactor);
  if (T == 0) return;
  const int32_t F = SmoothFactor;

  const TRect Device = Transformator->DeviceRect();
  const int32_t Width = Device.Right - Device.Left;
  const int32_t Height = Device.Bottom - Device.Top;
  if (Width <= 0 || Height <= 0) return;
  // Rounded up, so the last column and row may reach beyond the view. Example: 600 x 300 with
  // tiles of 128 gives 5 columns and 3 rows, and the first index is 14.
  const int32_t Columns = (Width + T - 1) / T;
  const int32_t Rows = (Height + T - 1) / T;
  const int32_t LastTile = Columns * Rows - 1;
  if (TileIndex > LastTile) TileIndex = LastTile;

  const TFlatPoint ViewOrigin = Transformator->ViewOrigin();
  const double ViewScale = Transformator->ViewScale();
  const double ScaleXY = Transformator->ScaleXY();
  const double SizeFactor = Transformator->SizeFactor();
  // A view without scale has no tile origins to compute.
  if (!(ViewScale > 0) || !(ScaleXY > 0)) return;
  const QColor Back = ToQColor(BackColor());

  std::optional<TProgressScope> Progress;
  // Remembered because TileIndex moves: progress runs from 1 to the number of tiles left at the
  // start of this call, which for a resumed call is less than the whole grid.
  const int32_t FirstTileIndex = TileIndex;
  if (ShowProgress)
    Progress.emplace(TileIndex + 1, QStringLiteral("Улучшение изображения методом %1x%2...").arg(F).arg(F), 150);

  // Both images are allocated once and reused for all tiles of the call, so each round has to fill
  // them before drawing.
  QImage Large(T * F, T * F, QImage::Format_RGB32);
  QImage Small(T, T, QImage::Format_RGB32);
  bool Drawn = false;
  while (TileIndex >= 0) {
    // TileIndex is a reference to the caller's variable, so the limit is applied in each round. A
    // value above LastTile would give a negative row below.
    if (TileIndex > LastTile) TileIndex = LastTile;
    if (ShowProgress) SetProgressPosition(FirstTileIndex + 1 - TileIndex);
    // Mirrors the falling index so that tiles appear from the top left, row by row. With 5 x 3
    // tiles, index 14 is column 0, row 0; index 13 is column 1, row 0; index 0 is column 4, row 2.
    const int32_t Column = Columns - 1 - TileIndex % Columns;
    const int32_t Row = Rows - 1 - TileIndex / Columns;
    // Moves the origin by whole tiles, turned from pixels into flat units. ScaleXY divides only
    // the vertical step, since a flat unit is ViewScale * ScaleXY pixels high.
    const TFlatPoint TileOrigin{ViewOrigin.X + Column * T / ViewScale, ViewOrigin.Y - Row * T / (ViewScale * ScaleXY)};

    Large.fill(Back);
    if (Container) {
      // The window paints its background and lower grid at normal size. Stretched F times, each
      // pixel becomes an F x F block of one colour, which BoxFilter turns back into the same
      // pixel, so lines keep their screen width and only content drawn on top is smoothed.
      Small.fill(Back);
      {
        QPainter SmallCanvas(&Small);
        TPaintFlatTransformator Tile(TRect{0, 0, T, T}, TileOrigin, ViewScale, ScaleXY, SizeFactor, muUnknown);
        Container->FillBackground(&SmallCanvas, &Tile);
        if (Container->ShowGrid()) Container->DrawGrid(&SmallCanvas, &Tile, false);
      }
      QPainter LargeCanvas(&Large);
      LargeCanvas.drawImage(QRect(0, 0, T * F, T * F), Small);
    }
    {
      QPainter LargeCanvas(&Large);
      // Scale and size factor grow together by F, so line widths and symbols come out at their
      // intended size once the tile is shrunk again.
      TPaintFlatTransformator Tile(TRect{0, 0, T * F, T * F}, TileOrigin, ViewScale * F, ScaleXY, SizeFactor * F,
                                   muUnknown);
      Tile.SetPrinting(Transformator->Printing());
      // Smooth must be false here, or painting would call itself without end. This inner paint has
      // no time limit, so a tile is drawn whole and a deadline can only fall between tiles.
      Paint(&LargeCanvas, &Tile, false);
    }
    BoxFilter(Large, Small, F);

    // Counted only after the tile is ready: if its drawing throws, TileIndex still names that
    // tile.
    --TileIndex;
    Drawn = true;
    ACanvas->drawImage(QPoint(Column * T, Row * T), Small);
    if (Container) {
      // The upper grid goes straight onto the canvas after the tile, which would cover it if it
      // were drawn earlier, and it is given only this tile's rectangle.
      if (Container->ShowGrid()) {
        TPaintFlatTransformator Tile(TRect{Column * T, Row * T, Column * T + T, Row * T + T}, ViewOrigin, ViewScale,
                                     ScaleXY, SizeFactor, muUnknown);
        Container->DrawGrid(ACanvas, &Tile, true);
      }
      Container->Repaint();
    }
    // Checked after the tile, so every call draws at least one.
    if (TileIndex >= 0 && DrawTimeIsOver(TimeOverTick)) {
      UpdateFinished = false;
      break;
    }
  }
  // Refresh comes once per call that drew something, while Repaint above comes after each tile.
  if (Drawn && Container) Container->Refresh();
}

void TComposition::PaintAll(QPainter* ACanvas, const TRect& ADeviceRect, double AScaleXY, double ASizeFactor,
                            TModelUnit AFlatUnit, bool Smooth, uint8_t SmoothFactor) {
  try {
    const TFlatRect E = FullFlatExtent();
    // The scale divides by the width, so an extent without width is skipped even if it has height.
    if (IsEmptyModelRect(E) || E.Xmax <= E.Xmin) return;
    // Only the width decides the scale: an extent of 100 x 50 on a 200 pixel wide area is drawn at
    // 2 and takes 100 pixels of height, and a tall one may run past the bottom.
    const double ViewScale = (ADeviceRect.Right - ADeviceRect.Left) / (E.Xmax - E.Xmin);
    Paint(ACanvas, ADeviceRect, TFlatPoint{E.Xmin, E.Ymax}, ViewScale, AScaleXY, ASizeFactor, AFlatUnit, Smooth,
          SmoothFactor);
  } catch (...) {
    // A picture of the whole extent is a convenience: a failure leaves the canvas as drawn so far.
  }
}

void TComposition::PaintAllSmooth(QPainter* ACanvas, int32_t Width, int32_t Height) {
  TFlatPoint Origin;
  double ViewScale;
  // Unlike PaintAll, this one lets a drawing error through to the caller.
  if (!FitFlatRect(FullFlatExtent(), Width, Height, Origin, ViewScale)) return;
  TPaintFlatTransformator Transformator(TRect{0, 0, Width, Height}, Origin, ViewScale, 1, kOverviewSizeFactor,
                                        muUnknown);
  Paint(ACanvas, &Transformator, true, kDefaultSmoothFactor);
}

std::unique_ptr<QImage> TComposition::CreatePreviewPicture() {
  try {
    // The first container's visible part takes precedence; without containers the preview shows
    // the full extent.
    const TFlatRect E = ContainerCount() > 0 ? Containers(0)->VisibleFlatExtent() : FullFlatExtent();
    TFlatPoint Origin;
    double ViewScale;
    if (!FitFlatRect(E, kCompositionPreviewWidth, kCompositionPreviewHeight, Origin, ViewScale)) return nullptr;
    auto Picture =
        std::make_unique<QImage>(kCompositionPreviewWidth, kCompositionPreviewHeight, QImage::Format_RGB32);
    Picture->fill(ToQColor(BackColor()));
    QPainter Canvas(Picture.get());
    TPaintFlatTransformator Transformator(TRect{0, 0, kCompositionPreviewWidth, kCompositionPreviewHeight}, Origin,
                                          ViewScale, 1, kOverviewSizeFactor, muUnknown);
    Paint(&Canvas, &Transformator, true, kDefaultSmoothFactor);
    // The painter has to let go of the image before it is handed out. If painting throws, Canvas
    // is destroyed before Picture because it was declared later.
    Canvas.end();
    return Picture;
  } catch (...) {
    return nullptr;
  }
}

void TComposition::MakePreview() {
  // Picture is owned here and destroyed on return. It is null when there was nothing to show or
  // drawing failed, and SetPreview is then called with null.
  const std::unique_ptr<QImage> Picture = CreatePreviewPicture();
  SetPreview(Picture.get());
}

// ---------------------------------------------------------------------------
// Printing

void TComposition::Print(const QString& ATitle) {
  // Working out the extent may throw, and that happens before RunPrintJob can catch anything, so
  // it gets its own handler with the same silent outcome.
  TFlatRect E;
  try {
    E = FullFlatExtent();
  } catch (...) {
    return;
  }
  Print(ATitle, E, muUnknown);
}

void TComposition::Print(const QString& ATitle, const TFlatRect& FlatRect, TModelUnit FlatUnit) {
  if (IsEmptyModelRect(FlatRect)) return;
  const double FW = FlatRect.Xmax - FlatRect.Xmin;
  const double FH = FlatRect.Ymax - FlatRect.Ymin;
  // A rectangle without area in both directions has no scale to print at.
  if (FW <= 0 && FH <= 0) return;
  RunPrintJob(ATitle, [&](QPrinter& Printer, QPainter& Canvas) {
    TRect Page{0, 0, Printer.width(), Printer.height()};
    if (Page.Right <= 0 || Page.Bottom <= 0) return;
    double ViewScale;
    // The page is cut to the rectangle's proportions at the top left. A 100 x 100 rectangle on a
    // 200 x 100 page becomes 100 wide at scale 1; a 400 x 100 one takes the else branch and
    // becomes 50 high at scale 0.5. The FH test keeps a rectangle without height out of the
    // division.
    if (FH > 0 && double(Page.Right) / Page.Bottom >= FW / FH) {
      Page.Right = Page.Left + int32_t(std::lround(Page.Bottom / FH * FW));
      ViewScale = Page.Bottom / FH;
    } else {
      Page.Bottom = Page.Top + int32_t(std::lround(FH * Page.Right / FW));
      ViewScale = Page.Right / FW;
    }
    // Objects that cross the rectangle's edge would otherwise be printed into the unused part of
    // the page.
    Canvas.setClipRect(QRect(Page.Left, Page.Top, Page.Right - Page.Left, Page.Bottom - Page.Top));
    TPaintFlatTransformator Transformator(Page, TFlatPoint{FlatRect.Xmin, FlatRect.Ymax}, ViewScale, 1,
                                          PrinterSizeFactor(Printer), FlatUnit);
    Transformator.SetPrinting(true);
    Paint(&Canvas, &Transformator, false);
  });
}

void TComposition::Print(const QString& ATitle, const TFlatRect& FlatRect, double AViewScale, double AScaleXY,
                         TModelUnit FlatUnit) {
  if (IsEmptyModelRect(FlatRect) || !(AViewScale > 0) || !(AScaleXY > 0)) return;
  // Sizes are kept in 64 bits because a large extent at a fine scale can exceed 32-bit pixel
  // counts. One that rounds to 0 pixels is dropped before the job begins, so no document is opened
  // for it.
  const int64_t W = std::llround(AViewScale * (FlatRect.Xmax - FlatRect.Xmin));
  const int64_t H = std::llround((FlatRect.Ymax - FlatRect.Ymin) * AViewScale * AScaleXY);
  if (W <= 0 || H <= 0) return;
  RunPrintJob(ATitle, [&](QPrinter& Printer, QPainter& Canvas) {
    const int32_t PageWidth = Printer.width();
    const int32_t PageHeight = Printer.height();
    if (PageWidth <= 0 || PageHeight <= 0) return;
    // Rounded up to whole pages: 500 x 150 pixels on pages of 200 x 100 make 3 columns and 2 rows,
    // six pages in all, printed column by column.
    const int64_t Columns = (W + PageWidth - 1) / PageWidth;
    const int64_t Rows = (H + PageHeight - 1) / PageHeight;
    const double SizeFactor = PrinterSizeFactor(Printer);
    bool First = true;
    for (int64_t i = 0; i < Columns; ++i) {
      for (int64_t j = 0; j < Rows; ++j) {
        // A printer that takes no further page ends the job as aborted.
        if (!First && !Printer.newPage()) throw EAbort();
        // Starting the painter already opened the first page, so newPage() is called only from the
        // second one on.
        First = false;
        TRect Page{0, 0, PageWidth, PageHeight};
        // The last column and row keep just the remainder: 500 - 2 * 200 leaves 100 pixels. A size
        // that divides evenly leaves a full page, never 0, because of the rounding above.
        if (i == Columns - 1) Page.Right = int32_t(W - i * PageWidth);
        if (j == Rows - 1) Page.Bottom = int32_t(H - j * PageHeight);
        // Replaces the clip of the page before, so a shortened last row doesn't narrow the first
        // page of the next column.
        Canvas.setClipRect(QRect(0, 0, Page.Right, Page.Bottom));
        const TFlatPoint Origin{FlatRect.Xmin + double(i * PageWidth) / AViewScale,
                                FlatRect.Ymax - double(j * PageHeight) / (AViewScale * AScaleXY)};
        TPaintFlatTransformator Transformator(Page, Origin, AViewScale, AScaleXY, SizeFactor, FlatUnit);
        Transformator.SetPrinting(true);
        Paint(&Canvas, &Transformator, false);
      }
    }
  });
}

}  // namespace tavex
