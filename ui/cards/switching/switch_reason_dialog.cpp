/*
 * Asks the user for the reason of a switching and passes it on to the device. The constructor
 * fills the form from the device's present state, a timer keeps the shown time current, and accept
 * lets OK close the dialog only once a reason is chosen. The form changes nothing in the device
 * itself: ShowSwitchReason calls Switch after the modal loop has returned Accepted, while the form
 * is still alive and its reason list can be read.
 */
#include "ui/cards/switching/switch_reason_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/edits/date_time_edits.h"
#include "controls/kit/kit.h"
#include "db/dialect/dialect.h"
#include "db/services/database_services.h"
#include "db/types/type_codes.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "platform/system/datetime.h"
#include "platform/ui/dialogs.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/cards/base/card_face.h"

namespace tavex {

// Commutator must not be null: its type, name, model and state are read here. The pointer is not
// kept, so the form shows the state as it was on opening.
TSwitchReasonForm::TSwitchReasonForm(IPowerCommutator* Commutator) {
  setObjectName(QStringLiteral("SwitchReasonForm"));
  setWindowTitle(QStringLiteral("Переключение"));
  setMinimumWidth(243);
  setFixedHeight(248);
  auto* layout = new QVBoxLayout(this);
  auto* device = new QGroupBox(QStringLiteral(" Коммутатор "), this);
  auto* deviceGrid = new QGridLayout(device);
  auto* typeLabel = new QLabel(GetObjectTypeName(Commutator->ObjectTypeID(), true), device);
  typeLabel->setObjectName(QStringLiteral("TypeLabel"));
  AddFormRow(deviceGrid, QStringLiteral("Тип объекта:"), typeLabel);
  auto* nameLabel = new QLabel(Commutator->Name(), device);
  nameLabel->setObjectName(QStringLiteral("NameLabel"));
  AddFormRow(deviceGrid, QStringLiteral("Наименование:"), nameLabel);
  auto* modelLabel = new QLabel(Commutator->ModelString(), device);
  modelLabel->setObjectName(QStringLiteral("ModelLabel"));
  AddFormRow(deviceGrid, QStringLiteral("Марка:"), modelLabel);
  layout->addWidget(device);

  auto* switching = new QGroupBox(QStringLiteral(" Переключение "), this);
  auto* grid = new QGridLayout(switching);
  FTime = new TTimeEdit(switching);
  FTime->setObjectName(QStringLiteral("TimeEdit"));
  FTime->SetStyle(dtDateTime);
  FTime->SetReadOnly(true);
  FTime->setFocusPolicy(Qt::NoFocus);
  AddFormRow(grid, QStringLiteral("Дата и время:"), FTime);
  FReason = MakeCardControl<QComboBox>(cckCombo, "ReasonEdit", switching);
  AddFormRow(grid, QStringLiteral("Причина:"), FReason);
  FNewState = new QComboBox(switching);
  FNewState->setObjectName(QStringLiteral("NewStateEdit"));
  FNewState->addItems({QStringLiteral("Отключен"), QStringLiteral("Включен")});
  FNewState->setEnabled(false);
  AddFormRow(grid, QStringLiteral("Состояние:"), FNewState);
  layout->addWidget(switching);

  AddDialogButtons(this, layout, QStringLiteral("ОК"));

  // Shows the time at once; the first tick of the timer comes only a second later.
  Timer1Timer();
  // A device that is on is switched off: only the reasons for switching off.
  const bool on = Commutator->State();
  // The rows are 0 "Отключен" and 1 "Включен", so the index is the opposite of the present state:
  // a device that is on gives 0.
  FNewState->setCurrentIndex(on ? 0 : 1);
  // The boolean literal in the filter comes from the dialect because servers spell it differently.
  // A device that is on asks for Для_включения equal to false.
  std::shared_ptr<const TSQLDialect> d = SQLDialect();
  // The telemetry reasons are written by the telemetry alone: a switching
  // made here is a person's, never archived as a telemetry event.
  FillCombo(FReason, QStringLiteral("Справочник_типов_коммутаций"), QStringLiteral("Код_типа_коммутации"),
            QStringLiteral("Описание"),
            QStringLiteral("Для_включения = %1 AND Код_типа_коммутации NOT IN (%2, %3)")
                .arg(on ? d->SQLFalse : d->SQLTrue)
                .arg(kTelemetrySwitchingFromOff)
                .arg(kTelemetrySwitchingFromOn),
            QString());
  // The reason is the one thing the user must give: the list shows its
  // "<не задано>" row as an active field would (the grey none placeholder
  // beside the disabled position looked disabled too) and takes the focus.
  if (FReason->count() > 0) FReason->setCurrentIndex(0);
  FReason->setEnabled(true);
  FReason->setFocusPolicy(Qt::StrongFocus);
  FReason->setFocus();
  FTimer = std::make_unique<TKitTimer>();
  FTimer->SetInterval(1000);
  FTimer->OnTimer = [this] { Timer1Timer(); };
  FTimer->SetEnabled(true);
}

// Defined here, where TKitTimer is a complete type, as the unique_ptr needs to destroy it.
TSwitchReasonForm::~TSwitchReasonForm() = default;

void TSwitchReasonForm::Timer1Timer() { FTime->SetValue(Now()); }

void TSwitchReasonForm::accept() {
  if (!CheckDateFields(this)) return;
  // The "<не задано>" row yields no positive ID, so it is refused like an empty choice. Returning
  // before QDialog::accept keeps the modal loop running.
  if (GetComboValueID(FReason) <= 0) {
    ui::MessageDlg(QStringLiteral("Необходимо указать причину переключения "), ui::mtError, ui::mbOKOnly);
    FReason->setFocus();
    return;
  }
  QDialog::accept();
}

bool ShowSwitchReason(IPowerCommutator* Commutator) {
  if (!Commutator) return false;
  TSwitchReasonForm form(Commutator);
  if (ui::ShowModal(form) != QDialog::Accepted) return false;
  Commutator->Switch(GetComboValueID(form.ReasonEdit()));
  return true;
}

}  // namespace tavex
