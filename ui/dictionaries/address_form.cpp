/*
 * Builds the modal address card, fills it from address objects, and copies the edits back into
 * them once it closes with OK. ShowAddressFrm drives the order: it sets the object pointers and
 * the query flag, calls Init, runs the window, then calls SetAddressAttribs. While the window is
 * open the objects stay untouched; only the widgets, FModified and Deleted change. FModified
 * decides both whether OK is enabled and whether closing asks about lost edits. The EditStored
 * functions wrap this with loading by id and posting.
 */
#include "ui/dictionaries/address_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "db/module/work_module.h"
#include "controls/edits/text_edits.h"
#include "controls/trees/tree_edit.h"
#include "core/widgets/combo_edit.h"
#include "objects/parties/addresses.h"
#include "objects/typelib/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/dictionaries/combos/dict_combos.h"

namespace tavex {

namespace {

constexpr int kAddressFormHeight = 190;
constexpr int kAddressFormMinWidth = 368;

// The parent given here is provisional: AddressPanel moves the edit into its own panel.
TComplexEdit* AddressTextEdit(const char* Name, QWidget* Parent) {
  auto* e = new TComplexEdit(Parent);
  e->setObjectName(QString::fromLatin1(Name));
  e->SetArrowsShow(false);
  return e;
}

// A panel of the grid: an optional label and its edits in a row.
QWidget* AddressPanel(const char* Name, const QString& Label, const QList<QWidget*>& Edits, QWidget* Parent) {
  auto* panel = new QWidget(Parent);
  panel->setObjectName(QString::fromLatin1(Name));
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  // An empty label adds no QLabel at all, so the edits start at the panel's left edge.
  if (!Label.isEmpty()) row->addWidget(new QLabel(Label, panel));
  for (QWidget* e : Edits) {
    e->setParent(panel);
    row->addWidget(e, 1);
  }
  return panel;
}

}  // namespace

// Only builds and connects the widgets. The address pointers are still null at this point, so
// nothing can be shown until the caller has set them and run Init.
TAddressFrm::TAddressFrm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("AddressFrm"));
  setWindowTitle(QStringLiteral("Адрес"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(4);

  auto* streetPanel = new QWidget(this);
  streetPanel->setObjectName(QStringLiteral("StreetPanel"));
  auto* streetRow = new QGridLayout(streetPanel);
  streetRow->setContentsMargins(0, 0, 0, 0);
  FLocalityEdit = new TTreeEdit(streetPanel);
  FLocalityEdit->setObjectName(QStringLiteral("LocalityEdit"));
  FLocalityEdit->SetPopupStyle(tpsTreeView);
  FStreetEdit = new TComboEdit(streetPanel);
  FStreetEdit->setObjectName(QStringLiteral("StreetEdit"));
  FStreetEdit->SetStyle(TCustomComboEdit::csDropDownList);
  streetRow->addWidget(new QLabel(QStringLiteral("Адм.-терр. единица:"), streetPanel), 0, 0);
  streetRow->addWidget(FLocalityEdit, 0, 1);
  streetRow->addWidget(new QLabel(QStringLiteral("Улица:"), streetPanel), 1, 0);
  streetRow->addWidget(FStreetEdit, 1, 1);
  streetRow->setColumnStretch(1, 1);
  layout->addWidget(streetPanel);

  auto* grid = new QWidget(this);
  grid->setObjectName(QStringLiteral("GridPanel1"));
  auto* cells = new QGridLayout(grid);
  cells->setContentsMargins(0, 0, 0, 0);
  FEstateTypeEdit = new TComboEdit(grid);
  FEstateTypeEdit->setObjectName(QStringLiteral("EstateTypeEdit"));
  FEstateTypeEdit->SetStyle(TCustomComboEdit::csDropDownList);
  FEstateEdit = AddressTextEdit("EstateEdit", grid);
  FFractionEdit = AddressTextEdit("FractionEdit", grid);
  FHousingEdit = AddressTextEdit("HousingEdit", grid);
  FBuildingEdit = AddressTextEdit("BuildingEdit", grid);
  FFlatEdit = AddressTextEdit("FlatEdit", grid);
  FEntranceEdit = AddressTextEdit("EntranceEdit", grid);
  auto* fractionLabel = new QLabel(QStringLiteral("/"), grid);
  auto* estatePanel = AddressPanel("EstatePanel", QString(), {FEstateEdit, fractionLabel, FFractionEdit}, grid);
  // The flat and entrance panels are kept as members, unlike the other panels, because Init
  // enables or disables them as a whole.
  FFlatPanel = AddressPanel("FlatPanel", QStringLiteral("Квартира:"), {FFlatEdit}, grid);
  FEntrancePanel = AddressPanel("EntrancePanel", QStringLiteral("Подъезд:"), {FEntranceEdit}, grid);
  cells->addWidget(AddressPanel("EstateTypePanel", QString(), {FEstateTypeEdit}, grid), 0, 0);
  cells->addWidget(estatePanel, 0, 1);
  cells->addWidget(FFlatPanel, 0, 2);
  cells->addWidget(AddressPanel("HousingPanel", QStringLiteral("Корпус:"), {FHousingEdit}, grid), 1, 0);
  cells->addWidget(AddressPanel("BuildingPanel", QStringLiteral("Строение:"), {FBuildingEdit}, grid), 1, 1);
  cells->addWidget(FEntrancePanel, 1, 2);
  for (int c = 0; c < 3; ++c) cells->setColumnStretch(c, 1);
  layout->addWidget(grid);

  FNoteEdit = new QLineEdit(this);
  // No more than the column holds, typed or pasted.
  if (const int limit = TextColumnLimit(QStringLiteral("AddressBaseParts"), QStringLiteral("Note")); limit > 0)
    FNoteEdit->setMaxLength(limit);
  FNoteEdit->setObjectName(QStringLiteral("NoteEdit"));
  layout->addWidget(AddressPanel("NotePanel", QStringLiteral("Примечания:"), {FNoteEdit}, this));

  auto* buttons = new QHBoxLayout;
  FDeleteButton = new QPushButton(QStringLiteral("Удалить"), this);
  FDeleteButton->setObjectName(QStringLiteral("DeleteButton"));
  FClearButton = new QPushButton(QStringLiteral("Очистить"), this);
  FClearButton->setObjectName(QStringLiteral("ClearButton"));
  FOkButton = new QPushButton(QStringLiteral("ОК"), this);
  FOkButton->setObjectName(QStringLiteral("OkButton"));
  FOkButton->setDefault(true);
  FCancelButton = new QPushButton(QStringLiteral("Отмена"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(FDeleteButton);
  buttons->addWidget(FClearButton);
  buttons->addStretch();
  buttons->addWidget(FOkButton);
  buttons->addWidget(FCancelButton);
  layout->addLayout(buttons);

  // A new locality has its own handler since it must also refill the streets; the other inputs
  // only mark the form as modified.
  FLocalityEdit->OnChange = [this](QObject*) { LocalityEditChange(); };
  for (TComplexEdit* e : {FEstateEdit, FFractionEdit, FHousingEdit, FBuildingEdit, FFlatEdit, FEntranceEdit})
    e->OnChange = [this](QObject*) { FormEditChange(); };
  // textEdited and activated are emitted for user input only. Setting the note or a combo from
  // code does not reach FormEditChange, so such code has to call Set_Modified itself.
  connect(FNoteEdit, &QLineEdit::textEdited, this, [this] { FormEditChange(); });
  connect(FStreetEdit, &QComboBox::activated, this, [this] { FormEditChange(); });
  connect(FEstateTypeEdit, &QComboBox::activated, this, [this] { FormEditChange(); });
  // accept and reject both end in the overridden done(), as do Esc and the window's close button,
  // so the question about unsaved edits lives in one place.
  connect(FOkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(FDeleteButton, &QPushButton::clicked, this, [this] { DeleteButtonClick(); });
  connect(FClearButton, &QPushButton::clicked, this, [this] { ClearButtonClick(); });
  // The height is at least 190 but grows if the fonts need more: a hint of 170 gives 190, a hint
  // of 214 gives 214.
  setFixedHeight(std::max(kAddressFormHeight, sizeHint().height()));
  setMinimumWidth(kAddressFormMinWidth);
  ui::SetFormPosition(this, ui::poMainFormCenter);
}

// Address must be set before this call, as it is used without a check; ExtraAddress may be null.
// The combos are filled before a value is selected in them.
void TAddressFrm::Init() {
  FillHouseKindCombo(FEstateTypeEdit);
  InitLocalitiesTreeEdit(FLocalityEdit);
  // Streets follow the selected locality; an id the classifier lacks gets a
  // node "<не из списка>", a street the list lacks an item, so that the
  // same ids are written back.
  SelectTreeComboValue(FLocalityEdit, Address->LocalityID());
  // With no locality selected the street list is filled for id 0, so that the street selection
  // below has a list to work on.
  if (GetTreeComboValueID(FLocalityEdit) <= 0) FillStreetsCombo(FStreetEdit, 0);
  SelectComboValue(FStreetEdit, Address->StreetID());
  SelectComboValue(FEstateTypeEdit, Address->EstateType());
  FEstateEdit->SetText(Address->Estate());
  FFractionEdit->SetText(Address->Fraction());
  FHousingEdit->SetText(Address->Housing());
  FBuildingEdit->SetText(Address->Building());
  FNoteEdit->setText(Address->Note());
  if (ExtraAddress) {
    FFlatEdit->SetText(ExtraAddress->Flat());
    FEntranceEdit->SetText(ExtraAddress->Entrance());
  }
  // Disabling a panel disables the edits inside it, so a base address shows the flat and entrance
  // but they cannot be typed into.
  FFlatPanel->setEnabled(ExtraAddress != nullptr);
  FEntrancePanel->setEnabled(ExtraAddress != nullptr);
  // Must stay last: filling the edits can run the change handlers, which set the modified mark.
  // After this an untouched card has OK disabled and closes without a question.
  Set_Modified(false);
}

// OK is recomputed from the current locality on each call, so call this after the locality has
// changed, not before. An edit with locality 7 enables OK; with locality 0 it does so only in
// query mode.
void TAddressFrm::Set_Modified(bool Value) {
  FModified = Value;
  FOkButton->setEnabled(Value && (GetTreeComboValueID(FLocalityEdit) > 0 || QueryForm));
}

void TAddressFrm::LocalityEditChange() {
  FillStreetsCombo(FStreetEdit, GetTreeComboValueID(FLocalityEdit));
  Set_Modified(true);
}

// Clears the widgets only. Outside query mode OK ends up disabled, because the locality is now 0,
// although the form counts as modified.
void TAddressFrm::ClearButtonClick() {
  SelectTreeComboValue(FLocalityEdit, 0, kDictNoneText);
  SelectComboValue(FStreetEdit, 0);
  SelectComboValue(FEstateTypeEdit, 0);
  for (TComplexEdit* e :
       {FEstateEdit, FFractionEdit, FFlatEdit, FHousingEdit, FBuildingEdit, FEntranceEdit})
    e->SetText(QString());
  FNoteEdit->clear();
  // Clearing the note and combos emits no user signal, and OK has to be recomputed for the emptied
  // locality.
  Set_Modified(true);
}

void TAddressFrm::DeleteButtonClick() {
  if (!QueryForm &&
      ui::MessageDlg(QStringLiteral("Удалить адресную запись?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  // Only a mark is set here; SetAddressAttribs does the deletion after the window has closed.
  Deleted = true;
  // Calling done() directly works even while OK is disabled, and mrOk passes the question about
  // unsaved edits.
  done(ui::mrOk);
}

// Returning without QDialog::done keeps the window open with its edits. An unmodified form, or a
// result of mrOk, closes at once.
void TAddressFrm::done(int Result) {
  if (Result != ui::mrOk && FModified &&
      ui::MessageDlg(QStringLiteral("Выйти без сохранения изменений?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  QDialog::done(Result);
}

void TAddressFrm::SetAddressAttribs() {
  // Returns before the edits are copied, so values typed before the deletion do not refill the
  // deleted address.
  if (Deleted) {
    Address->Delete();
    if (ExtraAddress) ExtraAddress->Delete();
    return;
  }
  Address->SetLocalityID(GetTreeComboValueID(FLocalityEdit));
  Address->SetStreetID(GetComboValueID(FStreetEdit));
  Address->SetEstateType(EstateTypeConstants(GetComboValueID(FEstateTypeEdit)));
  Address->SetEstate(FEstateEdit->Text());
  Address->SetFraction(FFractionEdit->Text());
  Address->SetHousing(FHousingEdit->Text());
  Address->SetBuilding(FBuildingEdit->Text());
  Address->SetNote(FNoteEdit->text());
  if (ExtraAddress) {
    ExtraAddress->SetFlat(FFlatEdit->Text());
    ExtraAddress->SetEntrance(FEntranceEdit->Text());
  }
}

namespace {

// The form borrows both pointers, so the caller must keep the objects alive until this returns.
// Any result but mrOk leaves them as they were.
bool ShowAddressFrm(IBaseAddress* Address, IExtraAddress* Extra, bool QueryForm) {
  TAddressFrm form;
  form.QueryForm = QueryForm;
  form.Address = Address;
  form.ExtraAddress = Extra;
  form.Init();
  if (ui::ShowModal(form) != ui::mrOk) return false;
  form.SetAddressAttribs();
  return true;
}

}  // namespace

bool EditAddress(IBaseAddress* Address, bool QueryForm) {
  if (!Address) return false;
  return ShowAddressFrm(Address, nullptr, QueryForm);
}

bool EditAddressWithExtra(IAddress* Address, bool QueryForm) {
  if (!Address) return false;
  // Holding the extra part in a ComPtr keeps it alive while the form uses the raw pointer.
  ComPtr<IExtraAddress> extra = Address->ExtraAddress();
  if (!extra) return false;
  return ShowAddressFrm(Address, extra.get(), QueryForm);
}

int32_t EditStoredAddress(int32_t AddressID) {
  ComPtr<TBaseAddress> address = MakeBaseAddress(AddressID);
  if (!EditAddress(address.get(), false)) return -1;
  address->Post();
  // The id is read after Post, since an address opened with id 0 has its new id only then.
  return address->AddressID();
}

int32_t EditStoredAddressWithExtra(int32_t AddressID, int32_t ExtraPartID, int32_t& NewExtraPartID) {
  ComPtr<TAddress> address = MakeAddress(AddressID, ExtraPartID);
  // On cancel NewExtraPartID is left as the caller set it, so check for -1 before using it.
  if (!EditAddressWithExtra(address.get(), false)) return -1;
  address->Post();
  ComPtr<IExtraAddress> extra = address->ExtraAddress();
  NewExtraPartID = extra ? extra->AddressID() : 0;
  return address->AddressID();
}

}  // namespace tavex
