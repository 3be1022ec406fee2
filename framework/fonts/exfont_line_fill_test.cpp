/*
 * Renders lines, fills and previews into small in-memory images and checks single pixels, ink
 * counts or runs of ink. The Lf helpers build figures, draw with fixed default arguments and read
 * pixels back, while the fixture registers one-item fonts and resets the global font, fill origin
 * and selection state around each test. Most expected values follow from geometry at a known scale
 * on a 200 by 200 canvas. One test paints on a counting device instead, to see which kind of
 * drawing calls arrive.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <functional>
#include <memory>

#include "framework/fonts/exfont_drawing.h"
#include "framework/fonts/exfont_fill_drawing.h"
#include "framework/fonts/exfont_line_drawing.h"
#include "framework/fonts/exfont_manager.h"

using namespace tavex;

namespace {

constexpr QRgb LfWhite = 0xFFFFFFFF;

QImage LfCanvas(int W = 200, int H = 200, QColor Fill = Qt::white) {
  QImage Image(W, H, QImage::Format_RGB32);
  Image.fill(Fill);
  return Image;
}

// The alpha byte is forced to opaque so that the result compares equal to qRgb() values.
QRgb LfAt(const QImage& I, int X, int Y) { return I.pixel(X, Y) | 0xFF000000; }
bool LfInk(const QImage& I, int X, int Y) { return LfAt(I, X, Y) != LfWhite; }

// QRect's bottom() and right() are inclusive: QRect(90, 90, 30, 9) covers rows 90 to 98 and
// columns 90 to 119.
int LfInkIn(const QImage& I, const QRect& R) {
  int N = 0;
  for (int y = R.top(); y <= R.bottom(); ++y)
    for (int x = R.left(); x <= R.right(); ++x) N += LfInk(I, x, y);
  return N;
}

// Runs of ink and of white along row Y from X0 to X1 (first run is ink).
std::vector<int> LfRuns(const QImage& I, int Y, int X0, int X1) {
  // Leading white is skipped, so the row may start before the line does. The last run is added
  // even if X1 cuts it short, and a row without ink gives the single entry 0.
  std::vector<int> Runs;
  bool Ink = true;
  int N = 0;
  while (X0 <= X1 && !LfInk(I, X0, Y)) ++X0;
  for (int x = X0; x <= X1; ++x) {
    if (LfInk(I, x, Y) == Ink) {
      ++N;
    } else {
      Runs.push_back(N);
      Ink = !Ink;
      N = 1;
    }
  }
  Runs.push_back(N);
  return Runs;
}

// Adds a new figure to the list, which takes ownership, and returns a plain pointer for filling in
// its fields. F has to be the class that Kind creates, since the static_cast is not checked.
template <class F>
F* LfAdd(TFigures& Figures, TFigureKind Kind) {
  auto Figure = TFigures::NewFigure(Kind);
  F* Raw = static_cast<F*>(Figure.get());
  Figures.AddFigure(std::move(Figure));
  return Raw;
}

// Colour is the index of the record's colour entry, not a colour. In the default record the tests
// see entry 0 as black, 1 as red and 2 as blue.
void LfSegment(TFigures& Figures, float X1, float Y1, float X2, float Y2, uint8_t Colour = 0, float Pen = 0) {
  auto* L = LfAdd<TLineFigure>(Figures, fkLine);
  L->Pos = {TSinglePoint{X1, Y1}, TSinglePoint{X2, Y2}};
  L->AdjustColor = Colour;
  L->PenWidth = Pen;
}

// Draws on a fresh white canvas without a map scale and with an empty clip rectangle, so Scale
// alone sets the size for a given record.
QImage LfLine(HExFont Handle, const std::vector<QPoint>& P, TExDrawParams R, double Scale = 1, bool Selected = false,
              bool Closed = false, int Mode = 0) {
  QImage Image = LfCanvas();
  QPainter Painter(&Image);
  DrawExLine(&Painter, Handle, int(P.size()), P.data(), R, Selected, Scale, Closed, false, 1, QRect(), Mode);
  return Image;
}

TExDrawParams LfRecord(int Sign) {
  TExDrawParams R;
  R.SignIndex = Sign;
  return R;
}

}  // namespace

// The font registry, the fill origin and the selection colour outlive a single test, so both ends
// of a test put them into a known state. FHandle and FItem refer to the font added last; a test
// with several fonts has to copy the handle before adding the next.
class ExFontLineFillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ExFontManager::Clear();
    SetExFillOrigin(QPoint(0, 0));
  }
  void TearDown() override {
    ExFontManager::Clear();
    SetExSelectionColor(0x808080);
    SetExFillOrigin(QPoint(0, 0));
  }
  // A font of Type with one item of one state.
  TCustomSymbol* AddFont(int32_t Type) {
    TExFont* Font = ExFontManager::AddNew();
    Font->FCaps.ExFontType = Type;
    Font->Items.resize(1);
    auto Item = std::make_unique<TExFontItem>(Font->Handle);
    Item->AddNew(Type, QStringLiteral("s"), 0);
    Font->Items[0] = std::move(Item);
    FHandle = Font->Handle;
    // Taken from the list after the move, because the local Item is empty by then. The pointer
    // must not be used once the manager has been cleared.
    FItem = Font->Items[0].get();
    return FItem->GetItems(0, 0);
  }
  // The downcast relies on the type passed to AddFont, which is also the type the item's state is
  // created with.
  TLine& AddLineFont() { return *static_cast<TLine*>(AddFont(ExFontTypeLines)); }
  TPolygon& AddFillFont() { return *static_cast<TPolygon*>(AddFont(ExFontTypeFills)); }
  HExFont FHandle = ExFontNone;
  TExFontItem* FItem = nullptr;
};

// ---------------------------------------------------------------------------
// Built-in lines

TEST_F(ExFontLineFillTest, BuiltInLineZeroDrawsNothing) {
  const QImage I = LfLine(ExFontStandardLines, {{20, 100}, {180, 100}}, LfRecord(0), 2);
  EXPECT_EQ(LfInkIn(I, I.rect()), 0);
  // Selection must not add a halo either: the NoPen pass is skipped before the selection is looked
  // at.
  const QImage S = LfLine(ExFontStandardLines, {{20, 100}, {180, 100}}, LfRecord(0), 2, true);
  EXPECT_EQ(LfInkIn(S, S.rect()), 0);
}

TEST_F(ExFontLineFillTest, BuiltInLine21HasAWhiteCentreAndACentreLine) {
  const QImage I = LfLine(ExFontStandardLines, {{20, 100}, {180, 100}}, LfRecord(21), 2);
  int First = -1, Last = -1, Whites = 0;
  for (int y = 80; y < 120; ++y)
    if (LfInk(I, 100, y)) {
      if (First < 0) First = y;
      Last = y;
    }
  for (int y = First; y <= Last; ++y) Whites += !LfInk(I, 100, y);
  // Only the outer stroke scales, 8 * 2 = 16 rows; the white core stays 6 rows at any scale.
  EXPECT_EQ(Last - First + 1, 16);
  // 6 white pixels with the 1-pixel centre line in their middle.
  EXPECT_EQ(Whites, 5);
  int CentreInk = 0;
  // The black border is (16 - 6) / 2 = 5 rows on each side, so this range covers exactly the 6
  // rows of the core.
  for (int y = First + 5; y <= Last - 5; ++y) CentreInk += LfInk(I, 100, y);
  EXPECT_EQ(CentreInk, 1);
}

TEST_F(ExFontLineFillTest, BuiltInDashPatternsFollowThePenWidth) {
  struct Case {
    int Sign;
    double Scale;
    std::vector<int> Runs;  // ink, gap, ink, gap ...
  } Cases[] = {
      {1, 1, {16, 8, 16, 8}},
      {1, 2, {32, 16, 32}},
      {2, 1, {2, 4, 2, 4, 2, 4}},
      {3, 1, {10, 4, 2, 4, 10, 4, 2, 4}},
      {4, 1, {10, 4, 2, 4, 2, 4, 10, 4}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Sign);
    const QImage I = LfLine(ExFontStandardLines, {{10, 100}, {190, 100}}, LfRecord(C.Sign), C.Scale);
    const std::vector<int> Runs = LfRuns(I, 100, 10, 190);
    // Guards the indexing below. Only the leading runs are compared, because the end of the line
    // can cut the last one short, and each run may be off by one pixel.
    ASSERT_GE(Runs.size(), C.Runs.size());
    for (size_t k = 0; k < C.Runs.size(); ++k) EXPECT_NEAR(Runs[k], C.Runs[k], 1) << k;
  }
}

TEST_F(ExFontLineFillTest, MultiPassBuiltInLinesUseTheirColours) {
  // Row 100 lies in the 2-pixel stroke drawn last, and row 97 is covered by the 6-pixel stroke
  // alone.
  TExDrawParams R = LfRecord(13);  // widths 6 and 2 at scale 1
  const QImage I = LfLine(ExFontStandardLines, {{20, 100}, {180, 100}}, R);
  EXPECT_EQ(LfAt(I, 100, 100), qRgb(255, 0, 0));  // entry 1 on top
  EXPECT_EQ(LfAt(I, 100, 97), qRgb(0, 0, 0));     // entry 0 outside it
}

TEST_F(ExFontLineFillTest, ArrowHeadsOnlyOnALongLastSegment) {
  for (int Sign : {22, 23}) {
    SCOPED_TRACE(Sign);
    const QImage Long = LfLine(ExFontStandardLines, {{20, 100}, {120, 100}}, LfRecord(Sign));
    // Corners at (112, 97) and (112, 103).
    EXPECT_TRUE(LfInk(Long, 112, 97));
    EXPECT_TRUE(LfInk(Long, 112, 103));
    // The upper edge runs from (112, 97) to (120, 100) and passes x = 115 at about y = 98.1, so
    // this pixel is inside the head but above the line itself. Only the filled head of sign 23
    // inks it.
    EXPECT_EQ(LfInk(Long, 115, 99), Sign == 23);  // inside the triangle, off the strokes
    // The last segment is 6 pixels long, below the limit of 8, so there is no head although the
    // segment before it is long. The two rectangles below leave out the rows next to the line at y
    // = 100.
    const QImage Short = LfLine(ExFontStandardLines, {{20, 100}, {100, 100}, {106, 100}}, LfRecord(Sign));
    EXPECT_EQ(LfInkIn(Short, QRect(90, 90, 30, 9)), 0);
    EXPECT_EQ(LfInkIn(Short, QRect(90, 102, 30, 9)), 0);
  }
}

TEST_F(ExFontLineFillTest, SelectedLineLiesOverItsHalo) {
  SetExSelectionColor(0x00FF00);
  const QImage I = LfLine(ExFontStandardLines, {{20, 100}, {180, 100}}, LfRecord(5), 1, true);
  // The line is 1 pixel wide and drawn after the halo, so black remains in the middle with green
  // on both sides. The clear pixel at row 106 limits how far the halo may reach.
  EXPECT_EQ(LfAt(I, 100, 100), qRgb(0, 0, 0));
  EXPECT_EQ(LfAt(I, 100, 103), qRgb(0, 255, 0));
  EXPECT_EQ(LfAt(I, 100, 97), qRgb(0, 255, 0));
  EXPECT_FALSE(LfInk(I, 100, 106));
}

// ---------------------------------------------------------------------------
// Item lines

TEST(ExFontLineFit, WholePeriodsFillTheLine) {
  // A plain TEST is enough, since the function under test depends on its arguments alone and needs
  // no font.
  struct Case {
    double Scale, Length;
    int Begin, End, Period;
    double Expected;
  } Cases[] = {
      {1, 163, 10, 10, 20, 163.0 / 160},  // 7.15 periods -> 7
      {1, 175, 10, 10, 20, 175.0 / 180},  // 7.75 -> 8
      {2, 100, 0, 0, 20, 100.0 / 40},     // 2.5 -> 2 (to even)
      {1, 15, 10, 10, 20, 15.0 / 20},     // shorter than begin and end
      {1, 0, 10, 10, 20, 1},              // empty line
      {1.5, 100, 10, 10, 0, 1.5},         // no period
      {1.5, 100, 0, 0, 0, 1.5},
      {1, 8, 0, 0, 20, 1},                // under half a period, nothing else
  };
  for (const Case& C : Cases)
    EXPECT_DOUBLE_EQ(FitScaleToWholePeriods(C.Scale, C.Length, C.Begin, C.End, C.Period), C.Expected)
        << C.Length << " " << C.Period;
}

TEST_F(ExFontLineFillTest, WholePeriodFittingEndsTheEndPartOnTheLastPoint) {
  TLine& Line = AddLineFont();
  Line.ScaleByWholePeriod = true;
  Line.BeginLength = 10;
  LfSegment(Line.BeginFigures, 0, 0, 10, 0, 1, 2);
  Line.PeriodLength = 20;
  LfSegment(Line.PeriodFigures, 5, 0, 15, 0, 0, 2);
  Line.EndLength = 10;
  LfSegment(Line.EndFigures, 0, 0, 10, 0, 2, 2);
  // Done after the figures are in, because the choice of drawer depends on the OnlyLines flag of
  // all three lists.
  Line.PeriodFigures.CheckOnlyLines();
  Line.BeginFigures.CheckOnlyLines();
  Line.EndFigures.CheckOnlyLines();
  FItem->SetCapsRadius(-1);
  // Open: 163 pixels, the end figure (blue) reaches x = 183 and no further.
  QImage I = LfLine(FHandle, {{20, 100}, {183, 100}}, LfRecord(0));
  EXPECT_EQ(LfAt(I, 21, 100), qRgb(255, 0, 0));
  EXPECT_EQ(LfAt(I, 181, 100), qRgb(0, 0, 255));
  EXPECT_FALSE(LfInk(I, 186, 100));
  // Closed: the closing segment counts, and the end part ends at the first point.
  I = LfLine(FHandle, {{40, 40}, {160, 40}, {160, 160}, {40, 160}}, LfRecord(0), 1, false, true);
  EXPECT_EQ(LfAt(I, 40, 43), qRgb(0, 0, 255));
  EXPECT_EQ(LfAt(I, 43, 40), qRgb(255, 0, 0));
}

TEST_F(ExFontLineFillTest, SmallScaleAndPlainModesDrawAPlainLine) {
  TLine& Line = AddLineFont();
  // The figure lies 5 units off the axis and uses colour entry 1, so the pattern would not leave
  // the single unbroken black row that is expected.
  LfSegment(Line.PeriodFigures, 0, 5, 20, 5, 1, 1);
  Line.PeriodFigures.CheckOnlyLines();
  // At 0.3 px per unit a plain 1-pixel line in colour 0.
  QImage I = LfLine(FHandle, {{20, 100}, {180, 100}}, LfRecord(0), 0.3);
  // From x = 20 to x = 180 with both ends inked is 161 pixels.
  EXPECT_EQ(LfRuns(I, 100, 0, 199).front(), 161);
  EXPECT_FALSE(LfInk(I, 100, 99));
  EXPECT_FALSE(LfInk(I, 100, 101));
  // Mode 2 is as wide as the scale.
  I = LfLine(FHandle, {{20, 100}, {180, 100}}, LfRecord(0), 5, false, false, 2);
  int Rows = 0;
  for (int y = 90; y < 110; ++y) Rows += LfInk(I, 100, y);
  EXPECT_EQ(Rows, 5);
}

TEST_F(ExFontLineFillTest, DegenerateLinesDrawWithoutError) {
  TLine& Line = AddLineFont();
  // With a period of 0 the fitting has nothing to repeat and returns the scale unchanged, and the
  // drawer still has to finish.
  Line.PeriodLength = 0;
  LfSegment(Line.PeriodFigures, 0, 0, 5, 0);
  Line.ScaleByWholePeriod = true;
  // One point is below the minimum of two, so the drawing returns before it touches the painter.
  QImage One = LfLine(FHandle, {{50, 50}}, LfRecord(0));
  EXPECT_EQ(LfInkIn(One, One.rect()), 0);
  QImage Zero = LfLine(FHandle, {{20, 100}, {180, 100}}, LfRecord(0));
  EXPECT_TRUE(LfInk(Zero, 21, 100));
  // A missing item draws a grey line with its number between the middle points.
  QImage Missing = LfLine(FHandle, {{20, 100}, {180, 100}}, LfRecord(7));
  EXPECT_EQ(LfAt(Missing, 30, 100), qRgb(128, 128, 128));
  // The rectangle covers rows 85 to 96, above the line at row 100, so any ink in it belongs to the
  // marker.
  EXPECT_GT(LfInkIn(Missing, QRect(85, 85, 30, 12)), 0);
}

TEST_F(ExFontLineFillTest, SegmentSeparateStartsThePatternOnEverySegment) {
  TLine& Line = AddLineFont();
  Line.SegmentSeparate = true;
  Line.PeriodLength = 100;
  LfSegment(Line.PeriodFigures, 0, 0, 8, 0, 1, 2);
  Line.PeriodFigures.CheckOnlyLines();
  const QImage I = LfLine(FHandle, {{20, 150}, {150, 150}, {150, 20}}, LfRecord(0));
  EXPECT_EQ(LfAt(I, 23, 150), qRgb(255, 0, 0));
  // Three pixels into the second segment. The first segment is 130 long, so a pattern running on
  // would be 33 units into its second period here, well past the 8-unit figure, and the pixel
  // would be white.
  EXPECT_EQ(LfAt(I, 150, 147), qRgb(255, 0, 0));
}

// ---------------------------------------------------------------------------
// Fills

namespace {

// Fills a single ring; the -1 and nullptr stand in the place of the ring counts. Image is passed
// by value, so a test can paint over an earlier result or over a canvas of another colour.
QImage LfFill(HExFont Handle, const std::vector<QPoint>& P, TExDrawParams R, double Scale = 1, bool Transparent = false,
              QImage Image = LfCanvas()) {
  QPainter Painter(&Image);
  DrawExFill(&Painter, Handle, int(P.size()), P.data(), -1, nullptr, R, false, Scale, QRect(), false, 1, nullptr,
             false, Transparent);
  return Image;
}

// Returns the four corners without repeating the first one. The parameter R is the right edge
// here, not a drawing record.
std::vector<QPoint> LfRect(int L, int T, int R, int B) { return {{L, T}, {R, T}, {R, B}, {L, B}}; }

}  // namespace

TEST_F(ExFontLineFillTest, AdjacentAreasJoinWithoutASeam) {
  TPolygon& Cell = AddFillFont();
  Cell.XPeriod = 10;
  Cell.YPeriod = 10;
  Cell.DX = 3;
  // Both figures repeat every 10 units, and this one runs on into the next cell, so cells drawn
  // without their neighbours' overhang would show cut lines.
  LfSegment(Cell.Figures, 2, -2, 12, -9, 0, 1);  // crosses the cell's border
  auto* Disc = LfAdd<TCircleFigure>(Cell.Figures, fkFillCircle);
  Disc->Pos = {5, -5};
  Disc->Radius = 2;
  Disc->AdjustColor = 1;
  // At 1.3 the period is 13 pixels. The shared edge at x = 97 is no multiple of 10 or of 13, so
  // the split falls inside a cell at both scales.
  for (double Scale : {1.0, 1.3}) {
    SCOPED_TRACE(Scale);
    QImage Whole = LfFill(FHandle, LfRect(20, 30, 180, 170), LfRecord(0), Scale);
    QImage Parts = LfFill(FHandle, LfRect(20, 30, 97, 170), LfRecord(0), Scale);
    // Painted over the first half. The result equals the single fill only if the pattern is
    // anchored to the fill origin and not to the corner of each area.
    Parts = LfFill(FHandle, LfRect(97, 30, 180, 170), LfRecord(0), Scale, false, Parts);
    int Diff = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x)
        if (Whole.pixel(x, y) != Parts.pixel(x, y)) {
          // Only the first five differences are reported in detail; the full count is checked
          // after the loop.
          if (Diff < 5) ADD_FAILURE() << x << "," << y << " " << std::hex << Whole.pixel(x, y) << " " << Parts.pixel(x, y);
          ++Diff;
        }
    EXPECT_EQ(Diff, 0);
    // Two blank images would also be equal, so some ink is required.
    EXPECT_GT(LfInkIn(Whole, QRect(20, 30, 160, 140)), 1000);
  }
}

TEST_F(ExFontLineFillTest, FineCellsAreSmoothAndFiguresLessCellsPlain) {
  TPolygon& Cell = AddFillFont();
  Cell.XPeriod = 10;
  Cell.YPeriod = 10;
  LfSegment(Cell.Figures, 0, 0, 10, -10);
  TExDrawParams R = LfRecord(0);
  R.SmoothColor = 0x00FF00;
  // The cell is 10 * 0.35 = 3.5 pixels, fine enough for the whole area to take SmoothColor in
  // place of the figure.
  QImage I = LfFill(FHandle, LfRect(20, 20, 100, 100), R, 0.35);
  EXPECT_EQ(LfAt(I, 50, 50), qRgb(0, 255, 0));
  EXPECT_EQ(LfAt(I, 99, 99), qRgb(0, 255, 0));
  EXPECT_FALSE(LfInk(I, 101, 50));
  // Under 3 points nothing.
  I = LfFill(FHandle, {{20, 20}, {100, 100}}, R, 0.35);
  EXPECT_EQ(LfInkIn(I, I.rect()), 0);
}

TEST_F(ExFontLineFillTest, TransparentFillKeepsTheBackground) {
  TPolygon& Cell = AddFillFont();
  Cell.XPeriod = 10;
  Cell.YPeriod = 10;
  LfSegment(Cell.Figures, 0, -5, 10, -5);
  TExDrawParams R = LfRecord(0);
  R.BackColor = 0x00FF00;
  const QImage Opaque = LfFill(FHandle, LfRect(20, 20, 100, 100), R);
  // The figure lies 5 units above each cell's base line, so with a period of 10 it inks rows 45,
  // 55, 65 and so on. Row 52 is background: BackColor when opaque, the blue canvas when
  // transparent.
  EXPECT_EQ(LfAt(Opaque, 50, 52), qRgb(0, 255, 0));
  const QImage I = LfFill(FHandle, LfRect(20, 20, 100, 100), R, 1, true, LfCanvas(200, 200, QColor(0, 0, 255)));
  EXPECT_EQ(LfAt(I, 50, 52), qRgb(0, 0, 255));
  EXPECT_EQ(LfAt(I, 50, 55), qRgb(0, 0, 0));
  EXPECT_EQ(LfAt(I, 150, 150), qRgb(0, 0, 255));
}

TEST_F(ExFontLineFillTest, BuiltInHatches) {
  // Step 8 at scale 1, grid from the origin (0, 0).
  struct Case {
    int Sign;
    std::vector<QPoint> Ink, Clear;
  } Cases[] = {
      {2, {{48, 50}, {56, 61}}, {{52, 50}, {60, 61}}},
      {3, {{50, 48}, {61, 56}}, {{50, 52}, {61, 60}}},
      {4, {{48, 50}, {50, 48}}, {{52, 52}, {60, 61}}},
      {5, {{50, 46}, {44, 60}}, {{50, 50}, {45, 60}}},
      {6, {{50, 50}, {60, 52}}, {{50, 46}, {60, 50}}},
      {7, {{50, 46}, {50, 50}}, {{50, 48}, {53, 50}}},
      {8, {{49, 48}, {48, 49}}, {{51, 51}, {52, 48}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Sign);
    TExDrawParams R = LfRecord(C.Sign);
    const QImage I = LfFill(ExFontStandardFills, LfRect(20, 20, 100, 100), R);
    for (const QPoint& P : C.Ink) EXPECT_EQ(LfAt(I, P.x(), P.y()), qRgb(0, 0, 0)) << P.x() << "," << P.y();
    for (const QPoint& P : C.Clear) EXPECT_EQ(LfAt(I, P.x(), P.y()), LfWhite) << P.x() << "," << P.y();
    EXPECT_FALSE(LfInk(I, 110, 50));
  }
  // Solid, nothing, and too fine a step.
  TExDrawParams R = LfRecord(0);
  EXPECT_EQ(LfAt(LfFill(ExFontStandardFills, LfRect(20, 20, 100, 100), R), 50, 50), qRgb(0, 0, 0));
  R.SignIndex = 1;
  EXPECT_EQ(LfInkIn(LfFill(ExFontStandardFills, LfRect(20, 20, 100, 100), R), QRect(0, 0, 200, 200)), 0);
  R.SignIndex = 4;
  R.SmoothColor = 0x00FF00;
  // The step is 8 * 0.3 = 2.4 pixels here, so the hatch gives way to the smooth colour.
  EXPECT_EQ(LfAt(LfFill(ExFontStandardFills, LfRect(20, 20, 100, 100), R, 0.3), 50, 50), qRgb(0, 255, 0));
}

namespace {

// A recording device: counts what reaches its engine.
class LfCountingEngine : public QPaintEngine {
 public:
  // Claiming all features keeps QPainter from emulating some of them, which could change the kind
  // of calls that arrive.
  LfCountingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  Type type() const override { return QPaintEngine::User; }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { ++Images; }
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { ++Images; }
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override { ++Images; }
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++Figures; }
  void drawPath(const QPainterPath&) override { ++Figures; }
  void drawLines(const QLineF*, int) override { ++Figures; }
  void drawLines(const QLine*, int) override { ++Figures; }
  void drawEllipse(const QRectF&) override { ++Figures; }
  void drawRects(const QRectF*, int) override { ++Figures; }
  int Images = 0;
  int Figures = 0;
};

// A paint device of 200 by 200 pixels at 96 dpi that reports itself as a picture and not as an
// image. Painting on it leaves nothing but the counts in Engine.
class LfRecordingDevice : public QPaintDevice {
 public:
  QPaintEngine* paintEngine() const override { return &Engine; }
  int devType() const override { return QInternal::Picture; }
  int metric(PaintDeviceMetric M) const override {
    switch (M) {
      case PdmWidth:
      case PdmHeight:
        return 200;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDepth:
        return 32;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        // Qt reads this metric as a fixed-point number, so the scale factor itself stands for a
        // pixel ratio of 1.
        return int(QPaintDevice::devicePixelRatioFScale());
      default:
        return 0;
    }
  }
  // paintEngine() is const but has to return a non-const pointer, hence mutable.
  mutable LfCountingEngine Engine;
};

}  // namespace

TEST_F(ExFontLineFillTest, FillOnARecordingDeviceDrawsFiguresNotImages) {
  TPolygon& Cell = AddFillFont();
  Cell.XPeriod = 10;
  Cell.YPeriod = 10;
  LfSegment(Cell.Figures, 0, -5, 10, -5);
  LfRecordingDevice Device;
  {
    QPainter Painter(&Device);
    const std::vector<QPoint> P = LfRect(20, 20, 100, 100);
    // The painter lives in its own scope so that painting has ended before the counters are read.
    DrawExFill(&Painter, FHandle, 4, P.data(), -1, nullptr, LfRecord(0), false, 1, QRect(), false, 1, nullptr, false,
               false);
  }
  EXPECT_EQ(Device.Engine.Images, 0);
  // The area of 80 by 80 holds 8 * 8 = 64 cells of 10 pixels, so the figures must arrive cell by
  // cell and not as one picture.
  EXPECT_GT(Device.Engine.Figures, 64);
}

TEST_F(ExFontLineFillTest, MissingFillAndSampleAndHoles) {
  AddFillFont();
  // A missing item: white inside a grey outline, its number in the middle.
  QImage I = LfFill(FHandle, LfRect(20, 20, 180, 180), LfRecord(4), 1, false, LfCanvas(200, 200, Qt::blue));
  EXPECT_EQ(LfAt(I, 20, 60), qRgb(128, 128, 128));
  EXPECT_EQ(LfAt(I, 40, 40), LfWhite);
  // The sample fills the bounds.
  I = LfCanvas();
  {
    QPainter P(&I);
    DrawExFillSample(&P, ExFontStandardFills, LfRecord(0), false, 1, false, 1, QRect(10, 10, 30, 30), false, false);
  }
  EXPECT_EQ(LfAt(I, 10, 10), qRgb(0, 0, 0));
  // The rectangle starts at 10 and is 30 wide, so 39 is its last row and column.
  EXPECT_EQ(LfAt(I, 39, 39), qRgb(0, 0, 0));
  EXPECT_FALSE(LfInk(I, 41, 20));
  // Two rings: the inner one is a hole.
  const std::vector<QPoint> P{{20, 20}, {180, 20}, {180, 180}, {20, 180}, {60, 60}, {140, 60}, {140, 140}, {60, 140}};
  const int32_t Counts[2] = {4, 4};
  I = LfCanvas();
  {
    QPainter Painter(&I);
    DrawExFill(&Painter, ExFontStandardFills, 8, P.data(), 2, Counts, LfRecord(0), false, 1, QRect(), false, 1,
               nullptr, false, false);
  }
  // (40, 40) lies between the two rings and (100, 100) inside the inner one.
  EXPECT_TRUE(LfInk(I, 40, 40));
  EXPECT_FALSE(LfInk(I, 100, 100));
}

// ---------------------------------------------------------------------------
// Previews

TEST_F(ExFontLineFillTest, PreviewsStayInsideTheirRectangles) {
  TExFont* Symbols = ExFontManager::AddNew();
  Symbols->FCaps.ExFontType = ExFontTypeSymbols;
  Symbols->Items.resize(1);
  Symbols->Items[0] = std::make_unique<TExFontItem>(Symbols->Handle);
  Symbols->Items[0]->AddNew(ExFontTypeSymbols, QStringLiteral("s"), 0);
  auto& SF = static_cast<TSymbol*>(Symbols->Items[0]->GetItems(0, 0))->Figures;
  auto* Circle = LfAdd<TCircleFigure>(SF, fkFillCircle);
  // The circle is off centre and larger than the smaller preview, so it has to be fitted or
  // clipped to stay inside.
  Circle->Pos = {30, 10};
  Circle->Radius = 40;
  const HExFont SymbolFont = Symbols->Handle;

  TLine& Line = AddLineFont();
  LfSegment(Line.PeriodFigures, 0, 0, 20, 8, 0, 1);
  Line.PeriodFigures.CheckOnlyLines();
  // Copied now because AddFillFont overwrites FHandle.
  const HExFont LineFont = FHandle;
  TPolygon& Cell = AddFillFont();
  LfSegment(Cell.Figures, 0, -5, 20, -5, 0, 1);
  const HExFont FillFont = FHandle;
  // An unusual origin, so that the check in the loop notices a preview that moves the origin and
  // does not put it back.
  SetExFillOrigin(QPoint(7, 9));
  for (int Side : {32, 100}) {
    for (HExFont Handle : {SymbolFont, LineFont, FillFont, ExFontStandardSymbols, ExFontStandardLines,
                           ExFontStandardFills}) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(Side).arg(Handle).toStdString());
      QImage I = LfCanvas(220, 220);
      const QRect Rect(60, 60, Side, Side);
      {
        QPainter P(&I);
        DrawExItemPreview(&P, Handle, Handle == ExFontStandardLines ? 21 : Handle == ExFontStandardFills ? 4 : 0,
                          Rect, false, 7, true);
        // A clip set for the preview must be gone once the call returns.
        EXPECT_FALSE(P.hasClipping());
      }
      EXPECT_GT(LfInkIn(I, Rect), 0);
      // Equal counts for the whole image and for the rectangle mean that no pixel outside was
      // touched.
      EXPECT_EQ(LfInkIn(I, I.rect()), LfInkIn(I, Rect));
      QPoint O;
      GetExFillOrigin(O);
      EXPECT_EQ(O, QPoint(7, 9));
    }
  }
  // A type left out of Types draws nothing.
  QImage I = LfCanvas();
  {
    QPainter P(&I);
    DrawExItemPreview(&P, FillFont, 0, QRect(10, 10, 50, 50), false, ExPreviewSymbols | ExPreviewLines, true);
  }
  EXPECT_EQ(LfInkIn(I, I.rect()), 0);
}

TEST_F(ExFontLineFillTest, BuiltInLineAndFillCaps) {
  TExFontItemCaps Caps;
  ASSERT_TRUE(ExFontManager::GetExSymbolCaps(ExFontStandardLines, 0, Caps));
  EXPECT_EQ(Caps.AdjustColors, 0);
  EXPECT_EQ(Caps.Radius, 1);
  ASSERT_TRUE(ExFontManager::GetExSymbolCaps(ExFontStandardLines, 11, Caps));
  // Sign 11 is 7 pixels wide, and (7 + 1) / 2 = 4.
  EXPECT_EQ(Caps.Radius, 4);
  ASSERT_TRUE(ExFontManager::GetExSymbolCaps(ExFontStandardLines, 17, Caps));
  EXPECT_EQ(Caps.AdjustColors, 0b111);
  // Sign 17 gives 2 * 17 - 28 = 6, which covers half of its widest stroke of 10.
  EXPECT_EQ(Caps.Radius, 6);
  ASSERT_TRUE(ExFontManager::GetExSymbolCaps(ExFontStandardLines, 21, Caps));
  EXPECT_EQ(Caps.Radius, 4);
  // 24 is the first index past the built-in lines, as 9 is for the fills below.
  EXPECT_FALSE(ExFontManager::GetExSymbolCaps(ExFontStandardLines, 24, Caps));
  ASSERT_TRUE(ExFontManager::GetExSymbolCaps(ExFontStandardFills, 8, Caps));
  EXPECT_EQ(Caps.Radius, 10);
  EXPECT_FALSE(ExFontManager::GetExSymbolCaps(ExFontStandardFills, 9, Caps));
}
