#pragma once
// What the DXF reader makes of an entity's own coordinate system (OCS, by
// the arbitrary-axis rule of its extrusion) and of the curves the drawing
// keeps as points: B-splines (NURBS) and elliptic arcs.

#include <cstdint>
#include <vector>

#include "core/geometry/records.h"

namespace tavex {

class TDrawingWork;

// An entity's own coordinate system, by its extrusion (210, 220, 230).
// Plain: the drawing's own (0, 0, 1), nothing to convert. Flat: the plane
// is the drawing's, seen from below or above (a mirror across the Y axis
// when Mirrored); otherwise the plane is tilted and curves are drawn as
// their projection.
struct TOcs {
  bool Plain = true, Flat = true, Mirrored = false;
  TDoublePoint3D Ax{1, 0, 0}, Ay{0, 1, 0}, Az{0, 0, 1};
  TDoublePoint3D ToWcs(const TDoublePoint3D& P) const {
    if (Plain) return P;
    return TDoublePoint3D{Ax.X * P.X + Ay.X * P.Y + Az.X * P.Z, Ax.Y * P.X + Ay.Y * P.Y + Az.Y * P.Z,
                          Ax.Z * P.X + Ay.Z * P.Y + Az.Z * P.Z};
  }
  // A direction within the OCS plane at Angle (radians) from its X axis, as
  // an angle in the drawing's plane (of its projection there).
  double AngleToWcs(double Angle) const;
};
TOcs OcsOfExtrusion(double X, double Y, double Z);

// The points of a B-spline of Degree by its control points, knots (Degree
// + control points + 1 of them; else a clamped uniform vector is taken)
// and weights (empty or one a control point: a NURBS), each knot span cut
// until no chord strays from the curve by more than Tolerance (and into 4
// pieces at least). Fit points stand in for control points where there are
// none: the cubic curve through them (chord-length parameters, end
// tangents from a 5-point estimate of their directions, or Start and End
// tangents where given); of more than 1,000 fit points, their polygon.
//
// Knots not finite or out of order are taken clamped and uniform, weights
// not finite or not above 0 leave the curve not rational; fit points whose
// chord parameters are not finite and increasing give their polygon. The
// cutting is done in the box of the points scaled to 1, so no chord nor
// deviation leaves the range of a double; a point not finite stops it
// (the polygon again). A spline with a point not finite makes nothing.
struct TSplineDefinition {
  int Degree = 3;
  std::vector<double> Knots;
  std::vector<TDoublePoint3D> Control;
  std::vector<double> Weights;
  std::vector<TDoublePoint3D> Fit;
  bool StartTangent = false, EndTangent = false;
  TDoublePoint3D Start{0, 0, 0}, End{0, 0, 0};
};

// What the curves of one reading may make: Units of work (a point
// evaluated on a curve of degree 3 or less costs one, of a higher degree
// more; a fit through N points about N * N / 8), taken before each is
// made and counted in Work as they go (its progress, and Esc there stops
// them).
class TCurveWork {
 public:
  TCurveWork(int64_t Units, TDrawingWork* Work) : FLeft(Units), FWork(Work) {}
  ~TCurveWork() { Flush(); }
  TCurveWork(const TCurveWork&) = delete;
  TCurveWork& operator=(const TCurveWork&) = delete;
  // Takes Units more; false (nothing taken) past what is left, or when the
  // reading was cancelled.
  bool Take(int64_t Units);
  // Counts what was taken and not yet counted in Work.
  void Flush();
  // Splines drawn as the polygon of their points: their numbers out of
  // range (Damaged) or their curve past what was left (OverWork); left out
  // for a point not finite (Refused).
  int Damaged = 0, OverWork = 0, Refused = 0;

 private:
  int64_t FLeft;
  int64_t FPending = 0;
  TDrawingWork* FWork;
};

// How SplinePoints drew a spline.
enum class TSplineForm { Curve, Polygon, Nothing };
struct TSplineResult {
  std::vector<TDoublePoint3D> Points;
  TSplineForm Form = TSplineForm::Curve;
};
// Work: what the reading's curves may still make (null: no bound but the
// spline's own); a spline past it is drawn as its polygon, and counted in
// Work's figures as every form is.
TSplineResult SplinePoints(const TSplineDefinition& Spline, TCurveWork* Work = nullptr);
// The tolerance SplinePoints keeps: 1/10,000 of the size of the box of the
// spline's control (or fit) points.
inline constexpr double SplineTolerance = 1e-4;

// Appends the points of an elliptic arc about Centre from parameter Start
// to End (radians, counter-clockwise; End below Start goes round past 0),
// its major axis Major and minor axis Ratio of it, turned a quarter
// counter-clockwise: Steps pieces a whole turn (at least 4).
void AppendEllipseArc(std::vector<TDoublePoint3D>& Out, const TDoublePoint3D& Centre, const TDoublePoint3D& Major,
                      double Ratio, double Start, double End, int Steps);

}  // namespace tavex
