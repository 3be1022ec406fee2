/*
 * Measures, wraps and draws labels of one or more lines, rotated and aligned about an anchor
 * point. Measuring and drawing share one cached large font whose results are scaled to the wanted
 * size, so boxes and letters agree. DrawTextAtPointEx sends plain labels straight to
 * DrawTextLines; skewed, stretched or mirrored ones go through GetTextParallelogram and
 * DrawTextInParallelogram, which sets a painter transform and then calls DrawTextLines too. That
 * paints halo, outline and body in turn through TxtDrawLine. Placement is read as a 3 by 3 grid:
 * its remainder by 3 is the column, its quotient the row.
 */
#include "controls/drawing/text_drawing.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <memory>

#include "controls/drawing/drawing.h"

namespace tavex {

namespace {

// Used for labels whose style has SelectionColor -1.
TColor gTxtSelectionColor = 0x00FFFF;

// The measuring font: one font at 2048 points (96 dots per inch) whose face
// and styles are merely reassigned between measurements.
constexpr double TxtMeasureSize = 2048;
// 2048 * 96 / 72 = 2730.67, rounded up. A factor of Size / 2048 thus turns points into pixels at
// 96 dpi: size 12 gives 2731 * 12 / 2048, about 16.
constexpr int TxtMeasurePixels = 2731;  // 2048 points at 96 dpi

struct TxtMeasurer {
  QFont Font;
  std::unique_ptr<QFontMetricsF> Metrics;
  QString Face;
  // Lookups compare styles masked to four bits, so this start value matches none of them.
  TExtendedFontStyles Styles = 0xFF;
};

// Returns the one shared measurer, rebuilt when the face or the four style bits differ from the
// last call. Finish with the reference before measuring in another font, since that call replaces
// the font and metrics behind it.
TxtMeasurer& TxtMeasuring(const QString& FontName, TExtendedFontStyles Styles) {
  static TxtMeasurer M;
  const QString Face = FontName.isEmpty() ? DefaultFontName() : FontName;
  if (!M.Metrics || M.Face != Face || M.Styles != (Styles & 0x0F)) {
    M.Face = Face;
    M.Styles = Styles & 0x0F;
    M.Font = QFont(Face);
    M.Font.setPixelSize(TxtMeasurePixels);
    M.Font.setBold(Styles & ExtendedFontStyleBit(efsBold));
    M.Font.setItalic(Styles & ExtendedFontStyleBit(efsItalic));
    M.Font.setUnderline(Styles & ExtendedFontStyleBit(efsUnderline));
    M.Font.setStrikeOut(Styles & ExtendedFontStyleBit(efsStrikeOut));
    M.Font.setKerning(false);
    // Without hinting and kerning the advances scale evenly, so one large font can serve each
    // size.
    M.Font.setHintingPreference(QFont::PreferNoHinting);
    M.Metrics = std::make_unique<QFontMetricsF>(M.Font);
  }
  return M;
}

// Lines cut at each CR, a LF directly after it dropped; no empty last line.
QStringList TxtLines(const QString& Text) {
  QStringList Lines;
  if (Text.isEmpty()) return Lines;
  Lines = Text.split(QChar('\r'));
  for (int I = 1; I < Lines.size(); ++I)
    if (Lines[I].startsWith(QChar('\n'))) Lines[I].remove(0, 1);
  if (Lines.size() > 1 && Text.endsWith(QChar('\r'))) Lines.removeLast();
  if (Lines.size() > 1 && Text.endsWith(QStringLiteral("\r\n")) && Lines.last().isEmpty()) Lines.removeLast();
  return Lines;
}

bool TxtBlank(QChar C) { return C == QChar(' ') || C == QChar('\t'); }

bool TxtSame(double A, double B) { return std::fabs(A - B) <= 1e-9; }

struct TxtBox {
  double Width = 0, Height = 0;
};

}  // namespace

TColor SelectionColor() { return gTxtSelectionColor; }
void SetSelectionColor(TColor Value) { gTxtSelectionColor = Value; }

TExtendedFontStyles FontStyles(const QFont& Font) {
  return (Font.bold() ? ExtendedFontStyleBit(efsBold) : 0) | (Font.italic() ? ExtendedFontStyleBit(efsItalic) : 0) | (Font.underline() ? ExtendedFontStyleBit(efsUnderline) : 0) |
         (Font.strikeOut() ? ExtendedFontStyleBit(efsStrikeOut) : 0);
}

// Width is that of the widest line, Height the line count times the font's line height; an empty
// text gives 0 and 0. The sign of Size is ignored, and so is Charset.
void MeasureTextByName(const QString& Text, const QString& FontName, TExtendedFontStyles Styles, uint8_t Charset,
                       double Size, double& Width, double& Height) {
  (void)Charset;
  Width = 0;
  Height = 0;
  const QStringList Lines = TxtLines(Text);
  if (Lines.isEmpty()) return;
  TxtMeasurer& M = TxtMeasuring(FontName, Styles);
  const double K = std::fabs(Size) / TxtMeasureSize;
  const double LineHeight = K * M.Metrics->height();
  for (const QString& Line : Lines) {
    Width = std::max(Width, K * M.Metrics->horizontalAdvance(Line));
    Height += LineHeight;
  }
}

void MeasureText(const QString& Text, const QFont& Font, double Size, double& Width, double& Height) {
  MeasureTextByName(Text, Font.family(), FontStyles(Font), 1, Size, Width, Height);
}

TPoint GetTextSize(const QString& Text, const QFont& Font, double Size) {
  double W, H;
  MeasureText(Text, Font, Size, W, H);
  return TPoint{int32_t(std::lround(W)), int32_t(std::lround(H))};
}

double GetTextWidth(const QString& Text, const QFont& Font, double Size) {
  double W, H;
  MeasureText(Text, Font, Size, W, H);
  return W;
}

double GetTextHeight(const QString& Text, const QFont& Font, double Size) {
  double W, H;
  MeasureText(Text, Font, Size, W, H);
  return H;
}

double GetTextWidthByName(const QString& Text, const QString& FontName, TExtendedFontStyles Styles, double Size,
                          uint8_t Charset) {
  double W, H;
  MeasureTextByName(Text, FontName, Styles, Charset, Size, W, H);
  return W;
}

double GetTextHeightByName(const QString& Text, const QString& FontName, TExtendedFontStyles Styles, double Size,
                           uint8_t Charset) {
  double W, H;
  MeasureTextByName(Text, FontName, Styles, Charset, Size, W, H);
  return H;
}

int32_t GetFontTextHeight(const QString& Text, const QFont& Font) {
  // pointSizeF is -1 for a font set in pixels; the pixel size is then converted at 96 dpi, 16
  // pixels giving 12 points.
  const double Size = Font.pointSizeF() > 0 ? Font.pointSizeF() : Font.pixelSize() * 72.0 / 96.0;
  return int32_t(std::lround(GetTextHeight(Text, Font, Size)));
}

// Breaks at blanks where it can and inside a word where it must. Each output line ends in CR LF,
// the last one too. With characters 10 wide and MaxWidth 50, "aa bbb cc" becomes "aa ", "bbb " and
// "cc", and "abcdefg" becomes "abcde" and "fg".
QString WrapTextToWidth(const QString& Text, const QString& FontName, TExtendedFontStyles Styles, double Size,
                        uint8_t Charset, double MaxWidth) {
  auto Width = [&](const QString& S) { return GetTextWidthByName(S, FontName, Styles, Size, Charset); };
  QString Out;
  QString Norm = Text;
  // CR LF has to go first, or its CR would become a second line break.
  Norm.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
  QStringList Lines = Norm.split(QChar('\n'));
  if (!Lines.isEmpty() && Lines.last().isEmpty()) Lines.removeLast();
  const QString Eol = QStringLiteral("\r\n");
  for (const QString& Line : Lines) {
    if (Width(Line) <= MaxWidth) {
      Out += Line + Eol;
      continue;
    }
    QString Rest = Line;
    while (!Rest.isEmpty()) {
      if (Width(Rest) <= MaxWidth) {
        Out += Rest + Eol;
        break;
      }
      const int N = Rest.size();
      int Best = 0, Stop = N;
      // J looks for word ends and End steps over the blanks behind them. Best is the longest run
      // of whole words that fits, trailing blanks counted in the width; Stop is the end of the
      // first run that does not.
      for (int J = 1; J <= N; ++J) {
        if (J < N && !TxtBlank(Rest[J])) continue;
        int End = J;
        while (End < N && TxtBlank(Rest[End])) ++End;
        if (Width(Rest.left(End)) > MaxWidth) {
          Stop = End;
          break;
        }
        Best = End;
        J = End;
      }
      // A single character is taken even when it is too wide, so that Rest shrinks on each pass
      // and the loop ends.
      if (Best > 1 || N == 1) {
        const int Take = std::max(Best, 1);
        Out += Rest.left(Take) + Eol;
        int Next = Take;
        while (Next < N && TxtBlank(Rest[Next])) ++Next;
        Rest = Rest.mid(Next);
      } else {
        // Not even the first word fits: shorten it one character at a time, but keep at least one.
        int K = std::min(Stop, N);
        while (K > 1 && Width(Rest.left(K)) > MaxWidth) --K;
        Out += Rest.left(K) + Eol;
        Rest = Rest.mid(K);
      }
    }
  }
  return Out;
}

// Works with Y up. P1 is the bottom-left corner, P0 the top-left and P2 the bottom-right one of an
// unmirrored label. For a 100 by 20 text at placement 4 with no skew or rotation, based on (0, 0),
// Dx is 50 and Dy 10, so P1 is (-50, -10), P0 (-50, 10) and P2 (50, -10).
TTextParallelogram GetTextParallelogram(const TDoublePoint& BasePoint, const QString& Text, const QString& FontName,
                                        bool Mirrored, double RatioXY, double Skew, TPointTextPlacement Placement,
                                        double Rotation, double Size, uint8_t Charset, TExtendedFontStyles Styles) {
  double W, H;
  MeasureTextByName(Text, FontName, Styles, Charset, Size, W, H);
  H *= RatioXY;
  const int Col = int(Placement) % 3, Row = int(Placement) / 3;
  // Column 0 puts the whole text left of the point, column 1 centres it, column 2 starts it there.
  double Dx = Col == 0 ? W : Col == 1 ? W / 2 : 0;
  double Dy = 0;
  if (Row == 1) {
    Dy = H / 2 * std::cos(Skew);
    // A skewed side leans along the baseline, so going down it by half the height also shifts X.
    Dx += H / 2 * std::sin(Skew);
  } else if (Row == 2) {
    Dy = H * std::cos(Skew);
    Dx += H * std::sin(Skew);
  }
  const double C = std::cos(Rotation), S = std::sin(Rotation);
  // The offset (Dx, Dy) is turned by Rotation before it is taken from the base point.
  const TDoublePoint O{BasePoint.X - Dx * C + Dy * S, BasePoint.Y - Dx * S - Dy * C};
  const double A = Rotation - Skew;
  const double Wm = Mirrored ? -W : W;
  return TTextParallelogram{TDoublePoint{O.X - H * std::sin(A), O.Y + H * std::cos(A)}, O,
                            TDoublePoint{O.X + Wm * C, O.Y + Wm * S}};
}

namespace {

// One line in one pass: 0 body, 1 body as outline shapes, 2 stroked
// outline, 3 halo. TopPoint is the line's top edge at the alignment point.
void TxtDrawLine(QPainter* DC, const TDoublePoint& TopPoint, const QString& Line, const QColor& Color, int Width,
                 int Pass, int Alignment, double Rotation, double Dpi, const TLabelStyle& St) {
  if (!DC || Line.isEmpty()) return;
  const double G = St.Size * 96 / Dpi;
  // Below one unit nothing is drawn; a zero or negative size ends here too.
  if (G < 1) return;
  TxtMeasurer& M = TxtMeasuring(St.FontName, St.Styles);
  const double K = St.Size / TxtMeasureSize;
  QPainterPath Path;
  Path.addText(0, 0, M.Font, Line);
  const double Advance = M.Metrics->horizontalAdvance(Line);
  // In units of the large font, as the shift is applied inside the scaling below.
  const double Shift = Alignment == 1 ? -Advance : Alignment == 2 ? -Advance / 2 : 0;
  const double C = std::cos(Rotation), S = std::sin(Rotation);
  const double Ascent = K * M.Metrics->ascent();
  DC->save();
  // The path has its origin on the baseline, so move from the top edge down the letters by the
  // ascent. With Y down that direction is (sin, cos): for a quarter turn it points to the right.
  DC->translate(TopPoint.X + Ascent * S, TopPoint.Y + Ascent * C);
  // QPainter turns clockwise for positive degrees, while Rotation counts counter-clockwise in
  // radians.
  DC->rotate(-Rotation * 180 / M_PI);
  DC->scale(K, K);
  DC->translate(Shift, 0);
  DC->setRenderHint(QPainter::Antialiasing, true);
  auto Stroke = [&](int W) {
    // The painter's scale K also shrinks the pen, so dividing by K leaves 2 * W + 1 units: 3 for W
    // 1, 5 for W 2. Half of it lies on each side of the letter's edge.
    QPen P(Color, (2.0 * W + 1) / K);
    P.setJoinStyle(Qt::RoundJoin);
    DC->strokePath(Path, P);
  };
  if (Pass == 0 || Pass == 1) {
    DC->fillPath(Path, Color);
  } else if (Pass == 2) {
    Stroke(Width);
  } else if (Width == 1 && G <= 128) {
    const double D = 1 / K;
    // A thin halo on small text is four copies of the letters, each moved one unit left, up, right
    // or down.
    for (const QPointF Off : {QPointF(-D, 0), QPointF(0, -D), QPointF(D, 0), QPointF(0, D)})
      DC->fillPath(Path.translated(Off), Color);
  } else {
    Stroke(Width);
  }
  DC->restore();
}

}  // namespace

// TopPoint is the anchor, and the top edge of the text just for placements 6 and up. HaloExtra
// widens the selection halo beyond the outline; 0 stands for 2.
void DrawTextLines(QPainter* DC, const TDoublePoint& TopPoint, const QString& Text, int32_t HaloExtra,
                   const TLabelStyle& Style) {
  if (!DC || Text.trimmed().isEmpty()) return;
  const TColor SelColor = Style.SelectionColor == -1 ? SelectionColor() : Style.SelectionColor;
  double Dpi = DC->device() ? DC->device()->logicalDpiX() : 96;
  if (Dpi <= 0) Dpi = 96;
  const double LineHeight = GetTextHeightByName(QStringLiteral("M"), Style.FontName, Style.Styles, Style.Size,
                                                Style.Charset);
  double W, H;
  MeasureTextByName(Text, Style.FontName, Style.Styles, Style.Charset, Style.Size, W, H);
  const int Place = int(Style.Placement);
  const int K = Place <= 2 ? 2 : Place <= 5 ? 1 : 0;
  const double C = std::cos(Style.Rotation), S = std::sin(Style.Rotation);
  // Goes up the letters by the full height for row 0, half for row 1, none for row 2. Two lines of
  // 20 at placement 4 without rotation start at Y - 20 and Y.
  const TDoublePoint T{TopPoint.X - S * H * K / 2, TopPoint.Y - C * H * K / 2};
  const int Col = Place % 3;
  const int Alignment = Col == 0 ? 1 : Col == 2 ? 0 : 2;

  const Qt::BGMode OldMode = DC->backgroundMode();
  // Letters are painted as paths, which fill no background, so an opaque background mode needs its
  // own box behind the text.
  if (OldMode == Qt::OpaqueMode) {
    // Distance from the alignment point back to the left edge of the box.
    const double D = Alignment == 0 ? 0 : Alignment == 2 ? W / 2 : W;
    const QPointF B(T.X - D * C, T.Y + D * S);
    const QPointF Along(W * C, -W * S), Down(H * S, H * C);
    QPolygonF Box;
    for (const QPointF& P : {B, B + Along, B + Along + Down, B + Down})
      Box << QPointF(std::round(P.x()), std::round(P.y()));
    DC->save();
    DC->setPen(Qt::NoPen);
    DC->setBrush(DC->background().color());
    DC->drawPolygon(Box);
    DC->restore();
  }
  // Set without a save around it; the last line of the function puts the old mode back.
  DC->setBackgroundMode(Qt::TransparentMode);

  const QStringList Lines = TxtLines(Text);
  // One pass covers all lines before the next begins, so the halo of a lower line cannot paint
  // over the letters of the line above.
  auto Pass = [&](const QColor& Color, int Width, int PassNo) {
    for (int N = 0; N < Lines.size(); ++N) {
      const TDoublePoint P{T.X + N * LineHeight * S, T.Y + N * LineHeight * C};
      TxtDrawLine(DC, P, Lines[N], Color, Width, PassNo, Alignment, Style.Rotation, Dpi, Style);
    }
  };
  // Drawn first to lie under the rest. Outline width 1 with HaloExtra 2 gives width 3, a stroke of
  // 7 units.
  if (Style.Selected) Pass(ToQColor(ColorToRGB(SelColor)), Style.OutlineWidth + (HaloExtra == 0 ? 2 : HaloExtra), 3);
  if (Style.OutlineWidth > 0)
    Pass(ToQColor(ColorToRGB(Style.OutlineColor == -1 ? TColor(0xFF0000) : Style.OutlineColor)), Style.OutlineWidth,
         2);
  // An outlined label with a width above 0 stays hollow. With Outline set and no width, the
  // outline is stroked in the pen colour instead.
  if (!(Style.Outline && Style.OutlineWidth > 0))
    Pass(DC->pen().color(), 1, Style.Outline ? 2 : Style.AsPath ? 1 : 0);
  DC->setBackgroundMode(OldMode);
}

// Stretches the text to fill the parallelogram spanned by P0, P1 and P2, Q being the fourth
// corner. No save is called here, so the exits after a successful SetParallelogramTransform
// restore the painter and the failing one does not.
void DrawTextInParallelogram(QPainter* DC, const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                             const QString& Text, const TLabelStyle& Style) {
  if (!DC || Text.isEmpty()) return;
  const TDoublePoint Q{P0.X + P2.X - P1.X, P0.Y + P2.Y - P1.Y};
  if (!SetParallelogramTransform(DC, P1, P0, 1000, Q)) return;
  double W, H;
  MeasureTextByName(Text, Style.FontName, Style.Styles, Style.Charset, 1000, W, H);
  // Guards the two divisions below.
  if (W <= 0 || H <= 0) {
    DC->restore();
    return;
  }
  ScaleWorldTransform(DC, 1000 / W, -1000 / H);
  const int Place = int(Style.Placement);
  const int Col = Place % 3, Row = Place / 3;
  // Cancels the shift DrawTextLines makes for the placement, which the corners already contain;
  // the placement then just aligns the lines among themselves. For row 1 and H 1500, Start.Y is
  // -750 and DrawTextLines goes up another 750, so the text spans -1500 to 0 as for the other
  // rows.
  const TDoublePoint Start{Col == 0 ? W : Col == 1 ? W / 2 : 0, Row == 0 ? 0 : Row == 1 ? -H / 2 : -H};
  const double Side = std::hypot(P0.X - P1.X, P0.Y - P1.Y);
  // Two units on the device expressed in text units: with H 1500 and a side 20 long the halo gets
  // 150.
  const int32_t Halo = Side > 0 ? std::abs(int32_t(std::lround(2 * H / Side))) : 2;
  TLabelStyle S = Style;
  S.Rotation = 0;
  // Must equal the size W and H were measured at.
  S.Size = 1000;
  DrawTextLines(DC, Start, Text, Halo, S);
  DC->restore();
}

// A label without skew, stretching or mirroring needs no transform, as DrawTextLines handles
// rotation itself. The other route, for a point (50, 30), height 20 and placement 2, gets P1 at Y
// -30 and P0 at -10, flipped back to 30 and 10, so the text stands above the point.
void DrawTextAtPointEx(QPainter* DC, const TDoublePoint& Point, const QString& Text, const TLabelStyle& Style) {
  if (!DC || Text.isEmpty()) return;
  if (TxtSame(Style.Skew, 0) && TxtSame(Style.RatioXY, 1) && !Style.Mirrored) {
    DrawTextLines(DC, Point, Text, 2, Style);
    return;
  }
  // The label area is worked out with Y up; reflecting the point in and the
  // corners out keeps the label upright on a device whose Y points down.
  const TTextParallelogram P =
      GetTextParallelogram(TDoublePoint{Point.X, -Point.Y}, Text, Style.FontName, Style.Mirrored, Style.RatioXY,
                           Style.Skew, Style.Placement, Style.Rotation, Style.Size, Style.Charset, Style.Styles);
  auto Flip = [](const TDoublePoint& A) { return TDoublePoint{A.X, -A.Y}; };
  DrawTextInParallelogram(DC, Flip(P.P0), Flip(P.P1), Flip(P.P2), Text, Style);
}

void DrawTextAtPoint(QPainter* DC, const TPoint& Point, const QString& Text, const TLabelStyle& Style) {
  DrawTextAtPointEx(DC, TDoublePoint{double(Point.X), double(Point.Y)}, Text, Style);
}

// Face and styles come from the painter's font, whatever Style holds, and so does the size when
// Style.Size is not positive. Style is a copy, so the caller's stays as it was.
void DrawTextAtSurfacePoint(QPainter* Canvas, const TSurfacePoint& Point, const QString& Text, TLabelStyle Style) {
  if (!Canvas) return;
  const QFont F = Canvas->font();
  Style.FontName = F.family();
  Style.Styles = FontStyles(F);
  if (Style.Size <= 0) Style.Size = F.pointSizeF() > 0 ? F.pointSizeF() : F.pixelSize() * 72.0 / 96.0;
  DrawTextAtPointEx(Canvas, Point, Text, Style);
}

void DrawCanvasTextAt(QPainter* Canvas, const TPoint& Point, const QString& Text, const TLabelStyle& Style) {
  DrawTextAtSurfacePoint(Canvas, TSurfacePoint{double(Point.X), double(Point.Y)}, Text, Style);
}

void DrawCanvasText(QPainter* Canvas, const TPoint& Point, const QString& Text, TLabelStyle Style) {
  Style.Size = 0;  // the painter's font size
  DrawCanvasTextAt(Canvas, Point, Text, Style);
}

// Moves Point by Q along the upright of the letters, where a positive Q raises it on a device with
// Y down. Unrotated with descent 4 and height 20, row 0 gives Q 4 and lowers Y by 4, while row 2
// gives Q -16 and adds 16 to Y.
void OffsetTextForCanvas(QPainter* Canvas, TSurfacePoint& Point, const QString& Text, double* Descent,
                         bool WithDescent, TPointTextPlacement Placement, double Rotation, double Size) {
  // Set first, so that the caller gets 0 when there is no canvas or WithDescent is false.
  if (Descent) *Descent = 0;
  if (!Canvas) return;
  const QString Face = Canvas->font().family();
  const TExtendedFontStyles Styles = FontStyles(Canvas->font());
  // The fraction of the size is dropped: 12.7 is measured as 12.
  const double S = std::floor(Size);
  double Q = 0;
  if (WithDescent) {
    TxtMeasurer& M = TxtMeasuring(Face, Styles);
    Q = M.Metrics->descent() * std::fabs(S) / TxtMeasureSize;
    // Stored before the row correction, so the caller gets the plain descent.
    if (Descent) *Descent = Q;
  }
  const int Row = int(Placement) / 3;
  if (Row > 0) Q -= GetTextHeightByName(Text, Face, Styles, S, 1) * (Row == 1 ? 0.5 : 1.0);
  // A negative Q moves the point down the letters.
  Point.X += Q * -std::sin(Rotation);
  Point.Y += Q * -std::cos(Rotation);
}

}  // namespace tavex
