/*
 * Describes the capacitor bank's card almost wholly as data: one face and a table of rows that tie
 * the controls to IPowerCapacitorBank, both handed to TTableCard by the constructor. The one step
 * in code gives the type tree its text columns before the card loads.
 */
#include "ui/cards/apparatus/capacitor_frm.h"

#include "db/types/type_library.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/base/type_tree.h"

namespace tavex {

namespace capacitor_rows {

using I = IPowerCapacitorBank;

const TCardFace kFace{"CapacitorFrm", 340, 300, {{"", "CommonSheet"}}};

// Of the rows written out here, the type and the count carry a message for a missing value and the
// compensation box has none. The count's bounds are 0 and 100000. The shared row builders supply
// the rest.
const TCardRow kRows[] = {
    NameRow(0),
    {.Caption = "Тип конденсаторов:", .Name = "TypeEdit", .Kind = cckTreeCombo, .Get = MemberGet<&I::CapacitorTypeID>,
     .Set = MemberSet<&I::SetCapacitorTypeID>, .Required = "Необходимо указать тип ", .Dict = pdCondensatorType,
     .Table = "Справочник_конденсаторов", .Key = "Код_конденсатора", .Button = "CapacitorButton",
     .Hint = "Редактирование справочника\r\nтипов конденсаторов", .Column = "Батарея_конденсаторов.Код_конденсатора"},
    {.Caption = "Число конденсаторов в батарее:", .Name = "CountEdit", .Kind = cckInteger,
     .Get = MemberGet<&I::CapacitorCount>, .Set = MemberSet<&I::SetCapacitorCount>,
     .Required = "Необходимо указать количество конденсаторов ", .Min = 0, .Max = 100000},
    {.Caption = "Продольная компенсация", .Name = "IsLinearBox", .Kind = cckCheck, .Get = MemberGet<&I::IsLinear>,
     .Set = MemberSet<&I::SetIsLinear>},
    FactoryRow(0, "Редактирование справочника\r\nзаводов-изготовителей"),
    FactoryNumberRow(0),
    MadeDateRow(0),
    ClimaticAllocationRow(0, "Редактирование справочника\r\nклиматических исполнений"),
    ActualAllocationRow(0, "Редактирование справочника\r\nкатегорий размещения"),
};

}  // namespace capacitor_rows

TCapacitorFrm::TCapacitorFrm(QWidget* Owner)
    : TTableCard(QStringLiteral("TCapacitorFrm"), Owner, capacitor_rows::kFace, capacitor_rows::kRows, false) {}

// Finds the row by its name, "TypeEdit", which must match the table above.
void TCapacitorFrm::BeforeLoad() { Field(QStringLiteral("TypeEdit"))->Source.Texts = TypeTreeColumns(); }

}  // namespace tavex
