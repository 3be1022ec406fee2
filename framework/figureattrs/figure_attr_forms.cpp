/*
 * Builds both attribute dialogs in code and connects them to the attribute classes. The list
 * dialog keeps its own attribute objects in FAttrs; most actions change that vector first and then
 * call FillListView, which rebuilds the rows, so a row number is also an index into FAttrs. Adding
 * and editing go through EditFigureAttr, which serves live attributes and working copies alike.
 * Controls and FAttrs reach the edited object in SaveTo, which runs after the modal dialog has
 * returned Accepted. The attribute buffer is shared by all list dialogs and holds copies of its
 * own.
 */
#include "framework/figureattrs/figure_attr_forms.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/edits/numeric_edits.h"
#include "framework/figures/figure_attrs.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

// The position in this table is the combo box index. kTypeCaptions runs parallel to it, so a new
// type needs an entry at the same place in both, and the bound 8 in AttrTypeIndex and
// AttrTypeOfIndex has to grow with them.
const TFieldType kTypes[] = {ftString, ftInteger, ftBoolean, ftFloat, ftLargeint, ftDate, ftTime, ftDateTime};
const char* const kTypeCaptions[] = {"Строка", "Целое", "Логическое", "Вещественное",
                                     "Длинное целое", "Дата", "Время", "Дата и время"};

QString YesNo(bool Value) { return Value ? QStringLiteral("Да") : QStringLiteral("Нет"); }

// The attribute buffer: from the first copy to the end of the process.
std::vector<std::unique_ptr<TFigureAttr>>& Buffer() {
  // Created on the first call. The entries come from CopyOf, so they do not depend on the dialog
  // or list they were copied from.
  static std::vector<std::unique_ptr<TFigureAttr>> buffer;
  return buffer;
}

// The caller becomes the sole owner of the copy, which is built apart from any list and then
// filled by Assign.
std::unique_ptr<TFigureAttr> CopyOf(const TFigureAttr* Source) {
  auto copy = std::make_unique<TFigureAttr>(nullptr);
  copy->Assign(Source);
  return copy;
}

}  // namespace

// A type that is not in the table gives 0, the place of ftString, so the result can index
// kTypeCaptions without a check.
int32_t AttrTypeIndex(int32_t FieldType) {
  for (int32_t i = 0; i < 8; ++i)
    if (kTypes[i] == FieldType) return i;
  return 0;
}

// The reverse of AttrTypeIndex: 3 gives ftFloat. An index out of range, such as the -1 a QComboBox
// reports when nothing is current, gives ftString.
int32_t AttrTypeOfIndex(int32_t Index) { return Index >= 0 && Index < 8 ? kTypes[Index] : ftString; }

QString AttrTypeCaption(int32_t FieldType) { return QString::fromUtf8(kTypeCaptions[AttrTypeIndex(FieldType)]); }

// ---------------------------------------------------------------------------
// The attribute dialog

TFigureAttrForm::TFigureAttrForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("FigureAttrForm"));
  setWindowTitle(QStringLiteral("Внутренний параметр"));
  auto* grid = new QGridLayout;
  auto label = [this](const char* Name, const char* Text) {
    auto* l = new QLabel(QString::fromUtf8(Text), this);
    l->setObjectName(QString::fromLatin1(Name));
    return l;
  };
  // The controls get the dialog as their parent, so Qt deletes them with it and the raw pointers
  // in the class own nothing.
  EditFieldName = new QLineEdit(this);
  EditFieldName->setObjectName(QStringLiteral("EditFieldName"));
  EditDisplayName = new QLineEdit(this);
  EditDisplayName->setObjectName(QStringLiteral("EditDisplayName"));
  ComboBoxType = new QComboBox(this);
  ComboBoxType->setObjectName(QStringLiteral("ComboBoxType"));
  // The captions go in by table order, which is what lets currentIndex be passed straight to
  // AttrTypeOfIndex.
  for (const char* c : kTypeCaptions) ComboBoxType->addItem(QString::fromUtf8(c));
  EditSize = new TIntegerEdit(this);
  EditSize->setObjectName(QStringLiteral("EditSize"));
  EditSize->SetMinValue(0);
  EditSize->SetMaxValue(10000);
  EditPrecision = new TIntegerEdit(this);
  EditPrecision->setObjectName(QStringLiteral("EditPrecision"));
  EditPrecision->SetMinValue(0);
  EditPrecision->SetMaxValue(20);
  EditDefaultValue = new QLineEdit(this);
  EditDefaultValue->setObjectName(QStringLiteral("EditDefaultValue"));
  CheckBoxVisible = new QCheckBox(QStringLiteral("Видим в инспекторах"), this);
  CheckBoxVisible->setObjectName(QStringLiteral("CheckBoxVisible"));
  CheckBoxReadOnly = new QCheckBox(QStringLiteral("Запрет на изменение"), this);
  CheckBoxReadOnly->setObjectName(QStringLiteral("CheckBoxReadOnly"));

  grid->addWidget(label("Label1", "Имя параметра:"), 0, 0);
  grid->addWidget(EditFieldName, 0, 1, 1, 2);
  grid->addWidget(label("Label2", "Описание:"), 1, 0);
  grid->addWidget(EditDisplayName, 1, 1, 1, 2);
  grid->addWidget(label("Label4", "Тип:"), 2, 0);
  grid->addWidget(ComboBoxType, 2, 1, 1, 2);
  grid->addWidget(label("Label3", "Размер и точность:"), 3, 0);
  grid->addWidget(EditSize, 3, 1);
  grid->addWidget(EditPrecision, 3, 2);
  grid->addWidget(label("Label5", "Значение по умолчанию:"), 4, 0);
  grid->addWidget(EditDefaultValue, 4, 1, 1, 2);
  grid->addWidget(CheckBoxVisible, 5, 0, 1, 3);
  grid->addWidget(CheckBoxReadOnly, 6, 0, 1, 3);

  ButtonOK = new QPushButton(QStringLiteral("OK"), this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  // The buttons only close the dialog with a result. The controls keep their values, and
  // EditFigureAttr reads them afterwards through SaveTo.
  connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  auto* main = new QVBoxLayout(this);
  main->addLayout(grid);
  main->addLayout(buttons);
  // Connected only after the combo box is filled and both number edits exist, because the handler
  // uses them. Adding the first item had already moved the index from -1 to 0 unheard, so the
  // handler is called once by hand.
  connect(ComboBoxType, &QComboBox::currentIndexChanged, this, [this] { ComboBoxTypeChange(); });
  ComboBoxTypeChange();
}

// Size counts for strings and floats, precision for floats only. Choosing "Дата" (index 5)
// therefore disables both edits. A disabled edit keeps its value, and SaveTo still passes that
// value on.
void TFigureAttrForm::ComboBoxTypeChange() {
  const TFieldType t = TFieldType(AttrTypeOfIndex(ComboBoxType->currentIndex()));
  EditPrecision->setEnabled(t == ftFloat);
  EditSize->setEnabled(t == ftString || t == ftFloat);
}

void TFigureAttrForm::LoadFrom(const TFigureAttr* Attr) {
  EditFieldName->setText(Attr->FieldName());
  EditDisplayName->setText(Attr->DisplayName());
  ComboBoxType->setCurrentIndex(AttrTypeIndex(Attr->FieldType()));
  EditSize->SetValue(Attr->Size());
  EditPrecision->SetValue(Attr->Precision());
  EditDefaultValue->setText(Attr->DefaultValue());
  CheckBoxVisible->setChecked(Attr->Visible());
  CheckBoxReadOnly->setChecked(Attr->ReadOnly());
  // currentIndexChanged is not sent when the index stays the same, so the edits are brought in
  // line here without relying on the signal.
  ComboBoxTypeChange();
}

void TFigureAttrForm::SaveTo(TFigureAttr* Attr) const {
  // Each BeginUpdate needs its EndUpdate, so the update is closed on the normal path and on the
  // failing one. The values go through the setters, which may alter them: a field name already
  // taken in the list can come back changed.
  Attr->BeginUpdate(QStringLiteral("Изменение параметров атрибута"));
  try {
    Attr->SetFieldName(EditFieldName->text());
    Attr->SetDisplayName(EditDisplayName->text());
    Attr->SetFieldType(TFieldType(AttrTypeOfIndex(ComboBoxType->currentIndex())));
    Attr->SetSize(EditSize->Value());
    Attr->SetPrecision(EditPrecision->Value());
    Attr->SetDefaultValue(EditDefaultValue->text());
    Attr->SetVisible(CheckBoxVisible->isChecked());
    Attr->SetReadOnly(CheckBoxReadOnly->isChecked());
  } catch (...) {
    // Closes the update before the exception travels on to the caller; without this the attribute
    // would stay inside an open update.
    Attr->EndUpdate();
    throw;
  }
  Attr->EndUpdate();
}

// Attr may be a live attribute or a working copy from the list dialog; it is written to directly
// after OK and left alone on any other result. The form is a local object that outlives ShowModal,
// so its controls can still be read.
bool EditFigureAttr(TFigureAttr* Attr) {
  TFigureAttrForm form(ui::MainForm());
  form.LoadFrom(Attr);
  if (ui::ShowModal(form) != QDialog::Accepted) return false;
  form.SaveTo(Attr);
  return true;
}

// ---------------------------------------------------------------------------
// The list dialog

TFigureAttrsForm::TFigureAttrsForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("FigureAttrsForm"));
  setWindowTitle(QStringLiteral("Внутренние параметры элемента"));
  setSizeGripEnabled(true);
  setMinimumWidth(520);

  ListView = new QTreeWidget(this);
  ListView->setObjectName(QStringLiteral("ListView"));
  ListView->setRootIsDecorated(false);
  ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView->setSelectionMode(QAbstractItemView::SingleSelection);
  // In-place editing starts with the edit key or a click on a row already selected. Double click
  // is left out because it opens the attribute dialog instead.
  ListView->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  ListView->header()->setSectionsClickable(false);
  ListView->setHeaderLabels({QStringLiteral("Имя"), QStringLiteral("Описание"), QStringLiteral("Тип"),
                             QStringLiteral("По умолчанию"), QStringLiteral("Размер"), QStringLiteral("Видим"),
                             QStringLiteral("Не изменяем")});
  // One width for each header label; the loop bound must follow when a column is added.
  const int widths[] = {70, 100, 80, 85, 55, 55, 82};
  for (int i = 0; i < 7; ++i) ListView->setColumnWidth(i, widths[i]);

  // The action is added to the dialog itself, and with this shortcut context its keys work while
  // the focus is in any child of the dialog. An empty QKeySequence means no shortcut.
  auto action = [this](const char* Name, const char* Caption, QKeySequence Key) {
    auto* a = new QAction(QString::fromUtf8(Caption), this);
    a->setObjectName(QString::fromLatin1(Name));
    a->setShortcut(Key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    return a;
  };
  AttrAdd = action("AttrAdd", "&Добавить...", QKeySequence());
  AttrEdit = action("AttrEdit", "&Изменить...", QKeySequence());
  AttrDelete = action("AttrDelete", "&Удалить", QKeySequence(Qt::CTRL | Qt::Key_Delete));
  AttrUp = action("AttrUp", "&Выше", QKeySequence(Qt::CTRL | Qt::Key_Up));
  AttrDown = action("AttrDown", "&Ниже", QKeySequence(Qt::CTRL | Qt::Key_Down));
  AttrCopy = action("AttrCopy", "Все атрибуты в буфер", QKeySequence());
  AttrPaste = action("AttrPaste", "Все атрибуты из буфера", QKeySequence());
  // A failure of an action is shown, never thrown through the event loop.
  auto guarded = [](auto F) {
    // F is captured by value because the slot is called long after the constructor's locals are
    // gone. Only Exception becomes a message, for example the one DoPaste throws; other exception
    // types are not caught here.
    return [F] {
      try {
        F();
      } catch (const Exception& e) {
        ui::ShowError(e.Message());
      }
    };
  };
  connect(AttrAdd, &QAction::triggered, this, guarded([this] { DoAdd(); }));
  connect(AttrEdit, &QAction::triggered, this, guarded([this] { DoEdit(); }));
  connect(AttrDelete, &QAction::triggered, this, guarded([this] { DoDelete(); }));
  connect(AttrUp, &QAction::triggered, this, guarded([this] { DoMove(-1); }));
  connect(AttrDown, &QAction::triggered, this, guarded([this] { DoMove(1); }));
  connect(AttrCopy, &QAction::triggered, this, guarded([this] { DoCopy(); }));
  connect(AttrPaste, &QAction::triggered, this, guarded([this] { DoPaste(); }));
  // Going through the action rather than calling DoEdit keeps the error handling of guarded for
  // double clicks too.
  connect(ListView, &QTreeWidget::itemDoubleClicked, this, [this] { AttrEdit->trigger(); });
  connect(ListView, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
  // itemChanged is sent for setText from code as well as for the user's edits, so ItemRenamed
  // relies on FFilling to tell them apart.
  connect(ListView, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* I, int C) { ItemRenamed(I, C); });

  // With this policy the list's own actions form its context menu, in the order given to
  // addActions below.
  ListView->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto separator = [this] {
    auto* s = new QAction(this);
    s->setSeparator(true);
    return s;
  };
  ListView->addActions({AttrAdd, AttrEdit, separator(), AttrDelete, separator(), AttrUp, AttrDown});

  auto* toolBar = new QToolBar(this);
  toolBar->setObjectName(QStringLiteral("ToolBar"));
  toolBar->addAction(AttrUp);
  toolBar->addAction(AttrDown);
  toolBar->addSeparator();
  toolBar->addAction(AttrCopy);
  toolBar->addAction(AttrPaste);

  auto button = [this](const char* Name, QAction* A) {
    auto* b = new QPushButton(A->text(), this);
    b->setObjectName(QString::fromLatin1(Name));
    // The button follows its action in both directions: a click triggers the action, and each
    // change of the action copies its enabled state to the button.
    connect(b, &QPushButton::clicked, A, &QAction::trigger);
    connect(A, &QAction::changed, b, [b, A] { b->setEnabled(A->isEnabled()); });
    return b;
  };
  auto* side = new QVBoxLayout;
  side->addWidget(button("ButtonAdd", AttrAdd));
  side->addWidget(button("ButtonEdit", AttrEdit));
  side->addWidget(button("ButtonDelete", AttrDelete));
  side->addStretch();

  ButtonOK = new QPushButton(QStringLiteral("OK"), this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* middle = new QHBoxLayout;
  middle->addWidget(ListView, 1);
  middle->addLayout(side);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(ButtonOK);
  bottom->addWidget(ButtonCancel);
  auto* main = new QVBoxLayout(this);
  main->addWidget(toolBar);
  main->addLayout(middle, 1);
  main->addLayout(bottom);
  // Has to come after the buttons are connected. The list is still empty, so AttrEdit and
  // AttrDelete are switched off here, and their changed signal is what disables the matching
  // buttons.
  UpdateActions();
}

// Defined here because the header only declares TFigureAttr, and unique_ptr needs the complete
// type to delete the elements of FAttrs.
TFigureAttrsForm::~TFigureAttrsForm() = default;

// Attrs is read and not remembered, so SaveTo has to be given its target again.
void TFigureAttrsForm::LoadFrom(TFigureAttrs* Attrs) {
  FAttrs.clear();
  for (int32_t i = 0; i < Attrs->Count(); ++i) FAttrs.push_back(CopyOf(Attrs->Items(i)));
  FillListView();
}

void TFigureAttrsForm::SaveTo(TFigureAttrs* Attrs) const {
  Attrs->BeginUpdate(QStringLiteral("Изменение параметров атрибутов"));
  try {
    // The old attributes are replaced by new ones, not matched with them, so a pointer taken from
    // Attrs before this call does not lead to the edited attribute. The order of FAttrs becomes
    // the order of the list.
    Attrs->Clear();
    for (const auto& a : FAttrs) Attrs->Add()->Assign(a.get());
  } catch (...) {
    Attrs->EndUpdate();
    throw;
  }
  Attrs->EndUpdate();
}

int32_t TFigureAttrsForm::Selected() const {
  QTreeWidgetItem* item = ListView->currentItem();
  // Qt can have a current item that is not selected, and such a row does not count as chosen.
  if (!item || !item->isSelected()) return -1;
  return ListView->indexOfTopLevelItem(item);
}

// An index out of range is ignored, so callers may pass -1 for an empty list. The row is made both
// current and selected because Selected asks for both.
void TFigureAttrsForm::Select(int32_t Index) {
  if (Index < 0 || Index >= ListView->topLevelItemCount()) return;
  QTreeWidgetItem* item = ListView->topLevelItem(Index);
  ListView->setCurrentItem(item);
  item->setSelected(true);
}

void TFigureAttrsForm::FillListView() {
  // The setText calls below send itemChanged, and without the flag each would be taken for a
  // rename by the user.
  FFilling = true;
  // Read before clear, which destroys the items and with them the current row.
  const int32_t focused = ListView->currentItem() ? ListView->indexOfTopLevelItem(ListView->currentItem()) : -1;
  ListView->clear();
  for (const auto& a : FAttrs) {
    auto* item = new QTreeWidgetItem(ListView);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setText(0, a->FieldName());
    item->setText(1, a->DisplayName());
    item->setText(2, AttrTypeCaption(a->FieldType()));
    item->setText(3, a->DefaultValue());
    // A float with size 10 and precision 3 shows as "10.3"; other types show the size alone.
    item->setText(4, a->FieldType() == ftFloat ? QStringLiteral("%1.%2").arg(a->Size()).arg(a->Precision())
                                               : QString::number(a->Size()));
    item->setText(5, YesNo(a->Visible()));
    item->setText(6, YesNo(a->ReadOnly()));
  }
  FFilling = false;
  // Keeps the same row number where possible. After deleting the last of three rows, focused is 2
  // and two rows remain, so min(2, 1) selects row 1. With no rows left the result is -1 and Select
  // does nothing.
  Select(std::min(focused, ListView->topLevelItemCount() - 1));
  // Called directly because the number of rows can change without a selection signal, for instance
  // when the list has become empty.
  UpdateActions();
}

// With two rows, row 0 can only go down and row 1 only up. AttrPaste is not switched here; DoPaste
// itself reports an empty buffer.
void TFigureAttrsForm::UpdateActions() {
  const int32_t s = Selected();
  AttrEdit->setEnabled(s >= 0);
  AttrDelete->setEnabled(s >= 0);
  AttrUp->setEnabled(s > 0);
  AttrDown->setEnabled(s >= 0 && s < Count() - 1);
  AttrCopy->setEnabled(Count() > 0);
}

void TFigureAttrsForm::DoAdd() {
  auto attr = std::make_unique<TFigureAttr>(nullptr);
  auto taken = [this](const QString& Name) {
    for (const auto& a : FAttrs)
      if (a->FieldName() == Name) return true;
    return false;
  };
  QString name = QStringLiteral("Attr");
  // Tries "Attr", then "Attr1", "Attr2" and so on; with "Attr" and "Attr1" in use the result is
  // "Attr2". The list is finite, so a free name is always reached.
  for (int n = 1; taken(name); ++n) name = QStringLiteral("Attr%1").arg(n);
  attr->SetFieldName(name);
  // On cancel the unique_ptr deletes the new attribute, which has not yet entered FAttrs.
  if (!EditFigureAttr(attr.get())) return;
  FAttrs.push_back(std::move(attr));
  FillListView();
  Select(Count() - 1);
}

void TFigureAttrsForm::DoEdit() {
  const int32_t s = Selected();
  if (s < 0) return;
  // The working copy is edited in place, and the rows are rebuilt only after OK.
  if (EditFigureAttr(FAttrs[size_t(s)].get())) FillListView();
}

void TFigureAttrsForm::DoDelete() {
  const int32_t s = Selected();
  if (s < 0) return;
  FAttrs.erase(FAttrs.begin() + s);
  FillListView();
}

void TFigureAttrsForm::DoMove(int32_t Delta) {
  const int32_t s = Selected();
  const int32_t t = s + Delta;
  // s needs its own test: with no selection s is -1, and moving down would give t = 0, which looks
  // like a valid target.
  if (s < 0 || t < 0 || t >= Count()) return;
  std::swap(FAttrs[size_t(s)], FAttrs[size_t(t)]);
  FillListView();
  // FillListView has selected the old row number again, so the selection is moved to follow the
  // attribute; repeated moves then carry the same one.
  Select(t);
}

void TFigureAttrsForm::DoCopy() {
  Buffer().clear();
  for (const auto& a : FAttrs) Buffer().push_back(CopyOf(a.get()));
}

void TFigureAttrsForm::DoPaste() {
  // Tested before FAttrs is cleared, so a refused paste leaves the working list as it was.
  if (Buffer().empty()) throw Exception(QStringLiteral("Буфер обмена не содержит атрибутов элементов"));
  FAttrs.clear();
  // Pasting replaces the whole working list. It copies once more, so later edits do not reach the
  // buffer and the same content can be pasted again.
  for (const auto& a : Buffer()) FAttrs.push_back(CopyOf(a.get()));
  FillListView();
}

void TFigureAttrsForm::ItemRenamed(QTreeWidgetItem* Item, int Column) {
  if (FFilling || Column != 0) return;
  const int32_t i = ListView->indexOfTopLevelItem(Item);
  if (i < 0 || i >= Count()) return;
  try {
    // A failing setter does not end the method: after the message the row is still set back to the
    // name the attribute holds.
    FAttrs[size_t(i)]->SetFieldName(Item->text(0));
  } catch (const Exception& e) {
    ui::ShowError(e.Message());
  }
  // The caption shows the name as the setter kept it.
  FFilling = true;
  // This setText sends itemChanged and enters ItemRenamed again; FFilling makes that inner call
  // return at once.
  Item->setText(0, FAttrs[size_t(i)]->FieldName());
  FFilling = false;
}

// The result tells whether the dialog was accepted, not whether anything differs.
bool EditFigureAttrs(TFigureAttrs* Attrs) {
  TFigureAttrsForm form(ui::MainForm());
  form.LoadFrom(Attrs);
  if (ui::ShowModal(form) != QDialog::Accepted) return false;
  form.SaveTo(Attrs);
  return true;
}

void RegisterFigureAttrForms() {
  FigureAttrEditors().EditAttr = &EditFigureAttr;
  FigureAttrEditors().EditAttrs = &EditFigureAttrs;
}

// Open dialogs are not affected, since a paste gives them copies of their own.
void ClearFigureAttrBuffer() { Buffer().clear(); }

}  // namespace tavex
