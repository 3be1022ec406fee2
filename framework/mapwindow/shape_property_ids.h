#pragma once
// The block of property identifiers reserved for the pages that show the
// geometry of shapes: 153 values drawn in order from the property model's
// one counter, so none equals an identifier of another unit. Positions run
// from 1; the values hold for the running process only and are never stored.

#include <cstdint>

namespace tavex {

inline constexpr int32_t ShapePropertyIdCount = 153;

// The positions the shape property pages use.
enum TShapePropertyIdPosition : int32_t {
  spiSquare = 29,          // "Площадь = %s %s"
  spiLength = 30,          // "Общая длина = %s %s" or "Периметр = %s %s"
  spiGeometry = 32,        // the group "Геометрия"
  spiInformation = 33,     // the group "Информация"
  spiSegmentLength = 47,   // "До узла №%d, %s"
  spiDirection = 48,       // "Направление на узел №%d, °"
  spiDirectionAngle = 49,  // "Дирекционный угол на узел №%d, °"
  spiTurn = 50,            // "Поворот (угол %d-%d-%d), °"
  spiParts = 78,           // the group "Контуры"
  spiNewPart = 79,         // the action "Создать новый контур"
  spiPart = 80,            // "Контур №%d"
  spiPointNumber = 81,     // "Число точек"
  spiPoint = 83            // "Точка №%d: %s;%s, %s"
};

// Draws the whole block once per process; later calls do nothing.
void InitializeShapePropertyIds();
// The identifier at Position (1 .. ShapePropertyIdCount); the block is
// drawn first if the start-up has not run yet. A position outside the block
// raises the list index error.
int32_t ShapePropertyId(int32_t Position);
// Whether Id is one of the block's identifiers.
bool IsShapePropertyId(int32_t Id);
// Puts InitializeShapePropertyIds on the module's start-up list.
void RegisterShapePropertyIdProcedures();

}  // namespace tavex
