#pragma once
// The door opening dialog ("Дверной проём"): name, width and height of one
// door of a building, checked in this order on confirmation; confirming
// writes the door and stores it (a refused store is shown and the dialog
// stays open).

#include <QDialog>

#include "platform/automation/unknown.h"

namespace tavex {

class IPowerDoor;
class TComplexEdit;
class TCustomFloatEdit;

class TDoorFrm : public QDialog {
 public:
  explicit TDoorFrm(IPowerDoor* Door);
  void accept() override;

 private:
  ComPtr<IPowerDoor> FDoor;
  TComplexEdit* FName;
  TCustomFloatEdit* FWidth;
  TCustomFloatEdit* FHeight;
};

// True when the user confirmed and the door was stored.
bool EditDoor(IPowerDoor* Door);

}  // namespace tavex
