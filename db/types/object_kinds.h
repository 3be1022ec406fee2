#pragma once
// The kinds of apparatus, cells and protection devices as the schema holds
// them: for each type code its own table (with the alias queries give it and
// its key column), the chain of general tables its row hangs under, and the
// dictionary of its models with that dictionary's key. Every place that
// names these tables (the equipment classes, the breaker kinds, the special
// reports, the wizard's catalogue, the column maps, the cards) takes them
// from here; a test checks the table against the live schema's foreign keys.

#include <array>
#include <cstdint>
#include <span>

#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"

namespace tavex {

// The general tables a kind's row hangs under, nearest first: a commutator's
// row is under "Коммутатор", then "Оборудование", then "Объект"; a
// transformer's under "Трансформатор", "Оборудование", "Объект".
enum class TKindChain { None, Object, Equipment, Transformer, Commutator };

// The general table a chain begins with, and the chain that follows it.
struct TChainTable {
  TKindChain Chain;
  const char* Table;
  const char* Alias;
  const char* Key;
  TKindChain Next;
};

inline constexpr std::array<TChainTable, 4> kChainTables{{
    {TKindChain::Commutator, "Коммутатор", "Commutator", "Код_коммутатора", TKindChain::Equipment},
    {TKindChain::Transformer, "Трансформатор", "Trans", "Код_трансформатора", TKindChain::Equipment},
    {TKindChain::Equipment, "Оборудование", "Eqp", "Код_оборудования", TKindChain::Object},
    {TKindChain::Object, "Объект", "Object", "Код_объекта", TKindChain::None},
}};

// The first table of a chain; nullptr for TKindChain::None.
constexpr const TChainTable* ChainTable(TKindChain Chain) {
  for (const TChainTable& t : kChainTables)
    if (t.Chain == Chain) return &t;
  return nullptr;
}

struct TObjectKind {
  PowerObjectTypesConstants Code;
  const char* Table;  // the kind's own table; nullptr when its chain is the general tables alone
  const char* Alias;
  const char* Key;
  TKindChain Chain;
  const char* Dictionary;  // the dictionary of its models; nullptr when none
  const char* DictionaryKey;  // the dictionary's key (the kind's column may be named otherwise)
  // An object of the kind keeps its id when its own row is missing (a cell,
  // a breaker, a disconnector); every other kind's object loads as absent.
  bool KeepsIdWithoutRow = false;
};

// clang-format off
// The size follows the rows, so a new kind is one more row.
inline constexpr auto kObjectKinds = std::to_array<TObjectKind>({
    {potCell, "Ячейка", "Cell", "Код_ячейки", TKindChain::Object, "Справочник_типов_ячеек", "Код_типа_ячейки", true},
    {potRFFilter, "Высокочастотный_заградитель", "RFFilter", "Код_заградителя", TKindChain::None, "Справочник_высокочастотных_заградителей",
     "Код_типа_заградителя"},
    {potCurrentTransGroup, "Группа_ТТ", "CurTransGroup", "Код_группы_ТТ", TKindChain::Equipment, nullptr, nullptr},
    {potVoltageTransGroup, "Группа_ТН", "VoltTransGroup", "Код_группы_ТН", TKindChain::Equipment, nullptr, nullptr},
    {potRFFilterGroup, nullptr, nullptr, nullptr, TKindChain::Equipment, nullptr, nullptr},
    {potAdditionalEquipment, "Доп_оборудование", "AE", "Код_допоборудования", TKindChain::Equipment, "Спр_допоборудования",
     "Код_типа_допоборудования"},
    {potTransformer2W, "Двухобмоточный_трансформатор", "Trans2W", "Код_трансформатора", TKindChain::Transformer, "Справочник_двухобм_тр",
     "Код_типа_трансформатора"},
    {potTransformer3W, "Трехобмоточный_трансформатор", "Trans3W", "Код_трансформатора", TKindChain::Transformer, "Справочник_трехобм_тр",
     "Код_типа_трансформатора"},
    {potTransformerSW, "Трансформатор_расщ_обм", "TransSW", "Код_трансформатора", TKindChain::Transformer, "Справочник_тр_расщ_обм",
     "Код_типа_трансформатора"},
    {potAutoTransformer, "Автотрансформатор", "AutoTrans", "Код_трансформатора", TKindChain::Transformer, "Справочник_автотрансформаторов",
     "Код_типа_трансформатора"},
    {potCurrentLimitReactor, "Реактор_токоограничивающий", "CLReactor", "Код_реактора", TKindChain::Equipment,
     "Справочник_токоограничивающих_реакторов", "Код_типа_реактора"},
    {potShuntReactor, "Реактор_шунтирующий", "SHReactor", "Код_реактора", TKindChain::Equipment, "Справочник_шунтирующих_реакторов",
     "Код_типа_реактора"},
    {potEarthingReactor, "Реактор_заземляющий_дугогосящий", "GroundingReactor", "Код_реактора", TKindChain::Equipment,
     "Справочник_заземляющих_дугогосящих_реакторов", "Код_типа_реактора"},
    {potCapacitorBank, "Батарея_конденсаторов", "CapBank", "Код_батареи_конденсаторов", TKindChain::Equipment, "Справочник_конденсаторов",
     "Код_конденсатора"},
    {potLinearControl, "Линейный_регулятор", "LinearControl", "Код_трансформатора", TKindChain::Transformer, "Справочник_линейных_регуляторов",
     "Код_типа_трансформатора"},
    {potOilSwitch, "Масляный_выключатель", "OilSwitch", "Код_коммутатора", TKindChain::Commutator, "Справочник_масляных_выключателей",
     "Код_типа_выключателя", true},
    {potVacuumSwitch, "Вакуумный_выключатель", "VacuumSwitch", "Код_коммутатора", TKindChain::Commutator, "Справочник_вакуумных_выключателей",
     "Код_типа_выключателя", true},
    {potAirSwitch, "Воздушный_выключатель", "AirSwitch", "Код_коммутатора", TKindChain::Commutator, "Справочник_воздушных_выключателей",
     "Код_типа_выключателя", true},
    {potGasSwitch, "Элегазовый_выключатель", "GasSwitch", "Код_коммутатора", TKindChain::Commutator, "Справочник_элегазовых_выключателей",
     "Код_типа_выключателя", true},
    {potTiristorSwitch, nullptr, nullptr, nullptr, TKindChain::Commutator, nullptr, nullptr},
    {potLoadSwitch, "Выключатель_нагрузки", "LoadSwitch", "Код_коммутатора", TKindChain::Commutator, "Справочник_выключателей_нагрузки",
     "Код_типа_выключателя", true},
    {potDisconnector, "Разъединитель", "Disconnector", "Код_коммутатора", TKindChain::Commutator, "Справочник_разъединителей",
     "Код_типа_разъединителя", true},
    {potKnifeSwitch, "Рубильник", "KnifeSwitch", "Код_коммутатора", TKindChain::Commutator, "Справочник_рубильников", "Код_рубильника"},
    {potContactor, "Контактор", "Contactor", "Код_коммутатора", TKindChain::Commutator, "Справочник_контакторов", "Код_контактора"},
    {potSolenoidStarter, "Магнитный_пускатель", "SolenoidStarter", "Код_коммутатора", TKindChain::Commutator, "Справочник_магнитных_пускателей",
     "Код_магнитного_пускателя"},
    {potElectromagneticSwitch, "Электромагнитный_выключатель", "ElectroMagneticSwitch", "Код_коммутатора", TKindChain::Commutator,
     "Справочник_электромагнитных_выключателей", "Код_типа_выключателя", true},
    {potAutoSwitch, "Автоматический_выключатель", "AutoSwitch", "Код_коммутатора", TKindChain::Commutator, "Спр_автоматических_выкл",
     "Код_типа_выключателя", true},
    {potDefence, "УРЗА", "Defence", "Код_урза", TKindChain::Object, "Справочник_типов_УРЗА", "Код_типа_УРЗА"},
    {potMeter, "Измерительный_прибор", "Meter", "Код_прибора", TKindChain::Equipment, "Справочник_измерительных_приборов",
     "Код_типа_прибора"},
    {potPowerFactorRegulator, "Регулятор_Кт", "FactorReg", "Код_регулятора", TKindChain::Equipment, "Справочник_типов_переключателей",
     "Код_типа_переключателя"},
    {potCurrentTransformer, "Трансформатор_тока", "CTrans", "Код_трансформатора_тока", TKindChain::Equipment, "Справочник_трансформаторов_тока",
     "Код_типа_трансформатора"},
    {potVoltageTransformer, "Трансформатор_напряжения", "VTrans", "Код_трансформатора_напряжения", TKindChain::Equipment,
     "Справочник_трансформаторов_напряжения", "Код_типа_трансформатора"},
    {potOilCooler, "Устройство_охлаждения_масла", "OilCooler", "Код_устройства", TKindChain::Equipment, "Справочник_типов_вентиляторов",
     "Код_типа_вентилятора"},
    {potOilCleaner, "Маслоочистительная_установка", "OilCleaner", "Код_маслоочистительной_установки", TKindChain::Equipment,
     "Справочник_типов_маслоочистителей", "Код_типа_маслоочистителя"},
    {potOilInput, "Ввод", "OilInput", "Код_ввода", TKindChain::Equipment, "Справочник_маслонаполненных_вводов",
     "Код_маслонаполненного_ввода"},
    {potSolidInput, "Ввод", "SolidInput", "Код_ввода", TKindChain::Equipment, "Справочник_монолитных_вводов", "Код_монолитного_ввода"},
    {potDischarger, "Разрядник", "Discharger", "Код_разрядника", TKindChain::Equipment, "Справочник_типов_разрядников",
     "Код_типа_разрядника"},
    {potPreventer, "Предохранитель", "Preventer", "Код_предохранителя", TKindChain::Equipment, "Справочник_типов_предохранителей",
     "Код_типа_предохранителя"},
    {potSwitch, "Выключатель", "Switch", "Код_коммутатора", TKindChain::Commutator, nullptr, nullptr, true},
});
// clang-format on

// The kinds of the network's other families: lines of every kind and their
// segments (one table) with the cables and cable lines they are laid in,
// the parts of lines, substations and what stands in them, storages and
// consumers. Their rows hang under "Объект" alone.
// FindObjectKind keeps to the apparatus of kObjectKinds; the tests that
// check kinds against the schema, the factory, the cards and the pictures
// walk every family (kKindFamilies).
namespace object_kinds_detail {
inline constexpr auto kCableRows = std::to_array<TObjectKind>({
    {potCable, "Кабель", "Cable", "Код_кабеля", TKindChain::Object, nullptr, nullptr},
    {potCableLine, "Кабельная_линия", "CableLine", "Код_кл", TKindChain::Object, nullptr, nullptr},
});
constexpr auto LineRows() {
  std::array<TObjectKind, kLineKindsAndSegment.size() + kCableRows.size()> rows{};
  for (size_t i = 0; i < kLineKindsAndSegment.size(); ++i)
    rows[i] = {kLineKindsAndSegment[i], "Линия", "Line", "Код_линии", TKindChain::Object, nullptr, nullptr};
  for (size_t i = 0; i < kCableRows.size(); ++i) rows[kLineKindsAndSegment.size() + i] = kCableRows[i];
  return rows;
}
}  // namespace object_kinds_detail

// clang-format off
inline constexpr auto kLineFamilyKinds = object_kinds_detail::LineRows();
inline constexpr auto kNetworkKinds = std::to_array<TObjectKind>({
    {potSubStation, "Подстанция", "SubStation", "Код_подстанции", TKindChain::Object, nullptr, nullptr},
    {potStorage, "Склад", "Storage", "Код_склада", TKindChain::Object, nullptr, nullptr},
    {potSupport, "Опора", "Support", "Код_опоры", TKindChain::Object, nullptr, nullptr},
    {potCableMuff, "Муфта", "Muff", "Код_муфты", TKindChain::Object, nullptr, nullptr},
    {potAirSpan, "Пролет", "Span", "Код_пролета", TKindChain::Object, nullptr, nullptr},
    {potCableSegment, "Отрезок_кабеля", "CableSegment", "Код_отрезка_кабеля", TKindChain::Object, nullptr, nullptr},
    {potRopeSegment, "Трос", "Rope", "Код_троса", TKindChain::Object, nullptr, nullptr},
    {potAirLinePiece, "Отрезок_ВЛЭП", "AirLinePiece", "Код_отрезка", TKindChain::Object, nullptr, nullptr},
    {potDispatchDevice, "РУ", "Dispatch", "Код_РУ", TKindChain::Object, nullptr, nullptr},
    {potPowerConstruction, "Строительное_сооружение", "Construction", "Код_сооружения", TKindChain::Object, nullptr, nullptr},
    {potPortal, "Портал", "Portal", "Код_портала", TKindChain::Object, nullptr, nullptr},
    {potConsumer, "Потребитель", "Consumer", "Код_потребителя", TKindChain::Object, nullptr, nullptr},
});
// clang-format on

// Every family's table, apparatus first.
inline constexpr std::array<std::span<const TObjectKind>, 3> kKindFamilies{kObjectKinds, kLineFamilyKinds,
                                                                          kNetworkKinds};

// The kinds the factory makes an object of that no family holds, each with
// why: they have no row of their own the family tables could describe, or
// their table is checked apart (kKindsBeyondFamilies of db/schema/schema.cpp).
// A kind of the factory is in a family or here, never both
// (PowerObjectFactory.EveryClassIsInAFamilyOrListedApart, plugin.core).
struct TKindApart {
  PowerObjectTypesConstants Code;
  const char* Reason;
};
inline constexpr auto kKindsApart = std::to_array<TKindApart>({
    {potTrashCan, "the deleted objects' holder: one object, no table of its own"},
    {potPowerStation, "a station: general rows only, with its substations below it"},
    {potHydroStation, "a station: general rows only, with its substations below it"},
    {potNuclearStation, "a station: general rows only, with its substations below it"},
    {potPumpStation, "a station: general rows only, with its substations below it"},
    {potWell, "a station: general rows only, with its substations below it"},
    {potHangingSection, "a section of a switchgear: general rows only, its cells below it"},
    {potSection, "a section of a switchgear: general rows only, its cells below it"},
    {potDisconnectorDrive, "a disconnector's drive: general rows only, a part of its disconnector"},
    {potGroundingMat, "its table is checked apart (kKindsBeyondFamilies)"},
    {potCellGroup, "its table is checked apart (kKindsBeyondFamilies)"},
    {potDischargerGroup, "its table is checked apart (kKindsBeyondFamilies)"},
    {potPowerNet, "its table is checked apart (kKindsBeyondFamilies)"},
    {potSyncGenerator, "its tables are checked apart (kKindsBeyondFamilies)"},
    {potSyncCompensator, "its tables are checked apart (kKindsBeyondFamilies)"},
    {potSyncMotor, "its tables are checked apart (kKindsBeyondFamilies)"},
    {potAsyncMotor, "its table is checked apart (kKindsBeyondFamilies)"},
});

// Calls Visit for the kind of every family.
template <typename TVisit>
constexpr void ForEveryKind(TVisit Visit) {
  for (std::span<const TObjectKind> family : kKindFamilies)
    for (const TObjectKind& kind : family) Visit(kind);
}

// Whether a family holds the code.
constexpr bool InAFamily(PowerObjectTypesConstants Code) {
  bool held = false;
  ForEveryKind([&](const TObjectKind& Kind) { held = held || Kind.Code == Code; });
  return held;
}

// Whether kKindsApart lists the code.
constexpr bool ListedApart(PowerObjectTypesConstants Code) {
  for (const TKindApart& k : kKindsApart)
    if (k.Code == Code) return true;
  return false;
}

namespace object_kinds_detail {
constexpr bool NoneApartIsInAFamily() {
  for (const TKindApart& k : kKindsApart)
    if (InAFamily(k.Code)) return false;
  return true;
}
static_assert(NoneApartIsInAFamily(), "a kind of kKindsApart is held by a family: it leaves kKindsApart");
}  // namespace object_kinds_detail

// The kind of a type code; nullptr for a code that is none of these kinds.
constexpr const TObjectKind* FindObjectKind(PowerObjectTypesConstants Code) {
  for (const TObjectKind& k : kObjectKinds)
    if (k.Code == Code) return &k;
  return nullptr;
}

namespace object_kinds_detail {
// Not constexpr: reaching it while a constant is evaluated fails the build.
inline void UnknownKind() {}
}  // namespace object_kinds_detail

// The kind of a type code known when compiling: a code without a kind does
// not compile.
// (No pointer is compared with null here: GCC cannot evaluate that
// comparison as a constant once UndefinedBehaviorSanitizer checks it.)
consteval const TObjectKind& KindOf(PowerObjectTypesConstants Code) {
  for (const TObjectKind& k : kObjectKinds)
    if (k.Code == Code) return k;
  object_kinds_detail::UnknownKind();
  return kObjectKinds[0];
}

}  // namespace tavex
