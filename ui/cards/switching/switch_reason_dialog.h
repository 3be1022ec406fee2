#pragma once
// The switching dialog ("Переключение"): which device is switched, the time
// now, the new position, and the reason asked for; OK switches the device
// through its Switch with the reason (the archive row is written at once).

#include <QDialog>

#include "platform/automation/unknown.h"

class QComboBox;
class QLabel;

namespace tavex {

class IPowerCommutator;
class TKitTimer;
class TTimeEdit;

class TSwitchReasonForm : public QDialog {
 public:
  explicit TSwitchReasonForm(IPowerCommutator* Commutator);
  ~TSwitchReasonForm() override;
  // OK without a reason is refused and the dialog stays open.
  void accept() override;

  QComboBox* ReasonEdit() const { return FReason; }
  QComboBox* NewStateEdit() const { return FNewState; }
  TTimeEdit* TimeEdit() const { return FTime; }
  void Timer1Timer();

 private:
  QComboBox* FReason;
  QComboBox* FNewState;
  TTimeEdit* FTime;
  std::unique_ptr<TKitTimer> FTimer;
};

// True when the user confirmed and the device was switched with the reason
// chosen; posting the device is left to the caller.
bool ShowSwitchReason(IPowerCommutator* Commutator);

}  // namespace tavex
