/*
 * Implements a colour drop-down on a 15 by 18 grid in which rows 2 and 15 are thin separators.
 * Painting enters through two callbacks set in the constructor; a pointer position becomes a cell
 * in MouseToCell, and HotTrackCell and SelectCell turn a cell into a colour through CellColor.
 * SelectCell ends in SetColor, either directly or after PickOtherColor has run the dialog and
 * reordered the custom colours. The custom colours form one table shared by all selectors in the
 * process, loaded on first use, so reading, setting and saving them all begin with
 * LoadCustomColors. The other-colours picture is also built once and serves both the field and the
 * hovered code.
 */
#include "controls/colors/color_selector.h"

#include <QApplication>
#include <QLocale>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

#include "controls/colors/color_dialog.h"
#include "controls/drawing/drawing.h"
#include "controls/kit/themes.h"
#include "core/storage/storage.h"

namespace tavex {

TOtherColorDialog OtherColorDialog = &OtherColorDialogExecute;
std::function<void(TColorSelector* Selector)> ColorSelectorDropDownHook;

namespace {

// 14 logical rows of the fixed palette by 15 columns ($BBGGRR).
const TColor PaletteRows[14][15] = {
    {0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0x000080, 0x008000, 0x008080,
     0x800000, 0x800080, 0x808000, 0x808080},
    {0x101010, 0x202020, 0x303030, 0x404040, 0x505050, 0x606060, 0x707070, 0x808080, 0x909090, 0xA0A0A0, 0xB0B0B0,
     0xC0C0C0, 0xD0D0D0, 0xE0E0E0, 0xF0F0F0},
    {0x000020, 0x000040, 0x000060, 0x000080, 0x0000A0, 0x0000C0, 0x0000E0, 0x0000FF, 0x2020FF, 0x4040FF, 0x6060FF,
     0x8080FF, 0xA0A0FF, 0xC0C0FF, 0xE0E0FF},
    {0x001020, 0x002040, 0x003060, 0x004080, 0x0050A0, 0x0060C0, 0x0070E0, 0x0080FF, 0x2090FF, 0x40A0FF, 0x60B0FF,
     0x80C0FF, 0xA0D0FF, 0xC0E0FF, 0xE0F0FF},
    {0x002020, 0x004040, 0x006060, 0x008080, 0x00A0A0, 0x00C0C0, 0x00E0E0, 0x00FFFF, 0x20FFFF, 0x40FFFF, 0x60FFFF,
     0x80FFFF, 0xA0FFFF, 0xC0FFFF, 0xE0FFFF},
    {0x002010, 0x004020, 0x006030, 0x008040, 0x00A050, 0x00C060, 0x00E070, 0x00FF80, 0x20FF90, 0x40FFA0, 0x60FFB0,
     0x80FFC0, 0xA0FFD0, 0xC0FFE0, 0xE0FFF0},
    {0x002000, 0x004000, 0x006000, 0x008000, 0x00A000, 0x00C000, 0x00E000, 0x00FF00, 0x20FF20, 0x40FF40, 0x60FF60,
     0x80FF80, 0xA0FFA0, 0xC0FFC0, 0xE0FFE0},
    {0x102000, 0x204000, 0x306000, 0x408000, 0x50A000, 0x60C000, 0x70E000, 0x80FF00, 0x90FF20, 0xA0FF40, 0xB0FF60,
     0xC0FF80, 0xD0FFA0, 0xE0FFC0, 0xF0FFE0},
    {0x202000, 0x404000, 0x606000, 0x808000, 0xA0A000, 0xC0C000, 0xE0E000, 0xFFFF00, 0xFFFF20, 0xFFFF40, 0xFFFF60,
     0xFFFF80, 0xFFFFA0, 0xFFFFC0, 0xFFFFE0},
    {0x201000, 0x402000, 0x603000, 0x804000, 0xA05000, 0xC06000, 0xE07000, 0xFF8000, 0xFF9020, 0xFFA040, 0xFFB060,
     0xFFC080, 0xFFD0A0, 0xFFE0C0, 0xFFF0E0},
    {0x200000, 0x400000, 0x600000, 0x800000, 0xA00000, 0xC00000, 0xE00000, 0xFF0000, 0xFF2020, 0xFF4040, 0xFF6060,
     0xFF8080, 0xFFA0A0, 0xFFC0C0, 0xFFE0E0},
    {0x200020, 0x400020, 0x600030, 0x800040, 0xA00050, 0xC00060, 0xE00070, 0xFF0080, 0xFF2090, 0xFF40A0, 0xFF60B0,
     0xFF80C0, 0xFFA0D0, 0xFFC0E0, 0xFFE0F0},
    {0x200040, 0x400040, 0x600060, 0x800080, 0xA000A0, 0xC000C0, 0xE000E0, 0xFF00FF, 0xFF20FF, 0xFF40FF, 0xFF60FF,
     0xFF80FF, 0xFFA0FF, 0xFFC0FF, 0xFFE0FF},
    {0x100020, 0x200040, 0x300060, 0x400080, 0x5000A0, 0x6000C0, 0x7000E0, 0x8000FF, 0x9020FF, 0xA040FF, 0xB060FF,
     0xC080FF, 0xD0A0FF, 0xE0C0FF, 0xF0E0FF},
};

// White is also the default that LoadCustomColors passes for an entry the store does not hold.
TColor GCustomColors[16] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                            0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
bool CustomColorsLoaded = false;

const QString CustomColorsSection = QStringLiteral("Custom colors");
// Names count from 1 while the table counts from 0: index 0 gives "Color #1" and index 15 gives
// "Color #16". Loading and saving both build their keys here, so they cannot drift apart.
QString CustomColorName(int Index) { return QStringLiteral("Color #%1").arg(Index + 1); }

// Fills the table once; later calls return at the flag until ReloadCustomColors clears it. Each
// entry's present value is passed as the default for its own read.
void LoadCustomColors() {
  if (CustomColorsLoaded) return;
  CustomColorsLoaded = true;
  TStorage Storage;
  Storage.SetPlugin(false);
  for (int I = 0; I < 16; ++I)
    GCustomColors[I] = Storage.ReadSectionInteger(CustomColorsSection, CustomColorName(I), GCustomColors[I]);
}

// The glyphs of the other-colours picture, 4 pixels of ink in a 5 by 8 cell.
const char* const HexGlyphs[17][7] = {
    {".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."}, {"..#.", ".##.", "..#.", "..#.", "..#.", "..#.", ".###"},
    {".##.", "#..#", "...#", "..#.", ".#..", "#...", "####"}, {"###.", "...#", "...#", ".##.", "...#", "...#", "###."},
    {"#..#", "#..#", "#..#", "####", "...#", "...#", "...#"}, {"####", "#...", "###.", "...#", "...#", "#..#", ".##."},
    {".##.", "#...", "#...", "###.", "#..#", "#..#", ".##."}, {"####", "...#", "..#.", "..#.", ".#..", ".#..", ".#.."},
    {".##.", "#..#", "#..#", ".##.", "#..#", "#..#", ".##."}, {".##.", "#..#", "#..#", ".###", "...#", "...#", ".##."},
    {".##.", "#..#", "#..#", "####", "#..#", "#..#", "#..#"}, {"###.", "#..#", "#..#", "###.", "#..#", "#..#", "###."},
    {".##.", "#..#", "#...", "#...", "#...", "#..#", ".##."}, {"###.", "#..#", "#..#", "#..#", "#..#", "#..#", "###."},
    {"####", "#...", "#...", "###.", "#...", "#...", "####"}, {"####", "#...", "#...", "###.", "#...", "#...", "#..."},
    {"....", "....", "....", "####", "....", "....", "...."},
};
const char* const LetterR[7] = {"###.", "#..#", "#..#", "###.", "#.#.", "#..#", "#..#"};
const char* const LetterG[7] = {".##.", "#..#", "#...", "#.##", "#..#", "#..#", ".###"};
const char* const LetterEq[7] = {"....", "....", "####", "....", "####", "....", "...."};
const char* const LetterOpen[7] = {"..#.", ".#..", "#...", "#...", "#...", ".#..", "..#."};
const char* const LetterClose[7] = {".#..", "..#.", "...#", "...#", "...#", "..#.", ".#.."};
const char* const LetterH[7] = {"#...", "#...", "###.", "#..#", "#..#", "#..#", "#..#"};
const char* const LetterComma[7] = {"....", "....", "....", "....", "....", ".#..", "#..."};

// Sets opaque black where the pattern has '#' and leaves other pixels alone, so what lies under a
// glyph shows through its gaps. The inner loop stops at the string's terminating zero, so the
// pattern's own length sets the width.
void PutGlyph(QImage& Image, int X, int Y, const char* const Rows[7]) {
  for (int R = 0; R < 7; ++R)
    for (int C = 0; Rows[R][C]; ++C)
      if (Rows[R][C] == '#') Image.setPixel(X + C, Y + R, qRgba(0, 0, 0, 255));
}

QImage MakeOtherColorBitmap() {
  QImage Image(87, 30, QImage::Format_ARGB32);
  Image.fill(Qt::transparent);
  // The code line; its three "00" pairs lie where the hovered code is drawn.
  const int Y = 2;
  PutGlyph(Image, 0, Y, LetterR);
  PutGlyph(Image, 5, Y, LetterG);
  PutGlyph(Image, 10, Y, HexGlyphs[11]);  // B
  PutGlyph(Image, 15, Y, LetterEq);
  PutGlyph(Image, 21, Y, LetterOpen);
  // The digits start at x = 28, 34, 47, 53, 66 and 72: 6 pixels apart within a pair, with 7 more
  // after each pair for the "h" and its punctuation. PaintPopupOverlay repeats this formula to
  // cover the zeros, so the two must change together.
  for (int I = 0; I < 6; ++I) PutGlyph(Image, 28 + 6 * I + 7 * (I / 2), Y, HexGlyphs[0]);
  for (int Pair = 0; Pair < 3; ++Pair) {
    // The "h" follows its two digits: pair 0 puts it at 40, pair 2 at 78. The closing bracket then
    // starts at 83 and its 4 columns end at 86, the last column of the picture.
    const int X = 28 + 12 * Pair + 7 * Pair + 12;
    PutGlyph(Image, X, Y, LetterH);
    if (Pair < 2) PutGlyph(Image, X + 5, Y, LetterComma);
    else PutGlyph(Image, X + 5, Y, LetterClose);
  }
  {
    // The inner block ends the painter before the loops below write pixels straight into the
    // image.
    QPainter P(&Image);
    QFont F = QApplication::font();
    F.setPixelSize(9);
    P.setFont(F);
    P.setPen(Qt::black);
    // The language is looked at while the picture is built, and OtherColorBitmap keeps the result,
    // so a later change of the default locale does not alter the caption.
    const bool Russian = QLocale().language() == QLocale::Russian;
    P.drawText(QRect(0, 11, 87, 11), Qt::AlignLeft | Qt::AlignVCenter,
               Russian ? QStringLiteral("Выбрать другой...") : QStringLiteral("Select another..."));
  }
  for (int K = 0; K < 17; ++K) {
    // Each cell is cleared first so that no caption ink can remain in it. PaintPopupOverlay copies
    // these cells as they are, and a stray pixel would appear in the shown code.
    for (int X = 0; X < 5; ++X)
      for (int Yy = 22; Yy < 30; ++Yy) Image.setPixel(5 * K + X, Yy, qRgba(0, 0, 0, 0));
    PutGlyph(Image, 5 * K, 22, HexGlyphs[K]);
  }
  return Image;
}

QColor ButtonFace() { return QApplication::palette().color(QPalette::Active, QPalette::Button); }

// Draws a line-edit frame in the current style. The state is fixed to enabled, whatever W's own
// state is, and a null W takes the application palette, which the overlay relies on when it paints
// into a small image.
void DrawEditElement(QPainter& P, const QRect& R, const QWidget* W) {
  QStyleOptionFrame O;
  O.rect = R;
  O.palette = W ? W->palette() : QApplication::palette();
  O.state = QStyle::State_Enabled;
  O.lineWidth = 1;
  O.frameShape = QFrame::StyledPanel;
  QApplication::style()->drawPrimitive(QStyle::PE_FrameLineEdit, &O, &P, W);
}

}  // namespace

// --- Custom colours --------------------------------------------------------------

TColor GetCustomColor(int Index) {
  LoadCustomColors();
  return Index >= 0 && Index < 16 ? GCustomColors[Index] : 0;
}

// Changes the table in memory; SaveCustomColors has to be called to store it. Loading comes first
// because a load after the assignment could replace the new entry with the stored one.
void SetCustomColor(int Index, TColor Color) {
  LoadCustomColors();
  if (Index >= 0 && Index < 16) GCustomColors[Index] = Color & 0xFFFFFF;
}

void SaveCustomColors() {
  // Without this, saving before any read would write the initial white entries over the stored
  // colours.
  LoadCustomColors();
  TStorage Storage;
  Storage.SetPlugin(false);
  for (int I = 0; I < 16; ++I)
    Storage.WriteSectionInteger(CustomColorsSection, CustomColorName(I), GCustomColors[I] & 0xFFFFFF);
}

void ReloadCustomColors() {
  CustomColorsLoaded = false;
  // The entries go back to white because LoadCustomColors uses them as defaults; otherwise an old
  // colour would survive for a name the store lacks. Changes not yet saved are dropped.
  for (TColor& C : GCustomColors) C = 0xFFFFFF;
}

bool PickOtherColor(TColor Color, TColor& NewColor) {
  // Set before anything can fail, so the caller gets its own colour back when there is no dialog
  // or the user cancels. The dialog writes to Chosen instead, and a value it leaves there on
  // cancelling goes no further.
  NewColor = Color;
  if (!OtherColorDialog) return false;
  TColor Chosen = Color;
  if (!OtherColorDialog(Color, Chosen)) return false;
  LoadCustomColors();
  Chosen &= 0xFFFFFF;
  // Index 15 stands for a colour that is not in the table, so the shift below overwrites the last
  // entry. A colour found at 5 shifts just 0..4 back by one and leaves 6..15 alone; one found at 0
  // moves nothing.
  int Found = 15;
  for (int I = 0; I < 16; ++I)
    if (GCustomColors[I] == Chosen) {
      Found = I;
      break;
    }
  // Runs downwards so that each entry is copied before it is overwritten; upwards, entry 0 would
  // spread through the whole range.
  for (int K = Found; K >= 1; --K) GCustomColors[K] = GCustomColors[K - 1];
  GCustomColors[0] = Chosen;
  SaveCustomColors();
  NewColor = Chosen;
  return true;
}

const QImage& OtherColorBitmap() {
  // Built on the first call, which needs a running QApplication because the caption is drawn with
  // its font.
  static const QImage Image = MakeOtherColorBitmap();
  return Image;
}

void DrawNoneCellMark(QPainter& Canvas, const QRect& Rect) {
  Canvas.save();
  Canvas.setRenderHint(QPainter::Antialiasing, false);
  Canvas.fillRect(Rect, Qt::white);
  Canvas.setPen(QPen(Qt::black, 1));
  // In a 9 by 9 cell both diagonals pass through the centre pixel, so the cross is symmetrical.
  Canvas.drawLine(Rect.topLeft(), Rect.bottomRight());
  Canvas.drawLine(Rect.bottomLeft(), Rect.topRight());
  Canvas.restore();
}

// --- TColorSelector ------------------------------------------------------------------

TColorSelector::TColorSelector(QWidget* Parent) : TCustomSelector(Parent) {
  FOnPaintCell = [this](TCustomSelector*, QPainter& P, const QRect& R, int Col, int Row) {
    PaintColorCell(P, R, Col, Row);
  };
  FOnPaintValue = [this](TCustomSelector*, QPainter& P, const QRect& R, int, int) { PaintColorValue(P, R); };
  // Cells of 9 pixels lie 13 apart. The 18 rows are 14 of fixed colours, 2 separators and 2 of
  // custom colours.
  SetGridColWidth(9);
  SetGridRowHeight(9);
  SetGridColCount(15);
  SetGridRowCount(18);
}

// The path by which the other setters and the choice of a cell change the value. An equal value
// returns early, so Change reports real changes; the popup is closed before Change runs.
void TColorSelector::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  CloseUp(false);
  Change();
}

void TColorSelector::SetAllowNone(bool Value) {
  if (FAllowNone == Value) return;
  FAllowNone = Value;
  // The value may not stay clNone once that is disallowed. SetNone(false) turns it into black
  // through SetColor, which gives one change notification, and leaves any other colour as it is.
  if (!Value) SetNone(false);
  update();
  if (PopupControl()) PopupControl()->update();
}

void TColorSelector::SetNone(bool Value) {
  if (Value && FAllowNone) SetColor(clNone);
  else if (!Value && FColor == clNone) SetColor(clBlack);
}

void TColorSelector::SetUndefined(bool Value) {
  if (Value) SetColor(-1);
  else if (FColor == -1) SetColor(clBlack);
}

// Corrects the base class's even grid for the separators, each of which takes 10 pixels less than
// a full row. Row 3 would start at 4 + 3 * 13 = 43 and starts at 33; row 16 moves from 212 to 192.
// The bottom edge is corrected from the separator row itself on, so for row 2 alone it ends up
// above the top, and PaintColorCell widens that rectangle before drawing.
void TColorSelector::GetCellsRect(int ACol1, int ARow1, int ACol2, int ARow2, QRect& Rect) const {
  TCustomSelector::GetCellsRect(ACol1, ARow1, ACol2, ARow2, Rect);
  int Top = Rect.top(), Bottom = Rect.bottom() + 1;
  if (ARow1 > 2) Top -= 10;
  if (ARow1 > 15) Top -= 10;
  if (ARow2 > 1) Bottom -= 10;
  if (ARow2 > 14) Bottom -= 10;
  Rect = QRect(QPoint(Rect.left(), Top), QPoint(Rect.right(), Bottom - 1));
}

void TColorSelector::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
  // Undoes the row shift so that the base class can work on an even grid. The lower separator is
  // tested first, while Y is still a popup coordinate: 175 becomes 186 below, and testing 182
  // after that would shift it a second time. A Y of 188 passes both tests and becomes 210, in row
  // 16.
  if (Y > (GridRowHeight() + 4) * 14) Y += 11;
  if (Y > (GridRowHeight() + 4) * 2) Y += 11;
  TCustomSelector::MouseToCell(X, Y, ACol, ARow);
  // A point on a separator counts as the row above it, so the mouse never yields a separator row.
  if (ARow == 2) ARow = 1;
  else if (ARow == 15) ARow = 14;
}

TColor TColorSelector::CellColor(int ACol, int ARow) const {
  if (FAllowNone && ACol == 14 && ARow == 0) return clNone;
  int R = ARow;
  // Skips the separators, the lower one first: grid row 3 reads table row 2, and row 16 becomes 15
  // and then 14, the first custom row. In reverse order row 15 would drop to 14 and miss the
  // second step.
  if (R > 14) --R;
  if (R > 1) --R;
  if (ACol < 0 || ACol > 14 || R < 0 || R > 15) return clBlack;
  // Two rows of eight: row 16 holds custom colours 0..7 and row 17 holds 8..15. Columns 8 and up
  // belong to the other-colours field and give black here.
  if (R >= 14) return ACol < 8 ? GetCustomColor(ACol + 8 * (R - 14)) : clBlack;
  return PaletteRows[R][ACol];
}

void TColorSelector::SelectCell(int ACol, int ARow) {
  // MouseToCell can return a row below the grid, such as 18 near the bottom edge, and clamping
  // makes that the last row.
  ACol = std::clamp(ACol, 0, GridColCount() - 1);
  ARow = std::clamp(ARow, 0, GridRowCount() - 1);
  if (FAllowNone && ACol == 14 && ARow == 0) {
    SetNone(true);
    return;
  }
  if (ARow <= 15 || ACol <= 7) {
    SetColor(CellColor(ACol, ARow));
    return;
  }
  TColor NewColor = FColor;
  if (PickOtherColor(FColor, NewColor)) SetColor(NewColor);
}

void TColorSelector::HotTrackCell(int ACol, int ARow, const QRect& Rect) {
  // Over the other-colours field the last code stays on show, since the field has no colour of its
  // own.
  if (ACol >= 8 && ARow >= 16) return;
  // Read before the base call so the comparison below can tell whether the tracked cell moved. The
  // first hover after opening passes even on the same cell, because FHotCodeSet is still false.
  const int OldCol = LastCol(), OldRow = LastRow();
  TCustomSelector::HotTrackCell(ACol, ARow, Rect);
  if (OldCol == LastCol() && OldRow == LastRow() && FHotCodeSet) return;
  const TColor C = CellColor(std::clamp(ACol, 0, 14), std::clamp(ARow, 0, 17));
  FHotCode = C == clNone ? -1 : C;
  FHotCodeSet = true;
  if (PopupControl()) PopupControl()->update();
}

void TColorSelector::PaintPopupOverlay(QPainter& Canvas) {
  // Until a cell is hovered, the zeros drawn in the picture itself remain visible.
  if (!FHotCodeSet) return;
  QRect R;
  GetCellsRect(8, 16, 14, 18, R);
  const QImage& Strip = OtherColorBitmap();
  // TColor holds blue in the high byte and red in the low one, while the code reads red, green,
  // blue with the high digit first. For 0x0080FF the shifts give F, F, 8, 0, 0, 0.
  static const int Shifts[6] = {4, 0, 12, 8, 20, 16};
  for (int I = 0; I < 6; ++I) {
    const int Glyph = FHotCode < 0 ? 16 : (FHotCode >> Shifts[I]) & 0xF;
    QImage Small(5, 8, QImage::Format_RGB32);
    {
      QPainter G(&Small);
      if (UseVisualStyles()) {
        Small.fill(QApplication::palette().color(QPalette::Active, QPalette::Base));
        // The frame is larger than the 5 by 8 image on all sides, so its edges fall outside and
        // just the inner background lands behind the digit.
        DrawEditElement(G, QRect(-2, -2, 9, 12), nullptr);
      } else {
        Small.fill(ButtonFace());
      }
      G.drawImage(-5 * Glyph, -22, Strip);
    }
    Canvas.drawImage(R.left() + 28 + 6 * I + 7 * (I / 2), R.top() + 2, Small);
  }
}

void TColorSelector::ShowPopup() {
  // Each opening starts without a hovered code, also when the hook takes over.
  FHotCodeSet = false;
  if (ColorSelectorDropDownHook) {
    ColorSelectorDropDownHook(this);
    return;
  }
  TCustomSelector::ShowPopup();
}

void TColorSelector::PaintColorCell(QPainter& P, const QRect& Rect, int Col, int Row) {
  const bool Themed = UseVisualStyles();
  if (Row == 2 || Row == 15) {
    // The whole separator is drawn once, at the last column; its other cells paint nothing.
    if (Col != 14) return;
    QRect R;
    GetCellsRect(0, Row, 14, Row, R);
    if (Themed) {
      R.adjust(-1, -1, 1, 1);
      P.save();
      P.setClipRect(R);
      DrawEditElement(P, QRect(R.left(), R.top(), R.width(), 10), this);
      P.restore();
    } else {
      R.adjust(-2, -2, 2, 2);
      P.fillRect(R, ButtonFace());
    }
    return;
  }
  if (Row <= 14 || Col <= 7) {
    TColor Value;
    if (FAllowNone && Col == 14 && Row == 0) {
      DrawNoneCellMark(P, Rect);
      Value = clNone;
    } else {
      Value = CellColor(Col, Row);
      P.fillRect(Rect, ToQColor(Value));
    }
    // Compares plain values, so a colour that occurs twice is marked twice: 0x0000FF sits in row
    // 0, column 1 and in row 3, column 7. The marker covers 5 by 5 pixels around the centre, edge
    // included.
    if (Value == FColor) {
      const int CX = (Rect.left() + Rect.right() + 1) / 2, CY = (Rect.top() + Rect.bottom() + 1) / 2;
      P.save();
      P.setRenderHint(QPainter::Antialiasing, false);
      P.setPen(Qt::black);
      P.setBrush(Qt::white);
      P.drawRect(CX - 2, CY - 2, 4, 4);
      P.restore();
    }
    return;
  }
  // The field spans columns 8..14 of rows 16 and 17 and is painted once, from its last cell.
  if (Col == 14 && Row == 17) {
    QRect R;
    GetCellsRect(8, 16, 14, 17, R);
    if (Themed) {
      DrawEditElement(P, R.adjusted(-1, -1, 1, 1), this);
    } else {
      qDrawWinPanel(&P, R.adjusted(-2, -2, 2, 2), palette(), true);
      P.fillRect(R, ButtonFace());
    }
    P.save();
    // The area is 87 by 22 pixels: as wide as the picture but 8 rows shorter. The clip hides the
    // digit strip that starts at y = 22.
    P.setClipRect(R);
    P.drawImage(R.topLeft(), OtherColorBitmap());
    P.restore();
  }
}

void TColorSelector::PaintColorValue(QPainter& P, const QRect& Rect) {
  LoadCustomColors();
  QRect R = Rect;
  if (UseVisualStyles()) {
    DrawEditElement(P, R, this);
  } else {
    P.save();
    P.setPen(Qt::black);
    P.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more than the given size, hence the smaller
    // rectangle.
    P.drawRect(R.adjusted(0, 0, -1, -1));
    P.restore();
  }
  R.adjust(1, 1, -1, -1);
  // clNone and -1 are marks rather than colours, so both are handled before anything is converted
  // for filling.
  if (None()) DrawNoneMark(&P, R);
  else if (Undefined()) DrawUndefinedMark(&P, R);
  else if (!isEnabled() && !UseVisualStyles())
    P.fillRect(R, ToQColor(MixColors(FColor, FromQColor(ButtonFace()), 1, 3)));
  else
    P.fillRect(R, ToQColor(FColor));
}

}  // namespace tavex
