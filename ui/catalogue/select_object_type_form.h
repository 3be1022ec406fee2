#pragma once
// TSelectObjectTypeForm: the object type chooser (a flat list of types) and
// the object selector (a tree of objects along their owners, built level by
// level), with the routines the rest of the system picks types and objects
// through.

#include <QDialog>
#include <QList>
#include <QString>
#include <cstdint>

#include "db/types/type_library.h"

class QCheckBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavex {

class IFeatureSetting;
class IPowerObject;
class TExTreeView;

class TSelectObjectTypeForm : public QDialog {
 public:
  explicit TSelectObjectTypeForm(QWidget* Parent = nullptr);
  ~TSelectObjectTypeForm() override;

  // The wanted types (-1 allows "<нет>"), the types shown in the tree, the
  // ids that may not be chosen, and the type chooser mode.
  QList<int32_t> ObjTypes;
  QList<PowerObjectTypesConstants> ObjTypeList;
  QList<int32_t> ExcludeList;
  bool HasExcludeList = false;
  bool SelectType = false;
  IPowerObject* SelectedObject = nullptr;
  int32_t InventResult = -1;

  QTreeWidget* TypesList() const { return FTypesList; }
  TExTreeView* TreeView() const { return FTreeView; }
  QCheckBox* StoreTreePosBox() const { return FStoreTreePosBox; }
  QPushButton* OkButton() const { return FOkButton; }
  QPushButton* CancelButton() const { return FCancelButton; }
  QPushButton* UseInventButton() const { return FUseInventButton; }

  // One item of the type list.
  void AddType(PowerObjectTypesConstants TypeCode, const QString& Caption);
  // The chosen type, 0 when none is selected.
  PowerObjectTypesConstants SelectedType() const;
  // Builds the children of a node (null: the top level, Id 0).
  void FillLevel(QTreeWidgetItem* Parent, int32_t Id);
  // A node's children built anew (a type folder keeps what it holds).
  void ExpandNode(QTreeWidgetItem* Node);
  // Selector mode: the top level and the position (from the object, else
  // the kept path when the box is checked).
  void PrepareSelector();
  // The data of the selected node, and the path kept when the box asks for it.
  int32_t SelectorResult();
  void UpdateOkButton();

 private:
  bool NodeIsChoosable(QTreeWidgetItem* Node) const;

  QTreeWidget* FTypesList;
  TExTreeView* FTreeView;
  QCheckBox* FStoreTreePosBox;
  QPushButton* FOkButton;
  QPushButton* FCancelButton;
  QPushButton* FUseInventButton;
  bool FFilling = false;
};

// The path of node data from the top of the selector's tree down to the
// object: its owners' ids and the folders between them, each followed by ";".
QString BuildObjectSelectorPath(IPowerObject* Object);

// Type choosers: the chosen type, potUnknown when cancelled.
PowerObjectTypesConstants SelectObjectTypeFromDictionary();
PowerObjectTypesConstants SelectFeatureObjectType(IFeatureSetting* Setting);
PowerObjectTypesConstants SelectObjectTypeFromList(const QList<PowerObjectTypesConstants>& Types,
                                                   const QString& Caption = QString());

// Object selectors: the chosen id, 0 for "<нет>", the inventory's choice,
// -1 when cancelled. A null Exclude means no exclusion.
int32_t SelectObjectOfTypes(const QList<int32_t>& Types, const QString& Caption, const QList<int32_t>* Exclude,
                            IPowerObject* PositioningObject);
int32_t SelectObjectOfType(int32_t Type, const QString& Caption, IPowerObject* PositioningObject,
                           const QList<int32_t>* Exclude);
// An object of one of the owner types of the type; -1 without settings.
int32_t SelectOwnerObject(PowerObjectTypesConstants ObjectType);
// The same over the owner types of every listed type, each once; an empty
// list gives -1 without a window.
int32_t SelectOwnerObjectForList(const QList<int32_t>& Types);

}  // namespace tavex
