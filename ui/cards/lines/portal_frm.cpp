#include "ui/cards/lines/portal_frm.h"

#include <QLayout>

#include "db/types/type_library.h"
#include "objects/typelib/lines_interfaces.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/cells/busbar_pages.h"

namespace tavex {

namespace portal_rows {

using P = IPowerPortal;

const TCardFace kFace{"PortalForm", 320, 220, {{"Общие данные", "CommonSheet"}, {"Изоляция", "InsulPage", cpkCustom}}};

// The post count marks the card like every other field.
const TCardRow kRows[] = {
    NameRow(0, "Номер портала:", "Необходимо указать номер портала "),
    {.Caption = "Габарит по горизонтали, м:", .Name = "HorizEdit", .Kind = cckFloat,
     .Get = MemberGet<&P::HorizontalGabarit>, .Set = MemberSet<&P::SetHorizontalGabarit>, .Max = 1000000},
    {.Caption = "Габарит по вертикали, м:", .Name = "VertEdit", .Kind = cckFloat, .Get = MemberGet<&P::VerticalGabarit>,
     .Set = MemberSet<&P::SetVerticalGabarit>, .Max = 1000000},
    {.Caption = "Количество фундаментных стоек:", .Name = "BasisCountEdit", .Kind = cckInteger,
     .Get = MemberGet<&P::BasisesCount>, .Set = MemberSet<&P::SetBasisesCount>,
     .Required = "Необходимо указать количество фундаментных стоек "},
    {.Caption = "Тип стоек:", .Name = "BasisTypeEdit", .Kind = cckCombo, .Get = MemberGet<&P::BasisTypeID>,
     .Set = MemberSet<&P::SetBasisTypeID>, .Required = "Необходимо указать тип стоек ", .Dict = pdSupportBasis,
     .Table = "Справочник_фундаментов_опор", .Key = "Код_типа_фундамента", .Texts = "Описание",
     .Button = "BasisTypeButton", .Hint = "Редактор справочника\r\nфундаментов опор", .Flags = crDisabled,
     .Column = "Портал.Код_типа_фундамента"},
};

}  // namespace portal_rows

TPortalForm::TPortalForm(QWidget* Owner)
    : TTableCard(QStringLiteral("TPortalForm"), Owner, portal_rows::kFace, portal_rows::kRows, true) {
  auto portal = [this]() { return dynamic_cast<IPowerPortal*>(DataObj()); };
  FInsul = new TInsulatorsPage([portal] { return portal() ? portal()->Insulators() : ComPtr<IPowerInsulationPack>(); },
                               [this] { return DataObj() && DataObj()->Id() > 0; });
  FWidgets.CustomPages[0]->layout()->addWidget(FInsul);
  Field(QStringLiteral("BasisCountEdit"))->OnChange = [this] { UpdatePostType(); };
}

void TPortalForm::UpdatePostType() {
  SetCardRowEnabled(this, QStringLiteral("BasisTypeEdit"),
                    TCardFields::ControlValue(*Field(QStringLiteral("BasisCountEdit"))).toInt() != 0);
}

void TPortalForm::AfterLoad() {
  UpdatePostType();
  FInsul->UpdateActions();
}

void TPortalForm::SaveButtonClick(QObject* Sender) {
  TTableCard::SaveButtonClick(Sender);
  FInsul->UpdateActions();
}

}  // namespace tavex
