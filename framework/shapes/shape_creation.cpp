#include "framework/shapes/shape_creation.h"

#include "framework/shapes/shape_multipoints.h"
#include "framework/shapes/shape_points.h"

namespace tavex {

namespace {

TFigureClass ShapeClassOf(uint8_t TypeCode) {
  switch (TypeCode) {
    case 1: return &TShapePoint::ClassInfo;
    case 11: return &TShapePointMZ::ClassInfo;
    case 21: return &TShapePointM::ClassInfo;
    case 31: return &TShapePoint_Z::ClassInfo;
    case 8: return &TShapeMultipoint::ClassInfo;
    case 18: return &TShapeMultipointMZ::ClassInfo;
    case 28: return &TShapeMultipointM::ClassInfo;
    case 38: return &TShapeMultipoint_Z::ClassInfo;
    default: return nullptr;
  }
}

}  // namespace

std::unique_ptr<TShapeFigure> CreateShapeByType(uint8_t TypeCode, IFigureEvents* AEvents) {
  TFigureClass c = ShapeClassOf(TypeCode);
  if (!c) throw EShapeError(UnsupportedShapeText());
  return std::unique_ptr<TShapeFigure>(static_cast<TShapeFigure*>(c->Create(AEvents)));
}

std::unique_ptr<TShapeMultipoint> CreateShapeMultipoint(uint8_t TypeCode, IFigureEvents* AEvents) {
  if (ShapeBaseType(TypeCode) != 8) throw EShapeError(UnsupportedShapeText());
  auto shape = CreateShapeByType(TypeCode, AEvents);
  return std::unique_ptr<TShapeMultipoint>(static_cast<TShapeMultipoint*>(shape.release()));
}

}  // namespace tavex
