/*
 * Provides 3 by 2 affine matrices, conversions for the eight axis orientations, and an adjustable
 * transformation built on the matrices. Points are row vectors: rows 0 and 1 hold the images of
 * the X and Y axes, row 2 the offset, and in a product the left matrix acts first.
 * TAffineTransformation keeps scale, ratio, angles and offsets as its real state and derives both
 * matrices on demand. A setter drops those caches and then calls Changed, and assigning a matrix
 * splits it back into the same parameters.
 */
#include "framework/coordinates/affines.h"

#include <cmath>
#include <cstring>

#include "core/geometry/numeric.h"
#include "core/geometry/points.h"
#include "framework/streams/property_stream.h"

namespace tavex {

void AffineIdentity(TAffineMatrix& M) { AffineTranslation(M, 0, 0); }

void AffineTranslation(TAffineMatrix& M, double DX, double DY) {
  M.A[0][0] = 1;
  M.A[0][1] = 0;
  M.A[1][0] = 0;
  M.A[1][1] = 1;
  M.A[2][0] = DX;
  M.A[2][1] = DY;
}

// Turns from the X axis towards the Y axis: for π/2 the point (1, 0) becomes (0, 1).
void AffineRotation(TAffineMatrix& M, double Angle) {
  const double c = std::cos(Angle);
  const double s = std::sin(Angle);
  M.A[0][0] = c;
  M.A[0][1] = s;
  M.A[1][0] = -s;
  M.A[1][1] = c;
  M.A[2][0] = 0;
  M.A[2][1] = 0;
}

// Keeps the X axis and tilts the Y axis without changing its length. For π/6 the point (0, 1) goes
// to about (-0.5, 0.866).
void AffineSkew(TAffineMatrix& M, double Angle) {
  M.A[0][0] = 1;
  M.A[0][1] = 0;
  M.A[1][0] = -std::sin(Angle);
  M.A[1][1] = std::cos(Angle);
  M.A[2][0] = 0;
  M.A[2][1] = 0;
}

// Applies M1, then M2. Scaling by 2 followed by a shift of 10 takes x = 1 to 12; with the
// arguments swapped it gives 22.
TAffineMatrix AffineMultiply(const TAffineMatrix& M1, const TAffineMatrix& M2) {
  TAffineMatrix R;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 2; ++j) R.A[i][j] = M1.A[i][0] * M2.A[0][j] + M1.A[i][1] * M2.A[1][j];
  }
  // The loop put M1's offset through the linear part of M2 only. The missing third column is 0, 0,
  // 1, so M2's own offset is added once, to row 2.
  R.A[2][0] += M2.A[2][0];
  R.A[2][1] += M2.A[2][1];
  return R;
}

TAffineMatrix AffineInvert(const TAffineMatrix& M) {
  const auto& A = M.A;
  const double det = A[0][0] * A[1][1] - A[1][0] * A[0][1];
  const double b = 1 / det;
  // The finite test also catches a determinant so small that its reciprocal overflows, and one
  // that is NaN. Past this point b is usable.
  if (det == 0 || !std::isfinite(b)) {
    throw EZeroDivide(QStringLiteral("Деление на ноль с плавающей точкой"));
  }
  TAffineMatrix R;
  R.A[0][0] = A[1][1] * b;
  R.A[0][1] = -A[0][1] * b;
  R.A[1][0] = -A[1][0] * b;
  R.A[1][1] = A[0][0] * b;
  // The offset of the inverse is the original offset negated and put through the inverted linear
  // part.
  R.A[2][0] = b * (A[1][0] * A[2][1] - A[2][0] * A[1][1]);
  R.A[2][1] = -b * (A[0][0] * A[2][1] - A[2][0] * A[0][1]);
  return R;
}

TDoublePoint AffineTransformPoint(const TAffineMatrix& M, const TDoublePoint& P) {
  // The marker is kept instead of being computed with, so undefined points survive a chain of
  // transformations.
  if (IsUndefinedPoint(P)) return UndefinedPoint;
  return {P.X * M.A[0][0] + P.Y * M.A[1][0] + M.A[2][0], P.X * M.A[0][1] + P.Y * M.A[1][1] + M.A[2][1]};
}

TModelPoint AffineTransformModelPoint(const TAffineMatrix& M, const TModelPoint& P) {
  return AffineTransformPoint(M, P);
}

// The matrix acts in the plane only; Z passes through unchanged.
TDoublePoint3D AffineTransformPoint3D(const TAffineMatrix& M, const TDoublePoint3D& P) {
  return {P.X * M.A[0][0] + P.Y * M.A[1][0] + M.A[2][0], P.X * M.A[0][1] + P.Y * M.A[1][1] + M.A[2][1], P.Z};
}

// ---------------------------------------------------------------------------
// System axes

bool IsMirrorSystemAxes(TSystemAxes Axes) {
  // These four reverse the sense of turning. They must stay the same four whose angle is
  // subtracted in ConvertAngleAxes.
  switch (Axes) {
    case saXright_Ydown:
    case saXleft_Yup:
    case saXup_Yright:
    case saXdown_Yleft:
      return true;
    default:
      return false;
  }
}

// Takes an angle measured in the given axes to the standard ones, matching PointAxesToStandard.
// With X up and Y right, angle 0 points along X and becomes π/2. Results are not brought into one
// turn.
double ConvertAngleAxes(TSystemAxes Axes, double Angle) {
  switch (Axes) {
    case saXright_Yup:
      return Angle;
    case saXright_Ydown:
      return -Angle;
    case saXleft_Yup:
      return M_PI - Angle;
    case saXleft_Ydown:
      return Angle + M_PI;
    case saXup_Yright:
      return M_PI / 2 - Angle;
    case saXdown_Yright:
      return Angle + 3 * M_PI / 2;
    case saXup_Yleft:
      return Angle + M_PI / 2;
    case saXdown_Yleft:
      return 3 * M_PI / 2 - Angle;
  }
  return Angle;
}

// Reads off the coordinates a standard point has in the given axes. With X down and Y right, (2,
// 3) becomes (-3, 2): 3 up is -3 down, and 2 to the right is Y.
TDoublePoint PointStandardToAxes(TSystemAxes Axes, const TDoublePoint& P) {
  if (IsUndefinedPoint(P)) return UndefinedPoint;
  switch (Axes) {
    case saXright_Yup:
      return P;
    case saXright_Ydown:
      return {P.X, -P.Y};
    case saXleft_Yup:
      return {-P.X, P.Y};
    case saXleft_Ydown:
      return {-P.X, -P.Y};
    case saXup_Yright:
      return {P.Y, P.X};
    case saXdown_Yright:
      return {-P.Y, P.X};
    case saXup_Yleft:
      return {P.Y, -P.X};
    case saXdown_Yleft:
      return {-P.Y, -P.X};
  }
  return P;
}

TDoublePoint PointAxesToStandard(TSystemAxes Axes, const TDoublePoint& P) {
  if (IsUndefinedPoint(P)) return UndefinedPoint;
  switch (Axes) {
    // The two quarter turns undo each other rather than themselves: (-3, 2) with X down and Y
    // right comes back as (2, 3).
    case saXdown_Yright:
      return {P.Y, -P.X};
    case saXup_Yleft:
      return {-P.Y, P.X};
    default:
      // The other six are their own inverses.
      return PointStandardToAxes(Axes, P);
  }
}

void PointsStandardToAxes(TSystemAxes Axes, int32_t Count, const TDoublePoint* Source, TDoublePoint* Target) {
  if (Count <= 0) return;
  if (Axes == saXright_Yup) {
    // Standard axes need no arithmetic, so the block is moved as a whole, or left alone when
    // converting in place.
    if (Source != Target) std::memmove(Target, Source, sizeof(TDoublePoint) * static_cast<size_t>(Count));
    return;
  }
  for (int32_t i = 0; i < Count; ++i) Target[i] = PointStandardToAxes(Axes, Source[i]);
}

void PointsAxesToStandard(TSystemAxes Axes, int32_t Count, const TDoublePoint* Source, TDoublePoint* Target) {
  if (Count <= 0) return;
  if (Axes == saXright_Yup) {
    if (Source != Target) std::memmove(Target, Source, sizeof(TDoublePoint) * static_cast<size_t>(Count));
    return;
  }
  // Each point is returned by value before it is stored, so Target may be the same array as
  // Source.
  for (int32_t i = 0; i < Count; ++i) Target[i] = PointAxesToStandard(Axes, Source[i]);
}

// ---------------------------------------------------------------------------
// TAffineTransformation

TAffineTransformation::TAffineTransformation() = default;

// Must follow every write to a parameter. The matrices and the identity flag are computed
// separately, so each has its own flag.
void TAffineTransformation::Invalidate() {
  FValidMatrixFromModel = false;
  FValidMatrixToModel = false;
  FValidIsIdentity = false;
}

void TAffineTransformation::SetParameter(double& Field, double Value) {
  // An equal value ends here, so it neither drops the caches nor counts as an edit.
  if (SameValue(Field, Value)) return;
  Field = Value;
  Invalidate();
  // Comes last so that an override of Changed that reads a matrix gets one built from the new
  // value.
  Changed();
}

void TAffineTransformation::SetScale(double Value) { SetParameter(FScale, Value); }
void TAffineTransformation::SetAxesAngle(double Value) { SetParameter(FAxesAngle, Value); }
void TAffineTransformation::SetRotation(double Value) { SetParameter(FRotation, Value); }
void TAffineTransformation::SetOffsetX(double Value) { SetParameter(FOffsetX, Value); }
void TAffineTransformation::SetOffsetY(double Value) { SetParameter(FOffsetY, Value); }

void TAffineTransformation::SetRatioXY(double Value) {
  // The limits keep both the ratio and its reciprocal finite and above zero. A ratio of 0 or less
  // becomes 1e-10.
  if (Value < 1e-10) Value = 1e-10;
  if (Value > 1e10) Value = 1e10;
  if (SameValue(FRatioXY, Value)) return;
  FRatioXY = Value;
  FRatioYX = 1 / Value;
  Invalidate();
  Changed();
}

void TAffineTransformation::SetCenter(const TDoublePoint& Value) {
  if (SameValue(FCenter.X, Value.X) && SameValue(FCenter.Y, Value.Y)) return;
  const TAffineMatrix m = MatrixFromModel();
  FCenter = Value;
  SetMatrixFromModel(m);
}

void TAffineTransformation::SetCenterX(double Value) { SetCenter({Value, FCenter.Y}); }
void TAffineTransformation::SetCenterY(double Value) { SetCenter({FCenter.X, Value}); }

// Composes scale, then skew, then rotation, then offset. With scale 2, ratio 1, rotation π/2 and
// offset (10, 0), the point (1, 0) goes to (2, 0), (0, 2) and finally (10, 2). The reference is to
// a cache that a later rebuild overwrites, so copy it if it must outlive a parameter change.
const TAffineMatrix& TAffineTransformation::MatrixFromModel() {
  if (!FValidMatrixFromModel) {
    TAffineMatrix m;
    AffineIdentity(m);
    m.A[0][0] = FScale;
    m.A[1][1] = FScale * FRatioXY;
    TAffineMatrix t;
    if (FAxesAngle != 0) {
      AffineSkew(t, FAxesAngle);
      m = AffineMultiply(m, t);
    }
    if (FRotation != 0) {
      AffineRotation(t, FRotation);
      m = AffineMultiply(m, t);
    }
    // Written after the products, so the offset itself is neither scaled nor turned.
    m.A[2][0] = FOffsetX;
    m.A[2][1] = FOffsetY;
    FMatrixFromModel = m;
    FValidMatrixFromModel = true;
  }
  return FMatrixFromModel;
}

// Splits a matrix into the parameters MatrixFromModel would build it from. Each setter reports its
// own change, so Changed may run several times and see a half-assigned state in between.
void TAffineTransformation::SetMatrixFromModel(const TAffineMatrix& Value) {
  const TAffineMatrix v = Value;  // Value may be one of our own caches
  SetOffsetX(v.A[2][0]);
  SetOffsetY(v.A[2][1]);
  // Skew leaves the X axis alone, so row 0 is just the scale times (cos, sin) of the rotation. Its
  // length and direction give both values.
  const double scale = std::hypot(v.A[0][0], v.A[0][1]);
  SetScale(scale);
  SetRotation(std::atan2(v.A[0][1], v.A[0][0]));
  // A zero or non-finite scale leaves ratio and axes angle as they were:
  // the division below would otherwise yield NaNs.
  if (scale == 0 || !std::isfinite(scale)) return;
  TAffineMatrix linear = v;
  for (auto& row : linear.A) {
    row[0] /= scale;
    row[1] /= scale;
  }
  // Only the linear part matters from here on; the offset was stored above.
  linear.A[2][0] = 0;
  linear.A[2][1] = 0;
  TAffineMatrix r;
  AffineRotation(r, -FRotation);
  // With scale and rotation removed, row 1 is the ratio times (-sin, cos) of the axes angle, which
  // the next two lines solve for. A mirror in Y, with rows (1, 0) and (0, -1), gives ratio 1 and
  // an axes angle of half a turn, so reflections fit without a negative ratio.
  const TAffineMatrix n = AffineMultiply(linear, r);
  const double ratio = std::hypot(n.A[1][0], n.A[1][1]);
  const double axes = std::atan2(-n.A[1][0], n.A[1][1]);
  // Leaves the previous ratio and angle in place when row 1 holds values that cannot be split. A
  // row of zeros does pass, and SetRatioXY then raises its ratio to 1e-10.
  if (!std::isfinite(ratio) || !std::isfinite(axes)) return;
  SetRatioXY(ratio);
  SetAxesAngle(axes);
}

const TAffineMatrix& TAffineTransformation::MatrixToModel() {
  if (!FValidMatrixToModel) {
    // A transformation with scale 0 has no inverse, and AffineInvert throws. The flag is set only
    // afterwards, so a failed attempt never leaves a cache marked valid.
    FMatrixToModel = AffineInvert(MatrixFromModel());
    FValidMatrixToModel = true;
  }
  return FMatrixToModel;
}

// The inversion runs first, so a singular matrix throws before any parameter has been touched.
void TAffineTransformation::SetMatrixToModel(const TAffineMatrix& Value) { SetMatrixFromModel(AffineInvert(Value)); }

TAffineMatrix TAffineTransformation::CenterFromModel() {
  TAffineMatrix t;
  AffineTranslation(t, -FCenter.X, -FCenter.Y);
  return AffineMultiply(t, MatrixFromModel());
}

void TAffineTransformation::SetCenterFromModel(const TAffineMatrix& Value) {
  TAffineMatrix t;
  AffineTranslation(t, FCenter.X, FCenter.Y);
  SetMatrixFromModel(AffineMultiply(Value, t));
}

TAffineMatrix TAffineTransformation::CenterToModel() {
  TAffineMatrix t;
  AffineTranslation(t, -FCenter.X, -FCenter.Y);
  return AffineMultiply(MatrixToModel(), t);
}

void TAffineTransformation::SetCenterToModel(const TAffineMatrix& Value) {
  TAffineMatrix t;
  AffineTranslation(t, FCenter.X, FCenter.Y);
  SetMatrixToModel(AffineMultiply(t, Value));
}

bool TAffineTransformation::IsIdentity() {
  if (!FValidIsIdentity) {
    // Judges the six parameters the matrix is built from; the center has no part in it.
    FIsIdentity = IsZero(FRotation) && IsZero(FAxesAngle) && IsZero(FOffsetX) && IsZero(FOffsetY) &&
                  SameValue(FRatioXY, 1) && SameValue(FScale, 1);
    FValidIsIdentity = true;
  }
  return FIsIdentity;
}

bool TAffineTransformation::IsSameScaleXY() const { return SameValue(FRatioXY, 1); }

void TAffineTransformation::Clear() {
  // Nothing is reported for a transformation that already is the identity.
  if (IsIdentity()) return;
  FScale = 1;
  FRatioXY = 1;
  FRatioYX = 1;
  FRotation = 0;
  FAxesAngle = 0;
  FOffsetX = 0;
  FOffsetY = 0;
  FCenter = {0, 0};
  // The answer is known after the reset, so the flag is stored at once, while the matrices wait
  // for their next use.
  FIsIdentity = true;
  FValidIsIdentity = true;
  FValidMatrixFromModel = false;
  FValidMatrixToModel = false;
  // The fields were written directly, so the whole reset is reported once instead of once per
  // parameter.
  Changed();
}

namespace {

void AffMapPoints(const TAffineMatrix& M, int32_t Count, const TDoublePoint* In, TDoublePoint* Out) {
  for (int32_t i = 0; i < Count; ++i) Out[i] = AffineTransformPoint(M, In[i]);
}

}  // namespace

void TAffineTransformation::FromModel(int32_t PointNumber, const TDoublePoint* InPoints, TDoublePoint* OutPoints) {
  if (PointNumber <= 0) return;
  // A locked transformation acts as the identity in both directions while its parameters stay as
  // they are.
  if (FLockCount > 0) {
    if (InPoints != OutPoints) std::memmove(OutPoints, InPoints, sizeof(TDoublePoint) * size_t(PointNumber));
    return;
  }
  AffMapPoints(MatrixFromModel(), PointNumber, InPoints, OutPoints);
}

void TAffineTransformation::ToModel(int32_t PointNumber, const TDoublePoint* InPoints, TDoublePoint* OutPoints) {
  if (PointNumber <= 0) return;
  if (FLockCount > 0) {
    if (InPoints != OutPoints) std::memmove(OutPoints, InPoints, sizeof(TDoublePoint) * size_t(PointNumber));
    return;
  }
  // May throw EZeroDivide when the matrix has no inverse, but not while locked or for an empty
  // array, as both return earlier.
  AffMapPoints(MatrixToModel(), PointNumber, InPoints, OutPoints);
}

TDoublePoint TAffineTransformation::PointFromModel(const TDoublePoint& P) {
  TDoublePoint r;
  // Goes through the array form, so a lock holds for single points too.
  FromModel(1, &P, &r);
  return r;
}

TDoublePoint TAffineTransformation::PointToModel(const TDoublePoint& P) {
  TDoublePoint r;
  ToModel(1, &P, &r);
  return r;
}

void TAffineTransformation::SaveTo(TPropertyStream* Stream) {
  // Only the parameters are stored. The matrices and FRatioYX follow from them and are rebuilt on
  // loading.
  Stream->WriteDouble(QStringLiteral("Rotation"), FRotation, 0);
  Stream->WriteDouble(QStringLiteral("AxesAngle"), FAxesAngle, 0);
  Stream->WriteDouble(QStringLiteral("OffsetX"), FOffsetX, 0);
  Stream->WriteDouble(QStringLiteral("OffsetY"), FOffsetY, 0);
  Stream->WriteDouble(QStringLiteral("RatioXY"), FRatioXY, 1);
  Stream->WriteDouble(QStringLiteral("Scale"), FScale, 1);
  Stream->WriteDouble(QStringLiteral("CenterX"), FCenter.X, 0);
  Stream->WriteDouble(QStringLiteral("CenterY"), FCenter.Y, 0);
}

void TAffineTransformation::LoadFrom(TPropertyStream* Stream) {
  // Loading uses the setters, so caches are dropped and real changes reach Changed. The defaults
  // must agree with those in SaveTo: 1 for ratio and scale, 0 for the rest, which together are the
  // identity.
  SetRotation(Stream->ReadDouble(QStringLiteral("Rotation"), 0));
  SetAxesAngle(Stream->ReadDouble(QStringLiteral("AxesAngle"), 0));
  SetOffsetX(Stream->ReadDouble(QStringLiteral("OffsetX"), 0));
  SetOffsetY(Stream->ReadDouble(QStringLiteral("OffsetY"), 0));
  SetRatioXY(Stream->ReadDouble(QStringLiteral("RatioXY"), 1));
  SetScale(Stream->ReadDouble(QStringLiteral("Scale"), 1));
  // SetCenter splits the current matrix back into parameters, so the values that make up the
  // matrix have to be loaded before it.
  SetCenterX(Stream->ReadDouble(QStringLiteral("CenterX"), 0));
  SetCenterY(Stream->ReadDouble(QStringLiteral("CenterY"), 0));
}

// ---------------------------------------------------------------------------
// TAffineConvertor

TAffineConvertor::TAffineConvertor(double A, double B, double C, double D, double E, double F) {
  // The arguments come in equation order, x' = A·x + B·y + C and y' = D·x + E·y + F, so each
  // triple fills a column of the matrix, not a row.
  FM.A[0][0] = A;
  FM.A[1][0] = B;
  FM.A[2][0] = C;
  FM.A[0][1] = D;
  FM.A[1][1] = E;
  FM.A[2][1] = F;
}

TModelPoint TAffineConvertor::Convert(const TModelPoint& P) {
  return {P.X * FM.A[0][0] + P.Y * FM.A[1][0] + FM.A[2][0], P.X * FM.A[0][1] + P.Y * FM.A[1][1] + FM.A[2][1]};
}

bool TAffineConvertor::GetInterface(const TGUID& iid, void** obj) {
  // The cast selects the base whose method table the caller expects; any other identifier is left
  // to TComObject.
  if (iid == ICoordinateConvertor::IID) {
    *obj = static_cast<ICoordinateConvertor*>(this);
    return true;
  }
  return TComObject::GetInterface(iid, obj);
}

}  // namespace tavex
