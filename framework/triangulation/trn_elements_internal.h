#pragma once
// Undo captions and helpers shared by the source files of the network elements.

#include <QIODevice>
#include <QPainter>
#include <QPolygon>
#include <QString>
#include <algorithm>
#include <initializer_list>
#include <span>
#include <vector>

#include "framework/coordinates/transformator.h"
#include "framework/streams/stream_primitives.h"
#include "framework/triangulation/trn_elements.h"

namespace tavex::trn_internal {

inline const QString kChangeFigure = QStringLiteral("Изменение координат фигуры");
inline const QString kChangePoint = QStringLiteral("Изменение координат точки фигуры");
inline const QString kChangeCount = QStringLiteral("Изменение числа точек в фигуре");
inline const QString kAddPoint = QStringLiteral("Добавление точки в фигуру");
inline const QString kDeletePoint = QStringLiteral("Удаление точки в фигуре");
inline const QString kTransform = QStringLiteral("Преобразование координат фигуры");
inline const QString kMoveAdjust = QStringLiteral("Перемещение точки настройки");
inline const QString kDeleteAdjust = QStringLiteral("Удаление точек настройки");
inline const QString kValidate = QStringLiteral("Удаление пустых точек и нулевых отрезков");

// An XOR polyline through the device points of Points (rubber bands).
inline void DrawBand(QPainter* Canvas, TCoordinateTransformator* Transformator,
                     std::initializer_list<TModelPoint> Points) {
  if (!Canvas || !Transformator || Points.size() == 0) return;
  Canvas->save();
  Canvas->setCompositionMode(QPainter::RasterOp_NotDestination);
  Canvas->setPen(QPen(Qt::black, 1, Qt::SolidLine));
  QPolygon poly;
  for (const TModelPoint& p : Points) {
    const TPoint d = Transformator->PointModelToDevice(p);
    poly << QPoint(d.X, d.Y);
  }
  Canvas->drawPolyline(poly);
  Canvas->restore();
}

// Erases the band at PrevPos (every phase but the start) and draws the one
// at CurPos while moving.
template <class F>
void RubberBand(TMoveAdjustPointPhase Phase, QPainter* Canvas, TCoordinateTransformator* Transformator,
                const TModelPoint& PrevPos, const TModelPoint& CurPos, F&& Draw) {
  if (Phase == mppSimple || !Canvas || !Transformator) return;
  if (Phase != mppStart) Draw(PrevPos);
  if (Phase == mppMoving) Draw(CurPos);
}

// Steps of a growing line: the old last segment cut into equal pieces.
inline TDoublePoint3D Spread(const TDoublePoint3D& A, const TDoublePoint3D& B, double T) {
  return {A.X + (B.X - A.X) * T, A.Y + (B.Y - A.Y) * T, A.Z + (B.Z - A.Z) * T};
}

inline void Write3D(QIODevice& S, const TDoublePoint3D& P) {
  StreamWriteDouble(S, P.X);
  StreamWriteDouble(S, P.Y);
  StreamWriteDouble(S, P.Z);
}

inline TDoublePoint3D Read3D(QIODevice& S) {
  TDoublePoint3D p;
  p.X = StreamReadDouble(S);
  p.Y = StreamReadDouble(S);
  p.Z = StreamReadDouble(S);
  return p;
}

// Of the even, non-negative indices the vertices they address, unique and
// ascending.
inline std::vector<int32_t> MarkedVertices(std::span<const int32_t> Indices, int32_t Count) {
  std::vector<bool> marked(size_t(std::max(Count, 0)), false);
  for (int32_t i : Indices)
    if (i >= 0 && i % 2 == 0 && i / 2 < Count) marked[size_t(i / 2)] = true;
  std::vector<int32_t> r;
  for (int32_t k = 0; k < Count; ++k)
    if (marked[size_t(k)]) r.push_back(k);
  return r;
}

// Deletes the vertices the adjust point indices mark, last first, in one
// undo step of Figure (a break or a modifier); false when none is marked.
template <class F>
bool DeleteMarkedVertices(F& Figure, std::span<const int32_t> AdjustPointIndices) {
  const std::vector<int32_t> marked = MarkedVertices(AdjustPointIndices, Figure.PointCount());
  if (marked.empty()) return false;
  TUpdateBracket bracket(&Figure, kDeleteAdjust);
  for (auto it = marked.rbegin(); it != marked.rend(); ++it) Figure.DeletePoint(*it);
  return true;
}

}  // namespace tavex::trn_internal
