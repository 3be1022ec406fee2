/*
 * Builds the card of a power construction from a table of field rows, plus one custom page for
 * doors and one for insulators. Most rows don't read the card object itself: BuildingGet and
 * BuildingSet reach through it to the building record returned by Construction() and call the
 * member named as template argument. The two list pages get callbacks instead of pointers, so they
 * look up the card's current object at each call. Loading and saving both end in UpdateButtons,
 * because whether the object is stored may have changed by then.
 */
#include "ui/cards/buildings/construction_frm.h"

#include <QLayout>

#include "db/types/type_library.h"
#include "objects/typelib/buildings_interfaces.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/cells/busbar_pages.h"
#include "ui/cards/buildings/door_dialog.h"

namespace tavex {

namespace construction_rows {

using P = IPowerConstruction;
using B = IConstruction;

// A member of the building record the construction holds.
template <auto G>
QVariant BuildingGet(IPowerObject* Object) {
  // The cast gives null both for a null Object and for one that isn't a power construction, so
  // both cases end in the empty QVariant below.
  auto* c = dynamic_cast<P*>(Object);
  ComPtr<B> b = c ? c->Construction() : ComPtr<B>();
  return b ? CardValue((b.get()->*G)()) : QVariant();
}
// Writes through to the same record that BuildingGet reads. The value is converted to the argument
// type taken from the setter's own signature, so a row names only the setter. Without a
// construction or a building record the value is dropped silently.
template <auto S>
void BuildingSet(IPowerObject* Object, const QVariant& Value) {
  auto* c = dynamic_cast<P*>(Object);
  if (ComPtr<B> b = c ? c->Construction() : ComPtr<B>())
    (b.get()->*S)(FromCardValue<typename TCardMember<decltype(S)>::Arg>(Value));
}

// Sheet order matters twice. A row's .Page is a zero-based index into this list, so .Page = 1
// lands on "BusSheet". The cpkCustom sheets are also reached by their order among themselves
// through CustomPages, so moving one means changing the constructor too.
const TCardFace kFace{"PowerConstructionFrm", 330, 250,
                      {{"Общие", "CommonSheet"},
                       {"Строительная часть", "BusSheet"},
                       {"Кадастр", "TabSheetCadastre", cpkCadastre},
                       {"Дверные проёмы", "DoorSheet", cpkCustom},
                       {"Изоляция", "InsulSheet", cpkCustom}}};

// A combo over a building-materials table by its key (text "Описание").
constexpr TCardRow PartRow(const char* Caption, const char* Name, TCardGet Get, TCardSet Set, int32_t Dict,
                           const char* Table, const char* Key, const char* Button, const char* Hint) {
  // Designated initializers must follow the declaration order of TCardRow's fields; a new one has
  // to be put in its place, not appended.
  return {.Page = 1, .Caption = Caption, .Name = Name, .Kind = cckCombo, .Get = Get, .Set = Set, .Dict = Dict,
          .Table = Table, .Key = Key, .Texts = "Описание", .Button = Button, .Hint = Hint};
}

// Every field marks the card, the comment, length and width included.
const TCardRow kRows[] = {
    NameRow(0),
    {.Caption = "Тип здания ТП:", .Name = "TypeEdit", .Kind = cckCombo, .Get = MemberGet<&P::ConstructionTypeID>,
     .Set = MemberSet<&P::SetConstructionTypeID>, .Required = "Необходимо указать тип здания ", .Dict = pdPowerConstructionType,
     .Button = "PowerBuildingTypeButton", .Hint = "Редактор справочника\r\nтипов сооружений"},
    {.Caption = "Тип сооружения:", .Name = "BuildingTypeEdit", .Kind = cckCombo,
     .Get = BuildingGet<&B::ConstructionTypeID>, .Set = BuildingSet<&B::SetConstructionTypeID>, .Dict = pdConstructionType,
     .Button = "BuildingTypeButton", .Hint = "Редактор справочника\r\nтипов строительных сооружений"},
    {.Caption = "Примечание:", .Name = "CommentEdit", .Kind = cckText, .Get = BuildingGet<&B::Comment>,
     .Set = BuildingSet<&B::SetComment>, .Column = "Constructions.Примечание"},
    PartRow("Материал стен:", "WallEdit", BuildingGet<&B::WallMaterialID>, BuildingSet<&B::SetWallMaterialID>, pdWallMaterial,
            "Справочник_стройматериалов", "Код_стройматериала", "WallTypeButton",
            "Редактор справочника\r\nстройматериалов"),
    PartRow("Тип фундамента:", "BasisEdit", BuildingGet<&B::BasisTypeID>, BuildingSet<&B::SetBasisTypeID>, pdBasisType,
            "Справочник_типов_фундаментов", "Код_типа_фундамента", "BasisTypeButton",
            "Редактор справочника\r\nтипов фундаментов"),
    PartRow("Тип кровли:", "RoofEdit", BuildingGet<&B::RoofTypeID>, BuildingSet<&B::SetRoofTypeID>, pdRoofType,
            "Справочник_типов_кровель", "Код_типа_кровли", "RoofTypeButton", "Редактор справочника\r\nтипов кровель"),
    PartRow("Тип перекрытий:", "CrossingEdit", BuildingGet<&B::CrossingTypeID>, BuildingSet<&B::SetCrossingTypeID>, pdCrossingType,
            "Справочник_типов_перекрытий", "Код_типа_перекрытия", "CrossingTypeEdit",
            "Редактор справочника\r\nтипов перекрытий"),
    PartRow("Тип окон:", "WindowEdit", BuildingGet<&B::WindowTypeID>, BuildingSet<&B::SetWindowTypeID>, pdWindowType,
            "Справочник_типов_окон", "Код_типа_окон", "WindowTypeButton", "Редактор справочника\r\nтипов окон"),
    {.Page = 1, .Caption = "Число этажей:", .Name = "FloorCountEdit", .Kind = cckInteger,
     .Get = BuildingGet<&B::FloorCount>, .Set = BuildingSet<&B::SetFloorCount>, .Max = 1000},
    {.Page = 1, .Caption = "Высота здания, м:", .Name = "HeightEdit", .Kind = cckFloat, .Get = BuildingGet<&B::Height>,
     .Set = BuildingSet<&B::SetHeight>, .Max = 10000},
    {.Page = 1, .Caption = "Высотная отметка, м:", .Name = "ElevationEdit", .Kind = cckFloat,
     .Get = BuildingGet<&B::Elevation>, .Set = BuildingSet<&B::SetElevation>, .Max = 10000},
    {.Page = 1, .Caption = "Длина, м:", .Name = "LengthEdit", .Kind = cckFloat, .Get = BuildingGet<&B::Length>,
     .Set = BuildingSet<&B::SetLength>, .Max = 1000000},
    {.Page = 1, .Caption = "Ширина, м:", .Name = "WidthEdit", .Kind = cckFloat, .Get = BuildingGet<&B::Width>,
     .Set = BuildingSet<&B::SetWidth>, .Max = 1000000},
};

}  // namespace construction_rows

TPowerConstructionFrm::TPowerConstructionFrm(QWidget* Owner)
    : TTableCard(QStringLiteral("TPowerConstructionFrm"), Owner, construction_rows::kFace, construction_rows::kRows,
                 true) {
  // Looks the object up on each call and yields null when none is loaded. The pages keep copies of
  // these lambdas, which run long after the constructor has returned; hence the captures by value.
  auto construction = [this]() { return dynamic_cast<IPowerConstruction*>(DataObj()); };
  // An id of zero or below counts as not stored, as does having no object: id 0 gives false, id 15
  // gives true.
  auto stored = [this]() { return DataObj() && DataObj()->Id() > 0; };
  FDoors = new TDoorsPage([construction] { return construction() ? construction()->Construction() : ComPtr<IConstruction>(); },
                          stored);
  FInsul = new TInsulatorsPage(
      [construction] { return construction() ? construction()->Insulators() : ComPtr<IPowerInsulationPack>(); }, stored);
  // The pages are created without a parent here; adding them to the layout makes the sheet their
  // parent, and it deletes them. FDoors and FInsul are therefore plain pointers that must not be
  // deleted. Index 0 is "DoorSheet", index 1 "InsulSheet".
  FWidgets.CustomPages[0]->layout()->addWidget(FDoors);
  FWidgets.CustomPages[1]->layout()->addWidget(FInsul);
}

void TPowerConstructionFrm::AfterLoad() { UpdateButtons(); }

// A construction stored for the first time gets its add buttons.
void TPowerConstructionFrm::SaveButtonClick(QObject* Sender) {
  // The base class must save first: the refresh after it tests the object's id, and in the reverse
  // order a new construction would still be seen as unstored.
  TTableCard::SaveButtonClick(Sender);
  UpdateButtons();
}

void TPowerConstructionFrm::UpdateButtons() {
  FDoors->UpdateActions();
  FInsul->UpdateActions();
}

}  // namespace tavex
