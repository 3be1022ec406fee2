// The catalogue tree's structure: what a node holds when it is expanded,
// the Add menu and the enabling of the window's actions for a node, adding
// an object and reordering siblings.

#include <QAction>
#include <QHash>
#include <QSet>
#include <QSignalBlocker>
#include <QMenu>
#include <QSqlQuery>
#include <QToolButton>
#include <algorithm>
#include <optional>

#include "controls/trees/ex_tree_view.h"
#include "core/images/tavex_images.h"
#include "core/log/log.h"
#include "db/services/database_services.h"
#include "db/types/object_type_settings.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "db/keys/keys.h"
#include "db/transactions/transaction_level.h"
#include "objects/model/object_rows.h"
#include "objects/model/simple_power_object.h"
#include "objects/rows/row_reader.h"
#include "objects/rows/rows.h"
#include "objects/typelib/cells_interfaces.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "platform/data/connection.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_services.h"
#include "ui/cards/base/data_frame_form.h"
#include "ui/cards/card_registry.h"
#include "ui/catalogue/catalogue_nodes.h"
#include "ui/catalogue/object_data_form.h"
#include "ui/switching/network_graph.h"

namespace tavex {

using namespace catalogue;

namespace {

constexpr PowerObjectTypesConstants kConstructionType = potPowerConstruction;

QString LinesFolderText() { return QStringLiteral("Линии"); }

}  // namespace

// Looks the action up by its object name among the form's descendants. An unknown name gives null,
// and the callers use the result at once, so the name must match an existing action.
QAction* TObjectDataForm::Action(const QString& Name) const { return findChild<QAction*>(Name); }

// False also when the id does not lead to a network, or when the line type has no voltage class (a
// value of 0 or less). The network object is fetched on every call.
bool TObjectDataForm::NetHasLineVoltage(int32_t NetID, PowerObjectTypesConstants LineType) {
  ComPtr<IPowerObject> object = FPIS->ObjectByID(NetID);
  auto* net = dynamic_cast<IPowerNet*>(object.get());
  const int32_t voltage = LineTypeToVoltageClass(LineType);
  return net && voltage > 0 && net->Unoms(voltage);
}

void TObjectDataForm::ClearLoadedChildren(QTreeWidgetItem* Node) {
  // All at once: removing thousands of children one by one is quadratic.
  // A selected child going with them must not start a selection change.
  const QSignalBlocker block(FObjTreeView);
  // Nodes with data of 0 or more are deleted: stored objects, type folders, the placeholder.
  // Negative data marks an object not saved yet, which could not be read back, so its node stays.
  // Of children with data 12, 0 and -1, the last one is kept.
  const QList<QTreeWidgetItem*> children = Node->takeChildren();
  QList<QTreeWidgetItem*> kept, gone;
  for (QTreeWidgetItem* c : children) (NodeData(c) >= 0 ? gone : kept) << c;
  Node->addChildren(kept);
  for (QTreeWidgetItem* c : gone) DeleteNode(c);
}

// Reads the stored children of one object and, in a second query, which ids own objects
// themselves. Callers keep pointers into Items and to Parents, so the result must stay in place
// while nodes are being built from it.
TObjectDataForm::TChildren TObjectDataForm::ReadChildren(int32_t OwnerID) {
  TChildren children;
  std::optional<TPgResultRows> rows;
  int64_t low = 0, high = 0;
  // The children first, straight from the driver into the objects; on
  // PostgreSQL the cells are read in place, as the server wrote them.
  ReadRows(QStringLiteral("SELECT Код_объекта, Код_типа_объекта, Порядковый_номер, Наименование, GUID, В_проекте "
                          "FROM Объект WHERE Код_объекта_владельца = :OwnerID"),
           {{QStringLiteral("OwnerID"), OwnerID}}, [&](const QSqlQuery& q) {
             // The driver reports -1 when it does not know the number of rows, hence the test
             // before reserving.
             if (children.Items.empty() && q.size() > 0) children.Items.reserve(size_t(q.size()));
             // Built from the first row, because the query is not at hand before that, and reused
             // for the rest. Its Valid() picks one of two branches that read the same six columns,
             // so a change to the SELECT list must be made in both.
             if (!rows) rows.emplace(q);
             if (rows->Valid()) {
               const int r = q.at();
               int length = 0;
               const char* guid = rows->Text(r, 4, length);
               TGUID g;
               if (length) TryStringToGUID(guid, length, g);
               children.Items.emplace_back(rows->Integer(r, 0), RowObjectKind(rows->Integer(r, 1)), OwnerID, rows->Integer(r, 2),
                                           rows->String(r, 3), g);
               children.Items.back().TakeStoredIsDesigned(rows->Boolean(r, 5));
             } else {
               const QString guid = VariantAsString(q.value(4));
               TGUID g;
               if (!guid.isEmpty()) TryStringToGUID(guid, g);
               children.Items.emplace_back(VariantAsInteger(q.value(0)), RowObjectKind(VariantAsInteger(q.value(1))), OwnerID,
                                           VariantAsInteger(q.value(2)), VariantAsString(q.value(3)), g);
               children.Items.back().TakeStoredIsDesigned(VariantAsBoolean(q.value(5)));
             }
             TSimplePowerObject& child = children.Items.back();
             const int64_t id = child.ID();
             // The child has just been appended, so a size of 1 means the first row, which sets
             // both bounds whatever its id.
             if (children.Items.size() == 1 || id < low) low = id;
             if (children.Items.size() == 1 || id > high) high = id;
             child.SetInfoSystem(FPIS);
           });
  // Without children the bounds mean nothing, and there is nobody to ask about.
  if (children.Items.empty()) return children;
  // Then which of them own objects. Children with ids close together (a
  // net's objects usually are) are answered by the owner index's range of
  // their ids: the owners found there that are not children are never asked
  // about. Scattered ids go through the join to the children, which the
  // server answers by one index probe a child; the range there would read
  // the objects of ids between them.
  std::optional<TPgResultRows> owners;
  // Works on the second query's result and so needs a reader of its own. The range query may also
  // bring owners that are not children; they stay in the set and do no harm to a lookup by a
  // child's id.
  const auto parent = [&](const QSqlQuery& q) {
    if (!owners) owners.emplace(q);
    children.Parents.insert(owners->Valid() ? owners->Integer(q.at(), 0) : VariantAsInteger(q.value(0)));
  };
  // For example, 100 children with ids 1000 to 1120 span 120, less than 400, and take the range;
  // three children with ids 5, 900 and 70000 span 69995, not less than 12, and take the join. The
  // bounds are 64-bit, so the difference of two 32-bit ids cannot overflow.
  if (high - low < 4 * int64_t(children.Items.size()))
    ReadRows(QStringLiteral("SELECT DISTINCT Код_объекта_владельца FROM Объект "
                            "WHERE Код_объекта_владельца BETWEEN :Low AND :High"),
             {{QStringLiteral("Low"), int32_t(low)}, {QStringLiteral("High"), int32_t(high)}}, parent);
  else
    ReadRows(QStringLiteral("SELECT c.Код_объекта_владельца FROM Объект c JOIN Объект k "
                            "ON k.Код_объекта = c.Код_объекта_владельца WHERE k.Код_объекта_владельца = :OwnerID "
                            "GROUP BY c.Код_объекта_владельца"),
             {{QStringLiteral("OwnerID"), OwnerID}}, parent);
  return children;
}

// Makes a closed folder that keeps the type's number as its data, which is how ExpandNode later
// knows what to list in it. The objects themselves are not added yet.
void TObjectDataForm::AddTypeFolder(const TChildren& Children, QTreeWidgetItem* Parent, PowerObjectTypesConstants Type) {
  auto* folder = new QTreeWidgetItem(Parent, QStringList(GetObjectTypeName(Type, false)));
  SetNodeImage(folder, kImageFolderClosed);
  SetNodeData(folder, ObjectKindNumber(Type));
  for (const auto& c : Children.Items)
    if (c.ObjectTypeID() == Type) {
      // One matching child is enough to give the folder an expand button; a type without objects
      // gets a folder that cannot be opened.
      AddPlaceholder(folder);
      break;
    }
}

// Adds the children whose type is in Types; an empty Types means all of them. With Types {A, B}
// and children B number 1, A number 2 and A number 1, the nodes come out as A 1, B 1, A 2. The
// entries point into Children.Items, which must not grow meanwhile.
void TObjectDataForm::AddChildrenOfTypes(TChildren& Children, QTreeWidgetItem* Parent,
                                          const QList<PowerObjectTypesConstants>& Types) {
  // The order the sort gives: by order number, then by the position of the
  // type among Types, then as read.
  struct TEntry {
    int32_t Number;
    int TypeIndex;
    TSimplePowerObject* Object;
  };
  std::vector<TEntry> entries;
  for (TSimplePowerObject& child : Children.Items) {
    // indexOf gives -1 for a type that is not wanted, and such a child is skipped. With no types
    // listed each child gets 0, so the number alone decides.
    const int typeIndex = Types.isEmpty() ? 0 : int(Types.indexOf(child.ObjectTypeID()));
    if (typeIndex >= 0) entries.push_back({child.Number(), typeIndex, &child});
  }
  // The sort has to be stable: children equal in number and type keep the order in which they were
  // read.
  std::stable_sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
    return a.Number != b.Number ? a.Number < b.Number : a.TypeIndex < b.TypeIndex;
  });
  QList<QTreeWidgetItem*> nodes;
  nodes.reserve(qsizetype(entries.size()));
  for (const TEntry& e : entries) {
    // Nodes are made outside the tree and go in with a single insert, so a level of many thousands
    // does not update the tree once per node.
    QTreeWidgetItem* node = NewObjectNode();
    PresetNodeHeight(node);
    FillNodeFromSimpleObject(node, *e.Object);
    nodes << node;
  }
  // Objects go before the folders.
  Parent->insertChildren(0, nodes);
}

// Shows children whose type number has no stored kind, with that type added to their caption. It
// relies on AddChildrenOfTypes putting its nodes at the front of the parent.
void TObjectDataForm::AddChildrenOfUnknownKinds(TChildren& Children, QTreeWidgetItem* Parent) {
  QList<PowerObjectTypesConstants> unknown;
  QHash<int32_t, const TSimplePowerObject*> objects;
  for (const TSimplePowerObject& child : Children.Items)
    if (!StoredObjectKind(ObjectKindNumber(child.ObjectTypeID()))) {
      // Keyed by id, because the nodes made below are matched to their objects through the node's
      // data.
      objects.insert(child.ID(), &child);
      if (!unknown.contains(child.ObjectTypeID())) unknown << child.ObjectTypeID();
    }
  if (unknown.isEmpty()) return;
  // Taken before the insert, so that the growth tells how many leading nodes are new: 3 children
  // before and 5 after means nodes 0 and 1.
  const int before = Parent->childCount();
  AddChildrenOfTypes(Children, Parent, unknown);
  // The new nodes come first.
  for (int i = 0; i < Parent->childCount() - before; ++i) {
    QTreeWidgetItem* node = Parent->child(i);
    // A node whose data is not among the collected ids gives null and keeps its caption.
    if (const TSimplePowerObject* child = objects.value(NodeData(node))) {
      const QString kind = UnknownObjectKindText(ObjectKindNumber(child->ObjectTypeID()));
      node->setText(0, QStringLiteral("%1 (%2)").arg(child->Name(), kind));
      node->setToolTip(0, QStringLiteral("Объект типа, неизвестного системе: ") + kind);
    }
  }
}

void TObjectDataForm::ExpandQuietly(QTreeWidgetItem* Node) {
  if (!Node || Node->isExpanded()) return;
  Node->setExpanded(true);
}

// Builds the children of a node anew when it is opened. The node's image picks the branch, its
// data and owning object say what to read, and the finished level is sorted at the end. FExpanding
// turns away a nested call, since building nodes can itself cause expansion.
void TObjectDataForm::ExpandNode(QTreeWidgetItem* Node) {
  if (!Node || FExpanding) return;
  Trace(QStringLiteral(">>>TObjectDataForm.ObjTreeViewExpanding"));
  // An object without a stored id on the card is dealt with before the tree changes. If FNoChange
  // is set after that, the method leaves with the node's children untouched.
  if (FDataFrame && FDataFrame->DataObj() && FDataFrame->DataObj()->Id() < 1) CheckNeedSave();
  if (FNoChange) return;
  // Restores the form's state on every way out, exceptions included. Left set, FExpanding would
  // block all later expansions, the tree would stay unpainted, and FKnownParents would point at a
  // local that is gone.
  struct TScope {
    TObjectDataForm* Form;
    ~TScope() {
      Form->FExpanding = false;
      Form->FKnownParents = nullptr;
      Form->FObjTreeView->setUpdatesEnabled(true);
    }
  } scope{this};
  FExpanding = true;
  ui::THourglass hourglass;
  FObjTreeView->setUpdatesEnabled(false);

  const int32_t image = NodeImage(Node);
  const int32_t data = NodeData(Node);
  TSimplePowerObject* object = GetParentObject(Node);
  // The trash can's contents are read through its own object, whatever GetParentObject returned.
  if (image == kImageTrashCan && FTrashCan) object = FTrashCan.get();
  TChildren children;
  // An object not stored yet has no rows to read; children then stays empty and the branches below
  // work with an empty list.
  if (object && object->ID() > 0) children = ReadChildren(object->ID());
  // Lets code that fills nodes during this call look up which children own objects without a query
  // per node. It is valid until the scope above clears it.
  FKnownParents = &children.Parents;
  // Folders with data of 0 or less, such as the lines folder and the one for objects outside the
  // tree, got their children when their owner was opened. Nothing below would rebuild them, so
  // they must not be cleared. A type folder, with data above 0, is emptied and read again.
  if (!(IsFolderImage(image) && data <= 0)) ClearLoadedChildren(Node);

  if (image == kImageOutOfTree) {
    // Its children came with it.
  } else if (IsTypeFolderImage(image)) {
    // The lines folder has data 0 and falls through with its children as they are.
    if (data > 0) {
      // A folder below an object lists that object's children of the type. A folder at the top
      // level has no object over it and lists the root objects of the type instead.
      if (object) {
        AddChildrenOfTypes(children, Node, {ObjectKindFromCode(data)});
      } else {
        for (TSimplePowerObject* root : FRootObjects)
          if (root->ObjectTypeID() == ObjectKindFromCode(data))
            FillNodeFromSimpleObject(new QTreeWidgetItem(Node), *root);
      }
    }
  } else if (object) {
    // May be null for a type without settings, which is why the branches below test it.
    const TObjectTypeSettingPtr setting = GetObjectTypeSetting(object->ObjectTypeID());
    if (image == kImageNet) {
      // Children of types the network does not take go to "Объекты вне дерева".
      QTreeWidgetItem* outside = nullptr;
      // The folder is made at the first child that needs it, so a network without such children
      // does not show it. Without settings every child goes there. The nodes are filled at once,
      // not on the folder's own expansion.
      for (TSimplePowerObject& child : children.Items) {
        if (setting && setting->SupportsChild(child.ObjectTypeID())) continue;
        if (!outside) {
          outside = new QTreeWidgetItem(Node, QStringList(QStringLiteral("Объекты вне дерева")));
          SetNodeImage(outside, kImageOutOfTree);
          SetNodeData(outside, 0);
        }
        FillNodeFromSimpleObject(new QTreeWidgetItem(outside), child);
      }
      // Added for every network, even when no line type ends up in it.
      auto* lines = new QTreeWidgetItem(Node, QStringList(LinesFolderText()));
      SetNodeImage(lines, kImageFolderClosed);
      SetNodeData(lines, 0);
      QList<PowerObjectTypesConstants> objectTypes, lineTypes;
      // A line the network holds is shown whatever voltage classes the
      // network's card lists (an import brings lines before the classes).
      QSet<PowerObjectTypesConstants> heldTypes;
      // Collected from the rows already read, so the test on a line type below can often do
      // without fetching the network object.
      for (const TSimplePowerObject& child : children.Items) heldTypes.insert(child.ObjectTypeID());
      if (setting)
        for (int i = 0; i < setting->ChildTypeCount(); ++i) {
          const PowerObjectTypesConstants type = setting->GetChildType(i)->ObjectType();
          const bool line = IsLineObjectType(type);
          // A line type is left out when the network neither holds such a line nor has its voltage
          // class. The lookup in the set comes first because NetHasLineVoltage fetches the
          // network.
          if (line && !heldTypes.contains(type) && !NetHasLineVoltage(object->ID(), type)) continue;
          if (setting->GetChildAsFolder(i))
            AddTypeFolder(children, line ? lines : Node, type);
          else
            (line ? lineTypes : objectTypes) << type;
        }
      // The test for an empty list matters: AddChildrenOfTypes takes an empty list as all types
      // and would put every child under the network. The same holds for the other calls guarded
      // this way.
      if (!objectTypes.isEmpty()) AddChildrenOfTypes(children, Node, objectTypes);
      if (!lineTypes.isEmpty()) AddChildrenOfTypes(children, lines, lineTypes);
    } else if (image == kImageStorage) {
      AddChildrenOfTypes(children, Node, {kConstructionType});
    } else if (image == kImageTrashCan) {
      // An empty list on purpose: the trash can shows children of all types.
      AddChildrenOfTypes(children, Node, {});
    } else if (setting && (image == kImageLineSegment || image == kImageCell)) {
      bool feeder = false;
      if (image == kImageCell) {
        // The cell's purpose is not among the columns ReadChildren or the tree's simple objects
        // supply, so the full object is fetched. An object that is not a cell leaves feeder false.
        ComPtr<IPowerObject> cell = FPIS->ObjectByID(object->ID());
        auto* c = dynamic_cast<IPowerCell*>(cell.get());
        feeder = c && c->CellPurposeID() == 10;
        if (feeder)
          for (int32_t voltage : {uClass6, uClass10})
            if (const std::optional<PowerObjectTypesConstants> line = VoltageClassToLineType(voltage))
              AddTypeFolder(children, Node, *line);
      }
      QList<PowerObjectTypesConstants> objectTypes;
      for (int i = 0; i < setting->ChildTypeCount(); ++i) {
        const PowerObjectTypesConstants type = setting->GetChildType(i)->ObjectType();
        // For a feeder the line folders were already added above from the voltage classes; taking
        // these kinds from the settings too would show them twice.
        if (feeder && std::ranges::find(kDistributionLineKinds, type) != kDistributionLineKinds.end()) continue;
        if (setting->GetChildAsFolder(i))
          AddTypeFolder(children, Node, type);
        else
          objectTypes << type;
      }
      if (!objectTypes.isEmpty()) AddChildrenOfTypes(children, Node, objectTypes);
    } else if (setting) {
      // Counted before any folder is made, because the common lines folder appears only for two or
      // more line types. A single line type hangs directly under the node.
      int lineTypes = 0;
      for (int i = 0; i < setting->ChildTypeCount(); ++i)
        if (IsLineObjectType(setting->GetChildType(i)->ObjectType())) ++lineTypes;
      QTreeWidgetItem* lines = nullptr;
      if (lineTypes > 1) {
        lines = new QTreeWidgetItem(Node, QStringList(LinesFolderText()));
        SetNodeImage(lines, kImageFolderClosed);
        SetNodeData(lines, 0);
      }
      QList<PowerObjectTypesConstants> objectTypes;
      for (int i = 0; i < setting->ChildTypeCount(); ++i) {
        const PowerObjectTypesConstants type = setting->GetChildType(i)->ObjectType();
        // Types not shown as folders, line types among them, are listed as objects directly under
        // the node, even when a lines folder exists.
        if (!setting->GetChildAsFolder(i))
          objectTypes << type;
        else if (IsLineObjectType(type) && lines)
          AddTypeFolder(children, lines, type);
        else
          AddTypeFolder(children, Node, type);
      }
      if (!objectTypes.isEmpty()) AddChildrenOfTypes(children, Node, objectTypes);
    }
    // A child of a number no kind has (a row of another version, or one
    // written past the program) is shown as such, not left out; a net shows
    // it among its objects outside the tree, the trash can shows everything.
    if (image != kImageNet && image != kImageTrashCan) AddChildrenOfUnknownKinds(children, Node);
  }
  // The open picture still counts as a type folder, so a second expansion takes the same branch.
  // FolderLostChild turns it back once the folder is empty.
  if (image == kImageFolderClosed) SetNodeImage(Node, kImageFolderOpen);
  // Only this node's levels changed: the rest of the tree is in order.
  SortNode(FObjTreeView, Node, FPIS->UseInvertedTreeSort());
  Trace(QStringLiteral("<<<TObjectDataForm.ObjTreeViewExpanding"));
}

// Call it after the child has left the folder: the picture changes only when no child remains.
// Null and nodes with another image are ignored.
void TObjectDataForm::FolderLostChild(QTreeWidgetItem* Folder) {
  if (Folder && NodeImage(Folder) == kImageFolderOpen && Folder->childCount() == 0)
    SetNodeImage(Folder, kImageFolderClosed);
}

// Climbs to the nearest node that stands for an object, passing folders and nodes with data 0. A
// new object with data -1 counts as one. Returns null when there are only folders up to the top
// level.
QTreeWidgetItem* TObjectDataForm::GetObjectNode(QTreeWidgetItem* Node) const {
  QTreeWidgetItem* n = Node;
  while (n && (NodeData(n) == 0 || IsFolderImage(NodeImage(n)))) n = n->parent();
  return n;
}

// ---- Actions and the Add menu ----

void TObjectDataForm::UpdateNodeActions(QTreeWidgetItem* Node) {
  QAction* up = Action(QStringLiteral("MoveUpAction"));
  QAction* down = Action(QStringLiteral("MoveDownAction"));
  // Without a node the two move actions are switched off and the rest keep the state they had.
  if (!Node) {
    up->setEnabled(false);
    down->setEnabled(false);
    return;
  }
  const int32_t image = NodeImage(Node);
  const int32_t data = NodeData(Node);
  const bool topFolder = !Node->parent() && IsTypeFolderImage(image);
  // Set before the object actions, because the three map actions below copy this action's state.
  FMapPanAction->setEnabled(CurrentMapEditor != nullptr);

  // A top-level node has a null parent; its siblings are the children of the invisible root.
  QTreeWidgetItem* parent = Node->parent() ? Node->parent() : FObjTreeView->invisibleRootItem();
  const int index = parent->indexOfChild(Node);
  QTreeWidgetItem* previous = index > 0 ? parent->child(index - 1) : nullptr;
  QTreeWidgetItem* next = index + 1 < parent->childCount() ? parent->child(index + 1) : nullptr;
  if (data < 1 || IsTypeFolderImage(image) || image == kImageTrashCan || topFolder) {
    up->setEnabled(false);
    down->setEnabled(false);
  } else {
    up->setEnabled(previous && !IsTypeFolderImage(NodeImage(previous)));
    down->setEnabled(next && NodeImage(next) != kImageTrashCan);
  }

  QAction* upLevel = Action(QStringLiteral("UpLevelAction"));
  upLevel->setEnabled(false);
  // Capped at 2, which stands for that depth and anything below. Root objects sit at level 0, or
  // at level 1 under type folders when FAllowMultiRoot is set.
  const int level = Node->parent() ? (Node->parent()->parent() ? 2 : 1) : 0;
  if (level == (FAllowMultiRoot ? 1 : 0) && image != kImageTrashCan && !FRootObjects.isEmpty() && !topFolder) {
    const int root = FindRootObject(data);
    if (root >= 0) {
      // A side effect the rest of the method depends on: the tests from here on read
      // FSelectedObject, so this block has to stay ahead of them.
      FSelectedObject = FRootObjects[root];
      upLevel->setEnabled(FSelectedObject->OwnerID() > 0);
    }
  }

  const QStringList objectActions{
      QStringLiteral("WorkPlansAction"),     QStringLiteral("WorkScheduleAction"), QStringLiteral("WorkCurrentAction"),
      QStringLiteral("WorkRetardedAction"),  QStringLiteral("MeasuresAction"),     QStringLiteral("DefectsAction"),
      QStringLiteral("ObjectDocumentsAction"), QStringLiteral("AddDocumentAction"), QStringLiteral("ObjectReportsAction"),
      QStringLiteral("ExtraInfoAction"),     QStringLiteral("XmlExportAction"),    QStringLiteral("ObjectFlashAction"),
      QStringLiteral("ObjectLinkAction"),    QStringLiteral("FlashVariantsAction")};
  const bool isTrash = FSelectedObject && FSelectedObject->ObjectTypeID() == kTrashCanType;
  if (!FSelectedObject || topFolder) {
    for (const QString& a : objectActions) Action(a)->setEnabled(false);
  } else if (FSelectedObject->ID() < 1 || isTrash || data < 0) {
    // An unsaved object and the trash can lose all of these actions. The extra information action
    // is in the list too, so it must be switched back on after the loop.
    for (const QString& a : objectActions) Action(a)->setEnabled(false);
    Action(QStringLiteral("ExtraInfoAction"))->setEnabled(!isTrash);
  } else {
    for (const QString& a : objectActions) Action(a)->setEnabled(true);
    for (const char* map : {"ObjectFlashAction", "ObjectLinkAction", "FlashVariantsAction"})
      Action(QString::fromLatin1(map))->setEnabled(FMapPanAction->isEnabled());
  }

  // Works from the tree's current item and FSelectedObject, not from Node, so both have to be up
  // to date by now.
  RebuildAddMenu();

  std::vector<int32_t> coupling;
  GetCouplingObjectTypes(coupling);
  Action(QStringLiteral("ElectricCouplAction"))
      ->setEnabled(FSelectedObject && !topFolder &&
                   std::find(coupling.begin(), coupling.end(), ObjectKindNumber(FSelectedObject->ObjectTypeID())) !=
                       coupling.end());
  Action(QStringLiteral("ObjectDeleteAction"))
      ->setEnabled(FSelectedObject && !isTrash && FSelectedObject->ID() > 0 && !topFolder && data > 0);
  // Decided by the node alone: folders, unsaved objects and the trash can itself cannot be copied
  // or cut.
  const bool copyable = !IsFolderImage(image) && data > 0 && !(FTrashCan && data == FTrashCan->ID());
  Action(QStringLiteral("ObjectCopyAction"))->setEnabled(copyable);
  Action(QStringLiteral("ObjectCutAction"))->setEnabled(copyable);
  Action(QStringLiteral("ObjectPastAction"))->setEnabled(CanPaste(Node));
}

// Files a type under the group of its class name, creating the group at its first type. A type
// without settings adds nothing.
void TObjectDataForm::AddMenuType(QList<TAddMenuItem>& Groups, PowerObjectTypesConstants Type) {
  const TObjectTypeSettingPtr setting = GetObjectTypeSetting(Type);
  if (!setting) return;
  // A new object is stored only by its card's save: a kind without a card
  // would give a node that can never be kept, so the menu does not offer it.
  if (!CardKindOf(Type)) return;
  const QString group = setting->ObjectClassName();
  auto it = std::find_if(Groups.begin(), Groups.end(), [&](const TAddMenuItem& g) { return g.Caption == group; });
  if (it == Groups.end()) {
    // potUnknown as the type marks an entry as a group; RebuildAddMenu tells groups from real
    // types by it.
    Groups << TAddMenuItem{group, potUnknown, {}};
    // Appending may move the list's storage, so the iterator is taken again.
    it = Groups.end() - 1;
  }
  it->Items << TAddMenuItem{setting->ObjectTypeName(), Type, {}};
}

// Collects the types that can be added under the current node, flattens the groups, then fills the
// button's menu and the main menu's submenu from the same list.
void TObjectDataForm::RebuildAddMenu() {
  QTreeWidgetItem* node = FObjTreeView->currentItem();
  QList<TAddMenuItem> groups;
  if (node) {
    const int32_t image = NodeImage(node);
    // Offers the child types the owner may create, except those shown as folders: these are
    // offered when the type's own folder is the current node.
    auto creatable = [this, &groups](PowerObjectTypesConstants OwnerType, const std::function<bool(PowerObjectTypesConstants)>& Keep) {
      const TObjectTypeSettingPtr setting = GetObjectTypeSetting(OwnerType);
      if (!setting) return;
      for (int i = 0; i < setting->ChildTypeCount(); ++i) {
        const PowerObjectTypesConstants type = setting->GetChildType(i)->ObjectType();
        if (setting->GetCanCreateChild(i) && !setting->GetChildAsFolder(i) && Keep(type)) AddMenuType(groups, type);
      }
    };
    const auto all = [](PowerObjectTypesConstants) { return true; };
    if (image == kImageOutOfTree) {
    } else if (IsTypeFolderImage(image)) {
      // A type folder's node keeps its type as its number.
      if (NodeData(node) != 0) AddMenuType(groups, ObjectKindFromCode(NodeData(node)));
    } else if (image == kImageNet) {
      const int32_t net = NodeData(node);
      // Line types need a matching voltage class on the network. Unlike in ExpandNode, lines the
      // network already holds make no difference.
      creatable(kNetType, [this, net](PowerObjectTypesConstants Type) { return !IsLineObjectType(Type) || NetHasLineVoltage(net, Type); });
    } else if (image == kImageStorage) {
      AddMenuType(groups, kConstructionType);
    } else if (image == kImageLineSegment) {
      creatable(potLineSegment, all);
      if (FSelectedObject && FSelectedObject->ID() >= 0 && FSelectedObject->ObjectTypeID() != kTrashCanType) {
        // A segment with id 0 is not in the database yet, so its voltage comes from the added
        // object still held in memory.
        ComPtr<IPowerObject> segment = FSelectedObject->ID() > 0 ? FPIS->ObjectByID(FSelectedObject->ID()) : FAddedPowerObject;
        const int32_t unom = segment ? segment->UnomID() : 0;
        // From 110 kV up or without a class: no cable segments or muffs.
        const double kv = VoltageClassToKV(unom);
        // At 10 kV the cable kinds stay, at 110 kV they go, and a value of 0 or less counts as no
        // class. A group emptied this way is dropped below.
        if (kv <= 0 || kv >= 110)
          for (TAddMenuItem& g : groups)
            g.Items.erase(std::remove_if(g.Items.begin(), g.Items.end(),
                                         [](const TAddMenuItem& i) { return i.Type == potCableSegment || i.Type == potCableMuff; }),
                          g.Items.end());
      }
    } else {
      creatable(GetObjectTypeByImageIndex(image), all);
    }
  }
  // One group: its items at the top, last first. Otherwise a group of one
  // item gives it to the top level, and empty groups go.
  QList<TAddMenuItem> items;
  if (groups.size() == 1) {
    // A group holding A, B, C gives the menu C, B, A.
    for (auto it = groups.first().Items.rbegin(); it != groups.first().Items.rend(); ++it) items << *it;
  } else {
    // With groups X holding A and B, and Y holding C, the menu shows X as a submenu followed by C
    // as an item of its own.
    QList<TAddMenuItem> singles;
    for (TAddMenuItem& g : groups)
      if (g.Items.size() == 1) {
        singles << g.Items.first();
        g.Items.clear();
      }
    for (const TAddMenuItem& g : groups)
      if (!g.Items.isEmpty()) items << g;
    items += singles;
  }

  FAddMenu->clear();
  FAddObjectMI->clear();
  FAddButton->setEnabled(true);
  FAddObjectMI->setEnabled(true);
  FAddButton->setMenu(nullptr);
  FAddButton->setProperty("Tag", 0);
  // An object without a stored id cannot take children, since AddObjectOfType works from a parent
  // with an id above 0. Such a selection switches adding off even if types were found.
  if (FSelectedObject && (FSelectedObject->ID() <= 0 || items.isEmpty())) {
    FAddButton->setEnabled(false);
    FAddObjectMI->setEnabled(false);
    items.clear();
  }
  FAddMenuItems = items;
  auto fill = [this](QMenu* Menu, const QList<TAddMenuItem>& Items, bool WithGroups) {
    for (const TAddMenuItem& item : Items) {
      if (item.Type == potUnknown) {
        QMenu* group = Menu->addMenu(GetTavexSmallImages().Icon(kImageFolderClosed), item.Caption);
        if (WithGroups)
          for (const TAddMenuItem& sub : item.Items) {
            QAction* a = group->addAction(GetTavexSmallImages().Icon(GetObjectTypeImageIndex(sub.Type)), sub.Caption);
            // Copied so that the handler owns the value: the list it comes from is gone or
            // replaced by the time the action is triggered.
            const PowerObjectTypesConstants type = sub.Type;
            connect(a, &QAction::triggered, this, [this, type] { AddObjectOfType(type); });
          }
      } else {
        QAction* a = Menu->addAction(GetTavexSmallImages().Icon(GetObjectTypeImageIndex(item.Type)), item.Caption);
        const PowerObjectTypesConstants type = item.Type;
        connect(a, &QAction::triggered, this, [this, type] { AddObjectOfType(type); });
      }
    }
  };
  fill(FAddMenu, items, true);
  // The main menu gets a copy of the top level, groups without their items.
  fill(FAddObjectMI, items, false);
  // With a single type the button gets no menu: its Tag carries the type's number, and its icon
  // and hint name the type. In other cases Tag stays 0.
  if (items.size() == 1 && items.first().Type != potUnknown) {
    const PowerObjectTypesConstants type = items.first().Type;
    FAddButton->setProperty("Tag", ObjectKindNumber(type));
    FAddButton->setIcon(GetTavexSmallImages().Icon(GetObjectTypeImageIndex(type)));
    FAddButton->setToolTip(QStringLiteral("Добавить объект ") + GetObjectTypeName(type, true));
  } else {
    FAddButton->setIcon(GetTavexSmallImages().Icon(kImageAddButton));
    FAddButton->setToolTip(QStringLiteral("Добавить объект"));
    if (!items.isEmpty()) FAddButton->setMenu(FAddMenu);
  }
}

// Creates the object in memory, adds its node and makes it the selected object. Nothing in the
// tree changes if no object came of it.
void TObjectDataForm::AddObjectOfType(PowerObjectTypesConstants Type) {
  QTreeWidgetItem* node = FObjTreeView->currentItem();
  if (!node) return;
  TSimplePowerObject* parent = GetParentObject(node);
  ComPtr<IPowerObject> added;
  bool newRoot = false;
  if (parent && parent->ID() > 0) {
    if (ComPtr<IPowerObject> owner = FPIS->ObjectByID(parent->ID())) added = owner->AddChild(Type);
  } else if (ObjectKindFromCode(NodeData(node)) == kConsumerType && !parent) {
    // A consumer added with no object above it still needs an owner, so the user picks a
    // substation. A negative answer adds nothing.
    const int32_t station = InventoryWindows().SelectObjectFromInventory({ObjectKindNumber(potSubStation)}, nullptr);
    if (station >= 0)
      if (ComPtr<IPowerObject> owner = FPIS->ObjectByID(station)) {
        added = owner->AddChild(Type);
        newRoot = true;
      }
  }
  if (!added) return;
  FAddedPowerObject = added;
  FAddedUnsaved = true;
  FObjTreeView->setUpdatesEnabled(false);
  // ExpandQuietly does nothing for a node already marked open. An empty node is therefore given a
  // child and closed first, so that opening it below really is an expansion.
  if (node->childCount() == 0) {
    AddPlaceholder(node);
    node->setExpanded(false);
  }
  auto* child = new QTreeWidgetItem(node);
  // Must be set before the node is opened: ClearLoadedChildren deletes children with data of 0 or
  // more, and -1 is what lets this one survive.
  SetNodeData(child, -1);
  ExpandQuietly(node);
  FillNodeFromPowerObject(child, added.get());
  FObjTreeView->setUpdatesEnabled(true);
  auto simple = std::make_unique<TSimplePowerObject>(added->Id(), added->ObjectTypeID(), added->OwnerID(), 0, QString(),
                                                     TGUID());
  simple->SetInfoSystem(FPIS);
  // FSelectedObject is a plain pointer, perhaps to the object FOwnedSelected is about to destroy,
  // so it is cleared before the replacement.
  if (FSelectedObject == FOwnedSelected.get()) FSelectedObject = nullptr;
  FOwnedSelected = std::move(simple);
  FSelectedObject = FOwnedSelected.get();
  if (newRoot) {
    // FAddedRoots owns the new root while FRootObjects holds a plain pointer to it, so the owner
    // must keep it for as long as the list refers to it.
    FAddedRoots.push_back(std::make_unique<TSimplePowerObject>(0, Type, added->OwnerID(), 0, QString(), TGUID()));
    FRootObjects << FAddedRoots.back().get();
  }
  // Selecting comes last, so that whatever reacts to the selection finds the added object, the
  // selected object and the roots already in place.
  FObjTreeView->setCurrentItem(child);
}

// Leaves this window for the owner of the selected object: in meter selection a meter is chosen
// from the owner, otherwise the owner's own form opens. Either way this form then closes through
// reject().
void TObjectDataForm::UpLevel() {
  QTreeWidgetItem* node = FObjTreeView->currentItem();
  if (!node || !FSelectedObject || FSelectedObject->OwnerID() < 1) return;
  // When the node is the one whose card is open, ObjTreeViewChanging can refuse the move, and the
  // window stays as it is.
  if (node == FCardNode && !ObjTreeViewChanging(node)) return;
  TSimplePowerObject owner(FSelectedObject->OwnerID());
  owner.SetInfoSystem(FPIS);
  hide();
  if (AllowMeterSelect) {
    const int32_t id = SelectMeterOfObject(owner);
    // With no meter chosen the fields keep their values and the form just closes.
    if (id > 0) {
      FSelectedObject = LoadedObject(id);
      FMeterFromOwner = id;
      FCustomModalResult = 12;
    }
  } else if (ComPtr<IPowerObject> o = FPIS->ObjectByID(owner.ID())) {
    o->ShowForm();
  }
  reject();
}

int32_t TObjectDataForm::ChosenMeter() const {
  // A meter picked through UpLevel takes precedence over the tree. With no current node the result
  // is 0, as NodeData gives 0 for null.
  return FMeterFromOwner > 0 ? FMeterFromOwner : NodeData(FObjTreeView->currentItem());
}

// Moves the selected object one place by exchanging order numbers with its neighbour. The database
// is written first and the nodes follow, since sorting works from the numbers the nodes hold.
void TObjectDataForm::MoveSelected(bool Up) {
  QTreeWidgetItem* node = FObjTreeView->currentItem();
  if (!node || !FSelectedObject) return;
  QTreeWidgetItem* parent = node->parent() ? node->parent() : FObjTreeView->invisibleRootItem();
  const int index = parent->indexOfChild(node);
  QTreeWidgetItem* sibling = Up ? (index > 0 ? parent->child(index - 1) : nullptr)
                                : (index + 1 < parent->childCount() ? parent->child(index + 1) : nullptr);
  if (!sibling) {
    Action(Up ? QStringLiteral("MoveUpAction") : QStringLiteral("MoveDownAction"))->setEnabled(false);
    return;
  }
  int32_t s = NodeStateIndex(node);
  int32_t n = NodeStateIndex(sibling);
  // A neighbour without a stored id, such as a new object, becomes 0: it is neither checked nor
  // written, and its number changes just in the tree.
  const int32_t siblingId = NodeData(sibling) > 0 ? NodeData(sibling) : 0;
  // The two swap the numbers they hold now, under the lock a new child's
  // number is taken under: the window's may be behind another user's add,
  // delete or move of a sibling, and writing those would give two siblings
  // one number.
  try {
    TTransactionLevel level(ObjectsTransactions());
    const int32_t owner = FSelectedObject->OwnerID();
    // The lock comes before the read; numbers read earlier could change before they are written
    // back.
    LockObjectRows({owner});
    QHash<int32_t, std::pair<int32_t, int32_t>> stored;  // key: owner, number
    ReadRows(QStringLiteral("SELECT Код_объекта, Код_объекта_владельца, Порядковый_номер FROM Объект "
                            "WHERE Код_объекта IN (:Selected, :Sibling)"),
             {{QStringLiteral("Selected"), FSelectedObject->ID()}, {QStringLiteral("Sibling"), siblingId}},
             [&](const QSqlQuery& Row) {
               stored.insert(Row.value(0).toInt(), {Row.value(1).toInt(), Row.value(2).toInt()});
             });
    // Both objects must still exist and still belong to the owner whose row was locked; otherwise
    // the numbers do not describe neighbours any more.
    const bool here = stored.contains(FSelectedObject->ID()) && SameOwner(stored[FSelectedObject->ID()].first, owner) &&
                      (!siblingId || (stored.contains(siblingId) && SameOwner(stored[siblingId].first, owner)));
    if (!here) {
      // Ends the transaction before the message box, so that other users do not wait on the lock
      // until the box is closed.
      level.Rollback();
      ui::MessageDlg(QStringLiteral("Объект \"%1\" или соседний с ним удалён или перемещён другим пользователем: "
                                    "порядок не изменён. Обновите каталог.")
                         .arg(FSelectedObject->Name()),
                     ui::mtWarning, ui::mbOKOnly);
      return;
    }
    s = stored[FSelectedObject->ID()].second;
    if (siblingId) n = stored[siblingId].second;
    // Normally a plain exchange: moving 7 up past 6 gives the neighbour 7 and the selected object
    // 6. With equal numbers an exchange would change nothing, so the neighbour steps aside: both
    // at 5 and moving up, it gets 6; moving down, it gets 4.
    const int32_t siblingNumber = s == n ? (Up ? s + 1 : s - 1) : s;
    if (siblingId) WriteObjectNumber(siblingId, siblingNumber);
    WriteObjectNumber(FSelectedObject->ID(), n);
    FSelectedObject->SetNumber(n);
    level.Commit();
    // The nodes take the new numbers after the commit, so a failed write leaves the tree in its
    // old order.
    SetNodeStateIndex(sibling, siblingNumber);
    SetNodeStateIndex(node, n);
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("MoveSelected: порядок объекта (ID=%1) не изменён: %2").arg(FSelectedObject->ID()).arg(e.Message()));
    ui::MessageDlg(QStringLiteral("Порядок объекта \"%1\" не изменён: %2").arg(FSelectedObject->Name(), e.Message()),
                   ui::mtError, ui::mbOKOnly);
    return;
  }
  SortTree(FObjTreeView, FPIS->UseInvertedTreeSort());
  // Sorting may have taken the node out and put it back, so it is made current again; its new
  // neighbours then decide which move actions are enabled.
  FObjTreeView->setCurrentItem(node);
  UpdateNodeActions(node);
}

}  // namespace tavex
