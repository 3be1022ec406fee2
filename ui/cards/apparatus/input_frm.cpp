/*
 * Describes the bushing card as a static table of rows and adapts it to the two kinds it serves.
 * The kind comes from the object's ObjectTypeID: Oil() asks it for the card, while TypeGet and
 * TypeSet ask it on each access to the type. BeforeLoad has to supply the type field's catalogue,
 * because its row names none. FillTypical works from the type currently chosen in the control and
 * reads the matching catalogue record.
 */
#include "ui/cards/apparatus/input_frm.h"

#include <QAbstractButton>
#include <QComboBox>

#include "db/catalogue/catalogue_loaders.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/base/typical_data.h"

namespace tavex {

namespace input_rows {

using I = IPowerInput;
// The one code that is compared against: an object with any other code is handled as a solid
// bushing.
constexpr PowerObjectTypesConstants kOilInput = potOilInput;

const TCardFace kFace{"InputFrm", 340, 226,
                      {{"Общие данные", "CommonSheet"},
                       {"Кадастр", "TabSheetCadastre", cpkCadastre},
                       {"Типовые данные", "DictSheet", cpkTypical}}};

// The type member follows the kind.
QVariant TypeGet(IPowerObject* o) {
  // The cast also copes with a null object, so ObjectTypeID is asked only once the object is known
  // to be a bushing; otherwise the result is an invalid QVariant.
  auto* i = dynamic_cast<I*>(o);
  if (!i) return {};
  return o->ObjectTypeID() == kOilInput ? i->OilInputTypeID() : i->SolidInputTypeID();
}
// Writes the member of the object's own kind and leaves the other one as it was. An invalid or
// non-numeric value arrives as 0, since toInt yields 0 for it.
void TypeSet(IPowerObject* o, const QVariant& v) {
  auto* i = dynamic_cast<I*>(o);
  if (!i) return;
  if (o->ObjectTypeID() == kOilInput)
    i->SetOilInputTypeID(v.toInt());
  else
    i->SetSolidInputTypeID(v.toInt());
}

// The Name strings are lookup keys: BeforeLoad and FillTypical find "TypeEdit" and "OilEdit" by
// them, so a renamed row must be renamed there too. The oil row starts disabled through crDisabled
// and is opened per object.
const TCardRow kRows[] = {
    NameRow(0, "Номер:"),
    {.Caption = "Фаза:", .Name = "PhaseEdit", .Kind = cckTextCombo, .Get = MemberGet<&I::Phase>,
     .Set = MemberSet<&I::SetPhase>, .Required = "Необходимо указать имя фазы", .Items = "A;B;C"},
    // Table and hint follow the kind (BeforeLoad).
    {.Caption = "Тип:", .Name = "TypeEdit", .Kind = cckCombo, .Get = &TypeGet, .Set = &TypeSet,
     .Required = "Необходимо указать тип ввода", .Texts = "Описание", .Button = "InputTypeButton",
     .Flags = crTypical},
    {.Caption = "Тип контактов:", .Name = "ContactEdit", .Kind = cckCombo, .Get = MemberGet<&I::ContactTypeID>,
     .Set = MemberSet<&I::SetContactTypeID>, .Dict = pdContactType, .Table = "Справочник_типов_контактов",
     .Key = "Код_типа_контакта", .Texts = "Описание", .Button = "ContactButton",
     .Hint = "Редактор справочника\r\nтипов контактов", .Column = "Ввод.Код_типа_контакта"},
    {.Caption = "Марка масла:", .Name = "OilEdit", .Kind = cckCombo, .Get = MemberGet<&I::OilModelID>,
     .Set = MemberSet<&I::SetOilModelID>, .Dict = pdOilModel, .Table = "Справочник_марок_масла", .Key = "Код_марки_масла",
     .Texts = "Описание", .Button = "OilTypeButton", .Hint = "Редактор справочника\r\nмарок масла",
     .Flags = crDisabled | crTypical, .Column = "Ввод.Код_марки_масла"},
    ClimaticAllocationRow(0),
    ActualAllocationRow(0),
};

}  // namespace input_rows

TInputFrm::TInputFrm(QWidget* Owner) : TTableCard(QStringLiteral("TInputFrm"), Owner, input_rows::kFace, input_rows::kRows, true) {}

// Without an object the answer is false, the same as for a solid bushing, so a caller that must
// tell the two apart has to check DataObj() first, as BeforeLoad does.
bool TInputFrm::Oil() const { return DataObj() && DataObj()->ObjectTypeID() == input_rows::kOilInput; }

void TInputFrm::BeforeLoad() {
  TCardField* type = Field(QStringLiteral("TypeEdit"));
  if (!type || !DataObj()) return;
  if (Oil()) {
    // Catalogue, table, key column and text column have to change together: the ids of the two
    // kinds belong to different tables.
    type->Source = {pdOilInputType, QStringLiteral("Справочник_маслонаполненных_вводов"), QStringLiteral("Код_маслонаполненного_ввода"),
                    QStringLiteral("Описание"), {}, {}};
    type->DictButton->setToolTip(QStringLiteral("Редактирование справочника\rмаслонаполненых вводов"));
    // A solid bushing never offers the oil brand.
    SetCardRowEnabled(this, QStringLiteral("OilEdit"), true);
  } else {
    // The oil field needs no call in this branch, since its row is declared disabled.
    type->Source = {pdSolidInputType, QStringLiteral("Справочник_монолитных_вводов"), QStringLiteral("Код_монолитного_ввода"),
                    QStringLiteral("Описание"), {}, {}};
    type->DictButton->setToolTip(QStringLiteral("Редактирование справочника\rмонолитных вводов"));
  }
}

void TInputFrm::FillTypical(TTypicalData& Data) {
  // The unchecked cast relies on the TypeEdit row being a cckCombo; another row kind would need a
  // change here.
  auto* type = static_cast<QComboBox*>(Control(QStringLiteral("TypeEdit")));
  // The id is taken from the control and not from the object, so the page describes a picked type
  // before it is saved. With nothing chosen the id is 0 and no rows are added.
  const int32_t id = TCardFields::ControlValue(*Field(QStringLiteral("TypeEdit"))).toInt();
  if (id <= 0) return;
  if (Oil()) {
    OilInputTypeRecord r;
    LoadOilInputTypeRecord(id, r);
    Data.Main(type->currentText());
    // The voltage needs a lambda because the record holds a class id that VoltageClassToKV must
    // turn into kilovolts; a plain member pointer would print the id. The rows keep the order of
    // this list.
    Data.Rows<OilInputTypeRecord>(
        r, {{[](TTypicalData& d, const OilInputTypeRecord& r) { d.Number("Unom, кВ", VoltageClassToKV(r.UnomID)); }},
            {"Исполнение", &OilInputTypeRecord::Performance},
            {"Высота, мм", &OilInputTypeRecord::Height},
            {"Длина нижней части, мм", &OilInputTypeRecord::BottomLength},
            {"Категория изоляции", &OilInputTypeRecord::InsulationCategory},
            {"Диаметр соединительной втулки, мм", &OilInputTypeRecord::NippleDiameter},
            {"Тип", &OilInputTypeRecord::InputType},
            {"Расстояние между отверстиями фланца", &OilInputTypeRecord::FlangApertureInterval, 0, 1000},
            {"Диаметр отверстия фланца", &OilInputTypeRecord::FlangApertureDiametr},
            {"Число отверстий фланца", &OilInputTypeRecord::FlangApertureCount, 0, 100},
            {"Длина пути утечки, мм", &OilInputTypeRecord::LeakageDistance},
            {"Емкость, пФа", &OilInputTypeRecord::Capacity},
            {"Полная масса, кг", &OilInputTypeRecord::TotalWeight},
            {"Масса масла, кг", &OilInputTypeRecord::OilWeight}});
  } else {
    SolidInputTypeRecord r;
    LoadSolidInputTypeRecord(id, r);
    Data.Main(type->currentText());
    Data.Number(QStringLiteral("Unom, кВ"), VoltageClassToKV(r.UnomID));
  }
}

}  // namespace tavex
