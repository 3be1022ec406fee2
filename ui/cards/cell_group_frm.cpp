#include "ui/cards/cell_group_frm.h"

#include "controls/edits/text_edits.h"
#include "objects/typelib/cells_interfaces.h"
#include "plugin/core/power_services.h"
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
  if (auto* address = dynamic_cast<TComplexEdit*>(Control(QStringLiteral("AddressEdit")))) {
    address->SetButtonHint(QStringLiteral("Задать параметры поиска адреса"));
    address->SetButtonKeyValue(0x73);  // F4
    address->OnButtonClick = [this](TCustomComplexEdit*) { AddressEditButtonClick(); };
  }
}

void TCellGroupFrm::AfterLoad() {
  auto* group = dynamic_cast<IPowerCellGroup*>(DataObj());
  ComPtr<IBaseAddress> address = group ? group->Address() : ComPtr<IBaseAddress>();
  if (auto* edit = dynamic_cast<TComplexEdit*>(Control(QStringLiteral("AddressEdit"))))
    edit->SetText(address ? address->FullView() : QString());
}

// The address window edits the group's stored address; a cancelled window
// changes nothing.
void TCellGroupFrm::AddressEditButtonClick() {
  auto* group = dynamic_cast<IPowerCellGroup*>(DataObj());
  ComPtr<IBaseAddress> address = group ? group->Address() : ComPtr<IBaseAddress>();
  if (!address) return;
  if (RequiredService(PowerServices().EditAddress, "EditAddress")(address->AddressID()) == -1) return;
  address->Refresh();
  if (auto* edit = dynamic_cast<TComplexEdit*>(Control(QStringLiteral("AddressEdit")))) edit->SetText(address->FullView());
  SetModified(true);
}

}  // namespace tavex
