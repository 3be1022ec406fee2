/*
 * Shows and edits one rope section. The row table feeds the common page through TLineElementCard,
 * a TFittingsListPage fills the second page, and FillTypical supplies the third with the data of
 * the chosen grade. The list page reaches the rope through callbacks, and its actions are
 * refreshed after each load and save, because they depend on whether the rope is stored.
 */
#include "ui/cards/lines/rope_frm.h"

#include <QComboBox>
#include <QLayout>

#include "db/catalogue/catalogue_loaders.h"
#include "db/types/type_library.h"
#include "objects/typelib/lines_interfaces.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/base/typical_data.h"
#include "ui/cards/fittings/fittings_list_page.h"

namespace tavex {

namespace rope_rows {

using R = IPowerRope;

// The one cpkCustom page here is what CustomPages[0] means in the constructor; another custom page
// placed before it would shift that index.
const TCardFace kFace{"RopeFrm", 340, 300,
                      {{"Общие данные", "CommonSheet"},
                       {"Арматура", "ArmatureSheet", cpkCustom},
                       {"Типовые данные", "DictSheet", cpkTypical}}};

// In the order of the checks: name, grade, fastening, owner.
const TCardRow kRows[] = {
    DispatchLineRow(),
    NameRow(0, "Номер:", "Необходимо указать номер троса "),
    {.Caption = "Марка троса:", .Name = "ModelEdit", .Kind = cckCombo, .Get = MemberGet<&R::RopeTypeID>,
     .Set = MemberSet<&R::SetRopeTypeID>, .Required = "Необходимо указать марку троса ", .Dict = pdRopeModel,
     .Table = "Справочник_марок_тросов", .Key = "Код_марки_троса", .Texts = "Описание", .Button = "CellTypeButton",
     .Hint = "Редактор справочника\r\nмарок троса", .Flags = crTypical, .Column = "Трос.Код_марки_троса"},
    {.Caption = "Тип крепления:", .Name = "RopeFasteningEdit", .Kind = cckCombo, .Get = MemberGet<&R::RopeFasteningID>,
     .Set = MemberSet<&R::SetRopeFasteningID>, .Required = "Необходимо указать тип крепления троса ", .Dict = pdRopeFastening,
     .Table = "Справочник_крепления_тросов", .Key = "Код_крепления_троса", .Texts = "Описание",
     .Button = "RopeFasteningButton", .Hint = "Редактор справочника\r\nкрепления тросов",
     .Column = "Трос.Код_крепления_троса"},
    OwnerLineRow("Необходимо указать линию, которой принадлежит кабель"),
    {.Caption = "Длина, м:", .Name = "LengthEdit", .Kind = cckFloat, .Get = MemberGet<&R::Length>,
     .Set = MemberSet<&R::SetLength>, .Max = 1000000},
};

}  // namespace rope_rows

TRopeFrm::TRopeFrm(QWidget* Owner)
    : TLineElementCard(QStringLiteral("TRopeFrm"), Owner, rope_rows::kFace, rope_rows::kRows,
                       &DispatchLineOf<IPowerRope>) {
  FArmature = new TFittingsListPage(
      [this] {
        // Evaluated when the page asks, so the list follows the object now loaded. Without a rope
        // the pack is null.
        auto* rope = dynamic_cast<IPowerRope*>(DataObj());
        return rope ? rope->Armature() : ComPtr<IPowerInsulationPack>();
      },
      [this] { return DataObj() && DataObj()->Id() > 0; }, true);
  FWidgets.CustomPages[0]->layout()->addWidget(FArmature);
}

void TRopeFrm::AfterLoad() {
  TLineElementCard::AfterLoad();
  FArmature->UpdateActions();
}

void TRopeFrm::SaveButtonClick(QObject* Sender) {
  // Saved first: a new rope has a positive id, which the page's callback tests, only after that.
  TLineElementCard::SaveButtonClick(Sender);
  FArmature->UpdateActions();
}

// Takes the grade from the control, not from the object, so an unsaved choice is described too.
// One heading and four rows make five properties; without a grade it adds none.
void TRopeFrm::FillTypical(TTypicalData& Data) {
  const int32_t id = TCardFields::ControlValue(*Field(QStringLiteral("ModelEdit"))).toInt();
  if (id <= 0) return;
  using T = RopeTypeRecord;
  T r;
  LoadRopeTypeRecord(id, r);
  // The cast holds because ModelEdit is declared as cckCombo above.
  Data.Main(static_cast<QComboBox*>(Control(QStringLiteral("ModelEdit")))->currentText());
  Data.Rows<T>(r, {{"Сечение, мм$^2$~", &T::Section},
                   {"Количество проволок", &T::WireCount, 0, 100},
                   {"P$_разрыв$~, H", &T::Pbreak},
                   {"Масса расчетная, кг/км", &T::Weight}});
}

}  // namespace tavex
