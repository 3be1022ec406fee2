#include "ui/cards/cells/cell_group_frm.h"

#include "objects/typelib/cells_interfaces.h"
#include "ui/cards/base/equipment_rows.h"

namespace tavex {

namespace cell_group_rows {

using G = IPowerCellGroup;

const TCardFace kFace{"CellGroupFrm", 267, 246, {{"Общие", "CommonSheet"}}};

const TCardRow kRows[] = {
    NameRow(0),
    {.Caption = "Номер:", .Name = "NumberEdit", .Kind = cckInteger, .Get = MemberGet<&G::GroupNumber>,
     .Set = MemberSet<&G::SetGroupNumber>},
    // Shows the address; the address window edits it.
    {.Caption = "Адрес:", .Name = "AddressEdit", .Kind = cckObject},
};

}  // namespace cell_group_rows

TCellGroupFrm::TCellGroupFrm(QWidget* Owner)
    : TTableCard(QStringLiteral("TCellGroupFrm"), Owner, cell_group_rows::kFace, cell_group_rows::kRows, false) {
  HookAddressEdit(QStringLiteral("AddressEdit"), [this] {
    auto* group = dynamic_cast<IPowerCellGroup*>(DataObj());
    return group ? group->Address() : ComPtr<IBaseAddress>();
  });
}

}  // namespace tavex
