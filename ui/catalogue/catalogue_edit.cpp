// Changing the network's structure from the catalogue tree: copy, cut and
// paste, moving to the trash can, permanent deletion and moving a section's
// cells into its switchgear.

#include <QAction>

#include "controls/trees/ex_tree_view.h"
#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/keys/keys.h"
#include "db/services/database_services.h"
#include "db/transactions/transaction_level.h"
#include "db/types/object_type_settings.h"
#include "db/types/voltage_classes.h"
#include "objects/model/simple_power_object.h"
#include "objects/rows/rows.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "platform/ui/dialogs.h"
#include "ui/cards/card_hosting.h"
#include "ui/cards/move_confirmation.h"
#include "ui/cards/base/data_frame_form.h"
#include "ui/catalogue/catalogue_nodes.h"
#include "ui/catalogue/copy_object.h"
#include "ui/catalogue/object_data_form.h"

namespace tavex {

using namespace catalogue;

namespace {


// The names of the object's owners from the top down and its own, joined
// with a backslash.
QString GetObjectPath(int32_t ID) {
  QStringList names;
  TSimplePowerObject object(ID);
  names.prepend(object.Name());
  int32_t owner = object.OwnerID();
  // The walk ends at an owner number of 0 or below, the top of the hierarchy. The count of 1000
  // keeps a ring of owners, A in B and B in A, from looping forever.
  for (int guard = 0; owner > 0 && guard < 1000; ++guard) {
    TSimplePowerObject o(owner);
    // An owner that loads with another ID or an unknown type ends the path early; the names
    // gathered so far are kept.
    if (o.ID() != owner || o.ObjectTypeID() == potUnknown) break;
    names.prepend(o.Name());
    owner = o.OwnerID();
  }
  // For an object C in B in A the list is A, B, C and the result is A\B\C.
  return names.join(QLatin1Char('\\'));
}

// Walks the nodes that exist now, from the top, and returns the first match, so an object below a
// branch not yet built gives null. Folders are passed over because a type folder keeps a type code
// in its data, and that number may equal the ID of some object.
QTreeWidgetItem* FindNodeByData(QTreeWidget* Tree, int32_t Data) {
  for (QTreeWidgetItemIterator it(Tree); *it; ++it)
    if (NodeData(*it) == Data && !IsFolderImage(NodeImage(*it))) return *it;
  return nullptr;
}

}  // namespace

// The one rule for what may lie where, shared by paste (CanPaste) and drag (DragAccepts). It looks
// at nodes only and changes nothing. The special targets come first; the parent types in the
// settings decide just for what is left.
bool TObjectDataForm::Accepts(QTreeWidgetItem* Source, QTreeWidgetItem* Target) {
  if (!Source || !Target) return false;
  const int32_t target = NodeImage(Target);
  const PowerObjectTypesConstants sourceType = GetObjectTypeByImageIndex(NodeImage(Source));
  if (target == kImageOutOfTree) return false;
  // A type folder holds a type code in its data, not an object ID, and takes only objects of that
  // type.
  if (IsTypeFolderImage(target)) return sourceType == ObjectKindFromCode(NodeData(Target));
  // A net takes substations and other nets outright, but a line only when the net has the voltage
  // of that line type. This branch returns in every case, so the parent settings are not asked for
  // a net.
  if (target == kImageNet) {
    if (NodeImage(Source) == kImageSubStation || NodeImage(Source) == kImageNet) return true;
    return IsLineObjectType(sourceType) && NetHasLineVoltage(NodeData(Target), sourceType);
  }
  if (target == kImageTrashCan && Target != FTrashCanNode)
    return NodeImage(Source) != kImageTrashCan && Action(QStringLiteral("ObjectDeleteAction"))->isEnabled();
  // A type without settings can be placed nowhere.
  const TObjectTypeSettingPtr setting = GetObjectTypeSetting(sourceType);
  return setting && setting->SupportsParent(GetObjectTypeByImageIndex(target));
}

// Keeps the object's ID, not its node: the paste looks the node up again, so a tree rebuilt in
// between leaves no dangling pointer. Folders, unsaved objects and the trash can are ignored, and
// an earlier choice then stays in force.
void TObjectDataForm::CopySelected(bool CopyOnly) {
  QTreeWidgetItem* node = FObjTreeView->currentItem();
  if (!node || NodeData(node) < 1 || IsFolderImage(NodeImage(node))) return;
  if (FTrashCan && NodeData(node) == FTrashCan->ID()) return;
  // Must run before FPasteId is overwritten, as the old ID is the way to the node greyed by an
  // earlier cut. The empty brush gives it back its default colour.
  if (QTreeWidgetItem* old = FPasteId > 0 ? FindNodeByData(FObjTreeView, FPasteId) : nullptr)
    old->setForeground(0, QBrush());
  FPasteId = NodeData(node);
  FCopiedOnly = CopyOnly;
  // A cut object is drawn in grey until it is pasted.
  if (!CopyOnly) node->setForeground(0, QBrush(Qt::gray));
  UpdateNodeActions(node);
}

bool TObjectDataForm::CanPaste(QTreeWidgetItem* Target) {
  // Data below 1 also rules out the "Линии" folder of a net, whose data is 0.
  if (FPasteId < 0 || !Target || NodeData(Target) < 1 || Target == FTrashCanNode) return false;
  QTreeWidgetItem* source = FindNodeByData(FObjTreeView, FPasteId);
  if (!source || NodeData(source) == NodeData(Target)) return false;
  return Accepts(source, Target);
}

// InsertObjectNode puts the node in place, then it becomes the current one. A move runs with
// FNoChange raised, so the flag is lowered just for this selection and put back to what it was,
// leaving the rest of the move under it.
void TObjectDataForm::PlaceObjectNode(QTreeWidgetItem* Target, IPowerObject* Object) {
  QTreeWidgetItem* node = InsertObjectNode(Target, Object);
  const bool was = FNoChange;
  FNoChange = false;
  FObjTreeView->setCurrentItem(node);
  FNoChange = was;
}

// Finds the place below Target where the object belongs, reuses or creates its node there and
// returns it. The folder rule comes from the type of the object's owner, so the object must
// already have its new owner when this is called.
QTreeWidgetItem* TObjectDataForm::InsertObjectNode(QTreeWidgetItem* Target, IPowerObject* Object) {
  QTreeWidgetItem* target = Target;
  if (TObjectTypeSettingPtr owner =
          GetObjectTypeSetting(Object->OwnerObject() ? Object->OwnerObject()->ObjectTypeID() : potUnknown)) {
    // A negative index means the owner's type does not list this child type; the node then goes
    // straight under Target.
    const int index = owner->GetChildIndexByTypeID(Object->ObjectTypeID());
    if (index >= 0 && owner->GetChildAsFolder(index)) {
      // Looks at direct children only. When Target is itself the type folder nothing matches, and
      // the node lands directly in it.
      auto childFolder = [](QTreeWidgetItem* Parent, const std::function<bool(QTreeWidgetItem*)>& Match) {
        for (int i = 0; i < Parent->childCount(); ++i)
          if (IsTypeFolderImage(NodeImage(Parent->child(i))) && Match(Parent->child(i))) return Parent->child(i);
        return static_cast<QTreeWidgetItem*>(nullptr);
      };
      // Lines in a net lie two folders deep: the net, then "Линии", then the folder of the line
      // type. This step goes down the first level and opens it, so that the search for the type
      // folder below runs inside "Линии".
      if (NodeImage(target) == kImageNet && dynamic_cast<IPowerLine*>(Object))
        if (QTreeWidgetItem* lines = childFolder(target, [](QTreeWidgetItem* n) {
              return NodeData(n) == 0 && n->text(0) == QStringLiteral("Линии");
            })) {
          target = lines;
          ExpandQuietly(target);
        }
      const PowerObjectTypesConstants type = Object->ObjectTypeID();
      if (QTreeWidgetItem* folder =
              childFolder(target, [type](QTreeWidgetItem* n) { return ObjectKindFromCode(NodeData(n)) == type; })) {
        target = folder;
        SetNodeImage(target, kImageFolderOpen);
        target->setExpanded(true);
      }
    }
  }
  // The folder may have built the object's node itself as it opened.
  QTreeWidgetItem* node = nullptr;
  for (int i = 0; i < target->childCount(); ++i)
    if (NodeData(target->child(i)) == Object->Id()) node = target->child(i);
  // Without this test an object whose folder has just been filled on opening would appear twice.
  if (!node) {
    node = new QTreeWidgetItem(target, QStringList(Object->Name()));
    FillNodeFromPowerObject(node, Object);
  }
  SortTree(FObjTreeView, FPIS->UseInvertedTreeSort());
  return node;
}

// Brings the tree up to date with an object that already has its new owner. It adds the object
// under the owner's nodes and does not remove the node at the old place.
void TObjectDataForm::ObjectMoved(IPowerObject* Object) {
  if (!Object || Object->Id() < 1) return;
  const int32_t owner = Object->OwnerID();
  // The nodes are gathered first because inserting adds, opens and sorts items, which must not
  // happen under a running iterator. The owner may be shown by more than one node, hence a list.
  QList<QTreeWidgetItem*> owners;
  for (QTreeWidgetItemIterator it(FObjTreeView); *it; ++it)
    if (NodeData(*it) == owner && !IsFolderImage(NodeImage(*it)) && !IsPlaceholder(*it)) owners << *it;
  for (QTreeWidgetItem* node : owners) {
    // A closed node reads its children afresh when it opens; it only needs
    // its expand button when it had no children before.
    if (!node->isExpanded()) {
      if (node->childCount() == 0) AddPlaceholder(node);
      continue;
    }
    InsertObjectNode(node, Object);
  }
}

void TObjectDataForm::PasteTo(QTreeWidgetItem* Target) {
  if (FPasteId <= 0 || !Target || NodeImage(Target) == kImageOutOfTree) return;
  QTreeWidgetItem* source = FindNodeByData(FObjTreeView, FPasteId);
  // The object remembered by the copy or cut is not in the tree now, so pasting is switched off
  // instead of failing at each try.
  if (!source) {
    Action(QStringLiteral("ObjectPastAction"))->setEnabled(false);
    return;
  }
  // Pending edits are settled first; if that is refused, the paste is dropped.
  if (!CheckNeedSave()) return;
  // A cut moves once. After cut, paste into A and paste into B, the object lies in A and B gets a
  // copy. A move cancelled or refused returns false and stays a cut, so it can be tried again.
  if (TransferNode(source, Target, FCopiedOnly) && !FCopiedOnly) FCopiedOnly = true;
}

bool TObjectDataForm::DragAccepts(QTreeWidgetItem* Target) {
  QTreeWidgetItem* dragged = FObjTreeView->DragNode();
  if (!dragged || !Target || Target == FTrashCanNode || NodeData(Target) == NodeData(dragged)) return false;
  // A folder has no object of its own to move, and data below 1 means no stored object.
  if (IsFolderImage(NodeImage(dragged)) || NodeData(dragged) < 1) return false;
  return Accepts(dragged, Target);
}

void TObjectDataForm::DropOn(QTreeWidgetItem* Target, bool Copy) {
  QTreeWidgetItem* dragged = FObjTreeView->DragNode();
  if (!dragged) return;
  // The target is tested again at the drop itself, and here the user is told of a refusal.
  if (!DragAccepts(Target)) {
    ui::MessageDlg(QStringLiteral("Невозможно копировать или переместить объект!"), ui::mtError, ui::mbOKOnly);
    return;
  }
  if (!CheckNeedSave()) return;
  TransferNode(dragged, Target, Copy);
}

// The common end of paste and drag. It asks the user, writes to the database and only then changes
// the tree; false means cancelled or failed. After a successful move Source has been deleted, so
// callers must not touch it again.
bool TObjectDataForm::TransferNode(QTreeWidgetItem* Source, QTreeWidgetItem* Target, bool Copy) {
  ExpandQuietly(Target);
  if (NodeImage(Target) == kImageFolderClosed) SetNodeImage(Target, kImageFolderOpen);
  FNoChange = false;
  ui::THourglass hourglass;
  const int32_t sourceId = NodeData(Source);
  TSimplePowerObject* sourceObject = GetParentObject(Source);
  const QString sourceName = sourceObject ? sourceObject->Name() : QString();
  // Stands in the question as the origin of an object without an owner.
  QString from = QStringLiteral("корневой каталог");
  if (sourceObject && sourceObject->OwnerID() > 0) from = TSimplePowerObject(sourceObject->OwnerID()).Name();
  TSimplePowerObject* destination = GetParentObject(Target);
  int32_t destinationId = destination ? destination->ID() : 0;

  if (Copy) {
    // A copy needs a real owner, so a top-level type folder, which has no object, is refused here,
    // while a move to it is worked out further down.
    if (!sourceObject || !destination) return false;
    const int answer = ConfirmMoveObject(
        QStringLiteral("Копировать объект %1\r\nиз \"%2\"\r\nв \"%3\" ?").arg(sourceName, from, destination->Name()),
        QStringLiteral("Объект \"%1\"").arg(GetObjectPath(sourceId)),
        QStringLiteral(" будет скопирован в \"%1\" ").arg(GetObjectPath(destinationId)));
    if (answer != ui::mrYes) return false;
    ComPtr<IPowerObject> original = FPIS->ObjectByID(sourceId);
    ComPtr<IPowerObject> owner = FPIS->ObjectByID(destinationId);
    if (!original || !owner) return false;
    ComPtr<IPowerObject> copy;
    try {
      copy = CopyObject(*original, *owner, false);
    } catch (const Exception& e) {
      // The copy was rolled back whole: no node is placed.
      LogMessage(QStringLiteral("CopyObject: ") + e.Message());
      ui::MessageDlg(e.Message(), ui::mtError, ui::mbOKOnly);
      return false;
    }
    if (copy) PlaceObjectNode(Target, copy.get());
    return true;
  }

  // A move: nothing of the window changes before the user agreed and the
  // move is written.
  struct TNoChange {
    TObjectDataForm* Form;
    // The destructor lowers the flag on every way out, including a cancelled question and a failed
    // save.
    ~TNoChange() { Form->FNoChange = false; }
  } noChange{this};
  FNoChange = true;
  // A top-level type folder has no object: the object moves to the owner of
  // the root it is or lies in, and becomes a root itself.
  bool becomesRoot = false;
  if (!destination && FAllowMultiRoot) {
    TSimplePowerObject* r = nullptr;
    // An object that is itself a root needs no query; the loop below then stops at its first step.
    if (FindRootObject(sourceId) >= 0) r = FRootObjects[FindRootObject(sourceId)];
    for (TSimplePowerObject* root : FRootObjects) {
      if (r) break;
      TRowsQuery q;
      TQueryGuard close{q};
      // Asks the database, root by root, whether the dragged object lies below it, and stops at
      // the first yes.
      OpenRows(q,
               QStringLiteral("SELECT ") + SQLDialect()->SQLFuncSchema +
                   QStringLiteral("BelongsToObj(:Dragged, :Root) as Res") + SQLDialect()->SQLFromDual,
               {{QStringLiteral("Dragged"), sourceId}, {QStringLiteral("Root"), root->ID()}});
      if (!q.IsEmpty() && q.FieldByName(QStringLiteral("Res")).AsBoolean()) r = root;
    }
    // Example: root R has owner 7 and the dragged object lies in R. Then destinationId becomes 7
    // and the object ends up beside R. A root without an owner leaves destinationId at 0.
    if (r && r->OwnerID() > 0) {
      destinationId = r->OwnerID();
      becomesRoot = true;
    }
  }
  ComPtr<IPowerObject> moved = FPIS->ObjectByID(sourceId);
  ComPtr<IPowerObject> to = destinationId > 0 ? FPIS->ObjectByID(destinationId) : ComPtr<IPowerObject>();
  if (moved && to) {
    const int answer = ConfirmMoveObject(
        QStringLiteral("Переместить объект %1\r\nиз \"%2\"\r\nв \"%3\" ?").arg(moved->Name(), from, to->Name()),
        QStringLiteral("Объект \"%1\"").arg(GetObjectPath(sourceId)),
        QStringLiteral(" будет перемещён в \"%1\" ").arg(GetObjectPath(destinationId)));
    if (answer != ui::mrYes) return false;
    moved->SetOwnerID(to->Id());
    // Reads the owner back: if the object did not take the new one, the move ends before anything
    // is posted.
    if (moved->OwnerID() != to->Id()) return false;
    // The save takes the number among the new owner's children under that
    // owner's lock and renumbers the old owner's from the one stored: a
    // move refused leaves the object where and as it was.
    try {
      moved->Post();
    } catch (const Exception& e) {
      // The reason in the user's words (another user's change, an owner
      // that lies below the object now, a lost link), the rest in the log.
      const QString message = e.Message();
      ReportPostFailure(moved->Id(), moved->Name(), &message, &e);
      return false;
    }
  }
  // Written: a moved root object's place goes to the trash can; one dropped
  // on a top-level folder is a root from now on.
  const int root = FindRootObject(sourceId);
  if (root >= 0 && FTrashCan && !FAllowMultiRoot) {
    // FAddedRoots owns the object, while FRootObjects holds a bare pointer to it. The entry is
    // replaced at its own index, so the other roots keep their positions.
    FAddedRoots.push_back(std::make_unique<TSimplePowerObject>(FTrashCan->ID()));
    FRootObjects[root] = FAddedRoots.back().get();
  }
  if (becomesRoot && moved && to) {
    FAddedRoots.push_back(std::make_unique<TSimplePowerObject>(sourceId));
    FRootObjects << FAddedRoots.back().get();
  }
  // Taken before DeleteNode, since Source is gone afterwards and its folder still has to be told
  // of the loss.
  QTreeWidgetItem* oldParent = Source->parent();
  DeleteNode(Source);
  FolderLostChild(oldParent);
  if (moved && to) {
    // Read again after the save so that the new node is filled from the stored state.
    moved->Refresh();
    if (becomesRoot)
      FillNodeFromPowerObject(new QTreeWidgetItem(Target), moved.get());
    else
      PlaceObjectNode(Target, moved.get());
  } else {
    SelectCurrentAfterRemoval();
  }
  return true;
}

namespace {
// An object as the log names it.
QString Described(TSimplePowerObject& Object) {
  // Gives, for example: объект "ПС-1" (код 12, тип 3).
  return QStringLiteral("объект \"%1\" (код %2, тип %3)").arg(Object.Name())
      .arg(Object.ID())
      .arg(ObjectKindNumber(Object.ObjectTypeID()));
}
}  // namespace

// The node the tree selected in place of a removed one gets its card.
void TObjectDataForm::SelectCurrentAfterRemoval() {
  if (QTreeWidgetItem* current = FObjTreeView->currentItem()) ObjTreeViewChange(current);
}

// A database without a trash can gets one at the first delete: deleting
// never silently does nothing.
bool TObjectDataForm::EnsureTrashCan() {
  if (FTrashCan) return true;
  ComPtr<IPowerObject> can = FPIS ? FPIS->AddObject(ObjectKindNumber(kTrashCanType)) : nullptr;
  if (!can) {
    LogMessage(QStringLiteral("Удаление в корзину отклонено: в базе данных нет корзины, и создать ее не удалось"));
    ui::MessageDlg(QStringLiteral("Удаление невозможно: в базе данных нет корзины."), ui::mtError, ui::mbOKOnly);
    return false;
  }
  can->SetName(QStringLiteral("Корзина"));
  can->Post();
  // Built from the ID of the posted object, so Post has to come first.
  FTrashCan = std::make_unique<TSimplePowerObject>(can->Id());
  FTrashCan->SetInfoSystem(FPIS);
  FTrashCanNode = new QTreeWidgetItem(FObjTreeView);
  FillNodeFromSimpleObject(FTrashCanNode, *FTrashCan);
  return true;
}

// Gives the object the trash can as owner; its record stays, unlike in DeleteSelectedObject.
// Refusals are both logged and shown, while an answer other than Yes ends it quietly.
void TObjectDataForm::MoveSelectedToTrashCan() {
  QTreeWidgetItem* selected = FObjTreeView->currentItem();
  if (!FSelectedObject || !selected || FSelectedObject->ID() < 1) {
    LogMessage(QStringLiteral("Удаление в корзину отклонено: не выбран записанный объект"));
    ui::MessageDlg(QStringLiteral("Удаление невозможно: не выбран записанный объект."), ui::mtInformation,
                   ui::mbOKOnly);
    return;
  }
  if (FSelectedObject->ObjectTypeID() == kTrashCanType) {
    LogMessage(QStringLiteral("Удаление в корзину отклонено: %1 - сама корзина").arg(Described(*FSelectedObject)));
    ui::MessageDlg(QStringLiteral("Корзину удалить нельзя."), ui::mtInformation, ui::mbOKOnly);
    return;
  }
  // The card works on a data object of its own. Its edits are settled first and the selected
  // object is read again, so that the post below does not start from values older than those just
  // saved.
  if (FDataFrame && FDataFrame->DataObj() && FDataFrame->DataObj()->Id() == FSelectedObject->ID()) {
    if (!CheckNeedSave()) return;
    FSelectedObject->Refresh();
  }
  if (ui::MessageDlg(QStringLiteral("Произвести удаление объекта в корзину? "), ui::mtConfirmation, ui::mbYesNo) !=
      ui::mrYes)
    return;
  QTreeWidgetItem* node = GetObjectNode(selected);
  if (!node) {
    LogMessage(QStringLiteral("Удаление в корзину отклонено: %1 не найден в дереве каталога")
                   .arg(Described(*FSelectedObject)));
    ui::MessageDlg(QStringLiteral("Удаление невозможно: объект не найден в дереве каталога."), ui::mtError,
                   ui::mbOKOnly);
    return;
  }
  TSimplePowerObject* object = FSelectedObject;
  // Kept so that a failed save can put the object in memory back under its old owner.
  const int32_t owner = object->OwnerID();
  try {
    // Inside the try because creating the trash can posts an object too and may throw.
    if (!EnsureTrashCan()) return;
    object->SetOwnerID(FTrashCan->ID());
    object->Post();
  } catch (const Exception& e) {
    object->SetOwnerID(owner);
    LogMessage(QStringLiteral("Удаление в корзину не выполнено: %1: %2 (%3)")
                   .arg(Described(*object), e.Message(), QString::fromLatin1(e.ClassName())));
    ui::MessageDlg(QStringLiteral("Ошибка при удалении объекта ") + object->Name() + QStringLiteral(" в корзину: ") +
                       e.Message(),
                   ui::mtError, ui::mbOKOnly);
    return;
  }
  LogMessage(QStringLiteral("%1 перемещен в корзину").arg(Described(*object)));
  const int root = FindRootObject(object->ID());
  // Once in the trash can the object is no longer a root of this window. FindRootObject gives a
  // negative index for an object that was none.
  if (root >= 0) FRootObjects.removeAt(root);
  QTreeWidgetItem* parent = node->parent();
  DeleteNode(node);
  FolderLostChild(parent);
  SelectCurrentAfterRemoval();
}

// Removes the selected object for good and asks no question itself. The tree and the card change
// only when the information system reports the deletion as done.
void TObjectDataForm::DeleteSelectedObject() {
  Trace(QStringLiteral(">>>ObjectDataForm.DeleteSelectedObject"));
  QTreeWidgetItem* node = FObjTreeView->currentItem();
  if (!Action(QStringLiteral("ObjectDeleteAction"))->isEnabled() || !FSelectedObject || !node) return;
  FObjTreeView->setProperty("Tag", 1);
  const int32_t id = FSelectedObject->ID();
  if (FPIS->DeleteObject(id, false)) {
    FSelectedObject->Delete();
    QTreeWidgetItem* parent = node->parent();
    // The card goes before the node, so none is left showing the deleted object when the next node
    // gets its own.
    FreeCard();
    DeleteNode(node);
    FolderLostChild(parent);
    SelectCurrentAfterRemoval();
  }
  FObjTreeView->setProperty("Tag", 0);
  Trace(QStringLiteral("<<<ObjectDataForm.DeleteSelectedObject"));
}

void TObjectDataForm::MoveSectionCells() {
  QTreeWidgetItem* node = FObjTreeView->currentItem();
  if (!node || !FSelectedObject) return;
  const PowerObjectTypesConstants type = FSelectedObject->ObjectTypeID();
  // Works only for a section directly below a kImageDispatch node, the place its cells are to move
  // to.
  if ((type != potHangingSection && type != potSection) || !node->parent() || NodeImage(node->parent()) != kImageDispatch) return;
  if (ui::MessageDlg(QStringLiteral("Переместить все ячейки секции в РУ? "), ui::mtConfirmation, ui::mbYesNo) ==
      ui::mrNo)
    return;
  // The cells are read afresh, so the loop does not work from an older list of children.
  FSelectedObject->RefreshChildrenByType(potCell);
  try {
    // All cells or none.
    TTransactionLevel level(ObjectsTransactions());
    for (int i = 0; i < FSelectedObject->ChildrenCount(); ++i) {
      TSimplePowerObject* cell = FSelectedObject->Child(i);
      // The new owner is the section's own owner: cells and section become siblings.
      cell->SetOwnerID(FSelectedObject->OwnerID());
      cell->Post();
    }
    level.Commit();
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("MoveSectionCells: ") + e.Message());
    ui::MessageDlg(e.Message(), ui::mtError, ui::mbOKOnly);
  }
  // Closing, refilling and opening the parent shows the cells at their place. This runs after a
  // failed move as well, so the branch is rebuilt in both cases.
  QTreeWidgetItem* parent = node->parent();
  parent->setExpanded(false);
  ExpandNode(parent);
  parent->setExpanded(true);
}

}  // namespace tavex
