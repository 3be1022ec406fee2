/*
 * Describes the grounding mat card as two constant tables which the constructor passes to
 * TTableCard. A row of kRows binds one control to a getter and setter pair of IPowerGroundingMat;
 * combos also name their dictionary table, its key and its text column. A combo's Key belongs to
 * the dictionary while Column belongs to the mat's own table, and the two names may differ: the
 * conductor material has the key "Код_материала_провода" but the column
 * "Код_материала_проводника". Of the combos, the two material ones carry no Required text.
 */
#include "ui/cards/substations/grounding_mat_frm.h"

#include "db/types/type_library.h"
#include "objects/typelib/substations_interfaces.h"
#include "ui/cards/base/equipment_rows.h"

namespace tavex {

namespace grounding_mat_rows {

using M = IPowerGroundingMat;
// The Max of every cckFloat row below: resistance, depth, lengths and sections share this one
// bound whatever their unit. A changed value therefore applies to seven fields at once; a field
// that needs its own limit has to be given its own Max.
constexpr double kMax = 100000000;

// The Page numbers in kRows are positions in this list: 0 is "Общие данные", 1 is
// "Характеристики". Inserting or moving a tab means renumbering the rows. The rows themselves are
// not grouped by tab: the electrode type on page 1 stands between two rows of page 0, because
// their order is that of the checks.
const TCardFace kFace{"GroundingMatFrm", 340, 300,
                      {{"Общие данные", "CommonSheet"},
                       {"Характеристики", "DescSheet"},
                       {"Кадастр", "TabSheetCadastre", cpkCadastre}}};

// In the order of the checks: name, method, electrode type, connection.
const TCardRow kRows[] = {
    NameRow(0),
    {.Page = 0, .Caption = "Способ заземления:", .Name = "GroundMethodEdit", .Kind = cckCombo,
     .Get = MemberGet<&M::GroundMethodID>, .Set = MemberSet<&M::SetGroundMethodID>,
     .Required = "Необходимо указать способ заземления ", .Dict = pdGroundMethod, .Table = "Справочник_способов_заземления",
     .Key = "Код_способа_заземления", .Texts = "Описание", .Button = "GroundMethodButton",
     .Hint = "Редактор справочника\r\nспособов заземления", .Column = "Контур_заземления.Код_способа_заземления"},
    {.Page = 1, .Caption = "Тип заземлителя:", .Name = "GrounderTypeEdit", .Kind = cckCombo,
     .Get = MemberGet<&M::GroundTypeID>, .Set = MemberSet<&M::SetGroundTypeID>,
     .Required = "Необходимо указать тип заземлителя ", .Dict = pdGroundType, .Table = "Справочник_типов_заземлителей",
     .Key = "Код_типа_заземлителя", .Texts = "Описание", .Button = "GroundTypeButton",
     .Hint = "Редактор справочника\r\nтипов заземлителей", .Column = "Контур_заземления.Код_типа_заземлителя"},
    {.Page = 0, .Caption = "Тип присоединения:", .Name = "JoiningTypeEdit", .Kind = cckCombo,
     .Get = MemberGet<&M::JoiningTypeID>, .Set = MemberSet<&M::SetJoiningTypeID>,
     .Required = "Необходимо указать способ присоединения ", .Dict = pdJoiningType, .Table = "Справочник_типов_присоединений",
     .Key = "Код_типа_присоединения", .Texts = "Описание", .Button = "JoiningTypeButton",
     .Hint = "Редактор справочника\r\nтипов присоединений", .Column = "Контур_заземления.Код_типа_присоединения"},
    {.Page = 1, .Caption = "Расчетное сопротивление, Ом:", .Name = "DesignResistEdit", .Kind = cckFloat,
     .Get = MemberGet<&M::DesignResist>, .Set = MemberSet<&M::SetDesignResist>, .Max = kMax},
    {.Page = 1, .Caption = "Сечение полос, мм$^2$~:", .Name = "StripSectionEdit", .Kind = cckFloat,
     .Get = MemberGet<&M::StripSection>, .Set = MemberSet<&M::SetStripSection>, .Max = kMax},
    {.Page = 1, .Caption = "Материал заземлителя:", .Name = "GrounderMaterialEdit", .Kind = cckCombo,
     .Get = MemberGet<&M::GrounderMaterialTypeID>, .Set = MemberSet<&M::SetGrounderMaterialTypeID>, .Dict = pdGrounderMaterial,
     .Table = "Спр_материалов_заземлителей", .Key = "Код_материала_заземлителя", .Texts = "Описание",
     .Button = "GrounderMaterialButton", .Hint = "Редактор справочника\r\nматериалов заземлителей",
     .Column = "Контур_заземления.Код_материала_заземлителя"},
    {.Page = 1, .Caption = "Глубина прокладки, м:", .Name = "GrounderDepthEdit", .Kind = cckFloat,
     .Get = MemberGet<&M::GrounderDepth>, .Set = MemberSet<&M::SetGrounderDepth>, .Max = kMax},
    {.Page = 1, .Caption = "Длина заземлителя, м:", .Name = "GrounderLengthEdit", .Kind = cckFloat,
     .Get = MemberGet<&M::GrounderLength>, .Set = MemberSet<&M::SetGrounderLength>, .Max = kMax},
    {.Page = 1, .Caption = "Сечение заземлителя, мм$^2$~:", .Name = "GrounderSquareEdit", .Kind = cckFloat,
     .Get = MemberGet<&M::GrounderSquare>, .Set = MemberSet<&M::SetGrounderSquare>, .Max = kMax},
    {.Page = 1, .Caption = "Материал:", .Name = "WireMaterialEdit", .Kind = cckCombo,
     .Get = MemberGet<&M::WireMaterialTypeID>, .Set = MemberSet<&M::SetWireMaterialTypeID>, .Dict = pdWireMaterial,
     .Table = "Спр_материалов_проводов", .Key = "Код_материала_провода", .Texts = "Описание",
     .Button = "WireMaterialButton", .Hint = "Редактор справочника\r\nматериалов проводов",
     .Column = "Контур_заземления.Код_материала_проводника"},
    {.Page = 1, .Caption = "Длина, м:", .Name = "WireLengthEdit", .Kind = cckFloat,
     .Get = MemberGet<&M::WireLength>, .Set = MemberSet<&M::SetWireLength>, .Max = kMax},
    {.Page = 1, .Caption = "Сечение, мм$^2$~:", .Name = "WireSquareEdit", .Kind = cckFloat,
     .Get = MemberGet<&M::WireSquare>, .Set = MemberSet<&M::SetWireSquare>, .Max = kMax},
};

}  // namespace grounding_mat_rows

// Both tables are namespace constants and so outlive any card built from them. No field needs
// special handling, hence the empty body: a new field takes only a new row in kRows.
TGroundingMatFrm::TGroundingMatFrm(QWidget* Owner)
    : TTableCard(QStringLiteral("TGroundingMatFrm"), Owner, grounding_mat_rows::kFace, grounding_mat_rows::kRows, true) {}

}  // namespace tavex
