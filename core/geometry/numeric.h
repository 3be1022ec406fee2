#pragma once
// Small numeric tools of the drawing, editing and surface code: exchanges
// and clamps, floor and ceiling that forgive rounding noise, a floored
// modulo, linear interpolation on segments, between samples and along
// polylines with values, the chainage and offset of a point, the snapping of
// a polyline vertex to step angles while Ctrl is held, the grips around a
// selected object's screen rectangle, a list shuffle, a rounded scaling
// (MulDiv), and adaptive
// Gauss–Kronrod integration.

#include <QList>
#include <functional>

#include "core/geometry/records.h"

namespace tavex {

// The arithmetic errors of the numeric helpers.
TAVEX_EXCEPTION(EMathError, Exception);
// A value outside the range the operation can represent.
TAVEX_EXCEPTION(EInvalidOp, EMathError);
// A division by zero.
TAVEX_EXCEPTION(EZeroDivide, EMathError);

// ---------------------------------------------------------------------------
// Exchanges and clamps

void SwapIntegers(int32_t& A, int32_t& B);
void SwapPointers(void*& A, void*& B);
void SwapDoubles(double& A, double& B);
void SwapModelPoints(TModelPoint& A, TModelPoint& B);

// Clamps Value into the closed range between A and B (either order); true
// when it was inside and is unchanged.
bool FitInRange(double& Value, double A, double B);
bool FitInRangeInt(int32_t& Value, int32_t A, int32_t B);

// Floor and ceiling that first move X by a relative 1e-14 toward the next
// integer (up for the floor, down for the ceiling), so 2.9999999999999996
// floors to 3. The result is a 32-bit integer held in a double; outside
// that range EInvalidOp is raised.
double SafeFloor(double X);
double SafeCeil(double X);
// X − Y·floor(X / Y): the sign of Y. EZeroDivide for Y = 0, EInvalidOp when
// the quotient leaves the 32-bit integer range.
double FloatModulo(double X, double Y);

// ---------------------------------------------------------------------------
// Interpolation

// A + T·(B − A); Inside, when given, tells whether 0 ≤ T ≤ 1.
TModelPoint InterpolateSegment(const TModelPoint& A, const TModelPoint& B, double T,
                               bool* Inside = nullptr);
// The value at X of the line through (X1, Y1) and (X2, Y2), extrapolated
// outside; (Y1 + Y2)/2 when X1 and X2 are the same value. Inside tells
// whether X lies between X1 and X2, ends included.
double InterpolateValue(double X1, double Y1, double X2, double Y2, double X,
                        bool* Inside = nullptr);
// The value at the point of the open polyline nearest to P, interpolated
// along the nearest segment. False when Points and Values differ in length
// or there is no segment. A segment of zero length gives its first value.
bool InterpolateAlongPolyline(const TModelPointDynArray& Points, const TDoubleDynArray& Values,
                              const TModelPoint& P, double& Value);
// The same over all rows (open polylines); false when the matrices have
// different row counts or the nearest row has not a value per point.
bool InterpolateAlongPolylines(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Values,
                               const TModelPoint& P, double& Value);
// Picket: the distance of P along A → B from A; Offset: its distance to the
// left of A → B. False with the outputs untouched when P lies before A;
// else both are set and the answer is whether Picket ≤ |B − A|.
bool SegmentPicketOffset(const TModelPoint& A, const TModelPoint& B, const TModelPoint& P,
                         double& Offset, double& Picket);

// ---------------------------------------------------------------------------
// Step angles of vertices

// Moves P on its circle about Center to the nearest direction 0, s, 2s ...
// (s = StepDegrees, counter-clockwise from +X). A step ≤ 0 does nothing.
void SnapAngleAroundPoint(const TModelPoint& Center, TModelPoint& P, int32_t StepDegrees);
// Moves P on its circle about B to the nearest direction (direction of A → B)
// + k·s; pointing back along B → A only with AllowReverse.
void SnapAngleToSegment(const TModelPoint& A, const TModelPoint& B, TModelPoint& P,
                        bool AllowReverse, int32_t StepDegrees);
// While Ctrl is held: snaps vertex Index against the segment before it (or,
// for the first two vertices, against their neighbours).
void SnapPolylineVertexAngle(TModelPoint* Points, int32_t Count, int32_t Index, bool AllowReverse,
                             int32_t StepDegrees);
void SnapPolylineVertexAngleArray(TModelPointDynArray& Points, int32_t Index, int32_t StepDegrees,
                                  bool AllowReverse);

// Whether Ctrl is down in the input event being handled. By default the
// keyboard state of the running GUI application (false without one); a
// test or another front end may install its own query (nullptr restores
// the default).
using TKeyStateQuery = bool (*)();
void SetCtrlKeyStateQuery(TKeyStateQuery Query);
bool CtrlKeyDown();

// ---------------------------------------------------------------------------
// Grips of a selected object's screen rectangle (y down): 0..7 sizing grips
// clockwise from the top-left corner, 8..11 rotation grips at the corners,
// 12..19 shear grips at the ends of the sides.

// Pt is left unchanged for a number outside 0..19.
void GripPosition(const TRect& Rect, int32_t Grip, TPoint& Pt);
// The cursor identifier of a grip: the platform's sizing cursors (negative)
// and the framework's named rotation and shear cursors; 0 for no grip.
int32_t GripCursor(int32_t Grip);
// The nearest sizing or rotation grip strictly closer than Tolerance, or −1.
int32_t GripAtPoint(const TRect& Rect, const TPoint& Pt, int32_t Tolerance);

// Cursor identifiers under which the framework registers its grip cursors.
enum : int32_t {
  crRotateLeftTop = 190,
  crRotateLeftBottom = 191,
  crRotateRightTop = 193,
  crRotateRightBottom = 194,
  crShearTopLeft = 232,
  crShearTopRight = 233,
  crShearBottomLeft = 234,
  crShearBottomRight = 235,
  crShearLeftUp = 236,
  crShearLeftDown = 237,
  crShearRightUp = 238,
  crShearRightDown = 239,
};

// Permutes the items in place; lists of fewer than 3 items stay as they are.
void ShuffleList(QList<void*>& L);

// Number · Numerator / Denominator over a 64-bit product, rounded to the
// nearest integer with halves away from zero; −1 for a zero Denominator or a
// quotient beyond ±2147483647 (the convention of the platform's MulDiv).
int32_t MulDiv(int32_t Number, int32_t Numerator, int32_t Denominator);

// ---------------------------------------------------------------------------
// Integration with the 61-point Gauss–Kronrod rule

using TIntegrand = std::function<double(double X)>;

// Adaptive integration of F over [A, B]: the interval of the largest error
// estimate is halved until the total error estimate is below Epsilon or
// MaxIntervals intervals are in use. Result is the sum of the estimates;
// the answer is whether it converged. Exceptions of F pass through. Every
// call has its own interval table, so integrations may run on several
// threads and an integrand may itself integrate.
bool IntegrateAdaptive(const TIntegrand& F, double& Result, int32_t MaxIntervals, double A,
                       double B, double Epsilon);
// The plain 61-point rule on [A, B] (61 evaluations of F).
double Integrate(const TIntegrand& F, double A, double B);

}  // namespace tavex
