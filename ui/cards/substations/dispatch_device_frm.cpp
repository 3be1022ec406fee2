/*
 * Describes the switchgear card as constant tables and leaves the work to TTableCard. kFace gives
 * the window and its tabs, kRows ties each field to a getter and a setter of the object and, for
 * the combos, to a dictionary table; the constructor passes both to the base. VoltageClassRow
 * stands outside the inner namespace because other cards build the same row from it.
 */
#include "ui/cards/substations/dispatch_device_frm.h"

#include "db/types/type_library.h"
#include "objects/typelib/substations_interfaces.h"
#include "ui/cards/base/equipment_rows.h"

namespace tavex {

// The result names no column of the object's own table. The caller adds it, as kRows does by
// wrapping the row in InColumn with "РУ.Код_класса_напряжения", so one description can serve
// several tables.
TCardRow VoltageClassRow(int Page, const char* Caption, const char* Required) {
  return {.Page = Page,
          .Caption = Caption,
          .Name = "UnomEdit",
          .Kind = cckCombo,
          .Get = MemberGet<&IPowerObject::UnomID>,
          .Set = MemberSet<&IPowerObject::SetUnomID>,
          .Required = Required,
          .Dict = pdUnomIDClass,
          .Table = "Справочник_классов_напряжения",
          .Key = "Код_класса_напряжения",
          .Texts = "Значение",
          .Order = "Значение ASC",
          .Button = "UnomButton",
          .Hint = "Редактор справочника\r\nклассов напряжения"};
}

namespace dispatch_device_rows {

using D = IPowerDispatchDevice;

const TCardFace kFace{"DispatchDeviceFrm", 280, 236,
                      {{"Общие данные", "TabSheetCommon"}, {"Кадастр", "TabSheetCadastre", cpkCadastre}}};

const TCardRow kRows[] = {
    NameRow(0),
    {.Caption = "Тип РУ:", .Name = "TypeEdit", .Kind = cckCombo, .Get = MemberGet<&D::DispatchDeviceTypeID>,
     .Set = MemberSet<&D::SetDispatchDeviceTypeID>, .Required = "Необходимо указать тип ", .Dict = pdDispatchDeviceType,
     .Table = "Справочник_типов_РУ", .Key = "Код_типа_РУ", .Texts = "Описание", .Button = "DispatchDeviceTypeButton",
     .Hint = "Редактор справочника\r\nтипов РУ", .Column = "РУ.Код_типа_РУ"},
    InColumn(VoltageClassRow(0, "Класс напряжения:", "Необходимо указать класс напряжения "),
             "РУ.Код_класса_напряжения"),
};

}  // namespace dispatch_device_rows

TDispatchDeviceFrm::TDispatchDeviceFrm(QWidget* Owner)
    : TTableCard(QStringLiteral("TDispatchDeviceFrm"), Owner, dispatch_device_rows::kFace,
                 dispatch_device_rows::kRows, false) {
  // The refusals keep the page shown.
  Fields().ShowPage = nullptr;
}

}  // namespace tavex
