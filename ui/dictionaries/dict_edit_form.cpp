/*
 * Runs the dictionary editor: a tree of dictionaries, the record list of the open one and a page
 * with the chosen record's fields. ActiveDict holds the open table and the current key, while
 * FCurrentRow, DictEditState and FModified tell which row is edited, how, and whether anything is
 * unsaved. Choosing a node or a row passes GuardChanges, which saves through Post or drops the
 * changes, before the new one is shown. Commands that replace references ask their questions first
 * and then write within one transaction level. FFilling and ItemsListReady keep the selection
 * handlers quiet while the list is rebuilt.
 */
#include "ui/dictionaries/dict_edit_form.h"

#include <optional>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QApplication>
#include <QPainter>
#include <QProgressBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/inspector/property_tree.h"
#include "core/log/log.h"
#include "core/storage/storage.h"
#include "db/dictionaries/dict_info.h"
#include "db/transactions/transaction_level.h"
#include "objects/rows/rows.h"
#include "platform/ui/dialogs.h"
#include "ui/dictionaries/dict_items_list.h"
#include "ui/dictionaries/dict_merge.h"
#include "ui/dictionaries/items_list_form.h"
#include "ui/dictionaries/dict_prop_list.h"
#include "ui/dictionaries/dict_special_pages.h"
#include "ui/dictionaries/dict_substitute.h"
#include "ui/dictionaries/dict_tree.h"
#include "ui/dictionaries/record_panel.h"
#include "ui/dictionaries/select_dict_value.h"
#include "ui/dictionaries/unbind_form.h"

namespace tavex {

namespace {

// The record list's cells with the search text marked: green on the row of
// the current hit, pale green on the others.
class TSearchHitDelegate : public QStyledItemDelegate {
 public:
  // The form's search text, column and hit are read at each paint, so after a change of them a
  // repaint of the list is enough.
  TSearchHitDelegate(const TDictEditForm& Form, QObject* Parent) : QStyledItemDelegate(Parent), FForm(Form) {}
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QStyleOptionViewItem option(Option);
    initStyleOption(&option, Index);
    const QString search = FForm.FindEdit()->text();
    // Search codes are one less than list columns: -1 is the description in column 0 and 0 is the
    // first descriptive in column 1. The code -2 stands for all columns and also serves when
    // nothing is chosen.
    const int code = FForm.ComboEditSearchColumn()->currentIndex() >= 0 ? FForm.ComboEditSearchColumn()->currentData().toInt() : -2;
    const qsizetype at = search.isEmpty() || (code != -2 && code != Index.column() - 1)
                             ? -1
                             : option.text.indexOf(search, 0, Qt::CaseInsensitive);
    if (at < 0) {
      QStyledItemDelegate::paint(Painter, Option, Index);
      return;
    }
    // The cell without its text, then the text in three pieces.
    const QString text = option.text;
    // With its text removed, the style draws the background, selection and check box; the mark and
    // the text are then painted over them. Drawing the text here as well would put it under the
    // mark.
    option.text.clear();
    QWidget* widget = const_cast<QWidget*>(option.widget);
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &option, Painter, widget);
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget).adjusted(2, 0, -2, 0);
    const QFontMetrics metrics(option.font);
    const QString before = text.left(at), hit = text.mid(at, search.size());
    // The mark starts after the width of the text before the hit: for "abcd" and the search "c"
    // that is the width of "ab".
    const int x0 = area.left() + metrics.horizontalAdvance(before);
    const QRect hitRect(x0, area.top(), metrics.horizontalAdvance(hit), area.height());
    Painter->save();
    const bool current = Index.row() == FForm.SearchHit;
    // A hit beyond the column's edge is cut to the cell, so the mark does not run into the next
    // column.
    Painter->fillRect(hitRect.intersected(area), current ? QColor(0, 128, 0) : QColor(192, 220, 192));
    Painter->setPen(option.state & QStyle::State_Selected ? option.palette.highlightedText().color() : option.palette.text().color());
    Painter->setFont(option.font);
    Painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft, metrics.elidedText(text, Qt::ElideRight, area.width()));
    Painter->restore();
  }

 private:
  const TDictEditForm& FForm;
};


// Whether Node is the group named Group or lies below it.
bool InGroup(const QTreeWidgetItem* Node, const QString& Group) {
  // The walk starts at Node itself, so a group counts as being in itself. A null node gives false,
  // which ChooseDictionary relies on when no node is chosen.
  for (; Node; Node = Node->parent())
    if (Node->text(0) == Group) return true;
  return false;
}

// Whether the database lists the customer's sales module among its modules.
bool HasCustomerSalesModule() {
  // A query that fails, for instance because the table does not exist, counts as a missing module:
  // the import button stays hidden and the dictionary still opens.
  try {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("select Module from Настройки"));
    for (q.First(); !q.Eof(); q.Next())
      if (q.Fields(0).AsString() == QStringLiteral("ОстрелиСбыт")) return true;
  } catch (const Exception&) {
  }
  return false;
}

// Checks a command and hands it back; the caller runs it with a second pair of parentheses. A
// command that was not installed raises an exception with its name, so callers wrap the whole
// expression in a try block.
template <typename F>
const F& RunEditorCommand(const F& Command, const char* Name) {
  if (!Command) throw Exception(QStringLiteral("Команда редактора справочников %1 не установлена").arg(QLatin1String(Name)));
  return Command;
}


// The type and the key share one role number without a clash, because types are stored in the
// dictionary tree and keys in the record list. The sort tag sits on the list's header item: 1
// ascending, -1 descending, 0 unsorted.
constexpr int kDictTypeRole = Qt::UserRole;
constexpr int kKeyRole = Qt::UserRole;
constexpr int kSortTagRole = Qt::UserRole + 1;
const QString kNoneText = QStringLiteral("нет");
const QString kNewRecordCaption = QStringLiteral("Новая запись");

// The caption is the user's word for the command (the hint when no shorter
// one is given); the object name stays for the tests and the saved layout.
QToolButton* EditorButton(const char* Name, const QString& Hint, QWidget* Parent, const QString& Caption = {}) {
  auto* b = new QToolButton(Parent);
  b->setObjectName(QString::fromLatin1(Name));
  b->setText(Caption.isEmpty() ? Hint : Caption);
  b->setToolTip(Hint);
  return b;
}

// The least size a pane of a splitter stays readable at, along the splitter:
// its own least size, and no less than a few words or lines.
int PaneLeast(const QSplitter* Splitter, int Index) {
  const QWidget* pane = Splitter->widget(Index);
  // A hidden pane takes no room, so it sets no limit for its neighbour.
  if (!pane || pane->isHidden()) return 0;
  const QSize least = pane->minimumSizeHint().expandedTo(pane->minimumSize());
  // A pane that would do with 40 pixels is still given 120; one that needs 200 keeps its 200.
  return std::max(Splitter->orientation() == Qt::Horizontal ? least.width() : least.height(), 120);
}

// Gives the first pane of a splitter a stored size (0: none stored), leaving
// the other pane at least its least readable size.
void RestoreFirstPane(QSplitter* Splitter, int First) {
  QList<int> sizes = Splitter->sizes();
  // Zero means that no size was stored; the current division then stays.
  if (First <= 0 || sizes.size() < 2) return;
  const int total = sizes[0] + sizes[1];
  const int least = PaneLeast(Splitter, 1);
  // With 900 pixels in all, a stored 850 and a second pane needing 120, the first pane gets 780. A
  // stored 50 is raised to the first pane's own least size. When both cannot fit, the first pane's
  // least size wins and the second gets the rest.
  sizes[0] = std::max(std::min(First, total - least), PaneLeast(Splitter, 0));
  sizes[1] = std::max(total - sizes[0], 0);
  Splitter->setSizes(sizes);
}

// Three ranges are told apart throughout the form: -1 means no row, 0 a new record that is not yet
// stored, and a positive number the key of a stored one.
int32_t RowKey(const QTreeWidgetItem* Row) { return Row ? Row->data(0, kKeyRole).toInt() : -1; }

}  // namespace

// The order of building matters. The panes come first because later steps use their widgets, and
// the signals are connected last, so that filling the widgets does not look like choices made by
// the user.
TDictEditForm::TDictEditForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("DictEditForm"));
  setWindowTitle(QStringLiteral("Редактор справочников"));
  setMinimumSize(420, 390);
  auto* layout = new QVBoxLayout(this);
  auto* split = new QSplitter(this);
  split->setObjectName(QStringLiteral("DictSplitter"));
  // No pane is dragged (or restored) out of sight: a collapsed pane is not
  // found again by a user who does not know it is there.
  split->setChildrenCollapsible(false);
  layout->addWidget(split, 1);
  // The widgets are made in their tab order.
  MakeDictPane(split);
  QSplitter* recordSplit = MakeRecordPane(split);
  // A wider window widens the records, not the tree of dictionaries.
  split->setStretchFactor(0, 0);
  split->setStretchFactor(1, 1);
  // The callbacks set up here use FAutoLoad and FAutoSave, which MakeRecordTools makes further
  // down, so they must not run before the constructor has got past that.
  KeepChoices(split, recordSplit);
  // Needs the property list made in MakeRecordPage, because the handler that is already on the
  // property tree gets wrapped.
  HookPropertyEdits();
  // The commands of a record and the counts above, the commands on records
  // of some dictionaries and the window's own buttons below: in one row they
  // do not fit the window and their texts were cut.
  layout->addLayout(MakeRecordTools());
  layout->addLayout(MakeCommandRow());
  FillDictTree();
  ConnectChoices();
  ConnectCommands();
  resize(900, 600);
}

// The tree of dictionaries over the filters and view modes of the open one.
void TDictEditForm::MakeDictPane(QSplitter* Split) {
  auto* left = new QWidget(Split);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  FDictTree = new QTreeWidget(left);
  FDictTree->setObjectName(QStringLiteral("DictTree"));
  FDictTree->setHeaderHidden(true);
  leftLayout->addWidget(FDictTree, 1);
  leftLayout->addWidget(new QLabel(QStringLiteral("Режим показа:"), left));
  FFilters = new TPropertyTree(left);
  FFilters->setObjectName(QStringLiteral("PropertyTreeFilters"));
  leftLayout->addWidget(FFilters);
  FShowHidden = new QCheckBox(QStringLiteral("Показывать \"скрытые\""), left);
  FShowHidden->setObjectName(QStringLiteral("ShowHiddenCheck"));
  leftLayout->addWidget(FShowHidden);
  FViewMode = new QComboBox(left);
  FViewMode->setObjectName(QStringLiteral("ViewModeEdit"));
  // The positions are the values of TDictViewMode: FillDictItemsList casts the index, and the
  // index is also what is stored between runs. Changing the order here would need the enum to
  // follow and would change the meaning of stored choices.
  FViewMode->addItems({QStringLiteral("все записи"), QStringLiteral("только используемые"),
                       QStringLiteral("только неиспользуемые")});
  leftLayout->addWidget(FViewMode);
}

// Returns the inner splitter, because the constructor passes it on to KeepChoices, which stores
// the height of the list.
QSplitter* TDictEditForm::MakeRecordPane(QSplitter* Split) {
  auto* right = new QWidget(Split);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addLayout(MakeSearchRow(right));
  rightLayout->addWidget(MakeProgressPanel(right));
  // The record list above the record's page, their border movable.
  auto* rightSplit = new QSplitter(Qt::Vertical, right);
  rightSplit->setObjectName(QStringLiteral("RecordSplitter"));
  rightSplit->setChildrenCollapsible(false);
  rightLayout->addWidget(rightSplit, 1);
  MakeRecordList(rightSplit);
  MakeRecordPage(rightSplit);
  return rightSplit;
}

QHBoxLayout* TDictEditForm::MakeSearchRow(QWidget* Pane) {
  auto* search = new QHBoxLayout;
  search->addWidget(new QLabel(QStringLiteral("Найти:"), Pane));
  FFindEdit = new QLineEdit(Pane);
  FFindEdit->setObjectName(QStringLiteral("FindEdit"));
  search->addWidget(FFindEdit, 1);
  FNextButton = EditorButton("NextButton", QStringLiteral("Следующее"), Pane);
  FPrevButton = EditorButton("PrevButton", QStringLiteral("Предыдущее"), Pane);
  FSearchColumn = new QComboBox(Pane);
  FSearchColumn->setObjectName(QStringLiteral("ComboEditSearchColumn"));
  search->addWidget(FNextButton);
  search->addWidget(FPrevButton);
  search->addWidget(FSearchColumn);
  return search;
}

QWidget* TDictEditForm::MakeProgressPanel(QWidget* Pane) {
  FProgressPanel = new QWidget(Pane);
  FProgressPanel->setObjectName(QStringLiteral("ProgressPanel"));
  auto* progress = new QHBoxLayout(FProgressPanel);
  progress->setContentsMargins(0, 0, 0, 0);
  FProgressLabel = new QLabel(FProgressPanel);
  FProgressLabel->setObjectName(QStringLiteral("ProgressLabel"));
  FProgressBar = new QProgressBar(FProgressPanel);
  FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  progress->addWidget(FProgressLabel);
  progress->addWidget(FProgressBar, 1);
  FProgressPanel->hide();
  return FProgressPanel;
}

void TDictEditForm::MakeRecordList(QSplitter* RecordSplit) {
  FItems = new QTreeWidget(RecordSplit);
  FItems->setObjectName(QStringLiteral("DictItemsList"));
  FItems->setRootIsDecorated(false);
  // The caption editor is opened from code, by adding or modifying, so that DictEditState and
  // FEditedCaption are set along with it. A double click opens nothing.
  FItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FItems->hide();
  FItems->setItemDelegate(new TSearchHitDelegate(*this, FItems));
  RecordSplit->addWidget(FItems);
}

// The record's page: its property list, or the page of a special dictionary
// added when one is opened (a notice stands for one that has none).
void TDictEditForm::MakeRecordPage(QSplitter* RecordSplit) {
  // Page 0 is the property list and page 1 the notice. ChooseDictionary selects these two by
  // number, so they have to be added in this order, before the page of a special dictionary.
  FNotebook = new QStackedWidget(RecordSplit);
  FNotebook->setObjectName(QStringLiteral("Notebook"));
  FPropTree = new TPropertyTree(FNotebook);
  FPropTree->setObjectName(QStringLiteral("DictPropList"));
  FNotebook->addWidget(FPropTree);
  auto* specialPage = new QLabel(QStringLiteral("Страница этого справочника ещё не подключена"), FNotebook);
  specialPage->setObjectName(QStringLiteral("SpecialPage"));
  FNotebook->addWidget(specialPage);
  FNotebook->hide();
  RecordSplit->addWidget(FNotebook);
  FPropList = std::make_unique<TDictPropList>(ActiveDict, *FPropTree);
}

// The placement and the user's choices of the window, per user.
void TDictEditForm::KeepChoices(QSplitter* Split, QSplitter* RecordSplit) {
  auto* storage = new TStorage(this);
  storage->SetSection(QStringLiteral("TDictEditForm"));
  storage->OnSave = [this, Split, RecordSplit](TStorage* S) {
    S->WriteInteger(QStringLiteral("DictTree.Width"), Split->sizes().value(0));
    S->WriteInteger(QStringLiteral("DictItemsList.Height"), RecordSplit->sizes().value(0));
    S->WriteBoolean(QStringLiteral("AutoLoadBtn.Down"), FAutoLoad->isChecked());
    S->WriteBoolean(QStringLiteral("AutoSaveBtn.Down"), FAutoSave->isChecked());
    S->WriteInteger(QStringLiteral("ViewModeEdit.ItemIndex"), FViewMode->currentIndex());
    S->WriteBoolean(QStringLiteral("ShowHiddenCheck.Checked"), FShowHidden->isChecked());
  };
  storage->OnRestore = [this, Split, RecordSplit](TStorage* S) {
    // 0 is the default when nothing is stored, and RestoreFirstPane then leaves the division
    // alone.
    RestoreFirstPane(Split, S->ReadInteger(QStringLiteral("DictTree.Width"), 0));
    RestoreFirstPane(RecordSplit, S->ReadInteger(QStringLiteral("DictItemsList.Height"), 0));
    FAutoLoad->setChecked(S->ReadBoolean(QStringLiteral("AutoLoadBtn.Down"), FAutoLoad->isChecked()));
    FAutoSave->setChecked(S->ReadBoolean(QStringLiteral("AutoSaveBtn.Down"), FAutoSave->isChecked()));
    const int mode = S->ReadInteger(QStringLiteral("ViewModeEdit.ItemIndex"), FViewMode->currentIndex());
    // A stored position outside the present choices is ignored, since it would become an invalid
    // view mode in the next fill.
    if (mode >= 0 && mode < FViewMode->count()) FViewMode->setCurrentIndex(mode);
    FShowHidden->setChecked(S->ReadBoolean(QStringLiteral("ShowHiddenCheck.Checked"), FShowHidden->isChecked()));
  };
}

// An edit of the record's properties marks the record changed, after what
// the property list itself does with it; an edit of a filter goes to the
// open dictionary.
void TDictEditForm::HookPropertyEdits() {
  // The present handler is copied before it is replaced; without the copy the property list would
  // no longer learn of its own edits.
  auto propChanged = FPropTree->OnPropertyChange;
  FPropTree->OnPropertyChange = [this, propChanged](QObject* Sender, TProperty* Row, bool Clicked) {
    if (propChanged) propChanged(Sender, Row, Clicked);
    SetModified(true);
  };
  FFilters->OnPropertyChange = [this](QObject*, TProperty* Row, bool) { ActiveDict.SetProperty(Row); };
}

// The commands of a record and, at the right, the counts of the list.
QHBoxLayout* TDictEditForm::MakeRecordTools() {
  auto* tools = new QHBoxLayout;
  FRefreshButton = EditorButton("RefreshButton", QStringLiteral("Обновить"), this);
  FAddButton = EditorButton("AddButton", QStringLiteral("Добавить"), this);
  FModifyButton = EditorButton("ModifyButton", QStringLiteral("Изменить"), this);
  FDeleteButton = EditorButton("DeleteButton", QStringLiteral("Удалить"), this);
  FSaveButton = EditorButton("SaveButton", QStringLiteral("Сохранить"), this);
  FAutoSave = EditorButton("AutoSaveBtn", QStringLiteral("Автосохранение"), this);
  FAutoSave->setCheckable(true);
  FAutoLoad = EditorButton("AutoLoadBtn", QStringLiteral("Автозагрузка списка записей"), this, QStringLiteral("Автозагрузка"));
  FAutoLoad->setCheckable(true);
  // Loading on opening is the default until a stored choice is restored.
  FAutoLoad->setChecked(true);
  // No dictionary is open yet. Later EnableListControls switches refresh and add, UpdateRowButtons
  // modify and delete, and SetModified the save button.
  for (QToolButton* b : {FRefreshButton, FAddButton, FModifyButton, FDeleteButton, FSaveButton}) b->setEnabled(false);
  for (QToolButton* b : {FRefreshButton, FAddButton, FModifyButton, FDeleteButton, FSaveButton, FAutoSave, FAutoLoad})
    tools->addWidget(b);
  tools->addStretch();
  tools->addWidget(new QLabel(QStringLiteral("Записей всего:"), this));
  FItemsCount = new QLabel(kNoneText, this);
  FItemsCount->setObjectName(QStringLiteral("ItemsCountLabel"));
  tools->addWidget(FItemsCount);
  tools->addWidget(new QLabel(QStringLiteral("Активная:"), this));
  FActiveItem = new QLabel(kNoneText, this);
  FActiveItem->setObjectName(QStringLiteral("ActiveItemLabel"));
  tools->addWidget(FActiveItem);
  return tools;
}

// The commands on records of some dictionaries, hidden until one of them is
// open, and the window's own buttons.
QHBoxLayout* TDictEditForm::MakeCommandRow() {
  auto* commands = new QHBoxLayout;
  FUseInsteadOfButton = new QPushButton(QStringLiteral("Использовать запись вместо..."), this);
  FUseInsteadOfButton->setObjectName(QStringLiteral("UseInsteadOfButton"));
  FUseInsteadOfButton->setEnabled(false);
  commands->addWidget(FUseInsteadOfButton);
  FUnionButton = new QPushButton(QStringLiteral("Объединить с..."), this);
  FUnionButton->setObjectName(QStringLiteral("UnionButton"));
  FUnionButton->hide();
  commands->addWidget(FUnionButton);
  FConvertButton = new QPushButton(QStringLiteral("Преобразовать в ФЛ"), this);
  FConvertButton->setObjectName(QStringLiteral("ConvertToIndividualButton"));
  FConvertButton->hide();
  commands->addWidget(FConvertButton);
  commands->addWidget(MakeAddressButton());
  FOnlyUnconvertedCheck = new QCheckBox(QStringLiteral("Необработанные"), this);
  FOnlyUnconvertedCheck->setObjectName(QStringLiteral("OnlyUnconvertedCheck"));
  FOnlyUnconvertedCheck->setChecked(true);
  FOnlyUnconvertedCheck->hide();
  commands->addWidget(FOnlyUnconvertedCheck);
  FOstreliButton = new QPushButton(QStringLiteral("Импорт из базы \"Сбыт\""), this);
  FOstreliButton->setObjectName(QStringLiteral("OstreliDistribImportButton"));
  FOstreliButton->hide();
  commands->addWidget(FOstreliButton);
  commands->addStretch();
  FButtonOk = new QPushButton(QStringLiteral("OK"), this);
  FButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  FExitButton = new QPushButton(QStringLiteral("Закрыть"), this);
  FExitButton->setObjectName(QStringLiteral("ExitButton"));
  commands->addWidget(FButtonOk);
  commands->addWidget(FExitButton);
  return commands;
}

// The address commands: a click anywhere on the button opens its menu.
QToolButton* TDictEditForm::MakeAddressButton() {
  FAddressButton = new QToolButton(this);
  FAddressButton->setObjectName(QStringLiteral("AddressButton"));
  FAddressButton->setText(QStringLiteral("Адреса"));
  FAddressButton->setToolTip(QStringLiteral("Работа с адресным объектами..."));
  FAddressButton->setPopupMode(QToolButton::MenuButtonPopup);
  FAddressMenu = new QMenu(FAddressButton);
  FAddressMenu->setObjectName(QStringLiteral("AddressMenu"));
  FAddressMenu->addAction(QStringLiteral("Импорт из КЛАДР"), this, [this] { AddKLADRInfoItemClick(); });
  // Streets are kept in their own dictionary: the item goes there.
  FStreetsItem = FAddressMenu->addAction(QStringLiteral("Добавить/редактировать улицы"), this,
                                         [this] { AddStreetsItemClick(); });
  FStreetsItem->setObjectName(QStringLiteral("AddStreetsItem"));
  // Stays off until UpdateRowButtons finds a selected row.
  FStreetsItem->setEnabled(false);
  QMenu* convert = FAddressMenu->addMenu(QStringLiteral("Конвертация адресов"));
  // The tag is the position in AddressConvertTargets. Each action captures its own copy, so the
  // caption and the target it starts stay together.
  for (int tag = 0; tag < int(AddressConvertTargets().size()); ++tag) {
    const QString& target = AddressConvertTargets()[tag];
    const qsizetype open = target.indexOf(QLatin1Char('{'));
    // The caption is the text between the braces. For "X.Y(Z){Ab}", of length 10 with the brace at
    // 6, it takes 10 - 6 - 2 = 2 characters from position 7: "Ab".
    convert->addAction(target.mid(open + 1, target.size() - open - 2), this, [this, tag] { AddressesConvertMenuClick(tag); });
  }
  FAddressButton->setMenu(FAddressMenu);
  // In this popup mode Qt opens the menu from the arrow part alone; the rest of the button emits
  // clicked, which is led to the menu here.
  connect(FAddressButton, &QToolButton::clicked, FAddressButton, &QToolButton::showMenu);
  FAddressButton->hide();
  return FAddressButton;
}

// The tree: groups by path, leaves carrying their numbers.
void TDictEditForm::FillDictTree() {
  // Groups are found by their whole path from the root: "A/B" gives the keys "/A" and "/A/B".
  // Groups of the same name under different parents therefore stay separate, and entries that
  // share a path share its nodes.
  QHash<QString, QTreeWidgetItem*> groups;
  for (const TDictTreeEntry& entry : kDictTree) {
    const QStringList path = QString::fromUtf8(entry.Group).split(QLatin1Char('/'));
    QString key;
    QTreeWidgetItem* parent = nullptr;
    for (const QString& part : path) {
      key += QLatin1Char('/') + part;
      // The lookup adds a null entry for a path met for the first time. The reference is used up
      // before the next lookup, which may move the hash's entries.
      QTreeWidgetItem*& node = groups[key];
      if (!node) node = parent ? new QTreeWidgetItem(parent, {part}) : new QTreeWidgetItem(FDictTree, {part});
      parent = node;
    }
    auto* leaf = new QTreeWidgetItem(parent, {QString::fromUtf8(entry.Caption)});
    // Group nodes get no such value, and ChooseDictionary tells a dictionary from a group partly
    // by that.
    leaf->setData(0, kDictTypeRole, int(entry.Type));
  }
}

// A dictionary or a record chosen goes through the guard against losing
// unsaved changes; a refused choice puts the old one back.
void TDictEditForm::ConnectChoices() {
  connect(FDictTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* Node, QTreeWidgetItem* Old) {
    // A node that is already open is skipped, so selecting it again does not reload it.
    if (FFilling || Node == FCurrentNode) return;
    if (!ChooseDictionary(Node)) {
      // Without the block, putting the old node back would arrive here as another choice.
      const QSignalBlocker block(FDictTree);
      FDictTree->setCurrentItem(Old);
    }
  });
  connect(FItems, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* Row, QTreeWidgetItem* Old) {
    // Rows are also selected and removed while the list is refilled; such changes are no choice of
    // the user and must not load records.
    if (FFilling || !ItemsListReady || Row == FCurrentRow) return;
    if (!ChooseRecord(Row)) {
      const QSignalBlocker block(FItems);
      FItems->setCurrentItem(Old);
    }
  });
  connect(FItems, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Row, int Column) {
    // Column 0 carries what the user can change in the list itself, the caption and the visibility
    // tick. The other columns are written by code after a save.
    if (FFilling || Column != 0) return;
    if (Row->text(0) != FEditedCaption && FItems->isPersistentEditorOpen(Row, 0)) return;
    SetModified(true);
  });
}

void TDictEditForm::ConnectCommands() {
  connect(FItems->header(), &QHeaderView::sectionClicked, this, [this](int Column) { ColumnClick(Column); });
  connect(FFindEdit, &QLineEdit::textChanged, this, [this] { FindEditChange(); });
  connect(FSearchColumn, &QComboBox::activated, this, [this] { FindEditChange(); });
  connect(FNextButton, &QToolButton::clicked, this, [this] { NextButtonClick(); });
  connect(FPrevButton, &QToolButton::clicked, this, [this] { PrevButtonClick(); });
  connect(FRefreshButton, &QToolButton::clicked, this, [this] { Refresh(); });
  // Unlike activated, which answers the user alone, toggled also fires when code changes the box,
  // as restoring the stored choice does. With no dictionary open Refresh returns at once.
  connect(FShowHidden, &QCheckBox::toggled, this, [this] { Refresh(); });
  connect(FViewMode, &QComboBox::activated, this, [this] { Refresh(); });
  connect(FAddButton, &QToolButton::clicked, this, [this] { AddButtonClick(); });
  connect(FModifyButton, &QToolButton::clicked, this, [this] { ModifyButtonClick(); });
  connect(FSaveButton, &QToolButton::clicked, this, [this] { SaveButtonClick(); });
  connect(FDeleteButton, &QToolButton::clicked, this, [this] { DeleteButtonClick(); });
  connect(FUseInsteadOfButton, &QPushButton::clicked, this, [this] { UseInsteadOfButtonClick(); });
  connect(FUnionButton, &QPushButton::clicked, this, [this] { UnionButtonClick(); });
  connect(FConvertButton, &QPushButton::clicked, this, [this] { ConvertToIndividualButtonClick(); });
  connect(FOstreliButton, &QPushButton::clicked, this, [this] { OstreliDistribImportButtonClick(); });
  connect(FExitButton, &QPushButton::clicked, this, [this] {
    // The click may arrive while a fill is processing messages; the flag makes its loop stop at
    // the next row.
    IsClosing = true;
    done(ui::mrClose);
  });
  connect(FButtonOk, &QPushButton::clicked, this, [this] {
    IsClosing = true;
    done(ui::mrOk);
  });
}

// Defined here, where the property list and the special pages held by the form are complete types.
TDictEditForm::~TDictEditForm() = default;

// The flag and the save button change together here, so the button is on exactly while there is
// something to save.
void TDictEditForm::SetModified(bool Value) {
  FModified = Value;
  FSaveButton->setEnabled(Value);
}

QTreeWidgetItem* TDictEditForm::GetNodeByType(int32_t DictType) const {
  // Groups are passed over, because their missing type would read as 0 and could match a
  // dictionary of that number. Null is returned when no leaf has the type.
  for (QTreeWidgetItemIterator it(FDictTree); *it; ++it)
    if ((*it)->childCount() == 0 && (*it)->data(0, kDictTypeRole).toInt() == DictType) return *it;
  return nullptr;
}

// True means the caller may leave the record. Unchanged data passes at once; with autosave on the
// changes are saved without a question, otherwise the user chooses between saving and dropping.
// False means the save failed and the changes are still there.
bool TDictEditForm::GuardChanges(const std::function<void()>& Drop) {
  if (!FModified) return true;
  if (!FAutoSave->isChecked() &&
      ui::MessageDlg(QStringLiteral("Записать изменения?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) {
    // Drop does the caller's own clean-up, such as clearing the flag or removing a new row.
    // Refresh passes none, because its refill clears the flag anyway.
    if (Drop) Drop();
    return true;
  }
  // A save refused as another user's change and read again has dropped
  // the changes: leaving the record loses nothing more.
  return Post() || !FModified;
}

QTreeWidgetItem* TDictEditForm::SelectedRow() const {
  QTreeWidgetItem* row = FItems->currentItem();
  // Qt can have a current item that is not selected; the commands act on a row the user sees as
  // selected, so such a row counts as none.
  return row && row->isSelected() ? row : nullptr;
}

bool TDictEditForm::SelectRowByKey(int32_t Key) {
  for (int i = 0; i < FItems->topLevelItemCount(); ++i)
    if (RowKey(FItems->topLevelItem(i)) == Key) {
      // This emits currentItemChanged, so when the list is ready and the row is not FCurrentRow
      // yet, the handler also loads its record.
      FItems->setCurrentItem(FItems->topLevelItem(i));
      FItems->scrollToItem(FItems->topLevelItem(i));
      return true;
    }
  return false;
}

void TDictEditForm::EnableListControls(bool Value) {
  FItems->setVisible(Value);
  // A read-only dictionary can be browsed and searched, but nothing can be added to it.
  FAddButton->setEnabled(Value && !ActiveDict.ReadOnly);
  for (QWidget* w : std::initializer_list<QWidget*>{FRefreshButton, FFindEdit, FSearchColumn, FNextButton, FPrevButton})
    w->setEnabled(Value);
  if (!Value) {
    FItemsCount->setText(kNoneText);
    FActiveItem->setText(kNoneText);
  }
}

void TDictEditForm::RefreshDictFilters() {
  TTreeProperties* rows = FFilters->Properties();
  rows->BeginUpdate();
  rows->Clear();
  ActiveDict.GetFilterProperties(*rows);
  rows->EndUpdate(false);
}

// False means that unsaved changes held the window at the old dictionary. A group or a null node
// gives true and leaves the window without a record list. A dictionary that fails to open also
// gives true, after logging, because the tree has moved on by then.
bool TDictEditForm::ChooseDictionary(QTreeWidgetItem* Node) {
  if (!GuardChanges([this] { SetModified(false); })) return false;
  // Has to come before Fill, which replaces ActiveDict with the new dictionary; the settings of
  // the one being left could not be saved afterwards.
  if (!ActiveDict.TableName.isEmpty()) ActiveDict.SaveDictInfo();
  FCurrentNode = Node;
  FAddressButton->setVisible(InGroup(Node, QStringLiteral("Адреса")));
  // EditDictionary calls this before the window is shown, when isVisible would still be false for
  // each widget. isVisibleTo asks whether the button would show once the form does.
  FOnlyUnconvertedCheck->setVisible(FAddressButton->isVisibleTo(this));
  // The group is tested first, so the module query runs just for dictionaries of that group.
  FOstreliButton->setVisible(InGroup(Node, QStringLiteral("Потребители")) && HasCustomerSalesModule());
  FNotebook->hide();
  EnableListControls(false);
  // Callers such as EditDictionary pass a node that is not current in the tree yet; selecting it
  // must not start a second choice.
  const QSignalBlocker block(FDictTree);
  FDictTree->setCurrentItem(Node);
  // A group was chosen: the list and the page are already hidden, so nothing is left to do.
  if (!Node || Node->childCount() > 0 || !Node->data(0, kDictTypeRole).isValid()) return true;
  try {
    DictEditState = TDictEditState::Idle;
    ActiveDict.Fill(FindDictInfo(Node->data(0, kDictTypeRole).toInt()));
    RefreshDictFilters();
    FPropList->FillPropCaptions();
    // The list's columns: the description, then the descriptive items.
    QStringList headers{ActiveDict.DescrFieldDisplayValue};
    FSearchColumn->clear();
    // The numbers stored with the entries are the search codes that RowMatches and the cell
    // painter expect: -2 for all columns, -1 for the description, k for descriptive k.
    FSearchColumn->addItem(QStringLiteral("<все столбцы>"), -2);
    FSearchColumn->addItem(ActiveDict.DescrFieldDisplayValue, -1);
    for (size_t k = 0; k < ActiveDict.Descriptives.size(); ++k) {
      headers << ActiveDict.Descriptives[k]->SimpleDescr;
      FSearchColumn->addItem(ActiveDict.Descriptives[k]->SimpleDescr, int(k));
    }
    FItems->clear();
    FItems->setHeaderLabels(headers);
    // The columns now belong to another dictionary, so a sort chosen for the previous one is
    // forgotten.
    for (int c = 0; c < headers.size(); ++c) FItems->headerItem()->setData(c, kSortTagRole, 0);
    EnableListControls(true);
    // AutoLoadOnce serves EditDictionary with a record to show: the list has to be loaded to find
    // its row, even when the user has switched automatic loading off. It holds for one opening.
    if (FAutoLoad->isChecked() || AutoLoadOnce) {
      FillDictItemsList();
      AutoLoadOnce = false;
    } else {
      // The list stays empty and its selection handler idle until the user refreshes.
      ItemsListReady = false;
    }
    // Opening a dictionary selects no record, even when the list was filled.
    ActiveDict.SetCurRecord(-1);
    FCurrentRow = nullptr;
    if (FSpecialPage) {
      // The previous dictionary's page leaves the notebook while its widget still exists, and is
      // then released.
      FNotebook->removeWidget(FSpecialPage->Widget());
      FSpecialPage.reset();
    }
    // A special dictionary without a page of its own leaves this null, and the branch below then
    // shows the notice on page 1.
    if (ActiveDict.SpecialProcessing) FSpecialPage = MakeSpecialPage(ActiveDict.pdType, FNotebook);
    if (FSpecialPage) {
      FSpecialPage->OnModified = [this] { SetModified(true); };
      FNotebook->addWidget(FSpecialPage->Widget());
      FNotebook->setCurrentWidget(FSpecialPage->Widget());
      FillPanel();
    } else {
      FNotebook->setEnabled(true);
      FNotebook->setCurrentIndex(ActiveDict.SpecialProcessing ? 1 : 0);
    }
    if (ActiveDict.SpecialProcessing || ActiveDict.Count() > 0) FNotebook->show();
    if (!ActiveDict.SpecialProcessing) FPropList->ShowRecordValues(false);
  } catch (const Exception& e) {
    // The window then shows no record list.
    LogMessage(QStringLiteral("DictEdit: ") + e.Message(), lpMain);
  }
  return true;
}

// Rebuilds the list from the database for the chosen view mode and hidden setting. FFilling stays
// true during the work and is cleared on failure too; ItemsListReady becomes true at the very end,
// so after a failure clicks in the list load nothing. The old rows are destroyed, so callers that
// want the selection back remember its key first.
void TDictEditForm::FillDictItemsList() {
  if (ActiveDict.TableName.isEmpty()) return;
  // A refill asked for while one runs (messages are processed per row)
  // waits for it to end.
  if (FFilling) return;
  ui::THourglass hourglass;
  LogMessage(QStringLiteral(">>>FillDictItemsList"), lpDetails);
  FFilling = true;
  ItemsListReady = false;
  FItems->clear();
  FCurrentRow = nullptr;
  try {
    const auto mode = TDictViewMode(FViewMode->currentIndex());
    // The columns that refer to this dictionary matter just for telling used records from unused
    // ones, so the lookup is skipped when all are shown.
    const QList<TReferringColumn> referring = mode == dvmAll ? QList<TReferringColumn>() : ReferringColumns(ActiveDict);
    const TSQLStatement statement =
        DictItemsListStatement(ActiveDict, mode, FShowHidden->isChecked(), referring);
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, statement.Text, statement.Parameters);
    // A dictionary with a hidden flag has that flag as the last column of the statement, after the
    // key, the caption and the descriptives.
    const bool hidden = !ActiveDict.HiddenFlagFieldName.isEmpty();
    QList<QTreeWidgetItem*> rows;
    InitProgress(QStringLiteral("Загрузка записей"), q.RecordCount());
    // The destructor hides the progress panel on each way out of the block, including an exception
    // from the query.
    struct THide {
      TDictEditForm* Form;
      ~THide() { Form->HideProgress(); }
    } hide{this};
    // StepProgress lets the user's clicks through, so the window may be closed during the loop;
    // IsClosing then ends it early.
    for (q.First(); !q.Eof() && !IsClosing; q.Next()) {
      StepProgress();
      auto* row = new QTreeWidgetItem;
      row->setData(0, kKeyRole, q.Fields(0).AsInteger());
      // Trimmed because stored captions may carry padding, which would show in the list and get in
      // the way of comparisons.
      row->setText(0, q.Fields(1).AsString().trimmed());
      for (size_t k = 0; k < ActiveDict.Descriptives.size(); ++k)
        row->setText(int(k) + 1, q.Fields(int(k) + 2).AsString());
      row->setFlags(row->flags() | Qt::ItemIsEditable);
      if (hidden) {
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        // The tick means visible while the stored flag means hidden, hence the inversion: a flag
        // of true gives an unticked row. Post reads the tick back in the same sense.
        row->setCheckState(0, q.Fields(q.FieldCount() - 1).AsBoolean() ? Qt::Unchecked : Qt::Checked);
      }
      rows << row;
    }
    // Added in one go after the loop, so while messages are processed there are no half-loaded
    // rows to click on.
    FItems->addTopLevelItems(rows);
  } catch (...) {
    // Without this reset each later fill would return at its start and the selection handlers
    // would stay silent.
    FFilling = false;
    ShowCounts();
    LogMessage(QStringLiteral("<<<FillDictItemsList"), lpDetails);
    throw;
  }
  FFilling = false;
  ShowCounts();
  for (int c = 0; c < FItems->columnCount(); ++c) FItems->headerItem()->setData(c, kSortTagRole, 0);
  LogMessage(QStringLiteral("<<<FillDictItemsList"), lpDetails);
  SetModified(false);
  ItemsListReady = true;
}

void TDictEditForm::UpdateRowButtons() {
  QTreeWidgetItem* row = SelectedRow();
  // An unsaved new row counts too: its caption can still be edited, and deleting it just takes it
  // off the list.
  const bool editable = row && !ActiveDict.ReadOnly;
  FModifyButton->setEnabled(editable);
  FDeleteButton->setEnabled(editable);
  FUseInsteadOfButton->setEnabled(row && RowKey(row) != -1);
  FStreetsItem->setEnabled(row && RowKey(row) != -1);
  FUnionButton->setVisible(row && ActiveDict.pdType == pdOrganization);
  // Merging and converting work on stored organisations, so a new record with key 0 shows the
  // buttons switched off.
  FUnionButton->setEnabled(row && RowKey(row) > 0);
  FConvertButton->setVisible(row && ActiveDict.pdType == pdOrganization);
  FConvertButton->setEnabled(row && RowKey(row) > 0);
  ShowCounts();
}

// The records stored and the one selected: a new record not yet saved is
// neither, and an empty list has no active record.
void TDictEditForm::ShowCounts() {
  int stored = FItems->topLevelItemCount();
  // With five stored records and a new one the list has six rows, but 5 is shown.
  if (DictEditState == TDictEditState::Adding && FCurrentRow && RowKey(FCurrentRow) == 0) --stored;
  FItemsCount->setText(QString::number(std::max(stored, 0)));
  const QTreeWidgetItem* row = SelectedRow();
  FActiveItem->setText(row && RowKey(row) > 0 ? QString::number(RowKey(row)) : kNoneText);
}

// The changed flag is cleared after the page is filled, because putting values into the controls
// can raise their change handlers.
void TDictEditForm::ShowRecord() {
  if (!ActiveDict.SpecialProcessing) FPropList->ShowRecordValues(DictEditState == TDictEditState::Adding);
  else FillPanel();
  SetModified(false);
}

// The controls are cleared first, so nothing of the previous record remains. With neither a stored
// key nor a new record the page stays disabled and empty.
void TDictEditForm::FillPanel() {
  if (!FSpecialPage) return;
  ClearControls(FSpecialPage->Widget());
  FNotebook->setEnabled(false);
  if (DictEditState == TDictEditState::Adding || ActiveDict.KeyFieldValue > 0) {
    FNotebook->setEnabled(true);
    EnableControls(FSpecialPage->Widget());
    FSpecialPage->Fill(ActiveDict, DictEditState == TDictEditState::Adding);
  }
  SetModified(false);
}

// Makes Row the current record and shows it; null means no record. It is called by the list's
// handler and directly by code, so it sets the selection itself. False means that the changes of
// the old record could neither be saved nor dropped, and the caller has to put the old selection
// back.
bool TDictEditForm::ChooseRecord(QTreeWidgetItem* Row) {
  // Leaving the current record (or a new one) asks about its changes.
  if (FModified && FCurrentRow &&
      (RowKey(FCurrentRow) == ActiveDict.KeyFieldValue || RowKey(FCurrentRow) <= 0)) {
    // The guard is asked while FCurrentRow is still the old row, since that is the row Post has to
    // save. When the user drops a new record, its row goes too, otherwise an entry with no record
    // behind it would stay in the list.
    if (!GuardChanges([this] {
          SetModified(false);
          if (DictEditState == TDictEditState::Adding && FCurrentRow && RowKey(FCurrentRow) <= 0) {
            delete FCurrentRow;
            FCurrentRow = nullptr;
          }
        }))
      return false;
  }
  FCurrentRow = Row;
  if (Row) {
    // Selecting the row from here must not come back through the list's handler.
    const QSignalBlocker block(FItems);
    FItems->setCurrentItem(Row);
    Row->setSelected(true);
  }
  // Moving from a new record to a stored one ends the adding, so the next save updates the record
  // and does not insert one. For a row without a stored key, and for the other states, nothing
  // changes.
  if (DictEditState != TDictEditState::Adding || RowKey(Row) > 0) DictEditState = DictEditState == TDictEditState::Adding ? TDictEditState::Idle : DictEditState;
  const int32_t key = Row ? RowKey(Row) : -1;
  ActiveDict.SetCurRecord(key);
  ShowRecord();
  UpdateRowButtons();
  return true;
}

// Saves the current record and returns true when it was stored. A special page writes its record
// itself; other dictionaries go through PostDictRecord with the values of the property list. On
// success the changed flag is cleared and a new row receives its key; on failure the page shows
// either the record as read again or the property at fault.
bool TDictEditForm::Post() {
  // FCurrentRow comes before the selection: when the user clicks another row, the list has already
  // moved on, but the changes belong to the row being left.
  QTreeWidgetItem* row = FCurrentRow ? FCurrentRow : SelectedRow();
  if (ActiveDict.TableName.isEmpty() || !row) return false;
  const bool adding = DictEditState == TDictEditState::Adding;
  // A dictionary without a hidden flag has no tick to read, so its records count as visible.
  const bool visible = ActiveDict.HiddenFlagFieldName.isEmpty() || row->checkState(0) == Qt::Checked;
  if (FSpecialPage) {
    if (!FSpecialPage->Post(ActiveDict, row->text(0), visible, adding)) {
      ShowReloadedRecord(row);
      return false;
    }
    // Replaces the 0 of a new row; from here on the row counts as stored and can be found by its
    // key.
    if (adding) row->setData(0, kKeyRole, ActiveDict.KeyFieldValue);
    SetModified(false);
    DictEditState = TDictEditState::Saved;
    UpdateRowButtons();
    return true;
  }
  int failed = 0;
  const TDictRecordEdit edit = FPropList->RecordEdit(row->text(0), visible, adding);
  if (!PostDictRecord(ActiveDict, edit, failed)) {
    if (ShowReloadedRecord(row)) return false;
    // A number from 0 up names the property that refused the save and the cursor goes there; a
    // negative one points to no property.
    if (failed >= 0) {
      if (TProperty* failedRow = FPropList->Row(failed)) FPropTree->SetCurrent(failedRow);
      FPropTree->setFocus();
    }
    return false;
  }
  RefreshSelectedRowColumns(row, edit);
  if (adding) row->setData(0, kKeyRole, ActiveDict.KeyFieldValue);
  SetModified(false);
  DictEditState = TDictEditState::Saved;
  UpdateRowButtons();
  ShowCounts();
  return true;
}

// Tells a save refused because the record was read again from other failures, which give false.
// The Reloaded mark is used up here, so a later failure is not mistaken for the same event.
bool TDictEditForm::ShowReloadedRecord(QTreeWidgetItem* Row) {
  if (!ActiveDict.Reloaded) return false;
  ActiveDict.Reloaded = false;
  if (ActiveDict.KeyFieldValue <= 0) {
    // Deleted by the other user: the list as the database has it now.
    SetModified(false);
    DictEditState = TDictEditState::Idle;
    // Refresh starts with GuardChanges; as the changed flag is already cleared, it does not try to
    // save the vanished record once more.
    Refresh();
    return true;
  }
  {
    // A caption set from here would otherwise reach itemChanged and mark the freshly read record
    // as changed.
    const QSignalBlocker block(FItems);
    Row->setText(0, ActiveDict.DescrFieldValue.trimmed());
  }
  DictEditState = TDictEditState::Idle;
  ShowRecord();
  UpdateRowButtons();
  return true;
}

// Brings the descriptive columns of one row up to date after a save, from the values just written,
// without reading the list again. Descriptive k stands in column k + 1, because column 0 is the
// caption.
void TDictEditForm::RefreshSelectedRowColumns(QTreeWidgetItem* Row, const TDictRecordEdit& Edit) {
  for (size_t k = 0; k < ActiveDict.Descriptives.size(); ++k) {
    const TActiveDictItem& d = *ActiveDict.Descriptives[k];
    const int item = ActiveDict.GetDictItemIDByName(d.FieldName);
    // A descriptive that has no row among the edited values keeps its present text.
    if (item < 0 || size_t(item) >= Edit.Rows.size()) continue;
    const TDictRowValue& written = Edit.Rows[size_t(item)];
    QString text;
    // Address references are left out of the lookup branch and take their text from the property
    // row, like plain values.
    if (!d.SourceTable.isEmpty() && d.SourceTable != QLatin1String("Addresses")) {
      // A lookup shows the text of the key written.
      if (!written.Null && written.ComboKey > 0) text = FPropList->ComboTextOfKey(item, written.ComboKey);
    } else if (!written.Null) {
      if (TProperty* prop = FPropList->Row(item)) text = prop->AsString();
    }
    Row->setText(int(k) + 1, text);
  }
}

// Reads the list again and returns to the same record by its key. It does nothing without an open
// dictionary, during a running fill, or when unsaved changes cannot be saved.
void TDictEditForm::Refresh() {
  ItemsListReady = false;
  if (ActiveDict.TableName.isEmpty()) return;
  if (FFilling) return;
  if (!GuardChanges(nullptr)) return;
  DictEditState = TDictEditState::Idle;
  // The key is taken before the refill because the fill destroys the row objects.
  const int32_t selected = RowKey(SelectedRow());
  FillDictItemsList();
  // If the record is gone or filtered out, FCurrentRow stays null, the key becomes -1 and the page
  // shows no record.
  if (selected > 0 && SelectRowByKey(selected)) FCurrentRow = FItems->currentItem();
  ActiveDict.SetCurRecord(RowKey(FCurrentRow));
  ShowRecord();
  UpdateRowButtons();
  ItemsListReady = true;
  SetModified(false);
}

// Puts a row with key 0 into the list and opens its caption for editing; nothing is written to the
// database until Post. The row passes through ChooseRecord like any other, so the state has to be
// Adding before that call.
void TDictEditForm::AddButtonClick() {
  if (!GuardChanges([this] {
        SetModified(false);
        // Reading the list again also removes a new row whose changes were just dropped.
        Refresh();
      }))
    return;
  DictEditState = TDictEditState::Adding;
  auto* row = new QTreeWidgetItem(FItems, {kNewRecordCaption});
  row->setData(0, kKeyRole, 0);
  row->setFlags(row->flags() | Qt::ItemIsEditable);
  if (!ActiveDict.HiddenFlagFieldName.isEmpty()) {
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(0, Qt::Checked);
  }
  SetModified(false);
  // With no current row ChooseRecord has nothing to guard; the earlier record was dealt with
  // above.
  FCurrentRow = nullptr;
  ChooseRecord(row);
  DictEditState = TDictEditState::Adding;
  // ChooseRecord has made 0 the current key, the value of the new row; -1 states that no stored
  // record is current.
  ActiveDict.SetCurRecord(-1);
  FPropList->ShowRecordValues(true);
  FEditedCaption = kNewRecordCaption;
  if (FItems->isVisible()) FItems->editItem(row, 0);
  // A new record counts as changed from the start, so leaving it untouched still asks whether to
  // save it.
  SetModified(true);
}

void TDictEditForm::ModifyButtonClick() {
  QTreeWidgetItem* row = SelectedRow();
  if (!row) return;
  FEditedCaption = row->text(0);
  if (FItems->isVisible()) FItems->editItem(row, 0);
  // Adding is kept when a new record's caption is edited again; with Editing, Post would treat the
  // record as one already stored.
  if (DictEditState != TDictEditState::Adding) DictEditState = TDictEditState::Editing;
}

// Takes the caption the user typed. An empty one withdraws a new record altogether; an empty or
// unchanged one on a record in editing puts the old caption back and marks nothing. Other texts
// are written to the row and mark the record changed.
void TDictEditForm::ItemEdited(QTreeWidgetItem* Row, const QString& Text) {
  if (!Row) return;
  if (DictEditState == TDictEditState::Adding && Text.isEmpty() && RowKey(Row) <= 0) {
    // The pointer is cleared before the row is destroyed, as Post and ShowCounts would otherwise
    // read a deleted row.
    if (FCurrentRow == Row) FCurrentRow = nullptr;
    delete Row;
    DictEditState = TDictEditState::Idle;
    SetModified(false);
    ShowCounts();
    return;
  }
  if (DictEditState == TDictEditState::Editing && (Text.isEmpty() || Text == FEditedCaption)) {
    const QSignalBlocker block(FItems);
    Row->setText(0, FEditedCaption);
    return;
  }
  {
    const QSignalBlocker block(FItems);
    Row->setText(0, Text);
  }
  SetModified(true);
}

void TDictEditForm::SaveButtonClick() {
  if (Post()) {
    DictEditState = TDictEditState::Saved;
    FItems->viewport()->update();
    return;
  }
  // Read again after another user's change: nothing left to save.
  if (!FModified && DictEditState == TDictEditState::Idle) return;
  // After a failed save the record stays in editing with the changed flag set, so the user can
  // correct it and save again. A new record stays in Adding.
  if (DictEditState != TDictEditState::Adding) DictEditState = TDictEditState::Editing;
  SetModified(true);
  if (ActiveDict.Count() > 0) FPropTree->setFocus();
}

// Deletes the selected record after a confirmation. When the database refuses, the user may pick
// another record: the references are rewritten to it and the deletion is tried again, both in one
// transaction level. The row leaves the list just after the deletion has gone through, and the
// last row becomes the current record.
void TDictEditForm::DeleteButtonClick() {
  QTreeWidgetItem* row = SelectedRow();
  if (!row || ActiveDict.ReadOnly) return;
  const QString caption = row->text(0);
  const int32_t key = RowKey(row);
  const QString dictCaption = FCurrentNode ? FCurrentNode->text(0) : QString();
  if (!ConfirmDictItemDeletion(ActiveDict.TableName, key, dictCaption, caption)) {
    ShowCounts();
    return;
  }
  // A row with key 0 was not stored, so there is nothing to delete in the database.
  if (key != 0) {
    if (!DeleteCurrentRecord(ActiveDict, caption)) {
      if (ui::MessageDlg(QStringLiteral("Произвести замену записи на другое значение и попробовать повторить операцию "
                                        "удаления?"),
                         ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
      // The record being deleted is excluded from the choice, as it cannot replace itself.
      const int32_t chosen = SelectDictValue(ActiveDict.pdType, QStringLiteral("Выбор значения для замены"), {key});
      if (chosen < 0) return;
      // Read before the level is opened, so the substitution can compare both records with what
      // the user chose from and raise EPowerObjectChanged when they differ.
      const TSeenRecords seen = ReadSeenRecords(ActiveDict, {key, chosen});
      // The replacement and the deletion stand or fall together: a column
      // that could not be rewritten leaves every reference and the record.
      // Nothing is asked or shown while the level holds the rows.
      int failed = 0;
      QString locked;
      std::optional<Exception> refusal;
      std::optional<QString> changed;
      {
        TTransactionLevel level(ObjectsTransactions());
        try {
          failed = SubstituteItemColumns(ActiveDict, chosen, {key}, &locked, &seen);
        } catch (const EPowerObjectChanged& e) {
          changed = e.Message();
        }
        // The -1 makes both tests of failed below come out false, so the record is not deleted and
        // the level is rolled back.
        if (changed) failed = -1;
        if (failed == 0) try {
            DeleteRecord(ActiveDict);
          } catch (const Exception& e) {
            refusal = e;
          }
        if (failed == 0 && !refusal)
          level.Commit();
        else
          level.Rollback();
      }
      // The messages wait until the level is closed. An open box would otherwise keep the rows
      // locked for as long as the user leaves it standing.
      if (changed) {
        ui::MessageDlg(*changed, ui::mtWarning, ui::mbOKOnly);
        Refresh();
        return;
      }
      ReportSubstitution(failed, 1, locked);
      if (failed != 0) return;
      if (refusal) {
        ReportRecordInUse(ActiveDict, caption, *refusal);
        return;
      }
    }
    // Open tables still hold the deleted record and would go on offering it in lookups.
    for (TADOTable* table : ActiveDict.ADOTables)
      if (table && table->Active()) table->Requery();
  }
  // With the flag cleared, ChooseRecord below does not ask to save changes of the record that has
  // just gone.
  SetModified(false);
  DictEditState = TDictEditState::Deleted;
  // Cleared before the delete, so the form keeps no pointer to a destroyed row.
  if (FCurrentRow == row) FCurrentRow = nullptr;
  delete row;
  ItemsListReady = false;
  QTreeWidgetItem* last = FItems->topLevelItemCount() > 0 ? FItems->topLevelItem(FItems->topLevelItemCount() - 1) : nullptr;
  ItemsListReady = true;
  // In an emptied list this is null, which clears the page and switches the row buttons off.
  ChooseRecord(last);
  ShowCounts();
}

namespace {

// The other rows of the list (text, key), in list order.
QList<QPair<QString, int32_t>> OtherRows(const QTreeWidget* List, const QTreeWidgetItem* Selected) {
  QList<QPair<QString, int32_t>> rows;
  for (int i = 0; i < List->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = List->topLevelItem(i);
    // New rows with key 0 are left out, as nothing in the database can refer to them.
    if (row != Selected && RowKey(row) > 0) rows.append({row->text(0), RowKey(row)});
  }
  return rows;
}

// The keys the user checks among the candidates and then confirms with the
// question (its "%1" the number checked); none when either is refused.
QList<int32_t> CheckedKeys(int32_t DictType, QList<QPair<QString, int32_t>> Candidates, const QString& Caption,
                           const QString& Prompt, const QString& Question) {
  // The dialog narrows the list to the checked entries, so its size afterwards is the number put
  // into the question.
  if (!SelectCheckedItems(DictType, Candidates, Caption, Prompt) || Candidates.isEmpty()) return {};
  if (ui::MessageDlg(Question.arg(Candidates.size()), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return {};
  QList<int32_t> keys;
  for (const auto& c : Candidates) keys << c.second;
  return keys;
}

// Empty parts are dropped: "a;;b" gives two synonyms and an empty text none.
QStringList SplitSynonyms(const QString& Text) { return Text.split(QLatin1Char(';'), Qt::SkipEmptyParts); }

}  // namespace

// Rewrites references to the checked records so that they point to the selected one, and on
// request deletes the freed records. For streets the names and synonyms of the replaced ones can
// be kept as synonyms of the remaining street. All questions are asked before the transaction
// level opens, all reports are shown after it closes.
void TDictEditForm::UseInsteadOfButtonClick() {
  QTreeWidgetItem* kept = SelectedRow();
  if (!kept || RowKey(kept) <= 0) return;
  const int32_t keptKey = RowKey(kept);
  QList<QPair<QString, int32_t>> candidates = OtherRows(FItems, kept);
  if (ActiveDict.pdType == pdStreet) {
    // Streets show their locality, classifier code and synonyms: one read.
    QHash<int32_t, QString> details;
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT STR.StreetID as ID, LOC.Name as LocName, STR.StreetCode as StreetCode, \r"
                               "STR.Synonyms as Synonyms \rFROM Streets STR INNER JOIN Localities LOC ON STR.LocalityID = "
                               "LOC.LocalityID"));
    for (q.First(); !q.Eof(); q.Next())
      details.insert(q.Fields(0).AsInteger(), QStringLiteral(",   %1,   Код в КЛАДР: %2,   Синонимы: %3")
                                                   .arg(q.Fields(1).AsString(), q.Fields(2).AsString(), q.Fields(3).AsString()));
    // The details are added to the caption in the dialog alone; the list of the form keeps its
    // text.
    for (auto& c : candidates) c.first += details.value(c.second);
  }
  const QList<int32_t> keys =
      CheckedKeys(ActiveDict.pdType, candidates, QStringLiteral("Выбор заменяемых записей"),
                  QStringLiteral("Отметьте записи, которые иследует заменить:"),
                  QStringLiteral("Выбранные значения (%1 шт.) будут заменены на текущее. Продолжить?"));
  if (keys.isEmpty()) return;
  // The records as the user chose them: the replacement compares them.
  const TSeenRecords seen = ReadSeenRecords(ActiveDict, keys + QList<int32_t>{keptKey});
  // Every question comes before the writes: the rows of the objects that
  // use the records are held from the first rewrite until the commit.
  QString keptName;
  QStringList merged, added;
  if (ActiveDict.pdType == pdStreet) {
    {
      TRowsQuery q;
      TQueryGuard close{q};
      OpenRows(q, QStringLiteral("SELECT Name, Synonyms FROM Streets WHERE StreetID = :Key"), {{QStringLiteral("Key"), keptKey}});
      if (!q.IsEmpty()) {
        q.First();
        keptName = q.Fields(0).AsString();
        // Starts from the synonyms the street already has, because the update below writes the
        // whole field anew.
        merged = SplitSynonyms(q.Fields(1).AsString());
      }
    }
    {
      QStringList list;
      for (int32_t k : keys) list << QString::number(k);
      TRowsQuery q;
      TQueryGuard close{q};
      OpenRows(q, QStringLiteral("SELECT Name, Synonyms FROM Streets WHERE StreetID in (%1) ORDER BY StreetID")
                      .arg(list.join(QStringLiteral(", "))));
      for (q.First(); !q.Eof(); q.Next()) {
        // If the kept street has "A;B" and the replaced street C has "B;D", the texts are B, D and
        // C. B is known already, so merged becomes "A;B;D;C" and the question offers "D;C". The
        // kept street's own name is not made its synonym.
        QStringList texts = SplitSynonyms(q.Fields(1).AsString());
        texts << q.Fields(0).AsString();
        for (const QString& t : texts)
          if (t != keptName && !merged.contains(t)) {
            merged << t;
            added << t;
          }
      }
    }
  }
  // With nothing to add the question is not asked.
  const bool synonyms =
      !added.isEmpty() &&
      ui::MessageDlg(QStringLiteral("Создать для улицы %1 следующие синонимы: %2?").arg(keptName, added.join(QLatin1Char(';'))),
                     ui::mtConfirmation, ui::mbYesNo) == ui::mrYes;
  const bool deleteFreed =
      ui::MessageDlg(QStringLiteral("Удалить освобождённые записи?"), ui::mtConfirmation, ui::mbYesNo) == ui::mrYes;
  // The replacement and the deletions that follow are one level: when some
  // column could not be rewritten, nothing stays. The records are read
  // again under their locks: another user's replacement in between refuses
  // this one.
  int failed = 0, notDeleted = 0;
  QString locked;
  std::optional<QString> refusal;
  {
    TTransactionLevel level(ObjectsTransactions());
    try {
      failed = SubstituteItemColumns(ActiveDict, keptKey, keys, &locked, &seen);
    } catch (const EPowerObjectChanged& e) {
      refusal = e.Message();
    }
    // A changed record or a column that could not be rewritten undoes the whole replacement;
    // synonyms and deletions are then not reached.
    if (refusal || failed != 0) {
      level.Rollback();
    } else {
      if (synonyms)
        ExecRows(QStringLiteral("UPDATE Streets SET Synonyms = :Synonyms WHERE StreetID = :Key"),
                 {{QStringLiteral("Synonyms"), merged.join(QLatin1Char(';'))}, {QStringLiteral("Key"), keptKey}});
      if (deleteFreed)
        for (int32_t key : keys) {
          // A record still used elsewhere is counted, the others go.
          try {
            // Each deletion has an inner level of its own. When one fails, just that one is
            // undone, while the replacement and the other deletions remain in the outer level.
            TTransactionLevel step(ObjectsTransactions());
            ExecRows(QStringLiteral("DELETE FROM %1 WHERE %2 = :Key")
                         .arg(SQLName(ActiveDict.TableName, QStringLiteral("таблицы")),
                              SQLName(ActiveDict.KeyFieldName, QStringLiteral("поле"))),
                     {{QStringLiteral("Key"), key}});
            // These dictionaries keep a second row under the same key in LegalEntities. Both go in
            // one step, so a failure of either leaves both.
            if (ActiveDict.IsLegalEntityDict())
              ExecRows(QStringLiteral("DELETE FROM LegalEntities WHERE LegalEntityID = :Key"), {{QStringLiteral("Key"), key}});
            step.Commit();
          } catch (const Exception& e) {
            LogMessage(QStringLiteral("UseInsteadOfButtonClick: запись с кодом %1 (таблица %2) не удалена: %3")
                           .arg(key)
                           .arg(ActiveDict.TableName, e.Message()),
                       lpMain);
            ++notDeleted;
          }
        }
      level.Commit();
    }
  }
  if (refusal) {
    LogMessage(QStringLiteral("UseInsteadOfButtonClick: ") + *refusal, lpMain);
    ui::MessageDlg(*refusal, ui::mtWarning, ui::mbOKOnly);
    // The list is out of date, since another user has changed a record it shows.
    FillDictItemsList();
    return;
  }
  ReportSubstitution(failed, int(keys.size()), locked);
  if (failed != 0) {
    FillDictItemsList();
    return;
  }
  if (deleteFreed) {
    if (notDeleted == 0)
      ui::MessageDlg(QStringLiteral("Все выбранные объекты (%1 шт.) успешно удалены.").arg(keys.size()), ui::mtInformation,
                     ui::mbOKOnly);
    else
      ui::MessageDlg(QStringLiteral("Не удалось удалить %1 из %2 объектов.\nВозможно они используются другими объектами базы.")
                         .arg(notDeleted)
                         .arg(keys.size()),
                     ui::mtWarning, ui::mbOKOnly);
  }
  FillDictItemsList();
  // The fill has dropped the selection; the record that was kept becomes the current one again.
  SelectRowByKey(keptKey);
}

// Merges the checked organisations into the selected one. The user chooses and confirms here,
// MergeOrganisations does the work, and the list is read again whatever its outcome, since merged
// rows may have gone.
void TDictEditForm::UnionButtonClick() {
  QTreeWidgetItem* kept = SelectedRow();
  if (!kept || RowKey(kept) <= 0 || ActiveDict.pdType != pdOrganization) return;
  const int32_t keptKey = RowKey(kept);
  QList<QPair<QString, int32_t>> candidates = OtherRows(FItems, kept);
  const QList<int32_t> keys =
      CheckedKeys(ActiveDict.pdType, candidates, QStringLiteral("Выбор объединяемых организаций"),
                  QStringLiteral("Отметьте организации, которые следует объединить с текущей:"),
                  QStringLiteral("Выбранные организации (%1 шт.) будут объеденены с текущей. Продолжить?"));
  if (keys.isEmpty()) return;
  MergeOrganisations(ActiveDict, keptKey, keys);
  FillDictItemsList();
  SelectRowByKey(keptKey);
}

void TDictEditForm::ConvertToIndividualButtonClick() {
  QTreeWidgetItem* row = SelectedRow();
  if (!row || RowKey(row) <= 0 || ActiveDict.pdType != pdOrganization) return;
  const QString caption = row->text(0);
  if (ui::MessageDlg(QStringLiteral("Преобразовать ") + caption + QStringLiteral(" в физическое лицо?"),
                     ui::mtConfirmation, ui::mbYesNo) == ui::mrYes)
    ConvertToIndividual(RowKey(row), caption);
  // Also runs after a "no", where it just reads the list again.
  Refresh();
}

void TDictEditForm::AddKLADRInfoItemClick() {
  const QString folder = ui::SelectDirectory(QStringLiteral("Выберите папку, содержащую базу КЛАДР"), QString());
  // An empty folder means the dialog was cancelled.
  if (folder.isEmpty()) return;
  try {
    RunEditorCommand(DictEditorCommands().ImportKladr, "ImportKladr")(folder, this);
  } catch (const Exception& e) {
    ui::ShowError(e.Message());
  }
}

// Goes through ChooseDictionary like a click in the tree, so unsaved changes are guarded here too.
void TDictEditForm::AddStreetsItemClick() { ChooseDictionary(GetNodeByType(pdStreet)); }

// The conversion runs inside one transaction level and is committed when the command returns true.
// A false result, a command that is not installed or an exception rolls all of it back; the
// exception goes to the log.
void TDictEditForm::AddressesConvertMenuClick(int Tag) {
  if (Tag < 0 || Tag >= int(AddressConvertTargets().size())) return;
  TTransactionLevel level(ObjectsTransactions());
  bool saved = false;
  try {
    saved = RunEditorCommand(DictEditorCommands().ConvertAddresses, "ConvertAddresses")(AddressConvertTargets()[Tag],
                                                                                         FOnlyUnconvertedCheck->isChecked(), this);
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("Конвертация адресов: ") + e.Message(), lpMain);
  }
  if (saved) level.Commit();
  else level.Rollback();
}

void TDictEditForm::OstreliDistribImportButtonClick() {
  try {
    RunEditorCommand(DictEditorCommands().ImportCustomerSales, "ImportCustomerSales")(this);
  } catch (const Exception& e) {
    ui::ShowError(e.Message());
  }
}

// Each entry has the form "Table.Column(AddressTable){caption}". The menu shows the part in
// braces, the conversion command gets the whole string, and the position is the tag that links
// them.
const QStringList& AddressConvertTargets() {
  static const QStringList targets = {
      QStringLiteral("Buildings.AddressID(AddressBaseParts){Здания - Адрес}"),
      QStringLiteral("LegalEntities.AddressID(Addresses){Юр. или физлицо - Адрес}"),
      QStringLiteral("Организация.Код_юридического_адреса(Addresses){Организация - Юридический адрес}"),
      QStringLiteral("Individuals.RegistrationAddressID(Addresses){Физическое лицо - Адрес регистрации}"),
      QStringLiteral("Группа_ячейки.AddressID(AddressBaseParts){Группа ячейки - Адрес}"),
      QStringLiteral("Линия.AddressID(Addresses){Линия - Адрес}"),
      QStringLiteral("Подстанция.AddressID(AddressBaseParts){Подстанция - Адрес}"),
      QStringLiteral("Склад.AddressID(AddressBaseParts){Склад - Адрес}"),
  };
  return targets;
}

// One table for the whole program, made on first use, so code that installs commands early does
// not depend on the order in which static objects are set up.
TDictEditorCommands& DictEditorCommands() {
  static TDictEditorCommands commands;
  return commands;
}

// Closing by the buttons, Escape or the window frame ends here, so this is the one place that
// guards unsaved changes on leaving. On OK the save happens before the window closes, which lets
// EditDictionary return the key of a record that was new until then.
void TDictEditForm::done(int Result) {
  if (FModified) {
    bool refused = false;
    GuardChanges([this] {
      SetModified(false);
      DictEditState = TDictEditState::Idle;
    });
    // The flag is still set just when the save failed: saving, dropping and reading the record
    // again all clear it.
    if (FModified) refused = true;
    if (refused) {
      ui::MessageBox(QStringLiteral("Не удалось записать изменения!"), QStringLiteral("FormCloseQuery"), ui::MB_OK);
      // The buttons have set this flag before calling; left on, it would end each later fill at
      // its first row.
      IsClosing = false;
      return;
    }
  }
  IsClosing = true;
  QDialog::done(Result);
}

// Three states per column: ascending, descending, none (key order).
void TDictEditForm::ColumnClick(int Column) {
  QTreeWidgetItem* header = FItems->headerItem();
  // Read before the loop clears the tags, as the next state depends on it. Clicks on one column go
  // 0, 1, -1 and back to 0, and the others are reset, so the list is sorted by one column at most.
  const int tag = header->data(Column, kSortTagRole).toInt();
  for (int c = 0; c < FItems->columnCount(); ++c) {
    header->setData(c, kSortTagRole, 0);
    header->setIcon(c, QIcon());
  }
  header->setData(Column, kSortTagRole, tag == 0 ? 1 : tag == 1 ? -1 : 0);
  SortRows();
}

void TDictEditForm::SortRows() {
  QTreeWidgetItem* header = FItems->headerItem();
  int column = -1, tag = 0;
  for (int c = 0; c < FItems->columnCount() && column < 0; ++c)
    if (header->data(c, kSortTagRole).toInt() != 0) {
      column = c;
      tag = header->data(c, kSortTagRole).toInt();
    }
  QTreeWidgetItem* current = FItems->currentItem();
  QList<QTreeWidgetItem*> rows;
  {
    // Taking the rows out and putting them back changes the current item repeatedly; unblocked,
    // each change would load a record or ask about unsaved changes.
    const QSignalBlocker block(FItems);
    while (FItems->topLevelItemCount() > 0) rows << FItems->takeTopLevelItem(0);
    // The sort is stable, so rows with equal texts keep the order they had before.
    std::stable_sort(rows.begin(), rows.end(), [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
      // Without a sort column the rows go back to key order; a new row with key 0 comes first.
      if (column < 0) return RowKey(a) < RowKey(b);
      // Cells are compared as text, so "10" comes before "9".
      const int c = a->text(column).compare(b->text(column), Qt::CaseInsensitive);
      return tag > 0 ? c < 0 : c > 0;
    });
    FItems->addTopLevelItems(rows);
    if (current) FItems->setCurrentItem(current);
  }
}

// ColumnCode is a search code: -2 looks through all columns, others through column ColumnCode + 1.
// An empty search text matches no row, so clearing the field finds nothing.
bool TDictEditForm::RowMatches(const QTreeWidgetItem* Row, int ColumnCode) const {
  const QString find = FFindEdit->text();
  if (find.isEmpty()) return false;
  auto has = [&](int Column) { return Row->text(Column).contains(find, Qt::CaseInsensitive); };
  if (ColumnCode == -2) {
    for (int c = 0; c < FItems->columnCount(); ++c)
      if (has(c)) return true;
    return false;
  }
  return has(ColumnCode + 1);
}

void TDictEditForm::InitProgress(const QString& Text, int Count) {
  FProgressLabel->setText(Text + QStringLiteral(": "));
  // A count below zero becomes 0, and with a range from 0 to 0 Qt shows a bar that merely signals
  // activity.
  FProgressBar->setRange(0, std::max(Count, 0));
  FProgressBar->setValue(0);
  FProgressPanel->show();
  ui::ProcessMessages();
}

void TDictEditForm::StepProgress() {
  FProgressBar->setValue(FProgressBar->value() + 1);
  // Pending messages run now and then, so a long fill can be closed.
  if (FProgressBar->value() % 64 == 0) ui::ProcessMessages();
}

void TDictEditForm::HideProgress() { FProgressPanel->hide(); }

void TDictEditForm::FindEditChange() {
  const int count = FItems->topLevelItemCount();
  const int code = FSearchColumn->currentIndex() >= 0 ? FSearchColumn->currentData().toInt() : -2;
  const int start = SelectedRow() ? FItems->indexOfTopLevelItem(SelectedRow()) : 0;
  int found = -1;
  // Starts at the selected row and wraps round: with five rows and row 3 selected the order is 3,
  // 4, 0, 1, 2. An empty list skips the loop, so the remainder is not taken by zero.
  for (int step = 0; step < count && found < 0; ++step) {
    const int row = (start + step) % count;
    if (RowMatches(FItems->topLevelItem(row), code)) found = row;
  }
  if (found >= 0) {
    SearchHit = found;
    // The hit is scrolled to and marked but not selected, so typing a search does not load records
    // or ask about changes.
    FItems->scrollToItem(FItems->topLevelItem(found));
    FFindEdit->setStyleSheet(QString());
  } else {
    SearchHit = 0;
    // Yellow tells the user that nothing matches; an empty field is no failed search and keeps its
    // normal colour.
    FFindEdit->setStyleSheet(FFindEdit->text().isEmpty() ? QString()
                                                         : QStringLiteral("QLineEdit { background: yellow; }"));
  }
  FItems->viewport()->update();
}

void TDictEditForm::NextButtonClick() {
  // Looks below the present hit in the description column and does not wrap round. Without a
  // further match the hit stays where it is.
  for (int row = SearchHit + 1; row < FItems->topLevelItemCount(); ++row)
    if (RowMatches(FItems->topLevelItem(row), -1)) {
      SearchHit = row;
      FItems->scrollToItem(FItems->topLevelItem(row));
      return;
    }
}

void TDictEditForm::PrevButtonClick() {
  // The same search upwards; from row 0 there is nothing above and the loop does not run.
  for (int row = SearchHit - 1; row >= 0; --row)
    if (RowMatches(FItems->topLevelItem(row), -1)) {
      SearchHit = row;
      FItems->scrollToItem(FItems->topLevelItem(row));
      return;
    }
}

// Shows the editor at a dictionary and, when RecordID is 1 or more, at that record. Returns the
// key of the current record when the user closes with OK, and -1 otherwise.
int32_t EditDictionary(int32_t DictType, int32_t RecordID) {
  int32_t result = -1;
  // Called on the normal way out and on an exception, so the filter settings are kept in both
  // cases.
  auto saveFilters = [](TDictEditForm* Form) {
    if (Form && !Form->ActiveDict.TableName.isEmpty()) Form->ActiveDict.SaveDictInfo();
    SaveDictInfoFilters();
  };
  TDictEditForm form;
  try {
    // Set before the dictionary is opened, because ChooseDictionary reads it when deciding whether
    // to load the list.
    form.AutoLoadOnce = RecordID >= 1;
    form.ChooseDictionary(form.GetNodeByType(DictType));
    if (RecordID >= 1 && form.SelectRowByKey(RecordID)) form.ChooseRecord(form.DictItemsList()->currentItem());
    const int modal = ui::ShowModal(form);
    // The user may have moved to another dictionary in the window; a key from there would mean a
    // different record to the caller, so it is not returned.
    if (modal == ui::mrOk && form.ActiveDict.pdType == DictType) result = form.ActiveDict.KeyFieldValue;
  } catch (...) {
    saveFilters(&form);
    throw;
  }
  saveFilters(&form);
  return result;
}

}  // namespace tavex
