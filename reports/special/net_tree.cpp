/*
 * Loads nets and substations as flat rows and turns them into an owner tree that keeps just the
 * nets with a substation somewhere below. The reader puts the scope on the substations alone, so
 * the nets arrive whole and the empty ones are dropped at the end. The builder makes a node for
 * each row before linking, attaches the tops, marks upward from the substations through Tag and
 * prunes by that mark; marking must follow the linking and precede the pruning.
 */
#include "reports/special/net_tree.h"

#include <algorithm>
#include <unordered_map>

#include "db/module/work_module.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_library.h"
#include "platform/data/dataset.h"
#include "plugin/tree/power_tree.h"
#include "reports/standard/scope/report_scope.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

namespace {

constexpr PowerObjectTypesConstants kNet = potPowerNet, kSubstation = potSubStation;

bool IsAncestorOrSelf(const TPowerTreeNode* Node, const TPowerTreeNode* Of) {
  for (const TPowerTreeNode* n = Of; n; n = n->Parent)
    if (n == Node) return true;
  return false;
}

TPowerTreeNode* NewNode(TPowerTree& Tree, int32_t ID, PowerObjectTypesConstants TypeID, const QString& Name) {
  TPowerTreeNode* node = Tree.AddNode();
  node->ID = ID;
  node->TypeID = TypeID;
  node->Name = Name;
  return node;
}

// True when the node stays: a net without the substation mark goes with its
// subtree.
bool Prune(TPowerTree& Tree, TPowerTreeNode* Node) {
  if (Node->TypeID == kNet && !Node->Tag) {
    Tree.DeleteNode(Node);
    return false;
  }
  // The index moves on just when the child stays: deleting child 0 brings child 1 to index 0, and
  // an unconditional step would pass over it.
  for (int i = 0; i < Node->ItemCount();)
    if (Prune(Tree, Node->Items(i))) ++i;
  return true;
}

}  // namespace

std::vector<TNetTreeRow> ReadNetTreeRows(const TReportScope& Scope) {
  // The scope condition sits inside the brackets with the substation kind, so it cannot thin out
  // the nets. The left join keeps objects without an owner, whose ParentID then comes back NULL.
  const QString sql =
      QStringLiteral(
          "SELECT Объект.Код_объекта as ID, Объект.Наименование as Name, Объект.Код_типа_объекта as TypeID,\r"
          "Владелец.Код_объекта as ParentID, Владелец.Наименование as ParentName\r"
          "FROM Объект\r"
          "LEFT JOIN Объект Владелец ON Объект.Код_объекта_владельца = Владелец.Код_объекта\r"
          "WHERE Объект.Код_типа_объекта = ") +
      QString::number(ObjectKindNumber(kNet)) + QStringLiteral(" OR (Объект.Код_типа_объекта = ") +
      QString::number(ObjectKindNumber(kSubstation)) + u'\r' +
      ScopeConditionAnd(Scope, QStringLiteral("Объект.Код_объекта")) +
      QStringLiteral(")\rORDER BY ParentID, Владелец.Порядковый_номер, Объект.Порядковый_номер");
  TReportQuery query(DBWorkModule->ReportsQuery());
  TADOQuery& q = query.Open(sql);
  std::vector<TNetTreeRow> rows;
  TField& id = q.FieldByName(QStringLiteral("ID"));
  TField& name = q.FieldByName(QStringLiteral("Name"));
  TField& type = q.FieldByName(QStringLiteral("TypeID"));
  TField& parent = q.FieldByName(QStringLiteral("ParentID"));
  TField& parentName = q.FieldByName(QStringLiteral("ParentName"));
  for (q.First(); !q.Eof(); q.Next()) {
    TNetTreeRow row{id.AsInteger(), RowObjectKind(type.AsInteger()), name.AsString(), std::nullopt, QString()};
    if (!parent.IsNull()) {
      row.ParentID = parent.AsInteger();
      row.ParentName = parentName.AsString();
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::unique_ptr<TPowerTree> BuildNetTree(const std::vector<TNetTreeRow>& Rows, int DataBound) {
  auto tree = std::make_unique<TPowerTree>(DataBound);
  std::unordered_map<int32_t, TPowerTreeNode*> byID;
  std::vector<TPowerTreeNode*> nodes;
  nodes.reserve(Rows.size());
  for (const TNetTreeRow& row : Rows) {
    nodes.push_back(NewNode(*tree, row.ID, row.TypeID, row.Name));
    // emplace keeps the first node of an id, which is the one the duplicate test below compares
    // with.
    byID.emplace(row.ID, nodes.back());
  }

  std::vector<TPowerTreeNode*> tops, madeUp;
  TPowerTreeNode* noNet = nullptr;
  for (size_t i = 0; i < Rows.size(); ++i) {
    const TNetTreeRow& row = Rows[i];
    TPowerTreeNode* node = nodes[i];
    if (byID.at(row.ID) != node) continue;  // the same object twice
    TPowerTreeNode* parent = nullptr;
    if (!row.ParentID) {
      if (row.TypeID == kNet) {
        tops.push_back(node);
        continue;
      }
      if (!noNet) noNet = NewNode(*tree, -1, kNet, QStringLiteral("Не в сетях"));
      parent = noNet;
    } else if (auto it = byID.find(*row.ParentID); it != byID.end()) {
      parent = it->second;
      // With A owned by B and B by A, row A goes under B first; row B then finds itself above A
      // and becomes a top. An object that owns itself is caught at once. Without this test the
      // upward walks over Parent would not end.
      if (IsAncestorOrSelf(node, parent)) {
        // Owners in a ring: the node stands at the top instead.
        tops.push_back(node);
        continue;
      }
    } else {
      parent = NewNode(*tree, *row.ParentID, kNet, row.ParentName);
      // Registered by id, so the next row with the same absent owner joins this net instead of
      // making a second one.
      byID.emplace(*row.ParentID, parent);
      madeUp.push_back(parent);
    }
    parent->AddItem(node);
  }
  std::stable_sort(madeUp.begin(), madeUp.end(), [](const TPowerTreeNode* a, const TPowerTreeNode* b) {
    return a->Name != b->Name ? a->Name < b->Name : a->ID < b->ID;
  });
  for (TPowerTreeNode* node : tops) tree->AddItem(node);
  for (TPowerTreeNode* node : madeUp) tree->AddItem(node);
  if (noNet) tree->AddItem(noNet);

  // The climb stops at a marked node because whatever marked it went on to the top too.
  for (TPowerTreeNode* node : nodes)
    if (node->TypeID == kSubstation)
      for (TPowerTreeNode* p = node->Parent; p && !p->Tag; p = p->Parent) p->Tag = 1;
  for (int i = 0; i < tree->ItemCount();)
    if (Prune(*tree, tree->Items(i))) ++i;
  return tree;
}

}  // namespace tavex
