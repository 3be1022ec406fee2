#pragma once
// The block the shape editing form's layer puts on the clipboard: the
// selected shapes' parts and points (a count of shapes, per shape a count of
// parts, per part a count of points, then X and Y as doubles; little-endian).

#include <QByteArray>
#include <vector>

#include "core/geometry/records.h"

namespace tavex {

QByteArray WriteShapeEditBlock(const std::vector<const TModelPointDynMatrix*>& Shapes);
// The block may come from anywhere: every count is checked against the bytes
// left before anything is taken, and a damaged block gives nothing.
std::vector<TModelPointDynMatrix> ReadShapeEditBlock(const QByteArray& Bytes);

}  // namespace tavex
