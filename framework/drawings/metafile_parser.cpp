/*
 * Turns the records of a Windows enhanced metafile into drawing entities inside a block. The walk
 * first checks the header and derives the picture's frame from it, then takes the records in
 * order; each is converted with the device state left by the records before it, and then handed to
 * the state machine that advances that state. Points go from logical units to device pixels and
 * from there into the target parallelogram. Path figures are held between records until a fill or
 * stroke draws them. An optional work counter bounds the conversion and can end it early. The
 * picture goes either straight into the given block or into a new one that is then inserted and
 * turned.
 */
#include "framework/drawings/metafile_parser.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPointF>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include "controls/drawing/emf_state.h"
#include "core/colours/colours.h"
#include "core/geometry/bezier.h"
#include "core/geometry/ellipses.h"
#include "core/geometry/parallelograms.h"
#include "core/log/log.h"
#include "framework/drawings/dwg_model.h"
#include "framework/drawings/dwg_utils.h"
#include "framework/drawings/dwg_work.h"
#include "platform/system/ansi_codec.h"

namespace tavex {

namespace {

// Record types converted or followed.
enum : uint32_t {
  // The values are the record numbers of the format itself. Their order matters too: the 16-bit
  // poly records are numbered from 85 up and their 32-bit twins below 9, and Convert tells the two
  // apart by comparing numbers.
  EmrHeader = 1, EmrPolyBezier = 2, EmrPolygon = 3, EmrPolyline = 4, EmrPolyBezierTo = 5, EmrPolylineTo = 6,
  EmrPolyPolyline = 7, EmrPolyPolygon = 8, EmrSetWindowExtEx = 9, EmrSetWindowOrgEx = 10, EmrSetViewportExtEx = 11,
  EmrSetViewportOrgEx = 12, EmrEof = 14, EmrSetPixelV = 15, EmrSetMapMode = 17, EmrSetTextAlign = 22,
  EmrSetTextColor = 24, EmrMoveToEx = 27, EmrSaveDC = 33, EmrRestoreDC = 34, EmrSetWorldTransform = 35,
  EmrModifyWorldTransform = 36, EmrSelectObject = 37, EmrCreatePen = 38, EmrCreateBrushIndirect = 39,
  EmrDeleteObject = 40, EmrEllipse = 42, EmrRectangle = 43, EmrLineTo = 54, EmrBeginPath = 59, EmrEndPath = 60,
  EmrCloseFigure = 61, EmrFillPath = 62, EmrStrokeAndFillPath = 63, EmrStrokePath = 64, EmrAbortPath = 68,
  EmrBitBlt = 76, EmrStretchBlt = 77, EmrStretchDIBits = 81, EmrExtCreateFontIndirectW = 82,
  EmrExtTextOutW = 84, EmrPolyBezier16 = 85, EmrPolygon16 = 86, EmrPolyline16 = 87, EmrPolyBezierTo16 = 88,
  EmrPolylineTo16 = 89, EmrPolyPolyline16 = 90, EmrPolyPolygon16 = 91, EmrExtCreatePen = 95,
  EmrAngleArc = 41, EmrRoundRect = 44, EmrArc = 45, EmrChord = 46, EmrPie = 47, EmrArcTo = 55, EmrFillRgn = 71,
  EmrFrameRgn = 72, EmrInvertRgn = 73, EmrPaintRgn = 74, EmrMaskBlt = 78, EmrPlgBlt = 79, EmrSetDIBitsToDevice = 80,
  EmrExtTextOutA = 83, EmrAlphaBlend = 114, EmrTransparentBlt = 116, EmrGradientFill = 118
};

// One subpath of a path being gathered. Its points are already in model coordinates, so a
// transform changed later in the metafile does not move them.
struct TFigure {
  std::vector<TModelPoint> Points;
  bool Closed = false;
};

using TRecord = TEmfFields;

// Holds the state of one pass over one metafile: frame, device state and open path. It keeps a
// reference to the target block, which must outlive it, and a pointer to the work counter, which
// may be null.
class TConverter {
 public:
  TConverter(TDwgBlock& Entities, const QString& Layer, const TModelParallelogram& Par, TDrawingWork* Work)
      : FEntities(Entities), FLayer(Layer), FPar(Par), FRotation(EllipseRotation(Par)), FWork(Work) {}

  void Run(const QByteArray& Data) {
    // Covers the fixed-offset reads of the header: the last one, the millimetre height at 84, ends
    // at byte 88.
    if (Data.size() < 88) throw EDwgError(QStringLiteral("Неверный формат метафайла"));
    TRecord header{Data.constData(), 0};
    std::memcpy(&header.Size, Data.constData() + 4, 4);
    // The constant is the signature " EMF" read as a little-endian number. The size is compared
    // with the data in 64 bits, and a header longer than 88 bytes is accepted.
    if (header.U32(0) != EmrHeader || header.Size < 88 || header.Size > uint64_t(Data.size()) ||
        header.U32(40) != 0x464D4520u)
      throw EDwgError(QStringLiteral("Неверный формат метафайла"));
    // The frame (0.01 mm) in the reference device's pixels.
    const double devX = header.I32(72), devY = header.I32(76), mmX = header.I32(80), mmY = header.I32(84);
    // Pixels per 0.01 mm: a device 1920 pixels and 480 mm wide gives 1920 / 480 / 100 = 0.04, so a
    // frame edge at 500 lies at pixel 20. Without usable device sizes the default resolution is
    // used, an inch being 2540 hundredths of a millimetre.
    const double pxX = mmX > 0 && devX > 0 ? devX / mmX / 100 : MetafileParserDpi / 2540;
    const double pxY = mmY > 0 && devY > 0 ? devY / mmY / 100 : MetafileParserDpi / 2540;
    FFrameLeft = header.I32(24) * pxX;
    FFrameTop = header.I32(28) * pxY;
    // The frame's sides in doubles: a damaged header's corners can lie
    // further apart than an int holds.
    FWidth = std::max(1.0, (double(header.I32(32)) - header.I32(24)) * pxX);
    // Both sides are kept at one pixel or more, since ToModel divides by them; an empty or
    // inverted frame would otherwise give infinite or mirrored points.
    FHeight = std::max(1.0, (double(header.I32(36)) - header.I32(28)) * pxY);
    // The handle count is the low 16-bit half of this field, hence the mask.
    FMachine = TEmfStateMachine(header.U32(56) & 0xFFFF);
    uint64_t pos = header.Size;
    // Eight bytes are the type and size that each record starts with. The position is 64-bit, so
    // adding a 32-bit size to it cannot wrap.
    while (pos + 8 <= uint64_t(Data.size())) {
      uint32_t type = 0, size = 0;
      std::memcpy(&type, Data.constData() + pos, 4);
      std::memcpy(&size, Data.constData() + pos + 4, 4);
      // A size under 8 must be refused here: with zero the position would never advance and the
      // loop would not end.
      if (size < 8 || size % 4 != 0 || pos + size > uint64_t(Data.size())) {
        Skip(type, pos);
        break;  // nothing after a record of no trusted size can be found
      }
      if (type == EmrEof) break;
      // A record's points and texts are about a unit a byte's pair to convert.
      if (FWork && !FWork->Spend(MetafileRecordWork + size / 2)) break;
      // Converted with the state before the record, which then advances it.
      const bool converted = Convert(type, TRecord{Data.constData() + pos, size});
      // A record that fails conversion is not passed to Advance, so the device state stays as it
      // was. Its size has already been checked, so the walk can go on at the next record.
      if (!converted || FMachine.Advance(type, Data.constData() + pos, size) == TEmfStateMachine::DoesNotFit)
        Skip(type, pos);
      pos += size;
    }
  }

 private:
  // Only writes to the log. Whether to go on is the caller's choice: Run stops after a bad size
  // but continues after a record whose contents do not fit.
  static void Skip(uint32_t Type, uint64_t Pos) {
    LogMessage(QStringLiteral("Запись метафайла типа %1 в позиции %2 пропущена: её данные не помещаются в запись")
                   .arg(Type)
                   .arg(Pos),
               lpMain);
  }

  // --- Coordinates

  QPointF ToDevice(double X, double Y) const { return FMachine.State().ToDevice(X, Y); }

  // Logical → device → the parallelogram, relative to its corner C1.
  TModelPoint ToModel(double X, double Y) const {
    // u runs from 0 at the frame's left to 1 at its right, v from 1 at the top to 0 at the bottom,
    // because device Y grows downwards and drawing Y upwards. With the left at 100 and a width of
    // 200, device x 150 gives u = 0.25.
    const QPointF d = ToDevice(X, Y);
    const double u = (d.x() - FFrameLeft) / FWidth, v = 1 - (d.y() - FFrameTop) / FHeight;
    const auto& c = FPar.Corners;
    // C1 is thus the frame's lower left corner, C2 the lower right and C0 the upper left. C1
    // itself maps to (0, 0), and points outside the frame are carried on past the edges, not
    // clipped.
    return TModelPoint{(c[2].X - c[1].X) * u + (c[0].X - c[1].X) * v, (c[2].Y - c[1].Y) * u + (c[0].Y - c[1].Y) * v};
  }

  // Model length of a logical unit, for radii and text heights that take a single number. It is
  // the geometric mean of the two axes: 2 along X and 8 along Y give 4. Subtracting the image of
  // the origin removes any shift, and the result follows the current transform, so it must not be
  // kept across records.
  double Scale() const {
    const TModelPoint a = ToModel(0, 0), b = ToModel(1000, 0), c = ToModel(0, 1000);
    return std::sqrt(std::hypot(b.X - a.X, b.Y - a.Y) * std::hypot(c.X - a.X, c.Y - a.Y)) / 1000;
  }

  // --- Drawing rules

  void OutlineAndFill(const std::vector<TModelPoint>& Points, bool Fill, bool IsPolygon) {
    if (Points.size() < 2) return;
    // Style 1 is the null brush of GDI and style 5 its null pen, so either the hatch or the
    // outline can be absent, and with both null nothing is added.
    if (Fill && State().Brush.Style != 1) Dwg::AddHatch(FEntities, FLayer, {Points}, TColor(State().Brush.Color));
    if (State().Pen.Style != 5) Dwg::AddPolyline(FEntities, FLayer, Points, IsPolygon, TColor(State().Pen.Color), -1);
  }

  void Rings(const std::vector<std::vector<TModelPoint>>& Rings, bool Fill) {
    if (Rings.empty()) return;
    // All rings go into one hatch as its boundaries, so a ring inside another stays part of the
    // same fill. The outlines below are separate entities.
    if (Fill && State().Brush.Style != 1)
      Dwg::AddHatch(FEntities, FLayer, std::vector<TModelPointDynArray>(Rings.begin(), Rings.end()), TColor(State().Brush.Color));
    if (State().Pen.Style != 5)
      for (const auto& ring : Rings) Dwg::AddPolyline(FEntities, FLayer, ring, Fill, TColor(State().Pen.Color), -1);
  }

  // Stands in for images and fills whose contents are not converted, showing just the place they
  // cover. It uses colour 0 and ignores the current pen and brush. The corners are converted one
  // by one, so the outline follows a turned transform.
  void BlackOutline(double L, double T, double R, double B) {
    Dwg::AddPolyline(FEntities, FLayer,
                     std::vector<TModelPoint>{ToModel(L, T), ToModel(L, B), ToModel(R, B), ToModel(R, T), ToModel(L, T)},
                     true, 0, -1);
  }

  // Points of a poly record: 16-bit ones at Offset (count at CountOffset),
  // or 32-bit ones; false when they do not fit.
  bool Points(const TRecord& R, uint32_t CountOffset, bool Small, std::vector<QPointF>& Out) const {
    if (!R.Has(CountOffset, 4)) return false;
    const uint32_t count = R.U32(CountOffset);
    const uint32_t each = Small ? 4 : 8;
    // The product is taken in 64 bits, since a damaged count times 8 could wrap in 32 and seem to
    // fit. Once this check has passed, the 32-bit offsets in the loop stay within the record.
    if (!R.Has(uint64_t(CountOffset) + 4, uint64_t(count) * each)) return false;
    Out.clear();
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t o = CountOffset + 4 + i * each;
      Out.emplace_back(Small ? R.I16(o) : R.I32(o), Small ? R.I16(o + 2) : R.I32(o + 4));
    }
    return true;
  }

  std::vector<TModelPoint> Converted(const std::vector<QPointF>& P) const {
    std::vector<TModelPoint> r;
    for (const QPointF& p : P) r.push_back(ToModel(p.x(), p.y()));
    return r;
  }

  // A Bézier is sampled into as many points as keep it within a thousandth
  // of its size, each an insertion into the sampler's maps: a record of
  // 30,000 loops (360 KB) made millions and took ten seconds. So it makes
  // at most MaxBezierPoints, and no more than its work has left, each
  // counted.
  std::vector<TModelPoint> Flatten(const std::vector<TModelPoint>& Control) {
    TModelPointDynArray out;
    if (Control.empty()) return out;
    int64_t most = MaxBezierPoints;
    // The points the remaining work can pay for, but at least one, so the sampler never gets a
    // zero or negative limit even when the work is used up.
    if (FWork) most = std::clamp<int64_t>((FWork->Limit() - FWork->Done()) / MetafilePointWork, 1, most);
    BezierToPolyline(Control.data(), int32_t(Control.size()), out, 0.0, int32_t(most), false);
    // Charged afterwards, because the number of points is known only once the curve has been
    // sampled.
    if (FWork) FWork->Spend(MetafilePointWork * int64_t(out.size()));
    return out;
  }

  // --- Paths

  void PathAdd(const std::vector<TModelPoint>& Points, bool NewFigure, bool Closed) {
    // A line or curve that continues a path extends the last figure; if the path has none yet, one
    // is started for it.
    if (NewFigure || FPath.empty()) FPath.emplace_back();
    for (const auto& p : Points) FPath.back().Points.push_back(p);
    // Closing is one way: points added later with Closed false do not reopen the figure.
    if (Closed) FPath.back().Closed = true;
  }

  void PathOut(uint32_t Type) {
    for (TFigure& f : FPath) {
      if (f.Points.empty()) continue;
      f.Points.push_back(f.Points.front());
      // A path that is only filled leaves an outline in colour 0 and no hatch, whatever the brush
      // and pen.
      if (Type == EmrFillPath)
        Dwg::AddPolyline(FEntities, FLayer, f.Points, f.Closed, 0, -1);
      else  // a stroked path is not filled
        OutlineAndFill(f.Points, Type == EmrStrokeAndFillPath && f.Closed, f.Closed);
    }
    // Drawing uses the path up, so a second fill or stroke record without a new path adds nothing.
    FPath.clear();
  }

  // --- Text

  bool Text(const TRecord& R, bool Ansi) {
    // The text fields lie in bytes 36 to 75. The string and spacing offsets among them count from
    // the start of the record.
    if (!R.Has(36, 40)) return false;
    const int32_t refX = R.I32(36), refY = R.I32(40);
    const uint32_t nChars = R.U32(44), offString = R.U32(48), options = R.U32(52), offDx = R.U32(72);
    // With this flag the spacing array holds an X and a Y advance for each character, 8 bytes
    // instead of 4.
    const bool pdy = (options & 0x2000) != 0;
    if (!R.Has(offString, uint64_t(nChars) * (Ansi ? 1 : 2))) return false;
    // The characters: UTF-16, or bytes of the 1251 code page.
    QString chars;
    // This code page has one byte per character, which keeps the string nChars long; the loops
    // below index it by that count.
    if (Ansi)
      chars = AnsiToString(QByteArrayView(R.Data + offString, qsizetype(nChars)));
    else
      for (uint32_t i = 0; i < nChars; ++i) chars += QChar(char16_t(uint16_t(R.I16(offString + 2 * i))));
    if (nChars > 0 && offDx != 0 && !R.Has(offDx, uint64_t(nChars) * 4 * (pdy ? 2 : 1))) return false;
    // Each character becomes a text entity of its own, measured by its
    // font: many times the work of its bytes. A text past the work left is
    // left out whole; one within it counts its characters a part at a
    // time as they are made, with progress and cancel between parts.
    constexpr uint32_t PartCharacters = 1024;
    if (FWork && MetafileCharacterWork * int64_t(nChars) > FWork->Limit() - FWork->Done()) {
      FWork->Spend(MetafileCharacterWork * int64_t(nChars));  // past the limit: the work tells it
      // The record itself fits, so this is not reported as a bad one.
      return true;
    }
    const TEmfObject& f = State().Font;
    // The substitute face serves the measuring; the entities below still get the face named in the
    // file.
    QFont font(f.Face.isEmpty() ? QStringLiteral("Arial") : f.Face);
    // The height as a double: a file's INT_MIN has no negative as an int.
    const double fontHeight = std::abs(double(f.Height));
    // Qt accepts only pixel sizes above zero, so a height of 0 is measured as 1.
    font.setPixelSize(int(std::clamp(fontHeight, 1.0, double(std::numeric_limits<int32_t>::max()))));
    const QFontMetricsF m(font);
    const double tmHeight = m.height(), internal = std::max(0.0, tmHeight - fontHeight), external = m.leading();
    const uint32_t align = State().TextAlign;
    // Baseline alignment sets both bits, 8 and 16, so it has to be tested before bottom, which is
    // bit 8 alone. The results are the vertical justification codes of DXF text: 0 baseline, 1
    // bottom, 3 top.
    const int vertical = (align & 24) == 24 ? 0 : (align & 8) ? 1 : 3;
    double total = 0;
    std::vector<double> dx(nChars, 0), dy(nChars, 0);
    for (uint32_t i = 0; i < nChars; ++i) {
      if (offDx != 0) {
        dx[i] = R.I32(offDx + i * 4 * (pdy ? 2 : 1));
        if (pdy) dy[i] = R.I32(offDx + i * 8 + 4);
      } else {
        // Without a spacing array the advances come from the local font, so the positions then
        // depend on the fonts installed.
        dx[i] = m.horizontalAdvance(chars[qsizetype(i)]);
      }
      total += dx[i];
    }
    // How far before the reference point the text starts. Centring sets both bits of the mask, so
    // it is tested for the full value 6. Centred advances of 10, 8 and 6 start h at 12, and the
    // loop takes it to 2 and then -6, placing the characters at -12, -2 and +6 from the reference.
    double h = (align & 6) == 6 ? std::floor(total / 2) : (align & 6) == 2 ? total : 0;
    double v = vertical == 3 ? -(internal + m.descent()) : 0;
    // Escapement is in tenths of a degree: 900 is a quarter turn.
    const double theta = f.Escapement / 10.0 * M_PI / 180;
    double height = -double(f.Height) / MetafileParserDpi * 72 * Scale();
    // A negative Height in the file is the character height and is used as it is; a positive one
    // is the cell height and is reduced by the leading. A Height of 20 measured at 23, with no
    // external leading, keeps 20/23 of its size.
    if (height < 0 && tmHeight > 0) height = (tmHeight - internal - external) / tmHeight * -height;
    for (uint32_t i = 0; i < nChars; ++i) {
      // Charged at the start of each part: 2500 characters are counted as 1024, 1024 and 452. If
      // the work is refused, the characters already made stay.
      if (FWork && i % PartCharacters == 0 &&
          !FWork->Spend(MetafileCharacterWork * int64_t(std::min(PartCharacters, nChars - i))))
        break;
      // The offsets are turned by the escapement and rounded in logical units, before conversion.
      // The signs differ between x and y because logical Y is taken to grow downwards while the
      // angle turns counter-clockwise.
      const double x = refX - std::nearbyint(h * std::cos(theta) + v * std::sin(theta));
      const double y = refY + std::nearbyint(h * std::sin(theta) - v * std::cos(theta));
      const QString ch(chars[qsizetype(i)]);
      // The escapement is relative to the picture, so the parallelogram's own rotation is added.
      // For a block that rotation is zero, and the insert supplies it.
      TDwgEntity* e = Dwg::AddText(FEntities, FLayer, ToModel(x, y), ch, height, theta + FRotation, 0, 0, vertical,
                                   TColor(State().TextColor), f.Face, false, false, 1);
      e->StyleName = Dwg::RequireTextStyle(FEntities.Database(), f.Face, f.Weight > 500, f.Italic, f.Charset).Name();
      h -= dx[i];
      v += dy[i];
    }
    return true;
  }

  // --- Records

  bool Convert(uint32_t Type, const TRecord& R) {
    std::vector<QPointF> p;
    switch (Type) {
      case EmrMoveToEx:
        if (!R.Has(8, 8)) return false;
        // Outside a path a move draws nothing; the new position is the state machine's concern.
        if (FInPath) PathAdd({ToModel(R.I32(8), R.I32(12))}, true, false);
        return true;
      case EmrLineTo: {
        if (!R.Has(8, 8)) return false;
        const QPointF to(R.I32(8), R.I32(12));
        // Within a path just the end is added, as the start is already the figure's last point.
        // Outside one the line starts at the state's position, which still is the one before this
        // record.
        if (FInPath)
          PathAdd({ToModel(to.x(), to.y())}, false, false);
        else
          Dwg::AddLine(FEntities, FLayer, ToModel(State().Position.x(), State().Position.y()), ToModel(to.x(), to.y()),
                       TColor(State().Pen.Color));
        return true;
      }
      case EmrBeginPath:
        FPath.clear();
        FInPath = true;
        return true;
      case EmrEndPath:
        // The figures are kept: the fill or stroke record that draws them comes after the end of
        // the path.
        FInPath = false;
        return true;
      case EmrAbortPath:
        FInPath = false;
        FPath.clear();
        return true;
      case EmrCloseFigure:
        if (!FPath.empty()) FPath.back().Closed = true;
        return true;
      case EmrFillPath:
      case EmrStrokeAndFillPath:
      case EmrStrokePath:
        PathOut(Type);
        return true;
      case EmrPolygon16:
      case EmrPolygon:
      case EmrPolyline16:
      case EmrPolyline:
      case EmrPolyBezier16:
      case EmrPolyBezier: {
        // The 16-bit forms are numbered 85 to 87 and the 32-bit ones 2 to 4, so one comparison
        // tells the coordinate size.
        const bool small = Type >= EmrPolyBezier16;
        if (!Points(R, 24, small, p)) return false;
        std::vector<TModelPoint> pts = Converted(p);
        const bool polygon = Type == EmrPolygon16 || Type == EmrPolygon;
        const bool bezier = Type == EmrPolyBezier16 || Type == EmrPolyBezier;
        if (bezier) pts = Flatten(pts);
        if (pts.size() < 2) return true;
        if (polygon) pts.push_back(pts.front());
        if (FInPath)
          PathAdd(pts, true, polygon);
        else
          OutlineAndFill(pts, polygon, Type == EmrPolygon16);
        return true;
      }
      case EmrPolylineTo16:
      case EmrPolylineTo:
      case EmrPolyBezierTo16:
      case EmrPolyBezierTo: {
        const bool small = Type >= EmrPolyBezier16;
        if (!Points(R, 24, small, p)) return false;
        if (p.empty()) return true;
        // These records continue from the current position, which is the first control point of a
        // Bézier and must be there before flattening.
        std::vector<TModelPoint> pts{ToModel(State().Position.x(), State().Position.y())};
        for (const auto& m : Converted(p)) pts.push_back(m);
        if (Type == EmrPolyBezierTo16 || Type == EmrPolyBezierTo) pts = Flatten(pts);
        // The path already ends at the current position, so that first point is dropped.
        if (FInPath)
          PathAdd(std::vector<TModelPoint>(pts.begin() + 1, pts.end()), false, false);
        else if (pts.size() >= 2)
          OutlineAndFill(pts, false, false);
        return true;
      }
      case EmrPolyPolyline16:
      case EmrPolyPolyline:
      case EmrPolyPolygon16:
      case EmrPolyPolygon: {
        if (!R.Has(24, 8)) return false;
        const uint32_t polys = R.U32(24), total = R.U32(28);
        const bool small = Type >= EmrPolyPolyline16;
        // The point counts of the parts come first, then the points of all parts in one run. Two
        // parts of 3 and 4 points end their counts at byte 40, and with 16-bit points the second
        // part starts at 40 + 3 * 4 = 52.
        const uint64_t countsEnd = 32 + uint64_t(polys) * 4;
        if (!R.Has(32, uint64_t(polys) * 4) || !R.Has(countsEnd, uint64_t(total) * (small ? 4 : 8))) return false;
        // Each part an entity of its own, whatever its few bytes.
        if (FWork && !FWork->Spend(MetafilePartWork * int64_t(polys))) return true;
        const bool fill = Type == EmrPolyPolygon16 || Type == EmrPolyPolygon;
        std::vector<std::vector<TModelPoint>> rings;
        uint64_t used = 0;
        for (uint32_t i = 0; i < polys; ++i) {
          const uint32_t n = R.U32(32 + i * 4);
          // The parts' counts may not add up to more than the total, which was checked against the
          // record; this keeps the reads below inside it. Nothing has been drawn yet, so a refusal
          // leaves no half-made picture.
          if (used + n > total) return false;
          std::vector<TModelPoint> ring;
          for (uint32_t k = 0; k < n; ++k) {
            const uint32_t o = uint32_t(countsEnd + (used + k) * (small ? 4 : 8));
            ring.push_back(ToModel(small ? R.I16(o) : R.I32(o), small ? R.I16(o + 2) : R.I32(o + 4)));
          }
          used += n;
          // A part too short to draw is left out only after its points are counted as used, or the
          // parts after it would read the wrong points.
          if (ring.size() < 2) continue;
          if (fill) ring.push_back(ring.front());
          rings.push_back(std::move(ring));
        }
        if (FInPath)
          for (const auto& ring : rings) PathAdd(ring, true, fill);
        else
          Rings(rings, fill);
        return true;
      }
      case EmrRectangle:
      case EmrEllipse: {
        if (!R.Has(8, 16)) return false;
        const double l = R.I32(8), t = R.I32(12), r = R.I32(16), b = R.I32(20);
        std::vector<TModelPoint> pts;
        if (Type == EmrRectangle) {
          pts = {ToModel(l, t), ToModel(l, b), ToModel(r, b), ToModel(r, t), ToModel(l, t)};
        } else {
          TModelEllipse e;
          // Three converted corners define the ellipse, in the order upper left, lower left, lower
          // right, so it turns and skews with the transform.
          e.Leader.Corners = {ToModel(l, t), ToModel(l, b), ToModel(r, b)};
          TModelPointDynArray control;
          EllipseToBezier(e, control);
          pts = Flatten(std::vector<TModelPoint>(control.begin(), control.end()));
        }
        if (FInPath)
          PathAdd(pts, true, true);
        else
          OutlineAndFill(pts, true, false);
        return true;
      }
      case EmrSetPixelV:
        if (!R.Has(8, 12)) return false;
        // A colour takes three bytes; the top byte of the field is masked off.
        Dwg::AddPoint(FEntities, FLayer, ToModel(R.I32(8), R.I32(12)), TColor(R.U32(16) & 0xFFFFFF));
        return true;
      case EmrBitBlt:
      case EmrStretchBlt:
      case EmrStretchDIBits: {
        // xDest, yDest, cxDest, cyDest after the bounds
        if (!R.Has(24, 16)) return false;
        const double x = R.I32(24), y = R.I32(28);
        if (Type == EmrStretchDIBits && !R.Has(72, 8)) return false;
        // In this record type the destination size stands after the source fields, at 72; bytes 32
        // to 39 hold the source origin there.
        const double cx = Type == EmrStretchDIBits ? R.I32(72) : R.I32(32);
        const double cy = Type == EmrStretchDIBits ? R.I32(76) : R.I32(36);
        BlackOutline(x, y, x + cx, y + cy);
        return true;
      }
      case EmrExtTextOutW:
      case EmrExtTextOutA:
        return Text(R, Type == EmrExtTextOutA);
      case EmrAngleArc: {
        if (!R.Has(8, 20)) return false;
        const double start = R.F32(20) * M_PI / 180, sweep = R.F32(24) * M_PI / 180;
        Dwg::AddArc(FEntities, FLayer, ToModel(R.I32(8), R.I32(12)), R.U32(16) * Scale(), start, start + sweep,
                    TColor(State().Pen.Color));
        return true;
      }
      case EmrArc:
      case EmrArcTo:
      case EmrChord:
      case EmrPie:
        return Arc(Type, R);
      case EmrRoundRect:
        return RoundRect(R);
      case EmrFillRgn:
      case EmrFrameRgn:
      case EmrInvertRgn:
      case EmrPaintRgn:
        return Region(Type, R);
      case EmrMaskBlt:
      case EmrAlphaBlend:
      case EmrTransparentBlt: {
        if (!R.Has(24, 16)) return false;
        const double x = R.I32(24), y = R.I32(28);
        BlackOutline(x, y, x + R.I32(32), y + R.I32(36));
        return true;
      }
      case EmrSetDIBitsToDevice: {
        if (!R.Has(24, 24)) return false;
        const double x = R.I32(24), y = R.I32(28);
        // There is no stretching in this record, so the source size at 40 and 44 is also the size
        // drawn.
        BlackOutline(x, y, x + R.I32(40), y + R.I32(44));
        return true;
      }
      case EmrPlgBlt: {
        if (!R.Has(24, 24)) return false;
        const QPointF p0(R.I32(24), R.I32(28)), p1(R.I32(32), R.I32(36)), p2(R.I32(40), R.I32(44));
        // The record gives three corners and the fourth completes the parallelogram: (0,0), (10,2)
        // and (3,8) give (13,10). It is drawn between p1 and p2, so that the sides do not cross.
        const QPointF p3 = p1 + p2 - p0;
        Dwg::AddPolyline(FEntities, FLayer,
                         std::vector<TModelPoint>{ToModel(p0.x(), p0.y()), ToModel(p1.x(), p1.y()),
                                                  ToModel(p3.x(), p3.y()), ToModel(p2.x(), p2.y()),
                                                  ToModel(p0.x(), p0.y())},
                         true, 0, -1);
        return true;
      }
      case EmrGradientFill:
        return Gradient(R);
      default:
        // Records that only change the state end here and take effect in Advance.
        return true;  // followed by nothing here
    }
  }

  // Arcs of a box from the direction of the start point to that of the end
  // point, counter-clockwise as seen. The directions are taken in the
  // drawing (Y up), where the arc is drawn, not in logical units.
  bool Arc(uint32_t Type, const TRecord& R) {
    if (!R.Has(8, 32)) return false;
    const int32_t l = R.I32(8), t = R.I32(12), r = R.I32(16), b = R.I32(20);
    // Added as doubles, because two int corners could overflow. The centre is rounded down: sides
    // at 0 and 5 give 2.
    const double cx = std::floor((double(l) + r) / 2), cy = std::floor((double(t) + b) / 2);
    const double rx = (double(r) - l) / 2, ry = (double(b) - t) / 2;
    const TModelPoint c = ToModel(cx, cy);
    const TModelPoint s = ToModel(R.I32(24), R.I32(28)), e = ToModel(R.I32(32), R.I32(36));
    // Only the directions of the two points count; they need not lie on the curve.
    const double a1 = std::atan2(s.Y - c.Y, s.X - c.X), a2 = std::atan2(e.Y - c.Y, e.X - c.X);
    // The arc is circular, with the mean of the half sides as radius: a box of 40 by 20 gives 15
    // logical units times the scale.
    Dwg::AddArc(FEntities, FLayer, c, Scale() * (std::abs(rx) + std::abs(ry)) / 2, a1, a2, TColor(State().Pen.Color));
    if (Type != EmrChord && Type != EmrPie) return true;
    const double la1 = std::atan2(double(R.I32(28)) - cy, double(R.I32(24)) - cx);
    const double la2 = std::atan2(double(R.I32(36)) - cy, double(R.I32(32)) - cx);
    const TModelPoint e1 = ToModel(std::nearbyint(cx + rx * std::cos(la1)), std::nearbyint(cy + ry * std::sin(la1)));
    const TModelPoint e2 = ToModel(std::nearbyint(cx + rx * std::cos(la2)), std::nearbyint(cy + ry * std::sin(la2)));
    if (Type == EmrChord) {
      Dwg::AddLine(FEntities, FLayer, e1, e2, TColor(State().Pen.Color));
    } else {
      Dwg::AddLine(FEntities, FLayer, c, e1, TColor(State().Pen.Color));
      Dwg::AddLine(FEntities, FLayer, c, e2, TColor(State().Pen.Color));
    }
    return true;
  }

  // Four quarter arcs of 13 points each, then the first point again.
  bool RoundRect(const TRecord& R) {
    if (!R.Has(8, 24)) return false;
    const double l = R.I32(8), t = R.I32(12), r = R.I32(16), b = R.I32(20);
    const double cx = R.I32(24), cy = R.I32(28);
    std::vector<TModelPoint> pts;
    // Sx and Sy choose the side of the centre the quarter bulges to, and Reverse the direction of
    // travel, so that each quarter ends on the side where the next begins. Twelve steps of 7.5
    // degrees make the 90.
    auto quarter = [&](double Ox, double Oy, double Sx, double Sy, bool Reverse) {
      for (int k = 0; k <= 12; ++k) {
        const double phi = (Reverse ? 12 - k : k) * 7.5 * M_PI / 180;
        pts.push_back(ToModel(std::nearbyint(Ox + Sx * cx * std::cos(phi)), std::nearbyint(Oy - Sy * cy * std::sin(phi))));
      }
    };
    // Upper right from (R − cx, T) to (R, T + cy), lower right from
    // (R, B − cy) to (R − cx, B), lower left, upper left.
    quarter(r - cx, t + cy, 1, 1, true);
    quarter(r - cx, b - cy, 1, -1, false);
    quarter(l + cx, b - cy, -1, -1, true);
    quarter(l + cx, t + cy, -1, 1, false);
    pts.push_back(pts.front());
    OutlineAndFill(pts, true, false);
    return true;
  }

  // The rectangles of a region's data: count from its header, rectangles
  // after its 32 bytes.
  bool Region(uint32_t Type, const TRecord& R) {
    // The region data starts after fields that differ by type: a fill has a brush index before it,
    // a frame a brush index and a stroke size, the other two neither.
    const uint32_t data = Type == EmrFillRgn ? 32 : Type == EmrFrameRgn ? 40 : 28;
    if (!R.Has(24, 4) || !R.Has(data, 32)) return false;
    const uint32_t count = R.U32(data + 8);
    if (!R.Has(uint64_t(data) + 32, uint64_t(count) * 16)) return false;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t o = data + 32 + i * 16;
      const double l = R.I32(o), t = R.I32(o + 4), r = R.I32(o + 8), b = R.I32(o + 12);
      if (Type == EmrFrameRgn)
        OutlineAndFill({ToModel(l, t), ToModel(l, b), ToModel(r, b), ToModel(r, t), ToModel(l, t)}, true, false);
      else
        BlackOutline(l, t, r, b);
    }
    return true;
  }

  // Per mesh element: a triangle's three vertices (mode 2), else the
  // rectangle of its upper-left and lower-right vertices.
  bool Gradient(const TRecord& R) {
    if (!R.Has(24, 12)) return false;
    const uint32_t vertices = R.U32(24), elements = R.U32(28), mode = R.U32(32);
    // Each vertex takes 16 bytes, of which only the position, the first 8, is used. With two
    // vertices the mesh starts at 36 + 32 = 68.
    const uint64_t meshAt = 36 + uint64_t(vertices) * 16;
    const uint32_t each = mode == 2 ? 12 : 8;
    if (!R.Has(36, uint64_t(vertices) * 16) || !R.Has(meshAt, uint64_t(elements) * each)) return false;
    auto vertex = [&](uint32_t i, QPointF& P) {
      // The mesh names vertices by index, and an index past the end would read outside the vertex
      // array. Such an element is left out and the others are still drawn.
      if (i >= vertices) return false;
      P = QPointF(R.I32(36 + i * 16), R.I32(40 + i * 16));
      return true;
    };
    for (uint32_t k = 0; k < elements; ++k) {
      const uint32_t o = uint32_t(meshAt + uint64_t(k) * each);
      QPointF a, b, c;
      if (mode == 2) {
        if (!vertex(R.U32(o), a) || !vertex(R.U32(o + 4), b) || !vertex(R.U32(o + 8), c)) continue;
        Dwg::AddPolyline(FEntities, FLayer,
                         std::vector<TModelPoint>{ToModel(a.x(), a.y()), ToModel(b.x(), b.y()), ToModel(c.x(), c.y()),
                                                  ToModel(a.x(), a.y())},
                         true, 0, -1);
      } else {
        if (!vertex(R.U32(o), a) || !vertex(R.U32(o + 4), b)) continue;
        BlackOutline(a.x(), a.y(), b.x(), b.y());
      }
    }
    return true;
  }

  const TEmfState& State() const { return FMachine.State(); }

  TDwgBlock& FEntities;
  QString FLayer;
  TModelParallelogram FPar;
  double FRotation;
  TDrawingWork* FWork;
  double FFrameLeft = 0, FFrameTop = 0, FWidth = 1, FHeight = 1;
  // While a record is being converted this holds the state from before it.
  TEmfStateMachine FMachine;
  std::vector<TFigure> FPath;
  bool FInPath = false;
};

}  // namespace

// Empty data is quietly ignored, while data with a bad header throws EDwgError out of Run. With
// AsBlock the function calls itself once, with the new block as the target and AsBlock false.
void ParseMetafile(TDwgBlock& Entities, const QString& DwgLayer, const QByteArray& Metafile,
                   const TModelParallelogram& MetafileParallelogram, bool AsBlock, const QString& BlockPrefix,
                   TDrawingWork* Work) {
  if (Metafile.isEmpty()) return;
  if (!AsBlock) {
    TConverter(Entities, DwgLayer, MetafileParallelogram, Work).Run(Metafile);
    return;
  }
  const QString prefix = BlockPrefix.isEmpty() ? QStringLiteral("Metafile") : BlockPrefix;
  QString name;
  // Takes the first free number: with Metafile_1 and Metafile_2 present the block becomes
  // Metafile_3.
  for (int n = 1;; ++n) {
    name = prefix + QLatin1Char('_') + QString::number(n);
    if (!Entities.Database().FindBlock(name)) break;
  }
  TDwgBlock& block = Dwg::AddBlock(Entities.Database(), name, false);
  const double rotation = EllipseRotation(MetafileParallelogram);
  TModelParallelogram copy = MetafileParallelogram;
  // The insert turns the whole block, so the contents must be made unturned, or points and texts
  // would be rotated twice.
  SetEllipseRotation(copy, 0);
  ParseMetafile(block, DwgLayer, Metafile, copy, false, QString(), Work);
  // The block holds the picture unturned, relative to the copy's corner C1:
  // turned about the original's corner C1 it lies where the original does.
  Dwg::AddInsert(Entities, DwgLayer, MetafileParallelogram.Corners[1], block.Name(), TDoublePoint3D{1, 1, 1},
                 rotation);
}

}  // namespace tavex
