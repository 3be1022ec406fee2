/*
 * Converts packed vertices between doubles and the three storage formats, and supplies the edit,
 * copy and stream steps that the triangulation's elements share. An edit of a source point goes
 * through Edit, which tests read-only, opens an update bracket, stores through the virtual StoreX,
 * StoreY or StoreZ, and then marks the owning triangulation stale. The nodes of the built network
 * hold integer coordinates instead and ask the triangulation to map them to model space on each
 * read, so ribs and triangles get their geometry through their nodes. The triangulation is looked
 * up through the figure set on each call, and code that can do without one falls back to raw
 * integers or the integer format.
 */
#include "framework/triangulation/trn_elements.h"

#include <QBuffer>
#include <QPainter>
#include <cmath>
#include <cstring>

#include "core/geometry/bezier.h"
#include "core/geometry/distances.h"
#include "core/geometry/points.h"
#include "core/geometry/polylines.h"
#include "core/geometry/rects.h"
#include "framework/coordinates/transformator.h"
#include "framework/shapes/shape_points.h"
#include "framework/streams/stream_primitives.h"
#include "framework/triangulation/triangulation.h"
#include "framework/triangulation/trn_elements_internal.h"
#include "platform/system/exception.h"

namespace tavex {

TAVEX_DEFINE_ABSTRACT_FIGURE_CLASS(TTrnFigure, TFigure)
TAVEX_DEFINE_ABSTRACT_FIGURE_CLASS(TTrnSource, TTrnFigure)
TAVEX_DEFINE_FIGURE_CLASS(TTrnIntSource, TTrnSource)
TAVEX_DEFINE_FIGURE_CLASS(TTrnSglSource, TTrnSource)
TAVEX_DEFINE_FIGURE_CLASS(TTrnDblSource, TTrnSource)
TAVEX_DEFINE_ABSTRACT_FIGURE_CLASS(TTrnStruct, TTrnFigure)
TAVEX_DEFINE_FIGURE_CLASS(TTrnBreak, TTrnStruct)
TAVEX_DEFINE_FIGURE_CLASS(TTrnArea, TTrnStruct)
TAVEX_DEFINE_FIGURE_CLASS(TTrnFlip, TTrnFigure)
TAVEX_DEFINE_FIGURE_CLASS(TTrnModifier, TTrnFigure)
TAVEX_DEFINE_FIGURE_CLASS(TTrnNode, TTrnFigure)
TAVEX_DEFINE_FIGURE_CLASS(TTrnRib, TTrnFigure)
TAVEX_DEFINE_FIGURE_CLASS(TTrnTriangle, TTrnFigure)

// ---------------------------------------------------------------------------
// Stored points

int32_t TrnRound(double Value) {
  const double r = std::nearbyint(Value);
  // The test is on the rounded value and is negated so that NaN, which fails both comparisons,
  // also throws. 2147483647.4 rounds to 2147483647 and passes, while 2147483647.5 rounds to
  // 2147483648 and throws.
  if (!(r >= -2147483648.0 && r <= 2147483647.0))
    throw ETrnException(QStringLiteral("Значение %1 не может быть представлено целым числом").arg(Value));
  return int32_t(r);
}

TDoublePoint3D TrnReadPoint(const QByteArray& Data, int32_t Index, TTriangulationFormat Format) {
  // The index is widened before multiplying, since 200000000 vertices of 12 bytes already pass the
  // int32 range. Vertex 3 starts at byte 72 in tfDouble and at byte 36 otherwise. The index is not
  // checked here, so callers must keep it inside Data.
  const char* p = Data.constData() + qsizetype(Index) * TrnPointSize(Format);
  switch (Format) {
    case tfInteger: {
      int32_t v[3];
      // Copied rather than read through a cast pointer, because a byte array promises neither the
      // alignment nor the type of the numbers in it.
      std::memcpy(v, p, sizeof v);
      return {double(v[0]), double(v[1]), double(v[2])};
    }
    case tfSingle: {
      float v[3];
      std::memcpy(v, p, sizeof v);
      return {double(v[0]), double(v[1]), double(v[2])};
    }
    default: {
      double v[3];
      std::memcpy(v, p, sizeof v);
      return {v[0], v[1], v[2]};
    }
  }
}

void TrnWritePoint(QByteArray& Data, int32_t Index, TTriangulationFormat Format, const TDoublePoint3D& P) {
  // Non-const data() detaches a shared QByteArray, so other copies of the array keep their old
  // bytes.
  char* p = Data.data() + qsizetype(Index) * TrnPointSize(Format);
  switch (Format) {
    case tfInteger: {
      // All three converted before anything is stored.
      const int32_t v[3] = {TrnRound(P.X), TrnRound(P.Y), TrnRound(P.Z)};
      std::memcpy(p, v, sizeof v);
      break;
    }
    case tfSingle: {
      // Narrowing to float loses precision silently: 16777217 is stored as 16777216.
      const float v[3] = {float(P.X), float(P.Y), float(P.Z)};
      std::memcpy(p, v, sizeof v);
      break;
    }
    default: {
      const double v[3] = {P.X, P.Y, P.Z};
      std::memcpy(p, v, sizeof v);
      break;
    }
  }
}

// ---------------------------------------------------------------------------
// TTrnFigure

TTriangulation* TTrnFigure::Triangulation() const {
  TFigureSet* set = FigureSet();
  return set ? dynamic_cast<TTriangulation*>(set->FigureBase()) : nullptr;
}

void TTrnFigure::InvalidateTriangulation() {
  // An element with a negative index is not in a list, so preparing it does not make the built
  // network stale.
  if (Index() < 0) return;
  if (TTriangulation* t = Triangulation()) t->Invalidate();
}

TTriangulationFormat TTrnFigure::Format() const {
  TTriangulation* t = Triangulation();
  if (!t) throw ETrnException(QStringLiteral("Элемент не принадлежит триангуляции: его точки недоступны"));
  return t->DataFormat();
}

void TTrnFigure::Assign(TFigure* Source) {
  auto* source = dynamic_cast<TTrnFigure*>(Source);
  // A null source or one of another kind returns before the read-only test, so it raises nothing
  // even on a read-only element.
  if (!source || source->GetElementKind() != GetElementKind()) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Копирование параметров фигуры"));
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  // Sources stream their coordinates as doubles whatever their class, so a tfDouble source can be
  // copied into an integer one, which rounds them while loading.
  source->SaveToStream(buffer);
  // Writing leaves the position at the end; without the rewind the load would find no bytes.
  buffer.seek(0);
  LoadFromStream(buffer);
}

void TTrnFigure::WriteHeader(QIODevice& S) {
  StreamWriteVersion(S, 1);
  TFigure::SaveToStream(S);
}

uint32_t TTrnFigure::ReadHeader(QIODevice& S, const QString& Noun) {
  int32_t version = 0;
  StreamReadVersion(S, version, 1, Noun);
  return ReadStreamFlags(S);
}

int32_t TTrnFigure::ReadCount(QIODevice& S, int64_t ItemSize) {
  const int32_t n = StreamReadInteger(S);
  // The product is taken in 64 bits so that a huge count cannot wrap past the test. With 240 bytes
  // left and 24-byte items, 10 passes and 11 raises, before a caller sizes anything by the count.
  if (n < 0 || int64_t(n) * ItemSize > S.bytesAvailable())
    throw EReadError(QStringLiteral("Ошибка чтения из потока"));
  return n;
}

TTriangulation* TTrnFigureList::Triangulation() const { return dynamic_cast<TTriangulation*>(FigureBase()); }

void TTrnFigureList::AppendFigure(TFigure* Figure) {
  SetFigureEvents(Figure, this);
  SetFigureHeldByJournal(Figure, false);
  // Taken before DoAdd, so the count equals the position the figure is about to get. The views are
  // told last, when the figure is already in the list with its index and events set. The caller
  // has to report the change itself, as TTrnNetworkListOf::Flush does.
  SetFigureIndex(Figure, GetCount());
  DoAdd(Figure);
  SelectionFigureEntered(Figure);
  for (int32_t i = 0, n = ViewCount(); i < n; ++i) View(i)->FigureAdded(Figure);
}

void TTrnInputList::ContentChanged(TFiguresChanges& Changes) {
  TTrnFigureList::ContentChanged(Changes);
  // Only changes to the list's make-up or order count here; coordinate edits reach the
  // triangulation through Edit.
  const bool structural = Changes.Contains(fctAdd) || Changes.Contains(fctDelete) ||
                          Changes.Contains(fctExchange) || Changes.Contains(fctMove);
  if (structural)
    if (TTriangulation* t = Triangulation()) t->Invalidate();
}

// ---------------------------------------------------------------------------
// TTrnSource

std::unique_ptr<TShapeFigure> TTrnSource::AsShape() { return TShapePointMZ::CreateNewZ(Position(), GetZ()); }

TModelRect TTrnSource::GetBounds() { return ModelRectOfPoint(Position()); }

double TTrnSource::DistanceTo(TModelPoint& Point, double InsideDistance) {
  (void)InsideDistance;
  return ModelDistance(Point, Position());
}

void TTrnSource::SetX(double Value) {
  Edit(QStringLiteral("Изменение координаты X исходной точки"), true, [&] { StoreX(Value); });
}
void TTrnSource::SetY(double Value) {
  Edit(QStringLiteral("Изменение координаты Y исходной точки"), true, [&] { StoreY(Value); });
}
void TTrnSource::SetZ(double Value) {
  // Height does not affect the plan bounds, so the geometry flag is false. Edit then reports no
  // fctXY and keeps the cached bounds, and fctZ has to be reported here.
  Edit(QStringLiteral("Изменение координаты Z исходной точки"), false, [&] {
    StoreZ(Value);
    Changed({fctZ});
  });
}
void TTrnSource::SetPosition(const TModelPoint& Value) {
  // The setters open their own brackets inside this one, which groups both coordinates under a
  // single caption.
  Edit(QStringLiteral("Изменение координат исходной точки"), true, [&] {
    SetX(Value.X);
    SetY(Value.Y);
  });
}
void TTrnSource::SetPosition3D(const TDoublePoint3D& Value) {
  Edit(QStringLiteral("Изменение координат исходной точки"), true, [&] {
    SetX(Value.X);
    SetY(Value.Y);
    SetZ(Value.Z);
  });
}

void TTrnSource::TransformCoordinates(ICoordinateConvertor* Convertor) {
  CheckNotReadOnly();
  TUpdateBracket bracket(this, trn_internal::kTransform);
  // Only the plan position is converted; Z stays as it was.
  SetPosition(Convertor->Convert(Position()));
}

TAdjustPoint TTrnSource::GetAdjustPoint(int32_t, TCoordinateTransformator*) { return {Position(), atMain, true}; }

void TTrnSource::MoveAdjustPoint(int32_t, TModelPoint& PrevPos, TModelPoint& CurPos, TMoveAdjustPointPhase Phase,
                                 QPainter* Canvas, TCoordinateTransformator* Transformator) {
  CheckNotReadOnly();
  trn_internal::RubberBand(Phase, Canvas, Transformator, PrevPos, CurPos, [&](const TModelPoint& At) {
    const TPoint d = Transformator->PointModelToDevice(At);
    Canvas->save();
    // This mode inverts the pixels underneath, so drawing the same cross a second time restores
    // the picture. The pen colour has no effect on the result.
    Canvas->setCompositionMode(QPainter::RasterOp_NotDestination);
    Canvas->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    Canvas->drawLine(d.X, d.Y - 4, d.X, d.Y + 4);
    Canvas->drawLine(d.X - 4, d.Y, d.X + 4, d.Y);
    Canvas->restore();
  });
  // Other phases only draw; the point itself moves in these two.
  if (Phase != mppSimple && Phase != mppMoved) return;
  TUpdateBracket bracket(this, trn_internal::kMoveAdjust);
  SetPosition(CurPos);
}

void TTrnSource::SaveToStream(QIODevice& S) {
  WriteHeader(S);
  StreamWriteInteger(S, FId);
  StreamWriteBoolean(S, FWithoutZ);
  StreamWriteDouble(S, GetX());
  StreamWriteDouble(S, GetY());
  StreamWriteDouble(S, GetZ());
}

void TTrnSource::LoadFromStream(QIODevice& S) {
  CheckNotReadOnly();
  // Everything is read into locals before the bracket opens, so a read that throws leaves the
  // element unchanged. The order must match SaveToStream.
  const uint32_t flags = ReadHeader(S, QStringLiteral("исходная точка"));
  const int32_t id = StreamReadInteger(S);
  const bool withoutZ = StreamReadBoolean(S);
  const TDoublePoint3D p = trn_internal::Read3D(S);
  TUpdateBracket bracket(this, trn_internal::kChangeFigure);
  ApplyStreamFlags(flags);
  FId = id;
  FWithoutZ = withoutZ;
  // The setters convert to the storage of the concrete class: a streamed 2.5 becomes 2 in an
  // integer source.
  SetX(p.X);
  SetY(p.Y);
  SetZ(p.Z);
  InvalidateTriangulation();
}

// ---------------------------------------------------------------------------
// Network records

double TTrnNode::PositionX() const {
  TTriangulation* t = Triangulation();
  // Without a triangulation there is no mapping, and the raw integer is returned as the
  // coordinate.
  return t ? t->IntToModelX(FX) : FX;
}
double TTrnNode::PositionY() const {
  TTriangulation* t = Triangulation();
  return t ? t->IntToModelY(FY) : FY;
}
double TTrnNode::PositionZ() const {
  TTriangulation* t = Triangulation();
  return t ? t->IntToModelZ(FZ) : FZ;
}
void TTrnNode::SetPositionZ(double Value) {
  TTriangulation* t = Triangulation();
  // Writes the field directly, with no undo step, change report or stale mark.
  FZ = t ? t->ModelToIntZ(Value) : TrnRound(Value);
}
double TTrnNode::ZError() const {
  TTriangulation* t = Triangulation();
  // Only the scale is applied to the error, whereas a height goes through IntToModelZ. In
  // tfInteger, or without a triangulation, the stored number is returned as it is.
  return t && t->DataFormat() != tfInteger ? FZError * t->MIScaleZ() : FZError;
}

std::unique_ptr<TShapeFigure> TTrnNode::AsShape() { return TShapePoint::CreateNew(Position()); }
TModelRect TTrnNode::GetBounds() { return ModelRectOfPoint(Position()); }
double TTrnNode::DistanceTo(TModelPoint& Point, double) { return ModelDistance(Point, Position()); }

TTrnFigure* TTrnRib::GetStruct(int32_t Index) const {
  if (!FStructs || Index < 0 || Index >= int32_t(FStructs->size())) ThrowListIndexError(Index);
  return (*FStructs)[size_t(Index)];
}
std::vector<TTrnFigure*>& TTrnRib::EnsureStructs() {
  // The list is created on first use, so a rib without structures carries just a null pointer.
  if (!FStructs) FStructs = std::make_unique<std::vector<TTrnFigure*>>();
  return *FStructs;
}
std::unique_ptr<TShapeFigure> TTrnRib::AsShape() {
  return TShapePolyline::CreateNew(TModelPointDynArray{P[0]->Position(), P[1]->Position()});
}
TModelRect TTrnRib::GetBounds() {
  const TModelPoint pts[2] = {P[0]->Position(), P[1]->Position()};
  return PointsBounds(pts, 2);
}
double TTrnRib::DistanceTo(TModelPoint& Point, double) {
  const TModelPoint pts[2] = {P[0]->Position(), P[1]->Position()};
  return DistanceToPolyline(Point, pts, 2, true);
}

void TTrnTriangle::AddArea(TTrnArea* Area) {
  if (!FAreas) FAreas = std::make_unique<std::vector<TTrnArea*>>();
  // The pointer is not owned, and adding the same region twice lists it twice.
  FAreas->push_back(Area);
}
TTrnArea* TTrnTriangle::GetArea(int32_t Index) const {
  if (!FAreas || Index < 0 || Index >= int32_t(FAreas->size()))
    throw Exception(QStringLiteral("Неверный номер региона, в который входит треугольник"));
  return (*FAreas)[size_t(Index)];
}
bool TTrnTriangle::IsBoundary() const {
  for (TTrnTriangle* t : T)
    if (!t || t->Deleted()) return true;
  return false;
}
double TTrnTriangle::Square() const {
  const TModelPoint a = P[0]->Position(), b = P[1]->Position(), c = P[2]->Position();
  // Half the absolute cross product, so the node order does not matter: (0,0), (4,0), (0,3) gives
  // |4·3 − 0·0| / 2 = 6.
  return std::fabs((b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y)) / 2;
}
double TTrnTriangle::SpaceSquare(double ZStretching) const {
  const TDoublePoint3D a = P[0]->Position3D(), b = P[1]->Position3D(), c = P[2]->Position3D();
  const double ux = a.X - b.X, uy = a.Y - b.Y, uz = (a.Z - b.Z) * ZStretching;
  const double vx = a.X - c.X, vy = a.Y - c.Y, vz = (a.Z - c.Z) * ZStretching;
  const double uu = ux * ux + uy * uy + uz * uz, vv = vx * vx + vy * vy + vz * vz, uv = ux * vx + uy * vy + uz * vz;
  // The squared area of the parallelogram on u and v. For (0,0,0), (4,0,3), (0,3,0) with a
  // stretching of 1, uu = 25, vv = 9 and uv = 0, so the area is √225 / 2 = 7.5, against 6 in plan.
  const double r = uu * vv - uv * uv;
  // For nearly collinear nodes rounding can push r slightly below zero, where the square root
  // would give NaN.
  return r > 0 ? std::sqrt(r) / 2 : 0;
}
std::unique_ptr<TShapeFigure> TTrnTriangle::AsShape() {
  return TShapePolygon::CreateNew(TModelPointDynArray{P[0]->Position(), P[1]->Position(), P[2]->Position()});
}
TModelRect TTrnTriangle::GetBounds() {
  TTriangulation* t = Triangulation();
  int32_t x0 = P[0]->FX, x1 = P[0]->FX, y0 = P[0]->FY, y1 = P[0]->FY;
  for (TTrnNode* n : P) {
    // The extremes are found on the stored integers, so four conversions are enough for the three
    // nodes. This relies on the conversions preserving order.
    x0 = std::min(x0, n->FX);
    x1 = std::max(x1, n->FX);
    y0 = std::min(y0, n->FY);
    y1 = std::max(y1, n->FY);
  }
  if (!t) return ModelRect(x0, y0, x1, y1);
  return ModelRect(t->IntToModelX(x0), t->IntToModelY(y0), t->IntToModelX(x1), t->IntToModelY(y1));
}
double TTrnTriangle::DistanceTo(TModelPoint& Point, double InsideDistance) {
  const TModelPoint pts[3] = {P[0]->Position(), P[1]->Position(), P[2]->Position()};
  return DistanceToPolygon(Point, pts, 3, InsideDistance);
}

// ---------------------------------------------------------------------------
// Sets

TTrnSourceSet::TTrnSourceSet(TFigureBase* AFigureBase) : TTrnInputList(AFigureBase) {
  UpdateFigureClass();
  SetState(fssNormal);
}

void TTrnSourceSet::UpdateFigureClass() {
  TTriangulation* t = Triangulation();
  // The format is sampled at the time of the call, so a change of data format needs another call
  // before new sources are created.
  const TTriangulationFormat f = t ? t->DataFormat() : tfInteger;
  SetFigureClass(f == tfSingle   ? &TTrnSglSource::ClassInfo
                 : f == tfDouble ? &TTrnDblSource::ClassInfo
                                 : &TTrnIntSource::ClassInfo);
}

// The cast holds because UpdateFigureClass selects only classes derived from TTrnSource.
TTrnSource* TTrnSourceSet::CreateSource() { return static_cast<TTrnSource*>(CreateFigure()); }

}  // namespace tavex
