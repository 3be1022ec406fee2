#include "ui/inventory/equipment_classes.h"

#include <array>
#include <initializer_list>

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

// The general tails of the chains.
enum TTail { tNone, tObject, tEquipment, tTransformer, tCommutator };

struct TChainRow {
  int32_t Code;
  const char* Table;  // the type's own table; null when the chain is the tail alone
  const char* Alias;
  const char* Key;
  TTail Tail;
  const char* Dict;  // null: no dictionary
  const char* DictKey;
};

const TChainRow kChains[] = {
    {55, "Ячейка", "Cell", "Код_ячейки", tObject, "Справочник_типов_ячеек", "Код_типа_ячейки"},
    {56, "Высокочастотный_заградитель", "RFFilter", "Код_заградителя", tNone, "Справочник_высокочастотных_заградителей",
     "Код_типа_заградителя"},
    {57, "Группа_ТТ", "CurTransGroup", "Код_группы_ТТ", tEquipment, nullptr, nullptr},
    {58, "Группа_ТН", "VoltTransGroup", "Код_группы_ТН", tEquipment, nullptr, nullptr},
    {59, nullptr, nullptr, nullptr, tEquipment, nullptr, nullptr},
    {60, "Доп_оборудование", "AE", "Код_допоборудования", tEquipment, "Спр_допоборудования",
     "Код_типа_допоборудования"},
    {61, "Двухобмоточный_трансформатор", "Trans2W", "Код_трансформатора", tTransformer, "Справочник_двухобм_тр",
     "Код_типа_трансформатора"},
    {62, "Трехобмоточный_трансформатор", "Trans3W", "Код_трансформатора", tTransformer, "Справочник_трехобм_тр",
     "Код_типа_трансформатора"},
    {63, "Трансформатор_расщ_обм", "TransSW", "Код_трансформатора", tTransformer, "Справочник_тр_расщ_обм",
     "Код_типа_трансформатора"},
    {64, "Автотрансформатор", "AutoTrans", "Код_трансформатора", tTransformer, "Справочник_автотрансформаторов",
     "Код_типа_трансформатора"},
    {65, "Реактор_токоограничивающий", "CLReactor", "Код_реактора", tEquipment,
     "Справочник_токоограничивающих_реакторов", "Код_типа_реактора"},
    {66, "Реактор_шунтирующий", "SHReactor", "Код_реактора", tEquipment, "Справочник_шунтирующих_реакторов",
     "Код_типа_реактора"},
    {67, "Реактор_заземляющий_дугогосящий", "GroundingReactor", "Код_реактора", tEquipment,
     "Справочник_заземляющих_дугогосящих_реакторов", "Код_типа_реактора"},
    {68, "Батарея_конденсаторов", "CapBank", "Код_батареи_конденсаторов", tEquipment, "Справочник_конденсаторов",
     "Код_конденсатора"},
    {69, "Линейный_регулятор", "LinearControl", "Код_трансформатора", tTransformer, "Справочник_линейных_регуляторов",
     "Код_типа_трансформатора"},
    {71, "Масляный_выключатель", "OilSwitch", "Код_коммутатора", tCommutator, "Справочник_масляных_выключателей",
     "Код_типа_выключателя"},
    {72, "Вакуумный_выключатель", "VacuumSwitch", "Код_коммутатора", tCommutator, "Справочник_вакуумных_выключателей",
     "Код_типа_выключателя"},
    {73, "Воздушный_выключатель", "AirSwitch", "Код_коммутатора", tCommutator, "Справочник_воздушных_выключателей",
     "Код_типа_выключателя"},
    {74, "Элегазовый_выключатель", "GasSwitch", "Код_коммутатора", tCommutator, "Справочник_элегазовых_выключателей",
     "Код_типа_выключателя"},
    {75, nullptr, nullptr, nullptr, tCommutator, nullptr, nullptr},
    {76, "Выключатель_нагрузки", "LoadSwitch", "Код_коммутатора", tCommutator, "Справочник_выключателей_нагрузки",
     "Код_типа_выключателя"},
    {77, "Разъединитель", "Disconnector", "Код_коммутатора", tCommutator, "Справочник_разъединителей",
     "Код_типа_разъединителя"},
    {78, "Рубильник", "KnifeSwitch", "Код_коммутатора", tCommutator, "Справочник_рубильников", "Код_рубильника"},
    {79, "Контактор", "Contactor", "Код_коммутатора", tCommutator, "Справочник_контакторов", "Код_контактора"},
    {80, "Магнитный_пускатель", "SolenoidStarter", "Код_коммутатора", tCommutator, "Справочник_магнитных_пускателей",
     "Код_магнитного_пускателя"},
    {81, "Электромагнитный_выключатель", "ElectroMagneticSwitch", "Код_коммутатора", tCommutator,
     "Справочник_электромагнитных_выключателей", "Код_типа_выключателя"},
    {82, "Автоматический_выключатель", "AutoSwitch", "Код_коммутатора", tCommutator, "Спр_автоматических_выкл",
     "Код_типа_выключателя"},
    {89, "УРЗА", "Defence", "Код_урза", tObject, "Справочник_типов_УРЗА", "Код_типа_УРЗА"},
    {90, "Измерительный_прибор", "Meter", "Код_прибора", tEquipment, "Справочник_измерительных_приборов",
     "Код_типа_прибора"},
    {101, "Регулятор_Кт", "FactorReg", "Код_регулятора", tEquipment, "Справочник_типов_переключателей",
     "Код_типа_переключателя"},
    {102, "Трансформатор_тока", "CTrans", "Код_трансформатора_тока", tEquipment, "Справочник_трансформаторов_тока",
     "Код_типа_трансформатора"},
    {103, "Трансформатор_напряжения", "VTrans", "Код_трансформатора_напряжения", tEquipment,
     "Справочник_трансформаторов_напряжения", "Код_типа_трансформатора"},
    {104, "Устройство_охлаждения_масла", "OilCooler", "Код_устройства", tEquipment, "Справочник_типов_вентиляторов",
     "Код_типа_вентиляторов"},
    {105, "Маслоочистительная_установка", "OilCleaner", "Код_маслоочистительной_установки", tEquipment,
     "Справочник_типов_маслоочистителей", "Код_типа_маслоочистителя"},
    {106, "Ввод", "OilInput", "Код_ввода", tEquipment, "Справочник_маслонаполненных_вводов",
     "Код_маслонаполненного_ввода"},
    {107, "Ввод", "SolidInput", "Код_ввода", tEquipment, "Справочник_монолитных_вводов", "Код_монолитного_ввода"},
    {108, "Разрядник", "Discharger", "Код_разрядника", tEquipment, "Справочник_типов_разрядников",
     "Код_типа_разрядника"},
    {109, "Предохранитель", "Preventer", "Код_предохранителя", tEquipment, "Справочник_типов_предохранителей",
     "Код_типа_предохранителя"},
    {3000, "Выключатель", "Switch", "Код_коммутатора", tCommutator, nullptr, nullptr},
};

void AppendTail(QStringList& Tables, TTail Tail) {
  auto add = [&](const char* Table, const char* Alias, const char* Key) {
    Tables << QString::fromUtf8(Table) << QString::fromUtf8(Alias) << QString::fromUtf8(Key);
  };
  switch (Tail) {
    case tCommutator:
      add("Коммутатор", "Commutator", "Код_коммутатора");
      AppendTail(Tables, tEquipment);
      break;
    case tTransformer:
      add("Трансформатор", "Trans", "Код_трансформатора");
      AppendTail(Tables, tEquipment);
      break;
    case tEquipment:
      add("Оборудование", "Eqp", "Код_оборудования");
      AppendTail(Tables, tObject);
      break;
    case tObject:
      add("Объект", "Object", "Код_объекта");
      break;
    case tNone:
      break;
  }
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
  for (const TChainRow& row : kChains) {
    if (row.Code != TypeCode) continue;
    if (row.Table)
      result.Tables << QString::fromUtf8(row.Table) << QString::fromUtf8(row.Alias) << QString::fromUtf8(row.Key);
    AppendTail(result.Tables, row.Tail);
    if (row.Dict) result.Dicts << QString::fromUtf8(row.Dict) << QString::fromUtf8(row.DictKey);
    return result;
  }
  throw EEquipmentClassError(QStringLiteral("Объекты данного типа не являются оборудованием: %1").arg(TypeCode));
}

}  // namespace tavex
