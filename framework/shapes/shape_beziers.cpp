/*
 * Rewrites the parts of a multipart shape as chains of cubic Bezier segments. ShapeToBeziers sends
 * the tangent-based kinds through ConvertPart, which derives each segment's control points from
 * neighbouring chords, and the two spline kinds through PartsToBSplineBeziers, which slides a
 * window of four vertices along the part. PolygonToBezierShape keeps the sides straight and only
 * adds points at thirds. Input parts are read into plain arrays and the results written to a new
 * shape of the same type, so the source shape is left alone.
 */
#include "framework/shapes/shape_beziers.h"

#include <algorithm>
#include <cmath>

#include "framework/shapes/shape_creation.h"

namespace tavex {

namespace {

// Indexed by the value of TCurveKind, so the order here has to follow the enum.
const char* const kCurveCaptions[] = {
    "Прямая",
    "Простейший сплайн",
    "Сплайн с нормированием производной по длине хорды вида А",
    "Сплайн с нормированием производной по длине хорды вида Б",
    "Сплайн с нормированием производной по длине хорды вида В",
    "Сплайн с нормированием производной на сегменте вида А",
    "Сплайн с нормированием производной на сегменте вида Б",
    "Сплайн с нормированием производной на сегменте вида В",
    "Сглаживающий кубический B-сплайн",
    "Интерполяционный кубический сплайн Кэтмулла-Рома",
};

struct TVec {
  double X = 0, Y = 0;
};
TVec operator+(TVec A, TVec B) { return {A.X + B.X, A.Y + B.Y}; }
TVec operator-(TVec A, TVec B) { return {A.X - B.X, A.Y - B.Y}; }
TVec operator*(TVec A, double K) { return {A.X * K, A.Y * K}; }
TVec operator/(TVec A, double K) { return {A.X / K, A.Y / K}; }
double Dot(TVec A, TVec B) { return A.X * B.X + A.Y * B.Y; }
double Len(TVec A) { return std::hypot(A.X, A.Y); }
bool Finite(TVec A) { return std::isfinite(A.X) && std::isfinite(A.Y); }
TVec V(const TModelPoint& P) { return {P.X, P.Y}; }
TModelPoint P(TVec A) { return {A.X, A.Y}; }

// The tangent where chord A (length QA) meets chord B (length QB).
TVec Tangent(TCurveKind Kind, TVec A, double QA, TVec B, double QB) {
  // skSimple gives a vector as long as half the chord sum; the others divide by length and are
  // scaled back by j in ConvertPart. For chords (10, 0) and (0, 30), kind A gives (0.25, 0.75),
  // leaning to the longer chord, kind B (0.75, 0.25), leaning to the shorter, and kind V (0.5,
  // 0.5).
  switch (Kind) {
    case skSimple: return (A + B) / 2;
    case skHordaA: case skNormalA: return (A + B) / (QA + QB);
    case skHordaB: case skNormalB: return (A / (QA * QA) + B / (QB * QB)) * (QA * QB / (QA + QB));
    case skHordaV: case skNormalV: return (A / QA + B / QB) / 2;
    default: return {};
  }
}

// How far X lies beyond [Lo, Hi].
double Beyond(double X, double A, double B) {
  // A and B may come in either order: for X = 12 and the ends 10 and 0 the result is 2.
  const double lo = std::min(A, B), hi = std::max(A, B);
  return X < lo ? lo - X : X > hi ? X - hi : 0;
}
double BeyondRect(TVec X, TVec A, TVec B) { return std::max(Beyond(X.X, A.X, B.X), Beyond(X.Y, A.Y, B.Y)); }

// One part in plain arrays. As input, Ms and Zs are empty when the shape has no such values.
struct TPart {
  TModelPointDynArray Points;
  TDoubleDynArray Ms, Zs;
};

// Writes the first vertex, then two control points and the end vertex for each chord: 4 vertices
// give 10 points when open and 13 when closed. Deviation is only ever raised, so one variable can
// gather the maximum over several parts.
TPart ConvertPart(const TPart& In, TCurveKind Kind, bool MirrorEnds, double Scale, bool Closed, double& Deviation) {
  const TModelPointDynArray& p = In.Points;
  const int32_t n = int32_t(p.size());
  TPart out;
  if (n == 0) return out;
  auto value = [](const TDoubleDynArray& A, int32_t I) { return A.empty() ? 0.0 : A[size_t(I)]; };
  out.Points.push_back(p[0]);
  out.Ms.push_back(value(In.Ms, 0));
  out.Zs.push_back(value(In.Zs, 0));
  const int32_t segments = Closed ? n : n - 1;
  // Wraps round at both ends. The double remainder handles i - 2 = -1, which must give the last
  // vertex and not a negative index.
  auto at = [&](int32_t I) { return V(p[size_t(((I % n) + n) % n)]); };
  for (int32_t i = 1; i <= segments; ++i) {
    const TVec a = at(i - 1), b = at(i);
    // Control points lying on the end points make a straight segment. This stays in force for
    // skLine, for parts of fewer than three points and where the computation fails.
    TVec b1 = a, b2 = b;
    if (n >= 3 && Kind != skLine) {
      const TVec c = b - a;
      const double q = Len(c);
      // Brings the length-free tangents back to the size of the chord; the skSimple tangent
      // already has a length.
      const double j = Kind == skSimple ? 1 : q;
      const bool last = !Closed && i == n - 1, first = !Closed && i == 1;
      TVec t0, t1;
      if (!last) {
        const TVec cn = at(i + 1) - b;
        t1 = Tangent(Kind, c, q, cn, Len(cn));
      }
      if (!first) {
        const TVec cp = a - at(i - 2);
        t0 = Tangent(Kind, cp, Len(cp), c, q);
      }
      // A free end has no second chord, so its tangent is derived from the one at the other end.
      // Mirroring reflects T in the chord: for chord (10, 0), (0.5, 0.5) becomes (0.5, -0.5). The
      // other formula makes the curve's second derivative zero at the free end, before any
      // rescaling below.
      auto endTangent = [&](TVec T) {
        if (MirrorEnds)
          return TVec{(c.X * c.X - c.Y * c.Y) * T.X + 2 * c.X * c.Y * T.Y,
                      (c.Y * c.Y - c.X * c.X) * T.Y + 2 * c.X * c.Y * T.X} /
                 (q * q);
        return (c * (3 / j) - T) / 2;
      };
      // With at least three vertices no segment is both first and last, so the tangent used as the
      // source has already been computed.
      if (first) t0 = endTangent(t1);
      if (last) t1 = endTangent(t0);
      // These kinds keep the directions and set the lengths anew from the projections on the
      // chord. Tangents along the chord get the factor 9q / 9q = 1, tangents square to it 9q / 6q
      // = 1.5.
      if (Kind == skNormalA || Kind == skNormalB || Kind == skNormalV) {
        const TVec e0 = t0 / Len(t0), e1 = t1 / Len(t1);
        const double da = Dot(e0, c), db = Dot(e1, c);
        t1 = e1 * (9 * q / (6 * q + da + 2 * db));
        t0 = e0 * (9 * q / (6 * q + 2 * da + db));
      }
      t0 = t0 * Scale;
      t1 = t1 * Scale;
      // A Bezier control point lies a third of the end derivative away from its end point.
      // Repeated vertices give zero chords and so 0/0 in some formulas; the finiteness test that
      // follows catches the resulting NaN.
      const TVec c1 = a + t0 * (j / 3), c2 = b - t1 * (j / 3);
      // A segment whose computation fails is written straight.
      if (q > 0 && Finite(c1) && Finite(c2)) {
        b1 = c1;
        b2 = c2;
      }
    }
    Deviation = std::max({Deviation, BeyondRect(b1, a, b), BeyondRect(b2, a, b)});
    // Control points take the M and Z of the vertex they belong to, without interpolation. For the
    // closing segment cur wraps to 0: with Z values 1 to 4 it writes 4, 1, 1.
    const int32_t prev = i - 1, cur = i % n;
    out.Points.insert(out.Points.end(), {P(b1), P(b2), P(b)});
    out.Ms.insert(out.Ms.end(), {value(In.Ms, prev), value(In.Ms, cur), value(In.Ms, cur)});
    out.Zs.insert(out.Zs.end(), {value(In.Zs, prev), value(In.Zs, cur), value(In.Zs, cur)});
  }
  return out;
}

TPart PartOf(const TShapeMultipart* Shape, int32_t I) {
  TPart part;
  Shape->GetPartPoints(I, part.Points);
  if (Shape->HasM()) Shape->GetPartMs(I, part.Ms);
  if (Shape->HasZ()) Shape->GetPartZs(I, part.Zs);
  return part;
}

std::unique_ptr<TShapeMultipart> NewLike(const TShapeMultipart* Shape) {
  std::unique_ptr<TShapeMultipart> s = CreateShapeMultipart(Shape->GetShapeType(), nullptr);
  s->Clear();
  return s;
}

void Fill(TShapeMultipart* Shape, const std::vector<TPart>& Parts) {
  TModelPointDynMatrix points;
  TDoubleDynMatrix ms, zs;
  for (const TPart& p : Parts) {
    points.push_back(p.Points);
    ms.push_back(p.Ms);
    zs.push_back(p.Zs);
  }
  // ConvertPart fills in zeros where values are lacking, so the arrays are passed on only if the
  // shape really has M or Z.
  Shape->SetAllPointsMZ(points, Shape->HasM() ? ms : TDoubleDynMatrix(), Shape->HasZ() ? zs : TDoubleDynMatrix());
}

}  // namespace

QString CurveKindCaption(TCurveKind Kind) {
  return Kind <= skCatmullRom ? QString::fromUtf8(kCurveCaptions[Kind]) : QString();
}

std::unique_ptr<TShapeMultipart> ShapeToBeziers(const TShapeMultipart* Shape, TCurveKind Kind, bool MirrorEnds,
                                                double Scale, uint8_t EndType, double* Deviation, bool Closed) {
  // MirrorEnds and Scale have no effect on the two spline kinds, and EndType has none on the rest.
  if (Kind == skBSpline || Kind == skCatmullRom)
    return PartsToBSplineBeziers(Shape, EndType, Deviation, Kind == skCatmullRom);
  const bool closed = Closed || Shape->IsPolygon();
  double deviation = 0;
  std::vector<TPart> parts;
  for (int32_t i = 0; i < Shape->PartNumber(); ++i)
    parts.push_back(ConvertPart(PartOf(Shape, i), Kind, MirrorEnds, Scale, closed, deviation));
  std::unique_ptr<TShapeMultipart> result = NewLike(Shape);
  Fill(result.get(), parts);
  if (Deviation) *Deviation = deviation;
  return result;
}

void PointsToBSplineBeziers(const TModelPointDynArray& Points, uint8_t EndType, double* Deviation,
                            TModelPointDynArray& Beziers, bool Closed, bool CatmullRom) {
  Beziers.clear();
  double deviation = 0;
  const int32_t n = int32_t(Points.size());
  std::vector<TVec> q;
  int32_t pieces = 0;
  if (Closed && n > 0) {
    // The first three vertices are repeated at the end, so that n windows of four go once round
    // the ring.
    for (int32_t k = 0; k < n + 3; ++k) q.push_back(V(Points[size_t(k % n)]));
    pieces = n;
  } else if (n == 1) {
    Beziers = Points;
  } else if (n > 1) {
    // Each repetition at both ends adds two windows. Three vertices make no piece with 0 repeats,
    // 2 pieces (7 points) with 1, and 4 pieces (13 points) with 2.
    const int32_t repeat = std::min<int32_t>(EndType, 2);
    for (int32_t r = 0; r < repeat; ++r) q.push_back(V(Points.front()));
    for (const TModelPoint& p : Points) q.push_back(V(p));
    for (int32_t r = 0; r < repeat; ++r) q.push_back(V(Points.back()));
    pieces = std::max(0, int32_t(q.size()) - 3);
  }
  for (int32_t k = 0; k < pieces; ++k) {
    const TVec q0 = q[size_t(k)], q1 = q[size_t(k + 1)], q2 = q[size_t(k + 2)], q3 = q[size_t(k + 3)];
    // Coefficients of the piece as a + g t + h t^2 + l t^3 for t from 0 to 1.
    TVec a, g, h, l;
    if (CatmullRom) {
      // This piece runs exactly from q1 to q2, since the four coefficients add up to q2.
      a = q1;
      g = (q2 - q0) / 2;
      h = (q0 * 2 - q1 * 5 + q2 * 4 - q3) / 2;
      l = (q3 - q2 * 3 + q1 * 3 - q0) / 2;
    } else {
      // The smoothing spline starts at a weighted mean of three vertices and in general misses
      // them. With EndType 2 the end vertex stands three times in q, the mean equals it, and the
      // curve starts right there.
      a = (q0 + q1 * 4 + q2) / 6;
      g = (q2 - q0) / 2;
      h = (q0 - q1 * 2 + q2) / 2;
      l = (q1 * 3 - q2 * 3 + q3 - q0) / 6;
    }
    // A piece begins where the one before it ended, so only the first one writes its starting
    // point.
    if (k == 0) Beziers.push_back(P(a));
    Beziers.push_back(P(a + g / 3));
    Beziers.push_back(P((a * 3 + g * 2 + h) / 3));
    Beziers.push_back(P(a + g + h + l));
    // Measured on the vertices, not on the Bezier points: how far q1 stands out of the rectangle
    // of its two neighbours.
    deviation = std::max(deviation, BeyondRect(q1, q0, q2));
  }
  if (Deviation) *Deviation = deviation;
}

// Only coordinates are converted; no M or Z values are worked out for the new points.
std::unique_ptr<TShapeMultipart> PartsToBSplineBeziers(const TShapeMultipart* Shape, uint8_t EndType,
                                                       double* Deviation, bool CatmullRom) {
  std::unique_ptr<TShapeMultipart> result = NewLike(Shape);
  TModelPointDynMatrix parts;
  double deviation = 0;
  for (int32_t i = 0; i < Shape->PartNumber(); ++i) {
    TModelPointDynArray points, beziers;
    Shape->GetPartPoints(i, points);
    double d = 0;
    PointsToBSplineBeziers(points, EndType, &d, beziers, Shape->IsPolygon(), CatmullRom);
    deviation = std::max(deviation, d);
    parts.push_back(std::move(beziers));
  }
  result->SetAllPoints(parts);
  if (Deviation) *Deviation = deviation;
  return result;
}

std::unique_ptr<TShapeMultipart> PolygonToBezierShape(const TShapeMultipart* Shape) {
  std::unique_ptr<TShapeMultipart> result = NewLike(Shape);
  if (Shape->PointNumber() <= 1) {
    result->Assign(const_cast<TShapeMultipart*>(Shape));
    return result;
  }
  const bool closed = Shape->IsPolygon();
  std::vector<TPart> parts;
  for (int32_t i = 0; i < Shape->PartNumber(); ++i) {
    const TPart in = PartOf(Shape, i);
    const int32_t n = int32_t(in.Points.size());
    TPart out;
    auto value = [](const TDoubleDynArray& A, int32_t I) { return A.empty() ? 0.0 : A[size_t(I)]; };
    // Adds the point a third of the way from From to To, with M and Z weighted 2 to 1. Measures 0
    // and 30 give 10 from one end and 20 from the other.
    auto third = [&](int32_t From, int32_t To) {
      out.Points.push_back(P(V(in.Points[size_t(From)]) + (V(in.Points[size_t(To)]) - V(in.Points[size_t(From)])) / 3));
      out.Ms.push_back((2 * value(in.Ms, From) + value(in.Ms, To)) / 3);
      out.Zs.push_back((2 * value(in.Zs, From) + value(in.Zs, To)) / 3);
    };
    // The order of the calls is the order of the output: control point towards the previous
    // vertex, the vertex, control point towards the next.
    for (int32_t k = 0; k < n; ++k) {
      if (k > 0) third(k, k - 1);
      out.Points.push_back(in.Points[size_t(k)]);
      out.Ms.push_back(value(in.Ms, k));
      out.Zs.push_back(value(in.Zs, k));
      if (k + 1 < n) third(k, k + 1);
    }
    // The closing side gets its two control points, but the first vertex is not written again,
    // which makes 3n points: 12 for a square.
    if (closed && n > 1) {
      third(n - 1, 0);
      third(0, n - 1);
    }
    parts.push_back(std::move(out));
  }
  Fill(result.get(), parts);
  return result;
}

}  // namespace tavex
