/*
 * Describes the station card as constant tables for TTableCard: a name and the owning network,
 * which is bound to the object's OwnerID. The network field additionally gets a chooser in the
 * constructor.
 */
#include "ui/cards/substations/power_station_frm.h"

#include "objects/typelib/substations_interfaces.h"
#include "ui/cards/base/equipment_rows.h"

namespace tavex {

namespace power_station_rows {

const TCardFace kFace{"PowerStationFrm", 309, 132,
                      {{"Общие данные", "TabSheetCommon"}, {"Кадастр", "TabSheetCadastre", cpkCadastre}}};

const TCardRow kRows[] = {
    NameRow(0),
    {.Caption = "Сети:", .Name = "NetEdit", .Kind = cckObject, .Get = MemberGet<&IPowerObject::OwnerID>,
     .Set = MemberSet<&IPowerObject::SetOwnerID>},
};

}  // namespace power_station_rows

TPowerStationFrm::TPowerStationFrm(QWidget* Owner)
    : TTableCard(QStringLiteral("TPowerStationFrm"), Owner, power_station_rows::kFace, power_station_rows::kRows,
                 true) {
  // The name has to match the Name of the row in kRows.
  HookNetChooser(QStringLiteral("NetEdit"), QStringLiteral("Выбор сети, в состав которой входит подстанция"), true);
}


}  // namespace tavex
