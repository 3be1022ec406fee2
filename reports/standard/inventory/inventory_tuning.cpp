/*
 * Runs the dialog in which the user picks, per object kind, whether its block is reported, which
 * fields it shows and in what order. The form keeps one record per kind in Tabs, while a single
 * set of widgets shows the record FTab points at; switching tabs stores the widgets into the old
 * record and loads the new one. FShowing mutes the handlers while code, not the user, changes the
 * tab bar or the title chooser. Callers fill Tabs, call FormShow, run the form modally and read
 * Tabs back. One entry point loads and saves the choices in the registry, the other works only on
 * its arguments.
 */
#include "reports/standard/inventory/inventory_tuning.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "platform/registry/registry.h"
#include "platform/ui/dialogs.h"
#include "plugin/helptopics/help_routing.h"
#include "reports/standard/settings/report_settings.h"
#include "reports/standard/settings/report_settings_more.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

// Each kind's values lie under this key in a section named by its caption, so a changed caption
// starts again from the defaults.
QString InventoryTuningKey() { return QStringLiteral("Software\\TavexSoft\\TavexPower\\Reports\\Inventory"); }

// True for a run on a single object such as a line. A net, a substation or no object at all gives
// false, since those runs can cover several kinds and leave the choice of kinds to the user.
bool IsInventoryObjectRun(IPowerObject* CurrentObject) {
  if (!CurrentObject) return false;
  const PowerObjectTypesConstants type = CurrentObject->ObjectTypeID();
  return type != potPowerNet && type != potSubStation;
}

namespace {

// "3,0,5," -> 3, 0, 5; pieces that are no number are skipped.
QList<int32_t> NumberList(const QString& Text) {
  QList<int32_t> numbers;
  for (const QString& piece : Text.split(u',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int32_t n = piece.trimmed().toInt(&ok);
    if (ok) numbers << n;
  }
  return numbers;
}

// Leaves a comma after the last number too: 3, 0, 5 becomes "3,0,5,". NumberList skips the empty
// piece this makes, so the text reads back to the same list.
QString NumberListText(const QList<int32_t>& Numbers) {
  QString text;
  for (int32_t n : Numbers) text += QString::number(n) + u',';
  return text;
}

// The field number travels with the item as user data, because an item's row stops matching its
// number once items move between the lists. Read takes it back from there.
void Fill(QListWidget* Box, const std::vector<TInventoryTuningFrm::TField>& Fields) {
  Box->clear();
  for (const auto& field : Fields) {
    auto* item = new QListWidgetItem(field.Text, Box);
    item->setData(Qt::UserRole, field.Number);
  }
}

std::vector<TInventoryTuningFrm::TField> Read(QListWidget* Box) {
  std::vector<TInventoryTuningFrm::TField> fields;
  for (int i = 0; i < Box->count(); ++i)
    fields.push_back({Box->item(i)->text(), Box->item(i)->data(Qt::UserRole).toInt()});
  return fields;
}

}  // namespace

TInventoryTuningFrm::TInventoryTuningFrm(QWidget* Owner, IPowerInfoSystem* InfoSystem, IPowerObject* CurrentObject,
                                         bool Belonging, bool LineClasses)
    : QDialog(Owner), FCurrentObject(CurrentObject) {
  setObjectName(QStringLiteral("InventoryTuningFrm"));
  setWindowTitle(QStringLiteral("Настройка отчета"));
  TabControl = new QTabBar(this);
  IncludeInReportCheck = new QCheckBox(QStringLiteral("включить в отчет"), this);
  IncludeSelBtn = new QPushButton(QStringLiteral(">"), this);
  ExcludeSelBtn = new QPushButton(QStringLiteral("<"), this);
  IncludeAllBtn = new QPushButton(QStringLiteral(">>"), this);
  ExcludeAllBtn = new QPushButton(QStringLiteral("<<"), this);
  Label1 = new QLabel(QStringLiteral("Не включать в отчет:"), this);
  Label2 = new QLabel(QStringLiteral("Включить в отчет:"), this);
  AllFieldsListBox = new QListWidget(this);
  IncludeFieldsListBox = new QListWidget(this);
  for (QListWidget* box : {AllFieldsListBox, IncludeFieldsListBox})
    box->setSelectionMode(QAbstractItemView::ExtendedSelection);
  GroupBox = new QGroupBox(QStringLiteral("Формат вывода:"), this);
  TableOutputBtn = new QRadioButton(QStringLiteral("Таблица"), GroupBox);
  ListOutputBtn = new QRadioButton(QStringLiteral("Список"), GroupBox);
  Label3 = new QLabel(QStringLiteral("Использовать в качестве заголовка:"), GroupBox);
  TitleFieldEdit = new QComboBox(GroupBox);
  LineClassBtn = new QPushButton(QStringLiteral("Классы напряжения ..."), this);
  BelongingBtn = new QPushButton(QStringLiteral("Принадлежность ..."), this);
  Ok = new QPushButton(QStringLiteral("ОК"), this);
  Cancel = new QPushButton(QStringLiteral("Отмена"), this);
  Ok->setDefault(true);

  auto* moves = new QVBoxLayout;
  moves->addStretch();
  for (QPushButton* b : {IncludeSelBtn, ExcludeSelBtn, IncludeAllBtn, ExcludeAllBtn}) moves->addWidget(b);
  moves->addStretch();
  auto* lists = new QGridLayout;
  lists->addWidget(Label1, 0, 0);
  lists->addWidget(Label2, 0, 2);
  lists->addWidget(AllFieldsListBox, 1, 0);
  lists->addLayout(moves, 1, 1);
  lists->addWidget(IncludeFieldsListBox, 1, 2);
  auto* output = new QGridLayout(GroupBox);
  output->addWidget(TableOutputBtn, 0, 0);
  output->addWidget(ListOutputBtn, 0, 1);
  output->addWidget(Label3, 1, 0);
  output->addWidget(TitleFieldEdit, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(LineClassBtn);
  buttons->addWidget(BelongingBtn);
  buttons->addStretch();
  buttons->addWidget(Ok);
  buttons->addWidget(Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TabControl);
  layout->addWidget(IncludeInReportCheck);
  layout->addLayout(lists);
  layout->addWidget(GroupBox);
  layout->addLayout(buttons);

  // InfoSystem is used only here, which is why a caller passing Belonging as false may pass null
  // for it.
  if (Belonging) OwnerSettings = std::make_unique<TReportSettings64>(this, InfoSystem);
  LineClassBtn->setVisible(LineClasses);
  BelongingBtn->setVisible(Belonging);
  // For a single object the tick is locked; ExecuteInventoryTuning has set Include in its tabs, so
  // the block cannot be switched off.
  IncludeInReportCheck->setEnabled(!IsInventoryObjectRun(CurrentObject));

  // The bar already stands on the new tab when this signal comes, but FTab still names the old
  // one. Storing must therefore come before TabControlChange, which moves FTab on; the other way
  // round the old tab's lists would land in the new record.
  connect(TabControl, &QTabBar::currentChanged, this, [this] {
    if (FShowing) return;
    TabControlChanging();
    TabControlChange();
  });
  connect(IncludeInReportCheck, &QCheckBox::toggled, this, [this] { IncludeInReportCheckClick(); });
  connect(IncludeSelBtn, &QPushButton::clicked, this, [this] { Move(AllFieldsListBox, IncludeFieldsListBox, false); });
  connect(ExcludeSelBtn, &QPushButton::clicked, this, [this] { Move(IncludeFieldsListBox, AllFieldsListBox, false); });
  connect(IncludeAllBtn, &QPushButton::clicked, this, [this] { Move(AllFieldsListBox, IncludeFieldsListBox, true); });
  connect(ExcludeAllBtn, &QPushButton::clicked, this, [this] { Move(IncludeFieldsListBox, AllFieldsListBox, true); });
  connect(TableOutputBtn, &QRadioButton::toggled, this, [this] { OutputChanged(); });
  connect(ListOutputBtn, &QRadioButton::toggled, this, [this] { OutputChanged(); });
  // Saves the user's choice only. Refilling the chooser also fires this signal, and without the
  // FShowing test the stored position would be overwritten.
  connect(TitleFieldEdit, &QComboBox::currentIndexChanged, this, [this](int Index) {
    if (FTab >= 0 && !FShowing) Tabs[FTab].TitlePosition = Index;
  });
  connect(LineClassBtn, &QPushButton::clicked, this, [this] { ChooseLineClasses(LineClassList); });
  connect(BelongingBtn, &QPushButton::clicked, this, [this] {
    if (OwnerSettings) ui::ShowModal(*OwnerSettings);
  });
  connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TInventoryTuningFrm::~TInventoryTuningFrm() = default;

// Needs Tabs and OutputForm filled beforehand. Adding tabs changes the current index, so FShowing
// stays up until the bar is complete; the first tab is then loaded by a direct call.
void TInventoryTuningFrm::FormShow() {
  FShowing = true;
  while (TabControl->count() > 0) TabControl->removeTab(0);
  for (const TTab& tab : Tabs) TabControl->addTab(tab.Caption);
  TabControl->setCurrentIndex(0);
  FShowing = false;
  FTab = -1;
  TabControlChange();
  (OutputForm == 1 ? ListOutputBtn : TableOutputBtn)->setChecked(true);
  // Called directly as well, since setChecked sends no signal when the button was already checked.
  OutputChanged();
}

// The lists reach the record only through this method, while Include and TitlePosition are written
// by their own handlers as they change. With no current tab it does nothing.
void TInventoryTuningFrm::StoreLists() {
  if (FTab < 0 || FTab >= static_cast<int32_t>(Tabs.size())) return;
  Tabs[FTab].All = Read(AllFieldsListBox);
  Tabs[FTab].Chosen = Read(IncludeFieldsListBox);
}

void TInventoryTuningFrm::TabControlChanging() { StoreLists(); }

void TInventoryTuningFrm::TabControlChange() {
  FTab = TabControl->currentIndex();
  if (FTab < 0 || FTab >= static_cast<int32_t>(Tabs.size())) return;
  const TTab& tab = Tabs[FTab];
  IncludeInReportCheck->setText(tab.Caption + QStringLiteral(" включить в отчет"));
  {
    // The signal is blocked and the handler called by hand below: setChecked is silent when two
    // tabs have the same tick, yet the widgets must be enabled for the new tab in either case.
    const QSignalBlocker block(IncludeInReportCheck);
    IncludeInReportCheck->setChecked(tab.Include);
  }
  Fill(AllFieldsListBox, tab.All);
  Fill(IncludeFieldsListBox, tab.Chosen);
  IncludeInReportCheckClick();
  RefreshTitleChooser();
}

// Rebuilds the choices from the chosen fields, in their order. TitlePosition is a place in that
// list, not a field number, and a place past the end becomes -1, no title. With the group box
// hidden there is no title to choose and the record stays as it is.
void TInventoryTuningFrm::RefreshTitleChooser() {
  if (GroupBox->isHidden() || FTab < 0) return;
  TTab& tab = Tabs[FTab];
  // clear and addItem move the combo's index by themselves; the flag keeps those moves out of
  // TitlePosition, and the earlier value is put back afterwards.
  const bool showing = FShowing;
  FShowing = true;
  TitleFieldEdit->clear();
  for (int i = 0; i < IncludeFieldsListBox->count(); ++i) TitleFieldEdit->addItem(IncludeFieldsListBox->item(i)->text());
  if (tab.TitlePosition >= TitleFieldEdit->count()) tab.TitlePosition = -1;
  TitleFieldEdit->setCurrentIndex(tab.TitlePosition);
  FShowing = showing;
}

// Moved items are appended to the target, so the order in which fields are moved becomes their
// order in the report.
void TInventoryTuningFrm::Move(QListWidget* From, QListWidget* To, bool All) {
  if (All) From->selectAll();
  for (int i = 0; i < From->count();) {
    if (From->item(i)->isSelected()) {
      // Taking an item shifts the next one into row i, so the index advances only when the item
      // stays. The list gives up ownership here and addItem hands it to the other list.
      QListWidgetItem* item = From->takeItem(i);
      item->setSelected(false);
      To->addItem(item);
    } else {
      ++i;
    }
  }
  RefreshTitleChooser();
}

// Greys out the field widgets of a kind left out of the report. The title chooser needs list form
// as well as the tick.
void TInventoryTuningFrm::IncludeInReportCheckClick() {
  const bool on = IncludeInReportCheck->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, AllFieldsListBox, IncludeFieldsListBox,
                                                   IncludeSelBtn, ExcludeSelBtn, IncludeAllBtn, ExcludeAllBtn,
                                                   GroupBox, TableOutputBtn, ListOutputBtn})
    w->setEnabled(on);
  TitleFieldEdit->setEnabled(on && ListOutputBtn->isChecked());
  Label3->setEnabled(on && ListOutputBtn->isChecked());
  if (FTab >= 0 && FTab < static_cast<int32_t>(Tabs.size())) Tabs[FTab].Include = on;
}

// The output form is one value for all tabs, 1 for list and 0 for table. The button's enabled
// state stands for the current tab's tick, so the title chooser stays grey for an excluded kind.
void TInventoryTuningFrm::OutputChanged() {
  OutputForm = ListOutputBtn->isChecked() ? 1 : 0;
  const bool title = OutputForm == 1 && ListOutputBtn->isEnabled();
  TitleFieldEdit->setEnabled(title);
  Label3->setEnabled(title);
}

// At least one kind must be ticked. The voltage classes are demanded only where their button is
// offered and the run covers a net or no object; a substation run may leave them empty.
bool TInventoryTuningFrm::FormCloseQuery() {
  StoreLists();
  bool any = false;
  for (const TTab& tab : Tabs) any = any || tab.Include;
  if (!any) {
    ui::ShowError(LineClassBtn->isVisibleTo(this) ? QStringLiteral("Не указан ни один тип линий!")
                                                  : QStringLiteral("Не указан ни один тип оборудования!"));
    return false;
  }
  const bool netOrNone = !FCurrentObject || FCurrentObject->ObjectTypeID() == potPowerNet;
  if (LineClassBtn->isVisibleTo(this) && netOrNone && LineClassList.isEmpty()) {
    ui::ShowError(QStringLiteral("Не указан ни один класс напряжения линий!"));
    return false;
  }
  return true;
}

// Only OK passes the check; Cancel goes through reject and closes the form whatever is chosen.
void TInventoryTuningFrm::accept() {
  if (FormCloseQuery()) QDialog::accept();
}

// Both ways of closing end here, so the visible tab's lists are in Tabs by the time the caller
// reads them.
void TInventoryTuningFrm::done(int Result) {
  StoreLists();
  QDialog::done(Result);
}

void TInventoryTuningFrm::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_F1) {
    bool callHelp = true;
    HandleFormHelp(HELP_CONTEXT, QVariant(0), callHelp, QStringLiteral("TInventoryTuningFrm"));
    Event->accept();
    return;
  }
  QDialog::keyPressEvent(Event);
}

// FieldLists runs parallel to Kinds and needs an entry for each; a field's number is its index in
// that entry. On any result but OK, Result and the registry stay untouched.
int ExecuteInventoryTuning(IPowerInfoSystem* InfoSystem, const QStringList& Kinds,
                           const std::vector<QStringList>& FieldLists, const QString& ObjectList,
                           IPowerObject* CurrentObject, bool LinesReport, TInventoryTuning& Result) {
  const bool objectRun = IsInventoryObjectRun(CurrentObject);
  // Owners and users are offered only when neither an object nor an object list narrows the run.
  const bool unbound = !CurrentObject && ObjectList.isEmpty();
  const bool lineClasses = LinesReport && !objectRun && ObjectList.isEmpty();
  TInventoryTuningFrm form(ui::MainForm(), InfoSystem, CurrentObject, unbound, lineClasses);
  TRegIniFile registry(InventoryTuningKey());
  for (qsizetype k = 0; k < Kinds.size(); ++k) {
    TInventoryTuningFrm::TTab tab;
    tab.Caption = Kinds[k];
    const QStringList& fields = FieldLists[k];
    for (qsizetype f = 0; f < fields.size(); ++f) tab.All.push_back({fields[f], static_cast<int32_t>(f)});
    tab.Include = objectRun || registry.ReadString(tab.Caption, QStringLiteral("IncludeInReport"),
                                                   QStringLiteral("1")) == QStringLiteral("1");
    tab.TitlePosition = registry.ReadString(tab.Caption, QStringLiteral("TitleField"), QStringLiteral("-1")).toInt();
    const int32_t count = registry.ReadString(tab.Caption, QStringLiteral("IncludeCount"),
                                              QString::number(fields.size())).toInt();
    // With nothing stored, every field is chosen in its natural order: three fields give "0,1,2,".
    QString defaults;
    for (qsizetype f = 0; f < count; ++f) defaults += QString::number(f) + u',';
    const QList<int32_t> chosen =
        NumberList(registry.ReadString(tab.Caption, QStringLiteral("IncludeNumList"), defaults)).mid(0, count);
    // Fields are moved out of All one by one, which keeps the stored order and skips unknown or
    // repeated numbers. With four fields and "2,0," stored, Chosen becomes 2, 0 and All keeps 1,
    // 3.
    for (int32_t number : chosen) {
      auto it = std::find_if(tab.All.begin(), tab.All.end(), [number](const auto& f) { return f.Number == number; });
      if (it == tab.All.end()) continue;
      tab.Chosen.push_back(*it);
      tab.All.erase(it);
    }
    form.Tabs.push_back(std::move(tab));
  }
  form.OutputForm = static_cast<uint8_t>(
      registry.ReadString(QString(), QStringLiteral("OutputType"), QStringLiteral("0")).toInt() == 1 ? 1 : 0);
  // With an object list the stored classes are still loaded and returned, but their button is
  // hidden and they are not written back.
  if (LinesReport && !objectRun)
    form.LineClassList = ParseLineClasses(registry.ReadString(QString(), QStringLiteral("LineCheckList"), QString()));
  form.FormShow();
  const int result = ui::ShowModal(form);
  if (result != ui::mrOk) return result;

  // The owners' and users' ids reach SQL: they are parsed here, and a
  // list that is not numbers stops the report.
  if (unbound && form.OwnerSettings) ReadSettingsScope(*form.OwnerSettings, Result.Scope);
  Result.Included.clear();
  Result.Fields.clear();
  Result.TitleFields.clear();
  for (const TInventoryTuningFrm::TTab& tab : form.Tabs) {
    QList<int32_t> numbers;
    for (const auto& field : tab.Chosen) numbers << field.Number;
    // A ticked kind without fields counts as left out, and is stored that way too.
    Result.Included.push_back(tab.Include && !numbers.isEmpty());
    // Turns the place into a field number: with fields 1 and 2 chosen, place 1 gives field 2. The
    // registry keeps the place, which fits because the list is restored in the same order.
    const int32_t title = tab.TitlePosition >= 0 && tab.TitlePosition < numbers.size() ? numbers[tab.TitlePosition] : -1;
    Result.TitleFields.push_back(title);
    // The forced tick of a single-object run is not saved, so the user's own choice of kinds
    // survives it.
    if (!objectRun)
      registry.WriteString(tab.Caption, QStringLiteral("IncludeInReport"),
                           Result.Included.back() ? QStringLiteral("1") : QStringLiteral("0"));
    registry.WriteString(tab.Caption, QStringLiteral("TitleField"), QString::number(tab.TitlePosition));
    registry.WriteString(tab.Caption, QStringLiteral("IncludeCount"), QString::number(numbers.size()));
    registry.WriteString(tab.Caption, QStringLiteral("IncludeNumList"), NumberListText(numbers));
    Result.Fields.push_back(std::move(numbers));
  }
  Result.OutputForm = form.OutputForm;
  registry.WriteString(QString(), QStringLiteral("OutputType"), QString::number(form.OutputForm));
  Result.LineClasses = LineClassesText(form.LineClassList);
  if (lineClasses) registry.WriteString(QString(), QStringLiteral("LineCheckList"), Result.LineClasses);
  return result;
}

// Include and Fields may be shorter than TypeNames; missing entries start unticked or without
// fields. Cancel leaves both as passed, OK resizes them to the number of types.
int ExecuteFieldChoice(const QStringList& TypeNames, std::vector<bool>& Include, std::vector<TChoiceFields>& Fields) {
  TInventoryTuningFrm form(ui::MainForm(), nullptr, nullptr, false, false);
  form.GroupBox->hide();
  form.TabControl->setMinimumHeight(form.TabControl->sizeHint().height() + 50);
  for (qsizetype t = 0; t < TypeNames.size(); ++t) {
    TInventoryTuningFrm::TTab tab;
    tab.Caption = TypeNames[t];
    tab.Include = t < static_cast<qsizetype>(Include.size()) && Include[t];
    if (t < static_cast<qsizetype>(Fields.size()))
      for (size_t f = 0; f < Fields[t].size(); ++f)
        (Fields[t][f].second == 1 ? tab.Chosen : tab.All).push_back({Fields[t][f].first, static_cast<int32_t>(f)});
    form.Tabs.push_back(std::move(tab));
  }
  form.FormShow();
  const int result = ui::ShowModal(form);
  if (result != ui::mrOk) return result;
  Include.resize(form.Tabs.size());
  Fields.resize(form.Tabs.size());
  for (size_t t = 0; t < form.Tabs.size(); ++t) {
    Include[t] = form.Tabs[t].Include;
    // The second value changes meaning: on entry 1 marks a chosen field, on return it is the place
    // among the chosen from 0, or -1. A, B, C with 1, 0, 1 come back from an unchanged form as 0,
    // -1, 1. Fields are matched by text, so names within a type have to differ.
    for (auto& field : Fields[t]) {
      field.second = -1;
      const auto& chosen = form.Tabs[t].Chosen;
      for (size_t p = 0; p < chosen.size(); ++p)
        if (chosen[p].Text == field.first) field.second = static_cast<int32_t>(p);
    }
  }
  return result;
}

}  // namespace tavex
