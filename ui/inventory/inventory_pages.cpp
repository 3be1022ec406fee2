// The pages of the inventory window: each page's list beside its filter
// fields, built once with the window.
#include "ui/inventory/inventory_form.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/edits/text_edits.h"
#include "core/log/log.h"
#include "ui/inventory/equipment_classes.h"
#include "objects/parties/addresses.h"
#include "objects/typelib/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/power_services.h"

namespace tavex {

namespace {

// An empty address the user fills as a search pattern.
ComPtr<IBaseAddress> MakeNewBaseAddressForFilter() { return ComPtr<IBaseAddress>(MakeBaseAddress(0).get()); }

// Lays a page out: its list beside its fields.
void Lay(QWidget* Page, QTreeWidget* View, const QList<QPair<QString, QWidget*>>& Fields) {
  // Constructing the layout with Page installs it there. The list goes in as item 0 with stretch
  // 1, so it takes the spare width while the fields keep their natural width. BuildConsumerPages
  // later takes item 0 out of this layout, so the list has to stay first and the layout has to
  // stay a QHBoxLayout.
  auto* layout = new QHBoxLayout(Page);
  layout->addWidget(View, 1);
  auto* form = new QFormLayout();
  // A row with an empty label gets no label widget; the check boxes rely on this, since they carry
  // their own text. The fields arrive with Page as parent and move under the panel once it takes
  // the form layout. Lookups with findChild still reach them, because that search goes through
  // nested children.
  for (const auto& [label, field] : Fields) form->addRow(label, field);
  auto* panel = new QWidget(Page);
  panel->setLayout(form);
  layout->addWidget(panel);
}

QString OwnerHint() { return QStringLiteral("Выбор объекта-владельца"); }
QString ChooseHint() { return QStringLiteral("Выберите объект"); }
QString StationCaption() { return QStringLiteral("Подстанция:"); }

}  // namespace

// The fields every page builder makes: each starts the refresh on Enter (the
// form filters its keys), and an address field's button edits the page's
// search pattern, made empty at the first click.
struct TInventoryForm::TPageFields {
  // Not owned. The struct itself is a local of BuildPages and is gone once the pages are built, so
  // a handler set up here must capture the widget and the pattern, not this struct's own pointer.
  TInventoryForm* Form;

  QCheckBox* Check(QWidget* Page, const char* Name, const char* Text) const {
    auto* box = new QCheckBox(QString::fromUtf8(Text), Page);
    // The object name is the key by which later code finds the box: FillBrowserCombos and some
    // page builders look fields up with findChild, so a name changed here alone makes that search
    // return null. Names are plain ASCII and fit Latin-1, while the Russian texts have to be read
    // as UTF-8.
    box->setObjectName(QString::fromLatin1(Name));
    box->installEventFilter(Form);
    return box;
  }

  QLineEdit* Text(QWidget* Page, const char* Name) const {
    auto* edit = new QLineEdit(Page);
    edit->setObjectName(QString::fromLatin1(Name));
    edit->installEventFilter(Form);
    return edit;
  }

  // "Является проектируемой": either, yes or no; either at first.
  QCheckBox* Designed(QWidget* Page, const char* Name) const {
    QCheckBox* box = Check(Page, Name, "Является проектируемой");
    // The middle state stays reachable by clicking: Qt steps from partly checked (1) to checked
    // (2), then to unchecked (0), then back to 1, so the user can return to "either" after trying
    // the other two.
    box->setTristate(true);
    box->setCheckState(Qt::PartiallyChecked);
    return box;
  }

  QComboBox* Combo(QWidget* Page, const char* Name, const QStringList& Items) const {
    auto* box = new QComboBox(Page);
    box->setObjectName(QString::fromLatin1(Name));
    // With items given, Qt makes the first one current as it is added; with an empty list the box
    // stays at index -1. Boxes such as StationTypeBox and LinesUnomBox are made empty here and get
    // their items from FillBrowserCombos when the window opens as a browser.
    box->addItems(Items);
    box->installEventFilter(Form);
    return box;
  }

  TComplexEdit* Address(QWidget* Page, const char* Name, ComPtr<IBaseAddress>& Pattern) const {
    TComplexEdit* edit = AddressField(Page, Name);
    // The lambda holds a reference to the pattern, not a copy, so Pattern has to be a member of
    // the form that is still there at the click; a local ComPtr would leave it dangling. Later
    // clicks go on editing the same object.
    edit->OnButtonClick = [edit, &Pattern](QObject*) {
      if (!Pattern) Pattern = MakeNewBaseAddressForFilter();
      // The text is rewritten when the dialog call returns true. On false the field keeps its old
      // text, yet a pattern created by this click stays, so a non-null pattern does not prove that
      // the user has set an address.
      if (DictionaryWindows().EditAddressObject(Pattern.get(), true)) edit->SetText(Pattern->FullView());
    };
    return edit;
  }
  // A line's address, with its extra parts.
  TComplexEdit* Address(QWidget* Page, const char* Name, ComPtr<IAddress>& Pattern) const {
    // The type of the pattern picks the overload: a ComPtr to IAddress lands here and gets the
    // dialog with extra parts, a ComPtr to IBaseAddress goes to the one above. Retyping a form
    // member therefore changes which dialog its field opens.
    TComplexEdit* edit = AddressField(Page, Name);
    edit->OnButtonClick = [edit, &Pattern](QObject*) {
      if (!Pattern) Pattern = ComPtr<IAddress>(MakeAddress(0).get());
      if (DictionaryWindows().EditAddressObjectWithExtra(Pattern.get(), true)) edit->SetText(Pattern->FullView());
    };
    return edit;
  }

 private:
  TComplexEdit* AddressField(QWidget* Page, const char* Name) const {
    auto* edit = new TComplexEdit(Page);
    edit->setObjectName(QString::fromLatin1(Name));
    // Typing is turned off because the handlers above change the pattern through the dialog alone;
    // free text would show an address that the pattern does not hold.
    edit->SetEditorEnabled(false);
    edit->SetButtonHint(QStringLiteral("Задать параметры поиска адреса"));
    edit->installEventFilter(Form);
    return edit;
  }
};

QWidget* TInventoryForm::AddPage(TInventoryPage Page, const char* Name) {
  auto* w = new QWidget();
  // The page has no parent until addTab puts it under the tab control. From then on the form's
  // findChild can reach the fields on it, which the builders use right after laying a page out.
  w->setObjectName(QString::fromLatin1(Name));
  // FPages is indexed by the enum value, while the tabs stand in the order of the AddPage calls. A
  // new page needs both a place in the enum within the array's size and a call at the right point
  // in the builders.
  FPages[int(Page)] = w;
  FPageControl->addTab(w, InventoryPageCaption(Page));
  return w;
}

void TInventoryForm::BuildPages() {
  const TPageFields fields{this};
  // The order of these calls is the order of the tabs: nets, stations, lines, equipment,
  // telemetry, defence, consumers, consuming objects, meters, query.
  BuildNetsAndStationsPages(fields);
  BuildLinesPage(fields);
  BuildEquipmentPage(fields);
  BuildTelemetryAndDefencePages(fields);
  BuildConsumerPages(fields);
  BuildMetersAndQueryPages(fields);
}

void TInventoryForm::BuildNetsAndStationsPages(const TPageFields& fields) {
  const QString owner = OwnerHint();
  const QString choose = ChooseHint();
  QWidget* nets = AddPage(TInventoryPage::Nets, "ByNetSheet");
  Lay(nets, MakeView(TInventoryPage::Nets, {"Наименование", "Владелец"}, {0, 100}),
      {{"Находятся в:", MakeSelector(nets, "NetSelectorBox", owner, {potPowerNet}, QString())},
       {"Владельцы:", MakeOwnersEdit(nets, TInventoryPage::Nets, "NetOwnersEdit")},
       {QString(), fields.Check(nets, "NetRetardedBox", "Имеющие просроченные работы")}});
  QWidget* stations = AddPage(TInventoryPage::Stations, "StationsSheet");
  auto* address = fields.Address(stations, "SubStationAddressEdit", FSubstationAddress);
  auto* designed = fields.Designed(stations, "SubstationIsDesignedCheckBox");
  // Widths go with captions by position: 150 belongs to "Тип" and 75 to "В проекте". The list may
  // be shorter than the captions: here nine columns have seven widths, so the two document columns
  // get none.
  Lay(stations,
      MakeView(TInventoryPage::Stations,
               {"Наименование", "Фидер", "Тип", "Владелец", "Инвентарный номер", "Адрес", "В проекте",
                "Номер документа", "Дата документа"},
               {0, 0, 150, 100, 100, 100, 75}),
      {{"Находятся в:", MakeSelector(stations, "StationNetsBox", owner, {potSubStation, potPowerNet}, choose)},
       {"Владельцы:", MakeOwnersEdit(stations, TInventoryPage::Stations, "SubstationOwnersEdit")},
       {"Тип:", fields.Combo(stations, "StationTypeBox", {})},
       {"Наименование:", fields.Text(stations, "StationNameEdit")},
       {"Адрес:", address},
       {"Инв.номер:", fields.Text(stations, "StationNumberEdit")},
       {QString(), fields.Check(stations, "StationRetardedBox", "Имеющие просроченные работы")},
       {QString(), designed}});
}

void TInventoryForm::BuildLinesPage(const TPageFields& fields) {
  const QString owner = OwnerHint();
  // The lines, equipment, consuming objects and meters pages: their lists
  // and fields come with their own refresh.
  QWidget* lines = AddPage(TInventoryPage::Lines, "LinesSheet");
  auto* linesOnly = fields.Check(lines, "ShowLinesOnlyBox", "Только ЛЭП");
  // Set before the toggled handler below is connected, so building the page does not run that
  // handler, which needs the list that MakeView has yet to make. The starting state thus comes
  // from the widgets as built, not from the handler.
  linesOnly->setChecked(true);
  auto* lineAddress = fields.Address(lines, "LineAddressEdit", FLineAddress);
  auto* lineDesigned = fields.Designed(lines, "LineIsDesignedCheckBox");
  // Twenty captions are matched by twenty widths, with 75 falling on "В проекте" at index 15. A
  // column added in the middle needs its width at the same position, or the later columns take
  // their neighbours' widths.
  Lay(lines,
      MakeView(TInventoryPage::Lines,
               {"Наименование", "Unom", "Ввод в эксплуатацию", "Адрес", "Инвентарный номер", "Вид линии", "Фидер",
                "Подстанция", "РУ", "Секция", "Ячейка", "Группа", "Протяжённость, м", "Кол-во муфт", "Владелец",
                "В проекте", "Номер документа", "Дата документа", "Imax лето, А", "Imax зима, А"},
               {0, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 75, 0, 0, 100, 100}),
      {{"Находятся в:", MakeSelector(lines, "LineNetsBox", owner,
                                     {potLine1150, potLine750, potLine500, potLine330, potLine220, potLine110,
                                      potLine35, potLine10, potLine6, potLine0_4, potLine150, potLine3, potLine1_2,
                                      potLine0_7},
                                     QString())},
       {"Unom:", fields.Combo(lines, "LinesUnomBox", {})},
       {"Наименование:", fields.Text(lines, "LineNameEdit")},
       {"Адрес:", lineAddress},
       {"Инв.номер:", fields.Text(lines, "LineNumberEdit")},
       {"Владельцы:", MakeOwnersEdit(lines, TInventoryPage::Lines, "LineOwnersEdit")},
       {QString(), linesOnly},
       {QString(), fields.Check(lines, "LineRetardedBox", "Имеющие просроченные работы")},
       {QString(), lineDesigned}});
  // The tree mode takes no name or number and one row at a time.
  connect(linesOnly, &QCheckBox::toggled, this, [this](bool On) {
    // The address field is switched along with the name and the number. On means lines only, so
    // the three are enabled then and disabled in the tree mode; a name that finds no widget is
    // skipped.
    for (const char* name : {"LineNameEdit", "LineNumberEdit", "LineAddressEdit"})
      if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(name))) w->setEnabled(On);
    View(TInventoryPage::Lines)->setSelectionMode(On ? QAbstractItemView::ExtendedSelection
                                                     : QAbstractItemView::SingleSelection);
    // Comes last, so the actions are updated against the new selection mode and not the one being
    // left.
    UpdateActions();
  });
}

void TInventoryForm::BuildEquipmentPage(const TPageFields& fields) {
  const QString choose = ChooseHint();
  const QString station = StationCaption();
  QWidget* equipment = AddPage(TInventoryPage::Equipment, "EquipmentSheet");
  auto* classes = fields.Combo(equipment, "EquipmentTypeBox", {});
  auto* subtypes = fields.Combo(equipment, "EqSubtypeEdit", {});
  // One form row can hold a single widget, so the filter list and its three buttons are stacked in
  // this container and passed to Lay as one field.
  auto* filters = new QWidget(equipment);
  auto* filtersLayout = new QVBoxLayout(filters);
  filtersLayout->setContentsMargins(0, 0, 0, 0);
  auto* filtersBox = new QListWidget(filters);
  filtersBox->setObjectName(QStringLiteral("EqFiltersBox"));
  filtersBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  filtersLayout->addWidget(filtersBox);
  // The list's buttons start disabled: a chosen type enables the first, a
  // selected filter the other two.
  auto button = [filters](const char* Text, const char* Name) {
    // The button's parent is the container, while the window's findChild can still reach it by
    // name, for instance to enable the first button from code outside this builder.
    auto* b = new QPushButton(QString::fromUtf8(Text), filters);
    b->setObjectName(QString::fromLatin1(Name));
    b->setEnabled(false);
    return b;
  };
  auto* addFilter = button("Добавить...", "EqFilterAddButton");
  auto* editFilter = button("Редактировать...", "EqFilterEditButton");
  auto* deleteFilter = button("Удалить", "EqFilterDeleteButton");
  for (QPushButton* b : {addFilter, editFilter, deleteFilter}) filtersLayout->addWidget(b);
  connect(addFilter, &QPushButton::clicked, this, [this] { EqFilterAddButtonClick(); });
  connect(editFilter, &QPushButton::clicked, this, [this] { EqFilterEditButtonClick(); });
  connect(deleteFilter, &QPushButton::clicked, this, [this] { EqFilterDeleteButtonClick(); });
  // A double click runs the same code as the edit button.
  connect(filtersBox, &QListWidget::itemDoubleClicked, this, [this] { EqFilterEditButtonClick(); });
  connect(filtersBox, &QListWidget::itemSelectionChanged, this, [this, filtersBox, editFilter, deleteFilter] {
    // Extended selection lets several filters be selected at once, so the test is for a non-empty
    // selection and not for exactly one; clearing the selection disables both buttons again.
    const bool selected = !filtersBox->selectedItems().isEmpty();
    editFilter->setEnabled(selected);
    deleteFilter->setEnabled(selected);
  });
  Lay(equipment, MakeView(TInventoryPage::Equipment, {"Наименование"}, {}),
      {{station, MakeSelector(equipment, "EqStationBox",
                              QStringLiteral("Выбор подстанции, в состав которой входит оборудование"), {potSubStation},
                              choose)},
       {QString(), fields.Check(equipment, "cbRecursiveSearch", "Искать во вложенных подстанциях")},
       {"Класс оборудования:", classes},
       {"Тип оборудования:", subtypes},
       {"Фильтры:", filters}});
  // The class number c goes in with its item as the last argument, beside picture and caption. The
  // box is filled before its change handler is connected, as adding the first item already changes
  // the current index and would run EquipmentTypeBoxChange for a class nobody chose.
  for (int c = 0; c < kEquipmentClassCount; ++c) {
    const TEquipmentClassInfo info = EquipmentClass(c);
    AddPicturedItem(classes, info.ImageIndex, info.Caption, c);
  }
  // Adding the first item moved the index from -1 to 0; this puts it back, so the page opens with
  // no class chosen. It too has to precede the connect below.
  classes->setCurrentIndex(-1);
  FitDropDownWidth(classes);
  connect(classes, &QComboBox::currentIndexChanged, this, [this] { EquipmentTypeBoxChange(); });
  connect(subtypes, &QComboBox::currentIndexChanged, this, [this] {
    // The catalogue is read from the database: a failure is shown, not thrown
    // through the list's signal.
    try {
      // The signal also fires when code changes the box, such as by clearing or refilling it, so
      // this can run without a user's choice and with no current item.
      EqSubtypeEditChange();
    } catch (const Exception& e) {
      // The log entry is written before the message appears, so it does not depend on the user
      // closing the message. Exceptions that do not derive from Exception are not caught here.
      LogMessage(QStringLiteral("TInventoryForm.EqSubtypeEditChange: ") + e.Message(), lpMain);
      ui::ShowError(e.Message());
    }
  });
}

void TInventoryForm::BuildTelemetryAndDefencePages(const TPageFields& fields) {
  const QString choose = ChooseHint();
  const QString station = StationCaption();
  QWidget* telemetry = AddPage(TInventoryPage::Telemetry, "TelemetrySheet");
  // The items of TeleTypeBox carry text alone, so a choice is told by position or text: 0 is "Все
  // виды", 1 "Телесигнализация", 2 "Телеизмерения". A change in their order or wording has to be
  // matched wherever the box is read.
  Lay(telemetry,
      MakeView(TInventoryPage::Telemetry, {"Наименование", "Код SCADA", "Код FDST", "Размещение"}, {0, 200, 100}),
      {{station, MakeSelector(telemetry, "TeleStationBox",
                              QStringLiteral("Выбор подстанции, в состав которой входит телеметрия"), {potSubStation},
                              choose)},
       {"Вид телеметрии:", fields.Combo(telemetry, "TeleTypeBox", {"Все виды", "Телесигнализация", "Телеизмерения"})}});
  // The box was created inside the argument list above, so it is fetched by its name. The call
  // follows the filling, since the width is fitted to the items.
  FitDropDownWidth(findChild<QComboBox*>(QStringLiteral("TeleTypeBox")));
  QWidget* defence = AddPage(TInventoryPage::Defence, "DefenceSheet");
  // As with telemetry, the position or text of an item in ObjectTypeEdit is the whole choice: 0
  // stands for "Все виды защит" and 1 to 5 for the kinds of protected object.
  Lay(defence,
      MakeView(TInventoryPage::Defence, {"Наименование", "Защищаемый объект", "Тип устройства", "Размещение"},
               {0, 180, 100, 200}),
      {{station, MakeSelector(defence, "DefStationBox",
                              QStringLiteral("Выбор подстанции, в состав которой входит УРЗА"), {potSubStation},
                              choose)},
       {"Тип защищаемого объекта:",
        fields.Combo(defence, "ObjectTypeEdit",
                     {"Все виды защит", "Линия электропередач", "Секция, система шин", "Силовой трансформатор",
                      "Трансформатор напряжения", "Общеподстанционные устройства"})}});
  FitDropDownWidth(findChild<QComboBox*>(QStringLiteral("ObjectTypeEdit")));
}

void TInventoryForm::BuildConsumerPages(const TPageFields& fields) {
  const QString choose = ChooseHint();
  const QString station = StationCaption();
  QWidget* consumers = AddPage(TInventoryPage::Consumers, "ConsumerSheet");
  auto* consumerAddress = fields.Address(consumers, "ConsumerAddressEdit", FConsumerAddress);
  Lay(consumers,
      MakeView(TInventoryPage::Consumers, {"Наименование", "Адрес здания ОЭ", "Владелец", "Фидер"}, {0, 150, 100, 100}),
      {{"Находятся в:",
        MakeSelector(consumers, "ConsumerNetsBox", QStringLiteral("Выбор сети"), {potPowerNet}, choose)},
       {"Фидер:", fields.Combo(consumers, "ConsumerFeederBox", {"<не задано>"})},
       {"Наименование:", fields.Text(consumers, "ConsumerNameEdit")},
       {"Адрес:", consumerAddress},
       {"Владельцы:", MakeOwnersEdit(consumers, TInventoryPage::Consumers, "ConsumerOwnersEdit")}});
  QWidget* consuming = AddPage(TInventoryPage::ConsumingObjects, "ConsumingObjectSheet");
  auto* consumingAddress = fields.Address(consuming, "ConsumingObjectAddressEdit", FConsumingObjectAddress);
  // The three drop-down fields start no refresh on Enter: no key filter.
  auto plainCombo = [](QWidget* Page, const char* Name) {
    auto* box = new QComboBox(Page);
    box->setObjectName(QString::fromLatin1(Name));
    return box;
  };
  // There are 37 captions and 37 widths, counted from 0. "ID ЭПУ" is number 32, has width 0 and is
  // hidden by that number just after this call, so a column inserted before it means changing the
  // 32 as well, or the wrong column disappears.
  Lay(consuming,
      MakeView(TInventoryPage::ConsumingObjects,
               {"№ фидера", "Подстанция", "Uном, кВ", "с.ш.", "Ячейка", "Группа", "Наименование ЛЭП", "Группа ВЛ",
                "Участок ВЛ", "Опора ВЛ", "Правообладатель ЛЭП", "Инв. номер ЛЭП", "Длина ЛЭП, км",
                "Кабель/провод ЛЭП", "Питающий ЭПУ кабель/провод ЛЭП", "Адрес объекта электроснабжения", "Тип здания",
                "Наименование ЭПУ", "Правообладатель ЭПУ", "Объект электроснабжения",
                "Альтернативное наименование объекта", "Категория", "Абонент", "Организационно-правовая форма",
                "Юридический адрес потребителя", "Контактная информация потребителя", "Граница раздела",
                "Документ-основание", "Дата документа", "№ договора электроснабжения", "№ ТУ",
                "Установленная (разрешённая) мощность, кВт", "ID ЭПУ", "P, кВт*ч", "Завод. № счётчика",
                "Нач. значения", "Кон. значения"},
               {75, 90, 60, 75, 0, 75, 200, 75, 100, 100, 150, 100, 0, 100, 0, 100, 100, 100, 100, 100, 100, 70, 100,
                100, 150, 150, 100, 100, 100, 100, 100, 150, 0, 55, 115, 85, 85}),
      {{"Наименование:", fields.Text(consuming, "ConsumingObjectNameEdit")},
       {"Адрес:", consumingAddress},
       {"Категория:", plainCombo(consuming, "ConsumingObjectCategoryEdit")},
       {"Тип:", plainCombo(consuming, "ConsumingObjectTypeEdit")},
       {"№ договора электроснабжения:", fields.Text(consuming, "COSupplyContractNameEdit")},
       {station, MakeSelector(consuming, "COStationEdit",
                              QStringLiteral("Выбор подстанции, к которой подключен объект электроснабжения"),
                              {potSubStation}, choose)},
       {QString(), fields.Check(consuming, "cbxRecursiveObjectsSearch", "Искать во вложенных подстанциях")},
       {"Наличие ЭПУ:", plainCombo(consuming, "ConsumingObjectConsumerEdit")},
       {QString(), fields.Check(consuming, "cbxDontShowConnecting", "Не показывать подключаемые объекты")}});
  // The hidden position column of the consumption calculation.
  View(TInventoryPage::ConsumingObjects)->setColumnHidden(32, true);
  {
    // This block puts a row of buttons under the list after Lay has built the page: the page
    // layout goes from list, panel to column, panel, where the column holds the list above the
    // buttons.
    auto* buttons = new QHBoxLayout();
    for (const auto& [name, caption] : {std::pair{"ButtonCalcConsumerElectricity", "Расчёт потребления..."},
                                        std::pair{"btnCalcLineParams", "Расчёт параметров ЛЭП..."}}) {
      auto* button = new QPushButton(QString::fromUtf8(caption), consuming);
      button->setObjectName(QString::fromLatin1(name));
      buttons->addWidget(button);
    }
    buttons->addStretch(1);
    // The cast is unchecked and relies on Lay having installed a QHBoxLayout on this page; another
    // layout type there would make it invalid.
    auto* pageLayout = static_cast<QHBoxLayout*>(consuming->layout());
    auto* column = new QVBoxLayout();
    // takeAt removes the item without deleting it or its widget and leaves it to the caller;
    // addItem on the next line hands it to the column. The panel has now moved up to index 0.
    QLayoutItem* list = pageLayout->takeAt(0);
    column->addItem(list);
    column->addLayout(buttons);
    // Inserting at 0 puts the column back to the left of the panel, and stretch 1 renews the share
    // of the width that the list had under Lay.
    pageLayout->insertLayout(0, column, 1);
    // The buttons are found by the names given in the loop above, so the two places must agree:
    // with a null sender connect fails and the click does nothing.
    connect(findChild<QPushButton*>(QStringLiteral("ButtonCalcConsumerElectricity")), &QPushButton::clicked, this,
            [this] { ButtonCalcConsumerElectricityClick(); });
    connect(findChild<QPushButton*>(QStringLiteral("btnCalcLineParams")), &QPushButton::clicked, this,
            [this] { btnCalcLineParamsClick(); });
  }
}

void TInventoryForm::BuildMetersAndQueryPages(const TPageFields& fields) {
  const QString owner = OwnerHint();
  const QString choose = ChooseHint();
  const QString station = StationCaption();
  QWidget* meters = AddPage(TInventoryPage::Meters, "MetersSheet");
  auto* meterAddress = fields.Address(meters, "MeterAddressEdit", FMeterAddress);
  // Twelve captions have ten widths, so the last two columns, the latest reading and its date, get
  // none. MeterConsumerTypeBox has an empty label and stands right under the "Абонент" field.
  Lay(meters,
      MakeView(TInventoryPage::Meters,
               {"Наименование", "Марка", "Изм. хар-ка", "Класс точн.", "Размещение", "Заводской номер",
                "Наименование ОЭ", "Адрес", "Номер договора", "Абонент", "Последнее показание",
                "Дата последнего показания"},
               {0, 0, 0, 0, 0, 0, 100, 100, 0, 100}),
      {{station, MakeSelector(meters, "MeterStationBox",
                              QStringLiteral("Выбор подстанции, в состав которой входит измерительный прибор"),
                              {potSubStation}, choose)},
       {"Unom:", fields.Combo(meters, "MeterUnomBox", {})},
       {"Адрес:", meterAddress},
       {"Заводской номер:", fields.Text(meters, "MeterFactoryNumber")},
       {"№ договора электроснабжения:", fields.Text(meters, "MeterSupplyContractNameEdit")},
       {"Изм. хар-ка:", fields.Combo(meters, "MeterBehaviorBox", {})},
       {"Абонент:", fields.Text(meters, "MeterConsumerEdit")},
       {"", fields.Combo(meters, "MeterConsumerTypeBox", {"<не задано>", "Юр. лицо", "Физ. лицо"})}});
  QWidget* query = AddPage(TInventoryPage::Query, "QuerySheet");
  auto* queryType = fields.Combo(query, "QueryTypeEdit", {});
  // These four columns serve the ordinary search; FillQueryResult relabels the list from the
  // fields of its dataset. The selector gets an empty list of object types, where the other
  // station and net selectors name theirs.
  Lay(query, MakeView(TInventoryPage::Query, {"Наименование", "Тип", "Размещение", "В проекте"}, {}),
      {{"Находятся в:", MakeSelector(query, "QueryOwnerBox", owner, {}, QStringLiteral("Выбор родительского объекта"))},
       {"Наименование:", fields.Text(query, "QueryNameEdit")},
       {"Тип:", queryType}});
}

}  // namespace tavex
