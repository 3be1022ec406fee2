#pragma once
// Measures of a surface element from its normal vector (slope in four
// units, aspect, brightness under the one module-wide light), small 3D and
// angle helpers, point convertors, and the scratch buffers that drawing code
// reuses instead of allocating per call. Normals are TDoublePoint3D of any
// length with Z up; angles are counter-clockwise from +X.

#include "core/geometry/records.h"

namespace tavex {

class ICoordinateConvertor;

// The largest slope each mode reports: π/2, 90, 1000, 10000.
double SlopeCap(TSlopeMode Mode);

// π/2 − arctan(N.z / hypot(N.x, N.y)) radians; 0 for a level face (plan
// component zero) or when the arithmetic fails.
double NormalSlopeAngle(const TDoublePoint3D& N);
// 100·hypot(N.x, N.y)/N.z, at most Max; Max when N.z is zero or the
// arithmetic fails.
double NormalSlopePercent(const TDoublePoint3D& N, double Max);
// The slope in the mode's unit, clamped into [0, SlopeCap(Mode)].
double NormalSlope(const TDoublePoint3D& N, TSlopeMode Mode);
// The direction of fall (the plan component of the normal) in degrees
// counter-clockwise from +X, in [0, 360); 0 for a level face or when the
// arithmetic fails.
double NormalAspect(const TDoublePoint3D& N);

// The light: L = (cos Az·cos El, sin Az·cos El, sin El) for an azimuth
// counter-clockwise from +X and an elevation, both in degrees. (0, 0, 0)
// until set; the surfaces set azimuth 135°, elevation 45° at start-up.
void SetLightDirection(double Azimuth, double Elevation);
TDoublePoint3D LightDirection();
// Brightness in [0, 1] of a face with normal N: with e = N·L/|N|,
// 0.8·e + 0.2 when e ≥ 0, else 0.2·(e + 1); 0 when the arithmetic fails.
double NormalIllumination(const TDoublePoint3D& N);

// The plan area of the triangle (Heron's formula on the plan distances); 0
// when the arithmetic fails.
double TriangleArea3D(const TDoublePoint3D& A, const TDoublePoint3D& B, const TDoublePoint3D& C);
// The counter-clockwise angle from the ray B → A to the ray B → C, in
// [0, 2π].
double AngleAtVertex(const TModelPoint& A, const TModelPoint& B, const TModelPoint& C);
// MaxAngle = the largest corner angle (AngleAtVertex of each corner with its
// neighbours in ring order); true when it is within min(Tolerance, π/2) of
// π/2. So only a clockwise ring (Y up) of near right angles passes.
bool IsRectangularQuad(const TModelQuadrangle& Points, double& MaxAngle, double Tolerance);
// The point where the plan line through A and B meets the plan line of the
// segment S1–S2, with Z interpolated along S1–S2. Parallel plan lines and
// degenerate segments raise EZeroDivide.
bool IntersectLineSegment3D(const TModelPoint& A, const TModelPoint& B, const TDoublePoint3D& S1,
                            const TDoublePoint3D& S2, TDoublePoint3D& R);

// Replaces each of the Count points by its conversion, in order.
void ConvertPoints(TModelPoint* Points, int32_t Count, ICoordinateConvertor* Convertor);
// The converted length of a step D at P: the mean of the converted steps
// along X and along Y, negative when D is.
double ConvertorScale(const TModelPoint& P, ICoordinateConvertor* Convertor, double D);
double ConvertorScaleAtOrigin(ICoordinateConvertor* Convertor, double D);

// Scratch buffers: a request for N elements grows the buffer, when it is
// shorter, to N rounded up to a multiple of 128; a buffer never shrinks.
// Each thread has its own buffers; a caller uses a buffer only until its
// next request for the same buffer.
TIntegerDynArray& GetIntegerBuffer(int32_t N);
TPointDynArray& GetIntPointBuffer(int32_t N);
TModelPointDynArray& GetModelPointBuffer(int32_t N);
TIntegerDynArray& IntegerBuffer();
TModelPointDynArray& ModelPointBuffer();

// Sets the length of Points to Count and returns its storage: the allocator
// of the shells and of the curve sampler, in its direct form.
TModelPoint* ModelPointAllocator(int32_t Count, TModelPointDynArray& Points);

}  // namespace tavex
