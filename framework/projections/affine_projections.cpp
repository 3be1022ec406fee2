/*
 * Maps points between model and flat coordinates through a 3x3 matrix P, whose third column holds
 * the origin kept by the base class. P itself leads from flat to model, so Unproject applies it
 * directly and Project applies its inverse. TAffineProjection exposes the nine cells for editing,
 * while TRotateProjection derives them from an angle in degrees. The shared base changes cells
 * without refreshing the stored inverse; the derived classes call UpdateBackMatrix once their
 * cells are in place.
 */
#include "framework/projections/affine_projections.h"

#include <cmath>

#include "controls/properties/number_kinds.h"
#include "controls/properties/point_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/property.h"
#include "core/geometry/numeric.h"
#include "core/geometry/polylines.h"
#include "core/geometry/rects.h"
#include "framework/projections/projection_ids.h"
#include "framework/streams/property_stream.h"

namespace tavex {

namespace {


// P by rows with the origin as its third column.
struct TAffineMatrix3 {
  // Row R and column C, counted from 0, lie at index R * 3 + C, so M[2] and M[5] are the origin.
  double M[9];
};

// The inverse through the adjugate; false when P is singular or the
// inversion overflows.
bool InvertAffineMatrix(const TAffineMatrix3& P, TAffineMatrix3& B) {
  const double P11 = P.M[0], P12 = P.M[1], P13 = P.M[2];
  const double P21 = P.M[3], P22 = P.M[4], P23 = P.M[5];
  const double P31 = P.M[6], P32 = P.M[7], P33 = P.M[8];
  const double Det = P11 * (P22 * P33 - P23 * P32) - P12 * (P21 * P33 - P23 * P31) + P13 * (P21 * P32 - P22 * P31);
  // Only an exact zero counts as singular, with no tolerance, so a nearly singular matrix is
  // inverted with large cells. On this path B is left unwritten.
  if (Det == 0 || !std::isfinite(Det)) return false;
  // Each cell is a cofactor, already transposed, over Det. For a scale of 2 with origin (10, 20)
  // Det is 4, B.M[0] = 2 / 4 = 0.5 and B.M[2] = (0 * 20 - 10 * 2) / 4 = -5, so model X 10 goes to
  // 0.5 * 10 - 5 = 0.
  B.M[0] = (P22 * P33 - P23 * P32) / Det;
  B.M[1] = -(P12 * P33 - P13 * P32) / Det;
  B.M[2] = (P12 * P23 - P13 * P22) / Det;
  B.M[3] = -(P21 * P33 - P23 * P31) / Det;
  B.M[4] = (P11 * P33 - P13 * P31) / Det;
  B.M[5] = -(P11 * P23 - P13 * P21) / Det;
  B.M[6] = (P21 * P32 - P22 * P31) / Det;
  B.M[7] = -(P11 * P32 - P12 * P31) / Det;
  B.M[8] = (P11 * P22 - P12 * P21) / Det;
  // A small Det can push a quotient past the range of double. B is already filled by then, so its
  // contents must not be used after false.
  for (double V : B.M)
    if (!std::isfinite(V)) return false;
  return true;
}

// x, y, w through the matrix, then the division by w when w is not 0; a
// quotient that overflows leaves that coordinate and the ones after it
// undivided.
TDoublePoint ApplyAffineMatrix(const double* M, const TDoublePoint& P) {
  // Both sums are finished before anything is returned, which lets a caller write the result over
  // the source point. With X = 6, Y = 4 and W = 2 the result is (3, 2); a last row of 0, 0, 1
  // makes W 1 and the division changes nothing.
  double X = M[0] * P.X + M[1] * P.Y + M[2];
  double Y = M[3] * P.X + M[4] * P.Y + M[5];
  const double W = M[6] * P.X + M[7] * P.Y + M[8];
  if (W != 0) {
    const double QX = X / W;
    if (std::isfinite(QX)) {
      X = QX;
      const double QY = Y / W;
      if (std::isfinite(QY)) Y = QY;
    }
  }
  return {X, Y};
}

}  // namespace

// ---------------------------------------------------------------------------
// TCustomAffineProjection

const TProjectionClassDesc& TCustomAffineProjection::StaticClass() {
  // Built once, on the first call, and shared from then on. The derived classes start from this
  // description and replace what differs.
  static const TProjectionClassDesc Desc = [] {
    TProjectionClassDesc D = TProjection::StaticClass().Derive(QStringLiteral("TCustomAffineProjection"),
                                                               &MakeProjection<TCustomAffineProjection>);
    D.Info = {QStringLiteral("Общее преобразование"),
              QStringLiteral("Общее афинное преобразование по матрице 3x3. В частных случаях возможны "
                             "масштабирование, поворот, наклон, зеркальное отображение."),
              1491};
    D.ProjectionClass = QStringLiteral("афинное преобразование");
    D.ProjectionType = QStringLiteral("общая");
    D.ProjectionProps = QStringLiteral("произвольная");
    D.HasPreview = true;
    D.MapUnit = muUnknown;
    D.FixedFlatUnit = muUnknown;
    return D;
  }();
  return Desc;
}

TCustomAffineProjection::TCustomAffineProjection() = default;

// Does not throw on a singular matrix: it clears FBackValid and stores zeros. Cells are edited one
// at a time, so P may be singular between two edits; the error is raised when Project is called.
void TCustomAffineProjection::UpdateBackMatrix() {
  const TAffineMatrix3 P{{FP11, FP12, OriginX(), FP21, FP22, OriginY(), FP31, FP32, FP33}};
  TAffineMatrix3 B;
  FBackValid = InvertAffineMatrix(P, B);
  for (int I = 0; I < 9; ++I) FBack[I] = FBackValid ? B.M[I] : 0;
}

void TCustomAffineProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) {
  // Leaves before the inversion, so a call with no points does not throw even when the matrix is
  // singular.
  if (PointNumber <= 0) return;
  // Inverted here rather than trusting the stored back matrix, which a cell
  // written directly may have left behind.
  const TAffineMatrix3 P{{FP11, FP12, OriginX(), FP21, FP22, OriginY(), FP31, FP32, FP33}};
  TAffineMatrix3 B;
  if (!InvertAffineMatrix(P, B)) throw EProjectionError(QStringLiteral("Матрица преобразования вырождена"));
  // Reached after the inversion has succeeded, so a throw leaves FlatPoints untouched. Source and
  // target may be the same array, which GetFlatExtent makes use of.
  for (int32_t I = 0; I < PointNumber; ++I) FlatPoints[I] = ApplyAffineMatrix(B.M, ModelPoints[I]);
}

// Needs no inverse, so it works with a singular matrix too.
void TCustomAffineProjection::Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints, TModelPoint* ModelPoints) {
  if (PointNumber <= 0) return;
  const double P[9] = {FP11, FP12, OriginX(), FP21, FP22, OriginY(), FP31, FP32, FP33};
  for (int32_t I = 0; I < PointNumber; ++I) ModelPoints[I] = ApplyAffineMatrix(P, FlatPoints[I]);
}

TFlatRect TCustomAffineProjection::GetFlatExtent(const TModelRect& ModelRect) {
  // An empty rectangle stands for the whole globe in degrees. The function is written with its
  // namespace because the parameter of the same name hides it.
  const TModelRect R = IsEmptyModelRect(ModelRect) ? tavex::ModelRect(-180, -90, 180, 90) : ModelRect;
  // Two opposite corners would not do once the matrix rotates or skews. At 90 degrees without an
  // origin, X 0..2 and Y 0..1 become X 0..1 and Y -2..0, so the corners trade places.
  TModelPoint Corners[4] = {{R.Xmin, R.Ymax}, {R.Xmin, R.Ymin}, {R.Xmax, R.Ymax}, {R.Xmax, R.Ymin}};
  Project(4, Corners, Corners);
  return PointsBoundsFlat(Corners, 4);
}

TModelRect TCustomAffineProjection::GetDomainModelRect(int32_t Domain) {
  (void)Domain;
  return EmptyModelRect;
}

// The geometric mean of the two diagonal scales: P11 = 4, P22 = 9, P33 = 1 gives 6. When P33 is
// zero, or the quotient is negative or not finite, the plain product is used; a negative product
// has no real root and throws.
double TCustomAffineProjection::GetMainScale() {
  if (FP33 != 0) {
    const double Q = FP11 * FP22 / FP33;
    if (Q >= 0 && std::isfinite(Q)) return std::sqrt(Q);
  }
  const double Product = FP11 * FP22;
  if (Product < 0) throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
  return std::sqrt(Product);
}

double TCustomAffineProjection::GetVertScaleAt(const TModelPoint& ModelPoint) {
  (void)ModelPoint;
  // The point plays no part, because the scale comes from the matrix cells alone.
  return GetMainScale();
}

double TCustomAffineProjection::GetHorzScaleAt(const TModelPoint& ModelPoint) {
  (void)ModelPoint;
  return GetMainScale();
}

void TCustomAffineProjection::SetProperty(TProperty* Prop) {
  RememberProjectionDefault(Prop);
  const TProjectionPropertyIds& I = ProjectionIds();
  const int32_t Id = Prop->Id();
  const double V = Prop->AsDouble();
  // The ids are values read at run time, hence the chain of comparisons in place of a switch. An
  // unknown id changes nothing. The back matrix is left stale here, and the overrides refresh it
  // after this call.
  if (Id == I.P11) FP11 = V;
  else if (Id == I.P12) FP12 = V;
  else if (Id == I.OriginX) SetOriginX(V);
  else if (Id == I.P21) FP21 = V;
  else if (Id == I.P22) FP22 = V;
  else if (Id == I.OriginY) SetOriginY(V);
  else if (Id == I.P31) FP31 = V;
  else if (Id == I.P32) FP32 = V;
  else if (Id == I.P33) FP33 = V;
}

void TCustomAffineProjection::SaveTo(TPropertyStream* Stream) {
  TProjection::SaveTo(Stream);
  // The last arguments are the cells of the identity matrix and must agree with the defaults in
  // LoadMatrixItems, or a cell could come back with another value. The two origin cells are not
  // among them.
  Stream->WriteDouble(QStringLiteral("P11"), FP11, 1);
  Stream->WriteDouble(QStringLiteral("P12"), FP12, 0);
  Stream->WriteDouble(QStringLiteral("P21"), FP21, 0);
  Stream->WriteDouble(QStringLiteral("P22"), FP22, 1);
  Stream->WriteDouble(QStringLiteral("P31"), FP31, 0);
  Stream->WriteDouble(QStringLiteral("P32"), FP32, 0);
  Stream->WriteDouble(QStringLiteral("P33"), FP33, 1);
}

void TCustomAffineProjection::LoadMatrixItems(TPropertyStream* Stream) {
  FP11 = Stream->ReadDouble(QStringLiteral("P11"), 1);
  FP12 = Stream->ReadDouble(QStringLiteral("P12"), 0);
  FP21 = Stream->ReadDouble(QStringLiteral("P21"), 0);
  FP22 = Stream->ReadDouble(QStringLiteral("P22"), 1);
  FP31 = Stream->ReadDouble(QStringLiteral("P31"), 0);
  FP32 = Stream->ReadDouble(QStringLiteral("P32"), 0);
  FP33 = Stream->ReadDouble(QStringLiteral("P33"), 1);
}

void TCustomAffineProjection::LoadFrom(TPropertyStream* Stream) {
  TProjection::LoadFrom(Stream);
  // The back matrix is not updated at this level; each derived LoadFrom does that after its own
  // reading.
  LoadMatrixItems(Stream);
}

// ---------------------------------------------------------------------------
// TAffineProjection

const TProjectionClassDesc& TAffineProjection::StaticClass() {
  static const TProjectionClassDesc Desc =
      TCustomAffineProjection::StaticClass().Derive(QStringLiteral("TAffineProjection"),
                                                    &MakeProjection<TAffineProjection>);
  return Desc;
}

TAffineProjection::TAffineProjection() {
  const TProjectionPropertyIds& I = ProjectionIds();
  // The cells start from the defaults held per property id, not from a fixed identity.
  // TRotateProjection writes its matrix under the same ids, so an affine projection created
  // afterwards starts from that rotation.
  FP11 = ProjectionDefault(I.P11);
  FP12 = ProjectionDefault(I.P12);
  FP21 = ProjectionDefault(I.P21);
  FP22 = ProjectionDefault(I.P22);
  FP31 = ProjectionDefault(I.P31);
  FP32 = ProjectionDefault(I.P32);
  FP33 = ProjectionDefault(I.P33);
  UpdateBackMatrix();
}

void TAffineProjection::GetProperties(TProperties* Properties, void* Composition) {
  (void)Composition;
  const TProjectionPropertyIds& I = ProjectionIds();
  TProperties* Rows = Properties->AddLabel(QStringLiteral("Матрица преобразования"), {I.MatrixSection})->SubProperties();
  const struct {
    double Value;
    int32_t Id;
  } Cells[9] = {{FP11, I.P11}, {FP12, I.P12}, {OriginX(), I.OriginX}, {FP21, I.P21}, {FP22, I.P22},
                {OriginY(), I.OriginY}, {FP31, I.P31}, {FP32, I.P32}, {FP33, I.P33}};
  // Row and column are counted from 1 in the captions: Cell 5 gives 5 / 3 + 1 = 2 and 5 % 3 + 1 =
  // 3, so OriginY is shown as P[2,3]. The order of Cells must therefore stay row by row.
  for (int Cell = 0; Cell < 9; ++Cell)
    Rows->AddDouble(QStringLiteral("P[%1,%2]").arg(Cell / 3 + 1).arg(Cell % 3 + 1), Cells[Cell].Value,
                    {Cells[Cell].Id});
}

void TAffineProjection::SetProperty(TProperty* Prop) {
  TCustomAffineProjection::SetProperty(Prop);
  UpdateBackMatrix();
}

void TAffineProjection::LoadFrom(TPropertyStream* Stream) {
  TCustomAffineProjection::LoadFrom(Stream);
  UpdateBackMatrix();
}

// ---------------------------------------------------------------------------
// TRotateProjection

const TProjectionClassDesc& TRotateProjection::StaticClass() {
  static const TProjectionClassDesc Desc = [] {
    TProjectionClassDesc D = TCustomAffineProjection::StaticClass().Derive(QStringLiteral("TRotateProjection"),
                                                                         &MakeProjection<TRotateProjection>);
    D.Info = {QStringLiteral("Поворот и сдвиг"), QStringLiteral("Поворот и сдвиг системы координат."), 1491};
    return D;
  }();
  return Desc;
}

TRotateProjection::TRotateProjection() {
  FAngle = ProjectionDefault(ProjectionIds().Angle);
  // Called directly and not through SetAngle, which returns early for an unchanged angle and could
  // leave the matrix unbuilt.
  UpdateRotationMatrix();
}

void TRotateProjection::SetAngle(double Value) {
  if (Value == FAngle) return;
  FAngle = Value;
  UpdateRotationMatrix();
}

// At 90 degrees the rows begin 0, -1 and 1, 0 (up to rounding), so Unproject takes flat (1, 0) to
// model (0, 1) plus the origin. The origin is not changed here, but it enters the inverse, which
// is why UpdateBackMatrix comes last.
void TRotateProjection::UpdateRotationMatrix() {
  const double A = FAngle * kRadiansPerDegree;
  FP11 = std::cos(A);
  FP21 = std::sin(A);
  FP12 = -std::sin(A);
  FP22 = std::cos(A);
  FP31 = 0;
  FP32 = 0;
  FP33 = 1;
  const TProjectionPropertyIds& I = ProjectionIds();
  SetProjectionDefault(I.P11, FP11);
  SetProjectionDefault(I.P21, FP21);
  SetProjectionDefault(I.P12, FP12);
  SetProjectionDefault(I.P22, FP22);
  SetProjectionDefault(I.P31, FP31);
  SetProjectionDefault(I.P32, FP32);
  SetProjectionDefault(I.P33, FP33);
  UpdateBackMatrix();
}

void TRotateProjection::GetProperties(TProperties* Properties, void* Composition) {
  TProjection::GetProperties(Properties, Composition);
  const int32_t Id = ProjectionIds().Angle;
  TProperties* Rows = Properties->AddLabel(QStringLiteral("Вращение"), {Id})->SubProperties();
  // The property carries radians while FAngle is in degrees; SetProperty converts back, so 90 goes
  // out as about 1.5708 and returns as 90.
  Rows->AddAngle(QStringLiteral("Угол поворота"), FAngle * kRadiansPerDegree, {Id});
}

void TRotateProjection::SetProperty(TProperty* Prop) {
  if (Prop->Id() == ProjectionIds().Angle) {
    RememberProjectionDefault(Prop);
    SetAngle(Prop->AsDouble() * kDegreesPerRadian);
    return;
  }
  TCustomAffineProjection::SetProperty(Prop);
  // Needed for the origin, which is part of the inverse. The angle branch returns earlier because
  // SetAngle has already rebuilt both matrices.
  UpdateBackMatrix();
}

void TRotateProjection::SaveTo(TPropertyStream* Stream) {
  TCustomAffineProjection::SaveTo(Stream);
  Stream->WriteDouble(QStringLiteral("Angle"), FAngle, 0);
}

void TRotateProjection::LoadFrom(TPropertyStream* Stream) {
  TCustomAffineProjection::LoadFrom(Stream);
  // The angle is read after the cells, so a changed angle replaces them with a fresh rotation. If
  // it equals the current one, SetAngle returns at once and the cells from the stream stay, so the
  // inverse still has to be refreshed below.
  SetAngle(Stream->ReadDouble(QStringLiteral("Angle"), 0));
  UpdateBackMatrix();
}

}  // namespace tavex
