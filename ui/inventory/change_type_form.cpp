/*
 * Builds one dialog that serves two questions and wraps each in a function that runs it modally.
 * In Switch mode a choice in the type combo refills the model tree, and both the type and the
 * model decide whether OK is enabled. In Line mode any chosen type is enough and the check box
 * supplies the second answer. The chosen values are read from the widgets on request, so they must
 * be fetched while the form still exists. The out parameters are written only after OK.
 */
#include "ui/inventory/change_type_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "controls/trees/tree_edit.h"
#include "db/services/database_services.h"
#include "db/types/object_type_settings.h"
#include "platform/ui/dialogs.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/inventory/inventory_form.h"

namespace tavex {

namespace {
// The one breaker type that is accepted without a model. It is also the last entry in the list
// below.
constexpr PowerObjectTypesConstants kGenericSwitch = potSwitch;
// The breakers a switch may be changed into, in the order offered.
constexpr PowerObjectTypesConstants kConvertibleBreakers[] = {potOilSwitch,      potVacuumSwitch, potAirSwitch,
                                            potGasSwitch,      potTiristorSwitch, potLoadSwitch,
                                            potElectromagneticSwitch, potAutoSwitch, potSwitch};
}

TChangeObjectTypeSettings::TChangeObjectTypeSettings(TMode Mode, QWidget* Parent) : QDialog(Parent), FMode(Mode) {
  setObjectName(QStringLiteral("ChangeObjectTypeSettings"));
  setWindowTitle(QStringLiteral("Смена типа объекта"));
  setWindowIcon(InventoryImageIcon(223));
  auto* form = new QFormLayout(this);
  FCombo = new QComboBox(this);
  FCombo->setObjectName(QStringLiteral("ComboEditExObjectType"));
  FCombo->setMaxVisibleItems(13);
  form->addRow(new QLabel(QStringLiteral("Новый тип объекта:"), this));
  form->addRow(FCombo);
  FTypeLabel = new QLabel(QStringLiteral("Новый тип выключателя:"), this);
  FTypeEdit = new TTreeEdit(this);
  FTypeEdit->setObjectName(QStringLiteral("TypeEdit"));
  FTypeButton = new QPushButton(QStringLiteral("..."), this);
  FTypeButton->setObjectName(QStringLiteral("TypeButton"));
  auto* typeRow = new QHBoxLayout();
  typeRow->addWidget(FTypeEdit, 1);
  typeRow->addWidget(FTypeButton);
  form->addRow(FTypeLabel);
  form->addRow(typeRow);
  // The model row starts disabled, and SwitchTypeComboChange enables it once a type that needs a
  // model is chosen.
  for (QWidget* w : {static_cast<QWidget*>(FTypeLabel), static_cast<QWidget*>(FTypeEdit), static_cast<QWidget*>(FTypeButton)})
    w->setEnabled(false);
  FOption = new QCheckBox(this);
  FOption->setObjectName(QStringLiteral("CheckBoxBoolOption"));
  FOption->hide();
  form->addRow(FOption);
  FOKButton = new QPushButton(QStringLiteral("OK"), this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setDefault(true);
  FOKButton->setEnabled(false);
  auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(FOKButton);
  buttons->addWidget(cancel);
  form->addRow(buttons);
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Keeps the kind number as the item's data, which ChosenType turns back into the enum. A type
  // without a setting shows that number as its caption.
  auto addType = [this](PowerObjectTypesConstants Code) {
    const TObjectTypeSettingPtr setting = GetObjectTypeSetting(Code);
    AddPicturedItem(FCombo, GetObjectTypeImageIndex(Code),
                    setting ? setting->ObjectTypeName() : QString::number(ObjectKindNumber(Code)),
                    ObjectKindNumber(Code));
  };
  if (Mode == TMode::Switch) {
    for (PowerObjectTypesConstants code : kConvertibleBreakers) addType(code);
    connect(FCombo, &QComboBox::currentIndexChanged, this, [this] { SwitchTypeComboChange(); });
    FTypeEdit->OnChange = [this](TCustomComplexEdit*) { TypeEditChange(); };
    // The OK rule is applied again to whatever value the tree holds after the dictionary was
    // edited and the tree refilled.
    connect(FTypeButton, &QPushButton::clicked, this, [this] {
      EditDictAndRefillTreeCombo(FTypeEdit);
      TypeEditChange();
    });
  } else {
    for (PowerObjectTypesConstants code : GetLineObjectTypes()) addType(code);
    FTypeLabel->hide();
    FTypeEdit->hide();
    FTypeButton->hide();
    FOption->setText(QStringLiteral("Изменить тип Линий и Участков вниз по дереву (рекомендуется)"));
    // Cascade therefore comes back true from SelectLineType unless the user clears the box.
    FOption->setChecked(true);
    FOption->show();
    connect(FCombo, &QComboBox::currentIndexChanged, this,
            [this] { FOKButton->setEnabled(FCombo->currentIndex() >= 0); });
  }
  // Nothing is preselected, so the user has to pick a type. The handlers are already connected
  // here, so if filling the list had made an item current, they run and disable OK again.
  FCombo->setCurrentIndex(-1);
  ui::SetFormPosition(this, ui::poOwnerFormCenter);
}

// With no selection the answer is potUnknown, which both handlers below treat as "nothing to
// confirm".
PowerObjectTypesConstants TChangeObjectTypeSettings::ChosenType() const {
  return FCombo->currentIndex() >= 0 ? ObjectKindFromCode(FCombo->currentData().toInt()) : potUnknown;
}

int32_t TChangeObjectTypeSettings::ChosenModel() const { return GetTreeComboValueID(FTypeEdit); }

void TChangeObjectTypeSettings::SwitchTypeComboChange() {
  const PowerObjectTypesConstants type = ChosenType();
  const bool model = type != potUnknown && type != kGenericSwitch;
  for (QWidget* w : {static_cast<QWidget*>(FTypeLabel), static_cast<QWidget*>(FTypeEdit), static_cast<QWidget*>(FTypeButton)})
    w->setEnabled(model);
  // The models differ by breaker type, so the tree is refilled on each change of type. For no type
  // or potSwitch it is set to 0 instead, so that a model picked for an earlier type is not carried
  // over.
  if (model) {
    FillTreeComboByDict(FTypeEdit, SwitchTypeDictionary(type));
  } else {
    SelectTreeComboValue(FTypeEdit, 0);
  }
  TypeEditChange();
}

// Enables OK for potSwitch alone, or for another type with a model id above 0: potVacuumSwitch
// with model 12 can be confirmed, with model 0 it cannot.
void TChangeObjectTypeSettings::TypeEditChange() {
  const PowerObjectTypesConstants type = ChosenType();
  FOKButton->setEnabled(type == kGenericSwitch || (type != potUnknown && ChosenModel() > 0));
}

bool SelectSwitchType(QWidget* Owner, PowerObjectTypesConstants& TypeCode, int32_t& SwitchModelID) {
  TChangeObjectTypeSettings form(TChangeObjectTypeSettings::TMode::Switch, Owner);
  if (ui::ShowModal(form) != ui::mrOk) return false;
  TypeCode = form.ChosenType();
  SwitchModelID = form.ChosenModel();
  return true;
}

bool SelectLineType(QWidget* Owner, PowerObjectTypesConstants& TypeCode, bool& Cascade) {
  TChangeObjectTypeSettings form(TChangeObjectTypeSettings::TMode::Line, Owner);
  if (ui::ShowModal(form) != ui::mrOk) return false;
  TypeCode = form.ChosenType();
  Cascade = form.CheckBoxBoolOption()->isChecked();
  return true;
}

}  // namespace tavex
