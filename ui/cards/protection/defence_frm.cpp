/*
 * Builds and drives the four-page card that edits one IPowerDefence. The plain fields come from
 * the row table kRows and are handled by the TTableCard base, while the grids of relays,
 * transformers, trip times, settings and parameters are created, filled and posted here.
 * BeforeLoad prepares the two dependent combo lists, AfterLoad fills the grids, and PostFrame runs
 * the base first and PostGrids after it. Trip times, relays and transformers wait in their grids
 * for that save, but parameters and settings also go to the device before its type changes. The
 * grids share three editor widgets plus FEditId and FListIds, so a stop-edit handler reads what
 * the matching Lend method set up.
 */
#include "ui/cards/protection/defence_frm.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLayout>
#include <QtNumeric>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/edits/numeric_edits.h"
#include "controls/edits/text_edits.h"
#include "core/text/number_text.h"
#include "core/text/versions.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "platform/automation/guid.h"

#include "objects/typelib/protection_interfaces.h"
#include "plugin/core/power_services.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "plugin/grid/rich_grid.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/card_grid_page.h"
#include "ui/cards/protection/defence_param_choice.h"

namespace tavex {

namespace defence_rows {

using D = IPowerDefence;

// The order of the pages matters: kRows refers to them by .Page, and CreateRelayGrid and
// CreateTransSheet take widgets 1 and 2 by number. SettingSheet is the one custom page, which
// CreateSettingSheet finds as CustomPages entry 0.
const TCardFace kFace{"DefenceForm", 360, 300,
                      {{"Общие данные", "CommonSheet"},
                       {"Реализация", "ReallizationSheet"},
                       {"Трансформаторы", "TransSheet"},
                       {"Уставки и параметры", "SettingSheet", cpkCustom}}};

// The kinds of protected object; the stored class is the item number.
const QStringList& Kinds() {
  // The position in this list plus one is the stored class, so the list must keep the order of the
  // ObjectTypeEdit items in kRows and of kChoosers. Inserting an item in the middle would change
  // the meaning of classes already stored.
  static const QStringList kinds = {QStringLiteral("Линия электропередач"), QStringLiteral("Секция, система шин"),
                                    QStringLiteral("Силовой трансформатор"), QStringLiteral("Трансформатор напряжения"),
                                    QStringLiteral("Общеподстанционные устройства")};
  return kinds;
}
const QStringList& Subtypes() {
  // Unlike the kinds, subtypes count from 0: "Автоматика" is 1. The same number goes into the
  // filter FillTypes builds, and the SubTypeEdit items must keep this order.
  static const QStringList subtypes = {QStringLiteral("Защита"), QStringLiteral("Автоматика"),
                                       QStringLiteral("Прочее")};
  return subtypes;
}

// The kind follows the protected object's type; a voltage transformer (or
// group) keeps the fourth item only when that is the stored class, the
// fifth otherwise. Without a known object, the stored class.
QVariant KindGet(IPowerObject* Object) {
  auto* d = dynamic_cast<D*>(Object);
  if (!d) return QVariant();
  // The stored class is the starting answer and survives when there is no info system, no object
  // id above 0, no object found, or an object type that none of the lists below names.
  int kind = d->DefenceClassID();
  ComPtr<IPowerInfoSystem> pis = Object->InfoSystem();
  ComPtr<IPowerObject> p = pis && d->ProtectedObjectID() > 0 ? pis->ObjectByID(d->ProtectedObjectID()) : nullptr;
  if (p) {
    // The protected object's family gives the class: line, bus section,
    // transformer, voltage transformer.
    static constexpr PowerObjectTypesConstants kSections[] = {potHangingSection, potSection};
    static constexpr PowerObjectTypesConstants kTransformers[] = {potTransformer2W, potTransformer3W, potTransformerSW,
                                                potAutoTransformer, potLinearControl};
    static constexpr PowerObjectTypesConstants kVoltageTransformers[] = {potVoltageTransGroup, potVoltageTransformer};
    const PowerObjectTypesConstants t = p->ObjectTypeID();
    // Example: a stored class 2 whose protected object turns out to be a line shows item 1. With a
    // voltage transformer a stored 4 stays 4, while a stored 2 becomes 5.
    if (IsLineObjectType(t))
      kind = 1;
    else if (std::ranges::find(kSections, t) != std::end(kSections))
      kind = 2;
    else if (std::ranges::find(kTransformers, t) != std::end(kTransformers))
      kind = 3;
    else if (std::ranges::find(kVoltageTransformers, t) != std::end(kVoltageTransformers))
      kind = kind == 4 ? 4 : 5;
  }
  // A class outside 1 to 5, such as 0 for a device without a kind, gives an empty text, so no item
  // is named.
  return kind >= 1 && kind <= Kinds().size() ? Kinds().at(kind - 1) : QString();
}
// A text that is not in the list has index -1 and is stored as 0, which KindGet shows as empty
// again.
void KindSet(IPowerObject* Object, const QVariant& Value) {
  if (auto* d = dynamic_cast<D*>(Object)) d->SetDefenceClassID(int32_t(Kinds().indexOf(Value.toString()) + 1));
}
// A subtype number outside the list gives an empty text, because value() falls back to a default
// instead of failing. There is no setter beside it: the row is crFilterOnly and serves to narrow
// the type list.
QVariant SubtypeGet(IPowerObject* Object) {
  auto* d = dynamic_cast<D*>(Object);
  return d ? Subtypes().value(d->Subtype()) : QVariant();
}
// The voltage class is an enumeration, so it passes through int in both directions to match the
// integer key of the combo; that is why the row does not use MemberGet and MemberSet.
QVariant UnomGet(IPowerObject* Object) {
  auto* d = dynamic_cast<D*>(Object);
  return d ? QVariant(int(d->DefenceUnomID())) : QVariant();
}
void UnomSet(IPowerObject* Object, const QVariant& Value) {
  if (auto* d = dynamic_cast<D*>(Object)) d->SetDefenceUnomID(UnomConstants(Value.toInt()));
}

// The names are shared constants because the type row reads its table, key and text column from
// them, and both type buttons show the same hint.
constexpr const char* kTypeTable = "Справочник_типов_УРЗА";
constexpr const char* kTypeKey = "Код_типа_УРЗА";
constexpr const char* kTypeTexts = "Описание";
constexpr const char* kTypeHint = "Редактор справочника\r\nтипов УРЗА";

// The type list is narrowed by the subtype (BeforeLoad, SubTypeChanged);
// the main relay list is the chosen type's (BeforeLoad, TypeChanged).
const TCardRow kRows[] = {
    NameRow(0, "Дисп. наименование:", "Необходимо указать наименование УРЗА"),
    {.Caption = "Тип защищаемого объекта:", .Name = "ObjectTypeEdit", .Kind = cckTextCombo, .Get = KindGet,
     .Set = KindSet,
     .Items = "Линия электропередач;Секция, система шин;Силовой трансформатор;Трансформатор напряжения;"
              "Общеподстанционные устройства"},
    {.Caption = "Защищаемый объект:", .Name = "ObjectEdit", .Kind = cckObject, .Get = MemberGet<&D::ProtectedObjectID>,
     .Set = MemberSet<&D::SetProtectedObjectID>, .Column = "УРЗА.Код_защищаемого_объекта"},
    {.Caption = "Подтип УРЗА:", .Name = "SubTypeEdit", .Kind = cckTextCombo, .Get = SubtypeGet,
     .Flags = crFilterOnly, .Items = "Защита;Автоматика;Прочее"},
    {.Caption = "Тип УРЗА:", .Name = "TypeEdit", .Kind = cckCombo, .Get = MemberGet<&D::DefenceTypeID>,
     .Set = MemberSet<&D::SetDefenceTypeID>, .Required = "Необходимо указать тип УРЗА", .Dict = pdDefenceType,
     .Table = kTypeTable, .Key = kTypeKey, .Texts = kTypeTexts, .Button = "DefenceTypeButton", .Hint = kTypeHint,
     .Column = "УРЗА.Код_типа_УРЗА"},
    {.Caption = "Группа по ТО:", .Name = "ServiceGroupEdit", .Kind = cckCombo, .Get = MemberGet<&D::ServiceGroupID>,
     .Set = MemberSet<&D::SetServiceGroupID>, .Dict = pdDefenceServiceGroup, .Table = "Спр_групп_ТО_УРЗА", .Key = "Код_группы_ТО",
     .Texts = "Наименование", .Button = "ServiceGroupButton",
     .Hint = "Редактор справочника\r\nгрупп периодичности ТО", .Column = "УРЗА.Код_группы_ТО"},
    {.Caption = "Является сложным устройством", .Name = "IsCompoundBox", .Kind = cckCheck,
     .Get = MemberGet<&D::IsCompound>, .Set = MemberSet<&D::SetIsCompound>},
    {.Caption = "Uном, кВ:", .Name = "UnomEdit", .Kind = cckCombo, .Get = UnomGet, .Set = UnomSet, .Dict = pdUnomIDClass,
     .Table = "Справочник_классов_напряжения", .Key = "Код_класса_напряжения", .Texts = "Значение",
     .Order = "Значение ASC", .Column = "УРЗА.Код_класса_напряжения"},
    {.Caption = "В работе", .Name = "IsEnabledBox", .Kind = cckCheck, .Get = MemberGet<&D::IsEnabled>,
     .Set = MemberSet<&D::SetIsEnabled>},
    {.Caption = "На сигнал", .Name = "IsSignalBox", .Kind = cckCheck, .Get = MemberGet<&D::IsSignal>,
     .Set = MemberSet<&D::SetIsSignal>},
    {.Caption = "На отключение", .Name = "IsSwitchOffBox", .Kind = cckCheck, .Get = MemberGet<&D::IsSwitchOff>,
     .Set = MemberSet<&D::SetIsSwitchOff>},
    {.Page = 1, .Caption = "Ступень, зона:", .Name = "StepEdit", .Kind = cckInteger, .Get = MemberGet<&D::StepNumber>,
     .Set = MemberSet<&D::SetStepNumber>, .Max = 1000},
    {.Page = 1, .Caption = "Основное реле:", .Name = "MainRelayEdit", .Kind = cckCombo,
     .Get = MemberGet<&D::MainRelayTypeID>, .Set = MemberSet<&D::SetMainRelayTypeID>, .Button = "RelayTypeButton",
     .Hint = kTypeHint, .Column = "УРЗА.Код_типа_основного_реле"},
    {.Page = 1, .Caption = "шт.", .Name = "MainRelayCountEdit", .Kind = cckInteger,
     .Get = MemberGet<&D::MainRelayCount>, .Set = MemberSet<&D::SetMainRelayCount>, .Max = 10},
    {.Page = 2, .Caption = "Дополнительное описание трансформаторов тока и напряжения:", .Name = "CurrentTransEdit",
     .Kind = cckText, .Get = MemberGet<&D::CurrentTransDesc>, .Set = MemberSet<&D::SetCurrentTransDesc>,
     .Column = "УРЗА.Описание_ТТ"},
    {.Page = 2, .Caption = "Использовать общие для присоединения трансформаторы", .Name = "UseCommonTransBox",
     .Kind = cckCheck, .Get = MemberGet<&D::UseCommonTrans>, .Set = MemberSet<&D::SetUseCommonTrans>},
};

// The object chooser of each kind, by item: its group and title. Both the
// fourth and the fifth item choose voltage transformers: devices stored
// before the fourth item chose any keep the fifth (KindGet).
struct TChooser {
  // The group passed to the object chooser; the title is UTF-8 and has to be converted with
  // fromUtf8 before use.
  TChooserGroupCode Group;
  const char* Title;
};
// Indexed by the combo's item from 0, not by the stored class from 1: item 2 is the power
// transformer, whose class is 3. ChooseProtectedObject ignores items beyond the end, so a new kind
// needs its own entry here.
const TChooser kChoosers[] = {{cgLines, "Выбор защищаемой линии"},
                              {cgSections, "Выбор защищаемой секции"},
                              {cgTransformers, "Выбор защищаемого трансформатора"},
                              {cgVoltageTransformers, "Выбор защищаемого ТН"},
                              {cgVoltageTransformers, "Выбор защищаемого ТН"}};

}  // namespace defence_rows

// The base has to build the rows first, since everything in the body looks controls up by the
// names given in kRows. Renaming a row there means renaming it here as well.
TDefenceForm::TDefenceForm(QWidget* Owner)
    : TTableCard(QStringLiteral("TDefenceForm"), Owner, defence_rows::kFace, defence_rows::kRows, false) {
  AddCommentMemo(0, QStringLiteral("Примечание:"), "CommentEdit");
  if (auto* edit = dynamic_cast<TComplexEdit*>(Control(QStringLiteral("ObjectEdit")))) {
    // The object cannot be typed, it arrives through the chooser, so the text in the field and the
    // id behind it change together.
    edit->SetEditorEnabled(false);
    edit->SetButtonHint(QStringLiteral("Выбор защищаемого объекта"));
    edit->SetButtonKeyValue(0x73);  // F4
    edit->OnButtonClick = [this](TCustomComplexEdit*) { ChooseProtectedObject(); };
  }
  CreateTransSheet();
  CreateEditors();
  CreateRelayGrid();
  CreateSettingSheet();
  Field(QStringLiteral("ObjectTypeEdit"))->OnChange = [this] { ObjectKindChanged(); };
  Field(QStringLiteral("SubTypeEdit"))->OnChange = [this] { SubTypeChanged(); };
  Field(QStringLiteral("TypeEdit"))->OnChange = [this] { TypeChanged(); };
  Field(QStringLiteral("MainRelayEdit"))->OnChange = [this] { MainRelayChanged(); };
  // Both buttons edit the device types, the grids stored around it.
  for (const char* name : {"DefenceTypeButton", "RelayTypeButton"})
    if (auto* button = findChild<QAbstractButton*>(QString::fromLatin1(name))) {
      // Null for the receiver drops every connection to clicked, including one made when the row
      // was built; otherwise a click would run that handler as well as DefenceTypeButtonClick.
      QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
      QObject::connect(button, &QAbstractButton::clicked, this, [this] { DefenceTypeButtonClick(); });
    }
}

// The grids into the device, which writes them to the database at once
// (when it is stored and they changed).
void TDefenceForm::WriteParamsAndSettings() {
  // Two steps with like names: the form's methods copy changed grid rows into the device, then the
  // device's own methods store them. The first pair must come first, or the device would store the
  // values it held before the edit.
  PostAdditionalParams();
  PostSettings();
  if (IPowerDefence* d = Defence()) {
    d->PostAdditionalParams();
    d->PostSettings();
  }
}

// The values typed so far are written before the editor may change the
// type's parameters; the grids show the type's lists again afterwards.
void TDefenceForm::DefenceTypeButtonClick() {
  IPowerDefence* d = Defence();
  auto* type = dynamic_cast<QComboBox*>(Control(QStringLiteral("TypeEdit")));
  if (!d || !type) return;
  WriteParamsAndSettings();
  // The id is taken before the editor opens, because the editor refills the combo and may leave
  // another type selected. The comparison below then decides whether this counts as a change of
  // type.
  const int32_t before = GetComboValueID(type);
  const TCardSource& src = Field(QStringLiteral("TypeEdit"))->Source;
  EditTableAndRefillCombo(type, src.Dictionary, src.Table, src.Key, src.Texts, src.Filter, src.Order);
  // TypeChanged is called by hand so that name, relay list and grids follow the new type. If the
  // type is the same, the card is not marked as modified.
  if (GetComboValueID(type) != before) {
    TypeChanged();
    SetModified(true);
  }
  // Needed even when the same type is still selected, since its lists of parameters and settings
  // may have been edited. The refresh throws away unwritten cells, which is why
  // WriteParamsAndSettings ran first.
  RefreshAdditionalParams();
  RefreshSettings();
}

// The row of an object: its top owner's name, " - ", its name.
static QString TransRowText(IPowerObject* Object) {
  // No object gives an empty text, so LoadGrids can pass the result of a failed lookup straight
  // in. An object "T1" under the top owner "A" reads "A - T1"; with no top owner name it is just
  // "T1".
  if (!Object) return QString();
  const QString top = Object->GetTopOwnerName();
  return top.isEmpty() ? Object->Name() : top + QStringLiteral(" - ") + Object->Name();
}

// The transformers page: the description and the voltage transformers
// above a splitter, the common-transformers flag and the current
// transformers below it.
void TDefenceForm::CreateTransSheet() {
  QWidget* page = FWidgets.PageControl ? FWidgets.PageControl->widget(2) : nullptr;
  auto* grid = dynamic_cast<QGridLayout*>(page ? page->layout() : nullptr);
  if (!grid) return;
  auto* splitter = new QSplitter(Qt::Vertical, page);
  splitter->setObjectName(QStringLiteral("TransSplitter"));
  splitter->setChildrenCollapsible(false);
  QWidget* parts[2];
  // The loop variable is a reference to the pointer, so the new widgets land in the array. The
  // splitter is their parent and places them in order of creation: part 0 above, part 1 below.
  for (QWidget*& part : parts) {
    part = new QWidget(splitter);
    part->setMinimumHeight(100);
    auto* layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  // The rows the face put on the page move into the parts.
  QWidget* desc = Control(QStringLiteral("CurrentTransEdit"));
  QWidget* descLabel = page->findChild<QWidget*>(QStringLiteral("CurrentTransEditLabel"));
  QWidget* common = Control(QStringLiteral("UseCommonTransBox"));
  // removeWidget takes a widget out of the layout but does not delete or hide it. Adding it to a
  // part's layout below gives it the part as its new parent.
  for (QWidget* w : {descLabel, desc, common})
    if (w) grid->removeWidget(w);
  // The label goes first because a vertical layout stacks widgets in the order they are added; the
  // voltage transformer list follows below the description.
  for (QWidget* w : {descLabel, desc})
    if (w) parts[0]->layout()->addWidget(w);
  FVoltageTrans = AddTransList(parts[0], QStringLiteral("VoltageTransGrid"),
                               QStringLiteral("Трансформатор напряжения (объекты)"), cgVoltageTransformers, QStringLiteral("Выбор ТН"),
                               QStringLiteral("трансформатор напряжения"));
  if (common) parts[1]->layout()->addWidget(common);
  FCurrentTrans = AddTransList(parts[1], QStringLiteral("CurrentTransGrid"), QStringLiteral("Трансформаторы тока (объекты)"),
                               cgCurrentTransformers, QStringLiteral("Выбор ТТ"), QStringLiteral("трансформатор тока"));
  // The splitter takes the page's height in place of the closing stretch.
  for (int r = 0; r < grid->rowCount(); ++r) grid->setRowStretch(r, 0);
  // rowCount does not shrink when widgets are removed, so the splitter gets a new row below the
  // emptied ones. A column span of -1 stretches it to the right edge, and the row's stretch of 1
  // is the only one left on the page.
  const int row = grid->rowCount();
  grid->addWidget(splitter, row, 0, 1, -1);
  grid->setRowStretch(row, 1);
}

// A list of transformers: adding asks the chooser for an object not yet
// listed, a cell's button replaces its object; nothing reaches the device
// before the card is saved.
TCardGridPage* TDefenceForm::AddTransList(QWidget* Part, const QString& Name, const QString& Column, TChooserGroupCode Group,
                                          const QString& Title, const QString& What) {
  // Used for both transformer lists, which differ in group and wording. The handlers capture the
  // page by pointer and the texts by value, because they run long after this method has returned.
  auto* list = new TCardGridPage(Name, {{Column}}, false, Part);
  list->AddToolBar(QStringLiteral("Добавить ") + What, QStringLiteral("Удалить выделенный ") + What,
                   [this, list, Group, Title] {
                     // The ids are read at the moment of the click, so objects added since the
                     // page was built are excluded too. Cancelling adds no row, and the handler
                     // returns false.
                     ComPtr<IPowerObject> chosen = ChooseObject(Group, Title, list->Ids());
                     if (chosen) list->AddRow({TransRowText(chosen.get())}, chosen->Id());
                     return bool(chosen);
                   });
  list->OnChanged = [this] { GridEdited(); };
  Part->layout()->addWidget(list);
  list->Grid()->OnStartEdit = [this, list, Group, Title](TRichGrid*, int Row, int, const QString& Text, const QRect&,
                                                         QWidget*& Editor, bool& Allow) {
    // Rows from Count() on hold no object and cannot be edited. The excluded ids include that of
    // the edited row, so the chooser does not offer the object already there.
    Allow = Row < list->Count();
    if (Allow) Editor = LendChooser(Text, list->Id(Row), Group, Title, list->Ids());
  };
  list->Grid()->OnStopEdit = [this, list](TRichGrid*, int Row, int Column, QString& Text, bool Accept) {
    if (Accept) StopChooserCell(list, Row, Column, Text);
  };
  return list;
}

// The chosen object's text and id go into the row.
void TDefenceForm::StopChooserCell(TCardGridPage* Page, int Row, int Column, QString& Text) {
  // Works on the state LendChooser left in FComplexEdit and FEditId, so it must run before another
  // cell borrows the editor. If nothing was chosen, the old text and id are written back
  // unchanged, but the card is still marked.
  Text = FComplexEdit->Text();
  Page->SetValue(Row, Column, Text);
  Page->SetId(Row, FEditId);
  GridEdited();
}

// The chooser of objects of a group, positioned on the device's owner,
// without the objects Exclude lists; none when cancelled or gone.
ComPtr<IPowerObject> TDefenceForm::ChooseObject(TChooserGroupCode Group, const QString& Title, const QList<int32_t>& Exclude) {
  IPowerObject* o = DataObj();
  ComPtr<IPowerInfoSystem> pis = o ? o->InfoSystem() : ComPtr<IPowerInfoSystem>();
  if (!pis) return {};
  // The owner returned by OwnerObject() is a temporary; its pointer stays valid because the
  // temporary lives until the end of this whole statement. Do not move the get() into a variable
  // on a line of its own.
  const int32_t id = CatalogueWindows().SelectObjectByTypes({-1, ChooserGroupNumber(Group)}, Title, Exclude, o->OwnerObject().get());
  return id == -1 || id == 0 ? ComPtr<IPowerObject>() : pis->ObjectByID(id);
}

// When the base refuses, nothing from the grids is written and the refusal is passed on. A card
// whose object is not a protection device is finished once the base is done.
bool TDefenceForm::PostFrame() {
  if (!TTableCard::PostFrame()) return false;
  IPowerDefence* d = Defence();
  if (!d) return true;
  // The class comes from the item's position, so a kind that KindGet derived from the protected
  // object gets stored as well. The first item stores 1, the fifth 5, and no selection (-1) stores
  // 0.
  if (auto* kind = dynamic_cast<QComboBox*>(Control(QStringLiteral("ObjectTypeEdit")))) d->SetDefenceClassID(kind->currentIndex() + 1);
  PostGrids();
  return true;
}

// Null when the card has no object or one of another kind; the callers here test for that before
// using the device.
IPowerDefence* TDefenceForm::Defence() const { return dynamic_cast<IPowerDefence*>(DataObj()); }

// Changes only the filter text, not the combo itself, which has to be filled afterwards. Subtype 1
// gives "Подтип = 1".
void TDefenceForm::FillTypes(int Subtype) {
  TCardField* type = Field(QStringLiteral("TypeEdit"));
  type->Source.Filter = QStringLiteral("Подтип = ") + QString::number(Subtype);
}

// The main relay row names no table in kRows, so its items are supplied here, for the type the
// device has now. Without them there would be nothing for the stored relay to match.
void TDefenceForm::BeforeLoad() {
  IPowerDefence* d = Defence();
  if (!d) return;
  FillTypes(d->Subtype());
  if (auto* relay = dynamic_cast<QComboBox*>(Control(QStringLiteral("MainRelayEdit"))))
    FillRelayTypesCombo(relay, d->DefenceTypeID());
}

void TDefenceForm::AfterLoad() {
  LoadGrids();
  auto* kind = dynamic_cast<QComboBox*>(Control(QStringLiteral("ObjectTypeEdit")));
  // An empty or unknown kind leaves the combo at index -1, and then the object field is reset and
  // locked until a kind is chosen.
  const bool chosen = kind && kind->currentIndex() >= 0;
  QWidget* object = Control(QStringLiteral("ObjectEdit"));
  if (!chosen && object) {
    SetObjectTag(object, 0);
    Fields().SetControlValue(*Field(QStringLiteral("ObjectEdit")), 0);
  }
  SetCardRowEnabled(this, QStringLiteral("ObjectEdit"), chosen);
}

// Without a kind there is no object to choose: the field is emptied.
void TDefenceForm::ObjectKindChanged() {
  // Going from one kind straight to another leaves the chosen object in place; just the loss of
  // any kind empties the field.
  auto* kind = dynamic_cast<QComboBox*>(Control(QStringLiteral("ObjectTypeEdit")));
  const bool chosen = kind && kind->currentIndex() >= 0;
  if (!chosen) Fields().SetControlValue(*Field(QStringLiteral("ObjectEdit")), 0);
  SetCardRowEnabled(this, QStringLiteral("ObjectEdit"), chosen);
}

// Runs the chooser that belongs to the selected kind, positioned on the device's owner, and puts
// the result into the field. The device receives the object when the card is saved.
void TDefenceForm::ChooseProtectedObject() {
  auto* kind = dynamic_cast<QComboBox*>(Control(QStringLiteral("ObjectTypeEdit")));
  QWidget* edit = Control(QStringLiteral("ObjectEdit"));
  IPowerObject* o = DataObj();
  ComPtr<IPowerInfoSystem> pis = o ? o->InfoSystem() : ComPtr<IPowerInfoSystem>();
  const int item = kind ? kind->currentIndex() : -1;
  if (!pis || !edit || item < 0 || item >= int(std::size(defence_rows::kChoosers))) return;
  const defence_rows::TChooser& c = defence_rows::kChoosers[item];
  const int32_t id = pis->SelectObjectIDPos(c.Group, QString::fromUtf8(c.Title),
                                            o->OwnerObject().get(), {});
  // -1 leaves the field and the modified mark alone. Any other id, 0 included, is passed on,
  // unlike in ChooseObject, where 0 also means that nothing was chosen.
  if (id == -1) return;
  SetChosenObject(edit, id, pis.get());
  SetModified(true);
}

// Only narrows the type list: the chosen type stays (added when the new
// subtype lacks it) and the card keeps its mark.
void TDefenceForm::SubTypeChanged() {
  auto* sub = dynamic_cast<QComboBox*>(Control(QStringLiteral("SubTypeEdit")));
  auto* type = dynamic_cast<QComboBox*>(Control(QStringLiteral("TypeEdit")));
  if (!sub || !type) return;
  // Mark and type id are remembered before the refill, because filling and selecting in code may
  // disturb both; they are put back at the end.
  const bool modified = Modified();
  const int32_t id = GetComboValueID(type);
  // With no subtype selected the index is -1 and max() turns it into 0, so the list falls back to
  // the first subtype. The filter must be set before FillCombo, which reads it through src.
  FillTypes(std::max(0, sub->currentIndex()));
  const TCardSource& src = Field(QStringLiteral("TypeEdit"))->Source;
  FillCombo(type, src.Table, src.Key, src.Texts, src.Filter, src.Order);
  SelectComboValue(type, id);
  SetModified(modified);
}

// The old type's parameters and settings are written before the type
// changes, so values entered under it survive; the name defaults to the
// type's text; the main relay stays only when the new type allows it.
void TDefenceForm::TypeChanged() {
  IPowerDefence* d = Defence();
  auto* type = dynamic_cast<QComboBox*>(Control(QStringLiteral("TypeEdit")));
  if (!d || !type) return;
  // This has to happen while the device still carries the old type, as the parameter and setting
  // lists change with it. It also accepts a cell that is still being edited in either grid.
  WriteParamsAndSettings();
  const int32_t id = GetComboValueID(type);
  TCardField* name = Field(QStringLiteral("NameEdit"));
  // A name already entered is kept, whatever type is chosen, and an id of 0 or less supplies no
  // name.
  if (id > 0 && name && TCardFields::ControlValue(*name).toString().isEmpty())
    Fields().SetControlValue(*name, type->currentText());
  // The device gets the new type at once, not on saving, because the two refreshes below read the
  // parameter and setting lists from the device.
  d->SetDefenceTypeID(id);
  RefreshAdditionalParams();
  RefreshSettings();
  auto* relay = dynamic_cast<QComboBox*>(Control(QStringLiteral("MainRelayEdit")));
  if (!relay) return;
  // Refilling empties the selection, so the relay's id is fetched first and looked up again in the
  // new list.
  const int32_t kept = GetComboValueID(relay);
  FillRelayTypesCombo(relay, id);
  SelectComboValue(relay, kept, QString(), true);
  // Called directly so that the count matches the outcome: if the new type does not allow the kept
  // relay, a count of 2 drops to 0.
  MainRelayChanged();
}

// No relay means no relays counted; a relay at count 0 counts one.
void TDefenceForm::MainRelayChanged() {
  auto* relay = dynamic_cast<QComboBox*>(Control(QStringLiteral("MainRelayEdit")));
  TCardField* count = Field(QStringLiteral("MainRelayCountEdit"));
  if (!relay || !count) return;
  // A count that is already above 0 survives a switch from one relay to another: 3 stays 3, and
  // only 0 is raised to 1.
  if (GetComboValueID(relay) <= 0)
    Fields().SetControlValue(*count, 0);
  else if (TCardFields::ControlValue(*count).toInt() == 0)
    Fields().SetControlValue(*count, 1);
}


// ---- grids ----

// Hidden and borderless until a grid borrows them.
void TDefenceForm::CreateEditors() {
  FFloatEdit = new TFloatEdit(this);
  FFloatEdit->setObjectName(QStringLiteral("FloatEditDefault"));
  // An empty number is allowed and means that there is no value; FloatEditorText and the post
  // methods treat it so.
  FFloatEdit->SetAllowNoneState(true);
  FFloatEdit->SetRangeCheck(false);
  FComplexEdit = new TComplexEdit(this);
  FComplexEdit->setObjectName(QStringLiteral("ComplexEditDefault"));
  FComplexEdit->SetEditorEnabled(false);
  // FListIds runs parallel to the combo items, and the index is checked against it. A list of ids
  // shorter than the items would make the last items impossible to choose.
  FComplexEdit->OnComboSelected = [this](TCustomComplexEdit*, int Index) {
    if (Index < 0 || Index >= FListIds.size()) return;
    FEditId = FListIds[Index];
    FComplexEdit->SetText(FComplexEdit->ComboItems().value(Index));
  };
  FTextEdit = new TTextEdit(this);
  FTextEdit->setObjectName(QStringLiteral("TextEditDefault"));
  // The casts give the three editors one common pointer type, without which the braced list would
  // not compile.
  for (QLineEdit* edit : {static_cast<QLineEdit*>(FFloatEdit), static_cast<QLineEdit*>(FComplexEdit),
                          static_cast<QLineEdit*>(FTextEdit)}) {
    edit->setFrame(false);
    edit->hide();
  }
}

// The same widget serves the trip times, the settings and the numeric parameters, so one cell at a
// time can use it. Setting the text replaces whatever the previous cell left there.
QWidget* TDefenceForm::LendFloat(const QString& Text) {
  FFloatEdit->SetText(Text);
  return FFloatEdit;
}

QWidget* TDefenceForm::LendText(const QString& Text) {
  FTextEdit->SetText(Text);
  return FTextEdit;
}

// Clears the combo mode a preceding LendList may have left on. Exclude is taken by value, because
// the button handler keeps a copy for as long as the cell is edited.
QWidget* TDefenceForm::LendChooser(const QString& Text, int32_t Id, TChooserGroupCode Group, const QString& Title,
                                   QList<int32_t> Exclude) {
  FComplexEdit->SetComboMode(false);
  FComplexEdit->SetButtonShow(true);
  FComplexEdit->SetText(Text);
  // The cell's present id is the default, so accepting the edit without pressing the button, or
  // after a cancelled choice, keeps the object.
  FEditId = Id;
  FComplexEdit->OnButtonClick = [this, Group, Title, Exclude](TCustomComplexEdit*) {
    ComPtr<IPowerObject> chosen = ChooseObject(Group, Title, Exclude);
    if (!chosen) return;
    FEditId = chosen->Id();
    FComplexEdit->SetText(TransRowText(chosen.get()));
  };
  return FComplexEdit;
}

QWidget* TDefenceForm::LendList(const QString& Text, int32_t Id, const QStringList& Items, const QList<int32_t>& Ids) {
  // The handler of the last LendChooser would otherwise stay attached and open an object chooser
  // from a list cell.
  FComplexEdit->OnButtonClick = nullptr;
  FComplexEdit->SetComboMode(true);
  FComplexEdit->SetButtonShow(true);
  FComplexEdit->SetComboItems(Items);
  // Must match Items entry by entry, since OnComboSelected uses the item's index to find the id
  // here.
  FListIds = Ids;
  FComplexEdit->SetText(Text);
  FEditId = Id;
  return FComplexEdit;
}

// Enter on the open list reaches the grid first, which ends the edit: the
// item under the list's cursor is taken then (Esc closes it untaken).
void TDefenceForm::CloseEditorList(bool Accept) {
  // With the list closed there is nothing to take, so callers may use this for any editor. They
  // must call it before reading FEditId or the editor's text, which the taken item can still
  // change.
  if (!FComplexEdit->DroppedDown()) return;
  if (Accept)
    FComplexEdit->PressReturn();
  else
    FComplexEdit->CloseUp(false);
}

bool TDefenceForm::FloatEditorText(QString& Text) const {
  // True with an empty text means that the value was cleared; false means that the input is no
  // number, and Text is then left as it was. Both 1.5 and 1,5 are read as the same number.
  const QString typed = FFloatEdit->Text().trimmed();
  if (typed.isEmpty()) {
    Text.clear();
    return true;
  }
  try {
    Text = FloatToStrInf(15, StrToFloatDotOrComma(typed));
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

// The common end of every accepted cell edit and of the pages' OnChanged: the card is marked, and
// the values themselves wait in the grid.
void TDefenceForm::GridEdited() { SetModified(true); }

// The auxiliary relays under the main relay: the relay column offers the
// main relay's list.
void TDefenceForm::CreateRelayGrid() {
  QWidget* page = FWidgets.PageControl ? FWidgets.PageControl->widget(1) : this;
  FRelays = new TCardGridPage(QStringLiteral("AdditionalRelayGrid"),
                              {{QStringLiteral("№"), 30}, {QStringLiteral("Вспомогательное реле")}}, true, page);
  FRelays->AddToolBar(QStringLiteral("Добавить реле"), QStringLiteral("Удалить выделенное реле"), [this] {
    // AddRow is given the cells after the "№" column, while SetValue and Value count that column
    // as 0. The relay is therefore the first cell here but column 1 in the handlers. Its id of 0
    // means not chosen yet.
    FRelays->AddRow({QString()}, 0);
    return true;
  });
  FRelays->OnChanged = [this] { GridEdited(); };
  if (auto* grid = dynamic_cast<QGridLayout*>(page->layout())) grid->addWidget(FRelays, grid->rowCount(), 0, 1, -1);
  TRichGrid* g = FRelays->Grid();
  g->OnStartEdit = [this](TRichGrid*, int Row, int Column, const QString& Text, const QRect&, QWidget*& Editor,
                          bool& Allow) {
    auto* relay = dynamic_cast<QComboBox*>(Control(QStringLiteral("MainRelayEdit")));
    // The number column cannot be edited, nor can any relay cell when the card has no main relay
    // combo to take the items from.
    Allow = Column == 1 && Row < FRelays->Count() && relay;
    if (!Allow) return;
    QStringList items;
    QList<int32_t> ids;
    // The items are copied anew at each edit, so the list follows a change of type, after which
    // the combo holds other relays.
    for (int i = 0; i < relay->count(); ++i) {
      items << relay->itemText(i);
      ids << relay->itemData(i).toInt();
    }
    Editor = LendList(Text, FRelays->Id(Row), items, ids);
  };
  g->OnStopEdit = [this](TRichGrid*, int Row, int Column, QString& Text, bool Accept) {
    CloseEditorList(Accept);
    if (!Accept || Column != 1) return;
    // An item without an id clears the cell, and the row keeps its id of 0 or less, so PostGrids
    // leaves it out.
    Text = FEditId > 0 ? FComplexEdit->Text() : QString();
    FRelays->SetValue(Row, Column, Text);
    FRelays->SetId(Row, FEditId);
    GridEdited();
  };
}

// Settings with the choice of the used ones and the trip times above, the
// parameters below a splitter.
void TDefenceForm::CreateSettingSheet() {
  // value() gives null when there is no such page, and then the settings sheet is not built.
  QWidget* sheet = FWidgets.CustomPages.value(0);
  if (!sheet) return;
  auto* splitter = new QSplitter(Qt::Vertical, sheet);
  splitter->setChildrenCollapsible(false);
  sheet->layout()->addWidget(splitter);
  auto* upper = new QWidget(splitter);
  upper->setMinimumHeight(100);
  auto* upperLayout = new QVBoxLayout(upper);
  upperLayout->setContentsMargins(0, 0, 0, 0);
  FSettings = new TCardGridPage(QStringLiteral("SettingGrid"),
                                {{QStringLiteral("Уставка")},
                                 {QStringLiteral("Значение первич."), 120},
                                 {QStringLiteral("Значение вторич."), 120}},
                                false, upper);
  // The grids take the spare height through their stretch of 1, and the buttons keep their own
  // size.
  upperLayout->addWidget(FSettings, 1);
  FMakeSettingList = new QPushButton(QStringLiteral("Выбрать используемые уставки"), upper);
  FMakeSettingList->setObjectName(QStringLiteral("MakeSettingList"));
  upperLayout->addWidget(FMakeSettingList, 0, Qt::AlignLeft);
  FCommutators = new TCardGridPage(QStringLiteral("CommutatorGrid"),
                                   {{QStringLiteral("№"), 30},
                                    {QStringLiteral("Время, с"), 70},
                                    {QStringLiteral("Исполнительный механизм")}},
                                   true, upper);
  FCommutators->AddToolBar(QStringLiteral("Добавить значение времени"), QStringLiteral("Удалить удалить значение времени"),
                           [this] {
                             FCommutators->AddRow({QString(), QString()}, 0);
                             return true;
                           });
  FCommutators->OnChanged = [this] { GridEdited(); };
  upperLayout->addWidget(FCommutators, 1);
  auto* lower = new QWidget(splitter);
  lower->setMinimumHeight(100);
  auto* lowerLayout = new QVBoxLayout(lower);
  lowerLayout->setContentsMargins(0, 0, 0, 0);
  FParams = new TCardGridPage(QStringLiteral("ParamGrid"),
                              {{QStringLiteral("Параметр")}, {QStringLiteral("Значение"), 120}}, false, lower);
  lowerLayout->addWidget(FParams, 1);
  FMakeParamList = new QPushButton(QStringLiteral("Выбрать используемые параметры"), lower);
  FMakeParamList->setObjectName(QStringLiteral("MakeParamList"));
  lowerLayout->addWidget(FMakeParamList, 0, Qt::AlignLeft);
  QObject::connect(FMakeSettingList, &QPushButton::clicked, this, [this] { MakeSettingListClick(); });
  QObject::connect(FMakeParamList, &QPushButton::clicked, this, [this] { MakeParamListClick(); });

  FCommutators->Grid()->OnStartEdit = [this](TRichGrid*, int Row, int Column, const QString& Text, const QRect&,
                                             QWidget*& Editor, bool& Allow) {
    // Column 1 is the time and borrows the number editor; column 2 is the actuator and borrows the
    // object chooser, which leaves out the actuators already listed.
    Allow = Row < FCommutators->Count() && (Column == 1 || Column == 2);
    if (Column == 1) Editor = LendFloat(Text);
    if (Column == 2)
      Editor = LendChooser(Text, FCommutators->Id(Row), cgSwitchingApparatus, QStringLiteral("Выбор исполнительного механизма"),
                           FCommutators->Ids());
  };
  FCommutators->Grid()->OnStopEdit = [this](TRichGrid*, int Row, int Column, QString& Text, bool Accept) {
    if (!Accept) return;
    // Input that is no number is dropped: neither the page nor the modified mark changes.
    if (Column == 1 && !FloatEditorText(Text)) return;
    if (Column == 2) return StopChooserCell(FCommutators, Row, Column, Text);
    FCommutators->SetValue(Row, Column, Text);
    GridEdited();
  };
  FSettings->Grid()->OnStartEdit = [this](TRichGrid*, int Row, int Column, const QString& Text, const QRect&,
                                          QWidget*& Editor, bool& Allow) {
    // Column 0 holds the setting's name, by which PostSettings finds it in the device, so just the
    // primary and secondary values can be edited.
    Allow = Row < FSettings->Count() && Column > 0;
    if (Allow) Editor = LendFloat(Text);
  };
  FSettings->Grid()->OnStopEdit = [this](TRichGrid*, int Row, int Column, QString& Text, bool Accept) {
    if (!Accept || !FloatEditorText(Text)) return;
    FSettings->SetValue(Row, Column, Text);
    // PostSettings does nothing without this flag, so any new way of changing a setting cell has
    // to set it too.
    FSettingModified = true;
    GridEdited();
  };
  // The value's editor follows the parameter's kind: number, text or list.
  FParams->Grid()->OnStartEdit = [this](TRichGrid*, int Row, int Column, const QString& Text, const QRect&,
                                        QWidget*& Editor, bool& Allow) {
    IPowerDefence* d = Defence();
    Allow = d && Row < FParams->Count() && Column == 1;
    if (!Allow) return;
    // The parameter is looked up by the name in column 0, because rows skip unused parameters and
    // the row number is not the device's index. With parameters 0 and 2 in use, row 1 is parameter
    // 2.
    const DefenceParamDescRecord desc = d->AdditionalParamDescs(TVariant(FParams->Value(Row, 0)));
    if (desc.ValueType == 0) {
      Editor = LendFloat(Text);
    } else if (desc.ValueType == 2) {
      // The allowed values are one comma-separated text: "a,b,c" gives three items. They have no
      // ids of their own, but the list of zeros must be as long as the items or OnComboSelected
      // would ignore the choice.
      QStringList items = desc.Values.split(QLatin1Char(','));
      Editor = LendList(Text, 0, items, QList<int32_t>(items.size(), 0));
    } else {
      Editor = LendText(Text);
    }
  };
  FParams->Grid()->OnStopEdit = [this](TRichGrid*, int Row, int Column, QString& Text, bool Accept) {
    // An open list has to be settled first, since the text taken further down is read from the
    // editor.
    CloseEditorList(Accept);
    if (!Accept) return;
    // The grid's current editor tells which kind was lent at the start. Only the number editor
    // needs checking; the text and list editors hand over their text as it is.
    QWidget* editor = FParams->Grid()->Editor();
    if (editor == FFloatEdit) {
      if (!FloatEditorText(Text)) return;
    } else if (auto* edit = dynamic_cast<QLineEdit*>(editor)) {
      Text = edit->text();
    }
    FParams->SetValue(Row, Column, Text);
    FParamModified = true;
    GridEdited();
  };
}

// The device's trip times and auxiliary relays as it holds them now.
void TDefenceForm::LoadGrids() {
  // Without a device the grids are still cleared, so no rows of a previously shown device remain.
  IPowerDefence* d = Defence();
  FCommutators->Clear();
  FRelays->Clear();
  FCurrentTrans->Clear();
  FVoltageTrans->Clear();
  if (d) {
    for (int i = 0; i < d->CurrentTransCount(); ++i)
      FCurrentTrans->AddRow({TransRowText(d->CurrentTrans(i).get())}, d->CurrentTransIDs(i));
    for (int i = 0; i < d->VoltageTransCount(); ++i)
      FVoltageTrans->AddRow({TransRowText(d->VoltageTrans(i).get())}, d->VoltageTransIDs(i));
    for (int i = 0; i < d->SettingTimeCount(); ++i) {
      // A disabled time shows as an empty cell, and PostGrids reads an empty cell back as
      // disabled. The number the device still holds for it is not shown.
      const QString time = d->SettingTimeDisables(i) ? QString() : FloatToStrInf(15, d->SettingTimes(i));
      const int32_t id = d->CommutatorIDs(i);
      // The actuator is fetched only for a real id. The cast to IPowerObject may give null, and
      // TransRowText turns that into an empty text.
      ComPtr<IPowerCommutator> c = id > 0 ? d->Commutators(i) : ComPtr<IPowerCommutator>();
      FCommutators->AddRow({time, TransRowText(dynamic_cast<IPowerObject*>(c.get()))}, id);
    }
    for (int i = 0; i < d->AdditionalRelayCount(); ++i)
      FRelays->AddRow({d->AdditionalRelayTypeStrings(i)}, d->AdditionalRelayTypeIDs(i));
  }
  for (TCardGridPage* page : {FCommutators, FRelays, FCurrentTrans, FVoltageTrans}) page->Show();
  RefreshAdditionalParams();
  RefreshSettings();
}

// The number of a cell; one still showing Current keeps Current exactly
// (the shown form may cut digits).
static double CellNumber(const QString& Cell, double Current) {
  // Example: a stored 1/3 is shown cut to a limited number of digits. If the cell still has that
  // text, the exact 1/3 is returned instead of the shortened number, so saving does not wear
  // values down.
  return Cell == FloatToStrInf(15, Current) ? Current : StrToFloatDotOrComma(Cell);
}

// An empty time is a withdrawn one, an empty actuator none; relays never
// chosen are left out.
void TDefenceForm::PostGrids() {
  IPowerDefence* d = Defence();
  if (!d) return;
  // The times are rewritten only when they differ, so an unchanged save
  // stays a read; a time still shown as loaded keeps its exact value.
  const int times = FCommutators->Count();
  // These three lists hold the device's state in the same form as the grid, so the two can be
  // compared. They are copied before SetSettingTimeCount, since the device's own entries change
  // from there on.
  QStringList shown;
  QList<double> values;
  QList<int32_t> ids;
  for (int i = 0; i < d->SettingTimeCount(); ++i) {
    shown << (d->SettingTimeDisables(i) ? QString() : FloatToStrInf(15, d->SettingTimes(i)));
    values << d->SettingTimes(i);
    ids << d->CommutatorIDs(i);
  }
  QStringList cells;
  QList<int32_t> actuators;
  for (int i = 0; i < times; ++i) {
    cells << FCommutators->Value(i, 1);
    // An actuator without a text counts as none, whatever id the row has.
    actuators << (FCommutators->Value(i, 2).isEmpty() ? 0 : FCommutators->Id(i));
  }
  if (cells != shown || actuators != ids) {
    // The count is set first so that each index written in the loop exists in the device.
    d->SetSettingTimeCount(times);
    for (int i = 0; i < times; ++i) {
      d->SetSettingTimeDisables(i, cells[i].isEmpty());
      // An empty time is only marked as disabled and its number is not touched. Rows beyond the
      // old count compare with 0. After a deletion a row may meet another row's old value, which
      // is used only if both have the same shown text, and is otherwise ignored.
      if (!cells[i].isEmpty())
        d->SetSettingTimes(i, CellNumber(cells[i], i < values.size() ? values[i] : 0));
      d->SetCommutatorIDs(i, actuators[i]);
    }
  }
  // Rows without an object are left out; the lists are rewritten only
  // when changed.
  auto listed = [](const QList<int32_t>& Ids) {
    // Keeps order and duplicates, so two relays of one type stay two entries, and the same ids in
    // another order count as a change. Rows added but never filled have id 0 and drop out.
    QList<int32_t> ids;
    for (int32_t id : Ids)
      if (id > 0) ids << id;
    return ids;
  };
  QList<int32_t> relays, current, voltage;
  for (int i = 0; i < d->AdditionalRelayCount(); ++i) relays << d->AdditionalRelayTypeIDs(i);
  for (int i = 0; i < d->CurrentTransCount(); ++i) current << d->CurrentTransIDs(i);
  for (int i = 0; i < d->VoltageTransCount(); ++i) voltage << d->VoltageTransIDs(i);
  // The device's list is emptied and built again in grid order, not patched entry by entry, so the
  // deletion must come before the additions.
  if (listed(FRelays->Ids()) != relays) {
    d->DeleteAllAdditionalRelays();
    for (int32_t id : listed(FRelays->Ids())) d->AddAdditionalRelay(id);
  }
  if (listed(FCurrentTrans->Ids()) != current) {
    d->DeleteAllCurrentTranses();
    for (int32_t id : listed(FCurrentTrans->Ids())) d->AddCurrentTrans(id);
  }
  if (listed(FVoltageTrans->Ids()) != voltage) {
    d->DeleteAllVoltageTranses();
    for (int32_t id : listed(FVoltageTrans->Ids())) d->AddVoltageTrans(id);
  }
  PostAdditionalParams();
  PostSettings();
}

// A numeric value in the shown number form, any other as its text.
static QString ParamValueText(const TVariant& Value) {
  return Value.IsNumeric() ? FloatToStrInf(15, Value.ToDouble()) : VarToStr(Value);
}

// Reads by index, while PostAdditionalParams writes by name; the variant argument accepts either.
// Rebuilding discards cells not yet written, so callers that want them kept must post first.
void TDefenceForm::RefreshAdditionalParams() {
  IPowerDefence* d = Defence();
  FParams->Clear();
  const int count = d ? d->AdditionalParamCount() : 0;
  for (int i = 0; i < count; ++i) {
    const TVariant index{int32_t(i)};
    if (!d->AdditionalParamUses(index)) continue;
    FParams->AddRow({d->AdditionalParamDescs(index).ParamName,
                     d->AdditionalParamDisables(index) ? QString() : ParamValueText(d->AdditionalParams(index))},
                    0);
  }
  // Depends on how many parameters the type has, not on how many are shown: with five parameters
  // and none in use the grid is empty, but the button must work so that some can be chosen.
  FMakeParamList->setEnabled(count > 0);
  FParams->Show();
  // The grid now equals the device, so there is nothing to write until the next accepted edit.
  FParamModified = false;
}

void TDefenceForm::RefreshSettings() {
  IPowerDefence* d = Defence();
  FSettings->Clear();
  const int count = d ? d->SettingCount() : 0;
  for (int i = 0; i < count; ++i) {
    const TVariant index{int32_t(i)};
    // Unused settings are skipped, as in the parameter grid. The primary and secondary values are
    // disabled separately, so one cell of a row may be empty while the other has a number.
    if (!d->SettingUses(index)) continue;
    FSettings->AddRow({d->SettingNames(index),
                       d->PrimSettingDisables(index) ? QString() : FloatToStrInf(15, d->SettingPrimValues(index)),
                       d->SecSettingDisables(index) ? QString() : FloatToStrInf(15, d->SettingSecValues(index))},
                      0);
  }
  FMakeSettingList->setEnabled(count > 0);
  FSettings->Show();
  FSettingModified = false;
}

// Rows are stored by name: of two entries named alike the first gets both.
void TDefenceForm::PostAdditionalParams() {
  IPowerDefence* d = Defence();
  // Must come before the test of FParamModified: accepting the cell still being edited is what may
  // set that flag, and testing first would lose the last value typed.
  FParams->Grid()->StopEdit(true);
  if (!d || !FParamModified) return;
  for (int r = 0; r < FParams->Count(); ++r) {
    const TVariant name(FParams->Value(r, 0));
    const QString text = FParams->Value(r, 1);
    // An empty cell disables the parameter and leaves its stored value alone; filling the cell
    // later enables it again.
    if (text.isEmpty()) {
      d->SetAdditionalParamDisables(name, true);
      continue;
    }
    d->SetAdditionalParamDisables(name, false);
    const int32_t kind = d->AdditionalParamDescs(name).ValueType;
    // If the stored value is not numeric, NaN stands in for it, so the cell's text is parsed and
    // not matched against a made-up 0.
    const TVariant current = d->AdditionalParams(name);
    if (kind == 0)
      d->SetAdditionalParams(name, TVariant(CellNumber(text, current.IsNumeric() ? current.ToDouble() : qQNaN())));
    else if (kind == 1 || kind == 2)
      d->SetAdditionalParams(name, TVariant(text));
  }
  FParamModified = false;
}

void TDefenceForm::PostSettings() {
  IPowerDefence* d = Defence();
  // As with the parameters, the open cell is accepted before the flag is tested.
  FSettings->Grid()->StopEdit(true);
  if (!d || !FSettingModified) return;
  for (int r = 0; r < FSettings->Count(); ++r) {
    const TVariant name(FSettings->Value(r, 0));
    const QString prim = FSettings->Value(r, 1);
    const QString sec = FSettings->Value(r, 2);
    // Each side is handled on its own: a primary "5" beside an empty secondary stores 5, enables
    // the primary value and disables the secondary one, whose old number stays in the device.
    d->SetPrimSettingDisables(name, prim.isEmpty());
    if (!prim.isEmpty()) d->SetSettingPrimValues(name, CellNumber(prim, d->SettingPrimValues(name)));
    d->SetSecSettingDisables(name, sec.isEmpty());
    if (!sec.isEmpty()) d->SetSettingSecValues(name, CellNumber(sec, d->SettingSecValues(name)));
  }
  FSettingModified = false;
}

// The card is marked also when the dialog is cancelled.
void TDefenceForm::MakeParamListClick() {
  // The pending cells go into the device before the dialog opens, because the refresh afterwards
  // rebuilds the grid from the device and would drop them.
  PostAdditionalParams();
  SetModified(true);
  ShowDefenceParamChoice(Defence(), false);
  RefreshAdditionalParams();
}

// The same steps as for the parameters, with true selecting the settings in the shared choice
// dialog. Trip times are not involved and keep their unsaved rows.
void TDefenceForm::MakeSettingListClick() {
  PostSettings();
  SetModified(true);
  ShowDefenceParamChoice(Defence(), true);
  RefreshSettings();
}

}  // namespace tavex
