/*
 * Builds the protection device's card from a table of rows, each tying a control to a getter and,
 * where it is stored, a setter, and adds the dependent lists, the object chooser and two
 * transformer lists. Before a load the type filter and relay list are prepared from the device;
 * after it the transformer ids are copied into the card and the object field is settled. List
 * edits stay in those id copies until PostFrame compares them with the device and writes the
 * differences. A change of type is the exception, as it reaches the device at once.
 */
#include "ui/cards/defence_frm.h"

#include <QAction>
#include <QComboBox>
#include <QLayout>
#include <QTreeWidget>

#include "controls/edits/text_edits.h"

#include "objects/typelib/protection_interfaces.h"
#include "plugin/core/power_services.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/cards/base/item_list_page.h"
#include "ui/cards/base/equipment_rows.h"

namespace tavex {

namespace defence_rows {

using D = IPowerDefence;

// The order of the sheets gives the page numbers used by the rows and by AddTransList, which puts
// its lists on page 2.
const TCardFace kFace{"DefenceForm", 360, 300,
                      {{"Общие данные", "CommonSheet"},
                       {"Реализация", "ReallizationSheet"},
                       {"Трансформаторы", "TransSheet"}}};

// The kinds of protected object; the stored class is the item number.
const QStringList& Kinds() {
  // The order is part of the stored data: item 0 is class 1, item 4 is class 5. The ObjectTypeEdit
  // row repeats these texts and kChoosers follows the same order, so all three must change
  // together.
  static const QStringList kinds = {QStringLiteral("Линия электропередач"), QStringLiteral("Секция, система шин"),
                                    QStringLiteral("Силовой трансформатор"), QStringLiteral("Трансформатор напряжения"),
                                    QStringLiteral("Общеподстанционные устройства")};
  return kinds;
}
// Counted from zero, unlike the kinds: the position is the subtype number itself, and FillTypes
// puts it into the filter. The SubTypeEdit row must list the same texts in the same order.
const QStringList& Subtypes() {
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
  int kind = d->DefenceClassID();
  ComPtr<IPowerInfoSystem> pis = Object->InfoSystem();
  // An id that is zero, negative or unknown to the information system leaves the stored class as
  // the answer.
  ComPtr<IPowerObject> p = pis && d->ProtectedObjectID() > 0 ? pis->ObjectByID(d->ProtectedObjectID()) : nullptr;
  if (p) {
    const int32_t t = p->ObjectTypeID();
    // A type outside these ranges also keeps the stored class: class 3 with an object of type 12
    // stays 3. A type inside them overrides it, so class 3 with type 53 gives 2.
    if ((t >= 1 && t <= 10) || (t >= 15 && t <= 18))
      kind = 1;
    else if (t == 53 || t == 54)
      kind = 2;
    else if ((t >= 61 && t <= 64) || t == 69)
      kind = 3;
    else if (t == 58 || t == 103)
      kind = kind == 4 ? 4 : 5;
  }
  // A class outside 1 to 5, such as the 0 of a new device, gives an empty text, and the combo then
  // shows no choice.
  return kind >= 1 && kind <= Kinds().size() ? Kinds().at(kind - 1) : QString();
}
void KindSet(IPowerObject* Object, const QVariant& Value) {
  // indexOf returns -1 for a text that is not a kind, so an empty combo is stored as class 0; the
  // fourth text gives 3 + 1 = 4.
  if (auto* d = dynamic_cast<D*>(Object)) d->SetDefenceClassID(int32_t(Kinds().indexOf(Value.toString()) + 1));
}
QVariant SubtypeGet(IPowerObject* Object) {
  auto* d = dynamic_cast<D*>(Object);
  // value() returns an empty string for an index outside the list, so an unexpected subtype shows
  // no choice instead of failing.
  return d ? Subtypes().value(d->Subtype()) : QVariant();
}
QVariant UnomGet(IPowerObject* Object) {
  auto* d = dynamic_cast<D*>(Object);
  return d ? QVariant(int(d->DefenceUnomID())) : QVariant();
}
void UnomSet(IPowerObject* Object, const QVariant& Value) {
  // The setter takes a UnomConstants while the combo deals in integer ids, hence the hand-written
  // pair in place of MemberGet and MemberSet.
  if (auto* d = dynamic_cast<D*>(Object)) d->SetDefenceUnomID(UnomConstants(Value.toInt()));
}

constexpr const char* kTypeTable = "Справочник_типов_УРЗА";
constexpr const char* kTypeKey = "Код_типа_УРЗА";
constexpr const char* kTypeTexts = "Описание";
// Shown on two buttons, the one of the type row and the one of the main relay row.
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
     .Set = MemberSet<&D::SetProtectedObjectID>},
    {.Caption = "Подтип УРЗА:", .Name = "SubTypeEdit", .Kind = cckTextCombo, .Get = SubtypeGet,
     .Flags = crFilterOnly, .Items = "Защита;Автоматика;Прочее"},
    {.Caption = "Тип УРЗА:", .Name = "TypeEdit", .Kind = cckCombo, .Get = MemberGet<&D::DefenceTypeID>,
     .Set = MemberSet<&D::SetDefenceTypeID>, .Required = "Необходимо указать тип УРЗА", .Dict = 110,
     .Table = kTypeTable, .Key = kTypeKey, .Texts = kTypeTexts, .Button = "DefenceTypeButton", .Hint = kTypeHint},
    {.Caption = "Группа по ТО:", .Name = "ServiceGroupEdit", .Kind = cckCombo, .Get = MemberGet<&D::ServiceGroupID>,
     .Set = MemberSet<&D::SetServiceGroupID>, .Dict = 124, .Table = "Спр_групп_ТО_УРЗА", .Key = "Код_группы_ТО",
     .Texts = "Наименование", .Button = "ServiceGroupButton",
     .Hint = "Редактор справочника\r\nгрупп периодичности ТО"},
    {.Caption = "Является сложным устройством", .Name = "IsCompoundBox", .Kind = cckCheck,
     .Get = MemberGet<&D::IsCompound>, .Set = MemberSet<&D::SetIsCompound>},
    {.Caption = "Uном, кВ:", .Name = "UnomEdit", .Kind = cckCombo, .Get = UnomGet, .Set = UnomSet, .Dict = 78,
     .Table = "Справочник_классов_напряжения", .Key = "Код_класса_напряжения", .Texts = "Значение",
     .Order = "Значение ASC"},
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
     .Hint = kTypeHint},
    {.Page = 1, .Caption = "шт.", .Name = "MainRelayCountEdit", .Kind = cckInteger,
     .Get = MemberGet<&D::MainRelayCount>, .Set = MemberSet<&D::SetMainRelayCount>, .Max = 10},
    {.Page = 2, .Caption = "Дополнительное описание трансформаторов тока и напряжения:", .Name = "CurrentTransEdit",
     .Kind = cckText, .Get = MemberGet<&D::CurrentTransDesc>, .Set = MemberSet<&D::SetCurrentTransDesc>},
    {.Page = 2, .Caption = "Использовать общие для присоединения трансформаторы", .Name = "UseCommonTransBox",
     .Kind = cckCheck, .Get = MemberGet<&D::UseCommonTrans>, .Set = MemberSet<&D::SetUseCommonTrans>},
};

// The object chooser of each kind: its group code and title.
struct TChooser {
  int32_t Group;
  const char* Title;
};
// Indexed by the kind combo's item, so there must be one entry per kind in the same order. The
// last two kinds both choose from the voltage transformers.
const TChooser kChoosers[] = {{2000, "Выбор защищаемой линии"},
                              {2001, "Выбор защищаемой секции"},
                              {2002, "Выбор защищаемого трансформатора"},
                              {2004, "Выбор защищаемого ТН"},
                              {2004, "Выбор защищаемого ТН"}};

}  // namespace defence_rows

TDefenceForm::TDefenceForm(QWidget* Owner)
    : TTableCard(QStringLiteral("TDefenceForm"), Owner, defence_rows::kFace, defence_rows::kRows, false) {
  AddCommentMemo(0, QStringLiteral("Примечание:"), "CommentEdit");
  if (auto* edit = dynamic_cast<TComplexEdit*>(Control(QStringLiteral("ObjectEdit")))) {
    // The object can't be typed in, only chosen with the button or its key, because the field
    // stands for an object's id and not for free text.
    edit->SetEditorEnabled(false);
    edit->SetButtonHint(QStringLiteral("Выбор защищаемого объекта"));
    edit->SetButtonKeyValue(0x73);  // F4
    edit->OnButtonClick = [this](TCustomComplexEdit*) { ChooseProtectedObject(); };
  }
  // Each list goes below what the page already holds, so the voltage list comes first. The id
  // lists are handed over by reference and kept by the callbacks, which is why they are members of
  // the card.
  FVoltagePage = AddTransList(QStringLiteral("Трансформатор напряжения (объекты)"), 2004, QStringLiteral("Выбор ТН"),
                              FVoltageIds);
  FCurrentPage = AddTransList(QStringLiteral("Трансформаторы тока (объекты)"), 2005, QStringLiteral("Выбор ТТ"),
                              FCurrentIds);
  // The names must be ones used in kRows, as the field found is used directly.
  Field(QStringLiteral("ObjectTypeEdit"))->OnChange = [this] { ObjectKindChanged(); };
  Field(QStringLiteral("SubTypeEdit"))->OnChange = [this] { SubTypeChanged(); };
  Field(QStringLiteral("TypeEdit"))->OnChange = [this] { TypeChanged(); };
  Field(QStringLiteral("MainRelayEdit"))->OnChange = [this] { MainRelayChanged(); };
}

// The row of an object: its top owner's name, " - ", its name.
static QString TransRowText(IPowerObject* Object) {
  // An id that no longer resolves still gets a row, with an empty text.
  if (!Object) return QString();
  const QString top = Object->GetTopOwnerName();
  return top.isEmpty() ? Object->Name() : top + QStringLiteral(" - ") + Object->Name();
}

// A list of the card's ids: adding asks the chooser for an object not yet
// listed; nothing reaches the device before the card is saved.
TItemListPage* TDefenceForm::AddTransList(const QString& Column, int32_t Group, const QString& Title,
                                          QList<int32_t>& Ids) {
  QWidget* page = FWidgets.PageControl ? FWidgets.PageControl->widget(2) : this;
  auto* list = new TItemListPage({Column}, page);
  // There is nothing to edit in a row: it stands for an object that can only be added or removed.
  list->EditAction()->setVisible(false);
  if (auto* grid = dynamic_cast<QGridLayout*>(page->layout())) grid->addWidget(list, grid->rowCount(), 0, 1, -1);
  list->OnFill = [this, list, &Ids] {
    ComPtr<IPowerInfoSystem> pis = DataObj() ? DataObj()->InfoSystem() : ComPtr<IPowerInfoSystem>();
    // One row per id, in the same order, even when the object can't be found. OnDelete relies on
    // this when it uses the row's position as the index into the ids.
    for (int32_t id : Ids) {
      ComPtr<IPowerObject> o = pis ? pis->ObjectByID(id) : ComPtr<IPowerObject>();
      list->AddRow({TransRowText(o.get())}, id);
    }
  };
  list->OnAdd = [this, Group, Title, &Ids] {
    IPowerObject* o = DataObj();
    ComPtr<IPowerInfoSystem> pis = o ? o->InfoSystem() : ComPtr<IPowerInfoSystem>();
    if (!pis) return false;
    // The ids already listed go along as the exclusions, and the device's owner as the last
    // argument.
    const int32_t id = RequiredService(PowerServices().SelectObjectByTypes, "SelectObjectByTypes")(
        {-1, Group}, Title, Ids, o->OwnerObject().get());
    // -1 and 0 mean that nothing was chosen. An id the information system can't resolve is refused
    // as well, before the list or the card's mark has changed.
    if (id == -1 || id == 0 || !pis->ObjectByID(id)) return false;
    Ids.append(id);
    // The list is not one of the card's row fields, so the card has to be marked by hand here and
    // in OnDelete.
    SetModified(true);
    return true;
  };
  list->OnDelete = [this, &Ids](QTreeWidgetItem* Row) {
    // The position decides, not the id, so with two rows of the same object the selected one goes.
    const int index = Row && Row->treeWidget() ? Row->treeWidget()->indexOfTopLevelItem(Row) : -1;
    if (index < 0 || index >= Ids.size()) return false;
    Ids.removeAt(index);
    SetModified(true);
    return true;
  };
  return list;
}

bool TDefenceForm::PostFrame() {
  // The base class goes first; when it refuses, neither the kind nor the transformers are written.
  if (!TTableCard::PostFrame()) return false;
  IPowerDefence* d = Defence();
  if (!d) return true;
  if (auto* kind = dynamic_cast<QComboBox*>(Control(QStringLiteral("ObjectTypeEdit")))) d->SetDefenceClassID(kind->currentIndex() + 1);
  // Rewritten only when changed, so an unchanged save stays a read.
  QList<int32_t> current, voltage;
  // The device's own lists are read back for the comparison, which is sensitive to order as well
  // as content.
  for (int i = 0; i < d->CurrentTransCount(); ++i) current << d->CurrentTransIDs(i);
  for (int i = 0; i < d->VoltageTransCount(); ++i) voltage << d->VoltageTransIDs(i);
  // The stored set is replaced as a whole: with 7 and 9 on the device and only 9 on the card, both
  // are deleted and 9 is added again.
  if (current != FCurrentIds) {
    d->DeleteAllCurrentTranses();
    for (int32_t id : FCurrentIds)
      if (id > 0) d->AddCurrentTrans(id);
  }
  if (voltage != FVoltageIds) {
    d->DeleteAllVoltageTranses();
    for (int32_t id : FVoltageIds)
      if (id > 0) d->AddVoltageTrans(id);
  }
  return true;
}

// Null when the card has no object or the object is not a protection device, so callers check the
// result before use.
IPowerDefence* TDefenceForm::Defence() const { return dynamic_cast<IPowerDefence*>(DataObj()); }

void TDefenceForm::FillTypes(int Subtype) {
  TCardField* type = Field(QStringLiteral("TypeEdit"));
  // Sets only the condition, for example "Подтип = 1". The combo changes when it is next filled,
  // by the load that follows BeforeLoad or by SubTypeChanged.
  type->Source.Filter = QStringLiteral("Подтип = ") + QString::number(Subtype);
}

// Has to come before the rows are read. The relay row names no table of its own, so its list is
// filled here from the device's type, ready for the stored relay to be selected in it.
void TDefenceForm::BeforeLoad() {
  IPowerDefence* d = Defence();
  if (!d) return;
  FillTypes(d->Subtype());
  if (auto* relay = dynamic_cast<QComboBox*>(Control(QStringLiteral("MainRelayEdit"))))
    FillRelayTypesCombo(relay, d->DefenceTypeID());
}

void TDefenceForm::AfterLoad() {
  // A cancel loads the card again, and without clearing, the device's ids would be added to those
  // left from the abandoned edit.
  FCurrentIds.clear();
  FVoltageIds.clear();
  if (IPowerDefence* d = Defence()) {
    for (int i = 0; i < d->CurrentTransCount(); ++i) FCurrentIds << d->CurrentTransIDs(i);
    for (int i = 0; i < d->VoltageTransCount(); ++i) FVoltageIds << d->VoltageTransIDs(i);
  }
  // Refilling runs OnFill, which reads the id lists, so it must follow the copying above.
  FCurrentPage->Refill();
  FVoltagePage->Refill();
  auto* kind = dynamic_cast<QComboBox*>(Control(QStringLiteral("ObjectTypeEdit")));
  const bool chosen = kind && kind->currentIndex() >= 0;
  QWidget* object = Control(QStringLiteral("ObjectEdit"));
  // With no kind shown, a stored object is taken off the field too, both its tag and its text, so
  // the disabled field doesn't go on naming one.
  if (!chosen && object) {
    SetObjectTag(object, 0);
    Fields().SetControlValue(*Field(QStringLiteral("ObjectEdit")), 0);
  }
  SetCardRowEnabled(this, QStringLiteral("ObjectEdit"), chosen);
}

// Without a kind there is no object to choose: the field is emptied.
void TDefenceForm::ObjectKindChanged() {
  auto* kind = dynamic_cast<QComboBox*>(Control(QStringLiteral("ObjectTypeEdit")));
  const bool chosen = kind && kind->currentIndex() >= 0;
  if (!chosen) Fields().SetControlValue(*Field(QStringLiteral("ObjectEdit")), 0);
  SetCardRowEnabled(this, QStringLiteral("ObjectEdit"), chosen);
}

void TDefenceForm::ChooseProtectedObject() {
  auto* kind = dynamic_cast<QComboBox*>(Control(QStringLiteral("ObjectTypeEdit")));
  QWidget* edit = Control(QStringLiteral("ObjectEdit"));
  IPowerObject* o = DataObj();
  ComPtr<IPowerInfoSystem> pis = o ? o->InfoSystem() : ComPtr<IPowerInfoSystem>();
  const int item = kind ? kind->currentIndex() : -1;
  // Without a selected kind there is no chooser to open; the upper bound keeps the item inside the
  // table.
  if (!pis || !edit || item < 0 || item >= int(std::size(defence_rows::kChoosers))) return;
  const defence_rows::TChooser& c = defence_rows::kChoosers[item];
  const int32_t id = pis->SelectObjectIDPos(PowerObjectTypesConstants(c.Group), QString::fromUtf8(c.Title),
                                            o->OwnerObject().get(), {});
  // A cancelled choice leaves the field and the card's mark as they were.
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
  // Refilling the list and selecting in it may mark the card, so the mark is saved here and put
  // back at the end.
  const bool modified = Modified();
  // Taken before the refill, which replaces the items the id would be read from.
  const int32_t id = GetComboValueID(type);
  // With no subtype selected the index is -1 and counts as subtype 0.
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
  d->PostAdditionalParams();
  d->PostSettings();
  const int32_t id = GetComboValueID(type);
  TCardField* name = Field(QStringLiteral("NameEdit"));
  // A name already entered stays; only an empty one is filled, and only when a real type was
  // picked.
  if (id > 0 && name && TCardFields::ControlValue(*name).toString().isEmpty())
    Fields().SetControlValue(*name, type->currentText());
  // The device has the new type from here on, ahead of the save, which is why the two posts above
  // must come first.
  d->SetDefenceTypeID(id);
  auto* relay = dynamic_cast<QComboBox*>(Control(QStringLiteral("MainRelayEdit")));
  if (!relay) return;
  const int32_t kept = GetComboValueID(relay);
  FillRelayTypesCombo(relay, id);
  // The last argument keeps a relay missing from the new list from being added, unlike in
  // SubTypeChanged, where the missing type is. For example, РТ-40 is dropped on a change to ДЗЛ.
  SelectComboValue(relay, kept, QString(), true);
  // Called directly so that the count follows even when the selection was made by program: two
  // relays of a dropped type become 0.
  MainRelayChanged();
}

// No relay means no relays counted; a relay at count 0 counts one.
void TDefenceForm::MainRelayChanged() {
  auto* relay = dynamic_cast<QComboBox*>(Control(QStringLiteral("MainRelayEdit")));
  TCardField* count = Field(QStringLiteral("MainRelayCountEdit"));
  if (!relay || !count) return;
  // A count above zero survives a change from one relay to another: 3 stays 3, while 0 becomes 1.
  if (GetComboValueID(relay) <= 0)
    Fields().SetControlValue(*count, 0);
  else if (TCardFields::ControlValue(*count).toInt() == 0)
    Fields().SetControlValue(*count, 1);
}

}  // namespace tavex
