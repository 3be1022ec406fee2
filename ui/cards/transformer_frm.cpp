/*
 * Builds the property cards of two-winding transformers and linear regulators from tables of rows,
 * where a row ties a control to a getter, a setter and, for lists, a dictionary. TTransformerCard
 * holds what both share: the paired rated-power fields, the defences button and the oil rows. The
 * derived cards set the filter of the type list by the owner's voltage class in BeforeLoad and
 * check it again in ReloadExtraData. Picking a type copies catalogue values into the controls and
 * rebuilds the typical data. Tap ranges have no controls and go straight from the scheme into the
 * object.
 */
#include "ui/cards/transformer_frm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

#include "controls/edits/numeric_edits.h"
#include "controls/trees/tree_edit.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/transformers_interfaces.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/base/type_tree.h"
#include "ui/cards/base/typical_data.h"
#include "ui/cards/object_defences.h"
#include "ui/cards/switching_pages.h"

namespace tavex {

namespace trans2w_rows {

using T = IPowerTransformer;
using W = IPowerTransformer2W;

// Rows refer to these pages by index, 0 for CommonSheet and 1 for PowerSheet. The linear
// regulator's card uses the same pages, so a new order here moves the fields of both cards.
const TCardFace kFace{"Trans2WFrm", 380, 330,
                      {{"Общие данные", "CommonSheet"},
                       {"Силовая часть", "PowerSheet"},
                       {"Кадастр", "TabSheetCadastre", cpkCadastre},
                       {"Типовые данные", "DictSheet", cpkTypical}}};

// Rows that also need Required, Order or Flags, such as OilEdit with crTypical, cannot be made
// with this helper and are written out in full.
constexpr TCardRow Combo(int Page, const char* Caption, const char* Name, TCardGet Get, TCardSet Set, int32_t Dict,
                         const char* Table, const char* Key, const char* Texts, const char* Button, const char* Hint) {
  return {.Page = Page, .Caption = Caption, .Name = Name, .Kind = cckCombo, .Get = Get, .Set = Set, .Dict = Dict,
          .Table = Table, .Key = Key, .Texts = Texts, .Button = Button, .Hint = Hint};
}
// Get and Set may be null for a field that shows a value but is not tied to the object, as
// SnomEdit2 does. There is an upper limit but no lower one to pass.
constexpr TCardRow Number(int Page, const char* Caption, const char* Name, TCardGet Get, TCardSet Set, double Max) {
  return {.Page = Page, .Caption = Caption, .Name = Name, .Kind = cckFloat, .Get = Get, .Set = Set, .Max = Max};
}

// The tree's levels and filter follow the server and the owner (BeforeLoad);
// the schemes follow the type chosen.
const TCardRow kRows[] = {
    NameRow(0),
    {.Caption = "Марка:", .Name = "TypeEdit", .Kind = cckTreeCombo, .Get = MemberGet<&W::TransformerTypeID>,
     .Set = MemberSet<&W::SetTransformerTypeID>, .Required = "Необходимо указать тип трансформатора ", .Dict = 32,
     .Table = "Справочник_двухобм_тр", .Key = "Код_типа_трансформатора", .Button = "TransTypeButton",
     .Hint = "Редактор справочника\r\nдвухобмоточных трансформаторов"},
    Number(0, "S$_nom$~, МВА:", "SnomEdit", MemberGet<&T::Snom>, MemberSet<&T::SetSnom>, 1E8),
    ClimaticAllocationRow(0, "Редактор справочника\r\nклиматических исполнений и\r\nкатегорий размещения"),
    ActualAllocationRow(0, "Редактор справочника\r\nклиматических исполнений"),
    Combo(0, "Фундамент:", "BasisEdit", MemberGet<&T::BasisTypeID>, MemberSet<&T::SetBasisTypeID>, 1,
          "Справочник_типов_фундаментов", "Код_типа_фундамента", "Описание", "BasisTypeButton",
          "Редактор справочника\r\nтипов фундаментов"),
    {.Caption = "Марка масла:", .Name = "OilEdit", .Kind = cckCombo, .Get = MemberGet<&T::OilModelID>,
     .Set = MemberSet<&T::SetOilModelID>, .Dict = 75, .Table = "Справочник_марок_масла", .Key = "Код_марки_масла",
     .Texts = "Описание", .Button = "OilTypeButton", .Hint = "Редактор справочника\r\nмарок масла", .Flags = crTypical},
    Combo(0, "Газозащита:", "GasEdit", MemberGet<&T::GasProtectionTypeID>, MemberSet<&T::SetGasProtectionTypeID>, 40,
          "Справочник_типов_газозащиты", "Код_типа_газозащиты", "Описание", "GasProtectionButton",
          "Редактор справочника\r\nтипов газозащиты"),
    Combo(0, "Приборы контроля температуры:", "TempControl1Edit", MemberGet<&T::TempControl1TypeID>,
          MemberSet<&T::SetTempControl1TypeID>, 157, "DictTransTempControllers", "ID", "Description",
          "TransTempControl1Button", "Редактор справочника приборов контроля температуры трансформаторов"),
    Combo(0, "", "TempControl2Edit", MemberGet<&T::TempControl2TypeID>, MemberSet<&T::SetTempControl2TypeID>, 157,
          "DictTransTempControllers", "ID", "Description", "TransTempControl2Button",
          "Редактор справочника приборов контроля температуры трансформаторов"),
    {.Caption = "Степень защиты: IP", .Name = "IPProtectionLevelEdit", .Kind = cckText,
     .Get = MemberGet<&T::IPProtectionLevel>, .Set = MemberSet<&T::SetIPProtectionLevel>},
    Combo(0, "Класс нагревостойкости:", "HeatResistanceEdit", MemberGet<&T::HeatResistanceClass>,
          MemberSet<&T::SetHeatResistanceClass>, 158, "DictTransHeatResistanceClasses", "ID", "Description",
          "HeatResistanceButton", "Редактор справочника\r\nклассов нагревостойкости"),
    {.Caption = "Для собственных нужд:", .Name = "IsAuxilaryCheck", .Kind = cckCheck,
     .Get = MemberGet<&T::IsAuxilary>, .Set = MemberSet<&T::SetIsAuxilary>},
    // Mirrors SnomEdit; only that one is written.
    Number(1, "S$_nom$~, МВА:", "SnomEdit2", nullptr, nullptr, 1E8),
    Combo(1, "Группа обмоток:", "WindingGroupEdit", MemberGet<&T::WindingGroupID>, MemberSet<&T::SetWindingGroupID>,
          160, "DictTrans2WWindingGroups", "ID", "Description", "WindingGroupButton",
          "Редактор справочника\r\nгрупп соединения обмоток\r\nдвухобмоточных трансформаторов"),
    Number(1, "Потери ХХ, кВт:", "IdleLeakEdit", MemberGet<&W::IdleLeakage>, MemberSet<&W::SetIdleLeakage>, 1E9),
    Number(1, "Ток ХХ, %:", "IdleCurrEdit", MemberGet<&W::IdleCurrent>, MemberSet<&W::SetIdleCurrent>, 1E10),
    Number(1, "Потери КЗ, кВт:", "SCLeakEdit", MemberGet<&W::ShortCircuitLeakage>,
           MemberSet<&W::SetShortCircuitLeakage>, 1E10),
    Number(1, "U$_к$~, %:", "UkEdit", MemberGet<&W::Uk>, MemberSet<&W::SetUk>, 1E10),
    Combo(1, "Схема отпаек:", "TappingSchemeEdit", MemberGet<&T::TappingSchemeID>, MemberSet<&T::SetTappingSchemeID>,
          117, "Спр_отпаек_двухобм_тр", "Код_схемы_отпаек", "Описание", "TappingSchemeButton",
          "Редактор справочника\r\nсхем отпаек"),
    Number(1, "I$_nom$~ ВН, А:", "FloatEditInomHV", MemberGet<&T::InomHV>, MemberSet<&T::SetInomHV>, 1E9),
    Number(1, "I$_nom$~ НН, А:", "FloatEditInomLV", MemberGet<&T::InomLV>, MemberSet<&T::SetInomLV>, 1E10),
};

// The series, then the series with the rated power in kVA, then the type.
QString TypeLevels() { return TypeTreeColumns(ttsHyphen, {{QStringLiteral("Snom*1000"), QString()}}); }

}  // namespace trans2w_rows

// The rows handed in must include both SnomEdit and SnomEdit2, since their fields are used here
// without a test.
TTransformerCard::TTransformerCard(const QString& ClassName, QWidget* Owner, const TCardFace& Face,
                                   std::span<const TCardRow> Rows)
    : TTableCard(ClassName, Owner, Face, Rows, true) {
  // Index 0 puts the button ahead of those the base class has already laid out.
  FDefences = new QPushButton(QStringLiteral("УРЗА..."), this);
  FDefences->setObjectName(QStringLiteral("DefencesButton"));
  FWidgets.Buttons->insertWidget(0, FDefences);
  QObject::connect(FDefences, &QPushButton::clicked, this, [this] {
    // The enabled state is refreshed after loading and saving alone, so the click checks the
    // object again. An Id of 0 or less counts as not stored yet.
    if (DataObj() && DataObj()->Id() > 0) ShowObjectDefences(DataObj());
  });
  // The two rated-power fields follow each other.
  Field(QStringLiteral("SnomEdit"))->OnChange = [this] { SetFields({{"SnomEdit2", FieldValue("SnomEdit")}}); };
  // SnomEdit2 has no setter, so a value typed there reaches the object through this copy into
  // SnomEdit.
  Field(QStringLiteral("SnomEdit2"))->OnChange = [this] { SetFields({{"SnomEdit", FieldValue("SnomEdit2")}}); };
}

// Asked anew at each call; the derived cards compare the answer with FOwnerUnomID to notice a
// changed owner class.
int32_t TTransformerCard::OwnerUnomID() const { return OwnerUnomIDOf(DataObj()); }

// Class 6 gives "Код_класса_напряжения = 6". A class of 0 gives an empty filter, so types of every
// class are offered.
QString TTransformerCard::TypeFilter(int32_t OwnerUnomID) {
  return OwnerUnomID ? QStringLiteral("Код_класса_напряжения = %1").arg(OwnerUnomID) : QString();
}

// An unknown name gives an invalid QVariant, whose toInt() is 0. Callers that test for an id above
// 0 thus treat a missing field like an empty choice.
QVariant TTransformerCard::FieldValue(const char* Name) {
  TCardField* f = Field(QString::fromLatin1(Name));
  return f ? TCardFields::ControlValue(*f) : QVariant();
}

// Sets controls and not the object, in the order given. Names the card does not have are skipped.
void TTransformerCard::SetFields(std::initializer_list<std::pair<const char*, QVariant>> Values) {
  for (const auto& [name, value] : Values)
    if (TCardField* f = Field(QString::fromLatin1(name))) Fields().SetControlValue(*f, value);
}

// SnomEdit2 has no getter, so it is still to be filled once the other fields are loaded. A derived
// card that overrides this must call it, as TTrans2WFrm does.
void TTransformerCard::AfterLoad() {
  SetFields({{"SnomEdit2", FieldValue("SnomEdit")}});
  FDefences->setEnabled(DataObj() && DataObj()->Id() > 0);
}

// The button is checked after the base call, because a new object can get its Id in the save.
void TTransformerCard::SaveButtonClick(QObject* Sender) {
  TTableCard::SaveButtonClick(Sender);
  FDefences->setEnabled(DataObj() && DataObj()->Id() > 0);
}

// Reads the oil from the card's own field and not from the transformer type, so the rows follow
// the user's choice. With no oil chosen nothing is added. The grade's name is the text shown in
// OilEdit, which must therefore stay a combo box in every row table used with this class.
void TTransformerCard::AddOilRows(TTypicalData& Data) {
  const int32_t oil = FieldValue("OilEdit").toInt();
  if (oil <= 0) return;
  OilTypeRecord grade;
  LoadOilTypeRecord(oil, grade);
  AddOilGradeRows(Data, grade, static_cast<QComboBox*>(Control(QStringLiteral("OilEdit")))->currentText());
}

using namespace trans2w_rows;

// The base constructor has already built the fields from kRows, so the handlers can be attached to
// them here.
TTrans2WFrm::TTrans2WFrm(QWidget* Owner) : TTransformerCard(QStringLiteral("TTrans2WFrm"), Owner, kFace, kRows) {
  Field(QStringLiteral("TypeEdit"))->OnChange = [this] { TypePicked(); };
  // A scheme chosen by hand has its ranges written at once, without waiting for a save.
  Field(QStringLiteral("TappingSchemeEdit"))->OnChange = [this] { WriteSchemeRanges(FieldValue("TappingSchemeEdit").toInt()); };
}

// Sets the sources of the two dependent lists before the controls are loaded.
void TTrans2WFrm::BeforeLoad() {
  FOwnerUnomID = OwnerUnomID();
  TCardField* type = Field(QStringLiteral("TypeEdit"));
  // ReloadExtraData may have switched the source to a flat, sorted list. Texts and Order are both
  // set back here so that a load starts from the tree again.
  type->Source.Texts = TypeLevels();
  type->Source.Filter = TypeFilter(FOwnerUnomID);
  type->Source.Order.clear();
  auto* t = dynamic_cast<IPowerTransformer2W*>(DataObj());
  // The type comes from the object because its control is not loaded yet. With stored type 1 the
  // list holds the schemes of type 1 and those of no type; without an object the key becomes 0.
  Field(QStringLiteral("TappingSchemeEdit"))->Source.Filter =
      QStringLiteral("Код_типа_трансформатора IS NULL OR Код_типа_трансформатора = %1").arg(t ? t->TransformerTypeID() : 0);
}

// The stored scheme's ranges hold in the object; a reload shows what is stored.
void TTrans2WFrm::AfterLoad() {
  // The base part comes first and fills the second rated-power field.
  TTransformerCard::AfterLoad();
  WriteSchemeRanges(FieldValue("TappingSchemeEdit").toInt());
}

// The schemes of the type now chosen and of no type, set to the stored one.
void TTrans2WFrm::FillSchemes() {
  // Refills the scheme list after the type has changed. Filter, list, selection and tap ranges are
  // brought up to date in that order.
  TCardField* scheme = Field(QStringLiteral("TappingSchemeEdit"));
  // Read from the control, since the type just picked need not be in the object yet.
  const int32_t type = TCardFields::ControlValue(*Field(QStringLiteral("TypeEdit"))).toInt();
  // A negative key, meaning no choice, is raised to 0 so that the filter matches the schemes of no
  // type.
  scheme->Source.Filter =
      QStringLiteral("Код_типа_трансформатора IS NULL OR Код_типа_трансформатора = %1").arg(std::max(type, 0));
  auto* combo = static_cast<QComboBox*>(scheme->Control);
  FillCombo(combo, scheme->Source.Table, scheme->Source.Key, scheme->Source.Texts, scheme->Source.Filter, QString());
  auto* t = dynamic_cast<IPowerTransformer*>(DataObj());
  const int32_t stored = t ? t->TappingSchemeID() : 0;
  // Selects the scheme held by the object, not the one shown before the refill. A scheme of 0
  // leaves the tap ranges alone, because WriteSchemeRanges returns early.
  Fields().SetControlValue(*scheme, stored);
  WriteSchemeRanges(stored);
}

// A type picked by the user brings its rated values and its schemes.
void TTrans2WFrm::TypePicked() {
  // Done before the id is tested, so that clearing the type also cuts the scheme list down to the
  // general ones.
  FillSchemes();
  const int32_t id = TCardFields::ControlValue(*Field(QStringLiteral("TypeEdit"))).toInt();
  // Without a type the rated values already on the card stay as they are.
  if (id > 0) {
    Transformer2WTypeRecord r;
    LoadTransformer2WTypeRecord(id, r);
    // The catalogue values replace whatever the user typed in these fields. A type with Snom 16,
    // losses of 18 and 85, Uk 10.5 and idle current 0.7 puts 16 in both power fields and the rest
    // in theirs.
    SetFields({{"SnomEdit", r.Snom},
               {"SnomEdit2", r.Snom},
               {"IdleLeakEdit", r.IdleLeakage},
               {"SCLeakEdit", r.ShortCircuitLeakage},
               {"UkEdit", r.Uk},
               {"IdleCurrEdit", r.IdleCurrent},
               {"ClimaticAllocationEdit", r.ClimaticAllocationID}});
  }
  // Outside the condition, so the typical data also follow a cleared type.
  RebuildTypical();
}

// The scheme's high-voltage tap ranges go into the object at once (only
// what differs, so a reload leaves a stored object unmodified).
void TTrans2WFrm::WriteSchemeRanges(int32_t SchemeID) {
  // With no object of this interface or no scheme chosen, the ranges in the object are kept rather
  // than zeroed.
  auto* t = dynamic_cast<IPowerTransformer*>(DataObj());
  if (!t || SchemeID <= 0) return;
  TransTappingSchemeRecord r;
  // The kind tells the loader which scheme catalogue is meant. Keys repeat between them: scheme 1
  // can be ±9x1,78% for a two-winding transformer and ВН ±6 for an autotransformer.
  LoadTransTappingSchemeRecord(potTransformer2W, SchemeID, r);
  // If the object holds 9 steps of 1.78 on both sides, scheme ±9x1,78% calls no setter, while
  // ±8x1,5% calls all four and leaves 8 and 1.5.
  if (t->HVPositiveSwCount() != r.HVPositiveSwCount) t->SetHVPositiveSwCount(r.HVPositiveSwCount);
  if (t->HVPositiveSwScale() != r.HVPositiveSwScale) t->SetHVPositiveSwScale(r.HVPositiveSwScale);
  if (t->HVNegativeSwCount() != r.HVNegativeSwCount) t->SetHVNegativeSwCount(r.HVNegativeSwCount);
  if (t->HVNegativeSwScale() != r.HVNegativeSwScale) t->SetHVNegativeSwScale(r.HVNegativeSwScale);
}

// A changed owner class offers that class's types as a flat list.
void TTrans2WFrm::ReloadExtraData() {
  // The owner's class can change while the card is open, which makes the filter set in BeforeLoad
  // out of date.
  const int32_t unom = OwnerUnomID();
  if (unom != FOwnerUnomID) {
    // Remembered at once, so the next reload with the same owner skips the refill.
    FOwnerUnomID = unom;
    TCardField* type = Field(QStringLiteral("TypeEdit"));
    // Taken before the refill, which replaces the list, and put back after it.
    const int32_t chosen = TCardFields::ControlValue(*type).toInt();
    // One text column in place of the several from TypeLevels gives the list a single level.
    type->Source.Texts = QStringLiteral("Описание");
    type->Source.Filter = TypeFilter(unom);
    // Rated power comes first, so that types are sorted by size and then by name.
    type->Source.Order = QStringLiteral("Snom, Описание");
    auto* tree = static_cast<TTreeEdit*>(type->Control);
    FillTreeCombo(tree, type->Source.Table, type->Source.Key, type->Source.Texts, type->Source.Filter,
                  type->Source.Order);
    Fields().SetControlValue(*type, chosen);
  }
  // Runs whether or not the class changed, so the base class can reload its own lists.
  TTableCard::ReloadExtraData();
}

// Shows the catalogue record of the type in the control, not the card's fields. A rated power
// changed by hand on the card leaves the figure here as the catalogue has it.
void TTrans2WFrm::FillTypical(TTypicalData& Data) {
  const int32_t id = TCardFields::ControlValue(*Field(QStringLiteral("TypeEdit"))).toInt();
  if (id > 0) {
    using R = Transformer2WTypeRecord;
    R r;
    LoadTransformer2WTypeRecord(id, r);
    // The cast depends on TypeEdit being a cckTreeCombo row in this card; the linear regulator's
    // card has a plain combo under the same name.
    Data.Main(QStringLiteral("Трансформатор: ") + static_cast<TTreeEdit*>(Control(QStringLiteral("TypeEdit")))->text());
    // A row pairs a caption with a member pointer into the record, so a new figure needs a field
    // in Transformer2WTypeRecord and one line here.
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
    // The record holds the key of the voltage class, which has to be turned into kilovolts for
    // display.
    Data.Number(QStringLiteral("Класс напряжения, кВ"), VoltageClassToKV(r.UnomID));
    Data.DictText(QStringLiteral("Климатическое исполнение и категория размещения"),
                  QStringLiteral("DictClimaticAllocations"), QStringLiteral("ID"), QStringLiteral("Description"),
                  r.ClimaticAllocationID);
    Data.Check(QStringLiteral("Является однофазным"), r.IsMonophase != 0);
  }
  // The oil is a choice of its own, so its rows are added even when no type is chosen.
  AddOilRows(Data);
}


namespace linear_rows {

using T = IPowerTransformer;
using L = IPowerLinearControl;
using trans2w_rows::Combo;
using trans2w_rows::Number;

// Takes its pages from the two-winding face, which must stay defined above this one: objects in
// one file are initialised in the order of their definitions.
const TCardFace kFace{"LinearControlFrm", 360, 300, trans2w_rows::kFace.Pages};

// The type list's filter follows the owner (BeforeLoad).
const TCardRow kRows[] = {
    NameRow(0),
    {.Caption = "Марка:", .Name = "TypeEdit", .Kind = cckCombo, .Get = MemberGet<&L::TransformerTypeID>,
     .Set = MemberSet<&L::SetTransformerTypeID>, .Required = "Необходимо указать тип трансформатора ", .Dict = 37,
     .Table = "Справочник_линейных_регуляторов", .Key = "Код_типа_трансформатора", .Texts = "Описание",
     .Order = "Snom, Описание", .Button = "TransTypeButton", .Hint = "Редактор справочника\r\nлинейных регуляторов"},
    ClimaticAllocationRow(0),
    ActualAllocationRow(0),
    Combo(0, "Фундамент:", "BasisEdit", MemberGet<&T::BasisTypeID>, MemberSet<&T::SetBasisTypeID>, 1,
          "Справочник_типов_фундаментов", "Код_типа_фундамента", "Описание", "BasisTypeButton",
          "Редактор справочника\r\nтипов фундаментов"),
    {.Caption = "Марка масла:", .Name = "OilEdit", .Kind = cckCombo, .Get = MemberGet<&T::OilModelID>,
     .Set = MemberSet<&T::SetOilModelID>, .Dict = 75, .Table = "Справочник_марок_масла", .Key = "Код_марки_масла",
     .Texts = "Описание", .Button = "OilTypeButton", .Hint = "Редактор справочника\r\nмарок масла", .Flags = crTypical},
    Combo(0, "Газозащита:", "GasEdit", MemberGet<&T::GasProtectionTypeID>, MemberSet<&T::SetGasProtectionTypeID>, 40,
          "Справочник_типов_газозащиты", "Код_типа_газозащиты", "Описание", "GasProtectionButton",
          "Редактор справочника\r\nтипов газозащиты"),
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

// The linear_rows prefix is needed, because the using directive above makes a plain kFace or kRows
// mean the two-winding tables.
TLinearControlFrm::TLinearControlFrm(QWidget* Owner)
    : TTransformerCard(QStringLiteral("TLinearControlFrm"), Owner, linear_rows::kFace, linear_rows::kRows) {
  // This card has no scheme field, so the type is the one choice it handles beyond the base class.
  Field(QStringLiteral("TypeEdit"))->OnChange = [this] { TypePicked(); };
}

// The filter alone depends on the owner. Texts and order are fixed in the row table, as this type
// list is flat from the start.
void TLinearControlFrm::BeforeLoad() {
  FOwnerUnomID = OwnerUnomID();
  Field(QStringLiteral("TypeEdit"))->Source.Filter = TypeFilter(FOwnerUnomID);
}

// A picked type brings its rated values (not the turn ratio nor the climatic allocation).
void TLinearControlFrm::TypePicked() {
  // FieldValue gives 0 for an empty choice, which skips the copying below.
  const int32_t id = FieldValue("TypeEdit").toInt();
  if (id > 0) {
    LinearControlTypeRecord r;
    LoadLinearControlTypeRecord(id, r);
    // The object is not touched here. Type ЛТДН-40000/10 with losses of 20 to 30 puts 40 in both
    // power fields and 20 and 30 in the two idle loss fields.
    SetFields({{"SnomEdit", r.Snom},
               {"SnomEdit2", r.Snom},
               {"IdleLeakageMinEdit", r.IdleLeakage_min},
               {"IdleLeakageMaxEdit", r.IdleLeakage_max},
               {"CSLeakageEdit", r.ShortCircuitLeakage},
               {"IdleCurrMinEdit", r.Iidle_min},
               {"IdleCurrMaxEdit", r.Iidle_max}});
  }
  // Runs for a cleared type too, so that the typical data do not keep the former type's figures.
  RebuildTypical();
}

// Works like the two-winding card's reload, but refills a plain combo and keeps its texts and
// order.
void TLinearControlFrm::ReloadExtraData() {
  const int32_t unom = OwnerUnomID();
  if (unom != FOwnerUnomID) {
    FOwnerUnomID = unom;
    TCardField* type = Field(QStringLiteral("TypeEdit"));
    // The key is saved before FillCombo replaces the items and selected again afterwards, so a
    // reload does not drop the user's pick by itself.
    const int32_t chosen = TCardFields::ControlValue(*type).toInt();
    type->Source.Filter = TypeFilter(unom);
    FillCombo(static_cast<QComboBox*>(type->Control), type->Source.Table, type->Source.Key, type->Source.Texts,
              type->Source.Filter, type->Source.Order);
    Fields().SetControlValue(*type, chosen);
  }
  // The base reload is needed for an unchanged owner class as well.
  TTableCard::ReloadExtraData();
}

// Reads the catalogue record again instead of the fields, so values edited on the card do not show
// up here.
void TLinearControlFrm::FillTypical(TTypicalData& Data) {
  const int32_t id = FieldValue("TypeEdit").toInt();
  if (id > 0) {
    using R = LinearControlTypeRecord;
    R r;
    LoadLinearControlTypeRecord(id, r);
    // TypeEdit is a cckCombo row in this card, which the cast to QComboBox relies on.
    Data.Main(QStringLiteral("Линейный регулятор: ") + static_cast<QComboBox*>(Control(QStringLiteral("TypeEdit")))->currentText());
    // Added apart from the table below, so that the booster mark can stand between the rated power
    // and the voltages.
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
    // The flag is a number in the record; any value other than 0 counts as single-phase.
    Data.Check(QStringLiteral("Является однофазным"), r.IsMonophase != 0);
    Data.Number(QStringLiteral("Класс напряжения, кВ"), VoltageClassToKV(r.UnomID));
  }
  // Needs an oil but no type, hence its place outside the condition.
  AddOilRows(Data);
}

}  // namespace tavex
