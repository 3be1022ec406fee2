/*
 * Describes the fuse card as tables of pages and rows and adds the logic that tables cannot hold.
 * BeforeLoad finds the voltage class first, because the levels and the filter of the type tree
 * must be in place before the fields are filled. After that the type field drives the card: a pick
 * copies the type's current and holder into their fields and then rebuilds the typical data.
 * FillTypical reads those data from the catalogue by the id the field shows, so a pick counts
 * before it is saved.
 */
#include "ui/cards/apparatus/preventer_frm.h"

#include "controls/trees/tree_edit.h"
#include "core/log/log.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/dialect/dialect.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/base/type_tree.h"
#include "ui/cards/base/typical_data.h"

namespace tavex {

namespace preventer_rows {

using I = IPowerPreventer;

const TCardFace kFace{"PreventerFrm", 358, 206,
                      {{"Общие данные", "CommonSheet"},
                       {"Кадастр", "TabSheetCadastre", cpkCadastre},
                       {"Типовые данные", "DictSheet", cpkTypical}}};

const TCardRow kRows[] = {
    NameRow(0, "Номер:"),
    // Levels and the voltage filter are set before each load.
    {.Caption = "Тип:", .Name = "TypeEdit", .Kind = cckTreeCombo, .Get = MemberGet<&I::PreventerTypeID>,
     .Set = MemberSet<&I::SetPreventerTypeID>, .Required = "Необходимо указать тип предохранителя", .Dict = pdPreventerType,
     .Table = "Справочник_типов_предохранителей", .Key = "Код_типа_предохранителя", .Button = "PreventerTypeButton",
     .Hint = "Редактор справочника\r\nтипов предохранителей", .Column = "Предохранитель.Код_типа_предохранителя"},
    ActualAllocationRow(0),
    ClimaticAllocationRow(0),
    {.Caption = "I$_nom$~, А:", .Name = "FloatEditInom", .Kind = cckFloat, .Get = MemberGet<&I::Inom>,
     .Set = MemberSet<&I::SetInom>, .Max = 10000000},
    {.Caption = "Тип патрона:", .Name = "ComboEditFuseHolderTypeID", .Kind = cckCombo,
     .Get = MemberGet<&I::FuseHolderTypeID>, .Set = MemberSet<&I::SetFuseHolderTypeID>, .Dict = pdFuseHolderType,
     .Button = "SpeedButtonFuseHolderDict", .Hint = "Редактор справочника\r\nтипов патронов предохранителей",
     .Column = "Предохранитель.Код_типа_патрона"},
};

// The id comes from the control, not from the object. A value that converts to no number gives 0,
// which both callers treat as no type.
int32_t TypeOf(TTableCard& Card) {
  return TCardFields::ControlValue(*Card.Field(QStringLiteral("TypeEdit"))).toInt();
}

}  // namespace preventer_rows

// Splits the common tree's levels at the semicolons and adds one level at index 1, right below the
// first. The split gives at least one element, so that index is always valid. A type of 10 kV and
// 100 A gets the node "10кВ / 100А" there.
QString PreventerTreeColumns(const TSQLDialect& Dialect) {
  QStringList levels = TypeTreeColumns(Dialect).split(QLatin1Char(';'));
  // LTRIM drops a blank the server's conversion may put before the digits; it would show in the
  // node's text.
  auto number = [&](const char* Column) {
    return QStringLiteral("LTRIM(") + Dialect.SQLNumToStr + QStringLiteral("(") + QString::fromLatin1(Column) +
           QStringLiteral("))");
  };
  // The new level must hold no semicolon of its own, since the levels are joined by that sign
  // again.
  levels.insert(1, number("Unom") + Dialect.SQLConcat + QStringLiteral("'кВ / '") + Dialect.SQLConcat +
                       number("Inom") + Dialect.SQLConcat + QStringLiteral("'А'"));
  return levels.join(QLatin1Char(';'));
}

TPreventerFrm::TPreventerFrm(QWidget* Owner)
    : TTableCard(QStringLiteral("TPreventerFrm"), Owner, preventer_rows::kFace, preventer_rows::kRows, true) {
  Field(QStringLiteral("TypeEdit"))->OnChange = [this] { TypePicked(); };
}

void TPreventerFrm::BeforeLoad() {
  // Cleared on each load, or a fuse without a class would keep the class found by an earlier load.
  FUnomID = 0;
  if (IPowerObject* fuse = DataObj()) {
    // The fuse's class comes from its type: a fuse without one has none.
    auto* p = dynamic_cast<IPowerPreventer*>(fuse);
    if (p && p->PreventerTypeID() > 0) FUnomID = fuse->UnomID();
    // The owner is also asked when the fuse has a type but still reports class 0.
    if (FUnomID == 0) FUnomID = OwnerVoltageClass(fuse);
  }
  // A card without a data object gets here too and is logged the same way; the load goes on.
  if (FUnomID == 0)
    LogMessage(QStringLiteral("Не удалось определить класс напряжения предохранителя: Класс напряжения "
                              "предохранителя и родительского объекта неизвестен "));
  TCardField* type = Field(QStringLiteral("TypeEdit"));
  type->Source.Texts = PreventerTreeColumns(*SQLDialect());
  // An empty filter puts no condition on Unom. With a known class the range keeps, for example, a
  // 0.4 kV type out of the tree of a 10 kV fuse.
  type->Source.Filter = FUnomID > 0 ? VoltageClassSQLRange(FUnomID, QStringLiteral("Unom")) : QString();
}

// A picked type proposes its rated current and holder; no type keeps them.
void TPreventerFrm::TypePicked() {
  if (const int32_t id = preventer_rows::TypeOf(*this); id > 0) {
    PreventerTypeRecord r;
    LoadPreventerTypeRecord(id, r);
    // Overwrites what the two fields hold, typed values included, so it may run on a pick only and
    // not on a load.
    Fields().SetControlValue(*Field(QStringLiteral("FloatEditInom")), r.Inom);
    Fields().SetControlValue(*Field(QStringLiteral("ComboEditFuseHolderTypeID")), r.FuseHolderTypeID);
  }
  // Runs without a type as well: FillTypical then adds nothing, and no data of the former type are
  // filled in.
  RebuildTypical();
}

void TPreventerFrm::FillTypical(TTypicalData& Data) {
  const int32_t id = preventer_rows::TypeOf(*this);
  if (id <= 0) return;
  using R = PreventerTypeRecord;
  R r;
  LoadPreventerTypeRecord(id, r);
  // The unchecked cast relies on the row's kind, cckTreeCombo; with another kind in kRows it would
  // no longer hold.
  Data.Main(static_cast<TTreeEdit*>(Control(QStringLiteral("TypeEdit")))->text());
  Data.Rows<R>(r, {{"U$_nom$~, кВ", &R::Unom},
                   {"U$_рабочее$~, кВ", &R::Uwork_max},
                   {"I$_nom$~, А", &R::Inom},
                   {"I$_nom$~ вставки, А", &R::Inom_ins},
                   {"I$_nom$~ патрона, А", &R::Inom_socket},
                   {"I$_отключения$~ nom, кА", &R::Ioff_nom},
                   {"I$_отключения$~ min, кА", &R::Ioff_min},
                   {"I$_отключения$~ max, кА", &R::Ioff_max},
                   {"Масса, кг", &R::Weight},
                   {"Масса заземляемого элемента, кг", &R::Weight_ground}});
  // The record holds only ids for these three, so each is shown through its dictionary.
  Data.DictText(QStringLiteral("Тип контактов"), pdFuseClipsType, r.FuseClipsTypeID);
  Data.DictText(QStringLiteral("Тип патрона"), pdFuseHolderType, r.FuseHolderTypeID);
  Data.DictText(QStringLiteral("Тип изолятора"), pdStandoffInsulatorType, r.StandoffInsulatorTypeID);
}

}  // namespace tavex
