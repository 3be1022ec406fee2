/*
 * Builds, for an object type, the lists of report parameters in its common and technical sections,
 * and reads the value of one parameter from a live object. Constant tables are matched against the
 * type, and the rows that fit become TCatalogueEntry items, some with a pick list. The tag joins
 * the two halves: an entry carries it out, and ReadParamValue takes it back, finds its row in
 * kReaders and fetches the member by name through IDispatch. The tables are filled during static
 * initialisation in the order they stand, and are only read afterwards.
 */
#include "reports/wizard/param_catalogue.h"

#include <cstring>
#include <utility>

#include "db/types/record_fields.h"
#include "db/types/object_kinds.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/interfaces.h"
#include "platform/automation/dispatch.h"
#include "platform/system/exception.h"

namespace tavex::wizard {

namespace {

// One row of a catalogue table; Only/Except narrow it to some types of its block.
struct TEntryDef {
  // Points at a UTF-8 string literal and owns nothing, so rows can be copied freely; Entry makes
  // the QString. A caption built at run time would have to outlive the table.
  const char* Caption;
  TParamType Kind;
  // Links the row to its value: ReadParamValue looks this number up in kReaders. A new parameter
  // therefore needs a row here and a reader row there; without the second its value comes back
  // empty, with no error. Two rows may share a tag when their types exclude each other, as the two
  // captions of tag 16 do.
  int32_t Tag;
  // Filter and Default are both bool and are filled by position in E and P. Swapping the two
  // fields would still compile and would exchange their meaning in every table row.
  bool Filter;
  bool Default;
  // Null means that the row has no pick list; Entry tests this field alone and then takes Key as
  // given, so a row with a Table needs a Key too.
  const char* Table = nullptr;
  const char* Key = nullptr;
  // Column of Table shown to the user. Null makes Entry fall back to "Описание", so it is set just
  // where the dictionary names that column otherwise, such as "Значение" for the voltage classes
  // or "Форма" for the radiators.
  const char* Display = nullptr;
  // An empty list sets no limit; it does not mean that no type fits.
  std::vector<PowerObjectTypesConstants> Only = {};
  std::vector<PowerObjectTypesConstants> Except = {};

  // Returns a narrowed copy and leaves the row itself unchanged, which lets it be chained onto the
  // temporary that E or P gives inside a table initialiser. The list replaces an earlier Only
  // instead of adding to it, so pass all the types in one call.
  TEntryDef OnlyFor(std::vector<PowerObjectTypesConstants> Types) const {
    TEntryDef e = *this;
    e.Only = std::move(Types);
    return e;
  }
  // Works like OnlyFor but fills Except. A row can carry both lists, and a type found in both is
  // then refused, because Applies gives Except the last word.
  TEntryDef ExceptFor(std::vector<PowerObjectTypesConstants> Types) const {
    TEntryDef e = *this;
    e.Except = std::move(Types);
    return e;
  }
  // Second gate for a row, asked after the type has already matched the block that holds it. In
  // the transformer block, potTransformerSW fails the ExceptFor row "Схема обмотки НН" and passes
  // the OnlyFor row "Схема обмотки НН2"; potTransformer2W gets the reverse. Both rows have tag 16,
  // so each type sees that tag once under its own caption.
  bool Applies(PowerObjectTypesConstants Type) const {
    auto has = [Type](const std::vector<PowerObjectTypesConstants>& v) {
      return std::find(v.begin(), v.end(), Type) != v.end();
    };
    // The empty test must come with the lookup: has(Only) alone is false for an empty list and
    // would drop every row that sets no limit.
    return (Only.empty() || has(Only)) && !has(Except);
  }
};

// Short names that keep the table rows readable. In E and P the first of the pair is Filter and
// the second Default, so "Y, N" in a row sets Filter but not Default.
constexpr bool Y = true, N = false;

// Makes a row without a pick list. The fields after Default keep their initialisers, so Table
// stays null and Entry leaves Pick empty, while Only and Except stay empty and the row suits every
// type of its block.
TEntryDef E(const char* Caption, TParamType Kind, int32_t Tag, bool Filter, bool Default) {
  return {Caption, Kind, Tag, Filter, Default};
}
// Makes a row with a pick list. The kind need not be ptSelectField: tag 12 is a ptString row that
// has a list as well. Leave Display out when the dictionary shows its "Описание" column.
TEntryDef P(const char* Caption, TParamType Kind, int32_t Tag, bool Filter, bool Default, const char* Table,
            const char* Key, const char* Display = nullptr) {
  // Fills the fields by position, so the order here has to follow the declaration of TEntryDef.
  // Table, Key and Display share one type, and the compiler would not notice if two of them
  // changed places.
  return {Caption, Kind, Tag, Filter, Default, Table, Key, Display};
}

// Type codes; AllButLines takes in every code that is no line kind as well.
struct TTypes {
  // Matched one by one for equality. With AllButLines set, the codes listed here are accepted in
  // addition, so a line kind could be let in by naming it.
  std::vector<PowerObjectTypesConstants> Codes;
  // Lets a block cover types without listing them: a code newly added to the enumeration falls
  // into such a block by itself, unless IsLineObjectType accepts it. The voltage block uses it
  // with an empty Codes list.
  bool AllButLines = false;
};
// First gate for a whole block or apparatus group. Either condition is enough: {{}, true} takes
// every type that is no line kind, while {{potCell}} would take potCell alone. A default TTypes,
// with no codes and the flag off, matches nothing.
bool InTypes(const TTypes& Types, PowerObjectTypesConstants Type) {
  return (Types.AllButLines && !IsLineObjectType(Type)) ||
         std::find(Types.Codes.begin(), Types.Codes.end(), Type) != Types.Codes.end();
}

// The entry naming the kind or brand of an object of the type.
struct TBrandDef {
  // Each type stands in kBrands at most once. CommonSection does not stop at the first match, so a
  // second row for the same type would add a second brand entry.
  PowerObjectTypesConstants Type;
  const char* Caption;
  // Seven rows have a tag of their own, 163 to 168 and 170, because their objects keep the key
  // under a member of their own, such as CableTypeID. The rest share tag 5, which reads ModelID
  // whatever the type; the dictionary in the row then tells what that key refers to.
  int32_t Tag;
  // Dictionary that translates the key read under Tag. There is no display column in this struct,
  // so brand entries show "Описание".
  const char* Table;
  const char* Key;
};

// KindOf supplies the dictionary and key names for many rows, so these follow the object kind
// table; the others spell the names out. potOilCooler must stay spelled out: the dictionary that
// KindOf gives for it serves its fan type, tag 236, while the brand of the cooler comes from
// another table. The order of rows has no effect on the result, as a type matches one row at most.
const std::vector<TBrandDef> kBrands = {
    {potSubStation, "Тип подстанции", 163, "Справочник_типов_подстанций", "Код_типа_подстанции"},
    {potSupport, "Тип опоры", 164, "Справочник_видов_опор", "Код_вида_опоры"},
    {potCableMuff, "Тип", 170, "Справочник_типов_муфт", "Код_типа_муфты"},
    {potCableSegment, "Марка кабеля", 166, "Справочник_кабелей", "Код_типа_кабеля"},
    {potAirLinePiece, "Марка провода", 165, "Справочник_проводов", "Код_типа_провода"},
    {potPowerConstruction, "Тип сооружения", 167, "Справочник_типов_сооружений", "Код_типа_сооружения"},
    {potCell, "Тип", 168, KindOf(potCell).Dictionary, KindOf(potCell).DictionaryKey},
    {potTransformer2W, "Марка", 5, KindOf(potTransformer2W).Dictionary, KindOf(potTransformer2W).DictionaryKey},
    {potTransformer3W, "Марка", 5, KindOf(potTransformer3W).Dictionary, KindOf(potTransformer3W).DictionaryKey},
    {potTransformerSW, "Марка", 5, KindOf(potTransformerSW).Dictionary, KindOf(potTransformerSW).DictionaryKey},
    {potAutoTransformer, "Марка", 5, KindOf(potAutoTransformer).Dictionary, KindOf(potAutoTransformer).DictionaryKey},
    {potCurrentLimitReactor, "Марка", 5, KindOf(potCurrentLimitReactor).Dictionary, KindOf(potCurrentLimitReactor).DictionaryKey},
    {potShuntReactor, "Марка", 5, KindOf(potShuntReactor).Dictionary, KindOf(potShuntReactor).DictionaryKey},
    {potEarthingReactor, "Марка", 5, KindOf(potEarthingReactor).Dictionary, KindOf(potEarthingReactor).DictionaryKey},
    {potCapacitorBank, "Тип конденсаторов", 5, KindOf(potCapacitorBank).Dictionary, KindOf(potCapacitorBank).DictionaryKey},
    {potLinearControl, "Марка", 5, KindOf(potLinearControl).Dictionary, KindOf(potLinearControl).DictionaryKey},
    {potOilSwitch, "Марка", 5, KindOf(potOilSwitch).Dictionary, KindOf(potOilSwitch).DictionaryKey},
    {potVacuumSwitch, "Марка", 5, KindOf(potVacuumSwitch).Dictionary, KindOf(potVacuumSwitch).DictionaryKey},
    {potAirSwitch, "Марка", 5, KindOf(potAirSwitch).Dictionary, KindOf(potAirSwitch).DictionaryKey},
    {potGasSwitch, "Марка", 5, KindOf(potGasSwitch).Dictionary, KindOf(potGasSwitch).DictionaryKey},
    {potLoadSwitch, "Марка", 5, KindOf(potLoadSwitch).Dictionary, KindOf(potLoadSwitch).DictionaryKey},
    {potDisconnector, "Марка", 5, KindOf(potDisconnector).Dictionary, KindOf(potDisconnector).DictionaryKey},
    {potKnifeSwitch, "Марка", 5, KindOf(potKnifeSwitch).Dictionary, KindOf(potKnifeSwitch).DictionaryKey},
    {potContactor, "Марка", 5, KindOf(potContactor).Dictionary, KindOf(potContactor).DictionaryKey},
    {potSolenoidStarter, "Марка", 5, KindOf(potSolenoidStarter).Dictionary, KindOf(potSolenoidStarter).DictionaryKey},
    {potElectromagneticSwitch, "Марка", 5, KindOf(potElectromagneticSwitch).Dictionary, KindOf(potElectromagneticSwitch).DictionaryKey},
    {potPowerFactorRegulator, "Тип переключателя", 5, KindOf(potPowerFactorRegulator).Dictionary, KindOf(potPowerFactorRegulator).DictionaryKey},
    {potCurrentTransformer, "Марка", 5, KindOf(potCurrentTransformer).Dictionary, KindOf(potCurrentTransformer).DictionaryKey},
    {potVoltageTransformer, "Марка", 5, KindOf(potVoltageTransformer).Dictionary, KindOf(potVoltageTransformer).DictionaryKey},
    {potOilCooler, "Тип", 5, "Справочник_типов_устройств_охлаждения", "Код_типа_устройства_охлаждения"},
    {potOilCleaner, "Тип", 5, KindOf(potOilCleaner).Dictionary, KindOf(potOilCleaner).DictionaryKey},
    {potOilInput, "Марка", 5, KindOf(potOilInput).Dictionary, KindOf(potOilInput).DictionaryKey},
    {potSolidInput, "Марка", 5, KindOf(potSolidInput).Dictionary, KindOf(potSolidInput).DictionaryKey},
    {potDischarger, "Марка", 5, KindOf(potDischarger).Dictionary, KindOf(potDischarger).DictionaryKey},
    {potSyncGenerator, "Тип", 5, "Спр_синхронных_генераторов", "Код_типа_генератора"},
    {potSyncCompensator, "Тип", 5, "Спр_синхронных_компенсатор", "Код_типа_компенсатора"},
    {potSyncMotor, "Тип", 5, "Спр_синхронных_двигателей", "Код_типа_двигателя"},
    {potAsyncMotor, "Тип", 5, "Спр_асинхронных_двигателей", "Код_типа_двигателя"},
};

// Types that get the maker, serial number, climate and date rows in the common section. The list
// is separate from kBrands and the two do not coincide: potTiristorSwitch is here without a brand
// row, whereas potCell and the rotating machines have a brand row but are not here. Adding a type
// to one list does not add it to the other.
const TTypes kApparatus = {{potTransformer2W, potTransformer3W, potTransformerSW, potAutoTransformer,
                            potCurrentLimitReactor, potShuntReactor, potEarthingReactor, potCapacitorBank,
                            potLinearControl, potOilSwitch, potVacuumSwitch, potAirSwitch, potGasSwitch,
                            potTiristorSwitch, potLoadSwitch, potDisconnector, potKnifeSwitch, potContactor,
                            potSolenoidStarter, potElectromagneticSwitch, potPowerFactorRegulator,
                            potCurrentTransformer, potVoltageTransformer, potOilCooler, potOilCleaner, potOilInput,
                            potSolidInput, potDischarger}};

// Shown after the brand, in this order. The climatic row names its display column, "Description",
// because its dictionary does not use the default one; its value is the ID key, which the pick
// list turns into text.
const std::vector<TEntryDef> kApparatusEntries = {
    E("Завод-изготовитель", ptString, 7, N, N),
    E("Заводской номер", ptString, 6, Y, Y),
    P("Климатическое исполнение и категория размещения", ptSelectField, 9, N, N, "DictClimaticAllocations", "ID",
      "Description"),
    E("Дата изготовления", ptDate, 8, Y, Y),
};

// A group of rows with the types that may see it. Types is checked once for the block, then each
// row checks its own Only and Except, so naming a type in OnlyFor has no effect unless the block
// admits that type too.
struct TBlockDef {
  TTypes Types;
  // The order here is the order in the finished section, since AddEntries appends rows as they
  // come.
  std::vector<TEntryDef> Entries;
};

// Shared by the winding scheme rows of power transformers and of voltage transformers, tags 15,
// 16, 29 and 131 to 133. The rows copy just the pointer, which stays valid because a string
// literal lives as long as the program.
const char* const kWindings = "Справочник_схем_обмоток";
const char* const kWindingKey = "Код_схемы_обмотки";
// Used by tags 12, 51, 134, 221 and 255, which do not all read alike. Tag 12 fetches the
// Description text from the OilModel record, while the other four fetch the OilModelID key and
// rely on this pick list to show a name. Keep the kind of the entry and its reader row in step
// when changing one of them.
const char* const kOils = "Справочник_марок_масла";
const char* const kOilKey = "Код_марки_масла";

// Blocks 1 to 6 of the technical section, in order.
const std::vector<TBlockDef> kBlocks = {
    // A line's voltage is its kind's: every other object has its Unom.
    {{{}, true},
     {P("Unom, кВ", ptSelectField, 4, Y, Y, "Справочник_классов_напряжения", "Код_класса_напряжения", "Значение")}},
    {{{potTransformer2W, potTransformer3W, potTransformerSW, potAutoTransformer, potLinearControl}},
     {E("Мощность ном., МВА", ptDouble, 11, Y, Y), P("Марка масла", ptString, 12, Y, Y, kOils, kOilKey),
      P("Тип газовой защиты", ptSelectField, 13, N, N, "Справочник_типов_газозащиты", "Код_типа_газозащиты"),
      P("Тип фундамента", ptSelectField, 14, N, N, "Справочник_типов_фундаментов", "Код_типа_фундамента"),
      P("Схема обмотки ВН", ptSelectField, 15, N, N, kWindings, kWindingKey),
      P("Схема обмотки НН", ptSelectField, 16, N, N, kWindings, kWindingKey).ExceptFor({potTransformerSW}),
      P("Схема обмотки НН2", ptSelectField, 16, N, N, kWindings, kWindingKey).OnlyFor({potTransformerSW})}},
    {{{potOilSwitch, potVacuumSwitch, potAirSwitch, potGasSwitch, potTiristorSwitch, potLoadSwitch, potDisconnector, potKnifeSwitch, potContactor, potSolenoidStarter, potElectromagneticSwitch}}, {E("Переключений, раз", ptInteger, 48, Y, Y)}},
    {{{potOilSwitch, potVacuumSwitch, potAirSwitch, potGasSwitch, potTiristorSwitch, potLoadSwitch,
       potElectromagneticSwitch}},
     {E("Время вкл., с", ptInteger, 49, Y, Y), E("Время откл., с", ptInteger, 50, Y, Y),
      E("Ток ном., кА", ptDouble, 52, Y, Y), E("Ток передел. амп., кА", ptDouble, 53, N, N),
      E("Ток предел. действ., кА", ptDouble, 54, N, N), E("Ток вкл. ампл., кА", ptDouble, 55, N, N),
      E("Ток вкл. действ., кА", ptDouble, 56, N, N), E("Ток откл., кА", ptDouble, 57, N, N),
      E("Ток термич., кА", ptDouble, 58, N, Y), E("Время термич, с", ptDouble, 59, N, N),
      E("Высота, мм", ptDouble, 60, N, N), E("Ширина, мм", ptDouble, 61, N, N), E("Глубина, мм", ptDouble, 62, N, N),
      E("Тип привода", ptString, 63, N, N), E("Масса, кг", ptDouble, 64, N, N).ExceptFor({potOilSwitch})}},
    {{{kLineKinds.begin(), kLineKinds.end()}},
     {E("Проект.R, Ом", ptDouble, 150, Y, Y), E("Проект.X, Ом", ptDouble, 151, Y, Y),
      E("Проект.длина, км", ptDouble, 152, Y, Y), E("Интегр.сопрот.R, Ом", ptDouble, 153, Y, Y),
      E("Интегр.сопрот.X, Ом", ptDouble, 154, Y, Y), E("Интегр.длина, км", ptDouble, 155, Y, Y),
      E("Ток макс.доп., А", ptDouble, 156, Y, Y), E("Диэлектрич.потери, кВАр", ptDouble, 157, N, N),
      E("Реактив.проводим., мкСм", ptDouble, 158, N, N), E("Колич.пролетов", ptInteger, 159, N, Y),
      E("Колич.кабелей", ptInteger, 160, N, Y), E("Колич.опор", ptInteger, 161, N, Y),
      E("Колич.муфт", ptInteger, 162, N, Y)}},
    {{{potSyncGenerator, potSyncCompensator, potSyncMotor}},
     {E("Полная мощность, МВА", ptDouble, 290, N, N), E("Активная мощность, МВт", ptDouble, 291, N, N),
      E("Частота вращения, об/мин", ptInteger, 292, N, N), E("Коэффициент мощности", ptDouble, 293, N, N)}},
};

// Kept apart because three types share it: potTransformer3W, potAutoTransformer and
// potTransformerSW. It must stay above kSingleTypes, which copies it while being built; variables
// of one file are initialised in order of definition, and a later one would not be constructed
// yet. Where the windings are named differently, two rows share a tag: 37 is "Unom СН" for the
// first two types and "Unom НН1" for potTransformerSW, and both read Unom_Me. Each type ends up
// with 19 entries, tags 29 to 47.
const std::vector<TEntryDef> kThreeWinding = {
    P("Схема обмотки СН", ptSelectField, 29, N, N, kWindings, kWindingKey).ExceptFor({potTransformerSW}),
    P("Схема обмотки НН1", ptSelectField, 29, N, N, kWindings, kWindingKey).OnlyFor({potTransformerSW}),
    E("Uk ВН-СН", ptDouble, 30, N, N).ExceptFor({potTransformerSW}),
    E("Uk ВН-НН1", ptDouble, 30, N, N).OnlyFor({potTransformerSW}),
    E("Uk ВН-НН", ptDouble, 31, N, N).ExceptFor({potTransformerSW}),
    E("Uk ВН-НН2", ptDouble, 31, N, N).OnlyFor({potTransformerSW}),
    E("Uk СН-НН", ptDouble, 32, N, N).ExceptFor({potTransformerSW}),
    E("Uk НН1-НН2", ptDouble, 32, N, N).OnlyFor({potTransformerSW}),
    E("Потери КЗ ВН-СН", ptDouble, 33, N, N).ExceptFor({potTransformerSW}),
    E("Потери КЗ ВН-НН1", ptDouble, 33, N, N).OnlyFor({potTransformerSW}),
    E("Потери КЗ ВН-НН", ptDouble, 34, N, N).ExceptFor({potTransformerSW}),
    E("Потери КЗ ВН-НН2", ptDouble, 34, N, N).OnlyFor({potTransformerSW}),
    E("Потери КЗ СН-НН", ptDouble, 35, N, N).ExceptFor({potTransformerSW}),
    E("Потери КЗ НН1-НН2", ptDouble, 35, N, N).OnlyFor({potTransformerSW}),
    E("Unom ВН", ptDouble, 36, Y, Y),
    E("Unom СН", ptDouble, 37, Y, Y).ExceptFor({potTransformerSW}),
    E("Unom НН1", ptDouble, 37, Y, Y).OnlyFor({potTransformerSW}),
    E("Unom НН", ptDouble, 38, Y, Y).ExceptFor({potTransformerSW}),
    E("Unom НН2", ptDouble, 38, Y, Y).OnlyFor({potTransformerSW}),
    E("Ток ХХ", ptDouble, 39, N, Y), E("Потери ХХ", ptDouble, 40, N, Y), E("Длина, мм", ptDouble, 41, N, N),
    E("Высота, мм", ptDouble, 42, N, N), E("Ширина, мм", ptDouble, 43, N, N), E("Полная масс, т", ptDouble, 44, N, N),
    E("Масса масла, т", ptDouble, 45, N, N), E("Масса выемной части, т", ptDouble, 46, N, N),
    E("Транспортная масса, т", ptDouble, 47, N, N),
};

// Block 7: the entries of single types.
const std::vector<std::pair<TTypes, std::vector<TEntryDef>>> kSingleTypes = {
    {{{potSupport}},
     {E("Горизонт.габариты, м", ptDouble, 171, N, Y), E("Вертик.габариты, м", ptDouble, 172, N, Y),
      E("Наличие ригеля", ptBoolean, 173, N, N), E("Материал ригеля", ptString, 174, N, N),
      E("Назначение", ptString, 175, Y, Y), E("Колич. цепей", ptInteger, 176, Y, Y),
      E("Колич. фаз", ptInteger, 177, Y, Y), E("Материал", ptString, 178, Y, Y), E("Высота", ptDouble, 179, Y, Y),
      E("Колич.фундам.стоек", ptInteger, 180, N, Y),
      P("Тип фундамента", ptSelectField, 181, N, Y, "Справочник_фундаментов_опор", "Код_типа_фундамента"),
      P("Расположение проводов", ptSelectField, 182, Y, Y, "Справочник_расположения_проводов",
        "Код_расположения_проводов"),
      E("Колич. оттяжек", ptInteger, 183, N, Y),
      P("Способ сборки", ptSelectField, 184, N, N, "Справочник_способов_сборки_опор", "Код_способа_сборки_опоры"),
      E("Макс. угол поворота", ptDouble, 185, N, N)}},
    {{{potCableMuff}},
     {P("Типоразмер", ptSelectField, 186, Y, Y, "Справочник_типоразмеров_муфт", "Код_типоразмера_муфты"),
      P("Тип оболочки", ptSelectField, 187, Y, Y, "Справочник_оболочек_муфт", "Код_типа_оболочки"),
      P("Тип кабельной массы", ptSelectField, 188, N, N, "Справочник_кабельных_масс", "Код_типа_массы"),
      P("Тип соединения", ptSelectField, 189, Y, Y, "Справочник_типов_кабельных_соединений", "Код_типа_соединения"),
      E("Длина, мм", ptDouble, 190, N, N), E("Внутр.диам., мм", ptDouble, 191, N, N),
      E("Толщина стенок, мм", ptDouble, 192, N, N)}},
    {{{potAirSpan}}, {E("Стрела провиса, м", ptDouble, 197, Y, Y), E("Габариты, м", ptDouble, 198, Y, Y)}},
    {{{potCableSegment}},
     {E("Материал кабеля", ptString, 199, Y, Y), E("Сечение кабеля, мм", ptDouble, 200, Y, Y),
      E("Длина, м", ptDouble, 201, Y, Y)}},
    {{{potAirLinePiece}},
     {E("Материал провода", ptString, 193, Y, Y), E("Сечение провода, мм", ptDouble, 194, Y, Y),
      E("Колич.проводов в фазе", ptInteger, 195, Y, Y), E("Длина, м", ptDouble, 196, Y, Y)}},
    {{{potPowerConstruction}},
     {P("Тип кровли", ptSelectField, 202, Y, Y, "Справочник_типов_кровель", "Код_типа_кровли"),
      P("Материал стен", ptSelectField, 203, Y, Y, "Справочник_стройматериалов", "Код_стройматериала"),
      P("Тип фундамента", ptSelectField, 204, Y, Y, "Справочник_типов_фундаментов", "Код_типа_фундамента"),
      P("Тип перекрытий", ptSelectField, 205, Y, Y, "Справочник_типов_перекрытий", "Код_типа_перекрытия"),
      P("Тип окон", ptSelectField, 206, Y, Y, "Справочник_типов_окон", "Код_типа_окон"),
      E("Колич. этажей", ptInteger, 207, Y, Y), E("Высота, м", ptDouble, 208, Y, Y),
      E("Высот.отметка пола, м", ptDouble, 209, N, N)}},
    {{{potPortal}},
     {E("Горизонт.габариты, м", ptDouble, 210, Y, Y), E("Вертик.габариты, м", ptDouble, 211, Y, Y),
      E("Колич.фунд.стое", ptInteger, 212, Y, Y),
      P("Тип фундамента", ptSelectField, 213, Y, Y, "Справочник_фундаментов_опор", "Код_типа_фундамента")}},
    {{{potTransformer2W}},
     {E("Ток ХХ, %", ptDouble, 17, N, Y), E("Uk, %", ptDouble, 18, N, Y), E("Потери ХХ, кВт", ptDouble, 19, N, Y),
      E("Потери КЗ, кВт", ptDouble, 20, N, Y), E("Unom ВН, кВ", ptDouble, 21, Y, Y),
      E("Unom НН, кВ", ptDouble, 22, Y, Y), E("Длина, мм", ptDouble, 23, N, N), E("Высота, мм", ptDouble, 24, N, N),
      E("Ширина, мм", ptDouble, 25, N, N), E("Полная масса, т", ptDouble, 26, N, N),
      E("Масса выемной части, т", ptDouble, 27, N, N), E("Масса масла, т", ptDouble, 28, N, N)}},
    {{{potTransformer3W, potTransformerSW, potAutoTransformer}}, kThreeWinding},
    {{{potCapacitorBank}},
     {E("Колич. конденсаторов", ptInteger, 214, Y, Y), E("Продольной компенсации", ptBoolean, 215, Y, Y),
      E("Мощность конденс., квар", ptDouble, 216, Y, Y), E("Емкость конденс., мкФ", ptDouble, 217, Y, Y),
      E("Коэфф.перегруз.по напряж", ptDouble, 218, N, Y), E("Высота с изолят., мм", ptDouble, 219, N, N),
      E("Масса конденс., кг", ptDouble, 220, N, N)}},
    {{{potLinearControl}},
     {E("Коэфф. трансформац.", ptDouble, 270, Y, Y), E("Потери ХХ min, кВт", ptDouble, 271, N, Y),
      E("Потери ХХ max, кВт", ptDouble, 272, N, Y), E("Потери КЗ, кВт", ptDouble, 273, N, Y),
      E("Iхх min, %", ptDouble, 274, N, Y), E("Iхх max, %", ptDouble, 275, N, Y),
      E("Вольтодобавочный", ptBoolean, 276, Y, Y), E("Unom ВН, кВ", ptDouble, 277, Y, Y),
      E("Unom НН, кВ", ptDouble, 278, Y, Y), E("Unom рег.обм. +", ptDouble, 279, N, N),
      E("Unom рег.обм. -", ptDouble, 280, N, N), E("Uk min, %", ptDouble, 281, N, N),
      E("Uk max, %", ptDouble, 282, N, N), E("Длина, мм", ptDouble, 283, N, N), E("Ширина, мм", ptDouble, 284, N, N),
      E("Высота, мм", ptDouble, 285, N, N), E("Масса, т", ptDouble, 286, N, N),
      E("Масса выемн.части, т", ptDouble, 287, N, N), E("Масса масла, т", ptDouble, 288, N, N)}},
    {{{potOilSwitch}},
     {P("Марка масла", ptSelectField, 51, Y, Y, kOils, kOilKey), E("Масса масла, кг", ptDouble, 65, N, N)}},
    {{{potVacuumSwitch}},
     {E("U наиб.рабоч., кВ", ptDouble, 66, Y, N), E("Ток элекродинамич.стойк., кА", ptDouble, 67, N, N),
      E("Механич. стойк., В-tn-О", ptInteger, 68, N, N), E("Срок службы, лет", ptInteger, 69, N, N)}},
    {{{potAirSwitch}},
     {E("Расход воздуха (1 откл.), л", ptDouble, 70, Y, Y), E("Давление ном., атм.", ptDouble, 71, Y, Y)}},
    {{{potLoadSwitch}},
     {E("Кол.откл.токов актив., раз", ptInteger, 72, Y, Y), E("Кол.откл.токов хол.,раз", ptInteger, 73, Y, Y)}},
    {{{potDisconnector}},
     {E("Ток ном., А", ptDouble, 74, Y, Y), E("Ток предел.ампл.гл.ножей, кА", ptDouble, 75, N, N),
      E("Ток предел.ампл.заземл.ножей, кА", ptDouble, 76, N, N), E("Ток термич.стойк.гл.ножей, кА", ptDouble, 77, N, N),
      E("Ток термич.стойк.заземл.ножей, кА", ptDouble, 78, N, N),
      E("Время термич.стойк.гл.ножей, с", ptDouble, 79, N, N),
      E("Время термич.стойк.заземл.ножей, с", ptDouble, 80, N, N), E("Время вкл., с", ptDouble, 81, Y, Y),
      E("Время откл., с", ptDouble, 82, Y, Y), E("Время откл.голол., с", ptDouble, 83, N, N),
      E("Тип привода гл.ножей", ptString, 84, N, N), E("Тип привода заземл.ножей", ptString, 85, N, N),
      E("Масса", ptDouble, 86, N, Y), E("Масса привода", ptDouble, 87, N, N)}},
    {{{potKnifeSwitch}},
     {E("Ток ном., А", ptDouble, 88, Y, Y), E("Ток электродинамич.стойк., кА", ptDouble, 89, N, N),
      E("Термич.стойк. односекундная, кА*кА*с", ptDouble, 90, N, N),
      E("Термич.стойк. двухсекундная, кА*кА*с", ptDouble, 91, N, N), E("Масса, кг", ptDouble, 92, N, N)}},
    {{{potContactor}},
     {E("Ток ном, А", ptDouble, 93, Y, Y), E("Износост.механич., млн.ВО", ptDouble, 94, N, N),
      E("Износост.коммутац., млн.ВО", ptDouble, 95, N, N), E("Масса, кг", ptDouble, 96, N, N),
      E("Время вкл., с", ptDouble, 97, Y, Y), E("Время откл., с", ptDouble, 98, Y, Y),
      E("Допустим.частота срабат., 1/ч", ptInteger, 99, N, N)}},
    {{{potSolenoidStarter}},
     {E("Масса, кг", ptDouble, 100, N, N), E("Износост.механич., млн.ВО", ptDouble, 101, N, Y),
      E("Износост.коммутац., млн.ВО", ptDouble, 102, N, Y), E("Ток ном., А", ptDouble, 103, Y, Y)}},
    {{{potPowerFactorRegulator}},
     {P("Марка масла", ptSelectField, 221, N, N, kOils, kOilKey), E("Число перекл. n+", ptInteger, 222, Y, Y),
      E("Процент отпайки, %+", ptDouble, 223, Y, Y), E("Число перекл. n-", ptInteger, 224, Y, Y),
      E("Процент отпайки, %-", ptDouble, 225, Y, Y), E("Число раб.полож.", ptInteger, 226, Y, Y),
      E("Рабоч. полож.", ptInteger, 227, N, Y),
      P("Метод регулир.", ptSelectField, 228, N, Y, "Справочник_методов_регулирования", "Код_метода_регулирования"),
      E("Зона нечувствит., %Unom", ptDouble, 229, Y, Y), E("Выдержка времени, с", ptDouble, 230, Y, Y),
      P("Регулируемая обмотка", ptSelectField, 231, Y, Y, "Справочник_типов_регулируемых_обмоток",
        "Код_типа_регулируемой_обмотки"),
      P("Тип регулирования", ptSelectField, 232, N, Y, "Справочник_типов_регулирования", "Код_типа_регулирования"),
      P("Исполнение", ptSelectField, 233, N, Y, "Справочник_исполнений_регуляторов", "Код_исполнения_регулятора"),
      E("Плавное регулирование", ptBoolean, 234, N, Y)}},
    {{{potCurrentTransformer}},
     [] {
       // The rows for the secondary windings repeat five times with only the number changing, so a
       // lambda called on the spot builds this list, once, when the table is initialised. These
       // first nine rows take tags 104 to 112; the loops below continue from 113, and the result
       // holds 27 rows up to tag 130.
       std::vector<TEntryDef> e = {E("Напряжение наиб.раб., кВ", ptDouble, 104, N, N),
                                   E("Ток ном. первич.обм., А", ptDouble, 105, Y, Y),
                                   E("Ток ном. втор.обмо., А", ptDouble, 106, Y, Y),
                                   E("Категория внешн.изоляц.", ptString, 107, N, N),
                                   E("Ток элекродинамич.стойк., кА", ptDouble, 108, N, N),
                                   E("Ток терм.стойк., кА", ptDouble, 109, N, N),
                                   E("Время терм.стойк., с", ptDouble, 110, N, N), E("Масса, кг", ptDouble, 111, N, N),
                                   E("Колич.втор.обм.", ptInteger, 112, N, N)};
       // Element i names winding i + 1. This array and the next two need exactly as many captions
       // as the loops have passes, five, because the loops index them without looking at their
       // size.
       static const char* const accuracy[] = {"Класс точности втор.обм.№1", "Класс точности втор.обм.№2",
                                              "Класс точности втор.обм.№3", "Класс точности втор.обм.№4",
                                              "Класс точности втор.обм.№5"};
       static const char* const load[] = {"Нагрузка ном.втор.обм.№1", "Нагрузка ном.втор.обм.№2",
                                          "Нагрузка ном.втор.обм.№3", "Нагрузка ном.втор.обм.№4",
                                          "Нагрузка ном.втор.обм.№5"};
       static const char* const limit[] = {
           "Предел.кратн.втор.обм.№1 для защиты", "Предел.кратн.втор.обм.№2 для защиты",
           "Предел.кратн.втор.обм.№3 для защиты", "Предел.кратн.втор.обм.№4 для защиты",
           "Предел.кратн.втор.обм.№5 для защиты"};
       // The tag is computed, so the tags of each group must stay consecutive and agree with
       // kReaders. For i = 2 the row is "Класс точности втор.обм.№3" with tag 113 + 2 = 115, whose
       // reader takes Accur_3_secondaryID. The value is a key, hence the pick list, which the
       // loads and limits below do without.
       for (int i = 0; i < 5; ++i)
         e.push_back(P(accuracy[i], ptSelectField, 113 + i, N, N, "Справочник_классов_точности_тр_тока",
                       "Код_класса_точности_тр_тока"));
       // Tags 118 to 122. A loop of its own keeps the section grouped by quantity, with all five
       // accuracy classes first, then all five loads; one merged loop would give the same rows but
       // list them winding by winding.
       for (int i = 0; i < 5; ++i) e.push_back(E(load[i], ptDouble, 118 + i, N, N));
       // Tags 123 to 127. A sixth winding could not simply raise the loop bounds: 113 + 5 is 118,
       // the first load, and 123 + 5 is 128, the length row below.
       for (int i = 0; i < 5; ++i) e.push_back(E(limit[i], ptInteger, 123 + i, N, N));
       e.push_back(E("Длина, мм", ptDouble, 128, N, N));
       e.push_back(E("Ширина, мм", ptDouble, 129, N, N));
       e.push_back(E("Высота, мм", ptDouble, 130, N, N));
       return e;
     }()},
    {{{potVoltageTransformer}},
     {P("Схема обмотки ВН", ptSelectField, 131, N, N, kWindings, kWindingKey),
      P("Схема обмотки СН", ptSelectField, 132, N, N, kWindings, kWindingKey),
      P("Схема обмотки НН", ptSelectField, 133, N, N, kWindings, kWindingKey),
      P("Марка масла", ptSelectField, 134, N, N, kOils, kOilKey), E("Uнаиб.раб., кВ", ptDouble, 135, Y, Y),
      E("Uном. первич., кВ", ptDouble, 136, Y, Y), E("Uном.основной вторич., кВ", ptDouble, 137, Y, Y),
      E("Uном.доп.вторич., кВ", ptDouble, 138, Y, Y), E("Мощность ном., ВА", ptDouble, 139, N, Y),
      E("Мощность ном.доп., ВА", ptDouble, 140, N, Y), E("Мощность предел., ВА", ptDouble, 141, Y, Y),
      E("Ток терм.стойкости, кА", ptDouble, 142, N, N), E("Время терм.стойкости, с", ptDouble, 143, N, N),
      E("Масса, кг", ptDouble, 144, N, N), E("Масса масла, кг", ptDouble, 145, N, N),
      P("Класс точности", ptSelectField, 146, Y, Y, "Справочник_классов_точности_тр_напр",
        "Код_класса_точности_тр_напр"),
      E("Длина, мм", ptDouble, 147, N, N), E("Ширина, мм", ptDouble, 148, N, N), E("Высота, мм", ptDouble, 149, N, N)}},
    {{{potOilCooler}},
     {P("Тип маслонасоса", ptSelectField, 235, Y, Y, "Справочник_типов_маслонасосов", "Код_типа_маслонасоса"),
      P("Тип вентилятора", ptSelectField, 236, Y, Y, KindOf(potOilCooler).Dictionary, KindOf(potOilCooler).DictionaryKey),
      P("Форма радиатора", ptSelectField, 237, N, Y, "Справочник_типов_радиаторов", "Код_типа_радиатора", "Форма"),
      E("Колич.маслонасосов", ptInteger, 238, Y, Y), E("Колич.вентиляторов", ptInteger, 239, Y, Y),
      E("Тепловой поток, кВт", ptDouble, 240, N, N), E("Расход масла, м3/ч", ptDouble, 241, N, N),
      E("Расход воды, м3/ч", ptDouble, 242, N, N), E("Расход воздуха, м3/ч", ptDouble, 243, N, N),
      E("Ширина, мм", ptDouble, 244, N, N), E("Высота, мм", ptDouble, 245, N, N), E("Длина, мм", ptDouble, 246, N, N),
      E("Масса, кг", ptDouble, 247, N, N)}},
    {{{potOilCleaner}},
     {E("Производительность, л/ч", ptDouble, 248, N, Y), E("Мощность", ptDouble, 249, Y, Y),
      E("Частота вращения, об/мин.", ptDouble, 250, N, Y), E("Ширина, мм", ptDouble, 251, N, N),
      E("Высота, мм", ptDouble, 252, N, N), E("Длина, мм", ptDouble, 253, N, N), E("Масса, кг", ptDouble, 254, N, N)}},
    {{{potOilInput, potSolidInput}},
     {P("Марка масла", ptSelectField, 255, N, Y, kOils, kOilKey).OnlyFor({potOilInput}),
      P("Тип контакта", ptSelectField, 256, N, Y, "Справочник_типов_контактов", "Код_типа_контакта"),
      E("Фаза", ptString, 257, N, N)}},
    {{{potDischarger}},
     {E("Число срабатываний", ptInteger, 258, Y, Y), E("Umax, кВ", ptDouble, 259, Y, Y),
      E("U пробив. min, кВ", ptDouble, 260, Y, Y), E("U пробив. max, кВ", ptDouble, 261, Y, Y),
      E("U пробив.импульс., кВ", ptDouble, 262, Y, Y), E("Uост.при 3000А, кВ", ptDouble, 263, N, Y),
      E("Uост.при 5000А, кВ", ptDouble, 264, N, Y), E("Uост.при 10000А, кВ", ptDouble, 265, N, Y),
      E("Масса", ptDouble, 266, N, N)}},
    {{{potSyncGenerator}},
     {E("КПД, %", ptDouble, 294, N, N), E("Номинальный ток статора, А", ptDouble, 295, N, N),
      E("Номинальное напряжение статора, кВ", ptDouble, 296, N, N), E("Номинальный ток ротора, А", ptDouble, 297, N, N),
      E("Номинальное напряжение ротора, кВ", ptDouble, 298, N, N), E("Ток холостого хода ротора, А", ptDouble, 299, N, N),
      E("Отношение короткого замыкания", ptDouble, 300, N, N), E("Масса, кг", ptDouble, 301, N, N)}},
    {{{potSyncCompensator}},
     {E("Номинальный ток статора, А", ptDouble, 302, N, N), E("Номинальное напряжение статора, кВ", ptDouble, 303, N, N),
      E("Номинальный ток ротора, А", ptDouble, 304, N, N), E("Номинальное напряжение ротора, кВ", ptDouble, 305, N, N),
      E("Ток холостого хода ротора", ptDouble, 306, N, N), E("Отношение короткого замыкания", ptDouble, 307, N, N),
      E("Масса, кг", ptDouble, 308, N, N)}},
    {{{potSyncMotor}},
     {E("КПД, %", ptDouble, 309, N, N), E("Номинальный ток статора, А", ptDouble, 310, N, N),
      E("Номинальное напряжение статора, кВ", ptDouble, 311, N, N),
      E("Отношение короткого замыкания", ptDouble, 312, N, N), E("Масса, кг", ptDouble, 313, N, N)}},
    {{{potAsyncMotor}},
     {E("Линейное напряжение, В", ptDouble, 314, N, N), E("КПД, %", ptDouble, 315, N, N),
      E("Скольжение, %", ptDouble, 316, N, N), E("Номинальная мощность, кВт", ptDouble, 317, N, N),
      E("Частота вращения, об/мин", ptInteger, 318, N, N), E("Коэффициент мощности", ptDouble, 319, N, N),
      E("Кратность пускового момента", ptDouble, 320, N, N), E("Кратность максимального момента", ptDouble, 321, N, N),
      E("Кратность минимального момента", ptDouble, 322, N, N), E("Кратность пускового тока", ptDouble, 323, N, N),
      E("Масса, кг", ptDouble, 324, N, N)}},
};

// Turns a table row into the entry handed to callers. The text is converted to QString on each
// call, so the entry does not depend on the table. Only and Except are not passed on, which means
// that Applies has to be asked before this is called; CommonSection skips that step for brand
// rows, as P leaves both lists empty.
TCatalogueEntry Entry(const TEntryDef& d) {
  TCatalogueEntry e{QString::fromUtf8(d.Caption), d.Kind, d.Tag, d.Filter, d.Default, {}};
  // Without a table Pick stays as initialised, empty. With one, the first three members are set
  // and the condition that CommonSection gives for object names is left at its default, so these
  // lists show the whole dictionary.
  if (d.Table)
    e.Pick = {QString::fromUtf8(d.Table), QString::fromUtf8(d.Key),
              d.Display ? QString::fromUtf8(d.Display) : QStringLiteral("Описание")};
  return e;
}

// Appends the rows that suit the type to whatever Out already holds, keeping table order and
// without looking for duplicate tags. It does not know the types of the block, so the caller
// checks InTypes first; otherwise rows with empty Only and Except would be added for a type they
// do not belong to.
void AddEntries(std::vector<TCatalogueEntry>& Out, const std::vector<TEntryDef>& Defs, PowerObjectTypesConstants Type) {
  for (const TEntryDef& d : Defs)
    if (d.Applies(Type)) Out.push_back(Entry(d));
}

using V = TValueKind;

// Every tag's value source. Tags 16 and 29 (the middle and low windings,
// which the objects do not keep) and 174, 222 to 225 give no value; 4 and
// 134 read the key their pick list translates.
const std::vector<TValueReader> kReaders = {
    {0, "Name", nullptr, nullptr, V::Text},
    {289, "Placement", nullptr, nullptr, V::Text},
    {163, "StationTypeID", nullptr, nullptr, V::Integer},
    {164, "SupportTypeID", nullptr, nullptr, V::Integer},
    {170, "MuffTypeID", nullptr, nullptr, V::Integer},
    {166, "CableTypeID", nullptr, nullptr, V::Integer},
    {165, "WireTypeID", nullptr, nullptr, V::Integer},
    {167, "ConstructionTypeID", nullptr, nullptr, V::Integer},
    {168, "CellTypeID", nullptr, nullptr, V::Integer},
    {5, "ModelID", nullptr, nullptr, V::Integer},
    {7, "FactoryString", nullptr, nullptr, V::Text},
    {6, "FactoryNumber", nullptr, nullptr, V::Text},
    {9, "ClimaticAllocationID", nullptr, nullptr, V::Integer},
    {8, "MadeDate", nullptr, nullptr, V::Date},
    {10, nullptr, nullptr, nullptr, V::Unsupported},
    {4, "UnomID", nullptr, nullptr, V::Integer},
    {11, "Snom", nullptr, nullptr, V::Number},
    {12, "OilModel", "OilTypeRecord", "Description", V::Text},
    {13, "GasProtectionTypeID", nullptr, nullptr, V::Integer},
    {14, "BasisTypeID", nullptr, nullptr, V::Integer},
    {15, "WindingGroupID", nullptr, nullptr, V::Integer},
    {16, nullptr, nullptr, nullptr, V::None},
    {48, "SwitchingCount", nullptr, nullptr, V::Integer},
    {49, "TurnOnDelay", nullptr, nullptr, V::Number},
    {50, "TurnOffDelay", nullptr, nullptr, V::Number},
    {52, "SwitchModel", "PowerSwitchTypeRecord", "Inom", V::Number},
    {53, "SwitchModel", "PowerSwitchTypeRecord", "Ilimit_amplitude", V::Number},
    {54, "SwitchModel", "PowerSwitchTypeRecord", "Ilimit_actual", V::Number},
    {55, "SwitchModel", "PowerSwitchTypeRecord", "IturnOn_amplitude", V::Number},
    {56, "SwitchModel", "PowerSwitchTypeRecord", "IturnOn_actual", V::Number},
    {57, "SwitchModel", "PowerSwitchTypeRecord", "IturnOff", V::Number},
    {58, "SwitchModel", "PowerSwitchTypeRecord", "I_Term", V::Number},
    {59, "SwitchModel", "PowerSwitchTypeRecord", "t_Term", V::Number},
    {60, "SwitchModel", "PowerSwitchTypeRecord", "Height", V::Number},
    {61, "SwitchModel", "PowerSwitchTypeRecord", "Width", V::Number},
    {62, "SwitchModel", "PowerSwitchTypeRecord", "Depth", V::Number},
    {63, "DriveTypeID", nullptr, nullptr, V::Integer},
    {64, "SwitchModel", "PowerSwitchTypeRecord", "TotalWeight", V::Number},
    {150, "ProjectR", nullptr, nullptr, V::Number},
    {151, "ProjectX", nullptr, nullptr, V::Number},
    {152, "ProjectLength", nullptr, nullptr, V::Number},
    {153, "R", nullptr, nullptr, V::Number},
    {154, "X", nullptr, nullptr, V::Number},
    {155, "Length", nullptr, nullptr, V::Number},
    {156, "Imax", nullptr, nullptr, V::Number},
    {157, "g", nullptr, nullptr, V::Number},
    {158, "b", nullptr, nullptr, V::Number},
    {159, "AirLinePieceCount", nullptr, nullptr, V::Integer},
    {160, "CableCount", nullptr, nullptr, V::Integer},
    {161, "ChildrenCount", nullptr, nullptr, V::Integer, potSupport},
    {162, "ChildrenCount", nullptr, nullptr, V::Integer, potCableMuff},
    {290, "Snom", nullptr, nullptr, V::Number},
    {291, "Pnom", nullptr, nullptr, V::Number},
    {292, "Nnom", nullptr, nullptr, V::Integer},
    {293, "PowerFactor", nullptr, nullptr, V::Number},
    // Supports.
    {171, "HorizontalGabarit", nullptr, nullptr, V::Number},
    {172, "VerticalGabarit", nullptr, nullptr, V::Number},
    {173, "HasRigel", nullptr, nullptr, V::Boolean},
    {174, nullptr, nullptr, nullptr, V::None},
    {175, "SupportType", "SupportTypeRecord", "Purpose", V::Text},
    {176, "SupportType", "SupportTypeRecord", "CircuitCount", V::Integer},
    {177, "SupportType", "SupportTypeRecord", "PhaseCount", V::Integer},
    {178, "SupportType", "SupportTypeRecord", "PostTypeID", V::Integer},
    {179, "SupportType", "SupportTypeRecord", "Height", V::Number},
    {180, "SupportType", "SupportTypeRecord", "BasePostCount", V::Integer},
    {181, "SupportType", "SupportTypeRecord", "BaseTypeID", V::Integer},
    {182, "SupportType", "SupportTypeRecord", "WireLocationID", V::Integer},
    {183, "SupportType", "SupportTypeRecord", "StayCount", V::Integer},
    {184, "SupportType", "SupportTypeRecord", "InstallMethodID", V::Integer},
    {185, "SupportType", "SupportTypeRecord", "MaxTurningAngle", V::Number},
    // Muffs, spans, cables, wires.
    {186, "DimentionTypeID", nullptr, nullptr, V::Integer},
    {187, "CasingTypeID", nullptr, nullptr, V::Integer},
    {188, "MassTypeID", nullptr, nullptr, V::Integer},
    {189, "ConnectionTypeID", nullptr, nullptr, V::Integer},
    {190, "Length", nullptr, nullptr, V::Number},
    {191, "InternalDiameter", nullptr, nullptr, V::Number},
    {192, "Thickness", nullptr, nullptr, V::Number},
    {197, "Sag", nullptr, nullptr, V::Number},
    {198, "Gabarit", nullptr, nullptr, V::Number},
    {199, "Material", nullptr, nullptr, V::Text},
    {200, "Section", nullptr, nullptr, V::Number},
    {201, "Length", nullptr, nullptr, V::Number},
    {193, "Material", nullptr, nullptr, V::Text},
    {194, "Section", nullptr, nullptr, V::Number},
    {195, "WireCount", nullptr, nullptr, V::Integer},
    {196, "Length", nullptr, nullptr, V::Number},
    // Constructions and portals.
    {202, "Construction.RoofTypeID", nullptr, nullptr, V::Integer},
    {203, "Construction.WallMaterialID", nullptr, nullptr, V::Integer},
    {204, "Construction.BasisTypeID", nullptr, nullptr, V::Integer},
    {205, "Construction.CrossingTypeID", nullptr, nullptr, V::Integer},
    {206, "Construction.WindowTypeID", nullptr, nullptr, V::Integer},
    {207, "Construction.FloorCount", nullptr, nullptr, V::Integer},
    {208, "Construction.Height", nullptr, nullptr, V::Number},
    {209, "Construction.Elevation", nullptr, nullptr, V::Number},
    {210, "HorizontalGabarit", nullptr, nullptr, V::Number},
    {211, "VerticalGabarit", nullptr, nullptr, V::Number},
    {212, "BasisesCount", nullptr, nullptr, V::Integer},
    {213, "BasisTypeID", nullptr, nullptr, V::Integer},
    // Transformers.
    {17, "IdleCurrent", nullptr, nullptr, V::Number},
    {18, "Uk", nullptr, nullptr, V::Number},
    {19, "IdleLeakage", nullptr, nullptr, V::Number},
    {20, "ShortCircuitLeakage", nullptr, nullptr, V::Number},
    {21, "TransformerType", "Transformer2WTypeRecord", "Unom_Hi", V::Number},
    {22, "TransformerType", "Transformer2WTypeRecord", "Unom_Lo", V::Number},
    {23, "TransformerType", "Transformer2WTypeRecord", "Length", V::Number},
    {24, "TransformerType", "Transformer2WTypeRecord", "Height", V::Number},
    {25, "TransformerType", "Transformer2WTypeRecord", "Width", V::Number},
    {26, "TransformerType", "Transformer2WTypeRecord", "Weight", V::Number},
    {27, "TransformerType", "Transformer2WTypeRecord", "ExtrWeight", V::Number},
    {28, "TransformerType", "Transformer2WTypeRecord", "OilWeight", V::Number},
    {29, nullptr, nullptr, nullptr, V::None},
    {30, "Uk_Hi_Me", nullptr, nullptr, V::Number},
    {31, "Uk_Hi_Lo", nullptr, nullptr, V::Number},
    {32, "Uk_Me_Lo", nullptr, nullptr, V::Number},
    {33, "ShortCircuitLeakage_Hi_Me", nullptr, nullptr, V::Number},
    {34, "ShortCircuitLeakage_Hi_Lo", nullptr, nullptr, V::Number},
    {35, "ShortCircuitLeakage_Me_Lo", nullptr, nullptr, V::Number},
    {36, "TransformerType", "Transformer3WTypeRecord", "Unom_Hi", V::Number},
    {37, "TransformerType", "Transformer3WTypeRecord", "Unom_Me", V::Number},
    {38, "TransformerType", "Transformer3WTypeRecord", "Unom_Lo", V::Number},
    {39, "IdleCurrent", nullptr, nullptr, V::Number},
    {40, "IdleLeakage", nullptr, nullptr, V::Number},
    {41, "TransformerType", "Transformer3WTypeRecord", "Length", V::Number},
    {42, "TransformerType", "Transformer3WTypeRecord", "Height", V::Number},
    {43, "TransformerType", "Transformer3WTypeRecord", "Width", V::Number},
    {44, "TransformerType", "Transformer3WTypeRecord", "Weight", V::Number},
    {45, "TransformerType", "Transformer3WTypeRecord", "OilWeight", V::Number},
    {46, "TransformerType", "Transformer3WTypeRecord", "ExtrWeight", V::Number},
    {47, "TransformerType", "Transformer3WTypeRecord", "TranspWeight", V::Number},
    {214, "CapacitorCount", nullptr, nullptr, V::Integer},
    {215, "IsLinear", nullptr, nullptr, V::Boolean},
    {216, "CapacitorType", "CapacitorTypeRecord", "Snom", V::Number},
    {217, "CapacitorType", "CapacitorTypeRecord", "Capacity", V::Number},
    {218, "CapacitorType", "CapacitorTypeRecord", "UoverloadFactor", V::Number},
    {219, "CapacitorType", "CapacitorTypeRecord", "Height", V::Number},
    {220, "CapacitorType", "CapacitorTypeRecord", "Weight", V::Number},
    {270, "TurnRatio", nullptr, nullptr, V::Number},
    {271, "IdleLeakage_min", nullptr, nullptr, V::Number},
    {272, "IdleLeakage_max", nullptr, nullptr, V::Number},
    {273, "ShortCircuitLeakage", nullptr, nullptr, V::Number},
    {274, "Iidle_min", nullptr, nullptr, V::Number},
    {275, "Iidle_max", nullptr, nullptr, V::Number},
    {276, "TransformerType", "LinearControlTypeRecord", "IsBooster", V::Boolean},
    {277, "TransformerType", "LinearControlTypeRecord", "Unom_Hi", V::Number},
    {278, "TransformerType", "LinearControlTypeRecord", "Unom_Lo", V::Number},
    {279, "TransformerType", "LinearControlTypeRecord", "Unom_regul_plus", V::Number},
    {280, "TransformerType", "LinearControlTypeRecord", "Unom_regul_minus", V::Number},
    {281, "TransformerType", "LinearControlTypeRecord", "Uk_min", V::Number},
    {282, "TransformerType", "LinearControlTypeRecord", "Uk_max", V::Number},
    {283, "TransformerType", "LinearControlTypeRecord", "Length", V::Number},
    {284, "TransformerType", "LinearControlTypeRecord", "Width", V::Number},
    {285, "TransformerType", "LinearControlTypeRecord", "Height", V::Number},
    {286, "TransformerType", "LinearControlTypeRecord", "Weight", V::Number},
    {287, "TransformerType", "LinearControlTypeRecord", "WeightExtr", V::Number},
    {288, "TransformerType", "LinearControlTypeRecord", "OilWeight", V::Number},
    // Switching apparatus.
    {51, "OilModelID", nullptr, nullptr, V::Integer},
    {65, "SwitchModel", "PowerSwitchTypeRecord", "OilWeight", V::Number},
    {66, "SwitchModel", "PowerSwitchTypeRecord", "Umax_work", V::Number},
    {67, "SwitchModel", "PowerSwitchTypeRecord", "I_Electrodynamic", V::Number},
    {68, "SwitchModel", "PowerSwitchTypeRecord", "Durability", V::Integer},
    {69, "SwitchModel", "PowerSwitchTypeRecord", "LifeTime", V::Integer},
    {70, "SwitchModel", "PowerSwitchTypeRecord", "AirConsumption", V::Number},
    {71, "SwitchModel", "PowerSwitchTypeRecord", "NominalPressure", V::Number},
    {72, "SwitchModel", "PowerSwitchTypeRecord", "ActiveInterruptCount", V::Integer},
    {73, "SwitchModel", "PowerSwitchTypeRecord", "IdleInterruptCount", V::Integer},
    {74, "DisconnectorType", "DisconnectorTypeRecord", "Inom", V::Number},
    {75, "DisconnectorType", "DisconnectorTypeRecord", "Ilim_ampl_MainKnife", V::Number},
    {76, "DisconnectorType", "DisconnectorTypeRecord", "Ilim_ampl_GroundKnife", V::Number},
    {77, "DisconnectorType", "DisconnectorTypeRecord", "Iterm_MainKnife", V::Number},
    {78, "DisconnectorType", "DisconnectorTypeRecord", "Iterm_GroundKnife", V::Number},
    {79, "DisconnectorType", "DisconnectorTypeRecord", "t_term_MainKnife", V::Number},
    {80, "DisconnectorType", "DisconnectorTypeRecord", "t_term_GroundKnife", V::Number},
    {81, "DisconnectorType", "DisconnectorTypeRecord", "TurnOnDelay", V::Number},
    {82, "DisconnectorType", "DisconnectorTypeRecord", "TurnOffDelay", V::Number},
    {83, "DisconnectorType", "DisconnectorTypeRecord", "TurnOffDelay_ice", V::Number},
    {84, "DisconnectorType", "DisconnectorTypeRecord", "DriveType_MainKnife", V::Text},
    {85, "DisconnectorType", "DisconnectorTypeRecord", "DriveType_GroundKnife", V::Text},
    {86, "DisconnectorType", "DisconnectorTypeRecord", "Weight", V::Number},
    {87, "DisconnectorType", "DisconnectorTypeRecord", "DriveWeight", V::Number},
    {88, "KnifeSwitchType", "KnifeSwitchTypeRecord", "Inom", V::Number},
    {89, "KnifeSwitchType", "KnifeSwitchTypeRecord", "Ielectrodynamic", V::Number},
    {90, "KnifeSwitchType", "KnifeSwitchTypeRecord", "TermStability_1sec", V::Number},
    {91, "KnifeSwitchType", "KnifeSwitchTypeRecord", "TermStability_2sec", V::Number},
    {92, "KnifeSwitchType", "KnifeSwitchTypeRecord", "Weight", V::Number},
    {93, "ContactorType", "ContactorTypeRecord", "Inom", V::Number},
    {94, "ContactorType", "ContactorTypeRecord", "Mechan_WearResist", V::Number},
    {95, "ContactorType", "ContactorTypeRecord", "Commutat_WearResist", V::Number},
    {96, "ContactorType", "ContactorTypeRecord", "Weight", V::Number},
    {97, "ContactorType", "ContactorTypeRecord", "TurnOnDelay", V::Number},
    {98, "ContactorType", "ContactorTypeRecord", "TurnOffDelay", V::Number},
    {99, "ContactorType", "ContactorTypeRecord", "OperationFreq", V::Integer},
    {100, "SolenoidStarterType", "SolenoidStarterTypeRecord", "Weight", V::Number},
    {101, "SolenoidStarterType", "SolenoidStarterTypeRecord", "Mechan_WearResist", V::Number},
    {102, "SolenoidStarterType", "SolenoidStarterTypeRecord", "Commutat_WearResist", V::Number},
    {103, "SolenoidStarterType", "SolenoidStarterTypeRecord", "Inom", V::Number},
    // Tap changers.
    {221, "OilModelID", nullptr, nullptr, V::Integer},
    {222, nullptr, nullptr, nullptr, V::None},
    {223, nullptr, nullptr, nullptr, V::None},
    {224, nullptr, nullptr, nullptr, V::None},
    {225, nullptr, nullptr, nullptr, V::None},
    {226, "RunPositionCount", nullptr, nullptr, V::Integer},
    {227, "RunPosition", nullptr, nullptr, V::Integer},
    {228, "MethodTypeID", nullptr, nullptr, V::Integer},
    {229, "InertZone", nullptr, nullptr, V::Number},
    {230, "Dwell", nullptr, nullptr, V::Number},
    {231, "WindID", nullptr, nullptr, V::Integer},
    {232, "RegulationTypeID", nullptr, nullptr, V::Integer},
    {233, "PerformanceID", nullptr, nullptr, V::Integer},
    {234, "IsStepless", nullptr, nullptr, V::Boolean},
    // Current transformers.
    {104, "CurrentTransType", "CurrentTransTypeRecord", "U_max_work", V::Number},
    {105, "CurrentTransType", "CurrentTransTypeRecord", "Inom_primary", V::Number},
    {106, "CurrentTransType", "CurrentTransTypeRecord", "Inom_secondary", V::Number},
    {107, "CurrentTransType", "CurrentTransTypeRecord", "ExternIsolationCat", V::Text},
    {108, "CurrentTransType", "CurrentTransTypeRecord", "I_Electrodynamic", V::Number},
    {109, "CurrentTransType", "CurrentTransTypeRecord", "I_Term", V::Number},
    {110, "CurrentTransType", "CurrentTransTypeRecord", "t_Term", V::Number},
    {111, "CurrentTransType", "CurrentTransTypeRecord", "Weight", V::Number},
    {112, "CurrentTransType", "CurrentTransTypeRecord", "SecondaryCount", V::Integer},
    {113, "CurrentTransType", "CurrentTransTypeRecord", "Accur_1_secondaryID", V::Integer},
    {114, "CurrentTransType", "CurrentTransTypeRecord", "Accur_2_secondaryID", V::Integer},
    {115, "CurrentTransType", "CurrentTransTypeRecord", "Accur_3_secondaryID", V::Integer},
    {116, "CurrentTransType", "CurrentTransTypeRecord", "Accur_4_secondaryID", V::Integer},
    {117, "CurrentTransType", "CurrentTransTypeRecord", "Accur_5_secondaryID", V::Integer},
    {118, "CurrentTransType", "CurrentTransTypeRecord", "LoadNom_1_secondary", V::Number},
    {119, "CurrentTransType", "CurrentTransTypeRecord", "LoadNom_2_secondary", V::Number},
    {120, "CurrentTransType", "CurrentTransTypeRecord", "LoadNom_3_secondary", V::Number},
    {121, "CurrentTransType", "CurrentTransTypeRecord", "LoadNom_4_secondary", V::Number},
    {122, "CurrentTransType", "CurrentTransTypeRecord", "LoadNom_5_secondary", V::Number},
    {123, "CurrentTransType", "CurrentTransTypeRecord", "LimitMultiplicity_1_secondary", V::Integer},
    {124, "CurrentTransType", "CurrentTransTypeRecord", "LimitMultiplicity_2_secondary", V::Integer},
    {125, "CurrentTransType", "CurrentTransTypeRecord", "LimitMultiplicity_3_secondary", V::Integer},
    {126, "CurrentTransType", "CurrentTransTypeRecord", "LimitMultiplicity_4_secondary", V::Integer},
    {127, "CurrentTransType", "CurrentTransTypeRecord", "LimitMultiplicity_5_secondary", V::Integer},
    {128, "CurrentTransType", "CurrentTransTypeRecord", "Length", V::Number},
    {129, "CurrentTransType", "CurrentTransTypeRecord", "Width", V::Number},
    {130, "CurrentTransType", "CurrentTransTypeRecord", "Height", V::Number},
    // Voltage transformers.
    {131, "WindingSchemeHVID", nullptr, nullptr, V::Integer},
    {132, "WindingSchemeMVID", nullptr, nullptr, V::Integer},
    {133, "WindingSchemeLVID", nullptr, nullptr, V::Integer},
    {134, "OilModelID", nullptr, nullptr, V::Integer},
    {135, "VoltageTransType", "VoltageTransTypeRecord", "U_max_work", V::Number},
    {136, "VoltageTransType", "VoltageTransTypeRecord", "Unom_primary", V::Number},
    {137, "VoltageTransType", "VoltageTransTypeRecord", "Unom_main_secondary", V::Number},
    {138, "VoltageTransType", "VoltageTransTypeRecord", "Unom_extra_secondary", V::Number},
    {139, "VoltageTransType", "VoltageTransTypeRecord", "Snom", V::Number},
    {140, "VoltageTransType", "VoltageTransTypeRecord", "Snom_extra", V::Number},
    {141, "VoltageTransType", "VoltageTransTypeRecord", "S_limit", V::Number},
    {142, "VoltageTransType", "VoltageTransTypeRecord", "I_Term", V::Number},
    {143, "VoltageTransType", "VoltageTransTypeRecord", "t_Term", V::Number},
    {144, "VoltageTransType", "VoltageTransTypeRecord", "Weight", V::Number},
    {145, "VoltageTransType", "VoltageTransTypeRecord", "OilWeight", V::Number},
    {146, "VoltageTransType", "VoltageTransTypeRecord", "AccurGradeID", V::Integer},
    {147, "VoltageTransType", "VoltageTransTypeRecord", "Length", V::Number},
    {148, "VoltageTransType", "VoltageTransTypeRecord", "Width", V::Number},
    {149, "VoltageTransType", "VoltageTransTypeRecord", "Height", V::Number},
    // Oil coolers and cleaners, inputs, dischargers.
    {235, "OilPumpTypeID", nullptr, nullptr, V::Integer},
    {236, "AirFanTypeID", nullptr, nullptr, V::Integer},
    {237, "RadiatorTypeID", nullptr, nullptr, V::Integer},
    {238, "OilPumpCount", nullptr, nullptr, V::Integer},
    {239, "AirFanCount", nullptr, nullptr, V::Integer},
    {240, "CoolerType", "OilCoolerTypeRecord", "HeatFlow", V::Number},
    {241, "CoolerType", "OilCoolerTypeRecord", "OilConsumption", V::Number},
    {242, "CoolerType", "OilCoolerTypeRecord", "WaterConsumption", V::Number},
    {243, "CoolerType", "OilCoolerTypeRecord", "AirConsumption", V::Number},
    {244, "CoolerType", "OilCoolerTypeRecord", "Width", V::Number},
    {245, "CoolerType", "OilCoolerTypeRecord", "Height", V::Number},
    {246, "CoolerType", "OilCoolerTypeRecord", "Length", V::Number},
    {247, "CoolerType", "OilCoolerTypeRecord", "Weight", V::Number},
    {248, "CleanerType", "OilPumpTypeRecord", "Discharge", V::Number},
    {249, "CleanerType", "OilPumpTypeRecord", "Snom", V::Number},
    {250, "CleanerType", "OilPumpTypeRecord", "RotarySpeed", V::Number},
    {251, "CleanerType", "OilPumpTypeRecord", "Width", V::Number},
    {252, "CleanerType", "OilPumpTypeRecord", "Height", V::Number},
    {253, "CleanerType", "OilPumpTypeRecord", "Depth", V::Number},
    {254, "CleanerType", "OilPumpTypeRecord", "Weight", V::Number},
    {255, "OilModelID", nullptr, nullptr, V::Integer},
    {256, "ContactTypeID", nullptr, nullptr, V::Integer},
    {257, "Phase", nullptr, nullptr, V::Text},
    {258, "OperationCount", nullptr, nullptr, V::Integer},
    {259, "DischargerType", "DischargerTypeRecord", "Umax", V::Number},
    {260, "DischargerType", "DischargerTypeRecord", "Udistr_min", V::Number},
    {261, "DischargerType", "DischargerTypeRecord", "Udistr_max", V::Number},
    {262, "DischargerType", "DischargerTypeRecord", "Udistr_impact", V::Number},
    {263, "DischargerType", "DischargerTypeRecord", "Uresid_3000", V::Number},
    {264, "DischargerType", "DischargerTypeRecord", "Uresid_5000", V::Number},
    {265, "DischargerType", "DischargerTypeRecord", "Uresid_10000", V::Number},
    {266, "DischargerType", "DischargerTypeRecord", "Weight", V::Number},
    // Machines.
    {294, "Efficiency", nullptr, nullptr, V::Number},
    {295, "GeneratorType", "SyncGeneratorTypeRecord", "StatorInom", V::Number},
    {296, "GeneratorType", "SyncGeneratorTypeRecord", "StatorUnom", V::Number},
    {297, "GeneratorType", "SyncGeneratorTypeRecord", "RotorInom", V::Number},
    {298, "GeneratorType", "SyncGeneratorTypeRecord", "RotorUnom", V::Number},
    {299, "GeneratorType", "SyncGeneratorTypeRecord", "RotorIdleCurrent", V::Number},
    {300, "GeneratorType", "SyncGeneratorTypeRecord", "ShortCircuitRation", V::Number},
    {301, "GeneratorType", "SyncGeneratorTypeRecord", "Weigh", V::Number},
    {302, "CompensatorType", "SyncCompensatorTypeRecord", "StatorInom", V::Number},
    {303, "CompensatorType", "SyncCompensatorTypeRecord", "StatorUnom", V::Number},
    {304, "CompensatorType", "SyncCompensatorTypeRecord", "RotorInom", V::Number},
    {305, "CompensatorType", "SyncCompensatorTypeRecord", "RotorUnom", V::Number},
    {306, "CompensatorType", "SyncCompensatorTypeRecord", "RotorIdleCurrent", V::Number},
    {307, "CompensatorType", "SyncCompensatorTypeRecord", "ShortCircuitRation", V::Number},
    {308, "CompensatorType", "SyncCompensatorTypeRecord", "Weigh", V::Number},
    {309, "Efficiency", nullptr, nullptr, V::Number},
    {310, "MotorType", "SyncMotorTypeRecord", "StatorInom", V::Number},
    {311, "MotorType", "SyncMotorTypeRecord", "StatorUnom", V::Number},
    {312, "MotorType", "SyncMotorTypeRecord", "ShortCircuitRation", V::Number},
    {313, "MotorType", "SyncMotorTypeRecord", "Weigh", V::Number},
    {314, "MotorType", "AsyncMotorTypeRecord", "Unom", V::Number},
    {315, "Efficiency", nullptr, nullptr, V::Number},
    {316, "Slip", nullptr, nullptr, V::Number},
    // The motor keeps MW; the column is in kW.
    {317, "Pnom", nullptr, nullptr, V::Number, std::nullopt, 1000},
    {318, "Nnom", nullptr, nullptr, V::Integer},
    {319, "PowerFactor", nullptr, nullptr, V::Number},
    {320, "MotorType", "AsyncMotorTypeRecord", "StartTorqueRatio", V::Number},
    {321, "MotorType", "AsyncMotorTypeRecord", "MaxTorqueRatio", V::Number},
    {322, "MotorType", "AsyncMotorTypeRecord", "MinTorqueRatio", V::Number},
    {323, "MotorType", "AsyncMotorTypeRecord", "StartCurrentRatio", V::Number},
    {324, "MotorType", "AsyncMotorTypeRecord", "Weigh", V::Number},
};

// Finds the position of a field in the declared record type, counted from 0, or -1 if the record
// or the field is unknown. ReadParamValue uses the number as an offset into the array that the
// object returns, so the order of Fields must equal the order of the array elements; a field moved
// in one place alone would give a neighbour's value without an error.
int FieldIndex(const char* Record, const char* Field) {
  const TRecordType* type = FindRecordType(Record);
  // An unknown record gives the same -1 as an unknown field, and the caller reports both with one
  // message that names the field.
  if (!type) return -1;
  // The names are compared exactly, case included, so "Weigh" and "Weight" are different fields.
  // Field must not be null; each reader row that names a record names a field as well.
  for (size_t i = 0; i < type->Fields.size(); ++i)
    if (std::strcmp(type->Fields[i].Name, Field) == 0) return int(i);
  return -1;
}

}  // namespace

// Builds the section that any type has: title, name and placement come first, then the brand if
// kBrands has the type, then the apparatus rows. potTransformer2W gets 3 + 1 + 4 = 8 entries,
// potSubStation gets 4, and a type in neither table still gets the first three.
std::vector<TCatalogueEntry> CommonSection(PowerObjectTypesConstants ObjType) {
  std::vector<TCatalogueEntry> out;
  // The title is an entry like the others, so callers have to tell it by ptTitle. Its tag, -1, has
  // no reader row, and ReadParamValue gives an empty value for it.
  out.push_back({kCommonTitle, ptTitle, -1, false, true, {}});
  // Made by hand and not through P, because this pick list needs the fourth member, a condition.
  // It limits the names offered from the object table to objects of the same type; without it the
  // list would mix the names of all types. ObjectKindNumber turns the type code into the number
  // used in that condition.
  out.push_back({QStringLiteral("Наименование"), ptString, 0, true, true,
                 {QStringLiteral("Объект"), QStringLiteral("Код_объекта"), QStringLiteral("Наименование"),
                  QStringLiteral("Код_типа_объекта = %1").arg(ObjectKindNumber(ObjType))}});
  out.push_back({QStringLiteral("Размещение"), ptString, 289, false, true, {}});
  // The brand row is rebuilt with P, which gives every brand the same kind, ptSelectField, and
  // sets both Filter and Default. A type without a row adds nothing here and is not an error.
  for (const TBrandDef& b : kBrands)
    if (b.Type == ObjType)
      out.push_back(Entry(P(b.Caption, ptSelectField, b.Tag, Y, Y, b.Table, b.Key)));
  // The type is checked once for the whole group; the four rows set no limits of their own, so a
  // type in kApparatus gets all of them.
  if (InTypes(kApparatus, ObjType)) AddEntries(out, kApparatusEntries, ObjType);
  return out;
}

// Builds the technical section: title, then the blocks shared by several types, then the rows of
// single types. A type can match more than one block, so neither loop stops at the first hit. For
// potOilSwitch, kBlocks gives tag 48 and the fifteen switch rows except 64, which ExceptFor
// removes, and kSingleTypes then adds 51 and 65.
std::vector<TCatalogueEntry> TechnicalSection(PowerObjectTypesConstants ObjType) {
  std::vector<TCatalogueEntry> out;
  // Added before any match is known, so the result is never empty: a type that fits no block gives
  // a section with just its title.
  out.push_back({kTechnicalTitle, ptTitle, -1, false, true, {}});
  for (const TBlockDef& block : kBlocks)
    if (InTypes(block.Types, ObjType)) AddEntries(out, block.Entries, ObjType);
  // Runs after kBlocks so that the details of a type follow the common figures. Swapping the two
  // loops would keep the same entries but change their order in the section.
  for (const auto& [types, entries] : kSingleTypes)
    if (InTypes(types, ObjType)) AddEntries(out, entries, ObjType);
  return out;
}

// Gives the table itself, not a copy; the reference stays valid until the program ends. Call it
// once static initialisation is over, as the table is filled during it.
const std::vector<TValueReader>& ValueReaders() { return kReaders; }

// Looks through the table from the top and returns the first row with the tag, or null if there is
// none. Tags should therefore stay unique: a second row with the same number would never be found.
// The pointer refers into kReaders, so the caller must not delete it.
const TValueReader* FindValueReader(int32_t Tag) {
  for (const TValueReader& r : kReaders)
    if (r.Tag == Tag) return &r;
  return nullptr;
}

// Reads one parameter of one object and gives it in the type its reader row asks for. The steps
// are: find the row, follow a dotted member, read the property, take a field out of a record if
// one is named, then convert. An empty TVariant means that there is no value; an exception means
// that the tag is not supported or that the record does not have the expected field.
TVariant ReadParamValue(IPowerObject* Object, int32_t Tag) {
  const TValueReader* reader = FindValueReader(Tag);
  // Two cases end here without an error: tags that have no row, such as the -1 of a title, and
  // rows of kind None, such as 16 or 222. Both must leave before the member name is used, because
  // a None row has a null Member.
  if (!reader || reader->Kind == TValueKind::None) return TVariant();
  // Unlike None, this kind is reported to the caller. It too has to be handled before the member
  // is read, as its row has no member name.
  if (reader->Kind == TValueKind::Unsupported)
    throw Exception(QStringLiteral("TParamList.FillValues: свойство \"категория размещения\" не поддерживается!"));
  // The members are known just by name, from the table, so the object is asked for IDispatch and
  // every read below goes through it. That lets one function serve all object types without
  // knowing their interfaces.
  ComPtr<IDispatch> target = ComPtr<IPowerObject>(Object).As<IDispatch>();
  QString member = QString::fromLatin1(reader->Member);
  // "A.B": B of the object that A gives.
  if (const qsizetype dot = member.indexOf(u'.'); dot > 0) {
    // For "Construction.RoofTypeID" the dot is at 12: left(12) gives "Construction", whose object
    // becomes the new target, and mid(13) gives "RoofTypeID", which is read from it. The target
    // has to be fetched before member is cut, since both use the same string. A single step is
    // followed; a second dot would stay inside the member name.
    target = OleGetProperty(target.get(), member.left(dot)).ToDispatch();
    member = member.mid(dot + 1);
    // The object may have no such part. That counts as no value, and leaving here keeps the read
    // below from being called on a null target.
    if (!target) return TVariant();
  }
  // A child type makes this a property with an argument. Tags 161 and 162 both read ChildrenCount
  // and differ just in the kind number passed, supports for the one and muffs for the other. The
  // other rows read the property without arguments.
  TVariant value = reader->ChildType
                       ? OleGetProperty(target.get(), member, {TVariant(ObjectKindNumber(*reader->ChildType))})
                       : OleGetProperty(target.get(), member);
  if (reader->Record) {
    // The property gave a whole type record as an array, and the field wanted is found by its
    // position. "Snom" under CapacitorTypeRecord, for example, is looked up in that record type
    // and not in the array, which has no names.
    const int index = FieldIndex(reader->Record, reader->Field);
    // A property that is not an array ends here as well, including an empty one. An object whose
    // record is missing therefore raises this exception and does not reach the test for empty
    // values further down. The message names the field in both cases, so look at the property too
    // when tracing it.
    if (index < 0 || !value.IsArray())
      throw Exception(QStringLiteral("TParamList.FillValues: нет поля %1").arg(QString::fromLatin1(reader->Field)));
    // The index counts from 0, but an automation array may start elsewhere, so its lower bound is
    // added: with index 3 and lower bound 1 the element read is 4. From here on value is the
    // single field, and the steps below treat it like a plain property.
    value = value.GetElement(value.ArrayLowBound() + index);
  }
  // Checked after the record step, so that it covers an unfilled field inside a record as well as
  // an empty property. Both Empty and Null become an empty variant before any conversion, which
  // keeps a value that was never entered apart from a real 0 or false.
  if (value.IsEmpty() || value.IsNull()) return TVariant();
  // The kind in the reader row decides the type of the result, not the type the object happened to
  // return. Callers can count on one type for each tag, or an empty variant.
  switch (reader->Kind) {
    case TValueKind::Text: return TVariant(value.ToString());
    // Scale converts units and works for this kind alone; a scale given to an Integer row would be
    // ignored. Tag 317 has 1000, so a motor that keeps 0.25 MW gives 250 for the kW column.
    case TValueKind::Number: return TVariant(value.ToDouble() * reader->Scale);
    // Serves counts and dictionary keys alike. For a key such as UnomID the number is returned as
    // it is, and turning it into text is left to whoever holds the entry with its pick list.
    case TValueKind::Integer: return TVariant(value.ToInteger());
    case TValueKind::Boolean: return TVariant(value.ToBoolean());
    case TValueKind::Date: return TVariant::Date(value.ToDate());
    // None and Unsupported were dealt with at the top and do not get this far. A kind added to
    // TValueKind without a case here would give an empty value and no error, so extend the switch
    // together with the enumeration.
    default: return TVariant();
  }
}

}  // namespace tavex::wizard
