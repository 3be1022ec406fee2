/*
 * Turns the coverage chosen for a relay-protection report into SQL conditions, a list of
 * substations or a tree of nets. Scope resolution, the filter builders and the substation list
 * read one shared state, so it must be set before they run. A current net is first moved into the
 * scope fields, then a builder makes a filter from the scope, and the filter goes into the query
 * of ListScopeSubstations or BuildNetSubstationTree. The two builders are not interchangeable,
 * because each uses the table alias of its own query. In both, a non-empty id list takes
 * precedence over the scope fields.
 */
#include "reports/standard/defence/defence_scope.h"

#include <QHash>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/substations_interfaces.h"
#include "platform/data/dataset.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/power_info_system.h"
#include "plugin/tree/power_tree.h"
#include "reports/standard/settings/report_settings.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

namespace {

constexpr PowerObjectTypesConstants kNet = potPowerNet;
constexpr PowerObjectTypesConstants kSubstation = potSubStation;
// Slots 0 and 1 of a net node receive row numbers in WriteNetBlock, so the mark needs a slot of
// its own.
constexpr int kMarkHasSubstation = 2;

QString Quoted(const QString& Text) { return u'"' + Text + u'"'; }
// The ids reach the SQL function as one string literal, so the quotes surround the whole list, not
// each id.
QString QuotedIds(const QList<int32_t>& Ids) { return u'\'' + IdListText(Ids) + u'\''; }

}  // namespace

TDefenceReportState& DefenceReportState() {
  static TDefenceReportState state;
  return state;
}

// Assigning an empty state drops the held references at once; otherwise the static keeps them
// until they are replaced or the program ends.
void ReleaseDefenceReportState() { DefenceReportState() = TDefenceReportState(); }

void TakeCurrentNetAsScope(DefenceReportScope& Scope) {
  ComPtr<IPowerObject>& current = DefenceReportState().CurrentObject;
  if (!current || current->ObjectTypeID() != kNet) return;
  Scope.UseNet = true;
  Scope.NetID = current->Id();
  Scope.NetName = current->Name();
  Scope.UseOwners = Scope.UseUsers = false;
  // Cleared last, after id and name were read. Left set, the net would reach ListScopeSubstations
  // or WriteScopeRows as the current object, and both throw for an object that is no substation.
  current = nullptr;
}

bool ResolveDefenceReportScope(DefenceReportScope& Scope) {
  TDefenceReportState& state = DefenceReportState();
  if (state.CurrentObject && state.CurrentObject->ObjectTypeID() == kNet) {
    TakeCurrentNetAsScope(Scope);
    return true;
  }
  // Another kind of current object, or an id list, already fixes the coverage, so Scope stays as
  // the caller passed it.
  if (state.CurrentObject || !state.ObjectIDList.isEmpty()) return true;
  return AskSummaryScope(state.InfoSystem.get(), Scope);
}

void BuildSubstationScopeFilter(const DefenceReportScope& Scope, QString& Filter, QString& TitleSuffix) {
  const QString p = SQLDialect()->SQLFuncSchema;
  const QString t = SQLDialect()->SQLTrue;
  Filter.clear();
  TitleSuffix.clear();
  const QList<int32_t>& list = DefenceReportState().ObjectIDList;
  // The list replaces the scope fields and leaves the title suffix empty. An object passes if it
  // is listed itself or belongs to a listed one.
  if (!list.isEmpty()) {
    const QString l = ObjectListText(list);
    Filter = QStringLiteral(" AND (Obj.Код_объекта in ") + l +
             QStringLiteral("\r OR EXISTS(SELECT 1 FROM Объект WHERE Объект.Код_объекта in ") + l +
             QStringLiteral("\r  AND ") + p + QStringLiteral("BelongsToObj(Obj.Код_объекта, Объект.Код_объекта) = ") +
             t + QStringLiteral("))");
    return;
  }
  if (Scope.UseNet) {
    Filter += QStringLiteral(" AND (") + p + QStringLiteral("BelongsToObj(Obj.Код_объекта,") +
              QString::number(Scope.NetID) + QStringLiteral(") = ") + t + u')';
    TitleSuffix += QStringLiteral(" в сети ") + Quoted(Scope.NetName);
  }
  if (Scope.UseOwners) {
    Filter += QStringLiteral(" AND (") + p + QStringLiteral("HasInOwners(Obj.Код_объекта,") + QuotedIds(Scope.OwnerIDs) +
              QStringLiteral(") = ") + t + u')';
    TitleSuffix += QStringLiteral(", принадлежащих ") + Quoted(Scope.OwnersText);
  }
  if (Scope.UseUsers) {
    Filter += QStringLiteral(" AND (") + p + QStringLiteral("HasInUsers(Obj.Код_объекта,") + QuotedIds(Scope.UserIDs) +
              QStringLiteral(") = ") + t + u')';
    // With net A, owners B and users C the suffix becomes: в сети "A", принадлежащих "B" и
    // обслуживаемых "C". Without owners the last part starts with a comma instead.
    TitleSuffix += (Scope.UseOwners ? QStringLiteral(" и обслуживаемых ") : QStringLiteral(", обслуживаемых ")) +
                   Quoted(Scope.UsersText);
  }
}

QString BuildNetTreeScopeFilter(const DefenceReportScope& Scope) {
  const QString p = SQLDialect()->SQLFuncSchema;
  const QString t = SQLDialect()->SQLTrue;
  const QList<int32_t>& list = DefenceReportState().ObjectIDList;
  if (!list.isEmpty()) {
    const QString l = ObjectListText(list);
    // The inner table needs its own alias: an inner Объект would hide the outer one, and
    // BelongsToObj would compare a row with itself.
    return QStringLiteral("AND (Объект.Код_объекта in ") + l +
           QStringLiteral(" OR \r  EXISTS(SELECT 1 FROM Объект Объект2 WHERE Объект2.Код_объекта in ") + l +
           QStringLiteral("\r  AND ") + p +
           QStringLiteral("BelongsToObj(Объект.Код_объекта, Объект2.Код_объекта) = ") + t + QStringLiteral("))");
  }
  QString filter;
  if (Scope.UseNet)
    filter += QStringLiteral("AND ") + p + QStringLiteral("BelongsToObj(Объект.Код_объекта, ") +
              QString::number(Scope.NetID) + QStringLiteral(") = ") + t + u'\r';
  if (Scope.UseOwners)
    filter += QStringLiteral("AND ") + p + QStringLiteral("HasInOwners(Объект.Код_объекта,") +
              QuotedIds(Scope.OwnerIDs) + QStringLiteral(") = ") + t + u'\r';
  if (Scope.UseUsers)
    filter += QStringLiteral("AND ") + p + QStringLiteral("HasInUsers(Объект.Код_объекта,") + QuotedIds(Scope.UserIDs) +
              QStringLiteral(") = ") + t + u'\r';
  return filter;
}

std::vector<ComPtr<IPowerSubStation>> ListScopeSubstations(const QString& Filter) {
  TDefenceReportState& state = DefenceReportState();
  std::vector<ComPtr<IPowerSubStation>> stations;
  // One object that is no substation ends the whole listing with an exception, unlike
  // WriteNetBlock, which skips it.
  auto take = [&stations](const ComPtr<IPowerObject>& Object) {
    ComPtr<IPowerSubStation> station = Object.As<IPowerSubStation>();
    if (!station)
      throw Exception(QStringLiteral("Объект \"%1\" не является подстанцией").arg(Object ? Object->Name() : QString()));
    stations.push_back(station);
  };
  if (state.CurrentObject) {
    take(state.CurrentObject);
    return stations;
  }
  // The ids are collected first, so the query object is gone before objects are looked up by id.
  QList<int32_t> ids;
  {
    TReportQuery query(DBWorkModule->ReportsQuery());
    TADOQuery& q = query.Open(QStringLiteral("SELECT Код_объекта FROM Объект Obj WHERE Код_типа_объекта = ") +
                              QString::number(ObjectKindNumber(kSubstation)) + Filter);
    for (q.First(); !q.Eof(); q.Next()) ids << q.FieldByName(QStringLiteral("Код_объекта")).AsInteger();
  }
  for (int32_t id : ids) take(state.InfoSystem->ObjectByID(id));
  return stations;
}

void BuildNetSubstationTree(const QString& Filter, TPowerTree& Tree) {
  TReportQuery query(DBWorkModule->ReportsQuery());
  // The parentheses bind the filter to substations alone: nets are selected whatever the scope,
  // and the ones without substations are pruned at the end.
  TADOQuery& q = query.Open(
      QStringLiteral("SELECT Объект.Код_объекта as ID, Объект.Наименование as Name, Объект.Код_типа_объекта as TypeID,\r"
                     "Владелец.Код_объекта as ParentID, Владелец.Наименование as ParentName\r"
                     "FROM Объект\r"
                     "LEFT JOIN Объект Владелец ON Объект.Код_объекта_владельца = Владелец.Код_объекта\r"
                     "WHERE Объект.Код_типа_объекта = ") +
      QString::number(ObjectKindNumber(kNet)) + QStringLiteral(" OR (Объект.Код_типа_объекта = ") +
      QString::number(ObjectKindNumber(kSubstation)) + u'\r' + Filter +
      QStringLiteral(")\rORDER BY ParentID, Владелец.Порядковый_номер, Объект.Порядковый_номер"));
  struct TRow {
    int32_t ID;
    PowerObjectTypesConstants TypeID;
    int32_t ParentID;
    bool NoParent;
    QString Name, ParentName;
  };
  std::vector<TRow> rows;
  for (q.First(); !q.Eof(); q.Next()) {
    const TField& parent = q.FieldByName(QStringLiteral("ParentID"));
    // ParentID comes from the joined owner, so an owner id that matches no object also reads as
    // null. NoParent keeps that case apart from an id of 0.
    rows.push_back({q.FieldByName(QStringLiteral("ID")).AsInteger(),
                    RowObjectKind(q.FieldByName(QStringLiteral("TypeID")).AsInteger()),
                    parent.IsNull() ? 0 : parent.AsInteger(), parent.IsNull(),
                    q.FieldByName(QStringLiteral("Name")).AsString(),
                    q.FieldByName(QStringLiteral("ParentName")).AsString()});
  }
  // Every row's node first, then each under its parent: a sub-net listed
  // after its substations (the order is by owner) still takes them along.
  QHash<int32_t, TPowerTreeNode*> nodes;
  for (const TRow& row : rows) {
    TPowerTreeNode* node = Tree.AddNode();
    node->ID = row.ID;
    node->TypeID = row.TypeID;
    node->Name = row.Name;
    nodes.insert(row.ID, node);
  }
  // Top-level stand-ins for owners that are no listed net ("Не в сетях" is -1).
  QHash<int32_t, TPowerTreeNode*> standIns;
  auto standIn = [&](int32_t ID, const QString& Name) {
    // For a new ID operator[] inserts a null pointer, so the first call creates the node and later
    // calls share it.
    TPowerTreeNode*& node = standIns[ID];
    if (!node) node = Tree.AddItem(kNet, ID, Name, QString());
    return node;
  };
  for (const TRow& row : rows) {
    TPowerTreeNode* node = nodes.value(row.ID);
    if (row.NoParent && row.TypeID == kNet)
      Tree.AddItem(node);
    else if (row.NoParent)
      standIn(-1, QStringLiteral("Не в сетях"))->AddItem(node);
    else if (TPowerTreeNode* parent = nodes.value(row.ParentID))
      parent->AddItem(node);
    else
      standIn(row.ParentID, row.ParentName)->AddItem(node);
  }
  // Runs only once the nodes are attached, since the walk follows Parent up to the top.
  for (const TRow& row : rows)
    if (row.TypeID == kSubstation)
      for (TPowerTreeNode* up = nodes.value(row.ID)->Parent; up; up = up->Parent) {
        if (static_cast<int>(up->Data.size()) <= kMarkHasSubstation) up->Data.resize(kMarkHasSubstation + 1);
        up->Data[kMarkHasSubstation] = TVariant(true);
      }
  // The index moves on only when the node stays: after a deletion the next item has taken its
  // place.
  for (int i = 0; i < Tree.ItemCount();)
    if (PruneNetTree(Tree.Items(i))) ++i;
}

bool PruneNetTree(TPowerTreeNode* Node) {
  if (Node->TypeID == kNet) {
    const bool marked = static_cast<int>(Node->Data.size()) > kMarkHasSubstation &&
                        !Node->Data[kMarkHasSubstation].IsEmpty() &&
                        Node->Data[kMarkHasSubstation].ToBoolean();
    if (!marked) {
      // An unmarked net has no substation at any depth, so its sub-nets can go with it. Node must
      // not be used afterwards.
      Node->Tree->DeleteNode(Node);
      return false;
    }
  }
  for (int i = 0; i < Node->ItemCount();)
    if (PruneNetTree(Node->Items(i))) ++i;
  return true;
}

}  // namespace tavex
