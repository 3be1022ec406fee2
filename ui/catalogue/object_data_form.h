#pragma once
// TObjectDataForm: the network catalogue window. The tree of network objects
// on the left (built lazily from the root objects it is opened on, with the
// trash can), the card of the selected object on the right; it hosts the
// cards (ICardHost) and saves their edits with the catalogue's rules.

#include <QDialog>
#include <QList>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/automation/unknown.h"
#include "ui/cards/base/card_host.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;
class QTreeWidgetItem;

namespace tavex {

class IPowerInfoSystem;
class IPowerObject;
class TDataFrameForm;
class TExTreeView;
class TSimplePowerObject;

// The information system the catalogue windows work with: the one set
// (tests), else the plug-in's.
ComPtr<IPowerInfoSystem> CatalogueInfoSystem();
void SetCatalogueInfoSystem(const ComPtr<IPowerInfoSystem>& Value);

class TObjectDataForm : public QDialog, public ICardHost {
 public:
  explicit TObjectDataForm(QWidget* Parent = nullptr);
  ~TObjectDataForm() override;

  // Fills the window for the objects (borrowed; they must outlive it) and
  // shows it modally.
  void Execute(const QList<TSimplePowerObject*>& Objects, bool MultiRoot, int32_t ConsumingObjectID);
  // The same without showing it (what Execute does before the modal loop).
  void Prepare(const QList<TSimplePowerObject*>& Objects, bool MultiRoot, int32_t ConsumingObjectID);
  void InitObjTree();

  // Asks to save a modified card: true when the user may go on.
  bool CheckNeedSave();
  // Saves the card's object with the catalogue's rules; true when it was stored.
  bool PostObject();

  // ICardHost
  QWidget* HostWindow() override { return this; }
  QWidget* DataPanel() override { return FDataPanel; }
  QCheckBox* IsDesignedBox() override { return FIsDesignedBox; }
  bool FirstTime() const override { return FFirstTime; }
  void SetFirstTime(bool Value) override { FFirstTime = Value; }
  int32_t FindRootObject(int32_t Id) const override;
  void OnPostButton(QObject* Sender) override;
  void OnChangeName(TDataFrameForm* Card) override;
  void OnCancelButton() override;
  void SetDataFrameConstraints() override;
  void RefreshTreeButtonClick() override;

  // The object a node stands for (a folder: its owner); null for none.
  TSimplePowerObject* GetParentObject(QTreeWidgetItem* Node);
  void FillNodeFromSimpleObject(QTreeWidgetItem* Node, TSimplePowerObject& Object);
  void FillNodeFromPowerObject(QTreeWidgetItem* Node, IPowerObject* Object);
  // Selects the node whose data path is the text kept as "ObjTreePos".
  void RestoreTreePath(const QList<int32_t>& Path);

  TExTreeView* ObjTreeView() const { return FObjTreeView; }
  TDataFrameForm* DataFrame() const { return FDataFrame.get(); }
  QLineEdit* SearchEdit() const { return FSearchEdit; }
  QPushButton* SelectCounterButton() const { return FSelectCounterButton; }
  QPushButton* CancelButton() const { return FCancelButton; }
  QAction* AutoSaveAction() const { return FAutoSaveAction; }
  QAction* ObjectReportsAction() const { return FObjectReportsAction; }
  QTreeWidgetItem* TrashCanNode() const { return FTrashCanNode; }
  const QList<TSimplePowerObject*>& RootObjects() const { return FRootObjects; }
  TSimplePowerObject* SelectedObject() const { return FSelectedObject; }
  bool SelectedObjectInTrashCan() const { return FSelectedObjectInTrashCan; }
  const QList<int32_t>& DesignObjects() const { return FDesignObjects; }
  bool ObjChanged() const { return FObjChanged; }
  bool AllowMultiRoot() const { return FAllowMultiRoot; }
  IPowerObject* AddedPowerObject() const { return FAddedPowerObject.get(); }
  int32_t CustomModalResult() const { return FCustomModalResult; }
  int32_t DefaultConsumerConsumingObjectId() const { return FDefaultConsumerConsumingObjectId; }
  int32_t WindowIconImage() const { return FWindowIconImage; }
  bool AllowMeterSelect = false;
  // Makes the card of a type in place of the cards' table when set.
  std::function<std::unique_ptr<TDataFrameForm>(int32_t TypeCode, QWidget* Owner)> MakeCard;

 protected:
  void done(int Result) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void BuildControls();
  void OnCurrentChanged(QTreeWidgetItem* Current, QTreeWidgetItem* Previous);
  bool ObjTreeViewChanging(QTreeWidgetItem* Leaving);
  void ObjTreeViewChange(QTreeWidgetItem* Node);
  void BuildCard(QTreeWidgetItem* Node);
  void FreeCard();
  void UpdateNodeActions(QTreeWidgetItem* Node);
  void UpdateCaption();
  bool ObjectHasSubnodes(TSimplePowerObject& Object);
  void MarkDesigned(int32_t Id, bool Designed);
  void MarkDesignedDownwards(QTreeWidgetItem* Node);
  void UnmarkDesignedUpwards(QTreeWidgetItem* Node);
  void DeleteNode(QTreeWidgetItem* Node);
  bool IsSelectedObjectInTrashCan();
  void SearchChanged(const QString& Text);
  void StoreTreePosition();
  void ShowHelp(uint16_t Command);

  TExTreeView* FObjTreeView = nullptr;
  QSplitter* FSplitter = nullptr;
  QWidget* FDataPanel = nullptr;
  QWidget* FMainPanel = nullptr;
  QToolButton* FRefreshTreeButton = nullptr;
  QLineEdit* FSearchEdit = nullptr;
  QCheckBox* FIsDesignedBox = nullptr;
  QPushButton* FSelectCounterButton = nullptr;
  QPushButton* FCancelButton = nullptr;
  QAction* FAutoSaveAction = nullptr;
  QAction* FObjectSecurityAction = nullptr;
  QAction* FWorkPlansAction = nullptr;
  QAction* FObjectReportsAction = nullptr;
  QAction* FObjectFlashAction = nullptr;
  QAction* FFlashVariantsAction = nullptr;
  QAction* FObjectLinkAction = nullptr;
  QAction* FColorizeMapAction = nullptr;
  QAction* FMapPanAction = nullptr;

  std::unique_ptr<TDataFrameForm> FDataFrame;
  // Cards freed while one of their own handlers runs: deleted afterwards.
  QList<QPointer<TDataFrameForm>> FDoomedCards;
  QTreeWidgetItem* FCardNode = nullptr;
  bool FObjChanged = false;
  bool FNoChange = false;
  bool FReverting = false;
  bool FFirstTime = true;
  bool FLastPostStored = false;
  TSimplePowerObject* FSelectedObject = nullptr;
  std::unique_ptr<TSimplePowerObject> FOwnedSelected;
  bool FSelectedObjectInTrashCan = false;
  ComPtr<IPowerObject> FAddedPowerObject;
  // Set while the new object in AddedPowerObject was never stored.
  bool FAddedUnsaved = false;
  QTreeWidgetItem* FTrashCanNode = nullptr;
  std::unique_ptr<TSimplePowerObject> FTrashCan;
  ComPtr<IPowerInfoSystem> FPIS;
  QList<int32_t> FDesignObjects;
  bool FAllowMultiRoot = false;
  QList<TSimplePowerObject*> FRootObjects;
  int32_t FCustomModalResult = 0;
  int32_t FDefaultConsumerConsumingObjectId = -1;
  int32_t FWindowIconImage = -1;
};

// The show routines (modal).
bool ShowDataForm(const QList<TSimplePowerObject*>& Objects, bool MultiRoot, int32_t ConsumingObjectID);
bool ShowObjectDataForm(TSimplePowerObject& Object);
void ShowObjectConsumers(int32_t ConsumingObjectID);
int32_t SelectMeterInDataForm(const QList<TSimplePowerObject*>& Objects, int32_t ConsumingObjectID);
int32_t SelectMeterOfObject(TSimplePowerObject& Object);
int32_t ShowMeterSelection(int32_t ConsumingObjectID);

// The consumers of a consuming object that are not in the trash can, loaded.
std::vector<std::unique_ptr<TSimplePowerObject>> LoadConsumersOf(int32_t ConsumingObjectID);

}  // namespace tavex
