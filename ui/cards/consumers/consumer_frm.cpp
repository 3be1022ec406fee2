/*
 * Builds and runs the card on which an electricity consumer is viewed and edited. A table of rows
 * ties most edits to getters and setters of IPowerConsumer; the constructor then rearranges the
 * pages, adds the radio buttons and hooks up the change handlers. On loading, AfterLoad fills what
 * the table can't: the point of connection, tan φ and the radio buttons. While the user edits,
 * UpdateLoad keeps Q and tan φ in step, UpdateEnabling disables what doesn't apply, and
 * UpdateStaticWindow passes new values to the diagram. PostFrame lets the base class save first,
 * then writes the rest. Links to consuming objects don't wait for that save.
 */
#include "ui/cards/consumers/consumer_frm.h"

#include <QComboBox>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include "controls/edits/numeric_edits.h"
#include "controls/edits/text_edits.h"
#include "db/types/type_codes.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/consumers_interfaces.h"
#include "plugin/core/power_services.h"
#include "ui/cards/base/card_host.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/base/item_list_page.h"
#include "ui/cards/consumers/static_factor_form.h"

namespace tavex {

namespace consumer_rows {

using C = IPowerConsumer;

// The pages 5 to 7 are not tabs: the power and phase-current pages become
// the load kind's notebook and the static characteristic its panel.
enum { kCommon, kParams, kCadastre, kObjects, kContracts, kPowerPage, kCurrentsPage, kStaticPage };

// The entries stand in the order of the enum above, since pages are fetched by those numbers; a
// page inserted in one list must go to the same place in the other. The first custom page is the
// one the constructor takes as CustomPages[0].
const TCardFace kFace{"ConsumerFrm", 420, 330,
                      {{"Общие данные", "CommonSheet"},
                       {"Параметры нагрузки", "ParamsSheet"},
                       {"Кадастр", "TabSheetCadastre", cpkCadastre},
                       {"Объекты электроснабжения", "ConsumingObjectsSheet", cpkCustom},
                       {"Договоры на энергопотребление", "SupplyContractsSheet", cpkCustom},
                       {"", "PowerPage"},
                       {"", "CurrentsPage"},
                       {"", "StaticPage"}}};

// The order matters: entry 0 stands for load models 0 and 1, entry 1 for 2 and 3, and the combo's
// index also picks the notebook page. The semicolon separates entries, so a caption can't contain
// one.
const char* const kLoadKinds = "Отбор мощности (P, Q);Токи ввода по фазам (Ia, Ib, Ic, cos Ф)";

// The load model packs two choices into one number: 0 is power, 1 power with a minimal load, 2
// phase currents, 3 currents with a minimal load. Anything that isn't a consumer, null included,
// reads as 0.
int32_t LoadModelOf(IPowerObject* Object) {
  auto* c = dynamic_cast<C*>(Object);
  return c ? int32_t(c->LoadModel()) : 0;
}

// Makes a numeric row, limited to 0 to 1e9 unless told otherwise. The static coefficients pass
// -100 as the lower limit, so they may be negative; tan φ passes null for both accessors, as the
// consumer has no such value.
constexpr TCardRow Number(int Page, const char* Caption, const char* Name, TCardGet Get, TCardSet Set,
                          double Min = 0, double Max = 1000000000) {
  return {.Page = Page, .Caption = Caption, .Name = Name, .Kind = cckFloat, .Get = Get, .Set = Set, .Min = Min,
          .Max = Max};
}

// The load kind, the minimal-load boxes and the tan φ fields are not
// members: the save writes LoadModel from the first three, and tan φ only
// helps to enter Q. Every field marks the card.
const TCardRow kRows[] = {
    NameRow(kCommon, "Наименование:"),
    Number(kCommon, "Unom, кВ:", "UnomEdit", MemberGet<&C::Unom>, MemberSet<&C::SetUnom>, 0.4, 1150),
    {.Page = kCommon, .Caption = "Точка присоединения:", .Name = "PowerSourceEdit", .Kind = cckObject},
    {.Page = kParams, .Caption = "Вид нагрузки:", .Name = "LoadTypeEdit", .Kind = cckTextCombo,
     .Get = [](IPowerObject* o) {
       return QVariant(QString::fromUtf8(kLoadKinds).split(QLatin1Char(';')).value(LoadModelOf(o) >= 2 ? 1 : 0));
     },
     .Items = kLoadKinds},
    Number(kPowerPage, "P$_max$~, кВт:", "PmaxEdit", MemberGet<&C::Pnom>, MemberSet<&C::SetPnom>),
    Number(kPowerPage, "Q, кВАр:", "QmaxEdit", MemberGet<&C::Qnom>, MemberSet<&C::SetQnom>),
    Number(kPowerPage, "Tg φ:", "TgMaxEdit", nullptr, nullptr),
    {.Page = kPowerPage, .Caption = "Минимальная нагрузка", .Name = "UseMinLoads", .Kind = cckCheck,
     .Get = [](IPowerObject* o) { return QVariant(LoadModelOf(o) == 1); }},
    Number(kPowerPage, "P$_min$~, кВт:", "PminEdit", MemberGet<&C::Pmin>, MemberSet<&C::SetPmin>),
    Number(kPowerPage, "Q, кВАр:", "QminEdit", MemberGet<&C::Qmin>, MemberSet<&C::SetQmin>),
    Number(kPowerPage, "Tg φ:", "TgMinEdit", nullptr, nullptr),
    Number(kCurrentsPage, "I$_a max$~,  А:", "InomAEdit", MemberGet<&C::InomA>, MemberSet<&C::SetInomA>),
    Number(kCurrentsPage, "I$_b max$~, А:", "InomBEdit", MemberGet<&C::InomB>, MemberSet<&C::SetInomB>),
    Number(kCurrentsPage, "I$_c max$~, А:", "InomCEdit", MemberGet<&C::InomC>, MemberSet<&C::SetInomC>),
    Number(kCurrentsPage, "Cos φ:", "CosFnomEdit", MemberGet<&C::CosFnom>, MemberSet<&C::SetCosFnom>, 0, 1),
    {.Page = kCurrentsPage, .Caption = "Минимальная нагрузка", .Name = "UseMin2Box", .Kind = cckCheck,
     .Get = [](IPowerObject* o) { return QVariant(LoadModelOf(o) == 3); }},
    Number(kCurrentsPage, "I$_a min$~, А:", "IminAedit", MemberGet<&C::IminA>, MemberSet<&C::SetIminA>),
    Number(kCurrentsPage, "I$_b min$~, А:", "IminBEdit", MemberGet<&C::IminB>, MemberSet<&C::SetIminB>),
    Number(kCurrentsPage, "I$_c min$~, А:", "IminCEdit", MemberGet<&C::IminC>, MemberSet<&C::SetIminC>),
    Number(kCurrentsPage, "Cos φ:", "CosFminEdit", MemberGet<&C::CosFmin>, MemberSet<&C::SetCosFmin>, 0, 1),
    {.Page = kStaticPage, .Caption = " Статическая характеристика по напряжению", .Name = "StaticPanel",
     .Kind = cckCheck, .Get = MemberGet<&C::UseStaticFactor>, .Set = MemberSet<&C::SetUseStaticFactor>},
    Number(kStaticPage, "A$_p$~:", "ApEdit", MemberGet<&C::StaticFactorAp>, MemberSet<&C::SetStaticFactorAp>, -100),
    Number(kStaticPage, "B$_p$~:", "BpEdit", MemberGet<&C::StaticFactorBp>, MemberSet<&C::SetStaticFactorBp>, -100),
    Number(kStaticPage, "C$_p$~:", "CpEdit", MemberGet<&C::StaticFactorCp>, MemberSet<&C::SetStaticFactorCp>, -100),
    Number(kStaticPage, "A$_q$~:", "AqEdit", MemberGet<&C::StaticFactorAq>, MemberSet<&C::SetStaticFactorAq>, -100),
    Number(kStaticPage, "B$_q$~:", "BqEdit", MemberGet<&C::StaticFactorBq>, MemberSet<&C::SetStaticFactorBq>, -100),
    Number(kStaticPage, "C$_q$~:", "CqEdit", MemberGet<&C::StaticFactorCq>, MemberSet<&C::SetStaticFactorCq>, -100),
};

const char* const kCoefficients[] = {"ApEdit", "BpEdit", "CpEdit", "AqEdit", "BqEdit", "CqEdit"};
const char* const kMinLoads[] = {"PminEdit", "QminEdit", "TgMinEdit"};
const char* const kMinCurrents[] = {"IminAedit", "IminBEdit", "IminCEdit", "CosFminEdit"};
// Stands for no point of connection when the card is saved; PostFrame treats an empty stored GUID
// as equal to it.
const QString kNullGUID = QStringLiteral("{00000000-0000-0000-0000-000000000000}");

// The name of an object followed by its type in brackets, as the point of
// connection shows it.
QString SourceText(IPowerObject* Object) {
  return Object ? Object->Name() + QStringLiteral("[") + Object->ObjectTypeString() + QStringLiteral("]") : QString();
}

// Puts a radio button in place of the label of a row.
QRadioButton* RadioInPlaceOf(QWidget* Card, const char* ControlName, const QString& Text, const char* Name) {
  // Relies on the label of a row being named after its control plus "Label", so QmaxEdit leads to
  // QmaxEditLabel. The label and its layout must exist by now, so this can run only once the
  // card's rows are built.
  auto* label = Card->findChild<QLabel*>(QString::fromLatin1(ControlName) + QStringLiteral("Label"));
  auto* radio = new QRadioButton(Text, label->parentWidget());
  radio->setObjectName(QString::fromLatin1(Name));
  // replaceWidget hands back the layout item that held the label, and the caller owns it; without
  // the delete it would leak.
  delete label->parentWidget()->layout()->replaceWidget(label, radio);
  label->hide();
  return radio;
}

}  // namespace consumer_rows

TConsumerFrm::TConsumerFrm(QWidget* Owner)
    : TTableCard(QStringLiteral("TConsumerFrm"), Owner, consumer_rows::kFace, consumer_rows::kRows, false) {
  // Here only: another card's rows may share this file's unity batch.
  using namespace consumer_rows;
  QTabWidget* pages = PageControl();
  QWidget* power = pages->widget(kPowerPage);
  QWidget* currents = pages->widget(kCurrentsPage);
  QWidget* statics = pages->widget(kStaticPage);
  // Goes from the last page down so that the remaining numbers stay valid. removeTab doesn't
  // delete the page widget, so the three pages fetched above can be placed elsewhere.
  for (int i = kStaticPage; i >= kPowerPage; --i) pages->removeTab(i);
  auto* params = static_cast<QGridLayout*>(pages->widget(kParams)->layout());
  // The grid's closing stretch moves below what is added here.
  params->setRowStretch(params->rowCount() - 1, 0);
  FNotebook = new QStackedWidget(pages->widget(kParams));
  FNotebook->setObjectName(QStringLiteral("Notebook1"));
  // The two pages are added in the order of the load kinds, as UpdateEnabling turns the combo's
  // choice straight into a page index.
  FNotebook->addWidget(power);
  FNotebook->addWidget(currents);
  // rowCount() grows with each widget added, so each block lands in a new row under the table's
  // rows, and the final stretch goes to the row after them.
  params->addWidget(FNotebook, params->rowCount(), 0, 1, 3);
  FDailyGraph = new QPushButton(QStringLiteral("Суточный график..."), pages->widget(kParams));
  FDailyGraph->setObjectName(QStringLiteral("DailyGraphButton"));
  params->addWidget(FDailyGraph, params->rowCount(), 0, 1, 1);
  auto* staticBox = new QGroupBox(pages->widget(kParams));
  auto* staticLayout = new QVBoxLayout(staticBox);
  staticLayout->addWidget(statics);
  FDiagram = new QPushButton(QStringLiteral("Диаграмма"), statics);
  FDiagram->setObjectName(QStringLiteral("StaticDiagramButton"));
  staticLayout->addWidget(FDiagram);
  params->addWidget(staticBox, params->rowCount(), 0, 1, 3);
  params->setRowStretch(params->rowCount(), 1);

  FUseQnom = RadioInPlaceOf(this, "QmaxEdit", QStringLiteral("Q, кВАр:"), "UseQnomButton");
  FUseTGnom = RadioInPlaceOf(this, "TgMaxEdit", QStringLiteral("Tg φ:"), "UseTGnomButton");
  FUseQmin = RadioInPlaceOf(this, "QminEdit", QStringLiteral("Q, кВАр:"), "UseQminButton");
  FUseTGmin = RadioInPlaceOf(this, "TgMinEdit", QStringLiteral("Tg φ:"), "UseTGminButton");
  for (auto [a, b] : {std::pair{FUseQnom, FUseTGnom}, std::pair{FUseQmin, FUseTGmin}}) {
    // Radio buttons with a common parent exclude one another in Qt, so each pair gets a group of
    // its own; otherwise choosing tan φ for the minimal load could clear the choice made for the
    // maximal one.
    auto* group = new QButtonGroup(this);
    group->addButton(a);
    group->addButton(b);
    // The clicked signal comes from the user's click and not from setChecked, so the choice made
    // in AfterLoad doesn't mark a freshly loaded card as modified.
    for (QRadioButton* r : {a, b})
      QObject::connect(r, &QRadioButton::clicked, this, [this] {
        UpdateEnabling();
        SetModified(true);
      });
  }

  auto* common = static_cast<QGridLayout*>(pages->widget(kCommon)->layout());
  FRemarks = AddCommentMemo(kCommon, QStringLiteral("Примечание:"), "RemarksMemo");
  common->setRowStretch(common->rowCount(), 1);

  if (auto* unom = dynamic_cast<TCustomFloatEdit*>(Control(QStringLiteral("UnomEdit")))) {
    unom->SetComboItems({QStringLiteral("0,4"), QStringLiteral("6"), QStringLiteral("10"), QStringLiteral("35"),
                         QStringLiteral("110"), QStringLiteral("220"), QStringLiteral("330"), QStringLiteral("500"),
                         QStringLiteral("750"), QStringLiteral("1150")});
    unom->SetComboMode(true);
    unom->SetButtonShow(true);
  }
  for (const char* name : {"PmaxEdit", "QmaxEdit", "PminEdit", "QminEdit"})
    if (auto* e = dynamic_cast<TCustomFloatEdit*>(Control(QString::fromLatin1(name)))) e->SetStep(100);
  auto* source = dynamic_cast<TComplexEdit*>(Control(QStringLiteral("PowerSourceEdit")));
  source->SetButtonHint(QStringLiteral("Выбор источника электроснабжения"));
  source->SetButtonKeyValue(0x73);  // F4
  source->OnButtonClick = [this](TCustomComplexEdit*) { PowerSourceEditButtonClick(); };

  // The handlers below keep pointers to these two members, not copies. The radio buttons must
  // exist before this point, as their pointers are stored here.
  FMaxLoad = {"PmaxEdit", "QmaxEdit", "TgMaxEdit", FUseQnom, FUseTGnom};
  FMinLoad = {"PminEdit", "QminEdit", "TgMinEdit", FUseQmin, FUseTGmin};
  for (const TLoadFields* load : {&FMaxLoad, &FMinLoad}) {
    // A new P keeps the quantity whose radio button is checked and recalculates the other. With P
    // 100 and Q 50, raising P to 200 turns tan φ from 0.5 into 0.25 if Q leads; if tan φ leads, Q
    // becomes 100.
    Field(QString::fromLatin1(load->P))->OnChange = [this, load] { UpdateLoad(*load, load->UseQ->isChecked()); };
    // An edit of Q has an effect while its radio button is checked. When UpdateLoad itself writes
    // Q, tan φ leads, so a change event from that write ends here without a loop.
    Field(QString::fromLatin1(load->Q))->OnChange = [this, load] { UpdateLoad(*load, true); };
    Field(QString::fromLatin1(load->Tg))->OnChange = [this, load] { UpdateLoad(*load, false); };
  }
  for (const char* name : {"LoadTypeEdit", "UseMinLoads", "UseMin2Box"})
    Field(QString::fromLatin1(name))->OnChange = [this] { UpdateEnabling(); };
  Field(QStringLiteral("StaticPanel"))->OnChange = [this] {
    UpdateEnabling();
    // Unticking the characteristic destroys the diagram window instead of hiding it; the next
    // click on the button makes a new one.
    if (!Fields().ControlValue(*Field(QStringLiteral("StaticPanel"))).toBool()) FStaticForm.reset();
  };
  for (const char* name : kCoefficients) Field(QString::fromLatin1(name))->OnChange = [this] { UpdateStaticWindow(); };
  Field(QStringLiteral("UnomEdit"))->OnChange = [this] { UpdateStaticWindow(); };
  QObject::connect(FDiagram, &QPushButton::clicked, this, [this] { StaticDiagramButtonClick(); });
  QObject::connect(FDailyGraph, &QPushButton::clicked, this, [this] {
    if (Cons() && InventoryWindows().EditDailyGraph(DataObj())) SetModified(true);
  });

  FObjects = new TItemListPage({QStringLiteral("Наименование"), QStringLiteral("Тип"), QStringLiteral("Адрес"),
                                QStringLiteral("Категория")});
  FObjects->List()->setObjectName(QStringLiteral("ConsumingObjectList"));
  FObjects->List()->setColumnWidth(0, 100);
  FObjects->List()->setColumnWidth(1, 120);
  FObjects->RefreshAction()->setToolTip(QStringLiteral("Обновить"));
  FObjects->EditAction()->setToolTip(QStringLiteral("Редактировать"));
  FWidgets.CustomPages[0]->layout()->addWidget(FObjects);
  // Links are stored at once and not with the card, so the consumer must already have a positive
  // id before one can be added.
  FObjects->CanAdd = [this] { return DataObj() && DataObj()->Id() > 0; };
  FObjects->OnFill = [this] {
    IPowerConsumer* c = Cons();
    if (!c) return;
    // Refreshed before the count is taken, so the loop's indices belong to the renewed list.
    c->RefreshConsumingObjects();
    const int32_t count = c->ConsumingObjectCount();
    for (int32_t i = 0; i < count; ++i) {
      ComPtr<IPowerConsumingObject> o = c->ConsumingObjects(i);
      if (!o) continue;
      ComPtr<IBuilding> building = o->Building();
      // Both address parts are optional. A missing building or extra address gives an empty half,
      // so the text may be one part with a space beside it, or a lone space.
      ComPtr<IBaseAddress> address = building ? building->Address() : ComPtr<IBaseAddress>();
      ComPtr<IExtraAddress> extra = o->Address();
      const QString where = (address ? address->FullView() : QString()) + QLatin1Char(' ') +
                            (extra ? extra->ShortView() : QString());
      FObjects->AddRow({o->Name(), o->ConsumingObjectType().Description, where, QString::number(o->Category())},
                       o->Id());
    }
  };
  FObjects->OnAdd = [this] {
    const int32_t id =
        InventoryWindows().SelectObjectFromInventory({PseudoTypeNumber(kConsumingObjectRowType)}, DataObj());
    // An id below 1 adds no link, and the false result tells the list page that nothing was added.
    if (id < 1 || !Cons()) return false;
    Cons()->AddConsumingObject(id, false);
    SetModified(true);
    return true;
  };
  FObjects->OnEdit = [](QTreeWidgetItem* Row) {
    CatalogueWindows().ShowObjectConsumers(TItemListPage::RowKey(Row));
    return true;
  };
  FObjects->OnDelete = [this](QTreeWidgetItem* Row) {
    if (!Cons() || !Cons()->DeleteConsumingObject(TItemListPage::RowKey(Row))) return false;
    SetModified(true);
    return true;
  };
  // A small button right of the field, as the rows' own "..." buttons: a
  // push button's width would be taken from every field of the page.
  auto* toSource = new QToolButton(pages->widget(kCommon));
  toSource->setText(QStringLiteral("..."));
  toSource->setObjectName(QStringLiteral("EditPowerSourceBtn"));
  toSource->setToolTip(QStringLiteral("Перейти в форму редактирования объекта"));
  int row = 0, column = 0, rows = 0, columns = 0;
  // Asks the grid where the field sits and takes the first column after its span: a field in
  // column 1 that spans 2 columns puts the button in column 3.
  common->getItemPosition(common->indexOf(source), &row, &column, &rows, &columns);
  common->addWidget(toSource, row, column + columns);
  QObject::connect(toSource, &QToolButton::clicked, this, [this] {
    FObjects->EditClick();
    if (DataForm()) DataForm()->RefreshTreeButtonClick();
  });
}

// Defined here, where the diagram window's type is complete: the header only declares it, and
// unique_ptr needs the full type to delete it.
TConsumerFrm::~TConsumerFrm() = default;

// Null when the card has no object or one that isn't a consumer, so callers test the result before
// use.
IPowerConsumer* TConsumerFrm::Cons() const { return dynamic_cast<IPowerConsumer*>(DataObj()); }

// A missing control and an empty field both read as 0, so the load formulas and the diagram have a
// number to work with.
double TConsumerFrm::Value(const char* Name) const {
  auto* e = dynamic_cast<TCustomFloatEdit*>(Control(QString::fromLatin1(Name)));
  return e && !e->None() ? e->Value() : 0;
}

void TConsumerFrm::SetValue(const char* Name, double Value) {
  if (TCardField* f = Field(QString::fromLatin1(Name))) Fields().SetControlValue(*f, Value);
}

void TConsumerFrm::InitFrame(ICardHost* ObjDataForm, const ComPtr<IPowerObject>& Obj, bool Enabled) {
  // The diagram belongs to the object shown before. With it dropped first, changes made by loading
  // find no window to redraw.
  FStaticForm.reset();
  TTableCard::InitFrame(ObjDataForm, Obj, Enabled);
  PageControl()->setCurrentIndex(0);
}

void TConsumerFrm::AfterLoad() {
  IPowerConsumer* c = Cons();
  if (!c) return;
  // Turns the stored GUID into an id, which is what the field's tag holds. No information system,
  // an empty GUID, an unknown object or an id not above 0 gives 0, shown as an empty field.
  ShowPowerSource([&] {
    ComPtr<IPowerInfoSystem> pis = c->InfoSystem();
    ComPtr<IPowerObject> source = pis && !c->SourceGUID().isEmpty() ? pis->ObjectByGUID(c->SourceGUID()) : nullptr;
    return source && source->Id() > 0 ? source->Id() : 0;
  }());
  // Tan φ isn't stored, so it is worked out from the loaded pair: P 100 and Q 48 give 0.48. The
  // division is skipped when P is 0.
  if (c->Pnom() != 0) SetValue("TgMaxEdit", c->Qnom() / c->Pnom());
  if (c->Pmin() != 0) SetValue("TgMinEdit", c->Qmin() / c->Pmin());
  (c->QnomView() != 0 ? FUseTGnom : FUseQnom)->setChecked(true);
  (c->QminView() != 0 ? FUseTGmin : FUseQmin)->setChecked(true);
  // Comes last, as it reads the radio buttons just set, and setChecked doesn't fire their clicked
  // handler.
  UpdateEnabling();
}

// Sets the tag and the text together, so that what the user sees is what PostFrame saves. Both are
// cleared when the id is 0 or leads to no object with a positive id.
void TConsumerFrm::ShowPowerSource(int32_t Id) {
  QWidget* edit = Control(QStringLiteral("PowerSourceEdit"));
  ComPtr<IPowerInfoSystem> pis = DataObj() ? DataObj()->InfoSystem() : ComPtr<IPowerInfoSystem>();
  ComPtr<IPowerObject> source = pis && Id > 0 ? pis->ObjectByID(Id) : ComPtr<IPowerObject>();
  if (source && source->Id() <= 0) source = nullptr;
  SetObjectTag(edit, source ? Id : 0);
  if (auto* e = dynamic_cast<TComplexEdit*>(edit)) e->SetText(consumer_rows::SourceText(source.get()));
}

// What a consumer may be fed from besides a line of its voltage: the
// switching apparatus, a breaker of no kind, sections, cells and their
// groups, switchgear, substations and other consumers.
constexpr PowerObjectTypesConstants kConsumerPowerSources[] = {
    potOilSwitch,   potVacuumSwitch, potAirSwitch,       potGasSwitch,      potTiristorSwitch,
    potLoadSwitch,  potDisconnector, potKnifeSwitch,     potContactor,      potSolenoidStarter,
    potElectromagneticSwitch,        potSwitch,          potHangingSection, potSection,
    potCell,        potCellGroup,    potDispatchDevice,  potSubStation,     potConsumer};

void TConsumerFrm::PowerSourceEditButtonClick() {
  IPowerConsumer* c = Cons();
  if (!c) return;
  QList<int32_t> types;
  // The line type follows the consumer's own voltage class; a voltage with no line type adds none,
  // and the choice is then limited to the kinds in the table above.
  if (const std::optional<PowerObjectTypesConstants> line = VoltageClassToLineType(c->UnomID()))
    types << ObjectKindNumber(*line);
  for (const PowerObjectTypesConstants kind : kConsumerPowerSources) types << ObjectKindNumber(kind);
  const int32_t id = CatalogueWindows().SelectObjectByTypes(types, QStringLiteral("Выберите объект"), {}, nullptr);
  QWidget* edit = Control(QStringLiteral("PowerSourceEdit"));
  // -1 leaves the card as it was, and 0 doesn't clear a source that is already set.
  if (id == -1 || (id == 0 && ObjectTag(edit) > 0)) return;
  ShowPowerSource(id);
  SetModified(true);
}

// Q from tan φ or tan φ from Q, by the radio checked, only with active power.
void TConsumerFrm::UpdateLoad(const TLoadFields& Load, bool FromQ) {
  const double p = Value(Load.P);
  // Without positive active power there is nothing to divide by, so Q and tan φ stay as entered.
  if (p <= 0) return;
  // The caller says which value to start from, the radio button which one leads; nothing is
  // written when they disagree. P 200 with Q 100 gives tan φ 0.5, and with tan φ 0.4 it gives Q
  // 80.
  if (FromQ && Load.UseQ->isChecked())
    SetValue(Load.Tg, Value(Load.Q) / p);
  else if (!FromQ && Load.UseTg->isChecked())
    SetValue(Load.Q, Value(Load.Tg) * p);
}

// The counterpart of LoadModelOf for the controls: the combo gives 0 or 2, and the tick on the
// page it selects adds 1, so currents with a minimal load give 3. The tick on the other page is
// ignored.
int32_t TConsumerFrm::LoadModelValue() const {
  auto checked = [this](const char* Name) {
    auto* box = findChild<QAbstractButton*>(QString::fromLatin1(Name));
    return box && box->isChecked();
  };
  auto* kind = findChild<QComboBox*>(QStringLiteral("LoadTypeEdit"));
  if (kind && kind->currentIndex() == 1) return checked("UseMin2Box") ? 3 : 2;
  return checked("UseMinLoads") ? 1 : 0;
}

// Works from the state of the controls and not from the consumer, so it must run after any code
// that sets the load kind, the check boxes or the radio buttons.
void TConsumerFrm::UpdateEnabling() {
  auto* kind = findChild<QComboBox*>(QStringLiteral("LoadTypeEdit"));
  FNotebook->setCurrentIndex(kind && kind->currentIndex() == 1 ? 1 : 0);
  const bool minLoads = findChild<QCheckBox*>(QStringLiteral("UseMinLoads"))->isChecked();
  for (const char* name : consumer_rows::kMinLoads) SetCardRowEnabled(this, QString::fromLatin1(name), minLoads);
  FUseQmin->setEnabled(minLoads);
  FUseTGmin->setEnabled(minLoads);
  // The loop above has just enabled both Q and tan φ, so the one that doesn't lead is switched off
  // again here; the other order would leave both open to input.
  if (minLoads) {
    Control(QStringLiteral("QminEdit"))->setEnabled(FUseQmin->isChecked());
    Control(QStringLiteral("TgMinEdit"))->setEnabled(FUseTGmin->isChecked());
  }
  Control(QStringLiteral("QmaxEdit"))->setEnabled(FUseQnom->isChecked());
  Control(QStringLiteral("TgMaxEdit"))->setEnabled(FUseTGnom->isChecked());
  const bool minCurrents = findChild<QCheckBox*>(QStringLiteral("UseMin2Box"))->isChecked();
  for (const char* name : consumer_rows::kMinCurrents) Control(QString::fromLatin1(name))->setEnabled(minCurrents);
  const bool statics = findChild<QCheckBox*>(QStringLiteral("StaticPanel"))->isChecked();
  for (const char* name : consumer_rows::kCoefficients) SetCardRowEnabled(this, QString::fromLatin1(name), statics);
  FDiagram->setEnabled(statics);
}

void TConsumerFrm::StaticDiagramButtonClick() {
  // Closing the window only hides it, and UpdateStaticWindow goes on feeding it meanwhile, so
  // showing it again is enough.
  if (FStaticForm) {
    FStaticForm->show();
    return;
  }
  IPowerConsumer* c = Cons();
  FStaticForm = ShowStaticFactor(Value("ApEdit"), Value("BpEdit"), Value("CpEdit"), Value("AqEdit"), Value("BqEdit"),
                                 Value("CqEdit"), c ? c->Unom() : 0);
}

void TConsumerFrm::UpdateStaticWindow() {
  if (!FStaticForm) return;
  FStaticForm->A1 = Value("ApEdit");
  FStaticForm->B1 = Value("BpEdit");
  FStaticForm->C1 = Value("CpEdit");
  FStaticForm->A2 = Value("AqEdit");
  FStaticForm->B2 = Value("BqEdit");
  FStaticForm->C2 = Value("CqEdit");
  FStaticForm->Unom = Value("UnomEdit");
  FStaticForm->Redraw();
}

// The fields first; then the point of connection (the null GUID when none)
// and the load kind, each written only when it changed, so an unchanged
// save leaves the consumer as it was.
bool TConsumerFrm::PostFrame() {
  IPowerConsumer* c = Cons();
  // If the base class refuses the save, none of the steps below run, so the connection and the
  // load model aren't changed without the fields.
  if (!c || !TTableCard::PostFrame()) return false;
  QString guid = consumer_rows::kNullGUID;
  // The tag is resolved again at save time; if the system or the object can't be found, the null
  // GUID stays and the connection is removed.
  if (const int32_t tag = ObjectTag(Control(QStringLiteral("PowerSourceEdit"))); tag > 0)
    if (ComPtr<IPowerInfoSystem> pis = c->InfoSystem())
      if (ComPtr<IPowerObject> source = pis->ObjectByID(tag); source && source->Id() > 0) guid = source->GUID();
  const QString stored = c->SourceGUID().isEmpty() ? consumer_rows::kNullGUID : c->SourceGUID();
  if (guid.compare(stored, Qt::CaseInsensitive) != 0) c->SetSourceGUID(guid);
  // 1 records that tan φ leads and 0 that Q does; AfterLoad sets the radio buttons from it.
  if (c->QnomView() != (FUseTGnom->isChecked() ? 1 : 0)) c->SetQnomView(FUseTGnom->isChecked() ? 1 : 0);
  if (c->QminView() != (FUseTGmin->isChecked() ? 1 : 0)) c->SetQminView(FUseTGmin->isChecked() ? 1 : 0);
  if (int32_t(c->LoadModel()) != LoadModelValue()) c->SetLoadModel(LoadModelConstants(LoadModelValue()));
  return true;
}

}  // namespace tavex
