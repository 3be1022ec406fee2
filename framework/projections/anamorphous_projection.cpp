/*
 * Moves points by offsets blended from a grid of vectors over a rectangle, and lets that grid be
 * edited and stored. Project finds the cell of a point and mixes the vectors of its nodes;
 * GetFlatExtent sends points from a rectangle's sides through it. The grid is held by rows,
 * FOffsets[J][I]: the number of rows also gives the Y count, while FCountX is kept separately and
 * must match the length of each row. The page and the stream both resize the grid through the
 * clamping setters.
 */
#include "framework/projections/anamorphous_projection.h"

#include <algorithm>
#include <cmath>

#include "controls/properties/actions.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/property.h"
#include "core/geometry/polylines.h"
#include "core/geometry/rects.h"
#include "core/text/number_text.h"
#include "framework/projections/projection_ids.h"
#include "framework/streams/property_stream.h"

namespace tavex {

// Hands out the single procedure slot by reference, so assigning to the result registers a
// procedure. The static is built at the first call, which lets static initializers of other units
// register too.
TAnamorphousCalculateProc& AnamorphousCalculateProc() {
  static TAnamorphousCalculateProc Proc;
  return Proc;
}

const TProjectionClassDesc& TAnamorphousProjection::StaticClass() {
  static const TProjectionClassDesc Desc = [] {
    TProjectionClassDesc D = TWorldProjection::StaticClass().Derive(QStringLiteral("TAnamorphousProjection"),
                                                                    &MakeProjection<TAnamorphousProjection>);
    D.Info = {QStringLiteral("Анаморфическая"), QStringLiteral("Анаморфическая проекция."), 1500};
    return D;
  }();
  return Desc;
}

TAnamorphousProjection::TAnamorphousProjection() : FArea(ModelRect(-180, -90, 180, 90)) {
  // 37 × 19 nodes bound 36 × 18 cells of 10 × 10 degrees; the row length has to agree with the
  // initial FCountX.
  FOffsets.assign(19, std::vector<TModelPoint>(37, TModelPoint{0, 0}));
}

void TAnamorphousProjection::SetCountX(int32_t Value) {
  FCountX = std::clamp(Value, 1, kMaxCount);
  // Vectors keep their index, not their place: going from 36 to 18 cells over −180 … 180 moves the
  // vector of I = 9 from X = −90 to X = 0.
  for (std::vector<TModelPoint>& Row : FOffsets) Row.resize(size_t(FCountX) + 1, TModelPoint{0, 0});
}

void TAnamorphousProjection::SetCountY(int32_t Value) {
  // New rows take the current FCountX + 1 nodes, so all rows stay equally long.
  FOffsets.resize(size_t(std::clamp(Value, 1, kMaxCount)) + 1,
                  std::vector<TModelPoint>(size_t(FCountX) + 1, TModelPoint{0, 0}));
}

void TAnamorphousProjection::Clear() {
  for (std::vector<TModelPoint>& Row : FOffsets) std::fill(Row.begin(), Row.end(), TModelPoint{0, 0});
}

void TAnamorphousProjection::CheckNode(int32_t I, int32_t J) const {
  // Both upper limits are inclusive, as each axis has one node more than cells.
  if (I < 0 || I > FCountX || J < 0 || J > CountY())
    throw EProjectionError(QStringLiteral("Индексы вектора смещения выходят за допустимые значения"));
}

TModelPoint TAnamorphousProjection::GetOffset(int32_t I, int32_t J) const {
  CheckNode(I, J);
  return FOffsets[size_t(J)][size_t(I)];
}

void TAnamorphousProjection::SetOffset(int32_t I, int32_t J, const TModelPoint& V) {
  CheckNode(I, J);
  FOffsets[size_t(J)][size_t(I)] = V;
}

void TAnamorphousProjection::CalculateDialog(void* Map) {
  if (AnamorphousCalculateProc()) AnamorphousCalculateProc()(this, Map);
}

double TAnamorphousProjection::Weight(double T) const {
  if (FFlatInterpolation) return T;
  // Two parabolas meeting at T = 0.5, flat at 0 and 1, so the offset has no kink at the grid
  // lines. Project relies on Weight(T) + Weight(1 − T) = 1 when it gives 1 − Wt to the other node:
  // 0.25 gives 0.125 and 0.75 gives 0.875.
  return T <= 0.5 ? 2 * T * T : 1 - 2 * (1 - T) * (1 - T);
}

void TAnamorphousProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) {
  if (PointNumber < 1) return;
  const double W = FArea.Xmax - FArea.Xmin, H = FArea.Ymax - FArea.Ymin;
  // The negated comparison also catches NaN sizes. Without width or height the cell position below
  // would divide by zero, so points pass unchanged.
  if (!(W > 1e-30) || !(H > 1e-30)) {
    std::copy(ModelPoints, ModelPoints + PointNumber, FlatPoints);
    return;
  }
  const int32_t CX = FCountX, CY = CountY();
  // One cell more on each side: −190 … 190 by −100 … 100 for the default grid. Points beyond it
  // are not moved.
  const TModelRect Working = InflateModelRectXY(FArea, W / CX, H / CY);
  // The nodes and weights along one axis. Outside the area the edge node
  // fades over one cell; on the outer rim (F = −1 or Count + 1) its weight
  // is 0 on both sides, so the grid is continuous there.
  const auto Axis = [this](double F, int32_t Count, int32_t& N0, int32_t& N1, double& W0, double& W1) {
    // A plain cast would round towards zero and put F = −0.5 into cell 0 instead of the border
    // cell −1.
    const double Floor = std::floor(F);
    const int32_t Index = int32_t(Floor);
    // The weight of the lower node: F = 2.25 gives T = 0.75, so with linear interpolation node 2
    // counts 0.75 and node 3 counts 0.25.
    const double Wt = Weight(1 - (F - Floor));
    if (Index < 0) {
      // In the lower border node 0 acts as the upper node. In the default grid X = −185 gives F =
      // 36 · (−5) / 360 = −0.5, and half of the edge vector remains.
      N0 = N1 = 0;
      W0 = 0;
      W1 = 1 - Wt;
    } else if (Index < Count) {
      N0 = Index;
      N1 = Index + 1;
      W0 = Wt;
      W1 = 1 - Wt;
    } else {
      // F = Count belongs here with Wt = 1, the full edge vector. Both indices stay at Count
      // because node Count + 1 does not exist, and the caller reads it even when its weight is 0.
      N0 = N1 = Count;
      W0 = Index > Count ? 0 : Wt;
      W1 = 0;
    }
  };
  for (int32_t K = 0; K < PointNumber; ++K) {
    // Copied before the result is written, because GetFlatExtent passes one array as input and
    // output.
    const TModelPoint P = ModelPoints[K];
    TFlatPoint Result = P;
    if (PointInModelRect(P, Working)) {
      int32_t I0, I1, J0, J1;
      double A0, A1, B0, B1;
      Axis(CX * (P.X - FArea.Xmin) / W, CX, I0, I1, A0, A1);
      Axis(CY * (P.Y - FArea.Ymin) / H, CY, J0, J1, B0, B1);
      const std::vector<TModelPoint>& Row0 = FOffsets[size_t(J0)];
      const std::vector<TModelPoint>& Row1 = FOffsets[size_t(J1)];
      // Blends along X within both rows, then along Y. In a border corner both axes fade: half a
      // cell outside each way leaves a quarter of the corner vector.
      const double OX = B0 * (A0 * Row0[size_t(I0)].X + A1 * Row0[size_t(I1)].X) +
                        B1 * (A0 * Row1[size_t(I0)].X + A1 * Row1[size_t(I1)].X);
      const double OY = B0 * (A0 * Row0[size_t(I0)].Y + A1 * Row0[size_t(I1)].Y) +
                        B1 * (A0 * Row1[size_t(I0)].Y + A1 * Row1[size_t(I1)].Y);
      // An infinite or NaN offset leaves the point where it was.
      if (std::isfinite(OX) && std::isfinite(OY)) Result = {P.X + OX, P.Y + OY};
    }
    FlatPoints[K] = Result;
  }
}

TFlatRect TAnamorphousProjection::GetFlatExtent(const TModelRect& ModelRect) {
  const TModelRect R = IsEmptyModelRect(ModelRect) ? FArea : ModelRect;
  std::vector<TModelPoint> Points;
  Points.reserve(256);
  // The offsets can bend the sides of the rectangle, so its corners alone would not give the
  // bounds.
  for (int32_t K = 0; K < 64; ++K) {
    const double X = R.Xmin + (R.Xmax - R.Xmin) * K / 64, Y = R.Ymin + (R.Ymax - R.Ymin) * K / 64;
    Points.push_back({X, R.Ymin});
    Points.push_back({X, R.Ymax});
    Points.push_back({R.Xmin, Y});
    Points.push_back({R.Xmax, Y});
  }
  Project(int32_t(Points.size()), Points.data(), Points.data());
  return PointsBoundsFlat(Points.data(), int32_t(Points.size()));
}

// ---------------------------------------------------------------------------
// Property page

void TAnamorphousProjection::GetProperties(TProperties* Properties, void* Composition) {
  TWorldProjection::GetProperties(Properties, Composition);
  const TProjectionPropertyIds& Ids = ProjectionIds();
  constexpr double kBig = 1.7e308;
  TProperties* Area =
      Properties->AddLabel(QStringLiteral("Область анаморфирования"), {Ids.AnamorphAreaSection})->SubProperties();
  // Each edge is limited by the opposite one, so that the ranges on the page do not let the area
  // turn inside out.
  const auto Edge = [&](const char* Name, double Value, double Low, double High, int32_t Id) {
    Area->AddDouble(QString::fromLatin1(Name), Value, DoubleRange(Low, High, 1), {Id})->SetReadOnly(FFixed);
  };
  Edge("Xmin", FArea.Xmin, -kBig, FArea.Xmax, Ids.AreaXmin);
  Edge("Xmax", FArea.Xmax, FArea.Xmin, kBig, Ids.AreaXmax);
  Edge("Ymin", FArea.Ymin, -kBig, FArea.Ymax, Ids.AreaYmin);
  Edge("Ymax", FArea.Ymax, FArea.Ymin, kBig, Ids.AreaYmax);
  Properties->AddLabel(QStringLiteral("Отображение"), {Ids.DisplaySection})
      ->SubProperties()
      ->AddBoolean(QStringLiteral("Линейная интерполяция"), FFlatInterpolation, {Ids.FlatInterpolation});
  TProperties* Cells =
      Properties->AddLabel(QStringLiteral("Число ячеек анаморфизма"), {Ids.AnamorphCellsSection})->SubProperties();
  Cells->AddInteger(QStringLiteral("По координате X"), FCountX, IntegerRange(1, kMaxCount, 1), {Ids.CountX})
      ->SetReadOnly(FFixed);
  Cells->AddInteger(QStringLiteral("По координате Y"), CountY(), IntegerRange(1, kMaxCount, 1), {Ids.CountY})
      ->SetReadOnly(FFixed);
  TPropertyLabel* Vectors = Properties->AddLabel(
      QStringLiteral("Векторы анаморфизма"),
      {Ids.AnamorphVectorsSection, int32_t(reinterpret_cast<intptr_t>(Composition) & 0x7FFFFFFF)});
  // The handler keeps bare pointers to this projection and to Composition, so both must outlive
  // the button.
  if (!FFixed && Composition)
    Vectors->AddButton(QStringLiteral("Рассчитать..."), [this, Composition](const TPropertyButtonClickData&, bool&) {
      CalculateDialog(Composition);
    });
  TProperties* Rows = Vectors->SubProperties();
  const int32_t CY = CountY();
  for (int32_t J = 0; J <= CY; ++J) {
    const double Y = FArea.Ymin + (FArea.Ymax - FArea.Ymin) * J / CY;
    TPropertyLabel* Label =
        Rows->AddLabel(QStringLiteral("Строка векторов %1 (Y = %2)").arg(J).arg(FloatToStrInf(15, Y)),
                       {Ids.VectorLabelX, J});
    Label->SetNameStyle(fsItalic);
    TProperties* Nodes = Label->SubProperties();
    for (int32_t I = 0; I <= FCountX; ++I) {
      const TModelPoint V = FOffsets[size_t(J)][size_t(I)];
      // Packs the node into one number that SetProperty takes apart: J = 2, I = 5 gives 131077.
      // The largest, 1000 · 65536 + 1000 = 65537000, fits in 32 bits.
      const int32_t Id2 = J * 65536 + I;
      Nodes->AddDouble(QStringLiteral("X[%1,%2]").arg(I).arg(J), V.X, {Ids.VectorX, Id2})->SetReadOnly(FFixed);
      Nodes->AddDouble(QStringLiteral("Y[%1,%2]").arg(I).arg(J), V.Y, {Ids.VectorY, Id2})->SetReadOnly(FFixed);
    }
  }
}

void TAnamorphousProjection::SetProperty(TProperty* Prop) {
  const TProjectionPropertyIds& Ids = ProjectionIds();
  const int32_t Id = Prop->Id();
  if (Id == Ids.FlatInterpolation) FFlatInterpolation = Prop->AsBoolean();
  else if (Id == Ids.AreaXmin) FArea.Xmin = Prop->AsDouble();
  else if (Id == Ids.AreaXmax) FArea.Xmax = Prop->AsDouble();
  else if (Id == Ids.AreaYmin) FArea.Ymin = Prop->AsDouble();
  else if (Id == Ids.AreaYmax) FArea.Ymax = Prop->AsDouble();
  else if (Id == Ids.CountX) SetCountX(Prop->AsInteger());
  else if (Id == Ids.CountY) SetCountY(Prop->AsInteger());
  else if (Id == Ids.VectorX || Id == Ids.VectorY) {
    const int32_t I = Prop->Id2() & 0xFFFF, J = Prop->Id2() >> 16;
    // A row holds one coordinate, so the whole vector is read first to keep the other. GetOffset
    // raises when the node no longer exists, as after a count was lowered.
    TModelPoint V = GetOffset(I, J);
    (Id == Ids.VectorX ? V.X : V.Y) = Prop->AsDouble();
    SetOffset(I, J, V);
  } else {
    TWorldProjection::SetProperty(Prop);
  }
}

// ---------------------------------------------------------------------------
// Stored items

void TAnamorphousProjection::SaveTo(TPropertyStream* Stream) {
  Stream->WriteModelRect(QStringLiteral("Area"), FArea);
  // 64 and 32 are the defaults of the stored items, not the constructor's 36 and 18. LoadFrom must
  // use the same pair, or an omitted count would come back as a different one.
  Stream->WriteInteger(QStringLiteral("CountX"), FCountX, 64);
  Stream->WriteInteger(QStringLiteral("CountY"), CountY(), 32);
  // The row comes first in the name, unlike X[I,J] on the page: Offset_2_5 is the node I = 5, J =
  // 2.
  for (int32_t J = 0; J <= CountY(); ++J)
    for (int32_t I = 0; I <= FCountX; ++I)
      Stream->WriteModelPoint(QStringLiteral("Offset_%1_%2").arg(J).arg(I), FOffsets[size_t(J)][size_t(I)]);
}

void TAnamorphousProjection::LoadFrom(TPropertyStream* Stream) {
  FArea = Stream->ReadModelRect(QStringLiteral("Area"));
  // The counts go through the setters, so a stream asks for at most
  // 1001 × 1001 nodes whatever it holds.
  SetCountX(Stream->ReadInteger(QStringLiteral("CountX"), 64));
  SetCountY(Stream->ReadInteger(QStringLiteral("CountY"), 32));
  // The grid has its final size here, and each node is overwritten, so no vector from before the
  // load remains.
  for (int32_t J = 0; J <= CountY(); ++J)
    for (int32_t I = 0; I <= FCountX; ++I)
      FOffsets[size_t(J)][size_t(I)] = Stream->ReadModelPoint(QStringLiteral("Offset_%1_%2").arg(J).arg(I));
}

}  // namespace tavex
