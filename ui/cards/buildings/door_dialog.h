#pragma once
// The door opening dialog ("Дверной проём"): name, width and height of one
// door of a building, checked in this order on confirmation; confirming
// writes the door and stores it (a refused store is shown and the dialog
// stays open).

#include <QDialog>

#include <functional>

#include "platform/automation/unknown.h"
#include "ui/cards/base/item_list_page.h"

namespace tavex {

class IConstruction;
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

// The door openings of a building as the building record keeps them in
// memory (never reread here): a new door goes through the dialog and is
// taken out of the record again when the dialog is cancelled; a deleted
// door is deleted at once.
class TDoorsPage : public TItemListPage {
 public:
  // The building record of the card's object now (null without one), and
  // whether the object is stored.
  TDoorsPage(std::function<ComPtr<IConstruction>()> Building, std::function<bool()> Stored, QWidget* Parent = nullptr);
};

}  // namespace tavex
