/*
 * Strokes polylines and Bezier chains with a QPainter and reports the caps of the built-in lines
 * and fills. The public drawing functions fix the Bezier flag and lead, directly or part by part,
 * to one routine that copies the points, saves the painter and runs a halo pass if selected, then
 * a normal pass. A pass works out the pixel scale S and chooses a built-in line, a plain line, the
 * missing-item marker or a pattern given to a TDrawLine object. Styles, passes and caps of the
 * built-in lines describe the same signs and have to change together.
 */
#include "framework/fonts/exfont_line_drawing.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "framework/fonts/exfont_drawing.h"
#include "framework/fonts/exfont_lines.h"
#include "framework/fonts/exfont_manager.h"
#include "framework/coordinates/path_parts.h"
#include "framework/coordinates/stroke_runs.h"

namespace tavex {

namespace {

QColor LineColor(TColor C) { return ToQColor(ColorToRGB(C)); }

// Keeps the painter's state for one scope, so the pens, brushes and hints set while drawing are
// undone on every return path. Copying is deleted because a second owner would call restore()
// twice for one save().
class TLineSavedPainter {
 public:
  explicit TLineSavedPainter(QPainter* DC) : FDC(DC) {
    FDC->save();
    // Without antialiasing a stroke does not blend its edges with the background, so neighbouring
    // passes keep pure colours.
    FDC->setRenderHint(QPainter::Antialiasing, false);
  }
  ~TLineSavedPainter() { FDC->restore(); }
  TLineSavedPainter(const TLineSavedPainter&) = delete;
  TLineSavedPainter& operator=(const TLineSavedPainter&) = delete;

 private:
  QPainter* FDC;
};

// A Bezier chain as a path: whole curves over the first 3k + 1 points, the
// one or two points left continue as straight lines; a closed chain returns
// to its first point straight, through the one leftover point, or by a
// curve through the two leftover points.
QPainterPath ChainPath(const std::vector<QPoint>& P, bool Closed) {
  QPainterPath Path;
  if (P.empty()) return Path;
  Path.moveTo(P[0]);
  // The early return for an empty chain matters here, since size() - 1 would wrap around. Six
  // points give Curves 1 and Rest 2: points 0 to 3 form the curve, and closing it bends through
  // points 4 and 5 back to point 0.
  const size_t Curves = (P.size() - 1) / 3;
  for (size_t i = 0; i < Curves; ++i) Path.cubicTo(P[3 * i + 1], P[3 * i + 2], P[3 * i + 3]);
  const size_t Rest = P.size() - 1 - 3 * Curves;
  if (!Closed) {
    for (size_t j = 3 * Curves + 1; j < P.size(); ++j) Path.lineTo(P[j]);
  } else if (Rest == 0) {
    Path.lineTo(P[0]);
  } else if (Rest == 1) {
    Path.lineTo(P.back());
    Path.lineTo(P[0]);
  } else {
    Path.cubicTo(P[P.size() - 2], P.back(), P[0]);
  }
  return Path;
}

// Strokes with the pen that is current on DC, so callers set the pen first.
void StrokePoints(QPainter* DC, const std::vector<QPoint>& P, bool Closed, bool Bezier) {
  if (Bezier) {
    StrokePathInParts(*DC, ChainPath(P, Closed), DC->pen());
  } else {
    StrokePolylineInRuns(*DC, P.data(), int(P.size()), Closed);
  }
}

void DrawPlainLine(QPainter* DC, const std::vector<QPoint>& P, bool Closed, bool Bezier, int Width, TColor Color,
                   bool Selected) {
  // The selection test comes before the clNone test, so a line without colour still gets its halo,
  // while its normal pass draws nothing.
  if (Selected) {
    Color = GetExSelectionColor();
    Width += ExSelectionWidth;
  } else if (Color == clNone) {
    return;
  }
  // A small scale can round the width to 0; it is raised to 1 pixel.
  DC->setPen(QPen(LineColor(Color), std::max(Width, 1), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  DC->setBrush(Qt::NoBrush);
  StrokePoints(DC, P, Closed, Bezier);
}

// The built-in line table: pen style and width of numbers 0..11.
struct TBuiltInStyle {
  Qt::PenStyle Style;
  int Width;
};
// Indexed directly by the sign number. The NoPen entry of sign 0 makes DrawBuiltInLine skip the
// pass, which leaves neither line nor halo.
constexpr TBuiltInStyle BuiltInStyles[12] = {
    {Qt::NoPen, 1},     {Qt::DashLine, 1},  {Qt::DotLine, 1},   {Qt::DashDotLine, 1},
    {Qt::DashDotDotLine, 1}, {Qt::SolidLine, 1}, {Qt::SolidLine, 2}, {Qt::SolidLine, 3},
    {Qt::SolidLine, 4}, {Qt::SolidLine, 5}, {Qt::SolidLine, 6}, {Qt::SolidLine, 7}};

// Dashes in multiples of twice the pen's width; Qt counts in pen widths.
QList<qreal> DashPattern(Qt::PenStyle Style) {
  switch (Style) {
    case Qt::DashLine:
      return {16, 8};
    case Qt::DotLine:
      return {2, 4};
    case Qt::DashDotLine:
      return {10, 4, 2, 4};
    case Qt::DashDotDotLine:
      return {10, 4, 2, 4, 2, 4};
    default:
      return {};
  }
}

// One stroke of a built-in line. Scaled widths are multiplied by S and rounded; the others are
// fixed pixel widths that stay the same at any scale.
struct TPass {
  Qt::PenStyle Style;
  double Width;
  bool Scaled;
  int ColorIndex;  // -1: white
};

// Passes run from the widest to the narrowest, because each later stroke covers the middle of the
// earlier one. Sign 13 gives widths 6 and 2, sign 17 gives 10, 6 and 2. N must not be negative, as
// it indexes the style table; DrawLinePass checks this.
std::vector<TPass> BuiltInPasses(int N) {
  if (N < 12) return {{BuiltInStyles[N].Style, double(BuiltInStyles[N].Width), true, 0}};
  if (N < 16) return {{Qt::SolidLine, 3.0 * (N - 11), true, 0}, {Qt::SolidLine, double(N - 11), true, 1}};
  if (N < 20)
    return {{Qt::SolidLine, 5.0 * (N - 15), true, 0},
            {Qt::SolidLine, 3.0 * (N - 15), true, 1},
            {Qt::SolidLine, double(N - 15), true, 2}};
  if (N == 20) return {{Qt::SolidLine, 4, true, 0}, {Qt::SolidLine, 2, false, -1}};
  if (N == 21) return {{Qt::SolidLine, 8, true, 0}, {Qt::SolidLine, 6, false, -1}, {Qt::SolidLine, 1, false, 0}};
  return {{Qt::SolidLine, 1, true, 0}};
}

// Puts the tip on the last point, or on the first point of a closed line, whose final segment runs
// back there. Reading P[size - 2] needs at least two points, which DrawLineImpl guarantees.
void DrawArrowHead(QPainter* DC, const std::vector<QPoint>& P, bool Closed, bool Filled, double K) {
  const QPoint T = Closed ? P.front() : P.back();
  const QPoint From = Closed ? P.back() : P[P.size() - 2];
  const double DX = double(T.x()) - From.x(), DY = double(T.y()) - From.y();
  const double Len = std::hypot(DX, DY);
  // The limit is in pixels and does not grow with K. It also keeps a zero length out of the
  // divisions below.
  if (!(Len > 8)) return;
  const double ux = DX / Len, uy = DY / Len;
  // Steps back 8 * K along the line and 3 * K to one side. With the tip at (120, 100), direction
  // (1, 0) and K = 1 the corners are (112, 97) and (112, 103).
  auto Corner = [&](double Sign) {
    return QPoint(SaturatedRound(T.x() - 8 * K * ux + Sign * 3 * K * uy),
                  SaturatedRound(T.y() - 8 * K * uy - Sign * 3 * K * ux));
  };
  const QPoint A = Corner(1), B = Corner(-1);
  if (Filled) {
    DC->setBrush(DC->pen().color());
    const QPoint Tri[3] = {A, T, B};
    DC->drawPolygon(Tri, 3);
  } else {
    DC->drawLine(A, T);
    DC->drawLine(B, T);
  }
}

void DrawBuiltInLine(QPainter* DC, const std::vector<QPoint>& P, const TExDrawParams& R, bool Selected, double S,
                     bool Closed, bool Bezier) {
  const int N = R.SignIndex;
  for (const TPass& Pass : BuiltInPasses(N)) {
    if (Pass.Style == Qt::NoPen) continue;
    int Width = Pass.Scaled ? SaturatedRound(Pass.Width * S) : int(Pass.Width);
    TColor Color = Pass.ColorIndex < 0 ? TColor(0xFFFFFF) : TColor(R.Colors[Pass.ColorIndex]);
    // In the halo pass every stroke, white ones included, is widened and takes the selection
    // colour, so the halo follows the widest stroke.
    if (Selected) {
      Width += ExSelectionWidth;
      Color = GetExSelectionColor();
    } else if (Color == clNone) {
      continue;
    }
    Width = std::max(Width, 1);
    // Dashes apply to polylines only; a Bezier chain is stroked solid.
    const QList<qreal> Dashes = Bezier ? QList<qreal>() : DashPattern(Pass.Style);
    // Dashed pens need flat caps: round ones would lengthen each dash by half the width at both
    // ends and eat into the gaps.
    QPen Pen(LineColor(Color), Width, Qt::SolidLine, Dashes.isEmpty() ? Qt::RoundCap : Qt::FlatCap, Qt::RoundJoin);
    if (!Dashes.isEmpty()) Pen.setDashPattern(Dashes);
    DC->setPen(Pen);
    DC->setBrush(Qt::NoBrush);
    StrokePoints(DC, P, Closed, Bezier);
    if (N == 22 || N == 23) {
      DC->setPen(QPen(LineColor(Color), Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      DrawArrowHead(DC, P, Closed, N == 23, S * R.Size / 10);
    }
  }
}

double PolylineLength(const std::vector<QPoint>& P, bool Closed) {
  double L = 0;
  for (size_t i = 1; i < P.size(); ++i) L += std::hypot(double(P[i].x()) - P[i - 1].x(), double(P[i].y()) - P[i - 1].y());
  if (Closed && P.size() > 1)
    L += std::hypot(double(P.front().x()) - P.back().x(), double(P.front().y()) - P.back().y());
  return L;
}

// Chooses the drawer class. Os_line takes precedence, and TDrawLine3 is used only if the period,
// begin and end figures are all flagged OnlyLines, so one other figure in any list leads to the
// general TDrawLine.
std::unique_ptr<TDrawLine> MakeDrawer(QPainter* DC, std::vector<QPoint> Points, const TLine& Line,
                                      const TExDrawParams& R, bool Selected, double Scale, int Radius,
                                      const QRect& ClipRect) {
  if (Line.Os_line)
    return std::make_unique<TDrawLine6>(DC, std::move(Points), Line, R, Selected, Scale, true, true, Radius, ClipRect);
  if (Line.PeriodFigures.OnlyLines && Line.BeginFigures.OnlyLines && Line.EndFigures.OnlyLines)
    return std::make_unique<TDrawLine3>(DC, std::move(Points), Line, R, Selected, Scale, true, true, Radius, ClipRect);
  return std::make_unique<TDrawLine>(DC, std::move(Points), Line, R, Selected, Scale, true, true, Radius, ClipRect);
}

void DrawPattern(QPainter* DC, const std::vector<QPoint>& P, const TLine& Line, const TExDrawParams& R, bool Selected,
                 double S, int Radius, bool Closed, bool Bezier, const QRect& ClipRect) {
  // Draws one run of the pattern with its own scale, so under SegmentSeparate segments of
  // different lengths can end up with slightly different scales.
  auto DrawOne = [&](std::vector<QPoint> Points, bool OneClosed, bool OneBezier, double FitLength) {
    double Scale = S;
    if (Line.ScaleByWholePeriod)
      Scale = FitScaleToWholePeriods(S, FitLength, Line.BeginLength, Line.EndLength, Line.PeriodLength);
    auto Drawer = MakeDrawer(DC, std::move(Points), Line, R, Selected, Scale, Radius, ClipRect);
    // These fields are not constructor arguments and have to be set before Draw().
    Drawer->Closed = OneClosed;
    Drawer->FIsBezier = OneBezier;
    Drawer->ViewScale = Scale;
    Drawer->Draw();
  };
  if (!Line.SegmentSeparate) {
    DrawOne(P, Closed, Bezier, PolylineLength(P, Closed));
    return;
  }
  // Neighbouring segments share an end point, so the index moves by one point for a polyline and
  // by three for a Bezier chain: seven chain points give segments 0 to 3 and 3 to 6.
  const size_t Step = Bezier ? 3 : 1;
  for (size_t i = 0; i + Step < P.size(); i += Step) {
    std::vector<QPoint> Segment(P.begin() + i, P.begin() + i + Step + 1);
    const double Fit = PolylineLength({Segment[0], Segment[1]}, false);
    DrawOne(std::move(Segment), false, Bezier, Fit);
  }
  if (Closed) DrawOne({P.back(), P.front()}, false, false, PolylineLength({P.back(), P.front()}, false));
}

// The line state of the record's variant, or nullptr when it is missing.
const TLine* LineVariant(const TExFontItem* Item, const TExDrawParams& R) {
  // The state is tested against the caps and again against the list of the chosen scale, so a list
  // shorter than the caps announce is not read past its end. An item that is not a TLine also
  // yields nullptr through dynamic_cast.
  if (!Item || R.StateIndex >= Item->Caps.StateNumber || R.ScaleIndex >= Item->ScaleCount()) return nullptr;
  const TExFontItemScales* Scales = Item->GetScalesList(R.ScaleIndex);
  if (R.StateIndex >= Scales->Count()) return nullptr;
  return dynamic_cast<const TLine*>(Scales->ItemsList[R.StateIndex].get());
}

void DrawLinePass(QPainter* DC, HExFont Handle, const std::vector<QPoint>& P, const TExDrawParams& R, bool Selected,
                  double DeviceScale, bool Closed, bool Bezier, bool UseMapScale, double MapScale,
                  const QRect& ClipRect, int Mode) {
  double S = DeviceScale * R.Size / 10;
  const TColor Color0 = TColor(R.Colors[0]);
  // Built-in lines leave before Mode and the map scale are looked at, so neither affects them. A
  // standard sign out of range, or a state other than 0, goes on as a missing item.
  if (Handle == ExFontStandardLines && R.SignIndex >= 0 && R.SignIndex < ExFontBuiltInLineCount &&
      R.StateIndex == 0) {
    DrawBuiltInLine(DC, P, R, Selected, S, Closed, Bezier);
    return;
  }
  TExFontItem* Item = Handle == ExFontStandardLines ? nullptr : ExFontManager::GetExFontItemPointer(Handle, R.SignIndex);
  const TLine* Line = LineVariant(Item, R);
  if (!Line) {
    if (Mode == 2) {
      DrawPlainLine(DC, P, Closed, Bezier, SaturatedRound(S), Color0, Selected);
    } else if (Mode == 1) {
      DrawPlainLine(DC, P, Closed, Bezier, 1, Color0, Selected);
    } else {
      DrawPlainLine(DC, P, Closed, Bezier, 1, 0x808080, Selected);
      const size_t n = P.size();
      // The marker sits midway between the two middle points: points 1 and 2 of four, or 0 and 1
      // of two. Adding in double avoids integer overflow for large coordinates.
      const QPoint& A = P[n / 2 - 1];
      const QPoint& B = P[n / 2];
      DrawMissingItemMark(DC, SaturatedRound((double(A.x()) + B.x()) / 2), SaturatedRound((double(A.y()) + B.y()) / 2),
                          Selected, false, R.SignIndex, SaturatedRound(2 * R.Size * S / 0.7));
    }
    return;
  }
  // A linked item takes its scale from the map alone; DeviceScale and the record's Size drop out.
  // Item cannot be null here, because a Line was found in it.
  if (UseMapScale && Item->MapScaleLinked) S = MapScale * Item->MapScaleRatio;
  // A scale of exactly 0.3 still gives a plain line, and the negated test sends NaN the same way.
  if (Mode != 0 || !(S > 0.3)) {
    DrawPlainLine(DC, P, Closed, Bezier, Mode == 2 ? SaturatedRound(S) : 1, Color0, Selected);
    return;
  }
  const int Radius = SaturatedRound(Item->GetCapsRadius() * S + 3);
  DrawPattern(DC, P, *Line, R, Selected, S, Radius, Closed, Bezier, ClipRect);
}

void DrawLineImpl(QPainter* DC, HExFont Handle, int PointCount, const QPoint* Points, const TExDrawParams& R,
                  bool Selected, double DeviceScale, bool Closed, bool Bezier, bool UseMapScale, double MapScale,
                  const QRect& ClipRect, int Mode) {
  // The marker of a missing item stands between two points: a line needs two.
  if (!DC || !Points || PointCount < 2) return;
  const std::vector<QPoint> P(Points, Points + PointCount);
  TLineSavedPainter Saved(DC);
  // The whole halo is finished before the line starts, so it cannot cover any stroke of the line.
  if (Selected)
    DrawLinePass(DC, Handle, P, R, true, DeviceScale, Closed, Bezier, UseMapScale, MapScale, ClipRect, Mode);
  DrawLinePass(DC, Handle, P, R, false, DeviceScale, Closed, Bezier, UseMapScale, MapScale, ClipRect, Mode);
}

void DrawPolyImpl(QPainter* DC, HExFont Handle, const QPoint* Points, const int32_t* PartCounts, int PartCount,
                  const TExDrawParams& R, bool Selected, double DeviceScale, bool Closed, bool Bezier,
                  bool UseMapScale, double MapScale, const QRect& ClipRect, int Mode) {
  if (!Points || !PartCounts) return;
  size_t Start = 0;
  for (int i = 0; i < PartCount; ++i) {
    const int Count = PartCounts[i];
    // Every part starts where the previous counts end, so a negative count stops the loop; parts
    // already drawn stay. Parts of 0 or 1 points draw nothing but still move Start. The counts
    // together must not exceed the points supplied.
    if (Count < 0) return;
    DrawLineImpl(DC, Handle, Count, Points + Start, R, Selected, DeviceScale, Closed, Bezier, UseMapScale, MapScale,
                 ClipRect, Mode);
    Start += size_t(Count);
  }
}

}  // namespace

double FitScaleToWholePeriods(double Scale, double Length, int BeginLength, int EndLength, int PeriodLength) {
  if (!(Length > 0) || !(Scale > 0)) return Scale;
  const double B = double(BeginLength) + EndLength;
  if (Length - Scale * B >= 0) {
    if (PeriodLength <= 0) return Scale;
    // Length 163 at scale 1 with begin and end 10 and period 20 leaves 143 / 20 = 7.15, hence 7
    // periods, 160 units and a scale of 163 / 160. In the default rounding mode ties go to the
    // even number, so 2.5 becomes 2.
    const double Periods = std::nearbyint((Length - Scale * B) / (Scale * PeriodLength));
    const double Units = B + Periods * PeriodLength;
    // Units is 0 when there is no begin or end part and less than half a period fits, as with
    // length 8 and period 20.
    return Units > 0 ? Length / Units : Scale;
  }
  // The line is shorter than begin and end together, so periods are dropped and those two parts
  // shrink to fit.
  return B > 0 ? Length / B : Scale;
}

void DrawExLine(QPainter* DC, HExFont Handle, int PointCount, const QPoint* Points, const TExDrawParams& DrawRecord,
                bool Selected, double DeviceScale, bool Closed, bool UseMapScale, double MapScale,
                const QRect& ClipRect, int Mode) {
  DrawLineImpl(DC, Handle, PointCount, Points, DrawRecord, Selected, DeviceScale, Closed, false, UseMapScale, MapScale,
               ClipRect, Mode);
}

void DrawExPolyLine(QPainter* DC, HExFont Handle, const QPoint* Points, const int32_t* PartCounts, int PartCount,
                    const TExDrawParams& DrawRecord, bool Selected, double DeviceScale, bool Closed, bool UseMapScale,
                    double MapScale, const QRect& ClipRect, int Mode) {
  DrawPolyImpl(DC, Handle, Points, PartCounts, PartCount, DrawRecord, Selected, DeviceScale, Closed, false,
               UseMapScale, MapScale, ClipRect, Mode);
}

void DrawExBezierLine(QPainter* DC, HExFont Handle, int PointCount, const QPoint* Points,
                      const TExDrawParams& DrawRecord, bool Selected, double DeviceScale, bool Closed,
                      bool UseMapScale, double MapScale, const QRect& ClipRect, int Mode) {
  DrawLineImpl(DC, Handle, PointCount, Points, DrawRecord, Selected, DeviceScale, Closed, true, UseMapScale, MapScale,
               ClipRect, Mode);
}

void DrawExPolyBezierLine(QPainter* DC, HExFont Handle, const QPoint* Points, const int32_t* PartCounts,
                          int PartCount, const TExDrawParams& DrawRecord, bool Selected, double DeviceScale,
                          bool Closed, bool UseMapScale, double MapScale, const QRect& ClipRect, int Mode) {
  DrawPolyImpl(DC, Handle, Points, PartCounts, PartCount, DrawRecord, Selected, DeviceScale, Closed, true,
               UseMapScale, MapScale, ClipRect, Mode);
}

// AdjustColors has one bit for each colour entry that BuiltInPasses uses for the sign. Caps is
// left untouched when the index is out of range.
bool GetBuiltInLineCaps(int SignIndex, TExFontItemCaps& Caps) {
  if (SignIndex < 0 || SignIndex >= ExFontBuiltInLineCount) return false;
  Caps = TExFontItemCaps();
  Caps.Exist = true;
  Caps.StateNumber = 1;
  const int N = SignIndex;
  if (N == 0) {
    Caps.AdjustColors = 0;
    Caps.Radius = 1;
  } else if (N <= 11) {
    Caps.AdjustColors = 0b001;
    Caps.Radius = int16_t((BuiltInStyles[N].Width + 1) / 2);
  } else if (N <= 15) {
    Caps.AdjustColors = 0b011;
    // Gives 2, 4, 6 and 8 for signs 12 to 15, enough for half of the widest strokes 3, 6, 9 and
    // 12.
    Caps.Radius = int16_t(2 * N - 22);
  } else if (N <= 19) {
    Caps.AdjustColors = 0b111;
    // Gives 4, 6, 8 and 10 for signs 16 to 19, whose widest strokes are 5, 10, 15 and 20.
    Caps.Radius = int16_t(2 * N - 28);
  } else if (N <= 21) {
    Caps.AdjustColors = 0b001;
    Caps.Radius = int16_t(N - 17);
  } else {
    Caps.AdjustColors = 0b001;
    Caps.Radius = 10;
  }
  return true;
}

bool GetBuiltInFillCaps(int SignIndex, TExFontItemCaps& Caps) {
  if (SignIndex < 0 || SignIndex >= ExFontBuiltInFillCount) return false;
  Caps = TExFontItemCaps();
  Caps.Exist = true;
  Caps.StateNumber = 1;
  Caps.AdjustColors = 0b001;
  Caps.Radius = 10;
  return true;
}

}  // namespace tavex
