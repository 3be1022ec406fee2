/*
 * Implements shapes that consist of one position, optionally with a measure, a height or both. A
 * supported setter returns on an equal value, checks read-only, opens an update bracket, hands the
 * old value to the undo manager, stores the new one and reports its change kind. Loading,
 * transforming, dragging and the combined setups go through those setters instead of writing
 * fields, so they share the journalling and protection; the CreateNew functions write the fields
 * directly. The cut functions at the end are filters: they hand back the given point or nullptr
 * and never alter it.
 */
#include "framework/shapes/shape_points.h"

#include <QIODevice>

#include "core/geometry/points.h"
#include "core/geometry/rects.h"
#include "framework/figures/snap_collector.h"
#include "framework/streams/stream_primitives.h"

namespace tavex {

TAVEX_DEFINE_FIGURE_CLASS(TShapePoint, TShapeFigure)
TAVEX_DEFINE_FIGURE_CLASS(TShapePoint_Z, TShapePoint)
TAVEX_DEFINE_FIGURE_CLASS(TShapePointM, TShapePoint)
TAVEX_DEFINE_FIGURE_CLASS(TShapePointMZ, TShapePointM)

// ---------------------------------------------------------------------------
// TShapePoint

std::unique_ptr<TShapePoint> TShapePoint::CreateNew(const TModelPoint& Position) {
  auto p = std::make_unique<TShapePoint>(nullptr);
  p->FPosition = Position;
  return p;
}

// A placed point gives a rectangle of zero size at its position. A null point must not, or its
// stored (0, 0) would count as a real place.
TModelRect TShapePoint::GetBounds() { return FNull ? EmptyModelRect : ModelRectOfPoint(FPosition); }

void TShapePoint::SetPosition(const TModelPoint& Value) {
  // The null flag is tested first because a null point already stores (0, 0), and placing it there
  // would otherwise look like no change. As this line stands before the read-only check, an equal
  // value passes silently on a protected point.
  if (!FNull && SameModelPoints(FPosition, Value)) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение координат точки фигуры"));
  // The old position has to be recorded before it is overwritten. The callback restores it through
  // this same setter, so an undo is bracketed and reported like an ordinary edit.
  TUndoManager::RememberModelPoint(
      GetUndoManager(), FPosition, [this](const TModelPoint& Old) { SetPosition(Old); },
      "Изменение координат точки фигуры");
  FPosition = Value;
  FNull = false;
  Changed({fctXY});
}

void TShapePoint::SetM(double Value) {
  (void)Value;
  // Kinds that carry a measure override this setter; reaching this body means the shape type has
  // nowhere to store one.
  throw EShapeError(UnsupportedShapeText());
}

void TShapePoint::SetZ(double Value) {
  (void)Value;
  throw EShapeError(UnsupportedShapeText());
}

// The measure goes before the height, and each is written only when the kind has it. Nothing in
// the stream marks the optional values, so LoadFromStream has to ask HasM and HasZ in the same
// order, on a shape of the same kind.
void TShapePoint::SaveToStream(QIODevice& S) {
  StreamWriteVersion(S, 1);
  TFigure::SaveToStream(S);
  StreamWriteDouble(S, FPosition.X);
  StreamWriteDouble(S, FPosition.Y);
  if (HasM()) StreamWriteDouble(S, GetM());
  if (HasZ()) StreamWriteDouble(S, GetZ());
}

void TShapePoint::LoadFromStream(QIODevice& S) {
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение координат фигуры"));
  int32_t version = 0;
  StreamReadVersion(S, version, 1, QStringLiteral("точечная фигура"));
  const uint32_t flags = ReadStreamFlags(S);
  TModelPoint p;
  p.X = StreamReadDouble(S);
  p.Y = StreamReadDouble(S);
  const double m = HasM() ? StreamReadDouble(S) : 0;
  const double z = HasZ() ? StreamReadDouble(S) : 0;
  // The first change to the object. All reads are done by now, so a truncated stream has already
  // thrown and the flags and coordinates are still the old ones.
  ApplyStreamFlags(flags);
  SetPosition(p);
  if (HasM()) SetM(m);
  if (HasZ()) SetZ(z);
}

void TShapePoint::TransformCoordinates(ICoordinateConvertor* Convertor) {
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Преобразование координат фигуры"));
  // Only X and Y are converted; measure and height keep their numbers.
  SetPosition(Convertor->Convert(FPosition));
}

double TShapePoint::DistanceTo(TModelPoint& Point, double InsideDistance) {
  (void)InsideDistance;
  return ModelDistance(Point, FPosition);
}

void TShapePoint::FillupSnapInfo(TGeometryCollector* Controller, void* UserData) {
  if (Controller) Controller->AddPoint(FPosition, UserData);
}

int32_t TShapePoint::GetAdjustPointCount() { return ReadOnly() ? 0 : 1; }

TAdjustPoint TShapePoint::GetAdjustPoint(int32_t AdjustPointIndex, TCoordinateTransformator* Transformator) {
  (void)AdjustPointIndex;
  (void)Transformator;
  return TAdjustPoint{FPosition, atMain, true};
}

QString TShapePoint::GetAdjustPointCursorText(int32_t AdjustPointIndex, bool Moving) {
  (void)AdjustPointIndex;
  (void)Moving;
  return QStringLiteral("Перемещение точки");
}

void TShapePoint::MoveAdjustPoint(int32_t AdjustPointIndex, TModelPoint& PrevPos, TModelPoint& CurPos,
                                  TMoveAdjustPointPhase Phase, QPainter* Canvas,
                                  TCoordinateTransformator* Transformator) {
  (void)AdjustPointIndex;
  (void)PrevPos;
  (void)Canvas;
  (void)Transformator;
  // Checked ahead of the phase test, so on a read-only point even the phases that move nothing
  // throw.
  CheckNotReadOnly();
  // The marker of the moving phases is drawn by the map window's drawing code.
  if (Phase == mppSimple || Phase == mppMoved) {
    TUpdateBracket bracket(this, QStringLiteral("Перемещение точки настройки"));
    // CurPos is taken as the absolute new position, so PrevPos is not needed for a delta.
    SetPosition(CurPos);
  }
}

bool TShapePoint::DeleteAdjustPoints(std::span<const int32_t> AdjustPointIndices) {
  (void)AdjustPointIndices;
  return false;
}

TModelPoint TShapePoint::GetContactPos(int32_t ContactIndex) {
  (void)ContactIndex;
  return FPosition;
}

// ---------------------------------------------------------------------------
// Variants

std::unique_ptr<TShapePoint_Z> TShapePoint_Z::CreateNewZ(const TModelPoint& Position, double Z) {
  auto p = std::make_unique<TShapePoint_Z>(nullptr);
  p->FPosition = Position;
  p->FZ = Z;
  return p;
}

// Same sequence as SetPosition, but the null flag is left alone: a height does not place the
// point.
void TShapePoint_Z::SetZ(double Value) {
  if (SameValue(FZ, Value)) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение координаты Z фигуры"));
  TUndoManager::RememberDouble(
      GetUndoManager(), FZ, [this](double Old) { SetZ(Old); }, "Изменение координаты Z фигуры");
  FZ = Value;
  Changed({fctZ});
}

void TShapePoint_Z::SetupPointZ(const TModelPoint& Position, double Z) {
  if (!FNull && SameModelPoints(FPosition, Position) && SameValue(FZ, Z)) return;
  // This outer bracket joins the nested brackets of both setters, so the edit gives one undo step
  // and one report. Read-only is checked by the setters, and when just one value differs the other
  // setter returns without recording.
  TUpdateBracket bracket(this, QStringLiteral("Изменение координат фигуры"));
  SetPosition(Position);
  SetZ(Z);
}

std::unique_ptr<TShapePointM> TShapePointM::CreateNewM(const TModelPoint& Position, double M) {
  auto p = std::make_unique<TShapePointM>(nullptr);
  p->FPosition = Position;
  p->FM = M;
  return p;
}

void TShapePointM::SetM(double Value) {
  if (SameValue(FM, Value)) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение меры фигуры"));
  TUndoManager::RememberDouble(
      GetUndoManager(), FM, [this](double Old) { SetM(Old); }, "Изменение меры фигуры");
  FM = Value;
  Changed({fctM});
}

void TShapePointM::SetupPointM(const TModelPoint& Position, double M) {
  if (!FNull && SameModelPoints(FPosition, Position) && SameValue(FM, M)) return;
  TUpdateBracket bracket(this, QStringLiteral("Изменение координат фигуры"));
  SetPosition(Position);
  SetM(M);
}

std::unique_ptr<TShapePointMZ> TShapePointMZ::CreateNewZ(const TModelPoint& Position, double Z) {
  return CreateNewMZ(Position, 0, Z);
}

std::unique_ptr<TShapePointMZ> TShapePointMZ::CreateNewMZ(const TModelPoint& Position, double M, double Z) {
  auto p = std::make_unique<TShapePointMZ>(nullptr);
  p->FPosition = Position;
  p->FM = M;
  p->FZ = Z;
  return p;
}

// TShapePointMZ descends from the measured kind, not from TShapePoint_Z, so it has its own FZ and
// its own height setter.
void TShapePointMZ::SetZ(double Value) {
  if (SameValue(FZ, Value)) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение координаты Z фигуры"));
  TUndoManager::RememberDouble(
      GetUndoManager(), FZ, [this](double Old) { SetZ(Old); }, "Изменение координаты Z фигуры");
  FZ = Value;
  Changed({fctZ});
}

void TShapePointMZ::SetupPointZ(const TModelPoint& Position, double Z) {
  if (!FNull && SameModelPoints(FPosition, Position) && SameValue(FZ, Z)) return;
  TUpdateBracket bracket(this, QStringLiteral("Изменение координат фигуры"));
  SetPosition(Position);
  SetZ(Z);
}

void TShapePointMZ::SetupPointMZ(const TModelPoint& Position, double M, double Z) {
  if (!FNull && SameModelPoints(FPosition, Position) && SameValue(FM, M) && SameValue(FZ, Z)) return;
  TUpdateBracket bracket(this, QStringLiteral("Изменение координат фигуры"));
  SetPosition(Position);
  SetZ(Z);
  SetM(M);
}

// ---------------------------------------------------------------------------
// Cuts

TShapeFigure* PointCutBottom(TShapePoint* Point, double CutLine, bool ExclusiveBorder) {
  if (!Point) return nullptr;
  const double y = Point->Position().Y;
  return (ExclusiveBorder ? y > CutLine : y >= CutLine) ? Point : nullptr;
}

TShapeFigure* PointCutTop(TShapePoint* Point, double CutLine, bool ExclusiveBorder) {
  if (!Point) return nullptr;
  const double y = Point->Position().Y;
  return (ExclusiveBorder ? y < CutLine : y <= CutLine) ? Point : nullptr;
}

// The name tells which side is removed: the left cut keeps X from CutLine upwards, the right cut
// keeps X up to it.
TShapeFigure* PointCutLeft(TShapePoint* Point, double CutLine, bool ExclusiveBorder) {
  if (!Point) return nullptr;
  const double x = Point->Position().X;
  return (ExclusiveBorder ? x > CutLine : x >= CutLine) ? Point : nullptr;
}

TShapeFigure* PointCutRight(TShapePoint* Point, double CutLine, bool ExclusiveBorder) {
  if (!Point) return nullptr;
  const double x = Point->Position().X;
  return (ExclusiveBorder ? x < CutLine : x <= CutLine) ? Point : nullptr;
}

TShapeFigure* PointCutByRect(TShapePoint* Point, const TModelRect& Rect, bool ExclusiveBorder) {
  if (!Point) return nullptr;
  const TModelPoint& p = Point->Position();
  const bool inside = ExclusiveBorder
                          ? Rect.Xmin < p.X && p.X < Rect.Xmax && Rect.Ymin < p.Y && p.Y < Rect.Ymax
                          : Rect.Xmin <= p.X && p.X <= Rect.Xmax && Rect.Ymin <= p.Y && p.Y <= Rect.Ymax;
  return inside ? Point : nullptr;
}

// Keeps what lies to the left when going from P1 to P2, so swapping the ends keeps the other side.
TShapeFigure* PointCutByLine(TShapePoint* Point, const TModelPoint& P1, const TModelPoint& P2, bool ExclusiveBorder) {
  if (!Point) return nullptr;
  // Heading towards smaller X, the left-hand side is below the line, hence the top cut. Exactly
  // equal ends also land there.
  if (SameValue(P1.Y, P2.Y))
    return P1.X >= P2.X ? PointCutTop(Point, P1.Y, ExclusiveBorder) : PointCutBottom(Point, P1.Y, ExclusiveBorder);
  // Heading down, the left-hand side is that of larger X, hence the left cut.
  if (SameValue(P1.X, P2.X))
    return P1.Y > P2.Y ? PointCutLeft(Point, P1.X, ExclusiveBorder) : PointCutRight(Point, P1.X, ExclusiveBorder);
  const double d = ModelDistance(P1, P2);
  const TModelPoint& p = Point->Position();
  // Signed distance from the line: the offset from P1 times the left-hand unit normal. For the
  // point (2, 3) and the line (0, 0) to (1, 1) it is -2 * 0.707 + 3 * 0.707 = 0.707, so the point
  // stays.
  const double s = (p.X - P1.X) * (-(P2.Y - P1.Y) / d) + (p.Y - P1.Y) * ((P2.X - P1.X) / d);
  // A direction that cannot be computed keeps the point.
  if (!std::isfinite(s)) return Point;
  return (ExclusiveBorder ? s > 0 : s >= 0) ? Point : nullptr;
}

}  // namespace tavex
