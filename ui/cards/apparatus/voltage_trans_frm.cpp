/*
 * Shows and edits one voltage transformer through a table of rows, adding what the table cannot
 * express. BeforeLoad narrows the type list and fills the winding scheme lists from the stored
 * type, AfterLoad then corrects and completes the loaded controls, and from there the OnChange
 * handlers keep the schemes, the connection group and the typical data in step with the chosen
 * type. After loading, the methods read the type from its control and not from the object, so they
 * follow a choice that is not saved yet. PostFrame adds the phase check before the ordinary save.
 */
#include "ui/cards/apparatus/voltage_trans_frm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "controls/edits/date_time_edits.h"
#include "core/text/windings.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/dialect/dialect.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/transformers_interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/base/typical_data.h"
#include "ui/cards/protection/object_defences.h"
#include "ui/cards/switching/switching_pages.h"

namespace tavex {

namespace voltage_trans_rows {

using V = IPowerVoltageTransformer;

// The order of the pages gives the numbers used by .Page in the rows: 0 is "Общие данные", the
// default, and 1 is "Силовая часть". The cadastre and typical data pages have no grid, so a row
// with .Page = 2 or 3 would make BuildCardFace throw.
const TCardFace kFace{"VoltageTransFrm", 360, 300,
                      {{"Общие данные", "CommonSheet"},
                       {"Силовая часть", "PowerSheet"},
                       {"Кадастр", "TabSheetCadastre", cpkCadastre},
                       {"Типовые данные", "DictSheet", cpkTypical}}};

// Names no dictionary or items, because the list depends on the design of the type and is filled
// by FillSchemes. Page 1 is "Силовая часть".
constexpr TCardRow Scheme(const char* Caption, const char* Name, TCardGet Get, TCardSet Set) {
  return {.Page = 1, .Caption = Caption, .Name = Name, .Kind = cckCombo, .Get = Get, .Set = Set};
}

// The type filter follows the owner (BeforeLoad); the scheme lists the
// type's design. Every field marks the card, loads and numbers included.
const TCardRow kRows[] = {
    NameRow(0),
    {.Caption = "Тип трансформатора:", .Name = "TypeEdit", .Kind = cckCombo, .Get = MemberGet<&V::VoltageTransTypeID>,
     .Set = MemberSet<&V::SetVoltageTransTypeID>, .Required = "Необходимо указать тип трансформатора ", .Dict = pdVoltageTransType,
     .Table = "Справочник_трансформаторов_напряжения", .Key = "Код_типа_трансформатора", .Texts = "Описание",
     .Order = "Описание", .Button = "VoltageTransTypeButton", .Hint = "Редактор справочника\r\nтрансформаторов напряжения",
     .Column = "Трансформатор_напряжения.Код_типа_трансформатора"},
    ClimaticAllocationRow(0),
    ActualAllocationRow(0),
    {.Caption = "Марка масла:", .Name = "OilEdit", .Kind = cckCombo, .Get = MemberGet<&V::OilModelID>,
     .Set = MemberSet<&V::SetOilModelID>, .Dict = pdOilModel, .Table = "Справочник_марок_масла", .Key = "Код_марки_масла",
     .Texts = "Описание", .Button = "OilTypeButton", .Hint = "Редактор справочника\r\nмарок масла", .Flags = crTypical,
     .Column = "Трансформатор_напряжения.Код_марки_масла"},
    {.Caption = "Фаза установки:", .Name = "PhaseEdit", .Kind = cckTextCombo, .Get = MemberGet<&V::Phase>,
     .Set = MemberSet<&V::SetPhase>, .Items = "A;B;C"},
    {.Caption = "Номер в Госреестре:", .Name = "RegisterNumEdit", .Kind = cckText, .Get = MemberGet<&V::RegisterNum>,
     .Set = MemberSet<&V::SetRegisterNum>, .Column = "Трансформатор_напряжения.Номер_в_госреестре"},
    {.Caption = "Номер пломбы:", .Name = "SealNumEdit", .Kind = cckText, .Get = MemberGet<&V::SealNum>,
     .Set = MemberSet<&V::SetSealNum>, .Column = "Трансформатор_напряжения.Номер_пломбы"},
    // Shown only: the last verification.
    {.Caption = "Дата поверки:", .Name = "CheckDateEdit", .Kind = cckDate, .Flags = crOptional},
    InColumn(Scheme("Схема обмоток ВН:", "WindTypeEdit1", MemberGet<&V::WindingSchemeHVID>, MemberSet<&V::SetWindingSchemeHVID>),
             "Трансформатор_напряжения.Код_схемы_обмотки_ВН"),
    InColumn(Scheme("Схема обмоток СН:", "WindTypeEdit2", MemberGet<&V::WindingSchemeMVID>, MemberSet<&V::SetWindingSchemeMVID>),
             "Трансформатор_напряжения.Код_схемы_обмотки_СН"),
    InColumn(Scheme("Схема обмоток НН:", "WindTypeEdit3", MemberGet<&V::WindingSchemeLVID>, MemberSet<&V::SetWindingSchemeLVID>),
             "Трансформатор_напряжения.Код_схемы_обмотки_НН"),
    {.Page = 1, .Caption = "Сдвиг фаз ВН-СН:", .Name = "LaggingEdit1", .Kind = cckInteger,
     .Get = MemberGet<&V::Lagging_Hi_Me>, .Set = MemberSet<&V::SetLagging_Hi_Me>, .Max = 12},
    {.Page = 1, .Caption = "Сдвиг фаз ВН-НН:", .Name = "LaggingEdit2", .Kind = cckInteger,
     .Get = MemberGet<&V::Lagging_Hi_Lo>, .Set = MemberSet<&V::SetLagging_Hi_Lo>, .Max = 12},
    {.Page = 1, .Caption = "Группа соединения обмоток:", .Name = "WindingGroupEdit", .Kind = cckText},
    {.Page = 1, .Caption = "Фактическая нагрузка (ВА) осн:", .Name = "ActualLoadPriEdit", .Kind = cckFloat,
     .Get = MemberGet<&V::ActualLoadPri>, .Set = MemberSet<&V::SetActualLoadPri>, .Max = 10000000},
    {.Page = 1, .Caption = "Фактическая нагрузка (ВА) доп:", .Name = "ActualLoadAddEdit", .Kind = cckFloat,
     .Get = MemberGet<&V::ActualLoadAdd>, .Set = MemberSet<&V::SetActualLoadAdd>, .Max = 10000000},
};

// The combos FillSchemes refills. The names must match those of the Scheme rows above, since the
// controls are found by name.
const char* const kSchemes[] = {"WindTypeEdit1", "WindTypeEdit2", "WindTypeEdit3"};

}  // namespace voltage_trans_rows

TVoltageTransFrm::TVoltageTransFrm(QWidget* Owner)
    : TTransformerCard(QStringLiteral("TVoltageTransFrm"), Owner, voltage_trans_rows::kFace,
                       voltage_trans_rows::kRows) {
  for (const char* name : {"RegisterNumEdit", "SealNumEdit"})
    if (auto* edit = dynamic_cast<QLineEdit*>(Control(QString::fromLatin1(name)))) edit->setMaxLength(20);
  // Both values are worked out by the card, in UpdateWindingGroup and AfterLoad, and their rows
  // have no setter, so typed text would not reach the object.
  for (const char* name : {"WindingGroupEdit", "CheckDateEdit"})
    if (auto* edit = dynamic_cast<TCustomComplexEdit*>(Control(QString::fromLatin1(name)))) edit->SetReadOnly(true);
  Field(QStringLiteral("TypeEdit"))->OnChange = [this] { TypePicked(); };
  // These five and the type are the inputs of the connection group. The type has its own handler,
  // which ends with the same update.
  for (const char* name : {"WindTypeEdit1", "WindTypeEdit2", "WindTypeEdit3", "LaggingEdit1", "LaggingEdit2"})
    Field(QString::fromLatin1(name))->OnChange = [this] { UpdateWindingGroup(); };
}

bool TVoltageTransFrm::InGroup() const {
  // A card without an object, or an object without an owner, counts as outside a group.
  ComPtr<IPowerObject> owner = DataObj() ? DataObj()->OwnerObject() : ComPtr<IPowerObject>();
  return owner && owner->ObjectTypeID() == potVoltageTransGroup;
}

bool TVoltageTransFrm::TypeIsSinglePhase() const {
  // The const_cast is there only to reach Field from a const method; the control is read, not
  // changed.
  const int32_t id = TCardFields::ControlValue(*const_cast<TVoltageTransFrm*>(this)->Field(QStringLiteral("TypeEdit"))).toInt();
  // No type chosen is treated as not single-phase.
  if (id <= 0) return false;
  VoltageTransTypeRecord r;
  LoadVoltageTransTypeRecord(id, r);
  return r.IsMonophase != 0;
}

// Types of the owner's class: single-phase inside a group, the others
// (flag false or empty) elsewhere.
void TVoltageTransFrm::BeforeLoad() {
  const QString range = VoltageClassSQLRange(OwnerUnomIDOf(DataObj()), QStringLiteral("Unom"));
  std::shared_ptr<const TSQLDialect> d = SQLDialect();
  // An empty range means no limit by class. The AND is joined on only when there is a range,
  // otherwise the filter would begin with a bare AND.
  const QString join = range.isEmpty() ? QString() : range + QStringLiteral(" AND ");
  // The flag may be NULL as well as false, and comparing NULL with false is not true in SQL, hence
  // the separate IS NULL half. The class range is repeated in both halves: stated only in the
  // first, it would let types of any class with a false flag through the second.
  Field(QStringLiteral("TypeEdit"))->Source.Filter =
      InGroup() ? join + QStringLiteral("Является_однофазным = ") + d->SQLTrue
                : QStringLiteral("(") + join + QStringLiteral("Является_однофазным IS NULL) OR (") + join +
                      QStringLiteral("Является_однофазным = ") + d->SQLFalse + QStringLiteral(")");
  // The phase belongs to a member of a group, so elsewhere the row is hidden with its label.
  SetCardRowVisible(this, QStringLiteral("PhaseEdit"), InGroup());
  auto* v = dynamic_cast<IPowerVoltageTransformer*>(DataObj());
  bool single = false;
  // Taken from the object, as the controls do not hold its values yet at this point.
  if (v && v->VoltageTransTypeID() > 0) {
    VoltageTransTypeRecord r;
    LoadVoltageTransTypeRecord(v->VoltageTransTypeID(), r);
    single = r.IsMonophase != 0;
  }
  // The lists must be filled before the load, so that the stored scheme ids find an item to
  // select.
  FillSchemes(single);
}

void TVoltageTransFrm::FillSchemes(bool SinglePhase) {
  for (const char* name : voltage_trans_rows::kSchemes) {
    auto* combo = static_cast<QComboBox*>(Control(QString::fromLatin1(name)));
    // Kept as an id and not as an index, because the refilled list may hold other items at the
    // same positions.
    const int32_t chosen = GetComboValueID(combo);
    FillWindingSchemeCombo(combo, false, SinglePhase);
    if (chosen > 0) SelectComboValue(combo, chosen);
  }
}

void TVoltageTransFrm::AfterLoad() {
  // The base goes first: it finishes its own work on the loaded controls, and the lines below then
  // override or complete them.
  TTransformerCard::AfterLoad();
  // Outside a group the phase is shown empty, so a stored one is written empty.
  if (!InGroup()) Fields().SetControlValue(*Field(QStringLiteral("PhaseEdit")), QString());
  // An object that is not stored yet has no id, so it is not asked for past works.
  ComPtr<IPowerWork> check = DataObj() && DataObj()->Id() > 0 ? DataObj()->GetLastWork(WorkClassesConstants(10))
                                                                : ComPtr<IPowerWork>();
  // Written without a work too, as 0.0, so no date from an earlier load stays in the field.
  Fields().SetControlValue(*Field(QStringLiteral("CheckDateEdit")), check ? double(check->EndDateReal()) : 0.0);
  // Comes last because it reads the type, scheme and shift controls.
  UpdateWindingGroup();
}

void TVoltageTransFrm::UpdateWindingGroup() {
  const int32_t id = TCardFields::ControlValue(*Field(QStringLiteral("TypeEdit"))).toInt();
  QString text;
  // With no type the text stays empty and is still written below, which clears a group shown for
  // an earlier choice.
  if (id > 0) {
    auto value = [this](const char* Name) { return TCardFields::ControlValue(*Field(QString::fromLatin1(Name))).toInt(); };
    // An empty scheme or shift arrives as 0, the result of toInt() on a value that is no number.
    // The group is formatted by the rules of a three-winding transformer, with the type's design
    // passed separately.
    text = FormatWindingGroup(ObjectKindNumber(potTransformer3W), TypeIsSinglePhase(), value("WindTypeEdit1"),
                              value("WindTypeEdit2"), value("WindTypeEdit3"), value("LaggingEdit1"),
                              value("LaggingEdit2"));
  }
  Fields().SetControlValue(*Field(QStringLiteral("WindingGroupEdit")), text);
}

// A picked type brings its climatic execution and its design's schemes.
void TVoltageTransFrm::TypePicked() {
  const int32_t id = TCardFields::ControlValue(*Field(QStringLiteral("TypeEdit"))).toInt();
  if (id > 0) {
    VoltageTransTypeRecord r;
    LoadVoltageTransTypeRecord(id, r);
    // Replaces the climatic execution already on the card, so one set by hand has to be set again
    // after the type is changed.
    Fields().SetControlValue(*Field(QStringLiteral("ClimaticAllocationEdit")), r.ClimaticAllocationID);
    // Must run before UpdateWindingGroup, which reads the scheme combos this refills.
    FillSchemes(r.IsMonophase != 0);
  }
  // Runs without a type as well, and then clears the group.
  UpdateWindingGroup();
  RebuildTypical();
}

// A single-phase type needs its phase.
bool TVoltageTransFrm::PostFrame() {
  auto* phase = static_cast<QComboBox*>(Control(QStringLiteral("PhaseEdit")));
  auto* name = dynamic_cast<QLineEdit*>(NameEdit());
  // The check waits until both a name and a type are given; a missing type has its own message in
  // the row's Required. An index below 0 is Qt's sign that nothing is selected.
  if (name && !name->text().isEmpty() && TCardFields::ControlValue(*Field(QStringLiteral("TypeEdit"))).toInt() > 0 &&
      TypeIsSinglePhase() && phase->currentIndex() < 0) {
    ui::MessageDlg(QStringLiteral("Необходимо указать фазу установки"), ui::mtError, ui::mbOKOnly);
    // The page is switched before the visibility test: a control on a tab that is not current is
    // not visible, and it would miss the focus.
    PageControl()->setCurrentIndex(0);
    if (phase->isVisible()) phase->setFocus();
    return false;
  }
  return TTableCard::PostFrame();
}

void TVoltageTransFrm::FillTypical(TTypicalData& Data) {
  const int32_t id = TCardFields::ControlValue(*Field(QStringLiteral("TypeEdit"))).toInt();
  if (id > 0) {
    using R = VoltageTransTypeRecord;
    R r;
    LoadVoltageTransTypeRecord(id, r);
    // The name is the text shown in the combo, so the page matches the card even before the choice
    // is saved.
    Data.Main(QStringLiteral("Трансформатор: ") + static_cast<QComboBox*>(Control(QStringLiteral("TypeEdit")))->currentText());
    // In the captions "$_" starts a lower index and "$~" ends it, so "U$_nom$~" shows "nom" as the
    // index of U. Each caption is paired with the record member whose value it shows.
    Data.Rows<R>(r, {{"U$_nom$~, кВ", &R::Unom},
                     {"U$_наиб. рабочее$~, кВ", &R::U_max_work},
                     {"U$_nom$~ первичной, В", &R::Unom_primary},
                     {"U$_nom$~ основ. вторичной, В", &R::Unom_main_secondary},
                     {"U$_nom$~ доп. вторичной, В", &R::Unom_extra_secondary},
                     {"S$_nom$~, ВА", &R::Snom},
                     {"S$_nom$~ дополн., ВА", &R::Snom_extra},
                     {"Предельная мощность, ВА", &R::S_limit},
                     {"I$_термич. стойкости$~, кА", &R::I_Term},
                     {"t$_термич. стойкости$~, с", &R::t_Term}});
    Data.DictText(QStringLiteral("Класс точности"), QStringLiteral("Справочник_классов_точности_тр_напр"),
                  QStringLiteral("Код_класса_точности_тр_напр"), QStringLiteral("Описание"), r.AccurGradeID);
    Data.Rows<R>(r, {{"Длина", &R::Length}, {"Ширина", &R::Width}, {"Высота", &R::Height},
                     {"Масса масла, кг", &R::OilWeight}, {"Масса, кг", &R::Weight}});
    // The type's own climatic execution, which may differ from the one chosen on the card.
    Data.DictText(QStringLiteral("Климатическое исполнение и категория размещения"),
                  QStringLiteral("DictClimaticAllocations"), QStringLiteral("ID"), QStringLiteral("Description"),
                  r.ClimaticAllocationID);
    Data.Check(QStringLiteral("Является однофазным"), r.IsMonophase != 0);
    Data.Check(QStringLiteral("Является емкостным"), r.IsCapacitive != 0);
    Data.Integer(QStringLiteral("Период поверки"), r.CheckPeriod, 0, 10);
  }
  // Outside the condition because the oil grade is chosen on the card, not taken from the type,
  // and so has data to show without a type.
  AddOilRows(Data);
}

}  // namespace tavex
