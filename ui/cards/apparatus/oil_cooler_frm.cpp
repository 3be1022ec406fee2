/*
 * Shows the card of an oil cooling device, which refers to three catalogues besides its own type:
 * oil pumps, fans and radiators. Tables describe the fields, and TypeRow builds the four catalogue
 * combos alike. FillTypical adds a block for each of the three parts that is chosen. The inventory
 * number goes its own way: it is written to the object while being typed and read back from it by
 * ReloadExtraData.
 */
#include "ui/cards/apparatus/oil_cooler_frm.h"

#include <QComboBox>

#include "controls/edits/complex_edit.h"
#include "db/catalogue/catalogue_loaders.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/base/typical_data.h"

namespace tavex {

namespace oil_cooler_rows {

using C = IPowerOilCooler;

const TCardFace kFace{"OilCoolerFrm", 340, 300,
                      {{"Общие данные", "CommonSheet"},
                       {"Кадастр", "InvSheet"},
                       {"Типовые данные", "DictSheet", cpkTypical}}};

// Common form of the catalogue combos, each showing the "Описание" column. It leaves Required
// unset, so a row built here is optional unless the caller adds the message.
TCardRow TypeRow(const char* Caption, const char* Name, TCardGet Get, TCardSet Set, int32_t Dict, const char* Table,
                 const char* Key, const char* Button, const char* Hint) {
  return {.Caption = Caption, .Name = Name, .Kind = cckCombo, .Get = Get, .Set = Set, .Dict = Dict, .Table = Table,
          .Key = Key, .Texts = "Описание", .Button = Button, .Hint = Hint, .Flags = crTypical};
}

// The factory data mark the card like every other field (the inventory
// number is written into the object as it is typed, and marks it too).
const TCardRow kRows[] = {
    NameRow(0),
    [] {
      // The lambda is called on the spot, which allows one more member to be set on a finished row
      // inside the initializer list.
      TCardRow r = InColumn(TypeRow("Тип устройства:", "TypeEdit", MemberGet<&C::CoolerTypeID>, MemberSet<&C::SetCoolerTypeID>,
                                    pdCoolingDevType, "Справочник_типов_устройств_охлаждения", "Код_типа_устройства_охлаждения",
                                    "OilCoolerTypeButton", "Редактор справочника\r\nтипов усройств охлаждения"),
                            "Устройство_охлаждения_масла.Код_типа_устройства_охлаждения");
      // Only the device type is given such a message; pumps, fans and radiator may be left empty,
      // and FillTypical then skips their blocks.
      r.Required = "Необходимо указать тип устройства ";
      return r;
    }(),
    InColumn(TypeRow("Тип маслонасосов:", "OilPumpTypeEdit", MemberGet<&C::OilPumpTypeID>, MemberSet<&C::SetOilPumpTypeID>, pdOilPumpType,
                     "Справочник_типов_маслонасосов", "Код_типа_маслонасоса", "OilPumpTypeButton",
                     "Редактор справочника\r\nтипов маслонасосов"),
             "Устройство_охлаждения_масла.Код_типа_маслонасосов"),
    {.Caption = "Число маслонасосов:", .Name = "OilPumpCountEdit", .Kind = cckInteger,
     .Get = MemberGet<&C::OilPumpCount>, .Set = MemberSet<&C::SetOilPumpCount>, .Min = 0, .Max = 100},
    InColumn(TypeRow("Тип вентиляторов:", "FanTypeEdit", MemberGet<&C::AirFanTypeID>, MemberSet<&C::SetAirFanTypeID>, pdCoolerType,
                     "Справочник_типов_вентиляторов", "Код_типа_вентилятора", "FanTypeButton",
                     "Редактор справочника\r\nтипов вентиляторов"),
             "Устройство_охлаждения_масла.Код_типа_вентиляторов"),
    {.Caption = "Число вентиляторов:", .Name = "FanCountEdit", .Kind = cckInteger, .Get = MemberGet<&C::AirFanCount>,
     .Set = MemberSet<&C::SetAirFanCount>, .Min = 0, .Max = 100},
    InColumn(TypeRow("Тип радиатора:", "RadiatorTypeEdit", MemberGet<&C::RadiatorTypeID>, MemberSet<&C::SetRadiatorTypeID>, pdRadiatorType,
                     "Справочник_типов_радиаторов", "Код_типа_радиатора", "RadiatorTypeButton",
                     "Редактор справочника\r\nтипов радиаторов"),
             "Устройство_охлаждения_масла.Код_типа_радиатора"),
    ClimaticAllocationRow(0),
    ActualAllocationRow(0),
    FactoryRow(1),
    FactoryNumberRow(1),
    MadeDateRow(1),
    {.Page = 1, .Caption = "Инвентарный номер:", .Name = "InventEdit", .Kind = cckText,
     .Get = MemberGet<&IPowerObject::InventoryNumber>, .Set = MemberSet<&IPowerObject::SetInventoryNumber>},
};

// A missing control and one that isn't a combo both give an empty string, because dynamic_cast
// yields null in either case.
QString ComboText(TTableCard* Card, const char* Name) {
  auto* combo = dynamic_cast<QComboBox*>(Card->Control(QString::fromLatin1(Name)));
  return combo ? combo->currentText() : QString();
}
// Returns 0 for a missing field as well as for a value that doesn't convert, so callers need only
// test for a key above zero.
int32_t ComboKey(TTableCard* Card, const char* Name) {
  TCardField* f = Card->Field(QString::fromLatin1(Name));
  return f ? TCardFields::ControlValue(*f).toInt() : 0;
}

}  // namespace oil_cooler_rows

// The handler keeps the field pointer for the life of the card, so the field must stay at the
// address Field() returned.
TOilCoolerFrm::TOilCoolerFrm(QWidget* Owner) : TTableCard(QStringLiteral("TOilCoolerFrm"), Owner, oil_cooler_rows::kFace, oil_cooler_rows::kRows, true) {
  // The inventory number goes into the object as it is typed.
  if (TCardField* invent = Field(QStringLiteral("InventEdit")))
    invent->OnChange = [this, invent] {
      // The object may be absent while the card is empty; typing then changes only the control.
      if (IPowerObject* o = DataObj()) o->SetInventoryNumber(TCardFields::ControlValue(*invent).toString());
    };
  // The edit accepts no more than 100 characters, so the handler above never passes on a longer
  // typed number.
  if (auto* invent = dynamic_cast<TCustomComplexEdit*>(Control(QStringLiteral("InventEdit")))) invent->setMaxLength(100);
}

// Copies the inventory number from the object to its edit before the base does its own reload.
// Since typing writes to the object directly, a number typed but not yet saved is kept here.
void TOilCoolerFrm::ReloadExtraData() {
  if (TCardField* invent = Field(QStringLiteral("InventEdit")))
    if (IPowerObject* o = DataObj()) Fields().SetControlValue(*invent, o->InventoryNumber());
  TTableCard::ReloadExtraData();
}

// The three blocks are independent, and any combination may appear, always in the order pumps,
// fans, radiator. Keys and titles come from the controls, so unsaved choices are shown.
void TOilCoolerFrm::FillTypical(TTypicalData& Data) {
  using R = OilPumpTypeRecord;
  if (const int32_t pump = oil_cooler_rows::ComboKey(this, "OilPumpTypeEdit"); pump > 0) {
    R r;
    LoadOilPumpTypeRecord(pump, r);
    Data.Main(QStringLiteral("Насосы: ") + oil_cooler_rows::ComboText(this, "OilPumpTypeEdit"));
    // The mass with oil has no catalogue column yet: the row stays empty
    // rather than repeating the dry mass.
    Data.Rows<R>(r, {{"Напор, кПа", &R::HeadPressure},
                     {"Расход, м$^3$~/ч", &R::Discharge},
                     {"Мощность, кВт", &R::Snom},
                     {"Частота вращения, минм$^-1$~", &R::RotarySpeed},
                     {"Длина, мм", &R::Depth},
                     {"Ширина, мм", &R::Width},
                     {"Высота, мм", &R::Height},
                     {"Сухая масса, кг", &R::Weight},
                     {[](TTypicalData& d, const R& r) {
                       // A mass of 120 is shown as a number, while 0 gives the caption with an
                       // empty value. The row is present either way, so the layout doesn't depend
                       // on the data.
                       if (r.WeightWithOil > 0)
                         d.Number(QStringLiteral("Масса с маслом, кг"), r.WeightWithOil);
                       else
                         d.Text(QStringLiteral("Масса с маслом, кг"), QString());
                     }}});
  }
  // Fans reuse the pump record type but show only four of its values; the dimensions and mass
  // listed for pumps are not shown for them.
  if (const int32_t fan = oil_cooler_rows::ComboKey(this, "FanTypeEdit"); fan > 0) {
    R r;
    LoadFanTypeRecord(fan, r);
    Data.Heading(QStringLiteral("Вентиляторы: ") + oil_cooler_rows::ComboText(this, "FanTypeEdit"));
    Data.Rows<R>(r, {{"Напор, кПа", &R::HeadPressure},
                     {"Расход, м$^3$~/ч", &R::Discharge},
                     {"Мощность, кВт", &R::Snom},
                     {"Частота вращения, минм$^-1$~", &R::RotarySpeed}});
  }
  // The radiator has a record type of its own, hence the separate alias; the bounds 0 and 1000
  // apply to its pipe count.
  if (const int32_t radiator = oil_cooler_rows::ComboKey(this, "RadiatorTypeEdit"); radiator > 0) {
    using D = RadiatorTypeRecord;
    D r;
    LoadRadiatorTypeRecord(radiator, r);
    Data.Heading(QStringLiteral("Радиатор: ") + oil_cooler_rows::ComboText(this, "RadiatorTypeEdit"));
    Data.Rows<D>(r, {{"Форма", &D::Form},
                     {"Число труб", &D::PipeCount, 0, 1000},
                     {"Высота, мм", &D::Height},
                     {"МО, мм", &D::MO},
                     {"Площадь, м$^2$~", &D::Square}});
  }
}

}  // namespace tavex
