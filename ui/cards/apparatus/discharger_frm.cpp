/*
 * Builds two cards from row tables: one for a single arrester, one for a group of arresters. On
 * the arrester card both a load and a picked type lead to ShowPhase, which reads the type's record
 * and decides whether the phase can be edited; a pick also rebuilds the type data. The phase
 * passes through its own getter and setter, which translate between an empty stored phase and the
 * text shown for it. The group card binds just its name and fills a table from the group's
 * children after the load.
 */
#include "ui/cards/apparatus/discharger_frm.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLocale>
#include <QTableWidget>

#include "controls/trees/tree_edit.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/types/type_library.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "platform/system/datetime.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/base/type_tree.h"
#include "ui/cards/base/typical_data.h"

namespace tavex {

namespace discharger_rows {

using I = IPowerDischarger;

// Has to stay equal to the first entry of the PhaseEdit items. If they differed, SetPhase would
// not recognise the entry and would store its text as a phase.
const QString kUnset = QStringLiteral("<не задано>");

const TCardFace kFace{"DischargerFrm", 312, 182,
                      {{"Общие данные", "CommonSheet"},
                       {"Кадастр", "TabSheetCadastre", cpkCadastre},
                       {"Типовые данные", "DictSheet", cpkTypical}}};

// The phase list's first item stands for no phase.
QVariant GetPhase(IPowerObject* Object) {
  // An object of another kind gives an invalid value instead of the unset text.
  auto* d = dynamic_cast<I*>(Object);
  if (!d) return QVariant();
  return d->Phase().isEmpty() ? kUnset : d->Phase();
}
// The reverse of GetPhase: the unset text is stored as an empty phase, and B is stored as B.
void SetPhase(IPowerObject* Object, const QVariant& Value) {
  if (auto* d = dynamic_cast<I*>(Object)) d->SetPhase(Value.toString() == kUnset ? QString() : Value.toString());
}

// A cleared measurement keeps the stored one.
template <void (I::*S)(double)>
void SetMeasured(IPowerObject* Object, const QVariant& Value) {
  // An empty value converts to 0 and so returns here before the setter is reached. With 27.5
  // stored, clearing the field leaves 27.5; an entered 0 does the same.
  if (Value.toDouble() <= 0) return;
  if (auto* d = dynamic_cast<I*>(Object)) (d->*S)(Value.toDouble());
}

// Breakdown voltage and leakage current are written through SetMeasured, unlike the operation
// count, which can be set to 0. PhaseEdit starts disabled and waits for ShowPhase to enable it.
const TCardRow kRows[] = {
    NameRow(0),
    // The tree's levels follow the server (BeforeLoad).
    {.Caption = "Тип:", .Name = "TypeEdit", .Kind = cckTreeCombo, .Get = MemberGet<&I::DischargerTypeID>,
     .Set = MemberSet<&I::SetDischargerTypeID>, .Required = "Необходимо указать тип разрядника", .Dict = pdDischargerType,
     .Table = "Справочник_типов_разрядников", .Key = "Код_типа_разрядника", .Button = "DischargerTypeButton",
     .Hint = "Редактор справочника\r\nтипов разрядников", .Column = "Разрядник.Код_типа_разрядника"},
    ClimaticAllocationRow(0),
    ActualAllocationRow(0),
    {.Caption = "Число срабатываний:", .Name = "OperationCountEdit", .Kind = cckInteger,
     .Get = MemberGet<&I::OperationCount>, .Set = MemberSet<&I::SetOperationCount>, .Max = 100000},
    {.Caption = "Напряжение пробоя, кВ:", .Name = "DischargeVoltageEdit", .Kind = cckFloat,
     .Get = MemberGet<&I::DischargeVoltage>, .Set = SetMeasured<&I::SetDischargeVoltage>, .Max = 1000000000,
     .Flags = crOptional},
    {.Caption = "Ток утечки при Uном, А:", .Name = "LeakCurrentEdit", .Kind = cckFloat,
     .Get = MemberGet<&I::LeakCurrent>, .Set = SetMeasured<&I::SetLeakCurrent>, .Max = 1000000000,
     .Flags = crOptional},
    {.Caption = "Регистратор срабатываний:", .Name = "RegistratorComboEdit", .Kind = cckCombo,
     .Get = MemberGet<&I::RegistratorTypeID>, .Set = MemberSet<&I::SetRegistratorTypeID>, .Dict = pdRegistratorTypes,
     .Table = "DictRegistrators", .Key = "ID", .Texts = "Description", .Button = "SpeedButton1",
     .Hint = "Редактор справочника регистраторов срабатываний", .Column = "Разрядник.Код_типа_регистратора"},
    {.Caption = "Фаза установки:", .Name = "PhaseEdit", .Kind = cckTextCombo, .Get = &GetPhase, .Set = &SetPhase,
     .Flags = crDisabled, .Items = "<не задано>;A;B;C"},
};

const TCardFace kGroupFace{"DischargerGroupFrm", 267, 246, {{"Общие", "CommonSheet"}}};
// The name is the one bound row, so the arrester table added in the constructor takes no part in
// saving.
const TCardRow kGroupRows[] = {NameRow(0, "Наименование:", "Необходимо указать наименование")};

// A value that is not a number converts to 0, which the callers treat as no type.
int32_t TypeOf(TTableCard& Card) {
  return TCardFields::ControlValue(*Card.Field(QStringLiteral("TypeEdit"))).toInt();
}

}  // namespace discharger_rows

TDischargerFrm::TDischargerFrm(QWidget* Owner)
    : TTableCard(QStringLiteral("TDischargerFrm"), Owner, discharger_rows::kFace, discharger_rows::kRows, true) {
  Field(QStringLiteral("TypeEdit"))->OnChange = [this] { TypePicked(); };
}

// The levels have to be in place before the load fills the tree.
void TDischargerFrm::BeforeLoad() { Field(QStringLiteral("TypeEdit"))->Source.Texts = TypeTreeColumns(); }

// Runs after the fields are filled, as the type is read from its control. A stored phase is
// therefore reset already on opening if the type is not single-phase.
void TDischargerFrm::AfterLoad() { ShowPhase(discharger_rows::TypeOf(*this)); }

// ShowPhase ignores a cleared type, while the rebuild runs in either case so that the old type's
// data does not remain.
void TDischargerFrm::TypePicked() {
  ShowPhase(discharger_rows::TypeOf(*this));
  RebuildTypical();
}

void TDischargerFrm::ShowPhase(int32_t TypeID) {
  // Without a type the phase keeps its state.
  if (TypeID <= 0) return;
  DischargerTypeRecord r;
  LoadDischargerTypeRecord(TypeID, r);
  const bool onePhased = r.OnePhased != 0;
  // For a single-phase type just the state changes: going from one such type to another keeps a
  // chosen B.
  SetCardRowEnabled(this, QStringLiteral("PhaseEdit"), onePhased);
  // The reset goes through the control, so SetPhase later turns it into an empty phase when the
  // card is saved.
  if (!onePhased) Fields().SetControlValue(*Field(QStringLiteral("PhaseEdit")), discharger_rows::kUnset);
}

void TDischargerFrm::FillTypical(TTypicalData& Data) {
  const int32_t id = discharger_rows::TypeOf(*this);
  if (id <= 0) return;
  using R = DischargerTypeRecord;
  R r;
  LoadDischargerTypeRecord(id, r);
  // Relies on TypeEdit being a tree combo in kRows, since the cast is not checked.
  Data.Main(static_cast<TTreeEdit*>(Control(QStringLiteral("TypeEdit")))->text());
  Data.Rows<R>(r, {{"U$_nom$~, кВ", &R::Unom},
                   {"U$_max$~, кВ", &R::Umax},
                   {"U$_пробивное min$~, кВ", &R::Udistr_min},
                   {"U$_пробивное max$~, кВ", &R::Udistr_max},
                   {"U$_пробивное импульс.$~, кВ", &R::Udistr_impact},
                   {"U$_нр$~, кДж/кВ", &R::SpecificPower},
                   {"L$_пути утечки$~, мм", &R::LeakLength},
                   {"I$_а$~, кА", &R::MaxAmpl},
                   {"I$_пр$~, мА", &R::Ipr},
                   {"U$_кл$~, кВ", &R::Ucl},
                   {"U$_остат.$~ при токе 125 А, кВ", &R::Uresid_125},
                   {"U$_остат.$~ при токе 250 А, кВ", &R::Uresid_250},
                   {"U$_остат.$~ при токе 500 А, кВ", &R::Uresid_500},
                   {"U$_остат.$~ при токе 2500 А, кВ", &R::Uresid_2500},
                   {"U$_остат.$~ при токе 3000 А, кВ", &R::Uresid_3000},
                   {"U$_остат.$~ при токе 5000 А, кВ", &R::Uresid_5000},
                   {"U$_остат.$~ при токе 10000 А, кВ", &R::Uresid_10000},
                   {"Высота, мм", &R::Height},
                   {"Масса, кг", &R::Weight},
                   {"I$_nom$~, А", &R::Inom}});
  // The card test expects this to be the last property, so new rows belong above it.
  Data.Check(QStringLiteral("Однофазный"), r.OnePhased != 0);
}

TDischargerGroupFrm::TDischargerGroupFrm(QWidget* Owner)
    : TTableCard(QStringLiteral("TDischargerGroupFrm"), Owner, discharger_rows::kGroupFace, discharger_rows::kGroupRows, false) {
  // The page is reached through the name control's parent, and its layout is taken to be a grid
  // without a check.
  QWidget* page = Control(QStringLiteral("NameEdit"))->parentWidget();
  auto* grid = static_cast<QGridLayout*>(page->layout());
  // The last row gives up its stretch so that the table added below gets the spare height. With 2
  // rows, row 1 loses it, the table goes into row 2 and that row is stretched.
  grid->setRowStretch(grid->rowCount() - 1, 0);
  // The page is the parent and deletes the table, so FGrid is a plain pointer.
  FGrid = new QTableWidget(5, 3, page);
  FGrid->setObjectName(QStringLiteral("DischargersStringGrid"));
  FGrid->setCornerButtonEnabled(false);
  // The headers' А, В and С are Cyrillic; the phases that pick a column are Latin.
  FGrid->setHorizontalHeaderLabels({QStringLiteral("фаза А"), QStringLiteral("фаза В"), QStringLiteral("фаза С")});
  FGrid->setVerticalHeaderLabels({QStringLiteral("Тип/марка"), QStringLiteral("Завод изготовитель"),
                                  QStringLiteral("Заводской номер"), QStringLiteral("Дата изготовления"),
                                  QStringLiteral("Дата ввода в эксплуатацию")});
  for (int c = 0; c < 3; ++c) FGrid->setColumnWidth(c, 100);
  FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->addWidget(FGrid, grid->rowCount(), 0, 1, 3);
  // addWidget has raised the row count by one, so the last index is now the table's own row.
  grid->setRowStretch(grid->rowCount() - 1, 1);
}

// The group itself is not re-read; its children are. A later arrester of a
// phase overwrites an earlier one.
void TDischargerGroupFrm::AfterLoad() {
  IPowerObject* group = DataObj();
  // A group without a positive id has not been stored yet, so there are no children to read and
  // the table stays blank.
  if (!group || group->Id() <= 0) return;
  auto dateText = [](TOleDate Date) {
    // A date below 1 counts as not set, so 0 shows the unset text instead of a calendar date.
    return Date < 1 ? discharger_rows::kUnset : QLocale().toString(DateTimeToQDateTime(Date).date(), QLocale::ShortFormat);
  };
  auto orUnset = [](const QString& Text) { return Text.isEmpty() ? discharger_rows::kUnset : Text; };
  // Has to precede the count, which would otherwise be taken from the children as they were
  // before.
  group->RefreshChildren();
  const int32_t count = group->ChildrenCount(potDischarger);
  for (int32_t i = 0; i < count; ++i) {
    // Holds the child while the raw interface pointer d is in use.
    ComPtr<IPowerObject> child = group->Children(potDischarger, i);
    auto* d = dynamic_cast<IPowerDischarger*>(child.get());
    if (!d) continue;
    // The index of the matching letter is the column, so C gives 2. An empty phase or any other
    // text gives -1 and the arrester is skipped.
    const int column = QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}.indexOf(d->Phase());
    if (column < 0) continue;
    // The order has to match the vertical headers set in the constructor, as the row number is the
    // index here.
    const QString texts[] = {d->DischargerType().Description, orUnset(d->FactoryString()),
                             orUnset(d->FactoryNumber()), dateText(d->MadeDate()), dateText(child->GetCreationDate())};
    // The table takes ownership of the new item and deletes the one it replaces, so overwriting a
    // column leaks nothing.
    for (int row = 0; row < 5; ++row) FGrid->setItem(row, column, new QTableWidgetItem(texts[row]));
  }
}

}  // namespace tavex
