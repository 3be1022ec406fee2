/*
 * Describes the card of a disconnector drive purely as data, a face with two pages and a table of
 * two rows, and hands both to TTableCard, which does all the work.
 */
#include "ui/cards/switching/disconnector_drive_frm.h"

#include "db/types/type_library.h"
#include "objects/typelib/switching_interfaces.h"
#include "ui/cards/base/equipment_rows.h"

namespace tavex {

namespace disconnector_drive_rows {

const TCardFace kFace{"DisconnectorDriveFrm", 267, 246,
                      {{"Общие", "CommonSheet"}, {"Кадастр", "TabSheetCadastre", cpkCadastre}}};

// Both rows sit on page 0. The Required text is the message for a value left empty, so neither
// name nor drive type may be missing.
const TCardRow kRows[] = {
    NameRow(0, "Наименование:", "Необходимо указать наименование"),
    {.Caption = "Тип привода:", .Name = "TypeEdit", .Kind = cckCombo, .Get = MemberGet<&IPowerEquipment::ModelID>,
     .Set = MemberSet<&IPowerEquipment::SetModelID>, .Required = "Необходимо указать тип привода ", .Dict = pdDisconnectorDriveTypes,
     .Button = "ButtonTypeDict", .Hint = "Редактор справочника\r\nприводов разъединителя",
     .Column = "DisconnectorDrives.DriveTypeID"},
};

}  // namespace disconnector_drive_rows

TDisconnectorDriveFrm::TDisconnectorDriveFrm(QWidget* Owner)
    : TTableCard(QStringLiteral("TDisconnectorDriveFrm"), Owner, disconnector_drive_rows::kFace, disconnector_drive_rows::kRows, true) {}

}  // namespace tavex
