/*
 * Builds the property cards for two-winding, three-winding, split-winding and auto transformers
 * and for linear regulators. Row tables tie card fields to getters and setters of the object, and
 * the card classes add what the tables cannot express. Picking a type loads its catalogue record,
 * copies rated values into the controls and rebuilds the typical data; the tree-based cards also
 * refill the tapping schemes, whose tap ranges go straight into the object. FOwnerUnomID remembers
 * the owner's voltage class last used to filter the type list: BeforeLoad sets it and
 * ReloadExtraData compares against it. The two-winding card can also move its transformer to
 * another place before saving.
 */
#include "ui/cards/apparatus/transformer_frm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "core/log/log.h"
#include <QHBoxLayout>
#include <QPushButton>

#include "controls/edits/numeric_edits.h"
#include "controls/trees/tree_edit.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/transformers_interfaces.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/base/type_tree.h"
#include "ui/cards/base/typical_data.h"
#include "ui/cards/protection/object_defences.h"
#include "ui/cards/switching/switching_pages.h"
#include "ui/cards/apparatus/transformer_place.h"

namespace tavex {

namespace trans2w_rows {

using T = IPowerTransformer;
using W = IPowerTransformer2W;

// The order of the pages matters: rows refer to them by index (0 common, 1 power), and the
// TTrans2WFrm constructor takes widget(2) as the cadastre page. The linear regulator takes over
// this page list and the three-winding kinds copy the whole face, so a page inserted here shifts
// the indexes on those cards too.
const TCardFace kFace{"Trans2WFrm", 380, 330,
                      {{"Общие данные", "CommonSheet"},
                       {"Силовая часть", "PowerSheet"},
                       {"Кадастр", "TabSheetCadastre", cpkCadastre},
                       {"Типовые данные", "DictSheet", cpkTypical}}};

// Shorthand for a catalogue combo row. It leaves Required, Order, Flags and Column unset, so a row
// that needs a column is wrapped in InColumn, and one that needs other members is written out in
// full, as the oil row is.
constexpr TCardRow Combo(int Page, const char* Caption, const char* Name, TCardGet Get, TCardSet Set, int32_t Dict,
                         const char* Table, const char* Key, const char* Texts, const char* Button, const char* Hint) {
  // Designated initializers must follow the order in which TCardRow declares its members, so
  // reordering that struct stops this from compiling.
  return {.Page = Page, .Caption = Caption, .Name = Name, .Kind = cckCombo, .Get = Get, .Set = Set, .Dict = Dict,
          .Table = Table, .Key = Key, .Texts = Texts, .Button = Button, .Hint = Hint};
}
// Shorthand for a float row whose upper limit is Max. Passing nullptr for Get and Set makes a
// field with no link to the object, which is how the second rated-power field is declared.
constexpr TCardRow Number(int Page, const char* Caption, const char* Name, TCardGet Get, TCardSet Set, double Max) {
  return {.Page = Page, .Caption = Caption, .Name = Name, .Kind = cckFloat, .Get = Get, .Set = Set, .Max = Max};
}

// The tree's levels and filter follow the server and the owner (BeforeLoad);
// the schemes follow the type chosen.
const TCardRow kRows[] = {
    NameRow(0),
    {.Caption = "Марка:", .Name = "TypeEdit", .Kind = cckTreeCombo, .Get = MemberGet<&W::TransformerTypeID>,
     .Set = MemberSet<&W::SetTransformerTypeID>, .Required = "Необходимо указать тип трансформатора ", .Dict = pdTrans2WType,
     .Table = "Справочник_двухобм_тр", .Key = "Код_типа_трансформатора", .Button = "TransTypeButton",
     .Hint = "Редактор справочника\r\nдвухобмоточных трансформаторов",
     .Column = "Двухобмоточный_трансформатор.Код_типа_трансформатора"},
    Number(0, "S$_nom$~, МВА:", "SnomEdit", MemberGet<&T::Snom>, MemberSet<&T::SetSnom>, 1E8),
    ClimaticAllocationRow(0, "Редактор справочника\r\nклиматических исполнений и\r\nкатегорий размещения"),
    ActualAllocationRow(0, "Редактор справочника\r\nклиматических исполнений"),
    InColumn(Combo(0, "Фундамент:", "BasisEdit", MemberGet<&T::BasisTypeID>, MemberSet<&T::SetBasisTypeID>, pdBasisType,
                   "Справочник_типов_фундаментов", "Код_типа_фундамента", "Описание", "BasisTypeButton",
                   "Редактор справочника\r\nтипов фундаментов"),
             "Трансформатор.Код_типа_фундамента"),
    {.Caption = "Марка масла:", .Name = "OilEdit", .Kind = cckCombo, .Get = MemberGet<&T::OilModelID>,
     .Set = MemberSet<&T::SetOilModelID>, .Dict = pdOilModel, .Table = "Справочник_марок_масла", .Key = "Код_марки_масла",
     .Texts = "Описание", .Button = "OilTypeButton", .Hint = "Редактор справочника\r\nмарок масла", .Flags = crTypical,
     .Column = "Трансформатор.Код_марки_масла"},
    InColumn(Combo(0, "Газозащита:", "GasEdit", MemberGet<&T::GasProtectionTypeID>, MemberSet<&T::SetGasProtectionTypeID>, pdGasProtectType,
                   "Справочник_типов_газозащиты", "Код_типа_газозащиты", "Описание", "GasProtectionButton",
                   "Редактор справочника\r\nтипов газозащиты"),
             "Трансформатор.Код_типа_газозащиты"),
    InColumn(Combo(0, "Приборы контроля температуры:", "TempControl1Edit", MemberGet<&T::TempControl1TypeID>,
                   MemberSet<&T::SetTempControl1TypeID>, pdTransTempControl, "DictTransTempControllers", "ID", "Description",
                   "TransTempControl1Button", "Редактор справочника приборов контроля температуры трансформаторов"),
             "Трансформатор.TemperatureControllerTypeID1"),
    InColumn(Combo(0, "", "TempControl2Edit", MemberGet<&T::TempControl2TypeID>, MemberSet<&T::SetTempControl2TypeID>, pdTransTempControl,
                   "DictTransTempControllers", "ID", "Description", "TransTempControl2Button",
                   "Редактор справочника приборов контроля температуры трансформаторов"),
             "Трансформатор.TemperatureControllerTypeID2"),
    {.Caption = "Степень защиты: IP", .Name = "IPProtectionLevelEdit", .Kind = cckText,
     .Get = MemberGet<&T::IPProtectionLevel>, .Set = MemberSet<&T::SetIPProtectionLevel>,
     .Column = "Трансформатор.IPProtectionLevel"},
    InColumn(Combo(0, "Класс нагревостойкости:", "HeatResistanceEdit", MemberGet<&T::HeatResistanceClass>,
                   MemberSet<&T::SetHeatResistanceClass>, pdHeatResistanceClasses, "DictTransHeatResistanceClasses", "ID", "Description",
                   "HeatResistanceButton", "Редактор справочника\r\nклассов нагревостойкости"),
             "Трансформатор.HeatResistanceClassID"),
    {.Caption = "Для собственных нужд:", .Name = "IsAuxilaryCheck", .Kind = cckCheck,
     .Get = MemberGet<&T::IsAuxilary>, .Set = MemberSet<&T::SetIsAuxilary>},
    // Mirrors SnomEdit; only that one is written.
    Number(1, "S$_nom$~, МВА:", "SnomEdit2", nullptr, nullptr, 1E8),
    InColumn(Combo(1, "Группа обмоток:", "WindingGroupEdit", MemberGet<&T::WindingGroupID>, MemberSet<&T::SetWindingGroupID>,
                   pdTrans2WWindingGroups, "DictTrans2WWindingGroups", "ID", "Description", "WindingGroupButton",
                   "Редактор справочника\r\nгрупп соединения обмоток\r\nдвухобмоточных трансформаторов"),
             "Двухобмоточный_трансформатор.WindingGroupID"),
    Number(1, "Потери ХХ, кВт:", "IdleLeakEdit", MemberGet<&W::IdleLeakage>, MemberSet<&W::SetIdleLeakage>, 1E9),
    Number(1, "Ток ХХ, %:", "IdleCurrEdit", MemberGet<&W::IdleCurrent>, MemberSet<&W::SetIdleCurrent>, 1E10),
    Number(1, "Потери КЗ, кВт:", "SCLeakEdit", MemberGet<&W::ShortCircuitLeakage>,
           MemberSet<&W::SetShortCircuitLeakage>, 1E10),
    Number(1, "U$_к$~, %:", "UkEdit", MemberGet<&W::Uk>, MemberSet<&W::SetUk>, 1E10),
    InColumn(Combo(1, "Схема отпаек:", "TappingSchemeEdit", MemberGet<&T::TappingSchemeID>, MemberSet<&T::SetTappingSchemeID>,
                   pdTrans2WTappingScheme, "Спр_отпаек_двухобм_тр", "Код_схемы_отпаек", "Описание", "TappingSchemeButton",
                   "Редактор справочника\r\nсхем отпаек"),
             "Двухобмоточный_трансформатор.Код_схемы_отпаек"),
    Number(1, "I$_nom$~ ВН, А:", "FloatEditInomHV", MemberGet<&T::InomHV>, MemberSet<&T::SetInomHV>, 1E9),
    Number(1, "I$_nom$~ НН, А:", "FloatEditInomLV", MemberGet<&T::InomLV>, MemberSet<&T::SetInomLV>, 1E10),
};

// The series, then the series with the rated power in kVA, then the type.
QString TypeLevels() { return TypeTreeColumns(ttsHyphen, {{QStringLiteral("Snom*1000"), QString()}}); }

}  // namespace trans2w_rows

// Sets up what the transformer cards share: the defences button and the link between the two
// rated-power fields. Field() is tested for null here because a row table may lack either power
// field, and then that half of the link is left out.
TTransformerCard::TTransformerCard(const QString& ClassName, QWidget* Owner, const TCardFace& Face,
                                   std::span<const TCardRow> Rows)
    : TTableCard(ClassName, Owner, Face, Rows, true) {
  FDefences = new QPushButton(QStringLiteral("УРЗА..."), this);
  FDefences->setObjectName(QStringLiteral("DefencesButton"));
  // Index 0 puts the button ahead of the widgets already in the card's button row.
  FWidgets.Buttons->insertWidget(0, FDefences);
  QObject::connect(FDefences, &QPushButton::clicked, this, [this] {
    // The id is tested again at the click, because the enabled state is refreshed only after a
    // load and after a save. An object without a positive id opens nothing.
    if (DataObj() && DataObj()->Id() > 0) ShowObjectDefences(DataObj());
  });
  // The two rated-power fields follow each other (on the cards that have them).
  if (TCardField* snom = Field(QStringLiteral("SnomEdit")))
    snom->OnChange = [this] { SetFields({{"SnomEdit2", FieldValue("SnomEdit")}}); };
  // SnomEdit2 has no setter, so a value typed on the power page reaches the object only by being
  // copied into SnomEdit, which has one.
  if (TCardField* snom2 = Field(QStringLiteral("SnomEdit2")))
    snom2->OnChange = [this] { SetFields({{"SnomEdit", FieldValue("SnomEdit2")}}); };
}

int32_t TTransformerCard::OwnerUnomID() const { return OwnerUnomIDOf(DataObj()); }

// Builds the condition that limits the type list to one voltage class: class 5 gives
// "Код_класса_напряжения = 5". An owner class of 0 gives a null string instead of a comparison
// with 0.
QString TTransformerCard::TypeFilter(int32_t OwnerUnomID) {
  return OwnerUnomID ? QStringLiteral("Код_класса_напряжения = %1").arg(OwnerUnomID) : QString();
}

// Reads what the control shows now, which may differ from the object until the card is saved. A
// name missing from the row table gives an invalid QVariant, and toInt() turns that into 0, so
// callers that test for a positive id need no separate check for a missing field.
QVariant TTransformerCard::FieldValue(const char* Name) {
  TCardField* f = Field(QString::fromLatin1(Name));
  return f ? TCardFields::ControlValue(*f) : QVariant();
}

// Writes to the controls, not to the object. Names without a row on this card are skipped, so a
// caller may list a field that only some cards have.
void TTransformerCard::SetFields(std::initializer_list<std::pair<const char*, QVariant>> Values) {
  for (const auto& [name, value] : Values)
    if (TCardField* f = Field(QString::fromLatin1(name))) Fields().SetControlValue(*f, value);
}

// SnomEdit2 has no getter, so loading the object cannot fill it; it takes its value from SnomEdit
// once that one is loaded. Overrides must call this first to keep both the mirror field and the
// button state right.
void TTransformerCard::AfterLoad() {
  if (Field(QStringLiteral("SnomEdit"))) SetFields({{"SnomEdit2", FieldValue("SnomEdit")}});
  FDefences->setEnabled(DataObj() && DataObj()->Id() > 0);
}

void TTransformerCard::SaveButtonClick(QObject* Sender) {
  // The base save runs first because it may give a new object its id, and the button's state is
  // worked out from that id.
  TTableCard::SaveButtonClick(Sender);
  FDefences->setEnabled(DataObj() && DataObj()->Id() > 0);
}

// Adds the data of the oil grade now chosen in the combo, saved or not. With no grade chosen, or
// on a card without OilEdit, the id is 0 and nothing is added.
void TTransformerCard::AddOilRows(TTypicalData& Data) {
  const int32_t oil = FieldValue("OilEdit").toInt();
  if (oil <= 0) return;
  OilTypeRecord grade;
  LoadOilTypeRecord(oil, grade);
  // The unchecked cast needs OilEdit to stay a plain combo row (cckCombo); a tree combo has a
  // different control class.
  AddOilGradeRows(Data, grade, static_cast<QComboBox*>(Control(QStringLiteral("OilEdit")))->currentText());
}

// Rows must contain both TypeEdit and TappingSchemeEdit, since their fields are used below without
// a null test. The handlers reach CopyType of the derived card, which is possible because they run
// on later changes and not during this constructor. MediumRanges decides whether the
// medium-voltage tap ranges are written as well.
TTreeTransformerCard::TTreeTransformerCard(const QString& ClassName, QWidget* Owner, const TCardFace& Face,
                                           std::span<const TCardRow> Rows, PowerObjectTypesConstants TypeCode,
                                           bool MediumRanges)
    : TTransformerCard(ClassName, Owner, Face, Rows), FTypeCode(TypeCode), FMediumRanges(MediumRanges) {
  Field(QStringLiteral("TypeEdit"))->OnChange = [this] { TypePicked(); };
  // Choosing a scheme updates the object's tap ranges immediately, while the scheme id itself
  // stays in the control until the card is saved.
  Field(QStringLiteral("TappingSchemeEdit"))->OnChange = [this] {
    WriteSchemeRanges(FieldValue("TappingSchemeEdit").toInt());
  };
}

// Selects schemes bound to the type together with those bound to none. Type 7 gives "... IS NULL
// OR ... = 7"; a negative id is raised to 0, so the text stays a valid comparison when no type is
// chosen.
QString SchemeFilter(int32_t TypeID) {
  return QStringLiteral("Код_типа_трансформатора IS NULL OR Код_типа_трансформатора = %1").arg(std::max(TypeID, 0));
}

// Prepares the sources of both lists before they are filled. The controls do not yet show this
// object, so the type that limits the schemes is read from the object through the row's getter,
// with 0 when there is no object.
void TTreeTransformerCard::BeforeLoad() {
  FOwnerUnomID = OwnerUnomID();
  TCardField* type = Field(QStringLiteral("TypeEdit"));
  // The levels include the rated power as Snom*1000, so a type of 6.3 MVA stands under 6300. They
  // are set on every load because ReloadExtraData may have switched the field to a flat list.
  type->Source.Texts = trans2w_rows::TypeLevels();
  type->Source.Filter = TypeFilter(FOwnerUnomID);
  // Drops the flat list's order, which ReloadExtraData may have left behind and which does not
  // belong to the tree levels.
  type->Source.Order.clear();
  Field(QStringLiteral("TappingSchemeEdit"))->Source.Filter =
      SchemeFilter(type->Get && DataObj() ? type->Get(DataObj()).toInt() : 0);
}

// The stored scheme's ranges hold in the object; a reload shows what is stored.
void TTreeTransformerCard::AfterLoad() {
  // The base must finish first, though the ranges depend only on the scheme shown in the combo,
  // which the load has filled by now.
  TTransformerCard::AfterLoad();
  WriteSchemeRanges(FieldValue("TappingSchemeEdit").toInt());
}

// The schemes of the type now chosen and of no type, set to the stored one.
void TTreeTransformerCard::FillSchemes() {
  TCardField* scheme = Field(QStringLiteral("TappingSchemeEdit"));
  // The filter follows the type in the control, not the one in the object: the new type has just
  // been picked and is not stored yet.
  scheme->Source.Filter = SchemeFilter(FieldValue("TypeEdit").toInt());
  FillCombo(static_cast<QComboBox*>(scheme->Control), scheme->Source.Table, scheme->Source.Key, scheme->Source.Texts,
            scheme->Source.Filter, QString());
  // The combo returns to the scheme held by the object, so a scheme chosen but not saved gives way
  // when the type changes. The ranges are then written for that same scheme, so that ranges left
  // by the unsaved choice do not stay in the object beside the stored scheme.
  const int32_t stored = scheme->Get && DataObj() ? scheme->Get(DataObj()).toInt() : 0;
  Fields().SetControlValue(*scheme, stored);
  WriteSchemeRanges(stored);
}

// A type picked by the user brings its rated values and its schemes.
void TTreeTransformerCard::TypePicked() {
  // The schemes are refilled even when the type is cleared, which leaves only those bound to no
  // type. Rated values are copied only for a positive id, so clearing the type keeps the numbers
  // already entered. The typical data is rebuilt last, for both cases.
  FillSchemes();
  if (const int32_t id = FieldValue("TypeEdit").toInt(); id > 0) CopyType(id);
  RebuildTypical();
}

// The scheme's tap ranges go into the object at once (only what differs,
// so a reload leaves a stored object unmodified).
void TTreeTransformerCard::WriteSchemeRanges(int32_t SchemeID) {
  auto* t = dynamic_cast<IPowerTransformer*>(DataObj());
  // The cast gives null when there is no object or it is no transformer. A scheme id of 0 or less
  // also returns here, so removing the scheme keeps the ranges the object already has.
  if (!t || SchemeID <= 0) return;
  TransTappingSchemeRecord r;
  LoadTransTappingSchemeRecord(FTypeCode, SchemeID, r);
  // Each setter is called only on a real difference: with 2 steps stored and 2 in the scheme
  // nothing is called, with 9 in the scheme the count is set.
  if (t->HVPositiveSwCount() != r.HVPositiveSwCount) t->SetHVPositiveSwCount(r.HVPositiveSwCount);
  if (t->HVPositiveSwScale() != r.HVPositiveSwScale) t->SetHVPositiveSwScale(r.HVPositiveSwScale);
  if (t->HVNegativeSwCount() != r.HVNegativeSwCount) t->SetHVNegativeSwCount(r.HVNegativeSwCount);
  if (t->HVNegativeSwScale() != r.HVNegativeSwScale) t->SetHVNegativeSwScale(r.HVNegativeSwScale);
  auto* m = dynamic_cast<IPowerTransformer3W*>(DataObj());
  // Two conditions guard the medium side: a two-winding object fails the cast, and the
  // split-winding kind, whose rows use the same three-winding interface, is kept out by the flag.
  if (!m || !FMediumRanges) return;
  if (m->MVPositiveSwCount() != r.MVPositiveSwCount) m->SetMVPositiveSwCount(r.MVPositiveSwCount);
  if (m->MVPositiveSwScale() != r.MVPositiveSwScale) m->SetMVPositiveSwScale(r.MVPositiveSwScale);
  if (m->MVNegativeSwCount() != r.MVNegativeSwCount) m->SetMVNegativeSwCount(r.MVNegativeSwCount);
  if (m->MVNegativeSwScale() != r.MVNegativeSwScale) m->SetMVNegativeSwScale(r.MVNegativeSwScale);
}

// A changed owner class offers that class's types as a flat list.
void TTreeTransformerCard::ReloadExtraData() {
  const int32_t unom = OwnerUnomID();
  // The list is rebuilt only when the class has really changed, since refilling it costs a query
  // and resets the control. The new class is stored at once, so the next call with the same owner
  // leaves the list alone.
  if (unom != FOwnerUnomID) {
    FOwnerUnomID = unom;
    TCardField* type = Field(QStringLiteral("TypeEdit"));
    // The chosen type is read before the refill, which replaces the list's contents, and is set
    // again afterwards so that a change of owner class does not by itself drop the user's choice.
    const int32_t chosen = TCardFields::ControlValue(*type).toInt();
    type->Source.Texts = QStringLiteral("Описание");
    type->Source.Filter = TypeFilter(unom);
    type->Source.Order = QStringLiteral("Snom, Описание");
    FillTreeCombo(static_cast<TTreeEdit*>(type->Control), type->Source.Table, type->Source.Key, type->Source.Texts,
                  type->Source.Filter, type->Source.Order);
    Fields().SetControlValue(*type, chosen);
  }
  TTableCard::ReloadExtraData();
}

// Adds the placement combo to the cadastre page by hand. It is not in the row table, so the
// row-driven load and save do not touch it: AfterLoad fills it, PostFrame acts on it, and the
// signal connected here marks the card as modified.
TTrans2WFrm::TTrans2WFrm(QWidget* Owner)
    : TTreeTransformerCard(QStringLiteral("TTrans2WFrm"), Owner, trans2w_rows::kFace, trans2w_rows::kRows,
                           potTransformer2W, false) {
  QWidget* cadastre = PageControl()->widget(2);
  auto* row = new QHBoxLayout;
  FPlacement = new QComboBox(cadastre);
  FPlacement->setObjectName(QStringLiteral("PlacementEdit"));
  FPlacement->setEditable(true);
  auto* label = new QLabel(QStringLiteral("Размещение:"), cadastre);
  label->setObjectName(QStringLiteral("PlacementEditLabel"));
  row->addWidget(label);
  row->addWidget(FPlacement, 1);
  // The cast is unchecked and relies on the cadastre page having a box layout; the layout takes
  // over the new row.
  static_cast<QBoxLayout*>(cadastre->layout())->addLayout(row);
  QObject::connect(FPlacement, &QComboBox::editTextChanged, this, [this] {
    // editTextChanged also fires when code changes the text, so the flag keeps a plain load from
    // marking the card as modified.
    if (!FLoadingPlacement) SetModified(true);
  });
}

// The place is shown from the network above the transformer; a failure is
// logged and leaves the former place.
void TTrans2WFrm::AfterLoad() {
  TTreeTransformerCard::AfterLoad();
  FLoadingPlacement = true;
  try {
    FPlacement->clear();
    FPlacement->addItems(PlacementNames());
    // Adding items to an empty QComboBox selects the first one. The text is emptied before the
    // lookup, which may throw, so that the first name in the list is not mistaken for this
    // transformer's place.
    FPlacement->setEditText(QString());
    FPlacement->setEditText(TransformerPlacement(DataObj()));
    // The former place is read back from the combo instead of being kept from the lookup, so
    // PostFrame compares two texts that have passed through the same control.
    FFormerPlacement = FPlacement->currentText();
  } catch (const std::exception& e) {
    LogMessage(QStringLiteral("TTrans2WFrm.ReloadFrame: Не удалось определить размещение трансформатора: ") +
               QString::fromUtf8(e.what()));
  }
  FLoadingPlacement = false;
}

// The refusals of the name and the type come before the move dialog; a
// cancelled or refused move writes nothing.
bool TTrans2WFrm::PostFrame() {
  auto* name = dynamic_cast<QLineEdit*>(NameEdit());
  // When the name is empty or no type is chosen, the move is skipped and control goes straight to
  // the base, which makes its own refusal. The user is then not asked about a move for a card that
  // cannot be saved.
  const bool named = name && !name->text().isEmpty() && FieldValue("TypeEdit").toInt() > 0;
  // The place shown again, in other case or with blanks, is no move.
  const QString place = FPlacement->currentText().trimmed();
  // MoveTransformer stands last in the condition, so it runs only for a named card whose place
  // differs. With "Зал 1" shown before, the text " зал 1 " compares equal and starts no move. A
  // false result ends the save before the base writes the fields.
  if (named && place.compare(FFormerPlacement.trimmed(), Qt::CaseInsensitive) != 0 && !MoveTransformer(DataObj(), place))
    return false;
  return TTreeTransformerCard::PostFrame();
}

// Puts the rated values into the controls only; the object is not changed here. Both power fields
// are listed, so they agree without relying on the change handlers.
void TTrans2WFrm::CopyType(int32_t TypeID) {
  Transformer2WTypeRecord r;
  LoadTransformer2WTypeRecord(TypeID, r);
  SetFields({{"SnomEdit", r.Snom},
             {"SnomEdit2", r.Snom},
             {"IdleLeakEdit", r.IdleLeakage},
             {"SCLeakEdit", r.ShortCircuitLeakage},
             {"UkEdit", r.Uk},
             {"IdleCurrEdit", r.IdleCurrent},
             {"ClimaticAllocationEdit", r.ClimaticAllocationID}});
}

// Describes the type shown in the control, so the page follows a pick before it is saved. Without
// a type only the oil rows can appear.
void TTrans2WFrm::FillTypical(TTypicalData& Data) {
  const int32_t id = TCardFields::ControlValue(*Field(QStringLiteral("TypeEdit"))).toInt();
  if (id > 0) {
    using R = Transformer2WTypeRecord;
    R r;
    LoadTransformer2WTypeRecord(id, r);
    Data.Main(QStringLiteral("Трансформатор: ") + static_cast<TTreeEdit*>(Control(QStringLiteral("TypeEdit")))->text());
    // The captions are paired with member pointers into the record, so a row shows whatever field
    // its pointer names. Captions and pointers must be changed together.
    Data.Rows<R>(r, {{"S$_nom$~, МВА", &R::Snom},
                     {"U$_nom$~ ВН, кВ", &R::Unom_Hi},
                     {"U$_nom$~ НН, кВ", &R::Unom_Lo},
                     {"Потери ХХ акт., кВт", &R::IdleLeakage},
                     {"Потери КЗ, кВт", &R::ShortCircuitLeakage},
                     {"U$_к$~, %", &R::Uk},
                     {"Ток ХХ, %", &R::IdleCurrent},
                     {"Длина, мм", &R::Length},
                     {"Ширина, мм", &R::Width},
                     {"Высота, мм", &R::Height},
                     {"Полная масса, т", &R::Weight},
                     {"Масса выемной части, т", &R::ExtrWeight},
                     {"Масса масла, т", &R::OilWeight},
                     {"Транспортная масса, т", &R::TransportWeight}});
    // UnomID is the identifier of a voltage class and not a voltage, so it is converted to kV here
    // and cannot go into the list of plain record fields above.
    Data.Number(QStringLiteral("Класс напряжения, кВ"), VoltageClassToKV(r.UnomID));
    Data.DictText(QStringLiteral("Климатическое исполнение и категория размещения"),
                  QStringLiteral("DictClimaticAllocations"), QStringLiteral("ID"), QStringLiteral("Description"),
                  r.ClimaticAllocationID);
    Data.Check(QStringLiteral("Является однофазным"), r.IsMonophase != 0);
  }
  AddOilRows(Data);
}


namespace linear_rows {

using T = IPowerTransformer;
using L = IPowerLinearControl;
using trans2w_rows::Combo;
using trans2w_rows::Number;

// Uses the page list of trans2w_rows::kFace while the program's globals are being initialized.
// Within one source file that happens in order of definition, so this must stay below the object
// it reads.
const TCardFace kFace{"LinearControlFrm", 360, 300, trans2w_rows::kFace.Pages};

// The type list's filter follows the owner (BeforeLoad).
const TCardRow kRows[] = {
    NameRow(0),
    {.Caption = "Марка:", .Name = "TypeEdit", .Kind = cckCombo, .Get = MemberGet<&L::TransformerTypeID>,
     .Set = MemberSet<&L::SetTransformerTypeID>, .Required = "Необходимо указать тип трансформатора ", .Dict = pdLinearControlType,
     .Table = "Справочник_линейных_регуляторов", .Key = "Код_типа_трансформатора", .Texts = "Описание",
     .Order = "Snom, Описание", .Button = "TransTypeButton", .Hint = "Редактор справочника\r\nлинейных регуляторов",
     .Column = "Линейный_регулятор.Код_типа_трансформатора"},
    ClimaticAllocationRow(0),
    ActualAllocationRow(0),
    InColumn(Combo(0, "Фундамент:", "BasisEdit", MemberGet<&T::BasisTypeID>, MemberSet<&T::SetBasisTypeID>, pdBasisType,
                   "Справочник_типов_фундаментов", "Код_типа_фундамента", "Описание", "BasisTypeButton",
                   "Редактор справочника\r\nтипов фундаментов"),
             "Трансформатор.Код_типа_фундамента"),
    {.Caption = "Марка масла:", .Name = "OilEdit", .Kind = cckCombo, .Get = MemberGet<&T::OilModelID>,
     .Set = MemberSet<&T::SetOilModelID>, .Dict = pdOilModel, .Table = "Справочник_марок_масла", .Key = "Код_марки_масла",
     .Texts = "Описание", .Button = "OilTypeButton", .Hint = "Редактор справочника\r\nмарок масла", .Flags = crTypical,
     .Column = "Трансформатор.Код_марки_масла"},
    InColumn(Combo(0, "Газозащита:", "GasEdit", MemberGet<&T::GasProtectionTypeID>, MemberSet<&T::SetGasProtectionTypeID>, pdGasProtectType,
                   "Справочник_типов_газозащиты", "Код_типа_газозащиты", "Описание", "GasProtectionButton",
                   "Редактор справочника\r\nтипов газозащиты"),
             "Трансформатор.Код_типа_газозащиты"),
    Number(0, "S$_nom$~, МВА:", "SnomEdit", MemberGet<&T::Snom>, MemberSet<&T::SetSnom>, 1E8),
    {.Page = 1, .Caption = "Коэфф. трансформ.:", .Name = "TurnRatioEdit", .Kind = cckInteger,
     .Get = MemberGet<&L::TurnRatio>, .Set = MemberSet<&L::SetTurnRatio>, .Max = 10000},
    // Mirrors SnomEdit; only that one is written.
    Number(1, "S$_nom$~, МВА:", "SnomEdit2", nullptr, nullptr, 1E8),
    Number(1, "Потери ХХ min, кВт:", "IdleLeakageMinEdit", MemberGet<&L::IdleLeakage_min>,
           MemberSet<&L::SetIdleLeakage_min>, 1E9),
    Number(1, "Потери ХХ max, кВт:", "IdleLeakageMaxEdit", MemberGet<&L::IdleLeakage_max>,
           MemberSet<&L::SetIdleLeakage_max>, 1E10),
    Number(1, "Потери КЗ, кВт:", "CSLeakageEdit", MemberGet<&L::ShortCircuitLeakage>,
           MemberSet<&L::SetShortCircuitLeakage>, 1E10),
    Number(1, "Ток ХХ, min %:", "IdleCurrMinEdit", MemberGet<&L::Iidle_min>, MemberSet<&L::SetIidle_min>, 1E10),
    Number(1, "Ток ХХ, max %:", "IdleCurrMaxEdit", MemberGet<&L::Iidle_max>, MemberSet<&L::SetIidle_max>, 1E10),
};

}  // namespace linear_rows

// Derives from TTransformerCard directly: the type is a plain combo and there are no tapping
// schemes, so the tree and range handling is not needed. The TypeEdit row is required, as its
// field is used without a test.
TLinearControlFrm::TLinearControlFrm(QWidget* Owner)
    : TTransformerCard(QStringLiteral("TLinearControlFrm"), Owner, linear_rows::kFace, linear_rows::kRows) {
  Field(QStringLiteral("TypeEdit"))->OnChange = [this] { TypePicked(); };
}

void TLinearControlFrm::BeforeLoad() {
  // Only the filter has to be set on a load, because the text column and the order of this list
  // are fixed in its row and are not changed later.
  FOwnerUnomID = OwnerUnomID();
  Field(QStringLiteral("TypeEdit"))->Source.Filter = TypeFilter(FOwnerUnomID);
}

// A picked type brings its rated values (not the turn ratio nor the climatic allocation).
void TLinearControlFrm::TypePicked() {
  const int32_t id = FieldValue("TypeEdit").toInt();
  // With the type cleared the numbers stay as they are, while the typical data below is still
  // rebuilt, so it no longer describes the former type.
  if (id > 0) {
    LinearControlTypeRecord r;
    LoadLinearControlTypeRecord(id, r);
    SetFields({{"SnomEdit", r.Snom},
               {"SnomEdit2", r.Snom},
               {"IdleLeakageMinEdit", r.IdleLeakage_min},
               {"IdleLeakageMaxEdit", r.IdleLeakage_max},
               {"CSLeakageEdit", r.ShortCircuitLeakage},
               {"IdleCurrMinEdit", r.Iidle_min},
               {"IdleCurrMaxEdit", r.Iidle_max}});
  }
  RebuildTypical();
}

void TLinearControlFrm::ReloadExtraData() {
  const int32_t unom = OwnerUnomID();
  if (unom != FOwnerUnomID) {
    FOwnerUnomID = unom;
    // Same steps as on the tree cards: remember the chosen type, refill for the new class, then
    // restore the choice. The list keeps its form here, so only the filter changes. The base
    // reload follows whether or not the class has changed.
    TCardField* type = Field(QStringLiteral("TypeEdit"));
    const int32_t chosen = TCardFields::ControlValue(*type).toInt();
    type->Source.Filter = TypeFilter(unom);
    FillCombo(static_cast<QComboBox*>(type->Control), type->Source.Table, type->Source.Key, type->Source.Texts,
              type->Source.Filter, type->Source.Order);
    Fields().SetControlValue(*type, chosen);
  }
  TTableCard::ReloadExtraData();
}

void TLinearControlFrm::FillTypical(TTypicalData& Data) {
  const int32_t id = FieldValue("TypeEdit").toInt();
  if (id > 0) {
    using R = LinearControlTypeRecord;
    R r;
    LoadLinearControlTypeRecord(id, r);
    // TypeEdit is a plain QComboBox on this card, so the name comes from currentText(); the tree
    // cards cast the same field to TTreeEdit instead.
    Data.Main(QStringLiteral("Линейный регулятор: ") + static_cast<QComboBox*>(Control(QStringLiteral("TypeEdit")))->currentText());
    Data.Number(QStringLiteral("S$_nom$~, МВА"), r.Snom);
    Data.Check(QStringLiteral("Вольтодобавочный"), r.IsBooster != 0);
    Data.Rows<R>(r, {{"U$_nom$~ ВН, кВ", &R::Unom_Hi},
                     {"U$_nom$~ НН, кВ", &R::Unom_Lo},
                     {"U$_nom$~ регулир.обм.$~ +", &R::Unom_regul_plus},
                     {"U$_nom$~ регулир.обм.$~ -", &R::Unom_regul_minus},
                     {"I$_nom$~ регулир.обм.$~", &R::Inom_regul},
                     {"Потери ХХ$_min$~, кВт", &R::IdleLeakage_min},
                     {"Потери ХХ$_max$~, кВт", &R::IdleLeakage_max},
                     {"Потери КЗ, кВт", &R::ShortCircuitLeakage},
                     {"U$_k$~ min, %", &R::Uk_min},
                     {"U$_k$~ max, %", &R::Uk_max},
                     {"I$_kхх$~ min, %", &R::Iidle_min},
                     {"I$_kхх$~ max, %", &R::Iidle_max},
                     {"Длина, мм", &R::Length},
                     {"Ширина, мм", &R::Width},
                     {"Высота, мм", &R::Height},
                     {"Масса, т", &R::Weight},
                     {"Масса выемн.части, т", &R::WeightExtr},
                     {"Масса масла, т", &R::OilWeight}});
    Data.Check(QStringLiteral("Является однофазным"), r.IsMonophase != 0);
    Data.Number(QStringLiteral("Класс напряжения, кВ"), VoltageClassToKV(r.UnomID));
  }
  AddOilRows(Data);
}

}  // namespace tavex

namespace tavex {

// Describes how one kind of three-winding card differs from the others: its catalogues,
// dictionaries, column names and two flags. kKinds fills the members by position, so their order
// here must match the entries there; the two neighbouring bool members could be swapped without a
// compile error.
struct TTrans3WKind {
  PowerObjectTypesConstants TypeCode;
  const char* ClassName;
  const char* FormName;
  const char* Table;
  int32_t Dict;
  const char* Button;
  const char* Hint;
  const char* WindingTable;
  int32_t WindingDict;
  const char* SchemeTable;
  int32_t SchemeDict;
  bool Split;  // two low-voltage windings ("НН1", "НН2") in place of "СН" and "НН"
  bool Auto;   // the autotransformer: a comment, no oil rows, medium ranges
  // The kind's own columns of the type, the winding group and the tapping scheme.
  const char* TypeColumn;
  const char* WindingColumn;
  const char* SchemeColumn;
};

namespace trans3w_rows {

using T = IPowerTransformer;
using W = IPowerTransformer3W;
using trans2w_rows::Number;

// The position of an entry is also its index in the row cache of RowsOf, and the first entry
// serves as the fallback of KindOf.
const TTrans3WKind kKinds[] = {
    {potTransformer3W, "TTrans3WFrm", "Trans3WFrm", "Справочник_трехобм_тр", pdTrans3WType, "Trans3WButton",
     "Редактор справочника\r\nтрехобмоточных трансформаторов", "DictTrans3WWindingGroups", pdTrans3WWindingGroups,
     "Спр_отпаек_трехобм_тр", pdTrans3WTappingScheme, false, false, "Трехобмоточный_трансформатор.Код_типа_трансформатора",
     "Трехобмоточный_трансформатор.WindingGroupID", "Трехобмоточный_трансформатор.Код_схемы_отпаек"},
    {potTransformerSW, "TTransSWFrm", "TransSWFrm", "Справочник_тр_расщ_обм", pdTransSWType, "TransSWTypeButton",
     "Редактор справочника\r\nтрансформаторов с расщепленной обмоткой", "DictTransSWWindingGroups",
     pdTransSWWindingGroups, "Спр_отпаек_тр_расщ_обм", pdTransSWTappingScheme, true, false,
     "Трансформатор_расщ_обм.Код_типа_трансформатора", "Трансформатор_расщ_обм.WindingGroupID",
     "Трансформатор_расщ_обм.Код_схемы_отпаек"},
    {potAutoTransformer, "TAutoTransFrm", "AutoTransFrm", "Справочник_автотрансформаторов", pdAutoTransType,
     "AutoTransTypeButton", "Редактор справочника\r\nавтотрансформаторов", "DictTransAutoWindingGroups",
     pdTransAutoWindingGroups, "Спр_отпаек_автотранс", pdAutoTransTappingScheme, false, true,
     "Автотрансформатор.Код_типа_трансформатора", "Автотрансформатор.WindingGroupID", "Автотрансформатор.Код_схемы_отпаек"},
};

// Returns a reference to the table entry itself, which RowsOf needs to work out its index. A type
// code not in the table gets the three-winding entry.
const TTrans3WKind& KindOf(PowerObjectTypesConstants TypeCode) {
  for (const TTrans3WKind& k : kKinds)
    if (k.TypeCode == TypeCode) return k;
  return kKinds[0];
}

// The rows of a kind: the first page as on the two-winding card with the
// kind's type catalogue, then the power part with three windings.
const std::vector<TCardRow>& RowsOf(const TTrans3WKind& K) {
  // Each kind's rows are built at its first use and then shared by later cards of that kind. There
  // is one vector for each entry of kKinds, so a new kind needs a larger array as well.
  static std::vector<TCardRow> rows[3];
  // The subtraction gives the entry's index, 0 to 2, and holds only for a reference into kKinds; a
  // copy of an entry would give a meaningless index.
  std::vector<TCardRow>& r = rows[&K - kKinds];
  if (!r.empty()) return r;
  // Copies the first page of the two-winding card, so a row added to that page appears on these
  // cards too. The power page is not copied, because its rows below need the three-winding
  // interface.
  for (const TCardRow& row : trans2w_rows::kRows)
    if (row.Page == 0) r.push_back(row);
  // The type row is found by position: the name row must stay first and TypeEdit second in
  // trans2w_rows::kRows. Its caption, key, tree control and required message are kept, while the
  // accessors, catalogue and column are replaced.
  TCardRow& type = r[1];
  type.Get = MemberGet<&W::TransformerTypeID>;
  type.Set = MemberSet<&W::SetTransformerTypeID>;
  type.Dict = K.Dict;
  type.Table = K.Table;
  type.Button = K.Button;
  type.Hint = K.Hint;
  type.Column = K.TypeColumn;
  // Split changes only the captions. The medium winding's members are shown as НН1 and the low
  // winding's as НН2, so SCLeak1Edit uses the Hi_Me loss in both cases, under "ВН-НН1" or "ВН-СН".
  const bool s = K.Split;
  r.push_back(Number(1, "S$_nom$~, МВА:", "SnomEdit2", nullptr, nullptr, 1E11));
  r.push_back({.Page = 1, .Caption = "Группа обмоток:", .Name = "WindingGroupEdit", .Kind = cckCombo,
               .Get = MemberGet<&T::WindingGroupID>, .Set = MemberSet<&T::SetWindingGroupID>, .Dict = K.WindingDict,
               .Table = K.WindingTable, .Key = "ID", .Texts = "Description", .Button = "WindingGroupButton",
               .Hint = "Редактор справочника\r\nгрупп соединения обмоток\r\nдвухобмоточных трансформаторов",
               .Column = K.WindingColumn});
  r.push_back(Number(1, K.Auto ? "Потери ХХ, кВА:" : "Потери ХХ, кВт:", "IdleLeakEdit", MemberGet<&W::IdleLeakage>,
                     MemberSet<&W::SetIdleLeakage>, 1E11));
  r.push_back(Number(1, "Ток ХХ, %:", "IdleCurrEdit", MemberGet<&W::IdleCurrent>, MemberSet<&W::SetIdleCurrent>, 1E10));
  r.push_back(Number(1, s ? "Потери КЗ ВН-НН1, кВт:" : "Потери КЗ ВН-СН, кВт:", "SCLeak1Edit",
                     MemberGet<&W::ShortCircuitLeakage_Hi_Me>, MemberSet<&W::SetShortCircuitLeakage_Hi_Me>, 1E11));
  r.push_back(Number(1, s ? "Потери КЗ ВН-НН2, кВт:" : "Потери КЗ ВН-НН, кВт:", "SCLeak2Edit",
                     MemberGet<&W::ShortCircuitLeakage_Hi_Lo>, MemberSet<&W::SetShortCircuitLeakage_Hi_Lo>, 1E11));
  r.push_back(Number(1, s ? "Потери КЗ НН1-НН2, кВт:" : "Потери КЗ СН-НН, кВт:", "SCLeak3Edit",
                     MemberGet<&W::ShortCircuitLeakage_Me_Lo>, MemberSet<&W::SetShortCircuitLeakage_Me_Lo>, 1E11));
  r.push_back(Number(1, s ? "U$_к$~ ВН-НН1, %:" : "U$_к$~ ВН-СН, %:", "Uk1Edit", MemberGet<&W::Uk_Hi_Me>,
                     MemberSet<&W::SetUk_Hi_Me>, 1E10));
  r.push_back(Number(1, s ? "U$_к$~ ВН-НН2, %:" : "U$_к$~ ВН-НН, %:", "Uk2Edit", MemberGet<&W::Uk_Hi_Lo>,
                     MemberSet<&W::SetUk_Hi_Lo>, 1E10));
  r.push_back(Number(1, s ? "U$_к$~ НН1-НН2, %:" : "U$_к$~ СН-НН, %:", "Uk3Edit", MemberGet<&W::Uk_Me_Lo>,
                     MemberSet<&W::SetUk_Me_Lo>, 1E10));
  r.push_back({.Page = 1, .Caption = "Схема отпаек:", .Name = "TappingSchemeEdit", .Kind = cckCombo,
               .Get = MemberGet<&T::TappingSchemeID>, .Set = MemberSet<&T::SetTappingSchemeID>, .Dict = K.SchemeDict,
               .Table = K.SchemeTable, .Key = "Код_схемы_отпаек", .Texts = "Описание", .Button = "TappingSchemeButton",
               .Hint = "Редактор справочника\r\nсхем отпаек", .Column = K.SchemeColumn});
  r.push_back(Number(1, "I$_nom$~ ВН, А:", "FloatEditInomHV", MemberGet<&T::InomHV>, MemberSet<&T::SetInomHV>, 1E11));
  r.push_back(Number(1, s ? "I$_nom$~ НН1, А:" : "I$_nom$~ СН, А:", "FloatEditInomMV", MemberGet<&W::InomMV>,
                     MemberSet<&W::SetInomMV>, 1E11));
  r.push_back(Number(1, s ? "I$_nom$~ НН2, А:" : "I$_nom$~ НН, А:", "FloatEditInomLV", MemberGet<&T::InomLV>,
                     MemberSet<&T::SetInomLV>, 1E11));
  return r;
}

TCardFace FaceOf(const TTrans3WKind& K) {
  // Works on a copy, since the two-winding card uses the original. Only the form name differs;
  // size and pages stay the same.
  TCardFace face = trans2w_rows::kFace;
  face.FormName = K.FormName;
  return face;
}

}  // namespace trans3w_rows

// The base arguments look the kind up again each time because FKind is initialized only after the
// base class is built. The negated Split flag becomes MediumRanges, so the three-winding and auto
// kinds get medium tap ranges and the split kind does not.
TTrans3WFrm::TTrans3WFrm(QWidget* Owner, PowerObjectTypesConstants TypeCode)
    : TTreeTransformerCard(QString::fromLatin1(trans3w_rows::KindOf(TypeCode).ClassName), Owner,
                           trans3w_rows::FaceOf(trans3w_rows::KindOf(TypeCode)),
                           trans3w_rows::RowsOf(trans3w_rows::KindOf(TypeCode)), TypeCode,
                           !trans3w_rows::KindOf(TypeCode).Split),
      FKind(trans3w_rows::KindOf(TypeCode)) {
  if (FKind.Auto) AddCommentMemo(0, QStringLiteral("Примечание:"), "CommentEdit");
}

// One record type serves the three kinds, and the type code tells the loader which kind the id
// belongs to. The values go to the controls only; for the split kind the Me fields hold the НН1
// data and the Lo fields the НН2 data.
void TTrans3WFrm::CopyType(int32_t TypeID) {
  Transformer3WTypeRecord r;
  LoadTransformer3WTypeRecord(FKind.TypeCode, TypeID, r);
  SetFields({{"SnomEdit", r.Snom},
             {"SnomEdit2", r.Snom},
             {"IdleLeakEdit", r.IdleLeakage},
             {"SCLeak1Edit", r.ShortCircuitLeakage_Hi_Me},
             {"SCLeak2Edit", r.ShortCircuitLeakage_Hi_Lo},
             {"SCLeak3Edit", r.ShortCircuitLeakage_Me_Lo},
             {"Uk1Edit", r.Uk_Hi_Me},
             {"Uk2Edit", r.Uk_Hi_Lo},
             {"Uk3Edit", r.Uk_Me_Lo},
             {"IdleCurrEdit", r.IdleCurrent},
             {"ClimaticAllocationEdit", r.ClimaticAllocationID}});
}

// Follows the type in the control, saved or not, and names the windings by kind as the power page
// does.
void TTrans3WFrm::FillTypical(TTypicalData& Data) {
  const int32_t id = FieldValue("TypeEdit").toInt();
  if (id > 0) {
    using R = Transformer3WTypeRecord;
    R r;
    LoadTransformer3WTypeRecord(FKind.TypeCode, id, r);
    const bool s = FKind.Split;
    Data.Main(static_cast<TTreeEdit*>(Control(QStringLiteral("TypeEdit")))->text());
    Data.Rows<R>(r, {{"S$_nom$~, МВА", &R::Snom},
                     {"U$_nom$~ ВН, кВ", &R::Unom_Hi},
                     {s ? "U$_nom$~ НН1, кВ" : "U$_nom$~ СН, кВ", &R::Unom_Me},
                     {s ? "U$_nom$~ НН2, кВ" : "U$_nom$~ НН, кВ", &R::Unom_Lo},
                     {"Потери ХХ, кВт", &R::IdleLeakage}});
    // These four rows appear only for the kinds with a medium winding, so their captions need no
    // split variant. The pairs after them are shown for all three kinds and choose their caption
    // by the flag.
    if (!s)
      Data.Rows<R>(r, {{"Потери КЗ ВН-СН, кВт", &R::ShortCircuitLeakage_Hi_Me},
                       {"Потери КЗ ВН-НН, кВт", &R::ShortCircuitLeakage_Hi_Lo},
                       {"Потери КЗ СН-НН, кВт", &R::ShortCircuitLeakage_Me_Lo},
                       {"U$_к$~ ВН-СН%", &R::Uk_Hi_Me}});
    Data.Rows<R>(r, {{s ? "U$_к$~, ВН-НH2%" : "U$_к$~, ВН-НH%", &R::Uk_Hi_Lo},
                     {s ? "U$_к$~, НH1-НН2%" : "U$_к$~, СН-НН%", &R::Uk_Me_Lo},
                     {"Ток ХХ, %", &R::IdleCurrent}});
    Data.Number(QStringLiteral("Класс напряжения, кВ"), VoltageClassToKV(r.UnomID));
    Data.Rows<R>(r, {{"Длина, мм", &R::Length},
                     {"Ширина, мм", &R::Width},
                     {"Высота, мм", &R::Height},
                     {"Полная масса, т", &R::Weight},
                     {"Масса выемной части, т", &R::ExtrWeight},
                     {"Масса масла, т", &R::OilWeight},
                     {"Транспортная масса, т", &R::TranspWeight}});
    Data.DictText(FKind.TypeCode == potTransformer3W ? QStringLiteral("Климатическое исполнение")
                                       : QStringLiteral("Климатическое исполнение и категория размещения"),
                  QStringLiteral("DictClimaticAllocations"), QStringLiteral("ID"), QStringLiteral("Description"),
                  r.ClimaticAllocationID);
    Data.Check(QStringLiteral("Является однофазным"), r.IsMonophase != 0);
  }
  // This stands outside the type check, so the oil data is shown even when no type is chosen. The
  // autotransformer leaves it out, although its card has the oil field from the shared first page.
  if (!FKind.Auto) AddOilRows(Data);
}

}  // namespace tavex
