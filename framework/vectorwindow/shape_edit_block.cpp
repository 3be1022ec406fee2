/*
 * Turns lists of shapes into one counted binary block and back. Both directions go through
 * Prepare, so byte order and number width agree, and the reader drops everything at the first
 * count that cannot be true.
 */
#include "framework/vectorwindow/shape_edit_block.h"

#include <QDataStream>

namespace tavex {

namespace {

void Prepare(QDataStream& S) {
  S.setByteOrder(QDataStream::LittleEndian);
  S.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

}  // namespace

// The pointers are read during the call and must not be null.
QByteArray WriteShapeEditBlock(const std::vector<const TModelPointDynMatrix*>& Shapes) {
  QByteArray Bytes;
  QDataStream S(&Bytes, QIODevice::WriteOnly);
  Prepare(S);
  S << quint32(Shapes.size());
  for (const TModelPointDynMatrix* Shape : Shapes) {
    S << quint32(Shape->size());
    for (const TModelPointDynArray& Part : *Shape) {
      S << quint32(Part.size());
      for (const TModelPoint& P : Part) S << P.X << P.Y;
    }
  }
  return Bytes;
}

std::vector<TModelPointDynMatrix> ReadShapeEditBlock(const QByteArray& Bytes) {
  QDataStream S(Bytes);
  Prepare(S);
  auto Left = [&] { return Bytes.size() - S.device()->pos(); };
  quint32 Count = 0;
  S >> Count;
  // Each shape needs at least the 4 bytes of its part count. A count of 5 with 4 bytes left fails,
  // as 5 > 1, before memory is reserved.
  if (S.status() != QDataStream::Ok || Count > quint64(Left()) / 4) return {};
  std::vector<TModelPointDynMatrix> Shapes(Count);
  for (TModelPointDynMatrix& Shape : Shapes) {
    quint32 Parts = 0;
    S >> Parts;
    if (S.status() != QDataStream::Ok || Parts > quint64(Left()) / 4) return {};
    Shape.resize(Parts);
    for (TModelPointDynArray& Part : Shape) {
      quint32 Points = 0;
      S >> Points;
      // A point takes 16 bytes, two doubles.
      if (S.status() != QDataStream::Ok || Points > quint64(Left()) / 16) return {};
      Part.resize(Points);
      for (TModelPoint& P : Part) S >> P.X >> P.Y;
    }
  }
  if (S.status() != QDataStream::Ok) return {};
  return Shapes;
}

}  // namespace tavex
