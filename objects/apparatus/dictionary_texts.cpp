/*
 * Reads the description of a dictionary entry from its id, using a fixed table that says which
 * dictionary, key column and text column belong to each kind of text. DictionaryText picks a table
 * entry by its enum index and runs the look-up at each call, keeping no result. DictionaryTexts
 * hands out the same entries, so a check of the list covers what the look-ups use.
 */
#include "objects/apparatus/dictionary_texts.h"

#include "db/services/database_services.h"
#include "db/types/type_library.h"
#include "objects/apparatus/apparatus_rows.h"

namespace tavex {

namespace {

using namespace dictionary_texts;

// Entries are found by position, so they must stand in the order of TIndex; the names in the
// comments are not checked by the compiler. A new text needs its enum value before Count and its
// entry at the same place here. The referring column and the dictionary's key may have different
// names: the three voltage transformer schemes keep their ids in separate columns, yet all refer
// to "Код_схемы_обмотки" in one dictionary. The test against the schema's references compares the
// dictionary and key but not the text column.
constexpr TDictionaryText kTexts[Count] = {
    /* Factory */ {potUnknown, nullptr, "Код_завода", "Оборудование", "Код_завода", "Справочник_заводов_изготовителей",
                 "Код_завода", "Наименование"},
    /* ClimaticAllocation */ {potUnknown, nullptr, "Код_климатического_исполнения_и_категории_размещения",
                            "Оборудование", "ClimaticAllocationID", "DictClimaticAllocations", "ID", "Description"},
    /* ActualAllocation */ {potUnknown, nullptr, "Код_места_установки", "Оборудование", "ActualAllocationID",
                          "Справочник_категорий_размещения", "Код_категории_размещения", "Описание"},
    /* TransformerBasis */ {potUnknown, nullptr, "Код_типа_фундамента", "Трансформатор", "Код_типа_фундамента",
                          "Справочник_типов_фундаментов", "Код_типа_фундамента", "Описание"},
    /* TransformerGasProtection */ {potUnknown, nullptr, "Код_типа_газозащиты", "Трансформатор", "Код_типа_газозащиты",
                                  "Справочник_типов_газозащиты", "Код_типа_газозащиты", "Описание"},
    /* RegulatorMethod */ {potPowerFactorRegulator, "Метод_регулирования", "Код_метода_регулирования", "Регулятор_Кт",
                         "Код_метода_регулирования", "Справочник_методов_регулирования", "Код_метода_регулирования",
                         "Описание"},
    /* RegulatorWinding */ {potPowerFactorRegulator, "Тип_регулируемой_обмотки", "Код_типа_регулируемой_обмотки",
                          "Регулятор_Кт", "Код_типа_регулируемой_обмотки", "Справочник_типов_регулируемых_обмоток",
                          "Код_типа_регулируемой_обмотки", "Описание"},
    /* RegulatorRegulation */ {potPowerFactorRegulator, "Тип_регулирования", "Код_типа_регулирования", "Регулятор_Кт",
                             "Код_типа_регулирования", "Справочник_типов_регулирования", "Код_типа_регулирования",
                             "Описание"},
    /* RegulatorPerformance */ {potPowerFactorRegulator, "Исполнение_регулятора", "Код_исполнения_регулятора",
                              "Регулятор_Кт", "Код_исполнения_регулятора", "Справочник_исполнений_регуляторов",
                              "Код_исполнения_регулятора", "Описание"},
    /* VoltageSchemeHV */ {potVoltageTransformer, "Схема_обмотки_ВН", "Код_схемы_обмотки_ВН", "Трансформатор_напряжения",
                         "Код_схемы_обмотки_ВН", "Справочник_схем_обмоток", "Код_схемы_обмотки", "Описание"},
    /* VoltageSchemeMV */ {potVoltageTransformer, "Схема_обмотки_СН", "Код_схемы_обмотки_СН", "Трансформатор_напряжения",
                         "Код_схемы_обмотки_СН", "Справочник_схем_обмоток", "Код_схемы_обмотки", "Описание"},
    /* VoltageSchemeLV */ {potVoltageTransformer, "Схема_обмотки_НН", "Код_схемы_обмотки_НН", "Трансформатор_напряжения",
                         "Код_схемы_обмотки_НН", "Справочник_схем_обмоток", "Код_схемы_обмотки", "Описание"},
};

}  // namespace

// The span points at the constant table itself, so it stays valid for the whole run and copies
// nothing.
std::span<const TDictionaryText> DictionaryTexts() { return kTexts; }

QString DictionaryText(dictionary_texts::TIndex Index, int32_t ID) {
  // The index is not range-checked; it must be below Count, which is itself no entry.
  const TDictionaryText& t = kTexts[Index];
  TVariant value;
  // For RegulatorMethod and ID 2 this reads "Описание" from "Справочник_методов_регулирования"
  // where "Код_метода_регулирования" is 2.
  GetFieldValueByID(QString::fromUtf8(t.Dictionary), QString::fromUtf8(t.Key), QString::fromUtf8(t.Text), ID, value);
  return ApparatusValueText(value);
}

}  // namespace tavex
