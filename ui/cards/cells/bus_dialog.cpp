#include "ui/cards/cells/bus_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/edits/numeric_edits.h"
#include "controls/edits/text_edits.h"
#include "objects/typelib/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/cards/base/card_face.h"
#include "ui/cards/base/modal_dialog.h"

namespace tavex {

namespace {

TCustomFloatEdit* FloatEdit(QGridLayout* Grid, const char* Name, const QString& Caption, double Max) {
  auto* edit = MakeCardControl<TCustomFloatEdit>(cckFloat, Name, Grid->parentWidget());
  if (Max > 0) edit->SetMaxValue(Max);
  AddFormRow(Grid, Caption, edit);
  return edit;
}

// A combo over a table with its dictionary button (on the dictionary its
// filling stored in it).
QComboBox* TableCombo(QGridLayout* Grid, const char* Name, const QString& Caption, const char* Table, const char* Key,
                      const char* Button, const QString& Hint) {
  auto* combo = MakeCardControl<QComboBox>(cckCombo, Name, Grid->parentWidget());
  QToolButton* button = AddFormRow(Grid, Caption, combo, Button, Hint);
  FillCombo(combo, QString::fromUtf8(Table), QString::fromUtf8(Key), QStringLiteral("Описание"));
  QObject::connect(button, &QToolButton::clicked, combo, [combo] { EditDictAndRefillCombo(combo); });
  return combo;
}

bool WireBus(int32_t Type) { return Type == 1; }
bool CableBus(int32_t Type) { return Type >= 2 && Type <= 4; }

}  // namespace

TBusForm::TBusForm(IPowerBus* Bus) : FBus(Bus) {
  setObjectName(QStringLiteral("BusForm"));
  setWindowTitle(QStringLiteral("Шина"));
  auto* outer = new QVBoxLayout(this);
  auto* anchor = new QWidget(this);
  anchor->setObjectName(QStringLiteral("AnchorPanel"));
  outer->addWidget(anchor);
  SetFaceFloor(anchor, outer, 254, 215);
  auto* grid = new QGridLayout(anchor);
  grid->setColumnStretch(1, 1);

  FName = MakeCardControl<TComplexEdit>(cckText, "NameEdit", anchor);
  FName->SetButtonShow(true);
  FName->SetComboMode(true);
  FName->SetComboItems({QStringLiteral("Фаза \"A\""), QStringLiteral("Фаза \"B\""), QStringLiteral("Фаза \"C\"")});
  AddFormRow(grid, QStringLiteral("Дисп. наименование:"), FName);
  FBusType = TableCombo(grid, "BusTypeEdit", QStringLiteral("Тип шинопровода:"), "Справочник_типов_шин",
                        "Код_типа_шины", "BusTypeButton", QStringLiteral("Редактор справочника\r\nтипов шинопроводов"));
  FModel = MakeCardControl<QComboBox>(cckCombo, "ModelEdit", anchor);
  FModelButton = AddFormRow(grid, QStringLiteral("Марка кабеля:"), FModel, "ModelButton");
  FModelLabel = findChild<QLabel*>(QStringLiteral("ModelEditLabel"));
  FModelLabel->setObjectName(QStringLiteral("ModelLabel"));
  FLength = FloatEdit(grid, "LengthEdit", QStringLiteral("Длина шины, м:"), 0);
  FSection = FloatEdit(grid, "SectionEdit", QStringLiteral("Сечение, мм$^2$~:"), 10000);
  FImax = FloatEdit(grid, "ImaxEdit", QStringLiteral("I$_max$~, А:"), 10000);
  FMaterial = TableCombo(grid, "MaterialEdit", QStringLiteral("Материал:"), "Справочник_материалов_шин",
                         "Код_материала_шин", "MaterialButton", QStringLiteral("Редактор справочника\r\nматериалов шин"));
  FProfile = TableCombo(grid, "ProfileEdit", QStringLiteral("Профиль сечения:"), "Справочник_сечений_шин",
                        "Код_сечения_шин", "ProfileButton",
                        QStringLiteral("Редактор справочника\r\nпрофилей сечения шин"));
  AddCardButtons(anchor, outer);
  auto* ok = findChild<QPushButton*>(QStringLiteral("SaveButton"));
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, this, [this] { accept(); });
  QObject::connect(findChild<QPushButton*>(QStringLiteral("CancelButton")), &QPushButton::clicked, this,
                   [this] { reject(); });
  QObject::connect(FBusType, &QComboBox::activated, this, [this](int) { BusTypeEditChange(); });
  QObject::connect(FModelButton, &QToolButton::clicked, this, [this] { EditDictAndRefillCombo(FModel); });
  Load();
}

void TBusForm::BusTypeEditChange() {
  const int32_t type = GetComboValueID(FBusType);
  const bool brand = WireBus(type) || CableBus(type);
  for (QWidget* w : {static_cast<QWidget*>(FModelLabel), static_cast<QWidget*>(FModel),
                     static_cast<QWidget*>(FModelButton)})
    w->setEnabled(brand);
  for (QWidget* w : {static_cast<QWidget*>(FSection), static_cast<QWidget*>(FImax), static_cast<QWidget*>(FMaterial),
                     static_cast<QWidget*>(FProfile)})
    w->setEnabled(!brand);
  if (WireBus(type)) {
    FModelLabel->setText(QStringLiteral("Марка провода:"));
    FModelButton->setToolTip(QStringLiteral("Редактор справочника\rмарок провода"));
    FillComboByDict(FModel, pdWireModel);
    SelectComboValue(FModel, FBus->WireTypeID());
  } else if (CableBus(type)) {
    FModelLabel->setText(QStringLiteral("Марка кабеля:"));
    FModelButton->setToolTip(QStringLiteral("Редактор справочника\rмарок кабеля"));
    FillComboByDict(FModel, pdCableType);
    SelectComboValue(FModel, FBus->CableTypeID());
  }
}

void TBusForm::Load() {
  IPowerBus* b = FBus.get();
  FName->SetText(b->Name());
  SelectComboValue(FBusType, b->BusTypeID());
  BusTypeEditChange();
  FLength->SetValue(b->Length());
  FSection->SetValue(b->Section());
  FImax->SetValue(b->Imax());
  SelectComboValue(FMaterial, b->BusMaterialID());
  SelectComboValue(FProfile, b->BusProfileID());
}

void TBusForm::accept() {
  IPowerBus* b = FBus.get();
  b->SetName(FName->text());
  b->SetBusTypeID(GetComboValueID(FBusType));
  // Only a bus of wire or cable has a brand; the others keep theirs.
  const int32_t type = b->BusTypeID();
  if (WireBus(type)) b->SetWireTypeID(GetComboValueID(FModel));
  if (CableBus(type)) b->SetCableTypeID(GetComboValueID(FModel));
  b->SetLength(FLength->Value());
  b->SetSection(FSection->Value());
  b->SetImax(FImax->Value());
  b->SetBusMaterialID(GetComboValueID(FMaterial));
  b->SetBusProfileID(GetComboValueID(FProfile));
  // A store the server refuses is told; the user's input stays for another try.
  if (RunItemSave([b] { b->Post(); }, [b] { b->Refresh(); }, QStringLiteral("EditBus"))) QDialog::accept();
}

bool EditBus(IPowerBus* Bus) {
  if (!Bus) return false;
  return ShowStoringDialog<TBusForm>(Bus);
}

}  // namespace tavex
