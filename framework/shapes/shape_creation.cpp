/*
 * Turns a one-byte shape type code into a new empty shape: a table gives the class record for the
 * code, and that record builds the object. Every routine asks the first table;
 * CreateAnyShapeByType alone goes on to the second when the first has no answer. The typed
 * routines check the kind of the code before anything is built, then go through CreateShapeByType
 * and narrow the pointer. No state is kept between calls.
 */
#include "framework/shapes/shape_creation.h"

#include "framework/shapes/shape_collections.h"
#include "framework/shapes/shape_linestrings.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_multipoints.h"
#include "framework/shapes/shape_points.h"

namespace tavex {

namespace {

// The last digit is the kind and the tens pick the variant: 3 gives TShapePolyline, 13 the MZ
// class, 23 the M class, 33 the _Z class. An unknown code gives nil instead of an exception, so
// that a caller can try the other table.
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
    case 3: return &TShapePolyline::ClassInfo;
    case 5: return &TShapePolygon::ClassInfo;
    case 13: return &TShapePolylineMZ::ClassInfo;
    case 15: return &TShapePolygonMZ::ClassInfo;
    case 23: return &TShapePolylineM::ClassInfo;
    case 25: return &TShapePolygonM::ClassInfo;
    case 33: return &TShapePolyline_Z::ClassInfo;
    case 35: return &TShapePolygon_Z::ClassInfo;
    case 9: return &TShapeCollection::ClassInfo;
    default: return nullptr;
  }
}

// The kinds only readers of collections and conversions make.
TFigureClass OtherShapeClassOf(uint8_t TypeCode) {
  switch (TypeCode) {
    case 2: return &TShapeLinestring::ClassInfo;
    case 12: return &TShapeLinestringMZ::ClassInfo;
    case 22: return &TShapeLinestringM::ClassInfo;
    case 32: return &TShapeLinestring_Z::ClassInfo;
    case 6: return &TShapeMultiPolygon::ClassInfo;
    case 16: return &TShapeMultiPolygonMZ::ClassInfo;
    case 26: return &TShapeMultiPolygonM::ClassInfo;
    case 36: return &TShapeMultiPolygon_Z::ClassInfo;
    case 19: return &TShapeCollectionMZ::ClassInfo;
    case 29: return &TShapeCollectionM::ClassInfo;
    case 39: return &TShapeCollection_Z::ClassInfo;
    case 40: return &TShapeCollectionAny::ClassInfo;
    default: return nullptr;
  }
}

}  // namespace

std::unique_ptr<TShapeFigure> CreateShapeByType(uint8_t TypeCode, IFigureEvents* AEvents) {
  TFigureClass c = ShapeClassOf(TypeCode);
  if (!c) throw EShapeError(UnsupportedShapeText());
  // The cast is unchecked and holds because the tables list descendants of TShapeFigure only; keep
  // it so when adding a code.
  return std::unique_ptr<TShapeFigure>(static_cast<TShapeFigure*>(c->Create(AEvents)));
}

std::unique_ptr<TShapeFigure> CreateAnyShapeByType(uint8_t TypeCode, IFigureEvents* AEvents) {
  TFigureClass c = ShapeClassOf(TypeCode);
  if (!c) c = OtherShapeClassOf(TypeCode);
  if (!c) throw EShapeError(UnsupportedShapeText());
  return std::unique_ptr<TShapeFigure>(static_cast<TShapeFigure*>(c->Create(AEvents)));
}

std::unique_ptr<TShapeMultipoint> CreateShapeMultipoint(uint8_t TypeCode, IFigureEvents* AEvents) {
  // Guards the unchecked cast below: 28 has base 8 and gives TShapeMultipointM, a descendant of
  // TShapeMultipoint. Linestrings, base 2, are refused although their classes descend from it too.
  if (ShapeBaseType(TypeCode) != 8) throw EShapeError(UnsupportedShapeText());
  auto shape = CreateShapeByType(TypeCode, AEvents);
  return std::unique_ptr<TShapeMultipoint>(static_cast<TShapeMultipoint*>(shape.release()));
}

std::unique_ptr<TShapeMultipart> CreateShapeMultipart(uint8_t TypeCode, IFigureEvents* AEvents) {
  const uint8_t base = ShapeBaseType(TypeCode);
  if (base != 3 && base != 5) throw EShapeError(UnsupportedShapeText());
  auto shape = CreateShapeByType(TypeCode, AEvents);
  return std::unique_ptr<TShapeMultipart>(static_cast<TShapeMultipart*>(shape.release()));
}

std::unique_ptr<TShapeMultipart> CreateShapePolyline(uint8_t TypeCode, IFigureEvents* AEvents) {
  // Narrower than the test in CreateShapeMultipart: 15 raises here, 13 goes on.
  if (!ShapeTypeIsPolyline(TypeCode)) throw EShapeError(UnsupportedShapeText());
  return CreateShapeMultipart(TypeCode, AEvents);
}

std::unique_ptr<TShapeMultipart> CreateShapePolygon(uint8_t TypeCode, IFigureEvents* AEvents) {
  if (!ShapeTypeIsPolygon(TypeCode)) throw EShapeError(UnsupportedShapeText());
  return CreateShapeMultipart(TypeCode, AEvents);
}

}  // namespace tavex
