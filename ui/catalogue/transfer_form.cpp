/*
 * Builds the dialog that moves parts of one power object to another owner and carries out the
 * move. The constructor lays out the widgets and offers the kinds of part that suit FObj;
 * TypeEditChange then fills the destination tree and the list of parts to keep. The arrow buttons
 * shift rows between the two lists, and MoveButtonClick saves the rows of the second list under
 * the chosen node. Tree nodes and list rows carry an object's id and image index instead of the
 * object itself, so the checks and the save work from those two values.
 */
#include "ui/catalogue/transfer_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/images/tavex_images.h"
#include "core/log/log.h"
#include "db/services/database_services.h"
#include "db/transactions/transaction_level.h"
#include "db/types/type_library.h"
#include "objects/rows/rows.h"
#include "objects/typelib/interfaces.h"
#include "platform/ui/dialogs.h"
#include "ui/catalogue/catalogue_nodes.h"

namespace tavex {

using namespace catalogue;

namespace {

// These must stay constant expressions: DestinationAllowed uses them as case labels.
constexpr PowerObjectTypesConstants kSubStation = potSubStation, kDispatch = potDispatchDevice, kHanging = potHangingSection,
                  kSection = potSection, kCell = potCell, kDefence = potDefence;
constexpr int32_t kImageDefence = 2458;

// A null Object gives an empty list, so callers may pass an owner without testing it. The children
// are refreshed before they are counted, so the count and the indexes refer to the same set; an
// index that yields null is skipped.
QList<ComPtr<IPowerObject>> ChildrenOf(IPowerObject* Object, PowerObjectTypesConstants Type) {
  QList<ComPtr<IPowerObject>> list;
  if (!Object) return list;
  Object->RefreshChildren();
  for (int32_t i = 0, n = Object->ChildrenCount(Type); i < n; ++i)
    if (ComPtr<IPowerObject> c = Object->Children(Type, i)) list << c;
  return list;
}

// Both section kinds count as sections throughout the dialog: the ordinary ones come first, then
// the hanging ones, so the two groups are not sorted together.
QList<ComPtr<IPowerObject>> Sections(IPowerObject* Object) {
  return ChildrenOf(Object, kSection) + ChildrenOf(Object, kHanging);
}

QTreeWidget* PartsList(QWidget* Parent, const char* Name) {
  auto* list = new QTreeWidget(Parent);
  list->setObjectName(QString::fromLatin1(Name));
  list->setHeaderLabels({QStringLiteral("Наименование объекта")});
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  return list;
}

// Each item is cloned because one item can't belong to two trees; the clones are appended at the
// end, so the original order is not kept when a row goes there and back. The selection is copied
// before anything is deleted, since deleting an item takes it out of the tree and of its
// selection.
void MoveSelected(QTreeWidget* From, QTreeWidget* To) {
  const QList<QTreeWidgetItem*> selected = From->selectedItems();
  for (QTreeWidgetItem* item : selected) To->addTopLevelItem(item->clone());
  for (QTreeWidgetItem* item : selected) delete item;
}

}  // namespace

TTransferFrm::TTransferFrm(const ComPtr<IPowerObject>& Object, QWidget* Parent) : QDialog(Parent), FObj(Object) {
  setObjectName(QStringLiteral("TransferFrm"));
  setWindowTitle(QStringLiteral("Перенос объектов"));
  auto* layout = new QGridLayout(this);
  auto* typeLabel = new QLabel(QStringLiteral("Тип объекта:"), this);
  FTypeEdit = new QComboBox(this);
  FTypeEdit->setObjectName(QStringLiteral("TypeEdit"));
  layout->addWidget(typeLabel, 0, 0);
  layout->addWidget(FTypeEdit, 0, 1, 1, 3);
  layout->addWidget(new QLabel(QStringLiteral("Куда перенести:"), this), 1, 0);
  FDestEdit = new QTreeWidget(this);
  FDestEdit->setObjectName(QStringLiteral("DestEdit"));
  FDestEdit->setHeaderHidden(true);
  layout->addWidget(FDestEdit, 1, 1, 1, 3);
  layout->addWidget(new QLabel(QStringLiteral("Оставить:"), this), 2, 0);
  layout->addWidget(new QLabel(QStringLiteral("Перенести:"), this), 2, 2);
  FOldList = PartsList(this, "OldListView");
  FNewList = PartsList(this, "NewListView");
  layout->addWidget(FOldList, 3, 0, 1, 2);
  auto* arrows = new QVBoxLayout;
  auto* toNew = new QPushButton(QStringLiteral(">"), this);
  toNew->setObjectName(QStringLiteral("ToNewButton"));
  auto* toOld = new QPushButton(QStringLiteral("<"), this);
  toOld->setObjectName(QStringLiteral("ToOldButton"));
  arrows->addWidget(toNew);
  arrows->addWidget(toOld);
  layout->addLayout(arrows, 3, 2);
  layout->addWidget(FNewList, 3, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  FMoveButton = new QPushButton(QStringLiteral("Перенести"), this);
  FMoveButton->setObjectName(QStringLiteral("MoveButton"));
  auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
  close->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(FMoveButton);
  buttons->addWidget(close);
  layout->addLayout(buttons, 4, 0, 1, 4);

  connect(toNew, &QPushButton::clicked, this, [this] { ToNewButtonClick(); });
  connect(toOld, &QPushButton::clicked, this, [this] { ToOldButtonClick(); });
  connect(FMoveButton, &QPushButton::clicked, this, [this] { MoveButtonClick(); });
  // The dialog closes through reject() here, and MoveButtonClick never calls accept(), so the
  // dialog's result does not tell the caller whether anything was moved.
  connect(close, &QPushButton::clicked, this, [this] { reject(); });

  // Without an object the type is potUnknown: no kinds are offered and TypeEditChange returns at
  // once, leaving an empty dialog.
  const PowerObjectTypesConstants type = FObj ? FObj->ObjectTypeID() : potUnknown;
  auto addKind = [this](const QString& Caption, PowerObjectTypesConstants Type) {
    // The kind travels as a number in the item's data; TypeEditChange turns it back with
    // ObjectKindFromCode.
    FTypeEdit->addItem(GetTavexSmallImages().Icon(GetObjectTypeImageIndex(Type)), Caption, ObjectKindNumber(Type));
  };
  if (type == kSubStation) {
    addKind(QStringLiteral("РУ"), kDispatch);
    addKind(QStringLiteral("Секции"), kSection);
  } else if (type == kDispatch) {
    addKind(QStringLiteral("Ячейки"), kCell);
    addKind(QStringLiteral("Секции"), kSection);
  }
  // Adding the first item to an empty combo box selects it, so the selection is cleared here;
  // otherwise picking that first kind would change no index and fill nothing. The signal is
  // connected afterwards so that this reset does not reach TypeEditChange.
  FTypeEdit->setCurrentIndex(-1);
  connect(FTypeEdit, &QComboBox::currentIndexChanged, this, [this](int) { TypeEditChange(); });
  // These two types have no kinds to choose from, so no index change will ever come and the lists
  // are filled directly.
  if (type == kCell || type == kDefence) {
    FTypeEdit->setEnabled(false);
    typeLabel->setEnabled(false);
    TypeEditChange();
  }
}

// A null Parent makes a top-level node. The id stored here later becomes the new owner's id in
// MoveButtonClick, and the image index is what DestinationAllowed judges the node by, so both have
// to be set on every destination.
QTreeWidgetItem* TTransferFrm::AddDestination(QTreeWidgetItem* Parent, IPowerObject* Object) {
  auto* node = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(FDestEdit);
  node->setText(0, Object->Name());
  SetNodeData(node, Object->Id());
  SetNodeImage(node, GetObjectTypeImageIndex(Object->ObjectTypeID()));
  node->setIcon(0, GetTavexSmallImages().Icon(GetObjectTypeImageIndex(Object->ObjectTypeID())));
  return node;
}

// Nodes come out grouped in the order of Types, not mixed by name.
void TTransferFrm::AddDestinationsOfTypes(QTreeWidgetItem* Parent, IPowerObject* Owner,
                                          const QList<PowerObjectTypesConstants>& Types) {
  for (PowerObjectTypesConstants type : Types)
    for (const ComPtr<IPowerObject>& c : ChildrenOf(Owner, type)) AddDestination(Parent, c.get());
}

// Caption may hold more than the object's name, such as the holder in brackets; the move
// identifies the part by the stored id alone.
void TTransferFrm::AddPart(const QString& Caption, IPowerObject* Object) {
  auto* item = new QTreeWidgetItem(FOldList, QStringList(Caption));
  SetNodeData(item, Object->Id());
  SetNodeImage(item, GetObjectTypeImageIndex(Object->ObjectTypeID()));
  item->setIcon(0, GetTavexSmallImages().Icon(GetObjectTypeImageIndex(Object->ObjectTypeID())));
}

void TTransferFrm::TypeEditChange() {
  if (!FObj) return;
  const PowerObjectTypesConstants type = FObj->ObjectTypeID();
  // With no kind chosen there is nothing to list, except for the two types that work without a
  // choice; for those FTypeID becomes potUnknown below.
  if (FTypeEdit->currentIndex() < 0 && type != kCell && type != kDefence) return;
  FTypeID = FTypeEdit->currentIndex() >= 0 ? ObjectKindFromCode(FTypeEdit->currentData().toInt()) : potUnknown;
  FDestEdit->clear();
  FOldList->clear();
  FNewList->clear();
  ComPtr<IPowerInfoSystem> pis = FObj->InfoSystem();
  if (type != kDefence && pis)
    if (ComPtr<IPowerObject> trash = pis->ObjectByID(pis->GetTrashCanID())) AddDestination(nullptr, trash.get());

  if (type == kSubStation) {
    if (ComPtr<IPowerObject> owner = FObj->OwnerObject()) {
      QTreeWidgetItem* top = AddDestination(nullptr, owner.get());
      // FObj's own station is among its siblings here and is not left out, so a section can go
      // from one of its switchgears to another, or directly under the station.
      for (const ComPtr<IPowerObject>& station : ChildrenOf(owner.get(), kSubStation)) {
        QTreeWidgetItem* node = AddDestination(top, station.get());
        if (FTypeID == kSection) AddDestinationsOfTypes(node, station.get(), {kDispatch});
      }
    }
    if (FTypeID == kDispatch) {
      for (const ComPtr<IPowerObject>& ru : ChildrenOf(FObj.get(), kDispatch)) AddPart(ru->Name(), ru.get());
    } else {
      // Sections can stand inside a switchgear or directly under the station. The first are
      // captioned with their holder, for example "Секция 1 [РУ-10]", so that equal names in
      // different switchgears can be told apart.
      for (const ComPtr<IPowerObject>& ru : ChildrenOf(FObj.get(), kDispatch))
        for (const ComPtr<IPowerObject>& s : Sections(ru.get()))
          AddPart(s->Name() + QStringLiteral(" [") + ru->Name() + QLatin1Char(']'), s.get());
      for (const ComPtr<IPowerObject>& s : Sections(FObj.get())) AddPart(s->Name(), s.get());
    }
  } else if (type == kDispatch) {
    if (ComPtr<IPowerObject> owner = FObj->OwnerObject()) {
      QTreeWidgetItem* top = AddDestination(nullptr, owner.get());
      // Cells may go into a switchgear or a section, so both levels are shown; the owner on top is
      // there for the hierarchy, and DestinationAllowed refuses it for cells when it is a
      // substation.
      if (FTypeID == kCell) {
        for (const ComPtr<IPowerObject>& ru : ChildrenOf(owner.get(), kDispatch)) {
          QTreeWidgetItem* node = AddDestination(top, ru.get());
          for (const ComPtr<IPowerObject>& s : Sections(ru.get())) AddDestination(node, s.get());
        }
        AddDestinationsOfTypes(top, owner.get(), {kSection, kHanging});
      } else {
        AddDestinationsOfTypes(top, owner.get(), {kDispatch});
      }
    }
    for (const ComPtr<IPowerObject>& s : Sections(FObj.get())) {
      if (FTypeID == kSection)
        AddPart(s->Name(), s.get());
      else
        for (const ComPtr<IPowerObject>& cell : ChildrenOf(s.get(), kCell))
          AddPart(cell->Name() + QStringLiteral(" [") + s->Name() + QLatin1Char(']'), cell.get());
    }
    // Cells that hang directly on FObj, outside its sections, are added without a bracketed
    // holder.
    if (FTypeID == kCell)
      for (const ComPtr<IPowerObject>& cell : ChildrenOf(FObj.get(), kCell)) AddPart(cell->Name(), cell.get());
  } else if (type == kCell) {
    // Climbs to the substation from either depth. For cell, section, switchgear, substation, two
    // steps reach the switchgear and the third the substation; for cell, switchgear, substation,
    // two steps are enough. If the chain ends early, station is null and only the parts are
    // listed.
    ComPtr<IPowerObject> station = FObj->OwnerObject() ? FObj->OwnerObject()->OwnerObject() : ComPtr<IPowerObject>();
    if (station && station->ObjectTypeID() != kSubStation) station = station->OwnerObject();
    if (station) {
      QTreeWidgetItem* top = AddDestination(nullptr, station.get());
      for (const ComPtr<IPowerObject>& ru : ChildrenOf(station.get(), kDispatch)) {
        QTreeWidgetItem* node = AddDestination(top, ru.get());
        for (const ComPtr<IPowerObject>& s : Sections(ru.get())) {
          QTreeWidgetItem* section = AddDestination(node, s.get());
          // Only cell nodes are accepted as targets for a cell's parts; the levels above them just
          // show where each cell stands.
          AddDestinationsOfTypes(section, s.get(), {kCell});
        }
        AddDestinationsOfTypes(node, ru.get(), {kCell});
      }
      for (const ComPtr<IPowerObject>& s : Sections(station.get())) {
        QTreeWidgetItem* section = AddDestination(top, s.get());
        AddDestinationsOfTypes(section, s.get(), {kCell});
      }
    }
    for (const ComPtr<IPowerObject>& part : ChildrenOf(FObj.get(), potUnknown)) AddPart(part->Name(), part.get());
  }
  FDestEdit->expandAll();
}

void TTransferFrm::ToNewButtonClick() { MoveSelected(FOldList, FNewList); }
void TTransferFrm::ToOldButtonClick() { MoveSelected(FNewList, FOldList); }

// The kind of a node is read from its image index, so a change of the images assigned to types
// also changes what is accepted here. The trash can passes for every type at this point;
// MoveButtonClick narrows that for cells.
bool TTransferFrm::DestinationAllowed(QTreeWidgetItem* Node) const {
  if (!Node || !FObj) return false;
  const int32_t image = NodeImage(Node);
  if (image == kImageTrashCan) return true;
  switch (FObj->ObjectTypeID()) {
    case kSubStation: return image != kImageNet;
    // For sections every listed node will do, while cells can't be put directly under a
    // substation.
    case kDispatch: return !(FTypeID == kCell && image == kImageSubStation);
    case kCell: return image == kImageCell;
    case kDefence: return image == kImageDefence;
    default: return false;
  }
}

void TTransferFrm::MoveButtonClick() {
  QTreeWidgetItem* destination = FDestEdit->currentItem();
  if (!destination) {
    ui::MessageDlg(QStringLiteral("Необходимо указать наименование "), ui::mtError, ui::mbOKOnly);
    FDestEdit->setFocus();
    return;
  }
  // The trash can is no place for a cell's equipment.
  const bool allowed = DestinationAllowed(destination) &&
                       !(FObj->ObjectTypeID() == kCell && NodeImage(destination) == kImageTrashCan);
  if (!allowed) {
    ui::MessageDlg(QStringLiteral("Выбран не подходящий для переноса тип объекта "), ui::mtError, ui::mbOKOnly);
    FDestEdit->setFocus();
    return;
  }
  if (FNewList->topLevelItemCount() == 0) return;
  ComPtr<IPowerInfoSystem> pis = FObj->InfoSystem();
  const int32_t owner = NodeData(destination);
  QList<QTreeWidgetItem*> moved;
  try {
    // All parts or none; a part the object model refuses stays listed.
    TTransactionLevel level(ObjectsTransactions());
    for (int i = 0; i < FNewList->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = FNewList->topLevelItem(i);
      ComPtr<IPowerObject> part = pis ? pis->ObjectByID(NodeData(item)) : ComPtr<IPowerObject>();
      if (!part) continue;
      part->SetOwnerID(owner);
      // The owner is read back because a refusal can show as an unchanged owner without an
      // exception. Such a part is skipped before Post and does not stop the others.
      if (part->OwnerID() != owner) continue;
      part->Post();
      moved << item;
    }
    // If anything throws before this, level is destroyed without Commit before the handler runs,
    // so the message box does not wait inside an open level, and no row has been removed yet.
    level.Commit();
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("TTransferFrm.MoveButtonClick: ") + e.Message());
    ui::MessageDlg(e.Message(), ui::mtError, ui::mbOKOnly);
    return;
  }
  // Rows go only after the commit, which also keeps the loop's indexes steady. Deleting an item
  // takes it out of FNewList: of three rows with the second refused, the first and third vanish
  // and the second stays.
  qDeleteAll(moved);
}

}  // namespace tavex
