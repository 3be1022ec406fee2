/*
 * Runs the dialog that edits one browser item's properties on a private copy and hands the result
 * back on OK. EditBrowserItemProperties fills the copy, calls ReadItem and ReadSources to load the
 * controls, and assigns the copy to the caller's item once the dialog is accepted. In between,
 * most control signals go through Write, which changes the copy and then refreshes the tabs and
 * the live preview. FReading is the shared switch: while it is set, signals raised by loading the
 * controls do not write to the copy. The item's visibility travels apart from the copy, in
 * BrowserItemVisible.
 */
#include "framework/databrowser/browser_item_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "framework/databrowser/browser.h"
#include "framework/databrowser/browser_link_editors.h"
#include "framework/databrowser/db_selectors.h"
#include "framework/databrowser/mask_edit_form.h"
#include "framework/linkeddb/database_interface.h"
#include "framework/linkeddb/linked_ado.h"
#include "framework/linkeddb/linked_bde.h"
#include "framework/linkeddb/linked_database.h"
#include "framework/linkeddb/linked_datasets.h"
#include "platform/data/ado_components.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

// Position i here belongs to RadioViews[i] and to BrowserItemViewChoices[i], so the captions must
// stay in the order of that table. A new view needs an entry in both and a new bound in the loops
// that count to 12. The ampersand marks the shortcut letter of the button.
const QString kViewCaptions[12] = {
    QStringLiteral("С &клавиатуры в строке ввода"), QStringLiteral("Ввод &целых чисел"),
    QStringLiteral("Ввод &вещественных чисел"),     QStringLiteral("Ввод &даты и времени"),
    QStringLiteral("&Выпадающий список"),          QStringLiteral("&Переключатель"),
    QStringLiteral("По справ&очнику"),             QStringLiteral("&Многострочный редактор"),
    QStringLiteral("Р&едактор RTF"),               QStringLiteral("&Графическое изображение"),
    QStringLiteral("Дво&ичный просмотр"),           QStringLiteral("Под&таблица или связь")};

// The position in this list is cast straight to TBrowserSubMode when the user picks an entry, and
// ReadItem casts back to select one. Reordering or inserting a caption would therefore change
// which mode is stored.
const QStringList kSubModes = {QStringLiteral("Кнопка только перехода (1:1, M:1)"),
                               QStringLiteral("Кнопка с выбором связи (1:1, M:1)"),
                               QStringLiteral("Кнопка с удалением связи (1:1, M:1)"),
                               QStringLiteral("Подтаблица с правкой (1:M)"),
                               QStringLiteral("Связанная запись с правкой (1:1)"),
                               QStringLiteral("Список связей без правки (M:N)"),
                               QStringLiteral("Подчиненная подтаблица (1:1)"),
                               QStringLiteral("Подчиненная подтаблица  (1:M)"),
                               QStringLiteral("Подтаблица со связями (M:N)")};

// Shared by the alignment and the drop-down alignment combos. The index is cast to TAlignment in
// one and to TDropDownAlign in the other, so the order has to suit both enumerations.
const QStringList kAlignments = {QStringLiteral("По левому краю"), QStringLiteral("По правому краю"),
                                 QStringLiteral("По центру")};

// One closing line break is not counted as an extra line: "a", "b" and a final break give two
// entries, and an empty memo gives an empty list instead of one empty string. Blank lines further
// up are kept, so the later lines keep their positions.
QStringList Lines(const QPlainTextEdit* Memo) {
  QStringList lines = Memo->toPlainText().split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Parts of a ";"-list, one a line (empty parts dropped), and back.
QString SplitToLines(const QString& Text) {
  // Used for loading a memo, with JoinLines as the way back. "A;;B" is shown as two lines, A and
  // B, and is stored as "A;B" once the memo is edited.
  return Text.split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char('\n'));
}
QString JoinLines(const QPlainTextEdit* Memo) {
  QStringList parts = Lines(Memo);
  // Blank lines go out wherever they stand, unlike in Lines, because an empty part has no meaning
  // in these lists and SplitToLines would drop it on the next load anyway.
  parts.removeAll(QString());
  return parts.join(QLatin1Char(';'));
}

// The range also limits what can be displayed: QSpinBox clamps a value set from outside it.
// Loading happens under FReading, so a clamped number is not written back. A precision of 0 would
// show as 2 in a box with the range 2 to 20, while the copy keeps 0 until the box is edited.
QSpinBox* Spin(QWidget* Parent, int Min, int Max, const char* Name) {
  auto* s = new QSpinBox(Parent);
  s->setRange(Min, Max);
  s->setObjectName(QString::fromLatin1(Name));
  return s;
}

// Returns the same pointer with its own type, so a control can be created, named and assigned to
// its typed member in one expression.
template <class W>
W* Named(W* Widget, const char* Name) {
  Widget->setObjectName(QString::fromLatin1(Name));
  return Widget;
}

// The title is kept as the window title because a page loses its tab, and the tab text with it,
// whenever UpdatePages rebuilds the tabs. UpdatePages reads the title back from there when it adds
// the page again.
QWidget* Page(QTabWidget* Tabs, const QString& Title, const char* Name) {
  auto* page = new QWidget(Tabs);
  page->setObjectName(QString::fromLatin1(Name));
  page->setWindowTitle(Title);
  // Shown only while it is one of the control's pages.
  page->hide();
  return page;
}

// A chain of source selectors: document, database, dataset (with a none
// entry when NoneText is given) and its first field selector.
void MakeChain(QWidget* Parent, const char* Prefix, TInterfaceSelector*& Interface, TDatabaseSelector*& Database,
               TDataSetSelector*& Dataset, TDataFieldSelector* Field, const QString& NoneText, QFormLayout* Form) {
  // Interface, Database and Dataset are references to the form's member pointers, which are
  // assigned here. Field comes in by value, so the caller has to create that selector before the
  // call.
  Interface = new TInterfaceSelector(Parent);
  Interface->setObjectName(QStringLiteral("%1Interface").arg(QLatin1String(Prefix)));
  Database = new TDatabaseSelector(Parent);
  Database->setObjectName(QStringLiteral("%1Database").arg(QLatin1String(Prefix)));
  Dataset = new TDataSetSelector(Parent);
  Dataset->setObjectName(QStringLiteral("%1Dataset").arg(QLatin1String(Prefix)));
  Interface->SetAutoSelect(false);
  Database->SetAutoSelect(false);
  Dataset->SetAutoSelect(false);
  // The none entry is what lets the user go back to typing a list by hand. The lookup chain passes
  // an empty text and gets no such entry.
  if (!NoneText.isEmpty()) Dataset->SetNoneText(NoneText);
  // Each selector is told which one depends on it, from interface to database to dataset to field.
  // ReadSources later fills the chain in the same direction.
  Interface->SetDatabaseSelector(Database);
  Database->SetDatasetSelector(Dataset);
  if (Field) {
    Field->SetAutoSelect(false);
    Dataset->SetDataFieldSelector(Field);
  }
  Form->addRow(QStringLiteral("Интерфейс:"), Interface);
  Form->addRow(QStringLiteral("База данных:"), Database);
  Form->addRow(QStringLiteral("Набор данных:"), Dataset);
}

}  // namespace

// Builds all the controls first and connects them afterwards, so default values set while building
// reach no handler. The controls hold nothing of an item until ReadItem and ReadSources run, and
// the page widgets stay out of the tab control until UpdatePages chooses among them.
TBrowserItemForm::TBrowserItemForm(QWidget* Parent)
    : QDialog(Parent), FOwnerOfCopy(std::make_unique<TBrowserItems>()) {
  // The working copy is given a private TBrowserItems as its owner, not the collection of the item
  // being edited. The owner has to exist first, since its pointer goes into this constructor.
  FBrowserItem = std::make_unique<TBrowserItem>(FOwnerOfCopy.get());
  setWindowTitle(QStringLiteral("Свойства элемента просмотра"));
  auto* layout = new QVBoxLayout(this);
  PageControl = Named(new QTabWidget(this), "PageControl");
  layout->addWidget(PageControl, 1);

  // --- Общие
  PageGeneral = Page(PageControl, QStringLiteral("Общие"), "PageGeneral");
  auto* general = new QFormLayout(PageGeneral);
  general->setRowWrapPolicy(QFormLayout::WrapLongRows);
  ComboFieldName = Named(new QComboBox(PageGeneral), "ComboFieldName");
  ComboFieldName->setEditable(true);
  general->addRow(QStringLiteral("&Имя поля набора данных:"), ComboFieldName);
  EditDisplayName = Named(new QLineEdit(PageGeneral), "EditDisplayName");
  general->addRow(QStringLiteral("Краткое описание &поля:"), EditDisplayName);
  EditColumnName = Named(new QLineEdit(PageGeneral), "EditColumnName");
  general->addRow(QStringLiteral("Имя &колонки:"), EditColumnName);
  EditDefaultValue = Named(new QLineEdit(PageGeneral), "EditDefaultValue");
  general->addRow(QStringLiteral("&Значение по умолчанию:"), EditDefaultValue);
  ComboAlignment = Named(new QComboBox(PageGeneral), "ComboAlignment");
  ComboAlignment->addItems(kAlignments);
  general->addRow(QStringLiteral("&Выравнивание:"), ComboAlignment);
  CheckVisible = Named(new QCheckBox(QStringLiteral("Види&мо в диалоге/таблице"), PageGeneral), "CheckVisible");
  CheckReadOnly = Named(new QCheckBox(QStringLiteral("&Доступно только для чтения"), PageGeneral), "CheckReadOnly");
  CheckRequired = Named(new QCheckBox(QStringLiteral("&Обязательно для ввода"), PageGeneral), "CheckRequired");
  general->addRow(CheckVisible);
  general->addRow(CheckReadOnly);
  general->addRow(CheckRequired);
  LabelSize = Named(new QLabel(QStringLiteral("Ширина и высота элемента ввода:"), PageGeneral), "LabelSize");
  auto* sizes = new QHBoxLayout;
  EditControlWidth = Spin(PageGeneral, 0, 10000, "EditControlWidth");
  EditControlHeight = Spin(PageGeneral, 0, 10000, "EditControlHeight");
  sizes->addWidget(EditControlWidth);
  sizes->addWidget(EditControlHeight);
  // The label's text follows the size mode, so it stands on its own line.
  general->addRow(LabelSize);
  general->addRow(sizes);
  EditColumnWidth = Spin(PageGeneral, 0, 10000, "EditColumnWidth");
  general->addRow(QStringLiteral("&Ширина колонки:"), EditColumnWidth);

  // --- Способ ввода
  PageView = Page(PageControl, QStringLiteral("Способ ввода"), "PageView");
  auto* views = new QVBoxLayout(PageView);
  for (int i = 0; i < 12; ++i) {
    // The buttons share PageView as their parent, and that alone makes them mutually exclusive in
    // Qt. ReadItem has to lift this for a moment to load a view.
    RadioViews[i] = new QRadioButton(kViewCaptions[i], PageView);
    RadioViews[i]->setObjectName(QStringLiteral("RadioView%1").arg(i));
    views->addWidget(RadioViews[i]);
  }
  views->addStretch();

  // --- Текст
  PageText = Page(PageControl, QStringLiteral("Текст"), "PageText");
  auto* text = new QFormLayout(PageText);
  MemoComboItems = Named(new QPlainTextEdit(PageText), "MemoComboItems");
  text->addRow(QStringLiteral("Набор строк &списка:"), MemoComboItems);
  auto* format = new QHBoxLayout;
  EditEditFormat = Named(new QLineEdit(PageText), "EditEditFormat");
  ButtonEditMask = Named(new QPushButton(QStringLiteral("&Изменить..."), PageText), "ButtonEditMask");
  format->addWidget(EditEditFormat);
  format->addWidget(ButtonEditMask);
  text->addRow(QStringLiteral("&Формат редактирования:"), format);
  ComboField = Named(new TDataFieldSelector(PageText), "ComboField");
  // ComboField is created above so that it can be linked as the end of the chain. Its row is added
  // after the call, which puts it below the three source selectors.
  MakeChain(PageText, "Combo", ComboInterface, ComboDatabase, ComboDataset, ComboField,
            QStringLiteral("(Прямое задание)"), text);
  text->addRow(QStringLiteral("Поле:"), ComboField);

  // --- Целые
  PageInteger = Page(PageControl, QStringLiteral("Целые"), "PageInteger");
  auto* ints = new QFormLayout(PageInteger);
  CheckIntRange = Named(new QCheckBox(QStringLiteral("&Проверять диапазон значений"), PageInteger), "CheckIntRange");
  ints->addRow(CheckIntRange);
  EditMinInt = Spin(PageInteger, INT32_MIN, INT32_MAX, "EditMinInt");
  EditMaxInt = Spin(PageInteger, INT32_MIN, INT32_MAX, "EditMaxInt");
  ints->addRow(QStringLiteral("&Минимальное значение:"), EditMinInt);
  ints->addRow(QStringLiteral("М&аксимальное значение:"), EditMaxInt);
  EditIntFormat = Named(new QLineEdit(PageInteger), "EditIntFormat");
  ints->addRow(QStringLiteral("Формат:"), EditIntFormat);
  ints->addRow(new QLabel(QStringLiteral("0 - цифра; # - цифра или ничего; . - десятичная точка; , - разделитель тысяч; "
                                         "E+, E-, e+, e- - порядок; \"...\" или '...' - текст; ; - разделитель секций"),
                          PageInteger));

  // --- Вещественные
  PageFloat = Page(PageControl, QStringLiteral("Вещественные"), "PageFloat");
  auto* floats = new QFormLayout(PageFloat);
  EditFloatFormat = Named(new QLineEdit(PageFloat), "EditFloatFormat");
  floats->addRow(QStringLiteral("Формат:"), EditFloatFormat);
  EditPrecision = Spin(PageFloat, 2, 20, "EditPrecision");
  floats->addRow(QStringLiteral("Число &цифр после запятой:"), EditPrecision);
  CheckFloatRange = Named(new QCheckBox(QStringLiteral("&Проверять диапазон значений"), PageFloat), "CheckFloatRange");
  floats->addRow(CheckFloatRange);
  EditMinFloat = Named(new QLineEdit(PageFloat), "EditMinFloat");
  EditMaxFloat = Named(new QLineEdit(PageFloat), "EditMaxFloat");
  floats->addRow(QStringLiteral("&Минимальное значение:"), EditMinFloat);
  floats->addRow(QStringLiteral("М&аксимальное значение:"), EditMaxFloat);

  // --- Дата/время
  PageDateTime = Page(PageControl, QStringLiteral("Дата/время"), "PageDateTime");
  auto* dates = new QFormLayout(PageDateTime);
  ComboDateTimeStyle = Named(new QComboBox(PageDateTime), "ComboDateTimeStyle");
  // The entries are stored by position as TDateTimeStyle, and the precision list below as
  // TTimeViewStyle in the same way. Their order is part of the data, not just of the display.
  ComboDateTimeStyle->addItems({QStringLiteral("Дата и время"), QStringLiteral("Только время"), QStringLiteral("Только дата")});
  dates->addRow(QStringLiteral("&Тип данных:"), ComboDateTimeStyle);
  ComboTimeView = Named(new QComboBox(PageDateTime), "ComboTimeView");
  ComboTimeView->addItems({QStringLiteral("ЧЧ:ММ - минуты"), QStringLiteral("ЧЧ:ММ:СС - секунды"),
                           QStringLiteral("ЧЧ:ММ:СС.МММ - миллисекунды")});
  dates->addRow(QStringLiteral("Точность представления  времени:"), ComboTimeView);

  // --- Выпадающий список
  PageRadio = Page(PageControl, QStringLiteral("Выпадающий список"), "PageRadio");
  auto* radio = new QFormLayout(PageRadio);
  MemoRadioItems = Named(new QPlainTextEdit(PageRadio), "MemoRadioItems");
  MemoRadioValues = Named(new QPlainTextEdit(PageRadio), "MemoRadioValues");
  radio->addRow(QStringLiteral("&Текст, отображае- мый на кнопках:"), MemoRadioItems);
  radio->addRow(QStringLiteral("&Соответствующие значения из таблицы:"), MemoRadioValues);
  RadioItemsField = Named(new TDataFieldSelector(PageRadio), "RadioItemsField");
  RadioValuesField = Named(new TDataFieldSelector(PageRadio), "RadioValuesField");
  MakeChain(PageRadio, "Radio", RadioInterface, RadioDatabase, RadioDataset, RadioItemsField,
            QStringLiteral("(Прямое задание)"), radio);
  // The chain has room for one field selector, and the texts field takes it. The values field is
  // set up by hand here, and gets its dataset explicitly in ReadSources and in the selectors'
  // OnChange handler.
  RadioValuesField->SetAutoSelect(false);
  radio->addRow(QStringLiteral("Поле текстов:"), RadioItemsField);
  radio->addRow(QStringLiteral("Поле значений:"), RadioValuesField);

  // --- Переключатель
  PageCheck = Page(PageControl, QStringLiteral("Переключатель"), "PageCheck");
  auto* check = new QFormLayout(PageCheck);
  MemoUnchecked = Named(new QPlainTextEdit(PageCheck), "MemoUnchecked");
  MemoChecked = Named(new QPlainTextEdit(PageCheck), "MemoChecked");
  check->addRow(QStringLiteral("Значения \"ложь\":"), MemoUnchecked);
  check->addRow(QStringLiteral("Значения \"истина\":"), MemoChecked);
  ButtonTrueFalse = Named(new QPushButton(QStringLiteral("True/False"), PageCheck), "ButtonTrueFalse");
  check->addRow(ButtonTrueFalse);

  // --- Справочник
  PageLookup = Page(PageControl, QStringLiteral("Справочник"), "PageLookup");
  auto* lookup = new QFormLayout(PageLookup);
  LookupListFieldSelector = Named(new TDataFieldSelector(PageLookup), "LookupListFieldSelector");
  // The selector at the end of this chain is a picker for the list of display fields. Its name is
  // not stored in the item by itself; the two buttons below copy names from it into the memo, and
  // the memo is what gets saved.
  MakeChain(PageLookup, "Lookup", LookupInterface, LookupDatabase, LookupDataset, LookupListFieldSelector, QString(),
            lookup);
  EditLookupKeyField = Named(new QLineEdit(PageLookup), "EditLookupKeyField");
  lookup->addRow(QStringLiteral("&Поле для связи:"), EditLookupKeyField);
  MemoLookupListFields = Named(new QPlainTextEdit(PageLookup), "MemoLookupListFields");
  lookup->addRow(QStringLiteral("Поля справочника для &отображения:"), MemoLookupListFields);
  auto* adds = new QHBoxLayout;
  ButtonLookupAdd = Named(new QPushButton(QStringLiteral("&Добавить"), PageLookup), "ButtonLookupAdd");
  ButtonLookupAll = Named(new QPushButton(QStringLiteral("&Все"), PageLookup), "ButtonLookupAll");
  adds->addWidget(LookupListFieldSelector, 1);
  adds->addWidget(ButtonLookupAdd);
  adds->addWidget(ButtonLookupAll);
  lookup->addRow(adds);
  auto* drop = new QHBoxLayout;
  ComboDropDownAlign = Named(new QComboBox(PageLookup), "ComboDropDownAlign");
  ComboDropDownAlign->addItems(kAlignments);
  EditDropDownWidth = Spin(PageLookup, 0, 10000, "EditDropDownWidth");
  drop->addWidget(ComboDropDownAlign);
  drop->addWidget(EditDropDownWidth);
  lookup->addRow(QStringLiteral("Положение и &ширина при выпадении:"), drop);
  ButtonLookupParams = Named(new QPushButton(QStringLiteral("Параметры..."), PageLookup), "ButtonLookupParams");
  lookup->addRow(ButtonLookupParams);

  // --- Редактор and RTF-редактор
  PageMemo = Page(PageControl, QStringLiteral("Редактор"), "PageMemo");
  auto* memo = new QVBoxLayout(PageMemo);
  CheckMemoWordWrap = Named(new QCheckBox(QStringLiteral("&Переносить слова"), PageMemo), "CheckMemoWordWrap");
  CheckMemoHorizontal = Named(new QCheckBox(QStringLiteral("&Горизонтальная полоса прокрутки"), PageMemo), "CheckMemoHorizontal");
  CheckMemoVertical = Named(new QCheckBox(QStringLiteral("&Вертикальная полоса прокрутки"), PageMemo), "CheckMemoVertical");
  ButtonMemoFont = Named(new QPushButton(QStringLiteral("&Шрифт..."), PageMemo), "ButtonMemoFont");
  // The element type is spelled out because the list mixes check boxes with a button. A plain
  // braced list of different pointer types would not compile in a range-based for.
  for (QWidget* w : std::initializer_list<QWidget*>{CheckMemoWordWrap, CheckMemoHorizontal, CheckMemoVertical, ButtonMemoFont})
    memo->addWidget(w);
  memo->addStretch();
  PageRtf = Page(PageControl, QStringLiteral("RTF-редактор"), "PageRtf");
  auto* rtf = new QVBoxLayout(PageRtf);
  CheckRtfWordWrap = Named(new QCheckBox(QStringLiteral("&Переносить слова"), PageRtf), "CheckRtfWordWrap");
  CheckRtfHorizontal = Named(new QCheckBox(QStringLiteral("&Горизонтальная полоса прокрутки"), PageRtf), "CheckRtfHorizontal");
  CheckRtfVertical = Named(new QCheckBox(QStringLiteral("&Вертикальная полоса прокрутки"), PageRtf), "CheckRtfVertical");
  CheckRtfAutoDisplay = Named(new QCheckBox(QStringLiteral("&Автоматическая отрисовка"), PageRtf), "CheckRtfAutoDisplay");
  CheckRtfPlainText = Named(new QCheckBox(QStringLiteral("Плоский &текст"), PageRtf), "CheckRtfPlainText");
  CheckRtfHideScrollers = Named(new QCheckBox(QStringLiteral("&Скрывать полосы прокрутки"), PageRtf), "CheckRtfHideScrollers");
  ButtonRtfFont = Named(new QPushButton(QStringLiteral("&Шрифт..."), PageRtf), "ButtonRtfFont");
  for (QWidget* w : std::initializer_list<QWidget*>{CheckRtfWordWrap, CheckRtfHorizontal, CheckRtfVertical, CheckRtfAutoDisplay,
                                                    CheckRtfPlainText, CheckRtfHideScrollers, ButtonRtfFont})
    rtf->addWidget(w);
  rtf->addStretch();

  // --- Изображение
  PageImage = Page(PageControl, QStringLiteral("Изображение"), "PageImage");
  auto* image = new QVBoxLayout(PageImage);
  CheckImageCenter = Named(new QCheckBox(QStringLiteral("&Центрирование изображения"), PageImage), "CheckImageCenter");
  CheckImageStretch = Named(new QCheckBox(QStringLiteral("&Растяжение изображения"), PageImage), "CheckImageStretch");
  CheckImageAutoDisplay = Named(new QCheckBox(QStringLiteral("&Автоматическая отрисовка"), PageImage), "CheckImageAutoDisplay");
  for (QWidget* w : std::initializer_list<QWidget*>{CheckImageCenter, CheckImageStretch, CheckImageAutoDisplay}) image->addWidget(w);
  image->addStretch();

  // --- Двоичный просмотр
  PageBinary = Page(PageControl, QStringLiteral("Двоичный просмотр"), "PageBinary");
  auto* binary = new QFormLayout(PageBinary);
  EditBytePerRow = Spin(PageBinary, 1, 256, "EditBytePerRow");
  binary->addRow(QStringLiteral("&Число колонок:"), EditBytePerRow);
  CheckShowAddress = Named(new QCheckBox(QStringLiteral("Показывать &адрес"), PageBinary), "CheckShowAddress");
  CheckShowAsText = Named(new QCheckBox(QStringLiteral("Показывать &текст"), PageBinary), "CheckShowAsText");
  CheckCtrlCharAsDots = Named(new QCheckBox(QStringLiteral("&Символы меньше 20h как точки"), PageBinary), "CheckCtrlCharAsDots");
  ButtonBinaryFont = Named(new QPushButton(QStringLiteral("&Шрифт..."), PageBinary), "ButtonBinaryFont");
  for (QWidget* w : std::initializer_list<QWidget*>{CheckShowAddress, CheckShowAsText, CheckCtrlCharAsDots, ButtonBinaryFont})
    binary->addRow(w);

  // --- Связь
  PageLink = Page(PageControl, QStringLiteral("Связь"), "PageLink");
  auto* link = new QVBoxLayout(PageLink);
  ComboSubMode = Named(new QComboBox(PageLink), "ComboSubMode");
  ComboSubMode->addItems(kSubModes);
  auto* modeLabel = new QLabel(QStringLiteral("&Тип связи:"), PageLink);
  modeLabel->setBuddy(ComboSubMode);
  link->addWidget(modeLabel);
  link->addWidget(ComboSubMode);
  // The frame edits the item's default link, while the button below it opens the editor for links
  // chosen by condition.
  LinkFrame = Named(new TBrowserLinkFrame(PageLink), "LinkFrame");
  link->addWidget(LinkFrame);
  ButtonLinks = Named(new QPushButton(QStringLiteral("Cвяз&и по условиям..."), PageLink), "ButtonLinks");
  link->addWidget(ButtonLinks);
  link->addStretch();

  // --- Пример
  // The preview stands at the foot of whichever page is active.
  GroupExample = Named(new QGroupBox(QStringLiteral("Пример"), PageGeneral), "GroupExample");
  auto* example = new QVBoxLayout(GroupExample);
  Example = new TBrowser(GroupExample);
  Example->setObjectName(QStringLiteral("Example"));
  example->addWidget(Example);
  GroupExample->setMinimumHeight(120);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ButtonOk = Named(new QPushButton(QStringLiteral("OK"), this), "ButtonOk");
  ButtonOk->setDefault(true);
  ButtonCancel = Named(new QPushButton(QStringLiteral("Отмена"), this), "ButtonCancel");
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonCancel);
  layout->addLayout(buttons);
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

  // --- Every change goes into the working copy.
  auto onText = [this](QLineEdit* Edit, void (TBrowserItem::*Set)(const QString&)) {
    // The lambda given to Write captures by reference, which holds because Write calls it before
    // returning. The connected lambda outlives this constructor, so it takes the setter by value.
    connect(Edit, &QLineEdit::textChanged, this, [this, Set](const QString& V) { Write([&](TBrowserItem& I) { (I.*Set)(V); }); });
  };
  onText(EditDisplayName, &TBrowserItem::SetDisplayName);
  onText(EditColumnName, &TBrowserItem::SetColumnName);
  onText(EditDefaultValue, &TBrowserItem::SetDefaultValue);
  onText(EditEditFormat, &TBrowserItem::SetEditFormat);
  onText(EditLookupKeyField, &TBrowserItem::SetLookupKeyField);
  // editTextChanged fires for a name typed by hand as well as for one picked from the list, so
  // fields unknown to the dataset can be entered too.
  connect(ComboFieldName, &QComboBox::editTextChanged, this,
          [this](const QString& V) { Write([&](TBrowserItem& I) { I.SetFieldName(V); }); });
  // A combo box reports index -1 when nothing is selected. max turns that into 0, the first
  // enumeration value, so a negative number is never cast. The other combos below do the same.
  connect(ComboAlignment, &QComboBox::currentIndexChanged, this,
          [this](int V) { Write([&](TBrowserItem& I) { I.SetAlignment(TAlignment(std::max(0, V))); }); });
  connect(CheckVisible, &QCheckBox::toggled, this, [this](bool V) {
    // Visibility bypasses Write and the copy. The copy is kept visible for the preview, so the
    // real setting waits in BrowserItemVisible until the dialog is accepted.
    if (!FReading) BrowserItemVisible = V;
  });
  auto onBool = [this](QCheckBox* Box, void (TBrowserItem::*Set)(const bool&)) {
    // The setters are passed as member pointers taking a const reference. The signature must match
    // exactly, so a setter that takes its argument by value would need a handler of its own.
    connect(Box, &QCheckBox::toggled, this, [this, Set](bool V) { Write([&](TBrowserItem& I) { (I.*Set)(V); }); });
  };
  onBool(CheckReadOnly, &TBrowserItem::SetReadOnly);
  onBool(CheckRequired, &TBrowserItem::SetRequired);
  onBool(CheckImageCenter, &TBrowserItem::SetImageCenter);
  onBool(CheckImageStretch, &TBrowserItem::SetImageStretch);
  onBool(CheckRtfPlainText, &TBrowserItem::SetRtfPlainText);
  onBool(CheckRtfHideScrollers, &TBrowserItem::SetRtfHideScrollers);
  auto onInt = [this](QSpinBox* Spin, void (TBrowserItem::*Set)(const int32_t&)) {
    connect(Spin, &QSpinBox::valueChanged, this, [this, Set](int V) { Write([&](TBrowserItem& I) { (I.*Set)(V); }); });
  };
  onInt(EditControlWidth, &TBrowserItem::SetControlWidth);
  onInt(EditControlHeight, &TBrowserItem::SetControlHeight);
  onInt(EditColumnWidth, &TBrowserItem::SetColumnWidth);
  onInt(EditMinInt, &TBrowserItem::SetMinIntValue);
  onInt(EditMaxInt, &TBrowserItem::SetMaxIntValue);
  onInt(EditPrecision, &TBrowserItem::SetPrecision);
  onInt(EditDropDownWidth, &TBrowserItem::SetDropDownWidth);
  onInt(EditBytePerRow, &TBrowserItem::SetBinaryBytePerRow);
  for (int i = 0; i < 12; ++i)
    connect(RadioViews[i], &QRadioButton::toggled, this, [this, i](bool On) {
      // Changing the choice toggles two buttons, the old one off and the new one on. Only the one
      // switched on writes, so the view is set once. Write then calls UpdatePages, which brings up
      // the pages of the new view.
      if (On) Write([&](TBrowserItem& I) { I.SetFieldView(BrowserItemViewChoices[i]); });
    });
  // The twins: the range check and the number format of the number pages,
  // word wrap and scroll bars of the two editors, automatic drawing of the
  // RTF and image pages.
  for (QCheckBox* range : {CheckIntRange, CheckFloatRange})
    connect(range, &QCheckBox::toggled, this, [this](bool V) {
      Write([&](TBrowserItem& I) { I.SetRangeCheck(V); });
    });
  for (QLineEdit* number : {EditIntFormat, EditFloatFormat})
    connect(number, &QLineEdit::textChanged, this, [this](const QString& V) {
      Write([&](TBrowserItem& I) { I.SetDisplayFormat(V); });
    });
  for (QCheckBox* wrap : {CheckMemoWordWrap, CheckRtfWordWrap})
    connect(wrap, &QCheckBox::toggled, this, [this](bool V) { Write([&](TBrowserItem& I) { I.SetMemoWordWrap(V); }); });
  for (QCheckBox* h : {CheckMemoHorizontal, CheckRtfHorizontal})
    connect(h, &QCheckBox::toggled, this, [this, h](bool V) {
      // SetScrollBars does not go through Write and ends by calling ReadItem, which sets these
      // same boxes. Without this check that reload would come back here and call SetScrollBars
      // again.
      if (FReading) return;
      // Both directions are stored in one value, so the other one is taken from the neighbouring
      // box on the same page. The vertical handler below mirrors this.
      const bool vertical = (h == CheckMemoHorizontal ? CheckMemoVertical : CheckRtfVertical)->isChecked();
      SetScrollBars(V, vertical);
    });
  for (QCheckBox* v : {CheckMemoVertical, CheckRtfVertical})
    connect(v, &QCheckBox::toggled, this, [this, v](bool V) {
      if (FReading) return;
      const bool horizontal = (v == CheckMemoVertical ? CheckMemoHorizontal : CheckRtfHorizontal)->isChecked();
      SetScrollBars(horizontal, V);
    });
  for (QCheckBox* a : {CheckRtfAutoDisplay, CheckImageAutoDisplay})
    connect(a, &QCheckBox::toggled, this, [this](bool V) { Write([&](TBrowserItem& I) { I.SetAutoDisplay(V); }); });
  for (QCheckBox* o : {CheckShowAddress, CheckShowAsText, CheckCtrlCharAsDots})
    connect(o, &QCheckBox::toggled, this, [this, o](bool V) {
      const TBinaryViewerOption option = o == CheckShowAddress ? bvoShowAddress
                                         : o == CheckShowAsText ? bvoShowAsText
                                                                : bvoCtrlCharAsDots;
      Write([&](TBrowserItem& I) {
        // The options are read, one flag is changed and the set is written back, so the other two
        // boxes keep their state. Clearing the address box, for example, leaves the text flag as
        // it was.
        TBinaryViewerOptions options = I.BinaryOptions();
        options.setFlag(option, V);
        I.SetBinaryOptions(options);
      });
    });
  auto onMemo = [this](QPlainTextEdit* Memo, std::function<void(TBrowserItem&, QPlainTextEdit*)> Set) {
    // Memo and Set are captured by value because the connection lives on after the helper's
    // arguments are gone. The memo is also passed to Set, so the setters below need no captures.
    connect(Memo, &QPlainTextEdit::textChanged, this, [this, Memo, Set] { Write([&](TBrowserItem& I) { Set(I, Memo); }); });
  };
  // The first three memos are stored as string lists with inner blank lines kept. The other three
  // are stored as one string with semicolons and lose their blank lines in JoinLines.
  onMemo(MemoComboItems, [](TBrowserItem& I, QPlainTextEdit* M) { I.SetComboItems(Lines(M)); });
  onMemo(MemoRadioItems, [](TBrowserItem& I, QPlainTextEdit* M) { I.SetRadioItems(Lines(M)); });
  onMemo(MemoRadioValues, [](TBrowserItem& I, QPlainTextEdit* M) { I.SetRadioValues(Lines(M)); });
  onMemo(MemoChecked, [](TBrowserItem& I, QPlainTextEdit* M) { I.SetValueChecked(JoinLines(M)); });
  onMemo(MemoUnchecked, [](TBrowserItem& I, QPlainTextEdit* M) { I.SetValueUnchecked(JoinLines(M)); });
  onMemo(MemoLookupListFields, [](TBrowserItem& I, QPlainTextEdit* M) { I.SetLookupListField(JoinLines(M)); });
  connect(ComboDateTimeStyle, &QComboBox::currentIndexChanged, this,
          [this](int V) { Write([&](TBrowserItem& I) { I.SetDateTimeStyle(TDateTimeStyle(std::max(0, V))); }); });
  connect(ComboTimeView, &QComboBox::currentIndexChanged, this,
          [this](int V) { Write([&](TBrowserItem& I) { I.SetTimeView(TTimeViewStyle(std::max(0, V))); }); });
  connect(ComboDropDownAlign, &QComboBox::currentIndexChanged, this,
          [this](int V) { Write([&](TBrowserItem& I) { I.SetDropDownAlign(TDropDownAlign(std::max(0, V))); }); });
  connect(ComboSubMode, &QComboBox::currentIndexChanged, this, [this](int V) {
    Write([&](TBrowserItem& I) { I.SetSubMode(TBrowserSubMode(std::max(0, V))); });
    // Stands outside Write, so the frame follows the mode during loading too. It asks the copy
    // instead of using V, because while FReading is set the new index has not been written.
    LinkFrame->CheckSubMode(FBrowserItem->SubMode());
  });
  LinkFrame->OnChange = [this](QObject*) {
    // Apply moves the frame's contents into the default link of the copy, so link changes refresh
    // the preview and take effect on OK like any other property.
    if (!FReading) Write([&](TBrowserItem& I) { LinkFrame->Apply(I.DefaultLink()); });
  };
  connect(ButtonTrueFalse, &QPushButton::clicked, this, [this] {
    // Filling a memo raises textChanged, and that stores the value. "True;T;Yes;Y;Ok" becomes five
    // lines here, and the memo's handler joins them back into the same string for the copy. The
    // existing lines of both memos are replaced.
    MemoChecked->setPlainText(SplitToLines(QStringLiteral("True;T;Yes;Y;Ok")));
    MemoUnchecked->setPlainText(SplitToLines(QStringLiteral("False;F;No;N;None")));
  });
  connect(ButtonEditMask, &QPushButton::clicked, this,
          [this] { EditEditFormat->setText(ShowEditMaskEditor(EditEditFormat->text())); });
  for (QPushButton* font : {ButtonMemoFont, ButtonRtfFont, ButtonBinaryFont})
    connect(font, &QPushButton::clicked, this, [this] { EditFont(); });
  connect(ButtonLinks, &QPushButton::clicked, this, [this] {
    QStringList conditions;
    // The names of the dataset's fields are handed to the link editor; the list stays empty when
    // there is no source or dataset.
    if (DataSource && DataSource->DataSet()) conditions = DataSource->DataSet()->FieldNames();
    EditBrowserItemLinks(*FBrowserItem, FBrowserItem->SubMode(), conditions, Interfaces, CurrentDatabase,
                         CurrentInterface);
    // The editor above worked on the copy directly, so the frame is loaded again from its default
    // link. The flag keeps changes the frame may report during this from being written back, and
    // the preview is refreshed by hand because Write was not involved.
    FReading = true;
    LinkFrame->Setup(FBrowserItem->DefaultLink(), CurrentInterface, CurrentDatabase, Interfaces);
    LinkFrame->CheckSubMode(FBrowserItem->SubMode());
    FReading = false;
    UpdatePreview();
  });
  // A switch of tabs changes nothing in the item, but UpdatePages also moves the preview group to
  // the page that has become active.
  connect(PageControl, &QTabWidget::currentChanged, this, [this] { UpdatePages(); });

  // The sources of the value lists and of the lookup.
  auto sources = [this] {
    // All the source settings are written together, since a change of an interface can alter the
    // database and dataset further down its chain. While FReading is set the write is dropped, but
    // UpdateSources below still runs.
    Write([&](TBrowserItem& I) {
      I.SetComboInterfaceID(ComboInterface->InterfaceID());
      I.SetComboDatabaseID(ComboDatabase->DatabaseID());
      I.SetComboDatasetID(ComboDataset->DatasetID());
      I.SetComboField(ComboField->FieldName());
      I.SetRadioInterfaceID(RadioInterface->InterfaceID());
      I.SetRadioDatabaseID(RadioDatabase->DatabaseID());
      I.SetRadioDatasetID(RadioDataset->DatasetID());
      I.SetRadioItemsField(RadioItemsField->FieldName());
      I.SetRadioValuesField(RadioValuesField->FieldName());
      I.SetLookupInterfaceID(LookupInterface->InterfaceID());
      I.SetLookupDatabaseID(LookupDatabase->DatabaseID());
      I.SetLookupDatasetID(LookupDataset->DatasetID());
    });
    UpdateSources();
  };
  for (TCustomDBSelector* selector : std::initializer_list<TCustomDBSelector*>{
           ComboInterface, ComboDatabase, ComboDataset, RadioInterface, RadioDatabase, RadioDataset,
           LookupInterface, LookupDatabase, LookupDataset})
    selector->OnChange = [this, sources](QObject*) {
      // Must come before sources(), which reads the name from this field selector and enables
      // controls according to the chosen dataset.
      RadioValuesField->SetDataset(RadioDataset->Dataset());
      sources();
    };
  for (QComboBox* field : std::initializer_list<QComboBox*>{ComboField, RadioItemsField, RadioValuesField})
    connect(field, &QComboBox::editTextChanged, this, [sources] { sources(); });
  connect(ButtonLookupAdd, &QPushButton::clicked, this, [this] {
    const QString name = LookupListFieldSelector->FieldName();
    // With no field picked there is nothing to add, and a blank line would only be dropped again
    // by JoinLines.
    if (name.isEmpty()) return;
    // Lines removes a closing line break first, so the new name follows the last one directly.
    // Setting the text then stores the list through the memo's own handler.
    QStringList lines = Lines(MemoLookupListFields);
    lines << name;
    MemoLookupListFields->setPlainText(lines.join(QLatin1Char('\n')));
  });
  connect(ButtonLookupAll, &QPushButton::clicked, this, [this] {
    QStringList names;
    // Builds the list afresh from the selector's entries, in their order, so names already in the
    // memo are replaced and not added to.
    for (int i = 0; i < LookupListFieldSelector->count(); ++i) names << LookupListFieldSelector->itemText(i);
    MemoLookupListFields->setPlainText(names.join(QLatin1Char('\n')));
  });
  connect(ButtonLookupParams, &QPushButton::clicked, this, [this] {
    // The parameters are edited in the working copy, which makes them subject to OK or cancel in
    // this dialog as well.
    if (EditLookupParams(*FBrowserItem, LinkedDataset)) UpdatePreview();
  });
  auto onFloat = [this](QLineEdit* Edit, void (TBrowserItem::*Set)(const double&)) {
    connect(Edit, &QLineEdit::textChanged, this, [this, Set](const QString& V) {
      bool ok = false;
      // The number is read by the rules of the C locale, with a point as the decimal mark whatever
      // the user's settings, to match QString::number in ReadItem. Text that is no number yet,
      // such as an empty box or a lone minus sign, leaves the last valid value in the copy.
      const double value = QLocale::c().toDouble(V, &ok);
      if (ok) Write([&](TBrowserItem& I) { (I.*Set)(value); });
    });
  };
  onFloat(EditMinFloat, &TBrowserItem::SetMinFloatValue);
  onFloat(EditMaxFloat, &TBrowserItem::SetMaxFloatValue);
  resize(560, 620);
}

// Defined here because the unique_ptr members can only be destroyed where TBrowserItem and
// TBrowserItems are complete types.
TBrowserItemForm::~TBrowserItemForm() = default;

// The common route for edits. The change is made first, because UpdatePages picks the tabs by the
// item's view and UpdatePreview copies the item. With FReading set the change is not even called,
// so loading a control cannot alter the copy or redraw the preview for each property.
void TBrowserItemForm::Write(const std::function<void(TBrowserItem&)>& Change) {
  if (FReading) return;
  Change(*FBrowserItem);
  UpdatePages();
  UpdatePreview();
}

// Folds two boxes into one scroll style: both on give ssBoth, horizontal alone gives ssHorizontal,
// vertical alone ssVertical and neither ssNone. Changes the copy directly instead of through
// Write, so callers check FReading first.
void TBrowserItemForm::SetScrollBars(bool Horizontal, bool Vertical) {
  const TScrollStyle style = Horizontal ? (Vertical ? ssBoth : ssHorizontal) : (Vertical ? ssVertical : ssNone);
  FBrowserItem->SetMemoScrollBars(style);
  // Words wrap only without the horizontal scroll bar.
  if (Horizontal) FBrowserItem->SetMemoWordWrap(false);
  // Reloads everything, since one click can affect several controls: the same box on the other
  // editor's page, and word wrap, which is cleared and disabled when the horizontal bar is on.
  // Turning that bar off enables word wrap again but does not tick it.
  ReadItem();
  UpdatePreview();
}

void TBrowserItemForm::EditFont() {
  QFont font;
  // The dialog opens with the font the item has now. On cancel the function leaves before anything
  // is written.
  FBrowserItem->SetupFont(font);
  QFontDialog dialog(font, this);
  if (ui::ShowModal(dialog) != ui::mrOk) return;
  const QFont chosen = dialog.selectedFont();
  Write([&](TBrowserItem& I) {
    I.SetFontName(chosen.family());
    I.SetFontSize(chosen.pointSize());
    // The set starts empty, so styles cleared in the dialog are removed from the item. Bold with
    // underline gives fsBold | fsUnderline. All font properties share one Write, and so cause a
    // single refresh.
    TFontStyles style = 0;
    if (chosen.bold()) style |= fsBold;
    if (chosen.italic()) style |= fsItalic;
    if (chosen.underline()) style |= fsUnderline;
    if (chosen.strikeOut()) style |= fsStrikeOut;
    I.SetFontStyle(style);
  });
}

// Loads the controls from the copy, except for the source selectors, which are left to
// ReadSources, and the link frame. FReading is a plain flag and not a counter: it is false on
// leaving, whatever it was before, so this must not be called from inside another loading section.
// An early return in between would leave it set and block later edits.
void TBrowserItemForm::ReadItem() {
  FReading = true;
  const TBrowserItem& item = *FBrowserItem;
  // The text is set after the list is filled, because adding entries to an empty combo box selects
  // the first one and would put its name in the edit line. Without a dataset the list stays empty,
  // but the name is still shown.
  ComboFieldName->clear();
  if (DataSource && DataSource->DataSet()) {
    QStringList names = DataSource->DataSet()->FieldNames();
    names.sort();
    ComboFieldName->addItems(names);
  }
  ComboFieldName->setEditText(item.FieldName());
  EditDisplayName->setText(item.DisplayName());
  EditColumnName->setText(item.ColumnName());
  EditDefaultValue->setText(item.DefaultValue());
  ComboAlignment->setCurrentIndex(int(item.Alignment()));
  CheckVisible->setChecked(BrowserItemVisible);
  CheckReadOnly->setChecked(item.ReadOnly());
  CheckRequired->setChecked(item.Required());
  EditControlWidth->setValue(item.ControlWidth());
  EditControlHeight->setValue(item.ControlHeight());
  EditColumnWidth->setValue(item.ColumnWidth());
  for (int i = 0; i < 12; ++i) {
    // Qt refuses to uncheck the checked button of an exclusive group. Lifting the exclusivity lets
    // each button be set to its own state, and lets all of them end up clear when the item's view
    // is not among the twelve choices.
    RadioViews[i]->setAutoExclusive(false);
    RadioViews[i]->setChecked(BrowserItemViewChoices[i] == item.FieldView());
    RadioViews[i]->setAutoExclusive(true);
  }
  MemoComboItems->setPlainText(item.ComboItems().join(QLatin1Char('\n')));
  EditEditFormat->setText(item.EditFormat());
  // The range check is one property shown on two pages, as is the display format below, so both
  // controls are loaded from the same value.
  CheckIntRange->setChecked(item.RangeCheck());
  CheckFloatRange->setChecked(item.RangeCheck());
  EditMinInt->setValue(item.MinIntValue());
  EditMaxInt->setValue(item.MaxIntValue());
  EditIntFormat->setText(item.DisplayFormat());
  EditFloatFormat->setText(item.DisplayFormat());
  EditPrecision->setValue(item.Precision());
  // QString::number writes with a decimal point and, by default, six significant digits. 1234567
  // is therefore shown as 1.23457e+06, while the copy keeps the full value until the text is
  // edited.
  EditMinFloat->setText(QString::number(item.MinFloatValue()));
  EditMaxFloat->setText(QString::number(item.MaxFloatValue()));
  ComboDateTimeStyle->setCurrentIndex(int(item.DateTimeStyle()));
  ComboTimeView->setCurrentIndex(int(item.TimeView()));
  MemoRadioItems->setPlainText(item.RadioItems().join(QLatin1Char('\n')));
  MemoRadioValues->setPlainText(item.RadioValues().join(QLatin1Char('\n')));
  MemoChecked->setPlainText(SplitToLines(item.ValueChecked()));
  MemoUnchecked->setPlainText(SplitToLines(item.ValueUnchecked()));
  EditLookupKeyField->setText(item.LookupKeyField());
  MemoLookupListFields->setPlainText(SplitToLines(item.LookupListField()));
  ComboDropDownAlign->setCurrentIndex(int(item.DropDownAlign()));
  EditDropDownWidth->setValue(item.DropDownWidth());
  // Undoes the folding in SetScrollBars: ssBoth sets both flags, ssNone neither.
  const bool horizontal = item.MemoScrollBars() == ssHorizontal || item.MemoScrollBars() == ssBoth;
  const bool vertical = item.MemoScrollBars() == ssVertical || item.MemoScrollBars() == ssBoth;
  for (QCheckBox* w : {CheckMemoWordWrap, CheckRtfWordWrap}) {
    w->setChecked(item.MemoWordWrap());
    // Word wrap cannot be ticked while there is a horizontal scroll bar, which is the same rule
    // SetScrollBars applies to the copy.
    w->setEnabled(!horizontal);
  }
  CheckMemoHorizontal->setChecked(horizontal);
  CheckRtfHorizontal->setChecked(horizontal);
  CheckMemoVertical->setChecked(vertical);
  CheckRtfVertical->setChecked(vertical);
  CheckRtfAutoDisplay->setChecked(item.AutoDisplay());
  CheckImageAutoDisplay->setChecked(item.AutoDisplay());
  CheckRtfPlainText->setChecked(item.RtfPlainText());
  CheckRtfHideScrollers->setChecked(item.RtfHideScrollers());
  CheckImageCenter->setChecked(item.ImageCenter());
  CheckImageStretch->setChecked(item.ImageStretch());
  EditBytePerRow->setValue(item.BinaryBytePerRow());
  CheckShowAddress->setChecked(item.BinaryOptions() & bvoShowAddress);
  CheckShowAsText->setChecked(item.BinaryOptions() & bvoShowAsText);
  CheckCtrlCharAsDots->setChecked(item.BinaryOptions() & bvoCtrlCharAsDots);
  // If this changes the index, the combo's handler adjusts the link frame even though the write
  // itself is held back.
  ComboSubMode->setCurrentIndex(int(item.SubMode()));
  FReading = false;
  // Called directly because no write has taken place during loading, yet the item's view may call
  // for other tabs than those now shown.
  UpdatePages();
}

// Brings the tabs, the preview's place and a few dependent controls in line with the copy. It runs
// after each write and each change of tab, so it has to be cheap when nothing has changed.
void TBrowserItemForm::UpdatePages() {
  const TFieldView view = FBrowserItem->FieldView();
  // The order in this list becomes the order of the tabs. The general page and the choice of view
  // are present for each view.
  std::vector<QWidget*> pages = {PageGeneral, PageView};
  switch (view) {
    case fvString: pages.push_back(PageText); break;
    case fvInteger: pages.push_back(PageInteger); break;
    case fvFloat: pages.push_back(PageFloat); break;
    case fvDateTime: pages.push_back(PageDateTime); break;
    case fvRadioGroup: pages.push_back(PageRadio); break;
    case fvCheck: pages.push_back(PageCheck); break;
    // The one view with two pages of its own: the lookup settings and the text page. A view
    // without a case here gets just the two common pages.
    case fvLookupCombo: pages.push_back(PageLookup); pages.push_back(PageText); break;
    case fvMemo: pages.push_back(PageMemo); break;
    case fvRichEdit: pages.push_back(PageRtf); break;
    case fvImage: pages.push_back(PageImage); break;
    case fvBinary: pages.push_back(PageBinary); break;
    case fvLink: pages.push_back(PageLink); break;
    default: break;
  }
  QWidget* active = PageControl->currentWidget();
  // Tabs are rebuilt only if the number or order of pages differs. Typing a display name for a
  // text item finds the same three pages and leaves them alone; going from text to integer gives
  // three pages again, but the comparison of the third one finds the difference.
  bool changed = PageControl->count() != int(pages.size());
  for (int i = 0; !changed && i < PageControl->count(); ++i) changed = PageControl->widget(i) != pages[size_t(i)];
  if (changed) {
    // Removing and adding tabs changes the current one, and currentChanged is connected to this
    // function. Unblocked, it would be entered again with the tabs half built.
    const QSignalBlocker block(PageControl);
    while (PageControl->count() > 0) PageControl->removeTab(0);
    // removeTab does not delete the page widget, so pages can be taken out and added again later.
    // They are hidden here because a page outside the tabs must not remain on screen.
    for (QWidget* p : {PageGeneral, PageView, PageText, PageInteger, PageFloat, PageDateTime, PageRadio, PageCheck,
                       PageLookup, PageMemo, PageRtf, PageImage, PageBinary, PageLink})
      p->hide();
    for (QWidget* p : pages) PageControl->addTab(p, p->windowTitle());
    // The user stays on the same page if it is still there, as when picking a new view on the view
    // page. indexOf gives -1 for a page that has gone, and also on the first call when there was
    // none, and then the general page is chosen.
    const int keep = PageControl->indexOf(active);
    PageControl->setCurrentIndex(keep >= 0 ? keep : 0);
  }
  if (QWidget* current = PageControl->currentWidget(); current && GroupExample->parentWidget() != current) {
    GroupExample->setParent(current);
    current->layout()->addWidget(GroupExample);
    // Giving a widget a new parent hides it in Qt, so it has to be shown again.
    GroupExample->show();
  }
  // "Только дата" has no time to be precise about.
  ComboTimeView->setEnabled(FBrowserItem->DateTimeStyle() != dtDate);
  // The size controls follow the item's size mode.
  const TSizeMode mode = FBrowserItem->GetSizeMode();
  LabelSize->setVisible(mode != TSizeMode::smNone);
  EditControlWidth->setVisible(mode != TSizeMode::smNone);
  EditControlHeight->setVisible(mode == TSizeMode::smAll);
  LabelSize->setText(mode == TSizeMode::smAll ? QStringLiteral("Ширина и высота элемента ввода:")
                                              : QStringLiteral("Ширина элемента ввода:"));
}

// Loads the three source chains and their field names. Interfaces, CurrentInterface and
// CurrentDatabase must be set on the form beforehand. Handlers that run during loading do not
// write to the copy because of FReading.
void TBrowserItemForm::ReadSources() {
  FReading = true;
  const TBrowserItem& item = *FBrowserItem;
  struct TChain {
    TInterfaceSelector* Interface;
    TDatabaseSelector* Database;
    TDataSetSelector* Dataset;
    TGUID InterfaceID;
    int32_t DatabaseID;
    int32_t DatasetID;
  };
  // Each row pairs the selectors of a chain with the identifiers to load into them. In the radio
  // row an identifier equal to the current one is replaced by the empty value: with current
  // database 3, an item's 3 is loaded as 0 while 5 stays 5.
  const TChain chains[] = {
      {ComboInterface, ComboDatabase, ComboDataset, item.ComboInterfaceID(), item.ComboDatabaseID(), item.ComboDatasetID()},
      // On the radio page the current document and database show as none.
      {RadioInterface, RadioDatabase, RadioDataset,
       CurrentInterface && item.RadioInterfaceID() == CurrentInterface->Id() ? GUID_NULL : item.RadioInterfaceID(),
       CurrentDatabase && item.RadioDatabaseID() == CurrentDatabase->Id() ? 0 : item.RadioDatabaseID(),
       item.RadioDatasetID()},
      {LookupInterface, LookupDatabase, LookupDataset, item.LookupInterfaceID(), item.LookupDatabaseID(),
       item.LookupDatasetID()}};
  for (const TChain& c : chains) {
    // A chain is filled from the top, since each level supplies the choices for the next. The list
    // of interfaces has to be there before one can be selected by its identifier.
    c.Interface->SetInterfaces(Interfaces);
    c.Interface->SetCurrentInterface(CurrentInterface);
    c.Interface->SetInterfaceID(c.InterfaceID);
    // An empty interface or database means the current one.
    if (!c.Interface->DBInterface()) c.Database->SetDBInterface(CurrentInterface);
    c.Database->SetCurrentDatabase(CurrentDatabase);
    c.Database->SetDatabaseID(c.DatabaseID);
    // Can be decided only after SetDatabaseID above, which determines whether a database is
    // selected at all. The dataset identifier comes last, when its selector has a database to look
    // in.
    if (!c.Database->Database()) c.Dataset->SetDatabase(CurrentDatabase);
    c.Dataset->SetDatasetID(c.DatasetID);
  }
  // This selector is not linked into the radio chain, so it is given the dataset here, before its
  // field name is set below.
  RadioValuesField->SetDataset(RadioDataset->Dataset());
  ComboField->SetFieldName(item.ComboField());
  RadioItemsField->SetFieldName(item.RadioItemsField());
  RadioValuesField->SetFieldName(item.RadioValuesField());
  FReading = false;
  // Needed even though handlers may have called it during loading: if no selector changed, none of
  // them ran, and the controls would not yet match the sources.
  UpdateSources();
}

void TBrowserItemForm::UpdateSources() {
  // A list read from a dataset is not typed in.
  const bool combo = ComboDataset->Dataset() != nullptr;
  // Either the field or the typed list is usable, never both. With a dataset chosen the field
  // selector is on and the memo off; without one it is the other way round. The radio lists follow
  // the same rule.
  ComboField->setEnabled(combo);
  MemoComboItems->setEnabled(!combo);
  const bool radio = RadioDataset->Dataset() != nullptr;
  RadioItemsField->setEnabled(radio);
  RadioValuesField->setEnabled(radio);
  MemoRadioItems->setEnabled(!radio);
  MemoRadioValues->setEnabled(!radio);
  for (QPlainTextEdit* memo : {MemoComboItems, MemoRadioItems, MemoRadioValues}) {
    QPalette palette = memo->palette();
    // A disabled memo is painted in the button colour. The colour is taken from the style's
    // standard palette and not from the memo's, which this loop has already altered, so the normal
    // background returns when the memo is enabled again.
    palette.setColor(QPalette::Base, memo->style()->standardPalette().color(memo->isEnabled() ? QPalette::Base
                                                                                               : QPalette::Button));
    memo->setPalette(palette);
  }
  // May be null. The lookup controls are then disabled, and so is the parameters button, because
  // dynamic_cast of a null pointer gives null for each of the four types.
  TLinkedDataset* lookup = LookupDataset->Dataset();
  for (QWidget* w : std::initializer_list<QWidget*>{EditLookupKeyField, MemoLookupListFields, LookupListFieldSelector,
                                                    ButtonLookupAdd, ButtonLookupAll})
    w->setEnabled(lookup != nullptr);
  // Only procedures and queries have parameters to feed.
  ButtonLookupParams->setEnabled(dynamic_cast<TLinkedBDEStoredProc*>(lookup) || dynamic_cast<TLinkedBDEQuery*>(lookup) ||
                                 dynamic_cast<TLinkedADOStoredProc*>(lookup) || dynamic_cast<TLinkedADOQuery*>(lookup));
}

void TBrowserItemForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // UpdatePreview does nothing while the form is hidden, and the form is filled before it is
  // shown. This call draws the preview for the first time.
  UpdatePreview();
}

void TBrowserItemForm::UpdatePreview() {
  // Saves rebuilding the browser while EditBrowserItemProperties is still loading the form;
  // showEvent makes up for it.
  if (!isVisible()) return;
  TBrowserItems items;
  items.AddSeparator(QStringLiteral("Представление поля ввода"));
  TBrowserItem* shown = items.Add();
  // The preview gets an item of its own, assigned from the copy, below a separator that serves as
  // a heading. The item is made visible after the assignment, so that Assign cannot undo it.
  shown->Assign(*FBrowserItem);
  shown->SetVisible(true);
  Example->SetItems(&items);
  Example->Rebuild();
}

// Edits Item through the form and returns true only on OK; on cancel it returns false before Item
// is assigned. LinkedDataset may be null, in which case there is no current database or interface
// to fall back on.
bool EditBrowserItemProperties(TBrowserItem& Item, TDataSource* DataSource, TLinkedDataset* LinkedDataset,
                               TDatabaseInterfaces* Interfaces) {
  TBrowserItemForm form;
  form.Interfaces = Interfaces;
  form.DataSource = DataSource;
  // The current database and interface are derived step by step from the dataset, and each step
  // passes a null on. ReadSources uses them where the item names no source of its own.
  form.CurrentDatabase = LinkedDataset ? LinkedDataset->LinkedDatabase() : nullptr;
  form.CurrentInterface = form.CurrentDatabase ? form.CurrentDatabase->DatabaseInterface() : nullptr;
  form.BrowserItem().Assign(Item);
  // Older views open as their successors.
  if (Item.FieldView() == fvComboBox_Obsolete) form.BrowserItem().SetFieldView(fvString);
  if (Item.FieldView() == fvLookupList_Obsolete) form.BrowserItem().SetFieldView(fvRadioGroup);
  // The real visibility is set aside before the copy is made visible. Swapping these steps would
  // not lose it, as it is read from Item, but the copy's own flag must not be used for it.
  form.BrowserItemVisible = Item.Visible();
  form.BrowserItem().SetVisible(true);
  form.Example->SetDataSource(DataSource);
  form.Example->SetStyle(bsList);
  form.Example->SetReadOnly(false);
  // DataSource has to be assigned by now, because ReadItem fills the list of field names from it.
  form.ReadItem();
  form.LinkedDataset = LinkedDataset;
  form.ReadSources();
  form.LinkFrame->Setup(form.BrowserItem().DefaultLink(), form.CurrentInterface, form.CurrentDatabase, Interfaces);
  // Called explicitly because the sub-mode combo informs the frame only when its index changes. An
  // item whose mode is already the selected entry would raise no signal in ReadItem.
  form.LinkFrame->CheckSubMode(form.BrowserItem().SubMode());
  form.PageControl->setCurrentIndex(0);
  if (ui::ShowModal(form) != ui::mrOk) return false;
  Item.Assign(form.BrowserItem());
  // Must follow Assign, since the copy was made visible above and the user's choice is held in
  // BrowserItemVisible.
  Item.SetVisible(form.BrowserItemVisible);
  // An item without an owner, or whose owner has no browser, is still updated, but there is nobody
  // to notify. Otherwise the browser is marked as modified before OnAfterEdit, if set, is called
  // with the finished item.
  if (TBrowser* browser = Item.Owner() ? Item.Owner()->Browser() : nullptr) {
    browser->SetModified(true);
    if (browser->OnAfterEdit) browser->OnAfterEdit(browser, &Item);
  }
  return true;
}

}  // namespace tavex
