/*
 * Shows the card of an oil cleaning unit. Its pages and fields come wholly from two tables handed
 * to the base class, and the one method of its own, FillTypical, loads the catalogue record of the
 * grade chosen in TypeEdit and lists it as typical data.
 */
#include "ui/cards/apparatus/oil_cleaner_frm.h"

#include <QComboBox>

#include "db/catalogue/catalogue_loaders.h"
#include "db/types/type_library.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/base/typical_data.h"

namespace tavex {

namespace oil_cleaner_rows {

using C = IPowerOilCleaner;

const TCardFace kFace{"OilCleanerFrm", 340, 260,
                      {{"Общие данные", "CommonSheet"}, {"Типовые данные", "DictSheet", cpkTypical}}};

// The name "TypeEdit" is also looked up by FillTypical, which dereferences the result unchecked,
// so both places must agree.
const TCardRow kRows[] = {
    NameRow(0),
    {.Caption = "Марка:", .Name = "TypeEdit", .Kind = cckCombo, .Get = MemberGet<&C::CleanerTypeID>,
     .Set = MemberSet<&C::SetCleanerTypeID>, .Required = "Необходимо указать марку ", .Dict = pdOilCleanerType,
     .Table = "Справочник_типов_маслоочистителей", .Key = "Код_типа_маслоочистителя", .Texts = "Описание",
     .Button = "OilCleanerTypeButton", .Hint = "Редактор справочника\r\nтипов маслоочистительных установок",
     .Flags = crTypical, .Column = "Маслоочистительная_установка.Код_типа_маслоочистителя"},
    ClimaticAllocationRow(0),
    ActualAllocationRow(0),
    FactoryRow(0),
    FactoryNumberRow(0),
    MadeDateRow(0),
};

}  // namespace oil_cleaner_rows

// The unit shows the object as it is in memory: no refresh before a load.
TOilCleanerFrm::TOilCleanerFrm(QWidget* Owner)
    : TTableCard(QStringLiteral("TOilCleanerFrm"), Owner, oil_cleaner_rows::kFace, oil_cleaner_rows::kRows, false) {}

// Uses the grade shown in the combo, saved or not. A key of zero or less means that none is
// chosen, and nothing is added.
void TOilCleanerFrm::FillTypical(TTypicalData& Data) {
  const int32_t id = TCardFields::ControlValue(*Field(QStringLiteral("TypeEdit"))).toInt();
  if (id <= 0) return;
  using R = OilPumpTypeRecord;
  // Cleaners share the record type of oil pumps, so this card and the pump data of the cooler card
  // both depend on its fields.
  R r;
  LoadOilCleanerTypeRecord(id, r);
  Data.Main(static_cast<QComboBox*>(Control(QStringLiteral("TypeEdit")))->currentText());
  Data.Rows<R>(r, {{"Производительность, л/ч", &R::Discharge},
                   {"Мощность, кВт", &R::Snom},
                   {"Частота вращения, мин$^-1$~", &R::RotarySpeed},
                   {"Длина, мм", &R::Depth},
                   {"Ширина, мм", &R::Width},
                   {"Высота, мм", &R::Height},
                   {"Полная масса, кг", &R::Weight}});
}

}  // namespace tavex
