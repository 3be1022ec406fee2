#pragma once
// The value types in which the whole framework computes: points and
// rectangles of the coordinate spaces, 3D points, parallelograms, segments,
// circles, ellipses, clothoids, polynomials, Bezier segments, growable arrays
// and matrices, the undefined and empty constants, and the small constructors.
//
// Header only and free of link dependencies, so that any area (the coordinate
// subsystem included) can take the records without linking the geometry.
//
// The spaces (model, flat, surface, view, plain) share one layout each: a
// TModelPoint and a TFlatPoint are the same struct, and a routine says by the
// names in its signature which space it works in. That keeps one operation
// serving every layout, as the geometry procedures expect.

#include <QChar>
#include <QString>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/system/exception.h"

namespace tavex {

// ---------------------------------------------------------------------------
// Tolerances and the undefined value

// A coordinate, angle or distance that has no value.
inline constexpr double UndefinedValue = 1.7e308;

// The default tolerance of SameValue and IsZero.
inline constexpr double DefaultTolerance = 1e-12;

// Same value within Epsilon; Epsilon 0 means the default rule: a relative
// tolerance of 1e-12 that never falls below an absolute 1e-12.
inline bool SameValue(double A, double B, double Epsilon = 0) {
  if (Epsilon == 0) {
    Epsilon = std::fmax(std::fmin(std::fabs(A), std::fabs(B)) * DefaultTolerance, DefaultTolerance);
  }
  return A > B ? (A - B) <= Epsilon : (B - A) <= Epsilon;
}

// Zero within Epsilon; Epsilon 0 means 1e-12.
inline bool IsZero(double A, double Epsilon = 0) {
  if (Epsilon == 0) Epsilon = DefaultTolerance;
  return std::fabs(A) <= Epsilon;
}

// ---------------------------------------------------------------------------
// Scalar aliases of the platform

using TColor = int32_t;  // 0x00BBGGRR, negative values are system colours

// ---------------------------------------------------------------------------
// Two-dimensional points

// The platform's device point: 32-bit signed, Y pointing down.
struct TPoint {
  int32_t X;
  int32_t Y;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// The platform's device rectangle.
struct TRect {
  int32_t Left;
  int32_t Top;
  int32_t Right;
  int32_t Bottom;
  friend bool operator==(const TRect&, const TRect&) = default;
};

struct TDoublePoint {
  double X;
  double Y;
};

using TSurfacePoint = TDoublePoint;  // point of a drawing surface
using TFlatPoint = TDoublePoint;     // flat (projected) coordinates
using TModelPoint = TDoublePoint;    // model (world) coordinates, Y up
using TViewPoint = TDoublePoint;     // point of a view plane

// Position along a route (chainage) and the lateral offset from it.
struct TPicketPoint {
  double Picket;
  double Offset;
};

struct TSinglePoint {
  float x;
  float y;
};

// ---------------------------------------------------------------------------
// Three-dimensional and measured points

struct TIntegerPoint3D {
  int32_t X;
  int32_t Y;
  int32_t Z;
  friend bool operator==(const TIntegerPoint3D&, const TIntegerPoint3D&) = default;
};

struct TSinglePoint3D {
  float X;
  float Y;
  float Z;
};

struct TDoublePoint3D {
  double X;
  double Y;
  double Z;  // the height
};

using TViewPoint3D = TDoublePoint3D;

struct TModelPointMZ {
  double X;
  double Y;
  double Z;
  double M;
};

// ---------------------------------------------------------------------------
// Rectangles with Double bounds. The fields are stored Xmin, Ymax, Xmax, Ymin
// (a device rectangle's Left, Top, Right, Bottom with Y up), but every
// constructor takes Xmin, Ymin, Xmax, Ymax. The declared default constructor
// forbids brace initialisation in storage order, which would silently swap
// the bounds: build them with DoubleRect/FlatRect/ModelRect.

struct TDoubleRect {
  double Xmin;
  double Ymax;
  double Xmax;
  double Ymin;
  TDoubleRect() = default;
};

using TSurfaceRect = TDoubleRect;
using TFlatRect = TDoubleRect;
using TModelRect = TDoubleRect;

// ---------------------------------------------------------------------------
// Fixed arrays

using TDouble4Array = std::array<double, 4>;
using TPoint4Array = std::array<TPoint, 4>;
using TModelPoint4Array = std::array<TModelPoint, 4>;
using TModelQuadrangle = std::array<TModelPoint, 4>;  // corners in ring order
using TDoublePoint3D4Array = std::array<TDoublePoint3D, 4>;
// Coefficients of a cubic, constant term first: c0 + c1·t + c2·t² + c3·t³.
using TPolynom3 = std::array<double, 4>;

// ---------------------------------------------------------------------------
// Enumerations

enum TPolyType : uint8_t { ptPolyline, ptPolygon, ptContour };
enum TRectInRectMode : uint8_t { rrmInside, rrmInsideStrong, rrmIntersect, rrmTouch };
enum TSlopeMode : uint8_t { smRadians, smDegrees, smPercents, smPermiles };
enum TAdjustPointType : uint8_t { atMain, atSlave, atContact, atAuxilary, atNew, atHidden };
enum TFlashPointsMode : uint8_t { fpmPoints, fpmLines, fpmPolyline, fpmPolygon };

// ---------------------------------------------------------------------------
// Figures

// Integer parallelogram given by three corners.
struct TParallelogram {
  std::array<TPoint, 3> Corners;
  friend bool operator==(const TParallelogram&, const TParallelogram&) = default;
};

// Corner 0 is the corner shared by the two sides; the fourth corner is
// corner 1 + corner 2 − corner 0.
struct TParallelogramF {
  std::array<TSinglePoint, 3> Corners;
};

// Corner 1 is the corner shared by the two sides (the main corner); the
// fourth corner (3) is corner 0 + corner 2 − corner 1; ring order 0, 1, 2, 3.
struct TModelParallelogram {
  std::array<TModelPoint, 3> Corners;
};

struct TModelSegment {
  TModelPoint A;
  TModelPoint B;
};

struct TFlatCircle {
  TFlatPoint Center;
  double Radius;
};

struct TModelCircle {
  TModelPoint Center;
  double Radius;
};

// The ellipse inscribed in the leader: it touches the midpoints of the four
// sides; its centre is the midpoint of corners 0 and 2.
struct TModelEllipse {
  TModelParallelogram Leader;
};

struct TModelEllipseArc {
  TModelEllipse Ellipse;
  TModelPoint Start;
  TModelPoint Finish;
};

struct TModelBezier3Segment {
  std::array<TModelPoint, 4> P;  // start, two control points, end
};

struct TModelBezier5Segment {
  std::array<TModelPoint, 6> P;
};

// The packed records keep the byte layout of the stored figures.
#pragma pack(push, 1)
struct TClothoidFull {
  TModelPoint Start;
  double Direction;  // radians
  double Length;
  double Curvature;
  bool Right;
};

struct TClothoidPart {
  TModelPoint Start;
  double Direction;
  double Length;
  double Curvature1;
  double Curvature2;
  bool Right;
};
#pragma pack(pop)

// Editing handle (grip) of a figure. Never stored, so not packed: its point
// is passed by reference everywhere, which a packed array's element would
// leave misaligned.
struct TAdjustPoint {
  TModelPoint Position;
  TAdjustPointType PointType;
  bool Selectable;
};

static_assert(sizeof(TModelPoint) == 16 && sizeof(TDoublePoint3D) == 24);
static_assert(sizeof(TModelRect) == 32 && sizeof(TParallelogram) == 24);
static_assert(sizeof(TModelParallelogram) == 48);
static_assert(sizeof(TClothoidFull) == 41 && sizeof(TClothoidPart) == 49);
static_assert(alignof(TAdjustPoint) == alignof(double));

// ---------------------------------------------------------------------------
// Growable arrays and matrices (a matrix row is one part of a multi-part
// geometry and has its own length).

using TByteDynArray = std::vector<uint8_t>;
using TSingleDynArray = std::vector<float>;
using TDoubleDynArray = std::vector<double>;
using TStringDynArray = std::vector<QString>;
using TIntegerDynArray = std::vector<int32_t>;
using TCardinalDynArray = std::vector<uint32_t>;

using TCharDynArray = std::vector<QChar>;
using TAnsiCharDynArray = std::vector<char>;
using TBooleanDynArray = std::vector<bool>;
using TColorDynArray = std::vector<TColor>;
using TPointDynArray = std::vector<TPoint>;
using TSinglePointDynArray = std::vector<TSinglePoint>;
using TDoublePointDynArray = std::vector<TDoublePoint>;
using TSurfacePointDynArray = std::vector<TSurfacePoint>;
using TFlatPointDynArray = std::vector<TFlatPoint>;
using TModelPointDynArray = std::vector<TModelPoint>;
using TDoublePoint3DDynArray = std::vector<TDoublePoint3D>;
using TAdjustPointDynArray = std::vector<TAdjustPoint>;

using TByteDynMatrix = std::vector<TByteDynArray>;
using TSingleDynMatrix = std::vector<TSingleDynArray>;
using TDoubleDynMatrix = std::vector<TDoubleDynArray>;
using TStringDynMatrix = std::vector<TStringDynArray>;
using TCharDynMatrix = std::vector<TCharDynArray>;
using TBooleanDynMatrix = std::vector<TBooleanDynArray>;
using TIntegerDynMatrix = std::vector<TIntegerDynArray>;
using TCardinalDynMatrix = std::vector<TCardinalDynArray>;
using TColorDynMatrix = std::vector<TColorDynArray>;
using TPointDynMatrix = std::vector<TPointDynArray>;
using TSurfacePointDynMatrix = std::vector<TSurfacePointDynArray>;
using TModelPointDynMatrix = std::vector<TModelPointDynArray>;
using TDoublePoint3DDynMatrix = std::vector<TDoublePoint3DDynArray>;

// Raw buffers: the first element of an open-ended array.
using PByteArray = uint8_t*;
using PDoubleArray = double*;
using PIntegerArray = int32_t*;
using PPointArray = TPoint*;
using PSinglePointArray = TSinglePoint*;
using PDoublePointArray = TDoublePoint*;
using PSurfacePointArray = TSurfacePoint*;
using PFlatPointArray = TFlatPoint*;
using PModelPointArray = TModelPoint*;
using PDoublePoint3DArray = TDoublePoint3D*;
using PFlatPoint = TFlatPoint*;
using PModelPoint = TModelPoint*;
using PModelRect = TModelRect*;

// Receives one segment of a profile at a time; Data is passed through.
using TProfileSegmentProc = void (*)(double X1, double Y1, double Z1, double X2, double Y2,
                                     double Z2, void* Data);

// ---------------------------------------------------------------------------
// Classes

// Two lines whose intersection was asked for are parallel. A silent abort,
// so default handlers do not show it to the user.
class EParallelLines : public EAbort {
 public:
  EParallelLines() : EAbort(QStringLiteral("Отрезки параллельны")) {}
  explicit EParallelLines(const QString& message) : EAbort(message) {}
  const char* ClassName() const override { return "EParallelLines"; }
};

// A point stored with a parameter key by the curve sampler.
class TDoublePoint3DLink {
 public:
  explicit TDoublePoint3DLink(const TDoublePoint3D& APos) : Pos(APos) {}
  TDoublePoint3D Pos;
};

// A piece of a parametric polynomial curve: the polynomial segment, the
// parameter interval and the curve points at its ends.
class TDoublePoint3DPolynomSegment {
 public:
  TDoublePoint3DPolynomSegment(int32_t APolynomIndex, double at1, double at2,
                               const TDoublePoint3D& AP1, const TDoublePoint3D& AP2)
      : i(APolynomIndex), t1(at1), t2(at2), P1(AP1), P2(AP2) {}
  int32_t i;
  double t1;
  double t2;
  TDoublePoint3D P1;
  TDoublePoint3D P2;
};

// ---------------------------------------------------------------------------
// Constructors (no sorting: ModelRect(5, 0, 1, 1) is an empty rectangle)

constexpr TDoublePoint DoublePoint(double X, double Y) { return {X, Y}; }
constexpr TSurfacePoint SurfacePoint(double X, double Y) { return {X, Y}; }
constexpr TFlatPoint FlatPoint(double X, double Y) { return {X, Y}; }
constexpr TFlatPoint MakeFlatPoint(double X, double Y) { return {X, Y}; }
constexpr TModelPoint ModelPoint(double X, double Y) { return {X, Y}; }
constexpr TViewPoint ViewPoint(double X, double Y) { return {X, Y}; }
constexpr TPicketPoint PicketPoint(double Picket, double Offset) { return {Picket, Offset}; }
constexpr TDoublePoint3D DoublePoint3D(double X, double Y, double Z) { return {X, Y, Z}; }
constexpr TViewPoint3D ViewPoint3D(double X, double Y, double Z) { return {X, Y, Z}; }

constexpr TDoubleRect DoubleRect(double Xmin, double Ymin, double Xmax, double Ymax) {
  TDoubleRect R{};
  R.Xmin = Xmin;
  R.Ymin = Ymin;
  R.Xmax = Xmax;
  R.Ymax = Ymax;
  return R;
}
constexpr TFlatRect FlatRect(double Xmin, double Ymin, double Xmax, double Ymax) {
  return DoubleRect(Xmin, Ymin, Xmax, Ymax);
}
constexpr TModelRect ModelRect(double Xmin, double Ymin, double Xmax, double Ymax) {
  return DoubleRect(Xmin, Ymin, Xmax, Ymax);
}

// ---------------------------------------------------------------------------
// Conversions

constexpr TDoublePoint IntPointToDoublePoint(const TPoint& P) {
  return {static_cast<double>(P.X), static_cast<double>(P.Y)};
}
constexpr TDoublePoint3D ModelPointTo3D(const TModelPoint& P, double Z) { return {P.X, P.Y, Z}; }
// Fills Dest and hands it back (the form used in loops over parallel arrays).
inline TDoublePoint3D& ModelPointWithZ(TDoublePoint3D& Dest, const TModelPoint& P, double Z) {
  Dest = {P.X, P.Y, Z};
  return Dest;
}
constexpr TModelPoint Point3DToModelPoint(const TDoublePoint3D& P) { return {P.X, P.Y}; }

// ---------------------------------------------------------------------------
// Constants

inline constexpr TDoublePoint UndefinedPoint{UndefinedValue, UndefinedValue};
inline constexpr TDoublePoint3D UndefinedPoint3D{UndefinedValue, UndefinedValue, UndefinedValue};
inline constexpr TModelPoint ZeroModelPoint{0, 0};

// Note −2147483647, not the least 32-bit value.
inline constexpr TRect EmptyRect{2147483647, 2147483647, -2147483647, -2147483647};
// Empty by both tests (Xmin > Xmax and Ymin > Ymax), so that the first point
// a bounding box takes replaces both bounds.
inline constexpr TDoubleRect EmptyModelRect =
    DoubleRect(UndefinedValue, UndefinedValue, -UndefinedValue, -UndefinedValue);
inline constexpr TDoubleRect EmptyFlatRect = EmptyModelRect;
inline constexpr TDoubleRect EmptyDoubleRect = EmptyModelRect;

inline constexpr TParallelogram EmptyParallelogram{
    {{{-2147483647, -2147483647}, {-2147483647, 2147483647}, {2147483647, 2147483647}}}};
inline constexpr TModelParallelogram EmptyModelParallelogram{
    {{{-UndefinedValue, -UndefinedValue}, {-UndefinedValue, UndefinedValue},
      {UndefinedValue, UndefinedValue}}}};

}  // namespace tavex
