/*
 * Builds the substation card from a table of rows that the base card turns into controls, loads
 * and saves, and adds the few things a table cannot express. The constructor hooks the net chooser
 * and the address window to their rows and adds two buttons, one for the equipment scheme and one
 * for the service plan. Both buttons act on the object the card holds at the moment of the click
 * and do nothing without one. Every load goes through InitFrame, which also returns the card to
 * its first page.
 */
#include "ui/cards/substations/substation_frm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "controls/edits/text_edits.h"
#include "db/types/type_library.h"
#include "objects/typelib/substations_interfaces.h"
#include "plugin/core/power_services.h"
#include "ui/cards/base/equipment_rows.h"

namespace tavex {

// The name is the key under which the scheme is both looked up and attached; if the two differed,
// a scheme just attached would not be found.
const QString kEquipmentSchemeName = QStringLiteral("Схема расстановки оборудования");

namespace substation_rows {

using S = IPowerSubStation;

const TCardFace kFace{"SubStationFrm", 416, 340,
                      {{"Общее", "SubStationSheet"}, {"Кадастр", "TabSheetCadastre", cpkCadastre}}};

// Each row ties a control to a getter and setter of the object. The Name texts are also used by
// Control() and the hooks in the constructor, so a row cannot be renamed here alone. The address
// row has neither getter nor setter: its hook supplies the address. The date and the current are
// optional, the type is not.
const TCardRow kRows[] = {
    NameRow(0),
    {.Caption = "Тип подстанции:", .Name = "TypeEdit", .Kind = cckCombo, .Get = MemberGet<&S::StationTypeID>,
     .Set = MemberSet<&S::SetStationTypeID>, .Required = "Необходимо указать тип подстанции ", .Dict = pdSubstationType,
     .Table = "Справочник_типов_подстанций", .Key = "Код_типа_подстанции", .Texts = "Описание",
     .Button = "SubstationTypeButton", .Hint = "Редактор справочника\r\nтипов подстанций",
     .Column = "Подстанция.Код_типа_подстанции"},
    {.Caption = "Сети:", .Name = "NetEdit", .Kind = cckObject, .Get = MemberGet<&IPowerObject::OwnerID>,
     .Set = MemberSet<&IPowerObject::SetOwnerID>},
    // Shows the address; the address window edits it.
    {.Caption = "Адрес:", .Name = "AddressEdit", .Kind = cckObject},
    {.Caption = "Вид связи:", .Name = "LinkTypeEdit", .Kind = cckText, .Get = MemberGet<&S::LinkType>,
     .Set = MemberSet<&S::SetLinkType>, .Column = "Подстанция.Средства_связи"},
    {.Caption = "Оперативное обслуживание:", .Name = "OnlineServiceEdit", .Kind = cckText,
     .Get = MemberGet<&S::OnlineService>, .Set = MemberSet<&S::SetOnlineService>,
     .Column = "Подстанция.Оперативное_обслуживание"},
    {.Caption = "Номер документа:", .Name = "DocNoEdit", .Kind = cckText, .Get = MemberGet<&IPowerObject::DocumentNo>,
     .Set = MemberSet<&IPowerObject::SetDocumentNo>},
    {.Caption = "Дата: ", .Name = "DocDateEdit", .Kind = cckDate, .Get = MemberGet<&IPowerObject::DocumentDate>,
     .Set = MemberSet<&IPowerObject::SetDocumentDate>, .Flags = crOptional},
    {.Caption = "Iном, А:", .Name = "feInom", .Kind = cckFloat, .Get = MemberGet<&S::Inom>, .Set = MemberSet<&S::SetInom>,
     .Max = 1000000, .Flags = crOptional},
};

}  // namespace substation_rows

TSubStationFrm::TSubStationFrm(QWidget* Owner)
    : TTableCard(QStringLiteral("TSubStationFrm"), Owner, substation_rows::kFace, substation_rows::kRows, true) {
  // The hooks look up their fields by name, which works because the base constructor has already
  // been given the rows.
  HookNetChooser(QStringLiteral("NetEdit"), QStringLiteral("Выбор сети, в состав которой входит подстанция"), false);
  // The address is asked for through a function, so it is that of the object held at the time; a
  // null pointer means there is no substation.
  HookAddressEdit(QStringLiteral("AddressEdit"), [this] {
    auto* substation = dynamic_cast<IPowerSubStation*>(DataObj());
    return substation ? substation->Address() : ComPtr<IBaseAddress>();
  });
  auto* scheme = new QToolButton(this);
  scheme->setObjectName(QStringLiteral("sbOpenEquipmentScheme"));
  scheme->setText(QStringLiteral("..."));
  scheme->setToolTip(QStringLiteral("Открыть схему расстановки оборудования"));
  // Reaches the grid of the general page through the name field, so that the new row lines up with
  // the rows of the table.
  if (auto* grid = dynamic_cast<QGridLayout*>(Control(QStringLiteral("NameEdit"))->parentWidget()->layout()))
    AddFormRow(grid, QStringLiteral("Схема расстановки оборудования:"), scheme);
  QObject::connect(scheme, &QToolButton::clicked, this, [this] { OpenEquipmentScheme(); });
  auto* plan = new QPushButton(QStringLiteral("График ТО УРЗА..."), this);
  plan->setObjectName(QStringLiteral("DefenceServicePlanButton"));
  // Position 0 puts the button ahead of those already in the bar.
  FWidgets.Buttons->insertWidget(0, plan);
  QObject::connect(plan, &QPushButton::clicked, this, [this] { DefenceServicePlanButtonClick(); });
}

void TSubStationFrm::InitFrame(ICardHost* ObjDataForm, const ComPtr<IPowerObject>& Obj, bool Enabled) {
  // The base goes first, as it puts the object into the card; the page is reset afterwards, or a
  // card used again would open on the tab last viewed.
  TTableCard::InitFrame(ObjDataForm, Obj, Enabled);
  PageControl()->setCurrentIndex(0);
}

// Opens the scheme; without one the user attaches files as the scheme, which
// is then opened.
void TSubStationFrm::OpenEquipmentScheme() {
  IPowerObject* o = DataObj();
  if (!o) return;
  // Refreshed before the search, so that a scheme attached or removed elsewhere since the last
  // load is taken into account.
  if (ComPtr<IPowerDocumentSet> documents = o->Documents()) documents->RefreshDocuments();
  IInventoryWindows& documents = InventoryWindows();
  // True means a scheme was found, and the work is done.
  if (documents.SelectObjectDocument(o, kEquipmentSchemeName)) return;
  documents.ShowDocuments(o, kEquipmentSchemeName);
  // The result is ignored: if the user closed the window without attaching anything, the click
  // simply ends here and does not ask again.
  documents.SelectObjectDocument(o, kEquipmentSchemeName);
}

void TSubStationFrm::DefenceServicePlanButtonClick() {
  if (IPowerObject* o = DataObj()) CatalogueWindows().ShowDefenceServicePlan(o);
}

}  // namespace tavex
