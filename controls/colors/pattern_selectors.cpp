/*
 * Draws 8 by 8 fill patterns and small pictures of text placement, offers both as cells of two
 * drop-down grids, and classifies font families. Pattern readers all go back to one bit table:
 * PatternStrip unpacks it once into a mono image that PatternBitmap cuts from, and PatternImage
 * colours it for the brush grid. The selectors store no chosen value: it is computed from the
 * current column and row, so setters move the cell and the paint callbacks turn a cell back into a
 * pattern or placement. Placement pictures are drawn on first request with the application font,
 * so they need a QApplication.
 */
#include "controls/colors/pattern_selectors.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QRawFont>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <qdrawutil.h>

#include "controls/kit/themes.h"
#include "controls/properties/combo_kinds.h"

namespace tavex {

namespace {

// Eight rows per pattern, top to bottom, high bit leftmost; a 1 bit shows
// the background colour and a 0 bit the foreground colour.
const uint8_t Patterns[PatternCount][8] = {
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // 0
    {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF},  // 1
    {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA},  // 2
    {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22},  // 3
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // 4
    {0xFF, 0xF7, 0xFF, 0x7F, 0xFF, 0xF7, 0xFF, 0x7F},  // 5
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // 6
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // 7
    {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F},  // 8
    {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE},  // 9
    {0xFC, 0xF9, 0xF3, 0xE7, 0xCF, 0x9F, 0x3F, 0x7E},  // 10
    {0x3F, 0x9F, 0xCF, 0xE7, 0xF3, 0xF9, 0xFC, 0x7E},  // 11
    {0x7E, 0xBD, 0xDB, 0xE7, 0xE7, 0xDB, 0xBD, 0x7E},  // 12
    {0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77},  // 13
    {0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB, 0xDD, 0xEE},  // 14
    {0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99, 0x33, 0x66},  // 15
    {0x33, 0x99, 0xCC, 0x66, 0x33, 0x99, 0xCC, 0x66},  // 16
    {0x00, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF},  // 17
    {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // 18
    {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF},  // 19
    {0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77},  // 20
    {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F},  // 21
    {0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33},  // 22
    {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55},  // 23
    {0x00, 0x77, 0x77, 0x77, 0x00, 0x77, 0x77, 0x77},  // 24
    {0x00, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F},  // 25
    {0x6E, 0xB5, 0xDB, 0xED, 0x6E, 0xB5, 0xDB, 0xED},  // 26
    {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF},  // 27
    {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00},  // 28
    {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA},  // 29
    {0x00, 0x55, 0x00, 0x55, 0x00, 0x55, 0x00, 0x55},  // 30
    {0xFF, 0xF7, 0xE3, 0xC1, 0x80, 0xC1, 0xE3, 0xF7},  // 31
    {0x00, 0x08, 0x1C, 0x3E, 0x7F, 0x3E, 0x1C, 0x08},  // 32
    {0x00, 0xFE, 0xFE, 0xFE, 0x00, 0xEF, 0xEF, 0xEF},  // 33
    {0x00, 0x7F, 0x7F, 0x7F, 0x00, 0xF7, 0xF7, 0xF7},  // 34
    {0x0F, 0x0F, 0x0F, 0x0F, 0xF0, 0xF0, 0xF0, 0xF0},  // 35
    {0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC},  // 36
    {0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF, 0x77},  // 37
    {0xFF, 0xFF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF, 0x7F},  // 38
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},  // 39
    {0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44},  // 40
    {0x00, 0x44, 0x00, 0x11, 0x00, 0x44, 0x00, 0x11},  // 41
    {0x00, 0x55, 0x00, 0xAA, 0x00, 0x55, 0x00, 0xAA},  // 42
    {0x99, 0x66, 0x66, 0x99, 0x99, 0x66, 0x66, 0x99},  // 43
    {0xE7, 0xC3, 0x81, 0x00, 0x00, 0x81, 0xC3, 0xE7},  // 44
    {0x18, 0x3C, 0x7E, 0xFF, 0xFF, 0x7E, 0x3C, 0x18},  // 45
    {0x7F, 0x7F, 0x7F, 0x00, 0xF7, 0xF7, 0xF7, 0x00},  // 46
    {0xEF, 0xEF, 0xEF, 0x00, 0xFE, 0xFE, 0xFE, 0x00},  // 47
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // 48
    {0xFF, 0xBF, 0xFF, 0xFB, 0xFF, 0xBF, 0xFF, 0xFB},  // 49
    {0xF0, 0xE1, 0xC3, 0x87, 0x0F, 0x1E, 0x3C, 0x78},  // 50
    {0x0F, 0x87, 0xC3, 0xE1, 0xF0, 0x78, 0x3C, 0x1E},  // 51
    {0xC3, 0x99, 0x3C, 0x7E, 0x7E, 0x3C, 0x99, 0xC3},  // 52
    {0x00, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x00},  // 53
    {0xFF, 0x81, 0xBD, 0xA5, 0xA5, 0xBD, 0x81, 0xFF},  // 54
    {0x3F, 0x3F, 0xFF, 0xFF, 0xF3, 0xF3, 0xFF, 0xFF},  // 55
    {0xF8, 0x74, 0x22, 0x47, 0x8F, 0x17, 0x22, 0x71},  // 56
    {0x80, 0x80, 0x41, 0x3E, 0x08, 0x08, 0x14, 0xE3},  // 57
    {0xB1, 0x30, 0x03, 0x1B, 0xD8, 0xC0, 0x0C, 0x8D},  // 58
    {0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00},  // 59
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // 60
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // 61
    {0xDF, 0xAF, 0x77, 0xFA, 0xFD, 0xFA, 0x77, 0xAF},  // 62
    {0xF7, 0xEB, 0xDD, 0xBE, 0x7F, 0xFF, 0xFF, 0xFF},  // 63
    {0x7F, 0x41, 0x41, 0x41, 0x41, 0x41, 0x7F, 0x00},  // 64
    {0x03, 0x84, 0x48, 0x30, 0x0C, 0x02, 0x01, 0x01},  // 65
};

// Falls back to 96, the value the cell sizes are scaled against, so the sizes computed from it
// cannot become zero or negative through a missing resolution.
int SelectorDpiOf(const QWidget* W) { return W->logicalDpiY() > 0 ? W->logicalDpiY() : 96; }

// PE_FrameLineEdit gives the frame only, so the field's background is filled first; filling
// afterwards would paint over the frame. W may be null, in which case the application palette is
// used.
void DrawEditElementAt(QPainter& P, const QRect& R, const QWidget* W) {
  P.fillRect(R, QApplication::palette().color(QPalette::Active, QPalette::Base));
  QStyleOptionFrame O;
  O.rect = R;
  O.palette = W ? W->palette() : QApplication::palette();
  O.state = QStyle::State_Enabled;
  O.lineWidth = 1;
  O.frameShape = QFrame::StyledPanel;
  QApplication::style()->drawPrimitive(QStyle::PE_FrameLineEdit, &O, &P, W);
}

// Sizes are in pixels, not points, because the pictures have fixed pixel dimensions and the text
// must fit them at any screen resolution.
QFont PictureFont(int PixelSize) {
  QFont F = QApplication::font();
  F.setPixelSize(PixelSize);
  return F;
}

// "Text" beside a point: the point at the corner or middle opposite the text.
QImage MakeLocationPicture(int Location) {
  // The automatic choice has no point to show, so it gets a wider picture that holds only a
  // caption and skips the geometry below.
  if (Location == tlAuto) {
    QImage I(123, 13, QImage::Format_ARGB32);
    I.fill(Qt::transparent);
    QPainter P(&I);
    P.setFont(PictureFont(10));
    P.setPen(Qt::black);
    P.drawText(QRect(0, 0, 123, 13), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Автоматический выбор"));
    return I;
  }
  QImage I(34, 12, QImage::Format_ARGB32);
  I.fill(Qt::transparent);
  const bool Up = Location == tlLeftUp || Location == tlCenterUp || Location == tlRightUp;
  // Where the text lies relative to the point.
  const int Side = Location == tlLeftUp || Location == tlLeftDown ? -1
                   : Location == tlRightUp || Location == tlRightDown ? 1
                                                                     : 0;
  // The point sits across from the text: with the text on the left (columns 0 to 27) the red
  // square covers 29 to 31, with the text on the right (6 to 33) it covers 2 to 4, and centred it
  // stands at 17, half of the 34 pixel width.
  const int PX = Side < 0 ? 30 : Side > 0 ? 3 : 17;
  // Text above fills rows 0 to 7 and the square rows 8 to 10; text below fills rows 4 to 11 and
  // the square rows 1 to 3. PY and the TextRect tops must change together, or the two overlap.
  const int PY = Up ? 9 : 2;
  QPainter P(&I);
  P.setFont(PictureFont(8));
  P.setPen(QColor(0, 0, 128));
  const QRect TextRect = Side < 0   ? QRect(0, Up ? 0 : 4, 28, 8)
                         : Side > 0 ? QRect(6, Up ? 0 : 4, 28, 8)
                                    : QRect(3, Up ? 0 : 4, 28, 8);
  P.drawText(TextRect, Qt::AlignCenter, QStringLiteral("Text"));
  P.fillRect(QRect(PX - 1, PY - 1, 3, 3), Qt::red);
  return I;
}

// Placement packs two choices, four horizontal positions within each of three bands. Placement 6
// gives Band 1 and Where 2: the line runs through the text at y 5 and the text stands centred at x
// 12 to 35. The caller checks the range 0 to 11.
QImage MakeLinePicture(int Placement) {
  QImage I(48, 10, QImage::Format_ARGB32);
  I.fill(Qt::transparent);
  const int Band = Placement / 4;  // top, on, below the line
  const int Where = Placement % 4;  // repeated, left, centre, right
  const int LineY = Band == 0 ? 8 : Band == 1 ? 5 : 1;
  QPainter P(&I);
  P.setPen(Qt::black);
  P.drawLine(0, LineY, 47, LineY);
  P.setFont(PictureFont(7));
  P.setPen(QColor(0, 0, 128));
  const int TextTop = Band == 0 ? 0 : Band == 1 ? 1 : 3;
  auto Text = [&](int X, int W) { P.drawText(QRect(X, TextTop, W, 7), Qt::AlignCenter, QStringLiteral("Text")); };
  if (Where == 0) {
    // The repeated form draws the word three times, in boxes starting at x 0, 16 and 32, which
    // fill the 48 pixel width exactly.
    for (int X = 0; X < 48; X += 16) Text(X, 16);
  } else {
    const int X = Where == 1 ? 0 : Where == 2 ? 12 : 24;
    if (Band == 1) P.fillRect(QRect(X, 1, 24, 8), QColor(255, 255, 255, 0));
    Text(X, 24);
  }
  return I;
}

}  // namespace

// --- Patterns ------------------------------------------------------------------------

const uint8_t* PatternRows(int Index) { return Index >= 0 && Index < PatternCount ? Patterns[Index] : nullptr; }

// Built by the lambda on the first call and kept for the rest of the program, so the reference
// stays valid. Pattern K takes columns 8 * K to 8 * K + 7.
const QImage& PatternStrip() {
  static const QImage Strip = [] {
    QImage I(8 * PatternCount, 8, QImage::Format_Mono);
    // A mono image stores colour table indices, so setPixel below writes the pattern bit itself.
    // For pattern 7, row 0 is 0x01: only X = 7 shifts the set bit down to the lowest place, so
    // strip column 63 becomes white and columns 56 to 62 stay black.
    I.setColor(0, qRgb(0, 0, 0));
    I.setColor(1, qRgb(255, 255, 255));
    for (int K = 0; K < PatternCount; ++K)
      for (int Y = 0; Y < 8; ++Y)
        for (int X = 0; X < 8; ++X) I.setPixel(8 * K + X, Y, (Patterns[K][Y] >> (7 - X)) & 1);
    return I;
  }();
  return Strip;
}

// Keeps one image and recuts it from the strip only when the index differs from the last one. An
// index out of range returns before the cache is touched, so the image handed out earlier keeps
// its contents.
const QImage* PatternBitmap(int Index) {
  static QImage Bitmap;
  // -1 is no valid index, so the first valid call always cuts a bitmap.
  static int Last = -1;
  if (Index < 0 || Index >= PatternCount) return nullptr;
  if (Index != Last) {
    Bitmap = PatternStrip().copy(8 * Index, 0, 8, 8);
    Last = Index;
  }
  return &Bitmap;
}

// An index out of range makes PatternRows answer null, and the result is then a plain square in
// the foreground colour, not an empty image.
QImage PatternImage(int Index, TColor ForeColor, TColor BackColor) {
  QImage I(8, 8, QImage::Format_RGB32);
  const uint8_t* Rows = PatternRows(Index);
  const QColor Fore = ToQColor(ForeColor), Back = ToQColor(BackColor);
  for (int Y = 0; Y < 8; ++Y)
    for (int X = 0; X < 8; ++X) I.setPixelColor(X, Y, Rows && ((Rows[Y] >> (7 - X)) & 1) ? Back : Fore);
  return I;
}

// --- Pictures --------------------------------------------------------------------------

const QImage& TextLocationBitmap(int Location) {
  // Indexed directly by the location value, so the range check must come first and the array must
  // grow if the type gains values. A null image marks a slot not drawn yet.
  static QImage Cache[7];
  static const QImage Empty;
  if (Location < tlAuto || Location > tlCenterDown) return Empty;
  if (Cache[Location].isNull()) Cache[Location] = MakeLocationPicture(Location);
  return Cache[Location];
}

const QImage& GetLineTextBitmap(int Placement) {
  // Twelve slots for three bands of four positions, the same split MakeLinePicture makes; a new
  // position or band changes both.
  static QImage Cache[12];
  static const QImage Empty;
  if (Placement < 0 || Placement > 11) return Empty;
  if (Cache[Placement].isNull()) Cache[Placement] = MakeLinePicture(Placement);
  return Cache[Placement];
}

// --- TBrushSelector ---------------------------------------------------------------------

TBrushSelector::TBrushSelector(QWidget* Parent) : TCustomSelector(Parent) {
  // 11 columns by 6 rows give exactly one cell for each of the 66 patterns. The 11 is repeated in
  // BrushIndex, SetBrushIndex and PaintPattern; changing it in one place alone would show one
  // pattern and report another.
  SetGridColCount(11);
  SetGridRowCount(6);
  // Multiplies before dividing to keep the fraction: 144 dpi gives 16 * 144 / 96 = 24 pixels,
  // where 144 / 96 first would round down to 1 and give 16.
  const int Cell = 16 * SelectorDpiOf(this) / 96;
  SetGridColWidth(Cell);
  SetGridRowHeight(Cell);
  FOnPaintCell = [this](TCustomSelector*, QPainter& P, const QRect& R, int Col, int Row) {
    PaintPattern(P, R, Col, Row);
  };
  // The value box and the popup cells share one painter, so the closed control shows the chosen
  // pattern just as its cell does.
  FOnPaintValue = FOnPaintCell;
  SetBrushIndex(0);
}

// Splits the index into a cell: 23 becomes column 1, row 2. The two are set one after the other,
// so on the way from 0 to 23 BrushIndex() passes through 1, and a move that alters both is
// reported through OnChange twice.
void TBrushSelector::SetBrushIndex(uint8_t Value) {
  if (Value >= PatternCount) return;
  SetCurCol(Value % 11);
  SetCurRow(Value / 11);
  CloseUp(false);
  SelectorImage()->update();
}

// Setting the same colour returns early and leaves an open popup alone. A new colour moves no
// cell, so OnChange does not fire; the value box and the popup, when there is one, are repainted
// instead.
void TBrushSelector::SetBrushForeColor(TColor Value) {
  if (FBrushForeColor == Value) return;
  FBrushForeColor = Value;
  CloseUp(false);
  SelectorImage()->update();
  if (PopupControl()) PopupControl()->update();
}

void TBrushSelector::SetBrushBackColor(TColor Value) {
  if (FBrushBackColor == Value) return;
  FBrushBackColor = Value;
  CloseUp(false);
  SelectorImage()->update();
  if (PopupControl()) PopupControl()->update();
}

// The pointer leads to the one image all callers share, so it shows this selector's pattern only
// until PatternBitmap is asked for another index, perhaps by a second selector.
const QImage* TBrushSelector::BrushBitmap() const { return PatternBitmap(BrushIndex()); }

void TBrushSelector::PaintPattern(QPainter& Canvas, const QRect& Rect, int Col, int Row) {
  // The pattern is laid from the canvas origin, as a pattern brush is.
  Canvas.save();
  // Without this the default pen would add an outline and reach one pixel beyond Rect on the right
  // and bottom. The save and restore around it keep the pen, brush and origin from leaking into
  // later painting.
  Canvas.setPen(Qt::NoPen);
  Canvas.setBrushOrigin(0, 0);
  // Turns the cell back into an index, the inverse of SetBrushIndex: column 5 of row 3 is 3 * 11 +
  // 5 = 38.
  Canvas.setBrush(QBrush(PatternImage(Row * 11 + Col, FBrushForeColor, FBrushBackColor)));
  Canvas.drawRect(Rect);
  Canvas.restore();
}

// --- TTextAlignSelector ------------------------------------------------------------------

namespace {

struct TAlignCell {
  int Col, Row;
};
// Row 0 stands for the automatic choice, row 1 for text above the point and row 2 for text below.
// tlAuto falls to the default and lands on column 0.
TAlignCell LocationCell(int Location) {
  switch (Location) {
    case tlLeftUp: return {0, 1};
    case tlCenterUp: return {1, 1};
    case tlRightUp: return {2, 1};
    case tlLeftDown: return {0, 2};
    case tlCenterDown: return {1, 2};
    case tlRightDown: return {2, 2};
    default: return {0, 0};
  }
}
// Inverse of LocationCell, except that all three cells of row 0 mean tlAuto: cell (2, 0) reads as
// tlAuto, which maps back to (0, 0).
TTextLocation CellLocation(int Col, int Row) {
  static const TTextLocation Up[3] = {tlLeftUp, tlCenterUp, tlRightUp};
  static const TTextLocation Down[3] = {tlLeftDown, tlCenterDown, tlRightDown};
  if (Row <= 0 || Col < 0 || Col > 2) return tlAuto;
  return Row == 1 ? Up[Col] : Down[Col];
}

}  // namespace

TTextAlignSelector::TTextAlignSelector(QWidget* Parent) : TCustomSelector(Parent) {
  SetGridColCount(3);
  SetGridRowCount(3);
  const int Dpi = SelectorDpiOf(this);
  // 40 by 16 pixels at 96 dpi leaves room for the 34 by 12 pictures, which are not scaled with the
  // resolution.
  SetGridColWidth(40 * Dpi / 96);
  SetGridRowHeight(16 * Dpi / 96);
  FOnPaintCell = [this](TCustomSelector*, QPainter& P, const QRect& R, int Col, int Row) {
    PaintAlignCell(P, R, Col, Row);
  };
  FOnPaintValue = [this](TCustomSelector*, QPainter& P, const QRect& R, int Col, int Row) {
    PaintAlignValue(P, R, Col, Row);
  };
  resize(75 * Dpi / 96, height());
}

// Derived from the current cell on every call, so a click in the popup and SetTextLocation cannot
// leave it out of step with the grid.
TTextLocation TTextAlignSelector::TextLocation() const { return CellLocation(CurCol(), CurRow()); }

void TTextAlignSelector::SetTextLocation(int Value) {
  // Compares locations, not cells: with cell (2, 0) current, asking for tlAuto changes nothing and
  // the column stays 2.
  if (Value < tlAuto || Value > tlCenterDown || Value == TextLocation()) return;
  const TAlignCell C = LocationCell(Value);
  SetCurCol(C.Col);
  SetCurRow(C.Row);
}

// Makes the whole of row 0 one wide cell by stretching its left and right edges over columns 0 to
// 2; top and bottom stay those of the base. The calls name the base class because an unqualified
// call for row 0 would come back here and never end.
void TTextAlignSelector::GetCellRect(int ACol, int ARow, QRect& Rect) const {
  TCustomSelector::GetCellRect(ACol, ARow, Rect);
  if (ARow != 0) return;
  QRect First, Last;
  TCustomSelector::GetCellRect(0, 0, First);
  TCustomSelector::GetCellRect(2, 0, Last);
  Rect.setLeft(First.left());
  Rect.setRight(Last.right());
}

void TTextAlignSelector::PaintAlignCell(QPainter& Canvas, const QRect& Rect, int Col, int Row) {
  if (Row > 0) {
    const QImage& Picture = TextLocationBitmap(CellLocation(Col, Row));
    // QRect::right() is left + width - 1, hence the + 1. For a cell at left 4, 40 wide, the 34
    // pixel picture starts at (4 + 43 + 1 - 34) / 2 = 7, three pixels in on each side.
    Canvas.drawImage((Rect.left() + Rect.right() + 1 - Picture.width()) / 2,
                     (Rect.top() + Rect.bottom() + 1 - Picture.height()) / 2, Picture);
    return;
  }
  // The merged row is drawn once, on the call for column 2: that cell supplies the right edge, and
  // moving the left edge to 4 stretches the field over the other two columns.
  if (Col != 2) return;
  QRect R = Rect;
  R.setLeft(4);
  if (UseVisualStyles()) {
    DrawEditElementAt(Canvas, R.adjusted(-1, -1, 1, 1), this);
  } else {
    // The classic panel has an edge two pixels thick, so growing R by 2 keeps the edge outside the
    // field. No fill brush is passed, so the inside is filled separately.
    qDrawWinPanel(&Canvas, R.adjusted(-2, -2, 2, 2), palette(), true);
    Canvas.fillRect(R, Qt::white);
  }
  const QImage& Picture = TextLocationBitmap(tlAuto);
  Canvas.save();
  // The caption picture has a fixed width of 123 pixels, so the clip stops it from running over
  // the field's edge when the cells are narrower.
  Canvas.setClipRect(R);
  Canvas.drawImage(6, (R.top() + R.bottom() + 1 - Picture.height()) / 2, Picture);
  Canvas.restore();
}

void TTextAlignSelector::PaintAlignValue(QPainter& Canvas, const QRect& Rect, int Col, int Row) {
  // For the automatic choice the value box gets no picture; the wide caption appears only in the
  // popup.
  if (Row == 0) return;
  const QImage& Picture = TextLocationBitmap(CellLocation(Col, Row));
  Canvas.drawImage((Rect.left() + Rect.right() + 1 - Picture.width()) / 2,
                   (Rect.top() + Rect.bottom() + 1 - Picture.height()) / 2, Picture);
}

// --- Fonts --------------------------------------------------------------------------------

namespace {

bool IsOutlineKind(int Kind) { return Kind >= 3; }

}  // namespace

// Goes from cheap checks to costly ones: installed at all, then scalable, then which tables the
// font file holds. The name is matched against the installed families without regard to case.
int FontFamilyKind(const QString& FaceName) {
  if (!QFontDatabase::families().contains(FaceName, Qt::CaseInsensitive)) return 0;
  if (!QFontDatabase::isSmoothlyScalable(FaceName)) return 2;
  QFont F(FaceName);
  // The size only has to be valid; the tables read below are the same at every size.
  F.setPixelSize(16);
  const QRawFont Raw = QRawFont::fromFont(F);
  // The face is known to scale by now, so when no raw font can be had for it the answer is still
  // an outline kind, just without the finer distinction.
  if (!Raw.isValid()) return 3;
  const bool Glyf = !Raw.fontTable("glyf").isEmpty();
  // Table tags are four characters long, so the space at the end of "CFF " belongs to the name.
  // fontTable answers an empty array for a table the font lacks.
  const bool Cff = !Raw.fontTable("CFF ").isEmpty() || !Raw.fontTable("CFF2").isEmpty();
  const bool OpenType =
      !Raw.fontTable("GSUB").isEmpty() || !Raw.fontTable("GPOS").isEmpty() || !Raw.fontTable("DSIG").isEmpty();
  // Tested before Glyf, so a face with CFF outlines is 6 whether or not it has layout tables. For
  // glyf outlines, one of GSUB, GPOS or DSIG makes the difference between 5 and 4.
  if (Cff) return 6;
  if (Glyf) return OpenType ? 5 : 4;
  return 3;
}

int FillFontCharsets(const QString& FaceName, TFontNameList* List) {
  if (!List) return 0;
  // Only the first 31 characters count, for the kind and for the character sets alike; a longer
  // name is looked up by that shortened form.
  const QString Face = FaceName.left(31);
  List->Clear();
  // The pair "Default" with 1 is passed over here, so a face that offers nothing else leaves the
  // list empty and takes the fallback below, the same as a raster or unknown face.
  if (IsOutlineKind(FontFamilyKind(Face)))
    for (const auto& [Name, Charset] : FontCharsets(Face))
      if (!(Charset == 1 && Name == QLatin1String("Default"))) {
        // Names and Objects run in parallel: entry N of one belongs to entry N of the other, so
        // both are appended together.
        List->Names << Name;
        List->Objects << Charset;
      }
  if (List->Count() == 0) {
    List->Names << QStringLiteral("Default");
    List->Objects << 1;
    // The list holds one entry here although the answer is 0, so a caller that wants the size must
    // ask List->Count().
    return 0;  // the index of the added entry
  }
  return List->Count();
}

}  // namespace tavex
