#pragma once
// TObjectDataForm: the network catalogue window. The tree of network objects
// on the left (built lazily from the root objects it is opened on, with the
// trash can), the card of the selected object on the right; it hosts the
// cards (ICardHost) and saves their edits with the catalogue's rules.

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QHash>
#include <QSet>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "db/types/type_library.h"
#include "platform/automation/unknown.h"
#include "ui/cards/base/card_host.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;
class QTreeWidgetItem;

namespace tavex {

namespace host {
class IFeature;
class IFeatureLayer;
class IModelPoint;
}  // namespace host

class IMapSettings;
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
  void ObjectMoved(IPowerObject* Object) override;

  // The object a node stands for (a folder: its owner); null for none.
  TSimplePowerObject* GetParentObject(QTreeWidgetItem* Node);
  void FillNodeFromSimpleObject(QTreeWidgetItem* Node, TSimplePowerObject& Object);
  void FillNodeFromPowerObject(QTreeWidgetItem* Node, IPowerObject* Object);
  // Selects the node whose data path is the text kept as "ObjTreePos".
  void RestoreTreePath(const QList<int32_t>& Path);

  // The tree's structure: a node's children built anew by its kind.
  void ExpandNode(QTreeWidgetItem* Node);
  // The children of an object as one read gives them, with the ids among
  // them that have children of their own.
  struct TChildren {
    std::vector<TSimplePowerObject> Items;
    QSet<int32_t> Parents;
  };
  TChildren ReadChildren(int32_t OwnerID);
  void AddTypeFolder(const TChildren& Children, QTreeWidgetItem* Parent, PowerObjectTypesConstants Type);
  // The children of the types (all when empty) as nodes at the front of
  // Parent, already in the tree's order: the sort after them then has
  // nothing to move on a level of 10^5 nodes.
  void AddChildrenOfTypes(TChildren& Children, QTreeWidgetItem* Parent, const QList<PowerObjectTypesConstants>& Types);
  // The children whose number no kind has, named as objects of an unknown type.
  void AddChildrenOfUnknownKinds(TChildren& Children, QTreeWidgetItem* Parent);
  // The actions and the Add menu for the node.
  void UpdateNodeActions(QTreeWidgetItem* Node);
  // A new object of the type under the selected node, with its card.
  void AddObjectOfType(PowerObjectTypesConstants Type);
  void MoveSelected(bool Up);
  // Leaves for the owner of the selected root object: its own catalogue
  // window (or meter selection), then this window closes.
  void UpLevel();

  // Copy, cut, paste and deletion.
  void CopySelected(bool CopyOnly);
  bool CanPaste(QTreeWidgetItem* Target);
  void PasteTo(QTreeWidgetItem* Target);
  // Drag and drop: whether the dragged node may be dropped on the target,
  // and the drop (a copy with Shift held).
  bool DragAccepts(QTreeWidgetItem* Target);
  void DropOn(QTreeWidgetItem* Target, bool Copy);
  // Whether Target takes Source by the catalogue's rules (paste and drop).
  bool Accepts(QTreeWidgetItem* Source, QTreeWidgetItem* Target);
  void MoveSelectedToTrashCan();
  bool EnsureTrashCan();
  void DeleteSelectedObject();
  void MoveSectionCells();
  // The transfer window for a substation, switchgear, cell or relay device.
  void ShowTransfer();
  int32_t PasteId() const { return FPasteId; }
  bool CopiedOnly() const { return FCopiedOnly; }

  // The Add menu as built for the selected node: top-level items with the
  // type they add (0 for a group) and a group's items.
  struct TAddMenuItem {
    QString Caption;
    PowerObjectTypesConstants Type = potUnknown;
    QList<TAddMenuItem> Items;
  };
  const QList<TAddMenuItem>& AddMenuItems() const { return FAddMenuItems; }
  QToolButton* AddButton() const { return FAddButton; }
  QAction* Action(const QString& Name) const;

  TExTreeView* ObjTreeView() const { return FObjTreeView; }
  TDataFrameForm* DataFrame() const { return FDataFrame.get(); }
  QLineEdit* SearchEdit() const { return FSearchEdit; }
  QToolButton* SearchButton() const { return FSearchButton; }
  // Where a search that found nothing says so.
  QLabel* SearchStatus() const { return FSearchStatus; }
  // Selects the first node from the selected one down (through the opened
  // branches) whose name holds the search text; a miss keeps the selection.
  void Search();
  QPushButton* SelectCounterButton() const { return FSelectCounterButton; }
  QPushButton* CancelButton() const { return FCancelButton; }
  QAction* AutoSaveAction() const { return FAutoSaveAction; }
  QAction* ObjectReportsAction() const { return FObjectReportsAction; }
  QTreeWidgetItem* TrashCanNode() const { return FTrashCanNode; }
  const QList<TSimplePowerObject*>& RootObjects() const { return FRootObjects; }
  TSimplePowerObject* SelectedObject() const { return FSelectedObject; }
  bool SelectedObjectInTrashCan() const { return FSelectedObjectInTrashCan; }
  const QSet<int32_t>& DesignObjects() const { return FDesignObjects; }
  bool ObjChanged() const { return FObjChanged; }
  bool AllowMultiRoot() const { return FAllowMultiRoot; }
  IPowerObject* AddedPowerObject() const { return FAddedPowerObject.get(); }
  int32_t CustomModalResult() const { return FCustomModalResult; }
  // The meter chosen: through the owner's window after going up a level,
  // else the selected node.
  int32_t ChosenMeter() const;
  int32_t DefaultConsumerConsumingObjectId() const { return FDefaultConsumerConsumingObjectId; }
  int32_t WindowIconImage() const { return FWindowIconImage; }
  bool AllowMeterSelect = false;
  // Makes the card of a type in place of the cards' table when set.
  std::function<std::unique_ptr<TDataFrameForm>(PowerObjectTypesConstants TypeCode, QWidget* Owner)> MakeCard;

  // The commands on the selected object and the map commands.
  IPowerObject* CardObject() const;
  ComPtr<IPowerObject> SelectedPowerObject();
  void ShowCardWorks(int Page);
  void ExportSelectedToXml();
  void ImportXmlUnderSelected();
  void FlashSelected();
  void FindSelectedOnMap();
  void PanMap();
  void ColorizeMapActionExecute();
  void LinkSelectedToFigure();
  // The figure nearest to the point among the layers and figure kinds that
  // the settings give the type; none when nothing is within the map delta.
  struct TNearestFigure {
    ComPtr<host::IFeature> Feature;
    ComPtr<host::IFeatureLayer> Layer;
  };
  TNearestFigure FindNearestFigure(IMapSettings* Settings, host::IModelPoint* Point,
                                   PowerObjectTypesConstants ObjectType);

 protected:
  void done(int Result) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void BuildControls();
  void ConnectObjectCommands();
  void OnCurrentChanged(QTreeWidgetItem* Current, QTreeWidgetItem* Previous);
  bool ObjTreeViewChanging(QTreeWidgetItem* Leaving);
  void ObjTreeViewChange(QTreeWidgetItem* Node);
  void BuildCard(QTreeWidgetItem* Node);
  void FreeCard();
  void UpdateCaption();
  TSimplePowerObject* LoadedObject(int32_t Id);
  void SelectCurrentAfterRemoval();
  // Copies or moves the object of Source under the object of Target with
  // the user's confirmation; true when it was done.
  bool TransferNode(QTreeWidgetItem* Source, QTreeWidgetItem* Target, bool Copy);
  void RebuildAddMenu();
  void AddMenuType(QList<TAddMenuItem>& Groups, PowerObjectTypesConstants Type);
  QTreeWidgetItem* GetObjectNode(QTreeWidgetItem* Node) const;
  void PlaceObjectNode(QTreeWidgetItem* Target, IPowerObject* Object);
  // The object's node under Target (in its type folder when it has one),
  // made when missing; the selection stays.
  QTreeWidgetItem* InsertObjectNode(QTreeWidgetItem* Target, IPowerObject* Object);
  bool NetHasLineVoltage(int32_t NetID, PowerObjectTypesConstants LineType);
  void ClearLoadedChildren(QTreeWidgetItem* Node);
  void FolderLostChild(QTreeWidgetItem* Folder);
  void ExpandQuietly(QTreeWidgetItem* Node);
  bool ObjectHasSubnodes(TSimplePowerObject& Object);
  void MarkDesigned(int32_t Id, bool Designed);
  void MarkDesignedDownwards(QTreeWidgetItem* Node);
  void UnmarkDesignedUpwards(QTreeWidgetItem* Node);
  void DeleteNode(QTreeWidgetItem* Node);
  bool IsSelectedObjectInTrashCan();
  void StoreTreePosition();
  void ShowHelp(uint16_t Command);

  TExTreeView* FObjTreeView = nullptr;
  QSplitter* FSplitter = nullptr;
  QWidget* FDataPanel = nullptr;
  QWidget* FMainPanel = nullptr;
  QToolButton* FRefreshTreeButton = nullptr;
  QLineEdit* FSearchEdit = nullptr;
  QToolButton* FSearchButton = nullptr;
  QLabel* FSearchStatus = nullptr;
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
  QToolButton* FAddButton = nullptr;
  QMenu* FAddMenu = nullptr;
  QMenu* FAddObjectMI = nullptr;
  QList<TAddMenuItem> FAddMenuItems;
  int32_t FPasteId = -1;
  bool FCopiedOnly = false;
  bool FExpanding = false;
  // Ids among the nodes being added that have children (one read per expansion).
  const QSet<int32_t>* FKnownParents = nullptr;
  // Per type: whether a child type is shown as a folder.
  QHash<PowerObjectTypesConstants, bool> FTypeHasFolders;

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
  std::vector<std::unique_ptr<TSimplePowerObject>> FLoadedObjects;
  bool FSelectedObjectInTrashCan = false;
  ComPtr<IPowerObject> FAddedPowerObject;
  // Set while the new object in AddedPowerObject was never stored.
  bool FAddedUnsaved = false;
  QTreeWidgetItem* FTrashCanNode = nullptr;
  std::unique_ptr<TSimplePowerObject> FTrashCan;
  ComPtr<IPowerInfoSystem> FPIS;
  QSet<int32_t> FDesignObjects;
  bool FAllowMultiRoot = false;
  QList<TSimplePowerObject*> FRootObjects;
  // Root objects the window made itself (new consumers, the trash can's stand-ins).
  std::vector<std::unique_ptr<TSimplePowerObject>> FAddedRoots;
  int32_t FCustomModalResult = 0;
  int32_t FMeterFromOwner = -1;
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
