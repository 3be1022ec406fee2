#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QBackingStore>
#include <QTest>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/colours/colours.h"
#include "core/geometry/rects.h"
#include "framework/compositions/composition.h"
#include "framework/compositions/composition_cache.h"
#include "framework/mapwindow/container.h"
#include "framework/mapwindow/container_surfaces.h"
#include "framework/coordinates/paint_transformators.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace container_paint_test {

// Colours without alpha, as Pixel() reads them.
const QRgb kWhite = 0xFFFFFF;
const QRgb kRed = 0xFF0000;
const QRgb kBlack = 0x000000;
const QRgb kBlue = 0x0000FF;
const QRgb kGreen = 0x00FF00;
const QRgb kCyan = 0x00FFFF;
const QRgb kMaroon = 0x800000;

// A window whose background erasing and design state the tests watch.
class TPaintWindow : public TCustomContainer {
 public:
  TPaintWindow() {
    SetColor(clWhite);
    setGeometry(0, 0, 100, 100);
  }
  void EraseContent(QPainter* Canvas, TCoordinateTransformator* Transformator) override {
    ++Erases;
    TCustomContainer::EraseContent(Canvas, Transformator);
  }
  bool CanPaintContent() override { return !Designing; }
  int Erases = 0;
  bool Designing = false;
};

// Draws a red square over the flat rectangle (10, -30) .. (30, -10) (device
// 10..29 at scale 1 and origin 0), one band of 4 rows per drawing step, and
// logs the phases.
struct TBandedDrawer {
  std::vector<TDrawPhase> Phases;
  int Bands = 5;
  int Drawn = 0;
  void Attach(TCustomContainer& Window) {
    Window.OnUpdateContent = [this](TCustomContainer*, QPainter* Canvas, TCoordinateTransformator* T,
                                    TDrawPhase Phase, uint32_t, std::unique_ptr<TObject>&, bool& Finished) {
      Phases.push_back(Phase);
      if (Phase == dpStarting) Drawn = 0;
      if (Phase != dpDrawing) return;
      const TPoint a = T->PointFlatToDevice(TFlatPoint{10, -10.0 - 4 * Drawn});
      Canvas->fillRect(QRect(a.X, a.Y, 20, 4), QColor(Qt::red));
      ++Drawn;
      Finished = Drawn >= Bands;
    };
  }
};

void DrawToTheEnd(TCustomContainer& Window) {
  bool finished = false;
  for (int guard = 0; !finished && guard < 1000; ++guard) Window.UpdateContent(kDrawNoTimeLimit, finished);
  ASSERT_TRUE(finished);
}

int CountColour(const QImage& Image, QRgb Colour, const QRect& Area) {
  int count = 0;
  for (int y = Area.top(); y <= Area.bottom(); ++y)
    for (int x = Area.left(); x <= Area.right(); ++x)
      if (Image.rect().contains(x, y) && (Image.pixel(x, y) & 0xFFFFFF) == Colour) ++count;
  return count;
}

QRgb Pixel(const QImage& Image, int X, int Y) { return Image.pixel(X, Y) & 0xFFFFFF; }

QImage Grab(QWidget& Window) { return Window.grab().toImage().convertToFormat(QImage::Format_RGB32); }
// What the window shows now, without painting it again: its part of the
// backing store (an image on the offscreen platform).
QImage OnScreen(QWidget& Window) {
  QBackingStore* store = Window.backingStore();
  const auto* image = store ? dynamic_cast<const QImage*>(store->paintDevice()) : nullptr;
  if (!image) return QImage();
  return image->copy(QRect(Window.mapTo(Window.window(), QPoint(0, 0)), Window.size()))
      .convertToFormat(QImage::Format_RGB32);
}

// --- Refresh bookkeeping

TEST(ContainerPaint, LockedRequestsGatherAndTheUnlockRedrawsTheirUnion) {
  TPaintWindow window;
  window.show();
  DrawToTheEnd(window);
  window.ValidateContent();
  ASSERT_TRUE(window.ContentUpdated());

  window.LockRefresh();
  window.LockRefresh();
  TRect a{10, 10, 20, 20};
  TRect b{50, 5, 60, 30};
  window.RefreshContent(a, false, false);
  window.RefreshContent(b, true, false);
  // Nothing is drawn while locked: the content stays complete.
  EXPECT_TRUE(window.ContentUpdated());
  EXPECT_TRUE(window.IsLockedRefresh());
  window.UnlockRefresh();
  EXPECT_TRUE(window.ContentUpdated());
  window.UnlockRefresh();
  EXPECT_FALSE(window.IsLockedRefresh());
  EXPECT_FALSE(window.ContentUpdated());
  const TRect pending = window.PendingUpdateRect();
  EXPECT_EQ(pending.Left, 10);
  EXPECT_EQ(pending.Top, 5);
  EXPECT_EQ(pending.Right, 60);
  EXPECT_EQ(pending.Bottom, 30);
  // The last request wished the background erased.
  const int erases = window.Erases;
  DrawToTheEnd(window);
  EXPECT_EQ(window.Erases, erases + 1);
  EXPECT_TRUE(IsEmptyRect(window.PendingUpdateRect()));
  // An unlock too many changes nothing.
  window.UnlockRefresh();
  EXPECT_FALSE(window.IsLockedRefresh());
}

TEST(ContainerPaint, RequestsAreClippedToTheContentImage) {
  TPaintWindow window;
  window.show();
  DrawToTheEnd(window);
  const QImage* content = window.Content();
  ASSERT_EQ(content->width(), 128);

  struct TCase {
    TRect Request;
    bool Pending;
    TRect Expected;
  } cases[] = {
      {{-20, -10, 30, 40}, true, {0, 0, 30, 40}},
      {{100, 100, 500, 300}, true, {100, 100, 128, 128}},
      {{200, 200, 300, 300}, false, EmptyRect},  // wholly outside
      {{30, 30, 10, 10}, false, EmptyRect},      // inverted
  };
  for (const TCase& c : cases) {
    window.ValidateContent();
    window.RefreshContent(c.Request, false, false);
    EXPECT_EQ(!window.ContentUpdated(), c.Pending) << c.Request.Left;
    const TRect p = window.PendingUpdateRect();
    if (c.Pending) {
      EXPECT_EQ(p.Left, c.Expected.Left);
      EXPECT_EQ(p.Top, c.Expected.Top);
      EXPECT_EQ(p.Right, c.Expected.Right);
      EXPECT_EQ(p.Bottom, c.Expected.Bottom);
    } else {
      EXPECT_TRUE(IsEmptyRect(p));
    }
  }
  // An inverted request leaves a pending one as it was.
  window.ValidateContent();
  window.RefreshContent(TRect{5, 6, 7, 8}, false, false);
  window.RefreshContent(TRect{30, 30, 10, 10}, false, false);
  EXPECT_EQ(window.PendingUpdateRect().Left, 5);
  EXPECT_EQ(window.PendingUpdateRect().Bottom, 8);
}

// --- Slices and phases

TEST(ContainerPaint, ASliceStopsAtItsTickAndTheNextOneGoesOn) {
  TPaintWindow window;
  window.show();
  TBandedDrawer drawer;
  drawer.Attach(window);
  window.RefreshContent(true, false);
  const int contents = window.ContentCount();

  // A deadline in the past: every call draws one step and stops.
  bool finished = true;
  window.UpdateContent(0, finished);
  EXPECT_FALSE(finished);
  EXPECT_FALSE(window.ContentUpdated());
  EXPECT_EQ(window.ContentCount(), contents + 1);
  // The first band is on the content already, the last one not yet.
  EXPECT_EQ(Pixel(*window.Content(), 15, 11), kRed);
  EXPECT_EQ(Pixel(*window.Content(), 15, 27), kWhite);
  for (int i = 0; i < 10 && !finished; ++i) window.UpdateContent(0, finished);
  EXPECT_TRUE(finished);
  EXPECT_TRUE(window.ContentUpdated());
  EXPECT_EQ(window.ContentCount(), contents + 1);
  EXPECT_EQ(drawer.Phases, (std::vector<TDrawPhase>{dpStarting, dpDrawing, dpDrawing, dpDrawing, dpDrawing,
                                                    dpDrawing, dpFinishing}));
  EXPECT_EQ(CountColour(*window.Content(), kRed, QRect(0, 0, 128, 128)), 20 * 20);
  // A complete content is not drawn again.
  window.UpdateContent(kDrawNoTimeLimit, finished);
  EXPECT_EQ(drawer.Phases.size(), 7u);
  // The window shows it.
  EXPECT_EQ(Pixel(Grab(window), 20, 20), kRed);
}

// Draws on the content through the window's surface when a redraw starts
// and when it ends, as outside code does.
class TContentMarker : public TContainerEventHandler {
 public:
  void BeforeContentDraw() override { Fill(DoubleRect(60, 60, 70, 70), 0xFF0000); }  // blue
  void AfterContentDraw() override { Fill(DoubleRect(80, 60, 90, 70), 0x00FF00); }   // green
  void Fill(const TDoubleRect& R, TColor Colour) {
    TContainerContentDeviceSurface* surface = Container()->ContentDeviceSurface();
    surface->BrushSelect(Colour, bsSolid);
    surface->PenSelect(Colour, psClear, 0);
    surface->FillRectangle(R);
  }
};

TEST(ContainerPaint, TheCompositionDrawsKnowingWhichWindowDraws) {
  TComposition composition;
  TPaintWindow window;
  window.show();
  std::vector<ICompositionContainer*> drawing;
  composition.OnUpdateContent = [&](TComposition* Sender, QPainter* Canvas, TCoordinateTransformator* T,
                                    TDrawPhase Phase, uint32_t, std::unique_ptr<TObject>&, bool&) {
    drawing.push_back(Sender->UpdateContainer());
    if (Phase != dpDrawing) return;
    const TPoint a = T->PointFlatToDevice(TFlatPoint{10, -10});
    Canvas->fillRect(QRect(a.X, a.Y, 20, 20), Qt::red);
  };
  window.SetComposition(&composition);
  DrawToTheEnd(window);
  ASSERT_EQ(drawing.size(), 3u);
  for (ICompositionContainer* w : drawing) EXPECT_EQ(w, static_cast<ICompositionContainer*>(&window));
  EXPECT_EQ(composition.UpdateContainer(), nullptr);
  EXPECT_EQ(Pixel(*window.Content(), 20, 20), kRed);
  window.SetComposition(nullptr);
}

TEST(ContainerPaint, ARequestIsDrawnByTheBackgroundRefresher) {
  TPaintWindow window;
  window.show();
  TBandedDrawer drawer;
  drawer.Attach(window);
  window.RefreshContent(TRect{0, 0, 64, 64}, true, false);
  EXPECT_FALSE(window.ContentUpdated());
  // Nobody calls the slices here: the refresher's timer does.
  for (int i = 0; i < 500 && !window.ContentUpdated(); ++i) QTest::qWait(10);
  ASSERT_TRUE(window.ContentUpdated());
  EXPECT_EQ(Pixel(*window.Content(), 20, 20), kRed);
  EXPECT_EQ(Pixel(Grab(window), 20, 20), kRed);
}

TEST(ContainerPaint, HandlersDrawOnTheContentBetweenTheSlicesPhases) {
  TPaintWindow window;
  window.show();
  TBandedDrawer drawer;
  drawer.Attach(window);
  window.AddEventHandler(new TContentMarker);
  window.RefreshContent(TRect{0, 0, 100, 100}, true, false);
  bool finished = false;
  window.UpdateContent(0, finished);
  EXPECT_FALSE(finished);
  DrawToTheEnd(window);
  const QImage& content = *window.Content();
  EXPECT_EQ(Pixel(content, 65, 65), kBlue);
  EXPECT_EQ(Pixel(content, 85, 65), kGreen);
  // The slices' own drawing and its clip went on around them.
  EXPECT_EQ(Pixel(content, 20, 20), kRed);
  EXPECT_EQ(Pixel(content, 120, 120), kWhite);
  EXPECT_EQ(Pixel(Grab(window), 85, 65), kGreen);
}

TEST(ContainerPaint, ADrawingErrorIsShownAndTheWindowStaysUsable) {
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  TPaintWindow window;
  window.show();
  bool fail = true;
  window.OnUpdateContent = [&](TCustomContainer*, QPainter* Canvas, TCoordinateTransformator*, TDrawPhase Phase,
                               uint32_t, std::unique_ptr<TObject>&, bool& Finished) {
    if (Phase != dpDrawing) return;
    Canvas->fillRect(QRect(0, 0, 10, 10), QColor(Qt::red));
    if (fail) throw Exception(QStringLiteral("Слой не читается"));
    Finished = true;
  };
  window.RefreshContent(true, false);
  bool finished = false;
  window.UpdateContent(kDrawNoTimeLimit, finished);
  // The error is reported once and does not keep the refresher busy.
  EXPECT_TRUE(finished);
  ASSERT_EQ(answers.Questions().size(), 1);
  EXPECT_EQ(answers.LastText(), QStringLiteral("Слой не читается"));
  // What was drawn stays; the window paints.
  EXPECT_EQ(Pixel(*window.Content(), 5, 5), kRed);
  EXPECT_EQ(Pixel(Grab(window), 5, 5), kRed);
  fail = false;
  window.RefreshContent(true, false);
  DrawToTheEnd(window);
  EXPECT_TRUE(window.ContentUpdated());
}

// --- The content image follows the window in steps of 64 pixels

TEST(ContainerPaint, ContentImageGrowsInStepsOf64AndAGrownOneIsRedrawn) {
  TPaintWindow window;
  window.show();
  window.resize(100, 100);
  DrawToTheEnd(window);
  EXPECT_EQ(window.Content()->size(), QSize(128, 128));

  window.resize(120, 100);
  EXPECT_EQ(window.Content()->size(), QSize(128, 128));
  EXPECT_TRUE(window.ContentUpdated());

  window.resize(130, 100);
  EXPECT_EQ(window.Content()->size(), QSize(192, 128));
  EXPECT_FALSE(window.ContentUpdated());
  DrawToTheEnd(window);

  // Shrinking keeps the picture and asks for no redraw.
  window.resize(30, 20);
  EXPECT_EQ(window.Content()->size(), QSize(64, 64));
  EXPECT_TRUE(window.ContentUpdated());

  // While refresh is disabled the image keeps its size; the last enable fits it.
  window.DisableRefresh();
  window.DisableRefresh();
  window.resize(200, 70);
  EXPECT_EQ(window.Content()->size(), QSize(64, 64));
  window.EnableRefresh();
  EXPECT_EQ(window.Content()->size(), QSize(64, 64));
  window.EnableRefresh();
  EXPECT_EQ(window.Content()->size(), QSize(256, 128));
  window.EnableRefresh();  // one too many: ignored
}

// --- The paint: overlays live for one paint only

TEST(ContainerPaint, OverlaysAreDrawnOnACopyAndLastOnePaint) {
  TPaintWindow window;
  window.show();
  TBandedDrawer drawer;
  drawer.Attach(window);
  window.RefreshContent(true, false);
  DrawToTheEnd(window);

  bool overlay = true;
  window.OnBeforePaint = [&](TCustomContainer* Sender) {
    if (!overlay) return;
    QPainter canvas(Sender->Memory());
    canvas.fillRect(QRect(50, 50, 10, 10), Qt::blue);
  };
  const int paints = window.DrawCount();
  QImage shown = Grab(window);
  EXPECT_EQ(window.DrawCount(), paints + 1);
  EXPECT_EQ(Pixel(shown, 55, 55), kBlue);
  EXPECT_EQ(Pixel(shown, 20, 20), kRed);
  // The content itself never saw the overlay.
  EXPECT_EQ(Pixel(*window.Content(), 55, 55), kWhite);
  overlay = false;
  shown = Grab(window);
  EXPECT_EQ(Pixel(shown, 55, 55), kWhite);
  EXPECT_EQ(Pixel(shown, 20, 20), kRed);
}

TEST(ContainerPaint, AtDesignTimeOnlyTheBackgroundAndTheClassName) {
  TPaintWindow window;
  window.SetColor(RGB(0, 255, 0));
  window.Designing = true;
  window.show();
  TBandedDrawer drawer;
  drawer.Attach(window);
  // Nothing is requested or drawn at design time.
  window.RefreshContent(true, false);
  EXPECT_TRUE(drawer.Phases.empty());
  const QImage shown = Grab(window);
  EXPECT_EQ(Pixel(shown, 90, 90), kGreen);
  EXPECT_EQ(Pixel(shown, 20, 20), kGreen);
  // The class name is written near the top left.
  int dark = 0;
  for (int y = 7; y < 27; ++y)
    for (int x = 7; x < 97; ++x)
      if (qGreen(shown.pixel(x, y)) < 128) ++dark;
  EXPECT_GT(dark, 20);
  for (int y = 40; y < 100; ++y) ASSERT_EQ(Pixel(shown, 50, y), kGreen);
}

// --- Grid

struct TGridFixture {
  TPaintWindow Window;
  QImage Image{128, 128, QImage::Format_RGB32};
  // Grid 1 x 1 at Step pixels; the flat node (0, 0) lies at device (2 Step, 2 Step).
  explicit TGridFixture(double Step, TContainerGridType Type) {
    Window.SetGridType(Type);
    Window.SetGridColor(clBlack);
    Window.SetViewScale(Step);
    Window.SetViewOrigin(TFlatPoint{-2, 2});
    // Shown, so the content image has its 128 x 128 pixels.
    Window.show();
    Image.fill(Qt::white);
  }
  void Draw(bool Beneath, int OffsetX = 0, int OffsetY = 0) {
    QPainter canvas(&Image);
    Window.DrawGrid(&canvas, EmptyRect, OffsetX, OffsetY, Beneath);
  }
};

TEST(ContainerPaint, GridCrossArmsFollowTheStepAndTooFineAGridIsLeftOut) {
  struct TCase {
    double Step;
    int Arm;  // -1: nothing drawn
  } cases[] = {{4, -1}, {5, 0}, {8, 0}, {10, 1}, {12, 2}, {18, 5}, {19, 5}, {30, 5}};
  // 18 pixels: 18 div 2 - 4 = 5 as well; above 18 the arm is fixed at 5.
  for (const TCase& c : cases) {
    TGridFixture f(c.Step, cgtCrossesBeneath);
    f.Draw(true);
    const int n = int(2 * c.Step);
    if (c.Arm < 0) {
      EXPECT_EQ(CountColour(f.Image, kBlack, f.Image.rect()), 0) << c.Step;
      continue;
    }
    for (int k = -c.Arm; k <= c.Arm; ++k) {
      EXPECT_EQ(Pixel(f.Image, n + k, n), kBlack) << c.Step << " " << k;
      EXPECT_EQ(Pixel(f.Image, n, n + k), kBlack) << c.Step << " " << k;
    }
    EXPECT_EQ(Pixel(f.Image, n + c.Arm + 1, n), kWhite) << c.Step;
    EXPECT_EQ(Pixel(f.Image, n, n - c.Arm - 1), kWhite) << c.Step;
    EXPECT_EQ(Pixel(f.Image, n + 1, n + 1), kWhite) << c.Step;
  }
}

TEST(ContainerPaint, GridTypesAreDrawnBeneathOrAboveOnly) {
  {
    TGridFixture f(10, cgtDotsAbove);
    f.Draw(true);
    EXPECT_EQ(CountColour(f.Image, kBlack, f.Image.rect()), 0);
    f.Draw(false);
    // Dots: single pixels at the nodes.
    EXPECT_EQ(Pixel(f.Image, 20, 20), kBlack);
    EXPECT_EQ(Pixel(f.Image, 21, 20), kWhite);
    EXPECT_EQ(Pixel(f.Image, 30, 30), kBlack);
  }
  {
    TGridFixture f(10, cgtLinesBeneath);
    f.Draw(false);
    EXPECT_EQ(CountColour(f.Image, kBlack, f.Image.rect()), 0);
    f.Draw(true);
    // Full lines through every node across the image.
    for (int y = 0; y < 128; ++y) ASSERT_EQ(Pixel(f.Image, 20, y), kBlack) << y;
    for (int x = 0; x < 128; ++x) ASSERT_EQ(Pixel(f.Image, x, 30), kBlack) << x;
    EXPECT_EQ(Pixel(f.Image, 25, 25), kWhite);
  }
}

TEST(ContainerPaint, SmoothTilesGetTheBackgroundAndTheGridOfTheirOwnView) {
  TGridFixture f(10, cgtDotsBeneath);
  f.Window.SetColor(RGB(0, 255, 0));
  QImage tile(64, 64, QImage::Format_RGB32);
  tile.fill(Qt::white);
  // A tile whose top left is the flat point (3, -2): nodes at x = 7, 17 ...
  TPaintFlatTransformator view(TRect{0, 0, 64, 64}, TFlatPoint{0.3, -0.2}, 10, 1, 1, muUnknown);
  QPainter canvas(&tile);
  f.Window.FillBackground(&canvas, &view);
  f.Window.DrawGrid(&canvas, &view, true);
  EXPECT_EQ(Pixel(tile, 7, 8), kGreen);
  f.Window.DrawGrid(&canvas, &view, false);
  canvas.end();
  EXPECT_EQ(Pixel(tile, 7, 8), kBlack);
  EXPECT_EQ(Pixel(tile, 17, 18), kBlack);
  EXPECT_EQ(Pixel(tile, 8, 8), kGreen);
}

TEST(ContainerPaint, GridDashesKeepTheirPlaceOnTheMapWhilePanning) {
  TGridFixture f(10, cgtDashesAbove);
  f.Draw(false);
  // Two pixels on, two off along a line.
  int run = 0;
  for (int y = 11; y < 19; ++y) run += Pixel(f.Image, 20, y) == kBlack ? 1 : 0;
  EXPECT_EQ(run, 4);
  EXPECT_NE(Pixel(f.Image, 20, 41), Pixel(f.Image, 20, 43));
  EXPECT_EQ(Pixel(f.Image, 20, 41), Pixel(f.Image, 20, 45));
  EXPECT_EQ(Pixel(f.Image, 25, 25), kWhite);

  // The view moved by 3 pixels to the right and 1 down: the same map points
  // carry the same dashes.
  TGridFixture moved(10, cgtDashesAbove);
  moved.Window.SetViewOrigin(TFlatPoint{-2 + 0.3, 2 - 0.1});
  moved.Draw(false);
  for (int y = 10; y < 100; ++y)
    ASSERT_EQ(Pixel(moved.Image, 17, y - 1), Pixel(f.Image, 20, y)) << y;
}

TEST(ContainerPaint, GridSquaresMakeACheckerboard) {
  TGridFixture f(10, cgtSquaresBeneath);
  f.Window.SetGridColor(clRed);
  f.Draw(true);
  const QRgb a = Pixel(f.Image, 25, 25);
  const QRgb b = Pixel(f.Image, 35, 25);
  EXPECT_NE(a, b);
  EXPECT_EQ(Pixel(f.Image, 35, 35), a);
  EXPECT_EQ(Pixel(f.Image, 25, 35), b);
  // Filled cells are the background inverted by the grid colour.
  EXPECT_TRUE((a == kWhite && b == kCyan) || (b == kWhite && a == kCyan));
}

TEST(ContainerPaint, TheContentDrawsTheGridBeneathAndAboveIt) {
  TPaintWindow window;
  window.show();
  TBandedDrawer drawer;
  drawer.Attach(window);
  window.SetGridSizeX(10);
  window.SetGridSizeY(10);
  window.SetGridColor(clBlack);
  window.SetGridType(cgtLinesAbove);
  window.SetShowGrid(true);
  DrawToTheEnd(window);
  // Above the red square: the line at x = 20 crosses it.
  EXPECT_EQ(Pixel(*window.Content(), 20, 15), kBlack);
  EXPECT_EQ(Pixel(*window.Content(), 15, 15), kRed);

  window.SetGridType(cgtLinesBeneath);
  DrawToTheEnd(window);
  EXPECT_EQ(Pixel(*window.Content(), 20, 15), kRed);
  EXPECT_EQ(Pixel(*window.Content(), 20, 50), kBlack);
}

// --- Cross cursor, snap marker, master frame

TEST(ContainerPaint, CrossCursorInvertsAFullWindowCrossUntilHidden) {
  TPaintWindow window;
  window.show();
  DrawToTheEnd(window);
  window.SetCrossCursorVisible(true);
  window.MoveCrossCursor(20, 30);
  EXPECT_EQ(window.CrossCursorPos().X, 20);
  QImage shown = Grab(window);
  EXPECT_EQ(Pixel(shown, 20, 5), kBlack);
  EXPECT_EQ(Pixel(shown, 20, 95), kBlack);
  EXPECT_EQ(Pixel(shown, 3, 30), kBlack);
  EXPECT_EQ(Pixel(shown, 90, 30), kBlack);
  EXPECT_EQ(Pixel(shown, 21, 31), kWhite);

  window.SetCrossCursorAngle(45);
  shown = Grab(window);
  EXPECT_EQ(Pixel(shown, 20, 5), kWhite);
  EXPECT_EQ(Pixel(shown, 30, 40), kBlack);
  EXPECT_EQ(Pixel(shown, 10, 40), kBlack);

  window.HideCrossCursor();
  EXPECT_EQ(window.CrossCursorPos().X, -1);
  shown = Grab(window);
  EXPECT_EQ(CountColour(shown, kBlack, shown.rect()), 0);

  // A disabled window shows no cross cursor.
  window.MoveCrossCursor(40, 40);
  window.setEnabled(false);
  shown = Grab(window);
  EXPECT_EQ(CountColour(shown, kBlack, shown.rect()), 0);
}

TEST(ContainerPaint, SnapMarkerShowsTheLastSnapOnTheOverlay) {
  TPaintWindow window;
  window.show();
  DrawToTheEnd(window);
  window.SetLastSnapped(true, TPoint{40, 40}, TPoint{80, 40}, TPoint{0, 0},
                        DrawSnapFigureBit(dsCross) | DrawSnapFigureBit(dsLineX));
  QImage shown = Grab(window);
  // The square from (37, 37) to (43, 43), the dotted line towards (80, 40).
  EXPECT_EQ(Pixel(shown, 37, 37), kBlack);
  EXPECT_EQ(Pixel(shown, 43, 38), kBlack);
  EXPECT_EQ(Pixel(shown, 40, 44), kWhite);
  EXPECT_GT(CountColour(shown, kBlack, QRect(50, 40, 30, 1)), 5);
  EXPECT_LT(CountColour(shown, kBlack, QRect(50, 40, 30, 1)), 30);
  EXPECT_EQ(Pixel(*window.Content(), 37, 37), kWhite);

  window.SetLastSnapped(false, TPoint{40, 40}, TPoint{}, TPoint{}, DrawSnapFigureBit(dsCircle));
  shown = Grab(window);
  EXPECT_EQ(CountColour(shown, kBlack, shown.rect()), 0);
}

TEST(ContainerPaint, AnOverviewFramesItsMastersViewAndSurvivesItsMaster) {
  TPaintWindow overview;
  overview.show();
  DrawToTheEnd(overview);
  auto master = std::make_unique<TPaintWindow>();
  master->resize(40, 20);
  master->SetViewScale(2);
  master->SetViewOrigin(TFlatPoint{10, -10});  // shows flat 10..30 x -20..-10
  overview.SetMasterContainer(master.get());
  QImage shown = Grab(overview);
  // The frame runs along device 10..30 x 10..20.
  EXPECT_EQ(Pixel(shown, 20, 10), kMaroon);
  EXPECT_EQ(Pixel(shown, 10, 15), kMaroon);
  EXPECT_EQ(Pixel(shown, 20, 15), kWhite);
  EXPECT_EQ(Pixel(shown, 5, 15), kWhite);
  EXPECT_EQ(Pixel(shown, 20, 5), kWhite);
  EXPECT_GT(CountColour(shown, kMaroon, QRect(0, 0, 100, 100)), 40);
  master.reset();
  shown = Grab(overview);
  EXPECT_EQ(CountColour(shown, kMaroon, shown.rect()), 0);
  EXPECT_EQ(overview.MasterContainer(), nullptr);
}

// --- Panning preview

TEST(ContainerPaint, AShiftedPreviewUncoversBackgroundAndGridForItsOwnPaintOnly) {
  TPaintWindow window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TBandedDrawer drawer;
  drawer.Attach(window);
  window.SetGridSizeX(10);
  window.SetGridSizeY(10);
  window.SetGridType(cgtDotsBeneath);
  window.SetGridColor(clBlack);
  window.SetShowGrid(true);
  DrawToTheEnd(window);
  ASSERT_EQ(Pixel(*window.Content(), 10, 10), kRed);

  // The view would move 40 pixels right: the picture moves left by 40.
  window.DrawContentShifted(window.Content(), TPoint{40, 0}, nullptr);
  QImage shown = OnScreen(window);
  EXPECT_EQ(Pixel(shown, 15, 15), kWhite);
  // The uncovered strip on the right has background and grid dots on the
  // map's grid (every 10 pixels, the shift being a whole number of steps).
  EXPECT_EQ(Pixel(shown, 90, 10), kBlack);
  EXPECT_EQ(Pixel(shown, 91, 10), kWhite);
  EXPECT_EQ(Pixel(shown, 90, 15), kWhite);
  // The red square that was at 10..29 is cut off at the left edge.
  EXPECT_EQ(CountColour(shown, kRed, shown.rect()), 0);

  window.DrawContentShifted(window.Content(), TPoint{-40, -20}, nullptr);
  shown = OnScreen(window);
  EXPECT_EQ(Pixel(shown, 55, 35), kRed);
  EXPECT_EQ(Pixel(shown, 15, 15), kWhite);

  // Any other paint shows the content: a cancelled pan leaves nothing behind.
  shown = Grab(window);
  EXPECT_EQ(Pixel(shown, 15, 15), kRed);
  EXPECT_EQ(Pixel(shown, 55, 35), kWhite);

  // Given a canvas, the preview goes there.
  QImage target(128, 128, QImage::Format_RGB32);
  {
    QPainter canvas(&target);
    window.DrawContentShifted(window.Content(), TPoint{0, 10}, &canvas);
  }
  EXPECT_EQ(Pixel(target, 15, 5), kRed);
}

}  // namespace container_paint_test
}  // namespace tavex
