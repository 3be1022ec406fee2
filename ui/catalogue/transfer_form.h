#pragma once
// TTransferFrm, "Перенос объектов": moves parts of a substation (its
// switchgears or sections, a switchgear's sections or cells, a cell's
// equipment) under another owner in one step.

#include <QDialog>
#include <cstdint>

#include "db/types/type_library.h"
#include "platform/automation/unknown.h"

class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavex {

class IPowerObject;

class TTransferFrm : public QDialog {
 public:
  explicit TTransferFrm(const ComPtr<IPowerObject>& Object, QWidget* Parent = nullptr);

  QComboBox* TypeEdit() const { return FTypeEdit; }
  QTreeWidget* DestEdit() const { return FDestEdit; }
  QTreeWidget* OldListView() const { return FOldList; }
  QTreeWidget* NewListView() const { return FNewList; }
  QPushButton* MoveButton() const { return FMoveButton; }
  PowerObjectTypesConstants TypeID() const { return FTypeID; }

  void TypeEditChange();
  void ToNewButtonClick();
  void ToOldButtonClick();
  // Whether the node may be chosen as the new owner.
  bool DestinationAllowed(QTreeWidgetItem* Node) const;
  void MoveButtonClick();

 private:
  QTreeWidgetItem* AddDestination(QTreeWidgetItem* Parent, IPowerObject* Object);
  void AddPart(const QString& Caption, IPowerObject* Object);
  void AddDestinationsOfTypes(QTreeWidgetItem* Parent, IPowerObject* Owner,
                              const QList<PowerObjectTypesConstants>& Types);

  ComPtr<IPowerObject> FObj;
  PowerObjectTypesConstants FTypeID = potUnknown;
  QComboBox* FTypeEdit;
  QTreeWidget* FDestEdit;
  QTreeWidget* FOldList;
  QTreeWidget* FNewList;
  QPushButton* FMoveButton;
};

}  // namespace tavex
