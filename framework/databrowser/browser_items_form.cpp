/*
 * Lets the user lay out the fields of a data browser in a modal dialog, with a smaller dialog for
 * separator rows. EditBrowserItems copies the caller's items into the form, restores the column
 * widths and fills both lists; only OK copies the result back. The commands change that copy and
 * then rebuild the lists they affect, because a row carries the position of its item or calculated
 * field and would point at a wrong one after a deletion. UpdateActions ties the enabling of the
 * commands to the selected rows. RegisterBrowserItemEditors offers the same dialogs to the
 * automation services as callbacks.
 */
#include "framework/databrowser/browser_items_form.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/storage/storage.h"
#include "framework/databrowser/browser.h"
#include "framework/databrowser/browser_field_form.h"
#include "framework/databrowser/browser_item_form.h"
#include "framework/databrowser/calc_field_dialog.h"
#include "framework/linkeddb/browser_datasets.h"
#include "framework/linkeddb/browser_items_com.h"
#include "platform/data/ado_components.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

// Both lists keep a row's position in the working copy under this role in column 0. Column 1 keeps
// an image index under the same role, so a position must be read from column 0 only.
constexpr int kPositionRole = Qt::UserRole;
constexpr int kIndentRole = Qt::UserRole + 1;
constexpr int kIndentStep = 16;
constexpr int32_t kCalcFieldImage = 955;

// Field rows of a list with separators stand one step in.
class TIndentDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // setLeft moves the left edge and leaves the right one, so an indented cell gets narrower
  // instead of running into the next column. Level 1 gives a shift of 1 * 16 = 16 pixels, level 0
  // none.
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    // Option is const, so the rectangle is shifted in a copy, which the base class then paints
    // with.
    QStyleOptionViewItem option(Option);
    if (Index.column() == 0 && Index.data(kIndentRole).toInt() > 0)
      option.rect.setLeft(option.rect.left() + kIndentStep * Index.data(kIndentRole).toInt());
    QStyledItemDelegate::paint(Painter, option, Index);
  }
};

// The default view of a calculated field's data type.
TFieldView ViewForType(TFieldType Type) {
  // A type not named here falls to the binary view, and so would a new one until it gets a case.
  // The two memo types differ: ftMemo opens as plain memo, ftFmtMemo as rich text.
  switch (Type) {
    case ftString: case ftFixedChar: case ftWideString: return fvString;
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: return fvInteger;
    case ftBoolean: return fvCheck;
    case ftFloat: case ftCurrency: case ftBCD: return fvFloat;
    case ftDate: case ftTime: case ftDateTime: return fvDateTime;
    case ftMemo: return fvMemo;
    case ftFmtMemo: return fvRichEdit;
    case ftGraphic: return fvImage;
    default: return fvBinary;
  }
}

// Owner is the parent and so deletes the action. Adding the action to Owner as well lets its
// shortcut work in the window even if no toolbar or menu shows it.
QAction* NewAction(QWidget* Owner, const QString& Caption, const QString& Hint, const char* Name) {
  auto* a = new QAction(Caption, Owner);
  a->setObjectName(QString::fromLatin1(Name));
  a->setToolTip(Hint);
  a->setStatusTip(Hint);
  Owner->addAction(a);
  return a;
}

}  // namespace

// ---------------------------------------------------------------- TBrowserItemsForm

TBrowserItemsForm::TBrowserItemsForm(QWidget* Parent)
    : QDialog(Parent), FBrowserItems(std::make_unique<TBrowserItems>()), FDataSource(std::make_unique<TDataSource>()) {
  setWindowTitle(QStringLiteral("Главные элементы просмотра"));
  BrowserMakeDefault = NewAction(this, QStringLiteral("&Поля по умолчанию"), QStringLiteral("Установить поля\nпо умолчанию"),
                                 "BrowserMakeDefault");
  BrowserItemAdd = NewAction(this, QStringLiteral("&Добавить поле..."), QStringLiteral("Добавить\nполе"), "BrowserItemAdd");
  BrowserItemSeparator = NewAction(this, QStringLiteral("Добавить разделитель..."), QStringLiteral("Добавить\nразделитель"),
                                   "BrowserItemSeparator");
  BrowserItemProperties = NewAction(this, QStringLiteral("&Свойства поля..."), QStringLiteral("Свойства\nполя"),
                                    "BrowserItemProperties");
  BrowserItemDelete = NewAction(this, QStringLiteral("Удалить"), QStringLiteral("Удалить\nполе"), "BrowserItemDelete");
  CalcFieldAdd = NewAction(this, QStringLiteral("&Добавить..."), QStringLiteral("Добавить вычисляемое поле"), "CalcFieldAdd");
  CalcFieldEdit = NewAction(this, QStringLiteral("&Изменить..."), QStringLiteral("Изменить вычисляемое поле"), "CalcFieldEdit");
  CalcFieldRemove = NewAction(this, QStringLiteral("&Удалить"), QStringLiteral("Удалить вычисляемое поле"), "CalcFieldRemove");

  auto* layout = new QVBoxLayout(this);
  ToolBar = new QToolBar(this);
  // The toolbar and the list's context menu share the same action objects, so one setEnabled in
  // UpdateActions greys a command in both places.
  for (QAction* a : {BrowserMakeDefault, BrowserItemAdd, BrowserItemSeparator, BrowserItemProperties, BrowserItemDelete})
    ToolBar->addAction(a);
  ToolBar->addSeparator();
  for (QAction* a : {CalcFieldAdd, CalcFieldEdit, CalcFieldRemove}) ToolBar->addAction(a);
  layout->addWidget(ToolBar);

  Splitter = new QSplitter(Qt::Vertical, this);
  ListItems = new QTreeWidget(Splitter);
  ListItems->setObjectName(QStringLiteral("ListItems"));
  ListItems->setHeaderLabels({QStringLiteral("Название"), QStringLiteral("Поле")});
  ListItems->setRootIsDecorated(false);
  ListItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListItems->setSelectionBehavior(QAbstractItemView::SelectRows);
  // setItemDelegate does not take ownership; the list is passed as parent so that the delegate is
  // deleted with it.
  ListItems->setItemDelegate(new TIndentDelegate(ListItems));
  // With this policy Qt builds the context menu from the widget's own actions, which is why they
  // are added to the list below and not only to the toolbar.
  ListItems->setContextMenuPolicy(Qt::ActionsContextMenu);
  for (QAction* a : {BrowserMakeDefault, BrowserItemAdd, BrowserItemSeparator, BrowserItemProperties, BrowserItemDelete})
    ListItems->addAction(a);
  ListCalcFields = new QTreeWidget(Splitter);
  ListCalcFields->setObjectName(QStringLiteral("ListCalcFields"));
  ListCalcFields->setHeaderLabels({QStringLiteral("Поле"), QStringLiteral("Выражение")});
  ListCalcFields->setRootIsDecorated(false);
  ListCalcFields->setContextMenuPolicy(Qt::ActionsContextMenu);
  for (QAction* a : {CalcFieldAdd, CalcFieldEdit, CalcFieldRemove}) ListCalcFields->addAction(a);
  layout->addWidget(Splitter, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ButtonOk = new QPushButton(QStringLiteral("OK"), this);
  ButtonOk->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonCancel);
  layout->addLayout(buttons);
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

  connect(BrowserMakeDefault, &QAction::triggered, this, [this] { MakeDefaultExecute(); });
  connect(BrowserItemAdd, &QAction::triggered, this, [this] { ItemAddExecute(); });
  connect(BrowserItemSeparator, &QAction::triggered, this, [this] { SeparatorExecute(); });
  connect(BrowserItemProperties, &QAction::triggered, this, [this] { ItemPropertiesExecute(); });
  connect(BrowserItemDelete, &QAction::triggered, this, [this] { ItemDeleteExecute(); });
  connect(CalcFieldAdd, &QAction::triggered, this, [this] { CalcFieldAddExecute(); });
  connect(CalcFieldEdit, &QAction::triggered, this, [this] { CalcFieldEditExecute(); });
  connect(CalcFieldRemove, &QAction::triggered, this, [this] { CalcFieldRemoveExecute(); });
  connect(ListItems, &QTreeWidget::itemDoubleClicked, this, [this] { ItemPropertiesExecute(); });
  connect(ListItems, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
  connect(ListCalcFields, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
  // Ticking a row shows or hides its item (not while the list is refilled).
  connect(ListItems, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Row, int Column) {
    // Filling a row raises this signal too, for the check state and for the data of both columns.
    // Without the flag a half-filled row, whose position is not stored yet, would read as position
    // 0 and change the first item.
    if (FListChanging || Column != 0) return;
    const int32_t index = Row->data(0, kPositionRole).toInt();
    if (index >= 0 && index < FBrowserItems->Count())
      FBrowserItems->Items(index)->SetVisible(Row->checkState(0) == Qt::Checked);
  });

  FStorage = new TStorage(this);
  FStorage->SetSection(QStringLiteral("TBrowserItemsForm"));
  FStorage->SetOptions(soPosition);
  // These widths are the fallback of RestoreSettings, which passes the current width as the
  // default for a value that is not stored.
  ListItems->setColumnWidth(0, 200);
  ListCalcFields->setColumnWidth(0, 200);
  resize(480, 420);
}

// Defined here and not in the header because TDataSource is only declared there, and unique_ptr
// needs the complete type to delete it.
TBrowserItemsForm::~TBrowserItemsForm() = default;

void TBrowserItemsForm::SetEtalonDataset(TDataSet* Value) {
  // The dataset is not owned: the form keeps a plain pointer, and the caller must keep the dataset
  // alive while the dialog is open.
  FEtalonDataset = Value;
  // The item dialog is given this data source, so it works with the same dataset that supplies the
  // default items.
  FDataSource->SetDataSet(Value);
  UpdateActions();
}

void TBrowserItemsForm::FillItems() {
  // Stays set until the rows are complete and the selection is restored, so that the itemChanged
  // handler does not take the filling for ticks made by the user.
  FListChanging = true;
  // Must be read before clear(), which destroys the rows and with them the current one.
  const int32_t keep = SelectedItem();
  ListItems->clear();
  // A first pass is needed because a separator anywhere in the list indents the field rows above
  // it as well as those below.
  bool separators = false;
  for (int32_t i = 0; i < FBrowserItems->Count(); ++i)
    if (FBrowserItems->Items(i)->FieldView() == fvSeparator) separators = true;
  for (int32_t i = 0; i < FBrowserItems->Count(); ++i) {
    TBrowserItem* item = FBrowserItems->Items(i);
    auto* row = new QTreeWidgetItem(ListItems, {item->DisplayName(), item->FieldName()});
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(0, item->Visible() ? Qt::Checked : Qt::Unchecked);
    row->setData(0, kPositionRole, i);
    // For example, in a list of a field, a separator and a field the levels are 1, 0, 1; without
    // the separator they are all 0.
    row->setData(0, kIndentRole, separators && item->FieldView() != fvSeparator ? 1 : 0);
    row->setData(1, kPositionRole, item->ImageIndex());
  }
  // If the last of five rows is deleted, keep is 4 and four items remain, so min(4, 3) selects row
  // 3. With keep at -1 nothing was selected and nothing gets selected now.
  if (FBrowserItems->Count() > 0 && keep >= 0) SelectItem(std::min(keep, FBrowserItems->Count() - 1));
  FListChanging = false;
  // Called outright because an empty list, or one without a selection, need not raise a selection
  // signal after the refill.
  UpdateActions();
}

void TBrowserItemsForm::FillCalcFields() {
  // Read before clear() for the same reason as in FillItems. No changing flag is needed, since
  // this list has no itemChanged handler.
  const int32_t keep = SelectedCalcField();
  ListCalcFields->clear();
  TCalcFields& calcs = FBrowserItems->CalcFields();
  for (int32_t i = 0; i < calcs.Count(); ++i) {
    auto* row = new QTreeWidgetItem(ListCalcFields, {calcs.Items(i)->FieldName(), calcs.Items(i)->Expression()});
    row->setData(0, kPositionRole, i);
    row->setData(1, kPositionRole, kCalcFieldImage);
  }
  // The position is capped as in FillItems: after the last of three fields is removed, min(2, 1)
  // makes row 1 current. An empty list is left without a current row.
  if (calcs.Count() > 0 && keep >= 0) ListCalcFields->setCurrentItem(ListCalcFields->topLevelItem(std::min(keep, calcs.Count() - 1)));
  UpdateActions();
}

void TBrowserItemsForm::SelectItem(int32_t Index) {
  // An index out of range leaves the present selection as it is.
  if (Index < 0 || Index >= ListItems->topLevelItemCount()) return;
  // The list allows extended selection, so rows selected earlier are dropped first to leave just
  // the wanted one.
  ListItems->clearSelection();
  ListItems->setCurrentItem(ListItems->topLevelItem(Index));
  // SelectedItem asks for a row that is both current and selected, so both states are set.
  ListItems->topLevelItem(Index)->setSelected(true);
}

int32_t TBrowserItemsForm::SelectedItem() const {
  QTreeWidgetItem* row = ListItems->currentItem();
  // A row can stay current after the user has deselected it; it then counts as no selection, and
  // the commands on an item are disabled.
  return row && row->isSelected() ? row->data(0, kPositionRole).toInt() : -1;
}

int32_t TBrowserItemsForm::SelectedCalcField() const {
  QTreeWidgetItem* row = ListCalcFields->currentItem();
  // Unlike SelectedItem, this asks only for a current row, whether or not it is selected.
  return row ? row->data(0, kPositionRole).toInt() : -1;
}

void TBrowserItemsForm::UpdateActions() {
  // Default items are derived from the fields of a dataset, so without one the command has nothing
  // to work from. The other two groups depend on a row in their own list.
  BrowserMakeDefault->setEnabled(FEtalonDataset != nullptr);
  const bool item = SelectedItem() >= 0;
  BrowserItemProperties->setEnabled(item);
  BrowserItemDelete->setEnabled(item);
  const bool calc = SelectedCalcField() >= 0;
  CalcFieldEdit->setEnabled(calc);
  CalcFieldRemove->setEnabled(calc);
}

void TBrowserItemsForm::MakeDefaultExecute() {
  if (!FEtalonDataset) return;
  MakeDefault(*FBrowserItems, FEtalonDataset);
  FillItems();
}

void TBrowserItemsForm::ItemAddExecute() {
  // The item is added before its dialog opens, because the dialog edits an existing item. A
  // cancelled dialog therefore has to delete it again.
  TBrowserItem* item = FBrowserItems->Add();
  if (!EditBrowserItemProperties(*item, FDataSource.get(), LinkedDataset, Interfaces)) {
    item->Delete();
    FillItems();
    return;
  }
  FillItems();
  // FillItems keeps the old position, so the new item, which stands last, is selected afterwards:
  // with four items that is row 3.
  SelectItem(FBrowserItems->Count() - 1);
}

void TBrowserItemsForm::SeparatorExecute() {
  // As in ItemAddExecute, the row exists before the dialog opens and is deleted on Cancel. The
  // text given here is what the dialog shows at first.
  TBrowserItem* item = FBrowserItems->AddSeparator(QStringLiteral("Разделитель"));
  if (!EditSeparatorProperties(*item)) {
    item->Delete();
    FillItems();
    return;
  }
  FillItems();
  SelectItem(FBrowserItems->Count() - 1);
}

void TBrowserItemsForm::ItemPropertiesExecute() {
  const int32_t index = SelectedItem();
  if (index < 0) return;
  TBrowserItem* item = FBrowserItems->Items(index);
  // The item's view decides the dialog: a separator has just a text and a visibility, and
  // EditSeparatorProperties would turn a field item into a separator on OK.
  const bool ok = item->FieldView() == fvSeparator
                      ? EditSeparatorProperties(*item)
                      : EditBrowserItemProperties(*item, FDataSource.get(), LinkedDataset, Interfaces);
  // A cancelled dialog needs no refill. After OK the name, field, tick or image may differ, so the
  // rows are built anew.
  if (ok) FillItems();
}

void TBrowserItemsForm::ItemDeleteExecute() {
  const int32_t index = SelectedItem();
  if (index < 0) return;
  FBrowserItems->Items(index)->Delete();
  // The items after the deleted one have moved up, so the positions stored in the rows are out of
  // date until this refill.
  FillItems();
}

void TBrowserItemsForm::CalcFieldAddExecute() {
  // The new field is edited in a local variable, so Cancel leaves neither a calculated field nor
  // an item behind.
  TCalcField field;
  if (!EditCalcFieldProperties(field)) return;
  FBrowserItems->CalcFields().Add()->Assign(field);
  // A calculated field also gets an item of its own, since the browser shows items and not the
  // list of calculated fields. Its view follows the data type, so an ftInteger field starts as
  // fvInteger.
  TBrowserItem* item = FBrowserItems->Add();
  item->SetFieldName(field.FieldName());
  item->SetDisplayName(CapitalizeName(field.FieldName()));
  item->SetFieldView(ViewForType(field.DataType()));
  FillItems();
  FillCalcFields();
}

void TBrowserItemsForm::CalcFieldEditExecute() {
  const int32_t index = SelectedCalcField();
  if (index < 0) return;
  TCalcField* field = FBrowserItems->CalcFields().Items(index);
  // Taken as a copy before the dialog, which edits the field in place; afterwards the old name
  // could no longer be compared.
  const QString before = field->FieldName();
  if (!EditCalcFieldProperties(*field)) return;
  // Items showing the field follow its new name; from no name, none do.
  if (!before.isEmpty() && field->FieldName() != before)
    for (int32_t i = 0; i < FBrowserItems->Count(); ++i)
      if (FBrowserItems->Items(i)->FieldName() == before) FBrowserItems->Items(i)->SetFieldName(field->FieldName());
  // Both lists are refilled, because a rename changes the field column of the items as well as the
  // calculated field's own row.
  FillItems();
  FillCalcFields();
}

void TBrowserItemsForm::CalcFieldRemoveExecute() {
  const int32_t index = SelectedCalcField();
  if (index < 0) return;
  FBrowserItems->CalcFields().Delete(index);
  // The items are not changed here, so only the list of calculated fields needs new positions.
  FillCalcFields();
}

void TBrowserItemsForm::SaveSettings() {
  try {
    FStorage->WriteInteger(QStringLiteral("BrowserItemsColumnWidth1"), ListItems->columnWidth(0));
    FStorage->WriteInteger(QStringLiteral("BrowserItemsColumnWidth2"), ListItems->columnWidth(1));
    FStorage->WriteInteger(QStringLiteral("CalcFieldsColumnWidth1"), ListCalcFields->columnWidth(0));
    FStorage->WriteInteger(QStringLiteral("CalcFieldsColumnWidth2"), ListCalcFields->columnWidth(1));
  } catch (const Exception&) {
    // Column widths are a convenience; settings that cannot be written lose them.
  }
}

void TBrowserItemsForm::RestoreSettings() {
  auto restore = [this](QTreeWidget* List, int Column, const QString& Name) {
    // The current width is the default, so a missing value leaves the column as it is.
    List->setColumnWidth(Column, FStorage->ReadInteger(Name, List->columnWidth(Column)));
  };
  restore(ListItems, 0, QStringLiteral("BrowserItemsColumnWidth1"));
  restore(ListItems, 1, QStringLiteral("BrowserItemsColumnWidth2"));
  restore(ListCalcFields, 0, QStringLiteral("CalcFieldsColumnWidth1"));
  restore(ListCalcFields, 1, QStringLiteral("CalcFieldsColumnWidth2"));
}

void TBrowserItemsForm::done(int r) {
  // OK, Cancel and closing the window all end in done(), so the widths are saved even when the
  // changes to the items are dropped.
  SaveSettings();
  QDialog::done(r);
}

bool EditBrowserItems(const QString& DatasetName, TBrowserItems& Items, TDataSet* EtalonDataset,
                      TDatabaseInterfaces* Interfaces, TLinkedDataset* LinkedDataset) {
  TBrowserItemsForm form;
  if (!DatasetName.isEmpty()) form.setWindowTitle(QStringLiteral("Элементы просмотра \"%1\"").arg(DatasetName));
  // The copy must be in place before FillItems and FillCalcFields below, which read nothing else.
  form.BrowserItems().Assign(&Items);
  form.SetEtalonDataset(EtalonDataset);
  form.Interfaces = Interfaces;
  form.LinkedDataset = LinkedDataset;
  form.RestoreSettings();
  form.FillItems();
  form.FillCalcFields();
  // Anything but OK leaves the caller's Items untouched, and the edited copy dies with the form.
  if (ui::ShowModal(form) != ui::mrOk) return false;
  Items.Assign(&form.BrowserItems());
  return true;
}

// ---------------------------------------------------------------- separators

TBrowserSeparatorForm::TBrowserSeparatorForm(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(QStringLiteral("Свойства разделителя"));
  auto* layout = new QVBoxLayout(this);
  EditText = new QLineEdit(this);
  EditText->setObjectName(QStringLiteral("EditText"));
  auto* label = new QLabel(QStringLiteral("Текст метки-разделителя:"), this);
  label->setBuddy(EditText);
  layout->addWidget(label);
  layout->addWidget(EditText);
  CheckVisible = new QCheckBox(QStringLiteral("Виден в диалоге/таблице"), this);
  CheckVisible->setObjectName(QStringLiteral("CheckVisible"));
  layout->addWidget(CheckVisible);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ButtonOk = new QPushButton(QStringLiteral("OK"), this);
  ButtonOk->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonCancel);
  layout->addLayout(buttons);
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool EditSeparatorProperties(TBrowserItem& Item) {
  TBrowserSeparatorForm form;
  form.EditText->setText(Item.DisplayName());
  form.CheckVisible->setChecked(Item.Visible());
  if (ui::ShowModal(form) != ui::mrOk) return false;
  // Set only after OK, as are the text and the visibility, so a cancelled dialog leaves an item of
  // any view unchanged.
  Item.SetFieldView(fvSeparator);
  Item.SetDisplayName(form.EditText->text());
  Item.SetVisible(form.CheckVisible->isChecked());
  return true;
}

void RegisterBrowserItemEditors() {
  TBrowserItemsComServices& services = BrowserItemsComServices();
  services.BrowserDataset = [](TBrowserItems& Items) -> TCustomADODataSet* {
    // The cast gives null for a dataset that is not an ADO one, so the caller gets null both for
    // that and for items without a browser.
    return Items.Browser() ? dynamic_cast<TCustomADODataSet*>(Items.Browser()->DataSet()) : nullptr;
  };
  services.EditItems = [](TBrowserItems& Items) {
    // No dataset is passed on this way in, so the command for default fields stays disabled.
    return EditBrowserItems(QString(), Items, nullptr, nullptr, nullptr);
  };
  services.EditItem = [](TBrowserItem& Item) {
    // The data source is reached through the item's list and that list's browser. If either is
    // missing, the dialog opens with a null source.
    TDataSource* source = Item.Owner() && Item.Owner()->Browser() ? Item.Owner()->Browser()->DataSource() : nullptr;
    EditBrowserItemProperties(Item, source, nullptr, nullptr);
  };
  services.EditCalcField = [](TCalcField& Field) { return EditCalcFieldProperties(Field); };
  services.AddDialog = [](TBrowserItems& Items) { tavex::AddDialog(Items); };
}

}  // namespace tavex
