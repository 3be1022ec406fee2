#include "ui/cards/lines/muff_frm.h"

#include "objects/typelib/lines_interfaces.h"
#include "ui/cards/base/equipment_rows.h"

namespace tavex {

namespace muff_rows {

using M = IPowerMuff;

const TCardFace kFace{"MuffFrm", 320, 330, {{"", "CommonSheet"}}};

TCardRow Combo(const char* Caption, const char* Name, TCardGet Get, TCardSet Set, int32_t Dict, const char* Table,
               const char* Key, const char* Button, const char* Column) {
  return {.Caption = Caption, .Name = Name, .Kind = cckCombo, .Get = Get, .Set = Set, .Dict = Dict, .Table = Table,
          .Key = Key, .Texts = "Описание", .Button = Button, .Column = Column};
}

TCardRow Number(const char* Caption, const char* Name, TCardGet Get, TCardSet Set) {
  return {.Caption = Caption, .Name = Name, .Kind = cckFloat, .Get = Get, .Set = Set, .Max = 1000000};
}

// In the order of the checks: number, type, owner.
const TCardRow kRows[] = {
    DispatchLineRow(),
    NameRow(0, "Номер:", "Необходимо указать номер муфты "),
    [] {
      TCardRow r = Combo("Тип муфты:", "TypeEdit", MemberGet<&M::MuffTypeID>, MemberSet<&M::SetMuffTypeID>, pdMuffType,
                         "Справочник_типов_муфт", "Код_типа_муфты", "MuffTypeButton", "Муфта.Код_типа_муфты");
      r.Required = "Необходимо указать тип ";
      return r;
    }(),
    OwnerLineRow("Необходимо указать линию, которой принадлежит муфта"),
    Combo("Типоразмер:", "DimentionEdit", MemberGet<&M::DimentionTypeID>, MemberSet<&M::SetDimentionTypeID>, pdMuffDimension,
          "Справочник_типоразмеров_муфт", "Код_типоразмера_муфты", "DimentionButton", "Муфта.Код_типоразмера_муфты"),
    Combo("Оболочка:", "CoverEdit", MemberGet<&M::CasingTypeID>, MemberSet<&M::SetCasingTypeID>, pdMuffCasing,
          "Справочник_оболочек_муфт", "Код_типа_оболочки", "CoverTypeButton", "Муфта.Код_типа_оболочки"),
    Combo("Масса:", "MassEdit", MemberGet<&M::MassTypeID>, MemberSet<&M::SetMassTypeID>, pdMuffMass,
          "Справочник_кабельных_масс", "Код_типа_массы", "MassTypeButton", "Муфта.Код_типа_массы"),
    Combo("Соединение:", "ConnEdit", MemberGet<&M::ConnectionTypeID>, MemberSet<&M::SetConnectionTypeID>, pdMuffConnectionType,
          "Справочник_типов_кабельных_соединений", "Код_типа_соединения", "ConnTypeButton",
          "Муфта.Код_типа_соединения"),
    Number("Длина муфты, мм:", "LengthEdit", MemberGet<&M::Length>, MemberSet<&M::SetLength>),
    Number("Внутренний диаметр, мм:", "DiamEdit", MemberGet<&M::InternalDiameter>, MemberSet<&M::SetInternalDiameter>),
    Number("Толщина стенок, мм:", "ThickEdit", MemberGet<&M::Thickness>, MemberSet<&M::SetThickness>),
};

}  // namespace muff_rows

TMuffFrm::TMuffFrm(QWidget* Owner)
    : TLineElementCard(QStringLiteral("TMuffFrm"), Owner, muff_rows::kFace, muff_rows::kRows,
                       &DispatchLineOf<IPowerMuff>) {}

}  // namespace tavex
