/*
 * Supplies what projections of the world map share: parameters, a flat extent, scales, a numeric
 * inverse, storage and a property page. Parameters start from the program's remembered defaults
 * and change through SetProperty or LoadFrom; the F…Use flags decide which of them are stored and
 * shown, so saving, loading and the page must test the same flags. Extent and scale come from
 * projecting sample points forward. The inverse needs nothing but PointProject and InverseStart:
 * it tries Newton's iteration from beside the centre, then from graticule nodes, and raises
 * EProjectionError when no estimate comes close enough.
 */
#include "framework/projections/world_projection.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "controls/properties/combo_kinds.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/point_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/property.h"
#include "core/geometry/numeric.h"
#include "core/geometry/polylines.h"
#include "core/geometry/rects.h"
#include "framework/projections/projection_ids.h"
#include "framework/projections/reference_surfaces.h"
#include "framework/streams/property_stream.h"

namespace tavex {

namespace {

// Just under the largest double (about 1.797e308), so a row limited by it has a lower bound of 0
// and practically no upper one.
constexpr double kProjectionMaxLength = 1.7e308;

// Newton's iteration of the numeric inverse.
constexpr int32_t kInverseMaxSteps = 101;
// Reaching this ends an iteration, while a result already counts at kInverseAcceptedDistance, a
// thousand times wider. With metres as flat units that is a micrometre against a millimetre; an
// attempt stalling between the two still succeeds.
constexpr double kInverseTargetDistance = 1e-6;     // flat units
// About 1 cm on the ground: long enough to stand well above the rounding of coordinates near 1e7
// m, short enough for the quotient to serve as a derivative.
constexpr double kInverseDifferenceStep = 1e-7;     // degrees
// The step factors run from 1 down to 2^-29, about 2e-9.
constexpr int32_t kInverseMaxHalvings = 30;
// What the inverse accepts as reached, and how many graticule nodes it
// starts again from before it gives up.
constexpr double kInverseAcceptedDistance = 1e-3;  // flat units
constexpr size_t kInverseRestarts = 12;

// The names keep the order of ReferenceSpheres(), because SetProperty uses the chosen combo index
// directly as an index into that table.
QStringList ReferenceSphereNames() {
  QStringList Names;
  for (const TReferenceSphere& S : ReferenceSpheres()) Names.append(S.Name);
  return Names;
}

// Same order as ReferenceEllipsoids(), for the same reason.
QStringList ReferenceEllipsoidNames() {
  QStringList Names;
  for (const TReferenceEllipsoid& E : ReferenceEllipsoids()) Names.append(E.Name);
  return Names;
}

// Angle rows hold radians while the fields hold degrees: 45 goes in as about 0.7854, and
// SetProperty multiplies by kDegreesPerRadian on the way back.
void AddLatitudeRow(TProperties* Rows, const QString& Name, double Degrees, int32_t Id) {
  Rows->AddAngle(Name, Degrees * kRadiansPerDegree, apDegreesMinutesSeconds, ar90_90, aoRightCCW, {Id});
}

void AddLongitudeRow(TProperties* Rows, const QString& Name, double Degrees, int32_t Id) {
  Rows->AddAngle(Name, Degrees * kRadiansPerDegree, apDegreesMinutesSeconds, ar180_180, aoTopCW, {Id});
}

// Serves the stretch factor as well as lengths, since both need the same range from 0 upwards.
void AddLengthRow(TProperties* Rows, const QString& Name, double Value, int32_t Id) {
  Rows->AddDouble(Name, Value, DoubleRange(0, kProjectionMaxLength, 1), {Id});
}

// Returns the list below the new label, so rows added to the result appear inside the section and
// not beside it.
TProperties* AddProjectionSection(TProperties* Properties, const QString& Name, int32_t Id) {
  return Properties->AddLabel(Name, {Id})->SubProperties();
}

}  // namespace

// The descriptor is built once, on the first call, starting from the base class's descriptor; what
// is not assigned here keeps the value Derive gave it.
const TProjectionClassDesc& TWorldProjection::StaticClass() {
  static const TProjectionClassDesc Desc = [] {
    TProjectionClassDesc D =
        TProjection::StaticClass().Derive(QStringLiteral("TWorldProjection"), &MakeProjection<TWorldProjection>);
    D.ProjectionClass = QStringLiteral("проекция карты мира");
    D.ProjectionType = QStringLiteral("нестандартная");
    D.ProjectionProps = QStringLiteral("произвольная");
    D.MapUnit = muDegrees;
    D.FixedFlatUnit = muMeters;
    D.HasPreview = true;
    return D;
  }();
  return Desc;
}

TWorldProjection::TWorldProjection() {
  const TProjectionPropertyIds& I = ProjectionIds();
  FEllipsoidA = ProjectionDefault(I.EllipsoidA);
  FEllipsoidB = ProjectionDefault(I.EllipsoidB);
  FSphere = ProjectionDefault(I.Sphere);
  FCentralMeridian = ProjectionDefault(I.CentralMeridian);
  FScaleFactor = ProjectionDefault(I.ScaleFactor);
  FStandardParallel = ProjectionDefault(I.StandardParallel);
  FStandardParallel1 = ProjectionDefault(I.StandardParallel1);
  FStandardParallel2 = ProjectionDefault(I.StandardParallel2);
  FPolarRadius = ProjectionDefault(I.PolarRadius);
  FPoleLatitude = ProjectionDefault(I.PoleLatitude);
  FPoleLongitude = ProjectionDefault(I.PoleLongitude);
  FK1 = ProjectionDefault(I.K1);
  FK2 = ProjectionDefault(I.K2);
}

// Equal axes pass, so a sphere may be given as an ellipsoid. Writing the test as !(B > 0) rejects
// a NaN minor axis too, which B <= 0 would let through.
void TWorldProjection::CheckEllipsoid() const {
  if (FEllipsoidA < FEllipsoidB || !(FEllipsoidB > 0))
    throw EProjectionError(QStringLiteral("Параметры референц-эллипсоида заданы неверно"));
}

void TWorldProjection::CheckSphere() const {
  if (!(FSphere > 0)) throw EProjectionError(QStringLiteral("Параметры референц-сферы заданы неверно"));
}

TModelRect TWorldProjection::GetDomainModelRect(int32_t Domain) {
  (void)Domain;
  return ModelRect(-180, -90, 180, 90);
}

// Projects sample points of the rectangle and returns the bounds of their images; an empty
// rectangle stands for the whole world. The result is as good as the sampling: a bulge between two
// samples is not seen.
TFlatRect TWorldProjection::GetFlatExtent(const TModelRect& ModelRect) {
  const TModelRect R = IsEmptyModelRect(ModelRect) ? tavex::ModelRect(-180, -90, 180, 90) : ModelRect;
  std::vector<TModelPoint> Points;
  if (FFlatExtentMode == fem256Matrix) {
    Points.reserve(256);
    // Dividing by 15 puts the first and last of the 16 rows and columns exactly on the edges. The
    // inner nodes matter where the image reaches farthest from inside the rectangle.
    for (int32_t I = 0; I <= 15; ++I)
      for (int32_t J = 0; J <= 15; ++J)
        Points.push_back({R.Xmin + (R.Xmax - R.Xmin) * I / 15, R.Ymin + (R.Ymax - R.Ymin) * J / 15});
  } else {
    // C is the number of points per side: 1 gives the four corners, 2 adds the middles of the
    // sides, 64 gives 256 points round the border.
    const int32_t C = FFlatExtentMode == fem4Corners ? 1 : FFlatExtentMode == fem8Edges ? 2 : 64;
    const double W = R.Xmax - R.Xmin, H = R.Ymax - R.Ymin;
    Points.reserve(size_t(4 * C));
    // The four loops walk round the rectangle. Each side starts on its corner and leaves its end
    // to the next side, so no corner is taken twice: with C = 2 the lower side gives Xmin and the
    // middle.
    for (int32_t K = 0; K < C; ++K) Points.push_back({R.Xmin + W * K / C, R.Ymin});
    for (int32_t K = 0; K < C; ++K) Points.push_back({R.Xmax, R.Ymin + H * K / C});
    for (int32_t K = 0; K < C; ++K) Points.push_back({R.Xmax - W * K / C, R.Ymax});
    for (int32_t K = 0; K < C; ++K) Points.push_back({R.Xmin, R.Ymax - H * K / C});
  }
  // Projected in place, the same array being source and target, so Project must read a point
  // before it writes that point's image.
  Project(int32_t(Points.size()), Points.data(), Points.data());
  return PointsBoundsFlat(Points.data(), int32_t(Points.size()));
}

// Degrees of longitude per flat unit, averaged over the width of the whole world's image. An image
// 40,030,155 m wide, the equator of a sphere of 6370997 m, gives about 9e-6.
double TWorldProjection::GetMainScale() {
  const TFlatRect R = GetFlatExtent(EmptyModelRect);
  return 360 / (R.Xmax - R.Xmin);
}

double TWorldProjection::GetDirectionAt(const TModelPoint& ModelPoint) {
  (void)ModelPoint;
  return 0;
}

// The point plays no part: here the vertical and horizontal scales are both the mean scale of the
// whole map. Each call projects the extent's sample points again.
double TWorldProjection::GetVertScaleAt(const TModelPoint& ModelPoint) {
  (void)ModelPoint;
  return GetMainScale();
}

double TWorldProjection::GetHorzScaleAt(const TModelPoint& ModelPoint) {
  (void)ModelPoint;
  return GetMainScale();
}

int32_t TWorldProjection::SphereIndex() const { return FindReferenceSphere(FSphere); }

int32_t TWorldProjection::EllipsoidIndex() const { return FindReferenceEllipsoid(FEllipsoidA, FEllipsoidB); }

// ---------------------------------------------------------------------------
// Numeric inverse

void TWorldProjection::Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints, TModelPoint* ModelPoints) {
  // F is a copy taken before the result is written, so both arrays may be the same memory. A point
  // that cannot be reached raises out of the loop, leaving the points before it converted and the
  // rest untouched.
  for (int32_t I = 0; I < PointNumber; ++I) {
    const TFlatPoint F = FlatPoints[I];
    ModelPoints[I] = NumericUnproject(F);
  }
}

namespace {

// One estimate of the numeric inverse: its image, distance from the target
// and the Jacobian by forward differences (stepping inwards at the borders).
struct TInverseEstimate {
  TModelPoint X;
  TFlatPoint Image;
  // Infinite until measured, so an estimate without a usable image never counts as closer than
  // another.
  double Miss = HUGE_VAL;
  double J11 = 0, J12 = 0, J21 = 0, J22 = 0;
  // Whether the image moves both ways here: not in a part of the map that a
  // clamp holds still (beyond a gnomonic's 45°, the rim of a hemisphere).
  bool Moves() const {
    // The determinant is compared with the square of the entries' size, which makes the test
    // independent of the map's units. A Jacobian of 1, 0, 0, 1 has Det 1 against 4e-6 and moves;
    // 1, 1, 1, 1 + 1e-9 has Det 1e-9 against 1.6e-5 and does not. An all-zero one fails as 0 > 0.
    const double Det = J11 * J22 - J12 * J21;
    const double Size = std::fabs(J11) + std::fabs(J12) + std::fabs(J21) + std::fabs(J22);
    // A clamped part still slides along its rim: both columns tangent to
    // it, parallel to within the differences' curvature (about 1e-9).
    return std::isfinite(Det) && std::fabs(Det) > 1e-6 * Size * Size;
  }
};

// The estimate's image and distance only.
TInverseEstimate Locate(TWorldProjection& P, const TFlatPoint& F, const TModelPoint& X) {
  TInverseEstimate E;
  E.X = X;
  E.Image = P.PointProject(X);
  const double D = std::hypot(E.Image.X - F.X, E.Image.Y - F.Y);
  // A NaN or infinite image becomes the farthest possible one, so the plain comparisons of Miss
  // further down reject it.
  E.Miss = std::isfinite(D) ? D : HUGE_VAL;
  return E;
}

// Adds the Jacobian by forward differences, stepping inwards at the borders.
void Differentiate(TWorldProjection& P, TInverseEstimate& E) {
  const TModelPoint X = E.X;
  // The quotients divide by the signed step, so stepping backwards at 180° or 90° still yields the
  // derivative with its proper sign, and the projection is not asked for a point outside the
  // geographic range.
  const double HL = X.X + kInverseDifferenceStep <= 180 ? kInverseDifferenceStep : -kInverseDifferenceStep;
  const double HP = X.Y + kInverseDifferenceStep <= 90 ? kInverseDifferenceStep : -kInverseDifferenceStep;
  const TFlatPoint A = P.PointProject({X.X + HL, X.Y});
  const TFlatPoint B = P.PointProject({X.X, X.Y + HP});
  E.J11 = (A.X - E.Image.X) / HL, E.J12 = (B.X - E.Image.X) / HP;
  E.J21 = (A.Y - E.Image.Y) / HL, E.J22 = (B.Y - E.Image.Y) / HP;
}

// Costs three forward projections against one for Locate, which is why trial steps are located
// first and differentiated only when they come closer.
TInverseEstimate Estimate(TWorldProjection& P, const TFlatPoint& F, const TModelPoint& X) {
  TInverseEstimate E = Locate(P, F, X);
  Differentiate(P, E);
  return E;
}

// Newton's iteration from Start towards the model point whose image is F,
// keeping the best estimate in Best and its distance in BestMiss. A step is
// taken only when it brings the image closer and lands where the image
// still moves both ways; otherwise it is halved. A failure of the projection
// ends the attempt.
void InverseAttempt(TWorldProjection& P, const TFlatPoint& F, const TModelPoint& Start, TModelPoint& Best,
                    double& BestMiss) {
  try {
    TInverseEstimate X = Estimate(P, F, Start);
    // Best and BestMiss carry over between attempts and are replaced only by something strictly
    // closer, so a poor attempt cannot spoil an earlier result.
    if (X.Miss < BestMiss) {
      Best = X.X;
      BestMiss = X.Miss;
    }
    for (int32_t Step = 0; Step < kInverseMaxSteps && X.Miss > kInverseTargetDistance; ++Step) {
      // Solves J · (DL, DP) = (RX, RY) by Cramer's rule. With J11 = 2, J22 = 4, no cross terms and
      // a residual of (6, 8), Det is 8, DL = 4 · 6 / 8 = 3 and DP = 2 · 8 / 8 = 2.
      const double Det = X.J11 * X.J22 - X.J12 * X.J21;
      if (!std::isfinite(Det) || Det == 0) break;
      const double RX = F.X - X.Image.X, RY = F.Y - X.Image.Y;
      const double DL = (X.J22 * RX - X.J12 * RY) / Det;
      const double DP = (X.J11 * RY - X.J21 * RX) / Det;
      if (!std::isfinite(DL) || !std::isfinite(DP)) break;
      // A step leaving the geographic range goes half way to its edge
      // instead, so the estimate never sticks on a pole or the antimeridian:
      // first along Newton's direction, shortened as a whole; failing that
      // with each coordinate cut on its own (a point on the antimeridian
      // then still moves in latitude at full pace).
      double Whole = 1;
      // Returns the coordinate's own shortened step and lowers Whole, the common factor, on the
      // way. From 170° with a step of 40° the limit 180° gives Whole = 10 / 40 / 2 = 0.125 and a
      // step of 5°. From 180° eastwards both become 0.
      const auto Limit = [&Whole](double From, double Delta, double Low, double High) {
        if (From + Delta > High) Whole = std::min(Whole, (High - From) / Delta / 2);
        if (From + Delta < Low) Whole = std::min(Whole, (Low - From) / Delta / 2);
        if (From + Delta > High) return (High - From) / 2;
        if (From + Delta < Low) return (Low - From) / 2;
        return Delta;
      };
      // Both calls must come before Steps is filled, because either coordinate may lower Whole.
      const double StepL = Limit(X.X.X, DL, -180, 180), StepP = Limit(X.X.Y, DP, -90, 90);
      const TModelPoint Steps[] = {{Whole * DL, Whole * DP}, {StepL, StepP}};
      bool Improved = false;
      std::optional<TInverseEstimate> Flat;  // the first closer one that does not move
      // The first 30 rounds halve the step along Newton's direction, the next 30 the step cut per
      // coordinate. On the antimeridian Whole can be 0, which makes the first 30 useless, and the
      // second set then moves the latitude.
      for (int32_t H = 0; H < 2 * kInverseMaxHalvings && !Improved; ++H) {
        const TModelPoint D = Steps[H / kInverseMaxHalvings];
        const double T = std::ldexp(1.0, -(H % kInverseMaxHalvings));
        // When nothing was cut both steps are equal, and the second set would only repeat the
        // first.
        if (H == kInverseMaxHalvings && D.X == Steps[0].X && D.Y == Steps[0].Y) break;
        // The steps already stop short of the edges; the clamp keeps rounding from carrying a
        // coordinate past them.
        const TModelPoint Next{std::clamp(X.X.X + T * D.X, -180.0, 180.0), std::clamp(X.X.Y + T * D.Y, -90.0, 90.0)};
        TInverseEstimate N = Locate(P, F, Next);
        if (!(N.Miss < X.Miss)) continue;
        Differentiate(P, N);
        // A flat point is still taken when it hits the target, as a pole drawn as a single point
        // does: there the longitude no longer moves the image.
        if (N.Moves() || N.Miss <= kInverseTargetDistance) {
          X = N;
          Improved = true;
        } else if (!Flat) {
          // Factors shrink from round to round, so the first flat point found comes from the
          // longest step that helped.
          Flat = N;
        }
      }
      // Only where every closer point is flat (next to a pole point, which
      // may be the target itself) is such a step taken.
      if (!Improved && Flat) {
        X = *Flat;
        Improved = true;
      }
      // No step length brings the image closer: the attempt is stuck, and the caller has to start
      // elsewhere.
      if (!Improved) break;
      if (X.Miss < BestMiss) {
        Best = X.X;
        BestMiss = X.Miss;
      }
    }
  } catch (const Exception&) {
    // A projection failing on the way leaves the best estimate so far.
  }
}

}  // namespace

// A quick inverse for a caller that already has a model point near the answer. The Jacobian is
// computed once at Start and kept, so each of at most four steps costs a single projection. A
// result counts only within kInverseTargetDistance; anything else goes to the full search, so a
// bad Start costs time and not accuracy.
TModelPoint TWorldProjection::UnprojectFrom(const TFlatPoint& F, const TModelPoint& Start) {
  if (std::isfinite(Start.X) && std::isfinite(Start.Y) && std::fabs(Start.X) <= 180 && std::fabs(Start.Y) <= 90) {
    try {
      TInverseEstimate E = Estimate(*this, F, Start);
      const double Det = E.J11 * E.J22 - E.J12 * E.J21;
      for (int32_t Step = 0; Step < 4 && E.Miss > kInverseTargetDistance && std::isfinite(Det) && Det != 0; ++Step) {
        const double RX = F.X - E.Image.X, RY = F.Y - E.Image.Y;
        const TModelPoint Next{E.X.X + (E.J22 * RX - E.J12 * RY) / Det, E.X.Y + (E.J11 * RY - E.J21 * RX) / Det};
        // Written as a negation so that a NaN coordinate ends the loop as well. Steps are not
        // shortened here; leaving the range simply hands over to the full search.
        if (!(std::fabs(Next.X) <= 180 && std::fabs(Next.Y) <= 90)) break;
        const TInverseEstimate N = Locate(*this, F, Next);
        if (!(N.Miss < E.Miss)) break;
        // Copied member by member on purpose: N comes from Locate and has a zero Jacobian, so
        // assigning it whole would wipe the derivatives the next step uses.
        E.X = N.X;
        E.Image = N.Image;
        E.Miss = N.Miss;
      }
      if (E.Miss <= kInverseTargetDistance) return E.X;
    } catch (const Exception&) {
      // the numeric inverse below decides
    }
  }
  return NumericUnproject(F);
}

TModelPoint TWorldProjection::NumericUnproject(const TFlatPoint& F) {
  const TModelPoint Start = InverseStart();
  const double CM = Start.X;
  // The centre itself is the first candidate. When F is exactly its image, BestMiss is 0 and the
  // centre comes back unchanged, because nothing can be strictly closer.
  TModelPoint Best{std::clamp(CM, -180.0, 180.0), std::clamp(Start.Y, -90.0, 90.0)};
  double BestMiss = HUGE_VAL;
  // First from next to the centre of the image, on the side of F.
  try {
    const TFlatPoint P = PointProject(Best);
    const double StartMiss = std::hypot(P.X - F.X, P.Y - F.Y);
    // Without a finite image of the centre, or when projecting it raises, this attempt is left out
    // and the search goes straight to the graticule.
    if (std::isfinite(StartMiss)) {
      BestMiss = StartMiss;
      // Shifted 0.1° towards F: with the centre's image at X = 0 and F at X = 500 the start lies
      // at CM + 0.1. The side is only a guess that east is right and north is up; Newton's
      // iteration can correct it.
      InverseAttempt(*this, F,
                     {std::clamp(P.X >= F.X ? CM - 0.1 : CM + 0.1, -180.0, 180.0),
                      std::clamp(Best.Y + (P.Y >= F.Y ? -0.1 : 0.1), -90.0, 90.0)},
                     Best, BestMiss);
    }
  } catch (const Exception&) {
  }
  if (BestMiss <= kInverseAcceptedDistance) return Best;
  // Newton may step into a part of the map that a clamp holds still (beyond
  // a gnomonic's 45°, the rim of an azimuthal hemisphere) and stop there;
  // then it starts again from the nodes of a 10° graticule whose images lie
  // nearest F.
  std::vector<TModelPoint> Nodes;
  // 19 parallels by 37 meridians make 703 nodes, each costing three projections, so this stage is
  // far dearer than the first attempt.
  for (int32_t Lat = -90; Lat <= 90; Lat += 10)
    for (int32_t Lon = -180; Lon <= 180; Lon += 10) Nodes.push_back({double(Lon), double(Lat)});
  std::vector<std::pair<double, TModelPoint>> Nearest;
  for (const TModelPoint& Node : Nodes) {
    // Slightly inside: a graticule node may sit on a pole or a seam.
    const TModelPoint N{std::clamp(Node.X, -179.9, 179.9), std::clamp(Node.Y, -89.9, 89.9)};
    try {
      // A node the projection maps flat (a clamped part) is no start: Newton
      // cannot move from it.
      const TInverseEstimate E = Estimate(*this, F, N);
      // An infinite Miss marks a node without a usable image. A node where the projection raises
      // is skipped on its own and does not end the search.
      if (E.Miss < HUGE_VAL && E.Moves()) Nearest.push_back({E.Miss, N});
    } catch (const Exception&) {
    }
  }
  // Nearest may hold fewer nodes than kInverseRestarts, or none; then Tries shrinks with it and
  // the sort stays within the vector. Only the nodes to be tried are put in order, by distance
  // alone.
  const size_t Tries = std::min<size_t>(Nearest.size(), kInverseRestarts);
  std::partial_sort(Nearest.begin(), Nearest.begin() + Tries, Nearest.end(),
                    [](const auto& L, const auto& R) { return L.first < R.first; });
  // Stops at the first attempt that is close enough; the others may still improve Best, whichever
  // node they started from.
  for (size_t I = 0; I < Tries && BestMiss > kInverseAcceptedDistance; ++I) {
    InverseAttempt(*this, F, Nearest[I].second, Best, BestMiss);
  }
  if (BestMiss <= kInverseAcceptedDistance) return Best;
  // Even the best estimate misses F by more than kInverseAcceptedDistance, so F is reported as
  // lying outside the projection's image.
  throw EProjectionError(
      QStringLiteral("Точка (%1; %2) не переводится обратно: вне изображения проекции").arg(F.X, 0, 'f', 3).arg(F.Y, 0, 'f', 3));
}

// ---------------------------------------------------------------------------
// Stored items

void TWorldProjection::SaveTo(TPropertyStream* Stream) {
  TProjection::SaveTo(Stream);
  // Either the radius or the two axes are stored, not both. The flags are not written here, so the
  // object that loads must have them set as the one that saved.
  if (FSphereUse) {
    // The last argument must equal the default LoadFrom passes for the same name, here and in
    // every pair below. These are fixed numbers and not the ProjectionDefault values, which change
    // as the user edits; a stored projection must not depend on those.
    Stream->WriteDouble(QStringLiteral("Sphere"), FSphere, 6370997);
  } else {
    Stream->WriteDouble(QStringLiteral("EllipsoidA"), FEllipsoidA, 6370997);
    Stream->WriteDouble(QStringLiteral("EllipsoidB"), FEllipsoidB, 6370997);
  }
  if (FCentralMeridianUse) Stream->WriteDouble(QStringLiteral("CentralMeridian"), FCentralMeridian, 0);
  if (FScaleFactorUse) Stream->WriteDouble(QStringLiteral("ScaleFactor"), FScaleFactor, 1);
  if (FStandardParallelUse) Stream->WriteDouble(QStringLiteral("StandardParallel"), FStandardParallel, 45);
  if (FStandardParallelsUse) {
    Stream->WriteDouble(QStringLiteral("StandardParallel1"), FStandardParallel1, 10);
    Stream->WriteDouble(QStringLiteral("StandardParallel2"), FStandardParallel2, 80);
  }
  if (FPolarRadiusUse) Stream->WriteDouble(QStringLiteral("PolarRadius"), FPolarRadius, 6370997);
  if (FRotationUse) Stream->WriteDouble(QStringLiteral("Rotation"), FRotation, 0);
  if (FKsUse) {
    Stream->WriteDouble(QStringLiteral("K1"), FK1, 1);
    Stream->WriteDouble(QStringLiteral("K2"), FK2, 2);
  }
  if (FPoleUse) {
    Stream->WriteDouble(QStringLiteral("PoleLatitude"), FPoleLatitude, 0);
    Stream->WriteDouble(QStringLiteral("PoleLongitude"), FPoleLongitude, 0);
  }
}

// Mirrors SaveTo flag by flag. A parameter whose flag is off is not read and keeps the value the
// constructor gave it.
void TWorldProjection::LoadFrom(TPropertyStream* Stream) {
  TProjection::LoadFrom(Stream);
  if (FSphereUse) {
    FSphere = Stream->ReadDouble(QStringLiteral("Sphere"), 6370997);
  } else {
    FEllipsoidA = Stream->ReadDouble(QStringLiteral("EllipsoidA"), 6370997);
    FEllipsoidB = Stream->ReadDouble(QStringLiteral("EllipsoidB"), 6370997);
  }
  if (FCentralMeridianUse) FCentralMeridian = Stream->ReadDouble(QStringLiteral("CentralMeridian"), 0);
  if (FScaleFactorUse) FScaleFactor = Stream->ReadDouble(QStringLiteral("ScaleFactor"), 1);
  if (FStandardParallelUse) FStandardParallel = Stream->ReadDouble(QStringLiteral("StandardParallel"), 45);
  if (FStandardParallelsUse) {
    FStandardParallel1 = Stream->ReadDouble(QStringLiteral("StandardParallel1"), 10);
    FStandardParallel2 = Stream->ReadDouble(QStringLiteral("StandardParallel2"), 80);
  }
  if (FPolarRadiusUse) FPolarRadius = Stream->ReadDouble(QStringLiteral("PolarRadius"), 6370997);
  if (FRotationUse) FRotation = Stream->ReadDouble(QStringLiteral("Rotation"), 0);
  if (FKsUse) {
    FK1 = Stream->ReadDouble(QStringLiteral("K1"), 1);
    FK2 = Stream->ReadDouble(QStringLiteral("K2"), 2);
  }
  if (FPoleUse) {
    FPoleLatitude = Stream->ReadDouble(QStringLiteral("PoleLatitude"), 0);
    FPoleLongitude = Stream->ReadDouble(QStringLiteral("PoleLongitude"), 0);
  }
}

// ---------------------------------------------------------------------------
// Property page

void TWorldProjection::GetProperties(TProperties* Properties, void* Composition) {
  TProjection::GetProperties(Properties, Composition);
  const TProjectionPropertyIds& I = ProjectionIds();
  if (FSphereUse) {
    TProperties* Rows = AddProjectionSection(Properties, QStringLiteral("Референц-сфера"), I.SphereSection);
    Rows->AddIntCombo(QStringLiteral("Тип"), SphereIndex(), ReferenceSphereNames(), {I.SphereType});
    AddLengthRow(Rows, QStringLiteral("Радиус"), FSphere, I.Sphere);
  } else {
    TProperties* Rows = AddProjectionSection(Properties, QStringLiteral("Референц-эллипсоид"), I.EllipsoidSection);
    Rows->AddIntCombo(QStringLiteral("Тип"), EllipsoidIndex(), ReferenceEllipsoidNames(), {I.EllipsoidType});
    AddLengthRow(Rows, QStringLiteral("Большая полуось"), FEllipsoidA, I.EllipsoidA);
    AddLengthRow(Rows, QStringLiteral("Малая полуось"), FEllipsoidB, I.EllipsoidB);
  }
  // FPoleNoShow hides the pole from the page only: SaveTo and LoadFrom still handle it under
  // FPoleUse.
  if (FPoleUse && !FPoleNoShow) {
    TProperties* Rows = AddProjectionSection(Properties, QStringLiteral("Координаты нового полюса"), I.PoleSection);
    AddLatitudeRow(Rows, QStringLiteral("Широта"), FPoleLatitude, I.PoleLatitude);
    AddLongitudeRow(Rows, QStringLiteral("Долгота"), FPoleLongitude, I.PoleLongitude);
  }
  // Lists every flag of the rows below, so the section is not created empty. A parameter added to
  // it must be added to this condition as well.
  if (FPolarRadiusUse || FStandardParallelUse || FStandardParallelsUse || FCentralMeridianUse || FScaleFactorUse ||
      FRotationUse) {
    TProperties* Rows = AddProjectionSection(Properties, QStringLiteral("Параметры проекции"), I.ParametersSection);
    if (FPolarRadiusUse) AddLengthRow(Rows, QStringLiteral("Полярный радиус"), FPolarRadius, I.PolarRadius);
    if (FStandardParallelUse)
      AddLatitudeRow(Rows, QStringLiteral("Стандартная параллель"), FStandardParallel, I.StandardParallel);
    if (FStandardParallelsUse) {
      // StandardParallel2 is the northern one and StandardParallel1 the southern, matching the
      // stored defaults of 80 and 10; the northern row comes first.
      AddLatitudeRow(Rows, QStringLiteral("Северная параллель"), FStandardParallel2, I.StandardParallel2);
      AddLatitudeRow(Rows, QStringLiteral("Южная параллель"), FStandardParallel1, I.StandardParallel1);
    }
    if (FCentralMeridianUse)
      AddLongitudeRow(Rows, QStringLiteral("Осевой меридиан"), FCentralMeridian, I.CentralMeridian);
    if (FScaleFactorUse) AddLengthRow(Rows, QStringLiteral("Коэффициент растяжения"), FScaleFactor, I.ScaleFactor);
    if (FRotationUse) AddLongitudeRow(Rows, QStringLiteral("Поворот изображения"), FRotation, I.Rotation);
  }
  // As with the pole, hidden coefficients are still stored and loaded.
  if (FKsUse && !FKsNoShow) {
    TProperties* Rows = AddProjectionSection(Properties, QStringLiteral("Управляющие коэффициенты"), I.CoefficientsSection);
    Rows->AddDouble(QStringLiteral("K(1)"), FK1, {I.K1});
    Rows->AddDouble(QStringLiteral("K(2)"), FK2, {I.K2});
  }
}

void TWorldProjection::SetProperty(TProperty* Prop) {
  // Runs before the branches, so also for a row whose value is then refused by the index checks.
  RememberProjectionDefault(Prop);
  const TProjectionPropertyIds& I = ProjectionIds();
  const int32_t Id = Prop->Id();
  if (Id == I.EllipsoidType) {
    const int32_t Index = Prop->AsInteger();
    // An index outside the table leaves both axes as they are.
    if (Index < 0 || Index >= ReferenceEllipsoids().size()) return;
    FEllipsoidA = ReferenceEllipsoids()[Index].A;
    FEllipsoidB = ReferenceEllipsoids()[Index].B;
    // The edited row holds only an index, so the axes it stands for are recorded as defaults
    // separately; the constructor reads them under these ids.
    SetProjectionDefault(I.EllipsoidA, FEllipsoidA);
    SetProjectionDefault(I.EllipsoidB, FEllipsoidB);
  } else if (Id == I.SphereType) {
    const int32_t Index = Prop->AsInteger();
    if (Index < 0 || Index >= ReferenceSpheres().size()) return;
    FSphere = ReferenceSpheres()[Index].R;
    SetProjectionDefault(I.Sphere, FSphere);
  } else if (Id == I.EllipsoidA) {
    FEllipsoidA = Prop->AsDouble();
  } else if (Id == I.EllipsoidB) {
    FEllipsoidB = Prop->AsDouble();
  } else if (Id == I.Sphere) {
    FSphere = Prop->AsDouble();
  } else if (Id == I.PolarRadius) {
    FPolarRadius = Prop->AsDouble();
  } else if (Id == I.ScaleFactor) {
    FScaleFactor = Prop->AsDouble();
  } else if (Id == I.K1) {
    FK1 = Prop->AsDouble();
  } else if (Id == I.K2) {
    FK2 = Prop->AsDouble();
  } else if (Id == I.OriginX) {
    SetOriginX(Prop->AsDouble());
  } else if (Id == I.OriginY) {
    SetOriginY(Prop->AsDouble());
  } else if (Id == I.CentralMeridian) {
    // Back from the row's radians to the field's degrees: about 0.5236 becomes 30. The same holds
    // for every angle below.
    FCentralMeridian = Prop->AsDouble() * kDegreesPerRadian;
  } else if (Id == I.StandardParallel) {
    FStandardParallel = Prop->AsDouble() * kDegreesPerRadian;
  } else if (Id == I.StandardParallel1) {
    FStandardParallel1 = Prop->AsDouble() * kDegreesPerRadian;
  } else if (Id == I.StandardParallel2) {
    FStandardParallel2 = Prop->AsDouble() * kDegreesPerRadian;
  } else if (Id == I.Rotation) {
    FRotation = Prop->AsDouble() * kDegreesPerRadian;
  } else if (Id == I.PoleLatitude) {
    FPoleLatitude = Prop->AsDouble() * kDegreesPerRadian;
  } else if (Id == I.PoleLongitude) {
    FPoleLongitude = Prop->AsDouble() * kDegreesPerRadian;
  }
}

}  // namespace tavex
