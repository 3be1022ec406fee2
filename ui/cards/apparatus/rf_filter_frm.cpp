/*
 * Builds two cards almost wholly from tables: the line trap with its type, phase and typical data,
 * and the group of traps with its name alone. The base class works the rows through the getters
 * and setters named in them. The one step with code of its own is FillTypical, which reads the
 * picked type's record from the catalogue and lists it.
 */
#include "ui/cards/apparatus/rf_filter_frm.h"

#include <QComboBox>

#include "db/catalogue/catalogue_loaders.h"
#include "db/types/type_library.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/base/typical_data.h"

namespace tavex {

namespace rf_filter_rows {

using I = IPowerRFFilter;

const TCardFace kFace{"RFFilterFrm", 300, 260,
                      {{"", "CommonSheet"}, {"Типовые данные", "DictGroup", cpkTypical}},
                      true};

const TCardRow kRows[] = {
    NameRow(0),
    {.Caption = "Тип заградителя:", .Name = "TypeEdit", .Kind = cckCombo, .Get = MemberGet<&I::RFTypeID>,
     .Set = MemberSet<&I::SetRFTypeID>, .Required = "Необходимо указать тип заградителя ", .Dict = pdRFFilterType,
     .Table = "Справочник_высокочастотных_заградителей", .Key = "Код_типа_заградителя", .Texts = "Описание",
     .Button = "FilterTypeButton", .Hint = "Редактор справочника\r\nтипов заградителей", .Flags = crTypical,
     .Column = "Высокочастотный_заградитель.Код_типа_заградителя"},
    // Latin capitals; a stored phase of another text shows none.
    {.Caption = "Фаза заграждения:", .Name = "PhaseEdit", .Kind = cckTextCombo, .Get = MemberGet<&I::Phase>,
     .Set = MemberSet<&I::SetPhase>, .Required = "Необходимо указать фазу заграждения", .Items = "A;B;C"},
};

// This face has no page of typical data, so its class needs no FillTypical.
const TCardFace kGroupFace{"RFFilterGroupFrm", 300, 80, {{"", "CommonSheet"}}};
const TCardRow kGroupRows[] = {NameRow(0)};

}  // namespace rf_filter_rows

TRFFilterFrm::TRFFilterFrm(QWidget* Owner) : TTableCard(QStringLiteral("TRFFilterFrm"), Owner, rf_filter_rows::kFace, rf_filter_rows::kRows, false) {}

void TRFFilterFrm::FillTypical(TTypicalData& Data) {
  // Taken from the field, so a type picked but not saved counts. No type gives 0, and the page
  // gets no rows.
  const int32_t id = TCardFields::ControlValue(*Field(QStringLiteral("TypeEdit"))).toInt();
  if (id <= 0) return;
  using R = RFFilterTypeRecord;
  R r;
  LoadRFFilterTypeRecord(id, r);
  // The cast is unchecked and relies on the row's kind, cckCombo. The heading shows the text of
  // the list, while the first row below takes the description from the record just loaded.
  Data.Main(QStringLiteral("ВЧ-заградитель: ") + static_cast<QComboBox*>(Control(QStringLiteral("TypeEdit")))->currentText());
  Data.Rows<R>(r, {{"Тип", &R::Description},
                   {"U$_min$~, кВ", &R::Umin},
                   {"U$_max$~, кВ", &R::Umax},
                   {"I$_nom$~, А", &R::Inom},
                   {"Индуктивность, мГн", &R::Induction},
                   {"Частоты заграждения", &R::FilterFrequencies},
                   {"Масса, кг", &R::Weight}});
}

TRFFilterGroupFrm::TRFFilterGroupFrm(QWidget* Owner)
    : TTableCard(QStringLiteral("TRFFilterGroupFrm"), Owner, rf_filter_rows::kGroupFace, rf_filter_rows::kGroupRows, false) {}

}  // namespace tavex
