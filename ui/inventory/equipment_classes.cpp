/*
 * Answers two lookups for equipment: a class number gives its caption, image and type codes, and a
 * type code gives the tables that hold one such object. The first reads the constant array below,
 * where a row's position is its class number. The second does not use that array: it finds the
 * type's row through FindObjectKind and follows the links between the general tables. Both return
 * freshly built values and throw EEquipmentClassError for a number or code they do not know.
 */
#include "ui/inventory/equipment_classes.h"

#include <array>
#include <initializer_list>

#include "db/types/object_kinds.h"

namespace tavex {

namespace {

// Codes only refers to an array that lives as long as the row it was written in, so a copied row
// must not outlive the original. A class left without a row would still compile, with a null
// Caption and no codes.
struct TClassRow {
  const char* Caption;
  int Image;
  std::initializer_list<PowerObjectTypesConstants> Codes;
};

// In the order the class field lists them; the load switch is in classes 3
// and 5, and class 0 keeps potSwitch after it.
const TClassRow kClasses[kEquipmentClassCount] = {
    {"Все виды", -1, {potRFFilter, potCurrentTransGroup, potVoltageTransGroup, potRFFilterGroup, potAdditionalEquipment,
                      potTransformer2W, potTransformer3W, potTransformerSW, potAutoTransformer, potCurrentLimitReactor,
                      potShuntReactor, potEarthingReactor, potCapacitorBank, potLinearControl, potOilSwitch,
                      potVacuumSwitch, potAirSwitch, potGasSwitch, potTiristorSwitch, potLoadSwitch, potSwitch,
                      potDisconnector, potKnifeSwitch, potContactor, potSolenoidStarter, potElectromagneticSwitch,
                      potAutoSwitch, potDefence, potMeter, potPowerFactorRegulator, potCurrentTransformer,
                      potVoltageTransformer, potOilCooler, potOilCleaner, potOilInput, potSolidInput, potDischarger,
                      potPreventer}},
    {"Силовые трансформаторы", 2431, {potTransformer2W, potTransformer3W, potTransformerSW, potAutoTransformer,
                                      potLinearControl}},
    {"Реакторы, ДК, компенсаторы", 2434, {potCurrentLimitReactor, potShuntReactor, potEarthingReactor,
                                          potCapacitorBank}},
    {"Выключатели", 2440, {potOilSwitch, potVacuumSwitch, potAirSwitch, potGasSwitch, potTiristorSwitch, potLoadSwitch,
                           potElectromagneticSwitch, potAutoSwitch, potSwitch}},
    {"Разъединители, ОД и КЗ", 2446, {potDisconnector}},
    {"Прочие коммутаторы", 2447, {potKnifeSwitch, potContactor, potSolenoidStarter, potLoadSwitch}},
    {"Трансформаторы тока", 2471, {potCurrentTransGroup, potCurrentTransformer}},
    {"Трансформаторы напряжения", 2494, {potVoltageTransGroup, potVoltageTransformer}},
    {"Измерительные устройства", 2459, {potMeter}},
    {"Разрядники", 2477, {potDischarger}},
    {"Предохранители", 2478, {potPreventer}},
    {"ВЧ-заградители", 2425, {potRFFilterGroup, potRFFilter}},
    {"Вводы", 2475, {potOilInput, potSolidInput}},
    {"Ячейки", 2424, {potCell}},
};

// Each step adds exactly three strings, so the list stays divisible by three. The walk ends when
// ChainTable gives null, so the Next links must not form a loop. For potTransformer2W it adds
// "Трансформатор", "Оборудование" and "Объект", in that order.
void AppendTail(QStringList& Tables, TKindChain Tail) {
  for (const TChainTable* t = ChainTable(Tail); t; t = ChainTable(t->Next))
    Tables << QString::fromUtf8(t->Table) << QString::fromUtf8(t->Alias) << QString::fromUtf8(t->Key);
}

}  // namespace

TEquipmentClassInfo EquipmentClass(int Class) {
  // Checked before the array is indexed: 13 is the last class accepted, while -1 and 14 throw.
  if (Class < 0 || Class >= kEquipmentClassCount)
    throw EEquipmentClassError(QStringLiteral("Недопустимый класс оборудования: %1").arg(Class));
  const TClassRow& row = kClasses[Class];
  return {QString::fromUtf8(row.Caption), row.Image, QList<PowerObjectTypesConstants>(row.Codes.begin(), row.Codes.end())};
}

QList<PowerObjectTypesConstants> EquipmentClassObjectTypes(int Class) { return EquipmentClass(Class).Codes; }

TEquipmentTables GetEquipmentTables(PowerObjectTypesConstants TypeCode) {
  TEquipmentTables result;
  if (const TObjectKind* row = FindObjectKind(TypeCode)) {
    // A kind without a table of its own starts directly with the general ones: potRFFilterGroup
    // begins at "Оборудование".
    if (row->Table)
      result.Tables << QString::fromUtf8(row->Table) << QString::fromUtf8(row->Alias) << QString::fromUtf8(row->Key);
    AppendTail(result.Tables, row->Chain);
    // Dicts stays empty for a kind without a models' dictionary, such as potTiristorSwitch, so
    // callers must check before taking its first element.
    if (row->Dictionary)
      result.Dicts << QString::fromUtf8(row->Dictionary) << QString::fromUtf8(row->DictionaryKey);
    return result;
  }
  throw EEquipmentClassError(
      QStringLiteral("Объекты данного типа не являются оборудованием: %1").arg(ObjectKindNumber(TypeCode)));
}

}  // namespace tavex
