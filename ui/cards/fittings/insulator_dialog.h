#pragma once
// The insulator dialog ("Изолятор"): one insulator of an object's insulation
// set, its kind and type, strings and disks, attachment, fastening, dampers,
// guard ring, rope, phase and number. Confirming writes the insulator and
// stores it; a store the server refuses is shown and the dialog stays open.

#include <QDialog>

#include "platform/automation/unknown.h"

class QCheckBox;
class QComboBox;
class QToolButton;

namespace tavex {

class IPowerInsulator;
class TCustomIntegerEdit;

// The insulator type tables by kind (1 to 4).
struct TInsulatorKind {
  const char* Caption;
  const char* Table;
  const char* Key;
  int32_t Dictionary;
  const char* ButtonHint;
};
const TInsulatorKind* InsulatorKindOf(int32_t Kind);

class TInsulatorFrm : public QDialog {
 public:
  explicit TInsulatorFrm(IPowerInsulator* Insulator);

  void KindEditChange();
  // Checks the type, writes every field and stores the insulator; closes
  // only when it was stored.
  void accept() override;

  QComboBox* KindEdit() const { return FKind; }
  QComboBox* TypeEdit() const { return FType; }

 private:
  void Load();
  ComPtr<IPowerInsulator> FInsulator;
  QComboBox* FKind;
  QComboBox* FType;
  QToolButton* FTypeButton;
  TCustomIntegerEdit* FStrings;
  TCustomIntegerEdit* FDisks;
  QComboBox* FAttachment;
  QComboBox* FFastening;
  QComboBox* FDamper;
  TCustomIntegerEdit* FDamperCount;
  QComboBox* FGuardRing;
  QComboBox* FPhase;
  QCheckBox* FForRope;
  TCustomIntegerEdit* FQuantity;
};

// True when the user confirmed and the insulator was stored.
bool EditInsulator(IPowerInsulator* Insulator);

}  // namespace tavex
