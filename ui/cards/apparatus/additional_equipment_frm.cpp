/*
 * Builds the card from a table of rows, each tying a control to getters and setters of
 * IPowerAdditionalEquipment, and adds handlers for what the rows alone do not do. The class
 * narrows the list of kinds, both after a load and when the class is changed, and a chosen kind
 * can supply a missing name. The handlers find their controls by the rows' names, so a name
 * changed in the table must be changed in them too.
 */
#include "ui/cards/apparatus/additional_equipment_frm.h"

#include <QComboBox>

#include "controls/edits/complex_edit.h"
#include "db/types/type_library.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/cards/base/card_host.h"
#include "ui/cards/base/equipment_rows.h"

namespace tavex {

namespace additional_equipment_rows {

using I = IPowerAdditionalEquipment;

const TCardFace kFace{"AdditionalEquipmentFrm", 340, 160, {{"", "CommonSheet"}}};

const TCardRow kRows[] = {
    NameRow(0),
    // The class is the stored kind's; it is not written.
    {.Caption = "Класс:", .Name = "ClassEdit", .Kind = cckCombo, .Get = MemberGet<&I::EqClassID>, .Dict = pdAdditionalEquipmentClass,
     .Button = "ClassButton", .Hint = "Редактор справочника\r\nдополнительного оборудования", .Flags = crFilterOnly},
    {.Caption = "Вид доп. оборудования:", .Name = "TypeEdit", .Kind = cckCombo, .Get = MemberGet<&I::EqTypeID>,
     .Set = MemberSet<&I::SetEqTypeID>, .Required = "Необходимо указать тип доп. оборудования ", .Dict = pdAdditionalEquipmentType,
     .Button = "TypeButton", .Hint = "Редактор справочника\r\nдополнительного оборудования",
     .Column = "Доп_оборудование.Код_типа_допоборудования"},
    {.Caption = "Группа по ТО:", .Name = "ServiceGroupEdit", .Kind = cckCombo, .Get = MemberGet<&I::ServiceGroupID>,
     .Set = MemberSet<&I::SetServiceGroupID>, .Dict = pdDefenceServiceGroup, .Button = "ServiceGroupButton",
     .Hint = "Редактор справочника\r\nгрупп периодичности ТО", .Column = "Доп_оборудование.Код_группы_ТО"},
};

// Class 3 gives "Код_класса_допоборудования = 3"; 0 or a negative ID gives an empty filter, so the
// kinds are not narrowed.
QString ClassFilter(int32_t ClassID) {
  return ClassID >= 1 ? QStringLiteral("Код_класса_допоборудования = ") + QString::number(ClassID) : QString();
}

}  // namespace additional_equipment_rows

TAdditionalEquipmentFrm::TAdditionalEquipmentFrm(QWidget* Owner)
    : TTableCard(QStringLiteral("TAdditionalEquipmentFrm"), Owner, additional_equipment_rows::kFace, additional_equipment_rows::kRows, false) {
  Field(QStringLiteral("ClassEdit"))->OnChange = [this] { ClassEditChange(); };
  Field(QStringLiteral("TypeEdit"))->OnChange = [this] { TypeEditChange(); };
  // After an edit of the kinds the whole dictionary is listed until the
  // class changes or the card reloads.
  Field(QStringLiteral("TypeEdit"))->Source.Filter.clear();
}

void TAdditionalEquipmentFrm::AfterLoad() {
  // The kinds of the stored class, the stored kind selected.
  TCardField* cls = Field(QStringLiteral("ClassEdit"));
  TCardField* type = Field(QStringLiteral("TypeEdit"));
  auto* combo = static_cast<QComboBox*>(type->Control);
  // Read before the list is refilled and set again after it, so the stored kind does not depend on
  // what the refill leaves selected.
  const int32_t kind = GetComboValueID(combo);
  FillComboByDict(combo, pdAdditionalEquipmentType, additional_equipment_rows::ClassFilter(TCardFields::ControlValue(*cls).toInt()));
  Fields().SetControlValue(*type, kind);
}

// Narrows the kinds; the card's modified state stays as it was.
void TAdditionalEquipmentFrm::ClassEditChange() {
  TCardField* cls = Field(QStringLiteral("ClassEdit"));
  TCardField* type = Field(QStringLiteral("TypeEdit"));
  auto* combo = static_cast<QComboBox*>(type->Control);
  // Taken before the list and the selection are touched and put back last: choosing a class writes
  // nothing to the object, so it must neither mark an untouched card as edited nor hide edits
  // already made.
  const bool modified = Modified();
  const int32_t kind = GetComboValueID(combo);
  FillComboByDict(combo, pdAdditionalEquipmentType, additional_equipment_rows::ClassFilter(TCardFields::ControlValue(*cls).toInt()));
  Fields().SetControlValue(*type, kind);
  SetModified(modified);
}

void TAdditionalEquipmentFrm::TypeEditChange() {
  auto* combo = static_cast<QComboBox*>(Control(QStringLiteral("TypeEdit")));
  auto* name = dynamic_cast<TCustomComplexEdit*>(NameEdit());
  // Only an empty name is filled, so one the user typed, or one taken from an earlier kind, is
  // kept. A name control of another class makes the cast null and is left alone.
  if (GetComboValueID(combo) > 0 && name && name->text().isEmpty()) {
    name->SetText(combo->currentText());
    if (DataForm()) DataForm()->OnChangeName(this);
  }
}

}  // namespace tavex
