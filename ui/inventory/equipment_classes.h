#pragma once
// The equipment classes of the inventory: fourteen groups of equipment
// object types for the class field of the equipment page, and the chain of
// tables that hold one object of each equipment type, from the type's own
// table to the general ones, with the dictionary of its models.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "db/types/type_library.h"
#include "platform/system/exception.h"

namespace tavex {

TAVEX_EXCEPTION(EEquipmentClassError, Exception);

inline constexpr int kEquipmentClassCount = 14;

struct TEquipmentClassInfo {
  QString Caption;
  int ImageIndex = -1;  // -1: none
  QList<PowerObjectTypesConstants> Codes;
};

// The class by its number (0 "Все виды" to 13 "Ячейки"); raises for another.
TEquipmentClassInfo EquipmentClass(int Class);
// The codes of the class; raises "Недопустимый класс оборудования: %d".
QList<PowerObjectTypesConstants> EquipmentClassObjectTypes(int Class);

// The chain of an equipment type: (table, alias, key column) triples one
// after another, and the models' dictionary (table, key column) or nothing.
struct TEquipmentTables {
  QStringList Tables;
  QStringList Dicts;
};
// Raises "Объекты данного типа не являются оборудованием: %d" for a code
// that is no equipment.
TEquipmentTables GetEquipmentTables(PowerObjectTypesConstants TypeCode);

}  // namespace tavex
