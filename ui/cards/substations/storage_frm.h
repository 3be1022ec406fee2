#pragma once
// TStorageForm: the card of a storage of equipment (type code 12): name, net
// and address, and the equipment kept in it, where the user adds new
// equipment or installs a piece on an object of the network (stored at
// once, apart from the card's save).

#include "ui/cards/base/table_card.h"

class QPushButton;
class QTreeWidget;

namespace tavex {

class TThreeStateSort;

class TStorageForm : public TTableCard {
 public:
  explicit TStorageForm(QWidget* Owner);
  ~TStorageForm() override;


  QTreeWidget* ObjectsList() const { return FObjectsList; }
  QPushButton* AddButton() const { return FAddButton; }
  QPushButton* MountButton() const { return FMountButton; }
  TThreeStateSort& Sorting() { return *FSort; }

  // Fills the equipment list from the storage's children (the page's show).
  void EquipmentPageShow();
  // New equipment of a type the storage may hold, through its own window.
  void AddButtonClick();
  // Installs the selected piece on an object chosen among its possible owners.
  void MountButtonClick();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void UpdateMount();
  QTreeWidget* FObjectsList;
  QPushButton* FAddButton;
  QPushButton* FMountButton;
  std::unique_ptr<TThreeStateSort> FSort;
};

}  // namespace tavex
