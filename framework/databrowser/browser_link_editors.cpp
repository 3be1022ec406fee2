/*
 * Edits how a browser item is linked to other datasets, and which fields supply the parameters of
 * its lookup dataset. TBrowserLinkFrame holds the controls of one link: Setup fills them,
 * CheckSubMode adapts them to the link mode, and Apply reads them back. The two link dialogs wrap
 * that frame, and TBrowserItemLinksForm opens them for a list of conditional links and one default
 * link. Each level works on a copy, so a link accepted in an inner dialog is still dropped if the
 * outer one is cancelled. EditLookupParams builds its dialog from the parameters of the lookup
 * dataset and stores the chosen fields as one text in the item.
 */
#include "framework/databrowser/browser_link_editors.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "controls/inspector/property_tree.h"
#include "controls/properties/properties.h"
#include "controls/properties/text_kinds.h"
#include "framework/databrowser/db_selectors.h"
#include "framework/linkeddb/database_interface.h"
#include "framework/linkeddb/linked_ado.h"
#include "framework/linkeddb/linked_bde.h"
#include "framework/linkeddb/linked_database.h"
#include "framework/linkeddb/linked_datasets.h"
#include "framework/linkeddb/linked_params.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

const QString kNotSet = QStringLiteral("(Не задан)");

// With a buddy set, the letter after an ampersand in Text becomes a shortcut that moves the focus
// to Buddy.
QLabel* BuddyLabel(const QString& Text, QWidget* Buddy, QWidget* Parent) {
  auto* label = new QLabel(Text, Parent);
  label->setBuddy(Buddy);
  return label;
}

// A text box shows the window colour while it can be edited and the button
// face while it cannot.
void SetEditEnabled(QLineEdit* Edit, bool Enabled) {
  Edit->setEnabled(Enabled);
  QPalette palette = Edit->palette();
  // The colour comes from the style's standard palette and not from the box's own, whose Base may
  // already hold the button colour from an earlier call.
  palette.setColor(QPalette::Base, Edit->style()->standardPalette().color(Enabled ? QPalette::Base : QPalette::Button));
  Edit->setPalette(palette);
}

// Ok and Cancel are references to the caller's members and are set here. The returned row has no
// parent yet, so the caller has to add it to a layout of the dialog, which then owns it.
QHBoxLayout* OkCancel(QDialog* Dialog, QPushButton*& Ok, QPushButton*& Cancel, const QString& OkText = QStringLiteral("OK")) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  Ok = new QPushButton(OkText, Dialog);
  Ok->setObjectName(QStringLiteral("ButtonOk"));
  Ok->setDefault(true);
  Cancel = new QPushButton(QStringLiteral("Отмена"), Dialog);
  Cancel->setObjectName(QStringLiteral("ButtonCancel"));
  row->addWidget(Ok);
  row->addWidget(Cancel);
  QObject::connect(Ok, &QPushButton::clicked, Dialog, &QDialog::accept);
  QObject::connect(Cancel, &QPushButton::clicked, Dialog, &QDialog::reject);
  return row;
}

}  // namespace

// ---------------------------------------------------------------- TBrowserLinkFrame

TBrowserLinkFrame::TBrowserLinkFrame(QWidget* Parent) : QWidget(Parent) {
  auto* grid = new QGridLayout(this);
  InterfaceSelector = new TInterfaceSelector(this);
  InterfaceSelector->setObjectName(QStringLiteral("InterfaceSelector"));
  DatabaseSelector = new TDatabaseSelector(this);
  DatabaseSelector->setObjectName(QStringLiteral("DatabaseSelector"));
  ComboLinkDataset = new TDataSetSelector(this);
  ComboLinkDataset->setObjectName(QStringLiteral("ComboLinkDataset"));
  ComboLinkField = new TDataFieldSelector(this);
  ComboLinkField->setObjectName(QStringLiteral("ComboLinkField"));
  EditFilter = new QLineEdit(this);
  EditFilter->setObjectName(QStringLiteral("EditFilter"));
  ComboInterDataset = new TDataSetSelector(this);
  ComboInterDataset->setObjectName(QStringLiteral("ComboInterDataset"));
  ComboInterMasterField = new TDataFieldSelector(this);
  ComboInterMasterField->setObjectName(QStringLiteral("ComboInterMasterField"));
  ComboInterDetailField = new TDataFieldSelector(this);
  ComboInterDetailField->setObjectName(QStringLiteral("ComboInterDetailField"));

  // An empty interface or database of a link means the current one: nothing
  // is chosen for it on its own.
  InterfaceSelector->SetAutoSelect(false);
  DatabaseSelector->SetAutoSelect(false);
  ComboLinkDataset->SetAutoSelect(false);
  ComboInterDataset->SetAutoSelect(false);
  ComboLinkField->SetAutoSelect(false);
  ComboInterMasterField->SetAutoSelect(false);
  ComboInterDetailField->SetAutoSelect(false);
  // Gives both dataset selectors an entry for no dataset, so a link can be cleared again after one
  // was chosen.
  ComboLinkDataset->SetNoneText(kNotSet);
  ComboInterDataset->SetNoneText(kNotSet);
  // The chain runs from interface to database to linked dataset to link field. The intermediate
  // dataset is not part of it, so DatabaseChanged hands it the database, and InterDatasetChanged
  // supplies the detail field selector, which has no chain either.
  InterfaceSelector->SetDatabaseSelector(DatabaseSelector);
  DatabaseSelector->SetDatasetSelector(ComboLinkDataset);
  ComboLinkDataset->SetDataFieldSelector(ComboLinkField);
  ComboInterDataset->SetDataFieldSelector(ComboInterMasterField);

  LabelLinkField = BuddyLabel(QStringLiteral("Поле &связи:"), ComboLinkField, this);
  LabelFilter = BuddyLabel(QStringLiteral("Фильтр:"), EditFilter, this);
  LabelInterDataset = BuddyLabel(QStringLiteral("Про&межуточный набор данных:"), ComboInterDataset, this);
  LabelInterMasterField = BuddyLabel(QStringLiteral("Поля с&вязи с глав. и подчин.набором:"), ComboInterMasterField, this);
  grid->addWidget(BuddyLabel(QStringLiteral("&Интерфейс:"), InterfaceSelector, this), 0, 0);
  grid->addWidget(InterfaceSelector, 0, 1, 1, 2);
  grid->addWidget(BuddyLabel(QStringLiteral("&База данных:"), DatabaseSelector, this), 1, 0);
  grid->addWidget(DatabaseSelector, 1, 1, 1, 2);
  grid->addWidget(BuddyLabel(QStringLiteral("&Подчиненный набор данных:"), ComboLinkDataset, this), 2, 0);
  grid->addWidget(ComboLinkDataset, 2, 1, 1, 2);
  grid->addWidget(LabelLinkField, 3, 0);
  grid->addWidget(ComboLinkField, 3, 1, 1, 2);
  grid->addWidget(LabelFilter, 4, 0);
  grid->addWidget(EditFilter, 4, 1, 1, 2);
  grid->addWidget(LabelInterDataset, 5, 0);
  grid->addWidget(ComboInterDataset, 5, 1, 1, 2);
  grid->addWidget(LabelInterMasterField, 6, 0);
  grid->addWidget(ComboInterMasterField, 6, 1);
  grid->addWidget(ComboInterDetailField, 6, 2);

  // A change at one level runs the handlers of the levels below it. A new interface thus passes
  // through DatabaseChanged and reaches Changed at least twice, so a receiver of OnChange must
  // cope with several calls for one choice.
  InterfaceSelector->OnChange = [this](QObject*) { InterfaceChanged(); };
  DatabaseSelector->OnChange = [this](QObject*) { DatabaseChanged(); };
  ComboLinkDataset->OnChange = [this](QObject*) { LinkDatasetChanged(); };
  ComboInterDataset->OnChange = [this](QObject*) { InterDatasetChanged(); };
  // editTextChanged reports typed text as well as a picked entry, so a field name entered by hand
  // counts as a change too.
  for (QComboBox* field : {static_cast<QComboBox*>(ComboLinkField), static_cast<QComboBox*>(ComboInterMasterField),
                           static_cast<QComboBox*>(ComboInterDetailField)})
    connect(field, &QComboBox::editTextChanged, this, [this] { Changed(); });
  connect(EditFilter, &QLineEdit::textChanged, this, [this] { Changed(); });
}

void TBrowserLinkFrame::Changed() {
  // Setup sets many controls whose handlers end here; the flag keeps those from being reported as
  // changes by the user.
  if (!FSettingUp && OnChange) OnChange(this);
}

void TBrowserLinkFrame::Setup(const TDatasetLinkVariant& Link, TDatabaseInterface* ACurrentInterface,
                              TLinkedDatabase* ACurrentDatabase, TDatabaseInterfaces* AInterfaces) {
  // Covers the whole method, including the direct calls of the handlers below, and is cleared only
  // after the last control is set.
  FSettingUp = true;
  // Kept for later: InterfaceChanged and DatabaseChanged fall back to these two when the user
  // leaves the interface or the database empty.
  FCurrentInterface = ACurrentInterface;
  FCurrentDatabase = ACurrentDatabase;
  // The order goes from the outer source to the inner one: a selector gets its interfaces,
  // database or dataset first and the id or name to select after that.
  InterfaceSelector->SetInterfaces(AInterfaces);
  InterfaceSelector->SetCurrentInterface(ACurrentInterface);
  InterfaceSelector->SetInterfaceID(Link.LinkInterfaceID);
  // A link that names no interface uses the current one, so the database selector still has
  // databases to offer while the interface box itself stays empty.
  if (!InterfaceSelector->DBInterface()) DatabaseSelector->SetDBInterface(ACurrentInterface);
  DatabaseSelector->SetCurrentDatabase(ACurrentDatabase);
  DatabaseSelector->SetDatabaseID(Link.LinkDatabaseID);
  // The datasets come from the link's database when it names one that is
  // there, else from the current database.
  TLinkedDatabase* database = DatabaseSelector->Database() ? DatabaseSelector->Database() : ACurrentDatabase;
  ComboLinkDataset->SetDatabase(database);
  ComboLinkDataset->SetDatasetID(Link.LinkDatasetID);
  // Called directly so that the enabling of the field and filter fits this link even if the
  // selector reported no change, as when two links in a row have the same dataset.
  LinkDatasetChanged();
  ComboLinkField->SetFieldName(Link.LinkField);
  EditFilter->setText(Link.LinkFilter);
  ComboInterDataset->SetDatabase(database);
  ComboInterDataset->SetDatasetID(Link.InterDatasetID);
  // Must run before the two names below are set, as it gives both field selectors their dataset.
  InterDatasetChanged();
  ComboInterMasterField->SetFieldName(Link.InterMasterField);
  ComboInterDetailField->SetFieldName(Link.InterDetailField);
  FSettingUp = false;
}

// Writes all parts of a link except its Condition, which belongs to the conditional dialog.
// Controls that are disabled are read as well, so a field or filter kept in a greyed box stays in
// the link.
void TBrowserLinkFrame::Apply(TDatasetLinkVariant& Link) const {
  Link.LinkInterfaceID = InterfaceSelector->InterfaceID();
  Link.LinkDatabaseID = DatabaseSelector->DatabaseID();
  Link.LinkDatasetID = ComboLinkDataset->DatasetID();
  Link.LinkField = ComboLinkField->FieldName();
  Link.LinkFilter = EditFilter->text();
  Link.InterDatasetID = ComboInterDataset->DatasetID();
  Link.InterMasterField = ComboInterMasterField->FieldName();
  Link.InterDetailField = ComboInterDetailField->FieldName();
}

void TBrowserLinkFrame::CheckSubMode(TBrowserSubMode SubMode) {
  // The intermediate dataset and its two fields describe a join through a third dataset, which
  // only the many-to-many mode has. In the other modes all five controls are off.
  const bool manyToMany = SubMode == smManyToMany;
  for (QWidget* w : std::initializer_list<QWidget*>{ComboInterDataset, LabelInterDataset, ComboInterMasterField,
                                                     ComboInterDetailField, LabelInterMasterField})
    w->setEnabled(manyToMany);
}

void TBrowserLinkFrame::InterfaceChanged() {
  // An empty interface means the current one, so the databases offered are those of the current
  // interface. DatabaseChanged then carries the new state down to the datasets.
  if (!InterfaceSelector->DBInterface()) DatabaseSelector->SetDBInterface(FCurrentInterface);
  DatabaseChanged();
}

void TBrowserLinkFrame::DatabaseChanged() {
  // The chain has already passed on the chosen database; if there is none, the current one takes
  // its place.
  if (!ComboLinkDataset->Database()) ComboLinkDataset->SetDatabase(FCurrentDatabase);
  // Both dataset selectors always get the same database here, the one just settled for the linked
  // dataset.
  ComboInterDataset->SetDatabase(ComboLinkDataset->Database());
  LinkDatasetChanged();
  InterDatasetChanged();
}

void TBrowserLinkFrame::LinkDatasetChanged() {
  // A link field and a filter mean something only for a chosen dataset. Without one they are
  // disabled, but their texts are not erased.
  const bool chosen = ComboLinkDataset->Dataset() != nullptr;
  ComboLinkField->setEnabled(chosen);
  LabelLinkField->setEnabled(chosen);
  LabelFilter->setEnabled(chosen);
  SetEditEnabled(EditFilter, chosen);
  Changed();
}

void TBrowserLinkFrame::InterDatasetChanged() {
  TLinkedDataset* inter = ComboInterDataset->Dataset();
  // Both fields belong to the intermediate dataset: one ties it to the master, the other to the
  // detail. With no dataset chosen both selectors are given null.
  ComboInterMasterField->SetDataset(inter);
  ComboInterDetailField->SetDataset(inter);
  // isEnabled brings in the mode set by CheckSubMode: outside many-to-many the dataset selector is
  // off, so a change of database cannot switch its fields on again.
  const bool chosen = inter != nullptr && ComboInterDataset->isEnabled();
  ComboInterMasterField->setEnabled(chosen);
  ComboInterDetailField->setEnabled(chosen);
  LabelInterMasterField->setEnabled(chosen);
  Changed();
}

// ---------------------------------------------------------------- the two link dialogs

TBrowserItemLinkForm::TBrowserItemLinkForm(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(QStringLiteral("Связь по умолчанию"));
  auto* layout = new QVBoxLayout(this);
  Frame = new TBrowserLinkFrame(this);
  layout->addWidget(Frame);
  layout->addLayout(OkCancel(this, ButtonOk, ButtonCancel));
}

TBrowserItemConditionalLinkForm::TBrowserItemConditionalLinkForm(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(QStringLiteral("Условная связь"));
  auto* layout = new QVBoxLayout(this);
  ComboCondition = new QComboBox(this);
  ComboCondition->setObjectName(QStringLiteral("ComboCondition"));
  // Editable, so that the condition can be any text; the entries added by EditConditionalLink are
  // only suggestions.
  ComboCondition->setEditable(true);
  layout->addWidget(BuddyLabel(QStringLiteral("&Условие связи по атрибутам:"), ComboCondition, this));
  layout->addWidget(ComboCondition);
  Frame = new TBrowserLinkFrame(this);
  layout->addWidget(Frame);
  layout->addLayout(OkCancel(this, ButtonOk, ButtonCancel));
}

bool EditDefaultLink(TDatasetLinkVariant& Link, TBrowserSubMode SubMode, TDatabaseInterface* CurrentInterface,
                     TDatabaseInterfaces* Interfaces, TLinkedDatabase* CurrentDatabase) {
  TBrowserItemLinkForm form;
  // Setup comes before CheckSubMode because it enables the intermediate fields by the dataset
  // alone, and the mode must have the last word.
  form.Frame->Setup(Link, CurrentInterface, CurrentDatabase, Interfaces);
  form.Frame->CheckSubMode(SubMode);
  if (ui::ShowModal(form) != ui::mrOk) return false;
  // Link is written only here, after OK, so a false result means that it is unchanged.
  form.Frame->Apply(Link);
  return true;
}

bool EditConditionalLink(TDatasetLinkVariant& Link, TBrowserSubMode SubMode, const QStringList& Conditions,
                         TDatabaseInterfaces* Interfaces, TLinkedDatabase* CurrentDatabase,
                         TDatabaseInterface* CurrentInterface) {
  TBrowserItemConditionalLinkForm form;
  // The entries are added before the text is set: the first item put into an empty combo box
  // becomes current and would replace the link's condition.
  form.ComboCondition->addItems(Conditions);
  form.ComboCondition->setEditText(Link.Condition);
  form.Frame->Setup(Link, CurrentInterface, CurrentDatabase, Interfaces);
  form.Frame->CheckSubMode(SubMode);
  if (ui::ShowModal(form) != ui::mrOk) return false;
  form.Frame->Apply(Link);
  // Apply leaves the condition alone, so it is taken from the combo box separately. currentText
  // gives what was typed, even if it matches no entry.
  Link.Condition = form.ComboCondition->currentText();
  return true;
}

// ---------------------------------------------------------------- the list of links

TBrowserItemLinksForm::TBrowserItemLinksForm(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(QStringLiteral("Множественные связи"));
  auto* layout = new QGridLayout(this);
  Grid = new QTableWidget(this);
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setColumnCount(4);
  Grid->setHorizontalHeaderLabels(
      {QStringLiteral("N"), QStringLiteral("Условие связи"), QStringLiteral("Связанный набор"), QStringLiteral("Поле связи")});
  const int widths[] = {30, 120, 160, 191};
  for (int c = 0; c < 4; ++c) Grid->setColumnWidth(c, widths[c]);
  Grid->verticalHeader()->hide();
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  // Cells are for reading only; a link is changed through the dialog that EditLink opens.
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setWordWrap(false);
  Grid->setTextElideMode(Qt::ElideRight);
  layout->addWidget(BuddyLabel(QStringLiteral("Варианты связей:"), Grid, this), 0, 0);
  // The grid starts below its label and spans rows 1 to 5. The buttons in rows 1 to 4 stand beside
  // it, and the OK row follows in row 6 across both columns.
  layout->addWidget(Grid, 1, 0, 5, 1);
  auto button = [this, layout](const QString& Text, const char* Name, int Row) {
    auto* b = new QPushButton(Text, this);
    b->setObjectName(QString::fromLatin1(Name));
    layout->addWidget(b, Row, 1);
    return b;
  };
  ButtonAdd = button(QStringLiteral("Добавить..."), "ButtonAdd", 1);
  ButtonEdit = button(QStringLiteral("Изменить..."), "ButtonEdit", 2);
  ButtonDelete = button(QStringLiteral("Удалить"), "ButtonDelete", 3);
  ButtonDefault = button(QStringLiteral("По умолчанию..."), "ButtonDefault", 4);
  layout->addLayout(OkCancel(this, ButtonOk, ButtonCancel), 6, 0, 1, 2);
  connect(ButtonAdd, &QPushButton::clicked, this, [this] { AddLink(); });
  connect(ButtonEdit, &QPushButton::clicked, this, [this] { EditLink(); });
  connect(ButtonDelete, &QPushButton::clicked, this, [this] { DeleteLink(); });
  connect(ButtonDefault, &QPushButton::clicked, this, [this] { EditDefault(); });
  connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] {
    // An empty list still shows one blank row, and a double click on that row finds no link.
    if (SelectedLink() >= 0) EditLink();
  });
  connect(Grid, &QTableWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
}

void TBrowserItemLinksForm::FillGrid() {
  // Read before the row count changes, since removing rows can move the current cell.
  const int keep = Grid->currentRow();
  // The datasets of the database, by id, for the names shown.
  auto datasetName = [this](int32_t Id) {
    // Without a database, or with an id that none of its datasets has, the cell shows no name; the
    // link itself keeps its id.
    if (!LinkedDatabase) return QString();
    for (const auto& [name, set] : LinkedDatabase->GetDatasets())
      if (set->ID() == Id) return name;
    return QString();
  };
  // At least one row is always made, so an empty list appears as a single blank line and the clamp
  // below has a valid upper bound of 0.
  const int rows = std::max<int>(1, int(MultiLinks.size()));
  Grid->setRowCount(rows);
  for (int r = 0; r < rows; ++r) {
    // False just for the blank row of an empty list. Each read of MultiLinks below hangs on it,
    // because element 0 does not exist then.
    const bool has = r < int(MultiLinks.size());
    auto* number = new QTableWidgetItem(has ? QString::number(r + 1) : QString());
    number->setTextAlignment(Qt::AlignCenter);
    // The table takes ownership of the item and deletes the one that stood in the cell, so a
    // refill leaks nothing.
    Grid->setItem(r, 0, number);
    // The texts stand one blank in from the cell's edge, centred vertically.
    const QString texts[] = {has ? MultiLinks[size_t(r)].Condition : QString(),
                             has ? datasetName(MultiLinks[size_t(r)].LinkDatasetID) : QString(),
                             has ? MultiLinks[size_t(r)].LinkField : QString()};
    for (int c = 0; c < 3; ++c) {
      auto* cell = new QTableWidgetItem(has ? QLatin1Char(' ') + texts[c] : QString());
      cell->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      // Column 0 holds the number, so text c goes to column c + 1: the condition to 1, the dataset
      // to 2, the field to 3.
      Grid->setItem(r, c + 1, cell);
    }
  }
  // After the last of three links is deleted, keep is 2 and two rows remain, so clamp(2, 0, 1)
  // selects row 1. On the first fill keep is -1 and row 0 is selected.
  Grid->setCurrentCell(std::clamp(keep, 0, rows - 1), 0);
  // Called outright because the current cell may not change: when the only link is deleted, row 0
  // stays current but is now blank, and the two buttons must go off.
  UpdateButtons();
}

int32_t TBrowserItemLinksForm::SelectedLink() const {
  const int row = Grid->currentRow();
  // The bound is the number of links and not of rows, so the blank row of an empty list gives -1.
  return row >= 0 && row < int(MultiLinks.size()) ? row : -1;
}

void TBrowserItemLinksForm::UpdateButtons() {
  // Adding and editing the default link need no selected row, so those two buttons stay enabled.
  const bool has = SelectedLink() >= 0;
  ButtonEdit->setEnabled(has);
  ButtonDelete->setEnabled(has);
}

void TBrowserItemLinksForm::AddLink() {
  TDatasetLinkVariant link;
  link.LinkDatasetID = -1;
  // The link is still local, so Cancel leaves the list as it was. The master's field names are the
  // suggestions for the condition.
  if (!EditConditionalLink(link, SubMode, MasterFieldNames, Interfaces, LinkedDatabase, LinkedInterface)) return;
  MultiLinks.push_back(link);
  FillGrid();
  // FillGrid keeps the row that was current, so the new link is selected after it: with three
  // links now in the list, row 2.
  Grid->setCurrentCell(int(MultiLinks.size()) - 1, 0);
}

void TBrowserItemLinksForm::EditLink() {
  const int32_t index = SelectedLink();
  if (index < 0) return;
  // Edited as a copy and put back at the same index only after OK, so the order of the links does
  // not change.
  TDatasetLinkVariant link = MultiLinks[size_t(index)];
  if (!EditConditionalLink(link, SubMode, MasterFieldNames, Interfaces, LinkedDatabase, LinkedInterface)) return;
  MultiLinks[size_t(index)] = link;
  FillGrid();
}

void TBrowserItemLinksForm::DeleteLink() {
  const int32_t index = SelectedLink();
  if (index < 0) return;
  // SelectedLink has checked the index against the list, so the iterator points at an existing
  // link.
  MultiLinks.erase(MultiLinks.begin() + index);
  FillGrid();
}

void TBrowserItemLinksForm::EditDefault() {
  TDatasetLinkVariant link = DefaultLink;
  // The default link has no row in the grid, so nothing needs to be refilled.
  if (EditDefaultLink(link, SubMode, LinkedInterface, Interfaces, LinkedDatabase)) DefaultLink = link;
}

bool EditBrowserItemLinks(TBrowserItem& Item, TBrowserSubMode SubMode, const QStringList& MasterFieldNames,
                          TDatabaseInterfaces* Interfaces, TLinkedDatabase* Database, TDatabaseInterface* Interface) {
  TBrowserItemLinksForm form;
  form.Interfaces = Interfaces;
  form.LinkedDatabase = Database;
  form.LinkedInterface = Interface;
  // Both kinds of link are copied into the form. The inner dialogs change these copies, and the
  // item gets them only after OK here.
  form.DefaultLink = Item.DefaultLink();
  form.MultiLinks = Item.MultiLinks();
  form.MasterFieldNames = MasterFieldNames;
  form.SubMode = SubMode;
  // Must follow the assignments above: the grid reads MultiLinks for its rows and LinkedDatabase
  // for the dataset names.
  form.FillGrid();
  if (ui::ShowModal(form) != ui::mrOk) return false;
  Item.DefaultLink() = form.DefaultLink;
  Item.MultiLinks() = form.MultiLinks;
  return true;
}

// ---------------------------------------------------------------- lookup parameters

TBrDictParams::TBrDictParams(QWidget* Parent) : QDialog(Parent) {
  auto* layout = new QVBoxLayout(this);
  Tree = new TPropertyTree(this);
  Tree->setObjectName(QStringLiteral("Tree"));
  layout->addWidget(Tree);
  layout->addLayout(OkCancel(this, ButtonOk, ButtonCancel, QStringLiteral("ОК")));
  resize(360, 280);
}

namespace {

// The parameter holder of a lookup dataset that has parameters here.
TLinkedParams* LookupParamsOf(TLinkedDataset* Dataset) {
  // dynamic_cast of a null pointer gives null, so a null Dataset falls through all four tests and
  // returns null, as does a dataset of another kind.
  if (auto* p = dynamic_cast<TLinkedBDEStoredProc*>(Dataset)) return &p->Params();
  if (auto* p = dynamic_cast<TLinkedBDEQuery*>(Dataset)) return &p->Params();
  if (auto* p = dynamic_cast<TLinkedADOStoredProc*>(Dataset)) return &p->Params();
  if (auto* p = dynamic_cast<TLinkedADOQuery*>(Dataset)) return &p->Params();
  return nullptr;
}

}  // namespace

bool EditLookupParams(TBrowserItem& Item, TLinkedDataset* BrowserDataset) {
  // The lookup dataset is searched for in the database of the browser's dataset, so without either
  // there is nothing to edit.
  if (!BrowserDataset || !BrowserDataset->LinkedDatabase()) return false;
  TLinkedDataset* lookup = BrowserDataset->LinkedDatabase()->FindDataset(Item.LookupDatasetID());
  TLinkedParams* params = LookupParamsOf(lookup);
  // Covers a lookup dataset that was not found, one of a kind without parameters and one without a
  // parameter list. No dialog opens, and the item stays as it is.
  if (!params || !params->Parameters()) return false;

  QStringList fields;
  if (auto* base = dynamic_cast<TLinkedDatasetBase*>(BrowserDataset)) {
    auto opened = base->Open(true);
    // If the dataset is of another kind or does not open, the dialog still appears, but its rows
    // have no field names to offer.
    if (opened) fields = opened->FieldNames();
  }
  TBrDictParams form;
  form.setWindowTitle(QStringLiteral("Параметры справочника \"%1\"").arg(BrowserDataset->Name()));
  const QStringList parts = Item.LookupParams().split(QLatin1Char(';'));
  std::vector<TPropertyTextCombo*> rows;
  TTreeProperties* tree = form.Tree->Properties();
  tree->BeginUpdate();
  for (int i = 0; i < params->Parameters()->Count(); ++i) {
    const TParameter& p = params->Parameters()->Items(i);
    // Return values and pure outputs come from the server and take no field. They get no row, so
    // the number of a row can be lower than the index of its parameter.
    if (p.Direction() == pdReturnValue || p.Direction() == pdOutput) continue;
    // Counted from the rows made so far and not from i, so the ids run 1, 2, 3 without gaps when a
    // parameter is skipped. The second number of each pair tells the group from its combo.
    const int32_t id = int32_t(rows.size()) + 1;
    TProperties* group = tree->AddMain(QStringLiteral("Параметр %1").arg(p.Name()), {id, 1})->SubProperties();
    // When the stored text has fewer parts than there are rows, the last part is repeated: "A;B"
    // gives three rows the start values A, B and B. split returns at least one part here, so the
    // index never falls below 0.
    const QString start = parts.value(std::min<qsizetype>(qsizetype(rows.size()), parts.size() - 1));
    rows.push_back(group->AddTextCombo(QStringLiteral("Значение из поля"), start, fields, {id, 2}));
  }
  tree->EndUpdate(false);
  // The item is still untouched at this point, so Cancel keeps its old parameter text.
  if (ui::ShowModal(form) != ui::mrOk) return false;
  QString text;
  for (TPropertyTextCombo* row : rows) {
    const QString value = row->AsString();
    if (!text.isEmpty()) text += QLatin1Char(';');
    text += value;
  }
  Item.SetLookupParams(text);
  return true;
}

}  // namespace tavex
