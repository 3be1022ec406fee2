/*
 * Builds the cards of disconnectors, knife switches and contactors from static tables of pages and
 * rows, and adds what the tables cannot express. TTableCard drives them: BeforeLoad prepares the
 * sources, AfterLoad fills the parts outside the table, PostFrame writes everything back to the
 * object. Each card holds a TSwitchingParts for positions, switchings and relay protection, which
 * has to be loaded and posted next to the table's fields. The knife switch and the contactor share
 * one class, in which a flag chooses the tables and the type record.
 */
#include "ui/cards/switching/disconnector_frm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLayout>
#include <QTabWidget>

#include "controls/trees/tree_edit.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/switching_interfaces.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/base/type_tree.h"
#include "ui/cards/base/typical_data.h"
#include "ui/cards/cells/busbar_pages.h"
#include "ui/cards/switching/switching_pages.h"

namespace tavex {

namespace disconnector_rows {

using D = IPowerDisconnector;

// The order matters beyond the look of the tabs: the constructor reaches the cpkCustom pages by
// their position among themselves. Here 0 is the switchings, 1 the insulation and 2 the relay
// protection, so moving one means changing those indexes.
const TCardFace kFace{"DisconnectorFrm", 372, 278,
                      {{"Общие данные", "CommonSheet"},
                       {"Коммутации", "HistorySheet", cpkCustom},
                       {"Кадастр", "TabSheetCadastre", cpkCadastre},
                       {"Типовые данные", "DictSheet", cpkTypical},
                       {"Изоляция", "InsulSheet", cpkCustom},
                       {"УРЗА", "DefencesSheet", cpkCustom}}};

// The tree's levels follow the server, its filter the owner's class (BeforeLoad).
const TCardRow kRows[] = {
    NameRow(0),
    {.Caption = "Марка:", .Name = "TypeEdit", .Kind = cckTreeCombo, .Get = MemberGet<&D::DisconnectorTypeID>,
     .Set = MemberSet<&D::SetDisconnectorTypeID>, .Required = "Необходимо указать марку ", .Dict = pdDisconnectorType,
     .Table = "Справочник_разъединителей", .Key = "Код_типа_разъединителя", .Button = "DisconnectorTypeButton",
     .Hint = "Редактор справочника\r\nтипов разъединителей", .Flags = crTypical,
     .Column = "Разъединитель.Код_типа_разъединителя"},
    ClimaticAllocationRow(0),
    ActualAllocationRow(0),
};

}  // namespace disconnector_rows

// The types of a class: those rated for it, and those whose rated voltage is
// not given yet (an entry just added through the dictionary's button), which
// would otherwise show as "<не из списка>" with nothing offered.
static QString DisconnectorTypeFilter(int32_t Unom) {
  // An owner without a class gives an empty filter, so the types are not narrowed at all.
  if (!Unom) return QString();
  // COALESCE lets a NULL voltage count as 0. The outer parentheses hold the OR together when the
  // filter is joined to other conditions with AND.
  return u'(' + VoltageClassSQLLowerBound(Unom, QStringLiteral("Unom")) + QStringLiteral(" OR COALESCE(Unom, 0) = 0)");
}

// The series up to its hyphen, then with the rated voltage, then "/" and the rated current.
static QString DisconnectorTreeColumns() {
  // The quotes around the slash belong to the value, as the separator is given as an SQL literal;
  // the voltage has no separator of its own.
  return TypeTreeColumns(ttsHyphen, {{QStringLiteral("Unom"), QString()}, {QStringLiteral("Inom"), QStringLiteral("'/'")}});
}

// The parts are put together in a fixed order: the memo and then the position groups go onto page
// 0, and the custom pages are filled after that. The cast of the layout is unchecked, so page 0
// must keep a QGridLayout.
TDisconnectorFrm::TDisconnectorFrm(QWidget* Owner)
    : TTableCard(QStringLiteral("TDisconnectorFrm"), Owner, disconnector_rows::kFace, disconnector_rows::kRows, false) {
  AddCommentMemo(0, QStringLiteral("Условия эксплуатации:"), "CommentEdit");
  QTabWidget* pages = PageControl();
  FSwitching = std::make_unique<TSwitchingParts>(this, static_cast<QGridLayout*>(pages->widget(0)->layout()), true,
                                                 FWidgets.CustomPages[0], false, FWidgets.CustomPages[2]);
  // Tells whether the object already has a key in the database. It is asked afresh on each call,
  // so the answer changes by itself once a new disconnector has been saved.
  auto stored = [this]() { return DataObj() && DataObj()->Id() > 0; };
  // The page gets functions and not an object, because the card has no data yet when it is built.
  // Without a disconnector the first one returns an empty pointer.
  FInsul = new TInsulatorsPage(
      [this] {
        auto* d = dynamic_cast<IPowerDisconnector*>(DataObj());
        return d ? d->Insulators() : ComPtr<IPowerInsulationPack>();
      },
      stored);
  // Adding the page to the layout gives it a Qt parent, which then deletes it; FInsul is therefore
  // a plain pointer and must not be deleted here.
  FWidgets.CustomPages[1]->layout()->addWidget(FInsul);
}

// Defined here, where TSwitchingParts is a complete type; the header only declares it, and
// unique_ptr could not delete it there.
TDisconnectorFrm::~TDisconnectorFrm() = default;

// Runs before the tree is filled, so columns and filter must be set here to take effect in this
// load. The owner's class is remembered for the comparison in ReloadExtraData.
void TDisconnectorFrm::BeforeLoad() {
  FOwnerUnomID = OwnerUnomIDOf(DataObj());
  TCardField* type = Field(QStringLiteral("TypeEdit"));
  type->Source.Texts = DisconnectorTreeColumns();
  type->Source.Filter = DisconnectorTypeFilter(FOwnerUnomID);
}

void TDisconnectorFrm::AfterLoad() {
  FSwitching->Load();
  UpdateButtons();
}

// A changed owner class narrows the tree from the next load on.
void TDisconnectorFrm::ReloadExtraData() {
  TTableCard::ReloadExtraData();
  const int32_t unom = OwnerUnomIDOf(DataObj());
  // With the class unchanged the filter is still right and stays as it is.
  if (unom == FOwnerUnomID) return;
  FOwnerUnomID = unom;
  Field(QStringLiteral("TypeEdit"))->Source.Filter = DisconnectorTypeFilter(unom);
}

// The table's fields go first: if one is refused, the switching data is not posted and the base
// class is not called. The base call comes last, when the object holds all values of the card.
bool TDisconnectorFrm::PostFrame() {
  if (!Fields().Post(DataObj())) return false;
  FSwitching->Post();
  return TTableCard::PostFrame();
}

// A new disconnector gets its add buttons right after its first save.
void TDisconnectorFrm::SaveButtonClick(QObject* Sender) {
  // The buttons are refreshed whatever came of the save. If it failed, a new object still has no
  // positive key and the insulators page goes on treating it as not stored.
  TTableCard::SaveButtonClick(Sender);
  UpdateButtons();
}

void TDisconnectorFrm::UpdateButtons() {
  FInsul->UpdateActions();
  FSwitching->UpdateDefenceButtons();
}

// Takes the type from the control and not from the object, so the page shows a type that was
// picked but not yet saved. Without a type it adds nothing.
void TDisconnectorFrm::FillTypical(TTypicalData& Data) {
  const int32_t id = TCardFields::ControlValue(*Field(QStringLiteral("TypeEdit"))).toInt();
  if (id <= 0) return;
  using R = DisconnectorTypeRecord;
  R r;
  LoadDisconnectorTypeRecord(id, r);
  // The unchecked cast relies on the row's kind cckTreeCombo; changing that kind in kRows means
  // changing this line too.
  Data.Main(QStringLiteral("Разъединитель: ") + static_cast<TTreeEdit*>(Control(QStringLiteral("TypeEdit")))->text());
  Data.Rows<R>(r, {{"U$_nom$~, кВ", &R::Unom},
                   {"I$_nom$~, А", &R::Inom},
                   {"I$_предел.ампл.глав.ножей$~, кА", &R::Ilim_ampl_MainKnife},
                   {"I$_предел.ампл.заземл.ножей$~, кА", &R::Ilim_ampl_GroundKnife},
                   {"I$_терм.глав.ножей$~, кА", &R::Iterm_MainKnife},
                   {"I$_терм.заземл.ножей$~, кА", &R::Iterm_GroundKnife},
                   {"t$_термич.глав.ножей$~, с", &R::t_term_MainKnife},
                   {"t$_термич.заземл.ножей$~, c", &R::t_term_GroundKnife},
                   {"Время вкл., c", &R::TurnOnDelay},
                   {"Время откл., c", &R::TurnOffDelay},
                   {"Время откл.гололед, c", &R::TurnOffDelay_ice},
                   {"Тип привода гл.ножей", &R::DriveType_MainKnife},
                   {"Тип привода заземл.ножей", &R::DriveType_GroundKnife},
                   {"Вес аппарата", &R::Weight},
                   {"Вес привода", &R::DriveWeight}});
}

namespace low_voltage_rows {

using K = IPowerKnifeSwitch;
using C = IPowerContactor;

// There is no insulation page here, so the custom pages count differently from the disconnector's:
// 0 is the switchings and 1 the relay protection.
const TCardFace kKnifeFace{"KnifeSwitchFrm", 312, 260,
                           {{"Общие данные", "CommonSheet"},
                            {"Коммутации", "HistorySheet", cpkCustom},
                            {"Типовые данные", "DictSheet", cpkTypical},
                            {"УРЗА", "DefencesSheet", cpkCustom}}};
// Takes over the pages of the knife switch, so a page changed there changes in both cards. It must
// stay below kKnifeFace, which has to be initialized first.
const TCardFace kContactorFace{"ContactorFrm", 312, 258, kKnifeFace.Pages};

const TCardRow kKnifeRows[] = {
    NameRow(0),
    {.Caption = "Марка:", .Name = "TypeEdit", .Kind = cckCombo, .Get = MemberGet<&K::KnifeSwitchTypeID>,
     .Set = MemberSet<&K::SetKnifeSwitchTypeID>, .Required = "Необходимо указать марку ", .Dict = pdKnifeSwitchType,
     .Table = "Справочник_рубильников", .Key = "Код_рубильника", .Texts = "Описание", .Button = "KnifeSwitchTypeButton",
     .Hint = "Редактор справочника\r\nтипов рубильников", .Flags = crTypical, .Column = "Рубильник.Код_рубильника"},
    FactoryRow(0),
    FactoryNumberRow(0),
    MadeDateRow(0),
    ClimaticAllocationRow(0),
    ActualAllocationRow(0),
};

// Differs from the knife switch rows only in the type row. That row has the same name in both
// tables, which lets FillTypical find it for either kind.
const TCardRow kContactorRows[] = {
    NameRow(0),
    {.Caption = "Марка:", .Name = "TypeEdit", .Kind = cckCombo, .Get = MemberGet<&C::ContactorTypeID>,
     .Set = MemberSet<&C::SetContactorTypeID>, .Required = "Необходимо указать марку ", .Dict = pdContactorType,
     .Table = "Справочник_контакторов", .Key = "Код_контактора", .Texts = "Описание", .Button = "ContactorButton",
     .Hint = "Редактор справочника\r\nтипов контакторов", .Flags = crTypical, .Column = "Контактор.Код_контактора"},
    FactoryRow(0),
    FactoryNumberRow(0),
    MadeDateRow(0),
    ClimaticAllocationRow(0),
    ActualAllocationRow(0),
};

}  // namespace low_voltage_rows

// The two tables are arrays of different types, so both branches are turned into spans to give the
// conditional a common type. The base is built before FKnife is set, which is why the parameter is
// used here.
TLowVoltageSwitchFrm::TLowVoltageSwitchFrm(const QString& ClassName, QWidget* Owner, bool Knife)
    : TTableCard(ClassName, Owner, Knife ? low_voltage_rows::kKnifeFace : low_voltage_rows::kContactorFace,
                 Knife ? std::span<const TCardRow>(low_voltage_rows::kKnifeRows)
                       : std::span<const TCardRow>(low_voltage_rows::kContactorRows),
                 false),
      FKnife(Knife) {
  FSwitching = std::make_unique<TSwitchingParts>(this, static_cast<QGridLayout*>(PageControl()->widget(0)->layout()),
                                                 false, FWidgets.CustomPages[0], false, FWidgets.CustomPages[1]);
}

TLowVoltageSwitchFrm::~TLowVoltageSwitchFrm() = default;

TKnifeSwitchFrm::TKnifeSwitchFrm(QWidget* Owner) : TLowVoltageSwitchFrm(QStringLiteral("TKnifeSwitchFrm"), Owner, true) {}
TContactorFrm::TContactorFrm(QWidget* Owner) : TLowVoltageSwitchFrm(QStringLiteral("TContactorFrm"), Owner, false) {}

void TLowVoltageSwitchFrm::AfterLoad() { FSwitching->Load(); }

// Follows the order of the disconnector card, but the relay protection buttons are refreshed here,
// as this class does not override SaveButtonClick.
bool TLowVoltageSwitchFrm::PostFrame() {
  if (!Fields().Post(DataObj())) return false;
  FSwitching->Post();
  FSwitching->UpdateDefenceButtons();
  return TTableCard::PostFrame();
}

void TLowVoltageSwitchFrm::FillTypical(TTypicalData& Data) {
  const int32_t id = TCardFields::ControlValue(*Field(QStringLiteral("TypeEdit"))).toInt();
  if (id <= 0) return;
  // Both type rows are of kind cckCombo, so the control is a plain combo box and not the tree edit
  // of the disconnector card.
  const QString text = static_cast<QComboBox*>(Control(QStringLiteral("TypeEdit")))->currentText();
  // The knife switch branch ends with its own return; otherwise its key would go on to be looked
  // up among the contactor types.
  if (FKnife) {
    using R = KnifeSwitchTypeRecord;
    R r;
    LoadKnifeSwitchTypeRecord(id, r);
    Data.Main(QStringLiteral("Рубильник: ") + text);
    Data.Rows<R>(r, {{"U$_nom$~, кВ", &R::Unom},
                     {"I$_nom$~, А", &R::Inom},
                     {"I$_электродинамич.$~, кА", &R::Ielectrodynamic},
                     {"Термическая стойкость односек., кА*кА*с", &R::TermStability_1sec},
                     {"Термическая стойкость двухсек., кА*кА*с", &R::TermStability_2sec},
                     {"Масса", &R::Weight}});
    return;
  }
  using R = ContactorTypeRecord;
  R r;
  LoadContactorTypeRecord(id, r);
  Data.Main(QStringLiteral("Контактор: ") + text);
  Data.Rows<R>(r, {{"U$_nom$~, кВ", &R::Unom},
                   {"I$_nom$~, А", &R::Inom},
                   {"Износостойкость механич., млн.ВО", &R::Mechan_WearResist},
                   {"Износостойкость коммутац, млн.ВО", &R::Commutat_WearResist},
                   {"Время включения, с", &R::TurnOnDelay},
                   {"Время отключения, с", &R::TurnOffDelay},
                   {"Допустим. частота срабат., 1/ч", &R::OperationFreq, 0, 5000}});
}

}  // namespace tavex
