#include "ui/inventory/equipment_classes.h"

#include <array>
#include <initializer_list>

#include "db/types/object_kinds.h"

namespace tavex {

namespace {

struct TClassRow {
  const char* Caption;
  int Image;
  std::initializer_list<int32_t> Codes;
};

// In the order the class field lists them; 76 (the load switch) is in
// classes 3 and 5, and class 0 keeps 3000 after 76.
const TClassRow kClasses[kEquipmentClassCount] = {
    {"Все виды", -1, {56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 71, 72, 73, 74, 75, 76, 3000, 77, 78, 79,
                      80, 81, 82, 89, 90, 101, 102, 103, 104, 105, 106, 107, 108, 109}},
    {"Силовые трансформаторы", 2431, {61, 62, 63, 64, 69}},
    {"Реакторы, ДК, компенсаторы", 2434, {65, 66, 67, 68}},
    {"Выключатели", 2440, {71, 72, 73, 74, 75, 76, 81, 82, 3000}},
    {"Разъединители, ОД и КЗ", 2446, {77}},
    {"Прочие коммутаторы", 2447, {78, 79, 80, 76}},
    {"Трансформаторы тока", 2471, {57, 102}},
    {"Трансформаторы напряжения", 2494, {58, 103}},
    {"Измерительные устройства", 2459, {90}},
    {"Разрядники", 2477, {108}},
    {"Предохранители", 2478, {109}},
    {"ВЧ-заградители", 2425, {59, 56}},
    {"Вводы", 2475, {106, 107}},
    {"Ячейки", 2424, {55}},
};

void AppendTail(QStringList& Tables, TKindChain Tail) {
  for (const TChainTable* t = ChainTable(Tail); t; t = ChainTable(t->Next))
    Tables << QString::fromUtf8(t->Table) << QString::fromUtf8(t->Alias) << QString::fromUtf8(t->Key);
}

}  // namespace

TEquipmentClassInfo EquipmentClass(int Class) {
  if (Class < 0 || Class >= kEquipmentClassCount)
    throw EEquipmentClassError(QStringLiteral("Недопустимый класс оборудования: %1").arg(Class));
  const TClassRow& row = kClasses[Class];
  return {QString::fromUtf8(row.Caption), row.Image, QList<int32_t>(row.Codes.begin(), row.Codes.end())};
}

QList<int32_t> EquipmentClassObjectTypes(int Class) { return EquipmentClass(Class).Codes; }

TEquipmentTables GetEquipmentTables(int32_t TypeCode) {
  TEquipmentTables result;
  if (const TObjectKind* row = FindObjectKind(TypeCode)) {
    if (row->Table)
      result.Tables << QString::fromUtf8(row->Table) << QString::fromUtf8(row->Alias) << QString::fromUtf8(row->Key);
    AppendTail(result.Tables, row->Chain);
    if (row->Dictionary)
      result.Dicts << QString::fromUtf8(row->Dictionary) << QString::fromUtf8(row->DictionaryKey);
    return result;
  }
  throw EEquipmentClassError(QStringLiteral("Объекты данного типа не являются оборудованием: %1").arg(TypeCode));
}

}  // namespace tavex
