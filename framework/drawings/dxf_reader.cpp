#include "framework/drawings/dxf_reader.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <locale>
#include <map>
#include <sstream>
#include <streambuf>
#include <unordered_map>

#include "core/log/log.h"
#include "framework/drawings/dwg_utils.h"
#include "framework/drawings/dxf_curves.h"
#include "framework/drawings/dxf_text_pass.h"
#include "platform/system/ansi_codec.h"

namespace tavex {

namespace {

constexpr double Radians = M_PI / 180.0;
// Points an arc edge of a hatch becomes.
constexpr int ArcSteps = 16;

QString Decode(const std::string& S) {
  const QByteArrayView bytes(S.data(), qsizetype(S.size()));
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) text = AnsiToString(bytes);
  if (!text.contains(QStringLiteral("\\U+"))) return text;
  // \U+XXXX escapes of the characters the code page lacks. Scanned by hand:
  // a pattern compiled on first use stays for the process's life.
  const QString mark = QStringLiteral("\\U+");
  const QStringView view(text);
  auto hex = [](QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()); };
  QString out;
  qsizetype last = 0;
  for (qsizetype at = text.indexOf(mark); at >= 0; at = text.indexOf(mark, at + 1)) {
    if (at + 7 > text.size() || !std::all_of(view.begin() + at + 3, view.begin() + at + 7, hex)) continue;
    out += view.mid(last, at - last);
    out += QChar(char16_t(view.mid(at + 3, 4).toUShort(nullptr, 16)));
    last = at + 7;
    at += 6;
  }
  out += view.mid(last);
  return out;
}

bool Finite(double V) { return std::isfinite(V); }

TDoublePoint3D P(double X, double Y, double Z) {
  return TDoublePoint3D{Finite(X) ? X : 0, Finite(Y) ? Y : 0, Finite(Z) ? Z : 0};
}


}  // namespace

namespace {

// An arc edge of no radius or an elliptic one of no axis is a point, not a
// part of the boundary: ezdxf leaves it out, where joining it would draw a
// spike to its centre.
constexpr double NoLength = 1e-12;

// The points of a hatch boundary's edge, from its start to its end.
void EdgePoints(std::vector<TDoublePoint3D>& Loop, const THatchEdge& d, TCurveWork* Curves) {
  if (d.Polyline) {
    // The boundary closes itself: the last vertex's bulge turns back to the first.
    const size_t n = d.Vertices.size();
    for (size_t k = 0; k < n; ++k) {
      const THatchEdge::TVertex& v = d.Vertices[k];
      if (!Finite(v.X) || !Finite(v.Y)) continue;
      Loop.push_back(P(v.X, v.Y, 0));
      const THatchEdge::TVertex& w = d.Vertices[(k + 1) % n];
      TBulgeArc arc;
      if (n < 2 || !Finite(v.Bulge) || v.Bulge == 0 || !Finite(w.X) || !Finite(w.Y) ||
          !BulgeArc(P(v.X, v.Y, 0), P(w.X, w.Y, 0), v.Bulge, arc))
        continue;
      const int steps = std::max(2, int(std::ceil(std::abs(arc.Sweep) / (2 * M_PI) * 4 * ArcSteps)));
      for (int i = 1; i < steps; ++i) {
        const double a = arc.Start + arc.Sweep * i / steps;
        Loop.push_back(P(arc.Cx + arc.Radius * std::cos(a), arc.Cy + arc.Radius * std::sin(a), 0));
      }
    }
  } else if (d.Type == 1) {
    if (Finite(d.X1) && Finite(d.Y1)) Loop.push_back(P(d.X1, d.Y1, 0));
    if (Finite(d.X2) && Finite(d.Y2)) Loop.push_back(P(d.X2, d.Y2, 0));
  } else if (d.Type == 2 && Finite(d.Cx) && Finite(d.Cy) && Finite(d.Radius) && std::abs(d.Radius) > NoLength &&
             Finite(d.Angle1) && Finite(d.Angle2)) {
    // As an elliptic edge's: a clockwise one is the counter-clockwise arc
    // between the angles mirrored (360 - angle), taken counter-clockwise as
    // ezdxf takes it (its ends join the loop whichever way it goes); the
    // arc runs from its start to its end counter-clockwise, past 0 too, in
    // chords as fine as a bulge's.
    const double from = d.Ccw ? d.Angle1 : 2 * M_PI - d.Angle2, to = d.Ccw ? d.Angle2 : 2 * M_PI - d.Angle1;
    double sweep = std::fmod(to - from, 2 * M_PI);
    if (sweep <= 0 && to != from) sweep += 2 * M_PI;
    const int steps = std::max(2, int(std::ceil(std::abs(sweep) / (2 * M_PI) * 4 * ArcSteps)));
    std::vector<TDoublePoint3D> arc;
    for (int i = 0; i <= steps; ++i) {
      const double a = from + sweep * i / steps;
      arc.push_back(P(d.Cx + d.Radius * std::cos(a), d.Cy + d.Radius * std::sin(a), 0));
    }
    Loop.insert(Loop.end(), arc.begin(), arc.end());
  } else if (d.Type == 3 && Finite(d.Cx) && Finite(d.Cy) && Finite(d.Mx) && Finite(d.My) && Finite(d.Ratio) &&
             d.Ratio > 0 && Finite(d.Angle1) && Finite(d.Angle2) &&
             (std::abs(d.Mx) > NoLength || std::abs(d.My) > NoLength)) {
    // Its angles are those of points of the ellipse, not its parameters;
    // a clockwise one is the counter-clockwise arc between the angles
    // mirrored.
    const double ratio = std::min(d.Ratio, 1.0);
    auto param = [ratio](double Angle) { return std::atan2(std::sin(Angle) / ratio, std::cos(Angle)); };
    const double from = d.Ccw ? d.Angle1 : 2 * M_PI - d.Angle2, to = d.Ccw ? d.Angle2 : 2 * M_PI - d.Angle1;
    std::vector<TDoublePoint3D> arc;
    AppendEllipseArc(Loop, P(d.Cx, d.Cy, 0), TDoublePoint3D{d.Mx, d.My, 0}, ratio, param(from), param(to),
                     4 * ArcSteps);
  } else if (d.Type == 4) {
    for (const TDoublePoint3D& p : SplinePoints(d.Spline, Curves).Points) Loop.push_back(P(p.X, p.Y, 0));
  }
}

// Whether two ends meet as ezdxf has them meet: each coordinate within a
// billionth of the larger (or 10^-12 near 0).
bool Meet(const TDoublePoint3D& A, const TDoublePoint3D& B) {
  auto close = [](double U, double V) {
    return std::abs(U - V) <= std::max(1e-9 * std::max(std::abs(U), std::abs(V)), 1e-12);
  };
  return close(A.X, B.X) && close(A.Y, B.Y);
}

}  // namespace

const TDoublePoint3D& THatchEdgeJoin::First() const {
  const TDoublePoint3D& raw = FFront.empty() ? FBack.front() : FFront.back();
  const TDoublePoint3D& rawLast = FBack.empty() ? FFront.front() : FBack.back();
  return FReversed ? rawLast : raw;
}

const TDoublePoint3D& THatchEdgeJoin::Last() const {
  const TDoublePoint3D& raw = FFront.empty() ? FBack.front() : FFront.back();
  const TDoublePoint3D& rawLast = FBack.empty() ? FFront.front() : FBack.back();
  return FReversed ? raw : rawLast;
}

void THatchEdgeJoin::PushLast(const TDoublePoint3D& Point) { (FReversed ? FFront : FBack).push_back(Point); }

void THatchEdgeJoin::PushFirst(const TDoublePoint3D& Point) { (FReversed ? FBack : FFront).push_back(Point); }

void THatchEdgeJoin::Add(THatchLoops& Loops, const THatchEdge& Edge, TCurveWork* Curves) {
  if (Loops.empty()) return;
  FEdge.clear();
  EdgePoints(FEdge, Edge, Curves);
  if (FEdge.empty()) return;
  const size_t n = FEdge.size();
  if (Empty()) {
    FBack = FEdge;
    return;
  }
  const TDoublePoint3D &start = FEdge.front(), &end = FEdge.back();
  if (Meet(Last(), start)) {
    for (size_t k = 1; k < n; ++k) PushLast(FEdge[k]);
  } else if (Meet(Last(), end)) {
    for (size_t k = n - 1; k-- > 0;) PushLast(FEdge[k]);
  } else if (Meet(First(), end)) {
    for (size_t k = n - 1; k-- > 0;) PushFirst(FEdge[k]);
  } else if (Meet(First(), start)) {
    FReversed = !FReversed;
    for (size_t k = 1; k < n; ++k) PushLast(FEdge[k]);
  } else if (Meet(First(), Last()) && FFront.size() + FBack.size() > 1) {
    Finish(Loops);
    Loops.emplace_back();
    FBack = FEdge;
  } else {
    for (const TDoublePoint3D& p : FEdge) PushLast(p);
  }
}

void THatchEdgeJoin::Finish(THatchLoops& Loops) {
  if (Empty()) return;
  std::vector<TDoublePoint3D> loop;
  loop.reserve(FFront.size() + FBack.size());
  loop.assign(FFront.rbegin(), FFront.rend());
  loop.insert(loop.end(), FBack.begin(), FBack.end());
  if (FReversed) std::reverse(loop.begin(), loop.end());
  // A loop closes itself: its last point back on its first is left out.
  if (loop.size() > 1 && Meet(loop.front(), loop.back())) loop.pop_back();
  if (!Loops.empty()) {
    std::vector<TDoublePoint3D>& target = Loops.back();
    if (target.empty()) target = std::move(loop);
    else target.insert(target.end(), loop.begin(), loop.end());
  }
  FFront.clear();
  FBack.clear();
  FReversed = false;
}

namespace {

class TReader : public DL_CreationAdapter {
 public:
  // OwnLoops, OwnPoints: the loops of each hatch and the place of each
  // point dxflib reports, in its order, read before it (it is handed them
  // without); null when dxflib reads them.
  // Texts: the groups of each TEXT, MTEXT and ATTRIB dxflib reports, in its
  // order, read by the reader's own scan.
  // Long: the values handed to dxflib as stand-ins.
  TReader(TDwgDatabase& Db, std::vector<THatchScan>* OwnLoops, const std::vector<TDoublePoint3D>* OwnPoints,
          const std::vector<TTextGroups>& Texts, const std::vector<std::array<unsigned, 3>>& Splines,
          const TLongValues& Long, TCurveWork& Curves, const TDxfHanded& Handed)
      : FHanded(Handed),
        FDb(Db),
        FBlock(&Db.ModelSpace()),
        FOwnLoops(OwnLoops),
        FOwnPoints(OwnPoints),
        FTexts(Texts),
        FLong(Long),
        FSplines(Splines),
        FCurves(Curves) {}

  // A text style: its font (the family an R2000 file names in its ACAD
  // extended data, else its font file's name), width factor and slant.
  void addTextStyle(const DL_StyleData& d) override {
    const QString name = Text(d.name);
    if (name.isEmpty()) return;
    QString face = FStyleFamily.isEmpty() ? Text(d.primaryFontFile) : FStyleFamily;
    face = face.mid(std::max(face.lastIndexOf(QLatin1Char('/')), face.lastIndexOf(QLatin1Char('\\'))) + 1);
    if (const qsizetype dot = face.lastIndexOf(QLatin1Char('.')); dot > 0) face.truncate(dot);
    TDwgTextStyle& style = FDb.AddTextStyle(name);
    FStyleKnown = false;
    if (!face.isEmpty()) style.SetFont(face, false, false, 0, 0);
    style.WidthFactor = Finite(d.widthFactor) && d.widthFactor > 0 ? d.widthFactor : 1;
    style.Oblique = Finite(d.obliqueAngle) ? std::remainder(d.obliqueAngle, 360.0) * Radians : 0;
  }
  void addXDataApp(const std::string& App) override { FAcadData = App == "ACAD"; }
  void addXDataString(int Code, const std::string& Value) override {
    if (FAcadData && Code == 1000 && FStyleFamily.isEmpty()) FStyleFamily = Text(Value);
  }
  // Called after each object dxflib reports: its extended data is its own.
  void endSection() override {
    FAcadData = false;
    FStyleFamily.clear();
  }

  void addLayer(const DL_LayerData& data) override {
    const QString name = Text(data.name);
    if (name.isEmpty()) return;
    FDb.UseLayer(name);
    // A layer switched off has its colour negative (dxflib leaves off unset); frozen: flag 1.
    FDb.SetLayerState(name, !data.off && attributes.getColor() >= 0 && (data.flags & 1) == 0);
    FLayerColours[name.toUpper()] = Colour(attributes, TAcadColor());
    FEntityLayers.clear();  // their colours by layer may have changed
  }

  void addBlock(const DL_BlockData& data) override {
    const QString name = Text(data.name);
    Reset();
    if (name.compare(QStringLiteral("*Model_Space"), Qt::CaseInsensitive) == 0) {
      FBlock = &FDb.ModelSpace();
    } else if (name.startsWith(QStringLiteral("*Paper_Space"), Qt::CaseInsensitive)) {
      FBlock = &FDb.PaperSpace();
    } else if (TDwgBlock* existing = FDb.FindBlock(name)) {
      FBlock = existing;
    } else {
      try {
        FBlock = &FDb.AddBlock(TDoublePoint3D{data.bpx, data.bpy, data.bpz}, name);
      } catch (const EDwgError&) {
        FBlock = &FDb.PaperSpace();  // a nameless block: kept out of sight
      }
    }
  }
  void endBlock() override {
    Reset();
    FBlock = &FDb.ModelSpace();
  }
  void endEntity() override {
    FinishLeader();
    if (FHatch && !FOwnLoops) FJoin.Finish(FHatch->Loops);
    FJoin = THatchEdgeJoin();
    FHatch = nullptr;
  }
  void endSequence() override {
    FinishPolyline();
    FPolyline = nullptr;
    FPendingPolyline = false;
  }
  // What the last entity left to finish (a polyline of a tilted plane, a spline).
  void Finish() { Reset(); }

  // The dimensions whose block the drawing does not have (they show nothing:
  // the reader does not make a dimension from its points).
  int64_t DimensionsWithoutBlock() const {
    return std::count_if(FDimensionBlocks.begin(), FDimensionBlocks.end(),
                         [&](const QString& Name) { return Name.isEmpty() || !FDb.FindBlock(Name); });
  }

  // A point of the layer "Defpoints" marks what a dimension measures: not
  // drawn nor measured (ezdxf and AutoCAD's prints leave it out), nor kept
  // (it shows nothing written back either).
  void addPoint(const DL_PointData& d) override {
    TDoublePoint3D at;
    if (!FOwnPoints) {
      at = P(d.x, d.y, d.z);
    } else if (FNextOwnPoint < FOwnPoints->size()) {
      at = (*FOwnPoints)[FNextOwnPoint++];
    } else {
      return;
    }
    Reset();
    const TEntityLayer& layer = EntityLayer();
    if (layer.Name.compare(QLatin1String("defpoints"), Qt::CaseInsensitive) == 0) return;
    Add(TDwgEntityKind::Point, {at}, layer, Colour(attributes, layer.Colour));
  }
  void addLine(const DL_LineData& d) override { New(TDwgEntityKind::Line, {P(d.x1, d.y1, d.z1), P(d.x2, d.y2, d.z2)}); }
  // Arcs and circles lie in their own plane: one seen from below is
  // mirrored (its angles too), one of a tilted plane is drawn as the
  // ellipse it is seen as.
  void addArc(const DL_ArcData& d) override {
    const double radius = Finite(d.radius) ? std::abs(d.radius) : 0;
    const double start = Finite(d.angle1) ? d.angle1 * Radians : 0, end = Finite(d.angle2) ? d.angle2 * Radians : 0;
    const TOcs ocs = Ocs();
    if (!ocs.Flat) {
      TiltedEllipse(ocs, P(d.cx, d.cy, d.cz), Scaled(ocs.Ax, radius), Scaled(ocs.Ay, radius), start, end);
      return;
    }
    if (TDwgEntity* e = New(TDwgEntityKind::Arc, {ocs.ToWcs(P(d.cx, d.cy, d.cz))})) {
      e->Radius = radius;
      e->StartAngle = ocs.Mirrored ? M_PI - end : start;
      e->EndAngle = ocs.Mirrored ? M_PI - start : end;
    }
  }
  void addCircle(const DL_CircleData& d) override {
    const double radius = Finite(d.radius) ? std::abs(d.radius) : 0;
    const TOcs ocs = Ocs();
    if (!ocs.Flat) {
      TiltedEllipse(ocs, P(d.cx, d.cy, d.cz), Scaled(ocs.Ax, radius), Scaled(ocs.Ay, radius), 0, 0);
      return;
    }
    if (TDwgEntity* e = New(TDwgEntityKind::Circle, {ocs.ToWcs(P(d.cx, d.cy, d.cz))})) e->Radius = radius;
  }
  // An ellipse's centre and major axis are the drawing's; its minor axis
  // is the extrusion crossed with the major one, so seen from below it
  // turns clockwise; its arc goes between parameters 41 and 42.
  void addEllipse(const DL_EllipseData& d) override {
    if (!Finite(d.mx) || !Finite(d.my) || !Finite(d.mz) || !Finite(d.ratio) || (d.mx == 0 && d.my == 0 && d.mz == 0))
      return;
    const double ratio = std::clamp(std::abs(d.ratio), 1e-6, 1.0);
    double start = Finite(d.angle1) ? d.angle1 : 0, end = Finite(d.angle2) ? d.angle2 : 2 * M_PI;
    const TOcs ocs = Ocs();
    if (!ocs.Plain) {
      const TDoublePoint3D major{d.mx, d.my, d.mz};
      const TDoublePoint3D n = ocs.Az;
      const TDoublePoint3D minor{ratio * (n.Y * major.Z - n.Z * major.Y), ratio * (n.Z * major.X - n.X * major.Z),
                                 ratio * (n.X * major.Y - n.Y * major.X)};
      TiltedEllipse(TOcs(), P(d.cx, d.cy, d.cz), major, minor, start, end, false);
      return;
    }
    if (d.mx == 0 && d.my == 0) return;
    if (TDwgEntity* e = New(TDwgEntityKind::Ellipse, {P(d.cx, d.cy, d.cz)})) {
      e->MajorAxis = TDoublePoint3D{d.mx, d.my, 0};
      e->RadiusRatio = ratio;
      e->StartAngle = start;
      e->EndAngle = end;
    }
  }
  // A spline's points are the drawing's: drawn as the 3D polyline of its
  // curve (see SplinePoints), made once all its points came.
  void addSpline(const DL_SplineData& d) override {
    Reset();
    FSpline = std::make_unique<TSplineDefinition>();
    FSpline->Degree = int(std::min(d.degree, 100u));
    const auto given = [](double X, double Y, double Z) {
      return Finite(X) && Finite(Y) && Finite(Z) && (X != 0 || Y != 0 || Z != 0);
    };
    FSpline->StartTangent = given(d.tangentStartX, d.tangentStartY, d.tangentStartZ);
    FSpline->EndTangent = given(d.tangentEndX, d.tangentEndY, d.tangentEndZ);
    FSpline->Start = TDoublePoint3D{d.tangentStartX, d.tangentStartY, d.tangentStartZ};
    FSpline->End = TDoublePoint3D{d.tangentEndX, d.tangentEndY, d.tangentEndZ};
    FSplineLayer = EntityLayer();
    FSplineColour = Colour(attributes, FSplineLayer.Colour);
    FSplineHidden = OutOfSight();
    FSplineCounts = {d.nKnots, d.nControl, d.nFit};
    if (FNextSpline < FSplines.size()) {
      const std::array<unsigned, 3>& held = FSplines[FNextSpline++];
      for (size_t k = 0; k < 3; ++k) FSplineCounts[k] = std::min(FSplineCounts[k], held[k]);
    }
  }
  // dxflib reports as many as the spline declares, past what it holds those
  // of a spline before it: only the declared ones it holds are taken.
  void addControlPoint(const DL_ControlPointData& d) override {
    if (!FSpline || FSpline->Control.size() >= FSplineCounts[1]) return;
    FSpline->Control.push_back(P(d.x, d.y, d.z));
    FSpline->Weights.push_back(Finite(d.w) ? d.w : 1);
  }
  void addFitPoint(const DL_FitPointData& d) override {
    if (FSpline && FSpline->Fit.size() < FSplineCounts[2]) FSpline->Fit.push_back(P(d.x, d.y, d.z));
  }
  void addKnot(const DL_KnotData& d) override {
    if (FSpline && FSpline->Knots.size() < FSplineCounts[0]) FSpline->Knots.push_back(d.k);
  }
  // A polyline becomes an entity at its second vertex: one of fewer draws
  // nothing, and a file of many empty ones made and dropped an entity each.
  // Its layer and colour are its own, kept until then (a VERTEX entity's
  // attributes are the vertex's).
  void addPolyline(const DL_PolylineData& d) override {
    Reset();
    FPendingPolyline = true;
    FPendingKind = (d.flags & 8) != 0 ? TDwgEntityKind::Polyline3D : TDwgEntityKind::LWPolyline;
    FPendingClosed = (d.flags & 1) != 0;
    FPendingLayer = EntityLayer();
    FPendingColour = Colour(attributes, FPendingLayer.Colour);
    FPendingHidden = OutOfSight();
    FPendingPoints.clear();
    // A 2D polyline's vertices lie in its own plane (a 3D one's and a mesh's
    // are the drawing's).
    FPolylinePlanar = (d.flags & (8 | 16 | 64)) == 0;
    FPolylineOcs = FPolylinePlanar ? Ocs() : TOcs();
    FPolylineElevation = Finite(getExtrusion()->getElevation()) ? getExtrusion()->getElevation() : 0;
    // Its widths, where the pass found any.
    FWidths = nullptr;
    while (FNextWidths < FHanded.Widths.size() && FHanded.Widths[FNextWidths].Ordinal < FPolylineOrdinal)
      ++FNextWidths;
    if (FNextWidths < FHanded.Widths.size() && FHanded.Widths[FNextWidths].Ordinal == FPolylineOrdinal)
      FWidths = &FHanded.Widths[FNextWidths];
    ++FPolylineOrdinal;
    FVertexOrdinal = 0;
    FStartWidths.clear();
    FEndWidths.clear();
  }
  // A vertex's bulge makes the segment to the next one an arc (a 3D
  // polyline has none); bulges are kept only by a polyline that has one.
  void addVertex(const DL_VertexData& d) override {
    const size_t ordinal = FVertexOrdinal++;
    if (!Finite(d.x) || !Finite(d.y)) return;
    if (FWidths && (FPolyline || FPendingPolyline)) {
      std::array<double, 2> w{FWidths->DefaultStart, FWidths->DefaultEnd};
      if (FWidths->Light) w = {0, 0};
      if (ordinal < FWidths->Vertices.size())
        for (size_t k = 0; k < 2; ++k)
          if (!std::isnan(FWidths->Vertices[ordinal][k])) w[k] = FWidths->Vertices[ordinal][k];
      // A light polyline's constant width is every vertex's (as AutoCAD and ezdxf draw it).
      if (FWidths->Light && FWidths->Constant && FWidths->ConstantWidth != 0)
        w = {FWidths->ConstantWidth, FWidths->ConstantWidth};
      FStartWidths.push_back(std::abs(w[0]));
      FEndWidths.push_back(std::abs(w[1]));
    }
    // Seen from below, mirrored and its arcs turned the other way; of a
    // tilted plane, converted once it is whole.
    // A 2D polyline's vertices lie at its elevation (a block's heights
    // count under a tilted plane).
    TDoublePoint3D v = P(d.x, d.y, FPolylinePlanar ? FPolylineElevation : Finite(d.z) ? d.z : 0);
    double bulge = FPendingKind == TDwgEntityKind::LWPolyline && Finite(d.bulge) ? d.bulge : 0;
    if (FPolylineOcs.Flat && !FPolylineOcs.Plain) {
      v = FPolylineOcs.ToWcs(v);
      if (FPolylineOcs.Mirrored) bulge = -bulge;
    }
    if (FPolyline) {
      FPolyline->Points.push_back(v);
      if (bulge != 0 && FPolyline->Bulges.empty()) FPolyline->Bulges.resize(FPolyline->Points.size() - 1, 0.0);
      if (!FPolyline->Bulges.empty()) FPolyline->Bulges.push_back(bulge);
    } else if (FPendingPolyline) {
      FPendingPoints.push_back(v);
      FPendingBulges[FPendingPoints.size() - 1] = bulge;
      if (FPendingPoints.size() < 2) return;
      FPendingPolyline = false;
      FPolyline = Add(FPendingKind, std::move(FPendingPoints), FPendingLayer, FPendingColour, FPendingHidden);
      FPolyline->Closed = FPendingClosed;
      if (FPendingBulges[0] != 0 || FPendingBulges[1] != 0)
        FPolyline->Bulges.assign(FPendingBulges.begin(), FPendingBulges.end());
      FPendingPoints = {};
    }
  }
  void addSolid(const DL_SolidData& d) override { Quad(TDwgEntityKind::Solid, d, Ocs()); }
  void addTrace(const DL_TraceData& d) override { Quad(TDwgEntityKind::Solid, d, Ocs()); }
  void add3dFace(const DL_3dFaceData& d) override {
    Quad(TDwgEntityKind::Face3D, d, TOcs());
    while (FNextFace < FHanded.Faces.size() && FHanded.Faces[FNextFace].Ordinal < FFaceOrdinal) ++FNextFace;
    if (FNextFace < FHanded.Faces.size() && FHanded.Faces[FNextFace].Ordinal == FFaceOrdinal && FLastFace)
      FLastFace->InvisibleEdges = FHanded.Faces[FNextFace].Flags & 15;
    ++FFaceOrdinal;
  }
  // A dimension shows its block (its lines, arrows and the text of its
  // value), whose parts lie where the drawing has them, moved by its point
  // 12 in its own plane where it has one (as ezdxf draws it): an insert of
  // that block. dxflib reports the kinds 0 to 6 (70 & 7).
  void Dimension() {
    Reset();
    while (FNextDimension < FHanded.Dimensions.size() && (FHanded.Dimensions[FNextDimension].Type & 7) == 7)
      ++FNextDimension;
    if (FNextDimension >= FHanded.Dimensions.size()) return;
    const TDimensionGroups& g = FHanded.Dimensions[FNextDimension++];
    const QString name = Text(g.Block);
    // Whether its block is there is known once every block came.
    FDimensionBlocks.push_back(name);
    if (name.isEmpty()) return;
    TDoublePoint3D at{0, 0, 0};
    if (g.Moved) {
      const TDoublePoint3D& n = g.Normal;
      const bool plain = n.X == 0 && n.Y == 0 && n.Z > 0;
      at = plain || !Finite(n.X) || !Finite(n.Y) || !Finite(n.Z) ? P(g.At.X, g.At.Y, g.At.Z)
                                                                 : OcsOfExtrusion(n.X, n.Y, n.Z).ToWcs(P(g.At.X, g.At.Y, g.At.Z));
    }
    if (const TDwgBlock* block = FDb.FindBlock(name))
      at = TDoublePoint3D{at.X + block->Origin.X, at.Y + block->Origin.Y, at.Z + block->Origin.Z};
    if (TDwgEntity* e = New(TDwgEntityKind::Insert, {at})) e->BlockName = name;
  }
  void addDimLinear(const DL_DimensionData&, const DL_DimLinearData&) override { Dimension(); }
  void addDimAlign(const DL_DimensionData&, const DL_DimAlignedData&) override { Dimension(); }
  void addDimRadial(const DL_DimensionData&, const DL_DimRadialData&) override { Dimension(); }
  void addDimDiametric(const DL_DimensionData&, const DL_DimDiametricData&) override { Dimension(); }
  void addDimAngular(const DL_DimensionData&, const DL_DimAngular2LData&) override { Dimension(); }
  void addDimAngular3P(const DL_DimensionData&, const DL_DimAngular3PData&) override { Dimension(); }
  void addDimOrdinate(const DL_DimensionData&, const DL_DimOrdinateData&) override { Dimension(); }
  // A leader: its vertices joined, and its arrow at the first (by its
  // dimension style's arrow block and size), made once its vertices came.
  void addLeader(const DL_LeaderData&) override {
    Reset();
    FLeaderOpen = true;
    FLeaderLayer = EntityLayer();
    FLeaderColour = Colour(attributes, FLeaderLayer.Colour);
    FLeaderHidden = OutOfSight();
    FLeaderPoints.clear();
    FLeaderGroups = FNextLeader < FHanded.Leaders.size() ? FHanded.Leaders[FNextLeader++] : TLeaderGroups();
  }
  void addLeaderVertex(const DL_LeaderVertexData& d) override {
    if (FLeaderOpen && Finite(d.x) && Finite(d.y) && FLeaderPoints.size() < 65536) FLeaderPoints.push_back(P(d.x, d.y, d.z));
  }
  void addText(const DL_TextData& d) override { LineText(d, NextText()); }
  // An attribute of the insert before it, drawn as a text where it stands,
  // unless flagged invisible.
  void addAttribute(const DL_AttributeData& d) override {
    const TTextGroups& own = NextText();
    if ((own.Flags & 1) != 0) {
      Reset();
      return;
    }
    LineText(d, own);
  }
  // An MTEXT longer than 250 characters comes as chunks of 250 before the
  // entity, which holds the last: joined as bytes, so a character the code
  // page or UTF-8 splits across two chunks decodes whole.
  void addMTextChunk(const std::string& text) override { FMTextChunks += text; }
  void addMText(const DL_MTextData& d) override {
    std::string whole = std::move(FMTextChunks);
    FMTextChunks.clear();
    whole += d.text;
    // Its turn as the file gives it (degrees, or the direction of its X
    // axis): dxflib takes group 50 for radians or degrees by a state of its
    // own.
    const TTextGroups& own = NextText();
    if (TDwgEntity* e = New(TDwgEntityKind::MText, {P(d.ipx, d.ipy, d.ipz)})) {
      e->Text = Text(whole);
      e->Height = Finite(d.height) ? d.height : 0;
      e->Width = Finite(d.width) ? d.width : 0;
      e->Rotation = own.Rotation(0);
      // Its point and direction are the drawing's; seen from below, its
      // lines are upside down (as ezdxf and AutoCAD draw it).
      if (const TOcs ocs = Ocs(); !ocs.Plain && ocs.Az.Z < 0) e->TextGeneration = 4;
      e->StyleName = Text(d.style);
      e->AttachmentPoint = std::clamp(d.attachmentPoint, 1, 9);
      const TDwgTextStyle* style = Style(e->StyleName);
      e->WidthFactor = style ? style->WidthFactor : 1;
      e->Oblique = style ? style->Oblique : 0;
    }
  }
  // An insert's point, turn and block lie in its own plane: seen from
  // below, the block is mirrored (its X and height scales and column
  // spacing turned over, its turn the other way); on a tilted plane, the insert keeps the
  // plane, which carries its turned and scaled block into the drawing.
  void addInsert(const DL_InsertData& d) override {
    const TOcs ocs = Ocs();
    if (TDwgEntity* e = New(TDwgEntityKind::Insert, {ocs.ToWcs(P(d.ipx, d.ipy, d.ipz))})) {
      e->BlockName = Text(d.name);
      e->Scales = TDoublePoint3D{Finite(d.sx) ? d.sx : 1, Finite(d.sy) ? d.sy : 1, Finite(d.sz) ? d.sz : 1};
      e->Rotation = Finite(d.angle) ? d.angle * Radians : 0;
      if (ocs.Mirrored) {
        e->Rotation = -e->Rotation;
        e->Scales.X = -e->Scales.X;
        e->Scales.Z = -e->Scales.Z;  // its heights go down (seen through a tilted insert)
      } else if (!ocs.Plain) {
        e->Extrusion = ocs.Az;
      }
      // The file's counts are 16-bit; a copy too many is the drawing's
      // limit of work to stop.
      e->Columns = std::clamp(d.cols, 1, 32767);
      e->Rows = std::clamp(d.rows, 1, 32767);
      e->ColumnSpacing = Finite(d.colSp) ? (ocs.Mirrored ? -d.colSp : d.colSp) : 0;
      e->RowSpacing = Finite(d.rowSp) ? d.rowSp : 0;
    }
  }
  // A hatch's boundary and pattern lie in its own plane. One not filled
  // solid is drawn by its pattern's lines.
  void addHatch(const DL_HatchData& d) override {
    FHatch = New(TDwgEntityKind::Hatch, {});
    FHatch->SolidFill = d.solid;
    FHatch->PatternName = d.solid ? QStringLiteral("SOLID") : Text(d.pattern);
    if (FOwnLoops && FNextOwnLoops < FOwnLoops->size()) {
      THatchScan& scan = (*FOwnLoops)[FNextOwnLoops++];
      FHatch->Loops = std::move(scan.Loops);
      FHatch->HatchStyle = std::clamp(scan.Style, 0, 2);
      if (std::any_of(scan.LoopFlags.begin(), scan.LoopFlags.end(), [](int32_t f) { return f != 0; }))
        FHatch->LoopFlags = std::move(scan.LoopFlags);
      if (!d.solid) FHatch->PatternLines = std::move(scan.Pattern);
    }
    const double elevation = Finite(getExtrusion()->getElevation()) ? getExtrusion()->getElevation() : 0;
    if (const TOcs ocs = Ocs(); ocs.Plain) {
      // At its height all the same (a block's heights count under a tilted
      // insert).
      if (elevation != 0)
        for (auto& loop : FHatch->Loops)
          for (TDoublePoint3D& p : loop) p.Z = elevation;
    } else {
      for (auto& loop : FHatch->Loops)
        for (TDoublePoint3D& p : loop) p = ocs.ToWcs(TDoublePoint3D{p.X, p.Y, elevation});
      for (TDwgPatternLine& line : FHatch->PatternLines) {
        const TDoublePoint3D base = ocs.ToWcs(TDoublePoint3D{line.Base.X, line.Base.Y, 0});
        const TDoublePoint3D offset = ocs.ToWcs(TDoublePoint3D{line.Offset.X, line.Offset.Y, 0});
        line.Angle = ocs.AngleToWcs(line.Angle);
        line.Base = TDoublePoint{base.X, base.Y};
        line.Offset = TDoublePoint{offset.X, offset.Y};
      }
    }
  }
  void addHatchLoop(const DL_HatchLoopData&) override {
    if (!FHatch || FOwnLoops) return;
    FJoin.Finish(FHatch->Loops);
    FHatch->Loops.emplace_back();
  }
  void addHatchEdge(const DL_HatchEdgeData& d) override {
    if (!FHatch || FOwnLoops || FHatch->Loops.empty() || !d.defined) return;
    // A damaged file can leave dxflib's direction flag never set, so its
    // byte is read as it lies: any value but 0 turns counter-clockwise.
    unsigned char flag = 0;
    std::memcpy(&flag, &d.ccw, 1);
    THatchEdge edge;
    edge.Type = d.type;
    edge.X1 = d.x1, edge.Y1 = d.y1, edge.X2 = d.x2, edge.Y2 = d.y2, edge.Cx = d.cx, edge.Cy = d.cy, edge.Radius = d.radius;
    edge.Angle1 = d.angle1, edge.Angle2 = d.angle2, edge.Ccw = flag != 0;
    // dxflib keeps only lines and arcs.
    if (edge.Type == 1 || edge.Type == 2) FJoin.Add(FHatch->Loops, edge);
  }

 private:
  // A text or name dxflib reports, its long values put back, decoded.
  QString Text(const std::string& S) const { return Decode(FLong.Expand(S)); }

  TAcadColor Colour(const DL_Attributes& A, const TAcadColor& ByLayer) const {
    TAcadColor c;
    const int rgb = A.getColor24();
    if (rgb >= 0) {
      c.SetRGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
      return c;
    }
    const int index = A.getColor();
    if (index == 256 || index < 0) return ByLayer;  // negative: a layer switched off
    const TColor t = Dwg::StandardColorTable(uint8_t(std::clamp(index, 0, 255)));
    c.SetRGB(t & 0xFF, (t >> 8) & 0xFF, (t >> 16) & 0xFF);
    return c;
  }

  void Reset() {
    FinishLeader();
    FinishPolyline();
    FinishSpline();
    FPolyline = nullptr;
    if (FHatch && !FOwnLoops) FJoin.Finish(FHatch->Loops);
    FJoin = THatchEdgeJoin();
    FHatch = nullptr;
    FPendingPolyline = false;
  }

  // A text's style, looked up once for a run of texts naming it.
  const TDwgTextStyle* Style(const QString& Name) {
    if (!FStyleKnown || Name != FStyleName) {
      FStyleName = Name;
      FStyle = FDb.FindTextStyle(Name);
      FStyleKnown = true;
    }
    return FStyle;
  }

  // The own groups of the next text dxflib reports (none past the scan's).
  const TTextGroups& NextText() {
    static const TTextGroups none;
    return FNextText < FTexts.size() ? FTexts[FNextText++] : none;
  }

  // A TEXT or an attribute: its alignment (72, 73 or 74, the second point
  // 11 where given), width factor and slant its own where written, else
  // its style's.
  void LineText(const DL_TextData& d, const TTextGroups& Own) {
    TDwgEntity* e = New(TDwgEntityKind::Text, {P(d.ipx, d.ipy, d.ipz)});
    if (!e) return;
    const TOcs ocs = Ocs();
    e->Text = Text(d.text);
    e->Height = Finite(d.height) ? d.height : 0;
    e->Rotation = Finite(d.angle) ? d.angle : 0;
    e->StyleName = Text(d.style);
    e->HorizontalAlignment = std::clamp(Own.Horizontal ? Own.Alignment : d.hJustification, 0, 5);
    e->VerticalAlignment = std::clamp(d.vJustification, 0, 3);
    e->TextAlignmentPoint = Own.Aligned ? P(Own.AlignX, Own.AlignY, Finite(d.apz) ? d.apz : 0) : e->Points[0];
    const TDwgTextStyle* style = Style(e->StyleName);
    e->WidthFactor = Own.Width && Finite(d.xScaleFactor) && d.xScaleFactor > 0 ? d.xScaleFactor
                     : style                                                  ? style->WidthFactor
                                                                              : 1;
    e->Oblique = Own.Slanted ? Own.Oblique : style ? style->Oblique : 0;
    e->TextGeneration = Own.Generation & 6;
    // Its points and turn lie in its own plane. Seen from below, the text
    // is mirrored: turned the other way, upside down (the same as ezdxf's
    // turn about the extrusion and mirror in X).
    if (!ocs.Plain) {
      e->Points[0] = ocs.ToWcs(e->Points[0]);
      e->TextAlignmentPoint = ocs.ToWcs(e->TextAlignmentPoint);
      e->Rotation = ocs.AngleToWcs(e->Rotation);
      if (ocs.Az.Z < 0) e->TextGeneration ^= 4;
    }
  }

  // An entity's layer as the file names it: its name decoded (null: none,
  // the entity stays on "0") and the colour "by layer" of its entities.
  struct TEntityLayer {
    QString Name;
    TAcadColor Colour;
  };

  // The current entity's layer, decoded and looked up once per name the
  // file uses, not once per entity.
  const TEntityLayer& EntityLayer() {
    const std::string& raw = attributes.getLayer();
    const auto [known, added] = FEntityLayers.try_emplace(raw);
    if (!added) return known->second;
    TEntityLayer& layer = known->second;
    layer.Name = Text(raw);
    if (layer.Name.isEmpty()) layer.Name = QString();
    if (!FLayerColours.empty()) {
      const auto it = FLayerColours.find(layer.Name.isNull() ? QStringLiteral("0") : layer.Name.toUpper());
      if (it != FLayerColours.end()) layer.Colour = it->second;
    }
    return layer;
  }

  // Whether the current entity is one ezdxf does not draw in model space:
  // flagged invisible (60), or of paper space (67).
  bool OutOfSight() const {
    return attributes.isInPaperSpace() || (!FHanded.Hidden.empty() && FHanded.Hidden.count(attributes.getHandle()) > 0);
  }

  // An entity made in the block being read, or (OutOfSight: 1, -1 the
  // current entity's) in paper space, neither drawn nor written.
  TDwgEntity* Add(TDwgEntityKind Kind, std::vector<TDoublePoint3D> Points, const TEntityLayer& Layer,
                  const TAcadColor& Colour, int Hidden = -1) {
    const bool away = Hidden < 0 ? OutOfSight() : Hidden > 0;
    TDwgEntity* e = (away ? &FDb.PaperSpace() : FBlock)->AddEntity(Kind);
    e->Points = std::move(Points);
    if (!Layer.Name.isNull()) e->SetLayer(Layer.Name);
    e->SetTrueColor(Colour);
    return e;
  }

  TDwgEntity* New(TDwgEntityKind Kind, std::vector<TDoublePoint3D> Points) {
    Reset();
    const TEntityLayer& layer = EntityLayer();
    return Add(Kind, std::move(Points), layer, Colour(attributes, layer.Colour));
  }

  void Quad(TDwgEntityKind Kind, const DL_TraceData& d, const TOcs& Ocs) {
    FLastFace = New(Kind, {Ocs.ToWcs(P(d.x[0], d.y[0], d.z[0])), Ocs.ToWcs(P(d.x[1], d.y[1], d.z[1])),
               Ocs.ToWcs(P(d.x[2], d.y[2], d.z[2])), Ocs.ToWcs(P(d.x[3], d.y[3], d.z[3]))});
  }

  // The current entity's own coordinate system, by its extrusion.
  TOcs Ocs() {
    const double* n = getExtrusion()->getDirection();
    if (n[0] == 0 && n[1] == 0 && n[2] > 0) return TOcs();
    return OcsOfExtrusion(n[0], n[1], n[2]);
  }

  static TDoublePoint3D Scaled(const TDoublePoint3D& V, double K) { return TDoublePoint3D{V.X * K, V.Y * K, V.Z * K}; }

  // A curve centre + U cos t + V sin t from parameter Start to End (equal:
  // whole) in space (U, V in Ocs when given), drawn as the ellipse its
  // projection on the drawing's plane is: the conjugate half-axes U, V
  // seen there turned into its principal ones.
  void TiltedEllipse(const TOcs& Ocs, const TDoublePoint3D& Centre, TDoublePoint3D U, TDoublePoint3D V, double Start,
                     double End, bool InOcs = true) {
    const TDoublePoint3D c = InOcs ? Ocs.ToWcs(Centre) : Centre;
    const double ux = U.X, uy = U.Y, vx = V.X, vy = V.Y;
    const double t0 = 0.5 * std::atan2(2 * (ux * vx + uy * vy), (ux * ux + uy * uy) - (vx * vx + vy * vy));
    double ax = ux * std::cos(t0) + vx * std::sin(t0), ay = uy * std::cos(t0) + vy * std::sin(t0);
    double bx = -ux * std::sin(t0) + vx * std::cos(t0), by = -uy * std::sin(t0) + vy * std::cos(t0);
    double shift = t0;
    if (std::hypot(bx, by) > std::hypot(ax, ay)) {
      std::swap(ax, bx), std::swap(ay, by);
      bx = -bx, by = -by;
      shift += M_PI / 2;
    }
    const double a = std::hypot(ax, ay), b = std::hypot(bx, by);
    if (!Finite(a) || !Finite(b) || a == 0) return;
    const bool whole = Start == End;
    // A curve seen from below runs clockwise there: its parameter backwards.
    const bool backwards = ax * by - ay * bx < 0;
    if (TDwgEntity* e = New(TDwgEntityKind::Ellipse, {c})) {
      e->MajorAxis = TDoublePoint3D{ax, ay, 0};
      e->RadiusRatio = std::clamp(b / a, 1e-6, 1.0);
      if (!whole) {
        e->StartAngle = backwards ? shift - End : Start - shift;
        e->EndAngle = backwards ? shift - Start : End - shift;
      }
    }
  }

  // A polyline of a tilted plane keeps its vertices, bulges and elevation
  // in the plane, and the plane: its arcs become points as it is drawn, a
  // part at a time (made here, all at once, 30,000 arcs took 300 MB).
  void FinishPolyline() {
    // Its band, where it has one (one of a tilted plane is drawn as its line).
    if (FPolyline && FPolylineOcs.Flat && FStartWidths.size() == FPolyline->Points.size() &&
        FPolyline->Kind() == TDwgEntityKind::LWPolyline &&
        (std::any_of(FStartWidths.begin(), FStartWidths.end(), [](double w) { return w > 0; }) ||
         std::any_of(FEndWidths.begin(), FEndWidths.end(), [](double w) { return w > 0; }))) {
      FPolyline->StartWidths = std::move(FStartWidths);
      FPolyline->EndWidths = std::move(FEndWidths);
    }
    FStartWidths.clear();
    FEndWidths.clear();
    FWidths = nullptr;
    if (FPolyline && !FPolylineOcs.Flat && FPolyline->Kind() == TDwgEntityKind::LWPolyline)
      FPolyline->Extrusion = FPolylineOcs.Az;
    FPolylineOcs = TOcs();
  }

  void FinishLeader() {
    if (!FLeaderOpen) return;
    FLeaderOpen = false;
    std::vector<TDoublePoint3D> points = std::move(FLeaderPoints);
    FLeaderPoints.clear();
    if (points.size() < 2) return;
    const TDoublePoint3D tip = points[0], next = points[1];
    const bool flat = std::all_of(points.begin(), points.end(), [&](const TDoublePoint3D& p) { return p.Z == tip.Z; });
    Add(flat ? TDwgEntityKind::LWPolyline : TDwgEntityKind::Polyline3D, std::move(points), FLeaderLayer, FLeaderColour, FLeaderHidden);
    if (FLeaderGroups.Arrow == 0) return;
    TDimStyleGroups style;
    if (const auto it = FHanded.DimStyles.find(FLeaderGroups.Style); it != FHanded.DimStyles.end()) style = it->second;
    const double size = std::abs(style.ArrowSize * (style.Scale == 0 ? 1 : style.Scale));
    if (!Finite(size) || size == 0) return;
    const double turn = std::atan2(tip.Y - next.Y, tip.X - next.X);
    // An arrow block of its own, where the style names one the drawing has.
    if (const auto it = FHanded.BlockRecords.find(style.ArrowBlock); it != FHanded.BlockRecords.end()) {
      const QString name = Text(it->second);
      if (const TDwgBlock* block = FDb.FindBlock(name)) {
        TDwgEntity* e = Add(TDwgEntityKind::Insert, {tip}, FLeaderLayer, FLeaderColour, FLeaderHidden);
        e->BlockName = block->Name();
        e->Scales = TDoublePoint3D{size, size, size};
        e->Rotation = turn;
        return;
      }
    }
    // The closed filled arrow: a triangle of its size, its tip on the first vertex.
    const double h = std::sin(18.924644 / 2 * Radians) * size, c = std::cos(turn), s = std::sin(turn);
    auto at = [&](double X, double Y) { return TDoublePoint3D{tip.X + X * c - Y * s, tip.Y + X * s + Y * c, tip.Z}; };
    Add(TDwgEntityKind::Solid, {at(-size, h), at(0, 0), at(-size, -h), at(-size, -h)}, FLeaderLayer, FLeaderColour, FLeaderHidden);
  }

  void FinishSpline() {
    if (!FSpline) return;
    const std::unique_ptr<TSplineDefinition> spline = std::move(FSpline);
    if (spline->Weights.size() != spline->Control.size() ||
        std::all_of(spline->Weights.begin(), spline->Weights.end(), [](double w) { return w == 1; }))
      spline->Weights.clear();
    std::vector<TDoublePoint3D> points = SplinePoints(*spline, &FCurves).Points;
    if (points.size() < 2) return;
    Add(TDwgEntityKind::Polyline3D, std::move(points), FSplineLayer, FSplineColour, FSplineHidden);
  }

  const TDxfHanded& FHanded;
  TDwgDatabase& FDb;
  TDwgBlock* FBlock;
  // The polyline's widths the pass found, and its vertices' so far.
  const TPolylineWidths* FWidths = nullptr;
  size_t FNextWidths = 0, FPolylineOrdinal = 0, FVertexOrdinal = 0;
  std::vector<double> FStartWidths, FEndWidths;
  size_t FNextFace = 0, FFaceOrdinal = 0;
  TDwgEntity* FLastFace = nullptr;
  size_t FNextDimension = 0, FNextLeader = 0;
  std::vector<QString> FDimensionBlocks;
  // The leader being read.
  bool FLeaderOpen = false;
  TLeaderGroups FLeaderGroups;
  TEntityLayer FLeaderLayer;
  TAcadColor FLeaderColour;
  bool FLeaderHidden = false;
  std::vector<TDoublePoint3D> FLeaderPoints;
  TDwgEntity* FPolyline = nullptr;
  TDwgEntity* FHatch = nullptr;
  // The loop of dxflib's edges being joined (when it reads the boundaries).
  THatchEdgeJoin FJoin;
  std::vector<THatchScan>* FOwnLoops;
  size_t FNextOwnLoops = 0;
  const std::vector<TDoublePoint3D>* FOwnPoints;
  size_t FNextOwnPoint = 0;
  const std::vector<TTextGroups>& FTexts;
  size_t FNextText = 0;
  const TLongValues& FLong;
  // Within the ACAD application's extended data; the family it names for a style.
  bool FAcadData = false;
  QString FStyleFamily;
  // The style the last text named (styles come before texts in a file).
  bool FStyleKnown = false;
  QString FStyleName;
  const TDwgTextStyle* FStyle = nullptr;
  // A polyline begun, not yet of two vertices.
  bool FPendingPolyline = false;
  TDwgEntityKind FPendingKind = TDwgEntityKind::LWPolyline;
  bool FPendingClosed = false;
  TEntityLayer FPendingLayer;
  TAcadColor FPendingColour;
  bool FPendingHidden = false;
  std::vector<TDoublePoint3D> FPendingPoints;
  std::array<double, 2> FPendingBulges{};
  // The plane of the polyline being read (its vertices converted as they
  // come when flat, at its end when tilted).
  TOcs FPolylineOcs;
  bool FPolylinePlanar = false;
  double FPolylineElevation = 0;
  // The spline being read, its layer and colour.
  std::unique_ptr<TSplineDefinition> FSpline;
  TEntityLayer FSplineLayer;
  TAcadColor FSplineColour;
  bool FSplineHidden = false;
  // Its declared knots, control points and fit points.
  std::array<unsigned, 3> FSplineCounts{};
  // The groups each spline holds, by the pass before dxflib.
  const std::vector<std::array<unsigned, 3>>& FSplines;
  size_t FNextSpline = 0;
  // What the splines may still make.
  TCurveWork& FCurves;
  // The chunks of the MTEXT being read, before the entity.
  std::string FMTextChunks;
  std::map<QString, TAcadColor> FLayerColours;
  // By the layer name's bytes in the file.
  std::unordered_map<std::string, TEntityLayer> FEntityLayers;
};

// The bytes dxflib reads, a block at a time: each block counts its bytes to
// the work of opening (its progress), and those of the file left out within
// it, and a cancelled opening ends the stream there.
class TReadingBuffer : public std::streambuf {
 public:
  TReadingBuffer(const char* Data, size_t Size, const std::vector<TLeftOut>& LeftOut, TDrawingWork* Work)
      : FData(Data), FSize(Size), FLeftOut(LeftOut), FWork(Work) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (FDone >= FSize) return traits_type::eof();
    const size_t n = std::min(Block, FSize - FDone);
    int64_t units = int64_t(n);
    for (; FNextLeftOut < FLeftOut.size() && (FLeftOut[FNextLeftOut].At < FDone + n || FDone + n == FSize);
         ++FNextLeftOut)
      units += FLeftOut[FNextLeftOut].Bytes;
    if (FWork && !FWork->Spend(units)) return traits_type::eof();
    char* begin = const_cast<char*>(FData + FDone);  // read, never written
    setg(begin, begin, begin + n);
    FDone += n;
    return traits_type::to_int_type(*gptr());
  }

 private:
  // A step of progress a block.
  static constexpr size_t Block = size_t(TDrawingWork::ProgressStep);
  const char* FData;
  size_t FSize;
  const std::vector<TLeftOut>& FLeftOut;
  size_t FNextLeftOut = 0;
  size_t FDone = 0;
  TDrawingWork* FWork;
};

}  // namespace

namespace {

// What the curves of a reading may make (see TCurveWork): as many points as
// a drawing's walk draws, and two a byte of the file more, so a file of
// many splines draws them all while a few bytes never make millions.
int64_t ReadingCurveWork(qsizetype Bytes) { return DrawingWorkLimit + 2 * int64_t(Bytes); }

// Splines not drawn as their curve, told in the log.
void LogSplineForms(const TCurveWork& Curves, int64_t Limit) {
  if (Curves.Damaged > 0)
    LogMessage(QStringLiteral("Чертёж DXF: сплайнов, чьи точки не дают кривой (вне допустимых чисел), — %1; "
                              "они показаны ломаной по своим точкам")
                   .arg(Curves.Damaged),
               lpMain);
  if (Curves.OverWork > 0)
    LogMessage(QStringLiteral("Чертёж DXF: кривые сплайнов требуют больше %L1 операций; ещё %2 сплайнов показаны "
                              "ломаной по своим точкам")
                   .arg(Limit)
                   .arg(Curves.OverWork),
               lpMain);
  if (Curves.Refused > 0)
    LogMessage(QStringLiteral("Чертёж DXF: сплайнов с точками вне допустимых чисел — %1; они не показаны")
                   .arg(Curves.Refused),
               lpMain);
}

// The entities of kinds the reader does not draw, named in the log with
// their numbers, so that a drawing shown without them says so.
void LogLeftOutKinds(const std::map<std::string, int64_t>& Kinds) {
  if (Kinds.empty()) return;
  QStringList named;
  for (const auto& [name, count] : Kinds) {
    if (named.size() == 20) {
      named << QStringLiteral("и ещё видов: %1").arg(Kinds.size() - 20);
      break;
    }
    named << QStringLiteral("%1 — %2").arg(Decode(name).left(64)).arg(count);
  }
  LogMessage(QStringLiteral("Чертёж DXF: не показаны объекты видов, которые программа не рисует: %1")
                 .arg(named.join(QStringLiteral(", "))),
             lpMain);
}

std::unique_ptr<TDwgDatabase> Read(const QByteArray& Data, TDrawingWork* Work, bool DxflibHatches,
                                   bool DxflibPoints, qsizetype* LinesHandedOver) {
  // The pass over the lines, then dxflib's reading: about as long as each other.
  if (Work) Work->SetExpected(2 * int64_t(Data.size()));
  TCurveWork curves(ReadingCurveWork(Data.size()), Work);
  TDxfHanded text;
  if (!PassDxfLines(Data, DxflibHatches, DxflibPoints, Work, &curves, text)) return nullptr;
  if (LinesHandedOver) *LinesHandedOver = text.Lines;
  const QByteArray& handed = text.Copied ? text.Copy : Data;
  auto db = std::make_unique<TDwgDatabase>();
  TReader reader(*db, text.OwnHatches ? &text.HatchLoops : nullptr, text.OwnPoints ? &text.PointPlaces : nullptr,
                 text.Texts, text.Splines, text.Long, curves, text);
  DL_Dxf dxf;
  if (Work) Work->SetExpected(Work->Done() + handed.size() + text.LeftOutBytes);
  TReadingBuffer buffer(handed.constData(), size_t(handed.size()), text.LeftOut, Work);
  std::istream stream(&buffer);
  try {
    if (!dxf.in(stream, &reader)) return nullptr;
    reader.Finish();
  } catch (const std::exception&) {
    return nullptr;
  }
  curves.Flush();
  if (Work && !Work->Going()) return nullptr;
  LogSplineForms(curves, ReadingCurveWork(Data.size()));
  LogLeftOutKinds(text.LeftOutKinds);
  if (const int64_t lost = reader.DimensionsWithoutBlock(); lost > 0)
    LogMessage(QStringLiteral("Чертёж DXF: размеров без своего блока — %1; они не показаны").arg(lost), lpMain);
  return db;
}

}  // namespace

namespace {

// A DXF file begins with a section (after any comments): group code 0 and
// "SECTION". dxflib itself takes any bytes as an empty drawing.
bool LooksLikeDxf(const QByteArray& Data) {
  qsizetype pos = Data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  auto line = [&]() {
    const qsizetype end = Data.indexOf('\n', pos);
    const QByteArray l = Data.mid(pos, end < 0 ? -1 : end - pos).trimmed();
    pos = end < 0 ? Data.size() : end + 1;
    return l;
  };
  for (int i = 0; i < 1000 && pos < Data.size(); ++i) {
    const QByteArray code = line();
    const QByteArray value = line();
    if (code == "999") continue;
    return code == "0" && value == "SECTION";
  }
  return false;
}

}  // namespace

bool IsDwgData(const QByteArray& Head) {
  return Head.size() >= 6 && Head.startsWith("AC1") && Head[3] >= '0' && Head[3] <= '9';
}

std::unique_ptr<TDwgDatabase> ReadDxfFile(const QString& FileName, TDrawingWork* Work) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  if (IsDwgData(file.peek(6))) return nullptr;
  return ReadDxfData(file.readAll(), Work);
}

std::unique_ptr<TDwgDatabase> ReadDxfData(const QByteArray& Data, TDrawingWork* Work) {
  if (IsDwgData(Data.left(6)) || !LooksLikeDxf(Data)) return nullptr;
  return Read(Data, Work, false, false, nullptr);
}

std::unique_ptr<TDwgDatabase> ReadDxfDataForTest(const QByteArray& Data, TDxfReadingForTest& Reading) {
  if (IsDwgData(Data.left(6)) || !LooksLikeDxf(Data)) return nullptr;
  return Read(Data, nullptr, Reading.DxflibHatchBoundaries, Reading.DxflibPoints, &Reading.LinesHandedOver);
}

}  // namespace tavex
