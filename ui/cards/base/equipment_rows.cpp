/*
 * Builds ready-made TCardRow descriptions that a card's table can place on whichever page the
 * caller passes. Each row names its control and binds it through a Get and Set pair: the name goes
 * through IPowerObject, the other rows through IPowerEquipment, so those suit cards whose object
 * offers that interface. The functions keep no state and touch no object. The designated
 * initializers must follow the order in which TCardRow declares its members, and a member left out
 * keeps its default.
 */
#include "ui/cards/base/equipment_rows.h"

#include "db/types/type_library.h"
#include "objects/typelib/apparatus_interfaces.h"

namespace tavex {

TCardRow NameRow(int Page, const char* Caption, const char* Required) {
  return {.Page = Page,
          .Caption = Caption,
          .Name = "NameEdit",
          .Kind = cckText,
          .Get = MemberGet<&IPowerObject::Name>,
          .Set = MemberSet<&IPowerObject::SetName>,
          .Required = Required};
}

// Table, Key and Texts describe the dictionary side of the combo, Column the equipment side. Both
// sides call the code Код_завода here, which does not hold for the other two dictionary rows.
TCardRow FactoryRow(int Page, const char* Hint) {
  return {.Page = Page,
          .Caption = "Завод-изготовитель:",
          .Name = "FactoryEdit",
          .Kind = cckCombo,
          .Get = MemberGet<&IPowerEquipment::FactoryID>,
          .Set = MemberSet<&IPowerEquipment::SetFactoryID>,
          .Dict = pdMnfFactory,
          .Table = "Справочник_заводов_изготовителей",
          .Key = "Код_завода",
          .Texts = "Наименование",
          .Button = "FactoryButton",
          .Hint = Hint,
          .Column = "Оборудование.Код_завода"};
}

TCardRow FactoryNumberRow(int Page) {
  return {.Page = Page,
          .Caption = "Заводской номер:",
          .Name = "FactoryNoEdit",
          .Kind = cckText,
          .Get = MemberGet<&IPowerEquipment::FactoryNumber>,
          .Set = MemberSet<&IPowerEquipment::SetFactoryNumber>, .Column = "Оборудование.Заводской_номер"};
}

// The one row here flagged crOptional; like NameRow it gives no Column.
TCardRow MadeDateRow(int Page) {
  return {.Page = Page,
          .Caption = "Дата изготовления:",
          .Name = "BuildDateEdit",
          .Kind = cckDate,
          .Get = MemberGet<&IPowerEquipment::MadeDate>,
          .Set = MemberSet<&IPowerEquipment::SetMadeDate>,
          .Flags = crOptional};
}

// The key is plain ID in the dictionary but ClimaticAllocationID in Оборудование, so Key and
// Column have to be changed separately.
TCardRow ClimaticAllocationRow(int Page, const char* Hint) {
  return {.Page = Page,
          .Caption = "Климатическое исполнение/Кат. размещения:",
          .Name = "ClimaticAllocationEdit",
          .Kind = cckCombo,
          .Get = MemberGet<&IPowerEquipment::ClimaticAllocationID>,
          .Set = MemberSet<&IPowerEquipment::SetClimaticAllocationID>,
          .Dict = pdClimaticAllocations,
          .Table = "DictClimaticAllocations",
          .Key = "ID",
          .Texts = "Description",
          .Button = "ClimaticAllocationButton",
          .Hint = Hint,
          .Column = "Оборудование.ClimaticAllocationID"};
}

// The button is AllocationButton, without the "Actual" its combo carries; a search by control name
// needs both spellings.
TCardRow ActualAllocationRow(int Page, const char* Hint) {
  return {.Page = Page,
          .Caption = "Место установки:",
          .Name = "ActualAllocationEdit",
          .Kind = cckCombo,
          .Get = MemberGet<&IPowerEquipment::ActualAllocationID>,
          .Set = MemberSet<&IPowerEquipment::SetActualAllocationID>,
          .Dict = pdAllocationCategory,
          .Table = "Справочник_категорий_размещения",
          .Key = "Код_категории_размещения",
          .Texts = "Описание",
          .Button = "AllocationButton",
          .Hint = Hint,
          .Column = "Оборудование.ActualAllocationID"};
}

}  // namespace tavex
