/*
 * Reads, writes, edits and measures ex-font items, each a grid of scales by states, where a state
 * is a symbol, a line style or a fill cell. Loading takes the item's header first and then builds
 * the states scale by scale, passing the item's version down because a state record carries
 * neither version nor type. Saving writes the current layout only, and copies are made by saving
 * to a buffer and loading it back, so a new field has to enter both sides in the same order.
 * Saving needs the same number of states in each scale; the first scale's count stands for the
 * item's. Radii are computed from the figures and cached in the states and the caps.
 */
#include "framework/fonts/exfont_items.h"

#include <QBuffer>
#include <algorithm>
#include <bitset>
#include <cmath>
#include <limits>
#include <numbers>

#include "framework/streams/stream_primitives.h"

namespace tavex {

namespace {

// The function-local static is built on the first call, so a check can be installed during static
// initialisation, whatever the order of the source files.
std::function<bool(HExFont)>& ModifyCheck() {
  static std::function<bool(HExFont)> Check;
  return Check;
}

// Radii are computed as int but stored in 16 bits; limiting first keeps a large one large, so
// 40000 becomes 32767 instead of wrapping to a negative number.
int16_t ClampSmallint(int Value) {
  return static_cast<int16_t>(std::clamp(Value, int(std::numeric_limits<int16_t>::min()),
                                         int(std::numeric_limits<int16_t>::max())));
}

// Direction of an offset from an arc's centre in whole degrees; 0 when it
// cannot be had (a zero offset).
int ExArcAngle(double dx, double dy) {
  // Y points up here. The result is not brought into one turn: it runs from -270 to 180, and the
  // upper left comes out negative when the offset is at least as high as it is wide. For example
  // (-1, 2) takes the asin branch, giving -63 - 180 = -243, the same direction as 117.
  const double d = std::hypot(dx, dy);
  if (!(d > 0) || !std::isfinite(d)) return 0;
  const double ToDeg = 180.0 / std::numbers::pi;
  // Rounding in the division could push the ratio just past 1, where acos and asin return NaN; the
  // caller then falls back to 0.
  auto Ratio = [](double r, bool& ok) {
    ok = r >= -1 && r <= 1;
    return r;
  };
  bool ok = true;
  double a;
  if (std::fabs(dx) > std::fabs(dy)) {
    const double r = Ratio(dy >= 0 ? dx / d : -dx / d, ok);
    if (!ok) return 0;
    a = std::round(std::acos(r) * ToDeg) - (dy >= 0 ? 0 : 180);
  } else {
    const double r = Ratio(dx >= 0 ? dy / d : -dy / d, ok);
    if (!ok) return 0;
    a = std::round(std::asin(r) * ToDeg) - (dx >= 0 ? 0 : 180);
  }
  return static_cast<int>(a);
}

// The angles of the arc's curve sampled every 10 degrees from the start ray
// to the end ray.
std::vector<double> ArcSampleAngles(const TArcFigure& F) {
  const int a1 = ExArcAngle(double(F.Angle1.x) - F.Pos.x, double(F.Angle1.y) - F.Pos.y);
  int a2 = ExArcAngle(double(F.Angle2.x) - F.Pos.x, double(F.Angle2.y) - F.Pos.y);
  // The loop below only counts upwards, so an end angle below the start gets a full turn added.
  // From 90 to -90 the end becomes 270 and k runs from 9 to 27; without the turn there would be no
  // samples.
  if (a2 < a1) a2 += 360;
  std::vector<double> Result;
  // Samples lie on multiples of ten degrees, not on the rays themselves: from 30 to 90 k runs from
  // 3 to 9, while a start of 15 begins at 10.
  for (int k = a1 / 10; k <= (a2 + 5) / 10; ++k) Result.push_back(10.0 * k * std::numbers::pi / 180.0);
  return Result;
}

// Half the width and height of a character's or a picture's box.
double CharOrBitmapHalf(const TExFontFigure& F, double& hy) {
  // Only characters and pictures may come here, since any other kind is taken for a picture by the
  // cast below. A character's box is square, so one value serves both halves.
  if (F.FigureKind == fkChar) {
    hy = static_cast<const TCharFigure&>(F).Size / 2 + 1;
    return hy;
  }
  const auto& B = static_cast<const TBitmapFigure&>(F);
  const QSize Size = B.Picture.Size();
  // Scaled first and rounded afterwards: a picture 15 high gives 8 at scale 1.0 and 15 at scale
  // 2.0.
  hy = std::round(Size.height() / 2.0 * B.BitmapScale);
  return std::round(Size.width() / 2.0 * B.BitmapScale);
}

bool IsArcKind(uint8_t Kind) { return Kind == fkArc || Kind == fkPie || Kind == fkChord; }

void ReadStateFigures(TFigures& Figures, QIODevice& S, int32_t Version) { Figures.LoadFromStream(S, Version); }

}  // namespace

void SetExFontModifyCheck(std::function<bool(HExFont)> Check) { ModifyCheck() = std::move(Check); }

// Measure turns a point into the number being compared, such as x, y or the distance from the
// origin, so one walk over the figures serves both radii and the sides of a bounding rectangle.
// Upper looks for the greatest value, otherwise the least. An empty list gives 0, without the
// extra unit.
int FiguresExtent(const TFigures& Figures, const std::function<double(double, double)>& Measure, bool Upper) {
  if (Figures.Count() == 0) return 0;
  const double s = Upper ? 1 : -1;
  // Starts at the far end of the range, so that the first measured value replaces it.
  double Best = -s * 2147483647.0;
  auto Take = [&](double v) {
    if (Upper ? v > Best : v < Best) Best = v;
  };
  for (int i = 0; i < Figures.Count(); ++i) {
    const TExFontFigure& F = *Figures.Items(i);
    // Half the pen width, signed so that it widens the extent outwards in both directions.
    // Characters and pictures are taken by their boxes and get no pen.
    const double Pen = s * F.PenWidth / 2;
    if (F.FigureKind == fkChar || F.FigureKind == fkBitmap) {
      double hy = 0;
      const double hx = CharOrBitmapHalf(F, hy);
      const auto& P = static_cast<const TPointFigure&>(F).Pos;
      Take(Measure(P.x + hx, P.y + hy));
      Take(Measure(P.x - hx, P.y + hy));
      Take(Measure(P.x - hx, P.y - hy));
      Take(Measure(P.x + hx, P.y - hy));
    } else if (IsArcKind(F.FigureKind)) {
      const auto& A = static_cast<const TArcFigure&>(F);
      double Sx = -s * 2147483647.0, Sy = Sx;
      for (double t : ArcSampleAngles(A)) {
        const double cx = A.Radius * std::cos(t), cy = -A.Radius * std::sin(t);
        if (Upper ? cx > Sx : cx < Sx) Sx = cx;
        if (Upper ? cy > Sy : cy < Sy) Sy = cy;
      }
      Take(Measure(A.Pos.x + Sx, A.Pos.y - Sy) + Pen);
      // A pie's outline also passes through the centre, which may lie beyond the curve.
      if (F.FigureKind == fkPie) Take(Measure(A.Pos.x, A.Pos.y) + Pen);
    } else {
      TAPKind Kind = akVertex;
      for (int p = 0; p < TFigures::AdjustPointNumber(F); ++p) {
        const TSinglePoint P = TFigures::GetAdjustPoint(F, p, Kind);
        Take(Measure(P.x, P.y) + Pen);
      }
    }
  }
  // The extra unit makes up for the fraction cut off: 12.7 gives 13 as an upper extent and -12.7
  // gives -13 as a lower one. A whole 12 gives 13 as well.
  const double Result = std::trunc(Best) + s;
  if (!std::isfinite(Result)) return 0;
  // Converting a double outside the range of int is undefined, so the value is limited before the
  // cast; infinities have already been turned into 0.
  return static_cast<int>(std::clamp(Result, -2147483648.0, 2147483647.0));
}

// ---------------------------------------------------------------------------
// States

std::unique_ptr<TCustomSymbol> TCustomSymbol::CreateOfType(int32_t ExFontType, TExFontItem* AExfontItem) {
  if (ExFontType == ExFontTypeSymbols) return std::make_unique<TSymbol>(AExfontItem);
  if (ExFontType == ExFontTypeLines) return std::make_unique<TLine>(AExfontItem);
  return std::make_unique<TPolygon>(AExfontItem);
}

// The type has to be the one the state was saved as. The record does not name it, and another
// class would read the same bytes in a different layout.
std::unique_ptr<TCustomSymbol> TCustomSymbol::CreateFromStream(int32_t ExFontType, TExFontItem* AExfontItem,
                                                               QIODevice& S, int32_t Version) {
  auto State = CreateOfType(ExFontType, AExfontItem);
  State->LoadFromStream(S, Version);
  return State;
}

void TCustomSymbol::LoadFromStream(QIODevice& S, int32_t Version) {
  StateDescription = StreamReadString(S);
  // Records before version 9 hold no radius. It stays 0 in a new state, and StateRadius then
  // computes it on first use.
  if (Version >= 9) FStateRadius = StreamReadSmallint(S);
}

// The radius is written as cached, without computing it; a 0 stored here is computed on demand
// after loading.
void TCustomSymbol::SaveToStream(QIODevice& S) {
  StreamWriteString(S, StateDescription);
  StreamWriteSmallint(S, FStateRadius);
}

// Changing figures does not reset the cache. After an edit, set FStateRadius to 0 or run the
// item's CalcRadius, or the old radius stays. For a fill, the computation also refreshes
// FBoundsRect as a side effect.
int16_t TCustomSymbol::StateRadius() {
  if (FStateRadius < 1) FStateRadius = ClampSmallint(CalcRadius());
  return FStateRadius;
}

// The class is found by casts because the record does not tell it; what is neither symbol nor line
// is copied as a fill.
std::unique_ptr<TCustomSymbol> TCustomSymbol::Clone() {
  int32_t Type = ExFontTypeFills;
  if (dynamic_cast<TSymbol*>(this)) Type = ExFontTypeSymbols;
  else if (dynamic_cast<TLine*>(this)) Type = ExFontTypeLines;
  QBuffer Buffer;
  Buffer.open(QIODevice::ReadWrite);
  SaveToStream(Buffer);
  Buffer.seek(0);
  // SaveToStream writes the current layout, so it must be read back as ExFontItemVersion. With no
  // item behind it the copy is not modifiable until SetExfontItem binds it to one that is.
  return CreateFromStream(Type, nullptr, Buffer, ExFontItemVersion);
}

bool TCustomSymbol::CheckCanModify() const { return FExfontItem && FExfontItem->CheckCanModify(); }

void TSymbol::LoadFromStream(QIODevice& S, int32_t Version) {
  TCustomSymbol::LoadFromStream(S, Version);
  ReadStateFigures(Figures, S, Version);
}

void TSymbol::SaveToStream(QIODevice& S) {
  TCustomSymbol::SaveToStream(S);
  Figures.SaveToStream(S);
}

// The radius is measured from the symbol's origin, not from the middle of its figures: a single
// point at (3, 4) with no pen width gives 5 + 1 = 6.
int TSymbol::CalcRadius() {
  return FiguresExtent(Figures, [](double x, double y) { return std::hypot(x, y); }, true);
}

// Top takes the upper Y extent and Bottom the lower one, since Y points up. A symbol without
// figures gives a rectangle of zeros.
TSingleRect TSymbol::GetBoundsRect() const {
  auto X = [](double x, double) { return x; };
  auto Y = [](double, double y) { return y; };
  return SingleRect(FiguresExtent(Figures, X, false), FiguresExtent(Figures, Y, true), FiguresExtent(Figures, X, true),
                    FiguresExtent(Figures, Y, false));
}

// The stored order is begin, period, end, unlike the order of the members, and has to match
// SaveToStream. The last two flags came with versions 12 and 13; for older records they keep the
// value the state already has, false in a new one.
void TLine::LoadFromStream(QIODevice& S, int32_t Version) {
  TCustomSymbol::LoadFromStream(S, Version);
  BeginLength = StreamReadSmallint(S);
  ReadStateFigures(BeginFigures, S, Version);
  PeriodLength = StreamReadSmallint(S);
  ReadStateFigures(PeriodFigures, S, Version);
  EndLength = StreamReadSmallint(S);
  ReadStateFigures(EndFigures, S, Version);
  Os_line = StreamReadBoolean(S);
  EmptyDlin = StreamReadSmallint(S);
  if (Version >= 12) SegmentSeparate = StreamReadBoolean(S);
  if (Version >= 13) ScaleByWholePeriod = StreamReadBoolean(S);
}

void TLine::SaveToStream(QIODevice& S) {
  TCustomSymbol::SaveToStream(S);
  StreamWriteSmallint(S, BeginLength);
  BeginFigures.SaveToStream(S);
  StreamWriteSmallint(S, PeriodLength);
  PeriodFigures.SaveToStream(S);
  StreamWriteSmallint(S, EndLength);
  EndFigures.SaveToStream(S);
  StreamWriteBoolean(S, Os_line);
  StreamWriteSmallint(S, EmptyDlin);
  StreamWriteBoolean(S, SegmentSeparate);
  StreamWriteBoolean(S, ScaleByWholePeriod);
}

// For a line the radius is its greatest reach to either side of the axis, so lengths play no part.
// A begin figure down to y = -7 outweighs a period reaching 4 and gives 8, pen width aside.
int TLine::CalcRadius() {
  auto AbsY = [](double, double y) { return std::fabs(y); };
  return std::max({FiguresExtent(BeginFigures, AbsY, true), FiguresExtent(PeriodFigures, AbsY, true),
                   FiguresExtent(EndFigures, AbsY, true)});
}

void TLine::GetColorsSet(uint8_t& Colors) const {
  BeginFigures.GetColorsSet(Colors);
  EndFigures.GetColorsSet(Colors);
  PeriodFigures.GetColorsSet(Colors);
}

// The box of a sample made of the beginning, one period and the end laid in a row. An end part
// without figures adds nothing, even if its length is set: period 40, begin 10 with figures and
// end 5 without give Right = 50.
TSingleRect TLine::GetBoundsRect() const {
  auto Y = [](double, double y) { return y; };
  TSingleRect R = SingleRect(0, FiguresExtent(PeriodFigures, Y, true), PeriodLength, FiguresExtent(PeriodFigures, Y, false));
  for (auto [List, Length] : {std::pair{&BeginFigures, BeginLength}, std::pair{&EndFigures, EndLength}}) {
    if (List->Count() == 0) continue;
    R.Top = std::max<float>(R.Top, FiguresExtent(*List, Y, true));
    R.Bottom = std::min<float>(R.Bottom, FiguresExtent(*List, Y, false));
    R.Right += Length;
  }
  return R;
}

void TPolygon::LoadFromStream(QIODevice& S, int32_t Version) {
  TCustomSymbol::LoadFromStream(S, Version);
  ReadStateFigures(Figures, S, Version);
  XPeriod = StreamReadSmallint(S);
  YPeriod = StreamReadSmallint(S);
  DX = StreamReadSmallint(S);
  FixBkColor = StreamReadBoolean(S);
  BkColor = StreamReadCardinal(S);
  // The rectangle was added in version 5 as integers and became floating point in version 10.
  // Records before version 9 also lack the radius, so the first StateRadius call recomputes the
  // rectangle for them, including those that stored none.
  if (Version >= 10) {
    FBoundsRect.Left = StreamReadSingle(S);
    FBoundsRect.Top = StreamReadSingle(S);
    FBoundsRect.Right = StreamReadSingle(S);
    FBoundsRect.Bottom = StreamReadSingle(S);
  } else if (Version >= 5) {
    FBoundsRect.Left = static_cast<float>(StreamReadInteger(S));
    FBoundsRect.Top = static_cast<float>(StreamReadInteger(S));
    FBoundsRect.Right = static_cast<float>(StreamReadInteger(S));
    FBoundsRect.Bottom = static_cast<float>(StreamReadInteger(S));
  }
}

void TPolygon::SaveToStream(QIODevice& S) {
  TCustomSymbol::SaveToStream(S);
  Figures.SaveToStream(S);
  StreamWriteSmallint(S, XPeriod);
  StreamWriteSmallint(S, YPeriod);
  StreamWriteSmallint(S, DX);
  StreamWriteBoolean(S, FixBkColor);
  StreamWriteCardinal(S, BkColor);
  StreamWriteSingle(S, FBoundsRect.Left);
  StreamWriteSingle(S, FBoundsRect.Top);
  StreamWriteSingle(S, FBoundsRect.Right);
  StreamWriteSingle(S, FBoundsRect.Bottom);
}

int TPolygon::CalcRadius() {
  // Starts inside out so that the first point sets all four sides. With no figures it stays that
  // way, with Right below Left.
  FBoundsRect = SingleRect(2147483648.0f, 2147483648.0f, -2147483648.0f, -2147483648.0f);
  // The tile works with Y downwards.
  auto Include = [this](double X, double Y) {
    const float x = static_cast<float>(X), y = static_cast<float>(Y);
    if (x < FBoundsRect.Left) FBoundsRect.Left = x;
    if (y < FBoundsRect.Top) FBoundsRect.Top = y;
    if (x > FBoundsRect.Right) FBoundsRect.Right = x;
    if (y > FBoundsRect.Bottom) FBoundsRect.Bottom = y;
  };
  for (int i = 0; i < Figures.Count(); ++i) {
    const TExFontFigure& F = *Figures.Items(i);
    if (F.FigureKind == fkChar || F.FigureKind == fkBitmap) {
      double hy = 0;
      const double hx = CharOrBitmapHalf(F, hy);
      const auto& P = static_cast<const TPointFigure&>(F).Pos;
      // Y changes sign on the way in: a box centred at y = -5 with half height 3 covers 2 to 8 in
      // the tile. Pen widths are not added here.
      Include(P.x - hx, -P.y - hy);
      Include(P.x + hx, -P.y - hy);
      Include(P.x + hx, hy - P.y);
      Include(P.x - hx, hy - P.y);
    } else if (IsArcKind(F.FigureKind)) {
      const auto& A = static_cast<const TArcFigure&>(F);
      // The curve every 10 degrees, both ends included.
      for (double t : ArcSampleAngles(A)) Include(A.Pos.x + A.Radius * std::cos(t), -(A.Pos.y + A.Radius * std::sin(t)));
      if (F.FigureKind == fkPie) Include(A.Pos.x, -A.Pos.y);
    } else {
      TAPKind Kind = akVertex;
      for (int p = 0; p < TFigures::AdjustPointNumber(F); ++p) {
        const TSinglePoint P = TFigures::GetAdjustPoint(F, p, Kind);
        Include(P.x, -P.y);
      }
    }
  }
  // Only the sides before the cell's origin are cut: figures from -4 to 12 give 0 to 12. Right and
  // Bottom may pass the period.
  if (FBoundsRect.Left < 0) FBoundsRect.Left = 0;
  if (FBoundsRect.Top < 0) FBoundsRect.Top = 0;
  // A fill has no radius of its own. Returning 1 rather than 0 makes StateRadius treat the result
  // as cached and not run this again at each call.
  return 1;
}

// The pattern cell itself, in symbol units with Y up, whatever the figures cover; FBoundsRect
// holds the extent of the figures.
TSingleRect TPolygon::GetBoundsRect() const { return SingleRect(0, YPeriod, XPeriod, 0); }

// ---------------------------------------------------------------------------
// The item

TExFontItem::TExFontItem(HExFont AExfont) : FExfont(AExfont) {
  // Not negative, so GetCapsRadius returns 80 as it stands until the caps are loaded or set to
  // something else.
  Caps.Radius = 80;
  // The editing and saving methods read the state count from the first scale, so a new item starts
  // with one scale that has no states.
  FScaleList.push_back(std::make_unique<TExFontItemScales>());
}

TExFontItem::~TExFontItem() {
  // The companion is not owned and may outlive the item, so it is told before the members go; the
  // states then notify their own companions as they are destroyed.
  if (FCom) FCom->ModelDestroyed();
}

std::unique_ptr<TExFontItem> TExFontItem::CreateFromStream(HExFont AExfont, QIODevice& S, int32_t ExFontType) {
  auto Item = std::make_unique<TExFontItem>(AExfont);
  Item->LoadFromStream(S, ExFontType);
  return Item;
}

// ExFontType must be the type of the source's states, for the record does not hold it. A grid that
// SaveToStream refuses cannot be copied either, and its exception passes through.
std::unique_ptr<TExFontItem> TExFontItem::CreateCopy(const TExFontItem& Source, int32_t ExFontType) {
  QBuffer Buffer;
  Buffer.open(QIODevice::ReadWrite);
  // The cast is needed because saving brings Caps.StateNumber and Caps.Exist up to date, so
  // copying may change these two in the source.
  const_cast<TExFontItem&>(Source).SaveToStream(Buffer);
  Buffer.seek(0);
  return CreateFromStream(ExFontNone, Buffer, ExFontType);
}

void TExFontItem::LoadFromStream(QIODevice& S, int32_t ExFontType) {
  int32_t Version = 0;
  StreamReadVersion(S, Version, ExFontItemVersion, QStringLiteral("ExFontItem"));
  Caps.Exist = StreamReadBoolean(S);
  Caps.AdjustColors = StreamReadByte(S);
  Caps.StateNumber = StreamReadByte(S);
  Caps.ContactNumber = StreamReadByte(S);
  // Before version 6 the radius was an unsigned byte, 0 to 255; only the wider form can carry the
  // negative mark that asks for recomputing.
  Caps.Radius = Version >= 6 ? StreamReadSmallint(S) : static_cast<int16_t>(StreamReadByte(S));
  Description = StreamReadString(S);
  // Fields that an older record lacks keep what the item already holds, which for an item made by
  // CreateFromStream are the constructor's values.
  if (Version >= 2) {
    StreamReadStrings(S, &ColorNames);
    StreamReadStrings(S, &ContactNames);
  }
  if (Version >= 3) {
    MapScaleLinked = StreamReadBoolean(S);
    if (Version >= 10) {
      RullerPos.Left = StreamReadSingle(S);
      RullerPos.Top = StreamReadSingle(S);
      RullerPos.Right = StreamReadSingle(S);
      RullerPos.Bottom = StreamReadSingle(S);
    } else {
      RullerPos.Left = static_cast<float>(StreamReadInteger(S));
      RullerPos.Top = static_cast<float>(StreamReadInteger(S));
      RullerPos.Right = static_cast<float>(StreamReadInteger(S));
      RullerPos.Bottom = static_cast<float>(StreamReadInteger(S));
    }
    MapScaleRatio = StreamReadDouble(S);
  }
  // The state count stands once in the caps and applies to each scale, so the caps have to be read
  // before this runs.
  auto ReadStates = [&](TExFontItemScales& Scale) {
    for (int i = 0; i < Caps.StateNumber; ++i)
      Scale.ItemsList.push_back(TCustomSymbol::CreateFromStream(ExFontType, this, S, Version));
  };
  FScaleList.clear();
  if (Version >= 11) {
    const int32_t Scales = StreamReadInteger(S);
    CheckStreamCount(S, Scales, 8);  // each scale holds at least its Double
    for (int32_t i = 0; i < Scales; ++i) {
      FScaleList.push_back(std::make_unique<TExFontItemScales>());
      FScaleList.back()->Scale = StreamReadDouble(S);
      ReadStates(*FScaleList.back());
    }
  }
  // A version without scales, or a record of none, has the single scale 1.0.
  if (FScaleList.empty()) {
    FScaleList.push_back(std::make_unique<TExFontItemScales>());
    // Only records before version 11 have states at this place. A later one with no scales ends at
    // its count, and reading on would take bytes that belong to whatever follows.
    if (Version < 11) ReadStates(*FScaleList.back());
  }
}

void TExFontItem::SaveToStream(QIODevice& S) {
  // The state count goes into a byte and is read back for every scale: a
  // grid it cannot describe is refused rather than written unreadable.
  const int States = FScaleList.front()->Count();
  if (States > ExFontItemMaxStates)
    throw EExFontItemError(QStringLiteral("Количество состояний символа не должно превышать 255"));
  for (const auto& Scale : FScaleList)
    if (Scale->Count() != States)
      throw EExFontItemError(QStringLiteral("Масштабы символа содержат разное количество состояний"));
  // The caps are written ahead of the states, so they are brought up to date first. The checks
  // above come before the first write, so a refused item leaves the stream untouched.
  Caps.StateNumber = static_cast<uint8_t>(States);
  Caps.Exist = States > 0;
  StreamWriteVersion(S, ExFontItemVersion);
  StreamWriteBoolean(S, Caps.Exist);
  StreamWriteByte(S, Caps.AdjustColors);
  StreamWriteByte(S, Caps.StateNumber);
  StreamWriteByte(S, Caps.ContactNumber);
  StreamWriteSmallint(S, Caps.Radius);
  StreamWriteString(S, Description);
  StreamWriteStrings(S, ColorNames);
  StreamWriteStrings(S, ContactNames);
  StreamWriteBoolean(S, MapScaleLinked);
  StreamWriteSingle(S, RullerPos.Left);
  StreamWriteSingle(S, RullerPos.Top);
  StreamWriteSingle(S, RullerPos.Right);
  StreamWriteSingle(S, RullerPos.Bottom);
  StreamWriteDouble(S, MapScaleRatio);
  StreamWriteInteger(S, ScaleCount());
  for (const auto& Scale : FScaleList) {
    StreamWriteDouble(S, Scale->Scale);
    for (const auto& State : Scale->ItemsList) State->SaveToStream(S);
  }
}

// An unknown type is ignored without an error. Index may equal the state count, which appends;
// with three states, index 1 moves the old states 1 and 2 to 2 and 3.
void TExFontItem::AddNew(int32_t ExFontType, const QString& ADescription, int Index) {
  if (ExFontType != ExFontTypeSymbols && ExFontType != ExFontTypeLines && ExFontType != ExFontTypeFills) return;
  const int States = FScaleList.front()->Count();
  if (States >= ExFontItemMaxStates)
    throw EExFontItemError(QStringLiteral("Количество состояний символа не должно превышать 255"));
  if (Index < 0 || Index > States)
    throw EExFontItemError(QStringLiteral("Неверный номер состояния символа (%1)").arg(Index));
  // The state goes into each scale at the same index, which keeps the scales equal in length, as
  // SaveToStream demands.
  for (auto it = FScaleList.rbegin(); it != FScaleList.rend(); ++it) {
    auto State = TCustomSymbol::CreateOfType(ExFontType, this);
    State->StateDescription = ADescription;
    (*it)->ItemsList.insert((*it)->ItemsList.begin() + Index, std::move(State));
  }
  Caps.StateNumber = static_cast<uint8_t>(FScaleList.front()->Count());
}

// Removes the state from all scales together. The erase relies on each scale having as many states
// as the first, because only that one is checked.
void TExFontItem::Delete(int Index) {
  if (Index < 0 || Index >= FScaleList.front()->Count())
    throw EExFontItemError(QStringLiteral("Неверный номер состояния символа (%1)").arg(Index));
  for (auto& Scale : FScaleList) Scale->ItemsList.erase(Scale->ItemsList.begin() + Index);
  Caps.StateNumber = static_cast<uint8_t>(FScaleList.front()->Count());
}

// Lengthens one scale only, so a caller has to append to the others too before the item can be
// saved. State must not be null, and a wrong scale index throws std::out_of_range before anything
// changes.
void TExFontItem::AppendState(int ScaleIndex, std::unique_ptr<TCustomSymbol> State) {
  auto& List = FScaleList.at(ScaleIndex)->ItemsList;
  if (static_cast<int>(List.size()) >= ExFontItemMaxStates)
    throw EExFontItemError(QStringLiteral("Количество состояний символа не должно превышать 255"));
  State->SetExfontItem(this);
  List.push_back(std::move(State));
  Caps.StateNumber = static_cast<uint8_t>(FScaleList.front()->Count());
}

// Both indexes are checked by at() before the item is touched. State must not be null; after the
// swap it holds the old state, which is freed when the parameter goes out of scope.
void TExFontItem::ReplaceState(int ScaleIndex, int StateIndex, std::unique_ptr<TCustomSymbol> State) {
  auto& Slot = FScaleList.at(ScaleIndex)->ItemsList.at(StateIndex);
  State->SetExfontItem(this);
  // The old state goes only after the new one is in place.
  std::swap(Slot, State);
}

void TExFontItem::DeleteScale(int Index) {
  if (Index < 0 || Index >= ScaleCount())
    throw EExFontItemError(QStringLiteral("Индекс списка слишком велик (%1)").arg(Index));
  // The scale is taken out before its slot is erased, so its states, and any companions they
  // notify, are destroyed only after the list no longer contains it.
  auto Scale = std::move(FScaleList[Index]);
  FScaleList.erase(FScaleList.begin() + Index);
}

// For a known type the new scale gets as many blank states as the first one has, keeping the grid
// even. With any other type it stays without states, to be filled by AppendState. The returned
// pointer belongs to the item and stays valid while other scales are added or removed.
TExFontItemScales* TExFontItem::AddNewScale(int32_t ExFontType, double S) {
  if (ScaleCount() >= ExFontItemMaxScales)
    throw EExFontItemError(QStringLiteral("Количество массштабов символа не должно превышать 255"));
  auto Scale = std::make_unique<TExFontItemScales>();
  Scale->Scale = S;
  if (ExFontType == ExFontTypeSymbols || ExFontType == ExFontTypeLines || ExFontType == ExFontTypeFills)
    for (int i = 0; i < FScaleList.front()->Count(); ++i) Scale->ItemsList.push_back(TCustomSymbol::CreateOfType(ExFontType, this));
  FScaleList.push_back(std::move(Scale));
  return FScaleList.back().get();
}

// Empty means without figures, not without states: three blank states still give true. States of
// another class than the type asks for are passed over, and an unknown type gives true.
bool TExFontItem::Empty(int32_t ExFontType) const {
  for (const auto& Scale : FScaleList)
    for (const auto& State : Scale->ItemsList) {
      if (ExFontType == ExFontTypeLines) {
        if (auto* L = dynamic_cast<const TLine*>(State.get()))
          if (L->BeginFigures.Count() || L->PeriodFigures.Count() || L->EndFigures.Count()) return false;
      } else if (ExFontType == ExFontTypeSymbols) {
        if (auto* Sy = dynamic_cast<const TSymbol*>(State.get()); Sy && Sy->Figures.Count()) return false;
      } else if (ExFontType == ExFontTypeFills) {
        if (auto* P = dynamic_cast<const TPolygon*>(State.get()); P && P->Figures.Count()) return false;
      }
    }
  return true;
}

// Recomputes the radius of each state, replacing what was cached, and returns the largest. This is
// how to refresh the states after their figures change; Caps.Radius is left for the caller to set.
int TExFontItem::CalcRadius() {
  int Result = 0;
  for (auto& Scale : FScaleList)
    for (auto& State : Scale->ItemsList) {
      State->FStateRadius = ClampSmallint(State->CalcRadius());
      Result = std::max<int>(Result, State->FStateRadius);
    }
  return Result;
}

// Unlike a state's radius, 0 counts as known here and only a negative value is recomputed. The
// result is never negative, so it is computed once.
int16_t TExFontItem::GetCapsRadius() {
  if (Caps.Radius < 0) Caps.Radius = ClampSmallint(CalcRadius());
  return Caps.Radius;
}

void TExFontItem::GetColorsSet() {
  // Cleared first, because the same byte is then handed to each state in turn.
  Caps.AdjustColors = 0;
  for (auto& Scale : FScaleList)
    for (auto& State : Scale->ItemsList) State->GetColorsSet(Caps.AdjustColors);
}

// Lists the numbers in the order they are met, each number from 0 to 255 once over all the states
// walked. Slots 3, 1, 3, 300, 300 give 3, 1, 300, 300, as larger and negative numbers are not
// compared. An index out of range gives an empty list, and for lines only the period figures are
// searched.
std::vector<int32_t> TExFontItem::TextSlots(int32_t ExFontType, int StateIndex, int ScaleIndex) const {
  std::vector<int32_t> Result;
  std::bitset<256> Seen;
  auto Walk = [&](const TCustomSymbol* State) {
    const TFigures* List = nullptr;
    if (ExFontType == ExFontTypeLines) {
      if (auto* L = dynamic_cast<const TLine*>(State)) List = &L->PeriodFigures;
    } else if (ExFontType == ExFontTypeSymbols) {
      if (auto* Sy = dynamic_cast<const TSymbol*>(State)) List = &Sy->Figures;
    } else if (ExFontType == ExFontTypeFills) {
      if (auto* P = dynamic_cast<const TPolygon*>(State)) List = &P->Figures;
    }
    if (!List) return;
    for (int i = 0; i < List->Count(); ++i) {
      const auto* F = List->Items(i);
      if (F->FigureKind != fkTextInRect) continue;
      const auto* T = static_cast<const TRectangleTextFigure*>(F);
      // A figure with its own text takes nothing from the caller, so it uses no slot.
      if (!T->FixText.isEmpty()) continue;
      // The range test also protects the bitset, whose test and set throw for positions above 255.
      if (T->Number >= 0 && T->Number <= 255) {
        if (Seen.test(T->Number)) continue;
        Seen.set(T->Number);
      }
      Result.push_back(T->Number);
    }
  };
  if (StateIndex < 0) {
    for (const auto& Scale : FScaleList)
      for (const auto& State : Scale->ItemsList) Walk(State.get());
  } else if (ScaleIndex >= 0 && ScaleIndex < ScaleCount() && StateIndex < FScaleList[ScaleIndex]->Count()) {
    // The scale index is checked before the state index, since the latter is compared with that
    // scale's own count.
    Walk(FScaleList[ScaleIndex]->ItemsList[StateIndex].get());
  }
  return Result;
}

int TExFontItem::GetTextCount(int32_t ExFontType) const { return static_cast<int>(TextSlots(ExFontType, -1, 0).size()); }

int TExFontItem::GetTextCount(int32_t ExFontType, int StateIndex, int ScaleIndex) const {
  // TextSlots takes a negative state as a request for all of them, so it is turned away here to
  // keep this overload to one state.
  if (StateIndex < 0) return 0;
  return static_cast<int>(TextSlots(ExFontType, StateIndex, ScaleIndex).size());
}

// Index counts in the order of TextSlots, and the list is built anew at each call. An index out of
// range gives 0, which can also be a real slot number, so compare it with GetTextCount first.
int TExFontItem::GetTextNumber(int32_t ExFontType, int Index) const {
  const auto Slots = TextSlots(ExFontType, -1, 0);
  return Index >= 0 && Index < static_cast<int>(Slots.size()) ? Slots[Index] : 0;
}

// Index counts within the one state only, so the same slot may have another index here than in the
// overload for the whole item.
int TExFontItem::GetTextNumber(int32_t ExFontType, int Index, int StateIndex, int ScaleIndex) const {
  if (StateIndex < 0) return 0;
  const auto Slots = TextSlots(ExFontType, StateIndex, ScaleIndex);
  return Index >= 0 && Index < static_cast<int>(Slots.size()) ? Slots[Index] : 0;
}

bool TExFontItem::CheckCanModify() const {
  const auto& Check = ModifyCheck();
  // Built-in sets and detached items have negative handles and are refused before the check is
  // asked. An empty check is tested as well, because calling an empty std::function throws.
  return FExfont >= 0 && Check && Check(FExfont);
}

}  // namespace tavex
