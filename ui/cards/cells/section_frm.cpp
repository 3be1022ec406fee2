#include "ui/cards/cells/section_frm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>

#include "controls/edits/numeric_edits.h"
#include "objects/typelib/cells_interfaces.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/cells/busbar_pages.h"
#include "ui/cards/substations/dispatch_device_frm.h"
#include "ui/cards/protection/object_defences.h"

namespace tavex {

namespace section_rows {

using S = IPowerSection;

const TCardFace kFace{"SectionFrm", 308, 181,
                      {{"Общие", "CommonSheet"},
                       {"Кадастр", "TabSheetCadastre", cpkCadastre},
                       {"Шины", "BusesPage", cpkCustom},
                       {"Изоляция", "InsulPage", cpkCustom}}};

const TCardRow kRows[] = {
    NameRow(0),
    InColumn(VoltageClassRow(0, "Номинальное напряжение, кВ:", "Необходимо указать Unom "),
             "Секция.Код_класса_напряжения"),
    {.Caption = "Номинальный ток шин, А:", .Name = "InomEdit", .Kind = cckFloat, .Get = MemberGet<&S::Inom>,
     .Set = MemberSet<&S::SetInom>, .Max = 100000},
};

}  // namespace section_rows

TSectionFrm::TSectionFrm(QWidget* Owner)
    : TTableCard(QStringLiteral("TSectionFrm"), Owner, section_rows::kFace, section_rows::kRows, false) {
  auto section = [this]() { return dynamic_cast<IPowerSection*>(DataObj()); };
  auto stored = [this]() { return DataObj() && DataObj()->Id() > 0; };
  FBuses = new TBusesPage(
      [section] { return section() ? section()->Buses() : ComPtr<IPowerBuses>(); }, stored);
  FInsul = new TInsulatorsPage(
      [section] { return section() ? section()->Insulators() : ComPtr<IPowerInsulationPack>(); }, stored);
  FWidgets.CustomPages[0]->layout()->addWidget(FBuses);
  FWidgets.CustomPages[1]->layout()->addWidget(FInsul);
  if (auto* inom = dynamic_cast<TCustomFloatEdit*>(Control(QStringLiteral("InomEdit")))) {
    inom->SetComboItems({QStringLiteral("100"), QStringLiteral("160"), QStringLiteral("400"), QStringLiteral("630"),
                         QStringLiteral("1000"), QStringLiteral("1600"), QStringLiteral("2500"),
                         QStringLiteral("3000")});
    inom->SetComboMode(true);
    inom->SetButtonShow(true);
  }
  FDefences = new QPushButton(QStringLiteral("УРЗА..."), this);
  FDefences->setObjectName(QStringLiteral("DefencesButton"));
  FWidgets.Buttons->insertWidget(0, FDefences);
  QObject::connect(FDefences, &QPushButton::clicked, this, [this] {
    if (DataObj() && DataObj()->Id() > 0) ShowObjectDefences(DataObj());
  });
}

// A new section takes the voltage class of its switchgear.
void TSectionFrm::BeforeLoad() {
  IPowerObject* o = DataObj();
  if (!o || o->Id() >= 1) return;
  ComPtr<IPowerObject> owner = o->OwnerObject();
  if (owner && owner->ObjectTypeID() == potDispatchDevice) o->SetUnomID(owner->UnomID());
}

void TSectionFrm::AfterLoad() { UpdateButtons(); }

void TSectionFrm::SaveButtonClick(QObject* Sender) {
  TTableCard::SaveButtonClick(Sender);
  UpdateButtons();
}

void TSectionFrm::UpdateButtons() {
  FDefences->setEnabled(DataObj() && DataObj()->Id() > 0);
  FBuses->UpdateActions();
  FInsul->UpdateActions();
}

}  // namespace tavex
