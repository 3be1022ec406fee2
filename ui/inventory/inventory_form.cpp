/*
 * Builds the inventory dialog, a toolbar and a search line around tabbed object lists, and runs
 * what the lists have in common: chooser fields, attribute filters, sorting, search, XML exchange
 * and the picker role. FActiveView follows the current tab, and the actions, the search and
 * printing work on it; UpdateActions has to run after a change of tab or selection. A chooser
 * field keeps an object id in its tag beside the text it shows. Choosing an equipment subtype
 * loads a new attribute catalogue and drops the filters, which point into it by position. While
 * FRefreshing is set, a request to close is only noted in FIsClosing.
 */
#include "ui/inventory/inventory_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QFile>
#include <QListWidget>
#include <QAbstractItemView>
#include <QStyle>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/edits/text_edits.h"
#include "core/images/tavex_images.h"
#include "core/log/log.h"
#include "core/widgets/header_widths.h"
#include "db/services/database_services.h"
#include "db/types/object_type_settings.h"
#include "db/types/type_codes.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "ui/inventory/equipment_classes.h"
#include "ui/inventory/filter_edit_form.h"
#include "ui/inventory/list_printing.h"
#include "ui/inventory/exchange/xml_exchange.h"
#include "objects/model/xml_document_file.h"
#include "objects/parties/addresses.h"
#include "objects/typelib/interfaces.h"
#include "platform/automation/regular_file.h"
#include "platform/registry/registry.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/module_state.h"
#include "plugin/core/plugin_module.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_services.h"
#include "plugin/dictionaries/combos/dict_combos.h"

namespace tavex {

namespace {

// Indexed by the number of the TInventoryPage value, as are the list names in MakeView, so the
// order of both has to follow the enumeration.
const char* const kCaptions[kInventoryPageCount] = {
    "Сети",         "Подстанции", "Линии", "Оборудование", "Телеметрия", "РЗиА", "ЭПУ", "Объекты электроснабжения",
    "Измерительные приборы", "Результат запроса",
};

// The registry key under which this window keeps its column widths and the last object set as
// owner.
const QString kInventKey = QStringLiteral("Software\\TavexSoft\\TavexPower\\Invent");
const QString kOwnerValue = QStringLiteral("Owner");

}  // namespace

// Widens the drop-down list, not the combo itself, to its longest entry plus 30 pixels, and never
// below the combo's own width. The scroll bar's width is added only when there are more entries
// than are shown at once, since it then covers part of the row.
void FitDropDownWidth(QComboBox* Combo) {
  const QFontMetrics metrics(Combo->font());
  int widest = 0;
  for (int i = 0; i < Combo->count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(Combo->itemText(i)));
  int width = widest + 30;
  if (Combo->count() > Combo->maxVisibleItems())
    width += Combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Combo);
  Combo->view()->setMinimumWidth(std::max(width, Combo->width()));
}

// A negative index means no picture and gives an empty icon without asking the library.
QIcon InventoryImageIcon(int Index) {
  if (Index < 0) return QIcon();
  return QIcon(QPixmap::fromImage(TTavexImageLibrary::StandardImage(Index)));
}

void AddPicturedItem(QComboBox* Combo, int Image, const QString& Text, const QVariant& Data) {
  Combo->addItem(InventoryImageIcon(Image), Text, Data);
  // The number is kept beside the icon, because it cannot be read back from a QIcon. The item was
  // just appended, so it is the last one.
  Combo->setItemData(Combo->count() - 1, Image, kItemImageRole);
}

// Searches widgets by name first and checks the class afterwards: null when nothing has the name
// or when the first widget found is of another class.
TComplexEdit* FindComplexEdit(const QObject& Parent, const QString& Name) {
  return dynamic_cast<TComplexEdit*>(Parent.findChild<QWidget*>(Name));
}

QString InventoryPageCaption(TInventoryPage Page) { return QString::fromUtf8(kCaptions[int(Page)]); }

// Orders by UTF-16 code and ignores letter case for a to z only, so "abc" comes before "ABD"
// because C is below D. Cyrillic letters keep their case: a small "а" sorts after a capital "Я".
// When one text begins with the other, the shorter comes first.
int InventoryCompareText(const QString& A, const QString& B) {
  auto fold = [](QChar c) { return c >= u'a' && c <= u'z' ? c.unicode() - (u'a' - u'A') : c.unicode(); };
  const qsizetype n = std::min(A.size(), B.size());
  for (qsizetype i = 0; i < n; ++i) {
    const int d = int(fold(A[i])) - int(fold(B[i]));
    if (d != 0) return d;
  }
  return int(A.size() - B.size());
}

// ---- Building the window ----

TInventoryForm::TInventoryForm(IPowerInfoSystem* PIS, QWidget* Parent) : QDialog(Parent), FPIS(PIS) {
  setObjectName(QStringLiteral("InventoryForm"));
  setWindowTitle(QStringLiteral("Ведомость объектов и оборудования"));
  resize(900, 600);
  auto* layout = new QVBoxLayout(this);
  BuildToolbar();
  layout->addWidget(FToolBar);
  FPageControl = new QTabWidget(this);
  FPageControl->setObjectName(QStringLiteral("PageControl"));
  layout->addWidget(FPageControl, 1);
  BuildPages();
  // The choosers' fields open a chooser by their button: no value of theirs
  // steps up or down, so no arrows beside it.
  for (QWidget* w : findChildren<QWidget*>())
    if (auto* chooser = dynamic_cast<TComplexEdit*>(w)) chooser->SetArrowsShow(false);

  auto* bottom = new QHBoxLayout();
  bottom->addWidget(new QLabel(QStringLiteral("Найти:"), this));
  FSearchTextEdit = new QLineEdit(this);
  FSearchTextEdit->setObjectName(QStringLiteral("SearchTextEdit"));
  // Sends Enter in this field to eventFilter, which searches and swallows the key before the
  // dialog can use it to press a default button.
  FSearchTextEdit->installEventFilter(this);
  bottom->addWidget(FSearchTextEdit);
  FCountLabel = new QLabel(this);
  FCountLabel->setObjectName(QStringLiteral("CountLabel"));
  bottom->addWidget(FCountLabel, 1);
  FProgressBar = new QProgressBar(this);
  FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  FProgressBar->hide();
  bottom->addWidget(FProgressBar);
  FUseEmptyButton = new QPushButton(QStringLiteral("Использовать пустое значение"), this);
  FUseEmptyButton->setObjectName(QStringLiteral("UseEmptyButton"));
  FUseEmptyButton->hide();
  // The two result codes are what PickerResult tells apart: mrNo for the empty value, mrYes for
  // the selected row.
  connect(FUseEmptyButton, &QPushButton::clicked, this, [this] { done(ui::mrNo); });
  bottom->addWidget(FUseEmptyButton);
  FUseSelectedButton = new QPushButton(QStringLiteral("Использовать выбранное значение"), this);
  FUseSelectedButton->setObjectName(QStringLiteral("UseSelectedButton"));
  FUseSelectedButton->setEnabled(false);
  FUseSelectedButton->hide();
  connect(FUseSelectedButton, &QPushButton::clicked, this, [this] {
    // A click during a refresh is ignored, because the list may still be changing and the dialog
    // must not end under it.
    if (!FRefreshing) done(ui::mrYes);
  });
  bottom->addWidget(FUseSelectedButton);
  FCloseButton = new QPushButton(QStringLiteral("Закрыть"), this);
  FCloseButton->setObjectName(QStringLiteral("CloseButton"));
  connect(FCloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
  bottom->addWidget(FCloseButton);
  layout->addLayout(bottom);

  // Connected only after the pages are built, so adding tabs does not reach PageShown. It is then
  // called once by hand for the tab in front, by which time the count label and the buttons it
  // touches exist.
  connect(FPageControl, &QTabWidget::currentChanged, this, [this](int Index) { PageShown(Index); });
  PageShown(FPageControl->currentIndex());
}

TInventoryForm::~TInventoryForm() = default;

QAction* TInventoryForm::Action(const QString& Name) const { return findChild<QAction*>(Name); }

void TInventoryForm::BuildToolbar() {
  FToolBar = new QToolBar(this);
  FToolBar->setObjectName(QStringLiteral("ToolBar"));
  // The object name is the key by which Action finds the command again, so a rename must also be
  // made in UpdateActions and in the code that triggers the action. An empty handler leaves the
  // button without a reaction.
  auto add = [this](const char* Name, const char* Hint, int Image, std::function<void()> Handler) {
    QAction* a = FToolBar->addAction(InventoryImageIcon(Image), QString::fromUtf8(Hint));
    a->setObjectName(QString::fromLatin1(Name));
    // The picture's index, as the host's own commands carry it.
    a->setProperty("imageIndex", Image);
    a->setToolTip(QString::fromUtf8(Hint));
    if (Handler) connect(a, &QAction::triggered, this, std::move(Handler));
    return a;
  };
  add("ActionRefresh", "Обновить список", 1, [this] { RefreshButtonClick(); });
  FToolBar->addSeparator();
  add("ActionEdit", "Редактировать объект", 2, [this] { EditButtonClick(); });
  add("ActionDelete", "Удалить выделенные объекты", 3, [this] { DeleteButtonClick(); });
  add("ActionConvert", "Конвертировать выделенные объекты", 4, [this] { ActionConvertExecute(); });
  FToolBar->addSeparator();
  add("ActionFeatureFlash", "Подсветить объект на текущей карте", 5, [this] { FeatureFlashButtonClick(); });
  add("ActionFlashVariants", "Найти объект на карте,\r\nуказанной пользователем", 6,
      [this] { FlashVariantsBtnClick(); });
  add("ActionPan", "Прокрутка и масштабирование \r\nтекущей карты", 7, [this] { PanButtonClick(); });
  FToolBar->addSeparator();
  add("ActionImportXML", "Импорт объектов из обменных файлов *.xml", 8, [this] { ImportXMLButtonClick(); });
  add("ActionSave2XML", "Экспорт текущего объекта ", 9, [this] { Save2XMLButtonClick(); });
  FToolBar->addSeparator();
  // Does nothing when no row is current. "ActionClearOwners" below passes 0 to the same method,
  // which empties the fields.
  add("ActionSetAsOwner", "Установить поля \"Находятся в\"", 10, [this] {
    if (QTreeWidgetItem* item = FActiveView ? FActiveView->currentItem() : nullptr)
      SetAsOwner(item->data(0, kItemIdRole).toInt());
  });
  add("ActionClearOwners", "Очистить поля \"Находятся в\"", 11, [this] { SetAsOwner(0); });
  FToolBar->addSeparator();
  add("ActionPrint", "Печать списка", 12, [this] { PrintBtnClick(); });
}

// Makes the list of one page and registers it in FViews, from where PageShown takes it as the
// active one. FPages must already hold the page, since it becomes the list's parent.
QTreeWidget* TInventoryForm::MakeView(TInventoryPage Page, const QStringList& Columns, const QList<int>& Widths) {
  auto* view = new QTreeWidget(FPages[int(Page)]);
  static const char* const kNames[kInventoryPageCount] = {
      "NetsListView", "StationsView", "LinesView",   "EquipmentView",        "TelemetryView",
      "DefenceView",  "ConsumersView", "ConsumingObjectsView", "MetersView", "ResultsView"};
  // The name is also the key under which the column widths are stored, so renaming a list loses
  // the widths users have set.
  view->setObjectName(QString::fromLatin1(kNames[int(Page)]));
  view->setRootIsDecorated(false);
  view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setUniformRowHeights(true);
  view->setHeaderLabels(Columns);
  // Widths may be shorter than Columns, and a value of 0 or less keeps the default width.
  for (int i = 0; i < Widths.size(); ++i)
    if (Widths[i] > 0) view->setColumnWidth(i, Widths[i]);
  view->header()->setSectionsClickable(true);
  // Columns fit the names listed (all of them readable) until the user sizes
  // one; the user's widths come back in the next session.
  KeepColumnWidths(view, kInventKey, QStringLiteral("Columns"), view->objectName());
  // The sort state of each column: 0 none, 1 ascending, -1 descending.
  view->setProperty("SortTags", QVariant::fromValue(QList<int>(Columns.size(), 0)));
  connect(view->header(), &QHeaderView::sectionClicked, this, [this, view](int c) { ColumnClicked(view, c); });
  connect(view, &QTreeWidget::itemClicked, this, [this] { UpdateActions(); });
  connect(view, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
  // A double click edits the object, as Enter does.
  connect(view, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (QAction* edit = Action(QStringLiteral("ActionEdit")); edit && edit->isEnabled()) edit->trigger();
  });
  // Needed for Enter in the list: eventFilter turns it into "ActionEdit".
  view->installEventFilter(this);
  FViews[int(Page)] = view;
  return view;
}

// Makes a field that holds one object. Its tag has three ranges: 0 for an empty field, -1 for
// "<нет>", and a positive number for the object's id. The kinds and the caption are stored as
// properties, and ChooseSelector reads them when the button is pressed.
TComplexEdit* TInventoryForm::MakeSelector(QWidget* Page, const QString& Name, const QString& Hint,
                                           const QList<PowerObjectTypesConstants>& Kinds, const QString& Caption) {
  // The catalogue's chooser takes the codes, -1 first for "<нет>".
  QList<int32_t> codes;
  // With no kinds given the list stays empty, without the leading -1.
  if (!Kinds.isEmpty()) codes << -1;
  for (PowerObjectTypesConstants kind : Kinds) codes << ObjectKindNumber(kind);
  auto* edit = new TComplexEdit(Page);
  edit->setObjectName(Name);
  // The text can only come from a choice, so it cannot drift away from the tag. The same setting
  // lets Backspace clear the field as a whole in eventFilter.
  edit->SetEditorEnabled(false);
  edit->SetButtonHint(Hint);
  // Has to be stored as a QList<int32_t>, the type ChooseSelector asks for; with another type the
  // value would be read back as an empty list.
  edit->setProperty("ChooserTypes", QVariant::fromValue(codes));
  edit->setProperty("ChooserCaption", Caption);
  SetFieldTag(edit, 0);
  edit->OnButtonClick = [this, edit](QObject*) { ChooseSelector(edit); };
  edit->installEventFilter(this);
  FSelectors << edit;
  return edit;
}

// Makes a field for a list of owners. Unlike a selector it keeps no id in its tag: the ids are in
// FOwnerIDs under the page's number, and the "OwnersPage" property ties the field to that entry.
TComplexEdit* TInventoryForm::MakeOwnersEdit(QWidget* Page, TInventoryPage Owner, const QString& Name) {
  auto* edit = new TComplexEdit(Page);
  edit->setObjectName(Name);
  edit->SetEditorEnabled(false);
  edit->SetButtonHint(QStringLiteral("Задать список владельцев объекта"));
  edit->setProperty("OwnersPage", int(Owner));
  edit->OnButtonClick = [this, edit, Owner](QObject*) {
    // The window works on copies, which are taken over only when it reports success, so a
    // cancelled choice leaves the filter as it was.
    QString ids = FOwnerIDs[int(Owner)], names = edit->Text();
    if (DictionaryWindows().SelectOwners(ids, names)) SetOwnerIDs(Owner, ids, names);
  };
  edit->installEventFilter(this);
  return edit;
}

// ---- Equipment classes ----

QList<PowerObjectTypesConstants> TInventoryForm::GetEquipmentClassObjectTypes() const {
  const QComboBox* classes = findChild<QComboBox*>(QStringLiteral("EquipmentTypeBox"));
  // No selection counts as "Все виды".
  return EquipmentClassObjectTypes(classes->currentIndex() < 0 ? 0 : classes->currentData().toInt());
}

// Refills the subtypes for the chosen equipment class. The fields it looks up by name must already
// be built, since they are used without a test for null.
void TInventoryForm::EquipmentTypeBoxChange() {
  auto* subtypes = findChild<QComboBox*>(QStringLiteral("EqSubtypeEdit"));
  // Clearing and filling would change the current index several times and report each change; the
  // blocker keeps these steps from the combo's listeners.
  const QSignalBlocker quiet(subtypes);
  subtypes->setUpdatesEnabled(false);
  subtypes->clear();
  for (PowerObjectTypesConstants code : GetEquipmentClassObjectTypes()) {
    // A type without a setting is still offered, with its code number as the caption.
    const TObjectTypeSettingPtr setting = GetObjectTypeSetting(code);
    AddPicturedItem(subtypes, GetObjectTypeImageIndex(code),
                    setting ? setting->ObjectFolderName() : QString::number(ObjectKindNumber(code)),
                    ObjectKindNumber(code));
  }
  // A combo selects the first entry added to an empty list by itself, so the selection is taken
  // back to make the user choose.
  subtypes->setCurrentIndex(-1);
  subtypes->setUpdatesEnabled(true);
  FitDropDownWidth(subtypes);
  // The signals are still blocked, so the change to no selection is not reported and the button
  // has to be disabled here.
  findChild<QPushButton*>(QStringLiteral("EqFilterAddButton"))->setEnabled(false);
}

// Loads the attributes of the newly chosen subtype. With no selection it only updates the buttons
// and keeps the catalogue and the filters.
void TInventoryForm::EqSubtypeEditChange() {
  const auto* subtypes = findChild<QComboBox*>(QStringLiteral("EqSubtypeEdit"));
  findChild<QPushButton*>(QStringLiteral("EqFilterAddButton"))->setEnabled(subtypes->currentIndex() >= 0);
  UpdateActions();
  if (subtypes->currentIndex() < 0) return;
  // The filters hold positions in the old catalogue, so they go before the new one is set; kept,
  // they would point at other attributes.
  FFilters.clear();
  RefreshFilterList();
  QList<TPropertyDescription> catalogue;
  QStringList visited;
  const TEquipmentTables tables = GetEquipmentTables(ObjectKindFromCode(subtypes->currentData().toInt()));
  // Only the first table is loaded directly; tables it refers to come in through
  // LoadTableProperties. A type without tables ends with an empty catalogue.
  if (!tables.Tables.isEmpty()) LoadTableProperties(tables.Tables.first(), visited, catalogue);
  SetCatalogue(catalogue);
}

// Takes over a freshly loaded catalogue and brings the usual attributes to its top. Filters may be
// added only afterwards, because the reordering changes the positions they store.
void TInventoryForm::SetCatalogue(const QList<TPropertyDescription>& Value) {
  FCatalogue = Value;
  // The query's tables: the first entry's table, then every referenced one.
  FEqTables.clear();
  if (!FCatalogue.isEmpty()) FEqTables << FCatalogue.first();
  for (const TPropertyDescription& d : FCatalogue)
    if (d.FDataType == PropertyDataTypeIntFK) FEqTables << d;
  // The leading entries in their fixed order.
  int position = 0;
  // Pairs of an attribute name and the beginning of its table's name. "Марка" occurs with two
  // prefixes, because the brand may come from either kind of dictionary.
  const std::pair<const char*, const char*> leading[] = {
      {"Наименование объекта", "Объект"}, {"Марка", "Справочник_"}, {"Марка", "Спр_"},
      {"Инвентарный номер", "Объект"},     {"Заводской номер", "Оборудование"}, {"Дата изготовления", "Оборудование"}};
  // The position moves on only when an entry was found, so missing ones leave no gap: without an
  // inventory number the serial number takes its place.
  for (const auto& [name, prefix] : leading)
    if (MovePropertyDescription(FCatalogue, QString::fromUtf8(name), QString::fromUtf8(prefix), position)) ++position;
}

// ---- Attribute filters ----

void TInventoryForm::AddFilterEntry(const TFilterEntry& Entry) {
  FFilters << Entry;
  RefreshFilterList();
}

// Writes the whole list again, so that row i always shows FFilters[i], which editing and deleting
// rely on. Single rows would not do: when the first filter is deleted, the next becomes the first
// and loses its connective.
void TInventoryForm::RefreshFilterList() {
  auto* box = findChild<QListWidget*>(QStringLiteral("EqFiltersBox"));
  box->clear();
  for (int i = 0; i < FFilters.size(); ++i) box->addItem(FilterListText(i, FFilters[i], FCatalogue));
}

void TInventoryForm::EqFilterAddButtonClick() {
  TInventFilterEditForm dialog(FCatalogue, this);
  // The filter is checked again after OK. An incomplete one is dropped without a message, as
  // FilterConditions would raise for it later.
  if (ui::ShowModal(dialog) == ui::mrOk && IsFilterComplete(dialog.Filter(), FCatalogue)) AddFilterEntry(dialog.Filter());
}

// Edits one filter. With several rows selected the loop keeps the last of them, and with none the
// method does nothing.
void TInventoryForm::EqFilterEditButtonClick() {
  auto* box = findChild<QListWidget*>(QStringLiteral("EqFiltersBox"));
  int line = -1;
  for (int i = 0; i < box->count(); ++i)
    if (box->item(i)->isSelected()) line = i;
  if (line < 0 || line >= FFilters.size()) return;
  TInventFilterEditForm dialog(FCatalogue, this);
  // The dialog works on its own filter, so the stored one is replaced only after OK and a complete
  // entry.
  dialog.SetFilter(FFilters[line]);
  if (ui::ShowModal(dialog) != ui::mrOk || !IsFilterComplete(dialog.Filter(), FCatalogue)) return;
  FFilters[line] = dialog.Filter();
  RefreshFilterList();
}

void TInventoryForm::EqFilterDeleteButtonClick() {
  auto* box = findChild<QListWidget*>(QStringLiteral("EqFiltersBox"));
  // The rows selected in the box are used as indices into FFilters, so differing lengths stop the
  // deletion before a wrong filter is removed.
  if (box->count() != FFilters.size())
    throw EInventoryFilterError(QStringLiteral("Внутренняя ошибка: FiltersBox.Items.Count <> Length(FFilters)"));
  // Runs from the end so that a removal does not shift the indices still to come: with rows 1 and
  // 3 selected, 3 goes first and 1 keeps its place. The box itself is rewritten only afterwards.
  for (int i = box->count() - 1; i >= 0; --i)
    if (box->item(i)->isSelected()) FFilters.removeAt(i);
  RefreshFilterList();
}

// ---- Fields ----

int32_t TInventoryForm::SelectorTag(const TComplexEdit* Edit) { return FieldTag(Edit); }

// Sets tag and text together. A positive id shows the object's name, 0 empties the field, and the
// rest shows "<нет>". An id for which no object is found ends as -1 too, as does a positive one
// when there is no information system.
void TInventoryForm::SetSelector(TComplexEdit* Edit, int32_t Tag) {
  SetFieldTag(Edit, Tag);
  if (Tag == 0) {
    Edit->SetText(QString());
    return;
  }
  const ComPtr<IPowerObject> object = Tag > 0 && FPIS ? FPIS->ObjectByID(Tag) : ComPtr<IPowerObject>();
  if (object) {
    Edit->SetText(object->Name());
  } else {
    Edit->SetText(QStringLiteral("<нет>"));
    // Replaces the tag stored at the top, so an id that could not be resolved does not stay behind
    // the "<нет>" text.
    SetFieldTag(Edit, -1);
  }
}

void TInventoryForm::ChooseSelector(TComplexEdit* Edit) {
  const QList<int32_t> types = Edit->property("ChooserTypes").value<QList<int32_t>>();
  int32_t id = -1;
  // This one field chooses through the information system, without a limit on kinds, so it does
  // nothing when there is none. The others use the catalogue window with their stored type codes.
  if (Edit->objectName() == QLatin1String("QueryOwnerBox")) {
    if (!FPIS) return;
    id = FPIS->SelectObjectID(potUnknown, Edit->property("ChooserCaption").toString());
  } else {
    id = CatalogueWindows().SelectObjectByTypes(types, Edit->property("ChooserCaption").toString(), {}, nullptr);
  }
  // The choosers count differently from the fields. Here -1 leaves the field untouched, while 0
  // stands for "<нет>" and has to become -1, because SetSelector takes 0 as a request to empty the
  // field.
  if (id == -1) return;
  SetSelector(Edit, id == 0 ? -1 : id);
}

QString TInventoryForm::OwnerIDs(TInventoryPage Page) const { return FOwnerIDs[int(Page)]; }

// Stores the ids and shows the names in the fields that belong to the page; fields are recognised
// by the "OwnersPage" property, since not every TComplexEdit has one.
void TInventoryForm::SetOwnerIDs(TInventoryPage Page, const QString& IDs, const QString& Names) {
  FOwnerIDs[int(Page)] = IDs;
  for (QWidget* w : findChildren<QWidget*>())
    if (auto* edit = dynamic_cast<TComplexEdit*>(w); edit && edit->property("OwnersPage").isValid() && edit->property("OwnersPage").toInt() == int(Page))
      edit->SetText(Names);
}

// Makes an object the preset owner in the search fields of the pages. The number is written to the
// registry first, as given, even when it is 0 or no object is found for it.
void TInventoryForm::SetAsOwner(int32_t ObjID) {
  {
    TRegistry registry;
    if (registry.OpenKey(kInventKey, true)) registry.WriteInteger(kOwnerValue, ObjID);
  }
  const ComPtr<IPowerObject> object = ObjID > 0 && FPIS ? FPIS->ObjectByID(ObjID) : ComPtr<IPowerObject>();
  auto field = [this](const char* Name) { return FindComplexEdit(*this, QString::fromLatin1(Name)); };
  static const char* const kAll[] = {"QueryOwnerBox",  "LineNetsBox",    "MeterStationBox",
                                     "DefStationBox",  "TeleStationBox", "EqStationBox",
                                     "ConsumerNetsBox", "StationNetsBox", "NetSelectorBox"};
  // Covers both the clearing command and an id that leads to no object: the listed fields are
  // emptied.
  if (!object) {
    for (const char* name : kAll)
      if (TComplexEdit* e = field(name)) SetSelector(e, 0);
    return;
  }
  // Writes tag and text directly, since the object is already at hand and SetSelector would look
  // it up a second time.
  auto set = [&](const char* Name) {
    if (TComplexEdit* e = field(Name)) {
      SetFieldTag(e, object->Id());
      e->SetText(object->Name());
    }
  };
  set("QueryOwnerBox");
  set("LineNetsBox");
  // The object's kind decides which fields take it. A substation goes to the station fields, a
  // power net to the net fields below, and fields of the other kind keep what they had.
  if (object->ObjectTypeID() == potSubStation)
    for (const char* name : {"MeterStationBox", "DefStationBox", "TeleStationBox", "EqStationBox"}) set(name);
  if (object->ObjectTypeID() == potPowerNet)
    for (const char* name : {"ConsumerNetsBox", "StationNetsBox", "NetSelectorBox"}) set(name);
}

// ---- Pages, actions, keys ----

void TInventoryForm::ShowPage(TInventoryPage Page) {
  // Showing a page also brings it to the front, so after several calls in a row the last page is
  // the current one.
  FPageControl->setTabVisible(int(Page), true);
  FPageControl->setCurrentIndex(int(Page));
}

void TInventoryForm::HidePage(TInventoryPage Page) { FPageControl->setTabVisible(int(Page), false); }

TInventoryPage TInventoryForm::ActivePage() const { return TInventoryPage(FPageControl->currentIndex()); }

void TInventoryForm::PageShown(int Index) {
  // The tab control reports -1 when no tab is current.
  if (Index < 0 || Index >= kInventoryPageCount) return;
  FActiveView = FViews[Index];
  if (TInventoryPage(Index) == TInventoryPage::ConsumingObjects && FPIS) {
    // A failure while preparing this page is logged and does not leave the handler, so the count
    // and the actions below are still brought up to date.
    try {
      ConsumingObjectSheetShow();
    } catch (const Exception& e) {
      LogMessage(QStringLiteral("TInventoryForm.ConsumingObjectSheetShow: ") + e.Message(), lpMain);
    }
  }
  const int count = FActiveView->topLevelItemCount();
  // An empty list shows no count at all instead of a zero.
  FCountLabel->setText(count ? QStringLiteral("%1 шт.  ").arg(count) : QString());
  UpdateActions();
}

// Works out from the current state which commands are available. It keeps nothing between calls,
// so it may be called as often as needed.
void TInventoryForm::UpdateActions() {
  // Needs both a current row and a selection: a current row can remain after the selection was
  // cleared, as in Search when nothing is found.
  const bool selected = FActiveView && FActiveView->currentItem() && !FActiveView->selectedItems().isEmpty();
  const bool rows = FActiveView && FActiveView->topLevelItemCount() > 0;
  // The map commands need an information system and an attached host.
  const bool gis = FPIS && HostAttached;
  auto enable = [this](const char* Name, bool On) {
    if (QAction* a = Action(QString::fromLatin1(Name))) a->setEnabled(On);
  };
  for (const char* name : {"ActionEdit", "ActionDelete", "ActionSave2XML", "ActionSetAsOwner"}) enable(name, selected);
  // Breakers change kind on the equipment page, lines on the flat lines list.
  bool convert = false;
  if (selected && FActiveView == FViews[int(TInventoryPage::Equipment)]) {
    const auto* subtypes = findChild<QComboBox*>(QStringLiteral("EqSubtypeEdit"));
    const PowerObjectTypesConstants type = subtypes && subtypes->currentIndex() >= 0
                                               ? ObjectKindFromCode(subtypes->currentData().toInt())
                                               : potUnknown;
    // The breakers whose kind can change: one table each, all under "Коммутатор".
    static constexpr PowerObjectTypesConstants kConvertibleBreakers[] = {potOilSwitch,  potVacuumSwitch,          potAirSwitch,
                                                       potGasSwitch,  potTiristorSwitch,        potLoadSwitch,
                                                       potElectromagneticSwitch, potAutoSwitch, potSwitch};
    convert = std::ranges::find(kConvertibleBreakers, type) != std::end(kConvertibleBreakers);
  } else if (selected && FActiveView == FViews[int(TInventoryPage::Lines)]) {
    // With the box unchecked the conversion stays off on this page, whatever is selected.
    convert = findChild<QCheckBox*>(QStringLiteral("ShowLinesOnlyBox"))->isChecked();
  }
  enable("ActionConvert", convert);
  enable("ActionFeatureFlash", selected && gis);
  enable("ActionFlashVariants", selected && gis);
  enable("ActionPan", gis);
  enable("ActionPrint", rows);
  bool pick = false;
  if (selected) {
    const int32_t type = FActiveView->currentItem()->data(0, kItemTypeRole).toInt();
    // Without a list of wanted types a selected row may be used. Otherwise its type must be in the
    // list, except when the list begins with the pseudo code for consuming objects, where the
    // row's type is not compared.
    pick = !FObjTypes || FObjTypes->contains(type) ||
           (!FObjTypes->isEmpty() && FObjTypes->first() == PseudoTypeNumber(kConsumingObjectRowType));
  }
  // The button is created after the pages, so a call made while they are being built may find
  // none.
  if (FUseSelectedButton) FUseSelectedButton->setEnabled(pick);
}

// Handles keys for the search line, the lists and the fields. Returning true consumes the key;
// this matters for Enter, which would otherwise travel on to the dialog and could press a default
// button.
bool TInventoryForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() != QEvent::KeyPress) return QDialog::eventFilter(Watched, Event);
  const auto* key = static_cast<QKeyEvent*>(Event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  if (Watched == FSearchTextEdit) {
    if (enter) {
      Search(FSearchTextEdit->text());
      return true;
    }
    return false;
  }
  if (auto* view = qobject_cast<QTreeWidget*>(Watched)) {
    if (enter) {
      // Enter edits the object, as a double click does.
      if (QAction* edit = Action(QStringLiteral("ActionEdit")); edit && edit->isEnabled()) edit->trigger();
      // Consumed even when editing is disabled, so Enter in a list never closes the window.
      return true;
    }
    Q_UNUSED(view);
    return false;
  }
  // This field keeps its keys, Enter included, so it does not start a refresh.
  if (Watched->objectName() == QLatin1String("SubStationAddressEdit")) return false;
  if (enter) {
    RefreshButtonClick();
    return true;
  }
  // A field without an editor cannot be emptied letter by letter, so Backspace clears text and tag
  // at once. In an editable field the key goes through and deletes one character.
  if (key->key() == Qt::Key_Backspace) {
    if (auto* edit = dynamic_cast<TComplexEdit*>(Watched); edit && !edit->EditorEnabled()) {
      edit->SetText(QString());
      SetFieldTag(edit, 0);
      // An emptied owners field no longer filters.
      if (edit->property("OwnersPage").isValid()) FOwnerIDs[edit->property("OwnersPage").toInt()].clear();
      return true;
    }
  }
  return false;
}

// ---- Sorting and search ----

void TInventoryForm::ColumnClicked(QTreeWidget* View, int Column) {
  QList<int> tags = View->property("SortTags").value<QList<int>>();
  if (Column < 0 || Column >= tags.size()) return;
  // The clicks on one column run through ascending (1), descending (-1) and unsorted (0). The
  // other columns are reset next, so at most one tag differs from 0, which SortView counts on.
  const int next = tags[Column] == 0 ? 1 : tags[Column] == 1 ? -1 : 0;
  for (int& t : tags) t = 0;
  tags[Column] = next;
  View->setProperty("SortTags", QVariant::fromValue(tags));
  View->header()->setSortIndicatorShown(next != 0);
  if (next != 0) View->header()->setSortIndicator(Column, next > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
  SortView(View);
}

// Takes the rows out, sorts them and puts them back. Without a sorted column they go by object id,
// which gives the third click a defined order.
void TInventoryForm::SortView(QTreeWidget* View) {
  const QList<int> tags = View->property("SortTags").value<QList<int>>();
  int column = -1;
  for (int i = 0; i < tags.size(); ++i)
    if (tags[i] != 0) {
      column = i;
      break;
    }
  QList<QTreeWidgetItem*> items;
  while (View->topLevelItemCount() > 0) items << View->takeTopLevelItem(0);
  // A stable sort keeps rows with equal texts in the order they had.
  std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    if (column < 0) return a->data(0, kItemIdRole).toInt() < b->data(0, kItemIdRole).toInt();
    // The tag turns the sign for descending order: for "A" and "B" the comparison gives -1, times
    // -1 makes 1, so "A" no longer goes first. Equal texts give 0 in both directions and count as
    // equal.
    return InventoryCompareText(a->text(column), b->text(column)) * tags[column] < 0;
  });
  View->addTopLevelItems(items);
}

// Looks for the next row after the focused one, then from the top down to the focused row itself.
// With row 3 of 0 to 9 focused it tries 4 to 9, then 0 to 3, so repeated Enter walks through the
// matches and a single match is found again.
void TInventoryForm::Search(const QString& Text) {
  if (!FActiveView) return;
  QTreeWidget* view = FActiveView;
  const int count = view->topLevelItemCount();
  QTreeWidgetItem* focused = view->currentItem();
  const int start = focused ? view->indexOfTopLevelItem(focused) + 1 : 0;
  const QString lowered = QLocale().toLower(Text);
  auto matches = [&](QTreeWidgetItem* item) {
    // The first column ignores letter case by the user's locale; the others have to contain the
    // text exactly as typed. An empty text matches in the first column, so it simply moves one row
    // on.
    if (QLocale().toLower(item->text(0)).contains(lowered)) return true;
    for (int c = 1; c < item->columnCount(); ++c)
      if (item->text(c).contains(Text)) return true;
    return false;
  };
  QTreeWidgetItem* found = nullptr;
  for (int i = start; i < count && !found; ++i)
    if (matches(view->topLevelItem(i))) found = view->topLevelItem(i);
  // From the top again, up to the focused row itself.
  const int end = focused ? start : 0;
  for (int i = 0; i < end && !found; ++i)
    if (matches(view->topLevelItem(i))) found = view->topLevelItem(i);
  // Done even when nothing was found. The current row stays, so the next search starts from the
  // same place, while the commands for a selected row are disabled.
  view->clearSelection();
  if (found) {
    view->setCurrentItem(found);
    found->setSelected(true);
    view->scrollToItem(found);
  }
  UpdateActions();
}

// ---- XML exchange ----

namespace {
const QString kXmlFilter = QStringLiteral("Файлы XML (*.xml);;Текстовые файлы (*.txt)");
}

void TInventoryForm::ImportXMLButtonClick() {
  ui::TFileDialogOptions options;
  options.Caption = QStringLiteral("Импортировать XML-описание объектов");
  options.Filter = kXmlFilter;
  options.DefaultSuffix = QStringLiteral("xml");
  const QString name = ui::OpenFileName(options);
  // An empty name means the dialog was cancelled.
  if (name.isEmpty()) return;
  std::unique_ptr<TFileStream> file;
  try {
    // When the file cannot be opened its message is shown and nothing is imported. The stream
    // belongs to this method and lives until the import has ended.
    file = OpenRegularFileForReading(name);
  } catch (const Exception& e) {
    ui::ShowError(e.Message());
    return;
  }
  // The reader decides the encoding from the bytes themselves.
  TellImportResult(ImportObjectsFromXml(FPIS, *file, nullptr, InfoSystemProgress(FPIS)));
}

void TInventoryForm::PrintBtnClick() {
  if (!FActiveView) return;
  try {
    PrintListToSpreadsheet(FPIS, FActiveView);
  } catch (const Exception& e) {
    ui::ShowError(e.Message());
  }
}

void TInventoryForm::Save2XMLButtonClick() {
  const ComPtr<IPowerObject> object = SelectedObject();
  if (!object) return;
  try {
    // The text is made before a file name is asked for, so a failed export shows its message
    // without a dialog and without touching a file.
    const QString text = ExportObjectsToXml(object.get(), InfoSystemProgress(FPIS));
    ui::TFileDialogOptions options;
    options.Caption = QStringLiteral("Сохранить XML-описание объекта ") + object->Name();
    // A "/" in the name would be taken as a folder separator, so "ВЛ 110/35" is proposed as "ВЛ
    // 110_35". The replacement works on a copy, and the object keeps its name.
    options.FileName = QString(object->Name()).replace(u'/', u'_');
    options.Filter = kXmlFilter;
    options.DefaultSuffix = QStringLiteral("xml");
    const QString name = ui::SaveFileName(options);
    if (!name.isEmpty()) WriteXmlDocumentFile(name, text);
  } catch (const Exception& e) {
    ui::ShowError(e.Message());
  }
}

// ---- Close ----

void TInventoryForm::CloseButtonClick() {
  // The dialog must not go away while a refresh is still working with its lists, so the wish to
  // close is only noted. The same test stands in reject and closeEvent because the window can be
  // closed by those ways too.
  if (FRefreshing) {
    FIsClosing = true;
    return;
  }
  reject();
}

// Escape arrives here directly, without passing the close button.
void TInventoryForm::reject() {
  if (FRefreshing) {
    FIsClosing = true;
    return;
  }
  QDialog::reject();
}

void TInventoryForm::closeEvent(QCloseEvent* e) {
  if (FRefreshing) {
    FIsClosing = true;
    // Keeps the window open; an accepted event would hide it in the middle of the refresh.
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

// ---- Roles ----

void TInventoryForm::SetupPicker(const QList<int32_t>& ObjTypes) {
  // Set before the pages are shown, since showing one leads to UpdateActions, which compares the
  // selected row with this list.
  FObjTypes = ObjTypes;
  setWindowTitle(QStringLiteral("Выбор объекта"));
  // Hides the pages first; the loop further down brings back those that suit the wanted types. The
  // query page stays in any case.
  for (int i = 0; i < kInventoryPageCount; ++i)
    if (TInventoryPage(i) != TInventoryPage::Query) HidePage(TInventoryPage(i));
  ShowPage(TInventoryPage::Query);
  auto* queryType = findChild<QComboBox*>(QStringLiteral("QueryTypeEdit"));
  // Codes without a type setting, such as -1 for the empty value, get no entry in the query's type
  // list.
  for (int32_t code : ObjTypes)
    if (const TObjectTypeSettingPtr setting = GetObjectTypeSetting(ObjectKindFromCode(code)))
      AddComboItem(queryType, setting->ObjectFolderName(), code);
  // The picker's list may hold pseudo codes of its own (10145 for the
  // consuming objects) besides kinds.
  for (const int32_t number : ObjTypes) {
    const PowerObjectTypesConstants code = ObjectKindFromCode(number);
    if (IsLineObjectType(code)) {
      ShowPage(TInventoryPage::Lines);
      auto* unom = findChild<QComboBox*>(QStringLiteral("LinesUnomBox"));
      // The combo has to be filled before a value can be selected in it. With several line kinds
      // this is repeated, and the voltage class of the last one is set at the end.
      FillComboByDict(unom, pdUnomIDClass, QString(), QStringLiteral("Значение ASC"));
      SelectComboValue(unom, LineTypeToVoltageClass(code));
    } else if (code == potSubStation) {
      ShowPage(TInventoryPage::Stations);
    } else if (code == potDefence) {
      ShowPage(TInventoryPage::Defence);
    } else if (code == potPowerNet) {
      ShowPage(TInventoryPage::Nets);
    } else if (code == potConsumer) {
      ShowPage(TInventoryPage::Consumers);
    } else if (number == PseudoTypeNumber(kConsumingObjectRowType)) {
      ShowPage(TInventoryPage::ConsumingObjects);
    }
  }
  FCloseButton->setText(QStringLiteral("Отмена"));
  FillComboByDict(findChild<QComboBox*>(QStringLiteral("StationTypeBox")), pdSubstationType);
  FillComboByDict(findChild<QComboBox*>(QStringLiteral("MeterUnomBox")), pdUnomIDClass, QString(), QStringLiteral("Значение ASC"));
  FUseEmptyButton->show();
  // A -1 among the types is the caller's permission to choose no object; without it the button is
  // visible but disabled.
  FUseEmptyButton->setEnabled(ObjTypes.contains(-1));
  FUseSelectedButton->show();
  UpdateActions();
}

// Translates the dialog's result for the caller: an id for a chosen object, 0 for the empty value,
// -1 when the choice was cancelled. Confirming without a selected current row also gives 0.
int32_t TInventoryForm::PickerResult(int ModalResult) const {
  if (ModalResult == ui::mrNo) return 0;
  if (ModalResult != ui::mrYes) return -1;
  QTreeWidgetItem* item = FActiveView ? FActiveView->currentItem() : nullptr;
  return item && item->isSelected() ? item->data(0, kItemIdRole).toInt() : 0;
}

}  // namespace tavex
