/*
 * Duplicates an object tree by walking a list of ids read up front, parents first, and saving one
 * new object per node. A map from source id to copy id gives each child its new owner, so a parent
 * has to be saved before its children are reached. The saves and number writes share one
 * transaction level, committed after the last node.
 */
#include "ui/catalogue/copy_object.h"

#include <QHash>

#include "core/log/log.h"
#include "db/transactions/transaction_level.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "objects/typelib/interfaces.h"

namespace tavex {

namespace {

struct TSourceNode {
  int32_t ID;
  int32_t Parent;
};

// The subtree as it stands now, parents before children: an object that
// may own its own type, copied into its own subtree, is not met again.
QList<TSourceNode> SourceSubtree(int32_t ID) {
  QList<TSourceNode> nodes;
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT t.id, t.ParentID, t.Lev FROM Дерево_объекта(:ObjectID, 999) t "
                             "ORDER BY t.Lev, t.id"),
           {{QStringLiteral("ObjectID"), ID}});
  for (q.First(); !q.Eof(); q.Next()) nodes << TSourceNode{q.Fields(0).AsInteger(), q.Fields(1).AsInteger()};
  return nodes;
}

// The new object of the source's type with its properties.
ComPtr<IPowerObject> CopyOne(IPowerObject& Source, int32_t OwnerID) {
  LogMessage(QStringLiteral(">>>CopyObject SourceID = %1, DestParentID = %2").arg(Source.Id()).arg(OwnerID), lpDetails,
             true);
  ComPtr<IPowerInfoSystem> pis = Source.InfoSystem();
  if (!pis) throw Exception(QStringLiteral("Объект не связан с информационной системой"));
  ComPtr<IPowerObject> copy = pis->AddObject(ObjectKindNumber(Source.ObjectTypeID()));
  if (!copy) throw Exception(QStringLiteral("Объект типа %1 не создан").arg(ObjectKindNumber(Source.ObjectTypeID())));
  // Properties are matched by index, which relies on both objects being of one type.
  for (int32_t i = 0, n = Source.PropertyCount(); i < n; ++i)
    copy->SetProperties(TVariant(i), Source.Properties(TVariant(i)));
  // Set after the property loop, so no copied value can replace the new owner.
  copy->SetOwnerID(OwnerID);
  copy->Post();
  LogMessage(QStringLiteral("CopyObject: Создан новый объект ID = %1, TypeID=%2, ParentObjectID = %3")
                 .arg(copy->Id())
                 .arg(ObjectKindNumber(copy->ObjectTypeID()))
                 .arg(OwnerID),
             lpDetails, true);
  return copy;
}

}  // namespace

ComPtr<IPowerObject> CopyObject(IPowerObject& Source, IPowerObject& Destination, bool KeepNumber) {
  ComPtr<IPowerInfoSystem> pis = Source.InfoSystem();
  if (!pis) throw Exception(QStringLiteral("Объект не связан с информационной системой"));
  const QList<TSourceNode> nodes = SourceSubtree(Source.Id());
  TTransactionLevel level(ObjectsTransactions());
  QHash<int32_t, int32_t> copies;  // source id -> id of its copy
  // Stays null if the subtree query returns no row for Source itself; nothing is copied then.
  ComPtr<IPowerObject> top;
  for (const TSourceNode& node : nodes) {
    const bool isTop = node.ID == Source.Id();
    ComPtr<IPowerObject> source = isTop ? ComPtr<IPowerObject>(&Source) : pis->ObjectByID(node.ID);
    // A skipped node takes its descendants with it: with 10 > 11 > 12, if 11 does not load, 12
    // finds no copy of its parent.
    if (!source || (!isTop && !copies.contains(node.Parent))) continue;
    const int32_t number = source->Number();
    // If 10 was copied as 50, its child 11 is created under 50.
    ComPtr<IPowerObject> copy = CopyOne(*source, isTop ? Destination.Id() : copies.value(node.Parent));
    if (!isTop || KeepNumber) {
      WriteObjectNumber(copy->Id(), number);
      // Reloads the copy after its number was written by id, past the object.
      copy->Refresh();
    }
    copies.insert(node.ID, copy->Id());
    if (isTop) top = copy;
  }
  level.Commit();
  LogMessage(QStringLiteral("<<<CopyObject"), lpDetails, true);
  return top;
}

}  // namespace tavex
