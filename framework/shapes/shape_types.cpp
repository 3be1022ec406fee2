/*
 * Answers questions about one-byte shape codes from a constant table and from two bit masks built
 * out of code lists, with no changeable state. Caption, variant and image lookups go through one
 * table search and use a fixed fallback when it finds no row. A new code has to be entered in the
 * table and, if it carries measures or heights, in the mask lists too, since neither is derived
 * from the other.
 */
#include "framework/shapes/shape_types.h"

namespace tavex {

namespace {

struct TShapeTypeRow {
  uint8_t Code;
  int32_t Dimension;
  const char16_t* Caption;
  int32_t ImageIndex;
};

constexpr TShapeTypeRow ShapeTypeRows[] = {
    {1, 0, u"Точка", 1300},
    {2, 0, u"Ломаная", 1302},
    {3, 0, u"Полилиния", 1224},
    {5, 0, u"Полигон", 1220},
    {6, 0, u"Мультиполигон", 1349},
    {8, 0, u"Мультиточка", 1299},
    {9, 0, u"Коллекция", 1044},
    {11, 3, u"Точка трёхмерная с мерой", 1229},
    {12, 3, u"Ломаная трёхмерная с мерой", 1231},
    {13, 3, u"Полилиния трёхмерная с мерой", 1227},
    {15, 3, u"Полигон трёхмерный с мерой", 1223},
    {16, 3, u"Мультиполигон трёхмерный с мерой", 1352},
    {18, 3, u"Мультиточка трёхмерная с мерой", 1228},
    {19, 3, u"Коллекция трёхмерная с мерой", 1047},
    {21, 2, u"Точка с мерой", 1311},
    {22, 2, u"Ломаная с мерой", 1313},
    {23, 2, u"Полилиния с мерой", 1225},
    {25, 2, u"Полигон с мерой", 1221},
    {26, 2, u"Мультиполигон с мерой", 1350},
    {28, 2, u"Мультиточка с мерой", 1310},
    {29, 2, u"Коллекция с мерой", 1045},
    {31, 1, u"Точка трёхмерная", 1321},
    {32, 1, u"Ломаная трёхмерная", 1323},
    {33, 1, u"Полилиния трёхмерная", 1226},
    {35, 1, u"Полигон трёхмерный", 1222},
    {36, 1, u"Мультиполигон трёхмерный", 1351},
    {38, 1, u"Мультиточка трёхмерная", 1320},
    {39, 1, u"Коллекция трёхмерная", 1046},
    {40, 4, u"Коллекция произвольная", 1353},
};

const TShapeTypeRow* FindRow(uint8_t Code) {
  for (const TShapeTypeRow& row : ShapeTypeRows)
    if (row.Code == Code) return &row;
  return nullptr;
}

// Codes 8..39 as bits of one word.
constexpr uint32_t CodeBits(std::initializer_list<int> Codes) {
  uint32_t bits = 0;
  // Bit 0 stands for code 8 and bit 31 for code 39, so code 11 sets bit 3. The unsigned 1 keeps
  // the shift to bit 31 well defined.
  for (int c : Codes) bits |= 1u << (c - 8);
  return bits;
}
constexpr uint32_t MCodes = CodeBits({11, 12, 13, 15, 16, 18, 19, 21, 22, 23, 25, 26, 28, 29});
constexpr uint32_t ZCodes = CodeBits({11, 12, 13, 15, 16, 18, 19, 31, 32, 33, 35, 36, 38, 39});

// The range test must come first: code 40 would ask for a shift by 32, which is undefined, as is a
// negative shift.
bool InCodeBits(uint32_t Bits, uint8_t Code) { return Code >= 8 && Code <= 39 && ((Bits >> (Code - 8)) & 1u); }

}  // namespace

bool IsShapeTypeCode(uint8_t Code) { return FindRow(Code) != nullptr; }

uint8_t ShapeBaseType(uint8_t Code) {
  // 40 % 10 is 0, which is no base kind, so this code is mapped to 9 by hand.
  if (Code == 40) return 9;
  if (!IsShapeTypeCode(Code)) return Code;
  // The last decimal digit is the kind: 23 gives 3 and 36 gives 6.
  return uint8_t(Code % 10);
}

bool ShapeTypeHasM(uint8_t Code) { return InCodeBits(MCodes, Code); }
bool ShapeTypeHasZ(uint8_t Code) { return InCodeBits(ZCodes, Code); }

int32_t ShapeTypeDimension(uint8_t Code) {
  const TShapeTypeRow* row = FindRow(Code);
  return row ? row->Dimension : 5;
}

QString ShapeTypeCaption(uint8_t Code) {
  const TShapeTypeRow* row = FindRow(Code);
  return row ? QString::fromUtf16(row->Caption) : QStringLiteral("Неизвестный тип фигуры");
}

int32_t ShapeTypeImageIndex(uint8_t Code) {
  const TShapeTypeRow* row = FindRow(Code);
  return row ? row->ImageIndex : 1353;
}

// Multipolygon codes such as 6 and 16 do not count as polygons here.
bool ShapeTypeIsPolygon(uint8_t Code) { return Code == 5 || Code == 15 || Code == 25 || Code == 35; }
bool ShapeTypeIsPolyline(uint8_t Code) { return Code == 3 || Code == 13 || Code == 23 || Code == 33; }

uint8_t ShapePolylineTypeOf(uint8_t Code) {
  if (Code == 40 || !IsShapeTypeCode(Code) || Code < 10) return 3;
  // The tens digit is the variant family: 15 gives 1 and so 13, 36 gives 3 and so 33.
  switch (Code / 10) {
    case 1: return 13;
    case 2: return 23;
    case 3: return 33;
    default: return 3;
  }
}

QString InvalidPointIndexText() { return QStringLiteral("Недопустимый номер точки"); }
QString InvalidPointCountText() { return QStringLiteral("Недопустимое число точек"); }
QString UnsupportedShapeText() { return QStringLiteral("Фигура имеет неподдерживаемый формат"); }

}  // namespace tavex
