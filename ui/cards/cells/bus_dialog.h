#pragma once
// The bus dialog ("Шина"): one bus of a section's or a cell's busbar, its
// name, bus type, the wire or cable brand for buses of wire (type 1) or
// cable (2 to 4), length, cross-section, current, material and profile.
// Confirming writes the bus and stores it; a store the server refuses is
// shown and the dialog stays open.

#include <QDialog>

#include "platform/automation/unknown.h"

class QComboBox;
class QLabel;
class QToolButton;

namespace tavex {

class IPowerBus;
class TComplexEdit;
class TCustomFloatEdit;

class TBusForm : public QDialog {
 public:
  explicit TBusForm(IPowerBus* Bus);

  void BusTypeEditChange();
  void accept() override;

  QComboBox* BusTypeEdit() const { return FBusType; }
  QComboBox* ModelEdit() const { return FModel; }
  QLabel* ModelLabel() const { return FModelLabel; }

 private:
  void Load();
  ComPtr<IPowerBus> FBus;
  TComplexEdit* FName;
  QComboBox* FBusType;
  QLabel* FModelLabel;
  QComboBox* FModel;
  QToolButton* FModelButton;
  TCustomFloatEdit* FLength;
  TCustomFloatEdit* FSection;
  TCustomFloatEdit* FImax;
  QComboBox* FMaterial;
  QComboBox* FProfile;
};

// True when the user confirmed and the bus was stored.
bool EditBus(IPowerBus* Bus);

}  // namespace tavex
