/*
 * Looks up a network object in the database and flashes it on a map of the host project. The
 * chosen type decides which objects TypeSelectorChange reads into three candidate lists, one per
 * seek mode; the name box shows the list of the current mode, narrowed by a regular expression
 * while the user types. Each entry carries its object's ID, which FindButtonClick hands to Find,
 * and Find opens the map, makes it the current one and flashes the object. ShowMapFind prepares
 * the form the same way for a silent search, but calls Find itself instead of showing the dialog.
 */
#include "ui/inventory/map_find_form.h"

#include <QScreen>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/regex/regex.h"
#include "core/storage/storage.h"
#include "db/services/database_services.h"
#include "db/types/type_library.h"
#include "objects/model/map_flash.h"
#include "objects/rows/rows.h"
#include "objects/typelib/interfaces.h"
#include "platform/automation/dispatch.h"
#include "platform/host/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/module_state.h"
#include "ui/inventory/inventory_form.h"

namespace tavex {

namespace {

// The type entry chosen last since the module was loaded.
int LastTypeEntry = -1;

// Indexed by seek mode: 0 name, 1 inventory number, 2 note. The radio button ids, FNameEditItems
// and the column order of the query in TypeSelectorChange follow the same numbering and have to
// change together with it.
const char* const kSeekCaptions[3] = {"Наименование:", "Инвентарный №:", "Примечание:"};
const char* const kNotFound = "Объект не найден";

template <class I>
ComPtr<I> As(const ComPtr<IDispatch>& Item) {
  return Item ? Item.As<I>() : ComPtr<I>();
}

// The condition of an entry of one kind.
QString KindIs(PowerObjectTypesConstants Code) {
  return QStringLiteral("Код_типа_объекта=") + QString::number(ObjectKindNumber(Code));
}

// The entries without a condition of their own take their kinds' list (not
// a range of codes).
QList<TMapFindType> WithKindLists(QList<TMapFindType> Types) {
  // Kind numbers 4 and 7, for example, would give IN (4,7). Codes must not be empty: the condition
  // would be invalid SQL, and the form takes the entry's picture from the first code.
  for (TMapFindType& type : Types) {
    if (!type.Filter.isEmpty()) continue;
    QStringList codes;
    for (const PowerObjectTypesConstants code : type.Codes) codes << QString::number(ObjectKindNumber(code));
    type.Filter = QStringLiteral("Код_типа_объекта IN (") + codes.join(QLatin1Char(',')) + u')';
  }
  return Types;
}

}  // namespace

const QList<TMapFindType>& MapFindTypes() {
  // Built on the first call and kept. An entry's position here is also its index in the type
  // selector and the value held in LastTypeEntry, so the selector has to be filled in this order.
  static const QList<TMapFindType> types = WithKindLists({
      {"Линии 500 кВ", {potLine500}, KindIs(potLine500)},
      {"Линии 220 кВ", {potLine220}, KindIs(potLine220)},
      {"Линии 150 кВ", {potLine150}, KindIs(potLine150)},
      {"Линии 110 кВ", {potLine110}, KindIs(potLine110)},
      {"Линии 35 кВ", {potLine35}, KindIs(potLine35)},
      {"Линии 10 кВ", {potLine10}, KindIs(potLine10)},
      {"Линии 6 кВ", {potLine6}, KindIs(potLine6)},
      {"Линии 3 кВ", {potLine3}, KindIs(potLine3)},
      {"Линии 1,2 кВ", {potLine1_2}, KindIs(potLine1_2)},
      {"Линии 0,7 кВ", {potLine0_7}, KindIs(potLine0_7)},
      {"Линии 0,4 кВ", {potLine0_4}, KindIs(potLine0_4)},
      {"Опоры ЛЭП", {potSupport}, KindIs(potSupport)},
      {"Подстанции", {potSubStation}, KindIs(potSubStation)},
      {"Секции", {potHangingSection, potSection},
       u'(' + KindIs(potHangingSection) + QStringLiteral(" OR ") + KindIs(potSection) + u')'},
      {"Ячейки, присоединения", {potCell}, KindIs(potCell)},
      {"Трансформаторы мощности",
       {potTransformer2W, potTransformer3W, potTransformerSW, potAutoTransformer},
       {}},
      {"Выключатели",
       {potOilSwitch, potVacuumSwitch, potAirSwitch, potGasSwitch, potTiristorSwitch, potElectromagneticSwitch,
        potSwitch},
       {}},
  });
  return types;
}

TMapFindForm::TMapFindForm(IPowerInfoSystem* PIS, QWidget* Parent) : QDialog(Parent), FPIS(PIS) {
  setObjectName(QStringLiteral("MapFindForm"));
  setWindowTitle(QStringLiteral("Поиск на карте"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  layout->addLayout(form);
  FMapSelector = new QComboBox(this);
  FMapSelector->setObjectName(QStringLiteral("MapSelectorEdit"));
  form->addRow(QStringLiteral("Карта:"), FMapSelector);
  FTypeSelector = new QComboBox(this);
  FTypeSelector->setObjectName(QStringLiteral("TypeSelector"));
  for (const TMapFindType& type : MapFindTypes())
    AddPicturedItem(FTypeSelector, GetObjectTypeImageIndex(type.Codes.first()), QString::fromUtf8(type.Caption));
  FTypeSelector->setCurrentIndex(-1);
  form->addRow(QStringLiteral("Что искать:"), FTypeSelector);

  auto* seek = new QGroupBox(QStringLiteral(" Как искать "), this);
  seek->setObjectName(QStringLiteral("SeekTypeSelector"));
  auto* seekLayout = new QVBoxLayout(seek);
  FSeekTypeSelector = new QButtonGroup(this);
  const char* const modes[3] = {"По наименованию", "По инвентарному номеру", "По примечанию"};
  for (int i = 0; i < 3; ++i) {
    auto* button = new QRadioButton(QString::fromUtf8(modes[i]), seek);
    seekLayout->addWidget(button);
    FSeekTypeSelector->addButton(button, i);
  }
  layout->addWidget(seek);

  FLabel3 = new QLabel(this);
  FLabel3->setObjectName(QStringLiteral("Label3"));
  layout->addWidget(FLabel3);
  auto* nameRow = new QHBoxLayout();
  FNameEdit = new QComboBox(this);
  FNameEdit->setObjectName(QStringLiteral("NameEdit"));
  FNameEdit->setEditable(true);
  // Without this, Enter in the box would add the typed text as an entry of its own, with no object
  // ID behind it.
  FNameEdit->setInsertPolicy(QComboBox::NoInsert);
  nameRow->addWidget(FNameEdit, 1);
  FPrevButton = new QToolButton(this);
  FPrevButton->setObjectName(QStringLiteral("PrevButton"));
  FPrevButton->setToolTip(QStringLiteral("Предыдущий объект"));
  FPrevButton->setArrowType(Qt::UpArrow);
  FNextButton = new QToolButton(this);
  FNextButton->setObjectName(QStringLiteral("NextButton"));
  FNextButton->setToolTip(QStringLiteral("Следующий объект"));
  FNextButton->setArrowType(Qt::DownArrow);
  nameRow->addWidget(FPrevButton);
  nameRow->addWidget(FNextButton);
  layout->addLayout(nameRow);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  FFindButton = new QPushButton(QStringLiteral("Найти"), this);
  FFindButton->setObjectName(QStringLiteral("FindButton"));
  FFindButton->setDefault(true);
  auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
  close->setObjectName(QStringLiteral("Button2"));
  buttons->addWidget(FFindButton);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  for (QWidget* w : {static_cast<QWidget*>(FPrevButton), static_cast<QWidget*>(FNextButton),
                     static_cast<QWidget*>(FFindButton)})
    w->setEnabled(false);

  // The seek mode is the user's from one use of the dialog to the next.
  FStorage = new TStorage(this);
  FStorage->SetSection(QStringLiteral("TMapFindForm"));
  const int mode = FStorage->ReadInteger(QStringLiteral("SeekTypeSelector.ItemIndex"), 0);
  // A stored mode outside 0 to 2 falls back to 0, since button() returns null for an unknown id: a
  // stored 5 selects the search by name.
  FSeekTypeSelector->button(mode >= 0 && mode < 3 ? mode : 0)->setChecked(true);
  FLabel3->setText(QString::fromUtf8(kSeekCaptions[SeekType()]));

  // Connected after the initial state is set, so that setting it runs none of the handlers. The
  // signals activated, idClicked and textEdited are not sent when code sets an index, a check mark
  // or a text; SelectType, SelectObject and SetSeekType therefore call the handlers themselves.
  connect(FMapSelector, &QComboBox::currentIndexChanged, this, [this] { UpdateButtons(); });
  connect(FTypeSelector, &QComboBox::activated, this, [this] { TypeSelectorChange(); });
  connect(FSeekTypeSelector, &QButtonGroup::idClicked, this, [this] { SeekTypeSelectorClick(); });
  connect(FNameEdit->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& Text) { NameEditChange(Text); });
  connect(FNameEdit, &QComboBox::activated, this, [this] { NameEditSelect(); });
  connect(FPrevButton, &QToolButton::clicked, this, [this] { PrevButtonClick(); });
  connect(FNextButton, &QToolButton::clicked, this, [this] { NextButtonClick(); });
  connect(FFindButton, &QPushButton::clicked, this, [this] { FindButtonClick(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  FitDropDownWidth(FTypeSelector);
  ui::SetFormPosition(this, ui::poMainFormCenter);
}

TMapFindForm::~TMapFindForm() = default;

// checkedId() is -1 when no button is checked; the mode then counts as 0 and stays a valid index
// for the captions and the candidate lists.
int TMapFindForm::SeekType() const { return std::max(0, FSeekTypeSelector->checkedId()); }

void TMapFindForm::SetSeekType(int Index) {
  if (QAbstractButton* b = FSeekTypeSelector->button(Index)) b->setChecked(true);
  SeekTypeSelectorClick();
}

void TMapFindForm::done(int Result) {
  // Both accept and reject of QDialog end in done(), so the mode is stored whichever of them
  // closes the dialog. A silent search does not come through here and leaves the stored mode
  // alone.
  FStorage->WriteInteger(QStringLiteral("SeekTypeSelector.ItemIndex"), SeekType());
  QDialog::done(Result);
}

void TMapFindForm::FillMaps(host::IProject* Project, host::IProjectMap* Preselect) {
  FMapSelector->clear();
  FMaps.clear();
  int chosen = -1;
  // Depth first through the folders, in the project's order.
  std::function<void(const ComPtr<IDispatch>&)> add = [&](const ComPtr<IDispatch>& Item) {
    if (const ComPtr<host::IProjectMap> map = As<host::IProjectMap>(Item)) {
      // The count before the map is added is the index it is about to get. Preselect is matched by
      // pointer and not by caption, since two folders can hold maps of one name.
      if (Preselect && map.get() == Preselect) chosen = FMapSelector->count();
      FMaps.push_back(map);
      FMapSelector->addItem(map->Caption(), int(FMaps.size() - 1));
    } else if (const ComPtr<host::IProjectFolder> folder = As<host::IProjectFolder>(Item)) {
      for (int32_t i = 0, n = folder->Count(); i < n; ++i) add(folder->Items(i));
    }
  };
  if (Project)
    for (int32_t i = 0, n = Project->Count(); i < n; ++i) add(Project->Items(i));
  // Qt selects the first item added to an empty combo box; setting -1 takes that back when
  // Preselect was not met.
  FMapSelector->setCurrentIndex(chosen);
  UpdateButtons();
}

host::IProjectMap* TMapFindForm::ChosenMap() const {
  const int index = FMapSelector->currentIndex();
  // The pointer is borrowed from FMaps and holds until the next FillMaps. The item data is the
  // position in FMaps.
  return index >= 0 ? FMaps[size_t(FMapSelector->itemData(index).toInt())].get() : nullptr;
}

void TMapFindForm::SelectType(PowerObjectTypesConstants ObjectType) {
  int entry = LastTypeEntry;
  const QList<TMapFindType>& types = MapFindTypes();
  for (int i = 0; i < types.size(); ++i)
    if (types[i].Codes.contains(ObjectType)) {
      entry = i;
      break;
    }
  FTypeSelector->setCurrentIndex(entry);
  TypeSelectorChange();
}

void TMapFindForm::SelectObject(int32_t ObjectID) {
  // Only the entries of the current seek mode are searched: an object without an inventory number
  // is not found while that mode is on. findData then gives -1, which selects nothing, just as ID
  // 0 does.
  FNameEdit->setCurrentIndex(ObjectID != 0 ? FNameEdit->findData(ObjectID) : -1);
  NameEditSelect();
}

void TMapFindForm::TypeSelectorChange() {
  const int entry = FTypeSelector->currentIndex();
  if (entry >= 0) {
    LastTypeEntry = entry;
    // One query fills the lists of the three seek modes, so a later change of mode needs no
    // database access. With no type chosen the earlier candidates stay.
    for (QList<TCandidate>& list : FNameEditItems) list.clear();
    // The candidates come from the whole database, not only the chosen map.
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT Код_объекта, Наименование, Инвентарный_номер, Примечание FROM Объект WHERE ") +
                    MapFindTypes()[entry].Filter + QStringLiteral(" ORDER BY Код_объекта"));
    for (q.First(); !q.Eof(); q.Next()) {
      const int32_t id = q.Fields(0).AsInteger();
      // Column 0 is the ID, so mode i reads column i + 1. Empty texts are left out, which is why
      // the three lists can differ in length.
      for (int i = 0; i < 3; ++i)
        if (const QString text = q.Fields(i + 1).AsString(); !text.isEmpty()) FNameEditItems[i] << TCandidate{text, id};
    }
  }
  // What was typed stays: the list under it is that of the new kind.
  const QString typed = FNameEdit->currentIndex() < 0 ? FNameEdit->currentText() : QString();
  // This empties the name box, so the text saved above is put back after it. setEditText sends no
  // textEdited, hence the direct call that filters the new candidates.
  SeekTypeSelectorClick();
  if (!typed.isEmpty()) {
    FNameEdit->setEditText(typed);
    NameEditChange(typed);
  }
}

void TMapFindForm::SetEntries(const QList<TCandidate>& Entries) {
  // Rebuilt under the typed text, which stays as it is.
  const QString text = FNameEdit->currentText();
  const int cursor = FNameEdit->lineEdit()->cursorPosition();
  const QSignalBlocker block(FNameEdit);
  FNameEdit->clear();
  for (const TCandidate& c : Entries) FNameEdit->addItem(c.Text, c.ID);
  // Adding items to the emptied box has selected the first one. An index of -1 marks the content
  // as typed and not chosen, which ChosenEntry and TypeSelectorChange rely on. The text is
  // restored afterwards, because changing the index overwrites it.
  FNameEdit->setCurrentIndex(-1);
  FNameEdit->setEditText(text);
  // Otherwise a letter typed in the middle of a word would send the cursor to the end.
  FNameEdit->lineEdit()->setCursorPosition(cursor);
}

void TMapFindForm::SeekTypeSelectorClick() {
  FLabel3->setText(QString::fromUtf8(kSeekCaptions[SeekType()]));
  SetEntries(FNameEditItems[SeekType()]);
  FNameEdit->setEditText(QString());
  FNextButton->setEnabled(FNameEdit->count() > 0);
  FPrevButton->setEnabled(false);
  UpdateButtons();
}

void TMapFindForm::NameEditChange(const QString& Text) {
  QList<TCandidate> entries;
  try {
    // The typed text is a pattern of its own: its special characters act.
    const QString pattern = QStringLiteral(".*") + Text.toUpper() + QStringLiteral(".*");
    // Both sides are in upper case, so "мира" finds "ул. Мира". An empty text gives the pattern
    // ".*.*", which keeps the whole list.
    for (const TCandidate& c : FNameEditItems[SeekType()])
      if (RegExIsMatch(pattern, c.Text.toUpper())) entries << c;
  } catch (const Exception& e) {
    // Entries matched before the exception are dropped as well. The message comes last, when the
    // list and the buttons already agree with each other.
    entries.clear();
    SetEntries(entries);
    FNextButton->setEnabled(false);
    FPrevButton->setEnabled(false);
    UpdateButtons();
    ui::ShowError(e.Message());
    return;
  }
  SetEntries(entries);
  FNextButton->setEnabled(!entries.isEmpty());
  FPrevButton->setEnabled(false);
  UpdateButtons();
}

void TMapFindForm::NameEditSelect() {
  const int index = FNameEdit->currentIndex();
  // With 5 entries, index -1 (typed text) and index 0 allow only Next, index 4 only Previous. In
  // an empty list -1 < -1 is false, so both buttons are off.
  FPrevButton->setEnabled(index > 0);
  FNextButton->setEnabled(index < FNameEdit->count() - 1);
  UpdateButtons();
}

void TMapFindForm::PrevButtonClick() {
  // The bound is checked here too, as the method is public and can be called while the button is
  // disabled. Moving the index by code sends no activated signal, so NameEditSelect is called by
  // hand.
  if (FNameEdit->currentIndex() > 0) FNameEdit->setCurrentIndex(FNameEdit->currentIndex() - 1);
  NameEditSelect();
}

void TMapFindForm::NextButtonClick() {
  if (FNameEdit->currentIndex() < FNameEdit->count() - 1) FNameEdit->setCurrentIndex(FNameEdit->currentIndex() + 1);
  NameEditSelect();
}

void TMapFindForm::UpdateButtons() {
  // A typed name is enough: a click tells when nothing of it is found, or
  // asks what to look for.
  const bool named = FNameEdit->currentIndex() >= 0 || !FNameEdit->currentText().trimmed().isEmpty();
  FFindButton->setEnabled(FMapSelector->currentIndex() >= 0 && named);
}

int TMapFindForm::ChosenEntry() const {
  // A chosen entry goes before the typed text. The result -1 becomes object ID 0 in
  // FindButtonClick, which Find answers with the not-found message.
  if (FNameEdit->currentIndex() >= 0) return FNameEdit->currentIndex();
  if (FNameEdit->count() == 0 || FNameEdit->currentText().isEmpty()) return -1;
  // The list holds the entries matching the typed text: the one spelt as
  // typed, else the first.
  const int exact = FNameEdit->findText(FNameEdit->currentText(), Qt::MatchFixedString);
  return exact >= 0 ? exact : 0;
}

void TMapFindForm::FindButtonClick() {
  if (FTypeSelector->currentIndex() < 0) {
    ui::MessageDlg(QStringLiteral("Выберите, что искать"), ui::mtInformation, ui::mbOKOnly);
    FTypeSelector->setFocus();
    return;
  }
  const int index = ChosenEntry();
  try {
    Find(index >= 0 ? FNameEdit->itemData(index).toInt() : 0, false);
  } catch (const Exception& e) {
    ui::ShowError(e.Message());
  }
}

QWidget* TMapFindForm::HostWindow() const {
  if (QWidget* main = ui::MainForm()) return main;
  return parentWidget() ? parentWidget()->window() : nullptr;
}

void TMapFindForm::KeepClearOf(const QRect& Found) {
  QRect mine = frameGeometry();
  if (!mine.intersects(Found)) return;
  // Beside the found place, on the side with more room of the screen (or of
  // the window over it), else above or below it.
  QRect room = Found.adjusted(-2000, -2000, 2000, 2000);
  if (const QScreen* screen = this->screen()) room = screen->availableGeometry();
  if (QWidget* main = HostWindow(); main && main != this && main->isVisible()) room = main->frameGeometry();
  // Example: a room from 0 to 1919 and a found place from 800 to 1119 leave 800 pixels on either
  // side. A dialog 400 wide fits, the tie goes to the right, and its left edge moves to 1120.
  const int right = room.right() - Found.right(), left = Found.left() - room.left();
  if (std::max(right, left) >= mine.width()) {
    mine.moveLeft(right >= left ? Found.right() + 1 : Found.left() - mine.width());
  } else {
    const int below = room.bottom() - Found.bottom(), above = Found.top() - room.top();
    mine.moveTop(below >= above ? Found.bottom() + 1 : Found.top() - mine.height());
  }
  // move() places a window by the corner of its frame, the same corner that frameGeometry() gave.
  move(mine.topLeft());
}

void TMapFindForm::Find(int32_t ObjID, bool SilentMode) {
  host::IProjectMap* map = ChosenMap();
  if (!SilentMode && (ObjID == 0 || !map)) {
    ui::MessageDlg(QString::fromUtf8(kNotFound), ui::mtInformation, ui::mbOKOnly);
    return;
  }
  if (!map) return;
  // The chosen entry's own map item, so that two maps of one name in
  // different folders are told apart.
  ComPtr<host::IMapEditor> editor;
  try {
    // Open is called by name at run time. If the call raises an exception or returns nothing,
    // editor stays null and the map's Editor() is asked instead.
    const TVariant opened = OleCallMethod(map, QStringLiteral("Open"));
    if (!opened.IsEmpty()) editor = opened.ToUnknown().As<host::IMapEditor>();
  } catch (const Exception&) {
    // A host without the member: the window as it stands.
  }
  if (!editor) editor = map->Editor();
  CurrentMapEditor = editor;
  if (const ComPtr<IMapSettings> settings = FPIS->ActiveMapSettings()) {
    settings->SetMap(TVariant(ComPtr<IDispatch>(static_cast<IDispatch*>(map))));
    settings->ReadSettingsFromMap();
  }
  const ComPtr<IPowerObject> object = ObjID != 0 ? FPIS->ObjectByID(ObjID) : ComPtr<IPowerObject>();
  if (SilentMode) {
    // A silent search leaves the centring setting as it is and does not report whether the object
    // was shown.
    if (object && editor) object->FlashOnMap(CheckInView);
    return;
  }
  // What the user looked for is brought into the middle of the view, whatever
  // the setting for other flashes, and the dialog does not hide it.
  bool shown = false;
  if (object && editor) {
    // Was is read before the setting is changed, and the destructor puts it back at the end of the
    // block, also when FlashOnMap throws.
    struct TCentreScope {
      IPowerInfoSystem* PIS;
      bool Was;
      ~TCentreScope() { PIS->SetCenterFlashedObject(Was); }
    } centre{FPIS, FPIS->CenterFlashedObject()};
    FPIS->SetCenterFlashedObject(true);
    shown = object->FlashOnMap(CheckInView);
  }
  if (!shown) {
    // The list is read from the whole database: an object listed may have
    // no figure on the map chosen, which is told as such.
    const QString text = object ? QStringLiteral("У объекта \"%1\" нет фигуры на карте \"%2\" (или её слой скрыт)")
                                      .arg(object->Name(), FMapSelector->currentText())
                                : QString::fromUtf8(kNotFound);
    ui::MessageDlg(text, ui::mtInformation, ui::mbOKOnly);
    return;
  }
  if (QWidget* main = HostWindow(); main && main != this && main->isVisible()) {
    // The view is centred on the object: the middle of the window's map,
    // which the layer panel and the tool bars push off the window's middle.
    QRect view = main->frameGeometry();
    if (const auto* window = qobject_cast<QMainWindow*>(main); window && window->centralWidget()) {
      const QWidget* map = window->centralWidget();
      view = QRect(map->mapToGlobal(QPoint(0, 0)), map->size());
    }
    // A quarter of the view's width and height around its centre stands for the found place: a
    // view of 1200 by 800 gives 300 by 200, starting 150 left of the centre and 100 above it.
    KeepClearOf(QRect(view.center() - QPoint(view.width() / 8, view.height() / 8),
                      QSize(view.width() / 4, view.height() / 4)));
  }
}

void TMapFindForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (FMapSelector->currentIndex() < 0)
    FMapSelector->setFocus();
  else if (FTypeSelector->currentIndex() < 0)
    FTypeSelector->setFocus();
  else
    FNameEdit->setFocus();
}

bool ShowMapFind(IPowerInfoSystem* PIS, host::IProjectMap* Map, PowerObjectTypesConstants ObjectType, int32_t ObjectID,
                 bool CheckInView, bool ShowDialog) {
  // A project that cannot be read counts as none.
  const ComPtr<host::IProject> project = PIS ? HostProject(*PIS) : ComPtr<host::IProject>();
  if (!project) return false;
  ComPtr<host::IProjectMap> preselect(Map);
  if (!preselect)
    if (const ComPtr<host::IApplication> application = project->Application())
      if (const ComPtr<host::IMapEditor> active = application->ActiveMapEditor()) preselect = active->ProjectMap();
  // A host that never named its window to the plug-in still has one: the
  // dialog stands over it and keeps clear of what it finds there.
  QWidget* owner = ui::MainForm();
  if (!owner)
    if (const ComPtr<host::IApplication> application = project->Application()) owner = application->MainWindow();
  TMapFindForm form(PIS, owner);
  form.CheckInView = CheckInView;
  // The order matters: SelectType loads the candidates among which SelectObject looks. The silent
  // branch hands ObjectID to Find directly, so there the object need not be in the list.
  form.FillMaps(project.get(), preselect.get());
  form.SelectType(ObjectType);
  form.SelectObject(ObjectID);
  if (ShowDialog)
    ui::ShowModal(form);
  else
    form.Find(ObjectID, true);
  return false;
}

}  // namespace tavex
